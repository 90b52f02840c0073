#pragma once
// The allocation of an amount before VAT to one split row of a purchase
// invoice. The editor opens it on the selected row; validating writes the
// amount into the editor's grid, rewrites the work table and recomputes the
// totals and the amount left to split.

#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TListFact;

class TFrmLigneAchat : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmLigneAchat(TListFact &Editeur);

    ui::Panel *PnlHaut;
    ui::SpeedButton *BtnHautAbandon, *BtnHautValider;
    ui::Edit *EdtLgnId, *EdtLngIntitule, *EdtHtAffect;
    ui::Edit *EdtIdLnAchat, *EdtLnDer; // hidden
    ui::Button *BtnValidLgAchat, *BtnModifLgAchat;

    void BtnModifLgAchatClick();
    void BtnValidLgAchatClick() { BtnModifLgAchatClick(); }

protected:
    void FormShow() override;

private:
    TListFact &FEditeur;
};
