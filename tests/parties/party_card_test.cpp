/*
 * Tests the customer and supplier card from its text and SQL rules up to whole sessions started by
 * the main window's commands. The first two tests call the rule functions alone; the others use a
 * seeded company, drive the form's handlers or buttons, then read the tables back. A usual path is
 * to build a form, start a creation or select a row and modify it, fill the fields, save, and
 * compare the stored row. Dialogs, answers and modal forms go through the scripted host, so
 * answers and form scripts must be queued before the action that needs them.
 */
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "app/core/openers/form_openers.h"
#include "app/forms/picture_panel.h"
#include "app/principal/commands.h"
#include "app/principal/company_opening_fixture.h"
#include "parties/party_form/frm_chx_lw.h"
#include "parties/openers.h"
#include "parties/party_card.h"
#include "parties/party_record.h"
#include "platform/shell/shell.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(PartyCardRules, NumbersSitesAndPadding)
{
    // Blanks go in both cases, the one between the digits included. With "N" the comma becomes a
    // point, giving 1234.5; with "Y" it stays, giving 1234,5.
    EXPECT_EQ(tiers::StringRe(u"  1 234,5 "_s, u"N"_s), u"1234.5"_s);
    EXPECT_EQ(tiers::StringRe(u"  1 234,5 "_s, u"Y"_s), u"1234,5"_s);
    // The width is a minimum: 7 is padded to 0007, while 12345 is already longer than 4 and comes
    // back whole, not cut.
    EXPECT_EQ(tiers::AddLeadingZeros(u"7"_s, 4), u"0007"_s);
    EXPECT_EQ(tiers::AddLeadingZeros(u"12345"_s, 4), u"12345"_s);
    for (const char *ok : {"12,5", "-10", "0"})
        EXPECT_TRUE(tiers::ConvertitDecimal(QString::fromUtf8(ok))) << ok;
    // A decimal point is refused as well as text and signs: the accepted separator is the comma,
    // as in 12,5 above.
    for (const char *ko : {"", "10%", "1'0", "12.5", "abc"})
        EXPECT_FALSE(tiers::ConvertitDecimal(QString::fromUtf8(ko))) << ko;

    const std::pair<const char *, const char *> sites[] = {
        {"exemple.com", "http://www.exemple.com"},
        {"www.exemple.com", "http://www.exemple.com"},
        {"https://exemple.com/page", "https://exemple.com/page"},
        {"WWW.exemple.com", "http://www.WWW.exemple.com"},
        {"   ", ""},
        {"htt://exemple.com", ""},
        {"http://", ""},
        {"httpfile:///etc/passwd", ""},
    };
    for (auto [saisie, adresse] : sites)
        EXPECT_EQ(tiers::AdresseSite(QString::fromUtf8(saisie)), QString::fromUtf8(adresse)) << saisie;
}

TEST(PartyCardRules, Statements)
{
    // The flag adds one column. The update further down is built with false and must not name
    // TbDCF_Contact, so a form without that field cannot overwrite it.
    EXPECT_EQ(tiers::ColonnesFiche(true).size(), 54u);
    EXPECT_EQ(tiers::ColonnesFiche(false).size(), 53u);
    const QString insert = tiers::SqlInsertTiers(u"TbCLT"_s, u"1"_s, true, [](int p) {
        return p == tiers::cNom ? u"L'Atelier"_s : p == tiers::cVisible ? u"Y"_s : QString();
    });
    EXPECT_TRUE(insert.startsWith(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr,TbDCF_NmIdDoss,"_s));
    EXPECT_TRUE(insert.contains(u"TbDCF_LibDiversB ) VALUES ( '1','','','','L''Atelier',"_s));
    // An empty value is written as two quotes, and so is the doubled apostrophe of L''Atelier,
    // hence the minus one. The 109 empty values plus key, name and flag make 112 columns, which
    // fits position 111 for the last column in the update below.
    EXPECT_EQ(insert.count(u"''"_s) - 1, 109) << "every column but the key, the name and the flag is empty";

    // The callback answers with the position it is asked for, so the SQL shows which position
    // feeds which column: 3 for the civility, 4 for the name, 111 for the last one.
    const QString update = tiers::SqlUpdateTiers(u"TbFR"_s, 4, false, [](int p) { return QString::number(p); });
    EXPECT_TRUE(update.startsWith(u"UPDATE TbFR SET TbDCF_Civilite ='3',TbDCF_Nom ='4',"_s));
    EXPECT_FALSE(update.contains(u"TbDCF_Contact"_s));
    EXPECT_FALSE(update.contains(u"TbDCF_RefExt"_s));
    EXPECT_TRUE(update.endsWith(u"TbDCF_LibDiversB ='111' WHERE TbDCF_NmIdCltFr = 4"_s));

    const tiers::Contact c{u"O'Brien"_s, u"Ana"_s, u"Achats"_s, u"01"_s, u"02"_s, u"06"_s, u"a@b.fr"_s};
    EXPECT_EQ(tiers::SqlInsertContact(u"5"_s, sortes_tiers::Fournisseurs, u"9"_s, u"1"_s, c).section(u"VALUES ( "_s, 1),
              u"'5','N','Y','T','LA','2','9','1','O''Brien','Ana','','','','','','','01','02','06','a@b.fr','',"
              "'Achats','','','')"_s);
    EXPECT_EQ(tiers::SqlUpdateContact(sortes_tiers::Clients, u"3"_s, c, 7).section(u" WHERE"_s, 1),
              u" TbAdr_TypeListeAB = 'LA' AND TbAdr_IdLgn = '7'"_s);
}

// The example company, the party forms registered and a card ready to work.
class PartyCardTest : public SeededCompanyTest {
protected:
    // The base set-up comes first, as principal is used right after it. The open hook collects
    // addresses in ouverts, so a click on the site button can be checked by what it asked to open.
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        principal.OuvertureMajBddExemples(1, 11);
        RegisterPartiesForms();
        platform::SetOpenHook([this](const QUrl &u) { ouverts << u.toString(); });
    }
    // The hook holds a pointer to this fixture and the openers outlive it, so both are cleared
    // here, before the base tears down the company.
    void TearDown() override
    {
        platform::SetOpenHook({});
        for (const QString &f : {u"TFrmChxLw"_s, u"TFrmChxLwBis"_s, u"TZFrmChxLwBis"_s, formes::FicheTiers})
            TFormOpeners::Instance().Unregister(f);
        SeededCompanyTest::TearDown();
    }
    // Builds a card directly, without the opener or a modal showing, so handlers can be called one
    // by one. The kind (1 customers, 2 suppliers) is set before the presentation and the loading
    // of the list. T lets a test ask for TFrmChxLwBis instead.
    template <typename T = TFrmChxLw>
    std::unique_ptr<T> Form(int kind = 1)
    {
        auto f = ui::Form::Create<T>(principal);
        f->IdTypeTiersTrait = static_cast<TTypeTiers>(kind);
        f->TypeOuvertureTiers = u"N"_s;
        f->PresentationCreaTiersFrm();
        f->ChargtLwClts({});
        return f;
    }
    // Runs a handler as a click does; false when it stopped.
    static bool Run(const std::function<void()> &h) { return ui::RunHandler(h); }
    // Finds the party by the id in column 0 of the list. When no row has that id the selection
    // stays as it was, so a list loaded before an INSERT must be reloaded first.
    static void Select(TFrmChxLwBase &f, const QString &id)
    {
        for (int r = 0; r < f.NextGrid1->RowCount(); ++r)
            if (f.NextGrid1->Cell(0, r) == id)
                f.NextGrid1->SetSelectedRow(r);
    }
    // Name, postcode and town are the fields a save insists on, so this is the least a new card
    // needs to be accepted.
    void Fill(TFrmChxLwBase &f, const QString &nom, const QString &cp, const QString &ville)
    {
        f.XQST_DCF_Nom->SetText(nom);
        f.XQST_DCF_CP->SetText(cp);
        f.XQST_DCF_Ville->SetText(ville);
    }
    // Empty when no dialog has been shown; otherwise the text of the latest one, with earlier
    // dialogs still in the host's list.
    QString LastText() const { return host.Dialogs().empty() ? QString() : host.Dialogs().back().Text; }
    QStringList ouverts;
};

TEST_F(PartyCardTest, LookupCombosFollowTheirListsAndTheCompanyDefault)
{
    // With no row in its table, the combo holds one hint entry and is disabled, while the payment
    // modes, which do have rows, start on the "< non déterminé >" entry.
    Exec(u"DELETE FROM TbCciauxRpt"_s);
    auto f = Form();
    ASSERT_TRUE(Run([&] { f->NxTbtnCreationTiersClick(); }));
    ASSERT_EQ(f->CbxCcialRpt->Count(), 1);
    EXPECT_EQ(f->CbxCcialRpt->Item(0), u"Cliquez pour créer des valeurs -------------------->"_s);
    EXPECT_FALSE(f->CbxCcialRpt->isEnabled());
    ASSERT_GT(f->CbxModePmt->Count(), 2);
    EXPECT_EQ(f->CbxModePmt->Item(0), u"< non déterminé >"_s);
    EXPECT_EQ(f->CbxModePmt->ItemIndex(), 0);

    // A stored party without a payment mode shows the company's default,
    // but its carrier stays empty until the user picks.
    EcritRegistreDoss(u"Doss_IdPmtDefaut"_s, u"2"_s);
    // Leaves the payment mode out, so the card has to fall back on the company default, 2, written
    // to the registry just above.
    Exec(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Visible, TbDCF_Ville) VALUES (4, 'Quatre', 'Y', 'Lyon')"_s);
    // The form loaded its list before party 4 was inserted; without this reload Select would not
    // find it.
    f->ChargtLwClts({});
    Select(*f, u"4"_s);
    ASSERT_TRUE(Run([&] { f->NxTbtnModifierTiersClick(); }));
    EXPECT_EQ(f->XQST_DCF_Ville->Text(), u"Lyon"_s) << "field 9 goes to the town";
    // The combo's object is the id of the entry, not its place in the list. The empty
    // XQST_DCF_Mode_Rglt checked next shows that displaying a default does not count as choosing
    // it.
    EXPECT_EQ(f->CbxModePmt->Object(f->CbxModePmt->ItemIndex()), 2);
    EXPECT_TRUE(f->XQST_DCF_Mode_Rglt->Text().isEmpty());
    EXPECT_EQ(f->NomRetenuAvtModif, u"Quatre"_s);
    // Untouched, the card is left without a question.
    ASSERT_TRUE(Run([&] { f->NxToolButton4Click(); }));
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_EQ(f->sPageControl1->ActivePage(), f->sTabSheet1);
}

TEST_F(PartyCardTest, PlusButtonsEditTheListThroughItsFormAndReloadTheCombo)
{
    Exec(u"DELETE FROM TbModPmt"_s);
    // Built while no list editor is registered, which leaves the button disabled. The test builds
    // a second form after the registration to see it enabled.
    auto sans = Form();
    EXPECT_FALSE(sans->BtnAjoutModPmt->isEnabled()) << "no list editor registered";
    sans.reset();

    TFormRequest demande;
    // Stands in for the list editor: it keeps the request for the comparison below and adds one
    // row, as a user would have done.
    TFormOpeners::Instance().Register(formes::ListesDiverses, [&](TPrincipal &, const TFormRequest &r) {
        demande = r;
        Exec(u"INSERT INTO TbModPmt (Designation) VALUES ('Virement')"_s);
        return 1;
    });
    auto f = Form();
    ASSERT_TRUE(Run([&] { f->NxTbtnCreationTiersClick(); }));
    ASSERT_EQ(f->CbxModePmt->Count(), 1);
    EXPECT_FALSE(f->CbxModePmt->isEnabled());
    ASSERT_TRUE(f->BtnAjoutModPmt->isEnabled());
    f->BtnAjoutModPmt->click();
    // Taken out before the ASSERT lines that follow, since the opener refers to a local variable
    // of this test and must not outlive it.
    TFormOpeners::Instance().Unregister(formes::ListesDiverses);
    EXPECT_EQ(demande, (TFormRequest{{u"ActivePage"_s, u"sTabSheet1"_s},
                                     {u"TypSaiDiv"_s, u"INSERT"_s},
                                     {u"IdTableModif"_s, u"TbModPmt"_s}}));
    // The single entry seen before the click plus the new Virement make two, and the combo becomes
    // usable again.
    ASSERT_EQ(f->CbxModePmt->Count(), 2);
    EXPECT_TRUE(f->CbxModePmt->isEnabled());
    EXPECT_EQ(f->CbxModePmt->Item(1), u"Virement"_s);
    EXPECT_EQ(f->CbxModePmt->ItemIndex(), 0) << "a new party still shows no mode";
    EXPECT_TRUE(f->XQST_DCF_Mode_Rglt->Text().isEmpty());
}

// On a new card, an entry picked in a list stays shown, with its id in the
// card, after the list editor of its "+" closed, whatever it did.
TEST_F(PartyCardTest, APlusKeepsTheEntryPickedOnANewCard)
{
    // Two rows in each table ensure that entry 2 can be picked in all four combos below.
    for (const char *table : {"TbCivil", "TbModPmt", "TbEch", "TbCciauxRpt"})
        for (const char *nom : {"Un", "Deux"})
            Exec(u"INSERT INTO %1 (Designation, Visible) VALUES ('%2', 'Y')"_s.arg(QLatin1String(table),
                                                                                  QLatin1String(nom)));
    // Adds its row to whichever table the request names, so one opener serves the four lists.
    TFormOpeners::Instance().Register(formes::ListesDiverses, [&](TPrincipal &, const TFormRequest &r) {
        Exec(u"INSERT INTO "_s + r.value(listes::IdTableModif) + u" (Designation, Visible) VALUES ('Ajout', 'Y')"_s);
        return 2;
    });
    auto f = Form();
    ASSERT_TRUE(Run([&] { f->NxTbtnCreationTiersClick(); }));
    // Ties each combo to its "+" button and to the edit that carries the chosen id for the save.
    const struct {
        ui::ComboBox *Liste;
        ui::SpeedButton *Plus;
        ui::Edit *Porteur;
    } cas[] = {{f->CbxCiviliteTiers, f->BtnAjoutCivilite, f->XQST_DCF_Civilite},
               {f->CbxModePmt, f->BtnAjoutModPmt, f->XQST_DCF_Mode_Rglt},
               {f->CbxTiersNbJoursEch, f->BtnAjoutEch, f->XQST_DCF_Ech_Rglt},
               {f->CbxCcialRpt, f->BtnAjoutCcialRpt, f->XQST_DCF_Ccial}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Liste->objectName().toStdString());
        c.Liste->SetItemIndex(2);
        // Qt emits activated for a user's choice and not for an index set by code, so it is
        // emitted by hand to make the card take over the id.
        emit c.Liste->activated(2);
        const QString choisi = c.Liste->Text(), id = c.Porteur->Text();
        ASSERT_FALSE(id.isEmpty());
        c.Plus->click();
        EXPECT_EQ(c.Liste->Text(), choisi);
        EXPECT_EQ(c.Porteur->Text(), id);
        // Finding the new row proves that the combo was refilled, so the picked entry was restored
        // after a reload and not just left untouched.
        EXPECT_GE(c.Liste->findText(u"Ajout"_s), 0);
    }
    TFormOpeners::Instance().Unregister(formes::ListesDiverses);
}

TEST_F(PartyCardTest, DiscountSiteAlertAndBankChecks)
{
    auto f = Form();
    ASSERT_TRUE(Run([&] { f->NxTbtnCreationTiersClick(); }));
    f->XQST_DCF_Remise->SetText(u"10"_s);
    // The caret is put after the last digit on purpose: the minus must still go in front, turning
    // 10 into -10 and not 10-.
    f->XQST_DCF_Remise->SetSelStart(2);
    QTest::keyClick(f->XQST_DCF_Remise, Qt::Key_Minus);
    EXPECT_EQ(f->XQST_DCF_Remise->Text(), u"-10"_s);
    f->XQST_DCF_Remise->SetText({});
    EXPECT_FALSE(Run([&] { f->CtrlEtFormatDec(f->XQST_DCF_Remise, {}, {}); }));
    EXPECT_EQ(LastText(), u"Cette valeur ne peut rester vide."_s);
    f->XQST_DCF_Remise->SetText(u"10%"_s);
    EXPECT_FALSE(Run([&] { f->CtrlEtFormatDec(f->XQST_DCF_Remise, {}, {}); }));
    EXPECT_EQ(LastText(), u"La valeur indiquée est incorrecte."_s);

    f->XQST_DCF_Site_web->SetText(u"exemple.com"_s);
    f->BtnLanctSiteTiers->Click();
    f->XQST_DCF_Site_web->SetText(u"javascript:alert(1)"_s);
    f->BtnLanctSiteTiers->Click();
    // One address for two clicks: the javascript text was refused and never reached the open hook.
    EXPECT_EQ(ouverts, QStringList{u"http://www.exemple.com"_s});

    const size_t avant = host.Dialogs().size();
    f->BtnTesterMsg->click();
    EXPECT_EQ(LastText(), u"Aucun message saisi ...\rIl faut saisir un message test avant de faire ce choix."_s);
    f->XQST_DCF_Txt_Msg->SetText(u"  Paie comptant  "_s);
    f->BtnTesterMsg->click();
    // Without a message the button shows a dialog; with one it shows the alert instead, trimmed.
    // The dialog count therefore grows by one over the two clicks.
    EXPECT_EQ(host.Dialogs().size(), avant + 1);
    EXPECT_EQ(f->NxAlertTiers->Text(), u"Paie comptant"_s);
    EXPECT_EQ(f->NxAlertTiers->PopupCount(), 1);

    // The first case fits the usual key rule: 89 x 30004 + 15 x 823 + 3 x 10000133 = 32683100,
    // which leaves 17 when divided by 97, and 97 - 17 = 80. The second has a wrong key, and the
    // third an account of ten digits instead of eleven.
    for (auto [bque, guichet, compte, cle, verdict] :
         {std::tuple{"30004", "00823", "00010000133", "80", "Rib valide !"},
          std::tuple{"30004", "00823", "00010000133", "81", "Rib non valide !"},
          std::tuple{"30004", "00823", "0001000013", "80", "Rib non valide !"}}) {
        f->XQST_DCF_Rib_Bque->SetText(QString::fromLatin1(bque));
        f->XQST_DCF_Rib_Guichet->SetText(QString::fromLatin1(guichet));
        f->XQST_DCF_Rib_Compte->SetText(QString::fromLatin1(compte));
        f->XQST_DCF_Rib_Cle->SetText(QString::fromLatin1(cle));
        f->BtnTstRIB->click();
        EXPECT_EQ(f->BtnTstRIB->Caption(), QString::fromLatin1(verdict)) << compte << cle;
    }
}

TEST_F(PartyCardTest, SaveChecksRefuseAndKeepTheCard)
{
    auto f = Form();
    ASSERT_TRUE(Run([&] { f->NxTbtnCreationTiersClick(); }));
    // Each case breaks one field and leaves the others good, so the message tells which check
    // stopped the save. A name or a town made of blanks counts as missing.
    struct Cas {
        const char *nom, *cp, *ville, *remise, *message;
    } cas[] = {{"   ", "69001", "Lyon", "0", "Indiquez un nom. Merci.\r"},
               {"Hervé", "69001", " ", "0", "Indiquez la ville et le code postal. Merci.\r"},
               {"Hervé", "", "Lyon", "0", "Indiquez la ville et le code postal. Merci.\r"},
               {"Hervé", "69001", "Lyon", "5%", "La valeur indiquée est incorrecte."}};
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.message);
        Fill(*f, QString::fromUtf8(c.nom), QString::fromUtf8(c.cp), QString::fromUtf8(c.ville));
        f->XQST_DCF_Remise->SetText(QString::fromUtf8(c.remise));
        EXPECT_FALSE(Run([&] { f->NxToolButton5Click(); }));
        EXPECT_EQ(LastText(), QString::fromUtf8(c.message));
        // A refused save leaves this mark and stays on the card's page, so nothing typed is lost.
        EXPECT_EQ(f->DdeFermFrmAbortValid, u"ok"_s);
        EXPECT_EQ(f->sPageControl1->ActivePage(), f->sTabSheet2);
    }
    // The one row is the example company's customer: none of the four refused saves added another.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCLT"_s), QStringList{u"1"_s});
}

// Blanks between the digits (a thousands blank, a stray one) are no part of
// the number, as the save's StringRe leaves them out of the SQL.
TEST_F(PartyCardTest, ADiscountTypedWithBlanksIsTheNumberWithoutThem)
{
    // Leaves the table empty, so the last query reads the row saved by this test and no other.
    Exec(u"DELETE FROM TbCLT"_s);
    principal.OK_DECIMAL_THOUSND_YN = u"N"_s;
    auto f = Form();
    ASSERT_TRUE(Run([&] { f->NxTbtnCreationTiersClick(); }));
    // The last two hold a no-break space and a narrow no-break space, the blanks a formatted
    // number may contain when pasted.
    for (const char *remise : {"1 000", "12 ,5", "1 2", "1\u00A0000", "2\u202F5,5"}) {
        f->XQST_DCF_Remise->SetText(QString::fromUtf8(remise));
        EXPECT_TRUE(Run([&] { f->CtrlEtFormatDec(f->XQST_DCF_Remise, {}, {}); })) << remise;
    }
    // Leaving blanks out does not loosen the other rules: a point and a letter are still refused,
    // and a lone blank leaves nothing, which is refused like an empty field.
    for (const char *remise : {"1 0.5", "1 2a", " "}) {
        f->XQST_DCF_Remise->SetText(QString::fromUtf8(remise));
        EXPECT_FALSE(Run([&] { f->CtrlEtFormatDec(f->XQST_DCF_Remise, {}, {}); })) << remise;
    }
    Fill(*f, u"Hervé"_s, u"69001"_s, u"Lyon"_s);
    f->XQST_DCF_Remise->SetText(u"12 ,5"_s);
    ASSERT_TRUE(Run([&] { f->NxToolButton5Click(); })) << LastText().toStdString();
    EXPECT_EQ(Values(u"SELECT TbDCF_Remise FROM TbCLT"_s), QStringList{u"12,5"_s});
}

TEST_F(PartyCardTest, TheFirstCustomerIsOneFullRowAndAModifyFromTheCopyKeepsTheContact)
{
    // With no customer left, the new one gets id 1, which the queries and the Select below rely
    // on.
    Exec(u"DELETE FROM TbCLT"_s);
    principal.OK_DECIMAL_THOUSND_YN = u"N"_s;
    auto f = Form();
    ASSERT_TRUE(Run([&] { f->NxTbtnCreationTiersClick(); }));
    Fill(*f, u"  L'Atelier  "_s, u"69001"_s, u"Lyon"_s);
    f->XQST_DCF_Contact->SetText(u"Martin"_s);
    f->XQST_DCF_Remise->SetText(u"12,5"_s);
    f->XQST_DCF_Comt->SetText(u"Crème brûlée, façon « maison »"_s);
    ASSERT_TRUE(Run([&] { f->NxToolButton5Click(); }));
    EXPECT_EQ(f->sPageControl1->ActivePage(), f->sTabSheet1);
    EXPECT_EQ(f->EdtRechClient->Text(), u"L'Atelier"_s);
    EXPECT_EQ(Values(u"SELECT TbDCF_NmIdCltFr || '|' || TbDCF_Nom || '|' || TbDCF_Visible || '|' || TbDCF_Contact || "
                     "'|' || TbDCF_Remise FROM TbCLT"_s),
              QStringList{u"1|L'Atelier|Y|Martin|12,5"_s});
    // Counts the columns that read back as NULL in the single row, asking for them one at a time
    // by the names in kColonnes. A field left empty must be stored as NULL and not as some default
    // value.
    int nuls = 0;
    for (int p = 0; p < tiers::kNbColonnes; ++p)
        nuls += Values(u"SELECT "_s + QString::fromLatin1(tiers::kColonnes[p].Nom) + u" FROM TbCLT"_s) ==
                QStringList{u"<NULL>"_s};
    EXPECT_GE(nuls, 57);
    EXPECT_EQ(Values(u"SELECT TbDCF_RefExt FROM TbCLT"_s), QStringList{u"<NULL>"_s});

    // Gives the party a reference that the card does not show, to see that a later modify leaves
    // it in place.
    Exec(u"UPDATE TbCLT SET TbDCF_RefExt = 'IMP-1'"_s);
    // The modify goes through the other form class. Both the contact and the reference must
    // survive its save, so its update must not write those columns.
    auto copie = Form<TFrmChxLwBis>();
    Select(*copie, u"1"_s);
    ASSERT_TRUE(Run([&] { copie->NxTbtnModifierTiersClick(); }));
    EXPECT_EQ(copie->XQST_DCF_Comt->Text(), u"Crème brûlée, façon « maison »"_s);
    copie->XQST_DCF_Ville->SetText(u"Villeurbanne"_s);
    // The wheel moves the list's row; the card still saves the party it loaded.
    Exec(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Visible) VALUES (2, 'Autre', 'Y')"_s);
    copie->ChargtLwClts({});
    Select(*copie, u"2"_s);
    ASSERT_TRUE(Run([&] { copie->NxToolButton5Click(); }));
    EXPECT_EQ(Values(u"SELECT TbDCF_Ville || '|' || TbDCF_Contact || '|' || TbDCF_RefExt FROM TbCLT WHERE "
                     "TbDCF_NmIdCltFr = 1"_s),
              QStringList{u"Villeurbanne|Martin|IMP-1"_s});
    // The row selected at the time of the save is party 2, and its town is still NULL: the save
    // went by the loaded id, not by the selection.
    EXPECT_EQ(Values(u"SELECT TbDCF_Ville FROM TbCLT WHERE TbDCF_NmIdCltFr = 2"_s), QStringList{u"<NULL>"_s});
}

TEST_F(PartyCardTest, DuplicateNamesWarnOncePerShowingAndNotForThePartyItself)
{
    Exec(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Visible, TbDCF_CP, TbDCF_Ville) VALUES (5, '10% Bio', "
         "'Y', '1', 'V')"_s);
    // The same name as one of the cases below, but held by a supplier: a customer card must not
    // warn about it.
    Exec(u"INSERT INTO TbFR (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Visible) VALUES (1, 'Crémerie', 'Y')"_s);
    auto f = Form();
    const QString avis = u"Un client porte déjà le même nom.\rSi nécessaire procéder au changement du nom sinon valider."_s;
    struct Cas {
        const char *nom;
        bool avertit;
    } cas[] = {{"10X Bio", false}, {"Crémerie", false}, {"10% BIO", true}};
    // "10X Bio" passes beside the stored "10% Bio", so the percent sign is plain text and no
    // wildcard. "10% BIO" does warn, so upper and lower case count as the same name.
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(Run([&] { f->NxTbtnCreationTiersClick(); }));
        Fill(*f, QString::fromUtf8(c.nom), u"1"_s, u"V"_s);
        const size_t avant = host.Dialogs().size();
        const bool ok = Run([&] { f->NxToolButton5Click(); });
        EXPECT_EQ(!ok, c.avertit);
        if (c.avertit) {
            EXPECT_EQ(LastText(), avis);
            EXPECT_EQ(host.Dialogs().back().Title, u"Remarque avant validation..."_s);
            // Pressed again, the save goes through.
            EXPECT_TRUE(Run([&] { f->NxToolButton5Click(); }));
        } else {
            EXPECT_EQ(host.Dialogs().size(), avant);
        }
    }
    // A modify that only trims the name does not warn about the party itself.
    f->DejaPasse = u"N"_s;
    f->ChargtLwClts({});
    Select(*f, u"5"_s);
    ASSERT_TRUE(Run([&] { f->NxTbtnModifierTiersClick(); }));
    // By now "10% BIO" is stored as a second customer, yet no warning comes: once trimmed, the
    // name is the one the card was loaded with.
    f->XQST_DCF_Nom->SetText(u"10% Bio  "_s);
    const size_t avant = host.Dialogs().size();
    EXPECT_TRUE(Run([&] { f->NxToolButton5Click(); }));
    EXPECT_EQ(host.Dialogs().size(), avant);
}

TEST_F(PartyCardTest, ASupplierGoesToTheDirectoryAfterItsCommit)
{
    principal.IdLgnGlobBddPpal = u"1"_s;
    // The directory is reached through this query of principal, while Exec and Values serve the
    // party tables. The object is not the test's own, so it is closed after each use.
    TKLDQuery &g = *principal.qQueryGlob3;
    g.Close();
    // Empties the directory, so the supplier's contact gets number 1 and is the sole row to read.
    g.SetSQLText("DELETE FROM TbAgenda");
    g.ExecSQL();
    g.Close();
    auto f = Form(2);
    ASSERT_TRUE(Run([&] { f->NxTbtnCreationTiersClick(); }));
    f->CheckRepertoireAgd->SetChecked(true);
    Fill(*f, u"Fournil"_s, u"33000"_s, u"Bordeaux"_s);
    ASSERT_TRUE(Run([&] { f->NxToolButton5Click(); }));
    const QString id = Values(u"SELECT TbDCF_NmIdCltFr FROM TbFR WHERE TbDCF_Nom = 'Fournil'"_s).value(0);
    ASSERT_FALSE(id.isEmpty());
    g.SetSQLText("SELECT TbAgd_NmIdCltFr || '|' || TbAgd_TableTiers || '|' || TbAgd_GpeTiers1C2F || '|' || "
                 "TbAgd_EstUnTiers1Y2N || '|' || TbAgd_IdTableTiers || '|' || TbAgd_Ville FROM TbAgenda");
    g.Open();
    ASSERT_FALSE(g.Eof());
    // Reads as contact 1, from table TbFR, kind 2, marked as a party, with the supplier's id and
    // town. Table and id together are the link back to the supplier.
    EXPECT_EQ(QString::fromStdString(g.Fields(0).AsString()), u"1|TbFR|2|Y|"_s + id + u"|Bordeaux"_s);
    g.Next();
    EXPECT_TRUE(g.Eof());
    g.Close();

    // Renamed and moved, the supplier takes its directory contact along; a
    // contact of another party stays as it is.
    g.SetSQLText("INSERT INTO TbAgenda (TbAgd_NmIdCltFr, TbAgd_NmIdDoss, TbAgd_Nom, TbAgd_Ville, TbAgd_TableTiers, "
                 "TbAgd_IdTableTiers, TbAgd_EstUnTiers1Y2N) VALUES (2, '1', 'Autre', 'Paris', 'TbCLT', '" +
                 id.toStdString() + "', 'Y')");
    g.ExecSQL();
    g.Close();
    f->ChargtLwClts({});
    Select(*f, id);
    ASSERT_TRUE(Run([&] { f->NxTbtnModifierTiersClick(); }));
    // Unticked for the modify: the contact already in the directory must still follow the
    // supplier, and the two rows at the end show that none was added.
    f->CheckRepertoireAgd->SetChecked(false);
    f->XQST_DCF_Nom->SetText(u"Fournil d'Hélène"_s);
    f->XQST_DCF_Ville->SetText(u"Lyon"_s);
    ASSERT_TRUE(Run([&] { f->NxToolButton5Click(); }));
    g.SetSQLText("SELECT TbAgd_NmIdCltFr || '|' || TbAgd_Nom || '|' || TbAgd_Ville FROM TbAgenda ORDER BY "
                 "TbAgd_NmIdCltFr");
    g.Open();
    QStringList rows;
    for (; !g.Eof(); g.Next())
        rows << QString::fromStdString(g.Fields(0).AsString());
    g.Close();
    EXPECT_EQ(rows, (QStringList{u"1|Fournil d'Hélène|Lyon"_s, u"2|Autre|Paris"_s}));
}

TEST_F(PartyCardTest, ContactsOfAnExistingPartyAreWrittenAtOnce)
{
    Exec(u"INSERT INTO TbFR (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Visible, TbDCF_CP, TbDCF_Ville) VALUES (9, 'Neuf', 'Y', "
         "'1', 'V')"_s);
    Exec(u"INSERT INTO TbAdrCtct (TbAdr_IdLgn, TbAdr_TypeListeAB, TbAdr_TypeTiersId, TbAdr_TypeIdTiersX, TbAdr_Nom, "
         "TbAdr_Civilite) VALUES (4, 'LA', 1, 9, 'Client neuf', 99)"_s);
    auto f = Form(2);
    Select(*f, u"9"_s);
    ASSERT_TRUE(Run([&] { f->NxTbtnModifierTiersClick(); }));
    EXPECT_EQ(f->CtcNGContacts->RowCount(), 0) << "a customer's contacts are not the supplier's";

    f->sPageControl2->setCurrentWidget(f->sPgCtl2TabCtc);
    f->CtcXTBtnAjout->click();
    // This flag is "Y" while a contact entry is open, the state in which the page change and the
    // save below are turned away.
    EXPECT_EQ(f->InfosActivBtnAnnulerValider, u"Y"_s);
    // Another page during the entry comes back to the contacts; the save stops.
    f->sPageControl2->setCurrentIndex(0);
    EXPECT_EQ(f->sPageControl2->ActivePage(), f->sPgCtl2TabCtc);
    EXPECT_TRUE(LastText().startsWith(u"Avant de réaliser cette action."_s));
    EXPECT_FALSE(Run([&] { f->NxToolButton5Click(); }));
    EXPECT_EQ(f->DdeFermFrmAbortValid, u"ok"_s);

    EXPECT_FALSE(Run([&] { f->CtcTBtnValiderClick(); }));
    EXPECT_EQ(LastText(), u"Indiquez un nom. Merci.\r"_s);
    f->CtcEdtNom->SetText(u"Martin"_s);
    f->CtcEdtAdrMail->SetText(u"m'a@b.fr"_s);
    ASSERT_TRUE(Run([&] { f->CtcTBtnValiderClick(); }));
    EXPECT_EQ(Values(u"SELECT TbAdr_IdLgn || '|' || TbAdr_TypeTiersId || '|' || TbAdr_TypeIdTiersX || '|' || "
                     "TbAdr_Civilite || '|' || TbAdr_Mail FROM TbAdrCtct WHERE TbAdr_Nom = 'Martin'"_s),
              QStringList{u"5|2|9|1|m'a@b.fr"_s});
    ASSERT_EQ(f->CtcNGContacts->RowCount(), 1);

    // A click while an entry is open leaves the typed values alone.
    f->CtcXTBtnAjout->click();
    f->CtcEdtNom->SetText(u"Durand"_s);
    f->CtcNGContacts->SetSelectedRow(0);
    f->CtcNGContactsClick();
    EXPECT_EQ(f->CtcEdtNom->Text(), u"Durand"_s);
    f->CtcXTBtnAnnuler->click();

    f->CtcNGContacts->SetSelectedRow(0);
    f->CtcNGContactsClick();
    // Queued before the deletion, because the handler asks its question and needs the answer
    // before it returns.
    host.Answer(ui::mrYes);
    ASSERT_TRUE(Run([&] { f->CtcTBtnSupprClick(); }));
    EXPECT_EQ(LastText(), u"Elément supprimé ...\r"_s);
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbAdrCtct WHERE TbAdr_IdLgn = 5"_s), QStringList{u"0"_s});
    // The remaining row is the customer's contact, so the deletion went by the line and did not
    // sweep other contacts.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbAdrCtct"_s), QStringList{u"1"_s});
    EXPECT_EQ(f->CtcNGContacts->RowCount(), 0);
}

TEST_F(PartyCardTest, PendingContactsAreWrittenWithTheNewPartyOrNotAtAll)
{
    auto f = Form();
    // Opens a new card and enters two contacts. The party has no id yet, so they wait in the grid;
    // sorting on column 1 puts Abel before Zoé, the reverse of the order typed.
    const auto saisir = [&] {
        ASSERT_TRUE(Run([&] { f->NxTbtnCreationTiersClick(); }));
        Fill(*f, u"Maison Neuve"_s, u"75001"_s, u"Paris"_s);
        for (const char *nom : {"Zoé", "Abel"}) {
            f->CtcXTBtnAjout->click();
            f->CtcEdtNom->SetText(QString::fromUtf8(nom));
            ASSERT_TRUE(Run([&] { f->CtcTBtnValiderClick(); }));
        }
        f->CtcNGContacts->sortItems(1);
    };
    saisir();
    // A failure of the contacts rolls the party back and keeps the card.
    Exec(u"DROP TABLE TbAdrCtct"_s);
    EXPECT_FALSE(Run([&] { f->NxToolButton5Click(); }));
    EXPECT_EQ(LastText(), u"Erreur Proc. Maj Ctc / Insert Tiers - Ln approx. 2015"_s);
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCLT WHERE TbDCF_Nom = 'Maison Neuve'"_s), QStringList{u"0"_s});
    EXPECT_EQ(f->sPageControl1->ActivePage(), f->sTabSheet2);
    // Both contacts are still in the grid after the failure, so the same card can be saved again
    // without typing them anew.
    EXPECT_EQ(f->CtcNGContacts->RowCount(), 2);

    // Brings the table back for the second attempt, which must succeed from the state the failed
    // one left behind.
    Exec(u"CREATE TABLE TbAdrCtct (TbAdr_IdLgn INTEGER, TbAdr_RefDoc_YN varchar(1), TbAdr_Visible_YN varchar(1), "
         "TbAdr_TypeDoc varchar(3), TbAdr_TypeListeAB varchar(3), TbAdr_TypeTiersId INTEGER, TbAdr_TypeIdTiersX "
         "INTEGER, TbAdr_Civilite INTEGER, TbAdr_Nom varchar(80), TbAdr_Prenom varchar(80), TbAdr_Adr1 varchar(50), "
         "TbAdr_Adr2 varchar(50), TbAdr_Adr3 varchar(50), TbAdr_CP varchar(6), TbAdr_Ville varchar(45), TbAdr_Pays "
         "varchar(25), TbAdr_Tel varchar(20), TbAdr_Fax varchar(20), TbAdr_Portable varchar(20), TbAdr_Mail "
         "varchar(70), TbAdr_Site_web varchar(70), TbAdr_Fonction varchar(80), TbAdr_Annee INTEGER, TbAdr_TxtB "
         "varchar(12), TbAdr_TxtC varchar(15))"_s);
    ASSERT_TRUE(Run([&] { f->NxToolButton5Click(); }));
    const QString id = Values(u"SELECT TbDCF_NmIdCltFr FROM TbCLT WHERE TbDCF_Nom = 'Maison Neuve'"_s).value(0);
    // Lines are numbered in the order the grid shows, Abel 1 and Zoé 2, and both carry the id that
    // the party got in this save.
    EXPECT_EQ(Values(u"SELECT TbAdr_IdLgn || '|' || TbAdr_Nom || '|' || TbAdr_Civilite || '|' || TbAdr_TypeIdTiersX "
                     "FROM TbAdrCtct ORDER BY TbAdr_IdLgn"_s),
              (QStringList{u"1|Abel|99|"_s + id, u"2|Zoé|99|"_s + id}));
}

TEST_F(PartyCardTest, APictureIsWrittenOnlyByASaveThatCommits)
{
    const QString source = principal.DossChemAppliLoc + u"/logo.png"_s;
    QImage(20, 10, QImage::Format_RGB32).save(source, "PNG");
    const QDir images(principal.DossChemAppliLoc + principal.NomDossImgs);
    auto f = Form();
    ASSERT_TRUE(Run([&] { f->NxTbtnCreationTiersClick(); }));
    // Replaces the file dialog, which would otherwise wait for a user, by a function that returns
    // the test's picture.
    f->PanneauImage->ChoisirFichier = [&] { return source; };
    ASSERT_TRUE(Run([&] { f->PanneauImage->OpenMenuClick(); }));
    // The blank name makes the first save fail, so the chosen picture must not reach the image
    // folder yet.
    Fill(*f, u""_s, u"1"_s, u"V"_s);
    EXPECT_FALSE(Run([&] { f->NxToolButton5Click(); }));
    EXPECT_TRUE(images.entryList(QDir::Files).filter(u"TbCLT"_s).isEmpty());
    Fill(*f, u"Image"_s, u"1"_s, u"V"_s);
    ASSERT_TRUE(Run([&] { f->NxToolButton5Click(); }));
    const QString id = Values(u"SELECT TbDCF_NmIdCltFr FROM TbCLT WHERE TbDCF_Nom = 'Image'"_s).value(0);
    // The file name ends with the party's table and its id on four digits: id 2 would give
    // ImgTiersTyp1Doss001TbCLT0002. The row keeps name and extension in separate columns, followed
    // by the display flag.
    const QString nom = u"ImgTiersTyp1Doss001TbCLT"_s + id.rightJustified(4, u'0');
    EXPECT_EQ(Values(u"SELECT TbDCF_PictoNom || TbDCF_PictoExtension || TbDCF_PictoAffichageYN FROM TbCLT WHERE "
                     "TbDCF_NmIdCltFr = "_s + id),
              QStringList{nom + u".pngY"_s});
    EXPECT_TRUE(images.exists(nom + u".png"_s));
}

// Through the main window's command, the real engine and the modal seam.
TEST_F(PartyCardTest, EndToEndCreateSearchModifyAndARefusedDeletion)
{
    principal.IdLgnGlobBddPpal = u"1"_s;
    ASSERT_TRUE(CommandeDisponible(u"PpalToolBtnNvCltClick"_s));
    // The script is queued here and runs inside ExecuterCommande below, which shows the form. The
    // command opens straight on the card's page, with no list to go through first.
    host.OnForm<TFrmChxLw>([&](TFrmChxLw &f) {
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.sTabSheet2);
        Fill(f, u"Atelier Hervé"_s, u"69001"_s, u"Lyon"_s);
        f.sPageControl2->SetActivePage(f.sPgCtl2TabCtc);
        f.CtcXTBtnAjout->click();
        f.CtcEdtNom->SetText(u"Martin"_s);
        f.CtcXTBtnValider->click();
        f.BtnFicheValider->click();
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.sTabSheet1);
        f.Close();
    });
    ExecuterCommande(principal, u"PpalToolBtnNvCltClick"_s);
    const QString id = Values(u"SELECT TbDCF_NmIdCltFr FROM TbCLT WHERE TbDCF_Nom = 'Atelier Hervé'"_s).value(0);
    ASSERT_FALSE(id.isEmpty());

    // Each call queues one script and opens the customer list again, so every step works on a
    // fresh form and sees what was really stored.
    const auto ouvrirListe = [&](std::function<void(TFrmChxLw &)> script) {
        host.OnForm<TFrmChxLw>(std::move(script));
        ExecuterCommande(principal, u"LnkClientModifierClick"_s);
    };
    ouvrirListe([&](TFrmChxLw &f) {
        f.Rdt_Cont->SetChecked(true);
        // Lower case and only the end of "Atelier Hervé": the search has to look inside the name
        // and ignore case to find its one row.
        f.EdtRechClient->SetText(u"hervé"_s);
        f.sButton1->click();
        ASSERT_EQ(f.NextGrid1->RowCount(), 1);
        EXPECT_EQ(f.NextGrid1->Cell(0, 0), id);
        f.NextGrid1->SetSelectedRow(0);
        f.NxTbtnModifier->click();
        EXPECT_EQ(f.CtcNGContacts->RowCount(), 1);
        f.XQST_DCF_Ville->SetText(u"Villeurbanne"_s);
        f.BtnFicheValider->click();
        f.Close();
    });
    ouvrirListe([&](TFrmChxLw &f) {
        Select(f, id);
        f.NextGrid1DblClick();
        EXPECT_EQ(f.XQST_DCF_Ville->Text(), u"Villeurbanne"_s);
        ASSERT_EQ(f.CtcNGContacts->RowCount(), 1);
        EXPECT_EQ(f.CtcNGContacts->Cell(1, 0), u"Martin"_s);
        f.BtnFicheAbandon->click();
        f.Close();
    });

    // A document line that uses the customer, which is what must block the deletion even after the
    // user has answered yes.
    Exec(u"INSERT INTO TbLgFr (TbLg_NmIdCltFeur) VALUES ('"_s + id + u"')"_s);
    host.Answer(ui::mrYes);
    ouvrirListe([&](TFrmChxLw &f) {
        Select(f, id);
        f.NxTbtnSupprimer->click();
        f.Close();
    });
    EXPECT_EQ(LastText(), u"Suppression impossible...\rCe client est utilisé dans un document."_s);
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCLT WHERE TbDCF_NmIdCltFr = "_s + id), QStringList{u"1"_s});
    // The contact is still there too, so the refused deletion did not remove part of the party's
    // data.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbAdrCtct WHERE TbAdr_Nom = 'Martin'"_s), QStringList{u"1"_s});
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

// Not a check: with QUIVANE_SHOTS naming a folder, every page of the card
// of the example customer, as it opens for a modify.
TEST_F(PartyCardTest, Shots)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIVANE_SHOTS not set";
    // The example customer's picture, as the first start writes it.
    QImage logo(217, 120, QImage::Format_RGB32);
    logo.fill(QColor(40, 90, 160));
    {
        QPainter p(&logo);
        p.setPen(Qt::white);
        p.setFont(QFont(u"Sans"_s, 28, QFont::Bold));
        p.drawText(logo.rect(), Qt::AlignCenter, u"LOGO"_s);
    }
    QDir().mkpath(principal.DossChemAppliLoc + principal.NomDossImgs);
    // The name follows the pattern of the picture test for table TbCLT and id 1, so the card of
    // the example customer can find it.
    logo.save(principal.DossChemAppliLoc + principal.NomDossImgs + u"ImgTiersTyp1Doss001TbCLT0001.png"_s, "PNG");
    Exec(u"INSERT INTO TbAdrCtct (TbAdr_IdLgn, TbAdr_TypeListeAB, TbAdr_TypeTiersId, TbAdr_TypeIdTiersX, TbAdr_Nom, "
         "TbAdr_Prenom, TbAdr_Fonction, TbAdr_Tel) VALUES (1, 'LA', 1, 1, 'Martin', 'Claire', 'Comptable', "
         "'04 78 00 00 00')"_s);
    host.OnForm<TFrmChxLw>([&](TFrmChxLw &f) {
        f.resize(1100, 720);
        Select(f, u"1"_s);
        f.NxTbtnModifier->click();
        for (int i = 0; i < f.sPageControl2->PageCount(); ++i) {
            // Hidden pages are passed over, but the file keeps the page's index, so the numbers of
            // the pictures may have gaps.
            if (!f.sPageControl2->Page(i)->TabVisible())
                continue;
            f.sPageControl2->SetActivePageIndex(i);
            // Lets the pending layout and paint events of the newly shown page run before it is
            // grabbed.
            QCoreApplication::processEvents();
            f.grab().save(u"%1/parties_card_%2.png"_s.arg(folder).arg(i));
        }
        f.DdeFermFrm = u"Ok"_s;
        f.Close();
    });
    // Opens the list through the same opener the application uses, in management mode, with the
    // request's other fields left at their defaults.
    TOuvertureListeTiers clients;
    clients.Mode = TModeTiers::Gestion;
    TFormOpeners::Instance().Open(principal, u"TFrmChxLw"_s, TFormRequest::Remise(clients));
}

} // namespace
