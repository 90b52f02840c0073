/*
 * Checks that choosing a wording code, for customers (0 to 4) or for invoices (0 to 15), rewrites
 * the captions of the main window and stores the code for the open company. EnregNommageTiers and
 * EnregNommageAffNomsDocs apply a code, while LibellesNommageTiers and LibellesNommageDocs give
 * the pairs of control name and text it stands for. The tests use those pairs as the expected
 * result, then compare chosen captions with literal texts, since the pairs alone could not reveal
 * a wrong text. CaptionOf hides the differences between kinds of control.
 */
#include "app/principal/registry_store.h"
#include "app/principal/wordings.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/menus.h"
#include "platform/ui/nav_bar.h"
#include "platform/ui/text_controls.h"
#include "app/principal/principal_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The caption a control of the main window shows, whatever its kind.
QString CaptionOf(const ui::Control *c)
{
    if (auto *b = dynamic_cast<const ui::SpeedButton *>(c))
        return b->Caption();
    if (auto *b = dynamic_cast<const ui::Button *>(c))
        return b->Caption();
    if (auto *m = dynamic_cast<const ui::MenuItem *>(c))
        return m->Caption();
    if (auto *m = dynamic_cast<const ui::PopupMenu *>(c))
        return m->title();
    if (auto *g = dynamic_cast<const ui::NavBarGroup *>(c))
        return g->Caption();
    if (auto *i = dynamic_cast<const ui::NavBarItem *>(c))
        return i->Caption();
    if (auto *g = dynamic_cast<const ui::GroupBox *>(c))
        return g->Caption();
    if (auto *l = dynamic_cast<const ui::Label *>(c))
        return l->Caption();
    // Reached for a null pointer as well, since dynamic_cast gives null for null. The marker keeps
    // such a case apart from a control whose caption is empty.
    return u"<no caption>"_s;
}

class WordingsTest : public PrincipalTest {
protected:
    void SetUp() override
    {
        // The chosen codes are stored under the open company, so an id is set before any test
        // applies one.
        principal.IdLgnGlobBddPpalRegistre = u"3"_s;
        btnClients = principal.Find<ui::SpeedButton>(u"BtnLanctClientsBarreOuv"_s);
        btnFacture = principal.Find<ui::SpeedButton>(u"Pres2BtnPpalFacture"_s);
        qBtnA = principal.Find<ui::SpeedButton>(u"QBtnA"_s);
        // The tests dereference these pointers unchecked; a fatal failure here keeps the test body
        // from running.
        ASSERT_TRUE(btnClients && btnFacture && qBtnA);
    }
    QString Caption(const QString &name) const { return CaptionOf(principal.FindComponent(name)); }
    ui::SpeedButton *btnClients, *btnFacture, *qBtnA;
};

// Every control the two tables name is one of the main window's, and shows
// the text of every code: the menu bar, its sub-menus, the toolbar and the
// navigation bar's groups and links alike.
TEST_F(WordingsTest, EveryCaptionOfBothTablesFollowsEveryCode)
{
    for (int code = 0; code < 5; ++code) {
        principal.EnregNommageTiers(code);
        // Dereferenced without a check, which holds for codes 0 to 4; code 5 has no list.
        const Libelles captions = *LibellesNommageTiers(code);
        for (const auto &[name, text] : captions) {
            // Stops at a name the window does not have, which would otherwise look like a wrong
            // caption.
            ASSERT_TRUE(principal.FindComponent(name)) << name.toStdString();
            EXPECT_EQ(Caption(name), text) << name.toStdString() << " code " << code;
        }
    }
    for (int code = 0; code < 16; ++code) {
        principal.EnregNommageAffNomsDocs(code);
        const Libelles captions = *LibellesNommageDocs(code);
        for (const auto &[name, text] : captions) {
            ASSERT_TRUE(principal.FindComponent(name)) << name.toStdString();
            EXPECT_EQ(Caption(name), text) << name.toStdString() << " code " << code;
        }
    }
    // Spot checks of where they are: the menu bar's "Clients" and the
    // navigation bar's invoice group, whose title follows while it is shown.
    principal.EnregNommageTiers(2);
    // Applied after the customer wording, and both must hold together: the checks below read one
    // caption from each set.
    principal.EnregNommageAffNomsDocs(8);
    EXPECT_EQ(principal.MainMenu1->actions().at(1)->text(), u"Membres"_s);
    EXPECT_EQ(principal.NavGrpFacturesDevis->ChildGroups().front()->Caption(), u"NOTE DE DEBIT"_s);
    EXPECT_EQ(principal.NavGrpFacturesDevis->ChildGroups().front()->Items().front()->Caption(),
              u"Nouvelle note"_s);
}

TEST_F(WordingsTest, ChoosingMembersRewordsTheCustomerCaptionsAndIsKept)
{
    principal.EnregNommageTiers(2);
    EXPECT_EQ(principal.IdNommageTiers, 2);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdNomTiers"_s), u"2"_s);
    EXPECT_EQ(btnClients->Caption(), u"MEMBRES"_s);
    EXPECT_EQ(Caption(u"NouveauClient1"_s), u"Nouveau Membre"_s);
    EXPECT_EQ(Caption(u"LnkClientAutreRelancer"_s), u"Relancer les membres"_s);
    // Applied over code 2 without a reset, so the captions must be replaced and not merely filled
    // when empty.
    principal.EnregNommageTiers(3);
    EXPECT_EQ(Caption(u"NouveauClient1"_s), u"Nouvel Adhérent"_s);
    EXPECT_EQ(Caption(u"traiteClients11"_s), u"Traite Adhhérents"_s);
    // The statement is compared as text and is not run here.
    EXPECT_EQ(TPrincipal::SqlMajIdNomTiers(2),
              u"UPDATE TbDoss SET TbDoss_IdNomTiers = '2' WHERE TbDoss_IdDoss = '1'"_s);
}

TEST_F(WordingsTest, InvoiceWordingsHaveTheirOwnButtonTexts)
{
    principal.EnregNommageAffNomsDocs(8);
    // One code has several spellings: "Note de Débit" in the list, "Note de débit" on the large
    // button and "Nouvelle note" on the link.
    EXPECT_EQ(NommageDocsListe().at(8), u"Note de Débit"_s);
    EXPECT_EQ(btnFacture->Caption(), u"Note de débit"_s);
    EXPECT_EQ(qBtnA->Caption(), u"Nouvelle Note de débit"_s);
    EXPECT_EQ(Caption(u"LnkFreNouvelle"_s), u"Nouvelle note"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdAffDocs"_s), u"8"_s);
    EXPECT_EQ(TPrincipal::SqlMajIdAffDocs(15),
              u"UPDATE TbDoss SET TbDoss_IdAffDocs = '15' WHERE TbDoss_IdDoss = '1'"_s);

    // Outside the table only the large button is cleared.
    principal.EnregNommageAffNomsDocs(16);
    // 16 is one past the last code. The small button still shows the text of code 8, so the other
    // captions are not touched.
    EXPECT_EQ(btnFacture->Caption(), QString());
    EXPECT_EQ(qBtnA->Caption(), u"Nouvelle Note de débit"_s);

    // Stores two values: L for a name picked from the list, and the code itself.
    principal.EnregIntituleFactureListe(8);
    EXPECT_EQ(LectRegistreDoss(u"Doss_ChoixLstPersNomDoc1"_s), u"L"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdDossNmDoc1"_s), u"8"_s);
}

TEST_F(WordingsTest, TheTwoListsCarryTheirCodes)
{
    ui::ComboBox tiers(&principal, u"CbxNommageTiers"_s);
    ui::ComboBox docs(&principal, u"CbxNommageDocs"_s);
    // This old entry and the second fill show that the lists are emptied first: without that,
    // tiers would hold 1 + 5 + 5 = 11 entries and docs 32.
    tiers.AddItem(u"ancien"_s);
    principal.RemplirCbxNommage(tiers, docs);
    principal.RemplirCbxNommage(tiers, docs);
    ASSERT_EQ(tiers.Count(), 5);
    EXPECT_EQ(tiers.Item(3), u"Adhérent"_s);
    // The attached object is the code to save, equal here to the position.
    EXPECT_EQ(tiers.Object(3), 3);
    ASSERT_EQ(docs.Count(), 16);
    EXPECT_EQ(docs.Item(15), u"Honoraires"_s);
    EXPECT_EQ(docs.Object(15), 15);
    EXPECT_EQ(LibellesNommageDocs(15)->front().second, u"Honoraire"_s);
    // The first code past the end gives no list, which callers must test before dereferencing.
    EXPECT_FALSE(LibellesNommageTiers(5));
}

} // namespace
