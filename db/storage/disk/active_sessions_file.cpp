#include "db/storage/disk/active_sessions_file.h"

#include "db/storage/disk/database_format.h"
#include "db/storage/disk/disk_page_manager.h"
#include "db/storage/common/exception.h"

// The file lock around one operation on the slots. The slots are exclusive
// byte locks and safe without it, so the operation goes on when the lock
// cannot be had. Release reports a lock that would not go; on the way out of
// a failed operation it is let go quietly.
class TKLDActiveSessionsFile::FileLock {
public:
    FileLock(TKLDInternalDBDirectAccessFile &File, const TKLDNativeError &UnlockError)
        : FFile(File), FUnlockError(UnlockError),
          FLocked(RetryLockCall(TKLDDiskPageManager::HeaderLockTries, TKLDDiskPageManager::HeaderLockDelayMS,
                                [&File] { return File.LockFile(); }))
    {
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    ~FileLock()
    {
        if (FLocked)
            FFile.UnlockFile();
    }

    void Release()
    {
        if (FLocked) {
            FLocked = false;
            if (!FFile.UnlockFile())
                throw EKLDException(FUnlockError);
        }
    }

private:
    TKLDInternalDBDirectAccessFile &FFile;
    const TKLDNativeError &FUnlockError;
    bool FLocked;
};

TKLDActiveSessionsFile::TKLDActiveSessionsFile(TKLDDiskPageManager *PageManager)
    : LPageManager(PageManager), FHandle(PageManager, ptActiveSessionList)
{
}

std::int32_t TKLDActiveSessionsFile::CreateFile(std::int32_t aMaxSessionCount)
{
    FHandle.CreateFile(aMaxSessionCount);
    std::int32_t start = FHandle.StartPageNo();
    FHandle.CloseFile();
    return start;
}

void TKLDActiveSessionsFile::OpenFile(std::int32_t aStartPageNo)
{
    FHandle.OpenFile(aStartPageNo);
    FMaxSessionCount = FHandle.FileSize();
}

std::int32_t TKLDActiveSessionsFile::MultiUserConnect()
{
    if (!LPageManager->MultiUser())
        return 0;
    FileLock lock(FHandle, kErrCannotUnlockSessionsFileInMultiUserConnect);
    for (std::int32_t byte = 0; byte < FMaxSessionCount; ++byte)
        if (FHandle.LockByte(byte)) {
            lock.Release();
            return byte;
        }
    throw EKLDException(kErrCannotConnectSession);
}

void TKLDActiveSessionsFile::MultiUserDisconnect(std::int32_t SessionID)
{
    if (!LPageManager->MultiUser())
        return;
    FileLock lock(FHandle, kErrCannotUnlockSessionsFileInMultiUserDisconnect);
    if (!FHandle.UnlockByte(SessionID))
        throw EKLDException(kErrCannotDisconnectSession);
    lock.Release();
}

// Every slot in one lock per page: a slot taken by someone in between
// refuses the whole lock and leaves none taken, as one byte at a time did.
bool TKLDActiveSessionsFile::SingleUserConnect()
{
    FileLock lock(FHandle, kErrCannotUnlockSessionsFileInSingleUserConnect);
    bool taken = !FHandle.IsRegionLocked(0, FMaxSessionCount) && FHandle.LockRegion(0, FMaxSessionCount);
    lock.Release();
    return taken;
}

void TKLDActiveSessionsFile::SingleUserDisconnect()
{
    FileLock lock(FHandle, kErrCannotUnlockSessionsFileInSingleUserDisconnect);
    if (!FHandle.UnlockRegion(0, FMaxSessionCount))
        // Not held as one region: give back whichever slots are held.
        for (std::int32_t byte = 0; byte < FMaxSessionCount; ++byte)
            FHandle.UnlockByte(byte);
    lock.Release();
}

std::int32_t TKLDActiveSessionsFile::GetDBFileConnectionsCount()
{
    FileLock lock(FHandle, kErrCannotUnlockSessionsFileInActiveSessionsFileGetDBFileConnectionsCount);
    std::int32_t count = 0;
    for (std::int32_t byte = 0; byte < FMaxSessionCount; ++byte)
        if (FHandle.IsByteLocked(byte))
            ++count;
    lock.Release();
    return count;
}
