/*
 * Builds the product form's frame and its list page: button bar, search line, grid with its menu,
 * and two floating panels. The constructor creates the card page and the list page, shows the
 * list, and only then connects the handlers, so these can count on the controls of both pages.
 * Each building method stores its controls in members that the caller or a later step places or
 * uses, which fixes the order of the calls. The variant decides which controls exist, and some
 * pointers stay null in the quick-entry copy. The spreadsheet handlers at the end pass their work
 * to dialogs opened elsewhere.
 */
#include "products/product_form/frm_chx_lw_prdt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>

#include "app/core/services/app_settings.h"
#include "app/core/services/developer_option.h"
#include "app/core/openers/form_openers.h"
#include "app/principal/principal.h"
#include "platform/images/picture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The spreadsheet import and export dialog.

} // namespace

TFrmChxLwPrdtBase::TFrmChxLwPrdtBase(const TVarianteFrmPrdt &V) : Variante(V)
{
    SetCaption(u"Produits - Services."_s);
    // Both design heights, 658 and 699, lie above the minimum of 620 set next, so the form opens
    // at its design size.
    resize(1105, V.HauteurClient);
    setMinimumSize(1000, 620);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sPageControl1 = new ui::PageControl(this, u"sPageControl1"_s);
    sTabSheet1 = new ui::TabSheet(sPageControl1, u"sTabSheet1"_s, u"Fiche"_s);
    sTabSheet2 = new ui::TabSheet(sPageControl1, u"sTabSheet2"_s, u"Liste"_s);
    // With the tabs hidden, the user cannot change page by a click on them; the code does it
    // through SetActivePage.
    sPageControl1->SetTabsVisible(false);
    layout->addWidget(sPageControl1, 1);
    sStatusBar1 = new ui::StatusBar(this, u"sStatusBar1"_s, V.CopieRapide ? 0 : 1);
    layout->addWidget(sStatusBar1);

    CreerPageFiche();
    CreerPageListe();
    // Chosen before the two connecting calls, so no handler they attach can run because of it.
    sPageControl1->SetActivePage(sTabSheet2);
    ConnecterListe();
    ConnecterFiche();
}

// OldRestore is a QPointer and reads null once the watched widget is gone. A widget still alive
// must stop sending its events here before this form's members are destroyed.
TFrmChxLwPrdtBase::~TFrmChxLwPrdtBase()
{
    if (OldRestore)
        OldRestore->removeEventFilter(this);
}

// Stacks the page from top to bottom. Each building call must come before the addWidget that
// places its result, since it is what sets the member; the grid alone takes the spare height.
void TFrmChxLwPrdtBase::CreerPageListe()
{
    auto *page = new QVBoxLayout(sTabSheet2);
    NxGroupHListe = new ui::HeaderPanel(sTabSheet2, u"NxGroupHListe"_s, u"   LISTE DES PRODUITS ET SERVICES"_s);
    NxGroupHListe->setMinimumHeight(ui::HeaderPanel::kHeaderHeight);
    page->addWidget(NxGroupHListe);
    CreerBarreListe(sTabSheet2);
    page->addWidget(sPanel2);
    CreerRecherche(sTabSheet2);
    page->addWidget(NxPanel4);
    // Null in the quick-entry copy, where CreerRecherche does not create it.
    if (LabelValGlobStk)
        page->addWidget(LabelValGlobStk);
    CreerGrille(sTabSheet2);
    page->addWidget(NextGrid1, 1);
    // Built last: Qt stacks a newer child above its older siblings, so the panels lie over the
    // grid. They have their own bounds and no place in the layout.
    CreerPanneaux(sTabSheet2);
}

void TFrmChxLwPrdtBase::CreerBarreListe(QWidget *Page)
{
    sPanel2 = new ui::Panel(Page, u"sPanel2"_s);
    auto *barre = new QHBoxLayout(sPanel2);
    barre->setContentsMargins(2, 2, 2, 2);
    sSpeedButton5 = new ui::Button(sPanel2, u"sSpeedButton5"_s, u"Abandonner"_s);
    sSpeedButton6 = new ui::Button(sPanel2, u"sSpeedButton6"_s, u"Créer"_s);
    sSpeedButton7 = new ui::Button(sPanel2, u"sSpeedButton7"_s, u"Modifier"_s);
    sSpeedButton11 = new ui::SpeedButton(sPanel2, u"sSpeedButton11"_s);
    sSpeedButton11->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    sSpeedButton11->setToolTip(u"Supprimer"_s);
    // The quick-entry copy shows an icon on a 50 pixel button, the main form the words on 117
    // pixels; the tooltip replaces the missing text.
    sSpeedButton8 = new ui::Button(sPanel2, u"sSpeedButton8"_s, Variante.CopieRapide ? QString() : u"Màj Stock"_s);
    if (Variante.CopieRapide) {
        sSpeedButton8->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        sSpeedButton8->setToolTip(u"Màj Stock"_s);
    }
    sSpeedButton8->setFixedWidth(Variante.CopieRapide ? 50 : 117);
    sSpeedButton9 = new ui::SpeedButton(sPanel2, u"sSpeedButton9"_s, u"Imprimer"_s);
    sSpeedButton9->setToolTip(u"Imprimer la liste"_s);
    sSpeedButton10 = new ui::SpeedButton(sPanel2, u"sSpeedButton10"_s, u"Exporter"_s);
    sSpeedButton10->setToolTip(u"Import - Export / Excel - Calc"_s);
    for (QWidget *w : std::initializer_list<QWidget *>{sSpeedButton5, sSpeedButton6, sSpeedButton7, sSpeedButton11})
        barre->addWidget(w);
    // In the quick-entry copy the box is not created and the pointer stays null, so code shared by
    // both forms must test it before use.
    if (!Variante.CopieRapide) {
        Aff_Val_STK = new ui::CheckBox(sPanel2, u"Aff_Val_STK"_s, u"Affichage Valeur Stock"_s);
        barre->addWidget(Aff_Val_STK);
    }
    // The stretch pushes what follows to the right edge: the developer's button, then stock, print
    // and export.
    barre->addStretch(1);
    BtnSqlNonVisible = BoutonDeveloppeur(sPanel2, u"BtnSqlNonVisible"_s, u"SQL"_s);
    BtnSqlNonVisible->OnClick = [this] { BtnSqlNonVisibleClick(); };
    barre->addWidget(BtnSqlNonVisible);
    for (QWidget *w : std::initializer_list<QWidget *>{sSpeedButton8, sSpeedButton9, sSpeedButton10})
        barre->addWidget(w);
    // Comes after the buttons, because the menu is attached to sSpeedButton10.
    CreerMenuTableur();
}

void TFrmChxLwPrdtBase::BtnSqlNonVisibleClick() { OuvrirGenerateurSql(*Principal, *this); }

void TFrmChxLwPrdtBase::CreerRecherche(QWidget *Page)
{
    NxPanel4 = new ui::Panel(Page, u"NxPanel4"_s);
    auto *l = new QHBoxLayout(NxPanel4);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(new ui::Label(NxPanel4, u"LblRechPrdt"_s, u"Produit / service"_s));
    EdtRechPrdt = new ui::Edit(NxPanel4, u"EdtRechPrdt"_s);
    EdtRechPrdt->setMinimumWidth(260);
    l->addWidget(EdtRechPrdt, 1);
    BtnRechercherPrdts = new ui::Button(NxPanel4, u"BtnRechercherPrdts"_s, u"Rechercher"_s);
    BtnTtAfficher = new ui::Button(NxPanel4, u"BtnTtAfficher"_s, u"Tout afficher"_s);
    Radio_Com = new ui::RadioButton(NxPanel4, u"Radio_Com"_s, u"Commence par"_s);
    Radio_Cont = new ui::RadioButton(NxPanel4, u"Radio_Cont"_s, u"Contient"_s);
    if (Variante.CopieRapide) {
        // Neither is chosen at first; an exclusive group would not allow it.
        Radio_Com->setAutoExclusive(false);
        // Without exclusivity Qt no longer clears one button when the other is ticked, so both can
        // be on at once unless a handler prevents it.
        Radio_Cont->setAutoExclusive(false);
    } else {
        // Here the buttons stay exclusive, so one of the two is chosen from the start.
        Radio_Com->SetChecked(true);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{BtnRechercherPrdts, BtnTtAfficher, Radio_Com, Radio_Cont})
        l->addWidget(w);
    l->addWidget(new ui::Label(NxPanel4, u"LblChxChp"_s, u"Chercher dans"_s));
    CbxChxChp = new ui::ComboBox(NxPanel4, u"CbxChxChp"_s);
    CbxChxChp->setMinimumWidth(120);
    l->addWidget(CbxChxChp);
    ChkGarderSelection = new ui::CheckBox(NxPanel4, u"ChkGarderSelection"_s);
    ChkGarderSelection->setToolTip(u"Cochez pour garder cette sélection"_s);
    l->addWidget(ChkGarderSelection);
    if (!Variante.CopieRapide) {
        // Its parent is the page and not the search panel, because CreerPageListe gives it a row
        // of its own under that panel.
        LabelValGlobStk = new ui::Label(Page, u"LabelValGlobStk"_s);
        LabelValGlobStk->setContentsMargins(6, 0, 0, 0);
    }
}

// The fifteen icons a product may carry in the list, each its own colour.
QIcon TFrmChxLwPrdtBase::Icone(int Numero)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined pixels, so it is cleared before the disc is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Steps of 24 degrees give fifteen separate hues, from 0 for icon 0 to 336 for icon 14; a
    // number 15 would come back to the hue of 0.
    p.setBrush(QColor::fromHsv((Numero * 24) % 360, 180, 220));
    p.setPen(Qt::darkGray);
    p.drawEllipse(2, 2, 12, 12);
    return QIcon(pixmap);
}

// Creates 21 columns: nine described in the table below, then twelve hidden ones without a header.
// Columns are addressed by number, so adding or moving one shifts the numbers after it, here and
// wherever the grid is read.
void TFrmChxLwPrdtBase::CreerGrille(QWidget *Page)
{
    NextGrid1 = new ui::Grid(Page, u"NextGrid1"_s);
    using K = ui::Grid::ColumnKind;
    using S = ui::Grid::SortType;
    // The position in this table is the column's number, 0 for Id to 8 for the narrow last one.
    // Numeric sorting puts 9 before 10, where sorting as text would put 10 first.
    const struct {
        const char16_t *Header;
        K Kind;
        S Sort;
        int Width; // 0: hidden
    } colonnes[] = {
        {u"Id", K::Text, S::Alphabetic, 0},          {u"Ref int.", K::Text, S::CaseInsensitive, 90},
        {u"Ref Ext.", K::Text, S::CaseInsensitive, 90}, {u"Désignation", K::Text, S::CaseInsensitive, 650},
        {u"Stock", K::Text, S::Numeric, 90},         {u"Stock Cde", K::Text, S::Numeric, 90},
        {u"Évaluation", K::Rating, S::Numeric, 85},  {u"<->", K::Image, S::Numeric, 28},
        {u"", K::Text, S::Alphabetic, 12},
    };
    for (const auto &c : colonnes) {
        const int col = NextGrid1->AddColumn(QString::fromUtf16(c.Header), c.Kind);
        NextGrid1->SetColumnSortType(col, c.Sort);
        NextGrid1->setColumnWidth(col, c.Width);
        NextGrid1->setColumnHidden(col, c.Width == 0);
    }
    // Columns 9 to 20. The counter only sets how many are added; the number used to hide each one
    // is the one AddColumn returns.
    for (int col = 9; col <= 20; ++col)
        NextGrid1->setColumnHidden(NextGrid1->AddColumn(QString()), true);
    // Columns 4 and 5 are the two stock quantities, and 3, set to size itself below, is the
    // designation.
    NextGrid1->SetColumnAlignment(4, Qt::AlignRight);
    NextGrid1->SetColumnAlignment(5, Qt::AlignRight);
    NextGrid1->SetColumnAutoSize(3);
    NextGrid1->SetSortable(true);
    // The viewport is the widget that receives the mouse and wheel events of a Qt scroll area, so
    // a filter on the grid itself would miss them.
    NextGrid1->viewport()->installEventFilter(this);
    CreerMenuGrille();
}

void TFrmChxLwPrdtBase::CreerMenuGrille()
{
    PpMnPrdtListe = new ui::PopupMenu(NextGrid1, u"PpMnPrdtListe"_s);
    PpMnSelectionPrdt = PpMnPrdtListe->AddItem(u"PpMnSelectionPrdt"_s, u"Sélectionner"_s);
    PpMnModifierPrdt = PpMnPrdtListe->AddItem(u"PpMnModifierPrdt"_s, u"Modifier"_s);
    ui::PopupMenu *eval = PpMnPrdtListe->AddSubMenu(u"Evaluation1"_s, u"Evaluation"_s);
    for (int n = 0; n <= 5; ++n) {
        // The object name ends with an added 1: level 3 is named Niveau31 and shown as "Niveau 3".
        ui::MenuItem *item = eval->AddItem(u"Niveau"_s + QString::number(n) + u"1"_s, u"Niveau %1"_s.arg(n));
        item->Tag = n;
        // The level is captured by value, so each item keeps its own number after the loop has
        // moved on.
        item->OnClick = [this, n] { MajChangementIconEvaluationNG(0, u"Eval"_s, n); };
    }
    // The icons' items keep the names they always had.
    static const char16_t *const noms[] = {u"Icne11", u"Icne12", u"Icne21", u"Icne31", u"Icne41",
                                           u"Icne51", u"Icne61", u"Icne71", u"Icne81", u"Icne01",
                                           u"Icne101", u"Icne111", u"Icne121", u"Icne131", u"Icne141"};
    ui::PopupMenu *icones = PpMnPrdtListe->AddSubMenu(u"Icnes1"_s, u"Icônes"_s);
    for (int n = 0; n <= 14; ++n) {
        // The icon number is the position in the list of names and cannot be read from the name:
        // Icne11 is icon 0 and Icne01 is icon 9. The list must keep fifteen entries, one for each
        // turn of the loop.
        ui::MenuItem *item = icones->AddItem(QString::fromUtf16(noms[n]), u"Icône %1"_s.arg(n));
        item->setIcon(Icone(n));
        item->Tag = n;
        item->OnClick = [this, n] { MajChangementIconEvaluationNG(0, u"Picto"_s, n); };
    }
    // Runs the same method as a double click on the grid, so both ways of picking a product stay
    // alike.
    PpMnSelectionPrdt->OnClick = [this] { NextGrid1DblClick(); };
    NextGrid1->SetPopupMenu(PpMnPrdtListe);
}

void TFrmChxLwPrdtBase::CreerPanneaux(QWidget *Page)
{
    // Caption panels the user drags, above the list.
    FlxPanel = new ui::CaptionPanel(Page, u"FlxPanel"_s);
    FlxPanel->SetBounds(760, 235, 266, 176);
    QWidget *c = FlxPanel->Client();
    auto *info = new QVBoxLayout(c);
    info->setContentsMargins(6, 4, 6, 4);
    info->setSpacing(2);
    InfLabelPrixHT = new ui::Label(c, u"InfLabelPrixHT"_s);
    InfLabelPrixTTC = new ui::Label(c, u"InfLabelPrixTTC"_s);
    InfLabelPrixAchHT = new ui::Label(c, u"InfLabelPrixAchHT"_s);
    InfLabelQteStock = new ui::Label(c, u"InfLabelQteStock"_s);
    InfLabelRemise = new ui::Label(c, u"InfLabelRemise"_s);
    InfLabelStkCde = new ui::Label(c, u"InfLabelStkCde"_s);
    LblPnlActions = new ui::Label(c, u"LblPnlActions"_s, u"Actions ..."_s);
    for (ui::Label *l : {InfLabelPrixHT, InfLabelPrixTTC, InfLabelPrixAchHT, InfLabelQteStock, InfLabelRemise,
                         InfLabelStkCde, LblPnlActions})
        info->addWidget(l);
    // These labels are never shown: they hold working values as text. Each entry pairs the address
    // of a member with its object name, and the loop creates the label through that address.
    const std::pair<ui::Label **, QString> caches[] = {
        {&InfLabelImgYN, u"InfLabelImgYN"_s},     {&InfLabelImgLien, u"InfLabelImgLien"_s},
        {&LblExtension, u"LblExtension"_s},       {&LblZoomPnl, u"LblZoomPnl"_s},
        {&LblPictPnlWidth, u"LblPictPnlWidth"_s}, {&LblPictPnlHeight, u"LblPictPnlHeight"_s},
        {&LblImgNomPrdt, u"LblImgNomPrdt"_s}};
    for (const auto &[label, nom] : caches) {
        *label = new ui::Label(c, nom);
        (*label)->hide();
    }
    FloatPnlBas = new ui::Panel(c, u"FloatPnlBas"_s);
    auto *bas = new QHBoxLayout(FloatPnlBas);
    bas->setContentsMargins(0, 0, 0, 0);
    BtnPnlPrdtOuvrir = new ui::Button(FloatPnlBas, u"BtnPnlPrdtOuvrir"_s, u"Modifier"_s);
    BtnPnlPrdtMajStk = new ui::Button(FloatPnlBas, u"BtnPnlPrdtMajStk"_s, u"Stock"_s);
    BtnPnlPrdtAjout = new ui::Button(FloatPnlBas, u"BtnPnlPrdtAjout"_s, u"Créer"_s);
    BtnPnlPrdtImg = new ui::Button(FloatPnlBas, u"BtnPnlPrdtImg"_s, u"Image"_s);
    for (ui::Button *b : {BtnPnlPrdtOuvrir, BtnPnlPrdtMajStk, BtnPnlPrdtAjout, BtnPnlPrdtImg})
        bas->addWidget(b);
    info->addWidget(FloatPnlBas);
    // The hint line tells what the button under the mouse does.
    for (QWidget *w : std::initializer_list<QWidget *>{FloatPnlBas, BtnPnlPrdtOuvrir, BtnPnlPrdtMajStk, BtnPnlPrdtAjout,
                                                       BtnPnlPrdtImg}) {
        // Without tracking, Qt reports mouse moves only while a button is held down. The panel is
        // watched along with its buttons, so moves over the gaps between them reach eventFilter
        // too.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    // The handler takes a plain number, 0 close, 1 maximise, 2 minimise, so the cast relies on the
    // enum keeping that order.
    FlxPanel->OnButtonClick = [this](ui::CaptionPanel::CaptionButton b) { FlxPanelButtonClick(static_cast<int>(b)); };
    FlxPanel->OnEndAutoDrag = [this] { FlxPanelEndAutoDrag(); };

    FlxPanelIMG = new ui::CaptionPanel(Page, u"FlxPanelIMG"_s, u"- Image -"_s);
    FlxPanelIMG->SetBounds(762, 418, 294, 211);
    auto *img = new QVBoxLayout(FlxPanelIMG->Client());
    img->setContentsMargins(6, 4, 6, 4);
    // Must come before the two lines below, which place the picture panel and the zoom field it
    // creates.
    CreerApercu();
    img->addWidget(PnlImgFlt, 0, Qt::AlignCenter);
    img->addWidget(PnlZoomEdit);
    // The picture panel starts hidden, unlike the information panel above.
    FlxPanelIMG->hide();
    FlxPanelIMG->OnButtonClick = [this](ui::CaptionPanel::CaptionButton b) {
        FlxPanelIMGButtonClick(static_cast<int>(b));
    };
    FlxPanelIMG->OnEndAutoDrag = [this] { FlxPanelIMGEndAutoDrag(); };
}

// The values follow the order of TVarianteFrmPrdt: quick-entry flag, height used when none is
// stored, design height of the client area.
TFrmChxLwPrdt::TFrmChxLwPrdt() : TFrmChxLwPrdtBase({false, 800, 658}) {}

TZFrmChxLwPrdt::TZFrmChxLwPrdt() : TFrmChxLwPrdtBase({true, 750, 699}) {}

// The spreadsheet menu: the bar's button drops it down and shows it on a
// right click; its items work once the spreadsheet dialog is registered.
void TFrmChxLwPrdtBase::CreerMenuTableur()
{
    PopupMenu1 = new ui::PopupMenu(this, u"PopupMenu1"_s);
    I1 = PopupMenu1->AddItem(u"I1"_s, u"Exporter sur Excel, Calc ..."_s);
    I2 = PopupMenu1->AddItem(u"I2"_s, u"Importer depuis Excel, Calc ..."_s);
    I1->OnClick = [this] { I1Click(); };
    I2->OnClick = [this] { I2Click(); };
    sSpeedButton10->SetDropDownMenu(PopupMenu1);
    // Popup is given screen coordinates, so the button's lower left corner is converted first and
    // the menu opens just under it.
    sSpeedButton10->OnClick = [this] { PopupMenu1->Popup(sSpeedButton10->mapToGlobal(sSpeedButton10->rect().bottomLeft())); };
    // Qt emits customContextMenuRequested only under this policy; the point it brings is relative
    // to the button and is converted as well.
    sSpeedButton10->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sSpeedButton10, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->Popup(sSpeedButton10->mapToGlobal(p)); });
}

// The products' data set is preselected on both lists.
void TFrmChxLwPrdtBase::I1Click()
{
    // The dialog is reached by its name in the table of openers, so this form does not depend on
    // its class.
    TFormOpeners::Instance().Open(*Principal, formes::Tableur, DemandeTableur(0, 2, 2));
}

void TFrmChxLwPrdtBase::I2Click()
{
    // The callback empties the search field and reloads with an empty text, so the field matches
    // what the list was loaded with. It holds a bare pointer to this form, which must still exist
    // when it runs.
    ImporterDepuisListe(*Principal, 2, [this] {
        EdtRechPrdt->SetText(QString());
        ChargtLwPrdts(QString());
    });
}
