#pragma once
// The picture panel of the party and product cards: a box that shows one
// picture at a zoom (always whole, no scroll bars), its tool strip, and the
// hidden work labels that describe the file opened. The card keeps the
// record's picture columns in its own hidden edits (TColonnesImage) and calls
// the panel when it opens a record, clears itself and saves.
//
// Writing is split around the card's transaction: PreparerEcriture fills the
// columns before the record's statement, EcrireApresCommit writes the file
// once the row is committed, so a refused or failed save leaves no file. The
// file goes only into the pictures folder, under the name the rule builds
// from the record's number, through a temporary file renamed over it.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QSpinBox;
class TPrincipal;

namespace images {
class Picture;
}

namespace ui {
class Edit;
class Label;
class Panel;
class ProgressBar;
class SpeedButton;
} // namespace ui

// What differs between the cards.
struct TVariantePanneauImage {
    QString NomBoite;   // "ImgTiersPhoto", "ImgPrdtPhoto"
    QString NomPanneau; // "PnlImgTiers", "PnlImg"
    QString AvisInsertion;
    bool ZoomVisible = false;
    // The name of a new picture file without the record's number, from the
    // company id padded to 3.
    std::function<QString(const QString &IdDossier)> Prefixe;
};

// The record's picture columns, held by hidden edits of the card.
struct TColonnesImage {
    ui::Edit *Nom = nullptr, *AffichageYN = nullptr, *ZoomVal = nullptr, *Extension = nullptr,
             *Width = nullptr, *Height = nullptr;
};

class TPicturePanel : public QWidget {
public:
    // The box and its tools go into parent, the work labels into
    // hiddenPage; both must lie on the card's form.
    TPicturePanel(TPrincipal &Ppal, QWidget *parent, QWidget *hiddenPage, TVariantePanneauImage Variante);
    ~TPicturePanel() override;

    TColonnesImage Colonnes;

    // Controls.
    ui::Panel *Panel1, *PnlImg, *TopPanel;
    ui::Label *ImgPhoto;
    ui::SpeedButton *BtnRedimPlus, *BtnRedimMoins, *BtnInsertionImg, *BtnSuppressImg;
    ui::Edit *ZoomEdit, *PageEdit;
    QSpinBox *ZoomUpDown, *PageUpDown;
    ui::ProgressBar *ProgressBar;
    ui::Label *LblExt, *LblNom, *LblTaille, *LblDoss, *LblNouvNom, *LblChemSauvg, *LblZoomVal, *Xlbl,
        *YLbl, *Wlbl, *Hlbl;

    // State.
    QString FFileName, FMultiPageFileName;
    bool FDirty = false;
    QString DdeInsertionImg, ValidLanct;

    // The file dialogs; tests put their answer in their place. Empty: cancelled.
    std::function<QString()> ChoisirFichier;
    std::function<QString()> ChoisirFichierSauvegarde;

    void BtnInsertionImgClick();
    void OpenMenuClick();
    void CheckDirty();
    static qint64 FileSize(const QString &FileName);
    void SaveMenuClick();
    void SaveAsMenuClick();
    void ZoomEditChange();
    void BtnRedimPlusClick();
    void BtnRedimMoinsClick();
    void BtnSuppressImgClick();
    void ImageScrollBoxZoomChange(double Zoom);
    void ImageScrollBoxRedraw();
    void OnProgress(int PercentProgress);

    const images::Picture &Picture() const { return *FPicture; }
    double Zoom() const;
    // Whether the box is shown.
    bool BoiteVisible() const;

    // The pictures folder, ending with "/".
    QString Dossier() const;
    // The rule's file name (without extension) for a record number.
    QString NomImage(const QString &IdRecord) const;

    // Card opening of a stored record: the stored picture is shown when its
    // flag says so; a file is read only under the rule's name for IdRecord
    // and with a picture extension.
    void OuvertureFiche(const QString &IdRecord);
    // New record and the card's clearing: the box hidden, no insertion pending.
    void Vidage();
    // Before the record's statement: fills the columns (emptied when there is
    // no picture to write) and notes the file to write. Throws
    // images::ImageError when the picture cannot be written in the format of
    // its extension, so the save refuses before writing anything.
    void PreparerEcriture(bool Nouveau, const QString &IdRecord);
    // After the commit: writes the noted file (readable by the user only) and
    // removes the record's former file when its extension changed. The
    // record is saved whatever happens here; a failure is shown.
    void EcrireApresCommit();
    // The save was refused or rolled back: nothing noted is written.
    void AbandonEcriture();

private:
    void LoadFile(const QString &FileName);
    void Recentrer();
    void AfficherImage();
    void AppliquerZoom(double Zoom);

    TPrincipal &Ppal;
    TVariantePanneauImage FVariante;
    std::unique_ptr<images::Picture> FPicture;
    bool FZoomEditAttache = true;
    QString FEnAttente;        // the file the commit will write
    QString FAncienFichier;    // the record's file before this save
    QString FExtensionChargee; // extension of the stored file at opening
};
