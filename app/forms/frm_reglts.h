#pragma once
// The payments chooser: record customer payments by cheque or by other
// means, or prepare a cheque deposit.

#include "app/core/openers/form_openers.h"
#include "platform/ui/buttons.h"
#include "platform/ui/form.h"

class TPrincipal;

class TFrmReglts : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmReglts(TPrincipal &principal);

    ui::Button *Btn_Cheque;
    ui::Button *Btn_HorsCheque;
    ui::Button *Btn_RemCheque;
    ui::SpeedButton *Btn_Close;

    void Btn_ChequeClick();
    void Btn_HorsChequeClick();
    void Btn_RemChequeClick();
    void Btn_CloseClick();

protected:
    void FormShow() override;
    void showEvent(QShowEvent *event) override;

private:
    // Opens form with request, then closes the chooser whatever the outcome.
    void Lancer(const QString &form, const TFormRequest &request);

    TPrincipal &FPrincipal;
};
