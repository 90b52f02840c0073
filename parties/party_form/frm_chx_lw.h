#pragma once
// The customer and supplier form: a list page (search, grid, floating
// information panel) and a card page, in three variants that differ only by
// the data of their TVarianteTiers: the main form of the main window, the
// picker copy of the document header step and the donation receipt, and
// the quick-entry copy. A pick writes the chosen row through the
// TPartyPickTarget that came with the request, and only into it.

#include <QString>
#include <functional>
#include <memory>

#include "app/core/values/document_kind.h"
#include "app/core/values/request_kind.h"
#include "platform/ui/form.h"

class TPrincipal;
class TPickTarget;
class TAppSettingsC;
class QMenu;
class TPicturePanel;

namespace ui {
class Button;
class AlertWindow;
class CaptionPanel;
class CheckBox;
class ComboBox;
class Edit;
class Memo;
class Grid;
class GroupBox;
class Label;
class MenuItem;
class PageControl;
class Panel;
class PopupMenu;
class RadioButton;
class SpeedButton;
class TabSheet;
class TrackBar;
} // namespace ui

struct TPickedParty;
namespace tiers {
struct Contact;
}

// What sets the three variants apart.
struct TVarianteTiers {
    QString Emetteur;             // the unsaved-changes dialog's emitter
    int HauteurDefaut;            // height when none is stored
    int PanneauGauche, PanneauHaut; // default place of the floating panel
    bool CreationAccentuee;       // the tenant creation header reads "CRÉATION"
    bool Principale;              // the main form: its extra actions and the icon column
    bool SaisieRapide;            // the pick also fills the quick entry's registry values
    QString LibRepertoire, LibExport, Criteres;
};

class TFormRequest;

class TFrmChxLwBase : public ui::Form {
    Q_OBJECT
public:
    TFrmChxLwBase(TPrincipal &Ppal, const TVarianteTiers &Variante);
    ~TFrmChxLwBase() override;

    // The typed opening (TOuvertureListeTiers) and the form to hand the
    // pick to; the target lives only as long as the form.
    void AppliquerRequete(const TFormRequest &Requete);

    // Request fields.
    TTypeTiers IdTypeTiersTrait = sortes_tiers::Clients;
    QString TypeOuvertureTiers;
    TPickTarget *Cible = nullptr;

    // State.
    QString IdCTableTiers, STR_NM_TIERS, NmSingulier, NmPluriel;
    QString Activ_Report_Agd;
    QString RecupMvtFicheOuverture, RecupMvtFicheFermeture;
    QString DdeFermFrm, DdeFermFrmAbortValid;
    QString DerniereRqLanceePrImpr;
    std::unique_ptr<TAppSettingsC> SettingsC;
    // The card's save, run by the unsaved-changes dialog; while there is
    // none the dialog's save refuses, and the card stays open.
    std::function<void()> SauvegardeFiche;

    // Pages.
    ui::PageControl *sPageControl1;
    ui::TabSheet *sTabSheet1, *sTabSheet2;
    ui::Label *TypSai;

    // List page.
    ui::Label *GpHdListeTiers, *LblRechClient;
    ui::Edit *EdtRechClient;
    ui::Button *sButton1, *BtnAfficherTout;
    ui::RadioButton *Rdt_Com, *Rdt_Cont;
    ui::Grid *NextGrid1;
    ui::SpeedButton *NxTbtnAbandon, *NxTbtnCreer, *NxTbtnModifier, *NxTbtnSupprimer,
        *NxTbtnImprimLstTiers, *NxTbtnExport, *BtnChoisir;
    // The developer's "SQL": the generator with the form's "X" controls.
    ui::Button *BtnEcrSql;
    void BtnEcrSqlClick();
    ui::PopupMenu *PpMnTiers;
    // The spreadsheet menu: I1 and I2 on the main form, PupMenExporter and
    // PupMenImporter on the copies.
    ui::PopupMenu *PopupMenu1;
    ui::MenuItem *MenuExporter, *MenuImporter;
    void I1Click();
    void I2Click();
    ui::MenuItem *PpMnSelectionTiers, *PpMnModifierTiers, *NouvelleFacture1, *NouveauDevis1,
        *NouvelleFactureAchat1, *NouvelleCommande1, *EnvoyerMail1, *Reuautitredesdons1;

    // Floating panel.
    ui::CaptionPanel *FlxPanel;
    ui::Label *InfLabelTel, *InfLabelFax, *InfLabelPort, *LblPnlNom, *LblPnlAdresse, *LblPnlCp,
        *LblPnlVille, *InfLabelContact, *LblPnlActions;
    ui::Panel *FloatPnlBas;
    ui::SpeedButton *BtnPnlOuvrirFiche, *BtnPnlCreerFacture, *BtnPnlEnvoiMail, *BtnPnlSelection;

    // Card page. The edits named "X..." are bound by their Tag to the
    // column of that position; XQST_DCF_Contact exists on the main form only.
    ui::Label *GpHdTiersCreation, *LblNomTiers, *LblEchInf;
    ui::PageControl *sPageControl3, *sPageControl2, *PgCtrlTiersEch;
    ui::Edit *XQST_DCF_Nom, *XQST_DCF_Ech_Onglet1D2C, *XQST_DCF_EvalFlags, *XQST_DCF_EvalPicto;
    ui::Edit *XQST_DCF_Civilite, *XQST_DCF_Adr1, *XQST_DCF_Adr2, *XQST_DCF_Adr3, *XQST_DCF_CP, *XQST_DCF_Ville,
        *XQST_DCF_Pays, *XQST_DCF_Tel, *XQST_DCF_Fax, *XQST_DCF_Portable, *XQST_DCF_Mail, *XQST_DCF_Site_web,
        *XQST_DCF_Mode_Rglt, *XQST_DCF_Ech_Rglt, *XQST_DCF_Ccial, *XQST_DCF_Contact = nullptr,
        *XQST_DCF_Siret_siren, *XQST_DCF_Ape, *XQST_DCF_Tva_Int, *XQST_DCF_Nom_liv, *XQST_DCF_Adr1_liv,
        *XQST_DCF_Adr2_liv, *XQST_DCF_CP_liv, *XQST_DCF_Ville_liv, *XQST_DCF_Pays_liv, *XQST_DCF_Visible,
        *XQST_DCF_Rib_Bque, *XQST_DCF_Rib_Guichet, *XQST_DCF_Rib_Compte, *XQST_DCF_Rib_Cle, *XQST_DCF_Rib_NmTire,
        *XQST_DCF_Txt_Msg, *XQST_DCF_Remise, *XQST_DCF_AppTjrsAdrLivY_N, *XQST_DCF_NbDupDoc1, *XQST_DCF_NbDupDoc3,
        *XQST_DCF_NbDupDoc4, *XQST_DCF_NbDupDoc5, *XQST_DCF_PictoNom, *XQST_DCF_PictoAffichageYN,
        *XQST_DCF_PictoZoomVal, *XQST_DCF_PictoExtension, *XQST_DCF_PictoWidth, *XQST_DCF_PictoHeight, *XPubliEdt1,
        *XPubliEdt2, *XDivEdt1, *XDivEdt2;
    // The free values' rename buttons and the names of their captions for
    // the form's party kind.
    ui::SpeedButton *BtnPubliValLibreA, *BtnPubliValLibreB, *BtnPubliValLibreC, *BtnPubliValLibreD;
    QString VDivEdt1, VDivEdt2, VPubliEdt1, VPubliEdt2;
    ui::Memo *XQST_DCF_Comt;
    ui::ComboBox *CbxCiviliteTiers, *CbxModePmt, *CbxTiersNbJoursEch, *CbxCcialRpt;
    ui::ComboBox *CbxDCF_NbDupDoc1, *CbxDCF_NbDupDoc3, *CbxDCF_NbDupDoc4, *CbxDCF_NbDupDoc5;
    ui::SpeedButton *BtnAjoutCivilite, *BtnAjoutModPmt, *BtnAjoutEch, *BtnAjoutCcialRpt, *BtnLanctSiteTiers;
    ui::Button *BtnTstRIB; // "BtnTestRIB" on the copies
    ui::Button *BtnTesterMsg;
    ui::CheckBox *CheckRepertoireAgd, *ChkBxAdrLivr;
    ui::GroupBox *GbxTiersPhoto, *GbxEvaluation, *GbxIcone, *SGbxDuplicataClients, *SGbxDuplicataFournisseurs;
    ui::Label *Base[5], *FlgEva[5], *ImgIconCols;
    ui::TrackBar *TrackBarEval, *TrackBarIcones;
    ui::SpeedButton *BtnFicheAbandon, *BtnFicheValider;
    ui::TabSheet *sPgCtl2TabCtc;
    ui::AlertWindow *NxAlertTiers;
    TPicturePanel *PanneauImage;

    // Contacts page.
    ui::Label *CtcGrpHeader, *LblEtatCtc;
    ui::Grid *CtcNGContacts;
    ui::Edit *CtcEdtNom, *CtcEdtPrenom, *CtcEdtTelephone, *CtcEdtFax, *CtcEdtAdrMail, *CtcEdtPortable,
        *CtcEdtFonction, *CtcTbAdr_IdLgn;
    ui::SpeedButton *CtcXTBtnAnnuler, *CtcXTBtnAjout, *CtcXTBtnModif, *CtcXTBtnSuppr, *CtcXTBtnValider;
    QString IdTypeSaisiesCtc, InfosActivBtnAnnulerValider, CtcClicLgnIdLigneBddCtc, CtcClicLgnIdLignePosNg,
        IdMaxListeAdrCtc;

    // Card state.
    QString IdSelClient, IdMaxListeTiers, NomRetenuAvtModif, MsgAlrtActifYNTiers;
    QString DejaPasse = QStringLiteral("N");

    // Operations other forms and the tests use.
    void PresentationCreaTiersFrm();
    QString LanctRegistrePnlFloat(const QString &SouH);
    void ReperagePositionsPnl(const QString &RgPnlLeft, const QString &RgPnlTop);
    QString RecupMvtFicheTiers(int z1Ouv2Ferm);
    void ChargtLwClts(const QString &qoa);
    void PnlMiseAZero();
    void NextGrid1Click();
    void NextGrid1DblClick();
    void MajChangementIconEvaluationNGTiers(int IdCltLigne, const QString &EvalOuPicto, int SelectionUtils);
    void MajPositionEval(const QString &DepartNGouTB, int PositionEval);
    void NxTbtnImprimLstTiersClick();
    void NxTbtnAbandonClick() { Close(); }
    void NxTbtnSupprTiersClick();
    // Empties every bound control of the card.
    void Vidage();
    // The card prepared for the list's rows: evaluation and icon from the
    // card or reset for a creation, then the opening snapshot.
    void PreparerFiche();

    // The card: lookups, checks and tests.
    void InitCbxCivilite();
    void InitCbxModPmt();
    void InitCbxEchPmt();
    void InitCbxCcialRpt();
    void MajCbxCivilite();
    void MajCbxModPmt();
    void MajCbxEchPmt();
    void MajCbxCcialRpt();
    QString CiviliteCreation();
    QString MoyDePmtCreation();
    QString EcheanceMajCreation();
    QString CcialRptMajCreation();
    void BtnAjoutCiviliteClick();
    void BtnAjoutModPmtClick();
    void BtnAjoutEchClick();
    void BtnAjoutCcialRptClick();
    void ChargtValCbxDuplicTiers();
    void ChkBxAdrLivrClick();
    void VerNumAll(ui::Edit *Edit, QChar &Key, bool Moins, bool Virgul);
    void CtrlEtFormatDec(ui::Edit *Edit, const QString &Formatage, const QString &TypeSortie);
    QString StringRe(const QString &Element) const;
    void BtnTstRIBClick();
    void BtnTesterMsgClick();
    void BtnLanctSiteTiersClick();

    // Create, modify, leave and save.
    void NxTbtnCreationTiersClick();
    void NxTbtnModifierTiersClick();
    void ProceduresCommuneModifOuvCreationTiers();
    void MajAffichageEdtsDivEtPublipost();
    void RenommerValeurLibre(ui::Edit *Edit, const QString &NomValeur);
    void NxToolButton4Click();
    void SelectMaxListeTiers();
    void ParamPourEcritureTiers();
    void NxToolButton5Click();
    void TraitementInfosReportAgd();
    // The card's name, address and numbers, its party and company into the
    // main window's contact fields.
    void CopieTiersVersAgd(const QString &IdTiers);
    QString FctIdMaxListeAgd();

    // Contacts.
    void ChargtLwCltsCtc();
    void VidageCtc();
    void CtcNGContactsClick();
    void CtcTBtnAjoutClick();
    void CtcTBtnModifClick();
    void CtcTBtnSupprClick();
    void CtcTBtnValiderClick();
    void CtcTBtnAnnulerClick();
    void RepartMajInsCtc();
    void ProcedureComInsUpdtCtc();
    void CtcMajTiersSuppCtc();
    // Writes every pending row for the new party IdMaxListeTiers.
    void CtcCreaTiersCreaEnSerieCtc();
    void SelectMaxTbAdrCtc();
    void ActivBtnAnnulerValider();
    void RetourCtcDebut();
    void CtcBlocageEdts();
    void ControleSiContactEnCours(const QString &IdAppelant);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;
    void FormClose() override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreerPageListe();
    void CreerPanneau();
    void CreerMenu();
    void CreerPageFiche();
    void CreerPageMessages(ui::TabSheet *page);
    void CreerPageCoordonnees(ui::TabSheet *page);
    void CreerPageComplements(ui::TabSheet *page);
    void CreerPageContacts(ui::TabSheet *page);
    void CreerPageTexteImage(ui::TabSheet *page);
    void CreerPageLivraison(ui::TabSheet *page);
    void CreerPageImpressions(ui::TabSheet *page);
    void BrancherFiche();
    // A lookup combo filled from its list table, then set for the card's mode.
    void InitCbx(ui::ComboBox *Cbx, const QString &Table);
    void MajCbx(ui::ComboBox *Cbx, const QString &Valeur);
    void CbxChange(ui::ComboBox *Cbx, ui::Edit *Porteur);
    void AjoutListe(const QString &Table, ui::ComboBox *Cbx, void (TFrmChxLwBase::*Init)(),
                    void (TFrmChxLwBase::*Maj)());
    // The company's default payment mode or due term.
    QString ValeurDefautDossier(const QString &Registre, const QString &Colonne);
    // The card's bound edit or memo of a column position.
    QString ValeurColonne(int Position) const;
    void ChargerFiche(int Id);
    void AfficherListeApresSauvegarde();
    tiers::Contact ContactSaisi() const;
    void EcrireContacts(int IdTiers);
    void ExecuterSql(const QString &Table, const QString &Sql);
    void PageFicheChange();
    void Rechercher();
    bool PageListe() const;
    void DeplacerSelection(int delta);
    void TrackBarEvalChange();
    void TrackBarIconesChange();
    void FlxPanelButtonClick(int Button);
    void FlxPanelEndAutoDrag();
    void EcrirePositionPanneau();
    void AfficherPanneau();
    // The selected row as the pick hands it over; false without one.
    bool LigneChoisie(TPickedParty &Tiers) const;
    bool ControleSiSelection();
    void NouveauDocument(TSorteDoc IdTypeDocTrait, TTypeTiers IdTypeTiers, const QString &IdTableTiers);
    void EnvoyerMail1Click();
    void Reuautitredesdons1Click();
    void ActiverSelonFormes();
    void CreerMenuTableur();

    TPrincipal &Ppal;
    TVarianteTiers FVariante;
    QWidget *FRestaurer = nullptr; // the main window, watched while the program is minimised
};

class TFrmChxLw final : public TFrmChxLwBase {
    Q_OBJECT
public:
    explicit TFrmChxLw(TPrincipal &Ppal);
};

class TFrmChxLwBis final : public TFrmChxLwBase {
    Q_OBJECT
public:
    explicit TFrmChxLwBis(TPrincipal &Ppal);
};

class TZFrmChxLwBis final : public TFrmChxLwBase {
    Q_OBJECT
public:
    explicit TZFrmChxLwBis(TPrincipal &Ppal);
};
