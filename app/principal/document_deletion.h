#pragma once
// What deleting a document removes besides the choice of the user: its stock
// movements, with the current stock of the products they concerned counted
// again, and its rows. The main window's deletion and the request form's
// share them. They run inside the caller's transaction and end the calling
// handler on a failure, so that the caller's transaction rolls back.

#include <QString>

#include "app/core/values/document_kind.h"

class TPrincipal;

// Removes the stock movements of document IdNumDocInt of kind TypeDocS and
// recounts every product they concerned (RecalculerStockProduit). A
// document that moved no stock changes nothing.
void MajTESPrdtSuppresDoc(TPrincipal &Principal, int TypeDocS, int IdNumDocInt);

// Deletes the document's header row from TableDoc, its lines from
// TableLignes, its addresses and, for the kinds that keep them (1, 3, 4), its
// VAT statistics rows.
void SupprimerLignesDoc(TPrincipal &Principal, TSorteDoc TypeDoc, const QString &TableDoc, const QString &TableLignes,
                        int IdDoc);
