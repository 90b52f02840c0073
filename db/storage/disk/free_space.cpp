/*
 * Hands out and takes back the pages of a database file, keeping two kinds of map page and two
 * header counters in step. GetPage and FreePage run their work as a step of UnderHeaderLock, which
 * reads the counters, runs the step and saves them, or undoes the whole on an exception. An
 * allocation looks for a clear bit by way of the extent map and grows the file if it finds none; a
 * release clears the bit and may cut the file's tail.
 */
#include "db/storage/disk/free_space.h"

#include "db/storage/disk/database_format.h"
#include "db/storage/disk/disk_page_manager.h"
#include "db/storage/disk/header_lock.h"
#include "db/storage/common/exception.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// The capacities follow from one bit per page and two bits per extent. With 1000 data bytes a page
// and extents of 8 pages, a PFS page covers 8000 pages, an EAM page 4000 extents or 32000 pages.
TKLDDatabaseFreeSpaceManager::TKLDDatabaseFreeSpaceManager(TKLDDiskPageManager *aPageManager)
    : LPageManager(aPageManager),
      FPageCountInExtent(aPageManager->DBHeader().PageCountInExtent),
      FPFSPage_PagesAddressed(8 * aPageManager->PageDataSize()),
      FEAMPage_ExtentsAddressed(4 * aPageManager->PageDataSize()),
      FEAMPage_PagesAddressed(FEAMPage_ExtentsAddressed * FPageCountInExtent),
      FLastUsedPageNo(aPageManager->DBHeader().LastUsedPageNo),
      FTotalPageCount(aPageManager->DBHeader().TotalPageCount)
{
}

// Where an EAM page's block begins on a PFS page, the PFS page keeps the place and the EAM page
// moves up by one: index 0 gives page 1.
std::int32_t TKLDDatabaseFreeSpaceManager::EAMPageNo(std::int32_t Index) const
{
    std::int32_t no = Index * FEAMPage_PagesAddressed;
    return IsPFSPage(no) ? no + 1 : no;
}

bool TKLDDatabaseFreeSpaceManager::IsEAMPage(std::int32_t PageNo) const
{
    return PageNo == EAMPageNo(PageNo / FEAMPage_PagesAddressed);
}

void TKLDDatabaseFreeSpaceManager::CheckPageNoForSystemPages(std::int32_t PageNo) const
{
    if (PageNo >= 0 && IsSystemPage(PageNo))
        throw EKLDException(kErrCannotDeleteMapPage, {PageNo});
}

// One step serves growth and shrinking. With extents of 8 pages, a file of 50 pages moves by 8 (a
// tenth would be 5) and one of 200 by 20.
std::int32_t TKLDDatabaseFreeSpaceManager::AddPagesStep() const
{
    return FTotalPageCount == 0 ? 6 : std::max(FTotalPageCount / 10, FPageCountInExtent);
}

// An empty file gives 0, just as a file with one PFS page does; AllocateAtEnd has to tell them
// apart.
std::int32_t TKLDDatabaseFreeSpaceManager::LastPFSIndex() const
{
    return std::max(FTotalPageCount - 1, 0) / FPFSPage_PagesAddressed;
}

std::int32_t TKLDDatabaseFreeSpaceManager::LastEAMIndex() const
{
    return std::max(FTotalPageCount - 1, 0) / FEAMPage_PagesAddressed;
}

void TKLDDatabaseFreeSpaceManager::ReadCounters()
{
    LPageManager->ReadDBHeader();
    FLastUsedPageNo = LPageManager->DBHeader().LastUsedPageNo;
    FTotalPageCount = LPageManager->DBHeader().TotalPageCount;
}

void TKLDDatabaseFreeSpaceManager::SaveCounters()
{
    TKLDDBHeader &h = LPageManager->DBHeader();
    if (h.LastUsedPageNo == FLastUsedPageNo && h.TotalPageCount == FTotalPageCount)
        return;
    h.LastUsedPageNo = FLastUsedPageNo;
    h.TotalPageCount = FTotalPageCount;
    LPageManager->StoreDBHeader();
}

// Runs Step under the header lock (where one is needed) on counters read
// afresh. A step that fails is undone whole: saving the counters it reached
// would leave the map and the header disagreeing about the pages it had
// marked.
template <typename F> void TKLDDatabaseFreeSpaceManager::UnderHeaderLock(const TKLDNativeError &Error, F Step)
{
    LPageManager->RequireWritable();
    // Alone in the file with the free-space journal open, the change reaches
    // nothing another process reads: it needs no header lock.
    TKLDHeaderLock lock(*LPageManager, TKLDHeaderLock::DBHeader);
    // The lock outlives the try block below, so a failed change is abandoned before the lock goes.
    if (!LPageManager->ChangesFreeSpaceAlone() && !lock.Take())
        throw EKLDException(Error);
    LPageManager->BeginFreeSpaceChange();
    // The counters go back with the rest: GetPageUsageFromPFS reads them
    // before the next change reads them afresh.
    std::int32_t lastUsed = FLastUsedPageNo, total = FTotalPageCount;
    try {
        ReadCounters();
        lastUsed = FLastUsedPageNo;
        total = FTotalPageCount;
        Step();
        SaveCounters();
        LPageManager->EndFreeSpaceChange();
    } catch (...) {
        FLastUsedPageNo = lastUsed;
        FTotalPageCount = total;
        LPageManager->AbandonFreeSpaceChange();
        throw;
    }
}

TKLDDatabaseFreeSpaceManager::SystemPageView
TKLDDatabaseFreeSpaceManager::ViewSystemPage(std::int32_t PageNo, std::uint16_t PageType, const TKLDNativeError &Error)
{
    // Data points into the kept copy or into the page in Owned and lasts no longer than that
    // source. An empty Owned tells the callers that they see the kept copy.
    SystemPageView view;
    if (const std::uint8_t *kept = LPageManager->KeptSystemPage(PageNo)) {
        std::uint16_t found;
        std::memcpy(&found, kept + offsetof(TKLDDiskPageHeader, PageType), sizeof found);
        if (found == PageType) {
            view.Data = kept + LPageManager->PageHeaderSize();
            return view;
        }
    }
    view.Owned = ReadSystemPage(PageNo, PageType, Error);
    view.Data = view.Owned->PageData();
    return view;
}

// One test covers eight map bytes, as Bits is repeated in all of mask. The result says that the
// bytes before it are full: with Size 20 and every byte full it is 16, and the caller checks the
// last four singly.
std::int32_t TKLDDatabaseFreeSpaceManager::SkipWhileAll(const std::uint8_t *Data, std::int32_t Size,
                                                        std::uint8_t Bits)
{
    std::uint64_t mask;
    std::memset(&mask, Bits, sizeof mask);
    std::int32_t i = 0;
    for (std::uint64_t word; i + 8 <= Size; i += 8) {
        std::memcpy(&word, Data + i, sizeof word);
        if ((word & mask) != mask)
            break;
    }
    return i;
}

std::unique_ptr<TKLDPage> TKLDDatabaseFreeSpaceManager::ReadSystemPage(std::int32_t PageNo, std::uint16_t PageType,
                                                                       const TKLDNativeError &Error)
{
    auto page = std::make_unique<TKLDPage>(LPageManager);
    page->PageNo = PageNo;
    page->SessionID = -2;
    LPageManager->ReadSystemPage(*page);
    std::uint16_t found = page->PageHeader()->PageType;
    if (found != PageType)
        throw EKLDException(Error,
                            {found > ptTableIndex ? std::string("?") : PageTypeName(found), PageTypeName(PageType)});
    return page;
}

std::int32_t TKLDDatabaseFreeSpaceManager::GetPage(std::int32_t)
{
    std::int32_t result = -1;
    UnderHeaderLock(kErrDatabaseLockedInGetPage, [&] {
        result = FindFreePage();
        if (result < 0)
            result = AllocateAtEnd();
        FLastUsedPageNo = std::max(FLastUsedPageNo, result);
    });
    return result;
}

// With a last used page of -1 no page is given out, so the maps are not consulted. Otherwise the
// last EAM page is tried first, then the others from the start: with three, the order is 2, 0, 1.
std::int32_t TKLDDatabaseFreeSpaceManager::FindFreePage()
{
    if (FLastUsedPageNo == -1)
        return -1;
    std::int32_t last = LastEAMIndex();
    std::int32_t found = FindFreePageInEAM(last);
    for (std::int32_t k = 0; found < 0 && k < last; ++k)
        found = FindFreePageInEAM(k);
    if (found >= 0)
        MarkPage(found, true);
    return found;
}

std::int32_t TKLDDatabaseFreeSpaceManager::FindFreePageInEAM(std::int32_t EAMIndex)
{
    SystemPageView eam = ViewSystemPage(EAMPageNo(EAMIndex), ptEAM, kErrWrongPageTypeInFindFreePageInEAM);
    const std::uint8_t *data = eam.Data;
    const std::int32_t size = LPageManager->PageDataSize();
    std::int32_t extent = -1;
    // Bytes of four full extents (the high bit of each entry set) are passed
    // over eight at a time.
    for (std::int32_t i = SkipWhileAll(data, size, 0xAA); extent < 0 && i < size; ++i) {
        if ((data[i] & 0xAA) == 0xAA)
            continue;
        // The high bit of entry j is bit 2 * j + 1. In byte 0x0F entries 0 and 1 are full and bit
        // 5 is clear, so j is 2; at i = 3 of the first EAM page that is extent 14.
        for (std::int32_t j = 0; j < 4; ++j)
            if (!(data[i] >> (2 * j + 1) & 1)) {
                extent = EAMIndex * FEAMPage_ExtentsAddressed + 4 * i + j;
                break;
            }
    }
    if (extent < 0)
        return -1;
    // An extent can straddle two PFS pages, hence a range; those past the file's end are dropped.
    std::int32_t lo = extent * FPageCountInExtent / FPFSPage_PagesAddressed;
    std::int32_t hi = (extent * FPageCountInExtent + FPageCountInExtent - 1) / FPFSPage_PagesAddressed;
    while (hi >= lo && PFSPageNo(hi) >= FTotalPageCount)
        --hi;
    if (PFSPageNo(lo) >= FTotalPageCount || hi < lo)
        return -1;
    // The lowest free page of the PFS page, not necessarily one of the extent.
    std::int32_t result = -1;
    for (std::int32_t q = lo; q <= hi; ++q) {
        SystemPageView pfs = ViewSystemPage(PFSPageNo(q), ptPFS, kErrWrongPageTypeInFindFreePageInEAM);
        const std::uint8_t *bits = pfs.Data;
        const std::int32_t size = LPageManager->PageDataSize();
        for (std::int32_t i = SkipWhileAll(bits, size, 0xFF); i < size; ++i) {
            if (bits[i] == 0xFF)
                continue;
            std::int32_t bit = 0;
            while (bits[i] >> bit & 1)
                ++bit;
            result = PFSPageNo(q) + 8 * i + bit;
            break;
        }
    }
    // The map covers more pages than the file may have, so a clear bit can lie past its end. That
    // counts as nothing found, and the file grows instead.
    return result >= 0 && result < FTotalPageCount ? result : -1;
}

// In an empty file n passes PFS page 0 and EAM page 1 and stops at 2; the file grows by 6 pages
// and page 2 is returned.
std::int32_t TKLDDatabaseFreeSpaceManager::AllocateAtEnd()
{
    // LastPFSIndex and LastEAMIndex give 0 for an empty file too; -1 makes the loops below create
    // the maps of index 0.
    bool isNew = FLastUsedPageNo == -1;
    std::int32_t oldPFS = isNew ? -1 : LastPFSIndex();
    std::int32_t oldEAM = isNew ? -1 : LastEAMIndex();
    std::int32_t n = FLastUsedPageNo + 1;
    while (IsSystemPage(n))
        ++n;
    std::int32_t step = AddPagesStep();
    if (n >= FTotalPageCount + step)
        step = n - FTotalPageCount + 1;
    while (IsSystemPage(FTotalPageCount + step - 1))
        ++step;
    LPageManager->ExtendFile(step);
    FTotalPageCount = LPageManager->DBHeader().TotalPageCount;
    for (std::int32_t k = oldPFS + 1; k <= LastPFSIndex(); ++k)
        CreateSystemPage(PFSPageNo(k), ptPFS);
    for (std::int32_t k = oldEAM + 1; k <= LastEAMIndex(); ++k)
        CreateSystemPage(EAMPageNo(k), ptEAM);
    // Must precede the map updates: UpdateExtentEntry counts a page as unused, without looking at
    // its bit, when its PFS page lies above the last used page.
    FLastUsedPageNo = n;
    for (std::int32_t k = oldEAM + 1; k <= LastEAMIndex(); ++k)
        SetPageBit(EAMPageNo(k), true);
    for (std::int32_t k = oldPFS + 1; k <= LastPFSIndex(); ++k)
        UpdateExtentEntry(PFSPageNo(k));
    MarkPage(n, true);
    return n;
}

// The first data byte is 1. On a PFS page that marks the page itself, the first it covers, as
// used; on an EAM page it gives the first extent entry 1, not full.
void TKLDDatabaseFreeSpaceManager::CreateSystemPage(std::int32_t PageNo, std::uint16_t PageType)
{
    TKLDPage page(LPageManager);
    page.PageNo = PageNo;
    page.SessionID = -2;
    page.AllocPageBuffer();
    page.PageHeader()->PageType = PageType;
    page.PageData()[0] = 1;
    LPageManager->InternalWritePage(page);
}

// Setting a set bit or clearing a clear one throws before anything is written, which catches
// double allocation and double release. Page 13 is bit 5 of byte 1, mask 0x20.
void TKLDDatabaseFreeSpaceManager::SetPageBit(std::int32_t PageNo, bool Used)
{
    if (PageNo < 0 || PageNo >= FTotalPageCount)
        throw EKLDException(kErrPageNotAddressableInSetPageBit, {PageNo, FTotalPageCount});
    const std::int32_t pfsNo = PFSPageFor(PageNo);
    SystemPageView pfs = ViewSystemPage(pfsNo, ptPFS, kErrWrongPageTypeInSetPageBit);
    std::int32_t bit = PageNo % FPFSPage_PagesAddressed;
    const std::uint8_t byte = pfs.Data[bit / 8];
    std::uint8_t mask = static_cast<std::uint8_t>(1u << (bit % 8));
    if (Used && (byte & mask))
        throw EKLDException(kErrPageAlreadyUsed, {PageNo});
    if (!Used && !(byte & mask))
        throw EKLDException(kErrPageAlreadyFree, {PageNo});
    const auto updated = static_cast<std::uint8_t>(Used ? byte | mask : byte & ~mask);
    // Alone in the file the kept copy takes the change, written later.
    if (!pfs.Owned && LPageManager->SetKeptSystemPageByte(pfsNo, bit / 8, updated))
        return;
    auto page = pfs.Owned ? std::move(pfs.Owned) : ReadSystemPage(pfsNo, ptPFS, kErrWrongPageTypeInSetPageBit);
    page->PageData()[bit / 8] = updated;
    LPageManager->InternalWritePage(*page);
}

// A PFS page above the last used page may not exist yet, so the pages it would cover count as free
// unread.
bool TKLDDatabaseFreeSpaceManager::GetPageUsageFromPFS(std::int32_t PageNo)
{
    std::int32_t pfsNo = PFSPageFor(PageNo);
    if (pfsNo > FLastUsedPageNo)
        return false;
    SystemPageView pfs = ViewSystemPage(pfsNo, ptPFS, kErrWrongPageTypeInGetPageUsageFromPFS);
    std::int32_t bit = PageNo % FPFSPage_PagesAddressed;
    return pfs.Data[bit / 8] >> (bit % 8) & 1;
}

// Recounts the extent from the PFS bits rather than adjusting the old entry. The count stops once
// both a used and an unused page were met, as the entry is then settled.
void TKLDDatabaseFreeSpaceManager::UpdateExtentEntry(std::int32_t PageNo)
{
    if (PageNo < 0 || PageNo >= FTotalPageCount)
        throw EKLDException(kErrPageNotAddressableInUpdateExtentEntry, {PageNo, FTotalPageCount});
    std::int32_t extent = PageNo / FPageCountInExtent;
    SystemPageView eamView = ViewSystemPage(EAMPageFor(PageNo), ptEAM, kErrWrongPageTypeInUpdateExtentEntry);
    std::int32_t used = 0, unused = 0;
    // The extent's pages share a PFS page but where one starts inside it.
    SystemPageView pfs;
    std::int32_t viewed = -1;
    for (std::int32_t p = extent * FPageCountInExtent;
         p < (extent + 1) * FPageCountInExtent && (used == 0 || unused == 0); ++p) {
        const std::int32_t pfsNo = PFSPageFor(p);
        if (pfsNo > FLastUsedPageNo) {
            ++unused;
            continue;
        }
        if (viewed != pfsNo) {
            pfs = ViewSystemPage(pfsNo, ptPFS, kErrWrongPageTypeInGetPageUsageFromPFS);
            viewed = pfsNo;
        }
        const std::int32_t bit = p % FPFSPage_PagesAddressed;
        ++(pfs.Data[bit / 8] >> (bit % 8) & 1 ? used : unused);
    }
    // 3 means full; an extent with an unused page gets 1, be it partly used or wholly free. The
    // search tests the high bit, which 3 alone sets.
    std::uint8_t entry = used > 0 && unused == 0 ? 3 : used + unused == 0 ? 0 : 1;
    std::int32_t slot = extent % FEAMPage_ExtentsAddressed;
    const std::uint8_t current = eamView.Data[slot / 4];
    std::int32_t shift = 2 * (slot % 4);
    // Just the two bits of the slot change. Slot 6 lies in byte 1 at shift 4: if it becomes full,
    // a byte 0x11 turns into 0x31.
    std::uint8_t updated = static_cast<std::uint8_t>((current & ~(3u << shift)) | entry << shift);
    if (updated == current)
        return;
    if (!eamView.Owned && LPageManager->SetKeptSystemPageByte(EAMPageFor(PageNo), slot / 4, updated))
        return;
    // Written from a page of its own: the kept copy follows the write.
    auto eam = eamView.Owned ? std::move(eamView.Owned)
                             : ReadSystemPage(EAMPageFor(PageNo), ptEAM, kErrWrongPageTypeInUpdateExtentEntry);
    eam->PageData()[slot / 4] = updated;
    LPageManager->InternalWritePage(*eam);
}

// The bit goes first, because the extent entry is counted from the bits.
void TKLDDatabaseFreeSpaceManager::MarkPage(std::int32_t PageNo, bool Used)
{
    SetPageBit(PageNo, Used);
    UpdateExtentEntry(PageNo);
}

// Map pages are passed over, so a file holding nothing else gives -1. The next GetPage then treats
// it as empty and writes the map pages anew.
std::int32_t TKLDDatabaseFreeSpaceManager::FindLastUsedPage()
{
    for (std::int32_t k = LastPFSIndex(); k >= 0; --k) {
        SystemPageView pfs = ViewSystemPage(PFSPageNo(k), ptPFS, kErrWrongPageTypeInFindLastUsedPage);
        const std::uint8_t *bits = pfs.Data;
        for (std::int32_t i = LPageManager->PageDataSize() - 1; i >= 0; --i) {
            // The map's end stays empty past the file's last pages: passed
            // over eight bytes at a time.
            while (i >= 7) {
                std::uint64_t word;
                std::memcpy(&word, bits + i - 7, sizeof word);
                if (word != 0)
                    break;
                i -= 8;
            }
            if (i < 0)
                break;
            if (bits[i] == 0)
                continue;
            for (std::int32_t bit = 7; bit >= 0; --bit) {
                std::int32_t page = PFSPageNo(k) + 8 * i + bit;
                if (bits[i] >> bit & 1 && !IsSystemPage(page))
                    return page;
            }
        }
    }
    return -1;
}

void TKLDDatabaseFreeSpaceManager::FreePage(std::int32_t PageNo)
{
    UnderHeaderLock(kErrDatabaseLockedInDatabaseFreeSpaceManagerFreePage, [&] {
        MarkPage(PageNo, false);
        // A page below the last used one leaves it where it is; the map is
        // searched from its end only when the last one goes.
        if (PageNo >= FLastUsedPageNo)
            FLastUsedPageNo = FindLastUsedPage();
        // Whole steps are cut. With extents of 8 pages, 100 pages and last used page 64, the step
        // is 10 and 35 pages are unused: 30 are cut and 5 stay.
        std::int32_t step = AddPagesStep();
        std::int32_t unused = FTotalPageCount - FLastUsedPageNo - 1;
        if (unused >= step) {
            LPageManager->TruncateFile(unused / step * step);
            FTotalPageCount = LPageManager->DBHeader().TotalPageCount;
        }
    });
}
