#pragma once
// A PDF file on screen: the pages with a zoom, a navigation pane of page
// thumbnails drawn as they come into sight, find, printing by rendering the
// pages, and saving a copy.

#include <QWidget>
#include <vector>

class QListWidget;
class QPdfDocument;
class QPdfSearchModel;
class QPdfView;
class QPrinter;

namespace canvas {

class TPdfViewPane : public QWidget {
    Q_OBJECT
public:
    explicit TPdfViewPane(QWidget *parent = nullptr);
    ~TPdfViewPane() override;

    bool Load(const QString &path);
    QString FileName() const { return FPath; }
    int PageCount() const;

    // Percent of the actual size; fit modes.
    void SetZoomPercent(int percent);
    void ZoomIn();
    void ZoomOut();
    void FitWidth();
    void FitPage();
    int ZoomPercent() const;

    // Number of hits of text; the view moves to the first.
    int Find(const QString &text);

    // Prints pages from..to (1-based) rendered at the printer's resolution.
    bool Print(QPrinter &printer, int from, int to);
    // A byte copy of the loaded file at path (through a temporary file
    // beside it). False when it cannot be written.
    bool SaveCopy(const QString &path) const;

    QPdfView *View() const { return FView; }
    QListWidget *Thumbnails() const { return FThumbs; }
    QPdfSearchModel *Search() const { return FSearch; }
    // Pages whose thumbnail is drawn: those that came into sight so far.
    int ThumbnailsDrawn() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FillThumbnails();
    void DrawSeenThumbnails();

    QPdfDocument *FDoc;
    QPdfView *FView;
    QPdfSearchModel *FSearch;
    QListWidget *FThumbs;
    QString FPath;
    std::vector<bool> FThumbDrawn;
};

} // namespace canvas
