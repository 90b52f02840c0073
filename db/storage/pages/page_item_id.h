#pragma once
// The engine's address of an item on a page: a record id or a BLOB item id.

#include <cstdint>

#pragma pack(push, 1)
// Stored as 6 bytes: PageNo (32-bit signed) then PageItemNo (16-bit unsigned).
struct TKLDPageItemID {
    std::int32_t PageNo;
    std::uint16_t PageItemNo;

    friend bool operator==(const TKLDPageItemID &, const TKLDPageItemID &) = default;
};
#pragma pack(pop)
static_assert(sizeof(TKLDPageItemID) == 6);
