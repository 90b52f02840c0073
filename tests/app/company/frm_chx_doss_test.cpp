/*
 * Tests the company chooser by driving its real form while it is modal. The fixture fills a
 * register with five companies and gives two of them database files that differ in known values; a
 * test usually passes Show a script that selects a row and clicks buttons, then checks the main
 * window's paths, settings and dialogs. The main window, register and settings live on across
 * several Show calls of a test, so the order of the openings matters. A script has to leave the
 * chooser closed, by an opening or by cancelling, for ShowModal to return.
 */
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "app/core/openers/archive_recovery.h"
#include "app/core/openers/form_openers.h"
#include "app/company/frm_chx_doss.h"
#include "app/company/password_hash.h"
#include "app/principal/registry_store.h"
#include "db/access/database.h"
#include "db/query/query.h"
#include "platform/settings/settings_file.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/menus.h"
#include "platform/ui/nav_bar.h"
#include "platform/ui/timer.h"
#include "app/principal/principal_data_fixture.h"
#include "support/return_key.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Three company files in the register: 1 and 2 on files of their own, 3 on a
// file that is missing, and two rows the chooser must not list (hidden,
// archive). Company 2 forbids changing printed invoices; company 1 does not.
class ChooserTest : public CompanyDataTest {
protected:
    // The settings file goes first, then the base fixture, then two databases made from one file,
    // and last the register rows. Both company files start from the same content, so the tests can
    // tell values that were changed in the copy from those it inherited.
    void SetUp() override
    {
        // Registry values of earlier tests would choose rows and settings.
        QFile::remove(platform::SettingsFilePath());
        CompanyDataTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function; without this check
        // the statements below would run on a fixture that was not fully built.
        if (HasFatalFailure())
            return;
        Exec(*principal.qQuery, u"INSERT INTO TbDoss (TbDoss_IdDoss, TbDoss_DiversDoss, TbDoss_IdNomTiers) "
                                u"VALUES (1, NULL, 2)"_s);
        Exec(*principal.qQuery, u"INSERT INTO TbAffDoc (TbAffDoc_IdDoss, TbAffDoc_EdtTelDoc1, "
                                u"TbAffDoc_EdtSrtDoc6) VALUES (1, 'Tel un', 'Siret un')"_s);
        // The file is closed before it is copied, so that the copy holds the rows just inserted.
        principal.KLDDatabase1->Close();
        const QString bdd = root + u"/RezuVoraBdd/"_s;
        ASSERT_TRUE(QFile::copy(bdd + u"Rezuvora.kld"_s, bdd + u"RirOzAdov0002.kld"_s));
        principal.KLDDatabase1->SetDatabaseFileName((bdd + u"RirOzAdov0002.kld"_s).toStdString());
        Exec(*principal.qQuery, u"UPDATE TbDoss SET TbDoss_DiversDoss = 'X', TbDoss_IdNomTiers = 3, "
                                u"TbDoss_MsgActivDossYN = 'Y', TbDoss_MsgDossA1YN = 'Bonjour deux'"_s);
        // Only the telephone is changed here; 'Siret un' stays as copied, and the opening test
        // expects it for company 2.
        Exec(*principal.qQuery, u"UPDATE TbAffDoc SET TbAffDoc_EdtTelDoc1 = 'Tel deux'"_s);
        principal.KLDDatabase1->Close();
        principal.KLDDatabase1->SetDatabaseFileName((bdd + u"Rezuvora.kld"_s).toStdString());

        Register(1, u"EXEMPLE DE SOCIETE"_s, u"Rezuvora.kld"_s, u"Y"_s, u"N"_s);
        Register(2, u"Boulangerie"_s, u"RirOzAdov0002.kld"_s, u"Y"_s, u"N"_s);
        Register(3, u"Perdu"_s, u"RirOzAdov0003.kld"_s, u"Y"_s, u"N"_s);
        Register(4, u"Cache"_s, u"RirOzAdov0004.kld"_s, u"N"_s, u"N"_s);
        Register(5, u"Archive"_s, u"RirOzAdov0005.kld"_s, u"Y"_s, u"Y"_s);
        for (int id : {1, 2, 3})
            Protect(id, u"N"_s);
        principal.NomBaseDt = u"Rezuvora.kld"_s;
        principal.SetCaption(u"Quivane"_s);
    }

    static void Exec(TKLDQuery &Query, const QString &Sql)
    {
        Query.Close();
        Query.SetSQLText(Sql.toStdString());
        Query.ExecSQL();
        Query.Close();
    }
    // Reads the first column of the first row from the register. No row and a NULL both give a
    // null QString, so a caller cannot tell them apart.
    QString Global(const QString &Sql)
    {
        TKLDQuery &q = *principal.qQueryGlob3;
        q.Close();
        q.SetSQLText(Sql.toStdString());
        q.Open();
        const QString v = q.Eof() || q.Fields(0).IsNull() ? QString() : QString::fromStdString(q.Fields(0).AsString());
        q.Close();
        return v;
    }
    // The name also makes the company name, and the id the reference: id 2 with Boulangerie gives
    // 'Ste Boulangerie' and 'R2'. The id is substituted first; the four strings then go in
    // together for %2 to %5, so a % inside one of them is not taken for a place.
    void Register(int id, const QString &name, const QString &file, const QString &visible, const QString &archive)
    {
        Exec(*principal.qQueryGlob3,
             u"INSERT INTO TbGlob (TbGlob_IdDoss, TbGlob_NomDoss, TbGlob_NomSte, TbGlob_NomFichierBase, "
             u"TbGlob_VisibleY_N, TbGlob_EstUneArchiveY_N, TbGlob_DossRefExt) VALUES (%1, '%2', 'Ste %2', '%3', "
             u"'%4', '%5', 'R%1')"_s.arg(id).arg(name, file, visible, archive));
    }
    // The old rows go first because SetUp has already stored 'N' for companies 1 to 3, and a
    // second insert would leave two. 'O' is what makes the chooser ask for a password; its
    // DdeProtection then reads 'Y'.
    void Protect(int id, const QString &value)
    {
        Exec(*principal.qQueryGlob3, u"DELETE FROM ParamBATB WHERE ParamBAIDSTE = %1"_s.arg(id));
        Exec(*principal.qQueryGlob3, u"INSERT INTO ParamBATB (ParamBAIDSTE, ParamBAKOA, ParamBAVAL) VALUES (%1, "
                                     u"'OuvLim', '%2')"_s.arg(id).arg(value));
    }
    // The stored password is the result of EmpreinteMotDePasse, not the typed text. LogUsrIDSLR
    // joins company and name, as in '2Admin'; the type is 'A' for an administrator and 'U' for
    // another user.
    void User(int id, int company, const QString &name, const QString &password, const QString &type)
    {
        Exec(*principal.qQueryGlob3,
             u"INSERT INTO LogUsrTBL (LogUsrID, LogUsrIDSTE, LogUsrIDSLR, LogUsrIDNM, LogUsrMPD, LogUsrTYPE) "
             u"VALUES (%1, %2, '%2%3', '%3', '%4', '%5')"_s.arg(id).arg(company).arg(name, EmpreinteMotDePasse(password),
                                                                        type));
    }

    // Shows a chooser with that call type; script works it while it is shown.
    int Show(const QString &typeAppel, std::function<void(TFrmChxDoss &)> script)
    {
        // The script must be registered before ShowModal, which returns only when the chooser
        // closes.
        host.OnForm<TFrmChxDoss>(std::move(script));
        chooser = ui::Form::Create<TFrmChxDoss>();
        chooser->TypeAppel = typeAppel;
        return chooser->ShowModal();
    }
    // Gives -1 when the id is not listed, which the deletion test uses to see that a row has gone.
    static int RowOf(TFrmChxDoss &f, const QString &id)
    {
        for (int row = 0; row < f.NGChxDoss->RowCount(); ++row)
            if (f.NGChxDoss->Cell(TFrmChxDoss::ColId, row) == id)
                return row;
        return -1;
    }
    static void Choose(TFrmChxDoss &f, const QString &id)
    {
        const int row = RowOf(f, id);
        ASSERT_GE(row, 0);
        f.NGChxDoss->SetSelectedRow(row);
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const auto &d : host.Dialogs())
            texts << d.Text;
        return texts;
    }

    std::unique_ptr<TFrmChxDoss> chooser;
};

// Companies 4 (not visible) and 5 (archive) are registered but left out, hence three rows. The id
// and the two file names are in hidden columns, where their cells can still be read.
TEST_F(ChooserTest, ListsTheVisibleCompanyFilesInTheirColumns)
{
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        EXPECT_EQ(f.windowTitle(), u"Ouverture"_s);
        ASSERT_EQ(f.NGChxDoss->RowCount(), 3);
        const int row = RowOf(f, u"2"_s);
        ASSERT_GE(row, 0);
        EXPECT_EQ(f.NGChxDoss->Cell(TFrmChxDoss::ColRef, row), u"R2"_s);
        EXPECT_EQ(f.NGChxDoss->Cell(TFrmChxDoss::ColNomDoss, row), u"Boulangerie"_s);
        EXPECT_EQ(f.NGChxDoss->Cell(TFrmChxDoss::ColNomSte, row), u"Ste Boulangerie"_s);
        EXPECT_EQ(f.NGChxDoss->Cell(TFrmChxDoss::ColFichierBdd, row), u"RirOzAdov0002.kld"_s);
        EXPECT_EQ(f.NGChxDoss->Cell(TFrmChxDoss::ColFichierImp, row), QString());
        for (int column : {TFrmChxDoss::ColId, TFrmChxDoss::ColFichierBdd, TFrmChxDoss::ColFichierImp})
            EXPECT_TRUE(f.NGChxDoss->isColumnHidden(column));
        EXPECT_EQ(f.DdeProtection, u"N"_s);
        EXPECT_FALSE(f.PanelIdentification->isVisible());
        f.sSpeedButton1->Click();
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// EcritRegistreDoss writes under the company named by IdLgnGlobBddPpalRegistre, so that field is
// set before each write and before each Show. The stored " 2 " must still find company 2 despite
// its spaces, while 99 matches no row and falls back to the first.
TEST_F(ChooserTest, PreSelectsTheCompanyLastOpenedOnlyUnderItsOwnKey)
{
    // The last opening of company 2 wrote its id under the company's own key.
    principal.IdLgnGlobBddPpalRegistre = u"2"_s;
    EcritRegistreDoss(u"PosLngOuvDoss"_s, u" 2 "_s);
    principal.IdLgnGlobBddPpalRegistre = u"3"_s;
    EcritRegistreDoss(u"PosLngOuvDoss"_s, u"99"_s);
    struct Case {
        const char16_t *openCompany, *typeAppel;
        const char16_t *selectedId;
    } cases[] = {
        {u"", u"", u"1"},     // start-up: no company key yet, the first row
        {u"2", u"App", u"2"}, // switching pre-selects the open company
        {u"3", u"App", u"1"}, // a stored id that is not listed
    };
    for (const Case &c : cases) {
        principal.IdLgnGlobBddPpalRegistre = QString::fromUtf16(c.openCompany);
        Show(QString::fromUtf16(c.typeAppel), [&](TFrmChxDoss &f) {
            EXPECT_EQ(f.NGChxDoss->Cell(TFrmChxDoss::ColId, f.NGChxDoss->SelectedRow()),
                      QString::fromUtf16(c.selectedId))
                << QString::fromUtf16(c.openCompany).toStdString();
            // Cancelling with an empty TypeAppel would ask the program to end; the selection has
            // been checked by now, so the type can change.
            f.TypeAppel = u"App"_s;
            f.sSpeedButton1->Click();
        });
    }
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(ChooserTest, OpeningRepointsTheDatabasesAndLoadsTheCompanysOwnSettings)
{
    // Preset to the value company 2 must not give, so that the 'Y' below proves it was read again.
    principal.OK_BLOQ_SAIMODFRES_YN = u"N"_s;
    const int result = Show(u"App"_s, [&](TFrmChxDoss &f) {
        Choose(f, u"2"_s);
        f.BtnOuvrirDossier->Click();
    });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_TRUE(host.Dialogs().empty()) << Texts().join(u'|').toStdString();
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    EXPECT_EQ(principal.windowTitle(), u"Quivane  --  [Boulangerie]"_s);
    const QString bdd = root + u"/RezuVoraBdd/RirOzAdov0002.kld"_s;
    const QString imp = root + u"/RezuVoraImp/RezuvoraImp.kld"_s;
    EXPECT_EQ(QString::fromStdString(principal.KLDDatabase1->DatabaseFileName()), bdd);
    EXPECT_EQ(QString::fromStdString(principal.KLDDatabase2->DatabaseFileName()), imp);
    EXPECT_EQ(principal.CheminCompletBddPpal, bdd);
    EXPECT_EQ(principal.CheminCompletBddPpalIMPR, imp);
    EXPECT_EQ(principal.NomBaseDt, u"RirOzAdov0002.kld"_s);
    EXPECT_EQ(principal.NomBaseImp, u"RezuvoraImp.kld"_s);
    EXPECT_EQ(principal.NomEtExtFichierBddOuvert, u"RirOzAdov0002.kld"_s);
    EXPECT_EQ(principal.IdLgnGlobBddPpal, u"2"_s);
    EXPECT_EQ(principal.IdLgnGlobBddPpalRegistre, u"2"_s);
    EXPECT_EQ(principal.NomDuDossierOuvert, u"Boulangerie"_s);
    EXPECT_EQ(principal.NomDeLaSocieteOuverte, u"Ste Boulangerie"_s);
    EXPECT_EQ(LectRegistreDoss(u"PosLngOuvDoss"_s), u"2"_s);
    // Read from the company just opened, not the one open before.
    EXPECT_EQ(principal.OK_BLOQ_SAIMODFRES_YN, u"Y"_s);
    EXPECT_EQ(principal.AffDoc_EdtTelDoc1, u"Tel deux"_s);
    EXPECT_EQ(principal.AffDoc_EdtSrtDoc6, u"Siret un"_s);
    EXPECT_EQ(principal.IdNommageTiers, 3);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdNomTiers"_s), u"3"_s); // the settings mirror ran
    EXPECT_EQ(principal.Find<ui::PopupMenu>(u"Clients1"_s)->title(), u"Adhérents"_s);
    // The company's message pops up in the main window's alert window.
    EXPECT_EQ(principal.NxAlertWindow1->PopupCount(), 1);
    EXPECT_TRUE(principal.NxAlertWindow1->Showing());
    EXPECT_EQ(principal.NxAlertWindow1->Caption(), u"Message - dossier"_s);
    EXPECT_EQ(principal.NxAlertWindow1->Text(), u"Bonjour deux"_s);
    EXPECT_TRUE(principal.AutoriserLctAlrm);
    EXPECT_TRUE(principal.OuvertureEventTmr->Enabled());
    EXPECT_EQ(principal.OuvertureEventTmr->Interval(), 16800);
    EXPECT_TRUE(chooser->VPblNvApresBascultParMnPrBlocBntAbandonYN.isEmpty());

    // And back to company 1, whose printed invoices may be changed.
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        Choose(f, u"1"_s);
        f.BtnOuvrirDossier->Click();
    });
    EXPECT_EQ(principal.OK_BLOQ_SAIMODFRES_YN, u"N"_s);
    EXPECT_EQ(principal.AffDoc_EdtTelDoc1, u"Tel un"_s);
    EXPECT_EQ(principal.IdNommageTiers, 2);
    EXPECT_EQ(principal.Find<ui::PopupMenu>(u"Clients1"_s)->title(), u"Membres"_s);
    EXPECT_EQ(principal.Find<ui::NavBarItem>(u"LnkClientAutreRelancer"_s)->Caption(), u"Relancer les membres"_s);
    EXPECT_EQ(principal.NxAlertWindow1->PopupCount(), 1); // company 1 has no alert message
    EXPECT_EQ(principal.windowTitle(), u"Quivane  --  [EXEMPLE DE SOCIETE]"_s);

    // The message asked for but left blank (as in the example company): no
    // empty window pops up.
    Exec(*principal.qQuery, u"UPDATE TbDoss SET TbDoss_MsgActivDossYN = 'Y', TbDoss_MsgDossA1YN = '  '"_s);
    // The registry copy is set to 'Y' as well, so what keeps the window away is the blank text and
    // not a missing setting. The count is cumulative, so 1 means no new popup.
    EcritRegistreDoss(u"Doss_MsgActivDossYN"_s, u"Y"_s);
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        Choose(f, u"1"_s);
        f.BtnOuvrirDossier->Click();
    });
    EXPECT_EQ(principal.NxAlertWindow1->PopupCount(), 1);
}

// The settling of a split left under way runs once an opening has put the
// components on the chosen company's files, and only then.
TEST_F(ChooserTest, OpeningSettlesWhatTheArchiveToolsInstalledOnTheChosenCompany)
{
    // The hook notes the company id and the file the database component is on at the moment it
    // runs. A single entry proves both that the failed opening of company 3 did not call it and
    // that the component had been moved before the call for company 2.
    QStringList reprises;
    InstallerRepriseArchive([&](TPrincipal &P) {
        reprises << P.IdLgnGlobBddPpal + u' ' +
                        QFileInfo(QString::fromStdString(P.KLDDatabase1->DatabaseFileName())).fileName();
    });
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        Choose(f, u"3"_s); // its file is missing
        f.BtnOuvrirDossier->Click();
        Choose(f, u"2"_s);
        f.BtnOuvrirDossier->Click();
    });
    // The hook refers to the local list and is kept outside the test, so it is taken out before
    // the list goes.
    InstallerRepriseArchive({});
    EXPECT_EQ(reprises, QStringList{u"2 RirOzAdov0002.kld"_s});
}

// Nothing may change when the file is absent: the database stays on the file it had, and the name,
// id and title keep the values from before the attempt. The chooser is still open after the
// message, so the script has to cancel it.
TEST_F(ChooserTest, AMissingCompanyFileStopsTheOpeningAndKeepsTheChooserOpen)
{
    const std::string before = principal.KLDDatabase1->DatabaseFileName();
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        Choose(f, u"3"_s);
        f.BtnOuvrirDossier->Click();
        EXPECT_TRUE(f.isVisible());
        f.sSpeedButton1->Click();
    });
    EXPECT_EQ(Texts(), QStringList{u"Fichier absent : ouverture impossible  ...\r"_s});
    EXPECT_EQ(host.Dialogs().at(0).Title, u"Remarque..."_s);
    EXPECT_EQ(principal.KLDDatabase1->DatabaseFileName(), before);
    EXPECT_EQ(principal.NomBaseDt, u"Rezuvora.kld"_s);
    EXPECT_TRUE(principal.IdLgnGlobBddPpal.isEmpty());
    EXPECT_EQ(principal.windowTitle(), u"Quivane"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// The refusals come first: they expect IdLgnGlobBddPpal to be empty, and the last case fills it by
// opening company 2. The stored "  Secret " and the typed " SECRET" match, so outer spaces and
// case do not count, but "secrets" fails, and so does another user's password.
TEST_F(ChooserTest, AProtectedCompanyOpensWithItsUsersPasswordOnly)
{
    Protect(2, u"O"_s);
    User(7, 2, u"Martin"_s, u"  Secret "_s, u"U"_s);
    User(8, 2, u"Admin"_s, u"chef"_s, u"A"_s);
    struct Case {
        const char16_t *user, *typed;
        const char16_t *message; // empty: the company opens
    } cases[] = {
        {u"Martin", u"", u"Saisir un mot de passe  ...\r"},
        {u"Martin", u"   ", u"Saisir un mot de passe  ...\r"},
        {u"Martin", u"secrets", u"Ce mot de passe ne convient pas ...\r"},
        {u"Admin", u"secret", u"Ce mot de passe ne convient pas ...\r"},
        {u"Martin", u" SECRET", u""},
    };
    for (const Case &c : cases) {
        // Dialogs add up over the cases, so each compares with the number before it.
        const auto shown = host.Dialogs().size();
        principal.StrNomUtils = u"avant"_s;
        const int result = Show(u"App"_s, [&](TFrmChxDoss &f) {
            Choose(f, u"2"_s);
            EXPECT_EQ(f.DdeProtection, u"Y"_s);
            EXPECT_TRUE(f.PanelIdentification->isVisible());
            // The administrator is proposed first.
            EXPECT_EQ(f.CbxChxUser->Text(), u"Admin"_s);
            f.CbxChxUser->SetItemIndex(f.CbxChxUser->findText(QString::fromUtf16(c.user)));
            ui::TypeText(f.EdtMdp, QString::fromUtf16(c.typed));
            f.BtnOuvrirDossier->Click();
            // A refused password leaves the chooser open, and it then has to be cancelled; an
            // accepted one has closed it.
            if (f.isVisible())
                f.sSpeedButton1->Click();
        });
        const QString message = QString::fromUtf16(c.message);
        const QString typed = QString::fromUtf16(c.typed);
        if (message.isEmpty()) {
            EXPECT_EQ(result, ui::mrOk) << typed.toStdString();
            EXPECT_EQ(host.Dialogs().size(), shown);
            EXPECT_EQ(principal.StrNomUtils, u"Martin"_s);
            EXPECT_EQ(principal.StrNiveauUtilsActuel, u"U"_s);
            EXPECT_EQ(principal.IdLgnGlobBddPpal, u"2"_s);
        } else {
            EXPECT_EQ(result, ui::mrCancel) << typed.toStdString();
            ASSERT_EQ(host.Dialogs().size(), shown + 1) << typed.toStdString();
            EXPECT_EQ(host.Dialogs().back().Text, message) << typed.toStdString();
            EXPECT_EQ(principal.StrNomUtils, u"avant"_s);
            EXPECT_TRUE(principal.IdLgnGlobBddPpal.isEmpty());
        }
    }
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// Both companies end in the same refusal but show different texts: without users the list is
// blank, with users but no administrator it asks for some to be created. A non-blank password is
// typed so that the message about a missing password cannot be the one that stops the opening.
TEST_F(ChooserTest, AProtectedCompanyWithoutUsableUsersDoesNotOpen)
{
    Protect(1, u"O"_s);      // no users at all
    Protect(2, u"O"_s);      // users, but no administrator
    User(9, 2, u"Paul"_s, u"x"_s, u"U"_s);
    struct Case {
        const char16_t *id, *comboText;
    } cases[] = {{u"1", u""}, {u"2", u"Créez des utilisateurs... >> "}};
    for (const Case &c : cases) {
        const auto shown = host.Dialogs().size();
        Show(u"App"_s, [&](TFrmChxDoss &f) {
            Choose(f, QString::fromUtf16(c.id));
            EXPECT_EQ(f.CbxChxUser->Text(), QString::fromUtf16(c.comboText));
            EXPECT_EQ(f.CbxChxUser->ItemIndex(), -1);
            ui::TypeText(f.EdtMdp, u"x"_s);
            f.BtnOuvrirDossier->Click();
            EXPECT_TRUE(f.isVisible());
            f.sSpeedButton1->Click();
        });
        ASSERT_EQ(host.Dialogs().size(), shown + 1);
        EXPECT_EQ(host.Dialogs().back().Text, u"Erreur pendant l'ouverture du programme ...\r"_s);
    }
    EXPECT_TRUE(principal.IdLgnGlobBddPpal.isEmpty());
}

// "VALIDER" is the default button; Return with the focus on another button
// presses that one: on "ANNULER" it cancels, never opens.
TEST_F(ChooserTest, ReturnOnAButtonPressesThatButton)
{
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        // Each entry gives the focused button, then the one that Return pressed; equal names on
        // both sides mean the default button did not take the key over.
        EXPECT_EQ(ReturnOnEachButton(f),
                  (QStringList{u"BtnSuppDoss > BtnSuppDoss"_s, u"sSpeedButton4 > sSpeedButton4"_s,
                               u"BtnOuvrirDossier > BtnOuvrirDossier"_s, u"sSpeedButton1 > sSpeedButton1"_s}));
        f.sSpeedButton1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.sSpeedButton1, Qt::Key_Return);
    });
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(chooser->ModalResult(), ui::mrCancel);
    EXPECT_EQ(principal.Caption(), u"Quivane"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// An empty TypeAppel is the call at start-up: cancelling must raise FinApplication once and set
// the flag. Called as App it does neither. Show is not used because the spy has to be connected
// between the creation of the form and ShowModal.
TEST_F(ChooserTest, CancellingAtStartUpAsksTheProgramToEnd)
{
    struct Case {
        const char16_t *typeAppel;
        bool ends;
    } cases[] = {{u"", true}, {u"App", false}};
    for (const Case &c : cases) {
        host.OnForm<TFrmChxDoss>([](TFrmChxDoss &f) { f.sSpeedButton1->Click(); });
        auto f = ui::Form::Create<TFrmChxDoss>();
        f->TypeAppel = QString::fromUtf16(c.typeAppel);
        QSignalSpy spy(f.get(), &TFrmChxDoss::FinApplication);
        EXPECT_EQ(f->ShowModal(), ui::mrCancel);
        EXPECT_EQ(f->FinApplicationDemandee, c.ends);
        EXPECT_EQ(spy.count(), c.ends ? 1 : 0);
    }
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// With the flag at Y both ways out, the button and a close of the window, are refused with the
// same message, hence two equal texts. The script then gets out by opening company 1.
TEST_F(ChooserTest, CancellingIsRefusedOnceACompanyWasCreatedFromTheSwitch)
{
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        f.VPblNvApresBascultParMnPrBlocBntAbandonYN = u"Y"_s;
        f.sSpeedButton1->Click();
        EXPECT_TRUE(f.isVisible());
        // Nor does a close from the window manager get around it.
        f.Close();
        EXPECT_TRUE(f.isVisible());
        Choose(f, u"1"_s);
        f.BtnOuvrirDossier->Click();
    });
    EXPECT_EQ(Texts(), QStringList(2, u"Choix impossible. Merci de sélectionner un dossier dans la liste ou de "
                                      u"créer un nouveau dossier...\r"_s));
    EXPECT_EQ(principal.IdLgnGlobBddPpal, u"1"_s);
    EXPECT_FALSE(chooser->FinApplicationDemandee);
}

TEST_F(ChooserTest, DeletingHidesTheRegisterRowOnly)
{
    // Company 1 is open; company 2 is deleted from the switch command.
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        Choose(f, u"1"_s);
        f.BtnOuvrirDossier->Click();
    });
    const std::string openFile = principal.KLDDatabase1->DatabaseFileName();
    const QString title = principal.windowTitle();
    // Answers are used in the order given: yes then no abandons the first attempt, yes and yes
    // completes the second. That makes four questions and one closing message.
    host.Answer(ui::mrYes);
    host.Answer(ui::mrNo); // the second question stops it
    host.Answer(ui::mrYes);
    host.Answer(ui::mrYes);
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        Choose(f, u"2"_s);
        f.BtnSuppDoss->Click();
        EXPECT_EQ(f.NGChxDoss->RowCount(), 3);
        Choose(f, u"2"_s);
        f.BtnSuppDoss->Click();
        EXPECT_EQ(f.NGChxDoss->RowCount(), 2);
        EXPECT_EQ(RowOf(f, u"2"_s), -1);
        f.sSpeedButton1->Click();
    });
    EXPECT_EQ(Texts(), (QStringList{u"Voulez-vous supprimer ce dossier ?"_s,
                                    u"Confirmation - Voulez vous vraiment supprimer ce dossier ?"_s,
                                    u"Voulez-vous supprimer ce dossier ?"_s,
                                    u"Confirmation - Voulez vous vraiment supprimer ce dossier ?"_s,
                                    u"Dossier supprimé.\r"_s}));
    // The deletion sets the visible mark to N and no more: the five rows and the database file
    // remain, and the company that is open keeps its paths and title.
    EXPECT_EQ(Global(u"SELECT TbGlob_VisibleY_N FROM TbGlob WHERE TbGlob_IdDoss = 2"_s), u"N"_s);
    EXPECT_EQ(Global(u"SELECT COUNT(*) FROM TbGlob"_s), u"5"_s);
    EXPECT_TRUE(QFile::exists(root + u"/RezuVoraBdd/RirOzAdov0002.kld"_s));
    EXPECT_EQ(principal.KLDDatabase1->DatabaseFileName(), openFile);
    EXPECT_EQ(principal.IdLgnGlobBddPpal, u"1"_s);
    EXPECT_EQ(principal.CheminCompletBddPpal, QString::fromStdString(openFile));
    EXPECT_EQ(principal.windowTitle(), title);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// No password is typed, so the attempt stops before the confirmation questions: the one text is
// the request for a password, and the row stays visible.
TEST_F(ChooserTest, DeletingAProtectedCompanyAsksForItsPassword)
{
    Protect(2, u"O"_s);
    User(8, 2, u"Admin"_s, u"chef"_s, u"A"_s);
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        Choose(f, u"2"_s);
        f.BtnSuppDoss->Click();
        EXPECT_EQ(f.NGChxDoss->RowCount(), 3);
        f.sSpeedButton1->Click();
    });
    EXPECT_EQ(Texts(), QStringList{u"Saisir un mot de passe  ...\r"_s});
    EXPECT_EQ(Global(u"SELECT TbGlob_VisibleY_N FROM TbGlob WHERE TbGlob_IdDoss = 2"_s), u"Y"_s);
}

// Opening and deleting each have their own message when no row can be selected, and both leave the
// chooser open, so it is still cancelled at the end.
TEST_F(ChooserTest, AnEmptyListHidesTheIdentificationAndExplains)
{
    Exec(*principal.qQueryGlob3, u"UPDATE TbGlob SET TbGlob_VisibleY_N = 'N'"_s);
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        EXPECT_FALSE(f.PanelIdentification->isVisible());
        f.BtnOuvrirDossier->Click();
        f.BtnSuppDoss->Click();
        f.sSpeedButton1->Click();
    });
    EXPECT_EQ(Texts(), (QStringList{u"Créez un nouveau dossier ou relancez l'application ... Merci.\r"_s,
                                    u"Suppression impossible: Créez un nouveau dossier ou relancez l'application "
                                    u"... Merci.\r"_s}));
}

TEST_F(ChooserTest, CreatingNeedsTheCompanySettingsForm)
{
    // The create buttons depend on an opener being registered when the chooser is built, so it is
    // removed first, and a second chooser is made after registering one.
    TFormOpeners::Instance().Unregister(u"TFrmLwChxDoss"_s);
    {
        auto f = ui::Form::Create<TFrmChxDoss>();
        for (QWidget *w : std::initializer_list<QWidget *>{f->BtnCreaNvDoss, f->ToolBtnCreaNvDossier,
                                                            f->BtnCreaNvDossBis})
            EXPECT_FALSE(w->isEnabled());
    }
    TFormRequest asked;
    // This opener notes the request and checks that FrmChxDoss points to the chooser while the
    // call runs. It refers to the local variable asked, so it is unregistered before the test
    // ends.
    TFormOpeners::Instance().Register(u"TFrmLwChxDoss"_s, [&](TPrincipal &, const TFormRequest &r) {
        asked = r;
        EXPECT_NE(FrmChxDoss, nullptr);
        return int(ui::mrOk);
    });
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        EXPECT_TRUE(f.BtnCreaNvDoss->isEnabled());
        f.BtnCreaNvDoss->Click();
        f.sSpeedButton1->Click();
    });
    TFormOpeners::Instance().Unregister(u"TFrmLwChxDoss"_s);
    EXPECT_EQ(asked, (TFormRequest{{u"TypSai"_s, u"INSERT"_s}}));
}

// Goes through the main window's command instead of Show, so TypeAppel and
// VPblOuvertureParMnPplBascltYN are set by the program itself. Return in the grid opens the
// selected company, and FrmChxDoss must be null again once the command returns.
TEST_F(ChooserTest, TheSwitchCommandShowsTheChooserAsAnAppCall)
{
    host.OnForm<TFrmChxDoss>([&](TFrmChxDoss &f) {
        EXPECT_EQ(f.TypeAppel, u"App"_s);
        EXPECT_EQ(f.VPblOuvertureParMnPplBascltYN, u"Y"_s);
        Choose(f, u"2"_s);
        QTest::keyClick(f.NGChxDoss, Qt::Key_Return);
    });
    principal.Basculerversunautredossier1Click();
    EXPECT_EQ(principal.IdLgnGlobBddPpal, u"2"_s);
    EXPECT_EQ(FrmChxDoss, nullptr);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(ChooserTest, MinimizingTheChooserMinimizesTheProgramUntilItComesBack)
{
    // The main window is shown because its own state is checked: minimizing the chooser must carry
    // over to it, and restoring the main window must bring the chooser back.
    principal.show();
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        f.setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(principal.windowState() & Qt::WindowMinimized);
        principal.setWindowState(Qt::WindowNoState);
        EXPECT_FALSE(f.windowState() & Qt::WindowMinimized);
        EXPECT_TRUE(f.isVisible());
        f.sSpeedButton1->Click();
    });
    principal.hide();
}

// A picture of the chooser, for a look at its captions and layout: written
// when QUIVANE_SCREENSHOTS names a folder.
TEST_F(ChooserTest, Picture)
{
    // Company 2 is protected so that the identification panel is in the picture. The picture is
    // taken and checked in every run, but saved only when the folder is given.
    Protect(2, u"O"_s);
    User(8, 2, u"Admin"_s, u"chef"_s, u"A"_s);
    Show(u"App"_s, [&](TFrmChxDoss &f) {
        Choose(f, u"2"_s);
        const QImage picture = f.grab().toImage();
        EXPECT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("QUIVANE_SCREENSHOTS");
        if (!folder.isEmpty())
            picture.save(folder + u"/frm_chx_doss.png"_s);
        f.sSpeedButton1->Click();
    });
}

} // namespace
