// The statement processor: dispatch on the first words, its errors, several
// commands in one text, and the redaction of passwords in shown SQL.

#include "db/query/sql_processor.h"

#include "db/query/statements/statement_fixture.h"

namespace {

struct DispatchCase {
    const char *SQL;
    int Code;
    const char *Where;  // text the message must hold
};

using Processor = StatementTest;

TEST_F(Processor, DispatchErrors)
{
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

    for (const char *hostile : {"X (A INTEGER); DROP TABLE TbClient; --", "A'B", "", "T.U"}) {
        FQuery->SetSQLText("DROP TABLE :T");
        FQuery->ParamByName("T").SetAsString(hostile);
        EXPECT_EQ(NativeErrorOf([&] { FQuery->ExecSQL(); }), 30362) << hostile;
    }
    EXPECT_TRUE(Table("TbClient")->Exists());
}

TEST_F(Processor, PasswordNeverShown)
{
    EXPECT_EQ(RedactSQLPasswords("CREATE INDEX I ON 'x.kld'.T PASSWORD 'S3cret' (A); DROP INDEX T.I password \"it''s\""),
              "CREATE INDEX I ON 'x.kld'.T PASSWORD '********' (A); DROP INDEX T.I password \"********\"");
    EXPECT_EQ(RedactSQLPasswords("SELECT 'PASSWORD' FROM T -- PASSWORD 'x'"), "SELECT 'PASSWORD' FROM T -- PASSWORD 'x'");
    std::string message;
    EXPECT_EQ(ErrorOf("CREATE INDEX I ON T PASSWORD S3cret (A)", &message), 30238);
    EXPECT_EQ(message.find("S3cret"), std::string::npos) << message;
}

} // namespace
