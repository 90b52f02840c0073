// The grammar of conditions and values. Every rule either returns a node with
// the lexer on the first token after it, or returns nothing with the lexer
// where it was; only the listed errors stop a parse.
//
// What it accepts (alternatives tried in order; [ ] optional, { } repeated,
// capitals reserved words, :p a parameter of the kind named):
//
//   condition   = conjunction { OR conjunction }
//   conjunction = [ NOT ] test { AND [ NOT ] test }
//   test        = ( predicate | "(" condition ")" | operand ) [ IS [ NOT ] ( TRUE | FALSE | UNKNOWN ) ]
//   predicate   = TRUE | FALSE | :logical | EXISTS subquery
//               | operand ( "=" | "<>" | "<" | ">" | "<=" | ">=" ) ( ( ALL | ANY | SOME ) subquery | operand )
//               | operand [ NOT ] ( LIKE operand [ ESCAPE char ] | BETWEEN operand AND operand
//                                   | IN ( subquery | "(" value { "," value } ")" ) )
//               | operand IS [ NOT ] NULL
//   operand     = subquery | NULL | value
//   value       = arithmetic | date "+"|"-" value | string "-" date | string | TRUE | FALSE | NULL
//               | MIMETOBIN "(" 'text' ")"
//   arithmetic  = term { ( "+" | "-" ) term }          term = factor { ( "*" | "/" ) factor }
//   factor      = [ "+" | "-" ] ( numeric primary | POS | EXTRACT | LENGTH | LAST_AUTOINC | ROWNUM
//                                 | ABS .. SQRT | POWER | ROUND )
//   string      = part { ( "||" | "+" ) part }       part = primary | UPPER .. RTRIM | SUBSTRING | TOSTRING | date
//   date        = SYSDATE | NOW | CURRENT_TIMESTAMP | CURRENT_TIME | CURRENT_DATE
//               | TODATE "(" string "," 'mask' ")" | :date
//   primary     = integer | float | 'text' | ( DATE | TIME | TIMESTAMP ) 'text' | :number | :text | NULL
//               | [ table "." ] column | ( COUNT | AVG | MAX | MIN | SUM ) "(" ( "*" | [ DISTINCT ] value ) ")"
//               | subquery | CASE [ value ] WHEN .. THEN value { WHEN .. THEN value } [ ELSE value ] END
//               | COALESCE "(" value { "," value } ")" | "(" value ")"
//               | CAST "(" value ( AS | "," ) type [ "(" arithmetic ")" ] ")"
//   subquery    = { "(" } SELECT ... { ")" }
//
// "*" stands alone in COUNT only; WHEN takes a condition after a bare CASE,
// a value after CASE value.

#include "db/sql/expression.h"

#include "db/sql/expr_functions.h"
#include "db/sql/expr_operands.h"
#include "db/sql/expr_operators.h"
#include "db/sql/expression_services.h"
#include "db/storage/common/exception.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <unordered_set>

namespace {

using PNode = std::unique_ptr<TKLDExprNode>;

// Operators arrive with the same token type as plain names. The first character is enough to tell
// them apart, also for "<=" or "||", and it keeps FieldReference from taking "*" as a column.
bool IsOperatorSymbol(const TToken &t)
{
    return t.TokenType == tktString && !t.Text.empty() &&
           std::string_view("+-*/=<>|").find(t.Text[0]) != std::string_view::npos;
}

// A name of the SQL text as the engine keeps names: Windows-1252.
std::string EngineText(const TToken &t)
{
    try {
        return platform::Utf8ToCp1252(t.Text);
    } catch (const platform::UnrepresentableCharacter &) {
        // The error carries the name as UTF-8, because it has no form in the engine's own
        // character set.
        throw EKLDException(kErrNameUnstorable, {KLDUtf8{t.Text}, t.LineNum, t.ColumnNum});
    }
}

// A column type word that conditions and values give no meaning of their own
// (INTEGER, AUTOINC...): CREATE TABLE takes it as a column name, so a
// reference may name that column unquoted. DATE, TIME and TIMESTAMP start a
// literal and stay keywords.
bool ColumnTypeWord(const TToken &t)
{
    if (t.TokenType != tktReservedWord || t.ReservedWord == rwDATE || t.ReservedWord == rwTIME ||
        t.ReservedWord == rwTIMESTAMP)
        return false;
    // The lookup gets the word in capitals, so the spelling in the SQL text does not matter.
    return FindSQLFieldType(platform::UpperCaseCp1252(EngineText(t))) != nullptr;
}

bool IsParamOf(const TToken &t, bool (*Test)(const TKLDVariant &))
{
    // The pointer is tested before Test gets the value, so a parameter token with no value
    // attached matches none of the tests.
    return t.TokenType == tktParameter && t.ParamValue && Test(*t.ParamValue);
}

bool IsAsciiText(std::string_view Text)
{
    return std::all_of(Text.begin(), Text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// These tests send a parameter to a grammar rule by its current value. All but NullValue refuse a
// null, so a null of whatever type is read by NullConstant and not by the rule for its type.
bool LogicalValue(const TKLDVariant &v) { return v.DataType() == bftLogical && !v.IsNull(); }
bool NullValue(const TKLDVariant &v) { return v.IsNull(); }
bool NumericValue(const TKLDVariant &v) { return v.IsNumericDataType() && !v.IsNull(); }
bool TextValue(const TKLDVariant &v) { return (v.IsStringDataType() || v.IsBlobDataType()) && !v.IsNull(); }
bool DateValue(const TKLDVariant &v) { return v.IsDateTimeDataType() && !v.IsNull(); }

template <typename T, typename... A> std::unique_ptr<T> Make(A &&...Args)
{
    return std::make_unique<T>(std::forward<A>(Args)...);
}

} // namespace

// A recursive descent parser that backtracks. A rule marks its token, tries one reading and resets
// to try the next, and the finished nodes pass upwards as unique_ptr. PredicateAfterOperand, Like
// and In may fail with tokens already used up, and Predicate resets for them. FT can point to the
// parser's own FEnd, so a parser must not be copied.
class TKLDExpression::TParser {
public:
    TParser(TKLDExpression &Owner, TKLDLexer &Lexer) : E(Owner), L(Lexer) { Read(); }

    PNode Condition();
    PNode ValueExpression();
    PNode Subquery(bool MustHaveOneField, bool MustHaveOneRow);
    PNode LoneLiteral();
    // The reference may lead into this parser, so callers copy the token before the parser goes
    // out of scope.
    const TToken &Tok() const { return T(); }

private:
    // Bounds recursion and the total work of one parse.
    class TGuard {
    public:
        // Depth falls again when the guard leaves its scope, while the step count only rises.
        // Steps thus also limit input that is not deep but makes the rules try again and again,
        // and long lists of values.
        explicit TGuard(TParser &P) : FP(P)
        {
            if (++P.FDepth > KLDMaxExpressionNesting)
                P.Fail(kErrExpressionNestedTooDeeplyInTGuard);
            if (++P.FSteps > KLDMaxExpressionParseSteps)
                P.Fail(kErrExpressionTooComplexInTGuard);
        }
        ~TGuard() { --FP.FDepth; }
        TGuard(const TGuard &) = delete;
        TGuard &operator=(const TGuard &) = delete;

    private:
        TParser &FP;
    };

    // The tokens are read in place, not copied.
    void Read() { Take(L.CurrentTokenInPlace()); }
    void Next() { Take(L.NextTokenInPlace()); }
    std::int32_t Mark() const { return L.GetCurrentTokenNo(); }
    // Moves the lexer and FT together. Nodes built since the mark are not undone here: they die
    // with the unique_ptr that holds them.
    void Reset(std::int32_t M) { Take(L.SetCurrentTokenNoInPlace(M)); }
    // Past the end the current token is tktNone, placed where the last token read stands.
    void Take(const TToken *Token)
    {
        if (Token) {
            FT = Token;
            return;
        }
        // The position is copied only when FT leaves a real token. On further calls past the end
        // FT is already FEnd, and its position stays that of the last token read.
        if (FT != &FEnd) {
            FEnd.LineNum = FT->LineNum;
            FEnd.ColumnNum = FT->ColumnNum;
            FT = &FEnd;
        }
    }
    const TToken &T() const { return *FT; }
    bool Word(TReservedWord W) const { return IsReservedWord(T(), W); }
    bool Sym(std::string_view S) const { return T().TokenType == tktString && T().Text == S; }
    bool Type(TTokenType Ty) const { return T().TokenType == Ty; }
    bool AtEnd() const { return T().TokenType == tktNone; }
    // A text constant that Literal takes without a conversion that can fail.
    bool AsciiQuotedText() const { return Type(tktQuotedString) && IsAsciiText(T().Text); }
    // Whether the token after the current one is "||", "+" or "-".
    bool FollowedByStringOperator() const
    {
        // Only peeks. With such an operator next, a quoted text may begin a concatenation or a
        // date difference, so the short way for a lone text must not be taken.
        TToken next;
        L.LookNextToken(next);
        return next.TokenType == tktString && (next.Text == "||" || next.Text == "+" || next.Text == "-");
    }

    // The token N places after the current one; nullptr past the command's end.
    const TToken *Ahead(std::int32_t N) const
    {
        // Returns the token in the lexer's own list, so nothing is copied and the current token
        // does not move. The sum is made in 64 bits, so it cannot overflow before the range test.
        const std::int32_t c = L.CurrentCommandNo;
        if (c < 0 || c >= L.NumCommands())
            return nullptr;
        const std::vector<TToken> &tokens = L.Commands[static_cast<std::size_t>(c)].Tokens;
        const std::int64_t at = static_cast<std::int64_t>(Mark()) + N;
        if (at < 0 || at >= static_cast<std::int64_t>(tokens.size()))
            return nullptr;
        return &tokens[static_cast<std::size_t>(at)];
    }

    // Where the current token stands, or the last token of the command past its end.
    std::pair<std::int32_t, std::int32_t> Where() const
    {
        // Errors at the end of a command point to its last token, and to 0, 0 if there is no
        // command or it holds no tokens.
        if (!AtEnd())
            return {T().LineNum, T().ColumnNum};
        const std::int32_t c = L.CurrentCommandNo;
        if (c < 0 || c >= L.NumCommands() || L.Commands[static_cast<std::size_t>(c)].Tokens.empty())
            return {0, 0};
        const TToken &last = L.Commands[static_cast<std::size_t>(c)].Tokens.back();
        return {last.LineNum, last.ColumnNum};
    }

    [[noreturn]] void Fail(const TKLDNativeError &Error)
    {
        const auto [line, column] = Where();
        throw EKLDException(Error, {line, column});
    }
    // Error is one of the "Token '%s' expected" errors.
    [[noreturn]] void Expected(const TKLDNativeError &Error, std::string_view What)
    {
        const auto [line, column] = Where();
        throw EKLDException(Error, {What, KLDUtf8{T().Text}, line, column});
    }
    [[noreturn]] void ArgumentExpected(const TKLDNativeError &Error, std::string_view Function)
    {
        const auto [line, column] = Where();
        throw EKLDException(Error, {Function, line, column});
    }
    // The argument Rule parses; none raises ArgumentExpected.
    PNode Argument(PNode (TParser::*Rule)(), const TKLDNativeError &Missing, std::string_view Function)
    {
        PNode arg = (this->*Rule)();
        if (!arg)
            ArgumentExpected(Missing, Function);
        return arg;
    }
    [[noreturn]] void FoundError(const TKLDNativeError &Error)
    {
        const auto [line, column] = Where();
        throw EKLDException(Error, {KLDUtf8{T().Text}, line, column});
    }
    void ExpectRight(const TKLDNativeError &Missing)
    {
        if (!Type(tktRightParenthesis))
            Expected(Missing, ")");
        Next();
    }
    void ExpectLeft(const TKLDNativeError &Missing)
    {
        if (!Type(tktLeftParenthesis))
            Expected(Missing, "(");
        Next();
    }

    // TGuard limits how deep the rules call each other, but loops can build tall trees without
    // that: a OR b OR c adds a level for each OR. The height is therefore tested each time such a
    // tree grows, before later recursive walks meet it.
    template <typename N> N *Checked(N *Node)
    {
        if (Node->Height() > KLDMaxExpressionHeight)
            Fail(kErrExpressionNestedTooDeeplyInTGuard);
        return Node;
    }
    template <typename N> std::unique_ptr<N> Checked(std::unique_ptr<N> Node)
    {
        Checked(Node.get());
        return Node;
    }

    // Failed attempts of a rule at a token, which fail again the same way.
    bool KnownFailure(int Rule, std::int32_t At) const
    {
        // The key joins token number and rule: rule 1 at token 5 gives 5 * 16 + 1 = 81. Four bits
        // hold the rule, so its number must stay below 16. Condition uses 0 and ValueExpression
        // uses 1.
        return FFailures.count((static_cast<std::int64_t>(At) << 4) | Rule) != 0;
    }
    void RememberFailure(int Rule, std::int32_t At)
    {
        FFailures.insert((static_cast<std::int64_t>(At) << 4) | Rule);
    }

    // Builds the nodes with a single child: NOT, IS NULL, IS NOT NULL and EXISTS.
    PNode Unary(TKLDDataOperator Op, PNode Child)
    {
        auto n = Make<TKLDExprNodeBoolean>(Op, E.FCaseInsensitive, E.FPartialKey);
        n->AddChild(std::move(Child));
        return Checked(std::move(n));
    }

    PNode Conjunction();
    PNode Negation();
    PNode TruthTest();
    PNode BooleanPrimary();
    PNode Predicate();
    PNode PredicateAfterOperand(PNode Left);
    PNode Comparison(TKLDDataOperator Op, PNode Left, PNode Right);
    PNode Like(PNode Left, bool Negated);
    PNode In(PNode Left, bool Negated);
    PNode Exists();
    PNode Operand();
    PNode NullConstant();
    PNode Arithmetic();
    PNode Term();
    PNode SignedFactor();
    PNode Factor();
    PNode Primary();
    PNode Literal();
    PNode FieldReference();
    PNode Aggregate();
    PNode CaseOrCoalesce();
    PNode Cast();
    PNode NumericFunction();
    PNode MathFunction();
    PNode StringExpression();
    PNode StringOperand();
    PNode StringFunction();
    PNode DatePrimary();
    PNode DateArithmetic();
    std::string FormatText(const TKLDNativeError &NotAMask);

    TKLDExpression &E;
    TKLDLexer &L;
    TToken FEnd;
    const TToken *FT = &FEnd;
    std::int32_t FDepth = 0;
    std::int64_t FSteps = 0;
    std::unordered_set<std::int64_t> FFailures;
};

// ---------------------------------------------------------------------------
// Conditions

PNode TKLDExpression::TParser::Condition()
{
    // The guard comes before the lookup of known failures, so a repeated attempt still counts as a
    // step even though it returns at once.
    TGuard guard(*this);
    const std::int32_t at = Mark();
    if (KnownFailure(0, at))
        return nullptr;
    PNode left = Conjunction();
    if (!left) {
        RememberFailure(0, at);
        return nullptr;
    }
    // Each OR takes the tree so far as its left child: a OR b OR c becomes OR(OR(a, b), c). After
    // the word OR a condition is required, so its absence raises.
    while (Word(rwOR)) {
        Next();
        PNode right = Conjunction();
        if (!right)
            FoundError(kErrBooleanExpressionExpectedInCondition);
        auto n = Make<TKLDExprNodeBoolean>(doOR, E.FCaseInsensitive, E.FPartialKey);
        n->AddChild(std::move(left));
        n->AddChild(std::move(right));
        left = Checked(std::move(n));
    }
    return left;
}

// Unlike OR, all parts of a chain go under one AND: a AND b AND c has three children.
// ExtractJoinConditions depends on this when it walks the direct parts of the root. A single test
// is returned without an AND around it.
PNode TKLDExpression::TParser::Conjunction()
{
    PNode first = Negation();
    if (!first || !Word(rwAND))
        return first;
    auto n = Make<TKLDExprNodeBoolean>(doAND, E.FCaseInsensitive, E.FPartialKey);
    n->AddChild(std::move(first));
    while (Word(rwAND)) {
        Next();
        PNode part = Negation();
        if (!part)
            FoundError(kErrBooleanExpressionExpectedInConjunction);
        Checked(n->AddChild(std::move(part)));
        Checked(n.get());
    }
    return n;
}

// NOT covers the whole test with its IS ending, so NOT a IS TRUE negates a IS TRUE. If no test
// follows, the lexer goes back to the word NOT.
PNode TKLDExpression::TParser::Negation()
{
    if (!Word(rwNOT))
        return TruthTest();
    const std::int32_t at = Mark();
    Next();
    PNode test = TruthTest();
    if (!test) {
        Reset(at);
        return nullptr;
    }
    return Unary(doNOT, std::move(test));
}

// An IS that is still there after BooleanPrimary is not IS NULL, since Predicate has taken that
// form already. It must therefore be followed by a truth value.
PNode TKLDExpression::TParser::TruthTest()
{
    PNode primary = BooleanPrimary();
    if (!primary || !Word(rwIS))
        return primary;
    Next();
    const bool negated = Word(rwNOT);
    if (negated)
        Next();
    if (Word(rwTRUE) || Word(rwFALSE)) {
        const bool keep = Word(rwTRUE) != negated;
        Next();
        return keep ? std::move(primary) : Unary(doNOT, std::move(primary));
    }
    // A condition is unknown when its value is null, so the test becomes IS NULL or IS NOT NULL on
    // the condition itself.
    if (Word(rwUNKNOWN)) {
        Next();
        return Unary(negated ? doISNOTNULL : doISNULL, std::move(primary));
    }
    // Raises instead of returning nothing. For a IS 5, Predicate gives up, a is read as a plain
    // operand, and the IS after it ends here.
    const auto [line, column] = Where();
    throw EKLDException(kErrTokenExpectedInTruthTest,
                        {"TRUE, FALSE or UNKNOWN", KLDUtf8{T().Text}, line, column});
}

// The order settles what a parenthesis means. In (a + b) > c Predicate reads it as a value. In (a
// = 1) the value rule finds no ")" after a, so Predicate fails and the text is read again as a
// condition. An operand alone, such as a logical column, comes last, because otherwise it would
// hide the comparison after it.
PNode TKLDExpression::TParser::BooleanPrimary()
{
    const std::int32_t at = Mark();
    if (PNode p = Predicate())
        return p;
    Reset(at);
    if (Type(tktLeftParenthesis)) {
        Next();
        PNode inner = Condition();
        if (inner && Type(tktRightParenthesis)) {
            Next();
            return inner;
        }
        Reset(at);
    }
    if (PNode operand = Operand())
        return operand;
    Reset(at);
    return nullptr;
}

// Restores the lexer for the rules it calls. Left is lost when PredicateAfterOperand fails, so
// BooleanPrimary has to read the operand again if it wants it on its own.
PNode TKLDExpression::TParser::Predicate()
{
    const std::int32_t at = Mark();
    if (Word(rwTRUE) || Word(rwFALSE)) {
        auto c = Make<TKLDExprNodeConst>();
        c->Value.SetAsBoolean(Word(rwTRUE));
        Next();
        return c;
    }
    if (IsParamOf(T(), LogicalValue)) {
        auto c = Make<TKLDExprNodeConst>(*T().ParamValue);
        // Keeps the link to the parameter, by which Comparison and Like later tell a parameter's
        // value from other constants.
        c->ParamSource = T().ParamValue;
        Next();
        return c;
    }
    if (Word(rwEXISTS))
        return Exists();
    // Every other predicate starts with an operand: it is read once and the
    // token after it decides.
    PNode left = Operand();
    if (!left)
        return nullptr;
    PNode p = PredicateAfterOperand(std::move(left));
    if (!p)
        Reset(at);
    return p;
}

PNode TKLDExpression::TParser::PredicateAfterOperand(PNode Left)
{
    static const std::pair<std::string_view, TKLDDataOperator> ops[] = {
        {"=", doEQ}, {"<>", doNE}, {"<", doLT}, {">", doGT}, {"<=", doLE}, {">=", doGE}};
    // Sym compares the whole token, so "<" does not match "<=" and the order of the table does not
    // matter.
    for (const auto &[text, op] : ops) {
        if (!Sym(text))
            continue;
        Next();
        if (Word(rwALL) || Word(rwANY) || Word(rwSOME)) {
            // ANY and SOME are the same quantifier. The subquery must have one column but may give
            // several rows, and the node is built directly, without the handling of constants in
            // Comparison.
            const TKLDQuantifier q = Word(rwALL) ? qALL : qANY;
            const std::int32_t at = Mark();
            Next();
            if (PNode sub = Subquery(true, false))
                return Checked(Make<TKLDExprNodeComparison>(op, std::move(Left), std::move(sub),
                                                            E.F3ValueLogic, E.FCaseInsensitive,
                                                            E.FPartialKey, q));
            // Goes back to the quantifier word, so that Operand looks at it from the start and not
            // from the token after it.
            Reset(at);
        }
        PNode right = Operand();
        if (!right)
            return nullptr;
        return Comparison(op, std::move(Left), std::move(right));
    }
    bool negated = false;
    if (Word(rwNOT)) {
        negated = true;
        Next();
    }
    if (Word(rwLIKE)) {
        Next();
        return Like(std::move(Left), negated);
    }
    // Low is read with Operand, which stops before AND. That AND therefore belongs to BETWEEN, and
    // only a second one joins the next test. The children are the tested value, the low bound and
    // the high bound, in this order.
    if (Word(rwBETWEEN)) {
        Next();
        PNode low = Operand();
        if (!low || !Word(rwAND))
            return nullptr;
        Next();
        PNode high = Operand();
        if (!high)
            return nullptr;
        auto n = Make<TKLDExprNodeBoolean>(negated ? doNOTBETWEEN : doBETWEEN, E.FCaseInsensitive,
                                           E.FPartialKey);
        n->AddChild(std::move(Left));
        n->AddChild(std::move(low));
        n->AddChild(std::move(high));
        return Checked(std::move(n));
    }
    if (Word(rwIN)) {
        Next();
        return In(std::move(Left), negated);
    }
    // NOT before IS is not accepted, so a NOT IS NULL is no predicate.
    if (!negated && Word(rwIS)) {
        Next();
        const bool not_ = Word(rwNOT);
        if (not_)
            Next();
        // Any other word after IS gives nothing. Predicate then resets, and TruthTest gets to read
        // IS TRUE and the like.
        if (!Word(rwNULL))
            return nullptr;
        Next();
        return Unary(not_ ? doISNOTNULL : doISNULL, std::move(Left));
    }
    return nullptr;
}

// Builds a plain comparison, whose form depends on its constants: a trailing "*" can make it a
// prefix comparison, and a typed null can turn it into a null test.
PNode TKLDExpression::TParser::Comparison(TKLDDataOperator Op, PNode Left, PNode Right)
{
    bool partial = false;
    if (E.FPartialKey) {
        for (TKLDExprNode *side : {Left.get(), Right.get()}) {
            // The tree built here depends on the constant's value, not just on its type. The lexer
            // is told so for parameters and for literals, before it is known whether there is a
            // "*".
            auto *c = AsConst(side);
            if (c && c->ParamSource)
                L.MarkValuesRead();
            if (c && c->LiteralNo >= 0)
                L.MarkLiteralsRead();
            if (!c || c->Value.IsNull() || !c->Value.IsStringDataType())
                continue;
            // The type is saved because the value is cleared before the shorter text is stored,
            // and it should keep its own string type. 'Smi*' becomes 'Smi' with a partial
            // comparison, 'a**' becomes 'a*', and '*' leaves an empty prefix.
            const TKLDBaseFieldType type = c->Value.DataType();
            if (c->Value.IsWideStringDataType()) {
                std::u16string text = c->Value.AsWideString();
                if (text.empty() || text.back() != u'*')
                    continue;
                text.pop_back();
                c->Value.Clear(type);
                c->Value.SetAsWideString(text);
            } else {
                std::string text = c->Value.AsAnsiString();
                if (text.empty() || text.back() != '*')
                    continue;
                text.pop_back();
                c->Value.Clear(type);
                c->Value.SetAsAnsiString(text);
            }
            partial = true;
        }
    }
    auto *lf = AsField(Left.get());
    auto *rf = AsField(Right.get());
    auto *lc = AsConst(Left.get());
    auto *rc = AsConst(Right.get());
    auto textOrDate = [](const TKLDExprNodeConst *c) {
        const TKLDBaseFieldType t = c->Value.DataType();
        return IsStringFieldType(t) || IsDateTimeFieldType(t);
    };
    // The constant that stands opposite a column, on whichever side it was written. It is null for
    // two columns, two constants or any other kind of operand.
    const TKLDExprNodeConst *fieldConst = lf && rc ? rc : rf && lc ? lc : nullptr;
    // With a null parameter of a text or date type, name = :p tests for IS NULL and name <> :p for
    // IS NOT NULL. The bare word NULL does not come here, because NullConstant gives it an integer
    // type.
    if (fieldConst && fieldConst->Value.IsNull() && textOrDate(fieldConst) &&
        (Op == doEQ || Op == doNE))
        return Unary(Op == doEQ ? doISNULL : doISNOTNULL, lf ? std::move(Left) : std::move(Right));
    // A column compared with a text, a date or a null constant goes without three-valued logic,
    // while age = 5 keeps it. The second test treats a text constant against a null constant in
    // the same way.
    bool threeValued = true;
    if (fieldConst && (textOrDate(fieldConst) || fieldConst->Value.IsNull()))
        threeValued = false;
    if (lc && rc &&
        ((lc->Value.IsStringDataType() && rc->Value.IsNull()) ||
         (rc->Value.IsStringDataType() && lc->Value.IsNull())))
        threeValued = false;
    return Checked(Make<TKLDExprNodeComparison>(Op, std::move(Left), std::move(Right), threeValued,
                                                E.FCaseInsensitive, partial));
}

// Left has been read, with LIKE and perhaps NOT after it. Returns nothing if no pattern follows,
// and leaves the reset to Predicate.
PNode TKLDExpression::TParser::Like(PNode Left, bool Negated)
{
    PNode pattern = Operand();
    if (!pattern)
        return nullptr;
    std::string escape;
    bool hasEscape = false;
    if (Word(rwESCAPE)) {
        Next();
        hasEscape = true;
        // The escape character becomes part of the node, so a parameter's value is used up during
        // the parse and the lexer has to know.
        if (T().TokenType == tktParameter)
            L.MarkValuesRead();
        const std::string text = T().TokenType == tktParameter && T().ParamValue
                                     ? T().ParamValue->AsAnsiString()
                                     : EngineText(T());
        // The length is counted in engine characters of one byte. The euro sign takes three bytes
        // in UTF-8 but one in Windows-1252, so it passes, while an empty text or two characters
        // raise.
        if (text.size() != 1) {
            const auto [line, column] = Where();
            throw EKLDException(kErrInvalidEscapeCharacterLength, {line, column});
        }
        escape = text;
        Next();
    }
    auto *c = AsConst(pattern.get());
    // Whether a pattern becomes a prefix comparison depends on its value.
    if (c && c->ParamSource)
        L.MarkValuesRead();
    if (c && c->LiteralNo >= 0)
        L.MarkLiteralsRead();
    // A pattern that only asks for a prefix becomes a partial comparison, = for LIKE and <> for
    // NOT LIKE. With an ESCAPE clause this is not tried, since the comparison has no place for the
    // escape character.
    if (!hasEscape && c && c->IsLikePatternEqualToPartialComparePattern()) {
        c->TruncateForPartialCompare();
        return Checked(Make<TKLDExprNodeComparison>(Negated ? doNE : doEQ, std::move(Left),
                                                    std::move(pattern), false, E.FCaseInsensitive,
                                                    true));
    }
    auto n = Make<TKLDExprNodeBoolean>(Negated ? doNOTLIKE : doLIKE, E.FCaseInsensitive,
                                       E.FPartialKey, escape);
    n->AddChild(std::move(Left));
    n->AddChild(std::move(pattern));
    return Checked(std::move(n));
}

// The first child is the tested value, and the others are the list elements or the one subquery.
PNode TKLDExpression::TParser::In(PNode Left, bool Negated)
{
    if (!Type(tktLeftParenthesis))
        return nullptr;
    auto n = Make<TKLDExprNodeBoolean>(Negated ? doNOTIN : doIN, E.FCaseInsensitive, E.FPartialKey);
    n->AddChild(std::move(Left));
    TToken after;
    // Looks past the parenthesis without moving. For a subquery Next then steps onto SELECT, so
    // Subquery counts no open parenthesis and the closing one is taken here. In IN ((SELECT ...))
    // the next token is another parenthesis, so the text is read as a list whose element is a
    // subquery.
    L.LookNextToken(after);
    if (IsReservedWord(after, rwSELECT)) {
        Next();
        PNode sub = Subquery(true, false);
        if (!sub)
            return nullptr;
        n->AddChild(std::move(sub));
        if (Type(tktRightParenthesis))
            Next();
        return Checked(std::move(n));
    }
    Next();
    while (true) {
        // Elements are full value expressions. Each one counts its steps, so a very long list can
        // reach the limit of work for one parse.
        PNode element = ValueExpression();
        if (!element)
            return nullptr;
        Checked(n->AddChild(std::move(element)));
        if (Type(tktRightParenthesis)) {
            Next();
            return Checked(std::move(n));
        }
        if (!Type(tktComma))
            return nullptr;
        Next();
    }
}

// The parentheses are counted first, because only the word after them shows whether this is a
// subquery. EXISTS sets no rule for the number of columns or rows, so both flags are false.
PNode TKLDExpression::TParser::Exists()
{
    const std::int32_t at = Mark();
    Next();
    std::int32_t opened = 0;
    while (Type(tktLeftParenthesis)) {
        ++opened;
        Next();
    }
    if (!Word(rwSELECT)) {
        Reset(at);
        return nullptr;
    }
    PNode sub = RequireExprNodeProvider("A subquery").CreateSubquery(false, false, E.LDataset, L);
    // CreateSubquery has moved the lexer past the SELECT, so the current token must be fetched
    // again before the parentheses are tested.
    Read();
    for (; opened > 0; --opened) {
        if (!Type(tktRightParenthesis))
            Fail(kErrMissingSymbolInTParserExists);
        Next();
    }
    return Unary(doEXISTS, std::move(sub));
}

// Safe to try on any text: if SELECT does not follow the parentheses, as in ((a + b) * c), the
// lexer goes back in front of the first one. The two flags are passed on to the subquery's node.
PNode TKLDExpression::TParser::Subquery(bool MustHaveOneField, bool MustHaveOneRow)
{
    const std::int32_t at = Mark();
    std::int32_t opened = 0;
    while (Type(tktLeftParenthesis)) {
        ++opened;
        Next();
    }
    if (!Word(rwSELECT)) {
        Reset(at);
        return nullptr;
    }
    PNode sub = RequireExprNodeProvider("A subquery")
                    .CreateSubquery(MustHaveOneField, MustHaveOneRow, E.LDataset, L);
    Read();
    for (; opened > 0; --opened)
        Next();
    return sub;
}

PNode TKLDExpression::TParser::Operand()
{
    // Subqueries are tried first because the flags differ: an operand must give a single row,
    // while Primary, reached through ValueExpression, creates its subqueries without that demand.
    if (PNode sub = Subquery(true, true))
        return sub;
    if (PNode null = NullConstant())
        return null;
    return ValueExpression();
}

// The word NULL has no type of its own and becomes an integer null, which lets Factor use it in
// arithmetic. A null parameter keeps its type unless that is unknown, and Comparison looks at that
// type.
PNode TKLDExpression::TParser::NullConstant()
{
    if (Word(rwNULL)) {
        Next();
        return Make<TKLDExprNodeConst>(TKLDVariant(bftSignedInt32));
    }
    if (IsParamOf(T(), NullValue)) {
        const TKLDBaseFieldType type = T().ParamValue->DataType();
        Next();
        return Make<TKLDExprNodeConst>(TKLDVariant(type == bftUnknown ? bftSignedInt32 : type));
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Values

PNode TKLDExpression::TParser::ValueExpression()
{
    // Tries the kinds of value from numbers to dates to texts and resets between them. The order
    // decides what "+" means: a + b of two columns is a sum, while 'a' + 'b' is refused by
    // Arithmetic, which takes no text constants, and becomes a concatenation.
    TGuard guard(*this);
    const std::int32_t at = Mark();
    if (KnownFailure(1, at))
        return nullptr;
    if (AsciiQuotedText() && !FollowedByStringOperator()) {
        // A text value alone, as VALUES lists hold them: Arithmetic and
        // DateArithmetic would each count one attempt and leave it to
        // StringExpression.
        { TGuard arithmetic(*this); }
        { TGuard date(*this); }
        return StringExpression();
    }
    if (PNode a = Arithmetic()) {
        // Arithmetic stops before "||". For a || 'x' it has read just a, so that result is dropped
        // and StringExpression reads the whole text from the start.
        if (!Sym("||"))
            return a;
    }
    Reset(at);
    if (PNode d = DateArithmetic())
        return d;
    Reset(at);
    if (PNode s = StringExpression())
        return s;
    Reset(at);
    if (Word(rwTRUE) || Word(rwFALSE) || IsParamOf(T(), LogicalValue)) {
        auto c = Make<TKLDExprNodeConst>();
        if (Type(tktParameter)) {
            c->Value.Assign(*T().ParamValue, true);
            c->ParamSource = T().ParamValue;
        } else
            c->Value.SetAsBoolean(Word(rwTRUE));
        Next();
        return c;
    }
    if (PNode null = NullConstant())
        return null;
    // The argument has to be a quoted text in the statement itself. Columns, parameters and
    // concatenations raise.
    if (Word(rwMIMETOBIN)) {
        Next();
        ExpectLeft(kErrTokenExpectedInValueExpression);
        if (!Type(tktQuotedString))
            FoundError(kErrStringArgumentExpectedFunctionInValueExpression);
        auto text = Make<TKLDExprNodeConst>();
        text->Value.SetAsAnsiString(EngineText(T()));
        Next();
        ExpectRight(kErrTokenExpectedInValueExpression2);
        auto n = Make<TKLDExprNodeBlob>(doMIMETOBIN);
        n->AddChild(std::move(text));
        return n;
    }
    // Reached when every kind of value has failed without raising. BooleanPrimary may ask for the
    // same token again, and this entry then saves the whole descent.
    RememberFailure(1, at);
    return nullptr;
}

// A number, a quoted text or NULL, with a sign for a number, directly ended
// by "," or ")": the node ValueExpression builds for it, without its descent
// through every rule. Nothing, the lexer where it was, for anything else.
PNode TKLDExpression::TParser::LoneLiteral()
{
    const bool sign = Sym("-") || Sym("+");
    // For -5, the current token is the sign, the number is one ahead and the comma two ahead.
    // Without a sign both stand one place nearer. Nothing is read until both fit, so a refusal
    // needs no reset.
    const TToken *literal = sign ? Ahead(1) : FT;
    if (!literal || !(literal->TokenType == tktInt || literal->TokenType == tktFloat ||
                      (!sign && (literal->TokenType == tktQuotedString || IsReservedWord(*literal, rwNULL)))))
        return nullptr;
    const TToken *after = Ahead(sign ? 2 : 1);
    if (!after || (after->TokenType != tktComma && after->TokenType != tktRightParenthesis))
        return nullptr;
    if (!sign)
        return Word(rwNULL) ? NullConstant() : Literal();
    const bool minus = Sym("-");
    Next();
    PNode f = Literal();
    if (!minus)
        return f;
    // The same one-child node that SignedFactor builds, so a listed value looks the same whichever
    // way it was parsed.
    auto n = Make<TKLDExprNodeArithmetic>(doSUB);
    n->AddChild(std::move(f));
    return Checked(std::move(n));
}

PNode TKLDExpression::TParser::DateArithmetic()
{
    const std::int32_t at = Mark();
    if (PNode d = DatePrimary()) {
        if (Sym("+") || Sym("-")) {
            const TKLDDataOperator op = Sym("+") ? doADD : doSUB;
            Next();
            if (PNode x = ValueExpression()) {
                // The sign goes into a node with one child under an addition: SYSDATE - 7 becomes
                // ADD(SYSDATE, SUB(7)).
                auto inner = Make<TKLDExprNodeArithmetic>(op);
                inner->AddChild(std::move(x));
                auto n = Make<TKLDExprNodeArithmetic>(doADD);
                n->AddChild(std::move(d));
                n->AddChild(std::move(inner));
                return Checked(std::move(n));
            }
        }
    }
    // A date with no operator after it also ends up here. It is not lost: ValueExpression goes on
    // to StringExpression, whose operands include dates.
    Reset(at);
    if (AsciiQuotedText() && !FollowedByStringOperator()) {
        // StringExpression would read just the text constant, with no "-"
        // after it: only Primary's count of the attempt remains.
        TGuard guard(*this);
        return nullptr;
    }
    if (PNode s = StringExpression()) {
        // For hired - SYSDATE, Arithmetic reads the column but finds no term after the minus and
        // resets. The column is then read here as a string operand, and the result is ADD(hired,
        // SUB(SYSDATE)).
        if (Sym("-")) {
            Next();
            if (PNode d = DatePrimary()) {
                auto inner = Make<TKLDExprNodeArithmetic>(doSUB);
                inner->AddChild(std::move(d));
                auto n = Make<TKLDExprNodeArithmetic>(doADD);
                n->AddChild(std::move(s));
                n->AddChild(std::move(inner));
                return Checked(std::move(n));
            }
        }
    }
    Reset(at);
    return nullptr;
}

// All terms go under one addition, with each subtracted term wrapped in a SUB of one child. 10 - 3
// + 2 becomes ADD(10, SUB(3), 2), which is 9, so subtraction still works from left to right.
PNode TKLDExpression::TParser::Arithmetic()
{
    const std::int32_t at = Mark();
    PNode first = Term();
    if (!first)
        return nullptr;
    if (!Sym("+") && !Sym("-"))
        return first;
    auto n = Make<TKLDExprNodeArithmetic>(doADD);
    n->AddChild(std::move(first));
    while (Sym("+") || Sym("-")) {
        const bool minus = Sym("-");
        Next();
        PNode term = Term();
        // A missing term gives up the whole sum instead of raising, because the text may be meant
        // otherwise: in name + 'x' the second part is no term, and StringExpression reads it all
        // as a concatenation.
        if (!term) {
            Reset(at);
            return nullptr;
        }
        if (minus) {
            auto neg = Make<TKLDExprNodeArithmetic>(doSUB);
            neg->AddChild(std::move(term));
            term = std::move(neg);
        }
        Checked(n->AddChild(std::move(term)));
        Checked(n.get());
    }
    return n;
}

// Each operator takes the result so far as its left child, so 8 / 4 / 2 is (8 / 4) / 2 = 1 and not
// 4. The tree grows one level for each operator, which is why it is checked in the loop.
PNode TKLDExpression::TParser::Term()
{
    const std::int32_t at = Mark();
    PNode left = SignedFactor();
    if (!left)
        return nullptr;
    while (Sym("*") || Sym("/")) {
        const TKLDDataOperator op = Sym("*") ? doMUL : doDIV;
        Next();
        PNode right = SignedFactor();
        if (!right) {
            Reset(at);
            return nullptr;
        }
        auto n = Make<TKLDExprNodeArithmetic>(op);
        n->AddChild(std::move(left));
        n->AddChild(std::move(right));
        left = Checked(std::move(n));
    }
    return left;
}

// Both sides of "*" and "/" pass through here, so 2 * -3 needs no parentheses. The sign binds to
// its factor alone: -2 * 3 is MUL(SUB(2), 3). A plus sign leaves no node.
PNode TKLDExpression::TParser::SignedFactor()
{
    if (!Sym("+") && !Sym("-"))
        return Factor();
    const std::int32_t at = Mark();
    const bool minus = Sym("-");
    Next();
    PNode f = Factor();
    if (!f) {
        Reset(at);
        return nullptr;
    }
    if (!minus)
        return f;
    auto n = Make<TKLDExprNodeArithmetic>(doSUB);
    n->AddChild(std::move(f));
    return Checked(std::move(n));
}

PNode TKLDExpression::TParser::Factor()
{
    const std::int32_t at = Mark();
    if (AsciiQuotedText()) {
        // Primary would read it as a text constant and NumericFunction would
        // not take it: only Primary's count of the attempt remains.
        TGuard guard(*this);
        return nullptr;
    }
    if (PNode p = Primary()) {
        // Only constants are refused by type. A column is accepted whatever it holds, as its type
        // is not looked at here.
        const auto *c = AsConst(p.get());
        if (!c || c->Value.IsNumericDataType())
            return p;
        // String and date constants are read by the string and date rules.
        Reset(at);
    }
    return NumericFunction();
}

// The smallest values, shared by the number, string and date rules. Its guard also limits nested
// parentheses, since each pair comes back here through ValueExpression.
PNode TKLDExpression::TParser::Primary()
{
    TGuard guard(*this);
    const std::int32_t at = Mark();
    if (PNode p = Literal())
        return p;
    // NULL is a primary too, so that 1 + NULL is NULL rather than the text '1'.
    if (PNode p = NullConstant())
        return p;
    if (PNode p = FieldReference())
        return p;
    if (PNode p = Aggregate())
        return p;
    // Must come before the plain parenthesis below, because a subquery may start with one too.
    if (PNode p = Subquery(true, false))
        return p;
    if (PNode p = CaseOrCoalesce())
        return p;
    if (Type(tktLeftParenthesis)) {
        Next();
        if (PNode inner = ValueExpression()) {
            if (Type(tktRightParenthesis)) {
                Next();
                return inner;
            }
        }
        // The value was not followed by ")", as in (a = 1). The lexer goes back so that
        // BooleanPrimary can read the same text as a condition.
        Reset(at);
    }
    return Cast();
}

// Converts a token's text without using the locale, and returns false for text it cannot convert
// in full. The caller turns that into an error with a position.
bool ReadLiteralValue(TTokenType Type, const std::string &Text, TKLDVariant &Value)
{
    switch (Type) {
    case tktInt: {
        std::int64_t v = 0;
        const auto r = std::from_chars(Text.data(), Text.data() + Text.size(), v);
        // Both tests are needed: ec reports a number too big for 64 bits, and ptr shows whether
        // any characters were left over.
        if (r.ec != std::errc() || r.ptr != Text.data() + Text.size())
            return false;
        // Small numbers get the 32-bit type: 2147483646 is stored as bftSignedInt32, while
        // 2147483647 and above become bftSignedInt64.
        if (v > -2147483647 && v < 2147483647) {
            Value.Clear(bftSignedInt32);
            Value.SetAsInteger(static_cast<std::int32_t>(v));
        } else {
            Value.Clear(bftSignedInt64);
            Value.SetAsInt64(v);
        }
        return true;
    }
    case tktFloat: {
        double v = 0;
        const auto r = std::from_chars(Text.data(), Text.data() + Text.size(), v);
        if (r.ec != std::errc() || r.ptr != Text.data() + Text.size())
            return false;
        Value.Clear(bftDouble);
        Value.SetAsDouble(v);
        return true;
    }
    case tktQuotedString: {
        if (IsAsciiText(Text)) {
            // What the wide round trip below gives for an ASCII text.
            Value.Clear(bftVarchar);
            Value.SetAsAnsiString(Text);
            return true;
        }
        std::u16string text;
        try {
            text = platform::Utf8ToUtf16(Text);
        } catch (const platform::UnrepresentableCharacter &) {
            return false;
        }
        Value.Clear(bftWideVarchar);
        Value.SetAsWideString(text);
        // The text is stored wide first, and this call then tries to bring it back to the narrow
        // type.
        Value.TryToReduceWideStringToAnsiString();
        return true;
    }
    default: return false;
    }
}

// Each branch reads what it needs from the token before the shared Next at the end moves on. Date
// parameters are not taken here but by DatePrimary.
PNode TKLDExpression::TParser::Literal()
{
    auto c = Make<TKLDExprNodeConst>();
    if (Type(tktInt) || Type(tktFloat) || Type(tktQuotedString)) {
        if (!ReadLiteralValue(T().TokenType, T().Text, c->Value)) {
            if (Type(tktInt))
                FoundError(kErrIntegerOutRangeInLiteral);
            if (Type(tktFloat))
                FoundError(kErrInvalidNumericSymbol);
            FoundError(kErrInvalidTextInLiteral);
        }
        // The number lets Comparison and Like report that the tree depends on this literal's
        // value.
        c->LiteralNo = T().LiteralNo;
    } else if (IsParamOf(T(), NumericValue) || IsParamOf(T(), TextValue)) {
        c->Value.Assign(*T().ParamValue, true);
        c->ParamSource = T().ParamValue;
    } else if (Word(rwDATE) || Word(rwTIME) || Word(rwTIMESTAMP)) {
        const TReservedWord w = T().ReservedWord;
        Next();
        // The mask is used only for the error text. Having read DATE, TIME or TIMESTAMP, the rule
        // no longer backtracks: a missing or malformed text raises.
        const char *mask = w == rwDATE ? "YYYY-MM-DD" : w == rwTIME ? "HH:MM:SS" : "YYYY-MM-DD HH:MM:SS";
        if (!Type(tktQuotedString)) {
            const auto [line, column] = Where();
            throw EKLDException(w == rwDATE   ? kErrDateStringExpected
                                : w == rwTIME ? kErrTimeStringExpected
                                              : kErrTimestampStringExpected,
                                {KLDUtf8{T().Text}, line, column});
        }
        double v = 0;
        bool ok = false;
        // The conversions may throw as well as return false. Both lead to the same error, which
        // names the expected mask.
        try {
            ok = w == rwDATE ? TryParseSQLDate(T().Text, v)
                 : w == rwTIME ? TryParseSQLTime(T().Text, v)
                               : TryParseSQLDateTime(T().Text, v);
        } catch (const std::invalid_argument &) {
            ok = false;
        }
        if (!ok)
            Expected(w == rwDATE   ? kErrTokenExpectedInLiteral3
                     : w == rwTIME ? kErrTokenExpectedInLiteral
                                   : kErrTokenExpectedInLiteral2,
                     mask);
        c->Value.Clear(w == rwDATE ? bftDate : w == rwTIME ? bftTime : bftDateTime);
        if (w == rwDATE)
            c->Value.SetAsTDate(v);
        else if (w == rwTIME)
            c->Value.SetAsTTime(v);
        else
            c->Value.SetAsTDateTime(v);
    } else {
        return nullptr;
    }
    Next();
    return c;
}

// Reads column or table.column. Whether the column exists is not asked here, since the node just
// gets the cursor and the names.
PNode TKLDExpression::TParser::FieldReference()
{
    if ((!Type(tktString) && !Type(tktBracketedString) && !ColumnTypeWord(T())) || IsOperatorSymbol(T()))
        return nullptr;
    TToken after;
    L.LookNextToken(after);
    // A name before a parenthesis is a function call and not a column.
    if (after.TokenType == tktLeftParenthesis)
        return nullptr;
    const std::int32_t at = Mark();
    std::string first = EngineText(T());
    Next();
    if (Type(tktDot)) {
        Next();
        if (AtEnd()) {
            Reset(at);
            return nullptr;
        }
        // Until the dot is seen, first may be either name. With a dot it is the table, and the
        // next token gives the column even if it is a reserved word, so t.DATE names the column
        // DATE.
        std::string field = EngineText(T());
        Next();
        return Make<TKLDExprNodeField>(E.LCursor, std::move(field), std::move(first));
    }
    return Make<TKLDExprNodeField>(E.LCursor, std::move(first), std::string());
}

PNode TKLDExpression::TParser::Aggregate()
{
    static const std::pair<TReservedWord, TKLDDataOperator> words[] = {
        {rwCOUNT, doCOUNT}, {rwAVG, doAVG}, {rwMAX, doMAX}, {rwMIN, doMIN}, {rwSUM, doSUM}};
    for (const auto &[word, op] : words) {
        if (!Word(word))
            continue;
        Next();
        if (op == doCOUNT && Type(tktLeftParenthesis)) {
            TToken after;
            L.LookNextToken(after);
            // "*" is an operator token and no value, so COUNT(*) has to be recognised before the
            // argument is parsed. The two calls of Next step onto the "*" and then past it.
            if (after.TokenType == tktString && after.Text == "*") {
                Next();
                Next();
                ExpectRight(kErrTokenExpectedInAggregate);
                return RequireExprNodeProvider("An aggregate function")
                    .CreateAggregate(doCOUNTALL, false, nullptr);
            }
        }
        const bool distinct = Word(rwDISTINCT);
        if (distinct)
            Next();
        ExpectLeft(kErrTokenExpectedInAggregate2);
        PNode operand =
            Argument(&TParser::ValueExpression, kErrArgumentExpectedFunctionInAggregate, OperatorDisplayName(op));
        ExpectRight(kErrTokenExpectedInAggregate3);
        return Checked(RequireExprNodeProvider("An aggregate function")
                           .CreateAggregate(op, distinct, std::move(operand)));
    }
    return nullptr;
}

PNode TKLDExpression::TParser::CaseOrCoalesce()
{
    if (Word(rwCOALESCE)) {
        Next();
        ExpectLeft(kErrTokenExpectedInCaseOrCoalesce);
        std::vector<PNode> nodes;
        while (!Type(tktRightParenthesis)) {
            if (AtEnd() && nodes.empty())
                break;
            PNode n = ValueExpression();
            // With no value at all the loop ends, and the error below says that arguments are
            // missing. After at least one value the error asks for ")" instead.
            if (!n) {
                if (nodes.empty())
                    break;
                Expected(kErrTokenExpectedInCaseOrCoalesce2, ")");
            }
            nodes.push_back(std::move(n));
            if (Type(tktComma))
                Next();
        }
        if (nodes.empty())
            Fail(kErrCoalesceArgumentsMissingInCaseOrCoalesce);
        Next();
        return Checked(TKLDExprNodeCase::CreateCoalesce(std::move(nodes)));
    }
    if (!Word(rwCASE))
        return nullptr;
    Next();
    // WHEN straight after CASE makes a searched case, whose WHEN parts are conditions. Otherwise
    // the value in between is the input, and the WHEN parts are values. This flag also picks the
    // matching error texts further down.
    const bool searched = Word(rwWHEN);
    std::unique_ptr<TKLDExprNodeCase> node;
    if (searched) {
        node = TKLDExprNodeCase::CreateSearchedCase();
    } else {
        PNode input = ValueExpression();
        if (!input)
            FoundError(kErrInputExpressionCaseFunctionInCaseOrCoalesce);
        node = TKLDExprNodeCase::CreateSimpleCase(std::move(input));
        if (!Word(rwWHEN))
            Expected(kErrTokenExpectedInCaseOrCoalesce3, "WHEN");
    }
    while (Word(rwWHEN)) {
        Next();
        PNode when = searched ? Condition() : ValueExpression();
        if (!when)
            FoundError(searched ? kErrSearchConditionCaseFunctionInCaseOrCoalesce
                                : kErrWhenExpressionCaseFunctionInCaseOrCoalesce2);
        // A WHEN part is followed by its result before the next pair is read, so the node gets
        // both in step with each other.
        node->AddWhenExpression(std::move(when));
        if (!Word(rwTHEN))
            Expected(searched ? kErrTokenExpectedInCaseOrCoalesce4 : kErrTokenExpectedInCaseOrCoalesce5, "THEN");
        Next();
        PNode result = ValueExpression();
        if (!result)
            FoundError(searched ? kErrWhenExpressionCaseFunctionInCaseOrCoalesce
                                : kErrWhenExpressionCaseFunctionInCaseOrCoalesce2);
        node->AddResultExpression(std::move(result));
        Checked(node.get());
    }
    if (Word(rwELSE)) {
        Next();
        PNode otherwise = ValueExpression();
        if (!otherwise)
            FoundError(searched ? kErrElseResultExpressionCaseInCaseOrCoalesce
                                : kErrElseResultExpressionCaseInCaseOrCoalesce2);
        // Without ELSE nothing is set, and the node is left as it was created.
        node->SetElseResultExpression(std::move(otherwise));
    }
    if (!Word(rwEND))
        Expected(searched ? kErrTokenExpectedInCaseOrCoalesce6 : kErrTokenExpectedInCaseOrCoalesce7, "END");
    Next();
    return Checked(std::move(node));
}

// Up to AS or the comma a mismatch only resets. From the type on, the text can be nothing else, so
// mistakes raise.
PNode TKLDExpression::TParser::Cast()
{
    if (!Word(rwCAST))
        return nullptr;
    const std::int32_t at = Mark();
    Next();
    if (!Type(tktLeftParenthesis)) {
        Reset(at);
        return nullptr;
    }
    Next();
    PNode value = NullConstant();
    if (!value)
        value = ValueExpression();
    if (!value || !(Word(rwAS) || Type(tktComma))) {
        Reset(at);
        return nullptr;
    }
    Next();
    const TSQLFieldType *row = FindSQLFieldType(platform::UpperCaseCp1252(EngineText(T())));
    // An unknown type word becomes aftUnknown and goes through the same test as types that cannot
    // be used here, so there is one error for both.
    const TKLDAdvancedFieldType type = row ? row->AdvancedFieldType : aftUnknown;
    if (!IsComparableAdvancedFieldType(type))
        throw EKLDException(kErrCannotConvertExpression, {AdvancedFieldTypeToSqlName(type)});
    Next();
    PNode size;
    if (Type(tktLeftParenthesis)) {
        Next();
        size = Arithmetic();
        if (!size)
            Expected(kErrTokenExpectedInCast, ")");
        // In CAST(x AS VARCHAR(20)) the first call takes the parenthesis that closes the length,
        // and the second the one that closes CAST.
        ExpectRight(kErrTokenExpectedInCast);
        ExpectRight(kErrTokenExpectedInCast);
    } else {
        ExpectRight(kErrTokenExpectedInCast2);
    }
    return Checked(Make<TKLDExprNodeCast>(std::move(value), type, std::move(size)));
}

// Tried by Factor after Primary. Once a function's word has matched, mistakes raise. If none
// matches, MathFunction has the last say, and nothing has been read.
PNode TKLDExpression::TParser::NumericFunction()
{
    if (Word(rwPOS) || Word(rwPOSITION)) {
        Next();
        ExpectLeft(kErrTokenExpectedInNumericFunction);
        PNode sub = Argument(&TParser::StringExpression, kErrArgumentExpectedFunctionInNumericFunction, "POS");
        // The sought text comes first, and a comma or IN separates it from the text searched:
        // POS('b', 'abc') and POS('b' IN 'abc') give the same node.
        if (!Type(tktComma) && !Word(rwIN))
            Expected(kErrTokenExpectedInNumericFunction2, ",' or 'IN");
        Next();
        PNode text = Argument(&TParser::StringExpression, kErrArgumentExpectedFunctionInNumericFunction2, "POS");
        ExpectRight(kErrTokenExpectedInNumericFunction3);
        auto n = Make<TKLDExprNodeStringFunction>(doPOS);
        n->AddChild(std::move(sub));
        n->AddChild(std::move(text));
        return Checked(std::move(n));
    }
    if (Word(rwEXTRACT)) {
        Next();
        ExpectLeft(kErrTokenExpectedInNumericFunction4);
        static const std::pair<TReservedWord, TKLDDateTimeExtractField> parts[] = {
            {rwYEAR, dtefYear}, {rwMONTH, dtefMonth},   {rwDAY, dtefDay},
            {rwHOUR, dtefHour}, {rwMINUTE, dtefMinute}, {rwSECOND, dtefSecond}};
        constexpr std::string_view fields = "YEAR or MONTH or DAY or HOUR or MINUTE or SECOND";
        if (!Type(tktReservedWord))
            Expected(kErrTokenExpectedInNumericFunction5, fields);
        const TKLDDateTimeExtractField *part = nullptr;
        for (const auto &[w, f] : parts)
            if (Word(w))
                part = &f;
        if (!part)
            Expected(kErrTokenExpectedInNumericFunction6, fields);
        const TKLDDateTimeExtractField field = *part;
        Next();
        if (!Word(rwFROM))
            Expected(kErrTokenExpectedInNumericFunction7, "FROM");
        Next();
        PNode source =
            Argument(&TParser::Primary, kErrArgumentExpectedFunctionInNumericFunction3, "EXTRACT (... FROM ...)");
        ExpectRight(kErrTokenExpectedInNumericFunction8);
        return Checked(Make<TKLDExprNodeDateFunction>(doEXTRACT, field, std::move(source)));
    }
    if (Word(rwLENGTH)) {
        Next();
        ExpectLeft(kErrTokenExpectedInNumericFunction9);
        PNode arg = Argument(&TParser::StringExpression, kErrArgumentExpectedFunctionInNumericFunction4, "LENGTH");
        ExpectRight(kErrTokenExpectedInNumericFunction10);
        auto n = Make<TKLDExprNodeStringFunction>(doLENGTH);
        n->AddChild(std::move(arg));
        return Checked(std::move(n));
    }
    if (Word(rwLAST_AUTOINC)) {
        Next();
        ExpectLeft(kErrTokenExpectedInNumericFunction11);
        // Table and column are taken as plain token texts and not as field references, since they
        // need not belong to the query's own tables.
        const std::string table = EngineText(T());
        Next();
        // The expression's own setting is the default. The word MEMORY after the table name can
        // switch this on but not off.
        bool inMemory = E.FInMemory;
        if (Word(rwMEMORY)) {
            inMemory = true;
            Next();
        }
        if (!Type(tktComma))
            Expected(kErrTokenExpectedInNumericFunction12, ",");
        Next();
        const std::string column = EngineText(T());
        Next();
        ExpectRight(kErrTokenExpectedInNumericFunction13);
        return Make<TKLDExprNodeSystem>(doLASTAUTOINC, E.FSessionName, E.FDatabaseName, table,
                                        column, inMemory);
    }
    if (Word(rwROWNUM)) {
        Next();
        return Make<TKLDExprNodeSystem>(doROWNUM, E.FSessionName, E.FDatabaseName, std::string(),
                                        std::string(), false);
    }
    return MathFunction();
}

// Arguments are read with Arithmetic, so a text constant is refused during the parse: ABS('x')
// raises.
PNode TKLDExpression::TParser::MathFunction()
{
    static const std::pair<TReservedWord, TKLDDataOperator> oneArgument[] = {
        {rwABS, doABS},   {rwACOS, doACOS},   {rwASIN, doASIN}, {rwATAN, doATAN},
        {rwCEIL, doCEIL}, {rwCOS, doCOS},     {rwEXP, doEXP},   {rwFLOOR, doFLOOR},
        {rwLOG, doLOG},   {rwRAND, doRAND},   {rwSIGN, doSIGN}, {rwSIN, doSIN},
        {rwSQR, doSQR},   {rwSQRT, doSQRT}};
    for (const auto &[word, op] : oneArgument) {
        if (!Word(word))
            continue;
        // The name is fetched from the word table for the error message, before Next moves on.
        const std::string name(ReservedWordText(word));
        Next();
        ExpectLeft(kErrTokenExpectedInMathFunction);
        PNode arg = Argument(&TParser::Arithmetic, kErrArgumentExpectedFunctionInMathFunction, name);
        ExpectRight(kErrTokenExpectedInMathFunction2);
        auto n = Make<TKLDExprNodeArithmetic>(op);
        n->AddChild(std::move(arg));
        return Checked(std::move(n));
    }
    if (Word(rwPOWER)) {
        Next();
        ExpectLeft(kErrTokenExpectedInMathFunction3);
        PNode base = Argument(&TParser::Arithmetic, kErrArgumentExpectedFunctionInMathFunction2, "POWER");
        if (!Type(tktComma))
            Fail(kErrCommaInMathFunction);
        Next();
        PNode exponent = Argument(&TParser::Arithmetic, kErrArgumentExpectedFunctionInMathFunction3, "POWER");
        ExpectRight(kErrTokenExpectedInMathFunction4);
        auto n = Make<TKLDExprNodeArithmetic>(doPOWER);
        n->AddChild(std::move(base));
        n->AddChild(std::move(exponent));
        return Checked(std::move(n));
    }
    if (Word(rwROUND)) {
        Next();
        ExpectLeft(kErrTokenExpectedInMathFunction5);
        // The number of children tells how much was given: the value, the value and digits, or the
        // value, digits and rounding mode.
        auto n = Make<TKLDExprNodeArithmetic>(doROUND);
        PNode value = Argument(&TParser::Arithmetic, kErrArgumentExpectedFunctionInMathFunction4, "ROUND");
        n->AddChild(std::move(value));
        if (Type(tktComma)) {
            Next();
            PNode digits = Argument(&TParser::Arithmetic, kErrArgumentExpectedFunctionInMathFunction5, "ROUND");
            n->AddChild(std::move(digits));
            if (Type(tktComma)) {
                Next();
                // The test relies on the rounding words standing next to each other in
                // TReservedWord, from rwHALFEVEN to rwRNDUP. A word put between them would be
                // accepted as a mode.
                if (!Type(tktReservedWord) || T().ReservedWord < rwHALFEVEN || T().ReservedWord > rwRNDUP)
                    ArgumentExpected(kErrArgumentExpectedFunctionInMathFunction6, "ROUND");
                auto mode = Make<TKLDExprNodeConst>();
                // The mode travels as the number of its reserved word, so code that evaluates
                // ROUND has to read it by the same enumeration.
                mode->Value.SetAsInteger(T().ReservedWord);
                n->AddChild(std::move(mode));
                Next();
            }
        }
        ExpectRight(kErrTokenExpectedInMathFunction6);
        return Checked(std::move(n));
    }
    return nullptr;
}

// With no operator after it, the first operand is returned as it is, so the result need not be a
// text: a number or a date comes through here too. Otherwise all operands go under one
// concatenation.
PNode TKLDExpression::TParser::StringExpression()
{
    PNode first = StringOperand();
    if (!first || !(Sym("||") || Sym("+")))
        return first;
    auto n = Make<TKLDExprNodeStringFunction>(doCONCAT);
    n->AddChild(std::move(first));
    while (Sym("||") || Sym("+")) {
        Next();
        if (PNode operand = StringOperand())
            Checked(n->AddChild(std::move(operand)));
        Checked(n.get());
    }
    return n;
}

PNode TKLDExpression::TParser::StringOperand()
{
    // Primary comes first, which lets columns and numbers take part in a concatenation: 'No. ' ||
    // 5.
    if (PNode p = Primary())
        return p;
    if (PNode f = StringFunction())
        return f;
    return DatePrimary();
}

// The mask is handed to the node as a plain string when it is built, so it must be a quoted text
// and cannot come from a column or a parameter.
std::string TKLDExpression::TParser::FormatText(const TKLDNativeError &NotAMask)
{
    if (!Type(tktQuotedString))
        FoundError(NotAMask);
    std::string mask = EngineText(T());
    Next();
    return mask;
}

PNode TKLDExpression::TParser::StringFunction()
{
    static const std::pair<TReservedWord, TKLDDataOperator> simple[] = {
        {rwUPPER, doUPPER}, {rwLOWER, doLOWER}, {rwTRIM, doTRIM}, {rwLTRIM, doLTRIM}, {rwRTRIM, doRTRIM}};
    for (const auto &[word, op] : simple) {
        if (!Word(word))
            continue;
        Next();
        ExpectLeft(kErrTokenExpectedInStringFunction);
        PNode arg = StringExpression();
        // Raises by itself and not through Argument, because this error also shows the token that
        // was found.
        if (!arg) {
            const auto [line, column] = Where();
            throw EKLDException(kErrStringArgumentExpected,
                                {OperatorDisplayName(op), KLDUtf8{T().Text}, line, column});
        }
        ExpectRight(kErrTokenExpectedInStringFunction2);
        auto n = Make<TKLDExprNodeStringFunction>(op);
        n->AddChild(std::move(arg));
        return Checked(std::move(n));
    }
    if (Word(rwSUBSTRING)) {
        Next();
        ExpectLeft(kErrTokenExpectedInStringFunction3);
        PNode text = Argument(&TParser::StringExpression, kErrArgumentExpectedFunctionInStringFunction, "SUBSTRING");
        if (!Type(tktComma) && !Word(rwFROM))
            Expected(kErrTokenExpectedInStringFunction4, ",' or 'from");
        Next();
        PNode start = Argument(&TParser::Arithmetic, kErrArgumentExpectedFunctionInStringFunction2, "SUBSTRING");
        auto n = Make<TKLDExprNodeStringFunction>(doSUBSTRING);
        n->AddChild(std::move(text));
        n->AddChild(std::move(start));
        // SUBSTRING(s, 2, 3) and SUBSTRING(s FROM 2 FOR 3) give the same node. Without a length
        // the node has two children instead of three.
        if (Type(tktComma) || Word(rwFOR)) {
            Next();
            PNode count = Argument(&TParser::Arithmetic, kErrArgumentExpectedFunctionInStringFunction2, "SUBSTRING");
            n->AddChild(std::move(count));
        } else if (!Type(tktRightParenthesis)) {
            Expected(kErrTokenExpectedInStringFunction5, ")' or ',' or 'FOR");
        }
        ExpectRight(kErrTokenExpectedInStringFunction6);
        return Checked(std::move(n));
    }
    if (Word(rwTOSTRING)) {
        Next();
        ExpectLeft(kErrTokenExpectedInStringFunction7);
        PNode value = Argument(&TParser::ValueExpression, kErrArgumentExpectedFunctionInStringFunction3, "TOSTRING");
        if (!Type(tktComma) && !Word(rwFROM))
            Expected(kErrTokenExpectedInStringFunction8, ",");
        Next();
        const std::string mask = FormatText(kErrConstDateFormatStringExpectedInStringFunction);
        ExpectRight(kErrTokenExpectedInStringFunction9);
        return Checked(Make<TKLDExprNodeDateFunction>(doTOSTRING, std::move(value), mask));
    }
    return nullptr;
}

PNode TKLDExpression::TParser::DatePrimary()
{
    if (Word(rwSYSDATE) || Word(rwNOW) || Word(rwCURRENT_TIMESTAMP) || Word(rwCURRENT_TIME) ||
        Word(rwCURRENT_DATE)) {
        // SYSDATE, NOW and CURRENT_TIMESTAMP share one operator, so nothing after the parse can
        // tell them apart.
        const TKLDDataOperator op = Word(rwCURRENT_TIME)   ? doCURRENT_TIME
                                    : Word(rwCURRENT_DATE) ? doCURRENT_DATE
                                                           : doSYSDATE;
        Next();
        return Make<TKLDExprNodeDateFunction>(op);
    }
    if (Word(rwTODATE)) {
        Next();
        ExpectLeft(kErrTokenExpectedInWord);
        PNode text = Argument(&TParser::StringExpression, kErrArgumentExpectedFunctionInWord, "ToDate");
        if (!Type(tktComma))
            Expected(kErrTokenExpectedInWord2, ",");
        Next();
        const std::string mask = FormatText(kErrConstDateFormatStringExpectedInWord);
        ExpectRight(kErrTokenExpectedInWord3);
        return Checked(Make<TKLDExprNodeDateFunction>(doTODATE, std::move(text), mask));
    }
    // Date parameters are accepted here alone. Arithmetic thus fails on them, and DateArithmetic
    // or StringExpression reads them.
    if (IsParamOf(T(), DateValue)) {
        auto c = Make<TKLDExprNodeConst>(*T().ParamValue);
        c->ParamSource = T().ParamValue;
        Next();
        return c;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Entry points

void TKLDExpression::ParseForBooleanExpression(TKLDExprDataset *Dataset, TKLDLexer &Lexer)
{
    // The old root goes first, so that an error during the parse leaves no earlier condition
    // behind.
    FRootExprNode.reset();
    LDataset = Dataset;
    LLex = &Lexer;
    if (!Lexer.GetCurrentToken(Token))
        throw EKLDException(kErrUnexpectedEndSqlCommandInParseForBooleanExpression,
                            {Token.LineNum, Token.ColumnNum});
    TParser parser(*this, Lexer);
    PNode root = parser.Condition();
    // Copied before the root is tested, so that the error can show where the parse stopped. On
    // success it tells the caller which token follows the condition.
    Token = parser.Tok();
    if (!root)
        throw EKLDException(kErrBooleanExpressionExpected,
                            {KLDUtf8{Token.Text}, Token.LineNum, Token.ColumnNum});
    FRootExprNode = std::move(root);
    MoveAndNodesToRoot();
    // The operand types are prepared only when there is a cursor.
    if (LCursor)
        FRootExprNode->PrepareOperandTypes();
}

// Text that is no value does not raise by itself: SetRoot then gets an empty node, and Token shows
// where the parse stands. Only an error inside a rule or the end of the command raises.
void TKLDExpression::ParseForValueExpression(TKLDExprDataset *Dataset, TKLDLexer &Lexer)
{
    LDataset = Dataset;
    LLex = &Lexer;
    CopyDatasetNames(Dataset);
    if (!Lexer.GetCurrentToken(Token))
        throw EKLDException(kErrUnexpectedEndSqlCommandInParseForValueExpression,
                            {Token.LineNum, Token.ColumnNum});
    TParser parser(*this, Lexer);
    SetRoot(parser.ValueExpression());
    Token = parser.Tok();
}

void TKLDExpression::ParseForListedValue(TKLDExprDataset *Dataset, TKLDLexer &Lexer)
{
    {
        // This parser lives in a block of its own. If it finds no lone literal it has not moved
        // the lexer, so the full parse below starts at the same token. The short way leaves out
        // CopyDatasetNames.
        TParser parser(*this, Lexer);
        if (PNode literal = parser.LoneLiteral()) {
            LDataset = Dataset;
            LLex = &Lexer;
            SetRoot(std::move(literal));
            Token = parser.Tok();
            return;
        }
    }
    ParseForValueExpression(Dataset, Lexer);
}

void TKLDExpression::ParseForRowSubqueryExpression(TKLDExprDataset *Dataset, TKLDLexer &Lexer)
{
    LDataset = Dataset;
    LLex = &Lexer;
    CopyDatasetNames(Dataset);
    if (!Lexer.GetCurrentToken(Token))
        throw EKLDException(kErrUnexpectedEndSqlCommandInParseForRowSubqueryExpression,
                            {Token.LineNum, Token.ColumnNum});
    TParser parser(*this, Lexer);
    // Neither a single column nor a single row is demanded, since a row subquery may return
    // several columns.
    SetRoot(parser.Subquery(false, false));
    Token = parser.Tok();
}

bool TKLDExpression::ParseForDefaultValueExpression(std::string_view DefaultValue)
{
    try {
        // The lexer is kept as a member because LLex still points to it after this method returns.
        FOwnLexer = std::make_unique<TKLDLexer>(DefaultValue, nullptr, true);
        if (FOwnLexer->NumCommands() != 1)
            return false;
        FOwnLexer->GetNextCommand();
        ParseForValueExpression(nullptr, *FOwnLexer);
        // The whole text must be the expression: "1 2" is no expression.
        return FRootExprNode && Token.TokenType == tktNone;
    } catch (const std::exception &) {
        return false;
    }
}
