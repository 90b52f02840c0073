#pragma once
// Date format masks of TODATE and TOSTRING: a mask such as "DD/MM/YYYY" is
// compiled once into elements, then reads text into a platform date-time
// (days since 1899-12-30, time as the fraction) or writes one as text.
//
// Keywords match in any letter case, longest first ("MONTH" before "MON",
// "HH24" before "HH"); text in single or double quotes and characters that
// start no keyword are literal. Reading skips literals and names by their
// length in the mask without comparing them.

#include "db/storage/common/field_types.h"

#include <cstdint>
#include <string>
#include <vector>

enum TDateFormatType : std::uint8_t {
    // date elements
    dfYYYY, dfYY, dfYEAR, dfQ, dfMONTH, dfMON, dfMM, dfM, dfRM, dfDDD, dfDD, dfDAY, dfDY, dfDW, dfD,
    // time elements
    dfHH12, dfHH24, dfHH, dfH12, dfH24, dfH, dfNN, dfN, dfSS, dfS, dfAMPM,
    // literal text
    dfText,
};

struct TDateFormatToken {
    TDateFormatType TokenType;
    // The mask characters as written; for dfText the literal.
    std::string Text;
};

class TDateFormater {
public:
    explicit TDateFormater(const std::string &DateFormat);

    // Raises 30129 when an AM/PM element meets another word; a number that
    // cannot be read or a date or time that does not exist raise the
    // platform's conversion errors.
    double ToDate(const std::string &str) const;
    std::string ToString(double dt) const;
    // The widest text ToString can give.
    std::int32_t GetStringMaxSize() const;
    // aftDate, aftTime or aftDateTime, by the kinds of elements present.
    TKLDAdvancedFieldType GetDataType() const;
    // One line per element: "1 <dfYYYY> = 'yyyy'" and CR LF.
    std::string DebugGetTotenList() const;

    const std::vector<TDateFormatToken> &Tokens() const { return FDateFormat; }

private:
    std::vector<TDateFormatToken> FDateFormat;
};
