/*
 * Asks for the path of a PDF with Qt's own file dialog embedded in a program form. The dialog's
 * accept signal leads to Accepter, which completes the extension, asks before replacing a file and
 * ends the modal loop; DemanderFichierPdf then returns FileName, or an empty text on cancel.
 */
#include "printing/frm_save_pdf.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QVBoxLayout>

#include "platform/ui/file_dialogs.h"

using namespace Qt::Literals::StringLiterals;

TFrmSavePdf::TFrmSavePdf(const QString &Caption, const QString &Filter, const QString &Proposed)
    : Dialogue(new QFileDialog(this))
{
    SetCaption(Caption);
    Dialogue->setWindowFlags(Qt::Widget);
    // A native dialog cannot be embedded in a form. Qt's own overwrite question is turned off
    // because Accepter asks it on the final name.
    Dialogue->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    Dialogue->setAcceptMode(QFileDialog::AcceptSave);
    Dialogue->setFileMode(QFileDialog::AnyFile);
    Dialogue->setNameFilters(Filter.split(u";;"_s));
    Dialogue->setDefaultSuffix(QString());
    // A bare name is proposed in the home folder, where the program's other
    // file dialogs open, never in the working directory.
    const QFileInfo propose(Proposed);
    Dialogue->setDirectory(ui::DossierDeDepart(propose.isAbsolute() ? propose.path() : QString()));
    Dialogue->selectFile(propose.fileName());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Dialogue);
    resize(640, 420);
    connect(Dialogue, &QFileDialog::accepted, this, [this] { ui::RunHandler([this] { Accepter(); }); });
    connect(Dialogue, &QFileDialog::rejected, this, [this] { SetModalResult(ui::mrCancel); });
}

void TFrmSavePdf::Accepter()
{
    const QStringList files = Dialogue->selectedFiles();
    QString path = files.isEmpty() ? QString() : files.front();
    if (path.isEmpty()) {
        SetModalResult(ui::mrCancel);
        return;
    }
    // The extension comes before the overwrite question, so "recu" is checked as "recu.pdf";
    // "recu.txt" stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".pdf"_s;
    if (!ui::RemplacementAccepte(windowTitle(), path)) {
        // The dialog stays open for another name.
        Dialogue->show();
        Dialogue->setVisible(true);
        return;
    }
    FileName = path;
    SetModalResult(ui::mrOk);
}

QString DemanderFichierPdf(const QString &Caption, const QString &Filter, const QString &Proposed)
{
    auto form = ui::Form::Create<TFrmSavePdf>(Caption, Filter, Proposed);
    return form->ShowModal() == ui::mrOk ? form->FileName : QString();
}
