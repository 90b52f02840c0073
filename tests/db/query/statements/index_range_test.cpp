// Index bounds taken from a WHERE clause, and the temporary indexes that an
// ORDER BY makes, on a disk, the memory and the temporary database: a
// comparison with NULL is never true, whichever index serves it.

#include "db/query/statements/statement_fixture.h"

#include <algorithm>
#include <vector>

namespace {

class IndexRange : public StatementTest, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        FQuery->SetDatabaseName(GetParam());
    }
    void TearDown() override
    {
        FQuery->Close();
        if (FMade)
            Exec("DROP TABLE T");
        StatementTest::TearDown();
    }
    // T (A, B) with rows (1, NULL), (2, 5), (3, 7), (4, 3), and an index when given.
    void Make(const std::string &Index)
    {
        Exec("CREATE TABLE T (A INTEGER, B INTEGER)");
        FMade = true;
        for (const char *row : {"1, NULL", "2, 5", "3, 7", "4, 3"})
            Exec(std::string("INSERT INTO T VALUES (") + row + ")");
        if (!Index.empty())
            Exec(Index);
    }
    // The first column of each row, in the order read.
    std::vector<std::string> Rows(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->Open();
        std::vector<std::string> rows;
        for (FQuery->First(); !FQuery->Eof(); FQuery->Next())
            rows.push_back(FQuery->Fields(0).IsNull() ? "-" : FQuery->Fields(0).AsString());
        FQuery->Close();
        return rows;
    }
    std::vector<std::string> Sorted(const std::string &SQL)
    {
        std::vector<std::string> rows = Rows(SQL);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    using V = std::vector<std::string>;
    bool FMade = false;
};

TEST_P(IndexRange, ComparisonsNeverSelectNullKeys)
{
    struct Case {
        const char *Where;
        V Rows;
    };
    const Case cases[] = {
        {"B < 5", {"4"}},           {"B <= 5", {"2", "4"}},     {"5 > B", {"4"}},
        {"5 >= B", {"2", "4"}},     {"B > 5", {"3"}},           {"B >= 5", {"2", "3"}},
        {"B > 3 AND B < 7", {"2"}}, {"B < 7 AND B < 5", {"4"}}, {"B <= 5 AND A > 1", {"2", "4"}},
        {"B IS NULL", {"1"}},       {"B IS NOT NULL", {"2", "3", "4"}},
    };
    // No index, then each kind of index on B; ORDER BY B on the table
    // without one reads through a temporary index.
    for (const char *index : {"", "CREATE INDEX I ON T (B)", "CREATE INDEX I ON T (B DESC)",
                              "CREATE UNIQUE INDEX I ON T (B)", "CREATE UNIQUE INDEX I ON T (B DESC)"}) {
        Make(index);
        for (const Case &c : cases) {
            const std::string where = std::string(" WHERE ") + c.Where;
            EXPECT_EQ(Sorted("SELECT A FROM T" + where), c.Rows) << index << where;
            EXPECT_EQ(Sorted("SELECT A FROM T" + where + " ORDER BY B"), c.Rows) << index << where;
        }
        EXPECT_EQ(Rows("SELECT A FROM T WHERE B < 6 ORDER BY B"), (V{"4", "2"})) << index;
        EXPECT_EQ(Rows("SELECT A FROM T WHERE B < 6 ORDER BY B DESC"), (V{"2", "4"})) << index;
        EXPECT_EQ(Rows("SELECT A FROM T WHERE B >= 5 ORDER BY B DESC"), (V{"3", "2"})) << index;
        Exec("DROP TABLE T");
        FMade = false;
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, IndexRange, ::testing::Values("db", "MEMORY", "TEMP"),
                         [](const auto &Info) { return std::string(Info.param); });

} // namespace
