// A query run again with the same text keeps the tokens of its text and
// refills a result table of its last runs. Every run must still answer as a
// new query would: after the tables changed (ALTER, DROP, CREATE, rows),
// after a failed run, and with parameters of other types or NULL. Each step
// below runs the text on the one query of the fixture and on a new query,
// and compares the columns, the rows in their order and the error.

#include "db/query/statements/statement_fixture.h"

#include "db/access/field.h"
#include "db/access/table.h"
#include "db/query/query_params.h"
#include "db/query/sql_processor.h"
#include "db/query/statements/select_statement.h"
#include "db/query/statements/sql_command.h"

#include <algorithm>
#include "db/storage/common/unique_name.h"

#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Binder = std::function<void(TParams &)>;

// Columns then rows, fields joined by ",", NULL as "-"; or the error.
struct TAnswer {
    int Error = 0;
    std::vector<std::string> Lines;
    bool operator==(const TAnswer &) const = default;
};

TAnswer AnswerOf(TKLDQuery &Query, const std::string &SQL, const Binder &Bind)
{
    TAnswer answer;
    answer.Error = NativeErrorOf([&] {
        Query.Close();
        Query.SetSQLText(SQL);
        if (Bind)
            Bind(Query.Params());
        Query.Open();
        std::string names;
        // A column nobody named is named afresh by every query.
        for (std::int32_t i = 0; i < Query.FieldCount(); ++i) {
            const std::string &name = Query.Fields(i).FieldName();
            names += (i ? "," : "") + (IsGeneratedUniqueName(name) ? name.substr(0, name.find('{')) + "{}" : name);
        }
        answer.Lines.push_back(names);
        for (Query.First(); !Query.Eof(); Query.Next()) {
            std::string row;
            for (std::int32_t i = 0; i < Query.FieldCount(); ++i) {
                const TField &field = Query.Fields(i);
                row += (i ? "," : "") + (field.IsNull() ? std::string("-") : field.AsString());
            }
            answer.Lines.push_back(row);
        }
        Query.Close();
    });
    if (answer.Error)
        answer.Lines.clear();
    return answer;
}

std::ostream &operator<<(std::ostream &Out, const TAnswer &Answer)
{
    Out << "error " << Answer.Error;
    for (const std::string &line : Answer.Lines)
        Out << " | " << line;
    return Out;
}

// Text with "%T" standing for the table's name.
std::string OnTable(std::string Text, const char *Table)
{
    for (std::size_t at; (at = Text.find("%T")) != std::string::npos;)
        Text.replace(at, 2, Table);
    return Text;
}

// The message of the error Run raised, with TbM read as TbL; empty for none.
std::string MessageOf(const std::function<void()> &Run)
{
    try {
        Run();
    } catch (const std::exception &e) {
        std::string message = e.what();
        for (std::size_t at; (at = message.find("TbM")) != std::string::npos;)
            message.replace(at, 3, "TbL");
        return message;
    }
    return std::string();
}

class QueryRerun : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        FChanges = std::make_unique<TKLDQuery>("qChanges");
        FChanges->SetDatabaseName("db");
        Change("CREATE TABLE TbL (Id INTEGER, Doc INTEGER, Code VARCHAR(5), HT FLOAT, PRIMARY KEY (Id))");
        Change("INSERT INTO TbL VALUES (1, 10, 'A', 5.5), (2, 10, 'B', 2), (3, 10, 'A', 1), (4, 20, 'C', 7), "
               "(5, 20, NULL, 3), (6, 30, 'B', NULL)");
    }
    void TearDown() override
    {
        ReleaseHeldTable();
        FChanges.reset();
        StatementTest::TearDown();
    }
    void Change(const std::string &SQL)
    {
        FChanges->Close();
        FChanges->SetSQLText(SQL);
        FChanges->ExecSQL();
    }
    // Each statement of Changes, parted by "|", made on the kept query's
    // table TbL and on the new query's TbM alike.
    void ChangeBoth(const std::string &Changes)
    {
        std::istringstream statements(Changes);
        for (std::string change; std::getline(statements, change, '|');) {
            Change(OnTable(change, "TbL"));
            Change(OnTable(change, "TbM"));
        }
    }
    // The fixture's query and a new one answer alike.
    void ExpectAsNew(const std::string &SQL, const Binder &Bind = {})
    {
        const TAnswer again = AnswerOf(*FQuery, SQL, Bind);
        TKLDQuery fresh("qFresh");
        fresh.SetDatabaseName("db");
        EXPECT_EQ(again, AnswerOf(fresh, SQL, Bind)) << SQL;
    }

    // A row of TbL written and committed by another session.
    void AddRowAsAnotherSession()
    {
        TOtherSession writer(FileName());
        std::unique_ptr<TKLDTable> t = writer.OpenTable("TbL");
        t->Append();
        t->FieldByName("Id").SetAsInteger(50);
        t->FieldByName("Doc").SetAsInteger(10);
        t->FieldByName("Code").SetAsString("A");
        t->Post();
    }
    // TbL opened exclusively by another session until ReleaseHeldTable.
    void HoldTableAsAnotherSession()
    {
        FOther = std::make_unique<TOtherSession>(FileName());
        FHeld = std::make_unique<TKLDTable>();
        FHeld->SetSessionName("Autre");
        FHeld->SetDatabaseName("Autre");
        FHeld->SetTableName("TbL");
        FHeld->SetExclusive(true);
        FHeld->Open();
    }
    void ReleaseHeldTable()
    {
        FHeld.reset();
        FOther.reset();
    }

    // A change between runs, and the value of :Doc the next runs take.
    struct TStep {
        const char *Step;
        std::function<void()> Change;
        std::int32_t Doc;
    };
    // After each step, each text run with Doc and Doc + Next answers as a
    // new query, and fails only while the table is held. An open waits five
    // seconds for a held table: one text and one value stand for the others.
    void ExpectEachRunAsNew(const std::vector<TStep> &Steps, std::span<const char *const> Texts, std::int32_t Next)
    {
        for (const TStep &step : Steps) {
            SCOPED_TRACE(step.Step);
            step.Change();
            for (const char *text : Texts) {
                if (FHeld && text != Texts.front())
                    continue;
                SCOPED_TRACE(text);
                const std::vector<std::int32_t> docs =
                    FHeld ? std::vector<std::int32_t>{step.Doc} : std::vector<std::int32_t>{step.Doc, step.Doc + Next};
                for (const std::int32_t doc : docs) {
                    const TAnswer again = AnswerOf(*FQuery, text, DocIfAsked(doc));
                    TKLDQuery fresh("qFresh");
                    fresh.SetDatabaseName("db");
                    EXPECT_EQ(again, AnswerOf(fresh, text, DocIfAsked(doc)));
                    EXPECT_EQ(again.Error != 0, FHeld != nullptr) << again;
                }
            }
        }
    }
    // Nothing changed: the next run of each text is on the same tree.
    void ExpectTheSameTree(std::span<const char *const> Texts)
    {
        const auto root = [&] { return static_cast<const TKLDSQLUnion &>(*FQuery->StmtHandle()->Queries).RootAO(); };
        for (const char *text : Texts) {
            SCOPED_TRACE(text);
            FQuery->Close();
            FQuery->SetSQLText(text);
            DocIfAsked(10)(FQuery->Params());
            FQuery->Open();
            const TKLDAO *first = root();
            FQuery->Close();
            DocIfAsked(20)(FQuery->Params());
            FQuery->Open();
            EXPECT_EQ(root(), first);
            FQuery->Close();
        }
    }
    // Runs Text ("%T" standing for the table's name) on the fixture's
    // query over TbL and on a new query over TbM, a copy of TbL given the
    // same changes: both count, change and fail alike, with the same
    // message. Kept says that the fixture's query ran on a kept parse.
    void ExpectChangeAsNew(const char *Text, bool Kept, const Binder &Bind = {})
    {
        std::int64_t keptRows = -1, newRows = -1, parses = -1;
        const std::string keptError = MessageOf([&] {
            FQuery->Close();
            FQuery->SetSQLText(OnTable(Text, "TbL"));
            if (Bind)
                Bind(FQuery->Params());
            FQuery->Prepare();
            parses = FQuery->StmtHandle()->ParseCount();
            FQuery->ExecSQL();
            keptRows = FQuery->RowsAffected();
        });
        EXPECT_EQ(FQuery->StmtHandle()->ParseCount() == parses, Kept);
        TKLDQuery fresh("qFresh");
        fresh.SetDatabaseName("db");
        const std::string newError = MessageOf([&] {
            fresh.SetSQLText(OnTable(Text, "TbM"));
            if (Bind)
                Bind(fresh.Params());
            fresh.ExecSQL();
            newRows = fresh.RowsAffected();
        });
        EXPECT_EQ(keptError, newError);
        EXPECT_EQ(keptRows, newRows);
        EXPECT_EQ(AnswerOf(*FQuery, "SELECT * FROM TbL ORDER BY Id", {}),
                  AnswerOf(fresh, "SELECT * FROM TbM ORDER BY Id", {}));
    }
    static Binder DocIfAsked(std::int32_t Value)
    {
        return [Value](TParams &p) {
            if (TParam *doc = p.FindParam("Doc"))
                doc->SetAsInteger(Value);
        };
    }

    std::unique_ptr<TKLDQuery> FChanges;
    std::unique_ptr<TOtherSession> FOther;
    std::unique_ptr<TKLDTable> FHeld;
};

Binder Doc(std::int32_t Value)
{
    return [Value](TParams &p) { p.ParamByName("Doc").SetAsInteger(Value); };
}

// The shapes of SELECT whose result table a run takes again: one table by
// key, a range, DISTINCT, GROUP BY with correlated subqueries, TOP with ORDER
// BY, an ORDER BY that adds its index after the rows, and aggregates, with
// and without names (one of them named as the table's own column names
// would be), also ordered.
const char *const Texts[] = {
    "SELECT * FROM TbL WHERE Doc = :Doc",
    "SELECT Code, HT FROM TbL WHERE Doc >= :Doc",
    "SELECT DISTINCT Code FROM TbL WHERE Doc <= :Doc",
    "SELECT t.Code, (SELECT MAX(u.Id) FROM TbL u WHERE u.Code = t.Code) AS M, SUM(t.HT) AS S "
    "FROM TbL t WHERE t.Doc = :Doc GROUP BY t.Code",
    "SELECT TOP 2,1 Id, Code FROM TbL WHERE Doc <= :Doc ORDER BY Id DESC",
    "SELECT Id, Code FROM TbL WHERE Doc >= :Doc ORDER BY Code, Id",
    "SELECT COUNT(*) AS N, MAX(Id) + 1 AS M FROM TbL WHERE Doc <> :Doc",
    "SELECT COUNT(*), MAX(Id) + 1, MIN(HT) AS L FROM TbL WHERE Doc <> :Doc",
    "SELECT COUNT(*) AS \"Expr#1\", MAX(Id) + 1 FROM TbL WHERE Doc <> :Doc",
    "SELECT Code, COUNT(*), SUM(HT) FROM TbL WHERE Doc <= :Doc GROUP BY Code ORDER BY 2 DESC, 1",
    "SELECT Id * 2, Code FROM TbL WHERE Doc = :Doc",
};

TEST_F(QueryRerun, EveryRunAnswersAsANewQuery)
{
    for (const char *text : Texts) {
        SCOPED_TRACE(text);
        Change("DELETE FROM TbL WHERE Id > 6");
        // More rows, then fewer, then none: nothing of a run stays for the next.
        for (const std::int32_t doc : {10, 20, 30, 10, 99, 10})
            ExpectAsNew(text, Doc(doc));
        Change("INSERT INTO TbL VALUES (7, 10, 'D', 4)");
        ExpectAsNew(text, Doc(10));
        // Parameters of another type, and NULL.
        ExpectAsNew(text, [](TParams &p) { p.ParamByName("Doc").SetAsString("20"); });
        ExpectAsNew(text, [](TParams &p) { p.ParamByName("Doc").SetAsFloat(10.0); });
        ExpectAsNew(text, [](TParams &p) {
            p.ParamByName("Doc").Clear();
            p.ParamByName("Doc").SetDataType(ftInteger);
        });
        ExpectAsNew(text, Doc(20));
    }
}

TEST_F(QueryRerun, AlternatingTextsAnswerAsNewQueries)
{
    // More texts than tables kept, and a result too large to keep its rows.
    std::string values;
    for (int id = 100; id < 400; ++id)
        values += (values.empty() ? "" : ", ") + std::string("(") + std::to_string(id) + ", 50, 'L', 1)";
    Change("INSERT INTO TbL VALUES " + values);
    for (const std::int32_t doc : {10, 50, 20, 50, 10})
        for (const char *text : Texts) {
            SCOPED_TRACE(text);
            ExpectAsNew(text, Doc(doc));
        }
}

TEST_F(QueryRerun, TextsTakenInTurnKeepTheirOwnTokens)
{
    // Each text finds its tokens again after the others ran, with values of
    // another type or NULL in between, and with more texts than are kept.
    const Binder binders[] = {
        Doc(10),
        [](TParams &p) { p.ParamByName("Doc").SetAsString("20"); },
        [](TParams &p) {
            p.ParamByName("Doc").Clear();
            p.ParamByName("Doc").SetDataType(ftInteger);
        },
        Doc(30),
    };
    const std::string texts[] = {Texts[0], Texts[6], "SELECT COUNT(*) FROM TbL", Texts[1],
                                 Texts[0], Texts[3], "SELECT MAX(Id) FROM TbL",   Texts[9]};
    for (int round = 0; round < 2; ++round)
        for (const Binder &bind : binders)
            for (const std::string &text : texts) {
                SCOPED_TRACE(text);
                ExpectAsNew(text, text.find(":Doc") != std::string::npos ? bind : Binder());
            }
}

// A SELECT text that differs from the last one only in its literals runs
// on that one's parse and tree, and answers as a new query: each shape of
// Texts with its parameter written as a literal, over more rows, fewer and
// none, with rows changed between runs, texts taken in turn, and literals
// that read as another type, NULL or a pattern, which are parsed again.
TEST_F(QueryRerun, EachSelectShapeRunWithOtherLiteralsAnswersAsANewOne)
{
    const auto withLiteral = [](const char *Text, const std::string &Literal) {
        std::string sql = Text;
        sql.replace(sql.find(":Doc"), 4, Literal);
        return sql;
    };
    const auto parses = [&] { return FQuery->StmtHandle()->ParseCount(); };
    // The run on the fixture's query answers as a new query; whether it ran
    // on the parse of the text before.
    const auto runAsNew = [&](const std::string &SQL) {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->Prepare();
        const std::int64_t before = parses();
        ExpectAsNew(SQL);
        return parses() == before;
    };
    for (const char *text : Texts) {
        SCOPED_TRACE(text);
        // A text with a literal in its select list, a subquery, TOP or an
        // ORDER BY position is parsed again.
        const std::string_view t = text;
        const std::string_view list = t.substr(0, t.find(" FROM "));
        const bool keeps = t.find("(SELECT") == t.npos && t.find("TOP") == t.npos && t.find("BY 2") == t.npos &&
                           std::none_of(list.begin(), list.end(), [](char c) { return c >= '0' && c <= '9'; });
        Change("DELETE FROM TbL WHERE Id > 6");
        runAsNew(withLiteral(text, "10"));
        for (const char *doc : {"20", "30", "10", "99", "10"})
            EXPECT_EQ(runAsNew(withLiteral(text, doc)), keeps || std::string_view(doc) == "10") << doc;
        Change("INSERT INTO TbL VALUES (7, 10, 'D', 4)");
        runAsNew(withLiteral(text, "10"));
        Change("UPDATE TbL SET Doc = 20 WHERE Id = 1");
        runAsNew(withLiteral(text, "20"));
        EXPECT_FALSE(runAsNew(withLiteral(text, "NULL")));
        runAsNew(withLiteral(text, "'20'"));
        runAsNew(withLiteral(text, "10.5"));
        runAsNew(withLiteral(text, "3000000000"));
        runAsNew(withLiteral(text, "20"));
        Change("UPDATE TbL SET Doc = 10 WHERE Id = 1");
    }
    // Texts in turn, more than the query keeps, each on its own parse.
    for (const char *doc : {"10", "20", "30", "10"})
        for (const char *text : {Texts[0], Texts[6], Texts[3], Texts[1], Texts[9], Texts[10]}) {
            SCOPED_TRACE(text);
            runAsNew(withLiteral(text, doc));
        }
    for (const char *pattern : {"'A%'", "'B%'", "'_'", "'%'"}) {
        SCOPED_TRACE(pattern);
        runAsNew(std::string("SELECT Id, Code FROM TbL WHERE Code LIKE ") + pattern + " ORDER BY Id");
    }
    for (const char *code : {"'A'", "'B'", "'Z'", "'A'"}) {
        SCOPED_TRACE(code);
        runAsNew(std::string("SELECT Id, HT + 1.5, Code || 'x' FROM TbL WHERE Code = ") + code + " AND HT > 1");
        runAsNew(std::string("SELECT Code, SUM(HT) FROM TbL GROUP BY Code HAVING Code <> ") + code);
        runAsNew(std::string("SELECT Id FROM TbL WHERE Id IN (SELECT Id FROM TbL WHERE Code = ") + code + ")");
    }
}

TEST_F(QueryRerun, RowStatementsRunAgainChangeRowsAgain)
{
    // The same DELETE, UPDATE and INSERT texts run again, after each other
    // and in turn, while another query adds the rows they change.
    const auto rowsAfter = [&](const std::string &SQL) {
        Change(SQL);
        return FChanges->RowsAffected();
    };
    const auto insert = [&](const std::string &Row) {
        FQuery->Close();
        FQuery->SetSQLText("INSERT INTO TbL VALUES " + Row);
        FQuery->ExecSQL();
    };
    for (int round = 0; round < 3; ++round) {
        insert("(7, 70, 'X', 1)");
        insert("(8, 70, 'X', 2)");
        EXPECT_EQ(rowsAfter("UPDATE TbL SET HT = HT + 1 WHERE Doc = 70"), 2);
        EXPECT_EQ(rowsAfter("DELETE FROM TbL WHERE Id = 8"), 1);
        EXPECT_EQ(rowsAfter("INSERT INTO TbL VALUES (8, 70, 'X', 2)"), 1);
        EXPECT_EQ(rowsAfter("DELETE FROM TbL WHERE Id > 6"), 2);
        insert("(9, 70, 'X', 3)");
        EXPECT_EQ(rowsAfter("DELETE FROM TbL WHERE Id > 6"), 1);
        EXPECT_EQ(AnswerOf(*FQuery, "SELECT COUNT(*) AS N FROM TbL", {}).Lines.back(), "6");
    }
}

TEST_F(QueryRerun, SchemaChangesBetweenRunsAreSeen)
{
    const std::string text = "SELECT * FROM TbL WHERE Doc = :Doc";
    const struct {
        const char *Change; // nullptr: none
    } steps[] = {
        {nullptr},
        {"ALTER TABLE TbL ADD (Note VARCHAR(10))"},
        {"UPDATE TbL SET Note = 'n' + Code"},
        {"ALTER TABLE TbL DROP (Code)"},
        {"DROP TABLE TbL"},
        {"CREATE TABLE TbL (Id VARCHAR(3), Doc INTEGER)"},
        {"INSERT INTO TbL VALUES ('x', 10), ('y', 10)"},
        {"DROP TABLE TbL"},
        {"CREATE TABLE TbL (Id INTEGER, Doc INTEGER, Code VARCHAR(5), HT FLOAT, PRIMARY KEY (Id))"},
        {"INSERT INTO TbL VALUES (1, 10, 'A', 5.5)"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Change ? step.Change : "no change");
        if (step.Change)
            Change(step.Change);
        ExpectAsNew(text, Doc(10));
        ExpectAsNew(text, Doc(10));
    }
}

// Texts without parameters keep their parsed statement from run to run: a
// build must find every condition, join and subquery as parsed, and the
// tables as they are now.
TEST_F(QueryRerun, ParsedStatementsAnswerAsNewAfterEachChange)
{
    Change("CREATE TABLE TbR (Code VARCHAR(5), Rate FLOAT, PRIMARY KEY (Code))");
    Change("INSERT INTO TbR VALUES ('A', 20), ('B', 5.5), ('C', 10)");
    const char *const texts[] = {
        "SELECT t.Code, (SELECT r.Rate FROM TbR r WHERE r.Code = t.Code) AS R, SUM(t.HT) AS S, "
        "ROUND(SUM(t.HT) * (SELECT r.Rate FROM TbR r WHERE r.Code = t.Code) / 100, 2) AS V "
        "FROM TbL t WHERE t.Doc = 10 AND t.Code <> 'Z' GROUP BY t.Code",
        "SELECT t.Id, r.Rate FROM TbL t JOIN TbR r ON r.Code = t.Code AND r.Rate > 6 WHERE t.Doc <= 20",
        "SELECT t.Id, r.Rate FROM TbL t LEFT JOIN TbR r ON r.Code = t.Code AND r.Rate > 6 ORDER BY t.Id",
        "SELECT t.Id, r.Rate FROM TbL t, TbR r WHERE t.Code = r.Code AND t.HT > 1 ORDER BY 2, 1",
        "SELECT Code, COUNT(*) AS N FROM TbL WHERE Id > 1 GROUP BY Code HAVING COUNT(*) > 1",
        "SELECT x.Code FROM (SELECT Code, HT FROM TbL WHERE Doc = 10) x WHERE x.HT >= 1",
        "SELECT Id FROM TbL WHERE Code IN (SELECT Code FROM TbR WHERE Rate < 15) ORDER BY Id",
        "SELECT Id FROM TbL WHERE Doc = 10 UNION SELECT Id FROM TbL WHERE UPPER(Code) = 'C'",
        "SELECT MAX(Id) + 1 FROM TbL",
        "SELECT * FROM TbL WHERE Id = 3",
    };
    const char *const changes[] = {
        nullptr,
        "INSERT INTO TbL VALUES (7, 10, 'C', 4)",
        "CREATE INDEX IxCode ON TbL (Code)",
        "UPDATE TbR SET Rate = 7 WHERE Code = 'B'",
        "ALTER TABLE TbL ADD (Note VARCHAR(10))",
        "DROP INDEX TbL.IxCode",
        "ALTER TABLE TbL DROP (HT)",
        "ALTER TABLE TbL ADD (HT INTEGER)",
        "UPDATE TbL SET HT = Id",
        "DROP TABLE TbR",
        "CREATE TABLE TbR (Code VARCHAR(5), Rate INTEGER)",
        "INSERT INTO TbR VALUES ('A', 3), ('C', 30)",
    };
    // Prepared, the query builds every run on the one parse.
    FQuery->Close();
    FQuery->SetSQLText(texts[0]);
    FQuery->Prepare();
    const TKLDSQLCommand *parsed = nullptr;
    for (int i = 0; i < 3; ++i) {
        FQuery->Open();
        EXPECT_EQ(FQuery->RecordCount(), 2);
        if (parsed) {
            EXPECT_EQ(FQuery->StmtHandle()->Queries.get(), parsed);
        }
        parsed = FQuery->StmtHandle()->Queries.get();
        FQuery->Close();
        Change("INSERT INTO TbL VALUES (" + std::to_string(20 + i) + ", 10, 'A', 1)");
    }
    Change("DELETE FROM TbL WHERE Id >= 20");
    for (const char *change : changes) {
        SCOPED_TRACE(change ? change : "no change");
        if (change)
            Change(change);
        for (const char *text : texts) {
            SCOPED_TRACE(text);
            ExpectAsNew(text);
            ExpectAsNew(text);
        }
    }
}

// Texts with parameters keep their parsed statement too, the new values
// given to the constants that copied them: each run still answers as a new
// query, whatever happened since the last one (a schema change, another
// session's write, a table another session holds, then lets go), and a text
// whose parameters a subquery or a derived table reads is parsed again
// every run.
TEST_F(QueryRerun, ParsedStatementsWithParametersAnswerAsNewAfterEachChange)
{
    FDatabase->Close();
    FDatabase->SetMultiUser(true);
    Change("CREATE TABLE TbR (Code VARCHAR(5), Rate FLOAT, PRIMARY KEY (Code))");
    Change("INSERT INTO TbR VALUES ('A', 20), ('B', 5.5), ('C', 10)");
    const auto bind = [](std::int32_t Doc) {
        return [Doc](TParams &p) {
            if (TParam *doc = p.FindParam("Doc"))
                doc->SetAsInteger(Doc);
            if (TParam *hi = p.FindParam("Hi"))
                hi->SetAsInteger(Doc + 10);
        };
    };
    // The parses of the query's processor after a run with Doc.
    const auto parsesAfterRun = [&](const char *Text, std::int32_t Doc) {
        FQuery->Close();
        FQuery->SetSQLText(Text);
        bind(Doc)(FQuery->Params());
        FQuery->Open();
        const std::int64_t parses = FQuery->StmtHandle()->ParseCount();
        FQuery->Close();
        return parses;
    };
    const struct {
        const char *Text;
        bool KeepsParse;
    } texts[] = {
        {"SELECT * FROM TbL WHERE Doc = :Doc", true},
        {"SELECT Id, Code FROM TbL WHERE Doc BETWEEN :Doc AND :Hi AND Id <> :Doc ORDER BY Id DESC", true},
        {"SELECT t.Id, r.Rate FROM TbL t JOIN TbR r ON r.Code = t.Code AND t.Doc = :Doc WHERE t.Doc <= :Hi", true},
        {"SELECT Code, COUNT(*) AS N FROM TbL WHERE Doc >= :Doc GROUP BY Code HAVING COUNT(*) < :Hi", true},
        {"SELECT Id FROM TbL WHERE Doc = :Doc UNION SELECT Id FROM TbL WHERE Doc = :Hi", true},
        {"SELECT Id FROM TbL WHERE Code IN (SELECT Code FROM TbR WHERE Rate < :Hi) AND Doc = :Doc", false},
        {"SELECT x.Id FROM (SELECT Id, Doc FROM TbL WHERE Doc <= :Hi) x WHERE x.Doc = :Doc", false},
    };
    const struct {
        const char *Step;
        std::function<void()> Change;
        std::int32_t Doc;
    } steps[] = {
        {"same tables", [] {}, 20},
        {"added column", [&] { Change("ALTER TABLE TbL ADD (Note VARCHAR(10))"); }, 10},
        {"dropped column", [&] { Change("ALTER TABLE TbL DROP (HT)"); }, 20},
        {"new index", [&] { Change("CREATE INDEX IxDoc ON TbL (Doc)"); }, 10},
        {"dropped index", [&] { Change("DROP INDEX TbL.IxDoc"); }, 20},
        {"another session's row", [&] { AddRowAsAnotherSession(); }, 10},
        {"held by another session", [&] { HoldTableAsAnotherSession(); }, 10},
        {"released", [&] { ReleaseHeldTable(); }, 20},
    };
    for (const auto &text : texts) {
        SCOPED_TRACE(text.Text);
        const std::int64_t parses = parsesAfterRun(text.Text, 10);
        EXPECT_EQ(parsesAfterRun(text.Text, 20) == parses, text.KeepsParse);
    }
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Step);
        step.Change();
        for (const auto &text : texts) {
            // An open waits five seconds for a held table: the join, two
            // tables opened in turn, stands for every text.
            if (FHeld && &text != &texts[2])
                continue;
            SCOPED_TRACE(text.Text);
            const TAnswer again = AnswerOf(*FQuery, text.Text, bind(step.Doc));
            TKLDQuery fresh("qFresh");
            fresh.SetDatabaseName("db");
            EXPECT_EQ(again, AnswerOf(fresh, text.Text, bind(step.Doc)));
            EXPECT_EQ(again.Error != 0, FHeld != nullptr) << again;
        }
    }
}

// A parameter bound with another type or as NULL makes the kept parse
// stale: the run after it parses again and answers as a new query.
TEST_F(QueryRerun, AParameterOfAnotherTypeIsParsedAgain)
{
    const std::string text = "SELECT Id, Code FROM TbL WHERE Doc = :Doc ORDER BY Id";
    const struct {
        const char *Bound;
        std::function<void(TParam &)> Set;
        bool KeepsParse;
    } runs[] = {
        {"10", [](TParam &p) { p.SetAsInteger(10); }, false},
        {"20", [](TParam &p) { p.SetAsInteger(20); }, true},
        {"NULL", [](TParam &p) { p.Clear(); }, false},
        {"'10' as text", [](TParam &p) { p.SetAsString("10"); }, false},
        {"'20' as text", [](TParam &p) { p.SetAsString("20"); }, true},
        {"10 again", [](TParam &p) { p.SetAsInteger(10); }, false},
    };
    std::int64_t parses = -1;
    for (const auto &run : runs) {
        SCOPED_TRACE(run.Bound);
        const Binder bind = [&](TParams &p) { run.Set(*p.FindParam("Doc")); };
        FQuery->Close();
        FQuery->SetSQLText(text);
        bind(FQuery->Params());
        FQuery->Open();
        const std::int64_t now = FQuery->StmtHandle()->ParseCount();
        EXPECT_EQ(now == parses, run.KeepsParse);
        parses = now;
        const TAnswer again = AnswerOf(*FQuery, text, bind);
        TKLDQuery fresh("qFresh");
        fresh.SetDatabaseName("db");
        EXPECT_EQ(again, AnswerOf(fresh, text, bind));
    }
}

// A SELECT of one table under its filter, of its first rows in an order,
// of its groups or its totals, runs again on the operator tree of its last
// run: each run still answers as a new query whatever changed in between,
// the table altered, made again with other types or alike, an index made
// or dropped, another session's row, a transaction's row then rolled back,
// the table held by another session, then let go.
TEST_F(QueryRerun, ATreeRunAgainAnswersAsANewQuery)
{
    FDatabase->Close();
    FDatabase->SetMultiUser(true);
    const char *const texts[] = {
        "SELECT * FROM TbL WHERE Doc = :Doc",
        "SELECT Code, Id FROM TbL WHERE Id > :Doc / 5 AND Code <> 'B'",
        "SELECT * FROM TbL WHERE Id = 3",
        "SELECT COUNT(*) AS N, MAX(Id) + 1 AS M FROM TbL WHERE Doc <> :Doc",
        // The first rows of an order: through the key read backward, kept
        // while read (ties in the order's column) and through an index.
        "SELECT TOP 2,1 Id, Code FROM TbL WHERE Doc <= :Doc ORDER BY Id DESC",
        "SELECT TOP 3 Id, Code FROM TbL WHERE Id > :Doc / 10 ORDER BY Doc DESC",
        "SELECT TOP 2 Code, Id FROM TbL ORDER BY Code DESC, Id",
        // Groups on a whole number sorted in memory, and on a text through
        // an index.
        "SELECT Doc, COUNT(*) AS N, MAX(Id) * 2 AS M FROM TbL WHERE Id <> :Doc / 10 GROUP BY Doc",
        "SELECT Code, SUM(Id) FROM TbL GROUP BY Code",
    };
    const auto remake = [&](const char *Definition) {
        Change("DROP TABLE TbL");
        Change(std::string("CREATE TABLE TbL (") + Definition + ", PRIMARY KEY (Id))");
        Change("INSERT INTO TbL VALUES (1, 10, 'A', 5), (2, 10, 'B', 2), (3, 20, 'A', 1), (4, 20, NULL, 7)");
    };
    ExpectEachRunAsNew(
        {
            {"same tables", [] {}, 10},
            {"added column", [&] { Change("ALTER TABLE TbL ADD (Note VARCHAR(10))"); }, 20},
            {"dropped column", [&] { Change("ALTER TABLE TbL DROP (HT)"); }, 10},
            {"new index", [&] { Change("CREATE INDEX IxDoc ON TbL (Doc)"); }, 20},
            {"dropped index", [&] { Change("DROP INDEX TbL.IxDoc"); }, 10},
            {"made again, other types", [&] { remake("Id INTEGER, Doc INTEGER, Code VARCHAR(8), HT INTEGER"); }, 20},
            {"made again alike", [&] { remake("Id INTEGER, Doc INTEGER, Code VARCHAR(8), HT INTEGER"); }, 10},
            {"another session's row", [&] { AddRowAsAnotherSession(); }, 10},
            {"a transaction's row",
             [&] {
                 Change("START TRANSACTION");
                 Change("INSERT INTO TbL VALUES (60, 20, 'C', 3)");
             },
             20},
            {"rolled back", [&] { Change("ROLLBACK"); }, 20},
            {"held by another session", [&] { HoldTableAsAnotherSession(); }, 10},
            {"released", [&] { ReleaseHeldTable(); }, 20},
        },
        texts, 5);
    ExpectTheSameTree(texts);
}

// A join of stored tables runs again on the tree of its last run too, two
// tables hashed or merged, more linked by equalities, ordered or not,
// whichever of its tables changed in between: altered, made again, an
// index made or dropped, another session's row, a transaction's row rolled
// back, held by another session then let go.
TEST_F(QueryRerun, AJoinRunAgainAnswersAsANewQuery)
{
    FDatabase->Close();
    FDatabase->SetMultiUser(true);
    const auto makeDocs = [&](const char *Definition, bool Drop = true) {
        if (Drop)
            Change("DROP TABLE TbD");
        Change(std::string("CREATE TABLE TbD (") + Definition + ", PRIMARY KEY (Doc))");
        Change("INSERT INTO TbD VALUES (10, 1, 'Devis'), (20, 2, 'Facture'), (30, 1, 'Avoir')");
    };
    makeDocs("Doc INTEGER, Client INTEGER, Kind VARCHAR(10)", false);
    Change("CREATE TABLE TbC (Id INTEGER, Name VARCHAR(10), PRIMARY KEY (Id))");
    Change("INSERT INTO TbC VALUES (1, 'Durand'), (2, 'Martin'), (3, 'Petit')");
    const char *const texts[] = {
        "SELECT l.Id, d.Kind, c.Name FROM TbL l, TbD d, TbC c WHERE l.Doc = d.Doc AND d.Client = c.Id "
        "AND l.Doc >= :Doc",
        // Listed so that neighbours meet through no equality.
        "SELECT c.Name, l.Code, l.Id FROM TbC c, TbL l, TbD d WHERE d.Client = c.Id AND l.Doc = d.Doc "
        "AND c.Id <= :Doc / 10",
        "SELECT * FROM TbD d, TbL l, TbC c WHERE l.Doc = d.Doc AND c.Id = d.Client AND d.Doc = :Doc",
        "SELECT l.Id, d.Kind FROM TbL l JOIN TbD d ON d.Doc = l.Doc WHERE l.Id >= :Doc / 10",
        // Merged on a text, each table ordered on it.
        "SELECT a.Id, b.Id FROM TbL a, TbL b WHERE a.Code = b.Code AND a.Doc = :Doc",
        "SELECT l.Id, d.Kind, c.Name FROM TbL l, TbD d, TbC c WHERE l.Doc = d.Doc AND d.Client = c.Id "
        "AND l.Doc >= :Doc ORDER BY c.Name DESC, 1",
        "SELECT l.Code, d.Kind FROM TbL l JOIN TbD d ON d.Doc = l.Doc WHERE l.Id >= :Doc / 10 ORDER BY 2, l.Code",
        // The condition stays above the outer join: its tree is built at every run.
        "SELECT d.Doc, l.Id FROM TbD d LEFT JOIN TbL l ON l.Doc = d.Doc WHERE d.Doc <= :Doc",
    };
    const std::size_t keptTexts = 7;
    ExpectEachRunAsNew(
        {
            {"same tables", [] {}, 10},
            {"added column", [&] { Change("ALTER TABLE TbD ADD (Note VARCHAR(10))"); }, 20},
            {"dropped column", [&] { Change("ALTER TABLE TbL DROP (HT)"); }, 10},
            {"new index", [&] { Change("CREATE INDEX IxClient ON TbD (Client)"); }, 20},
            {"dropped index", [&] { Change("DROP INDEX TbD.IxClient"); }, 10},
            {"made again, other types", [&] { makeDocs("Doc INTEGER, Client SMALLINT, Kind VARCHAR(12)"); }, 20},
            {"made again alike", [&] { makeDocs("Doc INTEGER, Client SMALLINT, Kind VARCHAR(12)"); }, 10},
            {"another session's row", [&] { AddRowAsAnotherSession(); }, 10},
            {"a transaction's row",
             [&] {
                 Change("START TRANSACTION");
                 Change("INSERT INTO TbC VALUES (4, 'Roux')");
                 Change("UPDATE TbD SET Client = 4 WHERE Doc = 20");
             },
             20},
            {"rolled back", [&] { Change("ROLLBACK"); }, 20},
            {"held by another session", [&] { HoldTableAsAnotherSession(); }, 10},
            {"released", [&] { ReleaseHeldTable(); }, 20},
        },
        texts, 10);
    ExpectTheSameTree(std::span(texts).first(keptTexts));
}

// A text run again and again keeps the bounds its filter made on an index,
// and the choice they led to, past its table's close: each change between
// runs (an index made, dropped or moved to other columns, the table made
// again, rows of another session or of a rolled back transaction, the table
// held) leaves each run answering as a new query.
TEST_F(QueryRerun, AKeptPlanAnswersAsANewQueryAfterEachChange)
{
    FDatabase->Close();
    FDatabase->SetMultiUser(true);
    const auto remake = [&](const char *Index) {
        Change("DROP TABLE TbL");
        Change("CREATE TABLE TbL (Id INTEGER, Doc INTEGER, Code VARCHAR(5), HT FLOAT, PRIMARY KEY (Id))");
        Change(std::string("CREATE INDEX IxDoc ON TbL (") + Index + ")");
        Change("INSERT INTO TbL VALUES (1, 10, 'A', 5), (2, 20, 'B', 2), (3, 10, 'A', 1), (4, 20, NULL, 7), "
               "(5, 30, 'C', 10), (6, 20, 'B', 20)");
    };
    const char *const texts[] = {
        "SELECT Id, Code FROM TbL WHERE Doc = :Doc",
        "SELECT COUNT(*) FROM TbL WHERE Doc = :Doc",
        "SELECT Id, Doc FROM TbL WHERE Id BETWEEN :Doc / 10 AND :Doc / 5 AND Doc >= 10",
        "SELECT COUNT(*) FROM TbL WHERE Doc = 20",
    };
    for (const char *text : texts) {
        std::vector<TStep> steps = {
            {"made", [&] { remake("Doc"); }, 10},
            {"same table", [] {}, 20},
            {"dropped index", [&] { Change("DROP INDEX TbL.IxDoc"); }, 10},
            {"new index", [&] { Change("CREATE INDEX IxDoc ON TbL (Doc)"); }, 20},
            {"index on two columns",
             [&] {
                 Change("DROP INDEX TbL.IxDoc");
                 Change("CREATE INDEX IxDoc ON TbL (Doc, Code)");
             },
             10},
            {"made again, the index on another column", [&] { remake("HT"); }, 20},
            {"made again alike", [&] { remake("Doc"); }, 10},
            {"another session's row", [&] { AddRowAsAnotherSession(); }, 10},
            {"many rows of one value",
             [&] {
                 std::string rows = "INSERT INTO TbL VALUES (100, 20, 'M', 1)";
                 for (std::int32_t id = 101; id < 160; ++id)
                     rows += ", (" + std::to_string(id) + ", 20, 'M', 1)";
                 Change(rows);
             },
             10},
            {"a transaction's row",
             [&] {
                 Change("START TRANSACTION");
                 Change("INSERT INTO TbL VALUES (60, 20, 'C', 3)");
             },
             20},
            {"rolled back", [&] { Change("ROLLBACK"); }, 20},
        };
        // An open waits five seconds for a held table: one text stands for the others.
        if (text == texts[0]) {
            steps.push_back({"held by another session", [&] { HoldTableAsAnotherSession(); }, 10});
            steps.push_back({"released", [&] { ReleaseHeldTable(); }, 20});
        }
        SCOPED_TRACE(text);
        ExpectEachRunAsNew(steps, std::span(&text, 1), 10);
    }
}

// A kept chain whose large table is reached through its index: each run
// chooses its way to the table anew, whether the index is there or not.
TEST_F(QueryRerun, AKeptChainReachesItsLargeTableThroughTheIndexOfTheRun)
{
    Change("CREATE TABLE TbD (Doc INTEGER, Client INTEGER, Kind VARCHAR(10), PRIMARY KEY (Doc))");
    Change("INSERT INTO TbD VALUES (10, 1, 'Devis'), (20, 2, 'Facture'), (30, 1, 'Avoir')");
    Change("CREATE TABLE TbC (Id INTEGER, Name VARCHAR(10), PRIMARY KEY (Id))");
    Change("INSERT INTO TbC VALUES (1, 'Durand'), (2, 'Martin')");
    Change("CREATE TABLE TbM (Id INTEGER, Doc INTEGER, Code VARCHAR(5))");
    for (std::int32_t id = 100; id < 160; ++id)
        Change("INSERT INTO TbM VALUES (" + std::to_string(id) + ", " + std::to_string(10 * (1 + id % 3)) + ", 'L')");
    const std::string text = "SELECT l.Id, d.Kind, c.Name FROM TbD d, TbM l, TbC c "
                             "WHERE l.Doc = d.Doc AND d.Client = c.Id AND d.Doc = :Doc";
    const struct {
        const char *Step;
        std::function<void()> Change;
    } steps[] = {
        {"no index", [] {}},
        {"new index", [&] { Change("CREATE INDEX IxDoc ON TbM (Doc)"); }},
        {"rows added", [&] { Change("INSERT INTO TbM VALUES (200, 20, 'M'), (201, 30, 'M')"); }},
        {"rows deleted", [&] { Change("DELETE FROM TbM WHERE Id < 130"); }},
        {"dropped index", [&] { Change("DROP INDEX TbM.IxDoc"); }},
        {"index on two columns", [&] { Change("CREATE INDEX IxDocId ON TbM (Doc, Id)"); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Step);
        step.Change();
        for (const std::int32_t doc : {10, 20, 30, 40})
            ExpectAsNew(text, Doc(doc));
    }
}

// Groups and totals with subqueries over another table, run again and
// again, read that table as it stands at each run and leave it closed in
// between: rows changed, the table opened alone, altered, dropped, made again.
TEST_F(QueryRerun, AKeptGroupReadsItsSubqueryTableAsItNowStands)
{
    const auto makeRates = [&](const char *Type) {
        Change(std::string("CREATE TABLE TbR (Id INTEGER, Rate ") + Type + ", PRIMARY KEY (Id))");
        Change("INSERT INTO TbR VALUES (10, 6), (20, 20)");
    };
    makeRates("FLOAT");
    const std::string text = "SELECT l.Doc, (SELECT r.Rate FROM TbR r WHERE r.Id = l.Doc) AS R, SUM(l.HT) AS S, "
                             "ROUND(SUM(l.HT) * (SELECT r.Rate FROM TbR r WHERE r.Id = l.Doc) / 100, 2) AS V "
                             "FROM TbL l WHERE l.Id > 1 AND l.Doc < 30 GROUP BY l.Doc";
    const std::string totals = "SELECT (SELECT MAX(r.Rate) FROM TbR r) AS R, SUM(l.HT) AS S FROM TbL l";
    const struct {
        const char *Step;
        std::function<void()> Change;
    } steps[] = {
        {"same tables", [] {}},
        {"rate changed", [&] { Change("UPDATE TbR SET Rate = 10 WHERE Id = 20"); }},
        {"rate deleted and added again",
         [&] {
             Change("DELETE FROM TbR WHERE Id = 20");
             Change("INSERT INTO TbR VALUES (20, 8.5)");
         }},
        {"opened alone",
         [&] {
             TKLDTable exclusive;
             exclusive.SetDatabaseName("db");
             exclusive.SetTableName("TbR");
             exclusive.SetExclusive(true);
             exclusive.Open();
             EXPECT_EQ(exclusive.RecordCount(), 2);
         }},
        {"column added", [&] { Change("ALTER TABLE TbR ADD (Note VARCHAR(10))"); }},
        {"dropped", [&] { Change("DROP TABLE TbR"); }},
        {"made again, whole rates", [&] { makeRates("INTEGER"); }},
    };
    FQuery->Close();
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Step);
        step.Change();
        for (const std::string &sql : {text, totals}) {
            ExpectAsNew(sql);
            EXPECT_EQ(AnswerOf(*FQuery, sql, {}).Error != 0, std::string(step.Step) == "dropped");
        }
    }
}

// Groups and totals whose select list holds subqueries run on their tree
// again, the subqueries' table closed between runs and read anew at each:
// another session's rows, a rollback, an index, the table held by another
// session, its rate's type changed.
TEST_F(QueryRerun, AKeptGroupWithSubqueriesRunsOnItsTreeAsANewQuery)
{
    FDatabase->Close();
    FDatabase->SetMultiUser(true);
    Change("CREATE TABLE TbR (Id INTEGER, Rate FLOAT, PRIMARY KEY (Id))");
    Change("INSERT INTO TbR VALUES (10, 6), (20, 20)");
    const char *const texts[] = {
        "SELECT l.Doc, (SELECT r.Rate FROM TbR r WHERE r.Id = l.Doc) AS R, SUM(l.HT) AS S, "
        "ROUND(SUM(l.HT) * (SELECT r.Rate FROM TbR r WHERE r.Id = l.Doc) / 100, 2) AS V "
        "FROM TbL l WHERE l.Doc < 30 GROUP BY l.Doc",
        // Not correlated: read once a run.
        "SELECT (SELECT MAX(r.Rate) FROM TbR r) AS R, SUM(l.HT) AS S FROM TbL l",
        // A correlated range, and a row that may be missing.
        "SELECT l.Doc, (SELECT COUNT(*) FROM TbR r WHERE r.Id <= l.Doc) AS N, "
        "(SELECT r.Rate FROM TbR r WHERE r.Id = l.Doc + 10) AS RN, COUNT(*) AS C FROM TbL l GROUP BY l.Doc",
    };
    ExpectTheSameTree(texts);
    std::unique_ptr<TOtherSession> other;
    std::unique_ptr<TKLDTable> held;
    const struct {
        const char *Step;
        std::function<void()> Change;
    } steps[] = {
        {"same tables", [] {}},
        {"another session's rate",
         [&] {
             TOtherSession writer(FileName());
             std::unique_ptr<TKLDTable> t = writer.OpenTable("TbR");
             t->Append();
             t->FieldByName("Id").SetAsInteger(30);
             t->FieldByName("Rate").SetAsFloat(5.5);
             t->Post();
         }},
        {"a transaction's rate",
         [&] {
             Change("START TRANSACTION");
             Change("UPDATE TbR SET Rate = 7 WHERE Id = 10");
             Change("DELETE FROM TbR WHERE Id = 30");
         }},
        {"rolled back", [&] { Change("ROLLBACK"); }},
        {"an index on the rates", [&] { Change("CREATE INDEX IxRate ON TbR (Rate)"); }},
        {"held by another session",
         [&] {
             other = std::make_unique<TOtherSession>(FileName());
             held = std::make_unique<TKLDTable>();
             held->SetSessionName("Autre");
             held->SetDatabaseName("Autre");
             held->SetTableName("TbR");
             held->SetExclusive(true);
             held->Open();
         }},
        {"released",
         [&] {
             held.reset();
             other.reset();
         }},
        {"made again alike",
         [&] {
             Change("DROP TABLE TbR");
             Change("CREATE TABLE TbR (Id INTEGER, Rate FLOAT, PRIMARY KEY (Id))");
             Change("INSERT INTO TbR VALUES (10, 2.1), (20, 19.6), (30, 5)");
         }},
        {"rates made whole numbers",
         [&] {
             Change("DROP TABLE TbR");
             Change("CREATE TABLE TbR (Id INTEGER, Rate SMALLINT, PRIMARY KEY (Id))");
             Change("INSERT INTO TbR VALUES (10, 6), (20, 20), (30, 5)");
         }},
    };
    FQuery->Close();
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Step);
        step.Change();
        for (const char *text : texts) {
            // An open waits five seconds for a held table: one text stands
            // for the others.
            if (held && text != texts[0])
                continue;
            const TAnswer again = AnswerOf(*FQuery, text, {});
            TKLDQuery fresh("qFresh");
            fresh.SetDatabaseName("db");
            EXPECT_EQ(again, AnswerOf(fresh, text, {})) << text;
            EXPECT_EQ(again.Error != 0, held != nullptr) << again;
        }
    }
    ExpectTheSameTree(texts);
}

TEST_F(QueryRerun, ARunAfterAFailedOneAnswersAsANewQuery)
{
    // The division fails on the row of HT 0, the other documents run.
    Change("INSERT INTO TbL VALUES (8, 40, 'Z', 0)");
    const char *const texts[] = {"SELECT Id, 10 / HT AS R FROM TbL WHERE Doc = :Doc",
                                 "SELECT TOP 1 Id FROM TbL WHERE Doc = :Doc AND 10 / HT > 0 ORDER BY Id DESC"};
    for (const char *text : texts)
        for (const std::int32_t doc : {10, 40, 10, 40, 20})
            ExpectAsNew(text, Doc(doc));
    // A run that fails because its table is gone, then runs once it is back.
    Change("DROP TABLE TbL");
    for (const char *text : texts)
        ExpectAsNew(text, Doc(10));
    Change("CREATE TABLE TbL (Id INTEGER, Doc INTEGER, HT FLOAT)");
    Change("INSERT INTO TbL VALUES (1, 10, 4)");
    for (const char *text : texts)
        ExpectAsNew(text, Doc(10));
    // A text that does not parse fails alike every time.
    for (int i = 0; i < 2; ++i)
        ExpectAsNew("SELECT Id FROM TbL WHERE", {});
}

TEST_F(QueryRerun, AClosedQueryHoldsNoTable)
{
    ASSERT_FALSE(AnswerOf(*FQuery, "SELECT * FROM TbL WHERE Doc = :Doc", Doc(10)).Error);
    // Its result table was kept for the next run.
    EXPECT_EQ(FQuery->ResultTablePool().Count(), 1u);
    // The table it read can be dropped and made again at once.
    Change("DROP TABLE TbL");
    Change("CREATE TABLE TbL (Id INTEGER, Doc INTEGER)");
    Change("INSERT INTO TbL VALUES (9, 10)");
    ExpectAsNew("SELECT * FROM TbL WHERE Doc = :Doc", Doc(10));
    // Prepared, it answers as a new query too, run after run.
    FQuery->Close();
    FQuery->SetSQLText("SELECT Id FROM TbL WHERE Doc = :Doc");
    FQuery->ParamByName("Doc").SetAsInteger(10);
    FQuery->Prepare();
    for (int i = 0; i < 3; ++i) {
        FQuery->Open();
        ASSERT_FALSE(FQuery->Eof());
        EXPECT_EQ(FQuery->Fields(0).AsString(), "9");
        FQuery->Close();
        EXPECT_TRUE(FQuery->Prepared());
    }
    // The database closing frees what the query kept.
    FQuery->CloseForDatabase();
    EXPECT_EQ(FQuery->ResultTablePool().Count(), 0u);
    EXPECT_EQ(FQuery->StoredTablePool().Count(), 0u);
}

// A query keeps the tables its statement read, closed, for its next runs:
// open at once by another component, exclusively, they are the query's own
// again at its next run, and a query moved to another database reads that
// one's.
TEST_F(QueryRerun, KeptTablesAreClosedBetweenRuns)
{
    TKLDDatabase other(nullptr, "db2");
    other.SetDatabaseName("db2");
    other.SetDatabaseFileName(FileName() + "2");
    other.CreateDatabase();
    TKLDQuery otherChanges("qOther");
    otherChanges.SetDatabaseName("db2");
    for (const char *sql : {"CREATE TABLE TbL (Id INTEGER, Doc INTEGER, Code VARCHAR(5), HT FLOAT)",
                            "INSERT INTO TbL VALUES (1, 10, 'Z', 9), (2, 10, 'Y', 8)"}) {
        otherChanges.SetSQLText(sql);
        otherChanges.ExecSQL();
    }
    const std::string text = "SELECT a.Id, b.Code FROM TbL a, TbL b WHERE a.Id = b.Id AND a.Doc = 10 ORDER BY 1";
    const std::vector<std::string> own = {"Id,Code", "1,A", "2,B", "3,A"};
    FQuery->Close();
    FQuery->SetSQLText(text);
    FQuery->Prepare();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(AnswerOf(*FQuery, text, {}).Lines, own);
        TKLDTable exclusive;
        exclusive.SetDatabaseName("db");
        exclusive.SetTableName("TbL");
        exclusive.SetExclusive(true);
        exclusive.Open();
        EXPECT_EQ(exclusive.RecordCount(), 6);
        exclusive.Close();
    }
    // Read backward on its key for one text, a table is read in its own
    // order by the next.
    Change("INSERT INTO TbL VALUES (9, 40, 'E', 1), (7, 40, 'F', 2), (8, 40, 'G', 3)");
    for (int round = 0; round < 2; ++round)
        for (const char *ordered : {"SELECT Id, Code FROM TbL ORDER BY Id DESC", "SELECT Id, Code FROM TbL",
                                    "SELECT TOP 3 Id FROM TbL ORDER BY Id DESC", "SELECT Id FROM TbL WHERE Doc = :Doc"})
            ExpectAsNew(ordered, std::string(ordered).find(":Doc") != std::string::npos ? Doc(40) : Binder());
    Change("DELETE FROM TbL WHERE Id > 6");
    // Its records' buffers too: a memo read, changed and grown between runs.
    Change("CREATE TABLE TbM (Id INTEGER, M MEMO, PRIMARY KEY (Id))");
    Change("INSERT INTO TbM VALUES (1, 'short'), (2, NULL)");
    const std::string memo = "SELECT a.Id, b.M FROM TbM a, TbM b WHERE a.Id = b.Id ORDER BY 1";
    const char *const memoChanges[] = {"UPDATE TbM SET M = 'longer than the first text' WHERE Id = 1",
                                       "UPDATE TbM SET M = 'now here' WHERE Id = 2",
                                       "ALTER TABLE TbM ADD (N VARCHAR(200))", "UPDATE TbM SET M = NULL"};
    ExpectAsNew(memo);
    for (const char *change : memoChanges) {
        SCOPED_TRACE(change);
        Change(change);
        ExpectAsNew(memo);
        ExpectAsNew(memo);
    }
    FQuery->Close();
    FQuery->UnPrepare();
    ASSERT_FALSE(AnswerOf(*FQuery, text, {}).Error);
    for (const char *name : {"db2", "db", "db2"}) {
        FQuery->Close();
        FQuery->SetDatabaseName(name);
        const TAnswer answer = AnswerOf(*FQuery, text, {});
        TKLDQuery fresh("qFresh");
        fresh.SetDatabaseName(name);
        EXPECT_EQ(answer, AnswerOf(fresh, text, {})) << name;
        EXPECT_EQ(answer.Lines.size(), std::string(name) == "db" ? 4u : 3u) << name;
    }
    FQuery->Close();
    FQuery->SetDatabaseName("db");
}

// A table read again and again shows the rows of the moment: those a
// transaction added, then none of them once it rolled back, then those
// committed, read through the query's kept table and a plain one alike.
TEST_F(QueryRerun, KeptTablesShowTheRowsOfEachRun)
{
    const std::string text = "SELECT a.Id FROM TbL a, TbL b WHERE a.Id = b.Id";
    const auto count = [&] {
        const TAnswer answer = AnswerOf(*FQuery, text, {});
        EXPECT_FALSE(answer.Error);
        auto t = Table("TbL");
        t->Open();
        EXPECT_EQ(t->RecordCount() + 1, static_cast<std::int64_t>(answer.Lines.size()));
        return answer.Lines.size() - 1;
    };
    EXPECT_EQ(count(), 6u);
    for (const char *end : {"ROLLBACK", "COMMIT"}) {
        SCOPED_TRACE(end);
        const std::size_t before = count();
        Change("START TRANSACTION");
        Change("INSERT INTO TbL VALUES (" + std::to_string(20 + before) + ", 1, 'T', 1)");
        EXPECT_EQ(count(), before + 1);
        Change("INSERT INTO TbL VALUES (" + std::to_string(40 + before) + ", 1, 'T', 1)");
        EXPECT_EQ(count(), before + 2);
        Change(end);
        EXPECT_EQ(count(), std::string(end) == "COMMIT" ? before + 2 : before);
        EXPECT_EQ(count(), std::string(end) == "COMMIT" ? before + 2 : before);
    }
}

TEST_F(QueryRerun, UnnamedColumnsKeepTheirResultTable)
{
    // Named afresh at every run, the columns still find the table of the
    // last run, whose rows were its own.
    const std::string text = "SELECT COUNT(*), MAX(Id) + 1 FROM TbL WHERE Doc = :Doc";
    for (const std::int32_t doc : {10, 20, 99, 10}) {
        ExpectAsNew(text, Doc(doc));
        EXPECT_EQ(FQuery->ResultTablePool().Count(), 1u);
    }
    FQuery->Close();
    FQuery->SetSQLText(text);
    FQuery->ParamByName("Doc").SetAsInteger(20);
    FQuery->Open();
    ASSERT_EQ(FQuery->FieldCount(), 2);
    EXPECT_NE(FQuery->Fields(0).FieldName(), FQuery->Fields(1).FieldName());
    EXPECT_EQ(FQuery->Fields(0).AsString() + "," + FQuery->Fields(1).AsString(), "2,6");
    EXPECT_EQ(FQuery->FieldByName(FQuery->Fields(1).FieldName()).AsInteger(), 6);
}

TEST_F(QueryRerun, KeptTablesOutliveTheirDatabaseClosing)
{
    const std::string text = "SELECT Id, Code FROM TbL WHERE Doc = :Doc";
    const TAnswer first = AnswerOf(*FQuery, text, Doc(10));
    ASSERT_FALSE(first.Error);
    ASSERT_EQ(FQuery->ResultTablePool().Count(), 1u);
    // Closed, the query is not among the database's open datasets: its kept
    // table must still give way when the database closes and opens again.
    FChanges->Close();
    FDatabase->Close();
    FDatabase->Open();
    EXPECT_EQ(AnswerOf(*FQuery, text, Doc(10)), first);
    // And a database freed before the query leaves it nothing to touch.
    ASSERT_FALSE(AnswerOf(*FQuery, text, Doc(20)).Error);
    FChanges.reset();
    FDatabase.reset();
    FQuery.reset();
}

// A field as the program sees it: name, number, type, size, NOT NULL, kind
// and value; then the definitions the dataset shows of fields and indexes.
std::string FieldsOf(TKLDDataSet &Data)
{
    std::string text;
    for (std::int32_t i = 0; i < Data.FieldCount(); ++i) {
        const TField &f = Data.Fields(i);
        text += f.FieldName() + "#" + std::to_string(f.FieldNo()) + ":" + std::to_string(f.DataType()) + "/" +
                std::to_string(f.Size()) + (f.Required() ? "R" : "") + "k" + std::to_string(f.FieldKind()) + "=" +
                (f.FieldKind() != fkData || f.IsNull() ? std::string("-") : f.AsString()) + ";";
    }
    for (std::int32_t i = 0; i < Data.FieldDefs().Count(); ++i) {
        const TFieldDef &d = Data.FieldDefs()[i];
        text += "|" + d.Name + ":" + std::to_string(d.DataType) + "/" + std::to_string(d.Size) + (d.Required ? "R" : "");
    }
    for (std::int32_t i = 0; i < Data.IndexDefs().Count(); ++i) {
        const TIndexDef &d = Data.IndexDefs()[i];
        text += "|" + d.Name + "(" + d.Fields + ")" + std::to_string(d.Options) + "/" + d.DescFields + "/" +
                d.CaseInsFields;
    }
    return text;
}

// A dataset opened again keeps the fields of its last open that are the
// same in every way: each step changes one thing of one column (its size,
// type, NOT NULL, name, place, the number of columns, the indexes), and the
// fields and definitions must still be those of a new dataset.
TEST_F(QueryRerun, ReopenedFieldsAreThoseOfANewDataset)
{
    const char *const tables[] = {
        "F1 (X VARCHAR(5), Y INTEGER)", "F2 (X VARCHAR(8), Y INTEGER)",          "F3 (X VARCHAR(8), Y FLOAT)",
        "F4 (X VARCHAR(8) NOT NULL, Y FLOAT, PRIMARY KEY (X))", "F5 (Z VARCHAR(8), Y FLOAT, PRIMARY KEY (Z))",
        "F6 (Y FLOAT, Z VARCHAR(8))", "F7 (Y FLOAT)",
    };
    for (const char *table : tables) {
        const std::string name(table, 2);
        Change(std::string("CREATE TABLE ") + table);
        const std::string values = name == "F4"   ? "(X, Y) VALUES ('x', 4)"
                                   : name == "F5" ? "(Z, Y) VALUES ('z', 5)"
                                                  : "(Y) VALUES (" + std::string(1, name[1]) + ")";
        Change("INSERT INTO " + name + " " + values);
    }
    Change("CREATE INDEX F5ByYZ ON F5 (Y DESC, Z)");
    Change("CREATE INDEX F6ByZ ON F6 (Z)");
    const auto expectAsNew = [&](const std::string &SQL) {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->Open();
        TKLDQuery fresh("qFresh");
        fresh.SetDatabaseName("db");
        fresh.SetSQLText(SQL);
        fresh.Open();
        EXPECT_EQ(FieldsOf(*FQuery), FieldsOf(fresh)) << SQL;
    };
    for (const char *table : tables)
        expectAsNew("SELECT * FROM " + std::string(table, 2));
    expectAsNew("SELECT * FROM F1");
    expectAsNew("SELECT * FROM F1");

    // A table with a calculated field opened over each table in turn, then
    // again once a column came before that field.
    TKLDTable kept;
    kept.SetDatabaseName("db");
    kept.AddCalculatedField("C", ftInteger);
    const auto expectTableAsNew = [&](const std::string &Name) {
        kept.SetTableName(Name);
        kept.Open();
        TKLDTable fresh;
        fresh.SetDatabaseName("db");
        fresh.SetTableName(Name);
        fresh.AddCalculatedField("C", ftInteger);
        fresh.Open();
        EXPECT_EQ(FieldsOf(kept), FieldsOf(fresh)) << Name;
        kept.Close();
    };
    for (const char *table : tables)
        expectTableAsNew(std::string(table, 2));
    expectTableAsNew("F7");
    Change("ALTER TABLE F7 ADD (C2 INTEGER)");
    expectTableAsNew("F7");
}

// An UPDATE text that differs from the last one only in its literals runs on
// that one's parse, its constants given the new values. Each step runs its
// text on the fixture's query over TbL and on a new query over TbM, a copy
// of TbL given the same changes, and both must count, change and fail alike;
// Kept says that the step ran on the last parse.
TEST_F(QueryRerun, UpdatesWithOtherLiteralsChangeRowsAsNewOnes)
{
    FDatabase->Close();
    FDatabase->SetMultiUser(true);
    Change("CREATE TABLE TbM (Id INTEGER, Doc INTEGER, Code VARCHAR(5), HT FLOAT, PRIMARY KEY (Id))");
    Change("INSERT INTO TbM SELECT * FROM TbL");
    const auto addRowAsAnotherSession = [&](const char *Table, std::int32_t Id) {
        TOtherSession writer(FileName());
        std::unique_ptr<TKLDTable> t = writer.OpenTable(Table);
        t->Append();
        t->FieldByName("Id").SetAsInteger(Id);
        t->FieldByName("Doc").SetAsInteger(10);
        t->Post();
    };
    const struct {
        const char *Change; // nullptr: none; "+": a row from another session; else statements apart by "|"
        const char *Update;
        bool Kept;
    } steps[] = {
        {nullptr, "UPDATE %T SET Code = 'X', HT = 1.5 WHERE Doc = 10", false},
        {nullptr, "UPDATE %T SET Code = 'Y', HT = 2.25 WHERE Doc = 20", true},
        {"CREATE INDEX IxDoc ON %T (Doc)", "UPDATE %T SET Code = 'Z', HT = 3.5 WHERE Doc = 10", true},
        {nullptr, "UPDATE %T SET Code = 'W', HT = 4.5 WHERE Doc = 30", true},
        {"DROP INDEX %T.IxDoc", "UPDATE %T SET Code = 'V', HT = 5.5 WHERE Doc = 20", true},
        {"ALTER TABLE %T ADD (Note VARCHAR(10))", "UPDATE %T SET Code = 'U', HT = 6.5 WHERE Doc = 10", true},
        {"+", "UPDATE %T SET Code = 'T', HT = 7.5 WHERE Doc = 10", true},
        // Changes apart by "|": an index dropped and made again, then a column added.
        {"CREATE INDEX IxDoc ON %T (Doc)", "UPDATE %T SET Code = 'Ta', HT = 7.75 WHERE Doc = 20", true},
        {"DROP INDEX %T.IxDoc|CREATE INDEX IxDoc ON %T (Doc)", "UPDATE %T SET Code = 'Tb', HT = 8.25 WHERE Doc = 10",
         true},
        {"ALTER TABLE %T ADD (Memo VARCHAR(10))", "UPDATE %T SET Code = 'Tc', HT = 8.75 WHERE Doc = 20", true},
        // An empty text is NULL, a number beyond 32 bits another type.
        {nullptr, "UPDATE %T SET Code = '', HT = 8.5 WHERE Doc = 10", false},
        {nullptr, "UPDATE %T SET Code = 'S', HT = 9.5 WHERE Doc = 3000000000", false},
        // Taken by the parse of the last text of its types, two texts back.
        {nullptr, "UPDATE %T SET Code = 'R', HT = 1.25 WHERE Doc = 20", true},
        {nullptr, "UPDATE %T SET Code = 'Rb', HT = 1.75 WHERE Doc = 30", true},
        // A run that fails for a dropped column leaves no parse for the next.
        {"ALTER TABLE %T DROP (Code)", "UPDATE %T SET Code = 'Q', HT = 2.5 WHERE Doc = 10", true},
        {"ALTER TABLE %T ADD (Code VARCHAR(5))", "UPDATE %T SET Code = 'P', HT = 3.5 WHERE Doc = 10", false},
        {nullptr, "UPDATE %T SET Code = 'O', HT = 4.5 WHERE Doc = 11", true},
        // A bad value, then a duplicate key, after a run that went well.
        {nullptr, "UPDATE %T SET Doc = '11' WHERE Id = 1", false},
        {nullptr, "UPDATE %T SET Doc = '1x' WHERE Id = 2", true},
        {nullptr, "UPDATE %T SET Doc = '12' WHERE Id = 3", false},
        {nullptr, "UPDATE %T SET Id = 60 WHERE Id = 6", false},
        {nullptr, "UPDATE %T SET Id = 1 WHERE Id = 2", true},
        {nullptr, "UPDATE %T SET Id = 6 WHERE Id = 60", false},
        // A pattern the parse may cut is read again for each text.
        {nullptr, "UPDATE %T SET Code = 'N' WHERE Code LIKE 'P%'", false},
        {nullptr, "UPDATE %T SET Code = 'M' WHERE Code LIKE 'N_'", false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Update);
        if (step.Change && std::string(step.Change) == "+") {
            addRowAsAnotherSession("TbL", 70 + static_cast<std::int32_t>(&step - steps));
            addRowAsAnotherSession("TbM", 70 + static_cast<std::int32_t>(&step - steps));
        } else if (step.Change) {
            ChangeBoth(step.Change);
        }
        ExpectChangeAsNew(step.Update, step.Kept);
    }
    // Changes taken back with their transaction, then a run after them.
    for (const bool commit : {false, true}) {
        FDatabase->StartTransaction();
        std::int64_t counts[2] = {};
        for (const char *table : {"TbL", "TbM"}) {
            TKLDQuery query("qTransaction");
            query.SetDatabaseName("db");
            query.SetSQLText(OnTable("UPDATE %T SET Code = 'L', HT = 5.25 WHERE Doc = 10", table));
            query.ExecSQL();
            counts[table[2] == 'M'] = query.RowsAffected();
        }
        EXPECT_EQ(counts[0], counts[1]);
        FQuery->Close();
        FQuery->SetSQLText("UPDATE TbL SET Code = 'K', HT = 6.25 WHERE Doc = 20");
        FQuery->ExecSQL();
        Change("UPDATE TbM SET Code = 'K', HT = 6.25 WHERE Doc = 20");
        if (commit)
            FDatabase->Commit();
        else
            FDatabase->Rollback();
        FQuery->Close();
        FQuery->SetSQLText("UPDATE TbL SET Code = 'J', HT = 7.25 WHERE Doc = 30");
        FQuery->ExecSQL();
        Change("UPDATE TbM SET Code = 'J', HT = 7.25 WHERE Doc = 30");
        EXPECT_EQ(AnswerOf(*FQuery, "SELECT * FROM TbL ORDER BY Id", {}),
                  AnswerOf(*FChanges, "SELECT * FROM TbM ORDER BY Id", {}));
    }
}

// A SELECT text that differs from the last one only in the literals of its
// conditions runs on that one's parse; a literal the parse reads otherwise
// (a select list, a pattern, TOP, ORDER BY by position, a subquery) has the
// text parsed again. Each step runs its text on the fixture's query and on
// a new one: both answer alike; Kept says that the step ran on a kept parse.
TEST_F(QueryRerun, SelectsWithOtherLiteralsAnswerAsNewOnes)
{
    const struct {
        const char *Change; // statements apart by "|", made before the step
        const char *Select;
        bool Kept;
    } steps[] = {
        {nullptr, "SELECT Id, Code FROM TbL WHERE Doc = 10 ORDER BY Id", false},
        {nullptr, "SELECT Id, Code FROM TbL WHERE Doc = 20 ORDER BY Id", true},
        {nullptr, "SELECT SUM(HT), COUNT(*) FROM TbL WHERE Doc = 10", false},
        {nullptr, "SELECT SUM(HT), COUNT(*) FROM TbL WHERE Doc = 30", true},
        {nullptr, "SELECT SUM(HT), COUNT(*) FROM TbL WHERE Doc = 99", true},
        // By key: a NULL, no row, a text where a number stood.
        {nullptr, "SELECT Code, HT FROM TbL WHERE Id = 4", false},
        {nullptr, "SELECT Code, HT FROM TbL WHERE Id = 5", true},
        {nullptr, "SELECT Code, HT FROM TbL WHERE Id = 99", true},
        {nullptr, "SELECT Code, HT FROM TbL WHERE Id = '6'", false},
        {nullptr, "SELECT Code, HT FROM TbL WHERE Id = '1'", true},
        {nullptr, "SELECT Code, HT FROM TbL WHERE Id = ''", false},
        // Rows deleted and changed in the open transaction, then taken back.
        {"BEGIN|DELETE FROM TbL WHERE Id = 2|UPDATE TbL SET Code = 'Z' WHERE Id = 3",
         "SELECT Code, HT FROM TbL WHERE Id = '2'", true},
        {nullptr, "SELECT Code, HT FROM TbL WHERE Id = '3'", true},
        // Four other texts ran since this one's parse, which the query let go.
        {nullptr, "SELECT Id, Code FROM TbL WHERE Doc = 10 ORDER BY Id", false},
        {nullptr, "SELECT Id, Code FROM TbL WHERE Doc = 30 ORDER BY Id", true},
        {"ROLLBACK", "SELECT Code, HT FROM TbL WHERE Id = '2'", true},
        {nullptr, "SELECT Id, Code FROM TbL WHERE Doc = 10 ORDER BY Id", true},
        // An index made between runs.
        {"CREATE INDEX IxDoc ON TbL (Doc)", "SELECT Id, Code FROM TbL WHERE Doc = 20 ORDER BY Id", true},
        {nullptr, "SELECT SUM(HT), COUNT(*) FROM TbL WHERE Doc = 10", false},
        {nullptr, "SELECT SUM(HT), COUNT(*) FROM TbL WHERE Doc = 20", true},
        // Two blocks, and a join whose ON holds a literal.
        {nullptr, "SELECT Id FROM TbL WHERE Doc = 10 UNION SELECT Id FROM TbL WHERE Doc = 30", false},
        {nullptr, "SELECT Id FROM TbL WHERE Doc = 20 UNION SELECT Id FROM TbL WHERE Doc = 10", true},
        {nullptr, "SELECT a.Id, b.Id FROM TbL a INNER JOIN TbL b ON a.Doc = b.Doc AND b.Id = 1 ORDER BY a.Id", false},
        {nullptr, "SELECT a.Id, b.Id FROM TbL a INNER JOIN TbL b ON a.Doc = b.Doc AND b.Id = 4 ORDER BY a.Id", true},
        // Literals read otherwise: each text is parsed again.
        {nullptr, "SELECT Code, 'x' FROM TbL WHERE Id = 1", false},
        {nullptr, "SELECT Code, 'yyy' FROM TbL WHERE Id = 1", false},
        {nullptr, "SELECT Id FROM TbL WHERE Code LIKE 'A%' ORDER BY Id", false},
        {nullptr, "SELECT Id FROM TbL WHERE Code LIKE 'B%' ORDER BY Id", false},
        {nullptr, "SELECT TOP 2 Id FROM TbL WHERE Doc = 10 ORDER BY Id", false},
        {nullptr, "SELECT TOP 1 Id FROM TbL WHERE Doc = 10 ORDER BY Id", false},
        {nullptr, "SELECT Id, Code FROM TbL WHERE Doc = 10 ORDER BY 2, 1", false},
        {nullptr, "SELECT Id, Code FROM TbL WHERE Doc = 10 ORDER BY 1, 2", false},
        {nullptr, "SELECT Id FROM TbL WHERE Doc IN (SELECT Doc FROM TbL WHERE Id = 4) ORDER BY Id", false},
        {nullptr, "SELECT Id FROM TbL WHERE Doc IN (SELECT Doc FROM TbL WHERE Id = 6) ORDER BY Id", false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(std::to_string(&step - steps) + ": " + step.Select);
        if (step.Change) {
            std::istringstream statements(step.Change);
            for (std::string change; std::getline(statements, change, '|');) {
                if (change == "BEGIN")
                    FDatabase->StartTransaction();
                else if (change == "ROLLBACK")
                    FDatabase->Rollback();
                else
                    Change(change);
            }
        }
        TKLDSQLProcessor *processor = nullptr;
        std::int64_t parses = -1;
        const TAnswer again = AnswerOf(*FQuery, step.Select, [&](TParams &) {
            FQuery->Prepare();
            processor = FQuery->StmtHandle();
            parses = processor->ParseCount();
        });
        ASSERT_NE(processor, nullptr);
        EXPECT_EQ(processor->ParseCount() == parses, step.Kept);
        TKLDQuery fresh("qFresh");
        fresh.SetDatabaseName("db");
        EXPECT_EQ(again, AnswerOf(fresh, step.Select, {}));
    }
}

// An INSERT text that differs from the last one only in its literals runs
// on that one's parse, one row or several, with a column list or without.
// Each step runs its text on the fixture's query into TbL and on a new
// query into TbM, made and changed alike: both must count, insert and fail
// alike, with the same message; Kept says that the step ran on a kept parse.
TEST_F(QueryRerun, InsertsWithOtherLiteralsAddRowsAsNewOnes)
{
    for (const char *table : {"TbL", "TbM"}) {
        if (table[2] == 'L')
            Change("DROP TABLE TbL");
        Change(OnTable("CREATE TABLE %T (Id INTEGER, D DATE, Code VARCHAR(5), HT FLOAT, PRIMARY KEY (Id))", table));
    }
    const struct {
        const char *Change;
        const char *Insert;
        bool Kept;
    } steps[] = {
        {nullptr, "INSERT INTO %T VALUES (1, '2026-12-20', 'A', 1.5)", false},
        {nullptr, "INSERT INTO %T VALUES (2, '2026-12-21', 'Bé', 2.25)", true},
        // An integer where a decimal stood, a decimal again, a number
        // beyond 32 bits: each type keeps its own parse.
        {nullptr, "INSERT INTO %T VALUES (3, '2026-12-22', 'C', 3)", false},
        {nullptr, "INSERT INTO %T VALUES (4, '2026-12-23', 'D', 4.5)", true},
        {nullptr, "INSERT INTO %T VALUES (3000000000, '2026-12-23', 'D', 4.5)", false},
        // A text too long, a bad date, a duplicate key, a run after each.
        {nullptr, "INSERT INTO %T VALUES (5, '2026-12-24', 'Trop long', 5.5)", true},
        {nullptr, "INSERT INTO %T VALUES (5, '2026-12-24', 'E', 5.5)", false},
        {nullptr, "INSERT INTO %T VALUES (6, '2026-13-45', 'F', 6.5)", true},
        {nullptr, "INSERT INTO %T VALUES (6, '2026-12-25', 'F', 6.5)", false},
        {nullptr, "INSERT INTO %T VALUES (1, '2026-12-26', 'G', 7.5)", true},
        {nullptr, "INSERT INTO %T VALUES (7, '2026-12-26', 'G', 7.5)", false},
        // NULL, then a value where it stood; the empty text is NULL.
        {nullptr, "INSERT INTO %T VALUES (8, NULL, 'H', 8.5)", false},
        {nullptr, "INSERT INTO %T VALUES (9, NULL, 'I', 9.5)", true},
        {nullptr, "INSERT INTO %T VALUES (10, '', 'J', 1.5)", false},
        {nullptr, "INSERT INTO %T VALUES (11, '2027-01-01', 'K', 1.5)", true},
        // Several rows, the second one failing.
        {nullptr, "INSERT INTO %T VALUES (20, '2027-01-02', 'L', 1.5), (21, '2027-01-03', 'M', 2.5)", false},
        {nullptr, "INSERT INTO %T VALUES (22, '2027-01-04', 'N', 3.5), (23, '2027-01-05', 'O', 4.5)", true},
        {nullptr, "INSERT INTO %T VALUES (24, '2027-01-06', 'P', 5.5), (22, '2027-01-07', 'Q', 6.5)", true},
        // A column list, with a count of values that does not match it.
        {nullptr, "INSERT INTO %T (Id, Code) VALUES (30, 'R')", false},
        {nullptr, "INSERT INTO %T (Id, Code) VALUES (31, 'S')", true},
        {nullptr, "INSERT INTO %T (Id, Code) VALUES (32, 'T', 3)", false},
        // The table changed between runs.
        {"ALTER TABLE %T ADD (Note VARCHAR(10))", "INSERT INTO %T (Id, Code) VALUES (33, 'U')", true},
        {"ALTER TABLE %T DROP (Code)", "INSERT INTO %T (Id, Code) VALUES (34, 'V')", true},
        {"ALTER TABLE %T ADD (Code VARCHAR(5))", "INSERT INTO %T (Id, Code) VALUES (35, 'W')", false},
        {nullptr, "INSERT INTO %T VALUES (40, '2027-02-01', 4.5, 'Note', 'X')", false},
        {nullptr, "INSERT INTO %T VALUES (41, '2027-02-02', 5.5, 'Note', 'Y')", true},
        // Literals written as before, then changed.
        {nullptr, "INSERT INTO %T VALUES (42, '2027-02-02', 5.5, 'Note', 'Y')", true},
        {nullptr, "INSERT INTO %T VALUES (43, '2027-02-02', 6.5, 'Note', 'Y')", true},
        {nullptr, "INSERT INTO %T VALUES (44, '2027-02-03', 6.5, 'Autre', 'Y')", true},
        // Doubled quotes, written as before or not; a text that is not UTF-8,
        // refused before any parse.
        {nullptr, "INSERT INTO %T VALUES (45, '2027-02-03', 6.5, 'L''an', 'Y')", true},
        {nullptr, "INSERT INTO %T VALUES (46, '2027-02-03', 6.5, 'L''an', '''Y''')", true},
        {nullptr, "INSERT INTO %T VALUES (47, '2027-02-03', 6.5, 'D\xE9j\xE0', 'Y')", true},
        {nullptr, "INSERT INTO %T VALUES (48, '2027-02-03', 6.5, 'Déjà', '''')", true},
        // A quote left open in the last literal, refused before any parse,
        // then closed.
        {nullptr, "INSERT INTO %T VALUES (49, '2027-02-03', 6.5, 'Déjà', 'Z)", true},
        {nullptr, "INSERT INTO %T VALUES (49, '2027-02-03', 6.5, 'Déjà', 'Z''')", true},
        // Texts of the same length that differ inside a long literal or
        // between two literals, far from either end.
        {nullptr, "INSERT INTO %T VALUES (55, '2027-04-03', 6.5, 'Déjà', 'Z''')", true},
        {nullptr, "INSERT INTO %T (Id, Code) VALUES (56, 'a')", false},
        {nullptr, "INSERT INTO %T (Id, Note) VALUES (57, 'b')", false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Insert);
        if (step.Change)
            ChangeBoth(step.Change);
        ExpectChangeAsNew(step.Insert, step.Kept);
    }
    // Rows of a transaction taken back, then rows after it.
    for (const bool commit : {false, true}) {
        FDatabase->StartTransaction();
        for (const std::int32_t id : {50, 51}) {
            const std::string values = " VALUES (" + std::to_string(id + commit * 10) + ", '2027-03-01', 2.5, 'N', 'Z')";
            FQuery->Close();
            FQuery->SetSQLText("INSERT INTO TbL" + values);
            FQuery->ExecSQL();
            Change("INSERT INTO TbM" + values);
        }
        if (commit)
            FDatabase->Commit();
        else
            FDatabase->Rollback();
        FQuery->Close();
        FQuery->SetSQLText("INSERT INTO TbL VALUES (" + std::to_string(52 + commit) + ", '2027-03-02', 3.5, 'N', 'Z')");
        FQuery->ExecSQL();
        Change("INSERT INTO TbM VALUES (" + std::to_string(52 + commit) + ", '2027-03-02', 3.5, 'N', 'Z')");
        EXPECT_EQ(AnswerOf(*FQuery, "SELECT * FROM TbL ORDER BY Id", {}),
                  AnswerOf(*FChanges, "SELECT * FROM TbM ORDER BY Id", {}));
    }
}

// A run refused on the target a query kept for its table leaves it to the
// next run, whichever of the tables the query goes round comes next (more
// than it keeps), in a transaction as outside one.
TEST_F(QueryRerun, InsertsGoingRoundTablesGoOnAfterARefusedRow)
{
    const char *const tables[] = {"TbA", "TbB", "TbC", "TbD", "TbE"};
    for (const char *table : tables)
        Change(OnTable("CREATE TABLE %T (Id INTEGER, Nom VARCHAR(10), PRIMARY KEY (Id))", table));
    for (const bool transaction : {true, false}) {
        if (transaction)
            FDatabase->StartTransaction();
        for (std::int32_t row = 1; row <= 4; ++row)
            for (const char *table : tables) {
                SCOPED_TRACE(std::string(table) + " row " + std::to_string(row));
                // Every second row repeats the key of the row before it.
                const std::int32_t key = (transaction ? 100 : 0) + (row + 1) / 2;
                FQuery->Close();
                FQuery->SetSQLText(OnTable("INSERT INTO %T (Id, Nom) VALUES (:Id, :Nom)", table));
                FQuery->ParamByName("Id").SetAsInteger(key);
                FQuery->ParamByName("Nom").SetAsString("N" + std::to_string(row));
                const std::string message = MessageOf([&] { FQuery->ExecSQL(); });
                if (row % 2 == 0)
                    EXPECT_NE(message.find("Native error: 30319"), std::string::npos) << message;
                else
                    EXPECT_EQ(message, "");
            }
        if (transaction)
            FDatabase->Commit();
    }
    for (const char *table : tables)
        EXPECT_EQ(AnswerOf(*FChanges, OnTable("SELECT * FROM %T ORDER BY Id", table), {}).Lines,
                  (std::vector<std::string>{"Id,Nom", "1,N1", "2,N3", "101,N1", "102,N3"}))
            << table;
}

// A DELETE runs on the parse of the last text that differs from its own
// only in its literals, or of its own text with new parameter values.
TEST_F(QueryRerun, DeletesWithOtherLiteralsOrValuesRemoveRowsAsNewOnes)
{
    FDatabase->Close();
    FDatabase->SetMultiUser(true);
    Change("CREATE TABLE TbM (Id INTEGER, Doc INTEGER, Code VARCHAR(5), HT FLOAT, PRIMARY KEY (Id))");
    for (std::int32_t id = 7; id < 40; ++id)
        Change("INSERT INTO TbL VALUES (" + std::to_string(id) + ", " + std::to_string(10 * (id % 4)) + ", '" +
               std::string(1, static_cast<char>('A' + id % 5)) + "', " + std::to_string(id % 3) + ")");
    Change("INSERT INTO TbM SELECT * FROM TbL");
    const struct {
        const char *Change;
        const char *Delete;
        std::int32_t Doc; // the value of :Doc, when the text has it
        bool Kept;
    } steps[] = {
        {nullptr, "DELETE FROM %T WHERE Id = 1", 0, false},
        {nullptr, "DELETE FROM %T WHERE Id = 2", 0, true},
        {nullptr, "DELETE FROM %T WHERE Id = 2", 0, true},
        {"CREATE INDEX IxDoc ON %T (Doc)", "DELETE FROM %T WHERE Id = 3", 0, true},
        {nullptr, "DELETE FROM %T WHERE Id = 3000000000", 0, false},
        {nullptr, "DELETE FROM %T WHERE Doc = 10 AND Code = 'A'", 0, false},
        {nullptr, "DELETE FROM %T WHERE Doc = 20 AND Code = 'B'", 0, true},
        {"DROP INDEX %T.IxDoc", "DELETE FROM %T WHERE Doc = 30 AND Code = 'C'", 0, true},
        {nullptr, "DELETE FROM %T WHERE Doc = 0 AND Code = ''", 0, false},
        // A pattern the parse may cut is read again for each text.
        {nullptr, "DELETE FROM %T WHERE Code LIKE 'D%'", 0, false},
        {nullptr, "DELETE FROM %T WHERE Code LIKE 'E_'", 0, false},
        {nullptr, "DELETE FROM %T WHERE Doc = :Doc", 20, false},
        {nullptr, "DELETE FROM %T WHERE Doc = :Doc", 10, true},
        {"ALTER TABLE %T DROP (Doc)", "DELETE FROM %T WHERE Doc = :Doc", 0, true},
        {"ALTER TABLE %T ADD (Doc INTEGER)", "DELETE FROM %T WHERE Doc = :Doc", 0, false},
        {nullptr, "DELETE FROM %T WHERE Id > 30", 0, false},
        {nullptr, "DELETE FROM %T WHERE Id > 20", 0, true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Delete);
        if (step.Change)
            ChangeBoth(step.Change);
        ExpectChangeAsNew(step.Delete, step.Kept, DocIfAsked(step.Doc));
    }
}

} // namespace
