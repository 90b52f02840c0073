/*
 * Checks AppendEntrySortKey, which turns an index entry into a string, against the comparison made
 * by the key reference. Rows holds raw record buffers in a map and also serves as the record
 * source behind that reference, so the PageNo of a record id must be the number its row was added
 * under. The first test builds the keys of all rows and then orders each pair both ways; the
 * second covers texts for which no key is made.
 */
#include "db/storage/btree/key_ref.h"
#include "db/storage/btree/sort_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Rows of a text (40 characters, field 0) and an integer (field 1): null
// flags in byte 0, the text at 1, the integer at 42.
class Rows : public TKLDKeyRecordSource {
public:
    // The text takes bytes 1 to 41, 40 characters and a closing zero, so the integer fills bytes
    // 42 to 45.
    static constexpr std::int32_t Size = 46;
    std::int32_t RecordBufferSize() const override { return Size; }
    bool ReadRecord(std::int32_t, const TKLDPageItemID &id, std::uint8_t *buffer) override
    {
        std::memcpy(buffer, Data.at(id.PageNo).data(), Size);
        return true;
    }
    void Add(std::int32_t no, const char *text, const std::int32_t *number)
    {
        std::vector<std::uint8_t> &row = Data[no];
        // Zeroing first closes the text with a zero byte and wipes an earlier row of the same
        // number, as when the second test reuses row 0.
        row.assign(Size, 0);
        if (text)
            std::memcpy(row.data() + 1, text, std::strlen(text));
        else
            row[0] |= 1;
        if (number)
            std::memcpy(row.data() + 42, number, 4);
        else
            row[0] |= 2;
    }
    std::map<std::int32_t, std::vector<std::uint8_t>> Data;
};

int Sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

// For every pair of rows that have sort keys, the keys' bytewise order is the
// index's comparison (a cut text decided by the full values), then the record id.
TEST(EntrySortKey, BytewiseOrderIsTheIndexOrder)
{
    // Several texts agree in their first ten letters, the length given to AddPart below, so only
    // their full values can order them: abcdefghij against abcdefghijk.
    const char *texts[] = {nullptr, "", "a", "A", "b", "ab", "a b", "A B", "10", "9", "Z", "zz",
                           "abcdefghij", "abcdefghijk", "Abcdefghij x", "abcdefghij X", "abcdefghij x",
                           "ABCDEFGHIJ"};
    const std::int32_t numbers[] = {-7, 0, 3, -2147483647 - 1, 2147483647};
    struct Shape {
        bool descendingText, noCase, descendingNumber;
    };
    for (const Shape shape : {Shape{false, false, false}, Shape{true, false, true}, Shape{false, true, false},
                              Shape{true, true, false}}) {
        Rows rows;
        TKLDRecordKeyRef ref;
        ref.AddPart(0, 1, bftVarchar, 41, 10, shape.descendingText, shape.noCase);
        ref.AddPart(1, 42, bftSignedInt32, 4, 0, shape.descendingNumber, false);
        ref.LRecordSource = &rows;
        std::int32_t no = 0;
        for (const char *text : texts)
            for (std::size_t k = 0; k <= std::size(numbers); ++k, ++no) {
                // Every value twice, so that ties meet the record id.
                rows.Add(no, text, k < std::size(numbers) ? &numbers[k] : nullptr);
                // Each text gets 6 numbers (5 and a null) twice, so 18 texts make rows 0 to 215;
                // twins are an even number and the next odd one.
                rows.Add(++no, text, k < std::size(numbers) ? &numbers[k] : nullptr);
            }
        std::map<std::int32_t, std::string> keys;
        for (const auto &[n, row] : rows.Data) {
            std::string &key = keys[n];
            ASSERT_TRUE(AppendEntrySortKey(ref, row.data(), TKLDPageItemID{n, 0}, key));
        }
        for (const auto &[a, rowA] : rows.Data)
            for (const auto &[b, rowB] : rows.Data) {
                TKLDKeyBuffer ka = ref.AllocShortKeyBuffer(), kb = ref.AllocShortKeyBuffer();
                ref.MakeShortKeyFromRecordBuffer(rowA.data(), ka.get());
                ref.MakeShortKeyFromRecordBuffer(rowB.data(), kb.get());
                const TKLDPageItemID ia{a, 0}, ib{b, 0};
                const auto *ra = reinterpret_cast<const std::uint8_t *>(&ia);
                const auto *rb = reinterpret_cast<const std::uint8_t *>(&ib);
                int c = ref.CompareShortKeys(ka.get(), kb.get(), true, 0, ra, rb);
                if (c == 0)
                    c = TKLDBTreeKeyRef::CompareReferences(ra, rb, 6);
                // std::string compares its characters as unsigned bytes. Only the signs of the two
                // results can be matched, not their sizes; a row met with itself must give 0 on
                // both sides.
                ASSERT_EQ(Sign(keys[a].compare(keys[b])), Sign(c)) << a << " " << b;
            }
    }
}

TEST(EntrySortKey, TextsOutsideTheSimpleSetHaveNone)
{
    Rows rows;
    TKLDRecordKeyRef ref;
    ref.AddPart(0, 1, bftVarchar, 41, 10, false, false);
    const std::int32_t one = 1;
    // One text each for a byte above 127, an apostrophe, a hyphen, a full stop and a tab.
    for (const char *text : {"\xC9mile", "l'Atelier", "a-b", "x.y", "tab\there"}) {
        rows.Add(0, text, &one);
        // A non-empty start value shows that a refused text leaves the key as it was, with no part
        // already appended.
        std::string key = "kept";
        EXPECT_FALSE(AppendEntrySortKey(ref, rows.Data[0].data(), TKLDPageItemID{0, 0}, key)) << text;
        EXPECT_EQ(key, "kept");
    }
}

} // namespace
