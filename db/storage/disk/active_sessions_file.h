#pragma once
// The active-sessions file: a direct-access file of N bytes (N, the most
// sessions the database allows, is its Size). Content byte i is locked by the
// process whose session has id i for as long as that session is connected; a
// process that holds the database in single-user mode locks all N bytes.
// Operations on the slots are serialised between processes by the file's
// lock byte.

#include "db/storage/disk/internal_file.h"

#include <cstdint>

class TKLDActiveSessionsFile {
public:
    explicit TKLDActiveSessionsFile(TKLDDiskPageManager *PageManager);

    // A file of aMaxSessionCount slots; the object stays closed.
    std::int32_t CreateFile(std::int32_t aMaxSessionCount);
    void OpenFile(std::int32_t aStartPageNo);
    void CloseFile() { FHandle.CloseFile(); }
    std::int32_t StartPageNo() const { return FHandle.StartPageNo(); }
    std::int32_t MaxSessionCount() const { return FMaxSessionCount; }

    // The lowest free slot, kept locked until MultiUserDisconnect; 0 without
    // locking anything when the database is not multi-user.
    std::int32_t MultiUserConnect();
    void MultiUserDisconnect(std::int32_t SessionID);
    // Locks every slot when none is taken; False when any is.
    bool SingleUserConnect();
    void SingleUserDisconnect();
    // Slots taken, by any process (a single-user one counts as all of them).
    std::int32_t GetDBFileConnectionsCount();

private:
    class FileLock;

    TKLDDiskPageManager *LPageManager;
    TKLDInternalDBDirectAccessFile FHandle;
    std::int32_t FMaxSessionCount = 0;
};
