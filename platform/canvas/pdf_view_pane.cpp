#include "platform/canvas/pdf_view_pane.h"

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
#include <QSaveFile>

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
    FThumbs->setIconSize(QSize(kThumbWidth, kThumbWidth * 297 / 210));
    FThumbs->setFixedWidth(kThumbWidth + 40);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FThumbs);
    layout->addWidget(FView, 1);
    connect(FThumbs, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            FView->pageNavigator()->jump(row, {}, FView->pageNavigator()->currentZoom());
    });
}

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

void TPdfViewPane::FillThumbnails()
{
    FThumbs->clear();
    for (int i = 0; i < FDoc->pageCount(); ++i) {
        const QSizeF points = FDoc->pagePointSize(i);
        const QSize size(kThumbWidth, qRound(kThumbWidth * points.height() / qMax(1.0, points.width())));
        FThumbs->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(FDoc->render(i, size))),
                                             QString::number(i + 1)));
    }
}

void TPdfViewPane::SetZoomPercent(int percent)
{
    FView->setZoomMode(QPdfView::ZoomMode::Custom);
    FView->setZoomFactor(percent / 100.0);
}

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
        if (hits == 0 && !found.isEmpty())
            FView->pageNavigator()->jump(found.front());
        hits += static_cast<int>(found.size());
    }
    return hits;
}

bool TPdfViewPane::Print(QPrinter &printer, int from, int to)
{
    from = qMax(1, from);
    to = qMin(FDoc->pageCount(), to);
    if (from > to)
        return true;
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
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
    QFile in(FPath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(in.readAll());
    return out.commit();
}

} // namespace canvas
