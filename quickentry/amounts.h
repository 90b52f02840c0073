#pragma once
// Amounts of the quick entry as its cells show them: a decimal comma, a
// space between thousands ("###,###,##0.00"), rounded half away from zero
// on the decimal digits of their text, so that 0,125 shows 0,13 and 1,005
// shows 1,01 (a binary rounding would give 0,12 and 1,00).

#include <QString>
#include <optional>

namespace saisierapide {

// A cell's or a stored number rounded so, thousands separated by a space;
// never "-0,00". std::invalid_argument when the text is not a number.
QString FormatMontant(const QString &Texte, int Decimales = 2);
// A cell's text as a number: spaces removed, decimal comma (a point is
// taken as one); nothing when it is not a number.
std::optional<double> NombreCellule(const QString &Texte);
// An amount as it goes into SQL: apostrophes and spaces removed, trimmed,
// and "," turned into "." when OkDecimalThousandYN is "N".
QString TexteNombreSql(const QString &Texte, const QString &OkDecimalThousandYN);

} // namespace saisierapide
