/*
 * Carries out the table operations that are the same for the storage engines: it hands definitions
 * to the managers, tracks open cursors and adds or drops indexes. Definitions receive their object
 * ids before a manager copies them. Work done for a cursor comes down to a session number and a
 * transaction flag, and pages are applied or cancelled here only outside a transaction.
 * FCursorList, filled by OpenTable and reduced by CloseTable, decides whether the table may be
 * deleted or renamed and which temporary indexes are still read.
 */
#include "db/storage/table/table_data.h"

#include "db/storage/table/database_data.h"
#include "db/storage/common/design_mode.h"
#include "db/storage/common/exception.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/table/saved_position.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/common/stream.h"
#include "db/storage/table/table_lock.h"

#include <algorithm>

namespace {

std::int32_t SessionOf(const TKLDStorageCursor *Cursor)
{
    return Cursor ? Cursor->SessionID() : KLDEngineSessionID;
}

// A cursor without a session counts as outside a transaction, so Commit applies its changes at
// once.
bool InTransaction(const TKLDStorageCursor &Cursor)
{
    return Cursor.FSession && Cursor.FSession->FInTransaction;
}

} // namespace

TKLDTableData::TKLDTableData(TKLDDatabaseData *aDatabaseData) : FDatabaseData(aDatabaseData) {}

TKLDTableData::~TKLDTableData()
{
    // Left to themselves, the members would go in reverse order of declaration, the record manager
    // first and the field manager last. The resets set the order instead.
    FFieldManager.reset();
    FIndexManager.reset();
    FConstraintManager.reset();
    FRecordManager.reset();
}

void TKLDTableData::CreateFieldManager(TKLDFieldDefs &FieldDefs)
{
    // The ids are written into the caller's definitions, so this must precede Assign for the
    // manager's copies to carry them. The offsets are then worked out on those copies.
    AssignObjectIds(FieldDefs);
    FFieldManager->FieldDefs().Assign(FieldDefs);
    FFieldManager->RecalcFieldOffsets();
    FFieldManager->InitLastAutoIncValues();
}

void TKLDTableData::CreateIndexManager(TKLDIndexDefs &IndexDefs)
{
    AssignObjectIds(IndexDefs);
    FIndexManager->CreateIndexDefs(IndexDefs);
}

void TKLDTableData::CreateConstraintManager(TKLDConstraintDefs &ConstraintDefs)
{
    // Checked before anything else, so that a refused list has drawn no ids and is left unchanged.
    CheckConstraintTypes(ConstraintDefs, kErrNotImplementedYetInTableDataCreateConstraintManager);
    AssignObjectIds(ConstraintDefs);
    // The table's name goes into the caller's definitions before Assign copies them. A column
    // constraint takes at most MaxNameLength characters of it.
    for (std::int32_t i = 0; i < ConstraintDefs.GetCount(); ++i) {
        TKLDConstraintDef *def = ConstraintDefs.GetDef(i);
        if (auto *column = dynamic_cast<TKLDColumnConstraintDef *>(def))
            column->FTableName = FTableName.substr(0, TKLDColumnConstraintDef::MaxNameLength);
        else if (auto *unique = dynamic_cast<TKLDConstraintDefUnique *>(def))
            unique->FTableName = ToShortString(FTableName);
    }
    FConstraintManager->ConstraintDefs().Assign(ConstraintDefs);
    FConstraintManager->LinkObjectIds();
    FConstraintManager->FillConstraintAutoNames();
}

void TKLDTableData::CheckConstraintTypes(const TKLDConstraintDefs &ConstraintDefs, const TKLDNativeError &Error)
{
    for (std::int32_t i = 0; i < ConstraintDefs.GetCount(); ++i) {
        const TKLDConstraintType type = ConstraintDefs.GetDef(i)->FConstraintType;
        if (type != ctPK && type != ctUnique && type != ctNotNull && type != ctCheck)
            throw EKLDException(Error);
    }
}

void TKLDTableData::Commit(TKLDStorageCursor &Cursor)
{
    ApplyChanges(Cursor.SessionID(), InTransaction(Cursor));
}

void TKLDTableData::Discard(TKLDStorageCursor &Cursor)
{
    CancelChanges(Cursor.SessionID(), InTransaction(Cursor));
}

void TKLDTableData::InitCursorBufferLayout(TKLDStorageCursor &Cursor)
{
    const TKLDFieldDefs &defs = FFieldManager->FieldDefs();
    // The values start where the first field does. Without fields the offset is 0, and outside
    // design mode the next line then raises.
    Cursor.FFieldValuesOffset = defs.GetCount() > 0 ? defs.GetDef(0)->FMemoryOffset : 0;
    Cursor.FRecordSize = GetRecordBufferSize();
}

void TKLDTableData::ApplyChanges(std::int32_t SessionID, bool InTransaction)
{
    // Inside a transaction nothing happens here, and the session's pages wait for its end. A table
    // without a page manager has no pages to apply.
    if (!InTransaction && FPageManager)
        FPageManager->ApplyChanges(SessionID);
}

void TKLDTableData::CancelChanges(std::int32_t SessionID, bool InTransaction)
{
    if (!InTransaction && FPageManager)
        FPageManager->CancelChanges(SessionID);
}

void TKLDTableData::EndTransactionDeletes(std::int32_t SessionID, bool Undone)
{
    // Every cursor may be told, whatever its session: each compares SessionID with the session
    // that deleted its shown record and ignores a mismatch.
    for (TKLDStorageCursor *cursor : FCursorList)
        Undone ? cursor->DeletesRolledBack(SessionID) : cursor->DeletesCommitted(SessionID);
}

void TKLDTableData::DeleteTable(TKLDStorageCursor *, bool DesignMode)
{
    // The base class only makes this check; it removes nothing itself.
    if (!DesignMode && !FCursorList.empty())
        throw EKLDException(kErrCannotDeleteTable, {FTableName});
}

void TKLDTableData::EmptyTable(TKLDStorageCursor *Cursor)
{
    // Both managers may still be absent, and each is then skipped, the index manager inside
    // EmptyAllIndexes.
    if (FFieldManager)
        FFieldManager->InitLastAutoIncValues();
    EmptyAllIndexes(SessionOf(Cursor));
}

void TKLDTableData::RenameTable(std::string_view NewTableName, TKLDStorageCursor *)
{
    // The caller's own cursor counts too, so it must be closed before the rename.
    if (!FCursorList.empty())
        throw EKLDException(kErrCannotRenameTable, {FTableName});
    FTableName = std::string(NewTableName);
}

void TKLDTableData::OpenTable(TKLDStorageCursor &Cursor) { FCursorList.push_back(&Cursor); }

bool TKLDTableData::RemoveCursor(TKLDStorageCursor &Cursor)
{
    const auto it = std::find(FCursorList.begin(), FCursorList.end(), &Cursor);
    if (it == FCursorList.end())
        return false;
    FCursorList.erase(it);
    return true;
}

void TKLDTableData::CloseTable(TKLDStorageCursor &Cursor)
{
    // The cursor leaves the list first, so that it does not count below as a reader of its own
    // index. A cursor that was not on the list changes nothing.
    if (!RemoveCursor(Cursor) || !FIndexManager)
        return;
    const std::int32_t session = Cursor.SessionID();
    // The ids are gathered first because DeleteIndex changes the definitions this loop walks
    // through.
    std::vector<std::int32_t> unused;
    const TKLDIndexDefs &defs = FIndexManager->IndexDefs();
    for (std::int32_t i = 0; i < defs.GetCount(); ++i) {
        const TKLDIndexDef &def = *defs.GetIndexDef(i);
        const auto reads = [&](const TKLDStorageCursor *c) { return c->FIndexID == def.FObjectID; };
        // If session 3 closes a cursor and its temporary index 12 is the FIndexID of no cursor
        // left, 12 is dropped; one remaining reader keeps it. The closing cursor need not have
        // read the index itself.
        if (def.FTemporary && def.FSessionID == session &&
            std::none_of(FCursorList.begin(), FCursorList.end(), reads))
            unused.push_back(def.FObjectID);
    }
    for (const std::int32_t id : unused)
        DeleteIndex(id, &Cursor);
}

void TKLDTableData::RenameField(std::string_view FieldName, std::string_view NewFieldName)
{
    TKLDFieldDefs &defs = FFieldManager->FieldDefs();
    TKLDFieldDef *field = defs.GetFieldDefByName(FieldName);
    if (!field)
        throw EKLDException(kErrFieldNotFoundInTableDataRenameField, {FieldName});
    // A field may change the case of its own name.
    const TKLDFieldDef *existing = defs.GetFieldDefByName(NewFieldName);
    if (existing && existing != field)
        throw EKLDException(kErrCannotRenameFieldInTableDataRenameField, {FieldName, NewFieldName});
    field->SetName(NewFieldName);
    defs.NamesChanged();
    // The indexes get the name as the field now stores it, which SetName may have made differ from
    // NewFieldName.
    FIndexManager->RenameField(FieldName, field->FName);
}

void TKLDTableData::AddIndex(TKLDIndexDef &IndexDef, TKLDStorageCursor &Cursor)
{
    // Held to the end of the method, since building the index over this cursor can move it.
    const TKLDSavedPosition position(Cursor);
    FIndexManager->CreateIndex(&Cursor, IndexDef);
    // A temporary index, or one on a work table, implies no constraint. DeleteIndex makes the same
    // distinction, so the two must change together.
    if (!IndexDef.FTemporary && !Cursor.FTemporary)
        FConstraintManager->AddConstraintFromIndex(IndexDef);
}

void TKLDTableData::DeleteIndex(std::int32_t IndexID, TKLDStorageCursor *Cursor)
{
    const auto *def =
        static_cast<const TKLDIndexDef *>(FIndexManager->IndexDefs().GetDefByObjectId(IndexID));
    // The constraint goes while the index definition is still there. Without a cursor, or for an
    // unknown id, constraints are left alone and only DropIndex is called.
    if (Cursor && def && !def->FTemporary && !Cursor->FTemporary)
        FConstraintManager->DeleteConstraintForIndexID(IndexID);
    FIndexManager->DropIndex(SessionOf(Cursor), IndexID);
}

void TKLDTableData::WriteBlobValue(TKLDStorageCursor &Cursor, std::int32_t FieldNo, const void *Data,
                                   std::int64_t Size)
{
    const std::unique_ptr<TKLDLocalBLOBStream> stream = InternalCreateBlobStream(Cursor, true, FieldNo, bomWrite);
    // With a Size of 0 nothing is written, and opening and closing the stream alone leaves the
    // field NULL; Data is then not read.
    if (Size > 0)
        stream->WriteBuffer(Data, Size);
    stream->Close();
}

void TKLDTableData::ClearBLOBFieldsInRecordBuffer(unsigned char *RecordBuffer)
{
    if (!FFieldManager->BlobFieldsPresent())
        return;
    const TKLDFieldDefs &defs = FFieldManager->FieldDefs();
    for (std::int32_t i = 0; i < defs.GetCount(); ++i)
        if (defs.GetDef(i)->IsBLOB())
            ClearBLOBFieldInRecordBuffer(RecordBuffer, i);
}

void TKLDTableData::Lock() { FDatabaseData->Lock(); }
void TKLDTableData::Unlock() { FDatabaseData->Unlock(); }

void TKLDTableData::EmptyIndex(std::int32_t IndexID, std::int32_t SessionID)
{
    const TKLDTableLock lock(*this);
    FIndexManager->EmptyIndex(SessionID, IndexID);
}

void TKLDTableData::DeleteAllIndexes(TKLDStorageCursor *Cursor)
{
    // Each deletion shortens the list, so the first definition is taken again and again. The loop
    // ends only because DeleteIndex removes the definition or throws.
    while (FIndexManager->IndexDefs().GetCount() > 0)
        DeleteIndex(FIndexManager->IndexDefs().GetDef(0)->FObjectID, Cursor);
}

void TKLDTableData::EmptyAllIndexes(std::int32_t SessionID)
{
    if (FIndexManager)
        FIndexManager->EmptyAllIndexes(SessionID);
}

std::string TKLDTableData::FindOrCreateIndex(TKLDStorageCursor &Cursor,
                                             const TKLDStringList &FieldNamesList,
                                             const TKLDStringList &AscDescList,
                                             const TKLDStringList &CaseSensitivityList,
                                             bool &IsCreated)
{
    const TKLDTableLock lock(*this);
    // Declared after the lock and so destroyed before it: the saved position is let go while the
    // table is still locked.
    const TKLDSavedPosition position(Cursor);
    try {
        const std::int32_t id = FIndexManager->FindOrCreateIndex(&Cursor, FieldNamesList, AscDescList,
                                                                 CaseSensitivityList, IsCreated);
        const TKLDMetaObjectDef *def = FIndexManager->IndexDefs().GetDefByObjectId(id);
        // Thrown inside the try, so that the pages of an index just built are discarded as after
        // any other failure.
        if (!def)
            throw EKLDException(kErrCannotFindIndexId, {id});
        std::string name = def->FName;
        Commit(Cursor);
        return name;
    } catch (...) {
        // Inside a transaction this leaves the pages as they are, and the exception goes on to the
        // caller either way.
        Discard(Cursor);
        throw;
    }
}

bool TKLDTableData::IndexExists(TKLDStorageCursor &Cursor, const TKLDStringList &FieldNamesList,
                                const TKLDStringList &AscDescList,
                                const TKLDStringList &CaseSensitivityList)
{
    const TKLDTableLock lock(*this);
    return FIndexManager->IndexDefs().IsIndexExists(FieldNamesList, AscDescList, CaseSensitivityList,
                                                    Cursor.SessionID(), Cursor.FFieldDefs);
}

void TKLDTableData::RebuildTemporaryIndexes(std::int32_t SessionID)
{
    for (TKLDStorageCursor *cursor : FCursorList)
        if (cursor->SessionID() == SessionID) {
            // Only takes the call's answer, which is not needed here. Every cursor of the session
            // is passed in turn, and those of other sessions are left out.
            bool changed = false;
            FIndexManager->SynchronizeTemporaryIndexes(cursor, changed);
        }
}

void TKLDTableData::AssignObjectIds(TKLDMetaObjectDefs &Defs)
{
    // Overwrites any id a definition already had, so references to the old ids no longer match.
    for (std::int32_t i = 0; i < Defs.GetCount(); ++i)
        Defs.GetDef(i)->FObjectID = FDatabaseData->GetNewObjectId();
}

std::int32_t TKLDTableData::GetRecordBufferSize() const
{
    const TKLDFieldDefs &defs = FFieldManager->FieldDefs();
    // A record needs at least one field, except in design mode, where a table may still be without
    // any.
    if (defs.GetCount() == 0 && !IsDesignMode())
        throw EKLDException(kErrErrorCreatingTableInGetRecordBufferSize);
    return FFieldManager->MemoryRecordBufferSize();
}
