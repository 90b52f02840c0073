// A whole number compared with a text compares the number's decimal text:
// the same rows as the comparison of the number cast to VARCHAR, whatever
// the operator, the sign and the text (NULL aside: a cast NULL compares
// under other rules, and an empty text is NULL). A DELETE of many rows spread over
// many record pages leaves the table whole: the rows kept read back, the
// count agrees, new rows go in and everything reads the same once the file
// is opened again. TOP over a date keeps the start of the whole sort.

#include "db/query/statements/statement_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class BulkRows : public StatementTest {
protected:
    std::int64_t Count(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->Open();
        const std::int64_t n = FQuery->Fields(0).AsInteger();
        FQuery->Close();
        return n;
    }
};

TEST_F(BulkRows, NumberAgainstTextComparesItsDecimalText)
{
    Exec("CREATE TABLE n (id INTEGER, i INTEGER, s SMALLINT, l LARGEINT)");
    const char *values[] = {"-12", "-1", "0", "1", "2", "3", "10", "25", "100", "2025", "2024",
                            "20250", "2147483647", "-2147483648", "32767", "-32768", "9"};
    int id = 0;
    for (const char *v : values) {
        const std::string small = std::string(v) == "2147483647" || std::string(v) == "-2147483648" ||
                                          std::string(v) == "20250"
                                      ? "-7"
                                      : v;
        const std::string large = std::string(v) + "000000000";
        Exec("INSERT INTO n VALUES (" + std::to_string(++id) + ", " + v + ", " + small + ", " + large + ")");
    }
    const char *texts[] = {"'2025'", "'3'", "'10'", "'-1'", "'02025'", "'abc'", "' 5'", "'-'", "'2025000000000'"};
    const char *ops[] = {"=", "<>", "<", "<=", ">", ">="};
    for (const char *column : {"i", "s", "l"})
        for (const char *text : texts)
            for (const char *op : ops) {
                const std::string tail = std::string(" ") + op + " " + text + " ORDER BY id";
                const std::vector<std::string> cast =
                    RowsAsRead(std::string("SELECT id FROM n WHERE CAST(") + column + " AS VARCHAR(30))" + tail);
                EXPECT_EQ(RowsAsRead(std::string("SELECT id FROM n WHERE ") + column + tail), cast)
                    << column << tail;
                // The text on the left gives the mirrored order.
                EXPECT_EQ(RowsAsRead(std::string("SELECT id FROM n WHERE ") + text + " " + op + " CAST(" + column +
                                     " AS VARCHAR(30)) ORDER BY id"),
                          RowsAsRead(std::string("SELECT id FROM n WHERE ") + text + " " + op + " " + column +
                                     " ORDER BY id"))
                    << text << op << column;
            }
}

TEST_F(BulkRows, DeletingManyRowsLeavesTheTableWhole)
{
    // Rows of about 200 bytes, the years in runs of uneven length, so that
    // some pages empty whole and others keep a few rows.
    Exec("CREATE TABLE y (id INTEGER, annee INTEGER, texte VARCHAR(200))");
    const std::string padding(150, 'x');
    std::vector<int> kept;
    FDatabase->StartTransaction();
    for (int id = 1; id <= 3000; ++id) {
        const int year = (id / 97) % 3 == 0 || id % 11 == 0 ? 2025 : 2026;
        if (year == 2026)
            kept.push_back(id);
        Exec("INSERT INTO y VALUES (" + std::to_string(id) + ", " + std::to_string(year) + ", '" + padding + "')");
    }
    FDatabase->Commit();
    const auto expectKept = [&](const std::string &When) {
        std::vector<std::string> ids;
        for (int id : kept)
            ids.push_back(std::to_string(id));
        EXPECT_EQ(RowsAsRead("SELECT id FROM y ORDER BY id"), ids) << When;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM y"), static_cast<std::int64_t>(kept.size())) << When;
    };

    FDatabase->StartTransaction();
    Exec("DELETE FROM y WHERE annee = '2025'");
    EXPECT_EQ(FQuery->RowsAffected(), 3000 - static_cast<std::int64_t>(kept.size()));
    FDatabase->Commit();
    expectKept("after the deletion");

    // Outside a transaction, the rest of one year of rows in one batch.
    Exec("DELETE FROM y WHERE id > 2500");
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](int id) { return id > 2500; }), kept.end());
    expectKept("after the second deletion");

    // New rows take the room freed, and everything reads back from the file.
    for (int id = 5001; id <= 5400; ++id) {
        Exec("INSERT INTO y VALUES (" + std::to_string(id) + ", 2027, '" + padding + "')");
        kept.push_back(id);
    }
    expectKept("after new rows");
    FQuery->Close();
    FDatabase->Close();
    FDatabase->Open();
    expectKept("once opened again");

    Exec("DELETE FROM y");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM y"), 0);
    Exec("INSERT INTO y VALUES (1, 2028, 'a')");
    EXPECT_EQ(RowsAsRead("SELECT id, annee, texte FROM y"), (std::vector<std::string>{"1,2028,a"}));
}

TEST_F(BulkRows, TopOfADateOrderIsTheStartOfTheWholeSort)
{
    Exec("CREATE TABLE d (id INTEGER, jour DATE, montant FLOAT)");
    for (int id = 1; id <= 300; ++id) {
        const std::string day = id % 17 == 0 ? "NULL"
                                             : "'" + std::to_string(1 + id * 7 % 28) + "/0" +
                                                   std::to_string(1 + id % 9) + "/2024'";
        Exec("INSERT INTO d VALUES (" + std::to_string(id) + ", " + day + ", " + std::to_string(id % 13 * 1.5) +
             ")");
    }
    for (const char *order : {"jour", "jour DESC", "jour DESC, montant", "montant DESC, jour", "montant, id DESC"}) {
        const std::string tail = std::string(" id, jour, montant FROM d ORDER BY ") + order;
        const std::vector<std::string> sorted = RowsAsRead("SELECT" + tail);
        ASSERT_EQ(sorted.size(), 300u);
        for (const std::size_t n : {1u, 7u, 20u}) {
            const std::vector<std::string> first(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_EQ(RowsAsRead("SELECT TOP " + std::to_string(n) + tail), first) << n << order;
        }
    }
}

} // namespace
