#pragma once
// An array of bits that keeps a running count of its set bits and answers
// select (the bit that has N set bits before it) and rank (how many set bits
// come before a bit) by whole bytes through a 256-entry table. Bit n is bit
// n mod 8, from the least significant, of byte n div 8. Bits past the count in
// the last byte are always kept clear, so growing never revives old bits.
// Only a window of bytes around the set bits is held: a large array with a
// few bits set (a view of a few records in a big file) takes no memory, and no
// clearing, for the rest.

#include <array>
#include <cstdint>

// Bit BitNo mod 8, from the least significant, of byte BitNo div 8: the null
// flags of record buffers and the bits of bit arrays.
inline bool IsBitSet(std::int32_t BitNo, const void *Buffer)
{
    return (static_cast<const unsigned char *>(Buffer)[BitNo >> 3] >> (BitNo & 7)) & 1;
}
inline void SetBitInBuffer(bool Value, std::int32_t BitNo, void *Buffer)
{
    unsigned char &b = static_cast<unsigned char *>(Buffer)[BitNo >> 3];
    const unsigned char mask = static_cast<unsigned char>(1u << (BitNo & 7));
    b = Value ? static_cast<unsigned char>(b | mask) : static_cast<unsigned char>(b & ~mask);
}

class TKLDStream;

class TKLDBitsArray {
public:
    TKLDBitsArray();
    TKLDBitsArray(const TKLDBitsArray &) = delete;
    TKLDBitsArray &operator=(const TKLDBitsArray &) = delete;
    ~TKLDBitsArray();

    void SetSize(std::int32_t Value);
    std::int32_t GetSize() const { return FBitCount; }
    std::int32_t GetNonZeroBitCount() const { return FNonZeroBitCount; }

    // Outside 0 ... FBitCount - 1 they raise 10394 (reading) or 10395 (writing).
    bool GetBit(std::int32_t BitNo) const;
    void SetBit(std::int32_t BitNo, bool Value);
    // Sets BitNo, the array grown first to hold it where it lies past the
    // end (a scan marks its records in order, one past the end each time).
    void SetBitGrowing(std::int32_t BitNo);
    void SetAllBits();

    // The first bit, from 0, equal to Value.
    bool FindBit(bool Value, std::int32_t &BitNo) const;
    // The next set bit in the given direction: from either end when Restart,
    // else from the bit after (or before) CurBitNo.
    bool Find(bool Restart, bool GoForward, std::int32_t CurBitNo, std::int32_t &FoundBitNo) const;

    // Select: raises 10428 for a position not below the set-bit count.
    std::int32_t GetBitNoByBitPosition(std::int32_t BitPosition) const;
    // Rank: set bits among 0 ... BitNo, minus 1; raises 10429 for a bit past the count.
    std::int32_t GetBitPositionByBitNo(std::int32_t BitNo) const;

    // Bit count, set-bit count (32-bit each), then the bytes when there are bits.
    void LoadFromStream(TKLDStream &Stream);
    void SaveToStream(TKLDStream &Stream) const;

private:
    std::int32_t ByteCount() const { return (FBitCount + 7) / 8; }
    bool Held(std::int32_t Byte) const { return FBits && Byte >= FBase && Byte < FBase + FCapacity; }
    unsigned char ByteAt(std::int32_t Byte) const { return Held(Byte) ? FBits[Byte - FBase] : 0; }
    // Holds bytes Low ... High - 1 (with room to grow), the new ones clear.
    void Hold(std::int32_t Low, std::int32_t High);
    void ClearUnusedBits();
    std::int32_t CountSetBits() const;

    // Bytes FBase ... FBase + FCapacity - 1, allocated at FBits; every byte
    // outside them is clear, and so is every held byte past ByteCount().
    unsigned char *FBits = nullptr;
    std::int32_t FBase = 0;
    std::int32_t FCapacity = 0;
    std::int32_t FBitCount = 0;
    std::int32_t FNonZeroBitCount = 0;
    // Only bytes FSetLow ... FSetHigh - 1 may hold set bits (none when
    // empty); they are always held.
    std::int32_t FSetLow = 0, FSetHigh = 0;
    void NoteSetBytes(std::int32_t Low, std::int32_t High);
    // Set bits of every byte value, shared by all arrays.
    static const std::array<unsigned char, 256> FBitsTable;
};
