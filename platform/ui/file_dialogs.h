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

// A file to open or to save, through the modal host (tests answer it).
QString ChoisirFichierType(const QString &Titre, const QStringList &Filtres, bool Enregistrer,
                           const QString &Folder = {});
// A file to save and the type chosen for it, through the modal host.
ChosenFile ChoisirFichierEnregistrer(const QString &Titre, const QStringList &Filtres, const QString &Folder = {});

} // namespace ui
