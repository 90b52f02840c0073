/*
 * Exercises disk tables end to end: tables are created, filled, reopened, renamed, emptied and
 * deleted through cursors, then checked for contents, row order, counters and error codes. Each
 * test opens connections on the file named by the fixture's FName and reaches a table by building
 * a TableCursor on a connection. The helpers at the top define tables, write rows with predictable
 * bytes and list IDs in the order of an index, so expected values can be recomputed instead of
 * stored. Where another process matters, a child does its part and reports failure by throwing or
 * by its exit code, because a failed assertion there is not the parent's. Blocks end the life of
 * one cursor or connection before the next step needs the table or file.
 */
#include "db/storage/disk/disk_table_fixture.h"
#include "db/storage/common/bits_array.h"

#include "db/storage/compression/compression.h"
#include "db/storage/disk/disk_record_manager.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/disk/internal_file.h"

#include <functional>
#include <tuple>
#include <vector>

namespace {

using namespace disktest;

// ID (primary index), NAME (secondary index), then one field of every
// stored type; DATA is the BLOB column the rows fill.
void DefineAllTypes(TKLDFieldDefs &Fields, TKLDIndexDefs &Indexes)
{
    AddField(Fields, "ID", aftInteger);
    AddField(Fields, "NAME", aftString, 20);
    // Walks the enum by ordinal, so the field set and the size choice below both depend on the
    // order of its values. Each field is named after its ordinal, which keeps names unique. Types
    // up to aftWideString get size 10, the two byte types 8, aftGuid 38 and the others 0.
    for (int t = aftChar; t <= aftGuid; ++t) {
        const auto type = static_cast<TKLDAdvancedFieldType>(t);
        const std::int32_t size = t <= aftWideString ? 10 : (t == aftBytes || t == aftVarBytes) ? 8
                                                                          : t == aftGuid       ? 38
                                                                                               : 0;
        AddField(Fields, "F" + std::to_string(t), type, size);
    }
    // DATA has to stay the last field: InsertRows finds it as GetCount() - 1, and the reading test
    // does the same.
    TKLDFieldDef *data = AddField(Fields, "DATA", aftBlob);
    data->FBLOBCompressionAlgorithm = acaZLIB;
    data->FBLOBCompressionMode = 6;
    AddIndex(Indexes, "PK_T", "ID", true);
    AddIndex(Indexes, "IX_NAME", "NAME", false);
}

// The insertion order differs on purpose from the order of both indexes. Aulne, Bouleau and Chêne
// belong to IDs 1, 2 and 3, so a scan by ID or by NAME gives 1, 2, 3, while a scan without an
// index gives 3, 1, 2.
const std::int32_t kIds[] = {3, 1, 2};
const char *const kNames[] = {"Chêne", "Aulne", "Bouleau"};

// Length and content both depend on the ID, so a mixed-up BLOB cannot pass: row 1 gets 3001 bytes
// of 'b', row 3 gets 3003 bytes of 'd'.
std::string BlobOf(std::int32_t id) { return std::string(3000 + id, static_cast<char>('a' + id)); }

// Every non-BLOB field after NAME gets bytes that depend on the row and field;
// texts stay terminated.
void FillPattern(TableCursor &c, std::int32_t id)
{
    const TKLDFieldDefs &f = c.Fields();
    // Fields 0 and 1 are ID and NAME, which InsertRows sets itself. The writes go through
    // FCurrentRecordBuffer, so a caller can point that at other memory to have the same pattern
    // generated elsewhere.
    for (std::int32_t i = 2; i < f.GetCount(); ++i) {
        const TKLDFieldDef *d = f.GetDef(i);
        if (d->IsBLOB())
            continue;
        unsigned char *p = c.FCurrentRecordBuffer + d->FMemoryOffset;
        // For row 1, field 2, the first byte is 'A' + (3 + 2 + 0) % 26, which is 'F'; the same
        // byte in row 3 is 'A' + 11, which is 'L'. Neighbouring rows and fields therefore differ.
        for (std::int32_t k = 0; k < d->FMemoryDataSize; ++k)
            p[k] = static_cast<unsigned char>('A' + (id * 3 + i + k) % 26);
        // The pattern has filled the field to its last byte, so the terminator overwrites the end:
        // one zero byte for narrow text, two for wide text.
        if (IsStringFieldType(d->FBaseFieldType))
            std::memset(p + d->FMemoryDataSize - (IsWideStringFieldType(d->FBaseFieldType) ? 2 : 1), 0,
                        IsWideStringFieldType(d->FBaseFieldType) ? 2 : 1);
        // A set bit marks the field as NULL, so it is cleared once the field has a value.
        SetBitInBuffer(false, i, c.FCurrentRecordBuffer);
    }
}

void InsertRows(TableCursor &c)
{
    for (int r = 0; r < 3; ++r) {
        c.Blank();
        c.SetInt(0, kIds[r]);
        // NAME is declared with size 20, and the copy covers 21 bytes to include the terminator.
        // Zero filling the rest leaves no stale bytes behind a shorter name.
        std::string name(21, '\0');
        name.replace(0, std::strlen(kNames[r]), kNames[r]);
        std::memcpy(c.FCurrentRecordBuffer + c.Fields().GetDef(1)->FMemoryOffset, name.data(), 21);
        SetBitInBuffer(false, 1, c.FCurrentRecordBuffer);
        FillPattern(c, kIds[r]);
        c.WriteBlob(c.Fields().GetCount() - 1, BlobOf(kIds[r]));
        // A failed ASSERT returns from this helper only, not from its caller, so the caller has to
        // look at HasFailure() before it relies on the rows.
        ASSERT_TRUE(c.Insert());
    }
}

std::vector<std::int32_t> IdsInOrder(TableCursor &c, std::int32_t IndexID)
{
    // An IndexID of -1 scans without an index. The chosen index stays set on the cursor
    // afterwards, and the cursor is left where the scan stopped, so callers must position it again
    // before reading a row.
    c.FIndexID = IndexID;
    c.First();
    std::vector<std::int32_t> ids;
    // First() stands before the first row, so the first Next() delivers it. Any result other than
    // grrOK ends the loop, not just the end of the table.
    while (c.Next() == grrOK)
        ids.push_back(c.Int(0));
    return ids;
}

std::int32_t IndexIdOf(TableCursor &c, const char *Name)
{
    // The cursor must be open and the index must exist, since the result is dereferenced at once.
    // Tests that ask whether an index is there call GetIndexDefByName themselves and compare with
    // nullptr.
    return c.Opened().IndexManager()->IndexDefs().GetIndexDefByName(Name)->FObjectID;
}

// Table Name(ID, N) with its primary index PK on ID; ID an autoincrement
// from AutoIncFrom when that is given.
void CreateIdAndN(Connection &c, const std::string &Name, std::int32_t AutoIncFrom = 0)
{
    TableCursor creator(c, Name);
    TKLDFieldDefs fields;
    TKLDIndexDefs indexes;
    // The initial value is the last number considered used, not the first one given: with 100, the
    // first row gets 101.
    if (AutoIncFrom > 0)
        AddField(fields, "ID", aftAutoIncInteger)->FAutoincInitialValue = AutoIncFrom;
    else
        AddField(fields, "ID", aftInteger);
    AddField(fields, "N", aftInteger);
    AddIndex(indexes, "PK", "ID", true);
    creator.Create(fields, indexes);
}

void insert(TableCursor &Cursor, std::int32_t Id, std::int32_t N)
{
    Cursor.Blank();
    Cursor.SetInt(0, Id);
    Cursor.SetInt(1, N);
    // Throwing ends the calling test body or child lambda as well, which an ASSERT in a helper
    // would not do.
    if (!Cursor.Insert())
        throw std::runtime_error("insert failed");
}

// Rows (1, 30) and (2, 20), then closed as the access layer closes.
void OpenFillAndKeep(TableCursor &Cursor)
{
    // N falls while ID rises, so an index on N gives the reverse of the primary order and the two
    // cannot be confused.
    Cursor.Open();
    insert(Cursor, 1, 30);
    insert(Cursor, 2, 20);
    Cursor.CloseKeeping();
}

void AddIndexOnN(TableCursor &Writer)
{
    // The list is local and owns the definition, so it has to live until the table's AddIndex
    // returns. Both callers open the writer with Open(true) beforehand.
    TKLDIndexDefs added;
    Writer.Opened().AddIndex(*AddIndex(added, "IX_N", "N", false), Writer);
}

} // namespace

TEST_F(DiskTableTest, TableWrittenByOneProcessReadsBackInAnother)
{
    // The child creates and fills the table before this process opens its own connection, so
    // whatever is read below must come from the file and not from managers in memory.
    ASSERT_TRUE(InChild([&] {
        Connection c(FName, false);
        TableCursor creator(c, "T");
        TKLDFieldDefs fields;
        TKLDIndexDefs indexes;
        DefineAllTypes(fields, indexes);
        creator.Create(fields, indexes);
        TableCursor writer(c, "T");
        writer.Open();
        InsertRows(writer);
        // Turns an assertion that failed inside InsertRows into an exception, so that the lambda
        // does not end as if all rows had been written.
        if (testing::Test::HasFailure())
            throw std::runtime_error("insert failed");
    }));

    Connection c(FName, false);
    TableCursor reader(c, "t"); // names compare without case
    reader.Open();

    TKLDFieldDefs expectedFields;
    TKLDIndexDefs expectedIndexes;
    DefineAllTypes(expectedFields, expectedIndexes);
    const TKLDFieldDefs &fields = reader.Fields();
    ASSERT_EQ(fields.GetCount(), expectedFields.GetCount());
    for (std::int32_t i = 0; i < fields.GetCount(); ++i) {
        SCOPED_TRACE(expectedFields.GetDef(i)->FName);
        EXPECT_EQ(fields.GetDef(i)->FName, expectedFields.GetDef(i)->FName);
        EXPECT_EQ(fields.GetDef(i)->FAdvancedFieldType, expectedFields.GetDef(i)->FAdvancedFieldType);
        EXPECT_EQ(fields.GetDef(i)->FFieldSize, expectedFields.GetDef(i)->FFieldSize);
    }
    const TKLDIndexDefs &indexes = reader.Opened().IndexManager()->IndexDefs();
    ASSERT_EQ(indexes.GetCount(), 2);
    EXPECT_TRUE(indexes.GetIndexDefByName("PK_T")->FPrimary);
    EXPECT_FALSE(indexes.GetIndexDefByName("IX_NAME")->FPrimary);
    EXPECT_EQ(reader.Opened().InternalGetRecordCount(reader), 3);

    EXPECT_EQ(IdsInOrder(reader, IndexIdOf(reader, "PK_T")), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(IdsInOrder(reader, IndexIdOf(reader, "IX_NAME")), (std::vector<std::int32_t>{1, 2, 3}));
    // Without an index the rows come back in the order they were inserted.
    EXPECT_EQ(IdsInOrder(reader, -1), (std::vector<std::int32_t>{3, 1, 2}));

    // Every stored byte and every BLOB as written.
    reader.FIndexID = -1;
    reader.First();
    // The expected row starts as a copy of the row read, then FillPattern overwrites its non-BLOB
    // fields after NAME. Only those fields are compared, because the others would merely be
    // compared with their own copy.
    std::vector<unsigned char> expected(static_cast<std::size_t>(reader.FRecordSize));
    for (std::int32_t id : kIds) {
        ASSERT_EQ(reader.Next(), grrOK);
        ASSERT_EQ(reader.Int(0), id);
        std::memcpy(expected.data(), reader.FCurrentRecordBuffer, expected.size());
        unsigned char *row = reader.FCurrentRecordBuffer;
        // FillPattern writes to wherever FCurrentRecordBuffer points, so the pointer is switched
        // to the scratch row for that one call. It must be put back before ReadBlob and the next
        // Next(), which work on the cursor's real buffer.
        reader.FCurrentRecordBuffer = expected.data();
        FillPattern(reader, id);
        reader.FCurrentRecordBuffer = row;
        for (std::int32_t i = 2; i < fields.GetCount(); ++i) {
            const TKLDFieldDef *d = fields.GetDef(i);
            if (d->IsBLOB())
                continue;
            EXPECT_EQ(std::memcmp(row + d->FMemoryOffset, expected.data() + d->FMemoryOffset,
                                  static_cast<std::size_t>(d->FMemoryDataSize)),
                      0)
                << d->FName;
            // Checked on the row as read, since FillPattern has already cleared these bits in the
            // expected copy.
            EXPECT_FALSE(IsBitSet(i, row)) << d->FName;
        }
        EXPECT_TRUE(reader.ReadBlob(fields.GetCount() - 1) == BlobOf(id)) << "BLOB of row " << id;
        reader.Opened().ClearBlobsCacheInRecordBuffer(row);
    }

    // The metadata is kept compressed with ZLIB.
    std::int32_t size = 0, decompressed = 0;
    std::uint8_t algorithm = 0;
    bool changed = false;
    // The call fills size, decompressed and algorithm. Checking the algorithm alone would not show
    // a gain, so the stored size must also be smaller than the decompressed one.
    reader.Opened().TableMetadataFile()->GetFileSize(KLDSystemSessionID, size, decompressed, algorithm,
                                                     changed, true);
    EXPECT_EQ(algorithm, acaZLIB);
    EXPECT_GT(decompressed, size);
}

TEST_F(DiskTableTest, BlobValuesSetWholeReadBackAfterTheFileIsReopened)
{
    // DATA uncompressed, ZDATA compressed in blocks of 3,000 bytes.
    struct Case {
        std::int32_t Id;
        bool Set; // false leaves both fields NULL
        std::string Data;
    };
    // The sizes sit around the 3,000-byte block: 2999 stays just inside one block, 5000 needs a
    // full block and 2000 bytes more, and 300000 fills exactly 100 blocks. Rows 1 and 2 separate a
    // field never written from one written with an empty value.
    const std::vector<Case> cases = {
        {1, false, ""},
        {2, true, ""},
        {3, true, "abc"},
        {4, true, std::string(2999, 'p')},
        {5, true, std::string(5000, 'q')}, // past a page, and past a block
        {6, true, std::string(300000, 'r')},
    };
    {
        Connection c(FName, false);
        TableCursor creator(c, "T");
        TKLDFieldDefs fields;
        TKLDIndexDefs indexes;
        AddField(fields, "ID", aftInteger);
        AddField(fields, "DATA", aftBlob);
        TKLDFieldDef *zdata = AddField(fields, "ZDATA", aftBlob);
        zdata->FBLOBCompressionAlgorithm = acaZLIB;
        zdata->FBLOBCompressionMode = 6;
        zdata->FBLOBBlockSize = 3000;
        AddIndex(indexes, "PK", "ID", true);
        creator.Create(fields, indexes);
        TableCursor writer(c, "T");
        writer.Open();
        // Writes the same value to DATA and ZDATA, so each length is tested both with and without
        // compression. It must run between Blank() and Insert(), while the new row is in the
        // buffer.
        const auto setBoth = [&](const std::string &Data) {
            for (std::int32_t field : {1, 2})
                writer.Opened().WriteBlobValue(writer, field, Data.data(), static_cast<std::int64_t>(Data.size()));
        };
        for (const Case &row : cases) {
            writer.Blank();
            writer.SetInt(0, row.Id);
            if (row.Set)
                setBoth(row.Data);
            ASSERT_TRUE(writer.Insert()) << row.Id;
        }
    }
    // The first connection ended with the block above, so this one has to load everything from the
    // file.
    Connection c(FName, false);
    TableCursor reader(c, "T");
    reader.Open();
    reader.FIndexID = IndexIdOf(reader, "PK");
    reader.First();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.Id);
        ASSERT_EQ(reader.Next(), grrOK);
        ASSERT_EQ(reader.Int(0), row.Id);
        for (std::int32_t field : {1, 2}) {
            // The NULL bit is expected for each empty value, so row 2, which was written with zero
            // bytes, reads back as NULL just like row 1, which was not written.
            EXPECT_EQ(IsBitSet(field, reader.FCurrentRecordBuffer), row.Data.empty());
            EXPECT_TRUE(reader.ReadBlob(field) == row.Data) << field;
        }
        reader.Opened().ClearBlobsCacheInRecordBuffer(reader.FCurrentRecordBuffer);
    }
    // Shows that no row follows the ones listed in cases.
    EXPECT_EQ(reader.Next(), grrEOF);
}

TEST_F(DiskTableTest, EmptyTableRestoresTheInitialState)
{
    Connection c(FName, false);
    CreateIdAndN(c, "T", 100);
    {
        TableCursor writer(c, "T");
        writer.Open();
        for (int i = 0; i < 5; ++i) {
            writer.Blank();
            writer.SetInt(1, i);
            // The ID comes from this call, not from Insert(). Five rows take 101 to 105, and the
            // counter would end higher than 105 if Insert() advanced it as well.
            writer.Opened().FieldManager()->ApplyAutoincsToRecordBuffer(&c.session,
                                                                        writer.FCurrentRecordBuffer);
            ASSERT_TRUE(writer.Insert());
        }
        EXPECT_EQ(writer.Opened().FieldManager()->FLastAutoIncValues[0], 105);
        EXPECT_EQ(writer.Opened().RecordManager()->TableState(), 5);
    }
    {
        // The writer is already gone here, so the emptying cursor is the only one on the table.
        TableCursor emptier(c, "T");
        emptier.Table().EmptyTable(&emptier);
        EXPECT_FALSE(emptier.FExclusive); // restored
    }
    TableCursor reader(c, "T");
    reader.Open();
    EXPECT_EQ(reader.Opened().RecordManager()->RecordCount(), 0);
    EXPECT_EQ(reader.Opened().RecordManager()->TableState(), 0);
    // One entry is kept per field. ID goes back to its initial 100 rather than to zero, and N,
    // which is not an autoincrement, stays at 0.
    EXPECT_EQ(reader.Opened().FieldManager()->FLastAutoIncValues, (std::vector<std::int64_t>{100, 0}));
    EXPECT_EQ(reader.Next(), grrEOF);
    // The scan by PK checks that the index was emptied too, and not just the records.
    EXPECT_EQ(IdsInOrder(reader, IndexIdOf(reader, "PK")), std::vector<std::int32_t>{});
}

// Within a transaction the header of the last row inserted is held back,
// unwritten: whatever changes the managers after it without a row of its
// own (an autoincrement given to a row then refused, a counter moved, a row
// the record manager took or dropped without the table) is undone by the
// next load, which finds them as that row left them.
TEST_F(DiskTableTest, ALoadWithinATransactionUndoesWhatChangedTheManagersSinceTheLastRow)
{
    struct Case {
        const char *What;
        std::function<void(TableCursor &, const TKLDPageItemID &First)> Change;
    };
    // The cast gives access to AddRecord and DeleteRecord on the disk record manager, which lets
    // two of the cases change records without going through the table.
    const auto records = [](TableCursor &w) {
        return static_cast<TKLDDiskRecordManager *>(w.Opened().RecordManager());
    };
    const Case cases[] = {
        {"autoincrement given",
         [](TableCursor &w, const TKLDPageItemID &) {
             w.Blank();
             // Moves the counter from 102 to 103, and the row that received the number is never
             // inserted.
             w.Opened().FieldManager()->ApplyAutoincsToRecordBuffer(w.FSession, w.FCurrentRecordBuffer);
         }},
        {"counter moved forward",
         [](TableCursor &w, const TKLDPageItemID &) {
             w.Opened().FieldManager()->UpdateLastAutoinc(w.FSession, 0, 500);
         }},
        {"row added below the table",
         [&](TableCursor &w, const TKLDPageItemID &) {
             w.Blank();
             w.SetInt(0, 900);
             TKLDPageItemID id;
             ASSERT_TRUE(records(w)->AddRecord(w.SessionID(), w.FCurrentRecordBuffer, id));
         }},
        {"row deleted below the table",
         [&](TableCursor &w, const TKLDPageItemID &First) {
             TKLDPageItemID id = First;
             ASSERT_TRUE(records(w)->DeleteRecord(w.SessionID(), id));
         }},
    };
    Connection c(FName, false);
    int n = 0;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.What);
        // Each case gets a table of its own, T0 to T3, so the counters start from 100 every time.
        const std::string name = "T" + std::to_string(n++);
        CreateIdAndN(c, name, 100);
        TableCursor writer(c, name);
        writer.Open();
        // Set before the inserts, because holding back the last row's header depends on being in a
        // transaction.
        c.session.FInTransaction = true;
        TKLDPageItemID first;
        for (int i = 0; i < 2; ++i) {
            writer.Blank();
            writer.SetInt(1, i);
            writer.Opened().FieldManager()->ApplyAutoincsToRecordBuffer(&c.session, writer.FCurrentRecordBuffer);
            ASSERT_TRUE(writer.Insert());
            if (i == 0)
                first = writer.CurrentRecordID;
        }
        // Gathers the three things a load has to restore, so that they can be compared as one
        // value: the autoincrement counters, the record count and the table state.
        const auto state = [&] {
            return std::make_tuple(writer.Opened().FieldManager()->FLastAutoIncValues,
                                   writer.Opened().RecordManager()->RecordCount(),
                                   writer.Opened().RecordManager()->TableState());
        };
        const auto held = state();
        // Two rows after an initial value of 100 give counter 102, two records and state 2.
        EXPECT_EQ(held, std::make_tuple(std::vector<std::int64_t>{102, 0}, std::int64_t{2}, 2));
        test.Change(writer, first);
        // Makes sure the change really moved something; otherwise the comparison after the load
        // would pass without proving anything.
        EXPECT_NE(state(), held);
        writer.Opened().LoadMostUpdated(writer.SessionID());
        EXPECT_EQ(state(), held);
        // Drops the uncommitted rows while the session still counts as in a transaction, and only
        // then clears the flag, so the next case creates its table outside one.
        c.db.Rollback(c.session.FSessionID);
        c.session.FInTransaction = false;
    }
}

TEST_F(DiskTableTest, DeletingMovesTheCursorToANeighbour)
{
    Connection c(FName, false);
    {
        TableCursor creator(c, "T");
        TKLDFieldDefs fields;
        TKLDIndexDefs indexes;
        AddField(fields, "ID", aftInteger);
        AddIndex(indexes, "PK", "ID", true);
        creator.Create(fields, indexes);
    }
    TableCursor cursor(c, "T");
    cursor.Open();
    for (std::int32_t id : {1, 2, 3, 4}) {
        cursor.Blank();
        cursor.SetInt(0, id);
        ASSERT_TRUE(cursor.Insert());
    }
    cursor.FIndexID = IndexIdOf(cursor, "PK");

    // The last row of several: the cursor goes to the prior row.
    cursor.Last();
    // Last() stands after the last row, so Prior() is what lands on row 4.
    ASSERT_EQ(cursor.Prior(), grrOK);
    ASSERT_EQ(cursor.Int(0), 4);
    ASSERT_TRUE(cursor.Opened().DeleteRecord(cursor));
    // The cursor must rest on a real row, neither before the first nor after the last, for
    // Current() to return row 3.
    EXPECT_FALSE(cursor.FirstPosition || cursor.LastPosition);
    ASSERT_EQ(cursor.Current(), grrOK);
    EXPECT_EQ(cursor.Int(0), 3);

    // Any other row: the next one.
    cursor.First();
    ASSERT_EQ(cursor.Next(), grrOK);
    ASSERT_TRUE(cursor.Opened().DeleteRecord(cursor));
    ASSERT_EQ(cursor.Current(), grrOK);
    EXPECT_EQ(cursor.Int(0), 2);
    // The scan leaves the cursor at the end, which is why the next step calls First() again.
    EXPECT_EQ(IdsInOrder(cursor, cursor.FIndexID), (std::vector<std::int32_t>{2, 3}));

    cursor.First();
    ASSERT_EQ(cursor.Next(), grrOK);
    ASSERT_TRUE(cursor.Opened().DeleteRecord(cursor));
    cursor.First();
    ASSERT_EQ(cursor.Next(), grrOK);
    ASSERT_TRUE(cursor.Opened().DeleteRecord(cursor)); // the only row
    // With no neighbour left, the cursor falls back to the position before the first row, and
    // Next() from there reports the end.
    EXPECT_TRUE(cursor.FirstPosition);
    EXPECT_FALSE(cursor.LastPosition);
    EXPECT_EQ(cursor.Opened().InternalGetRecordCount(cursor), 0);
    EXPECT_EQ(cursor.Next(), grrEOF);
}

TEST_F(DiskTableTest, MultiUserReadsSeeAnotherProcessesChange)
{
    Connection c(FName, true);
    CreateIdAndN(c, "T");
    TableCursor reader(c, "T");
    reader.Open();
    for (std::int32_t id : {1, 2}) {
        reader.Blank();
        reader.SetInt(0, id);
        reader.SetInt(1, 10 * id);
        ASSERT_TRUE(reader.Insert());
    }
    reader.First();
    // Leaves the reader on row 1 with N = 10 in its buffer, a value the child is about to make
    // stale.
    ASSERT_EQ(reader.Next(), grrOK);
    ASSERT_EQ(reader.Int(1), 10);

    ASSERT_TRUE(InChild([&] {
        Connection other(FName, true);
        TableCursor writer(other, "T");
        writer.Open();
        writer.First();
        if (writer.Next() != grrOK)
            throw std::runtime_error("no row");
        if (!writer.Update([&] { writer.SetInt(1, 77); }))
            throw std::runtime_error("update failed");
        writer.Blank();
        writer.SetInt(0, 3);
        if (!writer.Insert())
            throw std::runtime_error("insert failed");
    }));

    // Current() reads the same row again without moving. It must fetch 77 from the file rather
    // than return the 10 it already had.
    ASSERT_EQ(reader.Current(), grrOK);
    EXPECT_EQ(reader.Int(1), 77);
    EXPECT_EQ(reader.Opened().InternalGetRecordCount(reader), 3);
}

// A table whose last cursor closed keeps its managers; opened again, it shows
// what another process did meanwhile: rows added with the metadata unchanged,
// then an index added, which changes the metadata.
TEST_F(DiskTableTest, AReopenedTableShowsAnotherProcessesChangesSinceItsClose)
{
    Connection c(FName, true);
    CreateIdAndN(c, "T");
    TableCursor cursor(c, "T");
    OpenFillAndKeep(cursor);
    ASSERT_TRUE(cursor.Table().KeptAfterClose());

    ASSERT_TRUE(InChild([&] {
        Connection other(FName, true);
        TableCursor writer(other, "T");
        writer.Open();
        insert(writer, 3, 10);
    }));
    cursor.Open();
    // Two rows from before the close and one from the child; kept managers used as they were would
    // still say 2.
    EXPECT_EQ(cursor.Opened().InternalGetRecordCount(cursor), 3);
    EXPECT_EQ(IdsInOrder(cursor, IndexIdOf(cursor, "PK")), (std::vector<std::int32_t>{1, 2, 3}));
    cursor.CloseKeeping();
    ASSERT_TRUE(cursor.Table().KeptAfterClose());

    ASSERT_TRUE(InChild([&] {
        Connection other(FName, true);
        TableCursor writer(other, "T");
        writer.Open(true);
        AddIndexOnN(writer);
        insert(writer, 4, 40);
    }));
    cursor.Open();
    ASSERT_NE(cursor.Opened().IndexManager()->IndexDefs().GetIndexDefByName("IX_N"), nullptr);
    // By N the rows are 10, 20, 30 and 40, which belong to IDs 3, 2, 1 and 4. The new index must
    // therefore cover rows from before it was added as well as row 4, inserted after it.
    EXPECT_EQ(IdsInOrder(cursor, IndexIdOf(cursor, "IX_N")), (std::vector<std::int32_t>{3, 2, 1, 4}));
    cursor.Close();
}

// Alone in the file, a kept table is taken again without reading its
// metadata while no page changed; an index added through another cursor, or
// a change to another table, is still seen at the next open.
TEST_F(DiskTableTest, AKeptTableOfTheSoleProcessShowsChangesMadeSinceItsClose)
{
    Connection c(FName, false);
    for (const char *name : {"T", "U"})
        CreateIdAndN(c, name);
    TableCursor cursor(c, "T");
    OpenFillAndKeep(cursor);
    ASSERT_TRUE(cursor.Table().KeptAfterClose());
    // Nothing changed: the same managers serve the next open.
    cursor.Open();
    EXPECT_EQ(IdsInOrder(cursor, IndexIdOf(cursor, "PK")), (std::vector<std::int32_t>{1, 2}));
    cursor.CloseKeeping();
    ASSERT_TRUE(cursor.Table().KeptAfterClose());

    {
        TableCursor other(c, "U");
        other.Open();
        insert(other, 7, 70);
        other.CloseKeeping();
    }
    cursor.Open();
    // The insert into U changed pages of the file, yet T must still show its own two rows and no
    // new index.
    EXPECT_EQ(cursor.Opened().InternalGetRecordCount(cursor), 2);
    EXPECT_EQ(cursor.Opened().IndexManager()->IndexDefs().GetIndexDefByName("IX_N"), nullptr);
    cursor.CloseKeeping();
    ASSERT_TRUE(cursor.Table().KeptAfterClose());

    {
        TableCursor writer(c, "T");
        writer.Open(true);
        AddIndexOnN(writer);
        insert(writer, 3, 10);
        writer.CloseKeeping();
    }
    cursor.Open();
    ASSERT_NE(cursor.Opened().IndexManager()->IndexDefs().GetIndexDefByName("IX_N"), nullptr);
    // N is 10, 20 and 30 for IDs 3, 2 and 1, so the reopened cursor has to see both the added
    // index and the row inserted after it.
    EXPECT_EQ(IdsInOrder(cursor, IndexIdOf(cursor, "IX_N")), (std::vector<std::int32_t>{3, 2, 1}));
    cursor.Close();
}

TEST_F(DiskTableTest, OpeningATableHeldExclusivelyByAnotherProcessFails)
{
    {
        Connection c(FName, true);
        TableCursor creator(c, "T");
        TKLDFieldDefs fields;
        TKLDIndexDefs indexes;
        AddField(fields, "ID", aftInteger);
        creator.Create(fields, indexes);
    }
    // Two pipes order the processes: the child uses ready to say that it holds the table, and the
    // parent uses done to let it go.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        try {
            Connection other(FName, true);
            TableCursor holder(other, "T");
            holder.Open(true);
            char b = 1;
            // Sent only after Open(true) has succeeded. The read that follows keeps the holder,
            // and with it the lock, alive until the parent has made its attempt.
            code = write(ready[1], &b, 1) == 1 ? 0 : 1;
            code |= read(done[0], &b, 1) == 1 ? 0 : 1;
        } catch (...) {
            code = 2;
        }
        // Leaves without running the exit handlers and static destructors inherited from the test
        // program. The holder and its connection were already destroyed at the end of the try
        // block.
        _exit(code);
    }
    char b = 0;
    // Blocks until the child holds the table; without this wait the open below could come first
    // and succeed.
    ASSERT_EQ(read(ready[0], &b, 1), 1);

    Connection c(FName, true);
    TableCursor cursor(c, "T");
    std::string message;
    try {
        cursor.Open();
    } catch (const EKLDException &e) {
        message = e.Message();
    }
    EXPECT_EQ(message, "Cannot open table 'T'. Table is locked - Native error: 20209");
    cursor.Close(); // the failed open left the cursor listed

    b = 1;
    ASSERT_EQ(write(done[1], &b, 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit code 0 means that the child opened the table and that both of its pipe transfers
    // worked.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
}

TEST_F(DiskTableTest, RenamedAndDeletedTablesLeaveTheList)
{
    Connection c(FName, false);
    {
        TableCursor creator(c, "T");
        TKLDFieldDefs fields;
        TKLDIndexDefs indexes;
        AddField(fields, "ID", aftInteger);
        AddIndex(indexes, "PK", "ID", true);
        creator.Create(fields, indexes);
        TableCursor writer(c, "T");
        writer.Open();
        writer.Blank();
        writer.SetInt(0, 7);
        ASSERT_TRUE(writer.Insert());
    }
    {
        TableCursor renamer(c, "T");
        renamer.Table().RenameTable("U", &renamer);
        // Called after the rename so the list below is read once the table object has had its
        // chance to be released.
        renamer.Table().FreeIfNoCursorsConnected();
    }
    std::vector<std::string> names;
    c.db.GetTablesList(names);
    EXPECT_EQ(names, std::vector<std::string>{"U"});
    {
        // The row written under the old name must still be there under the new one.
        TableCursor reader(c, "U");
        reader.Open();
        reader.First();
        ASSERT_EQ(reader.Next(), grrOK);
        EXPECT_EQ(reader.Int(0), 7);
    }
    {
        TableCursor deleter(c, "U");
        deleter.Table().DeleteTable(&deleter, false);
        deleter.Table().FreeIfNoCursorsConnected();
    }
    // The vector still holds U from the first listing, so it is cleared to make the check below
    // depend on the second listing alone.
    names.clear();
    c.db.GetTablesList(names);
    EXPECT_TRUE(names.empty());
    TableCursor gone(c, "U");
    EXPECT_EQ(NativeErrorOf([&] { gone.Open(); }), kErrTableDoesNotExistInOpenTable.Code);
}

// A second process that opens the file single-user only reads it: every
// change is refused with the read-only error before the file is touched.
TEST_F(DiskTableTest, ChangesOnAReadOnlyFileAreRefusedBeforeAnyWrite)
{
    Connection c(FName, false);
    {
        TableCursor creator(c, "T");
        TKLDFieldDefs fields;
        TKLDIndexDefs indexes;
        AddField(fields, "ID", aftInteger);
        AddIndex(indexes, "PK", "ID", true);
        creator.Create(fields, indexes);
        TableCursor writer(c, "T");
        writer.Open();
        writer.Blank();
        writer.SetInt(0, 1);
        ASSERT_TRUE(writer.Insert());
    }
    // Taken while this process keeps its connection open, since that connection is what makes the
    // child's one read-only.
    const auto before = FileBytes(FName);
    const std::string directory = FDir;
    // The writer keeps its journals beside the file between commits.
    const auto files = std::distance(std::filesystem::directory_iterator(directory), {});
    ASSERT_TRUE(InChild([&] {
        Connection o(FName, false);
        // Without this check a writable connection would make the later steps test something else.
        if (!o.db.FReadOnly)
            throw std::runtime_error("not read-only");
        struct Change {
            const char *what;
            std::function<void()> run;
        };
        // Up to 1998 rows, so a refusal that came only once pages had to be written would also
        // show. The first exception ends the loop.
        auto insertMany = [&] {
            TableCursor writer(o, "T");
            writer.Open();
            for (std::int32_t id = 2; id < 2000; ++id) {
                writer.Blank();
                writer.SetInt(0, id);
                writer.Insert();
            }
        };
        auto update = [&] {
            TableCursor writer(o, "T");
            writer.Open();
            writer.First();
            writer.Next();
            writer.Update([&] { writer.SetInt(0, 5); });
        };
        auto remove = [&] {
            TableCursor writer(o, "T");
            writer.Open();
            writer.First();
            writer.Next();
            writer.Opened().DeleteRecord(writer);
        };
        auto create = [&] {
            TableCursor creator(o, "U");
            TKLDFieldDefs fields;
            TKLDIndexDefs indexes;
            AddField(fields, "ID", aftInteger);
            creator.Create(fields, indexes);
        };
        auto empty = [&] {
            TableCursor emptier(o, "T");
            emptier.Table().EmptyTable(&emptier);
        };
        for (const Change &change : {Change{"insert", insertMany}, Change{"update", update}, Change{"delete", remove},
                                     Change{"create table", create}, Change{"empty table", empty}}) {
            std::string message;
            int error = NativeErrorOf(change.run, &message);
            // Discards whatever the refused change left in this connection, so each of the five
            // changes starts from the same state.
            o.db.Rollback(0);
            // Both the code and the text must match, so a change that failed for another reason is
            // reported with its name, code and message.
            if (error != 20239 || message.find("read-only") == std::string::npos)
                throw std::runtime_error(std::string(change.what) + ": " + std::to_string(error) + " " + message);
        }
    }));
    EXPECT_EQ(FileBytes(FName), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), files) << "no journal either";
}
