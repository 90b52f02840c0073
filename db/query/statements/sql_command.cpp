/*
 * Gives the SQL statement parsers their common reading steps and sets up the tables they work on.
 * The parse helpers share one lexer and one current token: each starts on the token it is to read
 * and leaves the first one it did not use, so they can be called one after another. Names and
 * texts may be written in the command or come from a parameter's value, which is read during the
 * parse. Syntax errors leave as exceptions carrying the line and column of a token.
 */
#include "db/query/statements/sql_command.h"
#include "db/storage/common/unique_name.h"

#include "db/access/database.h"
#include "db/access/table.h"
#include "db/sql/expression.h"
#include "db/query/query.h"
#include "db/sql/variant.h"
#include "db/storage/common/exception.h"
#include "platform/locale/cp1252.h"

#include <cctype>

namespace {

constexpr TTokenTypes PlainNameTypes = TokenTypeSet({tktString, tktQuotedString, tktBracketedString});
// Without AS, a quoted string is not taken as an alias and stays unread for the caller; after AS
// it is accepted.
constexpr TTokenTypes AliasTypes = TokenTypeSet({tktString, tktBracketedString, tktParameter});
constexpr TTokenTypes AsAliasTypes =
    TokenTypeSet({tktString, tktQuotedString, tktBracketedString, tktParameter});
constexpr TTokenTypes PasswordTypes = TokenTypeSet({tktQuotedString, tktParameter});

// A name from a parameter must be a plain name: no quotes, separators,
// operators or control characters that could make it more than one name.
bool IsAcceptableName(std::string_view Name)
{
    // The limit of 255 counts bytes of UTF-8, not characters. The empty name fails here too, which
    // is how a NULL parameter is refused as a name.
    if (Name.empty() || Name.size() > 255 || Name.front() == ' ' || Name.back() == ' ')
        return false;
    for (unsigned char c : Name) {
        if (c < 0x20 || c == 0x7F)
            return false;
        // Bytes from 0x80 up belong to non-ASCII characters and pass. "Order Items" is accepted,
        // while "a.b" fails at the dot, so a parameter cannot bring its own database part.
        if (c < 0x80 && !(std::isalnum(c) || c == '_' || c == ' ' || c == '$' || c == '-' || c == '#'))
            return false;
    }
    return true;
}

// NULL becomes empty text; other values are converted to UTF-8 from the wide or the ANSI form.
std::string ValueText(const TKLDVariant &Value)
{
    if (Value.IsNull())
        return {};
    if (Value.IsWideStringDataType())
        return platform::Utf16ToUtf8(Value.AsWideString());
    return platform::Cp1252ToUtf8(Value.AsAnsiString());
}

} // namespace

TKLDTargetTable::TKLDTargetTable() = default;
TKLDTargetTable::~TKLDTargetTable()
{
    // The table goes first: it holds the database through its session.
    Table.reset();
    Database.reset();
}

TKLDSQLCommand::~TKLDSQLCommand() = default;

bool TKLDSQLCommand::ReadCurrentToken() { return LLex->GetCurrentToken(Token); }

bool TKLDSQLCommand::ReadNextToken() { return LLex->GetNextToken(Token); }

void TKLDSQLCommand::RaiseAtToken(const TKLDNativeError &Error) const { RaiseAtToken(Error, Token); }

// The token is passed in because Token may already have moved on, or its text may have to be
// masked.
void TKLDSQLCommand::RaiseAtToken(const TKLDNativeError &Error, const TToken &At) const
{
    throw EKLDException(Error, {KLDUtf8{At.Text}, At.LineNum, At.ColumnNum});
}

void TKLDSQLCommand::RaiseUnexpectedEnd(const TKLDNativeError &Error) const
{
    throw EKLDException(Error, {Token.LineNum, Token.ColumnNum});
}

void TKLDSQLCommand::RaiseTokenExpected(const TKLDNativeError &Error, TReservedWord Word) const
{
    throw EKLDException(Error, {ReservedWordText(Word), KLDUtf8{Token.Text}, Token.LineNum, Token.ColumnNum});
}

// Returns true or throws, never false. TokenTypes 0 accepts a token of any type.
bool TKLDSQLCommand::ExpectNextToken(TTokenTypes TokenTypes, const TKLDNativeError &Error)
{
    // Reading overwrites Token, so this copy lets the error for a command that ends too early
    // point at the last token read.
    const TToken last = Token;
    if (!ReadNextToken())
        throw EKLDException(kErrUnexpectedEndSqlCommandInExpectNextToken, {last.LineNum, last.ColumnNum});
    if (TokenTypes != 0 && !InTokenTypes(Token.TokenType, TokenTypes))
        RaiseAtToken(Error);
    return true;
}

// Text written in the command is returned as it stands; only a parameter's value goes through
// IsAcceptableName. The error shows the token's text, not the refused value.
std::string TKLDSQLCommand::NameOfToken(const TToken &NameToken) const
{
    if (NameToken.TokenType != tktParameter)
        return NameToken.Text;
    LLex->MarkValuesRead();
    std::string name = NameToken.ParamValue ? ValueText(*NameToken.ParamValue) : std::string();
    if (!IsAcceptableName(name))
        throw EKLDException(kErrParameterNameInvalid,
                            {KLDUtf8{NameToken.Text}, NameToken.LineNum, NameToken.ColumnNum});
    return name;
}

// Unlike NameOfToken, this puts no limit on the characters, and a NULL or absent value gives an
// empty string.
std::string TKLDSQLCommand::TextOfToken(const TToken &ValueToken) const
{
    if (ValueToken.TokenType != tktParameter)
        return ValueToken.Text;
    LLex->MarkValuesRead();
    return ValueToken.ParamValue ? ValueText(*ValueToken.ParamValue) : std::string();
}

// Reads an optional MEMORY, a name with an optional database part, an alias and a PASSWORD clause,
// in that order. DatabaseName and Pseudonym are cleared when absent, but Password keeps what the
// caller had in it.
void TKLDSQLCommand::ParseTableName(std::string &DatabaseName, std::string &TableName, bool &InMemory,
                                    std::string &Password, std::string &Pseudonym)
{
    ReadCurrentToken();
    if (!InTokenTypes(Token.TokenType, NameTokenTypes))
        RaiseAtToken(kErrTableNameExpectedInParseTableName);
    InMemory = false;
    if (IsReservedWord(Token, rwMEMORY)) {
        InMemory = true;
        ReadNextToken();
        if (!InTokenTypes(Token.TokenType, NameTokenTypes))
            RaiseAtToken(kErrTableNameExpectedInParseTableName2);
    }
    std::string name = NameOfToken(Token);
    ReadNextToken();
    DatabaseName.clear();
    // Only the token after the first name tells what that name was: in db1.Orders the dot moves
    // db1 to DatabaseName and Orders is read as the table, while in Orders alone the first name is
    // the table.
    if (Token.TokenType == tktDot) {
        DatabaseName = std::move(name);
        ReadNextToken();
        if (!InTokenTypes(Token.TokenType, NameTokenTypes))
            RaiseAtToken(kErrTableNameExpectedInParseTableName);
        name = NameOfToken(Token);
        ReadNextToken();
    }
    TableName = std::move(name);
    // PASSWORD cannot be swallowed as an alias, since AliasTypes holds no reserved words.
    CheckPseudonym(Pseudonym);
    if (IsReservedWord(Token, rwPASSWORD)) {
        ReadNextToken();
        if (!InTokenTypes(Token.TokenType, PasswordTypes)) {
            // What stands there may be the password written without quotes.
            TToken shown = Token;
            shown.Text = "********";
            RaiseAtToken(kErrQuotedPasswordExpectedInParseTableName, shown);
        }
        Password = TextOfToken(Token);
        ReadNextToken();
    }
    // Each call overwrites this member, so it describes the last table name parsed.
    IntoMemory = InMemory;
}

// Expects Token to be read already. Without an alias it uses no token and returns false; after AS
// an alias is required.
bool TKLDSQLCommand::CheckPseudonym(std::string &Pseudonym)
{
    Pseudonym.clear();
    if (IsReservedWord(Token, rwAS)) {
        ReadNextToken();
        if (!InTokenTypes(Token.TokenType, AsAliasTypes))
            RaiseAtToken(kErrFieldPseudonymExpectedInCheckPseudonym);
    } else if (!InTokenTypes(Token.TokenType, AliasTypes)) {
        return false;
    }
    Pseudonym = NameOfToken(Token);
    ReadNextToken();
    return true;
}

// Appends to a list that already exists and keeps duplicates. At least one name is required, and
// parameters are refused.
void TKLDSQLCommand::ParseNameList(std::unique_ptr<std::vector<std::string>> &List)
{
    if (!List)
        List = std::make_unique<std::vector<std::string>>();
    ReadCurrentToken();
    if (!InTokenTypes(Token.TokenType, PlainNameTypes))
        RaiseAtToken(kErrFieldNameExpectedInParseNameList);
    List->push_back(Token.Text);
    ReadNextToken();
    while (Token.TokenType == tktComma) {
        ReadNextToken();
        if (!InTokenTypes(Token.TokenType, PlainNameTypes))
            RaiseAtToken(kErrUnexpectedTokenFoundInParseNameList);
        List->push_back(Token.Text);
        ReadNextToken();
    }
}

void TKLDSQLCommand::ParseFieldList(std::unique_ptr<TKLDFields> &Fields)
{
    if (!Fields)
        Fields = std::make_unique<TKLDFields>();
    const TKLDNativeError *notAField = &kErrFieldNameExpectedInParseFieldList;
    for (;;) {
        ReadCurrentToken();
        // The expression parser moves the lexer on, so the start is kept for the error to point at
        // the item's beginning.
        const TToken start = Token;
        TKLDExpression expr;
        expr.ParseForValueExpression(&LQuery->ExprDataset(), *LLex);
        // Each item is parsed as a whole expression, which lets a field carry its table name;
        // anything other than a plain field is then refused.
        if (expr.IsEmpty() || !expr.IsField())
            RaiseAtToken(*notAField, start);
        TKLDFieldRef ref;
        expr.GetFieldInfo(ref.TableName, ref.FieldName);
        Fields->push_back(std::move(ref));
        // The parser above advanced the lexer, not Token, which must be refreshed before the test
        // for a comma.
        ReadCurrentToken();
        if (Token.TokenType != tktComma)
            return;
        ReadNextToken();
        if (!InTokenTypes(Token.TokenType, TokenTypeSet({tktString, tktQuotedString, tktBracketedString,
                                                         tktReservedWord})))
            RaiseAtToken(kErrUnexpectedTokenFoundInParseFieldList);
        notAField = &kErrFieldNameExpectedInParseFieldList2;
    }
}

// The table is only configured here; no open is called. The result owns the table and, for another
// file, its database too.
std::unique_ptr<TKLDTargetTable> TKLDSQLCommand::OpenTargetTable(TKLDQuery &Query,
                                                                 const std::string &DatabaseFileName,
                                                                 const std::string &TableName,
                                                                 const std::string &Password, bool InMemory)
{
    auto target = std::make_unique<TKLDTargetTable>();
    target->Table = std::make_unique<TKLDTable>();
    TKLDTable &table = *target->Table;
    table.SetSessionName(Query.SessionName());
    table.SetTableName(TableName);
    // Memory takes precedence: a database file name or password given with it is not used.
    if (InMemory || Query.InMemory()) {
        table.SetInMemory(true);
        return target;
    }
    if (DatabaseFileName.empty()) {
        table.SetDatabaseName(Query.DatabaseName());
        return target;
    }
    // A table of another file goes through a database of its own.
    target->Database = std::make_unique<TKLDDatabase>(&Query.DBSession());
    TKLDDatabase &database = *target->Database;
    // The separate database follows the sharing and temporary file settings of the query's own
    // database, if there is one.
    if (TKLDDatabase *own = Query.Database()) {
        database.SetMultiUser(own->MultiUser());
        database.SetDisableTempFiles(own->DisableTempFiles());
    }
    database.SetDatabaseFileName(DatabaseFileName);
    database.SetSessionName(Query.SessionName());
    for (;;) {
        try {
            database.SetDatabaseName(GenerateUniqueName("TEMP_DB"));
            break;
        } catch (const std::exception &) {
            // A name already taken in the session: make another one.
        }
    }
    database.SetPassword(Password);
    database.SetSilentMode(true);
    // The table finds its database by name, so this must come after the loop has settled on one.
    table.SetDatabaseName(database.DatabaseName());
    return target;
}

TKLDCursor *TKLDSQLCursorCommand::GetResultCursor() { return ResultDataset ? ResultDataset->Handle() : nullptr; }
