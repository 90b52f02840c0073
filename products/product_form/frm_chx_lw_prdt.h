#pragma once
// The product and service form: a list page (search, list, row actions) and
// a card page (one product). The main form serves the main window, the line
// dialog and the product tree; the quick-entry copy only the quick invoice
// entry. Both are this one class, told apart by their variant. Its files:
// frm_chx_lw_prdt.cpp (the list's controls), frm_chx_lw_prdt_card_layout.cpp
// (the card's controls), frm_chx_lw_prdt_opening.cpp (opening, floating
// panels, closing), frm_chx_lw_prdt_list.cpp (the list),
// frm_chx_lw_prdt_combos.cpp (lookups, VAT series, number checks),
// frm_chx_lw_prdt_card.cpp (create, modify, delete, cancel, reports, stock)
// and frm_chx_lw_prdt_save.cpp (the save).

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/ui/bars.h"
#include "platform/ui/buttons.h"
#include "platform/ui/caption_panel.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/header_panel.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"
#include "platform/ui/track_bar.h"

class TAppSettingsB;
class TPicturePanel;
namespace images {
class Picture;
}
namespace ui {
class AlertWindow;
}
class QIcon;
class TKLDQuery;
class TPickTarget;
class TFormRequest;

// What differs between the main form and the quick-entry copy.
struct TVarianteFrmPrdt {
    bool CopieRapide;    // the quick-entry copy
    int HauteurDefaut;   // stored height when none is stored
    int HauteurClient;   // design height of the client area
};

class TFrmChxLwPrdtBase : public ui::Form {
    Q_OBJECT
public:
    ~TFrmChxLwPrdtBase() override;

    const TVarianteFrmPrdt Variante;

    // Request fields.
    QString IdCTableTiers;
    QString TypeOuverture; // "N", "S", "D", "T"; empty as "N"
    QString MdfExterne;
    // The form that receives the picked product; null when none does.
    TPickTarget *Cible = nullptr;

    // Working fields.
    QString CbxBlocOuverture_YN, DejaPasseP, Stk_Key_PressYN, DepasseDeblStk, InterroOuvStkDoss;
    QString RecupMvtFicheOuverture, RecupMvtFicheFermeture;
    QString DdeFermFrmPrdt, DdeFermFrmAbortValidPrdt;
    QString LctImgPanelFlt, ValidLanct, DerniereRqLanceePrImprPrdt;
    QString IdMaxListePrdts;
    QString IdSelPrdt, NomRetenuPrdtAvtModif, MsgAlrtActifYN, TableTvaConcerne;
    std::unique_ptr<TAppSettingsB> SettingsB;

    ui::PageControl *sPageControl1;
    ui::TabSheet *sTabSheet1, *sTabSheet2;
    ui::StatusBar *sStatusBar1;

    // Card page.
    ui::HeaderPanel *NxGpHdProduitsCreaModif;
    ui::Button *sSpeedButton3, *sSpeedButton4;
    ui::PageControl *sPageControl2, *sPageControl3;
    ui::TabSheet *sTabSheet3, *sTabSheet4, *sTabSheet9, *sTabSheet5, *sTabSheet7, *sTabSheet6, *sTabSheet8;
    ui::Label *TypSai;
    ui::Edit *XQST_Prdt_Designation, *XQST_Prdt_Code_Int, *XQST_Prdt_Code_Ext, *XQST_Prdt_Qte_StkActuel,
        *XQST_Prdt_Qte_StkInvent;
    ui::Edit *XQST_Prdt_NmIdFr, *XQST_Prdt_Unite, *XQST_Prdt_Tva, *XQST_Prdt_Famille_Prdt, *XQST_Prdt_SsFamPrdt,
        *XQST_Prdt_CpteVte, *XQST_Prdt_Stockable, *XQST_Prdt_Gerer_Stk1Y0N, *XQST_Prdt_Visible,
        *XQST_Prdt_DesignationAchat, *XQST_Prdt_Txt_Msg, *XQST_Prdt_EvalPicto, *XQST_Prdt_EvalFlags,
        *XQST_Prdt_PictoNom, *XQST_Prdt_PictoAffichageYN, *XQST_Prdt_PictoZoomVal, *XQST_Prdt_PictoExtension,
        *XQST_Prdt_PictoWidth, *XQST_Prdt_PictoHeight;
    // The numeric edits, prices first, then the stock levels.
    ui::Edit *XQST_Prdt_Prix_VteHT, *XQST_Prdt_Prix_VteTTC, *XQST_Prdt_Remise, *XQST_Prdt_Prix_Achat,
        *XQST_Prdt_RemiseAchat, *XQST_Prdt_Prix_VteHTMax, *XQST_Prdt_Prix_VteHTMin, *XQST_Prdt_Prix_AchatHTMax,
        *XQST_Prdt_Prix_AchatHTMin, *XQST_Prdt_Stock_alerte, *XQST_Prdt_NivStkMax, *XQST_Prdt_NivStkMin;
    ui::Edit *XQST_Prdt_Reports_Doc[8];
    ui::Memo *XQST_Prdt_Commentaire;
    ui::Label *LblQteStkActuel;
    ui::Button *BtnMajStk;
    ui::ComboBox *CbxFournisseur, *CbxUnite, *CbxTxTva, *CbxFamPrdt, *CbxSsFamPrdt, *CbxCpteVte;
    ui::SpeedButton *BtnPrdtGererFmFeur, *BtnPrdtGererUnite, *BtnPrdtGererTva;
    ui::Button *BtnPrdtGererFmPrdt, *BtnPrdtGererSousFmPrdt, *BtnTesterMsg;
    ui::RadioButton *RbtnPrdtStkOui, *RbtnPrdtStkNon;
    // Report options: kinds 1, 3, 4 and 5, codes 1 to 4 (RbtRepDoc1Chx1 ...).
    ui::RadioButton *RbtRepDoc[4][4];
    ui::TrackBar *TrackBarEval, *TrackBarIcones;
    ui::GroupBox *GbxPrdtPhoto;
    // The card's picture, with its working labels on the hidden page.
    TPicturePanel *PanneauImage;
    ui::AlertWindow *NxAlertProduits;

    // List page.
    ui::HeaderPanel *NxGroupHListe;
    ui::Panel *sPanel2;
    ui::Button *sSpeedButton5, *sSpeedButton6, *sSpeedButton7, *sSpeedButton8;
    ui::SpeedButton *sSpeedButton11, *sSpeedButton9, *sSpeedButton10;
    ui::CheckBox *Aff_Val_STK = nullptr; // main form only
    // The developer's "SQL": the generator with the card's "X" controls.
    ui::Button *BtnSqlNonVisible;
    void BtnSqlNonVisibleClick();
    ui::Panel *NxPanel4;
    ui::Edit *EdtRechPrdt;
    ui::Button *BtnRechercherPrdts, *BtnTtAfficher;
    ui::RadioButton *Radio_Com, *Radio_Cont;
    ui::ComboBox *CbxChxChp;
    ui::CheckBox *ChkGarderSelection;
    ui::Label *LabelValGlobStk = nullptr; // main form only
    ui::Grid *NextGrid1;
    ui::PopupMenu *PpMnPrdtListe;
    ui::MenuItem *PpMnSelectionPrdt, *PpMnModifierPrdt;

    // Floating information panel and picture panel.
    ui::CaptionPanel *FlxPanel, *FlxPanelIMG;
    ui::Label *InfLabelPrixHT, *InfLabelPrixTTC, *InfLabelPrixAchHT, *InfLabelQteStock, *InfLabelRemise,
        *InfLabelStkCde, *LblPnlActions;
    ui::Label *InfLabelImgYN, *InfLabelImgLien, *LblExtension, *LblZoomPnl, *LblPictPnlWidth,
        *LblPictPnlHeight, *LblImgNomPrdt;
    ui::Panel *FloatPnlBas;
    ui::Button *BtnPnlPrdtOuvrir, *BtnPnlPrdtMajStk, *BtnPnlPrdtAjout, *BtnPnlPrdtImg;
    ui::Panel *PnlImgFlt;
    // The preview's own picture and file fields: a preview never changes what
    // the card's picture panel writes.
    ui::Label *ImgPnlFlt;
    ui::Edit *PnlZoomEdit;
    std::unique_ptr<images::Picture> ImagePnl;
    QString FFileNamePnl, FMultiPageFileNamePnl;
    bool FDirtyPnl = false;

    // The card's link and the hidden photo link.
    ui::Edit *XQST_Prdt_SiteWebFichTech, *XQST_Prdt_Lien_Photo;
    ui::SpeedButton *sSpeedButton1, *sSpeedButton2;
    std::unique_ptr<images::Picture> Image1;
    // The link's file dialog; tests put their answer in its place. Empty: cancelled.
    std::function<QString()> ChoisirFichierLien;

    // The spreadsheet menu.
    ui::PopupMenu *PopupMenu1;
    ui::MenuItem *I1, *I2;
    void I1Click();
    void I2Click();

    // Preview and links.
    void LoadFilePnl(const QString &FileName);
    void PnlZoomEditChange();
    void BtnPnlPrdtImgClick();
    void BtnPnlPrdtImgDblClick() {}
    void BtnLanctFtWebExplorerClick();
    void BtnRecupFichierClick();
    void ChargtPhotoPrdt();

    // Opening, panels and closing.
    void OuvertureNormale();
    void OuvertureStock();
    void SpecificiteOuvertureNormale();
    void SpecificiteOuvertureStock();
    QString LanctRegistrePnlFloat(const QString &SouH);
    void ReperagePositionsPnl(const QString &RgPnlLeft, const QString &RgPnlTop);
    void ReperagePositionsPnlIMG(const QString &RgPnlLeft, const QString &RgPnlTop);
    QString RecupMvtFichePrdts(int z1Ouv2Ferm);
    // The next product number into IdMaxListePrdts: the highest plus 1, or 1.
    void SelectMaxListePrdts();
    // The request fields of an opener.
    void AppliquerRequete(const TFormRequest &Requete);
    // Caption buttons: 0 close, 1 maximise, 2 minimise.
    void FlxPanelButtonClick(int Button);
    void FlxPanelIMGButtonClick(int Button);
    void FlxPanelEndAutoDrag();
    void FlxPanelIMGEndAutoDrag();
    void NxBtnAbandonClick() { Close(); }

    // The list.
    void ChargtLwPrdts(const QString &qoa);
    void BtnRechercherPrdtsClick();
    void BtnTtAfficherClick();
    void CbxChxChpChange();
    void ChkGarderSelectionClick();
    void Aff_Val_STKClick();
    void NextGrid1Click();
    void NextGrid1KeyUp(int Key);
    void PnlMiseAZero();
    void NextGrid1DblClick();
    void MajChangementIconEvaluationNG(int IdPrdtLigne, const QString &EvalOuPicto, int SelectionUtils);
    void NxToolButton3Click();
    // The inventory of the selected row: "Màj Stock" and the panel's button.
    void sSpeedButton8Click();
    void BtnPnlPrdtMajStkClick();

    // Lookups of the card.
    void NettoyageCbx();
    void InitCbxTva();
    void InitCbxUnite();
    void InitCbxFamPrdt();
    void InitCbxCpteCptaVte();
    void InitCbxFournisseur();
    void InitSousFamPrdt(const QString &IdSelectFam);
    void InitialisationCbx();
    void MajCbxTxTva();
    void MajCbxUnite();
    void MajCbxFamPrdt();
    void MajCbxSsFamPrdt();
    void MajCbxCpteVte();
    void MajCbxFournisseur();
    void MiseAJourCbx();
    void CbxFamPrdtChange();
    void BtnPrdtGererFmFeurClick();
    void BtnPrdtGererUniteClick();
    void BtnPrdtGererTvaClick();
    void BtnPrdtGererFmPrdtClick();
    void BtnPrdtGererSousFmPrdtClick();
    void BtnTesterMsgClick();
    // The VAT series table whose rates the card offers.
    QString NomTbTvaEtChgtBasclt();
    void VerNumAll(ui::Edit *Edit, QChar &Key, bool Moins, bool Virgul);
    void CtrlEtFormatDec(ui::Edit *Edit, const QString &Formatage, const QString &TypeSortie);

    // Create, modify, delete, cancel.
    void NxBtnCreerClick();
    void NxBtnModifierClick();
    void NxBtnSupprimerClick();
    void NxToolButton1Click();
    void Vidage();
    void RemiseValZero();
    // Report options.
    void MajRbtnReports();
    void ParamPourEcritureReports();
    // Stock.
    QString RecupInterroStkDoss();
    void AutresMajStkEtc();
    void XQST_Prdt_Qte_StkActuelKeyPress(QChar &Key);
    void BtnMajStkClick();
    // The save.
    void NxToolButton2Click();
    void ParamPourEcriture();

protected:
    explicit TFrmChxLwPrdtBase(const TVarianteFrmPrdt &Variante);
    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;
    void FormClose() override;
    void changeEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreerPageFiche();
    void CreerCaracteristiques(QWidget *Page);
    void CreerComplements(QWidget *Page);
    void CreerReports(QWidget *Page);
    void CreerLimitesEtMessages();
    void ConnecterFiche();
    // The opening steps that the list and the stock list share.
    void OuvertureCommune();
    // The six lookups: the combo, the list filled from TslCbx, the stored
    // value selected in it, and the user's choice copied into the carrier.
    void RemplirCbx(ui::ComboBox *Combo);
    void SelectionnerCbx(ui::ComboBox *Combo, ui::Edit *Porteur);
    void ChoixCbx(ui::ComboBox *Combo, ui::Edit *Porteur);
    // The sub-family list of the family shown.
    void InitSousFamPrdtDeLaFamille();
    // The card's report group of a kind from a code; false for another code.
    bool SelectionnerReport(int Groupe, int Code);
    // The automatic switching-on of stock, inside the save's transaction:
    // true when it acted (the registry and the notice follow the commit).
    bool DeblocageFctStock();
    // The save's statement and what goes with it, in one transaction.
    void EcrireFiche(const QString &Mode);
    // Back to the list after a save or a deletion.
    void RetourListe(const QString &Recherche);
    void CreerPageListe();
    void CreerBarreListe(QWidget *Page);
    void CreerRecherche(QWidget *Page);
    void CreerGrille(QWidget *Page);
    void CreerMenuGrille();
    void CreerPanneaux(QWidget *Page);
    void CreerApercu();
    void CreerMenuTableur();
    // The spreadsheet dialog on a page, products preselected.
    // The selected row's picture in the preview (row detail).
    void ApercuLigne(int Row);
    void ConnecterListe();
    // Opening step 1: the search field controls, with no action of theirs.
    void RestaurerChampRecherche();
    void MinimiserApplication();
    // The inventory dialog for a row of the list; whether a count was
    // validated (the dialog then wrote it back into the row and the label).
    bool InventaireLigne(int Row);
    // The same, then the main form reloads its list, the count still shown.
    void InventaireEtRechargement(int Row);
    // One move of the wheel: the selection goes Step rows down.
    void DeplacerSelection(int Step);
    void ReperagePanneau(ui::CaptionPanel &Panel, const QString &RgPnlLeft, const QString &RgPnlTop, int Left, int Top);
    // One row of the list; Valeur: the running stock value, null when not shown.
    void RemplirLigne(int Row, const TKLDQuery &Query, QString *Valeur);
    // Icon n of the list's fifteen.
    static QIcon Icone(int Numero);
    QPointer<QWidget> OldRestore;
};

class TFrmChxLwPrdt final : public TFrmChxLwPrdtBase {
    Q_OBJECT
public:
    TFrmChxLwPrdt();
};

class TZFrmChxLwPrdt final : public TFrmChxLwPrdtBase {
    Q_OBJECT
public:
    TZFrmChxLwPrdt();
};
