// Statements found wrong from outside, with the answers they must give, on a
// database file and on "MEMORY": a column named twice in the select list,
// EXCEPT and INTERSECT with a side read through an index, and INSERT ...
// SELECT from a column declared wider than its target.

#include "db/query/operators/result_table_pool.h"

#include "db/query/statements/statement_fixture.h"

#include <algorithm>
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

INSTANTIATE_TEST_SUITE_P(Databases, StatementAnswers, ::testing::Values("db", "MEMORY"),
                         [](const auto &Info) { return std::string(Info.param) == "db" ? "Disk" : "Memory"; });

} // namespace
