// ORDER BY over a result table: its index is built once the rows are in, by
// sorting them. A TOP larger than the result keeps the index the table grows
// row by row as the rows come; both must give every row in the same order,
// ties in the order the rows came.

#include "db/query/statements/statement_fixture.h"

#include <string>
#include <vector>

namespace {

class OrderPaths : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        Exec("CREATE TABLE t (id INTEGER, s VARCHAR(40), n INTEGER, f FLOAT)");
        // Case, accents, punctuation, NULLs, empty texts, duplicates, and
        // texts that share their first 20 characters (the part an index keeps).
        const char *texts[] = {"Dupont", "dupont", "DUPONT", "Dupont", "Émile", "emile", "Emile", "élan",
                               "", "", nullptr, nullptr, "a b", "ab", "a-b", "A B", "10", "9", "Z",
                               "Abcdefghijklmnopqrst suite", "abcdefghijklmnopqrst Suite",
                               "Abcdefghijklmnopqrst", "Abcdefghijklmnopqrstu", "abcdefghijklmnopqrsT zz",
                               "Crémerie du coin", "Cremerie du coin", "l'Atelier", "L ATELIER", "Dupont"};
        std::int32_t id = 0;
        for (const char *text : texts) {
            ++id;
            const std::string s = text ? "'" + Quoted(text) + "'" : "NULL";
            const std::string n = id % 4 == 0 ? "NULL" : std::to_string(id % 3);
            Exec("INSERT INTO t VALUES (" + std::to_string(id) + ", " + s + ", " + n + ", " +
                 std::to_string((id % 5) - 2.5) + ")");
        }
    }
    static std::string Quoted(const std::string &Text)
    {
        std::string q;
        for (char c : Text)
            q += c == '\'' ? std::string("''") : std::string(1, c);
        return q;
    }
    std::vector<std::string> Rows(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->Open();
        std::vector<std::string> rows;
        for (FQuery->First(); !FQuery->Eof(); FQuery->Next()) {
            std::string row;
            for (std::int32_t i = 0; i < FQuery->FieldCount(); ++i)
                row += (i ? "," : "") + (FQuery->Fields(i).IsNull() ? std::string("-") : FQuery->Fields(i).AsString());
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(OrderPaths, SortedBuildGivesTheOrderOfTheIndexGrownRowByRow)
{
    const char *orders[] = {"s", "s DESC", "s, n", "n DESC, s", "n, s DESC, f", "f DESC, s"};
    const char *wheres[] = {"", " WHERE id > 1", " WHERE n IS NULL OR n > 0"};
    for (const char *where : wheres)
        for (const char *order : orders) {
            const std::string tail = std::string(" FROM t") + where + " ORDER BY " + order;
            const std::vector<std::string> sorted = Rows("SELECT id, s, n, f" + tail);
            ASSERT_FALSE(sorted.empty());
            EXPECT_EQ(sorted, Rows("SELECT TOP 1000 id, s, n, f" + tail)) << tail;
        }
}

TEST_F(OrderPaths, TextsOrderByCollationThenByTheRowsOrder)
{
    std::vector<std::string> ids;
    for (const std::string &row : Rows("SELECT id FROM t WHERE id IN (1, 2, 3, 4, 9, 10, 11, 29) ORDER BY s"))
        ids.push_back(row);
    // NULLs first (an empty text is stored as NULL), then lower case before
    // upper case, equal texts in the order of their rows.
    EXPECT_EQ(ids, (std::vector<std::string>{"9", "10", "11", "2", "1", "4", "29", "3"}));
}

} // namespace
