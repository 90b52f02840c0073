#pragma once
// TKLDSQLCommand: the base of every statement object. A statement parses
// itself from the lexer's current command when it is made (Create), so a
// statement object always holds a whole parsed command; ExecSQL then runs it.
// The parsing services here are the ones every statement shares: tokens,
// table names (MEMORY, a database file before ".", an alias, PASSWORD),
// name and field lists, and the private components a statement works
// through so that it never disturbs the application's own.

#include "db/sql/lexer.h"
#include "db/storage/common/native_errors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKLDAO;
class TKLDCursor;
class TKLDDataSet;
class TKLDDatabase;
class TKLDExprNodeConst;
class TKLDQuery;
class TKLDTable;
struct TKLDIndexField;

// One field reference of a field list: its table (possibly empty) and name.
struct TKLDFieldRef {
    std::string TableName;
    std::string FieldName;
};
using TKLDFields = std::vector<TKLDFieldRef>;

// The private database and table components of OpenTargetTable.
struct TKLDTargetTable {
    TKLDTargetTable();
    ~TKLDTargetTable();
    TKLDTargetTable(const TKLDTargetTable &) = delete;
    TKLDTargetTable &operator=(const TKLDTargetTable &) = delete;

    std::unique_ptr<TKLDDatabase> Database;
    std::unique_ptr<TKLDTable> Table;
};

class TKLDSQLCommand {
public:
    virtual ~TKLDSQLCommand();
    TKLDSQLCommand(const TKLDSQLCommand &) = delete;
    TKLDSQLCommand &operator=(const TKLDSQLCommand &) = delete;

    // Makes a statement of class T and parses it; a parse error leaves no object.
    template <typename T, typename... Args>
    static std::unique_ptr<T> Create(TKLDLexer &Lexer, TKLDQuery &Query, Args &&...args)
    {
        std::unique_ptr<T> command(new T(Lexer, Query, std::forward<Args>(args)...));
        command->Parse();
        return command;
    }

    virtual void Parse() = 0;
    // IsRoot: the statement is a command of its own, not part of another one.
    // ReadOnly receives whether a result may be edited.
    virtual void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly,
                         TKLDAO *ParentQueryAO, TKLDCursor *ParentCursor) = 0;
    // A statement that can run again with new parameter values of the same
    // types gives the constants it copied from parameters, so that they take
    // the new values instead of the text being parsed again; nullptr for a
    // statement that must be parsed for every run.
    virtual const std::vector<TKLDExprNodeConst *> *ParameterConstants() { return nullptr; }
    // Whether ExecSQL can run the statement again on its parse, its last
    // run having succeeded.
    virtual bool CanRunAgain() { return false; }
    // Readies a statement that is to run more than once: it then keeps what
    // it needs to run again on its parse.
    virtual void KeepParse() {}
    // Frees the result, the operator tree and the tables of the last run,
    // keeping the parse for the next ExecSQL: False, freeing nothing, when
    // the statement cannot run again on its parse.
    virtual bool ReleaseRun() { return false; }
    // A statement kept with its parse that reads its parameters only as
    // constants of its expressions adds those constants to Constants: those
    // of the parse and of the copies its next build takes. False when a
    // parameter may be read elsewhere (a subquery, a derived table).
    virtual bool CollectParseConstants(std::vector<TKLDExprNodeConst *> & /*Constants*/) { return false; }
    // A statement that CanRunAgain and holds its literals only as constants
    // of its expressions adds those constants to Constants (each with its
    // TKLDExprNodeConst::LiteralNo), so that the same command with other
    // literals runs on its parse: those of the parse and of the copies its
    // next build takes. False when a literal may be read otherwise.
    virtual bool CollectLiteralConstants(std::vector<TKLDExprNodeConst *> & /*Constants*/) { return false; }
    // Whether the constants CollectLiteralConstants gives stay the same from
    // one run to the next: no run builds copies of them.
    virtual bool KeepsLiteralConstants() const { return false; }
    // The result of the last ExecSQL; it lives as long as the statement.
    virtual TKLDCursor *GetResultCursor() { return nullptr; }
    virtual TKLDDataSet *GetResultDataset() { return nullptr; }

    TKLDLexer *LLex;
    TToken Token;
    TKLDQuery *LQuery;
    std::int64_t RowsAffected = 0;
    // The target table is in the MEMORY database.
    bool IntoMemory = false;

protected:
    TKLDSQLCommand(TKLDLexer &Lexer, TKLDQuery &Query) : LLex(&Lexer), LQuery(&Query) {}

    // Token := the lexer's current token; False past the end of the command.
    bool ReadCurrentToken();
    // Token := the next token; False past the end.
    bool ReadNextToken();
    // Reads the next token; at the end of the command raises 30161 at the
    // last token read; with TokenTypes not empty, a token of another type
    // raises NativeErrorCode with ErrorMsg (token text, line, column).
    // NativeErrorCode -1 checks nothing.
    bool ExpectNextToken(TTokenTypes TokenTypes, const TKLDNativeError &Error);
    // Raises NativeErrorCode with ErrorMsg formatted with Token's text, line and column.
    [[noreturn]] void RaiseAtToken(const TKLDNativeError &Error) const;
    [[noreturn]] void RaiseAtToken(const TKLDNativeError &Error, const TToken &At) const;
    // "Unexpected end of SQL command found at line %d, column %d" at Token.
    [[noreturn]] void RaiseUnexpectedEnd(const TKLDNativeError &Error) const;
    // "Token '%s' expected, but '%s' found ...": Word expected at Token.
    [[noreturn]] void RaiseTokenExpected(const TKLDNativeError &Error, TReservedWord Word) const;

    // The table-name syntax, from the current token; reading moves past it.
    void ParseTableName(std::string &DatabaseName, std::string &TableName, bool &InMemory,
                        std::string &Password, std::string &Pseudonym);
    // An alias at the current token; reading moves past it.
    bool CheckPseudonym(std::string &Pseudonym);
    // "name {, name}" from the current token into List, created on first use.
    void ParseNameList(std::unique_ptr<std::vector<std::string>> &List);
    // "field {, field}" from the current token, each a plain field reference.
    void ParseFieldList(std::unique_ptr<TKLDFields> &Fields);
    // One column of an index's list (CREATE INDEX, a table's indexes): its
    // name at the current token, then DESC, ASC, NOCASE or CASE up to the ","
    // or ")" after it; the end of the command raises EndErrorCode. Defined
    // beside the table statements that own TKLDIndexField.
    TKLDIndexField ParseIndexColumn(const TKLDNativeError &EndError);
    // The text a name token stands for: a parameter's value, checked to be a
    // name and never taken as SQL text, or the token's own text.
    std::string NameOfToken(const TToken &NameToken) const;
    // A parameter's value as text, or the token's own text.
    std::string TextOfToken(const TToken &ValueToken) const;

    // Private components for the statement: a database component of its own
    // (settings of the query's, a unique name) and a table component over it
    // when a file name is given, else over the query's database.
    std::unique_ptr<TKLDTargetTable> OpenTargetTable(TKLDQuery &Query,
                                                     const std::string &DatabaseFileName,
                                                     const std::string &TableName,
                                                     const std::string &Password, bool InMemory);
    void CloseTargetTable(std::unique_ptr<TKLDTargetTable> &Target) { Target.reset(); }
};

// Base of the statements with a result set (SELECT and its set operations).
class TKLDSQLCursorCommand : public TKLDSQLCommand {
public:
    TKLDCursor *GetResultCursor() override;
    TKLDDataSet *GetResultDataset() override { return ResultDataset; }

    // Whether every condition of the statement went into the operator tree.
    virtual bool AllConditionsApplied() = 0;

    // The result, kept alive by the statement; nullptr before ExecSQL.
    TKLDDataSet *ResultDataset = nullptr;
    std::string IntoDatabase;
    std::string IntoTable;
    bool IntoImmediate = false;

protected:
    using TKLDSQLCommand::TKLDSQLCommand;
};

// A table-name token kind: a name, quoted string, bracketed name, reserved
// word or parameter.
inline constexpr TTokenTypes NameTokenTypes =
    TokenTypeSet({tktString, tktQuotedString, tktBracketedString, tktReservedWord, tktParameter});
