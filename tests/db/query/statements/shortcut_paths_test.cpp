// The shortcuts a SELECT may take, checked against the rows read one by one:
// MIN and MAX from the ends of an index, IN over an uncorrelated subquery of
// whole numbers searched in its sorted values, index bounds computed from
// constants and outer columns, and a LIKE pattern compiled once.

#include "db/query/statements/statement_fixture.h"

#include "db/access/base_session.h"
#include "db/access/cursor.h"
#include "db/storage/common/lock_type.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/table/database_data.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

class ShortcutPaths : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        Exec("CREATE TABLE t (id INTEGER, v INTEGER, d FLOAT, s VARCHAR(10), PRIMARY KEY (id))");
        Exec("CREATE INDEX iv ON t (v)");
        Exec("CREATE INDEX idd ON t (d DESC)");
        Exec("CREATE TABLE e (id INTEGER, v INTEGER, PRIMARY KEY (id))");
        Exec("CREATE INDEX iev ON e (v)");
        // v holds NULL keys at both ends of its index's order.
        for (const char *row : {"(3, NULL, 1.5, 'b')", "(1, 7, -2.25, 'a')", "(9, -4, NULL, NULL)",
                                "(5, 12, 8, 'c')", "(7, NULL, 3, 'z')"})
            Exec(std::string("INSERT INTO t VALUES ") + row);
    }
    // A file page cache smaller than the larger tables some cases build, so
    // that passes through them put pages out as they go.
    void KeepFewPagesCached() { FDatabase->Handle()->DatabaseData()->PageManager()->SetCacheCapacity(128); }
    // Appends rows of two whole numbers, the first two columns of Name.
    void AppendPairs(const std::string &Name, const std::vector<std::pair<std::int32_t, std::int32_t>> &Rows)
    {
        std::unique_ptr<TKLDTable> t = Table(Name);
        t->Open();
        for (const auto &[a, b] : Rows) {
            t->Append();
            t->Fields(0).SetAsInteger(a);
            t->Fields(1).SetAsInteger(b);
            t->Post();
        }
        t->Close();
    }
    // Appends rows From to Count to Name in one transaction; Fill sets the
    // fields of row Id.
    void AppendRows(const std::string &Name, std::int32_t Count,
                    const std::function<void(TKLDTable &, std::int32_t Id)> &Fill, std::int32_t From = 1)
    {
        FDatabase->StartTransaction();
        {
            std::unique_ptr<TKLDTable> t = Table(Name);
            t->Open();
            for (std::int32_t id = From; id <= Count; ++id) {
                t->Append();
                Fill(*t, id);
                t->Post();
            }
            t->Close();
        }
        FDatabase->Commit();
    }
    // The values of Column numbered from 0, as rows of (number, value).
    static std::vector<std::pair<std::int32_t, std::int32_t>> Numbered(const std::vector<std::int32_t> &Column)
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> rows;
        for (std::size_t i = 0; i < Column.size(); ++i)
            rows.emplace_back(static_cast<std::int32_t>(i), Column[i]);
        return rows;
    }
    // The rows SQL reads, or the native error it raises.
    std::vector<std::string> Outcome(const std::string &SQL)
    {
        std::vector<std::string> rows;
        const int error = NativeErrorOf([&] { rows = RowsAsRead(SQL); });
        if (error != 0)
            return {"error " + std::to_string(error)};
        return rows;
    }
    // Runs SQL through a query of its own, leaving FQuery as it stands.
    void WriteAside(const char *SQL)
    {
        TKLDQuery writer("qWriter");
        writer.SetDatabaseName("db");
        writer.SetSQLText(SQL);
        writer.ExecSQL();
    }
    // Shape with every "%s" left out, so that an index serves its column,
    // and made " + 0", so that none can: (indexed, plain).
    static std::pair<std::string, std::string> IndexedAndPlain(const std::string &Shape)
    {
        std::string indexed = Shape, plain = Shape;
        for (std::size_t at; (at = indexed.find("%s")) != std::string::npos;)
            indexed.erase(at, 2);
        for (std::size_t at = 0; (at = plain.find("%s", at)) != std::string::npos; at += 4)
            plain.replace(at, 2, " + 0");
        return {indexed, plain};
    }
    // Shape's rows, or the error it raises, with its indexed columns as they
    // are and made plain (IndexedAndPlain); the plain form gives rows or fails.
    void ExpectIndexedAnswersAsPlain(const std::string &Shape)
    {
        const auto [indexed, plain] = IndexedAndPlain(Shape);
        std::vector<std::string> expected, rows;
        const int plainError = NativeErrorOf([&] { expected = RowsAsRead(plain); });
        EXPECT_TRUE(plainError != 0 || !expected.empty()) << plain;
        EXPECT_EQ(NativeErrorOf([&] { rows = RowsAsRead(indexed); }), plainError) << indexed;
        EXPECT_EQ(rows, expected) << indexed;
    }
    // Table k (id, v) of Keys, indexed on v, and table o (id, x) of Outer
    // numbered from 0, in one transaction.
    void CreateKeysAndOuter(const std::vector<std::pair<std::int32_t, std::int32_t>> &Keys,
                            const std::vector<std::int32_t> &Outer)
    {
        Exec("CREATE TABLE k (id INTEGER, v INTEGER, PRIMARY KEY (id))");
        Exec("CREATE INDEX ikv ON k (v)");
        Exec("CREATE TABLE o (id INTEGER, x INTEGER, PRIMARY KEY (id))");
        FDatabase->StartTransaction();
        AppendPairs("k", Keys);
        AppendPairs("o", Numbered(Outer));
        FDatabase->Commit();
    }
    // A condition of the look-ups from o into k, and the same in C++.
    struct TKeyCase {
        const char *Where;
        bool (*Holds)(std::int32_t Id, std::int32_t V, std::int32_t X);
    };
    // For each case, the rows of k (id to v, NULL when none) it holds for,
    // counted per outer x and summed, are those the SELECT counts.
    void ExpectKeyCounts(const std::vector<TKeyCase> &Cases,
                         const std::map<std::int32_t, std::optional<std::int32_t>> &Rows,
                         const std::vector<std::int32_t> &Outer, const char *When)
    {
        for (const TKeyCase &c : Cases) {
            std::int64_t expected = 0;
            for (std::int32_t x : Outer)
                for (const auto &[rowId, v] : Rows)
                    expected += v && c.Holds(rowId, *v, x) ? 1 : 0;
            EXPECT_EQ(Value(std::string("SELECT SUM((SELECT COUNT(*) FROM k b WHERE ") + c.Where + ")) FROM o a"),
                      std::to_string(expected))
                << c.Where << " " << When;
        }
    }
    // Table w (id, v) with rows 1 to Count, v scattered over 0 to 100.
    void CreateScatteredW(std::int32_t Count)
    {
        Exec("CREATE TABLE w (id INTEGER, v INTEGER, PRIMARY KEY (id))");
        std::vector<std::pair<std::int32_t, std::int32_t>> rows;
        for (std::int32_t i = 1; i <= Count; ++i)
            rows.emplace_back(i, i * 37 % 101);
        AppendPairs("w", rows);
    }
    // Shape's rows with its indexed columns as they are, read Runs times,
    // are those with the columns made plain (IndexedAndPlain), some rows.
    void ExpectIndexedReadsAsPlain(const std::string &Shape, int Runs = 1, const std::string &Note = {})
    {
        const auto [indexed, plain] = IndexedAndPlain(Shape);
        const std::vector<std::string> expected = RowsAsRead(plain);
        EXPECT_FALSE(expected.empty()) << plain;
        for (int run = 0; run < Runs; ++run)
            EXPECT_EQ(RowsAsRead(indexed), expected) << indexed << Note << (Runs > 1 ? " run " : "")
                                                     << (Runs > 1 ? std::to_string(run) : "");
    }
    std::string Value(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->Open();
        std::string row;
        for (std::int32_t i = 0; i < FQuery->FieldCount(); ++i)
            row += (i ? "," : "") + (FQuery->Fields(i).IsNull() ? std::string("-") : FQuery->Fields(i).AsString());
        return row;
    }
    // The first column of every row, joined by "|".
    std::string Column(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->Open();
        std::string rows;
        for (FQuery->First(); !FQuery->Eof(); FQuery->Next())
            rows += (rows.empty() ? "" : "|") +
                    (FQuery->Fields(0).IsNull() ? std::string("-") : FQuery->Fields(0).AsString());
        return rows;
    }
};

TEST_F(ShortcutPaths, MinAndMaxAgreeWithEveryRowRead)
{
    const struct {
        const char *SQL;
        const char *Expected;
    } cases[] = {
        {"SELECT MAX(id) + 1 FROM t", "10"},
        {"SELECT MIN(id), MAX(id) FROM t", "1,9"},
        {"SELECT MIN(v), MAX(v) FROM t", "-4,12"},
        // A descending index, a text column and a WHERE take the rows.
        {"SELECT MIN(d) * 4, MAX(d) * 4 FROM t", "-9,32"},
        {"SELECT MIN(s), MAX(s) FROM t", "a,z"},
        {"SELECT MAX(id) FROM t WHERE v < 10", "9"},
        {"SELECT MAX(v), COUNT(*) FROM t", "12,5"},
        {"SELECT MAX(id) + 1, MIN(v) FROM e", "-,-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Value(c.SQL), c.Expected) << c.SQL;
    Exec("INSERT INTO e VALUES (1, NULL)");
    EXPECT_EQ(Value("SELECT MIN(v), MAX(v), MAX(id) FROM e"), "-,-,1");
    Exec("DELETE FROM t WHERE id = 9");
    EXPECT_EQ(Value("SELECT MAX(id), MIN(v) FROM t"), "7,7");
    // The table keeps its own order after the shortcut.
    EXPECT_EQ(Value("SELECT id FROM t"), "3");
}

// A whole-table group positions its table only where a path reads it: MIN
// and MAX from the ends of an index, COUNT(*), and the aggregates read row
// by row agree, run after run on one query, and a plain column beside them
// is refused alike.
TEST_F(ShortcutPaths, WholeTableAggregatesAgreeWithTheRowsReadOneByOne)
{
    const struct {
        const char *SQL, *Plain;
    } cases[] = {
        {"SELECT MAX(id) + 1 FROM t", "SELECT MAX(id + 0) + 1 FROM t"},
        {"SELECT MIN(v), MAX(id) FROM t", "SELECT MIN(v + 0), MAX(id + 0) FROM t"},
        {"SELECT COUNT(*) FROM t", "SELECT COUNT(id) FROM t"},
        {"SELECT MAX(id), COUNT(*) FROM t", "SELECT MAX(id + 0), COUNT(id) FROM t"},
        {"SELECT COUNT(*) FROM t WHERE v > 0", "SELECT COUNT(id) FROM t WHERE v + 0 > 0"},
        {"SELECT MIN(v), MAX(id) FROM e", "SELECT MIN(v + 0), MAX(id + 0) FROM e"},
    };
    for (int run = 0; run < 2; ++run)
        for (const auto &c : cases)
            EXPECT_EQ(Value(c.SQL), Value(c.Plain)) << c.SQL;
    EXPECT_EQ(Value("SELECT MAX(id), COUNT(*) FROM t"), "9,5");
    const auto errorOf = [&](const std::string &SQL) { return NativeErrorOf([&] { Value(SQL); }); };
    EXPECT_EQ(errorOf("SELECT MAX(id), s FROM t"), 10342);
    EXPECT_EQ(errorOf("SELECT MAX(id + 0), s FROM t"), 10342);
}

// The highest key plus one visits the same pages whatever the number of rows:
// a read of the rows would visit about ten times more at the larger size.
TEST_F(ShortcutPaths, MaxPlusOneVisitsTheSamePagesAtTenTimesTheRows)
{
    Exec("CREATE TABLE TbLg (Id INTEGER, Doc INTEGER, PRIMARY KEY (Id))");
    std::int32_t rows = 0;
    const auto growTo = [&](std::int32_t Count) {
        AppendRows("TbLg", Count, [](TKLDTable &lines, std::int32_t Id) {
            const std::int32_t row = Id - 1;
            lines.Fields(0).SetAsInteger(Id);
            lines.Fields(1).SetAsInteger(row % 97);
        }, rows + 1);
        rows = Count;
    };
    const TKLDPageManager &pages = *FDatabase->Handle()->DatabaseData()->PageManager();
    const auto pagesOfMax = [&] {
        EXPECT_EQ(Value("SELECT MAX(Id) + 1 FROM TbLg"), std::to_string(rows + 1));
        const std::uint64_t before = pages.PageRequests();
        EXPECT_EQ(Value("SELECT MAX(Id) + 1 FROM TbLg"), std::to_string(rows + 1));
        FQuery->Close();
        return pages.PageRequests() - before;
    };
    growTo(2000);
    const std::uint64_t small = pagesOfMax();
    growTo(20000);
    EXPECT_EQ(pagesOfMax(), small);
    EXPECT_LT(small, 100u);
}

// Rows selected through a filter on an indexed column, into a result of
// their own (with or without an order), read the index's range: the same
// pages at ten times the rows, where reading every row would take ten
// times more.
TEST_F(ShortcutPaths, SelectedRowsOfAnIndexedFilterVisitTheSamePagesAtTenTimesTheRows)
{
    Exec("CREATE TABLE TbLg (Id INTEGER, Doc INTEGER, Label VARCHAR(20), PRIMARY KEY (Id))");
    Exec("CREATE INDEX iDoc ON TbLg (Doc)");
    std::int32_t rows = 0;
    const auto growTo = [&](std::int32_t Count) {
        AppendRows("TbLg", Count, [](TKLDTable &lines, std::int32_t Id) {
            const std::int32_t row = Id - 1;
            lines.Fields(0).SetAsInteger(Id);
            lines.Fields(1).SetAsInteger(row < 2000 ? row % 97 : 1000 + row);
            lines.Fields(2).SetAsString("LIGNE " + std::to_string(row % 13));
        }, rows + 1);
        rows = Count;
    };
    const TKLDPageManager &pages = *FDatabase->Handle()->DatabaseData()->PageManager();
    // The rows and the pages of the second run, the first having read them in.
    const auto rowsAndPages = [&](const std::string &SQL) {
        Column(SQL);
        const std::uint64_t before = pages.PageRequests();
        const std::string found = Column(SQL);
        FQuery->Close();
        return std::make_pair(found, pages.PageRequests() - before);
    };
    const char *const selects[] = {
        "SELECT Label, Id FROM TbLg WHERE Id = 1500",
        "SELECT * FROM TbLg WHERE Id = 1500",
        "SELECT Id FROM TbLg WHERE Doc = 40 ORDER BY Label, Id",
        "SELECT Id FROM TbLg WHERE Doc BETWEEN 40 AND 41 ORDER BY Id DESC",
    };
    growTo(2000);
    std::vector<std::pair<std::string, std::uint64_t>> small;
    for (const char *select : selects)
        small.push_back(rowsAndPages(select));
    EXPECT_EQ(small[1].first, "1500");
    growTo(20000);
    for (std::size_t i = 0; i < std::size(selects); ++i) {
        EXPECT_EQ(rowsAndPages(selects[i]), small[i]) << selects[i];
        EXPECT_LT(small[i].second, 100u) << selects[i];
    }
}

// BETWEEN on an indexed column reads its range through the index as the same
// range written with >= and <= does: the same rows and the same pages, at
// ten times the rows too, for whole numbers, dates, amounts and parameters;
// the unindexed form reads every row.
TEST_F(ShortcutPaths, BetweenVisitsThePagesOfItsComparisons)
{
    Exec("CREATE TABLE TbLg (Id INTEGER, Doc INTEGER, InvDate DATE, Amount FLOAT, PRIMARY KEY (Id))");
    Exec("CREATE INDEX iDoc ON TbLg (Doc)");
    Exec("CREATE INDEX iDate ON TbLg (InvDate DESC)");
    Exec("CREATE INDEX iAmount ON TbLg (Amount)");
    std::int32_t rows = 0;
    const auto growTo = [&](std::int32_t Count) {
        AppendRows("TbLg", Count, [](TKLDTable &lines, std::int32_t Id) {
            const std::int32_t row = Id - 1;
            lines.Fields(0).SetAsInteger(Id);
            lines.Fields(1).SetAsInteger(row % 997);
            lines.Fields(2).SetAsString(std::to_string(1 + row % 28) + "/" + std::to_string(1 + row / 28 % 12) +
                                        "/2024");
            if (row % 50 != 0)
                lines.Fields(3).SetAsFloat(row % 1000 * 0.5);
        }, rows + 1);
        rows = Count;
    };
    const TKLDPageManager &pages = *FDatabase->Handle()->DatabaseData()->PageManager();
    // The count and the pages of its second run, the first having read them in.
    const auto countAndPages = [&](const std::string &SQL, std::int32_t Low = -1, std::int32_t High = -1) {
        const auto count = [&] {
            FQuery->Close();
            FQuery->SetSQLText(SQL);
            if (Low >= 0) {
                FQuery->ParamByName("Low").SetAsInteger(Low);
                FQuery->ParamByName("High").SetAsInteger(High);
            }
            FQuery->Open();
            const std::string value = FQuery->Fields(0).AsString();
            FQuery->Close();
            return value;
        };
        count();
        const std::uint64_t before = pages.PageRequests();
        const std::string value = count();
        return std::make_pair(value, pages.PageRequests() - before);
    };
    const struct {
        const char *Between, *Comparisons;
    } ranges[] = {
        {"Doc BETWEEN 10 AND 12", "Doc >= 10 AND Doc <= 12"},
        {"InvDate BETWEEN '01/03/2024' AND '02/03/2024'", "InvDate >= '01/03/2024' AND InvDate <= '02/03/2024'"},
        {"Amount BETWEEN 20.5 AND 22", "Amount >= 20.5 AND Amount <= 22"},
    };
    for (std::int32_t size : {2000, 20000}) {
        growTo(size);
        for (const auto &r : ranges) {
            const std::string select = "SELECT COUNT(*) FROM TbLg WHERE ";
            const auto between = countAndPages(select + r.Between);
            EXPECT_EQ(between, countAndPages(select + r.Comparisons)) << r.Between << " at " << size;
            EXPECT_NE(between.first, "0") << r.Between;
            // A few rows of many: read row by row, the same count from more pages.
            const std::string scan = select + "(" + r.Between + ") OR Id < 0";
            EXPECT_EQ(countAndPages(scan).first, between.first) << r.Between;
            EXPECT_GT(countAndPages(scan).second, 2 * between.second) << r.Between << " at " << size;
        }
        // A statement with parameters takes each run's range.
        for (const auto &[low, high] : {std::pair{5, 9}, std::pair{300, 420}, std::pair{9, 5}}) {
            const auto between = countAndPages("SELECT COUNT(*) FROM TbLg WHERE Doc BETWEEN :Low AND :High", low, high);
            EXPECT_EQ(between, countAndPages("SELECT COUNT(*) FROM TbLg WHERE Doc >= :Low AND Doc <= :High", low, high))
                << low << ".." << high;
        }
    }
}

TEST_F(ShortcutPaths, InOverWholeNumbersAgreesWithTheScan)
{
    const struct {
        const char *SQL;
        const char *Expected;
    } cases[] = {
        {"SELECT COUNT(*) FROM t WHERE id IN (SELECT v FROM t)", "1"},
        {"SELECT COUNT(*) FROM t WHERE v IN (SELECT id FROM t)", "1"},
        {"SELECT COUNT(*) FROM t WHERE v NOT IN (SELECT id FROM t WHERE id > 3)", "4"},
        {"SELECT COUNT(*) FROM t WHERE id IN (SELECT id FROM t WHERE id IN (SELECT v + 2 FROM t))", "1"},
        // Floating values and texts are compared one by one.
        {"SELECT COUNT(*) FROM t WHERE id IN (SELECT d FROM t)", "1"},
        {"SELECT COUNT(*) FROM t WHERE d IN (SELECT id FROM t)", "1"},
        {"SELECT COUNT(*) FROM t WHERE id IN (SELECT id FROM e)", "0"},
        // Correlated: read again for every row.
        {"SELECT COUNT(*) FROM t a WHERE a.id IN (SELECT b.id FROM t b WHERE b.v > a.v)", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Value(c.SQL), c.Expected) << c.SQL;
    // Texts, NULLs and quantified comparisons of an uncorrelated subquery,
    // whose values are read once, against the same subquery made
    // correlated, which reads its rows again for every question.
    const char *const uncorrelated[] = {
        "SELECT COUNT(*) FROM t a WHERE a.s IN (SELECT b.s FROM t b WHERE b.id > 2%s)",
        "SELECT COUNT(*) FROM t a WHERE a.s NOT IN (SELECT b.s FROM t b WHERE b.id > 2%s)",
        "SELECT COUNT(*) FROM t a WHERE a.d IN (SELECT b.d FROM t b WHERE b.id < 8%s)",
        "SELECT COUNT(*) FROM t a WHERE a.s > ALL (SELECT b.s FROM t b WHERE b.id < 6%s)",
        "SELECT COUNT(*) FROM t a WHERE a.d < ANY (SELECT b.d FROM t b WHERE b.id > 1%s)",
        "SELECT COUNT(*) FROM t a WHERE a.id = (SELECT MAX(b.id) FROM t b WHERE b.s < 'c'%s)",
    };
    for (const char *text : uncorrelated) {
        const std::string sql(text);
        const std::size_t at = sql.find("%s");
        const std::string plain = sql.substr(0, at) + sql.substr(at + 2);
        const std::string correlated = sql.substr(0, at) + " AND a.id = a.id" + sql.substr(at + 2);
        EXPECT_EQ(Value(plain), Value(correlated)) << plain;
    }
}

// The values of a stored table's column, read from its records in one pass
// over the rows its condition picks, answer IN as the same subquery made
// correlated answers it reading its rows one by one: NULLs, a deleted row,
// values far apart and close together, a result copied by DISTINCT, nested
// subqueries, and an error met on the way.
TEST_F(ShortcutPaths, InOverStoredColumnsAgreesWithTheRowsReadOneByOne)
{
    Exec("CREATE TABLE n (id INTEGER, k INTEGER, w SMALLINT, x FLOAT, PRIMARY KEY (id))");
    for (const char *row : {"(1, 4, 2, 4.0)", "(2, NULL, -3, 2.5)", "(3, 7, NULL, NULL)", "(4, -2147483647, 0, 7.0)",
                            "(5, 2147483647, 7, -3.0)", "(6, 4, 1000, 4.5)", "(7, 12, -3, 12.0)", "(8, NULL, NULL, 1.0)",
                            "(9, 2, 12, 2.0)"})
        Exec(std::string("INSERT INTO n VALUES ") + row);
    Exec("DELETE FROM n WHERE id = 6");
    const char *const cases[] = {
        "SELECT a.id FROM n a WHERE a.k IN (SELECT b.k FROM n b WHERE b.id > 1%s)",
        "SELECT a.id FROM n a WHERE a.k NOT IN (SELECT b.k FROM n b WHERE b.id > 1%s)",
        "SELECT a.id FROM n a WHERE a.w IN (SELECT b.w FROM n b WHERE b.id <> 4%s)",
        "SELECT a.id FROM n a WHERE a.w NOT IN (SELECT b.w FROM n b WHERE b.x > 0%s)",
        "SELECT a.id FROM n a WHERE a.k IN (SELECT b.w FROM n b WHERE b.w IS NOT NULL%s)",
        "SELECT a.id FROM n a WHERE a.x IN (SELECT b.w FROM n b WHERE b.id > 0%s)",
        "SELECT a.id FROM n a WHERE a.id NOT IN (SELECT b.k FROM n b WHERE b.w > 1000%s)",
        "SELECT a.id FROM n a WHERE a.id IN (SELECT DISTINCT b.w FROM n b WHERE b.id > 1%s)",
        "SELECT a.id FROM n a WHERE a.id IN (SELECT b.w FROM n b WHERE b.id IN (SELECT c.k FROM n c WHERE c.w > 0)%s)",
        "SELECT a.id FROM n a WHERE a.w IN (SELECT b.k FROM n b WHERE b.id IN (SELECT c.w FROM n c WHERE c.k > 2)%s)",
        "SELECT a.id FROM n a WHERE a.k IN (SELECT b.k FROM n b WHERE b.k / (b.id - 5) > 0%s)",
        "SELECT a.id FROM n a WHERE a.k IN (SELECT b.k FROM n b WHERE b.id <> 5 AND b.k / (b.id - 5) > 0%s)",
        // Beside other conditions of the outer filter, in an AND and in an
        // OR, and where those leave no row to meet the subquery's error.
        "SELECT a.id FROM n a WHERE a.k > 3 AND a.k IN (SELECT b.k FROM n b WHERE b.id <> 9%s)",
        "SELECT a.id FROM n a WHERE a.k < 3 OR a.k IN (SELECT b.w FROM n b WHERE b.id > 1%s) OR a.id = 8",
        "SELECT a.id FROM n a WHERE a.k = 5 AND a.k IN (SELECT b.k FROM n b WHERE b.k / (b.id - 5) > 0%s)",
        "SELECT a.id FROM n a WHERE a.k > 3 AND a.k IN (SELECT b.k FROM n b WHERE b.k / (b.id - 5) > 0%s)",
    };
    int failed = 0;
    for (const char *text : cases) {
        const std::string sql = std::string(text) + " ORDER BY a.id";
        const std::size_t at = sql.find("%s");
        const std::string plain = sql.substr(0, at) + sql.substr(at + 2);
        const std::string correlated = sql.substr(0, at) + " AND a.id = a.id" + sql.substr(at + 2);
        std::string rows, message, correlatedRows, correlatedMessage;
        const int error = NativeErrorOf([&] { rows = Column(plain); }, &message);
        failed += error != 0;
        EXPECT_EQ(error, NativeErrorOf([&] { correlatedRows = Column(correlated); }, &correlatedMessage)) << plain;
        EXPECT_EQ(message, correlatedMessage) << plain;
        EXPECT_EQ(rows, correlatedRows) << plain;
    }
    EXPECT_GE(failed, 1);
    EXPECT_EQ(Column("SELECT a.id FROM n a WHERE a.w IN (SELECT b.k FROM n b WHERE b.id > 1) ORDER BY a.id"), "1|5|9");
}

// "id + 0" is no column, so the plain statement reads every row.
TEST_F(ShortcutPaths, ComputedBoundsAgreeWithTheScan)
{
    for (std::int32_t i = 10; i < 40; ++i)
        Exec("INSERT INTO t VALUES (" + std::to_string(i) + ", " + std::to_string(i % 7) + ", " +
             std::to_string(i) + ".5, 'x')");
    const char *const conditions[] = {
        "id > 2 + 1 AND id < 40 - 28",
        "id >= 3 * 4 AND id <= 30 / 2",
        "v < 2 + 1",
        "v > 7 - 10 AND v <= 1 * 2",
        // A bound that is no whole number, or cannot be computed, is left to each row.
        "id < 10 / 4 + 10",
        "v < 0.5 + 2",
        "id < 2147483647 + 1",
    };
    for (const char *c : conditions) {
        const std::string where(c);
        std::string plain = where;
        for (const char *column : {"id", "v"})
            for (std::size_t at = 0; (at = plain.find(column, at)) != std::string::npos; at += 6)
                plain.replace(at, std::string(column).size(), std::string("(") + column + " + 0)");
        EXPECT_EQ(Column("SELECT id FROM t WHERE " + where + " ORDER BY id"),
                  Column("SELECT id FROM t WHERE " + plain + " ORDER BY id"))
            << where;
    }
    const struct {
        const char *SQL, *Plain;
    } correlated[] = {
        {"SELECT COUNT(*) FROM t a WHERE EXISTS (SELECT b.id FROM t b WHERE b.id > a.id AND b.id < a.id + 3)",
         "SELECT COUNT(*) FROM t a WHERE EXISTS (SELECT b.id FROM t b WHERE b.id + 0 > a.id AND b.id + 0 < a.id + 3)"},
        {"SELECT SUM((SELECT b.v FROM t b WHERE b.id = a.id * 2 - 10)) FROM t a",
         "SELECT SUM((SELECT b.v FROM t b WHERE b.id + 0 = a.id * 2 - 10)) FROM t a"},
        {"SELECT COUNT(*) FROM t a WHERE a.v IN (SELECT b.v FROM t b WHERE b.v <= a.id - 30)",
         "SELECT COUNT(*) FROM t a WHERE a.v IN (SELECT b.v FROM t b WHERE b.v + 0 <= a.id - 30)"},
    };
    for (const auto &c : correlated)
        EXPECT_EQ(Value(c.SQL), Value(c.Plain)) << c.SQL;
    EXPECT_EQ(Value(correlated[0].SQL), "34");

    // A bound that fails to compute fails only where the row test would.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM e WHERE id < 1 / 0"), "0");
    EXPECT_THROW(Value("SELECT COUNT(*) FROM t WHERE id < 1 / 0"), EKLDException);
}

// A correlated subquery over one table runs again on the tree of its last
// run: every outer row, NULL included, still gets its own answer, a row
// whose answer breaks the subquery's shape still fails, and a statement that
// writes the table the subquery reads sees what a new tree would see (an
// ORDER BY makes the subquery build its tree again for every row).
TEST_F(ShortcutPaths, CorrelatedSubqueryAnswersEveryOuterRow)
{
    Exec("CREATE TABLE r (id INTEGER, ref INTEGER, PRIMARY KEY (id))");
    const char *const rows[] = {"(1, 5)", "(2, NULL)", "(3, 1)", "(4, 4)", "(5, 9)", "(6, 5)", "(7, NULL)", "(8, 3)"};
    for (const char *row : rows)
        Exec(std::string("INSERT INTO r VALUES ") + row);
    const struct {
        const char *SQL, *Expected;
    } cases[] = {
        {"SELECT (SELECT b.v FROM t b WHERE b.id = a.ref%s) AS x, a.id FROM r a ORDER BY a.id", "12|-|7|-|-4|12|-|-"},
        {"SELECT a.id FROM r a WHERE a.id < (SELECT b.v FROM t b WHERE b.id = a.ref%s) ORDER BY a.id", "1|3|6"},
        {"SELECT a.id FROM r a WHERE EXISTS (SELECT b.id FROM t b WHERE b.id > a.ref AND b.id < a.ref + 3%s) "
         "ORDER BY a.id",
         "1|3|4|6|8"},
        {"SELECT a.id FROM r a WHERE NOT EXISTS (SELECT b.id FROM t b WHERE b.id > a.ref AND b.id < a.ref + 3%s) "
         "ORDER BY a.id",
         "2|5|7"},
        {"SELECT a.id FROM r a WHERE a.ref IN (SELECT b.id FROM t b WHERE b.id <= a.id%s) ORDER BY a.id", "3|6|8"},
        {"SELECT a.id FROM r a WHERE a.ref > ALL (SELECT b.id FROM t b WHERE b.id < a.id%s) ORDER BY a.id", "1|4|5"},
    };
    const auto with = [](const char *Text, const char *Insert) {
        std::string sql(Text);
        return sql.replace(sql.find("%s"), 2, Insert);
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Column(with(c.SQL, "")), c.Expected) << c.SQL;
        EXPECT_EQ(Column(with(c.SQL, " ORDER BY b.id")), c.Expected) << c.SQL;
    }
    // One statement after another over changed rows.
    Exec("UPDATE t SET v = id * 10");
    EXPECT_EQ(Column(with(cases[0].SQL, "")), "50|-|10|-|90|50|-|30");

    // Only the last outer row finds two rows.
    for (const char *rebuild : {"", " ORDER BY b.id"}) {
        const char *const scalar = "SELECT a.id FROM r a WHERE a.id > (SELECT b.id FROM t b WHERE b.id = a.ref OR "
                                   "(a.id = %s AND b.id > 4)%s) ORDER BY a.id";
        std::string last = with(scalar, "8");
        EXPECT_EQ(NativeErrorOf([&] { Column(with(last.c_str(), rebuild)); }), kErrSubqueryNotOneRow.Code) << rebuild;
        std::string none = with(scalar, "9");
        EXPECT_EQ(Column(with(none.c_str(), rebuild)), "3|6|8") << rebuild;
    }

    // The subquery reads the table its statement writes, row after row.
    std::string written[2];
    for (int rebuilt = 0; rebuilt < 2; ++rebuilt) {
        Exec("DELETE FROM r");
        for (const char *row : rows)
            Exec(std::string("INSERT INTO r VALUES ") + row);
        Exec(with("UPDATE r SET ref = (SELECT b.ref FROM r b WHERE b.id = r.id + 1%s)", rebuilt ? " ORDER BY b.id" : ""));
        written[rebuilt] = Column("SELECT ref FROM r ORDER BY id");
    }
    EXPECT_EQ(written[0], written[1]);
}

// A subquery run again for the next outer row on the tree of its last run,
// its filter still bound to the outer row: an outer query over a join
// (whose rows two cursors give), a filter holding a subquery of its own, and
// two subqueries over the same outer row all answer as their forms without
// an index, each statement run twice.
// A whole-number column against a value found per row (a subquery's answer,
// another column) answers as the same comparison of a computed whole number,
// whatever the other side's type and NULLs, under NOT too.
TEST_F(ShortcutPaths, WholeNumberColumnAgainstRowValuesAnswersAsAComputedOne)
{
    Exec("CREATE TABLE w (id INTEGER, i INTEGER, f FLOAT, s VARCHAR(10), PRIMARY KEY (id))");
    for (const char *row : {"(1, 5, 5, '5')", "(2, 5, 4.5, '12')", "(3, NULL, 7, 'x')", "(4, -3, NULL, NULL)",
                            "(5, 7, 7.25, '7')", "(6, 12, -3, '-3')"})
        Exec(std::string("INSERT INTO w VALUES ") + row);
    EXPECT_EQ(Column("SELECT a.id FROM w a WHERE a.i < (SELECT b.i FROM w b WHERE b.id = a.id + 1) ORDER BY a.id"),
              "4|5");
    for (const char *right : {"(SELECT b.i FROM w b WHERE b.id = a.id + 1)", "(SELECT b.f FROM w b WHERE b.id = a.id)",
                              "(SELECT b.s FROM w b WHERE b.id = a.id)", "a.f", "a.s"})
        for (const char *op : {"=", "<>", "<", ">", "<=", ">="})
            for (const char *negation : {"", "NOT "}) {
                const auto sql = [&](const char *Left) {
                    return std::string("SELECT a.id FROM w a WHERE ") + negation + "(" + Left + " " + op + " " + right +
                           ") ORDER BY a.id";
                };
                EXPECT_EQ(Column(sql("a.i")), Column(sql("a.i + 0"))) << sql("a.i");
            }
}

TEST_F(ShortcutPaths, RerunSubqueryReadsEachOuterRowWhereItIs)
{
    Exec("CREATE TABLE r (id INTEGER, ref INTEGER, PRIMARY KEY (id))");
    for (const char *row : {"(1, 5)", "(2, NULL)", "(3, 1)", "(4, 4)", "(5, 9)", "(6, 5)", "(7, 3)", "(8, 3)"})
        Exec(std::string("INSERT INTO r VALUES ") + row);
    const char *const shapes[] = {
        "SELECT a.id, c.id FROM r a, r c WHERE c.id = a.ref AND EXISTS (SELECT b.id FROM t b WHERE b.id%s = c.ref) "
        "ORDER BY a.id",
        "SELECT a.id, (SELECT b.v FROM t b WHERE b.id%s = c.ref) FROM r a, r c WHERE c.id = a.ref ORDER BY a.id",
        "SELECT a.id FROM r a WHERE EXISTS (SELECT b.id FROM t b WHERE b.id%s = a.ref AND b.id < "
        "(SELECT MAX(d.id) FROM r d WHERE d.ref = b.id)) ORDER BY a.id",
        "SELECT a.id, (SELECT b.s FROM t b WHERE b.id%s = a.ref) FROM r a WHERE a.id * 3 > "
        "(SELECT b.v FROM t b WHERE b.id%s = a.ref + 2) ORDER BY a.id",
    };
    for (const char *shape : shapes)
        ExpectIndexedReadsAsPlain(shape, 2);
}

// The bounds a subquery's filter made for its first outer row serve the
// next ones: whichever outer row comes first (a key, NULL, a value no key
// holds, one out of range), every row answers as without an index.
TEST_F(ShortcutPaths, BoundsOfTheFirstOuterRowServeTheNext)
{
    Exec("CREATE TABLE q (n INTEGER, x INTEGER, y FLOAT, PRIMARY KEY (n))");
    const char *const rows[] = {"5, 5)", "NULL, NULL)", "3, 2.5)", "2000000000, 1e12)",
                                "9, 9)", "1, 1)",       "-4, -4)", "7, 7)"};
    const char *const shapes[] = {
        "SELECT (SELECT b.v FROM t b WHERE b.id%s = a.x) FROM q a ORDER BY a.n",
        "SELECT (SELECT b.v FROM t b WHERE b.id%s = a.y) FROM q a ORDER BY a.n",
        "SELECT (SELECT COUNT(*) FROM t b WHERE b.id%s >= a.x AND b.id < a.x + 4) FROM q a ORDER BY a.n",
        "SELECT (SELECT MIN(b.id) FROM t b WHERE b.v%s = a.x) FROM q a ORDER BY a.n",
    };
    const std::size_t count = std::size(rows);
    for (std::size_t first = 0; first < count; ++first) {
        Exec("DELETE FROM q");
        for (std::size_t i = 0; i < count; ++i)
            Exec("INSERT INTO q VALUES (" + std::to_string((i + count - first) % count) + ", " + rows[i]);
        for (const char *shape : shapes) {
            const auto [indexed, plain] = IndexedAndPlain(shape);
            EXPECT_EQ(Column(indexed), Column(plain)) << indexed << " from row " << first;
        }
    }
}

// The tests of the inner rows' bytes a look-up made for one outer row take
// the next outer rows' values: an outer NULL between numbers fails the
// condition it is in, as the expression does, row after row.
TEST_F(ShortcutPaths, RowTestsOfTheNextOuterRowsTakeTheirValues)
{
    CreateScatteredW(200);
    Exec("CREATE TABLE o (id INTEGER, lo INTEGER, v INTEGER, PRIMARY KEY (id))");
    for (std::int32_t i = 1; i <= 60; ++i)
        Exec("INSERT INTO o VALUES (" + std::to_string(i) + ", " + std::to_string(i * 3) + ", " +
             (i % 3 == 0 ? std::string("NULL") : std::to_string(i * 7 % 90)) + ")");
    const char *const shapes[] = {
        "SELECT a.id FROM o a WHERE EXISTS (SELECT b.id FROM w b WHERE b.id%s > a.lo AND b.id%s < a.lo + 5 AND "
        "b.v > a.v) ORDER BY a.id",
        "SELECT a.id FROM o a WHERE NOT EXISTS (SELECT b.id FROM w b WHERE b.id%s >= a.lo AND b.id%s <= a.lo + 3 "
        "AND b.v <= a.v) ORDER BY a.id",
    };
    for (const char *shape : shapes)
        ExpectIndexedReadsAsPlain(shape);
}

// A subquery's next outer row reads by the index range the first chose,
// though a wider range of its own would cost a whole pass: a narrow range
// comes first, then ranges over the whole table, none, NULL bounds and
// crossed ones, then the same rows the other way round. Every answer, and
// the failure of a one-row subquery that finds two rows, is that of the
// form without an index.
TEST_F(ShortcutPaths, NextOuterRowsKeepTheFirstRangeChosen)
{
    CreateScatteredW(400);
    Exec("CREATE TABLE o (id INTEGER, lo INTEGER, hi INTEGER, v INTEGER, PRIMARY KEY (id))");
    const char *const outer[] = {"10, 14, 3",   "0, 401, 99",  "-5, 1000, 100", "NULL, 30, 0", "20, NULL, 0",
                                 "50, 40, 0",   "399, 401, 0", "1, 3, 200",     "0, 401, 0",   "100, 102, 40"};
    const std::size_t count = std::size(outer);
    const char *const shapes[] = {
        "SELECT a.id FROM o a WHERE EXISTS (SELECT b.id FROM w b WHERE b.id%s > a.lo AND b.id%s < a.hi AND "
        "b.v > a.v) ORDER BY a.id",
        "SELECT a.id FROM o a WHERE NOT EXISTS (SELECT b.id FROM w b WHERE b.id%s >= a.lo AND b.id%s <= a.hi + 1 "
        "AND b.v >= a.v) ORDER BY a.id",
        "SELECT a.id, (SELECT b.id FROM w b WHERE b.id%s >= a.lo AND b.id%s <= a.hi AND b.v > a.v + 60) FROM o a "
        "WHERE a.id <> 2 AND a.id <> 9 ORDER BY a.id",
        "SELECT a.id, (SELECT b.v FROM w b WHERE b.id%s > a.lo AND b.id%s < a.hi AND b.v = a.v) FROM o a "
        "ORDER BY a.id",
    };
    for (int reversed = 0; reversed < 2; ++reversed) {
        Exec("DELETE FROM o");
        for (std::size_t i = 0; i < count; ++i)
            Exec("INSERT INTO o VALUES (" + std::to_string(reversed ? count - i : i + 1) + ", " + outer[i] + ")");
        for (const char *shape : shapes)
            ExpectIndexedReadsAsPlain(shape, 1, reversed ? " reversed" : "");
        // The whole table's range finds two rows.
        const char *const two = "SELECT a.id FROM o a WHERE a.id > (SELECT b.id FROM w b WHERE b.id%s >= a.lo AND "
                                "b.id%s <= a.hi AND b.v > a.v + 99) ORDER BY a.id";
        const auto [indexed, plain] = IndexedAndPlain(two);
        EXPECT_EQ(NativeErrorOf([&] { RowsAsRead(plain); }), kErrSubqueryNotOneRow.Code);
        EXPECT_EQ(NativeErrorOf([&] { RowsAsRead(indexed); }), kErrSubqueryNotOneRow.Code) << (reversed ? "reversed" : "");
    }
}

// An outer row's whole number becomes the key of an index column of its
// own type as its bytes stand, of another type through its value, and so
// does its sum with a constant that stays in the types' range: columns of
// both sizes, negative numbers, zero, NULL, values no key holds and sums
// past a type's end all answer, or fail, as without an index.
TEST_F(ShortcutPaths, OuterWholeNumbersAreKeysOfTheirOwnColumns)
{
    Exec("CREATE TABLE k (s SMALLINT, i INTEGER, v INTEGER, PRIMARY KEY (s))");
    Exec("CREATE INDEX ki ON k (i)");
    for (const char *row : {"(-3, -30, 1)", "(0, 0, 2)", "(2, 20, 3)", "(7, 70000, 4)", "(-32768, NULL, 5)"})
        Exec(std::string("INSERT INTO k VALUES ") + row);
    Exec("CREATE TABLE m (n INTEGER, s SMALLINT, i INTEGER, PRIMARY KEY (n))");
    for (const char *row : {"(1, 2, 20)", "(2, NULL, NULL)", "(3, -3, -30)", "(4, 0, 0)", "(5, 5, 70000)",
                            "(6, -32768, 3)", "(7, 7, -2147483648)", "(8, 32767, 2147483647)"})
        Exec(std::string("INSERT INTO m VALUES ") + row);
    const char *const shapes[] = {
        "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.s%s = a.s) ORDER BY a.n",
        "SELECT a.n FROM m a WHERE a.n > (SELECT b.v FROM k b WHERE b.i%s = a.i) ORDER BY a.n",
        "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.s%s = a.i) ORDER BY a.n",
        "SELECT a.n FROM m a WHERE a.n > (SELECT b.v FROM k b WHERE b.i%s = a.s) ORDER BY a.n",
        "SELECT a.n FROM m a WHERE NOT EXISTS (SELECT b.v FROM k b WHERE b.i%s = a.i) ORDER BY a.n",
        "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.s%s > a.s AND b.i%s <= a.i) ORDER BY a.n",
        "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.s%s = a.s + 2) ORDER BY a.n",
        "SELECT a.n FROM m a WHERE a.n > (SELECT b.v FROM k b WHERE b.i%s = 20 + a.i) ORDER BY a.n",
        "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.s%s > a.s + 1 AND b.s%s <= a.s + 9) "
        "ORDER BY a.n",
        "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.s%s = a.i + 4) ORDER BY a.n",
        "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.i%s < a.s + 70000) ORDER BY a.n",
        "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.i%s >= a.i + 1) ORDER BY a.n",
    };
    for (const char *shape : shapes)
        ExpectIndexedAnswersAsPlain(shape);
}

// An outer number plus a constant past a 16-bit key's end is no key: wrapped
// round, it would name the key at the other end, which the table holds, or
// bound a range that misses the rows; a 32-bit sum is the key its expression
// computes, at the ends too. The outer rows at the ends come after others,
// whose keys the next rows take in place.
TEST_F(ShortcutPaths, OuterSumsPastTheKeyTypeNameNoKey)
{
    Exec("CREATE TABLE k (s SMALLINT, i INTEGER, v INTEGER, PRIMARY KEY (s))");
    Exec("CREATE INDEX ki ON k (i)");
    for (const char *row : {"(-32768, -2147483648, 1)", "(-32767, -2147483647, 2)", "(0, 0, 3)",
                            "(32766, 2147483646, 4)", "(32767, 2147483647, 5)"})
        Exec(std::string("INSERT INTO k VALUES ") + row);
    Exec("CREATE TABLE m (n INTEGER, s SMALLINT, i INTEGER, PRIMARY KEY (n))");
    for (const char *row : {"(1, 0, 0)", "(2, -1, -1)", "(3, 32767, 2147483647)", "(4, 32766, 2147483646)",
                            "(5, -32768, -2147483648)", "(6, -32767, -2147483647)", "(7, 1, 1)"})
        Exec(std::string("INSERT INTO m VALUES ") + row);
    for (const char *shape : {
             "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.i%s = a.i + 1) ORDER BY a.n",
             "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.i%s = a.i + 2) ORDER BY a.n",
             "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.i%s = -2 + a.i) ORDER BY a.n",
             "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.i%s >= a.i + 1) ORDER BY a.n",
             "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.i%s < a.i + -1) ORDER BY a.n",
             "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.s%s = a.s + 1) ORDER BY a.n",
             "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.s%s = -1 + a.s) ORDER BY a.n",
             "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.s%s > a.s + 1) ORDER BY a.n",
             "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.s%s <= a.s + 1 AND b.v > 3) ORDER BY a.n",
             "SELECT a.n FROM m a WHERE EXISTS (SELECT b.v FROM k b WHERE b.s%s > -1 + a.s AND b.v < 3) ORDER BY a.n",
         })
        ExpectIndexedAnswersAsPlain(shape);
}

// A one-row subquery answers with the value its shape check read: a value
// that cannot be computed fails as its row is read, before a second row is
// looked for, and a second row fails on its own outer row, whether the tree
// is run again or built anew.
TEST_F(ShortcutPaths, ScalarSubqueryFailsWhereItsAnswerFails)
{
    Exec("CREATE TABLE r (id INTEGER, ref INTEGER, PRIMARY KEY (id))");
    for (const char *row : {"(1, 5)", "(2, NULL)", "(3, 1)", "(4, 4)"})
        Exec(std::string("INSERT INTO r VALUES ") + row);
    const int divide = NativeErrorOf([&] { Column("SELECT id / (id - id) FROM t"); });
    ASSERT_NE(divide, 0);
    const struct {
        const char *Select, *Where;
        int Error;
        const char *Expected;
    } cases[] = {
        {"b.v * 2", "b.id = a.ref", 0, "1|3"},
        {"b.v / (b.id - b.id)", "b.id = a.ref", divide, nullptr},
        {"b.v / (b.id - b.id)", "b.id = a.ref AND a.id = 3", divide, nullptr},
        {"b.v / (b.id - b.id)", "b.id = a.ref OR (a.id = 1 AND b.id > 4)", divide, nullptr},
        {"b.v", "b.id = a.ref OR (a.id = 3 AND b.id > 4)", 20247, nullptr},
        {"b.v / (b.id - b.id + 1)", "b.id = a.ref AND a.id <> 3", 0, "1"},
    };
    for (const auto &c : cases)
        for (const char *rebuild : {"", " ORDER BY b.id"}) {
            const std::string sql = std::string("SELECT a.id FROM r a WHERE a.id < (SELECT ") + c.Select +
                                    " FROM t b WHERE " + c.Where + rebuild + ") ORDER BY a.id";
            if (c.Error)
                EXPECT_EQ(NativeErrorOf([&] { Column(sql); }), c.Error) << sql;
            else
                EXPECT_EQ(Column(sql), c.Expected) << sql;
        }
}

// A subquery over one table first runs on the tree built to study it, given
// the conditions on the outer row then: its answers and its failures are
// those of a tree built anew for the outer query (an ORDER BY makes the
// subquery build one), whatever the conditions hold, in the select list of
// a grouping query too; a subquery that never runs fails nothing.
TEST_F(ShortcutPaths, StudiedSubqueryTreeAnswersAsABuiltOne)
{
    Exec("CREATE TABLE r (id INTEGER, ref INTEGER, n FLOAT, PRIMARY KEY (id))");
    Exec("CREATE TABLE z (id INTEGER, ref INTEGER, n FLOAT, PRIMARY KEY (id))");
    for (const char *row : {"(1, 5, 2.5)", "(2, NULL, 1)", "(3, 1, 4)", "(4, 5, 8)", "(5, 9, 16)", "(6, 3, 32)"})
        Exec(std::string("INSERT INTO r VALUES ") + row);
    const auto with = [](std::string SQL, const char *Insert) {
        for (std::size_t at; (at = SQL.find("%s")) != std::string::npos;)
            SQL.replace(at, 2, Insert);
        return SQL;
    };
    const auto rows = [&](const std::string &SQL) {
        std::string joined;
        for (const std::string &row : RowsAsRead(SQL))
            joined += (joined.empty() ? "" : "|") + row;
        return joined;
    };
    // Numbers read as text have a decimal comma.
    const char *const vat = "SELECT a.ref, (SELECT b.d FROM t b WHERE b.id = a.ref%s) AS x, SUM(a.n), "
                            "ROUND(SUM(a.n) * (SELECT b.v AS w FROM t b WHERE b.id = a.ref%s) / 100, 2) FROM r a";
    const struct {
        std::string SQL;
        const char *Expected;
    } cases[] = {
        {std::string(vat) + " WHERE a.ref IN (1, 5, 9) GROUP BY a.ref", "1,-2,25,4,0,28|5,8,10,5,1,26|9,-,16,-0,64"},
        {"SELECT a.id, (SELECT b.s FROM t b WHERE a.ref = b.id%s) FROM r a ORDER BY a.id", "1,c|2,-|3,a|4,c|5,-|6,b"},
        {"SELECT a.id, (SELECT b.s FROM t b WHERE b.v > 0 AND b.id = a.ref%s) FROM r a ORDER BY a.id",
         "1,c|2,-|3,a|4,c|5,-|6,-"},
        {"SELECT a.id, (SELECT b.s FROM t b WHERE b.id = a.ref AND b.v > 0%s) FROM r a ORDER BY a.id",
         "1,c|2,-|3,a|4,c|5,-|6,-"},
        {"SELECT a.id, (SELECT b.s FROM t b WHERE b.id = a.id + 4 OR b.id = a.ref - 20%s) FROM r a ORDER BY a.id",
         "1,c|2,-|3,z|4,-|5,-|6,-"},
        {"SELECT a.id, (SELECT b.id FROM t b WHERE b.s = 'z'%s) FROM r a ORDER BY a.id", "1,7|2,7|3,7|4,7|5,7|6,7"},
        {"SELECT a.id FROM r a WHERE EXISTS (SELECT * FROM t b WHERE b.id = a.ref%s) ORDER BY a.id", "1|3|4|5|6"},
        {"SELECT a.id FROM r a WHERE a.n > (SELECT b.v FROM t b WHERE b.id = a.ref%s) ORDER BY a.id", "5"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rows(with(c.SQL, "")), c.Expected) << c.SQL;
        EXPECT_EQ(rows(with(c.SQL, " ORDER BY b.id")), c.Expected) << c.SQL;
    }
    // A condition no query can test, two rows for one outer row, a column
    // not found, a NULL that ROUND refuses; over rows and over none (z),
    // where the statement's text alone is refused.
    const struct {
        std::string SQL;
        int Error;
    } failing[] = {
        {"SELECT a.id, (SELECT b.v FROM t b WHERE b.id = a.ref AND b.nothing = 1%s) FROM r a", 30144},
        {"SELECT a.id FROM r a WHERE a.n > (SELECT b.v FROM t b WHERE b.id > a.ref%s)", 20247},
        {"SELECT a.id, (SELECT b.nothing FROM t b WHERE b.id = a.ref%s) FROM r a", 10305},
        {std::string(vat) + " GROUP BY a.ref", 30016},
    };
    for (const auto &c : failing)
        for (const char *outer : {"r a", "z a"}) {
            std::string sql = c.SQL;
            sql.replace(sql.rfind("r a"), 3, outer);
            std::string studied, built;
            const int error = NativeErrorOf([&] { rows(with(sql, "")); }, &studied);
            EXPECT_EQ(NativeErrorOf([&] { rows(with(sql, " ORDER BY b.id")); }, &built), error) << sql;
            EXPECT_EQ(studied, built) << sql;
            EXPECT_EQ(error, outer[0] == 'r' || c.Error == 10305 || c.Error == 30144 ? c.Error : 0) << sql;
        }
}

// A unique index holds one record of a key, NULL included: once a search
// by the whole key stands on it, the next step finds nothing. The same
// questions through a computed key read every row.
TEST_F(ShortcutPaths, UniqueKeyEqualityFindsItsOneRow)
{
    Exec("CREATE TABLE q (id INTEGER, u INTEGER, PRIMARY KEY (id))");
    Exec("CREATE UNIQUE INDEX iu ON q (u)");
    Exec("CREATE TABLE r (id INTEGER, ref INTEGER, PRIMARY KEY (id))");
    for (const char *row : {"(4, 30)", "(1, 10)", "(6, NULL)", "(2, 20)", "(9, 40)"})
        Exec(std::string("INSERT INTO q VALUES ") + row);
    for (const char *row : {"(1, 20)", "(2, NULL)", "(3, 40)", "(4, 20)", "(5, 15)", "(6, 10)"})
        Exec(std::string("INSERT INTO r VALUES ") + row);
    const struct {
        const char *SQL, *Expected;
    } cases[] = {
        {"SELECT a.id FROM r a WHERE a.id < (SELECT b.id FROM q b WHERE %s = a.ref) ORDER BY a.id", "1|3"},
        {"SELECT a.id FROM r a WHERE EXISTS (SELECT b.id FROM q b WHERE %s = a.ref) ORDER BY a.id", "1|3|4|6"},
        {"SELECT a.id FROM r a WHERE a.ref IN (SELECT b.u FROM q b WHERE %s = a.ref) ORDER BY a.id", "1|3|4|6"},
        {"SELECT COUNT(*) FROM q b WHERE %s = 20", "1"},
        {"SELECT COUNT(*) FROM q b WHERE b.u IS NULL AND %s IS NULL", "1"},
    };
    for (const auto &c : cases)
        for (const char *key : {"b.u", "b.u + 0"}) {
            std::string sql(c.SQL);
            sql.replace(sql.find("%s"), 2, key);
            EXPECT_EQ(Column(sql), c.Expected) << sql;
        }
}

// One LIKE node meets a new pattern on every row, and texts that fill
// their column to the last character.
TEST_F(ShortcutPaths, LikeAndCaseFunctionsFollowEveryRow)
{
    Exec("CREATE TABLE p (id INTEGER, s VARCHAR(5), pat VARCHAR(6), PRIMARY KEY (id))");
    for (const char *row : {"(1, 'abcde', 'a%e')", "(2, 'abc', '%b%')", "(3, 'xyz', 'a%')", "(4, 'Été', '_t_')",
                            "(5, NULL, '%')", "(6, 'abcde', 'abcd')", "(7, 'ÉTÉ', 'été')", "(8, 'a%b', 'a!%b')"})
        Exec(std::string("INSERT INTO p VALUES ") + row);
    EXPECT_EQ(Column("SELECT id FROM p WHERE s LIKE pat ORDER BY id"), "1|2|4|5");
    EXPECT_EQ(Column("SELECT id FROM p WHERE s NOT LIKE pat ORDER BY id"), "3|6|7|8");
    EXPECT_EQ(Column("SELECT id FROM p WHERE UPPER(s) LIKE UPPER(pat) ORDER BY id"), "1|2|4|5|7");
    EXPECT_EQ(Column("SELECT id FROM p WHERE s LIKE pat ESCAPE '!' ORDER BY id"), "1|2|4|5|8");
    EXPECT_EQ(Column("SELECT id FROM p WHERE s LIKE '%C%' ORDER BY id"), "");
    EXPECT_EQ(Column("SELECT UPPER(s) FROM p ORDER BY id"), "ABCDE|ABC|XYZ|ÉTÉ|-|ABCDE|ÉTÉ|A%B");
    EXPECT_EQ(Column("SELECT LOWER(s) FROM p ORDER BY id"), "abcde|abc|xyz|été|-|abcde|été|a%b");
    EXPECT_EQ(Column("SELECT id FROM p WHERE UPPER(s) = 'ABCDE' ORDER BY id"), "1|6");
}

// A scan in physical order reads of each row only the fields its filter
// tests (the rows hold a BLOB besides), unless the filter may read more (a
// correlated subquery): the rows found are those a check of every whole row
// finds.
TEST_F(ShortcutPaths, FiltersReadingSomeFieldsAgreeWithEveryRow)
{
    Exec("CREATE TABLE w (id INTEGER, a INTEGER, s VARCHAR(10), b INTEGER, m MEMO)");
    struct Row {
        std::int32_t Id;
        std::optional<std::int32_t> A;
        std::optional<std::string> S;
        std::int32_t B;
        bool X;
    };
    std::vector<Row> rows;
    for (std::int32_t i = 1; i <= 200; ++i) {
        Row r{i, std::nullopt, std::nullopt, i % 5, i % 4 == 0};
        if (i % 11 != 0)
            r.A = i % 7;
        if (i % 13 != 0)
            r.S = "S" + std::to_string(i * 37 % 100);
        rows.push_back(r);
        Exec("INSERT INTO w VALUES (" + std::to_string(i) + ", " + (r.A ? std::to_string(*r.A) : "NULL") + ", " +
             (r.S ? "'" + *r.S + "'" : "NULL") + ", " + std::to_string(r.B) + ", '" + (r.X ? "a x" : "none") + "')");
    }
    struct Case {
        const char *Where;
        bool (*Holds)(const Row &);
    };
    const Case cases[] = {
        {"a = 3", [](const Row &r) { return r.A == 3; }},
        {"a = 3 AND b = 1", [](const Row &r) { return r.A == 3 && r.B == 1; }},
        {"a = 3 OR s = 'S10'", [](const Row &r) { return r.A == 3 || r.S == "S10"; }},
        {"b + a > 8", [](const Row &r) { return r.A && r.B + *r.A > 8; }},
        {"UPPER(s) LIKE 'S1%'", [](const Row &r) { return r.S && r.S->starts_with("S1"); }},
        {"a IS NULL AND b <> 0", [](const Row &r) { return !r.A && r.B != 0; }},
        {"EXISTS (SELECT * FROM t WHERE t.id = w.b) AND a = 1",
         [](const Row &r) { return (r.B == 1 || r.B == 3) && r.A == 1; }},
    };
    for (const Case &c : cases) {
        std::string expected;
        for (const Row &r : rows)
            if (c.Holds(r))
                expected += (expected.empty() ? "" : "|") + std::to_string(r.Id);
        EXPECT_FALSE(expected.empty()) << c.Where;
        EXPECT_EQ(Column(std::string("SELECT * FROM w WHERE ") + c.Where), expected) << c.Where;
    }
}

// On a table larger than the page cache, a pass in storage order whose test
// cannot fail finds its rows in a pass of either direction, the two taking
// turns: each statement, run twice, gives the rows in the order a test that
// may fail (read row by row) gives them, after freed slots were taken again.
TEST_F(ShortcutPaths, PassesOverALargeTableTakeTurnsAndKeepTheirRows)
{
    KeepFewPagesCached();
    Exec("CREATE TABLE big (id INTEGER, a INTEGER, pad VARCHAR(1000))");
    const std::string pad(900, 'p');
    FDatabase->StartTransaction();
    {
        std::unique_ptr<TKLDTable> big = Table("big");
        big->Open();
        const auto add = [&](std::int32_t Id) {
            big->Append();
            big->Fields(0).SetAsInteger(Id);
            if (Id % 17 != 0)
                big->Fields(1).SetAsInteger(Id % 9);
            big->Fields(2).SetAsString(pad);
            big->Post();
        };
        for (std::int32_t id = 1; id <= 2400; ++id)
            add(id);
        big->Close();
    }
    FDatabase->Commit();
    Exec("DELETE FROM big WHERE a = 4");
    for (std::int32_t id = 5001; id <= 5100; ++id)
        Exec("INSERT INTO big (id, a, pad) VALUES (" + std::to_string(id) + ", " + std::to_string(id % 9) + ", 'q')");
    Exec("UPDATE big SET a = 20 WHERE id = 1234");
    Exec("UPDATE big SET a = 21 WHERE id = 5050");
    for (const char *where : {"a = 3", "a > 5 AND a < 8", "a = 20 OR a = 21", "a <> 2", "a = 4", "id >= 5090"}) {
        const std::string plain = Column(std::string("SELECT id FROM big WHERE (") + where + ") AND id + 0 > 0");
        EXPECT_FALSE(plain.empty() && std::string(where) != "a = 4") << where;
        for (int run = 0; run < 2; ++run)
            EXPECT_EQ(Column(std::string("SELECT id FROM big WHERE ") + where), plain) << where << " run " << run;
    }
    EXPECT_EQ(Column("SELECT id FROM big WHERE a = 20 OR a = 21"), "1234|5050");
}

// Lookups of nearby keys, outer row after outer row, start in the leaf the
// last one ended in: each finds what a search from the root finds, over keys
// that repeat across leaves, with outer keys that climb and fall, while a
// transaction adds and removes rows, after its rollback, and in a statement
// that writes the index it reads. The counts are checked against the rows.
TEST_F(ShortcutPaths, NearbyLookupsAgreeWithTheRows)
{
    // Runs of seven equal keys over several leaves.
    std::map<std::int32_t, std::int32_t> rows;
    for (std::int32_t id = 1; id <= 3000; ++id)
        rows[id] = id / 7;
    // Up by three, then down by two, past both ends.
    std::vector<std::int32_t> outer;
    for (std::int32_t x = -2; x <= 432; x += 3)
        outer.push_back(x);
    for (std::int32_t x = 431; x >= -2; x -= 2)
        outer.push_back(x);
    CreateKeysAndOuter({rows.begin(), rows.end()}, outer);
    const std::vector<TKeyCase> cases = {
        {"b.v = a.x", [](std::int32_t, std::int32_t v, std::int32_t x) { return v == x; }},
        {"b.v > a.x AND b.v < a.x + 3", [](std::int32_t, std::int32_t v, std::int32_t x) { return v > x && v < x + 3; }},
        {"b.v >= a.x AND b.v <= a.x + 1", [](std::int32_t, std::int32_t v, std::int32_t x) { return v >= x && v <= x + 1; }},
        {"b.id > a.x AND b.id < a.x + 4", [](std::int32_t id, std::int32_t, std::int32_t x) { return id > x && id < x + 4; }},
    };
    const auto check = [&](const char *When) {
        ExpectKeyCounts(cases, {rows.begin(), rows.end()}, outer, When);
    };
    check("as built");

    FDatabase->StartTransaction();
    const std::map<std::int32_t, std::int32_t> built = rows;
    Exec("DELETE FROM k WHERE id >= 1000 AND id < 1400");
    rows.erase(rows.lower_bound(1000), rows.lower_bound(1400));
    std::vector<std::pair<std::int32_t, std::int32_t>> added;
    for (std::int32_t id = 4001; id <= 4300; ++id)
        added.emplace_back(id, rows[id] = id % 431);
    AppendPairs("k", added);
    check("in the transaction");
    FDatabase->Rollback();
    rows = built;
    check("after the rollback");

    // The leaf a search ended in may be gone with the transaction that
    // added it.
    FDatabase->StartTransaction();
    std::vector<std::pair<std::int32_t, std::int32_t>> gone;
    for (std::int32_t id = 5001; id <= 5400; ++id)
        gone.emplace_back(id, 1000);
    AppendPairs("k", gone);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM k WHERE v = 1000"), "400");
    FDatabase->Rollback();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM k WHERE v = 428"), "5");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM k WHERE v >= 400 AND v <= 1000"), "201");

    std::string written[2];
    for (int plain = 0; plain < 2; ++plain) {
        Exec("UPDATE k SET v = id / 7");
        Exec(std::string("UPDATE k SET v = (SELECT COUNT(*) FROM k b WHERE ") + (plain ? "b.v + 0" : "b.v") +
             " > k.v - 2 AND b.v < k.v + 1) WHERE id > 2900");
        written[plain] = Value("SELECT SUM(v * id) FROM k");
    }
    EXPECT_EQ(written[0], written[1]);
}

// Where other processes may share the file, a correlated look-up by key
// locks the inner table for each outer row and lets it go: the answers are
// those of single-user access, and another session can hold the table
// alone once the statements end.
TEST_F(ShortcutPaths, KeyLookupsSharingTheFileLeaveNoLockBehind)
{
    Exec("CREATE TABLE r (id INTEGER, ref INTEGER, PRIMARY KEY (id))");
    for (std::int32_t id = 1; id <= 40; ++id)
        Exec("INSERT INTO r VALUES (" + std::to_string(id) + ", " + std::to_string(id * 7 % 11) + ")");
    const char *const queries[] = {
        "SELECT a.id FROM r a WHERE a.id > (SELECT b.v FROM t b WHERE b.id = a.ref) ORDER BY a.id",
        "SELECT a.id FROM r a WHERE EXISTS (SELECT b.id FROM t b WHERE b.id > a.ref AND b.id < a.ref + 2) "
        "ORDER BY a.id",
    };
    std::vector<std::string> alone;
    for (const char *sql : queries)
        alone.push_back(Column(sql));
    FDatabase->Close();
    FDatabase->SetMultiUser(true);
    for (std::size_t i = 0; i < std::size(queries); ++i)
        EXPECT_EQ(Column(queries[i]), alone[i]) << queries[i];
    TOtherSession other(FileName());
    EXPECT_TRUE(other.OpenTable("t")->Handle()->LockTable(ltX, 1, 0, true));
}

// Lookups of nearby keys over an index whose leaves hold NULL keys next to
// the numbers, negative and positive (a fifth of the rows are NULL):
// searches that meet them in the leaf the last one ended in find what the
// rows read one by one find, before and after rows change.
TEST_F(ShortcutPaths, NearbyLookupsAmongNullKeysAgreeWithTheRows)
{
    std::map<std::int32_t, std::optional<std::int32_t>> rows;
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (std::int32_t id = 1; id <= 3000; ++id) {
        pairs.emplace_back(id, id / 3 - 100);
        rows[id] = id % 5 == 0 ? std::nullopt : std::optional<std::int32_t>(id / 3 - 100);
    }
    // Up and down over the numbers, the negative ones next to the NULLs.
    std::vector<std::int32_t> outer;
    for (std::int32_t x = -103; x <= 905; x += 2)
        outer.push_back(x);
    for (std::int32_t x = 904; x >= -103; x -= 3)
        outer.push_back(x);
    CreateKeysAndOuter(pairs, outer);
    Exec("UPDATE k SET v = NULL WHERE id - id / 5 * 5 = 0");
    const std::vector<TKeyCase> cases = {
        {"b.v = a.x", [](std::int32_t, std::int32_t v, std::int32_t x) { return v == x; }},
        {"b.v > a.x AND b.v < a.x + 3", [](std::int32_t, std::int32_t v, std::int32_t x) { return v > x && v < x + 3; }},
        {"b.v >= a.x AND b.v <= a.x", [](std::int32_t, std::int32_t v, std::int32_t x) { return v == x; }},
        {"b.id = a.x AND b.v >= 0", [](std::int32_t id, std::int32_t v, std::int32_t x) { return id == x && v >= 0; }},
    };
    const auto check = [&](const char *When) { ExpectKeyCounts(cases, rows, outer, When); };
    check("as built");
    Exec("UPDATE k SET v = NULL WHERE id < 200");
    Exec("UPDATE k SET v = id WHERE id > 2900");
    for (auto &[rowId, v] : rows)
        if (rowId < 200)
            v.reset();
        else if (rowId > 2900)
            v = rowId;
    check("changed");
}

// A lookup that ends in the leaf the last one ended in reads the found
// entry's record there: the rows it names, by a unique key and by a key of
// equal runs, read nearby and far apart, are the rows themselves.
TEST_F(ShortcutPaths, NearbyLookupsReadTheirOwnRows)
{
    Exec("CREATE TABLE k (id INTEGER, v INTEGER, PRIMARY KEY (id))");
    Exec("CREATE INDEX ikv ON k (v)");
    Exec("CREATE TABLE o (id INTEGER, x INTEGER, PRIMARY KEY (id))");
    std::vector<std::int32_t> outer;
    for (std::int32_t x = -2; x <= 3003; x += 3)
        outer.push_back(x);
    for (std::int32_t i = 0; i < 400; ++i)
        outer.push_back((i * 1237) % 3005);
    std::vector<std::pair<std::int32_t, std::int32_t>> keys;
    for (std::int32_t id = 1; id <= 3000; ++id)
        keys.emplace_back(id, id / 7);
    FDatabase->StartTransaction();
    AppendPairs("k", keys);
    AppendPairs("o", Numbered(outer));
    FDatabase->Commit();
    std::int64_t byId = 0, byValue = 0;
    for (std::size_t i = 0; i < outer.size(); ++i) {
        const std::int32_t x = outer[i];
        const auto weight = static_cast<std::int64_t>(i % 11 + 1);
        if (x >= 1 && x <= 3000)
            byId += weight * (x / 7);
        for (std::int32_t id = std::max(1, x * 7); id <= std::min(3000, x * 7 + 6); ++id)
            byValue += weight * id;
    }
    EXPECT_EQ(Value("SELECT SUM((a.id - a.id / 11 * 11 + 1) * (SELECT b.v FROM k b WHERE b.id = a.x)) FROM o a"),
              std::to_string(byId));
    EXPECT_EQ(Value("SELECT SUM((a.id - a.id / 11 * 11 + 1) * (SELECT SUM(b.id) FROM k b WHERE b.v = a.x)) FROM o a"),
              std::to_string(byValue));
}

// Index searches compare a key of one whole number in place: NULL, both ends
// of the range, signs and repeats, in ascending and descending indexes and as
// the first column of a longer one, find what the rows read one by one find.
TEST_F(ShortcutPaths, WholeNumberKeysAgreeWithTheRows)
{
    Exec("CREATE TABLE n (id INTEGER, a INTEGER, d INTEGER, c INTEGER, w INTEGER, PRIMARY KEY (id))");
    Exec("CREATE INDEX ina ON n (a)");
    Exec("CREATE INDEX ind ON n (d DESC)");
    Exec("CREATE INDEX inc ON n (c, w)");
    const char *const values[] = {"NULL", "-2147483648", "-65536", "-1", "0", "1", "7", "7", "7", "256",
                                  "65535", "2147483647", "NULL", "-7", "7", "16777216"};
    std::int32_t id = 0;
    for (const char *v : values)
        for (const char *w : {"1", "NULL", "-3"}) {
            const std::string value(v);
            ++id;
            Exec("INSERT INTO n VALUES (" + std::to_string(id) + ", " + value + ", " + value + ", " + value + ", " +
                 w + ")");
        }
    for (const char *column : {"a", "d", "c"})
        for (const char *op : {"=", "<", "<=", ">", ">="})
            for (const char *constant : {"-2147483648", "-7", "-1", "0", "7", "255", "65536", "2147483647"}) {
                const std::string where = std::string(column) + " " + op + " " + constant;
                const std::string plain = std::string(column) + " + 0 " + op + " " + constant;
                EXPECT_EQ(Column("SELECT id FROM n WHERE " + where + " ORDER BY id"),
                          Column("SELECT id FROM n WHERE " + plain + " ORDER BY id"))
                    << where;
            }
    EXPECT_EQ(Column("SELECT id FROM n WHERE a >= -1 AND a < 7 ORDER BY id"), "10|11|12|13|14|15|16|17|18");
    EXPECT_EQ(Column("SELECT id FROM n WHERE c = 7 AND w = -3 ORDER BY id"), "21|24|27|45");
}

// A filter of whole-number columns against constants is tested on each row's
// bytes, the rows failing it passed over unread: every operator, either side,
// with NULLs and freed slots, finds the rows the same filter made fallible
// finds, in a small table read row by row and in a pass through one larger
// than the page cache (both directions, run twice); an UPDATE changes those.
TEST_F(ShortcutPaths, RowTestsAgreeWithTheFilterTheyStandFor)
{
    KeepFewPagesCached();
    const char *const wheres[] = {
        "a = 3", "a <> 3", "a < 3", "a > 3", "a <= 3", "a >= 3", "3 > a", "-1 <= a", "a = 3 AND b < 2",
        "a >= 2 AND a <= 5 AND b <> 0", "a = 99", "b = 1 AND a IS NULL", "a > 2 OR b = 0",
        "(a = 1 OR b = 2) AND a <> 5", "a = 0 OR a = 5 OR b = 1 AND a < 3", "a IS NULL OR b = 1",
        // ORs of one shape after another, their values alone differing.
        "a = 1 OR b = 2", "a = 2 OR b = 1", "a = 2 OR b = 2", "(a = 5 OR a = 3) AND b < 2",
        "(a = 3 OR a = 1) AND b < 2",
    };
    for (const std::int32_t count : {300, 2300}) {
        const std::string name = "r" + std::to_string(count);
        Exec("CREATE TABLE " + name + " (id INTEGER, a INTEGER, b INTEGER, pad VARCHAR(1000))");
        const std::string pad(count > 1000 ? 900 : 200, 'p');
        AppendRows(name, count, [&](TKLDTable &t, std::int32_t id) {
            t.Fields(0).SetAsInteger(id);
            if (id % 7 != 0)
                t.Fields(1).SetAsInteger(id % 6);
            t.Fields(2).SetAsInteger(id % 3);
            t.Fields(3).SetAsString(pad);
        });
        Exec("DELETE FROM " + name + " WHERE a = 4");
        Exec("INSERT INTO " + name + " (id, a, b, pad) VALUES (9001, 3, 1, 'q')");
        for (const char *where : wheres) {
            const std::string plain =
                Column("SELECT id FROM " + name + " WHERE (" + where + ") AND id + 0 > 0");
            EXPECT_FALSE(plain.empty() && std::string(where) != "a = 99") << where;
            for (int run = 0; run < 2; ++run)
                EXPECT_EQ(Column("SELECT id FROM " + name + " WHERE " + where), plain)
                    << name << ": " << where << " run " << run;
        }
        // A pass whose rows each start a pass of their own, over the same
        // table or one of another layout, with other tests: the two take
        // turns on one table's rows and each keeps its own tests.
        if (count == 300)
            for (const std::string &inner : {name, std::string("t")}) {
                const std::string column = inner == "t" ? "c.v" : "c.a";
                const auto sql = [&](const std::string &Plain) {
                    return "SELECT o.id, (SELECT COUNT(*) FROM " + inner + " c WHERE " + column + Plain +
                           " = o.a), (SELECT COUNT(*) FROM " + inner + " c WHERE " + column + Plain +
                           " > 1) FROM " + name + " o WHERE o.b" + Plain + " = 1 ORDER BY o.id";
                };
                const std::vector<std::string> plain = RowsAsRead(sql(" + 0"));
                EXPECT_GT(plain.size(), 50u) << inner;
                EXPECT_EQ(RowsAsRead(sql("")), plain) << name << " inside " << inner;
            }
        const std::string before = Column("SELECT id FROM " + name + " WHERE a <= 1 AND id + 0 > 0");
        Exec("UPDATE " + name + " SET b = 7 WHERE a <= 1");
        EXPECT_EQ(Column("SELECT id FROM " + name + " WHERE b + 0 = 7"), before) << name;
    }
}

// A subquery's comparison of its column with an outer row's whole number is
// tested on the rows with that row's value: each outer row, NULL on either
// side, a pass over the table or an index range, one step or several, agree
// with the same comparison left to the expression ("b.v + 0").
TEST_F(ShortcutPaths, RowTestsOfAnOuterRowAgreeWithTheExpression)
{
    Exec("CREATE TABLE r (id INTEGER, ref INTEGER, w INTEGER, PRIMARY KEY (id))");
    for (const char *row : {"(1, 1, 7)", "(2, 3, NULL)", "(3, 0, -4)", "(4, 5, 12)", "(5, NULL, 3)", "(6, 2, 7)",
                            "(7, 7, 100)", "(8, 4, -100)"})
        Exec(std::string("INSERT INTO r VALUES ") + row);
    Exec("CREATE TABLE u (id INTEGER, v INTEGER, pad VARCHAR(200), PRIMARY KEY (id))");
    FDatabase->StartTransaction();
    {
        std::unique_ptr<TKLDTable> u = Table("u");
        u->Open();
        for (std::int32_t id = 1; id <= 400; ++id) {
            u->Append();
            u->Fields(0).SetAsInteger(id);
            if (id % 9 != 0)
                u->Fields(1).SetAsInteger(id * 37 % 23 - 8);
            u->Fields(2).SetAsString(std::string(150, 'p'));
            u->Post();
        }
        u->Close();
    }
    FDatabase->Commit();
    const char *const shapes[] = {
        "SELECT a.id FROM r a WHERE EXISTS (SELECT b.id FROM %t b WHERE b.v%c) ORDER BY a.id",
        "SELECT a.id FROM r a WHERE NOT EXISTS (SELECT b.id FROM %t b WHERE b.v%c) ORDER BY a.id",
        "SELECT a.id FROM r a WHERE EXISTS (SELECT b.id FROM %t b WHERE b.id > a.ref AND b.id < a.ref + 4 "
        "AND b.v%c) ORDER BY a.id",
        "SELECT (SELECT COUNT(*) FROM %t b WHERE b.v%c) FROM r a ORDER BY a.id",
        "SELECT (SELECT MAX(b.id) FROM %t b WHERE b.id >= a.ref AND b.v%c) FROM r a ORDER BY a.id",
        "SELECT a.id FROM r a WHERE a.ref IN (SELECT b.id FROM %t b WHERE b.v%c) ORDER BY a.id",
        "SELECT (SELECT COUNT(*) FROM r c, %t b WHERE c.id = b.id AND b.v%c) FROM r a ORDER BY a.id",
        "SELECT (SELECT COUNT(*) FROM %t b, r c WHERE c.id = b.id AND b.v%c) FROM r a ORDER BY a.id",
        "SELECT a.id FROM r a WHERE a.w > ANY (SELECT b.v FROM %t b WHERE b.v%c) ORDER BY a.id",
    };
    const auto with = [](std::string SQL, const std::string &Table, const std::string &Condition) {
        SQL.replace(SQL.find("%t"), 2, Table);
        return SQL.replace(SQL.find("%c"), 2, Condition);
    };
    for (const char *table : {"t", "u"})
        for (const char *op : {" = ", " <> ", " < ", " > ", " <= ", " >= "})
            for (const char *shape : shapes) {
                const std::string plain = Column(with(shape, table, std::string(" + 0") + op + "a.w"));
                EXPECT_EQ(Column(with(shape, table, std::string(op) + "a.w")), plain) << table << op << shape;
            }
}

// Comparisons of an 8-bit text column with a text constant, and LIKE, on
// such a column alone or under UPPER or LOWER (as a whole-number column may
// be), a whole-number column against a text constant, and ORs of such
// comparisons, are tested on each row's bytes too: with NULLs, empty texts,
// accents, case, wildcards in the data, texts that fill their column, a CHAR
// column and negative numbers, each finds the rows the same filter made
// fallible finds, read row by row and in passes through a larger table.
TEST_F(ShortcutPaths, TextRowTestsAgreeWithTheFilterTheyStandFor)
{
    KeepFewPagesCached();
    const char *const texts[] = {"abc", "ABC", "Abc", "été", "ÉTÉ", "a%b", "a_b", "zzzzzzzz", "Y", "y",
                                 "b", "ab", "abcd", "ab ", "àbc", "œuf", "x", "Straße"};
    const char *const chars[] = {"ab", "b", "x", "ÉTÉ", "a_b", "Y", "abc", "àb"};
    const char *const wheres[] = {
        "s = 'abc'", "s <> 'abc'", "s < 'b'", "s >= 'ab'", "s > 'ABC'", "s <= 'été'", "s = 'Y'",
        "s = 'zzzzzzzz'", "c = 'ab'", "c < 'b'", "s LIKE 'a%'", "s NOT LIKE '%b%'", "UPPER(s) LIKE '%AB%'",
        "LOWER(s) LIKE 'é%'", "UPPER(s) LIKE '%É%'", "s LIKE 'a!%b' ESCAPE '!'", "s LIKE '_b_'",
        "UPPER(s) NOT LIKE 'A%'", "s LIKE '%'", "UPPER(c) LIKE 'A%'", "LOWER(s) LIKE '%straße%'",
        "s = 'abc' AND a < 3", "UPPER(s) LIKE '%B%' AND a >= 2 AND s <> 'abc'", "s LIKE 'a%' OR a = 1",
        "UPPER(n) LIKE '1%'", "LOWER(n) LIKE '-%3'", "UPPER(n) NOT LIKE '%0%'", "UPPER(n) LIKE '-2147483648'",
        "UPPER(id) LIKE '12%' AND s = 'abc'", "n LIKE '1%'", "UPPER(s) = 'ABC'", "LOWER(s) >= 'b'",
        "UPPER(s) LIKE 'AB%'", "UPPER(s) <> 'ÉTÉ'", "LOWER(s) < 'b'", "UPPER(n) = '-963'", "LOWER(n) < '5'",
        "UPPER(n) LIKE '-1%'", "UPPER(c) = 'AB'", "s < 'a'", "UPPER(s) < 'B'",
        "n = '-963'", "n <> '-963'", "n < '5'", "n >= '9'", "n <= '012'", "n = '0'", "n = '-2147483648'",
        "id = '12' OR a = '4'", "s = 'abc' OR n < '-5'", "(a = 1 OR s = 'b') AND n > '3'",
        "a = 1 OR UPPER(s) LIKE 'É%' OR c = 'x'", "s IS NULL OR n = '-963'",
    };
    for (const std::int32_t count : {300, 2300}) {
        const std::string name = "x" + std::to_string(count);
        Exec("CREATE TABLE " + name + " (id INTEGER, a INTEGER, s VARCHAR(8), c CHAR(3), n INTEGER, pad VARCHAR(1000))");
        const std::string pad(count > 1000 ? 900 : 20, 'p');
        AppendRows(name, count, [&](TKLDTable &t, std::int32_t id) {
            t.Fields(0).SetAsInteger(id);
            t.Fields(1).SetAsInteger(id % 5);
            if (id % 11 != 0)
                t.Fields(2).SetAsString(texts[id % std::size(texts)]);
            if (id % 7 != 0)
                t.Fields(3).SetAsString(chars[id % std::size(chars)]);
            if (id % 13 != 0)
                t.Fields(4).SetAsInteger(id * 37 % 2001 - 1000);
            t.Fields(5).SetAsString(pad);
        });
        Exec("DELETE FROM " + name + " WHERE s = 'y'");
        Exec("INSERT INTO " + name + " (id, a, s, c, n, pad) VALUES (9001, 3, 'abc', 'ab', -2147483648, 'q')");
        Exec("INSERT INTO " + name + " (id, a, s, c, n, pad) VALUES (9002, 3, 'abc', 'ab', 2147483647, 'q')");
        Exec("INSERT INTO " + name + " (id, a, s, c, n, pad) VALUES (9003, 1, '', '', 0, 'q')");
        for (const char *where : wheres) {
            const std::string plain = Column("SELECT id FROM " + name + " WHERE (" + where + ") AND id + 0 > 0");
            EXPECT_FALSE(plain.empty()) << where;
            for (int run = 0; run < 2; ++run)
                EXPECT_EQ(Column("SELECT id FROM " + name + " WHERE " + where), plain)
                    << name << ": " << where << " run " << run;
        }
        EXPECT_EQ(Column("SELECT id FROM " + name + " WHERE s = 'y' AND id + 0 > 0"), "");
        const std::string before = Column("SELECT id FROM " + name + " WHERE UPPER(s) LIKE 'A%' AND id + 0 > 0");
        Exec("UPDATE " + name + " SET a = 7 WHERE UPPER(s) LIKE 'A%'");
        EXPECT_EQ(Column("SELECT id FROM " + name + " WHERE a + 0 = 7"), before) << name;
    }
}

// A date or double column against a text constant, and BETWEEN of such a
// column or of a whole-number column, are tested on each row's bytes with
// the constant converted once: with NULLs, reversed bounds, equal bounds, an
// OR, NOT BETWEEN and a text that is no date, each gives the rows or the
// error of the same filter made fallible, in passes through a larger table.
TEST_F(ShortcutPaths, ConvertedConstantRowTestsAgreeWithTheFilter)
{
    KeepFewPagesCached();
    Exec("CREATE TABLE dt (id INTEGER, d DATE, f FLOAT, a INTEGER, pad VARCHAR(1000))");
    AppendRows("dt", 2300, [&](TKLDTable &t, std::int32_t id) {
        t.Fields(0).SetAsInteger(id);
        if (id % 7 != 0)
            t.Fields(1).SetAsDateTime(45658 + id % 200); // from 2025-01-01
        if (id % 5 != 0)
            t.Fields(2).SetAsFloat((id % 400) / 4.0 - 20);
        if (id % 11 != 0)
            t.Fields(3).SetAsInteger(id % 10);
        t.Fields(4).SetAsString(std::string(900, 'p'));
    });
    const char *const wheres[] = {
        "d = '2025-03-05'", "d <> '2025-03-05'", "d < '2025-02-01'", "d >= '2025-06-30'",
        "d BETWEEN '2025-01-10' AND '2025-02-10'", "d BETWEEN '2025-02-10' AND '2025-01-10'",
        "d BETWEEN '2025-03-05' AND '2025-03-05'", "d NOT BETWEEN '2025-01-10' AND '2025-06-30'",
        "f > '12.5'", "f <= '-19.75'", "f BETWEEN '-1' AND '20.25'", "a BETWEEN 3 AND 5", "a BETWEEN 5 AND 3",
        "a BETWEEN 2 AND 4 OR d = '2025-03-05'", "d BETWEEN '2025-01-10' AND '2025-02-10' AND a = 1",
        "d = 'pas une date'", "d BETWEEN 'jamais' AND '2025-02-10'",
    };
    for (const char *where : wheres) {
        const std::vector<std::string> plain =
            Outcome("SELECT id FROM dt WHERE (" + std::string(where) + ") AND id + 0 > 0");
        for (int run = 0; run < 2; ++run)
            EXPECT_EQ(Outcome("SELECT id FROM dt WHERE " + std::string(where)), plain) << where << " run " << run;
    }
}

} // namespace

namespace {

// MIN and MAX of 32-bit whole numbers read in a pass over the stored rows
// keep only the winning value: they agree with the same aggregates over
// expressions (every value handed over), with NULLs, the type's ends, an
// all-NULL column, a DISTINCT and other aggregates beside them.
TEST_F(ShortcutPaths, MinAndMaxOfStoredWholeNumbersAgreeWithEveryValue)
{
    Exec("CREATE TABLE m (id INTEGER, a INTEGER, b INTEGER, n INTEGER, s SMALLINT)");
    Exec("CREATE TABLE m0 (a INTEGER)");
    const struct {
        const char *SQL, *Plain;
    } cases[] = {
        {"SELECT MAX(a), MIN(a) FROM m", "SELECT MAX(a + 0), MIN(a + 0) FROM m"},
        {"SELECT MIN(b), MAX(b), MAX(a) FROM m", "SELECT MIN(b + 0), MAX(b + 0), MAX(a + 0) FROM m"},
        {"SELECT MAX(n), MIN(n) FROM m", "SELECT MAX(n + 0), MIN(n + 0) FROM m"},
        {"SELECT MAX(a), COUNT(*) FROM m", "SELECT MAX(a + 0), COUNT(*) FROM m"},
        {"SELECT MAX(a), MIN(b + 1) FROM m", "SELECT MAX(a + 0), MIN(b + 1) FROM m"},
        {"SELECT MIN(s), MAX(s) FROM m", "SELECT MIN(s + 0), MAX(s + 0) FROM m"},
        {"SELECT MAX(a) + 1 FROM m", "SELECT MAX(a + 0) + 1 FROM m"},
        {"SELECT MAX(a), MIN(a) FROM m0", "SELECT MAX(a + 0), MIN(a + 0) FROM m0"},
    };
    const auto check = [&](const char *Stage) {
        for (const auto &c : cases)
            EXPECT_EQ(Value(c.SQL), Value(c.Plain)) << Stage << ": " << c.SQL;
    };
    check("empty");
    for (std::int32_t i = 1; i <= 300; ++i)
        Exec("INSERT INTO m VALUES (" + std::to_string(i) + ", " + (i % 9 ? std::to_string(i * 7919 % 1000 - 500) : "NULL") +
             ", " + std::to_string(i % 13 - 6) + ", NULL, " + std::to_string(i % 5) + ")");
    check("rows");
    Exec("INSERT INTO m VALUES (301, 2147483647, -2147483648, NULL, -3)");
    check("ends");
    EXPECT_EQ(Value("SELECT MAX(a), MIN(b), MAX(n) FROM m"), "2147483647,-2147483648,-");
}

// A subquery over one table whose filter holds its whole unique key equal
// to an outer value, with or without other conditions: every outer row
// (a key, one no record holds, NULL, a text) answers as the form whose
// key no index serves, with the same error where that form fails, and a
// statement run again after its table changed reads the change.
TEST_F(ShortcutPaths, UniqueKeyOfAnOuterValueAnswersAsEveryRowRead)
{
    Exec("CREATE TABLE o (id INTEGER, ref INTEGER, w INTEGER, txt VARCHAR(10), PRIMARY KEY (id))");
    for (const char *row : {"(1, 5, 20, '5')", "(2, 4, 3, 'x')", "(3, NULL, 9, NULL)", "(4, 1, NULL, '1')",
                            "(5, 3, 8, ' 3')", "(6, 9, -9, '9.0')", "(7, 7, 100, '7')"})
        Exec(std::string("INSERT INTO o VALUES ") + row);
    const char *const shapes[] = {
        "SELECT a.id, (SELECT b.v FROM t b WHERE b.id%s = a.ref) FROM o a ORDER BY a.id",
        "SELECT a.id, (SELECT b.s FROM t b WHERE a.ref = b.id%s AND b.v < a.w) FROM o a ORDER BY a.id",
        "SELECT COUNT(*) FROM o a WHERE a.w > (SELECT b.v FROM t b WHERE b.id%s = a.ref)",
        "SELECT a.id FROM o a WHERE EXISTS (SELECT b.id FROM t b WHERE b.id%s = a.ref AND b.v < a.w) ORDER BY a.id",
        "SELECT a.id FROM o a WHERE NOT EXISTS (SELECT b.id FROM t b WHERE b.id%s = a.ref AND b.v < a.w) "
        "ORDER BY a.id",
        "SELECT a.id FROM o a WHERE EXISTS (SELECT b.id FROM t b WHERE b.id%s = a.ref AND (b.d > 0 OR b.s = 'a')) "
        "ORDER BY a.id",
        "SELECT a.id, (SELECT b.d FROM t b WHERE b.id%s = a.ref + 2 AND b.s IS NOT NULL) FROM o a ORDER BY a.id",
        "SELECT a.id, (SELECT b.v FROM t b WHERE b.id%s = a.txt) FROM o a WHERE a.id <> 2 ORDER BY a.id",
        "SELECT a.id, (SELECT b.v FROM t b WHERE b.id%s = a.txt) FROM o a ORDER BY a.id",
        "SELECT a.id FROM o a WHERE EXISTS (SELECT b.id FROM t b WHERE b.id%s = a.txt AND b.v > 0) ORDER BY a.id",
        "SELECT a.id, (SELECT b.v FROM t b WHERE b.id%s = a.ref OR b.v = a.w) FROM o a WHERE a.id <> 1 ORDER BY a.id",
        // Within an expression of the select list, alone and by group.
        "SELECT a.id, a.w * (SELECT b.v FROM t b WHERE b.id%s = a.ref AND b.v < a.w) - 1 FROM o a ORDER BY a.id",
        "SELECT a.id, 1 + (SELECT b.v FROM t b WHERE b.id%s > a.ref AND b.id%s < a.ref + 3) FROM o a ORDER BY a.id",
        "SELECT a.ref, (SELECT b.v FROM t b WHERE b.id%s = a.ref), ROUND(SUM(a.w) * (SELECT b.v FROM t b "
        "WHERE b.id%s = a.ref) / 7, 2) FROM o a GROUP BY a.ref",
        "SELECT a.id, 2 * (SELECT b.v FROM t b WHERE b.id%s = a.txt) FROM o a ORDER BY a.id",
    };
    for (const char *shape : shapes) {
        const auto [indexed, plain] = IndexedAndPlain(shape);
        const std::vector<std::string> expected = Outcome(plain);
        EXPECT_FALSE(expected.empty()) << plain;
        EXPECT_EQ(Outcome(indexed), expected) << indexed;
    }

    // One statement run again after the row it found was deleted, put back
    // with another value, and another key added.
    for (const char *suffix : {"", " + 0"}) {
        std::string sql = std::string("SELECT a.id, (SELECT b.v FROM t b WHERE b.id") + suffix +
                          " = a.ref AND b.v > 0) FROM o a ORDER BY a.id";
        const auto read = [&] {
            std::string rows;
            for (FQuery->First(); !FQuery->Eof(); FQuery->Next())
                rows += (rows.empty() ? "" : "|") +
                        (FQuery->Fields(1).IsNull() ? std::string("-") : FQuery->Fields(1).AsString());
            return rows;
        };
        FQuery->Close();
        FQuery->SetSQLText(sql);
        FQuery->Open();
        EXPECT_EQ(read(), "12|-|-|7|-|-|-") << sql;
        FQuery->Close();
        WriteAside("DELETE FROM t WHERE id = 5");
        WriteAside("INSERT INTO t VALUES (4, 40, 0, 'd')");
        FQuery->Open();
        EXPECT_EQ(read(), "-|40|-|7|-|-|-") << sql;
        FQuery->Close();
        WriteAside("INSERT INTO t VALUES (5, 15, 8, 'c')");
        WriteAside("UPDATE t SET v = 2 WHERE id = 9");
        FQuery->Open();
        EXPECT_EQ(read(), "15|40|-|7|-|2|-") << sql;
        FQuery->Close();
        WriteAside("DELETE FROM t WHERE id = 4");
        WriteAside("UPDATE t SET v = 12 WHERE id = 5");
        WriteAside("UPDATE t SET v = -4 WHERE id = 9");
    }

    // A unique index other than the primary key, dropped between two runs
    // of one statement.
    Exec("CREATE TABLE q (id INTEGER, u INTEGER, PRIMARY KEY (id))");
    Exec("CREATE UNIQUE INDEX iqu ON q (u)");
    for (const char *row : {"(1, 9)", "(2, 5)", "(3, NULL)", "(4, 1)"})
        Exec(std::string("INSERT INTO q VALUES ") + row);
    const char *const unique = "SELECT a.id, (SELECT b.id FROM q b WHERE b.u%s = a.ref) FROM o a ORDER BY a.id";
    const auto [indexed, plain] = IndexedAndPlain(unique);
    const std::vector<std::string> expected = Outcome(plain);
    EXPECT_EQ(expected, (std::vector<std::string>{"1,2", "2,-", "3,-", "4,4", "5,-", "6,1", "7,-"}));
    FQuery->Close();
    FQuery->SetSQLText(indexed);
    FQuery->Open();
    FQuery->Close();
    WriteAside("DROP INDEX q.iqu");
    WriteAside("INSERT INTO q VALUES (5, 7)");
    std::vector<std::string> after = expected;
    after[6] = "7,5";
    FQuery->Open();
    std::vector<std::string> rows;
    for (FQuery->First(); !FQuery->Eof(); FQuery->Next())
        rows.push_back(FQuery->Fields(0).AsString() + "," +
                       (FQuery->Fields(1).IsNull() ? std::string("-") : FQuery->Fields(1).AsString()));
    EXPECT_EQ(rows, after);
    FQuery->Close();
}

// A subquery over one table whose filter bounds its whole unique key by
// outer values from below, above or both, open or closed, with or without
// other conditions: every outer row (ranges holding records, empty and
// crossed ones, NULL, a text) answers as the form whose key no index
// serves, errors included, and a statement run again after its table
// changed reads the change.
TEST_F(ShortcutPaths, UniqueKeyRangeOfOuterValuesAnswersAsEveryRowRead)
{
    Exec("CREATE TABLE o (id INTEGER, ref INTEGER, w INTEGER, txt VARCHAR(10), PRIMARY KEY (id))");
    for (const char *row : {"(1, 5, 20, '5')", "(2, 4, 3, 'x')", "(3, NULL, 9, NULL)", "(4, 1, NULL, '1')",
                            "(5, 3, 8, ' 3')", "(6, 9, -9, '9.0')", "(7, 7, 100, '7')", "(8, 0, 0, '0')"})
        Exec(std::string("INSERT INTO o VALUES ") + row);
    Exec("CREATE TABLE q (id INTEGER, u INTEGER, PRIMARY KEY (id))");
    Exec("CREATE UNIQUE INDEX iqu ON q (u)");
    for (const char *row : {"(1, 9)", "(2, 5)", "(3, NULL)", "(4, 1)", "(5, 7)", "(6, 3)"})
        Exec(std::string("INSERT INTO q VALUES ") + row);
    const std::string exists = "SELECT a.id FROM o a WHERE EXISTS (SELECT b.id FROM t b WHERE ";
    const std::string notExists = "SELECT a.id FROM o a WHERE NOT EXISTS (SELECT b.id FROM t b WHERE ";
    const std::string order = ") ORDER BY a.id";
    const std::string filters[] = {
        "b.id%s > a.ref AND b.id%s < a.ref + 4 AND b.v > a.w",
        "b.id%s >= a.ref AND b.id%s <= a.ref + 2",
        "b.id%s > a.ref AND b.id%s < a.ref + 2",
        "a.ref < b.id%s AND b.v < a.w",
        "b.id%s < a.ref AND b.v > a.w",
        "a.ref >= b.id%s",
        "b.id%s <= a.ref - 2 AND b.id%s > a.w - 95",
        "b.id%s > a.ref + 3 AND b.id%s < a.ref",
        "b.id%s > a.ref AND b.id%s < a.ref + 1",
        "b.id%s > a.ref AND b.id%s < a.ref + 6 AND (b.d > 0 OR b.s = 'a')",
        "b.id%s > a.ref AND b.id%s < a.ref + 6 AND b.d / (b.v - 7) > 0",
        "b.id%s > a.txt AND b.id%s < a.ref + 4",
        "b.id%s > a.ref AND b.v%s < a.w",
        "b.id%s > a.ref AND b.id%s > a.w AND b.id%s < 8",
    };
    std::vector<std::string> shapes;
    for (const std::string &filter : filters) {
        shapes.push_back(exists + filter + order);
        shapes.push_back(notExists + filter + order);
    }
    shapes.push_back(exists + "b.id%s > a.txt AND b.id%s < a.ref + 4) AND a.id <> 2 ORDER BY a.id");
    shapes.push_back("SELECT COUNT(*) FROM o a WHERE EXISTS (SELECT b.id FROM q b WHERE b.u%s < a.ref AND b.id <> 2)");
    shapes.push_back("SELECT a.id FROM o a WHERE NOT EXISTS (SELECT b.id FROM q b WHERE b.u%s <= a.ref AND "
                     "b.u%s >= a.w) ORDER BY a.id");
    shapes.push_back("SELECT a.id, (SELECT b.v FROM t b WHERE b.id%s > a.ref AND b.id%s < a.ref + 3) FROM o a "
                     "ORDER BY a.id");
    // Of EXISTS and NOT EXISTS over one filter, one finds rows.
    std::size_t found = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const auto [indexed, plain] = IndexedAndPlain(shapes[i]);
        const std::vector<std::string> expected = Outcome(plain);
        found += expected.size();
        if (i % 2 == 1 || i >= 2 * std::size(filters)) {
            EXPECT_NE(found, 0U) << plain;
            found = 0;
        }
        EXPECT_EQ(Outcome(indexed), expected) << indexed;
    }

    // One statement run again after rows in its ranges were deleted, added
    // and changed.
    std::vector<std::string> runs[2];
    for (int form = 0; form < 2; ++form) {
        const auto [indexed, plain] = IndexedAndPlain(exists + filters[0] + order);
        FQuery->Close();
        FQuery->SetSQLText(form == 0 ? indexed : plain);
        const auto read = [&] {
            std::string rows;
            FQuery->Open();
            for (FQuery->First(); !FQuery->Eof(); FQuery->Next())
                rows += (rows.empty() ? "" : "|") + FQuery->Fields(0).AsString();
            FQuery->Close();
            runs[form].push_back(rows);
        };
        read();
        WriteAside("DELETE FROM t WHERE id = 7");
        WriteAside("INSERT INTO t VALUES (4, 40, 0, 'd')");
        read();
        WriteAside("INSERT INTO t VALUES (7, 150, 3, 'z')");
        WriteAside("UPDATE t SET v = 9 WHERE id = 5");
        read();
        WriteAside("DELETE FROM t WHERE id = 4");
        WriteAside("UPDATE t SET v = NULL WHERE id = 7");
        WriteAside("UPDATE t SET v = 12 WHERE id = 5");
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"2|5|8", "2|5|8", "1|2|5|8"}));
}

// Outer values that walk an inner key over several leaves, by steps that
// stay in a leaf, cross into the next, repeat, go back, pass the last key
// or fall between keys (the inner keys are even), then NULL: each outer row
// answers as the form whose key no index serves.
TEST_F(ShortcutPaths, KeyLookUpsAcrossLeavesAnswerAsEveryRowRead)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> keys;
    for (std::int32_t i = 1; i <= 800; ++i)
        keys.emplace_back(2 * i, i * 37 % 101);
    std::vector<std::int32_t> outer;
    for (std::int32_t i = 0; i < 250; ++i) {
        outer.push_back(1 + i * 14 % 1700);
        if (i % 9 == 0)
            outer.push_back(outer.back());
    }
    for (std::int32_t x : {1600, 2, 801, 800, -3})
        outer.push_back(x);
    CreateKeysAndOuter(keys, outer);
    Exec("INSERT INTO o VALUES (" + std::to_string(outer.size()) + ", NULL)");
    const char *const shapes[] = {
        "SELECT a.id, (SELECT b.v FROM k b WHERE b.id%s = a.x) FROM o a ORDER BY a.id",
        "SELECT a.id, (SELECT b.v FROM k b WHERE b.id%s = a.x + 1) FROM o a ORDER BY a.id",
        "SELECT a.id FROM o a WHERE EXISTS (SELECT b.id FROM k b WHERE b.id%s > a.x AND b.id%s < a.x + 4 AND "
        "b.v > 50) ORDER BY a.id",
        "SELECT a.id, (SELECT COUNT(*) FROM k b WHERE b.id%s >= a.x AND b.id%s <= a.x + 9) FROM o a ORDER BY a.id",
        // Closed ends, and windows holding no key, a few keys, and more
        // keys than are taken from a leaf at once.
        "SELECT a.id FROM o a WHERE EXISTS (SELECT b.id FROM k b WHERE b.id%s >= a.x AND b.id%s <= a.x + 6 AND "
        "b.v > 80) ORDER BY a.id",
        "SELECT a.id FROM o a WHERE NOT EXISTS (SELECT b.id FROM k b WHERE b.id%s > a.x AND b.id%s < a.x + 1) "
        "ORDER BY a.id",
        "SELECT a.id FROM o a WHERE EXISTS (SELECT b.id FROM k b WHERE b.id%s > a.x AND b.id%s < a.x + 30 AND "
        "b.v > 90) ORDER BY a.id",
        "SELECT a.id FROM o a WHERE EXISTS (SELECT b.id FROM k b WHERE b.id%s > a.x AND b.id%s <= a.x + 60 AND "
        "b.v > 95) ORDER BY a.id",
    };
    for (const char *shape : shapes)
        ExpectIndexedReadsAsPlain(shape);
}

} // namespace
