#include "db/storage/common/same_text.h"

#include "platform/locale/cp1252.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The upper case of each 8-bit character, read in place: names are
// compared at every step of building a statement.
const std::array<unsigned char, 256> &UpperCases()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (std::size_t c = 0; c < t.size(); ++c)
            t[c] = static_cast<unsigned char>(platform::UpperCaseCp1252(static_cast<char>(c)));
        return t;
    }();
    return table;
}

// The bytes from i to the end of two texts of n bytes, fewer than eight, are
// the same, read as a few overlapping words: the end of a name costs no loop.
bool SameTail(const char *A, const char *B, std::size_t i, std::size_t n)
{
    const auto same = [&](std::size_t at, auto word) {
        std::memcpy(&word, A + at, sizeof word);
        decltype(word) other;
        std::memcpy(&other, B + at, sizeof other);
        return word == other;
    };
    const std::size_t left = n - i;
    if (n >= 8)
        return same(n - 8, std::uint64_t{});
    if (left >= 4)
        return same(i, std::uint32_t{}) && same(n - 4, std::uint32_t{});
    if (left >= 2)
        return same(i, std::uint16_t{}) && same(n - 2, std::uint16_t{});
    return A[i] == B[i];
}

} // namespace

bool SameTextOfOneLength(std::string_view A, std::string_view B)
{
    // Names are mostly spelt alike, or share a prefix: equal bytes, eight
    // at a time, need no case tables.
    std::size_t i = 0;
    bool differs = false;
    for (; i + 8 <= A.size(); i += 8) {
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, A.data() + i, sizeof a);
        std::memcpy(&b, B.data() + i, sizeof b);
        if (a != b) {
            // The letters are compared from the first byte that differs.
            if constexpr (std::endian::native == std::endian::little)
                i += static_cast<std::size_t>(std::countr_zero(a ^ b) / 8);
            differs = true;
            break;
        }
    }
    if (!differs && (i == A.size() || SameTail(A.data(), B.data(), i, A.size())))
        return true;
    const std::array<unsigned char, 256> &upper = UpperCases();
    for (; i < A.size(); ++i) {
        const auto a = static_cast<unsigned char>(A[i]);
        const auto b = static_cast<unsigned char>(B[i]);
        if (a != b && upper[a] != upper[b])
            return false;
    }
    return true;
}

std::uint64_t SameTextHash(std::string_view Name)
{
    const std::array<unsigned char, 256> &upper = UpperCases();
    std::uint64_t hash = 1469598103934665603ULL;
    for (const char c : Name)
        hash = (hash ^ upper[static_cast<unsigned char>(c)]) * 1099511628211ULL;
    return hash;
}

bool SameUtf8Text(std::string_view A, std::string_view B)
{
    // ASCII is the same in both: nearly every name needs no conversion. An
    // ASCII character converts to itself at the same place, so the names
    // differ at the first ASCII pair that differs, and an ASCII run cannot
    // match a longer name.
    if (A == B)
        return true;
    const std::size_t common = std::min(A.size(), B.size());
    std::size_t i = 0;
    for (; i < common; ++i) {
        const auto a = static_cast<unsigned char>(A[i]);
        const auto b = static_cast<unsigned char>(B[i]);
        if ((a | b) >= 0x80)
            break;
        if (platform::UpperCaseCp1252(static_cast<char>(a)) != platform::UpperCaseCp1252(static_cast<char>(b)))
            return false;
    }
    if (i == common)
        return A.size() == B.size();
    std::string a, b;
    try {
        a = platform::Utf8ToCp1252(A);
        b = platform::Utf8ToCp1252(B);
    } catch (const platform::UnrepresentableCharacter &) {
        return false;
    }
    return SameText(a, b);
}
