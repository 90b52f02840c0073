#include <gtest/gtest.h>

#include "app/core/values/money.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(Money, ReadsTheTextsUsersAndTheEngineWrite)
{
    struct Cas {
        QString texte;
        std::optional<std::int64_t> centimes;
    } cas[] = {
        {u"1 234,50"_s, 123450},     {u"-12,5"_s, -1250},       {u"1234.50"_s, 123450},
        {u" 7 "_s, 700},             {u",5"_s, 50},             {u"12,"_s, 1200},
        {u"1\u00a0000,01"_s, 100001}, {u"+3"_s, 300},           {u"0,005"_s, std::nullopt},
        {u""_s, std::nullopt},       {u"-"_s, std::nullopt},    {u"12a"_s, std::nullopt},
        {u"1,2,3"_s, std::nullopt},  {u"1e3"_s, std::nullopt},
    };
    for (const auto &c : cas) {
        const auto m = TMontant::Lire(c.texte);
        ASSERT_EQ(m.has_value(), c.centimes.has_value()) << c.texte.toStdString();
        if (m) {
            EXPECT_EQ(m->EnCentimes(), *c.centimes) << c.texte.toStdString();
        }
    }
}

TEST(Money, WritesForSqlAndForTheGrid)
{
    struct Cas {
        std::int64_t centimes;
        const char *sql;
        const char *affiche;
    } cas[] = {
        {123450, "1234.50", "1 234,50"}, {-5, "-0.05", "-0,05"}, {0, "0.00", "0,00"},
        {100000000, "1000000.00", "1 000 000,00"}, {-123456789, "-1234567.89", "-1 234 567,89"},
        {99999, "999.99", "999,99"}, {-100000, "-1000.00", "-1 000,00"}, {7, "0.07", "0,07"},
        {1234567890123456, "12345678901234.56", "12 345 678 901 234,56"},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(TMontant::Centimes(c.centimes).Sql(), QString::fromUtf8(c.sql));
        EXPECT_EQ(TMontant::Centimes(c.centimes).Affiche(), QString::fromUtf8(c.affiche));
    }
}

TEST(Money, AddsWithoutDriftAndRoundsHalfAwayFromZero)
{
    const TMontant dix = *TMontant::Lire(u"0,10"_s), vingt = *TMontant::Lire(u"0,20"_s);
    EXPECT_TRUE((*TMontant::Lire(u"0,30"_s) - dix - vingt).EstNul());
    // Stored FLOAT values come back as the cents that were written.
    EXPECT_EQ(TMontant::DepuisDouble(0.1 + 0.2)->EnCentimes(), 30);
    EXPECT_EQ(TMontant::DepuisDouble(0.285)->EnCentimes(), 29);
    EXPECT_EQ(TMontant::DepuisDouble(-0.285)->EnCentimes(), -29);
    EXPECT_FALSE(TMontant::DepuisDouble(std::numeric_limits<double>::infinity()));
    // The largest stored totals, far past 64 bits once scaled for the rounding.
    EXPECT_EQ(TMontant::DepuisDouble(-9999999999999.99)->EnCentimes(), -999999999999999);
    EXPECT_EQ(TMontant::DepuisDouble(-9.0e13)->EnCentimes(), -9000000000000000);
    // Margins of a search: 1 % of 1234,56 is 12,35 (12,3456 rounded).
    const TMontant un = *TMontant::Lire(u"1"_s);
    EXPECT_EQ(TMontant::Lire(u"1234,56"_s)->Pourcentage(un).EnCentimes(), 1235);
    EXPECT_EQ(TMontant::Lire(u"-200"_s)->Pourcentage(*TMontant::Lire(u"5"_s)).EnCentimes(), -1000);
    EXPECT_EQ(TMontant::Centimes(50).Pourcentage(un).EnCentimes(), 1);   // 0,5 cent -> 1
    EXPECT_EQ(TMontant::Centimes(-50).Pourcentage(un).EnCentimes(), -1);
}

TEST(Money, ATypedNumberShownAgainRoundsOnItsDecimalDigits)
{
    // Each of these halves is below the half in binary: a double would
    // round it down.
    struct Case {
        QString Texte;
        int Decimales;
        bool Groupe;
        std::optional<QString> Montre;
    };
    const Case cases[] = {
        {u"2,675"_s, 2, true, u"2,68"_s},
        {u"1.005"_s, 2, true, u"1,01"_s},
        {u"-1,005"_s, 2, true, u"-1,01"_s},
        {u"1,2345"_s, 3, true, u"1,235"_s},
        {u"1 234 567,125"_s, 2, true, u"1 234 567,13"_s},
        {u"1234567,125"_s, 2, false, u"1234567,13"_s},
        {u"-0,004"_s, 2, true, u"0,00"_s},
        {u"12,5"_s, 4, true, u"12,5000"_s},
        {u"999,995"_s, 2, true, u"1 000,00"_s},
        {u"7"_s, 0, true, u"7"_s},
        {u"2,5"_s, 0, true, u"3"_s},
        {u"1e3"_s, 2, true, u"1 000,00"_s},
        {u"0,1234567891"_s, 2, true, u"0,12"_s},
        {u"abc"_s, 2, true, std::nullopt},
        {QString(), 2, true, std::nullopt},
        {u"1,2,3"_s, 2, true, std::nullopt},
        // However many digits it has, a text rounds as its short form.
        {u"6,9350000000"_s, 2, true, u"6,94"_s},
        {u"1,065000000000"_s, 2, false, u"1,07"_s},
        {u"2,6750000000"_s, 2, true, u"2,68"_s},
        {u"-2,67500000000000000000"_s, 2, true, u"-2,68"_s},
        {u"2,6749999999999999999"_s, 2, true, u"2,67"_s},
        {u"0,12345678950"_s, 9, true, u"0,123456790"_s},
        {u"0000000000000000000001,005"_s, 2, true, u"1,01"_s},
        {u"10000000,0050000000"_s, 2, true, u"10 000 000,01"_s},
        {u"-10 000 000,004999999"_s, 2, true, u"-10 000 000,00"_s},
        {u"1000000000,125000000000"_s, 2, false, u"1000000000,13"_s},
        {u"-1 000 000 000,125"_s, 2, true, u"-1 000 000 000,13"_s},
        {u"12345678901234567890,5"_s, 0, true, u"12 345 678 901 234 567 891"_s},
        {u"99999999999999999,995"_s, 2, false, u"100000000000000000,00"_s},
        // An exponent moves the mark on the same digits.
        {u"2675E-3"_s, 2, true, u"2,68"_s},
        {u"-0,1065e1"_s, 2, true, u"-1,07"_s},
        {u"1e-400"_s, 2, true, u"0,00"_s},
        {u"1e400"_s, 2, true, std::nullopt},
        {u"1e99999999999"_s, 2, true, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ArrondiTexte(c.Texte, c.Decimales, c.Groupe), c.Montre) << c.Texte.toStdString();
}

// The exact number of a line's figures: zeros that do not count may be as
// many as typed; digits that count, up to what an amount computes with.
TEST(Money, AnExactDecimalTakesZerosThatDoNotCount)
{
    const struct {
        QString Texte;
        std::optional<QString> Sql;
    } cas[] = {
        {u"2,6750000000"_s, u"2.675"_s},      {u"-1,065000000000"_s, u"-1.065"_s},
        {u"12,50"_s, u"12.5"_s},              {u"0000000000000000000007"_s, u"7"_s},
        {u"1 000 000 000,1250"_s, u"1000000000.125"_s},
        {u"1,5E3"_s, std::nullopt},           {u"0,1234567891"_s, std::nullopt},
        {u"1234567890123456789"_s, std::nullopt}, {u"dix"_s, std::nullopt},
    };
    for (const auto &c : cas) {
        const auto d = TDecimal::Lire(c.Texte);
        EXPECT_EQ(d ? std::optional<QString>(d->Sql()) : std::nullopt, c.Sql) << c.Texte.toStdString();
    }
}

// A tie goes away from zero under the rule of a line's amounts and to the
// even neighbour under that of the VAT of a rate; the amounts built on each.
TEST(Money, EachAmountRoundsByItsOwnRule)
{
    const struct {
        int Num, Den, Commercial, Bancaire;
    } regles[] = {
        {125, 10, 13, 12}, {135, 10, 14, 14}, {-125, 10, -13, -12}, {-135, 10, -14, -14},
        {5, 10, 1, 0},     {124, 10, 12, 12}, {126, 10, 13, 13},    {-7, 3, -2, -2},
    };
    for (const auto &r : regles) {
        EXPECT_EQ(static_cast<int>(TMontant::ArrondiCommercial(r.Num, r.Den)), r.Commercial) << r.Num << "/" << r.Den;
        EXPECT_EQ(static_cast<int>(TMontant::ArrondiBancaire(r.Num, r.Den)), r.Bancaire) << r.Num << "/" << r.Den;
    }
    enum Calcul { TvaSurHt, TvaDansTtc, HorsTaxe, Pourcentage };
    const struct {
        Calcul C;
        int Centimes, Taux;
        const char16_t *Attendu;
    } montants[] = {
        {TvaSurHt, 300, 550, u"0,16"},     // 0,165
        {TvaSurHt, 25, 1000, u"0,02"},     // 0,025
        {TvaSurHt, 15, 1000, u"0,02"},     // 0,015
        {TvaSurHt, 6, 2000, u"0,01"},      // 0,012
        {TvaSurHt, -300, 550, u"-0,16"},
        {TvaDansTtc, 15, 2000, u"0,02"},   // 0,025
        {TvaDansTtc, 1000, 550, u"0,52"},  // 0,5213
        {TvaDansTtc, 1513, 2100, u"2,63"}, // 2,6258
        {TvaDansTtc, -1200, 2000, u"-2,00"},
        {TvaDansTtc, 3, 2000, u"0,00"},    // 0,005
        {HorsTaxe, 15, 2000, u"0,13"},     // 0,125: a line's amount before tax
        {HorsTaxe, 1513, 2100, u"12,50"},  // 12,5041
        {HorsTaxe, -1200, 2000, u"-10,00"},
        // A line's amount before tax is not its total less the VAT of the
        // rate: 0,09 is 0,075 before tax, 0,08, and holds 0,02 of VAT.
        {HorsTaxe, 9, 2000, u"0,08"},
        {TvaDansTtc, 9, 2000, u"0,02"},    // 0,015
        {HorsTaxe, 45, 2000, u"0,38"},     // 0,375
        {TvaDansTtc, 45, 2000, u"0,08"},   // 0,075
        {HorsTaxe, 13025877, 2000, u"108 548,98"}, // 108 548,975
        {TvaDansTtc, 13025877, 2000, u"21 709,80"}, // 21 709,795
        {Pourcentage, 300, 550, u"0,17"},  // a line's own VAT
        {Pourcentage, -300, 550, u"-0,17"},
    };
    for (const auto &m : montants) {
        const TMontant a = TMontant::Centimes(m.Centimes), t = TMontant::Centimes(m.Taux);
        const TMontant r = m.C == TvaSurHt     ? a.TvaSurHt(t)
                           : m.C == TvaDansTtc ? a.TvaDansTtc(t)
                           : m.C == HorsTaxe   ? a.HorsTaxe(t)
                                               : a.Pourcentage(t);
        EXPECT_EQ(r.Affiche(), QString::fromUtf16(m.Attendu)) << m.C << ": " << m.Centimes << " at " << m.Taux;
    }
    // A unit price on the other basis, in the prices' decimals, takes or
    // loses the VAT a sum of it would: 3,00 at 5,5 % is 3,16 with tax.
    const struct {
        const char16_t *Prix;
        int Taux;
        bool VersTtc;
        int Decimales;
        const char16_t *Sql;
    } prix[] = {
        {u"2,5", 2000, true, 2, u"3.00"},     {u"2,675", 2000, true, 3, u"3.210"},
        {u"12,00", 2000, false, 2, u"10.00"}, {u"1", 550, false, 4, u"0.9479"},
        {u"-0,05", 1000, true, 2, u"-0.05"},  {u"0,125", 0, true, 2, u"0.13"},
        {u"3", 550, true, 2, u"3.16"},        {u"0,15", 2000, false, 2, u"0.13"},
        // Before tax as a line's amount, not less the VAT of the rate.
        {u"0,45", 2000, false, 2, u"0.38"},   {u"1000000,05", 2000, false, 2, u"833333.38"},
        {u"-0,45", 2000, false, 2, u"-0.38"},
    };
    for (const auto &p : prix) {
        const auto r = PrixAutreBase(*TDecimal::Lire(QString::fromUtf16(p.Prix)), TMontant::Centimes(p.Taux), p.VersTtc,
                                     p.Decimales);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Sql(), QString::fromUtf16(p.Sql)) << QString::fromUtf16(p.Prix).toStdString();
    }
    EXPECT_EQ((TDecimal{7, 0}.Sql()), u"7"_s);
    // A FLOAT read back is the cent that was written; more decimals typed
    // round to the cent.
    EXPECT_EQ(TMontant::LireValeur(u"0,28499999999999998"_s)->Affiche(), u"0,29"_s);
    EXPECT_EQ(TMontant::LireValeur(u"8,024"_s)->Affiche(), u"8,02"_s);
    EXPECT_FALSE(TMontant::LireValeur(u"huit"_s));
}

} // namespace
