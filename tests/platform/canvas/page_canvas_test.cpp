/*
 * Draws on a canvas document and checks the result at three levels: the operations recorded per
 * page, the pixels RenderPage makes from them, and the PDF WritePdf produces. Drawing calls store
 * an operation with the pen, brush and font in force, and the page is replayed later from that
 * list. BeginDoc has to come before drawing, as it opens the first page. Coordinates are
 * hundredths of a millimetre. The tests need the substitute fonts and the pdfinfo and pdftotext
 * programs installed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/canvas/page_canvas.h"
#include "platform/canvas/page_painter.h"

using namespace Qt::Literals::StringLiterals;
using canvas::Operation;

namespace {

// Runs a program for at most 30 seconds and returns its standard output. A program that cannot be
// started gives an empty string, so the contains() checks on the result fail.
QString Sortie(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(PageCanvas, PenBrushAndFontPersistFromOneOperationToTheNext)
{
    canvas::TCanvasDocument doc;
    doc.BeginDoc(false);
    // The same canvas reference is used across NewPage: it follows the document to its current
    // page.
    auto &c = doc.Canvas();
    c.SetPen({50, canvas::ColorFromWin(0x0000FF), canvas::PenDash});
    c.SetBrush({true, canvas::ColorFromWin(0xFF0000), canvas::BrushCross});
    c.Rectangle({100, 200, 300, 400});
    c.Line(0, 10, 500, 10);
    c.SetFont({u"Arial"_s, 9, Qt::black, true, false, false});
    c.TextRect({0, 0, 1000, 500}, u"A&B Services"_s, {canvas::HAlign::Right, canvas::VAlign::Bottom, false});
    doc.NewPage();
    // No pen is set on the second page; the dashed one from the first has to carry over.
    c.RoundRect({0, 0, 100, 100}, 20, 0);
    doc.EndDoc();

    ASSERT_EQ(doc.PageCount(), 2);
    const auto &ops = doc.Page(0).Operations;
    // Six canvas calls leave three operations, because setting a pen, brush or font records
    // nothing itself.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].What, Operation::Rectangle);
    EXPECT_EQ(ops[0].PenUsed.Width, 50);
    EXPECT_EQ(ops[0].PenUsed.Color, QColor(255, 0, 0)); // red is the lowest byte
    EXPECT_EQ(ops[0].BrushUsed.Color, QColor(0, 0, 255));
    EXPECT_EQ(ops[1].What, Operation::Line);
    EXPECT_EQ(ops[1].PenUsed, ops[0].PenUsed);
    EXPECT_EQ(ops[2].Texte, u"A&B Services"_s);
    EXPECT_TRUE(ops[2].FontUsed.Bold);
    EXPECT_EQ(ops[2].BrushUsed, ops[0].BrushUsed);
    const auto &second = doc.Page(1).Operations;
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].What, Operation::RoundRect);
    EXPECT_EQ(second[0].RoundX, 20);
    EXPECT_EQ(second[0].PenUsed.Style, canvas::PenDash);
}

TEST(PageCanvas, PictureIsShrunkProportionallyAndCentredButNeverEnlarged)
{
    canvas::TCanvasDocument doc;
    doc.BeginDoc(false);
    QImage big(400, 200, QImage::Format_RGB32);
    big.setDotsPerMeterX(3937); // 100 dpi: 4 inches = 10160 units wide
    big.setDotsPerMeterY(3937);
    doc.Canvas().Picture({0, 0, 2000, 2000}, big);
    QImage small(10, 10, QImage::Format_RGB32);
    small.setDotsPerMeterX(3937);
    small.setDotsPerMeterY(3937);
    doc.Canvas().Picture({0, 0, 2000, 2000}, small);
    const auto &ops = doc.Page(0).Operations;
    ASSERT_EQ(ops.size(), 2u);
    // The picture is 10160 by 5080 units, so the width decides the scale: 2000 / 10160 makes it
    // 2000 by 1000. The 1000 units left in height are shared, which puts the top at 500.
    EXPECT_EQ(ops[0].Rect, QRect(0, 500, 2000, 1000));
    // 10 pixels at 100 dpi are a tenth of an inch, 254 units, and the size stays so though the box
    // has room for more.
    EXPECT_EQ(ops[1].Rect.size(), QSize(254, 254));
    EXPECT_EQ(ops[1].Rect.center(), QRect(0, 0, 2000, 2000).center());
}

TEST(PageCanvas, LayoutFacesPrintWithTheInstalledOnes)
{
    struct Case {
        QString Layout, Installed;
    };
    for (const Case &c : {Case{u"Times New Roman"_s, u"Liberation Serif"_s},
                          Case{u"Arial"_s, u"Liberation Sans"_s}, Case{u"Verdana"_s, u"DejaVu Sans"_s}}) {
        EXPECT_EQ(canvas::InstalledFace(c.Layout), c.Installed);
        // QFontInfo reports the family really matched, not the one asked for, so a missing
        // substitute font shows up here.
        const QFontInfo info(canvas::PageFont({c.Layout, 10, Qt::black, false, false, false}));
        EXPECT_EQ(info.family(), c.Installed) << c.Layout.toStdString();
    }
    // 10 points are 3.53 mm.
    EXPECT_EQ(canvas::PageFont({u"Arial"_s, 10, Qt::black, false, false, false}).pixelSize(), 353);
}

TEST(PageCanvas, TextIsClippedToItsRectangle)
{
    canvas::TCanvasDocument doc;
    doc.BeginDoc(false);
    doc.Canvas().SetFont({u"Arial"_s, 40, Qt::black, true, false, false});
    // Eight capitals at 40 points are far wider than the 500 units of the box, so without clipping
    // ink would land to its right.
    doc.Canvas().TextRect(QRect(1000, 1000, 500, 3000), u"WWWWWWWW"_s, {});
    const QImage image = canvas::RenderPage(doc.Page(0), 2100); // 10 units a pixel
    // At 10 units a pixel the box covers columns 100 to 149 and rows 100 to 399; each dark pixel
    // is counted on one side or the other.
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++(x >= 100 && x < 150 && y >= 100 && y < 400 ? inside : outside);
    // Shows that text was drawn at all; a blank page would also have no ink outside.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

// A line that must show whole and is wider than its box is drawn smaller,
// its ink wholly inside the box, the painter's own drawing (an underlined
// font) as well; one that fits is drawn as without the flag.
TEST(PageCanvas, ALineThatMustShowWholeShrinksToItsBoxOnlyWhenTooWide)
{
    const QRect box(2000, 1000, 1500, 500);
    // Renders one text on a fresh document, so that two images differ by nothing but the
    // arguments.
    const auto page = [&](const QString &texte, bool underline, bool fit) {
        canvas::TCanvasDocument doc;
        doc.BeginDoc(false);
        doc.Canvas().SetFont({u"Arial"_s, 9, Qt::black, false, false, underline});
        doc.Canvas().TextRect(box, texte, {canvas::HAlign::Right, canvas::VAlign::Center, false, fit});
        return canvas::RenderPage(doc.Page(0), 2100); // 10 units a pixel
    };
    for (const bool underline : {false, true}) {
        SCOPED_TRACE(underline ? "underlined" : "plain");
        const QImage image = page(u"-99 999 999 999,00"_s, underline, true);
        // The starting values lie beyond both ends, so the first inked pixel replaces them.
        int left = image.width(), right = -1, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160) {
                    left = std::min(left, x), right = std::max(right, x);
                    outside += !QRect(200, 100, 150, 50).contains(x, y);
                }
        EXPECT_EQ(outside, 0);
        // Cut at the box's edge, the ink would start on it.
        EXPECT_GT(left, 200);
        // The box is 150 pixels wide; ink over more than 100 of them shows the text was not shrunk
        // far below what the box allows.
        EXPECT_GT(right - left, 100);
        // The short amount fits, so the flag must not change a single pixel.
        EXPECT_EQ(page(u"-32,00"_s, underline, true), page(u"-32,00"_s, underline, false));
    }
}

// The replay lays each text out once and draws its glyphs: the page must
// come out exactly as the painter draws the text itself in its clipped box.
TEST(PageCanvas, TextsAreDrawnAsThePainterDrawsThemInTheirBox)
{
    using canvas::HAlign;
    using canvas::VAlign;
    // QtFlags restates Flags in Qt's own terms for the reference drawing; the two must be kept in
    // step in each row.
    struct Case {
        QString Texte;
        canvas::Font FontUsed;
        canvas::TextFlags Flags;
        int QtFlags;
        QRect Rect;
    };
    const canvas::Font arial{u"Arial"_s, 9, Qt::black, false, false, false};
    const canvas::Font titre{u"Times New Roman"_s, 16, Qt::darkBlue, true, true, false};
    const canvas::Font souligne{u"Verdana"_s, 10, Qt::black, false, false, true};
    const int single = Qt::TextSingleLine;
    const Case cases[] = {
        {u"Réf. client"_s, arial, {}, Qt::AlignLeft | Qt::AlignTop | single, {1000, 1000, 4000, 450}},
        {u"1 125,00"_s, arial, {HAlign::Right, VAlign::Center, false}, Qt::AlignRight | Qt::AlignVCenter | single,
         {6000, 1000, 3000, 450}},
        {u"FACTURE"_s, titre, {HAlign::Center, VAlign::Bottom, false}, Qt::AlignHCenter | Qt::AlignBottom | single,
         {10000, 1000, 6000, 900}},
        // Wider than its box: clipped at both ends.
        {u"PRODUIT NUMERO 250 AVEC UNE LONGUE DESIGNATION"_s, arial, {HAlign::Center, VAlign::Center, false},
         Qt::AlignHCenter | Qt::AlignVCenter | single, {1000, 2000, 2500, 300}},
        // Line breaks are spaces on one line, new lines when wrapped; the
        // lines below the box are cut.
        {u"Conditions :\npaiement à 30 jours fin de mois, escompte néant, pénalités au taux légal"_s, arial,
         {HAlign::Left, VAlign::Top, true}, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, {1000, 3000, 5000, 1000}},
        {u"Ligne un\nligne deux"_s, arial, {HAlign::Right, VAlign::Bottom, false},
         Qt::AlignRight | Qt::AlignBottom | single, {7000, 3000, 5000, 500}},
        {u"Mentions légales"_s, souligne, {HAlign::Center, VAlign::Top, true},
         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, {13000, 3000, 5000, 1200}},
    };
    canvas::TCanvasDocument doc;
    doc.BeginDoc(false);
    for (const Case &c : cases) {
        doc.Canvas().SetFont(c.FontUsed);
        doc.Canvas().TextRect(c.Rect, c.Texte, c.Flags);
    }
    // A page on screen, and a thumbnail, where glyphs stand on whole pixels.
    for (const int width : {4200, 700}) {
        const QImage replayed = canvas::RenderPage(doc.Page(0), width);

        // Same size and pixel format as the replay, so the pixels can be compared one by one.
        QImage expected(replayed.size(), replayed.format());
        expected.fill(Qt::white);
        {
            // The painter lives in its own block because it has to finish before the image is
            // read.
            QPainter p(&expected);
            // Any difference in hints from the replay would change edge pixels and break the exact
            // comparison.
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // Lets the reference be drawn in page units, as the canvas is.
            p.scale(double(expected.width()) / canvas::kA4Width, double(expected.height()) / canvas::kA4Height);
            p.setClipRect(QRect(0, 0, canvas::kA4Width, canvas::kA4Height), Qt::IntersectClip);
            for (const Case &c : cases) {
                // Clips are intersected, so they can only shrink; without save and restore the
                // second box would be cut by the first and show nothing.
                p.save();
                p.setClipRect(c.Rect, Qt::IntersectClip);
                p.setFont(canvas::PageFont(c.FontUsed));
                p.setPen(c.FontUsed.Color);
                p.drawText(c.Rect, c.QtFlags, c.Texte);
                p.restore();
            }
        }
        int differing = 0, inked = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                differing += replayed.pixel(x, y) != expected.pixel(x, y);
                inked += qGray(expected.pixel(x, y)) < 128;
            }
        // Guards against two blank images passing as equal.
        EXPECT_GT(inked, width);
        EXPECT_EQ(differing, 0) << width;
    }
}

TEST(PageCanvas, PdfIsA4WithTheTextAsWrittenAndReplacesTheFileOnlyWhenComplete)
{
    // The folder starts empty, so the file count below also reveals temporary files left by the
    // writing.
    QTemporaryDir dir;
    canvas::TCanvasDocument doc;
    doc.BeginDoc(false);
    doc.Canvas().SetFont({u"Times New Roman"_s, 12, Qt::black, false, false, false});
    doc.Canvas().TextRect({1000, 1000, 20000, 2000}, u"Facture n° A&B <Écrit>"_s, {});
    // The second page stays blank and still has to appear in the PDF.
    doc.NewPage();
    doc.EndDoc();
    const QString path = dir.filePath(u"out.pdf"_s);
    ASSERT_TRUE(canvas::WritePdf(doc, path, u"Essai"_s));
    EXPECT_TRUE(Sortie(u"pdfinfo"_s, {path}).contains(u"595 x 842 pts (A4)"_s));
    EXPECT_TRUE(Sortie(u"pdfinfo"_s, {path}).contains(QRegularExpression(u"Pages:\\s+2"_s)));
    // The dash makes pdftotext write to standard output, where Sortie reads it. The accents, & and
    // < > must come back as they were given.
    const QString text = Sortie(u"pdftotext"_s, {path, u"-"_s});
    EXPECT_TRUE(text.contains(u"Facture n° A&B <Écrit>"_s)) << text.toStdString();
    // Only the PDF is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // The target folder does not exist: the call reports failure and creates neither folder nor
    // file.
    EXPECT_FALSE(canvas::WritePdf(doc, dir.filePath(u"absent/out.pdf"_s), u"Essai"_s));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"absent/out.pdf"_s)));
}

} // namespace
