#pragma once
// A PDF file on screen: the pages with a zoom, a navigation pane of page
// thumbnails, find, printing by rendering the pages, and saving a copy.

#include <QWidget>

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

private:
    void FillThumbnails();

    QPdfDocument *FDoc;
    QPdfView *FView;
    QPdfSearchModel *FSearch;
    QListWidget *FThumbs;
    QString FPath;
};

} // namespace canvas
