#pragma once
// Pages kept in ascending page-number order, with a use counter per entry for
// least-recently-used eviction. The list never frees the pages it holds.
// Entries live in two parallel arrays grown in large, doubling steps (1000
// doubling up to 10000 entries at a time), so a cache of hundreds of pages
// never reallocates per insertion. Every insertion or use is also queued in
// counter order, so the LRU walk reads the queue instead of scanning every
// entry for each step; queued uses made stale by a later use or a deletion
// are skipped and dropped as the queue is compacted.

#include <cstdint>
#include <deque>
#include <vector>

class TKLDPage;

struct TKLDPageElement {
    TKLDPage *Page = nullptr;
    std::int64_t LRUCount = 0; // the list's counter at the last insertion or use
};

class TKLDSortedPageList {
public:
    explicit TKLDSortedPageList(std::int32_t Size = 0) { SetSize(Size); }

    TKLDPage *Find(std::int32_t Key) const;
    void Insert(TKLDPage *Page);
    void Delete(std::int32_t PageNo); // the page is not freed
    // In one pass: the entries of those numbers (ascending), or the first Count.
    void DeleteSorted(const std::vector<std::int32_t> &PageNos);
    void DeleteFirst(std::int32_t Count);
    void Clear()
    {
        ItemCount = 0;
        LRUOrder.clear();
    }

    // The walk from the least recently used page upward; pages may be deleted
    // while walking.
    TKLDPage *FirstByLRU();
    TKLDPage *NextByLRU();
    void UpdateLRU(TKLDPage *Page);

    void SetSize(std::int32_t NewSize);
    std::int32_t Count() const { return ItemCount; }
    TKLDPage *Items(std::int32_t Index) const { return ValueItems[static_cast<std::size_t>(Index)].Page; }
    std::int32_t Capacity() const { return AllocItemCount; }
    // Where PageNo is, or would be inserted.
    std::int32_t FindPosition(std::int32_t PageNo) const;

private:
    std::int32_t IndexOf(std::int32_t PageNo) const;
    void InsertAt(std::int32_t Position, std::int32_t PageNo, TKLDPageElement Element);
    void DeleteAt(std::int32_t Position);
    void QueueUse(std::int32_t PageNo, std::int64_t Count);
    // The page whose entry still carries that counter (its last use), or nil.
    TKLDPage *PageOfUse(std::int32_t PageNo, std::int64_t Count) const;

    struct TKLDPageUse {
        std::int64_t LRUCount;
        std::int32_t PageNo;
    };

    std::vector<std::int32_t> KeyItems;
    std::int32_t ItemCount = 0;
    std::int32_t AllocBy = 1000;
    std::int32_t deAllocBy = 1000;
    std::int32_t MaxAllocBy = 10000;
    std::int32_t AllocItemCount = 0;
    std::int64_t LRUCount = 0;
    std::int64_t LRULastFound = 0;
    std::vector<TKLDPageElement> ValueItems;
    std::deque<TKLDPageUse> LRUOrder; // ascending LRUCount
};
