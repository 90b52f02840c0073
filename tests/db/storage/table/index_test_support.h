/*
 * Gives tests a small table whose rows sit in an ordered map while its index entries go into
 * pages. A change starts in TableFixture, which puts the row into its own buffer, points the
 * cursor at it and calls the table, and the table then passes it to MemRecords and the index
 * manager. MemRecords raises FTableState with each add, update and delete, so that an index can be
 * seen to be behind its rows. A rollback of the page manager leaves the rows as they are.
 */
#pragma once
// A table kept in memory for the index and constraint tests: rows in a map
// by record id, the B-tree index manager and the constraint manager, pages in
// a memory page manager. Fields: A INTEGER, B VARCHAR(100).

#include "db/storage/btree/btree_test_support.h"
#include "db/storage/table/indexed_table_support.h"
#include "db/storage/table/navigation.h"

#include "db/storage/common/memory_manager.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace index_test {

// Ids are {number, 0}, with numbers counting up from 1. Empty does not reset the counter, so a
// number is not given out twice and an old id cannot come to mean another row.
class MemRecords : public TKLDBaseRecordManager {
public:
    void Empty(std::int32_t) override { Rows.clear(); }
    bool AddRecord(std::int32_t, const unsigned char *buf, TKLDPageItemID &id) override
    {
        id = {NextNo++, 0};
        // FRecordBufferSize bytes are copied from buf, so the size has to be set before the first
        // row is added.
        Rows[+id.PageNo].assign(buf, buf + FRecordBufferSize);
        ++FTableState;
        return true;
    }
    bool UpdateRecord(std::int32_t, const unsigned char *buf, const TKLDPageItemID &id) override
    {
        Rows[+id.PageNo].assign(buf, buf + FRecordBufferSize);
        ++FTableState;
        return true;
    }
    bool DeleteRecord(std::int32_t, TKLDPageItemID &id) override
    {
        // The state goes up even when no row has this id; only the result tells the two cases
        // apart.
        ++FTableState;
        return Rows.erase(+id.PageNo) == 1;
    }
    void GetRecordBuffer(std::int32_t, TKLDNavigationInfo &nav) override
    {
        // it starts at the end, so modes other than current and next report EOF, while a missing
        // row in current mode is an error. upper_bound does not need the row at RecordID to exist:
        // with rows 1 and 4, next from 2 gives 4. FirstPosition is not cleared here.
        auto it = Rows.end();
        if (nav.GetRecordMode == grmCurrent)
            it = Rows.find(+nav.RecordID.PageNo);
        else if (nav.GetRecordMode == grmNext)
            it = nav.FirstPosition ? Rows.begin() : Rows.upper_bound(+nav.RecordID.PageNo);
        if (it == Rows.end()) {
            nav.GetRecordResult = nav.GetRecordMode == grmCurrent ? grrError : grrEOF;
            return;
        }
        nav.RecordID = {it->first, 0};
        std::memcpy(nav.RecordBuffer, it->second.data(), it->second.size());
        nav.GetRecordResult = grrOK;
    }
    std::int32_t CompareRecordID(const TKLDPageItemID &a, const TKLDPageItemID &b) override
    {
        // The sign gives the order: pages 2 and 4 give -2. The second part of the ids is left out,
        // as AddRecord sets it to 0.
        return a.PageNo - b.PageNo;
    }
    std::int64_t GetApproximateRecNo(std::int32_t, const TKLDPageItemID &) override { return 0; }

    std::map<std::int32_t, std::vector<unsigned char>> Rows;
    std::int32_t NextNo = 1;
};

// The rows live in MemRecords, created with the table.
class MemTable : public storage_test::IndexedTable {
public:
    MemTable(TKLDDatabaseData *db, TKLDPageManager &pages, TKLDPageManager &temp)
        : IndexedTable(db, pages, temp)
    {
        // Made here because CreateRecordManager, the last step of CreateTable, only fills in the
        // record size and needs the object to exist by then.
        FRecordManager = std::make_unique<MemRecords>();
    }
    MemRecords &Records() { return static_cast<MemRecords &>(*FRecordManager); }

    void CreateRecordManager() override { FRecordManager->FRecordBufferSize = GetRecordBufferSize(); }
    std::int64_t GetRecordBitmapSize(std::int32_t) override { return 0; }
    void InternalSetRecNo(TKLDStorageCursor &, std::int64_t) override {}
    std::int64_t InternalGetRecNo(TKLDStorageCursor &) override { return 0; }
    std::int64_t InternalGetRecordCount(TKLDStorageCursor &) override { return 0; }
};

using MemDatabase = storage_test::NumberingDatabase;

// Record buffer of the table: null flags, A at 1, B at 5.
struct Row {
    // The buffer starts zeroed, so a text of up to 100 characters is followed by a zero within the
    // 101 bytes of B. A missing value sets a flag in byte 0, 1 for A and 2 for B, and leaves its
    // bytes zero: Row(7) has 2 in byte 0, and Row(std::nullopt, "x") has 1.
    Row(std::optional<std::int32_t> a, const char *b = nullptr) : Data(1 + 4 + 101, 0)
    {
        if (a)
            std::memcpy(Data.data() + 1, &*a, 4);
        else
            Data[0] |= 1;
        if (b)
            std::memcpy(Data.data() + 5, b, std::strlen(b));
        else
            Data[0] |= 2;
    }
    std::vector<unsigned char> Data;
};

class TableFixture {
public:
    TableFixture() : Table(&Db, Pages, Temp)
    {
        Session.FSessionID = 0;
        Cursor.FSession = &Session;
        TKLDFieldDefs fields;
        TKLDFieldDef *a = fields.AddCreated();
        a->SetName("A");
        a->SetFieldDefDataType(aftInteger, 0);
        TKLDFieldDef *b = fields.AddCreated();
        b->SetName("B");
        b->SetFieldDefDataType(aftString, 100);
        TKLDIndexDefs indexes;
        TKLDConstraintDefs constraints;
        Table.CreateTable(&Cursor, fields, indexes, constraints);
        Cursor.FFieldDefs.Assign(Table.FieldManager()->FieldDefs());
        Table.OpenTable(Cursor);
    }

    TKLDPageItemID Insert(const Row &row)
    {
        // The cursor holds a bare pointer into Buffer, so it is set again after each assignment,
        // which may move the bytes.
        Buffer = row.Data;
        Cursor.FCurrentRecordBuffer = Buffer.data();
        Table.InsertRecord(Cursor);
        return Cursor.CurrentRecordID;
    }
    void Update(TKLDPageItemID id, const Row &row)
    {
        // Edit takes the stored row before the update overwrites it, and Buffer takes the new one,
        // so the index manager gets both the old and the new key through the cursor.
        Edit = Table.Records().Rows[+id.PageNo];
        Buffer = row.Data;
        Cursor.FEditRecordBuffer = Edit.data();
        Cursor.FCurrentRecordBuffer = Buffer.data();
        Cursor.CurrentRecordID = id;
        Table.UpdateRecord(Cursor);
    }
    void Delete(TKLDPageItemID id)
    {
        // The stored row is loaded first, so that the cursor carries the key values of the entries
        // to remove along with the id.
        Buffer = Table.Records().Rows[+id.PageNo];
        Cursor.FCurrentRecordBuffer = Buffer.data();
        Cursor.CurrentRecordID = id;
        Table.DeleteRecord(Cursor);
    }
    // An index over the named columns (";"-less list), built from the rows.
    std::int32_t AddIndex(const std::vector<std::string> &columns, bool unique = false,
                          std::int32_t maxIndexed = 0, const char *name = "IX")
    {
        TKLDIndexDef def;
        def.SetName(name);
        def.FUnique = unique;
        for (const std::string &c : columns)
            def.FIndexColumns.push_back({c, false, false, maxIndexed});
        Table.AddIndex(def, Cursor);
        // The id is read after AddIndex, and callers use it to open the index.
        return def.FObjectID;
    }

    // The stores and Db come before Table because its constructor takes them. Members are
    // destroyed in reverse order, so they also outlive it.
    btree_test::MemoryPageManager Pages{4096, 40};
    btree_test::MemoryPageManager Temp{4096, 0};
    MemDatabase Db;
    TKLDStorageSession Session;
    TKLDStorageCursor Cursor;
    MemTable Table;
    std::vector<unsigned char> Buffer, Edit;
};

} // namespace index_test
