/*
 * Places a logo or a bottom picture on a sample page and saves a resized copy with its placement.
 * FormShow reloads a stored placement through Restaurer, while ChargerImage brings in a new file.
 * The position and zoom fields drive Positionner and Zoomer, which both end in Recalculer to keep
 * the printed rectangle in step with the screen. FPicture holds the picture, FOrigine its full
 * size, FAffiche its zoomed size and FPage the page rectangle; Sauvegarder writes them out. A
 * request must be applied before the form is shown, as FormShow depends on its document, slot and
 * style.
 */
#include "printing/presentation/frm_integr.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "platform/images/image_files.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/menus.h"
#include "printing/presentation/frm_pres_doc.h"
#include "resources/resources.h"

using namespace Qt::Literals::StringLiterals;
using namespace presentation;

namespace {

// A vertical position field whose up arrow moves the picture up the page.
class SpinVertical : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // Y grows downwards on the page, so a step up from 100 must give 99. Typed values are not
    // affected.
    void stepBy(int steps) override { QSpinBox::stepBy(-steps); }
};

QSpinBox *Champ(QWidget *parent, const QString &nom, QSpinBox *spin)
{
    spin->setParent(parent);
    spin->setObjectName(nom);
    // With tracking on, valueChanged comes at each typed digit, so the picture follows while a
    // number is being entered.
    spin->setKeyboardTracking(true);
    spin->setAccelerated(true);
    return spin;
}

} // namespace

// A request without IdDoc means document 1. Any kind other than 1, 3, 4 or 5 sets the result to
// cancel and returns false before a field is changed.
bool TIntegrFrm::AppliquerRequete(const TFormRequest &Requete)
{
    const QString genre = Requete.value(u"IdDoc"_s, u"1"_s);
    if (genre != u"1"_s && genre != u"3"_s && genre != u"4"_s && genre != u"5"_s) {
        SetModalResult(ui::mrCancel);
        return false;
    }
    // 2 selects the bottom picture; everything else, a missing value included, selects the logo at
    // the top.
    XPosLogo = Requete.value(u"XPosLogo"_s) == u"2"_s ? 2 : 1;
    IdDoc = genre;
    IdStylePresentation = Requete.value(u"IdStylePresentation"_s);
    return true;
}

// Presentation may be null. The logo is then still placed and saved, but no box is ticked in the
// presentation form and no style change is offered on closing.
TIntegrFrm::TIntegrFrm(TPrincipal &Principal, TFrmPresDoc *Presentation)
    : FPrincipal(Principal), FPresentation(Presentation)
{
}

void TIntegrFrm::FormCreate()
{
    setObjectName(u"IntegrFrm"_s);
    SetCaption(u"PRÉSENTATION"_s);
    auto *layout = new QHBoxLayout(this);
    auto *menu = new ui::MainMenu(this, u"MainMenu1"_s);
    ui::PopupMenu *logo = menu->AddMenu(u"MnLogo"_s, u"Logo"_s);
    logo->AddItem(u"MnChoixLogo"_s, u"Choix logo - image"_s)->OnClick = [this] { ChoisirImage(); };
    logo->AddItem(u"MnSauverLogo"_s, u"Sauvegarder le logo"_s)->OnClick = [this] {
        // The enabled state of BtnSauvegarder is the one mark that there is something to save. The
        // menu entry stays active and explains what to do instead.
        if (BtnSauvegarder->isEnabled())
            Sauvegarder();
        else
            FPrincipal.TskMessageBox(
                0, QString(), QString(),
                u"Commencez par choisir une image pour le logo.\rCliquez sur: \"Ajouter un logo [image]\""_s,
                u"Remarque..."_s, 64);
    };
    layout->setMenuBar(menu);
    ImgPage = new QLabel(this);
    ImgPage->setObjectName(u"ImgPage"_s);
    // The fixed size gives the position fields a constant scale: one unit is one pixel of the
    // sample page.
    ImgPage->setFixedSize(kLargeurPage, kHauteurPage);
    ImgPage->setScaledContents(true);
    ImgPage->setFrameShape(QFrame::Box);
    // As a child of ImgPage the picture is moved in page coordinates, whatever the place of the
    // page in the form.
    ImageEnView1 = new QLabel(ImgPage);
    ImageEnView1->setObjectName(u"ImageEnView1"_s);
    ImageEnView1->setScaledContents(true);
    ImageEnView1->setStyleSheet(u"border: 1px dashed #3060c0;"_s);
    ImageEnView1->hide();
    layout->addWidget(ImgPage);

    auto *cote = new QVBoxLayout;
    BtnAjouterLogo = new ui::Button(this, u"BtnAjouterLogo"_s, u"Ajouter un Logo [ Image ]"_s);
    BtnAjouterLogo->OnClick = [this] { ChoisirImage(); };
    cote->addWidget(BtnAjouterLogo);
    LblInfosFichier = new ui::Label(this, u"LblInfosFichier"_s);
    LblInfosFichier->setWordWrap(true);
    // Reserves the three lines ChargerImage writes (extension, name, size), so that the controls
    // below do not shift.
    LblInfosFichier->setMinimumHeight(3 * LblInfosFichier->fontMetrics().lineSpacing() + 4);
    cote->addWidget(LblInfosFichier);

    auto *champs = new QGridLayout;
    SpnPosX = Champ(this, u"SpnPosX"_s, new QSpinBox);
    SpnPosY = Champ(this, u"SpnPosY"_s, new SpinVertical);
    SpnZoom = Champ(this, u"SpnZoom"_s, new QSpinBox);
    SpnPosX->setRange(18, 600);
    SpnPosX->setValue(18);
    // These bounds belong with the maximum zoom given to FPicture below and the qBound in
    // Restaurer; change them together.
    SpnZoom->setRange(5, 500);
    SpnZoom->setValue(20);
    SpnZoom->setSuffix(u" %"_s);
    champs->addWidget(new ui::Label(this, u"LblPosX"_s, u"Position horizontale :"_s), 0, 0);
    champs->addWidget(SpnPosX, 0, 1);
    champs->addWidget(new ui::Label(this, u"LblPosY"_s, u"Position verticale :"_s), 1, 0);
    champs->addWidget(SpnPosY, 1, 1);
    champs->addWidget(new ui::Label(this, u"LblZoom"_s, u"Zoom :"_s), 2, 0);
    champs->addWidget(SpnZoom, 2, 1);
    cote->addLayout(champs);

    PnlStyle = new ui::Panel(this, u"PnlStyle"_s);
    auto *style = new QVBoxLayout(PnlStyle);
    style->setContentsMargins(0, 0, 0, 0);
    style->addWidget(new ui::Label(PnlStyle, u"LblStyle"_s, u"Style Document"_s));
    CbxStyle = new ui::ComboBox(PnlStyle, u"CbxStyle"_s);
    CbxStyle->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    style->addWidget(CbxStyle);
    cote->addWidget(PnlStyle);
    cote->addStretch(1);
    BtnSauvegarder = new ui::Button(this, u"BtnSauvegarder"_s, u"Sauvegarder la présentation"_s);
    BtnSauvegarder->setEnabled(false);
    BtnSauvegarder->OnClick = [this] { Sauvegarder(); };
    BtnFermer = new ui::Button(this, u"BtnFermer"_s, u"Fermer cet écran"_s);
    BtnFermer->OnClick = [this] { Close(); };
    cote->addWidget(BtnSauvegarder);
    cote->addWidget(BtnFermer);
    layout->addLayout(cote);

    // Each change moves or zooms the picture at once.
    QObject::connect(SpnPosX, &QSpinBox::valueChanged, this, [this] { ui::RunHandler([this] { Positionner(); }); });
    QObject::connect(SpnPosY, &QSpinBox::valueChanged, this, [this] { ui::RunHandler([this] { Positionner(); }); });
    QObject::connect(SpnZoom, &QSpinBox::valueChanged, this, [this] { ui::RunHandler([this] { Zoomer(); }); });
    CbxStyle->OnChange = [this] {
        if (CbxStyle->ItemIndex() < 0)
            return;
        // The style number is the object attached to the row, not the row index. IdStylFerm keeps
        // it for the question FormClose asks.
        const int style = CbxStyle->Object(CbxStyle->ItemIndex());
        IdStylFerm = style;
        AfficherPage(style);
    };
    FPicture.SetMaxZoomPercent(500);
    setMinimumSize(kLargeurPage + 300, kHauteurPage + 24);
}

// The bottom picture has a single sample page for all styles. For the logo, a style outside 1 to 6
// leaves the current page in place.
void TIntegrFrm::AfficherPage(int Style)
{
    QString nom;
    if (Bas())
        nom = u"Img2Styl1"_s;
    else if (Style >= 1 && Style <= 6)
        nom = u"ImgStyl"_s + QString::number(Style);
    else
        return;
    QPixmap page;
    if (!page.loadFromData(resources::Bytes(nom), "JPG"))
        throw std::runtime_error("page d'exemple");
    ImgPage->setPixmap(page);
}

void TIntegrFrm::FormShow()
{
    try {
        FPrincipal.ChargtTslCbxImp(u"TbStyleDoc"_s);
        CbxStyle->Clear();
        for (int k = 0; k < FPrincipal.TslCbx.Count(); ++k)
            CbxStyle->AddItem(FPrincipal.TslCbx.Strings(k), FPrincipal.TslCbx.Objects(k));
        // A request without a style shows style 1, the first row of the combo.
        const int style = IdStylePresentation.isEmpty() ? 1 : EntierStrict(IdStylePresentation);
        CbxStyle->SetItemIndex(IdStylePresentation.isEmpty() ? 0 : style - 1);
        IdStylFerm = style;
        CbxStyle->setEnabled(!Bas());
        // Setting the range and start value would otherwise emit valueChanged and run Positionner
        // before the stored placement is read. The X field keeps the same range for both pictures,
        // only Y differs.
        QSignalBlocker bloqueY(SpnPosY);
        if (Bas()) {
            SpnPosY->setRange(510, 750);
            SpnPosY->setValue(510);
        } else {
            SpnPosY->setRange(60, 500);
            SpnPosY->setValue(60);
        }
        AfficherPage(style);
        // Saving stays off until Restaurer finds a stored placement or ChargerImage succeeds.
        BtnSauvegarder->setEnabled(false);
        BddEtatFichier = FPrincipal.InterroXI(u"SELECT "_s + (Bas() ? u"Logo2NomFichier"_s : u"LogoNomFichier"_s) +
                                              u" FROM TbModLogDoc WHERE IdDoc = "_s + QuotedStr(IdDoc));
        if (!BddEtatFichier.isEmpty())
            Restaurer();
    } catch (const SilentAbort &) {
    } catch (const std::exception &) {
        ui::ShowMessage(u"Revoir Ressources - Logo fond image [680] ..."_s);
    }
}

// Brings back the stored placement, then the picture file. The values are read by column position,
// so the indexes below must follow the column order of SqlLectureSerieLogo.
void TIntegrFrm::Restaurer()
{
    QStringList v;
    TKLDQuery &q = *FPrincipal.qQuery2;
    try {
        q.Close();
        q.SetSQLText((SqlLectureSerieLogo(XPosLogo, EntierStrict(IdDoc))).toStdString());
        q.Open();
        if (!q.Eof())
            for (int k = 0; k < q.FieldCount(); ++k)
                v << (q.Fields(k).IsNull() ? QString() : QString::fromStdString(q.Fields(k).AsString()));
        q.Close();
    } catch (const std::exception &) {
        q.Close();
        ui::ShowMessage(u"Erreur Chargement Tsl infos"_s);
        return;
    }
    // No row, or too few columns, leaves the form as if no logo had been stored.
    if (v.size() < 16)
        return;
    // NULL and blank columns count as 0.
    const auto n = [&](int i) { return v[i].trimmed().isEmpty() ? 0 : EntierStrict(v[i].trimmed()); };
    FNomFichier = v[2];
    FExtension = v[3];
    // The indexes follow the member order of FPage, which is not the column order.
    FPage = {n(7), n(6), n(5), n(8)};
    FOrigine = QSize(n(9), n(10));
    FAffiche = QSize(n(11), n(12));
    if (Bas())
        PnlStyle->hide();
    // The stored view, whatever the fields' ranges.
    {
        // Without the blockers each setValue would run Positionner or Zoomer, which recompute
        // FAffiche and FPage and so replace the values just read.
        QSignalBlocker bx(SpnPosX), by(SpnPosY), bz(SpnZoom);
        // QSpinBox forces a value into its range: a stored X of 5 would become 18. Lowering the
        // minimum first keeps the stored position.
        SpnPosX->setMinimum(qMin(SpnPosX->minimum(), n(13)));
        SpnPosY->setMinimum(qMin(SpnPosY->minimum(), n(14)));
        SpnPosX->setValue(n(13));
        SpnPosY->setValue(n(14));
        SpnZoom->setValue(qBound(5, n(15), 500));
    }
    BtnSauvegarder->setEnabled(true);
    const QString chemin = FPrincipal.DossChemAppliLoc + FPrincipal.NomDossImgs + BddEtatFichier;
    // A stored name containing a slash is not opened. In that case, or when the file is gone, the
    // placement stays in the fields but no picture is loaded from here.
    if (!BddEtatFichier.contains(u'/') && QFileInfo::exists(chemin)) {
        try {
            FPicture.LoadFromFile(chemin);
        } catch (const images::ImageError &) {
            FPicture.Clear();
        }
    }
    ValidLanct = u"OK"_s;
    BtnAjouterLogo->SetCaption(u"Changer de Logo [image]"_s);
    // The saved copy was resampled at the stored zoom: shown at its own
    // size there, and resampled from it at any other zoom.
    if (FOrigine.isEmpty())
        FOrigine = FPicture.Size();
    if (!FPicture.Empty()) {
        ImageEnView1->setPixmap(QPixmap::fromImage(FPicture.Image()));
        // The stored size is used rather than one computed from the zoom, so the picture appears
        // as it was saved.
        ImageEnView1->setGeometry(SpnPosX->value(), SpnPosY->value(), FAffiche.width(), FAffiche.height());
        ImageEnView1->show();
    }
}

void TIntegrFrm::ChoisirImage()
{
    const QString nom = ui::ChoisirFichier(this, u"Choix logo - image"_s, FPrincipal.DossChemAppliLoc,
                                           u"Images (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.ico)"_s);
    if (!nom.isEmpty())
        ChargerImage(nom);
}

// Loads a new picture and starts it at 30 % zoom. The current logo is replaced only once the new
// file has been read: a refused or unreadable file changes nothing but the file details shown.
void TIntegrFrm::ChargerImage(const QString &FileName)
{
    const QFileInfo info(FileName);
    const QString extension = ExtensionImage(FileName);
    LblInfosFichier->SetCaption(extension + u"\n"_s + info.fileName() + u"\n"_s + QString::number(info.size()) +
                                u" octets"_s);
    // The limit itself is refused, only smaller files pass. The check comes before decoding, so a
    // large file is never loaded.
    if (info.size() >= kTailleRefusee) {
        FPrincipal.TskMessageDlgEr(0, QString(), QString(), u"Le fichier image doit avoir une taille inférieure à 2Mo."_s,
                                   ui::MsgDlgType::Error, ui::mbOK, 0);
        return;
    }
    try {
        if (extension.isEmpty())
            throw images::ImageError("extension");
        // Loading into a local picture keeps FPicture intact if LoadFromFile throws.
        images::Picture picture;
        const int count = images::Picture::ImageCountFromFile(FileName);
        bool toutes = false;
        if (count >= 2)
            toutes = FPrincipal.TskMessageDlgBs(
                         0, QString(), QString(),
                         u"Ce fichier contient "_s + QString::number(count) + u" images.\r"_s +
                             u"Remarque, pour les animations, toutes les images\r"_s +
                             u"doivent être chargées en mémoire.\r"_s + u"Charger les images en mémoire ?\r"_s,
                         ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrNo;
        // 0 asks for all the images of the file, 1 for a single one. A file with one image gets 1
        // without any question.
        picture.LoadFromFile(FileName, toutes ? 0 : 1);
        FPicture = std::move(picture);
    } catch (const images::ImageError &) {
        FPrincipal.TskMessageDlgEr(
            0, QString(), QString(),
            u"Opération annulée - Fichier image-logo erroné ou invalide - Merci de recommencer cette opération."_s,
            ui::MsgDlgType::Error, ui::mbOK, 0);
        return;
    }
    FExtension = extension;
    // Only the extension is taken from the chosen file; the rest of the name depends on the slot,
    // the style and the document.
    FNomFichier = NomFichierLogo(XPosLogo, FPrincipal.IdLgnGlobBddPpal, IdStylePresentation, IdDoc, extension);
    FOrigine = FPicture.Size();
    ValidLanct = u"OK"_s;
    BtnAjouterLogo->SetCaption(u"Changer de Logo [image]"_s);
    ImageEnView1->setPixmap(QPixmap::fromImage(FPicture.Image()));
    ImageEnView1->show();
    FPrincipal.TskMessageBox(
        0, QString(), QString(),
        u"Vous pouvez maintenant Zoomer le logo.\r[zoom 100 = taille réelle]\rPour déplacer ce logo, utilisez les "
        "flêches directionnelles.\r(Déplacement vertical et horizontal de l'image-logo)\r(Maintenir les flêches "
        "appuyées pour accélérer le déplacement)\r\rLe fichier image d'origine ne sera pas modifié.\r(les "
        "modifications ont lieu sur une copie)\rPuis à la fin de la manipulation: \rCliquez sur le bouton: "
        "Sauvegarder l'intégration de ce logo."_s,
        u"Mani"_s, 64);
    // QSpinBox signals only a real change. If the zoom is already 30, setValue would do nothing
    // and the new picture would keep the old one's size, so Zoomer is called directly.
    if (SpnZoom->value() == 30)
        Zoomer();
    else
        SpnZoom->setValue(30);
    Positionner();
    BtnSauvegarder->setEnabled(true);
}

void TIntegrFrm::Positionner()
{
    if (ImageEnView1->isVisible() || !FAffiche.isEmpty())
        ImageEnView1->move(SpnPosX->value(), SpnPosY->value());
    Recalculer();
}

// The displayed size is always worked out from the full size, never from the previous zoom, so
// rounding does not add up. The division drops the fraction: 401 x 200 at 30 % gives 120 x 60. A
// very small picture can reach 0, as 10 pixels at 5 % do; FAffiche is then empty, Recalculer keeps
// the last rectangle and Sauvegarder refuses.
void TIntegrFrm::Zoomer()
{
    if (FOrigine.isEmpty())
        return;
    const int zoom = SpnZoom->value();
    FPicture.SetZoomPercent(zoom);
    FAffiche = QSize(FOrigine.width() * zoom / 100, FOrigine.height() * zoom / 100);
    ImageEnView1->setGeometry(SpnPosX->value(), SpnPosY->value(), FAffiche.width(), FAffiche.height());
    Recalculer();
}

// Converts the screen position and size into the page rectangle stored for printing. Every change
// of position or zoom must end here, or the saved rectangle would differ from the one shown.
void TIntegrFrm::Recalculer()
{
    if (FAffiche.isEmpty())
        return;
    FPage = Rectangle(SpnPosX->value(), SpnPosY->value(), FAffiche.width(), FAffiche.height(), Bas());
}

PlacementLogo TIntegrFrm::Placement() const
{
    PlacementLogo p;
    // This is the style received with the request, not the one picked in the combo; a newly picked
    // style is only applied by FormClose.
    p.Style = IdStylePresentation.isEmpty() ? u"1"_s : IdStylePresentation;
    p.NomFichier = FNomFichier;
    p.Extension = FExtension;
    p.Page = FPage;
    p.LargeurOrigine = FOrigine.width();
    p.HauteurOrigine = FOrigine.height();
    p.Largeur = FAffiche.width();
    p.Hauteur = FAffiche.height();
    p.X = SpnPosX->value();
    p.Y = SpnPosY->value();
    p.Zoom = SpnZoom->value();
    return p;
}

// Writes the picture file first and the database row second, so an exception while writing the
// file leaves the stored placement untouched. Any failure ends in the same message and keeps the
// form open for another try.
void TIntegrFrm::Sauvegarder()
{
    try {
        if (FPicture.Empty() || FAffiche.isEmpty() || FNomFichier.isEmpty())
            throw std::runtime_error("image");
        const PlacementLogo p = Placement();
        // The resampling works on a copy: FPicture keeps its resolution, so after a failed save
        // the zoom can still be changed without loss.
        images::Picture copie = FPicture;
        copie.Resample(FAffiche);
        const QString dossier = FPrincipal.DossChemAppliLoc + FPrincipal.NomDossImgs;
        QDir().mkpath(dossier);
        images::WriteImage(copie.Image(), dossier + p.NomFichier);
        TSauvegarde s;
        s.Ajouter(Base::Impression, SqlMajSerieLogo(XPosLogo, ValeursPlacement(p), EntierStrict(IdDoc)));
        Executer(FPrincipal, s);
        // Ticks the picture's box in the presentation form, only once the placement has been
        // saved.
        if (FPresentation)
            FPresentation->CocherImage(static_cast<TSorteDoc>(EntierStrict(IdDoc)), XPosLogo);
    } catch (const std::exception &) {
        FPrincipal.TskMessageBox(0, QString(), QString(), u"Erreur insertion Bdd\r"_s, u"Remarque..."_s, 64);
        return;
    }
    FPrincipal.TskMessageBox(0, QString(), QString(), u"Terminé !\r"_s, u"Remarque..."_s, 64);
    Close();
}

// Offers to apply the picked style when it differs from the one received, whether or not a logo
// was saved. An empty received style counts as 1, as in FormShow, so closing without a change asks
// nothing.
void TIntegrFrm::FormClose()
{
    const QString recu = IdStylePresentation.isEmpty() ? u"1"_s : IdStylePresentation;
    if (QString::number(IdStylFerm) == recu || !FPresentation)
        return;
    if (FPrincipal.TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous appliquer le nouveau style ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrNo)
        return;
    FPresentation->AppliquerStyle(static_cast<TSorteDoc>(EntierStrict(IdDoc)), IdStylFerm);
}
