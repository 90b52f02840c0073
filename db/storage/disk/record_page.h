#pragma once
// The record pages of a table in a database file (page type 10), and the view
// that knows their slot layout.
//
// Rows are fixed-size slots of R bytes (the stored form of a row). With M
// slots on a page and B = ceil(M / 8), the page data (after the 40-byte page
// header; ObjectID holds the table's id) reads:
//
//   offset      size        content
//   0           B           slot bitmap: bit s set = slot s holds a row; bit s
//                           is bit s mod 8, least significant first, of byte s div 8
//   B + s x R   R           slot s, s = 0 .. M - 1: the stored row image
//   B + M x R   rest        unused
//
// M = Trunc((PageDataSize - 1) / (R + 1/8)): every row costs R bytes and a
// bit, and one byte is kept for rounding the bitmap up. A free slot keeps its
// old bytes; only the bitmap tells which slots hold rows.

#include "db/storage/pages/page.h"

#include <cstdint>

// A short-lived view of one record page; it does not own the page.
class TKLDSmallRecordPage {
public:
    // 20140 when B + M x R does not fit in the page data.
    TKLDSmallRecordPage(TKLDPage *Page, std::int32_t RecordBufferSize, std::int32_t MaxRecordsOnPage);

    // M for pages of PageDataSize data bytes and rows of RecordSize bytes.
    static std::int32_t CalcMaxRecordsOnPage(std::int32_t PageDataSize, std::int32_t RecordSize);

    // Into the lowest free slot; 20141 when there is none.
    void AddRecord(const std::uint8_t *RecordBuffer, TKLDPageItemID &RecordID);
    // False when the slot holds no row.
    bool UpdateRecord(const std::uint8_t *RecordBuffer, const TKLDPageItemID &RecordID);
    bool DeleteRecord(const TKLDPageItemID &RecordID);
    bool GetRecordBuffer(const TKLDPageItemID &RecordID, std::uint8_t *RecordBuffer) const;
    // The stored row in place, nullptr when the slot holds none.
    const std::uint8_t *RecordData(const TKLDPageItemID &RecordID) const
    {
        return IsUsed(RecordID.PageItemNo) ? Slot(RecordID.PageItemNo) : nullptr;
    }

    std::int32_t GetRecordCount() const;
    // Lowest and highest used slot; an empty page raises 20143 and 20144.
    void GetFirstRecordID(TKLDPageItemID &RecordID) const;
    void GetLastRecordID(TKLDPageItemID &RecordID) const;
    // The next used slot above, or below, RecordID's; False when none.
    bool GetNextRecordID(TKLDPageItemID &RecordID) const;
    bool GetPriorRecordID(TKLDPageItemID &RecordID) const;
    // The RecNoOnPage-th used slot, from 0; 20146 when there are fewer.
    void GetRecordID(std::int32_t RecNoOnPage, TKLDPageItemID &RecordID) const;
    // Used slots below RecordID's.
    std::int32_t GetRecNoOnPage(const TKLDPageItemID &RecordID) const;

    std::int32_t RecordDataOffset() const { return FRecordDataOffset; }

private:
    bool IsUsed(std::int32_t Slot) const;
    std::uint8_t *Slot(std::int32_t Slot) const;
    // The lowest used slot at or above From, or -1.
    std::int32_t FindUsed(std::int32_t From) const;
    std::int32_t FindUsedBelow(std::int32_t Below) const;

    TKLDPage *LPage;
    std::int32_t FRecordBufferSize;
    std::int32_t FMaxRecordsOnPage;
    std::int32_t FRecordDataOffset;
};
