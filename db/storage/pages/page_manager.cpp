#include "db/storage/pages/page_manager.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"

#include <algorithm>
#include <random>

namespace {

std::int32_t randomInitialState()
{
    static thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<std::int32_t>(0, 1073741822)(generator);
}

} // namespace

TKLDPageManager::TKLDPageManager()
    : FCacheCapacity(static_cast<std::int32_t>(
          std::min<std::int64_t>(MemoryManager().GetFreeMemorySize() / 65536, 1000)))
{
}

TKLDPageManager::~TKLDPageManager()
{
    for (auto &info : FSessions)
        for (std::int32_t i = 0; i < info->DirtyPages.Count(); ++i)
            delete info->DirtyPages.Items(i);
    for (std::int32_t i = 0; i < FSharedPages.Count(); ++i)
        delete FSharedPages.Items(i);
}

void TKLDPageManager::SetPageSizes(std::int32_t PageSize, std::int32_t PageHeaderSize)
{
    FPageSize = PageSize;
    FPageHeaderSize = PageHeaderSize;
    FPageDataSize = PageSize - PageHeaderSize;
    FSizes = {PageSize, PageHeaderSize};
}

bool TKLDPageManager::IsPageUpToDate(std::int32_t, TKLDPage &) { return false; }

void TKLDPageManager::StampPageTableState(std::int32_t, TKLDPage &) {}

void TKLDPageManager::LoadFromStream(TKLDStream &) {}

void TKLDPageManager::SaveToStream(TKLDStream &) {}

bool TKLDPageManager::ReadStoredPageState(std::int32_t, std::int32_t &) { return false; }

bool TKLDPageManager::SpillablePage(std::int32_t) { return false; }

void TKLDPageManager::InternalWritePages(TKLDPage *const *Pages, std::int32_t Count, std::int32_t &Written)
{
    for (Written = 0; Written < Count; ++Written)
        InternalWritePage(*Pages[Written]);
}

TKLDSessionPageInfo *TKLDPageManager::FindSessionInfo(std::int32_t SessionID)
{
    if (FLastSession && FLastSession->SessionID == SessionID)
        return FLastSession;
    for (auto &info : FSessions)
        if (info->SessionID == SessionID)
            return FLastSession = info.get();
    return nullptr;
}

const TKLDSessionPageInfo *TKLDPageManager::SessionInfo(std::int32_t SessionID) const
{
    return const_cast<TKLDPageManager *>(this)->FindSessionInfo(SessionID);
}

bool TKLDPageManager::HasChangesToApply(std::int32_t SessionID) const
{
    if (FPagesInUse != 0)
        return true;
    const TKLDSessionPageInfo *info = SessionInfo(SessionID);
    return info && (info->DirtyPages.Count() != 0 || !info->AddedPageNumbers.empty() ||
                    !info->RemovedPageNumbers.empty() || info->SpillAt != 0);
}

TKLDSessionPageInfo &TKLDPageManager::FindOrAddSessionInfo(std::int32_t SessionID)
{
    if (TKLDSessionPageInfo *info = FindSessionInfo(SessionID))
        return *info;
    auto info = std::make_unique<TKLDSessionPageInfo>();
    info->SessionID = SessionID;
    FSessions.push_back(std::move(info));
    return *(FLastSession = FSessions.back().get());
}

void TKLDPageManager::FreePage(TKLDPage *Page)
{
    ++FReleaseStamp;
    delete Page;
}

// A page leaving every list: freed now, or by its last PutPage while in use.
void TKLDPageManager::ReleasePage(TKLDPage *Page)
{
    if (Page->UseCount > 0)
        Page->ParentList = nullptr;
    else
        FreePage(Page);
}

void TKLDPageManager::RemovePageFromList(TKLDSortedPageList &List, std::int32_t PageNo)
{
    if (TKLDPage *page = List.Find(PageNo)) {
        List.Delete(PageNo);
        ReleasePage(page);
    }
}

TKLDPage *TKLDPageManager::GetPage(std::int32_t SessionID, std::int32_t PageNo, std::uint16_t PageType,
                                   bool SynchronizeAllowed)
{
    if (TKLDPage *page = GetCachedPage(SessionID, PageNo, SynchronizeAllowed))
        return page;
    return ReadPageIntoCache(SessionID, PageNo, PageType);
}

void TKLDPageManager::PrepareSharedPage(std::int32_t SessionID, TKLDPage &Page, bool SynchronizeAllowed)
{
    // Checked before synchronising: the page must not be read again under
    // another session's feet.
    if (Page.UseCount > 0 && Page.SessionID != SessionID)
        ThrowPageInUse();
    if (SynchronizeAllowed && !IsPageUpToDate(SessionID, Page)) {
        ++FChangeStamp;
        Page.Synchronize();
        StampPageTableState(SessionID, Page);
    }
    Page.ParentList = &FSharedPages;
}

void TKLDPageManager::ThrowPageInUse() { throw EKLDException(kErrPageUsedOtherSession); }

TKLDPage *TKLDPageManager::ReadPageIntoCache(std::int32_t SessionID, std::int32_t PageNo, std::uint16_t PageType)
{
    if (SessionID == -1)
        throw EKLDException(kErrInvalidSessionId);
    auto fresh = std::make_unique<TKLDPage>(this);
    fresh->PageNo = PageNo;
    fresh->SessionID = SessionID;
    // A page that cannot be read, or is of the wrong type, is not cached.
    if (!InternalReadPage(*fresh))
        throw EKLDException(kErrCannotReadDatabasePage, {PageNo, PageType});
    std::uint16_t found = fresh->PageHeader()->PageType;
    if (!FIgnoreCRCErrors && FPageHeaderSize > 0 && PageType != AnyPageType && found != PageType)
        throw EKLDException(kErrInvalidPageType, {PageType, found});
    StampPageTableState(SessionID, *fresh);
    TKLDPage *page = fresh.release();
    FSharedPages.Insert(page);
    page->ParentList = &FSharedPages;
    page->UseCount = 1;
    ++FPagesInUse;
    return page;
}

TKLDPage *TKLDPageManager::AddPage(std::int32_t SessionID, std::uint16_t PageType)
{
    ++FChangeStamp;
    TKLDSessionPageInfo &info = SessionInfoFor(SessionID);
    auto page = std::make_unique<TKLDPage>(this);
    InternalAddPage(*page);
    if (page->PageNo == -1)
        throw EKLDException(kErrInvalidPageNumberInAddPage);
    page->UseCount = 1;
    ++FPagesInUse;
    page->IsDirty = true;
    page->Reloaded = false;
    if (FPageHeaderSize > 0) {
        page->PageHeader()->PageType = PageType;
        page->PageHeader()->State = randomInitialState();
    }
    page->ParentList = &info.DirtyPages;
    page->SessionID = SessionID;
    // A copy of a reused number still cached from before it was released.
    RemovePageFromList(FSharedPages, page->PageNo);
    std::int32_t no = page->PageNo;
    info.DirtyPages.Insert(page.release());
    info.AddedPageNumbers.push_back(no);
    if (info.DirtyPages.Count() > std::max(info.SpillAt, FDirtyPageLimit))
        SpillDirtyPages(info);
    return info.DirtyPages.Find(no);
}

// Writes and drops the session's changed pages that its engine allows, none
// in use. A page that fails to write stays changed, for the commit.
void TKLDPageManager::SpillDirtyPages(TKLDSessionPageInfo &Info)
{
    ++FChangeStamp;
    std::vector<TKLDPage *> gone;
    for (std::int32_t i = 0; i < Info.DirtyPages.Count(); ++i) {
        TKLDPage *p = Info.DirtyPages.Items(i);
        if (p->UseCount == 0 && p->IsDirty && SpillablePage(p->PageNo))
            gone.push_back(p);
    }
    std::int32_t written = 0;
    InternalWritePages(gone.data(), static_cast<std::int32_t>(gone.size()), written);
    std::vector<std::int32_t> numbers;
    numbers.reserve(gone.size());
    for (const TKLDPage *p : gone)
        numbers.push_back(p->PageNo);
    Info.DirtyPages.DeleteSorted(numbers);
    for (TKLDPage *p : gone)
        FreePage(p);
    // Pages that must stay do not make every later page scan them again.
    Info.SpillAt = Info.DirtyPages.Count() + FDirtyPageLimit / 2;
}

void TKLDPageManager::RemovePage(std::int32_t SessionID, std::int32_t PageNo)
{
    ++FChangeEpoch;
    ++FChangeStamp;
    SessionInfoFor(SessionID).RemovedPageNumbers.push_back(PageNo);
}

void TKLDPageManager::PutPage(TKLDPage *aPage)
{
    if (aPage->IsDirty)
        ++FChangeStamp;
    if (--aPage->UseCount == 0) {
        --FPagesInUse;
        aPage->Reloaded = false;
        if (!aPage->ParentList) {
            FreePage(aPage);
            return;
        }
        if (aPage->ParentList == &FSharedPages) {
            if (aPage->IsDirty) {
                FSharedPages.Delete(aPage->PageNo);
                TKLDSessionPageInfo &info = SessionInfoFor(aPage->SessionID);
                info.DirtyPages.Insert(aPage);
                aPage->ParentList = &info.DirtyPages;
            } else {
                FSharedPages.UpdateLRU(aPage);
            }
        }
    }
    if (aPage->ParentList == &FSharedPages && FSharedPages.Count() > FCacheCapacity)
        EvictUnused();
}

// Down to seven eighths of the capacity at once, so that the list closes its
// gaps in one pass for many pages rather than once for each.
void TKLDPageManager::EvictUnused()
{
    const std::size_t target = static_cast<std::size_t>(FCacheCapacity - FCacheCapacity / 8);
    std::vector<TKLDPage *> gone;
    for (TKLDPage *p = FSharedPages.FirstByLRU();
         p && static_cast<std::size_t>(FSharedPages.Count()) - gone.size() > target; p = FSharedPages.NextByLRU())
        if (p->UseCount == 0)
            gone.push_back(p);
    if (gone.empty())
        return;
    std::sort(gone.begin(), gone.end(), [](const TKLDPage *a, const TKLDPage *b) { return a->PageNo < b->PageNo; });
    std::vector<std::int32_t> numbers;
    numbers.reserve(gone.size());
    for (const TKLDPage *p : gone)
        numbers.push_back(p->PageNo);
    FSharedPages.DeleteSorted(numbers);
    for (TKLDPage *p : gone) {
        RecyclePageBuffer(*p);
        FreePage(p);
    }
}

void TKLDPageManager::DropUnusedSharedPages()
{
    for (std::int32_t i = FSharedPages.Count() - 1; i >= 0; --i) {
        TKLDPage *p = FSharedPages.Items(i);
        if (p->UseCount == 0) {
            FSharedPages.Delete(p->PageNo);
            FreePage(p);
        }
    }
}

void TKLDPageManager::CheckSessionPagesReleased(std::int32_t SessionID) const
{
    if (FPagesInUse == 0)
        return;
    for (std::int32_t i = 0; i < FSharedPages.Count(); ++i) {
        const TKLDPage *p = FSharedPages.Items(i);
        if (p->SessionID == SessionID && p->UseCount > 0)
            throw EKLDException(kErrSessionPagesNotReleased);
    }
}

void TKLDPageManager::ApplyChanges(std::int32_t SessionID)
{
    ++FChangeEpoch;
    ++FChangeStamp;
    CheckSessionPagesReleased(SessionID);
    TKLDSessionPageInfo *info = FindSessionInfo(SessionID);
    if (!info)
        return;
    InternalRemovePages(info->RemovedPageNumbers);
    for (std::int32_t no : info->RemovedPageNumbers) {
        RemovePageFromList(info->DirtyPages, no);
        RemovePageFromList(FSharedPages, no);
    }
    info->RemovedPageNumbers.clear();
    info->AddedPageNumbers.clear();
    info->SpillAt = 0;
    // Written pages leave the dirty list together, at the end or on a failure,
    // so that exactly the pages not yet written stay there.
    struct Written {
        TKLDSortedPageList &List;
        std::int32_t Count = 0;
        ~Written() { List.DeleteFirst(Count); }
    } written{info->DirtyPages};
    // In batches, so that the engine may write pages that follow each other
    // in the file together.
    constexpr std::int32_t batchPages = 256;
    TKLDPage *batch[batchPages];
    auto done = [&](std::int32_t Count) {
        for (std::int32_t k = 0; k < Count; ++k) {
            TKLDPage *page = batch[k];
            page->IsDirty = false;
            ++written.Count;
            // Another session may have cached the stored image meanwhile.
            RemovePageFromList(FSharedPages, page->PageNo);
            if (FSharedPages.Count() < FCacheCapacity) {
                FSharedPages.Insert(page);
                page->ParentList = &FSharedPages;
            } else {
                FreePage(page);
            }
        }
    };
    while (written.Count < info->DirtyPages.Count()) {
        const std::int32_t count = std::min(info->DirtyPages.Count() - written.Count, batchPages);
        for (std::int32_t k = 0; k < count; ++k) {
            TKLDPage *page = info->DirtyPages.Items(written.Count + k);
            if (!page->IsDirty)
                throw EKLDException(kErrInvalidPage);
            if (page->UseCount > 0)
                throw EKLDException(kErrCannotWriteUsedPage);
            batch[k] = page;
        }
        std::int32_t batchWritten = 0;
        try {
            InternalWritePages(batch, count, batchWritten);
        } catch (...) {
            done(batchWritten);
            throw;
        }
        done(count);
    }
}

void TKLDPageManager::CancelChanges(std::int32_t SessionID)
{
    ++FChangeEpoch;
    ++FChangeStamp;
    TKLDSessionPageInfo *info = FindSessionInfo(SessionID);
    if (!info)
        return;
    for (std::int32_t i = 0; i < info->DirtyPages.Count(); ++i) {
        const TKLDPage *p = info->DirtyPages.Items(i);
        if (!p->IsDirty)
            throw EKLDException(kErrInvalidIndexPage);
        if (p->UseCount > 0)
            throw EKLDException(kErrCannotRemoveUsedPage);
    }
    for (std::int32_t i = 0; i < info->DirtyPages.Count(); ++i)
        FreePage(info->DirtyPages.Items(i));
    info->DirtyPages.Clear();
    std::vector<std::int32_t> added;
    added.swap(info->AddedPageNumbers);
    info->RemovedPageNumbers.clear();
    info->SpillAt = 0;
    for (std::int32_t no : added) {
        // A page written early and read back holds the changes undone.
        RemovePageFromList(FSharedPages, no);
        InternalRemovePage(no);
    }
}

void TKLDPageManager::CheckAllChangesEnded() const
{
    for (const auto &info : FSessions)
        if (info->DirtyPages.Count() > 0)
            throw EKLDException(kErrCannotFreeUncommittedPages);
}
