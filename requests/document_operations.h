#pragma once
// What the request form does to the document of its selected row, payments
// aside: validation and its cancellation, deletion with the stock recount,
// reprint and mail through the print engine, modification and copy through
// the header step, the three conversions, and the state and comment item of
// the grid's pop-up menu.

#include <QString>

struct TDemandeEnCours;

// Requests 4 and 12: TbDoc_Validee "Y" or "N" on the selected document.
void Proc4ValidDocX(TDemandeEnCours &Dde);
void Proc12AnnulValidDocX(TDemandeEnCours &Dde);

// Request 10 and the first-choice button of requests 26 and 27: after the
// question (and, for a paid document, the paid-document question) the
// document goes with its lines, addresses, VAT rows, stock movements,
// statement and queued cheques, in one transaction.
void Proc10SuppressionDocX(TDemandeEnCours &Dde);
// "Y" when a paid, partly paid or awaiting document of a kind with payments
// (0, 1, 2, 9) is about to be deleted.
QString ControleSupprPmtMontant(TDemandeEnCours &Dde, int IdDoc);
// The deletion itself by kind, inside the caller's transaction.
void LancementTraitementSuppressionEtMajLw(TDemandeEnCours &Dde, int IdDoc, bool Paye);
// The rows of the document in the request's tables.
void ProcCommuneSuppresLignesDoc(TDemandeEnCours &Dde, int IdDoc);

// Requests 2 and 9: the selected document through the print engine.
void Proc2DdeReedit(TDemandeEnCours &Dde);
// The first-choice button of request 2: printed, and to be sent by mail.
void DdeEditionDocX(TDemandeEnCours &Dde, bool EnvoiMail);

// Requests 3, 26, 27: the header step on the selected document; request 5:
// the same to copy it onto a new one. The request form closes after.
void Proc3DdeModification(TDemandeEnCours &Dde);
void Proc5DdeCopieSur(TDemandeEnCours &Dde);

// Requests 6, 7, 8: the conversion form on the selected document.
void Proc6BlVersFr(TDemandeEnCours &Dde);
void Proc7FrVersBl(TDemandeEnCours &Dde);
void Proc8DvVersFr(TDemandeEnCours &Dde);

// The grid's "Modifier Etat, Commentaire..." of requests 2 to 12.
void ModifierEtatCommentaire(TDemandeEnCours &Dde);
// The state and comment form is registered.
bool ModifierEtatCommentaireDisponible();
