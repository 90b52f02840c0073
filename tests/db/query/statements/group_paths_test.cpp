// Groups on whole-number columns of a stored table are sorted in memory
// rather than through an index built over the table. Each statement here
// is checked, row by row and in order, against the same statement with a
// further HAVING part that reads a MEMO column, which keeps the plain walk
// through the table's index.

#include "db/query/statements/statement_fixture.h"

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

} // namespace
