#pragma once
// Comparison of two values of one storage type, each given as its data in
// storage form and a null flag. This is the order of index keys and the
// same-type case of the SQL layer's value comparison, which adds the
// conversion of mixed types on top; keeping it here lets the B-tree and the
// constraint checks order values without reaching into the SQL layer.
//
// Texts compare through the pinned collation (8-bit text as Windows-1252) over
// at most CompareLength characters of each side (-1: up to the terminator);
// numbers, dates and times numerically; logicals False before True. NULL comes
// before every value and equals NULL.

#include "db/storage/common/field_types.h"

#include <cstdint>
#include <cstring>

enum TKLDCompareResult : std::uint8_t {
    cmprEqual,
    cmprLower,
    cmprGreater,
    cmprLeftNull,
    cmprRightNull,
    cmprBothNull,
};

// MaxBytes bounds how far a text may be read when it need not be terminated
// inside its buffer (a key prefix); -1 reads to the terminator. Raises 30140
// for a non-null side without data and 30047 for a type that has no order
// (BLOBs, VARBYTES).
TKLDCompareResult CompareStoredValues(TKLDBaseFieldType DataType, const void *Left, bool LeftIsNull,
                                      const void *Right, bool RightIsNull,
                                      std::int32_t CompareLength, bool CaseInsensitive,
                                      std::int32_t LeftMaxBytes = -1,
                                      std::int32_t RightMaxBytes = -1);

// The same folded for sorting: -1, 0 or 1.
int CompareStoredValuesInt(TKLDBaseFieldType DataType, const void *Left, bool LeftIsNull,
                           const void *Right, bool RightIsNull, std::int32_t CompareLength,
                           bool CaseInsensitive, std::int32_t LeftMaxBytes = -1,
                           std::int32_t RightMaxBytes = -1);

// The same for two non-null values of a fixed-size number type (integers,
// dates, times, single and double floats, currency): true, with Result -1, 0
// or 1 as CompareStoredValuesInt gives it; false for any other type. Inline,
// for the index key comparisons, most of which meet such values.
inline bool CompareStoredNumbersInt(TKLDBaseFieldType DataType, const void *Left, const void *Right,
                                    int &Result)
{
    const auto order = [&](auto Type) {
        decltype(Type) a, b;
        std::memcpy(&a, Left, sizeof a);
        std::memcpy(&b, Right, sizeof b);
        Result = a < b ? -1 : b < a ? 1 : 0;
        return true;
    };
    switch (DataType) {
    case bftSignedInt8:
        return order(std::int8_t{});
    case bftSignedInt16:
        return order(std::int16_t{});
    case bftSignedInt32:
    case bftDate:
    case bftTime:
        return order(std::int32_t{});
    case bftSignedInt64:
        return order(std::int64_t{});
    case bftUnsignedInt8:
        return order(std::uint8_t{});
    case bftUnsignedInt16:
        return order(std::uint16_t{});
    case bftUnsignedInt32:
        return order(std::uint32_t{});
    case bftSingle:
        return order(float{});
    case bftDouble:
    case bftCurrency:
        return order(double{});
    default:
        return false;
    }
}

// Comparison of values of two storage types, which needs the SQL layer's type
// conversions. The SQL layer installs its comparison at start-up; until then
// only equal types compare and mixed ones raise 30044.
using TKLDMixedValueComparer = TKLDCompareResult (*)(const void *Left, const void *Right,
                                                     TKLDBaseFieldType LeftType,
                                                     TKLDBaseFieldType RightType,
                                                     bool LeftIsNull, bool RightIsNull,
                                                     std::int32_t CompareLength,
                                                     bool CaseInsensitive);
void SetMixedValueComparer(TKLDMixedValueComparer Comparer);

TKLDCompareResult CompareValuesOfTypes(const void *Left, const void *Right,
                                       TKLDBaseFieldType LeftType, TKLDBaseFieldType RightType,
                                       bool LeftIsNull, bool RightIsNull,
                                       std::int32_t CompareLength, bool CaseInsensitive);
