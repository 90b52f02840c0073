/*
 * Moves bytes between memory and files through one position-based interface. The base class builds
 * its exact-count transfers and block copies on the virtual Read, Write, Seek and SetSize, so a
 * further kind of stream gets them by supplying those. The memory and file streams each keep their
 * own FPosition, which Seek sets and a successful Read or Write advances. The temporary stream
 * forwards to one of these two, and changes from memory to file inside Write. Short counts from
 * Read and Write become exceptions in the block copies and the free helpers.
 */
#include "db/storage/common/stream.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace {

// A piece buffer of the engine allocator, freed on every way out.
class PieceBuffer {
public:
    explicit PieceBuffer(std::int64_t size) : FData(MemoryManager().AllocMem(size)) {}
    // The destructor frees the block, so a copy would free it twice.
    PieceBuffer(const PieceBuffer &) = delete;
    PieceBuffer &operator=(const PieceBuffer &) = delete;
    ~PieceBuffer() { MemoryManager().FreeAndNillMem(FData); }
    void *Data() const { return FData; }

private:
    void *FData;
};

} // namespace

// ---------------------------------------------------------------------------
// TKLDStream

TKLDStream::TKLDStream() = default;
TKLDStream::~TKLDStream() = default;

// Found by seeking to the end and back, so it needs nothing but Seek; the position is the same
// afterwards.
std::int64_t TKLDStream::GetSize()
{
    std::int64_t pos = Seek(0, soCurrent);
    std::int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

// The mutex is recursive: a thread may lock again while it holds the lock, and must unlock as
// often. The transfers in this class do not take it, so a caller that needs several of them to
// stay together locks around them.
void TKLDStream::Lock() { FLock.lock(); }
void TKLDStream::Unlock() { FLock.unlock(); }

void TKLDStream::ReadBuffer(void *Buffer, std::int64_t Count)
{
    // A Count of 0 returns before Read is called. After a short read the bytes that did arrive are
    // in Buffer and the position has moved past them.
    if (Count != 0 && Read(Buffer, Count) != Count)
        throw std::runtime_error("Stream read error");
}

void TKLDStream::WriteBuffer(const void *Buffer, std::int64_t Count)
{
    if (Count != 0 && Write(Buffer, Count) != Count)
        throw std::runtime_error("Stream write error");
}

void TKLDStream::DoProgress(double PercentDone)
{
    // Calling an empty std::function would throw, so a stream without a handler skips the event.
    if (OnProgress)
        OnProgress(this, PercentDone);
}

// Copies the whole content, from position 0, to wherever Stream stands. Once the copy is complete
// both positions are put back, so Stream ends up at the start of the copied bytes, not after them.
void TKLDStream::SaveToStream(TKLDStream &Stream)
{
    // With a block of 0 bytes each piece would be empty and the loop below would never advance.
    if (BlockSize == 0)
        throw EKLDException(kErrStreamBlockSizeInSaveToStream);
    const std::int64_t ownPosition = GetPosition();
    const std::int64_t otherPosition = Stream.GetPosition();
    SetPosition(0);
    DoProgress(0);
    const std::int64_t size = GetSize();
    {
        // With the default block of 102400, 250000 bytes go as 102400, 102400 and 45200, reporting
        // 40.96, 81.92 and 100 percent. An empty stream skips the loop, and with it the division
        // by size.
        PieceBuffer piece(BlockSize);
        std::int64_t copied = 0;
        while (copied < size) {
            const std::int64_t n = std::min<std::int64_t>(BlockSize, size - copied);
            const std::int64_t at = GetPosition();
            const std::int64_t got = Read(piece.Data(), n);
            if (got != n)
                throw EKLDException(kErrCannotReadFromStreamInSaveToStream, {at, GetSize(), n, got});
            // Taken before the write, because a short write moves the position and the error must
            // tell where the piece began.
            const std::int64_t otherAt = Stream.GetPosition();
            const std::int64_t put = Stream.Write(piece.Data(), n);
            if (put != n)
                throw EKLDException(kErrCannotWriteStreamInSaveToStream, {otherAt, Stream.GetSize(), n, put});
            copied += n;
            DoProgress(static_cast<double>(copied) / static_cast<double>(size) * 100.0);
        }
    }
    SetPosition(ownPosition);
    Stream.SetPosition(otherPosition);
    DoProgress(100);
}

// Takes the source from its first byte, wherever its position is.
void TKLDStream::LoadFromStream(TKLDStream &Stream)
{
    LoadFromStreamWithPosition(Stream, 0, Stream.GetSize());
}

// Replaces the content with StreamSize bytes of Stream starting at FromPosition. A range that runs
// past the source's end shows up as a short read and raises.
void TKLDStream::LoadFromStreamWithPosition(TKLDStream &Stream, std::int64_t FromPosition,
                                            std::int64_t StreamSize)
{
    if (BlockSize == 0)
        throw EKLDException(kErrStreamBlockSizeInLoadFromStreamWithPosition);
    const std::int64_t ownPosition = GetPosition();
    const std::int64_t otherPosition = Stream.GetPosition();
    Stream.SetPosition(FromPosition);
    // The old content goes before the first piece arrives, so a copy that fails later leaves only
    // the pieces written so far.
    SetSize(0);
    SetPosition(0);
    DoProgress(0);
    {
        PieceBuffer piece(BlockSize);
        const std::int64_t end = FromPosition + StreamSize;
        std::int64_t at;
        // The source's own position drives the loop, so nothing else may move it during the copy.
        while ((at = Stream.GetPosition()) < end) {
            const std::int64_t n = std::min<std::int64_t>(BlockSize, end - at);
            const std::int64_t got = Stream.Read(piece.Data(), n);
            if (got != n)
                throw EKLDException(kErrCannotReadFromStreamInLoadFromStreamWithPosition, {at, Stream.GetSize(), n, got});
            const std::int64_t ownAt = GetPosition();
            const std::int64_t put = Write(piece.Data(), n);
            if (put != n)
                throw EKLDException(kErrCannotWriteStreamInLoadFromStreamWithPosition, {ownAt, GetSize(), n, put});
            // Measured against the whole source, not the requested range: 200 bytes from position
            // 600 of a 1000-byte source report 80 here, and the closing call brings 100.
            DoProgress(static_cast<double>(Stream.GetPosition()) /
                       static_cast<double>(Stream.GetSize()) * 100.0);
        }
    }
    SetPosition(ownPosition);
    Stream.SetPosition(otherPosition);
    DoProgress(100);
}

void TKLDStream::LoadFromFile(const std::string &FileName)
{
    // The low four bits of 0x20 are 0, which opens for reading. A file that cannot be opened
    // raises here, before LoadFromStream drops the present content.
    TKLDFileStream file(FileName, 0x20);
    LoadFromStream(file);
}

void TKLDStream::SaveToFile(const std::string &FileName)
{
    // The old file is replaced whole or not at all: the stream is written to
    // a file beside it, put in its place once complete.
    platform::ReplacingFile replacing(FileName);
    if (!replacing.Valid())
        throw EKLDException(kErrCannotCreateFileInFileStream, {FileName});
    {
        // The inner scope ends the file stream before Commit puts the file in place. An exception
        // from SaveToStream leaves the function without reaching Commit.
        TKLDFileStream file(replacing.TemporaryPath(), TKLDFileStream::fmCreate);
        SaveToStream(file);
    }
    if (!replacing.Commit())
        throw std::runtime_error("Stream write error");
}

// ---------------------------------------------------------------------------
// TKLDMemoryStream

TKLDMemoryStream::TKLDMemoryStream(void *Buffer, std::int32_t DefaultAllocatedSize)
{
    // An adopted block counts as full: its size in the allocator becomes both size and capacity,
    // and the destructor frees it, so the caller must not. A reserved block sets only the
    // capacity, and the stream still reads as empty.
    if (Buffer) {
        FCapacity = FSize = static_cast<std::int32_t>(MemoryManager().GetMemoryBufferSize(Buffer));
        FBuffer = static_cast<unsigned char *>(Buffer);
    } else if (DefaultAllocatedSize > 0) {
        FBuffer = MemoryManager().GetMemAs<unsigned char>(DefaultAllocatedSize);
        FCapacity = DefaultAllocatedSize;
    }
}

TKLDMemoryStream::~TKLDMemoryStream()
{
    if (FBuffer)
        MemoryManager().FreeAndNil(FBuffer);
}

void TKLDMemoryStream::SetSize(std::int64_t NewSize)
{
    // Size 0 or below gives the block back, capacity included, so a reserve made by the
    // constructor is lost too.
    if (NewSize <= 0) {
        if (FBuffer)
            MemoryManager().FreeAndNil(FBuffer);
        FSize = FCapacity = 0;
    } else if (!FBuffer) {
        FBuffer = MemoryManager().GetMemAs<unsigned char>(NewSize);
        FSize = FCapacity = static_cast<std::int32_t>(NewSize);
    } else {
        if (FCapacity < NewSize) {
            // Twice the need, so that appends reallocate only now and then;
            // never beyond what one block can hold.
            const std::int64_t grown = std::max<std::int64_t>(
                NewSize, std::min<std::int64_t>(NewSize * 2, std::numeric_limits<std::int32_t>::max()));
            // A capacity of 100 asked to hold 150 grows to 300, while FSize becomes 150. Shrinking
            // skips this and keeps the block for later growth.
            MemoryManager().Realloc(FBuffer, grown);
            FCapacity = static_cast<std::int32_t>(grown);
        }
        FSize = static_cast<std::int32_t>(NewSize);
    }
    // Cutting the content pulls a position beyond the new end back to it.
    if (FPosition > FSize)
        FPosition = FSize;
}

std::int64_t TKLDMemoryStream::Read(void *Buffer, std::int64_t Count)
{
    // Seek accepts targets outside the content, so they are caught here. This also covers a stream
    // without a buffer, whose FSize is 0.
    if (FPosition < 0 || FPosition >= FSize || Count < 1)
        return 0;
    // Near the end fewer bytes move: at position 8 of 10, a Count of 5 yields 2.
    const std::int64_t n = std::min<std::int64_t>(Count, FSize - FPosition);
    std::memcpy(Buffer, FBuffer + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

std::int64_t TKLDMemoryStream::Write(const void *Buffer, std::int64_t Count)
{
    if (FPosition < 0 || Count < 1)
        return 0;
    const std::int64_t end = FPosition + Count;
    if (end > FSize) {
        const std::int64_t oldSize = FSize;
        // The new size lies beyond FPosition, so SetSize does not move it. With 10 bytes and the
        // position at 15, writing 5 sets the size to 20, zeroes bytes 10 to 14 and fills 15 to 19.
        SetSize(end);
        // A write past the end leaves no stale heap bytes in the gap.
        if (FPosition > oldSize)
            std::memset(FBuffer + oldSize, 0, static_cast<std::size_t>(FPosition - oldSize));
    }
    std::memcpy(FBuffer + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition = end;
    return Count;
}

// Takes any target unchecked, even a negative one, and leaves it to Read and Write to move nothing
// there. An unknown origin rewinds to 0.
std::int64_t TKLDMemoryStream::Seek(std::int64_t Offset, int Origin)
{
    switch (Origin) {
    case soBeginning:
        FPosition = Offset;
        break;
    case soCurrent:
        FPosition += Offset;
        break;
    case soEnd:
        FPosition = FSize + Offset;
        break;
    default:
        FPosition = 0;
    }
    return FPosition;
}

// ---------------------------------------------------------------------------
// TKLDFileStream

TKLDFileStream::TKLDFileStream(const std::string &FileName, std::uint16_t Mode, bool IsTemporary)
    : FFileName(FileName), FMode(Mode), FIsTemporary(IsTemporary)
{
    if (Mode == fmCreate) {
        FHandle = platform::CreateFile(FileName);
        if (!FHandle.Valid())
            throw EKLDException(kErrCannotCreateFileInFileStream, {FileName});
    } else {
        // Mode 0x42 gives access 2, read and write. An access above 2 opens nothing, and the
        // invalid handle then raises the same error as a failed open.
        const int access = Mode & 0x0F;
        if (access <= 2) {
            FHandle = platform::OpenFile(FileName, access == 0   ? platform::FileAccess::Read
                                                   : access == 1 ? platform::FileAccess::Write
                                                                 : platform::FileAccess::ReadWrite);
        }
        if (!FHandle.Valid())
            throw EKLDException(kErrCannotOpenFileInFileStream, {FileName, static_cast<int>(Mode)});
    }
    // Deleted on close, and on a kill too: the open handle is all that keeps it.
    if (IsTemporary)
        platform::RemoveFile(FileName);
}

// Here IsTemporary is only remembered and no name is removed, so the caller hands over a file
// whose name is already dealt with.
TKLDFileStream::TKLDFileStream(platform::FileHandle Handle, const std::string &FileName,
                               bool IsTemporary)
    : FHandle(std::move(Handle)), FFileName(FileName), FMode(fmCreate), FIsTemporary(IsTemporary)
{
    if (!FHandle.Valid())
        throw EKLDException(kErrCannotCreateFileInFileStream, {FileName});
}

TKLDFileStream::~TKLDFileStream() = default;

void TKLDFileStream::SetSize(std::int64_t NewSize)
{
    const std::int64_t remembered = FPosition;
    if (!platform::SetFileSize(FHandle, NewSize))
        throw std::system_error(errno, std::generic_category(), "Cannot set the size of " + FFileName);
    // The position stays within a file that was cut: from 500, a new size of 200 leaves it at 200,
    // while a size of 900 keeps 500.
    FPosition = NewSize < remembered ? NewSize : remembered;
}

std::int64_t TKLDFileStream::Read(void *Buffer, std::int64_t Count)
{
    if (FPosition < 0 || Count < 1)
        return 0;
    // The offset is passed with each call, so FPosition alone decides where the stream reads and
    // writes. A failed call is reported as 0 bytes and leaves it unchanged.
    const std::int64_t n = platform::ReadAt(FHandle, Buffer, Count, FPosition);
    if (n <= 0)
        return 0;
    FPosition += n;
    return n;
}

std::int64_t TKLDFileStream::Write(const void *Buffer, std::int64_t Count)
{
    if (FPosition < 0 || Count < 1)
        return 0;
    const std::int64_t n = platform::WriteAt(FHandle, Buffer, Count, FPosition);
    if (n <= 0)
        return 0;
    FPosition += n;
    return n;
}

// A refused seek returns -1 and keeps the old position. A target past the end is accepted.
std::int64_t TKLDFileStream::Seek(std::int64_t Offset, int Origin)
{
    std::int64_t target;
    switch (Origin) {
    case soBeginning:
        target = Offset;
        break;
    case soCurrent:
        target = FPosition + Offset;
        break;
    case soEnd: {
        const std::int64_t size = platform::FileSize(FHandle);
        if (size < 0)
            return -1;
        target = size + Offset;
        break;
    }
    default:
        return -1;
    }
    // As the system's own seek: a position before the start is refused.
    if (target < 0)
        return -1;
    FPosition = target;
    return FPosition;
}

std::int64_t TKLDFileStream::GetSize() { return platform::FileSize(FHandle); }

// ---------------------------------------------------------------------------
// TKLDTemporaryStream

TKLDTemporaryStream::TKLDTemporaryStream(bool DisableTempFiles)
    : FMemoryStream(std::make_unique<TKLDMemoryStream>()), FDisableTempFiles(DisableTempFiles)
{
}

TKLDTemporaryStream::~TKLDTemporaryStream() = default;

// Just one of the two streams exists at a time, and FInMemory tells which; MoveToFile changes all
// three together.
TKLDStream &TKLDTemporaryStream::Current()
{
    if (FInMemory)
        return *FMemoryStream;
    return *FFileStream;
}

void TKLDTemporaryStream::MoveToFile()
{
    // The file is filled through a local pointer, and the members change only after the last step
    // that can raise. LoadFromStream puts the memory stream's position back, so the file takes
    // over the position the caller had.
    std::unique_ptr<TKLDFileStream> file = CreateTemporaryFileStream();
    file->LoadFromStream(*FMemoryStream);
    file->SetPosition(FMemoryStream->GetPosition());
    FFileStream = std::move(file);
    FMemoryStream.reset();
    FInMemory = false;
}

// Only Write checks MemoryLimit: a larger size set here stays in memory until the next write.
void TKLDTemporaryStream::SetSize(std::int64_t NewSize) { Current().SetSize(NewSize); }

std::int64_t TKLDTemporaryStream::Read(void *Buffer, std::int64_t Count)
{
    return Current().Read(Buffer, Count);
}

std::int64_t TKLDTemporaryStream::Write(const void *Buffer, std::int64_t Count)
{
    // Count is added to the size, not to the position: at the default limit of 1048576, a full
    // stream moves to a file even for one byte rewritten at its start. Reaching the limit exactly
    // stays in memory.
    if (FInMemory && !FDisableTempFiles && FMemoryStream->GetSize() + Count > MemoryLimit)
        MoveToFile();
    return Current().Write(Buffer, Count);
}

std::int64_t TKLDTemporaryStream::Seek(std::int64_t Offset, int Origin)
{
    return Current().Seek(Offset, Origin);
}

std::int64_t TKLDTemporaryStream::GetSize() { return Current().GetSize(); }

// ---------------------------------------------------------------------------
// Free helpers

std::unique_ptr<TKLDFileStream> CreateTemporaryFileStream()
{
    // This pattern only labels the stream in errors and FileName(); the open handle is what
    // reaches the file.
    const std::string name = platform::TempFolder() + "/KLD*.tmp";
    platform::FileHandle handle = platform::CreateTempFile("KLD");
    if (!handle.Valid())
        throw EKLDException(kErrCannotCreateFileInFileStream, {name});
    return std::make_unique<TKLDFileStream>(std::move(handle), name, true);
}

void WriteBufferToStream(const void *Buffer, std::int64_t Count, TKLDStream &Stream, const TKLDNativeError &Error)
{
    // Read before the transfer, since a short one moves the position. The error carries that
    // position, the stream's size, the bytes asked for and the bytes moved.
    const std::int64_t at = Stream.GetPosition();
    const std::int64_t put = Stream.Write(Buffer, Count);
    if (put < Count)
        throw EKLDException(Error, {at, Stream.GetSize(), Count, put});
}

void ReadBufferFromStream(void *Buffer, std::int64_t Count, TKLDStream &Stream, const TKLDNativeError &Error)
{
    const std::int64_t at = Stream.GetPosition();
    const std::int64_t got = Stream.Read(Buffer, Count);
    if (got < Count)
        throw EKLDException(Error, {at, Stream.GetSize(), Count, got});
}

void SetStreamPosition(TKLDStream &Stream, const TKLDNativeError &Error, std::int64_t NewPosition)
{
    const std::int64_t remembered = Stream.GetPosition();
    Stream.SetPosition(NewPosition);
    // SetPosition drops the result of Seek, so the position is read back. A file stream at 50 sent
    // to -1 stays at 50, and the error carries -1, 50 and the size.
    if (Stream.GetPosition() != NewPosition)
        throw EKLDException(Error, {NewPosition, remembered, Stream.GetSize()});
}
