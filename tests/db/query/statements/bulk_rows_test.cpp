// A whole number compared with a text compares the number's decimal text:
// the same rows as the comparison of the number cast to VARCHAR, whatever
// the operator, the sign and the text (NULL aside: a cast NULL compares
// under other rules, and an empty text is NULL). A DELETE of many rows spread over
// many record pages leaves the table whole: the rows kept read back, the
// count agrees, new rows go in and everything reads the same once the file
// is opened again. A DELETE in a file no other process shares leaves what
// the same DELETE leaves where the rows go one by one (the file shared): the
// rows, their BLOBs, the indexes, the count and the errors, committed or
// rolled back. TOP over a date keeps the start of the whole sort.

#include "db/query/statements/statement_fixture.h"

#include "db/access/dataset_errors.h"
#include "support/fake_clock.h"

#include <algorithm>
#include <filesystem>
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

TEST_F(BulkRows, ADeleteLeavesWhatOneRowAtATimeLeaves)
{
    Exec("CREATE TABLE y (id INTEGER, annee INTEGER, code VARCHAR(10), photo BLOB, texte VARCHAR(200), "
         "PRIMARY KEY (id))");
    Exec("CREATE INDEX ia ON y (annee)");
    const std::string padding(120, 'x');
    FDatabase->StartTransaction();
    for (int id = 1; id <= 1200; ++id) {
        const int year = (id / 37) % 3 == 0 || id % 7 == 0 ? 2025 : 2026;
        const std::string code = id % 50 == 0 ? "x" : std::to_string(id % 9);
        Exec("INSERT INTO y VALUES (" + std::to_string(id) + ", " + std::to_string(year) + ", '" + code + "', " +
             (id % 3 == 0 ? "NULL" : "'photo " + std::to_string(id) + "'") + ", '" + padding + "')");
    }
    FDatabase->Commit();
    FQuery->Close();
    FDatabase->Close();
    const std::string pristine = FFolder + "/pristine.kld";
    std::filesystem::copy_file(FileName(), pristine);

    enum TEnd { NoTransaction, Committed, RolledBack };
    // What the statement reported, then the table as read in order, through
    // the index and counted, once the file is opened again, and after a row
    // more.
    const auto run = [&](const std::string &SQL, TEnd End, bool Shared) {
        std::filesystem::copy_file(pristine, FileName(), std::filesystem::copy_options::overwrite_existing);
        FDatabase->SetMultiUser(Shared);
        FDatabase->Open();
        std::string outcome;
        if (End != NoTransaction)
            FDatabase->StartTransaction();
        try {
            Exec(SQL);
            outcome = "rows " + std::to_string(FQuery->RowsAffected());
        } catch (const EKLDException &e) {
            outcome = "native " + std::to_string(e.NativeError);
        } catch (const EKLDEngineError &e) {
            outcome = "engine " + std::to_string(e.ErrorCode());
        }
        if (End == Committed)
            FDatabase->Commit();
        else if (End == RolledBack)
            FDatabase->Rollback();
        FQuery->Close();
        FDatabase->Close();
        FDatabase->Open();
        std::vector<std::string> state = RowsAsRead("SELECT id, annee, code, photo, texte FROM y ORDER BY id");
        state.push_back("2026:");
        for (const std::string &id : RowsAsRead("SELECT id FROM y WHERE annee = 2026"))
            state.back() += id + " ";
        state.push_back("id 600: " + std::to_string(RowsAsRead("SELECT id FROM y WHERE id = 600").size()));
        state.push_back("count " + std::to_string(Count("SELECT COUNT(*) FROM y")));
        Exec("INSERT INTO y VALUES (5000, 2026, '1', 'p', 'new')");
        state.push_back("then " + std::to_string(Count("SELECT COUNT(*) FROM y WHERE annee = 2026")));
        FQuery->Close();
        FDatabase->Close();
        return std::make_pair(outcome, state);
    };
    const struct {
        const char *SQL;
        TEnd End;
        const char *Outcome;
    } cases[] = {
        {"DELETE FROM y WHERE annee = '2025'", Committed, "rows 519"},
        {"DELETE FROM y WHERE annee = 2025", RolledBack, "rows 519"},
        {"DELETE FROM y WHERE id > 700 AND code <> '3'", NoTransaction, "rows 446"},
        {"DELETE FROM y WHERE id IN (SELECT id FROM y WHERE annee = 2026)", Committed, "rows 681"},
        {"DELETE FROM y WHERE photo IS NULL", NoTransaction, "rows 400"},
        {"DELETE FROM y WHERE annee = 1999", Committed, "rows 0"},
        {"DELETE FROM y", Committed, "rows 1200"},
        // The filter fails on a row past the first that matches: nothing goes.
        {"DELETE FROM y WHERE CAST(code AS INTEGER) >= 0", NoTransaction, "native 30051"},
        {"DELETE FROM y WHERE CAST(code AS INTEGER) >= 0", Committed, "native 30051"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.SQL) + " " + std::to_string(c.End));
        const auto atOnce = run(c.SQL, c.End, false);
        const auto oneByOne = run(c.SQL, c.End, true);
        EXPECT_EQ(atOnce.first, oneByOne.first);
        EXPECT_EQ(atOnce.second, oneByOne.second);
        EXPECT_EQ(atOnce.first, c.Outcome);
    }
}

// A row another session edits is refused as the rows go one by one; a
// refused DELETE outside a transaction deletes nothing.
TEST_F(BulkRows, ADeleteOfARowAnotherSessionEditsIsRefused)
{
    Exec("CREATE TABLE y (id INTEGER, annee INTEGER, PRIMARY KEY (id))");
    FDatabase->StartTransaction();
    for (int id = 1; id <= 300; ++id)
        Exec("INSERT INTO y VALUES (" + std::to_string(id) + ", " + (id % 2 ? "2025" : "2026") + ")");
    FDatabase->Commit();
    FQuery->Close();
    FDatabase->Close();
    FDatabase->SetMultiUser(true);
    TOtherSession other(FileName());
    std::unique_ptr<TKLDTable> editor = other.OpenTable("y");
    ASSERT_TRUE(editor->Locate("id", Variant(151)));
    editor->Edit();
    TFakeClock clock;
    std::string outcome = "deleted";
    try {
        Exec("DELETE FROM y WHERE annee = 2025");
    } catch (const EKLDException &e) {
        outcome = "native " + std::to_string(e.NativeError);
    } catch (const EKLDEngineError &e) {
        outcome = "engine " + std::to_string(e.ErrorCode());
    }
    EXPECT_EQ(outcome, "engine -12");
    editor->Cancel();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM y WHERE annee = 2025"), 150);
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
