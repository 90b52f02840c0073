/*
 * Runs the header step of a commercial document: it builds a header page and a list page, takes
 * the opening request and fills the header for a creation, a modification or a copy.
 * AppliquerRequete has to set the kind, the action and the document id before FormShow, which
 * derives the rest from them. On showing, the table names and the number are settled first; for
 * action M the stored row is then read into LigneDoc, from which later methods pick values by
 * position. A copy is action M with CopieDocX at Y: it reads an existing row but takes a new
 * number.
 */
#include "documents/header/frm_list_sai_fre.h"

#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <exception>

#include "app/core/services/app_settings.h"
#include "app/core/openers/form_openers.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "app/core/services/now.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "documents/document_kinds.h"
#include "documents/company_settings.h"
#include "documents/numbering.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;

ui::Edit *Saisie(QWidget *Parent, const QString &Name, int Max)
{
    auto *e = new ui::Edit(Parent, Name);
    e->SetMaxLength(Max);
    return e;
}

// For edits that belong to the form but have no place on screen; callers leave them out of the
// layouts.
ui::Edit *Cachee(QWidget *Parent, const QString &Name)
{
    auto *e = new ui::Edit(Parent, Name);
    e->hide();
    return e;
}

} // namespace

// Only builds widgets and their default texts. The document kind is not known yet, so the wording
// and the visibility that depend on it wait for PresentationFrm.
TFrmListSaiFre::TFrmListSaiFre()
{
    SetCaption(u"Facturation en cours ."_s);
    resize(1126, 799);
    setMinimumSize(890, 700);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    sPageControl1 = new ui::PageControl(this, u"sPageControl1"_s);
    // With the tabs hidden the user cannot change page by clicking one; the code chooses the page
    // through SetActivePage.
    sPageControl1->SetTabsVisible(false);
    layout->addWidget(sPageControl1);
    sTabSheet1 = new ui::TabSheet(sPageControl1, u"sTabSheet1"_s, u"Liste"_s);
    sTabSheet2 = new ui::TabSheet(sPageControl1, u"sTabSheet2"_s, u"Entête"_s);
    CreerPageEntete();
    CreerPageListe();
    // These three labels are storage, not display: their captions hold the action letter, the
    // kind's code and the sequence value. Creation() and Modification() read the first one back,
    // so changing its caption changes how the whole form behaves.
    EdtTypeAction = new ui::Label(this, u"EdtTypeAction"_s);
    TypeDoc = new ui::Label(this, u"TypeDoc"_s);
    EdtRefSeq = new ui::Label(this, u"EdtRefSeq"_s);
    for (ui::Label *l : {EdtTypeAction, TypeDoc, EdtRefSeq})
        l->hide();
    // Comes last, when the widgets of both pages and the hidden labels exist.
    Relier();
}

// Defaulted in this file, where TAppSettingsE is a complete type, as the smart pointer SettingsE
// needs on destruction.
TFrmListSaiFre::~TFrmListSaiFre() = default;

// Lays the header page out from top to bottom: toolbar, coloured band, party search, then two
// columns of equal stretch filled by the two group methods.
void TFrmListSaiFre::CreerPageEntete()
{
    auto *page = new QVBoxLayout(sTabSheet2);
    auto *barre = new QHBoxLayout;
    NxToolButton5 = new ui::SpeedButton(sTabSheet2, u"NxToolButton5"_s, u"Abandon"_s);
    NxToolButton6 = new ui::SpeedButton(sTabSheet2, u"NxToolButton6"_s, u"Continuer la saisie"_s);
    barre->addWidget(NxToolButton5);
    barre->addWidget(NxToolButton6);
    barre->addStretch(1);
    page->addLayout(barre);

    NxGroupHeader1 = new ui::Label(sTabSheet2, u"NxGroupHeader1"_s);
    NxGroupHeader1->setStyleSheet(u"background:#2c5d8f;color:white;font-weight:bold;padding:4px;"_s);
    page->addWidget(NxGroupHeader1);

    auto *haut = new QHBoxLayout;
    auto *recherche = new QGridLayout;
    // The captions here speak of a client. PresentationFrm replaces them with the wording
    // LibellesTiers gives for the document kind, and they remain when it gives none.
    LblRechTiers = new ui::Label(sTabSheet2, u"LblRechTiers"_s, u"Rechercher un client:"_s);
    EdtChxClient = Saisie(sTabSheet2, u"EdtChxClient"_s, 50);
    LblNumTiers = new ui::Label(sTabSheet2, u"LblNumTiers"_s, u"Client N°:"_s);
    LblIdClt = new ui::Label(sTabSheet2, u"LblIdClt"_s, u"0"_s);
    recherche->addWidget(LblRechTiers, 0, 0);
    recherche->addWidget(EdtChxClient, 0, 1);
    recherche->addWidget(LblNumTiers, 1, 0);
    recherche->addWidget(LblIdClt, 1, 1);
    auto *boutons = new QHBoxLayout;
    sBtnChoixListCltFr = new ui::Button(sTabSheet2, u"sBtnChoixListCltFr"_s, u"Choisir un client"_s);
    SBtnCreaNvFRCLOuvFrm = new ui::Button(sTabSheet2, u"SBtnCreaNvFRCLOuvFrm"_s, u"Créer un nouveau client"_s);
    boutons->addWidget(sBtnChoixListCltFr);
    boutons->addWidget(SBtnCreaNvFRCLOuvFrm);
    haut->addLayout(recherche, 1);
    haut->addLayout(boutons, 1);
    page->addLayout(haut);

    auto *colonnes = new QHBoxLayout;
    auto *gauche = new QVBoxLayout;
    auto *droite = new QVBoxLayout;
    colonnes->addLayout(gauche, 1);
    colonnes->addLayout(droite, 1);
    page->addLayout(colonnes, 1);

    CreerGroupesGauche(sTabSheet2, gauche);
    CreerGroupesDroite(sTabSheet2, droite);
}

// The left column: the address sent to, the number and the mentions.
void TFrmListSaiFre::CreerGroupesGauche(QWidget *Parent, QVBoxLayout *Colonne)
{
    GbxAdresse = new ui::GroupBox(Parent, u"GbxAdresse"_s, u"Adresse Envoi "_s);
    auto *adr = new QFormLayout(GbxAdresse);
    EdtListARapNom = Saisie(GbxAdresse, u"EdtListARapNom"_s, 50);
    EdtRapAdrA = Saisie(GbxAdresse, u"EdtRapAdrA"_s, 50);
    EdtRapAdrB = Saisie(GbxAdresse, u"EdtRapAdrB"_s, 50);
    EdtRapCP = Saisie(GbxAdresse, u"EdtRapCP"_s, 6);
    EdtRapVille = Saisie(GbxAdresse, u"EdtRapVille"_s, 45);
    EdtPaysTiers = Saisie(GbxAdresse, u"EdtPaysTiers"_s, 25);
    // These three hold party details without showing them, which is why they get no row in the
    // form layout below.
    EdtCiviliteTiers = Cachee(GbxAdresse, u"EdtCiviliteTiers"_s);
    EdtTvaTiers = Cachee(GbxAdresse, u"EdtTvaTiers"_s);
    EdtMemoRechTiers = Cachee(GbxAdresse, u"EdtMemoRechTiers"_s);
    adr->addRow(u"Nom"_s, EdtListARapNom);
    adr->addRow(u"Adresse"_s, EdtRapAdrA);
    adr->addRow(QString(), EdtRapAdrB);
    adr->addRow(u"Code postal"_s, EdtRapCP);
    adr->addRow(u"Ville"_s, EdtRapVille);
    adr->addRow(u"Pays"_s, EdtPaysTiers);
    auto *adrBoutons = new QHBoxLayout;
    SBtnAjoutTiersAutom = new ui::Button(GbxAdresse, u"SBtnAjoutTiersAutom"_s, u"Ajout Automatique"_s);
    SBtnAjoutTiersAutom->setToolTip(u"Ajout Automatique"_s);
    SBtnSupprAdresseInfosTiers =
        new ui::Button(GbxAdresse, u"SBtnSupprAdresseInfosTiers"_s, u"Remettre à zéro adresse."_s);
    SBtnSupprAdresseInfosTiers->setToolTip(u"Remettre à zéro adresse."_s);
    adrBoutons->addWidget(SBtnAjoutTiersAutom);
    adrBoutons->addWidget(SBtnSupprAdresseInfosTiers);
    adr->addRow(adrBoutons);
    Colonne->addWidget(GbxAdresse);

    GbxNumero = new ui::GroupBox(Parent, u"GbxNumero"_s);
    auto *num = new QGridLayout(GbxNumero);
    LblNumDoc = new ui::Label(GbxNumero, u"LblNumDoc"_s, u"Facture N°: "_s);
    // Two labels share the job of showing the number, and one is hidden while the other is
    // visible: IdRefCrDoc for a creation or a modification, IdRefCrDocCopieSur for a copy. Code
    // that reads the number has to pick the label that matches the case.
    IdRefCrDoc = new ui::Label(GbxNumero, u"IdRefCrDoc"_s);
    IdRefCrDocCopieSur = new ui::Label(GbxNumero, u"IdRefCrDocCopieSur"_s);
    IdRefCrDocCopieSur->hide();
    QFont gras = IdRefCrDoc->font();
    gras.setBold(true);
    gras.setPointSize(gras.pointSize() + 2);
    IdRefCrDoc->setFont(gras);
    IdRefCrDocCopieSur->setFont(gras);
    LblNomDocX = new ui::Label(GbxNumero, u"LblNomDocX"_s, u"[]"_s);
    BtnEtatComt = new ui::Button(GbxNumero, u"BtnEtatComt"_s, u"Commentaires, états..."_s);
    ChkChiffrageDoc = new ui::CheckBox(GbxNumero, u"ChkChiffrageDoc"_s, u"Chiffrage du document à l'impression ..."_s);
    num->addWidget(LblNumDoc, 0, 0);
    num->addWidget(IdRefCrDoc, 0, 1);
    num->addWidget(IdRefCrDocCopieSur, 0, 2);
    num->addWidget(LblNomDocX, 1, 0, 1, 2);
    num->addWidget(BtnEtatComt, 1, 2);
    num->addWidget(ChkChiffrageDoc, 2, 0, 1, 3);
    num->setColumnStretch(1, 1);
    Colonne->addWidget(GbxNumero);

    GbxMentions = new ui::GroupBox(Parent, u"GbxMentions"_s,
                                   u"Mentions - Adresse de livraison - Contacts. (facultatif)"_s);
    auto *mentions = new QHBoxLayout(GbxMentions);
    mentions->addWidget(new ui::Label(GbxMentions, u"LblInfLiv"_s, u"Infos Livraison"_s));
    EdtInfAdrLivLB = Saisie(GbxMentions, u"EdtInfAdrLivLB"_s, 50);
    EdtInfAdrLivLB->SetReadOnly(true);
    sButton2 = new ui::Button(GbxMentions, u"sButton2"_s, u"Changer [Mentions ...]"_s);
    mentions->addWidget(EdtInfAdrLivLB, 1);
    mentions->addWidget(sButton2);
    Colonne->addWidget(GbxMentions);
    Colonne->addStretch(1);
}

// The right column: date, model or supplier amounts, tax, payment mode and due date. The combo
// boxes are created empty here and get their entries later.
void TFrmListSaiFre::CreerGroupesDroite(QWidget *Parent, QVBoxLayout *Colonne)
{
    GbxDate = new ui::GroupBox(Parent, u"GbxDate"_s, u"Date de la facture"_s);
    auto *date = new QHBoxLayout(GbxDate);
    EdtJour = Saisie(GbxDate, u"EdtJour"_s, 2);
    EdtJour->setMaximumWidth(48);
    CbxMois = new ui::ComboBox(GbxDate, u"CbxMois"_s);
    CbxAn = new ui::ComboBox(GbxDate, u"CbxAn"_s);
    date->addWidget(EdtJour);
    date->addWidget(CbxMois, 1);
    date->addWidget(CbxAn);
    Colonne->addWidget(GbxDate);

    GbxModele = new ui::GroupBox(Parent, u"GbxModele"_s, u"Modèle de facture "_s);
    auto *modele = new QGridLayout(GbxModele);
    CbxChoixModele = new ui::ComboBox(GbxModele, u"CbxChoixModele"_s);
    // The amount and reference fields share this group with the model list. PresentationFrm shows
    // the fields for a purchase invoice and the list for the other kinds.
    LblMontantFreFr = new ui::Label(GbxModele, u"LblMontantFreFr"_s, u"Montant TTC de la facture"_s);
    EdtMontantFreFr = Saisie(GbxModele, u"EdtMontantFreFr"_s, 12);
    LblRefFreFr = new ui::Label(GbxModele, u"LblRefFreFr"_s, u"Ref - Num de la facture"_s);
    EdtRefFreFr = Saisie(GbxModele, u"EdtRefFreFr"_s, 12);
    modele->addWidget(CbxChoixModele, 0, 0, 1, 2);
    modele->addWidget(LblMontantFreFr, 1, 0);
    modele->addWidget(EdtMontantFreFr, 1, 1);
    modele->addWidget(LblRefFreFr, 2, 0);
    modele->addWidget(EdtRefFreFr, 2, 1);
    Colonne->addWidget(GbxModele);

    GbxTvaCadreTva = new ui::GroupBox(Parent, u"GbxTvaCadreTva"_s, u" Tva"_s);
    auto *tva = new QHBoxLayout(GbxTvaCadreTva);
    // Radio buttons exclude one another within the same parent. The calculation base and the
    // exemption each have their own group box so that a choice in one does not clear the other.
    GbxChxHtTtc = new ui::GroupBox(GbxTvaCadreTva, u"GbxChxHtTtc"_s, u"Calculs et montants :"_s);
    auto *base = new QVBoxLayout(GbxChxHtTtc);
    RbtnChxTvaHT = new ui::RadioButton(GbxChxHtTtc, u"RbtnChxTvaHT"_s, u"Sur le HT (si prix vte Ht)"_s);
    RbtnChxTvaTTC = new ui::RadioButton(GbxChxHtTtc, u"RbtnChxTvaTTC"_s, u"Sur le TTC (si prix vte Ttc)"_s);
    // The base starts on HT, so one of its two buttons is on from the beginning. The exemption
    // pair gets no starting choice here.
    RbtnChxTvaHT->setChecked(true);
    base->addWidget(RbtnChxTvaHT);
    base->addWidget(RbtnChxTvaTTC);
    GbxTvaExoMention = new ui::GroupBox(GbxTvaCadreTva, u"GbxTvaExoMention"_s, u"Exonération :"_s);
    auto *exo = new QVBoxLayout(GbxTvaExoMention);
    auto *exoRadios = new QHBoxLayout;
    RbtnChxExoTvaNON = new ui::RadioButton(GbxTvaExoMention, u"RbtnChxExoTvaNON"_s, u"Non"_s);
    RbtnChxExoTvaOUI = new ui::RadioButton(GbxTvaExoMention, u"RbtnChxExoTvaOUI"_s, u"Oui"_s);
    exoRadios->addWidget(RbtnChxExoTvaNON);
    exoRadios->addWidget(RbtnChxExoTvaOUI);
    exo->addLayout(exoRadios);
    ChkAffTva = new ui::CheckBox(GbxTvaExoMention, u"ChkAffTva"_s, u"Afficher Mentions Tva."_s);
    exo->addWidget(ChkAffTva);
    tva->addWidget(GbxChxHtTtc, 1);
    tva->addWidget(GbxTvaExoMention, 1);
    Colonne->addWidget(GbxTvaCadreTva);

    GbxPmt = new ui::GroupBox(Parent, u"GbxPmt"_s, u"Mode de paiement"_s);
    auto *pmt = new QHBoxLayout(GbxPmt);
    CbxPmt = new ui::ComboBox(GbxPmt, u"CbxPmt"_s);
    BtnAjoutModPmt = new ui::Button(GbxPmt, u"BtnAjoutModPmt"_s, u"+"_s);
    BtnAjoutModPmt->setMaximumWidth(32);
    EdtReportModePmt = Cachee(GbxPmt, u"EdtReportModePmt"_s);
    pmt->addWidget(CbxPmt, 1);
    pmt->addWidget(BtnAjoutModPmt);
    Colonne->addWidget(GbxPmt);

    GbxEch = new ui::GroupBox(Parent, u"GbxEch"_s, u"Echéance - Validité"_s);
    auto *ech = new QVBoxLayout(GbxEch);
    auto *modes = new QHBoxLayout;
    BtnJour = new ui::Button(GbxEch, u"BtnJour"_s, u"Jours"_s);
    BtnDate = new ui::Button(GbxEch, u"BtnDate"_s, u"Date"_s);
    SBtnParam = new ui::Button(GbxEch, u"SBtnParam"_s, u"Param.  "_s);
    modes->addWidget(BtnJour);
    modes->addWidget(BtnDate);
    modes->addStretch(1);
    modes->addWidget(SBtnParam);
    ech->addLayout(modes);
    Gbdate = new ui::GroupBox(GbxEch, u"Gbdate"_s);
    auto *parDate = new QHBoxLayout(Gbdate);
    EdtJourEch = Saisie(Gbdate, u"EdtJourEch"_s, 2);
    EdtJourEch->setMaximumWidth(48);
    CbxMoisEch = new ui::ComboBox(Gbdate, u"CbxMoisEch"_s);
    CbxAnEch = new ui::ComboBox(Gbdate, u"CbxAnEch"_s);
    parDate->addWidget(EdtJourEch);
    parDate->addWidget(CbxMoisEch, 1);
    parDate->addWidget(CbxAnEch);
    Gbjour = new ui::GroupBox(GbxEch, u"Gbjour"_s);
    auto *parJour = new QGridLayout(Gbjour);
    CbxEchJours = new ui::ComboBox(Gbjour, u"CbxEchJours"_s);
    BtnAjoutEch = new ui::Button(Gbjour, u"BtnAjoutEch"_s, u"+"_s);
    BtnAjoutEch->setMaximumWidth(32);
    // The zeros are a placeholder, not a date: no delay has been converted yet.
    LblEquivDateEchJours = new ui::Label(Gbjour, u"LblEquivDateEchJours"_s, u"00/00/0000"_s);
    parJour->addWidget(new ui::Label(Gbjour, u"LblDelai"_s, u"Délai en jours:"_s), 0, 0);
    parJour->addWidget(CbxEchJours, 0, 1);
    parJour->addWidget(BtnAjoutEch, 0, 2);
    parJour->addWidget(new ui::Label(Gbjour, u"LblEchLe"_s, u"Éch. le >>"_s), 1, 0);
    parJour->addWidget(LblEquivDateEchJours, 1, 1);
    parJour->setColumnStretch(1, 1);
    ech->addWidget(Gbdate);
    ech->addWidget(Gbjour);
    // The due date can be given as a date or as a number of days, each with its own panel in the
    // same group. The date panel is the one visible at the start, so the other is hidden.
    Gbjour->hide();
    Colonne->addWidget(GbxEch);
    Colonne->addStretch(1);
}

// Builds the list page: a toolbar and a three-column grid that starts without rows.
void TFrmListSaiFre::CreerPageListe()
{
    auto *page = new QVBoxLayout(sTabSheet1);
    auto *barre = new QHBoxLayout;
    ToolBtnAbandonner = new ui::SpeedButton(sTabSheet1, u"ToolBtnAbandonner"_s, u"Abandonner"_s);
    ToolBtnNvelleSaisie = new ui::SpeedButton(sTabSheet1, u"ToolBtnNvelleSaisie"_s, u"Nouvelle Saisie"_s);
    ToolBtnEditerListeDoc =
        new ui::SpeedButton(sTabSheet1, u"ToolBtnEditerListeDoc"_s, u"Editer la liste des Documents"_s);
    ToolBtnValiderTerminer =
        new ui::SpeedButton(sTabSheet1, u"ToolBtnValiderTerminer"_s, u"Valider - Terminer la Saisie"_s);
    for (ui::SpeedButton *b : {ToolBtnAbandonner, ToolBtnNvelleSaisie, ToolBtnEditerListeDoc, ToolBtnValiderTerminer})
        barre->addWidget(b);
    barre->addStretch(1);
    page->addLayout(barre);
    NextGrid1 = new ui::Grid(sTabSheet1, u"NextGrid1"_s);
    NextGrid1->AddColumn(u"N° document"_s);
    NextGrid1->AddColumn(u"Nom - Société"_s);
    NextGrid1->AddColumn(u"Total"_s);
    // The widths add up to 100 + 876 + 140 = 1116 pixels, chosen against the form's opening width
    // of 1126. Widening one column means taking the same amount from another to keep the total.
    NextGrid1->setColumnWidth(0, 100);
    NextGrid1->setColumnWidth(1, 876);
    NextGrid1->setColumnWidth(2, 140);
    page->addWidget(NextGrid1, 1);
}

// Looks the description up at each call, so it follows any change of IdTypeDocTrait. The result
// can be null for a kind without a description, and the callers test it before use.
const TDocumentKind *TFrmListSaiFre::Sorte() const { return DocumentKind(IdTypeDocTrait); }

// Looks at the action letter alone. CopieDocX plays no part, which lets FormShow detect a copy
// wrongly requested on a creation.
bool TFrmListSaiFre::Creation() const { return EdtTypeAction->Caption() == u"C"_s; }

// True only for a document edited in place. A copy also carries the letter M, but with CopieDocX
// at Y the answer is false, and Creation() is false too. Code that must treat copies has to test
// CopieDocX itself.
bool TFrmListSaiFre::Modification() const
{
    return EdtTypeAction->Caption() == u"M"_s && CopieDocX != u"Y"_s;
}

// Reads the plain request fields first, then lets a handed-over TDocumentAOuvrir replace them, so
// the object wins when both are present. A numeric field that is empty or not a number becomes 0.
void TFrmListSaiFre::AppliquerRequete(const TFormRequest &R)
{
    IdTypeDocTrait = static_cast<TSorteDoc>(R.value(entete::IdTypeDocTrait).toInt());
    EdtTypeAction->SetCaption(R.value(entete::EdtTypeAction));
    IdTypeTiers = static_cast<TTypeTiers>(R.value(entete::IdTypeTiers).toInt());
    IdDocEnModif = R.value(entete::IdDocEnModif).toInt();
    IdCltFeurEnModif = R.value(entete::IdCltFeurEnModif).toInt();
    CopieDocX = R.value(entete::CopieDocX);
    // Replaced only when the request names a table, so an absent field does not wipe the current
    // value. NommageRefTables sets it again from the kind when the page is shown.
    if (R.contains(entete::IdTableTiers))
        IdTableTiers = R.value(entete::IdTableTiers);
    if (const TDocumentAOuvrir *d = R.Remis<TDocumentAOuvrir>()) {
        IdTypeDocTrait = d->Sorte;
        EdtTypeAction->SetCaption(d->Action);
        IdDocEnModif = d->IdDoc;
        IdCltFeurEnModif = d->IdTiers;
        // Turns the flag into the form's own convention, Y or empty, because the other methods
        // compare CopieDocX with that letter.
        CopieDocX = d->Copie ? u"Y"_s : QString();
    }
    // Kept aside rather than applied at once: the header page is filled during FormShow, and the
    // party has to be written after that.
    if (const TPickedParty *t = R.Remis<TPickedParty>())
        TiersDepart = *t;
    // The party follows the document kind, whatever the opener sent.
    if (const TDocumentKind *k = Sorte())
        IdTypeTiers = k->PartyKind;
}

void TFrmListSaiFre::FormCreate()
{
    SettingsE = std::make_unique<TAppSettingsE>();
    SettingsE->ApplyTo(*this, Principal);
}

// The order of the steps matters. PresentationFrm comes first because it sets the text of the
// validated-document message and the registry names used to find the title. sTabSheet2Show then
// loads and displays the document, and a handed-over party is written last, over what that filling
// left.
void TFrmListSaiFre::FormShow()
{
    // In archive consultation the header is still filled and can be read, but the button that
    // continues the entry is disabled.
    if (Principal->ConsultArchiveYN == u"Y"_s) {
        Principal->LctMessageArchiveActif(this);
        NxToolButton6->setEnabled(false);
    }
    DejaPasse = u"N"_s;
    PresentationFrm();
    // The day is padded to two digits: on the 5th the field receives 05.
    if (DetermineDateJourYN() == u"Y"_s)
        EdtJour->SetText(TPrincipal::AddLeadingZeros(QString::number(Maintenant().date().day()), 2));
    DejaPasseA = u"Z"_s;
    DejaPasseB = u"Z"_s;
    // A copy needs an existing document to start from. The early return leaves the page unfilled
    // and the handed-over party unused.
    if (Creation() && CopieDocX == u"Y"_s) {
        ui::ShowMessage(u"Une copie ne peut avoir lieu sur la base d'une création"_s);
        return;
    }
    if (EdtTypeAction->Caption() == u"M"_s && CopieDocX == u"Y"_s) {
        CalculIncrtSiCopieSur();
        MajIdSeqSiCreation();
    }
    ExistTsl = 1;
    DdeModele = u"N"_s;
    IdRefModele = 0;
    SuiteChangtCbxModeleCtrleTvaGbx();
    sPageControl1->SetActivePage(sTabSheet2);
    MajIdSeqSiCreation();
    sTabSheet2Show();
    // Blocks only a modification in place. A copy of a validated document goes on, since
    // Modification() is false for it. The form stays open after the message so the user can read
    // the header and abandon.
    if (Modification() && DetermineDocValideYN() == u"Y"_s) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 TxtPrModifDocValide + u" - [Document validé]. "_s + u"\r"_s +
                                     u"Une modification ne peut avoir lieu sur un document validé."_s + u"\r"_s +
                                     u"Merci d'abandonner l'opération ou d'annuler la validation."_s,
                                 kRemarque, 0);
        NxToolButton6->setEnabled(false);
    }
    // A party handed over by the party list is taken as a pick would take
    // it, the search text left empty; a failing call-back leaves the written
    // values in place.
    if (TiersDepart) {
        RecevoirTiers(*TiersDepart);
        ui::RunHandler([&] { ChgtChoixTiersMajCtrls(TiersDepart->Id); });
        EdtChxClient->SetText(QString());
        // Consumed once: without the reset, showing the form again would write the same party over
        // a later choice.
        TiersDepart.reset();
    }
}

// Adapts wording, registry names and visible groups to the document kind. With an unknown kind it
// changes nothing, and when a set of labels is missing the captions already present stay.
void TFrmListSaiFre::PresentationFrm()
{
    const TDocumentKind *k = Sorte();
    if (!k)
        return;
    if (const auto doc = LibellesDocument(IdTypeDocTrait, Principal->IdNommageAffNomDoc)) {
        SetCaption(doc->Fenetre);
        LblNumDoc->SetCaption(doc->Numero);
        GbxModele->SetCaption(doc->Modele);
        GbxDate->SetCaption(doc->Date);
        // A copy gets the modification band, because Creation() looks at the action letter and a
        // copy carries M.
        NxGroupHeader1->SetCaption(Creation() ? doc->BandeCreation : doc->BandeModification);
        TxtPrModifDocValide = doc->Modification;
        if (IdTypeDocTrait == sortes::Facture)
            GbxAdresse->SetCaption(u"Adresse de facturation"_s);
    }
    if (const auto tiers = LibellesTiers(IdTypeDocTrait, Principal->IdNommageTiers)) {
        sBtnChoixListCltFr->SetCaption(tiers->Choisir);
        SBtnCreaNvFRCLOuvFrm->SetCaption(tiers->Creer);
        LblRechTiers->SetCaption(tiers->Rechercher);
        LblNumTiers->SetCaption(tiers->Numero);
        StrChxTiersClientFrn = tiers->Nom;
        PrefDunNouveau = tiers->DunNouveau;
        PrefCeNouveau = tiers->CeNouveau;
        PrefLAppostLe = tiers->LAppostLe;
        PrefCeSeulmt = tiers->CeSeulmt;
    }
    SBtnAjoutTiersAutom->setEnabled(Creation());
    // These names are only noted here. DeterminerNomDocument reads the last two later:
    // ChpLstPersNmDoc says where the title comes from, and ChpIdDossNmDoc gives the index of a
    // built-in title.
    IdRefExterneDocStrRegistreAv = k->PrefixRegistry;
    IdRefExterneDocStrRegistreAp = k->SuffixRegistry;
    ChpIdDossNmDoc = k->TitleIndexRegistry;
    ChpLstPersNmDoc = k->TitleChoiceRegistry;
    // A purchase invoice is entered by its total and the supplier's reference. Those fields take
    // the place of the model list, and the mentions, payment, tax and comment controls are hidden.
    const bool achat = IdTypeDocTrait == sortes::FactureAchat;
    CbxChoixModele->setVisible(!achat);
    // The element type is written out because the list mixes labels and edits, from which the
    // compiler could not deduce a common type.
    for (QWidget *w : std::initializer_list<QWidget *>{LblMontantFreFr, EdtMontantFreFr, LblRefFreFr, EdtRefFreFr})
        w->setVisible(achat);
    for (QWidget *w : std::initializer_list<QWidget *>{GbxMentions, GbxPmt, GbxTvaCadreTva, BtnEtatComt})
        w->setVisible(!achat);
    if (IdTypeDocTrait == sortes::BonLivraison)
        LblNumDoc->setMinimumWidth(200);
    // Forms not built yet leave their buttons disabled.
    const TFormOpeners &o = TFormOpeners::Instance();
    // One selector form serves both choosing and creating a party, so the two buttons are enabled
    // together.
    const bool selecteur = o.Has(formes::SelecteurTiers);
    sBtnChoixListCltFr->setEnabled(selecteur);
    SBtnCreaNvFRCLOuvFrm->setEnabled(selecteur);
    BtnAjoutEch->setEnabled(o.Has(formes::ListesDiverses));
    BtnAjoutModPmt->setEnabled(o.Has(formes::ListesDiverses));
    BtnEtatComt->setEnabled(o.Has(formes::EtatCommentaire));
    ToolBtnEditerListeDoc->setEnabled(ImpressionListePossible());
}

// Settles the table names on which this form's SQL is built, so it has to run before the stored
// row is read. With a known kind it also overrides the party table received in the request; with
// an unknown one the names stay as they were.
void TFrmListSaiFre::NommageRefTables()
{
    const TDocumentKind *k = Sorte();
    if (!k)
        return;
    TypeDoc->SetCaption(k->Code);
    IdTableDoc = k->HeaderTable;
    IdTableLigne = k->LinesTable;
    IdTableTiers = k->PartyTable;
    if (const auto tiers = LibellesTiers(IdTypeDocTrait, Principal->IdNommageTiers))
        STRG_NM_TIERS = tiers->Nom;
    else
        STRG_NM_TIERS = u"client"_s;
}

// Refills the whole header page. Table names come first because the query below needs them, then
// the number. The stored row is read before the control and display methods, several of which take
// their values from LigneDoc. A creation leaves that list empty, so a method that indexes it has
// to check its size or the action first.
void TFrmListSaiFre::sTabSheet2Show()
{
    DejaPasseA = DejaPasseB = DejaPasseL = u"Z"_s;
    DejaPasseM = 0;
    NommageRefTables();
    CalculIncrtSiNvDOC();
    AffichagePrIdEditTiers();
    // Emptied on each pass so that a row read earlier cannot be taken for the present document's.
    LigneDoc.clear();
    // Tests the letter and not Modification(), so that a copy also loads the row of the document
    // it starts from.
    if (EdtTypeAction->Caption() == u"M"_s) {
        // The order is a contract: LigneDoc is read by position, counted from 0. For example 10 is
        // the title, 17 and 20 are both the total, 21 to 23 are the payment flags, 24 is the
        // comment and 27 the pricing flag. Inserting a column shifts the ones after it, and the
        // count of 28 is repeated in the loops below and in the size tests of other methods.
        static const char *const kColonnes[] = {
            "TbDoc_IdNonListeY_N", "TbDoc_IdNonListeBBY_N", "TbDoc_Date_Doc_Str", "TbDoc_Date_Ech_Str",
            "TbDoc_Ech_Onglet1D2C", "TbDoc_Code_ech", "TbDoc_Mode_Pmt", "TbDoc_BaseTvaHt_Ttc",
            "TbDoc_TvaExoDebEnctId", "TbDoc_AffMentionTvaYN", "TbDoc_IdNomDoc", "TbDoc_Validee",
            "TbDoc_NomTbTva", "TbDoc_NomTbImp", "TbDoc_TypeBlocHtVarA", "TbDoc_TypeBlocHtVarB",
            "TbDoc_DateCreaDcStrNoUpdt", "TbDoc_Total_ttc", "TbDoc_RefExt", "TbDoc_Ccial", "TbDoc_Total_ttc",
            "TbDoc_PmtPartiel_YN", "TbDoc_PmtTotal_YN", "TbDoc_PmtAttente_YN", "TbDoc_Ref_Comt",
            "TbDoc_CodeEtat", "TbDoc_RefExt2Tr", "TbDoc_ChiffrageB_OkY_N"};
        QStringList noms;
        for (const char *c : kColonnes)
            noms << QString::fromLatin1(c);
        Principal->InterroLigneXBis(u"SELECT "_s + noms.join(u", "_s) + u" FROM "_s + IdTableDoc +
                                    u" WHERE TbDoc_NmIdDoc = "_s + QString::number(IdDocEnModif));
        for (int i = 0; i < Principal->TslIntLxBis.Count() && i < 28; ++i)
            LigneDoc << Principal->TslIntLxBis.Strings(i);
        // Pads the list so that positions 0 to 27 can be read whatever the query gave. When no row
        // is found, the list is 28 empty strings: no payment flag equals Y, and the comment and
        // state references are skipped as empty.
        while (LigneDoc.size() < 28)
            LigneDoc << QString();
        PourCtrleModifMontantTtc = LigneDoc[20];
        PourCtrlemodifPmtPartiel = LigneDoc[21];
        PourCtrlemodifPmtTotal = LigneDoc[22];
        PourCtrlemodifPmtAttente = LigneDoc[23];
        PourMemoireChxCcialRpt = LigneDoc[19];
        IdMessageHautA = LigneDoc[14];
        IdMessageHautB = LigneDoc[15];
        RetourNomDocument = LigneDoc[10];
        IdRefExt2Frm = LigneDoc[26];
        IdInfosChiffrageBlBdcYN = LigneDoc[27];
        // Marks the title as a personal one for a document edited in place. For a copy of a kind
        // that has titles, DeterminerNomDocument reads the setting again and replaces this.
        RepChpLstPersNmDoc = u"P"_s;
    }
    ControleModifMontant();
    ModifSiAchatsCode9CM();
    DeterminerNomDocument();
    AffichageCheckBxChiffrage();
    // An exception from either method is taken as a document with unusable addresses. The user is
    // told and the filling stops there, so the delivery, date, payment and tax methods below are
    // not run.
    try {
        AffichagePrListEtatEtCmt();
        AffichagePrListAEditClt();
    } catch (const std::exception &) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Adresses invalides: ce document doit être supprimé et crée à nouveau."_s +
                                     u"\r"_s + u"Le document ne peut pas être modifié ou utilisé de façon normale."_s +
                                     u"\r"_s,
                                 kRemarque, 0);
        return;
    }
    AffichagePrListBEditLiv();
    AffichagePrDateDoc();
    AffichagePrDateEch();
    AffichagePrMoyPmt();
    AffichagePrMtHTouTTC();
    AffichagePrExoTvaY_N();
    AffichageModeleDoc();
}

// Chooses the number to show. A creation gets the next free number, a modification keeps its own
// id, so document 42 shows 42, and a copy is passed on to CalculIncrtSiCopieSur, which uses the
// other label.
void TFrmListSaiFre::CalculIncrtSiNvDOC()
{
    const TDocumentKind *k = Sorte();
    if (!k)
        return;
    ChampPourPremierNumeroDoc = k->StartColumn;
    if (CopieDocX == u"Y"_s && EdtTypeAction->Caption() == u"M"_s) {
        CalculIncrtSiCopieSur();
        MajIdSeqSiCreation();
        return;
    }
    const QString numero = Creation() ? CalculNumeroSuivant(*Principal, *k) : QString::number(IdDocEnModif);
    IdRefCrDoc->SetCaption(numero);
    IdRefCrDoc->show();
    // The comparison depends on the order of the kind values: where a new kind is placed among
    // them decides whether it gets a visible number. From Reappro upwards IdRefExterneDoc is left
    // as it was.
    IdRefCrDocCopieSur->hide();
    // The supplier documents get no visible number of ours.
    if (k->Kind < sortes::Reappro)
        IdRefExterneDoc = NumeroVisible(*Principal, *k, numero);
}

// Gives a copy its own number and shows it in the second label, so the id of the source document
// is not displayed as if it were the new one.
void TFrmListSaiFre::CalculIncrtSiCopieSur()
{
    const TDocumentKind *k = Sorte();
    if (!k)
        return;
    IdRefCrDoc->hide();
    IdRefCrDocCopieSur->show();
    if (EdtTypeAction->Caption() == u"M"_s)
        IdRefCrDocCopieSur->SetCaption(CalculNumeroSuivant(*Principal, *k));
    // Reads the number back from the label, so the caption has to be set before this line.
    if (k->Kind < sortes::Reappro)
        IdRefExterneDoc = NumeroVisible(*Principal, *k, IdRefCrDocCopieSur->Caption());
}

// A creation and a copy both produce a new document and need a new sequence value. A modification
// leaves the caption alone.
void TFrmListSaiFre::MajIdSeqSiCreation()
{
    if (Creation() || CopieDocX == u"Y"_s)
        EdtRefSeq->SetCaption(SequenceSuivante(*Principal));
}

// Finds the document's title and shows it between brackets. It needs the registry names set by
// PresentationFrm and, for a modification, the title read from the stored row.
void TFrmListSaiFre::DeterminerNomDocument()
{
    // Relies on the title-bearing kinds being consecutive, from Facture to BonCommande inclusive.
    // The others show empty brackets.
    if (IdTypeDocTrait < sortes::Facture || IdTypeDocTrait > sortes::BonCommande) {
        // Cleared for a creation only: with action M the title read from the stored row is kept in
        // memory even though the label does not show it.
        if (Creation())
            RetourNomDocument.clear();
        LblNomDocX->SetCaption(u"[]"_s);
        return;
    }
    try {
        // A modified document keeps the title it was saved with.
        if (!Modification()) {
            // The setting chooses between two sources. P takes the personal title from TbIntitule,
            // in the row numbered like the kind; another answer takes a built-in title by its
            // index.
            RepChpLstPersNmDoc = ParamDossier(*Principal, ChpLstPersNmDoc, u"Tb"_s + ChpLstPersNmDoc);
            if (RepChpLstPersNmDoc != u"P"_s) {
                RepChpIdDossNmDoc = ParamDossier(*Principal, ChpIdDossNmDoc, u"Tb"_s + ChpIdDossNmDoc, u"1"_s);
                RetourNomDocument = TitreIntegre(IdTypeDocTrait, RepChpIdDossNmDoc);
                // Whatever the setting contained, the member now says L, so after this step it
                // holds either P or L.
                RepChpLstPersNmDoc = u"L"_s;
            } else {
                RetourNomDocument = Principal->InterroX(u"SELECT Designation FROM TbIntitule WHERE IdRef = "_s +
                                                        QString::number(IdTypeDocTrait));
            }
        }
        // Reached only when the title was found without an exception; after a failure the label
        // keeps its previous text.
        LblNomDocX->SetCaption(u"["_s + RetourNomDocument + u"]"_s);
    } catch (const std::exception &) {
        ui::ShowMessage(u"Erreur nom du document rep A - 3810"_s);
    }
}

// Loads the state and the comment attached to the document. A creation has neither, so its state
// is 0 and no query is sent; a modification or a copy starts from the references in the stored
// row.
void TFrmListSaiFre::AffichagePrListEtatEtCmt()
{
    if (Creation() && CopieDocX != u"Y"_s) {
        IdRefEtat = 0;
        return;
    }
    if (LigneDoc.size() < 28)
        return;
    // Empty text is not a number, so it is kept away from EntierStrict. An exception raised in
    // this method is handled by the try block in sTabSheet2Show.
    if (!LigneDoc[24].isEmpty())
        IdRefLgTbCmt = EntierStrict(LigneDoc[24]);
    if (!LigneDoc[25].isEmpty())
        IdRefEtat = EntierStrict(LigneDoc[25]);
    IdTxtMemoCmt = Principal->InterroX(u"SELECT TbComt_MemoTxt FROM TbCommentDocs WHERE TbComt_Id = "_s +
                                       QString::number(IdRefLgTbCmt));
    IdTxtFichSiteCmt = Principal->InterroX(
        u"SELECT TbComt_FichSiteDocs_Lien FROM TbCommentDocs WHERE TbComt_Id = "_s + QString::number(IdRefLgTbCmt));
}

// Warns that changing a paid invoice cancels its recorded payment. It informs without blocking:
// the filling goes on after the message. Copies are left out, since the payment belongs to the
// source document.
void TFrmListSaiFre::ControleModifMontant()
{
    if (!Modification() || LigneDoc.size() < 28 ||
        (IdTypeDocTrait != sortes::Facture && IdTypeDocTrait != sortes::FactureAchat))
        return;
    // One flag is enough to warn: with N, Y and an empty value the second one triggers the
    // message. It is skipped only when none of the three is Y.
    if (LigneDoc[21] != u"Y"_s && LigneDoc[22] != u"Y"_s && LigneDoc[23] != u"Y"_s)
        return;
    const QString debut = u"[Attention: Facture partiellement ou totalement payée...]\r"
                          u"Une modification du montant de la facture annulera le paiement enregistré pour ce "
                          u"document.\rAttention, un réglement peut concerner plusieurs factures.\r"_s;
    const QString fin =
        IdTypeDocTrait == sortes::Facture
            ? u"Si cela est le cas, il sera nécessaire de saisir une nouvelle fois le réglement lié à la "
              u"facture."_s
            : u"Il sera alors nécessaire de saisir une nouvelle fois le réglement lié à la (ou les) "
              u"facture(s)."_s;
    Principal->TskMessageBoxDlgPmt(0, QString(), QString(), debut + fin, kRemarque, 0);
}

// Puts the saved total and supplier reference back into their fields for a purchase invoice edited
// in place. A copy does not get them, because Modification() is false for it.
void TFrmListSaiFre::ModifSiAchatsCode9CM()
{
    if (IdTypeDocTrait == sortes::FactureAchat && Modification() && LigneDoc.size() >= 28) {
        EdtMontantFreFr->SetText(LigneDoc[17]);
        EdtRefFreFr->SetText(LigneDoc[18]);
    }
}

void TFrmListSaiFre::AffichageCheckBxChiffrage()
{
    // Only delivery notes and order forms offer the choice of printing prices. For the other kinds
    // the box is hidden and its state is left untouched.
    const bool visible = IdTypeDocTrait == sortes::BonLivraison || IdTypeDocTrait == sortes::BonCommande;
    ChkChiffrageDoc->setVisible(visible);
    if (!visible)
        return;
    // The initial state is no choice of the user's: nothing is stored.
    const QSignalBlocker bloc(ChkChiffrageDoc);
    if (Creation()) {
        // The preference is kept per kind, with the kind's number at the end of the name: a kind
        // numbered 3 would use ChiffrageBlBdcYNDoc3.
        const QString nom = u"ChiffrageBlBdcYNDoc"_s + QString::number(IdTypeDocTrait);
        // The box starts ticked unless a stored preference says otherwise: no entry gives ticked,
        // Y gives ticked, N gives unticked.
        ChkChiffrageDoc->SetChecked(!(ExisteRegistreDoss(nom) && LectRegistreDoss(nom) != u"Y"_s));
    } else {
        // An existing document follows its own saved flag, and a copy follows that of its source.
        // Here an empty value means unticked, the reverse of the default used for a creation.
        ChkChiffrageDoc->SetChecked(IdInfosChiffrageBlBdcYN == u"Y"_s);
    }
}
