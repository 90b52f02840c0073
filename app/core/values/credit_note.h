#pragma once
// What makes a credit note. It has no tables and no kind of its own in
// store: a credit note is a document of the invoice tables whose total
// including VAT is below zero, kept as an invoice, as a supplier's credit
// note is a purchase invoice below zero. What marks it in its header row is
// the title stored in TbDoc_IdNomDoc, "AVOIR". The kind sortes::Avoir names
// only what a credit note has of its own: its code, its numbering, its titles
// and its print settings.
//
// The writers of an invoice take the title from here, the editor its
// captions, the payments the sign of what is settled and the print engine
// the words of a page: a negative total is a credit note to all of them.

#include <QString>

#include "app/core/values/money.h"

namespace avoir {

// The title of a credit note's header row.
inline const QString NomDocument = QStringLiteral("AVOIR");

// Whether a document totalling TotalTtc, VAT included, is a credit note: a
// total below zero (zero is an invoice).
constexpr bool EstAvoir(const TMontant &TotalTtc) { return TotalTtc.EstNegatif(); }

// The title that the header row of a document titled Nom stores: the credit
// note's when Avoir, its own otherwise.
inline QString NomStocke(bool Avoir, const QString &Nom) { return Avoir ? NomDocument : Nom; }

} // namespace avoir
