// The query component: SQL lines and parameters, preparing, ExecSQL and Open
// and their errors, parameter binding by field type, and transactions run
// as SQL over changes made through a table component.

#include "db/query/statements/statement_fixture.h"

#include "db/access/dataset_errors.h"
#include "db/access/field.h"
#include "db/query/sql_processor.h"
#include "db/sql/variant.h"
#include "platform/locale/cp1252.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Query = StatementTest;

// Checks the state that failures leave behind. With no text set, ExecSQL fails with its own error;
// the one-character text "X" gives 30142, and a VARCHAR without a length gives 30233. None of them
// may leave a prepared statement, an open cursor or a statement handle.
TEST_F(Query, TextErrorsLeaveTheQueryClosedAndUnprepared)
{
    EXPECT_EQ(NativeErrorOf([&] { FQuery->ExecSQL(); }), kErrNoSqlStatement.Code);
    EXPECT_EQ(ErrorOf("X"), 30142);
    EXPECT_EQ(ErrorOf("CREATE TABLE T (A VARCHAR)"), 30233);
    EXPECT_FALSE(FQuery->Prepared());
    EXPECT_FALSE(FQuery->Active());
    EXPECT_EQ(FQuery->StmtHandle(), nullptr);

    // Open of a text without a result: the statement ran, then 20001.
    FQuery->SetSQLText("CREATE TABLE T (A INTEGER)");
    EXPECT_EQ(NativeErrorOf([&] { FQuery->Open(); }), kErrCannotCreateTableHandle.Code);
    EXPECT_FALSE(FQuery->Active());
    EXPECT_FALSE(FQuery->Prepared());
    // The table is there although Open threw: the error comes after the statement has run, and
    // nothing undoes its effect.
    EXPECT_TRUE(Table("T")->Exists());
}

TEST_F(Query, ParametersFollowTheText)
{
    // A colon inside double quotes, single quotes or a line comment is ordinary text, so neither
    // of these texts makes a parameter.
    FQuery->SetSQLText("DROP TABLE \":\"");
    EXPECT_EQ(FQuery->ParamCount(), 0);
    FQuery->SetSQLText("DROP TABLE ':Nom' -- :Commentaire\n");
    EXPECT_EQ(FQuery->ParamCount(), 0);

    FQuery->SetSQLText("DROP TABLE :Id");
    ASSERT_EQ(FQuery->ParamCount(), 1);
    FQuery->ParamByName("id").SetAsString("TbA");
    // The added space makes this a different text, so the parameters are worked out again; the
    // value "TbA" must be carried over to the new parameter of the same name.
    FQuery->SetSQLText("DROP TABLE :Id ");
    EXPECT_EQ(FQuery->ParamByName("Id").Value().AsString(), "TbA");
    // Parameters are gathered over all commands of the text, not just the first: Id keeps its
    // earlier value and Autre, which had none, starts as NULL.
    FQuery->SetSQLText("CREATE TABLE :Id (A INTEGER); DROP TABLE :Autre");
    EXPECT_EQ(FQuery->ParamCount(), 2);
    EXPECT_EQ(FQuery->ParamByName("Id").Value().AsString(), "TbA");
    EXPECT_TRUE(FQuery->ParamByName("Autre").IsNull());
    // ParamByName throws for an unknown name, where FindParam returns nullptr.
    EXPECT_THROW(FQuery->ParamByName("Nope"), EDatabaseError);
}

TEST_F(Query, TextSetAgainLeavesTheQueryAsItIs)
{
    // The parameter is made again only when the lines of the text change.
    struct Case {
        const char *Text;
        std::vector<std::string> Lines;
        // True when the second text splits into the same lines as the first, so that the parameter
        // object must survive.
        bool Same;
    };
    const char *first = "SELECT :Id\nFROM T";
    // A final line break ends the last line without adding an empty one, so "FROM T\n" equals
    // "FROM T", but a second break does add one. "\r\n" counts as a single break, while a lone
    // "\r" stays inside its line.
    const Case cases[] = {
        {"SELECT :Id\nFROM T", {"SELECT :Id", "FROM T"}, true},
        {"SELECT :Id\r\nFROM T", {"SELECT :Id", "FROM T"}, true},
        {"SELECT :Id\nFROM T\n", {"SELECT :Id", "FROM T"}, true},
        {"SELECT :Id\r\nFROM T\r\n", {"SELECT :Id", "FROM T"}, true},
        {"SELECT :Id\nFROM T\n\n", {"SELECT :Id", "FROM T", ""}, false},
        {"SELECT :Id\n\nFROM T", {"SELECT :Id", "", "FROM T"}, false},
        {"SELECT :Id", {"SELECT :Id"}, false},
        {"SELECT :Id\nFROM T\nWHERE 1", {"SELECT :Id", "FROM T", "WHERE 1"}, false},
        {"SELECT :Id\nFROM U", {"SELECT :Id", "FROM U"}, false},
        {"SELECT :Id\rFROM T", {"SELECT :Id\rFROM T"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        FQuery->SetSQLText(first);
        // The address tells whether the next assignment made the parameter anew. It is only
        // compared, never read through, as the list may have been rebuilt by then.
        const TParam *before = &FQuery->ParamByName("Id");
        FQuery->SetSQLText(c.Text);
        EXPECT_EQ(FQuery->SQL(), c.Lines);
        EXPECT_EQ(&FQuery->ParamByName("Id") == before, c.Same);
        // Needs at least one line, which is why the empty text, which has none, is checked after
        // the loop. Lines are joined by "\n" with no final break: {"SELECT :Id", "FROM T", ""}
        // reads back as "SELECT :Id\nFROM T\n", which would split into two lines if set again.
        std::string joined = c.Lines.front();
        for (std::size_t i = 1; i < c.Lines.size(); ++i)
            joined += "\n" + c.Lines[i];
        EXPECT_EQ(FQuery->SQLText(), joined);
    }
    // No text gives no lines at all, while a lone line break gives one empty line.
    FQuery->SetSQLText("");
    EXPECT_TRUE(FQuery->SQL().empty());
    EXPECT_EQ(FQuery->SQLText(), "");
    FQuery->SetSQLText("\n");
    EXPECT_EQ(FQuery->SQL(), std::vector<std::string>{""});
}

TEST_F(Query, TextWithoutColonHasNoParameters)
{
    FQuery->SetSQLText("DROP TABLE :Id");
    // Taking the colon away drops the parameter; no leftover of the earlier text can still be
    // found by name.
    FQuery->SetSQLText("DROP TABLE Id");
    EXPECT_EQ(FQuery->ParamCount(), 0);
    EXPECT_THROW(FQuery->ParamByName("Id"), EDatabaseError);

    // Without the check, the parameters stay whatever the text.
    FQuery->SetSQLText("DROP TABLE :Id");
    FQuery->SetParamCheck(false);
    FQuery->SetSQLText("DROP TABLE T");
    EXPECT_EQ(FQuery->ParamCount(), 1);
}

TEST_F(Query, ParameterNamesCompareWithoutCase)
{
    // The accented names take the comparison beyond ASCII. Id2 begins with Id, so a search that
    // matched only the beginning of a name would show up as a wrong result.
    FQuery->SetSQLText("SELECT :Id, :Daté, :Œuvre, :Id2 FROM T");
    ASSERT_EQ(FQuery->ParamCount(), 4);
    const struct {
        const char *Asked;
        const char *Found; // nullptr: no such parameter
    } cases[] = {
        {"Id", "Id"},     {"id", "Id"},     {"ID", "Id"},       {"iD2", "Id2"},
        {"Daté", "Daté"}, {"DATÉ", "Daté"}, {"daté", "Daté"},   {"œuvre", "Œuvre"},
        {"Date", nullptr}, {"I", nullptr},  {"Id ", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Asked);
        // Case is ignored but accents, length and blanks count: "DATÉ" finds Daté, while "Date",
        // "I" and "Id " find nothing.
        const TParam *found = FQuery->Params().FindParam(c.Asked);
        if (!c.Found) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        // The parameter keeps the spelling it has in the text, not the one it was asked by.
        EXPECT_EQ(found->Name(), c.Found);
    }
    // A name the engine cannot hold is refused, not merely missing.
    EXPECT_EQ(NativeErrorOf([&] { FQuery->Params().FindParam("\xff"); }), kErrSqlTextNotUtf8.Code);
    EXPECT_EQ(NativeErrorOf([&] { FQuery->Params().FindParam("Ī"); }), kErrParameterNameUnstorable.Code);
}

// A search by name finds the same parameter whatever was asked before it:
// in the parameters' order, backwards, the same twice, after a miss. Of two
// parameters of one name, the first is found.
TEST_F(Query, AParameterIsFoundWhateverWasAskedBefore)
{
    FQuery->SetSQLText("SELECT :A, :Bé, :C, :D FROM T");
    ASSERT_EQ(FQuery->ParamCount(), 4);
    TParams &params = FQuery->Params();
    // Each name comes with the index expected in the list, -1 for a miss. "B" misses because the
    // second parameter is Bé, and the order mixes forward steps, backward jumps, repeats and
    // misses.
    const std::vector<std::pair<const char *, std::int32_t>> asked = {
        {"A", 0}, {"bé", 1}, {"C", 2}, {"D", 3}, {"A", 0}, {"D", 3}, {"C", 2}, {"c", 2},
        {"B", -1}, {"d", 3}, {"A", 0}, {"C", 2}, {"BÉ", 1}, {"D", 3}, {"E", -1}, {"A", 0},
    };
    for (const auto &[name, index] : asked) {
        SCOPED_TRACE(name);
        EXPECT_EQ(params.FindParam(name), index < 0 ? nullptr : &params.Items(index));
    }
    // These land behind the first four, as second holders of names already present. The same
    // searches must still give index 2 for "C" and 0 for "A".
    params.CreateParam("c");
    params.CreateParam("A");
    for (const auto &[name, index] : asked) {
        SCOPED_TRACE(name);
        EXPECT_EQ(params.FindParam(name), index < 0 ? nullptr : &params.Items(index));
    }
}

// With only ASCII names among the parameters, an accented name asked matches
// none of them and a name the engine cannot hold is still refused; each
// 8-bit character of the upper half keeps its upper case in that half, so
// that no ASCII name compares alike with another.
TEST_F(Query, ASCIIParameterNamesMatchOnlyASCIINames)
{
    FQuery->SetSQLText("SELECT :Id, :Nom FROM T");
    EXPECT_EQ(FQuery->Params().FindParam("nom"), &FQuery->ParamByName("Nom"));
    // The 8-bit character set has Ï, so this name is a plain miss and gives nullptr, unlike the
    // two names below, which raise errors.
    EXPECT_EQ(FQuery->Params().FindParam("Ïd"), nullptr);
    EXPECT_EQ(NativeErrorOf([&] { FQuery->Params().FindParam("\xff"); }), kErrSqlTextNotUtf8.Code);
    EXPECT_EQ(NativeErrorOf([&] { FQuery->Params().FindParam("Ī"); }), kErrParameterNameUnstorable.Code);
    // The cast to unsigned char matters where char is signed: 0xE9 would otherwise compare as -23
    // and fail the test although it lies in the upper half.
    for (int c = 0x80; c < 0x100; ++c)
        EXPECT_GE(static_cast<unsigned char>(platform::UpperCaseCp1252(static_cast<char>(c))), 0x80) << c;
}

// One Prepare serves several runs: a new parameter value leaves the statement prepared and is
// picked up by the next ExecSQL, whereas a new text unprepares it. Creating a table reports no
// affected rows.
TEST_F(Query, PreparedStatementsStayBetweenRuns)
{
    FQuery->SetSQLText("CREATE TABLE IF NOT EXISTS :T (A INTEGER)");
    FQuery->Prepare();
    for (const char *name : {"TbA", "TbB"}) {
        FQuery->ParamByName("T").SetAsString(name);
        FQuery->ExecSQL();
        EXPECT_TRUE(FQuery->Prepared());
        EXPECT_EQ(FQuery->RowsAffected(), 0);
    }
    EXPECT_TRUE(Table("TbA")->Exists());
    EXPECT_TRUE(Table("TbB")->Exists());
    FQuery->SetSQLText("DROP TABLE TbA");
    EXPECT_FALSE(FQuery->Prepared());
}

// Every kind of field as text, as grids and lists read it: numbers and dates
// in the program's formats, 8-bit texts with their accents, NULL as "" and
// a value without a text as its error.
TEST_F(Query, FieldsReadAsText)
{
    Exec("CREATE TABLE TbTypes (C CHAR(6), V VARCHAR(20), W WIDESTRING(10), I8 SHORTINT, I16 SMALLINT, "
         "I32 INTEGER, I64 LARGEINT, U8 BYTE, U16 WORD, U32 CARDINAL, S SINGLE, D FLOAT, E EXTENDED, "
         "L BOOLEAN, M MONEY, DT DATE, TM TIME, TS TIMESTAMP)");
    struct Row {
        const char *Text;
        std::int64_t Integer;
        double Real;
    };
    // The integers go to fields of every width, and narrow ones keep only the low bits: -1 reads
    // as 255 in U8 and 65535 in U16, and 2147483647 reads as -1 in I8 and I16. The reals show
    // rounding by type: 1/3 is 0,333333343267441 from the SINGLE field and 0,3333 from the MONEY
    // field.
    const Row rows[] = {{"Noël", -1, -1234.5},
                        {"à €", 2147483647, 1.0 / 3},
                        {"plain", -2147483647 - 1, 1e30},
                        {"", 0, -0.0}};
    auto table = Table("TbTypes");
    table->Open();
    for (const Row &row : rows) {
        table->Append();
        for (const char *name : {"C", "V", "W"})
            table->FieldByName(name).SetAsString(row.Text);
        for (const char *name : {"I8", "I16", "I32", "U8", "U16", "U32"})
            table->FieldByName(name).SetAsInteger(static_cast<std::int32_t>(row.Integer));
        // The factor is 2 to the power 32, which moves the value into the upper half of the 64
        // bits. The extreme rows still fit: -2147483648 becomes exactly the smallest 64-bit
        // integer.
        table->FieldByName("I64").SetAsLargeInt(row.Integer * 4294967296);
        for (const char *name : {"S", "D", "E", "M"})
            table->FieldByName(name).SetAsFloat(row.Real);
        table->FieldByName("L").SetAsBoolean(row.Integer < 0);
        // Day 45000 is 15/03/2023 and .75 is 18:00. Only the 1e30 row adds a whole day and reads
        // 16/03/2023; for the other rows the quotient is too small to change the sum.
        for (const char *name : {"DT", "TM", "TS"})
            table->FieldByName(name).SetAsDateTime(45000.75 + row.Real / 1e30);
        table->Post();
    }
    // A record posted with no field set, so that all its columns are NULL; it reads as the last
    // expected line, nothing but separators.
    table->Append();
    table->Post();
    table->Close();
    FQuery->SetSQLText("SELECT * FROM TbTypes");
    FQuery->Open();
    std::vector<std::string> texts;
    for (FQuery->First(); !FQuery->Eof(); FQuery->Next()) {
        std::string text;
        for (std::int32_t i = 0; i < FQuery->FieldCount(); ++i) {
            text += i ? "|" : "";
            // Caught for each field, so that one value without a text does not lose the rest of
            // the row. The error number takes its place: 1e30 in the MONEY column reads as
            // "#30051".
            try {
                text += FQuery->Fields(i).AsString();
            } catch (const EKLDException &e) {
                text += "#" + std::to_string(e.NativeError);
            }
        }
        texts.push_back(text);
    }
    FQuery->Close();
    const std::vector<std::string> expected = {
        "Noël|Noël|Noël|-1|-1|-1|-4294967296|255|65535|4294967295|-1234,5|-1234,5|-1234,5|True|-1234,5|"
        "15/03/2023|18:00:00|15/03/2023 18:00:00",
        "à €|à €|à €|-1|-1|2147483647|9223372032559808512|255|65535|2147483647|0,333333343267441|"
        "0,333333333333333|0,333333333333333|False|0,3333|15/03/2023|18:00:00|15/03/2023 18:00:00",
        "plain|plain|plain|0|0|-2147483648|-9223372036854775808|0|0|2147483648|1,00000001504747E+30|1E+30|"
        "1E+30|True|#30051|16/03/2023|18:00:00|16/03/2023 18:00:00",
        "|||0|0|0|0|0|0|0|0|0|0|False|0|15/03/2023|18:00:00|15/03/2023 18:00:00",
        "|||||||||||||||||",
    };
    EXPECT_EQ(texts, expected);
}

TEST_F(Query, ParametersBoundByFieldType)
{
    // The text below has no colon, and with the check on, setting a text would rebuild the list
    // from it. Switched off, the list is the test's own, and its six parameters are bound although
    // no marker uses them.
    FQuery->SetParamCheck(false);
    FQuery->SetSQLText("CREATE TABLE IF NOT EXISTS T (A INTEGER)");
    TParams &params = FQuery->Params();
    // A type without a value: the parameter binds as NULL, yet the NULL still carries the integer
    // type.
    params.CreateParam("Null").SetDataType(ftInteger);
    params.CreateParam("Memo").SetAsMemo("Crème");
    params.CreateParam("Wide").SetDataType(ftWideMemo);
    params.ParamByName("Wide").SetValue(Variant(std::string("Été")));
    // The explicit length keeps the zero byte at the end, which a plain C string would lose; hence
    // the size of 5 expected below.
    params.CreateParam("Photo").SetAsBlob(std::string("\x89PNG\0", 5));
    params.CreateParam("Heure").SetDataType(ftTime);
    // The value holds a day and a time, but the parameter is of type time, so only the fraction of
    // the day, 0.75, is bound.
    params.ParamByName("Heure").SetValue(Variant::Date(45000.75));
    params.CreateParam("Nom").SetAsString("Crémerie");
    FQuery->Prepare();
    FQuery->ExecSQL();
    const TKLDSQLParams &bound = FQuery->StmtHandle()->FSQLParams;
    ASSERT_EQ(bound.GetCount(), 6);
    EXPECT_TRUE(bound.GetValue(0)->IsNull());
    EXPECT_EQ(bound.GetValue(0)->DataType(), bftSignedInt32);
    EXPECT_EQ(bound.GetValue(1)->DataType(), bftVarchar);
    // The memo is narrowed to the 8-bit character set, where è is the single byte E8; the wide
    // memo below stays UTF-16.
    EXPECT_EQ(bound.GetValue(1)->AsAnsiString(), "Cr\xE8me");
    EXPECT_EQ(bound.GetValue(2)->DataType(), bftWideVarchar);
    EXPECT_EQ(bound.GetValue(2)->AsWideString(), u"Été");
    EXPECT_EQ(bound.GetValue(3)->DataType(), bftBlob);
    EXPECT_EQ(bound.GetValue(3)->DataSize(), 5);
    EXPECT_EQ(bound.GetValue(4)->DataType(), bftTime);
    EXPECT_DOUBLE_EQ(bound.GetValue(4)->AsTTime(), 0.75);
    EXPECT_EQ(bound.GetValue(5)->Name, "Nom");
    EXPECT_EQ(bound.GetValue(5)->AsWideString(), u"Crémerie");
}

// A parameter given the value it holds again binds as it did; one given
// another type, NULL or another value binds that, and a value that failed
// to bind fails again on the next run.
TEST_F(Query, ParametersSetAgainBindAsBefore)
{
    Exec("CREATE TABLE T (A INTEGER, B VARCHAR(10))");
    FQuery->SetSQLText("INSERT INTO T VALUES (:A, :B)");
    FQuery->Prepare();
    // Taken after Prepare, since an unprepared query has no statement handle. The reference is
    // used through the loop because the statement stays prepared from one run to the next.
    const TKLDSQLParams &bound = FQuery->StmtHandle()->FSQLParams;
    TParam &a = FQuery->ParamByName("A");
    TParam &b = FQuery->ParamByName("B");
    // Each run sets only what its lambda names, and the rest keeps its value: the third run
    // changes A alone and inserts "2,x". AType is the type of the bound value, not of the column,
    // so "2" binds as text and is converted on insertion.
    const struct {
        std::function<void()> Set;
        TKLDBaseFieldType AType;
        bool BNull;
    } runs[] = {
        {[&] { a.SetAsInteger(1), b.SetAsString("x"); }, bftSignedInt32, false},
        {[&] { a.SetAsInteger(1), b.SetAsString("x"); }, bftSignedInt32, false},
        {[&] { a.SetAsString("2"); }, bftVarchar, false},
        {[&] { a.SetAsString("2"), b.SetAsMemo("x"); }, bftVarchar, false},
        {[&] { a.SetAsInteger(3), b.Clear(); }, bftSignedInt32, true},
        {[&] { a.SetAsInteger(3), b.SetAsString("x"); }, bftSignedInt32, false},
        {[&] { b.SetAsString("y"); }, bftSignedInt32, false},
    };
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        SCOPED_TRACE(i);
        runs[i].Set();
        FQuery->ExecSQL();
        EXPECT_EQ(bound.GetValue(0)->DataType(), runs[i].AType);
        EXPECT_EQ(bound.GetValue(1)->IsNull(), runs[i].BNull);
    }
    // One row for each run, in order. RowsAsRead shows the NULL of the fifth run as "-".
    EXPECT_EQ(RowsAsRead("SELECT A, B FROM T"),
              (std::vector<std::string>{"1,x", "1,x", "2,x", "2,x", "3,-", "3,x", "3,y"}));
    FQuery->SetSQLText("INSERT INTO T VALUES (:A, :B)");
    FQuery->ParamByName("A").SetAsInteger(4);
    // A lone FF byte is not valid UTF-8, so it cannot be converted. The second ExecSQL must not
    // take the unchanged value for one already bound, or it would insert a row with whatever was
    // bound before.
    FQuery->ParamByName("B").SetAsMemo("\xFF");
    EXPECT_ANY_THROW(FQuery->ExecSQL());
    EXPECT_ANY_THROW(FQuery->ExecSQL());
    FQuery->ParamByName("B").SetAsMemo("z");
    FQuery->ExecSQL();
    // A single row with A = 4 shows that neither failed run inserted anything.
    EXPECT_EQ(RowsAsRead("SELECT A, B FROM T WHERE A = 4"), (std::vector<std::string>{"4,z"}));
}

// Parameters made again under other names, in another order, bind by their
// names on the runs of the prepared statement that follow.
TEST_F(Query, RemadeParametersBindByTheirNames)
{
    Exec("CREATE TABLE T (A INTEGER, B INTEGER)");
    FQuery->SetParamCheck(false);
    FQuery->SetSQLText("INSERT INTO T VALUES (:A, :B)");
    TParams &params = FQuery->Params();
    // Replaces the whole list, so a parameter's place in it need not match the place of its marker
    // in the statement.
    const auto remake = [&](const char *First, int FirstValue, const char *Second, int SecondValue) {
        params.Clear();
        params.CreateParam(First).SetAsInteger(FirstValue);
        params.CreateParam(Second).SetAsInteger(SecondValue);
    };
    remake("A", 1, "B", 2);
    FQuery->Prepare();
    FQuery->ExecSQL();
    FQuery->ExecSQL();
    // B now comes first in the list. Binding by position would store 3 in A; binding by name gives
    // the expected row "4,3".
    remake("B", 3, "A", 4);
    FQuery->ExecSQL();
    FQuery->ExecSQL();
    remake("a", 5, "b", 6);
    FQuery->ExecSQL();
    EXPECT_EQ(RowsAsRead("SELECT A, B FROM T"), (std::vector<std::string>{"1,2", "1,2", "4,3", "4,3", "5,6"}));
}

TEST_F(Query, TextParametersBindAsTheirUtf16Form)
{
    // Each text bound as a string parameter holds what its UTF-16 form
    // gives when narrowed to 8 bits: type, NULL, size and bytes.
    const std::vector<std::string> texts = {"", "A", "L'Atelier 12", "05/03/2024", "12,50", std::string(300, 'x'),
                                            "a\x7F~", "Crémerie", "€uro", "é", std::string("a\0b", 3)};
    FQuery->SetParamCheck(false);
    FQuery->SetSQLText("CREATE TABLE IF NOT EXISTS T (A INTEGER)");
    FQuery->Params().CreateParam("Nom");
    FQuery->Prepare();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string &text = texts[i];
        SCOPED_TRACE(text);
        // A text set over another text or over a number.
        if (i % 3 == 2)
            FQuery->ParamByName("Nom").SetAsInteger(7);
        FQuery->ParamByName("Nom").SetAsString(text);
        FQuery->ExecSQL();
        const TKLDVariant &bound = *FQuery->StmtHandle()->FSQLParams.GetValue(0);
        TKLDVariant expected;
        // The expected value is built the long way: an empty variant of the 8-bit text type is
        // given the UTF-16 text and narrows it itself. However the parameter was bound, its result
        // must equal this one.
        expected.Clear(bftVarchar);
        expected.SetAsWideString(platform::Utf8ToUtf16(text));
        EXPECT_EQ(bound.DataType(), expected.DataType());
        EXPECT_EQ(bound.IsNull(), expected.IsNull());
        ASSERT_EQ(bound.DataSize(), expected.DataSize());
        // An empty text has no bytes to compare, so the data pointers are left alone.
        if (expected.DataSize() > 0) {
            EXPECT_EQ(std::memcmp(bound.pData(), expected.pData(), static_cast<std::size_t>(expected.DataSize())), 0);
        }
    }
}

TEST_F(Query, ParametersFromTheMaster)
{
    Exec("CREATE TABLE TbCli (Nom VARCHAR(20))");
    auto master = Table("TbCli");
    master->Open();
    // The record must be posted before the query runs, as the parameter :Nom takes its value from
    // the master's field of the same name.
    master->Append();
    master->FieldByName("Nom").SetAsString("TbDetail");
    master->Post();
    TKLDDataSource source(master.get());
    FQuery->SetSQLText("CREATE TABLE :Nom (A INTEGER)");
    FQuery->SetDataSource(&source);
    FQuery->ExecSQL();
    EXPECT_TRUE(Table("TbDetail")->Exists());
    // The table was created under the name held by the master, yet the parameter itself does not
    // count as bound.
    EXPECT_FALSE(FQuery->ParamByName("Nom").Bound());

    // A query cannot be its own master, since its parameters would then depend on its own result.
    TKLDDataSource self(FQuery.get());
    EXPECT_THROW(FQuery->SetDataSource(&self), EDatabaseError);
}

// Starts each test with the single row A1=5, stored before any transaction begins, so that both
// the edited row and the appended one can be told apart from the starting state.
class Transaction : public StatementTest {
protected:
    void SetUp() override
    {
        // Has to come first, because Exec and Table below work on what the base fixture sets up.
        StatementTest::SetUp();
        Exec("CREATE TABLE TbStock (Ref VARCHAR(10), Qte INTEGER)");
        auto t = Table("TbStock");
        t->Open();
        t->Append();
        t->FieldByName("Ref").SetAsString("A1");
        t->FieldByName("Qte").SetAsInteger(5);
        t->Post();
    }
    // Changes made through a table component between the two statements.
    void ChangeBetween(const std::string &Start, const std::string &End)
    {
        Exec(Start);
        auto t = Table("TbStock");
        t->Open();
        t->First();
        t->Edit();
        t->FieldByName("Qte").SetAsInteger(2);
        t->Post();
        // Qte is left unset here, so the new row reads as "B2=;" once committed.
        t->Append();
        t->FieldByName("Ref").SetAsString("B2");
        t->Post();
        t->Close();
        Exec(End);
    }
    // The rows as read by a fresh open of the file, in another process.
    std::string RowsInAnotherProcess()
    {
        // The query goes before the database it works on, and both before the fork, so that the
        // child opens the file afresh instead of inheriting an open one. The fixture has neither
        // afterwards, so a test must make this its last step.
        FQuery.reset();
        FDatabase.reset();
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            std::string rows;
            try {
                TKLDDatabase database(nullptr, "reader");
                database.SetDatabaseName("reader");
                database.SetDatabaseFileName(FileName());
                TKLDTable t;
                t.SetDatabaseName("reader");
                t.SetTableName("TbStock");
                t.Open();
                for (t.First(); !t.Eof(); t.Next())
                    rows += t.FieldByName("Ref").AsString() + "=" + t.FieldByName("Qte").AsString() + ";";
            } catch (const std::exception &e) {
                rows = e.what();
            }
            const ssize_t written = write(fds[1], rows.data(), rows.size());
            // Ends the child at once, without running the exit handlers or flushing the buffers
            // copied from the parent. The status is 0 only if the whole text was written.
            _exit(written == static_cast<ssize_t>(rows.size()) ? 0 : 1);
        }
        // The parent must give up its write end: as long as one is open, read never reports the
        // end of the data and the loop below would hang.
        close(fds[1]);
        std::string rows;
        char buffer[256];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            rows.append(buffer, static_cast<std::size_t>(n));
        close(fds[0]);
        int status = 0;
        // Waited for only after reading to the end; the other way round, a child blocked on a full
        // pipe would never exit.
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return rows;
    }
};

TEST_F(Transaction, RollbackLeavesTheFileAsBefore)
{
    ChangeBetween("START TRANSACTION", "ROLLBACK");
    // Checked before the rows are read, because RowsInAnotherProcess resets FDatabase.
    EXPECT_FALSE(FDatabase->InTransaction());
    EXPECT_EQ(RowsInAnotherProcess(), "A1=5;");
}

TEST_F(Transaction, CommitSurvivesInAnotherProcess)
{
    ChangeBetween("START TRANSACTION", "COMMIT WORK FLUSH");
    EXPECT_FALSE(FDatabase->InTransaction());
    EXPECT_EQ(RowsInAnotherProcess(), "A1=2;B2=;");
}

TEST_F(Transaction, NoSecondStart)
{
    Exec("START TRANSACTION");
    EXPECT_THROW(Exec("START TRANSACTION"), EDatabaseError);
    // The refused second start must leave the first transaction open, and the ROLLBACK then ends
    // it before the fixture is torn down.
    EXPECT_TRUE(FDatabase->InTransaction());
    Exec("ROLLBACK");
}

} // namespace
