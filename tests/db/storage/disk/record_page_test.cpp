/*
 * Checks how fixed-size rows share one page with a bitmap of used slots. The first tests take the
 * slot count worked out for a row size and check that bitmap and rows fit in 4056 bytes. The
 * others lay a TKLDSmallRecordPage over a page from a test store, then add, delete, update and
 * walk rows through it. The row object is given the row size and slot count by the caller, so both
 * must suit the page. Failures are told apart by the native error code of the exception.
 */
#include "db/storage/common/exception.h"
#include "db/storage/disk/record_page.h"
#include "db/storage/pages/page.h"

#include "db/storage/pages/page_store_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bitmap is the expected size in bytes, one bit per slot rounded up: 40 slots need (40 + 7) / 8 =
// 5 bytes, and no slots need none.
struct SlotCase {
    std::int32_t RecordSize, Slots, Bitmap;
};

class SlotLayout : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotLayout, SlotsAndBitmapFitThePageData)
{
    const SlotCase c = GetParam();
    const std::int32_t m = TKLDSmallRecordPage::CalcMaxRecordsOnPage(4056, c.RecordSize);
    EXPECT_EQ(m, c.Slots);
    EXPECT_EQ((m + 7) / 8, c.Bitmap);
    // For rows of 100 bytes this is 5 + 40 * 100 = 4005; a 41st row would need 6 + 4100 = 4106 and
    // not fit.
    EXPECT_LE((m + 7) / 8 + m * c.RecordSize, 4056);
}

INSTANTIATE_TEST_SUITE_P(FourKPages, SlotLayout,
                         ::testing::Values(SlotCase{100, 40, 5}, SlotCase{1, 3604, 451}, SlotCase{4054, 1, 1},
                                           SlotCase{4055, 0, 0}, SlotCase{5000, 0, 0}),
                         [](const auto &Info) { return "RecordSize_" + std::to_string(Info.param.RecordSize); });

class RecordPageTest : public ::testing::Test {
protected:
    // The page stays held for the whole test and is put back before the store's changes are
    // cancelled.
    void SetUp() override { Page = Store.AddPage(0, ptTableRecord); }
    void TearDown() override
    {
        Store.PutPage(Page);
        Store.CancelChanges(0);
    }

    std::vector<std::uint8_t> Row(std::uint8_t fill) { return std::vector<std::uint8_t>(R, fill); }

    static constexpr std::int32_t R = 100;
    TestPageStore Store;
    TKLDPage *Page = nullptr;
};

TEST_F(RecordPageTest, RefusesALayoutLargerThanThePage)
{
    EXPECT_THROW(TKLDSmallRecordPage(Page, R, 41), EKLDException);
    try {
        TKLDSmallRecordPage(Page, 4056, 1); // 1 + 4056 bytes
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, kErrInvalidNumberRecordsPage.Code);
    }
}

TEST_F(RecordPageTest, FillsLowestFreeSlotsAndRefusesAFullPage)
{
    TKLDSmallRecordPage rp(Page, R, 40);
    TKLDPageItemID id{};
    for (int i = 0; i < 40; ++i) {
        // Each row is filled with its own slot number, so a later read shows whether a neighbour
        // was overwritten.
        auto row = Row(static_cast<std::uint8_t>(i));
        rp.AddRecord(row.data(), id);
        EXPECT_EQ(id.PageNo, Page->PageNo);
        EXPECT_EQ(id.PageItemNo, i);
    }
    EXPECT_EQ(rp.GetRecordCount(), 40);
    auto row = Row(0xEE);
    try {
        rp.AddRecord(row.data(), id);
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, kErrCannotAddRecordPage.Code);
    }

    // Freed slots come back lowest first.
    EXPECT_TRUE(rp.DeleteRecord({Page->PageNo, 17}));
    // Slot 17 was freed before slot 3, so getting 3 back first shows that the order of freeing
    // does not decide. Deleting 3 once more returns false, as the slot is already free.
    EXPECT_TRUE(rp.DeleteRecord({Page->PageNo, 3}));
    EXPECT_FALSE(rp.DeleteRecord({Page->PageNo, 3}));
    rp.AddRecord(row.data(), id);
    EXPECT_EQ(id.PageItemNo, 3);
    rp.AddRecord(row.data(), id);
    EXPECT_EQ(id.PageItemNo, 17);

    std::vector<std::uint8_t> out(R);
    EXPECT_TRUE(rp.GetRecordBuffer({Page->PageNo, 17}, out.data()));
    EXPECT_EQ(out, row);
    EXPECT_TRUE(rp.GetRecordBuffer({Page->PageNo, 39}, out.data()));
    EXPECT_EQ(out, Row(39));
}

TEST_F(RecordPageTest, EmptySlotsAreNeitherReadNorWritten)
{
    TKLDSmallRecordPage rp(Page, R, 40);
    auto row = Row(1);
    std::vector<std::uint8_t> out(R);
    EXPECT_FALSE(rp.UpdateRecord(row.data(), {Page->PageNo, 0}));
    EXPECT_FALSE(rp.GetRecordBuffer({Page->PageNo, 0}, out.data()));
    // Slot numbers past the layout never reach the page's bytes.
    EXPECT_FALSE(rp.GetRecordBuffer({Page->PageNo, 40}, out.data()));
    EXPECT_FALSE(rp.DeleteRecord({Page->PageNo, 65535}));

    TKLDPageItemID id{};
    rp.AddRecord(row.data(), id);
    auto changed = Row(9);
    // Cleared after the insert, so that the flag seen below can only come from UpdateRecord.
    Page->IsDirty = false;
    EXPECT_TRUE(rp.UpdateRecord(changed.data(), id));
    EXPECT_TRUE(Page->IsDirty);
    EXPECT_TRUE(rp.GetRecordBuffer(id, out.data()));
    EXPECT_EQ(out, changed);
}

TEST_F(RecordPageTest, NavigatesAndNumbersUsedSlots)
{
    TKLDSmallRecordPage rp(Page, 1, 3604);
    std::uint8_t b = 0;
    TKLDPageItemID id{};
    for (int i = 0; i < 3604; ++i)
        rp.AddRecord(&b, id);
    // Leaves two rows near the start and two in the last bitmap byte (3600 / 8 = 450), so a walk
    // must cross a long run of empty slots as well as step within one byte.
    for (int s = 0; s < 3604; ++s)
        if (s != 5 && s != 9 && s != 3600 && s != 3602)
            rp.DeleteRecord({Page->PageNo, static_cast<std::uint16_t>(s)});
    ASSERT_EQ(rp.GetRecordCount(), 4);

    rp.GetFirstRecordID(id);
    EXPECT_EQ(id.PageItemNo, 5);
    rp.GetLastRecordID(id);
    EXPECT_EQ(id.PageItemNo, 3602);
    id.PageItemNo = 9;
    ASSERT_TRUE(rp.GetNextRecordID(id));
    EXPECT_EQ(id.PageItemNo, 3600);
    ASSERT_TRUE(rp.GetPriorRecordID(id));
    EXPECT_EQ(id.PageItemNo, 9);
    id.PageItemNo = 3602;
    EXPECT_FALSE(rp.GetNextRecordID(id));
    id.PageItemNo = 5;
    EXPECT_FALSE(rp.GetPriorRecordID(id));

    const std::uint16_t used[] = {5, 9, 3600, 3602};
    for (std::int32_t n = 0; n < 4; ++n) {
        // The two calls undo each other: row number n, counted from 0 over used slots only, gives
        // a slot, and that slot gives n again.
        rp.GetRecordID(n, id);
        EXPECT_EQ(id.PageItemNo, used[n]);
        EXPECT_EQ(rp.GetRecNoOnPage(id), n);
    }
    // For a free slot the result is the number of used slots before it, here all four.
    EXPECT_EQ(rp.GetRecNoOnPage({Page->PageNo, 3603}), 4);
    try {
        rp.GetRecordID(4, id);
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, kErrRecordNotFoundInGetRecordID.Code);
    }
}

TEST_F(RecordPageTest, EmptyPageHasNoFirstOrLastRow)
{
    TKLDSmallRecordPage rp(Page, R, 40);
    TKLDPageItemID id{};
    EXPECT_EQ(rp.GetRecordCount(), 0);
    try {
        rp.GetFirstRecordID(id);
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, kErrRecordNotFoundInGetFirstRecordID.Code);
    }
    try {
        rp.GetLastRecordID(id);
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, kErrRecordNotFoundInGetLastRecordID.Code);
    }
}

} // namespace
