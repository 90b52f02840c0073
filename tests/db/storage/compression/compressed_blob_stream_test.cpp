#include "db/storage/compression/compressed_blob_stream.h"
#include "db/storage/common/exception.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::size_t n, int seed = 0)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = std::uint8_t((i * 7 + std::size_t(seed)) % 251);
    return v;
}

TKLDBLOBDescriptor Descriptor(std::uint8_t alg, std::int32_t blockSize, std::int64_t start = 0)
{
    TKLDBLOBDescriptor d{};
    d.BlockSize = blockSize;
    d.StartPosition = start;
    d.CompressionAlgorithm = alg;
    d.CompressionMode = 6;
    return d;
}

std::vector<std::uint8_t> ReadAll(TKLDStream &s)
{
    std::vector<std::uint8_t> v(std::size_t(s.Size()));
    s.Seek(0, soBeginning);
    EXPECT_EQ(s.Read(v.data(), std::int64_t(v.size())), std::int64_t(v.size()));
    return v;
}

// One fixture: an underlying memory stream and a ZLIB stream of block size
// 100 over it.
class ZlibStream : public ::testing::Test {
protected:
    TKLDMemoryStream Under;
    TKLDCompressedBLOBStream Stream{&Under, Descriptor(acaZLIB, 100), true, false};

    std::int32_t BlockBytes(int k) { return Stream.Headers().Items[std::size_t(k)].UncompressedSize; }
    std::unique_ptr<TKLDCompressedBLOBStream> Reopen(bool repair = false)
    {
        return std::make_unique<TKLDCompressedBLOBStream>(&Under, Stream.BLOBDescriptor(), false,
                                                          repair);
    }
};

TEST_F(ZlibStream, AppendsInBlocksAndRefillsTheLast)
{
    const auto data = Bytes(280);
    ASSERT_EQ(Stream.Write(data.data(), 250), 250);
    ASSERT_EQ(Stream.Headers().ItemCount, 3);
    EXPECT_EQ(BlockBytes(0), 100);
    EXPECT_EQ(BlockBytes(1), 100);
    EXPECT_EQ(BlockBytes(2), 50);
    ASSERT_EQ(Stream.Write(data.data() + 250, 30), 30);
    EXPECT_EQ(Stream.Headers().ItemCount, 3);
    EXPECT_EQ(BlockBytes(2), 80);
    EXPECT_EQ(Stream.BLOBDescriptor().NumBlocks, 3);
    EXPECT_EQ(Stream.BLOBDescriptor().UncompressedSize, 280);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(std::int64_t(Stream.Headers().Items[std::size_t(k)].OffsetToNextHeader),
                  20 + Stream.Headers().Items[std::size_t(k)].CompressedSize);
    EXPECT_EQ(ReadAll(Stream), data);
    EXPECT_EQ(ReadAll(*Reopen()), data);

    // Below the end nothing is written.
    Stream.Seek(10, soBeginning);
    EXPECT_EQ(Stream.Write(data.data(), 5), 0);
    EXPECT_EQ(ReadAll(Stream), data);
}

TEST_F(ZlibStream, ShrinkKeepsWholeBlocksAndRecompressesTheCut)
{
    const auto data = Bytes(280);
    Stream.Write(data.data(), 280);
    Stream.SetSize(120);
    ASSERT_EQ(Stream.Headers().ItemCount, 2);
    EXPECT_EQ(BlockBytes(1), 20);
    EXPECT_EQ(std::int64_t(Stream.Headers().Items[1].OffsetToNextHeader),
              20 + Stream.Headers().Items[1].CompressedSize);
    EXPECT_EQ(Stream.Size(), 120);
    const std::vector<std::uint8_t> first(data.begin(), data.begin() + 120);
    EXPECT_EQ(ReadAll(*Reopen()), first);
    Stream.SetSize(100); // on a block boundary: the list is cut
    EXPECT_EQ(Stream.Headers().ItemCount, 1);
    EXPECT_EQ(Stream.Size(), 100);
}

TEST_F(ZlibStream, GrowingFillsWithZeros)
{
    Stream.SetSize(10);
    ASSERT_EQ(Stream.Headers().ItemCount, 1);
    EXPECT_EQ(ReadAll(Stream), std::vector<std::uint8_t>(10, 0));

    const auto five = Bytes(5, 3);
    Stream.SetSize(100);
    Stream.Seek(200, soBeginning);
    ASSERT_EQ(Stream.Write(five.data(), 5), 5);
    auto expect = std::vector<std::uint8_t>(200, 0);
    expect.insert(expect.end(), five.begin(), five.end());
    EXPECT_EQ(ReadAll(Stream), expect);
    EXPECT_EQ(Stream.Seek(-50, soBeginning), 0);
}

// Every block is checked when it is read, and only then.
TEST_F(ZlibStream, DamagedBlockFailsOnlyWhenRead)
{
    const auto data = Bytes(250);
    Stream.Write(data.data(), 250);
    // Block 2's stored CRC, 8 bytes into its header.
    const std::int64_t crcAt = Stream.Headers().Positions[2] + 8;
    Under.Memory()[crcAt] ^= 0xFF;
    auto reopened = Reopen();
    std::vector<std::uint8_t> buf(200);
    ASSERT_EQ(reopened->Read(buf.data(), 200), 200);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), data.begin()));
    EXPECT_EQ(NativeErrorOf([&] { reopened->Read(buf.data(), 10); }), kErrDecompressedChecksumMismatch.Code);

    // Damaged compressed bytes of block 0.
    Under.Memory()[Stream.Headers().Positions[0] + 21] ^= 0xFF;
    auto again = Reopen();
    const int err = NativeErrorOf([&] { again->Read(buf.data(), 10); });
    EXPECT_TRUE(err == 10087 || err == 10089) << err;
}

TEST_F(ZlibStream, ImageCutInsideTheHeaderChain)
{
    const auto data = Bytes(400);
    Stream.Write(data.data(), 400);
    Under.SetSize(Stream.Headers().Positions[2] + 10);
    EXPECT_EQ(NativeErrorOf([&] { Reopen(); }), kErrStreamSizeInCompressedBLOBStream2.Code);
    auto repaired = Reopen(true);
    EXPECT_EQ(repaired->BLOBDescriptor().NumBlocks, 2);
    EXPECT_EQ(repaired->Size(), 200);
    const std::vector<std::uint8_t> first(data.begin(), data.begin() + 200);
    EXPECT_EQ(ReadAll(*repaired), first);
}

// A header whose sizes do not describe a block lying whole in the stream
// ends the chain: refused on opening, or the blocks before it kept on repair.
TEST_F(ZlibStream, DamagedHeaderSizesEndTheChain)
{
    const auto data = Bytes(300);
    Stream.Write(data.data(), 300);
    const std::int64_t at = Stream.Headers().Positions[1];
    const std::vector<std::pair<int, std::int64_t>> cases = {
        {0, 0x7FFFFFF0},  // compressed size: past the end
        {0, 0},           // compressed size: none
        {4, 101},         // uncompressed size: above the block size
        {4, -1},          // uncompressed size: negative
        {12, 0},          // offset to the next header: the same header again
        {12, -40},        // offset to the next header: backwards
    };
    for (const auto &[field, value] : cases) {
        std::vector<std::uint8_t> saved(Under.Memory() + at, Under.Memory() + at + 20);
        std::memcpy(Under.Memory() + at + field, &value, field == 12 ? 8 : 4);
        EXPECT_EQ(NativeErrorOf([&] { Reopen(); }), kErrCannotSetStreamPositionInCompressedBLOBStream3.Code) << field << " " << value;
        auto repaired = Reopen(true);
        EXPECT_EQ(repaired->BLOBDescriptor().NumBlocks, 1);
        const std::vector<std::uint8_t> first(data.begin(), data.begin() + 100);
        EXPECT_EQ(ReadAll(*repaired), first);
        std::memcpy(Under.Memory() + at, saved.data(), 20);
    }
    EXPECT_EQ(ReadAll(*Reopen()), data);
}

// A block that cannot be compressed is an error, never an unreadable block.
TEST(CompressedBLOBStream, FailedCompressionRaises)
{
    TKLDMemoryStream under;
    TKLDBLOBDescriptor d = Descriptor(acaBZIP, 100);
    d.CompressionMode = 0;
    TKLDCompressedBLOBStream s(&under, d, true, false);
    const auto data = Bytes(50);
    EXPECT_EQ(NativeErrorOf([&] { s.Write(data.data(), 50); }), kErrCompressBufferFailed.Code);
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Headers().ItemCount, 0);
}

TEST(CompressedBLOBStream, EveryAlgorithmWithAnOffsetImage)
{
    const auto data = Bytes(5000, 1);
    for (std::uint8_t alg : {acaNone, acaZLIB, acaBZIP, acaPPM}) {
        TKLDMemoryStream under;
        const std::vector<std::uint8_t> prefix(37, 0xEE);
        under.Write(prefix.data(), 37);
        TKLDBLOBDescriptor d = Descriptor(alg, 0, 37);
        TKLDCompressedBLOBStream s(&under, d, true, false);
        ASSERT_EQ(s.Write(data.data(), 3000), 3000) << int(alg);
        ASSERT_EQ(s.Write(data.data() + 3000, 2000), 2000) << int(alg);
        EXPECT_EQ(ReadAll(s), data) << int(alg);
        TKLDCompressedBLOBStream back(&under, s.BLOBDescriptor(), false, false);
        EXPECT_EQ(ReadAll(back), data) << int(alg);
        EXPECT_EQ(under.Memory()[36], 0xEE);
        if (alg == acaNone) {
            EXPECT_EQ(s.CompressionRate(), 0);
        } else {
            EXPECT_EQ(s.BlockSize(), GetBlockSizeByCompressionMode(6));
            EXPECT_GT(s.CompressionRate(), 50);
        }
    }
}

TEST(CompressedBLOBStream, HeaderArrayGrowthAndSearch)
{
    TKLDCompressedStreamBlockHeadersArray a;
    std::vector<std::int64_t> capacities;
    for (int i = 0; i < 400; ++i) {
        a.AppendItem({}, i);
        if (capacities.empty() || capacities.back() != a.AllocItemCount)
            capacities.push_back(a.AllocItemCount);
    }
    EXPECT_EQ(capacities, (std::vector<std::int64_t>{20, 60, 140, 300, 620}));

    TKLDCompressedStreamBlockHeadersArray b;
    EXPECT_EQ(b.FindPosition(5), 0);
    for (std::int64_t p : {0, 100, 250})
        b.AppendItem({}, p);
    EXPECT_EQ(b.FindPosition(99), 0);
    EXPECT_EQ(b.FindPosition(100), 1);
    EXPECT_EQ(b.FindPosition(1000), 2);
    EXPECT_EQ(b.FindPosition(-5), 0);
}

} // namespace
