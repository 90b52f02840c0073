#pragma once
// The letter models' folder and its naming rules. A model is the file
// "<name>.rvf" of the folder; a name beginning with "w" is a model the
// program carries, hidden once deleted under the name "ws ..."; names
// compare without regard to case, so that two models never differ by case
// only.

#include <QString>
#include <QStringList>

namespace courrier {

// The models listed: every file of Folder whose extension is exactly
// ".rvf", less those whose name begins with "ws" in any case, in the
// folder's order.
QStringList ListeModeles(const QString &Folder);

// Name, its characters that file names forbid (and that would leave the
// folder) replaced by "-", followed by ".rvf".
QString NomFichierModele(const QString &Name);

// The name under which Folder already holds File, ignoring case; empty when
// it holds none.
QString FichierExistant(const QString &Folder, const QString &File);

// "w Nouveau" or "w Aide", in any case.
bool EstModeleProtege(const QString &Name);
// "ws Nouveau" or "ws Aide", in any case.
bool EstCopieProtegee(const QString &Name);
// A model the program carries: its name begins with "w" or "W".
bool EstModeleParDefaut(const QString &Name);
// The file name of a deleted default's hidden copy.
QString NomCopieCachee(const QString &Name);

} // namespace courrier
