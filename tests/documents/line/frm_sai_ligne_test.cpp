/*
 * Checks the entry of a document line, from the text typed in the dialog to the grid, the work
 * table and the totals of the editor. The amount functions are tested alone first; the other tests
 * drive the real forms. A script for the line dialog is handed to the host before the click or key
 * that opens it, and it must close the dialog, by validating or cancelling, before the editor's
 * script goes on to read the grid. Answers to questions are likewise queued before the action that
 * asks them.
 */
#include <QLayout>
#include <QTest>

#include "app/principal/commands.h"
#include "app/principal/registry_store.h"
#include "documents/company_settings.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/line/frm_sai_ligne.h"
#include "documents/line/line_amounts.h"
#include "support/grid_check.h"
#include "tests/documents/editor_entry.h"
#include "tests/documents/line_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(LineAmounts, DiscountTotalsAndTheExemptionWarning)
{
    // An empty discount and a typed zero both mean no discount, while text that is not a number
    // throws instead of being taken for zero.
    EXPECT_TRUE(RemiseLigne(QString()).EstNul());
    EXPECT_TRUE(RemiseLigne(u"0,00"_s).EstNul());
    EXPECT_THROW(RemiseLigne(u"dix"_s), std::invalid_argument);
    // 3 x 12,50 is 37,50, and 10 % off leaves 33,75.
    EXPECT_EQ(TotalLigne(u"3"_s, u"12,50"_s, RemiseLigne(u"10"_s)).Affiche(), u"33,75"_s);
    EXPECT_EQ(TotalLigne(u"3"_s, u"12,50"_s, RemiseLigne(u"100"_s)).Affiche(), u"0,00"_s);
    EXPECT_EQ(TotalLigne(u"1"_s, u"0,125"_s, RemiseLigne(u"0"_s)).Affiche(), u"0,13"_s);
    // An exact half-cent goes up: 3 x 2,675 is 8,025 in decimal.
    EXPECT_EQ(TotalLigne(u"3"_s, u"2,675"_s, RemiseLigne(QString())).Affiche(), u"8,03"_s);
    EXPECT_THROW(TotalLigne(u"3"_s, u"2,,5"_s, RemiseLigne(QString())), std::invalid_argument);
    EXPECT_EQ(DecimalesPrixUnitaire(3), 3);
    // A setting of 3 decimals is kept, but 7 is not accepted and falls back to 2.
    EXPECT_EQ(DecimalesPrixUnitaire(7), 2);
    // The warning needs three conditions together. Each of the next three lines changes one
    // argument of this call, and that alone turns the answer to N.
    EXPECT_EQ(AvertissementExoneration(u"51"_s, u"Taux 20 %"_s, u"N"_s), u"Y"_s);
    EXPECT_EQ(AvertissementExoneration(u"51"_s, u"Exo."_s, u"N"_s), u"N"_s);
    EXPECT_EQ(AvertissementExoneration(u"51"_s, u"Taux 20 %"_s, u"Y"_s), u"N"_s);
    EXPECT_EQ(AvertissementExoneration(u"52"_s, u"Taux 20 %"_s, u"N"_s), u"N"_s);
}

TEST_F(LineDialogTest, AmountsAndTheZeroTotalQuestion)
{
    Editeur([&](TListFact &f) {
        EXPECT_TRUE(f.BtnAjoutLigne->isEnabled());
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            EXPECT_EQ(d.windowTitle(), u"Ajout ligne"_s);
            EXPECT_EQ(d.EdtEcrLgDesignation->Text(), u"Pain de campagne"_s);
            EXPECT_EQ(d.EdtPrdtBase->Text(), u"0"_s);
            Taux(d, 1);
            // A typed half rounds up, as the line's total rounds it.
            Saisir(d.EdtQte, u"1,005"_s);
            EXPECT_EQ(d.EdtQte->Text(), u"1,01"_s);
            Saisir(d.EdtQte, u"3"_s);
            Saisir(d.EdtPU, u"12,5"_s);
            Saisir(d.EdtRemise, u"10"_s);
            EXPECT_EQ(d.EdtQte->Text(), u"3,00"_s);
            EXPECT_EQ(d.EdtTotHt->Text(), u"33,75"_s);
            Saisir(d.EdtRemise, u"100"_s);
            EXPECT_EQ(d.EdtTotHt->Text(), u"0,00"_s);
            // The question comes up during the click, so its answer has to be waiting beforehand.
            // No leaves the dialog open with its values, which lets the same script correct the
            // line.
            host.Answer(ui::mrNo);
            d.BtnValidB->click();
            EXPECT_EQ(host.Dialogs().back().Text,
                      u"Le Total de la ligne est égal à 0. Voulez-vous valider et continuer ?"_s);
            EXPECT_TRUE(d.isVisible());
            // Without the discount the total is 37,50 again, so this second validation asks
            // nothing and closes the dialog.
            Saisir(d.EdtRemise, u"0"_s);
            d.BtnValidB->click();
            EXPECT_FALSE(d.isVisible());
        });
        ui::TypeText(f.EdtInsGen, u"Pain de campagne"_s);
        // Return in the quick entry field opens the dialog with the typed text as designation, so
        // the script above has to be registered first. The field is empty again once the line is
        // in.
        QTest::keyClick(f.EdtInsGen, Qt::Key_Return);
        EXPECT_TRUE(f.EdtInsGen->Text().isEmpty());
        ASSERT_EQ(f.NextGrid1->RowCount(), 1);
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalHt, 0), u"37,50"_s);
        // 37,50 at the 20 % rate chosen by Taux(d, 1) carries 7,50 of VAT, hence 45,00.
        EXPECT_EQ(f.LblTotTtc->Caption(), u"45,00"_s);
        EXPECT_EQ(Values(u"SELECT TbLg_Designation FROM TbLW"_s), QStringList{u"Pain de campagne"_s});
    });
}

TEST_F(LineDialogTest, ASeriesOfTitleProductAndComments)
{
    Editeur([&](TListFact &f) {
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            d.EdtTitre->SetText(u"Livraison du matin"_s);
            d.EdtEcrLgDesignation->SetText(u"Croissants"_s);
            // The second comment is left blank on purpose: a gap between two filled comments must
            // still produce a row.
            d.EdtCom1->SetText(u"Au beurre"_s);
            d.EdtCom3->SetText(u"Chauds"_s);
            Taux(d, 2);
            Saisir(d.EdtQte, u"12"_s);
            Saisir(d.EdtPU, u"1,1"_s);
            d.BtnValidB->click();
        });
        f.BtnAjoutLigne->click();
        // One validation writes five rows: title, product, then the three comments. The blank
        // second comment comes out as CS, so the third keeps its place, and the rows are numbered
        // 1 to 5 within a single series.
        EXPECT_EQ(Colonne(f, TListFact::ColPositionTypLgn),
                  (QStringList{u"T"_s, u"P"_s, u"C1"_s, u"CS"_s, u"C3"_s}));
        EXPECT_EQ(Colonne(f, TListFact::ColLibre), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
        EXPECT_EQ(Colonne(f, TListFact::ColPositionOdd), (QStringList{u"2"_s, u"1"_s, u"6"_s, u"6"_s, u"6"_s}));
        EXPECT_EQ(Colonne(f, TListFact::ColPositionSerie), QStringList(5, u"1"_s));
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColStockable, 1), u"2"_s);
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColStockablePrev, 1), u"2"_s);
        EXPECT_EQ(f.LblTotHT->Caption(), u"13,20"_s);
        // 12 x 1,10 is 13,20; at the 5,5 % rate of Taux(d, 2) the VAT is 0,726, shown as 0,73.
        EXPECT_EQ(f.LblTotTva->Caption(), u"0,73"_s);
        // The next series follows the highest in the work table.
        EXPECT_EQ(f.FctIdSerie(), 2);
    });
}

TEST_F(LineDialogTest, ChecksOfALine)
{
    Editeur([&](TListFact &f) {
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            d.EdtEcrLgDesignation->SetText(u"Service"_s);
            // Puts the rate list on an entry that does not count as a rate, so that two things are
            // missing at the first validation: the amounts and the rate. The message about the
            // amounts wins.
            d.CbxTxTvaS->SetItemIndex(0);
            d.CbxTxTvaSChange();
            d.BtnValidB->click();
            EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"Saisir des valeurs (Qté et/ou Prix unitaire).\r[mettre "
                                                               u"valeur HT à 0 si nécessaire]."_s));
            Saisir(d.EdtQte, u"2"_s);
            Saisir(d.EdtPU, u"50"_s);
            d.BtnValidB->click();
            EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"Il faut renseigner ou créer un taux de tva."_s));
            // The rate is still missing here, yet the message is about the name: the designation
            // is checked before the rate.
            d.EdtEcrLgDesignation->SetText(QString());
            d.BtnValidB->click();
            EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"Saisir un nom de produit / service."_s));
            EXPECT_TRUE(d.isVisible());
            d.NxToolBtnAnnuler->click();
        });
        f.BtnAjoutLigne->click();
        // Cancelling after three refused validations must leave no row behind.
        EXPECT_EQ(f.NextGrid1->RowCount(), 0);
    });
}

TEST_F(LineDialogTest, UnitPriceDecimalsAndAPriceIncludingVat)
{
    // Written before the editor opens, so that the dialog it launches works with three decimals
    // for unit prices.
    EcrireParamDossier(principal, u"Doss_ArrondisVirgulePU"_s, u"TbDoss_ArrondisVirgulePU"_s, u"3"_s);
    Editeur(
        [&](TListFact &f) {
            host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
                // On a price including VAT, the dialog swaps the unit price field for its TTC
                // counterpart. Visibility is asked relative to the dialog, which leaves aside
                // whether the dialog itself is on screen.
                EXPECT_TRUE(d.EdtPrxUnitTTC->isVisibleTo(&d));
                EXPECT_FALSE(d.EdtPU->isVisibleTo(&d));
                d.EdtEcrLgDesignation->SetText(u"Abonnement"_s);
                Taux(d, 1);
                Saisir(d.EdtQte, u"1"_s);
                Saisir(d.EdtPrxUnitTTC, u"1,23456"_s);
                EXPECT_EQ(d.EdtPrxUnitTTC->Text(), u"1,235"_s);
                // An exact half at the fourth decimal, which goes up; the value before it was
                // already above the half.
                Saisir(d.EdtPrxUnitTTC, u"1,2345"_s);
                EXPECT_EQ(d.EdtPrxUnitTTC->Text(), u"1,235"_s);
                Saisir(d.EdtPrxUnitTTC, u"12"_s);
                d.BtnValidB->click();
            });
            f.BtnAjoutLigne->click();
            ASSERT_EQ(f.NextGrid1->RowCount(), 1);
            EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalTtc, 0), u"12,00"_s);
            // The amount before tax is derived from the price including VAT: 12,00 / 1,20 is
            // 10,00. The unit price keeps the three decimals of the setting while totals have two.
            EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalHt, 0), u"10,00"_s);
            EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColPuTtc, 0), u"12,000"_s);
            EXPECT_EQ(f.LblTotTtc->Caption(), u"12,00"_s);
        },
        u"TTC"_s);
}

// Amounts of ten million and more, typed as a user types them: each field
// shows the number it formats whole, and the grid's line holds it and shows
// it whole, as the VAT grid shows the rate's amounts.
TEST_F(LineDialogTest, LargeAmountsAreShownAndWrittenWhole)
{
    // One line to type and what must come out of it. Ttc selects the price field that is typed in
    // and the total that is read; Decimales is the company's setting for unit prices, whereas
    // quantities show two decimals whatever it says.
    struct Cas {
        bool Ttc;
        int Decimales;
        QString Qte, Pu;
        QString QteVue, PuVu, Total; // as the dialog shows them
        QString Ht;                  // the grid's total before tax
    };
    // The inputs stay within the twelve characters the fields accept, sign and comma included.
    // With Ttc the last column is the total divided by 1,20: 123 456 712,34 gives 102 880 593,62.
    // In the last case the total comes from the rounded price, 10 000 000 x 1,01 = 10 100 000,00,
    // not from the 1,005 typed.
    const Cas cas[] = {
        {false, 2, u"12345678,91"_s, u"1"_s, u"12 345 678,91"_s, u"1,00"_s, u"12 345 678,91"_s, u"12 345 678,91"_s},
        {false, 3, u"1000"_s, u"1234567,891"_s, u"1 000,00"_s, u"1 234 567,891"_s, u"1 234 567 891,00"_s,
         u"1 234 567 891,00"_s},
        {false, 2, u"-32487"_s, u"7434,48"_s, u"-32 487,00"_s, u"7 434,48"_s, u"-241 523 951,76"_s,
         u"-241 523 951,76"_s},
        {false, 4, u"-1000"_s, u"12345,6789"_s, u"-1 000,00"_s, u"12 345,6789"_s, u"-12 345 678,90"_s,
         u"-12 345 678,90"_s},
        {true, 4, u"100"_s, u"1234567,1234"_s, u"100,00"_s, u"1 234 567,1234"_s, u"123 456 712,34"_s,
         u"102 880 593,62"_s},
        {true, 2, u"-1000"_s, u"1234567,89"_s, u"-1 000,00"_s, u"1 234 567,89"_s, u"-1 234 567 890,00"_s,
         u"-1 028 806 575,00"_s},
        // The longest quantity and unit price the fields take.
        {false, 4, u"-99999999999"_s, u"100"_s, u"-99 999 999 999,00"_s, u"100,0000"_s, u"-9 999 999 999 900,00"_s,
         u"-9 999 999 999 900,00"_s},
        {true, 4, u"1"_s, u"999999999999"_s, u"1,00"_s, u"999 999 999 999,0000"_s, u"999 999 999 999,00"_s,
         u"833 333 333 332,50"_s},
        // Trailing zeros typed change nothing: 1,005 is shown 1,01.
        {false, 2, u"10000000,000"_s, u"1,0050000000"_s, u"10 000 000,00"_s, u"1,01"_s, u"10 100 000,00"_s,
         u"10 100 000,00"_s},
    };
    // Replaces the content through simulated typing, so the field's length limit applies, then
    // runs the exit handler, which formats the number and is what the checks on the shown text
    // rely on.
    const auto taper = [](ui::Edit *e, const QString &Texte) {
        e->setFocus();
        e->selectAll();
        ui::TypeText(e, Texte);
        ui::RunHandler(e->OnExit);
    };
    for (const Cas &c : cas) {
        // Names the case in a failure message, since the cases share the same checks.
        SCOPED_TRACE((c.Qte + u" x "_s + c.Pu).toStdString());
        // The setting has to be in place before this case's editor opens; a fresh editor per case
        // also keeps the grid at one row.
        EcrireParamDossier(principal, u"Doss_ArrondisVirgulePU"_s, u"TbDoss_ArrondisVirgulePU"_s,
                           QString::number(c.Decimales));
        Editeur(
            [&](TListFact &f) {
                host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
                    ui::Edit *pu = c.Ttc ? d.EdtPrxUnitTTC : d.EdtPU;
                    ui::Edit *total = c.Ttc ? d.EdtTotTtc : d.EdtTotHt;
                    d.EdtEcrLgDesignation->SetText(u"Ouvrage d'art"_s);
                    Taux(d, 1);
                    taper(d.EdtQte, c.Qte);
                    taper(pu, c.Pu);
                    EXPECT_EQ(d.EdtQte->Text(), c.QteVue);
                    EXPECT_EQ(pu->Text(), c.PuVu);
                    EXPECT_EQ(total->Text(), c.Total);
                    d.BtnValidB->click();
                    EXPECT_FALSE(d.isVisible());
                });
                f.BtnAjoutLigne->click();
                ASSERT_EQ(f.NextGrid1->RowCount(), 1);
                const int r = 0;
                EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColQte, r), c.QteVue);
                EXPECT_EQ(f.NextGrid1->Cell(c.Ttc ? TListFact::ColPuTtc : TListFact::ColPuHt, r), c.PuVu);
                EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalHt, r), c.Ht);
                // A line priced before VAT leaves its TTC total blank in the grid; the HT total is
                // filled in both modes.
                EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalTtc, r), c.Ttc ? c.Total : QString());
                // With a single line, the document's total before tax must equal the line's own.
                EXPECT_EQ(f.LblTotHT->Caption(), c.Ht);
                // Shown whole in the grid and the VAT grid, never cut with "…".
                EXPECT_EQ(CutCells(*f.NextGrid1).join(u"; "_s).toStdString(), "");
                EXPECT_EQ(CutCells(*f.NextGrid2).join(u"; "_s).toStdString(), "");
            },
            c.Ttc ? u"TTC"_s : u"HT"_s);
    }
}

// What is typed keeps its limit, the program's blanks not counted; a number
// too long to hold whole or a total too large is refused, never cut.
TEST_F(LineDialogTest, ANumberThatCannotBeHeldWholeIsRefused)
{
    Editeur([&](TListFact &f) {
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            d.EdtEcrLgDesignation->SetText(u"Ouvrage d'art"_s);
            Taux(d, 1);
            d.EdtQte->setFocus();
            d.EdtQte->selectAll();
            // Thirteen digits are typed and the last one is dropped without a message.
            ui::TypeText(d.EdtQte, u"1234567890123"_s);
            EXPECT_EQ(d.EdtQte->Text(), u"123456789012"_s);
            d.EdtQte->selectAll();
            ui::TypeText(d.EdtQte, u"12345678,91"_s);
            ui::RunHandler(d.EdtQte->OnExit);
            EXPECT_EQ(d.EdtQte->Text(), u"12 345 678,91"_s);
            d.EdtQte->setFocus();
            // The formatted text is 13 characters long, but its two blanks do not count, which
            // makes 11. One more digit fits, so the 2 is taken and the 3 ignored.
            d.EdtQte->end(false);
            ui::TypeText(d.EdtQte, u"23"_s);
            EXPECT_EQ(d.EdtQte->Text(), u"12 345 678,912"_s);
            EXPECT_TRUE(Textes().isEmpty()) << Textes().join(u"; "_s).toStdString();
            // Pasted: more digits than an exact number keeps.
            Saisir(d.EdtQte, u"12345678901234567890"_s);
            ASSERT_EQ(Textes().size(), 1);
            EXPECT_EQ(Textes().back(), u"La valeur indiquée est incorrecte."_s);
            EXPECT_EQ(d.EdtQte->Text(), u"12345678901234567890"_s);
            // Each number is accepted by itself; their product, about 10 to the power 24, is what
            // cannot be held. The total is then left empty, so no wrong amount is shown.
            Saisir(d.EdtQte, u"999999999999"_s);
            Saisir(d.EdtPU, u"999999999999"_s);
            ASSERT_EQ(Textes().size(), 2);
            EXPECT_TRUE(Textes().back().startsWith(u"Erreur sur les calculs et montants saisis"_s));
            EXPECT_TRUE(d.EdtTotHt->Text().isEmpty()) << d.EdtTotHt->Text().toStdString();
            d.NxToolBtnAnnuler->click();
        });
        f.BtnAjoutLigne->click();
        EXPECT_EQ(f.NextGrid1->RowCount(), 0);
    });
}

TEST_F(LineDialogTest, FromNewInvoiceTwoLinesThroughTheAddButton)
{
    Exec(u"DELETE FROM TbLgFr"_s);
    Client(u"5"_s, u"Boulangerie Martin"_s, u"75011"_s, u"Paris"_s);
    EcritRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s, u"TbTva002"_s);
    EcritRegistreDoss(u"Doss_GererChgtTxTvaYN"_s, u"N"_s);
    // The scripts are nested in the order the forms open: the command opens the header step, its
    // button opens the editor, and the editor's button opens the line dialog. Each is registered
    // while the form before it is being worked, ahead of the click that needs it.
    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
        ChoisirClientEtDater(h, u"Boulangerie Martin"_s);
        host.OnForm<TListFact>([&](TListFact &f) {
            host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
                d.EdtTitre->SetText(u"Fournitures"_s);
                d.EdtEcrLgDesignation->SetText(u"Ramettes de papier"_s);
                Taux(d, 1);
                Saisir(d.EdtQte, u"2"_s);
                Saisir(d.EdtPU, u"50,00"_s);
                d.BtnValidB->click();
            });
            f.BtnAjoutLigne->click();
            // The second opening enters another line, so it gets its own script before the button
            // is clicked again.
            host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
                d.EdtEcrLgDesignation->SetText(u"Livres"_s);
                Taux(d, 2);
                Saisir(d.EdtQte, u"3"_s);
                Saisir(d.EdtPU, u"10,00"_s);
                d.BtnValidB->click();
            });
            f.BtnAjoutLigne->click();
            // The first dialog gave two rows, a title and a product, and the second gave one.
            // Sorting by series and then by rank within it returns them in the order of entry.
            EXPECT_EQ(f.NextGrid1->RowCount(), 3);
            EXPECT_EQ(Values(u"SELECT TbLg_Designation FROM TbLW ORDER BY TbLg_Position_Serie, TbLg_Libre"_s),
                      (QStringList{u"Fournitures"_s, u"Ramettes de papier"_s, u"Livres"_s}));
            EXPECT_EQ(f.LblTotHT->Caption(), u"130,00"_s);
            // VAT is worked out by rate: 100,00 at 20 % is 20,00 and 30,00 at 5,5 % is 1,65,
            // together 21,65.
            EXPECT_EQ(f.LblTotTva->Caption(), u"21,65"_s);
            EXPECT_EQ(f.LblTotTtc->Caption(), u"151,65"_s);
            // Closing the editor asks a question, so the Yes is queued first; the header step
            // below is left the same way.
            host.Answer(ui::mrYes);
            f.Close();
        });
        h.NxToolButton6->click();
        host.Answer(ui::mrYes);
        h.Close();
    });
    // Sets the whole chain going, which is why it comes after the scripts and the data they use.
    ExecuterCommande(principal, u"QBtnAClick"_s);
}

TEST_F(LineDialogTest, TheProductButtonsKeepTheirPlacePerCompany)
{
    Editeur([&](TListFact &f) {
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            EXPECT_TRUE(d.NxToolBtnNvPrdt->isVisible());
            EXPECT_FALSE(d.BtnAjoutPrdtB->isVisible());
            d.BtnChoixPosBtnPrdts->click();
            EXPECT_FALSE(d.NxToolBtnNvPrdt->isVisible());
            EXPECT_TRUE(d.BtnListePrdtB->isVisible());
            // The choice is stored as soon as the button is clicked, so cancelling the dialog
            // afterwards does not undo it.
            EXPECT_EQ(LectRegistreDoss(u"Doss_EcrLignePosBtnMenuHB"_s), u"B"_s);
            d.NxToolBtnAnnuler->click();
        });
        f.BtnAjoutLigne->click();
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            // The new dialog starts from the stored position, with the other set of buttons
            // showing; a second click switches back and stores H.
            EXPECT_TRUE(d.BtnArboPrdtB->isVisible());
            d.BtnChoixPosBtnPrdts->click();
            EXPECT_TRUE(d.NxToolBtnListe->isVisible());
            EXPECT_EQ(LectRegistreDoss(u"Doss_EcrLignePosBtnMenuHB"_s), u"H"_s);
            d.NxToolBtnAnnuler->click();
        });
        f.BtnAjoutLigne->click();
    });
}

// Not a check: with QUIVANE_SHOTS set to a folder, pictures of the line
// dialog for an invoice on a price before VAT and on a price including VAT,
// and for an order.
TEST_F(LineDialogTest, Pictures)
{
    // When the variable is not set the folder is empty and no file is written, but the dialogs are
    // still opened and grabbed.
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    for (const auto &[base, kind] : {std::pair{u"HT"_s, u"1"_s}, {u"TTC"_s, u"1"_s}, {u"HT"_s, u"5"_s}})
        Editeur(
            [&](TListFact &f) {
                host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
                    d.EdtEcrLgDesignation->SetText(u"Pain de campagne tranché"_s);
                    Taux(d, 1);
                    Saisir(d.EdtQte, u"3"_s);
                    Saisir(base == u"HT"_s ? d.EdtPU : d.EdtPrxUnitTTC, u"2,5"_s);
                    // Applies any pending layout at once, so that the picture shows the fields at
                    // their final places.
                    d.layout()->activate();
                    const QPixmap shot = d.grab();
                    EXPECT_FALSE(shot.isNull());
                    if (!folder.isEmpty())
                        shot.save(u"%1/ligne_%2_%3.png"_s.arg(folder, kind, base));
                    d.NxToolBtnAnnuler->click();
                });
                f.BtnAjoutLigne->click();
            },
            base, kind);
}

} // namespace
