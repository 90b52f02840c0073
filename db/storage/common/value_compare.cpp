/*
 * Orders two field values held as raw bytes, reading them by their field type and giving nulls
 * results of their own. CompareStoredValues does the work for two values of one type, and
 * CompareStoredValuesInt reduces its answer to -1, 0 or 1. CompareValuesOfTypes takes a type for
 * each side and hands the pair to the comparer installed by SetMixedValueComparer, if there is
 * one. That comparer is the only state shared between calls.
 */
#include "db/storage/common/value_compare.h"
#include "db/storage/common/date_time.h"

#include "db/storage/common/exception.h"
#include "platform/locale/collation.h"

#include <atomic>
#include <cstring>
#include <string_view>

namespace {

// Copies the bytes out, so a value may lie at any address, aligned or not; sizeof(T) bytes must be
// readable there.
template <typename T> T Load(const void *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Needs only the less-than operator. A floating-point NaN is neither below nor above anything, so
// it comes out as cmprEqual.
template <typename T> TKLDCompareResult Order(T a, T b)
{
    if (a < b)
        return cmprLower;
    if (b < a)
        return cmprGreater;
    return cmprEqual;
}

TKLDCompareResult FromInt(int c)
{
    return c < 0 ? cmprLower : c > 0 ? cmprGreater : cmprEqual;
}

// A negative limit means none: without maxBytes the text must end in a zero byte. Otherwise the
// shortest bound wins: "ABCDEF" with maxBytes 4 has length 4, and with a compareLength of 3 as
// well, length 3. A compareLength of 0 makes both texts empty and so equal.
std::size_t TextLength(const char *p, std::int32_t maxBytes, std::int32_t compareLength)
{
    std::size_t n = maxBytes < 0 ? std::strlen(p) : ::strnlen(p, static_cast<std::size_t>(maxBytes));
    if (compareLength >= 0 && n > static_cast<std::size_t>(compareLength))
        n = static_cast<std::size_t>(compareLength);
    return n;
}

// The text is read unit by unit: a key prefix need not be aligned for char16_t.
std::u16string WideText(const void *p, std::int32_t maxBytes, std::int32_t compareLength)
{
    const auto *bytes = static_cast<const unsigned char *>(p);
    // The limit comes in bytes and is halved to whole units, so 7 bytes allow 3; compareLength
    // already counts units.
    const std::size_t maxUnits = maxBytes < 0 ? SIZE_MAX : static_cast<std::size_t>(maxBytes) / 2;
    std::u16string s;
    for (std::size_t i = 0; i < maxUnits; ++i) {
        // Tested before the load, so no unit beyond compareLength is read.
        if (compareLength >= 0 && s.size() >= static_cast<std::size_t>(compareLength))
            break;
        const char16_t u = Load<char16_t>(bytes + 2 * i);
        if (u == 0)
            break;
        s.push_back(u);
    }
    return s;
}

long double LoadExtended(const void *p)
{
    long double v = 0;
    static_assert(sizeof(long double) >= 10);
    // The stored form has ten bytes, fewer than a long double may occupy, so copying sizeof v
    // could read past the value. The assertion above keeps the copy within v.
    std::memcpy(&v, p, 10);
    return v;
}

// Atomic, so that a comparer can be installed while other threads compare.
std::atomic<TKLDMixedValueComparer> MixedComparer{nullptr};

} // namespace

TKLDCompareResult CompareStoredValues(TKLDBaseFieldType DataType, const void *Left, bool LeftIsNull,
                                      const void *Right, bool RightIsNull,
                                      std::int32_t CompareLength, bool CaseInsensitive,
                                      std::int32_t LeftMaxBytes, std::int32_t RightMaxBytes)
{
    // Nulls are settled before the pointers or the type are looked at, so a side flagged null may
    // pass a null pointer.
    if (LeftIsNull && RightIsNull)
        return cmprBothNull;
    if (LeftIsNull)
        return cmprLeftNull;
    if (RightIsNull)
        return cmprRightNull;
    if (!Left || !Right)
        throw EKLDException(kErrValueNullInCompareValueBuffers);
    switch (DataType) {
    // These three share the text path, so a zero byte ends a bftBytes value as well. CompareLength
    // and the byte limits matter only to the text cases.
    case bftChar:
    case bftVarchar:
    case bftBytes: {
        const auto *a = static_cast<const char *>(Left);
        const auto *b = static_cast<const char *>(Right);
        return FromInt(platform::CompareCp1252(
            std::string_view(a, TextLength(a, LeftMaxBytes, CompareLength)),
            std::string_view(b, TextLength(b, RightMaxBytes, CompareLength)), CaseInsensitive));
    }
    case bftWideChar:
    case bftWideVarchar:
        return FromInt(platform::CompareUtf16(WideText(Left, LeftMaxBytes, CompareLength),
                                              WideText(Right, RightMaxBytes, CompareLength),
                                              CaseInsensitive));
    case bftSignedInt8:
        return Order(Load<std::int8_t>(Left), Load<std::int8_t>(Right));
    case bftSignedInt16:
        return Order(Load<std::int16_t>(Left), Load<std::int16_t>(Right));
    case bftSignedInt32:
    case bftDate:
    case bftTime:
        return Order(Load<std::int32_t>(Left), Load<std::int32_t>(Right));
    case bftSignedInt64:
        return Order(Load<std::int64_t>(Left), Load<std::int64_t>(Right));
    case bftUnsignedInt8:
        return Order(Load<std::uint8_t>(Left), Load<std::uint8_t>(Right));
    case bftUnsignedInt16:
        return Order(Load<std::uint16_t>(Left), Load<std::uint16_t>(Right));
    case bftUnsignedInt32:
        return Order(Load<std::uint32_t>(Left), Load<std::uint32_t>(Right));
    case bftSingle:
        return Order(Load<float>(Left), Load<float>(Right));
    case bftDouble:
    case bftCurrency:
        return Order(Load<double>(Left), Load<double>(Right));
    case bftExtended:
        return Order(LoadExtended(Left), LoadExtended(Right));
    case bftDateTime: {
        const auto a = Load<TKLDDateTime>(Left);
        const auto b = Load<TKLDDateTime>(Right);
        // The time counts only between equal dates: date 10 with time 900 comes before date 11
        // with time 100.
        const TKLDCompareResult byDate = Order(a.Date, b.Date);
        return byDate != cmprEqual ? byDate : Order(a.Time, b.Time);
    }
    case bftLogical:
        // Any value but 0 is true, so 1 and 65535 are equal, and false comes before true.
        return Order(Load<std::uint16_t>(Left) != 0, Load<std::uint16_t>(Right) != 0);
    default:
        break;
    }
    throw EKLDException(kErrUnknownDataTypeInCompareStoredValues, {BaseFieldTypeToSqlName(DataType)});
}

// Nulls sort below every value, and two nulls count as equal.
int CompareStoredValuesInt(TKLDBaseFieldType DataType, const void *Left, bool LeftIsNull,
                           const void *Right, bool RightIsNull, std::int32_t CompareLength,
                           bool CaseInsensitive, std::int32_t LeftMaxBytes,
                           std::int32_t RightMaxBytes)
{
    switch (CompareStoredValues(DataType, Left, LeftIsNull, Right, RightIsNull, CompareLength,
                                CaseInsensitive, LeftMaxBytes, RightMaxBytes)) {
    case cmprLower:
    case cmprLeftNull:
        return -1;
    case cmprGreater:
    case cmprRightNull:
        return 1;
    default:
        return 0;
    }
}

// Passing a null pointer brings back the built-in rule of CompareValuesOfTypes.
void SetMixedValueComparer(TKLDMixedValueComparer Comparer) { MixedComparer = Comparer; }

TKLDCompareResult CompareValuesOfTypes(const void *Left, const void *Right,
                                       TKLDBaseFieldType LeftType, TKLDBaseFieldType RightType,
                                       bool LeftIsNull, bool RightIsNull,
                                       std::int32_t CompareLength, bool CaseInsensitive)
{
    // Loaded once into a local, so a change by another thread cannot come between the test and the
    // call. An installed comparer gets every pair, those of equal types and nulls included.
    if (TKLDMixedValueComparer comparer = MixedComparer.load())
        return comparer(Left, Right, LeftType, RightType, LeftIsNull, RightIsNull, CompareLength,
                        CaseInsensitive);
    // With a null on either side the types need not match, because CompareStoredValues answers
    // before it uses LeftType.
    if (LeftType == RightType || LeftIsNull || RightIsNull)
        return CompareStoredValues(LeftType, Left, LeftIsNull, Right, RightIsNull, CompareLength,
                                   CaseInsensitive);
    throw EKLDException(kErrCannotCompareIncompatibleDataTypes,
                        {BaseFieldTypeToSqlName(LeftType), BaseFieldTypeToSqlName(RightType)});
}
