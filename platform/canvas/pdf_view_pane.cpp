/*
 * Shows a PDF file through one QPdfDocument that feeds the page view, the search model, the
 * thumbnails and printing. Load fills the list with numbered items that have no picture yet;
 * DrawSeenThumbnails renders those in sight, and runs after loading, scrolling, showing and
 * resizing. FThumbDrawn holds one flag for each list item, so list and flags are rebuilt together.
 * SaveCopy does not use the document but reads the file at the remembered path again.
 */
#include "platform/canvas/pdf_view_pane.h"

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfPageRenderer>
#include <QPdfSearchModel>
#include <QPdfView>
#include <QPrinter>
#include <QScrollBar>

#include "platform/folders/replacing_device.h"

namespace canvas {

namespace {
constexpr int kThumbWidth = 110;
}

TPdfViewPane::TPdfViewPane(QWidget *parent)
    : QWidget(parent), FDoc(new QPdfDocument(this)), FView(new QPdfView(this)),
      FSearch(new QPdfSearchModel(this)), FThumbs(new QListWidget(this))
{
    FView->setDocument(FDoc);
    FView->setPageMode(QPdfView::PageMode::MultiPage);
    FSearch->setDocument(FDoc);
    FThumbs->setViewMode(QListView::IconMode);
    FThumbs->setFlow(QListView::TopToBottom);
    FThumbs->setMovement(QListView::Static);
    // A4 proportions in whole numbers: 110 * 297 / 210 gives 155.
    FThumbs->setIconSize(QSize(kThumbWidth, kThumbWidth * 297 / 210));
    FThumbs->setFixedWidth(kThumbWidth + 40);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FThumbs);
    layout->addWidget(FView, 1);
    for (QScrollBar *bar : {FThumbs->verticalScrollBar(), FThumbs->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &TPdfViewPane::DrawSeenThumbnails);
    // Clearing the list reports row -1, which must not reach the navigator. A jump keeps the zoom
    // as it is.
    connect(FThumbs, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            FView->pageNavigator()->jump(row, {}, FView->pageNavigator()->currentZoom());
    });
}

// Runs while the child view still exists; the QWidget base destructor deletes it afterwards.
TPdfViewPane::~TPdfViewPane()
{
    // The view's renderer does not end its render thread itself.
    for (QPdfPageRenderer *renderer : FView->findChildren<QPdfPageRenderer *>())
        renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
}

bool TPdfViewPane::Load(const QString &path)
{
    FPath = path;
    if (FDoc->load(path) != QPdfDocument::Error::None)
        return false;
    FillThumbnails();
    return true;
}

int TPdfViewPane::PageCount() const { return FDoc->pageCount(); }

// A long document gets its thumbnails as they come into sight: rendering
// every page on loading costs more than writing the file did.
void TPdfViewPane::FillThumbnails()
{
    FThumbs->clear();
    // Sized before any item is added: a scroll bar moving during the loop calls
    // DrawSeenThumbnails, which reads a flag for each item in the list.
    FThumbDrawn.assign(static_cast<size_t>(FDoc->pageCount()), false);
    for (int i = 0; i < FDoc->pageCount(); ++i) {
        auto *item = new QListWidgetItem(QString::number(i + 1));
        item->setSizeHint(FThumbs->iconSize() + QSize(10, FThumbs->fontMetrics().height() + 10));
        FThumbs->addItem(item);
    }
    // Loading need not move a scroll bar, so the first thumbnails are asked for here.
    DrawSeenThumbnails();
}

void TPdfViewPane::DrawSeenThumbnails()
{
    // While hidden nothing is rendered; showEvent catches up.
    if (!FThumbs->isVisible())
        return;
    const QRect seen = FThumbs->viewport()->rect();
    for (int i = 0; i < FThumbs->count(); ++i) {
        if (FThumbDrawn[static_cast<size_t>(i)])
            continue;
        QListWidgetItem *item = FThumbs->item(i);
        // Both rectangles are in viewport coordinates, so no scroll offset is added.
        if (!FThumbs->visualItemRect(item).intersects(seen))
            continue;
        const QSizeF points = FDoc->pagePointSize(i);
        // The height follows the page's own proportions: 595 by 842 points gives 110 by 156
        // pixels. The lower bound of 1 keeps an empty page size from dividing by zero.
        const QSize size(kThumbWidth, qRound(kThumbWidth * points.height() / qMax(1.0, points.width())));
        item->setIcon(QIcon(QPixmap::fromImage(FDoc->render(i, size))));
        FThumbDrawn[static_cast<size_t>(i)] = true;
    }
}

int TPdfViewPane::ThumbnailsDrawn() const
{
    return static_cast<int>(std::count(FThumbDrawn.begin(), FThumbDrawn.end(), true));
}

void TPdfViewPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    DrawSeenThumbnails();
}

void TPdfViewPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    DrawSeenThumbnails();
}

void TPdfViewPane::SetZoomPercent(int percent)
{
    // The factor counts only in Custom mode, as the fit modes scale to the viewport.
    FView->setZoomMode(QPdfView::ZoomMode::Custom);
    FView->setZoomFactor(percent / 100.0);
}

// The limits of 10 and 500 belong to these steps only; SetZoomPercent takes its value unchecked.
// From 495 a step in ends at 500.
void TPdfViewPane::ZoomIn() { SetZoomPercent(qMin(500, ZoomPercent() + 10)); }
void TPdfViewPane::ZoomOut() { SetZoomPercent(qMax(10, ZoomPercent() - 10)); }
void TPdfViewPane::FitWidth() { FView->setZoomMode(QPdfView::ZoomMode::FitToWidth); }
void TPdfViewPane::FitPage() { FView->setZoomMode(QPdfView::ZoomMode::FitInView); }
int TPdfViewPane::ZoomPercent() const { return qRound(FView->zoomFactor() * 100); }

int TPdfViewPane::Find(const QString &text)
{
    FSearch->setSearchString(text);
    // Page by page, as the search model answers at once for one page.
    int hits = 0;
    for (int page = 0; page < FDoc->pageCount(); ++page) {
        const QList<QPdfLink> found = FSearch->resultsOnPage(page);
        // hits is still 0 only up to the first page with a result, so the view jumps once, to the
        // earliest hit, while the counting goes on.
        if (hits == 0 && !found.isEmpty())
            FView->pageNavigator()->jump(found.front());
        hits += static_cast<int>(found.size());
    }
    return hits;
}

bool TPdfViewPane::Print(QPrinter &printer, int from, int to)
{
    // The range is cut to the document: 0 to 99 of five pages prints 1 to 5. An empty range counts
    // as success and never starts the printer.
    from = qMax(1, from);
    to = qMin(FDoc->pageCount(), to);
    if (from > to)
        return true;
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The whole sheet in device pixels, margins included. Each page is rendered at this size, so
    // image memory grows with the square of the resolution.
    const QRect full = printer.pageLayout().fullRectPixels(printer.resolution());
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        painter.drawImage(QRect(QPoint(0, 0), full.size()), FDoc->render(i - 1, full.size()));
    }
    return painter.end();
}

bool TPdfViewPane::SaveCopy(const QString &path) const
{
    // The copy has the bytes that are at the path now, held in memory as a whole while they are
    // written.
    QFile in(FPath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return platform::SaveWholeFile(path, in.readAll(), platform::SavedFor::Others);
}

} // namespace canvas
