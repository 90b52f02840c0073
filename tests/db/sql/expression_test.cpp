/*
 * Checks that expressions written as SQL text parse into the right trees, give the right values
 * and fail with the exact engine errors. Small helpers parse a text and return its value, its
 * truth value or its error message, so that most tests are tables of text and expected outcome.
 * Later tests bind column names to a cursor over one hand-built record and rewrite that record
 * between evaluations. Where the engine takes a shortcut, such as for a lone literal or a column
 * read in place, the test runs the longer way beside it and demands the same answer. Source texts
 * are UTF-8 while 8-bit values are Windows-1252, so the helpers convert between them.
 */
#include "db/sql/expression.h"
#include "db/sql/data_operator.h"
#include "db/storage/common/bits_array.h"

#include "db/sql/expr_functions.h"
#include "db/sql/expr_operands.h"
#include "db/sql/expr_operators.h"
#include "db/sql/sql_params.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/storage_cursor.h"
#include "platform/locale/cp1252.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <typeinfo>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Returns an empty string when nothing was thrown, so an expected message also proves that the
// error was raised. Exceptions of other types pass through.
std::string Message(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EKLDException &e) {
        return e.Message();
    }
    return {};
}

// A value expression of a text without a cursor, evaluated.
struct TValue {
    // The lexer has no tokens until its first command is fetched, so that call comes before the
    // parse. The lexer is kept as a member so that tests can ask at which token the parse stopped.
    explicit TValue(const std::string &Sql) : Lexer(Sql, nullptr, false)
    {
        Lexer.GetNextCommand();
        Expression.ParseForValueExpression(nullptr, Lexer);
    }
    // Evaluates the expression at each call, which matters for values such as ROWNUM. The
    // expression must not be empty.
    TKLDVariant &Get() { return *Expression.GetValue(true); }
    TKLDLexer Lexer;
    TKLDExpression Expression;
};

// NULL as nullopt, else the value's text.
std::optional<std::string> Text(const std::string &Sql)
{
    TValue v(Sql);
    // An assertion that ends the test cannot be used in a function returning a value, so the
    // failure is recorded here and the next test of the same condition leaves before the empty
    // expression is evaluated.
    EXPECT_FALSE(v.Expression.IsEmpty()) << Sql;
    if (v.Expression.IsEmpty())
        return "<no expression>";
    const TKLDVariant &r = v.Get();
    if (r.IsNull())
        return std::nullopt;
    // The value comes as Windows-1252 bytes and is turned into UTF-8 to match the literals of the
    // tables.
    return platform::Cp1252ToUtf8(r.AsAnsiString());
}

// Keeps unknown apart from false by looking at the value itself, since GetResult gives a plain
// bool and would lose the difference.
std::optional<bool> Condition(const std::string &Sql)
{
    TKLDExpression e;
    e.ParseForFilter(nullptr, Sql, false, false);
    const TKLDVariant *r = e.GetValue(true);
    if (r->IsNull())
        return std::nullopt;
    return r->AsBoolean();
}

TEST(ExpressionValues, FunctionsAndOperators)
{
    // With a text operand + joins: 1 + '2' is "12", and NULL adds nothing to 'abc', while 1 + NULL
    // is NULL. Dividing integers drops the remainder, so 7 / 2 is 3. ROUND without a mode sends
    // ties to the even neighbour, 2.5 to 2 and 3.5 to 4, while HALFUP moves them away from zero,
    // -2.5 to -3. RNDNEG goes down, RNDDOWN toward zero. A CASE without a match or ELSE gives
    // NULL. Fractions read with a comma.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"1 + '2'", "12"},
        {"'abc' + NULL", "abc"},
        {"1 + NULL", std::nullopt},
        {"7 / 2", "3"},
        {"2 * 3 - 5", "1"},
        {"-(2 + 3) * 2", "-10"},
        {"'a' || NULL || 'b'", "ab"},
        {"NULL || NULL", std::nullopt},
        {"LENGTH(NULL)", "0"},
        {"LENGTH(12345)", "5"},
        {"LENGTH('')", "0"},
        {"POS('b', 'abc')", "2"},
        {"POSITION('B' IN 'abc')", "0"},
        {"SUBSTRING('abcdef', 3)", "cdef"},
        {"SUBSTRING('abcdef' FROM 3 FOR 2)", "cd"},
        {"SUBSTRING('abc', 0, 2)", "ab"},
        {"UPPER('crème brûlée')", "CRÈME BRÛLÉE"},
        {"LOWER('ÉTÉ')", "été"},
        {"TRIM('\t a b \r\n')", "a b"},
        {"LTRIM('  a ') || '|'", "a |"},
        {"ROUND(2.5)", "2"},
        {"ROUND(3.5)", "4"},
        {"ROUND(-2.5)", "-2"},
        {"ROUND(2.5, 0, HALFUP)", "3"},
        {"ROUND(-2.5, 0, HALFUP)", "-3"},
        {"ROUND(1234.5678, 2)", "1234,57"},
        {"ROUND(1234.5678, -2)", "1200"},
        {"ROUND(2.7, 0, RNDNEG)", "2"},
        {"ROUND(-2.1, 0, RNDNEG)", "-3"},
        {"ROUND(-2.7, 0, RNDDOWN)", "-2"},
        {"ABS(-3) + SIGN(-7) + CEIL(1.2) + FLOOR(1.8)", "5"},
        {"POWER(2, 10)", "1024"},
        {"SQR(3)", "9"},
        {"CAST('abcdef' AS VARCHAR(3))", "abc"},
        {"CAST(NULL AS INTEGER)", std::nullopt},
        {"CASE NULL WHEN NULL THEN 1 ELSE 2 END", "1"},
        {"CASE 2 WHEN 1 THEN 'un' WHEN 2 THEN 'deux' END", "deux"},
        {"CASE WHEN 1 = 2 THEN 'a' END", std::nullopt},
        {"COALESCE(NULL, NULL, 3)", "3"},
        {"COALESCE(NULL 4)", "4"},
        {"EXTRACT(MONTH FROM TIMESTAMP '2024-03-15 10:20:30')", "3"},
        {"EXTRACT(SECOND FROM TIMESTAMP '2024-03-15 10:20:30')", "30"},
        {"EXTRACT(YEAR FROM NULL)", std::nullopt},
        {"TOSTRING(DATE '2024-03-05', 'DD/MM/YYYY')", "05/03/2024"},
        {"TOSTRING(TODATE('15/03/2024', 'DD/MM/YYYY') + 1, 'YYYY-MM-DD')", "2024-03-16"},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(Text(sql), expected) << sql;
}

// A zero amount never reads "-0", and large exact values are not moved.
TEST(ExpressionValues, RoundShowsZeroAndLargeValuesExactly)
{
    // 0.125 is an exact tie and goes to the even digit, 0,12. The double nearest to 2.675 lies
    // slightly below it, yet the value counts as a decimal tie: it goes to 2,68 by default, as 8
    // is even, and to 2,67 with HALFDOWN.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ROUND(0.2, 0, RNDNEG)", "0"},
        {"ROUND(-0.004, 2)", "0"},
        {"ROUND(-0.004, 2, HALFUP)", "0"},
        {"ROUND(-0.2, 0, RNDDOWN)", "0"},
        {"ROUND(1e15, 0)", "1E+15"},
        {"ROUND(974288581.5, 6)", "974288581,5"},
        {"ROUND(0.125, 2)", "0,12"},
        {"ROUND(2.675, 2)", "2,68"},
        {"ROUND(2.675, 2, HALFDOWN)", "2,67"},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(Text(sql), expected) << sql;
}

// TIME, DATE and TIMESTAMP operands of every date function and cast; a time of
// day alone stands on the platform's day 0, 1899-12-30.
TEST(ExpressionValues, DateFunctionsAndCastsOfEveryDateType)
{
    // A cast to TIME keeps only the time of day and a cast to DATE only the day, so hours read 00
    // after it. Adding a time to a date sets the time on that day, and adding 12:30 to 10:00 gives
    // 22:30. HH with AMPM writes half past noon as 00:30 PM.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"TOSTRING(TIME '12:30:00', 'HH:NN AMPM')", "00:30 PM"},
        {"TOSTRING(TIME '12:30:00', 'YYYY-MM-DD HH24:NN:SS')", "1899-12-30 12:30:00"},
        {"TOSTRING(TIME '00:00:00', 'HH24:NN:SS')", "00:00:00"},
        {"TOSTRING(TIMESTAMP '2024-03-15 12:30:00', 'HH:NN AMPM')", "00:30 PM"},
        {"TOSTRING(DATE '2024-03-05', 'DD/MM/YYYY HH24:NN')", "05/03/2024 00:00"},
        {"TOSTRING(TODATE('23:59:58', 'HH24:NN:SS'), 'HH24:NN:SS')", "23:59:58"},
        {"TOSTRING(CAST('12:30:00' AS TIME), 'HH24:NN')", "12:30"},
        {"EXTRACT(HOUR FROM TIME '12:30:45')", "12"},
        {"EXTRACT(SECOND FROM TIME '12:30:45')", "45"},
        {"EXTRACT(YEAR FROM TIME '12:30:45')", "1899"},
        {"EXTRACT(MINUTE FROM DATE '2024-03-05')", "0"},
        {"EXTRACT(DAY FROM DATE '2024-03-05')", "5"},
        {"TOSTRING(CAST(DATE '2024-03-05' AS TIME), 'HH24:NN:SS')", "00:00:00"},
        {"TOSTRING(CAST(TIME '12:30:00' AS DATE), 'YYYY-MM-DD')", "1899-12-30"},
        {"TOSTRING(CAST(TIME '12:30:00' AS TIMESTAMP), 'YYYY-MM-DD HH24:NN')", "1899-12-30 12:30"},
        {"TOSTRING(CAST(TIMESTAMP '2024-03-15 10:20:30' AS TIME), 'HH24:NN:SS')", "10:20:30"},
        {"TOSTRING(CAST(TIMESTAMP '2024-03-15 10:20:30' AS DATE), 'YYYY-MM-DD HH24')", "2024-03-15 00"},
        {"TOSTRING(TODATE('12:30', 'HH24:NN') + DATE '2024-03-05', 'YYYY-MM-DD HH24:NN')",
         "2024-03-05 12:30"},
        {"TOSTRING(TODATE('12:30', 'HH24:NN') + TIMESTAMP '2024-03-05 10:00:00', 'DD HH24:NN')",
         "05 22:30"},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(Text(sql), expected) << sql;
}

TEST(ExpressionValues, LiteralTypesAndReportedTypes)
{
    // The 32-bit type ends one short of its largest value: 2147483646 still fits, while 2147483647
    // is already held in 64 bits.
    EXPECT_EQ(TValue("2147483646").Get().DataType(), bftSignedInt32);
    EXPECT_EQ(TValue("2147483647").Get().DataType(), bftSignedInt64);
    EXPECT_EQ(TValue("1.5").Get().DataType(), bftDouble);
    EXPECT_EQ(TValue("'abc'").Get().DataType(), bftVarchar);
    // These letters have no place in Windows-1252, so the text has to stay wide, unlike 'abc'.
    EXPECT_EQ(TValue("'ЖЖ'").Get().DataType(), bftWideVarchar);
    // TODATE takes its result type from the parts found in the format: hours and minutes alone
    // give a time, day, month and year alone a date.
    EXPECT_EQ(TValue("TODATE('10:20', 'HH24:NN')").Get().DataType(), bftTime);
    EXPECT_EQ(TValue("TODATE('15/03/2024', 'DD/MM/YYYY')").Get().DataType(), bftDate);

    TValue cast("CAST(12 AS VARCHAR)");
    EXPECT_EQ(cast.Expression.GetDataType(), aftString);
    // Without a length the cast takes the longest text of a 32-bit integer, and "-2147483648" has
    // 11 characters.
    EXPECT_EQ(cast.Expression.GetDataSize(), 11);
    // The reported type depends on the digits argument: without it the result is an integer, with
    // it a double.
    EXPECT_EQ(TValue("ROUND(1.5)").Expression.GetDataType(), aftInteger);
    EXPECT_EQ(TValue("ROUND(1.5, 1)").Expression.GetDataType(), aftDouble);
    EXPECT_EQ(TValue("EXTRACT(DAY FROM DATE '2024-01-02')").Expression.GetDataType(), aftWord);

    // CONCAT sizes its operands in its own type, wrapping them once.
    TValue concat("'ab' || 12");
    // The size is 2 for 'ab' plus 11 for the integer as text, 13 in all. Asking a second time must
    // give 13 again, because the first call has already wrapped the number in a cast and the next
    // must not add another.
    EXPECT_EQ(concat.Expression.GetDataSize(), 13);
    EXPECT_EQ(concat.Expression.GetDataSize(), 13);
    EXPECT_NE(dynamic_cast<TKLDExprNodeCast *>(concat.Expression.Root()->Children[1].get()), nullptr);

    TValue rownum("ROWNUM");
    // Each evaluation moves ROWNUM on by one, so the same expression gives 1 and then 2.
    EXPECT_EQ(rownum.Get().AsInteger(), 1);
    EXPECT_EQ(rownum.Get().AsInteger(), 2);
}

// A quoted text is held as what its wide form narrows to when that loses
// nothing: an ASCII text and a Windows-1252 one alike, to the byte.
TEST(ExpressionValues, QuotedTextsHoldTheirNarrowedWideForm)
{
    // The list mixes plain ASCII, a quote, a control character, accented letters and the euro sign
    // from Windows-1252, and letters outside it, also in the middle of an ASCII text.
    for (const std::string text : {"", "abc", "L'Atelier 12", "tab\there", "é", "Crème 12 €", "ЖЖ", "a日b"}) {
        SCOPED_TRACE(text);
        std::string quoted;
        // A quote inside a literal is written twice, so L'Atelier becomes L''Atelier before the
        // outer quotes are added.
        for (const char c : text)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        TValue v("'" + quoted + "'");
        TKLDVariant expected;
        // The expected value is built along the long way: store the text wide, then let it shrink
        // if nothing is lost. Type, size and bytes must all agree with what the parser made.
        expected.Clear(bftWideVarchar);
        expected.SetAsWideString(platform::Utf8ToUtf16(text));
        expected.TryToReduceWideStringToAnsiString();
        const TKLDVariant &got = v.Get();
        EXPECT_EQ(got.DataType(), expected.DataType());
        // The sizes must agree before the bytes are compared, or the comparison could read past
        // the shorter value.
        ASSERT_EQ(got.DataSize(), expected.DataSize());
        if (got.DataSize() > 0) {
            EXPECT_EQ(std::memcmp(got.pData(), expected.pData(), static_cast<std::size_t>(got.DataSize())), 0);
        }
    }
}

// Quoted texts are tried by the numeric, date and text rules in turn: each
// one gives the same value, stops at the same token and counts its attempts
// toward the nesting and complexity limits at the same place.
TEST(ExpressionValues, QuotedTextsStopWhereTheRulesEnd)
{
    // Gives the value and the number of the token at which the parse stopped, or the error
    // message. Tokens count from 0, so "a @1" means that only the first token was used.
    auto parse = [](const std::string &Sql) -> std::string {
        try {
            TValue v(Sql);
            // A parse can end without an error and without an expression, as for -'a', and such a
            // result must not be evaluated.
            if (v.Expression.IsEmpty())
                return "<empty>";
            const TKLDVariant &r = v.Get();
            return (r.IsNull() ? std::string("NULL") : r.AsAnsiString()) + " @" +
                   std::to_string(v.Lexer.GetCurrentTokenNo());
        } catch (const EKLDException &e) {
            return e.Message();
        }
    };
    // Wraps the text in parentheses Depth times and puts Around before each closing one: two
    // rounds on 'a' with " || 'b'" make (('a' || 'b') || 'b').
    auto nested = [](int Depth, const std::string &Inner, const std::string &Around) {
        std::string sql = Inner;
        for (int i = 0; i < Depth; ++i)
            sql = "(" + sql + Around + ")";
        return sql;
    };
    // The minus sign does not continue a text, so 'a' - 'b' stops at token 1 with the value a.
    // With ten parentheses on each side, the text and its brackets are 21 tokens, || and 'x' two
    // more, and the parse ends at 23. With 20 parentheses the complexity limit strikes at column
    // 21, the text itself. The depths 200 and 400 both fail at column 101, on the 101st opening
    // parenthesis, whatever operator follows inside.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"'a'", "a @1"},
        {"'abc' + 'd'", "abcd @3"},
        {"'a' || 'b' || 'c'", "abc @5"},
        {"'a' - 'b'", "a @1"},
        {"'2024-03-05' - DATE '2024-03-01'", "2024-03-05 @1"},
        {"'x' + 1", "x1 @3"},
        {"1 + 'x'", "1x @3"},
        {"'12' * 2", "12 @1"},
        {"'a' + 'b' - 'c'", "ab @3"},
        {"('a' || 'b') || 'c'", "abc @7"},
        {"'a' ||", "a @2"},
        {"-'a'", "<empty>"},
        {"'05/03/2024' - TODATE('01/03/2024', 'DD/MM/YYYY')", "05/03/202401/11/-2023 @8"},
        {std::string(10, '(') + "'a'" + std::string(10, ')') + " || 'x'", "ax @23"},
        {std::string(20, '(') + "'a'" + std::string(20, ')'),
         "Expression is too complex at line 1, column 21 - Native error: 30377"},
        {nested(200, "'a'", " || 'b'"), "Expression is nested too deeply at line 1, column 101 - Native error: 30376"},
        {nested(400, "'a'", " - '1'"), "Expression is nested too deeply at line 1, column 101 - Native error: 30376"},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(parse(sql), expected) << sql.substr(0, 80);
}

// A text alone, which the value rule takes straight to the text rule, still
// counts the attempts of the numeric and date rules: the complexity limit
// stops parentheses around it at the same depth and token.
TEST(ExpressionValues, ATextAloneCountsEveryRulesAttempt)
{
    // With 11 parentheses the text is token 11, the closing ones are 12 to 22, and the parse stops
    // at the comma, token 23. From 12 on the error falls on the text, one column after the last
    // opening parenthesis. A shortcut that counted fewer attempts would let deeper texts through.
    const std::pair<int, std::string> cases[] = {
        {11, "ok @23"},
        {12, "Expression is too complex at line 1, column 13 - Native error: 30377"},
        {14, "Expression is too complex at line 1, column 15 - Native error: 30377"},
        {17, "Expression is too complex at line 1, column 18 - Native error: 30377"},
    };
    for (const auto &[depth, expected] : cases) {
        const std::string sql = std::string(static_cast<std::size_t>(depth), '(') + "'a'" +
                                std::string(static_cast<std::size_t>(depth), ')') + ", 1";
        // Only the parse matters here, so the value is not evaluated. Building the object does all
        // the work, and a refusal arrives as an exception from its constructor.
        std::string got;
        try {
            TValue v(sql);
            got = "ok @" + std::to_string(v.Lexer.GetCurrentTokenNo());
        } catch (const EKLDException &e) {
            got = e.Message();
        }
        EXPECT_EQ(got, expected) << depth;
    }
}

TEST(ExpressionValues, NullsAndDomainsRaise)
{
    // Parse and evaluation both run inside the lambda, so the error counts wherever it is raised.
    // A NULL condition in CASE WHEN raises, while a false one merely fails to match. The result of
    // CEIL(1E20) is beyond a 64-bit integer, whose largest value is about 9.2E18.
    EXPECT_EQ(NativeErrorOf([] { TValue("ROUND(NULL)").Get(); }), kErrValueNull.Code);
    EXPECT_EQ(NativeErrorOf([] { TValue("SUBSTRING('abc', NULL)").Get(); }), kErrValueNull.Code);
    EXPECT_EQ(NativeErrorOf([] { TValue("CASE WHEN NULL THEN 1 END").Get(); }), kErrValueNull.Code);
    EXPECT_EQ(NativeErrorOf([] { TValue("SQRT(-1)").Get(); }), kErrInvalidFloatingPointOperation.Code);
    EXPECT_EQ(NativeErrorOf([] { TValue("CEIL(1E20)").Get(); }), kErrIntegerOverflowFunction.Code);
}

// A value of a VALUES list takes a shortcut for a lone literal: the same
// tree, values, stopping token and errors as the full grammar, also where a
// literal is followed by more of an expression and the shortcut must not apply.
TEST(ExpressionValues, ListedValuesParseAsValueExpressions)
{
    // Writes a tree as text: node class, operator, and the children in brackets. It is a
    // std::function because it calls itself. The class names differ between compilers, but they
    // are only compared within one run.
    std::function<std::string(const TKLDExprNode &)> tree = [&](const TKLDExprNode &n) {
        std::string s = std::string(typeid(n).name()) + " op" + std::to_string(n.Operator);
        if (const auto *c = dynamic_cast<const TKLDExprNodeConst *>(&n)) {
            const TKLDVariant &v = c->Value;
            // For a constant the type, size and raw bytes are added, so two trees that merely
            // print alike, such as a 32-bit and a 64-bit 7, do not pass as equal.
            s += " type" + std::to_string(v.DataType()) + (v.IsNull() ? " null" : " size" + std::to_string(v.DataSize()));
            if (!v.IsNull() && v.DataSize() > 0)
                s += " [" + std::string(static_cast<const char *>(v.pData()), static_cast<std::size_t>(v.DataSize())) + "]";
        }
        s += " (";
        for (const auto &child : n.Children)
            s += tree(*child) + ",";
        return s + ")";
    };
    // Sql's value starts after its first token when Sql opens with "(", as in a VALUES list.
    auto parse = [&](const std::string &Sql, bool Listed) -> std::string {
        TKLDLexer lexer(Sql, nullptr, false);
        lexer.GetNextCommand();
        // No value in the list begins with a parenthesis itself, so a leading one comes from the
        // wrapping below and is stepped over, as the two rules expect to start on the value.
        if (Sql[0] == '(')
            lexer.NextTokenInPlace();
        TKLDExpression e;
        try {
            if (Listed)
                e.ParseForListedValue(nullptr, lexer);
            else
                e.ParseForValueExpression(nullptr, lexer);
        } catch (const EKLDException &x) {
            // The message stands for the whole result, so both ways must fail with the same text
            // and at the same place.
            return x.Message();
        }
        std::string s = e.Root() ? tree(*e.Root()) : "<empty>";
        // The stopping token is part of the result: a caller reading a list goes on from there,
        // and a difference would show up only in the values after it.
        s += " @" + std::to_string(lexer.GetCurrentTokenNo()) + " " + e.Token.Text;
        if (e.Root()) {
            std::string value;
            // An error during evaluation is added to the text and not thrown, so an expression
            // that parses but fails later is compared as well.
            const std::string error = Message([&] {
                const TKLDVariant &v = *e.GetValue(true);
                value = v.IsNull() ? std::string("NULL") : v.AsAnsiString();
            });
            s += " = " + value + error;
        }
        return s;
    };
    // Numbers stand on both sides of the 32-bit and 64-bit limits, with and without a sign. Lone
    // quoted texts, NULL and signed numbers are followed by entries that begin in the same way and
    // go on, such as "1 + 2" or "NULL + 1", where stopping after the literal would be too early.
    const char *values[] = {
        "0", "2147483646", "2147483647", "-2147483647", "-2147483648", "9223372036854775807",
        "-9223372036854775807", "9223372036854775808", "+12", "-12", "1.5", "-1.5", "+2.5E3", "1E-3",
        "6.02e23", "-1.25E+10", "'abc'", "''", "'L''Atelier'", "''''", "'Crème brûlée 12 €'", "'ŒŠŽœšžŸ'",
        "'ЖЖ'", "'2026-12-19'", "'19/12/2026 08:30'", "NULL", "1 + 2", "-1 * 3", "2 - 1", "'a' || 'b'",
        "'a' + 'b'", "'2024-03-05' - DATE '2024-03-01'", "NULL + 1", "- 'a'", "-NULL", "- -1", "DATE '2024-03-01'",
        "TRUE", "x",
    };
    for (const std::string value : values) {
        // Each value is tried as the last of a list, before a further value, and below with
        // nothing after it, because the token that follows decides whether a literal stands alone.
        for (const char *end : {")", ", 1)"}) {
            const std::string sql = "(" + value + end;
            EXPECT_EQ(parse(sql, true), parse(sql, false)) << sql;
        }
        EXPECT_EQ(parse(value, true), parse(value, false)) << value;
    }
}

TEST(ExpressionConditions, ThreeValuedLogic)
{
    // A bare NULL is unknown, but comparing with NULL gives false: 1 <> NULL is false and NOT (1 =
    // NULL) therefore true. IN also answers false for 2 IN (1, NULL), yet unknown when the left
    // side is NULL. IN ignores case here, LIKE does not ignore wildcards unless they are escaped:
    // 'a\_c' then matches only a real underscore. The OR is decided by 2 = 2, whatever 1 / 0 = 1
    // would give.
    const std::vector<std::pair<std::string, std::optional<bool>>> cases = {
        {"NULL AND FALSE", false},
        {"NULL AND TRUE", std::nullopt},
        {"NULL OR TRUE", true},
        {"NULL OR FALSE", std::nullopt},
        {"NOT NULL", std::nullopt},
        {"NOT (1 = NULL)", true},
        {"1 <> NULL", false},
        {"'abc' IN ('x', 'ABC')", true},
        {"2 IN (1, NULL)", false},
        {"NULL IN (1)", std::nullopt},
        {"3 NOT IN (1, 2)", true},
        {"5 BETWEEN 5 AND 5", true},
        {"NULL BETWEEN 1 AND 2", std::nullopt},
        {"NULL NOT BETWEEN 1 AND 2", std::nullopt},
        {"NULL LIKE '%'", true},
        {"'a_c' LIKE 'a\\_c' ESCAPE '\\'", true},
        {"'abc' LIKE 'a\\_c' ESCAPE '\\'", false},
        {"'abc' NOT LIKE '_b%'", false},
        {"'_bc' LIKE '_b%'", true},
        {"1 < 2 IS TRUE", true},
        {"1 < 2 IS NOT FALSE", true},
        {"1 < 2 IS FALSE", false},
        {"NULL IS UNKNOWN", true},
        {"1 = 1 AND (2 = 2 OR 1 / 0 = 1)", true},
        {"3 > 2 AND 'b' >= 'a' AND 1 <= 1", true},
        {"TRUE", true},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(Condition(sql), expected) << sql;
}

// Two 8-bit texts skip the common-type lookup; texts of other types, CHAR
// against VARCHAR, and operands that are no text must keep their outcome.
TEST(ExpressionConditions, LikeOperandTypes)
{
    // A number on one side is read as text, so 125 matches '12%'. A NULL pattern gives unknown,
    // but a NULL value gives an answer: false against 'x'. Case counts, so 'été' does not match
    // '_T%' until UPPER is applied.
    const std::vector<std::pair<std::string, std::optional<bool>>> cases = {
        {"CAST('ab' AS CHAR(3)) LIKE 'ab%'", true},
        {"'xab' LIKE CAST('%ab' AS CHAR(3))", true},
        {"CAST(NULL AS CHAR(3)) LIKE 'x'", false},
        {"'été' LIKE '_T%'", false},
        {"UPPER('été') LIKE 'ÉT_'", true},
        {"'a%b' LIKE 'a!%_' ESCAPE '!'", true},
        {"'a' LIKE NULL", std::nullopt},
        {"125 LIKE '12%'", true},
        {"'ЖЖа' LIKE 'Ж_а'", true},
        {"'abc' LIKE 'Ж%'", false},
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(Condition(sql), expected) << sql;
    // With no text on either side there is no text type to compare in, and the condition raises an
    // error instead of converting both numbers.
    EXPECT_EQ(NativeErrorOf([] { Condition("1 LIKE 2"); }), kErrNonStringArgumentFunction.Code);
}

TEST(ExpressionConditions, ParseErrorsNameTokenAndPlace)
{
    // Returns a parse to be run later by Message. The text is copied into the inner lambda, since
    // the parameter is gone by then.
    auto filter = [](const std::string &Sql) {
        return [Sql] {
            TKLDExpression e;
            e.ParseForFilter(nullptr, Sql, false, false);
        };
    };
    // Messages are compared whole, with wording, place and native code. When the text ends too
    // early there is no token to point at, and the place is that of the last one: "1 = 1 AND"
    // reports column 7, where AND begins. The code depends on where an operand is missing: 30066
    // at the start, 30069 at the end of the text and 30070 at a wrong token after an operator.
    // February 30 is refused as a date while parsing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1 = 1 AND", "Boolean expression expected, but '' found at line 1, column 7 - Native error: 30069"},
        {"1 = 1 OR )", "Unexpected symbol ')' found at line 1, column 10 - Native error: 30060"},
        {"1 = 1 OR ,", "Boolean expression expected, but ',' found at line 1, column 10 - Native error: 30070"},
        {"1 IS MAYBE",
         "Token 'TRUE, FALSE or UNKNOWN' expected, but 'MAYBE' found at line 1, column 6 - Native error: 30067"},
        {",", "Boolean expression expected, but ',' found at line 1, column 1 - Native error: 30066"},
        {"COUNT(DISTINCT x) > 1",
         "Argument expected for function 'COUNT' at line 1, column 7 - Native error: 30102"},
        {"EXTRACT(WEEK FROM x) = 1",
         "Token 'YEAR or MONTH or DAY or HOUR or MINUTE or SECOND' expected, but 'WEEK' found at line 1, "
         "column 9 - Native error: 20278"},
        {"CAST(1 AS BLOB) = 1", "Cannot convert an expression to specified type: 'BLOB' - Native error: 30077"},
        {"CAST(1 AS NOTHING) = 1", "Cannot convert an expression to specified type: 'Unknown' - Native error: 30077"},
        {"UPPER(,) = 1",
         "String argument expected for function 'UPPER', but ',' found at line 1, column 7 - Native error: 30092"},
        {"'a' LIKE 'b' ESCAPE 'xy'",
         "Invalid escape character length (should be a single character) at line 1, column 21 - Native error: 20294"},
        {"DATE '2024-02-30' = 1", "Token 'YYYY-MM-DD' expected, but '2024-02-30' found at line 1, column 6 - Native error: 20284"},
        {"CASE 1 THEN 2 END = 1", "Token 'WHEN' expected, but 'THEN' found at line 1, column 8 - Native error: 30468"},
        {"COALESCE() = 1", "COALESCE arguments are missing at line 1, column 10 - Native error: 20276"},
        {"x IN (SELECT 1)", "A subquery is not available in this expression - Native error: 30365"},
        {"  -- nothing", "Blank SQL command - Native error: 30119"},
        {"1 >", "End of filter expected, but '>' found at line 1, column 3 - Native error: 30378"},
        {"1 = 1 AND 2 >", "End of filter expected, but '>' found at line 1, column 13 - Native error: 30378"},
    };
    for (const auto &[sql, message] : cases)
        EXPECT_EQ(Message(filter(sql)), message) << sql;
}

TEST(ExpressionConditions, HostileInputGetsAnEngineError)
{
    // Gives the native error code of the parse, with 0 standing for a text that was accepted. The
    // expressions are not evaluated.
    auto code = [](const std::string &Sql) {
        return NativeErrorOf([&] {
            TKLDExpression e;
            e.ParseForFilter(nullptr, Sql, false, false);
        });
    };
    EXPECT_EQ(code(std::string(20000, '(') + "1" + std::string(20000, ')') + " = 1"), 30376);
    // This chain has no parentheses at all, yet 5000 factors in a row meet the same limit as deep
    // nesting, and so do 5000 conditions joined by OR.
    std::string chain = "1";
    for (int i = 0; i < 5000; ++i)
        chain += " * 1";
    EXPECT_EQ(code(chain + " = 1"), 30376);
    std::string ors = "1 = 1";
    for (int i = 0; i < 5000; ++i)
        ors += " OR 1 = 1";
    EXPECT_EQ(code(ors), 30376);
    // Nested parentheses around a condition would make the backtracking
    // exponential; they parse in reasonable time or are refused.
    const int c = code(std::string(60, '(') + "1 = 1" + std::string(60, ')'));
    // Either outcome will do. What counts is that the call returns: a parse that tries several
    // rules at each parenthesis and doubles its work there would not finish 60 levels.
    EXPECT_TRUE(c == 0 || c == 30377) << c;
    std::string cases = "1";
    // Each round puts the previous text into the condition of a new CASE, so the first gives CASE
    // WHEN 1 = 1 THEN 1 ELSE 0 END and the nesting lies in the conditions.
    for (int i = 0; i < 40; ++i)
        cases = "CASE WHEN " + cases + " = 1 THEN 1 ELSE 0 END";
    const int d = code(cases + " = 1");
    EXPECT_TRUE(d == 0 || d == 30377) << d;
}

// A cursor over one record of (Id INTEGER, Name VARCHAR(20), Born DATE).
class ExpressionOnCursor : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddField("Id", aftInteger, 0);
        AddField("Name", aftString, 20);
        AddField("Born", aftDate, 0);
        // The order matters: offsets are computed once all fields are defined, the buffer size
        // follows from them, and only then is the buffer made and given to the cursor.
        Cursor.FFieldDefs.RecalcFieldOffsets();
        Cursor.FRecordBufferSize = Cursor.FFieldDefs.GetMemoryRecordBufferSize();
        Buffer.assign(static_cast<std::size_t>(Cursor.FRecordBufferSize), 0);
        // The cursor keeps a plain pointer into the vector, so the vector must keep its size from
        // here on. SetRecord only overwrites the bytes in place.
        Cursor.FCurrentRecordBuffer = Buffer.data();
        SetRecord(7, "Crémerie", true);
    }
    // The size counts for the text column; INTEGER and DATE pass 0 because their type fixes their
    // width.
    void AddField(const char *Name, TKLDAdvancedFieldType Type, std::int32_t Size)
    {
        TKLDFieldDef *f = Cursor.FFieldDefs.AddCreated();
        f->SetName(Name);
        f->SetFieldDefDataType(Type, Size);
    }
    // Writes the record in the layout the engine reads: one bit per field at the start of the
    // buffer, set when the field is NULL, and each value at its field's memory offset.
    void SetRecord(std::optional<std::int32_t> Id, std::optional<std::string> Name, bool BornNull)
    {
        // Old bytes are cleared first, so a NULL field does not keep the value of the record
        // before.
        std::fill(Buffer.begin(), Buffer.end(), 0);
        const auto &defs = Cursor.FFieldDefs;
        SetBitInBuffer(!Id, 0, Buffer.data());
        if (Id)
            std::memcpy(Buffer.data() + defs.GetDef(0)->FMemoryOffset, &*Id, 4);
        SetBitInBuffer(!Name, 1, Buffer.data());
        if (Name) {
            // The column holds Windows-1252 with a closing zero byte, so "Crémerie" takes 8 + 1 =
            // 9 bytes. The name has to fit the 20 characters of the column.
            const std::string text = platform::Utf8ToCp1252(*Name);
            std::memcpy(Buffer.data() + defs.GetDef(1)->FMemoryOffset, text.c_str(), text.size() + 1);
        }
        // Only the NULL bit of Born is set here; its value bytes stay zero.
        SetBitInBuffer(BornNull, 2, Buffer.data());
    }
    // Parses anew for each call and evaluates against the record as it stands at that moment.
    bool Filter(const std::string &Sql, bool PartialKey = false)
    {
        TKLDExpression e;
        e.ParseForFilter(&Cursor, Sql, false, PartialKey);
        return e.GetResult();
    }

    TKLDStorageCursor Cursor;
    std::vector<unsigned char> Buffer;
};

TEST_F(ExpressionOnCursor, FieldsReadTheRecordBuffer)
{
    EXPECT_TRUE(Filter("Id = 7 AND Name = 'Crémerie'"));
    EXPECT_TRUE(Filter("[Id] * 2 = 14 AND UPPER(Name) LIKE 'CRÉM%'"));
    // The column is found without regard to case, and the qualifier is accepted although the
    // cursor has been given no table name.
    EXPECT_TRUE(Filter("t.id > 6"));
    EXPECT_TRUE(Filter("Born IS NULL AND Name IS NOT NULL"));
    EXPECT_FALSE(Filter("Name LIKE '%x%'"));
    SetRecord(std::nullopt, std::nullopt, true);
    EXPECT_FALSE(Filter("Id = 7"));
    // Comparing the NULL field with 7 gives false and not unknown, so the negation is true and the
    // record passes the filter.
    EXPECT_TRUE(Filter("NOT (Id = 7)"));
    EXPECT_TRUE(Filter("Id IS UNKNOWN"));
    // The unknown column is reported by an error instead of being read as NULL.
    EXPECT_EQ(NativeErrorOf([&] { Filter("Missing = 1"); }), kErrFieldNotFoundInAssignCursor.Code);
}

// A field bound again to the same cursor finds its column wherever the
// cursor's list has put it since: moved, renamed, removed, inserted, swapped,
// or under a new name of its own.
TEST_F(ExpressionOnCursor, AFieldBoundAgainFollowsItsCursorsList)
{
    TKLDExprNodeField id(&Cursor, "Id", "");
    TKLDFieldDefs &defs = Cursor.FFieldDefs;
    // Binds the same node to the same cursor once more and returns the position found. A position
    // remembered from the last binding may be reused only if it still fits the list.
    const auto rebound = [&] {
        id.AssignCursor(&Cursor, nullptr, nullptr);
        return id.FFieldNo;
    };
    EXPECT_EQ(rebound(), 0);
    // Nothing has changed since the last call, so the remembered position must hold as it is.
    EXPECT_EQ(rebound(), 0);
    defs.Move(0, 2); // Name, Born, Id
    EXPECT_EQ(rebound(), 2);
    defs.GetDef(2)->SetName("Key");
    defs.GetDef(0)->SetName("id");
    // The names were changed through the single definitions, so the list is told here. Position 2
    // is now "Key" and position 0 "id", and the node must move to 0 and not stay with its old
    // column.
    defs.NamesChanged();
    EXPECT_EQ(rebound(), 0);
    defs.Delete(0); // Born, Key
    auto again = std::make_unique<TKLDFieldDef>();
    again->SetName("ID");
    again->SetFieldDefDataType(aftInteger, 0);
    // The new column takes position 1, where the deletion had left Key. The node has to find it by
    // name, in another case than its own.
    defs.Insert(1, std::move(again)); // Born, ID, Key
    EXPECT_EQ(rebound(), 1);
    TKLDFieldDefs other;
    for (const char *name : {"Id", "Other"}) {
        TKLDFieldDef *f = other.AddCreated();
        f->SetName(name);
        f->SetFieldDefDataType(aftInteger, 0);
    }
    // The whole content is exchanged at once, so the cursor's list now holds Id and Other.
    defs.SwapDefs(other);
    EXPECT_EQ(rebound(), 0);
    // This time the list stays as it is and the node's own name changes, which must also make a
    // remembered position invalid.
    id.FFieldName = "Other";
    EXPECT_EQ(rebound(), 1);
}

// A column of an outer query read from a cursor's row is named by the table
// the row is read as: under an alias, by that alias alone, the row's own
// table name then naming none of its columns. It is found there and bound
// there by that name only.
TEST_F(ExpressionOnCursor, AnOuterColumnGoesByTheNameItsRowIsReadAs)
{
    Cursor.FTableName = "a";
    // The inner cursor has no columns, so the name can only be found in the outer row.
    TKLDStorageCursor inner;
    for (const std::string shown : {"a", "p"}) {
        // The row is shown once under its own table name and once under an alias. With "p" shown,
        // p.Id is found and a.Id is not, although "a" is still the table's name.
        Cursor.FStatementTableName = shown;
        for (const std::string named : {"a", "p"}) {
            TKLDExprNodeField id(nullptr, "Id", named);
            EXPECT_EQ(id.CanBeAssigned(nullptr, nullptr, &Cursor, false), named == shown) << named << " " << shown;
            // The flag makes the binding look at the outer cursor, the third argument. The node
            // takes that cursor only when the name matches, in agreement with the answer of
            // CanBeAssigned.
            id.FGetFromParent = true;
            id.AssignCursor(&inner, nullptr, &Cursor);
            EXPECT_EQ(id.LCursor == &Cursor, named == shown) << named << " " << shown;
        }
    }
}

TEST_F(ExpressionOnCursor, ParserBuildsTheDocumentedTrees)
{
    TKLDExpression e;
    e.ParseForFilter(&Cursor, "Id = 1 AND (Id = 2 AND Id = 3)", false, false);
    ASSERT_EQ(e.Root()->Operator, doAND);
    // The AND in parentheses is merged into the outer one, giving three children on one level
    // instead of an AND within an AND.
    EXPECT_EQ(e.Root()->Children.size(), 3u);

    e.ParseForFilter(&Cursor, "Id * Id - 5 > 0", false, false);
    const TKLDExprNode *add = e.Root()->Children[0].get();
    // Subtraction is kept as an addition whose later part carries the minus: Id * Id - 5 becomes
    // ADD with the children MUL and SUB. Code that walks the tree must look for doSUB below doADD.
    ASSERT_EQ(add->Operator, doADD);
    EXPECT_EQ(add->Children[0]->Operator, doMUL);
    EXPECT_EQ(add->Children[1]->Operator, doSUB);

    // A prefix-only LIKE becomes a partial comparison.
    e.ParseForFilter(&Cursor, "Name LIKE 'Cr%'", false, false);
    auto *cmp = dynamic_cast<TKLDExprNodeComparison *>(e.Root());
    ASSERT_NE(cmp, nullptr);
    // 'Cr%' has its only wildcard at the end, so it asks for a prefix and can be a plain
    // comparison on part of the text. '%Cr%' has to search inside the text and remains a LIKE.
    EXPECT_TRUE(cmp->FPartialKey);
    EXPECT_TRUE(e.GetResult());
    e.ParseForFilter(&Cursor, "Name LIKE '%Cr%'", false, false);
    EXPECT_EQ(e.Root()->Operator, doLIKE);
}

TEST_F(ExpressionOnCursor, PartialKeyAndNullParameters)
{
    // With the partial flag the closing * stands for any remainder, so 'Cré*' matches Crémerie,
    // but 'rém*' does not because the match begins at the first character. Without the flag the *
    // is an ordinary character.
    EXPECT_TRUE(Filter("Name = 'Cré*'", true));
    EXPECT_FALSE(Filter("Name = 'rém*'", true));
    EXPECT_FALSE(Filter("Name = 'Cré*'", false));

    TKLDSQLParams params;
    TKLDSQLParam *p = params.AddCreated();
    p->Name = "p";
    // Clear with a type makes a NULL that still knows its type, and the parser's choice below
    // depends on that type.
    p->Clear(bftVarchar);
    TKLDSQLParam *n = params.AddCreated();
    n->Name = "n";
    n->Clear(bftSignedInt32);
    TKLDLexer lex("Name = :p; Name <> :p; Name = :n", &params, false);
    TKLDExpression e;
    // The parse call is given no cursor, so the one that resolves Name is set on the expression
    // beforehand.
    e.LCursor = &Cursor;
    // Comparing with a NULL text parameter turns into a test for NULL: = becomes IS NULL and <>
    // becomes IS NOT NULL. The lexer moves to the next of the three commands in each round.
    const TKLDDataOperator expected[] = {doISNULL, doISNOTNULL};
    for (TKLDDataOperator op : expected) {
        lex.GetNextCommand();
        e.ParseForBooleanExpression(nullptr, lex);
        EXPECT_EQ(e.Root()->Operator, op);
    }
    lex.GetNextCommand();
    e.ParseForBooleanExpression(nullptr, lex);
    // The parameter of the third command is NULL too, but an integer one, and the comparison stays
    // as written.
    EXPECT_EQ(e.Root()->Operator, doEQ);
}

TEST_F(ExpressionOnCursor, LocateAndAnyRecordMatch)
{
    TKLDExpression e;
    // The field list allows spaces and any case, and one value belongs to each name by position.
    // The first flag ignores case, without which "crémerie" would not match the stored "Crémerie".
    e.ParseForLocate(&Cursor, "id; NAME", Variant::Array({Variant(7), Variant(platform::Utf8ToCp1252("crémerie"))}), true, false);
    EXPECT_TRUE(e.GetResult());
    e.ParseForLocate(&Cursor, "Id", Variant(8), false, false);
    EXPECT_FALSE(e.GetResult());
    // Two names with one value cannot be paired, and the error is raised before any comparison is
    // made.
    EXPECT_EQ(Message([&] { e.ParseForLocate(&Cursor, "Id;Name", Variant::Array({Variant(1)}), false, false); }),
              "Count of FieldNames (2) does not equal counts of KeyValues (1) - Native error: 30112");

    TKLDVariant five;
    five.SetAsInteger(5);
    e.ParseForIsAnyRecordMatchCondition(&Cursor, "Id", doGT, five);
    // The stored Id is 7, so greater than 5 holds.
    EXPECT_TRUE(e.GetResult());
    // Two-valued logic: a NULL field sorts before every value.
    SetRecord(std::nullopt, std::nullopt, true);
    // The same comparison in a filter would be false for a NULL column. Here NULL counts as the
    // smallest value, so it is less than 5.
    e.ParseForIsAnyRecordMatchCondition(&Cursor, "Id", doLT, five);
    EXPECT_TRUE(e.GetResult());
}

// A column compared with a constant is read straight from the record; the
// constant compared with the column goes through both values. Both orders
// answer alike for every operator, for a NULL column and in both logics.
TEST_F(ExpressionOnCursor, ColumnAgainstConstantAnswersAsTheMirroredComparison)
{
    // An operator and the one that says the same with its sides exchanged: Id < 8 is 8 > Id, while
    // = and <> stay as they are.
    struct Mirror {
        TKLDDataOperator Op, Mirrored;
    };
    const Mirror ops[] = {{doEQ, doEQ}, {doNE, doNE}, {doLT, doGT},
                          {doGT, doLT}, {doLE, doGE}, {doGE, doLE}};
    // The numbers come in four types, so the INTEGER column also meets 64-bit, 16-bit and double
    // constants. 7.5 lies between two integers and must not be cut to 7.
    std::vector<TKLDVariant> numbers(7), texts(3);
    numbers[0].SetAsInteger(7);
    numbers[1].SetAsInteger(8);
    numbers[2].SetAsInt64(6);
    numbers[3].SetAsInt64(7);
    numbers[4].SetAsDouble(7.5);
    numbers[5].SetAsSmallint(-3);
    numbers[6].SetAsInteger(-6);
    texts[0].SetAsAnsiString(platform::Utf8ToCp1252("crémerie"));
    texts[1].SetAsAnsiString("Cr");
    texts[2].SetAsAnsiString("Dalle");
    // Maps NULL to -1, false to 0 and true to 1, so unknown and false count as different answers.
    const auto answer = [](TKLDExprNode &Node) {
        const TKLDVariant &v = Node.GetDataValue();
        return v.IsNull() ? -1 : int(v.AsBoolean());
    };
    int checked = 0;
    for (const bool nullRecord : {false, true}) {
        SetRecord(nullRecord ? std::nullopt : std::optional<std::int32_t>(7),
                  nullRecord ? std::nullopt : std::optional<std::string>("Crémerie"), true);
        for (const bool threeValued : {false, true})
            for (const bool caseInsensitive : {false, true})
                for (const Mirror &m : ops)
                    for (const auto &[column, values] : {std::pair{"Id", &numbers}, std::pair{"Name", &texts}})
                        for (const TKLDVariant &value : *values) {
                            // Both nodes are made new for every case, so nothing kept from an
                            // earlier one can affect the answer.
                            TKLDExprNodeComparison direct(
                                m.Op, std::make_unique<TKLDExprNodeField>(&Cursor, column, ""),
                                std::make_unique<TKLDExprNodeConst>(value), threeValued,
                                caseInsensitive, false);
                            TKLDExprNodeComparison mirrored(
                                m.Mirrored, std::make_unique<TKLDExprNodeConst>(value),
                                std::make_unique<TKLDExprNodeField>(&Cursor, column, ""), threeValued,
                                caseInsensitive, false);
                            EXPECT_EQ(answer(direct), answer(mirrored))
                                << column << " " << OperatorDisplayName(m.Op) << " "
                                << value.AsAnsiString() << (nullRecord ? " on NULL" : "")
                                << (threeValued ? " 3VL" : " 2VL");
                            ++checked;
                        }
    }
    // Two records, two logics, two case settings, six operators and 7 + 3 constants make 480. The
    // count would expose a loop that ran empty and checked nothing.
    EXPECT_EQ(checked, 2 * 2 * 2 * 6 * 10);
}

// A text column under LIKE with a constant is matched in the record; the
// same operands read through a node of no known kind take the plain way.
// Both answer as a plain node made for the case alone, for every record and
// pattern, while kept from case to case: each pattern meets the one
// compiled before.
TEST_F(ExpressionOnCursor, LikeOfAColumnInPlaceAnswersAsThePlainLike)
{
    // Hands on its child's value unchanged but hides what kind of node the child is, so the LIKE
    // above it cannot recognise a column or a constant and reads in place.
    class Passing : public TKLDExprNode {
    public:
        explicit Passing(std::unique_ptr<TKLDExprNode> Child) { AddChild(std::move(Child)); }
        TKLDVariant &GetDataValue() override { return Children[0]->GetDataValue(); }
    };
    struct Pattern {
        // A std::string built with a length can hold a zero byte inside: five bytes of "C%", zero,
        // "xy" show whether a pattern ends at the zero or at its stored size.
        std::string Bytes; // as stored in the constant, zero byte and any bytes after it
        bool Null = false;
    };
    // The order is part of the test, as kept nodes see the patterns one after another. The first
    // comes twice, so a compiled pattern may be used again; the third differs from it in a single
    // byte and must not be taken for the same.
    const Pattern patterns[] = {
        {"%rém%"}, {"%rém%"}, {"%rèm%"}, {"Cr%"}, {"%e"}, {"_ré%ie"}, {"%"}, {""}, {"CRÉ%"},
        {"Cr\\%"}, {"C_"}, {{"C%\0xy", 5}}, {"C%"}, {"C%i"}, {{"%\0", 2}}, {"", true}, {"x%"},
    };
    // The last one is NULL over the bytes of a text.
    const std::optional<std::string> names[] = {"Crémerie", "", "C%", std::nullopt, "crÉmerie", "Crème"};
    const auto answer = [](TKLDExprNode &Node) {
        const TKLDVariant &v = Node.GetDataValue();
        return v.IsNull() ? -1 : int(v.AsBoolean());
    };
    int checked = 0;
    for (const TKLDDataOperator op : {doLIKE, doNOTLIKE})
        for (const bool caseInsensitive : {false, true})
            for (const std::string escape : {"", "\\"}) {
                // The column and the constant, read in place or through Passing.
                const auto like = [&](bool InPlace) {
                    auto node = std::make_unique<TKLDExprNodeBoolean>(op, caseInsensitive, false, escape);
                    auto field = std::make_unique<TKLDExprNodeField>(&Cursor, "Name", "");
                    auto constant = std::make_unique<TKLDExprNodeConst>();
                    if (InPlace) {
                        node->AddChild(std::move(field));
                        node->AddChild(std::move(constant));
                    } else {
                        node->AddChild(std::make_unique<Passing>(std::move(field)));
                        node->AddChild(std::make_unique<Passing>(std::move(constant)));
                    }
                    return node;
                };
                // The second child is the constant itself or a wrapper around it. A constant has
                // no children, which tells the two apart.
                const auto constantOf = [](TKLDExprNode &Like) -> TKLDVariant & {
                    TKLDExprNode *c = Like.Children[1].get();
                    return (c->Children.empty() ? c : c->Children[0].get())->Value;
                };
                // These two nodes live through all names and patterns of one setting and so carry
                // their compiled pattern along.
                const std::unique_ptr<TKLDExprNode> inPlace = like(true), plain = like(false);
                for (const std::optional<std::string> &name : names) {
                    SetRecord(7, name, true);
                    // The last name is written first and then marked NULL, so its bytes are still
                    // in the record. Reading in place must look at the NULL bit before the text.
                    // The element is recognised by its address.
                    if (&name == &names[std::size(names) - 1])
                        SetBitInBuffer(true, 1, Buffer.data());
                    for (const Pattern &p : patterns) {
                        // This node is made new for each pattern and has nothing compiled
                        // beforehand, so its answer serves as the reference for the two that are
                        // kept.
                        const std::unique_ptr<TKLDExprNode> alone = like(false);
                        const std::string bytes = platform::Utf8ToCp1252(p.Bytes);
                        for (TKLDExprNode *n : {inPlace.get(), plain.get(), alone.get()}) {
                            TKLDVariant &c = constantOf(*n);
                            // Clearing first gives a NULL of the text type, which is left so for
                            // the NULL pattern. Otherwise the bytes are stored with one closing
                            // zero byte more, including any zero inside them.
                            c.Clear(bftVarchar);
                            if (!p.Null)
                                c.SetData(bytes.c_str(), static_cast<std::int32_t>(bytes.size() + 1), bftVarchar, true);
                        }
                        const int expected = answer(*alone);
                        const std::string text = (name ? *name : "NULL") +
                                                 (IsBitSet(1, Buffer.data()) ? " (NULL) " : " ") +
                                                 OperatorDisplayName(op) + " '" + p.Bytes.c_str() + "'" +
                                                 (caseInsensitive ? " no case" : "") +
                                                 (escape.empty() ? "" : " escape");
                        EXPECT_EQ(answer(*inPlace), expected) << text;
                        EXPECT_EQ(answer(*plain), expected) << text;
                        ++checked;
                    }
                }
            }
    // Two operators, two case settings, two escapes, six names and 17 patterns make 816 cases. A
    // name or pattern added to the lists has to be counted here as well.
    EXPECT_EQ(checked, 2 * 2 * 2 * 6 * 17);
}

TEST(ExpressionDefault, WholeTextMustBeOneValueExpression)
{
    TKLDExpression e;
    // An empty text is no expression and gives false without an error.
    EXPECT_FALSE(e.ParseForDefaultValueExpression(""));
    EXPECT_TRUE(e.ParseForDefaultValueExpression("1 + 2"));
    EXPECT_EQ(e.GetValue(true)->AsInteger(), 3);
    // One value parses here, but a second token remains. The text is refused as a whole instead of
    // being taken as 1, and the same goes for a second command after a semicolon.
    EXPECT_FALSE(e.ParseForDefaultValueExpression("1 2"));
    EXPECT_FALSE(e.ParseForDefaultValueExpression("1; 2"));
    // A literal without its closing quote is reported by false as well, not by an exception.
    EXPECT_FALSE(e.ParseForDefaultValueExpression("'open"));
}

} // namespace

// A lexer and a parse that a thread-local object frees at the thread's end,
// after the thread's kept token lists and blocks are gone, free their own.
TEST(ExpressionBlocks, AParseFreedAfterItsThreadsKeptBlocksFreesItsOwn)
{
    // The interesting part runs after the lambda has returned, when the thread destroys its
    // thread-local objects. join waits for that too, so a fault there falls into this test and not
    // into a later one.
    std::thread([] {
        // Members are destroyed in reverse order, so the parsed value goes before the lexer it was
        // read from.
        struct TLate {
            std::unique_ptr<TKLDLexer> Lexer;
            std::unique_ptr<TKLDExpression> Value;
        };
        // Made before the kept lists and blocks, it goes after them.
        thread_local TLate late;
        // The objects are assigned only now, on a thread that has not used the lexer or expression
        // nodes before. Making them earlier on another thread would not set up the order of
        // destruction this test needs.
        late.Lexer = std::make_unique<TKLDLexer>("'a text of more than sixteen bytes', 2", nullptr, true);
        late.Lexer->GetNextCommand();
        late.Value = std::make_unique<TKLDExpression>();
        late.Value->ParseForListedValue(nullptr, *late.Lexer);
        EXPECT_FALSE(late.Value->IsEmpty());
        // Freed now, so that the thread keeps a list and blocks.
        TKLDLexer("3, 4", nullptr, true).GetNextCommand();
        // Making and freeing an expression and a node at once leaves their memory with the thread,
        // so that it has something of its own to give up when it ends.
        std::make_unique<TKLDExpression>().reset();
        std::make_unique<TKLDExprNodeConst>().reset();
    }).join();
}
