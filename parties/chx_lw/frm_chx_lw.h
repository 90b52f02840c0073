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

#include "platform/ui/form.h"

class TPrincipal;
class TPickTarget;
class TAppSettingsC;
class QMenu;

namespace ui {
class Button;
class CaptionPanel;
class CheckBox;
class Edit;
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

class TFrmChxLwBase : public ui::Form {
    Q_OBJECT
public:
    TFrmChxLwBase(TPrincipal &Ppal, const TVarianteTiers &Variante);
    ~TFrmChxLwBase() override;

    // Request fields.
    int IdTypeTiersTrait = 1;
    QString TypeOuvertureTiers;
    QString RetourTable, FrmDde, FRM_RETOUR;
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
    ui::PopupMenu *PpMnTiers;
    ui::MenuItem *PpMnSelectionTiers, *PpMnModifierTiers, *NouvelleFacture1, *NouveauDevis1,
        *NouvelleFactureAchat1, *NouvelleCommande1, *EnvoyerMail1, *Reuautitredesdons1;

    // Floating panel.
    ui::CaptionPanel *FlxPanel;
    ui::Label *InfLabelTel, *InfLabelFax, *InfLabelPort, *LblPnlNom, *LblPnlAdresse, *LblPnlCp,
        *LblPnlVille, *InfLabelContact, *LblPnlActions;
    ui::Panel *FloatPnlBas;
    ui::SpeedButton *BtnPnlOuvrirFiche, *BtnPnlCreerFacture, *BtnPnlEnvoiMail, *BtnPnlSelection;

    // Card page.
    ui::Label *GpHdTiersCreation, *LblNomTiers, *LblEchInf;
    ui::PageControl *sPageControl3, *sPageControl2, *PgCtrlTiersEch;
    ui::Edit *XQST_DCF_Nom, *XQST_DCF_Ech_Onglet1D2C, *XQST_DCF_EvalFlags, *XQST_DCF_EvalPicto;
    ui::CheckBox *CheckRepertoireAgd;
    ui::GroupBox *GbxTiersPhoto, *GbxEvaluation, *GbxIcone;
    ui::Label *Base[5], *FlgEva[5], *ImgIconCols;
    ui::TrackBar *TrackBarEval, *TrackBarIcones;
    ui::SpeedButton *BtnFicheAbandon, *BtnFicheValider;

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
    void NouveauDocument(int IdTypeDocTrait, int IdTypeTiers, const QString &IdTableTiers);
    void EnvoyerMail1Click();
    void Reuautitredesdons1Click();
    void ActiverSelonFormes();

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
