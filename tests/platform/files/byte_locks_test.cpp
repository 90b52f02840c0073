/*
 * Checks byte-range locks and share modes between handles open on one file, within a process and
 * across two. Each test opens its handles on the file made by SetUp and pairs each handle with its
 * own ByteLocks object, which is passed that handle on each call. What one pair holds must then
 * show in the results of the others.
 */
#include "platform/files/byte_locks.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class ByteLocksTest : public ::testing::Test {
protected:
    // OpenFile needs an existing file; the handle made here is a temporary and is gone before the
    // test body runs.
    void SetUp() override { ASSERT_TRUE(platform::CreateFile(FName).Valid()); }

    platform::FileHandle Open(platform::FileAccess access = platform::FileAccess::ReadWrite)
    {
        return platform::OpenFile(FName, access);
    }

    // Declared before FName, whose initial value is built from it.
    testsupport::TempFolder FFolder{"locks"};
    std::string FName = FFolder / "locks";
};

TEST_F(ByteLocksTest, LocksBelongToTheHandle)
{
    auto a = Open(), b = Open();
    platform::ByteLocks la, lb;
    ASSERT_TRUE(la.Lock(a, 360, 1));
    EXPECT_FALSE(la.Lock(a, 360, 1)) << "a second lock by the same handle";
    // Ten bytes from 355 reach 364 and so include the held byte 360.
    EXPECT_FALSE(la.Lock(a, 355, 10)) << "an overlapping lock by the same handle";
    EXPECT_FALSE(lb.Lock(b, 360, 1)) << "another handle of this process";
    EXPECT_TRUE(la.IsLocked(a, 360, 1)) << "a handle sees its own lock";
    EXPECT_TRUE(lb.IsLocked(b, 360, 1));
    EXPECT_FALSE(lb.IsLocked(b, 361, 1));
    EXPECT_TRUE(lb.Lock(b, 361, 1)) << "IsLocked left the free byte free";
    EXPECT_FALSE(lb.Unlock(b, 360, 1)) << "unlocking a range held by another handle";
    ASSERT_TRUE(la.Unlock(a, 360, 1));
    EXPECT_FALSE(la.Unlock(a, 360, 1));
    EXPECT_TRUE(lb.Lock(b, 360, 1));
}

TEST_F(ByteLocksTest, ReadOnlyHandlesTakeSharedLocks)
{
    // Two readers may hold byte 10 together, but the writer's lock needs it alone. Sharing does
    // not let one handle take the same byte twice.
    auto w = Open(), r1 = Open(platform::FileAccess::Read), r2 = Open(platform::FileAccess::Read);
    platform::ByteLocks lw, l1, l2;
    ASSERT_TRUE(l1.Lock(r1, 10, 1));
    EXPECT_TRUE(l2.Lock(r2, 10, 1));
    EXPECT_FALSE(lw.Lock(w, 10, 1));
    EXPECT_FALSE(l1.Lock(r1, 10, 1));
}

TEST_F(ByteLocksTest, LocksOfAnotherProcess)
{
    // The child reports its lock through ready, then waits on done, which keeps the lock in place
    // while the parent checks.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto f = Open();
        platform::ByteLocks l;
        char c = l.Lock(f, 100, 4) ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        // Ends the child at once, so it neither returns into the test runner nor destroys its copy
        // of the fixture.
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    auto f = Open();
    platform::ByteLocks l;
    // The child holds bytes 100 to 103: 102 is refused, and 104 is the first free one.
    EXPECT_FALSE(l.Lock(f, 102, 1));
    EXPECT_TRUE(l.IsLocked(f, 100, 1));
    EXPECT_TRUE(l.Lock(f, 104, 1));
    (void)!write(done[1], "x", 1);
    int status = 0;
    // The child must have ended before the range is tried again, since its end is what releases
    // it.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(l.Lock(f, 100, 4)) << "the locks ended with the process";
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
}

TEST_F(ByteLocksTest, ShareModes)
{
    using platform::ShareMode;
    // The write flag is what the side declares to Share; the handles themselves are opened for
    // reading and writing in each case.
    struct Side {
        bool write;
        ShareMode mode;
    };
    struct Case {
        Side first, second;
        bool admitted;
    };
    // Refusal works in both orders: a writer is refused after DenyWrite, and DenyWrite is refused
    // after a writer.
    const Case cases[] = {
        {{true, ShareMode::Exclusive}, {false, ShareMode::DenyNone}, false},
        {{false, ShareMode::DenyNone}, {true, ShareMode::Exclusive}, false},
        {{true, ShareMode::DenyNone}, {true, ShareMode::DenyNone}, true},
        {{true, ShareMode::DenyWrite}, {false, ShareMode::DenyNone}, true},
        {{true, ShareMode::DenyWrite}, {true, ShareMode::DenyNone}, false},
        {{true, ShareMode::DenyNone}, {false, ShareMode::DenyWrite}, false},
        {{false, ShareMode::DenyNone}, {false, ShareMode::DenyWrite}, true},
    };
    for (const Case &c : cases) {
        // Fresh handles for each row, so the previous row's markers do not affect it.
        auto a = Open(), b = Open();
        platform::ByteLocks la, lb;
        ASSERT_TRUE(la.Share(a, true, c.first.write, c.first.mode));
        EXPECT_EQ(lb.Share(b, true, c.second.write, c.second.mode), c.admitted)
            << int(c.first.mode) << c.first.write << " then " << int(c.second.mode) << c.second.write;
    }
    // A refused handle leaves no markers behind.
    auto a = Open(), b = Open();
    platform::ByteLocks la, lb;
    ASSERT_TRUE(la.Share(a, true, false, ShareMode::DenyNone));
    ASSERT_FALSE(lb.Share(b, true, true, ShareMode::Exclusive));
    a.Close();
    // b is still open here. If its refused Exclusive request had left a marker, c would be turned
    // away.
    auto c = Open();
    platform::ByteLocks lc;
    EXPECT_TRUE(lc.Share(c, true, true, ShareMode::DenyWrite));
}

} // namespace
