#pragma once
// The preview of a recorded job: the current page at a zoom, page tabs
// below it and thumbnails at its left. Pages are never redrawn into the
// recording; a zoom only renders them again at another size.

#include <QWidget>

class QLabel;
class QListWidget;
class QScrollArea;
class QTabBar;

namespace canvas {

class TCanvasDocument;

class TPreviewView : public QWidget {
    Q_OBJECT
public:
    enum class ZoomState { Value, PageWidth, PageHeight, WholePage };

    explicit TPreviewView(QWidget *parent = nullptr);
    // The document stays the caller's; call again after it changes.
    void SetDocument(const TCanvasDocument *doc);

    // Percent of the actual size, kept between 30 and 159.
    void SetZoom(int percent);
    int Zoom() const { return FZoom; }
    void SetZoomState(ZoomState state);
    ZoomState State() const { return FState; }

    void SetCurrentPage(int index);
    int CurrentPage() const { return FCurrent; }
    int PageCount() const;

    QTabBar *PageNavigator() const { return FTabs; }
    QListWidget *ThumbnailPreview() const { return FThumbs; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Refresh();
    void RebuildNavigation();

    const TCanvasDocument *FDoc = nullptr;
    QScrollArea *FScroll;
    QLabel *FPage;
    QTabBar *FTabs;
    QListWidget *FThumbs;
    int FZoom = 100;
    ZoomState FState = ZoomState::Value;
    int FCurrent = 0;
};

} // namespace canvas
