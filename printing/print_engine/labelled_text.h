#pragma once
// Labels of printed values. A layout element that prints a value (a data
// value, or the text the page code gives it) may carry a pattern as its
// caption, so that the label travels with the value and neither prints
// without the other:
//
//   "SIRET : {}"                   "{}" is the element's own value
//   "{14}[ au capital de {71}]"    "{N}" is value N of the data list; a part
//                                  between "[" and "]" prints only when every
//                                  value it names is not blank
//
// A caption without "{" is no pattern: the value prints alone, as before.
// A value that already begins with its label ("RCS Lyon 123" under
// "RCS {}", "Siret 123" under "SIRET : {}") prints without it.

#include <QString>
#include <QStringList>

// The text of an element whose own value is Valeur under the caption Motif;
// empty when Valeur is blank and Motif is a pattern.
QString TexteLibelle(const QString &Motif, const QString &Valeur, const QStringList &Donnees);
