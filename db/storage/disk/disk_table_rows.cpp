// Rows, navigation and locks of a disk table.

#include "db/storage/disk/disk_blob_manager.h"
#include "db/storage/disk/disk_database_data.h"
#include "db/storage/disk/disk_page_manager.h"
#include "db/storage/disk/disk_record_manager.h"
#include "db/storage/disk/disk_table_data.h"
#include "db/storage/common/exception.h"
#include "db/storage/table/direct_blob.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/table/table_lock.h"
#include "db/storage/disk/table_lock_manager.h"
#include "db/storage/disk/table_locks_file.h"
#include "db/storage/temporary/temporary_page_manager.h"

// ---------------------------------------------------------------------------
// Record bitmaps: rows numbered by page and slot

std::int64_t TKLDDiskTableData::GetRecordBitmapSize(std::int32_t SessionID)
{
    return DiskRecordManager()->GetRecordBitmapSize(SessionID);
}

std::int64_t TKLDDiskTableData::RecordIDToBitNo(const TKLDPageItemID &RecordID)
{
    // With 10 records to a page, page 3 slot 7 becomes bit 3 * 10 + 7 = 37. The cast comes before
    // the multiplication so that a high page number does not overflow 32 bits.
    return static_cast<std::int64_t>(RecordID.PageNo) * DiskRecordManager()->MaxRecordsOnPage() +
           RecordID.PageItemNo;
}

TKLDPageItemID TKLDDiskTableData::BitNoToRecordID(std::int64_t BitNo)
{
    const std::int64_t m = DiskRecordManager()->MaxRecordsOnPage();
    // The inverse of RecordIDToBitNo: with 10 records to a page, bit 37 gives page 37 / 10 = 3 and
    // slot 37 % 10 = 7. Both directions must use the same MaxRecordsOnPage, or the ids no longer
    // match.
    return {static_cast<std::int32_t>(BitNo / m), static_cast<std::uint16_t>(BitNo % m)};
}

// ---------------------------------------------------------------------------
// BLOB fields

void TKLDDiskTableData::ClearBlobsCacheInRecordBuffer(unsigned char *Buffer)
{
    const TKLDTableLock lock(*this);
    // With no entry listed, no field of the buffer names one: the usual case
    // after a row was written, which released its entries.
    if (!FFieldManager || !FBlobManager || FBlobManager->BlobCacheCount() == 0 ||
        !FFieldManager->BlobFieldsPresent())
        return;
    const TKLDFieldDefs &defs = FFieldManager->FieldDefs();
    // The false passed here spares entries that hold a changed value;
    // ClearModifiedBLOBFieldsInRecordBuffer passes true to drop those.
    for (std::int32_t i = 0; i < defs.GetCount(); ++i)
        if (defs.GetDef(i)->IsBLOB())
            FBlobManager->ClearBlobInRecordBuffer(Buffer, i, false);
}

void TKLDDiskTableData::ClearBLOBFieldInRecordBuffer(unsigned char *RecordBuffer, std::int32_t FieldNo)
{
    const TKLDTableLock lock(*this);
    // Only a copy read from the file goes: a value written since is the
    // record's pending change, and the record refers to nothing else.
    FBlobManager->ClearBlobInRecordBuffer(RecordBuffer, FieldNo, false);
}

void TKLDDiskTableData::ClearModifiedBLOBFieldsInRecordBuffer(unsigned char *RecordBuffer)
{
    const TKLDTableLock lock(*this);
    if (!FFieldManager || !FFieldManager->BlobFieldsPresent())
        return;
    const TKLDFieldDefs &defs = FFieldManager->FieldDefs();
    for (std::int32_t i = 0; i < defs.GetCount(); ++i) {
        if (!defs.GetDef(i)->IsBLOB())
            continue;
        // The entry is looked up by buffer and field number, and is null when the field has no
        // cached value in this buffer. Unmodified entries are left alone, so a cancelled edit
        // keeps what was read from the file.
        const TKLDDiskBLOBCache *entry = FBlobManager->FindBlobCache(RecordBuffer, i);
        if (entry && entry->Modified)
            FBlobManager->ClearBlobInRecordBuffer(RecordBuffer, i, true);
    }
}

void TKLDDiskTableData::WriteBLOBFieldToRecordBuffer(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                                     TKLDStream &BLOBStream)
{
    const TKLDTableLock lock(*this);
    FBlobManager->CopyBlobFromStreamToRecordBuffer(Cursor.FCurrentRecordBuffer, FieldNo,
                                                   BLOBStream);
}

std::unique_ptr<TKLDLocalBLOBStream> TKLDDiskTableData::InternalCreateBlobStream(TKLDStorageCursor &Cursor, bool,
                                                                        std::int32_t FieldNo,
                                                                        TKLDBLOBOpenMode OpenMode)
{
    const TKLDTableLock lock(*this);
    return FBlobManager->CreateBlobStream(*this, Cursor, FieldNo, OpenMode);
}

void TKLDDiskTableData::WriteBlobValue(TKLDStorageCursor &Cursor, std::int32_t FieldNo, const void *Data,
                                       std::int64_t Size)
{
    {
        // The inner block ends the lock before the fallback, so the base class's general path
        // starts without it. SetBlobValue returning false means the value could not go straight
        // into the cache entry.
        const TKLDTableLock lock(*this);
        if (FBlobManager->SetBlobValue(Cursor.FCurrentRecordBuffer, FieldNo, Data, Size))
            return;
    }
    TKLDTableData::WriteBlobValue(Cursor, FieldNo, Data, Size);
}

void TKLDDiskTableData::GetDirectBlobData(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                          unsigned char *RecordBuffer,
                                          TKLDPartialTemporaryBLOBDescriptor &Descriptor,
                                          const std::uint8_t *&Data)
{
    const TKLDTableLock lock(*this);
    FBlobManager->GetDirectBlobInfoFromRecordBuffer(Cursor.SessionID(), RecordBuffer, FieldNo, Descriptor,
                                                    Data);
}

void TKLDDiskTableData::SetDirectBlobData(TKLDStorageCursor &, std::int32_t FieldNo,
                                          unsigned char *RecordBuffer,
                                          const TKLDPartialTemporaryBLOBDescriptor &Descriptor,
                                          const std::uint8_t *Data)
{
    const TKLDTableLock lock(*this);
    FBlobManager->SetDirectBlobInfoFromRecordBuffer(RecordBuffer, FieldNo, Descriptor, Data);
}

void TKLDDiskTableData::FreeDirectBlobData(TKLDStorageCursor &, std::int32_t FieldNo,
                                           unsigned char *RecordBuffer)
{
    const TKLDTableLock lock(*this);
    // True drops the entry even if it holds a changed value, unlike the false of
    // ClearBLOBFieldInRecordBuffer.
    FBlobManager->ClearBlobInRecordBuffer(RecordBuffer, FieldNo, true);
}

bool TKLDDiskTableData::GetDirectBlob(TKLDStorageCursor &Cursor, std::int32_t FieldNo, TKLDDirectBlob &Blob)
{
    unsigned char *record = Cursor.FCurrentRecordBuffer;
    const std::uint8_t *data = nullptr;
    GetDirectBlobData(Cursor, FieldNo, record, Blob.Descriptor, data);
    Blob.Data = data;
    // The closure keeps the buffer pointer taken above, so the release reaches that buffer's entry
    // even if the cursor points to another buffer by then. It also holds the table and the cursor
    // by address, so both must outlive the handle.
    Blob.Release = [this, &Cursor, FieldNo, record] { FreeDirectBlobData(Cursor, FieldNo, record); };
    return true;
}

bool TKLDDiskTableData::SetDirectBlob(TKLDStorageCursor &Cursor, std::int32_t FieldNo, const TKLDDirectBlob &Blob)
{
    SetDirectBlobData(Cursor, FieldNo, Cursor.FCurrentRecordBuffer, Blob.Descriptor,
                      static_cast<const std::uint8_t *>(Blob.Data));
    return true;
}

void TKLDDiskTableData::CancelBLOBChanges(unsigned char *RecordBuffer, bool ToInsert)
{
    ClearModifiedBLOBFieldsInRecordBuffer(RecordBuffer);
    // For an edit, entries read from the file may stay, as they still show the stored row. A new
    // row has no stored row behind it, so its remaining entries go too.
    if (ToInsert)
        ClearBLOBFieldsInRecordBuffer(RecordBuffer);
}

void TKLDDiskTableData::ReleaseUnchangedBLOB(unsigned char *RecordBuffer, std::int32_t FieldNo)
{
    ClearBLOBFieldInRecordBuffer(RecordBuffer, FieldNo);
}

void TKLDDiskTableData::EndBatchUpdate(std::int32_t SessionID, bool Apply)
{
    // The row methods skip Commit while the cursor's FBatchUpdate is set, so the changes gathered
    // since are applied or cancelled here in one go. The false says that this happens outside a
    // transaction.
    if (Apply)
        ApplyChanges(SessionID, false);
    else
        CancelChanges(SessionID, false);
}

// ---------------------------------------------------------------------------
// Rows

TKLDGetRecordResult TKLDDiskTableData::NavigateCursor(TKLDStorageCursor &Cursor, TKLDGetRecordMode Mode)
{
    // The cursor's place is copied in and, on success, copied back. Order, position and buffer are
    // passed on, but not the cursor's range or filters.
    TKLDNavigationInfo nav;
    nav.GetRecordMode = Mode;
    nav.IndexID = Cursor.FIndexID;
    nav.RecordID = Cursor.CurrentRecordID;
    // Passed as a pointer, so the row found lands directly in the cursor's buffer. DeleteRecord
    // swaps in a scratch buffer for this reason.
    nav.RecordBuffer = Cursor.FCurrentRecordBuffer;
    nav.FirstPosition = Cursor.FirstPosition;
    nav.LastPosition = Cursor.LastPosition;
    // The current row is found by its id whatever the order.
    if (Cursor.FIndexID == -1 || Mode == grmCurrent)
        FRecordManager->GetRecordBuffer(Cursor.SessionID(), nav);
    else
        Indexes().GetRecordBuffer(Cursor.SessionID(), nav, nullptr, FRecordManager->FTableState);
    // Without a row, the cursor's id and position flags stay as they were.
    if (nav.GetRecordResult == grrOK) {
        Cursor.CurrentRecordID = nav.RecordID;
        Cursor.FirstPosition = nav.FirstPosition;
        Cursor.LastPosition = nav.LastPosition;
    }
    return nav.GetRecordResult;
}

bool TKLDDiskTableData::ViewRecords(TKLDStorageCursor &Cursor, std::vector<TKLDPageItemID> &IDs)
{
    const TKLDTableLock lock(*this);
    // In multi-user mode the test stops before the base class is called, so IDs is left untouched
    // and the false sends the caller to another way of reading.
    return !MultiUser() && TKLDTableData::ViewRecords(Cursor, IDs);
}

bool TKLDDiskTableData::VisitViewRecords(TKLDStorageCursor &Cursor, const std::vector<std::int32_t> &Fields,
                                         const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit)
{
    const TKLDTableLock lock(*this);
    return !MultiUser() && TKLDTableData::VisitViewRecords(Cursor, Fields, Visit);
}

bool TKLDDiskTableData::VisitRecords(TKLDStorageCursor &Cursor, const std::vector<std::int32_t> &Fields,
                                     bool AnyOrder, const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit)
{
    // The lock lasts until the return, so the visits of the base class's scan run while it is
    // held.
    const TKLDTableLock lock(*this);
    return !MultiUser() && TKLDTableData::VisitRecords(Cursor, Fields, AnyOrder, Visit);
}

TKLDGetRecordResult TKLDDiskTableData::GetRecordBuffer(TKLDStorageCursor &Cursor,
                                                       TKLDGetRecordMode GetRecordMode)
{
    const TKLDTableLock lock(*this);
    // The cursor's view (range, filters, DISTINCT) is the shared scan's work.
    if (!MultiUser())
        return GetRecordBufferLocked(Cursor, GetRecordMode);
    const std::int32_t session = Cursor.SessionID();
    // At 2250 tries 40 ms apart, the wait can reach about 90 seconds. A lock that cannot be had is
    // returned as grrError here, where RunInReadFrame and the record number methods throw.
    if (!LockTable(session, ltS, ReadLockTries, ReadLockDelayMS, true))
        return grrError;
    TKLDDiskTablePagesCacheManager &cache = DiskPageManager().TablePagesCacheManager();
    TKLDGetRecordResult result = grrError;
    try {
        // Loaded once the lock is held and before any row is read, because another session may
        // have changed the row count and table state since this object last saw them.
        LoadMostUpdated(session);
        cache.BeginWorkWithTable(session, FTableID);
        try {
            bool changed = false;
            // Temporary indexes belong to this process and do not follow rows written by other
            // processes, so they are brought up to date before the cursor moves through them.
            // Their own page manager takes the changed pages.
            FIndexManager->SynchronizeTemporaryIndexes(&Cursor, changed);
            if (changed)
                FTemporaryPageManager->ApplyChanges(session);
            result = GetRecordBufferLocked(Cursor, GetRecordMode);
        } catch (...) {
            cache.EndWorkWithTable(session, FTableID);
            throw;
        }
        // Placed after the inner try, so that an exception thrown by this call does not lead to a
        // second EndWorkWithTable. The final UnlockTable stands outside the outer try in the same
        // way.
        cache.EndWorkWithTable(session, FTableID);
    } catch (...) {
        UnlockTable(session, ltS, false);
        throw;
    }
    UnlockTable(session, ltS, false);
    return result;
}

bool TKLDDiskTableData::InsertRecord(TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    // InsertRecordHeld does not take the table lock itself, so a caller that uses it directly must
    // already hold it.
    return InsertRecordHeld(Cursor);
}

bool TKLDDiskTableData::InsertRecordHeld(TKLDStorageCursor &Cursor)
{
    if (!FRecordManager)
        throw EKLDException(kErrNilPointerInDiskTableDataInsertRecordHeld);
    // Refused before anything changes, the row, the count and the
    // cursors' places stay as they were: the commit would refuse it later.
    DiskPageManager().RequireWritable();
    if (!Cursor.FCurrentRecordBuffer)
        throw EKLDException(kErrNilPointerInDiskTableDataInsertRecordHeld2);
    const std::int32_t session = Cursor.SessionID();
    if (MultiUser()) {
        bool changed = false;
        FIndexManager->SynchronizeTemporaryIndexes(&Cursor, changed);
    }
    // The BLOBs are written before the row, since AddRecord stores the buffer in the state that
    // WriteBlobs leaves it in.
    FBlobManager->WriteBlobs(session, Cursor.FCurrentRecordBuffer);
    // AddRecord puts the new row's id into the cursor. If it refuses the row, the indexes, the
    // header and the commit are not reached.
    if (!FRecordManager->AddRecord(session, Cursor.FCurrentRecordBuffer, Cursor.CurrentRecordID))
        return false;
    // Index entries need the id that AddRecord has just supplied, so this cannot move ahead of it.
    Indexes().InsertRecord(Cursor);
    // The cursor now stands on the new row, neither before the first nor after the last.
    Cursor.FirstPosition = false;
    Cursor.LastPosition = false;
    // Within a transaction the header is kept in memory: a thousand inserts can then cost one
    // header write instead of a thousand. Outside one, it has to be written before the Commit
    // below so that it goes out with the row.
    if (Cursor.FSession && Cursor.FSession->FInTransaction)
        HoldBackMostUpdated(session);
    else
        SaveMostUpdated(session);
    // In a batch the commit is left to EndBatchUpdate.
    if (!Cursor.FBatchUpdate)
        Commit(Cursor);
    return true;
}

bool TKLDDiskTableData::UpdateRecord(TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    if (!FRecordManager)
        throw EKLDException(kErrNilPointerInDiskTableDataUpdateRecord);
    // Refused before anything changes, the row, the count and the
    // cursors' places stay as they were: the commit would refuse it later.
    DiskPageManager().RequireWritable();
    if (!Cursor.FCurrentRecordBuffer)
        throw EKLDException(kErrNilPointerInDiskTableDataUpdateRecord2);
    const std::int32_t session = Cursor.SessionID();
    if (MultiUser()) {
        // Must come before the table state is remembered below; loading later would make another
        // session's change look like one made by this update.
        LoadMostUpdated(session);
        bool changed = false;
        FIndexManager->SynchronizeTemporaryIndexes(&Cursor, changed);
    }
    // The indexes are called twice around the write: with true while the old row is still stored,
    // and with false once the new one is in place.
    Indexes().UpdateRecord(Cursor, true);
    FBlobManager->WriteBlobs(session, Cursor.FCurrentRecordBuffer);
    // Remembered to see whether the write changed anything: if the state is 41 before and after,
    // the header is not rewritten; if it has become 42, it is. Unlike an insert or a delete, an
    // update saves the header at once even inside a transaction.
    const std::int32_t state = FRecordManager->TableState();
    const bool updated =
        FRecordManager->UpdateRecord(session, Cursor.FCurrentRecordBuffer, Cursor.CurrentRecordID);
    // Runs before the result is checked, so the index work begun by the first call is completed
    // even when the record manager did not update the row.
    Indexes().UpdateRecord(Cursor, false);
    if (!updated)
        return false;
    // A row written back unchanged leaves the table's header as it was.
    if (FRecordManager->TableState() != state)
        SaveMostUpdated(session);
    if (!Cursor.FBatchUpdate)
        Commit(Cursor);
    return true;
}

bool TKLDDiskTableData::DeleteRecord(TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    if (!FRecordManager)
        throw EKLDException(kErrNilPointerInDeleteRecord);
    // Refused before anything changes, the row, the count and the
    // cursors' places stay as they were: the commit would refuse it later.
    DiskPageManager().RequireWritable();
    const std::int32_t session = Cursor.SessionID();
    if (MultiUser()) {
        // The delete changes the count and state held in memory, so they have to be the current
        // ones before it starts.
        LoadMostUpdated(session);
        bool changed = false;
        FIndexManager->SynchronizeTemporaryIndexes(&Cursor, changed);
    }

    // Where the cursor goes afterwards: the next row in its order, else the prior one.
    const TKLDPageItemID current = Cursor.CurrentRecordID;
    // The buffer holds the row about to be deleted, whose bytes the BLOB and index steps below
    // still need.
    unsigned char *const currentBuffer = Cursor.FCurrentRecordBuffer;
    bool hasNeighbour = false;
    TKLDPageItemID neighbour{};
    {
        // NavigateCursor reads into the cursor's current buffer, so the search for a neighbour
        // gets a scratch one; otherwise it would overwrite the row being deleted.
        const TKLDScopedBuffer scratch(Cursor.FRecordBufferSize);
        Cursor.FCurrentRecordBuffer = scratch.get();
        void *position = Cursor.SavePosition();
        try {
            // The search has to run before the delete, while the row still has a place in the
            // order to move on from.
            if (NavigateCursor(Cursor, grmNext) == grrOK) {
                hasNeighbour = true;
                neighbour = Cursor.CurrentRecordID;
            } else {
                // The failed move forward may have disturbed the position, so the search backward
                // starts again from the saved one.
                Cursor.RestorePosition(position);
                if (NavigateCursor(Cursor, grmPrior) == grrOK) {
                    hasNeighbour = true;
                    neighbour = Cursor.CurrentRecordID;
                }
            }
        } catch (...) {
            // The saved position must be freed on this path too, and the cursor must get its own
            // buffer back, since the scratch buffer is already gone once the exception leaves the
            // block.
            Cursor.RestorePosition(position);
            Cursor.FreePosition(position);
            Cursor.FCurrentRecordBuffer = currentBuffer;
            Cursor.CurrentRecordID = current;
            throw;
        }
        Cursor.RestorePosition(position);
        Cursor.FreePosition(position);
        // Put back before the block ends and frees the scratch buffer. The id is reset as well,
        // because the deletes below work on the cursor's current row and not on the neighbour.
        Cursor.FCurrentRecordBuffer = currentBuffer;
        Cursor.CurrentRecordID = current;
    }

    // Cached values are released first, then the stored BLOBs and index entries go while the
    // buffer still describes the row; the record itself is removed last.
    ClearBLOBFieldsInRecordBuffer(Cursor.FCurrentRecordBuffer);
    FBlobManager->DeleteBlobs(session, Cursor.FCurrentRecordBuffer);
    Indexes().DeleteRecord(Cursor);
    // A copy is handed over, so the call cannot alter the cursor's own id.
    TKLDPageItemID id = Cursor.CurrentRecordID;
    if (!FRecordManager->DeleteRecord(session, id))
        return false;
    // As an insert: in a transaction the header is written once, at the commit.
    if (Cursor.FSession && Cursor.FSession->FInTransaction)
        HoldBackMostUpdated(session);
    else
        SaveMostUpdated(session);
    if (!Cursor.FBatchUpdate)
        Commit(Cursor);
    // Of rows A, B and C, deleting B moves the cursor to C and deleting C moves it to B. If A is
    // the sole row, the cursor ends up before the first position.
    if (!hasNeighbour) {
        Cursor.FirstPosition = true;
        Cursor.LastPosition = false;
    } else {
        Cursor.FirstPosition = false;
        Cursor.LastPosition = false;
        // Just the id moves: the record buffer is not filled with the neighbour here, so its row
        // has to be read before its fields are used.
        Cursor.CurrentRecordID = neighbour;
    }
    return true;
}

bool TKLDDiskTableData::DeleteRecords(TKLDStorageCursor &Cursor, const std::vector<TKLDPageItemID> &IDs,
                                      std::size_t &Deleted)
{
    // Set ahead of the checks, so the caller finds 0 after a refusal or an early exception.
    Deleted = 0;
    const TKLDTableLock lock(*this);
    if (!FRecordManager)
        throw EKLDException(kErrNilPointerInDeleteRecord);
    // False means that nothing was done, and the caller has to delete the rows one at a time.
    if (MultiUser())
        return false;
    DiskPageManager().RequireWritable();
    const std::int32_t session = Cursor.SessionID();
    TKLDDiskRecordManager &records = *DiskRecordManager();
    const TKLDPageItemID current = Cursor.CurrentRecordID;
    unsigned char *const currentBuffer = Cursor.FCurrentRecordBuffer;
    // Shared by the normal and the failing path: it gives the cursor its buffer and id back, then
    // saves or holds back the header if rows were deleted. With none deleted, the header is left
    // alone.
    const auto finish = [&] {
        Cursor.FCurrentRecordBuffer = currentBuffer;
        Cursor.CurrentRecordID = current;
        if (Deleted == 0)
            return;
        if (Cursor.FSession && Cursor.FSession->FInTransaction)
            HoldBackMostUpdated(session);
        else
            SaveMostUpdated(session);
    };
    try {
        // A row's bytes are read only for the BLOBs and the index keys it
        // leaves; without either, each page gives up its rows at once.
        if (FieldManager()->BlobFieldsPresent() || Indexes().IndexDefs().GetCount() > 0) {
            // Index deletion takes the row from the cursor, so the cursor borrows this buffer and
            // gets the id of the row in hand during the loop.
            const TKLDScopedBuffer row(Cursor.FRecordBufferSize);
            Cursor.FCurrentRecordBuffer = row.get();
            // The record manager takes a list of ids; this list of one is reused for each row
            // instead of being allocated anew.
            std::vector<TKLDPageItemID> one(1);
            for (const TKLDPageItemID &id : IDs) {
                TKLDNavigationInfo read;
                read.GetRecordMode = grmCurrent;
                read.RecordID = id;
                read.RecordBuffer = row.get();
                records.GetRecordBuffer(session, read);
                // The loop ends at the first row that cannot be read. With five ids and the third
                // unreadable, Deleted is 2 and the method still returns true, so the caller must
                // compare Deleted with the number of ids.
                if (read.GetRecordResult != grrOK)
                    break;
                Cursor.CurrentRecordID = id;
                ClearBLOBFieldsInRecordBuffer(row.get());
                FBlobManager->DeleteBlobs(session, row.get());
                Indexes().DeleteRecord(Cursor);
                one.front() = id;
                // Rows are counted one by one after their removal, so Deleted is right for finish
                // even if a later row throws.
                if (records.DeleteRecords(session, one) != 1)
                    break;
                ++Deleted;
            }
        } else {
            // Without BLOBs or index keys to clean up, the whole list goes to the record manager,
            // which returns how many rows it deleted.
            Deleted = records.DeleteRecords(session, IDs);
        }
    } catch (...) {
        // By now the row buffer has been freed, so the cursor's pointer must be replaced before
        // the exception goes on. Rows counted so far still get their header.
        finish();
        throw;
    }
    // The header must be saved or held back before the Commit below, so that the row count goes
    // out together with the deleted rows.
    finish();
    if (Deleted > 0 && !Cursor.FBatchUpdate)
        Commit(Cursor);
    // Unlike DeleteRecord, no neighbour is looked for: the cursor goes before the first row,
    // whatever finish restored as its id.
    Cursor.FirstPosition = true;
    Cursor.LastPosition = false;
    return true;
}

// ---------------------------------------------------------------------------
// Counts and record numbers

std::int64_t TKLDDiskTableData::InternalGetRecordCount(TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    if (!FRecordManager)
        throw EKLDException(kErrNilPointerInDiskTableDataInsertRecordHeld);
    // With no other process on the file, the count in memory is current and needs neither lock nor
    // reload.
    if (!MultiUser())
        return FRecordManager->FRecordCount;
    const std::int32_t session = Cursor.SessionID();
    if (!LockTable(session, ltS, ReadLockTries, ReadLockDelayMS, true))
        throw EKLDException(kErrTableLockedInInternalGetRecordCount);
    try {
        // The count comes with the most-updated data and no record page is read, so the cache's
        // work bracket used by the other reads is not opened here.
        LoadMostUpdated(session);
    } catch (...) {
        UnlockTable(session, ltS, false);
        throw;
    }
    const std::int64_t count = FRecordManager->FRecordCount;
    UnlockTable(session, ltS, false);
    return count;
}

void TKLDDiskTableData::InternalSetRecNo(TKLDStorageCursor &Cursor, std::int64_t RecNo)
{
    const TKLDTableLock lock(*this);
    const std::int32_t session = Cursor.SessionID();
    if (!MultiUser()) {
        // The id of the row found goes straight into the cursor. Its position flags are not
        // touched here.
        DiskRecordManager()->SetRecNo(session, RecNo, Cursor.CurrentRecordID);
        return;
    }
    if (!LockTable(session, ltS, ReadLockTries, ReadLockDelayMS, true))
        throw EKLDException(kErrTableLockedInInternalSetRecNo);
    TKLDDiskTablePagesCacheManager &cache = DiskPageManager().TablePagesCacheManager();
    try {
        LoadMostUpdated(session);
        cache.BeginWorkWithTable(session, FTableID);
        try {
            // The record manager does the numbering without an index, so the temporary indexes are
            // not synchronized as they are in GetRecordBuffer.
            DiskRecordManager()->SetRecNo(session, RecNo, Cursor.CurrentRecordID);
        } catch (...) {
            cache.EndWorkWithTable(session, FTableID);
            throw;
        }
        cache.EndWorkWithTable(session, FTableID);
    } catch (...) {
        UnlockTable(session, ltS, false);
        throw;
    }
    UnlockTable(session, ltS, false);
}

std::int64_t TKLDDiskTableData::InternalGetRecNo(TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    const std::int32_t session = Cursor.SessionID();
    // Stays 0 if the record manager does not fill it in.
    std::int64_t recNo = 0;
    if (!MultiUser()) {
        DiskRecordManager()->GetRecNo(session, Cursor.CurrentRecordID, recNo);
        return recNo;
    }
    if (!LockTable(session, ltS, ReadLockTries, ReadLockDelayMS, true))
        throw EKLDException(kErrTableLockedInInternalGetRecNo);
    TKLDDiskTablePagesCacheManager &cache = DiskPageManager().TablePagesCacheManager();
    try {
        LoadMostUpdated(session);
        cache.BeginWorkWithTable(session, FTableID);
        try {
            DiskRecordManager()->GetRecNo(session, Cursor.CurrentRecordID, recNo);
        } catch (...) {
            cache.EndWorkWithTable(session, FTableID);
            throw;
        }
        cache.EndWorkWithTable(session, FTableID);
    } catch (...) {
        UnlockTable(session, ltS, false);
        throw;
    }
    UnlockTable(session, ltS, false);
    return recNo;
}

// ---------------------------------------------------------------------------
// Table and record locks

bool TKLDDiskTableData::LockTable(std::int32_t SessionID, TKLDLockType LockType, std::int32_t TryCount,
                                  std::int32_t Delay, bool AllowXIRWAfterSIRW)
{
    if (!MultiUser())
        return true;
    // The lock file is settled first and the page cache is told only on success, so a failed
    // attempt leaves the cache's view of the lock unchanged.
    if (!DiskDatabase().TableLockManager()->LockTable(SessionID, LockType, *FTableLocksFile, TryCount,
                                                     Delay, false, AllowXIRWAfterSIRW))
        return false;
    TKLDDiskTablePagesCacheManager &cache = DiskPageManager().TablePagesCacheManager();
    // The cache is told of ltS and ltRW; other lock types are taken without a notice to it.
    // UnlockTable makes the same distinction, so the notices stay paired.
    if (LockType == ltS)
        cache.TableIsSLocked(SessionID, FTableID);
    else if (LockType == ltRW)
        cache.TableIsRWLocked(SessionID, FTableID);
    return true;
}

bool TKLDDiskTableData::UnlockTable(std::int32_t SessionID, TKLDLockType LockType, bool IgnoreIfNoLock)
{
    if (!MultiUser())
        return true;
    // As with locking, the cache hears of the release only once the lock manager has confirmed it.
    // IgnoreIfNoLock is passed on to the manager, which decides what a missing lock means.
    if (!DiskDatabase().TableLockManager()->UnlockTable(SessionID, LockType, *FTableLocksFile,
                                                       IgnoreIfNoLock, false))
        return false;
    TKLDDiskTablePagesCacheManager &cache = DiskPageManager().TablePagesCacheManager();
    if (LockType == ltS)
        cache.TableIsSUnlocked(SessionID, FTableID);
    else if (LockType == ltRW)
        cache.TableIsRWUnlocked(SessionID, FTableID);
    return true;
}

bool TKLDDiskTableData::LockRecord(std::int32_t SessionID, const TKLDPageItemID &RecordID,
                                   std::int32_t TryCount, std::int32_t Delay)
{
    if (!MultiUser())
        return true;
    // Record locks go through the same locks file as table locks, but the page cache gets no
    // notice of them.
    return DiskDatabase().TableLockManager()->LockRecord(SessionID, *FTableLocksFile, RecordID, TryCount,
                                                        Delay);
}

bool TKLDDiskTableData::UnlockRecord(std::int32_t SessionID, const TKLDPageItemID &RecordID)
{
    if (!MultiUser())
        return true;
    return DiskDatabase().TableLockManager()->UnlockRecord(SessionID, *FTableLocksFile, RecordID);
}

bool TKLDDiskTableData::IsRecordLocked(std::int32_t SessionID, const TKLDPageItemID &RecordID)
{
    // False here is the free answer, whereas the lock and unlock methods return true for success
    // in the same mode.
    if (!MultiUser())
        return false;
    return DiskDatabase().TableLockManager()->IsRecordLocked(SessionID, *FTableLocksFile, RecordID);
}
