/*
 * Tests integer arrays, bit arrays and the conditions of an index scan, partly by reading their
 * fields directly. The arrays are driven through growth, shrinking and reuse, and their counts,
 * searches and stream bytes are held against worked values or a plain model. The scan tests put
 * FakeExpression in place of a real filter and take a plan through its steps in order: create
 * bounds, drop unused ones, extract nodes, return them. Error cases go through NativeErrorOf, and
 * memory checks compare MemoryManager totals with one taken beforehand.
 */
#include "db/storage/common/bits_array.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/integer_array.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/scan_condition.h"
#include "db/storage/common/stream.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Items may be longer than the array, since it includes spare capacity; only the first ItemCount
// entries are values.
std::vector<std::int32_t> itemsOf(const TKLDIntegerArray &a)
{
    return {a.Items.begin(), a.Items.begin() + a.ItemCount};
}

TKLDIntegerArray arrayOf(std::initializer_list<std::int32_t> v)
{
    TKLDIntegerArray a;
    for (std::int32_t x : v)
        a.Append(x);
    return a;
}

} // namespace

TEST(IntegerArray, GrowthStepDoublesUpToItsCeiling)
{
    // The step is doubled before it is used and stops at 100: 0 + 20 = 20, + 40 = 60, + 80 = 140,
    // then + 100 twice for 240 and 340.
    TKLDIntegerArray a(0, 10, 100);
    std::vector<std::int32_t> capacities;
    for (int i = 0; i < 300; ++i) {
        a.Append(i);
        if (capacities.empty() || capacities.back() != a.AllocItemCount)
            capacities.push_back(a.AllocItemCount);
    }
    EXPECT_EQ(capacities, (std::vector<std::int32_t>{20, 60, 140, 240, 340}));
    EXPECT_EQ(a[299], 299);

    // A starting count goes through the same growth, so 5 items get room for 20. Deleting one by
    // one keeps that room; only SetSize(0) gives it all back.
    TKLDIntegerArray b(5, 10, 100);
    EXPECT_EQ(b.ItemCount, 5);
    EXPECT_EQ(b.AllocItemCount, 20);
    while (b.ItemCount > 1)
        b.Delete(0);
    EXPECT_EQ(b.AllocItemCount, 20);
    b.SetSize(0);
    EXPECT_EQ(b.AllocItemCount, 0);
    EXPECT_TRUE(b.Items.empty());

    // Shrinking below the count frees the tail only past the threshold.
    TKLDIntegerArray c(100, 10, 1000);
    const std::int32_t cap = c.AllocItemCount;
    c.SetSize(95);
    EXPECT_EQ(c.AllocItemCount, cap);
    // Going to 95 leaves too few unused places to be worth freeing; going to 10 passes the
    // threshold, and the capacity then drops to exactly the new count with no spare room.
    c.SetSize(10);
    EXPECT_EQ(c.AllocItemCount, 10);
    EXPECT_EQ(c.deAllocBy, 20);
}

TEST(IntegerArray, InsertDeleteMove)
{
    TKLDIntegerArray a = arrayOf({10, 20, 30});
    a.Insert(1, 15);
    a.Insert(3, 25);
    // An insert position past the end appends instead of failing.
    a.Insert(99, 40);
    EXPECT_EQ(itemsOf(a), (std::vector<std::int32_t>{10, 15, 20, 25, 30, 40}));
    a.Delete(0);
    // The first delete has already moved everything down, so index 4 is now the 40 at the end.
    a.Delete(4);
    EXPECT_EQ(itemsOf(a), (std::vector<std::int32_t>{15, 20, 25, 30}));
    EXPECT_EQ(a.IndexOf(25), 2);
    EXPECT_FALSE(a.IsValueExists(99));

    struct Case {
        std::int32_t from, to;
        std::vector<std::int32_t> result;
    };
    // The target is not always the final index. Moving 0 to 3 puts 10 at index 2, just before the
    // 40 that stood at 3, while moving 0 to 1 swaps the neighbours and moving 3 to 0 lands on 0
    // itself.
    for (const Case &c : {Case{0, 3, {20, 30, 10, 40}}, Case{0, 1, {20, 10, 30, 40}},
                          Case{3, 0, {40, 10, 20, 30}}, Case{2, 2, {10, 20, 30, 40}}}) {
        TKLDIntegerArray m = arrayOf({10, 20, 30, 40});
        m.MoveTo(c.from, c.to);
        EXPECT_EQ(itemsOf(m), c.result) << c.from << " -> " << c.to;
    }

    TKLDIntegerArray copy;
    copy.Assign(a);
    EXPECT_EQ(itemsOf(copy), itemsOf(a));
    std::int32_t out[2] = {};
    // The buffer has room for two values only, those at indexes 1 and 2 of 15, 20, 25, 30.
    a.CopyTo(out, 1, 2);
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(out[1], 25);
}

TEST(BitsArray, SelectRankAndCounts)
{
    TKLDBitsArray b;
    b.SetSize(10);
    b.SetBit(2, true);
    b.SetBit(9, true);
    b.SetBit(9, true); // no change, no count
    EXPECT_EQ(b.GetNonZeroBitCount(), 2);
    EXPECT_EQ(b.GetBitNoByBitPosition(0), 2);
    EXPECT_EQ(b.GetBitNoByBitPosition(1), 9);
    EXPECT_EQ(b.GetBitPositionByBitNo(9), 1);
    // The position is the number of set bits up to and including the given bit, less one, and the
    // bit itself may be clear: up to 5 there is only bit 2, giving 0; up to 9 there are two,
    // giving 1.
    EXPECT_EQ(b.GetBitPositionByBitNo(5), 0);
    std::string message;
    EXPECT_EQ(NativeErrorOf([&] { b.GetBitNoByBitPosition(2); }, &message), kErrInvalidBitNoInGetBitNoByBitPosition.Code);
    // The limit reported is the count of set bits, 2, and not the array's size of 10, because
    // positions number set bits only.
    EXPECT_NE(message.find("Invalid bit no = 2, number of bits = 2"), std::string::npos);
    EXPECT_EQ(NativeErrorOf([&] { b.GetBitPositionByBitNo(10); }), kErrInvalidBitNoInGetBitPositionByBitNo.Code);
    EXPECT_EQ(NativeErrorOf([&] { b.GetBit(10); }), kErrInvalidBitNoInGetBit.Code);
    EXPECT_EQ(NativeErrorOf([&] { b.SetBit(-1, true); }), kErrInvalidBitNo.Code);

    std::int32_t found = -1;
    // With the first argument true the search starts from an end of the array; with false it goes
    // on from the given bit, which is itself left out. The same variable can serve as start and
    // result.
    EXPECT_TRUE(b.Find(true, true, 0, found));
    EXPECT_EQ(found, 2);
    EXPECT_TRUE(b.Find(false, true, found, found));
    EXPECT_EQ(found, 9);
    EXPECT_FALSE(b.Find(false, true, found, found));
    // A restarted backward search begins at the last bit, so the 0 passed as the place has no
    // effect.
    EXPECT_TRUE(b.Find(true, false, 0, found));
    EXPECT_EQ(found, 9);
    EXPECT_TRUE(b.Find(false, false, 9, found));
    EXPECT_EQ(found, 2);
    EXPECT_TRUE(b.FindBit(false, found));
    EXPECT_EQ(found, 0);

    b.SetAllBits();
    EXPECT_EQ(b.GetNonZeroBitCount(), 10);
    EXPECT_EQ(b.GetBitNoByBitPosition(7), 7);
    EXPECT_FALSE(b.FindBit(false, found));

    // Shrinking recounts; growing again brings no old bit back.
    b.SetSize(5);
    EXPECT_EQ(b.GetNonZeroBitCount(), 5);
    b.SetSize(20);
    EXPECT_FALSE(b.GetBit(7));
    EXPECT_EQ(b.GetNonZeroBitCount(), 5);
    EXPECT_EQ(b.GetBitNoByBitPosition(4), 4);
    // Bit 19 is clear, yet it has a position: five bits are set before it, and 5 - 1 = 4.
    EXPECT_EQ(b.GetBitPositionByBitNo(19), 4);
}

// An array grown one bit at a time, as a scan marks records, keeps every
// bit; shrunk and grown again, it brings none of the dropped bits back.
TEST(BitsArray, GrowingBitByBitThenShrinking)
{
    TKLDBitsArray b;
    for (std::int32_t i = 0; i < 1000; ++i) {
        b.SetSize(i + 1);
        b.SetBit(i, i % 3 == 0);
    }
    // The multiples of 3 from 0 to 999 number 334, so the last position, 333, is bit 999; below
    // 100 there are 34, ending with 99.
    EXPECT_EQ(b.GetNonZeroBitCount(), 334);
    EXPECT_EQ(b.GetBitNoByBitPosition(333), 999);
    b.SetSize(100);
    EXPECT_EQ(b.GetNonZeroBitCount(), 34);
    b.SetSize(1000);
    EXPECT_EQ(b.GetNonZeroBitCount(), 34);
    std::int32_t found = -1;
    EXPECT_TRUE(b.Find(true, false, 0, found));
    EXPECT_EQ(found, 99);
    TKLDMemoryStream s;
    b.SaveToStream(s);
    // The stream holds 8 bytes of header and one byte for every 8 bits: 1000 / 8 = 125.
    EXPECT_EQ(s.Size(), 8 + 125);
    // Shrunk, then grown a bit at a time past the bits the shrinking dropped.
    b.SetSize(100);
    // Setting bit 700 makes the size 701 in one call. The dropped multiples of 3 between 100 and
    // 699 must read as clear, so the next set bit after 99 is 700.
    b.SetBitGrowing(700);
    EXPECT_EQ(b.GetSize(), 701);
    EXPECT_EQ(b.GetNonZeroBitCount(), 35);
    EXPECT_TRUE(b.Find(false, true, 99, found));
    EXPECT_EQ(found, 700);
}

// Emptied, an array keeps its bytes for the next growth: whatever way its
// bits were set (one by one, all at once, from a stream), none comes back.
TEST(BitsArray, EmptiedThenGrownAgainHoldsNoOldBit)
{
    const std::function<void(TKLDBitsArray &)> fills[] = {
        [](TKLDBitsArray &b) {
            b.SetSize(70000);
            // The bits come out of order and one is cleared again, so emptying cannot count on the
            // last bit touched being the highest one used.
            for (std::int32_t bit : {69999, 3, 40000, 8})
                b.SetBit(bit, true);
            b.SetBit(40000, false);
        },
        [](TKLDBitsArray &b) {
            b.SetSize(5003);
            b.SetAllBits();
        },
        [](TKLDBitsArray &b) {
            TKLDBitsArray source;
            source.SetSize(9000);
            source.SetAllBits();
            TKLDMemoryStream s;
            source.SaveToStream(s);
            // Saving leaves the stream at its end, so it must be rewound before loading.
            s.SetPosition(0);
            b.LoadFromStream(s);
        },
    };
    // One array serves all fills and both rounds, so each fill also meets the bytes left by the
    // one before, and the first fill follows the last one in round two.
    TKLDBitsArray b;
    for (std::size_t round = 0; round < 2; ++round) {
        for (std::size_t f = 0; f < std::size(fills); ++f) {
            fills[f](b);
            EXPECT_GT(b.GetNonZeroBitCount(), 0) << f;
            b.SetSize(0);
            EXPECT_EQ(b.GetSize(), 0) << f;
            // 80000 is larger than any size the fills use, so every byte they touched lies inside
            // the array again.
            b.SetSize(80000);
            EXPECT_EQ(b.GetNonZeroBitCount(), 0) << f;
            std::int32_t found = -1;
            EXPECT_FALSE(b.FindBit(true, found)) << f << " at " << found;
            b.SetSize(0);
            // Grown a bit at a time, as a scan marks the records it finds.
            fills[f](b);
            b.SetSize(0);
            // Bits 5002 and 8999 are the last bits of the second and third fills; old neighbours
            // in the same bytes would raise the count above 5.
            for (std::int32_t bit : {0, 9, 5002, 8999, 79999})
                b.SetBitGrowing(bit);
            EXPECT_EQ(b.GetSize(), 80000) << f;
            EXPECT_EQ(b.GetNonZeroBitCount(), 5) << f;
            std::vector<std::int32_t> set;
            // Starting at -1 lets bit 0 be found too, and the loop ends when Find returns false.
            for (std::int32_t at = -1; b.Find(false, true, at, at);)
                set.push_back(at);
            EXPECT_EQ(set, (std::vector<std::int32_t>{0, 9, 5002, 8999, 79999})) << f;
            b.SetSize(0);
        }
    }
}

// The next set bit in either direction, from every place, is the one a
// walk bit by bit finds: sparse and dense arrays of sizes around a word,
// their bits set one by one or all at once, cleared again, shrunk, grown.
TEST(BitsArray, FindGivesTheNextSetBitAsAWalkDoes)
{
    // The walk includes its starting place, so the callers below step past the current bit
    // themselves.
    const auto walk = [](const TKLDBitsArray &b, bool Forward, std::int32_t From) {
        for (std::int32_t i = From; i >= 0 && i < b.GetSize(); i += Forward ? 1 : -1)
            if (b.GetBit(i))
                return i;
        return -1;
    };
    const auto check = [&](const TKLDBitsArray &b, const std::string &What) {
        for (bool forward : {true, false}) {
            // Places outside the array are tried on purpose. Forward from -2 must begin at bit 0,
            // and backward from size + 1 at the last bit, which is what the max and min work out
            // for the walk.
            for (std::int32_t cur = -2; cur <= b.GetSize() + 1; ++cur) {
                std::int32_t found = -1;
                const bool any = b.Find(false, forward, cur, found);
                const std::int32_t expected = walk(b, forward, forward ? std::max(cur + 1, 0) : std::min(cur - 1, b.GetSize() - 1));
                ASSERT_EQ(any ? found : -1, expected) << What << (forward ? " forward from " : " backward from ") << cur;
            }
            std::int32_t found = -1;
            const bool any = b.Find(true, forward, 0, found);
            ASSERT_EQ(any ? found : -1, walk(b, forward, forward ? 0 : b.GetSize() - 1)) << What << " restart";
        }
    };
    std::uint32_t seed = 12345;
    // A fixed seed makes each run repeat the same bits. Unsigned overflow wraps by definition, and
    // the shift drops the low bits, which change in short cycles in a generator of this kind.
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (std::int32_t size : {1, 7, 8, 9, 63, 64, 65, 71, 130, 1000}) {
        for (std::uint32_t every : {1u, 3u, 17u, 97u, 100000u}) {
            TKLDBitsArray b;
            b.SetSize(size);
            const std::string what = std::to_string(size) + " bits, 1 in " + std::to_string(every);
            for (std::int32_t i = 0; i < size; ++i)
                if (next() % every == 0)
                    b.SetBit(i, true);
            check(b, what);
            for (std::int32_t i = 0; i < size; i += 2)
                b.SetBit(i, false);
            check(b, what + ", even ones cleared");
            // For 1000 bits this leaves 501. The growth to size + 70 then uncovers the dropped
            // bits and adds more than a 64-bit word beyond the old end.
            b.SetSize(size / 2 + 1);
            check(b, what + ", shrunk");
            b.SetSize(size + 70);
            b.SetBit(size + 69, true);
            check(b, what + ", grown");
        }
        TKLDBitsArray all;
        all.SetSize(size);
        all.SetAllBits();
        check(all, std::to_string(size) + " bits all set");
        all.SetSize(0);
        all.SetSize(size + 9);
        all.SetBit(size + 8, true);
        check(all, std::to_string(size) + " bits emptied, the last set");
    }
}

// An array of many bits with few set, as the view of a few records in a big
// file, holds bytes around its set bits only; whatever the order its bits are
// set and cleared, it grows and shrinks, every answer is a plain array's.
TEST(BitsArray, FewBitsOfAManyBitArrayAnswerAsAPlainArray)
{
    {
        const std::int64_t before = MemoryManager().TotalMemAllocated();
        TKLDBitsArray b;
        b.SetSize(10000000);
        // A plain array of ten million bits would take 1,250,000 bytes, so this bound fails if
        // storage follows the size.
        EXPECT_LT(MemoryManager().TotalMemAllocated() - before, 4096);
        b.SetBit(9000000, true);
        // The second bit lies 1000 bits, or 125 bytes, below the first, so the stored part has to
        // grow downwards without losing bit 9000000.
        b.SetBit(8999000, true);
        EXPECT_LT(MemoryManager().TotalMemAllocated() - before, 4096);
        EXPECT_EQ(b.GetBitPositionByBitNo(9999999), 1);
        EXPECT_EQ(b.GetBitNoByBitPosition(0), 8999000);
    }
    std::uint32_t seed = 777;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    TKLDBitsArray b;
    // Every change made to b is repeated here by hand, and check then compares the two through
    // each way of reading the array.
    std::vector<bool> plain;
    const auto check = [&](const std::string &What) {
        ASSERT_EQ(b.GetSize(), static_cast<std::int32_t>(plain.size())) << What;
        std::vector<std::int32_t> set;
        for (std::int32_t i = 0; i < b.GetSize(); ++i) {
            ASSERT_EQ(b.GetBit(i), plain[static_cast<std::size_t>(i)]) << What << " bit " << i;
            if (plain[static_cast<std::size_t>(i)])
                set.push_back(i);
        }
        ASSERT_EQ(b.GetNonZeroBitCount(), static_cast<std::int32_t>(set.size())) << What;
        // The stride keeps this to 16 samples at most: 1000 set bits give a step of 63, while
        // fewer than 16 are all tried.
        for (std::size_t k = 0; k < set.size(); k += 1 + set.size() / 16) {
            ASSERT_EQ(b.GetBitNoByBitPosition(static_cast<std::int32_t>(k)), set[k]) << What;
            ASSERT_EQ(b.GetBitPositionByBitNo(set[k]), static_cast<std::int32_t>(k)) << What;
        }
        std::int32_t found = -1;
        ASSERT_EQ(b.FindBit(true, found) ? found : -1, set.empty() ? -1 : set.front()) << What;
        const auto clear = std::find(plain.begin(), plain.end(), false);
        ASSERT_EQ(b.FindBit(false, found) ? found : -1,
                  clear == plain.end() ? -1 : static_cast<std::int32_t>(clear - plain.begin()))
            << What;
        std::vector<std::int32_t> walked;
        for (std::int32_t at = -1; b.Find(false, true, at, at);)
            walked.push_back(at);
        ASSERT_EQ(walked, set) << What;
        TKLDMemoryStream s;
        b.SaveToStream(s);
        ASSERT_EQ(s.Size(), 8 + (b.GetSize() + 7) / 8) << What;
        // Bit i sits in byte 8 + i / 8 of the stream, counted from the lowest bit: bit 10 is bit 2
        // of byte 9.
        for (std::int32_t i = 0; i < b.GetSize(); ++i)
            ASSERT_EQ((static_cast<const unsigned char *>(s.Memory())[8 + i / 8] >> (i & 7)) & 1,
                      plain[static_cast<std::size_t>(i)] ? 1 : 0)
                << What << " streamed bit " << i;
    };
    for (std::int32_t step = 0; step < 300; ++step) {
        // Ops 3 and 4 act in their own way only now and then; otherwise, like ops 5 to 15, they
        // fall through to the last branch. There multiples of 3 clear bits and the others set
        // them, so setting is about twice as common.
        const std::uint32_t op = next() % 16;
        const std::string what = "step " + std::to_string(step) + " op " + std::to_string(op);
        const std::int32_t size = static_cast<std::int32_t>(plain.size());
        if (op < 2) {
            // Grown far, or shrunk to somewhere inside.
            const std::int32_t to = op == 0 ? size + static_cast<std::int32_t>(next() % 5000)
                                            : static_cast<std::int32_t>(next() % (size + 1));
            b.SetSize(to);
            plain.resize(static_cast<std::size_t>(to), false);
        } else if (op == 2) {
            // The bit is at or past the end, so this call always grows the array, to at + 1 bits.
            const std::int32_t at = size + static_cast<std::int32_t>(next() % 3000);
            b.SetBitGrowing(at);
            plain.resize(static_cast<std::size_t>(at + 1), false);
            plain[static_cast<std::size_t>(at)] = true;
        } else if (op == 3 && next() % 8 == 0) {
            b.SetAllBits();
            plain.assign(plain.size(), true);
        } else if (op == 4 && next() % 4 == 0) {
            TKLDMemoryStream s;
            b.SaveToStream(s);
            s.SetPosition(0);
            b.LoadFromStream(s);
        } else if (size > 0) {
            // Set or cleared, high first and downwards as often as upwards.
            const bool value = op % 3 != 0;
            const std::int32_t at = static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(size));
            // Up to four bits, 300 apart and going down, stopping before a negative index: 700,
            // 400, 100.
            for (std::int32_t k = 0; k < 4 && at - k * 300 >= 0; ++k) {
                b.SetBit(at - k * 300, value);
                plain[static_cast<std::size_t>(at - k * 300)] = value;
            }
        }
        check(what);
        // A failed ASSERT inside check leaves only the lambda, so the test must stop here itself
        // or go on with arrays that already differ.
        if (HasFatalFailure())
            return;
    }
}

TEST(BitsArray, StreamForm)
{
    TKLDMemoryStream s;
    TKLDBitsArray empty;
    empty.SaveToStream(s);
    EXPECT_EQ(s.Size(), 8);

    TKLDBitsArray b;
    b.SetSize(10);
    b.SetBit(3, true);
    b.SetBit(8, true);
    // Emptying the stream drops the 8 bytes written for the empty array, so the next size is this
    // array's alone: 8 + 2 bytes for 10 bits.
    s.SetSize(0);
    b.SaveToStream(s);
    EXPECT_EQ(s.Size(), 10);

    s.SetPosition(0);
    TKLDBitsArray back;
    back.LoadFromStream(s);
    EXPECT_EQ(back.GetSize(), 10);
    EXPECT_EQ(back.GetNonZeroBitCount(), 2);
    EXPECT_TRUE(back.GetBit(3));
    EXPECT_TRUE(back.GetBit(8));
    EXPECT_FALSE(back.GetBit(9));

    // A set-bit count that lies about the bits cannot lead select past them.
    s.SetPosition(4);
    // Position 5 lies between the true count of 2 and the claimed 9, so the call below is refused
    // only if the limit comes from the bits themselves.
    const std::int32_t lie = 9;
    s.WriteBuffer(&lie, 4);
    s.SetPosition(0);
    back.LoadFromStream(s);
    EXPECT_EQ(NativeErrorOf([&] { back.GetBitNoByBitPosition(5); }), kErrInvalidBitNoInGetBitNoByBitPosition.Code);

    TKLDMemoryStream cut;
    // Nine bytes keep the header and one of the two bytes that ten bits need, so the load must
    // fail for want of data.
    cut.WriteBuffer(s.Memory(), 9);
    cut.SetPosition(0);
    EXPECT_EQ(NativeErrorOf([&] { back.LoadFromStream(cut); }), 10402);
}

namespace {

// An expression that hands out one bound per index id it is given and widens
// bounds up to a fixed number of columns, recording what the plan asks of it.
class FakeExpression : public TKLDScanExpression {
public:
    FakeExpression(std::vector<std::int32_t> indexes, std::int32_t columns)
        : FIndexes(std::move(indexes)), FColumns(columns)
    {
    }

    void AssignCursorBuffer(unsigned char *, bool) override {}
    bool GetResult() override { return true; }
    bool IsEmpty() const override { return false; }
    void CreateIndexScanConditions(TKLDIndexDefs &, TKLDScanSearchConditionArray &scan,
                                   std::int32_t) override
    {
        for (std::int32_t id : FIndexes) {
            // A local is enough because AddCondition stores a copy, as AddAndDelete checks. The
            // parent pointer and node are what later steps use to reach this expression again.
            TKLDScanSearchCondition c;
            c.Condition = scEqual;
            c.IndexID = id;
            c.KeyFieldCount = 1;
            c.CreatedFromExpression = true;
            c.ParentExpressions.push_back(this);
            c.ParentExpressionNodes.push_back(Node);
            scan.AddCondition(c);
        }
    }
    bool ExtendMultiFieldIndexCondition(TKLDScanSearchCondition &c, TKLDIndexDefs &) override
    {
        // False tells the caller that no further column fits. With a limit of 3, a bound of one
        // column is widened to 2, then to 3, and then refused.
        if (c.KeyFieldCount >= FColumns)
            return false;
        ++c.KeyFieldCount;
        return true;
    }
    void RemoveExtractedNodes(TKLDScanSearchConditionArray &, std::int32_t first,
                              std::int32_t last) override
    {
        Removed.push_back({first, last});
    }
    void AddNode(TKLDExprNode *node) override { Returned.push_back(node); }

    // The tree's nodes are opaque here: any distinct address stands for one.
    int NodeStorage = 0;
    TKLDExprNode *Node = reinterpret_cast<TKLDExprNode *>(&NodeStorage);
    std::vector<std::pair<std::int32_t, std::int32_t>> Removed;
    std::vector<TKLDExprNode *> Returned;

private:
    std::vector<std::int32_t> FIndexes;
    std::int32_t FColumns;
};

// The fake never looks at the index definitions.
TKLDIndexDefs &noIndexDefs()
{
    alignas(std::max_align_t) static unsigned char storage[1];
    return *reinterpret_cast<TKLDIndexDefs *>(storage);
}

} // namespace

TEST(ScanSearchCondition, AssignTakesAPrivateKeyCopy)
{
    const std::int64_t before = MemoryManager().TotalMemAllocated();
    {
        // The key lives on the stack, so external is built with true to mark its buffer as not its
        // own; the condition must not free it.
        unsigned char key[4] = {1, 2, 3, 4};
        TKLDScanSearchCondition external(true);
        external.KeyRecordBuffer = key;
        external.KeyRecordBufferSize = 4;
        external.IndexID = 7;
        external.PartialCompare = true;

        TKLDScanSearchCondition copy;
        // The copy gets its own buffer and drops the external mark, so it has to free that buffer
        // itself.
        copy.Assign(external);
        ASSERT_NE(copy.KeyRecordBuffer, key);
        EXPECT_FALSE(copy.FExternalKeyRecordBuffer);
        EXPECT_EQ(std::vector<unsigned char>(copy.KeyRecordBuffer, copy.KeyRecordBuffer + 4),
                  (std::vector<unsigned char>{1, 2, 3, 4}));
        EXPECT_EQ(copy.IndexID, 7);
        EXPECT_TRUE(copy.PartialCompare);
        // Self-assignment must not free the key before reading it; the last byte shows that it
        // survived.
        copy.Assign(copy);
        EXPECT_EQ(copy.KeyRecordBuffer[3], 4);
    } // the external key is left alone, the copy freed
    // The inner block has ended, so both destructors have run and the total must be back where it
    // began.
    EXPECT_EQ(MemoryManager().TotalMemAllocated(), before);
}

TEST(ScanSearchConditionArray, AddAndDelete)
{
    TKLDScanSearchConditionArray scan;
    TKLDScanSearchCondition none;
    std::string message;
    // A condition with neither an index nor an expression is refused; IndexID is -1 by default,
    // and the count in the message is that of the array.
    EXPECT_EQ(NativeErrorOf([&] { scan.AddCondition(none); }, &message), kErrInvalidScanCondition.Code);
    EXPECT_NE(message.find("indexID = -1, count = 0"), std::string::npos);
    none.IndexID = 3;
    scan.AddCondition(none);
    EXPECT_NE(scan.Items[0].get(), &none);
    EXPECT_EQ(NativeErrorOf([&] { scan.Delete(1); }), kErrInvalidItemNumber.Code);
    scan.Delete(0);
    EXPECT_EQ(scan.Count(), 0);
}

TEST(ScanSearchConditionArray, ScanPlanSteps)
{
    // Declared before scan, so it is destroyed after it, and the pointers to it held in the
    // conditions stay valid for as long as scan lives.
    FakeExpression filter({5, 6, 7}, 3);
    TKLDScanSearchConditionArray scan;
    TKLDScanSearchCondition range;
    range.IndexID = 9;
    range.Condition = scEqual;
    range.KeyFieldCount = 1;
    scan.AddCondition(range);    // 0: a range bound
    scan.AddExpression(&filter); // 1: the filter

    scan.CreateIndexScanConditionsFromExpressions(noIndexDefs(), 0);
    ASSERT_EQ(scan.Count(), 5); // + bounds on 5, 6, 7
    for (const auto &c : scan.Items) {
        if (!c->Expression) {
            // The range bound on index 9 is widened to 3 columns as well, though it did not come
            // from the expression.
            EXPECT_EQ(c->KeyFieldCount, 3) << c->IndexID; // widened while it could
        }
    }

    // The plan chose the bound on index 7 (number 4) to start and the range to end.
    std::int32_t start = 4, end = 0;
    // Numbers 2 and 3, the bounds on indexes 5 and 6, go, since the expression made them and
    // neither was chosen. The arguments are renumbered in place: start moves from 4 to 2, and end
    // stays 0. The filter at 1 remains.
    scan.RemoveUnusedConditionsCreatedFromExpressions(start, end);
    EXPECT_EQ(scan.Count(), 3);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(scan.Items[start]->IndexID, 7);

    // The renumbered values must be used here, since 4 no longer names a condition; the expression
    // is called once, with start first.
    scan.ExtractChosenConditionsFromExpressions(start, end);
    EXPECT_EQ(filter.Removed, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 0}}));

    // One bound chosen as both start and end gives its node back once.
    scan.ReturnExtractedConditionsToExpressions(start, start);
    EXPECT_EQ(filter.Returned, (std::vector<TKLDExprNode *>{filter.Node}));
}

TEST(BitHelpers, LeastSignificantBitFirst)
{
    unsigned char buf[2] = {0, 0};
    SetBitInBuffer(true, 0, buf);
    // Bit 9 falls in byte 9 / 8 = 1 at place 9 - 8 = 1, which gives 0x02.
    SetBitInBuffer(true, 9, buf);
    EXPECT_EQ(buf[0], 0x01);
    EXPECT_EQ(buf[1], 0x02);
    EXPECT_TRUE(IsBitSet(9, buf));
    EXPECT_FALSE(IsBitSet(8, buf));
    SetBitInBuffer(false, 0, buf);
    EXPECT_EQ(buf[0], 0);
}
