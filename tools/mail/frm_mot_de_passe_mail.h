#pragma once
// The input box that asks for the mailbox password for one send: what is
// typed is masked and is never kept.

#include "platform/ui/buttons.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TFrmMotDePasseMail : public ui::Form {
    Q_OBJECT
public:
    TFrmMotDePasseMail();

    ui::Label *LblInvite;
    ui::Edit *EdtMotDePasse;
    ui::Button *BtnOk, *BtnAnnuler;

    // The password typed; empty when the box was cancelled.
    static QString Demander();
};
