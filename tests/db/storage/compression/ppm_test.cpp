#include "db/storage/compression/ppm.h"
#include "db/storage/common/memory_manager.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Owned {
    void *Buffer = nullptr;
    std::int32_t Size = 0;
    ~Owned()
    {
        if (Buffer)
            MemoryManager().FreeAndNillMem(Buffer);
    }
    const std::uint8_t *Bytes() const { return static_cast<const std::uint8_t *>(Buffer); }
};

std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 g(seed);
    std::vector<std::uint8_t> v(n);
    for (auto &b : v)
        b = std::uint8_t(g());
    return v;
}

std::vector<std::uint8_t> Text(std::size_t n)
{
    static const std::string words[] = {"facture ", "devis ", "client ", "remise ", "TVA 20% ",
                                        "livraison\r\n", "règlement ", "avoir "};
    std::mt19937 g(5);
    std::string s;
    while (s.size() < n)
        s += words[g() % 8];
    s.resize(n);
    return {s.begin(), s.end()};
}

std::vector<std::uint8_t> RoundTrip(const std::vector<std::uint8_t> &in, int level,
                                    std::int32_t *packed = nullptr)
{
    Owned c;
    PPMCompressBuf(in.data(), std::int32_t(in.size()), c.Buffer, c.Size, level);
    EXPECT_LE(c.Size, std::int32_t(in.size() + in.size() / 20 + 50));
    if (packed)
        *packed = c.Size;
    Owned d;
    d.Size = std::int32_t(in.size());
    PPMDecompressBuf(c.Buffer, c.Size, d.Buffer, d.Size);
    return {d.Bytes(), d.Bytes() + d.Size};
}

TEST(PPM, EveryLevelRoundTripsRandomAndText)
{
    const auto random = RandomBytes(20000, 1);
    const auto text = Text(60000);
    for (int level = 1; level <= 9; ++level) {
        EXPECT_EQ(RoundTrip(random, level), random) << level;
        std::int32_t packed = 0;
        EXPECT_EQ(RoundTrip(text, level, &packed), text) << level;
        // Repetitive text must shrink well: the model is learning.
        EXPECT_LT(packed, std::int32_t(text.size() / 8)) << level;
    }
    const std::vector<std::uint8_t> one = {42};
    EXPECT_EQ(RoundTrip(one, 5), one);
}

// A small model fills up and restarts; both sides must restart alike.
TEST(PPM, ModelRestartKeepsStreamsDecodable)
{
    auto data = Text(1500000);
    const auto noise = RandomBytes(500000, 9);
    data.insert(data.end(), noise.begin(), noise.end());
    EXPECT_EQ(RoundTrip(data, 1), data);
}

TEST(PPM, InformationWordLeadsTheStream)
{
    const auto text = Text(1000);
    struct Case {
        int Level;
        std::uint8_t Word[4];
    } cases[] = {{9, {0x3F, 0x66, 0, 0}}, {1, {0x11, 0x60, 0, 0}}, {0, {0x11, 0x60, 0, 0}},
                 {12, {0x3F, 0x66, 0, 0}}, {4, {0xF4, 0x60, 0, 0}}};
    for (const Case &c : cases) {
        Owned out;
        PPMCompressBuf(text.data(), 1000, out.Buffer, out.Size, c.Level);
        ASSERT_GT(out.Size, 4);
        EXPECT_EQ(std::vector<std::uint8_t>(out.Bytes(), out.Bytes() + 4),
                  std::vector<std::uint8_t>(c.Word, c.Word + 4))
            << c.Level;
    }
    Owned empty;
    PPMCompressBuf(nullptr, 0, empty.Buffer, empty.Size, 3);
    EXPECT_GT(empty.Size, 4);
}

TEST(PPM, RefusedStreams)
{
    const auto text = Text(500);
    Owned c;
    PPMCompressBuf(text.data(), 500, c.Buffer, c.Size, 2);
    Owned d;
    d.Size = 0;
    try {
        PPMDecompressBuf(c.Buffer, c.Size, d.Buffer, d.Size);
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "PPM DecpmpressBuf: OutSize must be set");
    }
    static_cast<std::uint8_t *>(c.Buffer)[1] = 0x70; // variant 7
    d.Size = 500;
    try {
        PPMDecompressBuf(c.Buffer, c.Size, d.Buffer, d.Size);
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "PPM Decompression error");
    }
}

} // namespace
