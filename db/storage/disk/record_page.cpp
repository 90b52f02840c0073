/*
 * Stores fixed-size records in the data area of one page: a bitmap with one bit for each slot
 * comes first, then the slots themselves. A record's number within the page is its slot number,
 * which does not move when other records come or go. Adding takes the lowest free slot and
 * deleting only clears a bit, while the searches and counts read the bitmap alone. Changes are
 * made in the page's memory and flagged with IsDirty; writing the page out is left to others.
 */
#include "db/storage/disk/record_page.h"

#include "db/storage/common/exception.h"

#include <bit>
#include <cstring>

namespace {

// Slot s is bit s mod 8, least significant first, of byte s div 8.
bool IsBitSet(std::int32_t BitNo, const std::uint8_t *Bits) { return (Bits[BitNo >> 3] >> (BitNo & 7)) & 1; }

void SetBitInBuffer(bool Value, std::int32_t BitNo, std::uint8_t *Bits)
{
    const auto mask = static_cast<std::uint8_t>(1u << (BitNo & 7));
    Bits[BitNo >> 3] = Value ? static_cast<std::uint8_t>(Bits[BitNo >> 3] | mask)
                             : static_cast<std::uint8_t>(Bits[BitNo >> 3] & ~mask);
}

} // namespace

// The bitmap takes one byte for every eight slots begun, so 12 slots need 2 bytes. The size check
// is done in 64 bits and guarantees that each slot below FMaxRecordsOnPage lies inside the page
// data, which Slot relies on.
TKLDSmallRecordPage::TKLDSmallRecordPage(TKLDPage *Page, std::int32_t RecordBufferSize,
                                         std::int32_t MaxRecordsOnPage)
    : LPage(Page), FRecordBufferSize(RecordBufferSize), FMaxRecordsOnPage(MaxRecordsOnPage),
      FRecordDataOffset((MaxRecordsOnPage + 7) / 8)
{
    if (MaxRecordsOnPage < 0 || RecordBufferSize <= 0 ||
        FRecordDataOffset + static_cast<std::int64_t>(MaxRecordsOnPage) * RecordBufferSize > Page->PageDataSize())
        throw EKLDException(kErrInvalidNumberRecordsPage);
}

// One byte is set aside for rounding the bitmap up to whole bytes. For 100 bytes of data and
// records of 10, 99 * 8 / 81 gives 9 slots; they need 2 + 90 = 92 bytes, which fits.
std::int32_t TKLDSmallRecordPage::CalcMaxRecordsOnPage(std::int32_t PageDataSize, std::int32_t RecordSize)
{
    if (PageDataSize <= 1 || RecordSize <= 0)
        return 0;
    // (PageDataSize - 1) / (RecordSize + 1/8), in integers.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(PageDataSize - 1) * 8 /
                                     (static_cast<std::int64_t>(RecordSize) * 8 + 1));
}

// The range is tested before the bit, so a number from outside cannot read past the bitmap.
bool TKLDSmallRecordPage::IsUsed(std::int32_t SlotNo) const
{
    return SlotNo >= 0 && SlotNo < FMaxRecordsOnPage && IsBitSet(SlotNo, LPage->PageData());
}

// Does no check of its own: callers pass a slot that IsUsed has accepted or that AddRecord has
// just found free.
std::uint8_t *TKLDSmallRecordPage::Slot(std::int32_t SlotNo) const
{
    return LPage->PageData() + FRecordDataOffset + static_cast<std::int64_t>(SlotNo) * FRecordBufferSize;
}

// Returns the first used slot at or after From, or -1.
std::int32_t TKLDSmallRecordPage::FindUsed(std::int32_t From) const
{
    const std::uint8_t *bits = LPage->PageData();
    for (std::int32_t s = From < 0 ? 0 : From; s < FMaxRecordsOnPage;) {
        // The shift drops the slots below s. With slots 2 and 5 used and From 3, the byte 00100100
        // becomes 00000100, whose two trailing zeros lead from 3 to slot 5.
        const std::uint8_t b = static_cast<std::uint8_t>(bits[s >> 3] >> (s & 7));
        if (b) {
            s += std::countr_zero(b);
            // The last bitmap byte can have bits beyond the last slot; one of those set means that
            // no used slot is left.
            return s < FMaxRecordsOnPage ? s : -1;
        }
        // Goes to the first slot of the next byte: from 3 or from 7 to 8.
        s = (s | 7) + 1;
    }
    return -1;
}

// Below itself is excluded, so the prior record is found by passing the current slot, and the last
// one by passing the slot count.
std::int32_t TKLDSmallRecordPage::FindUsedBelow(std::int32_t Below) const
{
    if (Below > FMaxRecordsOnPage)
        Below = FMaxRecordsOnPage;
    for (std::int32_t s = Below - 1; s >= 0; --s)
        if (IsBitSet(s, LPage->PageData()))
            return s;
    return -1;
}

void TKLDSmallRecordPage::AddRecord(const std::uint8_t *RecordBuffer, TKLDPageItemID &RecordID)
{
    const std::uint8_t *bits = LPage->PageData();
    std::int32_t free = -1;
    for (std::int32_t i = 0; i < FRecordDataOffset; ++i)
        if (bits[i] != 0xFF) {
            // The run of set low bits gives the first clear one: 00010111 has three, so slot 3 of
            // that byte is free.
            free = i * 8 + std::countr_one(bits[i]);
            break;
        }
    // On a full page the search may stop at a spare bit: with 12 slots all used the bytes are FF
    // 0F, and slot 12 is refused. The exception leaves the page untouched.
    if (free < 0 || free >= FMaxRecordsOnPage)
        throw EKLDException(kErrCannotAddRecordPage);
    std::memcpy(Slot(free), RecordBuffer, static_cast<std::size_t>(FRecordBufferSize));
    SetBitInBuffer(true, free, LPage->PageData());
    LPage->IsDirty = true;
    RecordID.PageNo = LPage->PageNo;
    RecordID.PageItemNo = static_cast<std::uint16_t>(free);
}

// RecordBuffer must supply a full FRecordBufferSize bytes. When the slot is not in use, neither
// the page nor IsDirty changes.
bool TKLDSmallRecordPage::UpdateRecord(const std::uint8_t *RecordBuffer, const TKLDPageItemID &RecordID)
{
    if (!IsUsed(RecordID.PageItemNo))
        return false;
    std::memcpy(Slot(RecordID.PageItemNo), RecordBuffer, static_cast<std::size_t>(FRecordBufferSize));
    LPage->IsDirty = true;
    return true;
}

bool TKLDSmallRecordPage::DeleteRecord(const TKLDPageItemID &RecordID)
{
    if (!IsUsed(RecordID.PageItemNo))
        return false;
    // The record's bytes stay in the slot until AddRecord reuses it; only the bit says whether
    // they count.
    SetBitInBuffer(false, RecordID.PageItemNo, LPage->PageData());
    LPage->IsDirty = true;
    return true;
}

bool TKLDSmallRecordPage::GetRecordBuffer(const TKLDPageItemID &RecordID, std::uint8_t *RecordBuffer) const
{
    if (!IsUsed(RecordID.PageItemNo))
        return false;
    std::memcpy(RecordBuffer, Slot(RecordID.PageItemNo), static_cast<std::size_t>(FRecordBufferSize));
    return true;
}

std::int32_t TKLDSmallRecordPage::GetRecordCount() const
{
    const std::uint8_t *bits = LPage->PageData();
    std::int32_t count = 0;
    const std::int32_t whole = FMaxRecordsOnPage / 8;
    // Eight bytes of the map at a time: one count for each.
    std::int32_t i = 0;
    // With 100 slots, whole is 12: one step here covers 8 bytes, the next loop 4, and the last 4
    // slots are counted under a mask. Byte order does not matter to a count of bits.
    for (; i + 8 <= whole; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bits + i, sizeof word);
        count += std::popcount(word);
    }
    for (; i < whole; ++i)
        count += std::popcount(bits[i]);
    // The mask leaves out bits beyond the last slot: a rest of 4 gives 00001111.
    if (const std::int32_t rest = FMaxRecordsOnPage % 8)
        count += std::popcount(static_cast<std::uint8_t>(bits[whole] & ((1u << rest) - 1)));
    return count;
}

void TKLDSmallRecordPage::GetFirstRecordID(TKLDPageItemID &RecordID) const
{
    const std::int32_t s = FindUsed(0);
    if (s < 0)
        throw EKLDException(kErrRecordNotFoundInGetFirstRecordID, {LPage->PageNo, GetRecordCount()});
    RecordID = {LPage->PageNo, static_cast<std::uint16_t>(s)};
}

void TKLDSmallRecordPage::GetLastRecordID(TKLDPageItemID &RecordID) const
{
    const std::int32_t s = FindUsedBelow(FMaxRecordsOnPage);
    if (s < 0)
        throw EKLDException(kErrRecordNotFoundInGetLastRecordID);
    RecordID = {LPage->PageNo, static_cast<std::uint16_t>(s)};
}

// The slot in RecordID need not be in use, so a walk can go on after deleting the current record.
// At the end RecordID is left as it was.
bool TKLDSmallRecordPage::GetNextRecordID(TKLDPageItemID &RecordID) const
{
    const std::int32_t s = FindUsed(RecordID.PageItemNo + 1);
    if (s < 0)
        return false;
    RecordID = {LPage->PageNo, static_cast<std::uint16_t>(s)};
    return true;
}

bool TKLDSmallRecordPage::GetPriorRecordID(TKLDPageItemID &RecordID) const
{
    const std::int32_t s = FindUsedBelow(RecordID.PageItemNo);
    if (s < 0)
        return false;
    RecordID = {LPage->PageNo, static_cast<std::uint16_t>(s)};
    return true;
}

// RecNoOnPage counts used slots from 0. With bitmap bytes 00100100 and 00001010, number 3 passes
// over the two records of the first byte, has 1 left, drops bit 1 of the second and finds bit 3:
// slot 11.
void TKLDSmallRecordPage::GetRecordID(std::int32_t RecNoOnPage, TKLDPageItemID &RecordID) const
{
    if (RecNoOnPage >= 0) {
        const std::uint8_t *bits = LPage->PageData();
        std::int32_t left = RecNoOnPage;
        for (std::int32_t i = 0; i < FRecordDataOffset; ++i) {
            std::uint8_t b = bits[i];
            const std::int32_t n = std::popcount(b);
            if (left >= n) {
                left -= n;
                continue;
            }
            // Here left is below the number of set bits, so at least one bit remains for the
            // search that follows.
            while (left-- > 0)
                b = static_cast<std::uint8_t>(b & (b - 1)); // drop the lowest set bit
            const std::int32_t s = i * 8 + std::countr_zero(b);
            if (s >= FMaxRecordsOnPage)
                break;
            RecordID = {LPage->PageNo, static_cast<std::uint16_t>(s)};
            return;
        }
    }
    throw EKLDException(kErrRecordNotFoundInGetRecordID);
}

// The inverse of GetRecordID: the number of used slots before this one. In the same bitmap, slot
// 11 has two in the first byte and one under the mask 00000111, which makes 3. Whether the slot is
// in use is not checked.
std::int32_t TKLDSmallRecordPage::GetRecNoOnPage(const TKLDPageItemID &RecordID) const
{
    const std::uint8_t *bits = LPage->PageData();
    // A slot number past the end is cut to the slot count, which keeps the reads inside the bitmap
    // and yields the count of all records.
    const std::int32_t slot = RecordID.PageItemNo < FMaxRecordsOnPage ? RecordID.PageItemNo : FMaxRecordsOnPage;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < slot / 8; ++i)
        count += std::popcount(bits[i]);
    if (const std::int32_t rest = slot % 8)
        count += std::popcount(static_cast<std::uint8_t>(bits[slot / 8] & ((1u << rest) - 1)));
    return count;
}
