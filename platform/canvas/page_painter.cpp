#include "platform/canvas/page_painter.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>
#include <QtMath>
#include <deque>
#include <unordered_map>

#include "platform/canvas/page_canvas.h"
#include "platform/folders/replacing_device.h"

namespace canvas {

namespace {

// One point is 1/72 inch, 2540/72 hundredths of a millimetre.
constexpr double kUnitsPerPoint = 2540.0 / 72.0;

Qt::PenStyle QtPenStyle(int style)
{
    switch (style) {
    case PenDash: return Qt::DashLine;
    case PenDot: return Qt::DotLine;
    case PenDashDot: return Qt::DashDotLine;
    case PenDashDotDot: return Qt::DashDotDotLine;
    case PenNone: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle QtBrushStyle(int style)
{
    switch (style) {
    case BrushNone: return Qt::NoBrush;
    case BrushBDiagonal: return Qt::BDiagPattern;
    case BrushFDiagonal: return Qt::FDiagPattern;
    case BrushCross: return Qt::CrossPattern;
    case BrushDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

QPen QtPen(const Pen &p)
{
    QPen pen(p.Color);
    pen.setStyle(QtPenStyle(p.Style));
    // Width 0 is the thinnest line the device draws.
    if (p.Width <= 0) {
        pen.setWidth(0);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(p.Width);
    }
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QBrush QtBrush(const Brush &b)
{
    if (!b.Filled)
        return Qt::NoBrush;
    return QBrush(b.Color, QtBrushStyle(b.Style));
}

int QtFlags(const TextFlags &f)
{
    int flags = f.H == HAlign::Center ? Qt::AlignHCenter : f.H == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
    flags |= f.V == VAlign::Center ? Qt::AlignVCenter : f.V == VAlign::Bottom ? Qt::AlignBottom : Qt::AlignTop;
    flags |= f.Wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    return flags;
}

// A text laid out once for every box of its size: the glyphs placed from
// the box's top left as the painter's own text drawing places them (lines
// broken at the box's width, each aligned in it), and how far their ink
// reaches, so that a text wholly inside its box is drawn without a clip.
struct LaidText {
    QFont FontUsed;
    QList<QGlyphRun> Runs;
    // The lines' height, the ink's extent once they stand at the box's top.
    qreal Height = 0;
    QRectF Ink;
    // Decorations and right-to-left text are left to the painter.
    bool Glyphs = false;
};

struct TextKey {
    QString Texte;
    Font FontUsed;
    TextFlags Flags;
    QSize Size;
    bool operator==(const TextKey &) const = default;
};

struct TextKeyHash {
    size_t operator()(const TextKey &k) const noexcept
    {
        const Font &f = k.FontUsed;
        return qHashMulti(0, k.Texte, f.Face, f.Size, f.Color.rgba(), f.Bold, f.Italic, f.Underline,
                          int(k.Flags.H), int(k.Flags.V), k.Flags.Wrap, k.Flags.Fit, k.Size.width(),
                          k.Size.height());
    }
};

// A layout's font made for the painter's device once, with its leading.
struct DeviceFont {
    Font Layout;
    QFont Device;
    qreal Leading = 0;
};

// The font of a line that must show whole: its own, or the largest pixel
// size below it at which the line is no wider than Width.
QFont Fitted(const QFont &font, const QString &line, qreal width)
{
    QFont fitted = font;
    for (qreal advance = QFontMetricsF(fitted).horizontalAdvance(line);
         advance > width && fitted.pixelSize() > 1; advance = QFontMetricsF(fitted).horizontalAdvance(line))
        fitted.setPixelSize(qMax(1, qMin(fitted.pixelSize() - 1, qFloor(fitted.pixelSize() * width / advance))));
    return fitted;
}

LaidText LayOut(const Operation &op, const QPainter &p, const DeviceFont &df)
{
    const TextFlags &flags = op.Flags;
    const QSizeF box(op.Rect.size());
    // As drawn on one line, line breaks are spaces; tabs always are.
    QString text = op.Texte;
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\t' || (!flags.Wrap && c == u'\n'))
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    LaidText laid;
    laid.FontUsed = flags.Fit && !flags.Wrap ? Fitted(df.Device, text, box.width()) : df.Device;
    const QFont &font = laid.FontUsed;
    if (font.underline() || p.layoutDirection() == Qt::RightToLeft || op.Texte.contains(QChar(0x9c)))
        return laid;
    laid.Glyphs = true;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const qreal lineWidth = flags.Wrap ? qMax<qreal>(0, box.width()) : qreal(0x01000000);
    const qreal leading = df.Leading;
    qreal height = -leading;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        // Lines stand on whole units; a line's height is not rounded.
        height = qCeil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        // Lines below the box's bottom would be clipped away.
        if (height >= box.height())
            break;
    }
    layout.endLayout();

    laid.Height = height;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal advance = line.horizontalAdvance();
        const qreal xoff = flags.H == HAlign::Right    ? box.width() - advance
                           : flags.H == HAlign::Center ? (box.width() - advance) / 2
                                                       : 0;
        for (QGlyphRun run : line.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            const QRawFont raw = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            for (qsizetype g = 0; g < positions.size(); ++g) {
                positions[g].rx() += xoff;
                const QRectF ink = raw.boundingRect(glyphs.value(g));
                if (!ink.isEmpty())
                    laid.Ink |= ink.translated(positions[g]);
            }
            run.setPositions(positions);
            laid.Runs << run;
        }
    }
    return laid;
}

// From the box's top to the first line's top.
qreal VerticalOffset(const Operation &op, qreal height)
{
    const qreal free = op.Rect.height() - height;
    if (op.Flags.V == VAlign::Bottom)
        return free;
    return op.Flags.V == VAlign::Center ? free / 2 : 0;
}

void DrawText(const Operation &op, QPainter &p, const LaidText &laid)
{
    p.setPen(op.FontUsed.Color);
    if (!laid.Glyphs) {
        p.save();
        p.setClipRect(op.Rect, Qt::IntersectClip);
        p.setFont(laid.FontUsed);
        p.drawText(op.Rect, QtFlags(op.Flags), op.Texte);
        p.restore();
        return;
    }
    // A clip costs a saved state and a clip path in the file: only a text
    // reaching out of its box, or closer to its edge than a device pixel
    // (a screen places glyphs on whole pixels), has one.
    const QPointF origin = QPointF(op.Rect.topLeft()) + QPointF(0, VerticalOffset(op, laid.Height));
    const QTransform &t = p.transform();
    const qreal mx = t.m11() > 0 ? 1 / t.m11() : 0, my = t.m22() > 0 ? 1 / t.m22() : 0;
    const bool clip = t.type() > QTransform::TxScale ||
                      !QRectF(op.Rect).adjusted(mx, my, -mx, -my).contains(laid.Ink.translated(origin));
    if (clip) {
        p.save();
        p.setClipRect(op.Rect, Qt::IntersectClip);
    }
    for (const QGlyphRun &run : laid.Runs)
        p.drawGlyphRun(origin, run);
    if (clip)
        p.restore();
}

// The texts of one replay, each laid out once.
class TextLayouts {
public:
    const LaidText &Get(const Operation &op, const QPainter &p)
    {
        TextKey key{op.Texte, op.FontUsed, op.Flags, op.Rect.size()};
        auto found = FLaid.find(key);
        if (found == FLaid.end())
            found = FLaid.emplace(std::move(key), LayOut(op, p, FontFor(op.FontUsed, p))).first;
        return found->second;
    }

private:
    const DeviceFont &FontFor(const Font &f, const QPainter &p)
    {
        for (const DeviceFont &df : FFonts)
            if (df.Layout == f)
                return df;
        const QFont device(PageFont(f), p.device());
        return FFonts.emplace_back(DeviceFont{f, device, QFontMetricsF(device).leading()});
    }

    std::unordered_map<TextKey, LaidText, TextKeyHash> FLaid;
    std::deque<DeviceFont> FFonts;
};

void Draw(const Operation &op, QPainter &p, TextLayouts &texts)
{
    switch (op.What) {
    case Operation::Rectangle:
        p.setPen(QtPen(op.PenUsed));
        p.setBrush(QtBrush(op.BrushUsed));
        p.drawRect(op.Rect);
        break;
    case Operation::RoundRect:
        p.setPen(QtPen(op.PenUsed));
        p.setBrush(QtBrush(op.BrushUsed));
        // The corner sizes are the ellipse's width and height.
        p.drawRoundedRect(op.Rect, op.RoundX / 2.0, op.RoundY / 2.0);
        break;
    case Operation::Line:
        p.setPen(QtPen(op.PenUsed));
        p.drawLine(op.From, op.To);
        break;
    case Operation::Text:
        if (op.Texte.isEmpty() || op.Rect.isEmpty())
            break;
        DrawText(op, p, texts.Get(op, p));
        break;
    case Operation::Picture:
        p.drawImage(QRectF(op.Rect), op.Image);
        break;
    }
}

} // namespace

QString InstalledFace(const QString &face)
{
    const QString f = face.trimmed();
    if (f.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (f.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (f.compare(QLatin1String("Verdana"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    return f;
}

QFont PageFont(const Font &f)
{
    QFont font(InstalledFace(f.Face));
    font.setPixelSize(qMax(1, qRound(f.Size * kUnitsPerPoint)));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    return font;
}

namespace {

void Replay(const CanvasPage &page, QPainter &painter, const QRectF &target, TextLayouts &texts)
{
    const QSize size = page.Size();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    painter.setClipRect(QRect(QPoint(0, 0), size), Qt::IntersectClip);
    for (const Operation &op : page.Operations)
        Draw(op, painter, texts);
    painter.restore();
}

} // namespace

void ReplayPage(const CanvasPage &page, QPainter &painter, const QRectF &target)
{
    TextLayouts texts;
    Replay(page, painter, target, texts);
}

QImage RenderPage(const CanvasPage &page, int width)
{
    const QSize size = page.Size();
    const int height = qMax(1, qRound(double(width) * size.height() / size.width()));
    QImage image(qMax(1, width), height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReplayPage(page, painter, QRectF(0, 0, image.width(), image.height()));
    return image;
}

bool WritePdf(const TCanvasDocument &doc, const QString &path, const QString &title)
{
    // The PDF is only put in place once complete, replacing the old one in
    // one step.
    platform::ReplacingDevice file(path, platform::SavedFor::Others);
    if (!file.isOpen())
        return false;
    bool written = false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("QVN"));
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         doc.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (painter.begin(&writer)) {
            const QRectF full(0, 0, writer.width(), writer.height());
            TextLayouts texts;
            for (int i = 0; i < doc.PageCount(); ++i) {
                if (i > 0)
                    writer.newPage();
                Replay(doc.Page(i), painter, full, texts);
            }
            written = painter.end();
        }
    }
    // Left uncommitted, the temporary file goes with it.
    return written && file.Commit();
}

bool PrintPages(const TCanvasDocument &doc, QPrinter &printer, int from, int to)
{
    from = qMax(1, from);
    to = qMin(doc.PageCount(), to);
    if (from > to)
        return true;
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      doc.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF full = printer.pageRect(QPrinter::DevicePixel);
    TextLayouts texts;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        Replay(doc.Page(i - 1), painter, QRectF(0, 0, full.width(), full.height()), texts);
    }
    return painter.end();
}

} // namespace canvas
