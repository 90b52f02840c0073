/*
 * Checks that a format string is split into tokens and that those tokens drive both reading a date
 * from text and writing one as text. Values are doubles that count days from 1899-12-30, with the
 * time of day as the fraction, so expected values come from the platform's date and time encoders.
 * Token tests look at the compiled list itself, while the others go only through ToDate, ToString
 * and the size. Bad input is expected to raise rather than return a value.
 */
#include "db/sql/date_formater.h"

#include "db/storage/common/exception.h"
#include "platform/locale/calendar.h"

#include <gtest/gtest.h>

namespace {

// Keeps only the token kinds, so a literal's text has to be checked separately.
std::vector<TDateFormatType> Types(const TDateFormater &f)
{
    std::vector<TDateFormatType> t;
    for (const TDateFormatToken &e : f.Tokens())
        t.push_back(e.TokenType);
    return t;
}

TEST(DateFormater, CompilesKeywordsLongestFirstInAnyCase)
{
    const TDateFormater iso("YYYY-MM-DD");
    EXPECT_EQ(Types(iso), (std::vector<TDateFormatType>{dfYYYY, dfText, dfMM, dfText, dfDD}));
    EXPECT_EQ(iso.GetDataType(), aftDate);
    // 4 + 1 + 2 + 1 + 2 characters.
    EXPECT_EQ(iso.GetStringMaxSize(), 10);

    const TDateFormater lower("dd/mm/yyyy");
    EXPECT_EQ(Types(lower), (std::vector<TDateFormatType>{dfDD, dfText, dfMM, dfText, dfYYYY}));
    EXPECT_EQ(lower.Tokens()[0].Text, "dd");

    EXPECT_EQ(Types(TDateFormater("MONTH")), (std::vector<TDateFormatType>{dfMONTH}));
    // The longest keyword that fits is MON, and the leftover T becomes literal text.
    EXPECT_EQ(Types(TDateFormater("MONT")), (std::vector<TDateFormatType>{dfMON, dfText}));
    EXPECT_EQ(Types(TDateFormater("HH24:NN")), (std::vector<TDateFormatType>{dfHH24, dfText, dfNN}));
    EXPECT_EQ(TDateFormater("HH24:NN:SS").GetDataType(), aftTime);
    EXPECT_EQ(TDateFormater("'at' x").GetDataType(), aftDateTime);
}

TEST(DateFormater, QuotedTextIsOneLiteral)
{
    // Either quote mark delimits a literal, so the apostrophe in "it's" is plain text, and an
    // empty pair still yields a token with empty text.
    const TDateFormater f("'Year' YYYY\"it's\"''");
    EXPECT_EQ(Types(f), (std::vector<TDateFormatType>{dfText, dfText, dfYYYY, dfText, dfText}));
    EXPECT_EQ(f.Tokens()[0].Text, "Year");
    EXPECT_EQ(f.Tokens()[3].Text, "it's");
    EXPECT_EQ(f.Tokens()[4].Text, "");
    // The first three entries take 21 + 18 + 21 = 60 characters.
    EXPECT_EQ(f.DebugGetTotenList().substr(0, 60),
              "1 <dfText> = 'Year'\r\n2 <dfText> = ' '\r\n3 <dfYYYY> = 'YYYY'\r\n");
    // Literals are skipped by their length, unread.
    EXPECT_EQ(TDateFormater("'Year' YYYY/MM/DD").ToDate("Xxxx_2021/03/07"),
              platform::EncodeDate(2021, 3, 7));
}

TEST(DateFormater, ReadsDates)
{
    EXPECT_EQ(TDateFormater("YYYY-MM-DD").ToDate("2021-03-07"), platform::EncodeDate(2021, 3, 7));
    const TDateFormater dmy("D/M/YYYY");
    // One-letter D and M accept one digit or two.
    EXPECT_EQ(dmy.ToDate("7/3/2021"), platform::EncodeDate(2021, 3, 7));
    EXPECT_EQ(dmy.ToDate("07/03/2021"), platform::EncodeDate(2021, 3, 7));
    // A quarter stands for its first month.
    EXPECT_EQ(TDateFormater("Q/DD/YYYY").ToDate("2/15/2020"), platform::EncodeDate(2020, 4, 15));

    const TDateFormater yy("YY");
    double d = yy.ToDate("29");
    EXPECT_EQ(d, 0.0);  // no month or day: 1899-12-30
    // Two-digit years turn over at 30: 29 is read as 2029 and 30 as 1930.
    EXPECT_EQ(TDateFormater("DD/MM/YY").ToDate("01/02/29"), platform::EncodeDate(2029, 2, 1));
    EXPECT_EQ(TDateFormater("DD/MM/YY").ToDate("01/02/30"), platform::EncodeDate(1930, 2, 1));

    EXPECT_DOUBLE_EQ(TDateFormater("HH24:NN:SS").ToDate("23:59:58"),
                     platform::EncodeTime(23, 59, 58, 0));
}

TEST(DateFormater, AmPm)
{
    const TDateFormater f("HH:NN AMPM");
    // With AMPM, HH runs from 00 to 11, so half past noon is written 00:30 PM, and reading it back
    // adds 12 to the hour.
    const double halfPastNoon = platform::EncodeTime(12, 30, 0, 0);
    EXPECT_EQ(f.ToString(halfPastNoon), "00:30 PM");
    EXPECT_DOUBLE_EQ(f.ToDate("00:30 PM"), halfPastNoon);
    EXPECT_DOUBLE_EQ(f.ToDate("11:05 am"), platform::EncodeTime(11, 5, 0, 0));
    try {
        TDateFormater("HH AMPM").ToDate("05 XM");
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, kErrAmPmWordExpected.Code);
        EXPECT_NE(e.Message().find("'XM'"), std::string::npos);
    }
}

TEST(DateFormater, BadInputRaises)
{
    // In turn: letters for a day, a day April lacks, a missing year, and hour 12 beside PM, where
    // noon is 00.
    EXPECT_THROW(TDateFormater("DD/MM/YYYY").ToDate("aa/01/2020"), std::exception);
    EXPECT_THROW(TDateFormater("DD/MM/YYYY").ToDate("31/04/2020"), std::exception);
    EXPECT_THROW(TDateFormater("DD/MM/YYYY").ToDate("01/01"), std::exception);
    EXPECT_THROW(TDateFormater("HH AMPM").ToDate("12 PM"), std::exception);
}

TEST(DateFormater, WritesEveryElement)
{
    const double dt = platform::EncodeDate(2020, 4, 15) + platform::EncodeTime(14, 5, 9, 0);
    EXPECT_EQ(TDateFormater("Q/DD/YYYY").ToString(platform::EncodeDate(2020, 4, 15)), "2/15/2020");
    // 15 April of a leap year is day 31 + 29 + 31 + 15 = 106, and Wednesday is written as 3.
    EXPECT_EQ(TDateFormater("YY M D RM DY DW").ToString(dt), "20 4 15 IV 106 3");
    EXPECT_EQ(TDateFormater("HH24 H24 HH12 H NN N SS S AMPM").ToString(dt),
              "14 14 02 2 05 5 09 9 PM");
    // Names are the program's French ones, in Windows-1252.
    EXPECT_EQ(TDateFormater("DAY DD MONTH").ToString(dt), "mercredi 15 avril");
    EXPECT_EQ(TDateFormater("DDD MON").ToString(platform::EncodeDate(2020, 2, 2)), "dim. f\xE9vr.");
    EXPECT_EQ(TDateFormater("YEAR").ToString(platform::EncodeDate(33, 1, 1)), "0033");
    // Day number 0 of the engine decodes to the last day of year 0, which
    // the date encoder refuses; its day of the year is still written.
    EXPECT_EQ(TDateFormater("YYYY-MM-DD DY").ToString(platform::EncodeDate(1, 1, 1) - 1), "0000-12-31 366");
    // 1900 is not a leap year, so 1 March is day 31 + 28 + 1 = 60.
    EXPECT_EQ(TDateFormater("DY").ToString(platform::EncodeDate(1900, 3, 1)), "60");
}

TEST(DateFormater, DateBeforeTheEpochKeepsItsTime)
{
    const double dt = TDateFormater("YYYY-MM-DD HH24:NN").ToDate("1899-12-29 06:00");
    // Before day 0 the time is counted away from zero: day -1 at 06:00 is -1 - 0.25, where plain
    // addition would give -0.75.
    EXPECT_DOUBLE_EQ(dt, -1.25);
}

TEST(DateFormater, MaxSize)
{
    // One term per token in format order, 40 in all; DAY counts as 12 and MONTH as 9, whatever
    // name a given date has.
    EXPECT_EQ(TDateFormater("DAY, DD MONTH YYYY 'at' HH24:NN").GetStringMaxSize(),
              12 + 2 + 2 + 1 + 9 + 1 + 4 + 1 + 2 + 1 + 2 + 1 + 2);
}

} // namespace
