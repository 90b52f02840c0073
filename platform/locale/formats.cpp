#include "platform/locale/formats.h"

#include "platform/locale/calendar.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace platform {

namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Reads 1 to maxDigits digits at i.
bool readNumber(std::string_view s, std::size_t &i, int maxDigits, int &value, int &digits)
{
    value = 0;
    digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < maxDigits) {
        value = value * 10 + (s[i++] - '0');
        ++digits;
    }
    return digits > 0 && !(i < s.size() && s[i] >= '0' && s[i] <= '9');
}

bool expect(std::string_view s, std::size_t &i, char c)
{
    if (i < s.size() && s[i] == c) {
        ++i;
        return true;
    }
    return false;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool parseDateAt(std::string_view s, std::size_t &i, double &value)
{
    const char sep = Formats().DateSeparator;
    // The form dates are written in, two-digit day and month and four-digit
    // year, read at fixed places; the same day as the general reading below.
    if (const std::string_view d = s.substr(i); d.size() >= 10 && d[2] == sep && d[5] == sep &&
                                                isDigit(d[0]) && isDigit(d[1]) && isDigit(d[3]) &&
                                                isDigit(d[4]) && isDigit(d[6]) && isDigit(d[7]) &&
                                                isDigit(d[8]) && isDigit(d[9]) && (d.size() == 10 || !isDigit(d[10]))) {
        i += 10;
        return TryEncodeDate((d[6] - '0') * 1000 + (d[7] - '0') * 100 + (d[8] - '0') * 10 + (d[9] - '0'),
                             (d[3] - '0') * 10 + (d[4] - '0'), (d[0] - '0') * 10 + (d[1] - '0'), value);
    }
    int day, month, year, n;
    if (!readNumber(s, i, 2, day, n) || !expect(s, i, sep) || !readNumber(s, i, 2, month, n) ||
        !expect(s, i, sep) || !readNumber(s, i, 4, year, n) || n == 3)
        return false;
    if (n <= 2)
        year += 2000;
    return TryEncodeDate(year, month, day, value);
}

bool parseTimeAt(std::string_view s, std::size_t &i, double &value)
{
    const char sep = Formats().TimeSeparator;
    int hour, minute, second = 0, n;
    if (!readNumber(s, i, 2, hour, n) || !expect(s, i, sep) || !readNumber(s, i, 2, minute, n) ||
        n != 2)
        return false;
    if (expect(s, i, sep) && (!readNumber(s, i, 2, second, n) || n != 2))
        return false;
    return TryEncodeTime(hour, minute, second, 0, value);
}

// The text of value when it is the double nearest to a decimal m / 10^k of
// at most 15 significant digits, 1E-4 <= |value| < 1E15, k <= 7: "%.15G"
// rounds such a value back to that decimal, in fixed notation. The text is
// written backwards so that it ends at end; nullptr leaves other values to
// the general path.
char *writeShortDecimal(double value, char separator, char *end)
{
    static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    const double a = std::fabs(value);
    if (!(a >= 1e-4 && a < 1e15))
        return nullptr;
    for (int k = 0; k < static_cast<int>(std::size(kPowers)); ++k) {
        const double scaled = std::nearbyint(a * kPowers[k]);
        if (scaled >= 1e15)
            return nullptr;
        if (scaled / kPowers[k] != a)
            continue;
        // The first k that holds the value leaves no trailing zero: with
        // one, k - 1 would have held it already.
        auto m = static_cast<std::uint64_t>(scaled);
        char *p = end;
        for (int i = 0; i < k; ++i, m /= 10)
            *--p = static_cast<char>('0' + m % 10);
        if (k > 0)
            *--p = separator;
        do
            *--p = static_cast<char>('0' + m % 10);
        while ((m /= 10) != 0);
        if (value < 0)
            *--p = '-';
        return p;
    }
    return nullptr;
}

// A decimal of at most 15 significant digits and 22 decimals, written
// [sign]digits[separator digits]: m / 10^k of two doubles that hold them
// exactly is the correctly rounded value, as the general path reads it.
// False leaves every other text to that path.
bool parseShortDecimal(std::string_view s, double &value)
{
    static constexpr double kPowers[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char separator = Formats().DecimalSeparator;
    std::size_t i = 0;
    const bool negative = s[0] == '-';
    if (negative || s[0] == '+')
        ++i;
    std::uint64_t m = 0;
    int digits = 0;
    const std::size_t intStart = i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits)
        m = m * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (i == intStart)
        return false;
    int decimals = 0;
    if (i < s.size()) {
        if (s[i] != separator || separator == '.')
            return false;
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits, ++decimals)
            m = m * 10 + static_cast<std::uint64_t>(s[i] - '0');
        if (decimals == 0 || i < s.size())
            return false;
    }
    if (digits > 15 || decimals >= static_cast<int>(std::size(kPowers)))
        return false;
    const double v = static_cast<double>(m) / kPowers[decimals];
    value = negative ? -v : v;
    return true;
}

} // namespace

const LocaleFormats &Formats()
{
    static const LocaleFormats formats;
    return formats;
}

std::string FormatDate(double value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    // Years 0 to 9999 are written digit by digit, as printf writes them.
    if (y >= 0 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31) {
        char buf[10] = {char('0' + d / 10), char('0' + d % 10),          '/',
                        char('0' + m / 10), char('0' + m % 10),          '/',
                        char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                        char('0' + y % 10)};
        return std::string(buf, sizeof buf);
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, m, y);
    return buf;
}

std::string FormatTime(double value)
{
    int h, n, s, ms;
    DecodeTime(value, h, n, s, ms);
    if (h >= 0 && h <= 99 && n >= 0 && n <= 59 && s >= 0 && s <= 59) {
        const char buf[8] = {char('0' + h / 10), char('0' + h % 10), ':', char('0' + n / 10),
                             char('0' + n % 10), ':',                 char('0' + s / 10), char('0' + s % 10)};
        return std::string(buf, sizeof buf);
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, n, s);
    return buf;
}

std::string FormatDateTime(double value)
{
    int h, n, s, ms;
    DecodeTime(value, h, n, s, ms);
    if (h == 0 && n == 0 && s == 0)
        return FormatDate(value);
    return FormatDate(value) + ' ' + FormatTime(value);
}

bool TryParseDate(std::string_view text, double &value)
{
    text = trim(text);
    std::size_t i = 0;
    return parseDateAt(text, i, value) && i == text.size();
}

bool TryParseTime(std::string_view text, double &value)
{
    text = trim(text);
    std::size_t i = 0;
    return parseTimeAt(text, i, value) && i == text.size();
}

bool TryParseDateTime(std::string_view text, double &value)
{
    text = trim(text);
    std::size_t i = 0;
    double date, time = 0;
    if (!parseDateAt(text, i, date))
        return false;
    if (i < text.size()) {
        if (text[i] != ' ')
            return false;
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (!parseTimeAt(text, i, time) || i != text.size())
            return false;
    }
    value = date < 0 ? date - time : date + time;
    return true;
}

std::string FormatFloat(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buf[40];
    // Amounts and quantities are mostly short decimals, written directly.
    if (char *begin = writeShortDecimal(value, Formats().DecimalSeparator, std::end(buf)))
        return std::string(begin, std::end(buf));
    // A zero reads "0" whatever its sign: an amount is never "-0". The text
    // is printf's "%.15G", which to_chars gives without the stream machinery.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value == 0 ? 0.0 : value,
                                         std::chars_format::general, 15);
    std::string out(buf, ec == std::errc() ? end : buf);
    for (char &c : out)
        if (c == '.')
            c = Formats().DecimalSeparator;
        else if (c == 'e')
            c = 'E';
    return out;
}

bool TryParseFloat(std::string_view text, double &value)
{
    text = trim(text);
    if (text.empty() || text.size() > 64)
        return false;
    if (parseShortDecimal(text, value))
        return true;
    // The number is read from a copy on the stack that has the point.
    char s[64];
    const char separator = Formats().DecimalSeparator;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '.')
            return false;
        s[i] = text[i] == separator ? '.' : text[i];
    }
    const char *first = s;
    if (*first == '+')
        ++first;
    auto [end, ec] = std::from_chars(first, s + text.size(), value);
    return ec == std::errc() && end == s + text.size();
}

} // namespace platform
