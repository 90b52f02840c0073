/*
 * Previews a recorded document as a pixmap of the current page in a scroll area, with tabs and
 * thumbnails to choose the page. Clicks on either go through SetCurrentPage, which brings both in
 * step and calls Refresh. Refresh turns the zoom percent or fit state into a pixel width and
 * renders the page anew. The document is only borrowed, so it must outlive its use here.
 */
#include "platform/canvas/preview_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include "platform/canvas/page_canvas.h"
#include "platform/canvas/page_painter.h"

namespace canvas {

namespace {
constexpr int kThumbWidth = 110;
}

TPreviewView::TPreviewView(QWidget *parent)
    : QWidget(parent), FScroll(new QScrollArea(this)), FPage(new QLabel), FTabs(new QTabBar(this)),
      FThumbs(new QListWidget(this))
{
    FPage->setAlignment(Qt::AlignCenter);
    FScroll->setWidget(FPage);
    FScroll->setAlignment(Qt::AlignCenter);
    FScroll->setBackgroundRole(QPalette::Dark);
    FThumbs->setViewMode(QListView::IconMode);
    FThumbs->setFlow(QListView::TopToBottom);
    FThumbs->setIconSize(QSize(kThumbWidth, kThumbWidth * kA4Height / kA4Width));
    FThumbs->setFixedWidth(kThumbWidth + 40);
    FThumbs->setMovement(QListView::Static);
    FTabs->setShape(QTabBar::RoundedSouth);
    FTabs->setExpanding(false);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(FScroll, 1);
    right->addWidget(FTabs);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FThumbs);
    layout->addLayout(right, 1);

    connect(FTabs, &QTabBar::currentChanged, this, [this](int i) { SetCurrentPage(i); });
    connect(FThumbs, &QListWidget::currentRowChanged, this, [this](int i) { SetCurrentPage(i); });
}

int TPreviewView::PageCount() const { return FDoc ? FDoc->PageCount() : 0; }

void TPreviewView::SetDocument(const TCanvasDocument *doc)
{
    FDoc = doc;
    // Reset before Refresh, since the new document may have fewer pages. Zoom and fit state are
    // kept.
    FCurrent = 0;
    RebuildNavigation();
    Refresh();
}

void TPreviewView::RebuildNavigation()
{
    // Removing and adding entries moves the current index; unblocked, that would call
    // SetCurrentPage and render pages in the middle of the rebuild.
    const QSignalBlocker blockTabs(FTabs);
    const QSignalBlocker blockThumbs(FThumbs);
    while (FTabs->count() > 0)
        FTabs->removeTab(0);
    FThumbs->clear();
    for (int i = 0; i < PageCount(); ++i) {
        FTabs->addTab(QString::number(i + 1));
        FThumbs->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(RenderPage(FDoc->Page(i), kThumbWidth))),
                                             QString::number(i + 1)));
    }
}

void TPreviewView::SetZoom(int percent)
{
    // 200 becomes 159 and 10 becomes 30. A fit state is not bound by this: Refresh may then store
    // a percent outside the range.
    FZoom = qBound(30, percent, 159);
    FState = ZoomState::Value;
    Refresh();
}

void TPreviewView::SetZoomState(ZoomState state)
{
    FState = state;
    Refresh();
}

void TPreviewView::SetCurrentPage(int index)
{
    if (index < 0 || index >= PageCount())
        return;
    FCurrent = index;
    {
        // Without the blockers each setter would signal back into this method and render the page
        // again.
        const QSignalBlocker blockTabs(FTabs);
        const QSignalBlocker blockThumbs(FThumbs);
        FTabs->setCurrentIndex(index);
        FThumbs->setCurrentRow(index);
    }
    Refresh();
}

void TPreviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A fixed percent does not depend on the room, so only the fit states render again.
    if (FState != ZoomState::Value)
        Refresh();
}

void TPreviewView::Refresh()
{
    if (PageCount() == 0) {
        FPage->clear();
        FPage->resize(1, 1);
        return;
    }
    const CanvasPage &page = FDoc->Page(FCurrent);
    const QSize size = page.Size();
    const QSize room = FScroll->viewport()->size() - QSize(8, 8);
    int width = 0;
    switch (FState) {
    case ZoomState::Value:
        // Page units are hundredths of a millimetre, 2540 to the inch: a page 21000 wide at 96 dpi
        // and 100 percent is 794 pixels wide.
        width = qRound(size.width() / 2540.0 * logicalDpiX() * FZoom / 100.0);
        break;
    case ZoomState::PageWidth:
        width = room.width();
        break;
    case ZoomState::PageHeight:
        width = qRound(double(room.height()) * size.width() / size.height());
        break;
    case ZoomState::WholePage:
        // The narrower of the two fits. In a room of 600 by 800, a 21000 by 29700 page could be
        // 600 wide by width but 566 by height, so 566 is taken.
        width = qMin(room.width(), qRound(double(room.height()) * size.width() / size.height()));
        break;
    }
    // The Value formula turned round, so that Zoom() tells the percent a fit came to: 397 pixels
    // for that 21000 wide page at 96 dpi is 50.
    if (FState != ZoomState::Value)
        FZoom = qRound(width * 100.0 * 2540.0 / (size.width() * double(logicalDpiX())));
    // The room can be tiny or negative in a very small window, hence the least width.
    const QImage image = RenderPage(page, qMax(16, width));
    FPage->setPixmap(QPixmap::fromImage(image));
    // The scroll area leaves its widget's size alone by default, so the label is sized by hand.
    FPage->resize(image.size());
}

} // namespace canvas
