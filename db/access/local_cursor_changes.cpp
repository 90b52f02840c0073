// The record-changing half of the local cursor: insert, edit, post, cancel
// and delete with the checks against the stored record and, for multi-user
// sessions on disk tables, the table and record locks; BLOB streams; batch
// updates. The record changes never raise for an expected failure: they
// leave an outcome code in ErrorCode.

#include "db/access/local_cursor.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/database_data.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/table/saved_position.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/table/table_data.h"
#include "platform/sync/sync.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {


// Edit: the storage engine retries inside LockTable and LockRecord.
constexpr std::int32_t EditTableLockTries = 900;
constexpr std::int32_t EditTableLockDelayMS = 100;
constexpr std::int32_t RecordLockTries = 15;
constexpr std::int32_t RecordLockDelayMS = 100;
// Post and delete retry here, leaving the table data's section while they sleep.
constexpr std::int32_t PostTableLockTries = 2250;
constexpr std::int32_t PostTableLockDelayMS = 40;
constexpr std::int32_t DeleteTableLockTries = 900;
constexpr std::int32_t DeleteTableLockDelayMS = 100;
constexpr std::int32_t BLOBTableLockTries = 2250;
constexpr std::int32_t BLOBTableLockDelayMS = 40;

// The bookmark flag of a record the cursor has just inserted.
constexpr unsigned char BookmarkInserted = 3;

class TTableSection {
public:
    explicit TTableSection(TKLDCursor &Cursor) : FCursor(Cursor) { FCursor.LockTableData(); }
    TTableSection(const TTableSection &) = delete;
    TTableSection &operator=(const TTableSection &) = delete;
    ~TTableSection() { FCursor.UnlockTableData(); }

private:
    TKLDCursor &FCursor;
};

// A copy of a record buffer from the engine allocator, freed with the scope.
class TRecordCopy {
public:
    TRecordCopy(const unsigned char *Source, std::int32_t Size)
        : FSize(Size), FData(MemoryManager().GetMemAs<unsigned char>(Size))
    {
        std::memcpy(FData, Source, static_cast<std::size_t>(Size));
    }
    TRecordCopy(const TRecordCopy &) = delete;
    TRecordCopy &operator=(const TRecordCopy &) = delete;
    ~TRecordCopy() { MemoryManager().FreeAndNil(FData); }

    void RestoreTo(unsigned char *Target) const { std::memcpy(Target, FData, static_cast<std::size_t>(FSize)); }
    const unsigned char *Data() const { return FData; }

private:
    std::int32_t FSize;
    unsigned char *FData;
};

} // namespace

bool TKLDLocalCursor::NeedsLocks() const
{
    return FSession && FSession->FMultiUser && FTableData && FTableData->UsesLocks();
}

void TKLDLocalCursor::StoreRecordID(unsigned char *RecordBuffer) const
{
    std::memcpy(RecordBuffer + FBookmarkOffset, &CurrentRecordID.PageNo, 4);
    std::memcpy(RecordBuffer + FBookmarkOffset + 4, &CurrentRecordID.PageItemNo, 2);
}

TKLDPageItemID TKLDLocalCursor::RecordIDOf(const unsigned char *RecordBuffer) const
{
    TKLDPageItemID id{};
    std::memcpy(&id.PageNo, RecordBuffer + FBookmarkOffset, 4);
    std::memcpy(&id.PageItemNo, RecordBuffer + FBookmarkOffset + 4, 2);
    return id;
}

// -- Table locks

bool TKLDLocalCursor::LockTable(TKLDLockType LockType, std::int32_t TryCount, std::int32_t Delay,
                                bool AllowXIRWAfterSIRW)
{
    return RequireTableData(kErrPointerNilInLocalCursorLockTable)
        .LockTable(SessionID(), LockType, TryCount, Delay, AllowXIRWAfterSIRW);
}

bool TKLDLocalCursor::UnlockTable(TKLDLockType LockType, bool IgnoreIfNoLock)
{
    return RequireTableData(kErrPointerNilInLocalCursorUnlockTable).UnlockTable(SessionID(), LockType, IgnoreIfNoLock);
}

// -- Record changes

void TKLDLocalCursor::InternalEdit()
{
    const TTableSection section(*this);
    FErrorCode = kldecOK;
    if (IsTemporaryTable()) {
        FErrorCode = kldecUpdateTemporary;
        return;
    }
    if (!NeedsLocks())
        return;
    TKLDTableData &tableData = *FTableData;
    const TKLDLockType lockType = SessionInTransaction() ? ltXIRW : ltSIRW;
    if (!tableData.LockTable(SessionID(), lockType, EditTableLockTries, EditTableLockDelayMS, true)) {
        FErrorCode = kldecTableLocked;
        return;
    }
    if (!tableData.LockRecord(SessionID(), CurrentRecordID, RecordLockTries, RecordLockDelayMS)) {
        tableData.UnlockTable(SessionID(), lockType, false);
        FErrorCode = kldecRecordLocked;
        return;
    }
    try {
        const TRecordCopy copy(FCurrentRecordBuffer, FRecordBufferSize);
        const TKLDGetRecordResult result = tableData.GetRecordBuffer(*this, grmCurrent);
        if (result != grrOK)
            FErrorCode = kldecUpdateDeleted;
        else if (!tableData.FieldManager()->CompareRecordBuffers(FCurrentRecordBuffer, copy.Data()))
            FErrorCode = kldecUpdateModified;
        if (FErrorCode != kldecOK)
            copy.RestoreTo(FCurrentRecordBuffer);
    } catch (...) {
        FErrorCode = kldecUpdateDeleted;
    }
    if (FErrorCode != kldecOK) {
        tableData.UnlockRecord(SessionID(), CurrentRecordID);
        tableData.UnlockTable(SessionID(), lockType, false);
    }
}

bool TKLDLocalCursor::LockTableForChange(TKLDTableData &Table, TKLDLockType LockType,
                                         std::int32_t Tries, std::int32_t DelayMS)
{
    for (std::int32_t i = 0; i < Tries; ++i) {
        if (Table.LockTable(SessionID(), LockType, 1, 0, true))
            return true;
        UnlockTableData();
        platform::SleepMs(static_cast<std::uint32_t>(DelayMS));
        LockTableData();
    }
    return false;
}

void TKLDLocalCursor::InternalPost(bool ToInsert)
{
    const TTableSection section(*this);
    FErrorCode = kldecOK;
    FErrorMessage.clear();
    const bool locks = NeedsLocks();
    TKLDTableData *tableData = FTableData;
    const bool inTransaction = SessionInTransaction();
    const TKLDLockType postLock = inTransaction ? ltXIRW : ltRW;
    if (locks) {
        if (!LockTableForChange(*tableData, postLock, PostTableLockTries, PostTableLockDelayMS)) {
            FErrorCode = kldecTableLocked;
            return;
        }
    }
    // The post's locks go whatever happens; the edit's stay after a refused
    // record, so that the caller can correct it and post again.
    struct Releasing {
        TKLDLocalCursor &Cursor;
        TKLDTableData *TableData;
        bool Locks, ToInsert, InTransaction;
        TKLDLockType PostLock;
        ~Releasing()
        {
            if (!Locks)
                return;
            const std::int32_t session = Cursor.SessionID();
            if (!ToInsert && Cursor.FErrorCode != kldecPrepareFailed) {
                TableData->UnlockRecord(session, Cursor.CurrentRecordID);
                TableData->UnlockTable(session, ltSIRW, InTransaction);
            }
            if (!InTransaction)
                TableData->UnlockTable(session, PostLock, false);
        }
    } releasing{*this, tableData, locks, ToInsert, inTransaction, postLock};

    TKLDTableData &table = *FTableData;
    try {
        if (ToInsert) {
            table.LoadMostUpdated(SessionID());
            if (!FNoAutoincs)
                table.FieldManager()->ApplyAutoincsToRecordBuffer(FSession, FCurrentRecordBuffer);
        }
        if (!IsTemporaryTable() && !CheckConstraintsOrRaise(ToInsert))
            return;
    } catch (const std::exception &e) {
        FErrorCode = kldecPrepareFailed;
        FErrorMessage = e.what();
        return;
    }
    ClearBLOBStreams(true);
    if (ToInsert) {
        if (!table.InsertRecordHeld(*this))
            KeepAddFailure();
        StoreRecordID(FCurrentRecordBuffer);
        FCurrentRecordBuffer[FBookmarkOffset + 6] = BookmarkInserted;
        if (FErrorCode == kldecOK)
            ShowRecord(CurrentRecordID);
        return;
    }
    CurrentRecordID = RecordIDOf(FCurrentRecordBuffer);
    if (ShownRecordDeleted(CurrentRecordID)) {
        FErrorCode = kldecUpdateDeleted;
        return;
    }
    const TRecordCopy copy(FCurrentRecordBuffer, FRecordBufferSize);
    struct Restoring {
        const TRecordCopy &Copy;
        unsigned char *Buffer;
        ~Restoring() { Copy.RestoreTo(Buffer); }
    } restoring{copy, FCurrentRecordBuffer};
    FirstPosition = false;
    LastPosition = false;
    if (table.GetRecordBuffer(*this, grmCurrent) != grrOK) {
        FErrorCode = kldecUpdateDeleted;
        return;
    }
    if (!FEditRecordBuffer || !table.FieldManager()->CompareRecordBuffers(FCurrentRecordBuffer, FEditRecordBuffer)) {
        FErrorCode = kldecUpdateModified;
        return;
    }
    copy.RestoreTo(FCurrentRecordBuffer);
    FErrorCode = table.UpdateRecord(*this) ? kldecOK : kldecUpdateRecord;
}

void TKLDLocalCursor::InternalPostWorkRecord()
{
    // A table of the temporary engine keeps its records, indexes and pages
    // to itself and takes no locks, defaults nor constraints: with no
    // autoincrement to give and no BLOB, its insert is the whole post and
    // needs no section of the database the sessions share.
    if (!FTemporary || !FNoAutoincs || (FBLOBStreams && !FBLOBStreams->empty()) || !IsTemporaryTable()) {
        InternalPost(true);
        return;
    }
    FErrorCode = kldecOK;
    FErrorMessage.clear();
    if (!FTableData->InsertRecord(*this))
        KeepAddFailure();
    StoreRecordID(FCurrentRecordBuffer);
    FCurrentRecordBuffer[FBookmarkOffset + 6] = BookmarkInserted;
}

void TKLDLocalCursor::KeepAddFailure()
{
    FErrorCode = kldecAddRecord;
    if (const TKLDBaseRecordManager *records = FTableData->RecordManager())
        FErrorMessage = records->AddFailure();
}

bool TKLDLocalCursor::CheckConstraintsOrRaise(bool ToInsert)
{
    TKLDBaseConstraintManager *manager = FTableData->ConstraintManager();
    return !manager || manager->CheckConstraints(SessionID(), FCurrentRecordBuffer, FEditRecordBuffer, ToInsert,
                                                 CurrentRecordID, true, true);
}

bool TKLDLocalCursor::CheckConstraints(bool ToInsert)
{
    TKLDBaseConstraintManager *manager = RequireTableData(kErrPointerNilInSessionDatabaseData).ConstraintManager();
    return !manager || manager->CheckConstraints(SessionID(), FCurrentRecordBuffer, FEditRecordBuffer, ToInsert,
                                                 CurrentRecordID, false, true);
}

void TKLDLocalCursor::InternalCancel(bool ToInsert)
{
    const TTableSection section(*this);
    FErrorCode = kldecOK;
    ClearBLOBStreams(true);
    if (!FTableData)
        return;
    FTableData->CancelBLOBChanges(FCurrentRecordBuffer, ToInsert);
    if (!ToInsert && NeedsLocks()) {
        FTableData->UnlockRecord(SessionID(), CurrentRecordID);
        if (!SessionInTransaction())
            FTableData->UnlockTable(SessionID(), ltSIRW, true);
    }
}

void TKLDLocalCursor::InternalDelete()
{
    const TTableSection section(*this);
    FErrorCode = kldecOK;
    const bool locks = NeedsLocks();
    TKLDTableData *tableData = FTableData;
    const bool inTransaction = SessionInTransaction();
    const TKLDLockType lockType = inTransaction ? ltXIRW : ltRW;
    if (locks) {
        if (!LockTableForChange(*tableData, lockType, DeleteTableLockTries, DeleteTableLockDelayMS)) {
            FErrorCode = kldecTableLocked;
            return;
        }
        if (!tableData->LockRecord(SessionID(), CurrentRecordID, RecordLockTries, RecordLockDelayMS)) {
            tableData->UnlockTable(SessionID(), lockType, false);
            FErrorCode = kldecRecordLocked;
            return;
        }
    }
    struct Releasing {
        TKLDLocalCursor &Cursor;
        TKLDTableData *TableData;
        bool Locks, InTransaction;
        TKLDLockType LockType;
        TKLDPageItemID RecordID;
        ~Releasing()
        {
            if (!Locks)
                return;
            TableData->UnlockRecord(Cursor.SessionID(), RecordID);
            if (!InTransaction)
                TableData->UnlockTable(Cursor.SessionID(), LockType, false);
        }
    } releasing{*this, tableData, locks, inTransaction, lockType, CurrentRecordID};

    if (IsTemporaryTable()) {
        FErrorCode = kldecDeleteTemporary;
        return;
    }
    TKLDTableData &table = *FTableData;
    CurrentRecordID = RecordIDOf(FCurrentRecordBuffer);
    if (ShownRecordDeleted(CurrentRecordID)) {
        FErrorCode = kldecDeleteDeleted;
        return;
    }
    const TRecordCopy copy(FCurrentRecordBuffer, FRecordBufferSize);
    struct Restoring {
        const TRecordCopy &Copy;
        unsigned char *Buffer;
        ~Restoring() { Copy.RestoreTo(Buffer); }
    } restoring{copy, FCurrentRecordBuffer};
    FirstPosition = false;
    LastPosition = false;
    if (table.GetRecordBuffer(*this, grmCurrent) != grrOK) {
        FErrorCode = kldecDeleteDeleted;
        return;
    }
    if (std::memcmp(FCurrentRecordBuffer, copy.Data(), static_cast<std::size_t>(FRecordSize)) != 0) {
        FErrorCode = kldecDeleteModified;
        return;
    }
    copy.RestoreTo(FCurrentRecordBuffer);
    const TKLDPageItemID deleted = CurrentRecordID;
    FErrorCode = table.DeleteRecord(*this) ? kldecOK : kldecDeleteRecord;
    if (FErrorCode == kldecOK)
        TellOthersDeleted(&deleted, 1);
}

void TKLDLocalCursor::TellOthersDeleted(const TKLDPageItemID *IDs, std::size_t Count)
{
    for (TKLDStorageCursor *other : FTableData->CursorList())
        if (other != this)
            other->ShownRecordsDeleted(IDs, Count,
                                       SessionInTransaction() ? std::optional(SessionID()) : std::nullopt);
}

bool TKLDLocalCursor::DeleteRecords(const std::vector<TKLDPageItemID> &IDs, std::size_t &Deleted)
{
    const TTableSection section(*this);
    FErrorCode = kldecOK;
    Deleted = 0;
    if (!FTableData || NeedsLocks() || IsTemporaryTable())
        return false;
    const bool done = FTableData->DeleteRecords(*this, IDs, Deleted);
    TellOthersDeleted(IDs.data(), std::min(Deleted, IDs.size()));
    return done;
}

bool TKLDLocalCursor::IsRecordLocked()
{
    const TTableSection section(*this);
    CurrentRecordID = RecordIDOf(FCurrentRecordBuffer);
    return FTableData && FTableData->IsRecordLocked(SessionID(), CurrentRecordID);
}

// -- Batch updates

void TKLDLocalCursor::BeginBatchUpdate()
{
    if (!SessionInTransaction())
        FBatchUpdate = true;
}

void TKLDLocalCursor::EndBatchUpdate()
{
    if (!FBatchUpdate || SessionInTransaction())
        return;
    if (FTableData)
        FTableData->EndBatchUpdate(SessionID(), true);
    FBatchUpdate = false;
}

void TKLDLocalCursor::CancelBatchUpdate()
{
    if (!FBatchUpdate || SessionInTransaction())
        return;
    if (FTableData)
        FTableData->EndBatchUpdate(SessionID(), false);
    FBatchUpdate = false;
}

// -- BLOB streams

TKLDLocalBLOBStream *TKLDLocalCursor::InternalCreateBlobStream(bool ToInsert, bool ToEdit, std::int32_t FieldNo,
                                                      TKLDBLOBOpenMode OpenMode, bool CanDoGetRecordBuffer)
{
    const TTableSection section(*this);
    if (NeedsLocks()) {
        TKLDTableData &tableData = *FTableData;
        if (!tableData.LockTable(SessionID(), ltS, BLOBTableLockTries, BLOBTableLockDelayMS, true))
            return nullptr;
        struct Unlocking {
            TKLDTableData &TableData;
            std::int32_t Session;
            ~Unlocking() { TableData.UnlockTable(Session, ltS, false); }
        } unlocking{tableData, SessionID()};
        if (!ToInsert && !ToEdit && CanDoGetRecordBuffer && FBLOBStreams && FBLOBStreams->empty()) {
            // Read again, so that the stream sees the BLOB as stored now.
            TKLDGetRecordResult result = grrError;
            {
                const TKLDSavedPosition position(*this);
                FirstPosition = false;
                LastPosition = false;
                result = tableData.GetRecordBuffer(*this, grmCurrent);
            }
            if (result != grrOK)
                return nullptr;
        }
        return CreateBLOBStream(ToInsert, FieldNo, OpenMode);
    }
    return CreateBLOBStream(ToInsert, FieldNo, OpenMode);
}

TKLDLocalBLOBStream *TKLDLocalCursor::CreateBLOBStream(bool ToInsert, std::int32_t FieldNo, TKLDBLOBOpenMode OpenMode)
{
    if (FieldNo < 0 || FieldNo >= FVisibleFieldDefs.GetCount())
        throw EKLDException(kErrInvalidFieldNumberInCreateBLOBStream, {FieldNo, FVisibleFieldDefs.GetCount()});
    if (!FBLOBStreams)
        throw EKLDException(kErrNilPointerInLocalCursorCreateBLOBStream);
    const std::int32_t physical = FVisibleFieldDefs.GetDef(FieldNo)->FFieldNoReference;
    if (OpenMode == bomWrite || OpenMode == bomReadWrite) {
        for (const auto &stream : *FBLOBStreams) {
            if (!stream)
                throw EKLDException(kErrNilPointerInLocalCursorCreateBLOBStream2);
            if (stream->FieldNo() == physical && stream->OpenMode() != bomRead)
                throw EKLDException(kErrBlobFieldAlreadyOpened,
                                    {physical, FFieldDefs.GetDef(physical)->FName});
        }
    }
    std::unique_ptr<TKLDLocalBLOBStream> created =
        FTableData->InternalCreateBlobStream(*this, ToInsert, physical, OpenMode);
    if (!created)
        return nullptr;
    FBLOBStreams->push_back(std::move(created));
    return FBLOBStreams->back().get();
}

void TKLDLocalCursor::CloseBLOBStream(std::size_t Index)
{
    std::unique_ptr<TKLDLocalBLOBStream> stream = std::move((*FBLOBStreams)[Index]);
    FBLOBStreams->erase(FBLOBStreams->begin() + static_cast<std::ptrdiff_t>(Index));
    if (stream->OpenMode() != bomRead)
        stream->Close();
    if (!stream->Modified)
        FTableData->ReleaseUnchangedBLOB(FCurrentRecordBuffer, stream->FieldNo());
}

void TKLDLocalCursor::InternalCloseBLOB(std::int32_t FieldNo)
{
    const TTableSection section(*this);
    if (FieldNo < 0 || FieldNo >= FVisibleFieldDefs.GetCount())
        throw EKLDException(kErrInvalidFieldNumberInInternalCloseBLOB, {FieldNo, FVisibleFieldDefs.GetCount()});
    if (!FBLOBStreams)
        throw EKLDException(kErrNilPointerInLocalCursorInternalCloseBLOB);
    const std::int32_t physical = FVisibleFieldDefs.GetDef(FieldNo)->FFieldNoReference;
    for (std::size_t i = 0; i < FBLOBStreams->size();) {
        const auto &stream = (*FBLOBStreams)[i];
        if (!stream)
            throw EKLDException(kErrNilPointerInLocalCursorInternalCloseBLOB2);
        if (stream->FieldNo() == physical)
            CloseBLOBStream(i);
        else
            ++i;
    }
}

void TKLDLocalCursor::ClearBLOBStreams(bool WriteOnly)
{
    if (!FBLOBStreams)
        return;
    for (std::size_t i = 0; i < FBLOBStreams->size();) {
        const auto &stream = (*FBLOBStreams)[i];
        if (!stream)
            throw EKLDException(kErrNilPointerInClearBLOBStreams);
        if (!WriteOnly || stream->OpenMode() != bomRead)
            CloseBLOBStream(i);
        else
            ++i;
    }
}
