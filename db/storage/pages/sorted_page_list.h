#pragma once
// Pages kept in ascending page-number order, with a use counter per entry for
// least-recently-used eviction. The list never frees the pages it holds, and
// holds each page number at most once.
//
// The order lives in two parallel arrays (numbers and pages) grown in large,
// doubling steps (1000 doubling up to 10000 entries at a time), so a cache of
// hundreds of pages never reallocates per insertion. Every page open looks a
// number up, so beside the arrays an open-addressing table (linear probing,
// at most half full) maps each number to its page and use counter: a look-up
// costs a probe or two instead of a binary search, and needs no position in
// the arrays, which shift on every insertion and deletion.
//
// A new number goes at the end of the arrays, and the entries added since
// the order was last needed are sorted and merged in one pass when it is
// needed again (a position, an entry by index, a deletion): a scan that
// reads hundreds of pages between two evictions does not shift the arrays
// for each of them.
//
// Every insertion or use is also queued in counter order, so the LRU walk
// reads the queue instead of scanning every entry for each step; queued uses
// made stale by a later use or a deletion are skipped and dropped as the
// queue is compacted.

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

class TKLDPage;

class TKLDSortedPageList {
public:
    explicit TKLDSortedPageList(std::int32_t Size = 0) { SetSize(Size); }

    TKLDPage *Find(std::int32_t Key) const
    {
        const TKLDPageSlot *slot = SlotOf(Key);
        return slot ? slot->Page : nullptr;
    }
    // 20163 for a number the list already holds.
    void Insert(TKLDPage *Page);
    void Delete(std::int32_t PageNo); // the page is not freed
    // In one pass: the entries of those numbers (ascending), or the first Count.
    void DeleteSorted(const std::vector<std::int32_t> &PageNos);
    void DeleteFirst(std::int32_t Count);
    void Clear();

    // The walk from the least recently used page upward; pages may be deleted
    // while walking.
    TKLDPage *FirstByLRU();
    TKLDPage *NextByLRU();
    void UpdateLRU(TKLDPage *Page);

    void SetSize(std::int32_t NewSize);
    std::int32_t Count() const { return ItemCount; }
    TKLDPage *Items(std::int32_t Index) const
    {
        Settle();
        return ValueItems[static_cast<std::size_t>(Index)];
    }
    std::int32_t Capacity() const { return AllocItemCount; }
    // Where PageNo is, or would be inserted.
    std::int32_t FindPosition(std::int32_t PageNo) const;

private:
    struct TKLDPageSlot {
        TKLDPage *Page = nullptr; // nil: a free slot
        std::int64_t LRUCount = 0; // the list's counter at the last insertion or use
        std::int32_t PageNo = 0;
    };

    std::uint32_t HomeSlot(std::int32_t PageNo) const
    {
        // Fibonacci hashing: neighbouring numbers land far apart.
        return (static_cast<std::uint32_t>(PageNo) * 0x9E3779B9u) >> FSlotShift;
    }
    const TKLDPageSlot *SlotOf(std::int32_t PageNo) const
    {
        if (FSlotsUsed == 0)
            return nullptr;
        for (std::uint32_t i = HomeSlot(PageNo);; i = (i + 1) & FSlotMask) {
            const TKLDPageSlot &slot = FSlots[i];
            if (!slot.Page)
                return nullptr;
            if (slot.PageNo == PageNo)
                return &slot;
        }
    }
    TKLDPageSlot *SlotOf(std::int32_t PageNo)
    {
        return const_cast<TKLDPageSlot *>(static_cast<const TKLDSortedPageList *>(this)->SlotOf(PageNo));
    }
    // False when the number is held already.
    bool AddSlot(std::int32_t PageNo, TKLDPage *Page, std::int64_t Count);
    void RemoveSlot(std::int32_t PageNo);
    void Rehash(std::uint32_t SlotCount);
    void ClearSlots();

    std::int32_t IndexOf(std::int32_t PageNo) const;
    void Append(std::int32_t PageNo, TKLDPage *Page);
    // Brings the entries appended since the order was last needed into it.
    void Settle() const
    {
        if (FSortedCount != ItemCount)
            MergeAppended();
    }
    void MergeAppended() const;
    void DeleteAt(std::int32_t Position);
    void QueueUse(std::int32_t PageNo, std::int64_t Count);
    // The page whose entry still carries that counter (its last use), or nil.
    TKLDPage *PageOfUse(std::int32_t PageNo, std::int64_t Count) const
    {
        const TKLDPageSlot *slot = SlotOf(PageNo);
        return slot && slot->LRUCount == Count ? slot->Page : nullptr;
    }

    struct TKLDPageUse {
        std::int64_t LRUCount;
        std::int32_t PageNo;
    };

    // Sorted up to FSortedCount, appended beyond it; const look-ups settle
    // them.
    mutable std::vector<std::int32_t> KeyItems;
    mutable std::int32_t FSortedCount = 0;
    mutable std::vector<std::pair<std::int32_t, TKLDPage *>> FAppended;
    std::int32_t ItemCount = 0;
    std::int32_t AllocBy = 1000;
    std::int32_t deAllocBy = 1000;
    std::int32_t MaxAllocBy = 10000;
    std::int32_t AllocItemCount = 0;
    std::int64_t LRUCount = 0;
    std::int64_t LRULastFound = 0;
    std::size_t LRULastFoundAt = 0; // where LRULastFound stood in LRUOrder when found
    mutable std::vector<TKLDPage *> ValueItems;
    std::deque<TKLDPageUse> LRUOrder; // ascending LRUCount

    std::vector<TKLDPageSlot> FSlots; // a power of two of them, or none
    std::uint32_t FSlotMask = 0;
    std::uint32_t FSlotShift = 32;
    std::uint32_t FSlotsUsed = 0;
};
