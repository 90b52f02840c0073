// The controls of the customer and supplier form, in the order the card's
// snapshot visits them.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "parties/chx_lw/frm_chx_lw.h"
#include "parties/party_icons.h"
#include "parties/party_record.h"
#include "platform/ui/buttons.h"
#include "platform/ui/caption_panel.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"
#include "platform/ui/track_bar.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Title band of a page. The text is bold and 15 % larger than the default, so 10 points become
// 11.5. A background role is painted only when auto-fill is on, hence the two calls together.
ui::Label *Entete(QWidget *parent, const QString &name)
{
    auto *l = new ui::Label(parent, name);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    l->setFont(f);
    l->setAutoFillBackground(true);
    l->setBackgroundRole(QPalette::Mid);
    l->setMinimumHeight(26);
    return l;
}

// Creates a text-only button as a child of parent and appends it to row, so the order of the calls
// is the order on screen.
ui::SpeedButton *Bouton(QWidget *parent, QBoxLayout *row, const QString &name, const QString &caption)
{
    auto *b = new ui::SpeedButton(parent, name, caption);
    b->setMinimumHeight(28);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(b);
    return b;
}

// A bound edit the user never sees: the carrier of a control that is no edit.
ui::Edit *Porteur(QWidget *parent, const QString &name, int position)
{
    auto *e = new ui::Edit(parent, name);
    // Tag holds the field's position in the party record, as it does for the visible bound edits.
    // A tab or track bar can thus be read and stored through an ordinary edit.
    e->Tag = position;
    e->hide();
    return e;
}

} // namespace

// Fills sTabSheet1, which must already exist. Each variant creates the same controls, and
// FVariante changes only captions, hints and visibility, so the member pointers are valid in all
// of them. It must run before CreerMenu, which attaches its menu to the grid made here.
void TFrmChxLwBase::CreerPageListe()
{
    auto *v = new QVBoxLayout(sTabSheet1);
    GpHdListeTiers = Entete(sTabSheet1, u"GpHdListeTiers"_s);
    v->addWidget(GpHdListeTiers);

    auto *barre = new QHBoxLayout;
    NxTbtnAbandon = Bouton(sTabSheet1, barre, u"NxTbtnAbandon"_s, u"Abandonner"_s);
    NxTbtnCreer = Bouton(sTabSheet1, barre, u"NxTbtnCreer"_s, u"Créer"_s);
    NxTbtnModifier = Bouton(sTabSheet1, barre, u"NxTbtnModifier"_s, u"Modifier"_s);
    // Outside the main form the button has no caption, so the hint set below is what names it.
    NxTbtnSupprimer = Bouton(sTabSheet1, barre, u"NxTbtnSupprimer"_s,
                             FVariante.Principale ? u"Supprimer"_s : QString());
    if (!FVariante.Principale)
        NxTbtnSupprimer->setToolTip(u"Supprimer"_s);
    NxTbtnImprimLstTiers = Bouton(sTabSheet1, barre, u"NxTbtnImprimLstTiers"_s, u"Imprimer"_s);
    NxTbtnExport = Bouton(sTabSheet1, barre, u"NxTbtnExport"_s, u"Exporter - Importer"_s);
    NxTbtnExport->setToolTip(FVariante.LibExport);
    BtnChoisir = Bouton(sTabSheet1, barre, u"BtnChoisir"_s, u"Choisir"_s);
    BtnChoisir->setVisible(!FVariante.Principale);
    barre->addStretch(1);
    v->addLayout(barre);

    auto *recherche = new QHBoxLayout;
    LblRechClient = new ui::Label(sTabSheet1, u"LblRechClient"_s, u"Recherche"_s);
    EdtRechClient = new ui::Edit(sTabSheet1, u"EdtRechClient"_s);
    EdtRechClient->setMinimumWidth(260);
    sButton1 = new ui::Button(sTabSheet1, u"sButton1"_s, u"Rechercher"_s);
    BtnAfficherTout = new ui::Button(sTabSheet1, u"BtnAfficherTout"_s, u"Tout Afficher"_s);
    Rdt_Com = new ui::RadioButton(sTabSheet1, u"Rdt_Com"_s, u"A partir de"_s);
    Rdt_Cont = new ui::RadioButton(sTabSheet1, u"Rdt_Cont"_s, u"Contient"_s);
    // The search starts in the "A partir de" mode.
    Rdt_Com->SetChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{LblRechClient, EdtRechClient, sButton1,
                                                       BtnAfficherTout, Rdt_Com, Rdt_Cont})
        recherche->addWidget(w);
    recherche->addStretch(1);
    v->addLayout(recherche);

    NextGrid1 = new ui::Grid(sTabSheet1, u"NextGrid1"_s);
    using K = ui::Grid::ColumnKind;
    using S = ui::Grid::SortType;
    // The position in this table is the column's index in the grid: 1 is the name, 10 the
    // evaluation, 11 the icon. Inserting or moving an entry shifts these numbers, which are used
    // as literals below. Columns of width 0 are still created, so a row can hold its address and
    // phone details without showing them.
    const struct {
        const char *Titre;
        K Type;
        S Tri;
        int Largeur; // 0: hidden
    } colonnes[] = {
        {"Code", K::Text, S::Numeric, 120},        {"Désignation", K::Text, S::CaseInsensitive, 930},
        {"Civil", K::Text, S::Alphabetic, 0},      {"Adr1", K::Text, S::Alphabetic, 0},
        {"Adr2", K::Text, S::Alphabetic, 0},       {"Adr3", K::Text, S::Alphabetic, 0},
        {"CP", K::Text, S::Alphabetic, 0},         {"Ville", K::Text, S::CaseInsensitive, 0},
        {"Pays", K::Text, S::Alphabetic, 0},       {"Tva Int", K::Text, S::Alphabetic, 0},
        {"Évaluation", K::Rating, S::Numeric, 85}, {"<->", K::Image, S::Numeric, 28},
        {"", K::Text, S::Alphabetic, 8},           {"Tel", K::Text, S::Alphabetic, 0},
        {"Fax", K::Text, S::Alphabetic, 0},        {"Port", K::Text, S::Alphabetic, 0},
        {"Contact", K::Text, S::Alphabetic, 0},
    };
    for (const auto &c : colonnes) {
        // The titles are narrow strings with accents, so they are decoded as UTF-8.
        const int i = NextGrid1->AddColumn(QString::fromUtf8(c.Titre), c.Type);
        // The sort type matters for the code column: sorted as numbers, 9 comes before 10, while
        // as text "10" would come first.
        NextGrid1->SetColumnSortType(i, c.Tri);
        if (c.Largeur)
            NextGrid1->setColumnWidth(i, c.Largeur);
        else
            NextGrid1->setColumnHidden(i, true);
    }
    NextGrid1->SetColumnAlignment(10, Qt::AlignHCenter);
    NextGrid1->SetColumnAlignment(11, Qt::AlignHCenter);
    // Comes after the loop on purpose: the icon column has a width of 28 and was left visible
    // there, and the variants other than the main form hide it here.
    NextGrid1->setColumnHidden(11, !FVariante.Principale);
    NextGrid1->SetColumnAutoSize(1);
    NextGrid1->SetSortable(true);
    // The grid is the one item with a stretch factor, so it takes the height left by the header
    // and the two bars.
    v->addWidget(NextGrid1, 1);
}

// The panel's parent is the form itself and it joins no page layout, so it floats above the pages
// and can be placed freely. Its content goes into Client(), the area under the caption.
void TFrmChxLwBase::CreerPanneau()
{
    FlxPanel = new ui::CaptionPanel(this, u"FlxPanel"_s, u"Infos..."_s);
    FlxPanel->resize(266, 176);
    auto *v = new QVBoxLayout(FlxPanel->Client());
    v->setContentsMargins(6, 4, 6, 2);
    v->setSpacing(1);
    QWidget *c = FlxPanel->Client();
    InfLabelTel = new ui::Label(c, u"InfLabelTel"_s);
    InfLabelFax = new ui::Label(c, u"InfLabelFax"_s);
    InfLabelPort = new ui::Label(c, u"InfLabelPort"_s);
    LblPnlNom = new ui::Label(c, u"LblPnlNom"_s);
    LblPnlAdresse = new ui::Label(c, u"LblPnlAdresse"_s);
    LblPnlCp = new ui::Label(c, u"LblPnlCp"_s);
    LblPnlVille = new ui::Label(c, u"LblPnlVille"_s);
    InfLabelContact = new ui::Label(c, u"InfLabelContact"_s);
    // Hidden and left out of the layout loop below: this label holds the contact's text without
    // taking up a row in the panel.
    InfLabelContact->hide();
    // Works on a copy of the font, so the other labels keep their normal weight.
    QFont gras = LblPnlNom->font();
    gras.setBold(true);
    LblPnlNom->setFont(gras);
    for (ui::Label *l : {InfLabelTel, InfLabelFax, InfLabelPort, LblPnlNom, LblPnlAdresse, LblPnlCp, LblPnlVille})
        v->addWidget(l);
    v->addStretch(1);

    FloatPnlBas = new ui::Panel(c, u"FloatPnlBas"_s);
    auto *h = new QHBoxLayout(FloatPnlBas);
    h->setContentsMargins(0, 0, 0, 0);
    BtnPnlOuvrirFiche = Bouton(FloatPnlBas, h, u"BtnPnlOuvrirFiche"_s, u"Fiche"_s);
    BtnPnlCreerFacture = Bouton(FloatPnlBas, h, u"BtnPnlCreerFacture"_s, u"Facture"_s);
    BtnPnlEnvoiMail = Bouton(FloatPnlBas, h, u"BtnPnlEnvoiMail"_s, u"Mail"_s);
    BtnPnlSelection = Bouton(FloatPnlBas, h, u"BtnPnlSelection"_s, u"Sélectionner"_s);
    // The main form offers the invoice and mail actions, the other variants the pick; the button
    // that opens the card is present in both cases.
    BtnPnlCreerFacture->setVisible(FVariante.Principale);
    BtnPnlEnvoiMail->setVisible(FVariante.Principale);
    BtnPnlSelection->setVisible(!FVariante.Principale);
    h->addStretch(1);
    // With tracking on, the panel receives mouse moves even when no button is pressed. The setting
    // covers this panel and not its child buttons.
    FloatPnlBas->setMouseTracking(true);
    v->addWidget(FloatPnlBas);
    LblPnlActions = new ui::Label(c, u"LblPnlActions"_s);
    v->addWidget(LblPnlActions);
}

// Needs NextGrid1, so it runs after CreerPageListe. The evaluation and icon choices both go
// through MajChangementIconEvaluationNGTiers, which tells them apart by the text "Eval" or
// "Picto".
void TFrmChxLwBase::CreerMenu()
{
    PpMnTiers = new ui::PopupMenu(this, u"PpMnTiers"_s);
    PpMnSelectionTiers = PpMnTiers->AddItem(u"PpMnSelectionTiers"_s, u"Sélectionner"_s);
    PpMnModifierTiers = PpMnTiers->AddItem(u"PpMnModifierTiers"_s, u"Modifier"_s);
    NouvelleFacture1 = PpMnTiers->AddItem(u"NouvelleFacture1"_s, u"Nouvelle Facture"_s);
    NouveauDevis1 = PpMnTiers->AddItem(u"NouveauDevis1"_s, u"Nouveau Devis"_s);
    NouvelleFactureAchat1 = PpMnTiers->AddItem(u"NouvelleFactureAchat1"_s, u"Nouvelle Facture Achat"_s);
    NouvelleCommande1 = PpMnTiers->AddItem(u"NouvelleCommande1"_s, u"Nouvelle Commande"_s);
    EnvoyerMail1 = PpMnTiers->AddItem(u"EnvoyerMail1"_s, u"Envoyer Mail"_s);
    ui::PopupMenu *eval = PpMnTiers->AddSubMenu(u"Evaluation1"_s, u"Evaluation"_s);
    // Levels 0 to 5, the same range as TrackBarEval on the card. The object name is the level
    // followed by a fixed 1, so level 3 is "Niveau31" with the caption "Niveau 3".
    for (int n = 0; n <= 5; ++n) {
        ui::MenuItem *m = eval->AddItem(u"Niveau"_s + QString::number(n) + u"1"_s, u"Niveau %1"_s.arg(n));
        // n is captured by value: the handler runs long after the loop variable is gone.
        m->OnClick = [this, n] { MajChangementIconEvaluationNGTiers(0, u"Eval"_s, n); };
    }
    ui::PopupMenu *icones = PpMnTiers->AddSubMenu(u"Icnes1"_s, u"Icônes"_s);
    // Icons 0 to 14, the same range as TrackBarIcones; the two limits have to change together. The
    // fixed final 1 keeps names distinct: icon 1 is "Icne11" and icon 11 is "Icne111".
    for (int n = 0; n <= 14; ++n) {
        ui::MenuItem *m = icones->AddItem(u"Icne"_s + QString::number(n) + u"1"_s, u"Icône %1"_s.arg(n));
        m->setIcon(tiers::IconeTiers(n));
        m->OnClick = [this, n] { MajChangementIconEvaluationNGTiers(0, u"Picto"_s, n); };
    }
    Reuautitredesdons1 = PpMnTiers->AddItem(u"Reuautitredesdons1"_s, u"Reçu au titre des dons"_s);
    // These entries are hidden rather than skipped, so code that uses their pointers works in each
    // variant. Selecting, modifying and the two submenus stay available everywhere.
    for (ui::MenuItem *m : {NouvelleFacture1, NouveauDevis1, NouvelleFactureAchat1, NouvelleCommande1,
                            EnvoyerMail1, Reuautitredesdons1})
        m->SetVisible(FVariante.Principale);
    NextGrid1->SetPopupMenu(PpMnTiers);
}

// Fills sTabSheet2. The order in which the controls are created is part of the behaviour, because
// the card's snapshot follows it; a new bound control should be placed with that in mind.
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
    sPageControl2 = new ui::PageControl(sTabSheet2, u"sPageControl2"_s);
    // Its six tabs share half the card: narrow tabs keep them all in sight.
    sPageControl2->setStyleSheet(u"QTabBar::tab { padding: 3px 5px; }"_s);
    cote->addWidget(sPageControl3, 1);
    cote->addWidget(sPageControl2, 1);
    v->addLayout(cote, 1);

    auto *coord = new ui::TabSheet(sPageControl3, u"sTabSheet3"_s, u"Coordonnées - Adresse"_s);
    auto *g = new QGridLayout(coord);
    LblNomTiers = new ui::Label(coord, u"LblNomTiers"_s);
    XQST_DCF_Nom = new ui::Edit(coord, u"XQST_DCF_Nom"_s);
    XQST_DCF_Nom->Tag = tiers::cNom;
    // Limits typing to 50 characters.
    XQST_DCF_Nom->SetMaxLength(50);
    g->addWidget(LblNomTiers, 0, 0);
    g->addWidget(XQST_DCF_Nom, 0, 1);
    CheckRepertoireAgd = new ui::CheckBox(coord, u"CheckRepertoireAgd"_s, FVariante.LibRepertoire);
    g->addWidget(CheckRepertoireAgd, 1, 1);
    // The empty row 2 absorbs the spare height and keeps the fields at the top, while column 1
    // takes the spare width so that the name box grows and its label does not.
    g->setRowStretch(2, 1);
    g->setColumnStretch(1, 1);

    auto *complements = new ui::TabSheet(sPageControl2, u"sTabSheet5"_s, u"Compléments"_s);
    auto *vc = new QVBoxLayout(complements);
    PgCtrlTiersEch = new ui::PageControl(complements, u"PgCtrlTiersEch"_s);
    // The order of these two sheets fixes their page index, which the handler below turns into the
    // stored value. No pointer is kept, since the page control owns them as its children.
    new ui::TabSheet(PgCtrlTiersEch, u"TabEchDate"_s, u"Date"_s);
    new ui::TabSheet(PgCtrlTiersEch, u"TabEchJours"_s, u"Nombre de jours"_s);
    XQST_DCF_Ech_Onglet1D2C = Porteur(complements, u"XQST_DCF_Ech_Onglet1D2C"_s, 20);
    // Set after both sheets are added and the carrier exists, so adding the sheets cannot run it.
    // It stores the index plus one: page 0 (the date) gives "1" and page 1 (the number of days)
    // gives "2". The value is written when the page changes, not when the card is built.
    PgCtrlTiersEch->OnChange = [this] {
        XQST_DCF_Ech_Onglet1D2C->SetText(PgCtrlTiersEch->ActivePageIndex() == 0 ? u"1"_s : u"2"_s);
    };
    LblEchInf = new ui::Label(complements, u"LblEchInf"_s);
    // Without wrapping, a long text would widen this half of the card.
    LblEchInf->setWordWrap(true);
    vc->addWidget(PgCtrlTiersEch);
    vc->addWidget(LblEchInf);
    vc->addStretch(1);

    new ui::TabSheet(sPageControl2, u"sPgCtl2TabCtc"_s, u"Contacts"_s);
    auto *texte = new ui::TabSheet(sPageControl2, u"sTabSheetTxtImg"_s, u"Texte - Image"_s);
    auto *vt = new QVBoxLayout(texte);
    GbxTiersPhoto = new ui::GroupBox(texte, u"GbxTiersPhoto"_s, u"Image"_s);
    vt->addWidget(GbxTiersPhoto);
    vt->addStretch(1);
    new ui::TabSheet(sPageControl2, u"sTabSheetLivr"_s, u"Ad. Livr. - Ccial"_s);
    // The sheet is created in the call itself, which gives the tab its place between its
    // neighbours before its content is built.
    CreerPageMessages(new ui::TabSheet(sPageControl2, u"sTabSheetMsg"_s, u"Msg alerte"_s));
    new ui::TabSheet(sPageControl2, u"sTabSheetImpr"_s, u"Impressions"_s);
    auto *technique = new ui::TabSheet(sPageControl2, u"sTabSheetImgVal"_s, u"Image - valeurs"_s);
    // The sheet stays in the page control and keeps its index, but its tab is not shown; that
    // leaves the six visible tabs.
    technique->SetTabVisible(false);
}

// Builds the evaluation and icon groups. Each follows the same pattern: a track bar for the user,
// a hidden edit that carries the value, and a picture that shows it.
void TFrmChxLwBase::CreerPageMessages(ui::TabSheet *page)
{
    auto *v = new QVBoxLayout(page);
    GbxEvaluation = new ui::GroupBox(page, u"GbxEvaluation"_s, u"Évaluation"_s);
    auto *ge = new QGridLayout(GbxEvaluation);
    for (int i = 0; i < 5; ++i) {
        // Object names count from 1 while the arrays count from 0: Base[0] is named "Base1".
        Base[i] = new ui::Label(GbxEvaluation, u"Base%1"_s.arg(i + 1));
        Base[i]->setPixmap(tiers::IconeTiers(0).pixmap(16, 16));
        FlgEva[i] = new ui::Label(GbxEvaluation, u"FlgEva%1"_s.arg(i + 1));
        FlgEva[i]->setPixmap(tiers::IconeTiers(2).pixmap(16, 16));
        // The flag shares its grid cell with the base picture and, being created later, is drawn
        // over it. Showing or hiding the flag therefore changes the cell's look without moving its
        // neighbours.
        FlgEva[i]->hide();
        ge->addWidget(Base[i], 0, i, Qt::AlignCenter);
        ge->addWidget(FlgEva[i], 0, i, Qt::AlignCenter);
    }
    // Six positions for five flags: 0 leaves room for no evaluation at all.
    TrackBarEval = new ui::TrackBar(GbxEvaluation, u"TrackBarEval"_s, 0, 5);
    // Spans the five columns, so the bar runs under the whole row of flags.
    ge->addWidget(TrackBarEval, 1, 0, 1, 5);
    XQST_DCF_EvalFlags = Porteur(GbxEvaluation, u"XQST_DCF_EvalFlags"_s, tiers::cEvalFlags);
    // Assigned last, once the flags and the carrier exist, so the handler cannot meet a control
    // that has not been created.
    TrackBarEval->OnChange = [this] { TrackBarEvalChange(); };

    GbxIcone = new ui::GroupBox(page, u"GbxIcone"_s, u"Icône"_s);
    auto *gi = new QHBoxLayout(GbxIcone);
    ImgIconCols = new ui::Label(GbxIcone, u"ImgIconCols"_s);
    // A fixed size keeps the track bar beside it from shifting when the icon changes.
    ImgIconCols->setFixedSize(20, 20);
    ImgIconCols->setAlignment(Qt::AlignCenter);
    // The upper limit matches the last icon offered by the list's menu, so a value chosen there
    // can also be shown here.
    TrackBarIcones = new ui::TrackBar(GbxIcone, u"TrackBarIcones"_s, 0, 14);
    gi->addWidget(ImgIconCols);
    gi->addWidget(TrackBarIcones, 1);
    XQST_DCF_EvalPicto = Porteur(GbxIcone, u"XQST_DCF_EvalPicto"_s, tiers::cEvalPicto);
    TrackBarIcones->OnChange = [this] { TrackBarIconesChange(); };

    v->addWidget(GbxEvaluation);
    v->addWidget(GbxIcone);
    v->addStretch(1);
}
