// A chain of joins whose matches go straight into GROUP BY is grouped where
// the matches stand, without a work table. Each statement here is checked,
// row by row and in order, against the same statement with a further
// condition across two of its tables, which keeps the plain joins and the
// grouping over their copied rows.

#include "db/query/statements/statement_fixture.h"

#include <string>
#include <vector>

namespace {

class JoinGroup : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        Exec("CREATE TABLE cu (id INTEGER, name VARCHAR(12), town VARCHAR(12), PRIMARY KEY (id))");
        Exec("CREATE TABLE iv (id INTEGER, cu INTEGER, d DATE, PRIMARY KEY (id))");
        Exec("CREATE TABLE li (id INTEGER, iv INTEGER, amount FLOAT, qty INTEGER, label VARCHAR(12), PRIMARY KEY (id))");
        Exec("CREATE TABLE nothing (id INTEGER, cu INTEGER)");
        // Names alike but for case, a NULL name, a customer without invoices;
        // invoices out of order, without lines, without a customer, with a
        // NULL key; sums whose value depends on the order their terms are
        // added in; NULL amounts and quantities.
        const std::vector<std::string> rows = {
            "cu VALUES (3, 'Martin', 'Lyon')",  "cu VALUES (1, 'martin', 'Paris')", "cu VALUES (2, 'Bernard', 'Lyon')",
            "cu VALUES (4, NULL, 'Paris')",     "cu VALUES (5, 'MARTIN', NULL)",    "cu VALUES (6, 'Seul', 'Nice')",
            "iv VALUES (12, 3, '02/01/2024')",  "iv VALUES (11, 1, '03/01/2024')",  "iv VALUES (10, 3, '02/01/2024')",
            "iv VALUES (13, NULL, '05/01/2024')", "iv VALUES (14, 9, '05/01/2024')", "iv VALUES (15, 2, NULL)",
            "iv VALUES (16, 4, '03/01/2024')",  "iv VALUES (17, 5, '02/01/2024')",  "iv VALUES (18, 1, '04/01/2024')",
            "li VALUES (1, 10, 1e16, 1, 'a')",  "li VALUES (2, 12, 1, 2, 'b')",     "li VALUES (3, 10, -1e16, NULL, 'c')",
            "li VALUES (4, 11, 0.1, 3, 'd')",   "li VALUES (5, 13, 2.5, 1, 'e')",   "li VALUES (6, 14, 7, 1, 'f')",
            "li VALUES (7, 15, NULL, 4, 'g')",  "li VALUES (8, 16, 0.2, 5, NULL)",  "li VALUES (9, 17, 0.3, NULL, 'h')",
            "li VALUES (10, 18, 0.7, 2, 'A')",  "li VALUES (11, 10, 1, 6, 'B')",    "li VALUES (12, NULL, 9, 9, 'i')",
            "li VALUES (13, 11, NULL, NULL, 'j')", "li VALUES (14, 12, 1e16, 1, 'k')", "li VALUES (15, 18, 0.25, 1, 'a')",
        };
        for (const std::string &row : rows)
            Exec("INSERT INTO " + row);
        // Freed slots are taken again: storage order and key order part.
        Exec("DELETE FROM li WHERE id = 2");
        Exec("INSERT INTO li VALUES (16, 12, -1e16, 2, 'l')");
        Exec("DELETE FROM cu WHERE id = 2");
        Exec("INSERT INTO cu VALUES (7, 'bernard', 'Lyon')");
        Exec("UPDATE iv SET cu = 7 WHERE id = 15");
    }

    // The statement, and the same with a condition across li and cu that
    // every match passes.
    struct TCase {
        std::string SQL;
        std::string Plain;
    };
    static TCase Joined(const std::string &Select, const std::string &From, const std::string &Rest)
    {
        return {Select + " FROM " + From + " WHERE l.iv = h.id AND c.id = h.cu " + Rest,
                Select + " FROM " + From + " WHERE l.iv = h.id AND c.id = h.cu AND l.id - c.id < 1000 " + Rest};
    }
};

TEST_F(JoinGroup, GroupsOfJoinedRowsAreThoseOfTheCopiedRows)
{
    const std::string chain = "iv h, li l, cu c";
    const TCase cases[] = {
        Joined("SELECT c.id, c.name, SUM(l.amount)", chain, "GROUP BY c.id, c.name"),
        // Text keys alike but for case, and a NULL key.
        Joined("SELECT c.name, COUNT(*), SUM(l.amount), MIN(l.label), MAX(l.label)", chain, "GROUP BY c.name"),
        Joined("SELECT c.town, c.name, COUNT(l.qty), AVG(l.qty)", chain, "GROUP BY c.town, c.name"),
        // Keys from two tables, a date among them; the order of the list.
        Joined("SELECT h.d, c.town, SUM(l.qty), MIN(l.amount), MAX(l.amount), AVG(l.amount)", chain,
               "GROUP BY h.d, c.town"),
        Joined("SELECT l.label, COUNT(*)", "cu c, li l, iv h", "GROUP BY l.label"),
        Joined("SELECT h.cu, SUM(l.amount), COUNT(l.amount)", "li l, cu c, iv h", "GROUP BY h.cu"),
        // The group's other columns read its last row.
        Joined("SELECT c.town, c.name, SUM(l.amount)", chain, "GROUP BY c.town, c.name ORDER BY 3 DESC"),
        // What the statement does with the groups.
        Joined("SELECT c.name, SUM(l.qty) AS q", chain, "GROUP BY c.name HAVING COUNT(*) > 1"),
        Joined("SELECT c.name, SUM(l.qty) AS q", chain, "GROUP BY c.name HAVING SUM(l.amount) > 0 ORDER BY q DESC"),
        Joined("SELECT c.id, SUM(l.qty) * 2 + COUNT(*) AS z", chain, "GROUP BY c.id ORDER BY c.id DESC"),
        Joined("SELECT DISTINCT c.town, COUNT(*)", chain, "GROUP BY c.town, c.name"),
        Joined("SELECT TOP 2 c.id, SUM(l.amount)", chain, "GROUP BY c.id"),
        // A subquery that reads the group's key.
        Joined("SELECT c.id, SUM(l.qty), (SELECT COUNT(*) FROM iv x WHERE x.cu = c.id) AS n", chain, "GROUP BY c.id"),
        // The whole join as one group; nothing matched.
        Joined("SELECT COUNT(*), SUM(l.amount), MIN(l.label), MAX(c.name), AVG(l.qty)", chain, ""),
        Joined("SELECT COUNT(*)", chain, ""),
        Joined("SELECT c.name, SUM(l.amount)", chain, "AND l.qty > 100 GROUP BY c.name"),
        Joined("SELECT COUNT(*), SUM(l.amount)", chain, "AND l.qty > 100"),
        Joined("SELECT c.name, COUNT(*)", "iv h, li l, cu c, nothing z", "AND z.cu = c.id GROUP BY c.name"),
    };
    for (const TCase &c : cases)
        EXPECT_EQ(RowsAsRead(c.SQL), RowsAsRead(c.Plain)) << c.SQL;
    // The rows themselves, so that both paths cannot be wrong together.
    EXPECT_EQ(RowsAsRead("SELECT c.name, COUNT(*), SUM(l.qty) FROM iv h, li l, cu c WHERE l.iv = h.id AND c.id = h.cu "
                         "GROUP BY c.name"),
              (std::vector<std::string>{"-,1,5", "bernard,1,4", "martin,4,6", "Martin,5,10", "MARTIN,1,-"}));
}

TEST_F(JoinGroup, GroupingErrorsStayTheSame)
{
    for (const char *sql : {"SELECT c.name, l.qty FROM iv h, li l, cu c WHERE l.iv = h.id AND c.id = h.cu GROUP BY c.name",
                            "SELECT c.name FROM iv h, li l, cu c WHERE l.iv = h.id AND c.id = h.cu GROUP BY c.nom"}) {
        std::string plain = sql;
        plain.insert(plain.find(" GROUP"), " AND l.id - c.id < 1000");
        std::string message, plainMessage;
        const int error = ErrorOf(sql, &message);
        EXPECT_NE(error, 0) << sql;
        EXPECT_EQ(error, ErrorOf(plain, &plainMessage)) << sql;
        EXPECT_EQ(message, plainMessage) << sql;
    }
}

} // namespace
