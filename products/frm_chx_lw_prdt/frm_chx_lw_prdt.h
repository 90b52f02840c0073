#pragma once
// The product and service form: a list page (search, list, row actions) and
// a card page (one product). The main form serves the main window, the line
// dialog and the product tree; the quick-entry copy only the quick invoice
// entry. Both are this one class, told apart by their variant. Its files:
// frm_chx_lw_prdt.cpp (the controls), frm_chx_lw_prdt_opening.cpp (opening,
// floating panels, closing) and frm_chx_lw_prdt_list.cpp (the list).

#include <QPointer>
#include <QString>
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

class TAppSettingsB;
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
    ui::Label *LblQteStkActuel;
    ui::Button *BtnMajStk;
    ui::GroupBox *GbxPrdtPhoto;

    // List page.
    ui::HeaderPanel *NxGroupHListe;
    ui::Panel *sPanel2;
    ui::Button *sSpeedButton5, *sSpeedButton6, *sSpeedButton7, *sSpeedButton8;
    ui::SpeedButton *sSpeedButton11, *sSpeedButton9, *sSpeedButton10;
    ui::CheckBox *Aff_Val_STK = nullptr; // main form only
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
    void CreerPageListe();
    void CreerBarreListe(QWidget *Page);
    void CreerRecherche(QWidget *Page);
    void CreerGrille(QWidget *Page);
    void CreerMenuGrille();
    void CreerPanneaux(QWidget *Page);
    void ConnecterListe();
    // Opening step 1: the search field controls, with no action of theirs.
    void RestaurerChampRecherche();
    void MinimiserApplication();
    // The inventory dialog for a row of the list.
    void InventaireLigne(int Row);
    // The same, then the main form reloads its list.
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
