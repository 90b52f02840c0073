#pragma once
// Numbers and amounts of euros spelled in French, for the donation receipt:
// every word joined by hyphens (vingt-et-un, deux-cent-un-mille), "vingt" and
// "cent" taking their plural at the end of a number and before "million" or
// "milliard", "mille" never.

#include <QString>

// Any value of a signed 32-bit integer; 0 gives " zéro" (with its blank),
// a negative number "moins " and the words of its magnitude.
QString NombreEnToutesLettres(int n);

// The amount written as text ("12,50", "12.5", "-3", blanks as thousands
// separators), spelled as euros and cents: "douze euros cinquante centimes".
// The cents come from the decimal digits themselves, rounded half to even
// beyond the second one, so no binary rounding can change them. A negative
// amount spells "moins " and its whole euros only. The empty text when Montant
// is not a number or its euros do not fit a signed 32-bit integer.
QString MontantEnToutesLettres(const QString &Montant);
