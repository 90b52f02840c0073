/*
 * Implements a table dataset on top of engine cursors: naming, opening, index choice, maintenance,
 * key searches, ranges and master-detail links. An open table works through its Handle, while
 * maintenance on a closed one makes a short-lived cursor and holds a database flag until that
 * cursor is gone. Searches and ranges share numbered key buffers, which are filled first and then
 * passed to the cursor. A master link uses the same range path, turning the master's current
 * values into a range with equal ends. Names are UTF-8 here and CP1252 in the engine, so they are
 * converted on the way in and out.
 */
#include "db/access/table.h"

#include "db/access/database.h"
#include "db/access/field.h"
#include "db/access/dataset_errors.h"
#include "db/access/local_cursor.h"
#include "db/access/base_session.h"
#include "db/access/session.h"
#include "db/sql/variant.h"
#include "db/storage/schema/constraint_defs.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/scope_exit.h"
#include "db/storage/schema/field_defs.h"
#include "db/storage/schema/index_defs.h"
#include "platform/locale/cp1252.h"

#include <cstring>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Key buffer trailer: Modified (1 byte), Exclusive (1 byte), FieldCount (32-bit).
void SetKeyTrailer(unsigned char *Buffer, std::int32_t KeyOffset, bool Exclusive, std::int32_t FieldCount)
{
    Buffer[KeyOffset] = 1;
    Buffer[KeyOffset + 1] = Exclusive ? 1 : 0;
    // The count starts at an offset that need not be aligned, hence the byte copy. With a
    // KeyOffset of 20, Modified is byte 20, Exclusive byte 21 and the count bytes 22 to 25.
    std::memcpy(Buffer + KeyOffset + 2, &FieldCount, 4);
}

// The blocks of dropped tables a thread keeps. The store is plain data, so
// that a table dropped while the thread ends finds it still there; the
// guard gives the blocks back when the thread ends and stops the keeping.
constexpr int MaxKeptTableBlocks = 64;
thread_local void *keptTableBlocks[MaxKeptTableBlocks];
// Runs from 0 to MaxKeptTableBlocks while the thread keeps blocks; -1 means its guard has already
// run and nothing may be kept any more.
thread_local int keptTableBlockCount = 0;

struct TKeptTableBlocksGuard {
    ~TKeptTableBlocksGuard()
    {
        while (keptTableBlockCount > 0)
            ::operator delete(keptTableBlocks[--keptTableBlockCount]);
        // With -1, operator delete stops storing blocks and operator new stops taking them, so a
        // table dropped later in the thread's end goes to the global heap instead of a store
        // nobody empties again.
        keptTableBlockCount = -1;
    }
};
thread_local TKeptTableBlocksGuard keptTableBlocksGuard;

} // namespace

void *TKLDTable::operator new(std::size_t Size)
{
    // A derived class may ask for a larger size, so only blocks of exactly this size are reused.
    // The block kept last is handed out first.
    if (Size == sizeof(TKLDTable) && keptTableBlockCount > 0)
        return keptTableBlocks[--keptTableBlockCount];
    return ::operator new(Size);
}

void TKLDTable::operator delete(void *Block, std::size_t Size) noexcept
{
    // The block joins the store of the thread that deletes it, whichever thread allocated it. A
    // full store, a different size or a count of -1 falls through to the global delete.
    if (Size == sizeof(TKLDTable) && keptTableBlockCount >= 0 && keptTableBlockCount < MaxKeptTableBlocks) {
        // The guard is made on the thread's first keeping, so that it runs.
        static_cast<void>(&keptTableBlocksGuard);
        keptTableBlocks[keptTableBlockCount++] = Block;
        return;
    }
    ::operator delete(Block);
}

// -- Names and definitions

void TKLDTable::SetTableName(std::string_view Value)
{
    // Setting the same name again is allowed even on an open table, because this return comes
    // before CheckInactive.
    if (Value == FTableName)
        return;
    CheckInactive();
    FTableName = std::string(Value);
    // The index definitions read so far belong to the table of the old name and must be read
    // again.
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
    // Only switching on touches the database name; switching off leaves it at "TEMP".
    if (Value)
        SetDatabaseName("TEMP");
}

void TKLDTable::CheckTableName() const
{
    // A name made only of spaces and tabs counts as missing, and so does an empty one.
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
        // A database already attached is asked directly. Otherwise one is acquired from the
        // session for this question alone, and its reference is released even when TableExists
        // throws.
        if (Database())
            return Database()->TableExists(FTableName);
        TKLDSession &session = Sessions().GetSessionByName(SessionName());
        TKLDDatabase &database = session.AcquireDatabase(DatabaseName());
        const TScopeExit releasing([&] { session.CloseDatabase(database); });
        return database.TableExists(FTableName);
    } catch (const std::exception &) {
        // An unknown session name also ends here, since GetSessionByName throws inside the try
        // block.
        return false;
    }
}

void TKLDTable::RequireNoTransaction(const TKLDNativeError &InTransaction, std::string_view Operation) const
{
    // With no database attached the check passes, so callers that need it to count set their
    // database flag first.
    if (Database() && Database()->InTransaction())
        throw EKLDException(InTransaction, {Operation});
}

// Prepares a writable, exclusive cursor for whole-table operations but does not open it.
// Database() must not be null here; the callers set database flag 3 beforehand.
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
    // An in-memory table never uses temporary files. For others, the table's own setting counts
    // only in a temporary database; a declared database decides for its tables.
    cursor->FDisableTempFiles = InMemory() || (database.Temporary() ? FDisableTempFiles : database.DisableTempFiles());
    cursor->FIsRepairing = FIsRepairing;
    // These lists start empty and are dropped on return; whoever needs the definitions takes them
    // from the cursor.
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
    // The open reads the index definitions from the cursor; an index named
    // by its fields is found among them before.
    if (FFieldsIndex && !FIndexName.empty())
        ReadIndexDefs(*cursor);
    const std::string index = ResolvedIndexName();
    if (!index.empty())
        cursor->SetIndexName(index);
    return cursor;
}

// The definitions pass through three forms: the engine's list fills IndexDefs, then AdvIndexDefs,
// and RestructureIndexDefs receives a copy of the latter. When the cursor has no list, all three
// stay as they were.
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
    const TScopeExit clearing([this] { SetDatabaseFlag(5, false); });
    // The temporary cursor lives until the end of this statement, so it is gone before the scope
    // exit clears the database flag.
    ReadIndexDefs(*CreateTableCursor());
}

// -- Active index

std::string TKLDTable::ResolvedIndexName() const
{
    if (FIndexName.empty())
        return {};
    if (!FFieldsIndex)
        return platform::Utf8ToCp1252(FIndexName);
    // FIndexName holds a list of field names in this case, and the matching index supplies the
    // real name. IndexDefs must therefore be current, which is why CreateCursorHandle reads them
    // first.
    return platform::Utf8ToCp1252(IndexDefs().FindIndexForFields(FIndexName).Name);
}

void TKLDTable::SetIndex(std::string_view Value, bool FieldsIndex, bool Reread)
{
    if (SwitchIndex(Value, FieldsIndex) && (Reread || !IsEmpty()))
        Resync();
}

// Returns true only when an open cursor really changed its index. On a closed table the choice is
// just stored and used by the next open; the caller decides how to reposition after true.
bool TKLDTable::SwitchIndex(std::string_view Value, bool FieldsIndex)
{
    if (Active())
        CheckBrowseMode();
    if (Value == FIndexName && FieldsIndex == FFieldsIndex)
        return false;
    // The members change before the switch because ResolvedIndexName reads them. The old values
    // are kept so that a failing switch leaves name and kind matching the cursor.
    const std::string previous = std::exchange(FIndexName, std::string(Value));
    const bool previousKind = std::exchange(FFieldsIndex, FieldsIndex);
    if (!Active())
        return false;
    try {
        SwitchToIndex(ResolvedIndexName());
    } catch (...) {
        FIndexName = previous;
        FFieldsIndex = previousKind;
        throw;
    }
    return true;
}

void TKLDTable::MoveToIndexEnd(std::string_view IndexName, bool AtLast)
{
    // The result is not needed: First or Last repositions the dataset anyway, which saves the
    // Resync that SetIndex would do.
    SwitchIndex(IndexName, false);
    AtLast ? Last() : First();
}

// -- Table maintenance

void TKLDTable::CreateTable()
{
    CheckInactive();
    CheckTableName();
    SetDatabaseFlag(3, true);
    // Declared before the cursor, this runs after the cursor is destroyed, so the flag stays set
    // as long as the cursor holds the database's handle.
    const TScopeExit clearing([this] { SetDatabaseFlag(3, false); });
    std::unique_ptr<TKLDLocalCursor> cursor = OperationCursor();
    // The table may be described by either field list. An empty advanced list is derived from the
    // plain one; a filled one takes precedence.
    if (AdvFieldDefs().Count() == 0) {
        for (std::int32_t i = 0; i < FieldDefs().Count(); ++i)
            if (FieldDefs()[i].DataType == ftGuid)
                FieldDefs()[i].Size = 38;
        FieldDefsToAdvFieldDefs(FieldDefs(), AdvFieldDefs());
    } else {
        NormalizeAdvFieldDefs(AdvFieldDefs());
    }
    ValidateAdvFieldDefs(AdvFieldDefs(), FTableName);
    // The plain list is rebuilt even when it was the source, so that both lists describe the same
    // fields before the index definitions are built from it.
    AdvFieldDefsToFieldDefs(AdvFieldDefs(), FieldDefs());
    if (AdvIndexDefs().Count() == 0)
        IndexDefsToAdvIndexDefs(IndexDefs(), AdvIndexDefs());
    else
        AdvIndexDefsToIndexDefs(AdvIndexDefs(), IndexDefs());
    NormalizeMaxIndexedSizes(AdvIndexDefs(), AdvFieldDefs());
    TKLDFieldDefs fields;
    TKLDIndexDefs indexes;
    TKLDConstraintDefs constraints;
    // The engine indexes come first because the conversion of the fields takes them as an
    // argument.
    AdvIndexDefsToEngineIndexDefs(AdvIndexDefs(), FieldDefs(), indexes);
    AdvFieldDefsToEngineDefs(AdvFieldDefs(), indexes, FTemporary, FTableName, fields, constraints);
    RequireNoTransaction(kErrCannotPerformOperationDatabaseInTableCreateTable, "CreateTable");
    cursor->CreateTable(fields, indexes, constraints);
}

void TKLDTable::DeleteTable()
{
    // Unlike the other maintenance calls, which refuse an open table, this one closes it.
    Close();
    CheckTableName();
    SetDatabaseFlag(3, true);
    const TScopeExit clearing([this] { SetDatabaseFlag(3, false); });
    RequireNoTransaction(kErrCannotPerformOperationDatabaseInTableDeleteTable, "DeleteTable");
    OperationCursor()->DeleteTable();
}

void TKLDTable::EmptyTable()
{
    CheckInactive();
    SetDatabaseFlag(3, true);
    const TScopeExit clearing([this] { SetDatabaseFlag(3, false); });
    OperationCursor()->EmptyTable();
}

void TKLDTable::RenameTable(std::string_view NewTableName)
{
    CheckInactive();
    CheckTableName();
    SetDatabaseFlag(3, true);
    const TScopeExit clearing([this] { SetDatabaseFlag(3, false); });
    RequireNoTransaction(kErrCannotPerformOperationDatabaseInTableRenameTable, "RenameTable");
    OperationCursor()->RenameTable(platform::Utf8ToCp1252(NewTableName));
    // The new name is taken only after the engine has renamed the table; if that throws, the
    // component still names the existing one.
    FTableName = std::string(NewTableName);
}

void TKLDTable::RenameField(std::string_view FieldName, std::string_view NewFieldName)
{
    CheckInactive();
    CheckTableName();
    SetDatabaseFlag(3, true);
    const TScopeExit clearing([this] { SetDatabaseFlag(3, false); });
    RequireNoTransaction(kErrCannotPerformOperationDatabaseInTableRenameTable, "RenameField");
    // This change works on an opened table, so it uses CreateTableCursor, with the table's own
    // Exclusive and ReadOnly settings, instead of the unopened OperationCursor.
    std::unique_ptr<TKLDLocalCursor> cursor = CreateTableCursor();
    cursor->RenameField(platform::Utf8ToCp1252(FieldName), platform::Utf8ToCp1252(NewFieldName));
    cursor->CloseTable();
}

void TKLDTable::AddIndex(std::string_view Name, std::string_view Fields, std::uint8_t Options,
                         std::string_view DescFields, std::string_view CaseInsFields)
{
    // Both arguments are checked before ChangeIndexes, so a bad call fails without opening a
    // cursor.
    if (Name.empty())
        throw EKLDException(kErrInvalidIndexNameInAddIndex, {platform::Utf8ToCp1252(Name)});
    if (SplitFieldNames(Fields).empty())
        throw EKLDException(kErrCannotFindIndexFieldInAddIndex, {platform::Utf8ToCp1252(Fields)});
    ChangeIndexes(kErrCannotPerformOperationDatabaseInTableAddIndex, "AddIndex", [&](TKLDCursor &cursor) {
        TKLDAdvIndexDef wanted{std::string(Name),          std::string(Fields), std::string(DescFields),
                               std::string(CaseInsFields), Options,             {},
                               false};
        // The cursor's field definitions must be set up first: the plain list built from them is
        // what the wanted index is resolved against.
        cursor.InternalInitFieldDefs();
        TFieldDefs fields;
        BuildFieldDefs(cursor.FVisibleFieldDefs, TKLDConstraintDefs(), fields);
        TKLDIndexDefs engine;
        BuildEngineIndexDef(*engine.AddCreated(), wanted, fields);
        if (!cursor.LockTable(ltX, 50, 100, false))
            throw EKLDException(kErrCannotAccessTableExclusiveInAddIndex, {EngineTableName()});
        // Placed after the successful lock, so a refused lock is not released, while a failing
        // AddIndex still gives the lock back.
        const TScopeExit unlocking([&cursor] { cursor.UnlockTable(ltX, true); });
        cursor.AddIndex(*engine.GetIndexDef(0));
    });
}

void TKLDTable::DeleteIndex(std::string_view Name)
{
    ChangeIndexes(kErrCannotPerformOperationDatabaseInTableDeleteIndex, "DeleteIndex", [&](TKLDCursor &cursor) {
        cursor.InternalInitFieldDefs();
        cursor.DeleteIndex(platform::Utf8ToCp1252(Name));
    });
}

void TKLDTable::DeleteAllIndexes()
{
    ChangeIndexes(kErrCannotPerformOperationDatabaseInTableDeleteAllIndexes, "DeleteAllIndexes",
                  [](TKLDCursor &cursor) {
                      cursor.InternalInitFieldDefs();
                      cursor.DeleteAllIndexes();
                  });
}

// Runs Change on the open table's cursor, or on one opened just for this call. AddIndex,
// DeleteIndex and DeleteAllIndexes share it for the database flag, the transaction check and
// marking IndexDefs stale. A cursor made here is destroyed before the flag is cleared.
void TKLDTable::ChangeIndexes(const TKLDNativeError &InTransaction, std::string_view Operation,
                              const std::function<void(TKLDCursor &)> &Change)
{
    if (Active())
        CheckBrowseMode();
    SetDatabaseFlag(5, true);
    const TScopeExit clearing([this] { SetDatabaseFlag(5, false); });
    std::unique_ptr<TKLDLocalCursor> opened;
    TKLDCursor *cursor = Handle();
    if (!cursor) {
        opened = CreateTableCursor();
        cursor = opened.get();
    }
    RequireNoTransaction(InTransaction, Operation);
    Change(*cursor);
    // Reached only when Change succeeds; the next use then has to read the definitions again.
    IndexDefs().Updated = false;
}

// -- The SQL engine's work tables

std::string TKLDTable::FindOrCreateIndex(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                                         const TKLDStringList &CaseSensitivityList, bool &IsCreated)
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInFindOrCreateIndex);
    return Handle()->FindOrCreateIndex(FieldNamesList, AscDescList, CaseSensitivityList, IsCreated);
}

bool TKLDTable::IndexExists(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                            const TKLDStringList &CaseSensitivityList)
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInIndexExists);
    return Handle()->IndexExists(FieldNamesList, AscDescList, CaseSensitivityList);
}

void TKLDTable::ApplyDistinct(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                              const TKLDStringList &CaseSensitivityList)
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInApplyDistinct);
    Handle()->ApplyDistinct(FieldNamesList, AscDescList, CaseSensitivityList);
    // The cursor may now be on another index, so the table adopts its name as a plain index name
    // and rebuilds the field map that keys and ranges rely on.
    FIndexName = platform::Cp1252ToUtf8(Handle()->IndexName());
    FFieldsIndex = false;
    BuildIndexFieldMap();
}

bool TKLDTable::IsRecordLocked() { return Handle() && Handle()->IsRecordLocked(); }

std::int64_t TKLDTable::LastAutoincValue(std::int32_t FieldIndex)
{
    CheckActive();
    // FieldIndex counts visible fields from 0, while the cursor wants the physical number stored
    // in the visible definition. The overload by name subtracts 1 because FieldNo counts from 1.
    return Handle()->LastAutoincValue(Handle()->FVisibleFieldDefs.GetDef(FieldIndex)->FFieldNoReference);
}

std::int64_t TKLDTable::LastAutoincValue(std::string_view FieldName)
{
    return LastAutoincValue(FieldByName(FieldName).FieldNo() - 1);
}

// -- Keys and ranges

TField &TKLDTable::IndexFields(std::int32_t Index)
{
    if (Index < 0 || Index >= IndexFieldCount())
        DatabaseError("Field index out of range", FName);
    // The map holds 1-based field numbers. A number without a data field in the dataset ends in
    // the error below, which names the field if FieldDefs knows it and shows the bare number
    // otherwise.
    const std::int32_t number = IndexFieldMap()[static_cast<std::size_t>(Index)];
    for (std::int32_t i = 0; i < FieldCount(); ++i)
        if (Fields(i).FieldNo() == number && Fields(i).FieldKind() == fkData)
            return Fields(i);
    const std::string name = number >= 1 && number <= FieldDefs().Count() ? FieldDefs()[number - 1].Name
                                                                          : std::to_string(number);
    DatabaseError("Cannot access index field '" + name + "'", FName);
}

void TKLDTable::FillKeyBuffer(unsigned char *Buffer, const std::vector<Variant> &Values)
{
    if (IndexFieldMap().empty())
        DatabaseError("No index currently active", FName);
    TKLDCursor &cursor = *Handle();
    cursor.InternalInitKeyBuffer(Buffer);
    // Surplus values are ignored. With three index fields and two values the count is 2, so only
    // the leading two fields take part. No values at all give 0, which KeyFieldCountOf reads as
    // every field.
    const std::size_t count = std::min(Values.size(), IndexFieldMap().size());
    for (std::size_t i = 0; i < count; ++i) {
        TKLDVariant value;
        value.SetAsVariant(EngineKeyValues(Values[i]));
        // The map counts fields from 1 and the cursor from 0.
        cursor.SetFieldValue(value, IndexFieldMap()[i] - 1, true, Buffer);
    }
    SetKeyTrailer(Buffer, cursor.FKeyOffset, KeyExclusive, static_cast<std::int32_t>(count));
}

std::int32_t TKLDTable::KeyFieldCountOf(const unsigned char *Buffer) const
{
    std::int32_t count = 0;
    std::memcpy(&count, Buffer + Handle()->FKeyOffset + 2, 4);
    // 0 stands for every field of the index.
    return count > 0 ? count : static_cast<std::int32_t>(IndexFieldMap().size());
}

bool TKLDTable::FindKey(const std::vector<Variant> &KeyValues)
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInFindKey);
    CheckBrowseMode();
    // The values go into the search buffer, so a key prepared there with SetKey is replaced.
    FillKeyBuffer(KeyBuffer(0), KeyValues);
    return GotoKey();
}

void TKLDTable::FindNearest(const std::vector<Variant> &KeyValues)
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInFindNearest);
    CheckBrowseMode();
    FillKeyBuffer(KeyBuffer(0), KeyValues);
    GotoNearest();
}

bool TKLDTable::GotoKey()
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInGotoKey);
    CheckBrowseMode();
    TKLDCursor &cursor = *Handle();
    // The cursor keeps pointers to the table's buffers instead of receiving the key as an
    // argument, so key, field count and record buffer must all be set before FindKey.
    cursor.FKeyBuffer = KeyBuffer(0);
    cursor.FKeyFieldCount = KeyFieldCountOf(KeyBuffer(0));
    cursor.FCurrentRecordBuffer = ScratchBuffer();
    // A miss returns without Resync, so the dataset's rows are not reread.
    if (!cursor.FindKey(scEqual))
        return false;
    Resync();
    return true;
}

void TKLDTable::GotoNearest()
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInGotoNearest);
    CheckBrowseMode();
    TKLDCursor &cursor = *Handle();
    cursor.FKeyBuffer = KeyBuffer(0);
    cursor.FKeyFieldCount = KeyFieldCountOf(KeyBuffer(0));
    cursor.FCurrentRecordBuffer = ScratchBuffer();
    // On an ascending index with keys 10, 20 and 30, a search for 20 stops at 20, or at 30 when
    // KeyExclusive is set. If no key qualifies, the dataset goes to its last record.
    if (!cursor.FindKey(KeyExclusive ? scGreater : scGreaterEqual)) {
        Last();
        return;
    }
    Resync();
}

void TKLDTable::SetKey()
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInSetKey);
    // Buffer 0 is the search key, 1 the start of the range and 2 its end; 3 and 4 hold the range
    // last applied. The Set methods pass true and the Edit methods false for the same buffer.
    EnterKeyState(0, true);
}

void TKLDTable::EditKey()
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInEditKey);
    EnterKeyState(0, false);
}

void TKLDTable::SetRangeStart()
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInSetRangeStart);
    EnterKeyState(1, true);
}

void TKLDTable::SetRangeEnd()
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInSetRangeEnd);
    EnterKeyState(2, true);
}

void TKLDTable::EditRangeStart()
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInEditRangeStart);
    EnterKeyState(1, false);
}

void TKLDTable::EditRangeEnd()
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInEditRangeEnd);
    EnterKeyState(2, false);
}

std::int32_t TKLDTable::KeyFieldCount() const
{
    const unsigned char *key = CurrentKeyBuffer();
    if (!key)
        DatabaseError("Dataset not in edit or insert mode", FName);
    std::int32_t count = 0;
    std::memcpy(&count, key + Handle()->FKeyOffset + 2, 4);
    // The stored count is returned unchanged, so 0 stays 0 here, whereas a search or range takes
    // it as all index fields.
    return count;
}

void TKLDTable::SetKeyFieldCount(std::int32_t Value)
{
    unsigned char *key = CurrentKeyBuffer();
    if (!key)
        DatabaseError("Dataset not in edit or insert mode", FName);
    // Setting 1 on a three-field index makes the next GotoKey hand the cursor only the first
    // field, whatever the others hold.
    std::memcpy(key + Handle()->FKeyOffset + 2, &Value, 4);
}

void TKLDTable::SetRange(const std::vector<Variant> &StartValues, const std::vector<Variant> &EndValues)
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInSetRange);
    CheckBrowseMode();
    FillKeyBuffer(KeyBuffer(1), StartValues);
    FillKeyBuffer(KeyBuffer(2), EndValues);
    ApplyRange();
}

bool TKLDTable::SetCursorRange()
{
    TKLDCursor &cursor = *Handle();
    const auto size = static_cast<std::size_t>(cursor.FKeyBufferSize);
    // Bytes left behind the end of a string would make equal keys differ in the comparison below,
    // so all four buffers are cleared of them first.
    for (int i = 1; i <= 4; ++i)
        cursor.ClearStringFieldsGarbage(KeyBuffer(i));
    // The whole buffers are compared, trailer included, so a changed field count or Exclusive flag
    // counts as a new range even when the key values are equal.
    if (std::memcmp(KeyBuffer(1), KeyBuffer(3), size) == 0 && std::memcmp(KeyBuffer(2), KeyBuffer(4), size) == 0)
        return false;
    cursor.ApplyRange(KeyBuffer(1), KeyBuffer(2), KeyFieldCountOf(KeyBuffer(1)), KeyFieldCountOf(KeyBuffer(2)),
                      KeyBuffer(1)[cursor.FKeyOffset + 1] != 0, KeyBuffer(2)[cursor.FKeyOffset + 1] != 0);
    // Remembered only after the cursor has accepted the range; if it throws, the next call does
    // not mistake the range for an applied one.
    std::memcpy(KeyBuffer(3), KeyBuffer(1), size);
    std::memcpy(KeyBuffer(4), KeyBuffer(2), size);
    return true;
}

void TKLDTable::ApplyRange()
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInApplyRange);
    CheckBrowseMode();
    // An unchanged range leaves the dataset on its current record.
    if (SetCursorRange())
        First();
}

void TKLDTable::CancelRange()
{
    if (!Handle())
        throw EKLDException(kErrNilPointerInCancelRange);
    CheckBrowseMode();
    if (ResetCursorRange())
        First();
}

// -- Master-detail

TKLDTable::~TKLDTable()
{
    // The master holds a reference to FMasterLink, a member of this table, and must drop it before
    // the table is gone.
    if (FMasterSource)
        FMasterSource->RemoveMasterLink(FMasterLink);
}

void TKLDTable::SetMasterSource(TKLDDataSet *Value)
{
    // Follows the chain of masters upward before anything is changed. If B already has A as
    // master, giving A the master B walks from B to A and is refused; a table as its own master
    // fails at the first step. A null Value skips the loop.
    for (const TKLDDataSet *master = Value; master; master = master->MasterDataSet())
        if (master == this)
            DatabaseError("Circular datalinks are not allowed", FName);
    if (FMasterSource)
        FMasterSource->RemoveMasterLink(FMasterLink);
    FMasterSource = Value;
    if (FMasterSource)
        FMasterSource->AddMasterLink(FMasterLink);
    if (Active()) {
        // An open table adjusts at once: a usable master narrows it to the matching rows, and
        // without one the old restriction is lifted.
        if (MasterActive())
            ApplyMasterRange();
        else
            CancelRange();
    }
}

void TKLDTable::SetMasterFields(std::string_view Value)
{
    FMasterFields = std::string(Value);
    if (Active() && MasterActive())
        ApplyMasterRange();
}

bool TKLDTable::MasterActive() const
{
    // All three are needed: a master, open, with at least one field named. Without field names the
    // table is not restricted.
    return FMasterSource && FMasterSource->Active() && !SplitFieldNames(FMasterFields).empty();
}

void TKLDTable::TMasterLink::MasterClosed()
{
    if (FTable.Active())
        FTable.CancelRange();
}

void TKLDTable::ApplyMasterRange()
{
    // Outside browse state nothing happens, so a record being edited is not disturbed by a move of
    // the master.
    if (!Active() || !MasterActive() || State() != dsBrowse)
        return;
    std::vector<Variant> values;
    for (const std::string &name : SplitFieldNames(FMasterFields))
        values.push_back(FMasterSource->FieldByName(name).Value());
    FillKeyBuffer(KeyBuffer(1), values);
    // Start and end become the same key, trailer included. With one master field holding 7, both
    // buffers carry 7 and a count of 1, which selects the rows whose first index field is 7.
    std::memcpy(KeyBuffer(2), KeyBuffer(1), static_cast<std::size_t>(Handle()->FKeyBufferSize));
    ApplyRange();
}

void TKLDTable::SetupCursorHandle()
{
    if (MasterActive())
        ApplyMasterRange();
}

void TKLDTable::InitNewRecord()
{
    if (!MasterActive() || IndexFieldMap().empty())
        return;
    const std::vector<std::string> masterFields = SplitFieldNames(FMasterFields);
    // The cursor reports its index name in CP1252 while IndexDefs holds UTF-8. If no definition
    // matches, the new record gets no master values.
    const TIndexDef *index = IndexDefs().Find(platform::Cp1252ToUtf8(Handle()->IndexName()));
    if (!index)
        return;
    const std::vector<std::string> indexFields = SplitFieldNames(index->Fields);
    // Fields pair up by position and the shorter list ends the loop: master fields A, B against
    // index fields X, Y, Z copy A to X and B to Y, leaving Z alone. This puts the new record
    // inside the master's range.
    for (std::size_t i = 0; i < masterFields.size() && i < indexFields.size(); ++i)
        CopyDataSetFieldValue(FMasterSource->FieldByName(masterFields[i]), FieldByName(indexFields[i]));
}
