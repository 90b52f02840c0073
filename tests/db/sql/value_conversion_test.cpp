/*
 * Checks how values are converted between field types and how stored values of different types are
 * compared. Most casts start from a variant filled with text or a typed setter, go through a
 * helper that casts a copy, and are judged by the value read back or by the native error code.
 * Where a faster route exists beside a general one, the general route is run in the test as the
 * reference and both must agree, errors included. The expected texts rest on a decimal comma and
 * day-first dates, so they hold only while the program's format settings are those.
 */
#include "db/sql/value_conversion.h"
#include "db/storage/common/date_time.h"

#include "db/sql/locale_services.h"
#include "db/sql/value_buffer.h"
#include "db/sql/variant.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/value_compare.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The variant comes out as bftVarchar. Characters above ASCII must be given as bytes of the 8-bit
// code page, such as \x80 for the euro sign.
TKLDVariant Text(const std::string &s)
{
    TKLDVariant v;
    v.SetAsAnsiString(s);
    return v;
}

TKLDVariant Wide(const std::u16string &s)
{
    TKLDVariant v;
    v.SetAsWideString(s);
    return v;
}

// Takes the variant by value, so one source can be cast to several types in a row and still hold
// its first value. An error from Cast passes through to the caller, where NativeErrorOf picks it
// up.
TKLDVariant CastOf(TKLDVariant v, TKLDBaseFieldType To)
{
    v.Cast(To);
    return v;
}

TEST(CommonType, TableIsAsymmetricWhereSignsMeet)
{
    struct Case {
        TKLDBaseFieldType L, R;
        bool DateWins;
        TKLDBaseFieldType Expected;
    };
    // Operand order matters: Int8 on the left of UInt16 gives UInt16, but UInt16 on the left of
    // Int8 gives Int32. DateWins decides text against a date: Varchar with Date is Varchar when it
    // is false and Date when it is true. bftUnknown means the pair has no common type.
    const Case cases[] = {
        {bftSignedInt8, bftUnsignedInt16, false, bftUnsignedInt16},
        {bftUnsignedInt16, bftSignedInt8, false, bftSignedInt32},
        {bftSignedInt32, bftUnsignedInt32, false, bftSignedInt64},
        {bftUnsignedInt32, bftSignedInt16, false, bftSignedInt64},
        {bftCurrency, bftDouble, false, bftDouble},
        {bftLogical, bftDate, false, bftUnknown},
        {bftSignedInt32, bftVarchar, false, bftVarchar},
        {bftVarchar, bftDate, false, bftVarchar},
        {bftVarchar, bftDate, true, bftDate},
        {bftDateTime, bftWideChar, true, bftDateTime},
        {bftDate, bftTime, false, bftDateTime},
        {bftClob, bftClob, true, bftChar},
        {bftWideClob, bftVarchar, false, bftWideVarchar},
        {bftBlob, bftBlob, false, bftUnknown},
        {bftBytes, bftChar, false, bftUnknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(int(GetCommonBaseFieldType(c.L, c.R, c.DateWins)), int(c.Expected))
            << int(c.L) << " " << int(c.R) << " " << c.DateWins;
}

TEST(CommonType, AdvancedTypeKeepsTheOperandThatHasIt)
{
    EXPECT_EQ(GetCommonAdvancedFieldType(aftAutoInc, aftShortint, false), aftAutoInc);
    EXPECT_EQ(GetCommonAdvancedFieldType(aftShortint, aftMemo, false), aftUnknown);
    // Neither operand's type is kept here: Byte and Shortint meet in the wider Smallint, while
    // Shortint and Memo above have nothing in common and give aftUnknown.
    EXPECT_EQ(GetCommonAdvancedFieldType(aftByte, aftShortint, false), aftSmallint);
}

TEST(Cast, TextToFloatReadsThePointWhateverTheLocale)
{
    EXPECT_EQ(CastOf(Text("1.5"), bftDouble).AsDouble(), 1.5);
    // Blanks around the number are skipped and an exponent is read: -2.25e1 is -22.5.
    EXPECT_EQ(CastOf(Text(" -2.25e1 "), bftSingle).AsSingle(), -22.5f);
    EXPECT_EQ(NativeErrorOf([] { CastOf(Text("1,5"), bftDouble); }), kErrCastFailed.Code);
    EXPECT_EQ(NativeErrorOf([] { CastOf(Text("inf"), bftDouble); }), kErrCastFailed.Code);
    // 1e300 is a valid double but lies beyond the range of a single, so the cast has to fail
    // rather than give infinity.
    EXPECT_EQ(NativeErrorOf([] { CastOf(Text("1e300"), bftSingle); }), kErrCastFailed.Code);
    // ...and the same number back to text takes the program's decimal comma.
    EXPECT_EQ(CastOf(CastOf(Text("1.5"), bftDouble), bftVarchar).AsAnsiString(), "1,5");
}

// The quick reading of plain decimals gives the general reading's value to
// the bit, rounded once as it rounds: the texts that stand at a rounding
// edge, at the bounds of the quick form, and thousands of others.
TEST(Cast, TextToFloatReadsAsTheGeneralParse)
{
    // The reference reads into a long double and then narrows, because a direct parse to double
    // can differ in the last bit where long double is wider. The plus sign is removed first since
    // std::from_chars does not accept one.
    const auto general = [](const std::string &s) {
        long double v = 0;
        std::string_view t(s);
        if (!t.empty() && t.front() == '+')
            t.remove_prefix(1);
        std::from_chars(t.data(), t.data() + t.size(), v);
        return static_cast<double>(v);
    };
    // ASSERT_TRUE needs a function that returns void and leaves just this lambda, so after a
    // refused text the test goes on with the next one.
    const auto check = [&](const std::string &s) {
        double quick = 0;
        ASSERT_TRUE(TryTextToDouble(s, quick)) << s;
        const double expected = general(s);
        // The bytes are compared, not the values, because == would take -0 and 0 for the same
        // number and miss a lost sign.
        EXPECT_EQ(std::memcmp(&quick, &expected, sizeof quick), 0) << s << ": " << quick << " " << expected;
    };
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and rounds to the even
    // 9007199254740992. With .5 added it is past the halfway point and rounds up to
    // 9007199254740994, so dropping the tail digits would show here.
    for (const char *s : {"0", "-0", "0.1", "1481.40", "-12.50", "+3.25", "1.", ".5", "-.5", "007.70", "9007199254740993",
                          "9007199254740993.5", "1234567890123456789", "12345678901234567890", "0.3000000000000000444",
                          "2.2250738585072011", "179769313486231570000", "0.0000000000000000000000000001", "1e5",
                          "-1.5E-3"})
        check(s);
    // A fixed seed makes every run check the same texts, so a failure can be repeated. It must not
    // be zero: the shifts and xors below would then yield zero for ever.
    std::uint64_t seed = 88172645463325252u;
    const auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string s = next() % 2 ? "-" : "";
        const int digits = static_cast<int>(next() % 19) + 1;
        // The point may fall anywhere from 0 to digits. At 0 the d > 0 test leaves it out, and at
        // digits the loop ends before reaching it, so both give a whole number; 3 digits with the
        // point at 1 give a text like 4.07.
        const int point = static_cast<int>(next() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                s += '.';
            s += static_cast<char>('0' + next() % 10);
        }
        check(s);
    }
    // A text must be refused as a whole, not read up to the first character that does not fit:
    // 1.2.3 may not pass as 1.2, nor 1- as 1.
    double unread = 0;
    for (const char *s : {"", "-", ".", "1.2.3", "1,5", "--1", "1-"})
        if (TryTextToDouble(s, unread))
            ADD_FAILURE() << s;
}

TEST(Cast, TextToCurrencyUsesTheProgramsFormat)
{
    EXPECT_EQ(CastOf(Text("12,3456"), bftCurrency).AsCurrency(), 12.3456);
    // The reverse of the cast to double: currency text takes the comma, so the point that a double
    // needs is an error here.
    EXPECT_EQ(NativeErrorOf([] { CastOf(Text("12.5"), bftCurrency); }), kErrCastFailed.Code);
    TKLDVariant amount;
    // The text carries four decimals, rounded and not cut: 1234.56789 ends in 5679. No thousands
    // separator is written.
    amount.SetAsCurrency(1234.56789);
    EXPECT_EQ(CastOf(amount, bftVarchar).AsAnsiString(), "1234,5679");
}

TEST(Cast, TextToIntegers)
{
    EXPECT_EQ(CastOf(Text(" -42"), bftSignedInt32).AsInteger(), -42);
    EXPECT_EQ(CastOf(Text("300"), bftUnsignedInt8).AsByte(), 44);  // 300 truncated to 8 bits
    EXPECT_EQ(CastOf(Text("5000000000"), bftSignedInt64).AsInt64(), 5000000000);
    // Out-of-range text is refused for a 32-bit target, although 300 into 8 bits above wraps to
    // 300 - 256 = 44. Code that relies on an error for too large a number cannot count on it for
    // the 8-bit type.
    EXPECT_EQ(NativeErrorOf([] { CastOf(Text("5000000000"), bftSignedInt32); }), kErrCastFailed.Code);
    // A trailing blank is an error for integers, while the leading blank of the first case is
    // accepted.
    EXPECT_EQ(NativeErrorOf([] { CastOf(Text("12 "), bftSignedInt32); }), kErrCastFailed.Code);
    EXPECT_EQ(CastOf(Wide(u"17"), bftSignedInt16).AsSmallint(), 17);
}

TEST(Cast, TextToDateTakesSqlFormsOnlyFrom8BitText)
{
    // This day is the reference for the casts below. A time part is dropped when the target is a
    // date, and 01/03/2024 is read day first, as the first of March.
    const std::int32_t day = CastOf(Text("2024-03-01"), bftDate).AsKLDDate();
    EXPECT_EQ(CastOf(Text("2024-03-01 10:00:00"), bftDate).AsKLDDate(), day);
    EXPECT_EQ(CastOf(Text("01/03/2024"), bftDate).AsKLDDate(), day);
    EXPECT_EQ(CastOf(Wide(u"01/03/2024"), bftDate).AsKLDDate(), day);
    // The same text succeeds as 8-bit text above; wide text is read in the locale's form alone.
    EXPECT_EQ(NativeErrorOf([] { CastOf(Wide(u"2024-03-01"), bftDate); }), kErrCastFailed.Code);
    EXPECT_EQ(NativeErrorOf([] { CastOf(Text("2024-02-30"), bftDate); }), kErrCastFailed.Code);

    // Times are stored in milliseconds since midnight: 10:30:00 is 37800 seconds, hence 37800000.
    EXPECT_EQ(CastOf(Text("10:30:00"), bftTime).AsKLDTime(), 37800000);
    const TKLDDateTime dt = CastOf(Text("2024-03-01 10:30:00"), bftDateTime).AsKLDDateTime();
    EXPECT_EQ(dt.Date, day);
    EXPECT_EQ(dt.Time, 37800000);
}

// A text that cannot open with the SQL forms' four-digit year goes straight
// to the locale's reading: for texts on either side of that test, the day,
// date-time or error is the one trying the SQL forms first gives.
TEST(Cast, TextToDateSkipsTheSqlFormsOnlyWhereTheyCannotRead)
{
    // The reference tries the SQL date-time, then the SQL date, then the locale's reading, and
    // stops at the first that succeeds, so v holds that one's result. A false return and an
    // exception both count as no reading, which the cast must report as kErrCastFailed.
    const auto plain = [](const std::string &T, bool DateTime) -> std::optional<double> {
        double v = 0;
        try {
            if (TryParseSQLDateTime(T, v) || TryParseSQLDate(T, v) ||
                (DateTime ? KLDTryTextToDateTime(T, v) : KLDTryTextToDate(T, v)))
                return v;
        } catch (const std::exception &) {
        }
        return std::nullopt;
    };
    // The texts vary in how they open: four digits and a separator, four digits and a letter, a
    // year of three or five digits, letters, or a blank. These are the places where a test on the
    // first characters could choose the wrong route.
    for (const std::string t :
         {"2024-03-01", "2024-03-01 10:30:00", "2024/03/01", "2024-3-1", "2024-03-01x", "2024", "20240301",
          "02024-03-01", "024-03-01", "2024-02-30", "05/03/2024", "1/2/2024", "05/03/2024 13:45:00", "12-03-2024",
          "abcd-01-01", " 2024-03-01", "2024a03a01"}) {
        // The reference gives a day number with the time as its fraction, so it is converted to
        // the stored form before being compared with the cast.
        const std::optional<double> day = plain(t, false);
        if (day)
            EXPECT_EQ(CastOf(Text(t), bftDate).AsKLDDate(), DateTimeToKLDDate(*day)) << t;
        else
            EXPECT_EQ(NativeErrorOf([&] { CastOf(Text(t), bftDate); }), kErrCastFailed.Code) << t;
        const std::optional<double> moment = plain(t, true);
        if (moment) {
            const TKLDDateTime expected = DateTimeToKLDDateTime(*moment);
            const TKLDDateTime cast = CastOf(Text(t), bftDateTime).AsKLDDateTime();
            EXPECT_EQ(cast.Date, expected.Date) << t;
            EXPECT_EQ(cast.Time, expected.Time) << t;
        } else {
            EXPECT_EQ(NativeErrorOf([&] { CastOf(Text(t), bftDateTime); }), kErrCastFailed.Code) << t;
        }
    }
}

TEST(Cast, TextToLogical)
{
    EXPECT_TRUE(CastOf(Text("true"), bftLogical).AsBoolean());
    EXPECT_TRUE(CastOf(Text("1"), bftLogical).AsBoolean());
    // Text that names no truth value is read as false and raises no error, and so is a number
    // other than 1 such as 2.
    EXPECT_FALSE(CastOf(Text("yes"), bftLogical).AsBoolean());
    EXPECT_FALSE(CastOf(Text("2"), bftLogical).AsBoolean());
    // The text written back has one fixed spelling, whatever the case of the text that was read.
    EXPECT_EQ(CastOf(CastOf(Text("TRUE"), bftLogical), bftVarchar).AsAnsiString(), "True");
}

TEST(Cast, DatesAndTimesToOtherTypes)
{
    TKLDVariant midnight;
    midnight.SetAsKLDTime(0);
    // Midnight is the zero time and becomes an empty text, not 00:00:00.
    EXPECT_EQ(CastOf(midnight, bftVarchar).AsAnsiString(), "");

    TKLDVariant time;
    time.SetAsKLDTime(1000);
    // A time has no day to give, so the date half is filled with KLDNoDate. The result still
    // counts as true because its time is not zero, whereas the missing date at the end of this
    // test is false.
    const TKLDVariant widened = CastOf(time, bftDateTime);
    EXPECT_EQ(widened.AsKLDDateTime().Date, KLDNoDate);
    EXPECT_TRUE(CastOf(widened, bftLogical).AsBoolean());

    TKLDVariant dt;
    // 43200000 ms is half of the 86400000 in a day, so the numeric value is 738000.5. That needs
    // 21 significant bits, which even a single holds exactly; the integer cast drops the half.
    dt.SetAsKLDDateTime({738000, 43200000});
    EXPECT_EQ(CastOf(dt, bftDouble).AsDouble(), 738000.5);
    EXPECT_EQ(CastOf(dt, bftSingle).AsSingle(), 738000.5f);
    EXPECT_EQ(CastOf(dt, bftExtended).AsExtended(), 738000.5L);
    EXPECT_EQ(CastOf(dt, bftSignedInt32).AsInteger(), 738000);

    TKLDVariant date;
    date.SetAsKLDDate(DateTimeToKLDDate(45352));  // 2024-03-01
    EXPECT_EQ(CastOf(date, bftVarchar).AsAnsiString(), "01/03/2024");
    TKLDVariant noDate;
    noDate.SetAsKLDDate(KLDNoDate);
    EXPECT_FALSE(CastOf(noDate, bftLogical).AsBoolean());
}

TEST(Cast, NumbersBetweenWidths)
{
    TKLDVariant big;
    // Between integer types the low bits are kept without an error: 0x100000005 cut to 32 bits is
    // 5. Likewise -1 below becomes 0xFFFF as an unsigned 16-bit value.
    big.SetAsInt64(0x1'0000'0005);
    EXPECT_EQ(CastOf(big, bftSignedInt32).AsInteger(), 5);
    TKLDVariant negative;
    negative.SetAsShortint(-1);
    EXPECT_EQ(CastOf(negative, bftUnsignedInt16).AsWord(), 0xFFFF);
    EXPECT_EQ(CastOf(negative, bftVarchar).AsAnsiString(), "-1");
    TKLDVariant cardinal;
    // The value lies above the signed 32-bit maximum of 2147483647, so the text comes out right
    // only if the bits are read as unsigned.
    cardinal.SetAsCardinal(4000000000u);
    EXPECT_EQ(CastOf(cardinal, bftVarchar).AsAnsiString(), "4000000000");
    TKLDVariant real;
    // Reals are cut toward zero, so -2.9 gives -2 and not -3. Unlike integers, a real outside the
    // target's range does not wrap: 1e30 raises an error.
    real.SetAsDouble(-2.9);
    EXPECT_EQ(CastOf(real, bftSignedInt8).AsShortint(), -2);
    real.SetAsDouble(1e30);
    EXPECT_EQ(NativeErrorOf([&] { CastOf(real, bftSignedInt32); }), kErrCastFailed.Code);
}

// kErrNoCastRule says that the pair of types cannot be converted whatever the value;
// kErrCastFailed is for a value that does not fit a pair that can.
TEST(Cast, PairsWithoutARule)
{
    TKLDVariant flag;
    flag.SetAsBoolean(true);
    EXPECT_EQ(NativeErrorOf([&] { CastOf(flag, bftDate); }), kErrNoCastRule.Code);
    EXPECT_EQ(NativeErrorOf([&] { CastOf(flag, bftCurrency); }), kErrNoCastRule.Code);
    // The rules are not symmetric: text can become a blob, but the blob cannot be turned back into
    // text.
    TKLDVariant blob = CastOf(Text("x"), bftBlob);
    EXPECT_EQ(NativeErrorOf([&] { CastOf(blob, bftVarchar); }), kErrNoCastRule.Code);
    EXPECT_EQ(NativeErrorOf([] { CastOf(Text("x"), bftClob); }), kErrNoCastRule.Code);
}

TEST(Cast, FailedCastLeavesTheValue)
{
    TKLDVariant v = Text("abc");
    // Cast is called on the variant itself, because CastOf would change a copy and the checks on
    // type and content below would prove nothing.
    EXPECT_EQ(NativeErrorOf([&] { v.Cast(bftSignedInt32); }), kErrCastFailed.Code);
    EXPECT_EQ(v.DataType(), bftVarchar);
    EXPECT_EQ(v.AsAnsiString(), "abc");
}

TEST(Cast, WideTextWithoutAn8BitFormIsRefusedByName)
{
    try {
        // The euro sign has an 8-bit form, \x80, and U+4E2D has none, so the message has to name
        // the second character and not merely the first one above ASCII.
        CastOf(Wide(u"a\u20ACb\u4E2D"), bftVarchar);
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, kErrCastUnrepresentableCharacter.Code);
        EXPECT_NE(e.Message().find("U+4E2D"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(CastOf(Wide(u"a\u20AC"), bftVarchar).AsAnsiString(), "a\x80");
}

TEST(Cast, ClobGainsItsTerminator)
{
    TKLDVariant memo;
    // Three bytes go in with no terminator. The size of 4 after the cast shows that the terminator
    // was added and is counted.
    memo.SetData("abc", 3, bftClob, true);
    memo.Cast(bftVarchar);
    EXPECT_EQ(memo.DataSize(), 4);
    EXPECT_EQ(memo.AsAnsiString(), "abc");
}

// ---------------------------------------------------------------- comparison

struct BufferCase {
    // Length bounds the part of the texts that is compared: with 3, ABCDEF equals abc when case is
    // ignored. A length of -1 sets no bound.
    TKLDVariant L, R;
    std::int32_t Length;
    bool CaseInsensitive;
    TKLDCompareResult Expected;
};

// The direct text of a value is the general conversion's to 8-bit text,
// failures included, for every source type.
TEST(Cast, DirectTextIsTheConvertedText)
{
    // Puts bytes under a type of the caller's choosing with an explicit size, so that texts with
    // and without a terminator, and blobs, can be built alike.
    const auto raw = [](TKLDBaseFieldType type, const void *data, std::size_t size) {
        TKLDVariant v;
        v.SetData(data, static_cast<std::int32_t>(size), type, true);
        return v;
    };
    const auto with = [](const std::function<void(TKLDVariant &)> &set) {
        TKLDVariant v;
        set(v);
        return v;
    };
    // Covers a missing date with and without a time, day zero, a negative day and the last
    // millisecond of a day, 86399999. 45296789 is 12:34:56.789, a time with a fraction of a
    // second.
    const TKLDDateTime stamps[] = {{KLDNoDate, 0}, {KLDNoDate, 45296789}, {0, 0}, {45000, 86399999}, {-693593, 1}};
    std::vector<TKLDVariant> values;
    // Each number is cast to every integer width, so the narrow types receive wrapped values as
    // well: 65535 is -1 as a signed byte and 255 as an unsigned one.
    for (std::int64_t i : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{127}, std::int64_t{-128},
                           std::int64_t{65535}, std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX},
                           std::int64_t{UINT32_MAX}, INT64_MIN, INT64_MAX}) {
        values.push_back(with([&](TKLDVariant &v) { v.SetAsShortint(static_cast<std::int8_t>(i)); }));
        values.push_back(with([&](TKLDVariant &v) { v.SetAsSmallint(static_cast<std::int16_t>(i)); }));
        values.push_back(with([&](TKLDVariant &v) { v.SetAsInteger(static_cast<std::int32_t>(i)); }));
        values.push_back(with([&](TKLDVariant &v) { v.SetAsInt64(i); }));
        values.push_back(with([&](TKLDVariant &v) { v.SetAsByte(static_cast<std::uint8_t>(i)); }));
        values.push_back(with([&](TKLDVariant &v) { v.SetAsWord(static_cast<std::uint16_t>(i)); }));
        values.push_back(with([&](TKLDVariant &v) { v.SetAsCardinal(static_cast<std::uint32_t>(i)); }));
    }
    for (double d : {0.0, -0.0, 0.1, -2.5, 1.0 / 3, 123456789.125, 1e15, 1e16, -1e300, 5e-324, 1e-7, DBL_MAX,
                     HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        values.push_back(with([&](TKLDVariant &v) { v.SetAsSingle(static_cast<float>(d)); }));
        values.push_back(with([&](TKLDVariant &v) { v.SetAsDouble(d); }));
        // Multiplying by 1.5L gives values a double may not hold, such as 1.5 times DBL_MAX where
        // long double has the wider range, so a route through double would show.
        values.push_back(with([&](TKLDVariant &v) { v.SetAsExtended(d * 1.5L); }));
        values.push_back(with([&](TKLDVariant &v) { v.SetAsCurrency(d); }));
    }
    for (const TKLDDateTime &stamp : stamps) {
        values.push_back(with([&](TKLDVariant &v) { v.SetAsKLDDate(stamp.Date); }));
        values.push_back(with([&](TKLDVariant &v) { v.SetAsKLDTime(stamp.Time); }));
        values.push_back(with([&](TKLDVariant &v) { v.SetAsKLDDateTime(stamp); }));
    }
    values.push_back(with([](TKLDVariant &v) { v.SetAsBoolean(true); }));
    values.push_back(with([](TKLDVariant &v) { v.SetAsBoolean(false); }));
    values.push_back(Text("Caf\xe9 \x80"));
    values.push_back(Wide(u"Caf\u00e9 \u20ac"));
    values.push_back(Wide(u"\u0394elta"));
    // The size of 4 takes in the terminating zero, whereas the clob on the next line has 8 bytes
    // and none. The wide text counts bytes too: two characters and the terminator make 6.
    values.push_back(raw(bftChar, "ab\xe9\0", 4));
    values.push_back(raw(bftClob, "sans fin", 8));
    values.push_back(raw(bftWideChar, u"ab", 6));
    values.push_back(raw(bftBlob, "\x01\x02", 2));
    // Folds a result and a failure into one string, the error code and message standing in for the
    // text. Two routes that fail alike therefore compare equal, and a failure on one side alone
    // does not.
    const auto outcome = [](const std::function<std::string()> &text) {
        std::string out, message;
        const int error = NativeErrorOf([&] { out = text(); }, &message);
        return error ? std::to_string(error) + " " + message : out;
    };
    for (const TKLDVariant &v : values) {
        // The reference converts into a buffer as Varchar and then reads the text out of it. For
        // the blob there is no such rule, so the direct route must raise the same error.
        const std::string expected = outcome([&] {
            TKLDValueBuffer converted;
            ConvertValueBuffer(v.pData(), v.DataSize(), v.DataType(), bftVarchar, converted);
            return AnsiTextOfBuffer(converted.Data, converted.Size);
        });
        EXPECT_EQ(outcome([&] { return ConvertValueToAnsiText(v.pData(), v.DataSize(), v.DataType()); }), expected)
            << int(v.DataType());
    }
}

TEST(CompareValueBuffers, AcrossTypes)
{
    TKLDVariant one, oneAndHalf, date, cardinal, minusOne, t, f;
    one.SetAsInteger(1);
    oneAndHalf.SetAsDouble(1.5);
    date.SetAsKLDDate(CastOf(Text("2024-03-01"), bftDate).AsKLDDate());
    cardinal.SetAsCardinal(4000000000u);
    minusOne.SetAsInteger(-1);
    t.SetAsBoolean(true);
    f.SetAsBoolean(false);
    // 1 against 1.5 is lower only as doubles; cut to integers they would be equal. 4000000000
    // against -1 needs 64 bits: as unsigned 32-bit values, -1 would be 4294967295 and the order
    // would turn round.
    const BufferCase cases[] = {
        {one, oneAndHalf, -1, false, cmprLower},
        {Text("ABC"), Text("abc"), -1, true, cmprEqual},
        {Text("ABC"), Text("abc"), -1, false, cmprGreater},
        {Text("ABCDEF"), Text("abc"), 3, true, cmprEqual},
        {Text("c\xF4te"), Text("cote"), -1, true, cmprGreater},  // accents always count
        {Text("2024-03-01"), date, -1, false, cmprEqual},      // text read as a date
        {cardinal, minusOne, -1, false, cmprGreater},
        {f, t, -1, false, cmprLower},
        {Wide(u"é"), Text("f"), -1, false, cmprLower},         // collation, not code order
        {Text("10"), one, -1, false, cmprGreater},             // the number as text
    };
    for (const BufferCase &c : cases)
        EXPECT_EQ(int(CompareValueBuffers(c.L.pData(), c.R.pData(), c.L.DataType(), c.R.DataType(),
                                          false, false, c.Length, c.CaseInsensitive,
                                          KLDDefaultLocale, c.L.DataSize(), c.R.DataSize())),
                  int(c.Expected))
            << c.L.AsAnsiString() << " vs " << c.R.AsAnsiString();
}

// Numbers of two types compare as their copies converted to the common
// type would, wrapped integers and widened doubles included.
TEST(CompareValueBuffers, MixedNumbersCompareAsTheirConvertedCopies)
{
    // Type decides which of the two values counts: Real for bftDouble, Integer for the others.
    struct Number {
        TKLDBaseFieldType Type;
        std::int64_t Integer;
        double Real;
    };
    const TKLDBaseFieldType types[] = {bftSignedInt8,   bftSignedInt16,   bftSignedInt32,
                                       bftSignedInt64,  bftUnsignedInt8,  bftUnsignedInt16,
                                       bftUnsignedInt32, bftDouble};
    const double reals[] = {-1e19, -65536.5, -129, -1, -0.25, 0, 0.5, 127, 200, 65535, 4294967296.0};
    std::vector<Number> numbers;
    // Casting a double outside the 64-bit range to an integer is undefined in C++, so -1e19 is
    // first brought to -9e18. The double keeps its full value in Real.
    for (TKLDBaseFieldType t : types)
        for (double r : reals)
            numbers.push_back({t, static_cast<std::int64_t>(std::max(-9e18, std::min(9e18, r))), r});
    // The clamp above stops short of the 64-bit limits, so they are added by hand. INT64_MAX has
    // no exact double and rounds to 2^63 when widened, which the comparison has to reproduce.
    numbers.push_back({bftSignedInt64, INT64_MIN, 0});
    numbers.push_back({bftSignedInt64, INT64_MAX, 0});
    // The stored bytes of a number in its type, the integer cast as C++ does.
    const auto bytesOf = [](const Number &n) {
        std::vector<unsigned char> b(8);
        // The vector shrinks to the size of the value because its length is later passed as the
        // data size. Integers wrap on the way in: -129 as a signed byte is stored as 127.
        const auto put = [&](auto v) { std::memcpy(b.data(), &v, sizeof v); b.resize(sizeof v); };
        switch (n.Type) {
        case bftSignedInt8: put(static_cast<std::int8_t>(n.Integer)); break;
        case bftSignedInt16: put(static_cast<std::int16_t>(n.Integer)); break;
        case bftSignedInt32: put(static_cast<std::int32_t>(n.Integer)); break;
        case bftSignedInt64: put(n.Integer); break;
        case bftUnsignedInt8: put(static_cast<std::uint8_t>(n.Integer)); break;
        case bftUnsignedInt16: put(static_cast<std::uint16_t>(n.Integer)); break;
        case bftUnsignedInt32: put(static_cast<std::uint32_t>(n.Integer)); break;
        default: put(n.Real); break;
        }
        return b;
    };
    int compared = 0;
    for (const Number &l : numbers)
        for (const Number &r : numbers) {
            if (l.Type == r.Type)
                continue;
            const std::vector<unsigned char> lb = bytesOf(l), rb = bytesOf(r);
            // Both sides are converted to the common type and compared there, wrapped values
            // included. By the table above, Int8 -1 against UInt16 200 meets in UInt16, where -1
            // is 65535 and so greater; with the sides swapped they meet in Int32 and -1 is lower.
            const TKLDBaseFieldType common = GetCommonBaseFieldType(l.Type, r.Type, true);
            TKLDValueBuffer lc, rc;
            ConvertValueBuffer(lb.data(), int(lb.size()), l.Type, common, lc);
            ConvertValueBuffer(rb.data(), int(rb.size()), r.Type, common, rc);
            const TKLDCompareResult expected =
                CompareStoredValues(common, lc.Data, false, rc.Data, false, -1, false, lc.Size, rc.Size);
            ASSERT_EQ(int(CompareValueBuffers(lb.data(), rb.data(), l.Type, r.Type, false, false, -1,
                                              false, KLDDefaultLocale, int(lb.size()), int(rb.size()))),
                      int(expected))
                << int(l.Type) << ":" << l.Integer << "/" << l.Real << " vs " << int(r.Type) << ":"
                << r.Integer << "/" << r.Real;
            ++compared;
        }
    // The lists make 90 numbers and 7084 pairs of unlike types. The bound fails the test if the
    // lists shrink or the skip above takes out too much.
    EXPECT_GT(compared, 5000);
}

TEST(CompareValueBuffers, NullsComeFirstAndEqualEachOther)
{
    std::int32_t one = 1;
    // The two flags after the types mark the left and right value as null. They are settled before
    // the types are looked at: a blob and an integer have no common type and would otherwise raise
    // an error.
    EXPECT_EQ(CompareValueBuffers(nullptr, &one, bftBlob, bftSignedInt32, true, false, -1, false,
                                  KLDDefaultLocale),
              cmprLeftNull);
    EXPECT_EQ(CompareValueBuffers(nullptr, nullptr, bftUnknown, bftBlob, true, true, -1, false,
                                  KLDDefaultLocale),
              cmprBothNull);
    // The Int form gives the same order as -1, 0 and 1, with a null before a value on either side.
    EXPECT_EQ(CompareValueBuffersInt(nullptr, &one, bftSignedInt32, bftSignedInt32, true, false, -1,
                                     false, KLDDefaultLocale),
              -1);
    EXPECT_EQ(CompareValueBuffersInt(&one, nullptr, bftSignedInt32, bftSignedInt32, false, true, -1,
                                     false, KLDDefaultLocale),
              1);
    EXPECT_EQ(CompareValueBuffersInt(nullptr, nullptr, bftSignedInt32, bftSignedInt32, true, true,
                                     -1, false, KLDDefaultLocale),
              0);
}

TEST(CompareValueBuffers, Failures)
{
    const TKLDVariant blob = CastOf(Text("x"), bftBlob);
    std::int32_t one = 1;
    EXPECT_EQ(NativeErrorOf([&] {
                  CompareValueBuffers(blob.pData(), &one, bftBlob, bftSignedInt32, false, false, -1,
                                      false, KLDDefaultLocale);
              }),
              kErrCannotCompareIncompatibleDataTypes.Code);
    // Two blobs fail with a different code from a blob and an integer: the error comes from
    // comparing the stored values, not from finding the types incompatible.
    EXPECT_EQ(NativeErrorOf([&] {
                  CompareValueBuffers(blob.pData(), blob.pData(), bftBlob, bftBlob, false, false, -1,
                                      false, KLDDefaultLocale);
              }),
              kErrUnknownDataTypeInCompareStoredValues.Code);
    // A null pointer alone does not make a value null. With its flag false it is an error, so
    // callers must set the flag.
    EXPECT_EQ(NativeErrorOf([&] {
                  CompareValueBuffers(nullptr, &one, bftSignedInt32, bftSignedInt32, false, false,
                                      -1, false, KLDDefaultLocale);
              }),
              kErrValueNullInCompareValueBuffers.Code);
}

TEST(CompareValueBuffers, ClobIsMeasuredByItsSize)
{
    // No terminator after the memo's bytes: the size alone bounds the read.
    const char memo[3] = {'a', 'b', 'c'};
    const TKLDVariant abc = Text("abc");
    // The last two arguments are the sizes in bytes of the left and right data. The calls that
    // leave them out pass fixed-size values, blobs or nulls; a clob needs its size.
    EXPECT_EQ(CompareValueBuffers(memo, abc.pData(), bftClob, bftVarchar, false, false, -1, false,
                                  KLDDefaultLocale, 3, abc.DataSize()),
              cmprEqual);
}

} // namespace
