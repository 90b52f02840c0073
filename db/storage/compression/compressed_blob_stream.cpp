#include "db/storage/compression/compressed_blob_stream.h"

#include "db/storage/compression/crc32.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr int HeaderSize = 20;

// A buffer of the engine allocator, freed with the object.
struct EngineBuffer {
    void *Data = nullptr;
    EngineBuffer() = default;
    explicit EngineBuffer(std::int64_t Size) : Data(MemoryManager().AllocMem(Size)) {}
    EngineBuffer(EngineBuffer &&o) noexcept : Data(o.Data) { o.Data = nullptr; }
    EngineBuffer &operator=(EngineBuffer &&) = delete;
    ~EngineBuffer()
    {
        if (Data)
            MemoryManager().FreeAndNillMem(Data);
    }
    std::uint8_t *Bytes() { return static_cast<std::uint8_t *>(Data); }
};

// The stream's critical section for the length of one call.
class StreamLock {
public:
    explicit StreamLock(TKLDStream &S) : FS(S) { FS.Lock(); }
    ~StreamLock() { FS.Unlock(); }
    StreamLock(const StreamLock &) = delete;
    StreamLock &operator=(const StreamLock &) = delete;

private:
    TKLDStream &FS;
};

} // namespace

struct TKLDCompressedBLOBStream::Block {
    EngineBuffer Buffer;
    std::int32_t Size = 0;
};

TKLDCompressedBLOBStream::TKLDCompressedBLOBStream(TKLDStream *Stream,
                                                   const TKLDBLOBDescriptor &BLOBDescriptor,
                                                   bool ToCreate, bool ToRepair)
    : FCompressedStream(Stream), FBLOBDescriptor(BLOBDescriptor),
      FCompressionAlgorithm(BLOBDescriptor.CompressionAlgorithm),
      FCompressionMode(BLOBDescriptor.CompressionMode), FToRepair(ToRepair),
      FStartPosition(BLOBDescriptor.StartPosition), FBlockSize(BLOBDescriptor.BlockSize)
{
    TKLDStream &s = *FCompressedStream;
    s.SetPosition(FStartPosition);
    if (s.Position() != FStartPosition)
        throw EKLDException(kErrCannotSetStreamPositionInCompressedBLOBStream4, {FStartPosition, s.Position(), s.Size()});

    if (FCompressionAlgorithm == acaNone) {
        if (s.Position() != FStartPosition)
            throw EKLDException(kErrCannotSetStreamPositionInCompressedBLOBStream, {FStartPosition, s.Position(), s.Size()});
        if (ToCreate) {
            FUncompressedSize = 0;
        } else {
            FUncompressedSize = FBLOBDescriptor.UncompressedSize;
            if (!FToRepair && s.Size() - FStartPosition < FUncompressedSize)
                throw EKLDException(kErrStreamSizeInCompressedBLOBStream,
                                    {s.Size(), FStartPosition + FUncompressedSize});
        }
        FBLOBDescriptor.UncompressedSize = FUncompressedSize;
        return;
    }

    // A block size of 0 would leave no way to find a block: take the default.
    if (ToCreate || FBlockSize <= 0) {
        if (FBlockSize <= 0)
            FBlockSize = GetBlockSizeByCompressionMode(FCompressionMode);
        FBLOBDescriptor.BlockSize = FBlockSize;
    }
    if (ToCreate)
        FBLOBDescriptor.NumBlocks = 0;

    if (s.Position() != FStartPosition)
        throw EKLDException(kErrCannotSetStreamPositionInCompressedBLOBStream2, {FStartPosition, s.Position(), s.Size()});
    std::uint8_t raw[HeaderSize];
    for (std::int64_t i = 0; i < FBLOBDescriptor.NumBlocks; ++i) {
        const std::int64_t at = s.Position();
        if (s.Size() - at < HeaderSize) {
            if (FToRepair) {
                FBLOBDescriptor.NumBlocks = i;
                break;
            }
            throw EKLDException(kErrStreamSizeInCompressedBLOBStream2, {s.Size(), at + HeaderSize});
        }
        ReadBufferFromStream(raw, HeaderSize, s, kErrCannotReadFromStreamInFCompressedStream);
        const TKLDCompressedStreamBlockHeader h = LoadBlockHeader(raw);
        // Block positions and sizes drive every later read: a header that
        // does not describe a block lying whole in the stream ends the chain.
        const bool sound = h.CompressedSize > 0 && h.UncompressedSize > 0 &&
                           h.UncompressedSize <= FBlockSize &&
                           h.OffsetToNextHeader == std::int64_t(h.CompressedSize) + HeaderSize;
        const std::int64_t next = at + h.OffsetToNextHeader;
        if (!sound || next > s.Size()) {
            if (FToRepair) {
                FBLOBDescriptor.NumBlocks = i;
                break;
            }
            throw EKLDException(kErrCannotSetStreamPositionInCompressedBLOBStream3, {next, at, s.Size()});
        }
        FUncompressedSize += h.UncompressedSize;
        FCompressedBlocksSize += h.CompressedSize;
        FHeaders.AppendItem(h, at);
        s.SetPosition(next);
        if (s.Position() != next)
            throw EKLDException(kErrCannotSetStreamPositionInCompressedBLOBStream3, {next, at, s.Size()});
    }
    FBLOBDescriptor.UncompressedSize = FUncompressedSize;
    CompressionRate();
}

TKLDCompressedBLOBStream::~TKLDCompressedBLOBStream() = default;

std::int64_t TKLDCompressedBLOBStream::GetSize() { return FUncompressedSize; }

std::int64_t TKLDCompressedBLOBStream::CompressedSize() { return FCompressedStream->Size(); }

double TKLDCompressedBLOBStream::CompressionRate()
{
    if (FCompressionAlgorithm == acaNone || FUncompressedSize <= 0)
        FCompressionRate = 0;
    else
        FCompressionRate =
            (1.0 - double(FCompressedBlocksSize) / double(FUncompressedSize)) * 100.0;
    return FCompressionRate;
}

void TKLDCompressedBLOBStream::SetUnderlyingPosition(std::int64_t Target, const TKLDNativeError &Error)
{
    TKLDStream &s = *FCompressedStream;
    const std::int64_t before = s.Position();
    s.SetPosition(Target);
    if (s.Position() != Target)
        throw EKLDException(Error, {Target, before, s.Size()});
}

TKLDCompressedBLOBStream::Block TKLDCompressedBLOBStream::DecompressBlock(std::int64_t k)
{
    const TKLDCompressedStreamBlockHeader &h = FHeaders.Items[std::size_t(k)];
    TKLDStream &s = *FCompressedStream;
    // A damaged header must not drive an allocation or a read.
    if (h.CompressedSize <= 0 || h.UncompressedSize <= 0 || h.UncompressedSize > FBlockSize)
        throw EKLDException(kErrDecompressBufferFailed,
                            {int(FCompressionAlgorithm), h.CompressedSize, h.UncompressedSize});
    EngineBuffer in(h.CompressedSize);
    s.SetPosition(FHeaders.Positions[std::size_t(k)] + HeaderSize);
    const std::int64_t at = s.Position();
    const std::int64_t got = s.Read(in.Data, h.CompressedSize);
    if (got != h.CompressedSize)
        throw EKLDException(kErrCannotReadFromStreamInDecompressBlock, {at, s.Size(), h.CompressedSize, got});
    Block b;
    b.Size = h.UncompressedSize;
    if (!DecompressBuffer(FCompressionAlgorithm, in.Data, h.CompressedSize, b.Size, b.Buffer.Data))
        throw EKLDException(kErrDecompressBufferFailed,
                            {int(FCompressionAlgorithm), h.CompressedSize, b.Size});
    if (b.Size != h.UncompressedSize)
        throw EKLDException(kErrDecompressedSizeMismatch,
                            {b.Size, h.UncompressedSize});
    const std::uint32_t crc = CalculateCRC32(0, b.Buffer.Data, b.Size);
    if (crc != h.Crc32)
        throw EKLDException(kErrDecompressedChecksumMismatch, {crc, h.Crc32});
    return b;
}

void TKLDCompressedBLOBStream::CompressBlock(TKLDCompressedStreamBlockHeader &Header,
                                             const void *Data, std::int32_t Size, void *&Out)
{
    Header.UncompressedSize = Size;
    Header.Crc32 = CalculateCRC32(0, Data, Size);
    std::int32_t outSize = 0;
    if (!CompressBuffer(FCompressionAlgorithm, FCompressionMode, Data, Size, Out, outSize))
        throw EKLDException(kErrCompressBufferFailed,
                            {int(FCompressionAlgorithm), int(FCompressionMode), Size, outSize});
    Header.CompressedSize = outSize;
}

void TKLDCompressedBLOBStream::WriteBlock(std::int64_t c, const void *Data, std::int32_t Size)
{
    // The header in the list changes only once the block is compressed.
    TKLDCompressedStreamBlockHeader &h = FHeaders.Items[std::size_t(c)];
    const std::int32_t oldCompressed = h.CompressedSize;
    EngineBuffer out;
    TKLDCompressedStreamBlockHeader nh = h;
    CompressBlock(nh, Data, Size, out.Data);
    h = nh;
    h.OffsetToNextHeader = std::int64_t(h.CompressedSize) + HeaderSize;
    FCompressedBlocksSize += h.CompressedSize - oldCompressed;
    TKLDStream &s = *FCompressedStream;
    SetUnderlyingPosition(FHeaders.Positions[std::size_t(c)], kErrCannotSetStreamPositionInWriteBlock);
    std::uint8_t raw[HeaderSize];
    StoreBlockHeader(h, raw);
    std::int64_t at = s.Position();
    std::int64_t put = s.Write(raw, HeaderSize);
    if (put != HeaderSize)
        throw EKLDException(kErrCannotWriteStreamInCompressedBLOBStreamWriteBlock, {at, s.Size(), HeaderSize, put});
    at = s.Position();
    put = s.Write(out.Data, h.CompressedSize);
    if (put != h.CompressedSize)
        throw EKLDException(kErrCannotWriteStreamInCompressedBLOBStreamWriteBlock2, {at, s.Size(), h.CompressedSize, put});
}

std::int64_t TKLDCompressedBLOBStream::Read(void *Buffer, std::int64_t Count)
{
    StreamLock lock(*this);
    TKLDStream &s = *FCompressedStream;
    if (FCompressionAlgorithm == acaNone) {
        const std::int64_t got = s.Read(Buffer, Count);
        FPosition = s.Position() - FStartPosition;
        return got;
    }
    if (Count <= 0 || FPosition < 0 || FPosition >= FUncompressedSize)
        return 0;
    auto *out = static_cast<std::uint8_t *>(Buffer);
    std::int64_t done = 0;
    FCurrentBlock = FPosition / FBlockSize;
    while (FPosition < FUncompressedSize && done < Count) {
        Block b = DecompressBlock(FCurrentBlock);
        const std::int64_t offset = FPosition % FBlockSize;
        const std::int64_t n = std::min({std::int64_t(FBlockSize) - offset, Count - done,
                                         FUncompressedSize - FPosition,
                                         std::int64_t(b.Size) - offset});
        if (n <= 0)
            throw EKLDException(kErrCannotReadFromStreamInRead, {n});
        std::memcpy(out + done, b.Buffer.Bytes() + offset, std::size_t(n));
        done += n;
        if (done < Count)
            ++FCurrentBlock;
        FPosition += n;
    }
    return done;
}

std::int64_t TKLDCompressedBLOBStream::Write(const void *Buffer, std::int64_t Count)
{
    StreamLock lock(*this);
    TKLDStream &s = *FCompressedStream;
    if (FCompressionAlgorithm == acaNone) {
        const std::int64_t put = s.Write(Buffer, Count);
        FUncompressedSize = s.Size() - FStartPosition;
        FPosition = s.Position() - FStartPosition;
        FBLOBDescriptor.UncompressedSize = FUncompressedSize;
        return put;
    }
    if (Count <= 0 || FPosition < FUncompressedSize) {
        FBLOBDescriptor.UncompressedSize = FUncompressedSize;
        CompressionRate();
        return 0;
    }
    if (FPosition > FUncompressedSize) {
        const std::int64_t target = FPosition;
        SetSize(target);
        Seek(target, soBeginning);
        if (FPosition != target)
            throw EKLDException(kErrCannotSetStreamPositionInWrite, {target, FPosition, FUncompressedSize});
        if (FUncompressedSize != target)
            throw EKLDException(kErrInvalidStreamSizeInWrite, {FUncompressedSize, target});
    }
    const auto *in = static_cast<const std::uint8_t *>(Buffer);
    std::int64_t taken = 0;
    const std::int64_t offset = FPosition % FBlockSize;
    if (offset > 0) {
        // The last block is partly filled: complete it and rewrite it in place.
        const std::int64_t last = FHeaders.ItemCount - 1;
        Block b = DecompressBlock(last);
        EngineBuffer full(FBlockSize);
        std::memcpy(full.Data, b.Buffer.Data, std::size_t(b.Size));
        const std::int64_t n = std::min<std::int64_t>(Count, FBlockSize - offset);
        std::memcpy(full.Bytes() + offset, in, std::size_t(n));
        WriteBlock(last, full.Data, std::int32_t(offset + n));
        taken = n;
        FUncompressedSize += n;
        FPosition += n;
    }
    if (taken < Count) {
        const std::int64_t remaining = Count - taken;
        const std::int64_t newBlocks = (remaining + FBlockSize - 1) / FBlockSize;
        std::int64_t start = FStartPosition;
        if (FHeaders.ItemCount > 0) {
            const std::size_t last = std::size_t(FHeaders.ItemCount - 1);
            start = FHeaders.Positions[last] + FHeaders.Items[last].OffsetToNextHeader;
        }
        SetUnderlyingPosition(start, kErrCannotSetStreamPositionInCompressedBLOBStreamWrite);
        const std::int64_t first = FHeaders.ItemCount;
        FHeaders.SetSize(first + newBlocks);
        for (std::int64_t i = 0; i < newBlocks; ++i) {
            const std::int64_t n = std::min<std::int64_t>(FBlockSize, Count - taken);
            const std::size_t c = std::size_t(first + i);
            FHeaders.Items[c] = {};
            FHeaders.Positions[c] = s.Position();
            try {
                WriteBlock(first + i, in + taken, std::int32_t(n));
            } catch (...) {
                // Only the blocks written completely stay in the list.
                FHeaders.SetSize(first + i);
                FBLOBDescriptor.NumBlocks = FHeaders.ItemCount;
                FBLOBDescriptor.UncompressedSize = FUncompressedSize;
                throw;
            }
            taken += n;
            FUncompressedSize += n;
            FPosition += n;
        }
    }
    FBLOBDescriptor.NumBlocks = FHeaders.ItemCount;
    FBLOBDescriptor.UncompressedSize = FUncompressedSize;
    CompressionRate();
    return taken;
}

void TKLDCompressedBLOBStream::ExtendStream(std::int64_t NewSize)
{
    const std::int64_t extension = NewSize - FUncompressedSize;
    if (extension <= 0)
        throw EKLDException(kErrInvalidExtensionSize, {NewSize, FUncompressedSize, extension});
    FPosition = FUncompressedSize;
    const std::vector<std::uint8_t> zeros(std::size_t(std::min<std::int64_t>(extension, FBlockSize)),
                                          0);
    while (FUncompressedSize < NewSize) {
        const std::int64_t n = std::min<std::int64_t>(FBlockSize, NewSize - FUncompressedSize);
        const std::int64_t at = FPosition;
        const std::int64_t put = Write(zeros.data(), n);
        if (put != n)
            throw EKLDException(kErrCannotWriteStreamInExtendStream, {at, FUncompressedSize, n, put});
    }
}

void TKLDCompressedBLOBStream::TruncateStream(std::int64_t NewSize)
{
    TKLDStream &s = *FCompressedStream;
    const std::int64_t k = NewSize / FBlockSize;
    const std::int64_t r = NewSize % FBlockSize;
    if (r > 0) {
        Block b = DecompressBlock(k);
        TKLDCompressedStreamBlockHeader &h = FHeaders.Items[std::size_t(k)];
        const std::int32_t oldCompressed = h.CompressedSize;
        EngineBuffer out;
        TKLDCompressedStreamBlockHeader nh = h;
        CompressBlock(nh, b.Buffer.Data, std::int32_t(r), out.Data);
        h = nh;
        const std::int64_t at = FHeaders.Positions[std::size_t(k)];
        s.SetSize(at);
        if (s.Size() != at)
            throw EKLDException(kErrInvalidStreamSizeInTruncateStream, {s.Size(), at});
        SetUnderlyingPosition(at, kErrCannotSetStreamPositionInTruncateStream);
        h.OffsetToNextHeader = HeaderSize + std::int64_t(h.CompressedSize);
        std::uint8_t raw[HeaderSize];
        StoreBlockHeader(h, raw);
        if (s.Write(raw, HeaderSize) != HeaderSize)
            throw EKLDException(kErrErrorWritingStreamInCompressedBLOBStreamTruncateStream);
        if (s.Write(out.Data, h.CompressedSize) != h.CompressedSize)
            throw EKLDException(kErrErrorWritingStreamInCompressedBLOBStreamTruncateStream2);
        FCompressedBlocksSize += h.CompressedSize - oldCompressed;
    }
    const std::int64_t keep = k + (r > 0 ? 1 : 0);
    for (std::int64_t i = keep; i < FHeaders.ItemCount; ++i)
        FCompressedBlocksSize -= FHeaders.Items[std::size_t(i)].CompressedSize;
    FHeaders.SetSize(keep);
    FBLOBDescriptor.NumBlocks = keep;
}

void TKLDCompressedBLOBStream::SetSize(std::int64_t NewSize)
{
    StreamLock lock(*this);
    if (NewSize < 0)
        NewSize = 0;
    if (FCompressionAlgorithm == acaNone)
        FCompressedStream->SetSize(FStartPosition + NewSize);
    else if (NewSize > FUncompressedSize)
        ExtendStream(NewSize);
    else if (NewSize < FUncompressedSize)
        TruncateStream(NewSize);
    FUncompressedSize = NewSize;
    FBLOBDescriptor.UncompressedSize = NewSize;
    CompressionRate();
    if (FPosition > NewSize)
        FPosition = NewSize;
}

std::int64_t TKLDCompressedBLOBStream::Seek(std::int64_t Offset, int Origin)
{
    StreamLock lock(*this);
    std::int64_t target = FPosition;
    switch (Origin) {
    case soBeginning: target = Offset; break;
    case soCurrent: target = FPosition + Offset; break;
    case soEnd: target = FUncompressedSize + Offset; break;
    default: break;
    }
    if (FCompressionAlgorithm == acaNone) {
        FCompressedStream->SetPosition(FStartPosition + target);
        FPosition = FCompressedStream->Position() - FStartPosition;
        return FPosition;
    }
    FPosition = target <= 0 ? 0 : target;
    return FPosition;
}
