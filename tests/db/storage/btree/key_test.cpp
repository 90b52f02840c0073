/*
 * Checks what the tree uses to order and locate entries: paths from root to leaf, keys built from
 * rows, and record ids. A key description gets its parts first, then allocates buffers, fills them
 * from row buffers and compares two of them to -1, 0 or 1. When text is cut short in the key and
 * the kept parts are equal, the comparison fetches the whole rows by record id from a row source,
 * here a map in memory that counts its reads. Switching on partial comparison affects the
 * comparisons that follow until it is switched off.
 */
#include "btree_test_support.h"

#include "db/storage/btree/key_path.h"
#include "db/storage/btree/key_ref.h"
#include "db/storage/common/exception.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>


namespace {

TEST(TKLDKeyPath, BitmapNumberAndApproximatePosition)
{
    TKLDKeyPath p;
    p.AddItem(1, 1, 3);
    p.AddItem(2, 0, 3);
    p.AddItem(3, 4, 9);
    // The expected number has one digit per level in base 10, one more than the 9 passed in, and
    // each digit is the entry number plus one: entries 1, 0 and 4 give 2, 1 and 5. Adding one
    // keeps entry 0 visible, so the way back finds all three levels.
    EXPECT_EQ(p.GetBitmapRecNoByIndexPosition(9), 215);

    TKLDKeyPath back;
    back.FillItemsByBitmapRecNo(215, 9);
    ASSERT_EQ(back.Count, 3);
    EXPECT_EQ(back.Item(0).EntryNo, 1);
    EXPECT_EQ(back.Item(1).EntryNo, 0);
    EXPECT_EQ(back.Item(2).EntryNo, 4);
    // The number carries entry numbers only, so page numbers come back as -1.
    EXPECT_EQ(back.Item(0).PageNo, -1);

    TKLDKeyPath approx;
    approx.AddItem(1, 1, 4);
    approx.AddItem(7, 2, 10);
    // Entry 1 of 4 skips 1/4, and entry 2 of 10 below it adds 2/10 of another quarter: 0.25 + 0.05
    // = 0.3. The result is a fraction of 1, whatever the name says.
    EXPECT_DOUBLE_EQ(approx.GetApproxRecNoInPercents(), 0.3);
}

TEST(TKLDKeyPath, CompareFollowsEntryNumbersOfTheSamePages)
{
    TKLDKeyPath a, b, shorter;
    a.AddItem(1, 0, 2);
    a.AddItem(5, 3, 9);
    b.AddItem(1, 1, 2);
    b.AddItem(6, 0, 9);
    shorter.AddItem(1, 0, 2);
    EXPECT_EQ(a.Compare(a), 0);
    EXPECT_EQ(a.Compare(b), -1); // the root entry decides
    EXPECT_EQ(b.Compare(a), 1);
    // The paths now start on different pages, so their entry numbers cannot be compared and an
    // error is raised. Paths of different length raise another one below.
    b.Item(0).PageNo = 2;
    EXPECT_EQ(NativeErrorOf([&] { a.Compare(b); }), kErrInvalidIndexKeyPathInKeyPathCompare2.Code);
    EXPECT_EQ(NativeErrorOf([&] { a.Compare(shorter); }), kErrInvalidIndexKeyPathInKeyPathCompare.Code);
}

// Rows of one text field (100 characters) held in memory, read by record id.
class RowStore : public TKLDKeyRecordSource {
public:
    // One marker byte, then 100 characters and a closing zero.
    static constexpr std::int32_t Size = 1 + 101;
    std::int32_t RecordBufferSize() const override { return Size; }
    // Looks rows up by page number and ignores the slot. A read is counted even when the row is
    // missing, and the buffer is then left untouched.
    bool ReadRecord(std::int32_t, const TKLDPageItemID &id, std::uint8_t *buffer) override
    {
        ++Reads;
        auto it = Data.find(id.PageNo);
        if (it == Data.end())
            return false;
        std::memcpy(buffer, it->second.data(), Size);
        return true;
    }
    // Stores or replaces the row and returns the stored one. The zero fill ends the text, which
    // may have at most 100 characters; a null pointer makes a null value by setting the marker.
    std::vector<std::uint8_t> &Add(std::int32_t no, const char *text)
    {
        std::vector<std::uint8_t> &row = Data[no];
        row.assign(Size, 0);
        if (text)
            std::memcpy(row.data() + 1, text, std::strlen(text));
        else
            row[0] = 1;
        return row;
    }
    std::map<std::int32_t, std::vector<std::uint8_t>> Data;
    int Reads = 0;
};

class RecordKeyTest : public ::testing::Test {
protected:
    // The key description gets the address of Rows, which is declared before it and so outlives
    // it.
    void MakeRef(std::int32_t maxIndexed, bool descending = false)
    {
        Ref.AddPart(0, 1, bftVarchar, 101, maxIndexed, descending, false);
        Ref.LRecordSource = &Rows;
    }
    // The row stays stored under its number, so later comparisons can fetch it in full.
    TKLDKeyBuffer Key(std::int32_t no, const char *text)
    {
        TKLDKeyBuffer k = Ref.AllocShortKeyBuffer();
        Ref.MakeShortKeyFromRecordBuffer(Rows.Add(no, text).data(), k.get());
        return k;
    }
    // The row numbers double as record ids, so a comparison that needs the full text finds the
    // same rows the keys came from. Both rows must have been added before, since indexing the map
    // would create an empty one.
    int Compare(std::int32_t a, std::int32_t b, bool mayUseFull = true)
    {
        TKLDPageItemID ra{a, 0}, rb{b, 0};
        TKLDKeyBuffer ka = Ref.AllocShortKeyBuffer(), kb = Ref.AllocShortKeyBuffer();
        Ref.MakeShortKeyFromRecordBuffer(Rows.Data[a].data(), ka.get());
        Ref.MakeShortKeyFromRecordBuffer(Rows.Data[b].data(), kb.get());
        return Ref.CompareShortKeys(ka.get(), kb.get(), mayUseFull, 0,
                                    reinterpret_cast<const std::uint8_t *>(&ra),
                                    reinterpret_cast<const std::uint8_t *>(&rb));
    }
    RowStore Rows;
    TKLDRecordKeyRef Ref;
};

// Rows 1 and 2 share their first ten characters, all that the key keeps, so only the full text
// decides: "-second" sorts after "-first".
TEST_F(RecordKeyTest, TruncatedTextIsOrderedByItsFullValue)
{
    MakeRef(10);
    EXPECT_EQ(Ref.FShortKeySize, 13);
    EXPECT_EQ(Ref.FFullKeySize, 102);
    Rows.Add(1, "abcdefghij-second");
    Rows.Add(2, "abcdefghij-first");
    Rows.Add(3, "short");
    Rows.Add(4, "short");
    EXPECT_EQ(Compare(1, 2), 1);
    EXPECT_EQ(Compare(2, 1), -1);
    EXPECT_EQ(Compare(1, 2, false), 0); // the prefix alone cannot tell
    // The comparisons above may have fetched rows, so the counter starts again from zero.
    Rows.Reads = 0;
    EXPECT_EQ(Compare(3, 4), 0);
    EXPECT_EQ(Rows.Reads, 0); // values that end inside the prefix need no row
    EXPECT_EQ(Compare(3, 1), 1);
}

// The marker byte 1 makes a null, and two nulls compare equal in either direction. No record ids
// are passed, as a number is held whole in its key and no row is needed.
TEST(TKLDRecordKeyRef, NullsComeFirstAscendingAndLastDescending)
{
    for (bool descending : {false, true}) {
        TKLDRecordKeyRef ref;
        ref.AddPart(0, 1, bftSignedInt32, 4, 0, descending, false);
        std::uint8_t null1[5] = {1}, null2[5] = {1}, one[5] = {0};
        one[1] = 1;
        TKLDKeyBuffer k1 = ref.AllocShortKeyBuffer(), k2 = ref.AllocShortKeyBuffer(),
                      k3 = ref.AllocShortKeyBuffer();
        ref.MakeShortKeyFromRecordBuffer(null1, k1.get());
        ref.MakeShortKeyFromRecordBuffer(null2, k2.get());
        ref.MakeShortKeyFromRecordBuffer(one, k3.get());
        EXPECT_EQ(ref.CompareShortKeys(k1.get(), k3.get(), true, 0, nullptr, nullptr),
                  descending ? 1 : -1);
        EXPECT_EQ(ref.CompareShortKeys(k1.get(), k2.get(), true, 0, nullptr, nullptr), 0);
    }
}

// Keys of numbers compare by value, reversed when descending, on one part as
// on several (the second deciding when the first is equal).
TEST(TKLDRecordKeyRef, NumbersOrderByValue)
{
    const auto bytes = [](auto Value) {
        std::vector<std::uint8_t> b(sizeof Value);
        std::memcpy(b.data(), &Value, sizeof Value);
        return b;
    };
    // Low is less than High in each case, and some pairs catch typical mistakes. Subtracting
    // INT32_MIN from INT32_MAX overflows, and 0x80000000 read as signed would be negative and sort
    // before 1.
    const struct {
        const char *Case;
        TKLDBaseFieldType Type;
        std::vector<std::uint8_t> Low, High;
    } cases[] = {
        {"int32", bftSignedInt32, bytes(std::int32_t{-5}), bytes(std::int32_t{3})},
        {"int32 far apart", bftSignedInt32, bytes(std::int32_t{INT32_MIN}), bytes(std::int32_t{INT32_MAX})},
        {"uint32 above the int32 range", bftUnsignedInt32, bytes(std::uint32_t{1}), bytes(std::uint32_t{0x80000000u})},
        {"int16", bftSignedInt16, bytes(std::int16_t{-300}), bytes(std::int16_t{2})},
        {"int64", bftSignedInt64, bytes(std::int64_t{-1}), bytes(std::int64_t{1} << 40)},
        {"double", bftDouble, bytes(-0.5), bytes(2.25)},
        {"date", bftDate, bytes(std::int32_t{730000}), bytes(std::int32_t{739000})},
    };
    // Seven cases, two directions and one or two parts make 28 combinations; the trace names the
    // one that fails.
    for (const auto &c : cases)
        for (bool descending : {false, true})
            for (bool twoParts : {false, true}) {
                SCOPED_TRACE(std::string(c.Case) + (descending ? " descending" : "") + (twoParts ? " second part" : ""));
                const auto size = static_cast<std::int32_t>(c.Low.size());
                TKLDRecordKeyRef ref;
                // With two parts, an equal first one (a zero int32) before the number.
                const std::int32_t at = twoParts ? 5 : 1;
                if (twoParts)
                    ref.AddPart(0, 1, bftSignedInt32, 4, 0, false, false);
                ref.AddPart(twoParts ? 1 : 0, at, c.Type, size, 0, descending, false);
                // Everything before the value stays zero, so the marker says not null and the
                // first of two parts is equal in all rows.
                const auto key = [&](const std::vector<std::uint8_t> &Value) {
                    std::vector<std::uint8_t> row(static_cast<std::size_t>(at + size), 0);
                    std::memcpy(row.data() + at, Value.data(), Value.size());
                    TKLDKeyBuffer k = ref.AllocShortKeyBuffer();
                    ref.MakeShortKeyFromRecordBuffer(row.data(), k.get());
                    return k;
                };
                // The low value gets a second key in its own buffer, so equality is tested on
                // contents and not on the same address.
                const TKLDKeyBuffer low = key(c.Low), high = key(c.High), low2 = key(c.Low);
                const int order = descending ? -1 : 1;
                EXPECT_EQ(ref.CompareShortKeys(low.get(), high.get(), true, 0, nullptr, nullptr), -order);
                EXPECT_EQ(ref.CompareShortKeys(high.get(), low.get(), true, 0, nullptr, nullptr), order);
                EXPECT_EQ(ref.CompareShortKeys(low.get(), low2.get(), true, 0, nullptr, nullptr), 0);
            }
}

// With partial comparison on, the search value "ab" equals both "abc" and "abd", as only its own
// length counts. With it off, the shorter text sorts first.
TEST_F(RecordKeyTest, PrefixSearchComparesTheSearchValueLength)
{
    MakeRef(0);
    TKLDKeyBuffer abc = Key(1, "abc"), abd = Key(2, "abd");
    // The row is copied, because the next line stores row 3 again in place.
    std::vector<std::uint8_t> search = Rows.Add(3, "ab");
    TKLDKeyBuffer ab = Key(3, "ab");
    Ref.SetPartialCompare(search.data(), true);
    EXPECT_EQ(Ref.CompareShortKeys(ab.get(), abc.get(), true, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Ref.CompareShortKeys(ab.get(), abd.get(), true, 0, nullptr, nullptr), 0);
    Ref.SetPartialCompare(search.data(), false);
    EXPECT_EQ(Ref.CompareShortKeys(ab.get(), abc.get(), true, 0, nullptr, nullptr), -1);
}

TEST_F(RecordKeyTest, MissingRowForAFullComparisonRaises)
{
    MakeRef(10);
    TKLDKeyBuffer a = Key(1, "abcdefghijklm"), b = Key(2, "abcdefghijxyz");
    // The row goes after its key was made. The keys agree in their ten kept characters, so the
    // comparison has to fetch the full text and finds no row.
    Rows.Data.erase(1);
    TKLDPageItemID ra{1, 0};
    try {
        Ref.CompareShortKeys(b.get(), a.get(), true, 0, nullptr,
                             reinterpret_cast<const std::uint8_t *>(&ra));
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, kErrCannotRetrieveRecordIndex.Code);
    }
}

// The page number decides first and is signed, so -1 comes before 0. The slot decides between
// equal pages and is unsigned: as a signed 16-bit number 40000 would be -25536 and sort before 2.
TEST(TKLDBTreeKeyRef, RecordIdsOrderByPageThenSlot)
{
    const auto cmp = [](TKLDPageItemID a, TKLDPageItemID b) {
        return TKLDBTreeKeyRef::CompareReferences(reinterpret_cast<const std::uint8_t *>(&a),
                                                  reinterpret_cast<const std::uint8_t *>(&b), 6);
    };
    EXPECT_EQ(cmp({1, 9}, {2, 0}), -1);
    EXPECT_EQ(cmp({-1, 0}, {0, 0}), -1);
    EXPECT_EQ(cmp({3, 2}, {3, 1}), 1);
    EXPECT_EQ(cmp({3, 40000}, {3, 2}), 1);
    EXPECT_EQ(cmp({3, 2}, {3, 2}), 0);
}

} // namespace
