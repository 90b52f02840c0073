/*
 * Records drawing calls as a list of operations per page, for later replay. TCanvasDocument owns
 * the pages and its single TPageCanvas points at the one being drawn, so each change to the page
 * list must be followed by Retarget. Before BeginDoc, drawing goes to a scratch page that is not
 * counted. Pen, brush and font belong to the canvas and carry over from page to page and job to
 * job.
 */
#include "platform/canvas/page_canvas.h"

namespace canvas {

QColor ColorFromWin(long long value)
{
    const auto v = static_cast<unsigned long long>(value);
    // 0x00FF8000 gives red 0, green 128, blue 255; bits above the third byte are ignored.
    return QColor(static_cast<int>(v & 0xff), static_cast<int>((v >> 8) & 0xff),
                  static_cast<int>((v >> 16) & 0xff));
}

Operation TPageCanvas::Make(Operation::Kind kind) const
{
    Operation op{};
    op.What = kind;
    // The tools are copied, so a later SetPen or SetFont leaves recorded operations unchanged.
    op.PenUsed = FPen;
    op.BrushUsed = FBrush;
    op.FontUsed = FFont;
    return op;
}

void TPageCanvas::Rectangle(const QRect &r)
{
    Operation op = Make(Operation::Rectangle);
    op.Rect = r;
    FPage->Operations.push_back(std::move(op));
}

void TPageCanvas::RoundRect(const QRect &r, int rx, int ry)
{
    Operation op = Make(Operation::RoundRect);
    op.Rect = r;
    op.RoundX = rx;
    op.RoundY = ry;
    FPage->Operations.push_back(std::move(op));
}

void TPageCanvas::Line(int x1, int y1, int x2, int y2)
{
    Operation op = Make(Operation::Line);
    op.From = {x1, y1};
    op.To = {x2, y2};
    FPage->Operations.push_back(std::move(op));
}

void TPageCanvas::TextRect(const QRect &r, const QString &text, TextFlags flags)
{
    if (text.isEmpty())
        return;
    Operation op = Make(Operation::Text);
    op.Rect = r;
    op.Texte = text;
    op.Flags = flags;
    FPage->Operations.push_back(std::move(op));
}

void TPageCanvas::Picture(const QRect &r, const QImage &image)
{
    if (image.isNull() || r.isEmpty())
        return;
    Operation op = Make(Operation::Picture);
    // Proportional, shrink only, centred: the target is decided here so
    // that every output places the picture alike.
    QSize size = image.size();
    // Pictures carry their own resolution; without one, 96 dots an inch.
    const double unitsPerDot = image.dotsPerMeterX() > 0 ? 100000.0 / image.dotsPerMeterX() : 2540.0 / 96.0;
    // Sizes become 0.01 mm: 200 x 100 dots at 96 an inch give 5292 x 2646. In a 4000 x 4000 box
    // that shrinks to 4000 x 2000, placed 1000 below the top.
    size = QSize(qRound(size.width() * unitsPerDot), qRound(size.height() * unitsPerDot));
    if (size.width() > r.width() || size.height() > r.height())
        size.scale(r.size(), Qt::KeepAspectRatio);
    op.Rect = QRect(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2,
                    size.width(), size.height());
    op.Image = image;
    FPage->Operations.push_back(std::move(op));
}

void TCanvasDocument::Clear()
{
    FPages.clear();
    FScratch.Operations.clear();
    // The canvas may still point into the pages just destroyed, so it must be moved off them.
    FCanvas.Retarget(FScratch);
    FOpen = false;
}

void TCanvasDocument::BeginDoc(bool landscape)
{
    Clear();
    // Must be set before NewPage, which copies it into the page.
    FLandscape = landscape;
    FOpen = true;
    NewPage();
}

void TCanvasDocument::NewPage()
{
    FPages.push_back(CanvasPage{FLandscape, {}});
    // push_back may move the pages in memory, so the canvas needs the new address; references
    // obtained from Page() may no longer hold either.
    FCanvas.Retarget(FPages.back());
}

} // namespace canvas
