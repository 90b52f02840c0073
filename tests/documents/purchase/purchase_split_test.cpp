// A purchase invoice in the editor: its 24 split rows, the allocation
// dialog on a row, the refusal of the quick rows and the choice between the
// quick and the detailed split.

#include <QCoreApplication>

#include "documents/editor/frm_list_fact.h"
#include "documents/purchase/frm_ligne_achat.h"
#include "documents/purchase/purchase_rows.h"
#include "tests/documents/header_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixture for the purchase layout of the editor. A test's checks run inside the script given to
// Ouvrir, while the editor is open; what is checked after Ouvrir returns is the trace left in the
// host, such as the messages shown.
class PurchaseSplitTest : public HeaderTest {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
        HeaderTest::TearDown();
    }
    // A new purchase invoice of supplier 3 for a total of Ttc; the script
    // works the editor, which is then left without saving.
    void Ouvrir(const QString &Ttc, const std::function<void(TListFact &)> &Script)
    {
        TRemiseEditeur r;
        r.IdNumDoc = u"7"_s;
        r.Sorte = sortes::FactureAchat;
        r.IdTypeAction = u"C"_s;
        r.IdSelectTva = u"HT"_s;
        r.IdNomTableTva = u"TbTva002"_s;
        r.LblIdCltFr = u"3"_s;
        r.LgDateAnneeDoc = u"2026"_s;
        r.LgDateMoisDoc = u"3"_s;
        r.LblDateDoc = u"02/03/2026"_s;
        r.LblTxtNmCltFr = u"Minoterie Le Bihan"_s;
        r.EdtAchTTCFre = Ttc;
        // The script has to be registered before OuvrirEditeur, which opens the form it waits for.
        // It captures Script and host by reference, so it must run before Ouvrir returns.
        host.OnForm<TListFact>([&](TListFact &f) {
            Script(f);
            // Closing the unsaved editor asks a question, so the answer is queued before Close.
            // That question also counts among the texts: a test that causes messages of its own
            // finds them ahead of it.
            host.Answer(ui::mrYes);
            f.Close();
        });
        OuvrirEditeur(r);
    }
};

TEST_F(PurchaseSplitTest, ANewPurchaseInvoiceShowsTheTwentyFourRows)
{
    Ouvrir(u"120,00"_s, [&](TListFact &f) {
        // The loop below indexes the grid by row, so a wrong count stops here. The ASSERT returns
        // only from this lambda, and Ouvrir still answers and closes the editor.
        ASSERT_EQ(f.NextGrid1->RowCount(), kNbLignesAchat);
        for (int r = 0; r < kNbLignesAchat; ++r) {
            const PurchaseChargeRow &row = PurchaseChargeRows()[r];
            EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColPositionSerie, r), NumeroLigneAchat(r + 1));
            EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColDesignation, r), QString::fromUtf16(row.Label));
            EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColIdCpta, r), QString::fromUtf16(row.Account));
            EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalHt, r), u"0"_s);
            EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColNmIdCltFeur, r), u"3"_s);
            EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColImpNmTb, r), u"NoTbImp"_s);
        }
        // The loop compares the grid with the shared table and with NumeroLigneAchat; these two
        // literals pin the text itself, for the first row (0, numbered 001) and the last (23).
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColPositionSerie, 0), u"001"_s);
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColDesignation, 23), u"[Rapide] Total TVA"_s);
        QStringList vues;
        for (int c = 0; c < TListFact::NbColonnes; ++c)
            if (!f.NextGrid1->isColumnHidden(c))
                vues << f.NextGrid1->horizontalHeaderItem(c)->text();
        EXPECT_EQ(vues, (QStringList{u"Ligne"_s, u"Désignation"_s, u"Total HT"_s}));
        EXPECT_FALSE(f.PnlCommandes->isVisible());
        EXPECT_FALSE(f.NextGrid2->isVisible());
        EXPECT_TRUE(f.PnlVentilRapide->isVisible());
        EXPECT_TRUE(f.PnlAchats->isVisible());
        EXPECT_EQ(f.EdtAchTTCFre->Text(), u"120,00"_s);
        // Nothing split yet: the whole total is left, and the save refused.
        EXPECT_EQ(f.EdtAchRestRep->Text(), u"120,00"_s);
        // The colour and the flag go together: while something is left to split, the field is red
        // and AccordPassageResteRepYN is N, the value on which SauverDocument refuses a purchase
        // invoice.
        EXPECT_EQ(f.EdtAchRestRep->Color(), QColor(249, 134, 134));
        EXPECT_EQ(f.AccordPassageResteRepYN, u"N"_s);

        // The quick rows are refused and open nothing.
        for (int ligne : {22, 23}) {
            // Grid rows count from 0, so 22 and 23 are the last two of the 24, numbered 23 and 24
            // on screen.
            f.NextGrid1->SetSelectedRow(ligne);
            EXPECT_FALSE(ui::Fire(f.NextGrid1->OnDblClick));
        }
    });
    EXPECT_FALSE(host.Forms().contains(u"Ligne Achat - répartitions"_s));
    ASSERT_EQ(Textes().size(), 3); // the two refusals, then leaving the editor
    EXPECT_EQ(Textes().at(0), u"Modifiez les valeurs saisies de la zone répartition rapide. [En haut à droite]\r"
                              u"Mettre les valeurs à 0 si nécessaire."_s);
    EXPECT_EQ(Textes().at(1), Textes().at(0));
    // Counts back over the question on leaving and the second refusal to reach the first refusal's
    // dialog.
    EXPECT_EQ(host.Dialogs().at(host.Dialogs().size() - 3).Title, u"Remarque..."_s);
}

TEST_F(PurchaseSplitTest, AnAmountAllocatedToARowRecomputesWhatIsLeft)
{
    Ouvrir(u"1500,00"_s, [&](TListFact &f) {
        // Carries out one allocation as a user would: double click on the row, amount, button.
        // Ligne counts from 0 while the dialog shows Ligne + 1, so affecter(3, ...) works the row
        // numbered 4.
        const auto affecter = [&](int Ligne, const QString &Montant) {
            host.OnForm<TFrmLigneAchat>([&](TFrmLigneAchat &d) {
                EXPECT_EQ(d.Caption(), u"Ligne Achat - répartitions"_s);
                EXPECT_EQ(d.EdtLgnId->Text(), NumeroLigneAchat(Ligne + 1));
                EXPECT_EQ(d.EdtLngIntitule->Text(), QString::fromUtf16(PurchaseChargeRows()[Ligne].Label));
                // The editor's EdtSTyp holds M only while the dialog is open; after the double
                // click returns it must be empty again.
                EXPECT_EQ(f.EdtSTyp->Text(), u"M"_s);
                // The amount field opens empty even on a row that already holds one: the second
                // affecter on row 3 passes here although the cell shows 1 234,50.
                EXPECT_TRUE(d.EdtHtAffect->Text().isEmpty());
                d.EdtHtAffect->SetText(Montant);
                d.BtnModifLgAchat->click();
            });
            f.NextGrid1->SetSelectedRow(Ligne);
            EXPECT_TRUE(ui::Fire(f.NextGrid1->OnDblClick));
            EXPECT_TRUE(f.EdtSTyp->Text().isEmpty());
        };
        affecter(3, u"1234,5"_s);
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalHt, 3), u"1 234,50"_s);
        // What is left is the invoice total less the rows: 1500,00 - 1234,50 = 265,50.
        EXPECT_EQ(f.EdtAchRestRep->Text(), u"265,50"_s);
        // The work table counts positions from 1, so grid row 3 is position 4. It keeps the plain
        // number, while the grid shows it grouped with two decimals.
        EXPECT_EQ(Values(u"SELECT TbLg_Total_HT FROM TbLW WHERE TbLg_Position_Serie = 4"_s),
                  QStringList{u"1234,5"_s});
        EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbLW"_s), QStringList{u"24"_s});
        // An empty amount keeps the row's; a negative one is allocated.
        affecter(3, QString());
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalHt, 3), u"1 234,50"_s);
        affecter(0, u"275,5"_s);
        affecter(9, u"-10"_s);
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalHt, 9), u"-10,00"_s);
        // 1234,50 + 275,50 - 10,00 = 1500,00: the negative row gives back the 10,00 by which the
        // other two exceed the total, and the flag turns to Y.
        EXPECT_EQ(f.EdtAchRestRep->Text(), u"0,00"_s);
        EXPECT_EQ(f.AccordPassageResteRepYN, u"Y"_s);
        // The VAT total is the amount of row 0 alone; the amounts on rows 3 and 9 do not enter it.
        EXPECT_EQ(f.LblTotTva->Caption(), u"275,50"_s);

        // A text that is not a number sets the row to 0 and keeps the dialog.
        host.OnForm<TFrmLigneAchat>([&](TFrmLigneAchat &d) {
            d.EdtHtAffect->SetText(u"12a"_s);
            d.BtnModifLgAchat->click();
            EXPECT_TRUE(d.isVisible());
            d.BtnHautAbandon->click();
        });
        f.NextGrid1->SetSelectedRow(4);
        ui::Fire(f.NextGrid1->OnDblClick);
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalHt, 4), u"0"_s);
    });
    ASSERT_FALSE(Textes().isEmpty());
    // Being first, this text also shows that the four allocations before it raised no message.
    EXPECT_EQ(Textes().first(), u"Erreur. Revoir les valeurs saisies. [Formatage]\r"_s);
}

TEST_F(PurchaseSplitTest, TheQuickSplitAndTheDetailedSplitExcludeEachOther)
{
    Ouvrir(u"120,00"_s, [&](TListFact &f) {
        host.OnForm<TFrmLigneAchat>([&](TFrmLigneAchat &d) {
            d.EdtHtAffect->SetText(u"100"_s);
            d.BtnHautValider->click();
        });
        f.NextGrid1->SetSelectedRow(3);
        ui::Fire(f.NextGrid1->OnDblClick);
        // Read after the detailed allocation and before the quick entry, so the comparison below
        // shows that the refused entry left the quick row as it was, whatever it held.
        const QString rapide = f.NextGrid1->Cell(TListFact::ColTotalHt, 22);
        f.EdtAchRapHt->SetText(u"50"_s);
        // The amount is taken up when the field is left, not when its text changes, so the exit
        // handler is fired by hand.
        ui::Fire(f.EdtAchRapHt->OnExit);
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalHt, 22), rapide);
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalHt, 3), u"100,00"_s);
    });
    ASSERT_FALSE(Textes().isEmpty());
    EXPECT_EQ(Textes().first(), QString(u"Choisir entre répartition rapide et répartition détaillée...\rRemettre la "
                                    u"saisie rapide ou la saisie détaillée à zéro..."_s));
}

// The quick split typed with trailing zeros: each amount is its short
// text's, to the cent half away from zero, and the split adds up.
TEST_F(PurchaseSplitTest, AQuickSplitOfManyDecimalsIsItsShortText)
{
    Ouvrir(u"8,01"_s, [&](TListFact &f) {
        for (const auto &[e, t] : {std::pair{f.EdtAchRapHt, u"6,9350000000"_s}, {f.EdtAchRapTva, u"1,0650000000"_s}}) {
            e->setFocus();
            e->SetText(t);
            ui::RunHandler(e->OnExit);
        }
        // Both amounts end on half a cent: 6,935 becomes 6,94 and 1,065 becomes 1,07, which add up
        // to 8,01. Rounding halves to even would turn 1,065 into 1,06 and leave 0,01 to split.
        EXPECT_EQ(f.EdtAchRapHt->Text(), u"6,94"_s);
        EXPECT_EQ(f.EdtAchRapTva->Text(), u"1,07"_s);
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalHt, 22), u"6,94"_s);
        EXPECT_EQ(f.EdtAchRestRep->Text(), u"0,00"_s);
        EXPECT_EQ(f.AccordPassageResteRepYN, u"Y"_s);
    });
}

// Not a check: with QUIVANE_SHOTS set to a folder, writes the purchase
// layout of the editor and the allocation dialog.
TEST_F(PurchaseSplitTest, Pictures)
{
    // Empty when the variable is not set; the forms are then still opened and grabbed, but no file
    // is written.
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    Ouvrir(u"120,00"_s, [&](TListFact &f) {
        f.resize(1384, 761);
        host.OnForm<TFrmLigneAchat>([&](TFrmLigneAchat &d) {
            d.EdtHtAffect->SetText(u"100,00"_s);
            // Lets pending layout and paint events run first, so that the picture shows the amount
            // just typed.
            QCoreApplication::processEvents();
            const QPixmap shot = d.grab();
            EXPECT_FALSE(shot.isNull());
            if (!folder.isEmpty())
                shot.save(folder + u"/documents_ligne_achat.png"_s);
            d.BtnModifLgAchat->click();
        });
        f.NextGrid1->SetSelectedRow(3);
        ui::Fire(f.NextGrid1->OnDblClick);
        QCoreApplication::processEvents();
        const QPixmap shot = f.grab();
        if (!folder.isEmpty())
            shot.save(folder + u"/documents_editeur_achat.png"_s);
    });
}

} // namespace
