/*
 * Parses and runs the statements that create and drop a single index. Parse moves through the
 * tokens, with Token holding the current one, and stores what it finds in the command's fields.
 * ExecSQL works from those fields, so it needs a completed Parse. Both ExecSQL methods get a table
 * component from OpenTargetTable, open it, change its indexes, close it and hand it to
 * CloseTargetTable.
 */
#include "db/query/statements/ddl_index.h"

#include "db/access/table.h"
#include "db/query/query.h"
#include "db/storage/common/exception.h"

namespace {

constexpr TTokenTypes WordTypes = TokenTypeSet({tktString, tktQuotedString, tktBracketedString, tktReservedWord});

// The separator goes in only once the text has content, so a and b give a;b and an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string> &Names)
{
    std::string text;
    for (const std::string &name : Names) {
        if (!text.empty())
            text += ';';
        text += name;
    }
    return text;
}

} // namespace

void TKLDDDLCreateIndex::Parse()
{
    // CREATE
    ReadCurrentToken();
    ReadNextToken();
    if (IsReservedWord(Token, rwUNIQUE)) {
        Unique = true;
        if (!ReadNextToken() || Token.TokenType != tktReservedWord)
            RaiseAtToken(kErrIndexKeywordExpectedInParseIndexElement);
        if (!IsReservedWord(Token, rwINDEX))
            RaiseAtToken(kErrIndexKeywordExpectedInParseIndexElement2);
    }
    // With or without UNIQUE, Token stands on INDEX here, so the next token has to be the index
    // name.
    ExpectNextToken(WordTypes, kErrIndexNameExpectedInParseIndexElement);
    IndexName = Token.Text;
    ExpectNextToken(TokenTypeSet({tktReservedWord}), kErrKeywordExpectedInDDLCreateIndexParse);
    if (!IsReservedWord(Token, rwON))
        RaiseAtToken(kErrKeywordExpectedInDDLCreateIndexParse2);
    ExpectNextToken(0, kErrUnexpectedEndSqlCommandInExpectNextToken);
    ParseTableName(DatabaseFileName, TableName, InMemory, Password, TableAlias);
    if (Token.TokenType != tktLeftParenthesis)
        RaiseAtToken(kErrSymbolExpectedInDDLCreateIndexParse);
    ReadNextToken();
    // Each round takes one list entry, either a column or a PASSWORD clause, and stops on the
    // comma or right parenthesis after it. A list such as (name DESC, PASSWORD 'x') therefore adds
    // one column and sets Password.
    for (;;) {
        if (Token.TokenType == tktNone)
            RaiseUnexpectedEnd(kErrUnexpectedEndSqlCommandInDDLCreateIndexParse);
        if (IsReservedWord(Token, rwPASSWORD)) {
            if (!ReadNextToken() || !InTokenTypes(Token.TokenType, TokenTypeSet({tktQuotedString, tktParameter}))) {
                // The copy keeps the token's position for the message but masks its text, which
                // may be a password typed without quotes.
                TToken shown = Token;
                shown.Text = "********";
                RaiseAtToken(kErrQuotedPasswordExpectedInDDLCreateIndexParse, shown);
            }
            Password = TextOfToken(Token);
            ReadNextToken();
            if (Token.TokenType != tktComma && Token.TokenType != tktRightParenthesis)
                RaiseAtToken(kErrSymbolExpectedInDDLCreateIndexParse2);
        } else {
            KLDIndexFields.push_back(ParseIndexColumn(kErrUnexpectedEndSqlCommandInDDLCreateIndexParse));
        }
        // Decided before reading on, because ReadNextToken replaces Token.
        const bool last = Token.TokenType == tktRightParenthesis;
        ReadNextToken();
        if (last)
            return;
    }
}

void TKLDDDLCreateIndex::ExecSQL(TKLDQuery &Query, bool, bool, bool &, TKLDAO *, TKLDCursor *)
{
    // For (a DESC, b NOCASE) the joined lists are a;b for the fields, a for descending and b for
    // case-insensitive: a flagged column is repeated by name in the list for its flag.
    std::vector<std::string> fields, desc, nocase;
    for (const TKLDIndexField &column : KLDIndexFields) {
        fields.push_back(column.FieldName);
        if (column.desc)
            desc.push_back(column.FieldName);
        if (column.nocase)
            nocase.push_back(column.FieldName);
    }
    std::unique_ptr<TKLDTargetTable> target = OpenTargetTable(Query, DatabaseFileName, TableName, Password, InMemory);
    TKLDTable &table = *target->Table;
    table.Open();
    table.AddIndex(IndexName, Joined(fields), Unique ? ixUnique : 0, Joined(desc), Joined(nocase));
    table.Close();
    CloseTargetTable(target);
}

void TKLDDDLDropIndex::Parse()
{
    // DROP INDEX
    ReadCurrentToken();
    ReadNextToken();
    ExpectNextToken(0, kErrUnexpectedEndSqlCommandInExpectNextToken);
    std::string first, second;
    bool inMemory = false;
    ParseTableName(first, second, inMemory, Password, TableAlias);
    InMemory = inMemory;
    if (first.empty()) {
        // A single name: the table is missing.
        TToken at = Token;
        // Token has already moved past the lone name, so the name is put back for the message.
        at.Text = second;
        RaiseAtToken(kErrTableNameExpectedInDDLDropIndexParse, at);
    }
    // The number of parts decides their meaning. With t.i the two names are table and index. With
    // db.t.i ParseTableName stops at the second dot, so the names read so far are database file
    // and table, and the index name is still to come.
    if (Token.TokenType == tktDot) {
        if (!ReadNextToken())
            RaiseUnexpectedEnd(kErrUnexpectedEndSqlCommandInDDLDropIndexParse);
        DatabaseFileName = first;
        TableName = second;
        IndexName = NameOfToken(Token);
        ReadNextToken();
    } else {
        TableName = first;
        IndexName = second;
    }
    if (IsReservedWord(Token, rwPASSWORD)) {
        if (!ReadNextToken() || !InTokenTypes(Token.TokenType, TokenTypeSet({tktQuotedString, tktParameter}))) {
            TToken shown = Token;
            shown.Text = "********";
            RaiseAtToken(kErrQuotedPasswordExpectedInDDLDropIndexParse, shown);
        }
        Password = TextOfToken(Token);
        ReadNextToken();
    }
}

void TKLDDDLDropIndex::ExecSQL(TKLDQuery &Query, bool, bool, bool &, TKLDAO *, TKLDCursor *)
{
    std::unique_ptr<TKLDTargetTable> target = OpenTargetTable(Query, DatabaseFileName, TableName, Password, InMemory);
    TKLDTable &table = *target->Table;
    table.Open();
    table.DeleteIndex(IndexName);
    table.Close();
    CloseTargetTable(target);
}
