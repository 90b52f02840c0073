#pragma once
// The records of a memory table: one growable array of fixed-size slots
// (slot i at i x RecordBufferSize) and a flag per slot (bit i mod 8, least
// significant first, of byte i div 8; set = deleted). A record's id is its
// slot number in PageNo, PageItemNo 0. New records go after the last live
// one, so ids are not reused while the table holds records. Record numbers
// count live slots, eight per flag byte through a table of zero-bit counts,
// and need no counting while nothing was ever deleted.

#include "db/storage/table/navigation.h"
#include "db/storage/table/record_manager.h"

#include <array>
#include <cstdint>

class TKLDMemoryBlobTable;

class TKLDMemoryRecordManager : public TKLDBaseRecordManager {
public:
    // A RecordBufferSize of 0 raises 10011. With Blobs, the records hold
    // their BLOB values there (memory_blob_table.h).
    TKLDMemoryRecordManager(std::int32_t RecordBufferSize, std::int32_t AllocRecordsBy,
                            TKLDMemoryBlobTable *Blobs = nullptr);
    ~TKLDMemoryRecordManager() override;

    void Empty(std::int32_t SessionID) override;
    bool AddRecord(std::int32_t SessionID, const unsigned char *RecordBuffer, TKLDPageItemID &RecordID) override;
    bool UpdateRecord(std::int32_t SessionID, const unsigned char *RecordBuffer,
                      const TKLDPageItemID &RecordID) override;
    bool DeleteRecord(std::int32_t SessionID, TKLDPageItemID &RecordID) override;
    void GetRecordBuffer(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo) override;
    std::int32_t CompareRecordID(const TKLDPageItemID &RecordID1, const TKLDPageItemID &RecordID2) override;
    std::int64_t GetApproximateRecNo(std::int32_t SessionID, const TKLDPageItemID &RecordID) override;

    // The 1-based number of the record in the slot; -1 at or past the capacity.
    std::int64_t RecordIDToRecNo(std::int32_t Slot) const;
    // The slot of the RecNo-th live record; False outside 1 .. RecordCount.
    bool RecNoToRecordID(std::int64_t RecNo, std::int32_t &Slot) const;

    std::int32_t FirstRecordID() const { return FFirstRecordID; }
    std::int32_t LastRecordID() const { return FLastRecordID; }
    std::int32_t AllocatedRecordCount() const { return FAllocatedRecordCount; }

private:
    bool IsDeleted(std::int32_t Slot) const;
    bool IsLive(std::int32_t Slot) const;
    unsigned char *SlotBuffer(std::int32_t Slot) const;
    void Grow();
    void NavigateFromRecordID(TKLDNavigationInfo &Info, std::int32_t &Slot) const;

    unsigned char *FRecordBuffer = nullptr;
    unsigned char *FDeleteFlagBuffer = nullptr;
    std::int32_t FAllocatedRecordCount = 0;
    std::int32_t FAllocRecordsBy;
    std::int32_t FFirstRecordID = 0;
    std::int32_t FLastRecordID = 0;
    // Clear bits of every byte value (rows not deleted), shared by all managers.
    static const std::array<std::uint8_t, 256> FBitsTable;
    bool FNoRecordsDeleted = true;
    TKLDMemoryBlobTable *LBlobs;
};
