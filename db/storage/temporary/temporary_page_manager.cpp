#include "db/storage/temporary/temporary_page_manager.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/stream.h"

#include <algorithm>
#include <cstring>

TKLDTemporaryPageManager::TKLDTemporaryPageManager(bool DisableTempFiles, std::int64_t FreeMemorySize)
    : FDisableTempFiles(DisableTempFiles)
{
    SetPageSizes(TempPageSize, 0);
    if (FreeMemorySize < 0)
        FreeMemorySize = MemoryManager().GetFreeMemorySize();
    FMaxMemoryPageCount = static_cast<std::int32_t>(
        std::min<std::int64_t>((FreeMemorySize / 10) / TempPageSize, INT32_MAX));
}

TKLDTemporaryPageManager::~TKLDTemporaryPageManager()
{
    // Pages still cached point into the store without owning their buffers.
    for (std::uint8_t *&buffer : FMemoryPages)
        MemoryManager().FreeAndNil(buffer);
}

bool TKLDTemporaryPageManager::IsMemoryPage(std::int32_t PageNo) const
{
    return FDisableTempFiles || PageNo < FMaxMemoryPageCount;
}

bool TKLDTemporaryPageManager::IsAllocated(std::int32_t PageNo) const
{
    return PageNo >= 0 && PageNo < FAllocatedPageCount && FAllocatedPageMap[PageNo];
}

void TKLDTemporaryPageManager::CreateTempPageFile()
{
    FTempPageFile = CreateTemporaryFileStream();
}

void TKLDTemporaryPageManager::InternalAddPage(TKLDPage &aPage)
{
    std::int32_t no;
    if (!FDisableTempFiles && FAllocatedPageCount >= FMaxMemoryPageCount) {
        no = FAllocatedPageCount;
        if (!FTempPageFile)
            CreateTempPageFile();
        ++FAllocatedPageCount;
        FAllocatedPageMap.resize(FAllocatedPageCount, false);
        const std::int64_t needed = static_cast<std::int64_t>(FAllocatedPageCount) * TempPageSize;
        if (FTempPageFile->GetSize() < needed)
            FTempPageFile->SetSize(needed * 3 / 2);
        aPage.PageBuffer = MemoryManager().AllocMemAs<std::uint8_t>(TempPageSize);
        aPage.OwnBuffer = true;
    } else {
        if (!FFreeMemoryPageNos.empty()) {
            no = *FFreeMemoryPageNos.begin();
            FFreeMemoryPageNos.erase(FFreeMemoryPageNos.begin());
            std::memset(FMemoryPages[no], 0, TempPageSize);
        } else {
            no = static_cast<std::int32_t>(FMemoryPages.size());
            FMemoryPages.push_back(MemoryManager().AllocMemAs<std::uint8_t>(TempPageSize));
        }
        FAllocatedPageCount = std::max(FAllocatedPageCount, no + 1);
        FAllocatedPageMap.resize(FAllocatedPageCount, false);
        aPage.PageBuffer = FMemoryPages[no];
        aPage.OwnBuffer = false;
    }
    FAllocatedPageMap[no] = true;
    ++FPageCount;
    aPage.PageNo = no;
}

void TKLDTemporaryPageManager::InternalRemovePage(std::int32_t PageNo)
{
    if (!IsAllocated(PageNo))
        return;
    --FPageCount;
    FAllocatedPageMap[PageNo] = false;
    if (IsMemoryPage(PageNo))
        FFreeMemoryPageNos.insert(PageNo);
}

bool TKLDTemporaryPageManager::InternalReadPage(TKLDPage &aPage)
{
    const std::int32_t no = aPage.PageNo;
    if (!IsAllocated(no))
        throw EKLDException(kErrPageAllocationNotReleasedInInternalReadPage);
    if (IsMemoryPage(no)) {
        if (aPage.OwnBuffer && aPage.PageBuffer)
            MemoryManager().FreeAndNil(aPage.PageBuffer);
        aPage.PageBuffer = FMemoryPages[no];
        aPage.OwnBuffer = false;
        return true;
    }
    if (!FTempPageFile)
        throw EKLDException(kErrInvalidPointerInInternalReadPage);
    if (!aPage.OwnBuffer || !aPage.PageBuffer) {
        aPage.PageBuffer = MemoryManager().AllocMemAs<std::uint8_t>(TempPageSize);
        aPage.OwnBuffer = true;
    }
    FTempPageFile->SetPosition(static_cast<std::int64_t>(no) * TempPageSize);
    FTempPageFile->ReadBuffer(aPage.PageBuffer, TempPageSize);
    return true;
}

void TKLDTemporaryPageManager::InternalWritePage(TKLDPage &aPage)
{
    const std::int32_t no = aPage.PageNo;
    if (!IsAllocated(no))
        throw EKLDException(kErrPageAllocationNotReleasedInInternalWritePage);
    if (IsMemoryPage(no)) {
        if (aPage.OwnBuffer)
            std::memcpy(FMemoryPages[no], aPage.PageBuffer, TempPageSize);
        return;
    }
    if (!FTempPageFile)
        CreateTempPageFile();
    FTempPageFile->SetPosition(static_cast<std::int64_t>(no) * TempPageSize);
    FTempPageFile->WriteBuffer(aPage.PageBuffer, TempPageSize);
}
