#pragma once
// The program-wide print output choice: the print engine's preview window,
// or the document built unseen and shown in the PDF viewer.

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TPrincipal;

class TFrmChx_ImprEcr : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmChx_ImprEcr(TPrincipal &principal);

    ui::Panel *PnlHaut;
    ui::SpeedButton *sSpeedButton1; // cancel
    ui::SpeedButton *sSpeedButton2; // validate
    ui::GroupBox *GbxChoixEcran;
    ui::Label *LblNote;
    ui::CheckBox *Chk_Module1;

    void sSpeedButton1Click();
    void sSpeedButton2Click();

protected:
    void FormShow() override;
    void showEvent(QShowEvent *event) override;

private:
    TPrincipal &FPrincipal;
};
