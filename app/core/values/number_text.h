#pragma once
// Numbers as the program types and shows them: a decimal comma, no
// thousands separator, an optional sign and exponent ("-1234,5", "1,5E3").

#include <QString>
#include <optional>

// A text of the digits 0 to 9 and nothing else (an empty one is not).
bool QueDesChiffres(const QString &Texte);
// Texte with zeros before it up to Longueur characters ("7", 3 gives "007");
// a longer text unchanged.
QString ZerosEnTete(const QString &Texte, int Longueur);
// The number of a text, blanks around it allowed; nothing when it is not one.
std::optional<double> TextToFloat(const QString &text);
// value in fixed notation with that many decimals and a decimal comma.
QString FloatToFixed(double value, int decimals);
// value with that many decimals, a decimal comma and a space between
// thousands ("-1 234,50"): the pattern "###,###,##0.00".
QString FormatGroupe(double value, int decimals = 2);
// An amount as it goes into SQL: trimmed, blanks (the no-break ones too)
// removed, and the comma
// turned into a point when the separator flag is "N".
QString StringRe(const QString &Element, const QString &OkDecimalThousandYN);
// Decimals of unit prices: 3 or 4 when the company's setting says so, 2 for
// any other value; the setting as its number or as its text.
int DecimalesPrixUnitaire(int Arrondis);
int DecimalesPrixUnitaire(const QString &Reglage);
