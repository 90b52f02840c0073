// TKLDDataSet: moves, record count and number, bookmarks and record changes.

#include "db/access/cursor.h"
#include "db/access/dataset.h"
#include "db/access/dataset_errors.h"
#include "db/storage/common/exception.h"
#include "db/storage/table/saved_position.h"
#include "platform/sync/silent_abort.h"

#include <cstring>
#include <utility>

namespace {

// An id takes six bytes: four of page number, then two of item number. Record buffers hold it at
// FBookmarkOffset, bookmarks at offset 0. Copying bytes avoids any need for alignment.
TKLDPageItemID RecordIDOf(const unsigned char *Buffer, std::int32_t BookmarkOffset)
{
    TKLDPageItemID id{};
    std::memcpy(&id.PageNo, Buffer + BookmarkOffset, 4);
    std::memcpy(&id.PageItemNo, Buffer + BookmarkOffset + 4, 2);
    return id;
}


} // namespace

// -- Reading

void TKLDDataSet::SetCursorToRecord(const unsigned char *Buffer) const
{
    // Makes the record in Buffer the cursor's place. Both end marks are dropped with it, so that
    // the next read goes by the id.
    FHandle->CurrentRecordID = RecordIDOf(Buffer, FHandle->FBookmarkOffset);
    FHandle->FirstPosition = false;
    FHandle->LastPosition = false;
}

bool TKLDDataSet::ReadRecord(std::uint8_t Mode, bool DoCheck)
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataSetReadRecord);
    // The read goes into the scratch buffer, which becomes the active one only on success. A
    // failed read therefore leaves the shown record and FHasRecord as they were, which Next and
    // Prior rely on at the ends.
    cursor.FCurrentRecordBuffer = FScratchBuffer;
    const TKLDGetRecordResult result = cursor.GetRecordBuffer(static_cast<TKLDGetRecordMode>(Mode));
    // Without DoCheck an error is reported like a missing record, by returning false.
    if (result == grrError && DoCheck)
        throw EKLDException(kErrCannotRetrieveRecord);
    if (result != grrOK)
        return false;
    // The id is stamped behind the record, where SetCursorToRecord and GetBookmark take it from.
    // Byte 6 after it holds the bookmark flag.
    std::memcpy(FScratchBuffer + cursor.FBookmarkOffset, &cursor.CurrentRecordID.PageNo, 4);
    std::memcpy(FScratchBuffer + cursor.FBookmarkOffset + 4, &cursor.CurrentRecordID.PageItemNo, 2);
    FScratchBuffer[cursor.FBookmarkOffset + 6] = bfCurrent;
    std::swap(FActiveBuffer, FScratchBuffer);
    cursor.ShowRecord(cursor.CurrentRecordID);
    FHasRecord = true;
    // Called after the swap, since calculated fields and detail links must see the new record.
    RecordChanged();
    return true;
}

void TKLDDataSet::ClearRecord()
{
    // The bytes of the active buffer stay, so FHasRecord has to be tested before they are used.
    // Both end flags set together mean an empty dataset.
    FHasRecord = false;
    FBOF = FEOF = true;
    RecordChanged();
}

void TKLDDataSet::Resync()
{
    // On no record there is none to find again: the new order is read from
    // its first record, as an open reads it. A step from the cursor's
    // record would start from no place of a range read through an index.
    if (!FHasRecord) {
        FHandle->InternalFirst();
        if (ReadRecord(grmNext, false)) {
            FBOF = true;
            FEOF = false;
        } else {
            ClearRecord();
        }
        return;
    }
    // Copied because each read may move the cursor, and every attempt has to start from the same
    // id.
    const TKLDPageItemID id = FHandle->CurrentRecordID;
    // The record itself is tried first, then its follower, then the one before. Of records 1, 2
    // and 3, deleting 2 leads to 3, while deleting 3 leads back to 2.
    for (const TKLDGetRecordMode mode : {grmCurrent, grmNext, grmPrior}) {
        FHandle->CurrentRecordID = id;
        FHandle->FirstPosition = FHandle->LastPosition = false;
        if (ReadRecord(mode, false)) {
            FBOF = FEOF = false;
            return;
        }
    }
    ClearRecord();
}

// -- Moves

void TKLDDataSet::First()
{
    CheckBrowseMode();
    RequireHandle(kErrNilPointerInDataSetFirst).InternalFirst();
    // InternalFirst only places the cursor; the step forward fetches the first record. Last does
    // the same from the other end with a step back.
    if (ReadRecord(grmNext)) {
        FBOF = true;
        FEOF = false;
    } else {
        ClearRecord();
    }
}

void TKLDDataSet::Last()
{
    CheckBrowseMode();
    RequireHandle(kErrNilPointerInLast).InternalLast();
    if (ReadRecord(grmPrior)) {
        FBOF = false;
        FEOF = true;
    } else {
        ClearRecord();
    }
}

void TKLDDataSet::Next()
{
    CheckBrowseMode();
    if (FEOF || !FHasRecord) {
        FEOF = true;
        return;
    }
    SetCursorToRecord(FActiveBuffer);
    // FEOF is set by stepping past the last record, not by reaching it. With three records, First
    // and two calls of Next show record 3 with FEOF false; a third call sets FEOF and still shows
    // record 3.
    if (ReadRecord(grmNext))
        FBOF = false;
    else
        FEOF = true;
}

void TKLDDataSet::Prior()
{
    CheckBrowseMode();
    if (FBOF || !FHasRecord) {
        FBOF = true;
        return;
    }
    SetCursorToRecord(FActiveBuffer);
    if (ReadRecord(grmPrior))
        FEOF = false;
    else
        FBOF = true;
}

void TKLDDataSet::CheckBrowseMode()
{
    CheckActive();
    // A pending edit is posted only if something was modified; otherwise it is cancelled, so an
    // untouched new record is not stored. The key-editing state is left alone.
    if (FState == dsEdit || FState == dsInsert) {
        if (FModified)
            Post();
        else
            Cancel();
    }
}

std::int64_t TKLDDataSet::RecordCount()
{
    if (!Active())
        return 0;
    return RequireHandle(kErrNilPointerInRecordCount).GetRecordCount();
}

std::int64_t TKLDDataSet::RecNo()
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInRecNo);
    const unsigned char *buffer = GetActiveRecordBuffer();
    // A record being inserted has no id yet, so it has no number either.
    if (FState == dsInsert || !buffer)
        return -1;
    // Taken before SetCursorToRecord moves the cursor, and held until the number has been
    // computed.
    const TKLDSavedPosition keeper(cursor, true);
    SetCursorToRecord(buffer);
    return cursor.GetRecNo();
}

void TKLDDataSet::SetRecNo(std::int64_t Value)
{
    CheckBrowseMode();
    RequireHandle(kErrNilPointerInDataSetSetRecNo).SetRecNo(Value);
    // SetRecNo moves only the cursor; Resync then fetches the record found there.
    Resync();
}

void TKLDDataSet::Refresh()
{
    CheckBrowseMode();
    if (IsFilterEventActive())
        FHandle->DisableRecordBitmap();
    // The cursor goes back to the shown record, so Resync looks for that one first. With no record
    // shown, Resync starts from the beginning.
    if (FHasRecord)
        SetCursorToRecord(FActiveBuffer);
    Resync();
}

// -- Bookmarks

TBookmark TKLDDataSet::GetBookmark() const
{
    // An insert is excluded because its id bytes are all set and lead to no stored record.
    if (!Active() || !FHasRecord || FState == dsInsert)
        return {};
    const unsigned char *area = FActiveBuffer + FHandle->FBookmarkOffset;
    return TBookmark(area, area + BookmarkSize);
}

void TKLDDataSet::GotoBookmark(const TBookmark &Bookmark)
{
    CheckBrowseMode();
    // Six bytes are copied out below, so anything shorter is refused first.
    if (Bookmark.size() < 6)
        throw EKLDException(kErrNilPointerInGotoBookmark);
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInGotoBookmark2);
    std::memcpy(&cursor.CurrentRecordID.PageNo, Bookmark.data(), 4);
    std::memcpy(&cursor.CurrentRecordID.PageItemNo, Bookmark.data() + 4, 2);
    cursor.FirstPosition = cursor.LastPosition = false;
    // On failure the cursor has already moved, but the active buffer still holds the former
    // record.
    if (!ReadRecord(grmCurrent, false))
        DatabaseError("Record not found", FName);
    FBOF = FEOF = false;
}

bool TKLDDataSet::BookmarkValid(const TBookmark &Bookmark)
{
    if (!FHandle || Bookmark.size() < 6)
        return false;
    const TKLDSavedPosition keeper(*FHandle, true);
    // The trial read uses a buffer of its own, so the active and scratch buffers keep their
    // contents. The guard below frees it on each way out.
    unsigned char *scratch = FHandle->AllocateRecordBuffer();
    struct Freeing {
        TKLDDataSet &DataSet;
        unsigned char *&Buffer;
        ~Freeing() { DataSet.FreeBuffer(Buffer); }
    } freeing{*this, scratch};
    FHandle->FCurrentRecordBuffer = scratch;
    FHandle->CurrentRecordID = RecordIDOf(Bookmark.data(), 0);
    FHandle->FirstPosition = FHandle->LastPosition = false;
    return FHandle->GetRecordBuffer(grmCurrent) == grrOK;
}

int TKLDDataSet::CompareBookmarks(const TBookmark &Bookmark1, const TBookmark &Bookmark2)
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInCompareBookmarks);
    if (Bookmark1.empty() || Bookmark2.empty())
        return Bookmark1.empty() == Bookmark2.empty() ? 0 : (Bookmark2.empty() ? -1 : 1);
    // Both bookmarks hold an id here; an empty one was ordered after any other above, and two
    // empty ones counted as equal.
    return cursor.CompareRecordsOrder(RecordIDOf(Bookmark1.data(), 0), RecordIDOf(Bookmark2.data(), 0));
}

// -- Record changes

void TKLDDataSet::Edit()
{
    if (FState == dsEdit || FState == dsInsert)
        return;
    CheckBrowseMode();
    // With no record to edit, an edit becomes an insert.
    if (!FHasRecord) {
        Insert();
        return;
    }
    if (FReadOnly)
        DatabaseError("Cannot modify a read-only dataset", FName);
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInEdit);
    // Keeps the record as it was before the edit. Post lends this copy to the cursor; Post or
    // InternalCancel frees it.
    FEditRecordBuffer = cursor.AllocateRecordBuffer();
    std::memcpy(FEditRecordBuffer, FActiveBuffer, static_cast<std::size_t>(cursor.FRecordSize));
    try {
        // The lambda sets the buffer and the position anew on each run, because CheckOperation may
        // repeat it.
        CheckOperation(
            [&] {
                cursor.FCurrentRecordBuffer = FActiveBuffer;
                SetCursorToRecord(FActiveBuffer);
                cursor.InternalEdit();
                CheckEngineError(cursor.ErrorCode(), cursor.ErrorMessage());
            },
            OnEditError);
    } catch (...) {
        // The state has not changed yet, so dropping the copy is enough to remain out of the edit.
        FreeBuffer(FEditRecordBuffer);
        throw;
    }
    FModified = false;
    FState = dsEdit;
}

void TKLDDataSet::Insert()
{
    CheckBrowseMode();
    if (FReadOnly)
        DatabaseError("Cannot modify a read-only dataset", FName);
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataSetInsert);
    // Cancel brings this copy back by a swap, without reading the record again. FHasRecord is
    // saved too, as the insert may start on an empty dataset.
    std::memcpy(FSavedBuffer, FActiveBuffer, static_cast<std::size_t>(cursor.FRecordBufferSize));
    FSavedHasRecord = FHasRecord;
    cursor.InternalInitRecord(FActiveBuffer, true);
    // A new record has no id yet: every bit of it set.
    std::memset(FActiveBuffer + cursor.FBookmarkOffset, 0xFF, 6);
    FActiveBuffer[cursor.FBookmarkOffset + 6] = bfInserted;
    cursor.InternalInsert();
    FModified = false;
    // Set before the defaults and the handler run, since Cancel acts only in an editing state.
    FState = dsInsert;
    for (TKLDVariant &value : FCalculatedValues)
        value.Clear(bftUnknown);
    InitNewRecord();
    if (OnNewRecord) {
        try {
            OnNewRecord(*this);
        } catch (...) {
            Cancel();
            throw;
        }
    }
    // Values filled in by InitNewRecord and OnNewRecord do not count as modifications, so
    // CheckBrowseMode cancels a record that nothing else touched.
    FModified = false;
}

void TKLDDataSet::Post()
{
    if (FState == dsSetKey) {
        EndKeyState(true);
        return;
    }
    if (!Active())
        throw EKLDException(kErrDatasetNotOpenedInPost);
    if (FState != dsEdit && FState != dsInsert)
        throw EKLDException(kErrDatasetNotInsertOrEditInPost);
    if (FReadOnly)
        throw EKLDException(kErrDatasetReadOnlyModeInPost);
    // Two pointers' worth of capture: the operation fits in place, with no
    // block allocated for each row posted.
    const struct {
        TKLDCursor &Cursor;
        bool Inserting;
    } post{RequireHandle(kErrNilPointerInPost), FState == dsInsert};
    const auto operation = [this, &post] {
        TKLDCursor &cursor = post.Cursor;
        cursor.FCurrentRecordBuffer = FActiveBuffer;
        if (!post.Inserting) {
            // The cursor only borrows the copy made by Edit; it stays owned by the dataset and is
            // freed after success.
            cursor.FEditRecordBuffer = FEditRecordBuffer;
            SetCursorToRecord(FActiveBuffer);
        }
        cursor.InternalPost(post.Inserting);
        cursor.FEditRecordBuffer = nullptr;
        CheckEngineError(cursor.ErrorCode(), cursor.ErrorMessage());
    };
    // Posted at the first try, as nearly every row is, it needs no wrapping;
    // a refusal the handler asks to retry goes on as CheckOperation does.
    bool retry = false;
    try {
        operation();
    } catch (const EDatabaseError &E) {
        // A refusal leaves here with the state and both buffers unchanged, so the values can be
        // corrected and posted again.
        if (!RetryAfterError(E, OnPostError))
            throw;
        retry = true;
    } catch (const EKLDException &E) {
        if (!RetryAfterError(E, OnPostError))
            throw;
        retry = true;
    }
    if (retry)
        CheckOperation(operation, OnPostError);
    FreeBuffer(FEditRecordBuffer);
    FState = dsBrowse;
    FModified = false;
    // Resync starts from the id the cursor holds after the post, unless the dataset had no record
    // before, when it reads the first one.
    if (FPostUnpositioned)
        ClearRecord();
    else
        Resync();
}

void TKLDDataSet::InternalCancel()
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataSetInternalCancel);
    FreeBuffer(FEditRecordBuffer);
    cursor.FCurrentRecordBuffer = FActiveBuffer;
    // The state tells the cursor which operation to undo, so callers change FState only
    // afterwards.
    cursor.InternalCancel(FState == dsInsert);
    CheckEngineError(cursor.ErrorCode(), cursor.ErrorMessage());
}

void TKLDDataSet::Cancel()
{
    if (FState == dsSetKey) {
        EndKeyState(false);
        return;
    }
    if (FState != dsEdit && FState != dsInsert)
        return;
    const bool inserting = FState == dsInsert;
    InternalCancel();
    FState = dsBrowse;
    FModified = false;
    if (inserting) {
        // The state is already dsBrowse here, so RecordChanged also informs the detail links about
        // the returned record.
        std::swap(FActiveBuffer, FSavedBuffer);
        FHasRecord = FSavedHasRecord;
        RecordChanged();
        return;
    }
    // The active buffer still holds the edited bytes; reading the record again replaces them.
    SetCursorToRecord(FActiveBuffer);
    Resync();
}

void TKLDDataSet::Delete()
{
    if (!Active())
        throw EKLDException(kErrDatasetNotOpenedInDelete);
    // The new record is not stored yet, so deleting it means giving up the insert.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FReadOnly)
        throw EKLDException(kErrDatasetReadOnlyModeInDelete);
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataSetDelete);
    if (FState == dsEdit)
        Cancel();
    // Tested after Cancel, whose Resync may have found no record left.
    if (!FHasRecord)
        DatabaseError("Cannot perform this operation on an empty dataset", FName);
    CheckOperation(
        [&] {
            cursor.FCurrentRecordBuffer = FActiveBuffer;
            SetCursorToRecord(FActiveBuffer);
            cursor.InternalDelete();
            CheckEngineError(cursor.ErrorCode(), cursor.ErrorMessage());
        },
        OnDeleteError);
    // The cursor's id is that of the deleted record, so this moves on to the next one or else the
    // one before.
    Resync();
}

// Repeats the operation for as long as the handler answers daRetry, with no limit, so Operation
// must be able to run more than once. Exceptions of other types pass straight through.
void TKLDDataSet::CheckOperation(const std::function<void()> &Operation, const TDataSetErrorEvent &ErrorEvent)
{
    for (;;) {
        try {
            Operation();
            return;
        } catch (const EDatabaseError &E) {
            if (!RetryAfterError(E, ErrorEvent))
                throw;
        } catch (const EKLDException &E) {
            if (!RetryAfterError(E, ErrorEvent))
                throw;
        }
    }
}

bool TKLDDataSet::RetryAfterError(const std::exception &E, const TDataSetErrorEvent &ErrorEvent)
{
    // The handler sees the error; it may have mended the cause and ask again.
    TDataAction action = daFail;
    if (ErrorEvent)
        ErrorEvent(*this, E, action);
    // An abort replaces the original error with SilentAbort. With no handler the action stays
    // daFail, and the caller throws the error on.
    if (action == daAbort)
        throw SilentAbort();
    return action == daRetry;
}

bool TKLDDataSet::PSUpdateRecord(TUpdateKind UpdateKind, TKLDDataSet &Delta)
{
    if (!OnUpdateRecord)
        return false;
    TUpdateAction action = uaFail;
    OnUpdateRecord(Delta, UpdateKind, action);
    // Any answer but uaApplied, like a missing handler, tells the caller that the update was not
    // done here.
    return action == uaApplied;
}
