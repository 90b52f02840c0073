#include "db/access/table.h"

#include "db/access/database.h"
#include "db/access/dataset_errors.h"
#include "db/access/local_cursor.h"
#include "db/access/base_session.h"
#include "db/access/session.h"
#include "db/sql/variant.h"
#include "db/storage/schema/constraint_defs.h"
#include "db/storage/common/exception.h"
#include "db/storage/schema/field_defs.h"
#include "db/storage/schema/index_defs.h"
#include "platform/locale/cp1252.h"

#include <cstring>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Runs a closing step as a scope ends, whatever happened.
class TFinally {
public:
    explicit TFinally(std::function<void()> Step) : FStep(std::move(Step)) {}
    TFinally(const TFinally &) = delete;
    TFinally &operator=(const TFinally &) = delete;
    ~TFinally() { FStep(); }

private:
    std::function<void()> FStep;
};

// Key buffer trailer: Modified (1 byte), Exclusive (1 byte), FieldCount (32-bit).
void SetKeyTrailer(unsigned char *Buffer, std::int32_t KeyOffset, bool Exclusive, std::int32_t FieldCount)
{
    Buffer[KeyOffset] = 1;
    Buffer[KeyOffset + 1] = Exclusive ? 1 : 0;
    std::memcpy(Buffer + KeyOffset + 2, &FieldCount, 4);
}

} // namespace

// -- Names and definitions

void TKLDTable::SetTableName(std::string_view Value)
{
    if (Value == FTableName)
        return;
    CheckInactive();
    FTableName = std::string(Value);
    IndexDefs().Updated = false;
}

void TKLDTable::SetExclusive(bool Value)
{
    CheckInactive();
    FExclusive = Value;
}

void TKLDTable::SetTemporary(bool Value)
{
    CheckInactive();
    FTemporary = Value;
    if (Value)
        SetDatabaseName("TEMP");
}

void TKLDTable::CheckTableName() const
{
    if (FTableName.find_first_not_of(" \t") == std::string::npos)
        DatabaseError("Missing TableName property", FName);
}

std::string TKLDTable::EngineTableName() const { return platform::Utf8ToCp1252(FTableName); }

bool TKLDTable::Exists()
{
    if (DatabaseName().empty())
        return false;
    // A database that cannot be opened holds no table.
    try {
        if (Database())
            return Database()->TableExists(FTableName);
        TKLDSession &session = Sessions().GetSessionByName(SessionName());
        TKLDDatabase &database = session.AcquireDatabase(DatabaseName());
        const TFinally releasing([&] { session.CloseDatabase(database); });
        return database.TableExists(FTableName);
    } catch (const std::exception &) {
        return false;
    }
}

void TKLDTable::RequireNoTransaction(int Code, std::string_view Operation) const
{
    if (Database() && Database()->InTransaction())
        throw EKLDException(Code, "Cannot perform '%s' operation on a database in a transaction", {Operation});
}

std::unique_ptr<TKLDLocalCursor> TKLDTable::OperationCursor() const
{
    auto cursor = std::make_unique<TKLDLocalCursor>();
    cursor->FSession = Database()->Handle();
    cursor->FTableName = EngineTableName();
    cursor->FReadOnly = false;
    cursor->FExclusive = true;
    cursor->FInMemory = InMemory();
    cursor->FTemporary = FTemporary;
    return cursor;
}

std::unique_ptr<TKLDLocalCursor> TKLDTable::CreateTableCursor()
{
    auto cursor = std::make_unique<TKLDLocalCursor>();
    TKLDDatabase &database = *Database();
    cursor->FSession = database.Handle();
    cursor->FTableName = EngineTableName();
    cursor->FExclusive = FExclusive;
    cursor->FReadOnly = ReadOnly() || database.ReadOnly();
    cursor->FInMemory = InMemory();
    cursor->FTemporary = FTemporary;
    cursor->FDisableTempFiles = InMemory() || (database.Temporary() ? FDisableTempFiles : database.DisableTempFiles());
    cursor->FIsRepairing = FIsRepairing;
    TKLDFieldDefs fields;
    TKLDIndexDefs indexes;
    TKLDConstraintDefs constraints;
    cursor->OpenTableByFieldDefs(fields, indexes, constraints);
    return cursor;
}

std::unique_ptr<TKLDCursor> TKLDTable::CreateCursorHandle()
{
    CheckTableName();
    IndexDefs().Updated = false;
    std::unique_ptr<TKLDCursor> cursor = CreateTableCursor();
    ReadIndexDefs(*cursor);
    const std::string index = ResolvedIndexName();
    if (!index.empty())
        cursor->SetIndexName(index);
    return cursor;
}

void TKLDTable::ReadIndexDefs(TKLDCursor &Cursor)
{
    if (TKLDIndexDefs *indexes = Cursor.GetIndexDefs()) {
        BuildIndexDefs(*indexes, IndexDefs());
        EngineIndexDefsToAdvIndexDefs(*indexes, AdvIndexDefs());
        RestructureIndexDefs() = AdvIndexDefs();
    }
}

void TKLDTable::UpdateIndexDefs()
{
    if (Handle()) {
        ReadIndexDefs(*Handle());
        return;
    }
    CheckTableName();
    SetDatabaseFlag(5, true);
    const TFinally clearing([this] { SetDatabaseFlag(5, false); });
    ReadIndexDefs(*CreateTableCursor());
}

// -- Active index

std::string TKLDTable::ResolvedIndexName() const
{
    if (FIndexName.empty())
        return {};
    if (!FFieldsIndex)
        return platform::Utf8ToCp1252(FIndexName);
    return platform::Utf8ToCp1252(IndexDefs().FindIndexForFields(FIndexName).Name);
}

void TKLDTable::SetIndex(std::string_view Value, bool FieldsIndex)
{
    if (Active())
        CheckBrowseMode();
    if (Value == FIndexName && FieldsIndex == FFieldsIndex)
        return;
    const std::string previous = std::exchange(FIndexName, std::string(Value));
    const bool previousKind = std::exchange(FFieldsIndex, FieldsIndex);
    if (!Active())
        return;
    try {
        SwitchToIndex(platform::Cp1252ToUtf8(ResolvedIndexName()));
    } catch (...) {
        FIndexName = previous;
        FFieldsIndex = previousKind;
        throw;
    }
    Resync();
}

// -- Table maintenance

void TKLDTable::CreateTable()
{
    CheckInactive();
    CheckTableName();
    SetDatabaseFlag(3, true);
    const TFinally clearing([this] { SetDatabaseFlag(3, false); });
    std::unique_ptr<TKLDLocalCursor> cursor = OperationCursor();
    if (AdvFieldDefs().Count() == 0) {
        for (std::int32_t i = 0; i < FieldDefs().Count(); ++i)
            if (FieldDefs()[i].DataType == ftGuid)
                FieldDefs()[i].Size = 38;
        FieldDefsToAdvFieldDefs(FieldDefs(), AdvFieldDefs());
    } else {
        NormalizeAdvFieldDefs(AdvFieldDefs());
    }
    ValidateAdvFieldDefs(AdvFieldDefs(), FTableName);
    AdvFieldDefsToFieldDefs(AdvFieldDefs(), FieldDefs());
    if (AdvIndexDefs().Count() == 0)
        IndexDefsToAdvIndexDefs(IndexDefs(), AdvIndexDefs());
    else
        AdvIndexDefsToIndexDefs(AdvIndexDefs(), IndexDefs());
    NormalizeMaxIndexedSizes(AdvIndexDefs(), AdvFieldDefs());
    TKLDFieldDefs fields;
    TKLDIndexDefs indexes;
    TKLDConstraintDefs constraints;
    AdvIndexDefsToEngineIndexDefs(AdvIndexDefs(), FieldDefs(), indexes);
    AdvFieldDefsToEngineDefs(AdvFieldDefs(), indexes, FTemporary, FTableName, fields, constraints);
    RequireNoTransaction(20182, "CreateTable");
    cursor->CreateTable(fields, indexes, constraints);
}

void TKLDTable::DeleteTable()
{
    Close();
    CheckTableName();
    SetDatabaseFlag(3, true);
    const TFinally clearing([this] { SetDatabaseFlag(3, false); });
    RequireNoTransaction(20183, "DeleteTable");
    OperationCursor()->DeleteTable();
}

void TKLDTable::EmptyTable()
{
    CheckInactive();
    SetDatabaseFlag(3, true);
    const TFinally clearing([this] { SetDatabaseFlag(3, false); });
    OperationCursor()->EmptyTable();
}

void TKLDTable::RenameTable(std::string_view NewTableName)
{
    CheckInactive();
    CheckTableName();
    SetDatabaseFlag(3, true);
    const TFinally clearing([this] { SetDatabaseFlag(3, false); });
    RequireNoTransaction(20181, "RenameTable");
    OperationCursor()->RenameTable(platform::Utf8ToCp1252(NewTableName));
    FTableName = std::string(NewTableName);
}

void TKLDTable::AddIndex(std::string_view Name, std::string_view Fields, std::uint8_t Options,
                         std::string_view DescFields, std::string_view CaseInsFields)
{
    if (Name.empty())
        throw EKLDException(20046, "Invalid index name '%s'", {platform::Utf8ToCp1252(Name)});
    if (SplitFieldNames(Fields).empty())
        throw EKLDException(20047, "Cannot find index field '%s'", {platform::Utf8ToCp1252(Fields)});
    ChangeIndexes(20175, "AddIndex", [&](TKLDCursor &cursor) {
        TKLDAdvIndexDef wanted{std::string(Name),          std::string(Fields), std::string(DescFields),
                               std::string(CaseInsFields), Options,             {},
                               false};
        cursor.InternalInitFieldDefs();
        TFieldDefs fields;
        BuildFieldDefs(cursor.FVisibleFieldDefs, TKLDConstraintDefs(), fields);
        TKLDIndexDefs engine;
        BuildEngineIndexDef(*engine.AddCreated(), wanted, fields);
        if (!cursor.LockTable(ltX, 50, 100, false))
            throw EKLDException(20228,
                                "Cannot access table '%s' in exclusive mode. Table is open by another user",
                                {EngineTableName()});
        const TFinally unlocking([&cursor] { cursor.UnlockTable(ltX, true); });
        cursor.AddIndex(*engine.GetIndexDef(0));
    });
}

void TKLDTable::DeleteIndex(std::string_view Name)
{
    ChangeIndexes(20177, "DeleteIndex", [&](TKLDCursor &cursor) {
        cursor.InternalInitFieldDefs();
        cursor.DeleteIndex(platform::Utf8ToCp1252(Name));
    });
}

void TKLDTable::DeleteAllIndexes()
{
    ChangeIndexes(20178, "DeleteAllIndexes", [](TKLDCursor &cursor) {
        cursor.InternalInitFieldDefs();
        cursor.DeleteAllIndexes();
    });
}

void TKLDTable::ChangeIndexes(int Code, std::string_view Operation,
                              const std::function<void(TKLDCursor &)> &Change)
{
    if (Active())
        CheckBrowseMode();
    SetDatabaseFlag(5, true);
    const TFinally clearing([this] { SetDatabaseFlag(5, false); });
    std::unique_ptr<TKLDLocalCursor> opened;
    TKLDCursor *cursor = Handle();
    if (!cursor) {
        opened = CreateTableCursor();
        cursor = opened.get();
    }
    RequireNoTransaction(Code, Operation);
    Change(*cursor);
    IndexDefs().Updated = false;
}

// -- The SQL engine's work tables

std::string TKLDTable::FindOrCreateIndex(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                                         const TKLDStringList &CaseSensitivityList, bool &IsCreated)
{
    if (!Handle())
        throw EKLDException(10311, "Nil pointer occured");
    return Handle()->FindOrCreateIndex(FieldNamesList, AscDescList, CaseSensitivityList, IsCreated);
}

bool TKLDTable::IndexExists(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                            const TKLDStringList &CaseSensitivityList)
{
    if (!Handle())
        throw EKLDException(10514, "Nil pointer occured");
    return Handle()->IndexExists(FieldNamesList, AscDescList, CaseSensitivityList);
}

void TKLDTable::ApplyDistinct(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                              const TKLDStringList &CaseSensitivityList)
{
    if (!Handle())
        throw EKLDException(10319, "Nil pointer occured");
    Handle()->ApplyDistinct(FieldNamesList, AscDescList, CaseSensitivityList);
    FIndexName = platform::Cp1252ToUtf8(Handle()->IndexName());
    FFieldsIndex = false;
    BuildIndexFieldMap();
}

bool TKLDTable::IsRecordLocked() { return Handle() && Handle()->IsRecordLocked(); }

std::int64_t TKLDTable::LastAutoincValue(std::int32_t FieldIndex)
{
    CheckActive();
    return Handle()->LastAutoincValue(Handle()->FVisibleFieldDefs.GetDef(FieldIndex)->FFieldNoReference);
}

std::int64_t TKLDTable::LastAutoincValue(std::string_view FieldName)
{
    return LastAutoincValue(FieldByName(FieldName).FieldNo() - 1);
}

// -- Keys and ranges

void TKLDTable::FillKeyBuffer(unsigned char *Buffer, const std::vector<Variant> &Values)
{
    if (IndexFieldMap().empty())
        DatabaseError("No index currently active", FName);
    TKLDCursor &cursor = *Handle();
    cursor.InternalInitKeyBuffer(Buffer);
    const std::size_t count = std::min(Values.size(), IndexFieldMap().size());
    for (std::size_t i = 0; i < count; ++i) {
        TKLDVariant value;
        value.SetAsVariant(EngineKeyValues(Values[i]));
        cursor.SetFieldValue(value, IndexFieldMap()[i] - 1, true, Buffer);
    }
    SetKeyTrailer(Buffer, cursor.FKeyOffset, KeyExclusive, static_cast<std::int32_t>(count));
}

bool TKLDTable::FindKey(const std::vector<Variant> &KeyValues)
{
    if (!Handle())
        throw EKLDException(10282, "Nil pointer occured");
    CheckBrowseMode();
    unsigned char *key = KeyBuffer(0);
    FillKeyBuffer(key, KeyValues);
    TKLDCursor &cursor = *Handle();
    cursor.FKeyBuffer = key;
    std::memcpy(&cursor.FKeyFieldCount, key + cursor.FKeyOffset + 2, 4);
    cursor.FCurrentRecordBuffer = ScratchBuffer();
    if (!cursor.FindKey(scEqual))
        return false;
    Resync();
    return true;
}

void TKLDTable::FindNearest(const std::vector<Variant> &KeyValues)
{
    if (!Handle())
        throw EKLDException(10283, "Nil pointer occured");
    CheckBrowseMode();
    unsigned char *key = KeyBuffer(0);
    FillKeyBuffer(key, KeyValues);
    TKLDCursor &cursor = *Handle();
    cursor.FKeyBuffer = key;
    std::memcpy(&cursor.FKeyFieldCount, key + cursor.FKeyOffset + 2, 4);
    cursor.FCurrentRecordBuffer = ScratchBuffer();
    if (!cursor.FindKey(KeyExclusive ? scGreater : scGreaterEqual)) {
        Last();
        return;
    }
    Resync();
}

void TKLDTable::SetRange(const std::vector<Variant> &StartValues, const std::vector<Variant> &EndValues)
{
    if (!Handle())
        throw EKLDException(10284, "Nil pointer occured");
    CheckBrowseMode();
    TKLDCursor &cursor = *Handle();
    const std::size_t size = static_cast<std::size_t>(cursor.FKeyBufferSize);
    FillKeyBuffer(KeyBuffer(1), StartValues);
    FillKeyBuffer(KeyBuffer(2), EndValues);
    std::memcpy(KeyBuffer(3), KeyBuffer(1), size);
    std::memcpy(KeyBuffer(4), KeyBuffer(2), size);
    cursor.ClearStringFieldsGarbage(KeyBuffer(3));
    cursor.ClearStringFieldsGarbage(KeyBuffer(4));
    std::int32_t startCount = 0, endCount = 0;
    std::memcpy(&startCount, KeyBuffer(3) + cursor.FKeyOffset + 2, 4);
    std::memcpy(&endCount, KeyBuffer(4) + cursor.FKeyOffset + 2, 4);
    cursor.ApplyRange(KeyBuffer(3), KeyBuffer(4), startCount, endCount, false, false);
    First();
}

void TKLDTable::CancelRange()
{
    if (!Handle())
        throw EKLDException(10285, "Nil pointer occured");
    CheckBrowseMode();
    if (ResetCursorRange())
        First();
}
