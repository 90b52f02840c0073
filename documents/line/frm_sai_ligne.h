#pragma once
// "Ajout ligne": one series of a document line (an optional title, the
// product or service, up to five comments) entered over the editor and
// written into its grid, after which the editor rewrites its work table
// and its totals. Set-up, lists and small commands in frm_sai_ligne.cpp;
// amounts, checks and the rows written in frm_sai_ligne_validation.cpp.

#include <QString>

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TListFact;

class TFrmSaiLigne : public ui::Form {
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
    ui::GroupBox *GprBoxStk;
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
    void Presenter();
    void EcrireSerie();
    // The checks and the zero-total question shared by both validations.
    void ControlerAvantEcriture();
    bool FTransmis = false;
    TListFact &FEditeur;
};
