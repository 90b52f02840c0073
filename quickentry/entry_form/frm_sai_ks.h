#pragma once
// "Saisie": the quick invoice entry. One screen from the header (number,
// date, customer, payment and due terms, VAT options) through a grid of up
// to 500 lines typed, picked or scanned by their EAN13 barcode, with the
// totals per VAT rate, to the print button, which validates, writes the
// invoice in one transaction, prints it and closes the form.
//
// The handlers are split by role: frm_sai_ks.cpp the layout, the set-up and
// the closing; _header.cpp the dates, payment, due date, customer and VAT
// options; _grid.cpp the lines, products and barcodes; _print.cpp the print
// sequence.

#include <QPointer>
#include <memory>

#include "app/core/openers/pick_targets.h"
#include "app/core/values/request_kind.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"
#include "quickentry/entry_rules.h"
#include "quickentry/invoice_writer.h"
#include "quickentry/work_table.h"

class QHBoxLayout;
class QVBoxLayout;
class TFormRequest;
class TFrmXXSai;

class TFrmSaiKs : public ui::Form, public TPartyPickTarget, public TProductPickTarget {
    Q_OBJECT
public:
    TFrmSaiKs();
    ~TFrmSaiKs() override;

    void AppliquerRequete(const TFormRequest &Requete);

    // Request fields.
    TSorteDoc IdTypeDocTrait = sortes::Facture;
    ui::Label *EdtTypeAction; // hidden: "C"
    TTypeTiers IdTypeTiers = sortes_tiers::Clients;

    // Header.
    ui::Label *LblTxtIntituleDocGbBas, *IdRefCrDoc, *LblRefExterne, *LblNomDocX;
    ui::GroupBox *GbxDateDoc, *GbxDateEchDoc, *GbxClient, *GbxPmt, *GbxTvaExoMention, *GbxChxHtTtc;
    ui::Edit *EdtJour, *EdtJourEch;
    ui::ComboBox *CbxMois, *CbxAn, *CbxMoisEch, *CbxAnEch, *CbxEchJours, *CbxPmt;
    ui::Panel *Gbdate, *Gbjour;
    ui::Label *LblEquivDateEchJours;
    ui::Button *BtnDate, *BtnJour, *BtnAjoutEch, *BtnAjoutModPmt, *SBtnParam;
    ui::Edit *EdtReportModePmt;
    ui::Edit *EdtChxClient, *EdtListARapNom;
    ui::Button *sBtnChoixListCltFr, *BtnChoixCreerClt, *BtnAutreAdresse;
    ui::CheckBox *ChkBox_GarderAdresse;
    ui::Label *LblIdClt;
    ui::Edit *EdtCiviliteTiers, *EdtTvaTiers, *EdtMemoRechTiers;
    ui::AlertWindow *NxAlertWindow1;
    ui::Button *BtnDeroulTva;
    ui::RadioButton *RbtnChxExoTvaOUI, *RbtnChxExoTvaNON, *RbtnChxTvaHT, *RbtnChxTvaTTC;
    ui::CheckBox *ChkAffTva;
    ui::CheckBox *ChkCode_Barre;

    // Lines and totals.
    ui::Grid *cxGrid1;
    ui::PopupMenu *PopupMenu1;
    ui::Grid *NextGrid2;
    ui::Label *LblTotHT, *LblTotTva, *LblTotTtc;
    ui::Button *BtnSortie, *BtnImprimer, *BtnInfoSaisieRap;

    // Fields filled at opening.
    QString TypeDoc, IdTableDoc, IdTableLigne, IdTableTiers;
    QString STRG_NM_TIERS, StrChxTiersClientFrn, PrefCeSeulmt;
    QString IdRefExterneDoc, RepChpLstPersNmDoc, RepChpIdDossNmDoc, RetourNomDocument;
    QStringList LstFrs, LstFrsIdent, LstFrsDate, LstFrsMontant;
    // Closing asks the loss question only once the exit button cleared it.
    bool OkPrFermetureParFrm = true;
    // Busy: printing, or the product picker open; the print button waits.
    bool TEMP_FRM_PRDT = false;
    QString DejaPasseA = QStringLiteral("Z"), DejaPasseB = QStringLiteral("Z"), DejaPasseL = QStringLiteral("Z");
    int DejaPasseM = 0;
    QString IdOuvDocXMvtStk = QStringLiteral("1");

    // Dates, payment, due date.
    QString IdCbxNbJoursEch, RetourChgtTiersEch, RetourChgtTiersMode = QStringLiteral("0");
    QString RetourChgtTiersOnglet = QStringLiteral("1"), IdPageCtrlEchChx;
    QString DateStringDoc, DateStringEch;

    // Customer.
    QString EdtRapAdrAText, EdtRapAdrBText, EdtRapCPText, EdtRapVilleText, EdtPaysTiersText;
    QString IdCpTiers, IdVilleTiers, MsgAlerteActifYN, MsgAlerteTexte;
    QString LFNom2, LFAdrA2, LFAdrB2, LFCp2, LFVille2, LFPays2, LFCiv2;
    int LFIdListA1 = 0;

    // VAT.
    QString IdRbtnExoTva = QStringLiteral("52"), IdRbtnChoixTva = QStringLiteral("HT"), IdAffYNRegimeTva;
    QString BloqRbtnExoTvaPourMaj = QStringLiteral("N"), BloqRbtnChoixTvaPourMaj = QStringLiteral("N");
    QString NOM_UNIQ_TB_TVA;

    // Grid.
    int FcsCols = 0, FcsRows = 0;
    // The value of that cell was refused: the next remark written takes the
    // focus back to it.
    bool FRetourCellule = false;
    QString TxtErreur, POUR_MEMO_IDPOS_LGN, PASSAGE_SCAN_YN, ID_ROW_RCP_PRDT;
    saisierapide::TCollecteurCodeBarre Div_Str_Frm_Kup;
    saisierapide::TTotaux Totaux;

    // The address dialog, alive as long as this form.
    std::unique_ptr<TFrmXXSai> FrmXXSai;

    // Set-up (frm_sai_ks.cpp).
    void PresentationFrm();
    void CalculIncrtSiNvDOC();
    void DeterminerNomDocument();
    void RecupInfo_Reg_Ouverture();
    // A product line lacks its VAT rate or its quantity.
    bool ControleEtatListeTVA();
    // Some line is incomplete (its remark column says why).
    bool ControleEtatListeRMQ();
    void LancementImpression();
    void BtnInfoSaisieRapClick();

    // Header (frm_sai_ks_header.cpp).
    QString Reglage(const QString &Registre, const QString &Colonne, const QString &Defaut);
    void AffichagePrDateDoc();
    void AffichagePrDateEch();
    void AffichagePrMoyPmt();
    void InitCbxSModPmt();
    void MajCbxSModPmt();
    void InitCbxSEchPmt();
    void MajCbxSEchPmt();
    void CbxPmtRepercution();
    void CbxEchJoursRepercution();
    void EssaiEncodeDateEch();
    void AfficherEcheance(const QDate &Ech, bool Terme);
    void AfficherModeEch(const QString &Mode);
    void CbxPmtChange();
    void CbxEchJoursChange();
    void BtnModeEchClick(const QString &Code);
    void CtrlEtFormatDecTxRecup(ui::Edit *Edit);
    QString ControleEtatCtrlTiers(const QString &EtatCtrlTiers);
    void EdtChxClientKeyPress(QChar &Key);
    bool ProcedureClient(const QString &depart);
    void ReportDonneeClient(const QString &Qua, int oussa, const QString &OperA, const QString &OperB);
    void OuvrirSelecteurClient(bool PageFiche, const QString &Recherche, const QString &Nom);
    void RecevoirTiers(const TPickedParty &Tiers) override;
    void RetenirTiers(const TPickedParty &Tiers);
    void ChgtChoixTiersMajCtrls(const QString &NvVal) override;
    void ChkBox_GarderAdresseClick();
    void BtnAutreAdresseClick();
    void AffichagePrMtHTouTTC();
    void AffichagePrExoTvaY_N();
    void BtnDeroulTvaClick();
    void ChangementTva(int Controle);
    QString NomTbTvaEtChgtBasclt();
    QString RecupIdMentionTvaSiExo();
    bool BaseTtc() const;
    void AfficherColonnesBase();

    // Grid (frm_sai_ks_grid.cpp).
    void PreparationGrille();
    saisierapide::Lignes LireGrille() const;
    void EcrireGrille(const saisierapide::Lignes &L);
    int DernLigne_UtilsId() const;
    int ReindexColsPos(int ColIdx) const;
    void InitCbxTvaL();
    // The series chosen again for the date as typed; when it changes, the
    // rate list and the lines follow it.
    void SuivreDateSerieTva();
    void ChargerTauxSerie();
    void InitCbxUniteL();
    void Remarque(const QString &Texte);
    void SetFocusRow();
    void CelluleValidee(int Colonne, int Ligne, const QString &Texte);
    void TentativesCalculs(int LigneEnCours, const QString &QuoiAffiche, const QString &ValAffiche);
    void AnnulerLigne(bool ViderPrix);
    void CbxTxTvaSChange(const QString &TxtCbxTva);
    void CbxChoixUniteChange(const QString &Texte);
    void CbxStyleSChange(const QString &Texte);
    void cxGridTableView1EditKeyPress(int Colonne, QChar &Key);
    void cxGridTableView1EditKeyDown(int Colonne);
    void cxGridTableView1EditChange(int Colonne);
    void cxGridTableView1MouseWheel(int Delta);
    void cxGridTableView1CellClick();
    void CalcTvaSql();
    void LW_Vers_TBProvK(int Depart);
    void TbProv_Vers_LWK();
    void LancementFrmProduits();
    void RecevoirProduit(const QString &IdProduit) override;
    void RecuperationProduits(const QString &StrIdProduit);
    int PosLigne_QteProduit() const;
    void SuppressionSerie();
    void FormKeyUp(int Key);
    void RetirerCodeSaisi(const QString &Code);

    // Print (frm_sai_ks_print.cpp).
    void BtnImprimerClick();
    void Prevalidation();
    void ControlerDates(QDate &Doc, QDate &Ech);
    void RemplirFacture(const QDate &Doc, const QDate &Ech, bool Livraison);
    QString SecondControle(const QString &valeur);
    saisierapide::TFactureRapide Facture;

protected:
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;
    void FormClose() override;
    void FormResize() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The layout, one panel at a time, then the handlers.
    void CreerDocument(QHBoxLayout &Haut);
    void CreerEcheance(QHBoxLayout &Haut);
    void CreerPaiement(QHBoxLayout &Haut);
    void CreerClient(QHBoxLayout &Milieu);
    void CreerOptionsTva(QHBoxLayout &Milieu);
    void CreerLignes(QVBoxLayout &Page);
    void CreerBas(QVBoxLayout &Page);
    void BrancherDocument();
    void BrancherClient();
    void BrancherGrille();

    QString FIdClientValide; // the customer id the writer takes
    int FDecimalesPu = 2;
    QDate FDateDocSuivie; // the document date of the last due date computation
    bool FPreparee = false;
    // The key release last counted and the control it reached first.
    const QEvent *FDerniereTouche = nullptr;
    QPointer<QWidget> FDernierRecepteur;
};
