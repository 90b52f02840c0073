#pragma once
// The texts a document form's list shows in place of a value: an empty
// table, a value that is not set, a failed read.

#include <QString>

inline const QString kVide = QStringLiteral(" Cliquez pour créer des valeurs -------------------->");
inline const QString kNonDetermine = QStringLiteral("< non déterminé >");
inline const QString kErreur = QStringLiteral("< erreur >");

// Whether a list shows one of those texts rather than a value.
inline bool Substitut(const QString &Texte) { return Texte == kVide || Texte == kNonDetermine || Texte == kErreur; }
