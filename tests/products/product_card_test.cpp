/*
 * Checks the product card at two levels. The rule tests call plain functions for the VAT series,
 * the SQL statements and the link field, without a form or a database. The card tests open the
 * product form through its openers or a menu command, drive it from a script with clicks and keys,
 * then compare the recorded dialogs, the stored rows and the files. Scripts for nested forms and
 * answers to questions must be queued before the click that needs them. Dialogs accumulate over a
 * whole test, so later checks skip the ones already compared.
 */
#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/openers/form_openers.h"
#include "app/core/services/stock_movements.h"
#include "app/principal/commands.h"
#include "app/principal/company_opening_fixture.h"
#include "app/principal/principal.h"
#include "app/principal/settings_mirror.h"
#include "app/forms/frm_confirm.h"
#include "app/forms/picture_panel.h"
#include "products/product_form/frm_chx_lw_prdt.h"
#include "products/frm_maj_stock.h"
#include "products/openers.h"
#include "platform/shell/shell.h"
#include "products/product_form/product_link.h"
#include "products/product_card_rules.h"
#include "support/temp_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Today's date is passed in, so the results do not depend on the clock.
TEST(ProductCardRules, TheVatSeriesFollowsTheSwitchDate)
{
    EXPECT_EQ(TPrincipal::AddLeadingZerosDt(u"3"_s, 2), u"03"_s);
    EXPECT_EQ(TPrincipal::AddLeadingZerosDt(u"12"_s, 2), u"12"_s);
    // Text wider than the requested width gives an empty string, not a shortened number.
    EXPECT_EQ(TPrincipal::AddLeadingZerosDt(u"123"_s, 2), QString());
    const QDate today(2026, 3, 6);
    // Each row gives the change flag, the switch day, month and year as text, the current date and
    // the expected series. A null expectation means that the call must throw.
    const struct {
        const char16_t *Gerer, *Jour, *Mois, *An;
        QDate Aujourdhui;
        const char16_t *Attendu; // nullptr: the date cannot be read
    } cases[] = {
        {u"N", u"5", u"3", u"2020", today, u"TbTva001"},          // no change scheduled
        {u"Y", u"5", u"3", u"2026", QDate(2026, 3, 5), u"TbTva001"}, // on the switch day
        {u"Y", u"5", u"3", u"2026", today, u"TbTva002"},          // the day after
        {u"Y", u"5", u"3", u"2026", QDate(2026, 3, 4), u"TbTva001"},
        {u"Y", u"", u"", u"", today, nullptr},
        {u"Y", u"105", u"3", u"2026", today, nullptr},            // three-digit day
        {u"Y", u"31", u"2", u"2026", today, nullptr},             // no such day
    };
    for (const auto &c : cases) {
        // The fields are positional: the present series, the scheduled one, the flag, then day,
        // month and year.
        const TSeriesTvaProduit s{u"TbTva001"_s, u"TbTva002"_s, QString::fromUtf16(c.Gerer),
                                  QString::fromUtf16(c.Jour), QString::fromUtf16(c.Mois), QString::fromUtf16(c.An)};
        if (c.Attendu)
            EXPECT_EQ(ChoixSerieTvaProduit(s, c.Aujourdhui), QString::fromUtf16(c.Attendu));
        else
            EXPECT_THROW(ChoixSerieTvaProduit(s, c.Aujourdhui), std::invalid_argument);
    }
    // A switch 600 days back: the scheduled series.
    const QDate ancien = today.addDays(-600);
    // 600 days before 6 March 2026 is 14 July 2024. Its day and month are both greater than
    // today's, so comparing the parts without giving the year priority would pick the wrong
    // series.
    EXPECT_EQ(ChoixSerieTvaProduit({u"TbTva001"_s, u"TbTva002"_s, u"Y"_s, QString::number(ancien.day()),
                                    QString::number(ancien.month()), QString::number(ancien.year())},
                                   today),
              u"TbTva002"_s);
    // A series name is TbTva followed by exactly three digits. Trailing text, two digits, letters
    // or another table's name are refused, which matters because the name ends up as an identifier
    // in a statement.
    EXPECT_TRUE(FormeNomSerieTva(u"TbTva002"_s));
    for (const QString &nom : {u"TbTva002 WHERE 1=1"_s, u"TbTva02"_s, u"TbTvaXX2"_s, u"TbPrdt"_s})
        EXPECT_FALSE(FormeNomSerieTva(nom)) << nom.toStdString();
}

// The map holds just three entries, so the test also shows what happens to columns without a value
// and to a key the statements do not use.
TEST(ProductCardRules, TheStatementsNameTheCardsColumns)
{
    // The spaces around the name and its apostrophe are deliberate: the statement must contain it
    // trimmed and with the quote doubled.
    QHash<QString, QString> v{{u"TbPrdt_NmIdPrdt"_s, u"12"_s},
                              {u"TbPrdt_Designation"_s, u" L'écrou "_s},
                              {u"TbPrdt_Marge"_s, u"9"_s}};
    const QString insert = RequeteInsertionPrdt(v);
    ASSERT_TRUE(insert.startsWith(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt,TbPrdt_NmIdDoss,"_s));
    // Cuts out the column list: the first section takes what follows the first " (", the second
    // stops at the closing parenthesis. "INSERT INTO T (A,B) VALUES (" would give "A,B".
    const QString colonnes = insert.section(u" ("_s, 1, 1).section(u')', 0, 0);
    EXPECT_EQ(colonnes.split(u',').size(), 98);
    EXPECT_TRUE(colonnes.endsWith(u"TbPrdt_ValeurLibreBFLT"_s));
    EXPECT_TRUE(insert.contains(u"TODATE('','dd/mm/yyyy')"_s));
    // Columns missing from the map are written as empty text instead of being left out, so the
    // column count does not depend on the map.
    EXPECT_TRUE(insert.contains(u") VALUES ('12','','',"_s));
    EXPECT_TRUE(insert.contains(u",'L''écrou',"_s));
    EXPECT_FALSE(insert.contains(u"'9'"_s)); // a column the card does not hold
    EXPECT_TRUE(insert.endsWith(u"')"_s));

    const QString update = RequeteModificationPrdt(v, 12);
    EXPECT_TRUE(update.startsWith(u"UPDATE TbPrdt SET TbPrdt_NmIdFr ='', TbPrdt_Code_Int =''"_s));
    // Each assignment is written either as " ='" or as " =TODATE(", so the two counts add up to
    // the assigned columns. The WHERE clause has a space after its equals sign and is not counted.
    EXPECT_EQ(update.count(u" ='"_s) + update.count(u" =TODATE("_s), 61);
    EXPECT_TRUE(update.contains(u"TbPrdt_Date_creation =TODATE('','dd/mm/yyyy')"_s));
    EXPECT_FALSE(update.contains(u"TbPrdt_Marge"_s));
    // The key must not be assigned. It appears in the WHERE clause alone, taken from the second
    // argument and not from the map.
    EXPECT_FALSE(update.contains(u"TbPrdt_NmIdPrdt ='"_s));
    EXPECT_TRUE(update.endsWith(u"TbPrdt_RemiseAchat ='' WHERE TbPrdt_NmIdPrdt = 12"_s));
}

// The example company with two families, three sub-families and the forms
// registered as the program registers them.
class ProductCardTest : public SeededCompanyTest {
protected:
    // The company must be open before the units and families are inserted, because they go into
    // its tables.
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        principal.OuvertureMajBddExemples(3, 3);
        LanctParamRegistreTva(principal);
        principal.OK_DECIMAL_THOUSND_YN = u"N"_s;
        Exec(u"INSERT INTO TbUnite (IdRef, Designation) VALUES (1, 'Pièce')"_s);
        Exec(u"INSERT INTO TbFamPrdt (IdRef, Designation) VALUES (1, 'Quincaillerie')"_s);
        // The family ids skip 2, so a card that stored the position in the list instead of the id
        // would be caught: Visserie must be saved as 3.
        Exec(u"INSERT INTO TbFamPrdt (IdRef, Designation) VALUES (3, 'Visserie')"_s);
        // ValInt ties a sub-family to its family: Bois and Métal belong to 3, while Divers has 0
        // and belongs to none. The filtering and the refused save below both depend on this.
        for (const auto &[id, nom, fam] : {std::tuple{1, "Bois", 3}, {2, "Métal", 3}, {3, "Divers", 0}})
            Exec(u"INSERT INTO TbSFamPrdt (IdRef, Designation, ValInt) VALUES (%1, '%2', %3)"_s.arg(id)
                     .arg(QString::fromUtf8(nom))
                     .arg(fam));
        RegisterProductsForms();
    }
    // Takes out the three openers from the shared instance before the base class closes the
    // company.
    void TearDown() override
    {
        for (const QString &f : {produits::FormePrincipale, produits::FormeSaisieRapide, produits::FormeCreation})
            TFormOpeners::Instance().Unregister(f);
        SeededCompanyTest::TearDown();
    }
    // Registers the script before opening, since the form is driven during Open. Each script
    // closes the form itself, and the checks written after the call count on the script having
    // run.
    void Ouvrir(const QString &Forme, const TFormRequest &Requete, std::function<void(TFrmChxLwPrdt &)> Script)
    {
        host.OnForm<TFrmChxLwPrdt>(std::move(Script));
        TFormOpeners::Instance().Open(principal, Forme, Requete);
    }
    // The last field is a product id: 0 opens the list, while a test below passes 1 to land
    // directly on the card of product 1.
    static TFormRequest Liste(TModeProduits Mode = TModeProduits::Gestion)
    {
        return TFormRequest::Remise(TOuvertureListeProduits{Mode, false, TSaisieListe::Inchangee, {}, {}, 0});
    }
    // Both the flag and TSaisieListe::Creation are set here, and the form then opens on an empty
    // card.
    static TFormRequest Creation()
    {
        return TFormRequest::Remise(
            TOuvertureListeProduits{TModeProduits::Gestion, true, TSaisieListe::Creation, {}, {}, 0});
    }
    // What the user's pick of an entry does.
    static void Choisir(ui::ComboBox *Combo, const QString &Texte)
    {
        const int i = Combo->findText(Texte);
        // ASSERT only leaves this helper, not the calling test, but the failure is still recorded.
        ASSERT_GE(i, 0) << Texte.toStdString();
        // Qt emits activated for a user's choice and not for an index set in code, so the signal
        // is sent by hand to run the card's handlers.
        Combo->SetItemIndex(i);
        emit Combo->activated(i);
    }
    static QStringList Entrees(const ui::ComboBox *Combo)
    {
        QStringList e;
        for (int i = 0; i < Combo->Count(); ++i)
            e << Combo->Item(i);
        return e;
    }
    // Goes through real key events instead of SetText, because the card treats a typed quantity
    // differently from one that was merely set.
    static void Taper(ui::Edit *Edit, const QString &Texte)
    {
        Edit->setFocus();
        Edit->selectAll();
        QTest::keyClick(Edit, Qt::Key_Backspace);
        ui::TypeText(Edit, Texte);
    }
    QStringList Textes() const
    {
        QStringList t;
        for (const auto &d : host.Dialogs())
            t << d.Text;
        return t;
    }
    // Expects exactly one product of that name; otherwise the result tells the number of rows,
    // which makes a failed comparison readable. The name goes into the statement as it is, so it
    // must not contain an apostrophe.
    QString Valeur(const QString &Colonne, const QString &Designation)
    {
        const QStringList v =
            Values(u"SELECT "_s + Colonne + u" FROM TbPrdt WHERE TbPrdt_Designation = '"_s + Designation + u"'"_s);
        return v.size() == 1 ? v[0] : u"<%1 rows>"_s.arg(v.size());
    }
};

// Follows one product through its whole life: created from the menu command, found again, counted
// by inventory, saved once more, and finally kept because a document uses it.
TEST_F(ProductCardTest, NewProductIsCountedAndCannotBeDeletedOnceUsed)
{
    // With the company managing stock, a new card must start on "Oui". The refused-saves test
    // covers the opposite default.
    Exec(u"UPDATE TbDoss SET TbDoss_IntegrerStkYN = 'Y'"_s);
    const QString vis = u"Vis à bois inox"_s;
    ASSERT_TRUE(CommandeDisponible(u"PalToolBtnNvPrdtClick"_s));
    // The script is registered without Ouvrir because here it is the menu command, run further
    // down, that opens the form.
    host.OnForm<TFrmChxLwPrdt>([&](TFrmChxLwPrdt &f) {
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.sTabSheet1);
        EXPECT_EQ(f.NxGpHdProduitsCreaModif->Caption(), u"  PRODUITS - SERVICES > CRÉATION"_s);
        EXPECT_EQ(f.LblQteStkActuel->Caption(), u"Quantité initiale"_s);
        EXPECT_TRUE(f.BtnMajStk->isHidden());
        EXPECT_TRUE(f.RbtnPrdtStkOui->Checked());
        EXPECT_EQ(f.XQST_Prdt_Code_Int->Text(), u"0002"_s);
        EXPECT_EQ(f.CbxFamPrdt->Text(), u"< non déterminé >"_s);
        ui::TypeText(f.XQST_Prdt_Designation, vis);
        Choisir(f.CbxFamPrdt, u"Visserie"_s);
        EXPECT_EQ(f.XQST_Prdt_Famille_Prdt->Text(), u"3"_s);
        // Choosing a family empties the sub-family and narrows its list to the entries tied to
        // family 3. Divers, tied to none, disappears.
        EXPECT_EQ(f.CbxSsFamPrdt->Text(), QString());
        EXPECT_EQ(Entrees(f.CbxSsFamPrdt), (QStringList{u"< non déterminé >"_s, u"Bois"_s, u"Métal"_s}));
        Choisir(f.CbxSsFamPrdt, u"Bois"_s);
        Taper(f.XQST_Prdt_Qte_StkActuel, u"40"_s);
        // A save that goes through returns to the list, with the product's name as the search
        // text, hence the single row.
        QTest::mouseClick(f.sSpeedButton4, Qt::LeftButton);
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.sTabSheet2);
        EXPECT_EQ(f.EdtRechPrdt->Text(), vis);
        ASSERT_EQ(f.NextGrid1->RowCount(), 1);
        EXPECT_EQ(f.NextGrid1->Cell(3, 0), vis);

        // Searched for by the start of its name.
        f.Radio_Com->SetChecked(true);
        // The lower-case start must still find "Vis à bois inox".
        f.EdtRechPrdt->SetText(u"vis à"_s);
        QTest::mouseClick(f.BtnRechercherPrdts, Qt::LeftButton);
        ASSERT_EQ(f.NextGrid1->RowCount(), 1);
        // A document moved it since.
        EcrireMouvementStock(*principal.qQuery4, {2, sortes::Facture, 9, QDate(2026, 3, 1), -3});
        f.NextGrid1->SetSelectedRow(0);
        QTest::mouseClick(f.sSpeedButton7, Qt::LeftButton);
        EXPECT_EQ(f.TypSai->Caption(), u"UPDATE"_s);
        // The quantity is expected at 40, not 37, although a movement of -3 has been written
        // since.
        EXPECT_EQ(f.XQST_Prdt_Qte_StkActuel->Text(), u"40"_s);
        EXPECT_TRUE(f.XQST_Prdt_Qte_StkActuel->ReadOnly());
        EXPECT_EQ(f.CbxSsFamPrdt->Text(), u"Bois"_s);
        // Queued before BtnMajStk is clicked, because the inventory dialog runs inside that click.
        host.OnForm<TFrmMajStock>([&](TFrmMajStock &d) {
            EXPECT_EQ(d.IdPrdtTransft, u"2"_s);
            EXPECT_EQ(d.LblNomProduit->Caption(), vis);
            d.EdtNvelleQte->SetText(u"35"_s);
            QTest::mouseClick(d.sSpeedButton2, Qt::LeftButton);
        });
        QTest::mouseClick(f.BtnMajStk, Qt::LeftButton);
        // The dialog must hand the count back to the card. If the edits still held 40, the save
        // that follows would overwrite the 35 just written.
        EXPECT_EQ(f.XQST_Prdt_Qte_StkActuel->Text(), u"35"_s);
        EXPECT_EQ(f.XQST_Prdt_Qte_StkInvent->Text(), u"35"_s);
        QTest::mouseClick(f.sSpeedButton4, Qt::LeftButton); // the card keeps the count
        f.Close();
    });
    // The script registered above runs during this call, so the form is already closed when the
    // checks begin.
    ExecuterCommande(principal, u"PalToolBtnNvPrdtClick"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    // Company and product were both managed from the start, so the inventory ends with its final
    // message and no switching-on notice.
    EXPECT_EQ(Textes(), (QStringList{u"Mise à jour terminée.\r"_s}));
    EXPECT_EQ(Valeur(u"TbPrdt_NmIdPrdt"_s, vis), u"2"_s);
    EXPECT_EQ(Valeur(u"TbPrdt_Famille_Prdt"_s, vis), u"3"_s);
    EXPECT_EQ(Valeur(u"TbPrdt_SsFamPrdt"_s, vis), u"1"_s);
    EXPECT_EQ(Valeur(u"TbPrdt_Qte_StkActuel"_s, vis), u"35"_s);
    EXPECT_EQ(Valeur(u"TbPrdt_Qte_StkInvent"_s, vis), u"35"_s);
    EXPECT_EQ(Valeur(u"TbPrdt_Stockable"_s, vis), u"Y"_s);
    EXPECT_EQ(Valeur(u"TbPrdt_Gerer_Stk1Y0N"_s, vis), u"1"_s);
    // Never typed: the purchase name is filled from the product name, and the external code ends
    // up equal to the proposed internal one.
    EXPECT_EQ(Valeur(u"TbPrdt_DesignationAchat"_s, vis), vis);
    EXPECT_EQ(Valeur(u"TbPrdt_Code_Ext"_s, vis), u"0002"_s);
    EXPECT_EQ(Valeur(u"TbPrdt_Stock_Cde"_s, vis), u"0"_s);
    EXPECT_EQ(Valeur(u"TbPrdt_Visible"_s, vis), u"Y"_s);
    EXPECT_EQ(Valeur(u"TbPrdt_Reports_Doc01"_s, vis), u"1"_s);
    // The inventory replaced the movement of -3 along with the old quantity.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbTES WHERE TbTES_NmIdPrdt = 2"_s), QStringList{u"0"_s});

    // Used on a quote line, it stays.
    Exec(u"INSERT INTO TbLgDev (TbLg_NmIdDoc, TbLg_NmIdPrdt) VALUES (1, 2)"_s);
    Ouvrir(produits::FormePrincipale, Liste(), [&](TFrmChxLwPrdt &f) {
        f.NextGrid1->SetSelectedRow(1);
        ASSERT_EQ(f.NextGrid1->Cell(0, 1), u"2"_s);
        // The deletion is confirmed, so what keeps the row is the quote line inserted above, not
        // the answer.
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.sSpeedButton11, Qt::LeftButton);
        EXPECT_EQ(f.NextGrid1->RowCount(), 2);
        f.Close();
    });
    // Skips the inventory message already compared above.
    EXPECT_EQ(Textes().mid(1), (QStringList{u"Voulez-vous supprimer ce produit ?"_s,
                                            u"Suppression impossible...\rCe produit ou service est utilisé dans un "
                                            u"document."_s}));
    EXPECT_EQ(Valeur(u"TbPrdt_NmIdPrdt"_s, vis), u"2"_s);
}

// One card goes through the refusals in turn. Each step cures the previous cause and leaves the
// next one, so the order of the edits decides which message appears.
TEST_F(ProductCardTest, RefusedSavesWriteNothingAndTheDuplicateWarnsOnce)
{
    Exec(u"UPDATE TbDoss SET TbDoss_IntegrerStkYN = 'N'"_s);
    const QString exemple = u"NOUVEAU PRODUIT - EXEMPLE"_s;
    Ouvrir(produits::FormeCreation, Creation(), [&](TFrmChxLwPrdt &f) {
        EXPECT_TRUE(f.RbtnPrdtStkNon->Checked());
        // Saves and reports the outcome: "ok" in the flag means that the save was aborted, an
        // empty text that it went through. The flag is cleared first so that a value left by the
        // previous attempt cannot be mistaken for a new refusal.
        auto enregistrer = [&] {
            f.DdeFermFrmAbortValidPrdt.clear();
            QTest::mouseClick(f.sSpeedButton4, Qt::LeftButton);
            return f.DdeFermFrmAbortValidPrdt;
        };
        EXPECT_EQ(enregistrer(), u"ok"_s); // no name
        ui::TypeText(f.XQST_Prdt_Designation, exemple);
        f.RbtnPrdtStkOui->SetChecked(true);
        f.XQST_Prdt_Qte_StkActuel->SetText(QString());
        EXPECT_EQ(enregistrer(), u"ok"_s); // stock managed, no quantity
        // A sub-family without a family.
        Choisir(f.CbxSsFamPrdt, u"Divers"_s);
        Taper(f.XQST_Prdt_Qte_StkActuel, u"5"_s);
        EXPECT_EQ(enregistrer(), u"ok"_s);
        // Picking a family drops the sub-family Divers, which does not belong to it. That is why
        // the saved row has no sub-family.
        Choisir(f.CbxFamPrdt, u"Visserie"_s);
        // Stock is set back to "Non", yet the 5 typed above still counts: the accepted save makes
        // both product and company stocked and says so in the last message.
        f.RbtnPrdtStkNon->SetChecked(true);
        // The same name as the example: warned once, with nothing written,
        // stock switch included.
        EXPECT_EQ(enregistrer(), u"ok"_s);
        EXPECT_EQ(Values(u"SELECT TbDoss_IntegrerStkYN FROM TbDoss"_s), QStringList{u"N"_s});
        // Nothing changed since the warning, and the second save is accepted.
        EXPECT_EQ(enregistrer(), QString());
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.sTabSheet2);
        // The list is searched by the shared name, so the example and its duplicate both appear.
        EXPECT_EQ(f.NextGrid1->RowCount(), 2);
        f.Close();
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    EXPECT_EQ(Textes(),
              (QStringList{u"Indiquez un nom. Merci.\r"_s,
                           u"La gestion du stock a été activée ... \rIl faut donc saisir la quantité de stock actuel. "
                           u"\rSinon mettre 'Non' pour la gestion du stock de ce produit ou mettre 0 en quantité."_s,
                           u"Une sous-famille doit être liée à une famille ... \rIl faut choisir une famille de "
                           u"produit. \r"_s,
                           u"Un produit porte déjà le même nom.\rSi nécessaire procéder au changement du nom sinon "
                           u"valider."_s,
                           u"Un stock ayant été saisi... \rLe dossier et ce produit ont été revus et paramétrés afin "
                           u"que le stock soit géré. \rSinon mettre 'Non' pour la gestion du stock de ce produit."_s}));
    EXPECT_EQ(host.Dialogs()[3].Title, u"Remarque avant validation..."_s);
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbPrdt"_s), QStringList{u"2"_s});
    EXPECT_EQ(Values(u"SELECT TbPrdt_Stockable FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 2"_s), QStringList{u"Y"_s});
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkInvent FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 2"_s), QStringList{u"5"_s});
    EXPECT_EQ(Values(u"SELECT TbPrdt_SsFamPrdt FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 2"_s), QStringList{u"<NULL>"_s});
    // Still 'N' after the warning, 'Y' now: the switch is written with the accepted save and not
    // before.
    EXPECT_EQ(Values(u"SELECT TbDoss_IntegrerStkYN FROM TbDoss"_s), QStringList{u"Y"_s});
    EXPECT_EQ(LectRegistreDoss(u"Doss_IntegrerStkYN"_s), u"Y"_s);
}

// A product created "Stockable: Non" is made stocked at its save only when
// a quantity was typed for it: Enter, which goes on to the next field, or a
// key the edit refuses, types none, and its lines then move no stock.
TEST_F(ProductCardTest, OnlyATypedQuantityMakesANonStockedProductStocked)
{
    const QString notice = u"Un stock ayant été saisi... \rLe dossier et ce produit ont été revus et paramétrés afin "
                           u"que le stock soit géré. \rSinon mettre 'Non' pour la gestion du stock de ce produit."_s;
    // Each case types a single key into the quantity. Return and X leave it untouched, while
    // Backspace and 2 change it. The names all differ, since a duplicate name would abort the
    // first save and Valeur needs a single row.
    const struct {
        const char *Nom;
        Qt::Key Touche;
        const char *Stockable;
    } cas[] = {{"Plateau Entrée", Qt::Key_Return, "N"},
               {"Plateau Lettre", Qt::Key_X, "N"},
               {"Plateau Effacé", Qt::Key_Backspace, "Y"},
               {"Plateau Deux", Qt::Key_2, "Y"}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Nom);
        // Dialogs from earlier cases stay in the list, so the notice only counts if something was
        // added after this point.
        const size_t avant = host.Dialogs().size();
        Ouvrir(produits::FormeCreation, Creation(), [&](TFrmChxLwPrdt &f) {
            ui::TypeText(f.XQST_Prdt_Designation, QString::fromUtf8(c.Nom));
            f.RbtnPrdtStkNon->SetChecked(true);
            f.XQST_Prdt_Qte_StkActuel->setFocus();
            // Moves the cursor to the end without selecting, so the key acts on the existing text
            // instead of replacing it.
            f.XQST_Prdt_Qte_StkActuel->end(false);
            QTest::keyClick(f.XQST_Prdt_Qte_StkActuel, c.Touche);
            QTest::mouseClick(f.sSpeedButton4, Qt::LeftButton);
            f.Close();
        });
        EXPECT_EQ(Valeur(u"TbPrdt_Stockable"_s, QString::fromUtf8(c.Nom)), QString::fromLatin1(c.Stockable));
        const bool dit = host.Dialogs().size() > avant && host.Dialogs().back().Text == notice;
        // The notice and the stored flag must go together: shown exactly when the product was made
        // stocked.
        EXPECT_EQ(dit, *c.Stockable == 'Y');
    }
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(ProductCardTest, ModifyLoadsTheRowAndSavesItBack)
{
    // Unit 77 does not exist in TbUnite, and Reports_Doc03 holds the second choice. Both are there
    // to see what loading and saving do with them.
    Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_Visible, TbPrdt_Reports_Doc03, "
         u"TbPrdt_Unite, TbPrdt_Code_Int, TbPrdt_Prix_VteHT, TbPrdt_Qte_StkActuel) VALUES (12, 'Cheville', 'Y', 2, 77, "
         u"'CH', 1.25, 4)"_s);
    Ouvrir(produits::FormePrincipale, Liste(), [&](TFrmChxLwPrdt &f) {
        f.NextGrid1->setCurrentCell(-1, -1);
        QTest::mouseClick(f.sSpeedButton7, Qt::LeftButton); // nothing selected
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.sTabSheet2);
        f.NextGrid1->SetSelectedRow(0);
        // Cheville sorts before the example, so it is the first row although its id is larger.
        ASSERT_EQ(f.NextGrid1->Cell(0, 0), u"12"_s);
        f.NextGrid1DblClick(); // mode "N": the card
        EXPECT_EQ(f.NxGpHdProduitsCreaModif->Caption(), u"  PRODUITS - SERVICES > MODIFICATION"_s);
        EXPECT_EQ(f.XQST_Prdt_Designation->Text(), u"Cheville"_s);
        EXPECT_EQ(f.XQST_Prdt_Prix_VteHT->Text(), u"1,25"_s);
        // The array counts from 0 while the names do not: [1][1] is the button for document 03,
        // choice 2, matching the stored 2.
        EXPECT_TRUE(f.RbtRepDoc[1][1]->Checked());
        EXPECT_EQ(f.RbtRepDoc[1][1]->Name(), u"RbtRepDoc3Chx2"_s);
        // Loading the card already copies the choice into the settings, from where the new card
        // further down takes its default.
        EXPECT_EQ(LectRegistreDoss(u"Prdt_Reports_Doc03"_s), u"2"_s);
        // A unit that no longer exists shows as none and is kept.
        EXPECT_EQ(f.CbxUnite->Text(), u"< non déterminé >"_s);
        // Stock changes only through the inventory.
        QTest::keyClick(f.XQST_Prdt_Qte_StkActuel, Qt::Key_5);
        EXPECT_EQ(f.XQST_Prdt_Qte_StkActuel->Text(), u"4"_s);
        // The emptied code is not saved empty: the row must come back with the product's number,
        // 12.
        f.XQST_Prdt_Code_Int->SetText(QString());
        f.XQST_Prdt_Designation->SetText(u"Cheville 6 mm"_s);
        QTest::mouseClick(f.sSpeedButton4, Qt::LeftButton);
        EXPECT_EQ(f.NextGrid1->RowCount(), 1);

        // Create after viewing a product: an empty card.
        QTest::mouseClick(f.sSpeedButton6, Qt::LeftButton);
        EXPECT_EQ(f.TypSai->Caption(), u"INSERT"_s);
        EXPECT_EQ(f.XQST_Prdt_Designation->Text(), QString());
        // Product 12 was just loaded with unit 77, so an empty field shows that nothing of it
        // leaks into the new card.
        EXPECT_EQ(f.XQST_Prdt_Unite->Text(), QString());
        EXPECT_EQ(f.XQST_Prdt_NivStkMin->Text(), QString());
        // Prices, discount, quantity and external code start at 0, unlike the minimum stock level,
        // which starts empty.
        for (ui::Edit *e : {f.XQST_Prdt_Prix_VteHT, f.XQST_Prdt_Remise, f.XQST_Prdt_NivStkMax, f.XQST_Prdt_Code_Ext,
                            f.XQST_Prdt_Prix_AchatHTMin, f.XQST_Prdt_Qte_StkActuel})
            EXPECT_EQ(e->Text(), u"0"_s) << e->Name().toStdString();
        EXPECT_TRUE(f.RbtRepDoc[1][1]->Checked()); // the last choice for quotes
        // Leaves the card through its cancel button. The defaults filled in by the card itself
        // must not count as changes.
        QTest::mouseClick(f.sSpeedButton3, Qt::LeftButton); // unchanged: no question
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.sTabSheet2);
        f.Close();
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    EXPECT_EQ(Textes(), (QStringList{u"Procédez à une sélection de ligne ... Merci.\r"_s,
                                     u"Pour une mise à jour,\rCliquer sur le bouton Maj. STOCK"_s}));
    const QString c = u"Cheville 6 mm"_s;
    EXPECT_EQ(Valeur(u"TbPrdt_Code_Int"_s, c), u"12"_s);
    EXPECT_EQ(Valeur(u"TbPrdt_Unite"_s, c), u"77"_s);
    EXPECT_EQ(Valeur(u"TbPrdt_Prix_VteHT"_s, c), u"1,25"_s);
    EXPECT_EQ(Valeur(u"TbPrdt_Reports_Doc03"_s, c), u"2"_s);
    // The inserted row had no purchase name, so the save fills it from the new name.
    EXPECT_EQ(Valeur(u"TbPrdt_DesignationAchat"_s, c), c);
}

TEST_F(ProductCardTest, LookupsButtonsAndNumberChecks)
{
    // Kept to prove that a save writes the creation date back unchanged. The check for NULL
    // matters, because two missing dates would compare equal as well.
    const QString creation = Values(u"SELECT TbPrdt_Date_creation FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s).value(0);
    EXPECT_NE(creation, u"<NULL>"_s);
    // Opened from another form's edit on one product, to pick for a line.
    const TFormRequest t = TFormRequest::Remise(
        TOuvertureListeProduits{TModeProduits::Modification, false, TSaisieListe::Inchangee, {}, {}, 1});
    Ouvrir(produits::FormePrincipale, t, [&](TFrmChxLwPrdt &f) {
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.sTabSheet1);
        EXPECT_EQ(f.TypSai->Caption(), u"UPDATE"_s);
        EXPECT_EQ(f.XQST_Prdt_Designation->Text(), u"NOUVEAU PRODUIT - EXEMPLE"_s);
        EXPECT_EQ(f.LblQteStkActuel->Caption(), u"Quantité actuelle"_s);
        EXPECT_FALSE(f.BtnMajStk->isHidden());
        EXPECT_EQ(f.XQST_Prdt_Commentaire->Text(), u"Produit créé comme exemple."_s);
        EXPECT_TRUE(f.CbxTxTva->isEnabled());
        EXPECT_GT(f.CbxTxTva->Count(), 1);
        // A price that is not a number is refused on leaving; an empty one is not.
        ui::TypeText(f.XQST_Prdt_Prix_VteHT, u"%"_s);
        EXPECT_TRUE(f.XQST_Prdt_Prix_VteHT->Text().endsWith(u'%'));
        // A false result means that the edit refuses to be left. The handler is run directly, so
        // no focus change is needed.
        EXPECT_FALSE(ui::RunHandler(f.XQST_Prdt_Prix_VteHT->OnExit));
        EXPECT_EQ(f.XQST_Prdt_Prix_VteHT->Color(), QColor(255, 0, 0));
        f.XQST_Prdt_Prix_VteHT->SetText(QString());
        EXPECT_TRUE(ui::RunHandler(f.XQST_Prdt_Prix_VteHT->OnExit));
        // Leaves a valid price in place of the empty one, so that the save has a value to compare:
        // 13,5.
        f.XQST_Prdt_Prix_VteHT->SetText(u"13,5"_s);
        QTest::mouseClick(f.sSpeedButton4, Qt::LeftButton); // written back whole, its date included
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.sTabSheet2);
        f.Close();
    });
    EXPECT_EQ(Values(u"SELECT TbPrdt_Date_creation FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s), QStringList{creation});
    EXPECT_EQ(Values(u"SELECT TbPrdt_Prix_VteHT FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s), QStringList{u"13,5"_s});
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    // The rejected "%" gives the one message; the empty price passes without any.
    EXPECT_EQ(Textes(), (QStringList{u"La valeur indiquée est incorrecte.\rMettre 0 si nécessaire."_s}));

    // A series name from the settings that is not one of the register never
    // reaches a statement; the VAT button answers in the picking mode.
    EcritRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s, u"TbTva002 WHERE 1=1"_s);
    Ouvrir(produits::FormePrincipale, Liste(TModeProduits::Document), [&](TFrmChxLwPrdt &f) {
        // With the series refused, the box offers the prompt to create values in place of the
        // rates seen on the first opening.
        EXPECT_EQ(f.CbxTxTva->Text(), u"Cliquez pour créer des valeurs -------------------->"_s);
        QTest::mouseClick(f.BtnPrdtGererTva, Qt::LeftButton);
        f.Close();
    });
    // The error names the placeholder TbTvaXXX and not the text found in the settings.
    EXPECT_EQ(Textes().mid(1), (QStringList{u"Erreur Chargement Cbx: TbTvaXXX"_s,
                                            u"Pour modifier les taux de Tva:\rMenu: \"Fichier\" puis \"Gestion Tva "
                                            u"...\""_s}));
}

// Shows that choosing a picture only prepares it. The file appears with a save that succeeds and
// disappears when the product is deleted.
TEST_F(ProductCardTest, ThePictureIsWrittenAfterTheCommitAndGoesWithTheProduct)
{
    testsupport::TempFolder dossier;
    // Points the application folder at a temporary one, so pictures are written and deleted there.
    principal.DossChemAppliLoc = QString::fromStdString(dossier.Path());
    principal.NomDossImgs = u"/ImgBase/"_s;
    const QString source = QString::fromStdString(dossier / "etagere.png");
    QImage(40, 20, QImage::Format_RGB32).save(source, "PNG");
    // The expected name ends with the product id padded to four digits, 2 becoming 0002, and keeps
    // the extension of the chosen file.
    const QString ecrit = principal.DossChemAppliLoc + u"/ImgBase/ImgPrdtTypDoss001PrdtId0002.png"_s;
    Ouvrir(produits::FormeCreation, Creation(), [&](TFrmChxLwPrdt &f) {
        // Replaces the file chooser, which would otherwise wait for a user.
        f.PanneauImage->ChoisirFichier = [&] { return source; };
        ui::TypeText(f.XQST_Prdt_Designation, u"Étagère"_s);
        QTest::mouseClick(f.PanneauImage->BtnInsertionImg, Qt::LeftButton);
        // Refused: no file yet.
        f.XQST_Prdt_Designation->SetText(QString());
        // The empty name aborts the save, so the picture chosen before it must not have reached
        // the folder.
        QTest::mouseClick(f.sSpeedButton4, Qt::LeftButton);
        EXPECT_FALSE(QFileInfo::exists(ecrit));
        f.XQST_Prdt_Designation->SetText(u"Étagère"_s);
        QTest::mouseClick(f.sSpeedButton4, Qt::LeftButton);
        EXPECT_TRUE(QFileInfo::exists(ecrit));

        f.NextGrid1->SetSelectedRow(0);
        QTest::mouseClick(f.sSpeedButton7, Qt::LeftButton);
        EXPECT_TRUE(f.PanneauImage->BoiteVisible());
        // Back to the list first, because the deletion works on the row selected there.
        QTest::mouseClick(f.sSpeedButton3, Qt::LeftButton);
        host.Answer(ui::mrYes);
        QTest::mouseClick(f.sSpeedButton11, Qt::LeftButton);
        // The remaining row is the example product.
        EXPECT_EQ(f.NextGrid1->RowCount(), 1);
        f.Close();
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    // The first recorded dialog came before the refused save and is left out of the comparison.
    EXPECT_EQ(Textes().mid(1), (QStringList{u"Indiquez un nom. Merci.\r"_s, u"Voulez-vous supprimer ce produit ?"_s,
                                            u"Elément supprimé ...\r"_s}));
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbPrdt"_s), QStringList{u"1"_s});
    EXPECT_FALSE(QFileInfo::exists(ecrit));
}

TEST(ProductLink, OnlyParsedWebAddressesWithAHostOrAbsolutePaths)
{
    using produits::TCibleLien;
    const struct {
        const char *Saisie;
        TCibleLien::Genre Sorte;
        const char *Cible;
    } cas[] = {
        {"https://x.fr", TCibleLien::Web, "https://x.fr"},
        {"  www.quivane-demo.fr ", TCibleLien::Web, "http://www.quivane-demo.fr"},
        {"quivane.fr", TCibleLien::Web, "http://www.quivane.fr"},
        {"N:\\a.pdf", TCibleLien::Rien, ""},
        {"D:\\fiches\\a.pdf", TCibleLien::Rien, ""},
        {"http://", TCibleLien::Rien, ""},
        {"htt:x", TCibleLien::Rien, ""},
        {"javascript:alert(1)", TCibleLien::Rien, ""},
        {"", TCibleLien::Rien, ""},
        {"/home/u/fiche.pdf", TCibleLien::Fichier, "/home/u/fiche.pdf"},
    };
    for (const auto &c : cas) {
        const TCibleLien l = produits::CibleLien(QString::fromUtf8(c.Saisie));
        EXPECT_EQ(l.Sorte, c.Sorte) << c.Saisie;
        // For a refused entry only the kind is checked; the empty target in its row is just a
        // filler.
        if (c.Sorte != TCibleLien::Rien) {
            EXPECT_EQ(l.Cible, QString::fromUtf8(c.Cible)) << c.Saisie;
        }
    }
}

// Checks which entries of the link field lead to an opening, which ones ask first and which do
// nothing, then the size limit when a file is picked.
TEST_F(ProductCardTest, TheLinkOpensOnlySafeTargetsAndPickingStoresThePath)
{
    testsupport::TempFolder dossier;
    const QString fiche = QString::fromStdString(dossier / "fiche.pdf");
    const QString script = QString::fromStdString(dossier / "lance.sh");
    const QString gros = QString::fromStdString(dossier / "gros.bin");
    for (const QString &f : {fiche, script, gros}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // The owner's execute bit is what sets this file apart from fiche.pdf: opening it must ask a
    // question first.
    QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Exactly at the limit, which must already be refused. One byte less is tried further down.
    ASSERT_TRUE(QFile(gros).resize(produits::TailleMaxFichierLien));
    QStringList ouverts;
    // Records the addresses instead of starting a browser or a viewer. The hook captures the local
    // list by reference, so it has to be removed before the test returns.
    platform::SetOpenHook([&](const QUrl &u) { ouverts << u.toString(); });
    Ouvrir(produits::FormePrincipale, Liste(), [&](TFrmChxLwPrdt &f) {
        EXPECT_EQ(f.sSpeedButton1->toolTip(), u"Ouvrir internet ou le fichier ..."_s);
        EXPECT_EQ(f.sSpeedButton2->toolTip(), u"Récupérer l'adresse d'un fichier..."_s);
        auto ouvrir = [&](const QString &lien) {
            f.XQST_Prdt_SiteWebFichTech->SetText(lien);
            QTest::mouseClick(f.sSpeedButton1, Qt::LeftButton);
        };
        // Of these seven only the two web addresses and the existing file may open. The drive
        // path, the empty text, the missing file and the folder do nothing and show no dialog.
        for (const QString &l : {u"https://x.fr"_s, u"www.quivane-demo.fr"_s, u"N:\\a.pdf"_s, u""_s, fiche,
                                 fiche + u".absent"_s, QString::fromStdString(dossier.Path())})
            ouvrir(l);
        // The script is tried twice, refused and then accepted, so it must appear once among the
        // opened addresses with two questions recorded.
        host.Answer(ui::mrNo);
        ouvrir(script);
        host.Answer(ui::mrYes);
        ouvrir(script);

        // Picking stores the path only; a file of the limit's size is refused.
        f.ChoisirFichierLien = [&] { return gros; };
        // A marker text, to show that a refused file leaves the field as it was.
        f.XQST_Prdt_SiteWebFichTech->SetText(u"avant"_s);
        QTest::mouseClick(f.sSpeedButton2, Qt::LeftButton);
        EXPECT_EQ(f.XQST_Prdt_SiteWebFichTech->Text(), u"avant"_s);
        ASSERT_TRUE(QFile(gros).resize(produits::TailleMaxFichierLien - 1));
        QTest::mouseClick(f.sSpeedButton2, Qt::LeftButton);
        EXPECT_EQ(f.XQST_Prdt_SiteWebFichTech->Text(), gros);
        // An empty path stands for a cancelled chooser; the field keeps the file picked before.
        f.ChoisirFichierLien = [] { return QString(); };
        QTest::mouseClick(f.sSpeedButton2, Qt::LeftButton);
        EXPECT_EQ(f.XQST_Prdt_SiteWebFichTech->Text(), gros);
        f.Close();
    });
    platform::SetOpenHook({});
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    EXPECT_EQ(ouverts, (QStringList{u"https://x.fr"_s, u"http://www.quivane-demo.fr"_s, QUrl::fromLocalFile(fiche).toString(),
                                    QUrl::fromLocalFile(script).toString()}));
    const QStringList t = Textes();
    // Two questions about the script and one size message: the cancelled pick adds none.
    ASSERT_EQ(t.size(), 3);
    EXPECT_TRUE(t[0].contains(script));
    EXPECT_EQ(t[2], u"Le fichier doit avoir une taille inférieure à 1Go."_s);
}

// Covers the floating picture panel of the list, including unusable pictures, and then saves two
// cards to prove that the preview leaves nothing behind in them.
TEST_F(ProductCardTest, ThePreviewShowsTheRowsPictureAndLeavesTheCardsAlone)
{
    testsupport::TempFolder dossier;
    principal.DossChemAppliLoc = QString::fromStdString(dossier.Path());
    principal.NomDossImgs = u"/ImgBase/"_s;
    ASSERT_TRUE(QDir().mkpath(principal.DossChemAppliLoc + u"/ImgBase"_s));
    // Follows the naming rule for product 1, so the preview can find the file without any picture
    // being inserted through the card.
    const QString exemple = principal.DossChemAppliLoc + u"/ImgBase/ImgPrdtTypDoss001PrdtId0001.jpg"_s;
    QImage image(193, 205, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(exemple, "JPG"));
    // Product 2 has a picture flag but a name that leads out of the folder,
    // product 3 the rule's name but no file.
    Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_Visible, TbPrdt_PictoNom, "
         u"TbPrdt_PictoAffichageYN, TbPrdt_PictoZoomVal, TbPrdt_PictoExtension, TbPrdt_PictoWidth, "
         u"TbPrdt_PictoHeight) VALUES (2, 'Évadé', 'Y', '../../ImgPrdtTypDoss001PrdtId0001', 'Y', 40, '.jpg', 193, 205)"_s);
    Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_Visible, TbPrdt_PictoNom, "
         u"TbPrdt_PictoAffichageYN, TbPrdt_PictoZoomVal, TbPrdt_PictoExtension, TbPrdt_PictoWidth, "
         u"TbPrdt_PictoHeight) VALUES (3, 'Sans fichier', 'Y', 'ImgPrdtTypDoss001PrdtId0003', 'Y', 40, '.jpg', 600, 500)"_s);
    // The path does not exist, which must not stop the card from keeping it.
    Exec(u"UPDATE TbPrdt SET TbPrdt_Lien_Photo = '/nulle/part/photo.png' WHERE TbPrdt_NmIdPrdt = 1"_s);
    Ouvrir(produits::FormePrincipale, Liste(), [&](TFrmChxLwPrdt &f) {
        EXPECT_TRUE(f.BtnPnlPrdtImg->isEnabled());
        QTest::mouseClick(f.BtnPnlPrdtImg, Qt::LeftButton);
        EXPECT_TRUE(f.FlxPanelIMG->isVisible());
        QTest::mouseClick(f.BtnPnlPrdtImg, Qt::LeftButton);
        EXPECT_FALSE(f.FlxPanelIMG->isVisible());
        // Third click: the panel was shown, hidden, and is now shown again for the row clicks
        // below.
        QTest::mouseClick(f.BtnPnlPrdtImg, Qt::LeftButton);

        // Looks a row up by its id in column 0, since positions change with the sorting and the
        // search. Gives -1 if the list does not hold it.
        auto ligne = [&](const QString &Id) {
            for (int r = 0; r < f.NextGrid1->RowCount(); ++r)
                if (f.NextGrid1->Cell(0, r) == Id)
                    return r;
            return -1;
        };
        // Selects the row and runs the click handler. A failed ASSERT leaves only this lambda, not
        // the test.
        auto clic = [&](const QString &Id) {
            const int row = ligne(Id);
            ASSERT_GE(row, 0) << Id.toStdString();
            f.NextGrid1->SetSelectedRow(row);
            f.NextGrid1Click();
        };
        clic(u"1"_s);
        EXPECT_EQ(f.FlxPanelIMG->size(), QSize(294, 211));
        EXPECT_EQ(f.PnlZoomEdit->Text(), u"28"_s);
        EXPECT_TRUE(f.PnlImgFlt->isVisible());
        EXPECT_EQ(f.PnlImgFlt->size(), QSize(193, 205));
        // The picture at the zoom of 28 percent: 193 x 0.28 = 54 and 205 x 0.28 = 57, rounded
        // down. The panel around it keeps the full 193 by 205.
        EXPECT_EQ(f.ImgPnlFlt->size(), QSize(54, 57));
        EXPECT_EQ(f.FlxPanelIMG->Caption(), u"NOUVEAU PRODUIT - EXEMPLE"_s);
        // Writes a screenshot only if the variable names a folder; without it the test does no
        // more than its checks.
        if (const QString shots = qEnvironmentVariable("QUIVANE_SHOTS"); !shots.isEmpty())
            f.grab().save(shots + u"/product_list_preview.png"_s);
        for (const QString &id : {u"2"_s, u"3"_s}) {
            clic(id);
            EXPECT_EQ(f.FlxPanelIMG->Caption(), u" - Erreur lecture image - "_s) << id.toStdString();
            EXPECT_FALSE(f.PnlImgFlt->isVisible());
            // The 600 by 500 stored for product 3 must not resize the panel when its file cannot
            // be read.
            EXPECT_EQ(f.FlxPanelIMG->size(), QSize(294, 211));
        }
        clic(u"1"_s);

        // The card of product 3, saved after the preview of product 1,
        // writes no picture of its own and keeps its stored columns.
        clic(u"3"_s);
        clic(u"1"_s);
        // Selects product 3 without running the click handler, so the preview still shows product
        // 1 while the card of product 3 opens.
        f.NextGrid1->SetSelectedRow(ligne(u"3"_s));
        QTest::mouseClick(f.sSpeedButton7, Qt::LeftButton);
        // A file name here would mean that the card had taken over the previewed picture, and the
        // save would then write it for product 3.
        EXPECT_TRUE(f.PanneauImage->FFileName.isEmpty());
        QTest::mouseClick(f.sSpeedButton4, Qt::LeftButton);
        // Product 1's hidden photo link, whose file is missing, goes back unchanged.
        QTest::mouseClick(f.BtnTtAfficher, Qt::LeftButton);
        // The previous save narrowed the list to product 3, so the full list had to be shown again
        // before product 1 could be found.
        f.NextGrid1->SetSelectedRow(ligne(u"1"_s));
        QTest::mouseClick(f.sSpeedButton7, Qt::LeftButton);
        EXPECT_EQ(f.XQST_Prdt_Lien_Photo->Text(), u"/nulle/part/photo.png"_s);
        if (const QString shots = qEnvironmentVariable("QUIVANE_SHOTS"); !shots.isEmpty()) {
            f.sPageControl2->SetActivePage(f.sTabSheet4);
            f.XQST_Prdt_SiteWebFichTech->SetText(u"www.quivane-demo.fr/fiches/etagere.pdf"_s);
            f.grab().save(shots + u"/product_card_link.png"_s);
            // Clears the sample address again, so that the save below stores the same row with or
            // without screenshots.
            f.XQST_Prdt_SiteWebFichTech->SetText(QString());
        }
        QTest::mouseClick(f.sSpeedButton4, Qt::LeftButton);
        f.Close();
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    EXPECT_EQ(Values(u"SELECT TbPrdt_PictoNom FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 3"_s),
              QStringList{u"ImgPrdtTypDoss001PrdtId0003"_s});
    EXPECT_EQ(Values(u"SELECT TbPrdt_Lien_Photo FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s),
              QStringList{u"/nulle/part/photo.png"_s});
    // The save of product 3 must not have created the file that its stored name refers to.
    EXPECT_FALSE(QFileInfo::exists(principal.DossChemAppliLoc + u"/ImgBase/ImgPrdtTypDoss001PrdtId0003.jpg"_s));
    // Read back at its full size, the picture shows that neither the zoomed preview nor the saves
    // replaced it with a reduced one.
    QImage relue(exemple);
    EXPECT_EQ(relue.size(), QSize(193, 205));
}

} // namespace
