#include "db/storage/disk/active_sessions_file.h"

#include "db/storage/disk/disk_test_support.h"

namespace {

using namespace disktest;

class ActiveSessionsFileTest : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        TKLDDiskPageManager created;
        Create(created);
        TKLDActiveSessionsFile file(&created);
        FStart = file.CreateFile(500);
        created.ApplyChanges(-2);
    }
    std::int32_t FStart = -1;
};

TEST_F(ActiveSessionsFileTest, SlotsAreHandedOutLowestFirstAndReused)
{
    TKLDDiskPageManager first, second;
    Open(first);
    Open(second);
    TKLDActiveSessionsFile a(&first), b(&second);
    a.OpenFile(FStart);
    b.OpenFile(FStart);
    EXPECT_EQ(a.MaxSessionCount(), 500);

    EXPECT_EQ(a.MultiUserConnect(), 0);
    EXPECT_EQ(b.MultiUserConnect(), 1);
    EXPECT_EQ(b.GetDBFileConnectionsCount(), 2);
    EXPECT_FALSE(b.SingleUserConnect()) << "sessions are connected";
    a.MultiUserDisconnect(0);
    EXPECT_EQ(a.MultiUserConnect(), 0) << "the freed slot comes first";
    a.MultiUserDisconnect(0);
    b.MultiUserDisconnect(1);
    EXPECT_EQ(NativeErrorOf([&] { b.MultiUserDisconnect(1); }), kErrCannotDisconnectSession.Code);

    EXPECT_TRUE(a.SingleUserConnect());
    EXPECT_EQ(b.GetDBFileConnectionsCount(), 500);
    EXPECT_EQ(NativeErrorOf([&] { b.MultiUserConnect(); }), kErrCannotConnectSession.Code);
    EXPECT_FALSE(b.SingleUserConnect());
    a.SingleUserDisconnect();
    EXPECT_EQ(b.GetDBFileConnectionsCount(), 0);
}

TEST_F(ActiveSessionsFileTest, OneSlotHeldElsewhereRefusesSingleUserAndLeavesNoneTaken)
{
    for (std::int32_t held : {0, 250, 499}) {
        SCOPED_TRACE(held);
        TKLDDiskPageManager first, second;
        Open(first);
        Open(second);
        TKLDActiveSessionsFile a(&first), b(&second);
        a.OpenFile(FStart);
        b.OpenFile(FStart);
        TKLDInternalDBDirectAccessFile slots(&second, ptActiveSessionList);
        slots.OpenFile(FStart);
        ASSERT_TRUE(slots.LockByte(held));

        EXPECT_FALSE(a.SingleUserConnect());
        EXPECT_EQ(b.GetDBFileConnectionsCount(), 1);
        EXPECT_TRUE(slots.UnlockByte(held));
        ASSERT_TRUE(a.SingleUserConnect());
        EXPECT_EQ(b.GetDBFileConnectionsCount(), 500);
        EXPECT_FALSE(slots.LockByte(held));
        a.SingleUserDisconnect();
        EXPECT_EQ(b.GetDBFileConnectionsCount(), 0);
        EXPECT_EQ(b.MultiUserConnect(), 0);
        b.MultiUserDisconnect(0);
    }
}

TEST_F(ActiveSessionsFileTest, SingleUserManagersDoNotTakeSlots)
{
    TKLDDiskPageManager m;
    Open(m, false);
    TKLDActiveSessionsFile file(&m);
    file.OpenFile(FStart);
    EXPECT_EQ(file.MultiUserConnect(), 0);
    EXPECT_EQ(file.GetDBFileConnectionsCount(), 0);
}

} // namespace
