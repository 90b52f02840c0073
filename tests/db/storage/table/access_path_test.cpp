/*
 * Checks how search conditions are gathered from a cursor, reduced when they concern one index,
 * and chosen as the start and end of a scan. The fixture fills a table with 40 rows and an index
 * over (A, B), and tests build condition arrays whose positions matter, because the choice is
 * returned as positions in the array. Merging either shrinks the array or reports that no row can
 * match. Choosing weighs the conditions against each other and against reading everything.
 */
#include "db/storage/table/access_path.h"

#include "db/storage/schema/schema_test_util.h"
#include "db/storage/table/scan_test_support.h"

#include <gtest/gtest.h>

using scan_test::Fixture;

namespace {

// Conditions on an index over (A, B); keys give A and, for two columns, B.
class AccessPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A is distinct in each row while B has two values, so a condition on A narrows far more
        // than one on B, which matches 20 of the 40 rows.
        for (std::int32_t a = 1; a <= 40; ++a)
            f.Insert(a, a % 2 ? "odd" : "even");
        index = f.AddIndex({"A", "B"});
    }
    // Appends one condition whose key is a full row, of which the first `columns` index columns
    // count. B therefore matters only when `columns` is 2, and `on` = -1 selects the fixture's (A,
    // B) index.
    void Add(TKLDScanSearchConditionArray &array, TKLDSearchCondition kind, std::int32_t a,
             std::int32_t columns = 1, const char *b = "odd", std::int32_t on = -1)
    {
        auto key = f.Row(a, b);
        TKLDScanSearchCondition c(true);
        c.Condition = kind;
        c.IndexID = on == -1 ? index : on;
        c.KeyRecordBuffer = key.data();
        c.KeyRecordBufferSize = f.Size();
        c.KeyFieldCount = columns;
        array.AddCondition(c);
    }
    static std::int32_t KeyA(const TKLDScanSearchCondition &c) { return Fixture::A(c.KeyRecordBuffer); }

    Fixture f;
    std::int32_t index = -1;
};

// One pair of conditions and the expected outcome. When `empty` is true the fields after it are
// fillers that the loop does not look at.
struct MergeCase {
    TKLDSearchCondition kind1;
    std::int32_t a1, columns1;
    TKLDSearchCondition kind2;
    std::int32_t a2, columns2;
    bool empty;
    std::size_t kept;                // conditions left when not empty
    TKLDSearchCondition firstKind;   // of the first one left
    std::int32_t firstA, firstColumns;
};

} // namespace

TEST_F(AccessPath, MergeIntersectsConditionsOnOneIndex)
{
    // With one column a key stands for all rows with that A; with two it also fixes B. So A < 5
    // and (A, B) >= (5, "odd") exclude each other, while (A, B) < (5, "odd") and A >= 5 leave the
    // rows with A = 5 and a lower B. An equality on both columns absorbs A <= 5, since it already
    // implies it.
    const MergeCase cases[] = {
        {scLowerEqual, 5, 1, scGreaterEqual, 5, 1, false, 1, scEqual, 5, 1},
        {scGreaterEqual, 10, 1, scLower, 20, 1, false, 2, scGreaterEqual, 10, 1},
        {scGreater, 3, 1, scGreater, 7, 1, false, 1, scGreater, 7, 1},
        {scLower, 3, 1, scLower, 7, 1, false, 1, scLower, 3, 1},
        {scEqual, 5, 1, scLower, 5, 2, false, 2, scEqual, 5, 1}, // may not combine
        {scEqual, 5, 2, scLowerEqual, 5, 1, false, 1, scEqual, 5, 2},
        {scEqual, 5, 1, scEqual, 5, 2, false, 1, scEqual, 5, 2},
        {scEqual, 5, 1, scEqual, 6, 1, true, 0, scNone, 0, 0},
        {scGreater, 5, 1, scLowerEqual, 5, 1, true, 0, scNone, 0, 0},
        {scLower, 5, 1, scGreaterEqual, 5, 2, true, 0, scNone, 0, 0},
        {scLower, 5, 2, scGreaterEqual, 5, 1, false, 2, scLower, 5, 2}, // A = 5, B below
        {scEqual, 9, 1, scEqual, 9, 1, false, 1, scEqual, 9, 1},       // duplicates keep one
    };
    for (const MergeCase &m : cases) {
        SCOPED_TRACE(testing::Message() << int(m.kind1) << " " << m.a1 << "/" << m.columns1
                                        << " with " << int(m.kind2) << " " << m.a2 << "/"
                                        << m.columns2);
        TKLDScanSearchConditionArray array;
        Add(array, m.kind1, m.a1, m.columns1);
        Add(array, m.kind2, m.a2, m.columns2);
        bool empty = false;
        TKLDAccessPath(f.Tbl, f.Cursor).MergeConditions(array, empty);
        EXPECT_EQ(empty, m.empty);
        if (m.empty) {
            EXPECT_EQ(array.Count(), 2) << "a contradiction leaves the array as it was";
            continue;
        }
        ASSERT_EQ(array.Items.size(), m.kept);
        EXPECT_EQ(array.Items[0]->Condition, m.firstKind);
        EXPECT_EQ(KeyA(*array.Items[0]), m.firstA);
        EXPECT_EQ(array.Items[0]->KeyFieldCount, m.firstColumns);
    }
}

TEST_F(AccessPath, RangeWithAContradictingEqualityIsEmpty)
{
    // The value 25 satisfies A >= 10 but not A < 20, so the conflict has to be found even though
    // one of the two bounds agrees with the equality.
    TKLDScanSearchConditionArray array;
    Add(array, scGreaterEqual, 10);
    Add(array, scLower, 20);
    Add(array, scEqual, 25);
    bool empty = false;
    TKLDAccessPath(f.Tbl, f.Cursor).MergeConditions(array, empty);
    EXPECT_TRUE(empty);
}

TEST_F(AccessPath, EqualityOnAUniqueOneColumnIndexIsTakenAtOnce)
{
    const std::int32_t byB = f.AddIndex({"B"}, false, "IB");
    const std::int32_t unique = f.AddIndex({"A"}, true, "UA");
    TKLDScanSearchConditionArray array;
    // Three candidates on three indexes: an equality on a column with many duplicates, an open
    // range, and an equality that can match one row at most. The last wins from position 2, so
    // being first in the array gives no advantage.
    Add(array, scEqual, 0, 1, "odd", byB);
    Add(array, scGreater, 3);
    Add(array, scEqual, 7, 1, "odd", unique);
    // Neither result can be -2, so the checks prove that both were written; an end of -1 means no
    // closing condition.
    std::int32_t start = -2, end = -2;
    TKLDAccessPath(f.Tbl, f.Cursor).ChooseScanConditions(array, true, start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, -1);
}

TEST_F(AccessPath, NarrowRangeBeatsAFullPassAndIsOrderedByDirection)
{
    TKLDScanSearchConditionArray array;
    // The upper bound is added first on purpose: position 0 is A < 12 and position 1 is A >= 10.
    // Only the rows 10 and 11 lie between them, and reversing the direction must swap the two
    // positions.
    Add(array, scLower, 12);
    Add(array, scGreaterEqual, 10);
    TKLDAccessPath path(f.Tbl, f.Cursor);
    f.Cursor.FirstPosition = true;
    std::int32_t start = -1, end = -1;
    path.ChooseScanConditions(array, true, start, end);
    EXPECT_EQ(start, 1) << "going forward the lower bound starts";
    EXPECT_EQ(end, 0);
    path.ChooseScanConditions(array, false, start, end);
    EXPECT_EQ(start, 0) << "going backward the upper bound starts";
    EXPECT_EQ(end, 1);
}

TEST_F(AccessPath, KeySearchNeedsAnIndexAndRangesFollowTheirExclusiveFlags)
{
    TKLDScanSearchConditionArray array;
    TKLDAccessPath path(f.Tbl, f.Cursor);
    // The cursor has no index selected yet, so a key search has nothing to search on and is
    // refused.
    EXPECT_EQ(NativeErrorOf([&] { path.BuildScanConditions(array, true, nullptr, scEqual); }), kErrNoActiveIndexSet.Code);

    auto from = f.Row(2), to = f.Row(8);
    f.Cursor.FIndexID = index;
    f.Cursor.FRangeStartBuffer = from.data();
    f.Cursor.FRangeStartKeyFieldCount = 1;
    f.Cursor.FRangeStartExclusive = true;
    f.Cursor.FRangeEndBuffer = to.data();
    f.Cursor.FRangeEndKeyFieldCount = 1;
    TKLDScanSearchConditionArray range;
    // With no key and scNone the conditions come from the cursor's range alone. The start is
    // flagged exclusive and becomes A > 2; the end is not and becomes A <= 8.
    path.BuildScanConditions(range, true, nullptr, scNone);
    ASSERT_EQ(range.Count(), 2);
    EXPECT_EQ(range.Items[0]->Condition, scGreater);
    EXPECT_EQ(range.Items[1]->Condition, scLowerEqual);
    EXPECT_EQ(KeyA(*range.Items[1]), 8);
}
