#pragma once
// The PDF viewer window: a PDF file with its thumbnails, find, zoom, print
// and save as, and the choice of showing every print here.

#include <functional>

#include "platform/ui/form.h"

class TFormRequest;
class TPrincipal;
class QCheckBox;
class QLineEdit;
class QMenu;
class QToolButton;
namespace canvas {
class TPdfViewPane;
}

class TMainFormXX : public ui::Form {
    Q_OBJECT
public:
    explicit TMainFormXX(TPrincipal &principal);

    bool LoadFile(const QString &Path);
    // The PDF file of the request ("Fichier").
    void AppliquerRequete(const TFormRequest &Requete);

    canvas::TPdfViewPane *PdfViewer;
    QToolButton *BtnQuitter, *BtnEnregistrerPdf, *BtnImprimer, *BtnChercher, *BtnZoomPlus, *BtnZoomMoins,
        *BtnZoom, *BtnEnvoiMail;
    QLineEdit *EdtChercher;
    QMenu *MenuZoom;
    QCheckBox *ChkToujours;

    // The file name "Enregistrer PDF" proposes, in the user's home folder.
    QString NomPropose;
    void EnregistrerPdfClick();
    void ImprimerClick();
    void ChkToujoursClick();
    // The mail hand-over of the print engine that made the PDF shown; none
    // for a file opened on its own, which has no document to mail.
    std::function<void()> OnAppelMail;
    void AppelMail();
    // Run at the window's first activation only.
    std::function<void()> OnPremiereActivation;

protected:
    void FormShow() override;
    void FormActivate() override;

private:
    TPrincipal &FPrincipal;
};
