/*
 * Checks the table's index manager and its B-tree indexes by changing rows through an in-memory
 * table and comparing what the indexes answer with results worked out beside them. Rows go in
 * through the fixture's Insert, Update and Delete, which drive the index manager, and come back
 * through scans by FindRecord or steps by GetRecordBuffer. The randomized tests and the long walk
 * keep a map or set as the truth, so a change to the index needs the same change in that model. A
 * rollback reaches the index pages but not the in-memory rows, which limits when the tests may
 * roll back.
 */
#include "db/storage/table/index_test_support.h"

#include "db/storage/btree/record_index.h"
#include "db/storage/table/index_position_cache.h"
#include "db/storage/table/scan_condition.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

using namespace index_test;

namespace {

// GoogleTest builds a new object for each test, so pages, rows and definitions start afresh and
// record ids begin at 1 each time.
class RecordIndex : public ::testing::Test, public TableFixture {
protected:
    TKLDIndex &Index(std::int32_t id) { return Table.Indexes().OpenIndex(id); }

    // A bound on the first column.
    static std::unique_ptr<TKLDScanSearchCondition> Bound(TKLDSearchCondition op, std::int32_t a)
    {
        // The bound is a whole record buffer, not a bare key: Row(a) gives 106 bytes with B
        // flagged as null, and KeyFieldCount = 1 keeps the comparison to the first column. The
        // bytes are copied because row dies when this function returns.
        auto c = std::make_unique<TKLDScanSearchCondition>();
        Row row(a);
        c->KeyRecordBufferSize = static_cast<std::int32_t>(row.Data.size());
        c->KeyRecordBuffer = static_cast<unsigned char *>(MemoryManager().AllocMem(c->KeyRecordBufferSize));
        std::memcpy(c->KeyRecordBuffer, row.Data.data(), row.Data.size());
        c->Condition = op;
        c->KeyFieldCount = 1;
        return c;
    }
    std::vector<std::int32_t> Scan(std::int32_t index, bool forward,
                                   const TKLDScanSearchCondition *start,
                                   const TKLDScanSearchCondition *end)
    {
        std::vector<std::int32_t> out;
        // info and id carry the position from one call to the next, so both have to outlive the
        // loop, and restart is true for the first call only. Page numbers are enough to tell rows
        // apart, since the second part of these ids is 0.
        auto info = Index(index).CreateSearchInfo();
        TKLDPageItemID id{};
        for (bool restart = true;
             Index(index).FindRecord(0, restart, forward, start, end, nullptr, id, info.get());
             restart = false)
            out.push_back(id.PageNo);
        return out;
    }
};

TEST_F(RecordIndex, EqualityAndClosedRangesReturnTheEqualRowsInRecordIdOrder)
{
    const std::int32_t index = AddIndex({"A"});
    // Ids are handed out from 1 in insertion order, so r3, r2a, r1 and r2b get pages 1, 2, 3 and
    // 4. The rows with A = 2 are thus 2 and 4, apart in the table but neighbours in the index.
    const TKLDPageItemID r3 = Insert(Row(3)), r2a = Insert(Row(2)), r1 = Insert(Row(1)),
                         r2b = Insert(Row(2));
    (void)r3;
    (void)r1;
    const auto eq = Bound(scEqual, 2), ge = Bound(scGreaterEqual, 2), le = Bound(scLowerEqual, 2);
    const std::vector<std::int32_t> twos{r2a.PageNo, r2b.PageNo};
    const std::vector<std::int32_t> reversed{r2b.PageNo, r2a.PageNo};
    EXPECT_EQ(Scan(index, true, eq.get(), nullptr), twos);
    EXPECT_EQ(Scan(index, true, ge.get(), le.get()), twos);
    EXPECT_EQ(Scan(index, false, le.get(), ge.get()), reversed);
    // The same two bounds in swapped places must still give the same rows, so a backward scan does
    // not depend on which of them is passed as the start.
    EXPECT_EQ(Scan(index, false, ge.get(), le.get()), reversed);
    EXPECT_EQ(Scan(index, true, nullptr, nullptr).size(), 4u);
    EXPECT_TRUE(Scan(index, true, Bound(scEqual, 7).get(), nullptr).empty());
}

TEST_F(RecordIndex, RecordNumbersAndRecordIdsAreInverse)
{
    const std::int32_t index = AddIndex({"A"});
    std::vector<TKLDPageItemID> ids;
    // 101 is prime, so the keys run through all of 0 to 100 before they repeat. 700 rows then hold
    // each key six or seven times, and rows with equal keys must still get numbers of their own.
    for (std::int32_t i = 0; i < 700; ++i)
        ids.push_back(Insert(Row((i * 37) % 101)));
    std::set<std::int64_t> numbers;
    for (const TKLDPageItemID &id : ids) {
        // The unary plus makes a temporary int, so the map's reference parameter binds to that and
        // not to the member of the id.
        const auto &row = Table.Records().Rows[+id.PageNo];
        const std::int64_t no = Index(index).GetRecNoByRecordID(0, id, row.data());
        ASSERT_GE(no, 1);
        EXPECT_EQ(Index(index).GetRecordIDByRecNo(0, no), id);
        numbers.insert(no);
    }
    // 700 different numbers, none below 1 and the largest 700, can only be 1 to 700 without a gap.
    // 701 is then the first number past the count and has to raise an error.
    EXPECT_EQ(numbers.size(), ids.size());
    EXPECT_EQ(*numbers.rbegin(), 700);
    EXPECT_EQ(NativeErrorOf([&] { Index(index).GetRecordIDByRecNo(0, 701); }), kErrRecNoPastCountInGetRecordIDByRecNo.Code);
    static_cast<TKLDBTreeRecordIndex &>(Index(index)).CheckIntegrity(0);
}

// Entries whose key sorts after every other go straight to the end of the
// last leaf; any other order, equal keys, deletions, commits and rollbacks
// must leave the same index as a search from the root would.
TEST_F(RecordIndex, EntriesInAnyOrderKeepTheIndexInKeyThenRecordOrder)
{
    const std::int32_t index = AddIndex({"A"});
    // Commits the new, empty index, so that the first rollback returns to it instead of undoing
    // its creation. The model in committed starts empty to match.
    Pages.ApplyChanges(0);
    std::mt19937 random(11);
    std::map<std::pair<std::int32_t, std::int32_t>, TKLDPageItemID> entries, committed;
    std::int32_t next = 0;
    // The in-memory rows have no rollback. If a delete were rolled back, its entry would return to
    // the index while its row stayed gone, so with this flag set the step commits instead of
    // rolling back.
    bool deleted = false; // since the last commit
    for (int step = 0; step < 4000; ++step) {
        // Of 100 values, 0 to 59 append, 60 to 79 insert a key anywhere up to next, 80 to 89
        // delete, 90 to 96 commit and 97 to 99 roll back. A delete drawn while the model is empty
        // falls through to the commit.
        const int action = static_cast<int>(random() % 100);
        if (action < 60) {
            next += static_cast<std::int32_t>(random() % 3); // ascending, with equal runs
            const TKLDPageItemID id = Insert(Row(next));
            entries[{next, id.PageNo}] = id;
        } else if (action < 80) {
            const auto key = static_cast<std::int32_t>(random() % (next + 1));
            const TKLDPageItemID id = Insert(Row(key));
            entries[{key, id.PageNo}] = id;
        } else if (action < 90 && !entries.empty()) {
            auto it = std::next(entries.begin(), static_cast<long>(random() % entries.size()));
            Delete(it->second);
            entries.erase(it);
            deleted = true;
        } else if (action < 97 || deleted) {
            Pages.ApplyChanges(0);
            committed = entries;
            deleted = false;
        } else {
            // The index goes back; the table's records are not in pages and
            // keep the rows added, which no entry refers to any more.
            Pages.CancelChanges(0);
            // next is not set back, so the ascending keys go on from the highest value reached,
            // even though the entries below it may have been undone.
            entries = committed;
        }
    }
    // The map sorts by key and then by page number, which is the order the index has to keep, so
    // its ids in sequence are what a full forward scan must give.
    std::vector<std::int32_t> expected;
    for (const auto &[key, id] : entries)
        expected.push_back(id.PageNo);
    EXPECT_EQ(Scan(index, true, nullptr, nullptr), expected);
    static_cast<TKLDBTreeRecordIndex &>(Index(index)).CheckIntegrity(0);
}

TEST_F(RecordIndex, NavigationOverAnEmptyIndexEndsAtOnce)
{
    const std::int32_t index = AddIndex({"A"});
    // One record takes 106 bytes: 1 for the null flags, 4 for A and 101 for B.
    std::vector<unsigned char> buffer(106);
    TKLDNavigationInfo nav;
    nav.GetRecordMode = grmNext;
    nav.IndexID = index;
    nav.FirstPosition = true;
    nav.RecordBuffer = buffer.data();
    Table.Indexes().GetRecordBuffer(0, nav, nullptr, 0);
    EXPECT_EQ(nav.GetRecordResult, grrEOF);
    EXPECT_TRUE(nav.LastPosition);
    // Asking an empty index for a record number raises a different error from a number past the
    // count of a filled one.
    EXPECT_EQ(NativeErrorOf([&] { Index(index).GetRecordIDByRecNo(0, 1); }), kErrCannotRetrieveRecordFromIndex.Code);
}

TEST_F(RecordIndex, NavigationWalksInKeyOrderAndContinuesPastADeletedRow)
{
    const std::int32_t index = AddIndex({"A"});
    for (std::int32_t a : {5, 1, 4, 2, 3})
        Insert(Row(a));
    // The key path is handed over together with the function that deletes it, so the test does not
    // free it.
    TKLDIndexPositionCache cache(TKLDIndexPositionCache::KeyPathPtr(
        new TKLDKeyPath, [](TKLDKeyPath *p) { delete p; }));
    std::vector<unsigned char> buffer(106);
    TKLDNavigationInfo nav;
    nav.GetRecordMode = grmNext;
    nav.IndexID = index;
    nav.FirstPosition = true;
    nav.RecordBuffer = buffer.data();
    std::vector<std::int32_t> seen;
    for (;;) {
        // The table state is read anew for each step because the Delete below raises it. A value
        // taken once before the loop would hide that change from the call.
        Table.Indexes().GetRecordBuffer(0, nav, &cache, Table.Records().TableState());
        if (nav.GetRecordResult != grrOK)
            break;
        std::int32_t a;
        std::memcpy(&a, buffer.data() + 1, 4);
        seen.push_back(a);
        if (a == 2)
            Delete(nav.RecordID); // the next step starts from a row that is gone
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(nav.GetRecordResult, grrEOF);

    // nav still stands past the end, so a single step back, here without a cache, has to land on
    // the last row, A = 5.
    nav.GetRecordMode = grmPrior;
    Table.Indexes().GetRecordBuffer(0, nav, nullptr, 0);
    ASSERT_EQ(nav.GetRecordResult, grrOK);
    std::int32_t a;
    std::memcpy(&a, buffer.data() + 1, 4);
    EXPECT_EQ(a, 5);
}

// A walk reads entry after entry of one leaf, and may take them from the
// leaf it read last: between its steps, entries come and go around it (leaves
// split, empty and leave the tree), and each step must still give the row
// that now follows the last one, both ways.
TEST_F(RecordIndex, WalkStepsFollowEntriesChangedBetweenThem)
{
    const std::int32_t index = AddIndex({"A"});
    std::map<std::int32_t, TKLDPageItemID> rows; // the model: key to record id
    auto add = [&](std::int32_t a) {
        // Keys stay unique in the model: adding one that is already there does nothing, so a key
        // alone identifies its row.
        if (!rows.contains(a))
            rows[a] = Insert(Row(a));
    };
    auto remove = [&](std::int32_t a) {
        if (auto it = rows.find(a); it != rows.end()) {
            Delete(it->second);
            rows.erase(it);
        }
    };
    // 2000 rows with nine unused keys between neighbours, which leaves room for later changes to
    // put entries in between.
    for (std::int32_t a = 0; a < 20000; a += 10)
        add(a);
    // The change made after the step that reached a row, by step number.
    const std::map<std::int32_t, std::function<void(std::int32_t)>> changes = {
        {3, [&](std::int32_t a) { add(a + 5); }},                // just ahead, on the same leaf
        {4, [&](std::int32_t a) { remove(a + 10); }},            // the next row goes
        {7, [&](std::int32_t a) { remove(a - 10); add(a - 5); }}, // behind
        {20, [&](std::int32_t a) {
             // Step 20 stands on key 190, so keys 191 to 889 are asked for. The 69 multiples of
             // ten among them exist already, which leaves 630 new entries right ahead of the walk.
             for (std::int32_t k = 1; k < 700; ++k)
                 add(a + k); // the leaf splits, more than once
         }},
        {30, [&](std::int32_t) {
             // Committed with no room in the cache: the leaves are freed and read again.
             Pages.SetCacheCapacity(0);
             Pages.ApplyChanges(0);
             Pages.SetCacheCapacity(4096);
         }},
        {31, [&](std::int32_t a) { remove(a + 10); }},
        {900, [&](std::int32_t a) {
             // Step 900 stands on key 2700. Rows 2710 to 8690 go, 599 of them, and the next step
             // must come out at 8700.
             for (std::int32_t k = a + 1; k < a + 6000; ++k)
                 remove(k); // leaves empty and leave the tree
         }},
        {1000, [&](std::int32_t a) {
             // This runs once in each direction. Going forward, step 1000 stands on 9690 and rows
             // 9490 to 9680 go, which the walk has already passed. Going backward, it runs after
             // the first row, 19990, and removes 19790 to 19980, so the next step must give 19780.
             for (std::int32_t k = 0; k < 200; ++k)
                 remove(a - 1 - k); // behind, for the way back
         }},
    };
    TKLDIndexPositionCache cache(TKLDIndexPositionCache::KeyPathPtr(
        new TKLDKeyPath, [](TKLDKeyPath *p) { delete p; }));
    std::vector<unsigned char> buffer(106);
    TKLDNavigationInfo nav;
    nav.IndexID = index;
    nav.RecordBuffer = buffer.data();
    // Both passes share nav and the cache, so the backward pass starts with what the forward one
    // left in them, and the position flags set below say where it begins.
    for (const TKLDGetRecordMode mode : {grmNext, grmPrior}) {
        SCOPED_TRACE(mode == grmNext ? "forward" : "backward");
        nav.GetRecordMode = mode;
        nav.FirstPosition = mode == grmNext;
        nav.LastPosition = mode == grmPrior;
        std::optional<std::int32_t> last;
        for (std::int32_t step = 0;; ++step) {
            Table.Indexes().GetRecordBuffer(0, nav, &cache, Table.Records().TableState());
            // The model is asked after the step, but nothing changes between the two, as changes
            // are applied at the end of a turn. The bounds look for the neighbour of last and do
            // not need last itself to be there still. With last = 2700 after the removals of step
            // 900, upper_bound gives 8700.
            std::optional<std::int32_t> want;
            if (mode == grmNext) {
                auto it = last ? rows.upper_bound(*last) : rows.begin();
                if (it != rows.end())
                    want = it->first;
            } else {
                auto it = last ? rows.lower_bound(*last) : rows.end();
                if (it != rows.begin())
                    want = std::prev(it)->first;
            }
            // The walk may end only when the model has no further row either. In the message, -1
            // means that no row had been read yet.
            if (nav.GetRecordResult != grrOK) {
                EXPECT_FALSE(want) << "after " << last.value_or(-1);
                break;
            }
            std::int32_t a;
            std::memcpy(&a, buffer.data() + 1, 4);
            ASSERT_EQ(std::optional<std::int32_t>(a), want) << "step " << step;
            ASSERT_EQ(nav.RecordID, rows.at(a));
            last = a;
            if (auto c = changes.find(step); c != changes.end() && mode == grmNext)
                c->second(a);
            // Adding 1000 means that the backward pass can match only the entry for 1000, at its
            // step 0. The entries with lower numbers belong to the forward pass.
            if (auto c = changes.find(step + 1000); c != changes.end() && mode == grmPrior)
                c->second(a);
        }
    }
}

TEST_F(RecordIndex, UniqueIndexesCompareNullsAndFullTexts)
{
    const std::int32_t onA = AddIndex({"A"}, true, 0, "UA");
    const std::int32_t onB = AddIndex({"B"}, true, 10, "UB");
    // A is null, and the text of B is longer than the ten characters that onB indexes, so this one
    // row serves both checks.
    Insert(Row(std::nullopt, "0123456789-abc"));
    // Null counts as equal to null here, so a second row without A is refused.
    EXPECT_FALSE(Index(onA).CanInsertRecord(0, Row(std::nullopt, "x").Data.data()));
    EXPECT_TRUE(Index(onA).CanInsertRecord(0, Row(1, "x").Data.data()));
    EXPECT_FALSE(Index(onB).CanInsertRecord(0, Row(1, "0123456789-abc").Data.data()));
    // Both texts begin with 0123456789, the whole indexed part, so only a comparison of the full
    // texts tells them apart. The same goes for the next check, whose text is that part and
    // nothing more.
    EXPECT_TRUE(Index(onB).CanInsertRecord(0, Row(1, "0123456789-abd").Data.data()));
    EXPECT_TRUE(Index(onB).CanInsertRecord(0, Row(1, "0123456789").Data.data()));
}

// A key after the last entry is told unique without a search from the
// root: the last key itself, keys before it, truncated texts equal in their
// indexed part and the end left by a rollback must still answer as the
// entries say.
TEST_F(RecordIndex, UniquenessAtAndPastTheEndFollowsTheEntries)
{
    const std::int32_t onA = AddIndex({"A"}, true, 0, "UA");
    const std::int32_t onB = AddIndex({"B"}, true, 10, "UB");
    Pages.ApplyChanges(0);
    // The first ten characters are the same for each key, so the entries of onB are equal in their
    // indexed part and differ only in the digits after the dash.
    const auto text = [](std::int32_t k) {
        char b[32];
        std::snprintf(b, sizeof b, "0123456789-%06d", k);
        return std::string(b);
    };
    std::mt19937 random(5);
    std::set<std::int32_t> keys, committed;
    std::int32_t next = 0;
    for (int step = 0; step < 1500; ++step) {
        const int action = static_cast<int>(random() % 100);
        // -1 means that nothing is inserted in this step, as for commits and rollbacks.
        std::int32_t key = -1;
        // Appended keys go up by 1 or 2, which leaves holes below next, so the probes meet free
        // keys inside the range and not only past its end. A key drawn from the lower range may be
        // held already and is then skipped.
        if (action < 70)
            key = next += 1 + static_cast<std::int32_t>(random() % 2);
        else if (action < 80)
            key = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(next + 1));
        else if (action < 95) {
            Pages.ApplyChanges(0);
            committed = keys;
        } else {
            Pages.CancelChanges(0);
            keys = committed;
            // After a rollback the index ends at the last committed key, so new keys go on from
            // there and may take values that were just undone.
            next = keys.empty() ? 0 : *keys.rbegin();
        }
        if (key >= 0 && keys.insert(key).second)
            Insert(Row(key, text(key).c_str()));
        // The probes are the last key, its two neighbours and one random value from 0 to next + 1.
        // While the model is empty, next is 0 and the first probe is -1, which counts as free like
        // the others.
        const std::int32_t probes[] = {next - 1, next, next + 1,
                                       static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(next + 2))};
        for (const std::int32_t probe : probes) {
            const bool free = keys.count(probe) == 0;
            ASSERT_EQ(Index(onA).CanInsertRecord(0, Row(probe).Data.data()), free) << step << ": " << probe;
            ASSERT_EQ(Index(onB).CanInsertRecord(0, Row(1, text(probe).c_str()).Data.data()), free)
                << step << ": " << probe;
        }
    }
    // Guards the test itself: if rollbacks left only a few keys, the checks above would have
    // covered little.
    EXPECT_GT(keys.size(), 500u);
    static_cast<TKLDBTreeRecordIndex &>(Index(onA)).CheckIntegrity(0);
}

TEST_F(RecordIndex, UpdatesMoveEntriesOnlyWhenTheKeyChanges)
{
    const std::int32_t index = AddIndex({"A"});
    const TKLDPageItemID id = Insert(Row(1, "x"));
    Insert(Row(2));
    // The inserts are committed first, so dirty pages counted below can only come from the update.
    Pages.ApplyChanges(0);
    Update(id, Row(1, "changed"));
    EXPECT_EQ(Pages.SessionInfo(0) ? Pages.SessionInfo(0)->DirtyPages.Count() : 0, 0);
    Update(id, Row(3));
    const auto all = Scan(index, true, nullptr, nullptr);
    // The key went from 1 to 3, so the row now sorts after the one with key 2.
    EXPECT_EQ(all.back(), id.PageNo);
    // Two inserts and two updates make 4: the index takes on the table's state even for the update
    // that moved no entry.
    EXPECT_EQ(Table.Indexes().IndexDefs().GetIndexDef(0)->FTableState, 4);
}

// Keys (a, 1), (a, 2), (b, 1): distinct on the first column keeps the first
// row of each group.
TEST_F(RecordIndex, DistinctHidesLaterRowsWithEqualLeadingColumns)
{
    const std::int32_t index = AddIndex({"B", "A"});
    const TKLDPageItemID a1 = Insert(Row(1, "a")), a2 = Insert(Row(2, "a")),
                         b1 = Insert(Row(1, "b"));
    // Calls each row visible and only notes which ones it is told to hide. A key path means
    // something only to the index it came from, so that index turns it into a record id.
    struct Visible : TKLDIndexRecordVisibility {
        explicit Visible(TKLDIndex &i) : Index(i) {}
        bool IsRecordVisible(std::int32_t, const TKLDKeyPath &) override { return true; }
        void HideRecord(std::int32_t, const TKLDKeyPath &pos) override
        {
            TKLDPageItemID id;
            Index.GetRecordIDByIndexPosition(0, pos, id);
            Hidden.push_back(id.PageNo);
        }
        TKLDIndex &Index;
        std::vector<std::int32_t> Hidden;
    } visible(Index(index));
    Index(index).ApplyDistinctToRecordBitmap(0, &visible, 1);
    EXPECT_EQ(visible.Hidden, std::vector<std::int32_t>{a2.PageNo});
    (void)a1;
    (void)b1;
}

TEST_F(RecordIndex, TemporaryIndexesAreSharedWithinASessionAndRebuiltWhenBehind)
{
    Insert(Row(2));
    bool created = false;
    const std::int32_t first = Table.Indexes().FindOrCreateIndex(&Cursor, {"a"}, {"ASC"}, {"CASE"}, created);
    EXPECT_TRUE(created);
    // Column names are matched without regard to case, so this asks for the same index. created is
    // still true from the first call, so the false below shows that this call set it.
    const std::int32_t again = Table.Indexes().FindOrCreateIndex(&Cursor, {"A"}, {"ASC"}, {"CASE"}, created);
    EXPECT_FALSE(created);
    EXPECT_EQ(again, first);

    Table.Records().Rows[99] = Row(1).Data; // a change no index followed
    // The row above went straight into the map, so the raised state is what marks the index as
    // behind its table.
    ++Table.Records().FTableState;
    bool changed = false;
    Table.Indexes().SynchronizeTemporaryIndexes(&Cursor, changed);
    EXPECT_TRUE(changed);
    Table.Indexes().SynchronizeTemporaryIndexes(&Cursor, changed);
    EXPECT_FALSE(changed);
    // Row 99 holds A = 1 and row 1 holds A = 2, so the rebuilt index lists 99 first although its
    // id is higher.
    EXPECT_EQ(Scan(first, true, nullptr, nullptr), (std::vector<std::int32_t>{99, 1}));

    Table.Indexes().DropTemporaryIndexes(0);
    EXPECT_EQ(Table.Indexes().IndexDefs().GetCount(), 0);
    EXPECT_EQ(NativeErrorOf([&] { Table.Indexes().OpenIndex(first); }), kErrIndexNotFoundInOpenIndex.Code);
}

// The index a look-up opened last is answered again only while it is still
// the one OpenIndex would give and its definition still stands.
TEST_F(RecordIndex, AnIndexOpenedAgainFollowsItsDefinitionAndTheOpenList)
{
    TKLDIndexManager &m = Table.Indexes();
    const std::int32_t a = AddIndex({"a"}, false, 0, "I1");
    const std::int32_t b = AddIndex({"b"}, false, 0, "I2");
    TKLDIndex *first = m.OpenDefinedIndex(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m.OpenDefinedIndex(a), first);
    EXPECT_EQ(m.OpenDefinedIndex(b), &m.OpenIndex(b));
    EXPECT_EQ(m.OpenDefinedIndex(a), first);

    m.RenameField("a", "A"); // closes every open index
    // first must not be used from here on, as the index it pointed to is closed. The checks below
    // compare with what the manager returns now.
    EXPECT_EQ(m.FindOpenIndex(a), nullptr);
    EXPECT_EQ(m.OpenDefinedIndex(a), &m.OpenIndex(a));

    m.CloseIndex(a);
    TKLDIndex *reopened = m.OpenDefinedIndex(a);
    EXPECT_EQ(reopened, m.FindOpenIndex(a));

    // def is the definition inside the list, so a new id leaves the index open while no definition
    // carries the number a. The look-up must then give null, and once the id is back it must give
    // the same open index again.
    TKLDMetaObjectDef &def = *m.IndexDefs().GetDefByObjectId(a);
    def.FObjectID = a + 1000; // renumbered in place
    EXPECT_EQ(m.OpenDefinedIndex(a), nullptr);
    def.FObjectID = a;
    EXPECT_EQ(m.OpenDefinedIndex(a), reopened);

    m.DropIndex(0, a);
    EXPECT_EQ(m.OpenDefinedIndex(a), nullptr);
    EXPECT_EQ(m.OpenDefinedIndex(b), &m.OpenIndex(b));
    // The definitions are emptied directly, with no call to close b, so an answer that looked only
    // at open indexes would still find it.
    m.IndexDefs().Clear();
    EXPECT_EQ(m.OpenDefinedIndex(b), nullptr);
}

TEST_F(RecordIndex, RenamedFieldsFollowInEveryIndexColumn)
{
    AddIndex({"B"}, false, 0, "I1");
    AddIndex({"b", "A"}, false, 0, "I2");
    // The rename asks for B and must also reach the column written as b in I2, while A beside it
    // keeps its name.
    Table.Indexes().RenameField("B", "Title");
    EXPECT_EQ(Table.Indexes().IndexDefs().GetIndexDef(0)->FIndexColumns[0].FFieldName, "Title");
    EXPECT_EQ(Table.Indexes().IndexDefs().GetIndexDef(1)->FIndexColumns[0].FFieldName, "Title");
    EXPECT_EQ(Table.Indexes().IndexDefs().GetIndexDef(1)->FIndexColumns[1].FFieldName, "A");
}

} // namespace
