#pragma once
// The engine's dates and times. A date-time value is a double: days since
// 1899-12-30, the time of day as the fraction (which keeps the sign of the day
// before 1899-12-30). The engine stores dates and times as TKLDDateTime and
// reads the SQL date and time texts.

#include "platform/locale/calendar.h"

#include <cstdint>
#include <string_view>

#pragma pack(push, 1)
// Engine date and time: day number with 0001-01-01 as day 1, and milliseconds
// since midnight.
struct TKLDDateTime {
    std::int32_t Date;
    std::int32_t Time;
};
static_assert(sizeof(TKLDDateTime) == 8);
#pragma pack(pop)

// The parts of a date-time that EXTRACT reads.
enum TKLDDateTimeExtractField : std::uint8_t {
    dtefYear,
    dtefMonth,
    dtefDay,
    dtefHour,
    dtefMinute,
    dtefSecond,
};

constexpr std::int32_t KLDDateDelta = 693594; // day number of 1899-12-30

// The calendar of the platform date-time, named here for the engine's callers.
using platform::DayOfWeek;
using platform::DecodeDate;
using platform::DecodeTime;
using platform::EncodeDate;
using platform::EncodeDateTime;
using platform::EncodeTime;
using platform::IsLeapYear;
using platform::TryEncodeDate;
using platform::TryEncodeDateTime;
using platform::TryEncodeTime;

// Engine encodings; an integer result that does not fit raises std::overflow_error.
double KLDDateToDateTime(std::int32_t Date);
std::int32_t DateTimeToKLDDate(double Value);
double KLDTimeToDateTime(std::int32_t Time);
std::int32_t DateTimeToKLDTime(double Value); // rounds halves to even
double KLDDateTimeToDateTime(const TKLDDateTime &Value);
TKLDDateTime DateTimeToKLDDateTime(double Value);

// SQL date and time text. ReadSQLDigitGroup reads the run of digits starting
// at the 0-based Pos and moves Pos past the character that ended it; true when
// the run had exactly Count digits, and then Value holds them.
bool ReadSQLDigitGroup(std::string_view Text, int Count, std::uint16_t &Value, std::size_t &Pos);
// "yyyy-mm-dd", "hh:nn:ss", "yyyy-mm-dd hh:nn:ss" with any one-character
// separators and at most one character after the last group. A well-formed
// text naming no valid date or time raises std::invalid_argument.
bool TryParseSQLDate(std::string_view Text, double &Value);
bool TryParseSQLTime(std::string_view Text, double &Value);
bool TryParseSQLDateTime(std::string_view Text, double &Value);
