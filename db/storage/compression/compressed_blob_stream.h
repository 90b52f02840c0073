#pragma once
// The stored image of every BLOB value, presented as its uncompressed bytes.
//
// Image, from StartPosition of the underlying stream:
//   algorithm 0: exactly UncompressedSize raw bytes;
//   algorithms 1 to 3: NumBlocks blocks back to back, each a 20-byte header
//     (block_headers.h) followed by its CompressedSize bytes. Every block
//     holds BlockSize uncompressed bytes except the last (1 to BlockSize).
//     Blocks are compressed one by one, so any block reads without its
//     neighbours; its CRC is checked when it is read.
// A compressed stream only appends: a write below the end writes nothing.

#include "db/storage/common/native_errors.h"
#include "db/storage/compression/block_headers.h"
#include "db/storage/compression/compression.h"
#include "db/storage/common/stream.h"

#include <cstdint>

// The parameters with which a table store opens a compressed stream; the
// stream keeps its copy up to date. Kept in memory only.
struct TKLDBLOBDescriptor {
    std::int32_t BlockSize;         // uncompressed bytes per block
    std::int64_t NumBlocks;         // blocks in the image
    std::int64_t UncompressedSize;  // logical size of the BLOB
    std::int64_t StartPosition;     // first byte of the image in the underlying stream
    std::uint8_t CompressionAlgorithm;
    std::uint8_t CompressionMode;
    std::uint8_t Reserved[2];
};

#pragma pack(push, 1)
// The summary of an image that the memory and temporary stores hand between
// tables without decompressing it. 20 bytes, little-endian.
struct TKLDPartialTemporaryBLOBDescriptor {
    std::int32_t NumBlocks;
    std::int64_t UncompressedSize;
    std::int64_t CompressedSize; // bytes of the image
};
#pragma pack(pop)
static_assert(sizeof(TKLDPartialTemporaryBLOBDescriptor) == 20);

class TKLDCompressedBLOBStream : public TKLDStream {
public:
    // ToCreate starts an empty BLOB at the descriptor's StartPosition, else
    // the image there is opened; ToRepair accepts an image cut short inside
    // its header chain. The underlying stream is not owned.
    TKLDCompressedBLOBStream(TKLDStream *Stream, const TKLDBLOBDescriptor &BLOBDescriptor,
                             bool ToCreate, bool ToRepair);
    ~TKLDCompressedBLOBStream() override;

    std::int64_t GetSize() override;
    void SetSize(std::int64_t NewSize) override;
    std::int64_t Read(void *Buffer, std::int64_t Count) override;
    std::int64_t Write(const void *Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, int Origin) override;

    // The size of the underlying stream (anything before StartPosition included).
    std::int64_t CompressedSize();
    // (1 - summed block CompressedSize / UncompressedSize) x 100; 0 for
    // algorithm 0 or an empty BLOB.
    double CompressionRate();

    const TKLDBLOBDescriptor &BLOBDescriptor() const { return FBLOBDescriptor; }
    const TKLDCompressedStreamBlockHeadersArray &Headers() const { return FHeaders; }
    std::int32_t BlockSize() const { return FBlockSize; }

private:
    // The decompressed bytes of block k, checked against its header.
    struct Block;
    Block DecompressBlock(std::int64_t k);
    void CompressBlock(TKLDCompressedStreamBlockHeader &Header, const void *Data,
                       std::int32_t Size, void *&Out);
    void WriteBlock(std::int64_t c, const void *Data, std::int32_t Size);
    void ExtendStream(std::int64_t NewSize);
    void TruncateStream(std::int64_t NewSize);
    void SetUnderlyingPosition(std::int64_t Target, const TKLDNativeError &Error);

    TKLDStream *FCompressedStream;
    TKLDBLOBDescriptor FBLOBDescriptor;
    std::uint8_t FCompressionAlgorithm;
    std::uint8_t FCompressionMode;
    bool FToRepair;
    std::int64_t FStartPosition;
    std::int32_t FBlockSize;
    std::int64_t FUncompressedSize = 0;
    std::int64_t FCompressedBlocksSize = 0;
    std::int64_t FPosition = 0;
    std::int64_t FCurrentBlock = 0;
    double FCompressionRate = 0;
    TKLDCompressedStreamBlockHeadersArray FHeaders;
};
