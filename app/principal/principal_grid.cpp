// The lower area of the main window: six tabs of recent and pending
// documents over one grid, the refresh that every form calls when it has
// changed documents, and the selected document that the grid records for the
// grid actions and the commands.

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <array>

#include "app/core/openers/form_openers.h"
#include "app/core/values/field_text.h"
#include "app/core/values/number_text.h"
#include "app/principal/principal.h"
#include "app/core/values/sql_text.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "platform/locale/formats.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One tab: its caption, the header shown inside it, its table, the transfer
// flag it reads and the mark shown when that flag is "Y", whether it lists
// the last documents by id (else every invoice matching Condition), and the
// document and party kinds that the print-or-modify choice receives.
struct Onglet {
    QString Caption;
    QString Header;
    // Also goes to StrTableTabul on a tab change, so the table component and the query name the
    // same table.
    QString Table;
    // Selected as the sixth field of the request, which MajNgTabul compares with "Y" before it
    // writes Mark.
    QString Flag;
    QString Mark;
    bool Derniers;
    // Joined straight after the table name, so it must begin with its own space and WHERE. Requete
    // ignores it when Derniers is true.
    QString Condition;
    QString TypeDoc;
    QString TypeTiers;
};

// The position in this array is the tab index. The page numbers, the PopMenuTab0 to PopMenuTab5
// lists and TableOnglets() in the grid actions all follow the same order, so a tab that is added
// or moved must change in each of them.
const std::array<Onglet, 6> &Onglets()
{
    static const std::array<Onglet, 6> onglets{{
        {u"Dernières Factures"_s, u"  > Liste des 20 dernières factures"_s, u"TbFre"_s,
         u"TbDoc_TransfFrToBl_YN"_s, u"BL"_s, true, {}, u"1"_s, u"1"_s},
        {u"Factures non éditées"_s, u"  > Liste des factures non éditées."_s, u"TbFre"_s,
         u"TbDoc_TransfFrToBl_YN"_s, u"BL"_s, false, u" WHERE NOT TbDoc_Edite = 'Y'"_s, u"1"_s, u"1"_s},
        {u"Factures non validées"_s, u"  > Liste des factures non validées"_s, u"TbFre"_s,
         u"TbDoc_TransfFrToBl_YN"_s, u"BL"_s, false, u" WHERE NOT TbDoc_Validee = 'Y'"_s, u"1"_s,
         u"1"_s},
        {u"Derniers Devis"_s, u"  > Liste des 20 derniers devis"_s, u"TbDev"_s,
         u"TbDoc_TransfDvToFr_YN"_s, u"FR"_s, true, {}, u"3"_s, u"1"_s},
        {u"Derniers B.L."_s, u"  > Liste des 20 derniers bons de livraison"_s, u"TbBdl"_s,
         u"TbDoc_TransfBlToFr_YN"_s, u"FR"_s, true, {}, u"4"_s, u"1"_s},
        {u"Derniers B. de Cde."_s, u"  >> Liste des 20 derniers bons de commande ..."_s, u"TbBdC"_s,
         u"TbDoc_TransfBlToFr_YN"_s, {}, true, {}, u"5"_s, u"2"_s},
    }};
    return onglets;
}

// The columns of the grid, by position.
enum Colonne {
    // The order must match Colonnes(), since the columns are added to the grid in that order. The
    // grid actions read columns 0, 6, 8 and 9 through constants of their own, which must follow if
    // ColNumDoc, ColIdTiers, ColEtatId or ColComtId moves.
    ColNumDoc,
    ColRefExt,
    ColDateDoc,
    ColNom,
    ColMontant,
    ColDiv,
    ColIdTiers,
    ColEtatTxt,
    ColEtatId,
    ColComtId,
    ColMailTiers
};

struct DefColonne {
    QString Header;
    Qt::Alignment Alignment;
    int Width; // 0: hidden
    ui::Grid::SortType Sort;
};

// One entry per value of Colonne. The four columns of width 0 still hold text: the party, state
// and comment ids are read back from them when an operation runs on a row.
const std::array<DefColonne, 11> &Colonnes()
{
    using S = ui::Grid::SortType;
    static const std::array<DefColonne, 11> colonnes{{
        {u"Réf. Int."_s, Qt::AlignHCenter, 100, S::Numeric},
        {u"Réf. Ext."_s, Qt::AlignHCenter, 100, S::CaseInsensitive},
        {u"Date"_s, Qt::AlignHCenter, 100, S::Date},
        {u"Nom"_s, Qt::AlignLeft, 408, S::CaseInsensitive},
        {u"Montant"_s, Qt::AlignRight, 150, S::Numeric},
        {u"*"_s, Qt::AlignHCenter, 35, S::Alphabetic},
        {u"Id Tiers"_s, Qt::AlignLeft, 0, S::Alphabetic},
        {u"État"_s, Qt::AlignHCenter, 110, S::Alphabetic},
        {u"Id Etat"_s, Qt::AlignLeft, 0, S::Alphabetic},
        {u"Id Comt"_s, Qt::AlignLeft, 0, S::Alphabetic},
        {u"Id Mail"_s, Qt::AlignLeft, 0, S::Alphabetic},
    }};
    return colonnes;
}


// "###,###,##0.00": two decimals, a decimal comma and a space between
// thousands ("1 234,50").
QString FormatMontant(double Value) { return FormatGroupe(Value, 2); }

// Builds the request of a tab. The nine columns come in the order in which MajNgTabul reads
// Fields(0) to Fields(8), so both must change together. With NbLignes "20", the quotes tab gives
// "SELECT TOP 20,1 TbDoc_NmIdDoc, ... FROM TbDev ORDER BY TbDoc_NmIdDoc DESC".
QString Requete(const Onglet &Tab, const QString &NbLignes)
{
    const QString colonnes = u"TbDoc_NmIdDoc, TbDoc_RefExt, TbDoc_Date, TbDoc_NomIdentifiant, "
                             u"TbDoc_Total_ttc, "_s +
                             Tab.Flag + u", TbDoc_NmIdCltFeur, TbDoc_CodeEtat, TbDoc_Ref_Comt"_s;
    if (Tab.Derniers)
        return TrimSql(u"SELECT TOP "_s + NbLignes + u",1 "_s + colonnes + u" FROM "_s + Tab.Table +
                       u" ORDER BY TbDoc_NmIdDoc DESC"_s);
    // NbLignes has no part here: the conditional lists return each matching invoice, in whatever
    // order the database gives.
    return TrimSql(u"SELECT "_s + colonnes + u" FROM "_s + Tab.Table + Tab.Condition);
}

} // namespace

// Builds the tabs, their menus and the grid. It must run before CreationActionsOnglets, which
// fills the menus left empty here and adds a row of buttons to the layout of each page.
void TPrincipal::CreationOngletsDocuments()
{
    PnlBasDocuments = new ui::Panel(this, u"PnlBasDocuments"_s);
    auto *layout = new QVBoxLayout(PnlBasDocuments);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ReconstruireOngletActif = [this] { MultiPagePpalChange(nullptr); };

    MultiPagePpal = new ui::PageControl(PnlBasDocuments, u"MultiPagePpal"_s);
    // The fixed height, with the stretch of 1 given to the grid below, leaves all the spare height
    // to the grid.
    MultiPagePpal->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Addresses of the members, so that the loop can store each new menu in its own field.
    ui::PopupMenu **menus[] = {&PopMenuTab0, &PopMenuTab1, &PopMenuTab2,
                               &PopMenuTab3, &PopMenuTab4, &PopMenuTab5};
    for (std::size_t i = 0; i < Onglets().size(); ++i) {
        const Onglet &tab = Onglets()[i];
        const QString n = QString::number(i);
        auto *page = new ui::TabSheet(MultiPagePpal, u"TabSheetPpal"_s + n, tab.Caption);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(4, 2, 4, 2);
        auto *header = new ui::Label(page, u"LblOngletPpal"_s + n, tab.Header);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        pageLayout->addWidget(header);
        *menus[i] = new ui::PopupMenu(this, u"PopMenuTab"_s + n);
    }
    // Set once the pages are in place, so that adding them cannot run the handler, which needs
    // NextGridPal, and that is made only further down.
    MultiPagePpal->OnChange = [this] { MultiPagePpalChange(MultiPagePpal); };
    layout->addWidget(MultiPagePpal);

    NextGridPal = new ui::Grid(PnlBasDocuments, u"NextGridPal"_s);
    NextGridPal->setShowGrid(true);
    NextGridPal->SetMultiSelect(true);
    // The grid starts without columns, so the index that AddColumn returns is the matching value
    // of Colonne.
    for (std::size_t c = 0; c < Colonnes().size(); ++c) {
        const DefColonne &def = Colonnes()[c];
        const int column = NextGridPal->AddColumn(def.Header);
        NextGridPal->SetColumnAlignment(column, def.Alignment);
        NextGridPal->SetColumnSortType(column, def.Sort);
        if (def.Width > 0)
            NextGridPal->setColumnWidth(column, def.Width);
        else
            NextGridPal->setColumnHidden(column, true);
    }
    NextGridPal->SetColumnAutoSize(ColNom);
    NextGridPal->SetSortable(true);
    NextGridPal->OnClick = [this] { NextGridPalClick(NextGridPal); };
    NextGridPal->OnDblClick = [this] { NextGridPalDblClick(NextGridPal); };
    NextGridPal->OnHeaderClick = [this](int column) { NextGridPalHeaderClick(NextGridPal, column); };
    NextGridPal->OnKeyUp = [this](int key) { NextGridPalKeyUp(NextGridPal, key); };
    layout->addWidget(NextGridPal, 1);

    // Installed on the application, because a filter on the form alone would not see the wheel
    // events sent to its child controls. Qt drops the filter when the form is destroyed.
    qApp->installEventFilter(this);
}

// Makes the active tab current: stores its table and request in StrTableTabul and StrReqTabul,
// then has MajNgTabul load them. MajNgTabul alone runs the stored request again, so a new
// StrNbLgnsGrille takes effect only after a pass through here.
void TPrincipal::MultiPagePpalChange(QObject *)
{
    try {
        const int index = MultiPagePpal->ActivePageIndex();
        // With no active page the index is -1, which becomes a huge unsigned value. at() then
        // throws and the handler below shows its message, before menus[index] can be read out of
        // range.
        const Onglet &tab = Onglets().at(static_cast<std::size_t>(index));
        ui::PopupMenu *menus[] = {PopMenuTab0, PopMenuTab1, PopMenuTab2,
                                  PopMenuTab3, PopMenuTab4, PopMenuTab5};
        StrTableTabul = tab.Table;
        StrReqTabul = Requete(tab, StrNbLgnsGrille);
        // The same menu that the tab's AutresActions button opens.
        NextGridPal->SetPopupMenu(menus[index]);
        // What the tab's buttons print depends on the open company's layouts.
        MajActionsOnglets();
        MajNgTabul(QString());
    } catch (const std::exception &) {
        ui::ShowMessage(u"Erreur PageControl1Change OU MajNgTabul"_s);
    }
}

// Reloads the grid from the stored request. The document recorded by the last click is left as it
// is: FrmPIdDoc and its companions change in NextGridPalClick.
void TPrincipal::MajNgTabul(const QString &)
{
    // A refresh asked for before MultiPagePpalChange has built a request does nothing.
    if (StrReqTabul.isEmpty())
        return;
    try {
        tCurTable->Close();
        tCurTable->SetTableName(StrTableTabul.toStdString());
        qQuery->Close();
        qQuery->SetSQLText(StrReqTabul.toStdString());
        qQuery->Open();
        // Cleared only once the query has opened, so a request that fails leaves the previous rows
        // on screen.
        NextGridPal->ClearRows();
        // Lives until the end of the try block. On an exception it is destroyed before the handler
        // below shows its message.
        ui::GridUpdate update(*NextGridPal);
        for (qQuery->First(); !qQuery->Eof(); qQuery->Next()) {
            const int row = NextGridPal->AddRow();
            auto cell = [&](int column, const QString &text) { NextGridPal->SetCell(column, row, text); };
            // Padded to six digits: document 42 shows as "000042", which NextGridPalClick turns
            // back into 42.
            cell(ColNumDoc, AddLeadingZeros(TexteChamp(qQuery->Fields(0)), 6));
            cell(ColRefExt, TexteChamp(qQuery->Fields(1)));
            const TField &date = qQuery->Fields(2);
            cell(ColDateDoc, date.IsNull() ? QString()
                                           : QString::fromStdString(platform::FormatDate(date.AsDateTime())));
            cell(ColNom, TexteChamp(qQuery->Fields(3)));
            // A null total leaves the cell empty, which keeps it apart from a total of zero, shown
            // as "0,00".
            if (const TField &total = qQuery->Fields(4); !total.IsNull())
                cell(ColMontant, FormatMontant(total.AsFloat()));
            const auto tab = static_cast<std::size_t>(MultiPagePpal->ActivePageIndex());
            // The bound also covers an active page of -1, which the cast makes larger than the
            // size of the array: the row then gets no mark.
            if (TexteChamp(qQuery->Fields(5)) == u"Y"_s && tab < Onglets().size())
                cell(ColDiv, Onglets()[tab].Mark);
            cell(ColIdTiers, TexteChamp(qQuery->Fields(6)));
            // Written twice: as text for the reader, and as the id in a hidden column for
            // ModifDocCommentEtat.
            const QString etat = TexteChamp(qQuery->Fields(7));
            cell(ColEtatTxt, LectureIdEtat(etat));
            cell(ColEtatId, etat);
            // An empty cell means that the document has no comment. When the state is also empty
            // or 0, ModifDocCommentEtat opens its form without the Modification mark.
            cell(ColComtId, TexteChamp(qQuery->Fields(8)));
            cell(ColMailTiers, QString());
        }
        qQuery->Close();
    } catch (const std::exception &) {
        // Closed before the message, so the query does not stay open while the user reads it.
        qQuery->Close();
        ui::ShowMessage(u"Vérifier si l'application est déjà ouverte. Bloque Maj Tab - Ln 11975"_s);
    }
}

// Records the selected row in the FrmP fields that the operations and commands use. Clicks, the
// arrow keys and the wheel all come through here, so the record follows the selection however it
// moves.
void TPrincipal::NextGridPalClick(QObject *)
{
    const int row = NextGridPal->SelectedRow();
    if (NextGridPal->RowCount() == 0 || row < 0) {
        // An id of 0 means that no document is selected, and ControleSelection tests it. The text
        // fields keep their earlier values.
        FrmPIdDoc = 0;
        FrmPIdTiers = 0;
        return;
    }
    try {
        FrmPIdDoc = EntierStrict(NextGridPal->Cell(ColNumDoc, row));
        const QString tiers = NextGridPal->Cell(ColIdTiers, row);
        // An empty party cell counts as party 0, so it does not stop the rest of the row from
        // being recorded.
        FrmPIdTiers = tiers.isEmpty() ? 0 : EntierStrict(tiers);
        FrmPStrNumDoc = NextGridPal->Cell(ColRefExt, row);
        FrmPStrDateDoc = NextGridPal->Cell(ColDateDoc, row);
        FrmPStrNomTiers = NextGridPal->Cell(ColNom, row);
        FrmPStrMontantDoc = NextGridPal->Cell(ColMontant, row);
        FrmPStrMailTiers = NextGridPal->Cell(ColMailTiers, row);
    } catch (const std::exception &) {
        // A row that does not read stops the selection without a word.
    }
}

// Opens the print-or-modify choice for the selected row, also on Enter. FrmPIdDoc serves only as
// proof that a row was recorded; the ids sent are the texts of the cells, so document 42 goes as
// "000042".
void TPrincipal::NextGridPalDblClick(QObject *)
{
    const auto tab = static_cast<std::size_t>(MultiPagePpal->ActivePageIndex());
    const int row = NextGridPal->SelectedRow();
    if (tab >= Onglets().size() || FrmPIdDoc == 0 || row < 0)
        return;
    const QString idDoc = NextGridPal->Cell(ColNumDoc, row);
    const QString idTiers = NextGridPal->Cell(ColIdTiers, row);
    if (idDoc.trimmed().isEmpty() || idTiers.trimmed().isEmpty())
        return;
    // A choice none of whose two forms is in the program is not offered.
    const TFormOpeners &openers = TFormOpeners::Instance();
    const QString &form = formes::ChoixDbClick;
    if (!openers.Has(form) || (!openers.Has(formes::MoteurImpression) && !openers.Has(formes::SaisieEntete)))
        return;
    try {
        TFormOpeners::Instance().Open(*this, form,
                                      {{choixdbclick::RcptTypeDocFrm, Onglets()[tab].TypeDoc},
                                       {choixdbclick::RcptTypeTiersFrm, Onglets()[tab].TypeTiers},
                                       {choixdbclick::RcptTypeIdDoc, idDoc},
                                       {choixdbclick::RcptTypeIdTiers, idTiers}});
    } catch (const std::exception &) {
        // The choice reports its own failures; the grid says nothing.
    }
}

// The thousands separator of the amounts is a space: without it they sort
// as numbers. Every column loses its spaces, names too, until the next
// refresh.
void TPrincipal::NextGridPalHeaderClick(QObject *, int ACol)
{
    // "1 234,50" becomes "1234,50".
    for (int row = 0; row < NextGridPal->RowCount(); ++row)
        NextGridPal->SetCell(ACol, row, NextGridPal->Cell(ACol, row).remove(u' '));
}

void TPrincipal::NextGridPalKeyUp(QObject *Sender, int &Key)
{
    // On key release the grid has already moved its selection, so the row read is the new one.
    if (Key == Qt::Key_Up || Key == Qt::Key_Down)
        NextGridPalClick(Sender);
    else if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        NextGridPalDblClick(Sender);
}

// Moves the selection by Step rows and stops at both ends: in a grid of 10 rows, row 9 plus 1
// stays at 9. With no selection (-1), a step either way gives row 0.
void TPrincipal::DeplacerSelectionGrille(int Step)
{
    const int rows = NextGridPal->RowCount();
    // std::clamp needs a lower bound no greater than the upper one, and an empty grid would give 0
    // and -1.
    if (rows > 0)
        NextGridPal->SetSelectedRow(std::clamp(NextGridPal->SelectedRow() + Step, 0, rows - 1));
    // Called for an empty grid too, where it sets the recorded ids back to 0.
    NextGridPalClick(NextGridPal);
}

void TPrincipal::FormMouseWheelDown(QObject *, Qt::KeyboardModifiers, const QPoint &, bool &)
{
    // One row per wheel event, whatever the size of the turn.
    DeplacerSelectionGrille(1);
}

void TPrincipal::FormMouseWheelUp(QObject *, Qt::KeyboardModifiers, const QPoint &, bool &)
{
    DeplacerSelectionGrille(-1);
}

// The wheel is seen wherever it turns over the window, before the control
// under it scrolls (which it still does). Only the event as the system
// delivers it counts: the copies Qt hands on to the parents are not
// spontaneous.
bool TPrincipal::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Wheel && Event->spontaneous()) {
        // A filter on the application also sees events sent to objects that are not widgets, such
        // as the native window; the cast gives null for those and they are passed over.
        auto *widget = qobject_cast<QWidget *>(Watched);
        // isAncestorOf is false for the form itself, hence the first test, and for widgets of
        // another window, so a turn over a dialog opened from this form does not move the grid.
        if (widget && (widget == this || isAncestorOf(widget))) {
            const auto *wheel = static_cast<QWheelEvent *>(Event);
            // Negative when the wheel turns towards the user, which moves down the list. A purely
            // horizontal turn gives 0 and moves nothing.
            const int delta = wheel->angleDelta().y();
            bool handled = false;
            ui::RunHandler([&] {
                if (delta < 0)
                    FormMouseWheelDown(this, wheel->modifiers(), wheel->position().toPoint(), handled);
                else if (delta > 0)
                    FormMouseWheelUp(this, wheel->modifiers(), wheel->position().toPoint(), handled);
            });
        }
    }
    return ui::Form::eventFilter(Watched, Event);
}
