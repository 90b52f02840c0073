#pragma once
// The notice shown before the mail settings, until its box asks not to: it
// writes the program-wide Doss_ArretMsgMailParam however it closes.

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TFrmAvertissement : public ui::Form {
    Q_OBJECT
public:
    TFrmAvertissement();

    ui::Label *LblTitre, *LblTexte, *LblConsigne1, *LblConsigne2, *LblConsigne3, *LblRappel;
    ui::CheckBox *ChkNePlusAfficher;
    ui::Button *BtnContinuer;

protected:
    void FormClose() override;
};
