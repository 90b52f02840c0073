#pragma once
// The cheque deposit slip: the cheques that payments queued in TbCae, the
// ones taken to the bank ticked, the deposit bank and date chosen, the slip
// printed by the print engine as a batch run over TbCalcul. The deposited
// cheques leave the queue once the slip's pages have really left.

#include <QString>
#include <QStringList>

#include "app/core/values/money.h"
#include "platform/ui/form.h"

class TPrincipal;

namespace ui {
class Button;
class ComboBox;
class Edit;
class Grid;
class Label;
} // namespace ui

// One ticked cheque as the slip writes it into TbCalcul.
struct TChequeRemis {
    QString IdDoc, NomClient, Banque, DateCheque;
    TMontant Montant;
};
// The INSERT of one cheque; every row carries the customer id IdTiers.
QString SqlLigneTbCalculRc(const QString &IdTiers, const TChequeRemis &Cheque);
// "Rib: bank branch account key", empty without a bank code.
QString InfoRibRemise(const QString &Banque, const QString &Guichet, const QString &Compte, const QString &Cle);
// Whether the print engine's modal result says the slip's pages left (a job
// sent to a printer or a PDF written), rather than a preview closed.
bool PagesSorties(int ResultatMoteur);

class TFrmRemChqs : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmRemChqs(TPrincipal &principal);

    enum Colonne {
        kIdChq = 0, kIdTiers, kIdDoc, kDateChq, kNoClient, kNomClient, kBanque, kMontant, kDateRem, kIdDiv,
        kSelection
    };

    ui::Grid *NextGrid1;
    ui::Label *LblTitre;
    ui::Edit *EdtJourRemise;
    ui::ComboBox *CbxMoisRemise, *CbxAnRemise, *CbxSelBanque;
    ui::Button *BtnSelTous, *BtnSelAucun, *BtnAjoutBanque, *NxRemChqAbandon, *RemChqEditerRemise;

    QString StrAdr1BanqueRemise, StrAdr2BanqueRemise, StrCpBanqueRemise, StrVilleBanqueRemise;
    QString StrCodeBanqueRemise, StrCodeGuichetRemise, StrCodeCompteRemise, StrCodeCleRibRemise;
    QString DateDocStd;
    QString RecupValTiers, RecupValDoc;

    bool Coche(int Row) const;
    void Cocher(int Row, bool Coche);

    void ChargtCbxBanque();
    void ChargtLwCae();
    void CbxSelBanqueChange();
    void BtnAjoutBanqueClick();
    void ControleEtEnvoiImpress();
    bool CtrleEtMsgSiCaseCocheRvY(const QString &SiYAlorsAbortSinonMsgSeul);
    void CtrleValiditeDateRemise();
    void ChargSelectionTbCalculRc(const QString &SimulCltUnique);
    // True when the slip's pages left.
    bool LancementImpression(int NbElements, TMontant TotalRem);
    void NettoyageApresEdition();

protected:
    void FormShow() override;

private:
    TMontant MontantLigne(int Row) const;
    TPrincipal &Ppal;
};
