#include "db/storage/disk/blob_page.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"

#include <cstring>

namespace {

struct ItemHeader {
    std::uint16_t ItemID;
    std::int32_t NumBlocks;
    std::int64_t DataSize;
    std::int64_t UncompressedSize;
};

ItemHeader ReadItemHeader(const std::uint8_t *p)
{
    ItemHeader h;
    std::memcpy(&h.ItemID, p, 2);
    std::memcpy(&h.NumBlocks, p + 2, 4);
    std::memcpy(&h.DataSize, p + 6, 8);
    std::memcpy(&h.UncompressedSize, p + 14, 8);
    return h;
}

// Item ids 255 and 65535 are never given: readers take 65535 for a large
// value, and may take 255 for one too.
bool IsReservedItemID(std::uint32_t ID) { return ID == 255 || ID == KLDLargeBlobItemNo; }

} // namespace

TKLDDiskBLOBCache::~TKLDDiskBLOBCache()
{
    if (FBlock)
        MemoryManager().FreeAndNil(FBlock);
}

void TKLDDiskBLOBCache::SetData(const void *Data, std::int64_t Count)
{
    if (Count > 0)
        std::memcpy(ResizeData(Count), Data, static_cast<std::size_t>(Count));
    else
        ClearData();
}

std::uint8_t *TKLDDiskBLOBCache::ResizeData(std::int64_t Count)
{
    if (Count <= 0) {
        ClearData();
        return nullptr;
    }
    if (FBlock && MemoryManager().GetMemoryBufferSize(FBlock) < Count) {
        BlobData = nullptr;
        FDataSize = 0;
        MemoryManager().FreeAndNil(FBlock);
    }
    if (!FBlock)
        FBlock = MemoryManager().GetMemAs<std::uint8_t>(Count);
    BlobData = FBlock;
    FDataSize = Count;
    return BlobData;
}

void TKLDDiskBLOBCache::ClearData(std::int64_t KeepUpTo)
{
    BlobData = nullptr;
    FDataSize = 0;
    if (FBlock && MemoryManager().GetMemoryBufferSize(FBlock) > KeepUpTo)
        MemoryManager().FreeAndNil(FBlock);
}

std::uint16_t TKLDSmallBlobPage::GetBlobCount() const
{
    std::uint16_t n;
    std::memcpy(&n, LPage->PageData(), 2);
    return n;
}

void TKLDSmallBlobPage::SetBlobCount(std::uint16_t Value) { std::memcpy(LPage->PageData(), &Value, 2); }

std::int32_t TKLDSmallBlobPage::FindItem(std::uint16_t ItemID, std::int32_t &End) const
{
    const std::uint8_t *data = LPage->PageData();
    const std::int32_t size = LPage->PageDataSize();
    std::int32_t at = 2;
    for (std::uint16_t i = 0, n = GetBlobCount(); i < n; ++i) {
        if (at + KLDBlobItemHeaderSize > size)
            break;
        const ItemHeader h = ReadItemHeader(data + at);
        if (h.DataSize < 0 || h.DataSize > size - at - KLDBlobItemHeaderSize)
            break; // a damaged page: nothing past here can be trusted
        const std::int32_t next = at + KLDBlobItemHeaderSize + static_cast<std::int32_t>(h.DataSize);
        if (h.ItemID == ItemID) {
            End = next;
            return at;
        }
        at = next;
    }
    End = at;
    return -1;
}

std::int32_t TKLDSmallBlobPage::GetFreeOffset() const
{
    std::int32_t end;
    FindItem(KLDLargeBlobItemNo, end); // an id no item has: walks them all
    return end;
}

std::uint16_t TKLDSmallBlobPage::NewItemID() const
{
    std::uint32_t candidate = GetBlobCount();
    std::int32_t end;
    for (;;) {
        if (IsReservedItemID(candidate))
            candidate = candidate == KLDLargeBlobItemNo ? 0 : candidate + 1;
        else if (FindItem(static_cast<std::uint16_t>(candidate), end) >= 0)
            candidate = candidate + 1 == KLDLargeBlobItemNo ? 0 : candidate + 1;
        else
            return static_cast<std::uint16_t>(candidate);
    }
}

TKLDSmallBlobPage::NewItemPlace TKLDSmallBlobPage::FindNewItemPlace() const
{
    const std::uint16_t count = GetBlobCount();
    // The usual new id, the count, is looked for in the walk that finds where
    // the items end; the walk stops where FindItem would.
    const std::uint8_t *data = LPage->PageData();
    const std::int32_t size = LPage->PageDataSize();
    std::int32_t at = 2;
    bool taken = IsReservedItemID(count);
    // Ids are unique on a page: count items all below count are 0 .. count-1.
    bool inOrder = !taken;
    std::uint16_t i = 0;
    for (; i < count; ++i) {
        if (at + KLDBlobItemHeaderSize > size)
            break;
        std::uint16_t id;
        std::int64_t dataSize;
        std::memcpy(&id, data + at, 2);
        std::memcpy(&dataSize, data + at + 6, 8);
        if (dataSize < 0 || dataSize > size - at - KLDBlobItemHeaderSize)
            break; // a damaged page: nothing past here can be trusted
        taken = taken || id == count;
        inOrder = inOrder && id < count;
        at += KLDBlobItemHeaderSize + static_cast<std::int32_t>(dataSize);
    }
    // A page with no id left gets none here: AddBlobAt refuses it.
    if (count >= KLDLargeBlobItemNo - 1)
        return {at, 0};
    return {at, taken ? NewItemID() : count, inOrder && i == count};
}

TKLDSmallBlobPage::NewItemPlace TKLDSmallBlobPage::PlaceAfter(const NewItemPlace &Place,
                                                            std::int32_t ItemSize) const
{
    const std::uint16_t count = GetBlobCount();
    if (!Place.IdsInOrder || count != Place.ItemID + 1 || IsReservedItemID(count) ||
        count >= KLDLargeBlobItemNo - 1)
        return {0, 0, false};
    return {Place.Offset + ItemSize, count, true};
}

void TKLDSmallBlobPage::AddBlobAt(const NewItemPlace &Place, const TKLDDiskBLOBCache &BlobCache,
                                  TKLDPageItemID &PageItemID)
{
    if (GetBlobCount() >= KLDLargeBlobItemNo - 1)
        throw EKLDException(kErrInvalidBlobFieldId);
    const std::int64_t size = BlobCache.DataSize();
    std::uint8_t *p = LPage->PageData() + Place.Offset;
    std::memcpy(p, &Place.ItemID, 2);
    std::memcpy(p + 2, &BlobCache.NumBlocks, 4);
    std::memcpy(p + 6, &size, 8);
    std::memcpy(p + 14, &BlobCache.UncompressedSize, 8);
    if (size > 0)
        std::memcpy(p + KLDBlobItemHeaderSize, BlobCache.BlobData, static_cast<std::size_t>(size));
    SetBlobCount(static_cast<std::uint16_t>(GetBlobCount() + 1));
    LPage->IsDirty = true;
    PageItemID = {LPage->PageNo, Place.ItemID};
}

void TKLDSmallBlobPage::AddBlob(const TKLDDiskBLOBCache &BlobCache, TKLDPageItemID &PageItemID)
{
    AddBlobAt(FindNewItemPlace(), BlobCache, PageItemID);
}

void TKLDSmallBlobPage::DeleteBlob(const TKLDPageItemID &PageItemID, std::int32_t &BlobSize)
{
    std::int32_t end;
    const std::int32_t at = FindItem(PageItemID.PageItemNo, end);
    if (at < 0)
        throw EKLDException(kErrCannotFindBlobField);
    const std::int32_t used = GetFreeOffset();
    std::uint8_t *data = LPage->PageData();
    std::memmove(data + at, data + end, static_cast<std::size_t>(used - end));
    SetBlobCount(static_cast<std::uint16_t>(GetBlobCount() - 1));
    LPage->IsDirty = true;
    BlobSize = end - at;
}

void TKLDSmallBlobPage::ReadBlob(TKLDDiskBLOBCache &BlobCache, const TKLDPageItemID &PageItemID) const
{
    std::int32_t end;
    const std::int32_t at = FindItem(PageItemID.PageItemNo, end);
    BlobCache.Modified = false;
    if (at < 0) {
        BlobCache.NumBlocks = 0;
        BlobCache.UncompressedSize = 0;
        BlobCache.SetData(nullptr, 0);
        return;
    }
    const std::uint8_t *p = LPage->PageData() + at;
    const ItemHeader h = ReadItemHeader(p);
    BlobCache.NumBlocks = h.NumBlocks;
    BlobCache.UncompressedSize = h.UncompressedSize;
    BlobCache.SetData(p + KLDBlobItemHeaderSize, h.DataSize);
}
