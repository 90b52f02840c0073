#pragma once
// The set of records a restricted view of a cursor sees: one bit per possible
// record position of the table, numbered by record id (physical order) or by
// position in the cursor's index (index order). Record number N of the view
// is the N-th set bit. It is a cache, stamped with the table state it was
// started at: once the table has changed it is outdated and gets rebuilt.

#include "db/storage/common/bits_array.h"
#include "db/storage/table/index.h"

#include <cstdint>

class TKLDTableData;

class TKLDRecordBitmap : public TKLDIndexRecordVisibility {
public:
    // A nullptr table raises 10425.
    explicit TKLDRecordBitmap(TKLDTableData *aTableData);

    std::int64_t GetRecordCount() const { return FBitmap.GetNonZeroBitCount(); }
    // The record number of a record or index position; -1 beyond the bits.
    std::int64_t GetRecNoByRecordID(const TKLDPageItemID &RecordID) const;
    std::int64_t GetRecNoByIndexPos(std::int32_t IndexID, const TKLDKeyPath &IndexPos) const;
    TKLDPageItemID GetRecordIDByRecNo(std::int64_t RecNo) const;
    void GetIndexPosByRecNo(std::int32_t IndexID, std::int64_t RecNo, TKLDKeyPath &IndexPos) const;

    bool IsRecordVisible(const TKLDPageItemID &RecordID) const;
    bool IsRecordVisible(std::int32_t IndexID, const TKLDKeyPath &IndexPos) override;
    // On an index-based bitmap a record change moves index positions, so the
    // bitmap is given up (cleared) instead.
    void ShowRecord(const TKLDPageItemID &RecordID);
    void HideRecord(const TKLDPageItemID &RecordID);
    void ShowRecord(std::int32_t IndexID, const TKLDKeyPath &IndexPos);
    void HideRecord(std::int32_t IndexID, const TKLDKeyPath &IndexPos) override;
    void SetAllBits() { FBitmap.SetAllBits(); }
    // Inactive and empty, the kept count forgotten.
    void Clear();
    // The view's record count found without the bits, kept until the bitmap
    // is cleared or the table changes; -1 when there is none.
    std::int64_t KeptCount() const;
    void KeepCount(std::int64_t Count);

    // The next visible record after (or before) CurRecordID, or from either
    // end when Restart.
    bool FindRecord(bool Restart, bool GoForward, const TKLDPageItemID &CurRecordID,
                    TKLDPageItemID &FoundRecordID) const;
    // The same over index positions; CurIndexPos is not read when Restart.
    bool FindRecord(bool Restart, bool GoForward, const TKLDKeyPath &CurIndexPos,
                    TKLDKeyPath &FoundRecordIndexPos, std::int32_t IndexID) const;

    std::int64_t Size() const { return FBitmap.GetSize(); }
    // Bit numbers are 32-bit here; a larger size raises 10395.
    void SetSize(std::int64_t Value);
    // The table has changed since the bitmap was started.
    bool Outdated() const;

    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    bool IndexBased() const { return FIndexBased; }
    void SetIndexBased(bool Value) { FIndexBased = Value; }
    std::int32_t TableState() const { return FTableState; }
    void SetTableState(std::int32_t Value) { FTableState = Value; }

private:
    std::int64_t RecNoOfBit(std::int64_t BitNo) const;
    void SetBitGrowing(std::int64_t BitNo, bool Value);

    TKLDBitsArray FBitmap;
    TKLDTableData *FTableData;
    bool FActive = false;
    bool FIndexBased = false;
    std::int32_t FTableState = -1;
    std::int64_t FKeptCount = -1;
    std::int32_t FKeptCountTableState = -1;
};
