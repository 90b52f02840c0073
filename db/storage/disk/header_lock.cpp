/*
 * Chooses the page manager's lock and unlock calls by FByte, and unlocks just what was taken.
 */
#include "db/storage/disk/header_lock.h"

#include "db/storage/disk/disk_page_manager.h"

TKLDHeaderLock::~TKLDHeaderLock()
{
    if (!FHeld)
        return;
    if (FByte == DBHeader)
        FPageManager.UnlockDBHeader();
    else
        FPageManager.UnlockLastObjectID();
}

bool TKLDHeaderLock::Lock()
{
    FHeld = FByte == DBHeader ? FPageManager.LockDBHeader() : FPageManager.LockLastObjectID();
    return FHeld;
}

bool TKLDHeaderLock::Take()
{
    // A held lock is not taken twice, as the destructor unlocks it once.
    return FHeld || RetryLockCall(TKLDDiskPageManager::HeaderLockTries, TKLDDiskPageManager::HeaderLockDelayMS,
                                  [this] { return Lock(); });
}

bool TKLDHeaderLock::TryTake() { return FHeld || Lock(); }
