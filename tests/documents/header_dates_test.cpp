/*
 * Pins the edges of the date rules for document headers: compact date text, accepted window, week
 * number and choice of VAT series. The functions get fixed dates, "today" included, so no result
 * depends on the clock.
 */
#include <gtest/gtest.h>

#include "documents/header_dates.h"

using namespace Qt::Literals::StringLiterals;

TEST(HeaderDates, EightCharacterTextsOnly)
{
    EXPECT_EQ(DateAAAAMMJJ(u"20250131"_s), QDate(2025, 1, 31));
    EXPECT_FALSE(DateAAAAMMJJ(u"20250231"_s));
    EXPECT_FALSE(DateAAAAMMJJ(u"2025013"_s));
    EXPECT_FALSE(DateAAAAMMJJ(QString()));
}

TEST(HeaderDates, WindowFrom480DaysBeforeTo60After)
{
    const TFenetreDate f = FenetreDate(QDate(2026, 3, 10));
    EXPECT_EQ(f.Bas, QDate(2024, 11, 15));
    EXPECT_EQ(f.Haut, QDate(2026, 5, 9));
    EXPECT_TRUE(f.Contient(QDate(2026, 5, 9)));
    EXPECT_FALSE(f.Contient(QDate(2026, 5, 10)));
    EXPECT_FALSE(f.Contient(QDate(2024, 11, 14)));
}

TEST(HeaderDates, WeekOfTheYearTwoDigits)
{
    EXPECT_EQ(SemaineIso(QDate(2026, 1, 1)), u"01"_s);
    // This Monday opens the ISO week that holds 1 January 2026, so it already counts as week 01.
    EXPECT_EQ(SemaineIso(QDate(2025, 12, 29)), u"01"_s);
    EXPECT_EQ(SemaineIso(QDate(2026, 3, 10)), u"11"_s);
}

TEST(HeaderDates, SeriesOfAScheduledChange)
{
    const TChangementTva chgt{u"TbTva001"_s, u"TbTva002"_s, u"Y"_s, u"2024"_s, u"1"_s, u"1"_s};
    const QDate today(2024, 6, 1);
    // A document dated on the switch day itself keeps the old series; the new one starts the day
    // after.
    EXPECT_EQ(ChoixSerieTva(chgt, today, QDate(2024, 1, 1)), u"TbTva001"_s);
    EXPECT_EQ(ChoixSerieTva(chgt, today, QDate(2024, 1, 2)), u"TbTva002"_s);
    // 500 days after the switch, every document takes the new series.
    EXPECT_EQ(ChoixSerieTva(chgt, QDate(2025, 5, 16), QDate(2023, 1, 1)), u"TbTva002"_s);
    // 15 May 2025 is exactly 500 days after 1 January 2024 and still gives the old series; day 501
    // does not.
    EXPECT_EQ(ChoixSerieTva(chgt, QDate(2025, 5, 15), QDate(2023, 1, 1)), u"TbTva001"_s);

    TChangementTva sans = chgt;
    sans.GererYN = u"N"_s;
    EXPECT_EQ(ChoixSerieTva(sans, today, QDate(2030, 1, 1)), u"TbTva001"_s);
    TChangementTva mauvais = chgt;
    mauvais.Mois = u"13"_s;
    EXPECT_THROW(ChoixSerieTva(mauvais, today, today), std::invalid_argument);
}
