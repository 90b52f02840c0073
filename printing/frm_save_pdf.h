#pragma once
// The save dialog of a PDF: a file dialog inside a form of the program, so
// that it goes through the modal host. It asks before replacing a file, also
// when the name only exists once ".pdf" is appended.

#include "platform/ui/form.h"

class QFileDialog;

class TFrmSavePdf : public ui::Form {
    Q_OBJECT
public:
    // Filter as the dialog shows it; the proposed file name.
    TFrmSavePdf(const QString &Caption, const QString &Filter, const QString &Proposed);

    QFileDialog *Dialogue;
    // The chosen path, ".pdf" appended when it has no extension; empty when
    // cancelled.
    QString FileName;

private:
    void Accepter();
};

// Shows the dialog; the chosen path or empty.
QString DemanderFichierPdf(const QString &Caption, const QString &Filter, const QString &Proposed);
