#include "db/storage/common/bits_array.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Beyond this many bytes an array grows by what it needs only.
constexpr std::int32_t kMaxDoubling = 1 << 24;
// The bytes first held, enough for a small table's records.
constexpr std::int32_t kFirstHold = 64;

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
    const std::int32_t last = FBitCount / 8;
    if ((FBitCount & 7) && Held(last))
        FBits[last - FBase] &= static_cast<unsigned char>((1u << (FBitCount & 7)) - 1);
}

std::int32_t TKLDBitsArray::CountSetBits() const
{
    std::int32_t n = 0;
    for (std::int32_t i = FSetLow, high = std::min(FSetHigh, ByteCount()); i < high; ++i)
        n += FBitsTable[FBits[i - FBase]];
    return n;
}

void TKLDBitsArray::Hold(std::int32_t Low, std::int32_t High)
{
    if (FBits && Low >= FBase && High <= FBase + FCapacity)
        return;
    std::int32_t low = FBits ? std::min(Low, FBase) : Low;
    std::int32_t high = FBits ? std::max(High, FBase + FCapacity) : std::max(High, Low + kFirstHold);
    // A window grown byte by byte, as a scan marks records in order, takes
    // its bytes in doubling steps toward the side it grows on.
    if (FBits && FCapacity <= kMaxDoubling) {
        const std::int32_t room = std::max(high - low, FCapacity * 2);
        if (low < FBase)
            low = std::max(0, high - room);
        else
            high = low + room;
    }
    if (FBits && low == FBase) {
        MemoryManager().Realloc(FBits, high - low, true);
    } else {
        unsigned char *bits = MemoryManager().AllocMemAs<unsigned char>(high - low);
        if (FBits) {
            std::memcpy(bits + (FBase - low), FBits, static_cast<std::size_t>(FCapacity));
            MemoryManager().FreeAndNil(FBits);
        }
        FBits = bits;
    }
    FBase = low;
    FCapacity = high - low;
}

void TKLDBitsArray::SetSize(std::int32_t Value)
{
    if (Value < 0)
        throw EKLDException(kErrInvalidBitNo, {Value, FBitCount});
    // The held bytes stay for the next growth, cleared where bits were set
    // past the new count: a scan restarted per row marks a few far bits
    // each time. Bytes past the count are clear, so growing only moves it.
    const std::int32_t bytes = (Value + 7) / 8;
    const std::int32_t from = std::max(bytes, FSetLow);
    if (from < FSetHigh) {
        std::memset(FBits + (from - FBase), 0, static_cast<std::size_t>(FSetHigh - from));
        FSetHigh = from;
    }
    const bool shrinking = Value < FBitCount;
    FBitCount = Value;
    if (FSetHigh <= FSetLow) {
        FSetLow = FSetHigh = 0;
        FNonZeroBitCount = 0;
    } else if (shrinking) {
        ClearUnusedBits();
        FNonZeroBitCount = CountSetBits();
    }
}

bool TKLDBitsArray::GetBit(std::int32_t BitNo) const
{
    if (BitNo < 0 || BitNo >= FBitCount)
        throw EKLDException(kErrInvalidBitNoInGetBit, {BitNo, FBitCount});
    return (ByteAt(BitNo / 8) >> (BitNo & 7)) & 1;
}

void TKLDBitsArray::SetBit(std::int32_t BitNo, bool Value)
{
    if (BitNo < 0 || BitNo >= FBitCount)
        throw EKLDException(kErrInvalidBitNo, {BitNo, FBitCount});
    const std::int32_t byte = BitNo / 8;
    if (static_cast<bool>((ByteAt(byte) >> (BitNo & 7)) & 1) == Value)
        return;
    // A bit to clear is set, so held; one to set may lie outside the window.
    Hold(byte, byte + 1);
    SetBitInBuffer(Value, (byte - FBase) * 8 + (BitNo & 7), FBits);
    FNonZeroBitCount += Value ? 1 : -1;
    if (Value)
        NoteSetBytes(byte, byte + 1);
}

void TKLDBitsArray::SetBitGrowing(std::int32_t BitNo)
{
    // Bytes past the count are clear: growing only moves the count.
    if (BitNo >= FBitCount)
        FBitCount = BitNo + 1;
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
    if (FBitCount == 0)
        return;
    Hold(0, ByteCount());
    std::memset(FBits, 0xFF, static_cast<std::size_t>(ByteCount()));
    ClearUnusedBits();
    FNonZeroBitCount = FBitCount;
    NoteSetBytes(0, ByteCount());
}

bool TKLDBitsArray::FindBit(bool Value, std::int32_t &BitNo) const
{
    // A set bit lies among the set bytes; a clear one anywhere.
    const unsigned char skip = Value ? 0x00 : 0xFF; // bytes holding no such bit
    const std::int32_t bytes = ByteCount();
    for (std::int32_t i = Value ? FSetLow : 0, end = Value ? std::min(FSetHigh, bytes) : bytes; i < end; ++i) {
        const unsigned char byte = ByteAt(i);
        if (byte == skip)
            continue;
        for (std::int32_t b = i * 8; b < FBitCount && b < i * 8 + 8; ++b) {
            if (static_cast<bool>((byte >> (b & 7)) & 1) == Value) {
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
        std::memcpy(&word, FBits + (At - FBase), sizeof word);
        return word == 0;
    };
    if (GoForward) {
        b = std::max(b, 0);
        if (b >= FBitCount)
            return false;
        std::int32_t i = b / 8;
        unsigned byte = i < low || i >= high ? 0u : FBits[i - FBase] & (0xFFu << (b & 7));
        i = std::max(i, low - 1);
        while (byte == 0) {
            if (++i >= high)
                return false;
            while (i + 8 <= high && clearWord(i))
                i += 8;
            if (i >= high)
                return false;
            byte = FBits[i - FBase];
        }
        FoundBitNo = i * 8 + std::countr_zero(byte);
        return true;
    }
    b = std::min(b, FBitCount - 1);
    if (b < 0)
        return false;
    std::int32_t i = b / 8;
    unsigned byte = i < low || i >= high ? 0u : FBits[i - FBase] & (0xFFu >> (7 - (b & 7)));
    i = std::min(i, high);
    while (byte == 0) {
        if (--i < low)
            return false;
        while (i - 7 >= low && clearWord(i - 7))
            i -= 8;
        if (i < low)
            return false;
        byte = FBits[i - FBase];
    }
    FoundBitNo = i * 8 + static_cast<std::int32_t>(std::bit_width(byte)) - 1;
    return true;
}

std::int32_t TKLDBitsArray::GetBitNoByBitPosition(std::int32_t BitPosition) const
{
    if (BitPosition < 0 || BitPosition >= FNonZeroBitCount)
        throw EKLDException(kErrInvalidBitNoInGetBitNoByBitPosition, {BitPosition, FNonZeroBitCount});
    if (FNonZeroBitCount == FBitCount)
        return BitPosition;
    std::int32_t seen = 0;
    for (std::int32_t i = FSetLow, bytes = std::min(FSetHigh, ByteCount()); i < bytes; ++i) {
        const unsigned byte = FBits[i - FBase];
        const std::int32_t inByte = FBitsTable[byte];
        if (seen + inByte <= BitPosition) {
            seen += inByte;
            continue;
        }
        for (std::int32_t b = 0; b < 8; ++b)
            if (((byte >> b) & 1) && ++seen == BitPosition + 1)
                return i * 8 + b;
    }
    // Only a set-bit count read from a damaged stream can get here.
    throw EKLDException(kErrInvalidBitNoInGetBitNoByBitPosition, {BitPosition, FNonZeroBitCount});
}

std::int32_t TKLDBitsArray::GetBitPositionByBitNo(std::int32_t BitNo) const
{
    if (BitNo < 0 || BitNo >= FBitCount)
        throw EKLDException(kErrInvalidBitNoInGetBitPositionByBitNo, {BitNo, FBitCount});
    if (FNonZeroBitCount == FBitCount)
        return BitNo;
    std::int32_t rank = -1;
    for (std::int32_t i = FSetLow, end = std::min(FSetHigh, BitNo / 8); i < end; ++i)
        rank += FBitsTable[FBits[i - FBase]];
    const unsigned mask = (2u << (BitNo & 7)) - 1; // bits 0 ... BitNo mod 8
    return rank + FBitsTable[ByteAt(BitNo / 8) & mask];
}

void TKLDBitsArray::SaveToStream(TKLDStream &Stream) const
{
    WriteBufferToStream(&FBitCount, 4, Stream, kErrCannotWriteStreamInBitsArraySaveToStream);
    WriteBufferToStream(&FNonZeroBitCount, 4, Stream, kErrCannotWriteStreamInBitsArraySaveToStream2);
    // Every byte, those outside the held window as the zeros they stand for.
    static constexpr unsigned char kZeros[512] = {};
    for (std::int32_t i = 0, bytes = ByteCount(); i < bytes;) {
        if (Held(i)) {
            const std::int32_t n = std::min(bytes, FBase + FCapacity) - i;
            WriteBufferToStream(FBits + (i - FBase), n, Stream, kErrCannotWriteStreamInBitsArraySaveToStream3);
            i += n;
            continue;
        }
        const std::int32_t next = FBits && i < FBase ? FBase : bytes;
        const std::int32_t n = std::min<std::int32_t>(next - i, sizeof kZeros);
        WriteBufferToStream(kZeros, n, Stream, kErrCannotWriteStreamInBitsArraySaveToStream3);
        i += n;
    }
}

void TKLDBitsArray::LoadFromStream(TKLDStream &Stream)
{
    std::int32_t count = 0, nonZero = 0;
    ReadBufferFromStream(&count, 4, Stream, kErrCannotReadFromStreamInBitsArrayLoadFromStream);
    ReadBufferFromStream(&nonZero, 4, Stream, kErrCannotReadFromStreamInBitsArrayLoadFromStream2);
    SetSize(0);
    SetSize(count);
    if (count > 0) {
        Hold(0, ByteCount());
        ReadBufferFromStream(FBits, ByteCount(), Stream, kErrCannotReadFromStreamInBitsArrayLoadFromStream3);
        ClearUnusedBits();
        NoteSetBytes(0, ByteCount());
    }
    FNonZeroBitCount = nonZero;
}
