/*
 * Drives the main window's document grid as a user would, with real clicks on rows, tab buttons
 * and menu items, and checks what the operations ask for. The forms they open are replaced by
 * openers that append each request to one shared list, and messages go to the scripted host, so a
 * test reads both to see the outcome. The usual path is to show a tab, click a row, run the
 * operation, then compare the request, the rows in the database and the grid. A click fills the
 * window's selection and a refresh drops it, so a further operation on a row needs a new click.
 */
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/principal/commands.h"
#include "app/core/services/app_settings.h"
#include "app/core/openers/form_openers.h"
#include "app/core/openers/print_request.h"
#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "app/principal/principal_data_fixture.h"
#include "support/print_job.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// SetUp registers an opener for these names and TearDown removes the same ones. A new operation
// that opens another form needs its name here, or its request is not recorded.
const QStringList kForms = {u"TMainForm"_s, u"TFrmLwDoc"_s, u"TFrmListSaiFre"_s, u"TFrmComment"_s,
                            u"TFrmPresDoc"_s, u"TFrmEnvoiMail"_s};
const QString kNoSelection = u"Remarque - Pas de sélection de ligne..."_s;
const QString kSelectText = u"Sélectionnez une ligne sur la liste.\rOu Utilisez le menu clic-droit sur la grille."_s;

// A print job of one document, as the print engine's opener receives it.
TTravailImpression PrintJob(int id, int kind, TAffichage shown)
{
    // The job always covers one document; the display mode is set afterwards because it is what
    // differs between printing and mailing.
    TTravailImpression job = TravailImpression({id}, 1, static_cast<TSorteDoc>(kind), u"N"_s);
    job.Affichage = shown;
    return job;
}

// A company with two invoices (5 printed, 6 not, both waiting for their
// validation), a quote, a delivery note and an order, the main window shown
// on its first tab, and every form the operations open registered as a fake
// that records what it was asked.
class GridActionsTest : public CompanyDataTest {
protected:
    // Requests in the order they were made. Tests that loop over cases clear it first, so that the
    // expected size stays 1.
    std::vector<std::pair<QString, TFormRequest>> opened;

    void SetUp() override
    {
        // The base set-up runs before rows are written. TearDown goes the other way round: openers
        // out first, then the base.
        CompanyDataTest::SetUp();
        // The rows differ where the tests need it: 5 is printed and 6 is not, which decides
        // whether the lock applies, and the parties 12 and 13 show which row a request was built
        // from.
        Company("TbFre", {{"TbDoc_NmIdDoc", "5"}, {"TbDoc_NmIdCltFeur", "12"}, {"TbDoc_RefExt", "F5"},
                          {"TbDoc_NomIdentifiant", "Crémerie"}, {"TbDoc_Total_ttc", "120"},
                          {"TbDoc_Edite", "Y"}, {"TbDoc_Validee", "N"}});
        Company("TbFre", {{"TbDoc_NmIdDoc", "6"}, {"TbDoc_NmIdCltFeur", "13"}, {"TbDoc_RefExt", "F6"},
                          {"TbDoc_NomIdentifiant", "Boulangerie"}, {"TbDoc_Total_ttc", "80"},
                          {"TbDoc_Edite", "N"}, {"TbDoc_Validee", "N"}, {"TbDoc_CodeEtat", "0"}});
        Company("TbDev", {{"TbDoc_NmIdDoc", "7"}, {"TbDoc_NmIdCltFeur", "12"}, {"TbDoc_CodeEtat", "3"}});
        Company("TbBdl", {{"TbDoc_NmIdDoc", "8"}, {"TbDoc_NmIdCltFeur", "12"}, {"TbDoc_CodeEtat", "2"},
                          {"TbDoc_Ref_Comt", "4"}});
        Company("TbBdC", {{"TbDoc_NmIdDoc", "9"}, {"TbDoc_NmIdCltFeur", "3"}});
        // The opener keeps a pointer to this fixture, so it must not stay registered after the
        // test; the name is copied into it because the loop variable ends with each round.
        for (const QString &form : kForms)
            TFormOpeners::Instance().Register(form, [this, form](TPrincipal &, const TFormRequest &r) {
                opened.emplace_back(form, r);
                return 1;
            });
        // Called after the registration, because it is this call that enables the controls whose
        // form is registered.
        principal.MajActionsOnglets();
        principal.resize(1100, 600);
        principal.show();
        // Click works with pixel positions, which are right only once the window is laid out.
        QCoreApplication::processEvents(); // lays the shown window out, no timers involved
        ShowTab(0);
    }
    void TearDown() override
    {
        for (const QString &form : kForms)
            TFormOpeners::Instance().Unregister(form);
        CompanyDataTest::TearDown();
    }

    ui::Grid &Grid() { return *principal.NextGridPal; }
    void ShowTab(int index)
    {
        // The change handler is called directly as well, so the tab is refreshed even when its
        // index was already the active one.
        principal.MultiPagePpal->SetActivePageIndex(index);
        principal.MultiPagePpalChange(principal.MultiPagePpal);
    }
    // Clicks the row that lists document id, as the user does.
    void Click(int id)
    {
        // Column 0 holds the document id. The click lands in column 3, slightly inside the cell,
        // and nothing is scrolled, so the row must be in view. The window must then report this id
        // as its selection. A failure in here ends only this helper: the calling test goes on.
        for (int row = 0; row < Grid().RowCount(); ++row)
            if (Grid().Cell(0, row).toInt() == id) {
                QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                                  QPoint(Grid().columnViewportPosition(3) + 20,
                                         Grid().rowViewportPosition(row) + 5));
                ASSERT_EQ(principal.FrmPIdDoc, id);
                return;
            }
        FAIL() << "no row for document " << id;
    }
    // The documents the grid lists, by id.
    QStringList Ids()
    {
        // Sorted as numbers so that the grid's own order does not matter; sorted as texts, 10
        // would come before 9.
        std::vector<int> ids;
        for (int row = 0; row < Grid().RowCount(); ++row)
            ids.push_back(Grid().Cell(0, row).toInt());
        std::sort(ids.begin(), ids.end());
        QStringList texts;
        for (const int id : ids)
            texts << QString::number(id);
        return texts;
    }
    ui::Button *Button(int tab, const char *name)
    {
        // Button(0, "Mail") looks for the child named BtnTab0Mail and gives a null pointer when
        // there is none.
        return principal.findChild<ui::Button *>(u"BtnTab"_s + QString::number(tab) + QLatin1String(name));
    }
    static QStringList Captions(const QWidget &parent)
    {
        QStringList captions;
        for (const QAction *action : parent.actions())
            captions << action->text();
        return captions;
    }
    QString Db(const QString &sql) { return principal.InterroX(sql); }
    // Expects one dialog since the start of the test, not one more, and no form opened. The ASSERT
    // protects the reads of the first entry.
    void ExpectOnlyNoSelection(const QString &text = kSelectText)
    {
        ASSERT_EQ(host.Dialogs().size(), 1u);
        EXPECT_EQ(host.Dialogs()[0].Title, kNoSelection);
        EXPECT_EQ(host.Dialogs()[0].Text, text);
        EXPECT_TRUE(opened.empty());
    }
};

TEST_F(GridActionsTest, EveryOperationWithoutAClickedRowAsksForOne)
{
    struct Case {
        const char *name;
        std::function<void(TPrincipal &)> run;
        QString text;
    };
    // Differs from kSelectText in one letter, the small u of utilisez; the texts are compared
    // exactly, so the state operation needs its own.
    const QString small = u"Sélectionnez une ligne sur la liste.\rOu utilisez le menu clic-droit sur la grille."_s;
    const std::vector<Case> cases = {
        {"print", [](TPrincipal &p) { p.FrmPpalEditionDocX(sortes::Facture, 1, false); }, kSelectText},
        {"mail", [](TPrincipal &p) { p.FrmPpalEditionDocX(sortes::Facture, 1, true); }, kSelectText},
        {"convert", [](TPrincipal &p) { p.ConversionDocGrille(sortes::Facture); }, kSelectText},
        {"copy", [](TPrincipal &p) { p.CopieSurDocGrille(sortes::Facture); }, kSelectText},
        {"modify", [](TPrincipal &p) { p.ModifDocGrille(sortes::Facture); }, kSelectText},
        {"state", [](TPrincipal &p) { p.ModifDocCommentEtat(sortes::Facture); }, small},
        {"validate", [](TPrincipal &p) { p.BtnTab2ValidationClick(nullptr); }, kSelectText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A host of its own for each case takes the dialogs while it lives. The count starts at 0
        // every time, and the fixture's host stays empty for the check at the end of the test.
        ui::ScriptedHost local;
        // A refused operation makes Handler give false; one that runs to its end gives true, even
        // if it did nothing.
        EXPECT_FALSE(Handler([&] { c.run(principal); }));
        ASSERT_EQ(local.Dialogs().size(), 1u);
        EXPECT_EQ(local.Dialogs()[0].Title, kNoSelection);
        EXPECT_EQ(local.Dialogs()[0].Text, c.text);
    }
    EXPECT_TRUE(opened.empty());

    // A document clicked before the grid was refreshed is no selection either.
    Click(6);
    // The refresh drops the selection made by the click, although document 6 is still listed.
    principal.MajNgTabul(QString());
    EXPECT_FALSE(Handler([&] { principal.ModifDocGrille(sortes::Facture); }));
    ExpectOnlyNoSelection();
}

TEST_F(GridActionsTest, PrintingAndMailingHandTheClickedDocumentToThePrintEngine)
{
    Click(6);
    principal.DOSS_SCDECR_IMPR = u"N"_s;
    // The last argument separates printing from mailing: false gives a preview job, true gives a
    // PDF job that carries mail data.
    EXPECT_TRUE(Handler([&] { principal.FrmPpalEditionDocX(sortes::Facture, 1, false); }));
    principal.DOSS_SCDECR_IMPR = u"Y"_s;
    EXPECT_TRUE(Handler([&] { principal.FrmPpalEditionDocX(sortes::Facture, 1, true); }));

    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].first, u"TMainForm"_s);
    EXPECT_EQ(TravailDe(opened[0].second), PrintJob(6, 1, TAffichage::Apercu));

    // Same document and kind as the preview; only the display mode and the mail part differ. The
    // date is read back from the window, since the fixture stores none for invoice 6.
    TTravailImpression mail = PrintJob(6, 1, TAffichage::Pdf);
    mail.Mail = TImpressionMail{u"DCC"_s, principal.FrmPStrDateDoc, u"F6"_s};
    EXPECT_EQ(TravailDe(opened[1].second), mail);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(GridActionsTest, ConversionOpensTheConversionFormAndAlwaysRefreshesTheGrid)
{
    struct Case {
        int tab, kind, id;
        QString from, to;
    };
    // The target depends on the origin: an invoice becomes a delivery note, while a quote and a
    // delivery note both become an invoice.
    for (const Case &c : {Case{0, 1, 6, u"FR"_s, u"BL"_s}, Case{3, 3, 7, u"DV"_s, u"FR"_s},
                          Case{4, 4, 8, u"BL"_s, u"FR"_s}}) {
        SCOPED_TRACE(c.kind);
        opened.clear();
        ShowTab(c.tab);
        Click(c.id);
        EXPECT_TRUE(Handler([&] { principal.ConversionDocGrille(static_cast<TSorteDoc>(c.kind)); }));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, u"TFrmLwDoc"_s);
        // The document travels as a typed object, not as text keys. The pointer is checked before
        // use because it is null when the request holds no such object.
        const auto *doc = opened[0].second.Remis<TDocumentAConvertir>();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->IdDoc, c.id);
        EXPECT_EQ(CodeSorte(doc->Origine), c.from);
        EXPECT_EQ(CodeSorte(doc->Destination), c.to);
    }

    // Orders do not convert: the grid is only refreshed.
    opened.clear();
    ShowTab(5);
    Click(9);
    // Added after the tab was filled, so document 10 can appear in the grid only through the
    // refresh at the end of the conversion.
    Company("TbBdC", {{"TbDoc_NmIdDoc", "10"}});
    EXPECT_TRUE(Handler([&] { principal.ConversionDocGrille(sortes::BonCommande); }));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Ids(), (QStringList{u"9"_s, u"10"_s}));

    // A refused selection refreshes it too.
    Company("TbBdC", {{"TbDoc_NmIdDoc", "11"}});
    // Set to 0 by hand, which counts as no selection. Row 11 was added just before, so its
    // presence below proves the refresh after the refusal.
    principal.FrmPIdDoc = 0;
    EXPECT_FALSE(Handler([&] { principal.ConversionDocGrille(sortes::BonCommande); }));
    EXPECT_EQ(Ids(), (QStringList{u"9"_s, u"10"_s, u"11"_s}));
    EXPECT_TRUE(opened.empty());
    // The single dialog of the whole test is that of the refusal; the three conversions and the
    // order without a target showed none.
    EXPECT_EQ(host.Dialogs().size(), 1u);
}

TEST_F(GridActionsTest, APrintedInvoiceUnderTheLockIsNotModified)
{
    // With this setting at Y, an invoice whose TbDoc_Edite is Y can no longer be modified. Invoice
    // 5 is such a row, invoice 6 is not.
    principal.OK_BLOQ_SAIMODFRES_YN = u"Y"_s;
    Click(5);
    const QString before = Db(u"SELECT TbDoc_Edite FROM TbFre WHERE TbDoc_NmIdDoc = 5"_s);
    EXPECT_FALSE(Handler([&] { principal.ModifDocGrille(sortes::Facture); }));
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Kind, ui::ScriptedHost::DialogKind::Message);
    EXPECT_EQ(host.Dialogs()[0].Text, u"La facture [Editée] ne peut pas être modifiée."_s);
    EXPECT_TRUE(opened.empty());
    // The refusal must leave the printed mark as it was and both invoices in the list.
    EXPECT_EQ(Db(u"SELECT TbDoc_Edite FROM TbFre WHERE TbDoc_NmIdDoc = 5"_s), before);
    EXPECT_EQ(Ids(), (QStringList{u"5"_s, u"6"_s}));

    // The invoice not printed opens; a copy of the printed one does too.
    Click(6);
    EXPECT_TRUE(Handler([&] { principal.ModifDocGrille(sortes::Facture); }));
    // The lock does not stop a copy: the request names 5 as its source and adds CopieDocX, which
    // tells it apart from a modification.
    Click(5);
    EXPECT_TRUE(Handler([&] { principal.CopieSurDocGrille(sortes::Facture); }));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].second.value(u"IdDocEnModif"_s), u"6"_s);
    EXPECT_EQ(opened[1].second.value(u"CopieDocX"_s), u"Y"_s);
    EXPECT_EQ(opened[1].second.value(u"IdDocEnModif"_s), u"5"_s);
}

TEST_F(GridActionsTest, ModifyAndCopyOpenTheHeaderEntryOnTheSelectedDocument)
{
    // Builds the whole expected request. The action M and the party type 1 are the same for the
    // four kinds, even for the order. The maps are compared as a whole, so an extra or missing key
    // fails too.
    const auto modify = [](const QString &kind, const QString &id, const QString &party) {
        return TFormRequest{{u"IdTypeDocTrait"_s, kind},   {u"EdtTypeAction"_s, u"M"_s},
                            {u"IdTypeTiers"_s, u"1"_s},   {u"IdDocEnModif"_s, id},
                            {u"IdCltFeurEnModif"_s, party}};
    };
    // With the lock off, the printed invoice 5 opens like any other.
    principal.OK_BLOQ_SAIMODFRES_YN = u"N"_s;
    Click(5);
    EXPECT_TRUE(Handler([&] { principal.ModifDocGrille(sortes::Facture); }));
    struct Case {
        int tab, kind, id;
        QString party;
    };
    // The order has party 3 where the others have 12, so a party kept from the previous row would
    // show.
    for (const Case &c : {Case{3, 3, 7, u"12"_s}, Case{4, 4, 8, u"12"_s}, Case{5, 5, 9, u"3"_s}}) {
        ShowTab(c.tab);
        Click(c.id);
        EXPECT_TRUE(Handler([&] { principal.ModifDocGrille(static_cast<TSorteDoc>(c.kind)); }));
    }
    // Checked before the entries are read by index. The order is that of the calls: the invoice
    // first, then the three cases.
    ASSERT_EQ(opened.size(), 4u);
    for (const auto &[form, request] : opened)
        EXPECT_EQ(form, u"TFrmListSaiFre"_s);
    EXPECT_EQ(opened[0].second, modify(u"1"_s, u"5"_s, u"12"_s));
    EXPECT_EQ(opened[1].second, modify(u"3"_s, u"7"_s, u"12"_s));
    EXPECT_EQ(opened[2].second, modify(u"4"_s, u"8"_s, u"12"_s));
    EXPECT_EQ(opened[3].second, modify(u"5"_s, u"9"_s, u"3"_s));

    // The refresh after a modification leaves no row selected.
    opened.clear();
    EXPECT_FALSE(Handler([&] { principal.CopieSurDocGrille(sortes::BonCommande); }));
    EXPECT_TRUE(opened.empty());
    Click(9);
    EXPECT_TRUE(Handler([&] { principal.CopieSurDocGrille(sortes::BonCommande); }));
    // A copy is the modify request plus one key; the action stays M.
    TFormRequest copy = modify(u"5"_s, u"9"_s, u"3"_s);
    copy.insert(u"CopieDocX"_s, u"Y"_s);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, copy);
    // The one dialog comes from the copy tried without a selection.
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Title, kNoSelection);
}

TEST_F(GridActionsTest, ARowWithoutItsIdsIsNotOpened)
{
    // A document without a party cannot be modified: its party is unknown.
    Company("TbFre", {{"TbDoc_NmIdDoc", "20"}, {"TbDoc_Validee", "N"}});
    // The row was written after the tab was filled, so the grid must be refreshed before it can be
    // clicked.
    principal.MajNgTabul(QString());
    Click(20);
    EXPECT_FALSE(Handler([&] { principal.ModifDocGrille(sortes::Facture); }));
    // Clicked again so that the second operation starts from a selected row, whatever the first
    // refusal left behind.
    Click(20);
    EXPECT_FALSE(Handler([&] { principal.ModifDocCommentEtat(sortes::Facture); }));
    ASSERT_EQ(host.Dialogs().size(), 2u);
    for (const auto &dialog : host.Dialogs()) {
        EXPECT_EQ(dialog.Title, u"Remarque..."_s);
        EXPECT_EQ(dialog.Text,
                  u"[Tiers non identifié]\rLe tiers modifié ne peut pas être identifié. Relancez l'application."_s);
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(GridActionsTest, StateAndCommentOpenInCreateOrModifyMode)
{
    struct Case {
        int tab;
        TSorteDoc kind;
        int id, party;
        bool modification;
        int comt, etat;
    };
    // No comment and state 0: create. A state without a comment: modify with
    // comment 0. Both: modify.
    const std::vector<Case> cases = {{0, sortes::Facture, 6, 13, false, 0, 0},
                                     {3, sortes::Devis, 7, 12, true, 0, 3},
                                     {4, sortes::BonLivraison, 8, 12, true, 4, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        opened.clear();
        ShowTab(c.tab);
        Click(c.id);
        EXPECT_TRUE(Handler([&] { principal.ModifDocCommentEtat(c.kind); }));
        // Fields are named because several are plain numbers next to each other and easy to swap.
        // Document 8, for example, has comment 4 and state 2.
        const TOuvertureCommentaire expected{.IdTypeDoc = c.kind,
                                             .IdRefDoc = c.id,
                                             .IdRefTiers = c.party,
                                             .Modification = c.modification,
                                             .IdComt = c.comt,
                                             .IdEtat = c.etat};
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, formes::EtatCommentaire);
        EXPECT_EQ(RemiseDe<TOuvertureCommentaire>(opened[0].second), expected);
        // Everything is in the typed object, so the text part of the request must stay empty.
        EXPECT_TRUE(opened[0].second.isEmpty());
    }
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(GridActionsTest, ValidationSetsTheFlagAndTheInvoiceLeavesTheTab)
{
    ShowTab(2);
    // This tab lists the invoices whose TbDoc_Validee is N, which at the start are both.
    ASSERT_EQ(Ids(), (QStringList{u"5"_s, u"6"_s}));
    // No row is clicked yet: the button must ask for one, change no flag and keep the list as it
    // is.
    principal.BtnTab2Validation->click();
    EXPECT_EQ(Db(u"SELECT COUNT(*) FROM TbFre WHERE TbDoc_Validee = 'Y'"_s), u"0"_s);
    ExpectOnlyNoSelection();
    EXPECT_EQ(Ids(), (QStringList{u"5"_s, u"6"_s}));

    Click(6);
    principal.BtnTab2Validation->click();
    EXPECT_EQ(Db(u"SELECT TbDoc_Validee FROM TbFre WHERE TbDoc_NmIdDoc = 6"_s), u"Y"_s);
    // The update must reach the clicked invoice only.
    EXPECT_EQ(Db(u"SELECT TbDoc_Validee FROM TbFre WHERE TbDoc_NmIdDoc = 5"_s), u"N"_s);
    ASSERT_EQ(host.Dialogs().size(), 2u);
    // Index 1, because the dialog at 0 is the earlier request for a selection.
    EXPECT_EQ(host.Dialogs()[1].Title, u"Remarque"_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Document Validé.\r"_s);
    EXPECT_EQ(Ids(), (QStringList{u"5"_s}));
}

TEST_F(GridActionsTest, AnInvoiceDeletedSinceItsClickIsNotAnnouncedAsValidated)
{
    ShowTab(2);
    Click(6);
    // Deletes the row behind the grid's back: the window still has 6 as its selection.
    principal.ExeSqlX(u"TbFre"_s, u"DELETE FROM TbFre WHERE TbDoc_NmIdDoc = 6"_s);
    // Not treated as a refusal, so Handler gives true. With no row left to validate there is no
    // success message, and the refresh takes 6 out of the list.
    EXPECT_TRUE(Handler([&] { principal.BtnTab2ValidationClick(nullptr); }));
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_EQ(Ids(), (QStringList{u"5"_s}));
}

TEST_F(GridActionsTest, PresentationOpensThePageOfTheKind)
{
    struct Case {
        TSorteDoc kind;
        int page;
        TZonePresentation zone;
    };
    // Pages 1 to 4 stand for logo, style, sender and footer. The page does not depend on the kind;
    // pairing one with the other covers the four kinds and the four pages in four calls instead of
    // sixteen.
    const std::vector<Case> cases = {
        {sortes::Facture, 1, TZonePresentation::Logo},
        {sortes::Devis, 2, TZonePresentation::Style},
        {sortes::BonLivraison, 3, TZonePresentation::Emetteur},
        {sortes::BonCommande, 4, TZonePresentation::Pied},
    };
    for (const Case &c : cases) {
        opened.clear();
        EXPECT_TRUE(Handler([&] { principal.PresentationDocGrille(c.kind, c.page); }));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, u"TFrmPresDoc"_s);
        const auto *o = opened[0].second.Remis<TOuverturePresentation>();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(*o, (TOuverturePresentation{c.kind, c.zone}));
        EXPECT_TRUE(opened[0].second.isEmpty()) << "no page control named";
    }
    // Kinds without presentation settings, and pages that do not exist.
    opened.clear();
    // Two kinds that have no presentation, then the two page numbers just outside 1 to 4. They are
    // ignored without a message, so Handler still gives true.
    for (const auto &[kind, page] : {std::pair{2, 1}, {9, 1}, {1, 0}, {1, 5}})
        EXPECT_TRUE(Handler([&] { principal.PresentationDocGrille(static_cast<TSorteDoc>(kind), page); }));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(GridActionsTest, TabButtonsAndMenusHaveTheirCaptions)
{
    // Position in the list is the tab index. The captions are compared to the letter, including
    // the first tab's Autres actions without dots.
    const std::vector<QStringList> buttons = {
        {u"Réedition"_s, u"Envoi / Mail"_s, u"Autres actions"_s},
        {u"Réedition"_s, u"Editer la facture"_s, u"Envoi / Mail"_s, u"Autres actions ..."_s},
        {u"Validation"_s, u"Envoi / Mail"_s, u"Autres actions ..."_s},
        {u"Réedition"_s, u"Envoi / Mail"_s, u"Autres actions ..."_s},
        {u"Réedition"_s, u"Envoi / Mail"_s, u"Autres actions ..."_s},
        {u"Créer"_s, u"Envoi / Mail"_s, u"Autres actions ..."_s},
    };
    const QString state = u"Modifier Etat, Commentaire ..."_s;
    // Small differences are part of the expected text, such as the double space in one print
    // caption of tab 4 and the space after the dots in the copy caption of tab 5.
    const std::vector<QStringList> menus = {
        {u"Convertir en B.L."_s, u"Modifier ..."_s, u"Supprimer ..."_s, u"Imprimer - Visualiser ..."_s,
         u"Envoi / Mail ..."_s, u"Copie Sur ..."_s, u"Présentation [Factures] ..."_s, state},
        {u"Editer - Visualiser ..."_s, u"Envoi / Mail ..."_s, u"Convertir en B.L."_s, u"Modifier ..."_s,
         u"Supprimer ..."_s, u"Copie Sur ..."_s, u"Présentation [Factures] ..."_s, state},
        {u"Valider la facture ..."_s, u"Convertir en B.L."_s, u"Imprimer ..."_s, u"Envoi / Mail ..."_s,
         u"Modifier ..."_s, u"Supprimer ..."_s, u"Copie Sur ..."_s, u"Présentation [Factures]..."_s, state},
        {u"Convertir en Facture ..."_s, u"Modifier ..."_s, u"Supprimer ..."_s, u"Imprimer - Visualiser ..."_s,
         u"Envoi / Mail ..."_s, u"Copie Sur ..."_s, u"Présentation [Devis] ..."_s, state},
        {u"Convertir en facture ..."_s, u"Modifier ..."_s, u"Supprimer ..."_s, u"Imprimer - Visualiser  ..."_s,
         u"Envoi / Mail ..."_s, u"Copie Sur ..."_s, u"Présentation [B.L.] ..."_s, state},
        {u"Imprimer - visualiser ..."_s, u"Envoi / Mail ..."_s, u"Modifier ..."_s, u"Supprimer ..."_s,
         u"Copie Sur ... "_s, u"Présentation [B. Cdes] ..."_s, state},
    };
    const QStringList presentation = {u"Logo ..."_s, u"En-Tête [Présentation - Style] ..."_s,
                                      u"En-Tête [Adresse Emetteur] ..."_s, u"Pied - Mentions bas de page ..."_s};
    // Tab 1 shows the sender's address before the style; the other five tabs have it the other way
    // round.
    const QStringList addressFirst = {presentation[0], presentation[2], presentation[1], presentation[3]};
    ui::PopupMenu *popups[] = {principal.PopMenuTab0, principal.PopMenuTab1, principal.PopMenuTab2,
                               principal.PopMenuTab3, principal.PopMenuTab4, principal.PopMenuTab5};
    for (int tab = 0; tab < 6; ++tab) {
        SCOPED_TRACE(tab);
        QStringList captions;
        // The buttons come in the order of the object tree, so this checks their order as well as
        // their texts.
        for (const ui::Button *button : principal.MultiPagePpal->Page(tab)->findChildren<ui::Button *>())
            captions << button->text();
        EXPECT_EQ(captions, buttons[tab]);
        EXPECT_EQ(Captions(*popups[tab]), menus[tab]);
        // The submenu is found by having a menu, not by its caption, which changes from tab to
        // tab. It stays null if there is none, hence the check before use.
        const QMenu *sub = nullptr;
        for (const QAction *action : popups[tab]->actions())
            if (action->menu())
                sub = action->menu();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(Captions(*sub), tab == 1 ? addressFirst : presentation);
    }
}

TEST_F(GridActionsTest, EachControlIsEnabledWhenItsFormIsRegistered)
{
    // Delete, validate and the menus need no form of their own.
    const QStringList always = {u"Supprimer ..."_s, u"Valider la facture ..."_s};
    // Run twice, with the forms registered and without, so that a control that is enabled in both
    // cases by mistake is noticed.
    const auto check = [&](bool registered) {
        // Registering or removing a form does not touch the controls by itself; this call works
        // out their state again.
        principal.MajActionsOnglets();
        ui::PopupMenu *popups[] = {principal.PopMenuTab0, principal.PopMenuTab1, principal.PopMenuTab2,
                                   principal.PopMenuTab3, principal.PopMenuTab4, principal.PopMenuTab5};
        for (int tab = 0; tab < 6; ++tab) {
            SCOPED_TRACE(tab);
            for (const ui::Button *button : principal.MultiPagePpal->Page(tab)->findChildren<ui::Button *>()) {
                SCOPED_TRACE(button->text().toStdString());
                const QString caption = button->text();
                // This button follows a command of the main window, not one of the registered
                // forms, so its expected state is asked for rather than fixed.
                if (caption == u"Créer"_s)
                    EXPECT_EQ(button->isEnabled(), CommandeDisponible(u"LnkBdcNouveauClick"_s));
                else if (caption.startsWith(u"Autres actions"_s) || caption == u"Validation"_s)
                    EXPECT_TRUE(button->isEnabled());
                else
                    EXPECT_EQ(button->isEnabled(), registered);
            }
            for (const QAction *action : popups[tab]->actions()) {
                SCOPED_TRACE(action->text().toStdString());
                EXPECT_EQ(action->isEnabled(), always.contains(action->text()) || registered);
                // The item that holds the submenu is checked like the others above, and its
                // entries follow the same registration.
                if (action->menu()) {
                    for (const QAction *item : action->menu()->actions())
                        EXPECT_EQ(item->isEnabled(), registered);
                }
            }
        }
    };
    check(true);
    // TearDown removes the same names once more, so removing an absent name has to be harmless.
    for (const QString &form : kForms)
        TFormOpeners::Instance().Unregister(form);
    check(false);
}

// The company opened after the window was made: its layouts decide.
TEST_F(GridActionsTest, ComingBackToTheWindowKeepsTheTabTheUserChose)
{
    principal.Settings = std::make_unique<TAppSettings>();
    // The stored page is 0 while the user goes to tab 2; if activation applied the stored page
    // again, the check below would see 0.
    principal.Settings->FLastPageIndex = 0;
    ShowTab(2);
    // Two rounds, so that both the first return to the window and a later one are covered.
    for (int i = 0; i < 2; ++i) {
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&principal);
        QCoreApplication::processEvents();
        EXPECT_EQ(principal.MultiPagePpal->ActivePageIndex(), 2);
    }
}

TEST_F(GridActionsTest, TabButtonsFollowTheLayoutsOfTheCompanyOpened)
{
    bool layouts = false;
    // The check refers to the local variable, so it must be taken out again before the test ends.
    // Only EXPECT is used in between, because an ASSERT could leave early and skip the reset.
    InstallerImpressionDisponible([&](int) { return layouts; });
    principal.MajActionsOnglets();
    EXPECT_FALSE(Button(0, "Reedition")->isEnabled());
    EXPECT_FALSE(Button(0, "Mail")->isEnabled());
    layouts = true;
    // No direct call to MajActionsOnglets this time: showing the tab must be enough to take up the
    // new answer.
    ShowTab(0);
    EXPECT_TRUE(Button(0, "Reedition")->isEnabled());
    EXPECT_TRUE(Button(0, "Mail")->isEnabled());
    InstallerImpressionDisponible({});
}

TEST_F(GridActionsTest, TabControlsRunTheirOperationOnTheKindOfTheTab)
{
    struct Case {
        int tab, id;
        const char *button;
        int kind;
        bool mail;
    };
    // Tabs 0 to 2 all work on invoices, kind 1, while tabs 3, 4 and 5 stand for kinds 3, 4 and 5.
    // The last value says whether the job must carry mail data.
    const std::vector<Case> cases = {
        {0, 6, "Reedition", 1, false}, {0, 6, "Mail", 1, true},   {1, 6, "Editer", 1, false},
        {2, 6, "Mail", 1, true},       {3, 7, "Reedition", 3, false}, {4, 8, "Mail", 4, true},
        {5, 9, "Mail", 5, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab);
        opened.clear();
        ShowTab(c.tab);
        Click(c.id);
        ui::Button *button = Button(c.tab, c.button);
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, u"TMainForm"_s);
        // Only the document, the kind and the presence of mail are compared here; the full jobs
        // are checked in the printing and mailing test.
        const TTravailImpression job = TravailDe(opened[0].second);
        EXPECT_EQ(job.Entrees, std::vector<int>{c.id});
        EXPECT_EQ(job.TypIdDoc, c.kind);
        EXPECT_EQ(job.Mail.has_value(), c.mail);
    }

    // The menu items too: the state of a quote, the presentation of orders.
    opened.clear();
    ShowTab(3);
    Click(7);
    // Triggered by name without opening a menu. The state item uses the quote clicked in tab 3;
    // the presentation item belongs to tab 5, which is not shown, and still gives the order kind,
    // so the kind comes from the item and not from the active tab.
    principal.findChild<ui::MenuItem *>(u"MnTab3Etat"_s)->trigger();
    principal.findChild<ui::MenuItem *>(u"MnTab5PresentationPied"_s)->trigger();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(RemiseDe<TOuvertureCommentaire>(opened[0].second).IdTypeDoc, sortes::Devis);
    const auto *pied = opened[1].second.Remis<TOuverturePresentation>();
    ASSERT_NE(pied, nullptr);
    EXPECT_EQ(*pied, (TOuverturePresentation{sortes::BonCommande, TZonePresentation::Pied}));
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(GridActionsTest, OtherActionsShowTheTabMenuOverTheButton)
{
    ShowTab(3);
    ui::Button *button = Button(3, "AutresActions");
    ASSERT_NE(button, nullptr);
    // The click must return while the menu is still open, or the lines below would not run.
    button->click();
    EXPECT_TRUE(principal.PopMenuTab3->isVisible());
    // The menu's top left corner is the button's own, in screen coordinates, so it covers the
    // button instead of hanging below it.
    EXPECT_EQ(principal.PopMenuTab3->pos(), button->mapToGlobal(QPoint(0, 0)));
    // Closed by hand so that no open popup takes the mouse input of a later test.
    principal.PopMenuTab3->hide();
}

} // namespace
