/*
 * Connects a table to real field, index and constraint managers and keeps rows and index entries
 * in step. An insert stores the row first, a delete takes the index entries out first, and an
 * update calls the index manager both before and after the row is rewritten. A derived table has
 * to supply FRecordManager before rows are changed.
 */
#pragma once
// What the in-memory test tables share: the table and its B-tree index and
// constraint managers over test page stores, rows changed through the
// indexes, record ids numbered by page, no BLOBs, and a database that only
// numbers objects. Each fixture brings its own record manager.

#include "db/storage/table/constraint_manager.h"
#include "db/storage/table/database_data.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/table/navigation.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/common/stream.h"
#include "db/storage/table/table_data.h"

#include <memory>

namespace storage_test {

class IndexedTable : public TKLDTableData {
public:
    IndexedTable(TKLDDatabaseData *db, TKLDPageManager &pages, TKLDPageManager &indexPages)
        : TKLDTableData(db)
    {
        SetTableName("T");
        SetPageManager(&pages);
        FFieldManager = std::make_unique<TKLDBaseFieldManager>(this);
        FIndexManager = std::make_unique<TKLDIndexManager>(*this, &indexPages);
        FConstraintManager = std::make_unique<TKLDConstraintManager>(*this);
    }
    // The casts here and in Constraints hold because the constructor puts exactly these types in
    // place.
    TKLDIndexManager &Indexes() { return static_cast<TKLDIndexManager &>(*FIndexManager); }
    TKLDConstraintManager &Constraints()
    {
        return static_cast<TKLDConstraintManager &>(*FConstraintManager);
    }

    void CreateTable(TKLDStorageCursor *, TKLDFieldDefs &f, TKLDIndexDefs &i,
                     TKLDConstraintDefs &c) override
    {
        // Fields come first and the record manager last, so that a derived table can take the
        // record size from fields that already exist.
        CreateFieldManager(f);
        CreateIndexManager(i);
        CreateConstraintManager(c);
        CreateRecordManager();
    }
    // Only the page number is kept, so the way back through BitNoToRecordID gives the same id only
    // when its second part is 0.
    std::int64_t RecordIDToBitNo(const TKLDPageItemID &id) override { return id.PageNo; }
    TKLDPageItemID BitNoToRecordID(std::int64_t no) override
    {
        return {static_cast<std::int32_t>(no), 0};
    }
    void WriteBLOBFieldToRecordBuffer(TKLDStorageCursor &, std::int32_t, TKLDStream &) override {}
    std::unique_ptr<TKLDLocalBLOBStream> InternalCreateBlobStream(TKLDStorageCursor &, bool, std::int32_t,
                                                                  TKLDBLOBOpenMode) override
    {
        return nullptr;
    }
    bool InsertRecord(TKLDStorageCursor &c) override
    {
        // AddRecord fills in CurrentRecordID, and the index entries need that id, so the row has
        // to be stored first.
        FRecordManager->AddRecord(c.SessionID(), c.FCurrentRecordBuffer, c.CurrentRecordID);
        Indexes().InsertRecord(c);
        return true;
    }
    bool DeleteRecord(TKLDStorageCursor &c) override
    {
        Indexes().DeleteRecord(c);
        return FRecordManager->DeleteRecord(c.SessionID(), c.CurrentRecordID);
    }
    bool UpdateRecord(TKLDStorageCursor &c) override
    {
        // The first call, with true, runs while the old row is still stored; the second, with
        // false, runs once the new one is. The record id stays the same throughout.
        Indexes().UpdateRecord(c, true);
        FRecordManager->UpdateRecord(c.SessionID(), c.FCurrentRecordBuffer, c.CurrentRecordID);
        Indexes().UpdateRecord(c, false);
        return true;
    }
};

class NumberingDatabase : public TKLDDatabaseData {
public:
    TKLDTableData *CreateTableData(TKLDStorageCursor &) override { return nullptr; }
    // Counts up before returning, so the first object gets 101 and later ones get higher numbers.
    std::int32_t GetNewObjectId() override { return ++LastId; }
    std::int32_t LastId = 100;
};

} // namespace storage_test
