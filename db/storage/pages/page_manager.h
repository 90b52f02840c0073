#pragma once
// The page cache and change buffer between the storage engines and whatever
// reads or writes pages. One shared cache of clean pages serves every
// session; each session keeps the pages it changed, and the page numbers it
// allocated or released, until it commits (ApplyChanges) or rolls back
// (CancelChanges). How pages are stored is left to the four Internal*
// operations of each engine (database file, memory, temporary).
//
// Callers borrow pages between GetPage/AddPage and PutPage, set IsDirty on a
// page they changed before putting it back, and release every page before
// their session commits or rolls back. The manager does not lock: callers
// serialise through their database's critical section.
//
// A session's changed pages stay in memory up to DirtyPageLimit; past it, the
// ones its engine can write before the commit without harm (SpillablePage)
// are written and dropped, and read back if needed again, so that a large
// transaction runs in bounded memory.

#include "db/storage/pages/page.h"
#include "db/storage/pages/sorted_page_list.h"

#include <cstdint>
#include <memory>
#include <vector>

class TKLDStream;

struct TKLDSessionPageInfo {
    std::int32_t SessionID = 0;
    TKLDSortedPageList DirtyPages;
    std::vector<std::int32_t> AddedPageNumbers;
    std::vector<std::int32_t> RemovedPageNumbers;
    std::int32_t SpillAt = 0; // changed pages that make the next spill, 0 for the limit
};

class TKLDPageManager {
public:
    // Any page type: the stored type is not checked.
    static constexpr std::uint16_t AnyPageType = 255;

    TKLDPageManager();
    TKLDPageManager(const TKLDPageManager &) = delete;
    TKLDPageManager &operator=(const TKLDPageManager &) = delete;
    virtual ~TKLDPageManager();

    virtual std::int32_t GetPageCount() { return FPageCount; }
    virtual bool IsPageUpToDate(std::int32_t SessionID, TKLDPage &Page);
    virtual void StampPageTableState(std::int32_t SessionID, TKLDPage &Page);
    virtual void LoadFromStream(TKLDStream &Stream);
    virtual void SaveToStream(TKLDStream &Stream);
    virtual void RemovePage(std::int32_t SessionID, std::int32_t PageNo);
    virtual TKLDPage *GetPage(std::int32_t SessionID, std::int32_t PageNo, std::uint16_t PageType,
                              bool SynchronizeAllowed);
    virtual void ApplyChanges(std::int32_t SessionID);

    TKLDPage *AddPage(std::int32_t SessionID, std::uint16_t PageType);
    void PutPage(TKLDPage *aPage);
    void CancelChanges(std::int32_t SessionID);

    // Fails with 20097 while a session has changes neither committed nor
    // rolled back; owners call it before letting the manager go.
    void CheckAllChangesEnded() const;

    // The stored State of a page when this engine can tell it (a database
    // file shared with other processes); False otherwise.
    virtual bool ReadStoredPageState(std::int32_t PageNo, std::int32_t &State);

    std::int32_t PageSize() const { return FPageSize; }
    const TKLDPageSizes &Sizes() const { return FSizes; }
    std::int32_t PageHeaderSize() const { return FPageHeaderSize; }
    std::int32_t PageDataSize() const { return FPageDataSize; }
    std::int32_t CacheCapacity() const { return FCacheCapacity; }
    void SetCacheCapacity(std::int32_t Capacity) { FCacheCapacity = Capacity; }
    std::int32_t DirtyPageLimit() const { return FDirtyPageLimit; }
    void SetDirtyPageLimit(std::int32_t Limit) { FDirtyPageLimit = Limit; }
    bool MultiUser() const { return FMultiUser; }
    void SetMultiUser(bool Value) { FMultiUser = Value; }
    bool IgnoreCRCErrors() const { return FIgnoreCRCErrors; }
    void SetIgnoreCRCErrors(bool Value) { FIgnoreCRCErrors = Value; }

    const TKLDSortedPageList &SharedPages() const { return FSharedPages; }
    // Moves on every commit, rollback and page release of any session:
    // whoever remembers where something lay in the pages (a B-tree leaf, an
    // entry) may trust it only while this has not moved.
    std::uint64_t ChangeEpoch() const { return FChangeEpoch; }
    // Moves on whenever what a session reads from a page may differ from what
    // it read before: a page put back changed, added, released, written early,
    // read again, and every commit and rollback. A copy of a page taken under
    // one value is still what GetPage would give under the same value, as
    // long as no other process shares the file.
    std::uint64_t ChangeStamp() const { return FChangeStamp; }
    // Moves on whenever a page of the caches is freed (evicted, dropped,
    // written early, released): an address inside a page borrowed under one
    // value still points into that page, as long as this has not moved.
    std::uint64_t ReleaseStamp() const { return FReleaseStamp; }
    // Pages asked for so far, whether the caches held them or they were read
    // from the file: the measure of the pages a statement visits.
    std::uint64_t PageRequests() const { return FPageRequests; }
    // The session's entry, or nil before its first page operation.
    const TKLDSessionPageInfo *SessionInfo(std::int32_t SessionID) const;
    // True when ApplyChanges for the session would do more than move the
    // stamps: it has pages changed, added or removed, a spill mark, or
    // pages in use.
    bool HasChangesToApply(std::int32_t SessionID) const;

protected:
    friend class TKLDPage; // Synchronize reads a page again through slot 7

    virtual void InternalAddPage(TKLDPage &aPage) = 0;
    virtual void InternalRemovePage(std::int32_t PageNo) = 0;
    // The pages a commit releases, each as InternalRemovePage would.
    virtual void InternalRemovePages(const std::vector<std::int32_t> &PageNos)
    {
        for (std::int32_t no : PageNos)
            InternalRemovePage(no);
    }
    virtual bool InternalReadPage(TKLDPage &aPage) = 0;
    virtual void InternalWritePage(TKLDPage &aPage) = 0;
    // The pages in order, each as InternalWritePage would; Written counts
    // those written so far, so that on a failure the first Written are
    // written and the others may not be.
    virtual void InternalWritePages(TKLDPage *const *Pages, std::int32_t Count, std::int32_t &Written);
    // Whether a changed page may be written before its session commits.
    virtual bool SpillablePage(std::int32_t PageNo);
    // A clean page evicted from the shared cache, just before it is freed:
    // an engine that keeps its buffer for the pages it reads next takes it
    // and leaves PageBuffer nil.
    virtual void RecyclePageBuffer(TKLDPage &) {}

    void SetPageSizes(std::int32_t PageSize, std::int32_t PageHeaderSize);
    // GetPage in two steps, for an engine that checks a number only before
    // it reads the page: the page from the session's changes or the shared
    // cache (nil when neither holds it, or for session -1), then the page
    // read into the shared cache (20186 for session -1).
    // Inline, with its rare steps out of line: every page open comes here.
    TKLDPage *GetCachedPage(std::int32_t SessionID, std::int32_t PageNo, bool SynchronizeAllowed)
    {
        ++FPageRequests;
        if (SessionID == -1)
            return nullptr;
        TKLDPage *page = SessionInfoFor(SessionID).DirtyPages.Find(PageNo);
        if (!page) {
            page = FSharedPages.Find(PageNo);
            if (!page)
                return nullptr;
            PrepareSharedPage(SessionID, *page, SynchronizeAllowed);
        }
        if (page->UseCount > 0 && page->SessionID != SessionID)
            ThrowPageInUse();
        page->SessionID = SessionID;
        if (page->UseCount++ == 0)
            ++FPagesInUse;
        return page;
    }
    TKLDPage *ReadPageIntoCache(std::int32_t SessionID, std::int32_t PageNo, std::uint16_t PageType);
    TKLDSessionPageInfo *FindSessionInfo(std::int32_t SessionID);
    // 20152 when the session still holds a page of the shared cache.
    void CheckSessionPagesReleased(std::int32_t SessionID) const;
    // Frees every page of the shared cache that nobody uses.
    void DropUnusedSharedPages();

    std::int32_t FPageCount = 0;
    std::uint64_t FChangeStamp = 0;
    std::uint64_t FPageRequests = 0;
    bool FMultiUser = false;
    bool FIgnoreCRCErrors = false;

private:
    // The session's entry, made on its first page operation; the one found
    // last is tried first, most page operations in a row being one session's.
    TKLDSessionPageInfo &SessionInfoFor(std::int32_t SessionID)
    {
        if (FLastSession && FLastSession->SessionID == SessionID)
            return *FLastSession;
        return FindOrAddSessionInfo(SessionID);
    }
    TKLDSessionPageInfo &FindOrAddSessionInfo(std::int32_t SessionID);
    // A page found in the shared cache, before it is handed out: refused
    // while another session uses it, else checked against the file.
    void PrepareSharedPage(std::int32_t SessionID, TKLDPage &Page, bool SynchronizeAllowed);
    [[noreturn]] static void ThrowPageInUse();
    void RemovePageFromList(TKLDSortedPageList &List, std::int32_t PageNo);
    void ReleasePage(TKLDPage *Page);
    void FreePage(TKLDPage *Page);
    void EvictUnused();
    void SpillDirtyPages(TKLDSessionPageInfo &Info);

    std::int32_t FCacheCapacity = 0;
    std::int32_t FDirtyPageLimit = 512;
    std::uint64_t FChangeEpoch = 0;
    std::uint64_t FReleaseStamp = 0;
    // Pages of every list with a use count above 0: while none is, no
    // session holds a page, and a commit's check needs no scan.
    std::int64_t FPagesInUse = 0;
    TKLDSortedPageList FSharedPages;
    // Entries are never taken out: a pointer to one stays valid.
    std::vector<std::unique_ptr<TKLDSessionPageInfo>> FSessions;
    // The entry found last: most page operations in a row are one session's.
    TKLDSessionPageInfo *FLastSession = nullptr;
    std::int32_t FPageSize = 4096;
    std::int32_t FPageHeaderSize = 0;
    std::int32_t FPageDataSize = 4096;
    TKLDPageSizes FSizes;
};

// The moment a session learnt where something lies in the pages of a
// manager (a B-tree leaf, an entry, the end of a page's items): what it
// learnt holds for that session while the manager's change epoch has not
// moved and no other process writes the file.
struct TKLDPageEpochMark {
    std::int32_t SessionID = -1;
    std::uint64_t Epoch = 0;

    static TKLDPageEpochMark Now(const TKLDPageManager &PageManager, std::int32_t SessionID)
    {
        return {SessionID, PageManager.ChangeEpoch()};
    }
    bool Holds(const TKLDPageManager &PageManager, std::int32_t Session) const
    {
        return SessionID == Session && Epoch == PageManager.ChangeEpoch() && !PageManager.MultiUser();
    }
};
