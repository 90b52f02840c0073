#pragma once
// A table's locks file: a direct-access internal file of 12 * N bytes, N the
// session slots it was made for. For session s:
//
//   content bytes             meaning
//   t * N + s (t = 0 .. 4)    lock target of table lock t (ltIS .. ltRW)
//   5 * N + s                 lock target of the session's record lock
//   6 * N + 6s .. + 5         id of the record the session locked
//
// ltX has no slot: it is the file lock (first byte of the first page), which
// every other lock operation on the table takes briefly, so that testing and
// changing the table's lock state is one step between processes.

#include "db/storage/common/native_errors.h"
#include "db/storage/disk/internal_file.h"
#include "db/storage/common/lock_type.h"
#include "db/storage/pages/page_item_id.h"

#include <cstdint>

class TKLDTableLocksFile {
public:
    explicit TKLDTableLocksFile(TKLDDiskPageManager *PageManager);

    // A file for aMaxSessionCount sessions; the object stays closed.
    std::int32_t CreateFile(std::int32_t aMaxSessionCount);
    void DeleteFile();
    void OpenFile(std::int32_t aStartPageNo);
    void CloseFile() { FHandle.CloseFile(); }
    std::int32_t StartPageNo() const;
    std::int32_t MaxSessionCount() const { return FMaxSessionCount; }

    // Single attempts.
    bool LockFile();
    bool UnlockFile();

    bool LockTable(std::int32_t SessionID, TKLDLockType LockType);
    bool UnlockTable(std::int32_t SessionID, TKLDLockType LockType);
    // A slot of that kind (for ltU, the record-lock slots) locked by a
    // session other than SessionID.
    bool IsTableLockedByAnyOtherSession(std::int32_t SessionID, TKLDLockType LockType);
    // Every kind another session holds lets LockType in. The caller holds the
    // file lock, which also stands for another session's ltX.
    bool IsTableLockAllowed(std::int32_t SessionID, TKLDLockType LockType, bool AllowXIRWAfterSIRW);

    bool LockRecord(std::int32_t SessionID, const TKLDPageItemID &RecordID);
    bool UnlockRecord(std::int32_t SessionID, const TKLDPageItemID &RecordID);
    bool IsRecordLockedByAnyOtherSession(std::int32_t SessionID, const TKLDPageItemID &RecordID);

private:
    void RequireOpened(const TKLDNativeError &Error) const;
    void CheckSessionID(std::int32_t SessionID) const;
    bool IsSlotLockedByOther(std::int32_t Kind, std::int32_t SessionID);

    TKLDInternalDBDirectAccessFile FHandle;
    std::int32_t FMaxSessionCount = 0;
};
