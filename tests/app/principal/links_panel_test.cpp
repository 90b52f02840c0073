/*
 * Drives the panel of shortcuts on the main window: two grids side by side, where NextGrid2 holds
 * name, path and id, and NextGrid1 holds the icons with the same id. Links are stored in
 * TbLinkPpal and reach the grids through MajListeLnkPpal. A click on a name opens the target, a
 * click on an icon opens TLinkPpalFrm to change it, and the last row adds a link. Addresses go to
 * a hook that collects them, and forms are filled in by callbacks given to the scripted host.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "app/forms/link_ppal_frm.h"
#include "app/principal/links_panel.h"
#include "app/shell/openers.h"
#include "db/query/query.h"
#include "platform/shell/shell.h"
#include "app/principal/principal_data_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAjout = u"Ajout de liens vers internet, des raccourcis fichiers ..."_s;

class LinksPanelTest : public CompanyDataTest {
protected:
    void SetUp() override
    {
        CompanyDataTest::SetUp();
        RegisterShellForms();
        panel = principal.CreerPanneauLiens(&window);
        // The hook captures this, which is why TearDown removes it before anything else.
        platform::SetOpenHook([this](const QUrl &url) { opened << url; });
        ASSERT_TRUE(files.isValid());
    }
    void TearDown() override
    {
        platform::SetOpenHook({});
        CompanyDataTest::TearDown();
    }
    // Writes the row straight into the table, past the form. The grids do not show it until
    // MajListeLnkPpal is called.
    void Link(const char *name, const std::string &path, const char *visible = "Y")
    {
        Company("TbLinkPpal", {{"NomLink", name}, {"CheminLink", path.c_str()}, {"Visible_YN", visible}});
    }
    // Names of NextGrid2, row by row, with the id of each row.
    QStringList Rows() const
    {
        // Gives each row as name#id. The spacer has neither and becomes "#", while the add row
        // carries the letter A in place of an id.
        QStringList rows;
        for (int r = 0; r < panel->NextGrid2->RowCount(); ++r)
            rows << panel->NextGrid2->Cell(0, r) + u'#' + panel->NextGrid2->Cell(2, r);
        return rows;
    }
    // The add row is always last, so this finds it however many links are listed.
    int LastRow() const { return panel->NextGrid2->RowCount() - 1; }

    QWidget window;
    TLinksPanel *panel = nullptr;
    QList<QUrl> opened;
    QTemporaryDir files;
};

TEST_F(LinksPanelTest, ListsVisibleLinksBetweenTheSpacerAndTheAddRow)
{
    // With no links stored, two rows remain: the spacer and the add row.
    principal.MajListeLnkPpal(nullptr);
    EXPECT_EQ(Rows(), (QStringList{u"#"_s, kAjout + u"#A"_s}));
    EXPECT_EQ(panel->ImageIndex(0), -1);
    EXPECT_EQ(panel->ImageIndex(1), 0);

    Link("Impôts", "www.impots.gouv.fr");
    Link("Caché", "www.cache.fr", "N");
    Link("Devis", "/srv/devis.pdf");
    principal.MajListeLnkPpal(nullptr);
    // Three links are stored but one is hidden, so the rows are spacer, Impôts, Devis and the add
    // row.
    ASSERT_EQ(panel->NextGrid2->RowCount(), 4);
    EXPECT_EQ(panel->NextGrid2->Cell(0, 1), u"Impôts"_s);
    EXPECT_EQ(panel->NextGrid2->Cell(1, 1), u"www.impots.gouv.fr"_s);
    EXPECT_EQ(panel->NextGrid2->Cell(0, 2), u"Devis"_s);
    // Both grids must hold the same id in the same row, since a click on an icon finds its link
    // through NextGrid1.
    EXPECT_EQ(panel->NextGrid1->Cell(2, 2), panel->NextGrid2->Cell(2, 2));
    // The image tells the rows apart: -1 for the spacer, 0 for the add row and 1 for a link.
    EXPECT_EQ(panel->ImageIndex(2), 1);
    EXPECT_EQ(panel->NextGrid2->Cell(2, 3), u"A"_s);
    EXPECT_EQ(panel->NextGrid1->Cell(2, 3), u"A"_s);
    EXPECT_EQ(panel->NextGrid2->rowHeight(0), 2);
    EXPECT_EQ(panel->NextGrid2->rowHeight(1), 28);
}

TEST_F(LinksPanelTest, ClickingANameOpensItsAddress)
{
    const struct {
        std::string Path;
        QString Url;
    } cases[] = {
        {"www.exemple.fr", u"http://www.exemple.fr"_s},
        {"https://exemple.fr/page", u"https://exemple.fr/page"_s},
        {" exemple.fr ", u"http://www.exemple.fr"_s},
        // A lower-case drive is taken for a site name, which makes no address.
        {"c:\\Docs\\a.pdf", {}},
    };
    QList<QUrl> expected;
    for (const auto &c : cases) {
        Link("Lien", c.Path);
        if (!c.Url.isEmpty())
            expected << QUrl(c.Url);
    }
    principal.MajListeLnkPpal(nullptr);
    // Row 0 is the spacer, so case 0 is in row 1. All four are clicked; three give an address and
    // the fourth gives the message.
    for (int row = 1; row <= int(std::size(cases)); ++row)
        panel->NextGrid2CellClick(0, row);
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(OnlyDialog().Text,
              u"Ce lien n'est ni une adresse internet valide ni un fichier de ce poste.\rc:\\Docs\\a.pdf"_s);

    // The spacer, the hidden path column and the icon grid open nothing.
    panel->NextGrid2CellClick(0, 0);
    panel->NextGrid2CellClick(1, 1);
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(host.Forms().isEmpty());
}

// The question depends on the target: the executable script asks before each start, the text file
// does not.
TEST_F(LinksPanelTest, ALocalProgramStartsOnlyOnceTheUserAgrees)
{
    const QString script = files.path() + u"/sauve.sh"_s;
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString document = files.path() + u"/notes.txt"_s;
    // Opening it for writing creates an empty file, and the temporary object closes it at once.
    QFile(document).open(QIODevice::WriteOnly);
    Link("Script", script.toStdString());
    Link("Notes", document.toStdString());
    principal.MajListeLnkPpal(nullptr);

    // Answers are given before the click, because the question is asked and answered inside the
    // handler.
    host.Answer(ui::mrNo);
    panel->NextGrid2CellClick(0, 1);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text,
              u"Ce raccourci lance un programme :\r"_s + script + u"\rVoulez-vous le lancer ?"_s);

    host.Answer(ui::mrYes);
    panel->NextGrid2CellClick(0, 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(script));

    // A document opens without a question.
    panel->NextGrid2CellClick(0, 2);
    // Still the two questions about the script: the document added none.
    EXPECT_EQ(host.Dialogs().size(), 2u);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(document));
}

TEST_F(LinksPanelTest, AddRowCreatesALinkAndTheListFollows)
{
    // The callback plays the user once the click opens the form. The name is given with blanks and
    // an apostrophe, and must come back trimmed but otherwise unchanged.
    principal.MajListeLnkPpal(nullptr);
    host.OnForm<TLinkPpalFrm>([](TLinkPpalFrm &f) {
        EXPECT_EQ(f.TypSaiDiv, u"INSERT"_s);
        f.EdtNomRaccourci->SetText(u"  L'annuaire  "_s);
        f.EdtCheminRaccourci->SetText(u"~/Fiches/dégustation des fêtes.pdf"_s);
        f.BtnValider->Click();
    });
    panel->NextGrid2CellClick(0, LastRow());
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    // Spacer, new link and add row. The test does not call MajListeLnkPpal again, so the click
    // handler has refreshed the list itself.
    ASSERT_EQ(panel->NextGrid2->RowCount(), 3);
    EXPECT_EQ(panel->NextGrid2->Cell(0, 1), u"L'annuaire"_s);
    // The path is kept in a binary column: its accents read back as typed.
    EXPECT_EQ(panel->NextGrid2->Cell(1, 1), u"~/Fiches/dégustation des fêtes.pdf"_s);

    // The add row's icon opens the same form.
    host.OnForm<TLinkPpalFrm>([](TLinkPpalFrm &f) {
        EXPECT_EQ(f.TypSaiDiv, u"INSERT"_s);
        f.NxBtnAbandon->Click();
    });
    panel->NextGrid1CellClick(1, LastRow());
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    EXPECT_EQ(host.Forms().size(), 2);
}

// The same id after the new name shows that the row was rewritten and not replaced by another.
TEST_F(LinksPanelTest, IconOpensTheLinkForChangeAndSavingRewritesIt)
{
    Link("Ancien", "www.ancien.fr");
    principal.MajListeLnkPpal(nullptr);
    const QString id = panel->NextGrid1->Cell(2, 1);
    host.OnForm<TLinkPpalFrm>([&](TLinkPpalFrm &f) {
        EXPECT_EQ(f.TypSaiDiv, u"UPDATE"_s);
        EXPECT_EQ(f.IdElementModif, id);
        EXPECT_EQ(f.EdtNomRaccourci->Text(), u"Ancien"_s);
        EXPECT_EQ(f.EdtCheminRaccourci->Text(), u"www.ancien.fr"_s);
        f.EdtNomRaccourci->SetText(u"Nouveau"_s);
        f.NxBtnValider->Click();
    });
    panel->NextGrid1CellClick(1, 1);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    EXPECT_EQ(Rows(), (QStringList{u"#"_s, u"Nouveau#"_s + id, kAjout + u"#A"_s}));
}

// A path of blanks counts as empty even though the name is filled in.
TEST_F(LinksPanelTest, SavingWithoutNameOrPathKeepsTheFormOpen)
{
    principal.MajListeLnkPpal(nullptr);
    host.OnForm<TLinkPpalFrm>([&](TLinkPpalFrm &f) {
        f.EdtNomRaccourci->SetText(u"Sans chemin"_s);
        f.EdtCheminRaccourci->SetText(u"   "_s);
        f.BtnValider->Click();
        // The refusal must leave the form open so that the entry can be corrected. The callback
        // then closes it with the abandon button.
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(host.Dialogs().size(), 1u);
        EXPECT_EQ(host.Dialogs()[0].Title, u"Remarque..."_s);
        EXPECT_EQ(host.Dialogs()[0].Text,
                  u"Indiquez un nom de raccourci et un lien (internet, fichier...). Merci.\r"_s);
        f.NxBtnAbandon->Click();
    });
    panel->NextGrid2CellClick(0, LastRow());
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    // Spacer and add row only: nothing was stored.
    EXPECT_EQ(panel->NextGrid2->RowCount(), 2);
}

// Two dialogs in order: the question, answered with yes, and the notice that the link is gone.
TEST_F(LinksPanelTest, DeletingRemovesTheLinkAfterTheQuestion)
{
    Link("A supprimer", "www.a.fr");
    principal.MajListeLnkPpal(nullptr);
    host.OnForm<TLinkPpalFrm>([](TLinkPpalFrm &f) { f.BtnSupprimer->Click(); });
    host.Answer(ui::mrYes);
    panel->NextGrid1CellClick(1, 1);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Voulez-vous supprimer ce lien - raccourci ?"_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Elément supprimé ...\rCe lien n'existe plus ..."_s);
    EXPECT_EQ(Rows(), (QStringList{u"#"_s, kAjout + u"#A"_s}));
}

TEST_F(LinksPanelTest, UpdateWithAnIdThatIsNotAnIntegerChangesNothing)
{
    Link("Gardé", "www.garde.fr");
    auto form = ui::Form::Create<TLinkPpalFrm>();
    form->TypSaiDiv = u"UPDATE"_s;
    // As plain text in a WHERE clause this would match every row. The handler has to reject it as
    // an id, so that Gardé keeps its name.
    form->IdElementModif = u"0 OR 1=1"_s;
    form->EdtNomRaccourci->SetText(u"Écrasé"_s);
    form->EdtCheminRaccourci->SetText(u"www.x.fr"_s);
    EXPECT_FALSE(Handler([&] { form->BtnValiderClick(); }));
    principal.MajListeLnkPpal(nullptr);
    EXPECT_EQ(panel->NextGrid2->Cell(0, 1), u"Gardé"_s);
}

TEST_F(LinksPanelTest, BrowsingRefusesFilesOfTheSizeLimitAndTakesSmallerOnes)
{
    const QString big = files.path() + u"/film.mkv"_s;
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has exactly the limit, so the limit itself is already refused and only smaller
    // files pass.
    ASSERT_TRUE(f.resize(TLinkPpalFrm::kTailleMaxFichier)); // sparse: costs no disk
    f.close();
    const QString small = files.path() + u"/petit.txt"_s;
    QFile(small).open(QIODevice::WriteOnly);

    auto form = ui::Form::Create<TLinkPpalFrm>();
    form->EdtCheminRaccourci->SetText(u"www.avant.fr"_s);
    form->ChoisirFichier = [&] { return big; };
    form->BtnParcourirClick();
    // A refused file leaves the earlier path in the field.
    EXPECT_EQ(form->EdtCheminRaccourci->Text(), u"www.avant.fr"_s);
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Le fichier doit avoir une taille inférieure à 1Go."_s);

    form->ChoisirFichier = [&] { return small; };
    form->BtnParcourirClick();
    EXPECT_EQ(form->EdtCheminRaccourci->Text(), small);
    // An empty name stands for a file dialog closed without a choice. The path stays as it was and
    // no message appears.
    form->ChoisirFichier = [] { return QString(); };
    form->BtnParcourirClick();
    EXPECT_EQ(form->EdtCheminRaccourci->Text(), small);
    EXPECT_EQ(host.Dialogs().size(), 1u);
}

TEST_F(LinksPanelTest, FileNameBecomesTheLinkName)
{
    const QString document = files.path() + u"/Relevé.pdf"_s;
    QFile(document).open(QIODevice::WriteOnly);
    auto form = ui::Form::Create<TLinkPpalFrm>();
    const struct {
        QString Path;
        QString Message; // empty: the name is taken
    } cases[] = {
        {u" "_s, u"Indiquez un chemin de fichier. Merci.\r"_s},
        {files.path() + u"/absent.pdf"_s, u"Ce fichier n'existe pas.\r"_s},
        {document, QString()},
    };
    for (const auto &c : cases) {
        // A fresh host for each case starts its dialogs at zero and holds a single yes for the
        // question.
        ui::ScriptedHost local;
        local.Answer(ui::mrYes);
        // Reset each time, so that avant at the end proves that the name was not touched.
        form->EdtNomRaccourci->SetText(u"avant"_s);
        form->EdtCheminRaccourci->SetText(c.Path);
        form->BtnRecupNomClick();
        // The question comes before the path is checked, so it appears in every case, even for a
        // blank path. A rejected path adds its message as the second dialog.
        ASSERT_EQ(local.Dialogs().size(), c.Message.isEmpty() ? 1u : 2u);
        EXPECT_EQ(local.Dialogs()[0].Text, u"Voulez-vous mettre le nom du fichier en nom de raccourci ?"_s);
        if (!c.Message.isEmpty()) {
            EXPECT_EQ(local.Dialogs()[1].Text, c.Message);
        }
        // Only the last part of the path is taken, with its extension: the document gives
        // Relevé.pdf.
        EXPECT_EQ(form->EdtNomRaccourci->Text(), c.Message.isEmpty() ? u"Relevé.pdf"_s : u"avant"_s);
    }
}

} // namespace
