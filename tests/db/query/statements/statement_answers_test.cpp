// Statements found wrong from outside, with the answers they must give, on a
// database file and on "MEMORY": a column named twice in the select list,
// EXCEPT and INTERSECT with a side read through an index or made by a join, a
// subquery reading a table of its outer query, a set operation's side
// filtering two tables on a column it does not show, ORDER BY by position over
// columns of one name and over a set operation that renames its columns,
// INSERT ... SELECT from a column declared wider than its target, aggregates
// over the range of an index, a subquery reading its outer query's table again
// under an alias, an ORDER BY after an INTERSECT on the right of a set
// operation, a table named two subqueries down past a nearer alias, a table
// changed under an alias, a statement refused for its text changing no row, a
// subquery over an outer join, a subquery reading a column of a joined row
// that nothing else names, a select-list alias that is another listed column's
// name, in a select and in a derived table, and comparisons with a constant
// served by an index over columns holding NULLs.

#include "db/query/operators/result_table_pool.h"

#include "db/query/statements/statement_fixture.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

class StatementAnswers : public StatementTest, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        FQuery->SetDatabaseName(GetParam());
    }
    void TearDown() override
    {
        FQuery->Close();
        // MEMORY's tables outlive the test.
        for (const std::string &name : FMade)
            Exec("DROP TABLE " + name);
        StatementTest::TearDown();
    }
    void Make(const std::string &Name, const std::string &Columns, const std::vector<std::string> &Rows)
    {
        Exec("CREATE TABLE " + Name + " (" + Columns + ")");
        FMade.push_back(Name);
        for (const std::string &row : Rows)
            Exec("INSERT INTO " + Name + " VALUES (" + row + ")");
    }
    std::vector<std::string> Sorted(const std::string &SQL)
    {
        std::vector<std::string> rows = RowsAsRead(SQL);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    using V = std::vector<std::string>;
    std::vector<std::string> FMade;
};

struct TAnswer {
    const char *SQL;
    std::vector<std::string> Columns;
    std::vector<std::string> Rows;
};

// Each column of the select list is a column of the result, however many
// times the same stored column is listed: a later one of a name already
// shown is shown as name_1, as the select list names a column listed twice.
TEST_P(StatementAnswers, AColumnListedTwiceGivesTwoColumns)
{
    const V twice = {"k", "k_1"};
    const TAnswer answers[] = {
        {"SELECT TOP 1 k, c.k FROM c", twice, {"1,1"}},
        {"SELECT TOP 1 x.k, k FROM c x", twice, {"1,1"}},
        {"SELECT y.k, y.k FROM c x INNER JOIN c y ON x.k = y.k", twice, {"1,1", "2,2"}},
        {"SELECT x.k, y.k FROM c x INNER JOIN c y ON x.k = y.k", twice, {"1,1", "2,2"}},
        {"SELECT y.k, y.k FROM c x NATURAL JOIN c y", twice, {"1,1", "2,2"}},
        {"SELECT x.k, k FROM c x NATURAL JOIN c y", twice, {"1,1", "2,2"}},
        {"SELECT y.k, y.k FROM c x FULL OUTER JOIN c y ON x.k = y.k", twice, {"1,1", "2,2"}},
        {"SELECT y.k, y.k, x.k FROM c x LEFT JOIN c y ON x.k = y.k", {"k", "k_1", "k_2"}, {"1,1,1", "2,2,2"}},
        {"SELECT x.k, y.k + 1 AS k FROM c x JOIN c y ON x.k = y.k", twice, {"1,2", "2,3"}},
        {"SELECT TOP 1 k, c.k, k AS z FROM c", {"k", "k_1", "z"}, {"1,1,1"}},
        {"SELECT k, c.k FROM c", twice, {"1,1", "2,2"}},
        {"SELECT DISTINCT k, c.k FROM c", twice, {"1,1", "2,2"}},
        {"SELECT TOP 5 k, c.k FROM c ORDER BY k DESC", twice, {"1,1", "2,2"}},
        {"SELECT TOP 1 k, c.k FROM c ORDER BY 2 DESC", twice, {"2,2"}},
    };
    Make("c", "k INTEGER", {});
    for (const TAnswer &a : answers) {
        EXPECT_EQ(Columns(a.SQL), a.Columns) << a.SQL;
        EXPECT_EQ(Sorted(a.SQL), V{}) << a.SQL;
    }
    Exec("INSERT INTO c VALUES (1)");
    Exec("INSERT INTO c VALUES (2)");
    for (const TAnswer &a : answers) {
        EXPECT_EQ(Columns(a.SQL), a.Columns) << a.SQL;
        EXPECT_EQ(Sorted(a.SQL), a.Rows) << a.SQL;
    }
    // A result of many columns, the repeated one among them.
    std::string wide = "SELECT TOP 1 k";
    V columns = {"k"};
    for (int i = 1; i <= 30; ++i) {
        const std::string name = "e" + std::to_string(i);
        wide += i == 15 ? ", c.k" : ", k + 0 AS " + name;
        columns.push_back(i == 15 ? "k_1" : name);
    }
    EXPECT_EQ(Columns(wide + " FROM c"), columns);
}

// A result table that cannot be made leaves nothing in the query's pool,
// and the statement reports its own error; the query answers afterwards.
TEST_P(StatementAnswers, AResultTableThatCannotBeMadeIsNotKept)
{
    Make("c", "k INTEGER", {"1", "2"});
    // A page of a work table holds several whole records: not of a column
    // two billion characters wide.
    const std::string wide = "SELECT k, CAST(k AS VARCHAR(2000000000)) AS w FROM c";
    std::string message;
    EXPECT_EQ(ErrorOf(wide, &message), 10124) << message;
    EXPECT_EQ(FQuery->ResultTablePool().Count(), 0u);
    for (int run = 0; run < 10; ++run) {
        EXPECT_EQ(RowsAsRead("SELECT TOP 1 k, c.k FROM c ORDER BY k"), V{"1,1"}) << run;
        EXPECT_EQ(FQuery->ResultTablePool().Count(), 1u) << run;
        EXPECT_EQ(ErrorOf(wide), 10124) << run;
        EXPECT_EQ(FQuery->ResultTablePool().Count(), 1u) << run;
    }
}

// EXCEPT and INTERSECT read both sides in the order of their columns,
// whichever index a side's WHERE picked.
TEST_P(StatementAnswers, SetOperationsWithASideReadThroughAnIndex)
{
    const std::pair<const char *, V> answers[] = {
        {"SELECT a FROM t WHERE b=10 EXCEPT SELECT a FROM t WHERE a=2", {"1"}},
        {"SELECT a FROM t WHERE a=1 EXCEPT SELECT a FROM t WHERE b=20", {"1"}},
        {"SELECT a FROM t WHERE b=10 INTERSECT SELECT a FROM t", {"1"}},
        {"SELECT a FROM t WHERE b=99 EXCEPT SELECT a FROM t WHERE a=2", {}},
        {"SELECT a FROM t INTERSECT SELECT a FROM t WHERE b=20", {"2"}},
        {"SELECT a FROM t WHERE b>=10 EXCEPT SELECT a FROM t WHERE b=10", {"2"}},
        {"SELECT b FROM t WHERE b=20 INTERSECT ALL SELECT b FROM t WHERE b>10", {"20"}},
        {"SELECT a FROM t WHERE b=10 UNION SELECT a FROM t WHERE b=20", {"1", "2"}},
        {"SELECT a FROM t WHERE b=10 UNION ALL SELECT a FROM t WHERE a=1", {"1", "1"}},
    };
    Make("t", "a INTEGER, b INTEGER", {"1,10", "2,20"});
    Exec("CREATE INDEX tb ON t(b)");
    for (const auto &[sql, rows] : answers)
        EXPECT_EQ(Sorted(sql), rows) << sql;
}

// Rows of integer columns, NULL as no value: ordered as ORDER BY orders
// them, NULL first.
using TRow = std::vector<std::optional<int>>;
using TRows = std::vector<TRow>;

std::string RowText(const TRow &Row)
{
    std::string text;
    for (std::size_t i = 0; i < Row.size(); ++i)
        text += (i ? "," : "") + (Row[i] ? std::to_string(*Row[i]) : std::string("-"));
    return text;
}

std::vector<std::string> RowTexts(const TRows &Rows)
{
    std::vector<std::string> texts;
    for (const TRow &row : Rows)
        texts.push_back(RowText(row));
    return texts;
}

std::string Values(const TRow &Row)
{
    std::string text;
    for (std::size_t i = 0; i < Row.size(); ++i)
        text += (i ? ", " : "") + (Row[i] ? std::to_string(*Row[i]) : std::string("NULL"));
    return text;
}

enum class TJoinKind { Inner, Left, Right, Full };

using TPairTest = std::function<bool(const TRow &, const TRow &)>;

// Left joined to Right where On holds; the unmatched rows of the outer
// sides padded with NULLs.
TRows Joined(const TRows &Left, const TRows &Right, const TPairTest &On, TJoinKind Kind)
{
    TRows rows;
    std::vector<bool> rightMatched(Right.size(), false);
    for (const TRow &l : Left) {
        bool matched = false;
        for (std::size_t r = 0; r < Right.size(); ++r)
            if (On(l, Right[r])) {
                TRow row = l;
                row.insert(row.end(), Right[r].begin(), Right[r].end());
                rows.push_back(row);
                matched = rightMatched[r] = true;
            }
        if (!matched && (Kind == TJoinKind::Left || Kind == TJoinKind::Full)) {
            TRow row = l;
            row.resize(l.size() + Right.front().size());
            rows.push_back(row);
        }
    }
    for (std::size_t r = 0; r < Right.size() && (Kind == TJoinKind::Right || Kind == TJoinKind::Full); ++r)
        if (!rightMatched[r]) {
            TRow row(Left.front().size());
            row.insert(row.end(), Right[r].begin(), Right[r].end());
            rows.push_back(row);
        }
    return rows;
}

// Left joined to Right where Left[LeftKey] = Right[RightKey], NULL matching
// nothing.
TRows Joined(const TRows &Left, std::size_t LeftKey, const TRows &Right, std::size_t RightKey, TJoinKind Kind)
{
    return Joined(
        Left, Right, [&](const TRow &l, const TRow &r) { return l[LeftKey] && l[LeftKey] == r[RightKey]; }, Kind);
}

TRows Projected(const TRows &Rows, const std::vector<std::size_t> &Columns)
{
    TRows out;
    for (const TRow &row : Rows) {
        TRow &o = out.emplace_back();
        for (std::size_t c : Columns)
            o.push_back(row[c]);
    }
    return out;
}

// The set operation's rows, sorted; two NULLs are the same value.
TRows Combined(const std::string &Operation, TRows Left, TRows Right)
{
    std::sort(Left.begin(), Left.end());
    std::sort(Right.begin(), Right.end());
    TRows rows;
    if (Operation == "UNION ALL") {
        std::merge(Left.begin(), Left.end(), Right.begin(), Right.end(), std::back_inserter(rows));
        return rows;
    }
    Left.erase(std::unique(Left.begin(), Left.end()), Left.end());
    Right.erase(std::unique(Right.begin(), Right.end()), Right.end());
    if (Operation == "UNION")
        std::set_union(Left.begin(), Left.end(), Right.begin(), Right.end(), std::back_inserter(rows));
    else if (Operation == "INTERSECT")
        std::set_intersection(Left.begin(), Left.end(), Right.begin(), Right.end(), std::back_inserter(rows));
    else
        std::set_difference(Left.begin(), Left.end(), Right.begin(), Right.end(), std::back_inserter(rows));
    return rows;
}

// Each set operation with a join of each kind on either side, or on both,
// and a grouped select or a plain one on the other: the rows, and their
// order under an ORDER BY over the whole, first of empty tables.
TEST_P(StatementAnswers, SetOperationsOverJoins)
{
    const TRows a = {{1, 10}, {2, 20}, {2, 20}, {3, 30}, {std::nullopt, 40}, {5, std::nullopt}};
    const TRows b = {{2, 20}, {3, 31}, {3, 30}, {4, 40}, {std::nullopt, 50}};
    const TRows c = {{3, 7}, {4, 8}, {2, 9}};
    std::set<std::optional<int>> keysOfA;
    for (const TRow &row : a)
        keysOfA.insert(row[0]);
    TRows grouped;
    for (const std::optional<int> &key : keysOfA) {
        std::optional<int> sum;
        for (const TRow &row : a)
            if (row[0] == key && row[1])
                sum = sum.value_or(0) + *row[1];
        grouped.push_back({key, sum});
    }
    struct TSide {
        std::string SQL;
        TRows Rows;
    };
    const TRows ab = Joined(a, 0, b, 0, TJoinKind::Inner);
    const TSide joins[] = {
        {"SELECT a.id, b.y FROM a INNER JOIN b ON a.id = b.id", Projected(ab, {0, 3})},
        {"SELECT a.id, b.y FROM a LEFT JOIN b ON a.id = b.id", Projected(Joined(a, 0, b, 0, TJoinKind::Left), {0, 3})},
        {"SELECT a.id, b.y FROM a FULL OUTER JOIN b ON a.id = b.id",
         Projected(Joined(a, 0, b, 0, TJoinKind::Full), {0, 3})},
        {"SELECT a.id, c.z FROM a INNER JOIN b ON a.id = b.id INNER JOIN c ON b.id = c.id",
         Projected(Joined(ab, 2, c, 0, TJoinKind::Inner), {0, 5})},
    };
    const TSide others[] = {
        {"SELECT id, x FROM a", a},
        {"SELECT id, SUM(x) FROM a GROUP BY id", grouped},
        {joins[0].SQL, joins[0].Rows},
        {"SELECT b.id, b.y FROM b LEFT JOIN c ON b.id = c.id", Projected(Joined(b, 0, c, 0, TJoinKind::Left), {0, 1})},
    };
    Make("a", "id INTEGER, x INTEGER", {});
    Make("b", "id INTEGER, y INTEGER", {});
    Make("c", "id INTEGER, z INTEGER", {});
    const auto check = [&](bool Filled) {
        for (const TSide &join : joins)
            for (const TSide &other : others)
                for (const char *operation : {"UNION", "UNION ALL", "EXCEPT", "MINUS", "INTERSECT"})
                    for (const bool joinFirst : {false, true}) {
                        const TSide &left = joinFirst ? join : other;
                        const TSide &right = joinFirst ? other : join;
                        const std::string op = operation == std::string("MINUS") ? "EXCEPT" : operation;
                        const V ordered = RowTexts(Filled ? Combined(op, left.Rows, right.Rows) : TRows{});
                        V texts = ordered;
                        std::sort(texts.begin(), texts.end());
                        const std::string sql = left.SQL + " " + operation + " " + right.SQL;
                        EXPECT_EQ(Sorted(sql), texts) << sql;
                        EXPECT_EQ(RowsAsRead(sql + " ORDER BY 1, 2"), ordered) << sql;
                    }
    };
    check(false);
    for (const auto &[name, rows] : {std::pair{"a", a}, std::pair{"b", b}, std::pair{"c", c}})
        for (const TRow &row : rows)
            Exec("INSERT INTO " + std::string(name) + " VALUES (" + Values(row) + ")");
    check(true);
}

// The three small tables of the statements below, and what they compute.
const TRows SmallA = {{1, 10}, {2, 20}};
const TRows SmallB = {{3, 30}, {1, 20}};
const TRows SmallC = {{1, 5}};

// A subquery reading two tables, one of them a table of its outer query,
// reads its own first; one that names the outer table on purpose, a table
// not among its own, reads the outer row.
TEST_P(StatementAnswers, ASubqueryReadsItsOwnTablesBeforeItsOuterQuerys)
{
    // The rows of a where Keep holds.
    const auto rowsOfA = [](const std::function<bool(const TRow &)> &Keep) {
        TRows rows;
        for (const TRow &row : SmallA)
            if (Keep(row))
                rows.push_back(row);
        return rows;
    };
    const auto idIn = [&](const TPairTest &Keep, bool IdOfC) {
        return rowsOfA([&](const TRow &outer) {
            for (const TRow &l : SmallA)
                for (const TRow &r : SmallC)
                    if (Keep(l, r) && (IdOfC ? r[0] : l[0]) == outer[0])
                        return true;
            return false;
        });
    };
    const auto any = [&](const TPairTest &Keep) {
        bool found = false;
        for (const TRow &l : SmallA)
            for (const TRow &r : SmallC)
                found = found || Keep(l, r);
        return found ? SmallA : TRows{};
    };
    const TPairTest differ = [](const TRow &l, const TRow &r) { return l[0] != r[0]; };
    const TPairTest above = [](const TRow &l, const TRow &r) { return *l[1] > *r[1] + 10; };
    const TPairTest farAbove = [](const TRow &l, const TRow &r) { return *l[1] > *r[1] + 15; };
    const auto matchedInB = [&](bool Matched) {
        return rowsOfA([&](const TRow &outer) {
            bool found = false;
            for (const TRow &b : SmallB)
                for (const TRow &c : SmallC)
                    found = found || (b[0] == outer[0] && c[0] == b[0]);
            return found == Matched;
        });
    };
    std::optional<int> maxOfJoined;
    for (const TRow &l : SmallA)
        for (const TRow &r : SmallC)
            if (l[0] == r[0])
                maxOfJoined = std::max(maxOfJoined.value_or(*l[1]), *l[1]);
    const std::pair<std::string, TRows> answers[] = {
        {"SELECT id, x FROM a WHERE id IN (SELECT a.id FROM a, c WHERE a.id <> c.id)", idIn(differ, false)},
        {"SELECT id, x FROM a WHERE id NOT IN (SELECT a.id FROM a, c WHERE a.id <> c.id)",
         rowsOfA([&](const TRow &row) {
             const TRows in = idIn(differ, false);
             return std::find(in.begin(), in.end(), row) == in.end();
         })},
        {"SELECT id, x FROM a WHERE id IN (SELECT a.id FROM a, c WHERE a.x > c.z + 10)", idIn(above, false)},
        {"SELECT id, x FROM a WHERE id IN (SELECT a.id FROM a INNER JOIN c ON a.x > c.z + 10)", idIn(above, false)},
        {"SELECT id, x FROM a WHERE id IN (SELECT c.id FROM a, c WHERE a.x > c.z + 10)", idIn(above, true)},
        {"SELECT id, x FROM a WHERE id IN (SELECT c.id FROM a, c WHERE x > z + 10)", idIn(above, true)},
        {"SELECT id, x FROM a WHERE id IN (SELECT p.id FROM a p, c WHERE p.id <> c.id)", idIn(differ, false)},
        {"SELECT id, x FROM a WHERE EXISTS (SELECT * FROM a, c WHERE a.id <> c.id)", any(differ)},
        {"SELECT id, x FROM a WHERE EXISTS (SELECT * FROM a, c WHERE a.x > c.z + 15)", any(farAbove)},
        {"SELECT id, x FROM a WHERE x = (SELECT MAX(a.x) FROM a, c WHERE a.id = c.id)",
         rowsOfA([&](const TRow &row) { return row[1] == maxOfJoined; })},
        // The outer table named on purpose.
        {"SELECT id, x FROM a WHERE EXISTS (SELECT * FROM c WHERE c.id = a.id)",
         rowsOfA([](const TRow &row) { return row[0] == SmallC.front()[0]; })},
        {"SELECT id, x FROM a WHERE EXISTS (SELECT * FROM b, c WHERE b.id = a.id AND c.id = b.id)", matchedInB(true)},
        {"SELECT id, x FROM a WHERE NOT EXISTS (SELECT * FROM b, c WHERE b.id = a.id AND c.id = b.id)",
         matchedInB(false)},
        {"SELECT id, x FROM a q WHERE id IN (SELECT a.id FROM a, c WHERE a.x > c.z + 10 AND q.x = a.x)",
         idIn(above, false)},
    };
    Make("a", "id INTEGER, x INTEGER", {"1, 10", "2, 20"});
    Make("b", "id INTEGER, y INTEGER", {"3, 30", "1, 20"});
    Make("c", "id INTEGER, z INTEGER", {"1, 5"});
    for (const auto &[sql, rows] : answers) {
        V texts = RowTexts(rows);
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(Sorted(sql), texts) << sql;
    }
}

// Each row of Left with each row of Right where Keep holds, as Shown
// shows them; a LEFT JOIN also keeps a left row matching none, the right
// one then all NULL.
TRows Paired(const TRows &Left, const TRows &Right, const TPairTest &Keep,
             const std::function<TRow(const TRow &, const TRow &)> &Shown, bool LeftJoin = false)
{
    TRows rows;
    for (const TRow &l : Left) {
        bool matched = false;
        for (const TRow &r : Right)
            if (Keep(l, r)) {
                rows.push_back(Shown(l, r));
                matched = true;
            }
        if (!matched && LeftJoin)
            rows.push_back(Shown(l, TRow(Right.front().size())));
    }
    return rows;
}

// Rows ordered by the columns Keys, in that order; a negative key, -1 for
// column 0, sorts descending. NULL first.
TRows OrderedBy(TRows Rows, const std::vector<int> &Keys)
{
    std::stable_sort(Rows.begin(), Rows.end(), [&](const TRow &l, const TRow &r) {
        for (int key : Keys) {
            const std::size_t c = static_cast<std::size_t>(key < 0 ? -key - 1 : key);
            if (l[c] != r[c])
                return key < 0 ? r[c] < l[c] : l[c] < r[c];
        }
        return false;
    });
    return Rows;
}

// A side of a set operation that filters two tables on a column of both
// that it does not show (in WHERE or ON, with any comparison, an OR, a
// LEFT JOIN, aliases, a third table), with each operation, on either side
// of a plain select: the rows, and their order under ORDER BY.
TEST_P(StatementAnswers, SetOperationSidesFilteringOnColumnsTheyDoNotShow)
{
    struct TSide {
        std::string SQL;
        TRows Rows;
    };
    const auto xOfA = [](const TRow &l, const TRow &) { return TRow{l[1]}; };
    const auto idOfAyOfB = [](const TRow &l, const TRow &r) { return TRow{l[0], r[1]}; };
    const auto differ = [](const TRow &l, const TRow &r) { return l[0] != r[0]; };
    const auto below = [](const TRow &l, const TRow &r) { return l[0] < r[0]; };
    TRows aOverB = Paired(SmallA, SmallB, [](const TRow &l, const TRow &r) { return l[1] > r[0]; }, xOfA);
    TRows threeTables;
    for (const TRow &row : Paired(SmallA, SmallB, [](const TRow &l, const TRow &r) { return l[1] > r[0]; },
                                  [](const TRow &l, const TRow &r) { return TRow{l[1], r[0]}; }))
        for (const TRow &c : SmallC)
            if (c[0] != row[1])
                threeTables.push_back({row[0]});
    const TSide sides[] = {
        {"SELECT a.x FROM a, b WHERE a.x > b.id", aOverB},
        {"SELECT a.x FROM a, b WHERE a.x > b.id AND b.y > 25",
         Paired(SmallA, SmallB, [](const TRow &l, const TRow &r) { return l[1] > r[0] && r[1] > 25; }, xOfA)},
        {"SELECT a.x FROM a, b, c WHERE a.x > b.id AND c.id <> b.id", threeTables},
        {"SELECT a.id, b.y FROM a INNER JOIN b ON a.id <> b.id", Paired(SmallA, SmallB, differ, idOfAyOfB)},
        {"SELECT a.id, b.y FROM a INNER JOIN b ON a.id < b.id", Paired(SmallA, SmallB, below, idOfAyOfB)},
        {"SELECT a.id, b.y FROM a INNER JOIN b ON a.id + 1 = b.id",
         Paired(SmallA, SmallB, [](const TRow &l, const TRow &r) { return *l[0] + 1 == r[0]; }, idOfAyOfB)},
        {"SELECT a.id, b.y FROM a, b WHERE a.id + 1 = b.id",
         Paired(SmallA, SmallB, [](const TRow &l, const TRow &r) { return *l[0] + 1 == r[0]; }, idOfAyOfB)},
        {"SELECT a.id, b.y FROM a, b WHERE a.id = 1 OR b.id = 3",
         Paired(SmallA, SmallB, [](const TRow &l, const TRow &r) { return l[0] == 1 || r[0] == 3; }, idOfAyOfB)},
        {"SELECT a.id, b.y FROM a LEFT JOIN b ON a.id <> b.id", Paired(SmallA, SmallB, differ, idOfAyOfB, true)},
        {"SELECT a.id, b.y FROM a LEFT JOIN b ON a.id > b.id",
         Paired(SmallA, SmallB, [](const TRow &l, const TRow &r) { return l[0] > r[0]; }, idOfAyOfB, true)},
        {"SELECT p.id, q.y FROM a p, b q WHERE p.id <> q.id", Paired(SmallA, SmallB, differ, idOfAyOfB)},
        {"SELECT p.id, q.y FROM a p INNER JOIN b q ON p.id < q.id", Paired(SmallA, SmallB, below, idOfAyOfB)},
    };
    const TSide plain[] = {{"SELECT x FROM a", Projected(SmallA, {1})}, {"SELECT id, x FROM a", SmallA}};
    Make("a", "id INTEGER, x INTEGER", {"1, 10", "2, 20"});
    Make("b", "id INTEGER, y INTEGER", {"3, 30", "1, 20"});
    Make("c", "id INTEGER, z INTEGER", {"1, 5"});
    for (const TSide &side : sides) {
        const bool wide = side.Rows.front().size() == 2;
        const TSide &other = plain[wide ? 1 : 0];
        const std::string orderBy = wide ? " ORDER BY 1, 2" : " ORDER BY 1";
        EXPECT_EQ(RowsAsRead(side.SQL + orderBy), RowTexts(OrderedBy(side.Rows, wide ? std::vector{0, 1} : std::vector{0})))
            << side.SQL;
        for (const char *operation : {"UNION", "UNION ALL", "EXCEPT", "INTERSECT"})
            for (const bool sideFirst : {true, false}) {
                const TSide &left = sideFirst ? side : other;
                const TSide &right = sideFirst ? other : side;
                const std::string sql = left.SQL + " " + operation + " " + right.SQL;
                const V ordered = RowTexts(Combined(operation, left.Rows, right.Rows));
                V texts = ordered;
                std::sort(texts.begin(), texts.end());
                EXPECT_EQ(Sorted(sql), texts) << sql;
                EXPECT_EQ(RowsAsRead(sql + orderBy), ordered) << sql;
            }
    }
    // In a derived table and in an IN list.
    const TRows both = Combined("UNION", aOverB, Projected(SmallB, {1}));
    EXPECT_EQ(RowsAsRead("SELECT t.x FROM (SELECT a.x FROM a, b WHERE a.x > b.id UNION SELECT y FROM b) t ORDER BY 1"),
              RowTexts(both));
    TRows in;
    for (const TRow &row : SmallA)
        if (std::find(both.begin(), both.end(), TRow{row[1]}) != both.end())
            in.push_back({row[1]});
    EXPECT_EQ(RowsAsRead("SELECT x FROM a WHERE x IN (SELECT a.x FROM a, b WHERE a.x > b.id UNION SELECT y FROM b) "
                         "ORDER BY 1"),
              RowTexts(in));
}

// ORDER BY by position over two columns of one name orders by the column
// at that position; by the name, by the first of them.
TEST_P(StatementAnswers, OrderByPositionNamesTheColumnAtThatPosition)
{
    const TRows ids = Paired(SmallA, SmallB, [](const TRow &, const TRow &) { return true; },
                             [](const TRow &l, const TRow &r) { return TRow{l[0], r[0]}; });
    const TRows xs = Paired(SmallA, SmallA, [](const TRow &, const TRow &) { return true; },
                            [](const TRow &l, const TRow &r) { return TRow{l[1], r[1]}; });
    const TRows unequal = Paired(SmallA, SmallB, [](const TRow &l, const TRow &r) { return l[0] != r[0]; },
                                 [](const TRow &l, const TRow &r) { return TRow{l[0], r[0]}; });
    TRows top3 = OrderedBy(ids, {-2, 0});
    top3.resize(3);
    const std::pair<std::string, TRows> answers[] = {
        {"SELECT a.id, b.id FROM a, b ORDER BY 1, 2", OrderedBy(ids, {0, 1})},
        {"SELECT a.id, b.id FROM a, b ORDER BY 1, 2 DESC", OrderedBy(ids, {0, -2})},
        {"SELECT a.id, b.id FROM a, b ORDER BY 2, 1", OrderedBy(ids, {1, 0})},
        {"SELECT a.id, b.id FROM a, b ORDER BY 2 DESC, 1 DESC", OrderedBy(ids, {-2, -1})},
        {"SELECT a.id, b.id FROM a INNER JOIN b ON a.id <> b.id ORDER BY 2, 1", OrderedBy(unequal, {1, 0})},
        {"SELECT p.x, q.x FROM a p, a q ORDER BY 2, 1", OrderedBy(xs, {1, 0})},
        {"SELECT TOP 3 a.id, b.id FROM a, b ORDER BY 2 DESC, 1", top3},
        {"SELECT a.id AS k, b.id AS k FROM a, b ORDER BY k, 2 DESC", OrderedBy(ids, {0, -2})},
    };
    Make("a", "id INTEGER, x INTEGER", {"1, 10", "2, 20"});
    Make("b", "id INTEGER, y INTEGER", {"3, 30", "1, 20"});
    for (const auto &[sql, rows] : answers)
        EXPECT_EQ(RowsAsRead(sql), RowTexts(rows)) << sql;
}

// ORDER BY over a set operation whose first side renames its columns (by
// position and by the new name, also in a derived table), or whose first
// side is a self-join showing x twice, the second as x_1: each statement
// after the same one in the other direction.
TEST_P(StatementAnswers, OrderByOverASetOperationThatRenamesItsColumns)
{
    const TRows x = Projected(SmallA, {1}), y = Projected(SmallB, {1});
    const TRows ids = Projected(SmallA, {0}), idsOfB = Projected(SmallB, {0});
    const TRows selfJoin = Paired(SmallA, SmallA, [](const TRow &, const TRow &) { return true; },
                                  [](const TRow &l, const TRow &r) { return TRow{l[1], r[1]}; });
    const TRows selfBelow = Paired(SmallA, SmallA, [](const TRow &l, const TRow &r) { return l[1] < r[1]; },
                                   [](const TRow &l, const TRow &r) { return TRow{l[1], r[1]}; });
    TRows joinedX;
    for (const TRow &l : SmallA)
        for (const TRow &r : SmallB)
            if (l[0] == r[0])
                joinedX.push_back({l[1]});
    TRows bById;
    for (const TRow &row : SmallB)
        bById.push_back({row[0], row[1]});
    const std::pair<std::string, TRows> answers[] = {
        {"SELECT x AS k FROM a UNION SELECT y FROM b ORDER BY 1", OrderedBy(Combined("UNION", x, y), {0})},
        {"SELECT x AS k FROM a UNION SELECT y FROM b ORDER BY 1 DESC", OrderedBy(Combined("UNION", x, y), {-1})},
        {"SELECT x AS k FROM a UNION SELECT y FROM b ORDER BY k", OrderedBy(Combined("UNION", x, y), {0})},
        {"SELECT x AS k FROM a UNION ALL SELECT y FROM b ORDER BY 1 DESC",
         OrderedBy(Combined("UNION ALL", x, y), {-1})},
        {"SELECT x AS k FROM a UNION ALL SELECT y FROM b ORDER BY 1", OrderedBy(Combined("UNION ALL", x, y), {0})},
        {"SELECT x AS k FROM a EXCEPT SELECT y FROM b ORDER BY 1", Combined("EXCEPT", x, y)},
        {"SELECT x AS k FROM a INTERSECT SELECT y FROM b ORDER BY k", Combined("INTERSECT", x, y)},
        {"SELECT id AS k FROM a UNION ALL SELECT id AS k FROM b ORDER BY k",
         OrderedBy(Combined("UNION ALL", ids, idsOfB), {0})},
        {"SELECT id AS k, x AS v FROM a UNION SELECT id, y FROM b ORDER BY v DESC, k",
         OrderedBy(Combined("UNION", SmallA, bById), {-2, 0})},
        {"SELECT id AS k, x AS v FROM a UNION SELECT id, y FROM b ORDER BY 2, 1 DESC",
         OrderedBy(Combined("UNION", SmallA, bById), {1, -1})},
        {"SELECT a.x AS k FROM a, b WHERE a.id = b.id UNION SELECT y FROM b ORDER BY 1 DESC",
         OrderedBy(Combined("UNION", joinedX, y), {-1})},
        {"SELECT t.k FROM (SELECT x AS k FROM a UNION SELECT y FROM b) t ORDER BY 1",
         OrderedBy(Combined("UNION", x, y), {0})},
        {"SELECT t.k FROM (SELECT x AS k FROM a UNION SELECT y FROM b) t ORDER BY k DESC",
         OrderedBy(Combined("UNION", x, y), {-1})},
        {"SELECT p.x, q.x FROM a p, a q UNION SELECT id, x FROM a ORDER BY 2, 1",
         OrderedBy(Combined("UNION", selfJoin, SmallA), {1, 0})},
        {"SELECT p.x, q.x FROM a p, a q UNION SELECT id, x FROM a ORDER BY x_1 DESC, 1",
         OrderedBy(Combined("UNION", selfJoin, SmallA), {-2, 0})},
        {"SELECT p.x, q.x FROM a p, a q WHERE p.x < q.x UNION ALL SELECT id, x FROM a ORDER BY 2 DESC, 1",
         OrderedBy(Combined("UNION ALL", selfBelow, SmallA), {-2, 0})},
    };
    Make("a", "id INTEGER, x INTEGER", {"1, 10", "2, 20"});
    Make("b", "id INTEGER, y INTEGER", {"3, 30", "1, 20"});
    for (const auto &[sql, rows] : answers)
        EXPECT_EQ(RowsAsRead(sql), RowTexts(rows)) << sql;
    EXPECT_EQ(Columns("SELECT x AS k FROM a UNION SELECT y FROM b ORDER BY 1"), V{"k"});
}

// Values are checked as they are copied: a wider source column is refused
// only by a value that does not fit, with the error an INSERT of it alone
// gives, and in a database file nothing of the statement stays.
TEST_P(StatementAnswers, InsertSelectFromAWiderColumnChecksEachValue)
{
    const V copied = {"1,Boulangerie Martinez", "2,Primeurs"};
    Make("s", "n INTEGER, v VARCHAR(40)", {"1, 'Boulangerie Martinez'", "2, 'Primeurs'"});
    Make("t2", "n INTEGER, v VARCHAR(20)", {});
    Exec("INSERT INTO t2 SELECT n, v FROM s");
    EXPECT_EQ(Sorted("SELECT n, v FROM t2"), copied);

    Exec("INSERT INTO s VALUES (3, 'Boulangerie Martinez.')");
    Exec("INSERT INTO s VALUES (4, 'Fromagerie')");
    std::string single, message;
    const int alone = ErrorOf("INSERT INTO t2 VALUES (3, 'Boulangerie Martinez.')", &single);
    EXPECT_NE(alone, 0);
    EXPECT_EQ(ErrorOf("INSERT INTO t2 SELECT n, v FROM s", &message), alone) << message;
    // MEMORY has no batch to cancel: the rows copied before the refused one
    // stay there, as after an UPDATE that fails part way.
    const bool disk = std::string(GetParam()) == "db";
    EXPECT_EQ(Sorted("SELECT n, v FROM t2"), disk ? copied : (V{copied[0], copied[0], copied[1], copied[1]}));
}

// Aggregates over a WHERE that an index serves (an equality or a range on
// its column, alone or with other conditions) count the rows of that range
// only: NULL keys fall outside every comparison, NULL values outside the
// aggregates but inside COUNT(*), and an empty range gives NULL or 0. Also
// for rows written by the transaction still open, as a save reads them.
TEST_P(StatementAnswers, AggregatesOverAnIndexedRangeCountItsRowsOnly)
{
    // Columns: id, p (indexed), k, q.
    TRows rows = {{1, 2, 1, 10},          {2, 2, 0, std::nullopt}, {3, 3, 1, -4},
                  {4, std::nullopt, 1, 7}, {5, 2, 1, 5},            {6, 5, 0, 20},
                  {7, std::nullopt, 0, std::nullopt}, {8, 3, 0, 8}, {9, 2, std::nullopt, 3}};
    using TWhere = std::function<bool(const TRow &)>;
    const auto is = [](const std::optional<int> &V, int N) { return V && *V == N; };
    const std::pair<const char *, TWhere> wheres[] = {
        {"p = 2", [&](const TRow &r) { return is(r[1], 2); }},
        {"p = '2'", [&](const TRow &r) { return is(r[1], 2); }},
        {"p = 99", [](const TRow &) { return false; }},
        {"p = 2 AND k = 1", [&](const TRow &r) { return is(r[1], 2) && is(r[2], 1); }},
        {"k = 1 AND p = 2", [&](const TRow &r) { return is(r[1], 2) && is(r[2], 1); }},
        {"p = 2 AND q IS NULL", [&](const TRow &r) { return is(r[1], 2) && !r[3]; }},
        {"p = 2 AND q > 4", [&](const TRow &r) { return is(r[1], 2) && r[3] && *r[3] > 4; }},
        {"p = 2 AND p = 3", [](const TRow &) { return false; }},
        {"p BETWEEN 2 AND 3", [](const TRow &r) { return r[1] && *r[1] >= 2 && *r[1] <= 3; }},
        {"p >= 3", [](const TRow &r) { return r[1] && *r[1] >= 3; }},
        {"p > 2 AND p < 5", [](const TRow &r) { return r[1] && *r[1] > 2 && *r[1] < 5; }},
        {"p < 2", [](const TRow &r) { return r[1] && *r[1] < 2; }},
        {"p <= 3 AND k = 0", [&](const TRow &r) { return r[1] && *r[1] <= 3 && is(r[2], 0); }},
        {"p IS NULL", [](const TRow &r) { return !r[1]; }},
        {"id BETWEEN 3 AND 6 AND p = 2", [&](const TRow &r) { return *r[0] >= 3 && *r[0] <= 6 && is(r[1], 2); }},
    };
    // Each select list's answer over the rows that pass.
    const auto count = [](const TRows &In, std::size_t Column) {
        return static_cast<int>(std::count_if(In.begin(), In.end(), [&](const TRow &r) { return r[Column].has_value(); }));
    };
    const auto fold = [](const TRows &In, std::size_t Column, const std::function<int(int, int)> &Op) {
        std::optional<int> out;
        for (const TRow &r : In)
            if (r[Column])
                out = out ? Op(*out, *r[Column]) : *r[Column];
        return out;
    };
    const auto sum = [](int A, int B) { return A + B; };
    const auto least = [](int A, int B) { return std::min(A, B); };
    const auto most = [](int A, int B) { return std::max(A, B); };
    const std::pair<const char *, std::function<TRow(const TRows &)>> lists[] = {
        {"SUM(q), COUNT(q), COUNT(*), MIN(q), MAX(q)",
         [&](const TRows &In) {
             return TRow{fold(In, 3, sum), count(In, 3), static_cast<int>(In.size()), fold(In, 3, least),
                         fold(In, 3, most)};
         }},
        {"SUM(q)", [&](const TRows &In) { return TRow{fold(In, 3, sum)}; }},
        {"COUNT(*)", [&](const TRows &In) { return TRow{static_cast<int>(In.size())}; }},
        {"COUNT(k)", [&](const TRows &In) { return TRow{count(In, 2)}; }},
        {"MIN(k), MAX(k)", [&](const TRows &In) { return TRow{fold(In, 2, least), fold(In, 2, most)}; }},
        {"MAX(q)", [&](const TRows &In) { return TRow{fold(In, 3, most)}; }},
    };
    const auto expectAnswers = [&](const std::string &When) {
        for (const auto &[where, passes] : wheres) {
            TRows in;
            std::copy_if(rows.begin(), rows.end(), std::back_inserter(in), passes);
            for (const auto &[list, answer] : lists) {
                const std::string sql = std::string("SELECT ") + list + " FROM m WHERE " + where;
                EXPECT_EQ(RowsAsRead(sql), V{RowText(answer(in))}) << sql << When;
            }
        }
    };
    Make("m", "id INTEGER, p INTEGER, k INTEGER, q INTEGER, PRIMARY KEY (id)", {});
    Exec("CREATE INDEX mp ON m (p)");
    for (const TRow &row : rows)
        Exec("INSERT INTO m VALUES (" + Values(row) + ")");
    expectAnswers("");
    // MEMORY keeps no transaction: its rows are simply there.
    const bool disk = std::string(GetParam()) == "db";
    if (disk)
        FDatabase->StartTransaction();
    for (const TRow &row : TRows{{10, 2, 1, 100}, {11, 3, std::nullopt, std::nullopt}, {12, 2, 0, -50}}) {
        Exec("INSERT INTO m VALUES (" + Values(row) + ")");
        rows.push_back(row);
    }
    expectAnswers(" in the transaction");
    if (disk)
        FDatabase->Commit();
}

// The rows of Rows where Keep holds.
TRows Kept(const TRows &Rows, const std::function<bool(const TRow &)> &Keep)
{
    TRows kept;
    std::copy_if(Rows.begin(), Rows.end(), std::back_inserter(kept), Keep);
    return kept;
}

std::vector<std::string> SortedTexts(const TRows &Rows)
{
    std::vector<std::string> texts = RowTexts(Rows);
    std::sort(texts.begin(), texts.end());
    return texts;
}

bool AnyOf(const TRows &Rows, const std::function<bool(const TRow &)> &Test)
{
    return std::any_of(Rows.begin(), Rows.end(), Test);
}

// A table read under an alias goes by that alias only: a subquery reading
// its outer query's table again under an alias takes the table's own name
// for the outer row, whichever side has the alias, where the subquery joins
// it to another table too, and in an UPDATE and a DELETE.
TEST_P(StatementAnswers, ATableReadUnderAnAliasGoesByItOnly)
{
    const TRows a = {{1, 10}, {2, 20}, {4, 30}}, c = {{2, 5}};
    using TTest = std::function<bool(const TRow &)>;
    // Of an outer row o: a row of a holds id o.id - 1; o.id is in c.
    const TTest preceded = [&](const TRow &o) { return AnyOf(a, [&](const TRow &p) { return *p[0] + 1 == *o[0]; }); };
    const TTest inC = [&](const TRow &o) { return AnyOf(c, [&](const TRow &r) { return r[0] == o[0]; }); };
    const TTest both = [&](const TRow &o) { return preceded(o) && inC(o); };
    const auto below = [&](const TRow &o) { return Kept(a, [&](const TRow &p) { return *p[0] < *o[0]; }); };
    const std::pair<const char *, TTest> answers[] = {
        {"SELECT a.id, a.x FROM a WHERE EXISTS (SELECT p.id FROM a p WHERE p.id + 1 = a.id)", preceded},
        {"SELECT q.id, q.x FROM a q WHERE EXISTS (SELECT a.id FROM a WHERE a.id + 1 = q.id)", preceded},
        {"SELECT q.id, q.x FROM a q WHERE EXISTS (SELECT p.id FROM a p WHERE p.id + 1 = q.id)", preceded},
        {"SELECT a.id, a.x FROM a WHERE NOT EXISTS (SELECT p.id FROM a p WHERE p.id + 1 = a.id)",
         [&](const TRow &o) { return !preceded(o); }},
        {"SELECT a.id, a.x FROM a WHERE EXISTS (SELECT p.id FROM a p, c WHERE p.id + 1 = a.id AND c.id = a.id)", both},
        {"SELECT a.id, a.x FROM a WHERE EXISTS (SELECT p.id FROM c INNER JOIN a p ON c.id = p.id + 1 "
         "WHERE p.id + 1 = a.id)",
         both},
        {"SELECT a.id, a.x FROM a WHERE EXISTS (SELECT p.id FROM a p LEFT JOIN c ON p.id = c.id WHERE p.id + 1 = a.id)",
         preceded},
        {"SELECT a.id, a.x FROM a WHERE a.x IN (SELECT p.x + 10 FROM a p WHERE p.id < a.id)",
         [&](const TRow &o) { return AnyOf(below(o), [&](const TRow &p) { return *p[1] + 10 == *o[1]; }); }},
        {"SELECT a.id, a.x FROM a WHERE a.x > (SELECT MAX(p.x) FROM a p WHERE p.id < a.id)",
         [&](const TRow &o) {
             return AnyOf(below(o), [](const TRow &) { return true; }) &&
                    !AnyOf(below(o), [&](const TRow &p) { return *p[1] >= *o[1]; });
         }},
    };
    Make("a", "id INTEGER, x INTEGER", {"1, 10", "2, 20", "4, 30"});
    Make("c", "id INTEGER, z INTEGER", {"2, 5"});
    for (const auto &[sql, keep] : answers)
        EXPECT_EQ(Sorted(sql), SortedTexts(Kept(a, keep))) << sql;
    TRows updated = a;
    for (TRow &row : updated)
        if (preceded(row))
            row[1] = *row[1] + 1;
    Exec("UPDATE a SET x = x + 1 WHERE EXISTS (SELECT p.id FROM a p WHERE p.id + 1 = a.id)");
    EXPECT_EQ(Sorted("SELECT id, x FROM a"), SortedTexts(updated));
    Exec("DELETE FROM a WHERE NOT EXISTS (SELECT p.id FROM a p, c WHERE p.id + 1 = a.id AND c.id = a.id)");
    EXPECT_EQ(Sorted("SELECT id, x FROM a"), SortedTexts(Kept(updated, both)));
}

// A table named two subqueries down, past a nearer query that reads the
// same table under an alias, or under an alias in the innermost query
// itself, is the outermost query's: a query reads its outer query only, so
// the statement is refused as one naming a table more than one level out
// is, and no row of the aliased table stands for it (a DELETE or UPDATE
// changes nothing). A nested SELECT in the condition of a table's rows
// reads that row, not the row of the query further out.
TEST_P(StatementAnswers, ATableNamedTwoSubqueriesDownIsNoNearerAlias)
{
    const int refused = 30144;
    const std::pair<std::string, V> answers[] = {
        // The way out of the aliased middle query, answered.
        {"SELECT a.id FROM a WHERE EXISTS (SELECT p.id FROM a p WHERE EXISTS (SELECT c.id FROM c WHERE c.id = p.id))",
         {"1", "2"}},
        {"SELECT b.id, b.y FROM b WHERE EXISTS (SELECT w.id FROM b w WHERE w.id = b.id)", {"3,8"}},
        {"SELECT a3.id, (SELECT MAX(c3.id) FROM a3 r, c3 WHERE c3.id + 1 = a3.x OR "
         "EXISTS (SELECT w.id FROM a3 w WHERE w.id = r.id)) FROM a3",
         {"2,3"}},
        // x is the middle query's t.x, not the outermost g.x.
        {"SELECT g.id, (SELECT COUNT(*) FROM t WHERE t.k + 1 = g.id OR "
         "EXISTS (SELECT * FROM c, d WHERE c.id + x = d.id)) FROM g",
         {"1,1", "2,1"}},
    };
    const std::string refusedSQL[] = {
        // One level out, the own name of the outer query's aliased table
        // names no table either.
        "SELECT a.id FROM a p WHERE EXISTS (SELECT c.id FROM c WHERE c.id = a.id)",
        "SELECT a.id FROM a WHERE EXISTS (SELECT p.id FROM a p WHERE EXISTS (SELECT c.id FROM c WHERE c.id = a.id))",
        "SELECT a.id FROM a WHERE NOT EXISTS (SELECT p.id FROM a p WHERE EXISTS (SELECT c.id FROM c WHERE c.id = a.id))",
        "SELECT a.id, (SELECT COUNT(*) FROM a p WHERE EXISTS (SELECT c.id FROM c WHERE c.id = a.id)) FROM a",
        "SELECT o.id FROM a o WHERE EXISTS (SELECT p.id FROM a p WHERE EXISTS (SELECT c.id FROM c WHERE c.id = o.id))",
        "SELECT b.id, b.y FROM b WHERE EXISTS (SELECT c2.id FROM c2 WHERE EXISTS (SELECT w.id FROM b w WHERE w.id = b.id))",
        "SELECT b.id, b.y FROM b WHERE NOT EXISTS (SELECT c2.id FROM c2 WHERE "
        "EXISTS (SELECT w.id FROM b w WHERE w.id = b.id))",
        "SELECT a3.id, (SELECT MAX(c3.id) FROM a3 r, c3 WHERE c3.id + 1 = a3.x OR "
        "EXISTS (SELECT w.id FROM a3 w WHERE w.id = a3.id)) FROM a3",
        "DELETE FROM a WHERE NOT EXISTS (SELECT p.id FROM a p WHERE EXISTS (SELECT c.id FROM c WHERE c.id = a.id))",
        "UPDATE a SET x = x + 1 WHERE EXISTS (SELECT p.id FROM a p WHERE EXISTS (SELECT c.id FROM c WHERE c.id = a.id))",
        "DELETE FROM b WHERE EXISTS (SELECT c2.id FROM c2 WHERE EXISTS (SELECT w.id FROM b w WHERE w.id = b.id))",
        "UPDATE b SET y = 0 WHERE NOT EXISTS (SELECT c2.id FROM c2 WHERE EXISTS (SELECT w.id FROM b w WHERE w.id = b.id))",
        "DELETE FROM a3 WHERE 3 = (SELECT MAX(c3.id) FROM a3 r, c3 WHERE c3.id + 1 = a3.x OR "
        "EXISTS (SELECT w.id FROM a3 w WHERE w.id = a3.id))",
        "UPDATE a3 SET x = 0 WHERE 3 = (SELECT MAX(c3.id) FROM a3 r, c3 WHERE c3.id + 1 = a3.x OR "
        "EXISTS (SELECT w.id FROM a3 w WHERE w.id = a3.id))",
    };
    struct TTable {
        const char *Name, *Columns;
        V Rows;
    };
    const TTable tables[] = {
        {"a", "id INTEGER, x INTEGER", {"1, 10", "2, 20"}},  {"c", "id INTEGER, z INTEGER", {"2, 7"}},
        {"b", "id INTEGER, y INTEGER", {"NULL, 6", "3, 8"}}, {"c2", "id INTEGER, z INTEGER", {"5, 14"}},
        {"a3", "id INTEGER, x INTEGER", {"2, 33"}},          {"c3", "id INTEGER, z INTEGER", {"3, 0"}},
        {"g", "id INTEGER, x INTEGER", {"1, 100", "2, 200"}}, {"t", "k INTEGER, x INTEGER", {"1, 5", "2, 6"}},
        {"d", "id INTEGER, w INTEGER", {"7, 0", "102, 0"}},
    };
    for (const TTable &table : tables)
        Make(table.Name, table.Columns, table.Rows);
    for (const auto &[sql, rows] : answers)
        EXPECT_EQ(Sorted(sql), rows) << sql;
    for (const std::string &sql : refusedSQL) {
        if (sql.starts_with("SELECT"))
            EXPECT_EQ(NativeErrorOf([&] { RowsAsRead(sql); }), refused) << sql;
        else
            EXPECT_EQ(ErrorOf(sql), refused) << sql;
    }
    // Each table as it was made.
    for (const TTable &table : tables) {
        V rows;
        for (std::string row : table.Rows) {
            std::erase(row, ' ');
            rows.push_back(row.starts_with("NULL") ? row.replace(0, 4, "-") : row);
        }
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(Sorted(std::string("SELECT * FROM ") + table.Name), rows) << table.Name;
    }
}

// A table changed under an alias goes by that alias alone for a subquery
// of the condition and of the values, which reads the row the statement
// changes: named by its own name (or by a name no table goes by) the row
// is refused and the table left as it was; named by its alias, or by its
// own name without one, it is read.
TEST_P(StatementAnswers, ATableChangedUnderAnAliasGoesByItOnly)
{
    const char *refused[] = {
        "DELETE FROM a p WHERE EXISTS (SELECT c.id FROM c WHERE c.id = a.id)",
        "DELETE FROM a p WHERE NOT EXISTS (SELECT c.id FROM c WHERE c.id = a.id)",
        "UPDATE a p SET x = 0 WHERE EXISTS (SELECT c.id FROM c WHERE c.id = a.id)",
        "UPDATE a p SET x = (SELECT COUNT(*) FROM c WHERE c.id = a.id)",
        "UPDATE a p SET x = (SELECT MAX(c.z) FROM c WHERE c.z = a.x - 13)",
        "UPDATE a SET x = (SELECT COUNT(*) FROM c WHERE c.id = p.id)",
    };
    const std::pair<const char *, V> answers[] = {
        {"DELETE FROM a p WHERE EXISTS (SELECT c.id FROM c WHERE c.id = p.id)", {"1,10"}},
        {"DELETE FROM a p WHERE NOT EXISTS (SELECT c.id FROM c WHERE c.id = p.id)", {"2,20"}},
        {"UPDATE a p SET x = x + 1 WHERE EXISTS (SELECT c.id FROM c WHERE c.id = p.id)", {"1,10", "2,21"}},
        {"UPDATE a p SET x = (SELECT COUNT(*) FROM c WHERE c.id = p.id)", {"1,0", "2,1"}},
        {"UPDATE a p SET x = (SELECT MAX(c.z) FROM c WHERE c.z = p.x - 13)", {"1,-", "2,7"}},
        {"UPDATE a p SET x = (SELECT COUNT(*) FROM c WHERE c.z = x - 13)", {"1,0", "2,1"}},
        {"UPDATE a SET x = (SELECT COUNT(*) FROM c WHERE c.id = a.id)", {"1,0", "2,1"}},
    };
    const V made = {"1,10", "2,20"};
    Make("a", "id INTEGER, x INTEGER", {});
    Make("c", "id INTEGER, z INTEGER", {"2, 7"});
    const auto remake = [&] {
        Exec("DELETE FROM a");
        Exec("INSERT INTO a VALUES (1, 10)");
        Exec("INSERT INTO a VALUES (2, 20)");
    };
    for (const char *sql : refused) {
        remake();
        EXPECT_EQ(ErrorOf(sql), 30144) << sql;
        EXPECT_EQ(Sorted("SELECT id, x FROM a"), made) << sql;
    }
    for (const auto &[sql, rows] : answers) {
        remake();
        Exec(sql);
        EXPECT_EQ(Sorted("SELECT id, x FROM a"), rows) << sql;
    }
}

// A statement refused for its text, one naming a table more than one level
// out, is refused before it reads or changes a row, whatever the rows hold:
// where the refused subquery is reached for some rows only (past an OR
// settled by its left side, in the select list of a subquery without rows
// for the first row, in a later row of VALUES), and over an empty table.
TEST_P(StatementAnswers, AStatementRefusedForItsTextChangesNoRow)
{
    const char *refused[] = {
        "UPDATE a SET x = (SELECT COUNT(*) FROM a p LEFT JOIN c ON p.id = c.id WHERE a.x < c.id OR "
        "EXISTS (SELECT s.id FROM b s WHERE s.id = a.id))",
        "UPDATE a SET x = (SELECT COUNT(*) FROM c WHERE a.x < c.id OR EXISTS (SELECT s.id FROM b s WHERE s.id = a.id))",
        "UPDATE a SET x = (SELECT (SELECT COUNT(*) FROM b s WHERE s.id = a.id) FROM c WHERE c.id < a.id)",
        "UPDATE a SET (x) = (SELECT (SELECT COUNT(*) FROM b s WHERE s.id = a.id) FROM c WHERE c.id < a.id)",
        "DELETE FROM a WHERE a.x = 0 OR EXISTS (SELECT (SELECT COUNT(*) FROM b s WHERE s.id = a.id) FROM c "
        "WHERE c.id < a.id)",
        "INSERT INTO a VALUES (5, 1), (6, (SELECT COUNT(*) FROM b WHERE b.y < a.x))",
        "SELECT a.id, (SELECT COUNT(*) FROM a p WHERE EXISTS (SELECT c.id FROM c WHERE c.id = a.id)) FROM a",
    };
    Make("a", "id INTEGER, x INTEGER", {});
    Make("b", "id INTEGER, y INTEGER", {"2, 5"});
    Make("c", "id INTEGER, z INTEGER", {"1, 7", "2, 8"});
    const TRows made[] = {{{1, 0}, {2, std::nullopt}}, {}};
    for (const TRows &rows : made)
        for (const std::string sql : refused) {
            Exec("DELETE FROM a");
            for (const TRow &row : rows)
                Exec("INSERT INTO a VALUES (" + Values(row) + ")");
            if (sql.starts_with("SELECT"))
                EXPECT_EQ(NativeErrorOf([&] { RowsAsRead(sql); }), 30144) << sql;
            else
                EXPECT_EQ(ErrorOf(sql), 30144) << sql;
            EXPECT_EQ(Sorted("SELECT id, x FROM a"), SortedTexts(rows)) << sql;
        }
}

// An ORDER BY after a set operation whose right side is an INTERSECT, which
// binds tighter, orders the whole statement, as after a single select on
// the right: with each operation, the INTERSECT also in parentheses or on
// the left, and in the subquery of a DELETE and of an UPDATE.
TEST_P(StatementAnswers, AnOrderByAfterAnIntersectOnTheRightOrdersTheStatement)
{
    const TRows b = {{1, 10}, {2, 20}, {3, 30}}, c = {{2, 20}, {3, 30}, {4, 40}};
    const TRows bc = Combined("INTERSECT", b, c);
    const std::string intersect = "SELECT id, y FROM b INTERSECT SELECT id, z FROM c";
    const std::pair<std::string, TRows> lefts[] = {{"SELECT id, x FROM a WHERE id > 5", {}},
                                                   {"SELECT id, x FROM a", SmallA}};
    // By position, by the first side's names: a's when it comes first, b's
    // when the INTERSECT does.
    struct TOrder {
        const char *AFirst, *IntersectFirst;
        std::vector<int> Keys;
    };
    const TOrder orders[] = {{"1 DESC, 2", "1 DESC, 2", {-1, 1}}, {"2, 1", "2, 1", {1, 0}},
                             {"x DESC, id", "y DESC, id", {-2, 0}}};
    Make("a", "id INTEGER, x INTEGER", {"1, 10", "2, 20"});
    Make("b", "id INTEGER, y INTEGER", {"1, 10", "2, 20", "3, 30"});
    Make("c", "id INTEGER, z INTEGER", {"2, 20", "3, 30", "4, 40"});
    for (const auto &[left, leftRows] : lefts)
        for (const char *operation : {"UNION", "UNION ALL", "EXCEPT", "INTERSECT"})
            for (const TOrder &order : orders) {
                const V ordered = RowTexts(OrderedBy(Combined(operation, leftRows, bc), order.Keys));
                for (const std::string &right : {intersect, "(" + intersect + ")"}) {
                    const std::string sql = left + " " + operation + " " + right + " ORDER BY " + order.AFirst;
                    EXPECT_EQ(RowsAsRead(sql), ordered) << sql;
                }
                const std::string sql = intersect + " " + operation + " " + left + " ORDER BY " + order.IntersectFirst;
                EXPECT_EQ(RowsAsRead(sql), RowTexts(OrderedBy(Combined(operation, bc, leftRows), order.Keys))) << sql;
            }
    const TRows ids = Projected(SmallA, {0}), idsOfBc = Projected(bc, {0});
    const auto inIds = [](const TRows &Ids) {
        return [&Ids](const TRow &Row) { return std::find(Ids.begin(), Ids.end(), TRow{Row[0]}) != Ids.end(); };
    };
    TRows updated = SmallA;
    for (TRow &row : updated)
        if (inIds(idsOfBc)(row))
            row[1] = *row[1] + 1;
    Exec("UPDATE a SET x = x + 1 WHERE id IN (SELECT id FROM a WHERE id > 5 UNION SELECT id FROM b INTERSECT "
         "SELECT id FROM c ORDER BY 1 DESC)");
    EXPECT_EQ(Sorted("SELECT id, x FROM a"), SortedTexts(updated));
    const TRows deleted = Combined("EXCEPT", ids, idsOfBc);
    Exec("DELETE FROM a WHERE id IN (SELECT id FROM a EXCEPT SELECT id FROM b INTERSECT SELECT id FROM c "
         "ORDER BY 1 DESC)");
    EXPECT_EQ(Sorted("SELECT id, x FROM a"),
              SortedTexts(Kept(updated, [&](const TRow &Row) { return !inIds(deleted)(Row); })));
}

// A subquery over a join reads the outer row in its WHERE and in the ON of
// its join, whatever the join (inner, LEFT, RIGHT, FULL), under an outer
// query of one table or of a join, and in an UPDATE and a DELETE.
TEST_P(StatementAnswers, ASubqueryOverAnOuterJoinReadsTheOuterRow)
{
    const TRows a = SmallA, b = {{2, 20}, {3, 30}}, c = {{2, 5}, {3, 7}, {4, 9}};
    // Of a row of a, one of b and the outer row of c; of a joined row
    // (a.id, a.x, b.id, b.y) and the outer row.
    using TOnTest = std::function<bool(const TRow &A, const TRow &B, const TRow &Outer)>;
    using TWhereTest = std::function<bool(const TRow &Row, const TRow &Outer)>;
    const auto same = [](const std::optional<int> &L, const std::optional<int> &R) { return L && L == R; };
    struct TForm {
        const char *On, *Where;
        TOnTest OnTest;
        TWhereTest WhereTest;
    };
    const TForm forms[] = {
        {"a.id = b.id", "a.id = c.id", [&](const TRow &l, const TRow &r, const TRow &) { return same(l[0], r[0]); },
         [&](const TRow &j, const TRow &o) { return same(j[0], o[0]); }},
        {"a.id = b.id", "b.id = c.id", [&](const TRow &l, const TRow &r, const TRow &) { return same(l[0], r[0]); },
         [&](const TRow &j, const TRow &o) { return same(j[2], o[0]); }},
        {"a.id = b.id AND b.id = c.id", "b.id IS NOT NULL",
         [&](const TRow &l, const TRow &r, const TRow &o) { return same(l[0], r[0]) && same(r[0], o[0]); },
         [](const TRow &j, const TRow &) { return j[2].has_value(); }},
        {"a.id = b.id AND a.id = c.id", "a.id IS NULL",
         [&](const TRow &l, const TRow &r, const TRow &o) { return same(l[0], r[0]) && same(l[0], o[0]); },
         [](const TRow &j, const TRow &) { return !j[0]; }},
        {"b.id = c.id", "a.x < b.y", [&](const TRow &, const TRow &r, const TRow &o) { return same(r[0], o[0]); },
         [](const TRow &j, const TRow &) { return j[1] && j[3] && *j[1] < *j[3]; }},
    };
    const std::pair<const char *, TJoinKind> kinds[] = {
        {"INNER", TJoinKind::Inner}, {"LEFT", TJoinKind::Left}, {"RIGHT", TJoinKind::Right}, {"FULL", TJoinKind::Full}};
    const auto exists = [&](const TForm &Form, TJoinKind Kind, const TRow &Outer) {
        const TRows joined =
            Joined(a, b, [&](const TRow &l, const TRow &r) { return Form.OnTest(l, r, Outer); }, Kind);
        return AnyOf(joined, [&](const TRow &j) { return Form.WhereTest(j, Outer); });
    };
    const auto subquery = [](const char *Kind, const TForm &Form) {
        return std::string("SELECT a.id FROM a ") + Kind + " JOIN b ON " + Form.On + " WHERE " + Form.Where;
    };
    const TRows cInB = Kept(c, [&](const TRow &o) { return AnyOf(b, [&](const TRow &r) { return r[0] == o[0]; }); });
    const std::pair<const char *, TRows> outers[] = {{"c", c}, {"c INNER JOIN b o ON c.id = o.id", cInB}};
    Make("a", "id INTEGER, x INTEGER", {"1, 10", "2, 20"});
    Make("b", "id INTEGER, y INTEGER", {"2, 20", "3, 30"});
    Make("c", "id INTEGER, z INTEGER", {});
    const auto fillC = [&] {
        Exec("DELETE FROM c");
        for (const TRow &row : c)
            Exec("INSERT INTO c VALUES (" + Values(row) + ")");
    };
    fillC();
    for (const auto &[kind, join] : kinds)
        for (const TForm &form : forms) {
            for (const auto &[from, rows] : outers)
                for (const bool negated : {false, true}) {
                    const std::string sql = std::string("SELECT c.id, c.z FROM ") + from + " WHERE " +
                                            (negated ? "NOT " : "") + "EXISTS (" + subquery(kind, form) + ")";
                    const TRows kept = Kept(rows, [&](const TRow &o) { return exists(form, join, o) != negated; });
                    EXPECT_EQ(Sorted(sql), SortedTexts(kept)) << sql;
                }
            TRows updated = c;
            for (TRow &row : updated)
                if (exists(form, join, row))
                    row[1] = *row[1] + 10;
            const std::string update = "UPDATE c SET z = z + 10 WHERE EXISTS (" + subquery(kind, form) + ")";
            Exec(update);
            EXPECT_EQ(Sorted("SELECT id, z FROM c"), SortedTexts(updated)) << update;
            const std::string remove = "DELETE FROM c WHERE NOT EXISTS (" + subquery(kind, form) + ")";
            Exec(remove);
            EXPECT_EQ(Sorted("SELECT id, z FROM c"),
                      SortedTexts(Kept(updated, [&](const TRow &o) { return exists(form, join, o); })))
                << remove;
            fillC();
        }
}

// A subquery reads a column of its outer query's joined row that nothing
// else of the statement names: from the select list, at any depth of its
// expression, from a WHERE or an ON over the join, whatever the join (comma
// list, three tables, LEFT, with or without an index), in a derived
// table, a side of a UNION and an INSERT ... SELECT.
TEST_P(StatementAnswers, ASubqueryReadsAColumnOfAJoinedRowNothingElseNames)
{
    const std::string count = "(SELECT COUNT(*) FROM b WHERE b.y < a.x)";
    const std::string joined = " FROM a INNER JOIN c ON a.id = c.id";
    const V counted = {"1,2", "2,0"};
    const std::pair<std::string, V> answers[] = {
        {"SELECT a.id, " + count + joined, counted},
        {"SELECT a.id, (SELECT MAX(b.y) FROM b WHERE a.x > 5)" + joined, {"1,8", "2,-"}},
        {"SELECT a.id, " + count + " FROM a, c WHERE a.id = c.id", counted},
        {"SELECT a.id, " + count + " FROM a, c, b e WHERE a.id = c.id AND e.id = c.id", counted},
        {"SELECT a.id, " + count + joined + " INNER JOIN b e ON e.id = c.id", counted},
        {"SELECT a.id, " + count + joined + " WHERE c.z < 9", {"1,2"}},
        {"SELECT s.id, s.z, (SELECT COUNT(*) FROM b WHERE b.y < t.z) FROM c s LEFT JOIN c t ON s.id = t.id",
         {"1,7,1", "2,9,2", "4,1,0"}},
        {"SELECT c.id, c.z, " + count + " FROM c LEFT JOIN a ON a.id = c.id", {"1,7,2", "2,9,0", "4,1,0"}},
        {"SELECT a.id, " + count + " + 1" + joined, {"1,3", "2,1"}},
        {"SELECT a.id, CASE WHEN c.z < 8 THEN " + count + " ELSE -1 END" + joined, {"1,2", "2,-1"}},
        {"SELECT a.id, (SELECT COUNT(*) FROM (SELECT y FROM b WHERE b.y < a.x) t)" + joined, counted},
        {"SELECT a.id, (SELECT COUNT(*) FROM b WHERE b.y < a.x AND EXISTS (SELECT * FROM c e WHERE e.id = b.id))" +
             joined,
         counted},
        {"SELECT q.id, q.n FROM (SELECT a.id, " + count + " AS n" + joined + ") q", counted},
        {"SELECT a.id, " + count + joined + " UNION SELECT id, z FROM c WHERE id > 3", {"1,2", "2,0", "4,1"}},
        {"SELECT a.id" + joined + " INNER JOIN b e ON e.id = c.id WHERE EXISTS (SELECT * FROM b WHERE b.y < a.x AND "
                                  "b.id = e.id)",
         {"1"}},
        {"SELECT c.id, e.y" + joined + " LEFT JOIN b e ON e.id = c.id AND EXISTS (SELECT * FROM b WHERE b.y < a.x)",
         {"1,5", "2,-"}},
    };
    Make("a", "id INTEGER, x INTEGER", {"1, 10", "2, 3", "3, 30"});
    Make("b", "id INTEGER, y INTEGER", {"1, 5", "2, 8"});
    Make("c", "id INTEGER, z INTEGER", {"1, 7", "2, 9", "4, 1"});
    Make("d", "id INTEGER, v INTEGER", {});
    for (const bool indexed : {false, true}) {
        if (indexed)
            Exec("CREATE INDEX c_id ON c (id)");
        for (const auto &[sql, rows] : answers)
            EXPECT_EQ(Sorted(sql), rows) << sql << (indexed ? " (indexed)" : "");
        Exec("INSERT INTO d (id, v) SELECT a.id, " + count + joined);
        EXPECT_EQ(Sorted("SELECT id, v FROM d"), counted) << (indexed ? " (indexed)" : "");
        Exec("DELETE FROM d");
    }
}

// Each column of the select list shows its own column's values, whatever
// its alias, when that alias is another listed column's name: in a plain
// select, a join, with DISTINCT, TOP, ORDER BY, a computed column, a set
// operation, and in INSERT ... SELECT.
TEST_P(StatementAnswers, AnAliasThatIsAnotherColumnsNameLeavesThatColumnItsValues)
{
    const TRows swapped = Projected(SmallA, {1, 0});
    const TRows b = {{3, 30}, {1, 20}};
    TRows first = OrderedBy(swapped, {-2});
    first.resize(1);
    TRows computed = swapped;
    for (TRow &row : computed)
        row.push_back(*row[1] + 1);
    const TRows pairs = Paired(SmallA, b, [](const TRow &, const TRow &) { return true; },
                               [](const TRow &l, const TRow &r) { return TRow{l[0], l[1], r[1]}; });
    struct TCase {
        const char *SQL;
        V Columns;
        V Rows;
    };
    const TCase answers[] = {
        {"SELECT x AS id, id AS x FROM a", {"id", "x"}, SortedTexts(swapped)},
        {"SELECT a.x AS id, a.id AS x FROM a", {"id", "x"}, SortedTexts(swapped)},
        {"SELECT p.x AS id, p.id AS x FROM a p", {"id", "x"}, SortedTexts(swapped)},
        {"SELECT x AS id, id FROM a", {"id", "id_1"}, SortedTexts(swapped)},
        {"SELECT id AS x, x FROM a", {"x", "x_1"}, SortedTexts(SmallA)},
        {"SELECT id AS x, x AS y FROM a", {"x", "y"}, SortedTexts(SmallA)},
        {"SELECT DISTINCT x AS id, id AS x FROM a", {"id", "x"}, SortedTexts(swapped)},
        {"SELECT TOP 1 x AS id, id AS x FROM a ORDER BY 2 DESC", {"id", "x"}, RowTexts(first)},
        {"SELECT x AS id, id AS x, id + 1 AS k FROM a", {"id", "x", "k"}, SortedTexts(computed)},
        {"SELECT a.id AS x, a.x, b.y FROM a, b", {"x", "x_1", "y"}, SortedTexts(pairs)},
        {"SELECT x AS id, id AS x FROM a UNION SELECT id, y FROM b", {"id", "x"},
         SortedTexts(Combined("UNION", swapped, b))},
    };
    Make("a", "id INTEGER, x INTEGER", {"1, 10", "2, 20"});
    Make("b", "id INTEGER, y INTEGER", {"3, 30", "1, 20"});
    for (const TCase &answer : answers) {
        EXPECT_EQ(Columns(answer.SQL), answer.Columns) << answer.SQL;
        const bool ordered = std::string(answer.SQL).find("ORDER BY") != std::string::npos;
        EXPECT_EQ(ordered ? RowsAsRead(answer.SQL) : Sorted(answer.SQL), answer.Rows) << answer.SQL;
    }
    Make("d", "id INTEGER, x INTEGER", {});
    Exec("INSERT INTO d SELECT x AS id, id AS x FROM a");
    EXPECT_EQ(Sorted("SELECT id, x FROM d"), SortedTexts(swapped));
}

// A derived table whose aliases swap its columns' names shows each column's
// values under its alias, and the outer query reads it by those names: in
// its select list, WHERE (through the table or an index, and in a
// correlated subquery), ORDER BY, GROUP BY and HAVING, a join's ON; over
// DISTINCT, TOP, a join, a set operation, a grouping and another derived
// table; and as the source of INSERT ... SELECT and of a DELETE's IN list.
TEST_P(StatementAnswers, ADerivedTableWhoseAliasesSwapNamesShowsEachColumnsValues)
{
    const std::string d = "(SELECT x AS id, id AS x FROM a) d";
    const TRows swapped = Projected(SmallA, {1, 0});
    const TRows b = {{3, 30}, {1, 20}};
    const auto where = [&](const std::function<bool(const TRow &)> &Keep, const std::vector<std::size_t> &Shown) {
        return SortedTexts(Projected(Kept(swapped, Keep), Shown));
    };
    const std::string overJoin = "(SELECT a.x AS id, b.id AS x FROM a, b WHERE a.x = b.y) d";
    const TRows onY = Paired(SmallA, b, [](const TRow &l, const TRow &r) { return l[1] == r[1]; },
                             [](const TRow &l, const TRow &r) { return TRow{l[1], r[0]}; });
    const auto joined = [&](const TPairTest &On) {
        return SortedTexts(Paired(swapped, b, On, [](const TRow &l, const TRow &r) { return TRow{l[0], l[1], r[1]}; }));
    };
    struct TCase {
        std::string SQL;
        V Columns;
        V Rows;
    };
    const TCase answers[] = {
        {"SELECT d.id, d.x FROM " + d, {"id", "x"}, SortedTexts(swapped)},
        {"SELECT id, x FROM " + d, {"id", "x"}, SortedTexts(swapped)},
        {"SELECT * FROM " + d, {"id", "x"}, SortedTexts(swapped)},
        {"SELECT d.x, d.id FROM " + d, {"x", "id"}, SortedTexts(SmallA)},
        {"SELECT d.x AS id, d.id AS x FROM " + d, {"id", "x"}, SortedTexts(SmallA)},
        {"SELECT d.id FROM " + d + " WHERE d.id = 10", {"id"}, where([](const TRow &r) { return r[0] == 10; }, {0})},
        {"SELECT * FROM " + d + " WHERE d.x = 2", {"id", "x"}, where([](const TRow &r) { return r[1] == 2; }, {0, 1})},
        {"SELECT x FROM " + d + " WHERE id > 10", {"x"}, where([](const TRow &r) { return r[0] > 10; }, {1})},
        {"SELECT d.x FROM " + d + " ORDER BY d.id DESC", {"x"}, RowTexts(Projected(OrderedBy(swapped, {-1}), {1}))},
        {"SELECT d.id FROM " + d + " ORDER BY d.x DESC", {"id"}, RowTexts(Projected(OrderedBy(swapped, {-2}), {0}))},
        {"SELECT d.id, d.x FROM " + d + " GROUP BY d.id, d.x HAVING d.id > 10", {"id", "x"},
         where([](const TRow &r) { return r[0] > 10; }, {0, 1})},
        {"SELECT d.id, d.x, b.y FROM " + d + " INNER JOIN b ON d.x = b.id", {"id", "x", "y"},
         joined([](const TRow &l, const TRow &r) { return l[1] == r[0]; })},
        {"SELECT d.id, d.x, b.y FROM " + d + " INNER JOIN b ON d.id = b.y", {"id", "x", "y"},
         joined([](const TRow &l, const TRow &r) { return l[0] == r[1]; })},
        {"SELECT d.id, d.x, b.y FROM " + d + ", b WHERE d.id = b.y", {"id", "x", "y"},
         joined([](const TRow &l, const TRow &r) { return l[0] == r[1]; })},
        {"SELECT d.id, d.x, b.y FROM " + d + " LEFT JOIN b ON d.x = b.id", {"id", "x", "y"},
         SortedTexts(Paired(
             swapped, b, [](const TRow &l, const TRow &r) { return l[1] == r[0]; },
             [](const TRow &l, const TRow &r) { return TRow{l[0], l[1], r[1]}; }, true))},
        {"SELECT d.id FROM " + d + " WHERE EXISTS (SELECT b.id FROM b WHERE b.id = d.x)", {"id"},
         where([&](const TRow &r) { return r[1] == b[1][0]; }, {0})},
        {"SELECT d.id FROM (SELECT DISTINCT x AS id, id AS x FROM a) d WHERE d.x = 1", {"id"},
         where([](const TRow &r) { return r[1] == 1; }, {0})},
        {"SELECT d.id FROM (SELECT TOP 1 x AS id, id AS x FROM a ORDER BY 2 DESC) d", {"id"},
         RowTexts(Projected({OrderedBy(swapped, {-2}).front()}, {0}))},
        {"SELECT e.x FROM (SELECT d.x AS id, d.id AS x FROM " + d + ") e WHERE e.id = 2", {"x"},
         where([](const TRow &r) { return r[1] == 2; }, {0})},
        // Over a join, both of whose tables have a column id, a set
        // operation and a grouping.
        {"SELECT d.id, d.x FROM " + overJoin + " WHERE d.x = 1", {"id", "x"},
         SortedTexts(Kept(onY, [](const TRow &r) { return r[1] == 1; }))},
        {"SELECT d.x FROM " + overJoin + " WHERE d.id = 20", {"x"},
         SortedTexts(Projected(Kept(onY, [](const TRow &r) { return r[0] == 20; }), {1}))},
        {"SELECT d.x FROM (SELECT x AS id, id AS x FROM a UNION SELECT id, y FROM b) d WHERE d.id = 10", {"x"},
         SortedTexts(Projected(Kept(Combined("UNION", swapped, b), [](const TRow &r) { return r[0] == 10; }), {1}))},
        {"SELECT d.id FROM (SELECT x AS id, id AS x FROM a GROUP BY id, x) d WHERE d.x = 2", {"id"},
         where([](const TRow &r) { return r[1] == 2; }, {0})},
    };
    Make("a", "id INTEGER, x INTEGER", {"1, 10", "2, 20"});
    Make("b", "id INTEGER, y INTEGER", {"3, 30", "1, 20"});
    // Read through the table, then through an index on each column.
    for (const bool indexed : {false, true}) {
        if (indexed) {
            Exec("CREATE INDEX ai ON a(id)");
            Exec("CREATE INDEX ax ON a(x)");
        }
        for (const TCase &answer : answers) {
            EXPECT_EQ(Columns(answer.SQL), answer.Columns) << answer.SQL;
            const bool ordered = answer.SQL.find("ORDER BY") != std::string::npos;
            EXPECT_EQ(ordered ? RowsAsRead(answer.SQL) : Sorted(answer.SQL), answer.Rows)
                << (indexed ? "indexed: " : "") << answer.SQL;
        }
    }
    Make("e", "id INTEGER, x INTEGER", {});
    Exec("INSERT INTO e SELECT d.id, d.x FROM " + d);
    EXPECT_EQ(Sorted("SELECT id, x FROM e"), SortedTexts(swapped));
    Exec("DELETE FROM a WHERE id IN (SELECT d.x FROM " + d + " WHERE d.id = 20)");
    EXPECT_EQ(Sorted("SELECT id, x FROM a"), SortedTexts(Kept(SmallA, [](const TRow &r) { return r[0] != 2; })));
}

// A comparison of a column with a constant gives the same rows whether an
// index on the column, ascending or descending, serves it or none does:
// every comparison, the column on either side, on a text, a number and a
// date column holding NULLs. Against a text or a date constant NULL is
// below every value and equals no value; against a number it matches
// nothing. Also counted, and as the condition of an UPDATE.
TEST_P(StatementAnswers, AnIndexGivesTheRowsTheComparisonGives)
{
    // Columns: id, s, n, d; s and d as numbers that order as they do
    // (s: "ab" 1, "b" 2, "bz" 3, "cd" 4; d: yyyymmdd).
    const TRows rows = {{1, 4, 3, 20240305},
                        {2, 1, 1, 20240110},
                        {3, std::nullopt, std::nullopt, std::nullopt},
                        {4, 2, 2, 20240201},
                        {5, 3, std::nullopt, 20240201},
                        {6, std::nullopt, 5, std::nullopt}};
    const char *texts[] = {"NULL", "'ab'", "'b'", "'bz'", "'cd'"};
    struct TColumn {
        const char *Name, *Constant;
        std::size_t At;
        int Value;
        bool TwoValued;
    };
    const TColumn columns[] = {{"s", "'b'", 1, 2, true},
                               {"n", "2", 2, 2, false},
                               {"n", "'2'", 2, 2, true},
                               {"d", "DATE '2024-02-01'", 3, 20240201, true}};
    enum TOp { Eq, Ne, Lt, Le, Gt, Ge };
    const std::pair<const char *, TOp> ops[] = {{"=", Eq}, {"<>", Ne}, {"<", Lt}, {"<=", Le}, {">", Gt}, {">=", Ge}};
    const auto holds = [](TOp Op, int Order) {
        switch (Op) {
        case Eq: return Order == 0;
        case Ne: return Order != 0;
        case Lt: return Order < 0;
        case Le: return Order <= 0;
        case Gt: return Order > 0;
        default: return Order >= 0;
        }
    };
    const auto mirrored = [](TOp Op) { return Op == Lt ? Gt : Op == Gt ? Lt : Op == Le ? Ge : Op == Ge ? Le : Op; };
    struct TCondition {
        std::string SQL;
        V Ids;
    };
    std::vector<TCondition> conditions;
    for (const TColumn &column : columns)
        for (const auto &[text, op] : ops)
            for (const bool columnFirst : {true, false}) {
                V ids;
                for (const TRow &row : rows) {
                    const std::optional<int> &v = row[column.At];
                    const TOp asWritten = columnFirst ? op : mirrored(op);
                    if (v ? holds(asWritten, *v < column.Value ? -1 : *v > column.Value ? 1 : 0)
                          : column.TwoValued && asWritten != Eq && holds(asWritten, -1))
                        ids.push_back(std::to_string(*row[0]));
                }
                std::sort(ids.begin(), ids.end());
                const std::string written = columnFirst ? std::string(column.Name) + " " + text + " " + column.Constant
                                                        : std::string(column.Constant) + " " + text + " " + column.Name;
                conditions.push_back({written, ids});
            }
    Make("t", "id INTEGER, s VARCHAR(8), n INTEGER, d DATE, f INTEGER", {});
    for (const TRow &row : rows) {
        const auto date = [](const std::optional<int> &D) {
            if (!D)
                return std::string("NULL");
            const std::string digits = std::to_string(*D);
            return "DATE '" + digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2) + "'";
        };
        Exec("INSERT INTO t VALUES (" + std::to_string(*row[0]) + ", " + texts[row[1].value_or(0)] + ", " +
             (row[2] ? std::to_string(*row[2]) : std::string("NULL")) + ", " + date(row[3]) + ", 0)");
    }
    const auto expectAnswers = [&](const std::string &Indexes) {
        for (const TCondition &condition : conditions) {
            const std::string where = " WHERE " + condition.SQL;
            EXPECT_EQ(Sorted("SELECT id FROM t" + where), condition.Ids) << where << Indexes;
            EXPECT_EQ(RowsAsRead("SELECT COUNT(*) FROM t" + where), V{std::to_string(condition.Ids.size())})
                << where << Indexes;
            Exec("UPDATE t SET f = 1" + where);
            EXPECT_EQ(Sorted("SELECT id FROM t WHERE f = 1"), condition.Ids) << where << Indexes;
            Exec("UPDATE t SET f = 0");
        }
    };
    expectAnswers(" without an index");
    for (const char *way : {"", " DESC"}) {
        for (const char *column : {"s", "n", "d"})
            Exec(std::string("CREATE INDEX t") + column + " ON t (" + column + way + ")");
        expectAnswers(std::string(" with an index") + way);
        for (const char *column : {"s", "n", "d"})
            Exec(std::string("DROP INDEX t.t") + column);
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, StatementAnswers, ::testing::Values("db", "MEMORY"),
                         [](const auto &Info) { return std::string(Info.param) == "db" ? "Disk" : "Memory"; });

} // namespace

