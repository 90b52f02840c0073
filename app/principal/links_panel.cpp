/*
 * Shows the links as two grids side by side, icons and names, whose rows must stay in step: a
 * click in one grid reads the cells of the same row in the other. Loading fills both grids row by
 * row from the shared query; a click then leads to the link form or to the opening of the path,
 * and closing the form reloads the list. Hovering is tracked as a single highlighted cell for both
 * grids, restored when the pointer enters another cell or leaves.
 */
#include "app/principal/links_panel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <stdexcept>

#include "app/core/openers/form_openers.h"
#include "app/core/values/field_text.h"
#include "app/principal/principal.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

const QString TLinksPanel::kIdAjout = u"A"_s;

namespace {

const QString kAjout = u"Ajout de liens vers internet, des raccourcis fichiers ..."_s;

void Preparer(ui::Grid *grid)
{
    grid->horizontalHeader()->hide();
    grid->setShowGrid(false);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    // Without mouse tracking Qt emits cellEntered only while a button is held, and the hover
    // highlight would not follow the pointer.
    grid->setMouseTracking(true);
    grid->verticalHeader()->setMinimumSectionSize(1); // the spacer row is 2 high
    grid->verticalHeader()->setDefaultSectionSize(28);
    grid->setStyleSheet(u"QTableWidget { background: white; }"_s);
}

// "/..." or "~/...": a file of this system, opened by the desktop.
QString FichierLocal(const QString &chemin)
{
    // Dropping only the "~" keeps the slash: with the home folder /home/u, "~/a.txt" becomes
    // /home/u/a.txt. Other forms, web addresses included, fall through to the empty result.
    if (chemin.startsWith(u"~/"_s))
        return QDir::homePath() + chemin.mid(1);
    if (chemin.startsWith(u'/'))
        return chemin;
    return {};
}

} // namespace

TLinksPanel::TLinksPanel(TPrincipal &Principal, QWidget *Parent)
    : ui::GroupBox(Parent, u"GbxLiens"_s), FPrincipal(Principal)
{
    auto *style = QApplication::style();
    ListIco16Link = {style->standardIcon(QStyle::SP_FileDialogNewFolder),
                     style->standardIcon(QStyle::SP_FileLinkIcon)};

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 50, 4, 4);
    layout->setSpacing(0);

    NextGrid1 = new ui::Grid(this, u"NextGrid1"_s);
    NextGrid1->AddColumn(QString());
    NextGrid1->AddColumn(QString(), ui::Grid::ColumnKind::Image);
    NextGrid1->AddColumn(QString());
    NextGrid1->AddColumn(QString());
    Preparer(NextGrid1);
    NextGrid1->setColumnWidth(0, 2);
    NextGrid1->setColumnWidth(1, 40);
    NextGrid1->setColumnHidden(2, true);
    NextGrid1->setColumnHidden(3, true);
    NextGrid1->setIconSize(QSize(16, 16));
    NextGrid1->setFixedWidth(50);
    // The hidden bar still accepts values, which is how NextGrid2's bar moves this grid.
    NextGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    NextGrid2 = new ui::Grid(this, u"NextGrid2"_s);
    NextGrid2->AddColumn(QString());
    NextGrid2->AddColumn(QString());
    NextGrid2->AddColumn(QString());
    Preparer(NextGrid2);
    NextGrid2->setColumnHidden(1, true);
    NextGrid2->setColumnHidden(2, true);
    NextGrid2->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    NextGrid2->setMinimumWidth(200);
    NextGrid2->resize(693, NextGrid2->height());

    layout->addWidget(NextGrid1);
    layout->addWidget(NextGrid2, 1);
    // The icons scroll with the names.
    QObject::connect(NextGrid2->verticalScrollBar(), &QScrollBar::valueChanged,
                     NextGrid1->verticalScrollBar(), &QScrollBar::setValue);

    // Qt's cell signals give the row first, while the handlers take the column first; this wrapper
    // swaps them.
    auto click = [](auto handler) {
        return [handler](int row, int column) { ui::RunHandler([&] { handler(column, row); }); };
    };
    QObject::connect(NextGrid1, &QTableWidget::cellClicked, this,
                     click([this](int c, int r) { NextGrid1CellClick(c, r); }));
    QObject::connect(NextGrid2, &QTableWidget::cellClicked, this,
                     click([this](int c, int r) { NextGrid2CellClick(c, r); }));
    QObject::connect(NextGrid1, &QTableWidget::cellEntered, this,
                     click([this](int c, int r) { NextGrid1MouseMove(c, r); }));
    QObject::connect(NextGrid2, &QTableWidget::cellEntered, this,
                     click([this](int c, int r) { NextGrid2MouseMove(c, r); }));
    // The filter goes on the viewports because the cells are drawn there, and they receive the
    // Leave event. The cell signals report entering a cell but not leaving the grid.
    NextGrid1->viewport()->installEventFilter(this);
    NextGrid2->viewport()->installEventFilter(this);
}

bool TLinksPanel::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Leave) {
        if (Watched == NextGrid1->viewport())
            ui::RunHandler([this] { NextGrid1MouseLeave(); });
        else if (Watched == NextGrid2->viewport())
            ui::RunHandler([this] { NextGrid2MouseLeave(); });
    }
    // Passed on to the base class, so that the grids still receive the events watched here.
    return ui::GroupBox::eventFilter(Watched, Event);
}

int TLinksPanel::ImageIndex(int ARow) const
{
    // The index is kept as item data, since an icon cannot be turned back into its position in the
    // list.
    const QTableWidgetItem *it = NextGrid1->item(ARow, 1);
    return it ? it->data(Qt::UserRole).toInt() : -1;
}

void TLinksPanel::SetImageIndex(int ARow, int Index)
{
    // An index outside the list, such as -1, gives an empty icon. SetImage has to leave an item in
    // the cell, as the next lines use it untested.
    NextGrid1->SetImage(1, ARow, Index >= 0 && Index < int(ListIco16Link.size()) ? ListIco16Link[Index]
                                                                                  : QIcon());
    NextGrid1->item(ARow, 1)->setData(Qt::UserRole, Index);
    NextGrid1->item(ARow, 1)->setTextAlignment(Qt::AlignCenter);
}

// Rebuilds both grids with the same rows: with three links, row 0 is the spacer, rows 1 to 3 are
// the links and row 4 is the add row.
void TLinksPanel::MajListeLnkPpal()
{
    // Forgotten before the rows go: the stored position would otherwise point into the new list,
    // and the next hover would restore the wrong cell.
    FGrilleSurlignee = nullptr;
    try {
        for (ui::Grid *grid : {NextGrid1, NextGrid2}) {
            grid->setStyleSheet(u"QTableWidget { background: white; }"_s);
            grid->ClearRows();
            grid->setRowHeight(grid->AddRow(), 2);
        }
        SetImageIndex(0, -1);

        TKLDQuery &query = *FPrincipal.qQuery;
        FPrincipal.tCurTable->Close();
        FPrincipal.tCurTable->SetTableName("TbLinkPpal");
        query.Close();
        query.SetSQLText("SELECT * FROM TbLinkPpal WHERE Visible_YN = 'Y'");
        query.Open();
        // Repainting is held back during the fill and switched on again after the catch block, so
        // that a failed load does not leave the grids frozen.
        NextGrid1->setUpdatesEnabled(false);
        NextGrid2->setUpdatesEnabled(false);
        // The path is a binary column, whose text is the engine's 8-bit text.
        auto texte = [&query](const char *name) { return TexteChamp(query.FieldByName(name)); };
        while (!query.Eof()) {
            const int row = NextGrid1->AddRow();
            NextGrid2->AddRow();
            const QString id = texte("IdRefLk");
            // The id is written in both grids so that each click handler finds it in its own grid.
            NextGrid1->SetCell(2, row, id);
            NextGrid2->SetCell(2, row, id);
            NextGrid2->SetCell(0, row, texte("NomLink"));
            NextGrid2->SetCell(1, row, texte("CheminLink"));
            SetImageIndex(row, 1);
            query.Next();
        }
        query.Close();
        const int row = NextGrid1->AddRow();
        NextGrid2->AddRow();
        NextGrid2->SetCell(0, row, kAjout);
        NextGrid1->SetCell(2, row, kIdAjout);
        NextGrid2->SetCell(2, row, kIdAjout);
        SetImageIndex(row, 0);
    } catch (const std::exception &) {
        // The failure may have come in mid-loop, so the shared query is closed before the message
        // is shown. Rows already added stay.
        FPrincipal.qQuery->Close();
        ui::ShowMessage(u"Vérifier si l'application est déjà ouverte. Bloque Maj Lnk - Ln 8022"_s);
    }
    NextGrid1->setUpdatesEnabled(true);
    NextGrid2->setUpdatesEnabled(true);
}

void TLinksPanel::OuvrirFormulaire(const QString &Id, const QString &Nom, const QString &Chemin)
{
    try {
        TFormRequest request;
        // The add row asks for an INSERT and carries nothing else; a real link sends its id, name
        // and path for the form to start from.
        if (Id == kIdAjout)
            request = {{lien::TypSaiDiv, u"INSERT"_s}};
        else
            request = {{lien::TypSaiDiv, u"UPDATE"_s}, {lien::IdElementModif, Id}, {lien::Nom, Nom}, {lien::Chemin, Chemin}};
        TFormOpeners::Instance().Open(FPrincipal, formes::LienPanneau, request);
    } catch (...) {
        // The list is reloaded on this path too, as the form may have changed rows before it
        // threw; the exception then goes on to the caller.
        MajListeLnkPpal();
        throw;
    }
    MajListeLnkPpal();
}

void TLinksPanel::NextGrid1CellClick(int ACol, int ARow)
{
    if (ACol != 1 || ARow < 0 || ARow >= NextGrid1->RowCount())
        return;
    NextGrid1->clearSelection();
    const QString id = NextGrid1->Cell(2, ARow);
    // The spacer row was given no id, so a click on it stops here.
    if (id.isEmpty())
        return;
    OuvrirFormulaire(id, NextGrid2->Cell(0, ARow), NextGrid2->Cell(1, ARow));
}

void TLinksPanel::NextGrid2CellClick(int ACol, int ARow)
{
    NextGrid2->clearSelection();
    if (ACol != 0 || ARow < 0 || ARow >= NextGrid2->RowCount())
        return;
    const QString id = NextGrid2->Cell(2, ARow);
    if (id.isEmpty())
        return;
    // Tested before the path is used, because the add row has none: its name opens the form just
    // as its icon does.
    if (id == kIdAjout) {
        OuvrirFormulaire(id, QString(), QString());
        return;
    }
    Ouvrir(NextGrid2->Cell(1, ARow).trimmed());
}

void TLinksPanel::Ouvrir(const QString &Chemin)
{
    if (Chemin.isEmpty())
        return;
    // The question is put only for a regular executable file. isFile leaves folders out, since on
    // Unix a folder's search permission also counts as executable. The dialog comes last in the
    // condition, so it appears only when the other tests hold, and any answer but yes stops the
    // opening.
    const QFileInfo local(FichierLocal(Chemin));
    if (!local.filePath().isEmpty() && local.isFile() && local.isExecutable() &&
        FPrincipal.TskMessageDlgBs(0, QString(), QString(),
                                   u"Ce raccourci lance un programme :\r"_s + Chemin +
                                       u"\rVoulez-vous le lancer ?"_s,
                                   ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    FPrincipal.LancementFichierSiteDiv(Chemin);
}

// Moves the single highlight. Going from the icon of row 2 to the name of row 2 first restores the
// icon cell, then colours the name cell and records it.
void TLinksPanel::Surligner(ui::Grid *Grid, int ACol, int ARow, bool Souligne)
{
    // Entering the cell already highlighted changes nothing, which spares a restore and a repaint.
    if (FGrilleSurlignee == Grid && FColSurlignee == ACol && FLgnSurlignee == ARow)
        return;
    if (FGrilleSurlignee)
        Restaurer(FGrilleSurlignee, FColSurlignee, FLgnSurlignee);
    QTableWidgetItem *it = Grid->item(ARow, ACol);
    if (!it)
        return;
    QFont font = it->font();
    font.setUnderline(Souligne);
    it->setFont(font);
    it->setBackground(Grid->palette().color(QPalette::Button));
    FGrilleSurlignee = Grid;
    FColSurlignee = ACol;
    FLgnSurlignee = ARow;
    // Runs pending events, repaints included, so other handlers may run here. The three fields are
    // set beforehand so that they see the new highlight.
    QCoreApplication::processEvents();
}

void TLinksPanel::Restaurer(ui::Grid *Grid, int ACol, int ARow)
{
    if (QTableWidgetItem *it = Grid->item(ARow, ACol)) {
        QFont font = it->font();
        font.setUnderline(false);
        it->setFont(font);
        // White has to match the grids' style sheet, or a restored cell would stand out.
        it->setBackground(Qt::white);
    }
}

void TLinksPanel::NextGrid1MouseMove(int ACol, int ARow)
{
    // Column 0 is only a spacer and is not highlighted.
    if (ACol != 0)
        Surligner(NextGrid1, ACol, ARow, true);
}

void TLinksPanel::NextGrid2MouseMove(int ACol, int ARow)
{
    if (ACol == 0)
        Surligner(NextGrid2, ACol, ARow, false);
}

// Clears every row rather than just the recorded cell, so no stray highlight remains.
void TLinksPanel::NextGrid1MouseLeave()
{
    for (int row = 0; row < NextGrid1->RowCount(); ++row)
        for (int col : {0, 1})
            Restaurer(NextGrid1, col, row);
    // The pointer may already have highlighted a cell of the other grid; that record must survive.
    if (FGrilleSurlignee == NextGrid1)
        FGrilleSurlignee = nullptr;
    QCoreApplication::processEvents();
}

void TLinksPanel::NextGrid2MouseLeave()
{
    for (int row = 0; row < NextGrid2->RowCount(); ++row)
        Restaurer(NextGrid2, 0, row);
    if (FGrilleSurlignee == NextGrid2)
        FGrilleSurlignee = nullptr;
    QCoreApplication::processEvents();
}

TLinksPanel *TPrincipal::CreerPanneauLiens(QWidget *Parent)
{
    PanneauLiens = new TLinksPanel(*this, Parent);
    // The parent widget may delete the panel first. Clearing the pointer then makes
    // MajListeLnkPpal do nothing instead of calling a dead object.
    QObject::connect(PanneauLiens, &QObject::destroyed, this, [this] { PanneauLiens = nullptr; });
    return PanneauLiens;
}

void TPrincipal::MajListeLnkPpal(QObject *)
{
    if (PanneauLiens)
        PanneauLiens->MajListeLnkPpal();
}
