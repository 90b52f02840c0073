#pragma once
// "PRÉSENTATION": places the header logo (XPosLogo 1) or the bottom picture
// (2) of a document kind over an example page of its print style. The user
// chooses a picture, zooms it and moves it with the three number fields;
// saving writes a resampled copy into the pictures folder under a generated
// name and stores its page rectangle in the kind's TbModLogDoc row.
//
// The picture shown is a base image displayed at Zoom × the size the picture
// had when first chosen (the stored original size): a new picture is its own
// base at 100 %, a reopened logo's base is the saved copy at its stored zoom,
// so that reopening and saving again writes the same values.

#include <QImage>
#include <optional>

#include "app/core/openers/form_openers.h"
#include "platform/images/picture.h"
#include "platform/ui/form.h"
#include "printing/presentation/presentation_rules.h"

class QLabel;
class QSpinBox;
class TFrmPresDoc;
class TPrincipal;

namespace ui {
class Button;
class ComboBox;
class Label;
class Panel;
} // namespace ui

class TIntegrFrm : public ui::Form {
public:
    // Presentation: the settings form to write back into, or nullptr.
    TIntegrFrm(TPrincipal &Principal, TFrmPresDoc *Presentation);
    // On its own, with nothing to write back into.
    explicit TIntegrFrm(TPrincipal &Principal) : TIntegrFrm(Principal, nullptr) {}
    // The picture of a kind (IdDoc 1, 3, 4 or 5) and position (XPosLogo 2 the
    // bottom picture); false, and nothing shown, for another kind.
    bool AppliquerRequete(const TFormRequest &Requete);

    // Request fields.
    int XPosLogo = 1;
    QString IdDoc;
    QString IdStylePresentation;

    // Working values.
    int IdStylFerm = 1;
    QString ValidLanct;
    QString BddEtatFichier;

    // A picture file chosen: checks, loads and shows it (the button's steps
    // after the picture dialog).
    void ChargerImage(const QString &FileName);
    // "Sauvegarder la présentation".
    void Sauvegarder();
    // What a save would store now.
    presentation::PlacementLogo Placement() const;

    QLabel *ImgPage = nullptr;
    QLabel *ImageEnView1 = nullptr;
    QSpinBox *SpnPosX = nullptr, *SpnPosY = nullptr, *SpnZoom = nullptr;
    ui::ComboBox *CbxStyle = nullptr;
    ui::Panel *PnlStyle = nullptr;
    ui::Button *BtnAjouterLogo = nullptr, *BtnSauvegarder = nullptr, *BtnFermer = nullptr;
    ui::Label *LblInfosFichier = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void ChoisirImage();
    void AfficherPage(int Style);
    void Restaurer();
    void Positionner();
    void Zoomer();
    void Recalculer();
    bool Bas() const { return XPosLogo == 2; }

    TPrincipal &FPrincipal;
    TFrmPresDoc *FPresentation;
    images::Picture FPicture;
    QSize FOrigine;
    QSize FAffiche;
    QString FExtension, FNomFichier;
    presentation::RectanglePage FPage;
};
