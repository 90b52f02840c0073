/*
 * Shows the company settings form modally against a seeded company database and checks what its
 * controls, messages and stored values become. A test first prepares rows and queues replies to
 * expected questions, then calls Show, which creates the form, runs the test's script on it while
 * it is open and closes it. Dialogs are recorded by the host rather than answered by hand, so
 * scripts compare their texts. What outlives the form, such as the alert window, the register
 * values and the database row, is read after Show returns. Rows must therefore be written before
 * Show, because the form loads them when it appears.
 */
#include <QCoreApplication>
#include <QDir>
#include <QTabBar>
#include <QTest>

#include "app/company/frm_lw_chx_doss.h"
#include "app/principal/settings_mirror.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/text_controls.h"
#include "app/principal/company_opening_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The seeded start company, open, on a fixed day.
class SettingsFormTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        // The base part must run first because it prepares the database and principal used below.
        // A fatal assertion there only returns from that function, so the failure has to be tested
        // before going on.
        SeededCompanyTest::SetUp();
        if (HasFatalFailure())
            return;
        // The form opens the file named here when it is shown, so a test can redirect it by
        // changing this field before Show.
        principal.NomBaseDt = u"Rezuvora.kld"_s;
        principal.NomDuDossierOuvert = u"Mon dossier"_s;
        LanctParamRegistreTva(principal);
    }

    // Runs one statement on the query object that principal shares with the application. It is
    // closed before the text is replaced and again afterwards, so the next user finds it free.
    // Text is executed as given: quotes inside values are the caller's business.
    void Sql(const QString &Text)
    {
        principal.qQuery->Close();
        principal.qQuery->SetSQLText(Text.toStdString());
        principal.qQuery->ExecSQL();
        principal.qQuery->Close();
    }

    // Shows a fresh form with its request, runs Script on it and closes it.
    void Show(const QString &TypSai, const QString &OuvDistante, std::function<void(TFrmLwChxDoss &)> Script)
    {
        auto form = ui::Form::Create<TFrmLwChxDoss>();
        form->TypSai = TypSai;
        form->OuvDistante = OuvDistante;
        // Registered before ShowModal, because that call does not return until the form has
        // closed. Script runs inside it, which is why capturing by reference is enough.
        host.OnForm<TFrmLwChxDoss>([&](TFrmLwChxDoss &f) {
            Script(f);
            // What changed is not saved here: the close asks nothing.
            f.DdeFermFrmDoss = u"Ok"_s;
            f.Close();
        });
        form->ShowModal();
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    }

    // Gathers every dialog text since the test began, in order, to explain a failure.
    QStringList Texts() const
    {
        QStringList t;
        for (const auto &d : host.Dialogs())
            t << d.Text;
        return t;
    }

    // Holds the application's present at 17 December 2026, 10:00. The expected lock date
    // 17/12/2026 and the border between past and accepted limit dates depend on it. As a fixture
    // member it is in place before SetUp runs.
    TMaintenantFixe clock{QDateTime(QDate(2026, 12, 17), QTime(10, 0))};
};

TEST_F(SettingsFormTest, OpenCompanySettingsGoIntoTheControls)
{
    const QString longTown = QString(60, u'V');
    // The values are picked so that each leaves a visible trace in a control: 51 checks the exempt
    // button, 3 the three-decimal button, 2 in IdEchOnglet1D2C opens TabNbJours, and a NULL
    // SigleTva shows as "Tva". Payment id 999 is one that its list does not contain.
    Sql(u"UPDATE TbDoss SET TbDoss_Nom = 'Crémerie Dupont', TbDoss_Ville = '"_s + longTown +
        u"', TbDoss_IdTvaDebExoEnc = 51, TbDoss_BaseCalcTvaHtTtc = 'TTC', TbDoss_IntegrerStkYN = 'Y', "
        u"TbDoss_StockConstSurDoc = 4, TbDoss_ArrondisVirgulePU = 3, TbDoss_IdEchOnglet1D2C = 2, "
        u"TbDoss_MsgActivCltYN = 'Y', TbDoss_MsgActivFeurYN = 'N', TbDoss_DuplDoc3T = 2, "
        u"TbDoss_Date_max_ActifYN = 'Y', TbDoss_Date_max_saisie = '20301115', TbDoss_SigleTva = NULL, "
        u"TbDoss_AvantId1B = 'FACT-26', TbDoss_IdPmtDefaut = 999, TbDoss_MailAdresSmtp = 'smtp.exemple.fr' "
        u"WHERE TbDoss_IdDoss = 1"_s);
    // With no row left, the due-date box must show its invitation to create values and be
    // disabled.
    Sql(u"DELETE FROM TbEch"_s);
    // A single row here is enough for invoices to count as existing, which locks their start
    // number while the one for quotes stays editable.
    Sql(u"INSERT INTO TbFre (TbDoc_NmIdDoc) VALUES (NULL)"_s);

    Show(u""_s, u"P"_s, [&](TFrmLwChxDoss &f) {
        // The form was given an empty TypSai and has turned it into UPDATE itself.
        EXPECT_EQ(f.TypSai, u"UPDATE"_s);
        EXPECT_EQ(f.PageDroiteDossDetail->ActivePage(), f.Pg1DossCompltTva);
        // At the form's smallest size every tab of both halves is in sight.
        f.resize(f.minimumSize());
        // Lets the pending layout work finish, so that the widths compared next belong to the
        // reduced size.
        QCoreApplication::processEvents();
        for (ui::PageControl *p : {f.PageGaucheGenDtLim, f.PageDroiteDossDetail})
            EXPECT_LE(p->tabBar()->sizeHint().width(), p->width()) << p->objectName().toStdString();
        EXPECT_EQ(f.X(u"XQST_Glob_NomDoss"_s)->Text(), u"Mon dossier"_s);
        EXPECT_EQ(f.X(u"XQST_Doss_Nom"_s)->Text(), u"Crémerie Dupont"_s);
        // Longer than the edit takes when typing: shown whole all the same.
        EXPECT_EQ(f.X(u"XQST_Doss_Ville"_s)->Text(), longTown);
        EXPECT_EQ(f.X(u"XEdtAvantFre"_s)->Text(), u"FACT-26"_s);
        EXPECT_EQ(f.X(u"XQST_Doss_MailAdresSmtp"_s)->Text(), u"smtp.exemple.fr"_s);
        EXPECT_TRUE(f.RbtnTvaExo->Checked());
        EXPECT_TRUE(f.RbtnBaseTTC->Checked());
        EXPECT_TRUE(f.RbtnStkOui->Checked());
        EXPECT_TRUE(f.RbtnMvtBL->Checked());
        EXPECT_TRUE(f.RbtnDec3->Checked());
        EXPECT_EQ(f.PgCtrlEch->ActivePage(), f.TabNbJours);
        // The suppliers' value decides the shared box.
        EXPECT_FALSE(f.ChkMsgActivCltFeur->Checked());
        // The update wrote 2 to DuplDoc3T, the column behind the quotes' box. It did not touch the
        // one for invoices, which shows the entry for none.
        EXPECT_EQ(f.CbxDuplDevis->Text(), u"2 duplicatas"_s);
        EXPECT_EQ(f.CbxDuplFre->Text(), u"<aucun>"_s);
        EXPECT_EQ(f.X(u"XQST_Doss_SigleTva"_s)->Text(), u"Tva"_s);
        // An id missing from its list, an empty list.
        EXPECT_EQ(f.CbxModPmt->Text(), u"< non déterminé >"_s);
        EXPECT_EQ(f.CbxEch->Text(), u"Cliquez pour créer des valeurs -------------------->"_s);
        EXPECT_FALSE(f.CbxEch->isEnabled());
        EXPECT_TRUE(f.CbxTvaDefaut->isVisible());
        EXPECT_EQ(f.LblTvaDefaut->Caption(), u"Taux utilisé par défaut dans le dossier >>"_s);
        // The limit date.
        EXPECT_TRUE(f.RbtnLimiteOui->Checked());
        // The stored text 20301115 is spread over three controls: day 15, month 11 as Novembre,
        // year 2030.
        EXPECT_EQ(f.EdtLimitSaisie->Text(), u"15"_s);
        EXPECT_EQ(f.CbxMoisLimite->Text(), u"Novembre"_s);
        EXPECT_EQ(f.CbxAnneeLimite->Text(), u"2030"_s);
        EXPECT_EQ(f.CbxMoisLimite->Count(), 12);
        EXPECT_EQ(f.CbxAnneeLimite->Count(), 12);
        // The first year offered is the one before the fixed clock's 2026.
        EXPECT_EQ(f.CbxAnneeLimite->Item(0), u"2025"_s);
        // Invoices exist, quotes do not.
        EXPECT_FALSE(f.X(u"XQST_Doss_DmrDoc1"_s)->isEnabled());
        // The (*) mark accompanies the locked number; the creation test expects the plain label.
        EXPECT_EQ(f.LblDmrDoc1->Caption(), u"Factures(*)"_s);
        EXPECT_TRUE(f.X(u"XQST_Doss_DmrDoc3"_s)->isEnabled());
        EXPECT_EQ(f.X(u"XQST_Doss_DmrDoc3"_s)->Text(), u"1"_s);
    });
    // The unknown payment id, the empty list and the NULL are absorbed silently: loading such a
    // row must raise no message.
    EXPECT_TRUE(host.Dialogs().empty()) << Texts().join(u" | "_s).toStdString();
}

// Each linked edit carries in Tag the position of its column in ColonnesTbDoss. The form is
// created but not shown here, so the tags have to be right from construction.
TEST_F(SettingsFormTest, EveryColumnOfTheRowHasItsPlace)
{
    auto form = ui::Form::Create<TFrmLwChxDoss>();
    // Pinned because positions depend on the list: a column added or removed in the middle moves
    // those after it.
    EXPECT_EQ(TFrmLwChxDoss::ColonnesTbDoss().size(), 183u);
    for (const ui::Edit *edit : form->EditsLies())
        EXPECT_GE(edit->Tag, 0) << edit->Name().toStdString();
    // The pairs include edits whose names do not reveal their column, such as XEdtAvantFre for
    // AvantId1B or XQST_Doss_EdtNowActiv for DiversDoss.
    const std::pair<const char *, const char *> tags[] = {
        {"XQST_Glob_NomDoss", "DossPers"},        {"XQST_Doss_DmrDoc1", "IdDmrDoc1"},
        {"XQST_Doss_EdtNowActiv", "DiversDoss"},  {"XEdtAvantFre", "AvantId1B"},
        {"XEdtApresBdC", "ApresId5C"},            {"XQST_Doss_RefExtDoss", "RefExtDoss"}};
    for (const auto &[edit, column] : tags)
        EXPECT_EQ(form->X(QString::fromLatin1(edit))->Tag, TFrmLwChxDoss::PositionColonne(QString::fromLatin1(column)))
            << edit;
    // Literal positions catch a shift that moves the tag and the looked-up position together,
    // which the comparison above would let through.
    EXPECT_EQ(form->X(u"XEdtAvantFre"_s)->Tag, 49);
    EXPECT_EQ(form->X(u"XEdtApresBdC"_s)->Tag, 70);
}

TEST_F(SettingsFormTest, CreationOffersNoStoredChoices)
{
    // The open company has an invoice, but the company being created has none: its start numbers
    // must stay editable and begin at 1.
    Sql(u"INSERT INTO TbFre (TbDoc_NmIdDoc) VALUES (NULL)"_s);
    Show(u"INSERT"_s, u""_s, [&](TFrmLwChxDoss &f) {
        EXPECT_EQ(f.TypSai, u"INSERT"_s);
        EXPECT_EQ(f.X(u"XQST_Doss_Nom"_s)->Text(), QString());
        // The default rate can only be set once the company exists, so the list and its button
        // give way to a label saying so.
        EXPECT_FALSE(f.CbxTvaDefaut->isVisible());
        EXPECT_FALSE(f.BtnPlusSerieTva->isVisible());
        EXPECT_EQ(f.LblTvaDefaut->Caption(), u"Paramètrable après la création du dossier ... "_s);
        EXPECT_EQ(f.CbxCivilite->ItemIndex(), 0);
        EXPECT_TRUE(f.RbtnStkNon->Checked());
        EXPECT_TRUE(f.RbtnMvtFre->Checked());
        EXPECT_TRUE(f.RbtnLimiteNon->Checked());
        EXPECT_TRUE(f.Rbtn4Caracteres->Checked());
        for (const char *n : {"XQST_Doss_DmrDoc1", "XQST_Doss_DmrDoc3", "XQST_Doss_DmrDoc4", "XQST_Doss_DmrDoc5"}) {
            EXPECT_TRUE(f.X(QString::fromLatin1(n))->isEnabled()) << n;
            EXPECT_EQ(f.X(QString::fromLatin1(n))->Text(), u"1"_s) << n;
        }
        EXPECT_EQ(f.LblDmrDoc1->Caption(), u"Factures"_s);
        EXPECT_EQ(f.X(u"XQST_Doss_DeviseShort"_s)->Text(), u"Euro"_s);
    });
}

TEST_F(SettingsFormTest, MissingCompanyFileLeavesTheFormEmpty)
{
    // Replaces the name from SetUp with a file that does not exist. The form must still appear,
    // with empty controls, after reporting it.
    principal.NomBaseDt = u"Absent.kld"_s;
    Show(u""_s, u"P"_s, [&](TFrmLwChxDoss &f) { EXPECT_EQ(f.X(u"XQST_Doss_Nom"_s)->Text(), QString()); });
    // Stops here when nothing was shown, since front() on an empty container is undefined.
    ASSERT_FALSE(host.Dialogs().empty());
    EXPECT_EQ(host.Dialogs().front().Text, u"Fichier absent : ouverture impossible  ...\r"_s);
}

TEST_F(SettingsFormTest, StartNumbers)
{
    Show(u""_s, u"P"_s, [&](TFrmLwChxDoss &f) {
        ui::Edit *devis = f.X(u"XQST_Doss_DmrDoc3"_s);
        // One start number with the outcome of two separate checks: the one run on leaving the
        // edit and the one run before saving.
        struct Cas {
            QString text;
            bool handlerEnds; // the leave check runs to its end
            QString message;  // of the leave check, empty for none
            QString save;     // the save check's verdict
        };
        // The two failures differ. 0 is a number below the minimum, so the leave check warns and
        // still completes; 12a is not a number, so it warns and breaks off. An empty entry passes
        // both checks.
        const Cas cases[] = {
            {u""_s, true, {}, u"Y"_s},
            {u"12"_s, true, {}, u"Y"_s},
            {u"9999"_s, true, {}, u"Y"_s},
            {u"0"_s, true, u"Numéro incorrect - La valeur ne peut être inférieure à 1.\r"_s, u"N"_s},
            {u"12a"_s, false, u"Numéro incorrect - La numéro porté est incorrect."_s, u"N"_s},
        };
        for (const Cas &c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            const std::size_t before = host.Dialogs().size();
            devis->SetText(c.text);
            EXPECT_EQ(Handler([&] { f.CtrlEtFormatDecTxRecupNumDocInit(devis); }), c.handlerEnds);
            EXPECT_EQ(host.Dialogs().size() - before, c.message.isEmpty() ? 0u : 1u);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(host.Dialogs().back().Text, c.message);
            }
            // Red marks only the entry that made the leave check break off; 0 gets a message but
            // no red.
            EXPECT_EQ(devis->Color() == QColor(Qt::red), !c.handlerEnds);
            // Starts from the other page, so that the save check's jump to the page holding the
            // number can be seen when it refuses.
            f.PageGaucheGenDtLim->SetActivePage(f.PgDossGeneral);
            const std::size_t beforeSave = host.Dialogs().size();
            EXPECT_EQ(f.ControleSortieSiSaisiPourNum(), c.save);
            if (c.save == u"N"_s) {
                EXPECT_EQ(host.Dialogs().back().Text,
                          u"La valeur mentionnée est incorrecte, elle doit être située entre 1 et 9999.\r"_s);
                EXPECT_EQ(f.PageGaucheGenDtLim->ActivePage(), f.PgDossDtLimNum);
                EXPECT_EQ(devis->Color(), QColor(0xF9, 0x86, 0x86));
            } else {
                EXPECT_EQ(host.Dialogs().size(), beforeSave);
            }
            // An empty entry passes because it has been replaced by 1 by the time both checks are
            // done.
            if (c.text.isEmpty()) {
                EXPECT_EQ(devis->Text(), u"1"_s);
            }
        }
        // Typing keeps digits only.
        devis->SetText(QString());
        // SetText put 12a into the edit above, so the digit filter has to be tested with simulated
        // typing, which needs the focus. Of "4x2-," only 42 remains.
        devis->setFocus();
        ui::TypeText(devis, u"4x2-,"_s);
        EXPECT_EQ(devis->Text(), u"42"_s);
    });
}

TEST_F(SettingsFormTest, EntryDateLimit)
{
    const QString invalid = u"Vérifiez la validité de la date.\r[Date Limite de Saisie]"_s;
    const QString past = u"Vérifiez la date limite avant de valider.\rLa date limite est inférieure à la date du "
                         u"jour. Choisir une date supérieure ..."_s;
    Show(u""_s, u"P"_s, [&](TFrmLwChxDoss &f) {
        struct Cas {
            QString day, month, year;
            bool accepted;
            QStringList messages;
            QString stored; // the limit text after the check
        };
        // The order matters, since the limit text carries over. 31 February clears it. 16 December
        // 2026, the day before the clock, is refused with two messages although its text is
        // stored. The clock's own day is accepted. A blank day is accepted without touching the
        // text, so 20280305 remains from the case before.
        const Cas cases[] = {
            {u"31"_s, u"Février"_s, u"2027"_s, false, {invalid}, u""_s},
            {u"16"_s, u"Décembre"_s, u"2026"_s, false, {past, invalid}, u"20261216"_s},
            {u"17"_s, u"Décembre"_s, u"2026"_s, true, {}, u"20261217"_s},
            {u"5"_s, u"Mars"_s, u"2028"_s, true, {}, u"20280305"_s},
            {u" "_s, u"Mars"_s, u"2028"_s, true, {}, u"20280305"_s},
        };
        for (const Cas &c : cases) {
            SCOPED_TRACE((c.day + u' ' + c.month).toStdString());
            const std::size_t before = host.Dialogs().size();
            f.EdtLimitSaisie->SetText(c.day);
            f.CbxMoisLimite->SetText(c.month);
            f.CbxAnneeLimite->SetText(c.year);
            EXPECT_EQ(f.EssaiEncodeDateLimite(), c.accepted);
            QStringList shown;
            for (std::size_t i = before; i < host.Dialogs().size(); ++i)
                shown << host.Dialogs()[i].Text;
            EXPECT_EQ(shown, c.messages);
            EXPECT_EQ(f.X(u"XQST_Doss_Date_max_saisie"_s)->Text(), c.stored);
        }
        // Leaving the day pads it and checks it.
        const std::size_t before = host.Dialogs().size();
        // Month and year are still March 2028 from the last case, hence 20280307 once 7 has become
        // 07.
        f.EdtLimitSaisie->SetText(u"7"_s);
        EXPECT_TRUE(Handler([&] { f.CtrlEtFormatDecTxRecup(f.EdtLimitSaisie); }));
        EXPECT_EQ(f.EdtLimitSaisie->Text(), u"07"_s);
        EXPECT_EQ(f.X(u"XQST_Doss_Date_max_saisie"_s)->Text(), u"20280307"_s);
        f.EdtLimitSaisie->SetText(u"40"_s);
        EXPECT_TRUE(Handler([&] { f.CtrlEtFormatDecTxRecup(f.EdtLimitSaisie); }));
        // Protects the two indexed reads below. A failed ASSERT leaves this script only; Show
        // still closes the form.
        ASSERT_GE(host.Dialogs().size(), before + 2);
        EXPECT_EQ(host.Dialogs()[before].Text, u"Date incorrecte - La valeur maximale autorisée est 31.\r"_s);
        EXPECT_EQ(host.Dialogs()[before + 1].Text, invalid);
    });
    // The parser wants eight digits forming a real day: 2027 is not a leap year, so 20270229
    // fails, and 2027-2-1 fails although it is eight characters long.
    const std::pair<const char *, bool> texts[] = {{"20270228", true}, {"20270229", false}, {"2027022", false},
                                                   {"2027-2-1", false}, {"", false}};
    for (const auto &[text, valid] : texts)
        EXPECT_EQ(TFrmLwChxDoss::AAAAAMMDDToDateEchSansRetourMsg(QString::fromLatin1(text)).has_value(), valid)
            << text;
}

TEST_F(SettingsFormTest, NumberPrefixes)
{
    Show(u""_s, u"P"_s, [&](TFrmLwChxDoss &f) {
        ui::Edit *avantFre = f.X(u"XEdtAvantFre"_s);
        ui::Edit *apresFre = f.X(u"XEdtApresFre"_s);
        avantFre->SetText(u"FA"_s);
        apresFre->SetText(u"-X"_s);

        // Replies are queued before the click, because the question is asked and answered inside
        // it. After a No, the four-character choice must be checked again and the suffix kept.
        host.Answer(ui::mrNo);
        f.Rbtn8Caracteres->click();
        EXPECT_TRUE(f.Rbtn4Caracteres->Checked());
        EXPECT_EQ(apresFre->Text(), u"-X"_s);
        EXPECT_TRUE(apresFre->isEnabled());
        EXPECT_EQ(host.Dialogs().back().Text, u"Les valeurs déjà mentionnées vont changer. Voulez-vous continuer ?"_s);

        // Copies the invoice prefix and suffix to the other three kinds of document.
        f.BtnAppliquerMmChx->click();
        for (const char *n : {"Devis", "BL", "BdC"}) {
            EXPECT_EQ(f.X(u"XEdtAvant"_s + QString::fromLatin1(n))->Text(), u"FA"_s) << n;
            EXPECT_EQ(f.X(u"XEdtApres"_s + QString::fromLatin1(n))->Text(), u"-X"_s) << n;
        }

        // With eight characters the prefix takes the whole width: the suffix is emptied and
        // disabled, and FACT2026 fits uncut.
        host.Answer(ui::mrYes);
        f.Rbtn8Caracteres->click();
        EXPECT_EQ(apresFre->Text(), QString());
        EXPECT_FALSE(apresFre->isEnabled());
        avantFre->SetText(u"FACT2026"_s);
        EXPECT_EQ(avantFre->Text(), u"FACT2026"_s);

        // Going back to four characters cuts the prefix, FACT2026 becoming FACT, and opens the
        // suffix again.
        host.Answer(ui::mrYes);
        f.Rbtn4Caracteres->click();
        EXPECT_EQ(avantFre->Text(), u"FACT"_s);
        EXPECT_TRUE(apresFre->isEnabled());
    });
}

TEST_F(SettingsFormTest, PrintedInvoiceLock)
{
    Show(u""_s, u"P"_s, [&](TFrmLwChxDoss &f) {
        // The lock takes two steps, a ticked box and then a confirmed question; stopping at either
        // leaves the date empty.
        f.BtnValiderVerrouFre->click();
        EXPECT_EQ(host.Dialogs().back().Text, u"Cocher avant de valider"_s);
        f.ChkVerrouFre->SetChecked(true);
        host.Answer(ui::mrNo);
        f.BtnValiderVerrouFre->click();
        EXPECT_EQ(f.X(u"XQST_Doss_EdtNowActiv"_s)->Text(), QString());
        host.Answer(ui::mrYes);
        f.BtnValiderVerrouFre->click();
        EXPECT_EQ(f.X(u"XQST_Doss_EdtNowActiv"_s)->Text(), u"17/12/2026"_s);
        EXPECT_FALSE(f.ChkVerrouFre->isEnabled());
        EXPECT_FALSE(f.BtnValiderVerrouFre->isEnabled());
    });
    // Show closes without saving, so the date in the row was written by the button itself.
    EXPECT_EQ(principal.InterroX(u"SELECT TbDoss_DiversDoss FROM TbDoss WHERE TbDoss_IdDoss = 1"_s),
              u"17/12/2026"_s);
    // Shown again, the lock cannot be touched.
    Show(u""_s, u"P"_s, [&](TFrmLwChxDoss &f) {
        EXPECT_EQ(f.X(u"XQST_Doss_EdtNowActiv"_s)->Text(), u"17/12/2026"_s);
        EXPECT_FALSE(f.ChkVerrouFre->isEnabled());
    });
}

TEST_F(SettingsFormTest, FloatingPanelsAreWrittenAtClose)
{
    Show(u""_s, u"P"_s, [&](TFrmLwChxDoss &f) {
        EXPECT_TRUE(f.ChkPnlFloatFrn->Checked());
        f.ChkPnlFloatFrn->SetChecked(false);
    });
    // The panel choices reach the register although the form closes without saving the company.
    // The panel that was not touched is written too, as Y.
    EXPECT_EQ(LectRegistreGlob(u"Doss_PnlFloatFrn"_s), u"N"_s);
    EXPECT_EQ(LectRegistreGlob(u"Doss_PnlFloatClient"_s), u"Y"_s);
    Show(u""_s, u"P"_s, [&](TFrmLwChxDoss &f) { EXPECT_FALSE(f.ChkPnlFloatFrn->Checked()); });
}

TEST_F(SettingsFormTest, TesterPopsTheTypedMessageUpInTheAlertWindow)
{
    Show(u""_s, u"P"_s, [&](TFrmLwChxDoss &f) {
        // Blanks alone count as no message: a dialog explains it and nothing pops up.
        f.X(u"XQST_Doss_MsgDossA1YN"_s)->SetText(u"   "_s);
        f.BtnTesterMsg->Click();
        EXPECT_EQ(principal.NxAlertWindow1->PopupCount(), 0);
        ASSERT_EQ(host.Dialogs().size(), 1u);
        EXPECT_EQ(host.Dialogs().back().Text,
                  u"Aucun message saisi ...\rIl faut saisir un message avant de faire ce choix."_s);

        f.X(u"XQST_Doss_MsgDossA1YN"_s)->SetText(u" Inventaire le 31 "_s);
        f.BtnTesterMsg->Click();
        EXPECT_EQ(host.Dialogs().size(), 1u);
    });
    EXPECT_EQ(principal.NxAlertWindow1->PopupCount(), 1);
    EXPECT_EQ(principal.NxAlertWindow1->Caption(), u"Message - dossier"_s);
    // The text is trimmed before it is shown. The window belongs to principal, so it can still be
    // read once the form is gone.
    EXPECT_EQ(principal.NxAlertWindow1->Text(), u"Inventaire le 31"_s);
}

// Pictures of every page, for a look at the layout: written only where
// QUIVANE_SHOTS names a folder.
TEST_F(SettingsFormTest, Pictures)
{
    // Empty when the variable is not set; the pages are then still drawn and checked, but no file
    // is written.
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    Show(u""_s, u"P"_s, [&](TFrmLwChxDoss &f) {
        for (int left = 0; left < f.PageGaucheGenDtLim->PageCount(); ++left) {
            f.PageGaucheGenDtLim->SetActivePageIndex(left);
            for (int right = 0; right < f.PageDroiteDossDetail->PageCount(); ++right) {
                // The halves are independent, so not every pairing is drawn: the first left page
                // goes with each right page, the other left pages with the first right page only.
                // Three left and six right pages would give eight pictures.
                if (left > 0 && right > 0)
                    break;
                f.PageDroiteDossDetail->SetActivePageIndex(right);
                const QPixmap shot = f.grab();
                EXPECT_FALSE(shot.isNull());
                if (!folder.isEmpty())
                    shot.save(u"%1/settings_%2_%3.png"_s.arg(folder).arg(left).arg(right));
            }
        }
    });
}

} // namespace
