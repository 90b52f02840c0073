#include "platform/canvas/page_painter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#include "platform/canvas/page_canvas.h"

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

void Draw(const Operation &op, QPainter &p)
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
        p.save();
        p.setClipRect(op.Rect, Qt::IntersectClip);
        p.setFont(PageFont(op.FontUsed));
        p.setPen(op.FontUsed.Color);
        p.drawText(op.Rect, QtFlags(op.Flags), op.Texte);
        p.restore();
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

void ReplayPage(const CanvasPage &page, QPainter &painter, const QRectF &target)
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
        Draw(op, painter);
    painter.restore();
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
    const QFileInfo info(path);
    QTemporaryFile temp(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    if (!temp.open())
        return false;
    bool written = false;
    {
        QPdfWriter writer(&temp);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("QVN"));
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         doc.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (painter.begin(&writer)) {
            const QRectF full(0, 0, writer.width(), writer.height());
            for (int i = 0; i < doc.PageCount(); ++i) {
                if (i > 0)
                    writer.newPage();
                ReplayPage(doc.Page(i), painter, full);
            }
            written = painter.end();
        }
    }
    if (!written || !temp.flush())
        return false;
    temp.close();
    // The PDF is only put in place once complete, replacing the old one in
    // one step.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temp.fileName()).toStdString(),
                            QFile::encodeName(path).toStdString(), error);
    if (error)
        return false;
    temp.setAutoRemove(false);
    return true;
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
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        ReplayPage(doc.Page(i - 1), painter, QRectF(0, 0, full.width(), full.height()));
    }
    return painter.end();
}

} // namespace canvas
