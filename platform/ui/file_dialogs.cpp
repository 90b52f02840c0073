#include "platform/ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeView>
#include <algorithm>

#include "platform/ui/form.h"
#include "platform/ui/modal_host.h"

namespace ui {

namespace {

// Runs the dialog, wide enough that the detail columns show a whole French
// date ("17/12/2026 21:35") and a size in octets.
QString Executer(QFileDialog &Dialog)
{
    Dialog.resize(860, 500);
    if (auto *vue = Dialog.findChild<QTreeView *>()) {
        QHeaderView *entete = vue->header();
        entete->resizeSection(0, 380);
        entete->resizeSection(1, 90);
        entete->resizeSection(2, 110);
        entete->resizeSection(3, 150);
    }
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return {};
    return Dialog.selectedFiles().constFirst();
}

} // namespace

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
    QFileDialog dialog(Parent, Titre, DossierDeDepart(Folder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return Executer(dialog);
}

QString ChoisirFichier(QWidget *Parent, const QString &Titre, const QString &Folder, const QString &Filtre)
{
    QFileDialog dialog(Parent, Titre, DossierDeDepart(Folder), Filtre);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Executer(dialog);
}

ChosenFile ModalHost::FileDialog(const FileDialogSpec &d)
{
    QFileDialog dialog(Form::Opener(), d.Title, DossierDeDepart(d.Folder));
    dialog.setNameFilters(d.Filters);
    dialog.setFileMode(d.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setAcceptMode(d.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (d.Save) {
        // The type chosen gives the suffix of a name typed without one.
        const auto suffix = [&dialog](const QString &filter) {
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
            if (m.hasMatch())
                dialog.setDefaultSuffix(m.captured(1));
        };
        if (!d.Filters.isEmpty())
            suffix(d.Filters.constFirst());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, suffix);
    }
    const QString path = Executer(dialog);
    return {path, static_cast<int>(std::max<qsizetype>(0, d.Filters.indexOf(dialog.selectedNameFilter())))};
}

QString ChoisirFichierType(const QString &Titre, const QStringList &Filtres, bool Enregistrer, const QString &Folder)
{
    return Host().FileDialog({Titre, Folder, Filtres, Enregistrer}).Path;
}

ChosenFile ChoisirFichierEnregistrer(const QString &Titre, const QStringList &Filtres, const QString &Folder)
{
    return Host().FileDialog({Titre, Folder, Filtres, true});
}

} // namespace ui
