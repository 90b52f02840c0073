#pragma once
// A test a scan makes on a row's own bytes in place of its filter expression:
// a 32-bit whole-number column against a constant or against the value an
// outer row holds while the test is made, a test of a column's stored value
// that the SQL layer supplies (a text comparison, LIKE), or an OR of groups of
// such tests. The SQL layer gives them for a condition that is nothing more
// (TKLDScanExpression::RowTests).

#include "db/storage/common/bits_array.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Whether a row whose column is not NULL passes, from the column's stored
// bytes; made by the SQL layer for one condition and shared by the copies of
// its row test.
class TKLDRowValueTest {
public:
    virtual ~TKLDRowValueTest() = default;
    virtual bool Passes(const unsigned char *Value) const = 0;
};

struct TKLDRowTest {
    std::int32_t FieldNo = -1; // its null flag
    std::int32_t Offset = 0;   // of its value in the record buffer the condition reads
    std::int32_t Constant = 0;
    // Whether the row passes with the column lower than, equal to or
    // greater than the constant, or NULL.
    bool Lower = false, Equal = false, Greater = false, Null = false;
    // Constant is the outer row's value: the test holds for one step only.
    bool OuterRow = false;
    // Where an OuterRow test's value lies: the outer record, through the
    // pointer its reader holds, and the value's null flag and offset there.
    const unsigned char *const *OuterRecord = nullptr;
    std::int32_t OuterFieldNo = -1;
    std::int32_t OuterOffset = 0;
    // When set, the test of a column that is not NULL in place of the
    // comparison with Constant; it reads Size bytes of the value.
    std::shared_ptr<const TKLDRowValueTest> Value;
    std::int32_t Size = 0;
    // When not empty, the test passes when every test of one of these groups
    // passes, each at its own Offset; the fields above are not read. No test
    // in them is an OuterRow one.
    std::vector<std::vector<TKLDRowTest>> AnyOf;

    // Row laid out with the null flags first and this column's value at ValueOffset.
    bool Passes(const unsigned char *Row, std::int32_t ValueOffset) const
    {
        if (!AnyOf.empty())
            return AnyGroupPasses(Row);
        if (IsBitSet(FieldNo, Row))
            return Null;
        if (Value)
            return Value->Passes(Row + ValueOffset);
        std::int32_t v;
        std::memcpy(&v, Row + ValueOffset, sizeof v);
        return v < Constant ? Lower : Constant < v ? Greater : Equal;
    }

private:
    bool AnyGroupPasses(const unsigned char *Row) const
    {
        for (const std::vector<TKLDRowTest> &group : AnyOf) {
            bool all = true;
            for (const TKLDRowTest &t : group)
                if (!t.Passes(Row, t.Offset)) {
                    all = false;
                    break;
                }
            if (all)
                return true;
        }
        return false;
    }
};

using TKLDRowTests = std::vector<TKLDRowTest>;

// Takes the outer row's current values into tests made for an earlier outer
// row; False when one is NULL (its condition is left to the expression) or a
// test does not say where its value lies.
inline bool RefreshOuterRowTests(TKLDRowTests &Tests)
{
    for (TKLDRowTest &t : Tests) {
        if (!t.OuterRow)
            continue;
        const unsigned char *record = t.OuterRecord ? *t.OuterRecord : nullptr;
        if (!record || IsBitSet(t.OuterFieldNo, record))
            return false;
        std::memcpy(&t.Constant, record + t.OuterOffset, sizeof t.Constant);
    }
    return true;
}

// All of them pass on a record buffer laid out as the tests were made for.
inline bool PassesRowTests(const TKLDRowTests &Tests, const unsigned char *Record)
{
    for (const TKLDRowTest &t : Tests)
        if (!t.Passes(Record, t.Offset))
            return false;
    return true;
}
