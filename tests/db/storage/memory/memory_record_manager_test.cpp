/*
 * Tests the record store of memory tables, where a record is a slot of fixed size and its ID is
 * the slot number with item number 0. Deleted slots stay behind as gaps, so record numbers, which
 * count live slots from 1, differ from slot numbers. The fixture's helpers add, delete and
 * navigate on one manager, and Nav compares each record it reads with the tag stored for its slot.
 */
#include "db/storage/common/exception.h"
#include "db/storage/memory/memory_record_manager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MemoryRecordManagerTest : public ::testing::Test {
protected:
    std::int32_t Add(std::uint8_t tag)
    {
        std::vector<std::uint8_t> row(8, tag);
        // Starts with values that no new record has, so the checks show that AddRecord sets both
        // parts of the ID.
        TKLDPageItemID id{-1, 9};
        EXPECT_TRUE(RM.AddRecord(0, row.data(), id));
        EXPECT_EQ(id.PageItemNo, 0);
        return id.PageNo;
    }
    bool Delete(std::int32_t slot)
    {
        TKLDPageItemID id{slot, 0};
        return RM.DeleteRecord(0, id);
    }
    // The slot is both input and output: it names the current position and moves only when a
    // record was found. After grrEOF or grrBOF it still holds the last good slot, from which a
    // test can go on.
    TKLDGetRecordResult Nav(TKLDGetRecordMode mode, std::int32_t &slot, bool first = false, bool last = false)
    {
        TKLDNavigationInfo info;
        info.GetRecordMode = mode;
        info.RecordID = {slot, 0};
        info.RecordBuffer = Buffer.data();
        info.FirstPosition = first;
        info.LastPosition = last;
        RM.GetRecordBuffer(0, info);
        if (info.GetRecordResult == grrOK) {
            slot = info.RecordID.PageNo;
            // Tags is indexed by slot, so a test that navigates must have one tag for each slot it
            // may land on.
            EXPECT_EQ(Buffer[0], Tags.at(static_cast<std::size_t>(slot)));
        }
        return info.GetRecordResult;
    }
    void AddFive()
    {
        for (std::uint8_t i = 0; i < 5; ++i) {
            Tags.push_back(static_cast<std::uint8_t>(0xA0 + i));
            EXPECT_EQ(Add(Tags.back()), i);
        }
    }

    // Records of 8 bytes, with room for 4 at first; AddFive therefore forces the buffer to grow.
    TKLDMemoryRecordManager RM{8, 4};
    std::vector<std::uint8_t> Buffer = std::vector<std::uint8_t>(8);
    std::vector<std::uint8_t> Tags;
};

TEST(MemoryRecordManager, RefusesRecordsOfNoSize)
{
    try {
        TKLDMemoryRecordManager rm(0, 1000);
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, kErrInvalidRecordSizeInMemoryRecordManager.Code);
    }
}

TEST_F(MemoryRecordManagerTest, RecordNumbersSkipDeletedSlots)
{
    AddFive();
    EXPECT_EQ(RM.RecordIDToRecNo(4), 5);
    ASSERT_TRUE(Delete(0));
    ASSERT_TRUE(Delete(1));
    std::int32_t slot = -1;
    ASSERT_TRUE(RM.RecNoToRecordID(1, slot));
    EXPECT_EQ(slot, 2);
    // With slots 0 and 1 gone, slots 2, 3 and 4 are records 1, 2 and 3. Numbers 0 and 4 lie just
    // outside that range and are refused.
    EXPECT_EQ(RM.RecordIDToRecNo(4), 3);
    EXPECT_FALSE(RM.RecNoToRecordID(0, slot));
    EXPECT_FALSE(RM.RecNoToRecordID(4, slot));
    // The allocated count is the first slot past the end, so it has no record number.
    EXPECT_EQ(RM.RecordIDToRecNo(RM.AllocatedRecordCount()), -1);
    EXPECT_EQ(RM.FirstRecordID(), 2);
}

TEST_F(MemoryRecordManagerTest, RecordNumbersAcrossManyFlagBytes)
{
    TKLDMemoryRecordManager rm(4, 1000);
    std::uint8_t row[4] = {};
    TKLDPageItemID id{};
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(rm.AddRecord(0, row, id));
    // Deletes slots 0, 3, 6 up to 99, which is 34 of 100 and leaves 66. The gaps fall at different
    // places in successive groups of eight, so a wrong count within one group shows.
    for (std::int32_t s = 0; s < 100; s += 3) {
        id = {s, 0};
        ASSERT_TRUE(rm.DeleteRecord(0, id));
    }
    std::int64_t recNo = 0;
    for (std::int32_t s = 0; s < 100; ++s) {
        if (s % 3 == 0)
            continue;
        ++recNo;
        // The count is kept by hand and checked both ways: slot 1 is record 1, slot 2 is record 2,
        // slot 4 is record 3.
        EXPECT_EQ(rm.RecordIDToRecNo(s), recNo) << s;
        std::int32_t back = -1;
        ASSERT_TRUE(rm.RecNoToRecordID(recNo, back));
        EXPECT_EQ(back, s);
    }
    EXPECT_EQ(recNo, rm.RecordCount());
}

TEST_F(MemoryRecordManagerTest, DeletingMovesFirstAndLastAndRefusesTwice)
{
    AddFive();
    TKLDPageItemID id{4, 0};
    ASSERT_TRUE(RM.DeleteRecord(0, id));
    EXPECT_EQ(id.PageNo, 3); // the new last
    // The ID is set back to slot 4 because the delete before moved it to slot 3, a live record
    // that would have been deleted instead.
    EXPECT_FALSE(RM.DeleteRecord(0, id = {4, 0}));
    ASSERT_TRUE(Delete(0));
    EXPECT_EQ(RM.FirstRecordID(), 1);
    EXPECT_EQ(RM.LastRecordID(), 3);
    std::vector<std::uint8_t> row(8, 1);
    // Slot 0 was deleted and slot 7 was never filled; neither can be updated, while slot 2 still
    // can.
    EXPECT_FALSE(RM.UpdateRecord(0, row.data(), {0, 0}));
    EXPECT_FALSE(RM.UpdateRecord(0, row.data(), {7, 0}));
    EXPECT_TRUE(RM.UpdateRecord(0, row.data(), {2, 0}));

    // Emptied by deletion, the table starts again at slot 0.
    for (std::int32_t s = 1; s <= 3; ++s)
        ASSERT_TRUE(Delete(s));
    EXPECT_EQ(RM.RecordCount(), 0);
    EXPECT_EQ(Add(7), 0);
    EXPECT_EQ(Add(8), 1);
}

TEST_F(MemoryRecordManagerTest, NavigatesOverDeletedSlots)
{
    std::int32_t slot = 0;
    // With no records, even a request for the first one ends at once, and the buffer is not read.
    EXPECT_EQ(Nav(grmNext, slot, true), grrEOF);
    AddFive(); // capacity grows from 4 to 8 on the way
    ASSERT_TRUE(Delete(1));
    ASSERT_TRUE(Delete(3));

    slot = -1;
    ASSERT_EQ(Nav(grmNext, slot, true), grrOK);
    EXPECT_EQ(slot, 0);
    std::vector<std::int32_t> seen;
    // From slot 0 the walk passes the deleted slots 1 and 3 and visits 2 and 4. The next call
    // returns grrEOF and ends it.
    while (Nav(grmNext, slot) == grrOK)
        seen.push_back(slot);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{2, 4}));

    ASSERT_EQ(Nav(grmPrior, slot, false, true), grrOK);
    EXPECT_EQ(slot, 4);
    ASSERT_EQ(Nav(grmPrior, slot), grrOK);
    EXPECT_EQ(slot, 2);
    ASSERT_EQ(Nav(grmPrior, slot), grrOK);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(Nav(grmPrior, slot), grrBOF);
    // Asking for the record before the first position, or after the last one, has no answer even
    // though records exist.
    EXPECT_EQ(Nav(grmPrior, slot, true), grrBOF);
    EXPECT_EQ(Nav(grmNext, slot, false, true), grrEOF);

    slot = 3;
    // Reading the current record does not slide to a neighbour: a deleted slot is an error.
    EXPECT_EQ(Nav(grmCurrent, slot), grrError);
    slot = 2;
    EXPECT_EQ(Nav(grmCurrent, slot), grrOK);
}

TEST_F(MemoryRecordManagerTest, ApproximateRecNoStaysWithinTheRows)
{
    AddFive();
    for (std::int32_t s = 5; s < 20; ++s)
        Add(0);
    // Twenty slots are filled and 1 to 18 deleted, so two rows lie far apart and an estimate made
    // from slot numbers alone would be far too high.
    for (std::int32_t s = 1; s < 19; ++s)
        ASSERT_TRUE(Delete(s));
    // Rows at slots 0 and 19: the last row is number 2, not past it.
    EXPECT_EQ(RM.GetApproximateRecNo(0, {0, 0}), 1);
    EXPECT_EQ(RM.GetApproximateRecNo(0, {19, 0}), 2);
    EXPECT_EQ(RM.GetApproximateRecNo(0, {25, 0}), -1);
    ASSERT_TRUE(Delete(19));
    // Only slot 0 is left, so the estimate must be 1 although the gaps behind it are large.
    EXPECT_EQ(RM.GetApproximateRecNo(0, {0, 0}), 1);
}

TEST_F(MemoryRecordManagerTest, EmptyFreesEverything)
{
    AddFive();
    RM.Empty(0);
    EXPECT_EQ(RM.RecordCount(), 0);
    EXPECT_EQ(RM.AllocatedRecordCount(), 0);
    EXPECT_EQ(RM.RecordIDToRecNo(0), -1);
    // The new record takes slot 0 again, so its tag must be the first in the list for the check in
    // Nav to match.
    Tags.clear();
    Tags.push_back(0x11);
    EXPECT_EQ(Add(0x11), 0);
    std::int32_t slot = 0;
    EXPECT_EQ(Nav(grmCurrent, slot), grrOK);
}

} // namespace
