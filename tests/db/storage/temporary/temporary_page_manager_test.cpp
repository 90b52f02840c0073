/*
 * Tests how temporary pages are spread over memory and a file. Pages are added and filled, applied
 * or cancelled, and read back by number. The first pages stay in memory up to a limit taken from
 * the free memory given to the constructor, and later ones go to a file that is created on first
 * need. Each page fetched must be given back with PutPage.
 */
#include "db/storage/common/exception.h"
#include "db/storage/common/stream.h"
#include "db/storage/temporary/temporary_page_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t P = TKLDTemporaryPageManager::TempPageSize;

// A manager whose memory limit is K pages.
std::int64_t freeMemoryFor(std::int32_t K) { return std::int64_t{10} * P * K; }

std::int32_t addFilled(TKLDPageManager &pm, std::uint8_t fill)
{
    TKLDPage *page = pm.AddPage(0, 0);
    std::memset(page->PageData(), fill, P);
    // The number is read before PutPage, after which the page should no longer be used.
    const std::int32_t no = page->PageNo;
    pm.PutPage(page);
    return no;
}

std::uint8_t firstByte(TKLDPageManager &pm, std::int32_t no)
{
    TKLDPage *page = pm.GetPage(0, no, TKLDPageManager::AnyPageType, false);
    // Reads the last byte of the page. addFilled sets every byte alike, so a page that came back
    // too short would show here.
    const std::uint8_t b = page->PageData()[P - 1];
    pm.PutPage(page);
    return b;
}

} // namespace

TEST(TemporaryPageManager, PagesPastTheMemoryLimitGoToTheFileAndReadBack)
{
    // The limit is a tenth of the free memory, so 30 pages' worth gives 3 pages.
    TKLDTemporaryPageManager pm(false, freeMemoryFor(3));
    pm.SetCacheCapacity(0); // every read goes to the store
    ASSERT_EQ(pm.MaxMemoryPageCount(), 3);
    for (std::uint8_t i = 0; i < 3; ++i)
        EXPECT_EQ(addFilled(pm, 0x10 + i), i);
    EXPECT_EQ(pm.TempPageFile(), nullptr);

    EXPECT_EQ(addFilled(pm, 0x20), 3);
    ASSERT_NE(pm.TempPageFile(), nullptr);
    // The file grows ahead of need: page 3 makes four pages, and half as many again gives room for
    // six.
    EXPECT_EQ(pm.TempPageFile()->GetSize(), std::int64_t{4} * P * 3 / 2);
    EXPECT_EQ(addFilled(pm, 0x21), 4);
    pm.ApplyChanges(0);

    for (std::uint8_t i = 0; i < 3; ++i)
        EXPECT_EQ(firstByte(pm, i), 0x10 + i);
    EXPECT_EQ(firstByte(pm, 3), 0x20);
    EXPECT_EQ(firstByte(pm, 4), 0x21);
    // The file page sits at its number times the page size.
    std::vector<std::uint8_t> raw(P);
    pm.TempPageFile()->SetPosition(std::int64_t{4} * P);
    pm.TempPageFile()->ReadBuffer(raw.data(), P);
    EXPECT_EQ(raw[0], 0x21);
    EXPECT_EQ(pm.GetPageCount(), 5);
}

TEST(TemporaryPageManager, MemoryNumbersAreReusedLowestFirstFileNumbersNever)
{
    TKLDTemporaryPageManager pm(false, freeMemoryFor(3));
    for (int i = 0; i < 4; ++i)
        addFilled(pm, 1);
    pm.ApplyChanges(0);
    pm.RemovePage(0, 1);
    pm.RemovePage(0, 3);
    pm.ApplyChanges(0);
    EXPECT_EQ(pm.GetPageCount(), 2);
    // Four numbers are in use or spent: new pages go to the file.
    EXPECT_EQ(addFilled(pm, 2), 4);
    pm.ApplyChanges(0);

    TKLDTemporaryPageManager small(false, freeMemoryFor(10));
    for (int i = 0; i < 3; ++i)
        addFilled(small, 1);
    small.ApplyChanges(0);
    // Removed as 1 and then 0, but handed out again as 0 and then 1. With no gap left the next
    // number is 3.
    small.RemovePage(0, 1);
    small.RemovePage(0, 0);
    small.ApplyChanges(0);
    EXPECT_EQ(addFilled(small, 7), 0);
    EXPECT_EQ(addFilled(small, 8), 1);
    EXPECT_EQ(addFilled(small, 9), 3);
    small.ApplyChanges(0);
    EXPECT_EQ(firstByte(small, 0), 7);
    EXPECT_EQ(small.TempPageFile(), nullptr);
}

TEST(TemporaryPageManager, DisabledTempFilesKeepEveryPageInMemory)
{
    // The limit would be zero pages here, but with files disabled it does not apply.
    TKLDTemporaryPageManager pm(true, 0);
    pm.SetCacheCapacity(0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(addFilled(pm, static_cast<std::uint8_t>(i)), i);
    pm.ApplyChanges(0);
    EXPECT_EQ(pm.TempPageFile(), nullptr);
    EXPECT_EQ(firstByte(pm, 19), 19);
}

TEST(TemporaryPageManager, UnallocatedPageAndCancelledAdds)
{
    TKLDTemporaryPageManager pm(false, freeMemoryFor(2));
    try {
        // Page 5 was never added, so reading it must raise an error.
        pm.GetPage(0, 5, TKLDPageManager::AnyPageType, false);
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, kErrPageAllocationNotReleasedInInternalReadPage.Code);
    }
    addFilled(pm, 1);
    pm.CancelChanges(0);
    EXPECT_EQ(pm.GetPageCount(), 0);
    // The cancelled page gives its number back, so counting starts at 0 again.
    EXPECT_EQ(addFilled(pm, 1), 0);
    pm.ApplyChanges(0);
}
