#pragma once
// The choice offered by a double click on a row of the document grid: print
// the document or modify it.

#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TPrincipal;

class TFrmChoixDbClick : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmChoixDbClick(TPrincipal &principal);

    ui::Panel *PnlEntete;
    ui::Label *LblEntete;
    ui::Button *BtnChoixImpression;
    ui::Button *BtnChoixModification;

    // Request fields: the document kind ("1", "3", "4", "5"), the party kind
    // ("1", "2"), the document id as the grid shows it (six digits with
    // leading zeros) and the customer or supplier id.
    QString RcptTypeDocFrm;
    QString RcptTypeTiersFrm;
    QString RcptTypeIdDoc;
    QString RcptTypeIdTiers;

    void BtnChoixImpressionClick();
    void BtnChoixModificationClick();

protected:
    void FormShow() override;
    void showEvent(QShowEvent *event) override;

private:
    TPrincipal &FPrincipal;
};
