#include "db/sql/lexer.h"

#include "db/sql/sql_params.h"
#include "db/storage/common/exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct TTok {
    TTokenType Type;
    std::string Text;
};

std::vector<std::vector<TTok>> Lex(const std::string &Sql, const TKLDSQLParams *Params = nullptr,
                                   bool NoParams = false)
{
    TKLDLexer lex(Sql, Params, NoParams);
    std::vector<std::vector<TTok>> out;
    for (const TSQLCommand &c : lex.Commands) {
        out.emplace_back();
        for (const TToken &t : c.Tokens)
            out.back().push_back({t.TokenType, t.Text});
    }
    return out;
}

std::string Failure(const std::string &Sql, const TKLDSQLParams *Params = nullptr)
{
    try {
        TKLDLexer lex(Sql, Params, false);
    } catch (const EKLDException &e) {
        return e.Message();
    }
    return {};
}

TEST(Lexer, CommandsSplitAtSemicolonsWithoutEmptyOnes)
{
    EXPECT_EQ(Lex("SELECT 1; SELECT 2;").size(), 2u);
    EXPECT_EQ(Lex(";; SELECT 1 ;; -- only a comment\n; /* another */ ;").size(), 1u);
    EXPECT_EQ(Lex("  \t\r\n -- nothing").size(), 0u);
    EXPECT_EQ(Lex("SELECT ';' /* ; */ -- ;\n").at(0).size(), 2u);
}

TEST(Lexer, TokenTypesAndTexts)
{
    struct Case {
        std::string Sql;
        std::vector<TTok> Tokens;
    };
    const std::vector<Case> cases = {
        {"a.b", {{tktString, "a"}, {tktDot, "."}, {tktString, "b"}}},
        {".5", {{tktFloat, ".5"}}},
        {"1.5e-3 2E+4", {{tktFloat, "1.5e-3"}, {tktFloat, "2E+4"}}},
        {"1-2", {{tktInt, "1"}, {tktString, "-"}, {tktInt, "2"}}},
        {"'It''s'", {{tktQuotedString, "It's"}}},
        {"\"abc\"", {{tktQuotedString, "abc"}}},
        {"[Order Date]", {{tktBracketedString, "Order Date"}}},
        {"[a]]b]", {{tktBracketedString, "a]b"}}},
        {"`select`", {{tktString, "select"}}},
        {"`a\\\\b``c`", {{tktString, "a\\b`c"}}},
        {"x<>y", {{tktString, "x"}, {tktString, "<>"}, {tktString, "y"}}},
        {"x<=y", {{tktString, "x"}, {tktString, "<="}, {tktString, "y"}}},
        {"x>=y", {{tktString, "x"}, {tktString, ">="}, {tktString, "y"}}},
        {"a||b", {{tktString, "a"}, {tktString, "||"}, {tktString, "b"}}},
        {"a<b", {{tktString, "a"}, {tktString, "<"}, {tktString, "b"}}},
        {"o'clock", {{tktString, "o'clock"}}},
        {"f(a,b)",
         {{tktString, "f"}, {tktLeftParenthesis, "("}, {tktString, "a"}, {tktComma, ","},
          {tktString, "b"}, {tktRightParenthesis, ")"}}},
        {"END-EXEC", {{tktReservedWord, "END"}, {tktString, "-"}, {tktReservedWord, "EXEC"}}},
        {"t--x\nWHERE", {{tktString, "t"}, {tktReservedWord, "WHERE"}}},
        {"t/*x*/u", {{tktString, "t"}, {tktString, "u"}}},
        {"a /* never closed", {{tktString, "a"}}},
    };
    for (const Case &c : cases) {
        const auto got = Lex(c.Sql);
        ASSERT_EQ(got.size(), 1u) << c.Sql;
        ASSERT_EQ(got[0].size(), c.Tokens.size()) << c.Sql;
        for (std::size_t i = 0; i < c.Tokens.size(); ++i) {
            EXPECT_EQ(got[0][i].Type, c.Tokens[i].Type) << c.Sql << " token " << i;
            EXPECT_EQ(got[0][i].Text, c.Tokens[i].Text) << c.Sql << " token " << i;
        }
    }
}

TEST(Lexer, ReservedWordsIgnoreCase)
{
    TKLDLexer lex("select SeLeCt ABSOLUTE lastautoinc rndup notaword", nullptr, false);
    const auto &t = lex.Commands.at(0).Tokens;
    EXPECT_EQ(t[0].ReservedWord, rwSELECT);
    EXPECT_EQ(t[1].ReservedWord, rwSELECT);
    EXPECT_EQ(t[2].TokenType, tktReservedWord);
    EXPECT_EQ(t[2].ReservedWord, rwABSOLUTE);
    EXPECT_EQ(t[3].ReservedWord, rwLAST_AUTOINC);
    EXPECT_EQ(t[4].ReservedWord, rwRNDUP);
    EXPECT_EQ(t[5].TokenType, tktString);
    EXPECT_EQ(t[5].ReservedWord, rwNone);
    EXPECT_EQ(FindReservedWord("end-exec"), static_cast<int>(rwEND_EXEC));
    EXPECT_EQ(FindReservedWord("nope"), -1);
    EXPECT_EQ(ReservedWordText(rwRNDUP), "RNDUP");
    EXPECT_TRUE(IsReservedWord(t[0], rwNone));
    EXPECT_FALSE(IsReservedWord(t[5], rwNone));
}

TEST(Lexer, LinesAndColumnsCountCharactersFromOne)
{
    TKLDLexer lex("SELECT\r\n  'é'  x\n\tb", nullptr, false);
    const auto &t = lex.Commands.at(0).Tokens;
    EXPECT_EQ(std::make_pair(t[0].LineNum, t[0].ColumnNum), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(t[1].LineNum, t[1].ColumnNum), std::make_pair(2, 3));
    // The accented letter is one column although UTF-8 gives it two bytes.
    EXPECT_EQ(std::make_pair(t[2].LineNum, t[2].ColumnNum), std::make_pair(2, 8));
    EXPECT_EQ(std::make_pair(t[3].LineNum, t[3].ColumnNum), std::make_pair(3, 2));
}

TEST(Lexer, ParametersBindCopiesOfTheirValues)
{
    TKLDSQLParams params;
    TKLDSQLParam *id = params.AddCreated();
    id->Name = "id";
    id->SetAsInteger(7);
    TKLDSQLParam *second = params.AddCreated();
    second->Name = "x";
    second->SetAsAnsiString("deux");

    TKLDLexer lex("WHERE id = :Id; ? ?", &params, false);
    id->SetAsInteger(8); // the tokens hold the values of tokenizing time
    const TToken &named = lex.Commands.at(0).Tokens.at(3);
    EXPECT_EQ(named.TokenType, tktParameter);
    EXPECT_EQ(named.Text, "Id");
    ASSERT_NE(named.ParamValue, nullptr);
    EXPECT_EQ(named.ParamValue->AsInteger(), 7);
    const auto &second_command = lex.Commands.at(1).Tokens;
    EXPECT_EQ(second_command.at(0).Text, "Param1");
    EXPECT_EQ(second_command.at(0).ParamValue->AsInteger(), 7);
    EXPECT_EQ(second_command.at(1).Text, "Param2");
    EXPECT_EQ(second_command.at(1).ParamValue->AsAnsiString(), "deux");

    const auto plain = Lex(":x ?", nullptr, true);
    EXPECT_EQ(plain.at(0).at(0).Type, tktString);
    EXPECT_EQ(plain.at(0).at(0).Text, ":x");

    params.AddCreated()->Name = "my param";
    TKLDLexer quoted("= :'my param'", &params, false);
    EXPECT_EQ(quoted.Commands.at(0).Tokens.at(1).TokenType, tktParameter);
    EXPECT_EQ(quoted.Commands.at(0).Tokens.at(1).Text, "my param");
}

TEST(Lexer, ErrorsNameThePlace)
{
    TKLDSQLParams one;
    one.AddCreated()->Name = "a";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"SELECT (1", "Missing symbol ')' at line 1, column 8 - Native error: 30059"},
        {"SELECT 1)", "Unexpected symbol ')' found at line 1, column 9 - Native error: 30060"},
        {"SELECT (1; SELECT 2)", "Missing symbol ')' at line 1, column 8 - Native error: 30059"},
        {"SELECT\n 'abc", "Unterminated string at line 2, column 2 - Native error: 30061"},
        {"12abc", "Invalid numeric symbol 'a' at line 1, column 3 - Native error: 30062"},
        {"x = :b", "Value for parameter 'b' not found - Native error: 30358"},
        {"? ?", "Value for parameter 'Param2' not found - Native error: 30358"},
        {std::string("a \xff"), "SQL text is not valid UTF-8 - Native error: 30360"},
    };
    for (const auto &[sql, message] : cases)
        EXPECT_EQ(Failure(sql, &one), message) << sql;
    EXPECT_EQ(Failure("?"), "Value for parameter '?' not found - Native error: 30358");
}

TEST(Lexer, WalkingLooksAheadAndStepsBack)
{
    TKLDLexer lex("a b; c", nullptr, false);
    TToken t;
    EXPECT_FALSE(lex.GetCurrentToken(t));
    ASSERT_TRUE(lex.GetNextCommand());
    ASSERT_TRUE(lex.GetCurrentToken(t));
    EXPECT_EQ(t.Text, "a");
    EXPECT_TRUE(lex.LookNextToken(t));
    EXPECT_EQ(t.Text, "b");
    EXPECT_EQ(lex.GetCurrentTokenNo(), 0);
    EXPECT_TRUE(lex.GetNextToken(t));
    EXPECT_FALSE(lex.GetNextToken(t));
    EXPECT_EQ(t.TokenType, tktNone);
    EXPECT_FALSE(lex.GetNextToken(t));
    EXPECT_TRUE(lex.SetCurrentTokenNo(0, t));
    EXPECT_EQ(t.Text, "a");
    EXPECT_TRUE(lex.GetNextSpecifiedToken(t, TokenTypeSet({tktString})));
    EXPECT_EQ(t.Text, "b");
    ASSERT_TRUE(lex.GetNextCommand());
    EXPECT_FALSE(lex.GetNextCommand());
    EXPECT_FALSE(lex.GetCurrentToken(t));

    TKLDLexer built("", nullptr, false);
    built.AddCommand();
    TToken word;
    word.TokenType = tktString;
    word.Text = "w";
    built.AddToken(word);
    EXPECT_EQ(built.NumCommands(), 1);
    EXPECT_TRUE(built.GetCurrentToken(t));
    EXPECT_EQ(t.Text, "w");
}

} // namespace
