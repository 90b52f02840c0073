// INSERT, UPDATE and DELETE as SQL text through the query component: value
// lists, copies from a SELECT, updates by expressions and row subqueries,
// deletes, the program's quoted literals, failures part-way, and durability
// of an autocommitted insert.

#include "db/query/statements/statement_fixture.h"

#include "db/access/cursor.h"
#include "db/access/dataset_errors.h"
#include "db/access/session.h"
#include "db/query/sql_processor.h"
#include "db/query/statements/sql_command.h"
#include "db/storage/common/lock_type.h"
#include "support/fake_clock.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

// The native error and message Run raised, or any other exception's text;
// empty when it raised none.
std::string RunError(const std::function<void()> &Run)
{
    std::string message;
    try {
        const int error = NativeErrorOf(Run, &message);
        return error ? std::to_string(error) + " " + message : std::string();
    } catch (const std::exception &e) {
        return std::string(e.what());
    }
}

// A child process that runs Work, tells whether it went well (no exception),
// then waits until it is killed, holding what Work left open.
class TPausedChild {
public:
    explicit TPausedChild(const std::function<void()> &Work)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        FChild = fork();
        if (FChild == 0) {
            close(ready[0]);
            int code = 0;
            try {
                Work();
            } catch (const std::exception &e) {
                std::fprintf(stderr, "child: %s\n", e.what());
                code = 1;
            }
            const char done = code == 0 ? 'y' : 'n';
            if (write(ready[1], &done, 1) != 1 || code != 0)
                _exit(1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char done = 0;
        FWentWell = FChild > 0 && read(ready[0], &done, 1) == 1 && done == 'y';
        close(ready[0]);
    }
    TPausedChild(const TPausedChild &) = delete;
    TPausedChild &operator=(const TPausedChild &) = delete;
    ~TPausedChild() { Kill(); }
    bool WentWell() const { return FWentWell; }
    // True when the child died of the signal.
    bool Kill()
    {
        if (FChild <= 0)
            return false;
        kill(FChild, SIGKILL);
        int status = 0;
        waitpid(FChild, &status, 0);
        FChild = -1;
        return WIFSIGNALED(status);
    }

private:
    pid_t FChild = -1;
    bool FWentWell = false;
};


class RowStatements : public StatementTest {
protected:
    std::int64_t Run(const std::string &SQL)
    {
        Exec(SQL);
        return FQuery->RowsAffected();
    }
    // The rows of a SELECT, sorted.
    std::vector<std::string> Rows(const std::string &SQL)
    {
        std::vector<std::string> rows = RowsAsRead(SQL);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    using V = std::vector<std::string>;
    // Runs "INSERT INTO TbP" + Columns prepared once, and "INSERT INTO TbN" +
    // Columns as a new query, once for each of Count rows; Bind gives both
    // the parameters of row Id (1 on).
    void InsertPreparedAndNew(const std::string &Columns, std::int32_t Count,
                              const std::function<void(TKLDQuery &, std::int32_t Id)> &Bind)
    {
        TKLDQuery prepared("qPrepared");
        prepared.SetDatabaseName("db");
        prepared.SetSQLText("INSERT INTO TbP" + Columns);
        prepared.Prepare();
        for (std::int32_t id = 1; id <= Count; ++id) {
            TKLDQuery fresh("qFresh");
            fresh.SetDatabaseName("db");
            fresh.SetSQLText("INSERT INTO TbN" + Columns);
            for (TKLDQuery *q : {&prepared, &fresh}) {
                Bind(*q, id);
                q->ExecSQL();
            }
        }
        prepared.UnPrepare();
    }
};

TEST_F(RowStatements, InsertValues)
{
    Exec("CREATE TABLE t (id AUTOINC, name VARCHAR(10), n INTEGER)");
    EXPECT_EQ(Run("INSERT INTO t (id, name) VALUES ('', 'x')"), 1);
    EXPECT_EQ(Run("INSERT INTO t (name, id) VALUES ('y', '')"), 1);
    // An explicit counter value is stored as given; fewer values leave NULLs.
    EXPECT_EQ(Run("INSERT INTO t VALUES (7, 'z', 3), (8, 'w')"), 2);
    EXPECT_EQ(Run("INSERT INTO t (name) VALUES ('v')"), 1);
    EXPECT_EQ(Rows("SELECT * FROM t"), (V{"1,x,-", "2,y,-", "7,z,3", "8,w,-", "9,v,-"}));
}

TEST_F(RowStatements, ShortOrLongRowsInsertNothing)
{
    Exec("CREATE TABLE t (a INTEGER, b INTEGER)");
    for (const char *sql : {"INSERT INTO t (a, b) VALUES (1)", "INSERT INTO t (a, b) VALUES (1, 2), (3)",
                            "INSERT INTO t (a) VALUES (1), (2, 3)", "INSERT INTO t VALUES (1, 2), (3, 4, 5)",
                            "INSERT INTO t (a, b) SELECT a FROM t"}) {
        EXPECT_EQ(ErrorOf(sql), 20259) << sql;
        EXPECT_TRUE(Rows("SELECT * FROM t").empty()) << sql;
    }
}

TEST_F(RowStatements, ParseErrors)
{
    Exec("CREATE TABLE t (a INTEGER, b INTEGER)");
    const struct {
        const char *SQL;
        int Code;
    } cases[] = {
        {"INSERT", 30205},
        {"INSERT t VALUES (1)", 30206},
        {"INSERT INTO", 30209},
        {"INSERT INTO t", 30209},
        {"INSERT INTO 'x.kld'.", 30209},
        {"INSERT INTO t (a b) VALUES (1, 2)", 30212},
        {"INSERT INTO t (a, 1) VALUES (1, 2)", 2156},
        {"INSERT INTO t VALUES 1", 30214},
        {"INSERT INTO t VALUES (, 1)", 30357},
        {"INSERT INTO t VALUES (1 2)", 30204},
        {"INSERT INTO t VALUES (1) (2)", 20260},
        {"INSERT INTO t WHERE a = 1", 30213},
        {"INSERT INTO t (SELECT a, b FROM t WHERE a = 1 2)", 20256},
        {"UPDATE", 30216},
        {"UPDATE (t) SET a = 1", 30217},
        {"UPDATE t a = 1", 30220},
        {"UPDATE t SET a 1", 30221},
        {"UPDATE t x SET x.a = 1", 30221},
        {"UPDATE t SET a = 1 b = 2", 30222},
        {"UPDATE t SET a = 1,", 30223},
        {"UPDATE t SET a = WHERE b = 1", 30218},
        {"UPDATE t SET (a b) = (SELECT a, b FROM t)", 30494},
        {"UPDATE t SET (a, b) (SELECT a, b FROM t)", 30495},
        {"UPDATE t SET a = 1 WHERE b = 1 c", 20260},
        {"DELETE t", 30184},
        {"DELETE FROM t WHERE a = 1 b", 20260},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorOf(c.SQL), c.Code) << c.SQL;
    std::string message;
    EXPECT_EQ(ErrorOf("INSERT INTO t PASSWORD S3cret VALUES (1, 2)", &message), 30210);
    EXPECT_EQ(message.find("S3cret"), std::string::npos) << message;
}

TEST_F(RowStatements, InsertValueErrorsNameTheirPlace)
{
    Exec("CREATE TABLE t (a INTEGER, b VARCHAR(20))");
    const struct {
        const char *SQL;
        int Code;
        const char *Place;
    } cases[] = {
        // The short row's own parenthesis, not the first row's.
        {"INSERT INTO t (a, b) VALUES (1, 'x'), (3)", 20259, "2 <> 1. Found at line 1, column 39"},
        {"INSERT INTO t VALUES (1,\n  , 'y')", 30357, "',' at line 2, column 3"},
        {"INSERT INTO t VALUES ('a text of some length', )", 30357, "')' at line 1, column 48"},
        // An end met in the list: the place of the last word or symbol read.
        {"INSERT INTO t VALUES", 30203, "found at line 1, column 15"},
        {"INSERT INTO t VALUES (1, 'x'),", 30203, "found at line 1, column 30"},
        {"INSERT INTO t VALUES (1, 'x'),\n  (2, 'y'),  ", 30203, "found at line 2, column 11"},
    };
    for (const auto &c : cases) {
        std::string message;
        EXPECT_EQ(ErrorOf(c.SQL, &message), c.Code) << c.SQL;
        EXPECT_NE(message.find(c.Place), std::string::npos) << c.SQL << ": " << message;
    }
}

TEST_F(RowStatements, InsertFromSelect)
{
    Exec("CREATE TABLE u (x INTEGER, y VARCHAR(5))");
    Exec("CREATE TABLE t (a INTEGER, b VARCHAR(5))");
    Exec("INSERT INTO u VALUES (1, 'p'), (1, 'q'), (2, 'r')");
    EXPECT_EQ(Run("INSERT INTO t SELECT * FROM u WHERE x = 1"), 2);
    EXPECT_EQ(Rows("SELECT * FROM t"), (V{"1,p", "1,q"}));
    Exec("CREATE TABLE w (a VARCHAR(5), b INTEGER)");
    EXPECT_EQ(Run("INSERT INTO w (b, a) (SELECT x, y FROM u WHERE x = 2)"), 1);
    EXPECT_EQ(Rows("SELECT * FROM w"), (V{"r,2"}));
    // The rows read are a copy: a table copied into itself doubles once.
    EXPECT_EQ(Run("INSERT INTO t SELECT a, b FROM t"), 2);
    EXPECT_EQ(Rows("SELECT * FROM t"), (V{"1,p", "1,p", "1,q", "1,q"}));
}

TEST_F(RowStatements, UpdateChangesEachMatchingRowOnce)
{
    for (const bool indexed : {false, true}) {
        Exec("CREATE TABLE t (a INTEGER, b VARCHAR(5))");
        if (indexed)
            Exec("CREATE INDEX ia ON t (a)");
        for (int a = 1; a <= 10; ++a)
            Exec("INSERT INTO t VALUES (" + std::to_string(a) + ", 'x')");
        EXPECT_EQ(Run("UPDATE t SET a = a + 1 WHERE a > 5"), 5) << indexed;
        EXPECT_EQ(Rows("SELECT a FROM t WHERE a > 5"), (V{"10", "11", "7", "8", "9"})) << indexed;
        // A change that makes the rows stop matching.
        EXPECT_EQ(Run("UPDATE t SET a = a - 10 WHERE a > 5"), 5) << indexed;
        EXPECT_EQ(Rows("SELECT a FROM t WHERE a < 2"), (V{"-1", "-2", "-3", "0", "1", "1"})) << indexed;
        Exec("DROP TABLE t");
    }
}

TEST_F(RowStatements, UpdateForms)
{
    Exec("CREATE TABLE t (id INTEGER, a INTEGER, b VARCHAR(5))");
    Exec("CREATE TABLE u (id INTEGER, c INTEGER, d VARCHAR(5))");
    Exec("INSERT INTO t VALUES (1, 10, 'p'), (2, 20, 'q'), (3, 30, 'r')");
    Exec("INSERT INTO u VALUES (1, 11, 'P'), (2, 22, 'Q')");
    EXPECT_EQ(Run("UPDATE t SET t.b = 's' WHERE id = 3"), 1);
    EXPECT_EQ(Run("UPDATE t SET (a, b) = (SELECT c, d FROM u WHERE u.id = t.id) WHERE id < 3"), 2);
    EXPECT_EQ(Rows("SELECT * FROM t"), (V{"1,11,P", "2,22,Q", "3,30,s"}));
    // Every value is read from the row before it changes.
    EXPECT_EQ(Run("UPDATE t x SET a = id, id = a WHERE x.id = 3"), 1);
    EXPECT_EQ(Rows("SELECT * FROM t WHERE b = 's'"), (V{"30,3,s"}));
    EXPECT_EQ(Run("UPDATE t SET a = (SELECT MAX(c) FROM u)"), 3);
    EXPECT_EQ(Rows("SELECT a FROM t"), (V{"22", "22", "22"}));
    EXPECT_EQ(Run("UPDATE t SET a = 0 WHERE id = 99"), 0);
}

// A row written back with the bytes it has leaves the file as it was; any
// other change still reaches the file and every later read.
TEST_F(RowStatements, AnUpdateToTheValuesARowHasLeavesTheFileAsItWas)
{
    const auto bytes = [this] {
        std::ifstream in(FileName(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const bool blob : {false, true}) {
        Exec(std::string("CREATE TABLE t (a INTEGER, b VARCHAR(5), c ") + (blob ? "BLOB" : "INTEGER") + ")");
        Exec("CREATE INDEX ia ON t (a)");
        Exec("INSERT INTO t VALUES (1, 'xyz', 5), (2, 'xyz', 5)");
        // A shorter text over a longer one, then the same again.
        EXPECT_EQ(Run("UPDATE t SET b = 'x' WHERE a = 2"), 1) << blob;
        const std::string before = bytes();
        EXPECT_EQ(Run("UPDATE t SET b = 'x' WHERE a = 2"), 1) << blob;
        EXPECT_EQ(Run("UPDATE t SET a = a, b = b, c = c"), 2) << blob;
        if (!blob) {
            EXPECT_EQ(bytes(), before);
        }
        EXPECT_EQ(Rows("SELECT a, b FROM t WHERE b = 'x'"), (V{"2,x"})) << blob;
        EXPECT_EQ(Run("UPDATE t SET b = 'y' WHERE a = 2"), 1) << blob;
        EXPECT_NE(bytes(), before) << blob;
        EXPECT_EQ(Rows("SELECT a, b FROM t WHERE b = 'x'"), V{}) << blob;
        EXPECT_EQ(Rows("SELECT a, b FROM t"), (V{"1,xyz", "2,y"})) << blob;
        Exec("DROP TABLE t");
    }
}

TEST_F(RowStatements, Delete)
{
    Exec("CREATE TABLE t (a INTEGER)");
    Exec("CREATE INDEX ia ON t (a)");
    Exec("INSERT INTO t VALUES (1), (2), (3), (4), (5)");
    EXPECT_EQ(Run("DELETE FROM t WHERE a >= 4"), 2);
    EXPECT_EQ(Run("DELETE FROM t x WHERE x.a = 9"), 0);
    EXPECT_EQ(Rows("SELECT a FROM t"), (V{"1", "2", "3"}));
    EXPECT_EQ(Run("DELETE FROM t"), 3);
    EXPECT_TRUE(Rows("SELECT a FROM t").empty());
}

// Unique keys are refused whatever changed the tree since the last insert:
// a delete or a key update of the last entry, a rollback of larger keys,
// a row posted through a table component, and long texts whose stored keys
// are cut short.
TEST_F(RowStatements, UniqueKeysFollowEveryChangeOfTheTree)
{
    Exec("CREATE TABLE t (id INTEGER, s VARCHAR(200), PRIMARY KEY (id))");
    Exec("CREATE UNIQUE INDEX us ON t (s)");
    const std::string prefix(150, 'p');
    // Whether the change was refused: a key violation reaches SQL as the
    // cursor's engine error.
    const auto refused = [](const std::function<void()> &Change) {
        try {
            Change();
        } catch (const EKLDEngineError &) {
            return true;
        }
        return false;
    };
    const auto insert = [&](int Id, const std::string &S) {
        return refused([&] { Exec("INSERT INTO t VALUES (" + std::to_string(Id) + ", '" + S + "')"); });
    };
    const auto sql = [&](const std::string &SQL) { return refused([&] { Exec(SQL); }); };
    // The steps run in a transaction, as a document's lines are saved: the
    // changes of Changes are made in one of their own and rolled back.
    const auto undone = [&](const std::function<bool()> &Changes) {
        FDatabase->Commit();
        FDatabase->StartTransaction();
        const bool refusedHere = Changes();
        FDatabase->Rollback();
        FDatabase->StartTransaction();
        return refusedHere;
    };
    const struct {
        std::function<bool()> Step;
        bool Refused;
    } steps[] = {
        {[&] { return insert(1, "a"); }, false},
        {[&] { return insert(2, "b"); }, false},
        {[&] { return insert(2, "c"); }, true},
        {[&] { return insert(1, "c"); }, true},
        {[&] { return insert(3, "b"); }, true},
        {[&] { return sql("DELETE FROM t WHERE id = 2"); }, false},
        {[&] { return insert(2, "b"); }, false},
        {[&] { return sql("UPDATE t SET id = 5, s = 'e' WHERE id = 2"); }, false},
        {[&] { return insert(5, "x"); }, true},
        {[&] { return insert(6, "e"); }, true},
        {[&] { return insert(2, "b"); }, false},
        {[&] { return undone([&] { return insert(9, "z") || insert(10, "zz"); }); }, false},
        {[&] { return insert(9, "z"); }, false},
        {[&] { return insert(9, "w"); }, true},
        {[&] { return insert(10, "z"); }, true},
        {[&] {
             std::unique_ptr<TKLDTable> table = Table("t");
             table->Open();
             table->Insert();
             table->FieldByName("id").SetAsInteger(30);
             table->FieldByName("s").SetAsString("y");
             return refused([&] { table->Post(); });
         },
         false},
        {[&] { return insert(30, "q"); }, true},
        {[&] { return insert(31, "y"); }, true},
        {[&] { return insert(40, prefix + "A"); }, false},
        {[&] { return insert(41, prefix + "B"); }, false},
        {[&] { return insert(42, prefix + "B"); }, true},
        {[&] { return insert(43, prefix + "C"); }, false},
        // The last key deleted and a smaller one written after it, undone.
        {[&] { return undone([&] { return sql("DELETE FROM t WHERE id = 43") || insert(42, "r"); }); }, false},
        {[&] { return insert(43, "s"); }, true},
        {[&] { return insert(42, "r"); }, false},
    };
    FDatabase->StartTransaction();
    for (std::size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(steps[i].Step(), steps[i].Refused) << "step " << i;
    FDatabase->Commit();
    EXPECT_EQ(RowsAsRead("SELECT id FROM t ORDER BY id"),
              (std::vector<std::string>{"1", "2", "5", "9", "30", "40", "41", "42", "43"}));
}

// A prepared INSERT given the same texts for date, time and number columns
// run after run writes what a new statement would: the same values while
// the texts stay, the new ones when they change, NULL, an error for a text
// that does not read (each time it is given), and the new column types
// after the table is made again with them.
TEST_F(RowStatements, TextsReadForTypedColumnsRunAfterRun)
{
    Exec("CREATE TABLE t (n INTEGER, d DATE, h TIME, m DATETIME, r FLOAT)");
    std::unique_ptr<TKLDQuery> insert = std::make_unique<TKLDQuery>("qInsert");
    insert->SetDatabaseName("db");
    insert->SetSQLText("INSERT INTO t VALUES (:N, :D, :H, :M, :R)");
    insert->Prepare();
    const struct {
        const char *D, *H, *M, *R;
        bool Fails;
    } runs[] = {
        {"05/03/2024", "10:30", "05/03/2024 10:30:00", "12,50", false},
        {"05/03/2024", "10:30", "05/03/2024 10:30:00", "12,50", false},
        {"2024-03-06", "10:30", "05/03/2024 10:30:00", "12.5", false},
        {"2024-03-06", "11:00", "2024-03-06 11:00:00", "0,1", false},
        {"31/02/2024", "11:00", "2024-03-06 11:00:00", "0,1", true},
        {"31/02/2024", "11:00", "2024-03-06 11:00:00", "0,1", true},
        {"05/03/2024", "11:00", "2024-03-06 11:00:00", "x", true},
        {"05/03/2024", "11:00", "2024-03-06 11:00:00", "0,1", false},
        {nullptr, nullptr, nullptr, nullptr, false},
        {"05/03/2024", "10:30", "05/03/2024 10:30:00", "12,50", false},
    };
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        SCOPED_TRACE(i);
        insert->ParamByName("N").SetAsInteger(static_cast<std::int32_t>(i));
        const auto set = [&](const char *Name, const char *Text) {
            if (Text)
                insert->ParamByName(Name).SetAsString(Text);
            else
                insert->ParamByName(Name).Clear();
        };
        set("D", runs[i].D), set("H", runs[i].H), set("M", runs[i].M), set("R", runs[i].R);
        bool failed = false;
        try {
            insert->ExecSQL();
        } catch (const std::exception &) {
            failed = true;
        }
        EXPECT_EQ(failed, runs[i].Fails);
    }
    EXPECT_EQ(RowsAsRead("SELECT n, d, h, m, r FROM t"),
              (std::vector<std::string>{"0,05/03/2024,10:30:00,05/03/2024 10:30:00,12,5",
                                        "1,05/03/2024,10:30:00,05/03/2024 10:30:00,12,5",
                                        "2,06/03/2024,10:30:00,05/03/2024 10:30:00,12,5",
                                        "3,06/03/2024,11:00:00,06/03/2024 11:00:00,0,1",
                                        "7,05/03/2024,11:00:00,06/03/2024 11:00:00,0,1", "8,-,-,-,-",
                                        "9,05/03/2024,10:30:00,05/03/2024 10:30:00,12,5"}));
    // The same texts into columns of other types.
    Exec("DROP TABLE t");
    Exec("CREATE TABLE t (n INTEGER, d VARCHAR(12), h VARCHAR(8), m VARCHAR(20), r CURRENCY)");
    insert->ParamByName("N").SetAsInteger(20);
    insert->ExecSQL();
    EXPECT_EQ(RowsAsRead("SELECT n, d, h, m, r FROM t"),
              (std::vector<std::string>{"20,05/03/2024,10:30,05/03/2024 10:30:00,12,5"}));
}

TEST_F(RowStatements, ProgramLiterals)
{
    Exec("CREATE TABLE TbCLT (TbDCF_NmIdCltFr INTEGER, TbDCF_Nom VARCHAR(30), TbDCF_DateCrea DATE, "
         "TbDCF_Remise FLOAT, TbDCF_Maj DATETIME, TbDCF_Photo BLOB, TbDCF_Note MEMO)");
    Exec("INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_DateCrea, TbDCF_Remise) "
         "VALUES ('3', 'L''Atelier', '05/03/2024', '12,50')");
    Exec("INSERT INTO TbCLT VALUES ('4', '', '2024-03-06', '7.25', '06/03/2024 10:30:00', "
         "MimeToBin('SGVsbG8='), 'Crème')");
    std::unique_ptr<TKLDTable> t = Table("TbCLT");
    t->Open();
    ASSERT_EQ(t->RecordCount(), 2);
    EXPECT_EQ(t->Fields(0).AsInteger(), 3);
    EXPECT_EQ(t->Fields(1).AsString(), "L'Atelier");
    EXPECT_EQ(t->Fields(2).AsString(), "05/03/2024");
    EXPECT_DOUBLE_EQ(t->Fields(3).AsFloat(), 12.5);
    EXPECT_TRUE(t->Fields(4).IsNull());
    t->Next();
    EXPECT_TRUE(t->Fields(1).IsNull());
    EXPECT_EQ(t->Fields(2).AsString(), "06/03/2024");
    EXPECT_DOUBLE_EQ(t->Fields(3).AsFloat(), 7.25);
    EXPECT_EQ(t->Fields(4).AsString(), "06/03/2024 10:30:00");
    EXPECT_EQ(t->Fields(5).AsString(), "Hello");
    EXPECT_EQ(t->Fields(6).AsString(), "Crème");
    t->Close();

    EXPECT_EQ(Run("UPDATE TbCLT SET TbDCF_DateCrea = '', TbDCF_NmIdCltFr = '' WHERE TbDCF_NmIdCltFr = '3'"), 1);
    EXPECT_EQ(Rows("SELECT TbDCF_Nom FROM TbCLT WHERE TbDCF_DateCrea IS NULL AND TbDCF_NmIdCltFr IS NULL"),
              (V{"L'Atelier"}));
    EXPECT_NE(ErrorOf("INSERT INTO TbCLT (TbDCF_NmIdCltFr) VALUES ('12,5')"), 0);
    EXPECT_NE(ErrorOf("INSERT INTO TbCLT (TbDCF_DateCrea) VALUES ('31/02/2024')"), 0);

    // Named parameters take their values in the order they stand.
    FQuery->SetSQLText("INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_DateCrea, TbDCF_Maj) "
                       "VALUES ('5', :TbDoc_DateIsoFmt, :TbDoc_Date_EchIso)");
    FQuery->ParamByName("TbDoc_DateIsoFmt").SetAsString("2024-01-15");
    FQuery->ParamByName("TbDoc_Date_EchIso").SetAsString("2024-02-14");
    FQuery->ExecSQL();
    EXPECT_EQ(Rows("SELECT TbDCF_DateCrea, TbDCF_Maj FROM TbCLT WHERE TbDCF_NmIdCltFr = 5"),
              (V{"15/01/2024,14/02/2024"}));
}

// A text into an INTEGER column reads as the general cast reads it: a
// leading blank and a sign allowed, nothing after the digits, within 32 bits.
TEST_F(RowStatements, TextsIntoAnIntegerColumn)
{
    Exec("CREATE TABLE t (k INTEGER, n INTEGER)");
    const struct {
        const char *Text;
        const char *Stored; // nullptr: the INSERT fails with 30051
    } cases[] = {
        {"12", "12"},
        {" 12", "12"},
        {"+7", "7"},
        {"-0", "0"},
        {"0042", "42"},
        {"-2147483648", "-2147483648"},
        {"2147483647", "2147483647"},
        {"", "-"}, // NULL
        {"2147483648", nullptr},
        {"-2147483649", nullptr},
        {"12 ", nullptr},
        {"1.5", nullptr},
        {"1e3", nullptr},
        {"x", nullptr},
        {"-", nullptr},
    };
    int k = 0;
    for (const auto &c : cases) {
        const std::string sql = "INSERT INTO t VALUES (" + std::to_string(++k) + ", '" + c.Text + "')";
        if (!c.Stored) {
            EXPECT_EQ(ErrorOf(sql), 30051) << c.Text;
            continue;
        }
        Exec(sql);
        EXPECT_EQ(Rows("SELECT n FROM t WHERE k = " + std::to_string(k)), (V{c.Stored})) << c.Text;
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM t"), (V{"8"}));
}

// Row 1 converts, row 2 does not: the UPDATE fails on its second row.
TEST_F(RowStatements, UpdateFailingPartWay)
{
    const std::string update = "UPDATE {T} SET n = n + 1, k = s";
    const auto failOn = [&](const std::string &Table) {
        std::string sql = update;
        sql.replace(sql.find("{T}"), 3, Table);
        return ErrorOf(sql);
    };
    // MEMORY keeps the first row's change, which is never applied again.
    Exec("CREATE TABLE MEMORY m (k INTEGER, n INTEGER, s VARCHAR(5))");
    Exec("INSERT INTO MEMORY m VALUES (1, 0, '1'), (2, 0, 'x')");
    EXPECT_EQ(failOn("MEMORY m"), 30051);
    EXPECT_EQ(Rows("SELECT k, n FROM MEMORY m"), (V{"1,1", "2,0"}));
    Exec("DROP TABLE MEMORY m");

    // In a database file the cancelled batch takes the change back.
    Exec("CREATE TABLE d (k INTEGER, n INTEGER, s VARCHAR(5))");
    Exec("INSERT INTO d VALUES (1, 0, '1'), (2, 0, 'x')");
    EXPECT_EQ(failOn("d"), 30051);
    EXPECT_EQ(Rows("SELECT k, n FROM d"), (V{"1,0", "2,0"}));

    // Inside a transaction everything the statements did rolls back, the
    // first row the failing UPDATE changed included.
    Exec("START TRANSACTION");
    Exec("UPDATE d SET n = 5 WHERE k = 2");
    Exec("INSERT INTO d VALUES (3, 0, '3')");
    EXPECT_EQ(failOn("d"), 30051);
    Exec("ROLLBACK");
    EXPECT_EQ(Rows("SELECT k, n FROM d"), (V{"1,0", "2,0"}));
}

TEST_F(RowStatements, AutocommittedInsertIsSeenByAnotherProcessAndSurvivesKill)
{
    Exec("CREATE TABLE t (a INTEGER, b VARCHAR(5))");
    FQuery->Close();
    FDatabase->Close();
    TPausedChild child([&] { Exec("INSERT INTO t VALUES (1, 'kept')"); });
    EXPECT_TRUE(child.WentWell());
    // The writer still holds the file: this process reads it as it is on disk.
    EXPECT_EQ(Rows("SELECT * FROM t"), (V{"1,kept"}));
    FDatabase->Close();
    EXPECT_TRUE(child.Kill());
    EXPECT_EQ(Rows("SELECT * FROM t"), (V{"1,kept"}));
}

// An UPDATE whose table another session reads waits for its write lock on
// the platform clock, attempt after attempt, then reports the lock: the
// 90 seconds pass here without waiting.
TEST_F(RowStatements, AnUpdateWaitsForItsTableOnThePlatformClock)
{
    Exec("CREATE TABLE T (A INTEGER)");
    Exec("INSERT INTO T VALUES (1)");
    FDatabase->Close();
    FDatabase->SetMultiUser(true);
    TOtherSession other(FileName());
    std::unique_ptr<TKLDTable> reader = other.OpenTable("T");
    ASSERT_TRUE(reader->Handle()->LockTable(ltS, 1, 0, true));

    TFakeClock clock;
    EXPECT_EQ(ErrorOf("UPDATE T SET A = 2"), 20223);
    EXPECT_EQ(clock.Now, 90000u);
    EXPECT_TRUE(std::all_of(clock.Sleeps.begin(), clock.Sleeps.end(), [](std::uint32_t ms) { return ms == 80; }));
    reader->Close();
    EXPECT_EQ(Rows("SELECT * FROM T"), (V{"1"})) << "nothing changed";
}

} // namespace

namespace {

// An INSERT into a table another session holds: the post's refusal reaches
// the program as the access layer's "Table is locked" (-13), a table that
// cannot be opened as the engine's 20209, and a shared intent to write lets
// the row in. A refused INSERT adds nothing.
TEST_F(RowStatements, AnInsertIntoATableAnotherSessionHolds)
{
    Exec("CREATE TABLE T (A INTEGER)");
    Exec("INSERT INTO T VALUES (1)");
    FDatabase->Close();
    FDatabase->SetMultiUser(true);
    const struct {
        TKLDLockType Lock;
        std::string Outcome;
    } cases[] = {
        {ltS, "engine -13"}, {ltXIRW, "engine -13"}, {ltX, "native 20209"}, {ltSIRW, "inserted"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Lock));
        std::string outcome = "inserted";
        {
            TOtherSession other(FileName());
            std::unique_ptr<TKLDTable> holder = other.OpenTable("T");
            ASSERT_TRUE(holder->Handle()->LockTable(c.Lock, 1, 0, true));
            TFakeClock clock;
            try {
                Exec("INSERT INTO T VALUES (2)");
            } catch (const EKLDException &e) {
                outcome = "native " + std::to_string(e.NativeError);
            } catch (const EKLDEngineError &e) {
                outcome = "engine " + std::to_string(e.ErrorCode());
            }
        }
        EXPECT_EQ(outcome, c.Outcome);
        EXPECT_EQ(Rows("SELECT * FROM T WHERE A = 2").size(), c.Outcome == "inserted" ? 1u : 0u);
    }
}

} // namespace

namespace {

// A prepared INSERT is parsed once and runs again with each run's values; a
// value of another type or nullness, or a text whose parse read a value (a
// table named by a parameter), is parsed again. Every run stores what a
// fresh parse would.
TEST_F(RowStatements, APreparedInsertIsParsedOnceForValuesOfTheSameTypes)
{
    Exec("CREATE TABLE T (A INTEGER, B VARCHAR(10), C FLOAT)");
    TKLDQuery insert("qInsert");
    insert.SetDatabaseName("db");
    insert.SetSQLText("INSERT INTO T VALUES (:A, :B, :C)");
    insert.Prepare();
    const auto run = [&](const Variant &A, const Variant &B, TFieldType BType, const Variant &C) {
        insert.ParamByName("A").SetValue(A);
        insert.ParamByName("B").SetValue(B);
        insert.ParamByName("B").SetDataType(BType);
        insert.ParamByName("C").SetValue(C);
        const bool wasParsed = insert.StmtHandle()->Queries != nullptr;
        const std::int64_t parses = insert.StmtHandle()->ParseCount();
        insert.ExecSQL();
        EXPECT_EQ(insert.RowsAffected(), 1);
        return wasParsed && insert.StmtHandle()->ParseCount() == parses;
    };
    const struct {
        Variant A, B;
        TFieldType BType;
        Variant C;
        bool ParsedBefore;
    } cases[] = {
        {Variant(1), Variant(std::string("un")), ftString, Variant(std::string("1,5")), false},
        {Variant(2), Variant(std::string("deux")), ftString, Variant(std::string("2.5")), true},
        {Variant(3), Variant(), ftString, Variant(std::string("3")), false},
        {Variant(4), Variant(), ftString, Variant(std::string("4")), true},
        {Variant(std::string("5")), Variant(std::string("cinq")), ftString, Variant(5.5), false},
        {Variant(std::string("6")), Variant(std::string("six")), ftString, Variant(6.25), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(c.A, c.B, c.BType, c.C), c.ParsedBefore) << c.A.AsString();
    insert.UnPrepare();
    EXPECT_EQ(Rows("SELECT * FROM T"), (V{"1,un,1,5", "2,deux,2,5", "3,-,3", "4,-,4", "5,cinq,5,5", "6,six,6,25"}));

    insert.SetSQLText("INSERT INTO :Table VALUES (:A, 'sept', 7)");
    insert.Prepare();
    insert.ParamByName("Table").SetAsString("T");
    for (const std::int32_t a : {7, 8}) {
        insert.ParamByName("A").SetAsInteger(a);
        const std::int64_t parses = insert.StmtHandle()->ParseCount();
        insert.ExecSQL();
        EXPECT_EQ(insert.StmtHandle()->ParseCount(), parses + 1) << "a name is read at each run";
    }
    insert.UnPrepare();
    EXPECT_EQ(Rows("SELECT A FROM T WHERE B = 'sept'"), (V{"7", "8"}));
}

// A prepared INSERT holds nothing on its table between runs, not even after
// a run that failed: the table can be changed, dropped and made again, and
// the next run writes into the table as it is then.
TEST_F(RowStatements, APreparedInsertLeavesItsTableFreeBetweenRuns)
{
    Exec("CREATE TABLE T (A INTEGER, B VARCHAR(10), PRIMARY KEY (A))");
    TKLDQuery insert("qInsert");
    insert.SetDatabaseName("db");
    insert.SetSQLText("INSERT INTO T (A, B) VALUES (:A, :B)");
    insert.Prepare();
    const auto run = [&](std::int32_t A) {
        insert.ParamByName("A").SetAsInteger(A);
        insert.ParamByName("B").SetAsString("b" + std::to_string(A));
        insert.ExecSQL();
    };
    run(1);
    EXPECT_ANY_THROW(run(1));
    Exec("ALTER TABLE T ADD (C INTEGER)");
    run(2);
    EXPECT_EQ(Rows("SELECT * FROM T"), (V{"1,b1,-", "2,b2,-"}));
    Exec("DROP TABLE T");
    EXPECT_ANY_THROW(run(3));
    Exec("CREATE TABLE T (Z FLOAT, B VARCHAR(10), A INTEGER)");
    run(4);
    EXPECT_EQ(Rows("SELECT * FROM T"), (V{"-,b4,4"}));
    EXPECT_TRUE(insert.Prepared());
    insert.UnPrepare();
}

// Cursors on a table pass their copies of its definitions on to the next
// one. Each change of the definitions shows at the next open, made here or
// by another process on the same file while this one has it closed: in the
// rows a prepared and a literal INSERT store, in a table component's fields
// and indexes.
TEST_F(RowStatements, EveryOpenSeesTheTableDefinitionsAsTheyAreThen)
{
    Exec("CREATE TABLE T (A INTEGER, B VARCHAR(10) DEFAULT 'x', PRIMARY KEY (A))");
    FDatabase->Close();
    FDatabase->SetMultiUser(true);
    TKLDQuery insert("qInsert");
    insert.SetDatabaseName("db");
    insert.SetSQLText("INSERT INTO T (A) VALUES (:A)");
    insert.Prepare();
    // Another process changes the file and is gone before the next step.
    const auto there = [&](const std::string &SQL) {
        FQuery->Close();
        FDatabase->Close();
        const pid_t child = fork();
        if (child == 0) {
            int code = 0;
            try {
                TOtherSession other(FileName());
                TKLDQuery query("qAutre");
                query.SetSessionName("Autre");
                query.SetDatabaseName("Autre");
                query.SetSQLText(SQL);
                query.ExecSQL();
            } catch (const std::exception &e) {
                std::fprintf(stderr, "child: %s\n", e.what());
                code = 1;
            }
            _exit(code);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };
    // The fields of the table as a table component opens it, NOT NULL marked
    // by "!", then the number of its indexes.
    const auto shape = [&] {
        TKLDTable table;
        table.SetDatabaseName("db");
        table.SetTableName("T");
        table.Open();
        std::string out;
        for (std::int32_t i = 0; i < table.FieldCount(); ++i)
            out += table.Fields(i).FieldName() + (table.Fields(i).Required() ? "! " : " ");
        out += std::to_string(table.IndexDefs().Count());
        table.Close();
        return out;
    };
    const struct {
        std::function<void()> Change;
        std::string Shape;
        // The rows of A = Key, Key + 1 after a prepared insert of Key and a
        // literal one of Key + 1.
        V Rows;
    } steps[] = {
        {[] {}, "A B 1", {"1,x", "2,x"}},
        {[&] { Exec("ALTER TABLE T ADD (C INTEGER DEFAULT 5)"); }, "A B C 1", {"3,x,5", "4,x,5"}},
        {[&] { Exec("CREATE INDEX I ON T (C)"); }, "A B C 2", {"5,x,5", "6,x,5"}},
        {[&] { Exec("DROP INDEX T.I"); }, "A B C 1", {"7,x,5", "8,x,5"}},
        {[&] { Exec("ALTER TABLE T RENAME COLUMN B TO D"); }, "A D C 1", {"10,x,5", "9,x,5"}},
        {[&] { Exec("ALTER TABLE T MODIFY (C INTEGER NOT NULL)"); }, "A D C! 1", {"11,x,5", "12,x,5"}},
        {[&] { there("ALTER TABLE T ADD (E INTEGER DEFAULT 7)"); }, "A D C! E 1", {"13,x,5,7", "14,x,5,7"}},
        {[&] { there("ALTER TABLE T MODIFY (E INTEGER NOT NULL)"); }, "A D C! E! 1", {"15,x,5,7", "16,x,5,7"}},
        {[&] { there("CREATE INDEX J ON T (E)"); }, "A D C! E! 2", {"17,x,5,7", "18,x,5,7"}},
        {[&] { there("ALTER TABLE T DROP COLUMN D"); }, "A C! E! 2", {"19,5,7", "20,5,7"}},
    };
    std::int32_t key = 1;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Shape);
        step.Change();
        EXPECT_EQ(shape(), step.Shape);
        if (!insert.Prepared())
            insert.Prepare();
        insert.ParamByName("A").SetAsInteger(key);
        insert.ExecSQL();
        Exec("INSERT INTO T (A) VALUES (" + std::to_string(key + 1) + ")");
        EXPECT_EQ(Rows("SELECT * FROM T WHERE A IN (" + std::to_string(key) + ", " + std::to_string(key + 1) + ")"),
                  step.Rows);
        key += 2;
    }
    insert.UnPrepare();
}

// A prepared INSERT finds its columns where its last run found them only
// while they still bear their names: after each change of the table it
// writes where a new statement would, or fails as one would.
TEST_F(RowStatements, APreparedInsertFindsItsColumnsAsTheTableIsAtEachRun)
{
    const char *const texts[] = {"INSERT INTO T (B, A) VALUES (:B, :A)", "INSERT INTO T VALUES (:A, :B)"};
    // The native error and message of the run, empty when it stored its row.
    const auto run = [](TKLDQuery &Query, std::int32_t A) {
        return RunError([&] {
            if (!Query.Prepared())
                Query.Prepare();
            Query.ParamByName("A").SetAsInteger(A);
            Query.ParamByName("B").SetAsInteger(A * 10);
            Query.ExecSQL();
        });
    };
    TKLDQuery named("qNamed"), plain("qPlain");
    TKLDQuery *const prepared[] = {&named, &plain};
    for (std::size_t k = 0; k < 2; ++k) {
        prepared[k]->SetDatabaseName("db");
        prepared[k]->SetSQLText(texts[k]);
    }
    const struct {
        std::vector<std::string> Changes;
        bool NamedFails, PlainFails;
        V Rows; // sorted
    } steps[] = {
        {{"CREATE TABLE T (A INTEGER, B INTEGER, C INTEGER)"}, false, false, {"1,10,-", "2,20,-"}},
        {{"ALTER TABLE T DROP (A)"}, true, false, {"4,40"}},
        {{"ALTER TABLE T ADD (A INTEGER)"}, false, false, {"50,-,5", "6,60,-"}},
        {{"DROP TABLE T", "CREATE TABLE T (B INTEGER)"}, true, true, {}},
        {{"DROP TABLE T", "CREATE TABLE T (B INTEGER, A INTEGER)"}, false, false, {"10,100", "90,9"}},
    };
    std::int32_t key = 1;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Changes.back());
        for (const std::string &change : step.Changes)
            Exec(change);
        const bool fails[] = {step.NamedFails, step.PlainFails};
        for (std::size_t k = 0; k < 2; ++k, ++key) {
            const std::string error = run(*prepared[k], key);
            EXPECT_EQ(!error.empty(), fails[k]) << texts[k] << ": " << error;
            if (!error.empty()) {
                TKLDQuery fresh("qFresh");
                fresh.SetDatabaseName("db");
                fresh.SetSQLText(texts[k]);
                EXPECT_EQ(error, run(fresh, key)) << texts[k];
            }
        }
        V rows = Rows("SELECT * FROM T");
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, step.Rows);
        Exec("DELETE FROM T");
    }
    named.UnPrepare();
    plain.UnPrepare();
}

// A prepared INSERT writes each value where the field lies at that run and
// within its width then: after a column before it is dropped, the field
// narrowed, widened or made another type, the text lands as a new query
// puts it, or is refused as a new query refuses it, and its neighbours keep
// their values.
TEST_F(RowStatements, APreparedInsertWritesIntoTheFieldAsItIsAtEachRun)
{
    const char *const text = "INSERT INTO T (B, C) VALUES (:B, :C)";
    const auto run = [&](TKLDQuery &Query, const std::string &B, std::int32_t C) {
        return RunError([&] {
            if (!Query.Prepared())
                Query.Prepare();
            Query.ParamByName("B").SetAsString(B);
            Query.ParamByName("C").SetAsInteger(C);
            Query.ExecSQL();
        });
    };
    Exec("CREATE TABLE T (A VARCHAR(8), B VARCHAR(6), C INTEGER, D VARCHAR(4) DEFAULT 'd')");
    TKLDQuery insert("qInsert");
    insert.SetDatabaseName("db");
    insert.SetSQLText(text);
    const struct {
        const char *Change;
        std::string B;
        bool Fails;
        V Rows;
    } steps[] = {
        {"", "abcdef", false, {"-,abcdef,1,d"}},
        {"", "xy", false, {"-,xy,2,d"}},
        {"ALTER TABLE T DROP (A)", "uvwxyz", false, {"uvwxyz,3,d"}},
        {"ALTER TABLE T MODIFY (B VARCHAR(3))", "pq", false, {"pq,4,d"}},
        {"", "pqrstu", true, {}},
        {"ALTER TABLE T MODIFY (B VARCHAR(12))", "abcdefghijkl", false, {"abcdefghijkl,6,d"}},
        {"ALTER TABLE T MODIFY (B INTEGER)", "77", false, {"77,7,d"}},
    };
    std::int32_t c = 1;
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.Change) + " " + step.B);
        if (*step.Change)
            Exec(step.Change);
        // Twice in a transaction, the second run on the target the first left open.
        FDatabase->StartTransaction();
        const std::string error = run(insert, step.B, c);
        const std::string again = run(insert, step.B, c);
        FDatabase->Commit();
        EXPECT_EQ(!error.empty(), step.Fails) << error;
        EXPECT_EQ(again, error);
        if (!error.empty()) {
            TKLDQuery fresh("qFresh");
            fresh.SetDatabaseName("db");
            fresh.SetSQLText(text);
            EXPECT_EQ(run(fresh, step.B, c), error);
        }
        V rows = Rows("SELECT * FROM T");
        EXPECT_EQ(rows.size(), step.Rows.empty() ? 0u : 2u);
        rows.resize(std::min<std::size_t>(rows.size(), 1));
        EXPECT_EQ(rows, step.Rows);
        Exec("DELETE FROM T");
        ++c;
    }
    insert.UnPrepare();
}

// Within a transaction an INSERT, prepared or not, may hold its table from
// one run to the next, but nothing the transaction does between runs sees
// the difference: reads and changes through other statements, an exclusive
// table component, an emptied table, a refused row. When the transaction
// ends, however it ends, the table is free again, even for another session
// that wants it to itself.
TEST_F(RowStatements, AnInsertInATransactionLeavesTheTableToEachStepBetweenRuns)
{
    auto insert = std::make_unique<TKLDQuery>("qInsert");
    insert->SetDatabaseName("db");
    bool literal = false;
    const auto run = [&](std::int32_t A) {
        const std::string a = std::to_string(A);
        if (literal) {
            Exec("INSERT INTO T (A, B) VALUES (" + a + ", 'b" + a + "')");
            return;
        }
        if (!insert->Prepared()) {
            insert->SetSQLText("INSERT INTO T (A, B) VALUES (:A, :B)");
            insert->Prepare();
        }
        insert->ParamByName("A").SetAsInteger(A);
        insert->ParamByName("B").SetAsString("b" + a);
        insert->ExecSQL();
    };
    const auto exclusive = [&](const std::string &Session, const std::string &Database) {
        TKLDTable table;
        table.SetSessionName(Session);
        table.SetDatabaseName(Database);
        table.SetTableName("T");
        table.SetExclusive(true);
        table.Open();
        const std::int64_t count = table.RecordCount();
        table.Close();
        return count;
    };
    // Another session of this process opens the table for itself alone.
    const auto another = [&] {
        TKLDSession other("Autre");
        TKLDDatabase database(&other, "dbAutre");
        database.SetDatabaseName("Autre");
        database.SetDatabaseFileName(FileName());
        return exclusive("Autre", "Autre");
    };
    const struct {
        std::string Step;
        std::function<void()> Between;
        V Rows; // after the step and a run of the next key
    } steps[] = {
        {"read", [&] { EXPECT_EQ(Rows("SELECT * FROM T"), (V{"1,b1"})); }, {"1,b1", "2,b2"}},
        {"update and delete",
         [&] {
             Exec("UPDATE T SET B = 'u' WHERE A = 2");
             Exec("DELETE FROM T WHERE A = 1");
         },
         {"2,u", "3,b3"}},
        {"another table", [&] { Exec("INSERT INTO U VALUES (1)"); }, {"2,u", "3,b3", "4,b4"}},
        {"exclusive component", [&] { EXPECT_EQ(exclusive("Default", "db"), 3); }, {"2,u", "3,b3", "4,b4", "5,b5"}},
        {"refused row", [&] { EXPECT_ANY_THROW(run(5)); }, {"2,u", "3,b3", "4,b4", "5,b5", "6,b6"}},
        {"emptied", [&] { Exec("TRUNCATE TABLE T"); }, {"7,b7"}},
    };
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "literal" : "prepared");
        literal = text;
        Exec("CREATE TABLE T (A INTEGER, B VARCHAR(10), PRIMARY KEY (A))");
        Exec("CREATE TABLE U (A INTEGER)");
        FDatabase->StartTransaction();
        run(1);
        std::int32_t key = 2;
        for (const auto &step : steps) {
            SCOPED_TRACE(step.Step);
            step.Between();
            run(key++);
            EXPECT_EQ(Rows("SELECT * FROM T"), step.Rows);
        }
        FDatabase->Commit();
        EXPECT_EQ(another(), 1);

        FDatabase->StartTransaction();
        run(8);
        FDatabase->Rollback();
        EXPECT_EQ(another(), 1);
        EXPECT_EQ(Rows("SELECT * FROM T"), (V{"7,b7"}));
        Exec("DROP TABLE T");
        Exec("DROP TABLE U");
    }

    // A statement gone or a database closed within the transaction leaves
    // nothing behind.
    literal = false;
    Exec("CREATE TABLE T (A INTEGER, B VARCHAR(10), PRIMARY KEY (A))");
    FDatabase->StartTransaction();
    run(1);
    insert.reset();
    FDatabase->Commit();
    EXPECT_EQ(another(), 1);
    insert = std::make_unique<TKLDQuery>("qInsert");
    insert->SetDatabaseName("db");
    FDatabase->StartTransaction();
    run(2);
    FDatabase->Close();
    FDatabase->Open();
    EXPECT_EQ(Rows("SELECT * FROM T"), (V{"1,b1"}));
    FDatabase->StartTransaction();
    run(2);
    FDatabase->Commit();
    EXPECT_EQ(another(), 2);
    Exec("DROP TABLE T");
}

// UPDATE and DELETE change the rows through the component an INSERT into
// the table left with the query: open within a transaction, closed and
// opened again outside one. The rows come out as through a component of
// their own, a failure part-way leaves the next statements their table,
// and a rollback takes everything back.
TEST_F(RowStatements, UpdateAndDeleteGoThroughTheComponentAnInsertLeft)
{
    for (const char *end : {"", "COMMIT", "ROLLBACK"}) {
        const bool transaction = *end != '\0';
        SCOPED_TRACE(transaction ? end : "autocommit");
        Exec("CREATE TABLE T (A INTEGER, B VARCHAR(10), PRIMARY KEY (A))");
        Exec("INSERT INTO T VALUES (9, 'before')");
        if (transaction)
            Exec("START TRANSACTION");
        for (const char *row : {"(1, 'a')", "(2, 'b')", "(3, 'c')"})
            Exec(std::string("INSERT INTO T VALUES ") + row);
        const struct {
            const char *SQL;
            std::int64_t Rows;
        } steps[] = {
            {"UPDATE T SET B = 'u' WHERE A = 2", 1},
            {"DELETE FROM T WHERE A = 1", 1},
            {"INSERT INTO T VALUES (4, 'd')", 1},
            {"DELETE FROM T WHERE A = 7", 0},
            {"UPDATE T SET B = 'v' WHERE A >= 3 AND A < 9", 2},
            {"INSERT INTO T VALUES (5, 'e')", 1},
        };
        for (const auto &step : steps)
            EXPECT_EQ(Run(step.SQL), step.Rows) << step.SQL;
        // A key taken twice fails the UPDATE; the INSERT after it still runs.
        EXPECT_ANY_THROW(Exec("UPDATE T SET A = 3 WHERE A = 4"));
        Exec("INSERT INTO T VALUES (6, 'f')");
        const V changed{"2,u", "3,v", "4,v", "5,e", "6,f", "9,before"};
        EXPECT_EQ(Rows("SELECT * FROM T"), changed);
        if (transaction)
            Exec(end);
        // Another query reads what the statements left.
        TKLDQuery other("qOther");
        other.SetDatabaseName("db");
        other.SetSQLText("SELECT A FROM T");
        other.Open();
        std::int64_t count = 0;
        for (other.First(); !other.Eof(); other.Next())
            ++count;
        other.Close();
        EXPECT_EQ(count, std::string(end) == "ROLLBACK" ? 1 : 6);
        Exec("DROP TABLE T");
    }
}

// A document's lines as a save writes them: the prepared INSERT run 1,000
// times in one transaction keeps the statement its first run parsed. The
// batch that is rolled back leaves the committed one whole, and its key
// values free.
TEST_F(RowStatements, APreparedInsertRunAThousandTimesInATransactionIsParsedOnce)
{
    Exec("CREATE TABLE TbLg (Id INTEGER, Doc INTEGER, Label VARCHAR(20), PRIMARY KEY (Id))");
    TKLDQuery insert("qInsert");
    insert.SetDatabaseName("db");
    insert.SetSQLText("INSERT INTO TbLg (Id, Doc, Label) VALUES (:Id, :Doc, :Label)");
    insert.Prepare();
    const auto batch = [&](std::int32_t First, bool Commit) {
        FDatabase->StartTransaction();
        std::optional<std::int64_t> parses;
        std::int64_t reparsed = 0;
        for (std::int32_t id = First; id < First + 1000; ++id) {
            insert.ParamByName("Id").SetAsInteger(id);
            insert.ParamByName("Doc").SetAsInteger(id / 50);
            insert.ParamByName("Label").SetAsString("Ligne " + std::to_string(id));
            insert.ExecSQL();
            if (parses)
                reparsed += insert.StmtHandle()->ParseCount() - *parses;
            parses = insert.StmtHandle()->ParseCount();
        }
        Commit ? FDatabase->Commit() : FDatabase->Rollback();
        return reparsed;
    };
    EXPECT_EQ(batch(1, true), 0);
    EXPECT_EQ(batch(1001, false), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*), SUM(Id), MAX(Label) FROM TbLg"), (V{"1000,500500,Ligne 999"}));
    EXPECT_EQ(batch(1001, true), 0);
    insert.UnPrepare();
    EXPECT_EQ(Rows("SELECT COUNT(*), MIN(Id), MAX(Id) FROM TbLg WHERE Doc = 20"), (V{"50,1000,1049"}));
}

// Each run of a prepared INSERT writes its own values, long texts of the
// length of the last run's among them: the rows are those that a new query
// for each row writes.
TEST_F(RowStatements, APreparedInsertWritesEachRunsTextsAsANewQueryWould)
{
    Exec("CREATE TABLE TbP (Id INTEGER, Label VARCHAR(40), Note VARCHAR(40))");
    Exec("CREATE TABLE TbN (Id INTEGER, Label VARCHAR(40), Note VARCHAR(40))");
    const Variant null;
    const Variant labels[] = {Variant(std::string(20, 'a')), Variant(std::string(20, 'b')), null,
                              Variant(std::string(20, 'c')), Variant(std::string(30, 'd')), Variant(std::string()),
                              Variant(std::string(20, 'e')), Variant(7), Variant(std::string(20, 'f'))};
    InsertPreparedAndNew(" (Id, Label, Note) VALUES (:Id, :Label, :Note)",
                         static_cast<std::int32_t>(std::size(labels)),
                         [&](TKLDQuery &q, std::int32_t id) {
                             const Variant &label = labels[id - 1];
                             q.ParamByName("Id").SetAsInteger(id);
                             q.ParamByName("Label").SetValue(label);
                             q.ParamByName("Note").SetValue(id % 2 ? label : Variant(std::string(20, 'n')));
                         });
    const V written = Rows("SELECT * FROM TbN ORDER BY Id");
    EXPECT_EQ(written.size(), std::size(labels));
    EXPECT_EQ(Rows("SELECT * FROM TbP ORDER BY Id"), written);
}

// Each kind of value into each kind of column, run after run of a prepared
// INSERT: a value of the column's own type, one read from a text or another
// type, NULL, an empty text and one of the column's full width. The rows are
// those a new query writes, and the file holds them once reopened.
TEST_F(RowStatements, APreparedInsertWritesEveryKindOfValueAsANewQueryWould)
{
    const std::string columns = "(Id INTEGER, S SMALLINT, L LARGEINT, F FLOAT, C CURRENCY, D DATE, TS TIMESTAMP, "
                                "B BOOLEAN, V VARCHAR(5), X CHAR(3), M MEMO, PRIMARY KEY (Id))";
    Exec("CREATE TABLE TbP " + columns);
    Exec("CREATE TABLE TbN " + columns);
    const Variant null;
    const auto text = [](const char *T) { return Variant(std::string(T)); };
    // Two runs of each set of kinds, one after the other: the second runs on
    // the first's parse.
    const std::vector<Variant> cells[] = {
        {Variant(3), Variant(std::int64_t{1} << 40), Variant(2.5), Variant(12.25), Variant::Date(45356),
         Variant::Date(45356.75), Variant(true), text("abcde"), text("xyz"), text("note")},
        {Variant(-7), Variant(std::int64_t{-5}), Variant(-0.125), Variant(3.5), Variant::Date(45357),
         Variant::Date(45357.5), Variant(false), text("a"), text("é"), text("une note plus longue")},
        {text("4"), text("9"), text("12,50"), text("7.5"), text("05/03/2024"), text("05/03/2024"),
         Variant(false), text(""), text(""), text("")},
        {text("-12"), text("10"), text("0.25"), text("8,75"), text("29/02/2024"), text("06/03/2024"),
         Variant(true), text("xy"), text("ab"), text("m")},
        {null, null, null, null, null, null, null, null, null, null},
        {null, null, null, null, null, null, null, null, null, null},
        {Variant(5), Variant(std::int64_t{6}), Variant(7.0), Variant(8.0), Variant::Date(45358),
         Variant::Date(45358.25), Variant(true), text("vwxyz"), text("uvw"), text("fin")},
    };
    InsertPreparedAndNew(" VALUES (:Id, :S, :L, :F, :C, :D, :TS, :B, :V, :X, :M)",
                         static_cast<std::int32_t>(std::size(cells)), [&](TKLDQuery &q, std::int32_t id) {
                             q.ParamByName("Id").SetAsInteger(id);
                             const char *names[] = {"S", "L", "F", "C", "D", "TS", "B", "V", "X", "M"};
                             // Texts as the program binds them.
                             for (std::size_t k = 0; k < std::size(names); ++k) {
                                 const Variant &cell = cells[id - 1][k];
                                 if (cell.VarType() == varString)
                                     q.ParamByName(names[k]).SetAsString(cell.AsString());
                                 else
                                     q.ParamByName(names[k]).SetValue(cell);
                             }
                         });
    const V written = Rows("SELECT * FROM TbN");
    ASSERT_EQ(written.size(), std::size(cells));
    EXPECT_EQ(Rows("SELECT * FROM TbP"), written);
    FQuery->Close();
    FDatabase->Close();
    EXPECT_EQ(Rows("SELECT * FROM TbP"), written);
}

// A prepared INSERT run after runs that went in refuses what a new query
// refuses, with the same error, and leaves no row: a text too long for its
// column, a duplicate key, a NULL into a NOT NULL column. The next run goes in.
TEST_F(RowStatements, APreparedInsertRefusesWhatANewQueryRefuses)
{
    Exec("CREATE TABLE TbE (Id INTEGER, Code VARCHAR(4) NOT NULL, PRIMARY KEY (Id))");
    const std::string sql = "INSERT INTO TbE (Id, Code) VALUES (:Id, :Code)";
    TKLDQuery insert("qInsert");
    insert.SetDatabaseName("db");
    insert.SetSQLText(sql);
    insert.Prepare();
    // The error's text, empty when the row went in.
    const auto run = [](TKLDQuery &q, std::int32_t Id, const Variant &Code) -> std::string {
        try {
            q.ParamByName("Id").SetAsInteger(Id);
            if (Code.IsNull())
                q.ParamByName("Code").Clear();
            else
                q.ParamByName("Code").SetAsString(Code.AsString());
            q.ExecSQL();
        } catch (const EKLDEngineError &e) {
            return e.what();
        } catch (const EKLDException &e) {
            return e.what();
        }
        return {};
    };
    for (std::int32_t id = 1; id <= 3; ++id)
        ASSERT_EQ(run(insert, id, Variant(std::string("C") + std::to_string(id))), "");
    const struct {
        std::int32_t Id;
        Variant Code;
    } refused[] = {{4, Variant(std::string("trop long"))}, {2, Variant(std::string("C9"))}, {5, Variant()}};
    for (const auto &r : refused) {
        TKLDQuery fresh("qFresh");
        fresh.SetDatabaseName("db");
        fresh.SetSQLText(sql);
        const std::string expected = run(fresh, r.Id, r.Code);
        EXPECT_NE(expected, "") << r.Id;
        EXPECT_EQ(run(insert, r.Id, r.Code), expected) << r.Id;
    }
    EXPECT_EQ(run(insert, 4, Variant(std::string("C4"))), "");
    insert.UnPrepare();
    EXPECT_EQ(Rows("SELECT * FROM TbE"), (V{"1,C1", "2,C2", "3,C3", "4,C4"}));
}

// A text parameter is stored as its characters whatever its length and
// wherever its first non-ASCII character stands: in the first or a later
// block of eight bytes, or in the bytes past the last whole block.
TEST_F(RowStatements, APreparedInsertStoresTextsWithAnAccentAnywhere)
{
    Exec("CREATE TABLE TbT (Id INTEGER, Label VARCHAR(40))");
    TKLDQuery insert("qInsert");
    insert.SetDatabaseName("db");
    insert.SetSQLText("INSERT INTO TbT (Id, Label) VALUES (:Id, :Label)");
    insert.Prepare();
    V labels;
    for (const std::size_t length : {1u, 7u, 8u, 9u, 16u, 19u})
        labels.push_back(std::string(length, 'a'));
    for (std::size_t at = 0; at < 19; ++at)
        labels.push_back(std::string(at, 'b') + "\xC3\xA9" + std::string(18 - at, 'c'));
    std::int32_t id = 0;
    for (const std::string &label : labels) {
        insert.ParamByName("Id").SetAsInteger(++id);
        insert.ParamByName("Label").SetAsString(label);
        insert.ExecSQL();
    }
    insert.UnPrepare();
    EXPECT_EQ(RowsAsRead("SELECT Label FROM TbT ORDER BY Id"), labels);
}

// The constants of a prepared INSERT take each run's values from the
// parameters, the tokens keeping those of the parse: a parameter read twice,
// under operators and functions, texts that grow and shrink across the
// inline size, and runs of another type that parse again in between. Each
// run writes what a new query writes.
TEST_F(RowStatements, APreparedInsertsConstantsTakeEachRunsValues)
{
    Exec("CREATE TABLE TbP (Id INTEGER, A VARCHAR(60), B VARCHAR(60), N INTEGER)");
    Exec("CREATE TABLE TbN (Id INTEGER, A VARCHAR(60), B VARCHAR(60), N INTEGER)");
    const struct {
        Variant T, U;
    } cases[] = {
        {Variant(std::string("ab")), Variant(std::string("cd"))},
        {Variant(std::string(20, 'e')), Variant(std::string("fg"))},
        {Variant(std::string("h")), Variant(std::string(25, 'i'))},
        {Variant(std::int32_t{7}), Variant(std::string("jk"))},
        {Variant(std::int32_t{8}), Variant(std::string("lm"))},
        {Variant(std::string("no")), Variant(std::string(18, 'p'))},
        {Variant(std::string("qr")), Variant(std::string("st"))},
    };
    InsertPreparedAndNew(" (Id, A, B, N) VALUES (:Id, :T || '-' || :T, UPPER(:U), :Id * 10 + 1)",
                         static_cast<std::int32_t>(std::size(cases)),
                         [&](TKLDQuery &q, std::int32_t id) {
                             q.ParamByName("Id").SetAsInteger(id);
                             q.ParamByName("T").SetValue(cases[id - 1].T);
                             q.ParamByName("U").SetValue(cases[id - 1].U);
                         });
    const V written = Rows("SELECT * FROM TbN");
    EXPECT_EQ(written.size(), std::size(cases));
    EXPECT_EQ(Rows("SELECT * FROM TbP"), written);
}

// A parameter into a DATE field, of each kind a program binds: the day
// stored, or the error, is the one a value read as a date and written through
// a date-time gave. The prepared query takes the texts and NULLs in turn.
TEST_F(RowStatements, AParameterIntoADateFieldStoresTheDayItNames)
{
    Exec("CREATE TABLE TbD (Id INTEGER, D DATE)");
    const std::string sql = "INSERT INTO TbD (Id, D) VALUES (:Id, :D)";
    const std::string badText = "30051 Cannot cast from 'STRING' to 'DATE' - Native error: 30051";
    const struct {
        Variant Value;
        std::string Stored;
    } cases[] = {
        {Variant("05/03/2024"), "05/03/2024"},
        {Variant("2024-03-05"), "05/03/2024"},
        {Variant("29/02/2024"), "29/02/2024"},
        {Variant("29/02/2023"), badText},
        {Variant("01/01/0001"), "01/01/0001"},
        {Variant("31/12/9999"), "31/12/9999"},
        {Variant("05/03/2024 13:45:00"), badText},
        {Variant(""), "-"},
        {Variant("abc"), badText},
        {Variant::Null(), "-"},
        {Variant("30/12/1899"), "30/12/1899"},
        {Variant::Date(45356.75), "05/03/2024"},
        {Variant::Date(-0.5), "30/12/1899"},
        {Variant(std::int32_t{45356}), "07/03/0125"},
        {Variant(std::int32_t{0}), "31/12/0000"},
        {Variant(std::int32_t{-700000}), "18/06/-1916"},
        {Variant(std::int32_t{2147483647}), "11/07/5879611"},
        {Variant(std::int32_t{INT32_MIN}), "30/12/1899"},
        {Variant(45356.9), "07/03/0125"},
        {Variant(1e300), "30051 Cannot cast from 'FLOAT' to 'DATE' - Native error: 30051"},
    };
    TKLDQuery prepared("qPrepared");
    prepared.SetDatabaseName("db");
    prepared.SetSQLText(sql);
    prepared.Prepare();
    std::int32_t id = 0;
    const auto stored = [&](TKLDQuery &Query, const Variant &Value) {
        ++id;
        std::string message;
        const int error = NativeErrorOf(
            [&] {
                Query.ParamByName("Id").SetAsInteger(id);
                Query.ParamByName("D").SetValue(Value);
                Query.ExecSQL();
            },
            &message);
        if (error)
            return std::to_string(error) + " " + message;
        const V rows = RowsAsRead("SELECT D FROM TbD WHERE Id = " + std::to_string(id));
        return rows.size() == 1 ? rows[0] : "rows: " + std::to_string(rows.size());
    };
    for (const auto &c : cases) {
        TKLDQuery fresh("qFresh");
        fresh.SetDatabaseName("db");
        fresh.SetSQLText(sql);
        EXPECT_EQ(stored(fresh, c.Value), c.Stored) << id;
        if (c.Value.VarType() == varString || c.Value.IsNull()) {
            EXPECT_EQ(stored(prepared, c.Value), c.Stored) << id;
        }
    }
    prepared.UnPrepare();
}

} // namespace

namespace {

// Every insert numbers its row from the table's counters as the session last
// stored them: a row refused after it was numbered, a rollback and a commit
// each leave the next number (and the row count) where a fresh read of the
// file puts it, within a transaction and outside one.
TEST_F(RowStatements, AnInsertNumbersItsRowFromTheCountersAsStored)
{
    Exec("CREATE TABLE T (Id AUTOINC, Code INTEGER, PRIMARY KEY (Code))");
    TKLDQuery insert("qInsert");
    insert.SetDatabaseName("db");
    insert.SetSQLText("INSERT INTO T (Code) VALUES (:Code)");
    insert.Prepare();
    const auto add = [&](std::int32_t Code) {
        insert.ParamByName("Code").SetAsInteger(Code);
        try {
            insert.ExecSQL();
        } catch (const EKLDEngineError &e) {
            return e.ErrorCode();
        }
        return 0;
    };
    const V expected[] = {{"10,1", "20,2", "30,3", "60,4"},
                          {"10,5", "20,6", "30,7", "40,8", "50,9", "60,10"}};
    for (bool transaction : {true, false}) {
        SCOPED_TRACE(transaction);
        Exec("DELETE FROM T");
        if (transaction)
            FDatabase->StartTransaction();
        EXPECT_EQ(add(10), 0);
        EXPECT_EQ(add(20), 0);
        EXPECT_NE(add(10), 0) << "refused after it was numbered";
        EXPECT_EQ(add(30), 0);
        if (transaction) {
            FDatabase->Commit();
            FDatabase->StartTransaction();
        }
        EXPECT_EQ(add(40), 0);
        EXPECT_EQ(add(50), 0);
        if (transaction)
            FDatabase->Rollback();
        EXPECT_EQ(add(60), 0);
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM T"), (V{transaction ? "4" : "6"}));
        EXPECT_EQ(Rows("SELECT Code, Id FROM T"), expected[transaction ? 0 : 1]);
    }
    insert.UnPrepare();
}

// The header of a table (its row count and counters) changed by a
// transaction's inserts reaches the file with the commit, as it was after
// the last row: a process killed within its next transaction leaves the
// rows and counters of the commit before, in every table it wrote; a
// rollback leaves those of the last commit and a commit those of its rows.
TEST_F(RowStatements, ATransactionsInsertsReachTheFileWithItsCommit)
{
    Exec("CREATE TABLE T (Id AUTOINC, Code INTEGER, PRIMARY KEY (Code))");
    Exec("CREATE TABLE U (Id AUTOINC, Code INTEGER)");
    FQuery->Close();
    FDatabase->Close();
    FDatabase->SetMultiUser(true);
    TPausedChild child([&] {
        TKLDQuery t("qT"), u("qU");
        t.SetDatabaseName("db");
        u.SetDatabaseName("db");
        t.SetSQLText("INSERT INTO T (Code) VALUES (:Code)");
        u.SetSQLText("INSERT INTO U (Code) VALUES (:Code)");
        const auto add = [](TKLDQuery &Query, std::int32_t Code) {
            Query.ParamByName("Code").SetAsInteger(Code);
            Query.ExecSQL();
        };
        Exec("START TRANSACTION");
        add(t, 1);
        add(u, 1);
        add(t, 2);
        bool refused = false;
        try {
            add(t, 2); // refused after it was numbered
        } catch (const EKLDEngineError &) {
            refused = true;
        }
        if (!refused)
            throw std::runtime_error("a second row 2 was taken");
        add(u, 2);
        Exec("COMMIT");
        Exec("START TRANSACTION");
        add(t, 3);
        add(u, 3);
    });
    EXPECT_TRUE(child.WentWell());
    EXPECT_TRUE(child.Kill());
    EXPECT_EQ(Rows("SELECT Id, Code FROM T"), (V{"1,1", "2,2"}));
    EXPECT_EQ(Rows("SELECT Id, Code FROM U"), (V{"1,1", "2,2"}));

    Exec("START TRANSACTION");
    Exec("INSERT INTO T (Code) VALUES (4)");
    Exec("INSERT INTO U (Code) VALUES (4)");
    Exec("ROLLBACK");
    Exec("START TRANSACTION");
    Exec("INSERT INTO U (Code) VALUES (5)");
    Exec("INSERT INTO T (Code) VALUES (5)");
    Exec("INSERT INTO T (Code) VALUES (6)");
    Exec("COMMIT");
    FQuery->Close();
    FDatabase->Close();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM T"), (V{"4"}));
    EXPECT_EQ(Rows("SELECT Id, Code FROM T"), (V{"1,1", "2,2", "3,5", "4,6"}));
    EXPECT_EQ(Rows("SELECT Id, Code FROM U"), (V{"1,1", "2,2", "3,5"}));
    Exec("INSERT INTO U (Code) VALUES (7)");
    EXPECT_EQ(Rows("SELECT COUNT(*), MAX(Id) FROM U"), (V{"4,4"}));
}

} // namespace
