/*
 * Completes the general table operations for tables that have a page store of their own: it builds
 * the concrete managers, applies changed pages once an operation is done, and takes everything
 * down again. The create methods make their manager before calling the base class, so it is
 * already there for the base step. Index changes hold the table lock until their pages are
 * committed.
 */
#include "db/storage/table/in_process_table_data.h"

#include "db/storage/table/constraint_manager.h"
#include "db/storage/table/database_data.h"
#include "db/storage/table/direct_blob.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/table/table_lock.h"

// Runs inside a destructor, so virtual calls such as EmptyTable reach no further than the class
// being destroyed. A manager may be missing if the table was never fully set up, hence the tests.
void TKLDInProcessTableData::ReleaseManagers()
{
    // Nothing may leave a destructor: a table that cannot be emptied is
    // dropped with its memory all the same.
    try {
        if (FRecordManager)
            EmptyTable(nullptr);
        if (FIndexManager)
            DeleteAllIndexes(nullptr);
        if (FPageManager)
            FPageManager->ApplyChanges(KLDEngineSessionID);
    } catch (...) {
    }
    // These steps stand outside the try block so that they happen even when emptying failed. The
    // page store itself is only let go of, not freed.
    FFieldManager.reset();
    FIndexManager.reset();
    FConstraintManager.reset();
    FRecordManager.reset();
    FPageManager = nullptr;
}

void TKLDInProcessTableData::CreateFieldManager(TKLDFieldDefs &FieldDefs)
{
    FFieldManager = std::make_unique<TKLDBaseFieldManager>(this);
    TKLDTableData::CreateFieldManager(FieldDefs);
}

void TKLDInProcessTableData::CreateIndexManager(TKLDIndexDefs &IndexDefs)
{
    // The index manager receives the page manager as it is now, so FPageManager must be set before
    // this call.
    FIndexManager = std::make_unique<TKLDIndexManager>(*this, FPageManager);
    TKLDTableData::CreateIndexManager(IndexDefs);
}

void TKLDInProcessTableData::CreateConstraintManager(TKLDConstraintDefs &ConstraintDefs)
{
    FConstraintManager = std::make_unique<TKLDConstraintManager>(*this);
    TKLDTableData::CreateConstraintManager(ConstraintDefs);
}

void TKLDInProcessTableData::DeleteTable(TKLDStorageCursor *Cursor, bool DesignMode)
{
    TKLDTableData::DeleteTable(Cursor, DesignMode);
    // In design mode the object outlives the deletion while cursors are still registered with it.
    if (DesignMode && !FCursorList.empty())
        return;
    FDatabaseData->FreeTableData(this); // this object is gone from here on
}

// Needs a record manager, which ReleaseManagers tests for before calling. The pages are applied
// last so that they include the emptied records.
void TKLDInProcessTableData::EmptyTable(TKLDStorageCursor *Cursor)
{
    TKLDTableData::EmptyTable(Cursor);
    FRecordManager->Empty(KLDEngineSessionID);
    FPageManager->ApplyChanges(KLDEngineSessionID);
}

void TKLDInProcessTableData::OpenTable(TKLDStorageCursor &Cursor)
{
    FTableName = Cursor.FTableName;
    TKLDTableData::OpenTable(Cursor);
}

void TKLDInProcessTableData::AddIndex(TKLDIndexDef &IndexDef, TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    TKLDTableData::AddIndex(IndexDef, Cursor);
    Commit(Cursor);
}

void TKLDInProcessTableData::DeleteIndex(std::int32_t IndexID, TKLDStorageCursor *Cursor)
{
    const TKLDTableLock lock(*this);
    TKLDTableData::DeleteIndex(IndexID, Cursor);
    // Without a cursor there is nothing to pass to Commit, so the pages are applied directly under
    // the engine's own session number.
    if (Cursor)
        Commit(*Cursor);
    else
        FPageManager->ApplyChanges(KLDEngineSessionID);
}

// The size is the record count, the same for every session, and 0 before a record manager exists.
std::int64_t TKLDInProcessTableData::GetRecordBitmapSize(std::int32_t)
{
    return FRecordManager ? FRecordManager->FRecordCount : 0;
}

void TKLDInProcessTableData::FreeDirectBlobData(void *&Data)
{
    if (Data)
        MemoryManager().FreeAndNillMem(Data);
}

bool TKLDInProcessTableData::GetDirectBlob(TKLDStorageCursor &Cursor, std::int32_t FieldNo, TKLDDirectBlob &Blob)
{
    void *data = nullptr;
    GetDirectBlobData(Cursor, FieldNo, Cursor.FCurrentRecordBuffer, Blob.Descriptor, data);
    Blob.Data = data;
    // The closure keeps its own copy of the pointer, mutable because freeing takes it by
    // reference. It also holds this, so the handle must be destroyed before the table data.
    Blob.Release = [this, data]() mutable { FreeDirectBlobData(data); };
    return true;
}

bool TKLDInProcessTableData::SetDirectBlob(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                           const TKLDDirectBlob &Blob)
{
    // The handle still owns the data, and its Release returns the buffer to the table it came
    // from.
    SetDirectBlobData(Cursor, FieldNo, Blob.Descriptor, Blob.Data);
    return true;
}
