/*
 * Checks VAT amounts from a typed line up to the totals of a document. MontantLigne turns the
 * texts of quantity, price and discount into a rounded amount; VentilerTva groups such amounts by
 * VAT code, computes the tax once on each code's sum, and adds up the rows; RemplissageTbStTva
 * writes the result as SQL. Hand-worked cases fix the rounding, and a separate exact calculation
 * confirms it on random lines.
 */
#include "app/core/services/vat_breakdown.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/exact_decimal.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct LigneTexte {
    QString Qte, Prix, Remise;
};

TEST(LineAmount, ExactHalfCentsAndTheTextsALineIsTypedWith)
{
    // The discount is a percentage and rounding comes last: 2,5 x 10,00 less 12,5 % is 25 x 0,875
    // = 21,875, shown as 21,88. An empty discount counts as none, and both the comma and the point
    // are read as decimal marks.
    const struct {
        LigneTexte L;
        const char16_t *Total;
    } cas[] = {
        {{u"3"_s, u"2,675"_s, {}}, u"8,03"},          // 8,025 exactly: a binary product gives 8,02
        {{u"1"_s, u"1,005"_s, {}}, u"1,01"},
        {{u"1"_s, u"0,125"_s, u"0,00"_s}, u"0,13"},
        {{u"-3"_s, u"2,675"_s, {}}, u"-8,03"},        // a credit line rounds away from zero too
        {{u"3"_s, u"12,50"_s, u"10"_s}, u"33,75"},
        {{u"2,5"_s, u"10.00"_s, u"12,5"_s}, u"21,88"}, // 21,875
        {{u"1 000"_s, u"1 234,5678"_s, {}}, u"1 234 567,80"},
        {{u"7"_s, u"3,00"_s, u"100"_s}, u"0,00"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE((c.L.Qte + u" x "_s + c.L.Prix + u" - "_s + c.L.Remise).toStdString());
        const auto t = MontantLigne(c.L.Qte, c.L.Prix, c.L.Remise);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Affiche(), QString::fromUtf16(c.Total));
    }
    // A malformed text in any of the three places yields no amount rather than zero; an exponent
    // is refused too.
    for (const LigneTexte &faux : {LigneTexte{u"2,,5"_s, u"1"_s, {}}, LigneTexte{u"1"_s, u"abc"_s, {}},
                                   LigneTexte{u"1"_s, u"1"_s, u"dix"_s}, LigneTexte{u"1e3"_s, u"1"_s, {}}})
        EXPECT_FALSE(MontantLigne(faux.Qte, faux.Prix, faux.Remise)) << faux.Qte.toStdString();
}

// Ten thousand random lines in four VAT codes, on both bases: every line
// total, every VAT of a rate and every total agrees with the tests' own
// exact arithmetic.
TEST(VatBreakdown, AgreesWithExactDecimalArithmeticOnRandomLines)
{
    // Rates are held as amounts in hundredths of a percent, so 2000 is 20 % and 550 is 5,5 %.
    const std::map<int, TMontant> taux = {{0, TMontant()},
                                          {1, TMontant::Centimes(2000)},
                                          {2, TMontant::Centimes(550)},
                                          {3, TMontant::Centimes(1000)},
                                          {4, TMontant::Centimes(210)}};
    // The fixed seed makes a failing line come back on the next run with the same standard
    // library.
    std::mt19937 gen(98);
    // Draws a whole part from 0 to Entiers and up to Decimales digits after a comma; with no
    // digits drawn, the comma is left out as well.
    const auto nombre = [&](int Entiers, int Decimales) {
        std::uniform_int_distribution<int> e(0, Entiers), d(0, Decimales);
        const int n = d(gen);
        QString t = QString::number(e(gen));
        if (n > 0) {
            t += u',';
            for (int i = 0; i < n; ++i)
                t += QChar(u'0' + std::uniform_int_distribution<int>(0, 9)(gen));
        }
        return t;
    };
    std::vector<TLigneTaxable> lignes;
    std::map<int, std::int64_t> sommes;
    int differences = 0;
    for (int i = 0; i < 10000; ++i) {
        const QString q = (i % 17 == 0 ? u"-"_s : QString()) + nombre(50, 3);
        const QString p = nombre(500, 4);
        // One line in three has a discount, at most 99,99, so it never reaches the whole price.
        const QString r = i % 3 == 0 ? nombre(99, 2) : QString();
        const std::int64_t attendu = oracle::CentimesLigne(q, p, r);
        const auto t = MontantLigne(q, p, r);
        ASSERT_TRUE(t) << q.toStdString() << " x " << p.toStdString();
        if (t->EnCentimes() != attendu) {
            ++differences;
            ADD_FAILURE() << q.toStdString() << " x " << p.toStdString() << " - " << r.toStdString() << "%: "
                          << t->EnCentimes() << " != " << attendu;
        }
        const int code = i % 5;
        // The same amount fills both amount fields, which lets one set of lines and sums serve the
        // run before tax and the run with tax.
        lignes.push_back({code, *t, *t});
        // The sums come from the oracle, not from MontantLigne, so the expected VAT does not
        // depend on the code under test.
        sommes[code] += attendu;
    }
    EXPECT_EQ(differences, 0);
    for (const bool ttc : {false, true}) {
        SCOPED_TRACE(ttc ? "TTC" : "HT");
        const TVentilationTva v = VentilerTva(lignes, taux, ttc);
        ASSERT_EQ(v.Taux.size(), 5u);
        std::int64_t ht = 0, tva = 0;
        for (const TTauxVentile &r : v.Taux) {
            const std::int64_t s = sommes[r.Code], t = taux.at(r.Code).EnCentimes();
            // With tax included, the VAT is taken out of the sum and the net is what remains;
            // otherwise the sum is the net and the VAT is added to it.
            const std::int64_t x = ttc ? oracle::TvaDansTtc(s, t) : oracle::TvaSurHt(s, t);
            EXPECT_EQ(r.Tva.EnCentimes(), x) << r.Code;
            EXPECT_EQ(r.Ht.EnCentimes(), ttc ? s - x : s) << r.Code;
            ht += ttc ? s - x : s;
            tva += x;
        }
        // Totals are sums of the rounded rows, so they match the rows shown to the cent; rounding
        // the grand total afresh could differ.
        EXPECT_EQ(v.Ht.EnCentimes(), ht);
        EXPECT_EQ(v.Tva.EnCentimes(), tva);
        EXPECT_EQ(v.Ttc.EnCentimes(), ht + tva);
    }
}

TEST(VatBreakdown, RowsByCodeAnUnknownCodeAtZeroAndTheScratchRows)
{
    // The lines arrive as codes 2, 1, 2, 9 and must come out sorted, with both lines of code 2
    // merged into 10,05. Code 9 has no rate: its 3,00 still counts in the total, 25,55 + 2,62 +
    // 0,55 = 28,72.
    const TVentilationTva v = VentilerTva({LigneTaxable(u"2"_s, u"10,00"_s, {}), LigneTaxable(u"1"_s, u"12.5"_s, {}),
                                           LigneTaxable(u"2"_s, u"0,05"_s, {}), LigneTaxable(u"9"_s, u"3"_s, {})},
                                          {{1, TMontant::Centimes(2100)}, {2, TMontant::Centimes(550)}}, false);
    ASSERT_EQ(v.Taux.size(), 3u);
    EXPECT_EQ(v.Taux[0].Tva.Affiche(), u"2,62"_s); // 12,50 x 21 % = 2,625: to the even cent
    EXPECT_EQ(v.Taux[1].Tva.Affiche(), u"0,55"_s); // 10,05 x 5,5 % = 0,55275
    EXPECT_EQ(v.Taux[2].Code, 9);
    EXPECT_TRUE(v.Taux[2].Tva.EstNul());
    EXPECT_EQ(v.Ttc.Affiche(), u"28,72"_s);
    // Entry 1 of the list holds the row of the first code, 12,50 + 2,62 = 15,12. The flag chooses
    // the decimal mark: a point for N, a comma for Y.
    EXPECT_EQ(RemplissageTbStTva(v, u"N"_s).value(1),
              u"INSERT INTO TbStTva ( TbStTva_TotHT , TbStTva_TotTVA , TbStTva_TotTTC  ) VALUES ( '12.50','2.62','15.12')"_s);
    EXPECT_TRUE(RemplissageTbStTva(v, u"Y"_s).value(1).endsWith(u"'12,50','2,62','15,12')"_s));
    // A stored FLOAT read back with more decimals is its cent.
    EXPECT_EQ(LigneTaxable(u"1"_s, u"8,0299999999"_s, {}).Ht.Affiche(), u"8,03"_s);
    // Unlike MontantLigne, which returns nothing, LigneTaxable throws on an unreadable amount.
    EXPECT_THROW(LigneTaxable(u"1"_s, u"huit"_s, {}), std::invalid_argument);
}

} // namespace
