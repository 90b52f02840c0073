/*
 * Carries out a cursor's table operations on the table data that the session's database store
 * finds or creates for it. Opening links the cursor to a table data and takes its index
 * definitions; field and constraint definitions come from InternalInitFieldDefs, which only one of
 * the two opening methods calls itself. Closing leaves these copies with the table data for the
 * next cursor and drops the link. Creating, deleting, emptying by name and renaming hold the
 * store's lock and close the cursor before and after. Reading, searching and index work is passed
 * to the linked table data and fails with an error when there is none.
 */
#include "db/access/local_cursor.h"

#include "db/access/base_session.h"
#include "db/sql/expression.h"
#include "db/sql/variant.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/database_data.h"
#include "db/storage/table/direct_blob.h"
#include "db/storage/table/index.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/table/record_bitmap.h"
#include "db/storage/table/table_data.h"
#include "db/storage/table/table_lock.h"
#include "db/storage/common/same_text.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {


// The database store's critical section for one table operation.
class TStoreSection {
public:
    // Sections nest: CreateTable holds one while it calls DeleteTable, which takes another on the
    // same store, so Lock has to admit the thread that already holds it.
    explicit TStoreSection(TKLDDatabaseData &Store) : FStore(Store) { FStore.Lock(); }
    TStoreSection(const TStoreSection &) = delete;
    TStoreSection &operator=(const TStoreSection &) = delete;
    ~TStoreSection() { FStore.Unlock(); }

private:
    TKLDDatabaseData &FStore;
};

// Closes the cursor as a table operation ends, whatever happened.
class TClosing {
public:
    // Table operations declare this after their TStoreSection, so it is destroyed first and the
    // cursor closes while the store is still locked.
    explicit TClosing(TKLDCursor &Cursor) : FCursor(Cursor) {}
    TClosing(const TClosing &) = delete;
    TClosing &operator=(const TClosing &) = delete;
    ~TClosing() { FCursor.CloseTable(); }

private:
    TKLDCursor &FCursor;
};

} // namespace

bool TKLDLocalCursor::CopyDirectBlob(TKLDLocalCursor &Source, std::int32_t SourceFieldNo, TKLDLocalCursor &Dest,
                                     std::int32_t DestFieldNo)
{
    TKLDDirectBlob blob;
    // The target is touched only after the source has yielded its BLOB. False tells CopyFieldValue
    // to carry the value over the ordinary way.
    return Source.FTableData && Dest.FTableData && Source.FTableData->GetDirectBlob(Source, SourceFieldNo, blob) &&
           Dest.FTableData->SetDirectBlob(Dest, DestFieldNo, blob);
}

TKLDLocalCursor::~TKLDLocalCursor()
{
    // Closing frees only what the cursor holds; it cannot fail on a closed one.
    try {
        CloseTable();
    } catch (...) {
        FTableData = nullptr;
    }
}

TKLDDatabaseData &TKLDLocalCursor::SessionDatabaseData()
{
    TKLDBaseSession *session = Session();
    // Looked up afresh on each call and kept in the member, because IsBuiltInTable answers from
    // FDatabaseData; an operation must call this before it asks that question.
    FDatabaseData = session ? session->DatabaseData() : nullptr;
    if (!FDatabaseData)
        throw EKLDException(kErrPointerNilInSessionDatabaseData);
    return *FDatabaseData;
}

TKLDTableData &TKLDLocalCursor::RequireTableData(const TKLDNativeError &NoTableData) const
{
    if (!FTableData)
        throw EKLDException(NoTableData);
    return *FTableData;
}

bool TKLDLocalCursor::IsTemporaryTable() const
{
    return FTableData && FTableData->IsQueryResult();
}

bool TKLDLocalCursor::IsBuiltInTable() const
{
    // False as long as no store has been looked up, so false alone does not prove that the table
    // is on disk.
    return FDatabaseData && !FDatabaseData->IsDatabaseFile();
}

bool TKLDLocalCursor::SessionInTransaction() const { return FSession && FSession->FInTransaction; }

void TKLDLocalCursor::ReleaseSessionKept() const
{
    if (FSession)
        FSession->ReleaseKept();
}

// -- Tables

void TKLDLocalCursor::CreateTable(TKLDFieldDefs &FieldDefs, TKLDIndexDefs &IndexDefs,
                                  TKLDConstraintDefs &ConstraintDefs)
{
    ReleaseSessionKept();
    TKLDDatabaseData &store = SessionDatabaseData();
    const TStoreSection section(store);
    CloseTable();
    const TClosing closing(*this);
    // An existing table of this name is replaced. DeleteTable ends with the cursor closed, so the
    // table data is looked up again below.
    if (store.TableExists(FTableName))
        DeleteTable();
    FTableData = store.FindOrCreateTableData(*this);
    RequireTableData(kErrPointerNilInSessionDatabaseData).CreateTable(this, FieldDefs, IndexDefs, ConstraintDefs);
}

void TKLDLocalCursor::DeleteTable()
{
    ReleaseSessionKept();
    TKLDDatabaseData &store = SessionDatabaseData();
    const TStoreSection section(store);
    CloseTable();
    const TClosing closing(*this);
    if (!store.TableExists(FTableName))
        throw EKLDException(kErrTableNotFoundInLocalCursorDeleteTable2, {FTableName});
    FTableData = store.FindOrCreateTableData(*this);
    if (!FTableData)
        throw EKLDException(kErrTableNotFoundInLocalCursorDeleteTable, {FTableName});
    // The connection forgets the last autoincrement values of the table's
    // fields; a disk table data made just now learns its fields by opening
    // (the closing at the end also closes what is opened here on failure).
    const bool opening = !FTableData->FieldManager() || FTableData->KeptAfterClose();
    if (opening)
        FTableData->OpenTable(*this);
    // A table whose creation failed has no field manager, so no field.
    std::vector<std::int32_t> fieldIDs;
    // The ids are collected while the field definitions can be read; the session drops its values
    // for them below, after the table data is closed again and before the table goes.
    if (const TKLDBaseFieldManager *manager = FTableData->FieldManager()) {
        const TKLDFieldDefs &fields = manager->FieldDefs();
        for (std::int32_t i = 0; i < fields.GetCount(); ++i)
            fieldIDs.push_back(fields.GetDef(i)->FObjectID);
    }
    if (opening)
        FTableData->CloseTable(*this);
    for (const std::int32_t id : fieldIDs)
        FSession->DeleteObject(id);
    const bool builtIn = IsBuiltInTable();
    // The local pointer is needed because the member is cleared for a built-in table: the closing
    // at the end then finds no table data and does not touch one that went with its table.
    TKLDTableData *table = FTableData;
    // A built-in database's table data goes with its table.
    if (builtIn)
        FTableData = nullptr;
    table->DeleteTable(this, false);
}

void TKLDLocalCursor::EmptyTable()
{
    ReleaseSessionKept();
    TKLDDatabaseData &store = SessionDatabaseData();
    const TStoreSection section(store);
    CloseTable();
    const TClosing closing(*this);
    if (!store.TableExists(FTableName))
        throw EKLDException(kErrTableNotFoundInLocalCursorEmptyTable2, {FTableName});
    FTableData = store.FindOrCreateTableData(*this);
    if (!FTableData)
        throw EKLDException(kErrTableNotFoundInLocalCursorEmptyTable, {FTableName});
    FTableData->EmptyTable(this);
    // Ids start again from the first: what the others show is gone.
    for (TKLDStorageCursor *other : FTableData->CursorList())
        if (other != this)
            other->AllRecordsDeleted();
}

bool TKLDLocalCursor::EmptyOpenWorkTable()
{
    // Empties in place only when the cursor is open on a temporary table, no other cursor uses it
    // and no BLOB stream is open. Otherwise it returns false with nothing changed, and the caller
    // has to empty the table some other way.
    if (!FIsOpen || !FTableData || !FTemporary || FTableData->CursorList().size() != 1 ||
        (FBLOBStreams && !FBLOBStreams->empty()))
        return false;
    ReleaseSessionKept();
    const TStoreSection section(*FTableData->DatabaseData());
    FTableData->EmptyTable(this);
    // The scan plan and the position belong to the records just removed, so both are reset; the
    // cursor itself stays open.
    ForgetScanPlan();
    InternalFirst();
    return true;
}

void TKLDLocalCursor::RenameTable(std::string_view NewTableName)
{
    ReleaseSessionKept();
    TKLDDatabaseData &store = SessionDatabaseData();
    const TStoreSection section(store);
    CloseTable();
    const TClosing closing(*this);
    if (!store.TableExists(FTableName))
        throw EKLDException(kErrTableNotFoundInLocalCursorRenameTable2, {FTableName});
    // The exact same name is refused here, but a change of case alone is allowed: "orders" to
    // "Orders" passes this test and skips the next one, which would otherwise find the table
    // itself under the new name.
    if (NewTableName == FTableName)
        throw EKLDException(kErrRenameTableIntoItself, {NewTableName});
    if (!SameText(NewTableName, FTableName) && store.TableExists(NewTableName))
        throw EKLDException(kErrTableAlreadyExists, {NewTableName});
    FTableData = store.FindOrCreateTableData(*this);
    if (!FTableData)
        throw EKLDException(kErrTableNotFoundInLocalCursorRenameTable, {FTableName});
    FTableData->RenameTable(NewTableName, this);
    CloseTable();
    // The name changes only after the rename has succeeded and the cursor is closed, so an error
    // leaves the cursor with the old name.
    FTableName = std::string(NewTableName);
}

// -- Opening and closing

void TKLDLocalCursor::OpenTableByFieldDefs(TKLDFieldDefs &FieldDefs, TKLDIndexDefs &IndexDefs,
                                           TKLDConstraintDefs &ConstraintDefs)
{
    // A second opening is ignored without an error, and the definitions passed with it are not
    // looked at.
    if (FIsOpen)
        return;
    if (FExclusive)
        ReleaseSessionKept();
    TKLDDatabaseData &store = SessionDatabaseData();
    const TStoreSection section(store);
    FTableData = store.FindTableData(*this);
    if (!FTableData) {
        if (!IsBuiltInTable()) {
            // A disk table data reads its table from the file as it opens.
            FTableData = store.CreateTableData(*this);
        } else {
            // In a built-in database a missing table is an error, except in design mode, where it
            // is created from the definitions passed in.
            if (!FIsDesignMode)
                throw EKLDException(kErrTableNotFoundInOpenTableByFieldDefs, {FTableName});
            FTableData = store.CreateTableData(*this);
            FTableData->CreateTable(this, FieldDefs, IndexDefs, ConstraintDefs);
        }
    }
    try {
        FTableData->FIsRepairing = FIsRepairing;
        FTableData->OpenTable(*this);
    } catch (...) {
        // A disk table data that could not open is not kept.
        TKLDTableData *table = FTableData;
        // Cleared first, so that a later CloseTable does not try to close a table that never
        // opened. The table data itself is freed only when no other cursor is on it.
        FTableData = nullptr;
        if (!IsBuiltInTable() && table->CursorList().empty())
            store.FreeTableData(table);
        throw;
    }
    InternalFirst();
    TakeIndexDefs();
    FBLOBStreams = std::make_unique<std::vector<std::unique_ptr<TKLDLocalBLOBStream>>>();
    FRecordBitmap = std::make_unique<TKLDRecordBitmap>(FTableData);
    // Set last, so an error in any step before it leaves the cursor marked as closed.
    FIsOpen = true;
}

void TKLDLocalCursor::OpenTable(TKLDTableData &aTableData)
{
    TKLDDatabaseData &store = *aTableData.DatabaseData();
    const TStoreSection section(store);
    // The store comes from the table data and not from the session, so this way of opening works
    // without looking the table up by name.
    FDatabaseData = &store;
    FTableData = &aTableData;
    FTableData->OpenTable(*this);
    InternalFirst();
    TakeIndexDefs();
    FBLOBStreams = std::make_unique<std::vector<std::unique_ptr<TKLDLocalBLOBStream>>>();
    // The other opening method leaves this call to its caller; here the field definitions and
    // buffer offsets are ready on return.
    InternalInitFieldDefs();
    FRecordBitmap = std::make_unique<TKLDRecordBitmap>(FTableData);
    FIsOpen = true;
}

void TKLDLocalCursor::CloseTable()
{
    // On a closed cursor the block is skipped and the rest only clears members, so closing twice
    // is harmless; the table operations rely on this when they close at the start and again at the
    // end.
    if (FTableData) {
        TKLDDatabaseData &store = *FTableData->DatabaseData();
        const TStoreSection section(store);
        TKLDTableData *table = FTableData;
        // The streams go before the table data they write into.
        ClearBLOBStreams(false);
        // Must come before the table data is closed and perhaps freed, and before the members
        // below are cleared, since it moves the definitions out of them.
        KeepDefsCopies(*table);
        table->CloseTable(*this);
        // From here on the local pointer is used, because the table data may be deleted or freed
        // below. A disk table data goes when its last cursor has left, unless it is to be kept
        // after closing.
        FTableData = nullptr;
        if (FIsDesignMode && (FInMemory || FTemporary) && IsBuiltInTable())
            table->DeleteTable(this, true);
        else if (!IsBuiltInTable() && table->CursorList().empty() && !table->KeptAfterClose())
            store.FreeTableData(table);
    }
    FRecordBitmap.reset();
    // The plain pointer is cleared before the expression it may point to is destroyed.
    FFilterExpression = nullptr;
    FOwnedFilterExpression.reset();
    FFieldDefs.Clear();
    // During a projection the visible fields must outlive the closing, because the reopened cursor
    // shows exactly these.
    if (!FSettingProjection)
        FVisibleFieldDefs.Clear();
    FIndexDefs.reset();
    FBLOBStreams.reset();
    FConstraintDefs.reset();
    FIsOpen = false;
}

void TKLDLocalCursor::TakeIndexDefs()
{
    const TKLDIndexDefs &current = FTableData->IndexManager()->IndexDefs();
    std::unique_ptr<TKLDIndexDefs> &kept = FTableData->CursorDefsCopy().Indexes;
    // Inserts move the indexes' states on; the same indexes under the same
    // names (so none twice) are brought up to date in place.
    const auto sameNames = [&] {
        for (std::int32_t i = 0; i < current.GetCount(); ++i)
            if (kept->GetIndexDef(i)->FName != current.GetIndexDef(i)->FName)
                return false;
        return true;
    };
    // The count is compared first because sameNames reads both lists by the same positions. Kept
    // A, B against current A, C differs at the second name, so a new copy is made below.
    if (kept && kept->GetCount() == current.GetCount() && sameNames()) {
        for (std::int32_t i = 0; i < current.GetCount(); ++i)
            kept->GetIndexDef(i)->Assign(*current.GetIndexDef(i));
        // The copy is moved out, not shared: a second cursor opened meanwhile finds none and makes
        // its own.
        FIndexDefs = std::move(kept);
        return;
    }
    kept.reset();
    FIndexDefs = std::make_unique<TKLDIndexDefs>();
    FIndexDefs->Assign(current);
}

void TKLDLocalCursor::KeepDefsCopies(TKLDTableData &Table)
{
    TKLDCursorDefsCopy &kept = Table.CursorDefsCopy(true);
    // A projection's fields stay with the cursor for its reopening.
    if (FFieldDefsAsCopied && !FSettingProjection && FFieldDefs.GetCount() > 0) {
        // The lists are swapped and not copied, so the cursor is left with the emptied ones. This
        // happens only for fields taken in full from the table, never for a projected list.
        kept.Fields.Clear();
        kept.Fields.SwapDefs(FFieldDefs);
        kept.Visible.Clear();
        kept.Visible.SwapDefs(FVisibleFieldDefs);
    }
    FFieldDefsAsCopied = false;
    if (FConstraintDefs) {
        kept.Constraints = std::move(FConstraintDefs);
        // The stamp travels with the constraints so that the next cursor can tell whether they are
        // still current.
        kept.ConstraintsStamp = FConstraintDefsStamp;
    }
    if (FIndexDefs)
        kept.Indexes = std::move(FIndexDefs);
}

void TKLDLocalCursor::InternalInitFieldDefs()
{
    TKLDTableData &table = RequireTableData(kErrPointerNilInSessionDatabaseData);
    const TStoreSection section(*table.DatabaseData());
    TKLDCursorDefsCopy &kept = table.CursorDefsCopy();
    const TKLDFieldDefs &fields = std::as_const(*table.FieldManager()).FieldDefs();
    // The copy a closed cursor left is taken when it holds what copying would give.
    if (kept.Fields.GetCount() > 0 && kept.Fields.SameAs(fields)) {
        FFieldDefs.Clear();
        FFieldDefs.SwapDefs(kept.Fields);
        // With a projection in progress the cursor already holds its visible fields, so the kept
        // full list is not taken over them.
        if (!FSettingProjection) {
            FVisibleFieldDefs.Clear();
            FVisibleFieldDefs.SwapDefs(kept.Visible);
        }
    } else {
        FFieldDefs.Clear();
        FFieldDefs.Assign(fields);
        FFieldDefs.RecalcFieldOffsets();
        if (!FSettingProjection) {
            FVisibleFieldDefs.Clear();
            FVisibleFieldDefs.Assign(FFieldDefs);
            // Each visible field starts out referring to the stored field at the same position.
            // Code that goes from a shown field to its stored one must use this reference, since a
            // projection can break the match.
            for (std::int32_t i = 0; i < FVisibleFieldDefs.GetCount(); ++i)
                FVisibleFieldDefs.GetDef(i)->FFieldNoReference = i;
        }
    }
    // Emptied on either path, so no stale or half-taken copy is left for another cursor.
    kept.Fields.Clear();
    kept.Visible.Clear();
    FFieldDefsAsCopied = !FSettingProjection;
    const std::int32_t count = FFieldDefs.GetCount();
    FFieldValuesOffset = count > 0 ? FFieldDefs.GetDef(0)->FMemoryOffset : 0;
    // The bookmark follows the last field. If that field starts at 30 and takes 8 bytes, the
    // bookmark starts at 38, the key buffer has 44 bytes (4 for the page and 2 for the item), the
    // record has 45 with the flag byte, and calculated fields begin at 45. This relies on the last
    // definition also being last in memory.
    FBookmarkOffset = count > 0 ? FFieldDefs.GetDef(count - 1)->FMemoryOffset +
                                      FFieldDefs.GetDef(count - 1)->FMemoryDataSize
                                : 0;
    FKeyOffset = FBookmarkOffset;
    FKeyBufferSize = FKeyOffset + 6;
    FRecordSize = FBookmarkOffset + 7;
    FRecordBufferSize = FRecordSize;
    FCalculatedFieldsOffset = FRecordSize;
    TKLDBaseConstraintManager &constraints = *table.ConstraintManager();
    // The kept constraints are reused only while the stamp matches; a stamp of 0 never counts as a
    // match, so the definitions are then read again.
    if (kept.Constraints && kept.ConstraintsStamp != 0 && kept.ConstraintsStamp == constraints.DefsStamp()) {
        FConstraintDefs = std::move(kept.Constraints);
    } else {
        kept.Constraints.reset();
        FConstraintDefs = std::make_unique<TKLDConstraintDefs>();
        FConstraintDefs->Assign(constraints.ReadConstraintDefs());
    }
    FConstraintDefsStamp = constraints.DefsStamp();
}

// -- Table data section

void TKLDLocalCursor::LockTableData() { RequireTableData(kErrNilPointerInLockTableData).Lock(); }
void TKLDLocalCursor::UnlockTableData() { RequireTableData(kErrNilPointerInUnlockTableData).Unlock(); }

// -- Fields and records

void TKLDLocalCursor::InternalInitRecord(unsigned char *RecordBuffer, bool InsertMode)
{
    const std::int32_t nullFlags = FFieldDefs.NullFlagsSize();
    // A set bit means NULL, so every field starts out as NULL: two bytes of flags give 16 set
    // bits.
    std::memset(RecordBuffer, 0xFF, static_cast<std::size_t>(nullFlags));
    // The fields end where the bookmark starts, as their offsets were laid out.
    const std::int32_t end = FFieldDefs.GetCount() > 0 ? FBookmarkOffset : FFieldDefs.GetMemoryRecordBufferSize();
    // Stops before the bookmark, so the record's id and flag survive when a buffer is initialised
    // again.
    std::memset(RecordBuffer + nullFlags, 0, static_cast<std::size_t>(end - nullFlags));
    // Defaults go in after the clearing, which would wipe them, and only for an insert into a
    // table that is not temporary.
    if (InsertMode && !FTemporary)
        RequireTableData(kErrPointerNilInSessionDatabaseData)
            .FieldManager()
            ->ApplyDefaultValuesToRecordBuffer(FSession, RecordBuffer);
}

void TKLDLocalCursor::RenameField(std::string_view FieldName, std::string_view NewFieldName)
{
    ReleaseSessionKept();
    RequireTableData(kErrPointerNilInSessionDatabaseData).RenameField(FieldName, NewFieldName);
}

void TKLDLocalCursor::FreeRecordBuffer(unsigned char *&Buffer) const
{
    // The cached BLOBs are reached through the record buffer, so they must be released before the
    // base class frees it.
    ReleaseRecordBuffer(Buffer);
    TKLDCursor::FreeRecordBuffer(Buffer);
}

void TKLDLocalCursor::ReleaseRecordBuffer(unsigned char *Buffer) const
{
    if (FTableData && Buffer)
        FTableData->ClearBlobsCacheInRecordBuffer(Buffer);
}

void TKLDLocalCursor::CopyFieldValue(std::int32_t SrcFieldNo, bool DirectAccess, std::int32_t DestFieldNo,
                                     TKLDCursor &DestCursor)
{
    // With DirectAccess the number counts stored fields, otherwise visible ones. The target number
    // always counts visible fields.
    const TKLDFieldDefs &source = DirectAccess ? FFieldDefs : FVisibleFieldDefs;
    if (SrcFieldNo < 0 || SrcFieldNo >= source.GetCount())
        throw EKLDException(kErrInvalidFieldNumberInLocalCursorCopyFieldValue, {SrcFieldNo, source.GetCount()});
    const std::int32_t destCount = DestCursor.FVisibleFieldDefs.GetCount();
    if (DestFieldNo < 0 || DestFieldNo >= destCount)
        throw EKLDException(kErrInvalidFieldNumberInLocalCursorCopyFieldValue2, {DestFieldNo, destCount});
    // If a projection shows stored fields 2 and 0, visible number 0 leads to stored field 2. Null
    // bits and memory offsets go by stored number.
    const std::int32_t srcNo = DirectAccess ? SrcFieldNo : source.GetDef(SrcFieldNo)->FFieldNoReference;
    const std::int32_t destNo = DestCursor.FVisibleFieldDefs.GetDef(DestFieldNo)->FFieldNoReference;
    const TKLDFieldDef &src = *FFieldDefs.GetDef(srcNo);
    const TKLDFieldDef &dest = *DestCursor.FFieldDefs.GetDef(destNo);
    unsigned char *destRecord = DestCursor.FCurrentRecordBuffer;
    // For a NULL only the target's bit is set; the bytes of its cell stay as they were and must
    // not be read.
    if (IsBitSet(srcNo, FCurrentRecordBuffer)) {
        SetBitInBuffer(true, destNo, destRecord);
        return;
    }
    // Equal base type and equal size let the bytes be copied as they are. BLOBs are excluded
    // because their cell does not hold the whole value.
    if (src.FBaseFieldType == dest.FBaseFieldType && !src.IsBLOB() &&
        src.FMemoryDataSize == dest.FMemoryDataSize) {
        SetBitInBuffer(false, destNo, destRecord);
        std::memcpy(destRecord + dest.FMemoryOffset, FCurrentRecordBuffer + src.FMemoryOffset,
                    static_cast<std::size_t>(src.FMemoryDataSize));
        return;
    }
    // A stored BLOB goes across as it is only into a cursor of this engine,
    // which has a table data to take it; any other cursor gets the value.
    auto *destLocal = dynamic_cast<TKLDLocalCursor *>(&DestCursor);
    if (src.IsBLOB() && dest.IsBLOB() && destLocal && CopyDirectBlob(*this, srcNo, *destLocal, destNo))
        return;
    TKLDVariant value;
    // Takes the number as the caller gave it and not srcNo, because DirectAccess is passed along
    // and the call does its own mapping.
    GetFieldValue(value, SrcFieldNo, DirectAccess);
    DestCursor.SetFieldValue(value, DestFieldNo, false, destRecord);
}

// -- Positioning and counting

TKLDGetRecordResult TKLDLocalCursor::GetRecordBuffer(TKLDGetRecordMode GetRecordMode)
{
    // Every table's read takes the database lock itself.
    return RequireTableData(kErrPointerNilInSessionDatabaseData).GetRecordBuffer(*this, GetRecordMode);
}

bool TKLDLocalCursor::ViewRecords(std::vector<TKLDPageItemID> &IDs)
{
    TKLDTableData &table = RequireTableData(kErrPointerNilInSessionDatabaseData);
    // The lock covers the whole collection of ids, so they all describe one state of the table.
    const TKLDTableLock section(table);
    return table.ViewRecords(*this, IDs);
}

bool TKLDLocalCursor::VisitViewRecords(const std::vector<std::int32_t> &Fields,
                                       const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit)
{
    TKLDTableData &table = RequireTableData(kErrPointerNilInSessionDatabaseData);
    // Visit is called with the table locked, so it should be short; the same holds for
    // VisitRecords.
    const TKLDTableLock section(table);
    return table.VisitViewRecords(*this, Fields, Visit);
}

bool TKLDLocalCursor::VisitRecords(const std::vector<std::int32_t> &Fields, bool AnyOrder,
                                   const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit)
{
    TKLDTableData &table = RequireTableData(kErrPointerNilInSessionDatabaseData);
    const TKLDTableLock section(table);
    return table.VisitRecords(*this, Fields, AnyOrder, Visit);
}

std::int64_t TKLDLocalCursor::GetRecordCount()
{
    return RequireTableData(kErrPointerNilInSessionDatabaseData).GetRecordCount(*this);
}
void TKLDLocalCursor::SetRecNo(std::int64_t Value)
{
    RequireTableData(kErrPointerNilInSessionDatabaseData).SetRecNo(*this, Value);
}
std::int64_t TKLDLocalCursor::GetRecNo()
{
    return RequireTableData(kErrPointerNilInSessionDatabaseData).GetRecNo(*this);
}

void TKLDLocalCursor::InternalFirst()
{
    // Reads nothing: the two flags mark a place before the first record, and the next read acts on
    // them. Both are set each time so that they never hold together.
    FirstPosition = true;
    LastPosition = false;
}

void TKLDLocalCursor::InternalLast()
{
    FirstPosition = false;
    LastPosition = true;
}

int TKLDLocalCursor::CompareRecordsOrder(const TKLDPageItemID &RecordID1, const TKLDPageItemID &RecordID2)
{
    // Without an index (-1) the order is that of the record ids alone, and no record is read.
    if (FIndexID != -1) {
        // The comparison reads two records through this same cursor, so its position and current
        // buffer are saved here and put back by the guard, also after an error.
        void *position = SavePosition();
        unsigned char *current = FCurrentRecordBuffer;
        unsigned char *buffer1 = AllocateRecordBuffer();
        unsigned char *buffer2 = AllocateRecordBuffer();
        struct Restoring {
            TKLDLocalCursor &Cursor;
            void *&Position;
            unsigned char *Current;
            unsigned char *&Buffer1;
            unsigned char *&Buffer2;
            ~Restoring()
            {
                Cursor.FCurrentRecordBuffer = Current;
                Cursor.RestorePosition(Position);
                Cursor.FreePosition(Position);
                Cursor.FreeRecordBuffer(Buffer1);
                Cursor.FreeRecordBuffer(Buffer2);
            }
        } restoring{*this, position, current, buffer1, buffer2};
        const auto read = [&](const TKLDPageItemID &id, unsigned char *buffer) {
            // With either flag set the cursor stands at an end and not on a record, so both are
            // cleared for CurrentRecordID to count.
            FirstPosition = false;
            LastPosition = false;
            CurrentRecordID = id;
            FCurrentRecordBuffer = buffer;
            return GetRecordBuffer(grmCurrent) == grrOK;
        };
        // A record that cannot be read ends the comparison: an unreadable first one gives -1, an
        // unreadable second one 1.
        if (!read(RecordID1, buffer1))
            return -1;
        if (!read(RecordID2, buffer2))
            return 1;
        TKLDBaseIndexManager *manager = RequireTableData(kErrPointerNilInSessionDatabaseData).IndexManager();
        const TKLDIndexDef *def = FIndexDefs ? static_cast<const TKLDIndexDef *>(
                                                   FIndexDefs->GetDefByObjectId(FIndexID))
                                             : nullptr;
        if (manager && def) {
            // Only a difference decides here. Records with equal keys, like those whose index
            // definition is not found, go on to the id comparison.
            const int order = manager->CompareRecordBuffersByIndex(FIndexID, buffer1, buffer2, def->ColumnCount());
            if (order != 0)
                return order < 0 ? -1 : 1;
        }
    }
    // The page counts before the item: page 5 item 2 comes before page 5 item 7, and both before
    // page 6 item 0. So 0 is returned only for the same id, and equal keys still have a fixed
    // order.
    if (RecordID1.PageNo != RecordID2.PageNo)
        return RecordID1.PageNo < RecordID2.PageNo ? -1 : 1;
    if (RecordID1.PageItemNo != RecordID2.PageItemNo)
        return RecordID1.PageItemNo < RecordID2.PageItemNo ? -1 : 1;
    return 0;
}

std::int64_t TKLDLocalCursor::LastAutoincValue(std::int32_t FieldNo)
{
    return RequireTableData(kErrPointerNilInSessionDatabaseData).LastAutoincValue(FieldNo, FSession);
}

// -- Indexes

void TKLDLocalCursor::RefreshIndexAndConstraintDefs()
{
    TKLDTableData &table = RequireTableData(kErrPointerNilInSessionDatabaseData);
    // The table's indexes have just changed, so the cursor's copies are assigned anew. Copies the
    // cursor does not hold are left absent.
    if (FIndexDefs)
        FIndexDefs->Assign(table.IndexManager()->IndexDefs());
    if (FConstraintDefs) {
        TKLDBaseConstraintManager &constraints = *table.ConstraintManager();
        FConstraintDefs->Assign(constraints.ReadConstraintDefs());
        FConstraintDefsStamp = constraints.DefsStamp();
    }
}

TKLDIndexDefs *TKLDLocalCursor::GetIndexDefs()
{
    // Asked for several times by every open: copied again only when the
    // table's indexes changed since.
    if (FIndexDefs && FTableData && !FIndexDefs->SameAs(FTableData->IndexManager()->IndexDefs()))
        FIndexDefs->Assign(FTableData->IndexManager()->IndexDefs());
    return FIndexDefs.get();
}

void TKLDLocalCursor::AddIndex(TKLDIndexDef &IndexDef)
{
    // Looks only at the cursor's own copy of the definitions; without one the test is skipped and
    // the table data decides.
    if (FIndexDefs && FIndexDefs->GetIndexDefByName(IndexDef.FName))
        throw EKLDException(kErrCannotCreateIndex, {IndexDef.FName});
    RequireTableData(kErrPointerNilInSessionDatabaseData).AddIndex(IndexDef, *this);
    RefreshIndexAndConstraintDefs();
}

void TKLDLocalCursor::DeleteIndex(std::string_view Name)
{
    const TKLDIndexDef *def = FIndexDefs ? FIndexDefs->GetIndexDefByName(Name) : nullptr;
    if (!def)
        throw EKLDException(kErrCannotDeleteIndex, {Name});
    // The object id is read from the definition here, before the refresh reassigns the list that
    // def points into.
    RequireTableData(kErrPointerNilInSessionDatabaseData).DeleteIndex(def->FObjectID, this);
    RefreshIndexAndConstraintDefs();
}

void TKLDLocalCursor::DeleteAllIndexes()
{
    RequireTableData(kErrPointerNilInSessionDatabaseData).DeleteAllIndexes(this);
    RefreshIndexAndConstraintDefs();
}

void TKLDLocalCursor::ReplaceAliasesByFieldNames(TKLDStringList &FieldNamesList) const
{
    for (std::string &name : FieldNamesList) {
        // A stored name wins over an alias spelled the same. With field Qty shown as Amount,
        // "Amount" becomes "Qty", while a name found in neither list stays as it is.
        if (FFieldDefs.GetFieldDefByName(name))
            continue;
        if (const TKLDFieldDef *visible = FVisibleFieldDefs.GetFieldDefByName(name))
            name = FFieldDefs.GetDef(visible->FFieldNoReference)->FName;
    }
}

std::string TKLDLocalCursor::FindOrCreateIndex(TKLDStringList &FieldNamesList,
                                               const TKLDStringList &AscDescList,
                                               const TKLDStringList &CaseSensitivityList,
                                               bool &IsCreated)
{
    // Changes the caller's list in place, because the index is looked for and created under stored
    // field names.
    ReplaceAliasesByFieldNames(FieldNamesList);
    std::string name = RequireTableData(kErrPointerNilInSessionDatabaseData)
                           .FindOrCreateIndex(*this, FieldNamesList, AscDescList, CaseSensitivityList, IsCreated);
    // Done even when an existing index was found, so the name returned can be looked up in the
    // cursor's copy.
    if (FIndexDefs)
        FIndexDefs->Assign(FTableData->IndexManager()->IndexDefs());
    return name;
}

bool TKLDLocalCursor::IndexExists(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                                  const TKLDStringList &CaseSensitivityList)
{
    ReplaceAliasesByFieldNames(FieldNamesList);
    return RequireTableData(kErrPointerNilInSessionDatabaseData)
        .IndexExists(*this, FieldNamesList, AscDescList, CaseSensitivityList);
}

// -- Filters, DISTINCT and searching

void TKLDLocalCursor::ApplyDistinct(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                                    const TKLDStringList &CaseSensitivityList)
{
    TKLDTableData &table = RequireTableData(kErrPointerNilInSessionDatabaseData);
    // Held from the search for the index to the last setting, so the table cannot change between
    // the two.
    const TKLDTableLock section(table);
    bool created = false;
    SetIndexName(FindOrCreateIndex(FieldNamesList, AscDescList, CaseSensitivityList, created));
    // The index puts records with equal values next to each other, and the count tells how many
    // fields take part in the comparison.
    FDistinctFieldCount = static_cast<std::int32_t>(FieldNamesList.size());
    DisableRecordBitmap();
}

void TKLDLocalCursor::ActivateFilters(std::string_view FilterText, bool CaseInsensitive, bool PartialKey)
{
    // The old filter goes before the new text is parsed, so a text that is refused leaves the
    // cursor with no filter at all. A caller that wants the old one back has to activate it again,
    // as SetFilterData does.
    DeactivateFilters();
    auto expression = std::make_unique<TKLDExpression>();
    expression->ParseForFilter(this, FilterText, CaseInsensitive, PartialKey);
    // The expression is parsed in a local first, so a failed parse never installs a half-built
    // filter. One member owns it and FFilterExpression merely points to it.
    FOwnedFilterExpression = std::move(expression);
    FFilterExpression = FOwnedFilterExpression.get();
    DisableRecordBitmap();
}

void TKLDLocalCursor::DeactivateFilters()
{
    FFilterExpression = nullptr;
    FOwnedFilterExpression.reset();
    DisableRecordBitmap();
}

bool TKLDLocalCursor::Locate(std::string_view KeyFields, const Variant &KeyValues, bool CaseInsensitive,
                             bool PartialKey)
{
    // Lives only for this call and is separate from the filter expression, so a search does not
    // change the filter in force.
    TKLDExpression expression;
    expression.ParseForLocate(this, KeyFields, KeyValues, CaseInsensitive, PartialKey);
    return RequireTableData(kErrPointerNilInSessionDatabaseData).Locate(*this, &expression);
}

bool TKLDLocalCursor::IsAnyRecordMatchCondition(const std::string &FieldName, TKLDDataOperator Operator,
                                                const TKLDVariant &Value)
{
    // Answered by the same Locate as a key search, with a condition on one field in place of key
    // values, so it needs a linked table data too.
    TKLDExpression expression;
    expression.ParseForIsAnyRecordMatchCondition(this, FieldName, Operator, Value);
    return RequireTableData(kErrPointerNilInSessionDatabaseData).Locate(*this, &expression);
}

bool TKLDLocalCursor::FindKey(TKLDSearchCondition SearchCondition)
{
    return RequireTableData(kErrPointerNilInSessionDatabaseData).FindKey(*this, SearchCondition);
}
