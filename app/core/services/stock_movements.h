#pragma once
// The stock journal shared by every writer of stock movements (the document
// editor, the quick entry, conversion, deletion and the inventory): the sign
// a line's quantity takes in the journal, one movement row of TbTES, and the
// rule that gives a product its current stock,
//   TbPrdt_Qte_StkActuel = TbPrdt_Qte_StkInvent + SUM(TbTES_Qte_Mvt).
// Each runs its statements on the query it is given, on the company database,
// inside the caller's transaction, and throws on failure so that the caller's
// save rolls back whole.

#include <QDate>

#include "app/core/values/document_kind.h"

class TKLDQuery;

struct TMouvementStock {
    int IdProduit = 0;   // TbPrdt_NmIdPrdt
    TSorteDoc TypeDoc = sortes::Aucune;
    int IdRefDoc = 0;    // the document's number within its kind
    QDate Date;          // the document date
    double Quantite = 0; // the signed quantity, as QuantiteJournal gives it
};

// The journal's quantity for a line quantity q: -q for the sales kinds 1 to
// 4 and for a converted document, so that a returned (negative) line comes
// back into stock; +q for a supplier delivery (kind 8). Other kinds move no
// stock: std::invalid_argument.
double QuantiteJournal(TSorteDoc TypeDoc, double Quantite, bool Conversion);

// One row of TbTES; the columns the journal never reads back stay empty.
void EcrireMouvementStock(TKLDQuery &Query, const TMouvementStock &Mouvement);

// Recomputes the current stock of one product from its base quantity and
// its movements; a product without movements gets its base quantity.
void RecalculerStockProduit(TKLDQuery &Query, int IdProduit);
