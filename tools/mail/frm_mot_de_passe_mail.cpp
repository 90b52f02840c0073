/*
 * Asks for a password in a small modal box and gives it back as text. Demander is the entry point:
 * it creates the form, shows the reason if there is one, waits for the answer and reads the field,
 * so the password lives only in the box and in the returned value.
 */
#include "tools/mail/frm_mot_de_passe_mail.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TFrmMotDePasseMail::TFrmMotDePasseMail()
    : LblRaison(new ui::Label(this, u"LblRaison"_s, QString())),
      LblInvite(new ui::Label(this, u"LblInvite"_s, u"Saisir le mot de passe:"_s)),
      EdtMotDePasse(new ui::Edit(this, u"EdtMotDePasse"_s)), BtnOk(new ui::Button(this, u"BtnOk"_s, u"OK"_s)),
      BtnAnnuler(new ui::Button(this, u"BtnAnnuler"_s, u"Annuler"_s))
{
    SetCaption(u"Mot de passe mail - Emetteur"_s);
    EdtMotDePasse->setEchoMode(QLineEdit::Password);
    LblRaison->setWordWrap(true);
    LblRaison->setVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LblRaison);
    layout->addWidget(LblInvite);
    layout->addWidget(EdtMotDePasse);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(BtnOk);
    boutons->addWidget(BtnAnnuler);
    layout->addLayout(boutons);
    // Lets the Enter key confirm from the password field.
    BtnOk->setDefault(true);
    resize(360, 120);
    BtnOk->OnClick = [this] { SetModalResult(ui::mrOk); };
    BtnAnnuler->OnClick = [this] { SetModalResult(ui::mrCancel); };
}

// The text comes back as typed, spaces included, so trimming is left to the caller. Cancelling and
// confirming an empty field give the same empty result.
QString TFrmMotDePasseMail::Demander(const QString &Raison)
{
    auto form = ui::Form::Create<TFrmMotDePasseMail>();
    form->LblRaison->SetCaption(Raison);
    form->LblRaison->setVisible(!Raison.isEmpty());
    // Tall enough for the reason, wrapped.
    if (!Raison.isEmpty())
        form->resize(460, std::max(120, form->heightForWidth(460)));
    if (form->ShowModal() != ui::mrOk)
        return QString();
    return form->EdtMotDePasse->Text();
}
