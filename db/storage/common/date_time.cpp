/*
 * Converts between doubles counting days and the engine's integer day number and milliseconds, and
 * parses SQL texts into such doubles. The combined conversions treat the date half and the time
 * half separately. Parsing passes one position from digit group to digit group, and the encoders
 * run only once the whole text has matched, so a false result leaves the caller's Value untouched.
 */
#include "db/storage/common/date_time.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr double kMsPerDay = 86400000.0;

std::int32_t checkedInt32(double v)
{
    // Negated so that NaN, which fails both comparisons, throws too instead of reaching the cast.
    if (!(v >= std::numeric_limits<std::int32_t>::min() &&
          v <= std::numeric_limits<std::int32_t>::max()))
        throw std::overflow_error("Integer overflow");
    return static_cast<std::int32_t>(v);
}

// Reads the digit groups of Counts from the start of Text; the text may
// end at most one character after the last group.
template <std::size_t N>
bool readGroups(std::string_view Text, const int (&Counts)[N], std::uint16_t (&Values)[N])
{
    std::size_t pos = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (!ReadSQLDigitGroup(Text, Counts[i], Values[i], pos))
            return false;
    // Each group leaves pos one past its ending character: "2024-01-05" has size 10 and ends with
    // pos 11, so one trailing character still passes and two fail.
    return pos >= Text.size();
}

} // namespace

double KLDDateToDateTime(std::int32_t Date)
{
    return static_cast<double>(Date) - KLDDateDelta;
}

std::int32_t DateTimeToKLDDate(double Value)
{
    return checkedInt32(std::trunc(Value) + KLDDateDelta);
}

double KLDTimeToDateTime(std::int32_t Time)
{
    double days = Time / kMsPerDay;
    // Drops whole days: 129600000 ms is 1.5 days and gives 0.5.
    return days - std::trunc(days);
}

std::int32_t DateTimeToKLDTime(double Value)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return checkedInt32(std::nearbyint((Value - std::trunc(Value)) * kMsPerDay));
}

double KLDDateTimeToDateTime(const TKLDDateTime &Value)
{
    return KLDDateToDateTime(Value.Date) + KLDTimeToDateTime(Value.Time);
}

TKLDDateTime DateTimeToKLDDateTime(double Value)
{
    return {DateTimeToKLDDate(Value), DateTimeToKLDTime(Value)};
}

bool ReadSQLDigitGroup(std::string_view Text, int Count, std::uint16_t &Value, std::size_t &Pos)
{
    std::size_t end = Pos;
    while (end < Text.size() && Text[end] >= '0' && Text[end] <= '9')
        ++end;
    // Pos is already past the end when the previous group finished the text; no digits are read
    // then.
    const bool ok = Pos <= Text.size() && static_cast<int>(end - Pos) == Count;
    if (ok) {
        unsigned v = 0;
        for (std::size_t i = Pos; i < end; ++i)
            v = v * 10 + static_cast<unsigned>(Text[i] - '0');
        Value = static_cast<std::uint16_t>(v);
    }
    Pos = end + 1;
    return ok;
}

bool TryParseSQLDate(std::string_view Text, double &Value)
{
    std::uint16_t v[3];
    if (!readGroups(Text, {4, 2, 2}, v))
        return false;
    Value = EncodeDate(v[0], v[1], v[2]);
    return true;
}

bool TryParseSQLTime(std::string_view Text, double &Value)
{
    std::uint16_t v[3];
    if (!readGroups(Text, {2, 2, 2}, v))
        return false;
    Value = EncodeTime(v[0], v[1], v[2], 0);
    return true;
}

bool TryParseSQLDateTime(std::string_view Text, double &Value)
{
    std::uint16_t v[6];
    if (!readGroups(Text, {4, 2, 2, 2, 2, 2}, v))
        return false;
    Value = EncodeDateTime(v[0], v[1], v[2], v[3], v[4], v[5], 0);
    return true;
}
