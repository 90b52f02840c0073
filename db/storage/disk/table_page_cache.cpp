/*
 * Tracks per session which tables are locked against modification and which change state was
 * loaded under that lock. Lock and unlock notices move two counters per table, and the loaded
 * state lives only while their sum stays above 0. A separate list of entered tables decides whose
 * state GetWorkTableState answers. Session and table entries are created on first use, so even a
 * query can add one.
 */
#include "db/storage/disk/table_page_cache.h"

#include "db/storage/common/exception.h"

#include <algorithm>

TKLDDTPCSessionInfo &TKLDDiskTablePagesCacheManager::Session(std::int32_t SessionID)
{
    if (SessionID < -2)
        throw EKLDException(kErrInvalidSessionId);
    // Ids from -2 up are accepted, so -2 takes slot 0 and session 0 takes slot 2. Growing the
    // vector invalidates references to other sessions' entries.
    std::size_t slot = static_cast<std::size_t>(SessionID + 2);
    if (slot >= FSessionInfo.size())
        FSessionInfo.resize(slot + 1);
    return FSessionInfo[slot];
}

TKLDDTPCTableInfo &TKLDDiskTablePagesCacheManager::Table(std::int32_t SessionID, std::int32_t TableID)
{
    auto &tables = Session(SessionID).FTableInfo;
    for (auto &t : tables)
        if (t.TableID == TableID)
            return t;
    tables.push_back({});
    tables.back().TableID = TableID;
    return tables.back();
}

void TKLDDiskTablePagesCacheManager::Locked(std::int32_t SessionID, std::int32_t TableID, bool RW)
{
    TKLDDTPCTableInfo &t = Table(SessionID, TableID);
    // Tested before the count is raised: the first lock discards a state noted while the table was
    // unprotected, and further locks keep what was loaded since.
    if (!t.IsTableLockedFromModification())
        t.Reset();
    ++(RW ? t.TableRWLockCount : t.TableSLockCount);
}

void TKLDDiskTablePagesCacheManager::Unlocked(std::int32_t SessionID, std::int32_t TableID, bool RW)
{
    TKLDDTPCTableInfo &t = Table(SessionID, TableID);
    std::int32_t &count = RW ? t.TableRWLockCount : t.TableSLockCount;
    // An unmatched unlock must not go below 0, or a count of -1 would cancel out a lock of the
    // other kind in the sum.
    if (count > 0)
        --count;
    if (!t.IsTableLockedFromModification())
        t.Reset();
}

void TKLDDiskTablePagesCacheManager::TableIsSLocked(std::int32_t SessionID, std::int32_t TableID)
{
    Locked(SessionID, TableID, false);
}

void TKLDDiskTablePagesCacheManager::TableIsRWLocked(std::int32_t SessionID, std::int32_t TableID)
{
    Locked(SessionID, TableID, true);
}

void TKLDDiskTablePagesCacheManager::TableIsSUnlocked(std::int32_t SessionID, std::int32_t TableID)
{
    Unlocked(SessionID, TableID, false);
}

void TKLDDiskTablePagesCacheManager::TableIsRWUnlocked(std::int32_t SessionID, std::int32_t TableID)
{
    Unlocked(SessionID, TableID, true);
}

bool TKLDDiskTablePagesCacheManager::GetIsMostUpdatedLoaded(std::int32_t SessionID, std::int32_t TableID)
{
    return Table(SessionID, TableID).IsMostUpdatedLoaded;
}

void TKLDDiskTablePagesCacheManager::SetIsMostUpdatedLoaded(std::int32_t SessionID, std::int32_t TableID,
                                                            std::int32_t TableState)
{
    TKLDDTPCTableInfo &t = Table(SessionID, TableID);
    if (!t.IsMostUpdatedLoaded) {
        t.IsMostUpdatedLoaded = true;
        t.TableState = TableState;
    }
}

void TKLDDiskTablePagesCacheManager::BeginWorkWithTable(std::int32_t SessionID, std::int32_t TableID)
{
    Session(SessionID).FWorkTableIDs.push_back(TableID);
}

void TKLDDiskTablePagesCacheManager::EndWorkWithTable(std::int32_t SessionID, std::int32_t TableID)
{
    auto &ids = Session(SessionID).FWorkTableIDs;
    if (auto it = std::find(ids.begin(), ids.end(), TableID); it != ids.end())
        ids.erase(it);
}

bool TKLDDiskTablePagesCacheManager::GetWorkTableState(std::int32_t SessionID, std::int32_t &WorkTableState)
{
    const auto &ids = Session(SessionID).FWorkTableIDs;
    if (ids.empty())
        return false;
    const TKLDDTPCTableInfo &t = Table(SessionID, ids.back());
    // Set even when the answer is False, and then possibly -1; with no table entered it is left
    // untouched.
    WorkTableState = t.TableState;
    return t.IsTableLockedFromModification() && t.IsMostUpdatedLoaded;
}
