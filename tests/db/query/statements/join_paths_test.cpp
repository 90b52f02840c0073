// Joins on whole-number columns are hashed, and a chain of them keeps its
// intermediate rows in memory. Each statement here is checked, row by row
// and in order, against the same statement with a further condition across
// both sides of every join, which keeps the plain merge of sorted inputs.

#include "db/query/statements/statement_fixture.h"
#include "db/access/base_session.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/table/database_data.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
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
        // Computed columns reading columns of either side the list does not show.
        {"SELECT a.id * 10 + b.w AS z FROM a JOIN b ON a.k = b.k",
         "SELECT a.id * 10 + b.w AS z FROM a JOIN b ON a.k = b.k AND a.k - b.k = 0"},
        {"SELECT c.s, b.id + c.n AS z FROM c LEFT JOIN b ON b.n = c.k",
         "SELECT c.s, b.id + c.n AS z FROM c LEFT JOIN b ON b.n = c.k AND b.n - c.k = 0"},
        {"SELECT a.v, b.id * 10 + c.n AS z FROM c, a, b WHERE a.k = b.k AND b.n = c.k AND c.k - a.id < 1000",
         "SELECT a.v, b.id * 10 + c.n AS z FROM c, a, b WHERE a.k = b.k AND b.n = c.k AND c.k - a.id < 1000 "
         "AND a.k - b.k = 0 AND b.n - c.k = 0"},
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

// The hashed side's columns of every kind, NULL or not, as the plain plan
// gives them, whether or not its table is read whole.
TEST_F(JoinPaths, HashedSidesKeepEveryKindOfColumn)
{
    Exec("CREATE TABLE e (id INTEGER, k INTEGER, x FLOAT, v VARCHAR(10), t SMALLINT, m MEMO, PRIMARY KEY (id))");
    for (const char *row : {"(1, 3, 1.5, 'e1', 4, 'm1')", "(2, NULL, 2.5, 'e2', 1, NULL)", "(3, 1, NULL, NULL, NULL, 'm3')",
                            "(4, 3, -0.25, '', 7, '')", "(5, 8, 1e300, 'e5', 5, 'm5')", "(6, 1, 3.0, 'e6', 3, NULL)"})
        Exec(std::string("INSERT INTO e VALUES ") + row);
    Exec("DELETE FROM e WHERE id = 1");
    Exec("INSERT INTO e VALUES (7, 3, 9.75, 'e7', 9, 'm7')");
    const struct {
        const char *SQL;
        const char *Plain;
    } cases[] = {
        {"SELECT a.v, e.x, e.v, e.t FROM a JOIN e ON a.k = e.k",
         "SELECT a.v, e.x, e.v, e.t FROM a JOIN e ON a.k = e.k AND a.k - e.k = 0"},
        {"SELECT a.id, e.m, e.x FROM a JOIN e ON a.k = e.k", "SELECT a.id, e.m, e.x FROM a JOIN e ON a.k = e.k AND a.k - e.k = 0"},
        {"SELECT * FROM a LEFT JOIN e ON a.k = e.k", "SELECT * FROM a LEFT JOIN e ON a.k = e.k AND a.k - e.k = 0"},
        {"SELECT a.v, e.v FROM a JOIN e ON a.k = e.k AND a.id = e.t",
         "SELECT a.v, e.v FROM a JOIN e ON a.k = e.k AND a.id = e.t AND a.k - e.k = 0"},
        {"SELECT a.v, e.x FROM a JOIN e ON a.k = e.k WHERE e.t > 3",
         "SELECT a.v, e.x FROM a JOIN e ON a.k = e.k AND a.k - e.k = 0 WHERE e.t > 3"},
        {"SELECT e.v, a.v FROM e LEFT JOIN a ON e.t = a.id", "SELECT e.v, a.v FROM e LEFT JOIN a ON e.t = a.id AND e.t - a.id = 0"},
    };
    for (const auto &c : cases) {
        const std::vector<std::string> plain = RowsAsRead(c.Plain);
        EXPECT_EQ(RowsAsRead(c.SQL), plain) << c.SQL;
        EXPECT_EQ(Columns(c.SQL), Columns(c.Plain)) << c.SQL;
    }
    EXPECT_EQ(RowsAsRead("SELECT a.id, e.id, e.v FROM a JOIN e ON a.k = e.k"),
              (std::vector<std::string>{"1,3,-", "1,6,e6", "3,3,-", "3,6,e6", "4,7,e7", "4,4,-", "7,7,e7", "7,4,-", "5,5,e5"}));
}

// A hashed join's result takes the columns of both tables byte for byte
// where their type and size allow it: columns of every width, NULL or not,
// from either side, read back and ordered on as the plain plan gives them.
TEST_F(JoinPaths, HashedResultsCopyColumnsOfEveryWidth)
{
    Exec("CREATE TABLE f (id INTEGER, k INTEGER, o BOOLEAN, y BYTE, d DATE, ts TIMESTAMP, n LARGEINT, c CURRENCY, "
         "v1 VARCHAR(1), v VARCHAR(30), PRIMARY KEY (id))");
    for (const char *row : {"(1, 3, TRUE, 7, '2024-02-29', '2024-02-29 13:45:00', 9000000000, 12.5, 'x', 'long text here')",
                            "(2, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                            "(3, 3, FALSE, 0, '1999-12-31', '1999-12-31 23:59:59', -1, -0.01, '', 'a')",
                            "(4, NULL, TRUE, 255, '2000-01-01', '2000-01-01 00:00:00', 0, 0, 'y', '')"})
        Exec(std::string("INSERT INTO f VALUES ") + row);
    const struct {
        const char *SQL;
        const char *Plain;
    } cases[] = {
        {"SELECT a.id, a.v, f.o, f.y, f.d, f.ts, f.n, f.c, f.v1, f.v FROM a JOIN f ON a.k = f.k",
         "SELECT a.id, a.v, f.o, f.y, f.d, f.ts, f.n, f.c, f.v1, f.v FROM a JOIN f ON a.k = f.k AND a.k - f.k = 0"},
        {"SELECT a.v, f.v, f.c, f.d FROM a LEFT JOIN f ON a.k = f.k ORDER BY f.v, a.v",
         "SELECT a.v, f.v, f.c, f.d FROM a LEFT JOIN f ON a.k = f.k AND a.k - f.k = 0 ORDER BY f.v, a.v"},
        {"SELECT f.v, f.ts, f.o, a.v, a.id FROM f LEFT JOIN a ON f.id = a.id",
         "SELECT f.v, f.ts, f.o, a.v, a.id FROM f LEFT JOIN a ON f.id = a.id AND f.id - a.id = 0"},
        {"SELECT TOP 2 f.n, a.v FROM f JOIN a ON f.k = a.k", "SELECT TOP 2 f.n, a.v FROM f JOIN a ON f.k = a.k AND f.k - a.k = 0"},
    };
    for (const auto &c : cases) {
        const std::vector<std::string> plain = RowsAsRead(c.Plain);
        EXPECT_EQ(RowsAsRead(c.SQL), plain) << c.SQL;
    }
    EXPECT_EQ(RowsAsRead("SELECT a.id, f.id, f.v FROM a JOIN f ON a.k = f.k"),
              (std::vector<std::string>{"1,2,-", "3,2,-", "4,1,long text here", "4,3,a", "7,1,long text here", "7,3,a"}));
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
        // Columns the result does not show: ordered on, computed from.
        {"SELECT a.v FROM c, a, b WHERE a.k = b.k AND b.n = c.k ORDER BY c.s DESC, b.id",
         "SELECT a.v FROM c, a, b WHERE a.k = b.k AND b.n = c.k AND c.k - a.id < 1000 ORDER BY c.s DESC, b.id"},
        {"SELECT a.v, b.id, c.n, c.s FROM c, a, b WHERE a.k = b.k AND b.n = c.k",
         "SELECT a.v, b.id, c.n, c.s FROM c, a, b WHERE a.k = b.k AND b.n = c.k AND c.k - a.id < 1000"},
        // Equalities naming columns by the names the joins gave them.
        {"SELECT a.v, c.s FROM a, b, c WHERE a.k = b.k AND k_1 = c.k",
         "SELECT a.v, c.s FROM a, b, c WHERE a.k = b.k AND b.k = c.k AND c.k - a.id < 1000"},
        {"SELECT a.v, d.w FROM a, b, c, d WHERE a.k = b.k AND b.n = c.k AND n_1 = d.k",
         "SELECT a.v, d.w FROM a, b, c, d WHERE a.k = b.k AND b.n = c.k AND c.n = d.k AND d.k - a.id < 1000"},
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
    // A computed column reads the chain's columns that the result does not
    // show: the same rows, each computed from the columns shown above.
    {
        std::vector<std::string> expected;
        for (const std::string &row :
             RowsAsRead("SELECT a.v, b.id, c.n, c.s FROM c, a, b WHERE a.k = b.k AND b.n = c.k AND c.k - a.id < 1000")) {
            std::vector<std::string> parts;
            for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1)
                parts.push_back(row.substr(start, (end = row.find(',', start)) - start));
            ASSERT_EQ(parts.size(), 4U) << row;
            const std::string z = parts[2] == "-" ? "-" : std::to_string(std::stoi(parts[1]) * 10 + std::stoi(parts[2]));
            expected.push_back(parts[0] + "," + z + "," + parts[3]);
        }
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(RowsAsRead("SELECT a.v, b.id * 10 + c.n AS z, c.s FROM c, a, b WHERE a.k = b.k AND b.n = c.k"), expected);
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
    // Columns of every kind, NULL or not, kept and compared by the chain
    // (a MEMO is read through its table, the others from the record).
    Exec("CREATE TABLE e (id INTEGER, k INTEGER, x FLOAT, m MEMO, t SMALLINT, v VARCHAR(10), PRIMARY KEY (id))");
    for (const char *row : {"(1, 3, 1.5, 'm1', 4, 'e1')", "(2, NULL, 2.5, NULL, 1, 'e2')", "(3, 1, NULL, 'm3', NULL, NULL)",
                            "(4, 3, -0.25, '', 7, '')", "(5, 8, 1e300, 'm5', 3, 'e5')", "(6, 1, 3.0, NULL, 3, 'e6')"})
        Exec(std::string("INSERT INTO e VALUES ") + row);
    Exec("DELETE FROM e WHERE id = 1");
    Exec("INSERT INTO e VALUES (7, 3, 9.75, 'm7', 2, 'e7')");
    const struct {
        const char *SQL;
        const char *Plain;
    } kinds[] = {
        {"SELECT * FROM e, a, b WHERE e.k = a.k AND a.k = b.k",
         "SELECT * FROM e, a, b WHERE e.k = a.k AND a.k = b.k AND e.id - a.id < 1000"},
        {"SELECT b.id, e.m, e.x, e.v, a.v FROM b, a, e WHERE e.t = b.k AND a.k = b.k",
         "SELECT b.id, e.m, e.x, e.v, a.v FROM b, a, e WHERE e.t = b.k AND a.k = b.k AND b.id - a.id < 1000"},
        {"SELECT e.v, c.s, e.x FROM e, b, c WHERE e.t = b.k AND b.n = c.n",
         "SELECT e.v, c.s, e.x FROM e, b, c WHERE e.t = b.k AND b.n = c.n AND e.id - b.id < 1000"},
    };
    for (const auto &c : kinds) {
        const std::vector<std::string> plain = RowsAsRead(c.Plain);
        EXPECT_FALSE(plain.empty()) << c.SQL;
        EXPECT_EQ(RowsAsRead(c.SQL), plain) << c.SQL;
        EXPECT_EQ(Columns(c.SQL), Columns(c.Plain)) << c.SQL;
    }
    Exec("DROP TABLE e");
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

TEST_F(JoinPaths, ChainsFindTheirMatchesWhateverTheSpreadOfTheKeys)
{
    // Keys spread over the whole range of a LARGEINT, NULL and repeated;
    // small keys of which some are looked for below or above those stored.
    Exec("CREATE TABLE p (id INTEGER, k LARGEINT)");
    Exec("CREATE TABLE q (id INTEGER, k LARGEINT, r INTEGER)");
    Exec("CREATE TABLE r (id INTEGER, k INTEGER)");
    Exec("CREATE TABLE z (id INTEGER, k INTEGER)");
    for (const char *row : {"p VALUES (1, 9223372036854775807)", "p VALUES (2, -9223372036854775807)", "p VALUES (3, 0)",
                            "p VALUES (4, 5)", "p VALUES (5, NULL)", "p VALUES (6, 5)", "p VALUES (7, 1000000000000)",
                            "q VALUES (10, 5, 2)", "q VALUES (11, -9223372036854775807, 1)", "q VALUES (12, NULL, 3)",
                            "q VALUES (13, 9223372036854775807, 7)", "q VALUES (14, 0, -4)", "q VALUES (15, 5, 3)",
                            "q VALUES (16, 42, 2)", "q VALUES (17, 1000000000000, NULL)", "r VALUES (20, 3)",
                            "r VALUES (21, 1)", "r VALUES (22, 3)", "r VALUES (23, 2)", "z VALUES (30, -100)",
                            "z VALUES (31, 2)", "z VALUES (32, 50)"})
        Exec(std::string("INSERT INTO ") + row);
    const struct {
        const char *SQL;
        const char *Plain;
    } cases[] = {
        {"SELECT p.id, q.id, r.id FROM p, q, r WHERE p.k = q.k AND q.r = r.k",
         "SELECT p.id, q.id, r.id FROM p, q, r WHERE p.k = q.k AND q.r = r.k AND p.id - r.id < 1000"},
        {"SELECT p.id, q.id, r.id FROM r, q, p WHERE q.r = r.k AND p.k = q.k",
         "SELECT p.id, q.id, r.id FROM r, q, p WHERE q.r = r.k AND p.k = q.k AND p.id - r.id < 1000"},
        {"SELECT r.id, COUNT(*), SUM(p.k) FROM q, p, r WHERE p.k = q.k AND q.r = r.k GROUP BY r.id",
         "SELECT r.id, COUNT(*), SUM(p.k) FROM q, p, r WHERE p.k = q.k AND q.r = r.k AND p.id - r.id < 1000 GROUP BY r.id"},
        {"SELECT z.id, r.id, q.id FROM z, r, q WHERE z.k = r.k AND r.k = q.r",
         "SELECT z.id, r.id, q.id FROM z, r, q WHERE z.k = r.k AND r.k = q.r AND z.id - q.id < 1000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RowsAsRead(c.SQL), RowsAsRead(c.Plain)) << c.SQL;
    EXPECT_EQ(RowsAsRead("SELECT p.id, q.id, r.id FROM p, q, r WHERE p.k = q.k AND q.r = r.k"),
              (std::vector<std::string>{"2,11,21", "4,10,23", "6,10,23", "4,15,20", "4,15,22", "6,15,20", "6,15,22"}));
    EXPECT_EQ(RowsAsRead("SELECT z.id, r.id, q.id FROM z, r, q WHERE z.k = r.k AND r.k = q.r"),
              (std::vector<std::string>{"31,23,10", "31,23,16"}));
}

// A large table met from a few rows through an index on its join column is
// fetched through that index: the rows and their order are those of the same
// table read whole (a copy without the index) and of the merge.
// A chain's result takes its tables' columns byte for byte where their type
// and size allow it: columns of every width, NULL or not, text full or
// empty, from every table, as the plain plan gives them.
TEST_F(JoinPaths, ChainResultsCopyColumnsOfEveryWidth)
{
    Exec("CREATE TABLE f (id INTEGER, k INTEGER, o BOOLEAN, y BYTE, d DATE, ts TIMESTAMP, n LARGEINT, c CURRENCY, "
         "x FLOAT, v1 VARCHAR(1), v4 VARCHAR(4), v VARCHAR(30), m MEMO, PRIMARY KEY (id))");
    for (const char *row : {"(1, 3, TRUE, 7, '2024-02-29', '2024-02-29 13:45:00', 9000000000, 12.5, 1.5, 'x', 'abcd', "
                            "'long text here', 'm1')",
                            "(2, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                            "(3, 3, FALSE, 0, '1999-12-31', '1999-12-31 23:59:59', -1, -0.01, -0.25, '', '', 'a', '')",
                            "(4, NULL, TRUE, 255, '2000-01-01', '2000-01-01 00:00:00', 0, 0, 1e300, 'y', 'ab', '', 'm4')",
                            "(5, 1, TRUE, 1, '2024-03-01', '2024-03-01 08:00:00', 5, 99.99, 0, 'z', 'wxyz', 'b', NULL)"})
        Exec(std::string("INSERT INTO f VALUES ") + row);
    const char *const selects[] = {
        "SELECT a.id, a.v, f.o, f.y, f.d, f.ts, f.n, f.c, f.x, f.v1, f.v4, f.v, b.id, b.n",
        "SELECT *",
        // A computed column and a BLOB: the rows go through their values.
        "SELECT f.v4, a.v || f.v AS t, b.w + 1 AS w",
        "SELECT f.m, f.v4, a.v",
    };
    const std::string from = " FROM a, f, b WHERE a.k = f.k AND b.k = f.k";
    for (const char *select : selects)
        for (const char *tail : {"", " ORDER BY f.v4 DESC, a.id, b.id"}) {
            const std::string sql = select + from;
            // A condition across the first two tables keeps the chain off.
            EXPECT_EQ(RowsAsRead(sql + tail), RowsAsRead(sql + " AND a.id - f.id < 1000" + tail)) << sql << tail;
            EXPECT_EQ(Columns(sql + tail), Columns(sql + " AND a.id - f.id < 1000" + tail)) << sql << tail;
        }
    EXPECT_EQ(RowsAsRead("SELECT a.id, f.id, f.v4, f.n, b.id FROM a, f, b WHERE a.k = f.k AND b.k = f.k AND b.id < 30"),
              (std::vector<std::string>{"1,2,-,-,10", "1,5,wxyz,5,10", "3,2,-,-,10", "3,5,wxyz,5,10"}));
}

// A statement's shape with each "$" replaced by the name of one of the
// large table's copies.
std::string OnCopy(const std::string &Shape, const std::string &Table)
{
    std::string sql = Shape;
    for (std::size_t at = 0; (at = sql.find('$', at)) != std::string::npos; at += Table.size())
        sql.replace(at, 1, Table);
    return sql;
}

TEST_F(JoinPaths, ChainsReachALargeTableThroughItsIndexWithTheSameRows)
{
    Exec("CREATE TABLE h (id INTEGER, cid INTEGER, big LARGEINT, PRIMARY KEY (id))");
    Exec("CREATE TABLE cu (id INTEGER, n VARCHAR(10), PRIMARY KEY (id))");
    for (const char *row : {"(1, 2, 1)", "(2, 5, 3)", "(3, NULL, 65539)", "(4, 2, NULL)", "(5, 7, -65533)", "(6, 39, 2)"})
        Exec(std::string("INSERT INTO h VALUES ") + row);
    for (int i = 1; i <= 40; ++i)
        Exec("INSERT INTO cu VALUES (" + std::to_string(i) + ", 'c" + std::to_string(i) + "')");
    // Copies of the lines: indexed on the join column alone, on it first,
    // on it second, and not at all. Keys repeat and some are NULL, equal
    // keys are spread over the table and freed slots are taken again.
    const char *const copies[] = {"l", "lf", "ls", "l0"};
    for (const char *t : copies)
        Exec(std::string("CREATE TABLE ") + t + " (id INTEGER, hid INTEGER, s SMALLINT, amt INTEGER)");
    Exec("CREATE INDEX IxLHid ON l (hid)");
    Exec("CREATE INDEX IxLS ON l (s)");
    Exec("CREATE INDEX IxLfHid ON lf (hid, amt)");
    Exec("CREATE INDEX IxLsAmt ON ls (amt, hid)");
    for (const char *t : copies) {
        for (int i = 1; i <= 90; ++i) {
            const int hid = i * 5 % 8;
            const std::string key = hid == 0 ? "NULL" : std::to_string(hid);
            Exec(std::string("INSERT INTO ") + t + " VALUES (" + std::to_string(i) + ", " + key + ", " + key + ", " +
                 std::to_string(i % 10) + ")");
        }
        Exec(std::string("DELETE FROM ") + t + " WHERE id IN (3, 10, 11)");
        Exec(std::string("INSERT INTO ") + t + " VALUES (91, 2, 2, 4)");
        Exec(std::string("INSERT INTO ") + t + " VALUES (92, 3, 3, 9)");
    }
    // $ stands for the copy of the lines.
    const char *const shapes[] = {
        "SELECT h.id, $.id, cu.n FROM h, $, cu WHERE $.hid = h.id AND cu.id = h.cid AND h.id = 2",
        "SELECT h.id, $.id, $.amt, cu.n FROM h JOIN $ ON $.hid = h.id JOIN cu ON cu.id = h.cid WHERE h.id <= 3",
        "SELECT $.id, h.id, cu.id FROM $, h, cu WHERE $.hid = h.id AND cu.id = h.cid AND h.id IN (1, 4)",
        "SELECT $.id, h.id, cu.id FROM $, cu, h WHERE $.hid = h.id AND cu.id = h.cid AND h.id IN (1, 4)",
        // The large table's own filter, tested on the rows fetched.
        "SELECT h.id, $.id, cu.n FROM h, $, cu WHERE $.hid = h.id AND cu.id = h.cid AND h.id <= 3 AND $.amt > 4",
        "SELECT h.id, $.id, cu.n FROM h, $, cu WHERE $.hid = h.id AND cu.id = h.cid AND h.id <= 3 AND ($.amt < 2 OR $.amt > 7)",
        // Keys the column cannot hold (65539 and -65533 are no SMALLINT) find no row.
        "SELECT h.id, $.id, cu.n FROM h, $, cu WHERE $.s = h.big AND cu.id = h.cid AND h.id >= 3",
        // Two equalities on the large table.
        "SELECT h.id, $.id FROM h, $, cu WHERE $.hid = h.id AND $.s = h.id AND cu.id = h.cid AND h.id < 3",
        // Every header: too many to look each one up.
        "SELECT h.id, $.id, cu.n FROM h, $, cu WHERE $.hid = h.id AND cu.id = h.cid",
    };
    for (const char *shape : shapes) {
        const std::vector<std::string> whole = RowsAsRead(OnCopy(shape, "l0"));
        EXPECT_EQ(RowsAsRead(OnCopy(shape, "l")), whole) << shape;
        EXPECT_EQ(RowsAsRead(OnCopy(shape, "lf")), whole) << shape;
        EXPECT_EQ(RowsAsRead(OnCopy(shape, "ls")), whole) << shape;
        // The merge: a condition across two tables keeps the chain off.
        EXPECT_EQ(RowsAsRead(OnCopy(shape, "l") + " AND h.id - cu.id < 1000"), whole) << shape;
    }
    // Rows changed in an open transaction are fetched as a whole read sees them.
    FDatabase->StartTransaction();
    for (const char *t : {"l", "l0"}) {
        Exec(std::string("INSERT INTO ") + t + " VALUES (93, 2, 2, 5)");
        Exec(std::string("DELETE FROM ") + t + " WHERE id = 18");
        Exec(std::string("UPDATE ") + t + " SET hid = 2 WHERE id = 4");
    }
    EXPECT_EQ(RowsAsRead(OnCopy(shapes[0], "l")), RowsAsRead(OnCopy(shapes[0], "l0")));
    FDatabase->Rollback();
    // Grouped, the matches are taken as the chain finds them.
    const std::string grouped = "SELECT cu.n, COUNT(*), SUM($.amt) FROM h, $, cu WHERE $.hid = h.id AND cu.id = h.cid "
                                "AND h.id <= 4 GROUP BY cu.n";
    EXPECT_EQ(RowsAsRead(OnCopy(grouped, "l")), RowsAsRead(OnCopy(grouped, "l0")));
    // The rows themselves, so that every path cannot be wrong together:
    // equal keys in slot order, line 91 in the slot line 3 left.
    EXPECT_EQ(RowsAsRead("SELECT h.id, l.id, cu.n FROM h, l, cu WHERE l.hid = h.id AND cu.id = h.cid AND h.id = 2"),
              (std::vector<std::string>{"2,2,c5", "2,91,c5", "2,18,c5", "2,26,c5", "2,34,c5", "2,42,c5", "2,50,c5", "2,58,c5",
                                        "2,66,c5", "2,74,c5", "2,82,c5", "2,90,c5"}));
}

// A join of two tables reaches the large one through the index on its
// column of the equality, from the few rows of the other, and reads fewer
// pages for the same rows in the same order as a whole read; so does a
// chain's table that meets another table than the one listed before it.
TEST_F(JoinPaths, TwoTablesReachTheLargeOneThroughItsIndexWithTheSameRows)
{
    // Headers whose keys repeat (big), are NULL, or find no line; 65539 and
    // -65533 are no SMALLINT.
    Exec("CREATE TABLE h (id INTEGER, big LARGEINT, PRIMARY KEY (id))");
    for (const char *row : {"(1, 2)", "(2, 3)", "(3, 65539)", "(4, NULL)", "(5, -65533)", "(6, 2)", "(7, 999)"})
        Exec(std::string("INSERT INTO h VALUES ") + row);
    Exec("CREATE TABLE g (id INTEGER, PRIMARY KEY (id))");
    for (int i = 8; i <= 300; ++i)
        Exec("INSERT INTO h VALUES (" + std::to_string(i) + ", " + std::to_string(i) + ")");
    const char *const copies[] = {"l", "l0"};
    for (const char *t : copies)
        Exec(std::string("CREATE TABLE ") + t + " (id INTEGER, hid INTEGER, s SMALLINT, amt INTEGER, txt VARCHAR(80))");
    Exec("CREATE INDEX IxLHid ON l (hid)");
    Exec("CREATE INDEX IxLS ON l (s)");
    const std::string text(70, 'x');
    FDatabase->StartTransaction();
    for (int i = 1; i <= 20; ++i)
        Exec("INSERT INTO g VALUES (" + std::to_string(i) + ")");
    for (const char *t : copies)
        for (int i = 1; i <= 3000; ++i) {
            const int hid = i * 7 % 1000;
            const std::string key = hid == 0 ? "NULL" : std::to_string(hid);
            Exec(std::string("INSERT INTO ") + t + " VALUES (" + std::to_string(i) + ", " + key + ", " + key + ", " +
                 std::to_string(i % 10) + ", '" + text + "')");
        }
    FDatabase->Commit();
    // A key given to an early row last: storage order and the order keys
    // were indexed in part.
    for (const char *t : copies) {
        Exec(std::string("DELETE FROM ") + t + " WHERE id IN (1286, 2999, 3000)");
        Exec(std::string("INSERT INTO ") + t + " VALUES (3001, 2, 2, 4, 'y')");
        Exec(std::string("INSERT INTO ") + t + " VALUES (3002, 1, 1, 9, 'z')");
        Exec(std::string("UPDATE ") + t + " SET hid = 2 WHERE id = 5");
    }
    // $ stands for the copy of the lines.
    const char *const shapes[] = {
        "SELECT h.id, $.id, $.amt FROM h JOIN $ ON $.hid = h.id WHERE h.id = 2",
        "SELECT $.id, h.id FROM $ JOIN h ON h.id = $.hid WHERE h.id IN (1, 4, 7, 299)",
        "SELECT * FROM $, h WHERE $.hid = h.id AND h.id <= 3",
        // Duplicate, NULL and missing keys, and keys the column cannot hold.
        "SELECT h.id, $.id FROM h, $ WHERE $.s = h.big AND h.id <= 7",
        "SELECT h.id, $.id FROM h, $ WHERE $.hid = h.big AND h.id <= 7",
        // The large table's own filter, tested on the rows fetched.
        "SELECT h.id, $.id FROM h, $ WHERE $.hid = h.id AND h.id <= 5 AND $.amt > 4",
        // Two equalities on the large table.
        "SELECT h.id, $.id FROM h, $ WHERE $.hid = h.id AND $.s = h.big AND h.id < 9",
        // Every header: too many to look each one up.
        "SELECT h.id, $.id FROM h, $ WHERE $.hid = h.id",
        // A chain whose tables meet the last one only, not the one before.
        "SELECT g.id, $.id, h.id FROM g, $, h WHERE $.hid = h.id AND g.id = h.big AND h.id IN (2, 6)",
    };
    for (const char *shape : shapes) {
        const std::vector<std::string> whole = RowsAsRead(OnCopy(shape, "l0"));
        EXPECT_EQ(RowsAsRead(OnCopy(shape, "l")), whole) << shape;
        // The merge: a condition across the two tables keeps the index off.
        EXPECT_EQ(RowsAsRead(OnCopy(shape + std::string(" AND h.id - $.id < 100000"), "l")), whole) << shape;
    }
    const std::string grouped = "SELECT h.id, COUNT(*), SUM($.amt) FROM h, $ WHERE $.hid = h.id AND h.id <= 4 GROUP BY h.id";
    EXPECT_EQ(RowsAsRead(OnCopy(grouped, "l")), RowsAsRead(OnCopy(grouped, "l0")));
    // The rows themselves: equal keys in slot order.
    EXPECT_EQ(RowsAsRead("SELECT h.id, l.id FROM h JOIN l ON l.hid = h.id WHERE h.id = 2"),
              (std::vector<std::string>{"2,5", "2,286", "2,2286", "2,3001"}));
    const TKLDPageManager &pages = *FDatabase->Handle()->DatabaseData()->PageManager();
    const auto pagesOf = [&](const std::string &SQL) {
        RowsAsRead(SQL);
        const std::uint64_t before = pages.PageRequests();
        RowsAsRead(SQL);
        return pages.PageRequests() - before;
    };
    for (const char *shape : {shapes[0], shapes[std::size(shapes) - 1]})
        EXPECT_LT(4 * pagesOf(OnCopy(shape, "l")), pagesOf(OnCopy(shape, "l0"))) << shape;
}

} // namespace

namespace {

// Names across many tables: the duplicates renamed in the list's order,
// lookups through names, aliases and derived tables, and the errors of
// names that are ambiguous or unknown, as a join of two tables gives them.
TEST_F(JoinPaths, WideListsKeepTheirNamesAndErrors)
{
    const auto outcome = [&](const std::string &SQL) {
        std::string text;
        std::string message;
        std::vector<std::string> columns, rows;
        const int error = NativeErrorOf(
            [&] {
                columns = Columns(SQL);
                rows = RowsAsRead(SQL);
            },
            &message);
        if (error != 0)
            return "E" + std::to_string(error) + " " + message;
        for (const std::string &name : columns)
            text += name + ";";
        text += " " + std::to_string(rows.size()) + ":";
        for (std::size_t i = 0; i < rows.size() && i < 3; ++i)
            text += " " + rows[i];
        return text;
    };
    std::string twelve = "SELECT * FROM a t1";
    std::string links;
    for (int t = 2; t <= 12; ++t) {
        twelve += ", a t" + std::to_string(t);
        links += std::string(t > 2 ? " AND " : "") + "t" + std::to_string(t - 1) + ".k = t" + std::to_string(t) + ".id";
    }
    twelve += " WHERE " + links;
    Exec("CREATE TABLE e (id INTEGER, ID_12 INTEGER, Id_1_1 INTEGER)");
    Exec("INSERT INTO e VALUES (4, 3, 5)");
    Exec("CREATE TABLE f (ID INTEGER, Id_1 INTEGER, v INTEGER)");
    Exec("INSERT INTO f VALUES (1, 7, 2)");
    const struct {
        std::string SQL;
        std::string Expected;
    } cases[] = {
        {"SELECT * FROM a, b, c, d, a x, b y WHERE a.k = b.k AND b.n = c.k AND c.n = d.k AND d.k = x.id AND x.k = y.k",
         "id;k;v;id_1;k_1;n;w;k_12;n_1;s;k_123;w_1;id_12;k_1234;v_1;id_123;k_12345;n_12;w_12; 16: 4,3,a4,30,3,2,7,2,3,c2c,3,d3,3,1,a3,10,1,4,5 4,3,a4,30,3,2,7,2,3,c2c,3,d3,3,1,a3,50,1,-,9 4,3,a4,80,3,2,6,2,3,c2c,3,d3,3,1,a3,10,1,4,5"},
        {"SELECT * FROM d, a x, c, b y, a, b WHERE a.id = 3 AND a.k = b.k AND b.n = c.k AND c.n = d.k AND d.k = x.id AND x.k = y.k",
         "E10404 Ambiguous field reference to 'id' - Native error: 10404"},
        {"SELECT * FROM b y, c, a x, d, b, a WHERE a.k = b.k AND b.n = c.k AND c.n = d.k AND d.k = x.id AND x.k = y.k",
         "id;k;n;w;k_1;n_1;s;id_1;k_12;v;k_123;w_1;id_12;k_1234;n_12;w_12;id_123;k_12345;v_1; 49: 10,1,4,5,4,3,c4b,3,1,a3,3,d3,30,3,2,7,4,3,a4 10,1,4,5,4,3,c4b,3,1,a3,3,d3,30,3,2,7,1,1,a1 10,1,4,5,4,3,c4b,3,1,a3,3,d3,30,3,2,7,7,3,a7"},
        {twelve,
         "id;k;v;id_1;k_1;v_1;id_12;k_12;v_12;id_123;k_123;v_123;id_1234;k_1234;v_1234;id_12345;k_12345;v_12345;id_123456;k_123456;v_123456;id_1234567;k_1234567;v_1234567;id_12345678;k_12345678;v_12345678;id_123456789;k_123456789;v_123456789;id_12345678910;k_12345678910;v_12345678910;id_1234567891011;k_1234567891011;v_1234567891011; 4: 1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1 3,1,a3,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1 4,3,a4,3,1,a3,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1,1,1,a1"},
        {"SELECT id_1, k_12, v_1, x.k_1 FROM a, b, c, a x WHERE a.k = b.k AND b.n = c.k AND c.n = x.id",
         "E10305 Cannot find field x.k_1 - Native error: 10305"},
        {"SELECT b.id_1, c.k_1, x.v_12 FROM a, b, c, a x WHERE a.k = b.k AND b.n = c.k AND c.n = x.id",
         "E10305 Cannot find field c.k_1 - Native error: 10305"},
        {"SELECT id_1, k_12, v_1 FROM a, b, c, a x WHERE a.k = b.k AND b.n = c.k AND c.n = x.id",
         "id_1;k_12;v_1; 16: 30,2,a2 80,2,a2 30,2,a2"},
        {"SELECT b.id_1, x.v_1, b.k_1 FROM a, b, c, a x WHERE a.k = b.k AND b.n = c.k AND c.n = x.id",
         "id_1;v_1;k_1; 16: 30,a2,3 80,a2,3 30,a2,3"},
        {"SELECT a.v FROM a, b, c WHERE id = n AND b.n = c.k",
         "E10404 Ambiguous field reference to 'id' - Native error: 10404"},
        {"SELECT a.v FROM c, a, b WHERE b.n = c.k AND a.k = id",
         "E10405 Ambiguous field reference to 'id' - Native error: 10405"},
        {"SELECT a.v FROM a, b, c WHERE a.k = b.k AND n = c.k",
         "E10404 Ambiguous field reference to 'n' - Native error: 10404"},
        {"SELECT s FROM a, b, c, d WHERE a.k = b.k AND b.n = c.k AND c.n = d.k AND w = 'd1'",
         "E10404 Ambiguous field reference to 'w' - Native error: 10404"},
        {"SELECT a.v FROM a x, b, c WHERE a.k = b.k AND b.n = c.k",
         "v; 16: a4 a4 a4"},
        {"SELECT x.v FROM a x, a y, b WHERE a.k = b.k AND y.id = b.w",
         "E10404 Ambiguous field reference to 'k' - Native error: 10404"},
        {"SELECT X.V, c.S FROM A X, B, C WHERE x.K = b.K AND B.n = C.k",
         "V;S; 16: a4,c2c a4,c2b a4,c2c"},
        {"SELECT a.v, s.w FROM a, (SELECT k, n, w FROM b) s, c WHERE a.k = s.k AND s.n = c.k",
         "v;w; 16: a4,7 a4,7 a4,6"},
        {"SELECT a.v FROM a, (SELECT * FROM b) s, c WHERE a.k = b.k AND b.n = c.k",
         "E30144 Search condition is not applicable - Native error: 30144"},
        {"SELECT * FROM a, (SELECT * FROM b, c WHERE b.n = c.k) s, d WHERE a.k = s.k AND s.n_1 = d.k",
         "E10405 Ambiguous field reference to 'k' - Native error: 10405"},
        {"SELECT a.v FROM a, (SELECT * FROM b, c WHERE b.n = c.k) s, d WHERE a.k = b.k AND c.n = d.k",
         "v; 16: a1 a3 a4"},
        {"SELECT a.v, s.m FROM a, (SELECT k, n + 1 AS m FROM b) s, c WHERE a.k = s.k AND s.m = c.k",
         "v;m; 0:"},
        // Parts that name a table only joined further on, and one named
        // in another case than its tables.
        {"SELECT a.v, c.s FROM a, b, c WHERE c.k = b.n AND b.k = a.k",
         "v;s; 16: a4,c2c a4,c2b a4,c2c"},
        {"SELECT x.v FROM A x, a y, b WHERE a.K = b.k AND y.id = b.w",
         "E10404 Ambiguous field reference to 'K' - Native error: 10404"},
        {"SELECT a.v FROM a, b, c WHERE z.k = a.k AND b.n = c.k",
         "E30144 Search condition is not applicable - Native error: 30144"},
        {"SELECT x.v FROM a x, b x, c WHERE x.k = c.k",
         "E10404 Ambiguous field reference to 'k' - Native error: 10404"},
        // Parts whose second table is joined steps after their first,
        // asked again at each step until then.
        {"SELECT a.v, d.w, b.w FROM a, c, d, b WHERE a.k = b.k AND b.n = c.k AND c.n = d.k",
         "v;w;w_1; 16: a1,d2,5 a3,d2,5 a1,d3,5"},
        {"SELECT c.s FROM a x, c, b x, d WHERE x.k = d.k",
         "E10404 Ambiguous field reference to 'k' - Native error: 10404"},
        // Names already taken among the renamed ones, in either case.
        {"SELECT * FROM e p, a q, a r, a s WHERE p.ID_12 = q.id AND q.k = r.id AND r.k = s.id",
         "id;ID_12;Id_1_1;id_1;k;v;id_123;k_1;v_1;id_1234;k_12;v_12; 1: 4,3,5,3,1,a3,1,1,a1,1,1,a1"},
        {"SELECT * FROM a p, a q, f r, a s, a t WHERE p.k = q.id AND q.k = r.ID AND r.Id_1 = s.id AND s.k = t.id",
         "id;k;v;id_1;k_1;v_1;ID_12;Id_1_1;v_12;id_123;k_12;v_123;id_1234;k_123;v_1234; 4: 1,1,a1,1,1,a1,1,7,2,7,3,a7,3,1,a3 "
         "3,1,a3,1,1,a1,1,7,2,7,3,a7,3,1,a3 4,3,a4,3,1,a3,1,7,2,7,3,a7,3,1,a3"},
        {"SELECT * FROM a JOIN b ON a.k = b.k, c, d WHERE b.n = c.k AND c.n = d.k",
         "id;k;v;id_1;k_1;n;w;k_12;n_1;s;k_123;w_1; 16: 4,3,a4,30,3,2,7,2,2,c2b,2,d2 4,3,a4,80,3,2,6,2,2,c2b,2,d2 7,3,a7,30,3,2,7,2,2,c2b,2,d2"},
        // Qualified names found down one branch only, past joins and a
        // derived table over a join that answer for none of them.
        {"SELECT b.w, c.s, d.w, a.v FROM d, a JOIN b ON a.k = b.k, c WHERE b.n = c.k AND c.n = d.k",
         "w;s;w_1;v; 16: 7,c2b,d2,a4 6,c2b,d2,a4 7,c2b,d2,a7"},
        {"SELECT s.w, s.k_1, d.w, s.v FROM d, (SELECT * FROM a JOIN b ON a.k = b.k) s WHERE s.n = d.k AND s.id_1 = 30",
         "w;k_1;w_1;v; 2: 7,3,d2,a4 7,3,d2,a7"},
        {"SELECT * FROM c, d, a JOIN b ON a.k = b.k WHERE b.n = c.k AND c.n = d.k",
         "k;n;s;k_1;w;id;k_12;v;id_1;k_1_1;n_1;w_1; 16: 2,2,c2b,2,d2,4,3,a4,30,3,2,7 2,2,c2b,2,d2,4,3,a4,80,3,2,6 2,2,c2b,2,d2,7,3,a7,30,3,2,7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(outcome(c.SQL), c.Expected) << c.SQL;
}

} // namespace
