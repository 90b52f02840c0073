/*
 * Checks the sorted page list and the page manager against a storage kept in memory. The list
 * tests run the same operations on the list and on plain maps, then compare order, lookups and
 * walks by last use. The manager tests take pages with GetPage or AddPage, may mark them dirty,
 * give them back with PutPage and then commit or cancel. Whatever reaches the storage is logged,
 * so a test can tell what was written or removed and in which order. A commit needs the pages put
 * back first, so the tests do that before ApplyChanges unless the refusal itself is checked.
 */
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/pages/page_manager.h"
#include "support/engine_error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

// Pages kept in a map, with the 40-byte page header of database files, and a
// log of what the cache asked of its storage.
class MapPageManager : public TKLDPageManager {
public:
    explicit MapPageManager(std::int32_t capacity = 100)
    {
        // Pages of 256 bytes whose first 40 are the header, so page data starts at byte 40 of a
        // stored image. The copies of 256 bytes below rely on this size.
        SetPageSizes(256, 40);
        SetCacheCapacity(capacity);
    }
    ~MapPageManager() override = default;

    // Builds a page image by lending the vector's bytes to a temporary page, which writes the
    // header in place. OwnBuffer is false because the vector keeps ownership of them. The image is
    // copied into Storage last, so the stored copy has the header and the type, with the fill byte
    // left in the data part.
    void Store(std::int32_t no, std::uint16_t type, std::uint8_t fill)
    {
        std::vector<std::uint8_t> img(256, fill);
        TKLDPage tmp(this);
        tmp.PageBuffer = img.data();
        tmp.OwnBuffer = false;
        tmp.InitHeader();
        tmp.PageHeader()->PageType = type;
        Storage[no] = img;
    }

    std::map<std::int32_t, std::vector<std::uint8_t>> Storage;
    std::set<std::int32_t> Free;
    // Numbers in the order the calls came; the tests compare that order too, not just which pages
    // were touched.
    std::vector<std::int32_t> Written, Removed;
    // Starts above the numbers the tests store, which end at 60, so an added page cannot take the
    // number of a stored one.
    std::int32_t NextNo = 100;
    std::int32_t FailingWrite = -1; // the page number whose write fails

protected:
    // Gives the page a number and a buffer but puts nothing into Storage; an added page gets there
    // only when it is written.
    void InternalAddPage(TKLDPage &p) override
    {
        p.PageNo = NextNo++;
        p.AllocPageBuffer();
    }
    // Only notes the number. The image stays in Storage and could still be read.
    void InternalRemovePage(std::int32_t no) override
    {
        Removed.push_back(no);
        Free.insert(no);
    }
    // A number that is not stored gives false before a buffer is allocated; GetPage reports that
    // as kErrCannotReadDatabasePage, as the test with page 77 shows.
    bool InternalReadPage(TKLDPage &p) override
    {
        auto it = Storage.find(p.PageNo);
        if (it == Storage.end())
            return false;
        p.AllocPageBuffer();
        std::memcpy(p.PageBuffer, it->second.data(), 256);
        p.Reloaded = true;
        return true;
    }
    void InternalWritePage(TKLDPage &p) override
    {
        // Thrown before the log and the copy, so a failing write leaves neither Written nor
        // Storage changed.
        if (p.PageNo == FailingWrite)
            throw EKLDException(TKLDNativeError{10475, "write failed"});
        Written.push_back(p.PageNo);
        Storage[p.PageNo].assign(p.PageBuffer, p.PageBuffer + 256);
    }
};

// The pages are locals and the list is given their addresses, so it only borrows them. Four pages
// are enough to check order, positions, the use order and the errors for missing entries.
TEST(TKLDSortedPageList, OrderPositionsAndLRUWalk)
{
    MapPageManager m;
    TKLDPage p5(&m), p1(&m), p9(&m), p3(&m);
    p5.PageNo = 5, p1.PageNo = 1, p9.PageNo = 9, p3.PageNo = 3;
    TKLDSortedPageList list;
    for (TKLDPage *p : {&p5, &p1, &p9, &p3})
        list.Insert(p);
    std::vector<std::int32_t> order;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        order.push_back(list.Items(i)->PageNo);
    EXPECT_THAT(order, ::testing::ElementsAre(1, 3, 5, 9));
    EXPECT_EQ(list.Find(4), nullptr);
    // Find gives null for a number not held, while FindPosition gives the place where it would go:
    // 4 belongs after 1 and 3, so index 2, where 5 stands now.
    EXPECT_EQ(list.FindPosition(4), 2);
    EXPECT_EQ(list.Capacity(), 2000);

    // Inserted 5, 1, 9, 3; using 5 again makes 1 the least recently used.
    list.UpdateLRU(&p5);
    std::vector<std::int32_t> walk;
    for (TKLDPage *p = list.FirstByLRU(); p; p = list.NextByLRU())
        walk.push_back(p->PageNo);
    EXPECT_THAT(walk, ::testing::ElementsAre(1, 9, 3, 5));

    // With four entries held the number is looked up, and a missing one is refused. The same holds
    // below for the use of a page that was never inserted.
    EXPECT_EQ(NativeErrorOf([&] { list.Delete(4); }), kErrSortedPageListKeyNotFound.Code);
    TKLDPage p7(&m);
    p7.PageNo = 7;
    EXPECT_EQ(NativeErrorOf([&] { list.UpdateLRU(&p7); }), kErrPageNotFound.Code);
    // These leave page 5 alone in the list, which is the state the next call needs: with one entry
    // left, Delete takes it without comparing numbers.
    list.Delete(1), list.Delete(3), list.Delete(9);
    list.Delete(42); // a single entry goes whatever the number
    EXPECT_EQ(list.Count(), 0);
    // An empty list has an error of its own, different from the one for a missing number.
    EXPECT_EQ(NativeErrorOf([&] { list.Delete(5); }), kErrSortedPageListEmpty.Code);
}

// Many uses, deletions and re-insertions (enough to compact the use queue
// several times), then a walk that deletes every other page as it goes: the
// walk must meet the live pages from least to most recently used, as a plain
// record of last uses says.
TEST(TKLDSortedPageList, LRUWalkAfterManyUsesAndDeletions)
{
    MapPageManager m;
    std::vector<std::unique_ptr<TKLDPage>> pages;
    for (std::int32_t no = 0; no < 50; ++no) {
        pages.push_back(std::make_unique<TKLDPage>(&m));
        pages.back()->PageNo = no;
    }
    TKLDSortedPageList list;
    std::map<std::int32_t, std::int32_t> lastUse; // page number -> step
    // A fixed seed makes each run repeat the same operations, so a failure can be reproduced.
    std::mt19937 random(7);
    for (std::int32_t step = 0; step < 5000; ++step) {
        const std::int32_t no = static_cast<std::int32_t>(random() % pages.size());
        const bool held = lastUse.contains(no);
        // A page not held is inserted, which counts as a use. A held one is deleted about one time
        // in four and used again otherwise. With 50 pages and 5000 steps each page goes through
        // this about a hundred times.
        if (!held) {
            list.Insert(pages[static_cast<std::size_t>(no)].get());
            lastUse[no] = step;
        } else if (random() % 4 == 0) {
            list.Delete(no);
            lastUse.erase(no);
        } else {
            list.UpdateLRU(pages[static_cast<std::size_t>(no)].get());
            lastUse[no] = step;
        }
    }
    // Turning the record round sorts it by time. No two pages can share a step, since a step
    // records one page at most, so no entry is lost here.
    std::map<std::int32_t, std::int32_t> byUse; // step -> page number
    for (auto [no, step] : lastUse)
        byUse[step] = no;
    std::vector<std::int32_t> expected, walk;
    for (auto [step, no] : byUse)
        expected.push_back(no);
    bool drop = false;
    for (TKLDPage *p = list.FirstByLRU(); p; p = list.NextByLRU()) {
        walk.push_back(p->PageNo);
        // The flag flips before it is tested, so the first, third, fifth page and so on are
        // deleted. Each is the page the walk stands on, and NextByLRU must still find its way from
        // there.
        if ((drop = !drop))
            list.Delete(p->PageNo);
    }
    EXPECT_EQ(walk, expected);
    // Of an odd number of pages the larger half goes: of 33 pages 17 are deleted and 16 stay,
    // which is what the integer division gives.
    EXPECT_EQ(list.Count(), static_cast<std::int32_t>(expected.size() / 2));
}

// A walk during which pages are used again, inserted and deleted (enough
// uses to compact the queue under the walk): each step meets the live page
// used next after the one met before, as a plain record of last uses says.
TEST(TKLDSortedPageList, LRUWalkWhileUsesGoOn)
{
    MapPageManager m;
    std::vector<std::unique_ptr<TKLDPage>> pages;
    for (std::int32_t no = 0; no < 40; ++no) {
        pages.push_back(std::make_unique<TKLDPage>(&m));
        pages.back()->PageNo = no;
    }
    TKLDSortedPageList list;
    std::map<std::int32_t, std::int64_t> lastUse; // page number -> use
    std::int64_t uses = 0;
    // Uses a page through the call that fits its state, as Insert refuses a number already held,
    // and records the use under a rising number. Both calls make the page the most recently used.
    auto use = [&](std::int32_t no) {
        if (lastUse.contains(no))
            list.UpdateLRU(pages[static_cast<std::size_t>(no)].get());
        else
            list.Insert(pages[static_cast<std::size_t>(no)].get());
        lastUse[no] = ++uses;
    };
    for (std::int32_t no = 0; no < 40; ++no)
        use(no);
    std::mt19937 random(11);
    // Use number of the page met last. It starts at 0, below the first use number, 1, so the first
    // search accepts each page.
    std::int64_t met = 0;
    std::int32_t steps = 0;
    // Pages used during the walk line up behind it again, so it might not end by itself; the limit
    // of 400 steps ends it.
    for (TKLDPage *p = list.FirstByLRU(); p && steps < 400; p = list.NextByLRU(), ++steps) {
        std::int32_t expected = -1;
        std::int64_t best = 0;
        // Looks for the smallest use number above the one met last. With met at 3 and pages last
        // used at 2, 5 and 8, the one used at 5 is expected.
        for (auto [no, at] : lastUse)
            if (at > met && (expected < 0 || at < best))
                expected = no, best = at;
        ASSERT_EQ(p->PageNo, expected) << "step " << steps;
        // Keeps the number the page had when it was met. The uses below may pick this same page,
        // which then gets a higher number and a further turn in the walk.
        met = best;
        for (int k = 0; k < 3; ++k) {
            const auto no = static_cast<std::int32_t>(random() % pages.size());
            // Deletes about one time in five, but not the page the walk stands on; the test above
            // covers that case. A number drawn for deletion that is not held is inserted instead.
            if (random() % 5 == 0 && lastUse.contains(no) && no != p->PageNo) {
                list.Delete(no);
                lastUse.erase(no);
            } else {
                use(no);
            }
        }
    }
    // Fewer steps would mean that the walk ended while pages used later were still waiting.
    EXPECT_EQ(steps, 400);
}

// Thousands of numbers inserted in random order, then taken out by every way
// the list has (bulk, leading run, one by one): after each step every number
// is found exactly when it is held, and the order stays ascending. A number
// held already is refused and leaves the list as it was.
TEST(TKLDSortedPageList, FindAfterBulkDeletions)
{
    MapPageManager m;
    std::vector<std::unique_ptr<TKLDPage>> pages;
    std::vector<std::int32_t> numbers;
    for (std::int32_t no = 0; no < 3000; ++no) {
        pages.push_back(std::make_unique<TKLDPage>(&m));
        // 7 and 3001 share no factor, so no number comes twice: 428 gives 2996, and 429 gives
        // 3003, which wraps to 2. The one number left out is 2994.
        pages.back()->PageNo = no * 7 % 3001; // 3000 distinct numbers of 0 .. 3000, scattered
        numbers.push_back(pages.back()->PageNo);
    }
    TKLDSortedPageList list;
    std::map<std::int32_t, TKLDPage *> held;
    for (auto &p : pages) {
        list.Insert(p.get());
        held[p->PageNo] = p.get();
    }
    // Compares the list with the map by count, by position and by lookup. The lookups run from -1
    // to 3001, one past each end of the range, so misses are tried as well. A failed ASSERT leaves
    // only this lambda, not the test.
    auto check = [&](const char *step) {
        ASSERT_EQ(list.Count(), static_cast<std::int32_t>(held.size())) << step;
        std::int32_t i = 0;
        for (auto [no, page] : held)
            ASSERT_EQ(list.Items(i++), page) << step;
        for (std::int32_t no = -1; no <= 3001; ++no) {
            auto it = held.find(no);
            ASSERT_EQ(list.Find(no), it == held.end() ? nullptr : it->second) << step << " " << no;
        }
    };
    check("filled");

    // Page 10 has number 70, which is held at this point; the check after it shows that the
    // refused insertion changed nothing.
    EXPECT_EQ(NativeErrorOf([&] { list.Insert(pages[10].get()); }), kErrSortedPageListKeyExists.Code);
    check("duplicate refused");

    // Gathered from the ordered map, so the numbers reach DeleteSorted in ascending order. There
    // are 1000 of them, as 2994 is missing, and 2000 pages stay.
    std::vector<std::int32_t> thirds;
    for (auto [no, page] : held)
        if (no % 3 == 0)
            thirds.push_back(no);
    list.DeleteSorted(thirds);
    for (std::int32_t no : thirds)
        held.erase(no);
    check("every third gone");

    // Takes the 500 lowest numbers in one call. The map does the same by erasing its first key 500
    // times.
    list.DeleteFirst(500);
    for (std::int32_t k = 0; k < 500; ++k)
        held.erase(held.begin());
    check("leading run gone");

    std::mt19937 random(11);
    std::shuffle(numbers.begin(), numbers.end(), random);
    // The shuffled numbers still include those deleted in bulk. Erase returns 0 for these, so
    // Delete is called only for numbers the list holds.
    for (std::int32_t no : numbers)
        if (held.erase(no))
            list.Delete(no);
    check("all gone");
    list.Insert(pages[0].get());
    held[pages[0]->PageNo] = pages[0].get();
    check("refilled");

    // Entries out of order (all but the first), some deleted before the
    // order is needed: one inside those, the last, the first of them, then
    // one in order.
    const std::int32_t unsorted[] = {2900, 40, 1500, 7, 2222, 300};
    for (std::int32_t k : unsorted) {
        TKLDPage *p = pages[static_cast<std::size_t>(k)].get();
        ASSERT_FALSE(held.contains(p->PageNo));
        list.Insert(p);
        held[p->PageNo] = p;
    }
    // The numbers deleted are 49, 2100, 280 and 2294, in that order. Left for the last check are
    // 0, 549 and 1497.
    for (std::int32_t k : {7, 300, 40, 2900}) {
        list.Delete(pages[static_cast<std::size_t>(k)]->PageNo);
        held.erase(pages[static_cast<std::size_t>(k)]->PageNo);
    }
    check("unsorted ones gone");
}

// A list cleared, or emptied page by page, and filled again with fewer pages
// holds only those, in order, whatever it held before; its capacity grows by
// the same steps as before.
TEST(TKLDSortedPageList, RefilledListsHoldOnlyTheirNewPages)
{
    MapPageManager m;
    std::vector<std::unique_ptr<TKLDPage>> pages;
    for (std::int32_t no = 0; no < 2500; ++no) {
        pages.push_back(std::make_unique<TKLDPage>(&m));
        pages.back()->PageNo = no * 11 % 2503;
    }
    // Both ways of emptying a list must leave it in a state from which it can be filled again:
    // Clear in one call, or one Delete for each page.
    for (const bool cleared : {true, false}) {
        TKLDSortedPageList list;
        for (auto &p : pages)
            list.Insert(p.get());
        EXPECT_EQ(list.Capacity(), 6000);
        if (cleared)
            list.Clear();
        else
            for (auto &p : pages)
                list.Delete(p->PageNo);
        std::map<std::int32_t, TKLDPage *> held;
        for (std::size_t i = 0; i < 40; ++i) {
            // The indices run 5, 42, 79 and on to 1448, below the 2500 pages, so the 40 pages are
            // distinct and no insertion is refused.
            TKLDPage *p = pages[(i * 37 + 5) % pages.size()].get();
            list.Insert(p);
            held[p->PageNo] = p;
        }
        ASSERT_EQ(list.Count(), 40) << cleared;
        std::int32_t i = 0;
        for (auto [no, page] : held)
            EXPECT_EQ(list.Items(i++), page) << cleared << " " << no;
        // Looks up each page of the first filling too, so an entry left over from before would
        // show up here.
        for (auto &p : pages)
            EXPECT_EQ(list.Find(p->PageNo), held.contains(p->PageNo) ? p.get() : nullptr) << cleared;
    }
}

// Table states are kept by session number, in slots that start at session -2. EnlargePageBuffer
// needs a buffer and a size that is not below the page size; with a lent buffer it makes a copy
// that the page owns.
TEST(TKLDPage, TableStatesAndEnlargedBuffers)
{
    MapPageManager m;
    TKLDPage page(&m);
    std::int32_t state = 0;
    EXPECT_FALSE(page.GetTableState(7, state));
    page.SetTableState(7, 12);
    EXPECT_TRUE(page.GetTableState(7, state));
    EXPECT_EQ(state, 12);
    EXPECT_EQ(page.TableStateSlotCount(), 10u); // sessions -2 .. 7
    // The slot for session 3 exists since session 7 was set, but nothing was stored in it, so it
    // still counts as unset.
    EXPECT_FALSE(page.GetTableState(3, state));

    // The page has no buffer yet, so there is nothing to enlarge.
    EXPECT_EQ(NativeErrorOf([&] { page.EnlargePageBuffer(300); }), kErrInvalidPageBuffer.Code);
    std::uint8_t *lent = MemoryManager().AllocMemAs<std::uint8_t>(256);
    std::memset(lent, 0xAB, 256);
    page.PageBuffer = lent;
    page.OwnBuffer = false;
    // One byte less than the page size of 256 is refused.
    EXPECT_EQ(NativeErrorOf([&] { page.EnlargePageBuffer(255); }), kErrInvalidPageModification.Code);
    // The first 256 bytes are copied and the 44 new ones are zero. The lent buffer is neither
    // changed nor freed, so the test still has to free it at the end.
    page.EnlargePageBuffer(300);
    EXPECT_TRUE(page.OwnBuffer);
    EXPECT_NE(page.PageBuffer, lent);
    EXPECT_EQ(page.PageBuffer[255], 0xAB);
    EXPECT_EQ(page.PageBuffer[299], 0);
    EXPECT_EQ(lent[0], 0xAB);
    MemoryManager().FreeAndNil(lent);
}

// Starts each test with pages 1 to 5 of type 10, each filled with its own number, so the first
// data byte tells which page was read.
class PageManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (std::int32_t no = 1; no <= 5; ++no)
            m.Store(no, 10, static_cast<std::uint8_t>(no));
    }
    MapPageManager m;
};

// Follows one page through its whole course: from storage into the cache, after a change into the
// session's dirty pages, and after the commit back into the cache. The same object is used
// throughout.
TEST_F(PageManagerTest, CleanPagesStayCachedAndDirtyOnesMoveToTheSession)
{
    TKLDPage *a = m.GetPage(1, 1, 10, false);
    EXPECT_EQ(a->PageData()[0], 1);
    m.PutPage(a);
    EXPECT_EQ(m.SharedPages().Find(1), a);
    EXPECT_EQ(m.GetPage(1, 1, 10, false), a) << "served from the cache";
    a->PageData()[0] = 0x55;
    // PutPage goes by this flag. Without it the changed page would stay in the shared cache and
    // the commit would have nothing to write.
    a->IsDirty = true;
    m.PutPage(a);
    EXPECT_EQ(m.SharedPages().Find(1), nullptr);
    EXPECT_EQ(m.SessionInfo(1)->DirtyPages.Find(1), a);
    EXPECT_EQ(m.GetPage(1, 1, 10, false), a) << "a session sees its own change";
    m.PutPage(a);
    // The change is put back but not yet committed, and that alone is enough for this check to
    // fail.
    EXPECT_EQ(NativeErrorOf([&] { m.CheckAllChangesEnded(); }), kErrCannotFreeUncommittedPages.Code);
    m.ApplyChanges(1);
    EXPECT_THAT(m.Written, ::testing::ElementsAre(1));
    // Byte 40 is the first one after the header, the same byte that was set through PageData.
    EXPECT_EQ(m.Storage[1][40], 0x55);
    EXPECT_EQ(m.SharedPages().Find(1), a) << "written pages go back into the cache";
    EXPECT_FALSE(a->IsDirty);
}

// A page held by one session is refused to another, and even the holder cannot commit until it is
// put back. After that the other session may take it, and SessionID follows.
TEST_F(PageManagerTest, SessionsAndPageTypes)
{
    TKLDPage *held = m.GetPage(1, 2, 10, false);
    EXPECT_EQ(NativeErrorOf([&] { m.GetPage(2, 2, 10, false); }), kErrPageUsedOtherSession.Code);
    EXPECT_EQ(NativeErrorOf([&] { m.ApplyChanges(1); }), kErrSessionPagesNotReleased.Code);
    EXPECT_TRUE(m.Written.empty());
    m.PutPage(held);
    TKLDPage *p = m.GetPage(2, 2, 10, false);
    EXPECT_EQ(p->SessionID, 2);
    m.PutPage(p);

    EXPECT_EQ(NativeErrorOf([&] { m.GetPage(-1, 2, 10, false); }), kErrInvalidSessionId.Code);
    EXPECT_EQ(NativeErrorOf([&] { m.GetPage(1, 3, 12, false); }), kErrInvalidPageType.Code);
    EXPECT_EQ(m.SharedPages().Find(3), nullptr) << "a mistyped page is not cached";
    // AnyPageType turns the type check off, so the page refused a moment ago as type 12 can now be
    // read.
    m.PutPage(m.GetPage(1, 3, TKLDPageManager::AnyPageType, false));
    EXPECT_EQ(NativeErrorOf([&] { m.GetPage(1, 77, 10, false); }), kErrCannotReadDatabasePage.Code);
    EXPECT_EQ(m.SharedPages().Find(77), nullptr);
}

// A commit must see a shared page still held, whichever way it was taken and
// whatever the session did with other pages meanwhile.
TEST_F(PageManagerTest, ACommitIsRefusedWhileASharedPageIsHeld)
{
    // The cases share one manager and run in order: the second finds page 2 in the cache because
    // the first read it. Each Hold returns the pages that are still to be put back.
    const struct {
        const char *Case;
        std::function<std::vector<TKLDPage *>()> Hold;
    } cases[] = {
        {"read into the cache", [&] { return std::vector{m.GetPage(1, 2, 10, false)}; }},
        {"served from the cache again", [&] { return std::vector{m.GetPage(1, 2, 10, false)}; }},
        {"held twice, put once",
         [&] {
             // Two gets of one page need two puts. After a single put the page is still held,
             // though both calls gave the same object.
             TKLDPage *p = m.GetPage(1, 2, 10, false);
             m.PutPage(m.GetPage(1, 2, 10, false));
             return std::vector{p};
         }},
        {"beside a page added and put",
         [&] {
             TKLDPage *p = m.GetPage(1, 1, 10, false);
             m.PutPage(m.AddPage(1, 11));
             return std::vector{p};
         }},
        {"two held, one put",
         [&] {
             TKLDPage *p = m.GetPage(1, 1, 10, false);
             m.PutPage(m.GetPage(1, 2, 10, false));
             return std::vector{p};
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const std::vector<TKLDPage *> held = c.Hold();
        EXPECT_EQ(NativeErrorOf([&] { m.ApplyChanges(1); }), kErrSessionPagesNotReleased.Code);
        for (TKLDPage *p : held)
            m.PutPage(p);
        // NativeErrorOf gives 0 when nothing was raised. The commit also ends the changes of this
        // case, so the next one starts without any.
        EXPECT_EQ(NativeErrorOf([&] { m.ApplyChanges(1); }), 0);
    }
}

TEST_F(PageManagerTest, AddedAndRemovedPages)
{
    TKLDPage *added = m.AddPage(1, 11);
    std::int32_t no = added->PageNo;
    EXPECT_EQ(+added->PageHeader()->PageType, 11);
    std::int32_t state = added->PageHeader()->State;
    EXPECT_GE(state, 0);
    EXPECT_LT(state, 1073741823);
    m.PutPage(added);
    // Cancelling forgets this removal, so 4 never reaches the storage. The added page is
    // different: its number was already taken from the storage and has to go back.
    m.RemovePage(1, 4);
    m.CancelChanges(1);
    EXPECT_THAT(m.Removed, ::testing::ElementsAre(no)) << "only the added number goes back";
    EXPECT_EQ(m.SessionInfo(1)->DirtyPages.Count(), 0);
    EXPECT_EQ(m.SharedPages().Count(), 0);
    EXPECT_TRUE(m.SessionInfo(1)->AddedPageNumbers.empty());
    EXPECT_TRUE(m.SessionInfo(1)->RemovedPageNumbers.empty());

    // Page 4 now lies clean in the cache and page 5 dirty in the session, so the removals must
    // clear both places.
    m.PutPage(m.GetPage(1, 4, 10, false));
    TKLDPage *p5 = m.GetPage(1, 5, 10, false);
    p5->IsDirty = true;
    m.PutPage(p5);
    m.RemovePage(1, 4);
    m.RemovePage(1, 5);
    // Drops the number logged by the cancel above, so only the commit's own removals are compared.
    m.Removed.clear();
    m.ApplyChanges(1);
    EXPECT_THAT(m.Removed, ::testing::ElementsAre(4, 5));
    EXPECT_TRUE(m.Written.empty()) << "a removed page is not written";
    EXPECT_EQ(m.SharedPages().Count(), 0);
    EXPECT_EQ(m.SessionInfo(1)->DirtyPages.Count(), 0);
}

// ApplyChanges may be left out only when it would do nothing but move the
// stamps: every change of the session, and a page still held, counts.
TEST_F(PageManagerTest, ChangesToApplyAreTheSessionsOwn)
{
    const struct {
        const char *Case;
        std::function<void()> Change;
        // True when the case leaves a page in use. Such a page makes HasChangesToApply true for
        // session 2 as well, while a change counts only for the session that made it.
        bool Held;
    } cases[] = {
        {"a page changed",
         [&] {
             TKLDPage *p = m.GetPage(1, 1, 10, false);
             p->IsDirty = true;
             m.PutPage(p);
         },
         false},
        {"a page added", [&] { m.PutPage(m.AddPage(1, 11)); }, false},
        {"a page removed", [&] { m.RemovePage(1, 4); }, false},
        {"a page held", [&] { m.GetPage(1, 2, 10, false); }, true},
    };
    EXPECT_FALSE(m.HasChangesToApply(1)) << "a session that never asked for a page";
    m.PutPage(m.GetPage(1, 3, 10, false));
    EXPECT_FALSE(m.HasChangesToApply(1)) << "a page read and put back unchanged";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        c.Change();
        EXPECT_TRUE(m.HasChangesToApply(1));
        EXPECT_EQ(m.HasChangesToApply(2), c.Held) << "another session has none of its own";
        // The case did not keep the pointer, so the page is looked up in the cache. It must be put
        // back before ApplyChanges, which would refuse otherwise.
        if (c.Held)
            m.PutPage(m.SharedPages().Find(2));
        m.ApplyChanges(1);
        EXPECT_FALSE(m.HasChangesToApply(1));
    }
}

TEST_F(PageManagerTest, TheCacheStaysWithinItsCapacity)
{
    MapPageManager small(2);
    for (std::int32_t no = 1; no <= 4; ++no)
        small.Store(no, 10, 0);
    TKLDPage *p1 = small.GetPage(1, 1, 10, false);
    small.PutPage(small.GetPage(1, 2, 10, false));
    // Page 3 needs room in a cache of two. Page 1 is the older one but is in use, so page 2 goes.
    small.PutPage(small.GetPage(1, 3, 10, false));
    EXPECT_EQ(small.SharedPages().Count(), 2);
    EXPECT_EQ(small.SharedPages().Find(1), p1) << "pages in use are kept";
    EXPECT_EQ(small.SharedPages().Find(2), nullptr) << "the least recently used goes";
    small.PutPage(p1);

    // With a full cache the written pages are freed rather than cached.
    TKLDPage *p4 = small.GetPage(1, 4, 10, false);
    p4->IsDirty = true;
    small.PutPage(p4);
    small.ApplyChanges(1);
    EXPECT_THAT(small.Written, ::testing::ElementsAre(4));
    EXPECT_EQ(small.SharedPages().Find(4), nullptr);

    // A larger cache drops several of its least recently used pages at once.
    MapPageManager larger(16);
    for (std::int32_t no = 1; no <= 60; ++no)
        larger.Store(no, 10, static_cast<std::uint8_t>(no));
    TKLDPage *held = larger.GetPage(1, 1, 10, false);
    for (std::int32_t no = 2; no <= 60; ++no) {
        larger.PutPage(larger.GetPage(1, no, 10, false));
        ASSERT_LE(larger.SharedPages().Count(), 16);
    }
    EXPECT_EQ(larger.SharedPages().Find(1), held);
    for (std::int32_t i = 0; i < larger.SharedPages().Count(); ++i) {
        const TKLDPage *p = larger.SharedPages().Items(i);
        // The held page takes one of the 16 places, which leaves 15 at most for the latest pages,
        // 46 to 60.
        EXPECT_TRUE(p == held || p->PageNo > 60 - 15) << p->PageNo;
        EXPECT_EQ(p->PageData()[0], p->PageNo);
    }
    EXPECT_NE(larger.SharedPages().Find(60), nullptr);
    larger.PutPage(held);
}

// A write failing halfway through a commit leaves exactly the pages not yet
// written dirty in the session, and the written ones clean in the cache; the
// commit tried again writes only the rest.
TEST_F(PageManagerTest, AFailedWriteLeavesTheUnwrittenPagesDirty)
{
    for (std::int32_t no = 1; no <= 5; ++no) {
        TKLDPage *p = m.GetPage(1, no, 10, false);
        p->IsDirty = true;
        m.PutPage(p);
    }
    // Pages are written in ascending order, so 1, 2 and 3 are through when page 4 fails, and page
    // 5 is not tried.
    m.FailingWrite = 4;
    EXPECT_EQ(NativeErrorOf([&] { m.ApplyChanges(1); }), 10475);
    EXPECT_THAT(m.Written, ::testing::ElementsAre(1, 2, 3));
    // A reference to the session's own list, so the last check sees what the second commit left in
    // it.
    const TKLDSortedPageList &dirty = m.SessionInfo(1)->DirtyPages;
    ASSERT_EQ(dirty.Count(), 2);
    EXPECT_EQ(dirty.Items(0)->PageNo, 4);
    EXPECT_EQ(dirty.Items(1)->PageNo, 5);
    for (std::int32_t no = 1; no <= 3; ++no)
        EXPECT_FALSE(m.SharedPages().Find(no)->IsDirty) << no;
    m.FailingWrite = -1;
    m.ApplyChanges(1);
    EXPECT_THAT(m.Written, ::testing::ElementsAre(1, 2, 3, 4, 5));
    EXPECT_EQ(dirty.Count(), 0);
}

} // namespace
