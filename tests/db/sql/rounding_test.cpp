#include "db/sql/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

namespace {

struct RoundCase {
    std::int32_t Mode;
    std::int32_t Digits;
    double Value;
    double Expected;
};

class RoundValueTest : public ::testing::TestWithParam<RoundCase> {};

// The mode, the digits and the value: "HalfUp_2_1_005", "RndNeg_0_Minus2_3".
std::string CaseName(const ::testing::TestParamInfo<RoundCase> &Info)
{
    static const char *const modes[] = {"None",     "HalfEven", "HalfPos", "HalfNeg", "HalfDown",
                                        "HalfUp",   "RndNeg",   "RndPos",  "RndDown", "RndUp"};
    auto text = [](double v) {
        std::ostringstream out;
        out << std::setprecision(17) << v;
        std::string name;
        for (char c : out.str())
            name += c == '-'   ? std::string("Minus")
                    : c == '+' ? std::string("Plus")
                    : c == '.' ? std::string("_")
                               : std::string(1, c);
        return name;
    };
    const RoundCase &c = Info.param;
    return std::string(modes[c.Mode]) + "_" + text(c.Digits) + "_" + text(c.Value);
}

TEST_P(RoundValueTest, GivesTheModesNeighbour)
{
    const RoundCase &c = GetParam();
    EXPECT_DOUBLE_EQ(static_cast<double>(RoundValue(c.Digits, c.Mode, c.Value)), c.Expected)
        << "mode " << c.Mode << " digits " << c.Digits << " value " << c.Value;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RoundValueTest,
    ::testing::Values(
        RoundCase{rmHalfEven, 0, 2.5, 2}, RoundCase{rmHalfEven, 0, 3.5, 4},
        RoundCase{rmHalfEven, 0, -2.5, -2}, RoundCase{rmHalfEven, 0, 2.6, 3},
        RoundCase{rmHalfPos, 0, 2.5, 3}, RoundCase{rmHalfPos, 0, -2.5, -2},
        RoundCase{rmHalfNeg, 0, 2.5, 2}, RoundCase{rmHalfNeg, 0, -2.5, -3},
        RoundCase{rmHalfDown, 0, 2.5, 2}, RoundCase{rmHalfDown, 0, -2.5, -2},
        RoundCase{rmHalfUp, 0, 2.5, 3}, RoundCase{rmHalfUp, 0, -2.5, -3},
        RoundCase{rmRndNeg, 0, 2.7, 2}, RoundCase{rmRndNeg, 0, -2.3, -3},
        RoundCase{rmRndPos, 0, 2.7, 3}, RoundCase{rmRndPos, 0, -2.3, -2},
        RoundCase{rmRndDown, 0, 2.7, 2}, RoundCase{rmRndDown, 0, -2.7, -2},
        RoundCase{rmRndUp, 0, 2.3, 3}, RoundCase{rmRndUp, 0, -2.3, -3},
        RoundCase{rmRndNeg, 0, 2.0, 2}, RoundCase{rmRndPos, 0, 2.0, 2},
        RoundCase{rmRndDown, 0, 2.0, 2}, RoundCase{rmRndUp, 0, 2.0, 2},
        // 1.005 is stored just below the tie; the tolerance makes it one.
        RoundCase{rmHalfUp, 2, 1.005, 1.01}, RoundCase{rmHalfUp, -2, 1250, 1300},
        RoundCase{rmHalfEven, -2, 1250, 1200}, RoundCase{rmHalfDown, 2, -1.005, -1.0},
        // Ties read from text stay ties.
        RoundCase{rmHalfEven, 2, 0.125, 0.12}, RoundCase{rmHalfUp, 2, 0.125, 0.13},
        RoundCase{rmHalfEven, 2, 2.675, 2.68}, RoundCase{rmHalfDown, 2, 2.675, 2.67},
        RoundCase{rmHalfEven, 2, 123456789012.345, 123456789012.34},
        RoundCase{rmNone, 0, 2.7, 2.7}),
    CaseName);

// A zero result is always +0, whatever the mode and the sign of the value.
TEST(RoundValue, ZeroHasNoSign)
{
    for (std::int32_t mode = rmHalfEven; mode <= rmRndUp; ++mode)
        for (double v : {0.2, -0.2, -0.004, -0.0})
            for (std::int32_t digits : {0, 2}) {
                const long double r = RoundValue(digits, mode, v);
                if (r == 0.0L) {
                    EXPECT_FALSE(std::signbit(r)) << "mode " << mode << " digits " << digits
                                                  << " value " << v;
                }
            }
}

// Where the relative tolerance would reach half a unit of the last kept digit
// it is capped, so that an exact value stays itself under every mode.
TEST(RoundValue, LargeExactValuesStayThemselves)
{
    const struct {
        std::int32_t Digits;
        double Value;
    } cases[] = {
        {0, 1e15}, {0, -1e15}, {6, 974288581.5}, {6, -974288581.5}, {2, 123456789012.25},
        {0, 4503599627370495.0}, {0, 9007199254740991.0}, {-3, 1e18},
    };
    for (const auto &c : cases)
        for (std::int32_t mode = rmHalfEven; mode <= rmRndUp; ++mode)
            EXPECT_EQ(static_cast<double>(RoundValue(c.Digits, mode, c.Value)), c.Value)
                << "mode " << mode << " digits " << c.Digits << " value " << c.Value;
}

// From 1e7 up the tolerance is as wide as the last digits a double holds:
// a value whose shortest text already has the asked decimals stays itself,
// and ties and directed modes are read from that text.
TEST(RoundValue, LargeValuesRoundOnTheirShortestDecimalText)
{
    for (std::int32_t mode = rmHalfEven; mode <= rmRndUp; ++mode) {
        EXPECT_EQ(static_cast<double>(RoundValue(6, mode, 4503599627.370497)), 4503599627.370497) << mode;
        EXPECT_EQ(static_cast<double>(RoundValue(6, mode, -8424720999.999994)), -8424720999.999994) << mode;
    }
    // Values of 8 to 16 significant digits with 0 to 8 decimals, at every
    // magnitude from 1e7 to 1e15, under every mode.
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    const auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return seed >> 11;
    };
    int checked = 0;
    for (int k = 0; k < 3000; ++k) {
        const int whole = 8 + static_cast<int>(next() % 9);
        const int decimals = static_cast<int>(next() % 9);
        if (whole + decimals > 16)
            continue;
        std::string text = next() % 2 ? "-" : "";
        text += std::to_string(1 + next() % 9);
        for (int i = 1; i < whole + decimals; ++i)
            text += std::to_string(next() % 10);
        text.insert(text.size() - static_cast<std::size_t>(decimals), decimals ? "." : "");
        const double value = std::stod(text);
        for (std::int32_t mode = rmHalfEven; mode <= rmRndUp; ++mode)
            for (std::int32_t digits : {decimals, decimals + 1, 9})
                ASSERT_EQ(static_cast<double>(RoundValue(digits, mode, value)), value)
                    << text << " mode " << mode << " digits " << digits;
        ++checked;
    }
    EXPECT_GT(checked, 1000);

    struct Case {
        std::int32_t Mode;
        std::int32_t Digits;
        double Value;
        double Expected;
    };
    const Case cases[] = {
        {rmHalfEven, 2, 12345678.125, 12345678.12},   {rmHalfUp, 2, 12345678.125, 12345678.13},
        {rmHalfPos, 2, -12345678.125, -12345678.12},  {rmHalfNeg, 2, -12345678.125, -12345678.13},
        {rmHalfDown, 2, 12345678.125, 12345678.12},   {rmHalfEven, 5, 4503599627.370495, 4503599627.3705},
        {rmHalfNeg, 5, -8424720999.999995, -8424721000}, {rmHalfPos, 5, -8424720999.999995, -8424720999.99999},
        {rmRndNeg, 5, 4503599627.370497, 4503599627.37049}, {rmRndPos, 5, 4503599627.370491, 4503599627.3705},
        {rmRndDown, 3, -98765432.1239, -98765432.123}, {rmRndUp, 3, -98765432.1231, -98765432.124},
        {rmHalfEven, -3, 123456789012.5, 123456789000}, {rmHalfUp, -4, 98765432.1, 98770000},
        {rmRndNeg, -1, -12345678.9, -12345680},      {rmHalfEven, 0, 12345678.5, 12345678},
        {rmHalfEven, 0, 12345679.5, 12345680},       {rmHalfDown, 0, -0.4e8 - 0.5, -40000000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(static_cast<double>(RoundValue(c.Digits, c.Mode, c.Value)), c.Expected)
            << "mode " << c.Mode << " digits " << c.Digits << " value " << std::setprecision(17) << c.Value;
}

// From 1e7 up as below it, a value within the relative tolerance of a tie is
// a tie under each to-nearest mode; one just outside it is not.
TEST(RoundValue, LargeValuesNearATieAreTies)
{
    const struct {
        std::int32_t Mode;
        std::int32_t Digits;
        double Value;
        double Expected;
    } cases[] = {
        {rmHalfEven, 2, 884380146.0349998, 884380146.04}, {rmHalfUp, 2, -884380146.0349998, -884380146.04},
        {rmHalfDown, 2, 884380146.0350002, 884380146.03}, {rmHalfEven, 2, 884380146.0250002, 884380146.02},
        {rmHalfPos, 2, -884380146.0350002, -884380146.03}, {rmHalfNeg, 2, 884380146.0350002, 884380146.03},
        {rmHalfUp, 2, 884380146.034999, 884380146.03},     {rmHalfDown, 2, 884380146.035001, 884380146.04},
        {rmHalfUp, 0, 123456789012.49998, 123456789013},  {rmHalfUp, -3, 123456789499.99998, 123456790000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(static_cast<double>(RoundValue(c.Digits, c.Mode, c.Value)), c.Expected)
            << "mode " << c.Mode << " digits " << c.Digits << " value " << std::setprecision(17) << c.Value;
}

TEST(RoundValue, LeavesNanAndInfinityAlone)
{
    EXPECT_TRUE(std::isnan(RoundValue(0, rmHalfUp, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(RoundValue(2, rmRndUp, std::numeric_limits<long double>::infinity()),
              std::numeric_limits<long double>::infinity());
    EXPECT_TRUE(IsNanOrInfinity(-std::numeric_limits<long double>::infinity()));
    EXPECT_FALSE(IsNanOrInfinity(1e300L));
}

TEST(RoundValue, ScaledBeyondSixtyFourBitsStaysTheValue)
{
    EXPECT_DOUBLE_EQ(static_cast<double>(RoundValue(2, rmHalfUp, 1e30)), 1e30);
}

// A digit count from the SQL text may be anything: scales past the extended
// range give a value that is not finite (the SQL layer reports it), at once.
TEST(RoundValue, DigitCountsPastTheExtendedRangeAreNotFinite)
{
    for (std::int32_t digits : {5000, std::numeric_limits<std::int32_t>::max(),
                                -std::numeric_limits<std::int32_t>::max()})
        EXPECT_TRUE(IsNanOrInfinity(RoundValue(digits, rmHalfEven, 72))) << digits;
    // From 1e7 up: as many decimals as asked stays the value, a scale past the range is not finite.
    for (std::int32_t digits : {5000, std::numeric_limits<std::int32_t>::max()})
        EXPECT_EQ(RoundValue(digits, rmRndUp, 12345678.5), 12345678.5L) << digits;
    for (std::int32_t digits : {-5000, std::numeric_limits<std::int32_t>::min()})
        EXPECT_TRUE(IsNanOrInfinity(RoundValue(digits, rmRndUp, 12345678.5))) << digits;
}

} // namespace
