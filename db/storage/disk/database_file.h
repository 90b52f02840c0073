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

#include "db/storage/common/native_errors.h"

#include "platform/files/byte_locks.h"
#include "platform/files/files.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // Such a file also reads ahead: a read that follows the one before it
    // in the file fetches the bytes after it as well, for the reads that
    // come next (a scan's pages one after the other) to take from memory.
    void SetKeepSize(bool Keep)
    {
        FKeepSize = Keep;
        FKnownSize = -1;
        DropReadAhead();
    }
    // Moves the position to the new length and ends the file there.
    void SetSize(std::int64_t Size);

    // A read that reaches the end of the file succeeds with fewer bytes and
    // leaves the rest of Buffer as it was.
    bool ReadBuffer(void *Buffer, std::int64_t Count, std::int64_t Position);
    // The engine-memory block (MemoryManager) holding the Count bytes at
    // Position when they were read ahead, handed over to the caller as the
    // read itself; nullptr otherwise.
    void *TakeReadAhead(std::int64_t Count, std::int64_t Position);
    // An engine-memory block of at least Count bytes that the caller is done
    // with (a page buffer leaving the cache), kept for the reads of Count
    // bytes to come instead of being freed and allocated again; False when
    // not taken (the caller still owns it).
    bool KeepSpareBlock(void *Block, std::int64_t Count);
    // An engine-memory block of Count bytes, spare or new, its bytes undefined.
    void *NewBlock(std::int64_t Count);
    // Error is one of the "Cannot Read from file" errors, or "Cannot Write to
    // file" for the writes; a negative Position raises it with the text of a
    // bad file position.
    void ReadBuffer(void *Buffer, std::int64_t Count, std::int64_t Position, const TKLDNativeError &Error);
    void WriteBuffer(const void *Buffer, std::int64_t Count, std::int64_t Position, const TKLDNativeError &Error);
    // The buffers one after the other from Position on.
    void WriteBuffers(const platform::WriteBufferRef *Buffers, std::int32_t Count, std::int64_t Position,
                      const TKLDNativeError &Error);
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
    // Count bytes at Position copied from a page read ahead; False when
    // they are not one such page.
    bool ReadFromReadAhead(void *Buffer, std::int64_t Count, std::int64_t Position);
    // A read of Count bytes at Position, with the pages after it when it
    // continues the read before it; False when the system failed the call.
    bool ReadAhead(void *Buffer, std::int64_t Count, std::int64_t Position, std::int64_t &Done);
    // The slot of the page of Count bytes at Position read ahead, or -1.
    std::int32_t ReadAheadSlot(std::int64_t Count, std::int64_t Position) const;
    void FreeReadAhead();
    void DropReadAhead()
    {
        FAheadPages = 0;
        FLastReadEnd = -1;
    }
    [[noreturn]] void Fail(const TKLDNativeError &Error, std::int64_t Position, std::int64_t Count, int Errno);

    std::string FFileName;
    TKLDAccessMode FAccessMode = amReadWrite;
    TKLDShareMode FShareMode = smExclusive;
    platform::FileHandle FHandle;
    platform::ByteLocks FLocks;
    bool FIsOpened = false;
    std::int64_t FPosition = 0;
    bool FKeepSize = false;
    std::int64_t FKnownSize = -1; // -1 when it must be asked again
    // The pages read ahead, FAheadPageSize bytes each from engine memory:
    // the first FAheadPages of FAhead hold the file's bytes from FAheadStart
    // on, but for those already handed over (null).
    std::vector<void *> FAhead;
    std::int64_t FAheadPageSize = 0;
    std::int64_t FAheadStart = 0;
    std::int32_t FAheadPages = 0;
    // Blocks of FSpareSize bytes given back by KeepSpareBlock, taken first by
    // NewBlock.
    std::vector<void *> FSpare;
    std::int64_t FSpareSize = 0;
    // Where the last read from the system ended; -1 when unknown.
    std::int64_t FLastReadEnd = -1;
};
