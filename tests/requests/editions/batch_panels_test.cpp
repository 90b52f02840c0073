// The request form's two floating panels: the batch-print list and its
// note, and the export sheet rebuilt from the print engine's recap.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "app/principal/company_opening_fixture.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/caption_panel.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"
#include "requests/editions/batch_print_list.h"
#include "requests/editions/export_sheet.h"
#include "requests/editions/frm_aide.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture places a batch-print list inside a floating panel and feeds it from grid rows that
// exist in memory alone. Tests add rows with Ligne, queue them with Tout or Ajouter, then read the
// list's cells, its note and the note's colour. Removing an entry changes its state but keeps its
// row, so row count and queued documents are two different things.
class BatchPanelsTest : public PrincipalTest {
protected:
    void SetUp() override
    {
        demande.Principal = &principal;
        panneau.resize(420, 300);
        // The list is created inside the panel's client area and is not deleted here; Qt deletes a
        // child widget with its parent.
        liste = new TListeImpression(panneau.Client());
    }
    void Ligne(int IdDoc, int IdTiers, const QString &Nom)
    {
        TLigneDemande l;
        l.IdDoc = IdDoc;
        l.IdTiers = IdTiers;
        l.RefExt = u"FA-%1"_s.arg(IdDoc);
        l.NomTiers = Nom;
        demande.Lignes.push_back(l);
    }
    // Reads a column from top to bottom. The tests use column 0 for the state, "Ajouté" or
    // "Retiré", and column 2 for the name.
    QStringList Colonne(int c) const
    {
        QStringList t;
        for (int r = 0; r < liste->GridSel_Impr->RowCount(); ++r)
            t << liste->GridSel_Impr->Cell(c, r);
        return t;
    }
    QColor Couleur() const { return liste->LblRemarque->palette().color(QPalette::WindowText); }
    // "x" on every entry of that name.
    void Retirer(const QString &Nom)
    {
        for (int r = 0; r < liste->GridSel_Impr->RowCount(); ++r)
            if (liste->GridSel_Impr->Cell(2, r) == Nom) {
                // Retirer acts on the selected row, so each match is selected first. The loop can
                // go on counting upwards because a removed entry stays in the grid and the rows
                // below do not shift.
                liste->GridSel_Impr->SetSelectedRow(r);
                liste->Retirer();
            }
    }

    // Declared before panneau, which is its child. Members are destroyed in reverse order, so the
    // panel leaves its parent first; the other way round the window would delete a member object.
    QWidget fenetre;
    ui::CaptionPanel panneau{&fenetre, u"PnlFloat_Impress"_s};
    TListeImpression *liste = nullptr;
    TDemandeEnCours demande;
};

TEST_F(BatchPanelsTest, TheNoteTellsWhetherTheQueueGoesToOneRecipient)
{
    Ligne(5, 12, u"Martin"_s);
    Ligne(6, 7, u"Durand"_s);
    Ligne(7, 12, u"Martin"_s);
    liste->Tout(demande);
    // Tout sorts by name: Durand, entered second, comes first, and the two Martin rows keep their
    // order, hence documents 5 and 7 further down.
    EXPECT_EQ(Colonne(2), (QStringList{u"Durand"_s, u"Martin"_s, u"Martin"_s}));
    EXPECT_EQ(Colonne(0), (QStringList{u"Ajouté"_s, u"Ajouté"_s, u"Ajouté"_s}));
    EXPECT_EQ(liste->LblRemarque->Caption(), u"Destinataires multiples - Envoi par Mail impossible"_s);
    EXPECT_EQ(Couleur(), TListeImpression::kRouge);
    EXPECT_FALSE(liste->EnvoiMailPossible());
    // Queuing everything also moves the chosen row, to index 2, the last of the three rows counted
    // from 0.
    EXPECT_EQ(demande.LigneChoisie, 2);

    // With party 7 gone, the entries still added belong to party 12 alone, so the note empties and
    // mailing becomes possible.
    Retirer(u"Durand"_s);
    EXPECT_EQ(Colonne(0), (QStringList{u"Retiré"_s, u"Ajouté"_s, u"Ajouté"_s}));
    EXPECT_TRUE(liste->LblRemarque->Caption().isEmpty());
    EXPECT_TRUE(liste->EnvoiMailPossible());
    EXPECT_EQ(liste->DocumentsAjoutes(), (std::vector<int>{5, 7}));
    TDemandeEnCours reedition;
    // Another request is connected to the list and gets its documents and its mail answer from
    // there, without any rows of its own.
    liste->Brancher(reedition);
    EXPECT_EQ(reedition.DocumentsEnSerie(), (std::vector<int>{5, 7}));
    EXPECT_TRUE(reedition.EnvoiMailSerie());

    // All three rows are still in the grid but none is added any more, which has its own note in
    // blue, unlike the emptied list below with no note in black.
    Retirer(u"Martin"_s);
    EXPECT_EQ(liste->LblRemarque->Caption(), u"Pas de liste en sélection"_s);
    EXPECT_EQ(Couleur(), TListeImpression::kBleu);
    EXPECT_TRUE(liste->DocumentsAjoutes().empty());

    liste->Vider();
    EXPECT_EQ(liste->GridSel_Impr->RowCount(), 0);
    EXPECT_TRUE(liste->LblRemarque->Caption().isEmpty());
    EXPECT_EQ(Couleur(), TListeImpression::kNoir);
}

// A recipient is a party id; among unregistered parties (id 0), a name.
TEST_F(BatchPanelsTest, TwoCustomersOfOneNameAreTwoRecipients)
{
    const struct {
        const char *Cas;
        int TiersA, TiersB;
        QString NomB;
        bool Un;
    } cas[] = {
        {"same name, two ids", 12, 13, u"Martin"_s, false},
        {"unregistered, same name", 0, 0, u"Martin"_s, true},
        {"unregistered, two names", 0, 0, u"Durand"_s, false},
        {"one customer", 12, 12, u"Martin"_s, true},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Cas);
        demande.Lignes.clear();
        Ligne(1, c.TiersA, u"Martin"_s);
        Ligne(2, c.TiersB, c.NomB);
        // Tout replaces the previous queue. If entries piled up, the last case would still see
        // Durand from the case before it and report two recipients.
        liste->Tout(demande);
        EXPECT_EQ(liste->EnvoiMailPossible(), c.Un);
    }
}

TEST_F(BatchPanelsTest, AjouterQueuesTheChosenRowOnlyWhileThePanelIsShown)
{
    liste->Ajouter(demande);
    EXPECT_TRUE(host.Dialogs().empty()) << "an empty grid: nothing happens";
    Ligne(5, 12, u"Martin"_s);
    liste->Ajouter(demande);
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Avant de faire cette action,\rSélectionner une facture dans la liste."_s);
    // The choice is an index into Lignes. Until it is set, a grid with rows gives the message,
    // while the empty grid above gives none.
    demande.LigneChoisie = 0;
    liste->Ajouter(demande);
    // The same document can be queued twice; the list keeps both entries.
    liste->Ajouter(demande);
    EXPECT_EQ(liste->DocumentsAjoutes(), (std::vector<int>{5, 5}));
    // Hiding the panel is the one change before the next call, so the row count staying at 2 comes
    // from it.
    panneau.hide();
    liste->Ajouter(demande);
    EXPECT_EQ(liste->GridSel_Impr->RowCount(), 2);
}

// The export sheet is built from the parallel Xp_ lists that a print run leaves in the principal.
// These tests fill the lists by hand, call MiseAJour_Excel, and read the cells through Texte or
// from the saved file.
class ExportSheetTest : public PrincipalTest {
protected:
    // Adds one entry to each list, as the same index in all of them describes one document;
    // skipping a list would shift the values of later invoices. Just the first and fifth rate are
    // filled, which shows that each rate keeps its own columns.
    void Facture(const QString &Numero, const QString &Ttc)
    {
        principal.Xp_Quoi.Add(u"Facture"_s);
        principal.Xp_NDoc.Add(Numero);
        principal.Xp_Date_Id.Add(u"05/10/2023"_s);
        principal.Xp_Ttc_Tx.Add(Ttc);
        principal.Xp_Ht.Add(u"100,00"_s);
        principal.Xp_Tva.Add(u"20,00"_s);
        principal.Xp_Qui.Add(u"CLT-12"_s);
        principal.Xp_QuiId.Add(u"12"_s);
        principal.Xp_Tx1.Add(u"20"_s);
        principal.Xp_Ht1.Add(u"100,00"_s);
        principal.Xp_Vx1.Add(u"20,00"_s);
        principal.Xp_Tx5.Add(u"5,5"_s);
        principal.Xp_Ht5.Add(u"10,00"_s);
        principal.Xp_Vx5.Add(u"0,55"_s);
    }
    QWidget fenetre;
    QTemporaryDir dir;
};

TEST_F(ExportSheetTest, TheSheetListsTheRunsInvoicesThenItsVatSummary)
{
    // The time is held still for this test because the sheet prints it in its last line.
    TMaintenantFixe horloge(QDateTime(QDate(2026, 3, 2), QTime(10, 15, 20)));
    TExportEditions feuille(&fenetre, principal);
    Facture(u"FA-1"_s, u"120,00"_s);
    Facture(u"FA-2"_s, u"130,55"_s);
    // The summary has its own lists and is given here, matching the two invoices: 2 x 100,00 at 20
    // and 2 x 10,00 at 5,5.
    for (const auto &[taux, ht, tva] : {std::tuple{u"20"_s, u"200,00"_s, u"40,00"_s}, {u"5,5"_s, u"20,00"_s, u"1,10"_s}}) {
        principal.Xp_Glb_Tx.Add(taux);
        principal.Xp_Glb_Ht.Add(ht);
        principal.Xp_Glb_Tva.Add(tva);
    }
    // SetCell takes the column first, so this text sits at row 20, column 5, well below the new
    // content. The entry {20, 5} in the table checks that the update removed it.
    feuille.SpreadSheet->SetCell(5, 20, u"reste d'une autre édition"_s);
    feuille.MiseAJour_Excel();
    // Row and column, counted from 0. Invoices start at row 3, so two of them end at row 4 and the
    // summary title falls on row 7. Each rate takes three columns from column 8, which puts the
    // fifth at 8 + 3 x 4 = 20. The rates fill rows 10 and 11, and the date stands two rows below,
    // at 13.
    const std::vector<std::tuple<int, int, QString>> attendu = {
        {1, 0, u"Intitulé"_s},          {1, 8, u"Tx > Ht > Tva >>"_s}, {3, 1, u"FA-1"_s},
        {4, 3, u"130,55"_s},            {4, 7, u"12"_s},               {4, 8, u"20"_s},
        {4, 20, u"5,5"_s},              {4, 22, u"0,55"_s},            {7, 0, u"SITUATION TVA"_s},
        {8, 0, u"TOTAL >>"_s},          {8, 2, u"Hors Taxe"_s},       {9, 0, u" Nombre de documents: 2"_s},
        {10, 1, u"20"_s},               {11, 2, u"20,00"_s},           {11, 3, u"1,10"_s},
        {13, 0, u" Réalisé le: 02/03/2026 - 10:15"_s}, {20, 5, QString()}, {2, 0, QString()},
    };
    for (const auto &[r, c, t] : attendu)
        EXPECT_EQ(feuille.Texte(r, c), t) << r << "," << c;

    // The range is top, left, bottom, right, so rows 7 to 9 of the first two columns. The copy
    // puts a tab between cells and a line feed between rows, with none after the last; empty cells
    // keep their tab.
    feuille.SpreadSheet->setRangeSelected(QTableWidgetSelectionRange(7, 0, 9, 1), true);
    feuille.BtnCopierSelectionClick();
    EXPECT_EQ(QApplication::clipboard()->text(), u"SITUATION TVA\t\nTOTAL >>\tTaux\n Nombre de documents: 2\t"_s);

    const QString chemin = dir.filePath(u"export.xlsx"_s);
    // The answer to the file dialog has no extension, yet the file is read back as export.xlsx, so
    // the export has to add it.
    host.AnswerFile(dir.filePath(u"export"_s));
    feuille.BtnExportExcelClick();
    const sheet::ReadBook lu = sheet::ReadWorkbook(chemin);
    ASSERT_EQ(lu.Sheets.size(), 1u);
    // The same table is used for the file, so the workbook must hold the cells at the same
    // positions as the screen, the emptied ones included.
    for (const auto &[r, c, t] : attendu)
        EXPECT_EQ(lu.Sheets[0].Text(r, c), t) << r << "," << c;
    EXPECT_TRUE(host.Dialogs().empty());

    // The folder "absent" does not exist, so the file cannot be created; the failure comes back as
    // false with one message.
    EXPECT_FALSE(feuille.Enregistrer(dir.filePath(u"absent/export.xlsx"_s)));
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Dialogs()[0].Text.startsWith(u"Le fichier n'a pas pu être enregistré :"_s));
}

// A sheet the .xls format cannot hold is refused with the reason shown,
// before any file is made.
TEST_F(ExportSheetTest, AnXlsBeyondTheFormatsLimitsIsRefusedWithTheReason)
{
    TExportEditions feuille(&fenetre, principal);
    feuille.MiseAJour_Excel();
    // An .xls cell holds at most 32767 characters, and this text has one more. Column 1 and row 3,
    // counted from 0, are the cell B4 named in the message.
    feuille.SpreadSheet->SetCell(1, 3, QString(32768, u'x'));
    EXPECT_FALSE(feuille.Enregistrer(dir.filePath(u"export.xls"_s), sheet::Format::Xls));
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Dialogs()[0].Text.startsWith(u"Le fichier n'a pas pu être enregistré :\r"_s + dir.filePath(u"export.xls"_s) +
                                                  u"\rLa cellule B4 de la feuille « Export Éditions » compte"_s))
        << host.Dialogs()[0].Text.toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Without any rate the date line stands two rows below the count.
TEST_F(ExportSheetTest, ARunWithoutVatRatesDatesTheSheetBelowTheCount)
{
    TExportEditions feuille(&fenetre, principal);
    feuille.MiseAJour_Excel();
    // With no invoice the summary title moves up to row 5, the count is two rows below it at 7,
    // and the date follows at 9.
    EXPECT_EQ(feuille.Texte(7, 0), u" Nombre de documents: 0"_s);
    // The clock is not held in this test, so just the fixed start of the line can be compared.
    EXPECT_TRUE(feuille.Texte(9, 0).startsWith(u" Réalisé le: "_s));
}

// Both panels as the request form shows them, for a look at their captions.
TEST_F(ExportSheetTest, BothPanelsShowTheirCaptionsUnclipped)
{
    // Without the variable the test is skipped, so an ordinary run writes no pictures.
    const QByteArray shots = qgetenv("QUIVANE_SHOTS");
    if (shots.isEmpty())
        GTEST_SKIP() << "QUIVANE_SHOTS names the folder of the screenshots";
    fenetre.resize(1100, 520);
    ui::CaptionPanel impress(&fenetre, u"PnlFloat_Impress"_s);
    impress.SetBounds(10, 10, 430, 480);
    auto *liste = new TListeImpression(impress.Client());
    ui::CaptionPanel excel(&fenetre, u"PnlFloat_Excel"_s, u"<< Déplacer Écran >>"_s);
    excel.SetBounds(450, 10, 640, 480);
    auto *feuille = new TExportEditions(excel.Client(), principal);
    // Each widget gets a layout without margins in its panel, so it fills the client area and the
    // picture shows the captions at the width they really have.
    for (QWidget *w : std::initializer_list<QWidget *>{liste, feuille}) {
        auto *l = new QVBoxLayout(w->parentWidget());
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(w);
    }
    fenetre.show();
    TDemandeEnCours d;
    d.Principal = &principal;
    // A long name shows how the columns cope with it, and the second customer brings up the note
    // about several recipients.
    for (const auto &[id, tiers, nom] : {std::tuple{1, 12, u"SOCIETE NOUVELLE DES ETABLISSEMENTS MARTIN"_s},
                                         {2, 7, u"Durand"_s}, {3, 12, u"SOCIETE NOUVELLE DES ETABLISSEMENTS MARTIN"_s}}) {
        TLigneDemande l;
        l.IdDoc = id;
        l.IdTiers = tiers;
        l.RefExt = u"FA-2023-000%1"_s.arg(id);
        l.NomTiers = nom;
        d.Lignes.push_back(l);
    }
    liste->Tout(d);
    Facture(u"FA-2023-0001"_s, u"120,00"_s);
    Facture(u"FA-2023-0003"_s, u"130,55"_s);
    principal.Xp_Glb_Tx.Add(u"20"_s);
    principal.Xp_Glb_Ht.Add(u"200,00"_s);
    principal.Xp_Glb_Tva.Add(u"40,00"_s);
    feuille->MiseAJour_Excel();
    // The test can check that the picture was written; whether a caption is cut off is for the
    // person looking at it to judge.
    EXPECT_TRUE(fenetre.grab().save(QString::fromLocal8Bit(shots) + u"/panneaux.png"_s));
    auto aide = ui::Form::Create<TAideFrm>();
    aide->show();
    EXPECT_EQ(aide->Caption(), u"Exports"_s);
    EXPECT_TRUE(aide->grab().save(QString::fromLocal8Bit(shots) + u"/aide.png"_s));
}

} // namespace
