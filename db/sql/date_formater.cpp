/*
 * Cuts a date mask into a list of keyword and literal elements once, then walks that list for each
 * conversion. ToDate moves a reader over the input element by element and puts the day and the
 * time together at the end; ToString decodes the number first and appends text per element. The
 * list does not change after construction, and the size and type of a result are worked out from
 * it alone. Keywords and TDateFormatType must stay in the same order, since an index into one is
 * cast to the other.
 */
#include "db/sql/date_formater.h"

#include "db/sql/locale_services.h"
#include "db/sql/value_conversion.h"
#include "db/storage/common/exception.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace {

// One keyword per element, in element order.
constexpr std::array<std::string_view, dfText> Keywords = {
    "YYYY", "YY", "YEAR", "Q", "MONTH", "MON", "MM", "M", "RM", "DDD", "DD", "DAY", "DY",
    "DW",   "D",  "HH12", "HH24", "HH", "H12", "H24", "H", "NN", "N", "SS", "S", "AMPM"};

// Gives 5, the length of MONTH, which bounds the first candidate the constructor tries at each
// position.
constexpr std::size_t LongestKeyword()
{
    std::size_t n = 0;
    for (std::string_view k : Keywords)
        n = k.size() > n ? k.size() : n;
    return n;
}

// Indexed by month - 1. The longest entry, VIII, is the 4 characters GetStringMaxSize counts for
// dfRM.
constexpr std::array<std::string_view, 12> RomanMonths = {
    "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

// From the decoded parts, not by encoding 1 January again: a stored day
// number can decode to a year (0, say) that the encoder refuses.
int DayOfYear(int Year, int Month, int Day)
{
    static constexpr std::array<int, 12> DaysBefore = {0,   31,  59,  90,  120, 151,
                                                       181, 212, 243, 273, 304, 334};
    const bool leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    // 1 March is 59 + 1 = 60, and 61 in a leap year.
    return DaysBefore[static_cast<std::size_t>(Month - 1)] + Day + (leap && Month > 2 ? 1 : 0);
}

// Both tests rely on the order of TDateFormatType: date elements up to dfD, then time elements up
// to dfAMPM. dfText comes last and belongs to neither.
bool IsDateElement(TDateFormatType T) { return T <= dfD; }
bool IsTimeElement(TDateFormatType T) { return T >= dfHH12 && T <= dfAMPM; }

std::string UpperAscii(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

// Pads on the left and never cuts: 7 in width 2 gives "07", 123 in width 2 stays "123".
std::string Digits(int v, int width)
{
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// Reads the mask's numbers out of a text, from a 0-based position.
class TReader {
public:
    // Keeps a reference, so the text must outlive the reader.
    explicit TReader(const std::string &Text) : FText(Text) {}

    int Read(std::size_t n)
    {
        // FPos can lie past the end after a skip or a short read; the min keeps substr from
        // throwing and the part is then empty.
        const std::string part = FText.substr(std::min(FPos, FText.size()), n);
        FPos += n;
        std::int64_t v = 0;
        // The exception type matters: the TODATE node catches std::invalid_argument and turns it
        // into its own error.
        if (!TryTextToInteger(part, false, v))
            throw std::invalid_argument("'" + part + "' is not a valid integer value");
        return static_cast<int>(v);
    }

    // One digit, or two when a digit follows the first.
    int ReadOneOrTwo()
    {
        // Only the second character decides: "7/12" reads 1 character because of the "/", "12/7"
        // reads 2.
        const bool two = FPos + 1 < FText.size() && FText[FPos + 1] >= '0' && FText[FPos + 1] <= '9';
        return Read(two ? 2 : 1);
    }

    std::string Take(std::size_t n)
    {
        const std::string part = FText.substr(std::min(FPos, FText.size()), n);
        FPos += n;
        return part;
    }

    void Skip(std::size_t n) { FPos += n; }

private:
    const std::string &FText;
    std::size_t FPos = 0;
};

} // namespace

TDateFormater::TDateFormater(const std::string &DateFormat)
{
    const std::string_view mask = DateFormat;
    std::size_t literalStart = 0;
    // Stores the pending literal, from literalStart up to end, as one element; an empty run adds
    // nothing. literalStart must move on after each keyword or quoted text, or the same characters
    // would be stored again.
    auto flushLiteral = [&](std::size_t end) {
        if (end > literalStart)
            FDateFormat.push_back({dfText, std::string(mask.substr(literalStart, end - literalStart))});
    };
    std::size_t i = 0;
    while (i < mask.size()) {
        const char c = mask[i];
        if (c == '\'' || c == '"') {
            flushLiteral(i);
            // A quoted text ends at the next quote of the same kind, or at the end of the mask
            // when there is none. The quotes themselves are not stored.
            const std::size_t close = mask.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? mask.size() : close;
            FDateFormat.push_back({dfText, std::string(mask.substr(i + 1, end - i - 1))});
            i = close == std::string_view::npos ? mask.size() : close + 1;
            literalStart = i;
            continue;
        }
        std::size_t matched = 0;
        TDateFormatType type = dfText;
        // Tries 5 characters, or what is left of the mask, down to 1. For "HH24:NN" the candidate
        // "HH24:" fails and "HH24" matches before "HH" is ever tried.
        for (std::size_t len = std::min(LongestKeyword(), mask.size() - i); len > 0 && !matched; --len) {
            const std::string candidate = UpperAscii(mask.substr(i, len));
            for (std::size_t k = 0; k < Keywords.size(); ++k)
                if (Keywords[k] == candidate) {
                    matched = len;
                    type = static_cast<TDateFormatType>(k);
                    break;
                }
        }
        // The character joins the running literal, which is stored before the next keyword or at
        // the end.
        if (!matched) {
            ++i;
            continue;
        }
        flushLiteral(i);
        FDateFormat.push_back({type, std::string(mask.substr(i, matched))});
        i += matched;
        literalStart = i;
    }
    flushLiteral(mask.size());
}

double TDateFormater::ToDate(const std::string &str) const
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    TReader in(str);
    for (const TDateFormatToken &t : FDateFormat) {
        switch (t.TokenType) {
        case dfYYYY:
        case dfYEAR: year = in.Read(4); break;
        case dfYY: {
            const int v = in.Read(2);
            // 29 becomes 2029 and 30 becomes 1930.
            year = v < 30 ? 2000 + v : 1900 + v;
            break;
        }
        // The first month of the quarter: 2 gives 3 * 2 - 2 = 4. The day still has to come from
        // another element.
        case dfQ: month = 3 * in.Read(1) - 2; break;
        case dfMM: month = in.Read(2); break;
        case dfM: month = in.ReadOneOrTwo(); break;
        case dfDD: day = in.Read(2); break;
        case dfD: day = in.ReadOneOrTwo(); break;
        case dfHH24: hour = in.Read(2); break;
        case dfHH12:
        case dfHH:
        case dfH12:
        case dfH24:
        case dfH: hour = in.ReadOneOrTwo(); break;
        case dfNN: minute = in.Read(2); break;
        case dfN: minute = in.ReadOneOrTwo(); break;
        case dfSS: second = in.Read(2); break;
        case dfS: second = in.ReadOneOrTwo(); break;
        case dfAMPM: {
            const std::string found = in.Take(2);
            const std::string word = UpperAscii(found);
            if (word == "PM")
                hour += 12;
            else if (word != "AM")
                throw EKLDException(kErrAmPmWordExpected, {found});
            break;
        }
        // dfRM, dfDY and dfDW land here too, so they never set a month or a day.
        default: in.Skip(t.Text.size()); break;
        }
    }
    // One missing or zero part drops the whole date, without an error, and leaves a time of day on
    // day 0.
    const double date = (year == 0 || month == 0 || day == 0) ? 0.0 : KLDEncodeDate(year, month, day);
    // With day -1 and 06:00 the result below is -1 - 0.25 = -1.25.
    const double time = KLDEncodeTime(hour, minute, second, 0);
    // Before 1899-12-30 the day counts down while the time still counts up.
    return date < 0 ? date - time : date + time;
}

std::string TDateFormater::ToString(double dt) const
{
    int year, month, day, hour, minute, second, ms;
    KLDDecodeDate(dt, year, month, day);
    KLDDecodeTime(dt, hour, minute, second, ms);
    const double whole = std::trunc(dt);
    // ISO weekday, Monday 1 to Sunday 7. Day 0 was a Saturday: (0 + 5) % 7 + 1 = 6. The second
    // remainder keeps earlier days in range: -6 gives -1, then 6, then 7, a Sunday.
    const int isoDay = static_cast<int>(((static_cast<long long>(whole) + 5) % 7 + 7) % 7) + 1;
    std::string out;
    for (const TDateFormatToken &t : FDateFormat) {
        switch (t.TokenType) {
        case dfYYYY:
        case dfYEAR: out += Digits(year, 4); break;
        case dfYY: out += Digits(year % 100, 2); break;
        case dfQ: out += std::to_string((month - 1) / 3 + 1); break;
        case dfMONTH: out += KLDLongMonthName(month); break;
        case dfMON: out += KLDShortMonthName(month); break;
        case dfMM: out += Digits(month, 2); break;
        case dfM: out += std::to_string(month); break;
        case dfRM: out += RomanMonths[static_cast<std::size_t>(month - 1)]; break;
        case dfDDD: out += KLDShortDayName(isoDay); break;
        case dfDD: out += Digits(day, 2); break;
        case dfDAY: out += KLDLongDayName(isoDay); break;
        case dfDY: out += std::to_string(DayOfYear(year, month, day)); break;
        case dfDW: out += std::to_string(isoDay); break;
        case dfD: out += std::to_string(day); break;
        case dfHH12:
        case dfHH: out += Digits(hour % 12, 2); break;
        case dfHH24: out += Digits(hour, 2); break;
        case dfH12:
        case dfH: out += std::to_string(hour % 12); break;
        case dfH24: out += std::to_string(hour); break;
        case dfNN: out += Digits(minute, 2); break;
        case dfN: out += std::to_string(minute); break;
        case dfSS: out += Digits(second, 2); break;
        case dfS: out += std::to_string(second); break;
        case dfAMPM: out += hour >= 12 ? "PM" : "AM"; break;
        case dfText: out += t.Text; break;
        }
    }
    return out;
}

// Adds one width per element without formatting a value; the default of 2 covers the two-digit
// numbers and AM/PM. "DD/MM/YYYY" gives 2 + 1 + 2 + 1 + 4 = 10.
std::int32_t TDateFormater::GetStringMaxSize() const
{
    std::int32_t size = 0;
    for (const TDateFormatToken &t : FDateFormat) {
        switch (t.TokenType) {
        case dfYYYY:
        case dfYEAR:
        case dfRM:
        case dfDY: size += 4; break;
        case dfQ: size += 1; break;
        case dfMONTH: size += 9; break;
        case dfMON:
        case dfDDD: size += 3; break;
        case dfDAY: size += 12; break;
        case dfText: size += static_cast<std::int32_t>(t.Text.size()); break;
        default: size += 2; break;
        }
    }
    return size;
}

// A mask with both kinds of elements, or with literals only, gives aftDateTime.
TKLDAdvancedFieldType TDateFormater::GetDataType() const
{
    bool date = false, time = false;
    for (const TDateFormatToken &t : FDateFormat) {
        date = date || IsDateElement(t.TokenType);
        time = time || IsTimeElement(t.TokenType);
    }
    if (date && !time)
        return aftDate;
    if (time && !date)
        return aftTime;
    return aftDateTime;
}

std::string TDateFormater::DebugGetTotenList() const
{
    std::string out;
    int n = 0;
    for (const TDateFormatToken &t : FDateFormat) {
        out += std::to_string(++n);
        // dfText has no entry in Keywords, so it must not be used as an index there.
        out += t.TokenType == dfText ? std::string(" <dfText> = '")
                                     : " <df" + std::string(Keywords[t.TokenType]) + "> = '";
        out += t.Text + "'\r\n";
    }
    return out;
}
