#pragma once
// The document search chooser: the page the document request form opens on,
// and the request (print or mail, modify, delete) for a document kind. It is
// created once and shown without waiting, as often as it is asked for.

#include "app/core/values/document_kind.h"
#include "app/core/values/request_kind.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"

class TPrincipal;

class TFrmRepart : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmRepart(TPrincipal &principal);

    ui::GroupBox *GbxTypeRecherche;
    ui::SpeedButton *BtnOuvEcrRechercheDocsBTNS;
    ui::PopupMenu *PopRechDocs;
    ui::MenuItem *Pmn_Edt_Fre, *Pmn_Edt_Devis, *Pmn_Edt_BL, *Pmn_Edt_BC;
    ui::MenuItem *Pmn_Mdf_Fre, *Pmn_Mdf_Devis, *Pmn_Mdf_BL, *Pmn_Mdf_BC;
    ui::MenuItem *Pmn_Supp_Fre, *Pmn_Supp_Devis, *Pmn_Supp_BL, *Pmn_Supp_BC;
    ui::GroupBox *GbxRechercherPar;
    ui::RadioButton *Rbt_Derniers, *Rbt_Nom, *Rbt_Dates, *Rbt_Montants, *Rbt_Pieces, *Rbt_Nom_Date;

    void Rbt_DerniersClick();
    void Rbt_NomClick();
    void Rbt_DatesClick();
    void Rbt_MontantsClick();
    void Rbt_PiecesClick();
    void Rbt_Nom_DateClick();
    void Pmn_Edt_FreClick();
    void Pmn_Edt_DevisClick();
    void Pmn_Edt_BLClick();
    void Pmn_Edt_BCClick();
    void Pmn_Mdf_FreClick();
    void Pmn_Mdf_DevisClick();
    void Pmn_Mdf_BLClick();
    void Pmn_Mdf_BCClick();
    void Pmn_Supp_FreClick();
    void Pmn_Supp_DevisClick();
    void Pmn_Supp_BLClick();
    void Pmn_Supp_BCClick();

protected:
    void FormShow() override;
    void showEvent(QShowEvent *event) override;

private:
    // Opens the document request form for request TypeDde on kind TypeDoc,
    // then closes the chooser and forgets the search page.
    void Rechercher(TTypeDemande TypeDde, TSorteDoc TypeDoc, TTypeTiers IntgIdTbTiers);

    TPrincipal &FPrincipal;
};

// The one chooser of the run, made at start-up for the main window, which
// exists by then; nullptr before and after.
extern TFrmRepart *FrmRepart;
std::unique_ptr<ui::Form> InstanceFrmRepart();
