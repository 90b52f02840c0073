/*
 * Checks how grid rows become a stored quick invoice. LW_Vers_TBProvK loads the rows into the work
 * table TbLW, CalcTvaSql computes the totals from what was loaded, and TerminerValidation writes
 * addresses, lines, header, stock movement and VAT statistics from the header record, the rows and
 * those totals. The work table is shared state, so rows must be loaded before totals are asked
 * for. The fixture empties the written tables before each test, which lets the tests compare
 * whole-table counts.
 */
#include <QTest>

#include "app/principal/registry_store.h"
#include "quickentry/invoice_writer.h"
#include "quickentry/work_table.h"
#include "tests/quickentry/quick_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace saisierapide;

namespace {

class WriterTest : public QuickEntryTest {
protected:
    void TearDown() override
    {
        // EXPECT rather than ASSERT, so the base teardown still runs when a problem was recorded.
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
        QuickEntryTest::TearDown();
    }

    static TFactureRapide Facture()
    {
        TFactureRapide f;
        f.IdNumDoc = u"1"_s;
        f.IdReferenceExterne = u"F-00001"_s;
        // The document date and the due date are each held in display, ISO and compact form, and
        // week, month and year repeat the document date. A test that changes one form leaves the
        // others as they were.
        f.LgDateDocStd = u"02/03/2026"_s;
        f.LgDateDocIso = u"2026-03-02"_s;
        f.LgDateEchStd = u"01/04/2026"_s;
        f.LgDateEchIso = u"2026-04-01"_s;
        f.LgDateStringDoc = u"20260302"_s;
        f.LgDateStringEch = u"20260401"_s;
        f.LgDateIdSemaine = u"10"_s;
        f.LgDateMoisDoc = u"3"_s;
        f.LgDateAnneeDoc = u"2026"_s;
        f.IdNomTableTva = u"TbTva002"_s;
        f.EnvIdNomDocument = u"FACTURE"_s;
        f.LblIdCltFr = u"0"_s;
        f.LblIdPmt = u"1"_s;
        f.LblIdEch = u"7"_s;
        f.IdPageControl = u"2"_s;
        f.Nom1 = u"Boulangerie de l'Église"_s;
        f.Cp1 = u"75011"_s;
        f.Ville1 = u"Paris"_s;
        return f;
    }

    // Three used rows: a title and two product lines at 20 % and 5,5 %.
    Lignes TroisLignes(const QString &Stock = u"2"_s)
    {
        Lignes l;
        Ligne titre(kColonnes);
        titre[ColLibre] = u"1"_s;
        titre[ColSerie] = u"1"_s;
        titre[ColTypLgn] = u"T"_s;
        titre[ColOdd] = u"2"_s;
        titre[ColDesignation] = u"Commande du jour"_s;
        titre[ColIdStyle] = u"Titre"_s;
        l.push_back(titre);
        // Only this row takes the Stock argument; the flour row keeps the default "2". With "1"
        // here, a validated invoice moves stock for product 4 alone. The two rows add up to 30,00
        // + 10,00 = 40,00 before VAT.
        l.push_back(LigneProduit(2, u"4"_s, u"Baguette"_s, u"3"_s, u"10,00"_s, u"30,00"_s, u"1"_s, Stock));
        l.push_back(LigneProduit(3, u"5"_s, u"Farine"_s, u"2"_s, u"5,00"_s, u"10,00"_s, u"2"_s));
        return l;
    }

    // CalcTvaSql is not given the rows, so they have to be in the work table first. Loading
    // replaces the previous rows, which lets a test call this again after editing its grid.
    TTotaux Totaux(const Lignes &L)
    {
        LW_Vers_TBProvK(principal, L, 0, false);
        return CalcTvaSql(principal, u"TbTva002"_s, false);
    }
};

// Rounding line by line would turn 0,03 x 20 % = 0,006 into 0,01 twice, giving 0,02. Rounding the
// sum gives 0,06 x 20 % = 0,012, hence 0,01 of VAT and 0,07 in all.
TEST_F(WriterTest, VatPerRateIsRoundedOnTheSumOfTheRate)
{
    Lignes l;
    l.push_back(LigneProduit(1, QString(), u"A"_s, u"1"_s, u"0,03"_s, u"0,03"_s, u"1"_s));
    l.push_back(LigneProduit(2, QString(), u"B"_s, u"1"_s, u"0,03"_s, u"0,03"_s, u"1"_s));
    const TTotaux t = Totaux(l);
    ASSERT_EQ(t.Tva.size(), 1u);
    EXPECT_EQ(t.Tva[0].TotalHt, u"0,06"_s);
    EXPECT_EQ(t.Tva[0].TotalTva, u"0,01"_s);
    EXPECT_EQ(t.TotTtc, u"0,07"_s);
    EXPECT_EQ(Compte(u"TbStTva"_s), 1);

    // A title or a line without its kind does not count.
    l[1][ColTypLgn].clear();
    // With the kind of B cleared only A is left, so the total is 0,03 and not 0,06. Once A is a
    // title as well, nothing counts and the total reads 0,00 rather than empty.
    EXPECT_EQ(Totaux(l).TotHT, u"0,03"_s);
    l[0][ColTypLgn] = u"T"_s;
    EXPECT_EQ(Totaux(l).TotHT, u"0,00"_s);
}

TEST_F(WriterTest, VatOnTheTtcBasis)
{
    Lignes l;
    // The prices before VAT stay empty because the last argument of both calls below selects the
    // prices including VAT.
    Ligne a = LigneProduit(1, QString(), u"A"_s, u"1"_s, QString(), QString(), u"2"_s);
    a[ColPuTtc] = u"10,00"_s;
    a[ColTotalTtc] = u"10,00"_s;
    Ligne b = a;
    b[ColSerie] = u"2"_s;
    l = {a, b};
    LW_Vers_TBProvK(principal, l, 0, true);
    const TTotaux t = CalcTvaSql(principal, u"TbTva002"_s, true);
    ASSERT_EQ(t.Tva.size(), 1u);
    // Two lines of 10,00 at 5,5 % make 20,00 including VAT. 20,00 / 1,055 = 18,957 gives 18,96
    // before VAT and leaves 1,04 of VAT, so the parts add back to 20,00 exactly.
    EXPECT_EQ(t.Tva[0].TotalTva, u"1,04"_s);
    EXPECT_EQ(t.Tva[0].TotalHt, u"18,96"_s);
    EXPECT_EQ(t.TotTtc, u"20,00"_s);
}

TEST_F(WriterTest, WorkTableKeepsThePrintStyleAndTheStyleChoiceApart)
{
    Lignes l = TroisLignes();
    LW_Vers_TBProvK(principal, l, 0, false);
    EXPECT_EQ(Values(u"SELECT TbLg_Position_Odd FROM TbLW WHERE TbLg_Position_TypLgn = 'T'"_s), QStringList{u"2"_s});
    // The grid's style "Titre" is stored as the code 1 and translated back on reading, while the
    // print style 2 travels in its own column.
    EXPECT_EQ(Values(u"SELECT TbLg_IdStyle FROM TbLW WHERE TbLg_Position_TypLgn = 'T'"_s), QStringList{u"1"_s});
    const Lignes retour = TbProv_Vers_LWK(principal, 2);
    // Reading back yields a full grid of 490 rows; those after the three used ones have an empty
    // kind.
    ASSERT_EQ(retour.size(), 490u);
    EXPECT_EQ(retour[0][ColIdStyle], u"Titre"_s);
    EXPECT_EQ(retour[0][ColOdd], u"2"_s);
    EXPECT_EQ(retour[1][ColQte], u"3,00"_s);
    // The row went in with the bare label "Taux", so the label read back does not come from the
    // grid's own text.
    EXPECT_EQ(retour[1][ColCbxTva], u"Taux 20 %"_s);
    EXPECT_EQ(retour[3][ColTypLgn], QString());
}

TEST_F(WriterTest, ProductSeriesReplacesTheSeriesOfTheRow)
{
    Produit(7, u"Croissant"_s);
    Exec(u"UPDATE TbPrdt SET TbPrdt_Reports_Doc01 = '1', TbPrdt_Commentaire_Titre = 'Viennoiserie', "
         u"TbPrdt_Commentaire_01 = 'au beurre', TbPrdt_Commentaire_03 = 'du jour' WHERE TbPrdt_NmIdPrdt = 7"_s);
    // Product 71 begins with the same digit as 7, so a lookup by prefix could pick the wrong one.
    Produit(71, u"Chausson"_s);
    // EcrireSerieProduit takes no grid: it works on the table loaded here, which is then read
    // back.
    LW_Vers_TBProvK(principal, PreparationGrille(), -1, false);
    const TProduitRapide p = ReportDonneePrdt(principal, u"7"_s, false, 3);
    EXPECT_EQ(p.EdtEcrLgDesignation, u"Croissant"_s) << "the id is compared whole";
    EXPECT_EQ(p.EdtPU, u"10,000"_s);
    const QString cle = EcrireSerieProduit(principal, p, u"2"_s, true, false, u"TbTva002"_s, 3);
    EXPECT_EQ(cle.size(), 8);
    const Lignes l = TbProv_Vers_LWK(principal, 3);
    // The single product unfolds into seven rows: its title, the product itself and three
    // comments, between two CS rows.
    const QStringList attendu{u"CS"_s, u"T"_s, u"P"_s, u"C"_s, u"C"_s, u"C"_s, u"CS"_s};
    for (int i = 0; i < attendu.size(); ++i)
        EXPECT_EQ(l[static_cast<size_t>(i)][ColTypLgn], attendu[i]) << i;
    EXPECT_EQ(l[2][ColQte], u"1,00"_s);
    // The 3 passed on reading gives the price three decimals; the quantity keeps two.
    EXPECT_EQ(l[2][ColPuHt], u"10,000"_s);
    EXPECT_EQ(l[2][ColImpNmTb], cle);
    // Comment 02 was never filled in, yet it keeps its row because comment 03 follows it.
    EXPECT_EQ(l[4][ColDesignation], QString()) << "an empty comment before the last is kept";
    EXPECT_EQ(l[5][ColDesignation], u"du jour"_s);
    EXPECT_THROW(ReportDonneePrdt(principal, u"999"_s, false, 2), std::runtime_error);
}

TEST_F(WriterTest, WritesTheInvoiceWithItsStockAndVatStatistics)
{
    EcritRegistreDoss(u"Doss_IntegrerStkYN"_s, u"Y"_s);
    Produit(4, u"Baguette"_s);
    const Lignes l = TroisLignes(u"1"_s);
    const TTotaux t = Totaux(l);
    TerminerValidation(principal, Facture(), l, t);

    EXPECT_EQ(Values(u"SELECT TbAdr_IdLgn FROM TbAdr WHERE TbAdr_TypeListeAB = 'LA'"_s), QStringList{u"1"_s});
    EXPECT_EQ(Compte(u"TbAdr"_s), 1);
    // The title takes the first id, 2, and the product lines follow in grid order.
    EXPECT_EQ(Values(u"SELECT TbLg_NmIdLgDoc FROM TbLgFr ORDER BY TbLg_NmIdLgDoc"_s),
              (QStringList{u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_EQ(Values(u"SELECT TbLg_Position_Odd FROM TbLgFr WHERE TbLg_NmIdLgDoc = 2"_s), QStringList{u"2"_s});
    EXPECT_EQ(Values(u"SELECT TbLg_IdStyle FROM TbLgFr WHERE TbLg_NmIdLgDoc = 2"_s), QStringList{u"1"_s});
    // Nothing has been paid on a new invoice, so the amount due equals the total.
    EXPECT_EQ(Values(u"SELECT TbDoc_Reste_du FROM TbFre"_s), Values(u"SELECT TbDoc_Total_ttc FROM TbFre"_s));
    EXPECT_EQ(Values(u"SELECT TbDoc_TypeBlocBasId FROM TbFre"_s), QStringList{u"10"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Validee FROM TbFre"_s), QStringList{u"N"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_NomIdentifiant FROM TbFre"_s), QStringList{u"Boulangerie de l'Église"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_IdNomDoc FROM TbFre"_s), QStringList{u"FACTURE"_s});
    // Three baguettes leave the stock, so the movement is negative, and the inventory of 20 set by
    // Produit becomes 20 - 3 = 17.
    EXPECT_EQ(Values(u"SELECT TbTES_Qte_Mvt FROM TbTES"_s), QStringList{u"-3"_s});
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 4"_s), QStringList{u"17"_s});
    EXPECT_EQ(Compte(u"TbTvaVteRepart"_s), 2);
    EXPECT_EQ(Compte(u"TbCorrespTvaCdTableCdLng"_s), 2);
}

TEST_F(WriterTest, NegativeTotalIsACreditNoteAndDeliveryAddressFollowsTheBilling)
{
    Lignes l = TroisLignes();
    l[1][ColQte] = u"-3"_s;
    // -30,00 + 10,00 = -20,00: one line stays positive, and it is the negative total that turns
    // the document into AVOIR although the header record says FACTURE.
    l[1][ColTotalHt] = u"-30,00"_s;
    TFactureRapide f = Facture();
    f.IdNonListBYN2 = u"AdLivRapideLB"_s;
    f.IdUtilListB2 = 1;
    f.Nom2 = u"Dépôt"_s;
    TerminerValidation(principal, f, l, Totaux(l));
    EXPECT_EQ(Values(u"SELECT TbDoc_IdNomDoc FROM TbFre"_s), QStringList{u"AVOIR"_s});
    EXPECT_EQ(Values(u"SELECT TbAdr_IdLgn FROM TbAdr ORDER BY TbAdr_IdLgn"_s), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoc_IdNonListeBBY_N FROM TbFre"_s), QStringList{u"1"_s});
}

TEST_F(WriterTest, FailedHeaderLeavesNothingAndASecondTryWritesOnce)
{
    EcritRegistreDoss(u"Doss_IntegrerStkYN"_s, u"Y"_s);
    Produit(4, u"Baguette"_s);
    const Lignes l = TroisLignes(u"1"_s);
    const TTotaux t = Totaux(l);
    TFactureRapide f = Facture();
    // The header's due date does not convert: the addresses and lines are
    // written when the header step fails.
    f.LgDateEchIso = u"2026-02-30"_s;
    EXPECT_THROW(TerminerValidation(principal, f, l, t), SilentAbort);
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Dialogs()[0].Text.startsWith(u"Enregistrement impossible: entête de la facture."_s));
    // Covers the tables already written before the header step, so the whole write must be undone
    // and not just its last part.
    for (const QString &table : TablesEcrites())
        EXPECT_EQ(Compte(table), 0) << table.toStdString();
    // Produit leaves the current stock unset, so NULL shows that the failed try did not touch it.
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 4"_s), QStringList{u"<NULL>"_s});

    // The same rows and totals are reused without a new calculation. Any remnant of the first try
    // would show as doubled counts below.
    TerminerValidation(principal, Facture(), l, t);
    EXPECT_EQ(Compte(u"TbFre"_s), 1);
    EXPECT_EQ(Compte(u"TbLgFr"_s), 3);
    EXPECT_EQ(Compte(u"TbTES"_s), 1);
}

TEST_F(WriterTest, UnknownVatSeriesIsRefusedBeforeAnyWrite)
{
    TFactureRapide f = Facture();
    // The first name starts with a valid series name, so matching the beginning is not enough; the
    // second has the right form but names no known series. Totaux uses its own fixed name, so the
    // exception comes from the validation.
    f.IdNomTableTva = u"TbTva002 e1; DELETE FROM TbFre"_s;
    const Lignes l = TroisLignes();
    EXPECT_THROW(TerminerValidation(principal, f, l, Totaux(l)), std::invalid_argument);
    f.IdNomTableTva = u"TbTva009"_s;
    EXPECT_THROW(TerminerValidation(principal, f, l, Totaux(l)), std::invalid_argument);
    EXPECT_EQ(Compte(u"TbAdr"_s), 0);
}

} // namespace
