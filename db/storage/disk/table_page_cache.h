#pragma once
// Spares the multi-user freshness check of cached pages. While a session
// holds a lock that keeps other processes from changing a table (shared or
// read-write table lock) and has loaded that table's most-updated data, the
// table's change counter cannot move, so a page already checked for this
// session under that counter is current without a look at the file. Per
// process and per session; nothing of it is stored.

#include <cstdint>
#include <vector>

struct TKLDDTPCTableInfo {
    std::int32_t TableID = 0;
    std::int32_t TableSLockCount = 0;
    std::int32_t TableRWLockCount = 0;
    bool IsMostUpdatedLoaded = false;
    std::int32_t TableState = -1; // -1: unknown

    bool IsTableLockedFromModification() const { return TableSLockCount + TableRWLockCount > 0; }
    void Reset()
    {
        IsMostUpdatedLoaded = false;
        TableState = -1;
    }
};

struct TKLDDTPCSessionInfo {
    std::vector<TKLDDTPCTableInfo> FTableInfo; // in order of first use
    std::vector<std::int32_t> FWorkTableIDs;   // most recent last
};

class TKLDDiskTablePagesCacheManager {
public:
    void TableIsSLocked(std::int32_t SessionID, std::int32_t TableID);
    void TableIsRWLocked(std::int32_t SessionID, std::int32_t TableID);
    void TableIsSUnlocked(std::int32_t SessionID, std::int32_t TableID);
    void TableIsRWUnlocked(std::int32_t SessionID, std::int32_t TableID);

    bool GetIsMostUpdatedLoaded(std::int32_t SessionID, std::int32_t TableID);
    // Keeps the first state until the table's info is reset.
    void SetIsMostUpdatedLoaded(std::int32_t SessionID, std::int32_t TableID, std::int32_t TableState);

    void BeginWorkWithTable(std::int32_t SessionID, std::int32_t TableID);
    void EndWorkWithTable(std::int32_t SessionID, std::int32_t TableID);
    // The state of the table the session entered last; True only when that
    // table is locked against modification and its state was loaded.
    bool GetWorkTableState(std::int32_t SessionID, std::int32_t &WorkTableState);

    const TKLDDTPCTableInfo &TableInfo(std::int32_t SessionID, std::int32_t TableID)
    {
        return Table(SessionID, TableID);
    }

private:
    TKLDDTPCSessionInfo &Session(std::int32_t SessionID);
    TKLDDTPCTableInfo &Table(std::int32_t SessionID, std::int32_t TableID);
    void Locked(std::int32_t SessionID, std::int32_t TableID, bool RW);
    void Unlocked(std::int32_t SessionID, std::int32_t TableID, bool RW);

    std::vector<TKLDDTPCSessionInfo> FSessionInfo; // index: session id + 2
};
