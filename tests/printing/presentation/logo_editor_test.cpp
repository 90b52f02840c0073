/*
 * Tests the logo editor from its arithmetic to the files it stores. The plain tests check print
 * rectangles, file names, the row update and picture files written and read back. The editor tests
 * register a script, open TIntegrFrm from the settings form or through TFormOpeners, then look at
 * the TbModLogDoc row, the picture file and the dialogs. The sixteen columns of a logo series come
 * in the order of ColonnesSerieLogo, which the lists of expected values must follow.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>

#include "platform/images/image_files.h"
#include "platform/images/picture.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/menus.h"
#include "printing/presentation/frm_integr.h"
#include "printing/presentation/frm_pres_doc.h"
#include "printing/presentation/presentation_fixture.h"
#include "printing/presentation/presentation_rules.h"

using namespace Qt::Literals::StringLiterals;
using namespace presentation;

namespace {

TEST(LogoPlacement, RectangleInHundredthsOfAMillimetreRoundedUp)
{
    // With bas false the page begins at x 14 and y 55 in the editor, and one pixel is 25.8
    // hundredths of a millimetre. For x 114 the left edge is 100 * 25.8 = 2580; with a width of
    // 202 the right edge is 302 * 25.8 = 7791.6, rounded up to 7792.
    struct Case {
        int x, y, w, h;
        bool bas;
        RectanglePage attendu;
    } cases[] = {
        {114, 55, 202, 202, false, {2580, 0, 7792, 5212}},
        {18, 510, 100, 100, true, {104, 23989, 2684, 26569}},
        {24, 65, 10, 10, false, {258, 258, 516, 516}},
    };
    for (const Case &c : cases) {
        const RectanglePage r = Rectangle(c.x, c.y, c.w, c.h, c.bas);
        EXPECT_EQ(r.Left, c.attendu.Left) << c.x;
        EXPECT_EQ(r.Top, c.attendu.Top) << c.y;
        EXPECT_EQ(r.Right, c.attendu.Right) << c.x;
        EXPECT_EQ(r.Bottom, c.attendu.Bottom) << c.y;
    }
    // Rounding up moves a negative value towards zero: -25.8 becomes -25.
    EXPECT_EQ(CentiemesMm(-1), -25);
}

TEST(LogoPlacement, FileNameAndExtensionFromTheFixedList)
{
    EXPECT_EQ(NomFichierLogo(1, u"7"_s, u"2"_s, u"3"_s, u".jpg"_s), u"Log01Doss007Styl002Doc003.jpg"_s);
    // The numbers are padded to three digits, a longer one such as 1234 is kept whole, and an
    // empty style counts as 1.
    EXPECT_EQ(NomFichierLogo(2, u"1234"_s, QString(), u"1"_s, u".png"_s), u"Log02Doss1234Styl001Doc001.png"_s);
    // What follows the last dot is lowered and must match a listed extension exactly; otherwise
    // the result is an empty string.
    const std::pair<QString, QString> extensions[] = {
        {u"logo.JPG"_s, u".jpg"_s}, {u"a.b.tiff"_s, u".tiff"_s}, {u"logo.ico"_s, u".ico"_s},
        {u"logo.png/../x"_s, QString()}, {u"logo.svg"_s, QString()}, {u"logo"_s, QString()},
    };
    for (const auto &[nom, ext] : extensions)
        EXPECT_EQ(ExtensionImage(nom), ext) << nom.toStdString();
}

TEST(LogoPlacement, SeriesUpdateQuotesEveryValue)
{
    // One value per column. Entry 2 is the file name, whose apostrophe must be doubled, and entry
    // 5 is the right edge, whose spaces are trimmed.
    QStringList v(16, u"1"_s);
    v[2] = u"l'logo.png"_s;
    v[5] = u" 7792 "_s;
    EXPECT_TRUE(SqlMajSerieLogo(2, v, 3).startsWith(
        u"UPDATE TbModLogDoc SET Logo2 = '1', TypeStyleApp = '1', Logo2NomFichier = 'l''logo.png', Logo2Ex"_s));
    EXPECT_TRUE(SqlMajSerieLogo(2, v, 3).contains(u"Logo2ImprRight = '7792',"_s));
    EXPECT_TRUE(SqlMajSerieLogo(2, v, 3).endsWith(u"Logo2ZoomVal = '1' WHERE IdDoc = '3'"_s));
}

TEST(ImageFiles, TiffAndInterlacedPngReadBack)
{
    QTemporaryDir dir;
    QImage couleur(40, 30, QImage::Format_RGB32);
    couleur.fill(QColor(10, 120, 200));
    QImage noirBlanc(64, 16, QImage::Format_RGB32);
    noirBlanc.fill(Qt::white);
    for (int x = 0; x < 32; ++x)
        noirBlanc.setPixel(x, 3, qRgb(0, 0, 0));
    for (const QString &nom : {u"c.tif"_s, u"c.png"_s, u"c.jpg"_s}) {
        images::WriteImage(couleur, dir.filePath(nom));
        images::Picture p;
        p.LoadFromFile(dir.filePath(nom));
        EXPECT_EQ(p.Size(), QSize(40, 30)) << nom.toStdString();
        // Red is 10 and blue 200, so swapped channels would read 10 where about 200 is expected.
        // The margin of 8 leaves room for JPEG loss.
        EXPECT_LT(qAbs(qBlue(p.Image().pixel(5, 5)) - 200), 8) << nom.toStdString();
    }
    images::WriteImage(noirBlanc, dir.filePath(u"nb.tif"_s));
    const QImage lu = images::ReadTiff(dir.filePath(u"nb.tif"_s));
    EXPECT_EQ(qGray(lu.pixel(3, 3)), 0);
    EXPECT_EQ(qGray(lu.pixel(40, 3)), 255);
    EXPECT_EQ(QFileInfo(dir.filePath(u"c.png"_s)).permissions() & QFileDevice::ReadOther, 0);
    EXPECT_THROW(images::WriteImage(couleur, dir.filePath(u"c.xyz"_s)), images::ImageError);
    // The four are the three colour files and nb.tif. Hidden files are listed too, so neither the
    // refused c.xyz nor a leftover temporary file can go unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

class LogoEditorTest : public PresentationTest {
protected:
    QTemporaryDir dir;
};

TEST_F(LogoEditorTest, SavesTheQuoteLogoUnderItsGeneratedNameAndTicksTheForm)
{
    principal.IdLgnGlobBddPpal = u"7"_s;
    const QString source = dir.filePath(u"logo.jpg"_s);
    Picture(source, 256);
    auto presentation = ui::Form::Create<TFrmPresDoc>(principal);
    presentation->Preparer(sortes::Devis, 0);
    presentation->Logo[1].CChkLogoDc->SetChecked(false);
    host.OnForm<TIntegrFrm>([&](TIntegrFrm &e) {
        EXPECT_EQ(e.Caption(), u"PRÉSENTATION"_s);
        EXPECT_FALSE(e.BtnSauvegarder->isEnabled());
        e.ChargerImage(source);
        EXPECT_EQ(e.SpnZoom->value(), 30);
        e.SpnZoom->setValue(79);
        e.SpnPosX->setValue(114);
        EXPECT_EQ(e.ImageEnView1->size(), QSize(202, 202));
        e.BtnSauvegarder->click();
    });
    presentation->Logo[1].EdtSelCbxDocBis->SetText(u"2"_s);
    presentation->Logo[1].BtnLogoDc->click();
    const QString nom = u"Log01Doss007Styl002Doc003.jpg"_s;
    EXPECT_EQ(Imp(u"LogoNomFichier"_s, 3), nom);
    EXPECT_TRUE(QFileInfo::exists(principal.DossChemAppliLoc + principal.NomDossImgs + nom));
    EXPECT_EQ(QImageReader(principal.DossChemAppliLoc + principal.NomDossImgs + nom).size(), QSize(202, 202));
    EXPECT_TRUE(presentation->Logo[1].CChkLogoDc->Checked());
    // After the null come right, top, left and bottom. The zoom makes 256 * 0.79 = 202.24, shown
    // as 202, and the vertical position stays at 60. Top is thus (60 - 55) * 25.8 = 129 and bottom
    // (60 + 202 - 55) * 25.8 = 5340.6, rounded up to 5341. The source size 256 is kept beside the
    // shown size.
    const QStringList attendu{u"Y"_s,   u"2"_s,   nom,      u".jpg"_s, u"<NULL>"_s, u"7792"_s,
                              u"129"_s, u"2580"_s, u"5341"_s, u"256"_s,  u"256"_s,    u"202"_s,
                              u"202"_s, u"114"_s, u"60"_s,   u"79"_s};
    const QStringList colonnes = ColonnesSerieLogo(1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Imp(colonnes[i], 3), attendu[i]) << colonnes[i].toStdString();
    ASSERT_FALSE(host.Dialogs().empty());
    EXPECT_EQ(host.Dialogs().back().Text, u"Terminé !\r"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(LogoEditorTest, ReopeningTheSavedLogoAndSavingAgainChangesNothing)
{
    const QStringList colonnes = ColonnesSerieLogo(1);
    QStringList avant;
    for (const QString &c : colonnes)
        avant << Imp(c, 1);
    ASSERT_EQ(avant[13], u"114"_s);
    ASSERT_EQ(avant[14], u"55"_s);
    ASSERT_TRUE(QDir().mkpath(principal.DossChemAppliLoc + principal.NomDossImgs));
    principal.OuvertureCrPictoExemple(3, 3);
    ASSERT_TRUE(QFileInfo::exists(principal.DossChemAppliLoc + principal.NomDossImgs + avant[2]))
        << (principal.DossChemAppliLoc + principal.NomDossImgs + avant[2]).toStdString();
    host.OnForm<TIntegrFrm>([&](TIntegrFrm &e) {
        EXPECT_EQ(e.ValidLanct, u"OK"_s);
        EXPECT_EQ(e.BtnAjouterLogo->Caption(), u"Changer de Logo [image]"_s);
        EXPECT_EQ(e.ImageEnView1->geometry(), QRect(114, 55, 202, 202));
        e.BtnSauvegarder->click();
    });
    TFormOpeners::Instance().Open(principal, u"TIntegrFrm"_s,
                                  {{u"IdDoc"_s, u"1"_s}, {u"XPosLogo"_s, u"1"_s}, {u"IdStylePresentation"_s, u"3"_s}});
    for (int i = 0; i < 16; ++i) {
        // Index 4 is left out of the comparison; the quote test above finds that column null after
        // a save.
        if (i != 4) {
            EXPECT_EQ(Imp(colonnes[i], 1), avant[i]) << colonnes[i].toStdString();
        }
    }
    // The file already holds the scaled picture. Applying the 79 % zoom to it again would shrink
    // 202 pixels to about 160, and further with each save.
    EXPECT_EQ(QImageReader(principal.DossChemAppliLoc + principal.NomDossImgs + avant[2]).size(), QSize(202, 202));
}

TEST_F(LogoEditorTest, RefusesOversizedAndUnreadablePictures)
{
    const QString juste = dir.filePath(u"juste.png"_s), trop = dir.filePath(u"trop.png"_s),
                  faux = dir.filePath(u"faux.png"_s);
    // The limit lies between these two sizes: 2199999 bytes is accepted and 2200000 refused. The
    // zeros after the picture change its size on disk, not how it decodes.
    Picture(juste, 64, 2199999);
    Picture(trop, 64, 2200000);
    {
        QFile f(faux);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pas une image");
    }
    host.OnForm<TIntegrFrm>([&](TIntegrFrm &e) {
        // The menu item is clicked with no picture loaded, which gives the first dialog; the two
        // refused files give the second and third and the final Close the fourth. The order of
        // these calls therefore fixes the indices checked below.
        e.Find<ui::MenuItem>(u"MnSauverLogo"_s)->Click();
        e.ChargerImage(trop);
        EXPECT_TRUE(e.ValidLanct.isEmpty());
        e.ChargerImage(faux);
        EXPECT_TRUE(e.ValidLanct.isEmpty());
        EXPECT_FALSE(e.BtnSauvegarder->isEnabled());
        e.ChargerImage(juste);
        EXPECT_EQ(e.ValidLanct, u"OK"_s);
        EXPECT_TRUE(e.BtnSauvegarder->isEnabled());
        e.Close();
    });
    TFormOpeners::Instance().Open(principal, u"TIntegrFrm"_s, {{u"IdDoc"_s, u"4"_s}, {u"XPosLogo"_s, u"2"_s}});
    ASSERT_GE(host.Dialogs().size(), 4u);
    EXPECT_EQ(host.Dialogs()[0].Text,
              u"Commencez par choisir une image pour le logo.\rCliquez sur: \"Ajouter un logo [image]\""_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Le fichier image doit avoir une taille inférieure à 2Mo."_s);
    EXPECT_EQ(host.Dialogs()[2].Text,
              u"Opération annulée - Fichier image-logo erroné ou invalide - Merci de recommencer cette opération."_s);
    EXPECT_EQ(host.Dialogs()[3].Title, u"Mani"_s);
    EXPECT_EQ(Imp(u"Logo2NomFichier"_s, 4), u"<NULL>"_s);
}

TEST_F(LogoEditorTest, ANewStyleIsAppliedToTheFormOnlyWhenAccepted)
{
    auto presentation = ui::Form::Create<TFrmPresDoc>(principal);
    presentation->Preparer(sortes::BonLivraison, 0);
    // No comes first: had the refused style been taken over, that round's check would find 5
    // instead of 1.
    for (int answer : {ui::mrNo, ui::mrYes}) {
        host.OnForm<TIntegrFrm>([&](TIntegrFrm &e) {
            e.CbxStyle->setCurrentIndex(4);
            e.CbxStyle->activated(4);
            EXPECT_EQ(e.IdStylFerm, 5);
            e.Close();
        });
        host.Answer(answer);
        presentation->Logo[2].BtnLogoDc->click();
        EXPECT_EQ(presentation->Logo[2].EdtSelCbxDocBis->Text(), answer == ui::mrYes ? u"5"_s : u"1"_s);
    }
    EXPECT_EQ(host.Dialogs().back().Text, u"Voulez-vous appliquer le nouveau style ?"_s);
    // Accepting the style changes the field on the form; the stored row still has style 1.
    EXPECT_EQ(Imp(u"TypeStyleApp"_s, 4), u"1"_s);
    EXPECT_TRUE(presentation->Logo[2].LblARecomDc->text().startsWith(u" Le Style 5"_s));
}

} // namespace
