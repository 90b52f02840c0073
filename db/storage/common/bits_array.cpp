#include "db/storage/common/bits_array.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr const char *kInvalidBit = "Invalid bit no = %d, number of bits = %d";
// Beyond this many bytes an array grows by what it needs only.
constexpr std::int32_t kMaxDoubling = 1 << 24;

} // namespace

const std::array<unsigned char, 256> TKLDBitsArray::FBitsTable = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = static_cast<unsigned char>(std::popcount(b));
    return table;
}();

TKLDBitsArray::TKLDBitsArray() = default;

TKLDBitsArray::~TKLDBitsArray()
{
    if (FBits)
        MemoryManager().FreeAndNil(FBits);
}

void TKLDBitsArray::ClearUnusedBits()
{
    if (FBits && (FBitCount & 7))
        FBits[FBitCount / 8] &= static_cast<unsigned char>((1u << (FBitCount & 7)) - 1);
}

std::int32_t TKLDBitsArray::CountSetBits() const
{
    std::int32_t n = 0;
    for (std::int32_t i = 0, bytes = ByteCount(); i < bytes; ++i)
        n += FBitsTable[FBits[i]];
    return n;
}

void TKLDBitsArray::SetSize(std::int32_t Value)
{
    if (Value < 0)
        throw EKLDException(10395, kInvalidBit, {Value, FBitCount});
    if (Value == 0) {
        // The bytes stay for the next growth, cleared where bits were set:
        // a scan restarted per row marks a few far bits each time.
        if (FBits && FSetHigh > FSetLow)
            std::memset(FBits + FSetLow, 0, static_cast<std::size_t>(FSetHigh - FSetLow));
        FBitCount = FNonZeroBitCount = 0;
        FSetLow = FSetHigh = 0;
        return;
    }
    // An array grown bit by bit, as a scan marks records in order, takes
    // its bytes in doubling steps; the bytes past the count stay clear.
    const std::int32_t bytes = (Value + 7) / 8;
    if (!FBits) {
        FBits = MemoryManager().AllocMemAs<unsigned char>(bytes);
        FCapacity = bytes;
    } else if (bytes > FCapacity) {
        const std::int32_t capacity = std::max(bytes, FCapacity <= kMaxDoubling ? FCapacity * 2 : bytes);
        MemoryManager().Realloc(FBits, capacity, true);
        FCapacity = capacity;
    } else if (bytes < ByteCount()) {
        std::memset(FBits + bytes, 0, static_cast<std::size_t>(ByteCount() - bytes));
    }
    const bool shrinking = Value < FBitCount;
    FBitCount = Value;
    if (shrinking) {
        ClearUnusedBits();
        FNonZeroBitCount = CountSetBits();
    }
}

bool TKLDBitsArray::GetBit(std::int32_t BitNo) const
{
    if (BitNo < 0 || BitNo >= FBitCount)
        throw EKLDException(10394, kInvalidBit, {BitNo, FBitCount});
    return IsBitSet(BitNo, FBits);
}

void TKLDBitsArray::SetBit(std::int32_t BitNo, bool Value)
{
    if (BitNo < 0 || BitNo >= FBitCount)
        throw EKLDException(10395, kInvalidBit, {BitNo, FBitCount});
    if (IsBitSet(BitNo, FBits) == Value)
        return;
    SetBitInBuffer(Value, BitNo, FBits);
    FNonZeroBitCount += Value ? 1 : -1;
    if (Value)
        NoteSetBytes(BitNo / 8, BitNo / 8 + 1);
}

void TKLDBitsArray::SetBitGrowing(std::int32_t BitNo)
{
    if (BitNo >= FBitCount) {
        // The bytes held past the count are clear: within them growing only
        // moves the count.
        if (FBits && BitNo / 8 < FCapacity)
            FBitCount = BitNo + 1;
        else
            SetSize(BitNo + 1);
    }
    SetBit(BitNo, true);
}

void TKLDBitsArray::NoteSetBytes(std::int32_t Low, std::int32_t High)
{
    if (FSetHigh <= FSetLow) {
        FSetLow = Low;
        FSetHigh = High;
        return;
    }
    FSetLow = std::min(FSetLow, Low);
    FSetHigh = std::max(FSetHigh, High);
}

void TKLDBitsArray::SetAllBits()
{
    if (!FBits)
        return;
    std::memset(FBits, 0xFF, static_cast<std::size_t>(ByteCount()));
    ClearUnusedBits();
    FNonZeroBitCount = FBitCount;
    NoteSetBytes(0, ByteCount());
}

bool TKLDBitsArray::FindBit(bool Value, std::int32_t &BitNo) const
{
    const unsigned char skip = Value ? 0x00 : 0xFF; // bytes holding no such bit
    for (std::int32_t i = 0, bytes = ByteCount(); i < bytes; ++i) {
        if (FBits[i] == skip)
            continue;
        for (std::int32_t b = i * 8; b < FBitCount && b < i * 8 + 8; ++b) {
            if (IsBitSet(b, FBits) == Value) {
                BitNo = b;
                return true;
            }
        }
    }
    return false;
}

bool TKLDBitsArray::Find(bool Restart, bool GoForward, std::int32_t CurBitNo,
                         std::int32_t &FoundBitNo) const
{
    if (FNonZeroBitCount == 0)
        return false;
    std::int32_t b = Restart ? (GoForward ? 0 : FBitCount - 1) : (GoForward ? CurBitNo + 1 : CurBitNo - 1);
    // Set bits lie in bytes FSetLow ... FSetHigh - 1 only, and none past the
    // count: those bytes are read, a word at a time where they are clear.
    const std::int32_t low = FSetLow, high = std::min(FSetHigh, ByteCount());
    const auto clearWord = [&](std::int32_t At) {
        std::uint64_t word;
        std::memcpy(&word, FBits + At, sizeof word);
        return word == 0;
    };
    if (GoForward) {
        b = std::max(b, 0);
        if (b >= FBitCount)
            return false;
        std::int32_t i = b / 8;
        unsigned byte = i < low ? 0u : FBits[i] & (0xFFu << (b & 7));
        i = std::max(i, low - 1);
        while (byte == 0) {
            if (++i >= high)
                return false;
            while (i + 8 <= high && clearWord(i))
                i += 8;
            if (i >= high)
                return false;
            byte = FBits[i];
        }
        FoundBitNo = i * 8 + std::countr_zero(byte);
        return true;
    }
    b = std::min(b, FBitCount - 1);
    if (b < 0)
        return false;
    std::int32_t i = b / 8;
    unsigned byte = i >= high ? 0u : FBits[i] & (0xFFu >> (7 - (b & 7)));
    i = std::min(i, high);
    while (byte == 0) {
        if (--i < low)
            return false;
        while (i - 7 >= low && clearWord(i - 7))
            i -= 8;
        if (i < low)
            return false;
        byte = FBits[i];
    }
    FoundBitNo = i * 8 + static_cast<std::int32_t>(std::bit_width(byte)) - 1;
    return true;
}

std::int32_t TKLDBitsArray::GetBitNoByBitPosition(std::int32_t BitPosition) const
{
    if (BitPosition < 0 || BitPosition >= FNonZeroBitCount)
        throw EKLDException(10428, kInvalidBit, {BitPosition, FNonZeroBitCount});
    if (FNonZeroBitCount == FBitCount)
        return BitPosition;
    std::int32_t seen = 0;
    for (std::int32_t i = 0, bytes = ByteCount(); i < bytes; ++i) {
        const std::int32_t inByte = FBitsTable[FBits[i]];
        if (seen + inByte <= BitPosition) {
            seen += inByte;
            continue;
        }
        for (std::int32_t b = i * 8; b < FBitCount; ++b)
            if (IsBitSet(b, FBits) && ++seen == BitPosition + 1)
                return b;
    }
    // Only a set-bit count read from a damaged stream can get here.
    throw EKLDException(10428, kInvalidBit, {BitPosition, FNonZeroBitCount});
}

std::int32_t TKLDBitsArray::GetBitPositionByBitNo(std::int32_t BitNo) const
{
    if (BitNo < 0 || BitNo >= FBitCount)
        throw EKLDException(10429, kInvalidBit, {BitNo, FBitCount});
    if (FNonZeroBitCount == FBitCount)
        return BitNo;
    std::int32_t rank = -1;
    for (std::int32_t i = 0; i < BitNo / 8; ++i)
        rank += FBitsTable[FBits[i]];
    const unsigned mask = (2u << (BitNo & 7)) - 1; // bits 0 ... BitNo mod 8
    return rank + FBitsTable[FBits[BitNo / 8] & mask];
}

void TKLDBitsArray::SaveToStream(TKLDStream &Stream) const
{
    if (FBitCount > 0 && !FBits)
        throw EKLDException(10399, "Nil pointer occured");
    WriteBufferToStream(&FBitCount, 4, Stream, 10398);
    WriteBufferToStream(&FNonZeroBitCount, 4, Stream, 10427);
    if (FBitCount > 0)
        WriteBufferToStream(FBits, ByteCount(), Stream, 10400);
}

void TKLDBitsArray::LoadFromStream(TKLDStream &Stream)
{
    std::int32_t count = 0, nonZero = 0;
    ReadBufferFromStream(&count, 4, Stream, 10401);
    ReadBufferFromStream(&nonZero, 4, Stream, 10426);
    SetSize(0);
    SetSize(count);
    if (count > 0) {
        ReadBufferFromStream(FBits, ByteCount(), Stream, 10402);
        ClearUnusedBits();
        NoteSetBytes(0, ByteCount());
    }
    FNonZeroBitCount = nonZero;
}
