#pragma once
// The SQL lexer: one pass over an SQL text (UTF-8) that splits it into
// commands at ";" and each command into tokens, binding parameters on the
// way. Parsers then walk the tokens of the current command with a cursor,
// look ahead, and step back by setting the cursor to a saved number.
//
// Lines and columns count characters from 1: LF starts a new line, CR counts
// for nothing, any other character (a multi-byte UTF-8 sequence included) is
// one column. Comments run from "--" to the end of the line and from "/*" to
// "*/" (or the end of the text).

#include "db/sql/reserved_words.h"
#include "db/sql/variant.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDSQLParams;

// The ordinals are fixed: parsers pass sets of them as bit masks.
enum TTokenType : std::uint8_t {
    tktNone,             // no token: past the end of a command
    tktString,           // a name or an operator word; a backquoted name
    tktQuotedString,     // text in single or double quotes
    tktBracketedString,  // a name in square brackets
    tktInt,              // a number without a point or an exponent
    tktFloat,            // a number with a point or an exponent
    tktReservedWord,     // an unquoted word of the reserved-word table
    tktParameter,        // a parameter marker with its bound value
    tktLeftParenthesis,  // "("
    tktRightParenthesis, // ")"
    tktComma,            // ","
    tktDot,              // "." qualifying a name
};

using TTokenTypes = std::uint32_t;
constexpr TTokenTypes TokenTypeSet(std::initializer_list<TTokenType> Types)
{
    TTokenTypes set = 0;
    for (TTokenType t : Types)
        set |= TTokenTypes{1} << t;
    return set;
}
constexpr bool InTokenTypes(TTokenType Type, TTokenTypes Set) { return (Set >> Type) & 1u; }

struct TToken {
    TTokenType TokenType = tktNone;
    TReservedWord ReservedWord = rwNone;
    // Of a quoted text or a number, its place among the command's literals
    // from 0; -1 for any other token.
    std::int32_t LiteralNo = -1;
    // Without the quotes for quoted forms (a doubled closing quote reduced to
    // one); the parameter's name for a parameter.
    std::string Text;
    // The bound value of a parameter token, owned by the lexer; nullptr otherwise.
    TKLDVariant *ParamValue = nullptr;
    std::int32_t LineNum = 0;
    std::int32_t ColumnNum = 0;
};

struct TSQLCommand {
    std::vector<TToken> Tokens;
    std::int32_t CurrentTokenNo = 0;
    std::int32_t NumTokens() const { return static_cast<std::int32_t>(Tokens.size()); }
};

class TKLDLexer {
public:
    // Tokenizes the whole text; every tokenizing error is raised here. SQLParams
    // is only read, and only here. With NoParams ":x" and "?" are plain words.
    TKLDLexer(std::string_view SQLScript, const TKLDSQLParams *SQLParams, bool NoParams);
    TKLDLexer(const TKLDLexer &) = delete;
    TKLDLexer &operator=(const TKLDLexer &) = delete;
    // Gives the commands' token lists back for the next lexer of the thread.
    ~TKLDLexer();

    std::int32_t NumCommands() const { return static_cast<std::int32_t>(Commands.size()); }
    // Selects the next command (the first on the first call); False past the last.
    bool GetNextCommand();

    // All False, with a tktNone token, outside a command's tokens.
    bool GetCurrentToken(TToken &Token) const;
    bool LookNextToken(TToken &Token) const;
    // LookNextToken, then the cursor moves on whether or not there was a token.
    bool GetNextToken(TToken &Token);
    // The same in place, valid while the lexer's tokens stay as they are;
    // nullptr outside a command's tokens.
    const TToken *CurrentTokenInPlace() const
    {
        const TSQLCommand *c = Current();
        if (!c || c->CurrentTokenNo < 0 || c->CurrentTokenNo >= c->NumTokens())
            return nullptr;
        return &c->Tokens[static_cast<std::size_t>(c->CurrentTokenNo)];
    }
    const TToken *NextTokenInPlace()
    {
        if (TSQLCommand *c = Current())
            c->CurrentTokenNo = c->CurrentTokenNo < c->NumTokens() ? c->CurrentTokenNo + 1 : c->NumTokens();
        return CurrentTokenInPlace();
    }
    const TToken *SetCurrentTokenNoInPlace(std::int32_t TokenNo);
    // Steps forward until the current token's type is in TokenTypes.
    bool GetNextSpecifiedToken(TToken &Token, TTokenTypes TokenTypes);
    std::int32_t GetCurrentTokenNo() const
    {
        const TSQLCommand *c = Current();
        return c ? c->CurrentTokenNo : 0;
    }
    bool SetCurrentTokenNo(std::int32_t TokenNo, TToken &Token);
    bool SetCurrentTokenNo(std::int32_t TokenNo);

    // Build a lexer from tokens made elsewhere: an empty command made current,
    // and a token appended to it with the cursor on it (a parameter value is copied).
    void AddCommand();
    void AddToken(const TToken &Token);

    // -- Running a parsed text again with new parameter values
    // A parse that reads a parameter's value for more than a constant's copy
    // (a name, a pattern it rewrites, a count) says so here: its result then
    // holds only for the values it was parsed with.
    void MarkValuesRead() { FValuesRead = true; }
    // A parse that rewrites the tokens (DELETE read as a SELECT) says so
    // here: they no longer read as the text for a new parse.
    void MarkTokensRewritten() { FTokensRewritten = true; }
    // A parse that decides by a literal's value (a pattern it may cut)
    // says so here: its result then holds only for the text it was parsed
    // from, not for the same text with other literals.
    void MarkLiteralsRead() { FLiteralsRead = true; }
    bool LiteralsRead() const { return FLiteralsRead; }
    // Whether SQLParams gives every parameter token a value of the type and
    // nullness it was parsed with, no value having been read by the parse:
    // the parse then holds for the new values.
    bool CanRebind(const TKLDSQLParams *SQLParams) const;
    // Whether a token of the text is a parameter.
    bool HasParameters() const { return !FParamValues.empty(); }
    std::size_t ParamValueCount() const { return FParamValues.size(); }
    // After CanRebind: the parameter tokens take the new values.
    void Rebind(const TKLDSQLParams *SQLParams);
    // Which parameter token's value lies at Value; -1 for none.
    std::int32_t ParamValueIndex(const TKLDVariant *Value) const;
    // After CanRebind: the new value for the parameter token at Index, which
    // keeps the value it was parsed with.
    const TKLDVariant &ReboundValue(std::int32_t Index) const
    {
        return *FRebindValues[static_cast<std::size_t>(Index)];
    }
    // For a text parsed again from its tokens: when no parse rewrote them
    // and SQLParams gives every parameter token a value of the type and
    // nullness it has, the tokens take the new values, no value counts as
    // read and the first command comes next; False, changing nothing,
    // otherwise.
    bool RebindForNewParse(const TKLDSQLParams *SQLParams);

    std::string FSQL;
    std::vector<TSQLCommand> Commands;
    std::int32_t CurrentCommandNo = -1;

private:
    class TTokenizer;

    // Where a parameter token's value comes from: a name, else a position
    // among the "?" markers; neither for a token copied from elsewhere.
    struct TParamSource {
        std::string Name;
        std::int32_t Position = -1;
    };

    TSQLCommand *Current()
    {
        return CurrentCommandNo >= 0 && CurrentCommandNo < NumCommands()
                   ? &Commands[static_cast<std::size_t>(CurrentCommandNo)]
                   : nullptr;
    }
    const TSQLCommand *Current() const { return const_cast<TKLDLexer *>(this)->Current(); }
    TKLDVariant *OwnValue(const TKLDVariant &Value, TParamSource Source);
    const TKLDVariant *NewValue(const TParamSource &Source, const TKLDSQLParams *SQLParams) const;
    // The index in SQLParams of the value for Source; -1 for none.
    static std::int32_t NewValueIndex(const TParamSource &Source, const TKLDSQLParams &SQLParams);
    // Whether SQLParams holds the names FFoundNames holds, in that order.
    bool SameNamesAsFound(const TKLDSQLParams &SQLParams) const;

    std::vector<std::unique_ptr<TKLDVariant>> FParamValues;
    std::vector<TParamSource> FParamSources;
    bool FValuesRead = false;
    bool FTokensRewritten = false;
    bool FLiteralsRead = false;
    // What the last CanRebind found, in the order of FParamValues.
    mutable std::vector<const TKLDVariant *> FRebindValues;
    // Where the last CanRebind that found every value found each one, and
    // the names the list held then: a name's place depends on those alone.
    mutable std::vector<std::int32_t> FFoundIndexes;
    mutable std::vector<std::string> FFoundNames;
    // The names stamp of the list when FFoundNames was last found to hold;
    // 0 for none.
    mutable std::uint64_t FFoundNamesStamp = 0;
};

// True for a reserved-word token that is Word, or any one when Word is rwNone.
bool IsReservedWord(const TToken &Token, TReservedWord Word);
