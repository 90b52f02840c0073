// The card page of the customer and supplier form: its controls, each edit
// bound by its Tag to the column of that position.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/forms/picture_panel.h"
#include "parties/party_form/frm_chx_lw.h"
#include "parties/party_form/frm_chx_lw_builders.h"
#include "parties/party_icons.h"
#include "parties/party_picture.h"
#include "parties/party_record.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"
#include "platform/ui/track_bar.h"

using namespace Qt::Literals::StringLiterals;
using namespace tiers::construction;

namespace {

// A labelled bound edit on a row of a grid layout.
ui::Edit *Champ(QWidget *parent, QGridLayout *g, int row, int col, const QString &name, const QString &caption,
                int position, int limite, int span = 1)
{
    // The grid needs two columns per field: the label goes to col and the edit to col + 1. A pair
    // starting at column 2 therefore fills columns 2 and 3, and a span of 3 from column 0
    // stretches the edit over columns 1 to 3.
    auto *e = new ui::Edit(parent, name);
    e->Tag = position;
    // A limit of zero or less leaves the edit's own maximum length in place.
    if (limite > 0)
        e->SetMaxLength(limite);
    // The test is for a null caption, not an empty one: an empty string that is not null still
    // gets a label and keeps its cell in the grid.
    if (!caption.isNull()) {
        auto *l = new ui::Label(parent, u"Lbl"_s + name, caption);
        // The buddy link lets a shortcut letter marked in the caption move the focus to the edit.
        l->setBuddy(e);
        g->addWidget(l, row, col);
    }
    g->addWidget(e, row, col + 1, 1, span);
    return e;
}

// The button beside a free value that renames its caption.
ui::SpeedButton *Renommer(QWidget *parent, QGridLayout *g, int row, int col, const QString &name)
{
    auto *b = new ui::SpeedButton(parent, name, u"..."_s);
    b->setToolTip(u"Personnaliser le nom du champ."_s);
    g->addWidget(b, row, col);
    return b;
}

// The button is placed in no layout here. Liste puts it beside its combo, while
// CreerPageComplements places the one for the number of days in a grid itself, so a new caller has
// to do the same.
ui::SpeedButton *Plus(QWidget *parent, const QString &name)
{
    auto *b = new ui::SpeedButton(parent, name, u"+"_s);
    b->setToolTip(u"Créer des valeurs"_s);
    return b;
}

// A lookup combo with its label and "+" button on a row.
ui::ComboBox *Liste(QWidget *parent, QGridLayout *g, int row, const QString &name, const QString &caption,
                    ui::SpeedButton *&plus, const QString &plusName, ui::ComboBox::Style style)
{
    // The combo gets no Tag, so it is not bound to a column by itself. Callers that store the
    // choice in the record make a separate Porteur edit for it.
    auto *c = new ui::ComboBox(parent, name, style);
    auto *l = new ui::Label(parent, u"Lbl"_s + name, caption);
    l->setBuddy(c);
    // plus is a reference to the caller's button member, which is set here; the combo is the
    // return value.
    plus = Plus(parent, plusName);
    // Combo and button share one cell through this nested row. The stretch of 1 gives the combo
    // all the spare width and leaves the button at its natural size.
    auto *h = new QHBoxLayout;
    h->addWidget(c, 1);
    h->addWidget(plus);
    g->addWidget(l, row, 0);
    // Spanning columns 1 to 3 lines the row up with the edits that Champ places with a span of 3.
    g->addLayout(h, row, 1, 1, 3);
    return c;
}

} // namespace

// Builds the card from top to bottom on sTabSheet2, which must already exist: header, the two
// buttons, then the two page controls side by side. Each CreerPage method called here fills the
// sheet it is given and sets the control members, so BrancherFiche comes at the end, when those
// members point to real controls.
void TFrmChxLwBase::CreerPageFiche()
{
    auto *v = new QVBoxLayout(sTabSheet2);
    GpHdTiersCreation = Entete(sTabSheet2, u"GpHdTiersCreation"_s);
    v->addWidget(GpHdTiersCreation);
    auto *barre = new QHBoxLayout;
    BtnFicheAbandon = Bouton(sTabSheet2, barre, u"BtnFicheAbandon"_s, u"Abandonner"_s);
    BtnFicheValider = Bouton(sTabSheet2, barre, u"BtnFicheValider"_s, u"Valider - Terminer la saisie."_s);
    barre->addStretch(1);
    v->addLayout(barre);

    // The two page controls share the card's width half and half.
    auto *cote = new QHBoxLayout;
    sPageControl3 = new ui::PageControl(sTabSheet2, u"sPageControl3"_s);
    CreerPageCoordonnees(new ui::TabSheet(sPageControl3, u"sTabSheet3"_s, u"Coordonnées - Adresse"_s));
    // Made once the left-hand page is, so that Tab goes through the left
    // half, its tabs and then its fields, before the right one.
    sPageControl2 = new ui::PageControl(sTabSheet2, u"sPageControl2"_s);
    // Its six tabs share half the card: narrow tabs keep them all in sight.
    sPageControl2->setStyleSheet(u"QTabBar::tab { padding: 3px 5px; }"_s);
    cote->addWidget(sPageControl3, 1);
    cote->addWidget(sPageControl2, 1);
    v->addLayout(cote, 1);

    CreerPageComplements(new ui::TabSheet(sPageControl2, u"sTabSheet5"_s, u"Compléments"_s));
    // This sheet is kept in a member because ControleSiContactEnCours brings it to the front when
    // a contact entry is still open.
    sPgCtl2TabCtc = new ui::TabSheet(sPageControl2, u"sPgCtl2TabCtc"_s, u"Contacts"_s);
    CreerPageContacts(sPgCtl2TabCtc);
    // The sheet is created here, between the contacts and the delivery sheets, but filled further
    // down by CreerPageTexteImage.
    auto *texte = new ui::TabSheet(sPageControl2, u"sTabSheetTxtImg"_s, u"Texte - Image"_s);
    CreerPageLivraison(new ui::TabSheet(sPageControl2, u"sTabSheetLivr"_s, u"Ad. Livr. - Ccial"_s));
    CreerPageMessages(new ui::TabSheet(sPageControl2, u"sTabSheetMsg"_s, u"Msg alerte"_s));
    CreerPageImpressions(new ui::TabSheet(sPageControl2, u"sTabSheetImpr"_s, u"Impressions"_s));
    auto *technique = new ui::TabSheet(sPageControl2, u"sTabSheetImgVal"_s, u"Image - valeurs"_s);
    technique->SetTabVisible(false);
    // The picture's work labels live on the hidden page.
    CreerPageTexteImage(texte);
    // CreerPageTexteImage must have run before this, as it creates the GbxTiersPhoto passed here.
    // The lambda reads IdTypeTiersTrait when it is called, not when the panel is built, so the
    // prefix follows a later change of that member. It holds this, so the panel must not call it
    // after the form is gone.
    PanneauImage = new TPicturePanel(
        Ppal, GbxTiersPhoto, technique,
        {u"ImgTiersPhoto"_s, u"PnlImgTiers"_s,
         u"Vous pouvez maintenant Zoomer l'image.\rPour cela utilisez les petites loupes en haut à gauche du cadre "
         "image.\rL'image d'origine ne sera pas modifiée.\r(les modifications ont lieu sur une copie).\rCette image "
         "pourra être ré-actualisée, modifiée ou retirée...\rRappel: une copie de l'image d'origine est enregistrée "
         "dans la base."_s,
         FVariante.SaisieRapide,
         [this](const QString &IdDossier) { return tiers::PrefixeImageTiers(IdTypeTiersTrait, IdDossier); }});
    // Relies on the layout CreerPageTexteImage gave the group box; without one, layout() would
    // return null and this call would fail.
    GbxTiersPhoto->layout()->addWidget(PanneauImage);
    // These are the six edits CreerPageTexteImage creates for positions 91 to 96. The list takes
    // the members as they stand now, so it has to be filled after that call.
    PanneauImage->Colonnes = {XQST_DCF_PictoNom,       XQST_DCF_PictoAffichageYN, XQST_DCF_PictoZoomVal,
                              XQST_DCF_PictoExtension, XQST_DCF_PictoWidth,       XQST_DCF_PictoHeight};

    NxAlertTiers = new ui::AlertWindow(this, u"NxAlertTiers"_s, QSize(333, 178));
    BrancherFiche();
}

// Both groups use a grid of four columns, room for two label and edit pairs per row. The number
// after each caption is the position of the column the edit is bound to. It does not depend on the
// place on the page, so a control can move to another row as long as its number goes with it.
void TFrmChxLwBase::CreerPageCoordonnees(ui::TabSheet *page)
{
    auto *v = new QVBoxLayout(page);
    auto *identite = new ui::GroupBox(page, u"GbxIdentite"_s, u"Identité"_s);
    auto *g = new QGridLayout(identite);
    // Champ does not hand its label back, so this row is put together by hand: the label stays
    // reachable as LblNomTiers and receives no caption here.
    LblNomTiers = new ui::Label(identite, u"LblNomTiers"_s);
    XQST_DCF_Nom = new ui::Edit(identite, u"XQST_DCF_Nom"_s);
    XQST_DCF_Nom->Tag = tiers::cNom;
    XQST_DCF_Nom->SetMaxLength(50);
    LblNomTiers->setBuddy(XQST_DCF_Nom);
    g->addWidget(LblNomTiers, 0, 0);
    g->addWidget(XQST_DCF_Nom, 0, 1, 1, 3);
    CbxCiviliteTiers = Liste(identite, g, 1, u"CbxCiviliteTiers"_s, u"Civilité   "_s, BtnAjoutCivilite,
                             u"BtnAjoutCivilite"_s, ui::ComboBox::Style::List);
    CbxCiviliteTiers->setMaxVisibleItems(25);
    // The title is picked in the combo, but column 3 is bound to this separate edit, which is
    // given no place in the grid. The two have to be kept in step by the code that handles the
    // combo.
    XQST_DCF_Civilite = Porteur(identite, u"XQST_DCF_Civilite"_s, 3);
    XQST_DCF_Adr1 = Champ(identite, g, 2, 0, u"XQST_DCF_Adr1"_s, u"Adresse"_s, 5, 50, 3);
    XQST_DCF_Adr2 = Champ(identite, g, 3, 0, u"XQST_DCF_Adr2"_s, u""_s, 6, 50, 3);
    // The third address line has no row on the page. Column 7 still has its own edit, so its value
    // has a place beside the two visible lines, with the same limit of 50 characters.
    XQST_DCF_Adr3 = Porteur(identite, u"XQST_DCF_Adr3"_s, 7);
    XQST_DCF_Adr3->SetMaxLength(50);
    XQST_DCF_CP = Champ(identite, g, 4, 0, u"XQST_DCF_CP"_s, u"C.P."_s, 8, 6);
    // The width is that of seven zeros plus 12 pixels, which leaves some room around a code of at
    // most 6 characters. With zeros 7 pixels wide that makes 7 * 7 + 12 = 61 pixels. Measuring
    // with the edit's own font keeps the field wide enough when the font changes.
    XQST_DCF_CP->setMaximumWidth(XQST_DCF_CP->fontMetrics().horizontalAdvance(u"0000000"_s) + 12);
    XQST_DCF_Ville = Champ(identite, g, 4, 2, u"XQST_DCF_Ville"_s, u"Ville"_s, 9, 45);
    XQST_DCF_Pays = Champ(identite, g, 5, 0, u"XQST_DCF_Pays"_s, u"Pays (facultatif)"_s, 10, 25, 3);
    // Column 3 takes the spare width, so the town grows with the page while the postcode stays
    // narrow.
    g->setColumnStretch(3, 1);
    v->addWidget(identite);

    auto *contact = new ui::GroupBox(page, u"GbxContact"_s, u"Contact"_s);
    auto *c = new QGridLayout(contact);
    XQST_DCF_Tel = Champ(contact, c, 0, 0, u"XQST_DCF_Tel"_s, u"Téléphone"_s, 11, 20);
    XQST_DCF_Fax = Champ(contact, c, 0, 2, u"XQST_DCF_Fax"_s, u"Fax"_s, 12, 20);
    XQST_DCF_Portable = Champ(contact, c, 1, 0, u"XQST_DCF_Portable"_s, u"Portable"_s, 13, 20);
    XQST_DCF_Mail = Champ(contact, c, 2, 0, u"XQST_DCF_Mail"_s, u"Adresse Mail"_s, 14, 60, 3);
    // The span is 2 and not 3: the edit covers columns 1 and 2 and leaves column 3 of the row to
    // the button that opens the site.
    XQST_DCF_Site_web = Champ(contact, c, 3, 0, u"XQST_DCF_Site_web"_s, u"Site internet"_s, 15, 60, 2);
    BtnLanctSiteTiers = new ui::SpeedButton(contact, u"BtnLanctSiteTiers"_s, u"Ouvrir"_s);
    BtnLanctSiteTiers->setToolTip(u"Ouvrir le site internet"_s);
    c->addWidget(BtnLanctSiteTiers, 3, 3);
    // Without FVariante.Principale the edit is not created and the member is not set here. Code
    // that uses XQST_DCF_Contact has to make the same test first.
    if (FVariante.Principale)
        XQST_DCF_Contact =
            Champ(contact, c, 4, 0, u"XQST_DCF_Contact"_s, u"Nom du contact principal:"_s, 26, 30, 3);
    c->setColumnStretch(1, 1);
    c->setColumnStretch(3, 1);
    v->addWidget(contact);
    CheckRepertoireAgd = new ui::CheckBox(page, u"CheckRepertoireAgd"_s, FVariante.LibRepertoire);
    v->addWidget(CheckRepertoireAgd);
    v->addStretch(1);
}

// The positions do not follow the order on screen: the first group alone goes 29, 71, 28, 27. When
// a field is added, its number must come from the record's columns and not from its neighbours on
// the page.
void TFrmChxLwBase::CreerPageComplements(ui::TabSheet *page)
{
    auto *v = new QVBoxLayout(page);
    auto *complement = new ui::GroupBox(page, u"GbxComplement"_s, u"Complément"_s);
    auto *g = new QGridLayout(complement);
    XQST_DCF_Tva_Int = Champ(complement, g, 0, 0, u"XQST_DCF_Tva_Int"_s, u"N° Tva intracommunautaire:"_s, 29, 30, 3);
    XQST_DCF_Remise = Champ(complement, g, 1, 0, u"XQST_DCF_Remise"_s, u"Remise:  [Ex: 10 pour 10 %]"_s, 71, 5);
    // The discount starts at 0 rather than blank, so the field already holds a number before
    // anything is typed.
    XQST_DCF_Remise->SetText(u"0"_s);
    XQST_DCF_Ape = Champ(complement, g, 1, 2, u"XQST_DCF_Ape"_s, u"Code Ape"_s, 28, 10);
    XQST_DCF_Siret_siren = Champ(complement, g, 2, 0, u"XQST_DCF_Siret_siren"_s, u"Siret - siren"_s, 27, 21, 3);
    v->addWidget(complement);

    auto *paiement = new ui::GroupBox(page, u"GbxPaiement"_s, u"Paiement"_s);
    auto *gp = new QGridLayout(paiement);
    CbxModePmt = Liste(paiement, gp, 0, u"CbxModePmt"_s, u"Mode"_s, BtnAjoutModPmt, u"BtnAjoutModPmt"_s,
                       ui::ComboBox::Style::List);
    // The payment mode works like the title: the list is what the user sees, and this edit is what
    // column 17 is bound to.
    XQST_DCF_Mode_Rglt = Porteur(paiement, u"XQST_DCF_Mode_Rglt"_s, 17);
    PgCtrlTiersEch = new ui::PageControl(paiement, u"PgCtrlTiersEch"_s);
    auto *date = new ui::TabSheet(PgCtrlTiersEch, u"TabEchDate"_s, u"Date"_s);
    LblEchInf = new ui::Label(date, u"LblEchInf"_s);
    // Wrapping lets a long text run over several lines; on one line it would force the tab, and
    // with it this half of the card, to grow wider.
    LblEchInf->setWordWrap(true);
    (new QVBoxLayout(date))->addWidget(LblEchInf);
    auto *jours = new ui::TabSheet(PgCtrlTiersEch, u"TabEchJours"_s, u"Nombre de jours"_s);
    auto *gj = new QGridLayout(jours);
    // This combo is not made by Liste, since its label goes above it across both columns and not
    // to its left. It has no Tag either.
    CbxTiersNbJoursEch = new ui::ComboBox(jours, u"CbxTiersNbJoursEch"_s);
    BtnAjoutEch = Plus(jours, u"BtnAjoutEch"_s);
    gj->addWidget(new ui::Label(jours, u"LblCbxTiersNbJoursEch"_s, u"Choisir le nombre de jours pour l'échéance"_s),
                  0, 0, 1, 2);
    gj->addWidget(CbxTiersNbJoursEch, 1, 0);
    gj->addWidget(BtnAjoutEch, 1, 1);
    gj->setColumnStretch(0, 1);
    // The due date needs two bound edits, column 18 here and column 20 just below. Neither the
    // tabs nor the combo of days is bound to a column, so what the user chooses there reaches the
    // record through these two.
    XQST_DCF_Ech_Rglt = Porteur(paiement, u"XQST_DCF_Ech_Rglt"_s, 18);
    XQST_DCF_Ech_Onglet1D2C = Porteur(paiement, u"XQST_DCF_Ech_Onglet1D2C"_s, 20);
    gp->addWidget(PgCtrlTiersEch, 1, 0, 1, 4);
    v->addWidget(paiement);

    auto *rib = new ui::GroupBox(page, u"GbxRib"_s, u"R.I.B - Domiciliation (facultatif)"_s);
    auto *gr = new QGridLayout(rib);
    // The limits of the four codes, 5, 5, 11 and 2 characters, are the lengths of the parts of a
    // French RIB: bank, branch, account and key, 23 characters in all.
    XQST_DCF_Rib_Bque = Champ(rib, gr, 0, 0, u"XQST_DCF_Rib_Bque"_s, u"Code Etab."_s, 50, 5);
    XQST_DCF_Rib_Guichet = Champ(rib, gr, 0, 2, u"XQST_DCF_Rib_Guichet"_s, u"Code Guichet"_s, 51, 5);
    XQST_DCF_Rib_Compte = Champ(rib, gr, 1, 0, u"XQST_DCF_Rib_Compte"_s, u"N° Compte"_s, 52, 11);
    XQST_DCF_Rib_Cle = Champ(rib, gr, 1, 2, u"XQST_DCF_Rib_Cle"_s, u"Clé"_s, 53, 2);
    XQST_DCF_Rib_NmTire = Champ(rib, gr, 2, 0, u"XQST_DCF_Rib_NmTire"_s, u"Domiciliation"_s, 54, 25, 3);
    // The member is the same in both variants but the object name is not, so code that looks the
    // button up by name has to know both names.
    BtnTstRIB = new ui::Button(rib, FVariante.Principale ? u"BtnTstRIB"_s : u"BtnTestRIB"_s, u"Tester RIB ..."_s);
    gr->addWidget(BtnTstRIB, 3, 1, 1, 3, Qt::AlignLeft);
    gr->setColumnStretch(1, 1);
    gr->setColumnStretch(3, 1);
    v->addWidget(rib);
    v->addStretch(1);
}

void TFrmChxLwBase::CreerPageContacts(ui::TabSheet *page)
{
    auto *v = new QVBoxLayout(page);
    auto *boutons = new QHBoxLayout;
    // Each row holds a reference to a button member, so assigning d.Bouton in the loop sets the
    // form's own pointer. The array is const, but that protects the references and not the
    // pointers they refer to.
    const struct {
        ui::SpeedButton *&Bouton;
        const char *Nom, *Texte, *Aide;
    } defs[] = {{CtcXTBtnAnnuler, "CtcXTBtnAnnuler", "Annuler", "Annuler"},
                {CtcXTBtnAjout, "CtcXTBtnAjout", "Ajouter", "Ajouter un contact"},
                {CtcXTBtnModif, "CtcXTBtnModif", "Modifier", "Modifier un contact"},
                {CtcXTBtnSuppr, "CtcXTBtnSuppr", "Supprimer", "Supprimer un contact"},
                {CtcXTBtnValider, "CtcXTBtnValider", "Valider", "Valider une création ou une modification"}};
    for (const auto &d : defs) {
        // The object names are plain ASCII, so Latin-1 is enough for them. The captions and hints
        // go through UTF-8 because some carry accents, as in "création".
        d.Bouton = new ui::SpeedButton(page, QString::fromLatin1(d.Nom), QString::fromUtf8(d.Texte));
        d.Bouton->setToolTip(QString::fromUtf8(d.Aide));
        boutons->addWidget(d.Bouton);
    }
    boutons->addStretch(1);
    v->addLayout(boutons);
    LblEtatCtc = new ui::Label(page, u"LblEtatCtc"_s);
    QFont gras = LblEtatCtc->font();
    gras.setBold(true);
    LblEtatCtc->setFont(gras);
    // Hidden while no entry is open: CtcTBtnAjoutClick and CtcTBtnModifClick show it with their
    // instructions, and RetourCtcDebut hides it again.
    LblEtatCtc->hide();
    v->addWidget(LblEtatCtc);
    CtcGrpHeader = new ui::Label(page, u"CtcGrpHeader"_s, u"  - Liste des contacts -"_s);
    // A label does not paint its background by default; without this the colour role set next
    // would have no visible effect.
    CtcGrpHeader->setAutoFillBackground(true);
    CtcGrpHeader->setBackgroundRole(QPalette::Mid);
    v->addWidget(CtcGrpHeader);
    CtcNGContacts = new ui::Grid(page, u"CtcNGContacts"_s);
    CtcNGContacts->setFont(gras);
    // The order must stay that of the column enum in frm_chx_lw_contacts.cpp, from cId = 0 to
    // cMail = 8. The contact code addresses cells by those numbers, so a column inserted here
    // without the enum would shift the values after it.
    for (const char *h : {"", "Nom", "Prénom", "Fonction", "Téléphone", "IdTiers", "Fax", "Portable", "Mail"})
        CtcNGContacts->AddColumn(QString::fromUtf8(h));
    // The hidden columns still carry data: a click on a row copies its id, fax, mobile and mail
    // from them into the edits below the grid.
    for (int c : {0, 5, 6, 7, 8})
        CtcNGContacts->setColumnHidden(c, true);
    CtcNGContacts->setColumnWidth(1, 110);
    CtcNGContacts->setColumnWidth(2, 110);
    CtcNGContacts->setColumnWidth(4, 115);
    CtcNGContacts->SetColumnAutoSize(3);
    CtcNGContacts->SetSortable(true);
    v->addWidget(CtcNGContacts, 1);

    auto *g = new QGridLayout;
    // The seven contact edits all pass 0 as position. They belong to a contact and not to the
    // party's record, and the contact code reaches them through their members, not through Tag.
    CtcEdtNom = Champ(page, g, 0, 0, u"CtcEdtNom"_s, u"Nom"_s, 0, 80);
    CtcEdtPrenom = Champ(page, g, 0, 2, u"CtcEdtPrenom"_s, u"Prénom"_s, 0, 80);
    CtcEdtTelephone = Champ(page, g, 1, 0, u"CtcEdtTelephone"_s, u"Télephone"_s, 0, 20);
    CtcEdtFax = Champ(page, g, 1, 2, u"CtcEdtFax"_s, u"Fax"_s, 0, 20);
    CtcEdtAdrMail = Champ(page, g, 2, 0, u"CtcEdtAdrMail"_s, u"Adresse Mail:"_s, 0, 70);
    CtcEdtPortable = Champ(page, g, 2, 2, u"CtcEdtPortable"_s, u"Portable"_s, 0, 20);
    CtcEdtFonction = Champ(page, g, 3, 0, u"CtcEdtFonction"_s, u"Fonction"_s, 0, 80, 3);
    // Holds the database id of the clicked contact. CtcNGContactsClick fills it and
    // ProcedureComInsUpdtCtc reads it to know which line to update.
    CtcTbAdr_IdLgn = new ui::Edit(page, u"CtcTbAdr_IdLgn"_s);
    CtcTbAdr_IdLgn->hide();
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addLayout(g);
}

// Has to run before the picture panel is made, because the panel needs both the group box and the
// six edits created here.
void TFrmChxLwBase::CreerPageTexteImage(ui::TabSheet *page)
{
    auto *v = new QVBoxLayout(page);
    // The group box gets an empty layout with margins of 4 pixels; CreerPageFiche puts the picture
    // panel into it later.
    GbxTiersPhoto = new ui::GroupBox(page, u"GbxTiersPhoto"_s, u"Image"_s);
    (new QVBoxLayout(GbxTiersPhoto))->setContentsMargins(4, 4, 4, 4);
    v->addWidget(GbxTiersPhoto, 1);
    XQST_DCF_Comt = new ui::Memo(page, u"XQST_DCF_Comt"_s);
    XQST_DCF_Comt->Tag = 62;
    XQST_DCF_Comt->SetMaxLength(5000);
    v->addWidget(XQST_DCF_Comt, 1);
    // As with the contact buttons, each row refers to a member that the loop sets. The positions
    // 91 to 96 are consecutive and in the order in which the panel later receives the edits.
    const struct {
        ui::Edit *&Edit;
        const char *Nom;
        int Position;
    } images[] = {{XQST_DCF_PictoNom, "XQST_DCF_PictoNom", 91},
                  {XQST_DCF_PictoAffichageYN, "XQST_DCF_PictoAffichageYN", 92},
                  {XQST_DCF_PictoZoomVal, "XQST_DCF_PictoZoomVal", 93},
                  {XQST_DCF_PictoExtension, "XQST_DCF_PictoExtension", 94},
                  {XQST_DCF_PictoWidth, "XQST_DCF_PictoWidth", 95},
                  {XQST_DCF_PictoHeight, "XQST_DCF_PictoHeight", 96}};
    for (const auto &i : images)
        i.Edit = Porteur(page, QString::fromLatin1(i.Nom), i.Position);
}

void TFrmChxLwBase::CreerPageLivraison(ui::TabSheet *page)
{
    auto *v = new QVBoxLayout(page);
    auto *livraison = new ui::GroupBox(page, u"GbxAdrLivr"_s, u"Adresse de livraison"_s);
    auto *g = new QGridLayout(livraison);
    ChkBxAdrLivr =
        new ui::CheckBox(livraison, u"ChkBxAdrLivr"_s, u"Mentionner l'adresse de livraison sur les documents."_s);
    g->addWidget(ChkBxAdrLivr, 0, 0, 1, 4);
    // The check box has no Tag here; column 78 is bound to this edit, so the box and the edit have
    // to be kept in step.
    XQST_DCF_AppTjrsAdrLivY_N = Porteur(livraison, u"XQST_DCF_AppTjrsAdrLivY_N"_s, 78);
    XQST_DCF_Nom_liv = Champ(livraison, g, 1, 0, u"XQST_DCF_Nom_liv"_s, u"Nom"_s, 32, 30, 3);
    XQST_DCF_Adr1_liv = Champ(livraison, g, 2, 0, u"XQST_DCF_Adr1_liv"_s, u"Adresse"_s, 33, 30, 3);
    XQST_DCF_Adr2_liv = Champ(livraison, g, 3, 0, u"XQST_DCF_Adr2_liv"_s, u""_s, 34, 30, 3);
    XQST_DCF_CP_liv = Champ(livraison, g, 4, 0, u"XQST_DCF_CP_liv"_s, u"C.P."_s, 36, 6);
    // Same rule as for the main address: seven zeros plus 12 pixels for a code of at most 6
    // characters.
    XQST_DCF_CP_liv->setMaximumWidth(XQST_DCF_CP_liv->fontMetrics().horizontalAdvance(u"0000000"_s) + 12);
    XQST_DCF_Ville_liv = Champ(livraison, g, 4, 2, u"XQST_DCF_Ville_liv"_s, u"Ville"_s, 37, 36);
    XQST_DCF_Pays_liv = Champ(livraison, g, 5, 0, u"XQST_DCF_Pays_liv"_s, u"Pays (facultatif)"_s, 38, 25, 3);
    g->setColumnStretch(3, 1);
    v->addWidget(livraison);

    auto *divers = new ui::GroupBox(page, u"GbxDivers"_s, u"Divers ..."_s);
    auto *gd = new QGridLayout(divers);
    // Unlike the lists of titles and payment modes, this combo is editable, so a name that is not
    // in the list can be typed.
    CbxCcialRpt = Liste(divers, gd, 0, u"CbxCcialRpt"_s, u"Commercial - représentant"_s, BtnAjoutCcialRpt,
                        u"BtnAjoutCcialRpt"_s, ui::ComboBox::Style::Editable);
    XQST_DCF_Ccial = Porteur(divers, u"XQST_DCF_Ccial"_s, 25);
    // The two captions are starting texts, since the buttons at the end of the rows rename them.
    // The edits cover columns 1 to 3, which is why those buttons go to column 4.
    XDivEdt1 = Champ(divers, gd, 1, 0, u"XDivEdt1"_s, u"Valeur Libre 1"_s, 110, 70, 3);
    XDivEdt2 = Champ(divers, gd, 2, 0, u"XDivEdt2"_s, u"Valeur Libre 2"_s, 111, 70, 3);
    BtnPubliValLibreA = Renommer(divers, gd, 1, 4, u"BtnPubliValLibreA"_s);
    BtnPubliValLibreB = Renommer(divers, gd, 2, 4, u"BtnPubliValLibreB"_s);
    gd->setColumnStretch(1, 1);
    v->addWidget(divers);
    v->addStretch(1);
}

void TFrmChxLwBase::CreerPageMessages(ui::TabSheet *page)
{
    auto *v = new QVBoxLayout(page);
    auto *message = new ui::GroupBox(page, u"GbxMsgAlerte"_s, u"Message d'alerte à afficher lors d'une sélection ..."_s);
    auto *gm = new QGridLayout(message);
    XQST_DCF_Txt_Msg = Champ(message, gm, 0, 0, u"XQST_DCF_Txt_Msg"_s, u"Message à afficher :"_s, 59, 110);
    BtnTesterMsg = new ui::Button(message, u"BtnTesterMsg"_s, u"Tester"_s);
    gm->addWidget(BtnTesterMsg, 0, 2);
    gm->setColumnStretch(1, 1);
    v->addWidget(message);

    GbxEvaluation = new ui::GroupBox(page, u"GbxEvaluation"_s, u"Évaluation"_s);
    auto *ge = new QGridLayout(GbxEvaluation);
    // Both icons of a pair go into the same cell. The FlgEva label is created after its Base
    // label, so it lies on top and covers it once shown; all five start hidden. The arrays count
    // from 0 and the object names from 1: Base[0] is named "Base1" and Base[4] "Base5".
    for (int i = 0; i < 5; ++i) {
        Base[i] = new ui::Label(GbxEvaluation, u"Base%1"_s.arg(i + 1));
        Base[i]->setPixmap(tiers::IconeTiers(0).pixmap(16, 16));
        FlgEva[i] = new ui::Label(GbxEvaluation, u"FlgEva%1"_s.arg(i + 1));
        FlgEva[i]->setPixmap(tiers::IconeTiers(2).pixmap(16, 16));
        FlgEva[i]->hide();
        ge->addWidget(Base[i], 0, i, Qt::AlignCenter);
        ge->addWidget(FlgEva[i], 0, i, Qt::AlignCenter);
    }
    // Going from 0 to 5 gives six stops for five icons. The bar spans the five columns, so it runs
    // under the whole row of icons.
    TrackBarEval = new ui::TrackBar(GbxEvaluation, u"TrackBarEval"_s, 0, 5);
    ge->addWidget(TrackBarEval, 1, 0, 1, 5);
    XQST_DCF_EvalFlags = Porteur(GbxEvaluation, u"XQST_DCF_EvalFlags"_s, tiers::cEvalFlags);
    // The handler is attached once the icons and the bound edit exist, so it cannot run on a
    // half-built group.
    TrackBarEval->OnChange = [this] { TrackBarEvalChange(); };

    GbxIcone = new ui::GroupBox(page, u"GbxIcone"_s, u"Icône"_s);
    auto *gi = new QHBoxLayout(GbxIcone);
    ImgIconCols = new ui::Label(GbxIcone, u"ImgIconCols"_s);
    // The fixed size keeps the slider beside it from moving when the picture changes or is absent.
    ImgIconCols->setFixedSize(20, 20);
    ImgIconCols->setAlignment(Qt::AlignCenter);
    TrackBarIcones = new ui::TrackBar(GbxIcone, u"TrackBarIcones"_s, 0, 14);
    gi->addWidget(ImgIconCols);
    gi->addWidget(TrackBarIcones, 1);
    XQST_DCF_EvalPicto = Porteur(GbxIcone, u"XQST_DCF_EvalPicto"_s, tiers::cEvalPicto);
    TrackBarIcones->OnChange = [this] { TrackBarIconesChange(); };

    v->addWidget(GbxEvaluation);
    v->addWidget(GbxIcone);
    v->addStretch(1);
}

// Both groups of copies are built here without looking at the type of party, so the members of
// both are set whichever one is in use.
void TFrmChxLwBase::CreerPageImpressions(ui::TabSheet *page)
{
    auto *v = new QVBoxLayout(page);
    SGbxDuplicataClients =
        new ui::GroupBox(page, u"SGbxDuplicataClients"_s, u"Duplicatas [ copies à éditer en plus de l'original ]"_s);
    SGbxDuplicataFournisseurs =
        new ui::GroupBox(page, u"SGbxDuplicataFournisseurs"_s, u"Duplicatas [ en plus de l'original ... ]"_s);
    auto *gc = new QGridLayout(SGbxDuplicataClients);
    auto *gf = new QGridLayout(SGbxDuplicataFournisseurs);
    // A row describes one kind of document: the two members to set, its texts, its position and
    // its place in one of the two grids. The position is 82 plus the number at the end of the
    // name: NbDupDoc1 gives 83, NbDupDoc3 gives 85 and NbDupDoc5 gives 87. Ligne starts again at 0
    // for the second grid.
    const struct {
        ui::ComboBox *&Cbx;
        ui::Edit *&Porteur;
        const char *Nom, *Texte;
        int Position;
        ui::GroupBox *Groupe;
        QGridLayout *Grille;
        int Ligne;
    } dups[] = {{CbxDCF_NbDupDoc1, XQST_DCF_NbDupDoc1, "NbDupDoc1", "Factures", 83, SGbxDuplicataClients, gc, 0},
                {CbxDCF_NbDupDoc3, XQST_DCF_NbDupDoc3, "NbDupDoc3", "Devis", 85, SGbxDuplicataClients, gc, 1},
                {CbxDCF_NbDupDoc4, XQST_DCF_NbDupDoc4, "NbDupDoc4", "Bons de livraison", 86, SGbxDuplicataClients, gc,
                 2},
                {CbxDCF_NbDupDoc5, XQST_DCF_NbDupDoc5, "NbDupDoc5", "Bons de commande", 87,
                 SGbxDuplicataFournisseurs, gf, 0}};
    for (const auto &d : dups) {
        // The suffix gives the row's controls their names: for "NbDupDoc1" the combo is
        // CbxDCF_NbDupDoc1, its label LblCbxDCF_NbDupDoc1 and the bound edit XQST_DCF_NbDupDoc1.
        const QString suffixe = QString::fromLatin1(d.Nom);
        // Only the row for purchase orders, NbDupDoc5, lets the user type a number; the other
        // three are limited to their list.
        d.Cbx = new ui::ComboBox(d.Groupe, u"CbxDCF_"_s + suffixe,
                                 suffixe == u"NbDupDoc5"_s ? ui::ComboBox::Style::Editable : ui::ComboBox::Style::List);
        d.Grille->addWidget(new ui::Label(d.Groupe, u"LblCbxDCF_"_s + suffixe, QString::fromUtf8(d.Texte)), d.Ligne, 0);
        d.Grille->addWidget(d.Cbx, d.Ligne, 1);
        d.Grille->setColumnStretch(1, 1);
        // The left side is the row's field, a reference to the form's member; the right side is
        // the call that creates the edit.
        d.Porteur = Porteur(d.Groupe, u"XQST_DCF_"_s + suffixe, d.Position);
    }
    v->addWidget(SGbxDuplicataClients);
    v->addWidget(SGbxDuplicataFournisseurs);

    auto *publi = new ui::GroupBox(page, u"GbxPubli"_s, u"Valeurs libres pour publipostage ..."_s);
    auto *gp = new QGridLayout(publi);
    // These edits keep the default span of 1, so their rename buttons go to column 2. Positions
    // 108 and 109 come just before the 110 and 111 of the free values on the delivery page.
    XPubliEdt1 = Champ(publi, gp, 0, 0, u"XPubliEdt1"_s, u"Valeur libre 1 - publipostage"_s, 108, 70);
    XPubliEdt2 = Champ(publi, gp, 1, 0, u"XPubliEdt2"_s, u"Valeur libre 2 - publipostage"_s, 109, 70);
    BtnPubliValLibreC = Renommer(publi, gp, 0, 2, u"BtnPubliValLibreC"_s);
    BtnPubliValLibreD = Renommer(publi, gp, 1, 2, u"BtnPubliValLibreD"_s);
    gp->setColumnStretch(1, 1);
    v->addWidget(publi);
    v->addStretch(1);

    // The visibility flag is not loaded with the record: a Tag outside the
    // table keeps it apart, and the save sets it.
    XQST_DCF_Visible = Porteur(page, u"XQST_DCF_Visible"_s, -1);
    XQST_DCF_Visible->SetText(u"Y"_s);
}
