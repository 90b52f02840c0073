#include "db/sql/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <iomanip>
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
}

} // namespace
