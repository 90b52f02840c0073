/*
 * Drives the quick entry form through its grid and its address dialog, then checks cells, totals,
 * messages, database rows and print requests. A test seeds the data and the clock, then calls
 * Ouvrir, which registers a script for the form, opens it through the opener table and closes it
 * if the script left it open. Helpers commit cells directly or send keys to the cell editor, then
 * run the event loop before results are read. The print engine and the product picker are replaced
 * by functions that record their requests. The keyboard tests at the end send each key to the
 * widget that really has the focus, so they need an active window. Dialogs accumulate over a test,
 * so many checks count them first and read only the later ones.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "app/core/openers/form_openers.h"
#include "app/principal/registry_store.h"
#include "quickentry/entry_form/frm_sai_ks.h"
#include "quickentry/frm_xx_sai.h"
#include "quickentry/openers.h"
#include "tests/quickentry/quick_fixture.h"
#include "support/print_job.h"
#include "support/qt_messages.h"

using namespace Qt::Literals::StringLiterals;
using namespace saisierapide;

namespace {

// The members below outlive each opening of the form, so what the fakes recorded can be checked
// after Ouvrir has returned.
class QuickFormTest : public QuickEntryTest {
protected:
    void SetUp() override
    {
        QuickEntryTest::SetUp();
        RegisterQuickentryForms();
        // The print engine, faked: the requests it receives.
        TFormOpeners::Instance().Register(formes::MoteurImpression, [this](TPrincipal &, const TFormRequest &R) {
            // The request is copied into the list, since R is only a reference for the duration of
            // the call.
            Impressions.push_back(R);
            return 1;
        });
    }
    // The table of openers is shared by the whole process and the fakes capture this fixture: an
    // entry left behind would call into a destroyed test. The picker is unregistered here even
    // when a test never called SelecteurProduits. The base class is torn down last, the reverse of
    // SetUp.
    void TearDown() override
    {
        TFormOpeners::Instance().Unregister(u"TZFrmChxLwPrdt"_s);
        TFormOpeners::Instance().Unregister(formes::MoteurImpression);
        TFormOpeners::Instance().Unregister(saisierapide::Forme);
        QuickEntryTest::TearDown();
    }

    // Opens the quick entry as the main window's commands do; the script
    // works it and it is closed afterwards if still open.
    void Ouvrir(const std::function<void(TFrmSaiKs &)> &Script)
    {
        // Registered before Open, because the form is shown and scripted inside that call. Script
        // is captured by reference, which holds only until Ouvrir returns. The visibility test
        // matters to scripts that print: a successful print has already closed the form.
        host.OnForm<TFrmSaiKs>([&](TFrmSaiKs &f) {
            Script(f);
            if (f.isVisible())
                f.Close();
        });
        // With these three values the form opens to create an invoice, as its caption "Création
        // d'une facture." shows in the first test.
        TFormOpeners::Instance().Open(principal, saisierapide::Forme,
                                      {{u"IdTypeDocTrait"_s, u"1"_s}, {u"EdtTypeAction"_s, u"C"_s},
                                       {u"IdTypeTiers"_s, u"1"_s}});
    }

    // Texts of the dialogs from index Depuis on. A test notes host.Dialogs().size() before an
    // action and passes it here: with 3 dialogs shown and 2 noted, only the third comes back. An
    // index equal to the size gives an empty list, which is how "no message" is checked.
    QStringList Textes(size_t Depuis = 0) const
    {
        QStringList t;
        for (size_t i = Depuis; i < host.Dialogs().size(); ++i)
            t << host.Dialogs()[i].Text;
        return t;
    }

    // Commits Texte to the cell without opening an editor or sending a key, then lets queued
    // events run so that the caller reads the settled state. The arguments go column first, then
    // row.
    static void Valider(TFrmSaiKs &f, int Colonne, int Ligne, const QString &Texte)
    {
        f.cxGrid1->ValidateCell(Colonne, Ligne, Texte);
        QCoreApplication::processEvents();
    }

    // Fills the address dialog without showing it and confirms it through its handler. The
    // customer exists only as typed text, so the invoice is written with customer id 0, not with
    // an id of the customer table.
    static void Client(TFrmSaiKs &f)
    {
        f.FrmXXSai->EdtListARapNom->SetText(u"Boulangerie Martin"_s);
        f.FrmXXSai->EdtRapCP->SetText(u"75011"_s);
        f.FrmXXSai->EdtRapVille->SetText(u"Paris"_s);
        f.FrmXXSai->BtnValiderClick();
    }

    // A product line typed in row r at 20 %.
    static void Ligne(TFrmSaiKs &f, int r, const QString &Designation, const QString &Qte, const QString &Pu)
    {
        // The VAT rate comes last because it completes the line: with designation, price and
        // quantity in place the remark still reads "Choisir Tva", and the row gets its type "P"
        // only once the rate is chosen. Quantity 1 at 2,00 gives 2,00 before tax and 2,40 with it.
        Valider(f, ColDesignation, r, Designation);
        Valider(f, ColPuHt, r, Pu);
        Valider(f, ColQte, r, Qte);
        Valider(f, ColCbxTva, r, u"Taux 20 %"_s);
    }

    // The form may be hidden when this returns: an accepted invoice closes it, a refused one
    // leaves it open with a message. Callers tell the two apart by isVisible or by the dialogs.
    static void Imprimer(TFrmSaiKs &f)
    {
        f.BtnImprimer->click();
        QCoreApplication::processEvents();
    }

    // The widget that takes the keys of the grid at this moment; with a cell in edit mode it is
    // that cell's editor, which the tests cast to a line edit or a combo box. A key can move to
    // another cell with another editor, so ask again after each key and do not keep the pointer.
    static QWidget *Recepteur(TFrmSaiKs &f) { return RecepteurGrille(*f.cxGrid1); }

    static void Touche(TFrmSaiKs &f, Qt::Key Key)
    {
        QTest::keyClick(Recepteur(f), Key);
        QCoreApplication::processEvents();
    }

    // The product picker, faked: its requests, and the product it picks.
    void SelecteurProduits(const QString &Choix)
    {
        // Choix is captured by value because the function stays registered after this call
        // returns. The request is recorded even when its target takes no product; in that case the
        // cast gives null and nothing is picked.
        TFormOpeners::Instance().Register(u"TZFrmChxLwPrdt"_s, [this, Choix](TPrincipal &, const TFormRequest &R) {
            SelecteurOuvert.push_back(R);
            if (auto *c = dynamic_cast<TProductPickTarget *>(R.Cible))
                c->RecevoirProduit(Choix);
            return 1;
        });
    }
    // One entry for each opening of the faked picker, oldest first; empty until SelecteurProduits
    // has been called and the picker opened.
    std::vector<TFormRequest> SelecteurOuvert;

    // One entry for each call of the faked print engine; an empty list proves that nothing was
    // sent to print.
    std::vector<TFormRequest> Impressions;
};

TEST_F(QuickFormTest, OpensWithTheNumberTitleAndDueDateOfTheCompany)
{
    // Counter, prefix and clock are set before the opening, since the form takes them when it is
    // made. The counter 250 is padded to five digits after the prefix, which gives "F-00250".
    Exec(u"UPDATE TbDoss SET TbDoss_IdDmrDoc1 = 250 WHERE TbDoss_IdDoss = '1'"_s);
    EcritRegistreDoss(u"Doss_AvantId1B"_s, u"F-"_s);
    clock.Now = QDateTime(QDate(2026, 1, 31), QTime(9, 0));
    Ouvrir([&](TFrmSaiKs &f) {
        EXPECT_EQ(f.Caption(), u"Création d'une facture."_s);
        EXPECT_EQ(f.IdRefCrDoc->Caption(), u"250"_s);
        EXPECT_EQ(f.LblRefExterne->Caption(), u"F-00250"_s);
        EXPECT_EQ(f.EdtJour->Text(), u"31"_s);
        EXPECT_EQ(f.cxGrid1->RowCount(), 500);
        EXPECT_EQ(f.CbxAn->Count(), 12);
        // The list of years begins one year before the clock's 2026.
        EXPECT_EQ(f.CbxAn->Item(0), u"2025"_s);
        f.BtnJour->click();
        // The index is set from code and the change handler then called by hand, to make the form
        // work out the date. From 31 January 2026, 28 days lead to 28 February and 2 more to 2
        // March, hence 02/03/2026.
        f.CbxEchJours->SetItemIndex(f.CbxEchJours->findText(u"30 Jours"_s));
        f.CbxEchJoursChange();
        EXPECT_EQ(f.LblEquivDateEchJours->Caption(), u"02/03/2026"_s);
        EXPECT_EQ(f.EdtJourEch->Text(), u"02"_s);
        EXPECT_TRUE(f.BtnImprimer->isVisibleTo(&f));
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(QuickFormTest, LineComputationAndItsRemarks)
{
    Ouvrir([&](TFrmSaiKs &f) {
        // The cells are filled one at a time to follow the remark: it names the first thing still
        // lacking, price, then quantity, then VAT rate, and is empty once the line is complete.
        Valider(f, ColDesignation, 0, u"Pain"_s);
        Valider(f, ColRemise, 0, u"10"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColControleS, 0), u"Saisir PU HT"_s);
        Valider(f, ColPuHt, 0, u"10,00"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColControleS, 0), u"Saisir Quantité"_s);
        Valider(f, ColQte, 0, u"2,5"_s);
        // 2,5 x 10,00 is 25,00, less the discount of 10 % is 22,50. The 20 % of VAT chosen next
        // adds 4,50, so the total below reads 27,00.
        EXPECT_EQ(f.cxGrid1->Cell(ColTotalHt, 0), u"22,50"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColControleS, 0), u"Choisir Tva"_s);
        Valider(f, ColCbxTva, 0, u"Taux 20 %"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColTypLgn, 0), u"P"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColControleS, 0), QString());
        EXPECT_EQ(f.LblTotTtc->Caption(), u"27,00"_s);
        // A value that is no number: the column's message, the text kept.
        Valider(f, ColQte, 0, u"2,,5"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColQte, 0), u"2,,5"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColControleS, 0), u"Erreur Quantité"_s);
        EXPECT_TRUE(Textes().contains(u"Quantité - Revoir la saisie."_s));
        // Emptying the quantity undoes the line.
        Valider(f, ColQte, 0, QString());
        // Emptying the quantity clears the type and the price but keeps the designation, so the
        // row remains as text and no longer counts in the total.
        EXPECT_EQ(f.cxGrid1->Cell(ColTypLgn, 0), QString());
        EXPECT_EQ(f.cxGrid1->Cell(ColPuHt, 0), QString());
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 0), u"Pain"_s);
        EXPECT_EQ(f.LblTotTtc->Caption(), u"0,00"_s);
        // Enter through the empty style cell of a product row says
        // nothing; a style set on it is refused.
        Ligne(f, 1, u"Farine"_s, u"1"_s, u"2,00"_s);
        // Counted after the line is typed, so the earlier message about the quantity is left out
        // of the next two checks.
        const size_t avant = host.Dialogs().size();
        f.cxGrid1->EditCell(ColIdStyle, 1);
        Touche(f, Qt::Key_Return);
        EXPECT_EQ(Textes(avant), QStringList());
        EXPECT_EQ(f.cxGrid1->currentRow(), 2);
        // The refused style leaves the type "P" in place; with the count taken above, exactly one
        // message must have been shown, and the Return before it must have added none.
        Valider(f, ColIdStyle, 1, u"Titre"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColTypLgn, 1), u"P"_s);
        EXPECT_EQ(Textes(avant),
                  QStringList{u"Style non appliqué sur cette ligne.\rUne ligne produit ne peut pas avoir de style."_s});
    });
}

// A quantity or price typed with trailing zeros is the number of its short
// text: the line computes, half away from zero on the exact product.
TEST_F(QuickFormTest, ACellOfManyDecimalsComputesAsItsShortText)
{
    // Each total lies on a half cent: 1 x 2,675 gives 2,68, 3 x 0,125 is 0,375 and gives 0,38, and
    // -1,065 gives -1,07, away from zero and not upwards. A computation in binary floating point
    // would miss some of these: 2.675 is stored slightly below its value and would round to 2.67.
    const struct {
        QString Qte, Pu, Total;
    } cas[] = {
        {u"1"_s, u"2,6750000000"_s, u"2,68"_s},
        {u"3,0000000000"_s, u"0,1250"_s, u"0,38"_s},
        {u"-1,065000000"_s, u"1"_s, u"-1,07"_s},
        {u"1"_s, u"10000000,005"_s, u"10 000 000,01"_s},
    };
    Ouvrir([&](TFrmSaiKs &f) {
        // The cases fill successive rows of one form, so each is computed with the earlier lines
        // still present.
        int r = 0;
        for (const auto &c : cas) {
            SCOPED_TRACE(r);
            Ligne(f, r, u"Pain"_s, c.Qte, c.Pu);
            EXPECT_EQ(f.cxGrid1->Cell(ColTotalHt, r), c.Total);
            EXPECT_EQ(f.cxGrid1->Cell(ColTypLgn, r), u"P"_s);
            EXPECT_EQ(f.cxGrid1->Cell(ColControleS, r), QString());
            ++r;
        }
    });
    // Checked once for all the cases: none of the long numbers may have raised a message.
    EXPECT_TRUE(Textes().isEmpty()) << Textes().join(u"; "_s).toStdString();
}

TEST_F(QuickFormTest, ThirteenthKeypadDigitPlacesTheScannedProduct)
{
    Produit(4, u"Baguette"_s, u"2001234567893"_s);
    Ouvrir([&](TFrmSaiKs &f) {
        const QString code = u"2001234567893"_s;
        // The digits are sent as key releases with the keypad modifier, without presses, straight
        // to the grid. The cast works because the Qt key codes of the digits equal their character
        // codes.
        for (int i = 0; i < 12; ++i)
            QTest::keyRelease(f.cxGrid1, static_cast<Qt::Key>(code.at(i).unicode()), Qt::KeypadModifier);
        // Twelve digits must place nothing yet; the thirteenth, sent alone below, is the one that
        // triggers the search.
        EXPECT_EQ(f.DernLigne_UtilsId(), 0);
        QTest::keyRelease(f.cxGrid1, static_cast<Qt::Key>(code.at(12).unicode()), Qt::KeypadModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 0), u"Baguette"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColSerie, 0), u"1"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColQte, 0), u"1,00"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColTotalHt, 0), u"10,00"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColTypLgn, 0), u"P"_s);
        // The grid opened with 500 rows, so its row count has changed by the time the product is
        // in place.
        EXPECT_EQ(f.cxGrid1->RowCount(), 490);
        // The gathered digits must be dropped once used, otherwise the next scan would start with
        // thirteen digits already waiting.
        EXPECT_TRUE(f.Div_Str_Frm_Kup.Chiffres().isEmpty());
    });
}

TEST_F(QuickFormTest, ScannedDigitsInACellGiveWayToTheProduct)
{
    Produit(4, u"Baguette"_s, u"2001234567893"_s);
    Produit(5, u"Farine"_s, u"3017620422003"_s);
    Ouvrir([&](TFrmSaiKs &f) {
        // A text row above the scans shows at the end that they leave earlier rows alone.
        Valider(f, ColDesignation, 0, u"Livraison du matin"_s);
        // Typed before the scan in the cell being edited, kept there.
        f.cxGrid1->EditCell(ColDesignation, 1);
        QTest::keyClicks(Recepteur(f), u"Sac "_s);
        Scanner(*f.cxGrid1, u"2001234567893"_s);
        // The text typed before the scan is committed to its own row without the trailing space,
        // and the product takes the next row, so a scan during editing overwrites nothing.
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 1), u"Sac"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 2), u"Baguette"_s);
        // Enter went on to the next row's quantity: the next scan lands there.
        EXPECT_EQ(f.cxGrid1->currentRow(), 3);
        EXPECT_EQ(f.cxGrid1->currentColumn(), ColQte);
        Scanner(*f.cxGrid1, u"3017620422003"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 3), u"Farine"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColQte, 3), u"1,00"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 0), u"Livraison du matin"_s);
        // Searches for the first five digits of each code, not the whole code, so that a scan only
        // partly removed from a cell is found too. The three columns are checked over the first
        // six rows, which include all the rows used here.
        for (int r = 0; r < 6; ++r)
            for (int c : {ColIdPrdtExt, ColDesignation, ColQte})
                EXPECT_FALSE(f.cxGrid1->Cell(c, r).contains(u"20012"_s) || f.cxGrid1->Cell(c, r).contains(u"30176"_s))
                    << r << " " << c;
    });
}

TEST_F(QuickFormTest, CellButtonsOpenTheProductPicker)
{
    Produit(4, u"Baguette"_s);
    SelecteurProduits(u"4"_s);
    Ouvrir([&](TFrmSaiKs &f) {
        // The button of the current row's cell, under the editor or not.
        f.cxGrid1->setCurrentCell(2, ColIdPrdtExt);
        QCoreApplication::processEvents();
        const QRect cellule = f.cxGrid1->visualRect(f.cxGrid1->model()->index(2, ColIdPrdtExt));
        // The point lies 3 pixels inside the top right corner of the cell, on its button.
        QTest::mouseClick(f.cxGrid1->viewport(), Qt::LeftButton, {}, cellule.topRight() + QPoint(-3, 3));
        QCoreApplication::processEvents();
        ASSERT_EQ(SelecteurOuvert.size(), 1u);
        // Remis gives a pointer to what the request carries; it is checked for null before use,
        // and the test then makes sure that the list was asked for to fill a document, not to show
        // a product's record.
        const auto *liste = SelecteurOuvert[0].Remis<TOuvertureListeProduits>();
        ASSERT_NE(liste, nullptr);
        EXPECT_FALSE(liste->Fiche);
        EXPECT_EQ(liste->Mode, TModeProduits::Document);
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 2), u"Baguette"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColIdPrdtExt, 2), u"R4"_s);
        // The picked product brings its reference and designation but no quantity, so the line
        // waits for one.
        EXPECT_EQ(f.cxGrid1->Cell(ColControleS, 2), u"Saisir une Quantité"_s);
        EXPECT_FALSE(f.TEMP_FRM_PRDT);

        // The second way to the picker is the button inside the open editor. The typed "Pain" must
        // give way to the picked product, and row 2, filled by the first way, must stay as it was.
        f.cxGrid1->EditCell(ColDesignation, 0);
        QTest::keyClicks(Recepteur(f), u"Pain"_s);
        auto *bouton = Recepteur(f)->findChild<QToolButton *>();
        ASSERT_NE(bouton, nullptr);
        EXPECT_EQ(bouton->toolTip(), u"Voir Produits"_s);
        bouton->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(SelecteurOuvert.size(), 2u);
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 0), u"Baguette"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 2), u"Baguette"_s);
    });
}

TEST_F(QuickFormTest, WheelUnitCellAndClickInTheGrid)
{
    // With one unit in the table the list has a second entry, the one chosen at index 1 further
    // down.
    Exec(u"INSERT INTO TbUnite (IdRef, Designation) VALUES (1, 'Pièce')"_s);
    Ouvrir([&](TFrmSaiKs &f) {
        // The wheel moves the current row, the rows stay where they are.
        f.cxGrid1->setCurrentCell(5, ColQte);
        const int defilement = f.cxGrid1->verticalScrollBar()->value();
        // Sends one wheel event to the centre of the viewport. A step of 120 units is one notch,
        // negative towards the user: two notches down take row 5 to 7, one up brings it back to 6.
        const auto roue = [&](int Delta) {
            const QPoint p = f.cxGrid1->viewport()->rect().center();
            QWheelEvent e(p, f.cxGrid1->viewport()->mapToGlobal(p), {}, QPoint(0, Delta), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(f.cxGrid1->viewport(), &e);
        };
        roue(-120);
        roue(-120);
        EXPECT_EQ(f.cxGrid1->currentRow(), 7);
        roue(120);
        EXPECT_EQ(f.cxGrid1->currentRow(), 6);
        EXPECT_EQ(f.cxGrid1->currentColumn(), ColQte);
        EXPECT_EQ(f.cxGrid1->verticalScrollBar()->value(), defilement);

        // A click, or a double click, in a cell hides the VAT options.
        for (bool double_ : {false, true}) {
            // The options are opened and seen open before each click, otherwise finding them
            // hidden afterwards would prove nothing.
            f.BtnDeroulTva->click();
            ASSERT_TRUE(f.GbxTvaExoMention->isVisible());
            const QPoint p = f.cxGrid1->visualRect(f.cxGrid1->model()->index(8, ColQte)).center();
            if (double_)
                QTest::mouseDClick(f.cxGrid1->viewport(), Qt::LeftButton, {}, p);
            else
                QTest::mouseClick(f.cxGrid1->viewport(), Qt::LeftButton, {}, p);
            EXPECT_FALSE(f.GbxTvaExoMention->isVisible()) << double_;
            EXPECT_FALSE(f.GbxChxHtTtc->isVisible()) << double_;
        }

        // A unit chosen goes on to the discount; Enter takes the unit shown
        // and stays in the list.
        for (bool entree : {false, true}) {
            f.cxGrid1->EditCell(ColTxtUnite, 0);
            auto *liste = qobject_cast<QComboBox *>(Recepteur(f));
            ASSERT_NE(liste, nullptr);
            if (entree) {
                Touche(f, Qt::Key_Return);
            } else {
                // A combo box emits activated only for a choice made by the user, not for
                // setCurrentIndex, so the signal is emitted by hand to stand for the pick.
                liste->setCurrentIndex(1);
                emit liste->activated(1);
                QCoreApplication::processEvents();
            }
            // The two ways end in different places: the pick goes on to the discount with a line
            // edit open, while Enter leaves the cursor in the unit with its combo box still open.
            EXPECT_EQ(f.cxGrid1->currentColumn(), entree ? ColTxtUnite : ColRemise) << entree;
            if (entree)
                EXPECT_NE(qobject_cast<QComboBox *>(Recepteur(f)), nullptr);
            else
                EXPECT_NE(qobject_cast<QLineEdit *>(Recepteur(f)), nullptr);
            // Closes the editor the pass left open, so that the next pass starts from the same
            // state.
            f.cxGrid1->CloseEditor(std::nullopt);
        }
        // The text shown and the id kept beside it must both be set, since they stand in separate
        // columns of the grid.
        EXPECT_EQ(f.cxGrid1->Cell(ColTxtUnite, 0), f.cxGrid1->ColumnItems(ColTxtUnite).value(1));
        EXPECT_FALSE(f.cxGrid1->Cell(ColIdUnite, 0).isEmpty());

    });
}

// Tab and Shift+Tab leave every cell for the next and the previous cell
// shown, whatever its key filter lets through: the last cell of a row goes
// on to the next row.
TEST_F(QuickFormTest, TabAndShiftTabLeaveEveryCell)
{
    Ouvrir([&](TFrmSaiKs &f) {
        // The cells shown of row 3 in tab order, then the first cell of row 4. Each neighbouring
        // pair is walked both ways, which also covers the step from one row to the next and back.
        const std::pair<int, int> cellules[] = {{ColIdPrdtExt, 3}, {ColDesignation, 3}, {ColQte, 3}, {ColTxtUnite, 3},
                                                {ColRemise, 3},    {ColPuHt, 3},        {ColTotalHt, 3}, {ColCbxTva, 3},
                                                {ColIdStyle, 3},   {ColControleS, 3},   {ColIdPrdtExt, 4}};
        const auto ici = [&] { return std::pair{f.cxGrid1->currentColumn(), f.cxGrid1->currentRow()}; };
        const auto nom = [&](const std::pair<int, int> &c) {
            return f.cxGrid1->horizontalHeaderItem(c.first)->text().toStdString();
        };
        for (size_t i = 0; i + 1 < std::size(cellules); ++i) {
            // Each step opens its own starting cell instead of relying on where the last key
            // ended, so one wrong move does not spoil the steps after it.
            f.cxGrid1->EditCell(cellules[i].first, cellules[i].second);
            Touche(f, Qt::Key_Tab);
            EXPECT_EQ(ici(), cellules[i + 1]) << "Tab from " << nom(cellules[i]);
            f.cxGrid1->EditCell(cellules[i + 1].first, cellules[i + 1].second);
            // Qt delivers Shift+Tab as the key Backtab with the shift modifier, so Key_Tab with
            // shift would not be the same test.
            QTest::keyClick(Recepteur(f), Qt::Key_Backtab, Qt::ShiftModifier);
            QCoreApplication::processEvents();
            EXPECT_EQ(ici(), cellules[i]) << "Shift+Tab from " << nom(cellules[i + 1]);
        }
    });
}

// A line typed with Tab from cell to cell, as in the rest of the grid: the
// price typed after Tab through an empty discount is the price. A value
// that makes a remark still goes on to the next cell, Shift+Tab goes back
// to the quantity, and the line is computed.
TEST_F(QuickFormTest, ALineTypedWithTabLandsInItsCells)
{
    Ouvrir([&](TFrmSaiKs &f) {
        const auto taper = [&](const QString &Texte) {
            QTest::keyClicks(Recepteur(f), Texte);
            Touche(f, Qt::Key_Tab);
        };
        f.cxGrid1->EditCell(ColDesignation, 0);
        // The five texts go to designation, quantity, unit, discount and price in that order; the
        // three empty ones only pass through their cells. The Tab after the price then stops on
        // the total.
        for (const QString &t : {u"Pain"_s, QString(), QString(), QString(), u"3,80"_s})
            taper(t);
        EXPECT_EQ(f.cxGrid1->Cell(ColPuHt, 0), u"3,80"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColRemise, 0), QString());
        EXPECT_EQ(f.cxGrid1->Cell(ColQte, 0), QString());
        EXPECT_EQ(f.cxGrid1->Cell(ColControleS, 0), u"Saisir Quantité"_s);
        EXPECT_EQ(f.cxGrid1->currentColumn(), ColTotalHt);
        // Four steps back from the total: price, discount, unit, quantity. The empty discount and
        // unit are crossed again and must not pick up a value.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(Recepteur(f), Qt::Key_Backtab, Qt::ShiftModifier);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(f.cxGrid1->currentColumn(), ColQte);
        // Quantity 2 at 3,80 gives 7,60; only the VAT rate is then lacking.
        taper(u"2"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColQte, 0), u"2"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColTotalHt, 0), u"7,60"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColControleS, 0), u"Choisir Tva"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 0), u"Pain"_s);
    });
    EXPECT_TRUE(Textes().isEmpty()) << Textes().join(u"; "_s).toStdString();
}

// A free line typed cell after cell with Enter, its unit cell passed by
// the list's first entry (picked, or taken by Enter and left with Tab when
// the company has no unit): that entry is no unit, the line counts and the
// invoice is written.
TEST_F(QuickFormTest, AFreeLineWhoseUnitIsPassedByIsSaved)
{
    for (bool unites : {true, false}) {
        // Clears what the pass before has written, so that the queries at the end find the invoice
        // of this pass alone.
        for (const QString &t : TablesEcrites())
            Exec(u"DELETE FROM "_s + t);
        // Without units the list holds only its first entry, so the second pass has nothing else
        // it could take.
        if (!unites)
            Exec(u"DELETE FROM TbUnite"_s);
        Ouvrir([&](TFrmSaiKs &f) {
            Client(f);
            const auto taper = [&](const QString &Texte) {
                QTest::keyClicks(Recepteur(f), Texte);
                Touche(f, Qt::Key_Return);
            };
            f.cxGrid1->EditCell(ColDesignation, 0);
            taper(u"Pose de la vitrine"_s);
            taper(u"2"_s);
            // The remark "Saisir PU HT" took the focus back to the quantity.
            f.cxGrid1->EditCell(ColTxtUnite, 0);
            auto *unite = qobject_cast<QComboBox *>(Recepteur(f));
            ASSERT_NE(unite, nullptr);
            ASSERT_EQ(unite->itemText(0), u"< non déterminé >"_s);
            if (unites) {
                unite->setCurrentIndex(0);
                emit unite->activated(0);
                QCoreApplication::processEvents();
            } else {
                // Enter takes the shown entry and stays; Tab goes on.
                Touche(f, Qt::Key_Return);
                ASSERT_EQ(f.cxGrid1->currentColumn(), ColTxtUnite);
                Touche(f, Qt::Key_Tab);
            }
            ASSERT_EQ(f.cxGrid1->currentColumn(), ColRemise);
            // Return on the empty discount moves on to the price, where the next text is typed.
            Touche(f, Qt::Key_Return);
            taper(u"15,00"_s);
            f.cxGrid1->EditCell(ColCbxTva, 0);
            auto *taux = qobject_cast<QComboBox *>(Recepteur(f));
            ASSERT_NE(taux, nullptr);
            // Here the index is only set in the open list; the Return that follows is what commits
            // the rate to the cell.
            taux->setCurrentIndex(taux->findText(u"Taux 20 %"_s));
            Touche(f, Qt::Key_Return);
            EXPECT_TRUE(Textes().isEmpty()) << Textes().join(u"; "_s).toStdString();
            EXPECT_EQ(f.cxGrid1->Cell(ColTxtUnite, 0), QString());
            EXPECT_EQ(f.cxGrid1->Cell(ColTypLgn, 0), u"P"_s);
            // 2 x 15,00 is 30,00, and 20 % of VAT makes 36,00. The unit cell must be empty by now:
            // the text of the first entry is never kept as a unit.
            EXPECT_EQ(f.LblTotTtc->Caption(), u"36,00"_s);
            Imprimer(f);
            EXPECT_FALSE(f.isVisible());
        });
        // A unit passed by is written as a database null, which Values returns as "<NULL>", and
        // not as an empty text or as the words of the list entry.
        EXPECT_EQ(Values(u"SELECT TbLg_TxtUnite FROM TbLgFr WHERE TbLg_Designation = 'Pose de la vitrine'"_s),
                  QStringList{u"<NULL>"_s}) << unites;
        EXPECT_EQ(Values(u"SELECT TbDoc_Total_ttc FROM TbFre"_s), QStringList{u"36"_s}) << unites;
    }
}

// A cell whose text its work-table column cannot take is named once,
// whichever row is being computed; its row can still be deleted.
TEST_F(QuickFormTest, ACellTheWorkTableCannotTakeIsNamedAndItsRowDeleted)
{
    Exec(u"INSERT INTO TbUnite (IdRef, Designation) VALUES (1, 'Mètre carré posé')"_s);
    struct Cas {
        int Colonne;
        QString Texte, Message;
    };
    // One case for a text that is no number and one for a text that is too long: the unit's name
    // has 16 characters where 12 are allowed. Messages count rows from 1, so grid row 1 is named
    // "Ligne 2".
    const Cas cas[] = {
        {ColQte, u"1-2"_s, u"Ligne 2, cellule « Quantité » : « 1-2 » n'est pas un nombre."_s},
        {ColTxtUnite, u"Mètre carré posé"_s,
         u"Ligne 2, cellule « Unité » : « Mètre carré posé » a plus de 12 caractères."_s},
    };
    for (const Cas &c : cas) {
        Ouvrir([&](TFrmSaiKs &f) {
            Ligne(f, 0, u"Pain"_s, u"1"_s, u"2,00"_s);
            Valider(f, ColDesignation, 1, u"Farine"_s);
            Valider(f, c.Colonne, 1, c.Texte);
            // Counted after the faulty cell is entered, so only messages raised while row 2 is
            // typed are read. Four cells are validated there, yet the message about row 1 must
            // come once.
            const size_t avant = host.Dialogs().size();
            Ligne(f, 2, u"Sel"_s, u"1"_s, u"1,00"_s);
            EXPECT_EQ(Textes(avant), QStringList{c.Message}) << c.Colonne;
            EXPECT_EQ(f.cxGrid1->Cell(c.Colonne, 1), c.Texte);

            // A second count, since deleting the row must add no message although its faulty cell
            // is still in the grid.
            const size_t suppression = host.Dialogs().size();
            f.cxGrid1->setCurrentCell(1, ColDesignation);
            f.PopupMenu1->findChild<ui::MenuItem *>(u"MnuSupprLigne"_s)->Click();
            QCoreApplication::processEvents();
            EXPECT_EQ(Textes(suppression), QStringList()) << c.Colonne;
            EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 0), u"Pain"_s);
            // The row below moves up into the place of the deleted one, and the work table must
            // have lost the line as well.
            EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 1), u"Sel"_s);
            EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbLW WHERE TbLg_Designation = 'Farine'"_s), QStringList{u"0"_s});
        });
    }
    // A product whose unit has the long name: named before its series is
    // written, the grid as it was.
    Produit(4, u"Baguette"_s);
    // Gives the product the unit whose name is too long, so the fault now comes from stored data
    // and not from typing. The refusal must come before anything is written: the cell stays empty
    // and the work table gets no line.
    Exec(u"UPDATE TbPrdt SET TbPrdt_Unite = (SELECT IdRef FROM TbUnite WHERE Designation = 'Mètre carré posé')"_s);
    SelecteurProduits(u"4"_s);
    Ouvrir([&](TFrmSaiKs &f) {
        const size_t avant = host.Dialogs().size();
        f.cxGrid1->setCurrentCell(0, ColDesignation);
        f.PopupMenu1->findChild<ui::MenuItem *>(u"MnuAjoutProduit"_s)->Click();
        QCoreApplication::processEvents();
        EXPECT_EQ(Textes(avant), QStringList{u"Produit « Baguette », cellule « Unité » : « Mètre carré posé » a plus "
                                             u"de 12 caractères."_s});
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 0), QString());
        EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbLW WHERE TbLg_Designation = 'Baguette'"_s), QStringList{u"0"_s});
    });
}

// The due date follows the document date while it stands on it, and
// moves with the term in force; one set apart stays.
TEST_F(QuickFormTest, DueDateFollowsTheDocumentDate)
{
    clock.Now = QDateTime(QDate(2026, 12, 24), QTime(9, 0));
    Ouvrir([&](TFrmSaiKs &f) {
        // Sets a document date as a user would: the day is set and its exit handler called, then
        // month and year are chosen and their activated signal emitted by hand, since setting an
        // index from code does not emit it. Mois counts from 1, the list index from 0.
        const auto dateDoc = [&](const QString &Jour, int Mois, const QString &An) {
            f.EdtJour->SetText(Jour);
            f.EdtJour->OnExit();
            f.CbxMois->SetItemIndex(Mois - 1);
            emit f.CbxMois->activated(Mois - 1);
            f.CbxAn->SetItemIndex(f.CbxAn->findText(An));
            emit f.CbxAn->activated(f.CbxAn->ItemIndex());
        };
        // Puts the due date together from its three fields. The month is a plain number without a
        // leading zero, so 5 January 2027 reads "05/1/2027".
        const auto echeance = [&] {
            return f.EdtJourEch->Text() + u"/"_s + QString::number(f.CbxMoisEch->ItemIndex() + 1) + u"/"_s +
                   f.CbxAnEch->Text();
        };
        // The first entry of the list is the term in force at opening; under it the due date is
        // the document date itself.
        ASSERT_EQ(f.CbxEchJours->ItemIndex(), 0);
        dateDoc(u"15"_s, 10, u"2025"_s);
        EXPECT_EQ(echeance(), u"15/10/2025"_s);
        dateDoc(u"05"_s, 1, u"2027"_s);
        EXPECT_EQ(echeance(), u"05/1/2027"_s);
        // Moves the due date to the 31st, away from the document date. The next change of that
        // date, to 6 January, must then leave it alone.
        f.EdtJourEch->SetText(u"31"_s);
        dateDoc(u"06"_s, 1, u"2027"_s);
        EXPECT_EQ(echeance(), u"31/1/2027"_s);
        // Choosing a term takes the due date back under its rule: 6 January plus 10 days is 16
        // January. When the document date moves to 15 October, the same 10 days give 25 October.
        f.CbxEchJours->SetItemIndex(f.CbxEchJours->findText(u"10 Jours"_s));
        f.CbxEchJoursChange();
        EXPECT_EQ(echeance(), u"16/1/2027"_s);
        dateDoc(u"15"_s, 10, u"2026"_s);
        EXPECT_EQ(echeance(), u"25/10/2026"_s);
        EXPECT_TRUE(Textes().isEmpty()) << Textes().join(u"; "_s).toStdString();
    });
}

// A customer found by typing its name is the invoice's customer, unless
// its name is changed in the address dialog afterwards.
TEST_F(QuickFormTest, TypedCustomerIsLinkedByItsId)
{
    Exec(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Civilite, TbDCF_Adr1, TbDCF_CP, TbDCF_Ville, "
         "TbDCF_Tva_Int, TbDCF_Visible) VALUES (2, 'Gaëlle Müller', 2, '4 place du Marché', '69002', 'Lyon', "
         "'FR 11 222333444', 'Y')"_s);
    for (bool renommee : {false, true}) {
        for (const QString &t : TablesEcrites())
            Exec(u"DELETE FROM "_s + t);
        Ouvrir([&](TFrmSaiKs &f) {
            // Only the first name is typed; Return searches for the customer and fills in its full
            // name and its city.
            f.EdtChxClient->SetText(u"Gaëlle"_s);
            QTest::keyClick(f.EdtChxClient, Qt::Key_Return);
            EXPECT_EQ(f.EdtListARapNom->Text(), u"Gaëlle Müller"_s);
            EXPECT_EQ(f.FrmXXSai->EdtRapVille->Text(), u"Lyon"_s);
            if (renommee) {
                // A changed name no longer describes the stored customer, so this pass must write
                // id 0 in place of 2.
                f.FrmXXSai->EdtListARapNom->SetText(u"Gaëlle Müller-Roux"_s);
                f.FrmXXSai->BtnValiderClick();
            }
            Ligne(f, 0, u"Baguette"_s, u"3"_s, u"1,10"_s);
            Imprimer(f);
            EXPECT_FALSE(f.isVisible());
        });
        // The link to the customer depends on the name, but the VAT number of the address is
        // written in both passes: renaming breaks the link and keeps the rest of the address.
        EXPECT_EQ(Values(u"SELECT TbDoc_NmIdCltFeur FROM TbFre"_s), QStringList{renommee ? u"0"_s : u"2"_s});
        EXPECT_EQ(Values(u"SELECT TbAdr_TxtC FROM TbAdr"_s).value(0), u"FR 11 222333444"_s) << renommee;
    }
}

TEST_F(QuickFormTest, RowLimitAndDateWindowOfThePrintButton)
{
    Ouvrir([&](TFrmSaiKs &f) {
        // Row 479 is the first one refused when printing and row 478, used below, the last one
        // accepted: the two sit on either side of the limit.
        Valider(f, ColDesignation, 479, u"Texte"_s);
        const size_t avant = host.Dialogs().size();
        Imprimer(f);
        EXPECT_EQ(Textes(avant),
                  QStringList{u"Ne pas utiliser les 10 dernières lignes de la grille.\rSupprimez des lignes."_s});
        Valider(f, ColDesignation, 479, QString());
        f.cxGrid1->SetCell(ColDesignation, 479, QString());
        Valider(f, ColDesignation, 478, u"Texte"_s);
        Imprimer(f);
        // Other messages may appear, since this document has no customer. The index after the
        // first remark leaves that one out, and only its return is excluded.
        EXPECT_FALSE(Textes(avant + 1).contains(
            u"Ne pas utiliser les 10 dernières lignes de la grille.\rSupprimez des lignes."_s));
    });
    Ouvrir([&](TFrmSaiKs &f) {
        Client(f);
        // A date 61 days after the clock's, past what the form accepts without asking again. The
        // due date is set to the same day further down, so only the distance of the date is in
        // play.
        const QDate loin = clock.Now.date().addDays(61);
        f.EdtJour->SetText(AddLeadingZerosDt(QString::number(loin.day())));
        f.CbxMois->SetItemIndex(loin.month() - 1);
        f.CbxAn->SetItemIndex(f.CbxAn->findText(QString::number(loin.year())));
        f.BtnDate->click();
        f.EdtJourEch->SetText(f.EdtJour->Text());
        f.CbxMoisEch->SetItemIndex(f.CbxMois->ItemIndex());
        f.CbxAnEch->SetItemIndex(f.CbxAn->ItemIndex());
        // The first four clicks each give the message about the date; the fifth gets past it and
        // meets the next check, which refuses a document without a line. Each click must show
        // exactly one message.
        for (int i = 0; i < 5; ++i) {
            const size_t avant = host.Dialogs().size();
            Imprimer(f);
            ASSERT_EQ(Textes(avant).size(), 1) << i;
            EXPECT_EQ(Textes(avant)[0].startsWith(u"La date [ "_s), i < 4) << i;
        }
        EXPECT_TRUE(Textes().last().startsWith(u"Un document doit obligatoirement contenir une ligne."_s));
    });
}

TEST_F(QuickFormTest, PrintWritesTheInvoicePrintsItAndCloses)
{
    Ouvrir([&](TFrmSaiKs &f) {
        Client(f);
        // 3 x 1,10 is 3,30 and 2 x 4,00 is 8,00, together 11,30; with 20 % of VAT the stored total
        // is 13,56. The text line adds nothing to it but must be written, in its place after the
        // products.
        Ligne(f, 0, u"Baguette"_s, u"3"_s, u"1,10"_s);
        Ligne(f, 1, u"Farine d'épeautre"_s, u"2"_s, u"4,00"_s);
        Valider(f, ColDesignation, 2, u"Livraison le matin"_s);
        Valider(f, ColIdStyle, 2, u"Commentaire"_s);
        Imprimer(f);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Compte(u"TbFre"_s), 1);
    EXPECT_EQ(Values(u"SELECT TbLg_Designation FROM TbLgFr ORDER BY TbLg_NmIdLgDoc"_s),
              (QStringList{u"Baguette"_s, u"Farine d'épeautre"_s, u"Livraison le matin"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoc_Total_ttc FROM TbFre"_s), QStringList{u"13,56"_s});
    EXPECT_EQ(Values(u"SELECT TbDoc_NmIdCltFeur FROM TbFre"_s), QStringList{u"0"_s});
    // The size is asserted before the first element is read. The job must name the id of the
    // invoice just written, so it is compared with what the database holds.
    ASSERT_EQ(Impressions.size(), 1u);
    const TTravailImpression job = TravailDe(Impressions[0]);
    EXPECT_EQ(job.Entrees, EntreesDeTextes(Values(u"SELECT TbDoc_NmIdDoc FROM TbFre"_s)));
    EXPECT_EQ(job.TypIdDoc, sortes::Facture);
}

TEST_F(QuickFormTest, ArchiveConsultationHidesThePrintButton)
{
    // Set before the opening, so that the form is made in consultation mode.
    principal.ConsultArchiveYN = u"Y"_s;
    Ouvrir([&](TFrmSaiKs &f) {
        EXPECT_FALSE(f.BtnImprimer->isVisibleTo(&f));
        Client(f);
        Ligne(f, 0, u"Baguette"_s, u"3"_s, u"1,10"_s);
        // The handler is called directly, as the button is hidden: it must refuse by itself, with
        // a customer and a complete line in place, and leave both the database and the print
        // engine untouched.
        f.BtnImprimerClick();
    });
    EXPECT_EQ(Compte(u"TbFre"_s), 0);
    EXPECT_TRUE(Impressions.empty());
}

// Not a check: with QUIVANE_SHOTS naming a folder, the form with three
// lines and a customer is saved there.
TEST_F(QuickFormTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIVANE_SHOTS not set";
    Ouvrir([&](TFrmSaiKs &f) {
        Client(f);
        Ligne(f, 0, u"Baguette tradition"_s, u"3"_s, u"1,10"_s);
        Ligne(f, 1, u"Farine d'épeautre 1 kg"_s, u"2"_s, u"4,00"_s);
        Ligne(f, 2, u"Croissant pur beurre"_s, u"12"_s, u"0,95"_s);
        // A fixed size and an open editor on the empty row give the same layout at each run; the
        // events are run before each grab so that the picture shows the finished layout.
        f.resize(1180, 760);
        f.cxGrid1->EditCell(ColDesignation, 3);
        QCoreApplication::processEvents();
        f.grab().save(folder + u"/quick_entry.png"_s);
        f.FrmXXSai->show();
        QCoreApplication::processEvents();
        f.FrmXXSai->grab().save(folder + u"/quick_entry_addresses.png"_s);
        f.FrmXXSai->PageAdresses->SetActivePage(f.FrmXXSai->TabLivraison);
        QCoreApplication::processEvents();
        f.FrmXXSai->grab().save(folder + u"/quick_entry_delivery.png"_s);
        f.FrmXXSai->hide();
    });
}

// Keys typed in the grid as a user types them: each key to the widget that
// has the keyboard focus at that moment, the window active, so that what a
// validator does with the focus counts (under a window system too).
class QuickEntryKeyboard : public QuickFormTest {
protected:
    // Null when no widget of the application has the focus. Taper and Cle hand the result straight
    // to QTest, so each test first waits for the form to become the active window.
    static QWidget *Focus() { return QApplication::focusWidget(); }
    // The focus is asked for again at each character, because the first one can open an editor
    // that takes the focus for the others. Characters go through Latin-1, so the text must keep to
    // that set.
    static void Taper(const QString &Texte)
    {
        for (QChar c : Texte)
            QTest::keyClick(Focus(), c.toLatin1());
        QCoreApplication::processEvents();
    }
    // For Shift+Tab, pass Key_Backtab together with the shift modifier, as Parcourir does.
    static void Cle(Qt::Key Key, Qt::KeyboardModifiers Modificateurs = Qt::NoModifier)
    {
        QTest::keyClick(Focus(), Key, Modificateurs);
        QCoreApplication::processEvents();
    }
    // The click goes to the centre of the cell's rectangle in the viewport, so the cell has to be
    // in view and its column shown.
    static void Cliquer(TFrmSaiKs &f, int Colonne, int Ligne)
    {
        const QRect r = f.cxGrid1->visualRect(f.cxGrid1->model()->index(Ligne, Colonne));
        QTest::mouseClick(f.cxGrid1->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
    // Column first, then row, the order EditCell takes, so that an expected pair can be passed on
    // to it.
    static std::pair<int, int> Ici(TFrmSaiKs &f) { return {f.cxGrid1->currentColumn(), f.cxGrid1->currentRow()}; }
    static std::string Nom(TFrmSaiKs &f, int Colonne)
    {
        return f.cxGrid1->horizontalHeaderItem(Colonne)->text().toStdString();
    }
    // An open editor is a descendant of the grid, so the focus counts as kept both on the grid and
    // in one of its cells. No focus at all counts as lost.
    static bool DansLaGrille(TFrmSaiKs &f)
    {
        return Focus() && (Focus() == f.cxGrid1 || f.cxGrid1->isAncestorOf(Focus()));
    }

    // No message was shown, and Qt reported no failed edit among Avertissements.
    void SansMessageNiEditionRatee(const QtMessages &Avertissements) const
    {
        // Qt reports an edit that could not start as a warning, not as an error the code sees; the
        // collected warnings are therefore searched for "edit".
        EXPECT_TRUE(Textes().isEmpty()) << Textes().join(u"; "_s).toStdString();
        EXPECT_TRUE(Avertissements.Texts().filter(u"edit"_s).isEmpty())
            << Avertissements.Texts().join(u"; "_s).toStdString();
    }

    // One step of a walk along a row; an empty Texte only passes through the cell.
    struct Pas {
        int Colonne;
        QString Texte;
    };
    // From a click on the first step's cell of row Ligne: each step's text
    // typed, then Tab (Shift+Tab when Arriere), which must reach the next
    // step's cell, from the last step Fin, the focus kept in the grid.
    static void Parcourir(TFrmSaiKs &f, int Ligne, const std::vector<Pas> &Etapes, std::pair<int, int> Fin,
                          bool Arriere)
    {
        // Etapes must hold at least one step. Only this first cell is clicked; the later ones have
        // to be reached by the keys themselves.
        Cliquer(f, Etapes.front().Colonne, Ligne);
        for (size_t i = 0; i < Etapes.size(); ++i) {
            Taper(Etapes[i].Texte);
            Cle(Arriere ? Qt::Key_Backtab : Qt::Key_Tab, Arriere ? Qt::ShiftModifier : Qt::NoModifier);
            // The next step's cell on the same row, or Fin after the last step, which may lie on
            // the row above or below.
            const auto attendue = i + 1 < Etapes.size() ? std::pair{Etapes[i + 1].Colonne, Ligne} : Fin;
            EXPECT_EQ(Ici(f), attendue) << (Arriere ? "Shift+Tab" : "Tab") << " after \""
                                        << Etapes[i].Texte.toStdString() << "\" in " << Nom(f, Etapes[i].Colonne);
            EXPECT_TRUE(DansLaGrille(f)) << Nom(f, Etapes[i].Colonne);
            // After a wrong move the expected cell is opened by hand, so one failure is reported
            // once and the remaining steps are still tested.
            if (Ici(f) != attendue)
                f.cxGrid1->EditCell(attendue.first, attendue.second);
        }
    }
};

// One Tab after typing commits the cell and goes on to the next one shown,
// the last cell of a row to the next row; Shift+Tab to the previous one. The
// focus never leaves the grid, Qt reports no failed edit, and a Return
// pressed afterwards presses no button of the header.
TEST_F(QuickEntryKeyboard, TabAfterTypingCommitsAndGoesOn)
{
    Ouvrir([&](TFrmSaiKs &f) {
        // A failed assertion leaves only the script, not the test; Ouvrir then closes the form as
        // usual.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // Made before the first key, so that warnings raised from here on are collected for the
        // check at the end.
        const QtMessages avertissements;
        // All ten cells shown, left to right, ending on the first cell of the next row. Quantity 4
        // at 7,125 gives exactly 28,50, so the total also shows that the third decimal was kept.
        Parcourir(f, 0,
                  {{ColIdPrdtExt, u"R1"_s}, {ColDesignation, u"Pain"_s}, {ColQte, u"4"_s}, {ColTxtUnite, {}},
                   {ColRemise, {}}, {ColPuHt, u"7,125"_s}, {ColTotalHt, {}}, {ColCbxTva, {}}, {ColIdStyle, {}},
                   {ColControleS, {}}},
                  {ColIdPrdtExt, 1}, false);
        EXPECT_EQ(f.cxGrid1->Cell(ColIdPrdtExt, 0), u"R1"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 0), u"Pain"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColQte, 0), u"4"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColPuHt, 0), u"7,125"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColTotalHt, 0), u"28,50"_s);
        // Backwards from the price, so the values arrive in the reverse order: 3 x 2 is 6,00, less
        // 10 % is 5,40. The last Shift+Tab leaves the row for the final cell of the row above.
        Parcourir(f, 1,
                  {{ColPuHt, u"2"_s}, {ColRemise, u"10"_s}, {ColTxtUnite, {}}, {ColQte, u"3"_s},
                   {ColDesignation, u"Sel"_s}, {ColIdPrdtExt, u"R2"_s}},
                  {ColControleS, 0}, true);
        EXPECT_EQ(f.cxGrid1->Cell(ColIdPrdtExt, 1), u"R2"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColDesignation, 1), u"Sel"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColRemise, 1), u"10"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColTotalHt, 1), u"5,40"_s);

        // The due date mode is kept for comparison: a Return that reached a button of the header
        // could change it.
        const QString modeEcheance = f.IdPageCtrlEchChx;
        Cle(Qt::Key_Return);
        EXPECT_TRUE(DansLaGrille(f));
        EXPECT_EQ(f.IdPageCtrlEchChx, modeEcheance);
        SansMessageNiEditionRatee(avertissements);
    });
}

// Return after typing goes on as the grid's Enter does, opening the editor
// of the cell it reaches, and the line typed so is computed. Return on the
// unit takes the unit shown and stays in its list; Tab goes on from there.
TEST_F(QuickEntryKeyboard, ReturnAfterTypingOpensTheNextCell)
{
    Exec(u"INSERT INTO TbUnite (IdRef, Designation) VALUES (1, 'Pièce')"_s);
    Ouvrir([&](TFrmSaiKs &f) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        const QtMessages avertissements;
        // Texte is typed, Choix is selected in the open list when not empty, then Cle is pressed;
        // Suivante is the column that must be reached.
        struct Entree {
            int Colonne;
            QString Texte, Choix;
            Qt::Key Cle;
            int Suivante;
        };
        // Return does not visit every cell that Tab does: it goes from the price to the VAT rate
        // over the total, and from the style to the next row over the remark. The unit needs two
        // entries, since Return takes it and stays, and Tab then leaves.
        const Entree entrees[] = {{ColIdPrdtExt, u"R3"_s, {}, Qt::Key_Return, ColDesignation},
                                  {ColDesignation, u"Sel"_s, {}, Qt::Key_Return, ColQte},
                                  {ColQte, u"2"_s, {}, Qt::Key_Return, ColTxtUnite},
                                  {ColTxtUnite, {}, u"Pièce"_s, Qt::Key_Return, ColTxtUnite},
                                  {ColTxtUnite, {}, {}, Qt::Key_Tab, ColRemise},
                                  {ColRemise, u"5"_s, {}, Qt::Key_Return, ColPuHt},
                                  {ColPuHt, u"1,50"_s, {}, Qt::Key_Return, ColCbxTva},
                                  {ColCbxTva, {}, u"Taux 20 %"_s, Qt::Key_Return, ColIdStyle},
                                  {ColIdStyle, {}, {}, Qt::Key_Return, ColIdPrdtExt}};
        Cliquer(f, ColIdPrdtExt, 2);
        for (const Entree &p : entrees) {
            const std::string pas = (p.Cle == Qt::Key_Tab ? "Tab" : "Return") + std::string(" after \"") +
                                    p.Texte.toStdString() + "\" in " + Nom(f, p.Colonne);
            Taper(p.Texte);
            if (!p.Choix.isEmpty()) {
                auto *liste = qobject_cast<QComboBox *>(Focus());
                ASSERT_NE(liste, nullptr) << pas;
                liste->setCurrentIndex(liste->findText(p.Choix));
            }
            Cle(p.Cle);
            // The style is the last stop of the row, so the entry after it is expected on row 3;
            // the others stay on row 2.
            const std::pair<int, int> suivante{p.Suivante, p.Colonne == ColIdStyle ? 3 : 2};
            EXPECT_EQ(Ici(f), suivante) << pas;
            // Reaching the cell is not enough: its editor must be open, so that the next text can
            // be typed at once.
            EXPECT_TRUE(f.cxGrid1->EditorText().has_value()) << pas;
            EXPECT_TRUE(DansLaGrille(f)) << pas;
            if (Ici(f) != suivante)
                f.cxGrid1->EditCell(suivante.first, suivante.second);
        }
        EXPECT_EQ(f.cxGrid1->Cell(ColTxtUnite, 2), u"Pièce"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColIdUnite, 2), u"1"_s);
        // 2 x 1,50 is 3,00, less 5 % is 2,85. The id of the unit, checked just above, was filled
        // by the choice in the list without being typed.
        EXPECT_EQ(f.cxGrid1->Cell(ColTotalHt, 2), u"2,85"_s);
        EXPECT_EQ(f.cxGrid1->Cell(ColTypLgn, 2), u"P"_s);
        SansMessageNiEditionRatee(avertissements);
    });
}

// A value that is no number is refused with its message, and Tab takes the
// focus back to its cell: the price's in edit mode.
TEST_F(QuickEntryKeyboard, ARefusedValueTakesTheFocusBack)
{
    Ouvrir([&](TFrmSaiKs &f) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // Edition tells whether an editor is open once the focus is back. It differs by column:
        // the quantity is only made current again, while the price is reopened for editing.
        const struct {
            int Colonne;
            QString Message;
            bool Edition;
        } cas[] = {{ColQte, u"Quantité - Revoir la saisie."_s, false},
                   {ColPuHt, u"PU HT - Revoir la saisie."_s, true}};
        for (const auto &c : cas) {
            // Counted for each case, so the message of the quantity is not read again in the case
            // of the price.
            const size_t avant = host.Dialogs().size();
            Cliquer(f, c.Colonne, 0);
            Taper(u"2,,5"_s);
            Cle(Qt::Key_Tab);
            EXPECT_EQ(Textes(avant), QStringList{c.Message});
            EXPECT_EQ(Ici(f), std::pair(c.Colonne, 0)) << Nom(f, c.Colonne);
            EXPECT_EQ(f.cxGrid1->EditorText().has_value(), c.Edition) << Nom(f, c.Colonne);
            EXPECT_TRUE(DansLaGrille(f)) << Nom(f, c.Colonne);
            // The price's case ends with its editor open; closing it leaves no editor behind when
            // the script ends.
            f.cxGrid1->CloseEditor(std::nullopt);
        }
    });
}

} // namespace
