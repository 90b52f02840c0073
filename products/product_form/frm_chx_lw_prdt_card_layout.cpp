// The card page of the product form: its bound edits (each edit's Tag is
// its column's position in TbPrdt), the six lookups, the stock and report
// radio buttons, the limits and the alert message.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "app/forms/picture_panel.h"
#include "app/principal/principal.h"
#include "platform/ui/alert_window.h"
#include "products/product_form/frm_chx_lw_prdt.h"
#include "products/product_record.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A bound edit of the card: its Tag is its column's position in the row.
ui::Edit *EditFiche(QWidget *Parent, const QString &Name, int MaxLength, const QString &Texte = {})
{
    // The name decides the binding. The prefix "XQST_Prdt_" is 10 characters long, so
    // XQST_Prdt_Tva leaves "Tva" and the Tag is the position of TbPrdt_Tva. A name without that
    // prefix would look up a wrong column.
    auto *edit = new ui::Edit(Parent, Name);
    edit->SetMaxLength(MaxLength);
    edit->Tag = PositionColonnePrdt(u"TbPrdt_"_s + Name.mid(10));
    // This first text lasts until Vidage empties the edit; afterwards, only the fields listed in
    // RemiseValZero get their "0" back.
    edit->SetText(Texte);
    return edit;
}

// A hidden carrier: combos, radio buttons, track bars and the picture keep
// their value in it.
ui::Edit *Porteur(QWidget *Parent, const QString &Name, const QString &Texte = {})
{
    ui::Edit *edit = EditFiche(Parent, Name, 0, Texte);
    // Carriers are put in no layout. Left visible, a child widget without a layout would be drawn
    // over the top left corner of its parent.
    edit->hide();
    return edit;
}

// A numeric edit: right-aligned, "0" at first.
ui::Edit *EditNombre(QWidget *Parent, const QString &Name, int MaxLength, const QString &Texte = u"0"_s)
{
    ui::Edit *edit = EditFiche(Parent, Name, MaxLength, Texte);
    edit->setAlignment(Qt::AlignRight);
    // Keeps the field narrow when its grid column is wide.
    edit->setMaximumWidth(130);
    return edit;
}

// Names the label after its control, as in LblXQST_Prdt_Remise. The leading L keeps it out of the
// loops that fill and empty the controls whose names begin with X.
ui::Label *Libelle(QWidget *Parent, ui::Control *Pour, const QString &Caption)
{
    return new ui::Label(Parent, u"Lbl"_s + Pour->Name(), Caption);
}

ui::ComboBox *Combo(QWidget *Parent, const QString &Name)
{
    auto *c = new ui::ComboBox(Parent, Name);
    c->setMinimumWidth(220);
    // The width comes from the minimum set above and not from the longest entry, so a long
    // supplier or family name does not widen the page when the lists are filled.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

ui::SpeedButton *Plus(QWidget *Parent, const QString &Name)
{
    auto *b = new ui::SpeedButton(Parent, Name, u"+"_s);
    b->setFixedWidth(26);
    return b;
}

} // namespace

// Builds the card from the top down: the title row, the two halves side by side, then the tabs of
// the right half. The order matters: the tab sheets must exist before the functions that fill
// them, and the hidden edits before the picture panel that receives them. ConnecterFiche sets the
// handlers once all this is made.
void TFrmChxLwPrdtBase::CreerPageFiche()
{
    auto *page = new QVBoxLayout(sTabSheet1);
    auto *haut = new QHBoxLayout;
    NxGpHdProduitsCreaModif = new ui::HeaderPanel(sTabSheet1, u"NxGpHdProduitsCreaModif"_s, u"   PRODUITS - SERVICES"_s);
    // The panel shows only its header here, so the header's height is enough.
    NxGpHdProduitsCreaModif->setMinimumHeight(ui::HeaderPanel::kHeaderHeight);
    haut->addWidget(NxGpHdProduitsCreaModif, 1);
    sSpeedButton3 = new ui::Button(sTabSheet1, u"sSpeedButton3"_s, u"Abandonner"_s);
    sSpeedButton4 = new ui::Button(sTabSheet1, u"sSpeedButton4"_s, u"Valider - Terminer"_s);
    haut->addWidget(sSpeedButton3);
    haut->addWidget(sSpeedButton4);
    page->addLayout(haut);

    auto *cote = new QHBoxLayout;
    page->addLayout(cote, 1);
    sPageControl2 = new ui::PageControl(sTabSheet1, u"sPageControl2"_s);
    sTabSheet3 = new ui::TabSheet(sPageControl2, u"sTabSheet3"_s, u"Caractéristiques principales"_s);
    CreerCaracteristiques(sTabSheet3);
    // Made once the left-hand page is, so that Tab goes through the left
    // half, its tabs and then its fields, before the right one.
    sPageControl3 = new ui::PageControl(sTabSheet1, u"sPageControl3"_s);
    for (ui::PageControl *pages : {sPageControl2, sPageControl3}) {
        // With an ignored width, the content of the tabs has no say: the equal stretch of 1 alone
        // shares the row, and both halves stay equally wide.
        pages->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        cote->addWidget(pages, 1);
    }
    // The first sheet of this half is index 0, the one NxBtnModifierClick brings to the front when
    // it opens a product.
    sTabSheet4 = new ui::TabSheet(sPageControl3, u"sTabSheet4"_s, u"Compléments"_s);
    sTabSheet9 = new ui::TabSheet(sPageControl3, u"sTabSheet9"_s, u"Reports"_s);
    sTabSheet5 = new ui::TabSheet(sPageControl3, u"sTabSheet5"_s, u"Image - Texte"_s);
    sTabSheet7 = new ui::TabSheet(sPageControl3, u"sTabSheet7"_s, u"Stocks - Limites"_s);
    sTabSheet6 = new ui::TabSheet(sPageControl3, u"sTabSheet6"_s, u"Messages"_s);
    sTabSheet8 = new ui::TabSheet(sPageControl3, u"sTabSheet8"_s, u"Valeurs"_s);
    // The sheet only houses edits that the user does not see; they are still filled, emptied and
    // read like the others.
    sTabSheet8->SetTabVisible(false);

    CreerComplements(sTabSheet4);
    CreerReports(sTabSheet9);
    // Fills sTabSheet7 and sTabSheet6, so it must come after both are made.
    CreerLimitesEtMessages();

    // The hidden page of carried values and picture working values.
    auto *valeurs = new QVBoxLayout(sTabSheet8);
    XQST_Prdt_CpteVte = Porteur(sTabSheet8, u"XQST_Prdt_CpteVte"_s);
    XQST_Prdt_Visible = Porteur(sTabSheet8, u"XQST_Prdt_Visible"_s, u"Y"_s);
    // No member keeps this edit. The loops over Controls() reach it by its name and its Tag, which
    // is enough to fill and empty it.
    Porteur(sTabSheet8, u"XQST_Prdt_Date_creation"_s);
    XQST_Prdt_Lien_Photo = EditFiche(sTabSheet8, u"XQST_Prdt_Lien_Photo"_s, 250);
    XQST_Prdt_Lien_Photo->hide();
    XQST_Prdt_PictoNom = Porteur(sTabSheet8, u"XQST_Prdt_PictoNom"_s);
    XQST_Prdt_PictoAffichageYN = Porteur(sTabSheet8, u"XQST_Prdt_PictoAffichageYN"_s);
    XQST_Prdt_PictoZoomVal = Porteur(sTabSheet8, u"XQST_Prdt_PictoZoomVal"_s);
    XQST_Prdt_PictoExtension = Porteur(sTabSheet8, u"XQST_Prdt_PictoExtension"_s);
    XQST_Prdt_PictoWidth = Porteur(sTabSheet8, u"XQST_Prdt_PictoWidth"_s);
    XQST_Prdt_PictoHeight = Porteur(sTabSheet8, u"XQST_Prdt_PictoHeight"_s);
    // These four are also reached only through their names and Tags.
    for (const QString &nom :
         {u"XQST_Prdt_PictoTop"_s, u"XQST_Prdt_QteDefVte"_s, u"XQST_Prdt_Mois"_s, u"XQST_Prdt_Annee"_s})
        Porteur(sTabSheet8, nom);
    // Index k holds column k + 1, so Reports_Doc05 is at index 4. Only kinds 1, 3, 4 and 5 have
    // radio buttons; the edits for 2, 6, 7 and 8 just carry what the row holds.
    for (int k = 0; k < 8; ++k)
        XQST_Prdt_Reports_Doc[k] = Porteur(sTabSheet8, u"XQST_Prdt_Reports_Doc0"_s + QString::number(k + 1));
    // Given to the picture panel as the parent for its working controls. It sits on the hidden
    // sheet, so they stay out of sight.
    auto *travail = new QWidget(sTabSheet8);
    valeurs->addWidget(travail);
    valeurs->addStretch(1);

    // Picture and free text.
    auto *image = new QVBoxLayout(sTabSheet5);
    GbxPrdtPhoto = new ui::GroupBox(sTabSheet5, u"GbxPrdtPhoto"_s, u"Image"_s);
    auto *photo = new QVBoxLayout(GbxPrdtPhoto);
    // The last argument builds the start of a picture's name from the company file's identifier:
    // "7" gives "ImgPrdtTypDoss7PrdtId". NxBtnSupprimerClick later compares the stored name with
    // the panel's own before it removes a file.
    PanneauImage = new TPicturePanel(
        *Principal, GbxPrdtPhoto, travail,
        {u"ImgPrdtPhoto"_s, u"PnlImg"_s,
         u"Vous pouvez maintenant Zoomer l'image.\rPour cela utilisez les petites loupes en haut à gauche du cadre "
         u"image.\rL'image d'origine ne sera pas modifiée (les modifications ont lieu sur une copie).\rCette image "
         u"pourra être ré-actualisée, modifiée ou retirée...\rRappel: une copie de l'image d'origine est enregistrée "
         u"dans la base."_s,
         true, [](const QString &IdDossier) { return u"ImgPrdtTypDoss"_s + IdDossier + u"PrdtId"_s; }});
    // Hands the panel the product's own edits for the picture columns, so what it writes there is
    // part of the card. They are matched by position, so their order must stay as it is, and they
    // must have been made before this line.
    PanneauImage->Colonnes = {XQST_Prdt_PictoNom,   XQST_Prdt_PictoAffichageYN, XQST_Prdt_PictoZoomVal,
                              XQST_Prdt_PictoExtension, XQST_Prdt_PictoWidth,   XQST_Prdt_PictoHeight};
    photo->addWidget(PanneauImage, 1);
    image->addWidget(GbxPrdtPhoto);
    auto *texte = new ui::GroupBox(sTabSheet5, u"GbxTexteLibre"_s, u"Texte Libre [Descriptif ...]"_s);
    auto *t = new QVBoxLayout(texte);
    XQST_Prdt_Commentaire = new ui::Memo(texte, u"XQST_Prdt_Commentaire"_s);
    // EditFiche makes only single-line edits, so the memo gets its Tag here, by the same column
    // lookup. Without it, the load in NxBtnModifierClick would not put this column's text here.
    XQST_Prdt_Commentaire->Tag = PositionColonnePrdt(u"TbPrdt_Commentaire"_s);
    XQST_Prdt_Commentaire->SetMaxLength(5000);
    t->addWidget(XQST_Prdt_Commentaire);
    image->addWidget(texte, 1);
}

// Builds the left half: description and sale prices above, stock and purchase below. Both grids
// give their spare width to column 2, so the numeric fields stay next to their labels while the
// lists and long texts spread over it.
void TFrmChxLwPrdtBase::CreerCaracteristiques(QWidget *Page)
{
    auto *l = new QVBoxLayout(Page);
    auto *carac = new ui::GroupBox(Page, u"GbxCaracteristiques"_s, u"Caractéristiques:"_s);
    auto *g = new QGridLayout(carac);
    XQST_Prdt_Designation = EditFiche(carac, u"XQST_Prdt_Designation"_s, 70);
    g->addWidget(Libelle(carac, XQST_Prdt_Designation, u"Nom du produit ou du service"_s), 0, 0);
    // Covers columns 1 to 3, the width that a list and its "+" button take together in the rows
    // below.
    g->addWidget(XQST_Prdt_Designation, 0, 1, 1, 3);
    CbxFournisseur = Combo(carac, u"CbxFournisseur"_s);
    CbxUnite = Combo(carac, u"CbxUnite"_s);
    CbxTxTva = Combo(carac, u"CbxTxTva"_s);
    BtnPrdtGererFmFeur = Plus(carac, u"BtnPrdtGererFmFeur"_s);
    BtnPrdtGererUnite = Plus(carac, u"BtnPrdtGererUnite"_s);
    BtnPrdtGererTva = Plus(carac, u"BtnPrdtGererTva"_s);
    // The three lists have no column of their own: ConnecterFiche pairs each with one of these
    // hidden edits, and it is the edit that is bound to the row.
    XQST_Prdt_NmIdFr = Porteur(carac, u"XQST_Prdt_NmIdFr"_s);
    XQST_Prdt_Unite = Porteur(carac, u"XQST_Prdt_Unite"_s);
    XQST_Prdt_Tva = Porteur(carac, u"XQST_Prdt_Tva"_s);
    const std::tuple<QString, ui::ComboBox *, ui::SpeedButton *> combos[] = {
        {u"Fournisseur (facultatif)"_s, CbxFournisseur, BtnPrdtGererFmFeur},
        {u"Unité"_s, CbxUnite, BtnPrdtGererUnite},
        {u"Taux de TVA"_s, CbxTxTva, BtnPrdtGererTva}};
    // Row 0 holds the name. The counter goes on through both loops, so the lists take rows 1 to 3
    // and the prices rows 4 to 6.
    int row = 1;
    for (const auto &[caption, combo, bouton] : combos) {
        g->addWidget(Libelle(carac, combo, caption), row, 0);
        g->addWidget(combo, row, 1, 1, 2);
        // The increment stands in the last call of the pass, so the label, the list and its button
        // share one row.
        g->addWidget(bouton, row++, 3);
    }
    XQST_Prdt_Prix_VteHT = EditNombre(carac, u"XQST_Prdt_Prix_VteHT"_s, 15);
    XQST_Prdt_Prix_VteTTC = EditNombre(carac, u"XQST_Prdt_Prix_VteTTC"_s, 15);
    XQST_Prdt_Remise = EditNombre(carac, u"XQST_Prdt_Remise"_s, 15);
    const std::pair<QString, ui::Edit *> prix[] = {{u"Prix de vente HT"_s, XQST_Prdt_Prix_VteHT},
                                                   {u"Prix de vente TTC"_s, XQST_Prdt_Prix_VteTTC},
                                                   {u"Remise %"_s, XQST_Prdt_Remise}};
    for (const auto &[caption, edit] : prix) {
        g->addWidget(Libelle(carac, edit, caption), row, 0);
        g->addWidget(edit, row++, 1);
    }
    g->setColumnStretch(2, 1);
    l->addWidget(carac);

    auto *stock = new ui::GroupBox(Page, u"GbxStockAchat"_s, u"Stock - Achat:"_s);
    auto *s = new QGridLayout(stock);
    // Radio buttons with the same parent exclude one another, so Oui and Non get a box of their
    // own.
    auto *gerer = new ui::GroupBox(stock, u"GbxStockable"_s, u"> Stockable - [gérer stocks] <"_s);
    auto *r = new QHBoxLayout(gerer);
    RbtnPrdtStkOui = new ui::RadioButton(gerer, u"RbtnPrdtStkOui"_s, u"Oui"_s);
    RbtnPrdtStkNon = new ui::RadioButton(gerer, u"RbtnPrdtStkNon"_s, u"Non"_s);
    r->addWidget(RbtnPrdtStkOui);
    r->addWidget(RbtnPrdtStkNon);
    // Holds the "Y" or "N" that AutresMajStkEtc turns into one of the two buttons.
    XQST_Prdt_Stockable = Porteur(gerer, u"XQST_Prdt_Stockable"_s);
    XQST_Prdt_Gerer_Stk1Y0N = Porteur(gerer, u"XQST_Prdt_Gerer_Stk1Y0N"_s);
    s->addWidget(gerer, 0, 0, 1, 2);
    BtnMajStk = new ui::Button(stock, u"BtnMajStk"_s, u"< Maj. STOCK >"_s);
    // Aligned to the bottom left, so the button keeps its own size instead of filling the cell
    // beside the taller box.
    s->addWidget(BtnMajStk, 0, 2, Qt::AlignBottom | Qt::AlignLeft);
    // The references start at "0" like the numbers but are ordinary text: they are left-aligned
    // and get no numeric filter in ConnecterFiche, so letters can be typed.
    XQST_Prdt_Code_Ext = EditFiche(stock, u"XQST_Prdt_Code_Ext"_s, 12, u"0"_s);
    XQST_Prdt_Code_Int = EditFiche(stock, u"XQST_Prdt_Code_Int"_s, 12, u"0"_s);
    XQST_Prdt_Prix_Achat = EditNombre(stock, u"XQST_Prdt_Prix_Achat"_s, 15);
    // Passes 0 where the other numeric edits give a maximum length. Whether it can be typed in
    // depends on the mode: NxBtnCreerClick opens it and NxBtnModifierClick makes it read-only.
    XQST_Prdt_Qte_StkActuel = EditNombre(stock, u"XQST_Prdt_Qte_StkActuel"_s, 0);
    // Disabled, hidden and in no row of the grid, but still bound, so the column is loaded with
    // the others.
    XQST_Prdt_Qte_StkInvent = EditFiche(stock, u"XQST_Prdt_Qte_StkInvent"_s, 12);
    XQST_Prdt_Qte_StkInvent->setEnabled(false);
    XQST_Prdt_Qte_StkInvent->hide();
    XQST_Prdt_Stock_alerte = EditNombre(stock, u"XQST_Prdt_Stock_alerte"_s, 15);
    XQST_Prdt_DesignationAchat = EditFiche(stock, u"XQST_Prdt_DesignationAchat"_s, 70);
    XQST_Prdt_RemiseAchat = EditNombre(stock, u"XQST_Prdt_RemiseAchat"_s, 15);
    // Kept in a member, unlike the other labels, because its caption changes with the mode:
    // "Quantité initiale" for a new product, "Quantité actuelle" for an existing one.
    LblQteStkActuel = Libelle(stock, XQST_Prdt_Qte_StkActuel, u"Quantité stock actuel"_s);
    const std::pair<ui::Label *, ui::Edit *> lignes[] = {
        {Libelle(stock, XQST_Prdt_Code_Ext, u"Ref externe"_s), XQST_Prdt_Code_Ext},
        {Libelle(stock, XQST_Prdt_Code_Int, u"Ref interne"_s), XQST_Prdt_Code_Int},
        {Libelle(stock, XQST_Prdt_Prix_Achat, u"Prix Achat HT"_s), XQST_Prdt_Prix_Achat},
        {LblQteStkActuel, XQST_Prdt_Qte_StkActuel},
        {Libelle(stock, XQST_Prdt_Stock_alerte, u"Stock mini. (Alerte)"_s), XQST_Prdt_Stock_alerte},
        {Libelle(stock, XQST_Prdt_DesignationAchat, u"Désignation achat"_s), XQST_Prdt_DesignationAchat},
        {Libelle(stock, XQST_Prdt_RemiseAchat, u"Remise Achat"_s), XQST_Prdt_RemiseAchat}};
    // Row 0 holds the Oui/Non box and the stock button, so the seven fields take rows 1 to 7.
    row = 1;
    for (const auto &[label, edit] : lignes) {
        s->addWidget(label, row, 0);
        // The purchase name is the one long text here and takes the stretching column too; the
        // others keep to column 1.
        s->addWidget(edit, row++, 1, 1, edit == XQST_Prdt_DesignationAchat ? 2 : 1);
    }
    s->setColumnStretch(2, 1);
    l->addWidget(stock);
    // Holds the card's mode and is not meant for display. Its first text is neither "INSERT" nor
    // "UPDATE", so MajRbtnReports does nothing before a card is opened.
    TypSai = new ui::Label(Page, u"TypSai"_s, u"TypSai"_s);
    TypSai->hide();
    l->addWidget(TypSai);
    l->addStretch(1);
}

// Builds the title and comment lines that can be carried into a document, the family lists, and
// the link and bar code. The title and comment edits stay local, as their names and Tags are
// enough to load them.
void TFrmChxLwPrdtBase::CreerComplements(QWidget *Page)
{
    auto *l = new QVBoxLayout(Page);
    auto *titre = new ui::GroupBox(Page, u"GbxTitreCommentaires"_s, u"Titre - Commentaires"_s);
    auto *g = new QGridLayout(titre);
    ui::Edit *t = EditFiche(titre, u"XQST_Prdt_Commentaire_Titre"_s, 80);
    g->addWidget(Libelle(titre, t, u"Titre"_s), 0, 0);
    g->addWidget(t, 0, 1);
    // Here n is both the column's number and the grid row, as the title has row 0: n = 3 makes
    // XQST_Prdt_Commentaire_03 in row 3.
    for (int n = 1; n <= 5; ++n) {
        ui::Edit *c = EditFiche(titre, u"XQST_Prdt_Commentaire_0"_s + QString::number(n), 80);
        // One label stands for all five lines, so only the first gets it, aligned to the top of
        // its row.
        if (n == 1)
            g->addWidget(Libelle(titre, c, u"Lignes de commentaires:"_s), n, 0, Qt::AlignTop);
        g->addWidget(c, n, 1);
    }
    l->addWidget(titre);

    auto *comp = new ui::GroupBox(Page, u"GbxComplements"_s, u"Compléments"_s);
    auto *c = new QGridLayout(comp);
    CbxFamPrdt = Combo(comp, u"CbxFamPrdt"_s);
    CbxSsFamPrdt = Combo(comp, u"CbxSsFamPrdt"_s);
    CbxCpteVte = Combo(comp, u"CbxCpteVte"_s);
    // The list stays hidden and in no layout, but it must exist: ConnecterFiche sets handlers on
    // it.
    CbxCpteVte->hide();
    BtnPrdtGererFmPrdt = new ui::Button(comp, u"BtnPrdtGererFmPrdt"_s, u"Gérer"_s);
    BtnPrdtGererSousFmPrdt = new ui::Button(comp, u"BtnPrdtGererSousFmPrdt"_s, u"Gérer"_s);
    // As on the first page, the bound values are in hidden edits and the lists only show them.
    XQST_Prdt_Famille_Prdt = Porteur(comp, u"XQST_Prdt_Famille_Prdt"_s);
    XQST_Prdt_SsFamPrdt = Porteur(comp, u"XQST_Prdt_SsFamPrdt"_s);
    c->addWidget(Libelle(comp, CbxFamPrdt, u"Famille de produit"_s), 0, 0);
    c->addWidget(CbxFamPrdt, 0, 1);
    c->addWidget(BtnPrdtGererFmPrdt, 0, 2);
    c->addWidget(Libelle(comp, CbxSsFamPrdt, u"Sous-famille de produit"_s), 1, 0);
    c->addWidget(CbxSsFamPrdt, 1, 1);
    c->addWidget(BtnPrdtGererSousFmPrdt, 1, 2);
    c->setColumnStretch(1, 1);
    l->addWidget(comp);

    auto *divers = new ui::GroupBox(Page, u"GbxFicheTech"_s);
    auto *d = new QGridLayout(divers);
    // The member serves the code outside this function, the short local name the layout below.
    ui::Edit *site = XQST_Prdt_SiteWebFichTech = EditFiche(divers, u"XQST_Prdt_SiteWebFichTech"_s, 200);
    sSpeedButton1 = new ui::SpeedButton(divers, u"sSpeedButton1"_s, u"Ouvrir"_s);
    sSpeedButton1->setToolTip(u"Ouvrir internet ou le fichier ..."_s);
    sSpeedButton2 = new ui::SpeedButton(divers, u"sSpeedButton2"_s, u"..."_s);
    sSpeedButton2->setToolTip(u"Récupérer l'adresse d'un fichier..."_s);
    // 13 characters is the full length of an EAN 13 code, check digit included.
    ui::Edit *barre = EditFiche(divers, u"XQST_Prdt_Code_barre"_s, 13);
    barre->setMaximumWidth(160);
    d->addWidget(Libelle(divers, site, u"Site web ou fichier [Fiche technique, son, image, pdf...]"_s), 0, 0, 1, 2);
    auto *lien = new QHBoxLayout;
    // The address takes all the spare width of the row; the two buttons keep their own.
    lien->addWidget(site, 1);
    lien->addWidget(sSpeedButton1);
    lien->addWidget(sSpeedButton2);
    d->addLayout(lien, 1, 0, 1, 2);
    d->addWidget(Libelle(divers, barre, u"Code Barre [EAN 13]"_s), 2, 0);
    d->addWidget(barre, 2, 1, Qt::AlignLeft);
    d->setColumnStretch(1, 1);
    l->addWidget(divers);
    l->addStretch(1);
}

// Makes four boxes of four buttons, one box for each document kind that has a choice.
// RbtRepDoc[g][c] is the shared key: g is the group and c + 1 the code kept in the row and in the
// registry.
void TFrmChxLwPrdtBase::CreerReports(QWidget *Page)
{
    auto *l = new QVBoxLayout(Page);
    auto *infos = new ui::GroupBox(
        Page, u"GbxInfosReports"_s,
        u"Infos reports - Titres et commentaires - en fonction des types de documents ..."_s);
    auto *i = new QVBoxLayout(infos);
    for (const QString &texte :
         {u">> Informations à reporter (Titre et commentaires)  lors de l'insertion d'un produit / service au moment "
          u"de la création d'un document. (En lien avec l'onglet ''Commentaires - Compléments'')"_s,
          u">> Les derniers choix opérés ici seront repris lors de la prochaine création et session... (cela évite "
          u"de venir modifier à chaque fois les éléments de cette page)"_s}) {
        auto *label = new ui::Label(infos, QString(), texte);
        // Without wrapping, these long sentences would ask for a page as wide as their text.
        label->setWordWrap(true);
        i->addWidget(label);
    }
    l->addWidget(infos);
    // Must keep the same kinds in the same order as kSortesReports in the card's actions, because
    // both are read with the same g. Otherwise a box would show one kind and store its choice
    // under another.
    static const int kinds[] = {1, 3, 4, 5};
    const QString groupes[] = {u"Factures"_s, u"Devis"_s, u"Bons de livraison"_s, u"Bons de commande"_s};
    // The position gives the stored code, so the order is part of the data: the first text is code
    // 1, the default of MajRbtnReports, and "Pas de reports" is code 4.
    const QString codes[] = {u"Titre et commentaires"_s, u"Titre seulement"_s, u"Commentaires slt."_s,
                             u"Pas de reports"_s};
    for (int g = 0; g < 4; ++g) {
        // A box for each group also keeps the groups apart: a button excludes only those with the
        // same parent.
        auto *box = new ui::GroupBox(Page, u"GbxRepDoc"_s + QString::number(kinds[g]), groupes[g]);
        auto *b = new QHBoxLayout(box);
        for (int c = 0; c < 4; ++c) {
            // The name carries the kind and the code, not the indexes: g = 2 and c = 0 give
            // RbtRepDoc4Chx1.
            RbtRepDoc[g][c] = new ui::RadioButton(
                box, u"RbtRepDoc%1Chx%2"_s.arg(kinds[g]).arg(c + 1), codes[c]);
            b->addWidget(RbtRepDoc[g][c]);
        }
        b->addStretch(1);
        l->addWidget(box);
    }
    l->addStretch(1);
}

// Fills two sheets: the highest and lowest prices and stock levels on sTabSheet7, the alert
// message, evaluation and icon on sTabSheet6.
void TFrmChxLwPrdtBase::CreerLimitesEtMessages()
{
    auto *l = new QVBoxLayout(sTabSheet7);
    auto *limites = new ui::GroupBox(sTabSheet7, u"GbxLimites"_s,
                                     u"Autres infos facultatives - Stocks et prix - [Valeurs max. et min.]"_s);
    auto *g = new QGridLayout(limites);
    XQST_Prdt_Prix_VteHTMax = EditNombre(limites, u"XQST_Prdt_Prix_VteHTMax"_s, 6);
    XQST_Prdt_Prix_AchatHTMax = EditNombre(limites, u"XQST_Prdt_Prix_AchatHTMax"_s, 6);
    XQST_Prdt_Prix_VteHTMin = EditNombre(limites, u"XQST_Prdt_Prix_VteHTMin"_s, 6);
    XQST_Prdt_Prix_AchatHTMin = EditNombre(limites, u"XQST_Prdt_Prix_AchatHTMin"_s, 6);
    XQST_Prdt_NivStkMax = EditNombre(limites, u"XQST_Prdt_NivStkMax"_s, 12);
    // The one limit that starts empty instead of at "0"; RemiseValZero leaves it out as well, so a
    // new card shows it empty.
    XQST_Prdt_NivStkMin = EditNombre(limites, u"XQST_Prdt_NivStkMin"_s, 12, QString());
    // The order here is the order on the page: each maximum is followed by its minimum, in rows 0
    // to 5.
    const std::pair<QString, ui::Edit *> lignes[] = {
        {u"Prix Vente Maxi."_s, XQST_Prdt_Prix_VteHTMax},  {u"Prix Vente Mini."_s, XQST_Prdt_Prix_VteHTMin},
        {u"Prix Achat Maxi."_s, XQST_Prdt_Prix_AchatHTMax}, {u"Prix Achat Mini."_s, XQST_Prdt_Prix_AchatHTMin},
        {u"Stock Maxi."_s, XQST_Prdt_NivStkMax},           {u"Stock Mini. [hors stk alerte]"_s, XQST_Prdt_NivStkMin}};
    int row = 0;
    for (const auto &[caption, edit] : lignes) {
        g->addWidget(Libelle(limites, edit, caption), row, 0);
        g->addWidget(edit, row++, 1);
    }
    g->setColumnStretch(2, 1);
    l->addWidget(limites);
    l->addStretch(1);

    auto *m = new QVBoxLayout(sTabSheet6);
    auto *alerte = new ui::GroupBox(sTabSheet6, u"GbxMsgAlerte"_s,
                                    u"Message alerte [actif lors d'une sélection d'un produit-service ...]"_s);
    auto *a = new QHBoxLayout(alerte);
    XQST_Prdt_Txt_Msg = EditFiche(alerte, u"XQST_Prdt_Txt_Msg"_s, 100);
    BtnTesterMsg = new ui::Button(alerte, u"BtnTesterMsg"_s, u"Tester"_s);
    // Belongs to the form and not to the box, and is in no layout: it is a window of its own and
    // not part of this page.
    NxAlertProduits = new ui::AlertWindow(this, u"NxAlertProduits"_s, QSize(297, 162));
    a->addWidget(XQST_Prdt_Txt_Msg, 1);
    a->addWidget(BtnTesterMsg);
    m->addWidget(alerte);
    auto *eval = new ui::GroupBox(sTabSheet6, u"GbxEvaluation"_s, u"Evaluation"_s);
    auto *e = new QHBoxLayout(eval);
    // The range is 0 to 5, and a new card starts at 0. The position reaches the row through
    // XQST_Prdt_EvalFlags.
    TrackBarEval = new ui::TrackBar(eval, u"TrackBarEval"_s, 0, 5);
    TrackBarEval->setOrientation(Qt::Horizontal);
    e->addWidget(TrackBarEval);
    m->addWidget(eval);
    auto *icone = new ui::GroupBox(sTabSheet6, u"GbxIcone"_s, u"Icône"_s);
    auto *ic = new QHBoxLayout(icone);
    // Works like the bar above with positions 0 to 14, kept in XQST_Prdt_EvalPicto.
    TrackBarIcones = new ui::TrackBar(icone, u"TrackBarIcones"_s, 0, 14);
    TrackBarIcones->setOrientation(Qt::Horizontal);
    ic->addWidget(TrackBarIcones);
    m->addWidget(icone);
    // Made after the bars that write to them, which is harmless because ConnecterFiche sets the
    // OnChange handlers only later.
    XQST_Prdt_EvalFlags = Porteur(sTabSheet6, u"XQST_Prdt_EvalFlags"_s);
    XQST_Prdt_EvalPicto = Porteur(sTabSheet6, u"XQST_Prdt_EvalPicto"_s);
    m->addStretch(1);
}
