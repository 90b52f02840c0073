// Joins on whole-number columns are hashed, and a chain of them keeps its
// intermediate rows in memory. Each statement here is checked, row by row
// and in order, against the same statement with a further condition across
// both sides of every join, which keeps the plain merge of sorted inputs.

#include "db/query/statements/statement_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class JoinPaths : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        Exec("CREATE TABLE a (id INTEGER, k INTEGER, v VARCHAR(10), PRIMARY KEY (id))");
        Exec("CREATE TABLE b (id INTEGER, k SMALLINT, n LARGEINT, w INTEGER, PRIMARY KEY (id))");
        Exec("CREATE TABLE c (k INTEGER, n INTEGER, s VARCHAR(10))");
        Exec("CREATE TABLE d (k AUTOINC, w VARCHAR(10))");
        // Keys out of order, repeated on both sides, NULL on both sides, and
        // some without a partner.
        const std::vector<std::string> rows = {
            "a VALUES (4, 3, 'a4')",  "a VALUES (1, 1, 'a1')",  "a VALUES (7, 3, 'a7')",
            "a VALUES (2, NULL, 'a2')", "a VALUES (9, 2, 'a9')",  "a VALUES (5, 8, 'a5')",
            "a VALUES (3, 1, 'a3')",  "b VALUES (30, 3, 2, 7)", "b VALUES (10, 1, 4, 5)",
            "b VALUES (20, 3, 1, 5)", "b VALUES (40, NULL, 2, 1)", "b VALUES (50, 1, NULL, 9)",
            "b VALUES (60, 3, 4, 2)", "b VALUES (70, 6, 1, 3)", "c VALUES (2, 1, 'c2')",
            "c VALUES (4, 2, 'c4')",  "c VALUES (1, NULL, 'c1')", "c VALUES (4, 3, 'c4b')",
            "c VALUES (2, 2, 'c2b')", "d (w) VALUES ('d1')",    "d (w) VALUES ('d2')",
            "d (w) VALUES ('d3')",
        };
        for (const std::string &row : rows)
            Exec("INSERT INTO " + row);
        // Freed slots are taken again: storage order and key order part.
        Exec("DELETE FROM b WHERE id = 20");
        Exec("DELETE FROM c WHERE s = 'c2'");
        Exec("INSERT INTO b VALUES (80, 3, 2, 6)");
        Exec("INSERT INTO c VALUES (2, 3, 'c2c')");
    }
};

TEST_F(JoinPaths, HashedJoinsGiveTheMergedRowsInTheirOrder)
{
    const struct {
        const char *SQL;
        const char *Plain;
    } cases[] = {
        {"SELECT a.v, b.w FROM a JOIN b ON a.k = b.k", "SELECT a.v, b.w FROM a JOIN b ON a.k = b.k AND a.k - b.k = 0"},
        {"SELECT b.id, a.id FROM a JOIN b ON b.k = a.k", "SELECT b.id, a.id FROM a JOIN b ON b.k = a.k AND b.k - a.k = 0"},
        {"SELECT * FROM b, a WHERE a.k = b.k", "SELECT * FROM b, a WHERE a.k = b.k AND a.k - b.k = 0"},
        {"SELECT a.v, b.id FROM a, b WHERE a.k = b.k AND b.w > 4",
         "SELECT a.v, b.id FROM a, b WHERE a.k = b.k AND b.w > 4 AND a.k - b.k = 0"},
        // A chain: the inner joins' rows stay in memory, sorted on the next key.
        {"SELECT a.v, c.s, d.w FROM a, b, c, d WHERE a.k = b.k AND b.n = c.k AND c.n = d.k",
         "SELECT a.v, c.s, d.w FROM a, b, c, d WHERE a.k = b.k AND b.n = c.k AND c.n = d.k "
         "AND a.k - b.k = 0 AND b.n - c.k = 0 AND c.n - d.k = 0"},
        {"SELECT c.s, a.id FROM c, b, a WHERE c.k = b.n AND b.k = a.k",
         "SELECT c.s, a.id FROM c, b, a WHERE c.k = b.n AND b.k = a.k AND c.k - b.n = 0 AND b.k - a.k = 0"},
        {"SELECT a.v, x.s FROM a JOIN b ON a.k = b.k JOIN c x ON x.k = b.n",
         "SELECT a.v, x.s FROM a JOIN b ON a.k = b.k AND a.k - b.k = 0 JOIN c x ON x.k = b.n AND x.k - b.n = 0"},
        {"SELECT a.v, d.w FROM (a JOIN b ON a.k = b.k) JOIN (c JOIN d ON c.n = d.k) ON b.n = c.k",
         "SELECT a.v, d.w FROM (a JOIN b ON a.k = b.k AND a.k - b.k = 0) JOIN (c JOIN d ON c.n = d.k AND "
         "c.n - d.k = 0) ON b.n = c.k AND b.n - c.k = 0"},
        {"SELECT x.v, y.v FROM a x JOIN a y ON x.k = y.id", "SELECT x.v, y.v FROM a x JOIN a y ON x.k = y.id AND x.k - y.id = 0"},
        // Two pairs of columns.
        {"SELECT b.id, c.s FROM b, c WHERE b.n = c.k AND b.k = c.n",
         "SELECT b.id, c.s FROM b, c WHERE b.n = c.k AND b.k = c.n AND b.n - c.k = 0"},
        {"SELECT b.id, c.s FROM b LEFT JOIN c ON b.n = c.k AND c.n = b.k",
         "SELECT b.id, c.s FROM b LEFT JOIN c ON b.n = c.k AND c.n = b.k AND b.n - c.k = 0"},
        // Left joins: unmatched and NULL keys keep their row.
        {"SELECT a.v, b.id FROM a LEFT JOIN b ON a.k = b.k",
         "SELECT a.v, b.id FROM a LEFT JOIN b ON a.k = b.k AND a.k - b.k = 0"},
        {"SELECT c.s, b.w, a.v FROM c LEFT JOIN b ON c.k = b.n LEFT JOIN a ON a.k = b.k",
         "SELECT c.s, b.w, a.v FROM c LEFT JOIN b ON c.k = b.n AND c.k - b.n = 0 LEFT JOIN a ON a.k = b.k AND a.k - b.k = 0"},
        {"SELECT a.v, b.w FROM a LEFT JOIN b ON a.k = b.k WHERE b.w IS NULL",
         "SELECT a.v, b.w FROM a LEFT JOIN b ON a.k = b.k AND a.k - b.k = 0 WHERE b.w IS NULL"},
        // What the statement does with the joined rows.
        {"SELECT DISTINCT a.v FROM a, b WHERE a.k = b.k", "SELECT DISTINCT a.v FROM a, b WHERE a.k = b.k AND a.k - b.k = 0"},
        {"SELECT TOP 3 b.w, a.v FROM a, b WHERE a.k = b.k",
         "SELECT TOP 3 b.w, a.v FROM a, b WHERE a.k = b.k AND a.k - b.k = 0"},
        {"SELECT a.v FROM a, b WHERE a.k = b.k ORDER BY b.w DESC, a.id",
         "SELECT a.v FROM a, b WHERE a.k = b.k AND a.k - b.k = 0 ORDER BY b.w DESC, a.id"},
        {"SELECT a.v, COUNT(*) AS n FROM a, b WHERE a.k = b.k GROUP BY a.v",
         "SELECT a.v, COUNT(*) AS n FROM a, b WHERE a.k = b.k AND a.k - b.k = 0 GROUP BY a.v"},
        {"SELECT a.v, s.w FROM a JOIN (SELECT k, w FROM b WHERE w > 2) s ON a.k = s.k",
         "SELECT a.v, s.w FROM a JOIN (SELECT k, w FROM b WHERE w > 2) s ON a.k = s.k AND a.k - s.k = 0"},
        {"SELECT a.v, b.w FROM a JOIN b ON a.k = b.k WHERE a.id > 100",
         "SELECT a.v, b.w FROM a JOIN b ON a.k = b.k AND a.k - b.k = 0 WHERE a.id > 100"},
    };
    for (const auto &c : cases) {
        const std::vector<std::string> plain = RowsAsRead(c.Plain);
        EXPECT_EQ(RowsAsRead(c.SQL), plain) << c.SQL;
        EXPECT_EQ(Columns(c.SQL), Columns(c.Plain)) << c.SQL;
    }
    // The rows themselves, so that both plans cannot be wrong together: b's
    // row 80 took the slot of a deleted row, and equal keys come in slot order.
    EXPECT_EQ(RowsAsRead("SELECT a.id, b.id FROM a, b WHERE a.k = b.k"),
              (std::vector<std::string>{"1,10", "1,50", "3,10", "3,50", "4,30", "4,80", "4,60", "7,30", "7,80",
                                        "7,60"}));
    EXPECT_EQ(RowsAsRead("SELECT b.id, c.s FROM b, c WHERE b.n = c.k AND b.k = c.n"),
              (std::vector<std::string>{"30,c2c", "80,c2c", "60,c4b"}));
    EXPECT_EQ(RowsAsRead("SELECT a.v FROM (a JOIN b ON a.k = b.k) JOIN (c JOIN d ON c.n = d.k) ON b.n = c.k").size(), 16u);
    EXPECT_EQ(RowsAsRead("SELECT v FROM a WHERE id IN (SELECT b.w FROM b, c WHERE b.n = c.k)"),
              (std::vector<std::string>{"a1", "a7", "a2", "a5", "a3"}));
}

TEST_F(JoinPaths, RowsKeptInATableKeepEveryJoinedColumn)
{
    Exec("SELECT a.v, b.w INTO r1 FROM a JOIN b ON a.k = b.k");
    Exec("SELECT a.v, b.w INTO r2 FROM a JOIN b ON a.k = b.k AND a.k - b.k = 0");
    EXPECT_EQ(Columns("SELECT * FROM r1"), Columns("SELECT * FROM r2"));
    EXPECT_EQ(RowsAsRead("SELECT * FROM r1"), RowsAsRead("SELECT * FROM r2"));
    EXPECT_EQ(RowsAsRead("SELECT * FROM r1").size(), 10u);
}

// A comma list of three tables or more, linked by equalities, is joined at
// once in an order its equalities give, then sorted into the order of the
// joins taken left to right. The plain plan is kept by a further condition
// across the first two tables (on columns never NULL), which no join run at
// once accepts.
TEST_F(JoinPaths, ChainsJoinedAtOnceGiveTheLeftToRightRowsInTheirOrder)
{
    const struct {
        const char *SQL;
        const char *Plain;
    } cases[] = {
        // Listed out of order: the first tables meet through no equality.
        {"SELECT a.v, c.s, d.w FROM d, a, c, b WHERE a.k = b.k AND b.n = c.k AND c.n = d.k",
         "SELECT a.v, c.s, d.w FROM d, a, c, b WHERE a.k = b.k AND b.n = c.k AND c.n = d.k AND d.k - a.id < 1000"},
        {"SELECT * FROM c, a, b WHERE a.k = b.k AND b.n = c.k",
         "SELECT * FROM c, a, b WHERE a.k = b.k AND b.n = c.k AND c.k - a.id < 1000"},
        {"SELECT b.id, a.id, c.s FROM b, c, a WHERE c.k = b.n AND a.k = b.k",
         "SELECT b.id, a.id, c.s FROM b, c, a WHERE c.k = b.n AND a.k = b.k AND b.id - c.k < 1000"},
        // Two pairs on one join, a table twice, filters on single tables.
        {"SELECT x.v, y.v, b.id FROM a x, c, b, a y WHERE x.k = b.k AND b.n = c.k AND y.k = c.n AND y.id = b.k",
         "SELECT x.v, y.v, b.id FROM a x, c, b, a y WHERE x.k = b.k AND b.n = c.k AND y.k = c.n AND y.id = b.k "
         "AND x.id - c.k < 1000"},
        {"SELECT a.v, c.s FROM c, d, a, b WHERE b.w > 2 AND a.k = b.k AND b.n = c.k AND c.n = d.k AND a.id < 9",
         "SELECT a.v, c.s FROM c, d, a, b WHERE b.w > 2 AND a.k = b.k AND b.n = c.k AND c.n = d.k AND a.id < 9 "
         "AND c.k - d.k < 1000"},
        // Tables no equality links: cross products, inside and at the end.
        {"SELECT a.id, c.s, b.id, d.w FROM a, c, b, d WHERE a.k = b.k AND c.n = d.k",
         "SELECT a.id, c.s, b.id, d.w FROM a, c, b, d WHERE a.k = b.k AND c.n = d.k AND a.id - c.k < 1000"},
        {"SELECT a.id, b.id, d.w FROM a, b, d WHERE a.k = b.k",
         "SELECT a.id, b.id, d.w FROM a, b, d WHERE a.k = b.k AND a.id - b.id < 1000"},
        // What the statement does with the joined rows.
        {"SELECT DISTINCT c.s FROM d, c, b WHERE b.n = c.k AND c.n = d.k",
         "SELECT DISTINCT c.s FROM d, c, b WHERE b.n = c.k AND c.n = d.k AND d.k - c.k < 1000"},
        {"SELECT TOP 4 a.v, b.id FROM c, a, b WHERE a.k = b.k AND b.n = c.k",
         "SELECT TOP 4 a.v, b.id FROM c, a, b WHERE a.k = b.k AND b.n = c.k AND c.k - a.id < 1000"},
        {"SELECT a.v, b.w FROM c, a, b WHERE a.k = b.k AND b.n = c.k ORDER BY b.w DESC",
         "SELECT a.v, b.w FROM c, a, b WHERE a.k = b.k AND b.n = c.k AND c.k - a.id < 1000 ORDER BY b.w DESC"},
        {"SELECT a.v, COUNT(*) AS n, MAX(c.n) AS e FROM c, a, b WHERE a.k = b.k AND b.n = c.k GROUP BY a.v",
         "SELECT a.v, COUNT(*) AS n, MAX(c.n) AS e FROM c, a, b WHERE a.k = b.k AND b.n = c.k AND c.k - a.id < 1000 "
         "GROUP BY a.v"},
        {"SELECT v FROM a WHERE id IN (SELECT b.w FROM c, d, b WHERE b.n = c.k AND c.n = d.k)",
         "SELECT v FROM a WHERE id IN (SELECT b.w FROM c, d, b WHERE b.n = c.k AND c.n = d.k AND c.k - d.k < 1000)"},
    };
    for (const auto &c : cases) {
        const std::vector<std::string> plain = RowsAsRead(c.Plain);
        EXPECT_EQ(RowsAsRead(c.SQL), plain) << c.SQL;
        EXPECT_EQ(Columns(c.SQL), Columns(c.Plain)) << c.SQL;
    }
    // A table in memory, its freed slots taken again.
    Exec("CREATE TABLE MEMORY p (id INTEGER, k INTEGER)");
    for (const char *row : {"(1, 3)", "(2, 1)", "(3, 3)", "(4, NULL)", "(5, 1)"})
        Exec(std::string("INSERT INTO MEMORY p VALUES ") + row);
    Exec("DELETE FROM MEMORY p WHERE id = 3");
    Exec("INSERT INTO MEMORY p VALUES (6, 3)");
    EXPECT_EQ(RowsAsRead("SELECT p.id, a.id, b.id FROM MEMORY p, a, b WHERE a.k = b.k AND b.k = p.k"),
              RowsAsRead("SELECT p.id, a.id, b.id FROM MEMORY p, a, b WHERE a.k = b.k AND b.k = p.k AND p.id - a.id < 1000"));
    EXPECT_EQ(RowsAsRead("SELECT p.id, a.id, b.id FROM a, MEMORY p, b WHERE a.k = p.k AND b.k = p.k"),
              RowsAsRead("SELECT p.id, a.id, b.id FROM a, MEMORY p, b WHERE a.k = p.k AND b.k = p.k AND p.id - a.id < 1000"));
    Exec("DROP TABLE MEMORY p");
    // The same rows whatever the order of the list, so that both plans
    // cannot be wrong together.
    std::vector<std::string> linked = RowsAsRead("SELECT a.id, b.id, c.s, d.w FROM a, b, c, d WHERE a.k = b.k AND b.n = c.k AND c.n = d.k");
    std::vector<std::string> shuffled = RowsAsRead("SELECT a.id, b.id, c.s, d.w FROM d, a, c, b WHERE a.k = b.k AND b.n = c.k AND c.n = d.k");
    EXPECT_FALSE(linked.empty());
    EXPECT_NE(linked, shuffled);
    std::sort(linked.begin(), linked.end());
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(linked, shuffled);
}

} // namespace
