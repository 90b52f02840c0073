#pragma once
// BLOB values of a table in a database file (page type 11), the view of a
// page shared by small values, and the cache entry a row buffer keeps for
// a value it has read or changed.
//
// A row holds a 6-byte reference (10 bytes in a memory row buffer):
//
//   offset  size  content
//   0       4     PageNo: page of the stored value; 0 or -1 = none stored
//   4       2     PageItemNo: item id on a shared page, 65535 = large value
//   6       4     memory row buffer only: the field's cache entry, or none
//
// Shared page, page data (after the 40-byte page header; ObjectID not set):
//
//   offset  size      content
//   0       2         BlobCount: number of items
//   2       ...       the items, back to back, in the order they were added
//
//   item:   0  2  item id (unique on the page, never changed)
//           2  4  NumBlocks
//           6  8  DataSize: stored bytes
//           14 8  UncompressedSize
//           22 DataSize  the stored bytes
//
// Deleting an item moves the later ones down; their ids stay.
//
// Large value, first page (its own page):
//
//   offset  size                content
//   0       2                   zero, not read
//   2       4                   NumBlocks
//   6       8                   DataSize
//   14      8                   UncompressedSize
//   22      4                   ListPageNo: page where the page list starts
//   26      2                   ListOffset: its offset in that page's data
//   28      4                   PageCount: data pages, first one included
//   32      PageDataSize - 32   the first stored bytes
//
// Further data pages are filled from offset 0, in order. The page list
// (PageCount 32-bit page numbers, every data page in order) starts right after
// the stored bytes on the last data page, or at offset 0 of a page of its own
// when that page is full; a list page that fills up names the next one in its
// header's NextPageNo. Data pages are not chained.
//
// A value is small when DataSize + 24 < PageDataSize.

#include "db/storage/pages/page.h"

#include <cstdint>

// PageItemNo of a large value's reference.
constexpr std::uint16_t KLDLargeBlobItemNo = 0xFFFF;
// Bytes in front of every item of a shared page.
constexpr std::int32_t KLDBlobItemHeaderSize = 22;
// Bytes in front of the stored bytes on a large value's first page.
constexpr std::int32_t KLDLargeBlobHeaderSize = 32;

// The stored bytes of one field of one row buffer, from the engine allocator.
struct TKLDDiskBLOBCache {
    TKLDDiskBLOBCache() = default;
    TKLDDiskBLOBCache(const TKLDDiskBLOBCache &) = delete;
    TKLDDiskBLOBCache &operator=(const TKLDDiskBLOBCache &) = delete;
    ~TKLDDiskBLOBCache();

    std::int64_t DataSize() const { return FDataSize; }
    // Replaces the bytes with a copy of Count bytes (none when 0).
    void SetData(const void *Data, std::int64_t Count);
    // Makes the value Count bytes long (none when 0), their content unset,
    // and returns BlobData; the block already held is used when large enough.
    std::uint8_t *ResizeData(std::int64_t Count);
    // Drops the bytes. A block of at most KeepUpTo bytes stays with the
    // entry for its next value.
    void ClearData(std::int64_t KeepUpTo = 0);

    std::int32_t NumBlocks = 0;
    std::int64_t UncompressedSize = 0;
    bool Modified = false;
    // DataSize() bytes, nil when there are none; set through the calls above.
    std::uint8_t *BlobData = nullptr;

private:
    std::int64_t FDataSize = 0;
    // The block BlobData points into, kept while there is no value.
    std::uint8_t *FBlock = nullptr;
};

// A view of a shared BLOB page; it does not own the page.
class TKLDSmallBlobPage {
public:
    explicit TKLDSmallBlobPage(TKLDPage *Page) : LPage(Page) {}

    std::uint16_t GetBlobCount() const;
    void SetBlobCount(std::uint16_t Value);
    // Offset in the page data where the next item would start.
    std::int32_t GetFreeOffset() const;

    // Where the next item would start and the id it would get, found in one
    // walk of the items.
    struct NewItemPlace {
        std::int32_t Offset;
        std::uint16_t ItemID;
        // The page's ids were exactly 0 .. count-1, the new one the count.
        bool IdsInOrder = false;
    };
    NewItemPlace FindNewItemPlace() const;
    // What FindNewItemPlace gives once an item of ItemSize bytes was added
    // at Place, told without the walk while the ids stay in order; a place
    // without IdsInOrder when it cannot be told.
    NewItemPlace PlaceAfter(const NewItemPlace &Place, std::int32_t ItemSize) const;
    // Appends an item at Place, from FindNewItemPlace on the page as it still
    // is; the caller has checked that it fits. 20172 when no id is left.
    void AddBlobAt(const NewItemPlace &Place, const TKLDDiskBLOBCache &BlobCache, TKLDPageItemID &PageItemID);
    // Both steps: appends an item with a new id.
    void AddBlob(const TKLDDiskBLOBCache &BlobCache, TKLDPageItemID &PageItemID);
    // Returns the bytes freed (DataSize + 22); 20171 for an id not on the page.
    void DeleteBlob(const TKLDPageItemID &PageItemID, std::int32_t &BlobSize);
    // An id not on the page leaves the entry empty.
    void ReadBlob(TKLDDiskBLOBCache &BlobCache, const TKLDPageItemID &PageItemID) const;

private:
    // Offset of the item with that id, or -1; End gets the offset after it.
    std::int32_t FindItem(std::uint16_t ItemID, std::int32_t &End) const;
    std::uint16_t NewItemID() const;

    TKLDPage *LPage;
};
