#pragma once
// The page canvas of printed documents. A page is recorded once as a display
// list, in 0.01 mm from the sheet's top left (A4: 21000 x 29700, landscape
// swaps them), and the same recording is replayed on the preview, the
// thumbnails, a printer and a PDF file (page_painter.h), so that every
// output shows the same page.
//
//   canvas::TCanvasDocument doc;
//   doc.BeginDoc(false);
//   doc.Canvas().SetPen({50, 0, canvas::PenSolid});
//   doc.Canvas().Rectangle({1000, 1000, 5000, 2000});
//   doc.NewPage();
//   ...
//   doc.EndDoc();

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace canvas {

inline constexpr int kA4Width = 21000;
inline constexpr int kA4Height = 29700;

// Windows colour integers hold red in the lowest byte: 0x00BBGGRR.
QColor ColorFromWin(long long value);

// Style codes as the layouts store them.
enum PenStyle { PenSolid = 0, PenDash = 1, PenDot = 2, PenDashDot = 3, PenDashDotDot = 4, PenNone = 5 };
enum BrushStyle {
    BrushSolid = 0,
    BrushNone = 1,
    BrushBDiagonal = 2,
    BrushFDiagonal = 3,
    BrushCross = 4,
    BrushDiagCross = 5
};

struct Pen {
    int Width = 0; // 0.01 mm
    QColor Color = Qt::black;
    int Style = PenSolid;
    bool operator==(const Pen &) const = default;
};

struct Brush {
    bool Filled = false;
    QColor Color = Qt::white;
    int Style = BrushSolid;
    bool operator==(const Brush &) const = default;
};

struct Font {
    QString Face = QStringLiteral("Times New Roman");
    int Size = 10; // points
    QColor Color = Qt::black;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const Font &) const = default;
};

// Text placement: one line in one of nine alignments, or wrapped at words.
// A line that must show whole (Fit) and is wider than its box is drawn in
// the size that fits it instead of being cut at the box's edges.
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
struct TextFlags {
    HAlign H = HAlign::Left;
    VAlign V = VAlign::Top;
    bool Wrap = false;
    bool Fit = false;
    bool operator==(const TextFlags &) const = default;
};

struct Operation {
    enum Kind { Rectangle, RoundRect, Line, Text, Picture };
    Kind What;
    QRect Rect;          // Rectangle, RoundRect, Text, Picture
    QPoint From, To;     // Line
    int RoundX = 0, RoundY = 0;
    QString Texte;
    TextFlags Flags;
    Pen PenUsed;
    Brush BrushUsed;
    Font FontUsed;
    QImage Image;
};

struct CanvasPage {
    bool Landscape = false;
    std::vector<Operation> Operations;
    QSize Size() const { return Landscape ? QSize(kA4Height, kA4Width) : QSize(kA4Width, kA4Height); }
};

// Records the operations of one page with a pen, a brush and a font that
// persist from one call to the next, as a device context does.
class TPageCanvas {
public:
    explicit TPageCanvas(CanvasPage &page) : FPage(&page) {}

    void SetPen(const Pen &pen) { FPen = pen; }
    void SetBrush(const Brush &brush) { FBrush = brush; }
    void SetFont(const Font &font) { FFont = font; }
    const Pen &CurrentPen() const { return FPen; }
    const Brush &CurrentBrush() const { return FBrush; }
    const Font &CurrentFont() const { return FFont; }
    Font &FontToChange() { return FFont; }

    void Rectangle(const QRect &r);
    void RoundRect(const QRect &r, int rx, int ry);
    void Line(int x1, int y1, int x2, int y2);
    // Literal text, clipped to r; an empty text records nothing.
    void TextRect(const QRect &r, const QString &text, TextFlags flags);
    // Proportional, never enlarged, centred in r.
    void Picture(const QRect &r, const QImage &image);

    void Retarget(CanvasPage &page) { FPage = &page; }

private:
    Operation Make(Operation::Kind kind) const;

    CanvasPage *FPage;
    Pen FPen;
    Brush FBrush;
    Font FFont;
};

// The pages of a job, in the order drawn.
class TCanvasDocument {
public:
    TCanvasDocument() : FCanvas(FScratch) {}
    TCanvasDocument(const TCanvasDocument &) = delete;
    TCanvasDocument &operator=(const TCanvasDocument &) = delete;

    void Clear();
    // Starts the first page; every page of the job has this orientation.
    void BeginDoc(bool landscape);
    void NewPage();
    void EndDoc() { FOpen = false; }
    bool Landscape() const { return FLandscape; }

    TPageCanvas &Canvas() { return FCanvas; }
    int PageCount() const { return static_cast<int>(FPages.size()); }
    const CanvasPage &Page(int index) const { return FPages.at(static_cast<size_t>(index)); }

private:
    std::vector<CanvasPage> FPages;
    CanvasPage FScratch;
    TPageCanvas FCanvas;
    bool FLandscape = false;
    bool FOpen = false;
};

} // namespace canvas
