/*
 * Runs one form with two pages, a list of rows and an entry panel, for whichever lookup table the
 * request names. AppliquerRequete stores the request, has ControleDemande find the table's
 * description in FListe, and picks the page; FormShow then fits fields, captions and query to that
 * table and fills the grid. FListe must be set before Intitules, ListeSql and ChargementListe run,
 * since they read it without a test. Rows and families are loaded through P.qQuery and P.TslCbx,
 * which belong to P and not to this form.
 */
#include "tools/lookup_lists/frm_chx_div.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/core/values/field_text.h"
#include "app/core/openers/form_openers.h"
#include "app/core/services/query_close_guard.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "platform/ui/modal_host.h"
#include "tools/lookup_lists/lookup_lists.h"
#include "tools/number_entry.h"
#include "tools/openers.h"

using namespace Qt::Literals::StringLiterals;

const QString TFrmChxDiv::kCreerFamille = u"Créer une famille de prdt  >>"_s;

namespace {

// These two tables depart from the common layout of the form: the first adds a family to each row,
// the second a number of days.
const QString kSousFamilles = u"TbSFamPrdt"_s;
const QString kEcheances = u"TbEch"_s;

template <typename Handler>
ui::Button *Bouton(QWidget *Parent, const QString &Name, const QString &Caption, Handler OnClick)
{
    auto *b = new ui::Button(Parent, Name, Caption);
    b->OnClick = std::move(OnClick);
    return b;
}

ui::Label *Titre(QWidget *Parent, const QString &Name)
{
    auto *l = new ui::Label(Parent, Name);
    QFont gras = l->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.15);
    l->setFont(gras);
    return l;
}


} // namespace

TFrmChxDiv::TFrmChxDiv(TPrincipal &Principal) : P(Principal)
{
    resize(600, 480);
    setMinimumSize(520, 400);
    Construire();
}

// The page control must exist before the two page builders run, as each creates its sheet on it.
// With the tabs hidden, the user cannot change page except through code that calls SetActivePage.
void TFrmChxDiv::Construire()
{
    auto *layout = new QVBoxLayout(this);
    PageCtrl = new ui::PageControl(this, u"PageCtrl"_s);
    PageCtrl->SetTabsVisible(false);
    layout->addWidget(PageCtrl);
    ConstruirePageListe();
    ConstruirePageSaisie();
}

QWidget *TFrmChxDiv::ConstruirePageListe()
{
    sTabSheet2 = new ui::TabSheet(PageCtrl, u"sTabSheet2"_s);
    auto *l = new QVBoxLayout(sTabSheet2);
    LblTitreListe = Titre(sTabSheet2, u"LblTitreListe"_s);
    l->addWidget(LblTitreListe);
    auto *barre = new QHBoxLayout;
    BtnAbandon = Bouton(sTabSheet2, u"BtnAbandon"_s, u"Abandon"_s, [this] { BtnAbandonClick(); });
    BtnCreer = Bouton(sTabSheet2, u"BtnCreer"_s, u"Créer"_s, [this] { BtnCreerClick(); });
    BtnModifier = Bouton(sTabSheet2, u"BtnModifier"_s, u"Modifier"_s, [this] { BtnModifierClick(); });
    BtnSupprimer = Bouton(sTabSheet2, u"BtnSupprimer"_s, u"Supprimer"_s, [this] { BtnSupprimerClick(); });
    for (ui::Button *b : {BtnAbandon, BtnCreer, BtnModifier, BtnSupprimer}) {
        // The caption's own width plus 16 pixels: a hint of 60 gives a button at least 76 wide.
        b->setMinimumWidth(b->sizeHint().width() + 16);
        barre->addWidget(b);
    }
    barre->addStretch();
    l->addLayout(barre);
    auto *recherche = new QHBoxLayout;
    LblChercher = new ui::Label(sTabSheet2, u"LblChercher"_s, u"Chercher ..."_s);
    EdtChercher = new ui::Edit(sTabSheet2, u"EdtChercher"_s);
    BtnRechercher = Bouton(sTabSheet2, u"BtnRechercher"_s, u"Rechercher"_s, [this] { BtnRechercherClick(); });
    recherche->addWidget(LblChercher);
    recherche->addWidget(EdtChercher, 1);
    recherche->addWidget(BtnRechercher);
    l->addLayout(recherche);
    GrdListe = new ui::Grid(sTabSheet2, u"GrdListe"_s);
    GrdListe->AddColumn(u"Code"_s);
    GrdListe->AddColumn(u"Désignation"_s);
    GrdListe->SetColumnAutoSize(1);
    // Only the designation ignores case when sorted, so "vis" and "Vis" stand together.
    GrdListe->SetColumnSortType(1, ui::Grid::SortType::CaseInsensitive);
    GrdListe->SetSortable(true);
    GrdListe->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdListe->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdListe->OnDblClick = [this] {
        // A double click can also fall on an empty grid, where there is no row to modify.
        if (GrdListe->RowCount() > 0)
            BtnModifierClick();
    };
    l->addWidget(GrdListe, 1);
    return sTabSheet2;
}

QWidget *TFrmChxDiv::ConstruirePageSaisie()
{
    sTabSheet1 = new ui::TabSheet(PageCtrl, u"sTabSheet1"_s);
    auto *l = new QVBoxLayout(sTabSheet1);
    LblTitreSaisie = Titre(sTabSheet1, u"LblTitreSaisie"_s);
    l->addWidget(LblTitreSaisie);
    auto *barre = new QHBoxLayout;
    BtnAbandonner = Bouton(sTabSheet1, u"BtnAbandonner"_s, u"Abandonner"_s, [this] { BtnAbandonnerClick(); });
    BtnValider = Bouton(sTabSheet1, u"BtnValider"_s, u"Valider"_s, [this] { BtnValiderClick(); });
    for (ui::Button *b : {BtnAbandonner, BtnValider})
        b->setMinimumWidth(b->sizeHint().width() + 16);
    barre->addWidget(BtnAbandonner);
    barre->addWidget(BtnValider);
    barre->addStretch();
    l->addLayout(barre);
    GbxElement = new ui::GroupBox(sTabSheet1, u"GbxElement"_s, u"Élèment à ajouter ou modifier."_s);
    auto *g = new QVBoxLayout(GbxElement);
    LblDesignation = new ui::Label(GbxElement, u"LblDesignation"_s);
    XDesignation = new ui::Edit(GbxElement, u"XDesignation"_s);
    // Tags 1 and 2 match the places of Designation and ValeurC in both queries of ListeSql,
    // counted from 0 with IdRef first. Reordering those columns means changing the tags.
    XDesignation->Tag = 1;
    XDesignation->SetMaxLength(50);
    LblValeurC = new ui::Label(GbxElement, u"LblValeurC"_s, u"Valeur"_s);
    XValeurC = new ui::Edit(GbxElement, u"XValeurC"_s);
    XValeurC->Tag = 2;
    XValeurC->setMaximumWidth(90);
    XValeurC->OnEnter = [this] { XValeurC->SetColor(Qt::white); };
    // Key is passed by reference, so the filter can alter the character before the edit receives
    // it.
    XValeurC->OnKeyPress = [this](QChar &Key) { FiltreNombre(*XValeurC, Key, false, true); };
    XValeurC->OnExit = [this] { XValeurCExit(); };
    LblFamille = new ui::Label(GbxElement, u"LblFamille"_s, u"Choix famille ..."_s);
    CbxFamille = new ui::ComboBox(GbxElement, u"CbxFamille"_s);
    // The order of this list is the order on screen. Its type is spelt out because the widgets
    // have different classes, from which no common type would be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{LblDesignation, XDesignation, LblValeurC, XValeurC,
                                                       LblFamille, CbxFamille})
        g->addWidget(w);
    g->addStretch();
    l->addWidget(GbxElement, 1);
    return sTabSheet1;
}

// Finds the table's description and leaves it in FListe, which the rest of the form depends on. An
// empty TypSaiDiv stops before the search; a table that is not found leaves FListe null.
bool TFrmChxDiv::ControleDemande()
{
    if (TypSaiDiv.isEmpty()) {
        ui::ShowMessage(u"Maj Div. Type de saisie indeterminée"_s);
        return false;
    }
    FListe = TrouverListeDiverse(IdTableModif);
    if (!FListe) {
        ui::ShowMessage(u"Maj Div. Table indeterminée"_s);
        return false;
    }
    return true;
}

void TFrmChxDiv::FormShow()
{
    // After a successful AppliquerRequete FListe is already set and the check is not run again; it
    // serves an opener that fills the two request fields directly. On failure the form closes
    // before anything reads FListe.
    if (!FListe && !ControleDemande()) {
        Close();
        return;
    }
    const bool sousFamilles = FListe->Table == kSousFamilles;
    LblFamille->setVisible(sousFamilles);
    CbxFamille->setVisible(sousFamilles);
    if (sousFamilles)
        ChargementFamilles();
    // Hidden by default and shown again below for the due terms alone, so the state never depends
    // on a previous showing.
    LblValeurC->hide();
    XValeurC->hide();
    ViderSaisie();
    // Must come before ChargementListe, because it also builds the query kept in IdStringInterro.
    Intitules();
    if (FListe->Table == kEcheances) {
        LblValeurC->show();
        XValeurC->show();
        // Three characters limit the number of days to 999.
        XValeurC->SetMaxLength(3);
    }
    ChargementListe();
}

void TFrmChxDiv::ChargementFamilles()
{
    CbxFamille->Clear();
    CbxFamille->setEnabled(true);
    try {
        // Fills P.TslCbx, whose entries pair a family's name with its number; they are copied into
        // the combo straight away.
        P.ChargtTslCbx(u"TbFamPrdt"_s);
    } catch (const std::exception &) {
        // A failed load is treated as an empty one: the list is cleared so that no earlier content
        // is copied, the combo is disabled, and the test below shows kCreerFamille.
        P.TslCbx.Clear();
        CbxFamille->setEnabled(false);
    }
    for (int i = 0; i < P.TslCbx.Count(); ++i)
        CbxFamille->AddItem(P.TslCbx.Strings(i), P.TslCbx.Objects(i));
    if (CbxFamille->Count() == 0)
        CbxFamille->SetText(kCreerFamille);
    else
        CbxFamille->SetItemIndex(0);
}

// Chooses the family shown for the row being edited. A single family is selected and locked, as
// there is nothing to choose. Otherwise the first one is the default, and an update looks for
// IdFam: with families 4, 7 and 9, "7" selects index 1, while a number that is not found leaves
// index 0.
void TFrmChxDiv::SelectionFamille(const QString &IdFam)
{
    try {
        if (CbxFamille->Count() == 1) {
            CbxFamille->SetItemIndex(0);
            CbxFamille->setEnabled(false);
            return;
        }
        int choix = 0;
        if (TypSaiDiv == u"UPDATE"_s && !IdFam.isEmpty()) {
            const int id = EntierStrict(IdFam);
            for (int i = 0; i < CbxFamille->Count(); ++i)
                if (CbxFamille->Object(i) == id)
                    choix = i;
        }
        CbxFamille->SetItemIndex(choix);
    } catch (const std::exception &) {
        // An exception in the selection does not leave this method; the combo shows the error text
        // and is locked instead.
        CbxFamille->SetText(u"< erreur >"_s);
        CbxFamille->setEnabled(false);
    }
}

void TFrmChxDiv::ViderSaisie()
{
    // The leading "X" of the name marks an entry field. EdtChercher does not have it and keeps its
    // text; a new entry field must have it to be emptied here.
    for (ui::Control *c : Controls())
        if (auto *e = dynamic_cast<ui::Edit *>(c); e && e->Name().startsWith(u'X'))
            e->SetText(QString());
}

void TFrmChxDiv::Intitules()
{
    // Anything other than exactly "UPDATE" counts as a creation, so "INSERT" gives 1 and the
    // [Création] title.
    TypSaiDivInt = TypSaiDiv == u"UPDATE"_s ? 2 : 1;
    const QString titre = FListe->Titre + (TypSaiDivInt == 2 ? u" [Modification]"_s : u" [Création]"_s);
    SetCaption(titre);
    LblTitreListe->SetCaption(titre);
    LblTitreSaisie->SetCaption(titre);
    LblDesignation->SetCaption(FListe->LibelleDesignation);
    IdStringInterro = ListeSql();
}

QString TFrmChxDiv::ListeSql() const
{
    // The fifth column, at index 4, carries the family ready for display: "Vis" in the family
    // "Acier" reads "Vis  -  [Acier]" once joined in the grid. ValInt of a subfamily holds the
    // IdRef of its family. The trims take the outer blanks off the two constant pieces.
    if (FListe->Table == kSousFamilles)
        return u"SELECT T1.IdRef, T1.Designation AS Nom, T1.ValeurC, T1.Visible, RTrim('  -  [ ') + (SELECT "
               "T2.Designation FROM TbFamPrdt T2 WHERE T2.IdRef = T1.ValInt) + LTrim(']') FROM TbSFamPrdt T1 "
               "WHERE T1.Visible = 'Y' ORDER BY Nom ASC"_s;
    // The table name is taken from the description found, not from the request's text. No order is
    // asked for here, unlike the subfamilies, which are sorted by name.
    return u"SELECT IdRef, Designation, ValeurC, Visible FROM "_s + FListe->Table + u" WHERE Visible = 'Y'"_s;
}

void TFrmChxDiv::ChargementListe()
{
    TKLDQuery &q = *P.qQuery;
    // The query object is shared through P, so it is closed before its text is replaced and again
    // once the rows are copied.
    q.Close();
    q.SetSQLText(IdStringInterro.toStdString());
    // The query's text is tested as well as the table, because Fields(4) exists only when the
    // family subquery is part of it; a simpler query in IdStringInterro would have just the plain
    // columns.
    const bool famille = FListe->Table == kSousFamilles && IdStringInterro.contains(u"T2.Designation"_s);
    {
        // Declared before Open so that its scope covers the opening and the whole reading loop;
        // the normal path closes the query after the block.
        TFermeRequeteSurErreur fermeture(q);
        q.Open();
        ui::GridUpdate update(*GrdListe);
        GrdListe->ClearRows();
        for (q.First(); !q.Eof(); q.Next()) {
            const int r = GrdListe->AddRow();
            // Column 0 keeps the row's IdRef as text, under the heading "Code".
            GrdListe->SetCell(0, r, TexteChamp(q.Fields(0)));
            GrdListe->SetCell(1, r, TexteChamp(q.Fields(1)) + (famille ? TexteChamp(q.Fields(4)) : QString()));
        }
    }
    q.Close();
}

void TFrmChxDiv::Remarque(const QString &Text)
{
    P.TskMessageBox(0, QString(), QString(), Text, u"Remarque..."_s, 64);
}

bool TFrmChxDiv::AppliquerRequete(const TFormRequest &Requete)
{
    // Both fields are stored first because ControleDemande reads them from the form, not from the
    // request.
    TypSaiDiv = Requete.value(listes::TypSaiDiv);
    IdTableModif = Requete.value(listes::IdTableModif);
    if (!ControleDemande()) {
        SetModalResult(ui::mrCancel);
        return false;
    }
    // Any page value other than PageListe, even a missing one, opens the entry page.
    PageCtrl->SetActivePage(Requete.value(listes::ActivePage) == listes::PageListe ? sTabSheet2 : sTabSheet1);
    return true;
}
