#include "btree_test_support.h"
#include "db/storage/pages/page.h"

#include "db/storage/btree/page_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace btree_test;

namespace {

class RecordPageIndex : public ::testing::Test {
protected:
    RecordPageIndex() : Index(PM)
    {
        Index.FMaxRecordsOnPage = 3;
        Index.CreateIndex(0);
    }
    MemoryPageManager PM;
    TKLDBTreeRecordPageIndex Index;
};

TEST_F(RecordPageIndex, FindsRoomWhileAPageHasFreeSlots)
{
    std::int32_t page = -1;
    EXPECT_FALSE(Index.FindPageForNewRecord(0, page));
    Index.AddRecord(0, 7, 1);
    ASSERT_TRUE(Index.FindPageForNewRecord(0, page));
    EXPECT_EQ(page, 7);
    Index.AddRecord(0, 7, 2);
    EXPECT_FALSE(Index.FindPageForNewRecord(0, page));
    EXPECT_EQ(NativeErrorOf([&] { Index.AddRecord(0, 7, 1); }), kErrCannotAddDataItem.Code);

    Index.DeleteRecord(0, 7, 0);
    EXPECT_FALSE(Index.GetFirstRecordPage(0, page));
    EXPECT_EQ(NativeErrorOf([&] { Index.DeleteRecord(0, 7, -1); }), kErrInvalidPageNumberInBTreePageIndexRemoveAmount2.Code);
}

// Entries are found from the page's own header: a count or sizes that put
// entries past the page are refused, never read.
TEST_F(RecordPageIndex, DamagedPageHeaderIsRefused)
{
    Index.AddRecord(0, 7, 1);
    std::int32_t page = -1;
    ASSERT_TRUE(Index.GetFirstRecordPage(0, page));
    for (std::size_t field : {14u, 12u, 16u}) { // entry count, key size, prefix size
        TKLDPage *p = PM.GetPage(0, Index.FRootPageNo, ptTableIndex, true);
        std::uint16_t saved;
        std::memcpy(&saved, p->PageData() + field, 2);
        const std::uint16_t damaged = 0xFFF0;
        std::memcpy(p->PageData() + field, &damaged, 2);
        PM.PutPage(p);
        EXPECT_EQ(NativeErrorOf([&] { Index.GetFirstRecordPage(0, page); }), kErrDamagedIndexPage.Code) << field;
        p = PM.GetPage(0, Index.FRootPageNo, ptTableIndex, true);
        std::memcpy(p->PageData() + field, &saved, 2);
        PM.PutPage(p);
    }
    ASSERT_TRUE(Index.GetFirstRecordPage(0, page));
    EXPECT_EQ(page, 7);
}

TEST_F(RecordPageIndex, RecordNumbersRunOverPagesInPageOrder)
{
    Index.AddRecord(0, 9, 2);
    Index.AddRecord(0, 5, 3);
    std::int32_t page = 0, onPage = 0;
    Index.GetRecordByRecNo(0, 3, page, onPage);
    EXPECT_EQ(page, 9);
    EXPECT_EQ(onPage, 0);
    std::int64_t recNo = 0;
    Index.GetRecNoByRecord(0, 9, 1, recNo);
    EXPECT_EQ(recNo, 4);
    EXPECT_EQ(NativeErrorOf([&] { Index.GetRecordByRecNo(0, 5, page, onPage); }), kErrRecNoPastCountInGetRecordByRecNo.Code);
    EXPECT_NO_THROW(Index.Validate(0, 5));
    EXPECT_EQ(NativeErrorOf([&] { Index.Validate(0, 6); }), kErrRecordPageIndexMismatch.Code);

    std::int32_t next = 0;
    ASSERT_TRUE(Index.GetNextRecordPage(0, 5, next));
    EXPECT_EQ(next, 9);
    EXPECT_FALSE(Index.GetNextRecordPage(0, 9, next));
    ASSERT_TRUE(Index.GetPriorRecordPage(0, 9, next));
    EXPECT_EQ(next, 5);
    EXPECT_EQ(NativeErrorOf([&] { Index.GetNextRecordPage(0, 6, next); }), kErrInvalidPageNumberInMoveNext.Code);

    Index.DeleteRecord(0, 5, -1);
    Index.GetRecNoByRecord(0, 9, 0, recNo);
    EXPECT_EQ(recNo, 2);
}

TEST_F(RecordPageIndex, RoomIsSearchedInTheLastLeafThenTheFirst)
{
    for (std::int32_t p = 1; p <= 5; ++p)
        Index.AddRecord(0, p, p == 1 ? 1 : 3);
    std::int32_t page = 0;
    ASSERT_TRUE(Index.FindPageForNewRecord(0, page));
    EXPECT_EQ(page, 1);
}

// Many pages make a tree of several levels: every page is still found,
// counted and removed.
TEST_F(RecordPageIndex, ManyPagesGrowAndShrinkTheTree)
{
    for (std::int32_t p = 1; p <= 600; ++p)
        Index.AddRecord(0, p * 3, 2);
    Index.Validate(0, 1200);
    std::int32_t page = 0, onPage = 0;
    Index.GetRecordByRecNo(0, 1199, page, onPage);
    EXPECT_EQ(page, 1800);
    EXPECT_EQ(onPage, 1);
    for (std::int32_t p = 1; p <= 600; ++p)
        if (p % 5 != 0)
            Index.DeleteRecord(0, p * 3, 0);
    Index.Validate(0, 240);
    ASSERT_TRUE(Index.GetFirstRecordPage(0, page));
    EXPECT_EQ(page, 15);
    ASSERT_TRUE(Index.GetLastRecordPage(0, page));
    EXPECT_EQ(page, 1800);
    Index.EmptyIndex(0);
    EXPECT_FALSE(Index.GetFirstRecordPage(0, page));
    PM.ApplyChanges(0);
    EXPECT_EQ(PM.LivePages(), 1);
    Index.DropIndex(0);
    PM.ApplyChanges(0);
    EXPECT_EQ(PM.LivePages(), 0);
}

// The index remembers where its last lookup ended. Whatever happens in
// between (entries added and removed, leaves split and merged, commits and
// rollbacks, another session), every answer must be the one a fresh search
// from the root gives.
TEST_F(RecordPageIndex, RememberedPositionsGiveTheAnswersOfAFreshSearch)
{
    PM.ApplyChanges(0);
    std::mt19937 random(7);
    std::map<std::int32_t, std::int32_t> counts, committed; // page -> rows
    const auto fresh = [&] {
        auto index = std::make_unique<TKLDBTreeRecordPageIndex>(PM);
        index->FMaxRecordsOnPage = Index.FMaxRecordsOnPage;
        index->OpenIndex(Index.FRootPageNo);
        return index;
    };
    const auto pages = [&](TKLDBTreeRecordPageIndex &index, std::int32_t session) {
        std::vector<std::int32_t> found;
        std::int32_t page = 0;
        for (bool more = index.GetFirstRecordPage(session, page); more;
             more = index.GetNextRecordPage(session, page, page))
            found.push_back(page);
        return found;
    };
    for (int step = 0; step < 3000; ++step) {
        const int action = static_cast<int>(random() % 100);
        if (action < 55) {
            // A row where the index finds room, else on a new page.
            std::int32_t page = 0;
            if (!Index.FindPageForNewRecord(0, page)) {
                // Mostly past every page, as a growing file gives them.
                const std::int32_t top = counts.empty() ? 1000 : counts.rbegin()->first;
                do
                    page = random() % 4 != 0 ? top + 1 + static_cast<std::int32_t>(random() % 3)
                                             : static_cast<std::int32_t>(random() % 5000) + 1000;
                while (counts.count(page));
            }
            Index.AddRecord(0, page, 1);
            ++counts[page];
        } else if (action < 75 && !counts.empty()) {
            auto it = std::next(counts.begin(), static_cast<long>(random() % counts.size()));
            Index.DeleteRecord(0, it->first, -1);
            if (--it->second == 0)
                counts.erase(it);
        } else if (action < 85) {
            std::vector<std::int32_t> expected;
            for (const auto &[page, count] : counts)
                expected.push_back(page);
            ASSERT_EQ(pages(Index, 0), expected) << step;
            std::vector<std::int32_t> backwards;
            std::int32_t page = 0;
            for (bool more = Index.GetLastRecordPage(0, page); more; more = Index.GetPriorRecordPage(0, page, page))
                backwards.insert(backwards.begin(), page);
            ASSERT_EQ(backwards, expected) << step;
        } else if (action < 92) {
            PM.ApplyChanges(0);
            committed = counts;
        } else if (action < 96) {
            PM.CancelChanges(0);
            counts = committed;
        } else {
            // Another session reads the committed pages.
            std::vector<std::int32_t> expected;
            for (const auto &[page, count] : committed)
                expected.push_back(page);
            ASSERT_EQ(pages(Index, 1), expected) << step;
            PM.ApplyChanges(1);
        }
        std::int32_t remembered = -1, searched = -1;
        const bool found = Index.FindPageForNewRecord(0, remembered);
        ASSERT_EQ(found, fresh()->FindPageForNewRecord(0, searched)) << step;
        if (found) {
            ASSERT_EQ(remembered, searched) << step;
        }
    }
    std::int64_t rows = 0;
    for (const auto &[page, count] : counts)
        rows += count;
    EXPECT_NO_THROW(Index.Validate(0, rows));
}

// A row counted at the entry its search held, with other changes of the
// index in between at times (a row gone, a row on a page of its own): every
// page keeps the count of its rows, as counting without the held entry does.
TEST_F(RecordPageIndex, ARowCountedAtTheHeldEntryCountsAsAnyOther)
{
    std::mt19937 random(5);
    std::map<std::int32_t, std::int32_t> counts; // page -> rows
    for (int step = 0; step < 1000; ++step) {
        TKLDBTreePageIndex::THeldEntry held;
        std::int32_t page = 0;
        if (!Index.FindPageForNewRecord(0, page, &held)) {
            page = counts.empty() ? 100 : counts.rbegin()->first + 1 + static_cast<std::int32_t>(random() % 3);
        } else if (random() % 4 == 0 && !counts.empty()) {
            auto it = std::next(counts.begin(), static_cast<long>(random() % counts.size()));
            Index.DeleteRecord(0, it->first, -1);
            if (--it->second == 0)
                counts.erase(it);
            if (!counts.count(page))
                continue;
        } else if (random() % 4 == 0) {
            const std::int32_t alone = counts.rbegin()->first + 1;
            Index.AddRecord(0, alone, 1);
            ++counts[alone];
        }
        Index.AddRecord(0, page, 1, &held);
        ++counts[page];
        if (step % 50 == 0)
            PM.ApplyChanges(0);
        std::int64_t before = 0;
        for (const auto &[no, count] : counts) {
            std::int64_t recNo = -1;
            Index.GetRecNoByRecord(0, no, 0, recNo);
            ASSERT_EQ(recNo, before) << step << " " << no;
            before += count;
        }
        ASSERT_NO_THROW(Index.Validate(0, before)) << step;
    }
}

// A search that found no room remembers which entries are full; a page
// entered below what it knows, or a count lowered, must be found again.
TEST_F(RecordPageIndex, RoomMadeBelowWhatASearchFoundFullIsFound)
{
    for (std::int32_t p = 1; p <= 200; ++p)
        Index.AddRecord(0, p * 10, 3);
    const auto expectFound = [&](std::int32_t expected) {
        std::int32_t page = -1, fresh = -1;
        TKLDBTreeRecordPageIndex other(PM);
        other.FMaxRecordsOnPage = Index.FMaxRecordsOnPage;
        other.OpenIndex(Index.FRootPageNo);
        const bool found = Index.FindPageForNewRecord(0, page);
        ASSERT_EQ(found, other.FindPageForNewRecord(0, fresh));
        if (found) {
            ASSERT_EQ(page, fresh);
        }
        EXPECT_EQ(found ? page : -1, expected);
    };
    struct Step {
        std::int32_t Page, Count; // a count below 0 takes one row away
        std::int32_t Found;       // -1: no room anywhere
    };
    const Step steps[] = {
        {0, 0, -1},        // every page full
        {1995, 1, 1995},   // entered on the last leaf, below its last page
        {1995, 2, -1},
        {15, 1, 15},       // entered on the first leaf
        {15, 2, -1},
        {1980, -1, 1980},  // a row gone from a page of the last leaf
        {1980, 1, -1},
        {30, -1, 30},      // and of the first
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.Page);
        if (step.Count > 0)
            Index.AddRecord(0, step.Page, step.Count);
        else if (step.Count < 0)
            Index.DeleteRecord(0, step.Page, -1);
        expectFound(step.Found);
    }
}

TEST(BlobPageIndex, CountsBytesInUsePerPage)
{
    MemoryPageManager pm;
    TKLDBTreeBlobPageIndex index(pm);
    index.CreateIndex(0);
    EXPECT_EQ(NativeErrorOf([&] { index.DeleteBlob(0, 10, 4); }), kErrInvalidPageNumberInBTreePageIndexRemoveAmount2.Code);
    EXPECT_EQ(index.GetBlobPageAllocatedSpace(0, 4), -1);
    index.AddBlob(0, 100, 4);
    index.AddBlob(0, 50, 4);
    EXPECT_EQ(index.GetBlobPageAllocatedSpace(0, 4), 150);
    std::int32_t page = 0;
    EXPECT_FALSE(index.FindPageForNewBlob(0, 64, page)); // 150 + 64 >= 216 - 2
    ASSERT_TRUE(index.FindPageForNewBlob(0, 60, page));
    EXPECT_EQ(page, 4);
    index.DeleteBlob(0, 150, 4);
    EXPECT_EQ(index.GetBlobPageAllocatedSpace(0, 4), -1);
    TKLDBTreeBlobPageIndex none(pm);
    EXPECT_EQ(NativeErrorOf([&] { none.AddBlob(0, 1, 1); }), 20118);
}

} // namespace
