#include "db/sql/lexer.h"

#include "db/sql/sql_params.h"
#include "db/storage/common/exception.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace {

bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNumber(TTokenType t) { return t == tktInt || t == tktFloat; }

// The characters that always start a token of their own.
constexpr bool IsStarter(char c)
{
    switch (c) {
    case '>': case '<': case '=': case '(': case ')': case ',': case '/': case '*': case ':': case '?': case '|':
        return true;
    default:
        return false;
    }
}

// The characters that can end a name or an operator word, or start a comment.
constexpr std::array<bool, 256> KWordBreaks = [] {
    std::array<bool, 256> a{};
    for (const char c : std::string_view(" \t\r\n;.+-"))
        a[static_cast<unsigned char>(c)] = true;
    for (int c = 0; c < 256; ++c)
        a[static_cast<std::size_t>(c)] = a[static_cast<std::size_t>(c)] || IsStarter(static_cast<char>(c));
    return a;
}();

} // namespace

// One pass over the text. The position only moves forward, every read is
// bounded by the text's size, and nothing recurses.
class TKLDLexer::TTokenizer {
public:
    TTokenizer(TKLDLexer &Lexer, const TKLDSQLParams *Params, bool NoParams)
        : L(Lexer), S(Lexer.FSQL), FParams(Params), FNoParams(NoParams)
    {
    }

    void Run()
    {
        while (P < S.size()) {
            // Inside a name or an operator word every character up to a break
            // is taken as it is: only the column moves on.
            if (FTokenOpen && FOpen->TokenType == tktString) {
                std::size_t q = P;
                while (q < S.size() && !KWordBreaks[static_cast<unsigned char>(S[q])]) {
                    FColumn += (static_cast<unsigned char>(S[q]) & 0xC0) != 0x80;
                    ++q;
                }
                if (q != P) {
                    FPrev = S[q - 1];
                    P = q;
                    continue;
                }
            }
            // So are the digits of a number.
            if (FTokenOpen && IsNumber(FOpen->TokenType)) {
                std::size_t q = P;
                while (q < S.size() && IsDigit(S[q]))
                    ++q;
                if (q != P) {
                    FColumn += static_cast<std::int32_t>(q - P);
                    FPrev = S[q - 1];
                    P = q;
                    continue;
                }
            }
            const char c = S[P];
            if (c == ';') {
                EndCommand();
                Step();
            } else if (c == '-' && Next() == '-') {
                EndToken();
                while (P < S.size() && S[P] != '\n')
                    Step();
                if (P < S.size())
                    Step();
            } else if (c == '/' && Next() == '*') {
                EndToken();
                Step();
                Step();
                while (P < S.size() && !(S[P] == '*' && Next() == '/'))
                    Step();
                if (P < S.size()) {
                    Step();
                    Step();
                }
            } else if (IsWhitespace(c)) {
                EndToken();
                SkipBlanks();
            } else {
                const bool starts = FTokenOpen ? StartsNewToken(c) : !IsWhitespace(c);
                if (FTokenOpen && (starts || IsWhitespace(c)))
                    EndToken();
                if (starts) {
                    StartToken(c);
                } else {
                    if (FTokenOpen && !IsWhitespace(c))
                        Append(c);
                    Step();
                }
            }
        }
        EndCommand();
    }

private:
    char Next() const { return P + 1 < S.size() ? S[P + 1] : ' '; }

    // Counts the character at the position and moves past it.
    void Step()
    {
        const auto c = static_cast<unsigned char>(S[P]);
        if (c == '\n') {
            ++FLine;
            FColumn = 1;
        } else if (c != '\r' && (c & 0xC0) != 0x80) {
            ++FColumn;
        }
        FPrev = S[P];
        ++P;
    }

    // Steps past the characters up to the next Close (or backslash in a
    // backquoted name), counted as Step counts them.
    void SkipQuotedRun(char Close, bool Backquoted)
    {
        std::size_t q = P;
        std::int32_t line = FLine, column = FColumn;
        while (q < S.size()) {
            const auto u = static_cast<unsigned char>(S[q]);
            if (u == static_cast<unsigned char>(Close) || (Backquoted && u == '\\'))
                break;
            if (u == '\n') {
                ++line;
                column = 1;
            } else if (u != '\r' && (u & 0xC0) != 0x80) {
                ++column;
            }
            ++q;
        }
        if (q == P)
            return;
        FPrev = S[q - 1];
        P = q;
        FLine = line;
        FColumn = column;
    }

    // Steps past a run of blanks that end no more than the token before them.
    void SkipBlanks()
    {
        std::size_t q = P;
        std::int32_t line = FLine, column = FColumn;
        while (q < S.size() && IsWhitespace(S[q])) {
            if (S[q] == '\n') {
                ++line;
                column = 1;
            } else if (S[q] != '\r') {
                ++column;
            }
            ++q;
        }
        FPrev = S[q - 1];
        P = q;
        FLine = line;
        FColumn = column;
    }

    // The last token of the current command, once there is one.
    TToken &Open() { return *FOpen; }

    bool StartsNewToken(char c)
    {
        const TTokenType open = Open().TokenType;
        if (IsStarter(c))
            return true;
        if (c == '.' && !IsNumber(open))
            return true;
        if (open == tktDot && !IsDigit(c) && !IsWhitespace(c))
            return true;
        if (open == tktString && (c == '+' || c == '-'))
            return true;
        return IsNumber(open) && (c == '+' || c == '-') && FPrev != 'E' && FPrev != 'e';
    }

    void Append(char c)
    {
        TToken &t = Open();
        if (IsNumber(t.TokenType) && !IsDigit(c) && c != '.' && c != 'E' && c != 'e' && c != '+' &&
            c != '-')
            throw EKLDException(30062, "Invalid numeric symbol '%s' at line %d, column %d",
                                {std::string(1, c), FLine, FColumn});
        if (t.TokenType == tktDot && IsDigit(c))
            t.TokenType = tktInt;
    }

    void StartToken(char c)
    {
        if (!FCommandOpen) {
            L.Commands.emplace_back();
            // About one token for every four characters left, within a bound
            // that keeps a script of many short commands small.
            L.Commands.back().Tokens.reserve(std::min<std::size_t>((S.size() - P) / 4 + 4, 48));
            FCommandOpen = true;
            FDepth = 0;
        }
        TToken &t = L.Commands.back().Tokens.emplace_back();
        FOpen = &t;
        t.LineNum = FLine;
        t.ColumnNum = FColumn;
        FTokenOpen = true;
        FNoLookup = false;
        // A token other than the quoted forms is the run of text from here to
        // where it ends, taken in one piece by EndToken.
        FTokenStart = P;
        FInText = true;
        switch (c) {
        case '\'':
        case '"':
            t.TokenType = tktQuotedString;
            ReadQuoted(c, false);
            return;
        case '`':
            t.TokenType = tktString;
            FNoLookup = true;
            ReadQuoted('`', true);
            return;
        case '[':
            t.TokenType = tktBracketedString;
            FNoLookup = true;
            ReadQuoted(']', false);
            return;
        case '(':
            t.TokenType = tktLeftParenthesis;
            ++FDepth;
            FOpenLine = FLine;
            FOpenColumn = FColumn;
            Step();
            EndToken();
            return;
        case ')':
            t.TokenType = tktRightParenthesis;
            --FDepth;
            FCloseLine = FLine;
            FCloseColumn = FColumn;
            Step();
            EndToken();
            return;
        case ',':
            t.TokenType = tktComma;
            Step();
            EndToken();
            return;
        case '.':
            t.TokenType = tktDot;
            Step();
            return;
        default:
            break;
        }
        if (c == ':' && (Next() == '\'' || Next() == '"' || Next() == '[')) {
            t.TokenType = tktString;
            const char close = Next() == '[' ? ']' : Next();
            t.Text.push_back(':');
            Step();
            ReadQuoted(close, false);
            return;
        }
        t.TokenType = IsDigit(c) ? tktInt : tktString;
        Step();
        switch (c) {
        case '-':
        case '+':
        case '*':
        case '/':
        case '=':
            EndToken();
            return;
        case '|':
            Absorb("|");
            return;
        case '<':
            Absorb("=>");
            return;
        case '>':
            Absorb("=");
            return;
        default:
            return;
        }
    }

    // Takes the character at the position into the open token when it is one
    // of Followers, then ends the token.
    void Absorb(std::string_view Followers)
    {
        if (P < S.size() && Followers.find(S[P]) != std::string_view::npos)
            Step();
        EndToken();
    }

    // The position is on the opening character; reads up to and including the
    // closing one. A doubled closing character stands for one.
    void ReadQuoted(char Close, bool Backquoted)
    {
        FQuoteLine = FLine;
        FQuoteColumn = FColumn;
        FQuoteOpen = true;
        FInText = false;
        Step();
        std::string &text = Open().Text;
        // Runs of plain characters are appended whole.
        std::size_t run = P;
        while (P < S.size()) {
            SkipQuotedRun(Close, Backquoted);
            if (P >= S.size())
                break;
            const char c = S[P];
            if (Backquoted && c == '\\') {
                text.append(S, run, P - run);
                Step();
                if (P < S.size() && S[P] != '`') {
                    text.push_back(S[P]);
                    Step();
                }
                run = P;
                continue;
            }
            if (c == Close) {
                text.append(S, run, P - run);
                if (Next() == Close && P + 1 < S.size()) {
                    text.push_back(Close);
                    Step();
                    Step();
                    run = P;
                    continue;
                }
                Step();
                run = P;
                FQuoteOpen = false;
                break;
            }
            Step();
        }
        text.append(S, run, P - run);
        EndToken();
    }

    void EndToken()
    {
        if (!FTokenOpen)
            return;
        FTokenOpen = false;
        TToken &t = Open();
        if (FInText)
            t.Text.assign(S, FTokenStart, P - FTokenStart);
        if (t.TokenType == tktInt &&
            (t.Text.find('.') != std::string::npos || t.Text.find_first_of("Ee") != std::string::npos))
            t.TokenType = tktFloat;
        if (t.TokenType != tktString || FNoLookup)
            return;
        if (!FNoParams && !t.Text.empty() && (t.Text[0] == ':' || t.Text[0] == '?')) {
            BindParameter(t);
            return;
        }
        const int word = FindReservedWord(t.Text);
        if (word >= 0) {
            t.TokenType = tktReservedWord;
            t.ReservedWord = static_cast<TReservedWord>(word);
        }
    }

    void BindParameter(TToken &t)
    {
        t.TokenType = tktParameter;
        const TKLDSQLParam *param = nullptr;
        TKLDLexer::TParamSource source;
        if (t.Text[0] == ':') {
            t.Text.erase(0, 1);
            source.Name = t.Text;
            if (FParams)
                param = FParams->GetParamByName(t.Text);
        } else if (FParams) {
            source.Position = FPositional;
            if (FPositional < FParams->GetCount())
                param = FParams->GetValue(FPositional);
            ++FPositional;
            t.Text = "Param" + std::to_string(FPositional);
        }
        if (!param)
            throw EKLDException(30358, "Value for parameter '%s' not found", {KLDUtf8{t.Text}});
        t.ParamValue = L.OwnValue(*param, std::move(source));
    }

    void EndCommand()
    {
        EndToken();
        if (!FCommandOpen)
            return;
        FCommandOpen = false;
        if (FDepth > 0)
            throw EKLDException(30059, "Missing symbol ')' at line %d, column %d",
                                {FOpenLine, FOpenColumn});
        if (FDepth < 0)
            throw EKLDException(30060, "Unexpected symbol ')' found at line %d, column %d",
                                {FCloseLine, FCloseColumn});
        if (FQuoteOpen)
            throw EKLDException(30061, "Unterminated string at line %d, column %d",
                                {FQuoteLine, FQuoteColumn});
    }

    TKLDLexer &L;
    const std::string &S;
    const TKLDSQLParams *FParams;
    const bool FNoParams;
    std::size_t P = 0;
    std::int32_t FLine = 1, FColumn = 1;
    char FPrev = 0;
    TToken *FOpen = nullptr;
    // Where the open token's text starts, when it is a run of the text.
    std::size_t FTokenStart = 0;
    bool FInText = false;
    bool FTokenOpen = false, FNoLookup = false, FCommandOpen = false, FQuoteOpen = false;
    std::int32_t FDepth = 0;
    std::int32_t FOpenLine = 0, FOpenColumn = 0, FCloseLine = 0, FCloseColumn = 0;
    std::int32_t FQuoteLine = 0, FQuoteColumn = 0;
    std::int32_t FPositional = 0;
};

TKLDLexer::TKLDLexer(std::string_view SQLScript, const TKLDSQLParams *SQLParams, bool NoParams)
    : FSQL(SQLScript)
{
    // Only a text with other than ASCII characters can be bad UTF-8.
    const bool ascii =
        std::all_of(FSQL.begin(), FSQL.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    try {
        if (!ascii)
            platform::Utf8ToUtf16(FSQL);
    } catch (const std::runtime_error &) {
        throw EKLDException(30360, "SQL text is not valid UTF-8");
    }
    TTokenizer(*this, SQLParams, NoParams).Run();
}

TKLDVariant *TKLDLexer::OwnValue(const TKLDVariant &Value, TParamSource Source)
{
    auto copy = std::make_unique<TKLDVariant>();
    copy->Assign(Value, true);
    FParamValues.push_back(std::move(copy));
    FParamSources.push_back(std::move(Source));
    return FParamValues.back().get();
}

const TKLDVariant *TKLDLexer::NewValue(const TParamSource &Source, const TKLDSQLParams *SQLParams) const
{
    if (!SQLParams)
        return nullptr;
    if (!Source.Name.empty())
        return SQLParams->GetParamByName(Source.Name);
    if (Source.Position >= 0 && Source.Position < SQLParams->GetCount())
        return SQLParams->GetValue(Source.Position);
    return nullptr;
}

bool TKLDLexer::CanRebind(const TKLDSQLParams *SQLParams) const
{
    FRebindValues.clear();
    if (FValuesRead)
        return false;
    FRebindValues.reserve(FParamValues.size());
    for (std::size_t i = 0; i < FParamValues.size(); ++i) {
        const TKLDVariant *value = NewValue(FParamSources[i], SQLParams);
        const TKLDVariant &old = *FParamValues[i];
        if (!value || value->DataType() != old.DataType() || value->IsNull() != old.IsNull()) {
            FRebindValues.clear();
            return false;
        }
        FRebindValues.push_back(value);
    }
    return true;
}

void TKLDLexer::Rebind(const TKLDSQLParams *SQLParams)
{
    // The values CanRebind found for these parameters, each looked up once.
    const bool found = FRebindValues.size() == FParamValues.size();
    for (std::size_t i = 0; i < FParamValues.size(); ++i)
        FParamValues[i]->Assign(found ? *FRebindValues[i] : *NewValue(FParamSources[i], SQLParams), true);
    FRebindValues.clear();
}

std::int32_t TKLDLexer::ParamValueIndex(const TKLDVariant *Value) const
{
    for (std::size_t i = 0; i < FParamValues.size(); ++i)
        if (FParamValues[i].get() == Value)
            return static_cast<std::int32_t>(i);
    return -1;
}

bool TKLDLexer::RebindForNewParse(const TKLDSQLParams *SQLParams)
{
    if (FTokensRewritten)
        return false;
    // What a parse read of the values concerned only that parse.
    const bool read = std::exchange(FValuesRead, false);
    if (!CanRebind(SQLParams)) {
        FValuesRead = read;
        return false;
    }
    Rebind(SQLParams);
    CurrentCommandNo = -1;
    for (TSQLCommand &command : Commands)
        command.CurrentTokenNo = 0;
    return true;
}

TSQLCommand *TKLDLexer::Current()
{
    return CurrentCommandNo >= 0 && CurrentCommandNo < NumCommands()
               ? &Commands[static_cast<std::size_t>(CurrentCommandNo)]
               : nullptr;
}

const TSQLCommand *TKLDLexer::Current() const { return const_cast<TKLDLexer *>(this)->Current(); }

bool TKLDLexer::GetNextCommand()
{
    if (CurrentCommandNo < NumCommands())
        ++CurrentCommandNo;
    return CurrentCommandNo < NumCommands();
}

namespace {

bool TokenAt(const TSQLCommand *Command, std::int32_t No, TToken &Token)
{
    if (Command && No >= 0 && No < Command->NumTokens()) {
        Token = Command->Tokens[static_cast<std::size_t>(No)];
        return true;
    }
    Token.TokenType = tktNone;
    Token.ReservedWord = rwNone;
    Token.Text.clear();
    Token.ParamValue = nullptr;
    return false;
}

} // namespace

bool TKLDLexer::GetCurrentToken(TToken &Token) const
{
    const TSQLCommand *c = Current();
    return TokenAt(c, c ? c->CurrentTokenNo : -1, Token);
}

bool TKLDLexer::LookNextToken(TToken &Token) const
{
    const TSQLCommand *c = Current();
    return TokenAt(c, c ? c->CurrentTokenNo + 1 : -1, Token);
}

bool TKLDLexer::GetNextToken(TToken &Token)
{
    const bool found = LookNextToken(Token);
    // Stops one past the end, which reads the same as any later number.
    if (TSQLCommand *c = Current())
        c->CurrentTokenNo = std::min(c->CurrentTokenNo + 1, c->NumTokens());
    return found;
}

const TToken *TKLDLexer::CurrentTokenInPlace() const
{
    const TSQLCommand *c = Current();
    if (!c || c->CurrentTokenNo < 0 || c->CurrentTokenNo >= c->NumTokens())
        return nullptr;
    return &c->Tokens[static_cast<std::size_t>(c->CurrentTokenNo)];
}

const TToken *TKLDLexer::NextTokenInPlace()
{
    if (TSQLCommand *c = Current())
        c->CurrentTokenNo = std::min(c->CurrentTokenNo + 1, c->NumTokens());
    return CurrentTokenInPlace();
}

const TToken *TKLDLexer::SetCurrentTokenNoInPlace(std::int32_t TokenNo)
{
    SetCurrentTokenNo(TokenNo);
    return CurrentTokenInPlace();
}

bool TKLDLexer::GetNextSpecifiedToken(TToken &Token, TTokenTypes TokenTypes)
{
    while (GetNextToken(Token))
        if (InTokenTypes(Token.TokenType, TokenTypes))
            return true;
    return false;
}

std::int32_t TKLDLexer::GetCurrentTokenNo() const
{
    const TSQLCommand *c = Current();
    return c ? c->CurrentTokenNo : 0;
}

bool TKLDLexer::SetCurrentTokenNo(std::int32_t TokenNo, TToken &Token)
{
    SetCurrentTokenNo(TokenNo);
    return GetCurrentToken(Token);
}

bool TKLDLexer::SetCurrentTokenNo(std::int32_t TokenNo)
{
    TSQLCommand *c = Current();
    if (!c)
        return false;
    c->CurrentTokenNo = std::clamp(TokenNo, 0, c->NumTokens());
    return TokenNo < c->NumTokens();
}

void TKLDLexer::AddCommand()
{
    Commands.emplace_back();
    CurrentCommandNo = NumCommands() - 1;
}

void TKLDLexer::AddToken(const TToken &Token)
{
    if (!Current())
        AddCommand();
    TSQLCommand &c = *Current();
    c.Tokens.push_back(Token);
    if (Token.ParamValue)
        c.Tokens.back().ParamValue = OwnValue(*Token.ParamValue, TParamSource{});
    c.CurrentTokenNo = c.NumTokens() - 1;
}

bool IsReservedWord(const TToken &Token, TReservedWord Word)
{
    return Token.TokenType == tktReservedWord && (Token.ReservedWord == Word || Word == rwNone);
}
