/*
 * Holds table rows in one contiguous array of slots, with a parallel bit array marking deleted
 * ones. Adding appends after the last live slot and grows both arrays when needed; deleting sets a
 * bit and pulls the first and last bounds inwards, so that while rows exist both bounds rest on
 * live slots. Navigation, the scans and the approximate record number depend on that rule. When a
 * BLOB table is attached, each stored row holds its values there, so adding, updating, deleting
 * and emptying pair every retain with a release.
 */
#include "db/storage/memory/memory_record_manager.h"

#include "db/storage/common/exception.h"
#include "db/storage/memory/memory_blob_table.h"
#include "db/storage/common/memory_manager.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

const std::array<std::uint8_t, 256> TKLDMemoryRecordManager::FBitsTable = [] {
    std::array<std::uint8_t, 256> table{};
    // A byte of 0x12 has two bits set, meaning two deleted slots, so its entry is 6.
    for (unsigned v = 0; v < 256; ++v)
        table[v] = static_cast<std::uint8_t>(8 - std::popcount(v));
    return table;
}();

TKLDMemoryRecordManager::TKLDMemoryRecordManager(std::int32_t RecordBufferSize, std::int32_t AllocRecordsBy,
                                                 TKLDMemoryBlobTable *Blobs)
    : FAllocRecordsBy(AllocRecordsBy > 0 ? AllocRecordsBy : 1000), LBlobs(Blobs)
{
    if (RecordBufferSize <= 0)
        throw EKLDException(kErrInvalidRecordSizeInMemoryRecordManager, {RecordBufferSize});
    FRecordBufferSize = RecordBufferSize;
}

// Only the two buffers are freed here; giving back the BLOB values held by the rows is the work of
// Empty.
TKLDMemoryRecordManager::~TKLDMemoryRecordManager()
{
    if (FRecordBuffer)
        MemoryManager().FreeAndNil(FRecordBuffer);
    if (FDeleteFlagBuffer)
        MemoryManager().FreeAndNil(FDeleteFlagBuffer);
}

// Reads the flag without a range check, so the caller must pass a slot below the capacity. Slot 10
// is bit 2 of byte 1.
bool TKLDMemoryRecordManager::IsDeleted(std::int32_t Slot) const
{
    return (FDeleteFlagBuffer[Slot >> 3] >> (Slot & 7)) & 1;
}

// The count is tested first because an empty table has both bounds at 0, which would otherwise let
// slot 0 through, perhaps with no flag buffer to read.
bool TKLDMemoryRecordManager::IsLive(std::int32_t Slot) const
{
    return FRecordCount > 0 && Slot >= FFirstRecordID && Slot <= FLastRecordID && Slot < FAllocatedRecordCount &&
           !IsDeleted(Slot);
}

unsigned char *TKLDMemoryRecordManager::SlotBuffer(std::int32_t Slot) const
{
    // The product is taken in 64 bits, since slot number times record size can pass the 32-bit
    // range.
    return FRecordBuffer + static_cast<std::int64_t>(Slot) * FRecordBufferSize;
}

void TKLDMemoryRecordManager::Empty(std::int32_t)
{
    // The BLOB values have to go while the rows and flags can still be read. Deleted slots are
    // skipped because DeleteRecord has already released theirs.
    if (LBlobs && LBlobs->HasBlobFields())
        for (std::int32_t s = FFirstRecordID; FRecordCount > 0 && s <= FLastRecordID; ++s)
            if (!IsDeleted(s))
                LBlobs->ReleaseRecord(SlotBuffer(s));
    if (FRecordBuffer)
        MemoryManager().FreeAndNil(FRecordBuffer);
    if (FDeleteFlagBuffer)
        MemoryManager().FreeAndNil(FDeleteFlagBuffer);
    FRecordCount = 0;
    FAllocatedRecordCount = 0;
    FFirstRecordID = 0;
    FLastRecordID = 0;
}

// With a step of 1000 the capacity runs 0, 1000, 2000, 3000, then 4500, once half the capacity
// exceeds the step. The row buffer may move, so a pointer from SlotBuffer does not survive this
// call. The new capacity is recorded last, after both buffers have their new size.
void TKLDMemoryRecordManager::Grow()
{
    // Half again as much each time: a table filled row by row is copied a
    // bounded number of times per row, not once per step of FAllocRecordsBy.
    const std::int32_t capacity = static_cast<std::int32_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(FAllocatedRecordCount) + std::max(FAllocRecordsBy, FAllocatedRecordCount / 2),
        INT32_MAX));
    if (FRecordBuffer)
        MemoryManager().Realloc(FRecordBuffer, static_cast<std::int64_t>(capacity) * FRecordBufferSize);
    else
        FRecordBuffer = MemoryManager().GetMemAs<unsigned char>(static_cast<std::int64_t>(capacity) * FRecordBufferSize);
    const std::int64_t flagBytes = (capacity + 7) / 8;
    if (FDeleteFlagBuffer)
        MemoryManager().Realloc(FDeleteFlagBuffer, flagBytes, true);
    else
        FDeleteFlagBuffer = MemoryManager().AllocMemAs<unsigned char>(flagBytes);
    FAllocatedRecordCount = capacity;
}

// Returns false for any failure: an exception is caught and handed to KeepAddFailure, while
// FAddFailure is cleared at the start so that it never tells of an earlier call. On success
// RecordID receives the new slot.
bool TKLDMemoryRecordManager::AddRecord(std::int32_t, const unsigned char *RecordBuffer, TKLDPageItemID &RecordID)
{
    FAddFailure.clear();
    try {
        // Deleting the last row lowers FLastRecordID, so its slot is used again: with slots 0 to
        // 4, deleting 4 and adding a row gives slot 4 once more. A table that has become empty
        // starts again at 0.
        const std::int32_t slot = FRecordCount == 0 ? 0 : FLastRecordID + 1;
        if (slot < 0)
            return false; // the slot numbers are spent
        if (slot >= FAllocatedRecordCount)
            Grow();
        // Retaining comes after growing, so a failed allocation leaves no BLOB value held for a
        // row that was never stored.
        if (LBlobs && !LBlobs->RetainRecord(RecordBuffer))
            return false;
        std::memcpy(SlotBuffer(slot), RecordBuffer, static_cast<std::size_t>(FRecordBufferSize));
        // The slot may have belonged to a deleted row, so its flag must be cleared or the new row
        // would stay invisible.
        FDeleteFlagBuffer[slot >> 3] = static_cast<unsigned char>(FDeleteFlagBuffer[slot >> 3] & ~(1u << (slot & 7)));
        if (FRecordCount == 0)
            FFirstRecordID = FLastRecordID = slot;
        else if (slot > FLastRecordID)
            FLastRecordID = slot;
        ++FRecordCount;
        ++FTableState;
        RecordID = {slot, 0};
        return true;
    } catch (...) {
        KeepAddFailure();
        return false;
    }
}

bool TKLDMemoryRecordManager::UpdateRecord(std::int32_t, const unsigned char *RecordBuffer,
                                           const TKLDPageItemID &RecordID)
{
    const std::int32_t slot = RecordID.PageNo;
    // A deleted slot is refused too: its BLOB values are already released.
    if (!IsLive(slot))
        return false;
    unsigned char *target = SlotBuffer(slot);
    if (LBlobs) {
        // The new values are retained before the old ones are released, so a refusal leaves the
        // stored row intact and a value present in both rows keeps a holder throughout.
        if (!LBlobs->RetainRecord(RecordBuffer))
            return false;
        LBlobs->ReleaseRecord(target);
    }
    std::memcpy(target, RecordBuffer, static_cast<std::size_t>(FRecordBufferSize));
    ++FTableState;
    return true;
}

bool TKLDMemoryRecordManager::DeleteRecord(std::int32_t, TKLDPageItemID &RecordID)
{
    const std::int32_t slot = RecordID.PageNo;
    if (!IsLive(slot))
        return false;
    // The values are released before the flag is set and while the slot still holds the row that
    // names them.
    if (LBlobs)
        LBlobs->ReleaseRecord(SlotBuffer(slot));
    FDeleteFlagBuffer[slot >> 3] = static_cast<unsigned char>(FDeleteFlagBuffer[slot >> 3] | (1u << (slot & 7)));
    --FRecordCount;
    // At least one live row remains, so both scans are sure to stop. With slots 0, 1 and 3 live,
    // deleting 3 moves the last bound over the deleted 2 to 1, and RecordID then names slot 1.
    // Callers that need the old id must pass a copy.
    if (FRecordCount > 0) {
        if (slot == FFirstRecordID)
            while (IsDeleted(FFirstRecordID))
                ++FFirstRecordID;
        if (slot == FLastRecordID) {
            while (IsDeleted(FLastRecordID))
                --FLastRecordID;
            RecordID = {FLastRecordID, 0};
        }
    } else {
        FFirstRecordID = 0;
        FLastRecordID = 0;
    }
    // From here on a slot number no longer gives the record number directly, so the conversions
    // count flags instead.
    FNoRecordsDeleted = false;
    ++FTableState;
    return true;
}

// Finds the slot to read from the id in Info, which need not be live for a move to the next or
// prior row. An id outside the bounds is brought to the nearer end: with rows from 5 to 9, next
// from 2 gives 5 and prior from 12 gives 9. Slot is meaningful only when the result is grrOK.
void TKLDMemoryRecordManager::NavigateFromRecordID(TKLDNavigationInfo &Info, std::int32_t &Slot) const
{
    const std::int32_t from = Info.RecordID.PageNo;
    switch (Info.GetRecordMode) {
    case grmCurrent:
        Info.GetRecordResult = IsLive(from) ? grrOK : grrError;
        Slot = from;
        return;
    case grmNext: {
        if (from >= FAllocatedRecordCount - 1 || from >= FLastRecordID) {
            Info.GetRecordResult = grrEOF;
            return;
        }
        std::int32_t s = from < FFirstRecordID ? FFirstRecordID : from + 1;
        while (s <= FLastRecordID && IsDeleted(s))
            ++s;
        Info.GetRecordResult = s <= FLastRecordID ? grrOK : grrEOF;
        Slot = s;
        return;
    }
    case grmPrior: {
        if (from <= 0 || from <= FFirstRecordID) {
            Info.GetRecordResult = grrBOF;
            return;
        }
        std::int32_t s = from > FLastRecordID ? FLastRecordID : from - 1;
        while (s >= FFirstRecordID && IsDeleted(s))
            --s;
        Info.GetRecordResult = s >= FFirstRecordID ? grrOK : grrBOF;
        Slot = s;
        return;
    }
    }
    Info.GetRecordResult = grrError;
}

// An empty table answers grrEOF in every mode. FirstPosition stands before the first row and
// LastPosition after the last, so only next or prior respectively yields a row from there and
// clears the flag. The row is copied out, so the caller must supply a buffer of the full record
// size.
void TKLDMemoryRecordManager::GetRecordBuffer(std::int32_t, TKLDNavigationInfo &Info)
{
    if (FRecordCount == 0) {
        Info.GetRecordResult = grrEOF;
        return;
    }
    std::int32_t slot = -1;
    if (Info.FirstPosition) {
        if (Info.GetRecordMode == grmNext) {
            slot = FFirstRecordID;
            Info.GetRecordResult = grrOK;
            Info.FirstPosition = false;
        } else
            Info.GetRecordResult = Info.GetRecordMode == grmPrior ? grrBOF : grrError;
    } else if (Info.LastPosition) {
        if (Info.GetRecordMode == grmPrior) {
            slot = FLastRecordID;
            Info.GetRecordResult = grrOK;
            Info.LastPosition = false;
        } else
            Info.GetRecordResult = Info.GetRecordMode == grmNext ? grrEOF : grrError;
    } else
        NavigateFromRecordID(Info, slot);
    if (Info.GetRecordResult != grrOK)
        return;
    Info.RecordID = {slot, 0};
    if (!Info.RecordBuffer)
        throw EKLDException(kErrErrorRetrievingRecordInGetRecordBuffer);
    std::memcpy(Info.RecordBuffer, SlotBuffer(slot), static_cast<std::size_t>(FRecordBufferSize));
}

std::int32_t TKLDMemoryRecordManager::CompareRecordID(const TKLDPageItemID &RecordID1,
                                                      const TKLDPageItemID &RecordID2)
{
    return RecordID1.PageNo == RecordID2.PageNo ? 0 : RecordID1.PageNo > RecordID2.PageNo ? 1 : -1;
}

std::int64_t TKLDMemoryRecordManager::GetApproximateRecNo(std::int32_t, const TKLDPageItemID &RecordID)
{
    const std::int32_t slot = RecordID.PageNo;
    if (FRecordCount == 0 || slot < FFirstRecordID || slot > FLastRecordID)
        return -1;
    // One row means both bounds are equal, and the division below would be by zero.
    if (FRecordCount == 1)
        return 1;
    // The slot's place between the first and last live slots, spread over the rows.
    const double share = static_cast<double>(slot - FFirstRecordID) / (FLastRecordID - FFirstRecordID);
    // With bounds 10 and 20 and 5 rows, slot 15 has a share of 0.5, giving 0.5 x 4 + 1 = 3. The
    // bounds themselves give 1 and the row count.
    return std::llround(share * static_cast<double>(FRecordCount - 1)) + 1;
}

std::int64_t TKLDMemoryRecordManager::RecordIDToRecNo(std::int32_t Slot) const
{
    if (Slot < 0 || Slot >= FAllocatedRecordCount)
        return -1;
    if (FNoRecordsDeleted)
        return static_cast<std::int64_t>(Slot) + 1;
    std::int64_t count = 0;
    const std::int32_t whole = Slot >> 3;
    // Whole bytes before the slot are counted through the table, the rest bit by bit. With slots 1
    // and 4 deleted, slot 9 gets 6 from byte 0 and 2 from slots 8 and 9, so its number is 8. A
    // deleted slot gives the number of live ones before it.
    for (std::int32_t i = 0; i < whole; ++i)
        count += FBitsTable[FDeleteFlagBuffer[i]];
    for (std::int32_t s = whole << 3; s <= Slot; ++s)
        count += IsDeleted(s) ? 0 : 1;
    return count;
}

bool TKLDMemoryRecordManager::RecNoToRecordID(std::int64_t RecNo, std::int32_t &Slot) const
{
    if (RecNo < 1 || RecNo > FRecordCount)
        return false;
    if (FNoRecordsDeleted) {
        Slot = static_cast<std::int32_t>(RecNo - 1);
        return true;
    }
    std::int64_t left = RecNo;
    std::int32_t byte = 0;
    const std::int32_t bytes = (FAllocatedRecordCount + 7) / 8;
    // The comparison is strict so that the byte holding the wanted row is not skipped. With slots
    // 1 and 4 deleted, row 7 passes byte 0 with its 6 live slots, leaving 1, and the scan stops at
    // slot 8; row 6 stays in byte 0 and ends at slot 7.
    while (byte < bytes && FBitsTable[FDeleteFlagBuffer[byte]] < left)
        left -= FBitsTable[FDeleteFlagBuffer[byte++]];
    for (std::int32_t s = byte << 3; s < FAllocatedRecordCount; ++s)
        if (!IsDeleted(s) && --left == 0) {
            Slot = s;
            return true;
        }
    return false;
}
