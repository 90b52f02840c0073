/*
 * Tests reading a table through a cursor: stepping, counting, record numbers, key search, ranges,
 * Locate, distinct reading and the unique check. Restrictions are set as plain fields on the
 * fixture's cursor, and each later call on the table takes them, with the position, from there.
 * Walk collects the A values it meets, forward for true and backward for false, so an expected
 * list shows both which records pass and their order. Filters, key rows and range rows are held by
 * pointer and must outlive the calls that use them.
 */
#include "db/storage/schema/schema_test_util.h"
#include "db/storage/table/scan_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using scan_test::Filter;
using scan_test::Fixture;

namespace {

class TableScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Inserts A from 1 to 10 with the same B, so ids[k] belongs to the record whose A is k +
        // 1.
        for (std::int32_t a = 1; a <= 10; ++a)
            ids.push_back(f.Insert(a, "x"));
    }
    Fixture f;
    std::vector<TKLDPageItemID> ids;
    // Lets 3, 6 and 9 through and counts its calls in Evaluations, which shows whether records
    // were looked at again.
    Filter multiplesOfThree{[](const unsigned char *r) { return Fixture::A(r) % 3 == 0; }};
};

} // namespace

TEST_F(TableScan, FilteredViewNavigatesCountsAndNumbersItsRecords)
{
    f.Cursor.FFilterExpression = &multiplesOfThree;
    EXPECT_EQ(f.Walk(true), (std::vector<std::int32_t>{3, 6, 9}));
    EXPECT_EQ(f.Walk(false), (std::vector<std::int32_t>{9, 6, 3}));

    EXPECT_EQ(f.Tbl.GetRecordCount(f.Cursor), 3);
    // Taken after the first count. If the second count called the filter even once, this number
    // would differ.
    const int evaluations = multiplesOfThree.Evaluations;
    EXPECT_EQ(f.Tbl.GetRecordCount(f.Cursor), 3);
    EXPECT_EQ(multiplesOfThree.Evaluations, evaluations) << "the count comes from the bitmap";

    f.Cursor.FirstPosition = true;
    // Before the first record there is no current one, and so no record number.
    EXPECT_EQ(f.Tbl.GetRecNo(f.Cursor), -1);
    // Record numbers start at 1 and count only what the filter shows: number 2 of 3, 6, 9 is 6.
    f.Tbl.SetRecNo(f.Cursor, 2);
    ASSERT_EQ(f.Tbl.GetRecordBuffer(f.Cursor, grmCurrent), grrOK);
    EXPECT_EQ(f.CurrentA(), 6);
    EXPECT_EQ(f.Tbl.GetRecNo(f.Cursor), 2);
    // A number past the end lands on the last visible record, here 9.
    f.Tbl.SetRecNo(f.Cursor, 99);
    ASSERT_EQ(f.Tbl.GetRecordBuffer(f.Cursor, grmCurrent), grrOK);
    EXPECT_EQ(f.CurrentA(), 9);
    EXPECT_EQ(f.Tbl.GetRecordBuffer(f.Cursor, grmNext), grrEOF);
    EXPECT_EQ(f.CurrentA(), 9) << "the cursor stays on its record at the end";

    // A change made elsewhere outdates the bitmap; the count follows.
    f.Insert(12);
    // Removes the record with A = 3 while 12 joins. The count is 3 before and after, so the walk
    // below is what tells the new set from the old.
    f.Delete(ids[2]);
    EXPECT_EQ(f.Tbl.GetRecordCount(f.Cursor), 3);
    EXPECT_EQ(f.Walk(true), (std::vector<std::int32_t>{6, 9, 12}));
}

TEST_F(TableScan, RecordFilterSeesTheRecordIdAtTheBookmark)
{
    // Six bytes follow the record for its id: four for the page number and two for the item
    // number.
    f.Cursor.FRecordBufferSize = f.Size() + 6;
    f.Cursor.FBookmarkOffset = f.Size();
    std::vector<std::int32_t> pages;
    f.Cursor.FilterRecord = [&](unsigned char *r) {
        std::int32_t page;
        // Copied byte by byte, since the bookmark may start at an offset that is not aligned for
        // an integer.
        std::memcpy(&page, r + f.Size(), 4);
        pages.push_back(page);
        return Fixture::A(r) > 8;
    };
    EXPECT_EQ(f.Walk(true), (std::vector<std::int32_t>{9, 10}));
    // The filter is shown every record, also the eight it refuses, so at least ten pages are
    // noted.
    ASSERT_GE(pages.size(), 10u);
    // The plus sign makes a copy of the value, so the macro does not bind a reference to the
    // member itself.
    EXPECT_EQ(pages[0], +ids[0].PageNo);
    EXPECT_EQ(pages[9], +ids[9].PageNo);
}

TEST_F(TableScan, FindKeySearchesTheCursorIndex)
{
    // The key is a whole row, of which the key field count of 1 uses just the leading index
    // column.
    auto key = f.Row(5);
    f.Cursor.FKeyBuffer = key.data();
    f.Cursor.FKeyFieldCount = 1;
    EXPECT_EQ(NativeErrorOf([&] { f.Tbl.FindKey(f.Cursor, scEqual); }), kErrNoActiveIndexSet.Code);

    f.Cursor.FIndexID = f.AddIndex({"A"});
    ASSERT_TRUE(f.Tbl.FindKey(f.Cursor, scEqual));
    EXPECT_EQ(f.Cursor.CurrentRecordID, ids[4]);
    EXPECT_FALSE(f.Cursor.FirstPosition);

    key = f.Row(11);
    // Assigning a new row may move the vector's storage, so the pointer on the cursor is set again
    // each time.
    f.Cursor.FKeyBuffer = key.data();
    EXPECT_FALSE(f.Tbl.FindKey(f.Cursor, scGreaterEqual));
    EXPECT_EQ(f.Cursor.CurrentRecordID, ids[4]) << "no match leaves the cursor where it was";

    key = f.Row(7);
    f.Cursor.FKeyBuffer = key.data();
    f.Cursor.FFilterExpression = &multiplesOfThree;
    ASSERT_TRUE(f.Tbl.FindKey(f.Cursor, scGreater)); // the first key above 7 the filter shows
    // Key 8 comes first after 7 but the filter hides it, so the search goes on to 9, which is
    // ids[8].
    EXPECT_EQ(f.Cursor.CurrentRecordID, ids[8]);
}

TEST_F(TableScan, RangeOnTheCursorIndex)
{
    f.Cursor.FIndexID = f.AddIndex({"A"});
    auto from = f.Row(3), to = f.Row(7);
    f.Cursor.FRangeStartBuffer = from.data();
    f.Cursor.FRangeStartKeyFieldCount = 1;
    f.Cursor.FRangeEndBuffer = to.data();
    f.Cursor.FRangeEndKeyFieldCount = 1;
    // Leaves out the end key itself: from 3 up to but not including 7 gives 3, 4, 5 and 6.
    f.Cursor.FRangeEndExclusive = true;
    EXPECT_EQ(f.Walk(true), (std::vector<std::int32_t>{3, 4, 5, 6}));
    EXPECT_EQ(f.Walk(false), (std::vector<std::int32_t>{6, 5, 4, 3}));
    EXPECT_EQ(f.Tbl.GetRecordCount(f.Cursor), 4);

    // Numbers count within the range, so number 3 is the record with A = 5.
    f.Tbl.SetRecNo(f.Cursor, 3);
    ASSERT_EQ(f.Tbl.GetRecordBuffer(f.Cursor, grmCurrent), grrOK);
    EXPECT_EQ(f.CurrentA(), 5);
    EXPECT_EQ(f.Tbl.GetRecNo(f.Cursor), 3);
    EXPECT_TRUE(f.Tbl.IsRecordAccepted(f.Cursor));

    // A key search outside the range contradicts it: no record is read.
    f.Cursor.FFilterExpression = &multiplesOfThree;
    // The value 9 would pass this filter, so an unchanged count shows that the search ended
    // without reading it.
    const int evaluations = multiplesOfThree.Evaluations;
    auto key = f.Row(9);
    f.Cursor.FKeyBuffer = key.data();
    f.Cursor.FKeyFieldCount = 1;
    EXPECT_FALSE(f.Tbl.FindKey(f.Cursor, scEqual));
    EXPECT_EQ(multiplesOfThree.Evaluations, evaluations);
}

// The steps of one pass share the conditions built at its start: a filter
// or range changed between two steps still holds from the next step on.
TEST_F(TableScan, RestrictionChangedBetweenStepsHoldsFromTheNextStep)
{
    Filter even{[](const unsigned char *r) { return Fixture::A(r) % 2 == 0; }};
    const auto step = [&](TKLDGetRecordMode mode) {
        // Any result other than a record is turned into -1, which no A value here equals.
        return f.Tbl.GetRecordBuffer(f.Cursor, mode) == grrOK ? f.CurrentA() : -1;
    };
    f.Cursor.FFilterExpression = &multiplesOfThree;
    f.Cursor.FirstPosition = true;
    EXPECT_EQ(step(grmNext), 3);
    f.Cursor.FFilterExpression = &even;
    // The position stays at 3 while the filter changes, so the next even value is 4.
    EXPECT_EQ(step(grmNext), 4);
    EXPECT_EQ(step(grmPrior), 2) << "the other direction";
    f.Cursor.FFilterExpression = nullptr;

    f.Cursor.FIndexID = f.AddIndex({"A"});
    auto from = f.Row(3), to = f.Row(8);
    f.Cursor.FRangeStartBuffer = from.data();
    f.Cursor.FRangeStartKeyFieldCount = 1;
    f.Cursor.FRangeEndBuffer = to.data();
    f.Cursor.FRangeEndKeyFieldCount = 1;
    f.Cursor.FirstPosition = true;
    EXPECT_EQ(step(grmNext), 3);
    EXPECT_EQ(step(grmNext), 4);
    const auto five = f.Row(5);
    // The pointer on the cursor stays the same and only the bytes behind it change, so the range
    // end moves from 8 to 5 without any field of the cursor being set.
    std::copy(five.begin(), five.end(), to.begin()); // the same buffer, another end
    EXPECT_EQ(step(grmNext), 5);
    EXPECT_EQ(step(grmNext), -1);
    f.Cursor.FRangeEndExclusive = true;
    f.Cursor.FirstPosition = true;
    EXPECT_EQ(f.Walk(true), (std::vector<std::int32_t>{3, 4}));
}

TEST_F(TableScan, RangeOnADescendingIndex)
{
    f.Cursor.FIndexID = f.AddIndex({"A"}, false, "IADesc", true);
    // In descending order 10 and 9 stand before the start key and drop out. With no end set the
    // range runs to the last entry.
    auto from = f.Row(8);
    f.Cursor.FRangeStartBuffer = from.data();
    f.Cursor.FRangeStartKeyFieldCount = 1;
    // The range is on the descending order index: from 8 down.
    EXPECT_EQ(f.Walk(true), (std::vector<std::int32_t>{8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(TableScan, LocateFindsTheFirstMatchOrStays)
{
    Filter seven{[](const unsigned char *r) { return Fixture::A(r) == 7; }};
    Filter none{[](const unsigned char *) { return false; }};
    f.Cursor.FFilterExpression = &multiplesOfThree;
    ASSERT_FALSE(f.Tbl.Locate(f.Cursor, &seven)) << "7 is hidden by the filter";
    // A failed search leaves the position flag as it was, and not just the record id.
    EXPECT_TRUE(f.Cursor.FirstPosition);
    f.Cursor.FFilterExpression = nullptr;
    ASSERT_TRUE(f.Tbl.Locate(f.Cursor, &seven));
    EXPECT_EQ(f.CurrentA(), 7);
    EXPECT_FALSE(f.Tbl.Locate(f.Cursor, &none));
    EXPECT_EQ(f.Cursor.CurrentRecordID, ids[6]);
    EXPECT_EQ(NativeErrorOf([&] { f.Tbl.Locate(f.Cursor, nullptr); }), kErrNilPointerInLocate.Code);
}

TEST(TableScanDistinct, NextSkipsRecordsWithTheSameLeadingColumns)
{
    Fixture f;
    for (const auto &[a, b] : std::vector<std::pair<int, const char *>>{
             {1, "x"}, {2, "y"}, {3, "x"}, {4, "z"}, {5, "y"}, {6, "x"}})
        f.Insert(a, b);
    // The index order is x1, x3, x6, y2, y5, z4. With one distinct column the first entry of each
    // B group is kept, which gives 1, 2 and 4.
    f.Cursor.FIndexID = f.AddIndex({"B", "A"});
    f.Cursor.FDistinctFieldCount = 1;
    // Equal B values stand by A in the index: the first of each is seen.
    EXPECT_EQ(f.Walk(true), (std::vector<std::int32_t>{1, 2, 4}));
    EXPECT_EQ(f.Tbl.GetRecordCount(f.Cursor), 3);
    EXPECT_EQ(f.Walk(true), (std::vector<std::int32_t>{1, 2, 4})) << "now from the bitmap";
}

TEST(TableScanUnique, ConstraintCheckAgainstAUniqueIndex)
{
    Fixture f;
    EXPECT_FALSE(f.Tbl.IsUniqueConstraintFailed(0, -1, nullptr, nullptr, true, {}))
        << "an empty table fails no constraint";
    f.Insert(1);
    f.Insert(2);
    const std::int32_t unique = f.AddIndex({"A"}, true);
    const auto one = f.Row(1), two = f.Row(2), three = f.Row(3);
    EXPECT_TRUE(f.Tbl.IsUniqueConstraintFailed(0, unique, one.data(), nullptr, true, {}));
    EXPECT_FALSE(f.Tbl.IsUniqueConstraintFailed(0, unique, three.data(), nullptr, true, {}));
    // With the row for 1 as the old one and 2 as the new key, the clash is with the other record.
    // Key 3 below is free and passes.
    EXPECT_TRUE(f.Tbl.IsUniqueConstraintFailed(0, unique, two.data(), one.data(), false, {}));
    EXPECT_FALSE(f.Tbl.IsUniqueConstraintFailed(0, unique, three.data(), one.data(), false, {}));
}
