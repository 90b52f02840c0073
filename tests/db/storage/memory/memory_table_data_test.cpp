/*
 * Tests memory tables as a whole: rows, indexes, constraints and BLOB values working together
 * under a database and a session. The fixture builds a table through a cursor, whose current
 * buffer holds the row being written or read and whose edit buffer holds the row as it was before
 * a change. Tests fill the current buffer, write the BLOB into it and then insert or update, in
 * that order. The count of live BLOB values is used throughout to see that stored rows and their
 * values come and go together. The last two tests use the database shared by the whole process.
 */
#include "db/storage/table/constraint_manager.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/memory/memory_database_data.h"
#include "db/storage/memory/memory_record_manager.h"
#include "db/storage/memory/memory_table_data.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/same_text.h"
#include "db/storage/schema/record_field_access.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/schema/schema_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fields ID (integer), NAME (text), DATA (zlib BLOB); a primary index on ID
// added once the table exists, as a table component adds one.
class MemoryTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.ConnectSession(session);
        cursor.FSession = &session;
        cursor.FTableName = "TbLW";
    }
    // The table is closed while the cursor still has its buffers, which are freed afterwards.
    // Tests that do not call Create have neither table nor buffers, hence the null checks.
    void TearDown() override
    {
        if (table)
            table->CloseTable(cursor);
        for (unsigned char *b : {cursor.FCurrentRecordBuffer, cursor.FEditRecordBuffer})
            if (b)
                MemoryManager().FreeAndNil(b);
    }

    TKLDMemoryTableData &Create(bool withPrimaryIndex = true)
    {
        table = static_cast<TKLDMemoryTableData *>(db.FindOrCreateTableData(cursor));
        TKLDFieldDefs fields;
        auto add = [&](const char *name, TKLDAdvancedFieldType type, std::int32_t size) {
            TKLDFieldDef *def = fields.AddCreated();
            def->SetName(name);
            def->SetFieldDefDataType(type, size);
            return def;
        };
        add("ID", aftInteger, 0);
        add("NAME", aftString, 20);
        TKLDFieldDef *blob = add("DATA", aftBlob, 0);
        blob->FBLOBCompressionAlgorithm = 1;
        blob->FBLOBCompressionMode = 6;
        TKLDIndexDefs indexes;
        TKLDConstraintDefs constraints;
        table->CreateTable(&cursor, fields, indexes, constraints);
        // The record size is known only once the table has been created, so the buffers are
        // allocated here and not in SetUp.
        cursor.FRecordBufferSize = cursor.FRecordSize;
        cursor.FCurrentRecordBuffer = MemoryManager().AllocMemAs<unsigned char>(cursor.FRecordSize);
        cursor.FEditRecordBuffer = MemoryManager().AllocMemAs<unsigned char>(cursor.FRecordSize);
        table->OpenTable(cursor);
        if (withPrimaryIndex) {
            TKLDIndexDef pk;
            pk.SetName("PK_ID");
            pk.AssignByNames({"ID"}, {"ASC"}, {"CASE"});
            pk.FPrimary = true;
            pk.FUnique = true;
            // The index goes in after the table was opened. Its ID is read from the definition
            // afterwards, since AddIndex assigns it.
            table->AddIndex(pk, cursor);
            PrimaryIndexID = pk.FObjectID;
        }
        return *table;
    }

    // Builds a new row in the current buffer with a null BLOB. The wipe forgets a handle without
    // releasing its value, so a value written before must already belong to a stored record.
    void Fill(std::int32_t id, const std::string &name)
    {
        std::memset(cursor.FCurrentRecordBuffer, 0, static_cast<std::size_t>(cursor.FRecordSize));
        const TKLDFieldDefs &defs = table->FieldManager()->FieldDefs();
        SetFieldDataToRecordBuffer(0, defs, &id, cursor.FCurrentRecordBuffer);
        // Twenty characters and a closing zero. The replacement keeps the length at 21 as long as
        // the name fits the field.
        std::string text(21, '\0');
        text.replace(0, name.size(), name);
        SetFieldDataToRecordBuffer(1, defs, text.data(), cursor.FCurrentRecordBuffer);
        SetFieldDataToRecordBuffer(2, defs, nullptr, cursor.FCurrentRecordBuffer);
    }
    TKLDPageItemID Insert(std::int32_t id, const std::string &blob = {})
    {
        Fill(id, "n" + std::to_string(id));
        if (!blob.empty())
            WriteBlob(blob);
        // The BLOB has to be in the buffer by now, because the insert stores the row with the
        // handle it finds there.
        EXPECT_TRUE(table->InsertRecord(cursor));
        return cursor.CurrentRecordID;
    }
    void WriteBlob(const std::string &bytes)
    {
        auto stream = table->InternalCreateBlobStream(cursor, true, 2, bomWrite);
        if (!bytes.empty())
            stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        // Closing is what completes the write and puts the value into the current buffer. With no
        // bytes written it leaves the field null.
        static_cast<TKLDLocalBLOBStream &>(*stream).Close();
    }
    std::string ReadBlob()
    {
        // Reads the value of the row in the current buffer, so after moving the cursor ReadCurrent
        // must run first.
        auto stream = table->InternalCreateBlobStream(cursor, false, 2, bomRead);
        std::string bytes(static_cast<std::size_t>(stream->GetSize()), '\0');
        if (!bytes.empty())
            stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return bytes;
    }
    // The cursor's record read into its buffer, as a cursor does before an edit.
    void ReadCurrent()
    {
        TKLDNavigationInfo nav;
        nav.RecordID = cursor.CurrentRecordID;
        nav.RecordBuffer = cursor.FCurrentRecordBuffer;
        table->RecordManager()->GetRecordBuffer(0, nav);
        ASSERT_EQ(nav.GetRecordResult, grrOK);
        // Keeps the old row apart, as tests change the current buffer before they call
        // UpdateRecord.
        std::memcpy(cursor.FEditRecordBuffer, cursor.FCurrentRecordBuffer,
                    static_cast<std::size_t>(cursor.FRecordSize));
    }
    std::int32_t IdOf(const unsigned char *buffer) const
    {
        std::int32_t id = 0;
        GetFieldDataFromRecordBuffer(0, table->FieldManager()->FieldDefs(), &id, buffer);
        return id;
    }
    // IDs in the order of the index (or physical order for -1).
    std::vector<std::int32_t> Order(std::int32_t indexID)
    {
        std::vector<unsigned char> row(static_cast<std::size_t>(cursor.FRecordSize));
        TKLDNavigationInfo nav;
        nav.GetRecordMode = grmNext;
        nav.IndexID = indexID;
        nav.RecordBuffer = row.data();
        // Set once, before the loop: each call must carry nav on from the record it returned, or
        // the walk would yield the first row for ever.
        nav.FirstPosition = true;
        std::vector<std::int32_t> ids;
        for (;;) {
            // The index manager walks in key order, the record manager in slot order. Both fill
            // the same row buffer, so the IDs are read in one way.
            if (indexID == -1)
                table->RecordManager()->GetRecordBuffer(0, nav);
            else
                static_cast<TKLDIndexManager *>(table->IndexManager())->GetRecordBuffer(0, nav, nullptr, 0);
            if (nav.GetRecordResult != grrOK)
                return ids;
            ids.push_back(IdOf(row.data()));
        }
    }

    TKLDMemoryDatabaseData db;
    TKLDStorageSession session;
    TKLDStorageCursor cursor;
    TKLDMemoryTableData *table = nullptr;
    // Stays -1 when Create is told to leave out the index, which Order takes as physical order.
    std::int32_t PrimaryIndexID = -1;
};

} // namespace

TEST_F(MemoryTableTest, RowsWithAPrimaryIndexAndABlobAreInsertedUpdatedDeletedAndNavigated)
{
    Create();
    Insert(3, "trois");
    const TKLDPageItemID one = Insert(1, "un");
    Insert(2);
    EXPECT_EQ(Order(PrimaryIndexID), (std::vector<std::int32_t>{1, 2, 3}));
    // The rows were inserted as 3, 1, 2 and keep those slots; only the index sorts them. Row 2 has
    // no BLOB, so three rows hold two values.
    EXPECT_EQ(Order(-1), (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(table->Blobs().LiveCount(), 2);

    // The primary key refuses a second row 2 before it is stored.
    Fill(2, "bis");
    auto &constraints = static_cast<TKLDConstraintManager &>(*table->ConstraintManager());
    // The check is called by itself and stores nothing, so the order and the live count are still
    // those of three rows.
    EXPECT_FALSE(constraints.CheckConstraints(0, cursor.FCurrentRecordBuffer, nullptr, true, {}, false, true));

    // Row 1 becomes row 5 with another value.
    cursor.CurrentRecordID = one;
    ReadCurrent();
    EXPECT_EQ(ReadBlob(), "un");
    const std::int32_t five = 5;
    SetFieldDataToRecordBuffer(0, table->FieldManager()->FieldDefs(), &five, cursor.FCurrentRecordBuffer);
    // Until the update, the stored row still uses "un" while the buffer already holds "cinq".
    WriteBlob("cinq");
    ASSERT_TRUE(table->UpdateRecord(cursor));
    EXPECT_EQ(Order(PrimaryIndexID), (std::vector<std::int32_t>{2, 3, 5}));
    ReadCurrent();
    EXPECT_EQ(ReadBlob(), "cinq");
    EXPECT_EQ(table->Blobs().LiveCount(), 2); // "un" went with the old record

    // Deleting in index order moves to the next row, or the prior one at the end.
    cursor.FIndexID = PrimaryIndexID;
    // The index order is now 2, 3, 4, 5. Deleting 4 moves the cursor to 5; deleting 5, the last,
    // moves it back to 3.
    cursor.CurrentRecordID = Insert(4);
    ReadCurrent();
    ASSERT_TRUE(table->DeleteRecord(cursor));
    ReadCurrent();
    EXPECT_EQ(IdOf(cursor.FCurrentRecordBuffer), 5);
    ASSERT_TRUE(table->DeleteRecord(cursor));
    ReadCurrent();
    EXPECT_EQ(IdOf(cursor.FCurrentRecordBuffer), 3);
    EXPECT_EQ(Order(PrimaryIndexID), (std::vector<std::int32_t>{2, 3}));
    // "cinq" went with row 5, and rows 2 and 4 had no value, so only "trois" of row 3 is left.
    EXPECT_EQ(table->Blobs().LiveCount(), 1);
    EXPECT_EQ(table->InternalGetRecordCount(cursor), 2);

    // A deleted record is not deleted twice.
    TKLDPageItemID gone = one;
    EXPECT_FALSE(table->RecordManager()->DeleteRecord(0, gone));
}

TEST_F(MemoryTableTest, RecordNumbersCountLiveSlots)
{
    Create(false);
    for (std::int32_t i = 0; i < 5; ++i)
        Insert(i);
    // Each row's ID equals its slot. With slots 0 and 1 deleted, record 1 is slot 2 and slot 4 is
    // record 3.
    for (std::int32_t slot = 0; slot < 2; ++slot) {
        cursor.CurrentRecordID = {slot, 0};
        ReadCurrent();
        ASSERT_TRUE(table->DeleteRecord(cursor));
    }
    table->InternalSetRecNo(cursor, 1);
    EXPECT_EQ(cursor.CurrentRecordID.PageNo, 2);
    cursor.CurrentRecordID = {4, 0};
    EXPECT_EQ(table->InternalGetRecNo(cursor), 3);
    // Three rows are left, so 0 and 4 are both out of range. Neither call may move the cursor,
    // which stays on slot 4.
    table->InternalSetRecNo(cursor, 0);
    table->InternalSetRecNo(cursor, 4);
    EXPECT_EQ(cursor.CurrentRecordID.PageNo, 4);
}

TEST_F(MemoryTableTest, BlobsWrittenEmptyOrHandedOverDirectly)
{
    Create(false);
    Fill(1, "a");
    WriteBlob("quelques octets");
    // The first value was not yet part of a stored row. Overwriting it with nothing must release
    // it at once and set the null bit.
    WriteBlob("");
    EXPECT_TRUE(IsBitSet(2, cursor.FCurrentRecordBuffer));
    EXPECT_EQ(table->Blobs().LiveCount(), 0);

    WriteBlob("0123456789");
    ASSERT_TRUE(table->InsertRecord(cursor));
    TKLDPartialTemporaryBLOBDescriptor d{};
    void *data = nullptr;
    // Hands out the compressed image in a buffer of its own, with both sizes in the descriptor.
    // The sizes are copied to locals because a packed field cannot be bound to the reference that
    // the check macros take.
    table->GetDirectBlobData(cursor, 2, cursor.FCurrentRecordBuffer, d, data);
    const std::int64_t size = d.UncompressedSize, image = d.CompressedSize; // packed fields
    EXPECT_EQ(size, 10);
    ASSERT_GT(image, 0);

    // The image goes into another row as it is.
    Fill(2, "b");
    table->SetDirectBlobData(cursor, 2, d, data);
    // The image is freed before the row is inserted and read, so the row must have its own copy.
    // The call also sets the pointer to null.
    table->FreeDirectBlobData(data);
    EXPECT_EQ(data, nullptr);
    ASSERT_TRUE(table->InsertRecord(cursor));
    EXPECT_EQ(ReadBlob(), "0123456789");
    // Each row owns a value of its own, although both were made from the same image.
    EXPECT_EQ(table->Blobs().LiveCount(), 2);
}

TEST_F(MemoryTableTest, EmptyingGivesBackEveryValueAndKeepsTheStructure)
{
    Create();
    Insert(1, "x");
    Insert(2, "y");
    table->EmptyTable(&cursor);
    EXPECT_EQ(table->InternalGetRecordCount(cursor), 0);
    EXPECT_EQ(table->Blobs().LiveCount(), 0);
    EXPECT_TRUE(Order(PrimaryIndexID).empty());
    // Inserting once more shows what is kept: slots start again at 0, and fields, BLOB storage and
    // primary index still work without a new CreateTable.
    const TKLDPageItemID first = Insert(7, "z");
    EXPECT_EQ(first.PageNo, 0);
    EXPECT_EQ(Order(PrimaryIndexID), (std::vector<std::int32_t>{7}));
}

TEST_F(MemoryTableTest, RefusesForeignKeysAndTablesWithoutFields)
{
    auto &t = *static_cast<TKLDMemoryTableData *>(db.FindOrCreateTableData(cursor));
    TKLDFieldDefs none;
    TKLDIndexDefs indexes;
    TKLDConstraintDefs constraints;
    EXPECT_EQ(NativeErrorOf([&] { t.CreateTable(&cursor, none, indexes, constraints); }), kErrErrorCreatingTableInMemoryTableDataCreateTable.Code);
    TKLDFieldDefs fields;
    fields.AddCreated()->SetFieldDefDataType(aftInteger, 0);
    // Turns a not-null constraint into a foreign key by changing its type, which is enough to get
    // the definition refused. The fields are valid this time, so the error can only come from the
    // constraint.
    constraints.AddNotNull()->FConstraintType = ctFK;
    EXPECT_EQ(NativeErrorOf([&] { t.CreateTable(&cursor, fields, indexes, constraints); }), 30040);
}

TEST(MemoryDatabase, TheProcessHasOneMemoryDatabaseWhoseTablesGoWhenDeleted)
{
    TKLDMemoryDatabaseData &memory = BuiltInMemoryDatabase();
    EXPECT_EQ(&memory, &BuiltInMemoryDatabase());
    EXPECT_EQ(memory.DatabaseName(), "MEMORY");

    TKLDStorageSession a, b;
    memory.ConnectSession(a);
    memory.ConnectSession(b);
    EXPECT_EQ(a.SessionID(), 0);
    // Both sessions get number 0, so in a memory database the number does not tell two connected
    // sessions apart.
    EXPECT_EQ(b.SessionID(), 0);
    const std::int32_t id = memory.GetNewObjectId();
    EXPECT_EQ(memory.GetNewObjectId(), id + 1);

    TKLDStorageCursor cursor;
    cursor.FSession = &a;
    cursor.FTableName = "TbMem";
    TKLDTableData *table = memory.FindOrCreateTableData(cursor);
    ASSERT_NE(dynamic_cast<TKLDMemoryTableData *>(table), nullptr);
    cursor.FTableName = "TBMEM";
    // Names are matched without regard to case, so "TBMEM" must find the table made as "TbMem" and
    // not create a second one.
    EXPECT_EQ(memory.FindOrCreateTableData(cursor), table);
    EXPECT_TRUE(memory.TableExists("tbmem"));
    // This database outlives the test. Deleting the table and disconnecting both sessions leaves
    // nothing behind for the tests that follow.
    table->DeleteTable(&cursor, false);
    EXPECT_FALSE(memory.TableExists("TbMem"));
    memory.DisconnectSession(a);
    memory.DisconnectSession(b);
}

// A name is found as a search of the table list finds it, whatever its case,
// with 8-bit letters too, while the table is held and after it went.
TEST(MemoryDatabase, TableExistsAnswersAsTheTableListSearch)
{
    TKLDMemoryDatabaseData &memory = BuiltInMemoryDatabase();
    TKLDStorageSession session;
    memory.ConnectSession(session);
    TKLDStorageCursor cursor;
    cursor.FSession = &session;
    // The reference answer: a plain search of the table list with SameText, against which
    // TableExists is compared for each name.
    const auto listed = [&](std::string_view Name) {
        std::vector<std::string> tables;
        memory.GetTablesList(tables);
        for (const std::string &t : tables)
            if (SameText(t, Name))
                return true;
        return false;
    };
    // Beside the name itself there are two case variants, among them \xc9 for \xe9, then near
    // misses: a plain e, one letter less, one letter more, and the empty name.
    const std::vector<std::string> names = {"TbM\xe9nage", "TBM\xc9NAGE", "tbm\xe9nage", "TbMenage",
                                            "TbM\xe9nag", "TbM\xe9nageX", "TbAutre", ""};
    std::vector<TKLDTableData *> held;
    for (const char *name : {"TbM\xe9nage", "TbAutre"}) {
        cursor.FTableName = name;
        held.push_back(memory.FindOrCreateTableData(cursor));
    }
    for (const std::string &name : names)
        EXPECT_EQ(memory.TableExists(name), listed(name)) << name;
    EXPECT_TRUE(memory.TableExists("TBM\xc9NAGE"));
    // The loop above left the cursor on "TbAutre", so the name is set back before the first table
    // is deleted through it.
    cursor.FTableName = "TbM\xe9nage";
    held.front()->DeleteTable(&cursor, false);
    // The same names are compared again, now with "TbAutre" as the only one of the two tables
    // left, to catch an answer kept from before the deletion.
    for (const std::string &name : names)
        EXPECT_EQ(memory.TableExists(name), listed(name)) << name;
    EXPECT_FALSE(memory.TableExists("TbM\xe9nage"));
    cursor.FTableName = "TbAutre";
    held.back()->DeleteTable(&cursor, false);
    memory.DisconnectSession(session);
}
