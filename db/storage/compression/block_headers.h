#pragma once
// The block headers of a compressed BLOB image and the list that a
// compressed BLOB stream keeps of them.
//
// TKLDCompressedStreamBlockHeader, 20 bytes, packed, little-endian, in front
// of every block:
//   offset  size  field
//   0       4     CompressedSize      signed; compressed bytes after the header
//   4       4     UncompressedSize    signed; bytes the block decompresses to
//   8       4     Crc32               CalculateCRC32(0, uncompressed bytes)
//   12      8     OffsetToNextHeader  signed; always 20 + CompressedSize

#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct TKLDCompressedStreamBlockHeader {
    std::int32_t CompressedSize;
    std::int32_t UncompressedSize;
    std::uint32_t Crc32;
    std::int64_t OffsetToNextHeader;
};
#pragma pack(pop)
static_assert(sizeof(TKLDCompressedStreamBlockHeader) == 20);

// The stored form of a header (the struct is packed; the engine runs on
// little-endian machines).
void StoreBlockHeader(const TKLDCompressedStreamBlockHeader &Header, std::uint8_t *To);
TKLDCompressedStreamBlockHeader LoadBlockHeader(const std::uint8_t *From);

// Headers with a 64-bit position each, kept in step. Capacity grows by a
// step that doubles up to MaxAllocBy, and shrinks only when the unused tail
// exceeds DeAllocBy, which doubles too.
class TKLDCompressedStreamBlockHeadersArray {
public:
    TKLDCompressedStreamBlockHeadersArray() = default;

    void SetSize(std::int64_t NewSize);
    void AppendItem(const TKLDCompressedStreamBlockHeader &Value, std::int64_t Pos);
    // The last block whose position is not above Pos; 0 when empty or before
    // the first.
    std::int64_t FindPosition(std::int64_t Pos) const;

    std::int64_t AllocBy = 10;
    std::int64_t DeAllocBy = 10;
    std::int64_t MaxAllocBy = 10000;
    std::int64_t AllocItemCount = 0;
    std::vector<TKLDCompressedStreamBlockHeader> Items;
    std::vector<std::int64_t> Positions;
    std::int64_t ItemCount = 0;
};
