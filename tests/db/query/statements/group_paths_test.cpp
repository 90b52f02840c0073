// Groups on whole-number columns of a stored table are sorted in memory
// rather than through an index built over the table. Each statement here
// is checked, row by row and in order, against the same statement with a
// further HAVING part that reads a MEMO column, which keeps the plain walk
// through the table's index.

#include "db/query/statements/statement_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class GroupPaths : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        Exec("CREATE TABLE g (id INTEGER, k INTEGER, j SMALLINT, v VARCHAR(10), x FLOAT, m MEMO, PRIMARY KEY (id))");
        Exec("CREATE TABLE h (id INTEGER, k LARGEINT, x FLOAT, m MEMO, PRIMARY KEY (id))");
        Exec("CREATE INDEX h_k ON h (k)");
        // Keys out of order and repeated, NULL keys, and sums whose value
        // depends on the order their terms are added in.
        const std::vector<std::string> rows = {
            "g VALUES (5, 3, 1, 'e', 1e16, 'm')",  "g VALUES (1, 1, 2, 'a', 1.5, NULL)",
            "g VALUES (9, 3, 1, 'i', 1, 'm')",     "g VALUES (2, NULL, 1, 'b', 2.25, 'm')",
            "g VALUES (7, 3, 2, 'g', -1e16, 'm')", "g VALUES (4, 1, 2, 'd', 0.1, 'm')",
            "g VALUES (3, NULL, NULL, 'c', 3, 'm')", "g VALUES (8, 3, 1, 'h', 1, 'm')",
            "g VALUES (6, 2, NULL, NULL, 0.2, 'm')", "g VALUES (10, 1, 2, 'j', 0.3, 'm')",
            "h VALUES (1, 20, 1e16, 'm')",         "h VALUES (2, 10, 0.5, 'm')",
            "h VALUES (3, 20, 1, 'm')",            "h VALUES (4, NULL, 2, 'm')",
            "h VALUES (5, 20, -1e16, 'm')",        "h VALUES (6, 10, 0.25, 'm')",
        };
        for (const std::string &row : rows)
            Exec("INSERT INTO " + row);
        // Freed slots are taken again: storage order and key order part.
        Exec("DELETE FROM g WHERE id = 9");
        Exec("INSERT INTO g VALUES (11, 3, 1, 'k', 1, 'm')");
        Exec("DELETE FROM h WHERE id = 3");
        Exec("INSERT INTO h VALUES (7, 20, 1, 'm')");
    }
};

TEST_F(GroupPaths, GroupsSortedInMemoryGiveTheIndexedRowsInTheirOrder)
{
    const struct {
        const char *SQL;
        const char *Plain;
    } cases[] = {
        {"SELECT k, SUM(x) AS s, COUNT(*) AS n FROM g GROUP BY k",
         "SELECT k, SUM(x) AS s, COUNT(*) AS n FROM g GROUP BY k HAVING COUNT(m) >= 0"},
        {"SELECT k, j, SUM(x), MIN(v), MAX(v), AVG(x), COUNT(v) FROM g GROUP BY k, j",
         "SELECT k, j, SUM(x), MIN(v), MAX(v), AVG(x), COUNT(v) FROM g GROUP BY k, j HAVING COUNT(m) >= 0"},
        {"SELECT j, k, SUM(x) FROM g GROUP BY j, k", "SELECT j, k, SUM(x) FROM g GROUP BY j, k HAVING COUNT(m) >= 0"},
        {"SELECT SUM(x), k + 1 AS e FROM g GROUP BY k", "SELECT SUM(x), k + 1 AS e FROM g GROUP BY k HAVING COUNT(m) >= 0"},
        // What the statement does with the groups.
        {"SELECT k, SUM(x) AS s FROM g GROUP BY k HAVING COUNT(*) > 1",
         "SELECT k, SUM(x) AS s FROM g GROUP BY k HAVING COUNT(*) > 1 AND COUNT(m) >= 0"},
        {"SELECT k, SUM(x) AS s FROM g GROUP BY k ORDER BY 2 DESC",
         "SELECT k, SUM(x) AS s FROM g GROUP BY k HAVING COUNT(m) >= 0 ORDER BY 2 DESC"},
        {"SELECT TOP 2 k, COUNT(*) FROM g GROUP BY k", "SELECT TOP 2 k, COUNT(*) FROM g GROUP BY k HAVING COUNT(m) >= 0"},
        {"SELECT DISTINCT COUNT(*) FROM g GROUP BY k", "SELECT DISTINCT COUNT(*) FROM g GROUP BY k HAVING COUNT(m) >= 0"},
        // An index on the key, a condition on the table.
        {"SELECT k, SUM(x) FROM h GROUP BY k", "SELECT k, SUM(x) FROM h GROUP BY k HAVING COUNT(m) >= 0"},
        {"SELECT k, SUM(x) FROM h WHERE id > 1 GROUP BY k",
         "SELECT k, SUM(x) FROM h WHERE id > 1 GROUP BY k HAVING COUNT(m) >= 0"},
        // A condition on a table with no index on the key: the picked rows
        // are sorted in memory, not copied; subqueries read each group's key.
        {"SELECT k, SUM(x) FROM g WHERE id > 2 GROUP BY k",
         "SELECT k, SUM(x) FROM g WHERE id > 2 GROUP BY k HAVING COUNT(m) >= 0"},
        {"SELECT k, j, COUNT(*), MAX(v) FROM g WHERE id <> 4 AND v <> 'z' GROUP BY k, j",
         "SELECT k, j, COUNT(*), MAX(v) FROM g WHERE id <> 4 AND v <> 'z' GROUP BY k, j HAVING COUNT(m) >= 0"},
        {"SELECT k, (SELECT h.x FROM h WHERE h.id = g.k) AS r, SUM(x) AS s FROM g WHERE id < 11 GROUP BY k",
         "SELECT k, (SELECT h.x FROM h WHERE h.id = g.k) AS r, SUM(x) AS s FROM g WHERE id < 11 GROUP BY k "
         "HAVING COUNT(m) >= 0"},
        {"SELECT k, ROUND(SUM(x) * (SELECT h.x FROM h WHERE h.id = g.k + 3) / 100, 2) AS t FROM g "
         "WHERE k IS NOT NULL AND v <> 'z' GROUP BY k",
         "SELECT k, ROUND(SUM(x) * (SELECT h.x FROM h WHERE h.id = g.k + 3) / 100, 2) AS t FROM g "
         "WHERE k IS NOT NULL AND v <> 'z' GROUP BY k HAVING COUNT(m) >= 0"},
        {"SELECT v, (SELECT SUM(h.x) FROM h WHERE h.k > g.id GROUP BY h.k HAVING h.k = 20) AS s FROM g",
         "SELECT v, (SELECT SUM(h.x) FROM h WHERE h.k > g.id GROUP BY h.k HAVING h.k = 20 AND COUNT(h.m) >= 0) AS s "
         "FROM g"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RowsAsRead(c.SQL), RowsAsRead(c.Plain)) << c.SQL;
    // A table in memory, its freed slots taken again.
    Exec("CREATE TABLE MEMORY t (id INTEGER, k INTEGER, x FLOAT, m MEMO)");
    for (const char *row : {"(1, 2, 1e16, 'm')", "(2, 1, 1, 'm')", "(3, 2, 1, 'm')", "(4, NULL, 1, 'm')",
                            "(5, 2, -1e16, 'm')", "(6, 1, 0.5, 'm')"})
        Exec(std::string("INSERT INTO MEMORY t VALUES ") + row);
    Exec("DELETE FROM MEMORY t WHERE id = 3");
    Exec("INSERT INTO MEMORY t VALUES (7, 2, 1, 'm')");
    EXPECT_EQ(RowsAsRead("SELECT k, SUM(x), COUNT(*) FROM MEMORY t GROUP BY k"),
              RowsAsRead("SELECT k, SUM(x), COUNT(*) FROM MEMORY t GROUP BY k HAVING COUNT(m) >= 0"));
    Exec("DROP TABLE MEMORY t");
    // The groups themselves, so that both plans cannot be wrong together:
    // NULL first, and each sum taken in record order.
    EXPECT_EQ(RowsAsRead("SELECT k, COUNT(*) AS n, SUM(x) - 2 AS s FROM h GROUP BY k"),
              (std::vector<std::string>{"-,1,0", "10,2,-1,25", "20,3,-2"}));
}

TEST_F(GroupPaths, ManyGroupsInRecordOrderKeepTheirRows)
{
    // More distinct keys than are looked through before the groups are
    // found by a map, met in no order, with NULLs among them.
    Exec("CREATE TABLE w (id INTEGER, k INTEGER, x FLOAT, m MEMO, PRIMARY KEY (id))");
    for (int i = 1; i <= 60; ++i) {
        std::string row = "INSERT INTO w VALUES (";
        row += std::to_string(i);
        row += i % 13 == 0 ? ", NULL, " : ", " + std::to_string(i * 37 % 23 - 11) + ", ";
        row += std::to_string(i);
        row += ".5, 'm')";
        Exec(row);
    }
    for (int groups : {15, 16, 17, 40})
        for (const char *select : {"SELECT k, COUNT(*), SUM(x)", "SELECT k, MIN(id), MAX(x)"}) {
            std::string sql = select;
            sql += " FROM w WHERE id <= ";
            sql += std::to_string(groups);
            sql += " GROUP BY k";
            EXPECT_EQ(RowsAsRead(sql), RowsAsRead(sql + " HAVING COUNT(m) >= 0")) << sql;
        }
    const std::vector<std::string> rows = RowsAsRead("SELECT k, COUNT(*) FROM w GROUP BY k");
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows.front(), "-,4");
}

// Aggregates over a whole table read their operands from the records'
// bytes. Each statement is checked against the same statement with a HAVING
// part that keeps the plain walk, for every kind of column, with NULLs,
// freed slots taken again, a condition, errors and an empty table.
TEST_F(GroupPaths, WholeTableAggregatesAgreeWithThePlainWalk)
{
    Exec("CREATE TABLE a (i INTEGER, s SMALLINT, t SHORTINT, l LARGEINT, w WORD, b BYTE, u CARDINAL, n AUTOINC, "
         "f FLOAT, g SINGLE, e EXTENDED, c CURRENCY, d DATE, tm TIME, ts TIMESTAMP, o BOOLEAN, ch CHAR(4), "
         "v VARCHAR(8), wv WIDEVARCHAR(8), m MEMO)");
    const char *const columns = "(i, s, t, l, w, b, u, f, g, e, c, d, tm, ts, o, ch, v, wv, m)";
    const std::vector<std::string> rows = {
        "(3, -2, 5, 9000000000, 7, 200, 4000000000, 1e16, 0.25, 1.5, 12.34, DATE '2024-03-15', TIME '10:20:30', "
        "TIMESTAMP '2024-03-15 10:20:30', TRUE, 'abc', 'zeta', 'wide', 'm')",
        "(1, 4, -5, -9000000000, 2, 3, 1, 1, 0.5, -2.5, -1.01, DATE '2023-01-02', TIME '23:59:59', "
        "TIMESTAMP '2023-01-02 00:00:01', FALSE, 'b', 'Alpha', 'Zed', 'm')",
        "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL)",
        "(7, 4, 0, 0, 65535, 0, 0, -1e16, -0.75, 0, 0, DATE '1999-12-31', TIME '00:00:00', "
        "TIMESTAMP '1999-12-31 23:59:59', TRUE, '', '', '', 'm')",
        // Text equal but for case: the one met first is the answer.
        "(1, 9, 1, 1, 1, 1, 1, 0.1, 1, 1, 1, DATE '2024-03-15', TIME '10:20:30', TIMESTAMP '2024-03-15 10:20:30', "
        "FALSE, 'ABC', 'ZETA', 'WIDE', 'm')",
    };
    for (const std::string &row : rows)
        Exec(std::string("INSERT INTO a ") + columns + " VALUES " + row);
    Exec("DELETE FROM a WHERE i = 7");
    Exec(std::string("INSERT INTO a ") + columns + " VALUES (2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, DATE '2020-02-29', " +
         "TIME '12:00:00', TIMESTAMP '2020-02-29 12:00:00', TRUE, 'ab', 'beta', 'b', 'm')");
    const std::vector<std::string> numeric = {"i", "s", "t", "l", "w", "b", "u", "n", "f", "g", "e", "c"};
    std::vector<std::string> statements;
    for (const char *column : {"i", "s", "t", "l", "w", "b", "u", "n", "f", "g", "e", "c", "d", "tm", "ts", "o",
                               "ch", "v", "wv"}) {
        const std::string c = column;
        statements.push_back("SELECT COUNT(" + c + "), MIN(" + c + "), MAX(" + c + ") FROM a");
        statements.push_back("SELECT MAX(" + c + ") AS x, MIN(" + c + ") FROM a WHERE i > 1");
        // A numeric aggregate of the others raises, as through the plain walk.
        statements.push_back("SELECT SUM(" + c + "), AVG(" + c + ") FROM a");
    }
    statements.push_back("SELECT COUNT(*), MAX(i) + 1, MIN(v), COUNT(*) * 2 FROM a");
    statements.push_back("SELECT COUNT(*) FROM a WHERE v > 'b'");
    statements.push_back("SELECT MAX(i), MIN(i + 1), COUNT(m) FROM a");
    // Each statement twice: passes over the table may take turns in their
    // direction where the order cannot change the answer.
    const auto check = [&] {
        for (const std::string &sql : statements) {
            const std::string plain = sql + " HAVING COUNT(m) >= 0";
            std::vector<std::string> expected;
            std::string expectedMessage;
            const int expectedError = NativeErrorOf([&] { expected = RowsAsRead(plain); }, &expectedMessage);
            for (int run = 0; run < 2; ++run) {
                std::vector<std::string> read;
                std::string message;
                const int error = NativeErrorOf([&] { read = RowsAsRead(sql); }, &message);
                EXPECT_EQ(error, expectedError) << sql << ": " << message << " / " << expectedMessage;
                EXPECT_EQ(read, expected) << sql;
            }
        }
    };
    check();
    // The values themselves, so that both plans cannot be wrong together.
    EXPECT_EQ(RowsAsRead("SELECT COUNT(i), MAX(i), MIN(v), MAX(v), SUM(l), AVG(s) FROM a"),
              (std::vector<std::string>{"4,3,Alpha,zeta,3,3,5"}));
    // A table in memory, read by its own engine.
    Exec("CREATE TABLE MEMORY t (i INTEGER, v VARCHAR(8), f FLOAT, m MEMO)");
    for (const char *row : {"(4, 'd', 1e16, 'm')", "(NULL, NULL, NULL, 'm')", "(2, 'b', 1, 'm')", "(9, 'z', -1e16, 'm')"})
        Exec(std::string("INSERT INTO MEMORY t VALUES ") + row);
    Exec("DELETE FROM MEMORY t WHERE i = 2");
    for (const char *sql : {"SELECT MAX(i), MIN(v), SUM(f), COUNT(v), AVG(i) FROM MEMORY t",
                            "SELECT MAX(i), COUNT(v), MIN(i) FROM MEMORY t", "SELECT MAX(i), COUNT(v), MIN(i) FROM MEMORY t",
                            "SELECT MAX(v), COUNT(*) FROM MEMORY t WHERE i > 3"})
        EXPECT_EQ(RowsAsRead(sql), RowsAsRead(std::string(sql) + " HAVING COUNT(m) >= 0")) << sql;
    EXPECT_EQ(RowsAsRead("SELECT MAX(i), MIN(v), COUNT(v) FROM MEMORY t"), (std::vector<std::string>{"9,d,2"}));
    Exec("DROP TABLE MEMORY t");
    Exec("DELETE FROM a");
    check();
    EXPECT_EQ(RowsAsRead("SELECT COUNT(i), MAX(i), SUM(f), COUNT(*) FROM a"), (std::vector<std::string>{"0,-,-,0"}));
}

// Aggregates over a view whose filter names a column leading an index read
// the view's records without its moves: the same records in the same order
// (the sums depend on it) as the plain walk, over one key, ranges of keys
// and NULL keys, with a test the index cannot answer, inside a subquery
// that reads the outer row, and over rows changed in the open transaction.
TEST_F(GroupPaths, AggregatesOverAnIndexedFilterAgreeWithThePlainWalk)
{
    const struct {
        const char *SQL;
        const char *Plain; // nullptr: the statement with a HAVING part that keeps the plain walk
    } cases[] = {
        {"SELECT SUM(x), COUNT(x), MIN(x), MAX(x), AVG(x), COUNT(*) FROM h WHERE k = 20", nullptr},
        {"SELECT SUM(x), COUNT(*) FROM h WHERE k = 10", nullptr},
        {"SELECT SUM(x), MAX(k), COUNT(*) FROM h WHERE k > 5", nullptr},
        {"SELECT SUM(x), MIN(k) FROM h WHERE k >= 10 AND x > 0.3", nullptr},
        {"SELECT SUM(x), COUNT(k), COUNT(*) FROM h WHERE k IS NULL", nullptr},
        {"SELECT SUM(x), COUNT(*) FROM h WHERE k = 30", nullptr},
        {"SELECT SUM(x), AVG(k) FROM h WHERE k BETWEEN 10 AND 20", nullptr},
        {"SELECT SUM(x), MIN(v), MAX(v), COUNT(j), COUNT(k) FROM g WHERE id > 2", nullptr},
        {"SELECT id, (SELECT SUM(x) FROM h WHERE h.k = g.k * 10) FROM g",
         "SELECT id, (SELECT SUM(x) FROM h WHERE h.k = g.k * 10 HAVING COUNT(m) >= 0) FROM g"},
    };
    const auto check = [&] {
        for (const auto &c : cases)
            EXPECT_EQ(RowsAsRead(c.SQL), RowsAsRead(c.Plain ? c.Plain : std::string(c.SQL) + " HAVING COUNT(m) >= 0"))
                << c.SQL;
    };
    check();
    // The values themselves: 1e16, 1 and -1e16 in storage order sum to 0.
    EXPECT_EQ(RowsAsRead("SELECT SUM(x), COUNT(*) FROM h WHERE k = 20"), (std::vector<std::string>{"0,3"}));
    FDatabase->StartTransaction();
    Exec("INSERT INTO h VALUES (8, 20, 1e16, 'm')");
    Exec("UPDATE h SET x = NULL WHERE id = 2");
    Exec("UPDATE h SET k = 20 WHERE id = 6");
    Exec("DELETE FROM h WHERE id = 1");
    check();
    EXPECT_EQ(RowsAsRead("SELECT SUM(x), COUNT(x), COUNT(*) FROM h WHERE k = 20"),
              (std::vector<std::string>{"0,4,4"}));
    FDatabase->Rollback();
    check();
}

// A whole-table aggregate reads only the columns it needs from each row,
// with the row's null flags: a NULL in the last column counts as NULL
// whether the flags take one byte, two or more.
TEST_F(GroupPaths, AggregatesOverTheLastColumnSeeItsNullsAtEveryWidth)
{
    for (const int columns : {3, 8, 9, 16, 17, 24}) {
        SCOPED_TRACE(columns);
        const std::string table = "w" + std::to_string(columns);
        const std::string last = "c" + std::to_string(columns - 1);
        std::string create = "CREATE TABLE " + table + " (";
        for (int c = 0; c < columns; ++c)
            create += (c ? ", c" : "c") + std::to_string(c) + " INTEGER";
        Exec(create + ")");
        for (const char *value : {"3", "NULL", "7", "NULL"}) {
            std::string insert = "INSERT INTO " + table + " VALUES (";
            for (int c = 0; c < columns; ++c)
                insert += std::string(c ? ", " : "") + (c + 1 == columns ? value : "1");
            Exec(insert + ")");
        }
        EXPECT_EQ(RowsAsRead("SELECT COUNT(" + last + "), MAX(" + last + "), MIN(" + last + "), SUM(" + last +
                             "), COUNT(*) FROM " + table),
                  std::vector<std::string>{"2,7,3,10,4"});
    }
}

// A whole-table aggregate over many pages, with freed slots between the
// rows and rows added after the freeing, counts every row once, whichever
// way the table is walked: the statement runs several times.
TEST_F(GroupPaths, AggregatesOverManyPagesCountEveryRowOnce)
{
    Exec("CREATE TABLE many (id INTEGER, pad VARCHAR(100), v INTEGER)");
    FDatabase->StartTransaction();
    for (int i = 1; i <= 3000; ++i)
        Exec("INSERT INTO many VALUES (" + std::to_string(i) + ", 'ligne', " + std::to_string(i) + ")");
    FDatabase->Commit();
    Exec("DELETE FROM many WHERE id - (id / 7) * 7 = 0 OR id - (id / 500) * 500 < 3");
    Exec("INSERT INTO many VALUES (9000, 'fin', 9000)");
    long long count = 1, sum = 9000, least = 9000;
    for (int i = 1; i <= 3000; ++i)
        if (i % 7 != 0 && i % 500 >= 3) {
            ++count, sum += i;
            least = std::min<long long>(least, i);
        }
    const std::string expected = std::to_string(count) + "," + std::to_string(sum) + "," +
                                 std::to_string(least) + ",9000," + std::to_string(count);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(RowsAsRead("SELECT COUNT(v), SUM(v), MIN(v), MAX(v), COUNT(*) FROM many"),
                  std::vector<std::string>{expected});
    }
}

} // namespace
