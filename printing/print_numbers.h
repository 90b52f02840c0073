#pragma once
// Numbers as the printed pages show them: a decimal comma and a space
// between thousands ("1 234,50"), the layouts' "###,###,##0.00".

#include <QString>

// The number of a stored or typed value: a comma or a point as the decimal
// separator, spaces ignored. Throws std::runtime_error naming the text when
// it is not a number.
double LireNombre(const QString &Texte);
// value with that many decimals, thousands grouped.
QString FormatMontant(double value, int decimals = 2);
// value as "########0.00": no grouping, a decimal comma.
QString FormatSansGroupe(double value);
// A stored or typed value shown the same ways, rounded on its own decimal
// digits as the forms round it ("2.675" prints "2,68"). Throws as
// LireNombre does when the text is not a number.
QString FormatMontant(const QString &Texte, int decimals = 2);
QString FormatSansGroupe(const QString &Texte);
// The integer of a stored value, or Default when it holds none (empty or not
// an integer).
int EntierOu(const QString &Texte, int Default);
