/*
 * Checks a database kept in a single disk file, through both its session interface and the raw
 * bytes it leaves on disk. The fixture creates an empty database and closes it, so each test
 * begins by connecting sessions of its own. The first session to connect opens the file and the
 * last to disconnect closes it. Changes go through the page manager or the table list and stay
 * undoable until Commit. A second database object, or a forked child, plays the part of another
 * process on the same file.
 */
#include "db/storage/disk/disk_database_data.h"
#include "db/storage/pages/page.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/disk/table_list_file.h"

#include "db/storage/disk/disk_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace disktest;

// Ties the object to its file at construction without opening it; ConnectSession or CreateDatabase
// does that.
class DiskDatabase : public TKLDDiskDatabaseData {
public:
    explicit DiskDatabase(const std::string &FileName) { SetDatabaseName(FileName); }
};

// Sets the mode before ConnectSession reads it, and returns the same session so that the call can
// be nested. The mode stays on the session until the next Asking.
TKLDStorageSession &Asking(TKLDStorageSession &s, bool multiUser)
{
    s.FMultiUser = multiUser;
    return s;
}

class DiskDatabaseDataTest : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        DiskDatabase created(FName);
        created.CreateDatabase();
        EXPECT_FALSE(created.IsOpened());
    }
};

TEST_F(DiskDatabaseDataTest, ANewDefaultFileHoldsItsSystemStructures)
{
    auto b = FileBytes(FName);
    // 380 bytes of file headers plus 6 pages of 4096 bytes: 380 + 24576 = 24956.
    ASSERT_EQ(b.size(), 24956u);
    EXPECT_EQ(At<std::int32_t>(b, 30), 6) << "TotalPageCount";
    EXPECT_EQ(At<std::int32_t>(b, 34), 4) << "LastUsedPageNo";
    EXPECT_EQ(b[43], 0) << "not encrypted";
    // Bit n stands for page n, so 0x1F (binary 00011111) marks pages 0 to 4.
    EXPECT_EQ(b[PageByte(0, 40)], 0x1F) << "pages 0 to 4 in use, page 5 free";

    struct Page {
        std::int32_t no;
        std::uint16_t type;
        std::int32_t size;
    };
    for (const Page &p : {Page{2, 4, 10}, Page{3, 5, 500}, Page{4, 6, 0}}) {
        SCOPED_TRACE(p.no);
        EXPECT_EQ(At<std::uint16_t>(b, PageByte(p.no, 8)), p.type);
        EXPECT_EQ(At<std::int32_t>(b, PageByte(p.no, 10)), -1) << "one page";
        // Page data starts at byte 40 with a header of 10 bytes, so the contents start at byte 50,
        // where the directory is read below.
        EXPECT_EQ(b[PageByte(p.no, 40)], 10) << "HeaderSize";
        EXPECT_EQ(At<std::int32_t>(b, PageByte(p.no, 41)), p.size);
    }
    // Two entries of five bytes each: a one-byte kind, then a page number as a little-endian
    // 32-bit integer. The total matches the size of 10 expected for page 2.
    const std::uint8_t directory[10] = {2, 3, 0, 0, 0, 1, 4, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&b[PageByte(2, 50)], directory, 10), 0) << "{sessions, 3}, {tables, 4}";

    DiskDatabase db(FName);
    TKLDStorageSession s;
    db.ConnectSession(Asking(s, false));
    std::vector<std::string> tables;
    db.GetTablesList(tables);
    EXPECT_TRUE(tables.empty());
    EXPECT_EQ(db.FMaxSessionCount, 500);
    EXPECT_EQ(db.FPageSize, 4096);
    EXPECT_EQ(db.FPageCountInExtent, 8);
    EXPECT_FALSE(db.RepairNeeded());
    EXPECT_EQ(db.GetNewObjectId(), 1);
    EXPECT_EQ(db.GetNewObjectId(), 2);
    db.DisconnectSession(s);
    EXPECT_FALSE(db.IsOpened());
}

TEST_F(DiskDatabaseDataTest, SingleUserTakesEverySlotAndModesDoNotMix)
{
    DiskDatabase db(FName);
    TKLDStorageSession first, second, multi;
    db.ConnectSession(Asking(first, false));
    db.ConnectSession(Asking(second, false));
    EXPECT_EQ(first.FSessionID, 0);
    EXPECT_EQ(second.FSessionID, 0);
    EXPECT_TRUE(db.SingleUserConnected());
    EXPECT_FALSE(db.FReadOnly);
    // Two sessions are connected, yet the count is 500: single-user mode occupies all
    // FMaxSessionCount slots, and both sessions share slot 0.
    EXPECT_EQ(db.GetDBFileConnectionsCount(), 500);
    EXPECT_EQ(NativeErrorOf([&] { db.ConnectSession(Asking(multi, true)); }), kErrCannotOpenDatabaseMulti.Code);
    // The refused session must not stay in the list.
    EXPECT_EQ(db.SessionList().size(), 2u);
    db.DisconnectSession(second);
    EXPECT_EQ(db.GetDBFileConnectionsCount(), 500) << "still connected";
    db.DisconnectSession(first);

    db.ConnectSession(Asking(first, true));
    EXPECT_EQ(db.GetDBFileConnectionsCount(), 1);
    db.DisconnectSession(first);
}

// A second process opening the file single-user gets it read-only, and a
// commit of its changes writes nothing.
TEST_F(DiskDatabaseDataTest, ASecondSingleUserProcessOnlyReads)
{
    DiskDatabase db(FName);
    TKLDStorageSession s;
    db.ConnectSession(Asking(s, false));
    // Taken after the parent has connected, so a difference later can only come from the child.
    const auto before = FileBytes(FName);

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // Test assertions made in the child would not reach the parent, so the outcome travels as an
    // exit status: 0 as expected, 1 a wrong result, 2 an exception.
    if (pid == 0) {
        int status = 1;
        try {
            DiskDatabase other(FName);
            TKLDStorageSession o;
            other.ConnectSession(Asking(o, false));
            TKLDPage *p = other.DiskPageManager()->GetPage(0, 4, ptTableList, true);
            p->PageData()[20] = 0x55;
            p->IsDirty = true;
            other.DiskPageManager()->PutPage(p);
            int refused = NativeErrorOf([&] { other.Commit(0, true); });
            // Drops the refused change before the session leaves.
            other.Rollback(0);
            if (o.FSessionID == 0 && other.FReadOnly && !other.SingleUserConnected() && refused == 20239)
                status = 0;
            other.DisconnectSession(o);
        } catch (...) {
            status = 2;
        }
        // Skips destructors and the fixture's teardown, which belong to the parent.
        _exit(status);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(FileBytes(FName), before);
    EXPECT_EQ(db.GetDBFileConnectionsCount(), 500);
    db.DisconnectSession(s);
}

// The file refusing every flush from one of a commit's flushes on: the commit
// reports failure exactly when its change is not in the file afterwards.
TEST_F(DiskDatabaseDataTest, ACommitFailsExactlyWhenItsChangeIsLost)
{
    // Each round refuses flushes from a later one on. The loop ends after a round whose commit
    // made fewer than that many flushes and so met no refusal.
    bool reachedFlush = true;
    for (int from = 1; reachedFlush; ++from) {
        SCOPED_TRACE(from);
        // Differs in each round (0x81, 0x82, ...), so a byte kept from an earlier round cannot
        // pass for this one's change.
        const auto value = static_cast<std::uint8_t>(0x80 | from);
        bool raised = false;
        {
            DiskDatabase db(FName);
            TKLDStorageSession s;
            db.ConnectSession(Asking(s, false));
            TKLDPage *p = db.DiskPageManager()->GetPage(0, 4, ptTableList, true);
            p->PageData()[20] = value;
            p->IsDirty = true;
            db.DiskPageManager()->PutPage(p);
            int flushes = 0;
            // With from = 2, the first flush succeeds and the second and all later ones are
            // refused.
            platform::SetFaultHooks({{}, [&](int) { return ++flushes < from; }});
            raised = NativeErrorOf([&] { db.Commit(0, true); }) != 0;
            // Cleared before the rollback and disconnect, which must be able to flush again.
            platform::ClearFaultHooks();
            reachedFlush = flushes >= from;
            if (raised)
                db.Rollback(0);
            db.DisconnectSession(s);
        }
        {
            DiskDatabase reopened(FName); // rolls back what a failed commit left
            TKLDStorageSession s;
            reopened.ConnectSession(Asking(s, false));
            reopened.DisconnectSession(s);
        }
        // Byte 60 of the page is PageData()[20], after the 40-byte page header. The file is read
        // only after the reopening above has had its chance to undo the commit.
        EXPECT_EQ(raised, FileBytes(FName)[PageByte(4, 60)] != value);
    }
}

TEST_F(DiskDatabaseDataTest, MultiUserSessionsTakeTheLowestFreeSlot)
{
    DiskDatabase db(FName);
    TKLDStorageSession a, b, c, single;
    db.ConnectSession(Asking(a, true));
    db.ConnectSession(Asking(b, true));
    EXPECT_EQ(a.FSessionID, 0);
    EXPECT_EQ(b.FSessionID, 1);
    EXPECT_EQ(NativeErrorOf([&] { db.ConnectSession(Asking(single, false)); }), kErrCannotOpenDatabaseMulti.Code);
    db.DisconnectSession(a);
    db.ConnectSession(Asking(c, true));
    // Slot 0, given up by the first session, is taken again although slot 1 is still in use.
    EXPECT_EQ(c.FSessionID, 0);

    // Another process on the file sees both connections.
    DiskDatabase other(FName);
    TKLDStorageSession o;
    other.ConnectSession(Asking(o, true));
    EXPECT_EQ(o.FSessionID, 2);
    // Its own connection plus the two made through db, which its own session list does not hold.
    EXPECT_EQ(other.GetDBFileConnectionsCount(), 3);
    other.DisconnectSession(o);
    db.DisconnectSession(b);
    db.DisconnectSession(c);
}

TEST_F(DiskDatabaseDataTest, TheLastDisconnectInsideATransactionRollsItBack)
{
    DiskDatabase db(FName);
    TKLDStorageSession s;
    db.ConnectSession(Asking(s, true));
    db.AddTableToList(7, "TbDoc", 5, 6, 7);
    // Table list changes are committed and rolled back under session number -2, apart from the
    // connected session's pages. That is why the entry survives the rollback at disconnect.
    db.Commit(-2, false);
    TKLDPage *p = db.DiskPageManager()->AddPage(s.FSessionID, ptTableRecord);
    EXPECT_EQ(p->PageNo, 5);
    db.DiskPageManager()->PutPage(p);
    // Set by hand, as no transaction is started here; the disconnect must roll back and clear it.
    s.FInTransaction = true;
    db.DisconnectSession(s);
    EXPECT_FALSE(s.FInTransaction);
    EXPECT_FALSE(db.IsOpened());

    auto b = FileBytes(FName);
    EXPECT_EQ(At<std::int32_t>(b, 34), 4) << "the page taken in the transaction was given back";
    db.ConnectSession(Asking(s, true));
    std::vector<std::string> tables;
    db.GetTablesList(tables);
    EXPECT_EQ(tables, std::vector<std::string>{"TbDoc"}) << "committed before";
    std::int32_t id, meta, most, locks;
    // Table names are found whatever their case.
    db.OpenTableFromList("TBDOC", id, meta, most, locks);
    EXPECT_EQ(id, 7);
    db.RenameTableInList("TbDoc", "TbDocument");
    db.RemoveTableFromList("TbDocument");
    // Undoes the rename and the removal together, bringing back the committed name.
    db.Rollback(-2);
    EXPECT_TRUE(db.TableExists("tbdoc")) << "rolled back";
    EXPECT_EQ(NativeErrorOf([&] { db.UnlockTables(); }), kErrCannotUnlockDatabaseTables.Code);
    db.LockTables();
    db.UnlockTables();
    db.DisconnectSession(s);

    // With no session connected, even the table stored in the file is not found, and each
    // operation reports its own error code.
    EXPECT_EQ(NativeErrorOf([&] { db.OpenTableFromList("TbDoc", id, meta, most, locks); }), 20129);
    EXPECT_EQ(NativeErrorOf([&] { db.RemoveTableFromList("TbDoc"); }), 20130);
    EXPECT_EQ(NativeErrorOf([&] { db.RenameTableInList("TbDoc", "x"); }), 20131);
}

} // namespace
