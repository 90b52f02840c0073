#pragma once
// Cancelling recorded payments when a document's total no longer matches
// them: the payment state of one document, and the payment statement a
// document belongs to with every document grouped on it. These run inside
// the caller's transaction (the document save, the deletion) and end the
// calling handler on a failure, so that the caller's transaction rolls
// back; they never report a failure as success.

#include "app/core/values/document_kind.h"

class TPrincipal;

// The header table of a kind whose payments are recorded: 1 TbFre, 3 TbDev,
// 4 TbBdl, 5 TbBdC, 9 TbAchat; empty for any other kind.
const char *TablePaiementDoc(TSorteDoc TypeDoc);

// Puts one document back to unpaid: the payment flags "N", the payment
// columns and the statement link emptied, and its rest due its own total
// including VAT. Also the reset of a paid document that has no statement.
void RazPmtDocument(TPrincipal &Principal, TSorteDoc TypeDocS, int IdNumDoc);

// Cancels statement IdRef in the register: its row stays, marked ArchiveYN
// "Y", so that its number is never given again (the next statement is the
// highest IdRef + 1, marked rows included).
void MarquerReleveAnnule(TPrincipal &Principal, int IdRef);

// Puts every document of the kind's statement Releve back to unpaid, as
// RazPmtDocument does one, in one statement.
void RazPmtReleve(TPrincipal &Principal, TSorteDoc TypeDocS, int Releve);

// When the document belongs to a payment statement, every document of that
// statement is put back to unpaid and the statement is marked cancelled; true
// then. False when the document has no statement: nothing is run. A kind
// without a table fails at the first query, which ends the caller.
bool MajMajPmtFreVteSansOuAvecRlv(TPrincipal &Principal, TSorteDoc TypeDocS, int IdNumDocInt);
