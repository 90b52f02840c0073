/*
 * Drives the statistics form as a user would, on a company whose documents each test inserts
 * itself, and checks the grid, the messages and the statement that was run. Show registers a
 * script and opens the form modally; the script sets the radio buttons and period lists, clicks
 * BtnValider and reads the results while the form is open. Most expected figures follow from the
 * rows that Ventes inserts, so a change there moves the results of several tests. The fixture's
 * clock stands in March 2026, which decides the periods selected at the start.
 */
#include "tools/statistics/fm_stats.h"

#include <QDir>
#include <QTest>

#include "app/principal/company_opening_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A company with sales of March and April 2026 (an invoice, a credit note,
// lines with and without a product), purchases with charge rows and VAT
// breakdown rows.
class StatsTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first, so that the document rows it may have seeded are gone
        // before a test adds its own. Totals and row counts then depend on the test's rows alone.
        SeededCompanyTest::SetUp();
        for (const char *t : {"TbFre", "TbLgFr", "TbAchat", "TbLgAchat", "TbTvaVteRepart"})
            Exec(u"DELETE FROM "_s + QString::fromLatin1(t));
    }

    // March has invoices of 250 and -40, hence 210 net, and April one of 1000. The two lines
    // belong to March only: 200 for product 701 with quantity 2, and 50 with product 0, meaning no
    // product, with quantity 1. Lines total 250, not 210, which tells whether a statistic was
    // summed from lines or from invoices.
    void Ventes()
    {
        Company("TbCLT", {{"TbDCF_NmIdCltFr", "501"}, {"TbDCF_Nom", "Bertin"}});
        Company("TbPrdt", {{"TbPrdt_NmIdPrdt", "701"}, {"TbPrdt_Designation", "Lampe"}});
        Facture("1", "501", "2026-03-05", "2026", "3", "10", "250");
        Facture("2", "501", "2026-03-20", "2026", "3", "12", "-40");
        Facture("3", "501", "2026-04-02", "2026", "4", "14", "1000");
        Ligne("TbLgFr", "501", "701", "2026-03-05", "3", "10", "200", "2");
        Ligne("TbLgFr", "501", "0", "2026-03-05", "3", "10", "50", "1");
    }
    // Apart from the date, the arguments go into the statement unquoted, so they must be numbers.
    // Year, month and week are stored as given and not derived from Iso, so the caller keeps them
    // in step with it.
    void Facture(const char *Id, const char *Tiers, const char *Iso, const char *Annee, const char *Mois,
                 const char *Semaine, const char *Ht)
    {
        Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_DateIsoFmt, TbDoc_DateAnnee, "
             u"TbDoc_DateMois, TbDoc_IdSemaine, TbDoc_Total_Ht) VALUES (%1, %2, '%3', %4, %5, %6, %7)"_s.arg(
                 Id, Tiers, Iso, Annee, Mois, Semaine, Ht));
    }
    // Serves sales and purchase lines alike through Table. The year is fixed at 2026, so Iso must
    // be a date of that year. Serie matters for purchases, where it selects the charge row's
    // label.
    void Ligne(const char *Table, const char *Tiers, const char *Produit, const char *Iso, const char *Mois,
               const char *Semaine, const char *Ht, const char *Qte, const char *Serie = "1")
    {
        Exec(u"INSERT INTO %1 (TbLg_NmIdCltFeur, TbLg_NmIdPrdt, TbLg_DateIsoFmt, TbLg_Annee, TbLg_IdMois, "
             u"TbLg_IdSemaine, TbLg_Total_HT, TbLg_Qte, TbLg_Position_Serie) VALUES (%2, %3, '%4', 2026, %5, %6, %7, "
             u"%8, %9)"_s.arg(QString::fromLatin1(Table), Tiers, Produit, Iso, Mois, Semaine, Ht, Qte, Serie));
    }

    // Shows the form, runs Script on it, then closes it.
    void Show(const std::function<void(TFmStats &)> &Script)
    {
        // The script has to be registered before ShowModal. A failed ASSERT inside Script returns
        // from Script alone, so Close still runs and the modal form does not stay open.
        host.OnForm<TFmStats>([&](TFmStats &f) {
            Script(f);
            f.Close();
        });
        ui::Form::Create<TFmStats>(principal)->ShowModal();
    }
    // Gives the latest dialog's text, or an empty string when none was shown; earlier dialogs are
    // not looked at.
    QString LastText() const { return host.Dialogs().empty() ? QString() : host.Dialogs().back().Text; }
    static QStringList Row(const TFmStats &f, int r)
    {
        // Cell takes the column first, then the row.
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << f.GrdStats->Cell(c, r);
        return cells;
    }
};

TEST_F(StatsTest, WithoutInvoicesTheYearsAreEmptyAndTheStatisticAsksForDocuments)
{
    // SetUp has emptied the sales tables and Ventes is not called, so the year list has nothing to
    // offer. The click must end in a message and leave the grid without rows.
    Show([&](TFmStats &f) {
        EXPECT_FALSE(f.CbxAnneeA->isEnabled());
        EXPECT_EQ(f.CbxAnneeA->Count(), 0);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Absence de données. Commencez par créer des documents.\rMerci de faire un autre choix."_s);
        EXPECT_EQ(f.GrdStats->RowCount(), 0);
    });
}

TEST_F(StatsTest, MonthlyGlobalSalesRunTheStatementAsWrittenCreditNotesIncluded)
{
    Ventes();
    Show([&](TFmStats &f) {
        EXPECT_EQ(f.GrdStats->ColumnHeader(2), u"Chiffre d'affaire total global sur la période concernée"_s);
        // Two entries for three invoices: each month that has sales is listed once.
        ASSERT_EQ(f.CbxMoisM->Count(), 2);
        EXPECT_EQ(f.CbxMoisM->Text(), u"Mars"_s); // the fixture's clock says March 2026
        EXPECT_EQ(f.CbxAnneeM->Text(), u"2026"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        EXPECT_EQ(f.StrInterroLw, u"SELECT UPPER(\"o\"), UPPER(\"o\"), UPPER(\"ca global HT\"), SUM(TbDoc_Total_Ht), "
                                  u"POSITION('ABC','ABXCDEFG') FROM TbFre WHERE TbDoc_DateAnnee = 2026 AND "
                                  u"TbDoc_DateMois = 3"_s);
        ASSERT_EQ(f.GrdStats->RowCount(), 1);
        EXPECT_EQ(f.GrdStats->Cell(2, 0), u"CA GLOBAL HT"_s);
        // 250 less the credit note of 40; April's 1000 stays out because the month selected is
        // March.
        EXPECT_EQ(f.GrdStats->Cell(3, 0), u"210,00"_s);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(StatsTest, SalesByProductPutLinesWithoutAProductInOneRow)
{
    Ventes();
    Show([&](TFmStats &f) {
        f.RbtnPrdtDetail->SetChecked(true);
        EXPECT_EQ(f.GrdStats->ColumnHeader(2), u"Désignation produit(s)"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        ASSERT_EQ(f.GrdStats->RowCount(), 2);
        // The two rows are sorted before the comparison, so the test does not depend on the order
        // the grid gives them. The label without a product begins with a space and so sorts before
        // Lampe.
        QStringList designations{f.GrdStats->Cell(2, 0), f.GrdStats->Cell(2, 1)};
        designations.sort();
        EXPECT_EQ(designations, (QStringList{u" - Non determiné ou renseigné dans la base - Détail impossible - "_s,
                                             u"Lampe"_s}));
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(StatsTest, PurchasesByChargeRowShowTheRowsLabel)
{
    Company("TbFR", {{"TbDCF_NmIdCltFr", "801"}, {"TbDCF_Nom", "Grossiste"}});
    // This document gives the purchase lists their year and month; without one they would be
    // empty. The amounts checked below come from the two lines that follow it.
    Company("TbAchat", {{"TbDoc_NmIdDoc", "1"}, {"TbDoc_NmIdCltFeur", "801"}, {"TbDoc_DateAnnee", "2026"},
                        {"TbDoc_DateMois", "3"}, {"TbDoc_Total_Ht", "120"}});
    Ligne("TbLgAchat", "801", "0", "2026-03-05", "3", "10", "120", "1", "4");
    Ligne("TbLgAchat", "801", "0", "2026-03-06", "3", "10", "30", "1", "1");
    Show([&](TFmStats &f) {
        f.RbtnAchats->SetChecked(true);
        EXPECT_EQ(f.GbxProduits->Caption(), u"DETAIL DES LIGNES DE CHARGES"_s);
        EXPECT_FALSE(f.RbtnPrdtChoix->isEnabled());
        f.RbtnPrdtDetail->SetChecked(true);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        ASSERT_EQ(f.GrdStats->RowCount(), 2);
        // Serie 1 is the line of 30 and comes before Serie 4, whose label is checked next. The
        // last cell repeats the amount: the line's quantity of 1 would read 1,00.
        EXPECT_EQ(Row(f, 0), (QStringList{u"ACHATS HT"_s, u"TOTAL"_s, u"TVA Taux Normal"_s, u"30,00"_s, u"30,00"_s}));
        EXPECT_EQ(f.GrdStats->Cell(2, 1), u"Achat de marchandises"_s);
        // One supplier chosen: the same rows of that supplier.
        f.RbtnTiersChoix->SetChecked(true);
        EXPECT_TRUE(f.CbxTiers->isEnabled());
        EXPECT_EQ(f.CbxTiers->Text(), u"Grossiste"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        EXPECT_EQ(f.GrdStats->RowCount(), 2);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(StatsTest, RefusedSelectionsAndBadDatesRunNoStatement)
{
    Ventes();
    Show([&](TFmStats &f) {
        // Detail by party together with detail by product is the refused pair. The refusals come
        // before the valid run, while StrInterroLw is still empty, so its emptiness shows that no
        // statement was built.
        f.RbtnTiersDetail->SetChecked(true);
        f.RbtnPrdtDetail->SetChecked(true);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Ce type de statistique n'est pas opérationnel.\rMerci de faire un autre choix."_s);
        EXPECT_TRUE(f.StrInterroLw.isEmpty());

        f.RbtnPrdtGlobal->SetChecked(true);
        f.PageCtrl->SetActivePage(f.TabJour);
        f.PageCtrlChange();
        // The list holds the twelve months from index 0, so 3 is April.
        f.CbxMoisJ->SetItemIndex(3); // April has 30 days
        f.EdtJourJ->SetText(u"31"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"[Date invalide]\rMerci de renseigner une date valide pour cette recherche."_s);
        EXPECT_TRUE(f.StrInterroLw.isEmpty());

        f.PageCtrl->SetActivePage(f.TabDates);
        f.PageCtrlChange();
        // Only the first day of the range is filled in, so the message names its upper limit.
        f.EdtJourDu->SetText(u"01"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Merci de renseigner une date valide (Date de limite - Au:).\r"_s);
        EXPECT_TRUE(f.StrInterroLw.isEmpty());

        // A range that holds every March sale, by party.
        f.CbxMoisDu->SetItemIndex(2);
        f.CbxMoisAu->SetItemIndex(2);
        f.EdtJourAu->SetText(u"31"_s);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        ASSERT_EQ(f.GrdStats->RowCount(), 1);
        // The party detail is still selected from the start of the script. 250,00 and 3,00 are the
        // sums of the two lines, 200 + 50 and 2 + 1; the credit note has no line and so does not
        // lower the amount to 210.
        EXPECT_EQ(Row(f, 0), (QStringList{u"CA GLOBAL HT"_s, u"501"_s, u"Bertin"_s, u"250,00"_s, u"3,00"_s}));
    });
    // The refusals above showed dialogs, yet none of them counts as a problem.
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(StatsTest, VatOnSalesKeepsOnlyTheGlobalScopesAndTheTypeChangeRefillsNoDateTwice)
{
    Ventes();
    Show([&](TFmStats &f) {
        f.RbtnTva->SetChecked(true);
        for (ui::RadioButton *r : {f.RbtnTiersDetail, f.RbtnTiersChoix, f.RbtnPrdtDetail, f.RbtnPrdtChoix})
            EXPECT_FALSE(r->isEnabled());
        EXPECT_TRUE(f.RbtnTiersGlobal->Checked());
        EXPECT_EQ(f.GrdStats->ColumnHeader(0), u"Ligne / Taux"_s);
        f.RbtnVentes->SetChecked(true);
        // The lists have been filled again on each change of type. A refill that added to the old
        // entries would give 24 here instead of 12. The years begin with the one before the
        // clock's.
        EXPECT_EQ(f.CbxMoisJ->Count(), 12);
        EXPECT_EQ(f.CbxAnneeDu->Count(), 12);
        EXPECT_EQ(f.CbxAnneeDu->Item(0), u"2025"_s);
    });
}

// A year, month or week chosen stays chosen when the type changes and the
// lists are filled again; one the new lists lack falls back to today's.
TEST_F(StatsTest, TheChosenPeriodIsKeptWhenTheTypeChanges)
{
    Ventes();
    // A second year gives the lists something other than today's period to choose. The VAT rows
    // below cover 2025 too, otherwise the switch to VAT would find no 2025 to keep.
    Facture("4", "501", "2025-06-10", "2025", "6", "24", "80");
    for (const char *periode : {"2025, 6, 24", "2026, 3, 10"})
        Exec(u"INSERT INTO TbTvaVteRepart (TbDoc_DateAnnee, TbDoc_DateMois, TbDoc_IdSemaine) VALUES (%1)"_s.arg(
            QString::fromLatin1(periode)));
    Show([&](TFmStats &f) {
        ASSERT_EQ(f.CbxAnneeA->Count(), 2);
        EXPECT_EQ(f.CbxAnneeA->Text(), u"2026"_s);
        f.CbxAnneeA->SetItemIndex(0);
        f.CbxAnneeM->SetItemIndex(0);
        // The last month is June, from the invoice of 2025. It is remembered by its text because
        // its index may differ in the list filled for VAT.
        f.CbxMoisM->SetItemIndex(f.CbxMoisM->Count() - 1);
        const QString mois = f.CbxMoisM->Text();
        // The buttons are clicked rather than set, so the change takes the same path as a user's.
        QTest::mouseClick(f.RbtnTva, Qt::LeftButton);
        ASSERT_TRUE(f.RbtnTva->Checked());
        EXPECT_EQ(f.CbxAnneeA->Text(), u"2025"_s);
        EXPECT_EQ(f.CbxAnneeM->Text(), u"2025"_s);
        EXPECT_EQ(f.CbxMoisM->Text(), mois);
        QTest::mouseClick(f.RbtnVentes, Qt::LeftButton);
        EXPECT_EQ(f.CbxAnneeA->Text(), u"2025"_s);
        // Purchases hold no document: the lists are empty, then today's again.
        QTest::mouseClick(f.RbtnAchats, Qt::LeftButton);
        EXPECT_EQ(f.CbxAnneeA->Count(), 0);
        QTest::mouseClick(f.RbtnVentes, Qt::LeftButton);
        // The empty purchase lists could not hold 2025, so that choice is lost, and the return to
        // sales selects the clock's year even though 2025 is offered again.
        EXPECT_EQ(f.CbxAnneeA->Text(), u"2026"_s);
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(StatsTest, Shots)
{
    // Writes pictures and runs only when the environment variable names a folder, which is created
    // if needed; otherwise the skip leaves the test here.
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIVANE_SHOTS not set";
    QDir().mkpath(folder);
    Ventes();
    Show([&](TFmStats &f) {
        f.RbtnTiersDetail->SetChecked(true);
        QTest::mouseClick(f.BtnValider, Qt::LeftButton);
        for (ui::TabSheet *page : {f.TabMensuel, f.TabHebdo, f.TabAnnuel, f.TabJour, f.TabDates}) {
            f.PageCtrl->SetActivePage(page);
            // The wait lets pending events run, so that the new page is laid out and painted
            // before it is grabbed. The page's object name keeps the five files apart.
            QTest::qWait(50);
            EXPECT_TRUE(f.grab().save(folder + u"/statistiques_"_s + page->objectName() + u".png"_s));
        }
    });
}

} // namespace
