#include "db/sql/rounding.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdlib>

const double KLDRoundFuzz = std::bit_cast<double>(std::uint64_t{0x3CC3C0000001E5EDull});

namespace {

// In units of the last kept digit.
constexpr long double MaxTolerance = 0.25L;

// Nearest 64-bit integer, ties to even, whatever rounding mode is current.
long double NearestEven(long double x)
{
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyintl(x);
    std::fesetround(saved);
    return r;
}

} // namespace

bool IsNanOrInfinity(long double Value)
{
    return !std::isfinite(Value);
}

long double RoundValue(std::int32_t Digits, std::int32_t Mode, long double Value)
{
    return RoundValueFuzz(Digits, Mode, KLDRoundFuzz, Value);
}

long double RoundValueFuzz(std::int32_t Digits, std::int32_t Mode, long double Fuzz,
                           long double Value)
{
    if (IsNanOrInfinity(Value) || Mode == rmNone)
        return Value;
    // Past the extended range the scale stays infinite: a digit count from
    // outside input must not cost billions of steps to get there.
    long double p = 1.0L;
    for (std::int64_t n = std::llabs(static_cast<std::int64_t>(Digits)); n > 0 && std::isfinite(p); --n)
        p *= 10.0L;
    long double t = std::fabs(Value * Fuzz);
    long double g;
    if (Digits >= 0) {
        t *= p;
        g = Value * p;
    } else {
        t /= p;
        g = Value / p;
    }
    // The tolerance grows with the value; past a quarter of the last kept
    // digit it would stop being noise, and at half of it an exact value would
    // move to its neighbour.
    t = std::fmin(t, MaxTolerance);
    long double i = 0.0L;
    switch (Mode) {
    case rmHalfEven: {
        const long double a = NearestEven(g - t);
        const long double b = NearestEven(g + t);
        i = std::fmod(a, 2.0L) != 0.0L ? b : a;
        break;
    }
    case rmHalfPos: i = NearestEven(g + t); break;
    case rmHalfNeg: i = NearestEven(g - t); break;
    case rmHalfDown: i = NearestEven(std::fabs(g) - t); break;
    case rmHalfUp: i = NearestEven(std::fabs(g) + t); break;
    case rmRndNeg: i = NearestEven(g + t - 0.5L); break;
    case rmRndPos: i = NearestEven(g - t + 0.5L); break;
    case rmRndDown: i = NearestEven(std::fabs(g) + t - 0.5L); break;
    case rmRndUp: i = NearestEven(std::fabs(g) - t + 0.5L); break;
    default: return Value;
    }
    long double result = Digits >= 0 ? i / p : i * p;
    const bool absolute = Mode == rmHalfDown || Mode == rmHalfUp || Mode == rmRndDown ||
                          Mode == rmRndUp;
    if (absolute && Value < 0.0L)
        result = -result;
    // A zero amount has no sign: it must never read "-0".
    return result == 0.0L ? 0.0L : result;
}
