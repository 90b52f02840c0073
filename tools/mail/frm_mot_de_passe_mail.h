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

    // Why the password is asked (hidden when there is nothing to say).
    ui::Label *LblRaison;
    ui::Label *LblInvite;
    ui::Edit *EdtMotDePasse;
    ui::Button *BtnOk, *BtnAnnuler;

    // The password typed; empty when the box was cancelled. Raison, when
    // given, says why it is asked.
    static QString Demander(const QString &Raison = {});
};
