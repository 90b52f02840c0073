/*
 * Clicks through the small chooser dialogs (print or modify, print output, document search,
 * payments) and checks what they ask other forms to do. The choosers open those forms by name
 * through the shared TFormOpeners table, where OpenersTest registers recorders instead of real
 * forms. A button whose target name is not registered is disabled, so a test registers its names
 * before it shows a dialog. Requests carry string fields, a typed document, or a print job that
 * TravailDe reads back. Settings held by the principal and in the registry steer some of the
 * outcomes.
 */
#include <QFile>
#include <QTest>

#include "app/core/openers/form_openers.h"
#include "app/forms/frm_choix_db_click.h"
#include "app/forms/frm_chx_impr_ecr.h"
#include "app/forms/frm_reglts.h"
#include "app/forms/frm_repart.h"
#include "app/shell/openers.h"
#include "app/core/openers/print_request.h"
#include "app/principal/registry_store.h"
#include "platform/settings/settings_file.h"
#include "app/principal/principal_data_fixture.h"
#include "support/print_job.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in for the forms of the later subsystems: records what each was
// asked, and the search page the request form would open on.
class OpenersTest {
public:
    // PosRech is copied at the moment of opening because the search chooser empties that setting
    // once the request form has returned.
    struct Opened {
        QString Form;
        TFormRequest Request;
        QString PosRech;
    };
    // In order of opening, so a test can match entries to its cases by index.
    std::vector<Opened> Seen;

    void Register(std::initializer_list<QString> forms)
    {
        for (const QString &form : forms) {
            FRegistered.push_back(form);
            // The callback keeps a pointer to this recorder and its own copy of the name. It shows
            // nothing and answers mrOk at once, so the calling dialog carries on as if the form
            // had been used and validated.
            TFormOpeners::Instance().Register(form, [this, form](TPrincipal &, const TFormRequest &r) {
                Seen.push_back({form, r, LectRegistreDoss(u"Pos_Rech"_s)});
                return ui::mrOk;
            });
        }
    }
    // The table is shared by the whole process. An entry left behind would call a destroyed
    // recorder and would keep buttons enabled in later tests that expect them disabled.
    ~OpenersTest()
    {
        for (const QString &form : FRegistered)
            TFormOpeners::Instance().Unregister(form);
    }

private:
    std::vector<QString> FRegistered;
};

class LauncherTest : public CompanyDataTest {
protected:
    OpenersTest openers;

    void SetUp() override
    {
        CompanyDataTest::SetUp();
        // Removes the settings file so that values written by an earlier test are not read back
        // here.
        QFile::remove(platform::SettingsFilePath());
        principal.IdLgnGlobBddPpalRegistre = u"3"_s;
    }

    // Shows the print-or-modify choice for a grid row and clicks one button.
    void Choose(const QString &kind, const QString &id, const QString &party,
                ui::Button *TFrmChoixDbClick::*button)
    {
        auto dialog = ui::Form::Create<TFrmChoixDbClick>(principal);
        dialog->RcptTypeDocFrm = kind;
        // Only kind "5", the one printed as BonCommande, goes with party type "2"; "1" and "3"
        // give "1". The search chooser's requests pair TypeDoc and IntgIdTbTiers in the same way.
        dialog->RcptTypeTiersFrm = kind == u"5"_s ? u"2"_s : u"1"_s;
        dialog->RcptTypeIdDoc = id;
        dialog->RcptTypeIdTiers = party;
        host.OnForm<TFrmChoixDbClick>([button](TFrmChoixDbClick &d) {
            // Checked first because a disabled button ignores the click, and the dialog would then
            // stay open.
            EXPECT_TRUE((d.*button)->isEnabled());
            QTest::mouseClick(d.*button, Qt::LeftButton);
        });
        dialog->ShowModal();
    }
};

TEST_F(LauncherTest, PrintingFromTheChoiceHandsTheKindAndTheIdAsShownToThePrintEngine)
{
    openers.Register({u"TMainForm"_s});
    // Only "N" asks for the preview; "Y" and a setting that was never written both lead to the
    // PDF.
    const struct {
        QString setting;
        TAffichage display;
    } cases[] = {{u"N"_s, TAffichage::Apercu}, {u"Y"_s, TAffichage::Pdf}, {QString(), TAffichage::Pdf}};
    for (const auto &c : cases) {
        principal.DOSS_SCDECR_IMPR = c.setting;
        Choose(u"5"_s, u"000012"_s, u"4"_s, &TFrmChoixDbClick::BtnChoixImpression);
    }
    ASSERT_EQ(openers.Seen.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const TTravailImpression job = TravailDe(openers.Seen[i].Request);
        // The grid shows the id padded with zeros; the job carries it as a number, so "000012"
        // becomes 12.
        EXPECT_EQ(job.Entrees, std::vector<int>{12});
        EXPECT_EQ(job.IdDec, 1);
        EXPECT_EQ(job.TypIdDoc, sortes::BonCommande);
        EXPECT_EQ(job.Affichage, cases[i].display);
    }
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(LauncherTest, TheGridOpensTheChoiceThroughTheTableOfOpeners)
{
    // Puts the real choosers in the table, while TMainForm is still a recorder; opening by name
    // therefore runs the true dialog and records only the print request.
    RegisterShellForms();
    openers.Register({u"TMainForm"_s});
    host.OnForm<TFrmChoixDbClick>([](TFrmChoixDbClick &d) {
        EXPECT_EQ(d.Caption(), u"Que souhaitez-vous faire ?"_s);
        EXPECT_EQ(d.RcptTypeTiersFrm, u"1"_s);
        d.BtnChoixImpression->click();
    });
    // Each field of the request arrives in the dialog member of the same name, as the script
    // checks for RcptTypeTiersFrm.
    TFormOpeners::Instance().Open(principal, u"TFrmChoixDbClick"_s,
                                  {{u"RcptTypeDocFrm"_s, u"3"_s},
                                   {u"RcptTypeTiersFrm"_s, u"1"_s},
                                   {u"RcptTypeIdDoc"_s, u"000042"_s},
                                   {u"RcptTypeIdTiers"_s, u"12"_s}});
    ASSERT_EQ(openers.Seen.size(), 1u);
    EXPECT_EQ(TravailDe(openers.Seen[0].Request).Entrees, std::vector<int>{42});
    EXPECT_EQ(TravailDe(openers.Seen[0].Request).TypIdDoc, sortes::Devis);
    // The shell registered these names, not the recorder, so its destructor does not know them and
    // they have to be taken out by hand.
    for (const QString &form : {u"TFrmChoixDbClick"_s, u"TFrmChx_ImprEcr"_s, u"TFrmReglts"_s}) {
        EXPECT_TRUE(TFormOpeners::Instance().Has(form));
        TFormOpeners::Instance().Unregister(form);
    }
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(LauncherTest, EscapeClosesTheChoiceAndOpensNothing)
{
    openers.Register({u"TMainForm"_s});
    auto dialog = ui::Form::Create<TFrmChoixDbClick>(principal);
    host.OnForm<TFrmChoixDbClick>([](TFrmChoixDbClick &d) {
        // The key goes to a button rather than to the form, so Escape has to work while a child
        // control has the focus.
        QTest::keyClick(d.BtnChoixImpression, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(dialog->ShowModal(), ui::mrCancel);
    EXPECT_TRUE(openers.Seen.empty());
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(LauncherTest, ModifyingFromTheChoiceHonoursThePrintedInvoiceLock)
{
    openers.Register({u"TFrmListSaiFre"_s});
    // An invoice and a quote share the id 7 and are both marked as printed, so only the kind of
    // document and the lock setting can make a difference.
    Company("TbFre", {{"TbDoc_NmIdDoc", "7"}, {"TbDoc_Edite", "Y"}});
    Company("TbDev", {{"TbDoc_NmIdDoc", "7"}, {"TbDoc_Edite", "Y"}});

    // Kind "1", printed, with the lock on: the message appears and no form is opened.
    principal.OK_BLOQ_SAIMODFRES_YN = u"Y"_s;
    Choose(u"1"_s, u"000007"_s, u"12"_s, &TFrmChoixDbClick::BtnChoixModification);
    EXPECT_TRUE(openers.Seen.empty());
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"La facture [Editée] ne peut pas être modifiée."_s);

    // A printed quote, or a printed invoice with the lock off, opens.
    Choose(u"3"_s, u"000007"_s, u"12"_s, &TFrmChoixDbClick::BtnChoixModification);
    principal.OK_BLOQ_SAIMODFRES_YN = u"N"_s;
    Choose(u"1"_s, u"000007"_s, u"12"_s, &TFrmChoixDbClick::BtnChoixModification);
    ASSERT_EQ(openers.Seen.size(), 2u);
    // The document goes over typed, with no string field.
    const TDocumentAOuvrir *d = openers.Seen[1].Request.Remis<TDocumentAOuvrir>();
    // Remis gives null when the request holds no document of this type, so the test stops here
    // before using the pointer.
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(openers.Seen[1].Request.isEmpty());
    EXPECT_EQ(d->Sorte, sortes::Facture);
    EXPECT_EQ(d->Action, u"M"_s);
    EXPECT_EQ(d->IdDoc, 7);
    EXPECT_EQ(d->IdTiers, 12);
    EXPECT_FALSE(d->Copie);
    ASSERT_NE(openers.Seen[0].Request.Remis<TDocumentAOuvrir>(), nullptr);
    // The first entry is the quote, which opened while the lock was still on.
    EXPECT_EQ(openers.Seen[0].Request.Remis<TDocumentAOuvrir>()->Sorte, sortes::Devis);
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(LauncherTest, ChoicesWhoseFormIsMissingAreDisabled)
{
    // No name is registered yet, so neither printing nor modifying has a form to open.
    auto choice = ui::Form::Create<TFrmChoixDbClick>(principal);
    choice->show();
    EXPECT_FALSE(choice->BtnChoixImpression->isEnabled());
    EXPECT_FALSE(choice->BtnChoixModification->isEnabled());
    choice->hide();

    // With only TFrmRemChqs present, the one button that leads to it is enabled; the two others
    // need TFrmDmde.
    openers.Register({u"TFrmRemChqs"_s});
    auto payments = ui::Form::Create<TFrmReglts>(principal);
    payments->show();
    EXPECT_FALSE(payments->Btn_Cheque->isEnabled());
    EXPECT_FALSE(payments->Btn_HorsCheque->isEnabled());
    EXPECT_TRUE(payments->Btn_RemCheque->isEnabled());
    payments->hide();

    // The search chooser needs TFrmDmde as well, for its button and for its menu items.
    TFrmRepart search(principal);
    search.show();
    EXPECT_FALSE(search.BtnOuvEcrRechercheDocsBTNS->isEnabled());
    EXPECT_FALSE(search.Pmn_Supp_BC->isEnabled());
    search.hide();
}

TEST_F(LauncherTest, ThePrintOutputChoiceWritesYOrNAndCancelWritesNothing)
{
    // An unset value shows the box ticked, in line with the PDF being the default for printing.
    // The last row ticks the box and then cancels, so "N" must survive.
    const struct {
        QString before;
        bool shownTicked;
        bool tick;
        bool validate;
        QString after;
    } cases[] = {
        {u"N"_s, false, true, true, u"Y"_s},
        {u"Y"_s, true, false, true, u"N"_s},
        {QString(), true, true, true, u"Y"_s},
        {u"N"_s, false, true, false, u"N"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before.toStdString() + (c.tick ? " tick" : " untick"));
        // The setting lives both in the principal and in the registry; both are given the starting
        // value because both are compared afterwards.
        principal.DOSS_SCDECR_IMPR = c.before;
        EcritRegistreGlob(u"DOSS_SCDECR_IMPR"_s, c.before);
        auto form = ui::Form::Create<TFrmChx_ImprEcr>(principal);
        host.OnForm<TFrmChx_ImprEcr>([&](TFrmChx_ImprEcr &f) {
            EXPECT_EQ(f.Caption(), u"Sélection Écran Aperçu / Impression"_s);
            EXPECT_EQ(f.Chk_Module1->Checked(), c.shownTicked);
            // sSpeedButton2 validates and sSpeedButton1 cancels, as the expected values of the
            // last row show.
            f.Chk_Module1->SetChecked(c.tick);
            (c.validate ? f.sSpeedButton2 : f.sSpeedButton1)->click();
        });
        form->ShowModal();
        EXPECT_EQ(principal.DOSS_SCDECR_IMPR, c.after);
        EXPECT_EQ(LectRegistreGlob(u"DOSS_SCDECR_IMPR"_s), c.after);
    }
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(LauncherTest, TheSearchChooserSetsTheRequestFormsFirstPageForOneRequestOnly)
{
    openers.Register({u"TFrmDmde"_s});
    TFrmRepart search(principal);
    // Starts from "E" so that the "A" read after showing must have been written by the chooser
    // along with its default radio button.
    EcritRegistreDoss(u"Pos_Rech"_s, u"E"_s);
    search.show();
    EXPECT_TRUE(search.Rbt_Derniers->Checked());
    EXPECT_EQ(LectRegistreDoss(u"Pos_Rech"_s), u"A"_s);

    // The radio button decides the page letter and the menu item decides the rest. Mdf gives
    // TypeDde "3", Edt "2" and Supp "10"; Devis gives TypeDoc "3", BC "5", BL "4" and Fre "1".
    // Pmn_Supp_BC, for example, yields "10", "5" and, for the party, "2".
    const struct {
        ui::RadioButton *TFrmRepart::*radio;
        ui::MenuItem *TFrmRepart::*item;
        QString page, TypeDde, TypeDoc, IntgIdTbTiers;
    } cases[] = {
        {&TFrmRepart::Rbt_Montants, &TFrmRepart::Pmn_Mdf_Devis, u"D"_s, u"3"_s, u"3"_s, u"1"_s},
        {&TFrmRepart::Rbt_Nom, &TFrmRepart::Pmn_Edt_BC, u"B"_s, u"2"_s, u"5"_s, u"2"_s},
        {&TFrmRepart::Rbt_Nom_Date, &TFrmRepart::Pmn_Supp_BL, u"F"_s, u"10"_s, u"4"_s, u"1"_s},
        {&TFrmRepart::Rbt_Pieces, &TFrmRepart::Pmn_Edt_Fre, u"E"_s, u"2"_s, u"1"_s, u"1"_s},
        {&TFrmRepart::Rbt_Dates, &TFrmRepart::Pmn_Supp_BC, u"C"_s, u"10"_s, u"5"_s, u"2"_s},
        {&TFrmRepart::Rbt_Derniers, &TFrmRepart::Pmn_Mdf_BL, u"A"_s, u"3"_s, u"4"_s, u"1"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        // Each menu command closes the chooser, so it is shown again for the next row.
        search.show();
        (search.*c.radio)->click();
        // The page is written as soon as the radio button is clicked, before a command is chosen.
        EXPECT_EQ(LectRegistreDoss(u"Pos_Rech"_s), c.page);
        (search.*c.item)->Click();
        ASSERT_FALSE(openers.Seen.empty());
        const OpenersTest::Opened &o = openers.Seen.back();
        EXPECT_EQ(o.PosRech, c.page) << "read by the request form as it shows";
        EXPECT_EQ(o.Request.value(u"TypeDde"_s), c.TypeDde);
        EXPECT_EQ(o.Request.value(u"TypeDoc"_s), c.TypeDoc);
        EXPECT_EQ(o.Request.value(u"IntgIdTbTiers"_s), c.IntgIdTbTiers);
        EXPECT_FALSE(search.isVisible());
        // The page is emptied after the request form returns; the recorder saw the letter because
        // it ran before that.
        EXPECT_EQ(LectRegistreDoss(u"Pos_Rech"_s), QString()) << "the request form's own default next time";
    }
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(LauncherTest, ThePaymentsChooserRunsOneCommandAndCloses)
{
    openers.Register({u"TFrmDmde"_s, u"TFrmRemChqs"_s});
    // Both cheque and non-cheque payments go to TFrmDmde and differ in TypeSousDde; the third
    // button opens another form and sends no such field.
    const struct {
        ui::Button *TFrmReglts::*button;
        QString form, TypeSousDde;
    } cases[] = {
        {&TFrmReglts::Btn_Cheque, u"TFrmDmde"_s, u"CHQ"_s},
        {&TFrmReglts::Btn_HorsCheque, u"TFrmDmde"_s, u"HCHQ"_s},
        {&TFrmReglts::Btn_RemCheque, u"TFrmRemChqs"_s, QString()},
    };
    for (const auto &c : cases) {
        auto form = ui::Form::Create<TFrmReglts>(principal);
        host.OnForm<TFrmReglts>([&](TFrmReglts &f) { (f.*c.button)->click(); });
        form->ShowModal();
        ASSERT_FALSE(openers.Seen.empty());
        EXPECT_EQ(openers.Seen.back().Form, c.form);
        EXPECT_EQ(openers.Seen.back().Request.value(u"TypeSousDde"_s), c.TypeSousDde);
    }
    // Entry 0 is the cheque request, whose remaining fields are fixed by the chooser.
    EXPECT_EQ(openers.Seen[0].Request.value(u"TypeDde"_s), u"0"_s);
    EXPECT_EQ(openers.Seen[0].Request.value(u"TypeDoc"_s), u"1"_s);
    EXPECT_EQ(openers.Seen[0].Request.value(u"IntgIdTbTiers"_s), u"1"_s);

    auto form = ui::Form::Create<TFrmReglts>(principal);
    host.OnForm<TFrmReglts>([](TFrmReglts &f) { f.Btn_Close->click(); });
    form->ShowModal();
    // Still the three requests of the loop: closing the chooser adds none.
    EXPECT_EQ(openers.Seen.size(), 3u);
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

} // namespace
