#pragma once
// The header step of every document entered by hand: the party, the dates
// and due date, the payment mode, the VAT options and model, the mentions
// and title; "Continuer la saisie" checks the header and hands its values
// to the document editor. The documents saved during one opening in
// creation share one entry sequence and are listed on the second page.
// Its methods are spread by role: frm_list_sai_fre.cpp (layout, opening,
// presentation, list, leaving), _party.cpp, _dates.cpp, _vat.cpp and
// _validation.cpp.

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "app/core/openers/pick_targets.h"
#include "app/core/values/request_kind.h"
#include "documents/editor/editor_hand_over.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

class TAppSettingsE;
class TPrincipal;
class TFormRequest;
struct TDocumentKind;

class TFrmListSaiFre : public ui::Form, public TPartyPickTarget {
    Q_OBJECT
public:
    TFrmListSaiFre();
    ~TFrmListSaiFre() override;

    // The request fields the main window's commands set (entete:: in
    // app/core/openers/form_openers.h), or a document to open or a party to start
    // with, handed over by another form.
    void AppliquerRequete(const TFormRequest &Requete);

    // ---- Controls
    ui::PageControl *sPageControl1;
    ui::TabSheet *sTabSheet1; // list of documents entered
    ui::TabSheet *sTabSheet2; // header
    ui::SpeedButton *NxToolButton5, *NxToolButton6;
    ui::Label *NxGroupHeader1;
    ui::Label *LblRechTiers, *LblNumTiers, *LblIdClt;
    ui::Edit *EdtChxClient;
    ui::Button *sBtnChoixListCltFr, *SBtnCreaNvFRCLOuvFrm;
    ui::GroupBox *GbxAdresse;
    ui::Edit *EdtListARapNom, *EdtRapAdrA, *EdtRapAdrB, *EdtRapCP, *EdtRapVille, *EdtPaysTiers;
    ui::Edit *EdtCiviliteTiers, *EdtTvaTiers, *EdtMemoRechTiers;
    ui::Button *SBtnAjoutTiersAutom, *SBtnSupprAdresseInfosTiers;
    ui::GroupBox *GbxNumero;
    ui::Label *LblNumDoc, *IdRefCrDoc, *IdRefCrDocCopieSur, *LblNomDocX;
    ui::Button *BtnEtatComt;
    ui::CheckBox *ChkChiffrageDoc;
    ui::GroupBox *GbxMentions;
    ui::Edit *EdtInfAdrLivLB;
    ui::Button *sButton2;
    ui::GroupBox *GbxDate;
    ui::Edit *EdtJour;
    ui::ComboBox *CbxMois, *CbxAn;
    ui::GroupBox *GbxModele;
    ui::ComboBox *CbxChoixModele;
    ui::Label *LblMontantFreFr, *LblRefFreFr;
    ui::Edit *EdtMontantFreFr, *EdtRefFreFr;
    ui::GroupBox *GbxTvaCadreTva, *GbxChxHtTtc, *GbxTvaExoMention;
    ui::RadioButton *RbtnChxTvaHT, *RbtnChxTvaTTC, *RbtnChxExoTvaNON, *RbtnChxExoTvaOUI;
    ui::CheckBox *ChkAffTva;
    ui::GroupBox *GbxPmt;
    ui::ComboBox *CbxPmt;
    ui::Button *BtnAjoutModPmt;
    ui::Edit *EdtReportModePmt;
    ui::GroupBox *GbxEch, *Gbdate, *Gbjour;
    ui::Button *BtnJour, *BtnDate, *SBtnParam, *BtnAjoutEch;
    ui::Edit *EdtJourEch;
    ui::ComboBox *CbxMoisEch, *CbxAnEch, *CbxEchJours;
    ui::Label *LblEquivDateEchJours;
    ui::Label *EdtTypeAction, *TypeDoc, *EdtRefSeq;
    ui::SpeedButton *ToolBtnAbandonner, *ToolBtnNvelleSaisie, *ToolBtnEditerListeDoc, *ToolBtnValiderTerminer;
    ui::Grid *NextGrid1;

    // ---- Fields
    int ExistTsl = 0;
    QString DateStringDoc, DateStringEch, DateStringDocBis;
    QString STRG_NM_TIERS;
    QString DejaPasseA = QStringLiteral("Z"), DejaPasseB = QStringLiteral("Z"), DejaPasseL = QStringLiteral("Z");
    int DejaPasseM = 0;
    QString BloqRbtnExoTvaPourMaj = QStringLiteral("N"), BloqRbtnChoixTvaPourMaj = QStringLiteral("N");
    QString MsgAlerteActifYN, MsgAlerteTexte;
    QDate DateFmatIso;
    std::unique_ptr<TAppSettingsE> SettingsE;
    QString IdMaxListeTiersCrAutom;
    QString ChampModeleCbxTypeDoc;
    QString ChampPourPremierNumeroDoc;
    QString PrefDunNouveau, PrefCeNouveau, PrefLAppostLe, PrefCeSeulmt;
    QString TxtPrModifDocValide;
    QString DejaPasse = QStringLiteral("N");
    QString PourMemoTbTva;
    QStringList LstFrs, LstFrsIdent, LstFrsDate, LstFrsMontant;
    TSorteDoc IdTypeDocTrait = sortes::Aucune;
    int IdDocEnModif = 0;
    int IdCltFeurEnModif = 0;
    TTypeTiers IdTypeTiers{};
    QString IdTableDoc, IdTableLigne, IdTableTiers;
    QString IdCpTiers, IdVilleTiers;
    QString IdRbtnListeEnvoi, IdRbtnChoixTva = QStringLiteral("HT"), IdRbtnExoTva, IdAffYNRegimeTva;
    QString IdCbxNbJoursEch, IdPageCtrlEchChx;
    QString LFIdNonListYN2, LFCiv2, LFNom2, LFAdrA2, LFAdrB2, LFCp2, LFVille2, LFPays2;
    int LFIdListA1 = 0, LFIdListB2 = 0;
    QString DateMoisDoc, DateAnneeDoc;
    QString DdeModele = QStringLiteral("N");
    int IdRefModele = 0;
    QString CopieDocX;
    QString IdOuvDocXMvtStk;
    QString RetourChgtTiersMode, RetourChgtTiersEch, RetourChgtTiersOnglet, RetourChgtCcialRpt;
    QString IdMessageHautA, IdMessageHautB;
    QString PourMemoireChxCcialRpt;
    QString IdRefExterneDoc;
    QString IdRefExterneDocStrRegistreAv, IdRefExterneDocStrRegistreAp, IdRefExterneDocStrSqlAv,
        IdRefExterneDocStrSqlAp;
    QString ChpIdDossNmDoc, ChpLstPersNmDoc, RepChpIdDossNmDoc, RepChpLstPersNmDoc;
    QString RetourNomDocument;
    QString TableTvaConcerne;
    QString IdYNAdrLiv = QStringLiteral("N");
    QString StrChxTiersClientFrn;
    QString PourCtrleModifMontantTtc, PourCtrlemodifPmtPartiel, PourCtrlemodifPmtTotal, PourCtrlemodifPmtAttente;
    int IdRefLgTbCmt = 0, IdRefEtat = 0;
    QString IdTxtMemoCmt, IdTxtFichSiteCmt;
    QString IdRefExt2Frm;
    QString IdInfosChiffrageBlBdcYN;
    // The stored header row of the document modified or copied (positions
    // of the loaded row).
    QStringList LigneDoc;
    // The last values handed to the editor.
    TRemiseEditeur DerniereRemise;
    // The party handed over by the opener, taken once the form is shown.
    std::optional<TPickedParty> TiersDepart;

    // ---- Opening, presentation, list and leaving (frm_list_sai_fre.cpp)
    void PresentationFrm();
    void sTabSheet2Show();
    void NommageRefTables();
    void CalculIncrtSiNvDOC();
    void CalculIncrtSiCopieSur();
    void MajIdSeqSiCreation();
    void DeterminerNomDocument();
    void AffichagePrListEtatEtCmt();
    void ControleModifMontant();
    void ModifSiAchatsCode9CM();
    void AffichageCheckBxChiffrage();
    QString DetermineDocValideYN();
    QString DetermineDateJourYN();
    void ParamComportementStk();
    void RafraichListDoc();
    void ToolBtnEditerListeDocClick();
    bool ImpressionListePossible() const;
    void ToolBtnNvelleSaisieClick();
    void NettoyageVidageNvelleSaisie();
    // The editor appends a saved document and shows the list.
    void AjouterDocumentSaisi(const QString &Numero, const QString &Nom, const QString &Date, const QString &Total);

    // ---- Party (frm_list_sai_fre_party.cpp)
    void RecevoirTiers(const TPickedParty &Tiers) override;
    void ChgtChoixTiersMajCtrls(const QString &NvVal) override;
    QString ControleEtatCtrlTiers(const QString &EtatCtrlTiers);
    void ReportDonneeClient(const QString &Qua, int oussa, const QString &OperA, const QString &OperB);
    bool ProcedureClient(const QString &depart);
    void LanctMsgAlerte();
    QString VerifDossLctMsgYN();
    void SelectMaxListeTiersCrAutom();
    void CreationClient();
    void AffichagePrIdEditTiers();
    void AffichagePrListAEditClt();
    void AffichagePrListBEditLiv();
    void EdtChxClientKeyPress(QChar &Key);
    void sBtnChoixListCltFrClick();
    void SBtnCreaNvFRCLOuvFrmClick();
    void SBtnAjoutTiersAutomClick();
    void SBtnSupprAdresseInfosTiersClick();
    void EdtListARapNomKeyPress();
    // The text of the party alert last popped up (the alert window).
    QString AlerteAffichee;

    // ---- Dates, due date and payment (frm_list_sai_fre_dates.cpp)
    void AffichagePrDateDoc();
    void AffichagePrDateEch();
    void AffichagePrMoyPmt();
    void InitCbxSModPmt();
    void MajCbxSModPmt();
    void InitCbxSEchPmt();
    void MajCbxSEchPmt();
    QString MoyDePmtCreation();
    QString EcheanceMajCreation();
    QString IdEchOnglet1D2C();
    void CbxPmtRepercution();
    void CbxEchJoursRepercution();
    void EssaiEncodeDateEch();
    void MontrerModeEch(const QString &Mode, bool Tailles);
    void ChoixModeEch(const QString &Mode);
    void CbxEchJoursChange();
    void CbxPmtChange();
    void CtrlEtFormatDecTxRecup(ui::Edit *Edit);
    void CtrlEtFormatDec(ui::Edit *Edit);
    void SBtnParamClick();
    QDate AAAAAMMDDToDate(const QString &Value);
    QDate AAAAAMMDDToDateEch(const QString &Value);
    void DateCalcMoisEtAnnee(const QString &ValStrIsoDate);

    // ---- VAT options and model (frm_list_sai_fre_vat.cpp)
    QString InterroMsgTbDoss_Msg(const QString &TypeInterro);
    QString TvaRegimeInterDoss();
    QString TvaBaseHtTtcDoss();
    QString TvaAfficheRegimeDoss();
    void AffichagePrMtHTouTTC();
    void AffichagePrExoTvaY_N();
    void AffichageModeleDoc();
    void DeterminerChpModeleSelect();
    void SuiteChangtCbxModeleCtrleTvaGbx();
    void RbtnChxTvaClick(const QString &Base);
    void RbtnChxExoTvaOUIClick();
    void RbtnChxExoTvaNONClick();
    void ChkAffTvaClick();
    void ChkChiffrageDocClick();
    void CbxChoixModeleChange();
    void BtnEtatComtClick();

    // ---- Validation and hand-over (frm_list_sai_fre_validation.cpp)
    void NxToolButton6Click();
    QString VerifDossLimiteSaisieYN();
    QString RecupDateLimiteSaisieYN();
    QString RecupIdMentionTvaSiExo();
    QString NomTbTvaEtChgtBasclt();
    QString SecondControle(const QString &valeur);
    // The additional information dialog.
    void sButton2Click();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;
    void FormClose() override;

private:
    void CreerPageEntete();
    void CreerGroupesGauche(QWidget *Parent, class QVBoxLayout *Colonne);
    void CreerGroupesDroite(QWidget *Parent, class QVBoxLayout *Colonne);
    void CreerPageListe();
    void Relier();
    const TDocumentKind *Sorte() const;
    bool Creation() const;
    bool Modification() const; // "M" and not a copy
    // The picker of parties, when it is registered; false when it is not.
    bool OuvrirSelecteur(bool PageFiche, const QString &Recherche, const QString &Nom);
    void SelectionnerDansCombo(ui::ComboBox *Combo, const QString &Id);
    void RemplirCombo(ui::ComboBox *Combo, const QString &Table);
    void RemplirMoisAns(ui::ComboBox *Mois, ui::ComboBox *Ans);
    void AfficherDateDans(const QString &AAAAMMJJ, ui::Edit *Jour, ui::ComboBox *Mois, ui::ComboBox *Ans);
    bool ValiderDates(QString &DocIso, QString &DocStd, QString &EchIso, QString &EchStd);
    void Remettre(TRemiseEditeur &R, const QString &IdTiers);
    bool FEnregistreSequence = false;
};
