#pragma once
// The payment dialog "Modifications sur document.": records the full or
// partial payment of one customer invoice (a cheque is queued for deposit)
// or cancels its payments. The request form's routines of requests 0 and 11
// open it on the chosen row, with a TOuvertureModifDocX.
//
// The total and the rest due shown and checked are those of the invoice row,
// read when the dialog opens; the grid's cells only stand in for a row that
// cannot be read.

#include <optional>

#include "app/core/values/document_kind.h"
#include "app/core/values/request_kind.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"
#include "requests/payments/payment_state.h"

class TPrincipal;

struct TOuvertureModifDocX {
    enum class Page { Paiement, Annulation };
    int IdDocModif = 0;      // grid cell 1
    int IdCltFeur = 0;       // grid cell 0
    TSorteDoc IdTypeDocTrait = sortes::Facture;
    TTypeTiers IdTypeTiers = sortes_tiers::Clients;
    QString IdMontantResteDu; // grid cell 6, "0" when empty
    // "CHQ" cheque, "HCHQ" other means; empty to cancel.
    QString TypeDePaiement;
    QString Date;      // grid cell 3
    QString NomClient; // grid cell 4
    QString Montant;   // grid cell 5
    Page PageActive = Page::Paiement;
};

class TFrmModifDocX : public ui::Form {
    Q_OBJECT
public:
    TFrmModifDocX(TPrincipal &Principal, TOuvertureModifDocX Ouverture);

    ui::Label *NxGroupHeader1;
    ui::SpeedButton *sSpeedButton1; // "Abandon"
    ui::SpeedButton *sSpeedButton2; // "Valider"
    ui::GroupBox *GbxFacture;
    ui::Label *LblNmClient, *LblDate, *LblNmDoc, *LblMontantInit;
    ui::PageControl *sPageControl2;
    ui::TabSheet *SPmt, *SAnnulPmt;
    ui::Label *LblResteDu;
    ui::Edit *EdtInfoPmt;
    ui::Button *BtnPmtIntegral, *BtnPmtOk;
    ui::Edit *EdtJourDu;
    ui::ComboBox *CbxMoisDu, *CbxAnDu;
    ui::ComboBox *CbxMoyPmt; // never shown: the first entry is used
    ui::Edit *EdtIdMdPmt;    // never shown
    ui::Button *BtnAnnulPmt;

    // The payment date once assembled ("yyyymmdd", "DD/MM/YYYY").
    QString DateStringDu, DateDuStd;

    void BtnPmtIntegralClick();
    void BtnPmtOkClick();
    void BtnAnnulPmtClick();
    void sSpeedButton2Click();
    void EdtInfoPmtExit();
    void EdtJourDuExit();

protected:
    void FormShow() override;

private:
    // The payment date of the group; a date that does not exist is shown and
    // ends the handler.
    QDate ControleDates();
    // Runs a step whose failure ends the payment with the general message.
    template <typename F>
    auto Etape(F f) -> decltype(f());
    [[noreturn]] void Refuser();
    QString QuestionFacture() const;
    void Remarque(const QString &Texte);
    void ArchiveInterdite();

    TPrincipal &P;
    TOuvertureModifDocX O;
    std::optional<TFacturePaiement> FFacture;
};
