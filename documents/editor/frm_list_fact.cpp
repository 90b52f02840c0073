/*
 * Builds the window where a document's lines are entered, adapts it to the kind of document and
 * controls its opening and closing. The constructor creates the widgets; Ouvrir or OuvrirModele
 * then stores what is to be edited, and FormShow reads it to choose captions, visible panels and
 * where the lines come from, so the data has to be stored before the form is shown. Keys such as
 * the kind and the party are kept as captions of hidden labels. Purchase invoices take a separate
 * path with their own panels.
 */
#include "documents/editor/frm_list_fact.h"

#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/core/services/app_settings.h"
#include "app/core/services/developer_option.h"
#include "app/core/openers/form_openers.h"
#include "app/core/values/document_kind.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "documents/editor/editor_wording.h"
#include "documents/frm_gest_mod.h"
#include "documents/header/frm_list_sai_fre.h"
#include "documents/number_entry.h"
#include "documents/purchase/purchase_layout.h"

using namespace Qt::Literals::StringLiterals;

namespace {

ui::Label *Valeur(QWidget *Parent, const QString &Name, const QString &Texte = {})
{
    auto *l = new ui::Label(Parent, Name, Texte);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A hidden label used as storage: its caption holds a key as text, "0" until Ouvrir sets it.
ui::Label *Cache(QWidget *Parent, const QString &Name)
{
    auto *l = new ui::Label(Parent, Name, u"0"_s);
    l->hide();
    return l;
}

// An amount field, right-aligned, limited to 12 characters and starting at "0"; key and format
// handlers, for the fields that have them, are attached in CreerPanneauVentilation.
ui::Edit *Montant(QWidget *Parent, const QString &Name)
{
    auto *e = new ui::Edit(Parent, Name);
    e->SetMaxLength(12);
    e->SetText(u"0"_s);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

TListFact::TListFact()
{
    SetCaption(u"Facturation"_s);
    resize(1384, 761);
    setMinimumSize(1060, 660);
    // The layout must be installed before the calls below, since three of them fetch it through
    // layout(), and their order is the order on screen. CreerMenus comes last because it connects
    // to NextGrid1, made by CreerGrille.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    CreerHaut();
    CreerGrille();
    CreerBas();
    CreerMenus();
}

// Defined here, where TAppSettingsD is a complete type, as the std::unique_ptr SettingsD needs for
// its destruction.
TListFact::~TListFact() = default;

void TListFact::CreerHaut()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    auto *barre = new QHBoxLayout;
    BtnAbandonner = new ui::SpeedButton(this, u"BtnAbandonner"_s, u"Abandonner"_s);
    BtnValiderTerminer = new ui::SpeedButton(this, u"BtnValiderTerminer"_s, u"Valider - Terminer la saisie."_s);
    BtnValiderTerminer->OnClick = [this] { BtnContinuerClick(); };
    BtnAbandonner->OnClick = [this] {
        // Already Y when Close begins; FormCloseQuery sets it back to N if the user chooses to
        // stay.
        GlobDdeAbandonLigneCreationYN = u"Y"_s;
        Close();
    };
    barre->addWidget(BtnAbandonner);
    barre->addWidget(BtnValiderTerminer);
    barre->addStretch(1);
    layout->addLayout(barre);

    GroupHeadLF = new ui::Label(this, u"GroupHeadLF"_s, u"    DÉTAIL - FACTURE"_s);
    GroupHeadLF->setStyleSheet(u"background:#2c5d8f;color:white;font-weight:bold;padding:4px;"_s);
    layout->addWidget(GroupHeadLF);

    auto *tiers = new QHBoxLayout;
    LblTxtTiersPanHt = new ui::Label(this, u"LblTxtTiersPanHt"_s, u"Client:"_s);
    LblTxtNmCltFr = Valeur(this, u"LblTxtNmCltFr"_s, u"0"_s);
    tiers->addWidget(LblTxtTiersPanHt);
    tiers->addWidget(LblTxtNmCltFr, 1);
    layout->addLayout(tiers);

    auto *zone = new QHBoxLayout;
    // The five panels are all created, whatever the kind; PresentationFrmLF later shows the ones
    // that fit. The order matters beyond the screen: CreerPanneauVentilation attaches handlers to
    // EdtAchTTCFre from CreerPanneauAchats, and CreerPanneauCommandes to the three buttons from
    // CreerPanneauInsertion, so neither can move ahead of the panel it uses.
    CreerPanneauDocument(*zone);
    CreerPanneauAchats(*zone);
    CreerPanneauInsertion(*zone);
    CreerPanneauVentilation(*zone);
    CreerPanneauCommandes(*zone);
    // Read before the focused control has them.
    for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F8}) {
        auto *raccourci = new QShortcut(QKeySequence(key), this);
        // The key is captured by value because the loop variable is gone when the shortcut fires.
        // The form is the context object, so the connection ends with it.
        QObject::connect(raccourci, &QShortcut::activated, this,
                         [this, key] { ui::RunHandler([this, key] { FormKeyDown(key); }); });
    }
    layout->addLayout(zone);
}

// The document's date and number, and its hidden keys.
void TListFact::CreerPanneauDocument(QHBoxLayout &Zone)
{
    auto *doc = new ui::Panel(this, u"PnlDoc"_s);
    doc->setFrameShape(QFrame::StyledPanel);
    auto *docL = new QGridLayout(doc);
    LblDate = new ui::Label(doc, u"LblDate"_s, u"Date de la facture: "_s);
    LblDateDoc = Valeur(doc, u"LblDateDoc"_s);
    LblNumDoc = new ui::Label(doc, u"LblNumDoc"_s, u"N° de facture: "_s);
    IdNumDoc = Valeur(doc, u"IdNumDoc"_s, u"0"_s);
    docL->addWidget(LblDate, 0, 0);
    docL->addWidget(LblDateDoc, 0, 1);
    docL->addWidget(LblNumDoc, 1, 0);
    docL->addWidget(IdNumDoc, 1, 1);
    // These labels are data, not display: Sorte reads the kind back from LblTypDocLst. Ouvrir
    // fills them, LblIdPmt only when a code was handed over.
    LblTypDocLst = Cache(doc, u"LblTypDocLst"_s);
    LblIdCltFr = Cache(doc, u"LblIdCltFr"_s);
    LblIdEch = Cache(doc, u"LblIdEch"_s);
    LblIdPmt = Cache(doc, u"LblIdPmt"_s);
    LblIdSeq = Cache(doc, u"LblIdSeq"_s);
    Zone.addWidget(doc, 1);
}

// A purchase invoice's total and what is left to split.
void TListFact::CreerPanneauAchats(QHBoxLayout &Zone)
{
    PnlAchats = new ui::Panel(this, u"PnlAchats"_s);
    PnlAchats->setFrameShape(QFrame::StyledPanel);
    auto *achats = new QGridLayout(PnlAchats);
    EdtAchTTCFre = Montant(PnlAchats, u"EdtAchTTCFre"_s);
    EdtAchTTCFre->SetReadOnly(true);
    EdtAchRestRep = Montant(PnlAchats, u"EdtAchRestRep"_s);
    EdtAchRestRep->SetReadOnly(true);
    achats->addWidget(new ui::Label(PnlAchats, u"LblAchTTCFre"_s, u"Total TTC de la facture"_s), 0, 0);
    achats->addWidget(EdtAchTTCFre, 0, 1);
    achats->addWidget(new ui::Label(PnlAchats, u"LblAchRestRep"_s, u"Reste à répartir"_s), 1, 0);
    achats->addWidget(EdtAchRestRep, 1, 1);
    Zone.addWidget(PnlAchats, 1);
}

// The insertion of a product, a title, a line break or a comment.
void TListFact::CreerPanneauInsertion(QHBoxLayout &Zone)
{
    PnlInsertion = new ui::Panel(this, u"PnlInsertion"_s);
    PnlInsertion->setFrameShape(QFrame::StyledPanel);
    auto *ins = new QGridLayout(PnlInsertion);
    ins->addWidget(new ui::Label(PnlInsertion, u"LblInsGen"_s, u"Insérer le nom d'un produit ou d'un service:"_s), 0,
                   0, 1, 3);
    EdtInsGen = new ui::Edit(PnlInsertion, u"EdtInsGen"_s);
    EdtInsGen->SetMaxLength(70);
    EdtInsGen->OnEnter = [this] { EdtInsGen->SetColor(Qt::white); };
    EdtInsGen->OnKeyPress = [this](QChar &Key) { EdtInsGenKeyPress(Key); };
    LblInfoInsGen = new ui::Label(PnlInsertion, u"LblInfoInsGen"_s,
                                  u"  ^  Saisir ici et Appuyer sur la touche ENTREE ou 'Ajout Ligne' ^ "_s);
    // Created here but wired in CreerPanneauCommandes, with the other line commands.
    BtnTitre = new ui::Button(PnlInsertion, u"BtnTitre"_s, u"Titre"_s);
    BtnSautLigne = new ui::Button(PnlInsertion, u"BtnSautLigne"_s, u"Saut de ligne"_s);
    BtnCommentaire = new ui::Button(PnlInsertion, u"BtnCommentaire"_s, u"Commentaire"_s);
    ins->addWidget(EdtInsGen, 1, 0, 1, 3);
    ins->addWidget(LblInfoInsGen, 2, 0, 1, 3);
    ins->addWidget(BtnTitre, 3, 0);
    ins->addWidget(BtnSautLigne, 3, 1);
    ins->addWidget(BtnCommentaire, 3, 2);
    Zone.addWidget(PnlInsertion, 2);
}

// The quick split of a purchase invoice.
void TListFact::CreerPanneauVentilation(QHBoxLayout &Zone)
{
    PnlVentilRapide = new ui::Panel(this, u"PnlVentilRapide"_s);
    PnlVentilRapide->setFrameShape(QFrame::StyledPanel);
    auto *rapide = new QGridLayout(PnlVentilRapide);
    EdtAchRapHt = Montant(PnlVentilRapide, u"EdtAchRapHt"_s);
    EdtAchRapTva = Montant(PnlVentilRapide, u"EdtAchRapTva"_s);
    rapide->setVerticalSpacing(2);
    rapide->addWidget(new ui::Label(PnlVentilRapide, u"LblAchRapTitre"_s, u"  v  Saisie Rapide (sans répartition) v"_s),
                      0, 0, 1, 2);
    rapide->addWidget(new ui::Label(PnlVentilRapide, u"LblAchRapHt"_s, u"Total Charges HT"_s), 1, 0);
    rapide->addWidget(EdtAchRapHt, 1, 1);
    rapide->addWidget(new ui::Label(PnlVentilRapide, u"LblAchRapTva"_s, u"Total TVA"_s), 2, 0);
    rapide->addWidget(EdtAchRapTva, 2, 1);
    rapide->addWidget(new ui::Label(PnlVentilRapide, u"LblAchDetail"_s,
                                    u"   v Saisie avec répartition détaillée des charges v"_s),
                      3, 0, 1, 2);
    for (ui::Edit *e : {EdtAchRapHt, EdtAchRapTva, EdtAchTTCFre}) {
        e->OnEnter = [e] { e->SetColor(Qt::white); };
        e->OnKeyPress = [e](QChar &Key) { VerNumAll(e, Key, true, true); };
    }
    for (ui::Edit *e : {EdtAchRapHt, EdtAchRapTva})
        e->OnExit = [this, e] {
            // The text is formatted first, then LW_Vers_TBProv runs, and CalcTvaSql follows only
            // if that returned true.
            CtrlEtFormatDec(e, u"F"_s, u"S"_s);
            if (LW_Vers_TBProv(0))
                CalcTvaSql();
        };
    EdtAchTTCFre->OnExit = [this] { CtrlEtFormatDec(EdtAchTTCFre, u"F"_s, u"S"_s); };
    Zone.addWidget(PnlVentilRapide, 1);
}

// The line commands and the entry option.
void TListFact::CreerPanneauCommandes(QHBoxLayout &Zone)
{
    PnlCommandes = new ui::Panel(this, u"PnlCommandes"_s);
    PnlCommandes->setFrameShape(QFrame::StyledPanel);
    auto *cmd = new QGridLayout(PnlCommandes);
    BtnAjoutLigne = new ui::Button(PnlCommandes, u"BtnAjoutLigne"_s, u"Ajout Ligne [F8]"_s);
    BtnModifLigne = new ui::Button(PnlCommandes, u"BtnModifLigne"_s, u"Modifier ..."_s);
    BtnSupprLigne = new ui::Button(PnlCommandes, u"BtnSupprLigne"_s, u"Supprimer ..."_s);
    BtnMonter = new ui::Button(PnlCommandes, u"BtnMonter"_s, u"▲"_s);
    BtnDescendre = new ui::Button(PnlCommandes, u"BtnDescendre"_s, u"▼"_s);
    GbxOptionSaisie = new ui::GroupBox(PnlCommandes, u"GbxOptionSaisie"_s, u"Option Saisie"_s);
    auto *option = new QHBoxLayout(GbxOptionSaisie);
    RbtnLibre = new ui::RadioButton(GbxOptionSaisie, u"RbtnLibre"_s, u"Libre"_s);
    RbtnListe = new ui::RadioButton(GbxOptionSaisie, u"RbtnListe"_s, u"Utiliser Liste "_s);
    option->addWidget(RbtnLibre);
    option->addWidget(RbtnListe);
    cmd->addWidget(BtnAjoutLigne, 0, 0, 1, 2);
    cmd->addWidget(BtnModifLigne, 1, 0);
    cmd->addWidget(BtnSupprLigne, 1, 1);
    cmd->addWidget(BtnMonter, 0, 2);
    cmd->addWidget(BtnDescendre, 1, 2);
    cmd->addWidget(GbxOptionSaisie, 2, 0, 1, 3);
    Button4 = BoutonDeveloppeur(PnlCommandes, u"Button4"_s, u"sql"_s);
    Button4->OnClick = [this] { Button4Click(); };
    cmd->addWidget(Button4, 2, 3);
    Zone.addWidget(PnlCommandes, 2);
    BtnAjoutLigne->OnClick = [this] { BtnAjoutClick(); };
    BtnModifLigne->OnClick = [this] { NextGrid1DblClick(); };
    BtnSupprLigne->OnClick = [this] { BtnSupprimerClick(); };
    BtnTitre->OnClick = [this] { SBtnInserTitreClick(); };
    BtnSautLigne->OnClick = [this] { SBtnInserSLClick(); };
    BtnCommentaire->OnClick = [this] { SBtnInserComClick(); };
    BtnMonter->OnClick = [this] { BtnDirLgHautClick(); };
    BtnDescendre->OnClick = [this] { BtnDirNgBasClick(); };
    // FormShow checks one of these by code with AutomRbt at Y, which lets their handlers tell that
    // from a click by the user.
    RbtnLibre->OnClick = [this] { RbtnLibClick(); };
    RbtnListe->OnClick = [this] { RbtnListeClick(); };
}

void TListFact::CreerGrille()
{
    NextGrid1 = new ui::Grid(this, u"NextGrid1"_s);
    // The headings stand in column order and must match the Col constants one for one; a heading
    // missing from the list would shift the ones after it and leave a null pointer at the end of
    // the array.
    static const char16_t *const kEntetes[NbColonnes] = {
        u"NmIdLgDoc", u"NmIdDoc", u"NmIdCltFeur", u"Libre", u"Position_LigneP", u"N°prdt-service", u"IdPrdtInt",
        u"Réf.", u"Position_Seq", u"Position_Serie", u"Position_TypLgn", u"Position_Odd", u"Désignation",
        u"IdUnite", u"Quantité", u"Unité", u"Remise (%)", u"RemiseCalcul", u"PU HT", u"PU TTC", u"Total HT",
        u"Total TTC", u"Total_tva", u"Code_Tva", u"Code_Imp", u"StockablePrevArchive1Y_2N", u"Stockable1Y_2N",
        u"IdStyle", u"IdCpta", u"Visible", u"Annee", u"Reliquat", u"CodeEch", u"CodePmt", u"TypeTxtDoc",
        u"TypeIdDoc", u"ValStk", u"InfDestock", u"IdModele", u"Tva Nm Tb", u"Imp Nm Tb", u"DateIsoFmt",
        u"IdSemaine", u"IdMois"};
    for (int c = 0; c < NbColonnes; ++c) {
        NextGrid1->AddColumn(QString::fromUtf16(kEntetes[c]));
        // The other columns remain in the grid and can hold data of the line, only unseen. This is
        // the layout for prices without tax; FormShow swaps the price and total columns when
        // IdSelectTva is TTC.
        const bool vu = c == ColIdPrdtExt || c == ColDesignation || c == ColQte || c == ColTxtUnite ||
                        c == ColPcRemise || c == ColPuHt || c == ColTotalHt;
        NextGrid1->setColumnHidden(c, !vu);
    }
    for (int c : {ColQte, ColPcRemise, ColPuHt, ColPuTtc, ColTotalHt, ColTotalTtc})
        NextGrid1->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    NextGrid1->SetColumnAutoSize(ColDesignation);
    NextGrid1->horizontalHeader()->setSectionsMovable(false);
    NextGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells are not typed into directly; a line is changed through the double click, the Enter key
    // or a command.
    NextGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NextGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The default handler; FormShow replaces it with ModifLigneAchat for a purchase invoice.
    NextGrid1->OnDblClick = [this] { NextGrid1DblClick(); };
    NextGrid1->OnKeyUp = [this](int Key) {
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
            NextGrid1DblClick();
    };
    NextGrid1->OnClick = [this] {
        // The screen position is stored on a click whether or not there are lines. With an empty
        // grid a plain click also offers the insertion menu, as there is no line to select.
        const QPoint p = QCursor::pos();
        PosX = p.x();
        PosY = p.y();
        if (NextGrid1->RowCount() == 0)
            PopMenuVide->Popup(p);
    };
    static_cast<QVBoxLayout *>(layout())->addWidget(NextGrid1, 1);
}

void TListFact::CreerBas()
{
    auto *bas = new QHBoxLayout;
    NextGrid2 = new ui::Grid(this, u"NextGrid2"_s);
    for (const QString &t : {u"Tva"_s, u"Taux"_s, u"Total Ht"_s, u"Total Tva"_s})
        NextGrid2->AddColumn(t);
    for (int c = 1; c < 4; ++c)
        NextGrid2->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    NextGrid2->setMaximumHeight(130);
    bas->addWidget(NextGrid2, 1);

    NxHeaderPanel1 = new ui::GroupBox(this, u"NxHeaderPanel1"_s, QString(30, u' ') + u"Total Facture"_s);
    auto *totaux = new QGridLayout(NxHeaderPanel1);
    LblTotHT = Valeur(NxHeaderPanel1, u"LblTotHT"_s, u"0,00"_s);
    LblTotTtc = Valeur(NxHeaderPanel1, u"LblTotTtc"_s, u"0,00"_s);
    LblTotTva = Valeur(NxHeaderPanel1, u"LblTotTva"_s, u"0,00"_s);
    for (ui::Label *l : {LblTotHT, LblTotTtc, LblTotTva})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Hidden until PresentationFrmLF finds that the document is a credit note.
    LblAvoir = new ui::Label(NxHeaderPanel1, u"LblAvoir"_s, u"[avoir]"_s);
    LblAvoir->setStyleSheet(u"color:red;font-weight:bold;"_s);
    LblAvoir->hide();
    EdtSTyp = new ui::Edit(NxHeaderPanel1, u"EdtSTyp"_s);
    EdtSTyp->hide();
    totaux->addWidget(new ui::Label(NxHeaderPanel1, u"LblTxtTotHT"_s, u"Total HT :"_s), 0, 0);
    totaux->addWidget(LblTotHT, 0, 1);
    totaux->addWidget(new ui::Label(NxHeaderPanel1, u"LblTxtTotTtc"_s, u"Total TTC :"_s), 1, 0);
    totaux->addWidget(LblTotTtc, 1, 1);
    totaux->addWidget(new ui::Label(NxHeaderPanel1, u"LblTxtTotTva"_s, u"Total TVA :"_s), 2, 0);
    totaux->addWidget(LblTotTva, 2, 1);
    totaux->addWidget(LblAvoir, 0, 2);
    BtnMonterBis = new ui::Button(NxHeaderPanel1, u"BtnMonterBis"_s, u"▲"_s);
    BtnDescendreBis = new ui::Button(NxHeaderPanel1, u"BtnDescendreBis"_s, u"▼"_s);
    BtnValidIcone = new ui::Button(NxHeaderPanel1, u"BtnValidIcone"_s, u"✔"_s);
    BtnCreerModele = new ui::Button(NxHeaderPanel1, u"BtnCreerModele"_s, u" Créer un modèle"_s);
    BtnValiderAchat = new ui::Button(NxHeaderPanel1, u"BtnValiderAchat"_s, u"VALIDER LA SAISIE."_s);
    totaux->addWidget(BtnMonterBis, 1, 2);
    totaux->addWidget(BtnDescendreBis, 2, 2);
    totaux->addWidget(BtnValidIcone, 0, 3);
    totaux->addWidget(BtnCreerModele, 1, 3);
    totaux->addWidget(BtnValiderAchat, 2, 3);
    LblListFactNmMod = new ui::Label(NxHeaderPanel1, u"LblListFactNmMod"_s, u"Modèle - en cours"_s);
    EdtListFactNmMod = new ui::Edit(NxHeaderPanel1, u"EdtListFactNmMod"_s);
    EdtListFactNmMod->SetMaxLength(50);
    EdtListFactNmMod->SetReadOnly(true);
    BtnListFactAnnulModele = new ui::Button(NxHeaderPanel1, u"BtnListFactAnnulModele"_s, u"<<   Annulation modèle"_s);
    totaux->addWidget(LblListFactNmMod, 3, 0);
    totaux->addWidget(EdtListFactNmMod, 3, 1, 1, 2);
    totaux->addWidget(BtnListFactAnnulModele, 3, 3);
    // Hidden at the start since they concern a model. FormShow hides them again before
    // OuvrirModeModele runs, so a form shown a second time does not keep them from an earlier
    // model.
    for (QWidget *w : std::initializer_list<QWidget *>{LblListFactNmMod, EdtListFactNmMod, BtnListFactAnnulModele})
        w->hide();
    BtnCreerModele->OnClick = [this] { BtnCreaListFactModClick(); };
    BtnListFactAnnulModele->OnClick = [this] { BtnListFactAnnulModeleClick(); };
    // Kept from a document only once the naming dialog is there.
    BtnCreerModele->setEnabled(TFormOpeners::Instance().Has(formes::ModeleDocument));
    // Both buttons run the same validation; PresentationFrmLF shows BtnValiderAchat for purchase
    // invoices only.
    BtnValidIcone->OnClick = [this] { NxBtnValiderContinuer(); };
    BtnValiderAchat->OnClick = [this] { NxBtnValiderContinuer(); };
    BtnMonterBis->OnClick = [this] { BtnDirLgHautClick(); };
    BtnDescendreBis->OnClick = [this] { BtnDirNgBasClick(); };
    totaux->setColumnStretch(1, 1);
    bas->addWidget(NxHeaderPanel1, 1);
    static_cast<QVBoxLayout *>(layout())->addLayout(bas);
}

void TListFact::CreerMenus()
{
    PopMenuListFact = new ui::PopupMenu(this, u"PopMenuListFact"_s);
    MnStyle = PopMenuListFact->AddSubMenu(u"MnStyle"_s, u"Style"_s);
    MnGras = MnStyle->AddItem(u"MnGras"_s, u"Gras"_s);
    MnSouligne = MnStyle->AddItem(u"MnSouligne"_s, u"Souligné"_s);
    MnItalique = MnStyle->AddItem(u"MnItalique"_s, u"Italique"_s);
    PopMenuListFact->AddSeparator();
    MnAjoutLigne = PopMenuListFact->AddItem(u"MnAjoutLigne"_s, u"Ajout Ligne"_s);
    PopMenuListFact->AddSeparator();
    MnModifier = PopMenuListFact->AddItem(u"MnModifier"_s, u"Modifier ..."_s);
    MnSupprimer = PopMenuListFact->AddItem(u"MnSupprimer"_s, u"Supprimer ..."_s);
    PopMenuListFact->AddSeparator();
    MnDecalerHaut = PopMenuListFact->AddItem(u"MnDecalerHaut"_s, u"Décaler vers le haut ..."_s);
    MnDecalerBas = PopMenuListFact->AddItem(u"MnDecalerBas"_s, u"Décaler vers le bas ..."_s);
    MnAjoutLigne->OnClick = [this] { BtnAjoutClick(); };
    MnModifier->OnClick = [this] { NextGrid1DblClick(); };
    MnSupprimer->OnClick = [this] { BtnSupprimerClick(); };
    MnDecalerHaut->OnClick = [this] { BtnDirLgHautClick(); };
    MnDecalerBas->OnClick = [this] { BtnDirNgBasClick(); };
    // The numbers 1, 2 and 3 follow the attribute numbers of RecupNvellePresMn: bold, underline,
    // italic.
    MnGras->OnClick = [this] { AppliquerStyle(1); };
    MnSouligne->OnClick = [this] { AppliquerStyle(2); };
    MnItalique->OnClick = [this] { AppliquerStyle(3); };
    // Menu for a grid without lines, where modifying, deleting or moving would have no target.
    PopMenuVide = new ui::PopupMenu(this, u"PopMenuVide"_s);
    MnAjoutLigneVide = PopMenuVide->AddItem(u"MnAjoutLigneVide"_s, u"Ajout Ligne"_s);
    MnAjoutLigneVide->OnClick = [this] { BtnAjoutClick(); };
    PopMenuVide->AddSeparator();
    Infoinsertionlignes1 = PopMenuVide->AddItem(u"Infoinsertionlignes1"_s, u"Insertion ligne ..."_s);
    Infoinsertionlignes1->OnClick = [this] { Infoinsertionlignes1Click(); };
    // For a scroll area Qt gives the position in viewport coordinates, so it is mapped through the
    // viewport and not through the grid.
    QObject::connect(NextGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (NextGrid1->RowCount() == 0) {
            PopMenuVide->Popup(NextGrid1->viewport()->mapToGlobal(p));
            return;
        }
        // PopMenuListFactPopup runs before the menu opens, and the menu is shown only if
        // RunHandler returns true.
        if (ui::RunHandler([this] { PopMenuListFactPopup(); }))
            PopMenuListFact->Popup(NextGrid1->viewport()->mapToGlobal(p));
    });
}

// Spreads the hand-over over the form's own fields and labels without showing the form or loading
// lines; FormShow does the work that depends on them. Depuis may be null, as it is when
// OuvrirModele calls.
void TListFact::Ouvrir(const TRemiseEditeur &R, TFrmListSaiFre *Depuis)
{
    // The whole hand-over is kept besides the copied fields, since some parts are read from it
    // later, such as LgUtDdeModele in FormShow.
    Remise = R;
    Entete = Depuis;
    IdNumDoc->SetCaption(R.IdNumDoc);
    LblIdSeq->SetCaption(R.LblIdSeq);
    IdReferenceExterne = R.IdReferenceExterne;
    IdWTableDoc = R.IdWTableDoc;
    IdWTableLnDoc = R.IdWTableLnDoc;
    LgDateDocIso = R.LgDateDocIso;
    LgDateIdSemaine = R.LgDateIdSemaine;
    LblDateDoc->SetCaption(R.LblDateDoc);
    LgDateMoisDoc = R.LgDateMoisDoc;
    LgDateAnneeDoc = R.LgDateAnneeDoc;
    IdNomTableTva = R.IdNomTableTva;
    LblTypDocLst->SetCaption(QString::number(R.Sorte));
    IdTypeAction = R.IdTypeAction;
    LblIdCltFr->SetCaption(R.LblIdCltFr);
    IdSelectTva = R.IdSelectTva;
    LblTxtNmCltFr->SetCaption(R.LblTxtNmCltFr);
    IdLgRbtnExoTva = R.IdLgRbtnExoTva;
    LgUtCopieDocSur = R.LgUtCopieDocSur;
    LblIdEch->SetCaption(R.LblIdEch);
    // An empty code leaves the caption in place, "0" on a new form, instead of blanking it. The
    // purchase total below is treated the same way.
    if (!R.LblIdPmt.isEmpty())
        LblIdPmt->SetCaption(R.LblIdPmt);
    IdNonListBYN2 = R.IdNonListBYN2;
    Nom2 = R.Nom2;
    IdDocXMvtStk = R.IdDocXMvtStk;
    IdPrEcRefLgTbCmt = R.IdPrEcRefLgTbCmt;
    if (!R.EdtAchTTCFre.isEmpty())
        EdtAchTTCFre->SetText(R.EdtAchTTCFre);
    PremierLancmtModifAchat = R.PremierLancmtModifAchat;
}

// Opens the editor on a model by making up a hand-over with the few fields that apply, then
// setting the Mod fields. ModG at Y is what makes FormShow take the model path.
void TListFact::OuvrirModele(const modeles::TDemandeModele &D)
{
    // A model's lines are entered as invoice lines, dated 2013; it belongs
    // to no document and no party.
    TRemiseEditeur r;
    r.Sorte = sortes::Facture;
    r.IdWTableLnDoc = u"TbLgFr"_s;
    r.LgDateAnneeDoc = u"2013"_s;
    r.IdNomTableTva = D.NomTableTva;
    r.IdSelectTva = D.Ttc ? u"TTC"_s : u"HT"_s;
    r.IdNumDoc = u"0"_s;
    r.LblIdCltFr = u"0"_s;
    // A new model is entered as a new document, an existing one as a
    // modification: no document is loaded for either.
    r.IdTypeAction = D.Nouveau ? u"C"_s : u"M"_s;
    Ouvrir(r, nullptr);
    ModG = u"Y"_s;
    ModNomModele = D.Nom;
    ModSiInsertUpdt = D.Nouveau ? u"INSERT"_s : u"UPDATE"_s;
    // For an existing model D.IdRef is kept as the key to update; a new one has an empty key.
    ModIdRefModeleUpdt = D.Nouveau ? QString() : D.IdRef;
    ModEstVisibleYN = u"Y"_s;
    IdTypeCreaModele = D.Nouveau ? u"C"_s : u"M"_s;
    const auto YN = [](bool Oui) { return Oui ? u"Y"_s : u"N"_s; };
    ModVsblDoc1 = YN(D.Factures);
    ModVsblDoc3 = YN(D.Devis);
    ModVsblDoc4 = YN(D.Livraisons);
    ModVsblDoc5 = YN(D.Commandes);
    ModDescriptifLanctYN = D.Message.isEmpty() ? QString() : u"Y"_s;
    ModDescriptif = D.Message;
}

// Zero when the caption is not a number, since toInt then returns 0.
TSorteDoc TListFact::Sorte() const { return static_cast<TSorteDoc>(LblTypDocLst->Caption().toInt()); }

void TListFact::FormCreate()
{
    // Lives from here to FormClose, which stores the settings from the form and releases the
    // object.
    SettingsD = std::make_unique<TAppSettingsD>();
    SettingsD->ApplyTo(*this, Principal);
}

void TListFact::FormShow()
{
    // The flags are reset at each showing, since FormCloseQuery leaves the first at Y after a
    // closing that went through.
    GlobDdeAbandonLigneCreationYN = u"N"_s;
    OkPrFermetureParFrm = false;
    IdBarStyle = 453;
    GlobGestArrondisPU = RecupNbArrondisPUNextGrid();
    LblInfoInsGen->setVisible(IdTypeAction == u"C"_s);
    const int sorte = Sorte();
    // The comparison relies on the numeric order of the enum: the kinds from Facture to Reappro
    // share this branch, and FactureAchat is handled apart below.
    if (sorte >= sortes::Facture && sorte <= sortes::Reappro) {
        PresentationFrmLF();
        // AutomRbt is Y just during SetChecked, to mark the change as made by the program. A
        // stored value other than N, an empty one included, selects RbtnLibre.
        AutomRbt = u"Y"_s;
        (LectRegistreDoss(u"RbtnChxListeYN"_s) == u"N"_s ? RbtnListe : RbtnLibre)->SetChecked(true);
        AutomRbt = u"N"_s;
        LblListFactNmMod->hide();
        EdtListFactNmMod->hide();
        BtnListFactAnnulModele->hide();
        // Saving as a model is offered for a new document that is not a copy; a modification or a
        // copy hides the button.
        if (IdTypeAction != u"C"_s || LgUtCopieDocSur == u"Y"_s)
            BtnCreerModele->hide();
        EdtSTyp->SetText(QString());
        // ModG is tested here because an existing model has IdTypeAction M: without it the form
        // would go on to load a stored document, and a model has none. Starting with an empty TbLW
        // keeps lines from an earlier entry out of this one.
        if (IdTypeAction == u"C"_s || ModG == u"Y"_s)
            Principal->ExeSqlX(u"TbLW"_s, u"TRUNCATE TABLE TbLW"_s);
        else if (IdTypeAction == u"M"_s)
            OuvrirDocumentStocke();
        // Comes after the TRUNCATE, which would erase lines put into TbLW before it. The ModG test
        // keeps a model from being opened from another model.
        if (Remise.LgUtDdeModele == u"Y"_s && ModG != u"Y"_s)
            OuvrirDepuisModele();
        // An empty or unknown price mode counts as HT; one pair of price and total columns is
        // hidden and the other shown.
        const bool ht = IdSelectTva != u"TTC"_s;
        NextGrid1->setColumnHidden(ColPuHt, !ht);
        NextGrid1->setColumnHidden(ColTotalHt, !ht);
        NextGrid1->setColumnHidden(ColPuTtc, ht);
        NextGrid1->setColumnHidden(ColTotalTtc, ht);
        if (ModG == u"Y"_s)
            OuvrirModeModele();
    } else if (sorte == sortes::FactureAchat) {
        PresentationFrmLF();
        NextGrid1->OnDblClick = [this] { ModifLigneAchat(*this); };
        // A new purchase starts with nothing split, so the remainder is computed from a zero
        // amount. If that fails the user gets a message and the form stays open.
        if (IdTypeAction == u"M"_s)
            OuvrirDocumentStocke();
        else if (!ui::RunHandler([this] { MajResteARepartir(TMontant()); })) // nothing split yet
            ui::ShowMessage(u"Erreur Répartition et calcul TVA. Vérifier formatage saisie."_s);
    }
    // A disabled or hidden field is not given the focus; for a purchase invoice its panel is
    // hidden.
    if (EdtInsGen->isEnabled() && EdtInsGen->isVisible())
        EdtInsGen->setFocus();
}

void TListFact::PresentationFrmLF()
{
    const int sorte = Sorte();
    const bool achat = sorte == sortes::FactureAchat;
    PnlInsertion->setVisible(!achat);
    PnlCommandes->setVisible(!achat);
    PnlAchats->setVisible(achat);
    PnlVentilRapide->setVisible(achat);
    BtnValiderAchat->setVisible(achat);
    const bool creation = IdTypeAction == u"C"_s;
    struct Libelles {
        const char16_t *Fenetre, *Date, *Numero, *Total, *Creation, *Modification;
    };
    // Indexed by the kind's number. The empty entries keep the others at their place: credit notes
    // at 2, quotes at 3, supplier deliveries at 8. Their null Fenetre also marks them as having no
    // captions.
    static const Libelles kinds[] = {
        {},
        {},
        {u"Création / Modification d'un avoir.", u"Date de l'avoir: ", u"N° Avoir: ", u">   Total Avoir   <",
         u"  AVOIR - CRÉATION", u"  AVOIR - MODIFICATION"},
        {u"Création / Modification d'un devis.", u"Date du devis: ", u"N° du devis: ", u">   Total Devis   <",
         u"  DEVIS - CRÉATION", u"  DEVIS - MODIFICATION"},
        {u"Création / Modification d'un bon de livraison.", u"Date du B.L.: ", u"N° de B.L.: ",
         u">   Total Bon de livraison   <", u"  BON DE LIVRAISON - CRÉATION", u"  BON DE LIVRAISON - MODIFICATION"},
        {u"Création / Modification d'un bon de commande.", u"Date de Commande: ", u"N° de commande: ",
         u">   Total Commande   <", u"  BON DE COMMANDE - CRÉATION", u"  BON DE COMMANDE - MODIFICATION"},
        {},
        {},
        {u"Création / Modification d'un BL Fournisseur.", u"Date de Livraison: ", u"N° de livraison: ",
         u">   Total Livraison   <", u"  LIVRAISON FOURNISSEUR - CREATION", u"  LIVRAISON FOURNISSEUR - MODIFICATION"},
    };
    // Invoices are apart because their captions depend on the company's wording, not on the kind
    // alone.
    if (sorte == sortes::Facture) {
        AppliquerLibellesFacture();
    } else if (sorte >= sortes::Avoir && sorte <= sortes::Reappro && kinds[sorte].Fenetre) {
        const Libelles &l = kinds[sorte];
        SetCaption(QString::fromUtf16(l.Fenetre));
        LblDate->SetCaption(QString::fromUtf16(l.Date));
        LblNumDoc->SetCaption(QString::fromUtf16(l.Numero));
        NxHeaderPanel1->SetCaption(QString(32, u' ') + QString::fromUtf16(l.Total));
        GroupHeadLF->SetCaption(QString::fromUtf16(creation ? l.Creation : l.Modification));
    } else if (achat) {
        SetCaption(u"Enregistrement facture achat."_s);
        LblNumDoc->SetCaption(u"N° de pièce: "_s);
        NxHeaderPanel1->SetCaption(QString(24, u' ') + u">   Total Achat   <"_s);
        GroupHeadLF->SetCaption(creation ? u"  SAISIE ACHAT / REPARTITION CHARGES ET TVA [Nouvelle saisie]"_s
                                         : u"  SAISIE ACHAT / REPARTITION CHARGES ET TVA [Modification]"_s);
        // Runs before PresentationAchat, so whatever that function shows or places is not undone
        // afterwards.
        MasquerElements();
        PresentationAchat(*this);
    }
    LblAvoir->setVisible(sorte == sortes::Avoir);
    LblTxtTiersPanHt->SetCaption(sorte == sortes::BonCommande || sorte == sortes::Reappro || achat ? u"Fournisseur: "_s
                                                                                                   : u"Client:"_s);
}

void TListFact::MasquerElements()
{
    // The two panels are already hidden by PresentationFrmLF; what this adds is the second pair of
    // arrows and the model button.
    for (QWidget *w : std::initializer_list<QWidget *>{PnlInsertion, PnlCommandes, BtnMonterBis, BtnDescendreBis,
                                                       BtnCreerModele})
        w->hide();
}

void TListFact::AppliquerLibellesFacture()
{
    // A wording outside 0 to 15 gives nullopt, and the captions already on the form remain.
    const auto l = LibellesEditeurFacture(Principal->IdNommageAffNomDoc);
    if (!l)
        return;
    SetCaption(l->Fenetre);
    LblDate->SetCaption(l->Date);
    LblNumDoc->SetCaption(l->Numero);
    NxHeaderPanel1->SetCaption(l->Total);
    LblAvoir->hide();
    if (IdTypeAction == u"C"_s)
        GroupHeadLF->SetCaption(l->BandeCreation);
    else if (IdTypeAction == u"M"_s)
        GroupHeadLF->SetCaption(l->BandeModification);
}

void TListFact::FormCloseQuery(bool &CanClose)
{
    // Set before the question, so code running while the dialog is open already sees the closing
    // as under way; it goes back to N below if the user stays.
    GlobDdeAbandonLigneCreationYN = u"Y"_s;
    // No question when OkPrFermetureParFrm is set, when a stored document or model is being
    // modified, or when there is no line to lose. For example, a new document with three lines
    // asks, and one with none closes at once.
    if (OkPrFermetureParFrm || IdTypeAction != u"C"_s || NextGrid1->RowCount() == 0) {
        CanClose = true;
        return;
    }
    CanClose = Principal->TskMessageDlgBs(0, u"Abandon"_s, QString(),
                                          u"Attention: Les lignes saisies seront perdues...\r\n\r\nCependant vous avez "
                                          u"la possibilité de terminer ce document et de le modifier par la "
                                          u"suite...\r\n\r\nVoulez-vous quitter la saisie en cours ?"_s,
                                          ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes;
    if (!CanClose)
        GlobDdeAbandonLigneCreationYN = u"N"_s;
}

void TListFact::FormClose()
{
    // The test makes a second call do nothing: the settings are stored once for each FormCreate,
    // before the object is released.
    if (SettingsD) {
        SettingsD->StoreFrom(*this);
        SettingsD.reset();
    }
}

void TListFact::wheelEvent(QWheelEvent *Event)
{
    // One line per wheel event, whatever the size of the turn.
    const int pas = Event->angleDelta().y() < 0 ? 1 : -1;
    // Keeps the row inside the grid: with 5 rows and row 4 selected, a step down gives 5, brought
    // back to 4. The inner max keeps the upper bound at 0 for an empty grid, since std::clamp
    // requires it not to be below the lower one.
    const int ligne = std::clamp(NextGrid1->SelectedRow() + pas, 0, std::max(0, NextGrid1->RowCount() - 1));
    if (NextGrid1->RowCount() > 0)
        NextGrid1->SetSelectedRow(ligne);
    Event->accept();
}

void TListFact::Button4Click() { BtnSqlClick(); }

void TListFact::BtnSqlClick() { OuvrirGenerateurSql(*Principal, *this); }
