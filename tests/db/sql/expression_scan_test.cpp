/*
 * Checks how a filter turns into bounds on index keys, and how equalities between two row sources
 * are taken out as join pairs. In the scan tests a shared table of forty rows gets its indexes
 * first, then a filter is parsed against the cursor, and a condition array derives bounds from it.
 * Bounds chosen for a scan take their comparisons out of the filter tree and must put the same
 * nodes back afterwards, so tree shape and node addresses are compared as well as rows. The join
 * and merge tests build their trees by hand and need no table.
 */
#include "db/sql/expr_operands.h"
#include "db/sql/data_operator.h"
#include "db/sql/expr_operators.h"
#include "db/sql/expression.h"
#include "db/sql/expression_services.h"
#include "db/storage/table/access_path.h"

#include "db/storage/schema/schema_test_util.h"
#include "db/storage/table/scan_test_support.h"

#include <gtest/gtest.h>

using scan_test::Fixture;

namespace {

class ExpressionScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A runs from 1 to 40 and B holds "odd" or "even" with it, twenty rows each. The expected
        // row lists further down are worked out from this pattern, so changing it changes them
        // too.
        for (std::int32_t a = 1; a <= 40; ++a)
            f.Insert(a, a % 2 ? "odd" : "even");
    }
    // The table assigns the object ID while adding the index, so it is read from the definition
    // only after that call. Tests use it to select the cursor's index or to recognise the one a
    // scan chose.
    std::int32_t AddIndex(const char *name, std::vector<TKLDIndexColumn> columns, bool unique = false)
    {
        TKLDIndexDef def;
        def.SetName(name);
        def.FUnique = unique;
        def.FIndexColumns = std::move(columns);
        f.Tbl.AddIndex(def, f.Cursor);
        return def.FObjectID;
    }
    // The result is bound to the fixture's cursor. Tests that store its raw pointer in the cursor
    // keep the returned owner alive for as long as they walk.
    std::unique_ptr<TKLDExpression> Filter(const char *text)
    {
        auto e = std::make_unique<TKLDExpression>();
        e->ParseForFilter(&f.Cursor, text, false, false);
        return e;
    }
    TKLDIndexDefs &Defs() { return f.Tbl.IndexManager()->IndexDefs(); }

    Fixture f;
};

// One filter with the number of bounds it yields over all indexes, and the condition of the first
// of them. When the number is 0 there is no first bound and that member is not looked at.
struct BoundCase {
    const char *filter;
    std::int32_t bounds;
    TKLDSearchCondition first;
};

} // namespace

TEST_F(ExpressionScan, ComparisonsWithAConstantBoundAnIndex)
{
    // Two indexes start with A and one with B, so a usable comparison on A counts twice and one on
    // B once: "A = 7 AND B > 'k'" gives 2 + 1 = 3.
    AddIndex("IA", {{"A", false, false, 0}});
    AddIndex("IADesc", {{"A", true, false, 0}});
    AddIndex("IB", {{"B", false, false, 0}});
    const BoundCase cases[] = {
        {"A = 7", 2, scEqual},
        {"7 < A", 2, scGreater},         // the column on the right
        {"A > 5", 2, scGreater},         // and scLower on the descending index
        {"A IS NULL", 2, scEqual},
        {"A IS NOT NULL", 2, scGreater}, // above the NULL key
        {"A = 7 AND B > 'k'", 3, scEqual},
        {"A <> 5", 0, scNone},
        {"A = 7 OR A = 8", 0, scNone},
        {"NOT (A = 7)", 0, scNone},
        {"A = 2.5", 0, scNone},          // no exact key in an INTEGER column
        {"B = 'abcdefghijklmnopqrstuvwxyz'", 0, scNone}, // longer than the column
        {"B LIKE 'od%'", 0, scNone},     // a prefix comparison is matched row by row
        {"UPPER(B) = 'ODD'", 0, scNone}, // no case-insensitive index
    };
    for (const BoundCase &c : cases) {
        SCOPED_TRACE(c.filter);
        auto e = Filter(c.filter);
        // A new array for each filter keeps the count free of bounds from the case before.
        TKLDScanSearchConditionArray bounds;
        e->CreateIndexScanConditions(Defs(), bounds, 0);
        // The check must stop the test on a mismatch, because the first item is read right after
        // it.
        ASSERT_EQ(bounds.Count(), c.bounds);
        if (c.bounds == 0)
            continue;
        const TKLDScanSearchCondition &b = *bounds.Items[0];
        EXPECT_EQ(b.Condition, c.first);
        EXPECT_TRUE(b.CreatedFromExpression);
        // Each of the three indexes has a single column, so no bound can cover more than one.
        EXPECT_EQ(b.KeyFieldCount, 1);
        ASSERT_EQ(b.ParentExpressions.size(), 1u);
        EXPECT_EQ(b.ParentExpressions[0], e.get());
    }
    auto greater = Filter("A > 5");
    TKLDScanSearchConditionArray bounds;
    greater->CreateIndexScanConditions(Defs(), bounds, 0);
    ASSERT_EQ(bounds.Count(), 2);
    // In descending order the keys greater than 5 stand before 5, so the same comparison becomes a
    // lower bound there, with the same key value.
    EXPECT_EQ(bounds.Items[1]->Condition, scLower);
    EXPECT_EQ(Fixture::A(bounds.Items[1]->KeyRecordBuffer), 5);
}

TEST_F(ExpressionScan, UpperCaseComparisonUsesACaseInsensitiveIndexOnly)
{
    // The third member of the column entry makes the index case-insensitive; the second, false
    // here, is the descending flag.
    AddIndex("IBNoCase", {{"B", false, true, 0}});
    // UPPER(B) = 'ODD' asks for the rows a case-insensitive key finds. 'Odd' is not in upper case,
    // so UPPER(B) can never equal it, and B = 'odd' tells cases apart where this index does not.
    for (const auto &[text, bounds] :
         std::vector<std::pair<const char *, int>>{{"UPPER(B) = 'ODD'", 1}, {"UPPER(B) = 'Odd'", 0}, {"B = 'odd'", 0}}) {
        SCOPED_TRACE(text);
        auto e = Filter(text);
        TKLDScanSearchConditionArray array;
        e->CreateIndexScanConditions(Defs(), array, 0);
        EXPECT_EQ(array.Count(), bounds);
    }
}

TEST_F(ExpressionScan, EqualitiesWidenAMultiColumnBound)
{
    AddIndex("IAB", {{"A", false, false, 0}, {"B", false, false, 0}});
    // Equalities on A and B fill both key columns in either written order, and IS NULL counts as
    // an equality. After A > 1 the matching B values no longer lie together in the index, so the
    // bound stays at one column.
    for (const auto &[text, columns] : std::vector<std::pair<const char *, int>>{
             {"A = 1 AND B = 'odd'", 2}, {"B = 'odd' AND A = 1", 2}, {"A > 1 AND B = 'odd'", 1}, {"A = 1 AND B IS NULL", 2}}) {
        SCOPED_TRACE(text);
        auto e = Filter(text);
        TKLDScanSearchConditionArray array;
        // The expression itself takes the first place in the array, so a count of 2 means one
        // bound, found at position 1.
        array.AddExpression(e.get());
        array.CreateIndexScanConditionsFromExpressions(Defs(), 0);
        ASSERT_EQ(array.Count(), 2);
        EXPECT_EQ(array.Items[1]->KeyFieldCount, columns);
    }
}

TEST_F(ExpressionScan, ChosenNodesLeaveTheConditionForTheScanAndComeBack)
{
    AddIndex("IA", {{"A", false, false, 0}});
    auto e = Filter("A = 1 AND B = 'odd'");
    // The address is kept before anything is moved, to show later that the very same node returns
    // and not a copy.
    TKLDExprNode *equality = e->Root()->Children[0].get();
    TKLDScanSearchConditionArray array;
    array.AddExpression(e.get());
    array.CreateIndexScanConditionsFromExpressions(Defs(), 0);
    ASSERT_EQ(array.Count(), 2);
    // The arguments are the positions of the start and end bounds, with -1 for no end. The
    // equality leaves the tree because the bound already answers it, while the B comparison stays
    // to be tested on the rows.
    array.ExtractChosenConditionsFromExpressions(1, -1);
    ASSERT_EQ(e->Root()->Children.size(), 1u);
    EXPECT_NE(e->Root()->Children[0].get(), equality);
    array.ReturnExtractedConditionsToExpressions(1, -1);
    ASSERT_EQ(e->Root()->Children.size(), 2u);
    EXPECT_EQ(e->Root()->Children[0].get(), equality) << "given back in its place";

    // Two bounds among other parts go back between them, in written order.
    auto parts = Filter("B = 'odd' AND A >= 1 AND B = 'even' AND A <= 5");
    // Lists the addresses of the root's children as they stand, so two calls compare both identity
    // and order.
    const auto order = [&] {
        std::vector<const TKLDExprNode *> nodes;
        for (const auto &child : parts->Root()->Children)
            nodes.push_back(child.get());
        return nodes;
    };
    const std::vector<const TKLDExprNode *> written = order();
    TKLDScanSearchConditionArray bounds;
    bounds.AddExpression(parts.get());
    bounds.CreateIndexScanConditionsFromExpressions(Defs(), 0);
    // The expression, A >= 1, A <= 5 and the bound above NULL keys.
    ASSERT_EQ(bounds.Count(), 4);
    // Positions 1 and 2 are A >= 1 and A <= 5. Taking both leaves two of the four parts, taking
    // one leaves three. The reversed pair shows that the order of the bounds does not decide where
    // the nodes go back, and the same array has to serve all three rounds.
    for (const auto &[start, end] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{2, -1}}) {
        bounds.ExtractChosenConditionsFromExpressions(start, end);
        EXPECT_EQ(parts->Root()->Children.size(), end == -1 ? 3u : 2u);
        bounds.ReturnExtractedConditionsToExpressions(start, end);
        EXPECT_EQ(order(), written) << start << ", " << end;
    }

    // Here the comparison is the root itself and not a child of an AND, so extracting it leaves
    // the whole expression empty until it is given back.
    auto single = Filter("A = 1");
    TKLDScanSearchConditionArray one;
    one.AddExpression(single.get());
    one.CreateIndexScanConditionsFromExpressions(Defs(), 0);
    one.ExtractChosenConditionsFromExpressions(1, -1);
    EXPECT_TRUE(single->IsEmpty());
    one.ReturnExtractedConditionsToExpressions(1, -1);
    EXPECT_FALSE(single->IsEmpty());
}

TEST_F(ExpressionScan, FilteredScansReadThroughTheChosenIndex)
{
    const std::int32_t unique = AddIndex("UA", {{"A", false, false, 0}}, true);
    AddIndex("IB", {{"B", false, false, 0}});
    auto e = Filter("B = 'odd' AND A = 7");
    // The cursor holds a plain pointer, so the expression stays owned by this test.
    f.Cursor.FFilterExpression = e.get();

    TKLDScanSearchConditionArray array;
    TKLDAccessPath path(f.Tbl, f.Cursor);
    // The array is filled in this order: the path's own conditions with the filter expression,
    // then the bounds derived from that expression, and only then the choice among them.
    path.BuildScanConditions(array, true, nullptr, scNone);
    array.CreateIndexScanConditionsFromExpressions(Defs(), 0);
    std::int32_t start = -1, end = -1;
    path.ChooseScanConditions(array, true, start, end);
    // A start of -1 means that nothing was chosen, and it must not be used as a position.
    ASSERT_GE(start, 0);
    EXPECT_EQ(array.Items[static_cast<std::size_t>(start)]->IndexID, unique)
        << "an equality on a unique one-column index is taken at once";

    // The walk chooses and extracts its bounds on its own. Only row 7 has A = 7, and its B is
    // "odd", so both parts of the filter hold.
    EXPECT_EQ(f.Walk(true), (std::vector<std::int32_t>{7}));
    EXPECT_EQ(e->Root()->Children.size(), 2u) << "the condition is whole again";

    // A change of the view gives up the cursor's bitmap, as the cursor does.
    auto range = Filter("A >= 30 AND B = 'even'");
    f.Cursor.FFilterExpression = range.get();
    f.Cursor.FRecordBitmap.reset();
    // Of the rows 30 to 40 the six even ones remain. The backward walk gives the exact reverse,
    // and the record count follows the filter instead of the table's forty rows.
    EXPECT_EQ(f.Walk(true), (std::vector<std::int32_t>{30, 32, 34, 36, 38, 40}));
    EXPECT_EQ(f.Walk(false), (std::vector<std::int32_t>{40, 38, 36, 34, 32, 30}));
    EXPECT_EQ(f.Tbl.GetRecordCount(f.Cursor), 6);

    // Read in the order of the B index, bounded on the A index.
    f.Cursor.FIndexID = Defs().GetIndexDefByName("IB")->FObjectID;
    auto other = Filter("A < 4");
    f.Cursor.FFilterExpression = other.get();
    f.Cursor.FRecordBitmap.reset();
    // Rows 1, 2 and 3 hold "odd", "even" and "odd". In B order row 2 comes first and the two equal
    // keys follow as 1, 3; going backward turns the ties round too.
    EXPECT_EQ(f.Walk(true), (std::vector<std::int32_t>{2, 1, 3})); // "even" before "odd"
    EXPECT_EQ(f.Walk(false), (std::vector<std::int32_t>{3, 1, 2}));
}

TEST_F(ExpressionScan, FilterContradictingTheRangeFindsNothing)
{
    f.Cursor.FIndexID = AddIndex("IA", {{"A", false, false, 0}});
    // The cursor keeps pointers into these key buffers, so they have to live through both walks.
    auto from = f.Row(10), to = f.Row(20);
    f.Cursor.FRangeStartBuffer = from.data();
    f.Cursor.FRangeStartKeyFieldCount = 1;
    f.Cursor.FRangeEndBuffer = to.data();
    f.Cursor.FRangeEndKeyFieldCount = 1;
    // The range is 10 up to but not including 20. A = 25 lies outside it, so range and filter
    // together leave no rows, while A = 15 lies inside and is found.
    f.Cursor.FRangeEndExclusive = true;
    auto e = Filter("A = 25");
    f.Cursor.FFilterExpression = e.get();
    EXPECT_TRUE(f.Walk(true).empty());
    auto inside = Filter("A = 15");
    f.Cursor.FFilterExpression = inside.get();
    f.Cursor.FRecordBitmap.reset();
    EXPECT_EQ(f.Walk(true), (std::vector<std::int32_t>{15}));
}

namespace {

// An operator whose columns are a list of names of one table.
class Columns : public TKLDExprRowSource {
public:
    Columns(std::string table, std::vector<std::string> names) : Table(std::move(table)), Names(std::move(names)) {}
    // Gives the position of every column that matches, so a caller can tell none, one and several
    // apart. An empty table name matches this source whatever its name is; names are compared with
    // case, and the three flags play no part.
    std::vector<std::int32_t> FieldExists(std::string_view table, std::string_view name, bool, bool,
                                          bool) override
    {
        std::vector<std::int32_t> found;
        for (std::size_t i = 0; i < Names.size(); ++i)
            if ((table.empty() || table == Table) && name == Names[i])
                found.push_back(static_cast<std::int32_t>(i));
        return found;
    }
    // The number must be a position handed out by FieldExists, as it is used without a range
    // check.
    TKLDExprRowField FieldInfo(std::int32_t no) override { return {Names[static_cast<std::size_t>(no)], aftInteger, 4, 0}; }
    void GetFieldValue(TKLDVariant &, std::int32_t, bool, bool) override {}
    bool IsAOGroupBy() const override { return false; }
    std::string Table;
    std::vector<std::string> Names;
};

// The node has no cursor and stays unbound. Table and name are given here in the reverse of the
// constructor's order.
std::unique_ptr<TKLDExprNode> Field(const char *table, const char *name)
{
    return std::make_unique<TKLDExprNodeField>(nullptr, name, table);
}

// The three flags switch on three-valued logic and leave case-insensitive and partial comparison
// off.
std::unique_ptr<TKLDExprNode> Equal(std::unique_ptr<TKLDExprNode> a, std::unique_ptr<TKLDExprNode> b)
{
    return std::make_unique<TKLDExprNodeComparison>(doEQ, std::move(a), std::move(b), true, false, false);
}

} // namespace

TEST(ExpressionJoins, EqualitiesBetweenTwoOperatorsAreExtracted)
{
    Columns a("A", {"X", "Z"}), b("B", {"Y"});
    auto root = std::make_unique<TKLDExprNodeBoolean>(doAND);
    // The operand of the second source is written first, to show that the lists follow the text
    // and not the order of the sources passed in.
    root->AddChild(Equal(Field("B", "Y"), Field("A", "X")));
    // A comparison that is no equality cannot become a join pair, so it must stay behind as the
    // root's only child.
    root->AddChild(std::make_unique<TKLDExprNodeComparison>(
        doGT, Field("A", "Z"), std::make_unique<TKLDExprNodeConst>(), true, false, false));
    TKLDExpression e(std::move(root));
    std::vector<TKLDSelectListItem> first, second;
    EXPECT_EQ(e.ExtractJoinConditions(&a, &b, first, second), 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].FieldName, "Y") << "pairs keep the written order";
    EXPECT_EQ(second[0].FieldName, "X");
    ASSERT_EQ(e.Root()->Children.size(), 1u);
    EXPECT_EQ(e.Root()->Children[0]->Operator, doGT);

    // X exists in both sources, and without a table name nothing says which one is meant, so
    // extraction raises an error instead of picking one.
    Columns both("C", {"X", "Y"});
    TKLDExpression ambiguous(Equal(Field("", "X"), Field("", "Y")));
    EXPECT_EQ(NativeErrorOf([&] { ambiguous.ExtractJoinConditions(&a, &both, first, second); }), kErrAmbiguousLeftField.Code);

    // Both columns belong to A, so the equality filters one source and joins nothing. It yields 0
    // pairs and stays in the expression.
    TKLDExpression sameSide(Equal(Field("A", "X"), Field("A", "Z")));
    EXPECT_EQ(sameSide.ExtractJoinConditions(&a, &b, first, second), 0);
    EXPECT_FALSE(sameSide.IsEmpty());
}

TEST(ExpressionParts, AddedPartsJoinTheRootAnd)
{
    TKLDExpression target(Equal(Field("", "X"), Field("", "Y")));
    // The source is itself an AND of two parts. Its children join the new root AND directly,
    // giving 1 + 2 = 3 children on one level, and the nodes are moved, which leaves the source
    // empty.
    auto part = std::make_unique<TKLDExprNodeBoolean>(doAND);
    part->AddChild(Equal(Field("", "P"), Field("", "Q")));
    part->AddChild(Equal(Field("", "R"), Field("", "S")));
    TKLDExpression source(std::move(part));
    target.AddAndMoveNodesFromExpression(source);
    EXPECT_TRUE(source.IsEmpty());
    ASSERT_EQ(target.Root()->Operator, doAND);
    EXPECT_EQ(target.Root()->Children.size(), 3u);
}
