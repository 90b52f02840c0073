// COUNT(*) over one index range is counted from the index: it must give what
// reading every record of the range gives (a test that no index takes forces
// that reading), whatever the index, the range, the rows deleted or moved and
// the transaction under way, on a database file and in memory.

#include "db/query/statements/statement_fixture.h"
#include "db/access/base_session.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/table/database_data.h"

#include <cstdint>
#include <string>

namespace {

class RangeCount : public StatementTest, public ::testing::WithParamInterface<const char *> {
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
    // T (A, K): A from 0 to 1999, K repeating 0 to 499 with NULL at every
    // 37th row for a non-unique index, or K = A with one NULL for a unique
    // one; enough rows for the index to span several leaves.
    void Make(const std::string &Index, bool Unique)
    {
        Exec("CREATE TABLE T (A INTEGER, K INTEGER)");
        FMade = true;
        Exec(Index);
        // The file's rows go in at once; the memory database has no transactions.
        if (OnFile())
            FDatabase->StartTransaction();
        for (int a = 0; a < 2000; ++a)
            Exec("INSERT INTO T VALUES (" + std::to_string(a) + ", " +
                 ((Unique ? a == 5 : a % 37 == 5) ? std::string("NULL") : std::to_string(Unique ? a : a % 500)) + ")");
        if (OnFile())
            FDatabase->Commit();
    }
    bool OnFile() const { return std::string(GetParam()) == "db"; }
    std::int64_t Count(const std::string &Where)
    {
        FQuery->Close();
        FQuery->SetSQLText("SELECT COUNT(*) FROM T WHERE " + Where);
        FQuery->Open();
        const std::int64_t n = FQuery->Fields(0).AsInteger();
        FQuery->Close();
        return n;
    }
    // Every range's count from the index against the one read record by record.
    void ExpectCountsAsRead(const std::string &State)
    {
        static const char *const ranges[] = {
            "K BETWEEN 100 AND 200", "K BETWEEN 200 AND 100", "K BETWEEN NULL AND 100",
            "K = 250",               "K = 9999",              "K >= 480",
            "K <= 20",               "K > 100 AND K < 300",   "K >= 0",
            "K <= 1999",             "K < 0",                 "K >= 150 AND K <= 150",
            "K BETWEEN 5300 AND 5600",
        };
        for (const char *range : ranges)
            EXPECT_EQ(Count(range), Count(std::string(range) + " AND A >= 0")) << State << ": " << range;
    }
    bool FMade = false;
};

TEST_P(RangeCount, EqualsTheCountReadRecordByRecord)
{
    const struct {
        const char *Index;
        bool Unique;
    } indexes[] = {{"CREATE INDEX I ON T (K)", false},
                   {"CREATE INDEX I ON T (K DESC)", false},
                   {"CREATE UNIQUE INDEX I ON T (K)", true},
                   {"CREATE UNIQUE INDEX I ON T (K DESC)", true}};
    for (const auto &index : indexes) {
        SCOPED_TRACE(index.Index);
        Make(index.Index, index.Unique);
        EXPECT_EQ(Count("K BETWEEN 100 AND 200"), index.Unique ? 101 : 394);
        EXPECT_EQ(Count("K >= 0"), index.Unique ? 1999 : 1946);
        ExpectCountsAsRead("as made");
        Exec("DELETE FROM T WHERE A < 300");
        ExpectCountsAsRead("after a delete");
        Exec("UPDATE T SET K = K + 5000 WHERE A < 700");
        ExpectCountsAsRead("after keys moved");
        if (OnFile()) {
            FDatabase->StartTransaction();
            Exec("DELETE FROM T WHERE A > 1800");
            Exec("INSERT INTO T VALUES (5000, 150)");
            ExpectCountsAsRead("inside a transaction");
            EXPECT_EQ(Count("K = 150"), index.Unique ? 1 : 3);
            FDatabase->Rollback();
            ExpectCountsAsRead("after its rollback");
        }
        Exec("DELETE FROM T");
        ExpectCountsAsRead("emptied");
        Exec("DROP TABLE T");
        FMade = false;
    }
}

// A count kept between calls follows the table's changes and the range's.
TEST_P(RangeCount, AKeptCountFollowsTheTableAndTheRange)
{
    Make("CREATE INDEX I ON T (K)", false);
    auto table = Table("T");
    table->SetDatabaseName(GetParam());
    table->Open();
    table->SetFilter("K >= 100 AND K <= 200");
    table->SetFiltered(true);
    EXPECT_EQ(table->RecordCount(), 394);
    EXPECT_EQ(table->RecordCount(), 394);
    Exec("INSERT INTO T VALUES (6000, 150)");
    EXPECT_EQ(table->RecordCount(), 395);
    table->Delete();
    EXPECT_EQ(table->RecordCount(), 394);
    // The record deleted was the range's first, A = 100.
    table->SetFilter("K >= 100 AND K <= 101");
    EXPECT_EQ(table->RecordCount(), 7);
    // Record numbers still come from the records themselves.
    table->SetRecNo(7);
    EXPECT_EQ(table->RecNo(), 7);
    table->Close();
}

// Ranges over most of the rows on a whole number, a date and an amount,
// NULLs among them: counted from the index as read record by record, with
// the same rows read, reversed and NULL bounds and NOT BETWEEN too; the
// count asks for fewer pages than reading the records, and a statement run
// again after its index is dropped, then made again, still counts right.
TEST_P(RangeCount, WideRangesOfEachKindOfColumnAsRead)
{
    Exec("CREATE TABLE T (A INTEGER, K INTEGER, D DATE, M FLOAT)");
    FMade = true;
    for (const char *index : {"CREATE INDEX IK ON T (K)", "CREATE INDEX ID ON T (D DESC)", "CREATE INDEX IM ON T (M)"})
        Exec(index);
    if (OnFile())
        FDatabase->StartTransaction();
    for (int a = 0; a < 3000; ++a) {
        const auto orNull = [&](int Every, const std::string &Value) { return a % Every == 3 ? "NULL" : Value; };
        Exec("INSERT INTO T VALUES (" + std::to_string(a) + ", " + orNull(37, std::to_string(a % 500)) + ", " +
             orNull(41, "'" + std::to_string(1 + a % 28) + "/" + std::to_string(1 + a / 7 % 12) + "/2024'") + ", " +
             orNull(43, std::to_string(a % 1000) + ".25") + ")");
    }
    if (OnFile())
        FDatabase->Commit();
    const struct {
        const char *Column, *Low, *High;
        std::int64_t Count;
    } ranges[] = {{"K", "50", "480", 2517},
                  {"D", "'01/02/2024'", "'30/11/2024'", 2442},
                  {"M", "100", "900.25", 2347}};
    const auto pagesOf = [&](const std::string &Where) {
        const TKLDPageManager &pages = *FDatabase->Handle()->DatabaseData()->PageManager();
        Count(Where);
        const std::uint64_t before = pages.PageRequests();
        Count(Where);
        return pages.PageRequests() - before;
    };
    for (const auto &r : ranges) {
        const std::string c = r.Column, low = r.Low, high = r.High;
        const std::string between = c + " BETWEEN " + low + " AND " + high;
        EXPECT_EQ(Count(between), r.Count) << between;
        const std::string wheres[] = {between,
                                      c + " >= " + low + " AND " + c + " <= " + high,
                                      c + " BETWEEN " + high + " AND " + low,
                                      c + " BETWEEN NULL AND " + high,
                                      c + " BETWEEN " + low + " AND NULL",
                                      c + " NOT BETWEEN " + low + " AND " + high};
        for (const std::string &where : wheres) {
            const std::string read = where + " AND A >= 0";
            EXPECT_EQ(Count(where), Count(read)) << where;
            EXPECT_EQ(RowsAsRead("SELECT A FROM T WHERE " + where), RowsAsRead("SELECT A FROM T WHERE " + read))
                << where;
            FQuery->Close();
        }
        if (OnFile()) {
            EXPECT_EQ(pagesOf(between), pagesOf(wheres[1])) << between;
            EXPECT_LT(pagesOf(between), pagesOf(between + " AND A >= 0")) << between;
        }
    }
    // The count's statement stays open over the index's drop and remaking.
    TKLDQuery ddl("qDdl");
    ddl.SetDatabaseName(GetParam());
    const std::string where = "D BETWEEN '01/02/2024' AND '30/11/2024'";
    for (const char *change : {"DROP INDEX T.ID", "CREATE INDEX ID ON T (D)"}) {
        EXPECT_EQ(Count(where), 2442) << change;
        ddl.SetSQLText(change);
        ddl.ExecSQL();
        EXPECT_EQ(Count(where), 2442) << change;
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, RangeCount, ::testing::Values("db", "MEMORY"),
                         [](const auto &Info) { return std::string(Info.param); });

} // namespace
