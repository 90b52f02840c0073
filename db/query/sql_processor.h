#pragma once
// TKLDSQLProcessor: runs the SQL text of a query component. Each run makes a
// new lexer over the text (binding the parameter list), then takes the
// ";"-separated commands one by one: the first words choose the statement
// class (the dispatch table in sql_processor.cpp), the statement parses
// itself and runs, and its row count adds to RowsAffected. A command that
// fails stops the run; the commands before it keep their effects. The last
// statement object lives until the next run, since its result is the cursor
// the query reads. A prepared text of one command that can run again (see
// TKLDSQLCommand::ParameterConstants) is parsed once: later runs give its
// parameter tokens and constants the new values, as long as each keeps the
// type and nullness it was parsed with. Any other run of the same text
// parses its commands again from the tokens, which take the new values on
// the same condition. A text of one SELECT, INSERT ... VALUES, UPDATE or
// DELETE keeps its statement once it ran, closed or not: later runs build
// on its parse (TKLDSQLCommand::CanRunAgain), its parameters, if any, read
// only as constants that take the new values (CollectParseConstants), and
// so do texts that differ from it only in their literals
// (TakeTextWithOtherLiterals); a failed run drops it.

#include "db/sql/lexer.h"
#include "db/sql/sql_params.h"
#include "db/sql/variant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TKLDCursor;
class TKLDExprNodeConst;
class TKLDLexer;
class TKLDQuery;
class TKLDSQLCommand;

class TKLDSQLProcessor {
public:
    explicit TKLDSQLProcessor(TKLDQuery &Query);
    TKLDSQLProcessor(const TKLDSQLProcessor &) = delete;
    TKLDSQLProcessor &operator=(const TKLDSQLProcessor &) = delete;
    virtual ~TKLDSQLProcessor();

    // Keeps the text; nothing is checked before a run.
    void PrepareStatement(std::string_view SQLText)
    {
        FSqlText = std::string(SQLText);
        FParsed = false;
        FKeptLiterals = TKeptLiterals::Unknown;
    }
    // Runs every command; the cursor over the last command's result, or
    // nullptr when it has none. The cursor lives until the next run.
    TKLDCursor *OpenQuery();
    // Runs every command and keeps no result.
    void ExecuteQuery();
    // Frees the last statement and its result, keeping the tokens of the
    // text for a later run.
    void ReleaseStatement();
    // Takes SQLText, a text that differs from its own only in the literals
    // (quoted texts and numbers), for the statement it kept, when that one
    // holds its literals only as constants (TKLDSQLCommand::
    // CollectLiteralConstants) and each new literal reads as a value of the
    // type and nullness of the one it replaces: the constants take the new
    // values, and the statement runs on its parse. False, changing nothing,
    // otherwise.
    bool TakeTextWithOtherLiterals(const std::string &SQLText);

    TKLDQuery *KLDQuery;
    bool FReadOnly = false;
    bool FRequestLive = false;
    bool FInMemory = false;
    std::int64_t FRowsAffected = 0;
    std::unique_ptr<TKLDLexer> FLex;
    std::string FSqlText;
    TKLDSQLParams FSQLParams;
    // The command being run, or the last one run.
    std::unique_ptr<TKLDSQLCommand> Queries;
    // How many commands were parsed, each parse again counted: a run that
    // reused the parsed command leaves it unchanged.
    std::int64_t ParseCount() const { return FParseCount; }

private:
    void RunCommands();
    bool ParseNextCommand();
    // The last run parsed one command that ran: it takes the parameters'
    // new values and the text is not parsed again when it can.
    bool RebindParsedCommand();
    // The parsed command runs again as it is: one command of a text without
    // parameters that can run again on its parse.
    bool RunsParsedCommandAgain();
    // The kept SELECT's parse takes the parameters' new values through its
    // constants; False, changing nothing, when it cannot.
    bool RebindKeptParse();

    bool FParsed = false;
    std::int64_t FParseCount = 0;
    // ReleaseStatement kept the statement of a run that succeeded.
    bool FKeptCommand = false;
    // For each parameter constant of the parsed command, the parameter token
    // it copies; set by its first run again, once the constants are found to
    // hold the tokens' values unchanged.
    std::optional<std::vector<std::int32_t>> FConstantTokens;
    // RebindKeptParse's lists, kept for their blocks.
    std::vector<TKLDExprNodeConst *> FParseConstants;
    std::vector<bool> FParamsSeen;
    // The literals of the text, as the lexer read them, with their values:
    // False when the text holds what TakeTextWithOtherLiterals cannot read.
    bool FindKeptLiterals();

    // The literals of the text, where they stand, and their values, found
    // once for a parse (FKeptLiterals) and brought up to date by each text
    // taken in its place; FNewLiterals, those of the text being taken.
    struct TLiteral {
        TTokenType Type = tktNone;
        // As read: a kept literal's token holds the text of the last take.
        std::string Text;
        // A kept literal's value, and room for the one of a text being
        // taken in its place: taking it swaps the two.
        TKLDVariant Values[2];
        std::uint8_t Now = 0;
        const TKLDVariant &Value() const { return Values[Now]; }
        TKLDVariant &Value() { return Values[Now]; }
        TKLDVariant &NextValue() { return Values[Now ^ 1]; }
        std::size_t Start = 0;
        std::size_t End = 0;
        // A new literal written as the one it replaces: its value is that one's.
        bool AsBefore = false;
        // The literal's token in the command.
        std::size_t Token = 0;
    };
    std::vector<TLiteral> FOldLiterals;
    std::vector<TLiteral> FNewLiterals;
    // Whether the parse's literals were looked for, and could be read.
    enum class TKeptLiterals : std::uint8_t { Unknown, Found, Unreadable };
    TKeptLiterals FKeptLiterals = TKeptLiterals::Unknown;
    std::vector<TKLDExprNodeConst *> FLiteralConstants;
    std::vector<bool> FLiteralsSeen;
    // Whether FLiteralConstants hold each literal's value, every literal
    // in one of them at least.
    bool LiteralConstantsHold();
};

// The processor of the local engine, the one the query component makes.
class TKLDLocalSQLProcessor : public TKLDSQLProcessor {
public:
    TKLDLocalSQLProcessor(TKLDQuery &Query, bool RequestLive, bool InMemory);
};

// Text of SQL that can be shown to a person: the quoted value after each
// PASSWORD word is replaced by asterisks.
std::string RedactSQLPasswords(std::string_view SQLText);
