#pragma once
// Moving the ticked documents of the request form between payment states in
// groups: purchase invoices validated (request 14) or awaiting settlement
// after their statement or bill was printed, customer bills awaiting
// settlement, and whole statements cancelled (requests 21, 24 and 25). Each
// run is one transaction: a failure shows the service's message and changes
// nothing.

#include <QString>

class TPrincipal;
struct TDemandeEnCours;

// Request 14: the tick check, the edition date, then MajLngSuiteValidAchat
// with "Valid".
void LanctValidAchat(TDemandeEnCours &Dde);
// Requests 21, 24 and 25: the tick check, then MajLngSuiteSupressRlv.
void LanctSuppressionTraitesPmt(TDemandeEnCours &Dde);

// How a follow-up writes. Seule: the tick check, its own transaction, then
// the search again. DansTransaction: the marks only, inside the caller's
// transaction, which also refreshes the grid once it has committed; the
// print follow-ups write them so with the statement register, all or none.
enum class TEcritureSuite { Seule, DansTransaction };

// TitreOuValid "Valid": the ticked invoices are paid and awaiting; "Titre":
// awaiting only.
void MajLngSuiteValidAchat(TDemandeEnCours &Dde, const QString &TitreOuValid,
                           TEcritureSuite Ecriture = TEcritureSuite::Seule);
// TitreOuValid "Traite": the ticked invoices await settlement by their bill.
void MajLngSuiteValidTraiteClt(TDemandeEnCours &Dde, const QString &TitreOuValid,
                               TEcritureSuite Ecriture = TEcritureSuite::Seule);
// After the question, every document of each ticked statement (ticked or
// not) goes back to unpaid (requests 21, 25) or out of awaiting (24), and
// the statement is marked cancelled. Under request 21 a ticked document that
// belongs to no statement gets its own reset.
void MajLngSuiteSupressRlv(TDemandeEnCours &Dde);

// The purchase group reset: MajMajPmtFreVteSansOuAvecRlv on TbAchat.
bool MajMajPmtFreAchAvecRlv(TPrincipal &Principal, int TypeDocS, int IdNumDocInt);
