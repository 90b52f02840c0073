/*
 * Maps table and record locks onto byte locks in an internal file, so that each session's locks
 * can be tested by the others. Opening comes first, since it derives the session count from which
 * the slot offsets are computed. Testing for a conflict and taking a slot are separate calls, each
 * a single attempt, so the caller holds the file lock around the pair and does its own retrying.
 */
#include "db/storage/disk/table_locks_file.h"
#include "db/storage/pages/page.h"

#include "db/storage/disk/database_format.h"
#include "db/storage/common/exception.h"

namespace {

// With 10 session slots, session 3 locks byte 5 * 10 + 3 = 53 and keeps its record id in bytes 6 *
// 10 + 6 * 3 = 78 to 83.
constexpr std::int32_t RecordLockKind = 5;
constexpr std::int32_t RecordIDKind = 6;

} // namespace

TKLDTableLocksFile::TKLDTableLocksFile(TKLDDiskPageManager *PageManager) : FHandle(PageManager, ptTableLocks) {}

void TKLDTableLocksFile::RequireOpened(const TKLDNativeError &Error) const
{
    if (!FHandle.IsOpened())
        throw EKLDException(Error);
}

std::int32_t TKLDTableLocksFile::CreateFile(std::int32_t aMaxSessionCount)
{
    FHandle.CreateFile(12 * aMaxSessionCount);
    std::int32_t start = FHandle.StartPageNo();
    FHandle.CloseFile();
    return start;
}

void TKLDTableLocksFile::DeleteFile()
{
    FHandle.DeleteFile(-1);
    FMaxSessionCount = 0;
}

void TKLDTableLocksFile::OpenFile(std::int32_t aStartPageNo)
{
    FHandle.OpenFile(aStartPageNo);
    // The count comes from the file itself, so that all who open it compute the same offsets: 120
    // bytes give 10 slots.
    FMaxSessionCount = FHandle.FileSize() / 12;
}

std::int32_t TKLDTableLocksFile::StartPageNo() const
{
    RequireOpened(kErrNilPointerInStartPageNo);
    return FHandle.StartPageNo();
}

bool TKLDTableLocksFile::LockFile()
{
    RequireOpened(kErrNilPointerInTableLocksFileLockFile);
    return FHandle.LockFile();
}

bool TKLDTableLocksFile::UnlockFile()
{
    RequireOpened(kErrNilPointerInTableLocksFileUnlockFile);
    return FHandle.UnlockFile();
}

void TKLDTableLocksFile::CheckSessionID(std::int32_t SessionID) const
{
    // An id past the range would land in the next kind's slots: with 10 slots, kind 1 and id 10
    // give byte 20, which belongs to session 0 of kind 2.
    if (SessionID < 0 || SessionID >= FMaxSessionCount)
        throw EKLDException(kErrCannotSetTableLockInList);
}

bool TKLDTableLocksFile::LockTable(std::int32_t SessionID, TKLDLockType LockType)
{
    RequireOpened(kErrNilPointerInTableLocksFileLockFile);
    CheckSessionID(SessionID);
    if (LockType == ltX)
        return false;
    return FHandle.LockByte(LockType * FMaxSessionCount + SessionID);
}

bool TKLDTableLocksFile::UnlockTable(std::int32_t SessionID, TKLDLockType LockType)
{
    RequireOpened(kErrNilPointerInTableLocksFileUnlockFile);
    CheckSessionID(SessionID);
    if (LockType == ltX)
        return false;
    return FHandle.UnlockByte(LockType * FMaxSessionCount + SessionID);
}

bool TKLDTableLocksFile::IsSlotLockedByOther(std::int32_t Kind, std::int32_t SessionID)
{
    const std::int32_t base = Kind * FMaxSessionCount;
    // Two ranges leave out the session's own byte, which is no conflict. For kind 2 and session 3
    // of 10 they are bytes 20 to 22 and 24 to 29; for the first or last session one range has
    // length 0.
    return FHandle.IsRegionLocked(base, SessionID) ||
           FHandle.IsRegionLocked(base + SessionID + 1, FMaxSessionCount - SessionID - 1);
}

bool TKLDTableLocksFile::IsTableLockedByAnyOtherSession(std::int32_t SessionID, TKLDLockType LockType)
{
    RequireOpened(kErrNilPointerInIsTableLockedByAnyOtherSession);
    CheckSessionID(SessionID);
    if (LockType == ltX)
        return false;
    return IsSlotLockedByOther(LockType, SessionID);
}

bool TKLDTableLocksFile::IsTableLockAllowed(std::int32_t SessionID, TKLDLockType LockType,
                                            bool AllowXIRWAfterSIRW)
{
    for (int k = 0; k < KLDLockTypeCount; ++k) {
        auto held = static_cast<TKLDLockType>(k);
        // Kinds that cannot refuse the request are skipped before the file is asked about their
        // slots.
        if (IsLockCompatible(held, LockType) || (AllowXIRWAfterSIRW && LockType == ltXIRW && held == ltSIRW))
            continue;
        if (IsTableLockedByAnyOtherSession(SessionID, held))
            return false;
    }
    return true;
}

bool TKLDTableLocksFile::LockRecord(std::int32_t SessionID, const TKLDPageItemID &RecordID)
{
    RequireOpened(kErrNilPointerInTableLocksFileLockRecord);
    CheckSessionID(SessionID);
    // The byte is locked before the id is written, so a failed attempt leaves the id area as it
    // was.
    if (!FHandle.LockByte(RecordLockKind * FMaxSessionCount + SessionID))
        return false;
    FHandle.WriteBuffer(&RecordID, sizeof RecordID, RecordIDKind * FMaxSessionCount + 6 * SessionID);
    return true;
}

bool TKLDTableLocksFile::UnlockRecord(std::int32_t SessionID, const TKLDPageItemID &)
{
    RequireOpened(kErrNilPointerInTableLocksFileUnlockRecord);
    CheckSessionID(SessionID);
    // The id stays in the file; it no longer counts, because ids are compared only where the slot
    // byte is locked.
    return FHandle.UnlockByte(RecordLockKind * FMaxSessionCount + SessionID);
}

bool TKLDTableLocksFile::IsRecordLockedByAnyOtherSession(std::int32_t SessionID, const TKLDPageItemID &RecordID)
{
    RequireOpened(kErrNilPointerInIsRecordLockedByAnyOtherSession);
    CheckSessionID(SessionID);
    if (!IsSlotLockedByOther(RecordLockKind, SessionID))
        return false;
    for (std::int32_t i = 0; i < FMaxSessionCount; ++i) {
        if (i == SessionID || !FHandle.IsByteLocked(RecordLockKind * FMaxSessionCount + i))
            continue;
        TKLDPageItemID locked{};
        FHandle.ReadBuffer(&locked, sizeof locked, RecordIDKind * FMaxSessionCount + 6 * i);
        if (locked.PageNo == RecordID.PageNo && locked.PageItemNo == RecordID.PageItemNo)
            return true;
    }
    return false;
}
