/*
 * Carries out the statements that create, drop, truncate, alter and rename a table. The Parse
 * methods move through the tokens and record what they read in fields: the table name, column
 * definitions, index entries, or names to drop or rename. ExecSQL then builds a table component
 * with MakeTableComponent and applies those fields to it, so Parse has to come first. Column
 * options stay unset unless the statement gives them, which lets ALTER TABLE change part of a
 * column and keep the rest. Add, drop and modify go through the table's restructure definitions,
 * while renames call the table directly.
 */
#include "db/query/statements/ddl_table.h"
#include "db/storage/common/unique_name.h"

#include "db/access/database.h"
#include "db/access/table.h"
#include "db/sql/expression.h"
#include "db/query/query.h"
#include "db/storage/common/exception.h"
#include "platform/locale/cp1252.h"

#include <charconv>
#include <limits>

namespace {

constexpr TTokenTypes WordTypes =
    TokenTypeSet({tktString, tktQuotedString, tktBracketedString, tktReservedWord});
// Quoted strings are accepted as column and index names through WordTypes but left out here, so
// ParseColumnDef rejects a column type written in quotes.
constexpr TTokenTypes TypeWordTypes = TokenTypeSet({tktString, tktBracketedString, tktReservedWord});

// The result is CP1252 bytes, not UTF-8. It serves for comparing with upper-case keywords and for
// FindSQLFieldType, so the case used in the statement doesn't matter there.
std::string Upper(std::string_view Text) { return platform::UpperCaseCp1252(platform::Utf8ToCp1252(Text)); }

bool IsDateTimeWord(std::string_view Text)
{
    const std::string word = Upper(Text);
    return word == "NOW" || word == "CURRENT_TIMESTAMP" || word == "CURRENT_TIME" || word == "CURRENT_DATE" ||
           word == "SYSDATE";
}

// For these types ParseColumnDef insists on a length in parentheses. After other types a left
// parenthesis opens the AUTOINC options or is an error.
bool TakesLength(TKLDAdvancedFieldType Type)
{
    switch (Type) {
    case aftChar:
    case aftString:
    case aftWideChar:
    case aftWideString:
    case aftBytes:
    case aftVarBytes: return true;
    default: return false;
    }
}

// The counter type an AUTOINC (type, ...) option gives; aftUnknown for a word that gives none.
TKLDAdvancedFieldType AutoincCounterType(TKLDAdvancedFieldType TableType)
{
    // Integer types map to their matching counter, for example aftWord to aftAutoIncWord. A type
    // that already is a counter passes through the default branch unchanged. The rest end as
    // aftUnknown, which ParseAutoincOptions turns into an error.
    switch (TableType) {
    case aftShortint: return aftAutoIncShortint;
    case aftSmallint: return aftAutoIncSmallint;
    case aftInteger: return aftAutoInc;
    case aftLargeint: return aftAutoIncLargeint;
    case aftByte: return aftAutoIncByte;
    case aftWord: return aftAutoIncWord;
    case aftCardinal: return aftAutoIncCardinal;
    default: return IsAutoincAdvancedFieldType(TableType) ? TableType : aftUnknown;
    }
}

TCompressionAlgorithm CompressionAlgorithm(std::string_view Word)
{
    // A word that matches none of the three names gives caNone rather than an error.
    const std::string word = Upper(Word);
    if (word == "ZLIB")
        return caZLIB;
    if (word == "BZIP")
        return caBZIP;
    if (word == "PPM")
        return caPPM;
    return caNone;
}

std::string Joined(const std::vector<std::string> &Names, char Separator)
{
    // With ',' the names a and b give a,b. An empty list gives an empty string, which is how
    // SetIndexDefs says that no column is descending or case-insensitive.
    std::string text;
    for (const std::string &name : Names) {
        if (!text.empty())
            text += Separator;
        text += name;
    }
    return text;
}

} // namespace

// -- Parsing

void TKLDDDLTableManipulation::ParseTable()
{
    bool inMemory = false;
    ParseTableName(DatabaseName, TableName, inMemory, Password, TableAlias);
}

void TKLDDDLTableManipulation::CheckEnd()
{
    // ReadCurrentToken returns true while a token remains, so text after a complete statement
    // raises an error instead of being ignored.
    if (ReadCurrentToken())
        RaiseAtToken(kErrUnexpectedTokenFoundInDDLTableManipulationCheckEnd);
}

std::int64_t TKLDDDLTableManipulation::ParseInteger(const TKLDNativeError &NotInteger, const TKLDNativeError &TooBig)
{
    // A minus sign arrives as a token of its own with type tktString, so it is read first and
    // joined to the digits afterwards.
    bool negative = false;
    if (Token.TokenType == tktString && Token.Text == "-") {
        negative = true;
        ReadNextToken();
    }
    if (Token.TokenType != tktInt)
        RaiseAtToken(NotInteger);
    const std::string digits = (negative ? "-" : "") + Token.Text;
    std::int64_t value = 0;
    // Converting sign and digits together lets the lowest 64-bit value through:
    // -9223372036854775808 fits, although 9223372036854775808 without the sign overflows and
    // raises TooBig. The end check also rejects a token with characters left over after the
    // number.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        RaiseAtToken(TooBig);
    // Token now stands after the number, so callers must not advance again.
    ReadNextToken();
    return value;
}

void TKLDDDLTableManipulation::ParseElements()
{
    ReadCurrentToken();
    if (Token.TokenType != tktLeftParenthesis)
        RaiseAtToken(kErrTokenExpectedInParseElements);
    ReadNextToken();
    // Columns and index elements may be mixed in any order. Both handlers leave Token on whatever
    // follows their element, so the separator is judged here: a comma goes on, a right parenthesis
    // closes the list, and the end of the text or another token raises an error.
    for (;;) {
        if (IsReservedWord(Token, rwPRIMARY) || IsReservedWord(Token, rwINDEX) ||
            (IsReservedWord(Token, rwUNIQUE)))
            ParseIndexElement();
        else
            ParseColumnDef(SQLFieldDefs.emplace_back());
        if (Token.TokenType == tktComma) {
            ReadNextToken();
            continue;
        }
        if (Token.TokenType == tktRightParenthesis) {
            ReadNextToken();
            return;
        }
        if (Token.TokenType == tktNone)
            RaiseUnexpectedEnd(kErrUnexpectedEndSqlCommandInExpectNextToken);
        RaiseAtToken(kErrSymbolExpectedInParseElements);
    }
}

// Reads an optional IF NOT EXISTS, the name, the type and then the options. Def refers to an
// element of SQLFieldDefs, so nothing called from here may append to that vector, or the reference
// could dangle. Indexes made for the column go to Indexes instead.
void TKLDDDLTableManipulation::ParseColumnDef(TSQLFieldDef &Def)
{
    if (IsReservedWord(Token, rwIF)) {
        ReadNextToken();
        if (!IsReservedWord(Token, rwNOT))
            RaiseTokenExpected(kErrTokenExpectedInParseColumnDef, rwNOT);
        ReadNextToken();
        if (!IsReservedWord(Token, rwEXISTS))
            RaiseTokenExpected(kErrTokenExpectedInParseColumnDef2, rwEXISTS);
        ReadNextToken();
        // Takes effect in ALTER TABLE ADD, where Execute passes over a definition with this flag
        // if the column already exists.
        Def.CreateIfNotExists = true;
    }
    if (!InTokenTypes(Token.TokenType, WordTypes))
        RaiseAtToken(kErrFieldNameExpectedInParseColumnDef);
    Def.FieldName = Token.Text;

    ReadNextToken();
    if (!InTokenTypes(Token.TokenType, TypeWordTypes))
        RaiseAtToken(kErrFieldTypeExpectedInParseColumnDef);
    const TSQLFieldType *type = FindSQLFieldType(Upper(Token.Text));
    if (!type)
        RaiseAtToken(kErrUnknownFieldTypeInParseColumnDef);
    Def.FieldType = type->AdvancedFieldType;
    ReadNextToken();

    // The length is mandatory for these types and has to fit 32 bits: 2147483647 is the largest
    // that parses, and 2147483648 already raises the error.
    if (TakesLength(*Def.FieldType)) {
        if (Token.TokenType != tktLeftParenthesis)
            RaiseAtToken(kErrSymbolExpectedInParseColumnDef);
        ReadNextToken();
        if (Token.TokenType != tktInt)
            RaiseAtToken(kErrDecimalConstantExpectedInParseColumnDef);
        std::int32_t length = 0;
        const auto [end, error] = std::from_chars(Token.Text.data(), Token.Text.data() + Token.Text.size(), length);
        if (error != std::errc() || end != Token.Text.data() + Token.Text.size())
            RaiseAtToken(kErrDecimalConstantExpectedInParseColumnDef);
        Def.Length = length;
        ReadNextToken();
        if (Token.TokenType != tktRightParenthesis)
            RaiseAtToken(kErrSymbolExpectedInParseColumnDef2);
        ReadNextToken();
    } else if (IsAutoincAdvancedFieldType(*Def.FieldType) && Token.TokenType == tktLeftParenthesis) {
        ParseAutoincOptions(Def);
    }

    bool expressionDefault = false;
    // Options may come in any order. The loop has no read of its own, so each branch must move
    // past the tokens it handles, or the same word would come up forever. The closing comma,
    // parenthesis or end of text is left for ParseElements.
    while (Token.TokenType != tktComma && Token.TokenType != tktRightParenthesis && Token.TokenType != tktNone) {
        // Whatever stands in the option position must be a word.
        if (!InTokenTypes(Token.TokenType, WordTypes))
            RaiseAtToken(kErrSymbolExpectedInParseElements);
        if (IsReservedWord(Token, rwNOT)) {
            if (!ReadNextToken() || Token.TokenType != tktReservedWord)
                RaiseUnexpectedEnd(kErrUnexpectedEndSqlCommandInParseColumnDef);
            if (!IsReservedWord(Token, rwNULL))
                RaiseAtToken(kErrNullExpectedInParseColumnDef);
            Def.Required = true;
            ReadNextToken();
        } else if (IsReservedWord(Token, rwNULL)) {
            // Stored as an explicit false rather than left unset, so that ALTER TABLE MODIFY can
            // lift an existing NOT NULL.
            Def.Required = false;
            ReadNextToken();
        } else if (IsReservedWord(Token, rwBLOBBLOCKSIZE)) {
            ReadNextToken();
            Def.BlobBlockSize = static_cast<std::int32_t>(
                ParseInteger(kErrIntegerExpectedInParseColumnDef, kErrIntegerExpectedInParseColumnDef2));
        } else if (IsReservedWord(Token, rwBLOBCOMPRESSIONMODE)) {
            ReadNextToken();
            Def.BlobCompressionMode = static_cast<std::uint8_t>(
                ParseInteger(kErrIntegerExpectedInParseColumnDef, kErrIntegerExpectedInParseColumnDef2));
        } else if (IsReservedWord(Token, rwBLOBCOMPRESSIONALGORITHM)) {
            if (!ReadNextToken())
                RaiseUnexpectedEnd(kErrUnexpectedEndSqlCommandInExpectNextToken);
            Def.BlobCompressionAlgorithm = CompressionAlgorithm(Token.Text);
            ReadNextToken();
        } else if (IsReservedWord(Token, rwDEFAULT)) {
            ParseDefault(Def, expressionDefault);
        } else if (IsReservedWord(Token, rwMINVALUE) || IsReservedWord(Token, rwMAXVALUE)) {
            // The choice is saved before reading on, because Token no longer holds the keyword
            // once the number has been parsed.
            const bool minimum = IsReservedWord(Token, rwMINVALUE);
            ReadNextToken();
            TKLDVariant value;
            value.SetAsInt64(ParseInteger(kErrIntegerExpectedInParseColumnDef, kErrIntegerExpectedInParseColumnDef2));
            (minimum ? Def.MinValue : Def.MaxValue) = value;
        } else if (IsReservedWord(Token, rwNOMINVALUE) || IsReservedWord(Token, rwNOMAXVALUE)) {
            (IsReservedWord(Token, rwNOMINVALUE) ? Def.MinValue : Def.MaxValue) = TKLDVariant();
            // The empty variant assigned above still counts as a given option, so CopyGivenOptions
            // passes it on and MODIFY replaces the old limit with it.
            ReadNextToken();
        } else if (IsReservedWord(Token, rwPRIMARY) || IsReservedWord(Token, rwUNIQUE)) {
            // A key option on the column itself becomes a separate index over that one column,
            // with both column flags off. It gets no name here, so SetIndexDefs derives one: a
            // primary key on id becomes C_PK$id.
            TKLDDDLIndexEntry &entry = Indexes.emplace_back();
            (IsReservedWord(Token, rwPRIMARY) ? entry.Primary : entry.Unique) = true;
            entry.IndexFields.push_back({Def.FieldName, false, false});
            ReadNextToken();
            if (entry.Primary && IsReservedWord(Token, rwKEY))
                ReadNextToken();
        } else {
            // An unrecognized word is passed over without an error.
            ReadNextToken();
        }
    }
}

void TKLDDDLTableManipulation::ParseAutoincOptions(TSQLFieldDef &Def)
{
    // Taken before the loop, because a type word changes Def.FieldType. Only a column declared
    // with the general aftAutoInc type may choose its counter in the options; for a more specific
    // one a type word is an unexpected token.
    const bool chooseType = *Def.FieldType == aftAutoInc;
    ReadNextToken();
    while (Token.TokenType != tktRightParenthesis) {
        if (Token.TokenType == tktNone)
            RaiseUnexpectedEnd(kErrUnexpectedEndSqlCommandInParseAutoincOptions);
        // Commas are skipped wherever they stand, so options may be separated by commas or by
        // spaces alone.
        if (Token.TokenType == tktComma) {
            ReadNextToken();
            continue;
        }
        if (IsReservedWord(Token, rwINCREMENT)) {
            ReadNextToken();
            Def.AutoincIncrement =
                ParseInteger(kErrIntegerExpectedInParseColumnDef, kErrIntegerExpectedInParseColumnDef2);
        } else if (IsReservedWord(Token, rwINITIALVALUE) || IsReservedWord(Token, rwSTARTVALUE)) {
            ReadNextToken();
            // The start value goes into this field, and CopyGivenOptions later hands it to
            // AutoincInitialValue.
            Def.AutoincLastValue =
                ParseInteger(kErrIntegerExpectedInParseColumnDef, kErrIntegerExpectedInParseColumnDef2);
        } else if (IsReservedWord(Token, rwMINVALUE)) {
            ReadNextToken();
            Def.AutoincMinValue =
                ParseInteger(kErrIntegerExpectedInParseColumnDef, kErrIntegerExpectedInParseColumnDef2);
        } else if (IsReservedWord(Token, rwMAXVALUE)) {
            ReadNextToken();
            Def.AutoincMaxValue =
                ParseInteger(kErrIntegerExpectedInParseColumnDef, kErrIntegerExpectedInParseColumnDef2);
        } else if (IsReservedWord(Token, rwNOMINVALUE)) {
            // Having no limit is stored as a real number, 0 here and the largest 64-bit value for
            // NOMAXVALUE, so that it counts as given and replaces an earlier limit.
            Def.AutoincMinValue = 0;
            ReadNextToken();
        } else if (IsReservedWord(Token, rwNOMAXVALUE)) {
            Def.AutoincMaxValue = std::numeric_limits<std::int64_t>::max();
            ReadNextToken();
        } else if (IsReservedWord(Token, rwCYCLED) || IsReservedWord(Token, rwNOCYCLED)) {
            Def.AutoincCycled = IsReservedWord(Token, rwCYCLED);
            ReadNextToken();
        } else if (chooseType) {
            // A word that resolves to aftLargeint, for instance, turns the column into
            // aftAutoIncLargeint. This branch stands after the option keywords so that they are
            // matched first and never looked up as types.
            const TSQLFieldType *type = FindSQLFieldType(Upper(Token.Text));
            const TKLDAdvancedFieldType counter = type ? AutoincCounterType(type->AdvancedFieldType) : aftUnknown;
            if (counter == aftUnknown)
                RaiseAtToken(kErrUnsupportedAutoincDataTypeInParseAutoincOptions);
            Def.FieldType = counter;
            ReadNextToken();
        } else {
            RaiseAtToken(kErrUnexpectedTokenFoundInParseAutoincOptions);
        }
    }
    ReadNextToken();
}

void TKLDDDLTableManipulation::ParseDefault(TSQLFieldDef &Def, bool &ExpressionDefault)
{
    // Saved for the error below: if the text ends right after DEFAULT, there is no further token
    // whose position could be reported.
    const TToken keyword = Token;
    if (!ReadNextToken())
        throw EKLDException(kErrUnexpectedEndSqlCommandInParseDefault, {keyword.LineNum, keyword.ColumnNum});
    TKLDVariant value;
    // A quoted 'now' counts too, so this test has to come before the one for quoted strings, which
    // would store the word as a plain literal. The word is kept as text and not evaluated here.
    if ((Token.TokenType == tktReservedWord || Token.TokenType == tktQuotedString) && IsDateTimeWord(Token.Text)) {
        // Evaluated whenever a row gets the default.
        value.SetAsAnsiString(platform::Utf8ToCp1252(Token.Text));
        Def.DefaultValue = value;
        ReadNextToken();
        return;
    }
    if (Token.TokenType == tktQuotedString) {
        // A string literal of the default's expression text.
        value.SetAsAnsiString("\"" + platform::Utf8ToCp1252(Token.Text) + "\"");
        Def.DefaultValue = value;
        ReadNextToken();
        return;
    }
    const TToken start = Token;
    if (ExpressionDefault)
        throw EKLDException(kErrDefaultDeclaredTwice, {Def.FieldName});
    TKLDExpression expr;
    // The expression parser reads from the lexer directly, so comparing token numbers before and
    // after shows how many tokens the expression took.
    const std::int32_t first = LLex->GetCurrentTokenNo();
    try {
        expr.ParseForValueExpression(&LQuery->ExprDataset(), *LLex);
    } catch (const EKLDException &) {
        throw EKLDException(kErrErrorParsingParameter, {KLDUtf8{start.Text}, start.LineNum, start.ColumnNum});
    }
    if (expr.IsEmpty())
        throw EKLDException(kErrErrorParsingParameter, {KLDUtf8{start.Text}, start.LineNum, start.ColumnNum});
    const TKLDVariant *result = nullptr;
    // The expression is evaluated once, while parsing, and its result becomes the default. A
    // failed evaluation is treated like a missing value, so both are reported at the token where
    // the expression began.
    try {
        result = expr.GetValue(true);
    } catch (const EKLDException &) {
        result = nullptr;
    }
    if (!result)
        throw EKLDException(kErrErrorParsingParameter, {KLDUtf8{start.Text}, start.LineNum, start.ColumnNum});
    // A literal is one token; anything longer is kept as the text of its value.
    const bool literal = LLex->GetCurrentTokenNo() == first + 1;
    // DEFAULT 5 is a single integer token and is stored as the 64-bit integer 5. DEFAULT 2 + 3
    // takes several tokens and is stored as the text 5. The sign in -5 is a token of its own, so
    // that value is stored as text as well. A null result stays null however it was written.
    if (result->IsNull())
        value.SetNull();
    else if (literal && start.TokenType == tktInt)
        value.SetAsInt64(result->AsInt64());
    else if (literal && start.TokenType == tktFloat)
        value.SetAsDouble(result->AsDouble());
    else
        value.SetAsWideString(result->AsWideString());
    Def.DefaultValue = value;
    ExpressionDefault = true;
    // The expression parser moved the lexer but not Token, so Token is refreshed before the option
    // loop in ParseColumnDef looks at it.
    ReadCurrentToken();
}

// Accepts PRIMARY [KEY] [name] (columns) and [UNIQUE] INDEX [name] (columns). The entry is built
// locally and joins Indexes after its column list has parsed, so an error leaves no half-filled
// entry there.
void TKLDDDLTableManipulation::ParseIndexElement()
{
    TKLDDDLIndexEntry entry;
    if (IsReservedWord(Token, rwPRIMARY)) {
        entry.Primary = true;
        ReadNextToken();
        if (IsReservedWord(Token, rwKEY))
            ReadNextToken();
        if (Token.TokenType != tktLeftParenthesis && InTokenTypes(Token.TokenType, WordTypes)) {
            entry.IndexName = Token.Text;
            ReadNextToken();
        }
    } else {
        if (IsReservedWord(Token, rwUNIQUE)) {
            entry.Unique = true;
            if (!ReadNextToken() || Token.TokenType != tktReservedWord)
                RaiseAtToken(kErrIndexKeywordExpectedInParseIndexElement);
            if (!IsReservedWord(Token, rwINDEX))
                RaiseAtToken(kErrIndexKeywordExpectedInParseIndexElement2);
        }
        // Token is on INDEX whether or not UNIQUE came before it, and this moves past it.
        ReadNextToken();
        if (Token.TokenType != tktLeftParenthesis) {
            if (!InTokenTypes(Token.TokenType, WordTypes))
                RaiseAtToken(kErrIndexNameExpectedInParseIndexElement);
            entry.IndexName = Token.Text;
            ReadNextToken();
        }
    }
    if (Token.TokenType != tktLeftParenthesis)
        RaiseAtToken(kErrTokenExpectedInParseElements);
    ReadNextToken();
    ParseIndexColumns(entry.IndexFields);
    Indexes.push_back(std::move(entry));
}

// Shared with CREATE INDEX, which is why the caller supplies the error for a text that ends too
// early. On return Token is the comma or right parenthesis after the column, left for the caller
// to consume.
TKLDIndexField TKLDSQLCommand::ParseIndexColumn(const TKLDNativeError &EndError)
{
    if (!InTokenTypes(Token.TokenType, WordTypes))
        RaiseAtToken(kErrFieldNameExpectedInParseIndexColumn);
    TKLDIndexField column;
    column.FieldName = Token.Text;
    ReadNextToken();
    // Flags may repeat and the last one wins, so DESC ASC gives an ascending column. Other words
    // are passed over.
    while (Token.TokenType != tktComma && Token.TokenType != tktRightParenthesis) {
        if (Token.TokenType == tktNone)
            RaiseUnexpectedEnd(EndError);
        if (IsReservedWord(Token, rwDESC))
            column.desc = true;
        else if (IsReservedWord(Token, rwASC))
            column.desc = false;
        else if (IsReservedWord(Token, rwNOCASE))
            column.nocase = true;
        else if (IsReservedWord(Token, rwCASE))
            column.nocase = false;
        ReadNextToken();
    }
    return column;
}

// Expects Token on the first column, after the opening parenthesis, and consumes the closing one.
// An empty list fails, because a right parenthesis is no column name.
void TKLDDDLTableManipulation::ParseIndexColumns(std::vector<TKLDIndexField> &Columns)
{
    for (;;) {
        if (Token.TokenType == tktNone)
            RaiseUnexpectedEnd(kErrUnexpectedEndSqlCommandInParseIndexColumns);
        Columns.push_back(ParseIndexColumn(kErrUnexpectedEndSqlCommandInParseIndexColumns));
        const bool last = Token.TokenType == tktRightParenthesis;
        ReadNextToken();
        if (last)
            return;
    }
}

// -- The table component

std::unique_ptr<TKLDTargetTable> TKLDDDLTableManipulation::MakeTableComponent(TKLDQuery &Query, bool WithColumns)
{
    // The returned target owns the table and, if one is made, the database. ALTER TABLE passes
    // false for WithColumns, since it starts from the definitions the table already has and not
    // from those in the statement.
    auto target = std::make_unique<TKLDTargetTable>();
    target->Table = std::make_unique<TKLDTable>();
    TKLDTable &table = *target->Table;
    table.SetSessionName(Query.SessionName());
    // A database file named in the statement gets its own component under a generated name. The
    // table finds it by that name, and both are given the query's session name so that they meet
    // in the same session.
    if (!DatabaseName.empty()) {
        target->Database = std::make_unique<TKLDDatabase>(&Query.DBSession());
        TKLDDatabase &database = *target->Database;
        database.SetDatabaseName(GenerateUniqueName("ExternalDb"));
        database.SetSessionName(Query.SessionName());
        database.SetDatabaseFileName(DatabaseName);
        // The query may have no database component, in which case the setting is left at its
        // default.
        if (TKLDDatabase *own = Query.Database())
            database.SetDisableTempFiles(own->DisableTempFiles());
        database.SetSilentMode(true);
        database.SetPassword(Password);
    }
    // Memory takes precedence: the table then gets no database name, even if a database component
    // was made above.
    if (IntoMemory || Query.InMemory())
        table.SetInMemory(true);
    else
        table.SetDatabaseName(target->Database ? target->Database->DatabaseName() : Query.DatabaseName());
    table.SetTableName(TableName);
    if (WithColumns)
        SetFieldDefs(table);
    return target;
}

void TKLDDDLTableManipulation::SetFieldDefs(TKLDTable &Table) const
{
    TKLDAdvFieldDefs &defs = Table.AdvFieldDefs();
    defs.Clear();
    for (const TSQLFieldDef &sql : SQLFieldDefs)
        CopyGivenOptions(sql, defs.AddFieldDef());
}

void TKLDDDLTableManipulation::CopyGivenOptions(const TSQLFieldDef &Sql, TKLDAdvFieldDef &Def)
{
    // Skipping unset options serves two cases: a new definition keeps its defaults, and an
    // existing one under MODIFY keeps its settings. Modifying a column to a length of 30 without
    // NULL or NOT NULL sets DataType and Size and leaves Required alone.
    Def.Name = Sql.FieldName;
    if (Sql.FieldType)
        Def.DataType = *Sql.FieldType;
    if (Sql.Length)
        Def.Size = *Sql.Length;
    if (Sql.Required)
        Def.Required = *Sql.Required;
    if (Sql.AutoincIncrement)
        Def.AutoincIncrement = *Sql.AutoincIncrement;
    if (Sql.AutoincLastValue)
        Def.AutoincInitialValue = *Sql.AutoincLastValue;
    if (Sql.AutoincMinValue)
        Def.AutoincMinValue = *Sql.AutoincMinValue;
    if (Sql.AutoincMaxValue)
        Def.AutoincMaxValue = *Sql.AutoincMaxValue;
    if (Sql.AutoincCycled)
        Def.AutoincCycled = *Sql.AutoincCycled;
    if (Sql.BlobBlockSize)
        Def.BLOBBlockSize = *Sql.BlobBlockSize;
    if (Sql.BlobCompressionAlgorithm)
        Def.BLOBCompressionAlgorithm = *Sql.BlobCompressionAlgorithm;
    if (Sql.BlobCompressionMode)
        Def.BLOBCompressionMode = *Sql.BlobCompressionMode;
    if (Sql.DefaultValue)
        Def.DefaultValue.Assign(*Sql.DefaultValue, true);
    if (Sql.MinValue)
        Def.MinValue.Assign(*Sql.MinValue, true);
    if (Sql.MaxValue)
        Def.MaxValue.Assign(*Sql.MaxValue, true);
}

void TKLDDDLTableManipulation::SetIndexDefs(TKLDTable &Table) const
{
    TKLDAdvIndexDefs &defs = Table.AdvIndexDefs();
    // Definitions already in the table are dropped first, so call this on a table whose index list
    // may be replaced. Execute uses a scratch table for that reason.
    defs.Clear();
    for (const TKLDDDLIndexEntry &entry : Indexes) {
        TKLDAdvIndexDef &def = defs.AddIndexDef();
        std::vector<std::string> fields, desc, nocase;
        for (const TKLDIndexField &column : entry.IndexFields) {
            fields.push_back(column.FieldName);
            if (column.desc)
                desc.push_back(column.FieldName);
            if (column.nocase)
                nocase.push_back(column.FieldName);
        }
        def.Name = entry.IndexName;
        // An unnamed index is named after its kind and columns: a unique one on a and b becomes
        // C_Unique$a$b, and a plain one on a becomes i$a.
        if (def.Name.empty()) {
            def.Name = entry.Primary ? "C_PK" : entry.Unique ? "C_Unique" : "i";
            for (const std::string &field : fields)
                def.Name += "$" + field;
        }
        def.Fields = Joined(fields, ',');
        def.DescFields = Joined(desc, ',');
        def.CaseInsFields = Joined(nocase, ',');
        def.Options = entry.Primary ? ixPrimary : entry.Unique ? ixUnique : 0;
    }
}

// -- CREATE TABLE

void TKLDDDLCreateTable::Parse()
{
    // CREATE TABLE
    ReadCurrentToken();
    // Token goes from CREATE to TABLE here, and the next read brings the first word after TABLE,
    // which must exist.
    ReadNextToken();
    if (!ReadNextToken())
        throw EKLDException(kErrBlankSqlCommandInDDLCreateTableParse);
    if (IsReservedWord(Token, rwIF)) {
        ReadNextToken();
        if (!IsReservedWord(Token, rwNOT))
            RaiseTokenExpected(kErrTokenExpectedInDDLCreateTableParse, rwNOT);
        ReadNextToken();
        if (!IsReservedWord(Token, rwEXISTS))
            RaiseTokenExpected(kErrTokenExpectedInDDLCreateTableParse2, rwEXISTS);
        if (!ReadNextToken())
            throw EKLDException(kErrBlankSqlCommandInDDLCreateTableParse);
        FCreateIfNotExists = true;
    }
    ParseTable();
    ParseElements();
    CheckEnd();
}

void TKLDDDLCreateTable::ExecSQL(TKLDQuery &Query, bool, bool, bool &, TKLDAO *, TKLDCursor *)
{
    std::unique_ptr<TKLDTargetTable> target = MakeTableComponent(Query, true);
    TKLDTable &table = *target->Table;
    // With IF NOT EXISTS an existing table is left as it is, and its columns are not compared with
    // those in the statement.
    if (table.Exists()) {
        if (FCreateIfNotExists)
            return;
        throw EKLDException(kErrCannotCreateTableInExecSQL, {TableName});
    }
    SetIndexDefs(table);
    // Failures come out as one kind of error that carries the original message.
    try {
        table.CreateTable();
    } catch (const std::exception &e) {
        throw EKLDException(kErrErrorCreatingTableInExecSQL, {KLDUtf8{e.what()}});
    }
}

// -- DROP TABLE

void TKLDDDLDropTable::Parse()
{
    ReadCurrentToken();
    ReadNextToken();
    if (!ReadNextToken())
        throw EKLDException(kErrBlankSqlCommandInDDLDropTableParse);
    if (IsReservedWord(Token, rwIF)) {
        ReadNextToken();
        if (!IsReservedWord(Token, rwEXISTS))
            RaiseTokenExpected(kErrTokenExpectedInDDLDropTableParse, rwEXISTS);
        if (!ReadNextToken())
            throw EKLDException(kErrBlankSqlCommandInDDLDropTableParse);
    }
    ParseTable();
    CheckEnd();
}

void TKLDDDLDropTable::ExecSQL(TKLDQuery &Query, bool, bool, bool &, TKLDAO *, TKLDCursor *)
{
    // DROP TABLE parses no columns, so passing true merely clears the component's field
    // definitions.
    std::unique_ptr<TKLDTargetTable> target = MakeTableComponent(Query, true);
    TKLDTable &table = *target->Table;
    try {
        if (table.Exists())
            table.DeleteTable();
    } catch (const std::exception &e) {
        throw EKLDException(kErrErrorDroppingTable, {KLDUtf8{e.what()}});
    }
}

// -- TRUNCATE TABLE

void TKLDDDLTruncateTable::Parse()
{
    ReadCurrentToken();
    if (!ReadNextToken())
        throw EKLDException(kErrBlankSqlCommandInDDLTruncateTableParse);
    // TABLE is optional, but once written it must be followed by a name.
    if (IsReservedWord(Token, rwTABLE) && !ReadNextToken())
        throw EKLDException(kErrBlankSqlCommandInDDLTruncateTableParse);
    ParseTable();
    CheckEnd();
}

void TKLDDDLTruncateTable::ExecSQL(TKLDQuery &Query, bool, bool, bool &, TKLDAO *, TKLDCursor *)
{
    std::unique_ptr<TKLDTargetTable> target = MakeTableComponent(Query, true);
    try {
        target->Table->EmptyTable();
    } catch (const std::exception &e) {
        throw EKLDException(kErrErrorTruncatingTable, {KLDUtf8{e.what()}});
    }
}

// -- ALTER TABLE and RENAME TABLE

void TKLDDDLAlterTable::Parse()
{
    // ALTER TABLE
    ReadCurrentToken();
    ReadNextToken();
    if (!ReadNextToken())
        throw EKLDException(kErrBlankSqlCommandInDDLAlterTableParse);
    ParseTable();
    if (Token.TokenType == tktNone)
        RaiseUnexpectedEnd(kErrUnexpectedEndSqlCommandInExpectNextToken);
    if (Token.TokenType != tktReservedWord)
        RaiseAtToken(kErrAddDropModifyKeywordInDDLAlterTableParse);
    switch (Token.ReservedWord) {
    // Both use the same parenthesized list as CREATE TABLE, index elements included. AlterType is
    // what tells Execute to add or to change.
    case rwADD:
    case rwMODIFY:
        AlterType = Token.ReservedWord == rwADD ? atAdd : atModify;
        ReadNextToken();
        ParseElements();
        break;
    case rwDROP:
        AlterType = atDrop;
        ExpectNextToken(0, kErrUnexpectedEndSqlCommandInExpectNextToken);
        ReadNextToken();
        ParseNameList(DropColumnNamesList);
        break;
    case rwRENAME:
        ExpectNextToken(0, kErrUnexpectedEndSqlCommandInExpectNextToken);
        // TO directly after RENAME renames the table. Otherwise a column is renamed, and the word
        // COLUMN may be left out: RENAME COLUMN a TO b and RENAME a TO b give the same lists.
        if (IsReservedWord(Token, rwTO)) {
            AlterType = atRenameTable;
            ExpectNextToken(0, kErrUnexpectedEndSqlCommandInExpectNextToken);
            NewTableName = NameOfToken(Token);
            ReadNextToken();
            break;
        }
        AlterType = atRenameColumn;
        if (IsReservedWord(Token, rwCOLUMN))
            ExpectNextToken(0, kErrUnexpectedEndSqlCommandInExpectNextToken);
        RenameColumnOldNamesList.push_back(Token.Text);
        ExpectNextToken(0, kErrUnexpectedEndSqlCommandInExpectNextToken);
        if (!IsReservedWord(Token, rwTO))
            RaiseTokenExpected(kErrTokenExpectedInDDLAlterTableParse, rwTO);
        ExpectNextToken(0, kErrUnexpectedEndSqlCommandInExpectNextToken);
        RenameColumnNewNamesList.push_back(Token.Text);
        ReadNextToken();
        break;
    default: RaiseAtToken(kErrAddDropModifyKeywordInDDLAlterTableParse2);
    }
}

void TKLDDDLRenameTable::Parse()
{
    // RENAME [TABLE]
    ReadCurrentToken();
    if (!ReadNextToken())
        throw EKLDException(kErrBlankSqlCommandInDDLRenameTableParse);
    if (IsReservedWord(Token, rwTABLE) && !ReadNextToken())
        throw EKLDException(kErrBlankSqlCommandInDDLRenameTableParse);
    ParseTable();
    if (!IsReservedWord(Token, rwTO))
        RaiseTokenExpected(kErrTokenExpectedInDDLRenameTableParse, rwTO);
    ExpectNextToken(0, kErrUnexpectedEndSqlCommandInExpectNextToken);
    NewTableName = NameOfToken(Token);
    ReadNextToken();
    // With AlterType and NewTableName set, the result matches what ALTER TABLE with RENAME TO
    // leaves behind, so the same branch of Execute applies.
    AlterType = atRenameTable;
}

void TKLDDDLAlterTable::ExecSQL(TKLDQuery &Query, bool, bool, bool &, TKLDAO *, TKLDCursor *)
{
    try {
        Execute(Query);
    } catch (const std::exception &e) {
        throw EKLDException(kErrErrorAlteringTable, {KLDUtf8{e.what()}});
    }
}

void TKLDDDLAlterTable::Execute(TKLDQuery &Query)
{
    std::unique_ptr<TKLDTargetTable> target = MakeTableComponent(Query, false);
    TKLDTable &table = *target->Table;
    // Renames act on the table directly and return at once. The other three kinds leave the switch
    // and share the restructure steps below.
    switch (AlterType) {
    case atRenameTable: table.RenameTable(NewTableName); return;
    case atRenameColumn:
        // The parser adds an old and a new name together, so equal positions in the two lists
        // belong together.
        for (std::size_t i = 0; i < RenameColumnOldNamesList.size(); ++i)
            table.RenameField(RenameColumnOldNamesList[i], RenameColumnNewNamesList[i]);
        return;
    case atAdd:
    case atDrop:
    case atModify: break;
    }
    // Opening reads the table's definitions into the restructure ones.
    table.Open();
    table.Close();
    // A reference to the table's own list: the edits below are what RestructureTable later
    // applies, and nothing changes in the stored table until then.
    TKLDAdvFieldDefs &fields = table.RestructureFieldDefs();
    if (AlterType == atDrop) {
        for (const std::string &name : *DropColumnNamesList)
            fields.DeleteFieldDef(name);
    } else {
        for (const TSQLFieldDef &def : SQLFieldDefs) {
            // ADD needs the name to be free and MODIFY needs it to exist. A clash raises an error
            // before RestructureTable runs, so no part of the statement has been applied by then.
            TKLDAdvFieldDef *existing = fields.Find(def.FieldName);
            if (AlterType == atAdd) {
                if (existing && def.CreateIfNotExists)
                    continue;
                if (existing)
                    throw EKLDException(kErrFieldNameAlreadyExists, {def.FieldName});
                CopyGivenOptions(def, fields.AddFieldDef());
            } else {
                if (!existing)
                    throw EKLDException(kErrFieldNotFoundInExecute, {def.FieldName});
                CopyGivenOptions(def, *existing);
            }
        }
        // SetIndexDefs clears the list it fills, so it works on a scratch table. The new entries
        // are then appended to the restructure list, which keeps the table's existing indexes.
        TKLDTable indexes;
        SetIndexDefs(indexes);
        for (std::int32_t i = 0; i < indexes.AdvIndexDefs().Count(); ++i)
            table.RestructureIndexDefs().AddIndexDef() = indexes.AdvIndexDefs()[i];
    }
    std::string log;
    // Failure is reported by a false result with the details in log, so it is turned into an
    // exception here to reach the handler in ExecSQL.
    if (!table.RestructureTable(log))
        throw EKLDException(kErrRestructureTableError, {log});
}
