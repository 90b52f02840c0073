#include "db/sql/rounding.h"

#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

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

// From here up a double holds too few decimals for the tolerance to stay
// below its last digits; below it the tolerance agrees with decimal rounding.
constexpr long double DecimalTextFrom = 1e7L;

// Whether a rounding whose dropped digits are not all zero moves the kept
// magnitude up by one unit, given how the dropped part compares with half a
// unit (Half: -1 below, 0 a tie, 1 above), the kept last digit and the sign.
bool RoundsAway(std::int32_t Mode, int Half, bool OddKept, bool Negative)
{
    switch (Mode) {
    case rmHalfEven: return Half > 0 || (Half == 0 && OddKept);
    case rmHalfPos: return Half > 0 || (Half == 0 && !Negative);
    case rmHalfNeg: return Half > 0 || (Half == 0 && Negative);
    case rmHalfDown: return Half > 0;
    case rmHalfUp: return Half >= 0;
    case rmRndNeg: return Negative;
    case rmRndPos: return !Negative;
    case rmRndDown: return false;
    default: return true;
    }
}

// Decimal rounding of the shortest text that reads back as Value: a text
// with no more decimals than asked stays itself, the directed modes read the
// dropped digits exactly, and a dropped part within the tolerance of half a
// unit is a tie, as below 1e7.
std::optional<double> RoundShortestText(std::int32_t Digits, std::int32_t Mode, double Value)
{
    char text[40];
    const auto [end, error] = std::to_chars(text, text + sizeof text, Value, std::chars_format::scientific);
    if (error != std::errc())
        return std::nullopt;
    // "-d.ddde+XX": the digits and the power of ten of the first one.
    const std::string written(text, end);
    const bool negative = written[0] == '-';
    const std::size_t e = written.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (written[i] != '.')
            digits += written[i];
    const long exponent = std::strtol(written.c_str() + e + 1, nullptr, 10);
    const long count = static_cast<long>(digits.size());
    // The text already has no more decimals than asked.
    if (count - 1 - exponent <= Digits)
        return Value;
    const long kept = exponent + 1 + Digits;
    std::uint64_t units = 0;
    for (long i = 0; i < kept; ++i)
        units = units * 10 + static_cast<std::uint64_t>(digits[static_cast<std::size_t>(i)] - '0');
    // With no kept digit the dropped part is below a tenth of a unit.
    int half = -1;
    if (kept >= 0) {
        // The dropped part, in units of the last kept digit.
        const long double dropped =
            std::strtold(("0." + digits.substr(static_cast<std::size_t>(kept))).c_str(), nullptr);
        const long double tolerance =
            std::fmin((static_cast<long double>(units) + dropped) * KLDRoundFuzz, MaxTolerance);
        half = dropped > 0.5L + tolerance ? 1 : dropped < 0.5L - tolerance ? -1 : 0;
    }
    if (RoundsAway(Mode, half, units % 2 != 0, negative))
        ++units;
    if (units == 0)
        return 0.0;
    const std::string rounded = (negative ? "-" : "") + std::to_string(units) + "e" +
                                std::to_string(-static_cast<std::int64_t>(Digits));
    double result = 0;
    if (std::from_chars(rounded.data(), rounded.data() + rounded.size(), result).ec != std::errc())
        return std::nullopt;
    return result;
}

} // namespace

bool IsNanOrInfinity(long double Value)
{
    return !std::isfinite(Value);
}

long double RoundValue(std::int32_t Digits, std::int32_t Mode, long double Value)
{
    const double value = static_cast<double>(Value);
    if (Mode > rmNone && Mode <= rmRndUp && std::isfinite(Value) && std::fabs(Value) >= DecimalTextFrom &&
        static_cast<long double>(value) == Value)
        if (const std::optional<double> rounded = RoundShortestText(Digits, Mode, value))
            return *rounded;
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
