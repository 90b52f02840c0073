// The controls of the customer and supplier form, in the order the card's
// snapshot visits them.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "app/core/services/developer_option.h"
#include "parties/party_form/frm_chx_lw.h"
#include "parties/party_form/frm_chx_lw_builders.h"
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
using namespace tiers::construction;


// Builds the list page, the floating information panel and the popup menus, with
// FVariante.Principale deciding captions, names and what is shown. CreerPageListe calls
// CreerMenuTableur as soon as the export button exists, because that method hangs its menu and
// handlers on it. CreerMenu attaches its menu to NextGrid1, so the list page has to be built
// first. The order of the grid columns is a contract with the list code, which fills and reads
// cells by number.
void TFrmChxLwBase::CreerPageListe()
{
    auto *v = new QVBoxLayout(sTabSheet1);
    GpHdListeTiers = Entete(sTabSheet1, u"GpHdListeTiers"_s);
    v->addWidget(GpHdListeTiers);

    auto *barre = new QHBoxLayout;
    NxTbtnAbandon = Bouton(sTabSheet1, barre, u"NxTbtnAbandon"_s, u"Abandonner"_s);
    NxTbtnCreer = Bouton(sTabSheet1, barre, u"NxTbtnCreer"_s, u"Créer"_s);
    NxTbtnModifier = Bouton(sTabSheet1, barre, u"NxTbtnModifier"_s, u"Modifier"_s);
    NxTbtnSupprimer = Bouton(sTabSheet1, barre, u"NxTbtnSupprimer"_s,
                             FVariante.Principale ? u"Supprimer"_s : QString());
    if (!FVariante.Principale) {
        // The copies show a picture in place of the caption.
        NxTbtnSupprimer->setToolTip(u"Supprimer"_s);
        NxTbtnSupprimer->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
        NxTbtnSupprimer->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    NxTbtnImprimLstTiers = Bouton(sTabSheet1, barre, u"NxTbtnImprimLstTiers"_s, u"Imprimer"_s);
    NxTbtnExport = Bouton(sTabSheet1, barre, u"NxTbtnExport"_s, u"Exporter - Importer"_s);
    NxTbtnExport->setToolTip(FVariante.Principale ? u"Import - Export Excel"_s : u"Import - Export / Excel - Calc"_s);
    // Has to stay after the creation of NxTbtnExport, which this call dereferences to attach the
    // drop-down menu and the right-click handler.
    CreerMenuTableur();
    BtnChoisir = Bouton(sTabSheet1, barre, u"BtnChoisir"_s, u"Choisir"_s);
    // The pick button belongs to the copies; the floating panel follows the same rule with
    // BtnPnlSelection.
    BtnChoisir->setVisible(!FVariante.Principale);
    barre->addStretch(1);
    BtnEcrSql = BoutonDeveloppeur(sTabSheet1, u"BtnEcrSql"_s, u"SQL"_s);
    BtnEcrSql->OnClick = [this] { BtnEcrSqlClick(); };
    // BoutonDeveloppeur is not given the bar, so the button is added by hand. Coming after the
    // stretch, it sits at the right-hand end.
    barre->addWidget(BtnEcrSql);
    v->addLayout(barre);

    auto *recherche = new QHBoxLayout;
    LblRechClient = new ui::Label(sTabSheet1, u"LblRechClient"_s, u"Recherche"_s);
    EdtRechClient = new ui::Edit(sTabSheet1, u"EdtRechClient"_s);
    EdtRechClient->setMinimumWidth(260);
    sButton1 = new ui::Button(sTabSheet1, u"sButton1"_s, u"Rechercher"_s);
    BtnAfficherTout = new ui::Button(sTabSheet1, u"BtnAfficherTout"_s, u"Tout Afficher"_s);
    Rdt_Com = new ui::RadioButton(sTabSheet1, u"Rdt_Com"_s, u"A partir de"_s);
    Rdt_Cont = new ui::RadioButton(sTabSheet1, u"Rdt_Cont"_s, u"Contient"_s);
    // ChargtLwClts tests Rdt_Cont alone, so starting with Rdt_Com checked makes the first search
    // run in the APartirDe mode.
    Rdt_Com->SetChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{LblRechClient, EdtRechClient, sButton1,
                                                       BtnAfficherTout, Rdt_Com, Rdt_Cont})
        recherche->addWidget(w);
    recherche->addStretch(1);
    v->addLayout(recherche);

    NextGrid1 = new ui::Grid(sTabSheet1, u"NextGrid1"_s);
    using K = ui::Grid::ColumnKind;
    using S = ui::Grid::SortType;
    // A row's position here is its column number: Code is 0, Évaluation 10, the icon 11, the
    // untitled spacer 12 and Contact 16. Inserting or moving a row means changing the literals
    // below, the column constants of the list code and the loops of ChargtLwClts with it.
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
        const int i = NextGrid1->AddColumn(QString::fromUtf8(c.Titre), c.Type);
        NextGrid1->SetColumnSortType(i, c.Tri);
        // A hidden column still holds its cells. Tel, for instance, has width 0, yet the floating
        // panel and the pick read such columns from the selected row.
        if (c.Largeur)
            NextGrid1->setColumnWidth(i, c.Largeur);
        else
            NextGrid1->setColumnHidden(i, true);
    }
    NextGrid1->SetColumnAlignment(10, Qt::AlignHCenter);
    NextGrid1->SetColumnAlignment(11, Qt::AlignHCenter);
    // Overrides the loop above, which gave the icon column a width of 28 and left it visible. In
    // the copies the column is hidden but still filled.
    NextGrid1->setColumnHidden(11, !FVariante.Principale);
    NextGrid1->SetColumnAutoSize(1);
    NextGrid1->SetSortable(true);
    v->addWidget(NextGrid1, 1);
}

// The labels made here start without data: NextGrid1Click fills them from the selected row and
// PnlMiseAZero puts back the neutral captions. They are children of the panel's client area, not
// of the panel itself, so that the layout can manage them.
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
    // Stays hidden and out of the layout; the contact the user sees goes through LblPnlActions at
    // the bottom of the panel.
    InfLabelContact->hide();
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
    // The main form offers the invoice and mail actions, the copies the selection instead; the
    // card button is common to both.
    BtnPnlCreerFacture->setVisible(FVariante.Principale);
    BtnPnlEnvoiMail->setVisible(FVariante.Principale);
    BtnPnlSelection->setVisible(!FVariante.Principale);
    h->addStretch(1);
    // With tracking on, Qt sends mouse moves over this strip even when no button is held down.
    FloatPnlBas->setMouseTracking(true);
    v->addWidget(FloatPnlBas);
    LblPnlActions = new ui::Label(c, u"LblPnlActions"_s);
    v->addWidget(LblPnlActions);
}

// NextGrid1 must already exist, since the finished menu is attached to it in the last step. The
// select and modify items and the two submenus stay in both variants; the document, mail and
// donation items are hidden in the copies.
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
    for (int n = 0; n <= 5; ++n) {
        // The number goes into the object name with a fixed "1" after it, so level 3 is named
        // "Niveau31" and shown as "Niveau 3".
        ui::MenuItem *m = eval->AddItem(u"Niveau"_s + QString::number(n) + u"1"_s, u"Niveau %1"_s.arg(n));
        // n is captured by value because the loop variable is gone by the time the item is
        // clicked. The leading 0 fills a parameter the method ignores.
        m->OnClick = [this, n] { MajChangementIconEvaluationNGTiers(0, u"Eval"_s, n); };
    }
    ui::PopupMenu *icones = PpMnTiers->AddSubMenu(u"Icnes1"_s, u"Icônes"_s);
    for (int n = 0; n <= 14; ++n) {
        ui::MenuItem *m = icones->AddItem(u"Icne"_s + QString::number(n) + u"1"_s, u"Icône %1"_s.arg(n));
        // The menu takes its picture from the same IconeTiers call as the grid, so the icon chosen
        // here is the one the row then shows.
        m->setIcon(tiers::IconeTiers(n));
        m->OnClick = [this, n] { MajChangementIconEvaluationNGTiers(0, u"Picto"_s, n); };
    }
    Reuautitredesdons1 = PpMnTiers->AddItem(u"Reuautitredesdons1"_s, u"Reçu au titre des dons"_s);
    for (ui::MenuItem *m : {NouvelleFacture1, NouveauDevis1, NouvelleFactureAchat1, NouvelleCommande1,
                            EnvoyerMail1, Reuautitredesdons1})
        m->SetVisible(FVariante.Principale);
    NextGrid1->SetPopupMenu(PpMnTiers);
}

// The spreadsheet menu: the bar's button drops it down and shows it on a
// right click. The main form names its items I1 and I2, the copies
// PupMenExporter and PupMenImporter.
void TFrmChxLwBase::CreerMenuTableur()
{
    PopupMenu1 = new ui::PopupMenu(this, u"PopupMenu1"_s);
    MenuExporter = PopupMenu1->AddItem(FVariante.Principale ? u"I1"_s : u"PupMenExporter"_s, FVariante.LibExport);
    MenuImporter = PopupMenu1->AddItem(FVariante.Principale ? u"I2"_s : u"PupMenImporter"_s,
                                       u"Importer depuis Excel, Calc ..."_s);
    MenuExporter->OnClick = [this] { I1Click(); };
    MenuImporter->OnClick = [this] { I2Click(); };
    NxTbtnExport->SetDropDownMenu(PopupMenu1);
    NxTbtnExport->OnClick = [this] { PopupMenu1->Popup(NxTbtnExport->mapToGlobal(NxTbtnExport->rect().bottomLeft())); };
    // Qt emits customContextMenuRequested under this policy alone; without it the connection below
    // would not fire.
    NxTbtnExport->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in the button's own coordinates, hence the conversion to screen
    // coordinates before the menu opens.
    connect(NxTbtnExport, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->Popup(NxTbtnExport->mapToGlobal(p)); });
}
