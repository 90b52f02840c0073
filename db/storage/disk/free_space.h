#pragma once
// Which page of a database file a new page gets, and taking freed pages back,
// through the PFS (one bit per page) and EAM (two bits per extent) pages laid
// out in database_format.h. The file grows by a step that follows its size
// (6 pages for an empty file, else a tenth of it but at least one extent) and
// shrinks by whole steps once that many pages at its end are unused.
//
// Every allocation and release runs under the database-header lock and reads
// the header counters afresh, so processes allocating in one file agree; alone
// in the file, once the free-space journal is open, they need no lock
// (disk_page_manager.h). The
// PFS and EAM pages are read and written straight in the file, outside any
// session, and written back only when a byte changed; alone in the file, the
// page manager's kept copies take the changes and the header counters, and
// the file gets them with the next commit (disk_page_manager.h).

#include "db/storage/common/native_errors.h"
#include "db/storage/pages/page.h"

#include <cstdint>
#include <memory>

class TKLDDiskPageManager;

class TKLDDatabaseFreeSpaceManager {
public:
    explicit TKLDDatabaseFreeSpaceManager(TKLDDiskPageManager *aPageManager);

    // DesiredStartPageNo is not used.
    std::int32_t GetPage(std::int32_t DesiredStartPageNo = -1);
    void FreePage(std::int32_t PageNo);
    // 30434 for a PFS or EAM page.
    void CheckPageNoForSystemPages(std::int32_t PageNo) const;
    bool GetPageUsageFromPFS(std::int32_t PageNo);

    bool IsPFSPage(std::int32_t PageNo) const { return PageNo % FPFSPage_PagesAddressed == 0; }
    bool IsEAMPage(std::int32_t PageNo) const;
    bool IsSystemPage(std::int32_t PageNo) const { return IsPFSPage(PageNo) || IsEAMPage(PageNo); }
    std::int32_t PFSPageNo(std::int32_t Index) const { return Index * FPFSPage_PagesAddressed; }
    std::int32_t EAMPageNo(std::int32_t Index) const;
    // The PFS page holding a page's bit, and the EAM page holding its extent.
    std::int32_t PFSPageFor(std::int32_t PageNo) const { return PFSPageNo(PageNo / FPFSPage_PagesAddressed); }
    std::int32_t EAMPageFor(std::int32_t PageNo) const
    {
        return EAMPageNo(PageNo / FPageCountInExtent / FEAMPage_ExtentsAddressed);
    }
    std::int32_t AddPagesStep() const;

    bool FSuppressDBHeaderErrors = false;

private:
    template <typename F> void UnderHeaderLock(const TKLDNativeError &Error, F Step);
    std::unique_ptr<TKLDPage> ReadSystemPage(std::int32_t PageNo, std::uint16_t PageType, const TKLDNativeError &Error);
    // The data of a PFS or EAM page to be read at once: the kept copy when
    // there is one, else a page read for it.
    struct SystemPageView {
        std::unique_ptr<TKLDPage> Owned;
        const std::uint8_t *Data = nullptr;
    };
    SystemPageView ViewSystemPage(std::int32_t PageNo, std::uint16_t PageType, const TKLDNativeError &Error);
    // Where the first byte lies, in steps of eight, that lacks one of Bits.
    static std::int32_t SkipWhileAll(const std::uint8_t *Data, std::int32_t Size, std::uint8_t Bits);
    void ReadCounters();
    void SaveCounters();
    std::int32_t LastPFSIndex() const;
    std::int32_t LastEAMIndex() const;
    std::int32_t FindFreePage();
    std::int32_t FindFreePageInEAM(std::int32_t EAMIndex);
    std::int32_t AllocateAtEnd();
    void CreateSystemPage(std::int32_t PageNo, std::uint16_t PageType);
    void SetPageBit(std::int32_t PageNo, bool Used);
    void UpdateExtentEntry(std::int32_t PageNo);
    void MarkPage(std::int32_t PageNo, bool Used);
    std::int32_t FindLastUsedPage();

    TKLDDiskPageManager *LPageManager;
    std::int32_t FPageCountInExtent;
    std::int32_t FPFSPage_PagesAddressed;
    std::int32_t FEAMPage_ExtentsAddressed;
    std::int32_t FEAMPage_PagesAddressed;
    std::int32_t FLastUsedPageNo;
    std::int32_t FTotalPageCount;
};
