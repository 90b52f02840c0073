#pragma once
// The company settings form: identity, legal mentions, VAT regime, bank
// account, stock, printing, due-date and entry options and document
// numbering of a company file, on two page controls side by side. It edits
// the open company's settings row, or prepares a new company file.
//
// Every edit whose name begins with "X" is bound: its Tag is the position of
// its column in TbDoss. Hidden bound edits keep the values that radio
// buttons, check boxes and combos stand for.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

class QGridLayout;
class TKLDDatabase;

class TFrmLwChxDoss : public ui::Form {
    Q_OBJECT
public:
    TFrmLwChxDoss();
    ~TFrmLwChxDoss() override;

    // Request and state fields.
    QString TypSai;      // "INSERT" creates a company file, "UPDATE" edits the open one
    QString OuvDistante; // "P": edit the open company's settings
    QString DejaPasseProtectYN = QStringLiteral("N");
    QString RbtSilence = QStringLiteral("N");
    QString IdMaxListeDossier;
    int IntValMaxDs = 0;
    QString NomBaseInsert, InfoFinCreaParPpa;
    QString SortieSilencieuse;
    QString RecupMvtFicheOuverture, RecupMvtFicheFermeture;
    QString DdeFermFrmDoss, DdeFermFrmAbortValidDoss;

    // Outer page control, holding the two page controls.
    ui::PageControl *sPageControl1;
    ui::TabSheet *sTabSheet1;
    ui::Label *LblEntete;
    ui::Button *BtnAbandonner, *BtnValiderTerminer;

    // Left page control.
    ui::PageControl *PageGaucheGenDtLim;
    ui::TabSheet *PgDossGeneral, *PgDossDtLimNum;
    ui::ComboBox *CbxCivilite;
    ui::Button *BtnPlusCivilite, *BtnSiteWeb;
    // Entry date limit.
    ui::RadioButton *RbtnLimiteOui, *RbtnLimiteNon;
    ui::Edit *EdtLimitSaisie;
    ui::ComboBox *CbxMoisLimite, *CbxAnneeLimite;
    // Start numbers of invoices, quotes, delivery notes and orders.
    ui::Label *LblDmrDoc1, *LblDmrDoc3, *LblDmrDoc4, *LblDmrDoc5;
    // Printed-invoice lock.
    ui::CheckBox *ChkVerrouFre;
    ui::Button *BtnValiderVerrouFre;
    ui::Label *LblVerrouFre;

    // Right page control.
    ui::PageControl *PageDroiteDossDetail;
    ui::TabSheet *Pg1DossCompltTva, *PgDossRib, *PgDossStocks, *PgDossImpressions, *PgDossEchPmts,
        *PgDossSaisieOptions;
    ui::Button *BtnInfoEdtDocs;
    ui::RadioButton *RbtnTvaExo, *RbtnTvaDebits, *RbtnTvaEncaiss;
    ui::CheckBox *ChkAffMentions;
    ui::ComboBox *CbxMentionsTva;
    ui::Button *BtnPlusMentionsTva;
    ui::RadioButton *RbtnBaseHT, *RbtnBaseTTC, *RbtnIntracomOui, *RbtnIntracomNon;
    ui::Label *LblTvaDefaut;
    ui::ComboBox *CbxTvaDefaut;
    ui::Button *BtnPlusSerieTva;
    ui::Button *BtnTesterRib;
    ui::RadioButton *RbtnStkOui, *RbtnStkNon, *RbtnMvtBL, *RbtnMvtFre, *RbtnZoneOui, *RbtnZoneNon,
        *RbtnDec2, *RbtnDec3, *RbtnDec4;
    ui::ComboBox *CbxDuplFre, *CbxDuplDevis, *CbxDuplBL, *CbxDuplBdC;
    ui::PageControl *PgCtrlEch;
    ui::TabSheet *TabDatePrecise, *TabNbJours;
    ui::ComboBox *CbxEch, *CbxModPmt;
    ui::Button *BtnPlusEch, *BtnPlusModPmt;
    ui::CheckBox *ChkMsgTva, *ChkMsgEch, *ChkMsgPmt, *ChkDateJour;
    ui::RadioButton *RbtnInfosDoss, *RbtnInfosDerSai;
    // Number prefixes and suffixes.
    ui::RadioButton *Rbtn4Caracteres, *Rbtn8Caracteres;
    ui::Button *BtnAppliquerMmChx;
    ui::Button *BtnTesterMsg;
    ui::CheckBox *ChkMsgActivDoss, *ChkMsgActivCltFeur, *ChkMsgActivPrdts;
    ui::CheckBox *ChkPnlFloatClient, *ChkPnlFloatFrn, *ChkPnlFloatPrdts;

    // The bound edit of that name, or nullptr.
    ui::Edit *X(const QString &Name) const;
    // The bound edits, in creation order.
    const std::vector<ui::Edit *> &EditsLies() const { return FEditsLies; }

    void Vidage();
    void ParamPourOuvModif();
    // Loads the open company's settings row into the bound edits.
    void ChargementDossierOuvert();
    // The bound edits' texts joined, to tell whether anything changed.
    QString InstantaneFiche() const;
    QString DetermineNmTbTva();

    void InitCbxCiviliteD();
    void MajCbxCiviliteD();
    void InitCbxSModPmtDoss();
    void MajCbxSModPmtDoss();
    void InitCbxSEchPmtDoss();
    void MajCbxSEchPmtDoss();
    void InitCbxMentionsTvaExoDoss();
    void MajCbxMentionsTvaExoDoss();
    void InitCbxTvaD();
    void MajCbxTxTvaD();
    void ChargtValCbxDuplic();

    void BtnSiteWebClick();
    void BtnTesterMsgClick();
    void BtnTesterRibClick();
    void BtnInfoEdtDocsClick();
    void BtnValiderVerrouFreClick();
    void RbtnTvaRegimeClick();

    // Document numbering and the entry date limit.
    void ControleSiSaisiPourNum();
    void CtrlEtFormatDecTxRecupNumDocInit(ui::Edit *Edit);
    QString ControleSortieSiSaisiPourNum();
    void Rbtn4CaracteresClick();
    void Rbtn8CaracteresClick();
    void BtnAppliquerMmChxClick();
    void AffichageDateLimite();
    void CtrlEtFormatDecTxRecup(ui::Edit *Edit);
    // False when the limit date is refused.
    bool EssaiEncodeDateLimite();
    // A "yyyymmdd" text as a date; nothing when it is no valid date.
    std::optional<QDate> AAAAAMMDDToDate(const QString &Texte);
    static std::optional<QDate> AAAAAMMDDToDateEchSansRetourMsg(const QString &Texte);

    // Users and protection of the open company ("Protection" page). Users and
    // the protection switch are written at once, in the global database.
    ui::TabSheet *Pg6DossProtection;
    ui::GroupBox *GpBoxProtection, *GpBoxUtilisateurs;
    ui::RadioButton *RbtnProtectionNon, *RbtnProtectionOui;
    ui::Button *BtnSuppressUtils, *BtnConnexion, *BtnAjout;
    ui::Edit *EdtMdpFrmDoss;               // password of the user who connects
    ui::RadioButton *RbtnNiveauAdmin, *RbtnNiveauStandard;
    ui::Edit *EdtUtilisateur, *EdtMotPasse; // the user to add
    ui::Grid *LWUtils;
    enum { ColUtilsCle, ColUtilsNom, ColUtilsNiveau, ColUtilsId };

    void Pg6DossProtectionShow();
    void MajLWUtils();
    void BtnAjoutClick();
    void BtnSuppressUtilsClick();
    void BtnConnexionClick();
    void RbtnProtectionOuiClick();
    void RbtnProtectionNonClick();
    bool CpteAdminExist();
    bool BloqExist();
    // The level ("A", "U") of the company's user of that key; empty when
    // there is none.
    QString CpteMpdValidTypeB(const QString &IdConnex);

    static const std::vector<QString> &ColonnesTbDoss();
    // The position of TbDoss_<Colonne>; -1 when there is none.
    static int PositionColonne(const QString &Colonne);

    // ---- Saving the settings and creating a company file.
    // The page shown first, set by the opener: the name of one of the pages
    // (PgDossGeneral, Pg1DossCompltTva, ...), "Generalites" or "Complements".
    QString PageDemandee;
    // The archive file name asked by NomFichBddACreer with a prefix.
    QString NomFichSvg;
    // "Valider - Terminer": saves the open company's settings, or creates the
    // company file in "INSERT" mode; closes the form once done.
    void ValiderEtFermeture();
    // The controls into the hidden edits; the per-company registry values
    // that go with them, in the order they are written.
    std::vector<std::pair<QString, QString>> ParamPourEcriture();
    // The snapshot of the bound edits: 1 at opening, 2 at the close request.
    void RecupMvtFicheDoss(int Moment);
    // The statements of the settings row: every column but the four that
    // belong to the row's identity and the wording switches.
    QString SqlMajTbDoss() const;
    QString SqlInsertTbDoss() const;
    // The file names of a new company file: the prefix (or "RirOzAdov",
    // "BaseImpr") followed by its id on four digits and ".kld".
    QString NomFichBddACreer(const QString &DivStr);
    QString NomFichImpACreer(const QString &DivStr);

protected:
    void FormShow() override;
    void FormClose() override;
    void FormCloseQuery(bool &CanClose) override;

private:
    void CreerPagesGauche();
    void CreerPageGeneralites();
    void CreerPageLimitations();
    void CreerPagesDroite();
    void CreerPageComplements();
    void CreerPageRib();
    void CreerPageStocks();
    void CreerPageImpressions();
    void CreerPageEcheances();
    void CreerPageSaisieOptions(ui::TabSheet *Page);
    void CreerEditsCaches();
    void CreerPageProtection();
    // The open company's id, checked to be an integer.
    QString IdSte() const;
    // The level of the user connected to the open company: empty when nobody
    // is, or when the connected user belongs to another company.
    QString NiveauConnecte() const;
    QString NomConnecte() const;
    void ChangerProtection(bool Proteger);
    // Both protection buttons set by the form, their handlers silent.
    void RemettreProtection(bool Oui, bool Non);
    void ConnecterCombos();
    // A bound edit with its label in row Row of Grid; Colonne is its column's
    // short name when it is not the edit's own.
    ui::Edit *EditLie(QWidget *Parent, QGridLayout *Grid, int Row, const QString &Caption,
                      const QString &Name, int MaxLength, const QString &Colonne = {});
    ui::Edit *NouvelEditLie(QWidget *Parent, const QString &Name, int MaxLength, const QString &Colonne);
    // A lookup combo: filled from Table; StoredId says whether the hidden
    // id is followed.
    void RemplirCombo(ui::ComboBox *Combo, const QString &Table);
    void SelectionnerCombo(ui::ComboBox *Combo, const QString &Cache, bool StoredId);
    void ChoixCombo(ui::ComboBox *Combo, const QString &Cache);
    void Info(const QString &Text);
    void ErreurDlg(const QString &Text);
    void RetablirBlanc(ui::Edit *Edit);
    // The checks before anything is written; false when the save is refused.
    bool ControlesAvantEcriture();
    void MajDossierOuvert();
    void CreationDossier();
    // The trimmed text saved into column Position of TbDoss.
    QString ValeurColonne(int Position) const;
    void AppliquerPageDemandee();
    // The database connected, so that a transaction can start on it.
    static TKLDDatabase &Connectee(TKLDDatabase &Database);
    // The register columns between the company name and the reference, with
    // the values both the update and the creation write: empty but the flags.
    static const std::vector<std::pair<QString, QString>> &ColonnesGlobFixes();

    std::vector<ui::Edit *> FEditsLies;
    std::vector<ui::Edit *> FDmrDocs; // start numbers, in the order of the kinds
    std::vector<ui::Edit *> FAvants, FApres;
};
