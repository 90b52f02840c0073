/*
 * Stores index pages as heap buffers addressed by page number, with a bit map telling which
 * numbers are in use. Adding a page takes a free number from the map or extends the map and the
 * buffer list; removing one only clears its bit. Reading lends the store's buffer to the page, so
 * changes made through it need no copying, and writing copies only from a page that owns its
 * buffer. The map and FDataPtrs are indexed by the same page number and must cover the same range,
 * which saving and loading rely on.
 */
#include "db/storage/memory/memory_page_manager.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/stream.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// The header a memory page store is saved with.
struct TStoreHeader {
    std::int32_t AllocatedPageCount = 0;
    std::int32_t LastAllocatedPageNo = -1;
    std::int32_t AllocateBy = 0;
    std::uint16_t PageSize = 0;
    std::uint16_t PageHeaderSize = 0;
    std::int32_t PageCount = 0;
};

// Do (a stream's read or write of one buffer) on each field of Header, in the
// order the stream holds them; a short transfer of a field raises the error
// of its place in Errors.
template <typename Transfer>
void TransferHeader(TStoreHeader &Header, TKLDStream &Stream, const TKLDNativeError *const (&Errors)[6],
                    Transfer &&Do)
{
    // These sizes and their order are the stream format, 20 bytes in all. Saving and loading both
    // pass through this list, so a change here alters both directions and makes stores saved
    // earlier unreadable.
    const std::pair<void *, std::int64_t> fields[] = {
        {&Header.AllocatedPageCount, 4}, {&Header.LastAllocatedPageNo, 4}, {&Header.AllocateBy, 4},
        {&Header.PageSize, 2},           {&Header.PageHeaderSize, 2},      {&Header.PageCount, 4}};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        Do(fields[i].first, fields[i].second, Stream, *Errors[i]);
}

} // namespace

TKLDMemoryPageManager::TKLDMemoryPageManager() { SetPageSizes(4096, 0); }

TKLDMemoryPageManager::~TKLDMemoryPageManager() { FreeBuffers(); }

// Pages that were lent one of these buffers hold dangling pointers afterwards, so none of them may
// be used again without a new read.
void TKLDMemoryPageManager::FreeBuffers()
{
    for (std::uint8_t *&p : FDataPtrs)
        if (p)
            MemoryManager().FreeAndNil(p);
    FDataPtrs.clear();
}

bool TKLDMemoryPageManager::IsPageAllocated(std::int32_t PageNo) const
{
    return PageNo >= 0 && PageNo < FAllocatedPageMap.GetSize() && FAllocatedPageMap.GetBit(PageNo);
}

// The buffer list is checked along with the map because the callers index FDataPtrs with the page
// number straight after this.
void TKLDMemoryPageManager::CheckAllocated(std::int32_t PageNo, const TKLDNativeError &Error) const
{
    if (!IsPageAllocated(PageNo) || static_cast<std::size_t>(PageNo) >= FDataPtrs.size())
        throw EKLDException(Error);
}

void TKLDMemoryPageManager::InternalAddPage(TKLDPage &aPage)
{
    std::int32_t no = -1;
    // A number freed by InternalRemovePage is taken before the store grows. With no clear bit
    // left, the next number follows the highest one used: with 50 pages all in use, page 50 raises
    // the count and the map to 100.
    if (!FAllocatedPageMap.FindBit(false, no)) {
        no = FLastAllocatedPageNo + 1;
        if (no >= FAllocatedPageCount) {
            FAllocatedPageCount += FAllocateBy;
            FAllocatedPageMap.SetSize(FAllocatedPageCount);
        }
    }
    ++FPageCount;
    if (FAllocatedPageMap.GetBit(no))
        throw EKLDException(kErrPageAllocationNotReleasedInInternalAddPage);
    FAllocatedPageMap.SetBit(no, true);
    if (static_cast<std::size_t>(no) >= FDataPtrs.size()) {
        // Buffers are made a whole step at a time to keep pace with the map: the first page has
        // number 0 and an empty list, so max(1, 0 + 50) gives 50 buffers.
        const std::size_t n = std::max(static_cast<std::size_t>(no) + 1, FDataPtrs.size() + FAllocateBy);
        while (FDataPtrs.size() < n)
            FDataPtrs.push_back(MemoryManager().AllocMemAs<std::uint8_t>(PageSize()));
    }
    FLastAllocatedPageNo = std::max(FLastAllocatedPageNo, no);
    aPage.PageNo = no;
    aPage.PageBuffer = FDataPtrs[static_cast<std::size_t>(no)];
    // The buffer stays the store's property; with the flag false, a later read of this page does
    // not free it.
    aPage.OwnBuffer = false;
}

// An unallocated number is ignored, so FPageCount drops once per page. The buffer stays in
// FDataPtrs, and FLastAllocatedPageNo is not lowered.
void TKLDMemoryPageManager::InternalRemovePage(std::int32_t PageNo)
{
    if (!IsPageAllocated(PageNo))
        return;
    --FPageCount;
    FAllocatedPageMap.SetBit(PageNo, false);
}

bool TKLDMemoryPageManager::InternalReadPage(TKLDPage &aPage)
{
    CheckAllocated(aPage.PageNo, kErrPageAllocationNotReleasedInMemoryPageManagerInternalReadPage);
    // A buffer of the page's own would leak once the pointer is replaced. It is freed only after
    // the check above, so a refused page number leaves the page as it was.
    if (aPage.OwnBuffer && aPage.PageBuffer)
        MemoryManager().FreeAndNil(aPage.PageBuffer);
    aPage.PageBuffer = FDataPtrs[static_cast<std::size_t>(aPage.PageNo)];
    aPage.OwnBuffer = false;
    return true;
}

void TKLDMemoryPageManager::InternalWritePage(TKLDPage &aPage)
{
    CheckAllocated(aPage.PageNo, kErrPageAllocationNotReleasedInMemoryPageManagerInternalWritePage);
    // A page without its own buffer has been working in the store's buffer already, so there is
    // nothing to copy.
    if (aPage.OwnBuffer && aPage.PageBuffer)
        std::memcpy(FDataPtrs[static_cast<std::size_t>(aPage.PageNo)], aPage.PageBuffer,
                    static_cast<std::size_t>(PageSize()));
}

void TKLDMemoryPageManager::SaveToStream(TKLDStream &Stream)
{
    static constexpr const TKLDNativeError *kErrors[] = {
        &kErrCannotWriteStreamInMemoryPageManagerSaveToStream,  &kErrCannotWriteStreamInMemoryPageManagerSaveToStream2,
        &kErrCannotWriteStreamInMemoryPageManagerSaveToStream3, &kErrCannotWriteStreamInMemoryPageManagerSaveToStream4,
        &kErrCannotWriteStreamInMemoryPageManagerSaveToStream5, &kErrCannotWriteStreamInMemoryPageManagerSaveToStream6};
    TStoreHeader header{FAllocatedPageCount,
                        FLastAllocatedPageNo,
                        FAllocateBy,
                        static_cast<std::uint16_t>(PageSize()),
                        static_cast<std::uint16_t>(PageHeaderSize()),
                        FPageCount};
    TransferHeader(header, Stream, kErrors, WriteBufferToStream);
    FAllocatedPageMap.SaveToStream(Stream);
    // Buffers of free page numbers are written too, so that position i in the stream is page i
    // when loading.
    for (std::int32_t i = 0; i < FAllocatedPageCount; ++i)
        WriteBufferToStream(FDataPtrs[static_cast<std::size_t>(i)], header.PageSize, Stream,
                            kErrCannotWriteStreamInMemoryPageManagerSaveToStream7);
}

void TKLDMemoryPageManager::LoadFromStream(TKLDStream &Stream)
{
    static constexpr const TKLDNativeError *kErrors[] = {
        &kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream,
        &kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream2,
        &kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream3,
        &kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream4,
        &kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream5,
        &kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream6};
    TStoreHeader header;
    TransferHeader(header, Stream, kErrors, ReadBufferFromStream);
    FAllocatedPageMap.LoadFromStream(Stream);
    // Page numbers index both the map and the buffers, so the map must cover exactly the stated
    // count. The last number has to lie below it: with 50 pages, 49 passes and 50 is refused. The
    // checks come before the present buffers are freed.
    if (header.AllocatedPageCount < 0 || header.AllocateBy <= 0 || header.PageSize == 0 ||
        header.PageHeaderSize >= header.PageSize || FAllocatedPageMap.GetSize() != header.AllocatedPageCount ||
        header.LastAllocatedPageNo >= header.AllocatedPageCount)
        throw EKLDException(kErrInvalidMemoryPageStore);
    FreeBuffers();
    FAllocatedPageCount = header.AllocatedPageCount;
    FLastAllocatedPageNo = header.LastAllocatedPageNo;
    FAllocateBy = header.AllocateBy;
    SetPageSizes(header.PageSize, header.PageHeaderSize);
    FPageCount = header.PageCount;
    // With the room reserved, push_back cannot fail between allocating a buffer and recording it.
    FDataPtrs.reserve(static_cast<std::size_t>(header.AllocatedPageCount));
    for (std::int32_t i = 0; i < header.AllocatedPageCount; ++i) {
        // The buffer joins the list before it is filled, so if the read raises an error
        // FreeBuffers still finds it.
        FDataPtrs.push_back(MemoryManager().AllocMemAs<std::uint8_t>(header.PageSize));
        ReadBufferFromStream(FDataPtrs.back(), header.PageSize, Stream,
                             kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream7);
    }
}
