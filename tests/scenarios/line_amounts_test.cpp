// Line amounts with exact half-cents, typed in the quick entry, stored and
// printed: each figure equals the tests' own decimal recomputation.

#include <random>

#include "app/principal/registry_store.h"
#include "scenarios/scenario_company.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Types one quick invoice of eight lines and checks that the screen, the stored rows and the
// printed page all give the same amounts. The fixture first sets unit prices to four decimals,
// then the test enters one fixed line and seven pseudo-random ones through FactureRapide. Expected
// figures are built in integer cents by the oracle functions, apart from the program's own
// arithmetic.
class LineAmountsScenario : public ScenarioCompanyTest {
protected:
    void SetUp() override
    {
        // Must run first: the setting below is written for the company this call creates.
        ScenarioCompanyTest::SetUp();
        // Unit prices of four decimals, as a company may set them.
        EcritRegistreDoss(u"Doss_ArrondisVirgulePU"_s, u"4"_s);
    }
};

TEST_F(LineAmountsScenario, HalfCentsRoundUpOnScreenInTheStoredLinesAndOnThePage)
{
    // 3 x 2,675 is exactly 8,025, a half-cent that has to become 8,03.
    std::vector<LigneSaisie> lignes{{u"Vis inox"_s, u"3"_s, u"2,675"_s, {}, u"Taux 20 %"_s}};
    std::mt19937 gen(126);
    std::uniform_int_distribution<int> qte(1, 4000), prix(1, 200000), remise(0, 3);
    for (int i = 0; i < 7; ++i) {
        // Quantities of two decimals and prices of four whose product ends
        // on a half-cent now and then, some with a discount.
        const int q = qte(gen), p = prix(gen) * 5;
        // q counts hundredths and p ten-thousandths: q = 1205 is typed as 12,05 and p = 26750 as
        // 2,6750. Without the zero padding 12,05 would become 12,5.
        lignes.push_back({u"Article "_s + QString::number(i + 1),
                          QString::number(q / 100) + u","_s + u"%1"_s.arg(q % 100, 2, 10, QChar(u'0')),
                          QString::number(p / 10000) + u","_s + u"%1"_s.arg(p % 10000, 4, 10, QChar(u'0')),
                          remise(gen) == 0 ? u"12,5"_s : QString(), u"Taux 20 %"_s});
    }
    clock.Now = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
    Ecran vu;
    const QString page = FactureRapide(QDate(2026, 3, 10), lignes, vu);
    const QString id = DerniereFacture();
    ASSERT_FALSE(page.isEmpty()) << Messages().join(u"; "_s).toStdString();

    std::int64_t ht = 0;
    QStringList attendus;
    for (const LigneSaisie &l : lignes) {
        const std::int64_t c = oracle::CentimesLigne(l.Qte, l.Pu, l.Remise);
        // Sums lines already rounded; rounding only the total could give other cents.
        ht += c;
        attendus << oracle::Texte(c);
    }
    // A literal, so an error in the oracle's own rounding shows too.
    EXPECT_EQ(attendus.value(0), u"8,03"_s);
    const std::int64_t tva = oracle::TvaSurHt(ht, 2000);
    EXPECT_EQ(vu.Ht, oracle::Texte(ht));
    EXPECT_EQ(vu.Tva, oracle::Texte(tva));
    EXPECT_EQ(vu.Ttc, oracle::Texte(ht + tva));

    // Read in line order, since the comparison with attendus is by position.
    QStringList stockes;
    for (const QString &t : Values(u"SELECT TbLg_Total_HT FROM TbLgFr WHERE TbLg_Position_TypLgn = 'P' AND "
                                   u"TbLg_NmIdDoc = "_s + id + u" ORDER BY TbLg_Position_Serie"_s))
        stockes << (TMontant::LireValeur(t) ? TMontant::LireValeur(t)->Affiche() : t);
    EXPECT_EQ(stockes, attendus);
    EXPECT_EQ(TMontant::LireValeur(Values(u"SELECT TbDoc_Total_ttc FROM TbFre WHERE TbDoc_NmIdDoc = "_s + id).value(0))
                  ->Affiche(),
              oracle::Texte(ht + tva));

    // The -layout option of pdftotext pads columns with blanks, which would break the multi-column
    // match below.
    const QString texte = Resserre(page);
    for (const QString &a : attendus)
        EXPECT_TRUE(texte.contains(a)) << a.toStdString();
    EXPECT_TRUE(texte.contains(u"20,00 "_s + oracle::Texte(ht) + u" "_s + oracle::Texte(tva))) << page.toStdString();
    EXPECT_TRUE(texte.contains(oracle::Texte(ht + tva))) << page.toStdString();
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

} // namespace
