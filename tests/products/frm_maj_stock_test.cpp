/*
 * Drives the stock inventory dialog from the product list and checks what a count leaves in the
 * tables, the settings and the grid. The fixture seeds two products with three movements, and each
 * test hands ListeStock a script that runs on the opened list. Inside it, a second script for the
 * dialog is registered with host.OnForm before the click that opens it, and answers to questions
 * are queued the same way. Dialogs accumulate in host in the order shown, so the checks after the
 * list closes can compare the whole sequence.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/openers/form_openers.h"
#include "app/principal/company_opening_fixture.h"
#include "app/principal/settings_mirror.h"
#include "products/product_form/frm_chx_lw_prdt.h"
#include "products/frm_maj_stock.h"
#include "products/openers.h"
#include "app/core/services/stock_movements.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The stock list of the example company: product 1 with two movements,
// product 2 with one, stock managed neither by the company nor by them.
class InventoryTest : public SeededCompanyTest {
protected:
    // The company has to be open before the inserts, which write to its tables. The forms are
    // registered last, and TearDown takes them out again.
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        principal.OuvertureMajBddExemples(3, 3);
        LanctParamRegistreTva(principal);
        principal.OK_DECIMAL_THOUSND_YN = u"N"_s;
        // TbPrdt_Stockable is left out on purpose of the checks below: it stays NULL, and the
        // refused count must find it still NULL.
        Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_Visible, TbPrdt_Qte_StkInvent) "
             u"VALUES (2, 'Vis', 'Y', 3)"_s);
        // Product 1 gets -1 and 4, product 2 gets -1, so three rows in all. Only the first pair is
        // typed, because the element type of the braced list is deduced from it.
        for (const auto &[id, q] : {std::pair{1, -1.0}, {1, 4.0}, {2, -1.0}})
            EcrireMouvementStock(*principal.qQuery, {id, sortes::Facture, 7, QDate(2026, 2, 1), q});
        // With the company switch off, a count has something to turn on. The last test sets it
        // back to 'Y' to get the opposite case.
        Exec(u"UPDATE TbDoss SET TbDoss_IntegrerStkYN = 'N'"_s);
        RegisterProductsForms();
    }
    // The openers sit in one shared instance, so a registration left behind would still be there
    // for the next test.
    void TearDown() override
    {
        TFormOpeners::Instance().Unregister(produits::FormePrincipale);
        TFormOpeners::Instance().Unregister(produits::FormeSaisieRapide);
        TFormOpeners::Instance().Unregister(produits::FormeCreation);
        SeededCompanyTest::TearDown();
    }
    // The stock list with Script run on it.
    void ListeStock(std::function<void(TFrmChxLwPrdt &)> Script)
    {
        // The script must be known before Open, since the form is shown and driven during that
        // call.
        host.OnForm<TFrmChxLwPrdt>(std::move(Script));
        TFormOpeners::Instance().Open(principal, produits::FormePrincipale,
                                      TFormRequest::Remise(TOuvertureListeProduits{TModeProduits::Stock, false, TSaisieListe::Inchangee, {}, {}, 0}));
    }
    QStringList Texts() const
    {
        QStringList t;
        for (const auto &d : host.Dialogs())
            t << d.Text;
        return t;
    }
};

// One count has to reach both quantity columns, the product's flags, the company switch and its
// setting, and drop the product's old movements.
TEST_F(InventoryTest, ACountBecomesBothQuantitiesAndReplacesTheMovements)
{
    ListeStock([&](TFrmChxLwPrdt &f) {
        ASSERT_EQ(f.NextGrid1->RowCount(), 2);
        // Clears the current cell so that the button finds no row. No dialog script is registered
        // yet: the message alone is expected.
        f.NextGrid1->setCurrentCell(-1, -1);
        QTest::mouseClick(f.sSpeedButton8, Qt::LeftButton);
        EXPECT_EQ(Texts(), QStringList{u"Sélectionner une ligne.\r"_s});
        f.NextGrid1->SetSelectedRow(0); // the example, first by designation
        host.OnForm<TFrmMajStock>([&](TFrmMajStock &d) {
            EXPECT_EQ(d.Caption(), u"Mise à jour des stocks (Inventaire)"_s);
            EXPECT_EQ(d.IdPrdtTransft, u"1"_s);
            EXPECT_EQ(d.LblNomProduit->Caption(), u"NOUVEAU PRODUIT - EXEMPLE"_s);
            EXPECT_EQ(d.LblRefIntPrdt->Caption(), u"0001"_s);
            // The expected quantity is 0, not the 3 that the movements -1 and 4 add up to.
            EXPECT_EQ(d.LblQteActuelle->Caption(), u"0,000"_s);
            d.EdtNvelleQte->selectAll();
            ui::TypeText(d.EdtNvelleQte, u"12.5"_s); // the point becomes a comma
            EXPECT_EQ(d.EdtNvelleQte->Text(), u"12,5"_s);
            // This button saves without asking, while BtnValider in the tests below first puts a
            // yes/no question.
            QTest::mouseClick(d.sSpeedButton2, Qt::LeftButton); // no question
            EXPECT_FALSE(d.isVisible());
        });
        QTest::mouseClick(f.sSpeedButton8, Qt::LeftButton);
        // Cell takes the column first, then the row. Column 4 holds the quantity, shown here with
        // three decimals.
        EXPECT_EQ(f.NextGrid1->Cell(4, 0), u"12,500"_s);
        // The reloaded list keeps the count as it was typed.
        EXPECT_EQ(f.InfLabelQteStock->Caption(), u"En Stock: 12,5"_s);
        f.Close();
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    // The three are the missing selection, checked inside the script, then the notice that stock
    // is being switched on, then the end message.
    ASSERT_EQ(host.Dialogs().size(), 3u);
    EXPECT_TRUE(host.Dialogs()[1].Text.startsWith(u"Une mise à jour des stocks est en cours... \rLe dossier et/ou"_s));
    EXPECT_EQ(host.Dialogs()[2].Text, u"Mise à jour terminée.\r"_s);
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s), QStringList{u"12,5"_s});
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkInvent FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s), QStringList{u"12,5"_s});
    EXPECT_EQ(Values(u"SELECT TbPrdt_Stockable FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s), QStringList{u"Y"_s});
    EXPECT_EQ(Values(u"SELECT TbPrdt_Gerer_Stk1Y0N FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s), QStringList{u"1"_s});
    // SetUp left this at 'N', so the count itself turned it on. The setting read next must agree
    // with the table.
    EXPECT_EQ(Values(u"SELECT TbDoss_IntegrerStkYN FROM TbDoss"_s), QStringList{u"Y"_s});
    EXPECT_EQ(LectRegistreDoss(u"Doss_IntegrerStkYN"_s), u"Y"_s);
    // Only the counted product lost its movements.
    EXPECT_EQ(Values(u"SELECT TbTES_NmIdPrdt FROM TbTES"_s), QStringList{u"2"_s});

    // A later movement counts from the inventory: 12.5 - 2.
    EcrireMouvementStock(*principal.qQuery, {1, sortes::Facture, 8, QDate(2026, 3, 1), -2});
    // Only the new -2 may be added to the count. Had the old -1 and 4 survived, the result would
    // be 13,5 instead of 10,5.
    RecalculerStockProduit(*principal.qQuery, 1);
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s), QStringList{u"10,5"_s});
}

TEST_F(InventoryTest, AnEmptyCountOrANoWritesNothing)
{
    ListeStock([&](TFrmChxLwPrdt &f) {
        f.NextGrid1->SetSelectedRow(1);
        host.OnForm<TFrmMajStock>([&](TFrmMajStock &d) {
            d.EdtNvelleQte->setFocus();
            d.EdtNvelleQte->selectAll();
            // keyClick sends press and release, and the release puts 0,00 back. A truly empty
            // field therefore needs the SetText that follows.
            QTest::keyClick(d.EdtNvelleQte, Qt::Key_Backspace);
            EXPECT_EQ(d.EdtNvelleQte->Text(), u"0,00"_s); // shown again on the key's release
            d.EdtNvelleQte->SetText(QString());
            QTest::mouseClick(d.sSpeedButton2, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            d.EdtNvelleQte->SetText(u"8"_s);
            // The question is asked during the click, so its answer has to be queued first.
            host.Answer(ui::mrNo);
            QTest::mouseClick(d.BtnValider, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            // Both refusals leave the dialog open, so the script has to close it with its own
            // button.
            QTest::mouseClick(d.sSpeedButton1, Qt::LeftButton);
        });
        f.NextGrid1DblClick(); // mode "S": the inventory of the row
        EXPECT_EQ(f.InfLabelQteStock->Caption(), u" - En Stock - "_s);
        f.Close();
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    // The list is compared whole: an end message here would mean that something was saved.
    EXPECT_EQ(Texts(), (QStringList{u"Saisir la nouvelle quantité en stock.\r"_s,
                                    u"Nouvelle quantité: 8 >> Voulez-vous enregistrer cette valeur ?"_s}));
    EXPECT_EQ(Values(u"SELECT TbDoss_IntegrerStkYN FROM TbDoss"_s), QStringList{u"N"_s});
    EXPECT_EQ(Values(u"SELECT TbPrdt_Stockable FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 2"_s), QStringList{u"<NULL>"_s});
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbTES"_s), QStringList{u"3"_s});
}

TEST_F(InventoryTest, AManagedProductIsCountedWithoutTheSwitchingOnNotice)
{
    Exec(u"UPDATE TbDoss SET TbDoss_IntegrerStkYN = 'Y'"_s);
    // Company and product are both managed beforehand, which is what keeps the switching-on notice
    // away.
    Exec(u"UPDATE TbPrdt SET TbPrdt_Stockable = 'Y', TbPrdt_Gerer_Stk1Y0N = 1 WHERE TbPrdt_NmIdPrdt = 2"_s);
    ListeStock([&](TFrmChxLwPrdt &f) {
        f.NextGrid1->SetSelectedRow(1);
        f.NextGrid1Click();
        host.OnForm<TFrmMajStock>([&](TFrmMajStock &d) {
            d.EdtNvelleQte->SetText(u"35"_s);
            host.Answer(ui::mrYes);
            QTest::mouseClick(d.BtnValider, Qt::LeftButton);
        });
        QTest::mouseClick(f.BtnPnlPrdtMajStk, Qt::LeftButton);
        // The panel's button reloads nothing: the dialog wrote the count back.
        EXPECT_EQ(f.NextGrid1->Cell(4, 1), u"35"_s);
        EXPECT_EQ(f.InfLabelQteStock->Caption(), u"En Stock: 35"_s);
        f.Close();
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    EXPECT_EQ(Texts(), (QStringList{u"Nouvelle quantité: 35 >> Voulez-vous enregistrer cette valeur ?"_s,
                                    u"Mise à jour terminée.\r"_s}));
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 2"_s), QStringList{u"35"_s});
    // The product's single movement goes even though its stock was already managed.
    EXPECT_TRUE(Values(u"SELECT TbTES_NmIdPrdt FROM TbTES WHERE TbTES_NmIdPrdt = 2"_s).isEmpty());
}

} // namespace
