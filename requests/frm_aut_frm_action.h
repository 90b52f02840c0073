#pragma once
// The other-actions chooser of invoices, quotes and delivery notes: one of
// up to four actions, each a request of the request form.

#include "app/core/openers/form_openers.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/header_panel.h"

class TPrincipal;

class TAutFrmAction : public ui::Form {
    Q_OBJECT
public:
    explicit TAutFrmAction(TPrincipal &principal);
    void AppliquerRequete(const TFormRequest &R);

    int DocOrigine = 0;

    ui::SpeedButton *sSpeedButton1, *sSpeedButton2;
    ui::PageControl *sPageControl1;
    ui::TabSheet *Fre, *Dev, *Bdl, *Bdc;
    ui::HeaderPanel *NxHeaderPanel1;
    ui::RadioButton *sRadioButton1, *sRadioButton2, *sRadioButton3, *sRadioButton4;
    ui::Button *sButton1;

    void sButton1Click();

    // The request each item opens for a kind; the chooser is available while
    // one of its items is.
    static TFormRequest RequeteAction(int Item, int DocOrigine);
    static bool Disponible(const TFormRequest &R);

protected:
    void FormShow() override;

private:
    TPrincipal &Principal;
};
