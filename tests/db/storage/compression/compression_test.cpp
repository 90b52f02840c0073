#include "db/storage/compression/compression.h"
#include "db/storage/common/memory_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

struct Owned {
    void *Buffer = nullptr;
    ~Owned()
    {
        if (Buffer)
            MemoryManager().FreeAndNillMem(Buffer);
    }
};

std::vector<std::uint8_t> Mixed(std::size_t n)
{
    std::mt19937 g(3);
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = i % 3 ? std::uint8_t('a' + i % 7) : std::uint8_t(g());
    return v;
}

TEST(Compression, EveryAlgorithmRoundTripsWithAndWithoutEstimate)
{
    const auto data = Mixed(300000);
    for (std::uint8_t alg : {acaZLIB, acaBZIP, acaPPM}) {
        Owned c;
        std::int32_t cSize = 0;
        ASSERT_TRUE(CompressBuffer(alg, 6, data.data(), std::int32_t(data.size()), c.Buffer, cSize))
            << int(alg);
        EXPECT_LT(cSize, std::int32_t(data.size()));
        for (std::int32_t estimate : {std::int32_t(data.size()), std::int32_t(0)}) {
            if (alg == acaPPM && estimate == 0)
                continue; // PPM needs the expected size
            Owned d;
            std::int32_t dSize = estimate;
            ASSERT_TRUE(DecompressBuffer(alg, c.Buffer, cSize, dSize, d.Buffer)) << int(alg);
            ASSERT_EQ(dSize, std::int32_t(data.size()));
            EXPECT_EQ(0, std::memcmp(d.Buffer, data.data(), data.size()));
        }
    }
}

TEST(Compression, RefusalsComeBackAsFalse)
{
    const auto data = Mixed(1000);
    Owned out;
    std::int32_t size = 7;
    EXPECT_FALSE(CompressBuffer(acaZLIB, 6, data.data(), 0, out.Buffer, size));
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(CompressBuffer(acaNone, 6, data.data(), 1000, out.Buffer, size));
    EXPECT_FALSE(CompressBuffer(9, 6, data.data(), 1000, out.Buffer, size));
    EXPECT_FALSE(CompressBuffer(acaBZIP, 0, data.data(), 1000, out.Buffer, size)); // block size 0
    EXPECT_FALSE(CompressBuffer(acaZLIB, 42, data.data(), 1000, out.Buffer, size));
    EXPECT_EQ(out.Buffer, nullptr);

    // Damaged input to every decompressor.
    const std::vector<std::uint8_t> junk(200, 0x5A);
    for (std::uint8_t alg : {acaZLIB, acaBZIP, acaPPM}) {
        std::int32_t dSize = 1000;
        EXPECT_FALSE(DecompressBuffer(alg, junk.data(), 200, dSize, out.Buffer)) << int(alg);
        EXPECT_EQ(out.Buffer, nullptr);
        EXPECT_EQ(dSize, 0);
    }
}

TEST(Compression, NamesAndDefaultBlockSizes)
{
    EXPECT_EQ(StringToCompressionAlgorithm("zlib"), 1);
    EXPECT_EQ(StringToCompressionAlgorithm("ZLib"), 1);
    EXPECT_EQ(StringToCompressionAlgorithm("bzip"), 2);
    EXPECT_EQ(StringToCompressionAlgorithm("ppm"), 3);
    EXPECT_EQ(StringToCompressionAlgorithm("lzma"), 0);
    const std::pair<int, int> sizes[] = {{0, 102400}, {1, 524288},  {3, 524288},
                                         {4, 1048576}, {6, 1048576}, {7, 1572864}, {9, 1572864}};
    for (auto [mode, size] : sizes)
        EXPECT_EQ(GetBlockSizeByCompressionMode(std::uint8_t(mode)), size) << mode;
}

} // namespace
