#include "db/storage/disk/blob_page.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/pages/page.h"

#include "db/storage/pages/page_store_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class BlobPageTest : public ::testing::Test {
protected:
    void TearDown() override { Release(); }
    void Release()
    {
        if (Page)
            Store->PutPage(Page);
        if (Store)
            Store->CancelChanges(0);
        Page = nullptr;
    }
    TKLDSmallBlobPage NewPage(std::int32_t pageSize = 4096)
    {
        Release();
        Store = std::make_unique<TestPageStore>(pageSize);
        Page = Store->AddPage(0, ptTableBlob);
        return TKLDSmallBlobPage(Page);
    }
    std::uint16_t Add(TKLDSmallBlobPage &bp, const std::string &text)
    {
        TKLDDiskBLOBCache c;
        c.NumBlocks = 1;
        c.UncompressedSize = static_cast<std::int64_t>(text.size()) * 10;
        c.SetData(text.data(), static_cast<std::int64_t>(text.size()));
        TKLDPageItemID id{};
        bp.AddBlob(c, id);
        EXPECT_EQ(id.PageNo, Page->PageNo);
        return id.PageItemNo;
    }
    std::string Read(TKLDSmallBlobPage &bp, std::uint16_t id)
    {
        TKLDDiskBLOBCache c;
        c.Modified = true;
        bp.ReadBlob(c, {Page->PageNo, id});
        EXPECT_FALSE(c.Modified);
        return std::string(reinterpret_cast<const char *>(c.BlobData), static_cast<std::size_t>(c.DataSize()));
    }

    std::unique_ptr<TestPageStore> Store;
    TKLDPage *Page = nullptr;
};

TEST_F(BlobPageTest, ItemsAreStoredBackToBackAndReadById)
{
    auto bp = NewPage();
    EXPECT_EQ(Add(bp, "alpha"), 0);
    EXPECT_EQ(Add(bp, "be"), 1);
    EXPECT_EQ(bp.GetBlobCount(), 2);
    EXPECT_EQ(bp.GetFreeOffset(), 2 + 22 + 5 + 22 + 2);
    EXPECT_EQ(Read(bp, 0), "alpha");
    EXPECT_EQ(Read(bp, 1), "be");

    TKLDDiskBLOBCache c;
    bp.ReadBlob(c, {Page->PageNo, 1});
    EXPECT_EQ(c.NumBlocks, 1);
    EXPECT_EQ(c.UncompressedSize, 20);

    // An unknown id reads as an empty value.
    c.SetData("x", 1);
    bp.ReadBlob(c, {Page->PageNo, 7});
    EXPECT_EQ(c.DataSize(), 0);
    EXPECT_EQ(c.NumBlocks, 0);
    EXPECT_EQ(c.UncompressedSize, 0);
}

TEST_F(BlobPageTest, DeletingMovesLaterItemsDownAndKeepsTheirIds)
{
    auto bp = NewPage();
    Add(bp, "one");
    Add(bp, "two!");
    Add(bp, "three");
    std::int32_t freed = 0;
    bp.DeleteBlob({Page->PageNo, 1}, freed);
    EXPECT_EQ(freed, 22 + 4);
    EXPECT_EQ(bp.GetBlobCount(), 2);
    EXPECT_EQ(Read(bp, 0), "one");
    EXPECT_EQ(Read(bp, 2), "three");
    EXPECT_EQ(bp.GetFreeOffset(), 2 + 22 + 3 + 22 + 5);
    try {
        bp.DeleteBlob({Page->PageNo, 1}, freed);
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, kErrCannotFindBlobField.Code);
    }
}

TEST_F(BlobPageTest, NewIdsStartAtTheCountAndSkipTakenOnes)
{
    auto bp = NewPage();
    Add(bp, "a");
    Add(bp, "b");
    Add(bp, "c");
    std::int32_t freed = 0;
    bp.DeleteBlob({Page->PageNo, 1}, freed);
    EXPECT_EQ(Add(bp, "d"), 3); // count 2, id 2 taken

    auto other = NewPage();
    Add(other, "a");
    Add(other, "b");
    Add(other, "c");
    other.DeleteBlob({Page->PageNo, 2}, freed);
    EXPECT_EQ(Add(other, "d"), 2);
}

TEST_F(BlobPageTest, NeverGivesId255)
{
    auto bp = NewPage(8192);
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(Add(bp, "v"), i);
    EXPECT_EQ(Add(bp, "w"), 256);
    EXPECT_EQ(Read(bp, 256), "w");
}

TEST(DiskBlobCache, KeptBlocksServeSmallerValuesAndAreFreedWithTheEntry)
{
    const std::int64_t before = MemoryManager().TotalMemAllocated();
    {
        TKLDDiskBLOBCache c;
        c.SetData("abcdef", 6);
        const std::uint8_t *block = c.BlobData;
        c.ClearData(16);
        EXPECT_EQ(c.DataSize(), 0);
        EXPECT_EQ(c.BlobData, nullptr);
        // The kept block takes a shorter value, whose size is its own.
        std::memcpy(c.ResizeData(3), "xyz", 3);
        EXPECT_EQ(c.BlobData, block);
        EXPECT_EQ(c.DataSize(), 3);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(c.BlobData), 3), "xyz");
        // A longer one gets a block of its own; a bound below the block frees it.
        c.SetData("0123456789", 10);
        EXPECT_EQ(c.DataSize(), 10);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(c.BlobData), 10), "0123456789");
        c.ClearData(4);
        EXPECT_EQ(MemoryManager().TotalMemAllocated(), before);
        c.SetData("kept", 4);
        c.ClearData(100);
        EXPECT_EQ(c.ResizeData(0), nullptr);
        EXPECT_EQ(MemoryManager().TotalMemAllocated(), before);
        c.SetData("kept", 4);
        c.ClearData(100);
    }
    EXPECT_EQ(MemoryManager().TotalMemAllocated(), before);
}

} // namespace
