#include "db/storage/disk/crash_test_support.h"
#include "db/storage/disk/disk_table_fixture.h"

#include "db/storage/table/index_manager.h"

#include <cstddef>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

using namespace disktest;

constexpr std::int32_t kName = 1, kData = 2;
// Small pages: few rows fill them.
constexpr std::int32_t kPageSize = 1024;

std::string NameOf(std::int32_t id)
{
    std::string name = "Client " + std::to_string(id * 7919 % 10007);
    return name + std::string(30 - name.size(), '.');
}

// Bytes that do not compress, so that the value takes as many pages as its size.
std::string BlobOf(std::int32_t id, std::size_t size)
{
    std::mt19937 random(static_cast<unsigned>(id));
    std::string bytes(size, '\0');
    for (char &b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

// An empty database of kPageSize pages and few session slots: every
// opening locks each of them.
void CreateDatabaseFile(const std::string &FileName)
{
    TKLDDiskDatabaseData created;
    created.SetDatabaseName(FileName);
    created.FMaxSessionCount = 4;
    created.FPageSize = kPageSize;
    created.CreateDatabase();
}

void Define(TKLDFieldDefs &Fields, TKLDIndexDefs &Indexes)
{
    AddField(Fields, "ID", aftInteger);
    AddField(Fields, "NAME", aftString, 40);
    AddField(Fields, "DATA", aftBlob);
    AddIndex(Indexes, "PK_T", "ID", true);
    AddIndex(Indexes, "IX_NAME", "NAME", false);
}

void SetName(TableCursor &c, const std::string &Name)
{
    std::string field(41, '\0');
    field.replace(0, Name.size(), Name);
    std::memcpy(c.FCurrentRecordBuffer + c.Fields().GetDef(kName)->FMemoryOffset, field.data(), field.size());
    SetBitInBuffer(false, kName, c.FCurrentRecordBuffer);
}

void Insert(TableCursor &c, std::int32_t Id, std::size_t BlobSize)
{
    c.Blank();
    c.SetInt(0, Id);
    SetName(c, NameOf(Id));
    if (BlobSize > 0)
        c.WriteBlob(kData, BlobOf(Id, BlobSize));
    if (!c.Insert())
        throw std::runtime_error("insert of " + std::to_string(Id) + " refused");
}

std::int32_t IndexId(TableCursor &c, const char *Name)
{
    return c.Opened().IndexManager()->IndexDefs().GetIndexDefByName(Name)->FObjectID;
}

// Moves to the row Id along the primary index.
bool Seek(TableCursor &c, std::int32_t Id)
{
    c.FIndexID = IndexId(c, "PK_T");
    c.First();
    while (c.Next() == grrOK)
        if (c.Int(0) == Id)
            return true;
    return false;
}

// Whether the file asks for a repair, then every row in the order of each
// index and of the table, with its name and the size and a digest of its BLOB.
std::string Content(const std::string &FileName)
{
    Connection connection(FileName, false);
    TableCursor c(connection, "T");
    c.Open();
    std::ostringstream out;
    if (connection.db.RepairNeeded())
        out << "repair needed\n";
    out << c.Opened().InternalGetRecordCount(c) << " rows\n";
    for (std::int32_t index : {-1, IndexId(c, "PK_T"), IndexId(c, "IX_NAME")}) {
        c.FIndexID = index;
        c.First();
        while (c.Next() == grrOK) {
            out << c.Int(0) << ' '
                << reinterpret_cast<const char *>(c.FCurrentRecordBuffer + c.Fields().GetDef(kName)->FMemoryOffset);
            if (!IsBitSet(kData, c.FCurrentRecordBuffer)) {
                const std::string blob = c.ReadBlob(kData);
                out << ' ' << blob.size() << ':' << std::hash<std::string>{}(blob);
            }
            c.Opened().ClearBlobsCacheInRecordBuffer(c.FCurrentRecordBuffer);
            out << '\n';
        }
        out << "--\n";
    }
    return out.str();
}

// The pages of the file whose header holds Value at Offset.
template <typename T> int PagesHolding(const std::string &File, std::size_t Offset, T Value)
{
    int count = 0;
    for (std::size_t at = 380 + Offset; at + sizeof(T) <= File.size(); at += kPageSize) {
        T held;
        std::memcpy(&held, File.data() + at, sizeof(T));
        count += held == Value;
    }
    return count;
}

// The pages of the file of that type.
int PagesOfType(const std::string &File, std::uint16_t Type)
{
    return PagesHolding(File, offsetof(TKLDDiskPageHeader, PageType), Type);
}

// The limit of changed pages in memory (0 for the default), and whether the
// commit follows a transaction rolled back, whose pages were taken and given
// back in memory only.
class CommitCrash : public TempFolder, public ::testing::WithParamInterface<std::tuple<std::int32_t, bool>> {};

// One commit that adds enough rows to split pages of both indexes, stores a
// BLOB over many pages, rewrites a BLOB, renames a row (it moves in the name
// index) and deletes one; with the default limit of changed pages in memory,
// and with one so low that the pages it adds are written before the commit.
TEST_P(CommitCrash, ACrashAtAnyStepLeavesTheDatabaseBeforeOrAfterTheCommit)
{
    const auto [dirtyPageLimit, rolledBackFirst] = GetParam();
    CrashScenario scenario;
    scenario.Prepare = [](const std::string &FileName) {
        CreateDatabaseFile(FileName);
        Connection connection(FileName, false);
        TableCursor creator(connection, "T");
        TKLDFieldDefs fields;
        TKLDIndexDefs indexes;
        Define(fields, indexes);
        creator.Create(fields, indexes);
        TableCursor c(connection, "T");
        c.Open();
        connection.session.FInTransaction = true;
        for (std::int32_t i = 0; i < 24; ++i)
            Insert(c, i * 2, i % 10 == 0 ? 1500 : 0);
        connection.db.Commit(connection.session.FSessionID, true);
        connection.session.FInTransaction = false;
    };
    scenario.Change = [dirtyPageLimit, rolledBackFirst](const std::string &FileName,
                                                        const std::function<void()> &Committed) {
        Connection connection(FileName, false);
        connection.DisconnectMayFail = true;
        TableCursor c(connection, "T");
        c.Open();
        if (dirtyPageLimit > 0)
            connection.db.DiskPageManager()->SetDirtyPageLimit(dirtyPageLimit);
        if (rolledBackFirst) {
            connection.session.FInTransaction = true;
            {
                TableCursor undone(connection, "T");
                undone.Open();
                for (std::int32_t i = 0; i < 12; ++i)
                    Insert(undone, 5001 + i * 2, i == 0 ? 5000 : 0);
            }
            connection.db.Rollback(connection.session.FSessionID);
            connection.session.FInTransaction = false;
        }
        connection.session.FInTransaction = true;
        for (std::int32_t i = 0; i < 24; ++i)
            Insert(c, i * 2 + 1, 0);
        Insert(c, 1001, 6000);
        if (!Seek(c, 20) || !c.Update([&] {
                SetName(c, "Renommé");
                c.WriteBlob(kData, BlobOf(20, 2000));
            }))
            throw std::runtime_error("update refused");
        if (!Seek(c, 40) || !c.Opened().DeleteRecord(c))
            throw std::runtime_error("delete refused");
        connection.db.Commit(connection.session.FSessionID, true);
        connection.session.FInTransaction = false;
        Committed();
    };
    scenario.Content = Content;
    // Later commits after the recovery hold, one of them taking new pages.
    scenario.StillWorks = [](const std::string &FileName) {
        {
            Connection connection(FileName, false);
            TableCursor c(connection, "T");
            c.Open();
            if (!Seek(c, 2) || !c.Opened().DeleteRecord(c))
                throw std::runtime_error("delete refused");
            Insert(c, 2001, 6000);
        }
        Connection connection(FileName, false);
        TableCursor c(connection, "T");
        c.Open();
        if (Seek(c, 2))
            throw std::runtime_error("the deletion was lost");
        if (!Seek(c, 2001))
            throw std::runtime_error("the insert was lost");
    };
    const CrashRun run = CrashAtEveryStep(FDir, scenario);
    EXPECT_GT(PagesOfType(run.After, ptTableIndex), PagesOfType(run.Before, ptTableIndex)) << "no index page split";
    EXPECT_GE(PagesOfType(run.After, ptTableBlob), PagesOfType(run.Before, ptTableBlob) + 6) << "no large BLOB";
}

// The pages of the file whose header marks them released.
int ReleasedPages(const std::string &File)
{
    return PagesHolding(File, offsetof(TKLDDiskPageHeader, State), KLDFreedPageState);
}

std::string FileBytes(const std::string &FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One commit that deletes the rows of whole pages in the middle of the table
// and at its end, so that it releases pages that stay in the file and pages
// the file is cut short of: a crash at any step leaves the rows, the length
// of the file and the released pages as before or as after.
class PageReleaseCrash : public TempFolder {};

TEST_F(PageReleaseCrash, ACrashAtAnyStepLeavesTheReleasedPagesBeforeOrAfter)
{
    constexpr std::int32_t kRows = 400;
    const auto deleted = [](std::int32_t Id) { return (Id >= 60 && Id < 180) || Id >= 240; };
    CrashScenario scenario;
    scenario.Prepare = [](const std::string &FileName) {
        CreateDatabaseFile(FileName);
        Connection connection(FileName, false);
        TableCursor creator(connection, "T");
        TKLDFieldDefs fields;
        TKLDIndexDefs indexes;
        AddField(fields, "ID", aftInteger);
        AddField(fields, "NAME", aftString, 40);
        creator.Create(fields, indexes);
        TableCursor c(connection, "T");
        c.Open();
        connection.session.FInTransaction = true;
        for (std::int32_t i = 0; i < kRows; ++i) {
            c.Blank();
            c.SetInt(0, i);
            SetName(c, NameOf(i));
            if (!c.Insert())
                throw std::runtime_error("insert refused");
        }
        connection.db.Commit(connection.session.FSessionID, true);
        connection.session.FInTransaction = false;
    };
    scenario.Change = [deleted](const std::string &FileName, const std::function<void()> &Committed) {
        Connection connection(FileName, false);
        connection.DisconnectMayFail = true;
        TableCursor c(connection, "T");
        c.Open();
        connection.session.FInTransaction = true;
        std::vector<TKLDPageItemID> ids;
        c.First();
        while (c.Next() == grrOK)
            if (deleted(c.Int(0)))
                ids.push_back(c.CurrentRecordID);
        std::size_t gone = 0;
        if (!c.Opened().DeleteRecords(c, ids, gone) || gone != ids.size())
            throw std::runtime_error("delete refused");
        connection.db.Commit(connection.session.FSessionID, true);
        connection.session.FInTransaction = false;
        Committed();
    };
    scenario.Content = [](const std::string &FileName) {
        std::ostringstream out;
        {
            Connection connection(FileName, false);
            TableCursor c(connection, "T");
            c.Open();
            if (connection.db.RepairNeeded())
                out << "repair needed\n";
            c.First();
            while (c.Next() == grrOK)
                out << c.Int(0) << ' ';
        }
        const std::string bytes = FileBytes(FileName);
        out << "\n" << bytes.size() << " bytes, " << ReleasedPages(bytes) << " released pages";
        return out.str();
    };
    const CrashRun run = CrashAtEveryStep(FDir, scenario);
    EXPECT_LT(run.After.size(), run.Before.size()) << "the file was not cut";
    EXPECT_GT(ReleasedPages(run.After), ReleasedPages(run.Before)) << "no page released inside the file";
}

INSTANTIATE_TEST_SUITE_P(DirtyPageLimit, CommitCrash,
                         ::testing::Values(std::tuple{0, false}, std::tuple{3, false}, std::tuple{3, true}));

} // namespace
