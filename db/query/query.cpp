#include "db/query/query.h"

#include "db/access/cursor.h"
#include "db/access/database.h"
#include "db/access/dataset_errors.h"
#include "db/query/sql_processor.h"
#include "db/query/statements/row_statements.h"
#include "db/sql/variant.h"
#include "db/storage/common/exception.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

// -- Data source and data link

TKLDDataSource::~TKLDDataSource()
{
    for (TKLDQueryDataLink *link : FLinks)
        link->FDataSource = nullptr;
}

void TKLDDataSource::ActiveChanged()
{
    for (TKLDQueryDataLink *link : std::vector<TKLDQueryDataLink *>(FLinks))
        link->ActiveChanged();
}

void TKLDDataSource::RecordChanged()
{
    for (TKLDQueryDataLink *link : std::vector<TKLDQueryDataLink *>(FLinks))
        link->RecordChanged();
}

void TKLDQueryDataLink::SetDataSource(TKLDDataSource *Value)
{
    if (FDataSource)
        std::erase(FDataSource->FLinks, this);
    FDataSource = Value;
    if (FDataSource)
        FDataSource->FLinks.push_back(this);
}

void TKLDQueryDataLink::ActiveChanged() { RecordChanged(); }

void TKLDQueryDataLink::RecordChanged()
{
    // The detail follows the master: run again with the master's new values.
    if (!FQuery->Active() || !FDataSource || !FDataSource->DataSet())
        return;
    const TKLDDataSet &master = *FDataSource->DataSet();
    if (master.Active() && master.State() != dsSetKey) {
        FQuery->Close();
        FQuery->Open();
    }
}

// -- Query

TKLDQuery::TKLDQuery(std::string Name) : TKLDDataSet(std::move(Name)), FDataLink(*this), FExprDataset(*this) {}

TKLDQuery::~TKLDQuery()
{
    try {
        CloseForDatabase();
    } catch (...) {
        // A destructor cannot report; what the query held is released below.
        FStmtHandle.reset();
        FKeptStmtHandles.clear();
    }
}

void TKLDQuery::SetSQL(const std::vector<std::string> &Lines)
{
    if (Lines == FSQL)
        return;
    CloseAndUnprepare();
    FSQL = Lines;
    QueryChanged();
}

namespace {

// Calls Line for each line of Text, without its "\n" or "\r\n" ending.
template <typename F> void ForEachLine(std::string_view Text, F Line)
{
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find('\n', start);
        if (end == std::string_view::npos)
            end = Text.size();
        std::string_view line = Text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        Line(line);
        start = end + 1;
    }
}

} // namespace

void TKLDQuery::SetSQLText(std::string_view Text)
{
    // The same text set again changes nothing (see SetSQL): compared in place,
    // it is not copied into lines.
    std::size_t count = 0;
    bool same = true;
    ForEachLine(Text, [&](std::string_view Line) {
        same = same && count < FSQL.size() && FSQL[count] == Line;
        ++count;
    });
    if (same && count == FSQL.size())
        return;
    CloseAndUnprepare();
    // Into the lines already held: a query given one statement after
    // another keeps their bytes.
    FSQL.resize(count);
    count = 0;
    ForEachLine(Text, [&](std::string_view Line) { FSQL[count++].assign(Line); });
    QueryChanged();
}

void TKLDQuery::QueryChanged()
{
    CloseAndUnprepare();
    FSQLText.clear();
    for (std::size_t i = 0; i < FSQL.size(); ++i) {
        if (i)
            FSQLText += '\n';
        FSQLText += FSQL[i];
    }
    if (!FParamCheck) {
        FText = FSQLText;
        return;
    }
    // Without a ':' the text names no parameter.
    if (FSQLText.find(':') == std::string::npos) {
        FParams.Clear();
        FText = FSQLText;
        return;
    }
    TParams fresh;
    FText = fresh.ParseSQL(FSQLText, true);
    fresh.AssignValues(FParams);
    FParams.TakeFrom(fresh);
}

void TKLDQuery::SetRequestLive(bool Value)
{
    CheckInactive();
    FRequestLive = Value;
}

void TKLDQuery::SetDataSource(TKLDDataSource *Value)
{
    if (Value && Value->DataSet() == this)
        DatabaseError("Circular datalinks are not allowed", FName);
    FDataLink.SetDataSource(Value);
}

void TKLDQuery::GetDetailLinkFields(std::vector<TField *> &MasterFields, std::vector<TField *> &DetailFields)
{
    MasterFields.clear();
    DetailFields.clear();
    TKLDDataSet *master = DataSource() ? DataSource()->DataSet() : nullptr;
    if (!master)
        return;
    for (std::int32_t i = 0; i < FParams.Count(); ++i) {
        TField *field = master->FindField(FParams.Items(i).Name());
        if (!field)
            continue;
        MasterFields.push_back(field);
        if (TField *own = FindField(FParams.Items(i).Name()))
            DetailFields.push_back(own);
    }
}

void TKLDQuery::Prepare()
{
    SetDatabaseFlag(1, true);
    PrepareOrUnprepare(true);
}

void TKLDQuery::UnPrepare()
{
    PrepareOrUnprepare(false);
    SetDatabaseFlag(1, false);
}

std::int64_t TKLDQuery::RowsAffected() const
{
    return FPrepared && FStmtHandle ? FStmtHandle->FRowsAffected : FRowsAffected;
}

void TKLDQuery::CloseAndUnprepare()
{
    Close();
    UnPrepare();
}

void TKLDQuery::CloseForDatabase()
{
    CloseAndUnprepare();
    FKeptStmtHandles.clear();
    FResultTablePool.Clear();
    FStoredTablePool.Clear();
    FInsertTargets.clear();
}

namespace {

// The tables a run of INSERTs goes round: a document's header, lines,
// addresses and totals.
constexpr std::size_t KeptInsertTargets = 4;
// A query alternates between few texts: a count, then a maximum.
constexpr std::size_t KeptStmtHandles = 4;

} // namespace

std::unique_ptr<TKLDInsertTarget> TKLDQuery::TakeInsertTarget(const std::string &TableName)
{
    for (auto it = FInsertTargets.rbegin(); it != FInsertTargets.rend(); ++it)
        if ((*it)->MadeFor(*this, TableName)) {
            std::unique_ptr<TKLDInsertTarget> target = std::move(*it);
            FInsertTargets.erase(std::next(it).base());
            return target;
        }
    return nullptr;
}

void TKLDQuery::KeepInsertTarget(std::unique_ptr<TKLDInsertTarget> Target)
{
    if (FInsertTargets.size() == KeptInsertTargets)
        FInsertTargets.erase(FInsertTargets.begin());
    FInsertTargets.push_back(std::move(Target));
}

TKLDInsertTarget *TKLDQuery::KeptInsertTarget(const std::string &TableName)
{
    for (auto it = FInsertTargets.rbegin(); it != FInsertTargets.rend(); ++it)
        if ((*it)->MadeFor(*this, TableName)) {
            // The most recently used goes last, as KeepInsertTarget leaves it.
            if (it != FInsertTargets.rbegin())
                std::rotate(std::next(it).base(), it.base(), FInsertTargets.end());
            return FInsertTargets.back().get();
        }
    return nullptr;
}

void TKLDQuery::DropInsertTarget(const TKLDInsertTarget &Target)
{
    const auto it = std::find_if(FInsertTargets.begin(), FInsertTargets.end(),
                                 [&](const auto &Kept) { return Kept.get() == &Target; });
    if (it == FInsertTargets.end())
        return;
    // Out of the list before it goes, as a taken target is.
    const std::unique_ptr<TKLDInsertTarget> dropped = std::move(*it);
    FInsertTargets.erase(it);
}

void TKLDQuery::SetDatabaseFlag(int Flag, bool Value)
{
    const auto bit = static_cast<std::uint16_t>(1u << Flag);
    // Leaving the database ends the statements prepared over it.
    if (!Value && DatabaseFlags() == bit)
        PrepareOrUnprepare(false);
    TKLDDataSet::SetDatabaseFlag(Flag, Value);
}

void TKLDQuery::PrepareOrUnprepare(bool Value)
{
    if (Handle()) {
        if (Value)
            throw EKLDException(kErrOperationOnOpenDataset);
        // The result belongs to the processor about to be freed.
        Close();
    }
    if (FPrepared == Value)
        return;
    if (Value) {
        FRowsAffected = -1;
        FCheckRowsAffected = true;
        if (FSQLText.size() < 2)
            throw EKLDException(kErrNoSqlStatementInPrepare);
        CreateStatementHandle(FSQLText);
    } else {
        if (FCheckRowsAffected && FStmtHandle)
            FRowsAffected = FStmtHandle->FRowsAffected;
        if (FStmtHandle) {
            FStmtHandle->ReleaseStatement();
            if (FKeptStmtHandles.size() == KeptStmtHandles)
                FKeptStmtHandles.erase(FKeptStmtHandles.begin());
            FKeptStmtHandles.push_back(std::move(FStmtHandle));
        }
    }
    FPrepared = Value;
}

void TKLDQuery::CreateStatementHandle(const std::string &SQLText)
{
    for (auto it = FKeptStmtHandles.rbegin(); it != FKeptStmtHandles.rend(); ++it)
        if (const TKLDSQLProcessor &kept = **it;
            kept.FSqlText == SQLText && kept.FRequestLive == FRequestLive && kept.FInMemory == InMemory()) {
            FStmtHandle = std::move(*it);
            FKeptStmtHandles.erase(std::next(it).base());
            return;
        }
    // A statement run in a loop with other literals each time (an UPDATE of
    // one row by its key) runs on the parse of the last such text.
    for (auto it = FKeptStmtHandles.rbegin(); it != FKeptStmtHandles.rend(); ++it)
        if (TKLDSQLProcessor &kept = **it; kept.FRequestLive == FRequestLive && kept.FInMemory == InMemory() &&
                                           kept.TakeTextWithOtherLiterals(SQLText)) {
            FStmtHandle = std::move(*it);
            FKeptStmtHandles.erase(std::next(it).base());
            return;
        }
    auto processor = std::make_unique<TKLDLocalSQLProcessor>(*this, FRequestLive, InMemory());
    processor->PrepareStatement(SQLText);
    FStmtHandle = std::move(processor);
}

TKLDCursor *TKLDQuery::RunStatement(bool Open)
{
    if (FSQL.empty())
        throw EKLDException(kErrNoSqlStatement);
    PrepareOrUnprepare(true);
    if (DataSource())
        SetParamsFromMaster();
    TKLDCursor *cursor = BindParamsAndExecute(Open);
    FCheckRowsAffected = cursor == nullptr;
    return cursor;
}

void TKLDQuery::SetParamsFromMaster()
{
    TKLDDataSet *master = DataSource()->DataSet();
    if (!master)
        return;
    for (std::int32_t i = 0; i < FParams.Count(); ++i) {
        TParam &param = FParams.Items(i);
        if (param.Bound())
            continue;
        const TField &field = master->FieldByName(param.Name());
        param.SetDataType(field.DataType());
        param.SetValue(field.Value());
        param.SetBound(false);
        if (param.IsNull())
            param.SetDataType(ftInteger);
    }
}

namespace {

// A text of ASCII characters other than NUL; eight bytes at a time, as
// every text parameter is asked at every run.
bool IsAscii(const std::string &Text)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const char *p = Text.data();
    std::size_t n = Text.size();
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        // A high bit set, or a NUL byte (its borrow sets the high bit of a
        // byte that had none).
        if ((w & highs) != 0 || ((w - ones) & ~w & highs) != 0)
            return false;
    }
    for (; n > 0; --n, ++p) {
        const auto u = static_cast<unsigned char>(*p);
        if (u == 0 || u >= 0x80)
            return false;
    }
    return true;
}

} // namespace

TKLDCursor *TKLDQuery::BindParamsAndExecute(bool Open)
{
    TKLDSQLProcessor &processor = *FStmtHandle;
    if (FParams.Count() > 0) {
        TKLDSQLParams &values = processor.FSQLParams;
        if (values.GetCount() != FParams.Count()) {
            values.Clear();
            for (std::int32_t i = 0; i < FParams.Count(); ++i)
                values.AddCreated();
        }
        // The names change only after the list takes a new stamp.
        bool renaming = false;
        for (std::int32_t i = 0; i < FParams.Count(); ++i) {
            const TParam &param = FParams.Items(i);
            TKLDSQLParam &value = values.At(i);
            // Unchanged since this value was bound from it: nothing to redo,
            // and the name is the one it was bound under, as a parameter's
            // name never changes. A bind that fails leaves no stamp, so that
            // the next run fails too.
            if (value.BoundStamp == param.Stamp())
                continue;
            value.BoundStamp = 0;
            if (value.Name != param.Name()) {
                if (!std::exchange(renaming, true))
                    values.RenamingAll();
                value.Name = param.Name();
            }
            if (param.DataType() != ftUnknown && value.BoundFieldType != param.DataType()) {
                value.BoundBaseType = AdvancedToBaseFieldType(FieldTypeToAdvancedFieldType(param.DataType()));
                value.BoundFieldType = param.DataType();
            }
            const TKLDBaseFieldType type = param.DataType() == ftUnknown ? bftUnknown : value.BoundBaseType;
            // Every value set below replaces the whole of the last one, so a
            // value of the same type keeps its block for the new bytes.
            if (param.IsNull() || type == bftUnknown || value.DataType() != type)
                value.Clear(type);
            if (param.IsNull()) {
                value.BoundStamp = param.Stamp();
                continue;
            }
            switch (param.DataType()) {
            case ftUnknown: break;
            case ftTime: value.SetAsTTime(param.Value().AsDouble()); break;
            case ftBlob:
            case ftGraphic: {
                const std::string &bytes = param.Value().AsString();
                value.SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()), bftBlob, true);
                break;
            }
            case ftMemo:
            case ftFmtMemo:
                value.Clear(bftVarchar);
                value.SetAsAnsiString(platform::Utf8ToCp1252(param.Value().AsString()));
                break;
            case ftWideMemo:
                value.Clear(bftWideVarchar);
                value.SetAsWideString(platform::Utf8ToUtf16(param.Value().AsString()));
                break;
            default:
                // An ASCII text is the same bytes in UTF-8, UTF-16 and the
                // 8-bit text it becomes: it skips the UTF-16 copy.
                if (const Variant &given = param.Value();
                    value.DataType() == bftVarchar && given.VarType() == varString && IsAscii(given.AsString()))
                    value.SetAsAnsiString(given.AsString());
                else if (given.VarType() != varString && !given.IsArray())
                    // What EngineKeyValues would return unchanged.
                    value.SetAsVariant(given);
                else
                    value.SetAsVariant(EngineKeyValues(given));
                break;
            }
            value.BoundStamp = param.Stamp();
        }
        if (values.NamesStamp() == 0)
            values.RenamingAll();
    }
    if (!Open) {
        processor.ExecuteQuery();
        return nullptr;
    }
    TKLDCursor *cursor = processor.OpenQuery();
    if (cursor) {
        cursor->FSettingProjection = true;
        FExternalHandle = cursor;
        // The statement's result was opened by the statement itself.
        FCursorDefsCurrent = cursor;
        cursor->FReadOnly = processor.FReadOnly || (Database() && Database()->ReadOnly());
    }
    return cursor;
}

void TKLDQuery::ExecSQL()
{
    CheckInactive();
    SetDatabaseFlag(2, true);
    try {
        RunStatement(false);
    } catch (...) {
        SetDatabaseFlag(2, false);
        throw;
    }
    SetDatabaseFlag(2, false);
}

std::unique_ptr<TKLDCursor> TKLDQuery::CreateCursorHandle()
{
    if (FExternalHandle)
        return nullptr;
    TKLDDatabase *database = Database();
    const bool silent = database && database->SilentMode();
    if (database)
        database->SetSilentMode(true);
    struct Restoring {
        TKLDDatabase *Database;
        bool Silent;
        ~Restoring()
        {
            if (Database)
                Database->SetSilentMode(Silent);
        }
    } restoring{database, silent};
    RunStatement(true);
    return nullptr;
}
