#pragma once
// The arithmetic of a document line: the discount factor, the line total
// and the warning that a line of an exempt document carries a rate that
// does not look like an exemption.

#include <QString>

#include "app/core/values/money.h"
#include "app/core/values/number_text.h"

// The discount of a text, blanks removed; none for an empty, "0" or "0,00"
// one. std::invalid_argument for a text that is no number.
TDecimal RemiseLigne(const QString &Remise);
// Quantity x unit price x (100 - discount) / 100, exactly, rounded to the
// cent, halves away from zero. std::invalid_argument when a text is no
// number or the total no amount.
TMontant TotalLigne(const QString &Quantite, const QString &PrixUnitaire, const TDecimal &Remise);
// "Y" when the document is exempt ("51") and the rate's text lacks one of
// the letters E, X and O, until the warning has been given once.
QString AvertissementExoneration(const QString &RegimeExo, const QString &TexteTaux, const QString &DejaPasse);
// The stock flags of the line dialog and the line's columns: "Y" is "1",
// "N" or empty is "2", and back; any other text gives an empty text.
QString ConversionYNvers12(const QString &ValeurYN);
QString Conversion12versYN(const QString &Valeur12);
