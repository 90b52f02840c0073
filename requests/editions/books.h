#pragma once
// The books of receipts (request 19, invoices) and of expenses (request 18,
// purchase invoices): the documents of the last search printed as a
// landscape list (print kind 301) under the company's name, the book's
// title, the moment of printing and the search's result line.

#include <QString>

#include "requests/request_routines.h"

// LivreDepRec "Rec" for the receipts, "Dep" for the expenses.
void Proc19EdtLivreRecetteDepense(TDemandeEnCours &Demande, const QString &LivreDepRec);
