#include "platform/ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ui {

QString DossierDeDepart(const QString &Folder)
{
    if (!Folder.isEmpty()) {
        const QFileInfo info(Folder);
        if (info.isDir())
            return info.absoluteFilePath();
    }
    return QDir::homePath();
}

QString ChoisirDossier(QWidget *Parent, const QString &Titre, const QString &Folder)
{
    return QFileDialog::getExistingDirectory(Parent, Titre, DossierDeDepart(Folder));
}

QString ChoisirFichier(QWidget *Parent, const QString &Titre, const QString &Folder, const QString &Filtre)
{
    return QFileDialog::getOpenFileName(Parent, Titre, DossierDeDepart(Folder), Filtre);
}

} // namespace ui
