#include "db/storage/pages/sorted_page_list.h"

#include "db/storage/common/exception.h"
#include "db/storage/pages/page.h"

#include <algorithm>

std::int32_t TKLDSortedPageList::FindPosition(std::int32_t PageNo) const
{
    Settle();
    auto begin = KeyItems.begin();
    return static_cast<std::int32_t>(std::lower_bound(begin, begin + ItemCount, PageNo) - begin);
}

std::int32_t TKLDSortedPageList::IndexOf(std::int32_t PageNo) const
{
    std::int32_t pos = FindPosition(PageNo);
    return pos < ItemCount && KeyItems[static_cast<std::size_t>(pos)] == PageNo ? pos : -1;
}

void TKLDSortedPageList::Insert(TKLDPage *Page)
{
    if (!AddSlot(Page->PageNo, Page, LRUCount + 1))
        throw EKLDException(kErrSortedPageListKeyExists, {Page->PageNo});
    ++LRUCount;
    Append(Page->PageNo, Page);
    QueueUse(Page->PageNo, LRUCount);
}

void TKLDSortedPageList::Append(std::int32_t PageNo, TKLDPage *Page)
{
    const bool inOrder = FSortedCount == ItemCount &&
                         (ItemCount == 0 || KeyItems[static_cast<std::size_t>(ItemCount - 1)] < PageNo);
    SetSize(ItemCount + 1);
    const auto last = static_cast<std::size_t>(ItemCount - 1);
    KeyItems[last] = PageNo;
    ValueItems[last] = Page;
    if (inOrder)
        FSortedCount = ItemCount;
}

void TKLDSortedPageList::MergeAppended() const
{
    const auto sorted = static_cast<std::size_t>(FSortedCount), count = static_cast<std::size_t>(ItemCount);
    FAppended.clear();
    for (std::size_t i = sorted; i < count; ++i)
        FAppended.emplace_back(KeyItems[i], ValueItems[i]);
    std::sort(FAppended.begin(), FAppended.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    // From the end: the greater of the two runs' last entries goes last.
    std::size_t a = sorted, b = FAppended.size(), out = count;
    while (b > 0) {
        --out;
        if (a > 0 && KeyItems[a - 1] > FAppended[b - 1].first) {
            --a;
            KeyItems[out] = KeyItems[a];
            ValueItems[out] = ValueItems[a];
        } else {
            --b;
            KeyItems[out] = FAppended[b].first;
            ValueItems[out] = FAppended[b].second;
        }
    }
    FAppended.clear();
    FSortedCount = ItemCount;
}

void TKLDSortedPageList::Delete(std::int32_t PageNo)
{
    if (ItemCount == 0)
        throw EKLDException(kErrSortedPageListEmpty);
    // A page read since the order was last needed and turned dirty at once
    // (most of a commit's pages) leaves the unsorted tail as it is: the tail
    // takes the last entry in its place, and the rest need not be merged.
    constexpr std::int32_t kTailSearched = 64;
    if (ItemCount > 1 && ItemCount - FSortedCount <= kTailSearched)
        for (std::int32_t t = FSortedCount; t < ItemCount; ++t)
            if (KeyItems[static_cast<std::size_t>(t)] == PageNo) {
                const auto at = static_cast<std::size_t>(t), last = static_cast<std::size_t>(ItemCount - 1);
                RemoveSlot(PageNo);
                KeyItems[at] = KeyItems[last];
                ValueItems[at] = ValueItems[last];
                // The last entry is a copy now: dropping it needs no order.
                --ItemCount;
                SetSize(ItemCount);
                return;
            }
    // Callers only delete numbers they hold: a single entry goes unchecked.
    std::int32_t i = ItemCount == 1 ? 0 : IndexOf(PageNo);
    if (i < 0)
        throw EKLDException(kErrSortedPageListKeyNotFound, {PageNo, ItemCount});
    DeleteAt(i);
}

void TKLDSortedPageList::DeleteAt(std::int32_t Position)
{
    auto p = static_cast<std::size_t>(Position), end = static_cast<std::size_t>(ItemCount);
    RemoveSlot(KeyItems[p]);
    std::move(KeyItems.begin() + p + 1, KeyItems.begin() + end, KeyItems.begin() + p);
    std::move(ValueItems.begin() + p + 1, ValueItems.begin() + end, ValueItems.begin() + p);
    --ItemCount;
    SetSize(ItemCount);
}

void TKLDSortedPageList::DeleteSorted(const std::vector<std::int32_t> &PageNos)
{
    Settle();
    std::size_t kept = 0, next = 0;
    for (std::size_t i = 0, end = static_cast<std::size_t>(ItemCount); i < end; ++i) {
        if (next < PageNos.size() && KeyItems[i] == PageNos[next]) {
            RemoveSlot(KeyItems[i]);
            ++next;
            continue;
        }
        KeyItems[kept] = KeyItems[i];
        ValueItems[kept++] = ValueItems[i];
    }
    if (next < PageNos.size())
        throw EKLDException(kErrSortedPageListKeyNotFound, {PageNos[next], ItemCount});
    SetSize(static_cast<std::int32_t>(kept));
}

void TKLDSortedPageList::DeleteFirst(std::int32_t Count)
{
    if (Count <= 0)
        return;
    Settle();
    auto n = static_cast<std::size_t>(Count), end = static_cast<std::size_t>(ItemCount);
    for (std::size_t i = 0; i < n; ++i)
        RemoveSlot(KeyItems[i]);
    std::move(KeyItems.begin() + n, KeyItems.begin() + end, KeyItems.begin());
    std::move(ValueItems.begin() + n, ValueItems.begin() + end, ValueItems.begin());
    SetSize(ItemCount - Count);
}

void TKLDSortedPageList::Clear()
{
    ItemCount = FSortedCount = 0;
    LRUOrder.clear();
    ClearSlots();
}

void TKLDSortedPageList::SetSize(std::int32_t NewSize)
{
    if (NewSize == 0) {
        ItemCount = FSortedCount = 0;
        AllocItemCount = 0;
        KeyItems = {};
        ValueItems = {};
        LRUOrder.clear();
        FSlots = {};
        FSlotMask = 0;
        FSlotShift = 32;
        FSlotsUsed = 0;
        return;
    }
    if (NewSize < ItemCount)
        Settle();
    if (NewSize > AllocItemCount) {
        AllocBy = std::min(AllocBy * 2, MaxAllocBy);
        AllocItemCount = AllocItemCount + AllocBy > NewSize ? AllocItemCount + AllocBy : NewSize;
        // Room for the step, but only the entries in use are made: a list
        // emptied at every commit does not clear a whole step for one page.
        KeyItems.reserve(static_cast<std::size_t>(AllocItemCount));
        ValueItems.reserve(static_cast<std::size_t>(AllocItemCount));
    } else if (NewSize < ItemCount && AllocItemCount - NewSize > deAllocBy) {
        deAllocBy = std::min(deAllocBy * 2, MaxAllocBy);
        AllocItemCount = NewSize;
        // The table shrinks with the arrays, to the size that keeps it at
        // most half full.
        std::uint32_t slots = 16;
        while (slots < 2 * FSlotsUsed)
            slots *= 2;
        if (slots < FSlots.size())
            Rehash(slots);
    }
    KeyItems.resize(static_cast<std::size_t>(NewSize));
    ValueItems.resize(static_cast<std::size_t>(NewSize));
    ItemCount = NewSize;
    FSortedCount = std::min(FSortedCount, NewSize);
}

bool TKLDSortedPageList::AddSlot(std::int32_t PageNo, TKLDPage *Page, std::int64_t Count)
{
    if (2 * (FSlotsUsed + 1) > FSlots.size())
        Rehash(FSlots.empty() ? 16 : static_cast<std::uint32_t>(2 * FSlots.size()));
    std::uint32_t i = HomeSlot(PageNo);
    for (; FSlots[i].Page; i = (i + 1) & FSlotMask)
        if (FSlots[i].PageNo == PageNo)
            return false;
    FSlots[i] = {Page, Count, PageNo};
    ++FSlotsUsed;
    return true;
}

void TKLDSortedPageList::RemoveSlot(std::int32_t PageNo)
{
    TKLDPageSlot *slot = SlotOf(PageNo);
    if (!slot)
        return;
    // Backward-shift deletion: the entries after the hole that may sit in it
    // (their home slot is not between the hole and themselves) move up, so
    // that every probe still ends at the first free slot.
    std::uint32_t hole = static_cast<std::uint32_t>(slot - FSlots.data());
    for (std::uint32_t i = (hole + 1) & FSlotMask; FSlots[i].Page; i = (i + 1) & FSlotMask) {
        const std::uint32_t home = HomeSlot(FSlots[i].PageNo);
        if (((i - home) & FSlotMask) >= ((i - hole) & FSlotMask)) {
            FSlots[hole] = FSlots[i];
            hole = i;
        }
    }
    FSlots[hole] = {};
    --FSlotsUsed;
}

void TKLDSortedPageList::Rehash(std::uint32_t SlotCount)
{
    std::vector<TKLDPageSlot> old;
    old.swap(FSlots);
    FSlots.assign(SlotCount, {});
    FSlotMask = SlotCount - 1;
    FSlotShift = 32;
    for (std::uint32_t n = SlotCount; n > 1; n /= 2)
        --FSlotShift;
    for (const TKLDPageSlot &slot : old) {
        if (!slot.Page)
            continue;
        std::uint32_t i = HomeSlot(slot.PageNo);
        while (FSlots[i].Page)
            i = (i + 1) & FSlotMask;
        FSlots[i] = slot;
    }
}

void TKLDSortedPageList::ClearSlots()
{
    std::fill(FSlots.begin(), FSlots.end(), TKLDPageSlot{});
    FSlotsUsed = 0;
}

void TKLDSortedPageList::QueueUse(std::int32_t PageNo, std::int64_t Count)
{
    // Compacting once the stale uses outnumber the entries keeps the queue
    // within about twice the list, at a constant cost per use.
    if (LRUOrder.size() > 2 * static_cast<std::size_t>(ItemCount) + 64)
        std::erase_if(LRUOrder, [this](const TKLDPageUse &u) { return !PageOfUse(u.PageNo, u.LRUCount); });
    LRUOrder.push_back({Count, PageNo});
}

TKLDPage *TKLDSortedPageList::FirstByLRU()
{
    while (!LRUOrder.empty()) {
        const TKLDPageUse u = LRUOrder.front();
        if (TKLDPage *page = PageOfUse(u.PageNo, u.LRUCount)) {
            LRULastFound = u.LRUCount;
            LRULastFoundAt = 0;
            return page;
        }
        LRUOrder.pop_front();
    }
    return nullptr;
}

TKLDPage *TKLDSortedPageList::NextByLRU()
{
    // The walk goes on from the use it found last while the queue still holds
    // it there; it is looked for again after the queue changed.
    auto it = LRULastFoundAt < LRUOrder.size() && LRUOrder[LRULastFoundAt].LRUCount == LRULastFound
                  ? LRUOrder.begin() + static_cast<std::ptrdiff_t>(LRULastFoundAt) + 1
                  : std::upper_bound(LRUOrder.begin(), LRUOrder.end(), LRULastFound,
                                     [](std::int64_t Count, const TKLDPageUse &u) { return Count < u.LRUCount; });
    for (; it != LRUOrder.end(); ++it)
        if (TKLDPage *page = PageOfUse(it->PageNo, it->LRUCount)) {
            LRULastFound = it->LRUCount;
            LRULastFoundAt = static_cast<std::size_t>(it - LRUOrder.begin());
            return page;
        }
    return nullptr;
}

void TKLDSortedPageList::UpdateLRU(TKLDPage *Page)
{
    TKLDPageSlot *slot = SlotOf(Page->PageNo);
    if (!slot)
        throw EKLDException(kErrPageNotFound);
    // Used again before any other page (rows of one page in turn): it is
    // the most recent already.
    if (slot->LRUCount == LRUCount)
        return;
    slot->LRUCount = ++LRUCount;
    QueueUse(Page->PageNo, LRUCount);
}
