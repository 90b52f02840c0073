// Index bounds taken from a WHERE clause, and the temporary indexes that an
// ORDER BY makes, on a disk, the memory and the temporary database: a
// comparison with NULL is never true, whichever index serves it, and a
// temporary index lasts only while its statement has the table open.

#include "db/access/adv_defs.h"
#include "db/access/session.h"

#include "db/query/statements/statement_fixture.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

class IndexRange : public StatementTest, public ::testing::WithParamInterface<const char *> {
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
    // T (A, B) with rows (1, NULL), (2, 5), (3, 7), (4, 3), and an index when given.
    void Make(const std::string &Index)
    {
        Exec("CREATE TABLE T (A INTEGER, B INTEGER)");
        FMade = true;
        for (const char *row : {"1, NULL", "2, 5", "3, 7", "4, 3"})
            Exec(std::string("INSERT INTO T VALUES (") + row + ")");
        if (!Index.empty())
            Exec(Index);
    }
    // The first column of each row, in the order read.
    std::vector<std::string> Rows(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->Open();
        std::vector<std::string> rows;
        for (FQuery->First(); !FQuery->Eof(); FQuery->Next())
            rows.push_back(FQuery->Fields(0).IsNull() ? "-" : FQuery->Fields(0).AsString());
        FQuery->Close();
        return rows;
    }
    std::vector<std::string> Sorted(const std::string &SQL)
    {
        std::vector<std::string> rows = Rows(SQL);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    int TemporaryIndexCount()
    {
        TKLDTable t;
        t.SetDatabaseName(GetParam());
        t.SetTableName("T");
        t.Open();
        int count = 0;
        for (std::int32_t i = 0; i < t.AdvIndexDefs().Count(); ++i)
            count += t.AdvIndexDefs()[i].Temporary ? 1 : 0;
        return count;
    }
    // Table T of the database, open and filtered on Filter.
    void OpenFiltered(TKLDTable &Table, const char *Filter)
    {
        Table.SetDatabaseName(GetParam());
        Table.SetTableName("T");
        Table.Open();
        Table.SetFilter(Filter);
        Table.SetFiltered(true);
    }
    using V = std::vector<std::string>;
    bool FMade = false;
};

TEST_P(IndexRange, ComparisonsNeverSelectNullKeys)
{
    struct Case {
        const char *Where;
        V Rows;
    };
    const Case cases[] = {
        {"B < 5", {"4"}},           {"B <= 5", {"2", "4"}},     {"5 > B", {"4"}},
        {"5 >= B", {"2", "4"}},     {"B > 5", {"3"}},           {"B >= 5", {"2", "3"}},
        {"B > 3 AND B < 7", {"2"}}, {"B < 7 AND B < 5", {"4"}}, {"B <= 5 AND A > 1", {"2", "4"}},
        {"B IS NULL", {"1"}},       {"B IS NOT NULL", {"2", "3", "4"}},
        // BETWEEN takes its range from the index; a NULL bound or NOT
        // BETWEEN with one selects nothing, reversed bounds nothing either.
        {"B BETWEEN 3 AND 5", {"2", "4"}},
        {"B BETWEEN 4 AND 7", {"2", "3"}},
        {"B BETWEEN 5 AND 5", {"2"}},
        {"B BETWEEN 7 AND 3", {}},
        {"B BETWEEN NULL AND 5", {}},
        {"B BETWEEN 3 AND NULL", {}},
        {"B NOT BETWEEN 4 AND 6", {"3", "4"}},
        {"B NOT BETWEEN 7 AND 3", {"2", "3", "4"}},
        {"B NOT BETWEEN NULL AND 4", {}},
        {"B BETWEEN 3 AND 5 AND B > 3", {"2"}},
        {"B BETWEEN 2 AND 9 AND B <= 5", {"2", "4"}},
        {"B BETWEEN 3.5 AND 7", {"2", "3"}},
        {"B BETWEEN 3 AND 5 OR A = 3", {"2", "3", "4"}},
    };
    // No index, then each kind of index on B; ORDER BY B on the table
    // without one reads through a temporary index.
    for (const char *index : {"", "CREATE INDEX I ON T (B)", "CREATE INDEX I ON T (B DESC)",
                              "CREATE UNIQUE INDEX I ON T (B)", "CREATE UNIQUE INDEX I ON T (B DESC)"}) {
        Make(index);
        for (const Case &c : cases) {
            const std::string where = std::string(" WHERE ") + c.Where;
            EXPECT_EQ(Sorted("SELECT A FROM T" + where), c.Rows) << index << where;
            EXPECT_EQ(Sorted("SELECT A FROM T" + where + " ORDER BY B"), c.Rows) << index << where;
        }
        EXPECT_EQ(Rows("SELECT A FROM T WHERE B < 6 ORDER BY B"), (V{"4", "2"})) << index;
        EXPECT_EQ(Rows("SELECT A FROM T WHERE B < 6 ORDER BY B DESC"), (V{"2", "4"})) << index;
        EXPECT_EQ(Rows("SELECT A FROM T WHERE B >= 5 ORDER BY B DESC"), (V{"3", "2"})) << index;
        Exec("DROP TABLE T");
        FMade = false;
    }
}

// BETWEEN compares texts whatever their case: an index that minds case
// cannot serve it, one that does not gives the same rows as the scan.
TEST_P(IndexRange, TextBetweenGivesTheRowsOfTheScanWhateverTheIndex)
{
    const char *const wheres[] = {"S BETWEEN 'b' AND 'd'", "S BETWEEN 'B' AND 'Dz'", "S BETWEEN 'c' AND 'C'",
                                  "S BETWEEN 'd' AND 'b'", "S NOT BETWEEN 'b' AND 'D'"};
    std::map<std::string, V> scanned;
    for (const char *index : {"", "S", "S NOCASE"}) {
        Exec("CREATE TABLE T (A INTEGER, S VARCHAR(20))");
        FMade = true;
        int a = 0;
        for (const char *text : {"'a'", "'B'", "'b'", "'c'", "'C'", "'Cz'", "'d'", "'D'", "'e'", "NULL", "'bb'"})
            Exec("INSERT INTO T VALUES (" + std::to_string(++a) + ", " + text + ")");
        // Rows outside every range, so that a range is worth its index.
        std::string others;
        for (int i = 0; i < 400; ++i)
            others += "INSERT INTO T VALUES (" + std::to_string(100 + i) + ", 'x" + std::to_string(i) + "');";
        Exec(others);
        if (*index) {
            TKLDTable t;
            t.SetDatabaseName(GetParam());
            t.SetTableName("T");
            t.AddIndex("I", "S", 0, {}, std::string(index) == "S NOCASE" ? "S" : "");
        }
        for (const char *where : wheres) {
            const V rows = Sorted(std::string("SELECT A FROM T WHERE ") + where);
            if (!*index)
                scanned[where] = rows;
            else
                EXPECT_EQ(rows, scanned[where]) << index << ": " << where;
        }
        Exec("DROP TABLE T");
        FMade = false;
    }
    EXPECT_EQ(scanned["S BETWEEN 'c' AND 'C'"], (V{"4", "5"}));
}

TEST_P(IndexRange, MergedBoundsOnWideAndCompoundKeysAgreeWithTheScan)
{
    // Keys longer than most, alike over their first 280 characters, and a
    // two-column index whose bounds cover one or both columns.
    const std::string pad(280, 'x');
    const auto key = [&](char c) { return "'" + pad + c + "'"; };
    const std::string wheres[] = {
        "K > " + key('b') + " AND K >= " + key('c'),
        "K >= " + key('b') + " AND K < " + key('d') + " AND K <= " + key('e'),
        "K = " + key('c') + " AND K = " + key('c'),
        "K = " + key('c') + " AND K = " + key('d'),
        "K > " + key('a') + " AND K < " + key('z') + " AND K <> " + key('c'),
        "N = 2 AND M > 1 AND M < 9",
        "N = 2 AND M >= 3 AND M > 1",
        "N >= 1 AND N < 3 AND M > 3",
        "N > 1 AND N <= 3",
        "N = 3 AND M = 4 AND N = 3",
    };
    std::vector<V> plain;
    for (const char *index : {"", "CREATE INDEX I ON T (K)", "CREATE INDEX I ON T (N, M)",
                              "CREATE UNIQUE INDEX I ON T (N DESC, M)"}) {
        Exec("CREATE TABLE T (A INTEGER, K VARCHAR(300), N INTEGER, M INTEGER)");
        FMade = true;
        for (int i = 1; i <= 12; ++i)
            Exec("INSERT INTO T VALUES (" + std::to_string(i) + ", " + key(static_cast<char>('a' + i % 6)) +
                 ", " + std::to_string(i % 4) + ", " + std::to_string(i) + ")");
        if (*index)
            Exec(index);
        for (std::size_t w = 0; w < std::size(wheres); ++w) {
            const V rows = Sorted("SELECT A FROM T WHERE " + wheres[w]);
            if (!*index)
                plain.push_back(rows);
            else
                EXPECT_EQ(rows, plain[w]) << index << " WHERE " << wheres[w].substr(0, 60);
        }
        Exec("DROP TABLE T");
        FMade = false;
    }
    EXPECT_EQ(plain[0], (V{"10", "11", "2", "3", "4", "5", "8", "9"}));
    EXPECT_EQ(plain[3], V{});
}

TEST_P(IndexRange, RangesMovingWithTheOuterRowAgreeWithTheScan)
{
    // Each outer row costs and reads a range of its own: its ends, found for
    // the estimate, must never serve another row's range, nor outlive a
    // change of the table.
    const char *const statements[] = {
        "SELECT X FROM O WHERE EXISTS (SELECT A FROM T WHERE B > O.X AND B < O.X + 3)",
        "SELECT X FROM O WHERE EXISTS (SELECT A FROM T WHERE B >= O.X - 1 AND B <= O.X AND A > O.X)",
        "SELECT X, (SELECT COUNT(*) FROM T WHERE B > O.X AND B <= O.X + 4) FROM O",
        "SELECT X FROM O WHERE NOT EXISTS (SELECT A FROM T WHERE B < O.X AND B > O.X - 2)",
        "SELECT A FROM T WHERE B > 4 AND B < 9",
        // A range of the table read within a range of itself.
        "SELECT A FROM T t WHERE B > 4 AND B < 30 AND EXISTS "
        "(SELECT A FROM T u WHERE u.B > t.A AND u.B < t.A + 3)",
        // The bounds kept from one outer row take the next row's values: an
        // end that only some rows give (a half is no integer key), an end
        // that only some rows keep against a constant, ranges empty for
        // every row, and a second column of the index.
        "SELECT X FROM O WHERE EXISTS (SELECT A FROM T WHERE B > O.X / 2.0 AND B < O.X)",
        "SELECT X, (SELECT COUNT(*) FROM T WHERE B > O.X AND B > 10 AND B < O.X + 15) FROM O",
        "SELECT X FROM O WHERE EXISTS (SELECT A FROM T WHERE B > O.X + 2 AND B < O.X)",
        "SELECT X FROM O WHERE EXISTS (SELECT A FROM T WHERE B > O.X AND B < O.X + 1)",
        "SELECT X, (SELECT A FROM T WHERE B = O.X * 7 AND A = O.X) FROM O",
    };
    std::vector<V> plain;
    for (const char *index : {"", "CREATE INDEX I ON T (B)", "CREATE INDEX I ON T (B DESC)",
                              "CREATE UNIQUE INDEX I ON T (B)", "CREATE INDEX I ON T (B, A)"}) {
        Exec("CREATE TABLE T (A INTEGER, B INTEGER)");
        FMade = true;
        Exec("CREATE TABLE O (X INTEGER)");
        for (int i = 1; i <= 40; ++i)
            Exec("INSERT INTO T VALUES (" + std::to_string(i) + ", " +
                 (i % 9 == 0 ? std::string("NULL") : std::to_string(i * 7 % 41)) + ")");
        for (const char *x : {"3", "NULL", "3", "10", "11", "-5", "38", "20", "NULL", "21"})
            Exec(std::string("INSERT INTO O VALUES (") + x + ")");
        if (*index)
            Exec(index);
        std::size_t n = 0;
        for (int round = 0; round < 2; ++round) {
            for (const char *sql : statements) {
                const V rows = Rows(sql);
                if (!*index)
                    plain.push_back(rows);
                else
                    EXPECT_EQ(rows, plain[n]) << index << ": " << sql << " (round " << round << ")";
                ++n;
            }
            if (round > 0)
                break;
            // The same ranges again once rows entered (and, but in the
            // temporary database, left) them.
            if (std::string(GetParam()) != "TEMP")
                Exec("DELETE FROM T WHERE B IN (5, 12, 13)");
            for (const char *row : {"101, 22", "102, 3", "103, 25", "104, 6"})
                Exec(std::string("INSERT INTO T VALUES (") + row + ")");
        }
        Exec("DROP TABLE O");
        Exec("DROP TABLE T");
        FMade = false;
    }
    EXPECT_EQ(plain[0], (V{"3", "3", "10", "11", "38", "20", "21"}));
    EXPECT_EQ(plain[8], V{});
    EXPECT_EQ(plain[9], V{});
}

TEST_P(IndexRange, EqualitiesOnUniqueKeysAgreeWithTheScan)
{
    // A unique key matches one entry at most, but several entries may have
    // NULL in their key, and an equality over fewer columns than the index
    // has matches as many entries as it likes.
    const char *const statements[] = {
        "SELECT X, (SELECT COUNT(*) FROM U WHERE K = O.X) FROM O",
        "SELECT X FROM O WHERE EXISTS (SELECT A FROM U WHERE K = O.X AND M = O.X + 1)",
        "SELECT A FROM U WHERE K IS NULL",
        "SELECT A FROM U WHERE K IS NULL ORDER BY K, A",
        "SELECT A FROM U WHERE K = 3 ORDER BY K DESC",
        "SELECT A FROM U WHERE K = 3 AND M IS NULL ORDER BY K, M",
        "SELECT X, (SELECT A FROM U WHERE K = O.X) FROM O WHERE X <> 3",
    };
    struct Set {
        const char *Extra; // one more row of U
        std::vector<const char *> Indexes;
    };
    // K is unique but for NULLs; the second set has K = 3 twice.
    const Set sets[] = {
        {"13, 14, 5", {"CREATE UNIQUE INDEX I ON U (K)", "CREATE UNIQUE INDEX I ON U (K DESC)"}},
        {"13, 3, 99", {"CREATE UNIQUE INDEX I ON U (K, M)", "CREATE UNIQUE INDEX I ON U (K DESC, M)"}},
    };
    std::vector<V> first;
    for (const Set &set : sets) {
        std::vector<V> plain;
        std::vector<const char *> indexes{""};
        indexes.insert(indexes.end(), set.Indexes.begin(), set.Indexes.end());
        for (const char *index : indexes) {
            Exec("CREATE TABLE U (A INTEGER, K INTEGER, M INTEGER)");
            FMade = true;
            Exec("CREATE TABLE O (X INTEGER)");
            for (int i = 1; i <= 12; ++i)
                Exec("INSERT INTO U VALUES (" + std::to_string(i) + ", " +
                     (i % 4 == 0 ? std::string("NULL") : std::to_string(i)) + ", " +
                     (i % 3 == 0 ? std::string("NULL") : std::to_string(i + 1)) + ")");
            Exec(std::string("INSERT INTO U VALUES (") + set.Extra + ")");
            for (const char *x : {"3", "NULL", "4", "8", "99", "1", "14"})
                Exec(std::string("INSERT INTO O VALUES (") + x + ")");
            if (*index)
                Exec(index);
            for (std::size_t n = 0; n < std::size(statements); ++n) {
                const V rows = Rows(statements[n]);
                if (!*index)
                    plain.push_back(rows);
                else
                    EXPECT_EQ(rows, plain[n]) << index << ": " << statements[n];
            }
            Exec("DROP TABLE O");
            Exec("DROP TABLE U");
            FMade = false;
        }
        if (first.empty())
            first = plain;
    }
    EXPECT_EQ(first[2], (V{"4", "8", "12"}));
}

TEST_P(IndexRange, ExistsTakingAnyMatchAgreesWithCountingThem)
{
    // EXISTS over an index range in record order may stop at the first match
    // it meets, not the first by record id, where no other record's test can
    // raise: it must answer as counting every match does.
    const char *const conditions[] = {
        "B > O.X AND B < O.X + 4 AND C > O.Y",
        "B >= O.X AND B <= O.X + 2",
        "B > O.X AND B < O.X + 5 AND C > O.Y AND C < 9",
        "B > O.X AND B < O.X AND C > O.Y",
        "B > O.X AND B < O.X + 9 AND C + 1 > O.Y",
    };
    // The rows, or the error.
    const auto outcome = [&](const std::string &SQL) {
        try {
            return Rows(SQL);
        } catch (const std::exception &e) {
            return V{"error", e.what()};
        }
    };
    for (const char *index : {"CREATE INDEX I ON T (B)", "CREATE UNIQUE INDEX I ON T (B)",
                              "CREATE INDEX I ON T (B DESC)", "CREATE INDEX I ON T (B, C)"}) {
        Exec("CREATE TABLE T (A INTEGER, B INTEGER, C INTEGER)");
        FMade = true;
        Exec("CREATE TABLE O (X INTEGER, Y INTEGER)");
        // Even keys out of record order, some NULL; C falls and rises along B.
        for (int i = 1; i <= 30; ++i)
            Exec("INSERT INTO T VALUES (" + std::to_string(i) + ", " +
                 (i % 11 == 0 ? std::string("NULL") : std::to_string(i * 13 % 31 * 2)) + ", " +
                 (i % 7 == 0 ? std::string("NULL") : std::to_string(i * 5 % 12)) + ")");
        for (const char *row : {"3, 4", "NULL, 1", "10, NULL", "12, 0", "20, 9", "-4, 2", "28, 3", "15, 11"})
            Exec(std::string("INSERT INTO O VALUES (") + row + ")");
        Exec(index);
        for (int round = 0; round < 2; ++round) {
            for (const char *c : conditions) {
                const std::string where = std::string("(SELECT A FROM T WHERE ") + c + ")";
                const std::string count = std::string("(SELECT COUNT(*) FROM T WHERE ") + c + ")";
                EXPECT_EQ(outcome("SELECT X FROM O WHERE EXISTS " + where),
                          outcome("SELECT X FROM O WHERE " + count + " > 0"))
                    << index << ": " << c << " (round " << round << ")";
                EXPECT_EQ(outcome("SELECT X FROM O WHERE NOT EXISTS " + where),
                          outcome("SELECT X FROM O WHERE " + count + " = 0"))
                    << index << ": " << c << " (round " << round << ")";
            }
            if (round > 0)
                break;
            // Records leave and enter the ranges, taking freed slots.
            if (std::string(GetParam()) != "TEMP")
                Exec("DELETE FROM T WHERE A IN (2, 9, 17)");
            for (const char *row : {"101, 5, 8", "102, 13, 1", "103, 23, 7", "104, 21, NULL"})
                Exec(std::string("INSERT INTO T VALUES (") + row + ")");
        }
        Exec("DROP TABLE O");
        Exec("DROP TABLE T");
        FMade = false;
    }
}

TEST_P(IndexRange, ExistsOverARangeRaisesForAnyRecordOfIt)
{
    // A record of the range whose test raises, after one that matches: the
    // pass through the range in record order tests it too.
    Exec("CREATE TABLE T (A INTEGER, B INTEGER, C INTEGER)");
    FMade = true;
    Exec("CREATE TABLE O (X INTEGER)");
    for (int i = 1; i <= 200; ++i)
        Exec("INSERT INTO T VALUES (" + std::to_string(i) + ", " + std::to_string(i) + ", 9)");
    Exec("INSERT INTO T VALUES (201, 52, 7)");
    Exec("INSERT INTO O VALUES (50)");
    Exec("CREATE INDEX I ON T (B)");
    EXPECT_THROW(Rows("SELECT X FROM O WHERE EXISTS (SELECT A FROM T WHERE B > O.X AND B < O.X + 4 AND "
                      "100 / (C - 7) > 0)"),
                 std::exception);
    EXPECT_EQ(Rows("SELECT X FROM O WHERE EXISTS (SELECT A FROM T WHERE B > O.X AND B < O.X + 4 AND C > 8)"),
              V{"50"});
    Exec("DROP TABLE O");
}

TEST_P(IndexRange, ConditionThatCanRaiseAnswersAsTheScanWhateverTheForm)
{
    // The parts of a condition are tested in their written order, so that a
    // later part that can raise is reached by the same records whichever
    // path reads them: a part an index bound stood for in one run of a
    // correlated subquery is back in its place for the next, where an outer
    // NULL takes the bound away and the scan tests every record.
    const struct {
        const char *Condition;
        bool Raises; // in the first round already, where no range holds C = 7
    } cases[] = {
        {"B > O.X AND B < O.X + 9 AND 100 / (C - 7) > O.Y", false},
        {"B > O.X AND 100 / (C - 7) > O.Y", true},
        {"B > 14 AND B < 24 AND 100 / (C - 7) > 1", false},
    };
    const auto outcome = [&](const std::string &SQL) {
        try {
            return Rows(SQL);
        } catch (const EKLDException &e) {
            return V{"error " + std::to_string(e.NativeError), e.what()};
        }
    };
    const auto raised = [](const V &Outcome) { return !Outcome.empty() && Outcome.front() == "error 30128"; };
    // Each form of each case, read with no index then with each one; the
    // second round adds a record of some ranges whose test raises, which
    // every form then raises.
    std::map<std::string, V> plain;
    for (const char *index : {"", "CREATE INDEX I ON T (B)", "CREATE INDEX I ON T (B DESC)",
                              "CREATE UNIQUE INDEX I ON T (B)"}) {
        Exec("CREATE TABLE T (A INTEGER, B INTEGER, C INTEGER)");
        FMade = true;
        Exec("CREATE TABLE O (X INTEGER, Y INTEGER)");
        for (int i = 1; i <= 30; ++i)
            Exec("INSERT INTO T VALUES (" + std::to_string(i) + ", " +
                 (i % 11 == 0 ? std::string("NULL") : std::to_string(i * 13 % 31 * 2)) + ", " +
                 (i % 7 == 0 ? std::string("NULL") : std::to_string(i * 5 % 12)) + ")");
        for (const char *row : {"3, 4", "NULL, 1", "10, NULL", "12, 0", "20, 9", "-4, 2", "28, 3", "15, 11"})
            Exec(std::string("INSERT INTO O VALUES (") + row + ")");
        if (*index)
            Exec(index);
        for (int round = 0; round < 2; ++round) {
            if (round > 0)
                Exec("INSERT INTO T VALUES (103, 19, 7)");
            for (const auto &c : cases) {
                const std::string where = std::string(" FROM T WHERE ") + c.Condition + ")";
                const std::string forms[] = {
                    "SELECT X FROM O WHERE EXISTS (SELECT A" + where,
                    "SELECT X FROM O WHERE NOT EXISTS (SELECT A" + where,
                    "SELECT X FROM O WHERE (SELECT COUNT(*)" + where + " > 0",
                    "SELECT X FROM O WHERE (SELECT COUNT(*)" + where + " = 0",
                    "SELECT (SELECT COUNT(*)" + where + " FROM O",
                };
                for (const std::string &sql : forms) {
                    const std::string key = std::to_string(round) + sql;
                    if (!*index) {
                        plain[key] = outcome(sql);
                        EXPECT_EQ(raised(plain[key]), c.Raises || round > 0) << sql << " (round " << round << ")";
                    } else {
                        EXPECT_EQ(outcome(sql), plain[key]) << index << ": " << sql << " (round " << round << ")";
                    }
                }
                // Counting answers as EXISTS does, its rows or its error.
                const std::string what =
                    std::string(index) + ": " + c.Condition + " (round " + std::to_string(round) + ")";
                EXPECT_EQ(outcome(forms[2]), outcome(forms[0])) << what;
                EXPECT_EQ(outcome(forms[3]), outcome(forms[1])) << what;
            }
        }
        Exec("DROP TABLE O");
        Exec("DROP TABLE T");
        FMade = false;
    }
}

// A filtered table read in record order through an index on one value goes
// from each record to the next one of that value, also when records are
// changed, removed or added between two steps (a removed record's slot is
// taken again by the next one added).
TEST_P(IndexRange, StepsThroughOneValueFollowTheTableBetweenThem)
{
    // The temporary database takes no change under an open cursor.
    if (std::string(GetParam()) == "TEMP")
        return;
    Exec("CREATE TABLE T (A INTEGER, B INTEGER)");
    FMade = true;
    for (int a = 1; a <= 9; ++a)
        Exec("INSERT INTO T VALUES (" + std::to_string(a) + ", " + (a % 3 == 0 ? "1" : "2") + ")");
    Exec("CREATE INDEX I ON T (B)");
    TKLDTable t;
    OpenFiltered(t, "B = 2");
    const auto a = [&] { return t.Eof() ? std::string("eof") : t.FieldByName("A").AsString(); };
    const struct {
        const char *Between; // run before the step, nothing when empty
        const char *Then;    // A of the record the step reaches
    } steps[] = {
        {"", "2"},
        {"UPDATE T SET B = 1 WHERE A = 4", "5"},
        {"", "7"},
        {"UPDATE T SET B = 2 WHERE A = 9", "8"},
        {"DELETE FROM T WHERE A = 1", "9"},
        {"", "eof"},
    };
    t.First();
    EXPECT_EQ(a(), "1");
    for (const auto &step : steps) {
        if (*step.Between)
            Exec(step.Between);
        t.Next();
        EXPECT_EQ(a(), step.Then) << step.Between;
    }
    // The walk again, once a removed record's slot holds a new one.
    Exec("DELETE FROM T WHERE A = 5");
    t.First();
    EXPECT_EQ(a(), "2");
    t.Next();
    EXPECT_EQ(a(), "7");
    Exec("INSERT INTO T VALUES (10, 2)");
    t.Next();
    EXPECT_EQ(a(), "8");
    std::vector<std::string> rest;
    for (t.Next(); !t.Eof(); t.Next())
        rest.push_back(a());
    // What a pass started now reads after 8: the new record stands where
    // its slot is.
    TKLDTable fresh;
    OpenFiltered(fresh, "B = 2");
    V all;
    for (fresh.First(); !fresh.Eof(); fresh.Next())
        all.push_back(fresh.FieldByName("A").AsString());
    fresh.Close();
    const auto eight = std::find(all.begin(), all.end(), "8");
    ASSERT_NE(eight, all.end());
    EXPECT_EQ(rest, V(eight + 1, all.end()));
    EXPECT_EQ(all.size(), 5U);
    t.Close();
}

// A filtered table read through a unique index on its filter's one value
// holds one record of it: the step after it finds nothing while the table
// is as it was, and the record that took that value since otherwise.
TEST_P(IndexRange, StepsThroughOneUniqueValueFollowTheTableBetweenThem)
{
    if (std::string(GetParam()) == "TEMP")
        return;
    Make("CREATE UNIQUE INDEX I ON T (A)");
    TKLDTable t;
    OpenFiltered(t, "A = 2");
    const auto b = [&] { return t.Eof() ? std::string("eof") : t.FieldByName("B").AsString(); };
    const struct {
        std::vector<const char *> Between; // run after the first step
        V Then;                            // B of the records the next steps reach
    } walks[] = {
        {{}, {}},
        // The record found loses the value, a later one takes it.
        {{"UPDATE T SET A = 0 WHERE A = 2", "UPDATE T SET A = 2 WHERE B = 3"}, {"3"}},
        // The record found keeps it while another one is changed.
        {{"UPDATE T SET B = 8 WHERE A = 3"}, {}},
    };
    for (const auto &walk : walks) {
        t.First();
        const std::string first = b();
        for (const char *sql : walk.Between)
            Exec(sql);
        V rest;
        for (t.Next(); !t.Eof(); t.Next())
            rest.push_back(b());
        EXPECT_NE(first, "eof");
        EXPECT_EQ(rest, walk.Then) << (walk.Between.empty() ? "" : walk.Between.front());
    }
    t.Close();
}

TEST_P(IndexRange, TemporaryIndexGoesWithItsStatement)
{
    Make("");
    // Another session keeps the table open throughout.
    TKLDSession session("IndexRangeOther");
    session.Open();
    TKLDDatabase database(nullptr, "dbOther");
    database.SetSessionName("IndexRangeOther");
    database.SetDatabaseName("db");
    database.SetDatabaseFileName(FileName());
    TKLDTable held;
    held.SetSessionName("IndexRangeOther");
    held.SetDatabaseName(GetParam());
    held.SetTableName("T");
    held.Open();

    EXPECT_EQ(Sorted("SELECT A FROM T WHERE B < 6"), (V{"2", "4"}));
    EXPECT_EQ(Rows("SELECT B FROM T ORDER BY 1"), (V{"-", "3", "5", "7"}));
    EXPECT_EQ(TemporaryIndexCount(), 0);
    EXPECT_EQ(Sorted("SELECT A FROM T WHERE B < 6"), (V{"2", "4"}));

    // While a result is open its index serves it, and goes when it closes.
    FQuery->SetSQLText("SELECT B FROM T ORDER BY B DESC");
    FQuery->Open();
    TKLDQuery other("qOther");
    other.SetDatabaseName(GetParam());
    other.SetSQLText("SELECT A FROM T WHERE B < 6");
    other.Open();
    EXPECT_EQ(other.RecordCount(), 2);
    other.Close();
    FQuery->First();
    EXPECT_EQ(FQuery->Fields(0).AsInteger(), 7);
    FQuery->Close();
    EXPECT_EQ(TemporaryIndexCount(), 0);
    FQuery->Open();
    FQuery->Last();
    EXPECT_TRUE(FQuery->Fields(0).IsNull());
    FQuery->Close();
    EXPECT_EQ(TemporaryIndexCount(), 0);
    EXPECT_EQ(held.RecordCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Databases, IndexRange, ::testing::Values("db", "MEMORY", "TEMP"),
                         [](const auto &Info) { return std::string(Info.param); });

} // namespace
