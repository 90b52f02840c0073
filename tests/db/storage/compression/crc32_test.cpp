#include "db/storage/compression/crc32.h"

#include <gtest/gtest.h>

#include <vector>

// No initial or final inversion: not the usual CRC-32 of the bytes.
TEST(CRC32, EngineForm)
{
    EXPECT_EQ(CalculateCRC32(0, "abc", 3), 0xCA6598D0u);
    const std::vector<std::uint8_t> zeros(1000, 0);
    EXPECT_EQ(CalculateCRC32(0, zeros.data(), std::int64_t(zeros.size())), 0u);
    EXPECT_EQ(CalculateCRC32(0x1234, "x", 0), 0x1234u);
    // Chaining by the start value equals one pass.
    EXPECT_EQ(CalculateCRC32(CalculateCRC32(0, "ab", 2), "c", 1), 0xCA6598D0u);
}

// The folds of 64 and 16 bytes and the tables' eight bytes at a time give
// what one byte at a time gives, for every length (up to past a page), start
// value and alignment.
TEST(CRC32, SameAsByteAtATime)
{
    std::uint32_t table[256];
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    const auto bytewise = [&](std::uint32_t crc, const std::uint8_t *p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
        return crc;
    };
    std::vector<std::uint8_t> bytes(4200);
    std::uint32_t x = 12345;
    for (std::uint8_t &b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    for (const std::uint32_t start : {0u, 0xFFFFFFFFu, 0x9E3779B9u})
        for (std::size_t offset = 0; offset < 8; ++offset)
            for (std::size_t length = 0; offset + length <= bytes.size(); length += length < 40 ? 1 : 37)
                ASSERT_EQ(CalculateCRC32(start, bytes.data() + offset, std::int64_t(length)),
                          bytewise(start, bytes.data() + offset, length))
                    << start << " " << offset << " " << length;
    EXPECT_EQ(CalculateCRC32(7, bytes.data(), -5), 7u);
}
