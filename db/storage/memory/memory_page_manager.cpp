#include "db/storage/memory/memory_page_manager.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/stream.h"

#include <algorithm>
#include <cstring>

TKLDMemoryPageManager::TKLDMemoryPageManager() { SetPageSizes(4096, 0); }

TKLDMemoryPageManager::~TKLDMemoryPageManager() { FreeBuffers(); }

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

void TKLDMemoryPageManager::CheckAllocated(std::int32_t PageNo, const TKLDNativeError &Error) const
{
    if (!IsPageAllocated(PageNo) || static_cast<std::size_t>(PageNo) >= FDataPtrs.size())
        throw EKLDException(Error);
}

void TKLDMemoryPageManager::InternalAddPage(TKLDPage &aPage)
{
    std::int32_t no = -1;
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
        const std::size_t n = std::max(static_cast<std::size_t>(no) + 1, FDataPtrs.size() + FAllocateBy);
        while (FDataPtrs.size() < n)
            FDataPtrs.push_back(MemoryManager().AllocMemAs<std::uint8_t>(PageSize()));
    }
    FLastAllocatedPageNo = std::max(FLastAllocatedPageNo, no);
    aPage.PageNo = no;
    aPage.PageBuffer = FDataPtrs[static_cast<std::size_t>(no)];
    aPage.OwnBuffer = false;
}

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
    if (aPage.OwnBuffer && aPage.PageBuffer)
        MemoryManager().FreeAndNil(aPage.PageBuffer);
    aPage.PageBuffer = FDataPtrs[static_cast<std::size_t>(aPage.PageNo)];
    aPage.OwnBuffer = false;
    return true;
}

void TKLDMemoryPageManager::InternalWritePage(TKLDPage &aPage)
{
    CheckAllocated(aPage.PageNo, kErrPageAllocationNotReleasedInMemoryPageManagerInternalWritePage);
    if (aPage.OwnBuffer && aPage.PageBuffer)
        std::memcpy(FDataPtrs[static_cast<std::size_t>(aPage.PageNo)], aPage.PageBuffer,
                    static_cast<std::size_t>(PageSize()));
}

void TKLDMemoryPageManager::SaveToStream(TKLDStream &Stream)
{
    const std::int32_t pageCount = FPageCount;
    const auto pageSize = static_cast<std::uint16_t>(PageSize());
    const auto headerSize = static_cast<std::uint16_t>(PageHeaderSize());
    WriteBufferToStream(&FAllocatedPageCount, 4, Stream, kErrCannotWriteStreamInMemoryPageManagerSaveToStream);
    WriteBufferToStream(&FLastAllocatedPageNo, 4, Stream, kErrCannotWriteStreamInMemoryPageManagerSaveToStream2);
    WriteBufferToStream(&FAllocateBy, 4, Stream, kErrCannotWriteStreamInMemoryPageManagerSaveToStream3);
    WriteBufferToStream(&pageSize, 2, Stream, kErrCannotWriteStreamInMemoryPageManagerSaveToStream4);
    WriteBufferToStream(&headerSize, 2, Stream, kErrCannotWriteStreamInMemoryPageManagerSaveToStream5);
    WriteBufferToStream(&pageCount, 4, Stream, kErrCannotWriteStreamInMemoryPageManagerSaveToStream6);
    FAllocatedPageMap.SaveToStream(Stream);
    for (std::int32_t i = 0; i < FAllocatedPageCount; ++i)
        WriteBufferToStream(FDataPtrs[static_cast<std::size_t>(i)], pageSize, Stream,
                            kErrCannotWriteStreamInMemoryPageManagerSaveToStream7);
}

void TKLDMemoryPageManager::LoadFromStream(TKLDStream &Stream)
{
    std::int32_t allocated = 0, last = -1, step = 0, pageCount = 0;
    std::uint16_t pageSize = 0, headerSize = 0;
    ReadBufferFromStream(&allocated, 4, Stream, kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream);
    ReadBufferFromStream(&last, 4, Stream, kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream2);
    ReadBufferFromStream(&step, 4, Stream, kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream3);
    ReadBufferFromStream(&pageSize, 2, Stream, kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream4);
    ReadBufferFromStream(&headerSize, 2, Stream, kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream5);
    ReadBufferFromStream(&pageCount, 4, Stream, kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream6);
    FAllocatedPageMap.LoadFromStream(Stream);
    if (allocated < 0 || step <= 0 || pageSize == 0 || headerSize >= pageSize ||
        FAllocatedPageMap.GetSize() != allocated || last >= allocated)
        throw EKLDException(kErrInvalidMemoryPageStore);
    FreeBuffers();
    FAllocatedPageCount = allocated;
    FLastAllocatedPageNo = last;
    FAllocateBy = step;
    SetPageSizes(pageSize, headerSize);
    FPageCount = pageCount;
    FDataPtrs.reserve(static_cast<std::size_t>(allocated));
    for (std::int32_t i = 0; i < allocated; ++i) {
        FDataPtrs.push_back(MemoryManager().AllocMemAs<std::uint8_t>(pageSize));
        ReadBufferFromStream(FDataPtrs.back(), pageSize, Stream,
                             kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream7);
    }
}
