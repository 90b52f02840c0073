/*
 * Keeps a list of the table and record locks of each session and backs them with slots in the
 * table's locks file, where other processes see them. A request that a held lock already covers is
 * only noted in the list; otherwise the file lock is taken, the request checked, its slot written
 * and the file lock given back. ltX differs: holding it means keeping the file lock itself.
 * Unlocking first gives covered locks slots of their own. FCSect guards the lists between threads
 * and is left during waits, unless the caller holds it.
 */
#include "db/storage/disk/table_lock_manager.h"

#include "db/storage/disk/disk_page_manager.h"
#include "db/storage/common/exception.h"
#include "db/storage/disk/table_locks_file.h"

#include <algorithm>
#include <random>

namespace {

std::uint32_t randomBelow(std::uint32_t Limit)
{
    // One generator per thread, so callers need no lock around it.
    static thread_local std::mt19937 generator{std::random_device{}()};
    // The result is 0 to Limit - 1. Zero is handled apart because Limit - 1 would wrap to the
    // largest unsigned value.
    return Limit == 0 ? 0 : std::uniform_int_distribution<std::uint32_t>(0, Limit - 1)(generator);
}

} // namespace

// ---- one session's locks -------------------------------------------------------

const TKLDTableLockListItem *TKLDTableLockList::Find(TKLDLockType LockType, std::int32_t LocksFilePageNo) const
{
    for (const auto &item : FLockList)
        if (item.LockType == LockType && item.LocksFilePageNo == LocksFilePageNo)
            return &item;
    return nullptr;
}

// There is one entry for each pair of lock type and table. A repeated lock only raises its count;
// the physical flag and the allowance stay as the first call set them. A new entry names no record
// until SetRecordID fills it in.
void TKLDTableLockList::AddLock(TKLDLockType LockType, std::int32_t LocksFilePageNo, bool HasPhysicalLock,
                                bool IsXIRWAfterSIRWAllowed)
{
    for (auto &item : FLockList)
        if (item.LockType == LockType && item.LocksFilePageNo == LocksFilePageNo) {
            ++item.LockCount;
            return;
        }
    FLockList.push_back({LockType, LocksFilePageNo, 1, HasPhysicalLock, IsXIRWAfterSIRWAllowed, {-1, 0}});
}

void TKLDTableLockList::SetRecordID(TKLDLockType LockType, std::int32_t LocksFilePageNo,
                                    const TKLDPageItemID &RecordID)
{
    for (auto &item : FLockList)
        if (item.LockType == LockType && item.LocksFilePageNo == LocksFilePageNo)
            item.RecordID = RecordID;
}

// HasPhysicalLock comes back true only when the entry is gone and had a slot or file lock behind
// it, which tells the caller to release that too. With a count of 2, the first call leaves 1 and
// reports false; the second erases the entry. IgnoreCount erases it at any count. Removing a lock
// that is not in the list raises an error.
void TKLDTableLockList::RemoveLock(TKLDLockType LockType, std::int32_t LocksFilePageNo, bool &HasPhysicalLock,
                                   bool IgnoreCount)
{
    for (auto it = FLockList.begin(); it != FLockList.end(); ++it)
        if (it->LockType == LockType && it->LocksFilePageNo == LocksFilePageNo) {
            HasPhysicalLock = false;
            if (--it->LockCount <= 0 || IgnoreCount) {
                HasPhysicalLock = it->HasPhysicalLock;
                FLockList.erase(it);
            }
            return;
        }
    throw EKLDException(kErrCannotRemoveTableLock);
}

bool TKLDTableLockList::LockExists(TKLDLockType LockType, std::int32_t LocksFilePageNo) const
{
    return Find(LockType, LocksFilePageNo) != nullptr;
}

bool TKLDTableLockList::LockExists(TKLDLockType LockType, std::int32_t LocksFilePageNo,
                                   bool IsXIRWAfterSIRWAllowed) const
{
    // The allowance has to match exactly: a lock held with it set does not count when asked for
    // with false.
    const TKLDTableLockListItem *item = Find(LockType, LocksFilePageNo);
    return item && item->IsXIRWAfterSIRWAllowed == IsXIRWAfterSIRWAllowed;
}

bool TKLDTableLockList::StrongerLockExists(TKLDLockType LockType, std::int32_t LocksFilePageNo) const
{
    // Only entries of another type count here; LockExists answers for the same type.
    for (const auto &item : FLockList)
        if (item.LocksFilePageNo == LocksFilePageNo && item.LockType != LockType &&
            IsLockAtLeastAsStrong(item.LockType, LockType))
            return true;
    return false;
}

bool TKLDTableLockList::IsWeakerNonPhysicalLock(std::size_t ItemNo, TKLDLockType LockType) const
{
    // True for a lock that is only in the list and that LockType covers. UnlockTable uses it to
    // find what loses its cover when LockType goes.
    const TKLDTableLockListItem &item = FLockList[ItemNo];
    return !item.HasPhysicalLock && IsLockAtLeastAsStrong(LockType, item.LockType);
}

// ---- the manager -------------------------------------------------------------

// The critical section as one call holds it: entered unless the caller holds
// it already, and left around every sleep that waits for another process.
class TKLDDatabaseTableLockManager::Section {
public:
    Section(platform::CriticalSection &CSect, bool Enter) : FCSect(CSect), FEntered(Enter)
    {
        if (FEntered)
            FCSect.lock();
    }
    Section(const Section &) = delete;
    Section &operator=(const Section &) = delete;
    ~Section()
    {
        if (FEntered)
            FCSect.unlock();
    }

    void SleepOutside(std::uint32_t Milliseconds)
    {
        // The caller entered the critical section and it stays held during the sleep, so other
        // threads that need it wait as well.
        if (!FEntered) {
            platform::SleepMs(Milliseconds);
            return;
        }
        // Cleared before unlocking and set again only after locking, so that the destructor never
        // unlocks a section this object does not hold, even when an exception ends the wait.
        FEntered = false;
        FCSect.unlock();
        platform::SleepMs(Milliseconds);
        FCSect.lock();
        FEntered = true;
    }

private:
    platform::CriticalSection &FCSect;
    bool FEntered;
};

TKLDDatabaseTableLockManager::TKLDDatabaseTableLockManager(std::int32_t MaxSessionCount,
                                                           TKLDDiskPageManager *PageManager)
    : FSessionLockList(static_cast<std::size_t>(MaxSessionCount)), FMaxSessionCount(MaxSessionCount),
      LPageManager(PageManager)
{
}

TKLDTableLockList &TKLDDatabaseTableLockManager::List(std::int32_t SessionID)
{
    // Valid sessions are 0 to FMaxSessionCount - 1. The system session, -2, has no list here and
    // raises the error.
    if (SessionID < 0 || SessionID >= FMaxSessionCount)
        throw EKLDException(kErrCannotSetTableLockInList);
    return FSessionLockList[static_cast<std::size_t>(SessionID)];
}

const TKLDTableLockList &TKLDDatabaseTableLockManager::SessionLocks(std::int32_t SessionID) const
{
    // List changes nothing itself; the cast only lets both versions share its range check.
    return const_cast<TKLDDatabaseTableLockManager *>(this)->List(SessionID);
}

bool TKLDDatabaseTableLockManager::TakeFileLock(const TKLDTableLockList &Locks, TKLDTableLocksFile &File)
{
    // A session with a physical ltX on this table already holds the file lock, so there is nothing
    // to take. GiveFileLock makes the same test, and the list must not gain or lose that ltX
    // between the two calls.
    if (const TKLDTableLockListItem *x = Locks.Find(ltX, File.StartPageNo()); x && x->HasPhysicalLock)
        return true;
    return File.LockFile();
}

void TKLDDatabaseTableLockManager::GiveFileLock(const TKLDTableLockList &Locks, TKLDTableLocksFile &File)
{
    // Unlocking here would give up the session's ltX, which is the file lock itself.
    if (const TKLDTableLockListItem *x = Locks.Find(ltX, File.StartPageNo()); x && x->HasPhysicalLock)
        return;
    File.UnlockFile();
}

bool TKLDDatabaseTableLockManager::TakeFileLockRetried(Section &Guard, const TKLDTableLockList &Locks,
                                                       TKLDTableLocksFile &File)
{
    for (std::int32_t attempt = 0; attempt < ReleaseTries; ++attempt) {
        if (TakeFileLock(Locks, File))
            return true;
        Guard.SleepOutside(ReleaseDelayMS);
    }
    return false;
}

bool TKLDDatabaseTableLockManager::LockTable(std::int32_t SessionID, TKLDLockType LockType,
                                             TKLDTableLocksFile &TableLocksFile, std::int32_t aTryCount,
                                             std::int32_t aDelayMS, bool NoThreadLock, bool AllowXIRWAfterSIRW)
{
    // In exclusive mode nothing is recorded, and UnlockTable returns early in the same way, so the
    // two stay in balance.
    if (LPageManager->Exclusive())
        return true;
    Section guard(FCSect, !NoThreadLock);
    TKLDTableLockList &locks = List(SessionID);
    const std::int32_t table = TableLocksFile.StartPageNo();

    if (locks.LockExists(LockType, table)) {
        // ltSIRW does not nest: a second request by the same session fails, while other types just
        // raise their count.
        if (LockType == ltSIRW)
            return false;
        locks.AddLock(LockType, table, false, true);
        return true;
    }
    if (locks.StrongerLockExists(LockType, table)) {
        // The stronger lock already keeps others out, so this one gets no slot. It is listed as
        // not physical, and UnlockTable writes its slot if the stronger lock goes first.
        locks.AddLock(LockType, table, false, true);
        return true;
    }

    // The wait is half the delay plus a random part below that half, so that waiting sessions do
    // not retry in step. A delay of 100 gives 50 to 99 ms; a delay of 1 or less gives 0.
    const auto half = static_cast<std::uint32_t>(std::max(aDelayMS, 0) / 2);
    for (std::int32_t attempt = 0; attempt < aTryCount; ++attempt) {
        if (TableLocksFile.LockFile()) {
            bool granted = false;
            // The check and the slot write happen under one hold of the file lock, so no other
            // process can take a conflicting lock between them.
            if (TableLocksFile.IsTableLockAllowed(SessionID, LockType, AllowXIRWAfterSIRW)) {
                if (LockType != ltX && !TableLocksFile.LockTable(SessionID, LockType)) {
                    TableLocksFile.UnlockFile();
                    throw EKLDException(kErrCannotSetTableLockInLockTable);
                }
                granted = true;
            }
            // A granted ltX is the file lock itself.
            if (!(granted && LockType == ltX))
                TableLocksFile.UnlockFile();
            if (granted) {
                locks.AddLock(LockType, table, true, AllowXIRWAfterSIRW);
                return true;
            }
        }
        // No wait follows the last try. With aTryCount at 0 or below, the loop makes no try and
        // the call returns false.
        if (attempt + 1 < aTryCount)
            guard.SleepOutside(half + randomBelow(half));
    }
    return false;
}

bool TKLDDatabaseTableLockManager::UnlockTable(std::int32_t SessionID, TKLDLockType LockType,
                                               TKLDTableLocksFile &TableLocksFile, bool IgnoreIfNoLock,
                                               bool IgnoreCount)
{
    if (LPageManager->Exclusive())
        return true;
    Section guard(FCSect, true);
    TKLDTableLockList &locks = List(SessionID);
    const std::int32_t table = TableLocksFile.StartPageNo();

    const TKLDTableLockListItem *held = locks.Find(LockType, table);
    if (!held && IgnoreIfNoLock)
        return true;
    // Copied now because RemoveLock may erase the entry that held points to.
    const bool allowance = held ? held->IsXIRWAfterSIRWAllowed : false;
    bool physical = false;
    locks.RemoveLock(LockType, table, physical, IgnoreCount);
    // Nothing to release in the file: either the count has not reached zero or the lock never had
    // a slot of its own.
    if (!physical || locks.LockExists(LockType, table))
        return true;

    // The slot stays ours until it is actually released.
    auto keep = [&] { locks.AddLock(LockType, table, true, allowance); };

    // The weaker locks this one covered must hold on their own before it goes.
    if (LockType != ltX && !TakeFileLockRetried(guard, locks, TableLocksFile)) {
        // For ltX the file lock is still held, although its entry has already left the list, so it
        // must not be taken again. For other types the entry goes back and the caller may try
        // again later.
        keep();
        return false;
    }
    for (std::size_t i = 0; i < locks.Items().size(); ++i) {
        const TKLDTableLockListItem &item = locks.Items()[i];
        if (item.LocksFilePageNo != table || !locks.IsWeakerNonPhysicalLock(i, LockType))
            continue;
        // An ltU entry is written with the record that SetRecordID stored for it; other types need
        // only the session and the type.
        bool taken = item.LockType == ltU ? TableLocksFile.LockRecord(SessionID, item.RecordID)
                                          : TableLocksFile.LockTable(SessionID, item.LockType);
        if (!taken) {
            // The file lock goes back only if it was taken above. For ltX it stays held, which
            // matches the entry that keep puts back.
            if (LockType != ltX)
                GiveFileLock(locks, TableLocksFile);
            keep();
            throw EKLDException(kErrCannotSetTableLockInLockTable);
        }
        // From here on the lock has its own slot, so a later unlock releases it in the file, and a
        // repeated attempt of this call skips it.
        locks.SetPhysicalLock(i);
    }
    if (LockType != ltX)
        GiveFileLock(locks, TableLocksFile);

    for (std::int32_t attempt = 0; attempt < ReleaseTries; ++attempt) {
        if (LockType == ltX) {
            // Giving up the file lock is the whole release of ltX; there is no slot to clear.
            if (TableLocksFile.UnlockFile())
                return true;
        } else if (TakeFileLock(locks, TableLocksFile)) {
            bool released = TableLocksFile.UnlockTable(SessionID, LockType);
            GiveFileLock(locks, TableLocksFile);
            if (!released) {
                keep();
                throw EKLDException(kErrCannotUnlockTableInUnlockTable);
            }
            return true;
        }
        guard.SleepOutside(ReleaseDelayMS);
    }
    // All tries failed, so the slot or file lock is still ours and the list has to say so. The
    // caller gets false and can call again.
    keep();
    return false;
}

bool TKLDDatabaseTableLockManager::LockRecord(std::int32_t SessionID, TKLDTableLocksFile &TableLocksFile,
                                              const TKLDPageItemID &RecordID, std::int32_t aTryCount,
                                              std::int32_t aDelayMS)
{
    Section guard(FCSect, true);
    TKLDTableLockList &locks = List(SessionID);
    const std::int32_t table = TableLocksFile.StartPageNo();
    // A session holds at most one record lock per table; a second request fails, even for the same
    // record.
    if (locks.LockExists(ltU, table))
        return false;

    // Nobody else can write the table: the record needs no slot.
    if (locks.LockExists(ltX, table) || locks.LockExists(ltXIRW, table, false)) {
        locks.AddLock(ltU, table, false, false);
        locks.SetRecordID(ltU, table, RecordID);
        return true;
    }

    const std::uint32_t start = platform::TickCount();
    // The tries share a time limit that includes time spent waiting for the file lock: 5 tries
    // with a delay of 100 ms stop after 500 ms even if fewer were made. The product is formed in
    // 64 bits so that large arguments do not overflow.
    const std::int64_t limit = static_cast<std::int64_t>(aTryCount) * aDelayMS;
    for (std::int32_t attempt = 0; attempt < aTryCount; ++attempt) {
        // The first try skips this test, so a delay of 0 still allows one attempt.
        if (attempt > 0 && static_cast<std::int64_t>(platform::TickCount() - start) >= limit)
            break;
        bool locked = false;
        if (TableLocksFile.LockFile()) {
            // Checking and writing under the same file lock keeps two sessions from claiming one
            // record.
            if (!TableLocksFile.IsRecordLockedByAnyOtherSession(SessionID, RecordID)) {
                if (!TableLocksFile.LockRecord(SessionID, RecordID)) {
                    TableLocksFile.UnlockFile();
                    throw EKLDException(kErrCannotLockRecord);
                }
                locked = true;
            }
            TableLocksFile.UnlockFile();
        }
        if (locked) {
            // Listed only once the slot is written, so a failed attempt leaves no entry behind.
            locks.AddLock(ltU, table, true, false);
            locks.SetRecordID(ltU, table, RecordID);
            return true;
        }
        if (attempt + 1 < aTryCount)
            guard.SleepOutside(static_cast<std::uint32_t>(std::max(aDelayMS, 0)));
    }
    return false;
}

bool TKLDDatabaseTableLockManager::UnlockRecord(std::int32_t SessionID, TKLDTableLocksFile &TableLocksFile,
                                                const TKLDPageItemID &RecordID)
{
    Section guard(FCSect, true);
    TKLDTableLockList &locks = List(SessionID);
    const std::int32_t table = TableLocksFile.StartPageNo();
    const TKLDTableLockListItem *held = locks.Find(ltU, table);
    if (!held)
        return false;
    // RemoveLock may erase the entry, and keep needs its record to restore it.
    const TKLDPageItemID recorded = held->RecordID;
    bool physical = false;
    locks.RemoveLock(ltU, table, physical, false);
    // The record was covered by a table lock and has no slot, so leaving the list is enough.
    if (!physical)
        return true;

    auto keep = [&] {
        locks.AddLock(ltU, table, true, false);
        locks.SetRecordID(ltU, table, recorded);
    };
    if (!TakeFileLockRetried(guard, locks, TableLocksFile)) {
        keep();
        return false;
    }
    bool released = TableLocksFile.UnlockRecord(SessionID, RecordID);
    GiveFileLock(locks, TableLocksFile);
    if (!released) {
        keep();
        throw EKLDException(kErrCannotUnlockRecord);
    }
    return true;
}

bool TKLDDatabaseTableLockManager::IsRecordLocked(std::int32_t SessionID, TKLDTableLocksFile &TableLocksFile,
                                                  const TKLDPageItemID &RecordID)
{
    Section guard(FCSect, true);
    // Only other sessions count; a record this session has locked itself gives false. The answer
    // is a snapshot taken without the file lock, whereas LockRecord checks and claims in one step.
    return TableLocksFile.IsRecordLockedByAnyOtherSession(SessionID, RecordID);
}

bool TKLDDatabaseTableLockManager::AddRWLocksBeforeCommit(std::int32_t SessionID)
{
    Section guard(FCSect, true);
    TKLDTableLockList &locks = List(SessionID);
    if (locks.Items().empty())
        return true;

    // The tables are collected first because LockTable adds entries to the list, which would break
    // a loop running over it.
    std::vector<std::int32_t> writing;
    for (const auto &item : locks.Items())
        if (item.LockType == ltXIRW)
            writing.push_back(item.LocksFilePageNo);
    bool granted = true;
    for (std::int32_t table : writing) {
        if (locks.StrongerLockExists(ltXIRW, table))
            continue;
        TKLDTableLocksFile file(LPageManager);
        file.OpenFile(table);
        // All or nothing: the first table that cannot get ltRW ends the loop and the ones already
        // taken are released below. NoThreadLock is set because guard holds FCSect, which
        // therefore stays held through the waits between tries.
        if (!LockTable(SessionID, ltRW, file, CommitLockTries, CommitLockDelayMS, true, true)) {
            granted = false;
            break;
        }
    }
    if (granted)
        return true;

    std::vector<std::int32_t> committing;
    for (const auto &item : locks.Items())
        if (item.LockType == ltRW)
            committing.push_back(item.LocksFilePageNo);
    for (std::int32_t table : committing) {
        TKLDTableLocksFile file(LPageManager);
        file.OpenFile(table);
        // UnlockTable enters FCSect while guard already holds it, so the critical section has to
        // allow the same thread in twice.
        UnlockTable(SessionID, ltRW, file, false, false);
    }
    // False promises the caller that no ltRW is left. A release that failed, or a count above 1,
    // breaks that promise and raises the error.
    for (const auto &item : locks.Items())
        if (item.LockType == ltRW)
            throw EKLDException(kErrTableLocksRemain);
    return false;
}

bool TKLDDatabaseTableLockManager::ClearTransactionLocks(std::int32_t SessionID)
{
    Section guard(FCSect, true);
    TKLDTableLockList &locks = List(SessionID);

    // A table with a record lock gets ltSIRW before ltXIRW and ltRW go, so the record lock still
    // has a table lock beside it afterwards. If ltSIRW cannot be had, the call returns false with
    // the transaction locks untouched.
    std::vector<std::int32_t> recordLocked;
    for (const auto &item : locks.Items())
        if (item.LockType == ltU && !locks.LockExists(ltSIRW, item.LocksFilePageNo))
            recordLocked.push_back(item.LocksFilePageNo);
    for (std::int32_t table : recordLocked) {
        TKLDTableLocksFile file(LPageManager);
        file.OpenFile(table);
        if (!LockTable(SessionID, ltSIRW, file, CommitLockTries, CommitLockDelayMS, true, true))
            return false;
    }

    // Copies, not references, because UnlockTable erases entries from the list while the loop
    // below runs.
    std::vector<TKLDTableLockListItem> transaction;
    for (const auto &item : locks.Items())
        if (item.LockType == ltXIRW || item.LockType == ltRW)
            transaction.push_back(item);
    for (const auto &item : transaction) {
        TKLDTableLocksFile file(LPageManager);
        file.OpenFile(item.LocksFilePageNo);
        // IgnoreCount is set: a lock taken several times in the transaction goes in one call.
        UnlockTable(SessionID, item.LockType, file, false, true);
    }
    return true;
}
