#pragma once
// A growable array of 32-bit integers whose growth step doubles up to a
// ceiling, so that appends are amortised; it shrinks only when the unused
// tail passes a threshold that doubles too. Positions are not checked: callers
// pass 0 ... ItemCount - 1.

#include <cstdint>
#include <vector>

class TKLDIntegerArray {
public:
    TKLDIntegerArray(std::int32_t size = 0, std::int32_t DefaultAllocBy = 10,
                     std::int32_t MaximumAllocBy = 10000);

    void SetSize(std::int32_t newSize);
    void Append(std::int32_t value);
    // The value takes position ItemNo, the items from there moving up; at or
    // past the end it goes last.
    void Insert(std::int32_t ItemNo, std::int32_t value);
    void Delete(std::int32_t ItemNo);
    void MoveTo(std::int32_t itemNo, std::int32_t newItemNo);
    void CopyTo(std::int32_t *ar, std::int32_t itemNo, std::int32_t iCount) const;
    bool IsValueExists(std::int32_t value) const { return IndexOf(value) >= 0; }
    std::int32_t IndexOf(std::int32_t value) const;
    void Assign(const TKLDIntegerArray &v);

    std::int32_t operator[](std::int32_t i) const { return Items[static_cast<std::size_t>(i)]; }
    std::int32_t &operator[](std::int32_t i) { return Items[static_cast<std::size_t>(i)]; }

    std::vector<std::int32_t> Items; // its length is the capacity
    std::int32_t ItemCount = 0;
    std::int32_t AllocBy;
    std::int32_t deAllocBy;
    std::int32_t MaxAllocBy;
    std::int32_t AllocItemCount = 0;
};
