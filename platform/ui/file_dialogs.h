#pragma once
// The program's file and folder dialogs. They open in the folder the caller
// names when it exists, otherwise in the user's home folder, never in the
// process's working directory (which, for a program started from a menu, is
// wherever the desktop happened to be).

#include <QString>
#include <QStringList>

#include "platform/ui/modal_host.h"

class QWidget;

namespace ui {

// Folder when it names an existing folder, else the user's home folder.
QString DossierDeDepart(const QString &Folder);

// The chosen folder; empty when cancelled.
QString ChoisirDossier(QWidget *Parent, const QString &Titre, const QString &Folder = {});
// The chosen file, to open; empty when cancelled.
QString ChoisirFichier(QWidget *Parent, const QString &Titre, const QString &Folder = {},
                       const QString &Filtre = {});

// A file to open or to save, through the modal host (tests answer it); a
// file to save as ChoisirFichierEnregistrer gives it.
QString ChoisirFichierType(const QString &Titre, const QStringList &Filtres, bool Enregistrer,
                           const QString &Folder = {});
// A file to save and its type, through the modal host; empty when
// cancelled. A name that ends in none of the types' suffixes ("bilan",
// "bilan.2026") takes the chosen type's; the type given back is the one the
// name ends in. An existing file is chosen only once the user agreed to
// replace it under that very name; otherwise the dialog comes back.
ChosenFile ChoisirFichierEnregistrer(const QString &Titre, const QStringList &Filtres, const QString &Folder = {});

// True when Path names no file (or a folder, which no writer replaces), or
// when the user, asked with Titre, agreed to replace it.
bool RemplacementAccepte(const QString &Titre, const QString &Path);

} // namespace ui
