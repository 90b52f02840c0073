/*
 * Applies the numbered wordings for customers and for invoices, then reads the captions of the
 * controls they rename. Each choice is also read back from the registry as text, and the SQL that
 * would store it is compared as a string without being run. The last test fills the two combo
 * boxes that offer the wordings and checks that list position and stored code agree.
 */
#include "app/principal/registry_store.h"
#include "app/core/wordings.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"
#include "app/principal/principal_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Supplies the controls the wordings act on: three buttons that the principal already has, and
// menu items and labels created here under the names the renaming expects.
class WordingsTest : public PrincipalTest {
protected:
    void SetUp() override
    {
        principal.IdLgnGlobBddPpalRegistre = u"3"_s;
        // The toolbar's and the presentations' own buttons.
        btnClients = principal.Find<ui::SpeedButton>(u"BtnLanctClientsBarreOuv"_s);
        btnFacture = principal.Find<ui::SpeedButton>(u"Pres2BtnPpalFacture"_s);
        qBtnA = principal.Find<ui::SpeedButton>(u"QBtnA"_s);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // pointers without checking them again.
        ASSERT_TRUE(btnClients && btnFacture && qBtnA);
        menus = new ui::PopupMenu(&principal, u"Mn"_s);
        // The items start with no text, so a caption read later can only have come from a wording.
        nouveau = menus->AddItem(u"NouveauClient1"_s, QString());
        traites = menus->AddItem(u"traiteClients11"_s, QString());
        lnkRelancer = new ui::Label(&principal, u"LnkClientAutreRelancer"_s);
        lnkFre = new ui::Label(&principal, u"LnkFreNouvelle"_s, u"Nouvelle"_s);
    }
    ui::SpeedButton *btnClients, *btnFacture, *qBtnA;
    ui::PopupMenu *menus;
    ui::MenuItem *nouveau, *traites;
    ui::Label *lnkRelancer, *lnkFre;
};

TEST_F(WordingsTest, ChoosingMembersRewordsTheCustomerCaptionsAndIsKept)
{
    principal.EnregNommageTiers(2);
    EXPECT_EQ(principal.IdNommageTiers, 2);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdNomTiers"_s), u"2"_s);
    EXPECT_EQ(btnClients->Caption(), u"MEMBRES"_s);
    EXPECT_EQ(nouveau->Caption(), u"Nouveau Membre"_s);
    EXPECT_EQ(lnkRelancer->Caption(), u"Relancer les membres"_s);
    principal.EnregNommageTiers(3);
    EXPECT_EQ(nouveau->Caption(), u"Nouvel Adhérent"_s);
    EXPECT_EQ(traites->Caption(), u"Traite Adhhérents"_s);
    // The statement is built from the argument alone: it says 2 although wording 3 was chosen just
    // before.
    EXPECT_EQ(TPrincipal::SqlMajIdNomTiers(2),
              u"UPDATE TbDoss SET TbDoss_IdNomTiers = '2' WHERE TbDoss_IdDoss = '1'"_s);
}

TEST_F(WordingsTest, InvoiceWordingsHaveTheirOwnButtonTexts)
{
    principal.EnregNommageAffNomsDocs(8);
    // The list entry and the button text for code 8 differ in case ("Débit" and "débit"), so
    // neither can be derived from the other.
    EXPECT_EQ(NommageDocsListe().at(8), u"Note de Débit"_s);
    EXPECT_EQ(btnFacture->Caption(), u"Note de débit"_s);
    EXPECT_EQ(qBtnA->Caption(), u"Nouvelle Note de débit"_s);
    EXPECT_EQ(lnkFre->Caption(), u"Nouvelle note"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdAffDocs"_s), u"8"_s);
    EXPECT_EQ(TPrincipal::SqlMajIdAffDocs(15),
              u"UPDATE TbDoss SET TbDoss_IdAffDocs = '15' WHERE TbDoss_IdDoss = '1'"_s);

    // Outside the table only the large button is cleared.
    principal.EnregNommageAffNomsDocs(16);
    EXPECT_EQ(btnFacture->Caption(), QString());
    EXPECT_EQ(qBtnA->Caption(), u"Nouvelle Note de débit"_s);

    // This choice goes under two keys of its own, a letter and the number, apart from
    // Doss_IdAffDocs.
    principal.EnregIntituleFactureListe(8);
    EXPECT_EQ(LectRegistreDoss(u"Doss_ChoixLstPersNomDoc1"_s), u"L"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdDossNmDoc1"_s), u"8"_s);
}

TEST_F(WordingsTest, TheTwoListsCarryTheirCodes)
{
    ui::ComboBox tiers(&principal, u"CbxNommageTiers"_s);
    ui::ComboBox docs(&principal, u"CbxNommageDocs"_s);
    // The old entry and the double filling show that the lists are emptied first; otherwise the
    // count would be above 5.
    tiers.AddItem(u"ancien"_s);
    principal.RemplirCbxNommage(tiers, docs);
    principal.RemplirCbxNommage(tiers, docs);
    ASSERT_EQ(tiers.Count(), 5);
    EXPECT_EQ(tiers.Item(3), u"Adhérent"_s);
    EXPECT_EQ(tiers.Object(3), 3);
    ASSERT_EQ(docs.Count(), 16);
    EXPECT_EQ(docs.Item(15), u"Honoraires"_s);
    EXPECT_EQ(docs.Object(15), 15);
    // The wording table holds the singular where the list shows the plural. Customer codes run
    // from 0 to 4, so 5 is the first one without an entry.
    EXPECT_EQ(LibellesNommageDocs(15)->front().second, u"Honoraire"_s);
    EXPECT_FALSE(LibellesNommageTiers(5));
}

} // namespace
