/*
 * Checks table and record locks that sessions take through a lock manager, which keeps a list of
 * locks per session and records them in the table's locks file where other processes can see them.
 * Most tests set two managers against each other over two handles of one file: one side takes a
 * lock, the other asks for it or looks for it in the file. The rest cover waiting between
 * attempts, locks hidden behind a stronger one, the locks around a commit, a file opened
 * exclusively and a real second process.
 */
#include "db/storage/disk/table_lock_manager.h"
#include "db/storage/disk/table_locks_file.h"

#include "db/storage/disk/disk_test_support.h"
#include "support/fake_clock.h"

#include <chrono>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace disktest;

// Checked at compile time. The first lock is measured against the second: ltX covers ltRW and ltS
// covers ltIS, but ltRW does not cover ltXIRW, nor ltU ltS.
static_assert(IsLockAtLeastAsStrong(ltX, ltRW) && IsLockAtLeastAsStrong(ltS, ltIS) &&
              !IsLockAtLeastAsStrong(ltRW, ltXIRW) && !IsLockAtLeastAsStrong(ltU, ltS));

// One database with one table's locks file, open in two handles, as two
// processes would have it: A's sessions are 0 and 2, B's session is 1.
class TableLockManagerTest : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        {
            // This manager goes out of scope before the two handles open the file, and its changes
            // are applied first so that both find the locks file at FTable.
            TKLDDiskPageManager created;
            Create(created);
            TKLDTableLocksFile file(&created);
            FTable = file.CreateFile(100);
            created.ApplyChanges(-2);
        }
        Open(FA);
        Open(FB);
        FileA.OpenFile(FTable);
        FileB.OpenFile(FTable);
    }

    // What another process sees of session 0's slots.
    bool SeenLocked(TKLDLockType t) { return FileB.IsTableLockedByAnyOtherSession(1, t); }

    // The locks files and managers below hold pointers to these two, so these are declared first
    // and destroyed last.
    TKLDDiskPageManager FA, FB;
    std::int32_t FTable = -1;
    TKLDTableLocksFile FileA{&FA}, FileB{&FB};
    TKLDDatabaseTableLockManager A{100, &FA}, B{100, &FB};
};

TEST_F(TableLockManagerTest, RepeatedLocksCountAndTheLastUnlockReleasesTheSlot)
{
    // The numbers after the file are the attempts to make and the delay between them in
    // milliseconds; 1 and 0 ask once and return at once.
    EXPECT_TRUE(A.LockTable(0, ltS, FileA, 1, 0, false, false));
    EXPECT_TRUE(A.LockTable(0, ltS, FileA, 1, 0, false, false));
    ASSERT_EQ(A.SessionLocks(0).Items().size(), 1u);
    EXPECT_EQ(A.SessionLocks(0).Items()[0].LockCount, 2);
    EXPECT_TRUE(SeenLocked(ltS));

    EXPECT_TRUE(A.UnlockTable(0, ltS, FileA, false, false));
    EXPECT_TRUE(SeenLocked(ltS)) << "one count left";
    EXPECT_TRUE(A.UnlockTable(0, ltS, FileA, false, false));
    EXPECT_FALSE(SeenLocked(ltS));
    EXPECT_TRUE(A.SessionLocks(0).Items().empty());

    EXPECT_TRUE(A.UnlockTable(0, ltS, FileA, true, false)) << "nothing held, ignored";
    EXPECT_EQ(NativeErrorOf([&] { A.UnlockTable(0, ltS, FileA, false, false); }), kErrCannotRemoveTableLock.Code);

    EXPECT_TRUE(A.LockTable(0, ltSIRW, FileA, 1, 0, false, false));
    EXPECT_FALSE(A.LockTable(0, ltSIRW, FileA, 1, 0, false, false)) << "no second ltSIRW";
    EXPECT_EQ(A.SessionLocks(0).Items()[0].LockCount, 1);
}

TEST_F(TableLockManagerTest, CompatibilityDecidesBetweenProcesses)
{
    struct Case {
        TKLDLockType held, asked;
        bool allowXIRWAfterSIRW, granted;
    };
    // ltXIRW against a held ltSIRW is listed twice, refused without the flag and granted with it.
    // Against a held ltXIRW the flag does not help.
    const Case cases[] = {
        {ltIS, ltRW, false, true},    {ltS, ltRW, false, false},    {ltRW, ltS, false, false},
        {ltRW, ltSIRW, false, true},  {ltSIRW, ltXIRW, false, false}, {ltSIRW, ltXIRW, true, true},
        {ltXIRW, ltXIRW, true, false}, {ltX, ltIS, false, false},    {ltIS, ltX, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << int(c.held) << ", asked " << int(c.asked));
        ASSERT_TRUE(B.LockTable(1, c.held, FileB, 1, 0, false, false));
        EXPECT_EQ(A.LockTable(0, c.asked, FileA, 2, 2, false, c.allowXIRWAfterSIRW), c.granted);
        // Only a granted lock is released: unlocking one that is not held raises an error here, as
        // the fourth argument is false.
        if (c.granted) {
            EXPECT_TRUE(A.UnlockTable(0, c.asked, FileA, false, false));
        }
        EXPECT_TRUE(B.UnlockTable(1, c.held, FileB, false, false));
    }
    // ltX is refused even beside ltIS, so getting it shows that no round left a lock behind.
    EXPECT_TRUE(A.LockTable(0, ltX, FileA, 1, 0, false, false)) << "all released";
}

TEST_F(TableLockManagerTest, ALockHeldElsewhereIsRetriedUntilItGoes)
{
    ASSERT_TRUE(B.LockTable(1, ltRW, FileB, 1, 0, false, false));
    EXPECT_FALSE(A.LockTable(0, ltS, FileA, 1, 1000, false, false)) << "one try, no wait";

    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        B.UnlockTable(1, ltRW, FileB, false, false);
    });
    // With waits of at least half the delay, 499 waits of 5 ms come to about 2.5 s, far beyond the
    // 60 ms after which the other thread lets go.
    bool granted = A.LockTable(0, ltS, FileA, 500, 10, false, false);
    release.join();
    EXPECT_TRUE(granted);
    EXPECT_EQ(FileB.IsTableLockedByAnyOtherSession(1, ltS), true);
}

TEST_F(TableLockManagerTest, ARefusedLockWaitsOnThePlatformClock)
{
    ASSERT_TRUE(B.LockTable(1, ltRW, FileB, 1, 0, false, false));
    ASSERT_TRUE(B.LockRecord(1, FileB, {12, 5}, 1, 0));
    // Created only after B has its locks. From here the waits are noted in Sleeps and counted in
    // Now.
    TFakeClock clock;
    EXPECT_FALSE(A.LockTable(0, ltS, FileA, 4, 250, false, false));
    ASSERT_EQ(clock.Sleeps.size(), 3u) << "between the four attempts";
    for (std::uint32_t slept : clock.Sleeps)
        EXPECT_TRUE(slept >= 125 && slept < 250) << slept << ": half the delay and a random part";
    // Clears the noted waits but not Now, so the bound below still includes the three table waits
    // of under 250 ms each: 750 + 6 * 1000 = 6750.
    clock.Sleeps.clear();
    EXPECT_FALSE(A.LockRecord(0, FileA, {12, 5}, 6, 1000));
    EXPECT_FALSE(clock.Sleeps.empty());
    EXPECT_LE(clock.Now, 250u * 3 + 6000u) << "the record lock's budget, counted on the same clock";
}

TEST_F(TableLockManagerTest, CoveredLocksAreLogicalAndBecomePhysicalWhenTheCoverGoes)
{
    ASSERT_TRUE(A.LockTable(0, ltX, FileA, 1, 0, false, false));
    EXPECT_FALSE(B.LockTable(1, ltIS, FileB, 2, 1, false, false)) << "ltX keeps everybody out";
    EXPECT_TRUE(A.LockTable(0, ltS, FileA, 1, 0, false, false));
    const TKLDPageItemID record{7, 3};
    EXPECT_TRUE(A.LockRecord(0, FileA, record, 1, 0));
    // ltX is the one lock written to the file; those taken under it exist only in the session's
    // list, since ltX already keeps the others out.
    for (const auto &item : A.SessionLocks(0).Items())
        if (item.LockType != ltX) {
            EXPECT_FALSE(item.HasPhysicalLock) << int(item.LockType);
        }
    EXPECT_FALSE(SeenLocked(ltS));

    // The covered locks have to reach the file before ltX leaves it, or another process could take
    // a conflicting lock in between.
    EXPECT_TRUE(A.UnlockTable(0, ltX, FileA, false, false));
    EXPECT_TRUE(SeenLocked(ltS)) << "made physical before ltX went";
    EXPECT_TRUE(FileB.IsRecordLockedByAnyOtherSession(1, record)) << "with its record id";
    EXPECT_TRUE(B.LockTable(1, ltIS, FileB, 1, 0, false, false));

    EXPECT_TRUE(A.UnlockRecord(0, FileA, record));
    EXPECT_FALSE(FileB.IsRecordLockedByAnyOtherSession(1, record));
    EXPECT_TRUE(A.UnlockTable(0, ltS, FileA, false, false));
    EXPECT_FALSE(SeenLocked(ltS));
}

TEST_F(TableLockManagerTest, RecordLocks)
{
    // Two rows of the same page, so the checks below show that a lock holds for one row and not
    // for its page.
    const TKLDPageItemID r{12, 5}, other{12, 6};
    EXPECT_TRUE(A.LockRecord(0, FileA, r, 1, 0));
    EXPECT_FALSE(A.LockRecord(0, FileA, other, 1, 0)) << "one record lock per session and table";
    EXPECT_TRUE(B.IsRecordLocked(1, FileB, r));
    EXPECT_FALSE(B.IsRecordLocked(1, FileB, other));
    EXPECT_FALSE(A.IsRecordLocked(0, FileA, r)) << "its own lock";
    EXPECT_FALSE(B.LockRecord(1, FileB, r, 3, 1));
    EXPECT_TRUE(A.LockRecord(2, FileA, other, 1, 0)) << "another session of the same process";
    EXPECT_TRUE(A.IsRecordLocked(0, FileA, other));

    EXPECT_TRUE(A.UnlockRecord(0, FileA, r));
    // A record that is no longer locked gives false, where UnlockTable would raise an error.
    EXPECT_FALSE(A.UnlockRecord(0, FileA, r));
    EXPECT_TRUE(B.LockRecord(1, FileB, r, 1, 0));
    EXPECT_TRUE(B.UnlockRecord(1, FileB, r));
    EXPECT_TRUE(A.UnlockRecord(2, FileA, other));

    // Sessions are numbered from 0, so 100 is the first one without a place in the file.
    EXPECT_EQ(NativeErrorOf([&] { FileA.LockTable(100, ltS); }), kErrCannotSetTableLockInList.Code) << "a file made for 100 sessions";
    TKLDTableLocksFile closed(&FA);
    EXPECT_EQ(NativeErrorOf([&] { closed.LockTable(0, ltS); }), 10489);
}

TEST_F(TableLockManagerTest, TransactionLocksAroundACommit)
{
    ASSERT_TRUE(A.LockTable(0, ltXIRW, FileA, 1, 0, false, false));
    ASSERT_TRUE(A.LockRecord(0, FileA, {9, 1}, 1, 0));
    // Adds ltRW for the session that holds ltXIRW, which the other handle sees at once.
    EXPECT_TRUE(A.AddRWLocksBeforeCommit(0));
    EXPECT_TRUE(SeenLocked(ltRW));

    // Drops ltRW and ltXIRW, but the record lock outlives the transaction and leaves ltSIRW on the
    // table. That one does not go with the record lock and is released by itself below.
    EXPECT_TRUE(A.ClearTransactionLocks(0));
    EXPECT_FALSE(SeenLocked(ltRW));
    EXPECT_FALSE(SeenLocked(ltXIRW));
    EXPECT_TRUE(SeenLocked(ltSIRW)) << "the record lock keeps the table from other writers' commits";
    EXPECT_TRUE(FileB.IsRecordLockedByAnyOtherSession(1, {9, 1}));
    EXPECT_TRUE(A.UnlockRecord(0, FileA, {9, 1}));
    EXPECT_TRUE(A.UnlockTable(0, ltSIRW, FileA, false, false));
    EXPECT_TRUE(A.SessionLocks(0).Items().empty());
}

TEST_F(TableLockManagerTest, AnExclusiveFileGrantsTableLocksWithoutRecordingThem)
{
    // Both shared handles are closed first, so that m can have the file to itself.
    FA.CloseDatabase();
    FB.CloseDatabase();
    TKLDDiskPageManager m;
    TKLDPassword p{"", craRijndael_128};
    bool readOnly = false, repair = false, multiUser = true;
    m.OpenDatabase(FName, p, readOnly, repair, true, multiUser);
    TKLDTableLocksFile file(&m);
    file.OpenFile(FTable);
    TKLDDatabaseTableLockManager manager(100, &m);
    EXPECT_TRUE(manager.LockTable(0, ltX, file, 1, 0, false, false));
    EXPECT_TRUE(manager.LockTable(0, ltX, file, 1, 0, false, false));
    // ltS was never taken, yet unlocking it succeeds: with no table locks kept there is nothing to
    // check against, whereas a shared file raises kErrCannotRemoveTableLock.
    EXPECT_TRUE(manager.UnlockTable(0, ltS, file, false, false));
    EXPECT_TRUE(manager.SessionLocks(0).Items().empty());
    EXPECT_TRUE(manager.LockRecord(0, file, {1, 1}, 1, 0));
    EXPECT_FALSE(manager.LockRecord(0, file, {1, 2}, 1, 0)) << "record locks are kept as usual";
    EXPECT_TRUE(manager.UnlockRecord(0, file, {1, 1}));
}

// A real second process: it holds ltRW until told to let go.
TEST_F(TableLockManagerTest, TwoProcessesSeeEachOthersTableLocks)
{
    FB.CloseDatabase();
    // Bytes on held go from child to parent and say that a step is done; bytes on go travel the
    // other way and allow the next one. No step depends on timing.
    int held[2], go[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int status = 1;
        try {
            // The child opens the database itself instead of using the handle inherited from the
            // parent, as an unrelated process would.
            TKLDDiskPageManager m;
            Open(m);
            TKLDTableLocksFile file(&m);
            file.OpenFile(FTable);
            TKLDDatabaseTableLockManager manager(100, &m);
            if (manager.LockTable(1, ltRW, file, 1, 0, false, false)) {
                char c = 'h';
                (void)!write(held[1], &c, 1);
                (void)!read(go[0], &c, 1);
                // After unlocking, the child reports and waits once more, so the parent gets ltS
                // while the child still has the file open. The grant then comes from the unlock
                // and not from the end of the process.
                if (manager.UnlockTable(1, ltRW, file, false, false))
                    status = 0;
                (void)!write(held[1], &c, 1);
                (void)!read(go[0], &c, 1);
            }
        } catch (...) {
        }
        // Ends the child without running destructors or exit handlers, so the fixture's clean-up
        // and the rest of the test run happen in the parent only.
        _exit(status);
    }
    char c = 0;
    ASSERT_EQ(read(held[0], &c, 1), 1);
    EXPECT_TRUE(FileA.IsTableLockedByAnyOtherSession(0, ltRW));
    EXPECT_FALSE(A.LockTable(0, ltS, FileA, 3, 2, false, false));
    // ltSIRW goes together with the child's ltRW, unlike the ltS just refused.
    EXPECT_TRUE(A.LockTable(0, ltSIRW, FileA, 1, 0, false, false));
    (void)!write(go[1], "g", 1);
    ASSERT_EQ(read(held[0], &c, 1), 1);
    EXPECT_TRUE(A.LockTable(0, ltS, FileA, 1, 0, false, false));
    (void)!write(go[1], "g", 1);
    int status = -1;
    waitpid(pid, &status, 0);
    // The child's status is 0 only if it both got ltRW and released it.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {held[0], held[1], go[0], go[1]})
        close(fd);
}

} // namespace
