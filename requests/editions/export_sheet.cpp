/*
 * Lays out the recap lists of the main window as a read-only sheet, which can then be copied or
 * saved. MiseAJour_Excel rebuilds the whole grid on each call: headings, one row per document, the
 * VAT summary and the time of making. The grid is the sole source afterwards, since the clipboard
 * copy and Enregistrer read its cells and not the lists. The help window is created on first use
 * and belongs to this panel.
 */
#include "requests/editions/export_sheet.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QHeaderView>
#include <algorithm>
#include <map>

#include "app/core/services/now.h"
#include "app/principal/principal.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/buttons.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal_host.h"
#include "platform/ui/text_controls.h"
#include "requests/editions/frm_aide.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The sheet's size: 23 columns of the invoice rows, and rows grown on demand.
constexpr int kColonnes = 23;
// The least number of rows shown; Ecrire adds more when a run needs them.
constexpr int kLignesVides = 30;
} // namespace

TExportEditions::TExportEditions(QWidget *parent, TPrincipal &Principal) : QWidget(parent), FPrincipal(Principal)
{
    LblTitre = new ui::Label(this, u"LblTitre_Excel"_s,
                             u"Export Tableur - Édition documents en série\nSélectionner des documents et lancer un aperçu"_s);
    LblTitre->setAlignment(Qt::AlignCenter);
    SpreadSheet = new ui::Grid(this, u"SpreadSheet"_s);
    // Column letters as a spreadsheet shows them.
    for (int c = 0; c < kColonnes; ++c)
        SpreadSheet->AddColumn(QString(QChar(u'A' + c)));
    SpreadSheet->SetRowCount(kLignesVides);
    SpreadSheet->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SpreadSheet->setSelectionBehavior(QAbstractItemView::SelectItems);
    SpreadSheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BtnCopierSelection = new ui::Button(this, u"BtnCopierSelection"_s, u"Copier la séléction"_s);
    BtnExportExcel = new ui::Button(this, u"BtnExportExcel"_s, u"Exporter - Enregistrer"_s);
    BtnAideExports = new ui::Button(this, u"BtnAideExports"_s, u"Aide"_s);
    BtnPanelExcelClose = new ui::SpeedButton(this, u"BtnPanelExcelClose"_s, u"Fermer"_s);

    auto *boutons = new QHBoxLayout;
    boutons->addWidget(BtnCopierSelection);
    boutons->addWidget(BtnExportExcel);
    boutons->addWidget(BtnAideExports);
    boutons->addStretch();
    boutons->addWidget(BtnPanelExcelClose);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(4, 4, 4, 4);
    colonne->addWidget(LblTitre);
    colonne->addWidget(SpreadSheet, 1);
    colonne->addLayout(boutons);

    BtnCopierSelection->OnClick = [this] { BtnCopierSelectionClick(); };
    BtnExportExcel->OnClick = [this] { BtnExportExcelClick(); };
    BtnAideExports->OnClick = [this] { BtnAideExportsClick(); };
    BtnPanelExcelClose->OnClick = [this] {
        if (OnFermer)
            OnFermer();
    };
}

// FAide was released from its smart pointer, so it is deleted here; a null pointer is harmless.
// The destructor stands in this file because the header only declares TAideFrm, and delete needs
// the full class.
TExportEditions::~TExportEditions() { delete FAide; }

void TExportEditions::Ecrire(int Ligne, int Colonne, const QString &Texte)
{
    // With 30 rows to start with, the 28th document (i = 27) goes to row 30 and grows the grid to
    // 31. Columns do not grow: Colonne must stay below kColonnes.
    if (Ligne >= SpreadSheet->RowCount())
        SpreadSheet->SetRowCount(Ligne + 1);
    // The grid takes the column first, the reverse of this method's own order.
    SpreadSheet->SetCell(Colonne, Ligne, Texte);
}

QString TExportEditions::Texte(int Ligne, int Colonne) const
{
    return Ligne < SpreadSheet->RowCount() ? SpreadSheet->Cell(Colonne, Ligne) : QString();
}

void TExportEditions::MiseAJour_Excel()
{
    const TPrincipal &p = FPrincipal;
    ui::GridUpdate maj(*SpreadSheet);
    // Texts are cleared and the row count brought back to its start, so nothing remains of a
    // longer earlier run.
    SpreadSheet->clearContents();
    SpreadSheet->SetRowCount(kLignesVides);
    const QStringList entetes{u"Intitulé"_s, u"Numéro"_s, u"Date"_s,       u"Ttc"_s,       u"Ht"_s,
                              u"Tva"_s,      u"Ref Client"_s, u"Num Client"_s, u"Tx > Ht > Tva >>"_s};
    // Headings take row 1 and documents start at row 3, counting from 0. The ninth heading stands
    // over column 8, where the rate groups begin.
    for (int c = 0; c < entetes.size(); ++c)
        Ecrire(1, c, entetes[c]);
    // The order here is the column order and must match the first eight headings.
    const ui::StringList *colonnes[] = {&p.Xp_Quoi, &p.Xp_NDoc, &p.Xp_Date_Id, &p.Xp_Ttc_Tx,
                                        &p.Xp_Ht,   &p.Xp_Tva,  &p.Xp_Qui,     &p.Xp_QuiId};
    const ui::StringList *taux[5][3] = {{&p.Xp_Tx1, &p.Xp_Ht1, &p.Xp_Vx1}, {&p.Xp_Tx2, &p.Xp_Ht2, &p.Xp_Vx2},
                                        {&p.Xp_Tx3, &p.Xp_Ht3, &p.Xp_Vx3}, {&p.Xp_Tx4, &p.Xp_Ht4, &p.Xp_Vx4},
                                        {&p.Xp_Tx5, &p.Xp_Ht5, &p.Xp_Vx5}};
    // A list shorter than Xp_Quoi gives empty cells instead of a read past its end.
    const auto valeur = [](const ui::StringList *l, int i) { return i < l->Count() ? l->Strings(i) : QString(); };
    // Xp_Quoi alone decides how many document rows are written.
    const int n = p.Xp_Quoi.Count();
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 8; ++c)
            Ecrire(i + 3, c, valeur(colonnes[c], i));
        // Each rate takes three columns from column 8: rate, net amount, VAT. The last, t = 4 and
        // k = 2, lands on 8 + 12 + 2 = 22, the final column of the 23, so a sixth rate would need
        // a larger kColonnes.
        for (int t = 0; t < 5; ++t)
            for (int k = 0; k < 3; ++k)
                Ecrire(i + 3, 8 + 3 * t + k, valeur(taux[t][k], i));
    }
    // The summary's place follows the number of documents. With n = 2 they fill rows 3 and 4, the
    // title goes to row 7, its headings to 8, the count to 9 and the rates from 10 on.
    Ecrire(n + 5, 0, u"SITUATION TVA"_s);
    Ecrire(n + 6, 0, u"TOTAL >>"_s);
    Ecrire(n + 6, 1, u"Taux"_s);
    Ecrire(n + 6, 2, u"Hors Taxe"_s);
    Ecrire(n + 6, 3, u"Tva"_s);
    Ecrire(n + 7, 0, u" Nombre de documents: "_s + QString::number(n));
    const int m = p.Xp_Glb_Tx.Count();
    for (int j = 0; j < m; ++j) {
        Ecrire(n + 8 + j, 1, valeur(&p.Xp_Glb_Tx, j));
        Ecrire(n + 8 + j, 2, valeur(&p.Xp_Glb_Ht, j));
        Ecrire(n + 8 + j, 3, valeur(&p.Xp_Glb_Tva, j));
    }
    // Two rows below the summary, which ends with the count row when the
    // run has no rate.
    const int derniere = m > 0 ? n + 7 + m : n + 7;
    // With n = 2 and two rates the last one is on row 11 and this line on row 13; without a rate
    // it is on row 11.
    Ecrire(derniere + 2, 0, u" Réalisé le: "_s + Maintenant().toString(u"dd/MM/yyyy - hh:mm"_s));
    SpreadSheet->resizeColumnsToContents();
}

void TExportEditions::BtnCopierSelectionClick()
{
    const QList<QTableWidgetSelectionRange> zones = SpreadSheet->selectedRanges();
    if (zones.isEmpty())
        return;
    // One rectangle is copied, the first of the ranges. Cells B4 to C5 give two lines of two
    // texts, a form that spreadsheets paste back into cells.
    const QTableWidgetSelectionRange &z = zones.first();
    QStringList lignes;
    for (int r = z.topRow(); r <= z.bottomRow(); ++r) {
        QStringList cellules;
        for (int c = z.leftColumn(); c <= z.rightColumn(); ++c)
            cellules << SpreadSheet->Cell(c, r);
        lignes << cellules.join(u'\t');
    }
    QApplication::clipboard()->setText(lignes.join(u'\n'));
}

bool TExportEditions::Enregistrer(const QString &Chemin, sheet::Format Format)
{
    sheet::Workbook classeur;
    sheet::Worksheet &feuille = classeur.AddSheet(u"Export Éditions"_s);
    // Ends as the last row holding a text, which leaves the blank rows at the bottom out of the
    // file. An empty grid keeps -1 and no row is written.
    int derniere = -1;
    for (int r = 0; r < SpreadSheet->RowCount(); ++r)
        for (int c = 0; c < kColonnes; ++c)
            if (!SpreadSheet->Cell(c, r).isEmpty())
                derniere = r;
    for (int r = 0; r <= derniere; ++r) {
        sheet::Row &ligne = feuille.AddRow();
        // One past the last filled column. Empty cells before it are still written, to keep the
        // columns aligned: a rate row of the summary has nothing in column 0, texts in 1 to 3, and
        // so gets four cells.
        int fin = 0;
        for (int c = 0; c < kColonnes; ++c)
            if (!SpreadSheet->Cell(c, r).isEmpty())
                fin = c + 1;
        for (int c = 0; c < fin; ++c)
            ligne.AddText(SpreadSheet->Cell(c, r));
    }
    // A failed write arrives as an exception and is turned into a message and false here, so the
    // click handler need not deal with it.
    try {
        sheet::WriteWorkbook(classeur, Chemin, Format);
        return true;
    } catch (const std::exception &e) {
        ui::ShowMessage(u"Le fichier n'a pas pu être enregistré :\r"_s + Chemin + u"\r"_s + QString::fromUtf8(e.what()),
                        ui::DialogIcon::Error);
        return false;
    }
}

void TExportEditions::BtnExportExcelClick()
{
    // The dialog of the program gives a name that ends in the type's
    // extension, and asks before replacing a file.
    const sheet::Format formats[] = {sheet::Format::Xlsx, sheet::Format::Xls};
    const ui::ChosenFile choix = ui::ChoisirFichierEnregistrer(
        u"Exporter - Enregistrer"_s, {u"MS Excel 2007-2013 (*.xlsx)"_s, u"MS Excel 97-2003 (*.xls)"_s});
    // An empty path means no file was chosen. The result can be ignored because Enregistrer has
    // already shown its own error.
    if (!choix.Path.isEmpty())
        Enregistrer(choix.Path, formats[choix.Filter == 1 ? 1 : 0]);
}

void TExportEditions::BtnAideExportsClick()
{
    // Later clicks reuse the same window; raise brings it forward when it is already open behind
    // another.
    if (!FAide)
        FAide = ui::Form::Create<TAideFrm>().release();
    FAide->show();
    FAide->raise();
}
