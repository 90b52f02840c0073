#pragma once
// The mail form: one message from the company's mailbox, with the printed
// document attached when its opener gives one. It stays open after a send,
// whatever the outcome, so that the user can correct and send again.

class TFormRequest;

#include "platform/ui/buttons.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"
#include "tools/mail/mail_rules.h"

class TPrincipal;

class TFrmEnvoiMail : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmEnvoiMail(TPrincipal &Principal);

    // Request fields.
    QString EvMailAdresseRecept;
    QString EvMailDocTypeSpeStr_DCC_DON;
    TSorteDoc EvMailDocTypeInt = sortes::Aucune;
    QString EvMailRefNumDoc, EvMailDateDoc;
    QString StrCheminPieceJointe;
    void AppliquerRequete(const TFormRequest &Requete);

    // The stored settings (the password in clear only here, in memory).
    QString MailCouplPortAuth, MailMp, MailAdrSmtp;

    ui::Label *LblEmetteur, *LblDestinataire, *LblObjet, *LblMessage, *LblStatut;
    ui::Edit *EdtEmetteur, *EdtDestinataire, *EdtObjet;
    ui::Memo *MemoMessage;
    ui::Button *BtnSortir, *BtnEnvoyer, *BtnParametrage;

    void BtnEnvoyerClick();
    void BtnParametrageClick();

protected:
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;

private:
    void LireParametres();
    void Remarque(const QString &Texte);

    TPrincipal &P;
    // A password is stored but cannot be read on this machine.
    bool FMotDePasseIllisible = false;
    courriel::TEnvoiEnCours *FEnvoi = nullptr;
};
