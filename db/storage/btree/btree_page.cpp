#include "db/storage/btree/btree_page.h"

#include "db/storage/btree/page_controllers.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/pages/page_manager.h"

#include <cstring>

namespace {
constexpr std::int32_t HeaderSize = sizeof(TKLDBTreePageHeader);

// Views are opened and released for every step down a tree: released views
// are kept per thread for the next open instead of a heap allocation each
// time. A kept view holds no page; its controllers point only at the view.
struct TKLDBTreeViewPool {
    static constexpr int Capacity = 32;
    TKLDBTreePage *Items[Capacity];
    int Count = 0;
    ~TKLDBTreeViewPool();
};
thread_local TKLDBTreeViewPool ViewPool;
// Set once the pool is gone at thread exit: views released later are deleted.
thread_local bool ViewPoolGone = false;

TKLDBTreeViewPool::~TKLDBTreeViewPool()
{
    ViewPoolGone = true;
    while (Count > 0)
        delete Items[--Count];
}

TKLDBTreePage *TakeView(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef)
{
    if (ViewPoolGone || ViewPool.Count == 0)
        return new TKLDBTreePage(PageManager, KeyRef);
    TKLDBTreePage *view = ViewPool.Items[--ViewPool.Count];
    view->LKeyRef = &KeyRef;
    view->LPageManager = &PageManager;
    return view;
}
} // namespace

void TKLDBTreePagePutter::operator()(TKLDBTreePage *Page) const
{
    if (!Page)
        return;
    if (TKLDPage *page = Page->Page())
        Page->LPageManager->PutPage(page);
    if (ViewPoolGone || ViewPool.Count == TKLDBTreeViewPool::Capacity) {
        delete Page;
        return;
    }
    Page->SetPage(nullptr);
    ViewPool.Items[ViewPool.Count++] = Page;
}

TKLDBTreePage::TKLDBTreePage(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef)
    : LKeyRef(&KeyRef), LPageManager(&PageManager)
{
}

TKLDBTreePage::~TKLDBTreePage() = default;

TKLDBTreePageRef TKLDBTreePage::AddIndexPage(TKLDPageManager &PageManager,
                                             TKLDBTreeKeyRef &KeyRef, std::int32_t SessionID)
{
    TKLDBTreePageRef view(TakeView(PageManager, KeyRef));
    view->SetPage(PageManager.AddPage(SessionID, ptTableIndex));
    view->Init();
    return view;
}

TKLDBTreePageRef TKLDBTreePage::GetIndexPage(TKLDPageManager &PageManager,
                                             TKLDBTreeKeyRef &KeyRef, std::int32_t SessionID,
                                             std::int32_t PageNo)
{
    TKLDBTreePageRef view(TakeView(PageManager, KeyRef));
    view->SetPage(PageManager.GetPage(SessionID, PageNo, ptTableIndex, true));
    // Entries are addressed from the header's sizes and count: a damaged page
    // must not send a read past its buffer (enlarged while it is overfull).
    // A buffer of the page's own is never smaller than the page (it is
    // allocated at the page size and only ever enlarged), so its size is
    // asked for only when the entries go past the page: a page enlarged
    // while overfull, or a damaged one.
    const TKLDPage &page = *view->Page();
    const TKLDBTreePageHeader &h = view->Header();
    const std::int64_t used = page.PageHeaderSize() + HeaderSize + h.PagePrefixSize +
                              std::int64_t(h.EntryCount) * view->EntrySize();
    if (used > page.PageSize() &&
        used > (page.OwnBuffer ? MemoryManager().GetMemoryBufferSize(page.PageBuffer) : page.PageSize()))
        throw EKLDException(kErrDamagedIndexPage, {PageNo});
    return view;
}

void TKLDBTreePage::RemoveIndexPage(std::int32_t SessionID, std::int32_t PageNo) const
{
    LPageManager->RemovePage(SessionID, PageNo);
}

void TKLDBTreePage::Init()
{
    TKLDBTreePageHeader &h = Header();
    std::memset(&h, 0, sizeof h);
    h.LeftPageNo = -1;
    h.RightPageNo = -1;
}

void TKLDBTreePage::InitAsRoot()
{
    Init();
    TKLDBTreePageHeader &h = Header();
    h.IsRoot = 1;
    h.IsLeaf = 1;
    h.HasKeys = 1;
    h.KeyPrefixSize = static_cast<std::uint16_t>(LKeyRef->FShortKeySize);
}

void TKLDBTreePage::UpdateKey(std::int32_t Position, const std::uint8_t *Key)
{
    std::memmove(GetPKey(Position), Key, static_cast<std::size_t>(KeyPrefixSize()));
}

void TKLDBTreePage::UpdateReference(std::int32_t Position, const std::uint8_t *Reference)
{
    std::memmove(GetPReference(Position), Reference, static_cast<std::size_t>(ReferenceSize()));
}

std::int32_t TKLDBTreePage::ChildPageNo(std::int32_t Position) const
{
    std::int32_t no;
    std::memcpy(&no, GetPReference(Position), sizeof no);
    return no;
}

void TKLDBTreePage::CopyFrom(const TKLDBTreePage &Source, std::int32_t StartNo, std::int32_t Count)
{
    std::memcpy(GetPageData(), Source.GetPageData(),
                static_cast<std::size_t>(HeaderSize + Source.Header().PagePrefixSize));
    Header().EntryCount = 0;
    AppendFrom(Source, StartNo, Count);
}

void TKLDBTreePage::AppendFrom(const TKLDBTreePage &Source, std::int32_t StartNo,
                               std::int32_t Count)
{
    if (Count <= 0)
        return;
    std::memcpy(GetPKey(EntryCount()), Source.GetPKey(StartNo),
                static_cast<std::size_t>(Count * EntrySize()));
    Header().EntryCount = static_cast<std::uint16_t>(EntryCount() + Count);
}

void TKLDBTreePage::InsertFrom(const TKLDBTreePage &Source, std::int32_t StartNo,
                               std::int32_t Count)
{
    if (Count <= 0)
        return;
    const std::size_t bytes = static_cast<std::size_t>(Count * EntrySize());
    std::memmove(GetPKey(Count), GetPKey(0), static_cast<std::size_t>(EntryCount() * EntrySize()));
    std::memcpy(GetPKey(0), Source.GetPKey(StartNo), bytes);
    Header().EntryCount = static_cast<std::uint16_t>(EntryCount() + Count);
}

void TKLDBTreePage::InsertEntryAt(std::int32_t Position, const std::uint8_t *Key,
                                  const std::uint8_t *Reference)
{
    if (!HasRoomForEntry())
        EnlargePageBuffer(GetPageSize() + EntrySize());
    const std::int32_t n = EntryCount();
    // Appended entries, the common case, move nothing.
    if (Position < n)
        std::memmove(GetPKey(Position + 1), GetPKey(Position),
                     static_cast<std::size_t>((n - Position) * EntrySize()));
    if (Key)
        std::memcpy(GetPKey(Position), Key, static_cast<std::size_t>(KeyPrefixSize()));
    else
        std::memset(GetPKey(Position), 0, static_cast<std::size_t>(KeyPrefixSize()));
    std::memcpy(GetPReference(Position), Reference, static_cast<std::size_t>(ReferenceSize()));
    Header().EntryCount = static_cast<std::uint16_t>(n + 1);
}

void TKLDBTreePage::DeleteEntryAt(std::int32_t Position)
{
    const std::int32_t n = EntryCount();
    if (n == 0)
        throw EKLDException(kErrIndexErrorInDeleteEntryAt);
    std::memmove(GetPKey(Position), GetPKey(Position + 1),
                 static_cast<std::size_t>((n - Position - 1) * EntrySize()));
    Header().EntryCount = static_cast<std::uint16_t>(n - 1);
}

bool TKLDBTreePage::HasRoomForEntry() const
{
    return (EntryCount() + 1) * EntrySize() + HeaderSize <= GetPageDataSize();
}

bool TKLDBTreePage::IsOverfull() const
{
    return EntryCount() * EntrySize() + HeaderSize > GetPageDataSize();
}

bool TKLDBTreePage::IsUnderfull() const
{
    return EntryCount() * EntrySize() < (GetPageDataSize() - HeaderSize) / 2;
}

bool TKLDBTreePage::CanMergeWith(const TKLDBTreePage &Neighbour) const
{
    return (EntryCount() + Neighbour.EntryCount()) * EntrySize() + HeaderSize <
           Neighbour.GetPageDataSize();
}

TKLDBTreeNodeController &TKLDBTreePage::NodeController() const
{
    if (!FNodeController)
        FNodeController = std::make_unique<TKLDBTreeNodeController>(*const_cast<TKLDBTreePage *>(this));
    return *FNodeController;
}

TKLDBTreePageController &TKLDBTreePage::Controller() const
{
    if (!IsLeaf())
        return NodeController();
    if (!FLeafController)
        FLeafController = std::make_unique<TKLDBTreeLeafController>(*const_cast<TKLDBTreePage *>(this));
    return *FLeafController;
}

void TKLDBTreePage::InsertLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                    const std::uint8_t *Reference, TKLDKeyPath &KeyPath)
{
    Controller().InsertLeafEntry(SessionID, Key, Reference, KeyPath);
}

bool TKLDBTreePage::AppendLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                    const std::uint8_t *Reference)
{
    return IsLeaf() &&
           static_cast<TKLDBTreeLeafController &>(Controller()).AppendLeafEntry(SessionID, Key, Reference);
}

bool TKLDBTreePage::StartNextLeaf(std::int32_t SessionID, const std::uint8_t *Key,
                                  const std::uint8_t *Reference, TKLDKeyPath &KeyPath)
{
    return IsLeaf() && !IsRoot() && RightPageNo() == -1 && EntryCount() > 0 &&
           static_cast<TKLDBTreeLeafController &>(Controller()).StartNextLeaf(SessionID, Key, Reference, KeyPath);
}

bool TKLDBTreePage::KeyAfterLastEntry(std::int32_t SessionID, const std::uint8_t *Key)
{
    return IsLeaf() && static_cast<TKLDBTreeLeafController &>(Controller()).KeyAfterLastEntry(SessionID, Key);
}

bool TKLDBTreePage::DeleteLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                    const std::uint8_t *Reference, TKLDKeyPath &KeyPath)
{
    return Controller().DeleteLeafEntry(SessionID, Key, Reference, KeyPath);
}

void TKLDBTreePage::InsertNodeEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                    const std::uint8_t *Reference, TKLDKeyPath &KeyPath)
{
    if (IsLeaf())
        throw EKLDException(kErrInternalIndexError);
    NodeController().InsertNodeEntry(SessionID, Key, Reference, KeyPath);
}

void TKLDBTreePage::DeleteNodeEntry(std::int32_t SessionID, TKLDKeyPath &KeyPath,
                                    bool MergeWithLeft)
{
    if (IsLeaf())
        throw EKLDException(kErrInternalIndexErrorInDeleteNodeEntry);
    NodeController().DeleteNodeEntry(SessionID, KeyPath, MergeWithLeft);
}

bool TKLDBTreePage::FindEntry(std::int32_t SessionID, const std::uint8_t *Key,
                              const std::uint8_t *Reference, TKLDKeyPath &Position)
{
    return Controller().FindEntry(SessionID, Key, Reference, Position);
}

bool TKLDBTreePage::GetFirstPosition(std::int32_t SessionID, TKLDKeyPath &Position)
{
    return Controller().GetFirstPosition(SessionID, Position);
}

bool TKLDBTreePage::GetLastPosition(std::int32_t SessionID, TKLDKeyPath &Position)
{
    return Controller().GetLastPosition(SessionID, Position);
}

bool TKLDBTreePage::FindByCondition(std::int32_t SessionID, bool First, const std::uint8_t *Key,
                                    TKLDSearchCondition Operator, TKLDKeyPath &Position)
{
    if (EntryCount() == 0)
        return false;
    return Controller().FindByCondition(SessionID, First, Key, Operator, Position);
}

void TKLDBTreePage::FreeAllPages(std::int32_t SessionID, bool KeepRootPage)
{
    Controller().FreeAllPages(SessionID, KeepRootPage);
}

void TKLDBTreePage::CheckIntegrity(std::int32_t SessionID, TKLDKeyPath &KeyPath)
{
    Controller().CheckIntegrity(SessionID, KeyPath);
}

void TKLDBTreePage::GetFirstKey(std::int32_t SessionID, std::uint8_t *Key)
{
    Controller().GetFirstKey(SessionID, Key);
}

void TKLDBTreePage::GetLastKey(std::int32_t SessionID, std::uint8_t *Key)
{
    Controller().GetLastKey(SessionID, Key);
}

void TKLDBTreePage::GetFirstEntry(std::int32_t SessionID, std::uint8_t *Key,
                                  std::uint8_t *Reference)
{
    Controller().GetFirstEntry(SessionID, Key, Reference);
}

void TKLDBTreePage::GetLastEntry(std::int32_t SessionID, std::uint8_t *Key,
                                 std::uint8_t *Reference)
{
    Controller().GetLastEntry(SessionID, Key, Reference);
}
