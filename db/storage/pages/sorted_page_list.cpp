#include "db/storage/pages/sorted_page_list.h"

#include "db/storage/common/exception.h"
#include "db/storage/pages/page.h"

#include <algorithm>

std::int32_t TKLDSortedPageList::FindPosition(std::int32_t PageNo) const
{
    auto begin = KeyItems.begin();
    return static_cast<std::int32_t>(std::lower_bound(begin, begin + ItemCount, PageNo) - begin);
}

std::int32_t TKLDSortedPageList::IndexOf(std::int32_t PageNo) const
{
    std::int32_t pos = FindPosition(PageNo);
    return pos < ItemCount && KeyItems[static_cast<std::size_t>(pos)] == PageNo ? pos : -1;
}

TKLDPage *TKLDSortedPageList::Find(std::int32_t Key) const
{
    std::int32_t i = IndexOf(Key);
    return i < 0 ? nullptr : ValueItems[static_cast<std::size_t>(i)].Page;
}

void TKLDSortedPageList::Insert(TKLDPage *Page)
{
    ++LRUCount;
    InsertAt(FindPosition(Page->PageNo), Page->PageNo, {Page, LRUCount});
    QueueUse(Page->PageNo, LRUCount);
}

void TKLDSortedPageList::InsertAt(std::int32_t Position, std::int32_t PageNo, TKLDPageElement Element)
{
    SetSize(ItemCount + 1);
    auto p = static_cast<std::size_t>(Position), last = static_cast<std::size_t>(ItemCount - 1);
    std::move_backward(KeyItems.begin() + p, KeyItems.begin() + last, KeyItems.begin() + last + 1);
    std::move_backward(ValueItems.begin() + p, ValueItems.begin() + last, ValueItems.begin() + last + 1);
    KeyItems[p] = PageNo;
    ValueItems[p] = Element;
}

void TKLDSortedPageList::Delete(std::int32_t PageNo)
{
    if (ItemCount == 0)
        throw EKLDException(20165, "TSortedPageList.Delete - no elements in array!");
    // Callers only delete numbers they hold: a single entry goes unchecked.
    std::int32_t i = ItemCount == 1 ? 0 : IndexOf(PageNo);
    if (i < 0)
        throw EKLDException(20166, "TSortedPageList.Delete - element not found, key = %d, itemCount = %d",
                            {PageNo, ItemCount});
    DeleteAt(i);
}

void TKLDSortedPageList::DeleteAt(std::int32_t Position)
{
    auto p = static_cast<std::size_t>(Position), end = static_cast<std::size_t>(ItemCount);
    std::move(KeyItems.begin() + p + 1, KeyItems.begin() + end, KeyItems.begin() + p);
    std::move(ValueItems.begin() + p + 1, ValueItems.begin() + end, ValueItems.begin() + p);
    --ItemCount;
    SetSize(ItemCount);
}

void TKLDSortedPageList::DeleteSorted(const std::vector<std::int32_t> &PageNos)
{
    std::size_t kept = 0, next = 0;
    for (std::size_t i = 0, end = static_cast<std::size_t>(ItemCount); i < end; ++i) {
        if (next < PageNos.size() && KeyItems[i] == PageNos[next]) {
            ++next;
            continue;
        }
        KeyItems[kept] = KeyItems[i];
        ValueItems[kept++] = ValueItems[i];
    }
    if (next < PageNos.size())
        throw EKLDException(20166, "TSortedPageList.Delete - element not found, key = %d, itemCount = %d",
                            {PageNos[next], ItemCount});
    SetSize(static_cast<std::int32_t>(kept));
}

void TKLDSortedPageList::DeleteFirst(std::int32_t Count)
{
    if (Count <= 0)
        return;
    auto n = static_cast<std::size_t>(Count), end = static_cast<std::size_t>(ItemCount);
    std::move(KeyItems.begin() + n, KeyItems.begin() + end, KeyItems.begin());
    std::move(ValueItems.begin() + n, ValueItems.begin() + end, ValueItems.begin());
    SetSize(ItemCount - Count);
}

void TKLDSortedPageList::SetSize(std::int32_t NewSize)
{
    if (NewSize == 0) {
        ItemCount = 0;
        AllocItemCount = 0;
        KeyItems = {};
        ValueItems = {};
        LRUOrder.clear();
        return;
    }
    if (NewSize > AllocItemCount) {
        AllocBy = std::min(AllocBy * 2, MaxAllocBy);
        AllocItemCount = AllocItemCount + AllocBy > NewSize ? AllocItemCount + AllocBy : NewSize;
        KeyItems.resize(static_cast<std::size_t>(AllocItemCount));
        ValueItems.resize(static_cast<std::size_t>(AllocItemCount));
    } else if (NewSize < ItemCount && AllocItemCount - NewSize > deAllocBy) {
        deAllocBy = std::min(deAllocBy * 2, MaxAllocBy);
        AllocItemCount = NewSize;
        KeyItems.resize(static_cast<std::size_t>(NewSize));
        ValueItems.resize(static_cast<std::size_t>(NewSize));
    }
    ItemCount = NewSize;
}

void TKLDSortedPageList::QueueUse(std::int32_t PageNo, std::int64_t Count)
{
    // Compacting once the stale uses outnumber the entries keeps the queue
    // within about twice the list, at a constant cost per use.
    if (LRUOrder.size() > 2 * static_cast<std::size_t>(ItemCount) + 64)
        std::erase_if(LRUOrder, [this](const TKLDPageUse &u) { return !PageOfUse(u.PageNo, u.LRUCount); });
    LRUOrder.push_back({Count, PageNo});
}

TKLDPage *TKLDSortedPageList::PageOfUse(std::int32_t PageNo, std::int64_t Count) const
{
    for (std::int32_t i = FindPosition(PageNo); i < ItemCount && KeyItems[static_cast<std::size_t>(i)] == PageNo;
         ++i)
        if (ValueItems[static_cast<std::size_t>(i)].LRUCount == Count)
            return ValueItems[static_cast<std::size_t>(i)].Page;
    return nullptr;
}

TKLDPage *TKLDSortedPageList::FirstByLRU()
{
    while (!LRUOrder.empty()) {
        const TKLDPageUse u = LRUOrder.front();
        if (TKLDPage *page = PageOfUse(u.PageNo, u.LRUCount)) {
            LRULastFound = u.LRUCount;
            return page;
        }
        LRUOrder.pop_front();
    }
    return nullptr;
}

TKLDPage *TKLDSortedPageList::NextByLRU()
{
    auto it = std::upper_bound(LRUOrder.begin(), LRUOrder.end(), LRULastFound,
                               [](std::int64_t Count, const TKLDPageUse &u) { return Count < u.LRUCount; });
    for (; it != LRUOrder.end(); ++it)
        if (TKLDPage *page = PageOfUse(it->PageNo, it->LRUCount)) {
            LRULastFound = it->LRUCount;
            return page;
        }
    return nullptr;
}

void TKLDSortedPageList::UpdateLRU(TKLDPage *Page)
{
    std::int32_t i = IndexOf(Page->PageNo);
    if (i < 0)
        throw EKLDException(20167, "Page not found");
    // Used again before any other page (rows of one page in turn): it is
    // the most recent already.
    if (ValueItems[static_cast<std::size_t>(i)].LRUCount == LRUCount)
        return;
    ValueItems[static_cast<std::size_t>(i)].LRUCount = ++LRUCount;
    QueueUse(Page->PageNo, LRUCount);
}
