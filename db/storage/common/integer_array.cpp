/*
 * Keeps a list of 32-bit integers in a vector whose whole length is the capacity, with ItemCount
 * marking the part in use. Append and Insert enlarge the list through SetSize, the one method that
 * changes the capacity; Delete just lowers the count until the list is empty. What lies past
 * ItemCount is leftover data, so searches must stop there.
 */
#include "db/storage/common/integer_array.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// Sizes are computed in 64 bits and narrowed here, so an overflow throws instead of wrapping to a
// negative count.
std::int32_t checked(std::int64_t v)
{
    if (v > std::numeric_limits<std::int32_t>::max() || v < 0)
        throw std::overflow_error("Integer overflow");
    return static_cast<std::int32_t>(v);
}

} // namespace

TKLDIntegerArray::TKLDIntegerArray(std::int32_t size, std::int32_t DefaultAllocBy,
                                   std::int32_t MaximumAllocBy)
    : AllocBy(DefaultAllocBy), deAllocBy(DefaultAllocBy), MaxAllocBy(MaximumAllocBy)
{
    SetSize(size);
}

void TKLDIntegerArray::SetSize(std::int32_t newSize)
{
    if (newSize < 0)
        throw std::invalid_argument("Negative array size");
    if (newSize == 0) {
        // Swapping with an empty vector frees the memory, which clear() would not do. AllocBy and
        // deAllocBy keep their grown values.
        std::vector<std::int32_t>().swap(Items);
        ItemCount = AllocItemCount = 0;
        return;
    }
    if (newSize > AllocItemCount) {
        // The step doubles before it is used: with the defaults the first append allocates 20
        // items, and the 21st raises the capacity to 60. A request beyond the step gets exactly
        // its own size.
        AllocBy = std::min(checked(std::int64_t(AllocBy) * 2), MaxAllocBy);
        const std::int64_t stepped = std::int64_t(AllocItemCount) + AllocBy;
        AllocItemCount = newSize < stepped ? checked(stepped) : newSize;
        Items.resize(static_cast<std::size_t>(AllocItemCount));
    } else if (newSize < ItemCount && AllocItemCount - newSize > deAllocBy) {
        // Going from 50 items to 45 in a capacity of 60 leaves 15 unused, more than the default
        // 10, so the capacity drops to 45 and the next threshold is 20.
        deAllocBy = std::min(checked(std::int64_t(deAllocBy) * 2), MaxAllocBy);
        AllocItemCount = newSize;
        Items.resize(static_cast<std::size_t>(newSize));
        Items.shrink_to_fit();
    }
    ItemCount = newSize;
}

void TKLDIntegerArray::Append(std::int32_t value)
{
    SetSize(checked(std::int64_t(ItemCount) + 1));
    Items[static_cast<std::size_t>(ItemCount - 1)] = value;
}

void TKLDIntegerArray::Insert(std::int32_t ItemNo, std::int32_t value)
{
    if (ItemNo >= ItemCount) {
        Append(value);
        return;
    }
    SetSize(checked(std::int64_t(ItemCount) + 1));
    // The iterator must be taken after SetSize, since growing can move the storage.
    auto at = Items.begin() + ItemNo;
    std::move_backward(at, Items.begin() + (ItemCount - 1), Items.begin() + ItemCount);
    *at = value;
}

void TKLDIntegerArray::Delete(std::int32_t ItemNo)
{
    std::move(Items.begin() + ItemNo + 1, Items.begin() + ItemCount, Items.begin() + ItemNo);
    if (--ItemCount == 0)
        SetSize(0);
}

void TKLDIntegerArray::MoveTo(std::int32_t itemNo, std::int32_t newItemNo)
{
    if (itemNo == newItemNo)
        return;
    auto it = Items.begin();
    if (itemNo - newItemNo == 1 || newItemNo - itemNo == 1)
        std::swap(it[itemNo], it[newItemNo]);
    else if (newItemNo < itemNo)
        std::rotate(it + newItemNo, it + itemNo, it + itemNo + 1);
    else
        std::rotate(it + itemNo, it + itemNo + 1, it + newItemNo);
}

// The caller's ar needs room for iCount items, and itemNo + iCount must not pass ItemCount.
void TKLDIntegerArray::CopyTo(std::int32_t *ar, std::int32_t itemNo, std::int32_t iCount) const
{
    if (ItemCount == 0 || iCount <= 0)
        return;
    std::copy_n(Items.begin() + itemNo, iCount, ar);
}

std::int32_t TKLDIntegerArray::IndexOf(std::int32_t value) const
{
    auto end = Items.begin() + ItemCount;
    auto it = std::find(Items.begin(), end, value);
    return it == end ? -1 : static_cast<std::int32_t>(it - Items.begin());
}

void TKLDIntegerArray::Assign(const TKLDIntegerArray &v)
{
    if (&v == this)
        return;
    // Only the items are taken over; this array keeps its own growth steps and ceiling.
    SetSize(v.ItemCount);
    std::copy_n(v.Items.begin(), v.ItemCount, Items.begin());
}
