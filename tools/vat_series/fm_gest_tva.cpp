// The VAT series form: its controls, its loading and the choice of the
// series in force and of the scheduled series.

#include "tools/vat_series/fm_gest_tva.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/core/values/field_text.h"
#include "app/core/openers/form_openers.h"
#include "app/core/values/month_names.h"
#include "app/core/services/now.h"
#include "app/core/services/query_close_guard.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/query/query.h"
#include "tools/number_entry.h"
#include "tools/openers.h"
#include "tools/vat_series/vat_series_rules.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The parent widget owns the new button, so callers keep the pointer only to reach it and never
// delete it. The handler is moved into OnClick, so a lambda capturing the form's this stays valid
// as long as the button is a child of that form.
template <typename Handler>
ui::Button *Bouton(QWidget *Parent, const QString &Name, const QString &Caption, Handler OnClick)
{
    auto *b = new ui::Button(Parent, Name, Caption);
    b->OnClick = std::move(OnClick);
    return b;
}

ui::Label *Note(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *l = new ui::Label(Parent, Name, Caption);
    l->setWordWrap(true);
    return l;
}


// A value other than "Y", an empty field included, reads as "Non". GrdTauxSelectCell and
// BtnTauxDefautClick compare the grid cells with these exact words, so the texts here and there
// must change together.
QString OuiNon(const QString &YN) { return YN == u"Y"_s ? u"Oui"_s : u"Non"_s; }

// A day of the month typed in the day edit, digits and Backspace only.
void FiltreJour(QChar &Key)
{
    if (!Key.isDigit() && Key != u'\b')
        Key = QChar();
}

} // namespace

const QStringList &TFmGestTva::Mois() { return NomsMois(); }

// The constructor only builds the controls. The lists and the stored settings are read in
// FormShow, so the series names and numbers are still empty until the form is displayed.
TFmGestTva::TFmGestTva(TPrincipal &Principal) : P(Principal)
{
    SetCaption(u"GESTION DE LA TVA"_s);
    resize(780, 760);
    setMinimumSize(720, 680);
    Construire();
}

// Builds the window from top to bottom: series in force, scheduled change, series management, then
// the closing button. It must run before any other method, since the control pointers in the class
// have no initial value and are set only here and in the two builders it reaches.
void TFmGestTva::Construire()
{
    auto *layout = new QVBoxLayout(this);
    LblEntete = new ui::Label(this, u"LblEntete"_s, u"  GESTION DE LA TVA - [Gestion des séries de taux]"_s);
    QFont gras = LblEntete->font();
    gras.setBold(true);
    LblEntete->setFont(gras);
    layout->addWidget(LblEntete);

    PnlActuel = new ui::GroupBox(this, u"PnlActuel"_s, u"Taux de Tva actuellement en vigueur  - Série"_s);
    auto *actuel = new QVBoxLayout(PnlActuel);
    auto *ligneActuel = new QHBoxLayout;
    LblSerieActuelle =
        new ui::Label(PnlActuel, u"LblSerieActuelle"_s, u"Taux actuel ou avant changement de Tva(*)"_s);
    CbxSerieActuelle = new ui::ComboBox(PnlActuel, u"CbxSerieActuelle"_s);
    CbxSerieActuelle->setMinimumWidth(220);
    CbxSerieActuelle->OnChange = [this] { CbxSerieActuelleChange(); };
    LblNoteActuel = Note(PnlActuel, u"LblNoteActuel"_s,
                         u"(*) Si un changement de taux est programmé, le nouveau taux est activé et utilisé dès "
                         "la date du changement. Le basculement définitif vers le nouveau taux et la "
                         "réinitialisation pour un futur autre changement aura lieu automatiquement 500 jours "
                         "après la date de changement ..."_s);
    ligneActuel->addWidget(LblSerieActuelle);
    ligneActuel->addWidget(CbxSerieActuelle);
    ligneActuel->addStretch();
    actuel->addLayout(ligneActuel);
    actuel->addWidget(LblNoteActuel);
    layout->addWidget(PnlActuel);

    PnlFutur = new ui::GroupBox(this, u"PnlFutur"_s, u"Taux de Tva prochainement en vigueur - Série"_s);
    auto *futur = new QVBoxLayout(PnlFutur);
    auto *ligneFutur = new QHBoxLayout;
    auto *choix = new QGridLayout;
    ChkGererChgt = new ui::CheckBox(PnlFutur, u"ChkGererChgt"_s, u"Gérer les changements de taux. (*)"_s);
    LblSerieAVenir = new ui::Label(PnlFutur, u"LblSerieAVenir"_s, u"Taux à venir"_s);
    CbxSerieAVenir = new ui::ComboBox(PnlFutur, u"CbxSerieAVenir"_s);
    CbxSerieAVenir->setMinimumWidth(220);
    CbxSerieAVenir->OnChange = [this] { CbxSerieAVenirChange(); };
    choix->addWidget(ChkGererChgt, 0, 0, 1, 2);
    choix->addWidget(LblSerieAVenir, 1, 0);
    choix->addWidget(CbxSerieAVenir, 1, 1);
    GbxDateChgt = new ui::GroupBox(PnlFutur, u"GbxDateChgt"_s, u"Date du changement:"_s);
    auto *date = new QHBoxLayout(GbxDateChgt);
    EdtJourChgt = new ui::Edit(GbxDateChgt, u"EdtJourChgt"_s);
    EdtJourChgt->SetMaxLength(2);
    EdtJourChgt->setMaximumWidth(40);
    EdtJourChgt->OnKeyPress = FiltreJour;
    EdtJourChgt->OnExit = [this] { EdtJourChgtExit(); };
    CbxMoisChgt = new ui::ComboBox(GbxDateChgt, u"CbxMoisChgt"_s);
    CbxMoisChgt->OnChange = [this] { CbxMoisChgtChange(); };
    CbxAnneeChgt = new ui::ComboBox(GbxDateChgt, u"CbxAnneeChgt"_s);
    CbxAnneeChgt->OnChange = [this] { CbxAnneeChgtChange(); };
    date->addWidget(EdtJourChgt);
    date->addWidget(CbxMoisChgt);
    date->addWidget(CbxAnneeChgt);
    ligneFutur->addLayout(choix);
    ligneFutur->addStretch();
    ligneFutur->addWidget(GbxDateChgt);
    LblNoteFutur = Note(PnlFutur, u"LblNoteFutur"_s,
                        u"(*) En cas de changement de taux et en l'absence de modification par l'utilisateur le "
                        "basculement définitif vers le taux à venir se fera automatiquement passé un délai de 500 "
                        "jours."_s);
    futur->addLayout(ligneFutur);
    futur->addWidget(LblNoteFutur);
    ChkGererChgt->OnClick = [this] { ChkGererChgtClick(); };
    layout->addWidget(PnlFutur);

    layout->addWidget(ConstruireSeries(this), 1);

    auto *barre = new QHBoxLayout;
    // The button writes nothing itself. Close leads to FormCloseQuery, which can refuse the
    // closing, while the other choices have already been stored by their own handlers.
    BtnValiderSortir = Bouton(this, u"BtnValiderSortir"_s, u"Valider - Sortir"_s, [this] { Close(); });
    barre->addStretch();
    barre->addWidget(BtnValiderSortir);
    layout->addLayout(barre);
}

QWidget *TFmGestTva::ConstruireSeries(QWidget *Parent)
{
    PnlSeries = new ui::GroupBox(Parent, u"PnlSeries"_s, u"Taux de Tva - Gestion des séries."_s);
    auto *series = new QVBoxLayout(PnlSeries);
    auto *haut = new QHBoxLayout;
    LblSerieModif = new ui::Label(PnlSeries, u"LblSerieModif"_s, u"Série en modification - visualisation"_s);
    CbxSerieModif = new ui::ComboBox(PnlSeries, u"CbxSerieModif"_s);
    CbxSerieModif->setMinimumWidth(220);
    CbxSerieModif->OnChange = [this] { CbxSerieModifChange(); };
    BtnCreerSerie = Bouton(PnlSeries, u"BtnCreerSerie"_s, u"Créer une nouvelle série de Taux."_s,
                           [this] { BtnCreerSerieClick(); });
    BtnSupprimerSerie =
        Bouton(PnlSeries, u"BtnSupprimerSerie"_s, u"Supprimer"_s, [this] { BtnSupprimerSerieClick(); });
    haut->addWidget(LblSerieModif);
    haut->addWidget(CbxSerieModif);
    haut->addStretch();
    haut->addWidget(BtnCreerSerie);
    haut->addWidget(BtnSupprimerSerie);
    series->addLayout(haut);

    auto *milieu = new QHBoxLayout;
    auto *gauche = new QVBoxLayout;
    GrdTaux = new ui::Grid(PnlSeries, u"GrdTaux"_s);
    for (const QString &titre : {u"N° code"_s, u"Intitulé"_s, u"Taux"_s, u"Visible"_s, u"Par défaut"_s})
        GrdTaux->AddColumn(titre);
    // The short columns take the width of their contents, which leaves the rest of the grid to the
    // label in column 1.
    for (int c : {0, 2, 3, 4})
        GrdTaux->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    GrdTaux->SetColumnAutoSize(1);
    // Whole rows are selected, one at a time, because the rate handlers work from SelectedRow.
    // Cells cannot be typed in: a rate is changed through the editor beside the grid, where
    // BtnModifierClick checks the values first.
    GrdTaux->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdTaux->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdTaux->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdTaux->OnSelectCell = [this] { GrdTauxSelectCell(); };
    gauche->addWidget(GrdTaux, 1);
    auto *boutons = new QHBoxLayout;
    BtnSupprimerTaux =
        Bouton(PnlSeries, u"BtnSupprimerTaux"_s, u"Supprimer le taux"_s, [this] { BtnSupprimerTauxClick(); });
    BtnTauxDefaut =
        Bouton(PnlSeries, u"BtnTauxDefaut"_s, u"Taux de tva par défaut"_s, [this] { BtnTauxDefautClick(); });
    boutons->addWidget(BtnSupprimerTaux);
    boutons->addWidget(BtnTauxDefaut);
    boutons->addStretch();
    gauche->addLayout(boutons);
    milieu->addLayout(gauche, 1);
    milieu->addWidget(ConstruireEditeur(PnlSeries));
    series->addLayout(milieu, 1);
    return PnlSeries;
}

// Builds the editor of one rate. Its fields are filled by GrdTauxSelectCell when a grid row is
// chosen and emptied by ViderEditeur; the number is read-only because it is the key under which
// BtnModifierClick writes.
QWidget *TFmGestTva::ConstruireEditeur(QWidget *Parent)
{
    GbxTaux = new ui::GroupBox(Parent, u"GbxTaux"_s, u"Choisir un taux à modifier sur la grille."_s);
    auto *e = new QGridLayout(GbxTaux);
    LblNumTaux = new ui::Label(GbxTaux, u"LblNumTaux"_s, u"N°"_s);
    EdtNumTaux = new ui::Edit(GbxTaux, u"EdtNumTaux"_s);
    EdtNumTaux->SetReadOnly(true);
    LblIntitule = new ui::Label(GbxTaux, u"LblIntitule"_s, u"Intitulé [et cliquez sur Modifier]"_s);
    EdtIntitule = new ui::Edit(GbxTaux, u"EdtIntitule"_s);
    EdtIntitule->SetMaxLength(15);
    LblTaux = new ui::Label(GbxTaux, u"LblTaux"_s, u"Taux"_s);
    EdtTaux = new ui::Edit(GbxTaux, u"EdtTaux"_s);
    // Six characters are enough for a rate such as "100,00".
    EdtTaux->SetMaxLength(6);
    EdtTaux->OnKeyPress = [this](QChar &Key) { FiltreNombre(*EdtTaux, Key, true, true); };
    EdtTaux->OnExit = [this] { EdtTauxExit(); };
    LblVisible = new ui::Label(GbxTaux, u"LblVisible"_s, u"Visible [choisir et cliquez sur Modifier]"_s);
    RbtnVisibleOui = new ui::RadioButton(GbxTaux, u"RbtnVisibleOui"_s, u"Oui"_s);
    RbtnVisibleNon = new ui::RadioButton(GbxTaux, u"RbtnVisibleNon"_s, u"Non"_s);
    BtnModifier = Bouton(GbxTaux, u"BtnModifier"_s, u"Modifier > Valider"_s, [this] { BtnModifierClick(); });
    BtnAjouterTaux = Bouton(GbxTaux, u"BtnAjouterTaux"_s, u"Ajouter un taux"_s, [this] { BtnAjouterTauxClick(); });
    LblModif1 = new ui::Label(GbxTaux, u"LblModif1"_s, u"Modification "_s);
    LblModif2 = new ui::Label(GbxTaux, u"LblModif2"_s, u"impossible"_s);
    LblModif3 = new ui::Label(GbxTaux, u"LblModif3"_s, u"Taux utilisé"_s);
    for (ui::Label *l : {LblModif1, LblModif2, LblModif3}) {
        l->setStyleSheet(u"color: #b00000; font-weight: bold"_s);
        l->hide();
    }
    // The counter r is the current grid row, and r++ appears only on the last widget of a row. The
    // number and its label share row 0, the rate and its label row 3, the two radio buttons row 5.
    int r = 0;
    e->addWidget(LblNumTaux, r, 0);
    e->addWidget(EdtNumTaux, r++, 1);
    e->addWidget(LblIntitule, r++, 0, 1, 2);
    e->addWidget(EdtIntitule, r++, 0, 1, 2);
    e->addWidget(LblTaux, r, 0);
    e->addWidget(EdtTaux, r++, 1);
    e->addWidget(LblVisible, r++, 0, 1, 2);
    e->addWidget(RbtnVisibleOui, r, 0);
    e->addWidget(RbtnVisibleNon, r++, 1);
    e->addWidget(BtnModifier, r, 0, 1, 2);
    // The three warning labels go into row 6, the same cells as BtnModifier, because r was not
    // advanced after the button. They take the button's place when the selected rate is in use, so
    // exactly one of the two should be visible at a time.
    auto *utilise = new QVBoxLayout;
    utilise->setSpacing(0);
    for (ui::Label *l : {LblModif1, LblModif2, LblModif3})
        utilise->addWidget(l, 0, Qt::AlignHCenter);
    e->addLayout(utilise, r++, 0, 1, 2);
    e->addWidget(BtnAjouterTaux, r++, 0, 1, 2);
    e->setRowStretch(r, 1);
    GbxTaux->setFixedWidth(260);
    return GbxTaux;
}

void TFmGestTva::Remarque(const QString &Text, const QString &Title)
{
    P.TskMessageBox(0, QString(), QString(), Text, Title, 64);
}

// Only an explicit Yes gives true, so any other way of ending the dialog counts as a refusal.
bool TFmGestTva::Question(const QString &Text)
{
    return P.TskMessageDlgBs(0, QString(), QString(), Text, ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo,
                             0) == ui::mrYes;
}

// Both tests are needed: a list may have no item chosen, or show a placeholder text instead of a
// series. The number comes from the object attached to the item, not from its text, so a change in
// the displayed names has no effect on it.
QString TFmGestTva::IdSerieChoisie(const ui::ComboBox &Combo)
{
    const int i = Combo.ItemIndex();
    if (i < 0 || EstRepereSerieTva(Combo.Text()))
        return {};
    return QString::number(Combo.Object(i));
}

// An empty number returns at once without a query, so callers can pass the result of
// IdSerieChoisie straight in and get an empty table name when no series is chosen.
QString TFmGestTva::TableDeSerie(const QString &IdSerie)
{
    if (IdSerie.isEmpty())
        return {};
    return P.InterroX(u"SELECT TbTva_NomTable FROM TbGestTva WHERE TbTva_IdSerieTva = "_s + QuotedStr(IdSerie));
}

// Stores one setting in two places, the company registry and a column of row 1 of TbDoss. An empty
// registry name or column name skips that side; an empty value is still written, which is how a
// setting is cleared.
void TFmGestTva::EcrireReglage(const QString &Registre, const QString &Colonne, const QString &Valeur)
{
    if (!Registre.isEmpty())
        EcritRegistreDoss(Registre, Valeur);
    if (!Colonne.isEmpty())
        P.MajValeurX(u"Bdd"_s, u"TbDoss"_s, Colonne, Valeur, u"TbDoss_IdDoss"_s, u"1"_s);
}

// Fills the month and year lists before ChargementForm runs, because loading a scheduled change
// selects entries in them. Without a scheduled change, the day stays empty and the month and year
// stay on today's.
void TFmGestTva::FormShow()
{
    if (P.ConsultArchiveYN == u"Y"_s)
        P.LctMessageArchiveActif(this);
    EdtJourChgt->SetText(QString());
    const QDate today = Maintenant().date();
    CbxMoisChgt->Clear();
    for (const QString &m : Mois())
        CbxMoisChgt->AddItem(m);
    CbxMoisChgt->SetItemIndex(today.month() - 1);
    CbxAnneeChgt->Clear();
    // The list runs from last year to ten years ahead. In 2024 it holds 2023 to 2034, so index 1
    // is the current year.
    for (int y = today.year() - 1; y <= today.year() + 10; ++y)
        CbxAnneeChgt->AddItem(QString::number(y), y);
    CbxAnneeChgt->SetItemIndex(1);
    ChargementForm();
}

// Fills the three combos from the one list that the principal object loads, so a given index means
// the same series in each of them. ChargementForm relies on this when it applies one index to two
// combos.
void TFmGestTva::RemplirListesSeries()
{
    P.ChargtTslCbxSeriesTvaImp(u"TbGestTva"_s);
    for (ui::ComboBox *c : {CbxSerieActuelle, CbxSerieAVenir, CbxSerieModif}) {
        c->Clear();
        // ChargementForm disables the combo of the series in force when there is no series, so a
        // reload after one has been created must enable it again.
        c->setEnabled(true);
        for (int i = 0; i < P.TslCbx.Count(); ++i)
            c->AddItem(P.TslCbx.Strings(i), P.TslCbx.Objects(i));
    }
}

namespace {

// The index of the item carrying the series number, or -1.
int IndexSerie(const ui::ComboBox &Combo, const QString &IdSerie)
{
    for (int i = 0; i < Combo.Count(); ++i)
        if (QString::number(Combo.Object(i)) == IdSerie)
            return i;
    return -1;
}

} // namespace

// Reloads the whole form from the stored settings: the lists, the series in force, the scheduled
// series with its date, then the grid. Handlers also call it to undo a refused choice or to show a
// new default rate. It brings the grid back to the series in force, whichever series was shown
// before.
void TFmGestTva::ChargementForm()
{
    try {
        RemplirListesSeries();
        IdTableAncienActuel = P.IdTbTvaAncienActuel();
        NmTableAncienActuel = TableDeSerie(IdTableAncienActuel);
        if (CbxSerieActuelle->Count() == 0) {
            CbxSerieActuelle->SetText(serietva::NonDetermine);
            CbxSerieActuelle->setEnabled(false);
            CbxSerieModif->SetText(serietva::CliquezPourCreer);
        } else {
            int i = 0;
            // A stored number that is no longer in the list gives -1, which becomes 0, so the
            // first series is displayed rather than an empty combo.
            if (!IdTableAncienActuel.isEmpty())
                i = std::max(0, IndexSerie(*CbxSerieActuelle, IdTableAncienActuel));
            CbxSerieActuelle->SetItemIndex(i);
            CbxSerieModif->SetItemIndex(i);
        }
        IdTableFuturChgt = P.IdTbTvaFuturChgt();
        if (IdTableFuturChgt.isEmpty()) {
            // With no scheduled series the name holds a placeholder text, not a table name. Test
            // IdTableFuturChgt for emptiness, as is done below, before using the name in a query.
            NmTableFuturChgt = serietva::NonDetermine;
            CbxSerieAVenir->SetItemIndex(-1);
        } else {
            NmTableFuturChgt = TableDeSerie(IdTableFuturChgt);
            CbxSerieAVenir->SetItemIndex(IndexSerie(*CbxSerieAVenir, IdTableFuturChgt));
        }
        const bool prevu = !IdTableFuturChgt.isEmpty();
        // Signals are blocked while the box is set from the stored state. Otherwise a mere load
        // could act as a click and run ChkGererChgtClick, which writes the setting and moves the
        // flag.
        ChkGererChgt->blockSignals(true);
        ChkGererChgt->SetChecked(prevu);
        ChkGererChgt->blockSignals(false);
        if (prevu) {
            const QString iso = P.InterroX(u"SELECT TbTva_DateIsoStrChgt FROM TbGestTva WHERE TbTva_IdSerieTva = "_s +
                                           QuotedStr(IdTableFuturChgt));
            // The date is text in the form yyyymmdd. "20250301" gives day "01", month "03" hence
            // index 2, and year "2025". Text of another length is ignored, and a year outside the
            // list leaves the current selection in place.
            if (iso.size() == 8) {
                EdtJourChgt->SetText(iso.mid(6, 2));
                CbxMoisChgt->SetItemIndex(std::clamp(iso.mid(4, 2).toInt() - 1, 0, 11));
                const int annee = CbxAnneeChgt->findText(iso.left(4));
                if (annee >= 0)
                    CbxAnneeChgt->SetItemIndex(annee);
            }
        }
        // The editor is emptied before the grid is filled, so it never shows a rate of the series
        // displayed earlier.
        IdTableEnModif = IdTableAncienActuel;
        NmTableEnModif = NmTableAncienActuel;
        ViderEditeur();
        ChargementGrille();
    } catch (const std::exception &) {
        Remarque(u"Merci de renseigner une série de tva comme série en vigueur ou 'Taux actuels'' ...\rEn cas de "
                 "changement de tva, le taux actuel est l'ancien taux... Créer ou renseigner une série de tva "
                 "valide..."_s);
    }
}

// Reads the rates of the series in NmTableEnModif and shows them in code order. The rows are
// cleared first, so with no series chosen the grid ends up empty.
void TFmGestTva::ChargementGrille()
{
    GrdTaux->ClearRows();
    if (NmTableEnModif.isEmpty())
        return;
    // The table name is joined into the statement as an identifier, so it goes through
    // SerieTvaSure first. That call is given qQueryX, which leaves qQuery free for the reading
    // below.
    const QString table = SerieTvaSure(*P.qQueryX, NmTableEnModif);
    TKLDQuery &q = *P.qQuery;
    q.Close();
    q.SetSQLText(("SELECT TbTva_Id, TbTva_Nom, TbTva_NomCrt, TbTva_Taux, TbTva_VisibleYN, TbTva_TvaParDefautYN "
                  "FROM " + table.toStdString() + " Order By TbTva_Id"));
    {
        // The inner block ends the life of the guard and of the grid update before the query is
        // closed in the normal way.
        TFermeRequeteSurErreur fermeture(q);
        q.Open();
        ui::GridUpdate update(*GrdTaux);
        for (q.First(); !q.Eof(); q.Next()) {
            const int r = GrdTaux->AddRow();
            GrdTaux->SetCell(0, r, TexteChamp(q.Fields(0)));
            // Column 1 shows the short label, field 2. Field 1, the long name, is read but not
            // displayed, so the field numbers run one ahead of the column numbers from here on.
            GrdTaux->SetCell(1, r, TexteChamp(q.Fields(2)));
            GrdTaux->SetCell(2, r, TexteChamp(q.Fields(3)));
            GrdTaux->SetCell(3, r, OuiNon(TexteChamp(q.Fields(4))));
            GrdTaux->SetCell(4, r, OuiNon(TexteChamp(q.Fields(5))));
        }
    }
    q.Close();
}

void TFmGestTva::ViderEditeur()
{
    EdtNumTaux->SetText(QString());
    EdtIntitule->SetText(QString());
    EdtTaux->SetText(QString());
    // Qt refuses to uncheck the checked button of an auto-exclusive group. Taking "Oui" out of the
    // group leaves "Non" alone in it, so both can be cleared; the group is then restored.
    RbtnVisibleOui->setAutoExclusive(false);
    RbtnVisibleOui->SetChecked(false);
    RbtnVisibleNon->SetChecked(false);
    RbtnVisibleOui->setAutoExclusive(true);
    BtnModifier->show();
    for (ui::Label *l : {LblModif1, LblModif2, LblModif3})
        l->hide();
}

// The editor must be emptied along with the change of series. BtnModifierClick combines the number
// in the editor with NmTableEnModif, so a number left over from the former series would update the
// rate of the same code in the new one.
void TFmGestTva::CbxSerieModifChange()
{
    IdTableEnModif = IdSerieChoisie(*CbxSerieModif);
    NmTableEnModif = TableDeSerie(IdTableEnModif);
    ViderEditeur();
    ChargementGrille();
}

// The combo already shows the new choice when the question is asked. On a refusal the form is
// reloaded, which puts the stored series back.
void TFmGestTva::CbxSerieActuelleChange()
{
    if (!Question(u"Voulez-vous changer la série des taux de tva actuellement en vigueur ?"_s)) {
        ChargementForm();
        return;
    }
    IdTableAncienActuel = IdSerieChoisie(*CbxSerieActuelle);
    NmTableAncienActuel = TableDeSerie(IdTableAncienActuel);
    if (!IdTableAncienActuel.isEmpty())
        EcritRegistreDoss(u"Doss_NmTableTxEnCoursTva"_s, NmTableAncienActuel);
    P.MajValeurX(u"Bdd"_s, u"TbDoss"_s, u"TbDoss_NmTableTxEnCoursTva"_s, NmTableAncienActuel, u"TbDoss_IdDoss"_s,
                 u"1"_s);
}

void TFmGestTva::CbxSerieAVenirChange()
{
    IdTableFuturChgt = IdSerieChoisie(*CbxSerieAVenir);
    try {
        NmTableFuturChgt = TableDeSerie(IdTableFuturChgt);
        // If looking up or storing the table name fails, the registry entry is emptied so that it
        // does not keep the former series. The exception then goes on to the caller and the flag
        // below is not moved.
        EcritRegistreDoss(u"Doss_NmTableTxAttenteChgtTva"_s, NmTableFuturChgt);
    } catch (const std::exception &) {
        EcritRegistreDoss(u"Doss_NmTableTxAttenteChgtTva"_s, QString());
        throw;
    }
    DeplacerDrapeauSerieTva(P, u"TbTva_FuturChgtTxYN"_s, IdTableFuturChgt);
}

void TFmGestTva::ChkGererChgtClick()
{
    const bool gerer = ChkGererChgt->Checked();
    EcrireReglage(u"Doss_GererChgtTxTvaYN"_s, u"TbDoss_GererChgtTxTvaYN"_s, gerer ? u"Y"_s : u"N"_s);
    if (gerer) {
        DeplacerDrapeauSerieTva(P, u"TbTva_FuturChgtTxYN"_s, IdSerieChoisie(*CbxSerieAVenir));
    } else {
        // When the box is unticked, the series to release is read from the database rather than
        // from the combo, whose selection may differ from the series that carries the flag.
        const QString prevue = P.IdTbTvaFuturChgt();
        if (!prevue.isEmpty())
            P.MajValeurX(u"Bdd"_s, u"TbGestTva"_s, u"TbTva_FuturChgtTxYN"_s, u"N"_s, u"TbTva_IdSerieTva"_s, prevue);
    }
}

void TFmGestTva::CbxMoisChgtChange()
{
    // The index starts at 0 and the stored month at 1, on two digits: March has index 2 and is
    // stored as "03".
    EcritRegistreDoss(u"Reg_GererChgtTxTvaMois"_s, u"%1"_s.arg(CbxMoisChgt->ItemIndex() + 1, 2, 10, QChar(u'0')));
}

void TFmGestTva::CbxAnneeChgtChange() { EcritRegistreDoss(u"Reg_GererChgtTxTvaAn"_s, CbxAnneeChgt->Text()); }

void TFmGestTva::EdtJourChgtExit()
{
    const QString t = EdtJourChgt->Text().trimmed();
    // An empty day is accepted and leaves the stored value as it was.
    if (t.isEmpty())
        return;
    bool ok = false;
    const int jour = t.toInt(&ok);
    // The key filter sees only typed characters, so pasted text can still reach this point. The
    // field turns red and takes the focus back, and nothing is stored.
    if (!ok) {
        EdtJourChgt->SetColor(Qt::red);
        P.TskMessageDlgEr(0, QString(), QString(), u"Date incorrecte - La valeur indiquée est incorrecte. [Date]"_s,
                          ui::MsgDlgType::Error, ui::mbOK, 0);
        EdtJourChgt->setFocus();
        return;
    }
    EdtJourChgt->SetColor(Qt::white);
    if (jour > 31)
        Remarque(u"Date incorrecte - La valeur maximale autorisée est 31.\r"_s);
    else if (jour < 1)
        Remarque(u"Date incorrecte - La valeur ne peut être inférieure à 1.\r"_s);
    // One digit is padded to two, so "5" is shown and stored as "05", the width the day has in a
    // yyyymmdd date.
    const QString deux = t.size() == 1 ? u'0' + t : t;
    EdtJourChgt->SetText(deux);
    EcritRegistreDoss(u"Reg_GererChgtTxTvaJour"_s, deux);
}

void TFmGestTva::EdtTauxExit()
{
    // The colour is reset first, so a red mark from an earlier failure disappears once the value
    // is correct. DeuxDecimales gives an empty text for a value it rejects; otherwise its result
    // replaces what was typed.
    EdtTaux->SetColor(Qt::white);
    const QString t = DeuxDecimales(EdtTaux->Text());
    if (t.isEmpty()) {
        EdtTaux->SetColor(Qt::red);
        P.TskMessageDlgEr(0, QString(), QString(), u"La valeur indiquée est incorrecte."_s, ui::MsgDlgType::Error,
                          ui::mbOK, 0);
        EdtTaux->setFocus();
        EdtTaux->selectAll();
        return;
    }
    EdtTaux->SetText(t);
}

bool TFmGestTva::AppliquerRequete(const TFormRequest &Requete)
{
    // Without this key the request is an ordinary opening and true lets the form be displayed.
    if (!Requete.contains(tva::IdNouveauTxToY))
        return true;
    ChangtBascltTxDefautTva(P, QString(), Requete.value(tva::IdNouveauTxToY));
    SetModalResult(ui::mrOk);
    return false;
}
