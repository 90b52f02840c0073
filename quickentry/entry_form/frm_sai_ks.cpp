// The quick entry's layout, its set-up when shown, the invoice number and
// title, the kept customer, the two grid checks of the print sequence, the
// print launch and the closing.

#include "quickentry/entry_form/frm_sai_ks.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/core/openers/form_openers.h"
#include "app/core/services/now.h"
#include "app/core/openers/print_request.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "quickentry/frm_xx_sai.h"
#include "quickentry/openers.h"

using namespace Qt::Literals::StringLiterals;
using namespace saisierapide;

namespace {

const QString kRemarque = u"Remarque..."_s;

// Parent owns the label. Name matters beyond display: PresentationFrm finds two of these labels
// again by name, so renaming one here means renaming it there.
ui::Label *Texte(QWidget *Parent, const QString &Name, const QString &Caption)
{
    return new ui::Label(Parent, Name, Caption);
}

ui::Button *Petit(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *b = new ui::Button(Parent, Name, Caption);
    // Caps the width so the button stays small in a stretching row: a caption 30 pixels wide gives
    // at most 54.
    b->setMaximumWidth(b->fontMetrics().horizontalAdvance(Caption) + 24);
    return b;
}

// The grid's 46 columns: the TbLg_ names with the prefix XQST_Lg_, then
// the remark and the unused tag column.
const char *const kNomsColonnes[kColonnes] = {
    "NmIdLgDoc", "NmIdDoc", "NmIdCltFeur", "Libre", "Position_LigneP", "NmIdPrdt", "IdPrdtInt", "IdPrdtExt",
    "Position_Seq", "Position_Serie", "Position_TypLgn", "Position_Odd", "Designation", "IdUnite", "Qte",
    "TxtUnite", "Pc_Remise", "RemiseCalcul", "PU_HT", "PU_TTC", "Total_HT", "Total_TTC", "Total_Tva",
    "Code_Tva", "Cbx_Tva", "StockablePrev1Y_2N", "Stockable1Y_2N", "IdStyle", "IdCpta", "Visible", "Annee",
    "Reliquat", "CodeEch", "CodePmt", "TypeTxtDoc", "TypeIdDoc", "ValStk", "Destock", "IdModele", "Tva_NmTb",
    "Imp_NmTb", "DateIsoFmt", "IdSemaine", "IdMois", "ControleS", "TagTimeCell"};

} // namespace

// Creates the controls first, then attaches the handlers: the Brancher methods dereference
// pointers that the Creer methods set, so they must stay after them. Nothing is read from the
// invoice data here; FormShow does that at the first show.
TFrmSaiKs::TFrmSaiKs()
{
    SetCaption(u"Saisie"_s);
    resize(1180, 760);
    setMinimumSize(1000, 640);
    auto *layout = new QVBoxLayout(this);
    // A hidden label used as storage: "C" stands until AppliquerRequete replaces it with the
    // request's value.
    EdtTypeAction = Texte(this, u"EdtTypeAction"_s, u"C"_s);
    EdtTypeAction->hide();

    // Number, date, due date, payment.
    auto *haut = new QHBoxLayout;
    CreerDocument(*haut);
    CreerEcheance(*haut);
    CreerPaiement(*haut);
    // Their entries come after the first show when an archive notice opens
    // the form: sized to their entries whenever these change, they are never
    // cut ("Décembre", "< non déterminé >"). The due date's combos stretch.
    for (ui::ComboBox *c : {CbxMois, CbxAn, CbxPmt})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addLayout(haut);

    // Customer and options.
    auto *milieu = new QHBoxLayout;
    CreerClient(*milieu);
    CreerOptionsTva(*milieu);
    layout->addLayout(milieu);

    CreerLignes(*layout);
    CreerBas(*layout);
    BrancherDocument();
    BrancherClient();
    BrancherGrille();
    // Installed on the application, not on the form, because Qt sends key events to the focused
    // child, such as a cell editor, and a filter on the form alone would not see them there. The
    // destructor takes it off again.
    qApp->installEventFilter(this);
}

// The document number and its date.
void TFrmSaiKs::CreerDocument(QHBoxLayout &Haut)
{
    auto *gbxNum = new ui::GroupBox(this, u"GbxNumDoc"_s, u"Document"_s);
    auto *num = new QGridLayout(gbxNum);
    LblTxtIntituleDocGbBas = Texte(gbxNum, u"LblTxtIntituleDocGbBas"_s, u"Facture N°"_s);
    // Empty until CalculIncrtSiNvDOC writes the bare invoice number. LancementImpression reads the
    // number back from this caption, so no prefix or other text may be added to it.
    IdRefCrDoc = Texte(gbxNum, u"IdRefCrDoc"_s, QString());
    IdRefCrDoc->setStyleSheet(u"font-weight:bold;"_s);
    LblRefExterne = Texte(gbxNum, u"LblRefExterne"_s, QString());
    LblNomDocX = Texte(gbxNum, u"LblNomDocX"_s, QString());
    LblNomDocX->setStyleSheet(u"font-weight:bold;"_s);
    num->addWidget(LblTxtIntituleDocGbBas, 0, 0);
    num->addWidget(IdRefCrDoc, 0, 1);
    num->addWidget(Texte(gbxNum, u"LblTxtRefExt"_s, u"Réf.:"_s), 1, 0);
    num->addWidget(LblRefExterne, 1, 1);
    num->addWidget(LblNomDocX, 2, 0, 1, 2);
    Haut.addWidget(gbxNum);

    GbxDateDoc = new ui::GroupBox(this, u"GbxDateDoc"_s, u"Date document"_s);
    auto *date = new QHBoxLayout(GbxDateDoc);
    EdtJour = new ui::Edit(GbxDateDoc, u"EdtJour"_s);
    // Two characters at most, and the key filter set in BrancherDocument lets only digits through,
    // so typing cannot give more than a two-digit day.
    EdtJour->SetMaxLength(2);
    EdtJour->setAlignment(Qt::AlignCenter);
    EdtJour->setMaximumWidth(36);
    CbxMois = new ui::ComboBox(GbxDateDoc, u"CbxMois"_s);
    CbxAn = new ui::ComboBox(GbxDateDoc, u"CbxAn"_s);
    date->addWidget(EdtJour);
    date->addWidget(CbxMois);
    date->addWidget(CbxAn);
    Haut.addWidget(GbxDateDoc);
}

// The due date: as a date or as a number of days.
void TFrmSaiKs::CreerEcheance(QHBoxLayout &Haut)
{
    GbxDateEchDoc = new ui::GroupBox(this, u"GbxDateEchDoc"_s, u"Echéance - Validité"_s);
    auto *ech = new QGridLayout(GbxDateEchDoc);
    BtnDate = Petit(GbxDateEchDoc, u"BtnDate"_s, u"Date"_s);
    BtnJour = Petit(GbxDateEchDoc, u"BtnJour"_s, u"Jours"_s);
    SBtnParam = Petit(GbxDateEchDoc, u"SBtnParam"_s, u"Param."_s);
    // The date entry and the entry in days each have their own panel on their own row. A mode can
    // then be hidden as a whole, and Qt's layout closes up the row it leaves.
    Gbdate = new ui::Panel(GbxDateEchDoc, u"Gbdate"_s);
    auto *gd = new QHBoxLayout(Gbdate);
    gd->setContentsMargins(0, 0, 0, 0);
    EdtJourEch = new ui::Edit(Gbdate, u"EdtJourEch"_s);
    EdtJourEch->SetMaxLength(2);
    EdtJourEch->setAlignment(Qt::AlignCenter);
    EdtJourEch->setMaximumWidth(36);
    CbxMoisEch = new ui::ComboBox(Gbdate, u"CbxMoisEch"_s);
    CbxAnEch = new ui::ComboBox(Gbdate, u"CbxAnEch"_s);
    gd->addWidget(EdtJourEch);
    gd->addWidget(CbxMoisEch);
    gd->addWidget(CbxAnEch);
    Gbjour = new ui::Panel(GbxDateEchDoc, u"Gbjour"_s);
    auto *gj = new QHBoxLayout(Gbjour);
    gj->setContentsMargins(0, 0, 0, 0);
    CbxEchJours = new ui::ComboBox(Gbjour, u"CbxEchJours"_s);
    BtnAjoutEch = Petit(Gbjour, u"BtnAjoutEch"_s, u"+"_s);
    LblEquivDateEchJours = Texte(Gbjour, u"LblEquivDateEchJours"_s, u"00/00/0000"_s);
    gj->addWidget(Texte(Gbjour, u"LblDelai"_s, u"Délai en jours:"_s));
    gj->addWidget(CbxEchJours, 1);
    gj->addWidget(BtnAjoutEch);
    gj->addWidget(LblEquivDateEchJours);
    ech->addWidget(BtnDate, 0, 0);
    ech->addWidget(BtnJour, 0, 1);
    ech->addWidget(SBtnParam, 0, 2);
    ech->addWidget(Gbdate, 1, 0, 1, 4);
    ech->addWidget(Gbjour, 2, 0, 1, 4);
    // Column 3 holds no button, only the end of the two panels that span four columns. Giving it
    // the stretch keeps the three buttons packed on the left.
    ech->setColumnStretch(3, 1);
    Haut.addWidget(GbxDateEchDoc, 1);
}

// The payment mode.
void TFrmSaiKs::CreerPaiement(QHBoxLayout &Haut)
{
    GbxPmt = new ui::GroupBox(this, u"GbxPmt"_s, u"Mode Paiement"_s);
    auto *pmt = new QHBoxLayout(GbxPmt);
    CbxPmt = new ui::ComboBox(GbxPmt, u"CbxPmt"_s);
    BtnAjoutModPmt = Petit(GbxPmt, u"BtnAjoutModPmt"_s, u"+"_s);
    EdtReportModePmt = new ui::Edit(GbxPmt, u"EdtReportModePmt"_s);
    EdtReportModePmt->hide();
    pmt->addWidget(CbxPmt, 1);
    pmt->addWidget(BtnAjoutModPmt);
    Haut.addWidget(GbxPmt);
}

// The customer: search, pick or create, and the address kept.
void TFrmSaiKs::CreerClient(QHBoxLayout &Milieu)
{
    GbxClient = new ui::GroupBox(this, u"GbxClient"_s, u"Client"_s);
    auto *clt = new QGridLayout(GbxClient);
    EdtChxClient = new ui::Edit(GbxClient, u"EdtChxClient"_s);
    EdtChxClient->SetMaxLength(50);
    sBtnChoixListCltFr = Petit(GbxClient, u"sBtnChoixListCltFr"_s, u"..."_s);
    sBtnChoixListCltFr->setToolTip(u"Chercher un client"_s);
    BtnChoixCreerClt = Petit(GbxClient, u"BtnChoixCreerClt"_s, u"Créer"_s);
    BtnChoixCreerClt->setToolTip(u"Créer un client"_s);
    EdtListARapNom = new ui::Edit(GbxClient, u"EdtListARapNom"_s);
    EdtListARapNom->SetMaxLength(70);
    // The name cannot be typed here; it is set by code, as RecupInfo_Reg_Ouverture does, together
    // with the copy held by the address dialogue FrmXXSai. Typing here would make the two differ.
    EdtListARapNom->SetReadOnly(true);
    EdtListARapNom->setPlaceholderText(u"^ Rechercher ou Modifier une adresse v"_s);
    BtnAutreAdresse = new ui::Button(GbxClient, u"BtnAutreAdresse"_s, u"Modifier l'adresse"_s);
    ChkBox_GarderAdresse =
        new ui::CheckBox(GbxClient, u"ChkBox_GarderAdresse"_s, u"Toujours garder\r\nla même adresse."_s);
    ChkBox_GarderAdresse->setText(u"Toujours garder\nla même adresse."_s);
    clt->addWidget(Texte(GbxClient, u"LblTxtEdtRechTiers"_s, u"Rechercher un client:"_s), 0, 0);
    clt->addWidget(EdtChxClient, 0, 1);
    clt->addWidget(sBtnChoixListCltFr, 0, 2);
    clt->addWidget(BtnChoixCreerClt, 0, 3);
    clt->addWidget(ChkBox_GarderAdresse, 0, 4, 2, 1);
    clt->addWidget(Texte(GbxClient, u"LblClientRetenu"_s, u"Client retenu"_s), 1, 0);
    clt->addWidget(EdtListARapNom, 1, 1);
    clt->addWidget(BtnAutreAdresse, 1, 2, 1, 2);
    clt->setColumnStretch(1, 1);
    // These four carry data of the chosen customer without being shown, so they get no place in
    // the layout. LblIdClt holds the customer's number as text.
    LblIdClt = Texte(GbxClient, u"LblIdClt"_s, QString());
    EdtCiviliteTiers = new ui::Edit(GbxClient, u"EdtCiviliteTiers"_s);
    EdtTvaTiers = new ui::Edit(GbxClient, u"EdtTvaTiers"_s);
    EdtMemoRechTiers = new ui::Edit(GbxClient, u"EdtMemoRechTiers"_s);
    // The list type is spelled out because a braced list mixing labels and edits has no single
    // type the compiler could deduce.
    for (QWidget *w : std::initializer_list<QWidget *>{LblIdClt, EdtCiviliteTiers, EdtTvaTiers, EdtMemoRechTiers})
        w->hide();
    Milieu.addWidget(GbxClient, 1);
}

// The bar code and VAT options, the VAT choices shown on demand.
void TFrmSaiKs::CreerOptionsTva(QHBoxLayout &Milieu)
{
    auto *options = new QVBoxLayout;
    BtnDeroulTva = new ui::Button(this, u"BtnDeroulTva"_s, u"vv  Paramétrage TVA vv"_s);
    ChkCode_Barre = new ui::CheckBox(this, u"ChkCode_Barre"_s, u"Lecture Code Barre"_s);
    ChkCode_Barre->SetChecked(true);
    BtnInfoSaisieRap = new ui::Button(this, u"BtnInfoSaisieRap"_s, u"Code Barre - Ajout Produits"_s);
    options->addWidget(BtnDeroulTva);
    options->addWidget(ChkCode_Barre);
    options->addWidget(BtnInfoSaisieRap);
    Milieu.addLayout(options);

    GbxTvaExoMention = new ui::GroupBox(this, u"GbxTvaExoMention"_s, u"Tva - Exo"_s);
    auto *exo = new QVBoxLayout(GbxTvaExoMention);
    auto *exoBoutons = new QHBoxLayout;
    // Qt makes radio buttons exclusive among those with the same parent. Oui/Non and HT/TTC
    // therefore sit in separate group boxes; under one parent, choosing HT would clear the
    // exemption choice.
    RbtnChxExoTvaOUI = new ui::RadioButton(GbxTvaExoMention, u"RbtnChxExoTvaOUI"_s, u"Oui"_s);
    RbtnChxExoTvaNON = new ui::RadioButton(GbxTvaExoMention, u"RbtnChxExoTvaNON"_s, u"Non"_s);
    RbtnChxExoTvaNON->SetChecked(true);
    exoBoutons->addWidget(RbtnChxExoTvaOUI);
    exoBoutons->addWidget(RbtnChxExoTvaNON);
    exo->addLayout(exoBoutons);
    ChkAffTva = new ui::CheckBox(GbxTvaExoMention, u"ChkAffTva"_s, u"Afficher Mentions Tva."_s);
    exo->addWidget(ChkAffTva);
    GbxChxHtTtc = new ui::GroupBox(this, u"GbxChxHtTtc"_s, u"Tva - Calculs et montants :"_s);
    auto *base = new QVBoxLayout(GbxChxHtTtc);
    RbtnChxTvaHT = new ui::RadioButton(GbxChxHtTtc, u"RbtnChxTvaHT"_s, u"Sur le HT (si prix vte Ht)"_s);
    RbtnChxTvaTTC = new ui::RadioButton(GbxChxHtTtc, u"RbtnChxTvaTTC"_s, u"Sur le TTC (si prix vte Ttc)"_s);
    RbtnChxTvaHT->SetChecked(true);
    base->addWidget(RbtnChxTvaHT);
    base->addWidget(RbtnChxTvaTTC);
    Milieu.addWidget(GbxTvaExoMention);
    Milieu.addWidget(GbxChxHtTtc);
    GbxTvaExoMention->hide();
    GbxChxHtTtc->hide();
}

// The lines.
void TFrmSaiKs::CreerLignes(QVBoxLayout &Page)
{
    cxGrid1 = new ui::Grid(this, u"cxGrid1"_s);
    // All kColonnes columns are created, hidden ones included, because the code reads and writes
    // cells by fixed column index. ColTypLgn, for example, is never shown but decides how both
    // print checks treat a line. Leaving a column out would shift those after it.
    for (int c = 0; c < kColonnes; ++c)
        cxGrid1->AddColumn(QString());
    // The columns the user may see, with their starting widths in pixels. The 260 of
    // ColDesignation is provisional, since FormResize recomputes it from the room left. Both the
    // HT and the TTC columns are listed.
    const struct {
        int Col;
        int Largeur;
    } visibles[] = {{ColIdPrdtExt, 90},  {ColDesignation, 260}, {ColQte, 80},     {ColTxtUnite, 80},
                    {ColRemise, 60},     {ColPuHt, 90},         {ColPuTtc, 90},   {ColTotalHt, 90},
                    {ColTotalTtc, 90},   {ColCbxTva, 110},      {ColIdStyle, 120}, {ColControleS, 150}};
    // Hides every column and gives it a technical title, so index 7 becomes "XQST_Lg_IdPrdtExt".
    // The next loop then shows the twelve listed columns under readable titles. The order matters:
    // with the loops swapped, the whole grid would end up hidden.
    for (int c = 0; c < kColonnes; ++c) {
        cxGrid1->horizontalHeaderItem(c)->setText(u"XQST_Lg_"_s + QString::fromLatin1(kNomsColonnes[c]));
        cxGrid1->setColumnHidden(c, true);
    }
    for (const auto &v : visibles) {
        cxGrid1->horizontalHeaderItem(v.Col)->setText(IntituleColonne(v.Col));
        cxGrid1->setColumnHidden(v.Col, false);
        cxGrid1->setColumnWidth(v.Col, v.Largeur);
    }
    cxGrid1->horizontalHeaderItem(ColIdPrdtExt)->setToolTip(u"Cliquer sur les '...' pour choisir un produit."_s);
    for (int c : {ColQte, ColRemise, ColPuHt, ColPuTtc, ColTotalHt, ColTotalTtc})
        cxGrid1->SetColumnAlignment(c, Qt::AlignRight);
    // The number after the editor kind is the text limit, and the 10 here must agree with the "10
    // caractères" of the hint below. The total columns and ColControleS get no editor here; the
    // remarks in ColControleS are written by ControleEtatListeRMQ.
    cxGrid1->SetColumnEditor(ColIdPrdtExt, ui::Grid::EditorKind::Text, 10);
    cxGrid1->SetColumnEditor(ColDesignation, ui::Grid::EditorKind::Text, 70);
    cxGrid1->SetColumnEditor(ColQte, ui::Grid::EditorKind::Text, 12);
    cxGrid1->SetColumnEditor(ColTxtUnite, ui::Grid::EditorKind::List);
    cxGrid1->SetColumnEditor(ColRemise, ui::Grid::EditorKind::Text, 4);
    cxGrid1->SetColumnEditor(ColPuHt, ui::Grid::EditorKind::Text, 12);
    cxGrid1->SetColumnEditor(ColPuTtc, ui::Grid::EditorKind::Text, 12);
    cxGrid1->SetColumnEditor(ColCbxTva, ui::Grid::EditorKind::List);
    cxGrid1->SetColumnEditor(ColIdStyle, ui::Grid::EditorKind::List);
    // Both columns carry the button, and OnCellButton ignores which cell it came from, so either
    // one leads to LancementFrmProduits.
    for (int c : {ColIdPrdtExt, ColDesignation})
        cxGrid1->SetColumnButton(c, u"Voir Produits"_s);
    // The reference is free text; products come from the picker.
    cxGrid1->SetColumnHint(ColIdPrdtExt, u"Référence libre (10 caractères). Pour un produit de la base : "
                                         u"bouton '...' ou lecture du code-barres."_s);
    cxGrid1->SetColumnTextColor(ColControleS, Qt::red);
    // Otherwise Qt would give the spare width to the last column, against FormResize, which gives
    // it to the designation.
    cxGrid1->horizontalHeader()->setStretchLastSection(false);
    cxGrid1->verticalHeader()->show();
    PopupMenu1 = new ui::PopupMenu(this, u"PopupMenu1"_s);
    ui::MenuItem *ajout = PopupMenu1->AddItem(u"MnuAjoutProduit"_s, u"Ajouter un produit"_s);
    ui::MenuItem *suppr = PopupMenu1->AddItem(u"MnuSupprLigne"_s, u"Supprimer la ligne"_s);
    // Capturing this is sound because the menu is a child of the form and does not outlive it.
    ajout->OnClick = [this] { LancementFrmProduits(); };
    suppr->OnClick = [this] { SuppressionSerie(); };
    cxGrid1->SetPopupMenu(PopupMenu1);
    // The stretch of 1 gives the grid the height left over by the header rows and the totals.
    Page.addWidget(cxGrid1, 1);
}

// Totals and commands.
void TFrmSaiKs::CreerBas(QVBoxLayout &Page)
{
    auto *bas = new QHBoxLayout;
    NextGrid2 = new ui::Grid(this, u"NextGrid2"_s);
    for (const char16_t *t : {u"Tva", u"Taux", u"Total Ht", u"Total Tva"})
        NextGrid2->AddColumn(QString::fromUtf16(t));
    for (int c = 1; c < 4; ++c)
        NextGrid2->SetColumnAlignment(c, Qt::AlignRight);
    NextGrid2->setColumnWidth(0, 50);
    for (int c = 1; c < 4; ++c)
        NextGrid2->setColumnWidth(c, 95);
    NextGrid2->setMaximumHeight(110);
    // 50 + 3 * 95 makes 335 pixels for the four columns, and the extra 24 brings the minimum to
    // 359, so the columns fit without horizontal scrolling.
    NextGrid2->setMinimumWidth(50 + 3 * 95 + 24);
    bas->addWidget(NextGrid2);
    auto *totaux = new QGridLayout;
    LblTotHT = Texte(this, u"LblTotHT"_s, u"0,00"_s);
    LblTotTva = Texte(this, u"LblTotTva"_s, u"0,00"_s);
    LblTotTtc = Texte(this, u"LblTotTtc"_s, u"0,00"_s);
    int r = 0;
    // std::pair turns the literals into plain pointers, so the three pairs have one type although
    // the texts differ in length, which the braced list needs. Title and value share row r, which
    // moves on only in the last statement: the titles are named LblTitreTot0 to LblTitreTot2.
    for (auto [titre, valeur] : {std::pair{u"Total HT :", LblTotHT}, std::pair{u"Total TVA :", LblTotTva},
                                 std::pair{u"Total TTC :", LblTotTtc}}) {
        totaux->addWidget(Texte(this, u"LblTitreTot"_s + QString::number(r), QString::fromUtf16(titre)), r, 0);
        valeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valeur->setMinimumWidth(110);
        valeur->setStyleSheet(u"font-weight:bold;"_s);
        totaux->addWidget(valeur, r++, 1);
    }
    bas->addLayout(totaux);
    bas->addStretch(1);
    BtnSortie = new ui::Button(this, u"BtnSortie"_s, u"Sortir"_s);
    BtnImprimer = new ui::Button(this, u"BtnImprimer"_s, u"Imprimer"_s);
    BtnImprimer->setToolTip(u"Valider, enregistrer et imprimer la facture."_s);
    bas->addWidget(BtnSortie);
    bas->addWidget(BtnImprimer);
    Page.addLayout(bas);
    NxAlertWindow1 = new ui::AlertWindow(this, u"NxAlertWindow1"_s);
}

// The commands, the dates and the payment mode.
void TFrmSaiKs::BrancherDocument()
{
    // Clearing the flag before Close makes FormCloseQuery ask its question again, even when an
    // earlier "No" had left the flag set.
    BtnSortie->OnClick = [this] {
        OkPrFermetureParFrm = false;
        Close();
    };
    BtnImprimer->OnClick = [this] { BtnImprimerClick(); };
    BtnInfoSaisieRap->OnClick = [this] { BtnInfoSaisieRapClick(); };
    BtnDate->OnClick = [this] { BtnModeEchClick(u"1"_s); };
    BtnJour->OnClick = [this] { BtnModeEchClick(u"2"_s); };
    // Captures nothing and changes nothing: it only tells the user which menu holds these
    // settings.
    SBtnParam->OnClick = [] {
        Principal->TskMessageBox(
            0, QString(), QString(),
            u"Pour modifier les paramètres de saisie:\rMenu: \"Fichier\" puis \"Gestion - Paramètres Dossier "
            u"Actif ...\"\rUtilisez les onglets: \"Echéances - Pmts\" et \"Saisie - Options\"."_s,
            kRemarque, 64);
    };
    // Asked once, while the form is built. The handlers are attached in either case, and disabling
    // the buttons is what keeps them from running when no list form is registered.
    const bool listes = TFormOpeners::Instance().Has(formes::ListesDiverses);
    BtnAjoutEch->setEnabled(listes);
    BtnAjoutModPmt->setEnabled(listes);
    BtnAjoutEch->OnClick = [this] {
        AjoutDansListe(*Principal, u"TbEch"_s, CbxEchJours, [this] { InitCbxSEchPmt(); }, [this] { MajCbxSEchPmt(); });
    };
    BtnAjoutModPmt->OnClick = [this] {
        AjoutDansListe(*Principal, u"TbModPmt"_s, CbxPmt, [this] { InitCbxSModPmt(); }, [this] { MajCbxSModPmt(); });
    };
    CbxPmt->OnChange = [this] { CbxPmtChange(); };
    CbxEchJours->OnChange = [this] { CbxEchJoursChange(); };
    // Emptying Key drops the character, so these combos change by picking an entry and never hold
    // a typed text that is not in their list.
    const auto sansFrappe = [](QChar &Key) { Key = QChar(); };
    for (ui::ComboBox *c : {CbxMois, CbxAn, CbxMoisEch, CbxAnEch, CbxEchJours, CbxPmt})
        c->OnKeyPress = sansFrappe;
    // A new month or year moves the document date, so the due date and the VAT series are brought
    // up to date at once. The day does the same when its field is left, since a half-typed day
    // would give a wrong date.
    for (ui::ComboBox *c : {CbxMois, CbxAn})
        c->OnChange = [this] {
            EssaiEncodeDateEch();
            SuivreDateSerieTva();
        };
    // Enter moves to the next control and is then consumed. Digits and backspace pass, anything
    // else is dropped. The range is not checked at this point: "45" can be typed and is left to
    // CtrlEtFormatDecTxRecup when the field is left.
    const auto jour = [this](QChar &Key) {
        if (Key == u'\r') {
            focusNextChild();
            Key = QChar();
        } else if (!(Key.isDigit() || Key == u'\b')) {
            Key = QChar();
        }
    };
    EdtJour->OnKeyPress = jour;
    EdtJourEch->OnKeyPress = jour;
    // White takes back a colour put on the field. The document day returns to white as soon as its
    // text changes, the due day when it is entered again.
    EdtJour->OnChange = [this] { EdtJour->SetColor(Qt::white); };
    EdtJour->OnExit = [this] {
        // This treatment of the typed day comes first, so that the three calls after it find the
        // field in its final state.
        CtrlEtFormatDecTxRecup(EdtJour);
        CbxEchJoursRepercution();
        EssaiEncodeDateEch();
        SuivreDateSerieTva();
    };
    EdtJourEch->OnEnter = [this] { EdtJourEch->SetColor(Qt::white); };
    EdtJourEch->OnExit = [this] { CtrlEtFormatDecTxRecup(EdtJourEch); };
}

// The customer and the VAT options.
void TFrmSaiKs::BrancherClient()
{
    EdtChxClient->OnKeyPress = [this](QChar &Key) { EdtChxClientKeyPress(Key); };
    EdtChxClient->OnExit = [this] { EdtChxClient->SetColor(Qt::white); };
    // With or without a search text, the button opens the full list.
    sBtnChoixListCltFr->OnClick = [this] {
        OuvrirSelecteurClient(false, QString(), QString());
        EdtChxClient->SetText(QString());
    };
    BtnChoixCreerClt->OnClick = [this] {
        // The search text is handed over only while LblIdClt shows "0"; with any other caption,
        // the empty one included, the picker gets an empty text. The search field is cleared
        // afterwards in both cases.
        OuvrirSelecteurClient(true, QString(),
                              LblIdClt->Caption() == u"0"_s ? EdtChxClient->Text().trimmed() : QString());
        EdtChxClient->SetText(QString());
    };
    // Same test as for the list buttons: without a registered picker, both ways to choose or
    // create a customer are greyed.
    const bool pickers = TFormOpeners::Instance().Has(formes::SelecteurTiersRapide);
    sBtnChoixListCltFr->setEnabled(pickers);
    BtnChoixCreerClt->setEnabled(pickers);
    BtnAutreAdresse->OnClick = [this] { BtnAutreAdresseClick(); };
    ChkBox_GarderAdresse->OnClick = [this] { ChkBox_GarderAdresseClick(); };
    BtnDeroulTva->OnClick = [this] { BtnDeroulTvaClick(); };
    // One method serves five controls, and the number tells it which was clicked: 0 and 1 for the
    // exemption, 2 and 3 for the HT or TTC base, 4 for the VAT mention.
    RbtnChxExoTvaOUI->OnClick = [this] { ChangementTva(0); };
    RbtnChxExoTvaNON->OnClick = [this] { ChangementTva(1); };
    RbtnChxTvaHT->OnClick = [this] { ChangementTva(2); };
    RbtnChxTvaTTC->OnClick = [this] { ChangementTva(3); };
    ChkAffTva->OnClick = [this] { ChangementTva(4); };
}

// The lines grid.
void TFrmSaiKs::BrancherGrille()
{
    // The column comes before the row, as in Cell and SetCell but unlike Qt's own item(row,
    // column). Swapping them would still compile, as both are int.
    cxGrid1->OnValidate = [this](int c, int r, const QString &t) { CelluleValidee(c, r, t); };
    cxGrid1->OnEditKeyPress = [this](int c, QChar &k) { cxGridTableView1EditKeyPress(c, k); };
    cxGrid1->OnEditEnter = [this](int c) { cxGridTableView1EditKeyDown(c); };
    cxGrid1->OnEditChange = [this](int c) { cxGridTableView1EditChange(c); };
    cxGrid1->OnCellButton = [this](int, int) { LancementFrmProduits(); };
    cxGrid1->OnMouseWheel = [this](int Delta) { cxGridTableView1MouseWheel(Delta); };
    cxGrid1->OnClick = [this] { cxGridTableView1CellClick(); };
    // Copies the handler as it stands, so OnClick must be assigned first, and a later change to
    // OnClick would not reach the double click.
    cxGrid1->OnDblClick = cxGrid1->OnClick;
}

// Done while the members still exist, since eventFilter reads cxGrid1 for events of the whole
// application.
TFrmSaiKs::~TFrmSaiKs() { qApp->removeEventFilter(this); }

// A key missing from the request takes its default: "1" for both types and "C" for the action. A
// value that is not a number becomes 0 through toInt.
void TFrmSaiKs::AppliquerRequete(const TFormRequest &Requete)
{
    namespace rq = entete;
    IdTypeDocTrait = static_cast<TSorteDoc>(Requete.value(rq::IdTypeDocTrait, u"1"_s).toInt());
    EdtTypeAction->SetCaption(Requete.value(rq::EdtTypeAction, u"C"_s));
    IdTypeTiers = static_cast<TTypeTiers>(Requete.value(rq::IdTypeTiers, u"1"_s).toInt());
}

void TFrmSaiKs::FormShow()
{
    // The set-up runs at the first show only; showing the form again returns here and leaves the
    // entered lines alone. The flag is set before the work, so a show that happens during the
    // set-up does not start it twice.
    if (FPreparee)
        return;
    FPreparee = true;
    // While an archive is being consulted the user is told so, and the button that validates,
    // saves and prints the invoice is taken away.
    if (Principal->ConsultArchiveYN == u"Y"_s) {
        Principal->LctMessageArchiveActif(this);
        BtnImprimer->hide();
    }
    PresentationFrm();
    EdtJour->SetText(AddLeadingZerosDt(QString::number(Maintenant().date().day())));
    EdtJourEch->SetText(EdtJour->Text());
    DejaPasseA = DejaPasseB = DejaPasseL = u"Z"_s;
    DejaPasseM = 0;
    // Must exist before RecupInfo_Reg_Ouverture, which writes the kept address into this
    // dialogue's fields without testing the pointer.
    FrmXXSai = ui::Form::Create<TFrmXXSai>(*this);
    TypeDoc = u"FR"_s;
    IdTableDoc = u"TbFre"_s;
    IdTableLigne = u"TbLgFr"_s;
    IdTableTiers = u"TbCLT"_s;
    FDecimalesPu = DecimalesPu(*Principal);
    CalculIncrtSiNvDOC();
    DeterminerNomDocument();
    AffichagePrDateDoc();
    AffichagePrDateEch();
    AffichagePrMoyPmt();
    AffichagePrMtHTouTTC();
    AffichagePrExoTvaY_N();
    InitCbxTvaL();
    InitCbxUniteL();
    AfficherColonnesBase();
    cxGrid1->SetColumnItems(ColIdStyle, {u"Titre"_s, u"Commentaire"_s, u"Neutre"_s, QString()});
    PreparationGrille();
    // The kept customer comes back only when the registry value exists and is "Y". This stands
    // near the end so that the dialogue, the combos and the grid are ready before a customer is
    // put in.
    if (ExisteRegistreDoss(u"Reg_ChkBox_GarderAdresse"_s) &&
        LectRegistreDoss(u"Reg_ChkBox_GarderAdresse"_s) == u"Y"_s) {
        ChkBox_GarderAdresse->SetChecked(true);
        RecupInfo_Reg_Ouverture();
    }
    // Comes last because the room left for the designation depends on the columns set up above.
    FormResize();
}

void TFrmSaiKs::PresentationFrm()
{
    // When there are no labels for this naming number, the captions given by the constructor stay:
    // "Saisie", "Facture N°" and "Date document".
    if (const auto l = LibellesFacture(Principal->IdNommageAffNomDoc)) {
        SetCaption(l->Titre);
        LblTxtIntituleDocGbBas->SetCaption(l->Numero);
        GbxDateDoc->SetCaption(l->GroupeDate);
    }
    STRG_NM_TIERS = StrChxTiersClientFrn = NomTiers(Principal->IdNommageTiers);
    PrefCeSeulmt = Demonstratif(Principal->IdNommageTiers);
    // Raises the first letter only: "client" gives "Client". An empty word stays empty, as left
    // and mid accept one.
    GbxClient->SetCaption(STRG_NM_TIERS.left(1).toUpper() + STRG_NM_TIERS.mid(1));
    // This label is not kept in a member, so it is looked up by the name CreerClient gave it; if
    // the name is not found, the caption is left as it was.
    if (auto *l = Find<ui::Label>(u"LblTxtEdtRechTiers"_s))
        l->SetCaption(u"Rechercher un "_s + STRG_NM_TIERS + u":"_s);
    if (auto *l = Find<ui::Label>(u"LblClientRetenu"_s))
        l->SetCaption(STRG_NM_TIERS.left(1).toUpper() + STRG_NM_TIERS.mid(1) + u" retenu"_s);
}

void TFrmSaiKs::CalculIncrtSiNvDOC()
{
    // The namespace is needed: inside the class the bare name means this method, which takes no
    // argument, and not the free function that works out the number.
    const int numero = saisierapide::CalculIncrtSiNvDOC(*Principal);
    IdRefCrDoc->SetCaption(QString::number(numero));
    const QString avant = Reglage(u"Doss_AvantId1B"_s, u"TbDoss_AvantId1B"_s, QString());
    const QString apres = Reglage(u"Doss_ApresId1B"_s, u"TbDoss_ApresId1C"_s, QString());
    // Two forms of the number are kept apart: IdRefCrDoc shows the bare number that printing uses,
    // LblRefExterne the one built with the text before and after it.
    IdRefExterneDoc = NumeroVisible(avant, numero, apres);
    LblRefExterne->SetCaption(IdRefExterneDoc);
}

void TFrmSaiKs::DeterminerNomDocument()
{
    // An exception from the settings or the database ends in a message and the form still opens.
    // The name and its label are assigned last, so they then keep their former values.
    try {
        RepChpLstPersNmDoc = Reglage(u"Doss_ChoixLstPersNomDoc1"_s, u"TbDoss_ChoixLstPersNomDoc1"_s, QString());
        QString nom;
        // Any value but "P", a missing setting included, looks the title up by number, "1" by
        // default. With "P" the title is read directly from row 1 of TbIntitule.
        if (RepChpLstPersNmDoc != u"P"_s) {
            RepChpIdDossNmDoc = Reglage(u"Doss_IdDossNmDoc1"_s, u"TbDoss_IdDossNmDoc1"_s, u"1"_s);
            nom = TPrincipal::LectureIdIntitule(sortes::Facture, RepChpIdDossNmDoc);
        } else {
            nom = Principal->InterroX(u"SELECT Designation FROM TbIntitule WHERE IdRef = 1"_s);
        }
        RetourNomDocument = nom;
        LblNomDocX->SetCaption(u"["_s + nom + u"]"_s);
    } catch (const std::exception &) {
        ui::ShowMessage(u"Erreur nom du document rep A - 3810"_s);
    }
}

void TFrmSaiKs::RecupInfo_Reg_Ouverture()
{
    const QString nom = LectRegistreDoss(u"Reg_EdtListARapNom"_s);
    const QString cp = LectRegistreDoss(u"Reg_EdtRapCPText"_s);
    const QString ville = LectRegistreDoss(u"Reg_EdtRapVilleText"_s);
    // Name, postcode and town are needed together. If one is missing nothing is restored, not even
    // the customer's number, so an incomplete address never reaches the invoice from here.
    if (nom.isEmpty() || cp.isEmpty() || ville.isEmpty())
        return;
    const QString id = LectRegistreDoss(u"Reg_LblIdClt"_s);
    // The customer is selected before the saved texts are written, so those texts win over
    // whatever ChgtChoixTiersMajCtrls puts in the same fields. In the other order, an address
    // changed by hand could be lost.
    if (!id.isEmpty()) {
        LblIdClt->SetCaption(id);
        ChgtChoixTiersMajCtrls(id);
    }
    EdtChxClient->SetText(QString());
    EdtListARapNom->SetText(nom);
    FrmXXSai->EdtListARapNom->SetText(nom);
    EdtCiviliteTiers->SetText(LectRegistreDoss(u"Reg_EdtCiviliteTiers"_s));
    // Each row ties a string of this form to the dialogue field showing it and to its registry
    // value. The loop writes one value to both, so form and dialogue start equal; a new address
    // field needs a row here.
    const struct {
        QString *Champ;
        ui::Edit *Dialogue;
        const char16_t *Registre;
    } adresse[] = {
        {&EdtRapAdrAText, FrmXXSai->EdtRapAdrA, u"Reg_EdtRapAdrAText"},
        {&EdtRapAdrBText, FrmXXSai->EdtRapAdrB, u"Reg_EdtRapAdrBText"},
        {&EdtRapCPText, FrmXXSai->EdtRapCP, u"Reg_EdtRapCPText"},
        {&EdtRapVilleText, FrmXXSai->EdtRapVille, u"Reg_EdtRapVilleText"},
        {&EdtPaysTiersText, FrmXXSai->EdtPaysTiers, u"Reg_EdtPaysTiersText"},
    };
    for (const auto &a : adresse) {
        *a.Champ = LectRegistreDoss(QString::fromUtf16(a.Registre));
        a.Dialogue->SetText(*a.Champ);
    }
    EdtTvaTiers->SetText(LectRegistreDoss(u"Reg_EdtTvaTiers"_s));
    EdtMemoRechTiers->SetText(LectRegistreDoss(u"Reg_EdtMemoRechTiers"_s));
    // A missing or non-numeric registry value gives 0 here, while the texts below are taken as
    // they are read.
    LFIdListA1 = LectRegistreDoss(u"Reg_LFIdListA1"_s).toInt();
    LFCiv2 = LectRegistreDoss(u"Reg_LFCiv2"_s);
    LFNom2 = LectRegistreDoss(u"Reg_LFNom2"_s);
    LFAdrA2 = LectRegistreDoss(u"Reg_LFAdrA2"_s);
    LFAdrB2 = LectRegistreDoss(u"Reg_LFAdrB2"_s);
    LFCp2 = LectRegistreDoss(u"Reg_LFCp2"_s);
    LFVille2 = LectRegistreDoss(u"Reg_LFVille2"_s);
}

bool TFrmSaiKs::ControleEtatListeTVA()
{
    // True means that something is missing. It stops at the first product line ("P") whose VAT is
    // empty or undetermined, or whose quantity is empty. Other lines are skipped, so a grid
    // without products gives false. No cell is marked, unlike in ControleEtatListeRMQ.
    for (int r = 0; r < cxGrid1->RowCount(); ++r) {
        if (cxGrid1->Cell(ColTypLgn, r) != u"P"_s)
            continue;
        const QString tva = cxGrid1->Cell(ColCbxTva, r);
        if (tva.isEmpty() || tva == u"< non déterminé >"_s || cxGrid1->Cell(ColQte, r).isEmpty())
            return true;
    }
    return false;
}

bool TFrmSaiKs::ControleEtatListeRMQ()
{
    // True means that at least one line needs attention. The loop does not stop at the first one,
    // so that each faulty line gets its remark in a single pass.
    bool r = false;
    // Only the price of the active base is required: on a TTC invoice an empty HT price is no
    // fault, and the reverse.
    const int prix = BaseTtc() ? ColPuTtc : ColPuHt;
    for (int i = 0; i < cxGrid1->RowCount(); ++i) {
        const bool produit = cxGrid1->Cell(ColTypLgn, i) == u"P"_s;
        if (!produit) {
            // A line that is not a product but has both a reference and a designation looks like a
            // product left unfinished. With only one of the two it passes, as a plain comment line
            // does.
            if (!cxGrid1->Cell(ColIdPrdtExt, i).isEmpty() && !cxGrid1->Cell(ColDesignation, i).isEmpty()) {
                cxGrid1->SetCell(ColControleS, i, u"Ligne incomplète"_s);
                r = true;
            }
            continue;
        }
        // A remark already present counts as a fault by itself. It is tested before the writes
        // below, and this method never clears one, so a corrected line keeps failing until its
        // remark is removed.
        if (!cxGrid1->Cell(ColControleS, i).isEmpty())
            r = true;
        if (cxGrid1->Cell(prix, i).isEmpty()) {
            cxGrid1->SetCell(ColControleS, i, u"Renseigner PU"_s);
            r = true;
        }
        // Runs after the price test and writes to the same cell: with both missing, "Renseigner
        // PU" is replaced and the user reads "Renseigner Quantité".
        if (cxGrid1->Cell(ColQte, i).isEmpty()) {
            cxGrid1->SetCell(ColControleS, i, u"Renseigner Quantité"_s);
            r = true;
        }
    }
    return r;
}

void TFrmSaiKs::LancementImpression()
{
    // The list is emptied first so that the print request holds this invoice alone. Without a
    // registered print engine the method ends silently, with the number already in the list.
    LstFrs.clear();
    LstFrs << IdRefCrDoc->Caption();
    if (!TFormOpeners::Instance().Has(formes::MoteurImpression))
        return;
    TFormOpeners::Instance().Open(*Principal, formes::MoteurImpression,
                                  RequeteImpression(EntreesDeTextes(LstFrs), 1, sortes::Facture,
                                                    Principal->DOSS_SCDECR_IMPR));
}

void TFrmSaiKs::BtnInfoSaisieRapClick()
{
    // The separator is reused between the paragraphs. The limit of 450 lines is plain text here,
    // not taken from a constant, so a change of the limit must be carried over by hand.
    const QString ligne = u"-----------------------------------------------------------------------\r\n"_s;
    Principal->TskMessageBox(
        0, QString(), QString(),
        u"Si vous disposez d'un lecteur code-barres \r\n(Lecteur à brancher sur une prise USB de votre pc et "
        u"compatible code-barres EAN13)\r\n"_s +
            ligne +
            u"Celui-ci pourra servir à ajouter des produits à partir de la colonne désignation.\r\nScanner un "
            u"code-barre équivaut à une saisie clavier, il faut si possible contrôler la position du texte.\r\n"_s +
            ligne +
            u"Le type de code-barres utilisé est l'EAN13 - Code barre classique utilisé sur tous les produits du "
            u"commerce.\r\nEAN13 est reconnu par la plupart des lecteurs (celui-ci devra préalablement être "
            u"paramétré).\r\nPour cela utiliser le mode d'emploi du lecteur - choisir EAN13.\r\n"_s +
            ligne +
            u"Pour Ajouter un produit de la base de données: \r\nDans la colonne Réf ou Désignation cliquer sur le "
            u"bouton de commande contenant les '...' à droite de chaque colonne.\r\nLe clic droit directement sur "
            u"la grille permet aussi d'ajouter (ou de supprimer) un produit. Saisie limitée à 450 lignes.\r\n "_s,
        kRemarque, 64);
}

void TFrmSaiKs::FormCloseQuery(bool &CanClose)
{
    // The question is put only when lines were entered and it has not been put already. Otherwise
    // CanClose keeps the value it came with. The flag is set before the dialog opens, so closing
    // again does not ask a second time.
    if (!OkPrFermetureParFrm && DernLigne_UtilsId() > 0) {
        OkPrFermetureParFrm = true;
        const int r = Principal->TskMessageDlgBs(
            0, QString(), QString(),
            u"Attention: Les lignes saisies seront perdues...\r\n\r\nVoulez-vous quitter la saisie en cours ?"_s,
            ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0);
        // Only an explicit "No" keeps the form open; any other result lets it close.
        CanClose = r != ui::mrNo;
    }
}

void TFrmSaiKs::FormClose()
{
    // The pointer is tested because the dialogue is created in FormShow, so a form closed without
    // having been shown has none. Closing comes before reset, which destroys it.
    if (FrmXXSai)
        FrmXXSai->close();
    FrmXXSai.reset();
    LstFrs.clear();
    LstFrsIdent.clear();
    LstFrsDate.clear();
    LstFrsMontant.clear();
}

void TFrmSaiKs::FormResize()
{
    // "Désignation" takes the width the other shown columns leave (the
    // hidden price and total columns are as wide as the shown ones).
    int autres = 2;
    for (int c : {ColIdPrdtExt, ColQte, ColTxtUnite, ColRemise, ColPuHt, ColTotalHt, ColCbxTva, ColIdStyle,
                  ColControleS})
        autres += cxGrid1->columnWidth(c);
    // With the HT columns at their starting widths the others take 870 + 2 = 872 pixels: a
    // viewport of 1100 leaves 228 for the designation. At 1000 only 128 would be left, so the
    // floor of 160 applies and the grid scrolls sideways.
    cxGrid1->setColumnWidth(ColDesignation, std::max(160, cxGrid1->viewport()->width() - autres));
}

// Receives the events of every object in the application, so each branch must first narrow down to
// this form. It only observes: the event always goes on to the base class, and no key is taken
// from its control.
bool TFrmSaiKs::eventFilter(QObject *Watched, QEvent *Event)
{
    // Every key released in this form reaches the barcode collector, also
    // while a cell is edited.
    if (Event->type() == QEvent::Resize && Watched == cxGrid1->viewport())
        FormResize();
    // A release that no control takes is offered to its parents in turn:
    // it counts once, at the first control that sees it.
    if (Event->type() == QEvent::KeyRelease) {
        auto *w = qobject_cast<QWidget *>(Watched);
        auto *k = static_cast<QKeyEvent *>(Event);
        // The same event address alone proves nothing, since a later event may reuse it; the new
        // receiver must also be an ancestor of the last one. A release seen by a cell editor, then
        // by the grid and the form, thus counts once, while a new release at the editor counts
        // again.
        const bool relaye = Event == FDerniereTouche && FDernierRecepteur && w && w != FDernierRecepteur &&
                            w->isAncestorOf(FDernierRecepteur);
        // The window test leaves out keys released in other windows, such as the address dialogue,
        // and the repeat test keeps a held key from being counted many times.
        if (w && w->window() == this && !k->isAutoRepeat() && isVisible() && !relaye) {
            FDerniereTouche = Event;
            FDernierRecepteur = w;
            ui::RunHandler([&] { FormKeyUp(k->key()); });
        }
    }
    return ui::Form::eventFilter(Watched, Event);
}
