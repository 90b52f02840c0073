/*
 * Keeps one bit per record to say which records are visible, and turns record ids or index
 * positions into bit numbers and back through the table data. When FIndexBased is set the bits
 * follow index positions, otherwise record ids. Record numbers count from 1 over the bitmap's bit
 * positions, which count from 0. Results depend on the table's state, so the bitmap and its kept
 * count are each compared with the record manager's current state.
 */
#include "db/storage/table/record_bitmap.h"

#include "db/storage/common/exception.h"
#include "db/storage/table/record_manager.h"
#include "db/storage/table/table_data.h"

#include <limits>

namespace {

std::int32_t CheckedBitNo(std::int64_t BitNo)
{
    // The largest value is refused as well, so that a bit number plus one still fits: 2147483646
    // passes, and SetSize can then ask for 2147483647 bits.
    if (BitNo < 0 || BitNo >= std::numeric_limits<std::int32_t>::max())
        throw EKLDException(kErrInvalidBitNumber, {BitNo});
    return static_cast<std::int32_t>(BitNo);
}

} // namespace

TKLDRecordBitmap::TKLDRecordBitmap(TKLDTableData *aTableData) : FTableData(aTableData)
{
    if (!aTableData)
        throw EKLDException(kErrNilPointerInRecordBitmap);
}

void TKLDRecordBitmap::SetSize(std::int64_t Value)
{
    // Checks the last bit of the new size: 10 checks bit 9 and gives 10 again. Zero has no last
    // bit and would fail as -1, so it is handled apart.
    FBitmap.SetSize(Value == 0 ? 0 : CheckedBitNo(Value - 1) + 1);
}

bool TKLDRecordBitmap::Outdated() const
{
    return FTableState != FTableData->RecordManager()->TableState();
}

void TKLDRecordBitmap::Clear()
{
    FActive = false;
    FBitmap.SetSize(0);
    FKeptCount = -1;
}

// -1 means that no count is known, either because none was kept or because the table has changed
// since KeepCount.
std::int64_t TKLDRecordBitmap::KeptCount() const
{
    return FKeptCountTableState == FTableData->RecordManager()->TableState() ? FKeptCount : -1;
}

void TKLDRecordBitmap::KeepCount(std::int64_t Count)
{
    FKeptCount = Count;
    FKeptCountTableState = FTableData->RecordManager()->TableState();
}

std::int64_t TKLDRecordBitmap::RecNoOfBit(std::int64_t BitNo) const
{
    // A record without a bit here has no record number. The test also comes before the narrowing
    // cast, so the value is known to fit.
    if (BitNo < 0 || BitNo >= FBitmap.GetSize())
        return -1;
    return FBitmap.GetBitPositionByBitNo(static_cast<std::int32_t>(BitNo)) + 1;
}

std::int64_t TKLDRecordBitmap::GetRecNoByRecordID(const TKLDPageItemID &RecordID) const
{
    return RecNoOfBit(FTableData->RecordIDToBitNo(RecordID));
}

std::int64_t TKLDRecordBitmap::GetRecNoByIndexPos(std::int32_t IndexID,
                                                  const TKLDKeyPath &IndexPos) const
{
    return RecNoOfBit(FTableData->IndexPositionToBitNo(IndexID, IndexPos));
}

TKLDPageItemID TKLDRecordBitmap::GetRecordIDByRecNo(std::int64_t RecNo) const
{
    // Undoes the shift made by RecNoOfBit: record number 1 is bit position 0.
    return FTableData->BitNoToRecordID(
        FBitmap.GetBitNoByBitPosition(static_cast<std::int32_t>(RecNo - 1)));
}

void TKLDRecordBitmap::GetIndexPosByRecNo(std::int32_t IndexID, std::int64_t RecNo,
                                          TKLDKeyPath &IndexPos) const
{
    FTableData->BitNoToIndexPosition(
        IndexID, IndexPos, FBitmap.GetBitNoByBitPosition(static_cast<std::int32_t>(RecNo - 1)));
}

bool TKLDRecordBitmap::IsRecordVisible(const TKLDPageItemID &RecordID) const
{
    const std::int64_t bit = FTableData->RecordIDToBitNo(RecordID);
    // A record past the end of the bitmap counts as hidden and does not raise an error.
    return bit >= 0 && bit < FBitmap.GetSize() && FBitmap.GetBit(static_cast<std::int32_t>(bit));
}

bool TKLDRecordBitmap::IsRecordVisible(std::int32_t IndexID, const TKLDKeyPath &IndexPos)
{
    const std::int64_t bit = FTableData->IndexPositionToBitNo(IndexID, IndexPos);
    return bit >= 0 && bit < FBitmap.GetSize() && FBitmap.GetBit(static_cast<std::int32_t>(bit));
}

// Setting a bit may enlarge the bitmap, but clearing one does not: with 8 bits, clearing bit 20
// changes nothing. An invalid bit number throws in both cases.
void TKLDRecordBitmap::SetBitGrowing(std::int64_t BitNo, bool Value)
{
    const std::int32_t bit = CheckedBitNo(BitNo);
    if (Value)
        FBitmap.SetBitGrowing(bit);
    else if (bit < FBitmap.GetSize())
        FBitmap.SetBit(bit, false); // bits past the end are clear already
}

void TKLDRecordBitmap::ShowRecord(const TKLDPageItemID &RecordID)
{
    // In an index-based bitmap a bit number made from a record id would mark an unrelated
    // position. The bitmap is emptied and made inactive instead.
    if (FIndexBased)
        Clear();
    else
        SetBitGrowing(FTableData->RecordIDToBitNo(RecordID), true);
}

void TKLDRecordBitmap::HideRecord(const TKLDPageItemID &RecordID)
{
    if (FIndexBased)
        Clear();
    else
        SetBitGrowing(FTableData->RecordIDToBitNo(RecordID), false);
}

// Does not look at FIndexBased: the caller must use it on a bitmap whose bits follow the positions
// of this index.
void TKLDRecordBitmap::ShowRecord(std::int32_t IndexID, const TKLDKeyPath &IndexPos)
{
    SetBitGrowing(FTableData->IndexPositionToBitNo(IndexID, IndexPos), true);
}

void TKLDRecordBitmap::HideRecord(std::int32_t IndexID, const TKLDKeyPath &IndexPos)
{
    SetBitGrowing(FTableData->IndexPositionToBitNo(IndexID, IndexPos), false);
}

bool TKLDRecordBitmap::FindRecord(bool Restart, bool GoForward, const TKLDPageItemID &CurRecordID,
                                  TKLDPageItemID &FoundRecordID) const
{
    // A restart has no current record, so CurRecordID is not looked at and 0 is passed as a
    // placeholder. FoundRecordID is left untouched when nothing is found.
    const std::int64_t current = Restart ? 0 : FTableData->RecordIDToBitNo(CurRecordID);
    std::int32_t found;
    if (!FBitmap.Find(Restart, GoForward, static_cast<std::int32_t>(current), found))
        return false;
    FoundRecordID = FTableData->BitNoToRecordID(found);
    return true;
}

bool TKLDRecordBitmap::FindRecord(bool Restart, bool GoForward, const TKLDKeyPath &CurIndexPos,
                                  TKLDKeyPath &FoundRecordIndexPos, std::int32_t IndexID) const
{
    const std::int64_t current = Restart ? 0 : FTableData->IndexPositionToBitNo(IndexID, CurIndexPos);
    std::int32_t found;
    if (!FBitmap.Find(Restart, GoForward, static_cast<std::int32_t>(current), found))
        return false;
    // The found bit is turned back with the same IndexID that numbered the starting position,
    // since a bit number has meaning only within one index's order.
    FTableData->BitNoToIndexPosition(IndexID, FoundRecordIndexPos, found);
    return true;
}
