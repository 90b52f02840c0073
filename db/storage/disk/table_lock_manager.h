#pragma once
// Table and record locks of all sessions of one process on one database
// file, kept consistent with other processes through the tables' locks files.
//
// Each session's locks are remembered with a count per kind and table, and
// whether the lock is physical (its slot byte is locked in the locks file) or
// logical (covered by a stronger lock the session holds on the same table).
// Releasing a physical lock first makes the weaker logical locks it covered
// physical. A table is named by the first page of its locks file. Waits for
// other processes are bounded retries that leave the critical section while
// sleeping; a lock not obtained is answered False.
//
// In a file opened exclusively table locks are granted and released at once,
// recording nothing; record locks work as usual.

#include "db/storage/common/lock_type.h"
#include "db/storage/pages/page_item_id.h"
#include "platform/sync/sync.h"

#include <cstdint>
#include <vector>

class TKLDDiskPageManager;
class TKLDTableLocksFile;

struct TKLDTableLockListItem {
    TKLDLockType LockType;
    std::int32_t LocksFilePageNo;
    std::int32_t LockCount;
    bool HasPhysicalLock;
    bool IsXIRWAfterSIRWAllowed;
    // ltU: the record locked, so that a logical record lock can become
    // physical with the right record id in the locks file.
    TKLDPageItemID RecordID;
};

// The locks one session holds: one item per kind and table.
class TKLDTableLockList {
public:
    // An existing item only has its count raised; its flags stay.
    void AddLock(TKLDLockType LockType, std::int32_t LocksFilePageNo, bool HasPhysicalLock,
                 bool IsXIRWAfterSIRWAllowed);
    // The item goes when its count reaches 0, or at once with IgnoreCount;
    // HasPhysicalLock then tells whether it was physical, else False.
    void RemoveLock(TKLDLockType LockType, std::int32_t LocksFilePageNo, bool &HasPhysicalLock, bool IgnoreCount);
    bool LockExists(TKLDLockType LockType, std::int32_t LocksFilePageNo) const;
    bool LockExists(TKLDLockType LockType, std::int32_t LocksFilePageNo, bool IsXIRWAfterSIRWAllowed) const;
    // Another kind at least as strong, on the same table.
    bool StrongerLockExists(TKLDLockType LockType, std::int32_t LocksFilePageNo) const;
    void SetPhysicalLock(std::size_t ItemNo) { FLockList[ItemNo].HasPhysicalLock = true; }
    // LockType is at least as strong as the item's kind and the item is logical.
    bool IsWeakerNonPhysicalLock(std::size_t ItemNo, TKLDLockType LockType) const;

    const std::vector<TKLDTableLockListItem> &Items() const { return FLockList; }
    const TKLDTableLockListItem *Find(TKLDLockType LockType, std::int32_t LocksFilePageNo) const;
    void SetRecordID(TKLDLockType LockType, std::int32_t LocksFilePageNo, const TKLDPageItemID &RecordID);

private:
    std::vector<TKLDTableLockListItem> FLockList;
};

class TKLDDatabaseTableLockManager {
public:
    // Attempts and delay of the waits for a locks file's file lock while
    // releasing, and of the locks added around a commit.
    static constexpr std::int32_t ReleaseTries = 4500;
    static constexpr std::int32_t ReleaseDelayMS = 20;
    static constexpr std::int32_t CommitLockTries = 900;
    static constexpr std::int32_t CommitLockDelayMS = 100;

    TKLDDatabaseTableLockManager(std::int32_t MaxSessionCount, TKLDDiskPageManager *PageManager);

    // NoThreadLock: the caller already holds the manager's critical section.
    bool LockTable(std::int32_t SessionID, TKLDLockType LockType, TKLDTableLocksFile &TableLocksFile,
                   std::int32_t aTryCount, std::int32_t aDelayMS, bool NoThreadLock, bool AllowXIRWAfterSIRW);
    bool UnlockTable(std::int32_t SessionID, TKLDLockType LockType, TKLDTableLocksFile &TableLocksFile,
                     bool IgnoreIfNoLock, bool IgnoreCount);
    // One record lock per session and table at a time. Gives up after
    // aTryCount attempts or aTryCount * aDelayMS milliseconds.
    bool LockRecord(std::int32_t SessionID, TKLDTableLocksFile &TableLocksFile, const TKLDPageItemID &RecordID,
                    std::int32_t aTryCount, std::int32_t aDelayMS);
    bool UnlockRecord(std::int32_t SessionID, TKLDTableLocksFile &TableLocksFile, const TKLDPageItemID &RecordID);
    bool IsRecordLocked(std::int32_t SessionID, TKLDTableLocksFile &TableLocksFile, const TKLDPageItemID &RecordID);

    // Before a commit: ltRW on every table the session holds ltXIRW on.
    bool AddRWLocksBeforeCommit(std::int32_t SessionID);
    // After a commit or on rollback: record-locked tables get ltSIRW, then
    // every ltXIRW and ltRW of the session goes.
    bool ClearTransactionLocks(std::int32_t SessionID);

    const TKLDTableLockList &SessionLocks(std::int32_t SessionID) const;
    std::int32_t MaxSessionCount() const { return FMaxSessionCount; }

private:
    class Section;

    TKLDTableLockList &List(std::int32_t SessionID);
    // The locks file's file lock for one step, unless the session's own ltX
    // on the table already holds it.
    bool TakeFileLock(const TKLDTableLockList &Locks, TKLDTableLocksFile &File);
    void GiveFileLock(const TKLDTableLockList &Locks, TKLDTableLocksFile &File);
    bool TakeFileLockRetried(Section &Guard, const TKLDTableLockList &Locks, TKLDTableLocksFile &File);

    std::vector<TKLDTableLockList> FSessionLockList; // index: session id
    std::int32_t FMaxSessionCount;
    platform::CriticalSection FCSect;
    TKLDDiskPageManager *LPageManager;
};
