/*
 * Drives a B-tree of integer keys through inserts, deletes, searches and walks over pages held in
 * memory. The fixture turns each integer into a key and each record id into raw bytes, and hands
 * them to the harness tree. Results are judged in three ways: by looking at pages and their links,
 * by scanning the leaves in order, and by searching from the root. Pages are small, so a few dozen
 * entries already split and merge leaves. The random test also compares the scan with a sorted set
 * that received the same changes.
 */
#include "btree_test_support.h"

#include "db/storage/btree/page_controllers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using namespace btree_test;

namespace {

// Keys of one INTEGER column: marker byte then the value. With 256-byte pages
// and a 40-byte page header a leaf holds exactly 18 entries (11 bytes each)
// and a node 22 (9 bytes each), so pages can be exactly full.
class IntTree : public ::testing::Test {
protected:
    // The key description is completed, with its 6-byte record id (4-byte page number, 2-byte
    // slot), before the tree is made, because the tree's constructor already creates a root page
    // from it.
    IntTree()
    {
        KeyRef.AddPart(0, 1, bftSignedInt32, 4, 0, false, false);
        KeyRef.FReferenceSize = 6;
        T = std::make_unique<Tree>(PM, KeyRef);
    }
    // The marker byte stays 0, which means the value is not null. The value is copied in the
    // machine's own byte order, so order must come from comparing numbers, not bytes.
    static std::vector<std::uint8_t> Key(std::int32_t v)
    {
        std::vector<std::uint8_t> k(5, 0);
        std::memcpy(k.data() + 1, &v, 4);
        return k;
    }
    // The key vector is a temporary and id a parameter; both live until the call returns, which is
    // as long as the raw pointers are used here.
    void Insert(std::int32_t key, TKLDPageItemID id) { T->Insert(Key(key).data(), Bytes(&id)); }
    bool Delete(std::int32_t key, TKLDPageItemID id) { return T->Delete(Key(key).data(), Bytes(&id)); }
    // (key, record page) of every entry, in index order.
    std::vector<std::pair<std::int32_t, std::int32_t>> Entries() const
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (const auto &[k, r] : T->Scan()) {
            std::int32_t key;
            TKLDPageItemID id;
            // The copy starts at byte 1 to step over the marker.
            std::memcpy(&key, k.data() + 1, 4);
            std::memcpy(&id, r.data(), 6);
            out.emplace_back(key, id.PageNo);
        }
        return out;
    }
    // With several matches, first picks the lowest entry in index order and otherwise the highest
    // one is taken. When nothing matches, id is left as it was.
    bool Find(bool first, std::int32_t key, TKLDSearchCondition op, TKLDPageItemID &id)
    {
        TKLDKeyPath path;
        if (!T->Root()->FindByCondition(0, first, Key(key).data(), op, path))
            return false;
        std::memcpy(&id, T->Page(path.Last().PageNo)->GetPReference(path.Last().EntryNo), 6);
        return true;
    }

    // The tree keeps references to the page manager and the key description, so both are declared
    // before it and destroyed after it.
    MemoryPageManager PM;
    TKLDRecordKeyRef KeyRef;
    std::unique_ptr<Tree> T;
};

// Eighteen entries fill the root leaf exactly and the nineteenth splits it. The lower 9 go left
// and the upper 10 right, under a root that is now a node.
TEST_F(IntTree, RootSplitKeepsTheRootPageAndHalvesTheEntries)
{
    for (std::int32_t i = 0; i < 18; ++i)
        Insert(i, Rid(i));
    ASSERT_TRUE(T->Root()->IsLeaf());
    Insert(18, Rid(18));

    TKLDBTreePageRef root = T->Root();
    // The harness finds the root by its number alone, so a split has to move the entries out and
    // leave the root page where it is.
    EXPECT_EQ(root->GetPageNo(), T->RootNo);
    ASSERT_FALSE(root->IsLeaf());
    ASSERT_EQ(root->EntryCount(), 2);
    TKLDBTreePageRef left = T->Page(root->ChildPageNo(0));
    TKLDBTreePageRef right = T->Page(root->ChildPageNo(1));
    EXPECT_EQ(left->EntryCount(), 19 / 2);
    EXPECT_EQ(right->EntryCount(), 19 - 19 / 2);
    EXPECT_EQ(left->RightPageNo(), right->GetPageNo());
    EXPECT_EQ(right->LeftPageNo(), left->GetPageNo());
    EXPECT_EQ(left->LeftPageNo(), -1);
    EXPECT_EQ(right->RightPageNo(), -1);
    T->Check();
}

// Two levels hold at most 22 * 18 = 396 entries, so 400 need a third. Deleting the 395 lowest
// leaves 5, which fit in one leaf, and the root must become that leaf again under its old number.
TEST_F(IntTree, DeletingDownCollapsesTheRootInPlace)
{
    for (std::int32_t i = 0; i < 400; ++i)
        Insert(i, Rid(i));
    ASSERT_GE(T->Depth(), 3);
    for (std::int32_t i = 0; i < 395; ++i) {
        ASSERT_TRUE(Delete(i, Rid(i)));
        if (i % 50 == 0)
            T->Check();
    }
    TKLDBTreePageRef root = T->Root();
    EXPECT_EQ(root->GetPageNo(), T->RootNo);
    EXPECT_TRUE(root->IsLeaf());
    EXPECT_TRUE(root->IsRoot());
    EXPECT_EQ(root->EntryCount(), 5);
    // The reference to the root is let go before the commit; afterwards the root is the one page
    // left in storage.
    root.reset();
    T->Commit();
    EXPECT_EQ(PM.LivePages(), 1);
}

// The 120 entries of key 2 cannot fit in fewer than seven leaves of 18, so searches must order
// equal keys by record id across page borders. Keys 1 and 3 stand on either side, so a search for
// the first or last 2 has a neighbour it must not return.
TEST_F(IntTree, EqualKeysStayInRecordIdOrderAcrossLeaves)
{
    std::vector<std::int32_t> ids(120);
    for (std::int32_t i = 0; i < 120; ++i)
        ids[static_cast<std::size_t>(i)] = i + 1;
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    Insert(1, Rid(500));
    Insert(3, Rid(501));
    for (std::int32_t id : ids)
        Insert(2, Rid(id));
    T->Check();

    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 122u);
    // Entry 0 is key 1, so the ids of key 2 start at entry 1.
    for (std::int32_t i = 0; i < 120; ++i)
        EXPECT_EQ(entries[static_cast<std::size_t>(i + 1)], std::make_pair(2, i + 1));
    for (std::int32_t id : ids) {
        TKLDKeyPath path;
        const TKLDPageItemID rid = Rid(id);
        EXPECT_TRUE(T->Root()->FindEntry(0, Key(2).data(), Bytes(&rid), path)) << id;
    }
    TKLDPageItemID found{};
    ASSERT_TRUE(Find(true, 2, scEqual, found));
    EXPECT_EQ(found.PageNo, 1);
    ASSERT_TRUE(Find(false, 2, scEqual, found));
    EXPECT_EQ(found.PageNo, 120);
}

// Each of the keys 0, 1 and 2 gets 20 ids. Id 999 is absent under an existing key, while id 1
// exists but under key 1, not 7; a delete needs both to match.
TEST_F(IntTree, MissingReferenceIsNotDeleted)
{
    for (std::int32_t i = 0; i < 60; ++i)
        Insert(i % 3, Rid(i));
    const auto before = Entries();
    EXPECT_FALSE(Delete(1, Rid(999)));
    EXPECT_FALSE(Delete(7, Rid(1)));
    EXPECT_EQ(Entries(), before);
}

// Keys 10 to 99 carry their own value as record page, so the page found names the key that was
// hit.
TEST_F(IntTree, ConditionsBeyondEveryKeyFindNothing)
{
    for (std::int32_t i = 10; i < 100; ++i)
        Insert(i, Rid(i));
    TKLDPageItemID id{};
    EXPECT_FALSE(Find(true, 10, scLower, id));
    EXPECT_FALSE(Find(false, 5, scLower, id));
    EXPECT_FALSE(Find(true, 99, scGreater, id));
    EXPECT_FALSE(Find(true, 500, scGreaterEqual, id));
    ASSERT_TRUE(Find(false, 50, scLower, id));
    EXPECT_EQ(id.PageNo, 49);
    ASSERT_TRUE(Find(true, 50, scGreater, id));
    EXPECT_EQ(id.PageNo, 51);
    ASSERT_TRUE(Find(false, 1000, scLowerEqual, id));
    EXPECT_EQ(id.PageNo, 99);
}

// A leaf emptied beside a neighbour that is exactly full cannot merge; it
// must leave the tree so that walks never land on it.
TEST_F(IntTree, EmptiedLeafBesideAFullNeighbourLeavesTheTree)
{
    // Steps of ten leave gaps between keys, which the filling below uses.
    for (std::int32_t i = 0; i < 60; ++i)
        Insert(i * 10, Rid(i));
    TKLDBTreePageRef root = T->Root();
    TKLDBTreePageRef first = T->Page(root->ChildPageNo(0));
    TKLDBTreePageRef second = T->Page(root->ChildPageNo(1));
    const std::int32_t firstNo = first->GetPageNo();
    std::vector<std::int32_t> firstKeys, secondKeys;
    for (std::int32_t i = 0; i < first->EntryCount(); ++i) {
        std::int32_t k;
        std::memcpy(&k, first->GetPKey(i) + 1, 4);
        firstKeys.push_back(k);
    }
    std::int32_t secondFirst;
    std::memcpy(&secondFirst, second->GetPKey(0) + 1, 4);
    const std::int32_t toFill = 18 - second->EntryCount();
    // The page references are released before the tree is changed; from here on pages are fetched
    // again.
    root.reset();
    first.reset();
    second.reset();
    // With a second leaf starting at 90, for example, key 91 falls between 90 and 100 and so lands
    // in that leaf. The ids from 1000 up keep the copies distinct.
    for (std::int32_t i = 0; i < toFill; ++i)
        Insert(secondFirst + 1, Rid(1000 + i));
    ASSERT_EQ(T->Page(T->Root()->ChildPageNo(1))->EntryCount(), 18);

    // Record ids were given as key / 10 on insertion, so the id is worked out from the key.
    for (std::int32_t k : firstKeys)
        ASSERT_TRUE(Delete(k, Rid(k / 10)));
    T->Check();
    EXPECT_NE(T->Root()->ChildPageNo(0), firstNo);
    const auto entries = Entries();
    EXPECT_EQ(entries.size(), 60 - firstKeys.size() + static_cast<std::size_t>(toFill));
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
    TKLDKeyPath last;
    ASSERT_TRUE(T->Root()->GetLastPosition(0, last));
    TKLDKeyPath walk;
    T->Root()->GetFirstPosition(0, walk);
    // Entries() has walked forward already; this walk goes backward from the last entry and must
    // end on the first, so the links in both directions have to skip the removed leaf.
    while (KLDBTreeMovePrior(PM, KeyRef, 0, last, {kErrInvalidPositionInRecordIndexMove, kErrInvalidPageNumberInRecordIndexMovePrior}))
        ;
    EXPECT_EQ(last.Compare(walk), 0);
}

// The tree against a sorted model of (key, record id) under random inserts
// and deletes, checked every thousand operations.
TEST_F(IntTree, RandomInsertsAndDeletesMatchASortedModel)
{
    std::mt19937 rng(20240601);
    std::set<std::pair<std::int32_t, std::int32_t>> model;
    std::vector<std::pair<std::int32_t, std::int32_t>> live;
    std::int32_t nextId = 1;
    for (int op = 1; op <= 100000; ++op) {
        // Below 2500 live entries inserts are drawn 6 times in 10, from there on 4 times in 10, so
        // the size hovers around 2500 while both kinds of change keep coming.
        const bool grow = live.size() < 2500 ? rng() % 10 < 6 : rng() % 10 < 4;
        if (grow || live.empty()) {
            // The cast comes before the subtraction, so that keys run from -350 to 349 instead of
            // wrapping as unsigned. About 700 keys for 2500 entries makes duplicates common.
            const auto key = static_cast<std::int32_t>(rng() % 700) - 350;
            const std::int32_t id = nextId++;
            Insert(key, Rid(id, static_cast<std::uint16_t>(id & 7)));
            model.insert({key, id});
            live.emplace_back(key, id);
        } else {
            const std::size_t at = rng() % live.size();
            // This is a copy, not a reference: live[at] is overwritten below, and the repeated
            // delete still needs the old key and id.
            const auto [key, id] = live[at];
            ASSERT_TRUE(Delete(key, Rid(id, static_cast<std::uint16_t>(id & 7))));
            model.erase({key, id});
            live[at] = live.back();
            live.pop_back();
            if (rng() % 8 == 0) {
                ASSERT_FALSE(Delete(key, Rid(id, static_cast<std::uint16_t>(id & 7))));
            }
        }
        if (op % 1000 == 0) {
            T->Commit();
            ASSERT_NO_THROW(T->Check()) << "after " << op;
            // The set sorts by key and then id, the order the index must keep. No two entries
            // share an id, so slots never decide.
            const std::vector<std::pair<std::int32_t, std::int32_t>> expected(model.begin(),
                                                                              model.end());
            ASSERT_EQ(Entries(), expected) << "after " << op;
        }
    }
}

// A new tree has a leaf as root, so both node operations must raise their own error.
TEST_F(IntTree, NodeOperationsOnALeafAreRefused)
{
    TKLDKeyPath path;
    const std::int32_t no = 1;
    EXPECT_EQ(NativeErrorOf([&] { T->Root()->InsertNodeEntry(0, Key(1).data(), Bytes(&no), path); }),
              kErrInternalIndexError.Code);
    EXPECT_EQ(NativeErrorOf([&] { T->Root()->DeleteNodeEntry(0, path, true); }), kErrInternalIndexErrorInDeleteNodeEntry.Code);
}

} // namespace
