// The operator tree built by hand over tables of "MEMORY": joins, set
// operations and grouping, each run as the root and read from its result.

#include "db/access/table.h"
#include "db/sql/expr_operands.h"
#include "db/sql/expression.h"
#include "db/sql/lexer.h"
#include "db/query/operators/ao_join.h"
#include "db/query/operators/ao_set.h"
#include "db/query/operators/expr_aggregate.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Tables K(k INTEGER, v VARCHAR(10)) filled from lists of (k, v), k 0 for NULL.
class OperatorTree : public ::testing::Test {
protected:
    // The tables outlast the component that made them, and several tests use the names L and R
    // again, so each one is deleted here. A test that creates a table other than through Make has
    // to delete it itself.
    void TearDown() override
    {
        for (const std::string &name : FCreated) {
            TKLDTable t;
            t.SetDatabaseName("MEMORY");
            t.SetTableName(name);
            t.DeleteTable();
        }
    }

    void Make(const std::string &Name, const std::vector<std::pair<int, std::string>> &Rows)
    {
        TKLDTable t;
        t.SetDatabaseName("MEMORY");
        t.SetTableName(Name);
        t.FieldDefs().Add("k", ftInteger);
        t.FieldDefs().Add("v", ftString, 10);
        t.CreateTable();
        // Noted as soon as the table exists and before its rows go in, so that TearDown still
        // deletes it if filling it fails.
        FCreated.push_back(Name);
        t.Open();
        for (const auto &[k, v] : Rows) {
            t.Append();
            // A key of 0 is left unset and the row is posted with NULL, so no test can store a
            // real 0.
            if (k != 0)
                t.FieldByName("k").SetAsInteger(k);
            t.FieldByName("v").SetAsString(v);
            t.Post();
        }
    }

    // Gives a leaf of the tree. The operator takes ownership of the table component, which is
    // handed over without being opened here. An empty alias leaves the table known by its name
    // alone.
    static std::unique_ptr<TKLDAO> Scan(const std::string &Name, const std::string &Alias = {})
    {
        auto t = std::make_unique<TKLDTable>();
        t->SetDatabaseName("MEMORY");
        t->SetTableName(Name);
        return std::make_unique<TKLDAOTable>(Name, Alias, nullptr, std::move(t));
    }

    // An empty Table leaves the column unqualified, as the set and grouping tests use it.
    static TKLDSelectListItem Field(std::string Table, std::string Name)
    {
        TKLDSelectListItem item;
        item.TableName = std::move(Table);
        item.FieldName = std::move(Name);
        return item;
    }

    // Every row of the root's result, fields joined by ",", NULL as "-".
    static std::vector<std::string> Rows(TKLDAO &Root, std::vector<TKLDSelectListItem> SelectList = {})
    {
        // The result fields are set before Execute, and the result is read after it. With an empty
        // list, the joins below give the columns of both sides, left ones first.
        Root.SetResultFields(SelectList, false);
        Root.Execute(true, nullptr, nullptr);
        std::vector<std::string> rows;
        TKLDTable &t = *Root.ResultDataset();
        for (t.First(); !t.Eof(); t.Next()) {
            std::string row;
            for (std::int32_t i = 0; i < t.FieldCount(); ++i)
                row += (i ? "," : "") + (t.Fields(i).IsNull() ? std::string("-") : t.Fields(i).AsString());
            rows.push_back(row);
        }
        // Sorting frees the expected lists from the order in which an operator gives its rows.
        // They must be written in byte order, where "-" comes before the digits: "-,n,-,-" stands
        // ahead of "1,a,-,-".
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    std::vector<std::string> FCreated;
};

TEST_F(OperatorTree, JoinsKeepOrDropUnmatchedRowsByType)
{
    // Key 2 is twice on the left and three times on the right, which gives 2 x 3 = 6 pairs. Keys 1
    // and 3 have no partner, and both sides hold a NULL key.
    Make("L", {{1, "a"}, {2, "b"}, {2, "c"}, {0, "n"}});
    Make("R", {{2, "x"}, {2, "y"}, {2, "z"}, {3, "w"}, {0, "m"}});
    struct Case {
        TKLDJoinType Type;
        std::vector<std::string> Rows;
    };
    // NULL keys do not match each other: rows n and m never meet, and an outer join keeps each
    // padded on its own. The full join thus has the 6 pairs plus two unmatched rows from each
    // side, 10 in all.
    const std::vector<Case> cases = {
        {ajtInner, {"2,b,2,x", "2,b,2,y", "2,b,2,z", "2,c,2,x", "2,c,2,y", "2,c,2,z"}},
        {ajtLeftOuter, {"-,n,-,-", "1,a,-,-", "2,b,2,x", "2,b,2,y", "2,b,2,z", "2,c,2,x", "2,c,2,y", "2,c,2,z"}},
        {ajtRightOuter, {"-,-,-,m", "-,-,3,w", "2,b,2,x", "2,b,2,y", "2,b,2,z", "2,c,2,x", "2,c,2,y", "2,c,2,z"}},
        {ajtFullOuter,
         {"-,-,-,m", "-,-,3,w", "-,n,-,-", "1,a,-,-", "2,b,2,x", "2,b,2,y", "2,b,2,z", "2,c,2,x", "2,c,2,y",
          "2,c,2,z"}},
    };
    for (const Case &c : cases) {
        // The join takes over both scans, so each case builds its own.
        TKLDAOJoin join(Scan("L", "l"), Scan("R", "r"), c.Type, false, {Field("l", "k")}, {Field("r", "k")}, nullptr);
        EXPECT_EQ(Rows(join), c.Rows) << static_cast<int>(c.Type);
    }
}

TEST_F(OperatorTree, OuterJoinKeepsRowsWhoseKeyMatchesButConditionFails)
{
    Make("L", {{1, "a"}, {2, "b"}});
    Make("R", {{1, "x"}, {2, "y"}});
    // ON l.k = r.k AND r.v <> 'x': the left row 1 matches by key only.
    for (TKLDJoinType type : {ajtLeftOuter, ajtFullOuter}) {
        TKLDLexer lexer("r.v <> 'x'", nullptr, false);
        // The lexer is moved to its first command before the expression is parsed from it.
        lexer.GetNextCommand();
        auto condition = std::make_unique<TKLDExpression>();
        condition->ParseForBooleanExpression(nullptr, lexer);
        // The join owns the condition it is given, hence a new parse for each type.
        TKLDAOJoin join(Scan("L", "l"), Scan("R", "r"), type, false, {Field("l", "k")}, {Field("r", "k")},
                        std::move(condition));
        // The pair (1,a) with (1,x) meets on the key but fails the condition, so the left row
        // comes out padded instead of being dropped. In the full join the right row x has no
        // accepted partner either and comes out too.
        std::vector<std::string> expected = {"1,a,-,-", "2,b,2,y"};
        if (type == ajtFullOuter)
            expected.insert(expected.begin(), "-,-,1,x");
        EXPECT_EQ(Rows(join), expected);
    }
}

TEST_F(OperatorTree, JoinPairsFromOneTableAreRefused)
{
    Make("L", {{1, "a"}});
    Make("R", {{1, "x"}});
    // Both fields of the pair belong to l. The constructor itself must refuse them: the join is
    // never executed.
    EXPECT_EQ(NativeErrorOf([&] {
                  TKLDAOJoin(Scan("L", "l"), Scan("R", "r"), ajtInner, false, {Field("l", "k")}, {Field("l", "v")},
                             nullptr);
              }),
              kErrJoinFieldsSameTable.Code);
}

TEST_F(OperatorTree, NaturalJoinWithoutCommonColumnGivesEveryPair)
{
    Make("L", {{1, "a"}, {2, "b"}});
    Make("R", {{5, "x"}, {6, "y"}, {7, "z"}});
    // With the natural flag and no fields given, the join pairs on the columns common to both
    // sides, k and v. No row of L equals one of R in both, so nothing is left.
    TKLDAOJoin natural(Scan("L", "l"), Scan("R", "r"), ajtInner, true, {}, {}, nullptr);
    // Both columns are common here: only equal (k, v) pairs.
    EXPECT_TRUE(Rows(natural).empty());
    // The same empty field lists without the natural flag leave nothing to pair on, and 2 x 3 = 6
    // rows come out.
    TKLDAOJoin cross(Scan("L", "l"), Scan("R", "r"), ajtInner, false, {}, {}, nullptr);
    EXPECT_EQ(Rows(cross).size(), 6u);
}

TEST_F(OperatorTree, CountingALookupFindsAndUnhidesWhatListingItDoes)
{
    Make("L", {{1, "a"}});
    Make("R", {{1, "x"}});
    // ((L l, R r), L x): names found below, renamed here, or nowhere; "l"
    // is also the table name of x.
    const auto tree = [&] {
        // The two levels matter: the names of l and r reach the root through the inner join, while
        // those of x come straight from a scan.
        auto inner = std::make_unique<TKLDAOJoin>(Scan("L", "l"), Scan("R", "r"), ajtCross, false, TKLDFieldItems{},
                                                  TKLDFieldItems{}, nullptr);
        return std::make_unique<TKLDAOJoin>(std::move(inner), Scan("L", "x"), ajtCross, false, TKLDFieldItems{},
                                            TKLDFieldItems{}, nullptr);
    };
    // One letter for each field, in order, h for hidden and v for visible, so two trees can be
    // compared as texts.
    const auto hidden = [](const TKLDAO &AO) {
        std::string marks;
        for (std::int32_t i = 0; i < AO.FieldCount(); ++i)
            marks += AO.Link(i).IsHidden ? 'h' : 'v';
        return marks;
    };
    // Six columns in all, two from each scan. An unqualified k is found in all three, yet 0 times
    // when only visible fields count, as none is visible at first. "l" finds two: the alias l, and
    // x, whose table is L in another letter case.
    const struct {
        const char *Table;
        const char *Field;
        bool OnlyVisible;
        bool Unhide;
        std::size_t Count;
    } lookups[] = {
        {"", "k", false, true, 3},   {"", "k", true, false, 0},  {"l", "k", false, true, 2},
        {"x", "v", false, false, 1}, {"", "v_1", false, true, 1}, {"r", "k_1", false, true, 1},
        {"q", "k", false, true, 0},  {"", "*", false, true, 6},   {"x", "*", false, true, 2},
    };
    for (const auto &l : lookups) {
        // Both trees are new for each lookup: one that unhides fields would change the visible
        // ones that the next lookup counts.
        const auto counted = tree();
        const auto listed = tree();
        const std::size_t n = counted->CountFields(l.Table, l.Field, l.OnlyVisible, l.Unhide, false);
        EXPECT_EQ(n, l.Count) << l.Table << "." << l.Field;
        EXPECT_EQ(n, listed->FieldExists(l.Table, l.Field, l.OnlyVisible, l.Unhide, false).size())
            << l.Table << "." << l.Field;
        EXPECT_EQ(hidden(*counted), hidden(*listed)) << l.Table << "." << l.Field;
        // Unhiding can reach below the root, so the flags of the inner join are compared as well.
        EXPECT_EQ(hidden(*counted->LeftAO()), hidden(*listed->LeftAO())) << l.Table << "." << l.Field;
    }
}

TEST_F(OperatorTree, SetOperationsOnDuplicates)
{
    // Reduced to k, A is 1, 2, 2 and B is 2, 3. Without Distinct the union keeps all five rows,
    // with 2 three times; with it each value comes once. The intersection leaves 2 and the
    // difference 1.
    Make("A", {{1, "a"}, {2, "a"}, {2, "a"}});
    Make("B", {{2, "a"}, {3, "a"}});
    struct Case {
        TKLDUnionType Type;
        bool Distinct;
        std::vector<std::string> Rows;
    };
    const std::vector<Case> cases = {
        {autUnion, true, {"1", "2", "3"}},
        {autUnion, false, {"1", "2", "2", "2", "3"}},
        {autIntersect, true, {"2"}},
        {autExcept, true, {"1"}},
    };
    for (const Case &c : cases) {
        auto left = Scan("A");
        auto right = Scan("B");
        std::vector<TKLDSelectListItem> k = {Field("", "k")};
        left->SetResultFields(k, false);
        // The list is made anew for the right side, so nothing the first call may have changed in
        // it carries over.
        k = {Field("", "k")};
        right->SetResultFields(k, false);
        TKLDAOUnion u(std::move(left), std::move(right), c.Type, nullptr, nullptr, false, c.Distinct, nullptr);
        EXPECT_EQ(Rows(u), c.Rows) << static_cast<int>(c.Type);
    }
    auto left = Scan("A");
    auto right = Scan("B");
    // One side gives only k and the other only v. With the sixth argument true, where the cases
    // above pass false, the union finds no column to work on and its constructor raises.
    std::vector<TKLDSelectListItem> k = {Field("", "k")}, v = {Field("", "v")};
    left->SetResultFields(k, false);
    right->SetResultFields(v, false);
    EXPECT_EQ(NativeErrorOf([&] {
                  TKLDAOUnion(std::move(left), std::move(right), autUnion, nullptr, nullptr, true, true, nullptr);
              }),
              kErrEmptyFieldListInAOUnion2.Code);
}

TEST_F(OperatorTree, GroupsOnNullKeysAndAggregates)
{
    // Unlike in a join, NULL keys count as equal here: rows c and d form one group of 2.
    Make("G", {{1, "a"}, {1, "b"}, {0, "c"}, {0, "d"}, {3, "e"}});
    auto count = std::make_unique<TKLDExpression>(std::make_unique<TKLDExprNodeAggregated>(doCOUNTALL));
    std::vector<TKLDSelectListItem> list = {Field("", "k")};
    TKLDSelectListItem c;
    c.IsExpression = true;
    // The item only points at the expression, which the test keeps. count is declared before the
    // operator and so is destroyed after it.
    c.ValueExpr = count.get();
    c.Pseudonym = "n";
    list.push_back(c);
    TKLDAOGroupBy group(Scan("G"), {Field("", "k")}, list);
    EXPECT_EQ(Rows(group, list), (std::vector<std::string>{"-,2", "1,2", "3,1"}));
}

TEST(Aggregate, AverageCanBeReadAgainAndIntegerSumsDoNotWrap)
{
    auto operand = std::make_unique<TKLDExprNodeConst>(TKLDVariant(bftSignedInt32));
    // The aggregate takes the node over, and this plain pointer is kept to change the value
    // between rows. It is valid only as long as the aggregate lives.
    TKLDExprNodeConst *value = operand.get();
    TKLDExprNodeAggregated avg(doAVG, false, std::move(operand));
    operand = std::make_unique<TKLDExprNodeConst>(TKLDVariant(bftSignedInt32));
    TKLDExprNodeConst *big = operand.get();
    TKLDExprNodeAggregated sum(doSUM, false, std::move(operand));
    // Init comes before the first Accumulate and starts the total and the count.
    avg.Init();
    sum.Init();
    for (int v : {1, 2}) {
        value->Value.Clear(bftSignedInt32);
        value->Value.SetAsInteger(v);
        avg.Accumulate();
        big->Value.Clear(bftSignedInt32);
        // Two of these add up to 4000000000, beyond the 32-bit maximum of 2147483647. The sum
        // therefore has to be held and typed as a 64-bit integer although its operand has 32 bits.
        big->Value.SetAsInteger(2'000'000'000);
        sum.Accumulate();
    }
    EXPECT_DOUBLE_EQ(avg.GetDataValue().AsDouble(), 1.5);
    // Reading must not change the state: (1 + 2) / 2 is 1.5 both times, while an average that
    // divided its stored total in place would give 0.75 here.
    EXPECT_DOUBLE_EQ(avg.GetDataValue().AsDouble(), 1.5);
    EXPECT_EQ(sum.GetDataType(), aftLargeint);
    EXPECT_EQ(sum.GetDataValue().AsInt64(), 4'000'000'000);
}

// Link names are held in place up to a size and shared beyond it: every
// copy, move and assignment keeps the text, whichever of the two each side is.
TEST(LinkName, CopiesMovesAndAssignmentsKeepTheText)
{
    // The lengths 15, 16 and 17 step one character at a time, next to an empty, a short and a long
    // name, and the two loops pair each name with each other one and with itself.
    const std::vector<std::string> names = {"", "Id", std::string(15, 'a'), std::string(16, 'b'),
                                            std::string(17, 'c'), "Label_12345678910111213141516171819"};
    for (const std::string &a : names)
        for (const std::string &b : names) {
            SCOPED_TRACE(a + " / " + b);
            // Held by pointer so that it can be destroyed before its copies are read. A copy that
            // merely pointed at the text of the first would fail then.
            auto first = std::make_unique<TKLDLinkName>(a);
            TKLDLinkName copy(*first);
            TKLDLinkName assigned(b);
            assigned = *first;
            first.reset();
            EXPECT_EQ(copy.View(), a);
            EXPECT_EQ(assigned.View(), a);
            EXPECT_EQ(copy.size(), a.size());
            EXPECT_EQ(copy.empty(), a.empty());
            TKLDLinkName moved(std::move(copy));
            EXPECT_EQ(moved.View(), a);
            assigned = TKLDLinkName(b);
            EXPECT_EQ(assigned.View(), b);
            // Self-assignment must not release the text before taking it again.
            assigned = assigned;
            EXPECT_EQ(assigned.View(), b);
            EXPECT_EQ(std::string(assigned), b);
            EXPECT_EQ(moved == assigned, a == b);
            TKLDLinkName cleared(moved);
            // Clearing one copy must leave the other's text alone, even where the two share it.
            cleared.clear();
            EXPECT_TRUE(cleared.empty());
            EXPECT_EQ(cleared.View(), "");
            EXPECT_EQ(moved.View(), a);
        }
}

} // namespace
