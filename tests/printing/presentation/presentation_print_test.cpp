/*
 * Follows the settings through to a printed invoice. The settings form stores a footer line and,
 * through the logo editor opened from it, a logo; the invoice is then saved as a PDF whose text
 * and pixels are compared with what was set. Scripts are registered before the click that opens
 * their form, so nested forms have nested scripts. The test needs the pdftotext and pdftoppm
 * tools.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QSpinBox>
#include <QTemporaryDir>

#include "platform/canvas/page_canvas.h"
#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/text_controls.h"
#include "printing/frm_save_pdf.h"
#include "printing/print_engine/main_form.h"
#include "printing/presentation/frm_integr.h"
#include "printing/presentation/frm_pres_doc.h"
#include "printing/presentation/presentation_fixture.h"
#include "printing/presentation/presentation_rules.h"

#include <QFileDialog>

using namespace Qt::Literals::StringLiterals;

namespace {

class PresentationPrintTest : public PresentationTest {
protected:
    QTemporaryDir dir;
};

// What the settings store is what the next invoice prints: its footer line,
// and its logo inside the rectangle the editor stored.
TEST_F(PresentationPrintTest, TheNextInvoiceFollowsTheFooterAndTheLogoSet)
{
    const QString ligne = u"Pénalités de retard : trois fois le taux d'intérêt légal"_s;
    const QString source = dir.filePath(u"logo.png"_s);
    Picture(source, 256);
    host.OnForm<TFrmPresDoc>([&](TFrmPresDoc &f) {
        f.Pied[0].EdtLgnBasDoc[0]->SetText(ligne);
        // Leaving the footer page stores the line before the logo editor comes in.
        f.PageZone->setCurrentIndex(0);
        host.OnForm<TIntegrFrm>([&](TIntegrFrm &e) {
            e.ChargerImage(source);
            e.SpnZoom->setValue(50);
            e.SpnPosX->setValue(40);
            e.SpnPosY->setValue(70);
            e.BtnSauvegarder->click();
        });
        f.Logo[0].BtnLogoDc->click();
        f.Close();
    });
    principal.PresentationDocGrille(sortes::Facture, 4);
    ASSERT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    ASSERT_EQ(Intitule(11), ligne);
    const int left = Imp(u"LogoImprLeft"_s, 1).toInt(), top = Imp(u"LogoImprTop"_s, 1).toInt(),
              right = Imp(u"LogoImprRight"_s, 1).toInt(), bottom = Imp(u"LogoImprBottom"_s, 1).toInt();
    // At 50 % the 256 pixel picture is 128 wide. Left is (40 - 14) * 25.8 = 670.8, rounded up to
    // 671, and top is (70 - 55) * 25.8 = 387.
    EXPECT_EQ(left, 671);
    EXPECT_EQ(top, 387);
    EXPECT_EQ(right, presentation::CentiemesMm(40 + 128 - 14));
    EXPECT_EQ(bottom, presentation::CentiemesMm(70 + 128 - 55));

    const QString path = dir.filePath(u"facture"_s);
    host.OnForm<TMainForm>([&](TMainForm &f) {
        host.OnForm<TFrmSavePdf>([&](TFrmSavePdf &s) {
            s.Dialogue->selectFile(path);
            // accept is protected in QFileDialog, so it is called through the meta-object. The
            // chosen path has no extension; the saved file gets .pdf.
            QMetaObject::invokeMethod(s.Dialogue, "accept");
        });
        f.SBtnCreerPdf->click();
        f.SetModalResult(ui::mrOk);
    });
    Imprimer(1, 1, TAffichage::Apercu);
    ASSERT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
    const QString pdf = path + u".pdf"_s;
    EXPECT_TRUE(Sortie(u"pdftotext"_s, {pdf, u"-"_s}).contains(ligne));
    // At 127 dots per inch one pixel is 0.2 mm: twenty hundredths.
    Sortie(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"127"_s, u"-singlefile"_s, pdf, dir.filePath(u"page"_s)});
    const QImage page(dir.filePath(u"page.png"_s));
    ASSERT_FALSE(page.isNull());
    const auto rouge = [&](int x, int y) {
        const QColor c = page.pixelColor(x / 20, y / 20);
        return c.red() > 150 && c.green() < 90 && c.blue() < 90;
    };
    // The stored rectangle, kept 5 mm inside the sheet, holds the picture
    // as the canvas fits it.
    canvas::TCanvasDocument place;
    place.BeginDoc(false);
    // The stored top of 387 lies above the 5 mm margin and is raised to 500. Drawing the same
    // picture on a separate canvas yields the fitted rectangle without repeating that calculation
    // here.
    place.Canvas().Picture(QRect(QPoint(left, std::max(top, 500)), QPoint(right, bottom)),
                           QImage(principal.DossChemAppliLoc + principal.NomDossImgs + Imp(u"LogoNomFichier"_s, 1)));
    ASSERT_EQ(place.Page(0).Operations.size(), 1u);
    const QRect logo = place.Page(0).Operations[0].Rect;
    EXPECT_GE(logo.top(), 500);
    // Samples every 10 pixels and stays 3 pixels inside the edges, where smoothing can blend red
    // with the paper.
    for (int x = logo.left() + 60; x < logo.right() - 60; x += 200)
        for (int y = logo.top() + 60; y < logo.bottom() - 60; y += 200)
            EXPECT_TRUE(rouge(x, y)) << x << "," << y;
    // These points lie 5 pixels outside the stored box. The last check, at 387 + 40 = 427, is
    // inside the box but above the margin.
    EXPECT_FALSE(rouge(left - 100, (top + bottom) / 2));
    EXPECT_FALSE(rouge(right + 100, (top + bottom) / 2));
    EXPECT_FALSE(rouge((left + right) / 2, bottom + 100));
    EXPECT_FALSE(rouge((left + right) / 2, top + 40)) << "nothing in the sheet's first 5 mm";
    // QFile::copy does not replace an existing file, so an earlier picture in that folder stays.
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        QFile::copy(dir.filePath(u"page.png"_s), QString::fromLocal8Bit(shots) + u"/presentation_facture.png"_s);
}

} // namespace
