// The letters form: the editor page, its formatting, the merge, the preview
// and the printing.

#include "tools/letters/frm_letters.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QListWidget>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QCheckBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/principal/principal.h"
#include "platform/richtext/letter_print.h"
#include "platform/richtext/rich_edit.h"
#include "platform/ui/file_dialogs.h"
#include "tools/letters/picture_handles.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Makes a tool button and derives its style from what it is given; SP_CustomBase stands for no
// icon. An empty caption gives the icon alone (BtnRetour), a caption without icon gives text alone
// (BtnMiseEnForme), and both together give text beside the icon (BtnModeles).
QToolButton *Outil(QWidget *Parent, const QString &Name, const QString &Caption, const QString &Hint,
                   QStyle::StandardPixmap Icon = QStyle::SP_CustomBase)
{
    auto *b = new QToolButton(Parent);
    b->setObjectName(Name);
    b->setText(Caption);
    b->setToolTip(Hint);
    if (Icon != QStyle::SP_CustomBase)
        b->setIcon(Parent->style()->standardIcon(Icon));
    b->setToolButtonStyle(Caption.isEmpty() ? Qt::ToolButtonIconOnly
                                            : (Icon == QStyle::SP_CustomBase ? Qt::ToolButtonTextOnly
                                                                             : Qt::ToolButtonTextBesideIcon));
    b->setAutoRaise(true);
    return b;
}

const QString kFaireApercu = u"Faire un aperçu avant de lancer l'impression ...\r"
                             u"Il faut cliquer sur 'Aperçu avant impression' en bas ou sur l'icône avec "
                             u"l'éclair rouge en haut ..."_s;

const QString kAideImage =
    u"Les images peuvent être déplacées ou redimensionnées.\rAprès avoir sélectionné l'image, il faut:\r"
    u"Glisser-déplacer l'image en maintenant l'image en sélection et choisir un nouvel emplacement pour "
    u"changer la position.\rCliquer et déplacer les carrés noirs aux angles et côtés de l'image pour changer "
    u"les dimensions."_s;

} // namespace

// Builds the editor on the left and the preview on the right, then the menus, then the
// connections. The handlers capture the form and read its widget members when they run, which lets
// ConstruireMiseEnForme connect buttons that act on Editeur before Editeur has been created.
// ConnecterEditeur comes last because SuivreCurseur touches the widgets of both the formatting bar
// and the editor.
QWidget *TForm1::ConstruirePageEditeur()
{
    auto *page = new QWidget(TabEditeur);
    auto *lignes = new QHBoxLayout(page);
    lignes->setContentsMargins(0, 0, 0, 0);

    auto *gauche = new QWidget(page);
    auto *col = new QVBoxLayout(gauche);
    col->setContentsMargins(0, 0, 0, 0);
    auto *barre = new QHBoxLayout;
    BtnRetour = Outil(gauche, u"BtnRetour"_s, {}, u"Retour au choix des destinataires"_s, QStyle::SP_ArrowBack);
    BtnModeles = Outil(gauche, u"BtnModeles"_s, u"Modèles"_s, {}, QStyle::SP_DirOpenIcon);
    BtnMiseEnForme = Outil(gauche, u"BtnMiseEnForme"_s, u"Mise en forme"_s, {});
    BtnMiseEnForme->setPopupMode(QToolButton::InstantPopup);
    BtnApercuHaut = Outil(gauche, u"BtnApercuHaut"_s, {}, u"Aperçu avant impression"_s, QStyle::SP_MediaPlay);
    for (QToolButton *b : {BtnRetour, BtnModeles, BtnMiseEnForme, BtnApercuHaut})
        barre->addWidget(b);
    barre->addStretch();
    col->addLayout(barre);

    GbxModeles = new ui::GroupBox(gauche, u"GbxModeles"_s);
    auto *modeles = new QHBoxLayout(GbxModeles);
    LblChoixModele = new ui::Label(GbxModeles, u"LblChoixModele"_s, u"Choix du modèle de courrier"_s);
    CbxModeles = new ui::ComboBox(GbxModeles, u"CbxModeles"_s);
    CbxModeles->setMaxVisibleItems(16);
    CbxModeles->setMinimumWidth(240);
    BtnNouveau = Outil(GbxModeles, u"BtnNouveau"_s, {}, u"Nouveau"_s, QStyle::SP_FileIcon);
    BtnEnregistrer = Outil(GbxModeles, u"BtnEnregistrer"_s, {}, u"Enregistrer"_s, QStyle::SP_DialogSaveButton);
    BtnEnregSous = new ui::Button(GbxModeles, u"BtnEnregSous"_s, u"Enreg. Sous"_s);
    BtnEnregSous->setToolTip(u"Renommer"_s);
    BtnSupprimer = Outil(GbxModeles, u"BtnSupprimer"_s, {}, u"Supprimer"_s, QStyle::SP_TrashIcon);
    LblCompteur = new ui::Label(GbxModeles, u"LblCompteur"_s);
    for (QWidget *w : std::initializer_list<QWidget *>{GbxModeles, LblCompteur})
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    modeles->addWidget(LblChoixModele);
    modeles->addWidget(CbxModeles, 1);
    for (QWidget *w : std::initializer_list<QWidget *>{BtnNouveau, BtnEnregistrer, BtnEnregSous, BtnSupprimer})
        modeles->addWidget(w);
    col->addWidget(GbxModeles);
    col->addWidget(LblCompteur);

    GbxMiseEnForme = new ui::GroupBox(gauche, u"GbxMiseEnForme"_s);
    GbxMiseEnForme->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    GbxMiseEnForme->setLayout(new QVBoxLayout);
    GbxMiseEnForme->layout()->addWidget(ConstruireMiseEnForme(GbxMiseEnForme));
    col->addWidget(GbxMiseEnForme);

    LblEditeur = new ui::Label(gauche, u"LblEditeur"_s, u"      v  Modèle - Document en création - modification  v"_s);
    col->addWidget(LblEditeur);
    Editeur = new richtext::TRichViewEdit(gauche, u"RichViewEdit1"_s);
    Poignees = new TPictureHandles(*Editeur);
    col->addWidget(Editeur, 1);
    auto *bas = new QHBoxLayout;
    BtnApercu = new ui::Button(gauche, u"BtnApercu"_s, u"Aperçu avant impression"_s);
    BtnImprimer = new ui::Button(gauche, u"BtnImprimer"_s, u"  -- IMPRIMER LE DOCUMENT  -->>"_s);
    bas->addWidget(BtnApercu);
    bas->addStretch();
    bas->addWidget(BtnImprimer);
    col->addLayout(bas);
    lignes->addWidget(gauche, 1);

    auto *droite = new QWidget(page);
    auto *apercu = new QHBoxLayout(droite);
    apercu->setContentsMargins(0, 0, 0, 0);
    // The preview widget draws through this printer without owning it, so the form holds it in
    // FImprimanteApercu. Full page mode puts the painter's origin at the corner of the sheet
    // instead of the corner of the printable area.
    FImprimanteApercu = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    FImprimanteApercu->setFullPage(true);
    FImprimanteApercu->setPageLayout(richtext::LetterPageLayout());
    Apercu = new QPrintPreviewWidget(FImprimanteApercu.get(), droite);
    Apercu->setObjectName(u"RVPrintPreview1"_s);
    Apercu->setViewMode(QPrintPreviewWidget::SinglePageView);
    Apercu->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *imprimer = new QAction(u"Imprimer ..."_s, Apercu);
    Apercu->addAction(imprimer);
    BarrePages = new QScrollBar(Qt::Vertical, droite);
    // Set before valueChanged is connected below: the value moves from 0 to 1 here, and the
    // handler would write to BarreEtat, which Construire creates only after this page.
    BarrePages->setRange(1, 1);
    apercu->addWidget(Apercu, 1);
    apercu->addWidget(BarrePages);
    lignes->addWidget(droite);

    MenuMiseEnForme = new QMenu(this);
    // The numbers given to AfficherMode are the positions of the pages in PilesModes, in the order
    // ConstruireMiseEnForme adds them: 0 for the paragraph, 1 for the font, 2 for the styles.
    ui::Connect(MenuMiseEnForme->addAction(u"Paragraphe - Logo (image)"_s), &QAction::triggered, this,
                [this] { AfficherMode(0); });
    ui::Connect(MenuMiseEnForme->addAction(u"Police"_s), &QAction::triggered, this, [this] { AfficherMode(1); });
    ui::Connect(MenuMiseEnForme->addAction(u"Styles - Texte"_s), &QAction::triggered, this,
                [this] { AfficherMode(2); });
    ui::Connect(MenuMiseEnForme->addAction(u"Insérer une image [un logo...]"_s), &QAction::triggered, this,
                [this] { InsererImageClick(); });
    BtnMiseEnForme->setMenu(MenuMiseEnForme);

    MenuEditeur = new QMenu(this);
    ui::Connect(MenuEditeur->addAction(u"Copier"_s), &QAction::triggered, this, [this] { Editeur->copy(); });
    ui::Connect(MenuEditeur->addAction(u"Coller"_s), &QAction::triggered, this, [this] { Editeur->paste(); });
    MenuEditeur->addSeparator();
    QMenu *champs = MenuEditeur->addMenu(u"Insérer Un Champ >>"_s);
    for (const TChampMenu &c : ChampsDestinataire())
        ui::Connect(champs->addAction(QString::fromUtf8(c.Libelle)), &QAction::triggered, this,
                    [this, champ = QString::fromUtf8(c.Champ)] { InsererChamp(champ); });
    QMenu *emetteur = MenuEditeur->addMenu(u"Champs 'Emetteur'"_s);
    for (const TChampMenu &c : ChampsEmetteur())
        ui::Connect(emetteur->addAction(QString::fromUtf8(c.Libelle)), &QAction::triggered, this,
                    [this, champ = QString::fromUtf8(c.Champ)] { InsererChamp(champ); });
    Editeur->SetPopupMenu(MenuEditeur);

    ui::Connect(BtnRetour, &QToolButton::clicked, this, [this] { BtnRetourClick(); });
    ui::Connect(BtnModeles, &QToolButton::clicked, this, [this] { AfficherGroupeModeles(true); });
    ui::Connect(BtnApercuHaut, &QToolButton::clicked, this, [this] { BtnApercuClick(); });
    BtnApercu->OnClick = [this] { BtnApercuClick(); };
    BtnImprimer->OnClick = [this] { BtnImprimerClick(); };
    ui::Connect(imprimer, &QAction::triggered, this, [this] { BtnImprimerClick(); });
    // The activated signal comes from the user's choice alone, even when the same model is chosen
    // again. A position set by code does not load a model, which is why BtnCreerClick calls
    // CbxModelesChange itself.
    ui::Connect(CbxModeles, &QComboBox::activated, this, [this] { CbxModelesChange(); });
    ui::Connect(BtnNouveau, &QToolButton::clicked, this, [this] { BtnNouveauClick(); });
    ui::Connect(BtnEnregistrer, &QToolButton::clicked, this, [this] { BtnEnregistrerClick(); });
    BtnEnregSous->OnClick = [this] { BtnEnregSousClick(); };
    ui::Connect(BtnSupprimer, &QToolButton::clicked, this, [this] { BtnSupprimerClick(); });
    // The preview and the printing draw the same merged document, here from page 1 to the last.
    // Before the first merge Sortie is null and nothing is painted.
    connect(Apercu, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *Printer) {
        if (Sortie)
            richtext::PaintLetters(*Sortie, *Printer, 1, INT_MAX);
    });
    connect(BarrePages, &QScrollBar::valueChanged, this, [this](int Page) {
        Apercu->setCurrentPage(Page);
        BarreEtat->showMessage(u"Page %1 of %2"_s.arg(Page).arg(Apercu->pageCount()));
    });
    ConnecterEditeur();
    return page;
}

// Builds the formatting bar: three mode buttons above a stack that shows one page of tools at a
// time. The order of the pages has to stay in step with the numbers passed to AfficherMode and
// with its list of mode buttons. The connections are made at the end, so that filling the combos
// does not run the formatting handlers.
QWidget *TForm1::ConstruireMiseEnForme(QWidget *Parent)
{
    auto *zone = new QWidget(Parent);
    auto *col = new QVBoxLayout(zone);
    col->setContentsMargins(0, 0, 0, 0);
    auto *modes = new QHBoxLayout;
    BtnModeParagraphe = Outil(zone, u"BtnModeParagraphe"_s, u"Paragraphe"_s, {});
    BtnModePolice = Outil(zone, u"BtnModePolice"_s, u"Police"_s, {});
    BtnModeStyles = Outil(zone, u"BtnModeStyles"_s, u"Styles"_s, {});
    BtnAnnuler = Outil(zone, u"BtnAnnuler"_s, {}, u"Annuler"_s, QStyle::SP_ArrowLeft);
    BtnRetablir = Outil(zone, u"BtnRetablir"_s, {}, u"Rétablir"_s, QStyle::SP_ArrowRight);
    BtnEnregistrerFormat = Outil(zone, u"BtnEnregistrerFormat"_s, {}, u"Enregistrer"_s, QStyle::SP_DialogSaveButton);
    for (QToolButton *b : {BtnModeParagraphe, BtnModePolice, BtnModeStyles})
        modes->addWidget(b);
    modes->addStretch();
    for (QToolButton *b : {BtnAnnuler, BtnRetablir, BtnEnregistrerFormat})
        modes->addWidget(b);
    col->addLayout(modes);

    PilesModes = new QStackedWidget(zone);
    auto *paragraphe = new QWidget(PilesModes);
    auto *lignesParagraphe = new QVBoxLayout(paragraphe);
    lignesParagraphe->setContentsMargins(0, 0, 0, 0);
    auto *lp = new QHBoxLayout;
    auto *lp2 = new QHBoxLayout;
    lignesParagraphe->addLayout(lp);
    lignesParagraphe->addLayout(lp2);
    BtnAlignGauche = Outil(paragraphe, u"BtnAlignGauche"_s, u"Gauche"_s, u"Aligner Gauche"_s);
    BtnAlignCentre = Outil(paragraphe, u"BtnAlignCentre"_s, u"Centre"_s, u"Aligner Centre"_s);
    BtnAlignDroite = Outil(paragraphe, u"BtnAlignDroite"_s, u"Droite"_s, u"Aligner Droite"_s);
    BtnJustifier = Outil(paragraphe, u"BtnJustifier"_s, u"Justifier"_s, u"Justifier"_s);
    // A button group is exclusive by default, so pressing one alignment releases the one pressed
    // before.
    auto *alignements = new QButtonGroup(paragraphe);
    for (QToolButton *b : {BtnAlignGauche, BtnAlignCentre, BtnAlignDroite, BtnJustifier}) {
        b->setCheckable(true);
        alignements->addButton(b);
        lp->addWidget(b);
    }
    lp->addStretch();
    BtnRetraitPlus = Outil(paragraphe, u"BtnRetraitPlus"_s, u"Retrait +"_s, u"Retrait lignes"_s);
    BtnRetraitMoins = Outil(paragraphe, u"BtnRetraitMoins"_s, u"Retrait -"_s, u"Retrait lignes"_s);
    BtnFondParagraphe = Outil(paragraphe, u"BtnFondParagraphe"_s, u"Fond"_s, u"Couleur Fond Paragraphe"_s);
    BtnInsererImage = Outil(paragraphe, u"BtnInsererImage"_s, u"Insérer Image-Logo"_s, {});
    for (QToolButton *b : {BtnRetraitPlus, BtnRetraitMoins, BtnFondParagraphe, BtnInsererImage})
        lp2->addWidget(b);
    lp2->addStretch();
    PilesModes->addWidget(paragraphe);

    auto *police = new QWidget(PilesModes);
    auto *lf = new QHBoxLayout(police);
    lf->setContentsMargins(0, 0, 0, 0);
    CbxPolice = new QFontComboBox(police);
    CbxPolice->setObjectName(u"CbxPolice"_s);
    CbxTaille = new ui::ComboBox(police, u"CbxTaille"_s, ui::ComboBox::Style::Editable);
    for (int t : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        CbxTaille->addItem(QString::number(t));
    CbxTaille->setFixedWidth(64);
    BtnGras = Outil(police, u"BtnGras"_s, u"G"_s, u"Gras"_s);
    BtnItalique = Outil(police, u"BtnItalique"_s, u"I"_s, u"Italique"_s);
    BtnSouligne = Outil(police, u"BtnSouligne"_s, u"S"_s, u"Souligné"_s);
    for (QToolButton *b : {BtnGras, BtnItalique, BtnSouligne})
        b->setCheckable(true);
    BtnDialoguePolice = Outil(police, u"BtnDialoguePolice"_s, u"Police..."_s, u"Appliquer la police"_s);
    BtnCouleurTexte = Outil(police, u"BtnCouleurTexte"_s, u"Couleur"_s, u"Couleur du texte"_s);
    BtnFondTexte = Outil(police, u"BtnFondTexte"_s, u"Fond"_s, u"Couleur fond du texte"_s);
    lf->addWidget(CbxPolice, 1);
    lf->addWidget(CbxTaille);
    for (QToolButton *b : {BtnGras, BtnItalique, BtnSouligne, BtnDialoguePolice, BtnCouleurTexte, BtnFondTexte})
        lf->addWidget(b);
    PilesModes->addWidget(police);

    auto *styles = new QWidget(PilesModes);
    auto *ls = new QHBoxLayout(styles);
    ls->setContentsMargins(0, 0, 0, 0);
    LblStyles = new ui::Label(styles, u"LblStyles"_s, u"Appliquer un style, après sélection du texte:"_s);
    LstStyles = new QListWidget(styles);
    LstStyles->setObjectName(u"LstStyles"_s);
    // The rows keep the order of StyleTemplates(), because the click handler uses the row as an
    // index into it. Sorting the list alone would apply the wrong style.
    for (const richtext::StyleTemplate &t : richtext::StyleTemplates())
        LstStyles->addItem(t.Name);
    LstStyles->setMaximumHeight(64);
    ls->addWidget(LblStyles);
    ls->addWidget(LstStyles, 1);
    PilesModes->addWidget(styles);
    col->addWidget(PilesModes);
    ConnecterMiseEnForme();
    return zone;
}

// Connects the formatting bar to the editor. Most character changes go through AppliquerTexte and
// paragraph changes through AppliquerParagraphe, each given a small function that sets the wanted
// property on a format. The handlers of the font, size and style lists test IgnoreChanges first,
// since SuivreCurseur writes to those lists as well.
void TForm1::ConnecterMiseEnForme()
{
    ui::Connect(BtnModeParagraphe, &QToolButton::clicked, this, [this] { AfficherMode(0); });
    ui::Connect(BtnModePolice, &QToolButton::clicked, this, [this] { AfficherMode(1); });
    ui::Connect(BtnModeStyles, &QToolButton::clicked, this, [this] { AfficherMode(2); });
    ui::Connect(BtnAnnuler, &QToolButton::clicked, this, [this] { Editeur->undo(); });
    ui::Connect(BtnRetablir, &QToolButton::clicked, this, [this] { Editeur->redo(); });
    ui::Connect(BtnEnregistrerFormat, &QToolButton::clicked, this, [this] { BtnEnregistrerClick(); });
    const std::pair<QToolButton *, Qt::Alignment> alignes[] = {{BtnAlignGauche, Qt::AlignLeft},
                                                               {BtnAlignCentre, Qt::AlignHCenter},
                                                               {BtnAlignDroite, Qt::AlignRight},
                                                               {BtnJustifier, Qt::AlignJustify}};
    for (const auto &[bouton, alignement] : alignes)
        ui::Connect(bouton, &QToolButton::clicked, this, [this, a = alignement] {
            AppliquerParagraphe([a](QTextBlockFormat &f) { f.setAlignment(a); });
        });
    ui::Connect(BtnRetraitPlus, &QToolButton::clicked, this, [this] {
        // Each click moves the left margin by 20 within the range 0 to 200: from 190 this button
        // stops at 200, and from 10 the next one stops at 0.
        AppliquerParagraphe([](QTextBlockFormat &f) { f.setLeftMargin(std::min(200.0, f.leftMargin() + 20)); });
    });
    ui::Connect(BtnRetraitMoins, &QToolButton::clicked, this, [this] {
        AppliquerParagraphe([](QTextBlockFormat &f) { f.setLeftMargin(std::max(0.0, f.leftMargin() - 20)); });
    });
    ui::Connect(BtnFondParagraphe, &QToolButton::clicked, this, [this] { FondParagraphe(); });
    ui::Connect(BtnInsererImage, &QToolButton::clicked, this, [this] { InsererImageClick(); });
    ui::Connect(CbxPolice, &QFontComboBox::currentFontChanged, this, [this] {
        // SuivreCurseur sets this combo as the cursor moves, and that emits currentFontChanged
        // too. Without the test, merely moving through a letter would write fonts back to the
        // words passed over.
        if (!IgnoreChanges)
            AppliquerTexte([f = CbxPolice->currentFont().family()](QTextCharFormat &c) { c.setFontFamilies({f}); });
    });
    const auto taille = [this] {
        if (IgnoreChanges)
            return;
        bool ok = false;
        double t = CbxTaille->currentText().trimmed().toDouble(&ok);
        // Text that is not a number, and a size of zero or less, fall back to 10 points: "abc" and
        // "0" give 10, while "12.5" is kept.
        if (!ok || t <= 0)
            t = 10;
        AppliquerTexte([t](QTextCharFormat &c) { c.setFontPointSize(t); });
    };
    ui::Connect(CbxTaille, &QComboBox::activated, this, taille);
    if (CbxTaille->lineEdit())
        ui::Connect(CbxTaille->lineEdit(), &QLineEdit::editingFinished, this, taille);
    ui::Connect(BtnGras, &QToolButton::clicked, this, [this] {
        // The clicked signal comes after the button has changed, so isChecked() is the new state.
        // Normal weight is written explicitly, because a merge cannot take bold away by leaving
        // the weight out.
        AppliquerTexte([b = BtnGras->isChecked()](QTextCharFormat &c) { c.setFontWeight(b ? QFont::Bold : QFont::Normal); });
    });
    ui::Connect(BtnItalique, &QToolButton::clicked, this, [this] {
        AppliquerTexte([b = BtnItalique->isChecked()](QTextCharFormat &c) { c.setFontItalic(b); });
    });
    ui::Connect(BtnSouligne, &QToolButton::clicked, this, [this] {
        AppliquerTexte([b = BtnSouligne->isChecked()](QTextCharFormat &c) { c.setFontUnderline(b); });
    });
    ui::Connect(BtnDialoguePolice, &QToolButton::clicked, this, [this] {
        bool ok = false;
        // The dialog starts from the font at the cursor. On acceptance setFont carries over the
        // family, the size and the other attributes together; Cancel leaves ok false and changes
        // nothing.
        const QFont font = QFontDialog::getFont(&ok, Editeur->currentFont(), this);
        if (ok)
            AppliquerTexte([font](QTextCharFormat &c) { c.setFont(font); });
    });
    ui::Connect(BtnCouleurTexte, &QToolButton::clicked, this, [this] {
        const QColor couleur = QColorDialog::getColor(Editeur->textColor(), this);
        if (couleur.isValid())
            AppliquerTexte([couleur](QTextCharFormat &c) { c.setForeground(couleur); });
    });
    ui::Connect(BtnFondTexte, &QToolButton::clicked, this, [this] { FondTexte(); });
    // This signal answers the mouse, so SuivreCurseur can move the current row without applying a
    // style. The row test covers -1, no current row, which must not reach at().
    ui::Connect(LstStyles, &QListWidget::itemClicked, this, [this] {
        if (IgnoreChanges || LstStyles->currentRow() < 0)
            return;
        QTextCursor c = Editeur->textCursor();
        richtext::ApplyStyleTemplate(c, richtext::StyleTemplates().at(LstStyles->currentRow()));
    });
}

void TForm1::ConnecterEditeur()
{
    connect(Editeur, &QTextEdit::cursorPositionChanged, this, [this] { SuivreCurseur(); });
    connect(Editeur, &QTextEdit::currentCharFormatChanged, this, [this] { SuivreCurseur(); });
    // The connection is tied to this document object. It outlasts NouvelEditeurVide, which clears
    // the document in place; giving the editor another document would need a new connection.
    connect(Editeur->document(), &QTextDocument::contentsChanged, this, [this] {
        if (Editeur->Modified())
            BarreEtat->showMessage(u"Modifié"_s);
    });
}

// Copies the format at the cursor to the formatting bar. IgnoreChanges is raised for the whole
// method so that the controls set here do not send their values back to the letter. An early
// return added before the last line would leave the font, size and style lists without effect.
void TForm1::SuivreCurseur()
{
    IgnoreChanges = true;
    const QTextCharFormat f = Editeur->currentCharFormat();
    const QStringList familles = f.fontFamilies().toStringList();
    if (!familles.isEmpty())
        CbxPolice->setCurrentFont(QFont(familles.first()));
    // A format without a point size shows 10, the same value the size handler falls back to.
    CbxTaille->setCurrentText(QString::number(f.fontPointSize() > 0 ? f.fontPointSize() : 10));
    BtnGras->setChecked(f.fontWeight() >= QFont::Bold);
    BtnItalique->setChecked(f.fontItalic());
    BtnSouligne->setChecked(f.fontUnderline());
    const Qt::Alignment a = Editeur->alignment();
    // In an exclusive group setChecked(false) has no effect on the pressed button; it is released
    // when another one receives true.
    BtnAlignGauche->setChecked(a & Qt::AlignLeft);
    BtnAlignCentre->setChecked(a & Qt::AlignHCenter);
    BtnAlignDroite->setChecked(a & Qt::AlignRight);
    BtnJustifier->setChecked(a & Qt::AlignJustify);
    const QString style = richtext::StyleTemplateAt(Editeur->textCursor());
    const QList<QListWidgetItem *> items = LstStyles->findItems(style, Qt::MatchExactly);
    // Text whose style is not in the list clears the current row, rather than leaving the previous
    // style marked.
    LstStyles->setCurrentItem(style.isEmpty() || items.isEmpty() ? nullptr : items.first());
    IgnoreChanges = false;
}

// Change runs on an empty format, so the merge carries the properties it sets and leaves the
// others of the text alone. The target is the selection or, without one, the word under the
// cursor: with the cursor inside Dupont, the bold button makes the whole word bold. The cursor
// used here is a copy, so the word is not left selected on screen.
void TForm1::AppliquerTexte(const std::function<void(QTextCharFormat &)> &Change)
{
    QTextCharFormat f;
    Change(f);
    QTextCursor c = Editeur->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(f);
    // Also sets the format of what is typed next, which is what counts when the cursor is not in a
    // word.
    Editeur->mergeCurrentCharFormat(f);
}

// Starts from the full format of the cursor's paragraph and writes it back whole, because a merge
// cannot remove a property and FondParagraphe relies on clearBackground. When several paragraphs
// are selected they all receive this one format: with the cursor in a paragraph indented by 40,
// "Retrait +" puts them all at 60.
void TForm1::AppliquerParagraphe(const std::function<void(QTextBlockFormat &)> &Change)
{
    QTextCursor c = Editeur->textCursor();
    QTextBlockFormat f = c.blockFormat();
    Change(f);
    c.setBlockFormat(f);
}

void TForm1::FondTexte()
{
    const int r = Boite(u"Voulez-vous rendre le fond du texte selectionné transparent?\r"
                        u"(OUI - Rendre transparent; NON - Choisir la couleur)"_s,
                        u"Fond du texte en sélection"_s, {ui::mrYes, ui::mrNo, ui::mrCancel}, ui::DialogIcon::Question);
    if (r == ui::mrYes) {
        QTextCursor c = Editeur->textCursor();
        QTextCharFormat f = c.charFormat();
        // Clearing takes the property out of the format, so the format is then set and not merged:
        // a merge would keep the old background.
        f.clearBackground();
        c.setCharFormat(f);
    } else if (r == ui::mrNo) {
        const QBrush fond = Editeur->currentCharFormat().background();
        // A brush without style still has a colour, black by default, so white is proposed when
        // the text has no background.
        const QColor couleur = QColorDialog::getColor(fond.style() == Qt::NoBrush ? Qt::white : fond.color(), this);
        if (couleur.isValid())
            AppliquerTexte([couleur](QTextCharFormat &c) { c.setBackground(couleur); });
    }
}

void TForm1::FondParagraphe()
{
    const int r = Boite(u"Voulez-vous rendre le fond du paragraphe selectionné transparent?\r"
                        u"(OUI - Rendre transparent; NON - Choisir la couleur)"_s,
                        u"Fond du paragraphe en sélection"_s, {ui::mrYes, ui::mrNo, ui::mrCancel},
                        ui::DialogIcon::Question);
    if (r == ui::mrYes) {
        // Cancel, like a cancelled colour dialog in the other branch, leaves the paragraph as it
        // is.
        AppliquerParagraphe([](QTextBlockFormat &f) { f.clearBackground(); });
    } else if (r == ui::mrNo) {
        const QBrush fond = Editeur->textCursor().blockFormat().background();
        const QColor couleur = QColorDialog::getColor(fond.style() == Qt::NoBrush ? Qt::white : fond.color(), this);
        if (couleur.isValid())
            AppliquerParagraphe([couleur](QTextBlockFormat &f) { f.setBackground(couleur); });
    }
}

void TForm1::AfficherGroupeModeles(bool Modeles)
{
    GbxModeles->setVisible(Modeles);
    LblCompteur->setVisible(Modeles);
    GbxMiseEnForme->setVisible(!Modeles);
    // At once, not at the next turn of the event loop: a picture of the form
    // taken now shows the group that is there.
    GbxModeles->parentWidget()->layout()->activate();
}

// Shows the formatting group first, since a mode can be asked for from the menu while the models
// are displayed. The counter compares each button with Mode: for 1 the results are false, true,
// false, and Police alone is bold.
void TForm1::AfficherMode(int Mode)
{
    AfficherGroupeModeles(false);
    PilesModes->setCurrentIndex(Mode);
    int i = 0;
    for (QToolButton *b : {BtnModeParagraphe, BtnModePolice, BtnModeStyles}) {
        QFont f = b->font();
        f.setBold(i++ == Mode);
        b->setFont(f);
    }
}

// Puts the editor back to an empty letter in the first style template, for the paragraph and for
// the text typed next. The modified mark is cleared after the formats are set, because setting
// them changes the document. The status bar comes last, since those changes can have put "Modifié"
// in it.
void TForm1::NouvelEditeurVide()
{
    Editeur->clear();
    Editeur->document()->setDocumentMargin(5);
    const richtext::StyleTemplate &normal = richtext::StyleTemplates().front();
    QTextCursor c(Editeur->document());
    c.setBlockFormat(normal.Block);
    c.setBlockCharFormat(normal.Char);
    Editeur->setCurrentCharFormat(normal.Char);
    Editeur->SetModified(false);
    BarreEtat->clearMessage();
}

// Goes back to the recipients, asking first when the letter has unsaved changes; any answer but
// Yes stays in the editor. The letter and Persons are not touched here, and Persons is refilled by
// the next BtnCreerClick that finds a ticked row.
void TForm1::BtnRetourClick()
{
    if (Editeur->Modified()) {
        ui::DialogSpec d;
        d.Title = u"Abandon - Retour choix données"_s;
        d.Heading = u"Abandon- Retour choix données"_s;
        d.Text = u"Attention: Il faut sauvegarder le modèle.\r\n\r\nAvant le retour aux données, il est "
                 u"recommandé de sauvegarder le modèle et les éventuelles modifications.\r\n\r\nVoulez-vous "
                 u"retourner aux données maintenant ?"_s;
        d.Buttons = {ui::mrYes, ui::mrNo};
        d.Icon = ui::DialogIcon::Question;
        if (ui::Host().TaskDialog(d) != ui::mrYes)
            return;
    }
    PageCtrl->SetActivePage(TabDonnees);
}

// The field goes in as its name between braces, in the format at the cursor. It stays so in the
// editor, since Fusionner puts the values in a copy.
void TForm1::InsererChamp(const QString &Champ)
{
    Editeur->textCursor().insertText(u'{' + Champ + u'}', Editeur->currentCharFormat());
}

// Builds the merged letters in a new document, one copy of the editor's letter for each entry of
// Persons, so the letter in the editor keeps its fields and can be merged again. With three
// recipients Index runs through 0, 1, 2 and the last argument of AppendLetter is false, true,
// true. Without recipients the result is an empty document, which BtnImprimerClick refuses.
void TForm1::Fusionner()
{
    auto sortie = std::make_unique<richtext::TLetterDocument>();
    sortie->setUndoRedoEnabled(false);
    sortie->PrintMargins = Editeur->Letter()->PrintMargins;
    const QTextDocumentFragment modele(Editeur->Letter());
    for (Index = 0; Index < static_cast<int>(Persons.size()); ++Index) {
        // The returned position marks where this letter begins; FillFields receives it together
        // with this letter's recipient, so the values go with the copy just added.
        const int debut = richtext::AppendLetter(*sortie, *Editeur->Letter(), modele, Index > 0);
        const TPerson &person = Persons[Index];
        richtext::FillFields(*sortie, debut, [&](const QString &Nom) { return ValeurChamp(Nom, person, Emetteur); });
    }
    // Replaced only once complete: an exception during the merge leaves the previous letters in
    // place for the preview.
    Sortie = std::move(sortie);
}

// The merge has to come first, because refreshing the preview paints from Sortie. The flag tells
// BtnImprimerClick that a preview was asked for.
void TForm1::BtnApercuClick()
{
    CtrlClicDdeApercu = u"Y"_s;
    Fusionner();
    RafraichirApercu();
}

void TForm1::RafraichirApercu()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        PreviewCreated = true;
        // This emits paintRequested, whose handler paints Sortie. The page count is that of the
        // new letters only afterwards, so the scroll bar's range is set next.
        Apercu->updatePreview();
        BarrePages->setRange(1, std::max(1, Apercu->pageCount()));
        BarrePages->setValue(1);
        // When the bar is already at 1, setValue emits nothing, so the page is set here as well.
        Apercu->setCurrentPage(1);
        Apercu->fitInView();
    } catch (const std::exception &) {
        P.TskMessageBox(0, QString(), QString(), kFaireApercu, u"Remarque..."_s, 64);
    }
    QApplication::restoreOverrideCursor();
}

// Prints the letters of the last merge, not the text in the editor: what was typed since the last
// preview is not in them until BtnApercuClick runs again.
void TForm1::BtnImprimerClick()
{
    if (CtrlClicDdeApercu == u"N"_s)
        P.TskMessageBox(0, QString(), QString(), kFaireApercu, u"Remarque..."_s, 64);
    if (!Sortie || Sortie->isEmpty())
        return;
    auto dialogue = ui::Form::Create<richtext::TRVPrintDialog>(Apercu->pageCount());
    if (dialogue->ShowModal() != ui::mrOk)
        return;
    const int copies = dialogue->SpinCopies->value();
    const bool assemblees = dialogue->ChkAssembler->isChecked();
    // A file name means that PDF output was chosen, and the method ends there; otherwise the pages
    // go to the dialog's printer. Both ways take the same page range, copies and collation.
    if (!dialogue->FichierPdf.isEmpty()) {
        if (!richtext::WriteLettersPdf(*Sortie, dialogue->FichierPdf, u"Test"_s, dialogue->From(), dialogue->To(),
                                       copies, assemblees))
            P.TskMessageDlgEr(0, QString(), QString(), u"Le fichier PDF n'a pas pu être écrit :\r"_s + dialogue->FichierPdf,
                              ui::MsgDlgType::Error, ui::mbOK, 0);
        return;
    }
    QPrinter &imprimante = *dialogue->Imprimante;
    imprimante.setDocName(u"Test"_s);
    if (!richtext::PaintLetters(*Sortie, imprimante, dialogue->From(), dialogue->To(), copies, assemblees))
        P.TskMessageDlgEr(0, QString(), QString(), u"L'impression n'a pas pu être lancée."_s, ui::MsgDlgType::Error,
                          ui::mbOK, 0);
}

void TForm1::InsererImageClick()
{
    const QString chemin = ui::ChoisirFichier(this, u"Insérer une image"_s, {},
                                              u"Images (*.png *.gif *.jpg *.jpeg *.bmp *.ico)"_s);
    if (!chemin.isEmpty())
        InsererImage(chemin);
}

// Tests the file size, the extension, the decoding and the dimensions, in that order, before
// inserting. An extension outside the list, or a file that cannot be decoded, ends without a
// message. A missing file has size 0, so it passes the first test and stops at the decoding.
void TForm1::InsererImage(const QString &Chemin)
{
    const QFileInfo info(Chemin);
    if (info.size() >= 3200000) {
        P.TskMessageDlgEr(0, QString(), QString(), u"Le fichier image doit avoir une taille inférieure à 3Mo."_s,
                          ui::MsgDlgType::Error, ui::mbOK, 0);
        return;
    }
    static const QStringList formats{u"BMP"_s, u"JPG"_s, u"JPEG"_s, u"GIF"_s, u"PNG"_s, u"ICO"_s};
    const QString extension = info.suffix().toUpper();
    if (!formats.contains(extension))
        return;
    QImageReader lecteur(Chemin, extension == u"JPEG"_s ? QByteArray("JPG") : extension.toLatin1());
    const QImage image = lecteur.read();
    if (image.isNull())
        return;
    const QString grande = u"Remarque [Image trop grande ...]"_s;
    // A picture over 3550 pixels high or 2600 wide is refused; one exactly at these limits still
    // passes.
    if (image.height() > 3550 || image.width() > 2600) {
        P.TskMessageBox(0, QString(), QString(),
                        u"Les dimensions de l'image sont trop grandes.\r\rIl faut choisir une image aux dimensions "
                        u"plus petites."_s,
                        grande, 64);
        return;
    }
    // From here on the picture is inserted in either case; only the message differs. One of 1601
    // by 100 pixels gets the warning, one of 1600 by 850 does not.
    if (image.width() > 1600 || image.height() > 850)
        P.TskMessageBox(0, QString(), QString(),
                        u"ATTENTION: Cette image a des dimensions trop importantes.\rCelle-ci devra être "
                        u"redimensionnée pour être visible dans l'aperçu avant impression.\r"_s +
                            kAideImage,
                        grande, 64);
    else
        P.TskMessageBox(0, QString(), QString(), kAideImage, u"Remarque [Modification image ...]"_s, 64);
    QTextImageFormat format;
    // The format refers to the picture by the name AddPicture returns, so the picture has to be
    // added to the letter before the format is inserted. The size starts as the picture's own, in
    // pixels.
    format.setName(Editeur->Letter()->AddPicture(image));
    format.setWidth(image.width());
    format.setHeight(image.height());
    format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    Editeur->textCursor().insertImage(format);
}
