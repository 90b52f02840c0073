/*
 * Supplies an in-memory table with one cursor for reading and another for writing. Fixture creates
 * the table, opens both cursors on one session and sends inserts and deletes through Writer, so
 * the position and buffer of Cursor stay with the scan under test. Walk then reads the whole view
 * through Cursor and returns its A values in order. Filter takes the place of an expression: it is
 * given a record buffer and then asked whether that record passes.
 */
#pragma once
// A memory table for the scan tests: records in the memory record manager,
// B-tree indexes on memory pages. Fields: A INTEGER, B VARCHAR(20). A cursor
// with its own record buffer, and a filter standing in for SQL expressions.

#include "db/storage/btree/btree_test_support.h"
#include "db/storage/table/indexed_table_support.h"
#include "db/storage/table/navigation.h"

#include "db/storage/memory/memory_record_manager.h"
#include "db/storage/table/record_bitmap.h"
#include "db/storage/table/scan_condition.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace scan_test {

// The rows live in a memory record manager; indexes share the table's pages.
class Table : public storage_test::IndexedTable {
public:
    Table(TKLDDatabaseData *db, TKLDPageManager &pages) : IndexedTable(db, pages, pages) {}
    TKLDMemoryRecordManager &Records() { return static_cast<TKLDMemoryRecordManager &>(*FRecordManager); }

    void CreateRecordManager() override
    {
        FRecordManager = std::make_unique<TKLDMemoryRecordManager>(GetRecordBufferSize(), 16);
    }
    // Slots count from 0, so a last id of 7 needs 8 bits.
    std::int64_t GetRecordBitmapSize(std::int32_t) override { return Records().LastRecordID() + 1; }
    void InternalSetRecNo(TKLDStorageCursor &c, std::int64_t recNo) override
    {
        std::int32_t slot = 0;
        // When the record number has no record, the cursor keeps the position it had.
        if (Records().RecNoToRecordID(recNo, slot))
            c.CurrentRecordID = {slot, 0};
    }
    std::int64_t InternalGetRecNo(TKLDStorageCursor &c) override
    {
        return Records().RecordIDToRecNo(c.CurrentRecordID.PageNo);
    }
    std::int64_t InternalGetRecordCount(TKLDStorageCursor &) override
    {
        return FRecordManager->RecordCount();
    }
};

using Database = storage_test::NumberingDatabase;

// A filter over the records of the table, without index bounds.
class Filter : public TKLDScanExpression {
public:
    explicit Filter(std::function<bool(const unsigned char *)> test) : Test(std::move(test)) {}
    // Only the pointer is kept, so GetResult judges what the buffer holds at the time of its call,
    // and a buffer has to be assigned before the first one.
    void AssignCursorBuffer(unsigned char *buffer, bool) override { Buffer = buffer; }
    bool GetResult() override
    {
        // Lets a test see how many times the filter was run.
        ++Evaluations;
        return Test(Buffer);
    }
    // The filter counts as present, yet the methods below offer no index conditions, so it can
    // only be applied by evaluating it on records.
    bool IsEmpty() const override { return false; }
    void CreateIndexScanConditions(TKLDIndexDefs &, TKLDScanSearchConditionArray &,
                                   std::int32_t) override
    {
    }
    bool ExtendMultiFieldIndexCondition(TKLDScanSearchCondition &, TKLDIndexDefs &) override
    {
        return false;
    }
    void RemoveExtractedNodes(TKLDScanSearchConditionArray &, std::int32_t, std::int32_t) override {}
    void AddNode(TKLDExprNode *) override {}

    std::function<bool(const unsigned char *)> Test;
    unsigned char *Buffer = nullptr;
    int Evaluations = 0;
};

class Fixture {
public:
    Fixture() : Tbl(&Db, Pages)
    {
        Session.FSessionID = 0;
        TKLDFieldDefs fields;
        TKLDFieldDef *a = fields.AddCreated();
        a->SetName("A");
        a->SetFieldDefDataType(aftInteger, 0);
        TKLDFieldDef *b = fields.AddCreated();
        b->SetName("B");
        b->SetFieldDefDataType(aftString, 20);
        TKLDIndexDefs indexes;
        TKLDConstraintDefs constraints;
        // CreateTable of this table does not use its cursor argument, so null will do before a
        // cursor is open.
        Tbl.CreateTable(nullptr, fields, indexes, constraints);
        Open(Cursor);
        Open(Writer);
    }

    void Open(TKLDStorageCursor &c)
    {
        c.FSession = &Session;
        c.FFieldDefs.Assign(Tbl.FieldManager()->FieldDefs());
        c.FRecordBufferSize = Size();
        c.FKeyBufferSize = Size();
        // The cursor gets a pointer into the newest inner vector. When Buffers grows, the inner
        // vectors are moved and keep their storage, so pointers given to cursors opened earlier
        // stay valid.
        Buffers.emplace_back(static_cast<std::size_t>(Size()), 0);
        c.FCurrentRecordBuffer = Buffers.back().data();
        c.FirstPosition = true;
        Tbl.OpenTable(c);
    }

    std::int32_t Size() const { return Tbl.FieldManager()->FieldDefs().GetMemoryRecordBufferSize(); }

    // A record (or key) buffer; an empty optional is NULL.
    std::vector<unsigned char> Row(std::optional<std::int32_t> a, const char *b = nullptr) const
    {
        const TKLDFieldDefs &defs = Tbl.FieldManager()->FieldDefs();
        // The row starts zeroed, and byte 0 takes the null flags, 1 for A and 2 for B. The columns
        // go to the offsets of the field definitions, and b should not exceed the 20 characters of
        // its field.
        std::vector<unsigned char> row(static_cast<std::size_t>(Size()), 0);
        if (a)
            std::memcpy(row.data() + defs.GetDef(0)->FMemoryOffset, &*a, 4);
        else
            row[0] |= 1;
        if (b)
            std::memcpy(row.data() + defs.GetDef(1)->FMemoryOffset, b, std::strlen(b));
        else
            row[0] |= 2;
        return row;
    }

    // Reads the four bytes after the flag byte without looking at the flags. For a buffer made by
    // Row, a null A therefore reads as 0, the same as a stored 0.
    static std::int32_t A(const unsigned char *row)
    {
        std::int32_t v;
        std::memcpy(&v, row + 1, 4);
        return v;
    }
    std::int32_t CurrentA() const { return A(Cursor.FCurrentRecordBuffer); }

    TKLDPageItemID Insert(std::optional<std::int32_t> a, const char *b = nullptr)
    {
        std::vector<unsigned char> row = Row(a, b);
        // The local row serves as Writer's buffer for this call only, and each insert or delete
        // sets the pointer anew. Read the row back through the record manager, not through Writer.
        Writer.FCurrentRecordBuffer = row.data();
        Tbl.InsertRecord(Writer);
        return Writer.CurrentRecordID;
    }
    void Delete(TKLDPageItemID id)
    {
        // The stored row is read by its id first, so that the delete reaches the indexes with the
        // full key values.
        std::vector<unsigned char> row(static_cast<std::size_t>(Size()));
        TKLDNavigationInfo nav;
        nav.RecordID = id;
        nav.RecordBuffer = row.data();
        Tbl.RecordManager()->GetRecordBuffer(0, nav);
        Writer.FCurrentRecordBuffer = row.data();
        Writer.CurrentRecordID = id;
        Tbl.DeleteRecord(Writer);
    }
    std::int32_t AddIndex(const std::vector<std::string> &columns, bool unique = false,
                          const char *name = "IX", bool descending = false)
    {
        TKLDIndexDef def;
        def.SetName(name);
        def.FUnique = unique;
        for (const std::string &c : columns)
            def.FIndexColumns.push_back({c, descending, false, 0});
        // The definition is added through Cursor, and its id is read only after the call.
        Tbl.AddIndex(def, Cursor);
        return def.FObjectID;
    }

    // The A values of the whole view, going forward from the start.
    std::vector<std::int32_t> Walk(bool forward = true)
    {
        // The flags are set opposite to each other, so the walk starts from one end whatever
        // Cursor did before. It stops at the first result other than grrOK, so an error ends the
        // list just as the end of the view does.
        Cursor.FirstPosition = forward;
        Cursor.LastPosition = !forward;
        std::vector<std::int32_t> seen;
        while (Tbl.GetRecordBuffer(Cursor, forward ? grmNext : grmPrior) == grrOK)
            seen.push_back(CurrentA());
        return seen;
    }

    // Pages and Db stand before Tbl because its constructor takes them, and they are destroyed
    // after it.
    btree_test::MemoryPageManager Pages{4096, 40};
    Database Db;
    TKLDStorageSession Session;
    Table Tbl;
    TKLDStorageCursor Cursor, Writer;
    std::vector<std::vector<unsigned char>> Buffers;
};

} // namespace scan_test
