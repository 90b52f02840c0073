/*
 * Exercises temporary table storage through a fixture that holds one database, one session and one
 * cursor. Create builds and opens the table and allocates the record buffer on the cursor, so it
 * has to run before the helpers that use that buffer. Fill lays out a record there, WriteBlob may
 * add a BLOB to it, and InsertRecord stores it. Read brings a stored record back into the same
 * buffer, where IdOf and ReadBlob look at it. The creation error test works without Create and
 * therefore without a record buffer.
 */
#include "db/storage/table/index_manager.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/schema/record_field_access.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/temporary/temporary_database_data.h"
#include "db/storage/temporary/temporary_record_manager.h"
#include "db/storage/temporary/temporary_table_data.h"
#include "db/storage/schema/schema_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fields ID (integer), NAME (text), DATA (zlib BLOB); an index on NAME.
class TemporaryTableTest : public ::testing::Test {
protected:
    // The table is found or created from the cursor, so its session and table name have to be set
    // before a test asks for it.
    void SetUp() override
    {
        db.ConnectSession(session);
        cursor.FSession = &session;
        cursor.FTableName = "TEMPORARY_TABLE_T";
    }
    void TearDown() override
    {
        // The buffer is allocated in Create; a test that does without Create has none to free.
        if (cursor.FCurrentRecordBuffer)
            MemoryManager().FreeAndNil(cursor.FCurrentRecordBuffer);
    }

    // Call it once per test at most: a second call would replace the buffer pointer without
    // releasing the first buffer.
    TKLDTemporaryTableData &Create(bool withIndex = true)
    {
        // The cast is unchecked and relies on this database handing out TKLDTemporaryTableData
        // objects.
        auto *table = static_cast<TKLDTemporaryTableData *>(db.FindOrCreateTableData(cursor));
        TKLDFieldDefs fields;
        auto add = [&](const char *name, TKLDAdvancedFieldType type, std::int32_t size) {
            TKLDFieldDef *def = fields.AddCreated();
            def->SetName(name);
            def->SetFieldDefDataType(type, size);
            return def;
        };
        // The order of these calls fixes the field numbers used below: 0 is ID, 1 is NAME, 2 is
        // DATA.
        add("ID", aftInteger, 0);
        add("NAME", aftString, 20);
        TKLDFieldDef *blob = add("DATA", aftBlob, 0);
        // The BLOB test depends on compression being on: it expects 5000 equal bytes to take less
        // than 1000 in the BLOB file.
        blob->FBLOBCompressionAlgorithm = 1;
        blob->FBLOBCompressionMode = 6;
        TKLDIndexDefs indexes;
        if (withIndex) {
            TKLDIndexDef *ix = indexes.AddCreated();
            ix->SetName("IX_NAME");
            // The three lists run in parallel, with one entry per indexed column.
            ix->AssignByNames({"NAME"}, {"ASC"}, {"CASE"});
        }
        TKLDConstraintDefs constraints;
        table->CreateTable(&cursor, fields, indexes, constraints);
        // The record size is read once the table has received its field definitions, and the
        // buffer has to match it because Fill clears exactly FRecordSize bytes.
        cursor.FRecordBufferSize = cursor.FRecordSize;
        cursor.FCurrentRecordBuffer = MemoryManager().AllocMemAs<unsigned char>(cursor.FRecordSize);
        table->OpenTable(cursor);
        return *table;
    }

    // Only prepares the buffer; InsertRecord stores it. DATA is set from a null pointer, so
    // WriteBlob has to come after Fill, or its value would be wiped.
    void Fill(TKLDTemporaryTableData &table, std::int32_t id, const std::string &name)
    {
        std::memset(cursor.FCurrentRecordBuffer, 0, cursor.FRecordSize);
        const TKLDFieldDefs &defs = table.FieldManager()->FieldDefs();
        SetFieldDataToRecordBuffer(0, defs, &id, cursor.FCurrentRecordBuffer);
        // 20 declared characters plus a terminating zero. "Poire" replaces the first 5 bytes and
        // leaves 16 zeros; a name longer than 20 bytes would lose the terminator.
        std::string text(21, '\0'); // the field's whole memory size is copied
        text.replace(0, name.size(), name);
        SetFieldDataToRecordBuffer(1, defs, text.data(), cursor.FCurrentRecordBuffer);
        SetFieldDataToRecordBuffer(2, defs, nullptr, cursor.FCurrentRecordBuffer);
    }

    // Changes the record in the cursor's buffer as well as the BLOB file, so the record still has
    // to be inserted afterwards. The explicit Close ends the write before callers check the file
    // size or the null flag.
    void WriteBlob(TKLDTemporaryTableData &table, const std::string &bytes)
    {
        auto stream = table.InternalCreateBlobStream(cursor, true, 2, bomWrite);
        stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        static_cast<TKLDLocalBLOBStream &>(*stream).Close();
    }

    // Reads the BLOB of the record now in the cursor's buffer, so Read comes first. A NULL value
    // has size 0 and gives an empty string.
    std::string ReadBlob(TKLDTemporaryTableData &table)
    {
        auto stream = table.InternalCreateBlobStream(cursor, false, 2, bomRead);
        std::string bytes(static_cast<std::size_t>(stream->GetSize()), '\0');
        stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return bytes;
    }

    // Reads record n into the cursor's buffer.
    void Read(TKLDTemporaryTableData &table, std::int64_t n)
    {
        // Record numbers count from 0 here: Read(table, 1) loads the second record inserted.
        TKLDNavigationInfo nav;
        nav.RecordID = TKLDTemporaryRecordManager::RecordIDOf(n);
        nav.RecordBuffer = cursor.FCurrentRecordBuffer;
        table.RecordManager()->GetRecordBuffer(0, nav);
        // A failed ASSERT leaves only this helper; the calling test goes on with whatever the
        // buffer holds.
        ASSERT_EQ(nav.GetRecordResult, grrOK);
        // Keeps the cursor's position in step with its buffer, so that a following update or
        // delete is aimed at the record just read.
        cursor.CurrentRecordID = nav.RecordID;
    }

    std::int32_t IdOf(TKLDTemporaryTableData &table, const unsigned char *buffer)
    {
        std::int32_t id = 0;
        GetFieldDataFromRecordBuffer(0, table.FieldManager()->FieldDefs(), &id, buffer);
        return id;
    }

    TKLDTemporaryDatabaseData db;
    TKLDStorageSession session;
    TKLDStorageCursor cursor;
};

} // namespace

TEST_F(TemporaryTableTest, RowsAreAppendedIndexedAndNeverChanged)
{
    TKLDTemporaryTableData &table = Create();
    const char *names[] = {"Poire", "Abricot", "Mangue"};
    for (std::int32_t i = 0; i < 3; ++i) {
        Fill(table, i + 1, names[i]);
        // Set before the insertion so that the check below shows InsertRecord clearing it.
        cursor.FirstPosition = true;
        ASSERT_TRUE(table.InsertRecord(cursor));
        EXPECT_EQ(TKLDTemporaryRecordManager::RecordNoOf(cursor.CurrentRecordID), i);
        EXPECT_FALSE(cursor.FirstPosition);
    }
    EXPECT_EQ(table.InternalGetRecordCount(cursor), 3);

    // Index order: Abricot (2), Mangue (3), Poire (1).
    auto &indexes = static_cast<TKLDIndexManager &>(*table.IndexManager());
    std::vector<unsigned char> buffer(static_cast<std::size_t>(cursor.FRecordSize));
    TKLDNavigationInfo nav;
    // The index is addressed by its object ID, not by its position 0 in the definitions.
    nav.IndexID = indexes.IndexDefs().GetIndexDef(0)->FObjectID;
    nav.FirstPosition = true;
    nav.RecordBuffer = buffer.data();
    std::vector<std::int32_t> order;
    for (;;) {
        nav.GetRecordMode = grmNext;
        indexes.GetRecordBuffer(0, nav, nullptr, table.RecordManager()->TableState());
        // A failure ends the walk just like the end of the index; the comparison with the full
        // list below catches a walk that stops early.
        if (nav.GetRecordResult != grrOK)
            break;
        order.push_back(IdOf(table, buffer.data()));
    }
    EXPECT_EQ(order, (std::vector<std::int32_t>{2, 3, 1}));

    Read(table, 1);
    EXPECT_FALSE(table.UpdateRecord(cursor));
    EXPECT_FALSE(table.DeleteRecord(cursor));
    EXPECT_EQ(table.InternalGetRecordCount(cursor), 3);
    // Loads the record from the table again, so the check looks at what is stored and not at what
    // the buffer still held. Record 1 carries ID 2 because IDs were given as i + 1.
    Read(table, 1);
    EXPECT_EQ(IdOf(table, cursor.FCurrentRecordBuffer), 2);
}

TEST_F(TemporaryTableTest, RecordNumbersAndBitmapNumbering)
{
    TKLDTemporaryTableData &table = Create(false);
    for (std::int32_t i = 0; i < 4; ++i) {
        Fill(table, i, "x");
        ASSERT_TRUE(table.InsertRecord(cursor));
    }
    // InternalSetRecNo counts from 1 while RecordNoOf counts from 0. Position 1 is therefore
    // record 0, and position 0 is brought to the first record too.
    for (std::int64_t recNo : {0, 1}) {
        table.InternalSetRecNo(cursor, recNo);
        EXPECT_EQ(TKLDTemporaryRecordManager::RecordNoOf(cursor.CurrentRecordID), 0);
    }
    EXPECT_EQ(table.InternalGetRecNo(cursor), 1);
    table.InternalSetRecNo(cursor, 4);
    EXPECT_EQ(table.InternalGetRecNo(cursor), 4);
    EXPECT_EQ(table.GetRecordBitmapSize(0), 4);
    // The bit at position 48 does not survive the round trip: 2^48 + 3 comes back as 3.
    const TKLDPageItemID id = table.BitNoToRecordID((std::int64_t{1} << 48) + 3);
    EXPECT_EQ(table.RecordIDToBitNo(id), 3);
}

TEST_F(TemporaryTableTest, BlobValuesAreAppendedEntries)
{
    TKLDTemporaryTableData &table = Create(false);
    ASSERT_NE(table.BLOBFile(), nullptr);
    const std::string first(5000, 'a');
    const std::string second = "deuxième valeur";

    Fill(table, 1, "x");
    WriteBlob(table, first);
    const std::int64_t afterFirst = table.BLOBFile()->GetSize();
    EXPECT_GT(afterFirst, 20);
    EXPECT_LT(afterFirst, 1000); // compressed
    WriteBlob(table, second);    // a second entry; the record keeps the second
    EXPECT_GT(table.BLOBFile()->GetSize(), afterFirst);
    ASSERT_TRUE(table.InsertRecord(cursor));

    Fill(table, 2, "y");
    const std::int64_t before = table.BLOBFile()->GetSize();
    WriteBlob(table, "");
    EXPECT_EQ(table.BLOBFile()->GetSize(), before); // empty: NULL, no entry
    // The null flags sit at the start of the record, and the bit number is the field number.
    EXPECT_TRUE(IsBitSet(2, cursor.FCurrentRecordBuffer));
    ASSERT_TRUE(table.InsertRecord(cursor));

    Read(table, 0);
    EXPECT_EQ(ReadBlob(table), second);
    Read(table, 1);
    EXPECT_EQ(ReadBlob(table), "");

    // Direct transfer into a new record: the same image, no decompression.
    Read(table, 0);
    TKLDPartialTemporaryBLOBDescriptor descriptor{};
    void *data = nullptr;
    // Must come before the next Fill, which clears the buffer holding the source record.
    table.GetDirectBlobData(cursor, 2, cursor.FCurrentRecordBuffer, descriptor, data);
    // Copied to a local because EXPECT_EQ takes its arguments by reference, which cannot bind to a
    // packed member.
    const std::int64_t uncompressed = descriptor.UncompressedSize; // the descriptor is packed
    EXPECT_EQ(uncompressed, static_cast<std::int64_t>(second.size()));
    ASSERT_NE(data, nullptr);
    Fill(table, 3, "z");
    table.SetDirectBlobData(cursor, 2, descriptor, data);
    // The caller owns the image returned by GetDirectBlobData; releasing it also resets the
    // pointer.
    table.FreeDirectBlobData(data);
    EXPECT_EQ(data, nullptr);
    ASSERT_TRUE(table.InsertRecord(cursor));
    Read(table, 2);
    EXPECT_EQ(ReadBlob(table), second);

    auto readOnly = table.InternalCreateBlobStream(cursor, false, 2, bomRead);
    EXPECT_EQ(NativeErrorOf([&] { readOnly->Write("x", 1); }), kErrWriteToReadOnlyStream.Code);
}

TEST_F(TemporaryTableTest, EmptyTableRestartsEverythingAndDeleteFreesTheTable)
{
    TKLDTemporaryTableData &table = Create();
    for (std::int32_t i = 0; i < 3; ++i) {
        Fill(table, i, "n" + std::to_string(i));
        WriteBlob(table, "blob");
        ASSERT_TRUE(table.InsertRecord(cursor));
    }
    // The table stays open and usable: the BLOB file object remains with size 0, and the next
    // insertion gets record number 0 again.
    table.EmptyTable(&cursor);
    EXPECT_EQ(table.InternalGetRecordCount(cursor), 0);
    ASSERT_NE(table.BLOBFile(), nullptr);
    EXPECT_EQ(table.BLOBFile()->GetSize(), 0);
    Fill(table, 9, "again");
    ASSERT_TRUE(table.InsertRecord(cursor));
    EXPECT_EQ(TKLDTemporaryRecordManager::RecordNoOf(cursor.CurrentRecordID), 0);

    table.CloseTable(cursor);
    // The database no longer finds the table after this call, so the reference must not be used
    // again.
    table.DeleteTable(&cursor, false);
    EXPECT_EQ(db.FindTableData(cursor), nullptr);
}

TEST_F(TemporaryTableTest, CreationErrorsAndObjectIds)
{
    // The table object exists at this point but has no structure. An empty field list is refused,
    // and counting records then fails with the nil pointer error.
    auto *table = db.FindOrCreateTableData(cursor);
    TKLDFieldDefs none;
    TKLDIndexDefs indexes;
    TKLDConstraintDefs constraints;
    EXPECT_EQ(NativeErrorOf([&] { table->CreateTable(&cursor, none, indexes, constraints); }), kErrErrorCreatingTableInTemporaryTableDataCreateTable.Code);
    EXPECT_EQ(NativeErrorOf([&] { table->InternalGetRecordCount(cursor); }), kErrNilPointerInInternalGetRecordCount.Code);
    // Object IDs come from one counter of the database, so two calls in a row differ by one.
    const std::int32_t first = db.GetNewObjectId();
    EXPECT_EQ(db.GetNewObjectId(), first + 1);
    EXPECT_EQ(db.DatabaseName(), "TEMP");
}
