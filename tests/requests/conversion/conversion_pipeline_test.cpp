#include <gtest/gtest.h>

#include "conversion_fixture.h"
#include "app/core/values/money.h"
#include "requests/conversion/conversion_pipeline.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ConversionPipelineTest : public ConversionTest {
protected:
    // Converts document Id from Org to Dest, dated 2026-03-02 and due
    // 2026-04-01, with payment term 7.
    bool Convertir(int Id, TSorteConversion Org, TSorteConversion Dest, TConversionDoc *Sortie = nullptr)
    {
        TConversionDoc c(principal);
        c.IdDoc = Id;
        c.Origine = Org;
        c.Destination = Dest;
        c.PreparerDates(QDate(2026, 3, 2), QDate(2026, 4, 1));
        c.IdCbxNbJoursEch = u"7"_s;
        c.IdPageCtrlEchChx = u"2"_s;
        const bool fait = c.TrsfDocVersDoc();
        if (Sortie) {
            Sortie->IdRefIncNvDoc = c.IdRefIncNvDoc;
            Sortie->IdRefExterneDocCpSur = c.IdRefExterneDocCpSur;
        }
        return fait;
    }

    void Devis42()
    {
        Entete(u"TbDev"_s, 42, u", TbDoc_IdNonListeY_N, TbDoc_IdNonListeBBY_N"_s, u", '1', ''"_s);
        Ligne(u"TbLgDev"_s, 42, 500, u"P"_s, 12, u"4"_s, u"1"_s);
        Ligne(u"TbLgDev"_s, 42, 501, u"P"_s, 13, u"1"_s, u"2"_s, u"Clou"_s);
        Ligne(u"TbLgDev"_s, 42, 502, u"T"_s, 12, u"3"_s, u"1"_s, u"Titre"_s);
        for (const char *liste : {"LA", "LB"})
            Exec(u"INSERT INTO TbAdr (TbAdr_IdLgn, TbAdr_TypeDoc, TbAdr_TypeListeAB, TbAdr_TypeDocId, TbAdr_TypeIdDocX, "
                 u"TbAdr_Nom, TbAdr_Ville) VALUES ("_s +
                 (liste[1] == 'A' ? u"3"_s : u"4"_s) + u", 'DV', '"_s + QLatin1String(liste) +
                 u"', 3, 42, 'Crémerie d''Ys', 'Brest')"_s);
        Exec(u"INSERT INTO TbTvaVteRepartDV (TbDoc_NmIdCltFeur, TbDoc_RefInt, TbDoc_Total_Ht, TbDoc_Total_Tva, "
             u"TbDoc_CodeTable_CodeLigne, TbDoc_NomTbTva, TbDoc_NomValTaux, TbDoc_IdTableTva, TbDoc_IdLigneTva) "
             u"VALUES (7, 42, 100.42, 20.08, 22, 'TbTva002', '20,00', 2, 2)"_s);
    }
};

TEST_F(ConversionPipelineTest, AQuoteBecomesAWholeNewInvoiceOnce)
{
    Devis42();
    Exec(u"UPDATE TbDoss SET TbDoss_IdDmrDoc1 = 128, TbDoss_AvantId1B = 'FA-', TbDoss_ApresId1C = '/26' "
         u"WHERE TbDoss_IdDoss = 1"_s);
    TConversionDoc fait(principal);
    ASSERT_TRUE(Convertir(42, TSorteConversion::Devis, TSorteConversion::Facture, &fait));
    EXPECT_EQ(Shown(), QStringList{u"La facture N° : 128 a été crée.\r"_s});
    EXPECT_EQ(host.Dialogs().back().Title, u"Remarque..."_s);

    // The header: numbered, new dates and term, its total all due, not
    // printed, nothing paid; the rest as the quote had it.
    const QString f = u" FROM TbFre WHERE TbDoc_NmIdDoc = 128"_s;
    EXPECT_EQ(Values(u"SELECT TbDoc_RefExt"_s + f), QStringList{u"FA-00128/26"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Date_Doc_Str"_s + f), QStringList{u"20260302"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Date_Ech_Str"_s + f), QStringList{u"20260401"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Code_ech"_s + f), QStringList{u"7"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Reste_du"_s + f), QStringList{u"120,5"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Total_Ht"_s + f), QStringList{u"100,42"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Edite"_s + f), QStringList{u"<NULL>"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Mtant_paye"_s + f), QStringList{u"<NULL>"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_PmtTotal_YN"_s + f), QStringList{u"N"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Niv_relance"_s + f), QStringList{u"0"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_TypeBlocBasId"_s + f), QStringList{u"10"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Ville"_s + f), QStringList{u"Plougastel l'Île"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Validee"_s + f), QStringList{u"Y"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_DateMois"_s + f), QStringList{u"3"_s});

    // Every line, in its order, under the new number.
    EXPECT_EQ(Values(u"SELECT TbLg_Designation FROM TbLgFr WHERE TbLg_NmIdDoc = 128 ORDER BY TbLg_NmIdLgDoc"_s),
              (QStringList{u"Vis inox"_s, u"Clou"_s, u"Titre"_s}));
    EXPECT_EQ(Values(u"SELECT TbLg_Tva_NmTb FROM TbLgFr WHERE TbLg_NmIdDoc = 128"_s).value(0), u"TbTva002"_s);

    // One movement, of the planned product line only, and its product's
    // stock: inventory 10 + 3 - 4.
    EXPECT_EQ(Values(u"SELECT TbTES_Qte_Mvt FROM TbTES WHERE TbTES_IdTypeDoc = 1 AND TbTES_IdRefDoc = 128"_s),
              QStringList{u"-4"_s});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbTES"_s), 2);
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 12"_s), QStringList{u"9"_s});
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 13"_s), QStringList{u"5"_s});

    // The one-off billing address only, for the invoice.
    EXPECT_EQ(Values(u"SELECT TbAdr_Nom FROM TbAdr WHERE TbAdr_TypeIdDocX = 128 AND TbAdr_TypeDoc = 'FR' AND "
                     u"TbAdr_TypeListeAB = 'LA' AND TbAdr_TypeDocId = 1"_s),
              QStringList{u"Crémerie d'Ys"_s});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbAdr WHERE TbAdr_TypeDoc = 'FR'"_s), 1);

    // The quote's VAT row, now the invoice's (amounts read back with the
    // decimal comma).
    EXPECT_EQ(Values(u"SELECT TbDoc_CodeTable_CodeLigne FROM TbTvaVteRepart WHERE TbDoc_RefInt = 128"_s),
              QStringList{u"22"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_Total_Tva FROM TbTvaVteRepart WHERE TbDoc_RefInt = 128"_s),
              QStringList{u"20,08"_s});

    // Converted once: a second try is refused and writes nothing.
    EXPECT_EQ(Values(u"SELECT TbDoc_TransfDvToFr_YN FROM TbDev WHERE TbDoc_NmIdDoc = 42"_s), QStringList{u"Y"_s});
    EXPECT_FALSE(Convertir(42, TSorteConversion::Devis, TSorteConversion::Facture));
    EXPECT_EQ(Shown().back(), u"La conversion de ce document a déja eu lieu.\r"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbFre"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbLgFr"_s), 3);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// The number: one above every number of the kind, headers without lines
// included; the company's start number only while the lines table is empty.
TEST_F(ConversionPipelineTest, TheNewNumberFollowsTheKindsNumbers)
{
    const struct {
        const char *Depart;
        int EnteteExistante; // 0: none
        int LigneExistante;  // 0: none
        const char *Numero;
    } cas[] = {
        {"0", 0, 0, "1"},     {"NULL", 0, 0, "1"},   {"7", 0, 0, "7"},
        {"7", 30, 0, "31"},   {"7", 0, 40, "41"},    {"50", 30, 40, "41"},
    };
    int source = 100;
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Numero);
        Exec(u"DELETE FROM TbBdl"_s);
        Exec(u"DELETE FROM TbLgBdl"_s);
        Exec(u"UPDATE TbDoss SET TbDoss_IdDmrDoc4 = "_s + QLatin1String(c.Depart) +
             u", TbDoss_AvantId4B = 'BL-', TbDoss_ApresId4C = '' WHERE TbDoss_IdDoss = 1"_s);
        if (c.EnteteExistante)
            Entete(u"TbBdl"_s, c.EnteteExistante);
        if (c.LigneExistante)
            Ligne(u"TbLgBdl"_s, c.LigneExistante, 9000, u"P"_s, 12, u"1"_s, u"2"_s);
        ++source;
        Entete(u"TbFre"_s, source);
        Ligne(u"TbLgFr"_s, source, source, u"P"_s, 13, u"1"_s, u"2"_s);
        TConversionDoc fait(principal);
        ASSERT_TRUE(Convertir(source, TSorteConversion::Facture, TSorteConversion::BonLivraison, &fait));
        EXPECT_EQ(fait.IdRefIncNvDoc, QLatin1String(c.Numero));
        EXPECT_EQ(fait.IdRefExterneDocCpSur, u"BL-"_s + TPrincipal::AddLeadingZeros(QLatin1String(c.Numero), 5));
        EXPECT_EQ(Shown().back(), u"Le Bon de Livraison N° : "_s + QLatin1String(c.Numero) + u" a été crée.\r"_s);
    }
    // A delivery note made from an invoice cannot go back into an invoice.
    EXPECT_EQ(Values(u"SELECT TbDoc_TransfBlToFr_YN FROM TbBdl WHERE TbDoc_NmIdDoc = 41"_s), QStringList{u"Y"_s});
    EXPECT_FALSE(Convertir(41, TSorteConversion::BonLivraison, TSorteConversion::Facture));
    EXPECT_EQ(Shown().back(), u"La conversion de ce document a déja eu lieu.\r"_s);
    // No VAT statistics for a delivery note.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbTvaVteRepartBL"_s), 0);
}

TEST_F(ConversionPipelineTest, WithoutStockIntegrationTheLinesMoveNothing)
{
    Devis42();
    Exec(u"UPDATE TbDoss SET TbDoss_IntegrerStkYN = 'N' WHERE TbDoss_IdDoss = 1"_s);
    ASSERT_TRUE(Convertir(42, TSorteConversion::Devis, TSorteConversion::Facture));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbTES"_s), 1);
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 12"_s), QStringList{u"10"_s});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbLgFr"_s), 3);
}

// A step that fails ends the conversion: nothing of it stays, the source
// can be converted once the cause is gone.
TEST_F(ConversionPipelineTest, AFailingLineLeavesNothingBehind)
{
    Devis42();
    // The engine refuses the second line of the copy.
    Exec(u"CREATE UNIQUE INDEX ParDesignation ON TbLgFr (TbLg_Designation)"_s);
    Exec(u"UPDATE TbLgDev SET TbLg_Designation = 'Vis inox'"_s);
    EXPECT_FALSE(Convertir(42, TSorteConversion::Devis, TSorteConversion::Facture));
    EXPECT_EQ(Shown(), (QStringList{u"Blocage Doc Autom. - Ecriture Lngs - Etape B"_s,
                                    u"Erreur pendant la création automatique du document."_s}));
    for (const QString &sql : {u"SELECT COUNT(*) FROM TbFre"_s, u"SELECT COUNT(*) FROM TbLgFr"_s,
                               u"SELECT COUNT(*) FROM TbTES WHERE TbTES_IdTypeDoc = 1"_s,
                               u"SELECT COUNT(*) FROM TbAdr WHERE TbAdr_TypeDoc = 'FR'"_s,
                               u"SELECT COUNT(*) FROM TbTvaVteRepart"_s})
        EXPECT_EQ(Count(sql), 0) << sql.toStdString();
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 12"_s), QStringList{u"10"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_TransfDvToFr_YN FROM TbDev WHERE TbDoc_NmIdDoc = 42"_s), QStringList{u"<NULL>"_s});

    Exec(u"DROP INDEX TbLgFr.ParDesignation"_s);
    EXPECT_TRUE(Convertir(42, TSorteConversion::Devis, TSorteConversion::Facture));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbLgFr"_s), 3);
}

// Only a series of the register names the new document's VAT table.
TEST_F(ConversionPipelineTest, AnUnknownVatSeriesWritesNothing)
{
    Devis42();
    for (const QString &serie : {u"TbTva009"_s, u"TbDoss"_s, u"TbTva002; DELETE FROM TbDev"_s}) {
        SCOPED_TRACE(serie.toStdString());
        EcritRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s, serie);
        EXPECT_FALSE(Convertir(42, TSorteConversion::Devis, TSorteConversion::Facture));
        EXPECT_EQ(Shown().back(), u"Revoir la gestion de la Tva sur les conversions de document. Merci.\r"_s);
    }
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbFre"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TbDev"_s), 1);
}

// A delivery note converted under the next series: its VAT rows are
// re-labelled for it, and each new code gets its label once.
TEST_F(ConversionPipelineTest, VatRowsOfAnotherSeriesAreRelabelled)
{
    Entete(u"TbBdl"_s, 5);
    Exec(u"UPDATE TbBdl SET TbDoc_NomTbTva = 'TbTva001'"_s);
    Ligne(u"TbLgBdl"_s, 5, 1, u"P"_s, 13, u"2"_s, u"1"_s);
    for (const char *taux : {"1", "2"})
        Exec(u"INSERT INTO TbTvaVteRepartBL (TbDoc_NmIdCltFeur, TbDoc_RefInt, TbDoc_Total_Ht, TbDoc_Total_Tva, "
             u"TbDoc_CodeTable_CodeLigne, TbDoc_NomTbTva, TbDoc_IdTableTva, TbDoc_IdLigneTva) VALUES (7, 5, 50, 9.8, 1"_s +
             QLatin1String(taux) + u", 'TbTva001', 1, "_s + QLatin1String(taux) + u")"_s);
    Exec(u"DELETE FROM TbCorrespTvaCdTableCdLng WHERE TbCorresp_CodeTable = 2"_s);
    ASSERT_TRUE(Convertir(5, TSorteConversion::BonLivraison, TSorteConversion::Facture));
    EXPECT_EQ(Values(u"SELECT TbDoc_CodeTable_CodeLigne FROM TbTvaVteRepart ORDER BY TbDoc_IdLigneTva"_s),
              (QStringList{u"21"_s, u"22"_s}));
    EXPECT_EQ(Values(u"SELECT DISTINCT TbDoc_NomTbTva FROM TbTvaVteRepart"_s), QStringList{u"TbTva002"_s});
    // The VAT of the code the lines carry (10,04 at 5,5 %) is the new series'
    // own; a row of a code no line has holds nothing of the invoice.
    EXPECT_EQ(Values(u"SELECT TbDoc_Total_Tva FROM TbTvaVteRepart ORDER BY TbDoc_IdLigneTva"_s),
              (QStringList{u"0"_s, u"0,55"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoc_Total_ttc FROM TbTvaVteRepart ORDER BY TbDoc_IdLigneTva"_s),
              (QStringList{u"0"_s, u"10,59"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoc_Total_ttc FROM TbFre"_s), QStringList{u"10,59"_s});
    EXPECT_EQ(Values(u"SELECT TbCorresp_CodeTableCodeLigne FROM TbCorrespTvaCdTableCdLng WHERE TbCorresp_CodeTable = 2 "
                     u"ORDER BY TbCorresp_CodeLigne"_s),
              (QStringList{u"21"_s, u"22"_s}));
    // The invoice made from a delivery note cannot become one again.
    EXPECT_EQ(Values(u"SELECT TbDoc_TransfFrToBl_YN FROM TbFre"_s), QStringList{u"Y"_s});
    EXPECT_EQ(Values(u"SELECT TbTES_IdTypeDoc FROM TbTES WHERE TbTES_NmIdPrdt = 13"_s), QStringList{u"1"_s});
}

// A quote priced including tax converted under the next series: its lines'
// unit prices before tax follow the line dialog's rule for an amount before
// tax, so that the unit price of a line of one unit is its total (not 0,37
// under 0,38, the price less the VAT of the rate).
TEST_F(ConversionPipelineTest, ALineOfOneUnitIncludingTaxCostsItsTotalBeforeTax)
{
    ChangementTvaPrevu(u"TbTva001"_s, u"TbTva002"_s, QDate(2026, 3, 1));
    EcritRegistreDoss(u"Doss_ArrondisVirgulePU"_s, u"2"_s);
    Entete(u"TbDev"_s, 42);
    Exec(u"UPDATE TbDev SET TbDoc_NomTbTva = 'TbTva001', TbDoc_BaseTvaHt_Ttc = 'TTC'"_s);
    // Code 1: 19,6 % before the change, 20 % after; the stale figures
    // before tax are the old series'.
    const struct {
        const char *Ttc, *Ht, *PuHt;
    } lignes[] = {{"0.45", "0,38", "0,38"}, {"1000000.05", "833 333,38", "833 333,38"}, {"-0.45", "-0,38", "-0,38"}};
    int id = 0;
    for (const auto &l : lignes) {
        const QString n = QString::number(++id);
        Exec(u"INSERT INTO TbLgDev (TbLg_NmIdLgDoc, TbLg_NmIdDoc, TbLg_Position_TypLgn, TbLg_Position_Serie, "
             u"TbLg_Designation, TbLg_Qte, TbLg_PU_HT, TbLg_PU_TTC, TbLg_Total_HT, TbLg_Total_TTC, TbLg_Code_Tva, "
             u"TbLg_Tva_NmTb, TbLg_Annee) VALUES ("_s +
             n + u", 42, 'P', "_s + n + u", 'Pain', 1, 99.99, "_s + QLatin1String(l.Ttc) + u", 99.99, "_s +
             QLatin1String(l.Ttc) + u", 1, 'TbTva001', 2026)"_s);
    }
    ASSERT_TRUE(Convertir(42, TSorteConversion::Devis, TSorteConversion::Facture)) << Shown().join(u"; "_s).toStdString();
    const QString ou = u" FROM TbLgFr ORDER BY TbLg_NmIdLgDoc"_s;
    const QStringList ht = Values(u"SELECT TbLg_Total_HT"_s + ou), puHt = Values(u"SELECT TbLg_PU_HT"_s + ou);
    ASSERT_EQ(ht.size(), 3);
    ASSERT_EQ(puHt.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(TMontant::LireValeur(ht[i])->Affiche(), QString::fromUtf8(lignes[i].Ht)) << i;
        EXPECT_EQ(TMontant::LireValeur(puHt[i])->Affiche(), QString::fromUtf8(lignes[i].PuHt)) << i;
    }
}

} // namespace
