/*
 * Checks the conversions between a double date-time, which counts days from 1899-12-30 with the
 * time as a fraction, and the engine's separate day and millisecond counts. It then checks the
 * readers that turn fixed-layout SQL text into the same doubles. A reader returns false when the
 * layout is wrong but throws when the layout fits and a value is impossible, so a caller has to
 * handle both outcomes.
 */
#include "db/storage/common/date_time.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

TEST(DateTime, EngineEncodings)
{
    // The engine counts 0001-01-01 as day 1, which puts 1899-12-30 at 693594. 2000-01-01 is 36526
    // days later: 693594 + 36526 = 730120.
    EXPECT_EQ(DateTimeToKLDDate(EncodeDate(2000, 1, 1)), 730120);
    EXPECT_EQ(DateTimeToKLDDate(0), 693594);
    int y, m, d;
    DecodeDate(KLDDateToDateTime(1), y, m, d);
    EXPECT_EQ((std::array{y, m, d}), (std::array{1, 1, 1}));

    // Half a millisecond before midnight rounds to midnight, read back as 0.
    const double lateNight = 1.0 - 0.4 / 86400000.0;
    EXPECT_EQ(DateTimeToKLDTime(lateNight), 86400000);
    EXPECT_EQ(KLDTimeToDateTime(86400000), 0.0);
    // Halves round to even.
    EXPECT_EQ(DateTimeToKLDTime(2.5 / 86400000.0), 2);

    // Before 1899-12-30 the time keeps the sign of the day and survives the round trip.
    const double before = EncodeDateTime(1850, 6, 1, 6, 0, 0, 0);
    EXPECT_LT(before, 0);
    const TKLDDateTime k = DateTimeToKLDDateTime(before);
    EXPECT_LT(k.Time, 0);
    EXPECT_DOUBLE_EQ(KLDDateTimeToDateTime(k), before);

    // A day number too large for the engine's count throws instead of wrapping to some other date.
    EXPECT_THROW(DateTimeToKLDDate(1e12), std::overflow_error);
    EXPECT_THROW(EncodeDate(2023, 2, 29), std::invalid_argument);
    // Days of the week count from Sunday = 1.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 15)), 2); // a Monday
}

TEST(DateTime, SqlTextReaders)
{
    double v = 0;
    const double jan15 = EncodeDate(2024, 1, 15);
    // One extra character of whatever kind is tolerated after the ten of the date, but two are
    // not.
    for (const char *ok : {"2024-01-15", "2024/01/15", "2024-01-15 ", "2024-01-15X"}) {
        EXPECT_TRUE(TryParseSQLDate(ok, v)) << ok;
        EXPECT_EQ(v, jan15) << ok;
    }
    for (const char *bad : {"2024-01-15  ", "2024-1-15", "20240115", "24-01-15", ""})
        EXPECT_FALSE(TryParseSQLDate(bad, v)) << bad;

    const double at = EncodeDateTime(2024, 1, 15, 10, 30, 0, 0);
    for (const char *ok : {"2024-01-15T10:30:00", "2024-01-15 10:30:00"}) {
        EXPECT_TRUE(TryParseSQLDateTime(ok, v)) << ok;
        EXPECT_EQ(v, at) << ok;
    }
    EXPECT_TRUE(TryParseSQLTime("10:30:05", v));
    EXPECT_EQ(v, EncodeTime(10, 30, 5, 0));
    EXPECT_THROW(TryParseSQLDate("2024-13-01", v), std::invalid_argument);
    EXPECT_THROW(TryParseSQLTime("25:00:00", v), std::invalid_argument);

    std::uint16_t group = 0;
    std::size_t pos = 5;
    // The position moves past the two digits and the separator after them: 5 + 2 + 1 = 8.
    EXPECT_TRUE(ReadSQLDigitGroup("2024-01-15", 2, group, pos));
    EXPECT_EQ(group, 1);
    EXPECT_EQ(pos, 8u);
}
