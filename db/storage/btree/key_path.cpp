#include "db/storage/btree/key_path.h"

#include "db/storage/common/exception.h"

#include <algorithm>
#include <vector>

void TKLDKeyPath::Assign(const TKLDKeyPath &KeyPath)
{
    std::copy_n(KeyPath.Items.begin(), KeyPath.Count, Items.begin());
    Count = KeyPath.Count;
    ItemNo = KeyPath.ItemNo;
}

void TKLDKeyPath::AddItem(std::int32_t aPageNo, std::int32_t aEntryNo, std::int32_t aEntryCount)
{
    if (ItemNo < 0 || ItemNo >= MaxLevels)
        throw EKLDException(kErrInternalIndexError);
    Items[static_cast<std::size_t>(ItemNo)] = {aPageNo, aEntryNo, aEntryCount};
    ++ItemNo;
    ++Count;
}

void TKLDKeyPath::DeleteLastItem()
{
    --ItemNo;
    --Count;
}

bool TKLDKeyPath::PageExists(std::int32_t aPageNo) const
{
    return std::any_of(Items.begin(), Items.begin() + Count,
                       [aPageNo](const TKLDKeyPathItem &i) { return i.PageNo == aPageNo; });
}

int TKLDKeyPath::Compare(const TKLDKeyPath &aKeyPath) const
{
    if (Count != aKeyPath.Count)
        throw EKLDException(kErrInvalidIndexKeyPathInKeyPathCompare);
    for (std::int32_t k = 0; k < Count; ++k) {
        const TKLDKeyPathItem &a = Item(k);
        const TKLDKeyPathItem &b = aKeyPath.Item(k);
        if (a.PageNo != b.PageNo)
            throw EKLDException(kErrInvalidIndexKeyPathInKeyPathCompare2);
        if (a.EntryNo != b.EntryNo)
            return a.EntryNo < b.EntryNo ? -1 : 1;
    }
    return 0;
}

double TKLDKeyPath::GetApproxRecNoInPercents() const
{
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
    for (std::int32_t k = Count - 1; k >= 0; --k) {
        numerator += Item(k).EntryNo * denominator;
        denominator *= Item(k).EntryCount;
    }
    return denominator == 0 ? 0.0 : static_cast<double>(numerator) / static_cast<double>(denominator);
}

std::int64_t TKLDKeyPath::GetBitmapRecNoByIndexPosition(std::int32_t MaxEntriesPerPage) const
{
    const std::int64_t base = MaxEntriesPerPage + 1;
    std::int64_t result = 0;
    for (std::int32_t k = 0; k < Count; ++k)
        result = result * base + (Item(k).EntryNo + 1);
    return result;
}

void TKLDKeyPath::FillItemsByBitmapRecNo(std::int32_t RecordNo, std::int32_t MaxEntriesPerPage)
{
    const std::int64_t base = MaxEntriesPerPage + 1;
    std::vector<std::int32_t> digits; // least significant first
    for (std::int64_t n = RecordNo; n > 0; n /= base)
        digits.push_back(static_cast<std::int32_t>(n % base));
    if (digits.size() > static_cast<std::size_t>(MaxLevels))
        throw EKLDException(kErrInvalidIndexKeyPathInKeyPathCompare);
    Clear();
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        AddItem(-1, *it - 1, 0);
}
