// TKLDDiskTableData: the searches and record numbers in multi-user mode see
// the table as the other sessions last committed it.

#include "db/storage/disk/disk_table_data.h"

#include "db/storage/common/exception.h"
#include "db/storage/disk/disk_page_manager.h"
#include "db/storage/disk/table_page_cache.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/table_lock.h"
#include "db/storage/temporary/temporary_page_manager.h"

// Wraps the searches and record number calls of a disk table so that they run on current data. The
// object's own lock comes first; in multi-user mode the shared table lock, a reload of the
// most-updated state, the page cache's work bracket and the temporary index synchronization follow
// in that order, and then the callback. Locate, FindKey, SetRecNo and GetRecNo pass the base
// class's version as that callback and carry a result out through a captured local.
void TKLDDiskTableData::RunInReadFrame(TKLDStorageCursor &Cursor, const TKLDNativeError &Locked,
                                       const std::function<void()> &Read)
{
    const TKLDTableLock lock(*this);
    if (!MultiUser()) {
        Read();
        return;
    }
    const std::int32_t session = Cursor.SessionID();
    if (!LockTable(session, ltS, ReadLockTries, ReadLockDelayMS, true))
        throw EKLDException(Locked);
    TKLDDiskTablePagesCacheManager &cache = DiskPageManager().TablePagesCacheManager();
    try {
        LoadMostUpdated(session);
        cache.BeginWorkWithTable(session, FTableID);
        try {
            bool changed = false;
            FIndexManager->SynchronizeTemporaryIndexes(&Cursor, changed);
            if (changed)
                FTemporaryPageManager->ApplyChanges(session);
            Read();
        } catch (...) {
            // The two nested handlers undo in reverse: the cache bracket closes while the table
            // lock is still held, then the lock goes and the exception travels on.
            cache.EndWorkWithTable(session, FTableID);
            throw;
        }
        cache.EndWorkWithTable(session, FTableID);
    } catch (...) {
        UnlockTable(session, ltS, false);
        throw;
    }
    UnlockTable(session, ltS, false);
}

bool TKLDDiskTableData::Locate(TKLDStorageCursor &Cursor, TKLDScanExpression *SearchExpression)
{
    bool found = false;
    // The qualified call is needed: an unqualified Locate would dispatch back to this override and
    // enter the frame again without end.
    RunInReadFrame(Cursor, kErrTableLockedInDiskTableDataLocate,
                   [&] { found = TKLDTableData::Locate(Cursor, SearchExpression); });
    return found;
}

bool TKLDDiskTableData::FindKey(TKLDStorageCursor &Cursor, TKLDSearchCondition SearchCondition)
{
    bool found = false;
    RunInReadFrame(Cursor, kErrTableLockedInDiskTableDataFindKey,
                   [&] { found = TKLDTableData::FindKey(Cursor, SearchCondition); });
    return found;
}

void TKLDDiskTableData::SetRecNo(TKLDStorageCursor &Cursor, std::int64_t RecNo)
{
    RunInReadFrame(Cursor, kErrTableLockedInDiskTableDataSetRecNo, [&] { TKLDTableData::SetRecNo(Cursor, RecNo); });
}

std::int64_t TKLDDiskTableData::GetRecNo(TKLDStorageCursor &Cursor)
{
    std::int64_t recNo = 0;
    RunInReadFrame(Cursor, kErrTableLockedInDiskTableDataGetRecNo, [&] { recNo = TKLDTableData::GetRecNo(Cursor); });
    return recNo;
}
