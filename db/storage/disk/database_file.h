#pragma once
// The engine's only door to the file of a disk database: create and open with
// the sharing that single-user, multi-user, exclusive and read-only use need,
// transfers at 64-bit positions, length, flush, byte-range locks, and the
// search for the database start behind a prefix. An operation whose handle
// broke (a network share that dropped) reopens the file and is tried once
// more before it fails.
//
// Sharing is kept by share-mode locks held while the file is open (see
// platform/files/byte_locks.h): a handle that another handle's sharing
// excludes is refused, in this process as in another.

#include "platform/files/byte_locks.h"
#include "platform/files/files.h"

#include <cstdint>
#include <string>

enum TKLDShareMode : std::uint8_t { smExclusive, smShareDenyNone, smShareDenyWrite };

enum TKLDAccessMode : std::uint8_t { amReadOnly, amReadWrite };

class TKLDDatabaseFile {
public:
    TKLDDatabaseFile() = default;
    TKLDDatabaseFile(const TKLDDatabaseFile &) = delete;
    TKLDDatabaseFile &operator=(const TKLDDatabaseFile &) = delete;
    ~TKLDDatabaseFile();

    // A new empty file, read-write and exclusive. A file of that name is
    // replaced only when no other handle has it open; it is refused (30361)
    // otherwise.
    void CreateAndOpenFile(const std::string &FileName);
    void OpenFile(const std::string &FileName, TKLDAccessMode AccessMode, TKLDShareMode ShareMode);
    void CloseFile();

    std::int64_t GetPosition();
    void SetPosition(std::int64_t Position);
    std::int64_t GetSize();
    // For a file no other handle writes: the size is asked of the system
    // once, then followed through this object's writes and size changes.
    void SetKeepSize(bool Keep)
    {
        FKeepSize = Keep;
        FKnownSize = -1;
    }
    // Moves the position to the new length and ends the file there.
    void SetSize(std::int64_t Size);

    // A read that reaches the end of the file succeeds with fewer bytes and
    // leaves the rest of Buffer as it was.
    bool ReadBuffer(void *Buffer, std::int64_t Count, std::int64_t Position);
    void ReadBuffer(void *Buffer, std::int64_t Count, std::int64_t Position, int ErrorCode);
    void WriteBuffer(const void *Buffer, std::int64_t Count, std::int64_t Position, int ErrorCode);
    // The buffers one after the other from Position on.
    void WriteBuffers(const platform::WriteBufferRef *Buffers, std::int32_t Count, std::int64_t Position,
                      int ErrorCode);
    void FlushFileBuffers();
    // Sets the disk writing what the range holds changed, for the next flush
    // to find done; nothing when the system cannot.
    void StartWriteBack(std::int64_t Position, std::int64_t Count);

    // False when refused: another handle holds an overlapping range, this one
    // already holds it, or the system failed the call.
    bool LockByte(std::int64_t Offset, std::int32_t Count = 1);
    bool UnlockByte(std::int64_t Offset, std::int32_t Count = 1);
    bool IsByteLocked(std::int64_t Offset) { return IsRegionLocked(Offset, 1); }
    bool IsRegionLocked(std::int64_t Offset, std::int32_t Count);

    // The database start; the position is kept.
    bool FindSignature(std::int64_t &Offset);
    bool ReopenDatabaseFile();

    bool IsOpened() const { return FIsOpened; }
    const std::string &FileName() const { return FFileName; }
    TKLDAccessMode AccessMode() const { return FAccessMode; }
    TKLDShareMode ShareMode() const { return FShareMode; }

private:
    void RequireOpened(const char *Operation) const;
    void RequireClosed(const char *Operation) const;
    bool OpenHandle();
    template <typename Op> bool Retried(Op op);
    [[noreturn]] void Fail(int ErrorCode, const char *What, std::int64_t Position, std::int64_t Count,
                           int Errno);

    std::string FFileName;
    TKLDAccessMode FAccessMode = amReadWrite;
    TKLDShareMode FShareMode = smExclusive;
    platform::FileHandle FHandle;
    platform::ByteLocks FLocks;
    bool FIsOpened = false;
    std::int64_t FPosition = 0;
    bool FKeepSize = false;
    std::int64_t FKnownSize = -1; // -1 when it must be asked again
};
