/*
 * Writes a forty-page PDF through the canvas, loads it in the viewer pane and counts the drawn
 * thumbnails before showing, after showing and after scrolling to the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include "platform/canvas/page_canvas.h"
#include "platform/canvas/page_painter.h"
#include "platform/canvas/pdf_view_pane.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A long document opens in the viewer without rendering every page for the
// navigation pane: a thumbnail is drawn once its page comes into sight.
TEST(PdfViewer, ThumbnailsAreDrawnAsTheyComeIntoSight)
{
    QTemporaryDir dir;
    canvas::TCanvasDocument doc;
    doc.BeginDoc(false);
    for (int page = 1; page <= 40; ++page) {
        doc.Canvas().TextRect({1000, 1000, 20000, 2000}, u"Page %1"_s.arg(page), {});
        // BeginDoc already supplies the first page, so 39 breaks give 40 pages; one more would add
        // a blank page.
        if (page < 40)
            doc.NewPage();
    }
    doc.EndDoc();
    const QString path = dir.filePath(u"long.pdf"_s);
    ASSERT_TRUE(canvas::WritePdf(doc, path, u"Essai"_s));

    canvas::TPdfViewPane pane;
    // The height decides how many thumbnails are in sight, which the bound of ten below relies on.
    pane.resize(700, 500);
    ASSERT_TRUE(pane.Load(path));
    EXPECT_EQ(pane.PageCount(), 40);
    EXPECT_EQ(pane.Thumbnails()->count(), 40);
    EXPECT_EQ(pane.ThumbnailsDrawn(), 0) << "nothing is drawn before the viewer is seen";

    pane.show();
    QApplication::processEvents();
    const int first = pane.ThumbnailsDrawn();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 10);
    EXPECT_FALSE(pane.Thumbnails()->item(0)->icon().isNull());
    EXPECT_TRUE(pane.Thumbnails()->item(39)->icon().isNull());

    pane.Thumbnails()->scrollToItem(pane.Thumbnails()->item(39));
    // Painting goes through the event loop, so events are handled before the icon of page 40 is
    // checked.
    QApplication::processEvents();
    EXPECT_FALSE(pane.Thumbnails()->item(39)->icon().isNull());
    EXPECT_GT(pane.ThumbnailsDrawn(), first);
    EXPECT_LT(pane.ThumbnailsDrawn(), 40);
}

} // namespace
