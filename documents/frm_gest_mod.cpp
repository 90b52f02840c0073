/*
 * Manages the document models held in TbListModDoc, on a form with a list page and a model page.
 * The grid is the working copy: the loader fills it from the table, and the handlers take the key,
 * visibility and settings of a model from its cells. Creating or modifying fills the model page
 * and sets TypSaiDiv; the continue button then checks the entry, packs it into a TDemandeModele
 * and runs the editor modally. Deleting and toggling visibility write to the database at once.
 * Whatever may have changed the table is followed by a reload of the grid. Reads go through the
 * shared Principal->qQuery, so each one closes it when finished.
 */
#include "documents/frm_gest_mod.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/values/field_text.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "documents/editor/frm_list_fact.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form_builders.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The columns of TbListModDoc, in table order; only the first, second and
// fourth are shown.
const char16_t *const kColonnes[] = {
    u"Code", u"Désignation modèle", u"ValeurC", u"Visible", u"Bloque", u"ValeurB", u"Supress", u"ValInt",
    u"VsblTous", u"VsblDoc1", u"VsblDoc2", u"VsblDoc3", u"VsblDoc4", u"VsblDoc5", u"VsblDoc6", u"VsblDoc7",
    u"VsblDoc8", u"VsblDoc9", u"InfosPrixLgnHtTtc", u"MajPrixAutom", u"MdlLanctYNDesc", u"MdlDescription",
    u"MdlCodeDiv", u"MajDivAutom"};
// Positions in kColonnes, and also field positions in the SELECT * result, since the loader copies
// field c into column c. Adding, removing or moving a column in the table or in the array shifts
// them all. VsblDocN sits at 8 + N, so VsblDoc3 is 11.
constexpr int kCode = 0, kDesignation = 1, kVisible = 3, kVsblDoc1 = 9, kVsblDoc3 = 11, kVsblDoc4 = 12,
              kVsblDoc5 = 13, kPrix = 18, kDescription = 21;

const QString kSelection = u"Procédez à une selection de ligne ...\r"_s;


QString YN(bool Oui) { return Oui ? u"Y"_s : u"N"_s; }

// The callback is moved into the button and stays there. The ones given in this file capture the
// form's this, so a button must not outlive its form.
ui::Button *Bouton(QWidget *Parent, const QString &Name, const QString &Caption, std::function<void()> OnClick)
{
    auto *b = new ui::Button(Parent, Name, Caption);
    b->OnClick = std::move(OnClick);
    return b;
}

// The label's font is copied, made bold and set back, which keeps the family and size it already
// had.
ui::Label *Entete(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *l = new ui::Label(Parent, Name, Caption);
    QFont gras = l->font();
    gras.setBold(true);
    l->setFont(gras);
    return l;
}

} // namespace

namespace modeles {

// An empty filter lists everything; otherwise the pattern is upper-cased here and the column in
// SQL, so that case plays no part. Typing "dev" gives LIKE 'DEV%', which finds "Devis type" but
// not "Mon devis".
QString RequeteListeModeles(const QString &Filtre)
{
    if (Filtre.isEmpty())
        return u"SELECT * FROM TbListModDoc ORDER BY Designation"_s;
    // Accented letters are replaced before the upper-casing, so the replacement sees them as they
    // were typed.
    const QString motif = AccentsEnJokers(Filtre);
    return u"SELECT * FROM TbListModDoc WHERE UPPER(Designation) LIKE "_s + QuotedStr(motif.toUpper() + u'%') +
           u" ORDER BY Designation"_s;
}

// Tries the sources in order and returns from the first that answers. The company setting wins as
// soon as its key exists; the TbDoss value counts only if something is left after trimming. A
// standard exception from either source leads to the default name instead of reaching the caller.
QString DetermineNmTbTva()
{
    try {
        if (ExisteRegistreDoss(u"Doss_NmTableTxEnCoursTva"_s))
            return LectRegistreDoss(u"Doss_NmTableTxEnCoursTva"_s);
        TKLDQuery &q = *Principal->qQuery;
        q.Close();
        q.SetSQLText("SELECT TbDoss_NmTableTxEnCoursTva FROM TbDoss WHERE TbDoss_IdDoss = '1'");
        q.Open();
        // A missing row gives an empty string, which takes the same way to the default as a blank
        // field.
        const QString t = q.Eof() ? QString() : TexteChamp(q.Fields(0));
        q.Close();
        if (!t.trimmed().isEmpty())
            return t.trimmed();
    } catch (const std::exception &) {
        // The query is shared by the application, so it must not stay open after a failure halfway
        // through the read.
        Principal->qQuery->Close();
    }
    return u"TbTvaXXX"_s;
}

} // namespace modeles

// PageControl1 has to exist before PageListe and PageModele run, because both create their sheet
// as its child.
TFmGestMod::TFmGestMod()
{
    SetCaption(u"Gestion - Modèles de documents ... "_s);
    resize(720, 520);
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new ui::PageControl(this, u"PageControl1"_s);
    // With the tabs hidden, the user changes page only through handlers, which prepare the
    // controls before they call SetActivePage.
    PageControl1->SetTabsVisible(false);
    layout->addWidget(PageControl1);
    PageListe();
    PageModele();
    NxAlertWindowModele = new ui::AlertWindow(this, u"NxAlertWindowModele"_s);
    NxAlertWindowModele->SetCaption(u"Gestion - Modèles"_s);
}

QWidget *TFmGestMod::PageListe()
{
    TabListe = new ui::TabSheet(PageControl1, u"TabListe"_s);
    auto *l = new QVBoxLayout(TabListe);
    l->addWidget(Entete(TabListe, u"LblEnteteListe"_s, u"  GESTION - LISTE DES MODELES DE DOCUMENTS "_s));
    auto *barre = new QHBoxLayout;
    NxBtnListeAbandon = Bouton(TabListe, u"NxBtnListeAbandon"_s, u"Abandonner"_s, [this] { Close(); });
    NxBtnListeCreer = Bouton(TabListe, u"NxBtnListeCreer"_s, u"Créer"_s, [this] { NxBtnListeCreerClick(); });
    NxBtnListeModifier = Bouton(TabListe, u"NxBtnListeModifier"_s, u"Modifier"_s, [this] { NGListeModsDblClick(); });
    NxBtnListeSupprimer =
        Bouton(TabListe, u"NxBtnListeSupprimer"_s, u"Supprimer"_s, [this] { NxBtnListeSupprimerClick(); });
    NxBtnListeVisible =
        Bouton(TabListe, u"NxBtnListeVisible"_s, u"Visible / Non Visible"_s, [this] { MdlVisibleNonVisible(); });
    NxBtnListeVisible->setToolTip(u"Modèle visible / non visible ..."_s);
    for (ui::Button *b : {NxBtnListeAbandon, NxBtnListeCreer, NxBtnListeModifier, NxBtnListeSupprimer, NxBtnListeVisible}) {
        b->setMinimumWidth(b->sizeHint().width() + 16);
        barre->addWidget(b);
    }
    barre->addStretch();
    l->addLayout(barre);
    auto *recherche = new QHBoxLayout;
    EdtRechercheModele = new ui::Edit(TabListe, u"EdtRechercheModele"_s);
    BtnRechercheModele =
        Bouton(TabListe, u"BtnRechercheModele"_s, u"Rechercher..."_s, [this] { BtnRechercheModeleClick(); });
    recherche->addWidget(EdtRechercheModele, 1);
    recherche->addWidget(BtnRechercheModele);
    l->addLayout(recherche);
    NGListeMods = new ui::Grid(TabListe, u"NGListeMods"_s);
    // Every column is created, even the hidden ones: NGListeModsDblClick reads the price basis,
    // the message and the document kinds back from them without a second query.
    for (const char16_t *c : kColonnes)
        NGListeMods->AddColumn(QString::fromUtf16(c));
    for (int c = 0; c < NGListeMods->ColumnCount(); ++c)
        NGListeMods->setColumnHidden(c, c != kCode && c != kDesignation && c != kVisible);
    NGListeMods->SetColumnAutoSize(kDesignation);
    // One whole row at a time and no editing in place: the handlers work on a single SelectedRow,
    // and the cells must keep what the loader put there.
    NGListeMods->setSelectionBehavior(QAbstractItemView::SelectRows);
    NGListeMods->setSelectionMode(QAbstractItemView::SingleSelection);
    NGListeMods->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NGListeMods->OnDblClick = [this] { NGListeModsDblClick(); };
    PopMenuListe = new ui::PopupMenu(NGListeMods, u"PopMenuListe"_s);
    MnVisible = PopMenuListe->AddItem(u"MnVisible"_s, u"Visible / Non Visible ..."_s);
    MnModifier = PopMenuListe->AddItem(u"MnModifier"_s, u"Modifier ce modèle ..."_s);
    MnVisible->OnClick = [this] { MdlVisibleNonVisible(); };
    MnModifier->OnClick = [this] { NGListeModsDblClick(); };
    NGListeMods->SetPopupMenu(PopMenuListe);
    l->addWidget(NGListeMods, 1);
    return TabListe;
}

QWidget *TFmGestMod::PageModele()
{
    TabModele = new ui::TabSheet(PageControl1, u"TabModele"_s);
    auto *l = new QVBoxLayout(TabModele);
    l->addWidget(Entete(TabModele, u"LblEnteteModele"_s, u"  GESTION MODELES DOCUMENTS"_s));
    auto *barre = new QHBoxLayout;
    NxBtnCreationAbandon =
        Bouton(TabModele, u"NxBtnCreationAbandon"_s, u"Retour Liste"_s, [this] { NxBtnCreationAbandonClick(); });
    NxBtnCreationContinuer = Bouton(TabModele, u"NxBtnCreationContinuer"_s, u"Continuer la création du modèle ... "_s,
                                    [this] { NxBtnCreationContinuerClick(); });
    for (ui::Button *b : {NxBtnCreationAbandon, NxBtnCreationContinuer}) {
        b->setMinimumWidth(b->sizeHint().width() + 16);
        barre->addWidget(b);
    }
    barre->addStretch();
    l->addLayout(barre);

    auto *onglets = new ui::PageControl(TabModele, u"PageControlModele"_s);
    auto *infos = new ui::TabSheet(onglets, u"TabInfosModele"_s, u"Infos Modèle ..."_s);
    auto *i = new QVBoxLayout(infos);
    auto *gbxModele = new ui::GroupBox(infos, u"GbxModele"_s, u"Modèle"_s);
    auto *m = new QVBoxLayout(gbxModele);
    m->addWidget(new ui::Label(gbxModele, u"LblNomModele"_s, u"Nom du modèle"_s));
    EdtNomModele = new ui::Edit(gbxModele, u"EdtNomModele"_s);
    EdtNomModele->SetMaxLength(80);
    m->addWidget(EdtNomModele);
    // The group builder receives the addresses of RbtnHT and RbtnTTC and sets them to the buttons
    // it creates; they are usable only after this call.
    GbxPrix = ui::RadioGroup(gbxModele, u"GbxPrix"_s, u"Prix Unitaires de vente pratiqués en HT ou TTC :"_s,
                             {{&RbtnHT, {u"RbtnHT"_s, u"HT"_s}}, {&RbtnTTC, {u"RbtnTTC"_s, u"TTC"_s}}});
    m->addWidget(GbxPrix);
    m->addWidget(new ui::Label(gbxModele, u"LblMessageModele"_s, u"Message lors de la séléction (facultatif)"_s));
    auto *message = new QHBoxLayout;
    EdtMessageModele = new ui::Edit(gbxModele, u"EdtMessageModele"_s);
    EdtMessageModele->SetMaxLength(100);
    BtnTestModPopUp = Bouton(gbxModele, u"BtnTestModPopUp"_s, u"Test"_s, [this] { BtnTestModPopUpClick(); });
    message->addWidget(EdtMessageModele, 1);
    message->addWidget(BtnTestModPopUp);
    m->addLayout(message);
    // Never shown: it carries the key of the model being modified from the list to the continue
    // button.
    EdtIdRefModele = new ui::Edit(gbxModele, u"EdtIdRefModele"_s);
    EdtIdRefModele->hide();
    i->addWidget(gbxModele);

    auto *gbxDocs = new ui::GroupBox(infos, u"GbxDocs"_s, u"Modèle valable pour les documents suivants ..."_s);
    auto *d = new QVBoxLayout(gbxDocs);
    d->addWidget(ui::CheckGroup(gbxDocs, u"GbxTous"_s, u"Tous:"_s,
                                {{&ChkTous, {u"ChkTous"_s, u"Tous les types de documents."_s}}}));
    d->addWidget(ui::CheckGroup(gbxDocs, u"GbxSelection"_s, u"Sélection"_s,
                                {{&ChkFactures, {u"ChkFactures"_s, u"Factures"_s}},
                                 {&ChkDevis, {u"ChkDevis"_s, u"Devis"_s}},
                                 {&ChkLivraisons, {u"ChkLivraisons"_s, u"Bons de livraison"_s}},
                                 {&ChkCommandes, {u"ChkCommandes"_s, u"Bons de commande"_s}}}));
    i->addWidget(gbxDocs);
    i->addStretch();
    l->addWidget(onglets, 1);

    // "Tous" sets the four kinds; unticking one of them unticks "Tous",
    // whose own handler then unticks the others.
    ChkTous->OnClick = [this] {
        // While the flag is "Y", the handlers of the four kinds ignore the changes made here by
        // code.
        DdeSelChk = u"Y"_s;
        for (ui::CheckBox *c : {ChkFactures, ChkDevis, ChkLivraisons, ChkCommandes})
            c->SetChecked(ChkTous->Checked());
        DdeSelChk = u"N"_s;
    };
    // Each handler captures its own box by value, since the loop variable is gone by the time of a
    // click.
    for (ui::CheckBox *c : {ChkFactures, ChkDevis, ChkLivraisons, ChkCommandes})
        c->OnClick = [this, c] {
            if (DdeSelChk != u"Y"_s && !c->Checked() && ChkTous->Checked())
                ChkTous->SetChecked(false);
        };
    return TabModele;
}

// Runs at each showing, so the form starts again on the full list with an empty model page,
// whatever was left from the time before.
void TFmGestMod::FormShow()
{
    RemiseAZeroControles();
    PageControl1->SetActivePage(TabListe);
    ChargtLwMods({});
}

// Also empties the hidden key, so that a new model cannot carry the one of a model opened earlier.
// TypSaiDiv and the enabled state of GbxPrix are left alone; the handlers that open the model page
// set them.
void TFmGestMod::RemiseAZeroControles()
{
    EdtIdRefModele->SetText({});
    EdtNomModele->SetText({});
    EdtMessageModele->SetText({});
    RbtnHT->SetChecked(true);
    DdeSelChk = u"Y"_s;
    for (ui::CheckBox *c : {ChkTous, ChkFactures, ChkDevis, ChkLivraisons, ChkCommandes})
        c->SetChecked(false);
    DdeSelChk = u"N"_s;
}

// Empties the grid and fills it again from the table. An empty filter gives the full list.
void TFmGestMod::ChargtLwMods(const QString &Filtre)
{
    // Lives until the end of the function, so it covers both the clearing and the refilling of the
    // rows.
    ui::GridUpdate update(*NGListeMods);
    NGListeMods->ClearRows();
    TKLDQuery &q = *Principal->qQuery;
    q.Close();
    q.SetSQLText(modeles::RequeteListeModeles(Filtre).toStdString());
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const int r = NGListeMods->AddRow();
        // Bounded by both counts, so a table with fewer or more fields than kColonnes never leads
        // outside the grid or the record.
        for (int c = 0; c < NGListeMods->ColumnCount() && c < q.FieldCount(); ++c) {
            QString v = TexteChamp(q.Fields(c));
            // Only "N" becomes "Non"; any other value, an empty one included, shows as "Oui". The
            // modify and visibility handlers compare with these two words, so they must change
            // together. The other columns keep their raw text.
            if (c == kVisible)
                v = v == u"N"_s ? u"Non"_s : u"Oui"_s;
            NGListeMods->SetCell(c, r, v);
        }
    }
    q.Close();
}

// Text made of spaces alone is trimmed to nothing and brings back the full list.
void TFmGestMod::BtnRechercheModeleClick() { ChargtLwMods(EdtRechercheModele->Text().trimmed()); }

void TFmGestMod::Remarque(const QString &Texte)
{
    Principal->TskMessageBox(0, {}, {}, Texte, u"Remarque..."_s, 64);
}

// Returns true, after telling the user, when archives are being consulted. Creating, modifying,
// deleting and toggling call it first and stop there, before any control or table is touched.
bool TFmGestMod::Archive()
{
    if (Principal->ConsultArchiveYN != u"Y"_s)
        return false;
    Principal->LctMessageArchiveActif(this);
    return true;
}

// Callers test only for r < 0, so both negative results stop them; an empty list does so without a
// message.
int TFmGestMod::LigneChoisie(const QString &Message)
{
    if (NGListeMods->RowCount() == 0)
        return -2;
    const int r = NGListeMods->SelectedRow();
    if (r < 0)
        Remarque(Message);
    return r;
}

void TFmGestMod::NxBtnListeCreerClick()
{
    if (Archive())
        return;
    RemiseAZeroControles();
    TypSaiDiv = u"INSERT"_s;
    // Modifying a model locks the price basis, so it has to be unlocked again for a new one.
    GbxPrix->setEnabled(true);
    PageControl1->SetActivePage(TabModele);
    EdtNomModele->setFocus();
}

// Shared by the double click, the "Modifier" button and the popup menu. The model page is filled
// from the cells of the row, so it shows the model as it was at the last load.
void TFmGestMod::NGListeModsDblClick()
{
    if (Archive())
        return;
    const int r = LigneChoisie(kSelection);
    if (r < 0)
        return;
    EdtIdRefModele->SetText(NGListeMods->Cell(kCode, r));
    // A hidden model cannot be modified; it has to be made visible first with
    // MdlVisibleNonVisible.
    if (NGListeMods->Cell(kVisible, r) == u"Non"_s) {
        Remarque(u"Ce modèle n'est pas visible ...\rIl faut rendre le modèle visible avant de faire ce choix.\r"
                 u"Pour cela faire un clic-droit sur la ligne concernée ..."_s);
        return;
    }
    EdtNomModele->SetText(NGListeMods->Cell(kDesignation, r));
    EdtMessageModele->SetText(NGListeMods->Cell(kDescription, r));
    (NGListeMods->Cell(kPrix, r) == u"TTC"_s ? RbtnTTC : RbtnHT)->SetChecked(true);
    // The price basis of an existing model is shown but cannot be changed here.
    GbxPrix->setEnabled(false);
    DdeSelChk = u"Y"_s;
    // Cleared before the four kinds are set: its handler copies its own state to them, so clearing
    // it afterwards could wipe what was just read from the row.
    ChkTous->SetChecked(false);
    ChkFactures->SetChecked(NGListeMods->Cell(kVsblDoc1, r) == u"Y"_s);
    ChkDevis->SetChecked(NGListeMods->Cell(kVsblDoc3, r) == u"Y"_s);
    ChkLivraisons->SetChecked(NGListeMods->Cell(kVsblDoc4, r) == u"Y"_s);
    ChkCommandes->SetChecked(NGListeMods->Cell(kVsblDoc5, r) == u"Y"_s);
    DdeSelChk = u"N"_s;
    TypSaiDiv = u"UPDATE"_s;
    PageControl1->SetActivePage(TabModele);
}

// Takes the ticks over as "Y" or "N", the form used by the VsblDoc columns: 1 for invoices, 3 for
// quotes, 4 for delivery notes, 5 for orders.
void TFmGestMod::LectureDesDocCochesRensVar()
{
    InfVsblDoc1 = YN(ChkFactures->Checked());
    InfVsblDoc3 = YN(ChkDevis->Checked());
    InfVsblDoc4 = YN(ChkLivraisons->Checked());
    InfVsblDoc5 = YN(ChkCommandes->Checked());
}

// Looks at the four kinds only; the caller tests "Tous" itself.
QString TFmGestMod::RenvoiNSiPasCaseDocCochee() const
{
    for (const ui::CheckBox *c : {ChkFactures, ChkDevis, ChkLivraisons, ChkCommandes})
        if (c->Checked())
            return u"Y"_s;
    return u"N"_s;
}

// Checks the kinds, then the name, and leaves the page as it is if either is missing. Nothing is
// written to the table here: the entry is handed to the editor as a TDemandeModele.
void TFmGestMod::NxBtnCreationContinuerClick()
{
    if (RenvoiNSiPasCaseDocCochee() == u"N"_s && !ChkTous->Checked()) {
        Remarque(u"Il faut cocher au moins un type de document concerné par ce modèle ...\r"_s);
        return;
    }
    const QString nom = EdtNomModele->Text().trimmed();
    if (nom.isEmpty()) {
        Remarque(u"Saisir un nom de modèle avant de continuer.\r"_s);
        return;
    }
    // Has to come before the request is filled, because its four document flags are read from
    // these fields and not from the boxes.
    LectureDesDocCochesRensVar();
    modeles::TDemandeModele d;
    // Anything but "UPDATE" counts as a new model; the key is then the empty text left by
    // RemiseAZeroControles.
    d.Nouveau = TypSaiDiv != u"UPDATE"_s;
    d.IdRef = EdtIdRefModele->Text().trimmed();
    d.Nom = nom;
    d.Ttc = RbtnTTC->Checked();
    d.Message = EdtMessageModele->Text().trimmed();
    // The request has no field for "Tous": ticking it has ticked the four boxes, so it arrives as
    // four true flags.
    d.Factures = InfVsblDoc1 == u"Y"_s;
    d.Devis = InfVsblDoc3 == u"Y"_s;
    d.Livraisons = InfVsblDoc4 == u"Y"_s;
    d.Commandes = InfVsblDoc5 == u"Y"_s;
    d.NomTableTva = modeles::DetermineNmTbTva();
    auto editeur = ui::Form::Create<TListFact>();
    // The request must be given before ShowModal, which returns only once the editor is closed.
    // The list is then reloaded whatever the outcome, as the result is not examined.
    editeur->OuvrirModele(d);
    editeur->ShowModal();
    ChargtLwMods({});
    PageControl1->SetActivePage(TabListe);
}

// Drops the entry without touching the database, so the grid is still valid and is not reloaded.
void TFmGestMod::NxBtnCreationAbandonClick()
{
    RemiseAZeroControles();
    PageControl1->SetActivePage(TabListe);
}

void TFmGestMod::NxBtnListeSupprimerClick()
{
    if (Archive())
        return;
    const int r = LigneChoisie(u"Procédez à une sélection de ligne ...\r"_s);
    if (r < 0)
        return;
    const QString code = NGListeMods->Cell(kCode, r).trimmed();
    if (code.isEmpty()) {
        Remarque(u"Procédez à une sélection. Merci.\r"_s);
        return;
    }
    // Any answer other than Yes, closing the box included, leaves the model in place.
    if (Principal->TskMessageDlgBs(0, {}, {}, u"Voulez-vous supprimer ce modèle ?"_s, ui::MsgDlgType::Confirmation,
                                   ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    // The model and its lines go together or not at all.
    const QString id = QString::number(EntierStrict(code));
    {
        // The inner block ends the guard's life before the list is reloaded. An exception from
        // either DELETE skips Commit, and with it the reload and the success message.
        TKLDTransactionGuard transaction(*Principal->KLDDatabase1);
        // The key has been through an integer and back, so it holds nothing but digits and perhaps
        // a minus sign, and can be joined into both statements as it is.
        Principal->ExeSqlX(u"TbListModDoc"_s, u"DELETE FROM TbListModDoc WHERE IdRef = '"_s + id + u"'"_s);
        Principal->ExeSqlX(u"TbModelComFr"_s, u"DELETE FROM TbModelComFr WHERE TbLg_IdModele = '"_s + id + u"'"_s);
        transaction.Commit();
    }
    ChargtLwMods({});
    Remarque(u"Le modèle est supprimé.\r"_s);
}

// Reverses the state shown in the grid once the user confirms: a row showing "Oui" is written as
// "N", one showing "Non" as "Y". A row whose field was empty shows "Oui", so its first toggle
// hides it.
void TFmGestMod::MdlVisibleNonVisible()
{
    if (Archive())
        return;
    const int r = LigneChoisie(kSelection);
    if (r < 0)
        return;
    const QString code = NGListeMods->Cell(kCode, r).trimmed();
    // A row without a key cannot be updated, so the list is read again instead.
    if (code.isEmpty()) {
        ChargtLwMods({});
        return;
    }
    const bool visible = NGListeMods->Cell(kVisible, r) == u"Oui"_s;
    if (Principal->TskMessageDlgBs(0, {}, {},
                                   visible ? u"Voulez-vous rendre ce modèle non visible ?"_s
                                           : u"Voulez-vous rendre ce modèle visible ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    Principal->ExeSqlX(u"TbListModDoc"_s, u"UPDATE TbListModDoc SET Visible = "_s + QuotedStr(visible ? u"N"_s : u"Y"_s) +
                                               u" WHERE IdRef = "_s + QuotedStr(QString::number(EntierStrict(code))));
    ChargtLwMods({});
}

// Previews the message, trimmed as it will be in the request, without saving anything.
void TFmGestMod::BtnTestModPopUpClick()
{
    const QString message = EdtMessageModele->Text().trimmed();
    if (message.isEmpty()) {
        Remarque(u"Aucun message saisi ...\rIl faut saisir un message test avant de faire ce choix."_s);
        return;
    }
    NxAlertWindowModele->SetText(message);
    NxAlertWindowModele->Popup();
}
