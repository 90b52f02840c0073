// A database file kept with the tests, written once by an earlier build of
// the engine: its pages, maps, B-trees and BLOB pages must open, read and
// take new rows as they did then. Speed work on the page cache, the free
// space or the indexes must never change what lands in a file.
//
// The file holds the rows of WriteRows below. To write it again (only for a
// deliberate change of the layout), run this test with
// QUIVANE_WRITE_STORED_FILE set to the file to write.

#include "db/storage/disk/disk_table_fixture.h"

#include "db/storage/table/index_manager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace disktest;

constexpr std::int32_t kRows = 1200;
enum : std::int32_t { kId, kName, kAmount, kData };

std::string NameOf(std::int32_t Id)
{
    char name[32];
    std::snprintf(name, sizeof name, "Client %04d", (Id * 37) % kRows);
    return name;
}

// Small BLOBs share pages; every fiftieth row has one of several pages.
std::string BlobOf(std::int32_t Id)
{
    const std::size_t size = Id % 50 == 0 ? 9000 + Id : 40 + Id % 30;
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k)
        bytes[k] = static_cast<char>('a' + (Id + k) % 26);
    return bytes;
}

// Rows deleted after the fill, leaving room on record and BLOB pages.
bool Deleted(std::int32_t Id) { return Id % 7 == 0; }

void Define(TKLDFieldDefs &Fields, TKLDIndexDefs &Indexes)
{
    AddField(Fields, "ID", aftInteger);
    AddField(Fields, "NAME", aftString, 30);
    AddField(Fields, "AMOUNT", aftDouble);
    AddField(Fields, "DATA", aftBlob);
    AddIndex(Indexes, "PK_CLIENTS", "ID", true);
    AddIndex(Indexes, "IX_NAME", "NAME", false);
}

void SetRow(TableCursor &c, std::int32_t Id)
{
    c.Blank();
    c.SetInt(kId, Id);
    const std::string name = NameOf(Id);
    std::memcpy(c.FCurrentRecordBuffer + c.Fields().GetDef(kName)->FMemoryOffset, name.c_str(), name.size() + 1);
    SetBitInBuffer(false, kName, c.FCurrentRecordBuffer);
    const double amount = Id * 1.25;
    std::memcpy(c.FCurrentRecordBuffer + c.Fields().GetDef(kAmount)->FMemoryOffset, &amount, sizeof amount);
    SetBitInBuffer(false, kAmount, c.FCurrentRecordBuffer);
    c.WriteBlob(kData, BlobOf(Id));
}

std::int32_t IndexId(TableCursor &c, const char *Name)
{
    return c.Opened().IndexManager()->IndexDefs().GetIndexDefByName(Name)->FObjectID;
}

// Rows From..To in one transaction, then the deleted ones in another.
void WriteRows(const std::string &FileName, std::int32_t From, std::int32_t To, bool Create)
{
    Connection connection(FileName, false);
    if (Create) {
        TableCursor creator(connection, "CLIENTS");
        TKLDFieldDefs fields;
        TKLDIndexDefs indexes;
        Define(fields, indexes);
        creator.Create(fields, indexes);
    }
    TableCursor c(connection, "CLIENTS");
    c.Open();
    connection.session.FInTransaction = true;
    for (std::int32_t id = From; id <= To; ++id) {
        SetRow(c, id);
        if (!c.Insert())
            throw std::runtime_error("insert refused");
        c.Opened().ClearBlobsCacheInRecordBuffer(c.FCurrentRecordBuffer);
    }
    connection.db.Commit(connection.session.FSessionID, true);
    c.FIndexID = IndexId(c, "PK_CLIENTS");
    c.First();
    while (c.Next() == grrOK) {
        const std::int32_t id = c.Int(kId);
        if (id >= From && id <= To && Deleted(id) && !c.Opened().DeleteRecord(c))
            throw std::runtime_error("delete refused");
    }
    connection.db.Commit(connection.session.FSessionID, true);
    connection.session.FInTransaction = false;
}

// Every row left, read in table order, then through both indexes; each
// row's fields and BLOB as written.
void ExpectRows(const std::string &FileName, std::int32_t Rows)
{
    Connection connection(FileName, false);
    TableCursor c(connection, "CLIENTS");
    c.Open();
    std::map<std::int32_t, bool> seen;
    c.FIndexID = -1;
    c.First();
    while (c.Next() == grrOK) {
        const std::int32_t id = c.Int(kId);
        SCOPED_TRACE(id);
        ASSERT_FALSE(Deleted(id));
        ASSERT_TRUE(seen.emplace(id, true).second);
        EXPECT_STREQ(reinterpret_cast<const char *>(c.FCurrentRecordBuffer + c.Fields().GetDef(kName)->FMemoryOffset),
                     NameOf(id).c_str());
        double amount = 0;
        std::memcpy(&amount, c.FCurrentRecordBuffer + c.Fields().GetDef(kAmount)->FMemoryOffset, sizeof amount);
        EXPECT_EQ(amount, id * 1.25);
        EXPECT_TRUE(c.ReadBlob(kData) == BlobOf(id));
        c.Opened().ClearBlobsCacheInRecordBuffer(c.FCurrentRecordBuffer);
    }
    std::int32_t expected = 0;
    for (std::int32_t id = 1; id <= Rows; ++id)
        expected += Deleted(id) ? 0 : 1;
    EXPECT_EQ(static_cast<std::int32_t>(seen.size()), expected);
    EXPECT_EQ(c.Opened().InternalGetRecordCount(c), expected);

    c.FIndexID = IndexId(c, "PK_CLIENTS");
    c.First();
    std::int32_t last = 0, count = 0;
    while (c.Next() == grrOK) {
        EXPECT_GT(c.Int(kId), last);
        last = c.Int(kId);
        ++count;
    }
    EXPECT_EQ(count, expected);
    c.FIndexID = IndexId(c, "IX_NAME");
    c.First();
    std::string lastName;
    count = 0;
    while (c.Next() == grrOK) {
        const std::string name = NameOf(c.Int(kId));
        EXPECT_LE(lastName, name);
        lastName = name;
        ++count;
    }
    EXPECT_EQ(count, expected);
}

class StoredFile : public TempFolder {};

} // namespace

TEST_F(StoredFile, AFileOfAnEarlierBuildReadsAndGrowsAsBefore)
{
    if (const char *out = std::getenv("QUIVANE_WRITE_STORED_FILE")) {
        std::filesystem::remove(out);
        TKLDDiskDatabaseData created;
        created.SetDatabaseName(out);
        created.CreateDatabase();
        WriteRows(out, 1, kRows, true);
        GTEST_SKIP() << "written: " << out;
    }
    std::filesystem::copy_file(QUIVANE_STORED_FILE, FName);
    ExpectRows(FName, kRows);
    // Rows added now go into the room the deletions left and past it.
    WriteRows(FName, kRows + 1, kRows + 600, false);
    ExpectRows(FName, kRows + 600);
}
