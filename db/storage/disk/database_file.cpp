/*
 * Moves bytes between callers and one file by explicit position; FPosition is only this object's
 * record of where the last successful transfer, size change or SetPosition left off. A read is
 * first looked for among the pages already in memory and otherwise goes to the system, which may
 * fill those pages for later reads. Writes and size changes discard these pages and bring the
 * remembered size up to date, so neither outlives the bytes it describes. System calls mostly run
 * through Retried, which relies on errno for the cause of a failure. Reads, writes, size calls and
 * locks throw unless CreateAndOpenFile or OpenFile has succeeded.
 */
#include "db/storage/disk/database_file.h"

#include "db/storage/disk/database_format.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "platform/sync/sync.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

std::string systemMessage(int error) { return std::strerror(error); }

// A conflict is an answer from a working handle, so LockByte returns it at once; other errors make
// it check the handle and try again.
bool isLockConflict(int error) { return error == EAGAIN || error == EACCES || error == ENOLCK; }

bool blank(const std::string &s)
{
    // all_of is true for an empty range, so an empty name counts as blank too.
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The signature followed by a header size of 76.
bool signatureAt(const std::uint8_t *p)
{
    // Copied rather than read through a pointer because FindSignature tests every offset, odd ones
    // included. The caller must supply KLDSignatureSize + 2 = 18 readable bytes.
    std::int16_t headerSize;
    std::memcpy(&headerSize, p + KLDSignatureSize, 2);
    return std::memcmp(p, KLDDatabaseSignature, KLDSignatureSize) == 0 &&
           headerSize == static_cast<std::int16_t>(sizeof(TKLDDBHeader));
}

} // namespace

TKLDDatabaseFile::~TKLDDatabaseFile() { FreeReadAhead(); }

void TKLDDatabaseFile::RequireOpened(const char *Operation) const
{
    if (!FIsOpened)
        throw EKLDException(kErrDatabaseFileClosed, {Operation});
}

void TKLDDatabaseFile::RequireClosed(const char *Operation) const
{
    if (FIsOpened)
        throw EKLDException(kErrDatabaseFileOpened, {Operation});
}

bool TKLDDatabaseFile::OpenHandle()
{
    FLocks.Forget();
    bool write = FAccessMode == amReadWrite;
    FHandle = platform::OpenFile(FFileName, write ? platform::FileAccess::ReadWrite
                                                  : platform::FileAccess::Read);
    if (!FHandle.Valid())
        return false;
    platform::ShareMode mode = FShareMode == smExclusive   ? platform::ShareMode::Exclusive
                               : FShareMode == smShareDenyWrite ? platform::ShareMode::DenyWrite
                                                               : platform::ShareMode::DenyNone;
    if (!FLocks.Share(FHandle, true, write, mode)) {
        FHandle.Close();
        // Set after Close, which may itself change errno; the callers build their exception from
        // it.
        errno = EBUSY; // another handle's sharing excludes ours
        return false;
    }
    return true;
}

void TKLDDatabaseFile::CreateAndOpenFile(const std::string &FileName)
{
    RequireClosed("CreateFile");
    if (blank(FileName))
        throw EKLDException(kErrBlankFileName);
    FFileName = FileName;
    FAccessMode = amReadWrite;
    FShareMode = smExclusive;
    bool ok;
    if (platform::FileExists(FileName)) {
        // The old file is emptied in place, and only once our exclusive
        // sharing is established: a file another handle has open stays.
        std::error_code ignored;
        // A read-only file could not be opened for writing below. A failure here is ignored
        // because OpenHandle then reports the real cause.
        std::filesystem::permissions(FileName, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
        ok = OpenHandle() && platform::SetFileSize(FHandle, 0);
    } else {
        FHandle = platform::CreateNewFile(FileName);
        ok = FHandle.Valid() && FLocks.Share(FHandle, true, true, platform::ShareMode::Exclusive);
        if (FHandle.Valid() && !ok)
            errno = EBUSY;
    }
    if (!ok) {
        // errno is saved before the handle is closed. FIsOpened is still false at this point, so
        // the object can be used for another attempt after the exception.
        int error = errno;
        FHandle.Close();
        FLocks.Forget();
        throw EKLDException(kErrCannotCreateFileInCreateAndOpenFile, {FileName, error, systemMessage(error)});
    }
    FIsOpened = true;
    FPosition = 0;
}

void TKLDDatabaseFile::OpenFile(const std::string &FileName, TKLDAccessMode AccessMode,
                                TKLDShareMode ShareMode)
{
    RequireClosed("OpenFile");
    // The enums have a fixed underlying type, so a cast integer can carry a value outside the
    // named ones; OpenHandle would quietly treat such a value as read-only or as DenyNone.
    if (AccessMode != amReadOnly && AccessMode != amReadWrite)
        throw EKLDException(kErrUnknownAccessMode, {static_cast<int>(AccessMode)});
    if (ShareMode != smExclusive && ShareMode != smShareDenyNone && ShareMode != smShareDenyWrite)
        throw EKLDException(kErrUnknownShareMode, {static_cast<int>(ShareMode)});
    FFileName = FileName;
    FAccessMode = AccessMode;
    FShareMode = ShareMode;
    if (!OpenHandle()) {
        int error = errno;
        throw EKLDException(kErrCannotOpenFileInOpenFile, {FileName, error, systemMessage(error)});
    }
    FIsOpened = true;
    FPosition = 0;
}

void TKLDDatabaseFile::CloseFile()
{
    RequireOpened("CloseFile");
    FHandle.Close();
    FLocks.Forget();
    FIsOpened = false;
    FKeepSize = false;
    FKnownSize = -1;
    // Only the page count is reset: the blocks stay allocated for the next file opened through
    // this object, and the destructor frees them.
    DropReadAhead();
}

bool TKLDDatabaseFile::ReopenDatabaseFile()
{
    // A handle that can still report its size is kept, and the caller merely repeats its
    // operation. Otherwise up to three opens are made with a second between them, so a lost file
    // can hold the caller for two seconds or more.
    if (FHandle.Valid() && platform::FileSize(FHandle) >= 0)
        return true;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            platform::SleepMs(1000);
        FHandle.Close();
        if (OpenHandle())
            return true;
    }
    return false;
}

template <typename Op> bool TKLDDatabaseFile::Retried(Op op)
{
    if (op())
        return true;
    // The reopening attempts overwrite errno, so the error of the operation itself is put back
    // when they fail. After a successful reopen, errno comes from the second run. Op can run twice
    // and must therefore be repeatable from the start.
    int error = errno;
    if (!ReopenDatabaseFile()) {
        errno = error;
        return false;
    }
    return op();
}

void TKLDDatabaseFile::Fail(const TKLDNativeError &Error, std::int64_t Position, std::int64_t Count, int Errno)
{
    // Errno comes in as an argument because this size query can change the global one. A size of
    // -1 in the message means that it could not be determined.
    std::int64_t size = FHandle.Valid() ? platform::FileSize(FHandle) : -1;
    throw EKLDException(Error, {FFileName, Position, Count, FPosition, size, Errno, systemMessage(Errno)});
}

std::int64_t TKLDDatabaseFile::GetPosition()
{
    RequireOpened("GetPosition");
    return FPosition;
}

void TKLDDatabaseFile::SetPosition(std::int64_t Position)
{
    RequireOpened("SetPosition");
    // Only negative values are refused; a position past the end is accepted, since nothing is
    // asked of the system until a transfer.
    if (Position < 0)
        throw EKLDException(kErrCannotSetFilePosition,
                            {Position, FFileName, FPosition, platform::FileSize(FHandle)});
    FPosition = Position;
}

std::int64_t TKLDDatabaseFile::GetSize()
{
    RequireOpened("GetSize");
    if (FKeepSize && FKnownSize >= 0)
        return FKnownSize;
    std::int64_t size = -1;
    if (!Retried([&] { return (size = platform::FileSize(FHandle)) >= 0; })) {
        int error = errno;
        throw EKLDException(kErrCannotGetFileSize, {FFileName, error, systemMessage(error)});
    }
    if (FKeepSize)
        FKnownSize = size;
    return size;
}

void TKLDDatabaseFile::SetSize(std::int64_t Size)
{
    RequireOpened("SetSize");
    // Forgotten before the attempt, so a failed change leaves the size to be asked again instead
    // of a wrong figure. Pages read ahead could lie beyond the new end and go as well.
    FKnownSize = -1;
    DropReadAhead();
    if (Size < 0 || !Retried([&] { return platform::SetFileSize(FHandle, Size); })) {
        int error = Size < 0 ? EINVAL : errno;
        throw EKLDException(kErrCannotTruncateFileBytes, {FFileName, Size, error, systemMessage(error)});
    }
    FPosition = Size;
    if (FKeepSize)
        FKnownSize = Size;
}

bool TKLDDatabaseFile::ReadBuffer(void *Buffer, std::int64_t Count, std::int64_t Position)
{
    RequireOpened("ReadBuffer");
    if (Position < 0 || Count < 0) {
        errno = EINVAL;
        return false;
    }
    if (ReadFromReadAhead(Buffer, Count, Position))
        return true;
    std::int64_t done = -1;
    // FPosition moves only after success, and by the bytes actually read: 1000 bytes left at 8192
    // give 9192 even when 4096 were asked for.
    if (!Retried([&] { return ReadAhead(Buffer, Count, Position, done); }))
        return false;
    FPosition = Position + done;
    return true;
}

namespace {

// Pages of a table are mostly read in file order; one read brings the pages
// that follow too, the system call paid once for all of them.
constexpr std::int32_t kReadAheadPages = 16;

} // namespace

std::int32_t TKLDDatabaseFile::ReadAheadSlot(std::int64_t Count, std::int64_t Position) const
{
    // Only a request for exactly one page on a page boundary matches. With 4096-byte pages and
    // FAheadStart 8192, position 16384 gives slot 2, while 10000 gives -1 and is read from the
    // file.
    if (FAheadPages == 0 || Count != FAheadPageSize || Position < FAheadStart ||
        (Position - FAheadStart) % Count != 0)
        return -1;
    const std::int64_t slot = (Position - FAheadStart) / Count;
    if (slot >= FAheadPages || !FAhead[static_cast<std::size_t>(slot)])
        return -1;
    return static_cast<std::int32_t>(slot);
}

bool TKLDDatabaseFile::ReadFromReadAhead(void *Buffer, std::int64_t Count, std::int64_t Position)
{
    const std::int32_t slot = ReadAheadSlot(Count, Position);
    if (slot < 0)
        return false;
    std::memcpy(Buffer, FAhead[static_cast<std::size_t>(slot)], static_cast<std::size_t>(Count));
    FPosition = Position + Count;
    return true;
}

void *TKLDDatabaseFile::TakeReadAhead(std::int64_t Count, std::int64_t Position)
{
    if (!FIsOpened)
        return nullptr;
    const std::int32_t slot = ReadAheadSlot(Count, Position);
    if (slot < 0)
        return nullptr;
    // The emptied slot marks the page as handed over, so a second request for it goes to the file.
    // The block now belongs to the caller, who can return it through KeepSpareBlock.
    void *block = std::exchange(FAhead[static_cast<std::size_t>(slot)], nullptr);
    FPosition = Position + Count;
    return block;
}

// One cache eviction's worth of page buffers, so that the reads that follow
// it take them all back.
constexpr std::size_t kSpareBlocks = 256;

bool TKLDDatabaseFile::KeepSpareBlock(void *Block, std::int64_t Count)
{
    if (Count <= 0)
        return false;
    // The spare blocks share one size, so a different Count frees them all first. Otherwise
    // NewBlock could hand out a block too small for its request.
    if (Count != FSpareSize) {
        for (void *&b : FSpare)
            MemoryManager().FreeAndNillMem(b);
        FSpare.clear();
        FSpareSize = Count;
    }
    if (FSpare.size() >= kSpareBlocks)
        return false;
    FSpare.push_back(Block);
    return true;
}

void *TKLDDatabaseFile::NewBlock(std::int64_t Count)
{
    if (Count == FSpareSize && !FSpare.empty()) {
        void *b = FSpare.back();
        FSpare.pop_back();
        return b;
    }
    return MemoryManager().GetMem(Count);
}

bool TKLDDatabaseFile::ReadAhead(void *Buffer, std::int64_t Count, std::int64_t Position, std::int64_t &Done)
{
    // A read continues the scan if it starts where the last system read ended or right after the
    // pages in memory. The second test is needed because reads served from memory leave
    // FLastReadEnd alone: after a read at 4096 with 15 pages of 4096 behind it, the next one to
    // reach here is at 69632.
    const bool follows =
        FKeepSize && Count > 0 && Count <= 64 * 1024 &&
        (Position == FLastReadEnd || (FAheadPages > 0 && Count == FAheadPageSize &&
                                      Position == FAheadStart + FAheadPages * Count));
    // Cleared before the system call, so a failed read leaves nothing to follow. The repeat by
    // Retried then takes the plain path below, without the extra pages.
    FLastReadEnd = -1;
    if (!follows) {
        // The pages read ahead stay for the scan this read came between.
        Done = platform::ReadAt(FHandle, Buffer, Count, Position);
        if (Done < 0)
            return false;
        if (FKeepSize)
            FLastReadEnd = Position + Done;
        return true;
    }
    // The slots are about to be overwritten, so none may count as valid until the read has
    // succeeded.
    FAheadPages = 0;
    if (Count != FAheadPageSize) {
        FreeReadAhead();
        FAheadPageSize = Count;
    }
    FAhead.resize(kReadAheadPages - 1, nullptr);
    platform::ReadBufferRef parts[kReadAheadPages];
    parts[0] = {Buffer, Count};
    std::int32_t used = 1;
    // Short of engine memory, the read brings what the pages it has hold.
    try {
        // Blocks nobody took are reused, and only the emptied slots need a new one. Running out of
        // memory ends the list early, leaving the parts without a gap so that slots still match
        // file positions.
        for (void *&block : FAhead) {
            if (!block)
                block = NewBlock(Count);
            parts[used++] = {block, Count};
        }
    } catch (const EKLDException &) {
    }
    const std::int64_t got = platform::ReadAtScattered(FHandle, parts, used, Position);
    if (got < 0)
        return false;
    Done = std::min(got, Count);
    // Only whole pages are kept; a page cut by the end of the file is read
    // again when asked for.
    FAheadStart = Position + Count;
    // With pages of 4096 and 20000 bytes read, 15904 lie after the requested page and 3 whole
    // pages are kept. A read that ends within the requested page keeps none.
    FAheadPages = static_cast<std::int32_t>(std::max<std::int64_t>(got - Count, 0) / Count);
    FLastReadEnd = Position + Done;
    return true;
}

void TKLDDatabaseFile::FreeReadAhead()
{
    FAheadPages = 0;
    for (void *&block : FAhead)
        if (block)
            MemoryManager().FreeAndNillMem(block);
    FAhead.clear();
    for (void *&block : FSpare)
        MemoryManager().FreeAndNillMem(block);
    FSpare.clear();
}

void TKLDDatabaseFile::ReadBuffer(void *Buffer, std::int64_t Count, std::int64_t Position, const TKLDNativeError &Error)
{
    // Each call already retries inside, so the system may be asked up to four times before the
    // exception.
    if (!ReadBuffer(Buffer, Count, Position) && !ReadBuffer(Buffer, Count, Position))
        Fail(Error, Position, Count, errno);
}

void TKLDDatabaseFile::WriteBuffer(const void *Buffer, std::int64_t Count, std::int64_t Position,
                                   const TKLDNativeError &Error)
{
    const platform::WriteBufferRef one{Buffer, Count};
    WriteBuffers(&one, 1, Position, Error);
}

void TKLDDatabaseFile::WriteBuffers(const platform::WriteBufferRef *Buffers, std::int32_t Count, std::int64_t Position,
                                    const TKLDNativeError &Error)
{
    RequireOpened("WriteBuffer");
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < Count; ++i)
        total += Buffers[i].Count;
    if (Position < 0)
        throw EKLDException(TKLDNativeError{Error.Code, kErrCannotSetFilePosition.Text},
                            {Position, FFileName, FPosition, platform::FileSize(FHandle)});
    // The size stays unknown if the write fails, since part of it may have reached the file. After
    // success it only grows: 12288 known and 4096 bytes written at 12288 give 16384, while a write
    // inside the file leaves it unchanged.
    const std::int64_t known = FKnownSize;
    FKnownSize = -1;
    DropReadAhead();
    if (!Retried([&] { return platform::WriteAtGathered(FHandle, Buffers, Count, Position) == total; }))
        Fail(Error, Position, total, errno);
    FPosition = Position + total;
    if (known >= 0)
        FKnownSize = std::max(known, Position + total);
}

void TKLDDatabaseFile::StartWriteBack(std::int64_t Position, std::int64_t Count)
{
    RequireOpened("StartWriteBack");
    platform::StartWriteBack(FHandle, Position, Count);
}

void TKLDDatabaseFile::FlushFileBuffers()
{
    RequireOpened("FlushFileBuffers");
    if (!Retried([&] { return platform::FlushFile(FHandle); })) {
        int error = errno;
        throw EKLDException(kErrCannotFlushFileBuffers, {FFileName, error, systemMessage(error)});
    }
}

bool TKLDDatabaseFile::LockByte(std::int64_t Offset, std::int32_t Count)
{
    RequireOpened("LockByte");
    if (FLocks.Lock(FHandle, Offset, Count))
        return true;
    if (isLockConflict(errno) || !ReopenDatabaseFile())
        return false;
    return FLocks.Lock(FHandle, Offset, Count);
}

bool TKLDDatabaseFile::UnlockByte(std::int64_t Offset, std::int32_t Count)
{
    RequireOpened("UnlockByte");
    return FLocks.Unlock(FHandle, Offset, Count);
}

bool TKLDDatabaseFile::IsRegionLocked(std::int64_t Offset, std::int32_t Count)
{
    RequireOpened(Count == 1 ? "IsByteLocked" : "IsRegionLocked");
    return FLocks.IsLocked(FHandle, Offset, Count);
}

bool TKLDDatabaseFile::FindSignature(std::int64_t &Offset)
{
    constexpr std::int64_t window = 10000;
    constexpr std::int64_t probe = KLDSignatureSize + 2;
    std::int64_t kept = FPosition;
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(window));
    bool found = false;
    std::int64_t size = GetSize();
    // An ordinary file starts with the signature, so this short read usually spares the search.
    if (size >= 92 && ReadBuffer(buf.data(), 92, 0) && signatureAt(buf.data())) {
        Offset = 0;
        found = true;
    }
    // Windows overlap by probe - 1 bytes: every offset is tested once, with
    // its bytes inside one window.
    for (std::int64_t pos = 0; !found && pos + probe <= size; pos += window - probe + 1) {
        std::int64_t n = std::min(window, size - pos);
        std::fill(buf.begin(), buf.end(), 0);
        if (!ReadBuffer(buf.data(), n, pos))
            break;
        for (std::int64_t i = 0; i + probe <= n; ++i)
            if (signatureAt(buf.data() + i)) {
                Offset = pos + i;
                found = true;
                break;
            }
    }
    // The reads above moved FPosition, so it is restored whether or not the signature was found.
    FPosition = kept;
    return found;
}
