#include "app/forms/picture_panel.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "app/principal/principal.h"
#include "platform/images/picture.h"
#include "platform/ui/bars.h"
#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {

ui::Label *Travail(QWidget *page, QLayout *layout, const QString &name, const QString &caption)
{
    auto *l = new ui::Label(page, name, caption);
    layout->addWidget(l);
    return l;
}

int Question(const QString &Text, std::vector<int> Buttons)
{
    ui::DialogSpec d;
    d.Title = u"Confirmation"_s;
    d.Text = Text;
    d.Buttons = std::move(Buttons);
    d.Icon = ui::DialogIcon::Question;
    return ui::Host().MessageBox(d);
}

void Avis(const QString &Title, const QString &Text, ui::DialogIcon Icon)
{
    ui::DialogSpec d;
    d.Title = Title;
    d.Text = Text;
    d.Icon = Icon;
    ui::Host().MessageBox(d);
}

QString Filtre(bool lecture)
{
    QStringList motifs;
    const auto formats = lecture ? QImageReader::supportedImageFormats() : QImageWriter::supportedImageFormats();
    for (const QByteArray &f : formats)
        if (images::Picture::KnownExtension(QString::fromLatin1(f)))
            motifs << u"*."_s + QString::fromLatin1(f);
    return u"Images ("_s + motifs.join(u' ') + u')';
}

// Zoom texts are whole numbers; anything else is "not a number".
bool Nombre(const QString &Text, int &Value)
{
    bool ok = false;
    Value = Text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

TPicturePanel::TPicturePanel(TPrincipal &Ppal_, QWidget *parent, QWidget *hiddenPage, TVariantePanneauImage Variante)
    : QWidget(parent), Ppal(Ppal_), FVariante(std::move(Variante)), FPicture(std::make_unique<images::Picture>())
{
    FPicture->SetMaxZoomPercent(500);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Panel1 = new ui::Panel(this, u"Panel1"_s);
    auto *outils = new QHBoxLayout(Panel1);
    outils->setContentsMargins(2, 2, 2, 2);
    BtnRedimPlus = new ui::SpeedButton(Panel1, u"BtnRedimPlus"_s, u"+"_s);
    BtnRedimPlus->setToolTip(u"Agrandir l'image"_s);
    BtnRedimMoins = new ui::SpeedButton(Panel1, u"BtnRedimMoins"_s, u"-"_s);
    BtnRedimMoins->setToolTip(u"Réduire l'image"_s);
    BtnInsertionImg = new ui::SpeedButton(Panel1, u"BtnInsertionImg"_s, u"Insérer - actualiser une image."_s);
    BtnSuppressImg = new ui::SpeedButton(Panel1, u"BtnSuppressImg"_s, u"Retirer"_s);
    BtnSuppressImg->setToolTip(u"Retirer l'image"_s);
    ZoomEdit = new ui::Edit(Panel1, u"ZoomEdit"_s);
    ZoomEdit->SetMaxLength(3);
    ZoomEdit->setFixedWidth(ZoomEdit->fontMetrics().horizontalAdvance(u"0000"_s) + 8);
    ZoomEdit->SetText(u"20"_s);
    ZoomUpDown = new QSpinBox(Panel1);
    ZoomUpDown->setObjectName(u"ZoomUpDown"_s);
    ZoomUpDown->setRange(5, 200);
    ZoomUpDown->setValue(20);
    ZoomUpDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    ZoomUpDown->setFixedWidth(ZoomUpDown->sizeHint().height());
    ZoomEdit->setVisible(FVariante.ZoomVisible);
    ZoomUpDown->setVisible(FVariante.ZoomVisible);
    for (QWidget *w : {static_cast<QWidget *>(BtnRedimPlus), static_cast<QWidget *>(BtnRedimMoins),
                       static_cast<QWidget *>(ZoomEdit), static_cast<QWidget *>(ZoomUpDown),
                       static_cast<QWidget *>(BtnInsertionImg), static_cast<QWidget *>(BtnSuppressImg)})
        outils->addWidget(w);
    outils->addStretch(1);
    v->addWidget(Panel1);

    PnlImg = new ui::Panel(this, FVariante.NomPanneau);
    PnlImg->setFrameShape(QFrame::StyledPanel);
    PnlImg->setMinimumSize(120, 120);
    auto *centre = new QGridLayout(PnlImg);
    ImgPhoto = new ui::Label(PnlImg, FVariante.NomBoite);
    ImgPhoto->setAlignment(Qt::AlignCenter);
    ImgPhoto->setScaledContents(true);
    ImgPhoto->setFixedSize(106, 105);
    ImgPhoto->hide();
    centre->addWidget(ImgPhoto, 0, 0, Qt::AlignCenter);
    v->addWidget(PnlImg, 1);

    TopPanel = new ui::Panel(this, u"TopPanel"_s);
    auto *haut = new QHBoxLayout(TopPanel);
    PageEdit = new ui::Edit(TopPanel, u"PageEdit"_s);
    PageUpDown = new QSpinBox(TopPanel);
    PageUpDown->setObjectName(u"PageUpDown"_s);
    PageUpDown->setRange(1, 1);
    ProgressBar = new ui::ProgressBar(TopPanel, u"ProgressBar"_s);
    ProgressBar->hide();
    haut->addWidget(PageEdit);
    haut->addWidget(PageUpDown);
    haut->addWidget(ProgressBar);
    TopPanel->hide();
    v->addWidget(TopPanel);

    auto *t = new QVBoxLayout(hiddenPage);
    LblExt = Travail(hiddenPage, t, u"LblExt"_s, u"LblExt"_s);
    LblNom = Travail(hiddenPage, t, u"LblNom"_s, u"LblNom"_s);
    LblTaille = Travail(hiddenPage, t, u"LblTaille"_s, u"LblTaille"_s);
    LblDoss = Travail(hiddenPage, t, u"LblDoss"_s, u"LblDoss"_s);
    LblNouvNom = Travail(hiddenPage, t, u"LblNouvNom"_s, u"LblNouvNom"_s);
    LblChemSauvg = Travail(hiddenPage, t, u"LblChemSauvg"_s, u"LblChemSauvg"_s);
    LblZoomVal = Travail(hiddenPage, t, u"LblZoomVal"_s, u"ZmVal"_s);
    Xlbl = Travail(hiddenPage, t, u"Xlbl"_s, u"XLbl"_s);
    YLbl = Travail(hiddenPage, t, u"YLbl"_s, u"YLbl"_s);
    Wlbl = Travail(hiddenPage, t, u"Wlbl"_s, u"Wlbl"_s);
    Hlbl = Travail(hiddenPage, t, u"Hlbl"_s, u"Hlbl"_s);
    t->addStretch(1);

    BtnRedimPlus->OnClick = [this] { BtnRedimPlusClick(); };
    BtnRedimMoins->OnClick = [this] { BtnRedimMoinsClick(); };
    BtnInsertionImg->OnClick = [this] { BtnInsertionImgClick(); };
    BtnSuppressImg->OnClick = [this] { BtnSuppressImgClick(); };
    ZoomEdit->OnChange = [this] {
        if (FZoomEditAttache)
            ZoomEditChange();
    };
    connect(ZoomUpDown, &QSpinBox::valueChanged, this, [this](int value) {
        ui::RunHandler([&] { ZoomEdit->SetText(QString::number(value)); });
    });

    ChoisirFichier = [this] { return QFileDialog::getOpenFileName(this, QString(), QString(), Filtre(true)); };
    ChoisirFichierSauvegarde = [this] {
        return QFileDialog::getSaveFileName(this, QString(), QString(), Filtre(false), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
}

TPicturePanel::~TPicturePanel() = default;

double TPicturePanel::Zoom() const { return FPicture->ZoomPercent(); }

bool TPicturePanel::BoiteVisible() const { return !ImgPhoto->isHidden(); }

QString TPicturePanel::Dossier() const
{
    QString d = Ppal.DossChemAppliLoc + Ppal.NomDossImgs;
    if (!d.endsWith(u'/'))
        d += u'/';
    return d;
}

QString TPicturePanel::NomImage(const QString &IdRecord) const
{
    return FVariante.Prefixe(Ppal.IdLgnGlobBddPpalRegistre.rightJustified(3, u'0')) +
           IdRecord.rightJustified(4, u'0');
}

void TPicturePanel::BtnInsertionImgClick()
{
    OpenMenuClick();
    if (ValidLanct == u"OK"_s && LblNom->Caption() != u"LblNom"_s) {
        Avis(u"Remarques [Manipulation image ...]"_s, FVariante.AvisInsertion, ui::DialogIcon::Information);
        ZoomEdit->SetText(u"30"_s);
        AppliquerZoom(30);
        Recentrer();
    }
}

void TPicturePanel::OpenMenuClick()
{
    CheckDirty();
    const QString fichier = ChoisirFichier ? ChoisirFichier() : QString();
    if (fichier.isEmpty())
        return;
    const QFileInfo info(fichier);
    LblExt->SetCaption(info.suffix().isEmpty() ? QString() : u'.' + info.suffix());
    LblNom->SetCaption(info.fileName());
    const qint64 taille = FileSize(fichier);
    LblTaille->SetCaption(QString::number(taille));
    LblDoss->SetCaption(Ppal.IdLgnGlobBddPpalRegistre.rightJustified(3, u'0'));
    LblChemSauvg->SetCaption(Dossier());
    LblNouvNom->SetCaption(FVariante.Prefixe(LblDoss->Caption()));
    if (taille >= 2'200'000) {
        Ppal.TskMessageDlgEr(0, QString(), QString(), u"Le fichier image doit avoir une taille inférieure à 2Mo."_s,
                             ui::MsgDlgType::Error, ui::mbOK, 0);
        return;
    }
    // The file must decode before the panel takes it: a refused file leaves
    // the former picture and columns as they were.
    if (images::Picture::ImageCountFromFile(fichier) < 1)
        throw images::ImageError(("Format d'image non reconnu : " + fichier).toStdString());
    LoadFile(fichier);
    ImgPhoto->show();
    if (Colonnes.AffichageYN)
        Colonnes.AffichageYN->SetText(u"Y"_s);
    DdeInsertionImg = u"Y"_s;
    ValidLanct = u"OK"_s;
}

void TPicturePanel::LoadFile(const QString &FileName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Curseur {
        ~Curseur() { QApplication::restoreOverrideCursor(); }
    } curseur;
    const int n = images::Picture::ImageCountFromFile(FileName);
    PageUpDown->setRange(1, std::max(1, n));
    PageEdit->SetText(u"1"_s);
    int index = 1;
    if (n >= 2 && Question(u"Ce fichier contient "_s + QString::number(n) + u" images.\r"_s +
                               u"Remarque, pour les animations, toutes les images\r"_s +
                               u"doivent être chargées en mémoire.\r"_s + u"Charger les images en mémoire ?\r"_s,
                           {ui::mrYes, ui::mrNo}) == ui::mrYes)
        index = 0;
    FPicture->LoadFromFile(FileName, index);
    if (n >= 2) {
        FFileName.clear();
        FMultiPageFileName = FileName;
    } else {
        FFileName = FileName;
        FMultiPageFileName.clear();
    }
    FDirty = false;
    ImageScrollBoxRedraw();
}

void TPicturePanel::CheckDirty()
{
    if (!FDirty || !FMultiPageFileName.isEmpty())
        return;
    const int r = Question(u"Les changements sur ce logo doivent-ils être sauvegardés ?"_s,
                           {ui::mrYes, ui::mrNo, ui::mrCancel});
    if (r == ui::mrCancel)
        ui::Abort();
    if (r == ui::mrYes)
        SaveMenuClick();
}

qint64 TPicturePanel::FileSize(const QString &FileName)
{
    const QFileInfo info(FileName);
    return info.exists() && info.isFile() ? info.size() : 0;
}

void TPicturePanel::SaveMenuClick()
{
    if (FPicture->Empty())
        return;
    if (FFileName.isEmpty()) {
        SaveAsMenuClick();
        return;
    }
    FPicture->SaveToFile(FFileName);
    PageUpDown->setRange(1, 1);
    PageEdit->SetText(u"1"_s);
    FDirty = false;
}

void TPicturePanel::SaveAsMenuClick()
{
    const QString nom = ChoisirFichierSauvegarde ? ChoisirFichierSauvegarde() : QString();
    if (nom.isEmpty())
        return;
    if (QFileInfo(nom).suffix().isEmpty()) {
        Avis(u"Information"_s, u"An extension must be specifed to indicate\r the file format."_s,
             ui::DialogIcon::Warning);
        return;
    }
    if (QFileInfo::exists(nom) &&
        Question(u"File "_s + nom + u" exists.\r"_s + u" Overwrite ?"_s, {ui::mrYes, ui::mrNo}) != ui::mrYes)
        return;
    FFileName = nom;
    SaveMenuClick();
}

void TPicturePanel::ZoomEditChange()
{
    const QString texte = ZoomEdit->Text();
    if (texte.isEmpty())
        return;
    int z = 0;
    AppliquerZoom(Nombre(texte, z) ? z : 100);
    LblZoomVal->SetCaption(texte);
}

void TPicturePanel::BtnRedimPlusClick()
{
    int z = 0;
    if (!Nombre(ZoomEdit->Text(), z))
        return;
    ZoomEdit->SetText(QString::number(z + 5));
    Recentrer();
}

void TPicturePanel::BtnRedimMoinsClick()
{
    int z = 0;
    if (!Nombre(ZoomEdit->Text(), z))
        return;
    ZoomEdit->SetText(QString::number(z - 5));
    Recentrer();
}

void TPicturePanel::AppliquerZoom(double Zoom)
{
    if (Zoom <= 0.1)
        return;
    FPicture->SetZoomPercent(Zoom);
    // The box reports the zoom it took, which may be capped.
    ImageScrollBoxZoomChange(FPicture->ZoomPercent());
}

void TPicturePanel::ImageScrollBoxZoomChange(double Zoom)
{
    FZoomEditAttache = false;
    struct Rattache {
        bool &a;
        ~Rattache() { a = true; }
    } rattache{FZoomEditAttache};
    ZoomEdit->SetText(QString::number(std::lround(Zoom)));
    int x = 0, y = 0;
    if (!Nombre(Xlbl->Caption(), x) || !Nombre(YLbl->Caption(), y)) {
        Wlbl->SetCaption(u"vide"_s);
        Hlbl->SetCaption(u"vide"_s);
        return;
    }
    const int z = static_cast<int>(std::lround(Zoom));
    ImgPhoto->setFixedSize(std::max(1, x * z / 100), std::max(1, y * z / 100));
    Wlbl->SetCaption(QString::number(ImgPhoto->width()));
    Hlbl->SetCaption(QString::number(ImgPhoto->height()));
}

void TPicturePanel::ImageScrollBoxRedraw()
{
    if (FPicture->Empty())
        return;
    const QSize s = FPicture->Size();
    Xlbl->SetCaption(QString::number(s.width()));
    YLbl->SetCaption(QString::number(s.height()));
    AfficherImage();
    Recentrer();
}

void TPicturePanel::AfficherImage()
{
    ImgPhoto->setPixmap(FPicture->Empty() ? QPixmap() : QPixmap::fromImage(FPicture->Image()));
}

void TPicturePanel::Recentrer() { PnlImg->layout()->invalidate(); }

void TPicturePanel::BtnSuppressImgClick()
{
    if (!BoiteVisible())
        return;
    if (Ppal.TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous retirer cette image ?"_s,
                             ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    ImgPhoto->hide();
    if (Colonnes.AffichageYN)
        Colonnes.AffichageYN->SetText(u"N"_s);
}

void TPicturePanel::OnProgress(int PercentProgress)
{
    if (PercentProgress < 100) {
        ProgressBar->SetPosition(PercentProgress);
        ProgressBar->show();
    } else {
        ProgressBar->hide();
    }
}

void TPicturePanel::OuvertureFiche(const QString &IdRecord)
{
    FExtensionChargee.clear();
    if (!Colonnes.AffichageYN || Colonnes.AffichageYN->Text() != u"Y"_s) {
        ImgPhoto->hide();
        return;
    }
    ImgPhoto->show();
    DdeInsertionImg = u"Y"_s;
    const QString nom = Colonnes.Nom->Text();
    const QString ext = Colonnes.Extension->Text();
    const QString chemin = Dossier() + nom + ext;
    LblChemSauvg->SetCaption(chemin);
    int zoom = 100;
    if (!Nombre(Colonnes.ZoomVal->Text(), zoom))
        zoom = 100;
    FPicture->Clear();
    AfficherImage();
    // Only a file named by the rule for this record, with a picture extension.
    const bool valide = nom == NomImage(IdRecord) && ext.startsWith(u'.') && images::Picture::KnownExtension(ext);
    if (valide) {
        FExtensionChargee = ext;
        if (QFileInfo(chemin).isFile()) {
            try {
                LoadFile(chemin);
            } catch (const images::ImageError &e) {
                ui::ShowMessage(QString::fromStdString(e.what()), ui::DialogIcon::Error);
            }
        }
    }
    ZoomEdit->SetText(Colonnes.ZoomVal->Text());
    LblExt->SetCaption(ext);
    int w = 0, h = 0;
    if (Nombre(Colonnes.Width->Text(), w) && Nombre(Colonnes.Height->Text(), h) && w > 0 && h > 0)
        ImgPhoto->setFixedSize(w, h);
    AppliquerZoom(zoom);
    Recentrer();
}

void TPicturePanel::Vidage()
{
    ImgPhoto->hide();
    DdeInsertionImg.clear();
    FEnAttente.clear();
    FAncienFichier.clear();
}

void TPicturePanel::PreparerEcriture(bool Nouveau, const QString &IdRecord)
{
    FEnAttente.clear();
    FAncienFichier.clear();
    const bool ecrire = DdeInsertionImg == u"Y"_s && (!Nouveau || LblExt->Caption() != u"LblExt"_s);
    if (!ecrire) {
        for (ui::Edit *e : {Colonnes.Nom, Colonnes.Extension, Colonnes.ZoomVal, Colonnes.Width, Colonnes.Height,
                            Colonnes.AffichageYN})
            if (e)
                e->SetText(QString());
        return;
    }
    const QString ext = LblExt->Caption();
    const QString nom = NomImage(IdRecord);
    if (!FPicture->Empty() && !images::Picture::KnownExtension(ext))
        throw images::ImageError(("Aucun format d'image pour " + nom + ext).toStdString());
    Colonnes.Nom->SetText(nom);
    Colonnes.Extension->SetText(ext);
    Colonnes.ZoomVal->SetText(ZoomEdit->Text());
    Colonnes.Width->SetText(QString::number(ImgPhoto->width()));
    Colonnes.Height->SetText(QString::number(ImgPhoto->height()));
    LblChemSauvg->SetCaption(Dossier());
    if (FPicture->Empty())
        return;
    FEnAttente = Dossier() + nom + ext;
    if (!Nouveau && !FExtensionChargee.isEmpty() && FExtensionChargee != ext)
        FAncienFichier = Dossier() + nom + FExtensionChargee;
}

void TPicturePanel::EcrireApresCommit()
{
    const QString cible = std::exchange(FEnAttente, QString());
    const QString ancien = std::exchange(FAncienFichier, QString());
    if (cible.isEmpty())
        return;
    try {
        QDir().mkpath(QFileInfo(cible).path());
        FFileName = cible;
        FMultiPageFileName.clear();
        FDirty = true;
        SaveMenuClick();
        FExtensionChargee = QFileInfo(cible).suffix().prepend(u'.');
        if (!ancien.isEmpty() && ancien != cible)
            QFile::remove(ancien);
    } catch (const images::ImageError &e) {
        FDirty = false;
        ui::ShowMessage(QString::fromStdString(e.what()), ui::DialogIcon::Error);
    }
}

void TPicturePanel::AbandonEcriture()
{
    FEnAttente.clear();
    FAncienFichier.clear();
}
