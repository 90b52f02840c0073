/*
 * Ties a table's rows, indexes and BLOB values together and moves the cursor along with each
 * change. Rows live in the record manager, index pages in the memory page store and BLOB values in
 * FBlobs; a row must be stored, found by the indexes and hold its values all at once. Inserting
 * therefore stores the row before indexing it, while deleting and updating take the old index keys
 * out before the row changes. Successful changes end in Commit. CreateTable has to run before row
 * operations, which raise an error while there is no record manager.
 */
#include "db/storage/memory/memory_table_data.h"

#include "db/storage/common/exception.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/memory/memory_page_manager.h"
#include "db/storage/memory/memory_record_manager.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/common/stream.h"
#include "db/storage/table/table_lock.h"

#include <utility>

namespace {

[[noreturn]] void NilPointer(const TKLDNativeError &Error) { throw EKLDException(Error); }

} // namespace

TKLDMemoryTableData::TKLDMemoryTableData(TKLDDatabaseData *aDatabaseData, std::int32_t AllocRecordsBy)
    : TKLDInProcessTableData(aDatabaseData), FAllocRecordsBy(AllocRecordsBy),
      FMemoryPageManager(std::make_unique<TKLDMemoryPageManager>())
{
    // The base class works through FPageManager, while FMemoryPageManager keeps the ownership.
    FPageManager = FMemoryPageManager.get();
    FDisableTempFiles = true;
}

TKLDMemoryTableData::~TKLDMemoryTableData()
{
    // The managers go before the page store and the BLOB table they use.
    ReleaseManagers();
}

// The cast holds because CreateRecordManager makes this type. It passes a null through, so callers
// test FRecordManager first.
TKLDMemoryRecordManager *TKLDMemoryTableData::MemoryRecordManager() const
{
    return static_cast<TKLDMemoryRecordManager *>(FRecordManager.get());
}

void TKLDMemoryTableData::CreateRecordManager()
{
    FRecordManager = std::make_unique<TKLDMemoryRecordManager>(GetRecordBufferSize(), FAllocRecordsBy, &FBlobs);
}

// The BLOB table takes its field list from the new field manager, so it can be set only after the
// base class has made that manager.
void TKLDMemoryTableData::CreateFieldManager(TKLDFieldDefs &FieldDefs)
{
    TKLDInProcessTableData::CreateFieldManager(FieldDefs);
    FBlobs.SetBlobFields(FFieldManager->FieldDefs());
}

void TKLDMemoryTableData::CreateConstraintManager(TKLDConstraintDefs &ConstraintDefs)
{
    // The check runs first, so definitions it refuses never reach the base class.
    CheckConstraintTypes(ConstraintDefs, kErrNotImplementedYetInDiskTableDataCreateConstraintManager);
    TKLDInProcessTableData::CreateConstraintManager(ConstraintDefs);
}

// Sets the table up without requiring a cursor; with one, the table takes its name and the cursor
// gets its buffer layout before the indexes are built. An earlier set of rows must be emptied
// before CreateFieldManager runs, because that gives FBlobs the new field list while the old rows
// follow the old one. Indexes come last, when the managers they work with exist. A definition
// without fields is refused before anything is changed.
void TKLDMemoryTableData::CreateTable(TKLDStorageCursor *Cursor, TKLDFieldDefs &FieldDefs,
                                      TKLDIndexDefs &IndexDefs, TKLDConstraintDefs &ConstraintDefs)
{
    if (FieldDefs.GetCount() == 0)
        throw EKLDException(kErrErrorCreatingTableInMemoryTableDataCreateTable);
    if (Cursor)
        FTableName = Cursor->FTableName;
    // Records of an earlier creation give their BLOB values back first.
    if (FRecordManager)
        FRecordManager->Empty(KLDEngineSessionID);
    CreateFieldManager(FieldDefs);
    CreateIndexManager(IndexDefs);
    CreateConstraintManager(ConstraintDefs);
    CreateRecordManager();
    if (Cursor)
        InitCursorBufferLayout(*Cursor);
    static_cast<TKLDIndexManager &>(*FIndexManager).CreateIndexesByIndexDefs(Cursor);
    if (Cursor)
        Commit(*Cursor);
    else
        FPageManager->ApplyChanges(KLDEngineSessionID);
}

// ---------------------------------------------------------------------------
// BLOB fields

void TKLDMemoryTableData::WriteBLOBFieldToRecordBuffer(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                                       TKLDStream &BLOBStream)
{
    const TKLDTableLock lock(*this);
    // A stream that was only read leaves the field as it is. One opened with bomWrite counts as
    // modified from the start, so it replaces the value even when empty.
    if (!BLOBStream.Modified)
        return;
    // The reference form of the cast throws std::bad_cast for a stream of another kind;
    // InternalCreateBlobStream makes the kind expected here.
    auto &local = dynamic_cast<TKLDLocalBLOBStream &>(BLOBStream);
    FBlobs.WriteField(Cursor.FCurrentRecordBuffer, FieldNo, *FFieldManager->FieldDefs().GetDef(FieldNo),
                      local.CompressedStream(), local.TemporaryStream());
}

void TKLDMemoryTableData::ClearBLOBFieldInRecordBuffer(unsigned char *RecordBuffer, std::int32_t FieldNo)
{
    const TKLDTableLock lock(*this);
    if (FBlobs.HasBlobFields())
        FBlobs.ClearField(RecordBuffer, FieldNo, *FFieldManager->FieldDefs().GetDef(FieldNo));
}

// Gives the caller a stream over a private image of the field's value, so what is written there
// reaches the record buffer only through WriteBLOBFieldToRecordBuffer. Reading fills the image
// from FBlobs first; in the other cases it starts empty.
std::unique_ptr<TKLDLocalBLOBStream> TKLDMemoryTableData::InternalCreateBlobStream(TKLDStorageCursor &Cursor, bool,
                                                                          std::int32_t FieldNo,
                                                                          TKLDBLOBOpenMode OpenMode)
{
    const TKLDTableLock lock(*this);
    const TKLDFieldDef &def = *FFieldManager->FieldDefs().GetDef(FieldNo);
    // A block size of 0 cannot describe a BLOB stream, so such a field is refused before any
    // stream is made.
    if (def.FBLOBBlockSize == 0)
        throw EKLDException(kErrStreamBlockSizeInInternalCreateBlobStream);
    TKLDBLOBDescriptor descriptor{def.FBLOBBlockSize, 0, 0, 0, def.FBLOBCompressionAlgorithm,
                                  def.FBLOBCompressionMode, {0, 0}};
    auto image = std::make_unique<TKLDTemporaryStream>(true);
    const unsigned char *record = Cursor.FCurrentRecordBuffer;
    // There is no old value to load when the value is being replaced, when the cursor has no
    // record, or when the field's bit is set in the record.
    const bool toCreate = OpenMode == bomWrite || !record || IsBitSet(FieldNo, record);
    if (!toCreate)
        FBlobs.ReadField(record, FieldNo, def, *image, descriptor);
    // The compressed stream keeps a plain pointer to the image. Moving the unique_ptr on the next
    // statement leaves the image at the same address, and the local stream then owns both.
    auto compressed = std::make_unique<TKLDCompressedBLOBStream>(image.get(), descriptor, toCreate, false);
    auto stream = std::make_unique<TKLDLocalBLOBStream>(std::move(image), std::move(compressed), *this, Cursor,
                                                        OpenMode, FieldNo);
    // Opening for writing replaces the value, even with nothing written.
    stream->Modified = OpenMode == bomWrite;
    return stream;
}

void TKLDMemoryTableData::GetDirectBlobData(TKLDStorageCursor &, std::int32_t FieldNo,
                                            const unsigned char *RecordBuffer,
                                            TKLDPartialTemporaryBLOBDescriptor &Descriptor, void *&Data)
{
    const TKLDTableLock lock(*this);
    // Data takes what GetDirect leaves here, and so becomes null when it sets nothing.
    std::uint8_t *copy = nullptr;
    FBlobs.GetDirect(RecordBuffer, FieldNo, *FFieldManager->FieldDefs().GetDef(FieldNo), Descriptor, copy);
    Data = copy;
}

// The value goes into the cursor's record buffer, not the stored row; the row takes it over when
// the cursor is inserted or updated.
void TKLDMemoryTableData::SetDirectBlobData(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                            const TKLDPartialTemporaryBLOBDescriptor &Descriptor, const void *Data)
{
    const TKLDTableLock lock(*this);
    FBlobs.SetDirect(Cursor.FCurrentRecordBuffer, FieldNo, *FFieldManager->FieldDefs().GetDef(FieldNo), Descriptor,
                     static_cast<const std::uint8_t *>(Data));
}

// ---------------------------------------------------------------------------
// Records

bool TKLDMemoryTableData::InsertRecord(TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    if (!FRecordManager)
        NilPointer(kErrNilPointerInMemoryTableDataInsertRecord);
    if (!Cursor.FCurrentRecordBuffer)
        NilPointer(kErrNilPointerInMemoryTableDataInsertRecord2);
    const std::int32_t session = Cursor.SessionID();
    // AddRecord puts the new slot into the cursor's CurrentRecordID, which must be there before
    // the indexes are given the cursor. A refusal leaves the indexes untouched.
    if (!FRecordManager->AddRecord(session, Cursor.FCurrentRecordBuffer, Cursor.CurrentRecordID))
        return false;
    try {
        static_cast<TKLDIndexManager &>(*FIndexManager).InsertRecord(Cursor);
    } catch (...) {
        // A record no index can find must not stay behind.
        TKLDPageItemID id = Cursor.CurrentRecordID;
        FRecordManager->DeleteRecord(session, id);
        Discard(Cursor);
        throw;
    }
    Cursor.FirstPosition = false;
    Cursor.LastPosition = false;
    Commit(Cursor);
    return true;
}

// Looks for the row next to the cursor's current one in the order the cursor uses: slot order for
// index -1, otherwise that index. The cursor itself is not changed, and RecordID is set only when
// true is returned.
bool TKLDMemoryTableData::FindNeighbour(TKLDStorageCursor &Cursor, TKLDGetRecordMode Mode,
                                        TKLDPageItemID &RecordID)
{
    // Reading a row always copies it out, and a null buffer is an error, so the unwanted contents
    // go to a scratch buffer rather than over the cursor's record.
    const TKLDScopedBuffer scratch(FFieldManager->FieldDefs().GetMemoryRecordBufferSize());
    TKLDNavigationInfo info;
    info.GetRecordMode = Mode;
    info.IndexID = Cursor.FIndexID;
    info.RecordID = Cursor.CurrentRecordID;
    info.RecordBuffer = scratch.get();
    if (info.IndexID == -1)
        FRecordManager->GetRecordBuffer(Cursor.SessionID(), info);
    else
        static_cast<TKLDIndexManager &>(*FIndexManager)
            .GetRecordBuffer(Cursor.SessionID(), info, nullptr, FRecordManager->TableState());
    if (info.GetRecordResult != grrOK)
        return false;
    RecordID = info.RecordID;
    return true;
}

bool TKLDMemoryTableData::DeleteRecord(TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    if (!FRecordManager)
        NilPointer(kErrNilPointerInMemoryTableDataDeleteRecord);
    // The record gives its values back when its slot goes; the cursor's copy
    // lets go of them now.
    if (Cursor.FCurrentRecordBuffer)
        ClearBLOBFieldsInRecordBuffer(Cursor.FCurrentRecordBuffer);
    TKLDPageItemID neighbour{};
    // The search comes before the removal, while the current row still has its place in the order.
    // The next row is preferred: among slots 0, 1 and 2, deleting 1 moves the cursor to 2, and
    // deleting 2 moves it back to 1.
    const bool found = FindNeighbour(Cursor, grmNext, neighbour) || FindNeighbour(Cursor, grmPrior, neighbour);
    static_cast<TKLDIndexManager &>(*FIndexManager).DeleteRecord(Cursor);
    // The record manager may set the id to its last live slot. A copy keeps that from moving the
    // cursor, whose new place is the neighbour found above.
    TKLDPageItemID id = Cursor.CurrentRecordID;
    if (!FRecordManager->DeleteRecord(Cursor.SessionID(), id))
        return false;
    if (found) {
        Cursor.CurrentRecordID = neighbour;
        Cursor.FirstPosition = false;
        Cursor.LastPosition = false;
    } else
        Cursor.FirstPosition = true;
    Commit(Cursor);
    return true;
}

// Works in three steps: the old keys leave the indexes, the stored row is replaced, and the new
// keys go in. The edit buffer must hold the row as it was before editing, and the current buffer
// the new contents. A table without indexes needs no edit buffer.
bool TKLDMemoryTableData::UpdateRecord(TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    if (!FRecordManager)
        NilPointer(kErrNilPointerInMemoryTableDataUpdateRecord);
    // The indexes find the old keys in the edit buffer.
    if (!Cursor.FCurrentRecordBuffer || (!Cursor.FEditRecordBuffer && FIndexManager->IndexDefs().GetCount() > 0))
        NilPointer(kErrNilPointerInMemoryTableDataUpdateRecord2);
    // The old keys leave the indexes while the stored row still holds them:
    // a text longer than its key is told apart from its equals by the row.
    auto &indexes = static_cast<TKLDIndexManager &>(*FIndexManager);
    indexes.UpdateRecord(Cursor, true);
    if (!FRecordManager->UpdateRecord(Cursor.SessionID(), Cursor.FCurrentRecordBuffer, Cursor.CurrentRecordID)) {
        // Refused, the row is as it was: its old keys go back.
        std::swap(Cursor.FEditRecordBuffer, Cursor.FCurrentRecordBuffer);
        try {
            indexes.UpdateRecord(Cursor, false);
        } catch (...) {
            std::swap(Cursor.FEditRecordBuffer, Cursor.FCurrentRecordBuffer);
            throw;
        }
        std::swap(Cursor.FEditRecordBuffer, Cursor.FCurrentRecordBuffer);
        return false;
    }
    indexes.UpdateRecord(Cursor, false);
    Commit(Cursor);
    return true;
}

// Numbers follow slot order, whichever index the cursor uses. A number outside 1 to the row count
// leaves the cursor where it is and raises no error.
void TKLDMemoryTableData::InternalSetRecNo(TKLDStorageCursor &Cursor, std::int64_t RecNo)
{
    const TKLDTableLock lock(*this);
    if (!FRecordManager)
        NilPointer(kErrNilPointerInMemoryTableDataInternalSetRecNo);
    std::int32_t slot = 0;
    if (!MemoryRecordManager()->RecNoToRecordID(RecNo, slot))
        return;
    Cursor.CurrentRecordID = {slot, 0};
    Cursor.FirstPosition = false;
    Cursor.LastPosition = false;
}

// Gives -1 when the cursor's id lies outside the allocated slots, as it does before the first row
// is added.
std::int64_t TKLDMemoryTableData::InternalGetRecNo(TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    if (!FRecordManager)
        NilPointer(kErrNilPointerInMemoryTableDataInternalGetRecNo);
    return MemoryRecordManager()->RecordIDToRecNo(Cursor.CurrentRecordID.PageNo);
}

std::int64_t TKLDMemoryTableData::InternalGetRecordCount(TKLDStorageCursor &)
{
    // A table not yet created has no record manager and counts as empty, where the methods above
    // raise an error.
    return FRecordManager ? FRecordManager->FRecordCount : 0;
}

std::int64_t TKLDMemoryTableData::LastAutoincValue(std::int32_t FieldNo, TKLDStorageSession *Session)
{
    return FFieldManager->GetLastAutoinc(Session, FieldNo);
}
