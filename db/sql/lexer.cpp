#include "db/sql/lexer.h"

#include "db/sql/sql_params.h"
#include "db/storage/common/exception.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// What the tokenizer asks of a character, one table lookup each.
enum : std::uint8_t {
    kBlank = 1,        // space, tab, CR, LF
    kDigit = 2,        // 0-9
    kWordBreak = 4,    // ends a name or an operator word (a blank, ";", ".", "+", "-", a starter)
    kNumberPart = 8,   // may follow the first digit of a number: a digit, ".", "E", "e", "+", "-"
    kContinuation = 16 // a UTF-8 continuation byte: no column of its own
};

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

constexpr std::array<std::uint8_t, 256> KCharClass = [] {
    std::array<std::uint8_t, 256> a{};
    for (int i = 0; i < 256; ++i) {
        const char c = static_cast<char>(i);
        std::uint8_t f = 0;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            f |= kBlank | kWordBreak;
        if (c >= '0' && c <= '9')
            f |= kDigit | kNumberPart;
        if (c == ';' || c == '.' || c == '+' || c == '-' || IsStarter(c))
            f |= kWordBreak;
        if (c == '.' || c == 'E' || c == 'e' || c == '+' || c == '-')
            f |= kNumberPart;
        if ((i & 0xC0) == 0x80)
            f |= kContinuation;
        a[static_cast<std::size_t>(i)] = f;
    }
    return a;
}();

std::uint8_t CharClass(char c) { return KCharClass[static_cast<unsigned char>(c)]; }
bool IsWhitespace(char c) { return CharClass(c) & kBlank; }
bool IsDigit(char c) { return CharClass(c) & kDigit; }

// Token lists of lexers gone, emptied, for the next lexers of the thread: a
// program runs one statement after another, each text with its own lexer,
// and a list of a few thousand bytes made and freed for each costs more than
// its tokens. A few are kept, none of more tokens than a long statement has.
// A lexer that goes after the thread's kept lists (one held by a static
// object at the program's end) frees its own.
thread_local bool TokenListsGone = false;

class TTokenListPool {
public:
    TTokenListPool() = default;
    TTokenListPool(const TTokenListPool &) = delete;
    TTokenListPool &operator=(const TTokenListPool &) = delete;
    ~TTokenListPool() { TokenListsGone = true; }

    static TTokenListPool *OfThread()
    {
        if (TokenListsGone)
            return nullptr;
        thread_local TTokenListPool pool;
        return &pool;
    }

    std::vector<TToken> Take(std::size_t Reserve)
    {
        if (FCount == 0) {
            std::vector<TToken> tokens;
            tokens.reserve(Reserve);
            return tokens;
        }
        return std::move(FLists[--FCount]);
    }
    void Give(std::vector<TToken> &Tokens)
    {
        if (FCount == kKept || Tokens.capacity() == 0 || Tokens.capacity() > kMostTokens)
            return;
        Tokens.clear();
        FLists[FCount++] = std::move(Tokens);
    }

private:
    static constexpr std::size_t kKept = 4;
    static constexpr std::size_t kMostTokens = 4096;
    std::array<std::vector<TToken>, kKept> FLists;
    std::size_t FCount = 0;
};

std::vector<TToken> NewTokenList(std::size_t Reserve)
{
    if (TTokenListPool *pool = TTokenListPool::OfThread())
        return pool->Take(Reserve);
    std::vector<TToken> tokens;
    tokens.reserve(Reserve);
    return tokens;
}

} // namespace

// One pass over the text. The position only moves forward, every read is
// bounded by the text's size, and nothing recurses. Each token is read whole
// from its first character; between tokens only blanks, comments and ";".
class TKLDLexer::TTokenizer {
public:
    TTokenizer(TKLDLexer &Lexer, const TKLDSQLParams *Params, bool NoParams)
        : L(Lexer), S(Lexer.FSQL), FParams(Params), FNoParams(NoParams)
    {
    }

    void Run()
    {
        while (P < S.size()) {
            const char c = S[P];
            if (IsWhitespace(c)) {
                SkipBlanks();
            } else if (c == ';') {
                EndCommand();
                Step();
            } else if (c == '-' && Next() == '-') {
                while (P < S.size() && S[P] != '\n')
                    Step();
                if (P < S.size())
                    Step();
            } else if (c == '/' && Next() == '*') {
                Step();
                Step();
                while (P < S.size() && !(S[P] == '*' && Next() == '/'))
                    Step();
                if (P < S.size()) {
                    Step();
                    Step();
                }
            } else {
                StartToken(c);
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
        ++P;
    }

    // Steps past the characters up to the next Close (or backslash in a
    // backquoted name), counted as Step counts them.
    void SkipQuotedRun(char Close, bool Backquoted)
    {
        std::size_t q = P;
        std::int32_t line = FLine, column = FColumn;
        const char stop = Backquoted ? '\\' : Close;
        for (; q < S.size(); ++q) {
            const char c = S[q];
            if (c == Close || c == stop)
                break;
            const std::uint8_t f = CharClass(c);
            if (!(f & (kBlank | kContinuation))) {
                ++column;
            } else if (c == '\n') {
                ++line;
                column = 1;
            } else if ((f & kBlank) && c != '\r') {
                ++column;
            }
        }
        P = q;
        FLine = line;
        FColumn = column;
    }

    // Steps past a run of blanks.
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
        P = q;
        FLine = line;
        FColumn = column;
    }

    // The last token of the current command, once there is one.
    TToken &Open() { return *FOpen; }

    // The rest of a name or an operator word: every character up to a break,
    // taken as it is.
    void ReadWord()
    {
        std::size_t q = P;
        std::int32_t column = FColumn;
        for (; q < S.size(); ++q) {
            const std::uint8_t f = CharClass(S[q]);
            if (f & kWordBreak)
                break;
            column += !(f & kContinuation);
        }
        P = q;
        FColumn = column;
        EndToken();
    }

    // The rest of a number, the position past its first digit (or its point):
    // digits, points and exponent marks, a sign right after an exponent mark.
    // A sign elsewhere, a blank, ";" or a starter ends it; any other
    // character is an error.
    void ReadNumber(bool Fractional)
    {
        for (; P < S.size(); ++P, ++FColumn) {
            const char c = S[P];
            const std::uint8_t f = CharClass(c);
            if (f & kDigit)
                continue;
            if (c == '.' || c == 'E' || c == 'e') {
                Fractional = true;
                continue;
            }
            if (c == '+' || c == '-') {
                const char prev = S[P - 1];
                if ((prev == 'E' || prev == 'e') && !(c == '-' && Next() == '-'))
                    continue;
                break;
            }
            if ((f & kBlank) || c == ';' || IsStarter(c))
                break;
            throw EKLDException(kErrInvalidNumericSymbol, {std::string(1, c), FLine, FColumn});
        }
        if (Fractional)
            Open().TokenType = tktFloat;
        EndToken();
    }

    void StartToken(char c)
    {
        if (!FCommandOpen) {
            // About one token for every four characters left, within a bound
            // that keeps a script of many short commands small.
            L.Commands.emplace_back().Tokens = NewTokenList(std::min<std::size_t>((S.size() - P) / 4 + 4, 48));
            FCommandOpen = true;
            FDepth = 0;
            FLiterals = 0;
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
            // A point before a digit starts a number.
            t.TokenType = tktDot;
            Step();
            if (P < S.size() && IsDigit(S[P])) {
                t.TokenType = tktInt;
                ReadNumber(true);
            } else {
                EndToken();
            }
            return;
        case '-':
        case '+':
        case '*':
        case '/':
        case '=':
            t.TokenType = tktString;
            Step();
            EndToken();
            return;
        case '|':
            t.TokenType = tktString;
            Step();
            Absorb("|");
            return;
        case '<':
            t.TokenType = tktString;
            Step();
            Absorb("=>");
            return;
        case '>':
            t.TokenType = tktString;
            Step();
            Absorb("=");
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
        if (IsDigit(c)) {
            t.TokenType = tktInt;
            Step();
            ReadNumber(false);
            return;
        }
        t.TokenType = tktString;
        Step();
        ReadWord();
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
                text.append(S.data() + run, P - run);
                Step();
                if (P < S.size() && S[P] != '`') {
                    text.push_back(S[P]);
                    Step();
                }
                run = P;
                continue;
            }
            text.append(S.data() + run, P - run);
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
        text.append(S.data() + run, P - run);
        EndToken();
    }

    void EndToken()
    {
        if (!FTokenOpen)
            return;
        FTokenOpen = false;
        TToken &t = Open();
        // The text is still empty: appending skips the checks of an assignment.
        if (FInText)
            t.Text.append(S.data() + FTokenStart, P - FTokenStart);
        if (t.TokenType == tktQuotedString || t.TokenType == tktInt || t.TokenType == tktFloat)
            t.LiteralNo = FLiterals++;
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
            throw EKLDException(kErrValueParameterNotFound, {KLDUtf8{t.Text}});
        t.ParamValue = L.OwnValue(*param, std::move(source));
    }

    void EndCommand()
    {
        EndToken();
        if (!FCommandOpen)
            return;
        FCommandOpen = false;
        if (FDepth > 0)
            throw EKLDException(kErrMissingSymbolInNewTokenList, {FOpenLine, FOpenColumn});
        if (FDepth < 0)
            throw EKLDException(kErrUnexpectedSymbolFound, {FCloseLine, FCloseColumn});
        if (FQuoteOpen)
            throw EKLDException(kErrUnterminatedString, {FQuoteLine, FQuoteColumn});
    }

    TKLDLexer &L;
    const std::string &S;
    const TKLDSQLParams *FParams;
    const bool FNoParams;
    std::size_t P = 0;
    std::int32_t FLine = 1, FColumn = 1;
    TToken *FOpen = nullptr;
    // Where the open token's text starts, when it is a run of the text.
    std::size_t FTokenStart = 0;
    bool FInText = false;
    bool FTokenOpen = false, FNoLookup = false, FCommandOpen = false, FQuoteOpen = false;
    std::int32_t FDepth = 0;
    std::int32_t FOpenLine = 0, FOpenColumn = 0, FCloseLine = 0, FCloseColumn = 0;
    std::int32_t FQuoteLine = 0, FQuoteColumn = 0;
    std::int32_t FPositional = 0;
    std::int32_t FLiterals = 0;
};

TKLDLexer::TKLDLexer(std::string_view SQLScript, const TKLDSQLParams *SQLParams, bool NoParams)
    : FSQL(SQLScript)
{
    if (!platform::IsValidUtf8(FSQL))
        throw EKLDException(kErrSqlTextNotUtf8);
    TTokenizer(*this, SQLParams, NoParams).Run();
}

TKLDLexer::~TKLDLexer()
{
    TTokenListPool *pool = TTokenListPool::OfThread();
    if (!pool)
        return;
    for (TSQLCommand &command : Commands)
        pool->Give(command.Tokens);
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
    const std::int32_t index = NewValueIndex(Source, *SQLParams);
    return index < 0 ? nullptr : SQLParams->GetValue(index);
}

std::int32_t TKLDLexer::NewValueIndex(const TParamSource &Source, const TKLDSQLParams &SQLParams)
{
    if (!Source.Name.empty())
        return SQLParams.IndexOfName(Source.Name);
    if (Source.Position >= 0 && Source.Position < SQLParams.GetCount())
        return Source.Position;
    return -1;
}

bool TKLDLexer::SameNamesAsFound(const TKLDSQLParams &SQLParams) const
{
    if (FFoundIndexes.size() != FParamValues.size() ||
        FFoundNames.size() != static_cast<std::size_t>(SQLParams.GetCount()))
        return false;
    for (std::size_t k = 0; k < FFoundNames.size(); ++k) {
        const std::string &name = SQLParams.At(static_cast<std::int32_t>(k)).Name;
        const std::string &found = FFoundNames[k];
        if (name.size() != found.size() || std::memcmp(name.data(), found.data(), name.size()) != 0)
            return false;
    }
    return true;
}

bool TKLDLexer::CanRebind(const TKLDSQLParams *SQLParams) const
{
    // A list renamed only after a new stamp holds the same names while its
    // stamp is the one they were found under; changed in any other way, it
    // has lost its stamp, so that the values found in it are still its own.
    const std::uint64_t stamp = SQLParams ? SQLParams->NamesStamp() : 0;
    const bool sameList = !FValuesRead && stamp != 0 && stamp == FFoundNamesStamp &&
                          FFoundIndexes.size() == FParamValues.size() &&
                          FFoundNames.size() == static_cast<std::size_t>(SQLParams->GetCount());
    if (sameList && FRebindValues.size() == FParamValues.size()) {
        for (std::size_t i = 0; i < FParamValues.size(); ++i) {
            const TKLDVariant &value = *FRebindValues[i];
            const TKLDVariant &old = *FParamValues[i];
            if (value.DataType() != old.DataType() || value.IsNull() != old.IsNull()) {
                FRebindValues.clear();
                FFoundNamesStamp = 0;
                return false;
            }
        }
        return true;
    }
    FRebindValues.clear();
    if (FValuesRead)
        return false;
    if (!SQLParams)
        return FParamValues.empty();
    // A prepared text runs again and again with the same names bound: the
    // places found the last time serve without a look-up by name.
    const bool found = sameList || SameNamesAsFound(*SQLParams);
    FFoundNamesStamp = 0;
    if (!found)
        FFoundIndexes.clear();
    FRebindValues.reserve(FParamValues.size());
    for (std::size_t i = 0; i < FParamValues.size(); ++i) {
        const std::int32_t index = found ? FFoundIndexes[i] : NewValueIndex(FParamSources[i], *SQLParams);
        const TKLDVariant *value = index < 0 ? nullptr : &SQLParams->At(index);
        const TKLDVariant &old = *FParamValues[i];
        if (!value || value->DataType() != old.DataType() || value->IsNull() != old.IsNull()) {
            FRebindValues.clear();
            return false;
        }
        FRebindValues.push_back(value);
        if (!found)
            FFoundIndexes.push_back(index);
    }
    if (!found) {
        FFoundNames.clear();
        for (std::int32_t k = 0; k < SQLParams->GetCount(); ++k)
            FFoundNames.push_back(SQLParams->GetValue(k)->Name);
    }
    FFoundNamesStamp = stamp;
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
    FLiteralsRead = false;
    Rebind(SQLParams);
    CurrentCommandNo = -1;
    for (TSQLCommand &command : Commands)
        command.CurrentTokenNo = 0;
    return true;
}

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
    TSQLCommand *c = Current();
    const bool found = TokenAt(c, c ? c->CurrentTokenNo + 1 : -1, Token);
    // Stops one past the end, which reads the same as any later number.
    if (c)
        c->CurrentTokenNo = std::min(c->CurrentTokenNo + 1, c->NumTokens());
    return found;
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
