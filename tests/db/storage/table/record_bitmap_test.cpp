/*
 * Checks how a record bitmap numbers, finds, shows and hides records, and when it stops being
 * valid. The page number of a record id serves as its bit number, so the expected ranks can be
 * counted by hand from the bits that were set.
 */
#include "db/storage/table/record_bitmap.h"

#include "db/storage/schema/schema_test_util.h"
#include "db/storage/table/scan_test_support.h"

#include <gtest/gtest.h>

using scan_test::Fixture;

TEST(RecordBitmap, RecordNumbersAreRanksOfSetBits)
{
    Fixture f;
    TKLDRecordBitmap bitmap(&f.Tbl);
    bitmap.SetSize(10);
    for (std::int32_t bit : {2, 5, 7})
        bitmap.ShowRecord(TKLDPageItemID{bit, 0});
    EXPECT_EQ(bitmap.GetRecordCount(), 3);
    // Bits 2, 5 and 7 are records 1, 2 and 3, so the record on page 5 has number 2.
    EXPECT_EQ(bitmap.GetRecNoByRecordID({5, 0}), 2);
    EXPECT_EQ(bitmap.GetRecNoByRecordID({6, 0}), 2); // hidden: the visible one before it
    EXPECT_EQ(bitmap.GetRecordIDByRecNo(3).PageNo + 0, 7);
    EXPECT_EQ(bitmap.GetRecNoByRecordID({12, 0}), -1);
    EXPECT_FALSE(bitmap.IsRecordVisible(TKLDPageItemID{6, 0}));

    TKLDPageItemID found{};
    ASSERT_TRUE(bitmap.FindRecord(false, true, {2, 0}, found));
    EXPECT_EQ(+found.PageNo, 5);
    // With true as the first argument the given id does not matter: going backward, the search
    // lands on the last set bit, 7.
    ASSERT_TRUE(bitmap.FindRecord(true, false, {0, 0}, found));
    EXPECT_EQ(+found.PageNo, 7);
    EXPECT_FALSE(bitmap.FindRecord(false, true, {7, 0}, found));

    // Bit 12 needs 13 bits, so showing it grows the bitmap from 10.
    bitmap.ShowRecord(TKLDPageItemID{12, 0});
    EXPECT_EQ(bitmap.Size(), 13);
    EXPECT_TRUE(bitmap.IsRecordVisible(TKLDPageItemID{12, 0}));
    bitmap.HideRecord(TKLDPageItemID{40, 0}); // past the end: nothing to clear, no growth
    EXPECT_EQ(bitmap.Size(), 13);
}

TEST(RecordBitmap, IndexBasedBitmapIsGivenUpOnARecordChange)
{
    Fixture f;
    TKLDRecordBitmap bitmap(&f.Tbl);
    bitmap.SetActive(true);
    bitmap.SetIndexBased(true);
    bitmap.SetSize(8);
    bitmap.SetAllBits();
    bitmap.ShowRecord(TKLDPageItemID{3, 0});
    EXPECT_FALSE(bitmap.Active());
    EXPECT_EQ(bitmap.Size(), 0);
    EXPECT_EQ(bitmap.GetRecordCount(), 0);
}

TEST(RecordBitmap, OutdatedOnceTheTableChanges)
{
    Fixture f;
    TKLDRecordBitmap bitmap(&f.Tbl);
    EXPECT_TRUE(bitmap.Outdated()); // never stamped
    bitmap.SetTableState(f.Tbl.RecordManager()->TableState());
    EXPECT_FALSE(bitmap.Outdated());
    // The insert raises the record manager's state, which the stamp no longer matches.
    f.Insert(1);
    EXPECT_TRUE(bitmap.Outdated());
    EXPECT_EQ(NativeErrorOf([] { TKLDRecordBitmap none(nullptr); }), kErrNilPointerInRecordBitmap.Code);
}
