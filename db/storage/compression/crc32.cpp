#include "db/storage/compression/crc32.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Table k gives the CRC of a byte followed by k zero bytes, so that eight
// bytes are folded in at once.
using TCrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr TCrcTables MakeCrcTables()
{
    TCrcTables t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (std::size_t k = 1; k < t.size(); ++k)
        for (std::uint32_t n = 0; n < 256; ++n)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
}

constexpr TCrcTables CrcTables = MakeCrcTables();

#if defined(__x86_64__)
#define QUIVANE_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

QUIVANE_FOLD_TARGET inline __m128i Load16(const std::uint8_t *At)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(At));
}

// Value times the two keys, folded onto Next.
QUIVANE_FOLD_TARGET inline __m128i Fold16(__m128i Value, __m128i Keys, __m128i Next)
{
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(Value, Keys, 0x00), _mm_clmulepi64_si128(Value, Keys, 0x11)), Next);
}

// Carry-less multiplication folds 64 bytes at a time into four 128-bit
// remainders, then into one, then reduces it to 32 bits (Barrett), by the
// constants x^n mod P for the reflected polynomial. Count is at least 64;
// the bytes past the last whole 16 are left to the tables.
QUIVANE_FOLD_TARGET std::uint32_t FoldCRC32(std::uint32_t Crc, const std::uint8_t *&P, std::int64_t &Count)
{
    __m128i x1 = _mm_xor_si128(Load16(P), _mm_cvtsi32_si128(static_cast<int>(Crc)));
    __m128i x2 = Load16(P + 16), x3 = Load16(P + 32), x4 = Load16(P + 48);
    P += 64;
    Count -= 64;
    const __m128i by4 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    for (; Count >= 64; Count -= 64, P += 64) {
        x1 = Fold16(x1, by4, Load16(P));
        x2 = Fold16(x2, by4, Load16(P + 16));
        x3 = Fold16(x3, by4, Load16(P + 32));
        x4 = Fold16(x4, by4, Load16(P + 48));
    }
    const __m128i by1 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    x1 = Fold16(Fold16(Fold16(x1, by1, x2), by1, x3), by1, x4);
    for (; Count >= 16; Count -= 16, P += 16)
        x1 = Fold16(x1, by1, Load16(P));
    // 128 bits to 64, then to 32 by the Barrett reduction.
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, by1, 0x10));
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), _mm_set_epi64x(0, 0x0163cd6124), 0x00),
                       _mm_srli_si128(x1, 4));
    const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    __m128i reduced = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
    reduced = _mm_clmulepi64_si128(_mm_and_si128(reduced, low32), barrett, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, reduced), 1));
}

#undef QUIVANE_FOLD_TARGET

// False until set: a checksum asked before is taken from the tables.
const bool CanFold = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}();
#endif

} // namespace

std::uint32_t CalculateCRC32(std::uint32_t StartValue, const void *Buffer, std::int64_t Count)
{
    const auto &t = CrcTables;
    std::uint32_t crc = StartValue;
    const auto *p = static_cast<const std::uint8_t *>(Buffer);
#if defined(__x86_64__)
    if (Count >= 64 && CanFold)
        crc = FoldCRC32(crc, p, Count);
#endif
    for (; Count >= 8; Count -= 8, p += 8) {
        const std::uint32_t low = crc ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                         std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; Count > 0; --Count, ++p)
        crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return crc;
}
