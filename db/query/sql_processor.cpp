#include "db/query/sql_processor.h"

#include "db/access/cursor.h"
#include "db/sql/expr_operands.h"
#include "db/sql/expression.h"
#include "db/sql/variant.h"
#include "db/sql/lexer.h"
#include "db/query/statements/ddl_index.h"
#include "db/query/statements/ddl_table.h"
#include "db/query/query.h"
#include "db/query/statements/row_statements.h"
#include "db/query/statements/select_statement.h"
#include "db/query/statements/transaction_statements.h"
#include "db/storage/common/exception.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <utility>
#include <stdexcept>

namespace {

[[noreturn]] void RaiseAt(const TKLDNativeError &Error, const TToken &At)
{
    throw EKLDException(Error, {KLDUtf8{At.Text}, At.LineNum, At.ColumnNum});
}

// The word after CREATE, DROP or ALTER; the command ending there raises EndError.
TToken SecondWord(TKLDLexer &Lex, const TToken &First, const TKLDNativeError &EndError)
{
    TToken second;
    if (!Lex.LookNextToken(second))
        throw EKLDException(EndError, {First.LineNum, First.ColumnNum});
    return second;
}

EKLDException ArithmeticError(const std::exception &Error)
{
    return EKLDException(kErrArithmeticErrorSqlStatementInArithmeticError, {KLDUtf8{Error.what()}});
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Whether a digit after c starts a number for the lexer: after a blank, an
// operator, a bracket, a comma or a literal. A digit after anything else
// (a letter, "_", ".") is compared as text, so a number the walk below
// does not see leaves it one literal short of the lexer's.
bool StartsNumberAfter(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '(' || c == ')' || c == ',' || c == '=' ||
           c == '<' || c == '>' || c == '+' || c == '-' || c == '*' || c == '/' || c == '|' || c == '\'' || c == '"';
}

// Where the literal of Text at At ends, as the lexer reads it: a quoted
// text (a doubled closing quote for one) or a number (digits, points,
// exponent marks, a sign right after a mark), and its type. npos for a
// quote left open.
std::size_t LiteralEnd(std::string_view Text, std::size_t At, TTokenType &Type)
{
    const char first = Text[At];
    if (first == '\'' || first == '"') {
        Type = tktQuotedString;
        // Mostly a few characters: a loop costs less than a search's call.
        for (std::size_t p = At + 1; p < Text.size(); ++p) {
            if (Text[p] != first)
                continue;
            if (p + 1 < Text.size() && Text[p + 1] == first) {
                ++p;
                continue;
            }
            return p + 1;
        }
        return std::string_view::npos;
    }
    Type = tktInt;
    std::size_t p = At;
    for (; p < Text.size(); ++p) {
        const char c = Text[p];
        if (IsDigitChar(c))
            continue;
        if (c == '.' || c == 'E' || c == 'e') {
            Type = tktFloat;
            continue;
        }
        if ((c == '+' || c == '-') && (Text[p - 1] == 'E' || Text[p - 1] == 'e') &&
            !(c == '-' && p + 1 < Text.size() && Text[p + 1] == '-'))
            continue;
        break;
    }
    return p;
}

// The text of the literal Raw as the lexer keeps it: a quoted one without
// its quotes, each doubled quote made single.
void LiteralText(std::string_view Raw, TTokenType Type, std::string &Out)
{
    if (Type != tktQuotedString) {
        Out.assign(Raw);
        return;
    }
    const char quote = Raw.front();
    const std::string_view inner = Raw.substr(1, Raw.size() - 2);
    // Mostly a text without a doubled quote: taken in one copy.
    if (inner.find(quote) == std::string_view::npos) {
        Out.assign(inner);
        return;
    }
    Out.clear();
    for (std::size_t p = 1; p + 1 < Raw.size(); ++p) {
        Out.push_back(Raw[p]);
        if (Raw[p] == quote)
            ++p;
    }
}

// The literal of Text at At (LiteralEnd, LiteralText); At moves past it.
// False for a quote left open.
template <typename Literal> bool ReadLiteralAt(std::string_view Text, std::size_t &At, Literal &Out)
{
    const std::size_t end = LiteralEnd(Text, At, Out.Type);
    if (end == std::string_view::npos)
        return false;
    LiteralText(Text.substr(At, end - At), Out.Type, Out.Text);
    At = end;
    return true;
}

// The literals of Text in their order, each with where it starts and
// ends. False for a text holding what the walk does not read as the lexer
// does: comments, bracketed and backquoted names, parameters, ";".
template <typename Literal> bool FindLiterals(std::string_view Text, std::vector<Literal> &Literals)
{
    std::size_t count = 0;
    char previous = ' ';
    for (std::size_t i = 0; i < Text.size();) {
        const char c = Text[i];
        if (c == '\'' || c == '"' || (IsDigitChar(c) && StartsNumberAfter(previous))) {
            if (Literals.size() <= count)
                Literals.resize(count + 1);
            Literal &literal = Literals[count++];
            literal.Start = i;
            if (!ReadLiteralAt(Text, i, literal))
                return false;
            literal.End = i;
            previous = Text[i - 1];
            continue;
        }
        const char after = i + 1 < Text.size() ? Text[i + 1] : ' ';
        if (c == '[' || c == '`' || c == ':' || c == '?' || c == ';' || (c == '-' && after == '-') ||
            (c == '/' && after == '*'))
            return false;
        previous = c;
        ++i;
    }
    Literals.resize(count);
    return true;
}

// Whether the Size bytes at A and B are the same: mostly a few, between
// two literals or in one, where a call to memcmp costs more than comparing
// eight bytes at a time, the last eight overlapping the ones before.
bool SameBytes(const char *A, const char *B, std::size_t Size)
{
    if (Size < 8) {
        for (std::size_t i = 0; i < Size; ++i)
            if (A[i] != B[i])
                return false;
        return true;
    }
    std::uint64_t a = 0, b = 0;
    for (std::size_t i = 0; i + 8 < Size; i += 8) {
        std::memcpy(&a, A + i, 8);
        std::memcpy(&b, B + i, 8);
        if (a != b)
            return false;
    }
    std::memcpy(&a, A + Size - 8, 8);
    std::memcpy(&b, B + Size - 8, 8);
    return a == b;
}

// How many of the Size bytes at A and B are the same before the first that
// differs, eight compared at a time.
std::size_t SamePrefix(const char *A, const char *B, std::size_t Size)
{
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little)
        for (; i + 8 <= Size; i += 8) {
            std::uint64_t a = 0, b = 0;
            std::memcpy(&a, A + i, 8);
            std::memcpy(&b, B + i, 8);
            if (a != b)
                return i + static_cast<std::size_t>(std::countr_zero(a ^ b) / 8);
        }
    while (i < Size && A[i] == B[i])
        ++i;
    return i;
}

// Whether Text is Kept but for its literals, which go into Literals in
// their order: between Kept's literals (KeptLiterals) the same characters,
// and at each of them a literal of the same kind, quoted or a number. The
// texts are compared in runs up to their next difference: a kept literal
// such a run holds whole, with the character after it (or the end of both
// texts), ends where it did, LiteralEnd seeing the same characters, and is
// marked AsBefore; the literal at a difference is read, valid UTF-8, Kept's
// characters being so.
template <typename Literal>
bool SameButLiterals(std::string_view Kept, const std::vector<Literal> &KeptLiterals, std::string_view Text,
                     std::vector<Literal> &Literals)
{
    Literals.resize(KeptLiterals.size());
    const char *const text = Text.data();
    const char *const kept = Kept.data();
    std::size_t at = 0, from = 0, k = 0;
    while (k < KeptLiterals.size()) {
        const std::size_t textLeft = Text.size() - at, keptLeft = Kept.size() - from;
        const std::size_t same = SamePrefix(text + at, kept + from, std::min(textLeft, keptLeft));
        // Where the run stops in Kept, and whether both texts end there.
        const std::size_t limit = from + same;
        const bool bothEnd = same == textLeft && same == keptLeft;
        for (; k < KeptLiterals.size(); ++k) {
            const Literal &old = KeptLiterals[k];
            if (old.End > limit || (old.End == limit && !bothEnd))
                break;
            Literal &literal = Literals[k];
            literal.Type = old.Type;
            literal.Start = old.Start - from + at;
            literal.End = old.End - from + at;
            literal.AsBefore = true;
        }
        if (k == KeptLiterals.size())
            break;
        const Literal &old = KeptLiterals[k];
        // A difference before the literal lies between two of them.
        if (old.Start > limit)
            return false;
        Literal &literal = Literals[k];
        literal.Start = old.Start - from + at;
        if (literal.Start >= Text.size())
            return false;
        const char first = kept[old.Start];
        const char now = text[literal.Start];
        if (IsDigitChar(first) ? !IsDigitChar(now) : now != first)
            return false;
        literal.End = LiteralEnd(Text, literal.Start, literal.Type);
        if (literal.End == std::string_view::npos)
            return false;
        literal.AsBefore = false;
        const std::string_view raw = Text.substr(literal.Start, literal.End - literal.Start);
        if (!platform::IsValidUtf8(raw))
            return false;
        LiteralText(raw, literal.Type, literal.Text);
        at = literal.End;
        from = old.End;
        ++k;
    }
    if (!Literals.empty()) {
        at = Literals.back().End;
        from = KeptLiterals.back().End;
    }
    return Text.size() - at == Kept.size() - from && SameBytes(text + at, kept + from, Text.size() - at);
}

bool SameValue(const TKLDVariant &A, const TKLDVariant &B)
{
    return A.DataType() == B.DataType() && A.IsNull() == B.IsNull() && A.DataSize() == B.DataSize() &&
           SameBytes(static_cast<const char *>(A.pData()), static_cast<const char *>(B.pData()),
                     static_cast<std::size_t>(A.DataSize()));
}

} // namespace

TKLDSQLProcessor::TKLDSQLProcessor(TKLDQuery &Query) : KLDQuery(&Query) {}

TKLDSQLProcessor::~TKLDSQLProcessor()
{
    // The statement's result reads through the lexer's parameter values.
    Queries.reset();
    FLex.reset();
}

TKLDLocalSQLProcessor::TKLDLocalSQLProcessor(TKLDQuery &Query, bool RequestLive, bool InMemory)
    : TKLDSQLProcessor(Query)
{
    FRequestLive = RequestLive;
    FInMemory = InMemory;
}

bool TKLDSQLProcessor::RebindParsedCommand()
{
    if (!FParsed || !Queries || !FLex || FLex->NumCommands() != 1 || !FLex->CanRebind(&FSQLParams))
        return false;
    const std::vector<TKLDExprNodeConst *> *constants = Queries->ParameterConstants();
    if (!constants)
        return false;
    if (!FConstantTokens) {
        // A constant the parse changed after its copy (a pattern it cut, a
        // text it narrowed) holds more than the parameter's value.
        std::vector<std::int32_t> tokens;
        tokens.reserve(constants->size());
        for (const TKLDExprNodeConst *constant : *constants) {
            const TKLDVariant &value = constant->Value;
            const TKLDVariant &source = *constant->ParamSource;
            if (value.DataType() != source.DataType() || value.IsNull() != source.IsNull() ||
                value.DataSize() != source.DataSize() ||
                (value.DataSize() > 0 && std::memcmp(value.pData(), source.pData(), value.DataSize()) != 0))
                return false;
            tokens.push_back(FLex->ParamValueIndex(constant->ParamSource));
            if (tokens.back() < 0)
                return false;
        }
        FConstantTokens = std::move(tokens);
    }
    // The constants read the new values in the parameters themselves, which
    // stay as they are until the next run binds them again, and this links
    // the constants anew: the tokens keep the values they were parsed with,
    // which only a new parse reads, and it rebinds them first.
    for (std::size_t i = 0; i < constants->size(); ++i) {
        TKLDVariant &value = (*constants)[i]->Value;
        const TKLDVariant &source = FLex->ReboundValue((*FConstantTokens)[i]);
        // Still linked to the same bytes, of the same size and type: a
        // parameter bound again in place, or not bound again at all.
        if (value.IsDataLinked() && source.pData() && value.pData() == source.pData() &&
            value.DataSize() == source.DataSize() && value.DataType() == source.DataType() &&
            value.IsNull() == source.IsNull())
            continue;
        value.Assign(source, false);
    }
    return true;
}

bool TKLDSQLProcessor::RebindKeptParse()
{
    // The constants first: a command that keeps none, as an INSERT, goes on
    // to RebindParsedCommand, which checks the parameters itself.
    FParseConstants.clear();
    if (!Queries->CollectParseConstants(FParseConstants) || !FLex->CanRebind(&FSQLParams))
        return false;
    // Every parameter token must be read through a constant holding its
    // value as it stands: one read elsewhere, or a value the parse changed,
    // holds for the old values only.
    FParamsSeen.assign(FLex->ParamValueCount(), false);
    for (const TKLDExprNodeConst *constant : FParseConstants) {
        const std::int32_t token = FLex->ParamValueIndex(constant->ParamSource);
        const TKLDVariant &value = constant->Value;
        const TKLDVariant &source = *constant->ParamSource;
        if (token < 0 || value.DataType() != source.DataType() || value.IsNull() != source.IsNull() ||
            value.DataSize() != source.DataSize() ||
            (value.DataSize() > 0 && std::memcmp(value.pData(), source.pData(), value.DataSize()) != 0))
            return false;
        FParamsSeen[static_cast<std::size_t>(token)] = true;
    }
    if (std::find(FParamsSeen.begin(), FParamsSeen.end(), false) != FParamsSeen.end())
        return false;
    FLex->Rebind(&FSQLParams);
    for (TKLDExprNodeConst *constant : FParseConstants)
        constant->Value.Assign(*constant->ParamSource, true);
    return true;
}

bool TKLDSQLProcessor::RunsParsedCommandAgain()
{
    const bool kept = std::exchange(FKeptCommand, false);
    if ((kept || FParsed) && Queries && FLex && FLex->NumCommands() == 1 && Queries->CanRunAgain() &&
        (!FLex->HasParameters() || RebindKeptParse()))
        return true;
    return RebindParsedCommand();
}

void TKLDSQLProcessor::RunCommands()
{
    FRowsAffected = 0;
    const bool again = RunsParsedCommandAgain();
    FParsed = false;
    if (!again) {
        Queries.reset();
        // The tokens of the text hold for the new values when each keeps
        // the type and nullness it had: only the commands are parsed again.
        if (!FLex || !FLex->RebindForNewParse(&FSQLParams)) {
            FLex.reset();
            FLex = std::make_unique<TKLDLexer>(FSqlText, &FSQLParams, false);
        }
    }
    // Sizes and values from the SQL text can overflow below the statements,
    // where the lower tiers raise the platform's arithmetic errors.
    try {
        if (again) {
            Queries->ExecSQL(*KLDQuery, true, FRequestLive, FReadOnly, nullptr, nullptr);
            FRowsAffected += Queries->RowsAffected;
        } else {
            while (ParseNextCommand()) {
                Queries->ExecSQL(*KLDQuery, true, FRequestLive, FReadOnly, nullptr, nullptr);
                FRowsAffected += Queries->RowsAffected;
            }
        }
    } catch (const std::overflow_error &e) {
        throw ArithmeticError(e);
    } catch (const std::range_error &e) {
        throw ArithmeticError(e);
    } catch (const std::domain_error &e) {
        throw ArithmeticError(e);
    }
    FParsed = true;
}

TKLDCursor *TKLDSQLProcessor::OpenQuery()
{
    RunCommands();
    TKLDCursor *cursor = Queries ? Queries->GetResultCursor() : nullptr;
    if (cursor)
        cursor->InternalFirst();
    return cursor;
}

void TKLDSQLProcessor::ExecuteQuery() { RunCommands(); }

void TKLDSQLProcessor::ReleaseStatement()
{
    FKeptCommand = FParsed && Queries && FLex && FLex->NumCommands() == 1 && Queries->ReleaseRun();
    if (!FKeptCommand)
        Queries.reset();
    FParsed = false;
    FReadOnly = false;
    FRowsAffected = 0;
}

bool TKLDSQLProcessor::FindKeptLiterals()
{
    if (!FindLiterals(std::string_view(FSqlText), FOldLiterals) || FOldLiterals.empty() ||
        !platform::IsValidUtf8(FSqlText))
        return false;
    // The walk must have found the lexer's literals, each of them read.
    std::size_t literal = 0;
    const std::vector<TToken> &tokens = FLex->Commands.front().Tokens;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const TToken &token = tokens[t];
        if (token.LiteralNo < 0)
            continue;
        if (literal >= FOldLiterals.size() || token.LiteralNo != static_cast<std::int32_t>(literal) ||
            token.TokenType != FOldLiterals[literal].Type || token.Text != FOldLiterals[literal].Text)
            return false;
        FOldLiterals[literal++].Token = t;
    }
    if (literal != FOldLiterals.size())
        return false;
    for (TLiteral &old : FOldLiterals)
        if (!ReadLiteralValue(old.Type, old.Text, old.Value()))
            return false;
    return true;
}

bool TKLDSQLProcessor::LiteralConstantsHold()
{
    // Each literal held as the parse read it, in one constant or more.
    FLiteralsSeen.assign(FOldLiterals.size(), false);
    for (const TKLDExprNodeConst *constant : FLiteralConstants) {
        const auto no = static_cast<std::size_t>(constant->LiteralNo);
        if (no >= FOldLiterals.size() || !SameValue(constant->Value, FOldLiterals[no].Value()))
            return false;
        FLiteralsSeen[no] = true;
    }
    return std::find(FLiteralsSeen.begin(), FLiteralsSeen.end(), false) == FLiteralsSeen.end();
}

bool TKLDSQLProcessor::TakeTextWithOtherLiterals(const std::string &SQLText)
{
    if (!FKeptCommand || !Queries || !FLex || FLex->NumCommands() != 1 || FLex->HasParameters() ||
        FLex->LiteralsRead() || !Queries->CanRunAgain())
        return false;
    if (FKeptLiterals == TKeptLiterals::Unknown) {
        FLiteralConstants.clear();
        FKeptLiterals = Queries->CollectLiteralConstants(FLiteralConstants) && FindKeptLiterals() &&
                                LiteralConstantsHold()
                            ? TKeptLiterals::Found
                            : TKeptLiterals::Unreadable;
    }
    if (FKeptLiterals != TKeptLiterals::Found ||
        !SameButLiterals(std::string_view(FSqlText), FOldLiterals, std::string_view(SQLText), FNewLiterals))
        return false;
    // Each new value is read beside the kept one, which it replaces once
    // the text is taken.
    for (std::size_t k = 0; k < FOldLiterals.size(); ++k) {
        TLiteral &old = FOldLiterals[k];
        const TLiteral &now = FNewLiterals[k];
        if (now.AsBefore)
            continue;
        TKLDVariant &value = old.NextValue();
        if (!ReadLiteralValue(now.Type, now.Text, value) || old.Value().DataType() != value.DataType() ||
            old.Value().IsNull() != value.IsNull())
            return false;
    }
    // A statement whose runs build copies of its constants has them found
    // again; the others keep those of their parse, each still to hold its
    // literal's value.
    if (!Queries->KeepsLiteralConstants()) {
        FLiteralConstants.clear();
        if (!Queries->CollectLiteralConstants(FLiteralConstants) || !LiteralConstantsHold())
            return false;
    } else if (!std::all_of(FLiteralConstants.begin(), FLiteralConstants.end(), [&](const TKLDExprNodeConst *c) {
                   return SameValue(c->Value, FOldLiterals[static_cast<std::size_t>(c->LiteralNo)].Value());
               })) {
        return false;
    }
    for (TKLDExprNodeConst *constant : FLiteralConstants)
        if (const auto no = static_cast<std::size_t>(constant->LiteralNo); !FNewLiterals[no].AsBefore)
            constant->Value.Assign(FOldLiterals[no].NextValue(), true);
    // The tokens no longer read as the text: a parse of it lexes it again.
    FLex->MarkTokensRewritten();
    std::vector<TToken> &tokens = FLex->Commands.front().Tokens;
    // The text's literals are those of SQLText now.
    for (std::size_t k = 0; k < FOldLiterals.size(); ++k) {
        TLiteral &old = FOldLiterals[k];
        TLiteral &now = FNewLiterals[k];
        old.Start = now.Start;
        old.End = now.End;
        if (!now.AsBefore) {
            tokens[old.Token].Text.swap(now.Text);
            old.Now ^= 1;
        }
    }
    FSqlText = SQLText;
    return true;
}

bool TKLDSQLProcessor::ParseNextCommand()
{
    if (FLex->NumCommands() == 0)
        throw EKLDException(kErrBlankSqlCommandInSQLProcessorParseNextCommand);
    if (!FLex->GetNextCommand())
        return false;
    Queries.reset();
    FConstantTokens.reset();
    FKeptLiterals = TKeptLiterals::Unknown;
    ++FParseCount;
    TKLDLexer &lex = *FLex;
    TKLDQuery &query = *KLDQuery;
    TToken first;
    if (!lex.SetCurrentTokenNo(0, first))
        throw EKLDException(kErrBlankSqlCommandInSQLProcessorParseNextCommand2);

    bool isSelect = false;
    if (first.TokenType == tktLeftParenthesis) {
        Queries = TKLDSQLCommand::Create<TKLDSQLUnion>(lex, query);
        isSelect = true;
    } else if (first.TokenType != tktReservedWord) {
        RaiseAt(kErrSqlTokenExpectedInParseNextCommand, first);
    } else {
        switch (first.ReservedWord) {
        case rwSELECT:
            Queries = TKLDSQLCommand::Create<TKLDSQLUnion>(lex, query);
            isSelect = true;
            break;
        case rwINSERT: Queries = TKLDSQLCommand::Create<TKLDSQLInsert>(lex, query); break;
        case rwUPDATE: Queries = TKLDSQLCommand::Create<TKLDSQLUpdate>(lex, query); break;
        case rwDELETE: Queries = TKLDSQLCommand::Create<TKLDSQLDelete>(lex, query); break;
        case rwTRUNCATE: Queries = TKLDSQLCommand::Create<TKLDDDLTruncateTable>(lex, query); break;
        case rwCREATE: {
            const TToken second = SecondWord(lex, first, kErrUnexpectedEndSqlCommandInParseNextCommand);
            if (IsReservedWord(second, rwTABLE))
                Queries = TKLDSQLCommand::Create<TKLDDDLCreateTable>(lex, query);
            else if (IsReservedWord(second, rwUNIQUE) || IsReservedWord(second, rwINDEX))
                Queries = TKLDSQLCommand::Create<TKLDDDLCreateIndex>(lex, query);
            else
                RaiseAt(kErrObjectTypeKeywordExpectedInParseNextCommand, second);
            break;
        }
        case rwDROP: {
            const TToken second = SecondWord(lex, first, kErrUnexpectedEndSqlCommandInParseNextCommand2);
            if (IsReservedWord(second, rwTABLE))
                Queries = TKLDSQLCommand::Create<TKLDDDLDropTable>(lex, query);
            else if (IsReservedWord(second, rwINDEX))
                Queries = TKLDSQLCommand::Create<TKLDDDLDropIndex>(lex, query);
            else
                RaiseAt(kErrObjectTypeKeywordExpectedInParseNextCommand2, second);
            break;
        }
        case rwALTER: {
            const TToken second = SecondWord(lex, first, kErrUnexpectedEndSqlCommandInParseNextCommand3);
            if (!IsReservedWord(second, rwTABLE))
                RaiseAt(kErrObjectTypeKeywordExpectedInParseNextCommand3, second);
            Queries = TKLDSQLCommand::Create<TKLDDDLAlterTable>(lex, query);
            break;
        }
        case rwRENAME:
            SecondWord(lex, first, kErrUnexpectedEndSqlCommandInParseNextCommand4);
            Queries = TKLDSQLCommand::Create<TKLDDDLRenameTable>(lex, query);
            break;
        case rwSTART: Queries = TKLDSQLCommand::Create<TKLDSQLStartTransaction>(lex, query); break;
        case rwCOMMIT: Queries = TKLDSQLCommand::Create<TKLDSQLCommit>(lex, query); break;
        case rwROLLBACK: Queries = TKLDSQLCommand::Create<TKLDSQLRollback>(lex, query); break;
        default: RaiseAt(kErrSqlTokenExpectedInParseNextCommand2, first);
        }
    }
    if (isSelect) {
        TToken rest;
        if (lex.GetCurrentToken(rest))
            RaiseAt(kErrEndSqlCommandExpectedInParseNextCommand, rest);
        // Such a text runs again on its parse (RunsParsedCommandAgain), its
        // parameters' new values given to the constants that copied them.
        if (lex.NumCommands() == 1)
            Queries->KeepParse();
    }
    return true;
}

std::string RedactSQLPasswords(std::string_view SQLText)
{
    std::string out(SQLText);
    bool afterPassword = false;
    std::size_t i = 0;
    while (i < out.size()) {
        const char c = out[i];
        if (c == '\'' || c == '"') {
            std::size_t end = i + 1;
            for (; end < out.size(); ++end) {
                if (out[end] == c) {
                    if (end + 1 < out.size() && out[end + 1] == c) {
                        ++end;
                        continue;
                    }
                    break;
                }
            }
            if (afterPassword) {
                const std::size_t stop = std::min(end, out.size());
                out.replace(i + 1, stop - i - 1, "********");
                end = i + 9;
            }
            afterPassword = false;
            i = end + 1;
            continue;
        }
        if (c == '-' && i + 1 < out.size() && out[i + 1] == '-') {
            const std::size_t eol = out.find('\n', i);
            i = eol == std::string::npos ? out.size() : eol;
            continue;
        }
        if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            const std::size_t close = out.find("*/", i + 2);
            i = close == std::string::npos ? out.size() : close + 2;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t end = i;
            while (end < out.size() && (std::isalnum(static_cast<unsigned char>(out[end])) || out[end] == '_'))
                ++end;
            std::string word = out.substr(i, end - i);
            for (char &w : word)
                w = static_cast<char>(std::toupper(static_cast<unsigned char>(w)));
            afterPassword = word == "PASSWORD";
            i = end;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c)))
            afterPassword = false;
        ++i;
    }
    return out;
}
