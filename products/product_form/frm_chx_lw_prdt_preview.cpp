// The list's picture preview, the card's link to a web page or a file, and
// the hidden photo link.

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/forms/picture_panel.h"
#include "app/principal/principal.h"
#include "platform/images/picture.h"
#include "platform/shell/shell.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/modal_host.h"
#include "products/product_form/frm_chx_lw_prdt.h"
#include "products/product_form/product_link.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kErreurImage = u" - Erreur lecture image - "_s;

// Failure leaves 0 in Value, not what it held before, so a caller with a default has to set it
// again. Empty text, "12px" and a number too large for int all fail.
bool Entier(const QString &Text, int &Value)
{
    bool ok = false;
    Value = Text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

// Has to run before the other preview methods, which use the pictures and widgets without testing
// them. The unique_ptrs own the two pictures, the Qt parent owns the widgets.
void TFrmChxLwPrdtBase::CreerApercu()
{
    ImagePnl = std::make_unique<images::Picture>();
    ImagePnl->SetMaxZoomPercent(500);
    Image1 = std::make_unique<images::Picture>();
    PnlImgFlt = new ui::Panel(FlxPanelIMG->Client(), u"PnlImgFlt"_s);
    auto *l = new QVBoxLayout(PnlImgFlt);
    l->setContentsMargins(0, 0, 0, 0);
    ImgPnlFlt = new ui::Label(PnlImgFlt, u"ImgPnlFlt"_s);
    // The label stretches its pixmap to its own size, so a zoom only resizes the label and the
    // pixmap is set once per load.
    ImgPnlFlt->setScaledContents(true);
    l->addWidget(ImgPnlFlt, 0, Qt::AlignCenter);
    PnlImgFlt->hide();
    PnlZoomEdit = new ui::Edit(FlxPanelIMG->Client(), u"PnlZoomEdit"_s);
    PnlZoomEdit->hide();
    PnlZoomEdit->OnChange = [this] { PnlZoomEditChange(); };
    BtnPnlPrdtImg->OnClick = [this] { BtnPnlPrdtImgClick(); };
}

// An image error goes through to ApercuLigne, which turns it into a caption. The file names are
// recorded after the load, so a throw leaves the previous ones in place.
void TFrmChxLwPrdtBase::LoadFilePnl(const QString &FileName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, including an exception from the load.
    struct Curseur {
        ~Curseur() { QApplication::restoreOverrideCursor(); }
    } curseur;
    const int n = images::Picture::ImageCountFromFile(FileName);
    // 1 is kept for a single image; 0, set only by a Yes to the question, asks for all of them.
    int index = 1;
    if (n >= 2 && Principal->TskMessageDlgBs(0, QString(), QString(),
                                             u"Ce fichier contient "_s + QString::number(n) + u" images.\r"_s +
                                                 u"Remarque, pour les animations, toutes les images\r"_s +
                                                 u"doivent être chargées en mémoire.\r"_s +
                                                 u"Charger les images en mémoire ?\r"_s,
                                             ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes)
        index = 0;
    ImagePnl->LoadFromFile(FileName, index);
    // Exactly one of the two names ends up holding the file, chosen by the number of images and
    // not by the answer given.
    if (n >= 2) {
        FFileNamePnl.clear();
        FMultiPageFileNamePnl = FileName;
    } else {
        FFileNamePnl = FileName;
        FMultiPageFileNamePnl.clear();
    }
    FDirtyPnl = false;
    ImgPnlFlt->setPixmap(QPixmap::fromImage(ImagePnl->Image()));
}

void TFrmChxLwPrdtBase::PnlZoomEditChange()
{
    const QString texte = PnlZoomEdit->Text();
    // Clearing the edit keeps the current zoom, while text that is no number counts as 100.
    if (texte.isEmpty())
        return;
    int z = 0;
    if (!Entier(texte, z))
        z = 100;
    ImagePnl->SetZoomPercent(z);
    // Each side stays at 1 pixel or more, so a very small zoom cannot give the label a zero size.
    if (!ImagePnl->Empty())
        ImgPnlFlt->setFixedSize(ImagePnl->ZoomedSize().expandedTo(QSize(1, 1)));
}

// Begins by hiding the picture and restoring the default size, so an early return never leaves the
// previous row's picture on view.
void TFrmChxLwPrdtBase::ApercuLigne(int Row)
{
    auto cell = [&](int col) { return NextGrid1->Cell(col, Row); };
    FlxPanelIMG->resize(294, 211);
    PnlImgFlt->hide();
    if (cell(15) != u"Y"_s)
        return;
    // Only the name the pictures folder gives this product, with a picture
    // extension: a stored name never leads elsewhere.
    const QString nom = cell(13), ext = cell(17);
    int w = 0, h = 0;
    if (nom != PanneauImage->NomImage(cell(0).trimmed()) || !ext.startsWith(u'.') ||
        !images::Picture::KnownExtension(ext) || !Entier(cell(19), w) || !Entier(cell(20), h) || w <= 0 || h <= 0) {
        FlxPanelIMG->SetCaption(kErreurImage);
        return;
    }
    try {
        LoadFilePnl(PanneauImage->Dossier() + nom + ext);
    } catch (const images::ImageError &) {
        FlxPanelIMG->SetCaption(kErreurImage);
        return;
    }
    PnlImgFlt->setFixedSize(w, h);
    // Half the stored size plus 90, or the default when that half is small: 600 by 300 gives 300 >
    // 254, so 390 wide, and 150, so 211 high.
    FlxPanelIMG->resize(w / 2 > 254 ? w / 2 + 90 : 294, h / 2 > 171 ? h / 2 + 90 : 211);
    int zoom = 100;
    if (!Entier(cell(18), zoom))
        zoom = 100;
    // A stored 100 becomes 50 + 8 = 58, and 75 becomes 37 + 8 = 45 by integer division. The hidden
    // edit's OnChange handler applies the zoom.
    PnlZoomEdit->SetText(QString::number(zoom / 2 + 8));
    PnlImgFlt->show();
}

void TFrmChxLwPrdtBase::BtnPnlPrdtImgClick()
{
    // Any value other than "Y", an empty one included, counts as closed, so the first click shows
    // the panel.
    if (LctImgPanelFlt != u"Y"_s) {
        LctImgPanelFlt = u"Y"_s;
        FlxPanelIMG->show();
        FlxPanelIMG->raise();
    } else {
        LctImgPanelFlt = u"N"_s;
        FlxPanelIMG->hide();
    }
}

void TFrmChxLwPrdtBase::BtnLanctFtWebExplorerClick()
{
    const produits::TCibleLien lien = produits::CibleLien(XQST_Prdt_SiteWebFichTech->Text());
    if (lien.Sorte == produits::TCibleLien::Web) {
        platform::OpenUrl(QUrl(lien.Cible));
        return;
    }
    if (lien.Sorte != produits::TCibleLien::Fichier)
        return;
    // A local file only when it is an existing regular file, and a program
    // only once the user has said so.
    const QFileInfo info(lien.Cible);
    if (!info.isFile())
        return;
    if (info.isExecutable() &&
        Principal->TskMessageDlgBs(0, QString(), QString(),
                                   u"Ce fichier est un programme :\r"_s + lien.Cible + u"\rL'ouvrir quand même ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    platform::OpenLocalFile(lien.Cible);
}

void TFrmChxLwPrdtBase::BtnRecupFichierClick()
{
    const QString fichier =
        ChoisirFichierLien ? ChoisirFichierLien() : ui::ChoisirFichier(this, u"Ouvrir"_s);
    if (fichier.isEmpty())
        return;
    if (QFileInfo(fichier).size() >= produits::TailleMaxFichierLien) {
        Principal->TskMessageDlgEr(0, QString(), QString(), u"Le fichier doit avoir une taille inférieure à 1Go."_s,
                                   ui::MsgDlgType::Error, ui::mbOK, 0);
        return;
    }
    // The path is stored absolute because CibleLien knows a file by its leading "/"; a bare
    // "fiche.pdf" would be treated as a web address.
    XQST_Prdt_SiteWebFichTech->SetText(QFileInfo(fichier).absoluteFilePath());
}

void TFrmChxLwPrdtBase::ChargtPhotoPrdt()
{
    const QString lien = XQST_Prdt_Lien_Photo->Text();
    // A missing file is passed over in silence, while one that exists but cannot be read gives a
    // message.
    if (lien.isEmpty() || !QFileInfo(lien).isFile())
        return;
    try {
        Image1->LoadFromFile(lien);
    } catch (const images::ImageError &e) {
        ui::ShowMessage(QString::fromStdString(e.what()), ui::DialogIcon::Error);
    }
}
