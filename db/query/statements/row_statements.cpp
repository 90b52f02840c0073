#include "db/query/statements/row_statements.h"

#include "db/access/base_session.h"
#include "db/access/cursor.h"
#include "db/access/dataset_errors.h"
#include "db/access/table.h"
#include "db/access/table_data_lock.h"
#include "db/sql/expression.h"
#include "db/sql/expr_operands.h"
#include "db/sql/value_conversion.h"
#include "db/query/operators/ao.h"
#include "db/query/statements/expr_subquery.h"
#include "db/query/query.h"
#include "db/query/statements/select_statement.h"
#include "db/sql/variant.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/same_text.h"
#include "db/storage/common/scope_exit.h"
#include "platform/locale/formats.h"
#include "platform/sync/sync.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

namespace {

// The write lock of a change: ltRW tried one at a time, then ltXIRW once.
constexpr std::int32_t WriteLockTries = 1125;
constexpr std::uint32_t WriteLockDelayMS = 80;
// UPDATE outside a transaction starts again after a failed change.
constexpr int UpdateAttempts = 15;
constexpr std::uint32_t UpdateRetryDelayMS = 100;

bool InTransaction(const TKLDCursor &Cursor) { return Cursor.FSession && Cursor.FSession->InTransaction(); }

// "Number of field names does not equal the number of field values".
[[noreturn]] void RaiseCountMismatch(std::size_t Names, std::size_t Values, const TToken &At)
{
    throw EKLDException(kErrFieldNameValueCountMismatch, {Names, Values, At.LineNum, At.ColumnNum});
}

// ltRW on the table for the whole change, and ltXIRW when it can be had at
// once. While the statement holds the table-data section, it is left
// between tries so that the session holding the table can finish.
class TTableWriteLock {
public:
    TTableWriteLock(TKLDCursor &Cursor, const TKLDNativeError &Locked, bool HoldsTableData) : FCursor(Cursor)
    {
        bool locked = false;
        for (std::int32_t i = 0; i < WriteLockTries && !locked; ++i) {
            locked = FCursor.LockTable(ltRW, 1, 0, true);
            if (!locked) {
                if (HoldsTableData)
                    FCursor.UnlockTableData();
                platform::SleepMs(WriteLockDelayMS);
                if (HoldsTableData)
                    FCursor.LockTableData();
            }
        }
        if (!locked)
            throw EKLDException(Locked);
        FExclusive = FCursor.LockTable(ltXIRW, 1, 0, true);
    }
    TTableWriteLock(const TTableWriteLock &) = delete;
    TTableWriteLock &operator=(const TTableWriteLock &) = delete;
    ~TTableWriteLock()
    {
        if (FExclusive)
            FCursor.UnlockTable(ltXIRW, false);
        FCursor.UnlockTable(ltRW, false);
    }

private:
    TKLDCursor &FCursor;
    bool FExclusive = false;
};

// Runs Change in a batch update of Cursor, cancelled when it fails.
template <typename Change> void InBatch(TKLDCursor &Cursor, Change &&Run)
{
    Cursor.BeginBatchUpdate();
    try {
        Run();
        Cursor.EndBatchUpdate();
    } catch (...) {
        Cursor.CancelBatchUpdate();
        throw;
    }
}

// Fills the record being inserted or edited and posts it; cancelled when
// either fails, so that the table is back in browse mode.
template <typename Fill> void PostRecord(TKLDTable &Table, Fill &&Values)
{
    try {
        Values();
        Table.Post();
    } catch (...) {
        Table.Cancel();
        throw;
    }
}

// The rows a live result shows, taken before any of them changes: a change
// that moves a row along the index the result reads could otherwise bring
// it round a second time.
std::vector<TBookmark> RowsOf(TKLDTable &Result)
{
    std::vector<TBookmark> rows;
    for (Result.First(); !Result.Eof(); Result.Next())
        rows.push_back(Result.GetBookmark());
    return rows;
}

// A VARCHAR's bytes up to their terminator are its text, read in place.
std::string_view VarcharText(const TKLDVariant &Value)
{
    const char *s = static_cast<const char *>(Value.pData());
    return std::string_view(s, strnlen(s, static_cast<std::size_t>(Value.DataSize())));
}

// A text read as a number: SQL's decimal point first, then the program's separator.
double TextToFloat(const TKLDVariant &Value)
{
    // The program writes its own separator in most texts: both forms are
    // tried without raising, and only a text neither reads raises.
    if (Value.DataType() == bftChar || Value.DataType() == bftVarchar) {
        std::string copy;
        std::string_view text;
        if (Value.DataType() == bftVarchar && !Value.IsNull()) {
            text = VarcharText(Value);
        } else {
            copy = Value.AsAnsiString();
            text = copy;
        }
        double number = 0;
        if (TryTextToDouble(text, number) || platform::TryParseFloat(text, number))
            return number;
    }
    try {
        return Value.AsDouble();
    } catch (const EKLDException &) {
        double number = 0;
        if (platform::TryParseFloat(Value.AsAnsiString(), number))
            return number;
        throw;
    }
}

// The visible field number of the field Name, looked for at Hint first:
// columns are most often listed in the table's order, and field names are
// unique in a table, so the field at Hint, when it bears the name, is the
// one a search by name would find.
std::int32_t FieldNoOf(const TKLDTable &Table, const std::string &Name, std::int32_t Hint)
{
    if (Hint >= 0 && Hint < Table.FieldCount()) {
        const TField &field = Table.Fields(Hint);
        if (SameUtf8Text(field.FieldName(), Name))
            return field.FieldNo() - 1;
    }
    return Table.FieldByName(Name).FieldNo() - 1;
}

bool IsByteValue(const TKLDVariant &Value)
{
    const TKLDBaseFieldType type = Value.DataType();
    return type == bftBlob || type == bftBytes || type == bftVarBytes;
}

// The bytes a BLOB column stores for a value: bytes as they are, text in
// the column's encoding, anything else as its text.
std::string BlobBytes(const TKLDVariant &Value, TFieldType FieldType)
{
    if (IsByteValue(Value))
        return std::string(static_cast<const char *>(Value.pData()), static_cast<std::size_t>(Value.DataSize()));
    if (FieldType == ftWideMemo) {
        const std::u16string text = Value.AsWideString();
        return std::string(reinterpret_cast<const char *>(text.data()), text.size() * sizeof(char16_t));
    }
    return Value.AsAnsiString();
}

} // namespace

// -- Shared services

TKLDSQLRowStatement::~TKLDSQLRowStatement() = default;

void TKLDSQLRowStatement::NextToken(const TKLDNativeError &EndError)
{
    const std::int32_t line = Token.LineNum;
    const std::int32_t column = Token.ColumnNum;
    if (!ReadNextToken())
        throw EKLDException(EndError, {line, column});
}

TToken TKLDSQLRowStatement::TokenNo(std::int32_t No) const
{
    TToken token;
    const TSQLCommand &command = LLex->Commands.at(static_cast<std::size_t>(LLex->CurrentCommandNo));
    if (No >= 0 && No < command.NumTokens())
        token = command.Tokens[static_cast<std::size_t>(No)];
    return token;
}

void TKLDSQLRowStatement::CheckEnd() const
{
    TToken rest;
    if (LLex->GetCurrentToken(rest))
        RaiseAtToken(kErrEndSqlCommandExpectedInParseNextCommand, rest);
}

void TKLDSQLRowStatement::AssignValueToField(const TKLDVariant *Value, TKLDTable &Table, std::int32_t FieldNo)
{
    if (!Value)
        throw EKLDException(kErrValueNullInAssignValueToField);
    TField &field = Table.Fields(FieldNo);
    if (Value->IsNull()) {
        field.Clear();
        return;
    }
    TKLDVariant converted;
    if (field.IsBlob()) {
        const std::string bytes = BlobBytes(*Value, field.DataType());
        converted.SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()), bftBlob, true);
        Table.SetFieldValue(converted, FieldNo, false);
        return;
    }
    ConvertForField(*Value, field, converted);
    Table.WriteField(field, converted);
}

void TKLDSQLRowStatement::ConvertForField(const TKLDVariant &Source, const TField &Field, TKLDVariant &converted)
{
    const TKLDVariant *Value = &Source;
    switch (Field.DataType()) {
    case ftInteger: {
        // Read in place as the general cast reads it, which raises for a
        // text it cannot read.
        std::int64_t number = 0;
        if (Value->DataType() == bftVarchar && !Value->IsNull() && TryTextToInteger(VarcharText(*Value), false, number))
            converted.SetAsInteger(static_cast<std::int32_t>(number));
        else
            converted.SetAsInteger(Value->AsInteger());
        break;
    }
    case ftLargeint: converted.SetAsInt64(Value->AsInt64()); break;
    case ftFloat:
    case ftCurrency:
    case ftBCD: converted.SetAsDouble(Value->IsStringDataType() ? TextToFloat(*Value) : Value->AsDouble()); break;
    // The day a date-time of this date would be cast back to.
    case ftDate: converted.SetAsTDate(Value->AsTDate()); break;
    case ftTime: converted.SetAsTDateTime(Value->AsTTime()); break;
    case ftDateTime:
    case ftTimeStamp: converted.SetAsTDateTime(Value->AsTDateTime()); break;
    // Read in place: the field copies the bytes, a cast makes its own.
    default: converted.Assign(*Value, false); break;
    }
}

TKLDTable &TKLDSQLRowStatement::LiveResult(TKLDSQLSelect &Select, bool ReadOnly)
{
    // Only a live view shows the stored rows themselves.
    auto *table = dynamic_cast<TKLDTable *>(Select.ResultDataset);
    if (ReadOnly || !table || !table->Handle())
        throw EKLDException(kErrCannotModifyReadOnly);
    return *table;
}

std::unique_ptr<TKLDTable> TKLDSQLRowStatement::OpenSecondTable(const TKLDTable &Result)
{
    auto table = std::make_unique<TKLDTable>();
    table->SetSessionName(Result.SessionName());
    if (Result.InMemory())
        table->SetInMemory(true);
    else
        table->SetDatabaseName(Result.DatabaseName());
    table->SetTableName(Result.TableName());
    table->SetFullDefsOnDemand(true);
    table->Open();
    return table;
}

// The component UPDATE and DELETE change rows through: the one an INSERT
// into the table left with the query, when there is one (open again if it
// was closed), else a second one on the live view's table. A kept one goes
// back to the query when the change went well, left open within a
// transaction as the INSERT leaves it; after a failure it goes with the
// statement, as an INSERT's does.
class TKLDSQLRowStatement::TSecondTable {
public:
    TSecondTable(TKLDQuery &Query, const TKLDTable &Result) : FQuery(Query)
    {
        if (!Result.InMemory() && !Query.InMemory() && Result.DatabaseName() == Query.DatabaseName() &&
            Result.SessionName() == Query.SessionName())
            FKept = Query.TakeInsertTarget(std::string(Result.TableName()));
        if (!FKept) {
            FOwn = OpenSecondTable(Result);
            return;
        }
        if (!FKept->Table().Active())
            FKept->Table().Open();
    }
    TSecondTable(const TSecondTable &) = delete;
    TSecondTable &operator=(const TSecondTable &) = delete;

    TKLDTable &Table() const { return FKept ? FKept->Table() : *FOwn; }
    void Done()
    {
        if (!FKept)
            return;
        FKept->AfterRun(true);
        FQuery.KeepInsertTarget(std::move(FKept));
    }

private:
    TKLDQuery &FQuery;
    std::unique_ptr<TKLDInsertTarget> FKept;
    std::unique_ptr<TKLDTable> FOwn;
};

bool TKLDSQLRowStatement::HoldNoSubquery(const std::vector<std::unique_ptr<TKLDExpression>> &Values)
{
    return std::none_of(Values.begin(), Values.end(),
                        [](const auto &Value) { return Value->Root() && Value->Root()->HoldsSubquery(); });
}

bool TKLDSQLRowStatement::CollectValueLiterals(const std::vector<std::unique_ptr<TKLDExpression>> &Values,
                                               std::vector<TKLDExprNodeConst *> &Constants)
{
    return std::all_of(Values.begin(), Values.end(), [&](const auto &Value) {
        return !Value->Root() || ::CollectLiteralConstants(*Value->Root(), Constants);
    });
}

// -- INSERT

TKLDSQLInsert::~TKLDSQLInsert()
{
    // The statement's expressions may read the query's subquery results.
    InternalSelecter.reset();
    FieldValues.clear();
}

void TKLDSQLInsert::Parse()
{
    const TKLDSubqueryParseScope subqueries(*LQuery);
    ReadCurrentToken();
    NextToken(kErrUnexpectedEndSqlCommandInSQLInsertParse);
    if (!IsReservedWord(Token, rwINTO))
        RaiseAtToken(kErrTokenIntoExpectedInSQLInsertParse);
    NextToken(kErrUnexpectedEndSqlCommandInSQLInsertParse2);
    if (!InTokenTypes(Token.TokenType, NameTokenTypes))
        RaiseAtToken(kErrTableNameExpectedInSQLInsertParse);
    if (IsReservedWord(Token, rwMEMORY)) {
        IntoMemory = true;
        NextToken(kErrUnexpectedEndSqlCommandInSQLInsertParse2);
        if (!InTokenTypes(Token.TokenType, NameTokenTypes))
            RaiseAtToken(kErrTableNameExpectedInSQLInsertParse2);
    }
    TableName = NameOfToken(Token);
    NextToken(kErrUnexpectedEndSqlCommandInSQLInsertParse2);
    if (Token.TokenType == tktDot) {
        NextToken(kErrUnexpectedEndSqlCommandInSQLInsertParse2);
        if (!InTokenTypes(Token.TokenType,
                          TokenTypeSet({tktString, tktQuotedString, tktBracketedString, tktParameter})))
            RaiseAtToken(kErrTableNameExpectedInSQLInsertParse3);
        DatabaseFileName = std::move(TableName);
        TableName = NameOfToken(Token);
        NextToken(kErrUnexpectedEndSqlCommandInSQLInsertParse2);
    }
    if (IsReservedWord(Token, rwPASSWORD)) {
        NextToken(kErrUnexpectedEndSqlCommandInSQLInsertParse2);
        if (!InTokenTypes(Token.TokenType, TokenTypeSet({tktQuotedString, tktParameter}))) {
            // What stands there may be the password written without quotes.
            TToken shown = Token;
            shown.Text = "********";
            RaiseAtToken(kErrQuotedPasswordExpectedInSQLInsertParse, shown);
        }
        Password = TextOfToken(Token);
        NextToken(kErrUnexpectedEndSqlCommandInSQLInsertParse3);
    }
    if (Token.TokenType == tktLeftParenthesis) {
        TToken next;
        LLex->LookNextToken(next);
        if (IsReservedWord(next, rwSELECT)) {
            ReadNextToken();
            ParseSelect();
            if (Token.TokenType != tktRightParenthesis)
                throw EKLDException(kErrMissingSymbolInParse, {Token.LineNum, Token.ColumnNum});
            ReadNextToken();
            CheckEnd();
            return;
        }
        for (;;) {
            NextToken(kErrUnexpectedEndSqlCommandInSQLInsertParse4);
            if (!InTokenTypes(Token.TokenType,
                              TokenTypeSet({tktString, tktQuotedString, tktBracketedString, tktReservedWord})))
                RaiseAtToken(kErrFieldNameExpectedInSQLInsertParse);
            FieldNames.push_back(Token.Text);
            NextToken(kErrUnexpectedEndSqlCommandInSQLInsertParse4);
            if (Token.TokenType == tktRightParenthesis)
                break;
            if (Token.TokenType != tktComma)
                RaiseAtToken(kErrSymbolExpectedInSQLInsertParse);
        }
        NextToken(kErrUnexpectedEndSqlCommandInSQLInsertParse5);
    }
    if (IsReservedWord(Token, rwVALUES)) {
        ParseValues();
        CheckEnd();
        return;
    }
    const bool parenthesised = Token.TokenType == tktLeftParenthesis;
    if (parenthesised)
        NextToken(kErrUnexpectedEndSqlCommandInSQLInsertParse5);
    if (!IsReservedWord(Token, rwSELECT))
        RaiseUnexpectedEnd(kErrUnexpectedEndSqlCommandInSQLInsertParse5);
    ParseSelect();
    if (parenthesised && Token.TokenType == tktRightParenthesis)
        ReadNextToken();
    CheckEnd();
}

void TKLDSQLInsert::ParseSelect()
{
    FSelectToken = Token;
    InternalSelecter = Create<TKLDSQLSelect>(*LLex, *LQuery);
    ReadCurrentToken();
}

void TKLDSQLInsert::ParseValues()
{
    FValuesToken = Token;
    // The list's tokens are read in place, most of them a value and a comma:
    // Token is set again after each row. An end met raises at the place of
    // the last token that Token would have held.
    std::int32_t line = Token.LineNum, column = Token.ColumnNum;
    const auto next = [&]() -> const TToken & {
        const TToken *t = LLex->NextTokenInPlace();
        if (!t)
            throw EKLDException(kErrUnexpectedEndSqlCommandInParseValues, {line, column});
        line = t->LineNum;
        column = t->ColumnNum;
        return *t;
    };
    do {
        if (const TToken &open = next(); open.TokenType != tktLeftParenthesis)
            RaiseAtToken(kErrSymbolExpectedInParseValues, open);
        // Token numbers rather than copies: a token is only needed for an error.
        const std::int32_t rowStart = LLex->GetCurrentTokenNo();
        std::vector<std::unique_ptr<TKLDExpression>> &row = FieldValues.emplace_back();
        // Without a column list, as many values as the row before, or a
        // table's worth for the first.
        row.reserve(!FieldNames.empty()   ? FieldNames.size()
                    : FieldValues.size() > 1 ? FieldValues[FieldValues.size() - 2].size()
                                             : 32);
        for (;;) {
            next();
            const std::int32_t start = LLex->GetCurrentTokenNo();
            const std::int32_t startLine = line, startColumn = column;
            auto value = std::make_unique<TKLDExpression>();
            value->ParseForListedValue(&LQuery->ExprDataset(), *LLex);
            if (value->IsEmpty())
                RaiseAtToken(kErrErrorParsingParameterInParseValues, TokenNo(start));
            row.push_back(std::move(value));
            const TToken *after = LLex->CurrentTokenInPlace();
            if (!after)
                throw EKLDException(kErrUnexpectedEndSqlCommandInParseValues, {startLine, startColumn});
            line = after->LineNum;
            column = after->ColumnNum;
            if (after->TokenType == tktRightParenthesis)
                break;
            if (after->TokenType != tktComma)
                RaiseAtToken(kErrSymbolExpectedInParseValues2, *after);
        }
        // Every row, not only the first: a short row would fill the wrong columns.
        if (!FieldNames.empty() && FieldNames.size() != row.size())
            RaiseCountMismatch(FieldNames.size(), row.size(), TokenNo(rowStart));
        // Past the end, Token stays where the ")" stands.
        Token.LineNum = line;
        Token.ColumnNum = column;
        ReadNextToken();
        line = Token.LineNum;
        column = Token.ColumnNum;
    } while (Token.TokenType == tktComma);
}

std::vector<std::int32_t> TKLDSQLInsert::TargetFields(const TKLDTable &Table, std::size_t Count,
                                                       const TToken &At) const
{
    std::vector<std::int32_t> fields;
    fields.reserve(Count);
    if (!FieldNames.empty()) {
        if (FieldNames.size() != Count)
            RaiseCountMismatch(FieldNames.size(), Count, At);
        for (const std::string &name : FieldNames)
            fields.push_back(FieldNoOf(Table, name, fields.empty() ? 0 : fields.back() + 1));
        return fields;
    }
    if (Count > static_cast<std::size_t>(Table.FieldCount()))
        RaiseCountMismatch(static_cast<std::size_t>(Table.FieldCount()), Count, At);
    for (std::size_t k = 0; k < Count; ++k)
        fields.push_back(static_cast<std::int32_t>(k));
    return fields;
}

TKLDInsertTarget::TKLDInsertTarget(TKLDQuery &Query, std::unique_ptr<TKLDTargetTable> Target, std::string TableName)
    : FTarget(std::move(Target)), FSessionName(Query.SessionName()), FDatabaseName(Query.DatabaseName()),
      FTableName(std::move(TableName))
{
    FTarget->Table->SetOpenUnpositioned(true);
    FTarget->Table->SetPostUnpositioned(true);
    FTarget->Table->SetFullDefsOnDemand(true);
}

TKLDInsertTarget::~TKLDInsertTarget() { Forget(); }

namespace {

// The same bytes; names are short, compared here without a call.
bool SameName(const std::string &A, const std::string &B)
{
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (A[i] != B[i])
            return false;
    return true;
}

} // namespace

bool TKLDInsertTarget::MadeFor(const TKLDQuery &Query, const std::string &TableName) const
{
    return SameName(TableName, FTableName) && SameName(Query.SessionName(), FSessionName) &&
           SameName(Query.DatabaseName(), FDatabaseName);
}

void TKLDInsertTarget::AfterRun(bool KeepOpen)
{
    TKLDTable &table = Table();
    TKLDCursor &cursor = *table.Handle();
    if (KeepOpen && InTransaction(cursor)) {
        if (!FKeptBy) {
            cursor.FSession->Keep(*this);
            FKeptBy = cursor.FSession;
        }
        return;
    }
    Forget();
    table.Close();
}

void TKLDInsertTarget::ReleaseKept()
{
    FKeptBy = nullptr;
    Table().Close();
}

void TKLDInsertTarget::Forget()
{
    if (FKeptBy)
        std::exchange(FKeptBy, nullptr)->Forget(*this);
}

void TKLDSQLInsert::ExecSQL(TKLDQuery &Query, bool, bool, bool &, TKLDAO *, TKLDCursor *)
{
    RowsAffected = 0;
    // What the text makes a value's subquery refuse is refused before the
    // first row goes in.
    if (!InternalSelecter && !CanRunAgain())
        for (const auto &row : FieldValues)
            for (const auto &value : row)
                if (value->Root())
                    SubqueriesApply(*value->Root(), true);
    // A table of another file comes with a database of its own, made for each run.
    const bool keep = DatabaseFileName.empty() && !IntoMemory && !Query.InMemory();
    // A VALUES list runs on the kept target where the query keeps it; what
    // fails ends it, as it ends a target taken out for the run.
    if (keep && !InternalSelecter)
        if (TKLDInsertTarget *kept = Query.KeptInsertTarget(TableName)) {
            try {
                TKLDTable &table = kept->Table();
                if (!table.Active())
                    table.Open();
                InsertValues(table);
                kept->AfterRun(true);
            } catch (...) {
                Query.DropInsertTarget(*kept);
                throw;
            }
            return;
        }
    std::unique_ptr<TKLDInsertTarget> target;
    if (keep)
        target = Query.TakeInsertTarget(TableName);
    if (!target)
        target = std::make_unique<TKLDInsertTarget>(
            Query, OpenTargetTable(Query, DatabaseFileName, TableName, Password, IntoMemory), TableName);
    // What fails goes with its component, closed as it goes.
    TKLDTable &table = target->Table();
    // Still open, it was left so in this transaction by the last run.
    if (!table.Active())
        table.Open();
    if (InternalSelecter)
        InsertFromSelect(Query, table);
    else
        InsertValues(table);
    target->AfterRun(!InternalSelecter);
    if (keep)
        Query.KeepInsertTarget(std::move(target));
}

const std::vector<TKLDExprNodeConst *> *TKLDSQLInsert::ParameterConstants()
{
    if (!std::exchange(FConstantsFound, true)) {
        FRunsAgain = !InternalSelecter;
        for (const auto &row : FieldValues)
            for (const auto &value : row)
                FRunsAgain = FRunsAgain && value->Root() && CollectParameterConstants(*value->Root(), FConstants);
        if (!FRunsAgain)
            FConstants.clear();
    }
    return FRunsAgain ? &FConstants : nullptr;
}

bool TKLDSQLInsert::CanRunAgain()
{
    if (!FHoldsNoSubquery)
        FHoldsNoSubquery = std::all_of(FieldValues.begin(), FieldValues.end(), HoldNoSubquery);
    return !InternalSelecter && *FHoldsNoSubquery;
}

bool TKLDSQLInsert::ReleaseRun()
{
    // The target went back to the query at the end of the run.
    if (!CanRunAgain())
        return false;
    RowsAffected = 0;
    return true;
}

bool TKLDSQLInsert::CollectLiteralConstants(std::vector<TKLDExprNodeConst *> &Constants)
{
    return CanRunAgain() && !LLex->LiteralsRead() &&
           std::all_of(FieldValues.begin(), FieldValues.end(),
                       [&](const auto &Row) { return CollectValueLiterals(Row, Constants); });
}

bool TKLDSQLInsert::KeptFieldsHold(const TKLDTable &Table) const
{
    // Field names are unique in a table: a field still bearing the name it
    // was found by is the one a search by name would find.
    if (FFields.size() != FieldValues.size())
        return false;
    // The same field list as at the last check: the same fields, and names.
    if (Table.FieldsMade() != 0 && Table.FieldsMade() == FFieldsHeldIn)
        return true;
    const std::int32_t count = Table.FieldCount();
    for (std::size_t r = 0; r < FFields.size(); ++r) {
        const std::vector<std::int32_t> &fields = FFields[r];
        if (fields.size() != FieldValues[r].size())
            return false;
        for (std::size_t k = 0; k < fields.size(); ++k)
            if (fields[k] >= count ||
                (!FieldNames.empty() && !SameUtf8Text(Table.Fields(fields[k]).FieldName(), FieldNames[k])))
                return false;
    }
    FFieldsHeldIn = Table.FieldsMade();
    return true;
}

void TKLDSQLInsert::InsertValues(TKLDTable &Table)
{
    // Every row's columns are known before the first row goes in; a prepared
    // INSERT run again finds them where the last run did.
    if (!KeptFieldsHold(Table)) {
        FFields.clear();
        FReadTexts.clear();
        FFieldsHeldIn = 0;
        for (const auto &row : FieldValues)
            FFields.push_back(TargetFields(Table, row.size(), FValuesToken));
        FFieldsHeldIn = Table.FieldsMade();
    }
    const std::vector<std::vector<std::int32_t>> &fields = FFields;
    // A statement run once reads each text once: the readings are kept from
    // its second run on.
    const bool keepReadings = std::exchange(FRunBefore, true);
    if (keepReadings && FReadTexts.size() != FieldValues.size()) {
        FReadTexts.clear();
        for (const auto &row : FieldValues)
            FReadTexts.emplace_back(row.size());
    }
    for (std::size_t r = 0; r < FieldValues.size(); ++r) {
        // The row's lists, found once: the calls below may change what the
        // compiler must assume of the vectors, but never the vectors.
        const std::unique_ptr<TKLDExpression> *values = FieldValues[r].data();
        const std::size_t count = FieldValues[r].size();
        const std::int32_t *columns = fields[r].data();
        TReadText *kept = keepReadings ? FReadTexts[r].data() : nullptr;
        Table.Insert();
        PostRecord(Table, [&] {
            for (std::size_t k = 0; k < count; ++k)
                if (kept)
                    AssignReadingOnce(values[k]->GetValue(true), Table, columns[k], kept[k]);
                else
                    AssignValueToField(values[k]->GetValue(true), Table, columns[k]);
        });
        ++RowsAffected;
    }
}

namespace {

// A column type whose reading of a value of its own type is that value's
// bytes, as ConvertForField leaves them.
bool TakesItsOwnType(TFieldType Type)
{
    switch (Type) {
    case ftLargeint:
    case ftCurrency:
    case ftBCD:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return false;
    default: return true;
    }
}

} // namespace

void TKLDSQLInsert::AssignReadingOnce(const TKLDVariant *Value, TKLDTable &Table, std::int32_t FieldNo,
                                      TReadText &Kept)
{
    if (!Value || Value->IsNull()) {
        AssignValueToField(Value, Table, FieldNo);
        return;
    }
    if (Kept.ColumnMade == 0 || Kept.ColumnMade != Table.FieldsMade()) {
        const TField &column = Table.Fields(FieldNo);
        Kept.ColumnType = column.DataType();
        Kept.HasSlot = Table.FindFieldSlot(column, Kept.Slot);
        Kept.ColumnMade = Table.FieldsMade();
    }
    const TFieldType type = Kept.ColumnType;
    bool read = false;
    if (Value->DataType() == bftVarchar || Value->DataType() == bftChar) {
        switch (type) {
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp: read = true; break;
        default: break;
        }
    }
    if (!read) {
        // A value of the column's own type goes in as it stands.
        if (!TakesItsOwnType(type) || !Kept.HasSlot || !Table.WriteSlotAsItStands(Kept.Slot, *Value))
            AssignValueToField(Value, Table, FieldNo);
        return;
    }
    // The reading depends on the text's type and bytes and the column's type
    // alone; a text that fails to read raises each time, as nothing is kept.
    const std::string_view source(static_cast<const char *>(Value->pData()),
                                  static_cast<std::size_t>(Value->DataSize()));
    if (!Kept.Valid || Kept.FieldType != type || Kept.SourceType != Value->DataType() || Kept.Source != source)
        ReadText(*Value, Table, FieldNo, Kept);
    if (!Kept.HasSlot || !Table.WriteSlotAsItStands(Kept.Slot, Kept.Value))
        WriteReading(Table, FieldNo, Kept);
}

// The rare steps of AssignReadingOnce, out of its way.
void TKLDSQLInsert::ReadText(const TKLDVariant &Value, TKLDTable &Table, std::int32_t FieldNo, TReadText &Kept)
{
    Kept.Valid = false;
    TKLDVariant converted;
    ConvertForField(Value, Table.Fields(FieldNo), converted);
    Kept.Value.Assign(converted, true);
    Kept.Source.assign(static_cast<const char *>(Value.pData()), static_cast<std::size_t>(Value.DataSize()));
    Kept.FieldType = Kept.ColumnType;
    Kept.SourceType = Value.DataType();
    Kept.Valid = true;
}

void TKLDSQLInsert::WriteReading(TKLDTable &Table, std::int32_t FieldNo, const TReadText &Kept)
{
    // Read in place: the field copies the bytes, a cast makes its own.
    TKLDVariant value;
    value.Assign(Kept.Value, false);
    Table.WriteField(Table.Fields(FieldNo), value);
}

void TKLDSQLInsert::InsertFromSelect(TKLDQuery &Query, TKLDTable &Table)
{
    // Without a live result the rows are a copy, so that a SELECT on the
    // target itself never sees the rows being inserted.
    std::unique_ptr<TKLDAO> root = InternalSelecter->BuildAOTree(Query, false, nullptr, nullptr, false);
    root->Execute(true, nullptr, nullptr);
    const std::vector<std::int32_t> columns = root->OutputFields();
    const std::vector<std::int32_t> fields = TargetFields(Table, columns.size(), FSelectToken);
    const auto copy = [&] {
        for (root->First(); !root->GetEof(); root->Next()) {
            Table.Insert();
            PostRecord(Table, [&] {
                for (std::size_t k = 0; k < columns.size(); ++k) {
                    TKLDVariant value;
                    root->GetFieldValue(value, columns[k], true, true);
                    AssignValueToField(&value, Table, fields[k]);
                }
            });
            ++RowsAffected;
        }
    };
    TKLDCursor &cursor = *Table.Handle();
    if (InTransaction(cursor)) {
        copy();
        return;
    }
    const TTableWriteLock lock(cursor, kErrTableLockedInInsertFromSelect, false);
    InBatch(cursor, copy);
}

// -- UPDATE

TKLDSQLUpdate::~TKLDSQLUpdate()
{
    InternalSelecter.reset();
    FieldValuesSubqueryExpr.reset();
    FieldValues.clear();
}

std::string TKLDSQLUpdate::ParseColumn()
{
    std::string column = Token.Text;
    TToken next;
    if (LLex->LookNextToken(next) && next.TokenType == tktDot && SameText(column, TableName)) {
        ReadNextToken();
        NextToken(kErrUnexpectedEndSqlCommandInParseColumn);
        column = Token.Text;
    }
    ReadNextToken();
    return column;
}

void TKLDSQLUpdate::Parse()
{
    const TKLDSubqueryParseScope subqueries(*LQuery);
    ReadCurrentToken();
    const TToken statement = Token;
    if (!ReadNextToken())
        throw EKLDException(kErrBlankSqlCommandInSQLUpdateParse);
    if (!InTokenTypes(Token.TokenType, NameTokenTypes))
        RaiseAtToken(kErrTableNameExpectedInSQLUpdateParse);
    bool inMemory = false;
    ParseTableName(DatabaseFileName, TableName, inMemory, Password, FTablePseudonym);
    if (!IsReservedWord(Token, rwSET))
        RaiseAtToken(kErrTokenSetExpectedInSQLUpdateParse);
    NextToken(kErrUnexpectedEndSqlCommandInSQLUpdateParse);
    if (Token.TokenType == tktLeftParenthesis) {
        for (;;) {
            NextToken(kErrUnexpectedEndSqlCommandInSQLUpdateParse2);
            FieldNames.push_back(ParseColumn());
            if (Token.TokenType == tktRightParenthesis)
                break;
            if (Token.TokenType != tktComma)
                throw EKLDException(kErrTokenExpectedInSQLUpdateParse3, {")", Token.Text, Token.LineNum, Token.ColumnNum});
        }
        NextToken(kErrUnexpectedEndSqlCommandInSQLUpdateParse3);
        if (Token.TokenType != tktString || Token.Text != "=")
            throw EKLDException(kErrTokenExpectedInSQLUpdateParse4, {"=", Token.Text, Token.LineNum, Token.ColumnNum});
        NextToken(kErrUnexpectedEndSqlCommandInSQLUpdateParse3);
        IsFieldValuesSubquery = true;
        FieldValuesSubqueryExpr = std::make_unique<TKLDExpression>();
        FieldValuesSubqueryExpr->ParseForRowSubqueryExpression(&LQuery->ExprDataset(), *LLex);
        ReadCurrentToken();
    } else {
        for (;;) {
            FieldNames.push_back(ParseColumn());
            if (Token.TokenType != tktString || Token.Text != "=")
                throw EKLDException(kErrTokenExpectedInSQLUpdateParse, {"=", Token.Text, Token.LineNum, Token.ColumnNum});
            NextToken(kErrUnexpectedEndSqlCommandInParseColumn);
            const TToken start = Token;
            auto value = std::make_unique<TKLDExpression>();
            value->ParseForValueExpression(&LQuery->ExprDataset(), *LLex);
            if (value->IsEmpty())
                RaiseAtToken(kErrErrorParsingParameterInSQLUpdateParse, start);
            FieldValues.push_back(std::move(value));
            if (!ReadCurrentToken() || IsReservedWord(Token, rwWHERE))
                break;
            if (Token.TokenType != tktComma)
                throw EKLDException(kErrTokenExpectedInSQLUpdateParse2, {",", Token.Text, Token.LineNum, Token.ColumnNum});
            NextToken(kErrUnexpectedEndSqlCommandInSQLUpdateParse);
        }
    }
    const bool hasWhere = IsReservedWord(Token, rwWHERE);
    if (!hasWhere)
        CheckEnd();
    BuildInternalSelect(statement, hasWhere);
    InternalSelecter->KeepParse();
}

bool TKLDSQLUpdate::CanRunAgain()
{
    return !IsFieldValuesSubquery && InternalSelecter->CanBuildAgain() && HoldNoSubquery(FieldValues);
}

bool TKLDSQLUpdate::ReleaseRun()
{
    if (!CanRunAgain())
        return false;
    if (!InternalSelecter->ParkLiveTable())
        InternalSelecter->ReleaseBuild();
    RowsAffected = 0;
    return true;
}

bool TKLDSQLUpdate::CollectLiteralConstants(std::vector<TKLDExprNodeConst *> &Constants)
{
    return CanRunAgain() && !FSelectLexer->LiteralsRead() &&
           InternalSelecter->CollectParseConstants(Constants, true) && CollectValueLiterals(FieldValues, Constants);
}

void TKLDSQLUpdate::BuildInternalSelect(const TToken &At, bool HasWhere)
{
    const auto make = [&](TTokenType Type, std::string Text, TReservedWord Word = rwNone) {
        TToken token;
        token.TokenType = Type;
        token.ReservedWord = Word;
        token.Text = std::move(Text);
        token.LineNum = At.LineNum;
        token.ColumnNum = At.ColumnNum;
        return token;
    };
    FSelectLexer = std::make_unique<TKLDLexer>("", nullptr, true);
    TKLDLexer &lex = *FSelectLexer;
    lex.AddCommand();
    lex.AddToken(make(tktReservedWord, "SELECT", rwSELECT));
    lex.AddToken(make(tktString, "*"));
    lex.AddToken(make(tktReservedWord, "FROM", rwFROM));
    if (IntoMemory)
        lex.AddToken(make(tktReservedWord, "MEMORY", rwMEMORY));
    if (!DatabaseFileName.empty()) {
        lex.AddToken(make(tktQuotedString, DatabaseFileName));
        lex.AddToken(make(tktDot, "."));
    }
    lex.AddToken(make(tktString, TableName));
    if (!FTablePseudonym.empty())
        lex.AddToken(make(tktString, FTablePseudonym));
    if (!Password.empty()) {
        lex.AddToken(make(tktReservedWord, "PASSWORD", rwPASSWORD));
        lex.AddToken(make(tktQuotedString, Password));
    }
    if (HasWhere)
        for (TToken token = Token; LLex->GetCurrentToken(token); LLex->GetNextToken(token))
            lex.AddToken(token);
    lex.SetCurrentTokenNo(0);
    InternalSelecter = Create<TKLDSQLSelect>(lex, *LQuery);
    TToken rest;
    if (lex.GetCurrentToken(rest))
        RaiseAtToken(kErrEndSqlCommandExpectedInParseNextCommand, rest);
}

void TKLDSQLUpdate::ChangeRows(TKLDTable &Result, TKLDTable &Target, const std::vector<std::int32_t> &FieldNos)
{
    TKLDCursor &cursor = *Target.Handle();
    std::vector<TKLDVariant> values(FieldNos.size());
    for (const TBookmark &row : RowsOf(Result)) {
        Target.GotoBookmark(row);
        Target.Edit();
        // Every value is computed on the row as it was before this change.
        PostRecord(Target, [&] {
            if (IsFieldValuesSubquery) {
                FieldValuesSubqueryExpr->AssignCursor(&cursor, nullptr, nullptr);
                FieldValuesSubqueryExpr->ResetSubqueryFieldValues();
            }
            for (std::size_t k = 0; k < FieldNos.size(); ++k) {
                const TKLDVariant *value = nullptr;
                if (IsFieldValuesSubquery) {
                    value = FieldValuesSubqueryExpr->GetSubqueryFieldValue(static_cast<std::int32_t>(k));
                } else {
                    FieldValues[k]->AssignCursor(&cursor, nullptr, nullptr);
                    value = FieldValues[k]->GetValue(true);
                }
                if (!value)
                    throw EKLDException(kErrValueNullInAssignValueToField);
                values[k] = *value;
            }
            for (std::size_t k = 0; k < FieldNos.size(); ++k)
                AssignValueToField(&values[k], Target, FieldNos[k]);
        });
        ++RowsAffected;
    }
}

void TKLDSQLUpdate::ExecSQL(TKLDQuery &Query, bool IsRoot, bool, bool &ReadOnly, TKLDAO *ParentQueryAO,
                            TKLDCursor *ParentCursor)
{
    RowsAffected = 0;
    InternalSelecter->ExecSQL(Query, IsRoot, true, ReadOnly, ParentQueryAO, ParentCursor);
    TKLDTable &result = LiveResult(*InternalSelecter, ReadOnly);
    TSecondTable second(Query, result);
    ChangeRowsLocked(result, second.Table());
    second.Done();
}

void TKLDSQLUpdate::ChangeRowsLocked(TKLDTable &Result, TKLDTable &Target)
{
    TKLDCursor &cursor = *Result.Handle();
    const TTableDataLock dataLock(cursor);
    std::vector<std::int32_t> fieldNos;
    for (const std::string &name : FieldNames)
        fieldNos.push_back(FieldNoOf(Target, name, fieldNos.empty() ? 0 : fieldNos.back() + 1));
    // The row goes by the alias it is read under, when it has one: a
    // subquery of the values reads it by that name alone.
    Target.Handle()->FStatementTableName = FTablePseudonym.empty() ? TableName : FTablePseudonym;
    // Field references are checked before any row changes, and so is
    // every subquery of the values against the row it reads.
    const auto check = [&](TKLDExpression &Value) {
        Value.AssignCursor(Target.Handle(), nullptr, nullptr);
        if (Value.Root())
            SubqueriesApply(*Value.Root(), true);
    };
    if (IsFieldValuesSubquery)
        check(*FieldValuesSubqueryExpr);
    else
        for (const auto &value : FieldValues)
            check(*value);
    if (InTransaction(cursor)) {
        ChangeRows(Result, Target, fieldNos);
        return;
    }
    // A cancelled batch takes back what it changed in a database file, but
    // nothing in MEMORY and TEMP: there a failure after a change is final.
    const bool undoable = !cursor.Session() || !cursor.Session()->FInMemory;
    for (int attempt = 1;; ++attempt) {
        RowsAffected = 0;
        {
            const TTableWriteLock lock(cursor, kErrTableLockedInChangeRowsLocked, true);
            try {
                InBatch(*Target.Handle(), [&] { ChangeRows(Result, Target, fieldNos); });
                return;
            } catch (const std::exception &) {
                if (attempt == UpdateAttempts || (RowsAffected > 0 && !undoable))
                    throw;
            }
        }
        platform::SleepMs(UpdateRetryDelayMS);
    }
}

// -- DELETE

TKLDSQLDelete::~TKLDSQLDelete() = default;

void TKLDSQLDelete::Parse()
{
    if (!ReadCurrentToken())
        RaiseUnexpectedEnd(kErrUnexpectedEndSqlCommandInSQLDeleteParse);
    // DELETE FROM ... reads as SELECT * FROM ...
    std::vector<TToken> &tokens = LLex->Commands.at(static_cast<std::size_t>(LLex->CurrentCommandNo)).Tokens;
    TToken select = tokens.front();
    select.TokenType = tktReservedWord;
    select.ReservedWord = rwSELECT;
    select.Text = "select";
    select.ParamValue = nullptr;
    TToken &star = tokens.front();
    star.TokenType = tktString;
    star.ReservedWord = rwNone;
    star.Text = "*";
    star.ParamValue = nullptr;
    tokens.insert(tokens.begin(), select);
    LLex->MarkTokensRewritten();
    LLex->SetCurrentTokenNo(0);
    InternalSelecter = Create<TKLDSQLSelect>(*LLex, *LQuery);
    CheckEnd();
    InternalSelecter->KeepParse();
}

bool TKLDSQLDelete::CanRunAgain() { return InternalSelecter->CanBuildAgain(); }

bool TKLDSQLDelete::ReleaseRun()
{
    if (!CanRunAgain())
        return false;
    InternalSelecter->ReleaseBuild();
    RowsAffected = 0;
    return true;
}

bool TKLDSQLDelete::CollectParseConstants(std::vector<TKLDExprNodeConst *> &Constants)
{
    return CanRunAgain() && InternalSelecter->CollectParseConstants(Constants);
}

bool TKLDSQLDelete::CollectLiteralConstants(std::vector<TKLDExprNodeConst *> &Constants)
{
    return CanRunAgain() && !LLex->LiteralsRead() && InternalSelecter->CollectParseConstants(Constants, true);
}

std::vector<TKLDPageItemID> TKLDSQLDelete::RowsFound(TKLDTable &Result)
{
    // In one pass where the table can; else read as the dataset reads
    // them, without making each the dataset's current record.
    TKLDCursor &found = *Result.Handle();
    std::vector<TKLDPageItemID> ids;
    if (found.ViewRecords(ids))
        return ids;
    unsigned char *const shown = found.FCurrentRecordBuffer;
    const TKLDPageItemID at = found.CurrentRecordID;
    const bool first = found.FirstPosition, last = found.LastPosition;
    unsigned char *record = found.AllocateRecordBuffer();
    const TScopeExit restoring([&] {
        found.FCurrentRecordBuffer = shown;
        found.CurrentRecordID = at;
        found.FirstPosition = first;
        found.LastPosition = last;
        found.FreeRecordBuffer(record);
    });
    found.FCurrentRecordBuffer = record;
    found.InternalFirst();
    for (;;) {
        const TKLDGetRecordResult r = found.GetRecordBuffer(grmNext);
        if (r == grrError)
            throw EKLDException(kErrCannotRetrieveRecord);
        if (r != grrOK)
            return ids;
        ids.push_back(found.CurrentRecordID);
    }
}

void TKLDSQLDelete::DeleteRows(TKLDTable &Result, TKLDTable &Target)
{
    // A target being edited, or read only, goes the dataset's way, which
    // settles the edit first or refuses.
    if (Target.State() != dsBrowse || Target.ReadOnly()) {
        for (const TBookmark &row : RowsOf(Result)) {
            Target.GotoBookmark(row);
            Target.Delete();
            ++RowsAffected;
        }
        return;
    }
    // Every row is found before the first goes. A table no other process
    // shares deletes them at once: under the table data lock nothing has
    // changed them since.
    const std::vector<TKLDPageItemID> rows = RowsFound(Result);
    if (rows.empty())
        return;
    TKLDCursor &cursor = *Target.Handle();
    std::size_t deleted = 0;
    if (cursor.DeleteRecords(rows, deleted)) {
        RowsAffected += static_cast<std::int64_t>(deleted);
        CheckEngineError(cursor.ErrorCode(), cursor.ErrorMessage());
        if (deleted != rows.size())
            DatabaseError("Record not found", Target.Name());
        Target.First();
        return;
    }
    // Where the table's rows must go one by one, each is read as the
    // dataset reads it and read again as it is deleted (the cursor refuses
    // one changed since); the target takes a place once, after the last,
    // instead of after each.
    {
        unsigned char *const shown = cursor.FCurrentRecordBuffer;
        unsigned char *record = cursor.AllocateRecordBuffer();
        const TScopeExit restoring([&] {
            cursor.FCurrentRecordBuffer = shown;
            cursor.FreeRecordBuffer(record);
        });
        unsigned char *const bookmark = record + cursor.FBookmarkOffset;
        for (const TKLDPageItemID &row : rows) {
            cursor.FCurrentRecordBuffer = record;
            cursor.CurrentRecordID = row;
            cursor.FirstPosition = cursor.LastPosition = false;
            if (cursor.GetRecordBuffer(grmCurrent) != grrOK)
                DatabaseError("Record not found", Target.Name());
            std::memcpy(bookmark, &cursor.CurrentRecordID.PageNo, 4);
            std::memcpy(bookmark + 4, &cursor.CurrentRecordID.PageItemNo, 2);
            bookmark[6] = bfCurrent;
            cursor.InternalDelete();
            CheckEngineError(cursor.ErrorCode(), cursor.ErrorMessage());
            ++RowsAffected;
        }
    }
    Target.First();
}

void TKLDSQLDelete::ExecSQL(TKLDQuery &Query, bool IsRoot, bool, bool &ReadOnly, TKLDAO *ParentQueryAO,
                            TKLDCursor *ParentCursor)
{
    RowsAffected = 0;
    InternalSelecter->ExecSQL(Query, IsRoot, true, ReadOnly, ParentQueryAO, ParentCursor);
    TKLDTable &result = LiveResult(*InternalSelecter, ReadOnly);
    TSecondTable second(Query, result);
    TKLDTable &target = second.Table();
    {
        TKLDCursor &cursor = *result.Handle();
        const TTableDataLock dataLock(cursor);
        if (InTransaction(cursor)) {
            DeleteRows(result, target);
        } else {
            const TTableWriteLock lock(cursor, kErrTableLockedInChangeRowsLocked, true);
            InBatch(*target.Handle(), [&] { DeleteRows(result, target); });
        }
    }
    second.Done();
}
