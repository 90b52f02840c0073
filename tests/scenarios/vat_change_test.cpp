// A scheduled change of VAT rates across the quick entry, the stored
// invoice, its VAT statistics and its printed page, before and after the
// change date and once the change is final.

#include "requests/conversion/conversion_pipeline.h"
#include "scenarios/scenario_company.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class VatChangeScenario : public ScenarioCompanyTest {
protected:
    // What the company holds of an invoice, each amount as the grids show it.
    struct Stocke {
        QString Serie, Ht, Tva, Ttc;
        QStringList SeriesLignes, TauxStat, TvaStat;
    };
    Stocke Lire(const QString &Id)
    {
        const auto montant = [&](const QString &Sql) {
            const auto m = TMontant::LireValeur(Values(Sql).value(0));
            return m ? m->Affiche() : u"?"_s;
        };
        const QString ou = u" FROM TbFre WHERE TbDoc_NmIdDoc = "_s + Id;
        Stocke s{Values(u"SELECT TbDoc_NomTbTva"_s + ou).value(0),
                 montant(u"SELECT TbDoc_Total_Ht"_s + ou),
                 montant(u"SELECT TbDoc_Total_Tva"_s + ou),
                 montant(u"SELECT TbDoc_Total_ttc"_s + ou),
                 Values(u"SELECT TbLg_Tva_NmTb FROM TbLgFr WHERE TbLg_Position_TypLgn = 'P' AND TbLg_NmIdDoc = "_s + Id),
                 {},
                 {}};
        const QString ref = Id;
        for (const QString &t : Values(u"SELECT TbDoc_NomValTaux FROM TbTvaVteRepart WHERE TbDoc_RefInt = '"_s + ref + u"'"_s))
            s.TauxStat << t;
        for (const QString &t : Values(u"SELECT TbDoc_Total_Tva FROM TbTvaVteRepart WHERE TbDoc_RefInt = '"_s + ref + u"'"_s))
            s.TvaStat << (TMontant::LireValeur(t) ? TMontant::LireValeur(t)->Affiche() : t);
        return s;
    }
    // The scratch VAT rows the last page was totalled from.
    QStringList TbStTva()
    {
        QStringList r;
        for (const QString &t : Values(u"SELECT TbStTva_TotTVA FROM TbStTva"_s))
            r << (TMontant::LireValeur(t) ? TMontant::LireValeur(t)->Affiche() : t);
        return r;
    }

    // One product at 12,50 before tax, code 1, and what every record of it
    // must say at the rate: the screen, the stored invoice, its lines and
    // statistics, the scratch rows and the page.
    void Verifier(const QString &Page, const Ecran &Vu, const QString &Id, const QString &Serie,
                  const QString &Taux, std::int64_t TauxCentiemes)
    {
        const std::int64_t ht = oracle::CentimesLigne(u"1"_s, u"12,50"_s, {});
        const QString tva = oracle::Texte(oracle::TvaSurHt(ht, TauxCentiemes));
        const QString ttc = oracle::Texte(ht + oracle::TvaSurHt(ht, TauxCentiemes));
        EXPECT_EQ(Vu.Ht, u"12,50"_s);
        EXPECT_EQ(Vu.Tva, tva);
        EXPECT_EQ(Vu.Ttc, ttc);
        const Stocke s = Lire(Id);
        EXPECT_EQ(s.Serie, Serie);
        EXPECT_EQ(s.SeriesLignes, QStringList{Serie});
        EXPECT_EQ(s.Ht, u"12,50"_s);
        EXPECT_EQ(s.Tva, tva);
        EXPECT_EQ(s.Ttc, ttc);
        EXPECT_EQ(s.TauxStat, QStringList{Taux});
        EXPECT_EQ(s.TvaStat, QStringList{tva});
        EXPECT_EQ(TbStTva(), QStringList{tva});
        const QString page = Resserre(Page);
        EXPECT_TRUE(page.contains(u"1 "_s + Taux + u" 12,50 "_s + tva)) << Page.toStdString();
        EXPECT_TRUE(page.contains(ttc)) << Page.toStdString();
    }

    const LigneSaisie Produit20{u"Révision chaudière"_s, u"1"_s, u"12,50"_s, {}, u"Taux 20 %"_s};
    const LigneSaisie Produit21{u"Révision chaudière"_s, u"1"_s, u"12,50"_s, {}, u"Taux 21,00%"_s};
};

TEST_F(VatChangeScenario, EveryRecordAgreesOnTheSeriesOfTheDocumentDate)
{
    clock.Now = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
    PlanifierSerie(u"21"_s, QDate(2027, 1, 1));
    ASSERT_EQ(LectRegistreDoss(u"Doss_NmTableTxAttenteChgtTva"_s), u"TbTva003"_s);

    // Before the change: the series in force.
    Ecran vu;
    QString page = FactureRapide(QDate(2026, 12, 20), {Produit20}, vu);
    const QString avant = DerniereFacture();
    EXPECT_EQ(vu.Taux, QStringList{u"Taux 20 %"_s});
    Verifier(page, vu, avant, u"TbTva002"_s, u"20,00"_s, 2000);

    // After it: the lines typed first at today's series follow the date.
    page = FactureRapide(QDate(2027, 1, 5), {Produit20}, vu, true);
    const QString apres = DerniereFacture();
    EXPECT_EQ(vu.Taux, QStringList{u"Taux 21,00%"_s});
    Verifier(page, vu, apres, u"TbTva003"_s, u"21,00"_s, 2100);
    EXPECT_TRUE(Resserre(page).contains(u"NET A PAYER"_s));

    // Once today is 12,000 hours past the change, every new document takes
    // the new series, even one dated on the change day; the stored ones print what
    // they stored, never a series chosen again at print time.
    clock.Now = QDateTime(QDate(2028, 5, 20), QTime(9, 0));
    page = Reimprimer(avant);
    Verifier(page, {u"12,50"_s, u"2,50"_s, u"15,00"_s, {}}, avant, u"TbTva002"_s, u"20,00"_s, 2000);
    page = FactureRapide(QDate(2027, 1, 1), {Produit21}, vu, false, 5);
    EXPECT_EQ(vu.Taux, QStringList{u"Taux 21,00%"_s});
    Verifier(page, vu, DerniereFacture(), u"TbTva003"_s, u"21,00"_s, 2100);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

// A quote of the old rates converted once its new date is past the change:
// the new invoice keeps the amounts before tax and takes the new series' VAT,
// in its totals, its rest due, its statistics rows and on its page.
TEST_F(VatChangeScenario, AQuoteConvertedAfterTheChangeTakesTheNewRates)
{
    clock.Now = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
    PlanifierSerie(u"21"_s, QDate(2027, 1, 1));
    Ecran vu;
    FactureRapide(QDate(2026, 12, 20), {Produit20}, vu);
    // The quick entry makes invoices only: the invoice becomes the quote.
    const QString id = DerniereFacture();
    for (const auto &[vers, de, cle] : {std::tuple{u"TbDev"_s, u"TbFre"_s, u"TbDoc_NmIdDoc"_s},
                                        {u"TbLgDev"_s, u"TbLgFr"_s, u"TbLg_NmIdDoc"_s},
                                        {u"TbTvaVteRepartDV"_s, u"TbTvaVteRepart"_s, u"TbDoc_RefInt"_s}}) {
        Exec(u"INSERT INTO "_s + vers + u" SELECT * FROM "_s + de + u" WHERE "_s + cle + u" = "_s + id);
        Exec(u"DELETE FROM "_s + de + u" WHERE "_s + cle + u" = "_s + id);
    }
    Exec(u"UPDATE TbDev SET TbDoc_Edite = 'Y'"_s);

    clock.Now = QDateTime(QDate(2027, 1, 6), QTime(9, 0));
    TConversionDoc c(principal);
    c.IdDoc = id.toInt();
    c.Origine = TSorteConversion::Devis;
    c.Destination = TSorteConversion::Facture;
    c.PreparerDates(QDate(2027, 1, 6), QDate(2027, 2, 5));
    ASSERT_TRUE(c.TrsfDocVersDoc()) << Messages().join(u"; "_s).toStdString();
    const QString facture = DerniereFacture();
    const QString page = Reimprimer(facture);
    // 12,50 at 21 % is 2,625 of VAT exactly: the even cent.
    Verifier(page, {u"12,50"_s, u"2,62"_s, u"15,12"_s, {}}, facture, u"TbTva003"_s, u"21,00"_s, 2100);
    EXPECT_EQ(TMontant::LireValeur(
                  Values(u"SELECT TbDoc_Reste_du FROM TbFre WHERE TbDoc_NmIdDoc = "_s + facture).value(0))
                  ->Affiche(),
              u"15,12"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

} // namespace
