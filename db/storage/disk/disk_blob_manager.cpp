#include "db/storage/disk/disk_blob_manager.h"
#include "db/storage/common/bits_array.h"

#include "db/storage/common/exception.h"
#include "db/storage/compression/compression.h"
#include "db/storage/compression/crc32.h"
#include "db/storage/table/field_manager.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/table/record_manager.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/common/stream.h"
#include "db/storage/table/table_data.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// A page borrowed from the page manager, put back when the holder lets go.
class PageHold {
public:
    explicit PageHold(TKLDPageManager &PageManager, TKLDPage *Page = nullptr)
        : LPageManager(PageManager), LPage(Page)
    {
    }
    PageHold(const PageHold &) = delete;
    PageHold &operator=(const PageHold &) = delete;
    ~PageHold() { Reset(nullptr); }
    void Reset(TKLDPage *Page)
    {
        if (LPage)
            LPageManager.PutPage(LPage);
        LPage = Page;
    }
    TKLDPage *get() const { return LPage; }
    TKLDPage *operator->() const { return LPage; }

private:
    TKLDPageManager &LPageManager;
    TKLDPage *LPage;
};

// The start of a large value's first page.
struct LargeHeader {
    std::int32_t NumBlocks;
    std::int64_t DataSize;
    std::int64_t UncompressedSize;
    std::int32_t ListPageNo;
    std::uint16_t ListOffset;
    std::int32_t PageCount;
};

LargeHeader ReadLargeHeader(const std::uint8_t *p)
{
    LargeHeader h;
    std::memcpy(&h.NumBlocks, p + 2, 4);
    std::memcpy(&h.DataSize, p + 6, 8);
    std::memcpy(&h.UncompressedSize, p + 14, 8);
    std::memcpy(&h.ListPageNo, p + 22, 4);
    std::memcpy(&h.ListOffset, p + 26, 2);
    std::memcpy(&h.PageCount, p + 28, 4);
    return h;
}

bool IsStored(const TKLDPageItemID &Ref) { return Ref.PageNo != 0 && Ref.PageNo != -1; }

constexpr TKLDPageItemID NoValue{-1, KLDLargeBlobItemNo};

// Handles are unique in the process and never 0.
std::uint32_t NewHandle()
{
    static std::atomic<std::uint32_t> last{0};
    std::uint32_t h;
    do
        h = ++last;
    while (h == 0);
    return h;
}

[[noreturn]] void CannotRead(const TKLDNativeError &Error) { throw EKLDException(Error); }

} // namespace

TKLDDiskBlobManager::TKLDDiskBlobManager(TKLDPageManager &PageManager, TKLDBaseFieldManager &FieldManager,
                                         TKLDBaseRecordManager &RecordManager)
    : LPageManager(&PageManager), LFieldManager(&FieldManager), LRecordManager(&RecordManager),
      FBlobPageIndex(std::make_unique<TKLDBTreeBlobPageIndex>(PageManager))
{
}

TKLDDiskBlobManager::~TKLDDiskBlobManager() = default;

void TKLDDiskBlobManager::CheckBlobCacheReleased() const
{
    if (!FBlobCacheList.empty())
        throw EKLDException(kErrBlobCacheNotReleased);
}

void TKLDDiskBlobManager::CreateBlobPageIndex() { FBlobPageIndex->CreateIndex(KLDEngineSessionID); }

void TKLDDiskBlobManager::SaveMetadata(TKLDStream &Stream) const
{
    const std::int32_t root = FBlobPageIndex->FRootPageNo;
    Stream.WriteBuffer(&root, 4);
}

void TKLDDiskBlobManager::LoadMetadata(TKLDStream &Stream)
{
    std::int32_t root = -1;
    Stream.ReadBuffer(&root, 4);
    FBlobPageIndex->OpenIndex(root);
}

// ---------------------------------------------------------------------------
// References and cache entries in row buffers

const TKLDFieldDef &TKLDDiskBlobManager::BlobField(std::int32_t FieldNo) const
{
    return *LFieldManager->FieldDefs().GetDef(FieldNo);
}

TKLDPageItemID TKLDDiskBlobManager::GetReference(const unsigned char *RecordBuffer, std::int32_t FieldNo) const
{
    const unsigned char *p = RecordBuffer + BlobField(FieldNo).FMemoryOffset;
    TKLDPageItemID ref;
    std::memcpy(&ref.PageNo, p, 4);
    std::memcpy(&ref.PageItemNo, p + 4, 2);
    return ref;
}

void TKLDDiskBlobManager::SetReference(unsigned char *RecordBuffer, std::int32_t FieldNo,
                                       const TKLDPageItemID &Ref) const
{
    unsigned char *p = RecordBuffer + BlobField(FieldNo).FMemoryOffset;
    std::memcpy(p, &Ref.PageNo, 4);
    std::memcpy(p + 4, &Ref.PageItemNo, 2);
}

TKLDDiskBLOBCache *TKLDDiskBlobManager::FindBlobCache(const unsigned char *RecordBuffer, std::int32_t FieldNo)
{
    if (!RecordBuffer)
        return nullptr;
    std::uint32_t handle;
    std::memcpy(&handle, RecordBuffer + BlobField(FieldNo).FMemoryOffset + 6, 4);
    const auto it = FBlobCacheList.find(handle);
    return it == FBlobCacheList.end() ? nullptr : &it->second;
}

TKLDDiskBLOBCache &TKLDDiskBlobManager::NewBlobCache(unsigned char *RecordBuffer, std::int32_t FieldNo)
{
    const std::uint32_t handle = NewHandle();
    TKLDDiskBLOBCache *entry;
    if (FSpareBlobCaches.empty())
        entry = &FBlobCacheList.try_emplace(handle).first->second;
    else {
        // A spare node is an empty entry: it only gets the new handle.
        BlobCacheList::node_type node = std::move(FSpareBlobCaches.back());
        FSpareBlobCaches.pop_back();
        node.key() = handle;
        entry = &FBlobCacheList.insert(std::move(node)).position->second;
    }
    std::memcpy(RecordBuffer + BlobField(FieldNo).FMemoryOffset + 6, &handle, 4);
    return *entry;
}

void TKLDDiskBlobManager::ReleaseBlobCache(unsigned char *RecordBuffer, std::int32_t FieldNo)
{
    // Enough spares for the BLOB fields of a few rows written one after another.
    constexpr std::size_t kMaxSpareBlobCaches = 16;
    unsigned char *p = RecordBuffer + BlobField(FieldNo).FMemoryOffset + 6;
    std::uint32_t handle;
    std::memcpy(&handle, p, 4);
    std::memset(p, 0, 4);
    BlobCacheList::node_type node = FBlobCacheList.extract(handle);
    if (node.empty() || FSpareBlobCaches.size() >= kMaxSpareBlobCaches)
        return; // the node, if any, goes with its value
    // The entry keeps a block the size of a small value: the next row's
    // value usually fits in it.
    TKLDDiskBLOBCache &entry = node.mapped();
    entry.ClearData(LPageManager->PageDataSize());
    entry.NumBlocks = 0;
    entry.UncompressedSize = 0;
    entry.Modified = false;
    FSpareBlobCaches.push_back(std::move(node));
}

void TKLDDiskBlobManager::ClearBlobInRecordBuffer(unsigned char *RecordBuffer, std::int32_t FieldNo,
                                                  bool ForceClear)
{
    const TKLDDiskBLOBCache *entry = FindBlobCache(RecordBuffer, FieldNo);
    if (entry && (ForceClear || !entry->Modified))
        ReleaseBlobCache(RecordBuffer, FieldNo);
}

TKLDDiskBLOBCache *TKLDDiskBlobManager::LoadBlobCache(std::int32_t SessionID, unsigned char *RecordBuffer,
                                                      std::int32_t FieldNo)
{
    ReadBlob(SessionID, RecordBuffer, FieldNo);
    return FindBlobCache(RecordBuffer, FieldNo);
}

// ---------------------------------------------------------------------------
// Stored values

bool TKLDDiskBlobManager::LooksLarge(std::int32_t SessionID, std::int32_t PageNo)
{
    try {
        PageHold page(*LPageManager, LPageManager->GetPage(SessionID, PageNo, ptTableBlob, true));
        const LargeHeader h = ReadLargeHeader(page->PageData());
        const std::int64_t size = LPageManager->PageDataSize();
        return h.PageCount * size > h.DataSize && (h.PageCount - 2) * size < h.DataSize;
    } catch (const EKLDException &) {
        return false;
    }
}

void TKLDDiskBlobManager::ReadStored(std::int32_t SessionID, const TKLDPageItemID &Ref, TKLDDiskBLOBCache &Cache)
{
    if (Ref.PageItemNo == KLDLargeBlobItemNo)
        ReadLarge(SessionID, Ref.PageNo, Cache);
    else if (Ref.PageItemNo != 255)
        ReadSmall(SessionID, Ref, Cache);
    else {
        // Files written elsewhere may use 255 for either form: try the likelier first.
        const bool large = LooksLarge(SessionID, Ref.PageNo);
        try {
            large ? ReadLarge(SessionID, Ref.PageNo, Cache) : ReadSmall(SessionID, Ref, Cache);
        } catch (const EKLDException &) {
            large ? ReadSmall(SessionID, Ref, Cache) : ReadLarge(SessionID, Ref.PageNo, Cache);
        }
    }
}

void TKLDDiskBlobManager::DeleteStored(std::int32_t SessionID, const TKLDPageItemID &Ref)
{
    if (Ref.PageItemNo == KLDLargeBlobItemNo)
        DeleteLarge(SessionID, Ref.PageNo);
    else if (Ref.PageItemNo != 255)
        DeleteSmall(SessionID, Ref);
    else {
        const bool large = LooksLarge(SessionID, Ref.PageNo);
        try {
            large ? DeleteLarge(SessionID, Ref.PageNo) : DeleteSmall(SessionID, Ref);
        } catch (const EKLDException &) {
            large ? DeleteSmall(SessionID, Ref) : DeleteLarge(SessionID, Ref.PageNo);
        }
    }
}

void TKLDDiskBlobManager::ReadSmall(std::int32_t SessionID, const TKLDPageItemID &Ref, TKLDDiskBLOBCache &Cache)
{
    PageHold page(*LPageManager, LPageManager->GetPage(SessionID, Ref.PageNo, ptTableBlob, true));
    TKLDSmallBlobPage(page.get()).ReadBlob(Cache, Ref);
}

void TKLDDiskBlobManager::DeleteSmall(std::int32_t SessionID, const TKLDPageItemID &Ref)
{
    FNextSmall = {};
    std::int32_t freed = 0;
    std::uint16_t left;
    {
        PageHold page(*LPageManager, LPageManager->GetPage(SessionID, Ref.PageNo, ptTableBlob, true));
        TKLDSmallBlobPage view(page.get());
        view.DeleteBlob(Ref, freed);
        left = view.GetBlobCount();
    }
    if (left == 0)
        LPageManager->RemovePage(SessionID, Ref.PageNo);
    FBlobPageIndex->DeleteBlob(SessionID, freed, Ref.PageNo);
}

TKLDPageItemID TKLDDiskBlobManager::StoreSmall(std::int32_t SessionID, const TKLDDiskBLOBCache &Cache)
{
    const std::int32_t size = static_cast<std::int32_t>(Cache.DataSize()) + KLDBlobItemHeaderSize;
    std::int32_t pageNo = -1;
    PageHold page(*LPageManager);
    if (FBlobPageIndex->FindPageForNewBlob(SessionID, size, pageNo))
        page.Reset(LPageManager->GetPage(SessionID, pageNo, ptTableBlob, true));
    else {
        page.Reset(LPageManager->AddPage(SessionID, ptTableBlob));
        TKLDSmallBlobPage(page.get()).SetBlobCount(0);
    }
    TKLDSmallBlobPage view(page.get());
    const std::int32_t dataSize = LPageManager->PageDataSize();
    const NextSmallPlace &next = FNextSmall;
    const bool follows = next.Place.IdsInOrder && next.PageNo == page->PageNo &&
                         next.Mark.Holds(*LPageManager, SessionID) && view.GetBlobCount() == next.Place.ItemID;
    const TKLDSmallBlobPage::NewItemPlace place = follows ? next.Place : view.FindNewItemPlace();
    if (place.Offset + size > dataSize)
        throw EKLDException(kErrCannotAddBlob,
                            {view.GetBlobCount(), place.Offset, size, dataSize,
                             FBlobPageIndex->GetBlobPageAllocatedSpace(SessionID, page->PageNo)});
    TKLDPageItemID ref{};
    FNextSmall = {};
    view.AddBlobAt(place, Cache, ref);
    FBlobPageIndex->AddBlob(SessionID, size, page->PageNo);
    FNextSmall = {TKLDPageEpochMark::Now(*LPageManager, SessionID), page->PageNo, view.PlaceAfter(place, size)};
    return ref;
}

TKLDPageItemID TKLDDiskBlobManager::StoreLarge(std::int32_t SessionID, const TKLDDiskBLOBCache &Cache)
{
    const std::int64_t size = Cache.DataSize();
    const std::int32_t pageSize = LPageManager->PageDataSize();
    PageHold head(*LPageManager, LPageManager->AddPage(SessionID, ptTableBlob));
    PageHold tail(*LPageManager); // the page being filled, once past the first
    TKLDPage *current = head.get();
    const auto addPage = [&] {
        TKLDPage *p = LPageManager->AddPage(SessionID, ptTableBlob);
        tail.Reset(p);
        current = p;
    };

    std::uint8_t *first = head->PageData();
    std::memset(first, 0, KLDLargeBlobHeaderSize);
    std::memcpy(first + 2, &Cache.NumBlocks, 4);
    std::memcpy(first + 6, &size, 8);
    std::memcpy(first + 14, &Cache.UncompressedSize, 8);

    std::vector<std::int32_t> pages{head->PageNo};
    std::int64_t copied = 0;
    std::int32_t offset = KLDLargeBlobHeaderSize;
    for (;;) {
        const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(size - copied, pageSize - offset));
        std::memcpy(current->PageData() + offset, Cache.BlobData + copied, static_cast<std::size_t>(n));
        current->IsDirty = true;
        copied += n;
        offset += n;
        if (copied == size)
            break;
        addPage();
        pages.push_back(current->PageNo);
        offset = 0;
    }

    // The page list follows the data, on a page of its own when none is left.
    if (offset == pageSize) {
        addPage();
        offset = 0;
    }
    const std::int32_t listPageNo = current->PageNo;
    const auto listOffset = static_cast<std::uint16_t>(offset);
    const auto count = static_cast<std::int32_t>(pages.size());
    std::int32_t written = 0;
    for (;;) {
        const std::int32_t n = std::min((pageSize - offset) / 4, count - written);
        std::memcpy(current->PageData() + offset, pages.data() + written, static_cast<std::size_t>(n) * 4);
        current->IsDirty = true;
        written += n;
        if (written == count)
            break;
        TKLDPage *filled = current;
        addPage();
        filled->PageHeader()->NextPageNo = current->PageNo;
        offset = 0;
    }

    std::memcpy(first + 22, &listPageNo, 4);
    std::memcpy(first + 26, &listOffset, 2);
    std::memcpy(first + 28, &count, 4);
    head->IsDirty = true;
    return {head->PageNo, KLDLargeBlobItemNo};
}

void TKLDDiskBlobManager::ReadPageList(std::int32_t SessionID, std::int32_t PageNo,
                                       std::vector<std::int32_t> &DataPages, std::vector<std::int32_t> &ListPages)
{
    LargeHeader h;
    {
        PageHold page(*LPageManager, LPageManager->GetPage(SessionID, PageNo, ptTableBlob, true));
        h = ReadLargeHeader(page->PageData());
    }
    const std::int32_t pageSize = LPageManager->PageDataSize();
    // A damaged header must not send the reader through the whole file.
    if (h.PageCount < 2 || h.PageCount > LPageManager->GetPageCount() || h.DataSize < 0 ||
        h.DataSize > static_cast<std::int64_t>(h.PageCount) * pageSize || h.ListOffset > pageSize)
        CannotRead(kErrCannotReadBlobFieldInReadPageList);
    DataPages.clear();
    ListPages.clear();
    DataPages.reserve(static_cast<std::size_t>(h.PageCount));
    std::int32_t pageNo = h.ListPageNo;
    std::int32_t offset = h.ListOffset;
    while (static_cast<std::int32_t>(DataPages.size()) < h.PageCount) {
        if (pageNo <= 0 || static_cast<std::int32_t>(ListPages.size()) > h.PageCount)
            CannotRead(kErrCannotReadBlobFieldInReadPageList);
        PageHold page(*LPageManager, LPageManager->GetPage(SessionID, pageNo, ptTableBlob, true));
        ListPages.push_back(pageNo);
        const std::int32_t n =
            std::min((pageSize - offset) / 4, h.PageCount - static_cast<std::int32_t>(DataPages.size()));
        const std::uint8_t *p = page->PageData() + offset;
        for (std::int32_t i = 0; i < n; ++i) {
            std::int32_t no;
            std::memcpy(&no, p + 4 * i, 4);
            DataPages.push_back(no);
        }
        pageNo = page->PageHeader()->NextPageNo;
        offset = 0;
    }
}

void TKLDDiskBlobManager::ReadLarge(std::int32_t SessionID, std::int32_t PageNo, TKLDDiskBLOBCache &Cache)
{
    std::vector<std::int32_t> data, list;
    ReadPageList(SessionID, PageNo, data, list);
    const std::int32_t pageSize = LPageManager->PageDataSize();
    Cache.SetData(nullptr, 0);
    Cache.Modified = false;
    std::int64_t size = 0;
    std::int64_t copied = 0;
    for (std::size_t i = 0; i < data.size() && (i == 0 || copied < size); ++i) {
        PageHold page(*LPageManager, LPageManager->GetPage(SessionID, data[i], ptTableBlob, true));
        const std::uint8_t *p = page->PageData();
        std::int32_t offset = 0;
        if (i == 0) {
            const LargeHeader h = ReadLargeHeader(p);
            Cache.NumBlocks = h.NumBlocks;
            Cache.UncompressedSize = h.UncompressedSize;
            size = h.DataSize;
            Cache.ResizeData(size);
            offset = KLDLargeBlobHeaderSize;
        }
        const std::int64_t n = std::min<std::int64_t>(size - copied, pageSize - offset);
        if (n > 0)
            std::memcpy(Cache.BlobData + copied, p + offset, static_cast<std::size_t>(n));
        copied += n;
    }
    if (copied < size)
        CannotRead(kErrCannotReadBlobFieldInReadPageList);
}

void TKLDDiskBlobManager::DeleteLarge(std::int32_t SessionID, std::int32_t PageNo)
{
    std::vector<std::int32_t> data, list;
    ReadPageList(SessionID, PageNo, data, list);
    for (std::int32_t p : data)
        LPageManager->RemovePage(SessionID, p);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (i > 0 || list[0] != data.back())
            LPageManager->RemovePage(SessionID, list[i]);
}

// ---------------------------------------------------------------------------
// Field operations

void TKLDDiskBlobManager::ReadBlob(std::int32_t SessionID, unsigned char *RecordBuffer, std::int32_t FieldNo)
{
    if (FindBlobCache(RecordBuffer, FieldNo))
        return;
    const TKLDPageItemID ref = GetReference(RecordBuffer, FieldNo);
    if (!IsStored(ref))
        return;
    TKLDDiskBLOBCache &entry = NewBlobCache(RecordBuffer, FieldNo);
    try {
        ReadStored(SessionID, ref, entry);
    } catch (...) {
        ReleaseBlobCache(RecordBuffer, FieldNo);
        throw;
    }
}

void TKLDDiskBlobManager::WriteBlob(std::int32_t SessionID, unsigned char *RecordBuffer, std::int32_t FieldNo)
{
    TKLDDiskBLOBCache *entry = FindBlobCache(RecordBuffer, FieldNo);
    if (!entry || !entry->Modified)
        return;
    TKLDPageItemID ref = GetReference(RecordBuffer, FieldNo);
    if (IsStored(ref)) {
        DeleteStored(SessionID, ref);
        ref = NoValue;
    }
    if (entry->UncompressedSize > 0)
        ref = entry->DataSize() + 24 < LPageManager->PageDataSize() ? StoreSmall(SessionID, *entry)
                                                                    : StoreLarge(SessionID, *entry);
    SetReference(RecordBuffer, FieldNo, ref);
    entry->Modified = false;
    ReleaseBlobCache(RecordBuffer, FieldNo); // the entry is now an unmodified copy
}

void TKLDDiskBlobManager::DeleteBlob(std::int32_t SessionID, unsigned char *RecordBuffer, std::int32_t FieldNo)
{
    if (IsBitSet(FieldNo, RecordBuffer))
        return;
    const TKLDPageItemID ref = GetReference(RecordBuffer, FieldNo);
    if (IsStored(ref))
        DeleteStored(SessionID, ref);
    if (TKLDDiskBLOBCache *entry = FindBlobCache(RecordBuffer, FieldNo))
        entry->Modified = false;
}

void TKLDDiskBlobManager::WriteBlobs(std::int32_t SessionID, unsigned char *RecordBuffer)
{
    if (!LFieldManager->HasBlobFields())
        return;
    const TKLDFieldDefs &defs = LFieldManager->FieldDefs();
    for (std::int32_t i = 0; i < defs.GetCount(); ++i)
        if (defs.GetDef(i)->IsBLOB())
            WriteBlob(SessionID, RecordBuffer, i);
}

void TKLDDiskBlobManager::DeleteBlobs(std::int32_t SessionID, unsigned char *RecordBuffer)
{
    if (!LFieldManager->HasBlobFields())
        return;
    const TKLDFieldDefs &defs = LFieldManager->FieldDefs();
    for (std::int32_t i = 0; i < defs.GetCount(); ++i)
        if (defs.GetDef(i)->IsBLOB())
            DeleteBlob(SessionID, RecordBuffer, i);
}

void TKLDDiskBlobManager::Empty(std::int32_t SessionID)
{
    const TKLDFieldDefs &defs = LFieldManager->FieldDefs();
    bool blobs = false;
    for (std::int32_t i = 0; i < defs.GetCount() && !blobs; ++i)
        blobs = defs.GetDef(i)->IsBLOB();
    if (!blobs || FBlobPageIndex->FRootPageNo == -1)
        return;
    const TKLDScopedBuffer row(defs.GetMemoryRecordBufferSize());
    TKLDNavigationInfo info;
    info.GetRecordMode = grmNext;
    info.IndexID = -1;
    info.RecordBuffer = row.get();
    info.FirstPosition = true;
    for (LRecordManager->GetRecordBuffer(SessionID, info); info.GetRecordResult == grrOK;
         LRecordManager->GetRecordBuffer(SessionID, info)) {
        DeleteBlobs(SessionID, row.get());
        // A cache handle read with the row belongs to no entry of ours.
        for (std::int32_t i = 0; i < defs.GetCount(); ++i)
            if (defs.GetDef(i)->IsBLOB())
                ClearBlobInRecordBuffer(row.get(), i, true);
    }
    FBlobPageIndex->EmptyIndex(SessionID);
}

void TKLDDiskBlobManager::Delete(std::int32_t SessionID)
{
    Empty(SessionID);
    if (FBlobPageIndex->FRootPageNo != -1)
        FBlobPageIndex->DropIndex(SessionID);
}

// ---------------------------------------------------------------------------
// Streams and direct hand-over

void TKLDDiskBlobManager::CopyBlobFromRecordBufferToStream(std::int32_t SessionID, unsigned char *RecordBuffer,
                                                           std::int32_t FieldNo,
                                                           TKLDBLOBDescriptor &BLOBDescriptor, TKLDStream &Stream)
{
    BLOBDescriptor.NumBlocks = 0;
    BLOBDescriptor.UncompressedSize = 0;
    if (IsBitSet(FieldNo, RecordBuffer))
        return;
    const TKLDDiskBLOBCache *entry = LoadBlobCache(SessionID, RecordBuffer, FieldNo);
    if (!entry)
        CannotRead(kErrCannotReadBlobFieldInReadPageList);
    if (entry->DataSize() > 0)
        WriteBufferToStream(entry->BlobData, entry->DataSize(), Stream,
                            kErrCannotWriteStreamInCopyBlobFromRecordBufferToStream);
    BLOBDescriptor.NumBlocks = entry->NumBlocks;
    BLOBDescriptor.UncompressedSize = entry->UncompressedSize;
}

void TKLDDiskBlobManager::CopyBlobFromStreamToRecordBuffer(unsigned char *RecordBuffer, std::int32_t FieldNo,
                                                           TKLDStream &BLOBStream)
{
    if (!BLOBStream.Modified)
        return;
    auto &blob = dynamic_cast<TKLDLocalBLOBStream &>(BLOBStream);
    const TKLDBLOBDescriptor &descriptor = blob.CompressedStream().BLOBDescriptor();
    ClearBlobInRecordBuffer(RecordBuffer, FieldNo, true);
    TKLDDiskBLOBCache &entry = NewBlobCache(RecordBuffer, FieldNo);
    entry.Modified = true;
    entry.NumBlocks = static_cast<std::int32_t>(descriptor.NumBlocks);
    entry.UncompressedSize = descriptor.UncompressedSize;
    TKLDStream &image = blob.TemporaryStream();
    if (const std::int64_t size = image.Size(); size > 0) {
        entry.ResizeData(size);
        // Uncompressed writes go to the image's own position: put it back.
        const std::int64_t at = image.Position();
        SetStreamPosition(image, kErrCannotSetStreamPositionInCopyBlobFromStreamToRecordBuffer, 0);
        ReadBufferFromStream(entry.BlobData, size, image, kErrCannotReadFromStreamInCopyBlobFromStreamToRecordBuffer);
        SetStreamPosition(image, kErrCannotSetStreamPositionInCopyBlobFromStreamToRecordBuffer, at);
    }
    SetBitInBuffer(blob.GetSize() == 0, FieldNo, RecordBuffer);
}

bool TKLDDiskBlobManager::SetBlobValue(unsigned char *RecordBuffer, std::int32_t FieldNo, const void *Data,
                                       std::int64_t Size)
{
    const TKLDFieldDef &def = BlobField(FieldNo);
    if (def.FBLOBBlockSize == 0)
        throw EKLDException(kErrStreamBlockSizeInSetBlobValue);
    const std::uint8_t algorithm = def.FBLOBCompressionAlgorithm;
    // A compressed value of one block is one header and its compressed bytes.
    TKLDHeldBuffer compressed;
    std::int32_t compressedSize = 0;
    TKLDCompressedStreamBlockHeader header{};
    if (algorithm != acaNone && Size > 0) {
        const std::int32_t blockSize = def.FBLOBBlockSize > 0
                                           ? def.FBLOBBlockSize
                                           : GetBlockSizeByCompressionMode(def.FBLOBCompressionMode);
        if (Size > blockSize ||
            !CompressBuffer(algorithm, def.FBLOBCompressionMode, Data, static_cast<std::int32_t>(Size),
                            compressed.Data(), compressedSize))
            return false;
        header.CompressedSize = compressedSize;
        header.UncompressedSize = static_cast<std::int32_t>(Size);
        header.Crc32 = CalculateCRC32(0, Data, Size);
        header.OffsetToNextHeader = std::int64_t{compressedSize} + sizeof header;
    }
    ClearBlobInRecordBuffer(RecordBuffer, FieldNo, true);
    TKLDDiskBLOBCache &entry = NewBlobCache(RecordBuffer, FieldNo);
    entry.Modified = true;
    entry.UncompressedSize = Size;
    if (compressed.Data()) {
        entry.NumBlocks = 1;
        std::uint8_t *image = entry.ResizeData(header.OffsetToNextHeader);
        StoreBlockHeader(header, image);
        std::memcpy(image + sizeof header, compressed.Bytes(), static_cast<std::size_t>(compressedSize));
    } else {
        entry.NumBlocks = 0;
        entry.SetData(Data, Size);
    }
    SetBitInBuffer(Size == 0, FieldNo, RecordBuffer);
    return true;
}

void TKLDDiskBlobManager::GetDirectBlobInfoFromRecordBuffer(std::int32_t SessionID, unsigned char *RecordBuffer,
                                                            std::int32_t FieldNo,
                                                            TKLDPartialTemporaryBLOBDescriptor &BLOBDescriptor,
                                                            const std::uint8_t *&pBlobData)
{
    BLOBDescriptor = {};
    pBlobData = nullptr;
    if (IsBitSet(FieldNo, RecordBuffer))
        return;
    const TKLDDiskBLOBCache *entry = LoadBlobCache(SessionID, RecordBuffer, FieldNo);
    if (!entry)
        CannotRead(kErrCannotReadBlobFieldInGetDirectBlobInfoFromRecordBuffer);
    BLOBDescriptor.NumBlocks = entry->NumBlocks;
    BLOBDescriptor.UncompressedSize = entry->UncompressedSize;
    BLOBDescriptor.CompressedSize = entry->DataSize();
    pBlobData = entry->BlobData;
}

void TKLDDiskBlobManager::SetDirectBlobInfoFromRecordBuffer(unsigned char *RecordBuffer, std::int32_t FieldNo,
                                                            const TKLDPartialTemporaryBLOBDescriptor &BLOBDescriptor,
                                                            const std::uint8_t *pBlobData)
{
    ClearBlobInRecordBuffer(RecordBuffer, FieldNo, true);
    TKLDDiskBLOBCache &entry = NewBlobCache(RecordBuffer, FieldNo);
    entry.Modified = true;
    entry.NumBlocks = BLOBDescriptor.NumBlocks;
    entry.UncompressedSize = BLOBDescriptor.UncompressedSize;
    entry.SetData(pBlobData, BLOBDescriptor.CompressedSize);
    SetBitInBuffer(BLOBDescriptor.CompressedSize <= 0, FieldNo, RecordBuffer);
}

std::unique_ptr<TKLDLocalBLOBStream> TKLDDiskBlobManager::CreateBlobStream(TKLDTableData &TableData,
                                                                  TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                                                  TKLDBLOBOpenMode OpenMode)
{
    const TKLDFieldDef &def = BlobField(FieldNo);
    TKLDBLOBDescriptor descriptor{};
    descriptor.CompressionAlgorithm = def.FBLOBCompressionAlgorithm;
    descriptor.CompressionMode = def.FBLOBCompressionMode;
    descriptor.BlockSize = def.FBLOBBlockSize;
    if (descriptor.BlockSize == 0)
        throw EKLDException(kErrStreamBlockSizeInSetBlobValue);
    unsigned char *record = Cursor.FCurrentRecordBuffer;
    auto stream = std::make_unique<TKLDLocalBLOBStream>(TableData, Cursor, OpenMode, FieldNo,
                                                        TableData.FDisableTempFiles);
    const bool toCreate = OpenMode == bomWrite || !record || IsBitSet(FieldNo, record);
    if (toCreate)
        stream->OpenCompressedStream(descriptor, true);
    else
        try {
            TKLDStream &image = stream->TemporaryStream();
            CopyBlobFromRecordBufferToStream(Cursor.SessionID(), record, FieldNo, descriptor, image);
            image.SetPosition(0);
            if (descriptor.UncompressedSize < 0)
                throw EKLDException(kErrInvalidBlobFieldSize);
            stream->OpenCompressedStream(descriptor, false);
        } catch (...) {
            ClearBlobInRecordBuffer(record, FieldNo, true);
            throw;
        }
    // Opening for writing replaces the value, even with nothing written.
    stream->Modified = OpenMode == bomWrite;
    return stream;
}
