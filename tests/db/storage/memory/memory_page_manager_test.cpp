/*
 * Tests the page store of memory tables: pages without a header, numbered from 0, whose numbers
 * are reused once freed. Adding and removing take effect through ApplyChanges, and a page that was
 * fetched or added goes back with PutPage. The last test writes the pages to a stream, loads them
 * into a second manager and checks that contents and free numbers came along.
 */
#include "db/storage/common/exception.h"
#include "db/storage/memory/memory_page_manager.h"
#include "db/storage/common/stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Adds one page filled with a single byte value and returns its number. The number is read before
// PutPage, because the page is not the caller's after that.
std::int32_t AddAndCommit(TKLDMemoryPageManager &pm, std::uint8_t fill)
{
    TKLDPage *p = pm.AddPage(0, 12);
    std::memset(p->PageData(), fill, 4096);
    p->IsDirty = true;
    const std::int32_t no = p->PageNo;
    pm.PutPage(p);
    pm.ApplyChanges(0);
    return no;
}

TEST(MemoryPageManager, PagesWithoutHeaderReuseTheLowestFreeNumber)
{
    TKLDMemoryPageManager pm;
    EXPECT_EQ(pm.PageHeaderSize(), 0);
    EXPECT_EQ(pm.PageDataSize(), 4096);
    for (std::uint8_t i = 0; i < 60; ++i)
        ASSERT_EQ(AddAndCommit(pm, i), i);
    // Sixty pages need two steps of 50, so 100 are allocated while 60 are counted as in use.
    EXPECT_EQ(pm.AllocatedPageCount(), 100); // grown 50 at a time
    EXPECT_EQ(pm.GetPageCount(), 60);

    // Removed in the order 7, 3 but handed out again as 3, 7: the lowest free number wins, not the
    // latest one. With both used up, numbering goes on at 60.
    pm.RemovePage(0, 7);
    pm.RemovePage(0, 3);
    pm.ApplyChanges(0);
    EXPECT_FALSE(pm.IsPageAllocated(3));
    EXPECT_EQ(pm.GetPageCount(), 58);
    EXPECT_EQ(AddAndCommit(pm, 0xAA), 3);
    EXPECT_EQ(AddAndCommit(pm, 0xBB), 7);
    EXPECT_EQ(AddAndCommit(pm, 0xCC), 60);

    TKLDPage *p = pm.GetPage(0, 7, 12, false);
    EXPECT_EQ(p->PageData()[4095], 0xBB);
    pm.PutPage(p);
}

TEST(MemoryPageManager, AFreedPageCannotBeRead)
{
    TKLDMemoryPageManager pm;
    AddAndCommit(pm, 1);
    const std::int32_t no = AddAndCommit(pm, 2);
    pm.RemovePage(0, no);
    pm.ApplyChanges(0);
    // Without cache capacity the read has to reach the page store, so a cached copy cannot hide
    // that the page was freed.
    pm.SetCacheCapacity(0);
    try {
        pm.GetPage(0, no, 12, false);
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, 10392);
    }
}

TEST(MemoryPageManager, SavesAndLoadsItsPages)
{
    TKLDMemoryPageManager pm;
    for (std::uint8_t i = 0; i < 5; ++i)
        AddAndCommit(pm, static_cast<std::uint8_t>(0x10 + i));
    pm.RemovePage(0, 2);
    pm.ApplyChanges(0);
    TKLDMemoryStream s;
    pm.SaveToStream(s);

    TKLDMemoryPageManager copy;
    s.Seek(0, soBeginning);
    copy.LoadFromStream(s);
    EXPECT_EQ(copy.GetPageCount(), 4);
    // Pages 0 to 4 were added and 2 removed: four remain, yet the last number is still 4. The gap
    // must survive loading, as the next page added takes 2.
    EXPECT_EQ(copy.LastAllocatedPageNo(), 4);
    EXPECT_FALSE(copy.IsPageAllocated(2));
    TKLDPage *p = copy.GetPage(0, 4, 12, false);
    EXPECT_EQ(p->PageData()[0], 0x14);
    copy.PutPage(p);
    EXPECT_EQ(AddAndCommit(copy, 0x99), 2);

    // A cut stream is refused.
    TKLDMemoryStream cut;
    cut.Write(s.Memory(), 10);
    cut.Seek(0, soBeginning);
    TKLDMemoryPageManager other;
    EXPECT_THROW(other.LoadFromStream(cut), EKLDException);
}

} // namespace
