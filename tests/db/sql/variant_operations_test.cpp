/*
 * Checks the in-place arithmetic, negation, comparison and text narrowing of TKLDVariant. Small
 * builders turn plain values into operands; a test then runs an operation on the left operand,
 * which is overwritten with the result, and reads back its type, value or null state. Failures
 * come out either as a native error number, caught through NativeErrorOf, or as
 * std::overflow_error, and the tests pin down which of the two a case gives. Values are built
 * inside each test, so the tests share no state.
 */
#include "db/sql/variant.h"

#include "db/sql/value_conversion.h"
#include "db/storage/common/exception.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

TKLDVariant Int(std::int32_t v)
{
    TKLDVariant r;
    r.SetAsInteger(v);
    return r;
}

TKLDVariant Dbl(double v)
{
    TKLDVariant r;
    r.SetAsDouble(v);
    return r;
}

TKLDVariant Text(const std::string &s)
{
    TKLDVariant r;
    r.SetAsAnsiString(s);
    return r;
}

TKLDVariant DateTime(std::int32_t Date, std::int32_t Time)
{
    TKLDVariant r;
    r.SetAsKLDDateTime({Date, Time});
    return r;
}

TEST(Arithmetic, IntegerPlusTextConcatenates)
{
    TKLDVariant v = Int(1);
    v.Add(Text("2"));
    EXPECT_EQ(v.DataType(), bftVarchar);
    EXPECT_EQ(v.AsAnsiString(), "12");
}

TEST(Arithmetic, NullOperands)
{
    TKLDVariant text = Text("abc");
    // A null operand leaves a text as it was, but turns an integer sum into null.
    text.Add(TKLDVariant(bftSignedInt32));
    EXPECT_EQ(text.AsAnsiString(), "abc");

    TKLDVariant one = Int(1);
    one.Add(TKLDVariant(bftSignedInt32));
    EXPECT_TRUE(one.IsNull());
    EXPECT_EQ(one.DataType(), bftSignedInt32);

    // A null text on the left gives way to the right operand: the result takes over both its type
    // and its value.
    TKLDVariant nullText(bftVarchar);
    nullText.Add(Int(5));
    EXPECT_EQ(nullText.DataType(), bftSignedInt32);
    EXPECT_EQ(nullText.AsInteger(), 5);

    TKLDVariant nullInt(bftSignedInt32);
    nullInt.Sub(Int(1));
    EXPECT_TRUE(nullInt.IsNull());
}

TEST(Arithmetic, IntegersWrapInTheirWidth)
{
    TKLDVariant byte;
    byte.SetAsByte(250);
    TKLDVariant ten;
    ten.SetAsByte(10);
    // 250 + 10 is 260, which wraps modulo 256 to 4.
    byte.Add(ten);
    EXPECT_EQ(byte.AsByte(), 4);

    TKLDVariant big = Int(std::numeric_limits<std::int32_t>::max());
    big.Add(Int(1));
    EXPECT_EQ(big.AsInteger(), std::numeric_limits<std::int32_t>::min());

    TKLDVariant smallest;
    smallest.SetAsInt64(std::numeric_limits<std::int64_t>::min());
    TKLDVariant minusOne;
    minusOne.SetAsInt64(-1);
    // The true quotient, 2^63, has no 64-bit signed form and the plain C++ division is undefined,
    // so the result has to wrap back to the minimum.
    smallest.Division(minusOne);
    EXPECT_EQ(smallest.AsInt64(), std::numeric_limits<std::int64_t>::min());
}

TEST(Arithmetic, DivisionTruncatesAndRefusesZero)
{
    TKLDVariant seven = Int(7);
    seven.Division(Int(2));
    EXPECT_EQ(seven.AsInteger(), 3);

    TKLDVariant minusSeven = Int(-7);
    // -3.5 is cut towards zero; rounding down would give -4.
    minusSeven.Division(Int(2));
    EXPECT_EQ(minusSeven.AsInteger(), -3);

    TKLDVariant real = Dbl(7.0);
    real.Division(Int(2));
    EXPECT_EQ(real.AsDouble(), 3.5);

    // The loop variable is a copy because Division changes its left operand. Dbl(0.0) is there so
    // that 0/0 is refused like any other division by zero.
    for (TKLDVariant dividend : {Int(7), Dbl(7.0), Dbl(0.0)}) {
        try {
            dividend.Division(Int(0));
            FAIL();
        } catch (const EKLDException &e) {
            EXPECT_EQ(e.NativeError, kErrDivisionError.Code);
            EXPECT_EQ(e.Message().rfind("Division error: ", 0), 0u) << e.Message();
        }
    }

    // The quotient would be 1e616, beyond a double, and is reported with the same code as a zero
    // divisor.
    TKLDVariant huge = Dbl(1e308);
    EXPECT_EQ(NativeErrorOf([&] { huge.Division(Dbl(1e-308)); }), kErrDivisionError.Code);
}

TEST(Arithmetic, FloatOverflowIsAnErrorOutsideDivisionToo)
{
    TKLDVariant huge = Dbl(1e308);
    EXPECT_THROW(huge.Mul(Dbl(10)), std::overflow_error);
}

TEST(Arithmetic, DatesMoveByDays)
{
    TKLDVariant date;
    date.SetAsKLDDate(730120);
    date.Add(Int(31));
    EXPECT_EQ(date.DataType(), bftDate);
    EXPECT_EQ(date.AsKLDDate(), 730151);

    TKLDVariant later = DateTime(10, 23 * 3600000);
    // 23 h + 2 h is 90000000 ms; a day of 86400000 ms is carried into the date and 3600000 ms
    // remain.
    later.Add(DateTime(0, 2 * 3600000));
    EXPECT_EQ(later.AsKLDDateTime().Date, 11);
    EXPECT_EQ(later.AsKLDDateTime().Time, 3600000);

    TKLDVariant difference = DateTime(11, 3600000);
    // Subtraction goes part by part without borrowing a day: 11 - 10 is 1, and 1 h - 2 h stays at
    // -3600000 ms.
    difference.Sub(DateTime(10, 2 * 3600000));
    EXPECT_EQ(difference.AsKLDDateTime().Date, 1);
    EXPECT_EQ(difference.AsKLDDateTime().Time, -3600000);
}

TEST(Arithmetic, LogicalOperandsGiveOr)
{
    TKLDVariant f;
    f.SetAsBoolean(false);
    TKLDVariant t;
    t.SetAsBoolean(true);
    f.Mul(t);
    EXPECT_TRUE(f.AsBoolean());
}

TEST(Arithmetic, Failures)
{
    TKLDVariant text = Text("a");
    EXPECT_EQ(NativeErrorOf([&] { text.Sub(Text("b")); }), 30125);
    TKLDVariant other = Text("a");
    EXPECT_EQ(NativeErrorOf([&] { other.Division(Text("b")); }), 30127);
    TKLDVariant flag;
    flag.SetAsBoolean(true);
    TKLDVariant date;
    date.SetAsKLDDate(1);
    EXPECT_EQ(NativeErrorOf([&] { flag.Add(date); }), kErrNoCastRule.Code);
}

TEST(Arithmetic, LinkedLeftOperandIsNotWrittenThrough)
{
    std::int32_t field = 5;
    TKLDVariant v;
    // The final false links v to field instead of copying it, so Add has to give v storage of its
    // own before writing 6.
    v.SetData(&field, 4, bftSignedInt32, false);
    v.Add(Int(1));
    EXPECT_EQ(v.AsInteger(), 6);
    EXPECT_EQ(field, 5);
}

TEST(InvertValue, ByType)
{
    TKLDVariant i8;
    i8.SetAsShortint(-128);
    // +128 does not fit in 8 bits, so the value stays -128 without an error, whereas the 32-bit
    // and 64-bit minimums below raise one.
    i8.InvertValue();
    EXPECT_EQ(i8.AsShortint(), -128);

    TKLDVariant u8;
    u8.SetAsByte(5);
    u8.InvertValue();
    EXPECT_EQ(u8.AsByte(), 251);

    TKLDVariant real = Dbl(2.5);
    real.InvertValue();
    EXPECT_EQ(real.AsDouble(), -2.5);

    TKLDVariant flag;
    flag.SetAsBoolean(true);
    flag.InvertValue();
    EXPECT_FALSE(flag.AsBoolean());

    TKLDVariant null(bftSignedInt32);
    null.InvertValue();
    EXPECT_TRUE(null.IsNull());

    TKLDVariant smallest = Int(std::numeric_limits<std::int32_t>::min());
    EXPECT_THROW(smallest.InvertValue(), std::overflow_error);
    TKLDVariant smallest64;
    smallest64.SetAsInt64(std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(smallest64.InvertValue(), std::overflow_error);

    TKLDVariant text = Text("a");
    EXPECT_EQ(NativeErrorOf([&] { text.InvertValue(); }), kErrCannotInvertNonNumeric.Code);
}

TEST(Compare, ThreeValuedOrFoldedNulls)
{
    const TKLDVariant null(bftSignedInt32);
    // With true as the second argument a null gets a result of its own; with false it sorts below
    // any value and equals another null.
    EXPECT_EQ(null.Compare(Int(1), true, false, false), cmprLeftNull);
    EXPECT_EQ(null.Compare(Int(1), false, false, false), cmprLower);
    EXPECT_EQ(Int(1).Compare(null, false, false, false), cmprGreater);
    EXPECT_EQ(null.Compare(null, false, false, false), cmprEqual);
    EXPECT_EQ(null.Compare(null, true, false, false), cmprBothNull);
}

TEST(Compare, CaseAndPartialKey)
{
    EXPECT_EQ(Text("ABC").Compare(Text("abc"), true, true, false), cmprEqual);
    EXPECT_NE(Text("ABC").Compare(Text("abc"), true, false, false), cmprEqual);
    EXPECT_EQ(Text("ABCDEF").Compare(Text("abc"), true, true, true), cmprEqual);
    EXPECT_EQ(Text("ABCDEF").Compare(Text("abc"), true, true, false), cmprGreater);
}

TEST(TryToReduceWideStringToAnsiString, OnlyWhenWindows1252HoldsIt)
{
    TKLDVariant french;
    // Œ and € exist in Windows-1252 but not in Latin-1, so a narrowing limited to Latin-1 would
    // fail here.
    french.SetAsWideString(u"Œuvre à 5 €");
    french.TryToReduceWideStringToAnsiString();
    EXPECT_EQ(french.DataType(), bftVarchar);
    EXPECT_EQ(french.AsWideString(), u"Œuvre à 5 €");

    TKLDVariant greek;
    greek.SetAsWideString(u"αβ");
    greek.TryToReduceWideStringToAnsiString();
    EXPECT_EQ(greek.DataType(), bftWideVarchar);
}

} // namespace
