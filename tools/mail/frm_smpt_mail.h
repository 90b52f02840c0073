#pragma once
// The mail settings: the company's mailbox (address and SMTP user name,
// password, server, port and security), proposals of known providers as the
// address is typed, a test mail to the address itself. The password is never
// loaded into its edit: the edit stays empty with a placeholder while one is
// stored, and only a password typed replaces it. A stored password belongs
// to the address and server it was saved with: once either is changed it is
// neither sent nor kept, and it can be cleared.

#include <QStringList>

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"
#include "tools/mail/mail_rules.h"

class QProgressBar;
class TPrincipal;

class TFrmSmptMail : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmSmptMail(TPrincipal &Principal);

    ui::Label *LblTitre;
    ui::PageControl *PageGauche, *PageDroite;
    ui::TabSheet *TabCoordonnees, *TabInformations;
    ui::Label *LblAdresse, *LblMotDePasse;
    ui::Edit *EdtAdresse, *EdtMotDePasse;
    ui::Button *BtnEffacerMotDePasse;
    ui::CheckBox *ChkMasquer, *ChkSansChiffrement;
    ui::GroupBox *GbxConnexion;
    ui::Label *LblPropositions, *LblServeur, *LblPort, *LblSecurite;
    ui::Edit *EdtServeur;
    ui::ComboBox *CbxPort, *CbxSecurite;
    ui::Label *LblInfo;
    QProgressBar *ProgressBar;
    ui::GroupBox *GbxRemarques, *GbxErreur;
    ui::Memo *MemoRemarques, *MemoErreur;
    ui::Button *BtnSortir, *BtnValider, *BtnTester;

    // The provider table, row for row: domains upper-cased, servers,
    // securities, ports, provider names and the four remark columns.
    QStringList TslDomaines, TslServeurs, TslSecurites, TslPorts, TslFai, TslRemarque1, TslRemarque2,
        TslRemarque3, TslRemarque4;
    // "F" while shown, "Y" once saved: only "Y" closes without the question.
    QString FinOperationFermYN = QStringLiteral("F");

    void EdtAdresseChange();
    void ChkMasquerClick();
    void BtnEffacerMotDePasseClick();
    void BtnValiderClick();
    void BtnTesterClick();

protected:
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;

private:
    void Construire();
    void CreerCoordonnees();
    void CreerInformations();
    void ChargerFournisseurs();
    void Consignes(bool Toutes);
    void Progression(int Valeur, const QString &Texte);
    void Remarque(const QString &Texte);
    // The stored password serves only for the address and server it was
    // saved with.
    bool MotDePasseStockeValable() const;
    void MontrerMotDePasseStocke();

    TPrincipal &P;
    // The password as stored (protected), written back unchanged unless one
    // is typed, it is cleared or the address or server changes; empty when
    // none is stored or it does not decrypt.
    QString FMotDePasseStocke;
    QString FAdresseStockee, FServeurStocke;
    bool FMotDePasseIllisible = false;
    courriel::TEnvoiEnCours *FEnvoi = nullptr;
};
