#pragma once
// "Ajout ligne": one series of a document line (an optional title, the
// product or service, up to five comments) entered over the editor and
// written into its grid, after which the editor rewrites its work table
// and its totals. Set-up, lists and small commands in frm_sai_ligne.cpp;
// amounts, checks and the rows written in frm_sai_ligne_validation.cpp.

#include <QString>

#include "app/core/openers/pick_targets.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class QVBoxLayout;
class TListFact;
namespace ui {
class PopupMenu;
class MenuItem;
}

class TFrmSaiLigne : public ui::Form, public TProductPickTarget {
    Q_OBJECT
public:
    explicit TFrmSaiLigne(TListFact &Editeur);

    // ---- Fields handed over by the editor
    QString IdTypeDocX, IdTvaHtTtcSel, IdExoTva, IdDocStkGestion, IdLibListe, IdCtrlTransm, IdTextTransm;
    QString MvtStkIciYN, MvtStkPrevYN;
    // Modify mode: the document's entry mode.
    QString IdTypeSaisiDoc;

    // ---- Own fields
    int ArrondisPuGlob = 2;
    QString IdNomTablePrdt;
    QString DejaPasseTvaExoMsg = QStringLiteral("N");
    // The stock decision of the line (frm_sai_ligne_stock.cpp).
    QString IdUtilsGbxMvtYN, SelPrdtEnCours = QStringLiteral("N"), ReapproPrdtIdentifieStkYN = QStringLiteral("Y");
    QString MsgPrevStk1;
    // The last product transferred (frm_sai_ligne_products.cpp).
    QString Prdt_Commentaire_Titre, Prdt_Commentaire_01, Prdt_Commentaire_02, Prdt_Commentaire_03,
        Prdt_Commentaire_04, Prdt_Commentaire_05, Prdt_Organisation_Reports;
    QString MsgAlerteActifYNPrdt, MsgAlerteTextePrdt;
    QString ArretHintSiKeyPress = QStringLiteral("N");

    // ---- Controls
    ui::SpeedButton *NxToolBtnAnnuler, *NxToolBtnValider, *NxToolBtnNvPrdt, *NxToolBtnArbo, *NxToolBtnListe;
    ui::Button *BtnAjoutPrdtB, *BtnListePrdtB, *BtnArboPrdtB, *BtnChoixPosBtnPrdts;
    ui::Edit *EdtRechPrdt;
    ui::Button *BtnRecherchePrdtEtServB;
    ui::Label *LblResultatRecherche;
    ui::Edit *EdtPrdtExt, *EdtEcrLgDesignation, *EdtQte, *EdtCodeUnite, *EdtPU, *EdtPrxUnitTTC;
    ui::Edit *EdtTotHt, *EdtTotTtc, *EdtRemise, *EdtCodeTva, *EdtPrdtBase;
    ui::Label *LblPU, *LblPrxUnitTTC, *LblTotHt, *LblTotTtc;
    ui::Label *LblHintQte, *LblHintPU, *LblHintRemise;
    ui::ComboBox *CbxChoixUnite, *CbxTxTvaS;
    ui::Button *BtnAjoutUnite, *BtnAjoutTva, *BtnViderPdrtServ, *BtnViderTitreEtComts;
    ui::Edit *EdtTitre, *EdtCom1, *EdtCom2, *EdtCom3, *EdtCom4, *EdtCom5;
    ui::GroupBox *GprBoxStk, *InPnlStkDescription;
    ui::RadioButton *RbtnLngStkOui, *RbtnLngStkNon;
    ui::Label *LblInfStk, *LblInPnlStkTexte, *LblInfosStock;
    ui::Edit *EdtMemoDesignation, *EdtMemoRefExt;
    ui::Button *BtnReprisePrdt;
    ui::PopupMenu *PopMenuReprise;
    ui::MenuItem *MnRepriseModifier, *MnRepriseListe, *MnRepriseCreer;
    ui::Edit *EdtIdLnModif, *EdtLnDer;
    ui::Button *BtnValidB, *sBtnValidModif;

    void InitCbxTva();
    void MajCbxTva();
    void InitCbxUnite();
    void MajCbxUnite();
    void CbxTxTvaSChange();
    void CbxChoixUniteChange();
    QString TexteUnite() const;
    void BtnAjoutTvaClick();
    void BtnViderPdrtServClick();
    void BtnViderTitreEtComtsClick();
    // The product commands on the top bar ("H") or beside the search ("B").
    void PlacerBoutonsPrdts(const QString &Position);
    void BtnChoixPosBtnPrdtsClick();
    bool ModeModification() const;

    // ---- Product search and transfer (frm_sai_ligne_products.cpp)
    // The chosen product of a picker: its id compared exactly.
    void RecevoirProduit(const QString &IdProduit) override;
    void EdtChxPrdtKeyPress(QChar &Key);
    bool ProcedurePrdts(const QString &depart);
    bool ProcedurePrdtsClicBtn(const QString &depart);
    void BtnRecherchePrdtEtServBClick();
    // Qua is a product id or the beginning of a designation, compared with
    // OperA to Qua followed by OperB ("LIKE" and "%": beginning with Qua).
    void ReportDonneePrdt(const QString &Qua, int oussa, const QString &OperA, const QString &OperB);
    void LanctReportsTitreComs();
    void LanctMsgAlertePrdt();
    QString VerifDossLctMsgYNPrdt();
    void RenvoiCbxValTva(const QString &Valtva);
    void RenvoiCbxChoixUnite(const QString &ValUnit);
    void NouveauProduit();
    void ListeProduits();
    void ArboProduits();
    void ReprisePrdt();

    // ---- Stock decision (frm_sai_ligne_stock.cpp)
    void RepereProduitMvtPrevGbxYN(const QString &OuvChangtReport, const QString &PrdtStockeEcMvtYN,
                                   const QString &PrdtStockePrevMvtYN, const QString &PrdtStockeYN,
                                   const QString &IdIntProdt, const QString &IdExtProdt, const QString &ProdtDesign,
                                   const QString &ProdtQte, const QString &ProdtLimStk);
    void ValidationStkFermeture();
    QString FctLngIdGestionStkYN();
    QString InfBloquGbxMvtStk();

    // ---- Amounts and validation (frm_sai_ligne_validation.cpp)
    void CtrlEtFormatDec(ui::Edit *Edit, const QString &Formatage, const QString &TypeSortie);
    void TentativesCalculs();
    void TentativesCalculsFin();
    void CtrleCommunMdfCrtMsg();
    QString CbxTvaYSiAbsentExoAvcDoss();
    void BtnValidBClick();
    void sBtnValidModifClick();
    void NxToolBtnValiderClick();
    void NxToolBtnAnnulerClick();

protected:
    void FormShow() override;

private:
    // The form, one panel after another, then its handlers.
    void CreerBarre(QVBoxLayout &Page);
    void CreerRecherche(QVBoxLayout &Page);
    void CreerLigne(QVBoxLayout &Page);
    void CreerPrix(QVBoxLayout &Page);
    void CreerTextes(QVBoxLayout &Page);
    void CreerBas(QVBoxLayout &Page);
    void BrancherProduits();
    void BrancherMontants();
    void Presenter();
    void EcrireSerie();
    // The checks and the zero-total question shared by both validations.
    void ControlerAvantEcriture();
    void PasDeStock();
    void GroupeSelonParam();
    void OublierProduit();
    void Panneau(const QString &Titre, const QString &Texte = {});
    // What both reports of a picked product start with; false, the product
    // forgotten, where the company keeps no stock.
    bool CommencerReportStock();
    void ReporterVente(const QString &Stockable, const QString &Design, const QString &Qte);
    void ReporterReappro(const QString &Stockable);
    void ControleProduitOuverture(bool Reappro, const QString &Design, const QString &Ref);
    bool FTransmis = false;
    TListFact &FEditeur;
};
