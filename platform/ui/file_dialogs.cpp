#include "platform/ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeView>
#include <algorithm>
#include <vector>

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
    // The name to save is settled, and a replacement asked about, once the
    // suffix of the type is on it (ChoisirFichierEnregistrer).
    if (d.Save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString path = Executer(dialog);
    return {path, static_cast<int>(std::max<qsizetype>(0, d.Filters.indexOf(dialog.selectedNameFilter())))};
}

QString ChoisirFichierType(const QString &Titre, const QStringList &Filtres, bool Enregistrer, const QString &Folder)
{
    if (Enregistrer)
        return ChoisirFichierEnregistrer(Titre, Filtres, Folder).Path;
    return Host().FileDialog({Titre, Folder, Filtres, false}).Path;
}

ChosenFile ChoisirFichierEnregistrer(const QString &Titre, const QStringList &Filtres, const QString &Folder)
{
    // The suffixes of each type, from its patterns: "Excel (*.xlsx)" gives ".xlsx".
    std::vector<QStringList> suffixes;
    static const QRegularExpression motif(QStringLiteral("\\*(\\.\\w+)"));
    for (const QString &filtre : Filtres) {
        QStringList &s = suffixes.emplace_back();
        for (const QRegularExpressionMatch &m : motif.globalMatch(filtre))
            s << m.captured(1);
    }
    for (;;) {
        ChosenFile choix = Host().FileDialog({Titre, Folder, Filtres, true});
        if (choix.Path.isEmpty())
            return choix;
        const auto type = std::find_if(suffixes.begin(), suffixes.end(), [&](const QStringList &s) {
            return std::any_of(s.begin(), s.end(),
                               [&](const QString &x) { return choix.Path.endsWith(x, Qt::CaseInsensitive); });
        });
        if (type != suffixes.end()) {
            choix.Filter = static_cast<int>(type - suffixes.begin());
        } else if (const auto chosen = static_cast<size_t>(choix.Filter);
                   chosen < suffixes.size() && !suffixes[chosen].isEmpty()) {
            choix.Path += suffixes[chosen].constFirst();
        }
        if (RemplacementAccepte(Titre, choix.Path))
            return choix;
    }
}

bool RemplacementAccepte(const QString &Titre, const QString &Path)
{
    // A folder is not replaced: its writer says it cannot write there.
    const QFileInfo existing(Path);
    if (!existing.exists() || existing.isDir())
        return true;
    DialogSpec d;
    d.Title = Titre;
    d.Text = QFileInfo(Path).fileName() + QStringLiteral(" existe déjà.\rVoulez-vous le remplacer ?");
    d.Buttons = {mrYes, mrNo};
    d.DefaultButton = mrNo;
    d.Icon = DialogIcon::Warning;
    return Host().TaskDialog(d) == mrYes;
}

} // namespace ui
