// The statement processor: dispatch on the first words, its errors, several
// commands in one text, and the redaction of passwords in shown SQL.

#include "db/query/sql_processor.h"

#include "db/query/statements/statement_fixture.h"

namespace {

// A text with the error it must raise. Where is searched as a substring, so a case can name only
// the part that matters, such as a token or its position.
struct DispatchCase {
    const char *SQL;
    int Code;
    const char *Where;  // text the message must hold
};

using Processor = StatementTest;

TEST_F(Processor, DispatchErrors)
{
    // A text of one blank counts as no statement, while two blanks or nothing but comments count
    // as a blank command. After DROP and ALTER, a wrong word and the end of the text have separate
    // codes, as 30149 and 30150 show for DROP.
    const DispatchCase cases[] = {
        {" ", 30142, "No SQL statement available"},
        {"  ", 30145, "Blank SQL command"},
        {"-- nothing\n/* at all */", 30145, "Blank SQL command"},
        {"DROP VIEW v", 30149, "'VIEW' found at line 1, column 6"},
        {"CREATE", 30148, "Unexpected end of SQL command"},
        {"DROP", 30150, "Unexpected end"},
        {"ALTER INDEX x", 30151, "'INDEX' found"},
        {"ALTER", 30152, "Unexpected end"},
        {"RENAME", 30353, "Unexpected end"},
        {"GRANT x", 30153, "SQL token expected, but 'GRANT' found"},
        {"SELEC * FROM t", 30154, "'SELEC' found"},
        {"START WORK", 30460, "Token 'TRANSACTION' expected, but 'WORK' found"},
    };
    for (const DispatchCase &c : cases) {
        std::string message;
        EXPECT_EQ(ErrorOf(c.SQL, &message), c.Code) << c.SQL;
        EXPECT_NE(message.find(c.Where), std::string::npos) << c.SQL << ": " << message;
    }
}

// Whatever the text holds, a failure reaches the caller as the engine's.
TEST_F(Processor, ErrorsOfTheTextAreTheEngines)
{
    Exec("CREATE TABLE A (B INTEGER, C FLOAT, E LARGEINT)");
    Exec("INSERT INTO A VALUES (1, 1.5, 5)");
    // CE A9 is valid UTF-8 for Ω, which the 8-bit character set lacks, hence a code other than
    // that of the broken FF byte. The smallest 64-bit integer is written as -9223372036854775807 -
    // 1; its negation and its ABS exceed the range by one. With C = 1.5, SQR(C * 1e200) would be
    // 2.25e400, beyond a double.
    const DispatchCase cases[] = {
        {"SELECT :p\xFF FROM A", 30360, "SQL text is not valid UTF-8"},
        {"SELECT :p\xCE\xA9 FROM A", 30374, "U+03A9"},
        {"SELECT 1e308 * 10 FROM A", 30380, "Arithmetic error in operator '*': Floating point overflow"},
        {"SELECT C * 1e308 * 10 FROM A", 30380, "operator '*'"},
        {"SELECT -(-9223372036854775807 - 1) FROM A", 30380, "operator '-': Integer overflow"},
        {"SELECT ABS(-9223372036854775807 - 1) FROM A", 30380, "operator 'ABS'"},
        {"SELECT SQR(C * 1e200) FROM A", 30380, "operator 'SQR'"},
        {"SELECT CAST(C AS VARCHAR(2147483647)) FROM A", 30381, "Arithmetic error in SQL statement"},
        {"SELECT B / 0 FROM A", 30128, "Division error"},
    };
    for (const DispatchCase &c : cases) {
        std::string message;
        EXPECT_EQ(NativeErrorOf(
                      [&] {
                          // All three calls are inside the lambda, so the error counts whether it
                          // comes from setting the text or from opening the query.
                          FQuery->Close();
                          FQuery->SetSQLText(c.SQL);
                          FQuery->Open();
                      },
                      &message),
                  c.Code)
            << c.Where;
        EXPECT_NE(message.find(c.Where), std::string::npos) << c.Where << ": " << message;
    }
    // A name that is refused leaves the query usable.
    FQuery->Close();
    FQuery->SetSQLText("SELECT B FROM A WHERE B = :p");
    FQuery->ParamByName("p").SetAsInteger(1);
    FQuery->Open();
    EXPECT_EQ(FQuery->RecordCount(), 1);
}

TEST_F(Processor, CommandsRunInOrderUntilOneFails)
{
    // The first command keeps its effect; the one after the failure never runs.
    EXPECT_EQ(ErrorOf("CREATE TABLE A (X INTEGER); GRANT x; CREATE TABLE B (X INTEGER)"), 30153);
    EXPECT_TRUE(Table("A")->Exists());
    EXPECT_FALSE(Table("B")->Exists());
    EXPECT_EQ(ErrorOf("DROP TABLE A; SELEC"), 30154);
    EXPECT_FALSE(Table("A")->Exists());
}

TEST_F(Processor, TableNameFromParameterIsOnlyAName)
{
    FQuery->SetSQLText("CREATE TABLE :T (X INTEGER)");
    FQuery->ParamByName("T").SetAsString("TbClient");
    FQuery->ExecSQL();
    EXPECT_TRUE(Table("TbClient")->Exists());

    // A value with further SQL, a quote, no characters or a dotted name is refused as a whole; it
    // is neither parsed as SQL nor split into database and table.
    for (const char *hostile : {"X (A INTEGER); DROP TABLE TbClient; --", "A'B", "", "T.U"}) {
        FQuery->SetSQLText("DROP TABLE :T");
        FQuery->ParamByName("T").SetAsString(hostile);
        EXPECT_EQ(NativeErrorOf([&] { FQuery->ExecSQL(); }), kErrParameterNameInvalid.Code) << hostile;
    }
    EXPECT_TRUE(Table("TbClient")->Exists());
}

TEST_F(Processor, PasswordNeverShown)
{
    // The keyword is found in either case and with either kind of quote, and a doubled quote does
    // not end the password. The mask is eight stars whatever the length, so it does not tell how
    // long the password was.
    EXPECT_EQ(RedactSQLPasswords("CREATE INDEX I ON 'x.kld'.T PASSWORD 'S3cret' (A); DROP INDEX T.I password \"it''s\""),
              "CREATE INDEX I ON 'x.kld'.T PASSWORD '********' (A); DROP INDEX T.I password \"********\"");
    // PASSWORD as a string literal or inside a comment is not the keyword, so the text comes back
    // unchanged.
    EXPECT_EQ(RedactSQLPasswords("SELECT 'PASSWORD' FROM T -- PASSWORD 'x'"), "SELECT 'PASSWORD' FROM T -- PASSWORD 'x'");
    std::string message;
    // An unquoted password is a syntax error. Other errors quote the token they found, but this
    // message must leave it out.
    EXPECT_EQ(ErrorOf("CREATE INDEX I ON T PASSWORD S3cret (A)", &message), 30238);
    EXPECT_EQ(message.find("S3cret"), std::string::npos) << message;
}

} // namespace
