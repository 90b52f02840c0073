#pragma once
// One of the two byte locks of a database file that guard the counters at
// its head, held for a scope: the database-header lock (it nests, and taking
// it anew rolls back a journal left by a writer that is gone) or the
// object-id lock. Held from a Take that succeeds to the end of the scope:
//
//   TKLDHeaderLock lock(*this, TKLDHeaderLock::DBHeader);
//   if (!lock.Take())
//       throw EKLDException(kErrDatabaseLockedInApplyChanges);

class TKLDDiskPageManager;

class TKLDHeaderLock {
public:
    enum TByte { DBHeader, LastObjectID };

    TKLDHeaderLock(TKLDDiskPageManager &PageManager, TByte Byte) : FPageManager(PageManager), FByte(Byte) {}
    TKLDHeaderLock(const TKLDHeaderLock &) = delete;
    TKLDHeaderLock &operator=(const TKLDHeaderLock &) = delete;
    ~TKLDHeaderLock();

    // HeaderLockTries attempts, HeaderLockDelayMS apart; True once held.
    bool Take();
    // One attempt.
    bool TryTake();

private:
    bool Lock();

    TKLDDiskPageManager &FPageManager;
    TByte FByte;
    bool FHeld = false;
};
