/*
 * Checks the SQL lexer with GoogleTest, from splitting a text into commands to walking the
 * finished token lists. Tokenizing happens in the TKLDLexer constructor, so a test either reads
 * lex.Commands afterwards or catches the EKLDException thrown from it. Lex, Failure and DumpTokens
 * wrap that constructor and turn the outcome into plain values that are easy to compare: token
 * lists, an error message, or one line of text. The parameter tests fill their lists through
 * AddIdAndX, where the order of the entries matters, because ? takes its value by position and
 * :name by name. No state is shared between tests, so they can run in any order.
 */
#include "db/sql/lexer.h"

#include "db/sql/sql_params.h"
#include "db/storage/common/exception.h"
#include "platform/locale/cp1252.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace {

// The two parts of a TToken that the table tests compare. Positions, reserved words and parameter
// values are left out, so tests that need those read the lexer's own tokens.
struct TTok {
    TTokenType Type;
    std::string Text;
};

// Gives one inner list per command, in text order. The texts are copied out, so the result stays
// valid after the local lexer is gone. An EKLDException is not caught here and fails the calling
// test; texts that are meant to fail go through Failure.
std::vector<std::vector<TTok>> Lex(const std::string &Sql, const TKLDSQLParams *Params = nullptr,
                                   bool NoParams = false)
{
    TKLDLexer lex(Sql, Params, NoParams);
    std::vector<std::vector<TTok>> out;
    for (const TSQLCommand &c : lex.Commands) {
        // The command's list is added before its tokens are read, so out.back() is the list of
        // this command and not of the one before it.
        out.emplace_back();
        for (const TToken &t : c.Tokens)
            out.back().push_back({t.TokenType, t.Text});
    }
    return out;
}

// Gives the message of the error that tokenizing raises, or an empty string when there is none. An
// error that fails to appear therefore shows up as a mismatch with the expected message.
// Parameters are always looked up here, since NoParams is fixed to false.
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
    // Separators with nothing but blanks or comments between them give no command, so only SELECT
    // 1 is left.
    EXPECT_EQ(Lex(";; SELECT 1 ;; -- only a comment\n; /* another */ ;").size(), 1u);
    EXPECT_EQ(Lex("  \t\r\n -- nothing").size(), 0u);
    // The semicolons inside the quotes and the two comments do not split. The one command holds
    // two tokens, SELECT and the quoted string.
    EXPECT_EQ(Lex("SELECT ';' /* ; */ -- ;\n").at(0).size(), 2u);
}

TEST(Lexer, TokenTypesAndTexts)
{
    struct Case {
        std::string Sql;
        std::vector<TTok> Tokens;
    };
    // Quotes and brackets are dropped from the text, and a doubled closing sign stands for one:
    // [a]]b] gives a]b. Between backquotes a doubled backslash also becomes one, and the result is
    // a tktString, so `select` is a plain name and not the reserved word. A quote in the middle of
    // a word opens no string, as in o'clock. A minus is part of a number only after an exponent
    // sign: 1.5e-3 is one token, 1-2 is three.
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
        // The two size checks must stop the test, because the loop below indexes got[0] and its
        // tokens without any bounds check. The SQL text is added to the message to tell which row
        // failed.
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
    // One command of six tokens; the indexes below follow the order of the words in this text.
    TKLDLexer lex("select SeLeCt ABSOLUTE lastautoinc rndup notaword", nullptr, false);
    const auto &t = lex.Commands.at(0).Tokens;
    EXPECT_EQ(t[0].ReservedWord, rwSELECT);
    EXPECT_EQ(t[1].ReservedWord, rwSELECT);
    EXPECT_EQ(t[2].TokenType, tktReservedWord);
    EXPECT_EQ(t[2].ReservedWord, rwABSOLUTE);
    // The enumerator has an underscore that the SQL word does not: the text is lastautoinc.
    EXPECT_EQ(t[3].ReservedWord, rwLAST_AUTOINC);
    EXPECT_EQ(t[4].ReservedWord, rwRNDUP);
    EXPECT_EQ(t[5].TokenType, tktString);
    EXPECT_EQ(t[5].ReservedWord, rwNone);
    // The table lookup knows END-EXEC as one word, while the lexer splits the same text at the
    // minus into END, - and EXEC, as the table in TokenTypesAndTexts shows.
    EXPECT_EQ(FindReservedWord("end-exec"), static_cast<int>(rwEND_EXEC));
    EXPECT_EQ(FindReservedWord("nope"), -1);
    EXPECT_EQ(ReservedWordText(rwRNDUP), "RNDUP");
    // Passing rwNone asks whether the token is a reserved word at all, whichever it is. It does
    // not compare against rwNone, or the unreserved t[5] below would give true.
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

// Parameters id = 7 and x = 'deux'; gives id.
TKLDSQLParam *AddIdAndX(TKLDSQLParams &Params)
{
    // Order matters: id must be the first entry and x the second, since the tests expect Param1 to
    // be 7 and Param2 to be 'deux'. The pointer to id is given back after x was added, so callers
    // rely on entries staying where they are while the list grows.
    TKLDSQLParam *id = Params.AddCreated();
    id->Name = "id";
    id->SetAsInteger(7);
    TKLDSQLParam *x = Params.AddCreated();
    x->Name = "x";
    x->SetAsAnsiString("deux");
    return id;
}

TEST(Lexer, ParametersBindCopiesOfTheirValues)
{
    TKLDSQLParams params;
    TKLDSQLParam *id = AddIdAndX(params);

    // The named :Id does not use up a position. The first ? after it is still Param1 and takes the
    // first entry, 7, although it stands in the second command: the count runs over the whole
    // text, not per command. The name matches without regard to case, but the token keeps the
    // spelling of the text, Id.
    TKLDLexer lex("WHERE id = :Id; ? ?", &params, false);
    id->SetAsInteger(8); // the tokens hold the values of tokenizing time
    const TToken &named = lex.Commands.at(0).Tokens.at(3);
    EXPECT_EQ(named.TokenType, tktParameter);
    EXPECT_EQ(named.Text, "Id");
    // Must stop the test on null, since the next line reads through the pointer.
    ASSERT_NE(named.ParamValue, nullptr);
    EXPECT_EQ(named.ParamValue->AsInteger(), 7);
    const auto &second_command = lex.Commands.at(1).Tokens;
    EXPECT_EQ(second_command.at(0).Text, "Param1");
    EXPECT_EQ(second_command.at(0).ParamValue->AsInteger(), 7);
    EXPECT_EQ(second_command.at(1).Text, "Param2");
    EXPECT_EQ(second_command.at(1).ParamValue->AsAnsiString(), "deux");

    // With NoParams set no list is needed. The placeholder stays an ordinary string token and
    // keeps its colon, where the same text without NoParams would raise an error.
    const auto plain = Lex(":x ?", nullptr, true);
    EXPECT_EQ(plain.at(0).at(0).Type, tktString);
    EXPECT_EQ(plain.at(0).at(0).Text, ":x");

    // The entry gets a name but no value, which is enough for the lookup. The quotes let a
    // parameter name hold a blank and are not part of the token's text.
    params.AddCreated()->Name = "my param";
    TKLDLexer quoted("= :'my param'", &params, false);
    EXPECT_EQ(quoted.Commands.at(0).Tokens.at(1).TokenType, tktParameter);
    EXPECT_EQ(quoted.Commands.at(0).Tokens.at(1).Text, "my param");
}

// A parsed text runs again with the values the list holds under the names now
// bound, wherever they stand in it and in whatever letter case.
TEST(Lexer, RebindTakesEachValueByItsNameInTheListAsItIsNow)
{
    TKLDSQLParams params;
    AddIdAndX(params);
    TKLDLexer lex("WHERE id = :Id AND x = :x", &params, false);
    const auto &tokens = lex.Commands.at(0).Tokens;
    // Reads the two parameter tokens afresh at each call: counting from 0, :Id is token 3 and :x
    // is token 7. The tokens reference is taken once and used after every Rebind, so Rebind has to
    // change the values within the same token list.
    const auto bound = [&] {
        return std::to_string(tokens.at(3).ParamValue->AsInteger()) + " " + tokens.at(7).ParamValue->AsAnsiString();
    };
    ASSERT_EQ(bound(), "7 deux");

    // The tokens hold copies, so this change reaches them only through Rebind.
    params.At(0).SetAsInteger(8);
    ASSERT_TRUE(lex.CanRebind(&params));
    lex.Rebind(&params);
    EXPECT_EQ(bound(), "8 deux");

    // The same names in the other order: each value follows its name.
    params.Clear();
    // The new list is x then ID, the reverse of the order at tokenizing time and in the other
    // letter case. Binding by place would put 'trois' on :Id.
    TKLDSQLParam *x = params.AddCreated();
    x->Name = "X";
    x->SetAsAnsiString("trois");
    TKLDSQLParam *id = params.AddCreated();
    id->Name = "ID";
    id->SetAsInteger(10);
    ASSERT_TRUE(lex.CanRebind(&params));
    lex.Rebind(&params);
    EXPECT_EQ(bound(), "10 trois");

    // A name moved to another place is found there.
    params.Clear();
    AddIdAndX(params);
    params.At(0).SetAsInteger(11);
    // Asked here while x is still the second entry, and again below after x has moved. The second
    // answer must come from a new search, not from the places found by this call.
    ASSERT_TRUE(lex.CanRebind(&params));
    TKLDSQLParam *first = params.AddCreated();
    first->Name = "x";
    first->SetAsAnsiString("quatre");
    // Leaves the list as id = 11, y = 'deux', x = 'quatre'. The old second entry still holds
    // 'deux', so a value taken from the old place would show up in bound().
    params.At(1).Name = "y";
    ASSERT_TRUE(lex.CanRebind(&params));
    lex.Rebind(&params);
    EXPECT_EQ(bound(), "11 quatre");

    // A name gone, or a value of another type, does not rebind.
    params.At(2).Name = "z";
    EXPECT_FALSE(lex.CanRebind(&params));
    params.At(2).Name = "x";
    // Turns the integer entry into a text one. The name is still found, but :Id was tokenized with
    // an integer, so even a text that reads as a number is refused.
    params.At(0).Clear(bftVarchar);
    params.At(0).SetAsAnsiString("12");
    EXPECT_FALSE(lex.CanRebind(&params));
    EXPECT_FALSE(lex.CanRebind(nullptr));
    // CanRebind only answers the question; after a refusal the tokens still hold the values of the
    // last Rebind.
    EXPECT_EQ(bound(), "11 quatre");
}

TEST(Lexer, ErrorsNameThePlace)
{
    // The list has a single entry, so in "? ?" the first mark finds it and the second fails under
    // its made-up name, Param2.
    TKLDSQLParams one;
    one.AddCreated()->Name = "a";
    // Parentheses must balance within one command: in "SELECT (1; SELECT 2)" the semicolon ends
    // the search and the later ) does not help. A missing ) is reported at the opening one, column
    // 8, and an open string at its opening quote. A bad number is reported at the offending
    // character: in 12abc that is the a, column 3. Parameter and UTF-8 errors carry no position.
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
    // Without any list the error names the mark itself, not Param1.
    EXPECT_EQ(Failure("?"), "Value for parameter '?' not found - Native error: 30358");
}

// Every command's tokens on one line (type/reserved word[text]line:column and
// a parameter's value, a ";" closing each command), or the error's message.
std::string DumpTokens(const std::string &Sql, const TKLDSQLParams *Params, bool NoParams)
{
    // Since the constructor tokenizes the whole text before the loops start, an error gives the
    // message alone, without the tokens read before it.
    std::string out;
    try {
        TKLDLexer lex(Sql, Params, NoParams);
        for (const TSQLCommand &c : lex.Commands) {
            for (const TToken &t : c.Tokens) {
                out += std::to_string(t.TokenType) + "/" + std::to_string(t.ReservedWord) + "[" + t.Text + "]" +
                       std::to_string(t.LineNum) + ":" + std::to_string(t.ColumnNum);
                // A bound parameter without a value still prints its "=", as Param3 does in
                // 7/292[Param3]1:5= , which tells it apart from a token with no parameter.
                if (t.ParamValue)
                    out += "=" + t.ParamValue->AsAnsiString();
                out += " ";
            }
            out += ";";
        }
    } catch (const EKLDException &e) {
        out += "! " + e.Message();
    }
    return out;
}

// What the character-by-character tokenizer gave for texts that mix every
// form: names, numbers, quotes, comments, parameters, non-ASCII letters and
// the errors. The tokenizer reads runs of text at once; nothing of this may move.
TEST(Lexer, TokensPositionsAndErrorsOfMixedTexts)
{
    struct Case {
        std::string Sql;
        // Expected dump with the list id = 7, x = 'deux' and a valueless "my param".
        std::string WithParams;
        // Empty when the same as WithParams.
        std::string WithoutParams;
        // Also empty when the same as WithParams. An empty dump that differs from WithParams can't
        // be written in either field; rows such as ";" work because all three dumps are empty.
        std::string NoParams;
    };
    // Some rules the rows pin down: the longest operator wins from the left, so <=> is <= and >,
    // and =< is two tokens. A lone CR ends a word but takes no column and starts no line, so in a,
    // tab, b, CR, c the c is at 1:4. A string may run over lines, and what follows counts on from
    // there: b after 'multi and line' stands at 2:7. Some literals are split after \xa9 because a
    // hex escape takes in every hex digit that follows, here the letter b or the digit 1.
    const std::vector<Case> cases = {
        {"INSERT INTO TbCLT (Id, Nom, DateCrea, Remise) VALUES ('1000001', 'L''Atelier 1000001', '05/03/2024', '12,50')",
         "6/108[INSERT]1:1 6/113[INTO]1:8 1/292[TbCLT]1:13 8/292[(]1:19 1/292[Id]1:20 10/292[,]1:22 1/292[Nom]1:24 10/292[,]1:27 1/292[DateCrea]1:29 10/292[,]1:37 1/292[Remise]1:39 9/292[)]1:45 6/218[VALUES]1:47 8/292[(]1:54 2/292[1000001]1:55 10/292[,]1:64 2/292[L'Atelier 1000001]1:66 10/292[,]1:86 2/292[05/03/2024]1:88 10/292[,]1:100 2/292[12,50]1:102 9/292[)]1:109 ;",
         "",
         ""},
        {"select e1.\"TbLg_Code_Tva\", (SELECT e3.\"TbTva_Taux\" FROM TbTva e3 WHERE e3.\"TbTva_Id\" = e1.\"TbLg_Code_Tva\") as \"TauxTva\" from \"TbLgFac\" e1",
         "6/179[select]1:1 1/292[e1]1:8 11/292[.]1:10 2/292[TbLg_Code_Tva]1:11 10/292[,]1:26 8/292[(]1:28 6/179[SELECT]1:29 1/292[e3]1:36 11/292[.]1:38 2/292[TbTva_Taux]1:39 6/90[FROM]1:52 1/292[TbTva]1:57 1/292[e3]1:63 6/224[WHERE]1:66 1/292[e3]1:72 11/292[.]1:74 2/292[TbTva_Id]1:75 1/292[=]1:86 1/292[e1]1:88 11/292[.]1:90 2/292[TbLg_Code_Tva]1:91 9/292[)]1:106 6/9[as]1:108 2/292[TauxTva]1:111 6/90[from]1:121 2/292[TbLgFac]1:126 1/292[e1]1:136 ;",
         "",
         ""},
        {"SELECT a.b, .5, 1.5e-3, 2E+4, 1e5, 3.e2, 1-2, 1+2, x-1, x+1, 1.2.3, a.5 FROM t",
         "6/179[SELECT]1:1 1/292[a]1:8 11/292[.]1:9 1/292[b]1:10 10/292[,]1:11 5/292[.5]1:13 10/292[,]1:15 5/292[1.5e-3]1:17 10/292[,]1:23 5/292[2E+4]1:25 10/292[,]1:29 5/292[1e5]1:31 10/292[,]1:34 5/292[3.e2]1:36 10/292[,]1:40 4/292[1]1:42 1/292[-]1:43 4/292[2]1:44 10/292[,]1:45 4/292[1]1:47 1/292[+]1:48 4/292[2]1:49 10/292[,]1:50 1/292[x]1:52 1/292[-]1:53 4/292[1]1:54 10/292[,]1:55 1/292[x]1:57 1/292[+]1:58 4/292[1]1:59 10/292[,]1:60 5/292[1.2.3]1:62 10/292[,]1:67 1/292[a]1:69 5/292[.5]1:70 6/90[FROM]1:73 1/292[t]1:78 ;",
         "",
         ""},
        {"7.a",
         "! Invalid numeric symbol 'a' at line 1, column 3 - Native error: 30062",
         "",
         ""},
        {"12abc",
         "! Invalid numeric symbol 'a' at line 1, column 3 - Native error: 30062",
         "",
         ""},
        {"1234567.25E+10 98765z",
         "! Invalid numeric symbol 'z' at line 1, column 21 - Native error: 30062",
         "",
         ""},
        {"1e+",
         "5/292[1e+]1:1 ;",
         "",
         ""},
        {"1.5E-3x",
         "! Invalid numeric symbol 'x' at line 1, column 7 - Native error: 30062",
         "",
         ""},
        {"'It''s' \"say \"\"hi\"\"\" 'a''' '''' '' \"\"",
         "2/292[It's]1:1 2/292[say \"hi\"]1:9 2/292[a']1:22 2/292[']1:28 2/292[]1:33 2/292[]1:36 ;",
         "",
         ""},
        {"[Order Date] [a]]b] [x]]] [] `select` `a\\\\b``c` `\\`` `x\\",
         "3/292[Order Date]1:1 3/292[a]b]1:14 3/292[x]]1:21 3/292[]1:27 1/292[select]1:30 1/292[a\\b`c]1:39 1/292[` ]1:49 1/292[x\\]1:55 ;",
         "",
         ""},
        {"x<>y x<=y x>=y a||b a<b a>b a|b <=> =< >> << || | a=b a==b a!=b a*b a/b",
         "1/292[x]1:1 1/292[<>]1:2 1/292[y]1:4 1/292[x]1:6 1/292[<=]1:7 1/292[y]1:9 1/292[x]1:11 1/292[>=]1:12 1/292[y]1:14 1/292[a]1:16 1/292[||]1:17 1/292[b]1:19 1/292[a]1:21 1/292[<]1:22 1/292[b]1:23 1/292[a]1:25 1/292[>]1:26 1/292[b]1:27 1/292[a]1:29 1/292[|]1:30 1/292[b]1:31 1/292[<=]1:33 1/292[>]1:35 1/292[=]1:37 1/292[<]1:38 1/292[>]1:40 1/292[>]1:41 1/292[<]1:43 1/292[<]1:44 1/292[||]1:46 1/292[|]1:49 1/292[a]1:51 1/292[=]1:52 1/292[b]1:53 1/292[a]1:55 1/292[=]1:56 1/292[=]1:57 1/292[b]1:58 1/292[a!]1:60 1/292[=]1:62 1/292[b]1:63 1/292[a]1:65 1/292[*]1:66 1/292[b]1:67 1/292[a]1:69 1/292[/]1:70 1/292[b]1:71 ;",
         "",
         ""},
        {"o'clock it\"s a-b a+b a-- c\nd a/*c*/b a/ *b",
         "1/292[o'clock]1:1 1/292[it\"s]1:9 1/292[a]1:14 1/292[-]1:15 1/292[b]1:16 1/292[a]1:18 1/292[+]1:19 1/292[b]1:20 1/292[a]1:22 1/292[d]2:1 1/292[a]2:3 1/292[b]2:9 1/292[a]2:11 1/292[/]2:12 1/292[*]2:14 1/292[b]2:15 ;",
         "",
         ""},
        {"-- only\n; /* c */ ;; SELECT 1 ;; SELECT ';' /* ; */ -- ;\n",
         "6/179[SELECT]2:14 4/292[1]2:21 ;6/179[SELECT]2:26 2/292[;]2:33 ;",
         "",
         ""},
        {"END-EXEC end_exec select SeLeCt lastautoinc rndup notaword Ab_c1 _x x9",
         "6/73[END]1:1 1/292[-]1:4 6/78[EXEC]1:5 1/292[end_exec]1:10 6/179[select]1:19 6/179[SeLeCt]1:26 6/234[lastautoinc]1:33 6/291[rndup]1:45 1/292[notaword]1:51 1/292[Ab_c1]1:60 1/292[_x]1:66 1/292[x9]1:69 ;",
         "",
         ""},
        {"SELECT\r\n  '\xc3\xa9'  x\n\t\xc3\xa9t\xc3\xa9 'caf\xc3\xa9' [na\xc3\xafve] \xe2\x82\xac 1\r\n2",
         "6/179[SELECT]1:1 2/292[\xc3\xa9]2:3 1/292[x]2:8 1/292[\xc3\xa9t\xc3\xa9]3:2 2/292[caf\xc3\xa9]3:6 3/292[na\xc3\xafve]3:13 1/292[\xe2\x82\xac]3:21 4/292[1]3:23 4/292[2]4:1 ;",
         "",
         ""},
        {"WHERE id = :Id; ? ? AND :x",
         "6/224[WHERE]1:1 1/292[id]1:7 1/292[=]1:10 7/292[Id]1:12=7 ;7/292[Param1]1:17=7 7/292[Param2]1:19=deux 6/6[AND]1:21 7/292[x]1:25=deux ;",
         "! Value for parameter 'Id' not found - Native error: 30358",
         "6/224[WHERE]1:1 1/292[id]1:7 1/292[=]1:10 1/292[:Id]1:12 ;1/292[?]1:17 1/292[?]1:19 6/6[AND]1:21 1/292[:x]1:25 ;"},
        {"= :'my param' :\"x\" :[id] : a ::x ?x :",
         "! Value for parameter '' not found - Native error: 30358",
         "! Value for parameter 'my param' not found - Native error: 30358",
         "1/292[=]1:1 1/292[:my param]1:3 1/292[:x]1:15 1/292[:id]1:20 1/292[:]1:26 1/292[a]1:28 1/292[:]1:30 1/292[:x]1:31 1/292[?x]1:34 1/292[:]1:37 ;"},
        {"SELECT (1",
         "! Missing symbol ')' at line 1, column 8 - Native error: 30059",
         "",
         ""},
        {"SELECT 1)",
         "! Unexpected symbol ')' found at line 1, column 9 - Native error: 30060",
         "",
         ""},
        {"SELECT (1; SELECT 2)",
         "! Missing symbol ')' at line 1, column 8 - Native error: 30059",
         "",
         ""},
        {"SELECT\n 'abc",
         "! Unterminated string at line 2, column 2 - Native error: 30061",
         "",
         ""},
        {"SELECT [abc",
         "! Unterminated string at line 1, column 8 - Native error: 30061",
         "",
         ""},
        {"SELECT `abc",
         "! Unterminated string at line 1, column 8 - Native error: 30061",
         "",
         ""},
        {"x = :b",
         "! Value for parameter 'b' not found - Native error: 30358",
         "",
         "1/292[x]1:1 1/292[=]1:3 1/292[:b]1:5 ;"},
        {"? ? ?",
         "7/292[Param1]1:1=7 7/292[Param2]1:3=deux 7/292[Param3]1:5= ;",
         "! Value for parameter '?' not found - Native error: 30358",
         "1/292[?]1:1 1/292[?]1:3 1/292[?]1:5 ;"},
        {"a \xff",
         "! SQL text is not valid UTF-8 - Native error: 30360",
         "",
         ""},
        {"f(a,(b),((c)),)x,y.z,(.),..,.1.",
         "1/292[f]1:1 8/292[(]1:2 1/292[a]1:3 10/292[,]1:4 8/292[(]1:5 1/292[b]1:6 9/292[)]1:7 10/292[,]1:8 8/292[(]1:9 8/292[(]1:10 1/292[c]1:11 9/292[)]1:12 9/292[)]1:13 10/292[,]1:14 9/292[)]1:15 1/292[x]1:16 10/292[,]1:17 1/292[y]1:18 11/292[.]1:19 1/292[z]1:20 10/292[,]1:21 8/292[(]1:22 11/292[.]1:23 9/292[)]1:24 10/292[,]1:25 11/292[.]1:26 11/292[.]1:27 10/292[,]1:28 5/292[.1.]1:29 ;",
         "",
         ""},
        {"a /* never closed",
         "1/292[a]1:1 ;",
         "",
         ""},
        {"a /* x */",
         "1/292[a]1:1 ;",
         "",
         ""},
        {"a -- x",
         "1/292[a]1:1 ;",
         "",
         ""},
        {"a-",
         "1/292[a]1:1 1/292[-]1:2 ;",
         "",
         ""},
        {"a/",
         "1/292[a]1:1 1/292[/]1:2 ;",
         "",
         ""},
        {"/",
         "1/292[/]1:1 ;",
         "",
         ""},
        {"'x",
         "! Unterminated string at line 1, column 1 - Native error: 30061",
         "",
         ""},
        {"\"",
         "! Unterminated string at line 1, column 1 - Native error: 30061",
         "",
         ""},
        {"WHERE a.\"b\" = [c].d AND 5.e AND 1.5.",
         "6/224[WHERE]1:1 1/292[a]1:7 11/292[.]1:8 2/292[b]1:9 1/292[=]1:13 3/292[c]1:15 11/292[.]1:18 1/292[d]1:19 6/6[AND]1:21 5/292[5.e]1:25 6/6[AND]1:29 5/292[1.5.]1:33 ;",
         "",
         ""},
        {"SELECT TOP 25,1 TbDoc_NmIdDoc FROM TbFac ORDER BY TbDoc_NmIdDoc DESC",
         "6/179[SELECT]1:1 6/202[TOP]1:8 4/292[25]1:12 10/292[,]1:14 4/292[1]1:15 1/292[TbDoc_NmIdDoc]1:17 6/90[FROM]1:31 1/292[TbFac]1:36 6/151[ORDER]1:42 6/20[BY]1:48 1/292[TbDoc_NmIdDoc]1:51 6/63[DESC]1:65 ;",
         "",
         ""},
        {"UPDATE TbCLT SET Remise = '3' WHERE Id = '17'",
         "6/212[UPDATE]1:1 1/292[TbCLT]1:8 6/182[SET]1:14 1/292[Remise]1:18 1/292[=]1:25 2/292[3]1:27 6/224[WHERE]1:31 1/292[Id]1:37 1/292[=]1:40 2/292[17]1:42 ;",
         "",
         ""},
        {"a\tb\rc\nd\r\ne",
         "1/292[a]1:1 1/292[b]1:3 1/292[c]1:4 1/292[d]2:1 1/292[e]3:1 ;",
         "",
         ""},
        {"1;2;3",
         "4/292[1]1:1 ;4/292[2]1:3 ;4/292[3]1:5 ;",
         "",
         ""},
        {";",
         "",
         "",
         ""},
        {"",
         "",
         "",
         ""},
        {"    ",
         "",
         "",
         ""},
        {"0x1F 00 1_000 9999999999999999999999",
         "! Invalid numeric symbol 'x' at line 1, column 2 - Native error: 30062",
         "",
         ""},
        {"\xc3\xa9l\xc3\xa8ve=1 \xc3\xa9",
         "1/292[\xc3\xa9l\xc3\xa8ve]1:1 1/292[=]1:6 4/292[1]1:7 1/292[\xc3\xa9]1:9 ;",
         "",
         ""},
        {"x.'y'",
         "1/292[x]1:1 11/292[.]1:2 2/292[y]1:3 ;",
         "",
         ""},
        {"a.-1 a.+ .a .(",
         "! Missing symbol ')' at line 1, column 14 - Native error: 30059",
         "",
         ""},
        {"'multi\nline' b",
         "2/292[multi\nline]1:1 1/292[b]2:7 ;",
         "",
         ""},
        {"'a\r\n\xc3\xa9" "b' \t\r\n  \t x\r\n'\xc3\xa9''z' y",
         "2/292[a\r\n\xc3\xa9" "b]1:1 1/292[x]3:5 2/292[\xc3\xa9'z]4:1 1/292[y]4:8 ;",
         "",
         ""},
        {"1--c\n2 1e--x\n3 1/*c*/2 1e-/*x*/2 1E+-3",
         "4/292[1]1:1 4/292[2]2:1 5/292[1e]2:3 4/292[3]3:1 4/292[1]3:3 4/292[2]3:9 5/292[1e-]3:11 4/292[2]3:19 5/292[1E+]3:21 1/292[-]3:24 4/292[3]3:25 ;",
         "",
         ""},
        {"1'a'",
         "! Invalid numeric symbol ''' at line 1, column 2 - Native error: 30062",
         "",
         ""},
        {"1[a]",
         "! Invalid numeric symbol '[' at line 1, column 2 - Native error: 30062",
         "",
         ""},
        {"1`a`",
         "! Invalid numeric symbol '`' at line 1, column 2 - Native error: 30062",
         "",
         ""},
        {"1\xc3\xa9",
         "! Invalid numeric symbol '\xC3\x83' at line 1, column 2 - Native error: 30062",
         "",
         ""},
        {".5e-3x",
         "! Invalid numeric symbol 'x' at line 1, column 6 - Native error: 30062",
         "",
         ""},
        {". 5 .x a.b.c ;.5;",
         "11/292[.]1:1 4/292[5]1:3 11/292[.]1:5 1/292[x]1:6 1/292[a]1:8 11/292[.]1:9 1/292[b]1:10 11/292[.]1:11 1/292[c]1:12 ;5/292[.5]1:15 ;",
         "",
         ""},
        {"1:a 1?x 1|2 1<2 1(2) 1.e+5 2e x--",
         "! Value for parameter 'a' not found - Native error: 30358",
         "",
         "4/292[1]1:1 1/292[:a]1:2 4/292[1]1:5 1/292[?x]1:6 4/292[1]1:9 1/292[|]1:10 4/292[2]1:11 4/292[1]1:13 1/292[<]1:14 4/292[2]1:15 4/292[1]1:17 8/292[(]1:18 4/292[2]1:19 9/292[)]1:20 5/292[1.e+5]1:22 5/292[2e]1:28 1/292[x]1:31 ;"},
        {"'a''",
         "! Unterminated string at line 1, column 1 - Native error: 30061",
         "",
         ""},
        {"[a]]",
         "! Unterminated string at line 1, column 1 - Native error: 30061",
         "",
         ""},
        {"`a\\",
         "! Unterminated string at line 1, column 1 - Native error: 30061",
         "",
         ""},
        {"3;4e+",
         "4/292[3]1:1 ;5/292[4e+]1:3 ;",
         "",
         ""},
        {"\xc3\x89.\"\xc3\xa9\" \xc3\xa9" "1 1\xc3\xa9",
         "! Invalid numeric symbol '\xC3\x83' at line 1, column 11 - Native error: 30062",
         "",
         ""},
    };
    // "my param" is the third entry, so it also serves the third mark of "? ? ?".
    TKLDSQLParams params;
    AddIdAndX(params);
    params.AddCreated()->Name = "my param";
    // The checks in this loop do not stop the test, so one run lists all the rows that differ.
    for (const Case &c : cases) {
        EXPECT_EQ(DumpTokens(c.Sql, &params, false), c.WithParams) << c.Sql;
        EXPECT_EQ(DumpTokens(c.Sql, nullptr, false), c.WithoutParams.empty() ? c.WithParams : c.WithoutParams)
            << c.Sql;
        // The list is passed on purpose although NoParams is set: the flag must win, so :x stays
        // text even where the list holds an x.
        EXPECT_EQ(DumpTokens(c.Sql, &params, true), c.NoParams.empty() ? c.WithParams : c.NoParams) << c.Sql;
    }
}

TEST(Lexer, EveryReservedWordIsFoundInAnyCase)
{
    // The valid words are the values below rwNone; rwNone itself has no place in this scan.
    for (int w = 0; w < rwNone; ++w) {
        const std::string text(ReservedWordText(static_cast<TReservedWord>(w)));
        std::string lower = text;
        for (char &c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        int first = 0; // the first word of equal text
        // Two enumerators may share one text, and the lookup gives the lowest of them. The loop
        // needs no limit, because it ends at w at the latest.
        while (ReservedWordText(static_cast<TReservedWord>(first)) != text)
            ++first;
        EXPECT_EQ(FindReservedWord(text), first) << text;
        EXPECT_EQ(FindReservedWord(lower), first) << text;
        // Compares the two spellings with each other and not with -1, because a word with an X
        // added could itself be in the table.
        EXPECT_EQ(FindReservedWord(text + "X"), FindReservedWord(lower + "x")) << text;
    }
    // Input that can match no word: empty, a real word with a non-ASCII letter after it, and a
    // long run of letters.
    EXPECT_EQ(FindReservedWord(""), -1);
    EXPECT_EQ(FindReservedWord("SELECT\xc3\xa9"), -1);
    EXPECT_EQ(FindReservedWord(std::string(40, 'A')), -1);
}

// The lookup against the plain way: Windows-1252 upper-casing, then a scan
// of the table, for every word with every byte put in, on or after it.
TEST(Lexer, ReservedWordLookupMatchesUpperCasedScan)
{
    // The slow reference that FindReservedWord is held against. The text is taken by value because
    // it is upper-cased in place, and the scan gives the first match, or -1 when the table has
    // none.
    const auto plain = [](std::string Text) {
        platform::UpperCaseCp1252InPlace(Text.data(), Text.size());
        for (int w = 0; w < rwNone; ++w)
            if (ReservedWordText(static_cast<TReservedWord>(w)) == Text)
                return w;
        return -1;
    };
    for (int w = 0; w < rwNone; ++w) {
        const std::string text(ReservedWordText(static_cast<TReservedWord>(w)));
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            // For SELECT and the byte x the probes are ELECTx, xELECT, SELECTx and SELECx. When
            // the byte is the replaced letter itself, in either case, the second or fourth probe
            // is the word again and must be found. Byte 0 stays part of the probe, since these
            // strings go by length. The substr calls need words of at least one character.
            for (const std::string &probe : {text.substr(1) + c, std::string(1, c) + text.substr(1),
                                              text + c, text.substr(0, text.size() - 1) + c})
                ASSERT_EQ(FindReservedWord(probe), plain(probe)) << probe;
        }
    }
}

TEST(Lexer, WalkingLooksAheadAndStepsBack)
{
    TKLDLexer lex("a b; c", nullptr, false);
    TToken t;
    // Commands are ready after construction, but none is current until the first GetNextCommand,
    // which also makes its first token current.
    EXPECT_FALSE(lex.GetCurrentToken(t));
    ASSERT_TRUE(lex.GetNextCommand());
    ASSERT_TRUE(lex.GetCurrentToken(t));
    EXPECT_EQ(t.Text, "a");
    // Gives the following token without moving, as the token number below confirms: it is still 0.
    EXPECT_TRUE(lex.LookNextToken(t));
    EXPECT_EQ(t.Text, "b");
    EXPECT_EQ(lex.GetCurrentTokenNo(), 0);
    EXPECT_TRUE(lex.GetNextToken(t));
    // Moving past the last token gives false and resets t to tktNone, so a caller never goes on
    // with the old token. Calling again at the end stays harmless and gives false too.
    EXPECT_FALSE(lex.GetNextToken(t));
    EXPECT_EQ(t.TokenType, tktNone);
    EXPECT_FALSE(lex.GetNextToken(t));
    // Jumping to a token number works even after the walk has run off the end of the command.
    EXPECT_TRUE(lex.SetCurrentTokenNo(0, t));
    EXPECT_EQ(t.Text, "a");
    // The search starts after the current token: a is a tktString as well, yet b is the one found.
    EXPECT_TRUE(lex.GetNextSpecifiedToken(t, TokenTypeSet({tktString})));
    EXPECT_EQ(t.Text, "b");
    ASSERT_TRUE(lex.GetNextCommand());
    // Once no command is left there is no current token either, although c was never read.
    EXPECT_FALSE(lex.GetNextCommand());
    EXPECT_FALSE(lex.GetCurrentToken(t));

    // An empty text gives a lexer without commands, to be filled by hand. The added command and
    // its first token are current at once, so GetCurrentToken works here without GetNextCommand.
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
