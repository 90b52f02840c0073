#pragma once
// The payment state of an invoice, as its header row in TbFre holds it (no
// table of payments exists): three flags and the amounts. This file reads
// the state and makes the writes of the payment dialog's transitions: a
// payment (full or partial, with its cheque queued for deposit in TbCae) and
// the cancellation of every payment of the invoice. The reset of a document
// that belongs to a payment statement is RazPmtDocument
// (app/principal/payment_reset.h).
//
// Amounts are TMontant throughout and reach SQL as "1234.50". Each write is
// one transaction of the company database: when any of its statements fails
// the invoice row and TbCae stay as they were, and the failure ends the
// calling handler (SilentAbort, after the shared service's message).

#include <QDate>
#include <QString>
#include <optional>

#include "app/core/values/credit_note.h"

class TPrincipal;

enum class TEtatPaiement {
    Impaye,
    PartiellementPaye,
    Paye,
    // A bill of exchange or a payment statement was printed for it.
    EnAttente,
    // Purchase invoices: the supplier payment was validated.
    PaiementFournisseurValide,
};

// The state of the three flags ("Y" or anything else) of a header row.
TEtatPaiement EtatPaiement(const QString &PmtTotalYN, const QString &PmtPartielYN, const QString &PmtAttenteYN);

// An invoice row of TbFre as the payment dialog needs it.
struct TFacturePaiement {
    int IdDoc = 0;
    int IdClient = 0;
    TMontant Total;
    TMontant Paye;   // a null amount paid counts as nothing paid
    TMontant ResteDu; // a null rest due counts as the total less what was paid
    TEtatPaiement Etat = TEtatPaiement::Impaye;

    // An invoice awaiting its bill of exchange may still be paid otherwise:
    // the payment clears the awaiting flag.
    bool OnPeutPayer() const
    {
        return Etat == TEtatPaiement::Impaye || Etat == TEtatPaiement::PartiellementPaye ||
               Etat == TEtatPaiement::EnAttente;
    }
    // A credit note, told by what is left of it to settle: its rest due has
    // its total's sign until it is settled.
    bool EstAvoir() const { return avoir::EstAvoir(ResteDu); }
    bool OnPeutAnnuler() const { return Etat == TEtatPaiement::Paye || Etat == TEtatPaiement::PartiellementPaye; }
    bool operator==(const TFacturePaiement &) const = default;
};

// The invoice IdDoc of TbFre; nothing when there is no such row. A failed
// read is shown and ends the handler.
std::optional<TFacturePaiement> LireFacturePaiement(TPrincipal &Principal, int IdDoc);

// What a payment writes: the date of the payment and the means of payment
// (TbDoc_Inf_reglt, "NR" when none is known).
struct TPaiement {
    TMontant Montant;
    QDate Date;
    QString InfReglt;
    // A cheque: queued in TbCae under this customer name.
    bool Cheque = false;
    QString NomClient;
};

// Why a payment was not recorded, or what the invoice became.
enum class TIssuePaiement {
    Paye,
    PartiellementPaye,
    MontantNul,
    // The amount goes the wrong way: negative for an invoice, positive for a
    // credit note.
    MauvaisSigne,
    // The amount is more than what is left to pay.
    MontantTropGrand,
};

// The checks of a partial payment of Montant against what is left to pay.
TIssuePaiement ControlerMontant(const TFacturePaiement &Facture, const TMontant &Montant);

// Records Paiement on the invoice as its row stood when the dialog read it
// (Lue). The row is read again inside the transaction: when it has changed
// since, or is no longer payable, nothing is written and nothing is returned.
// A cheque is queued for its own amount (for a full payment, the rest due).
// Integral: the invoice becomes paid whatever the amount says.
std::optional<TIssuePaiement> EnregistrerPaiement(TPrincipal &Principal, const TFacturePaiement &Lue,
                                                  const TPaiement &Paiement, bool Integral);

// Cancels every payment of the invoice as its row stood when the dialog read
// it, and removes its cheques from TbCae. False, with nothing written, when
// the row has changed since or carries no payment that can be cancelled.
bool AnnulerPaiement(TPrincipal &Principal, const TFacturePaiement &Lue);

// Queues the cheque of Montant paying the invoice IdDoc in TbCae; its id is
// left to the engine's auto-increment. The customer id is read from the
// invoice row. Runs inside the caller's transaction.
void InsertionInfosDansCae(TPrincipal &Principal, int IdDoc, const QString &NomClient, const TMontant &Montant,
                           const QDate &Date);
