#pragma once
// Replays a recorded page on any painter: the preview, the thumbnails, a
// printer, a PDF writer. Text uses unhinted outlines at a size given in page
// units, so lines break and clip alike on screen, in a PDF and on paper.

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;
class QRectF;
class QFont;

namespace canvas {

struct CanvasPage;
struct Font;
class TCanvasDocument;

// The face installed for a layout's face name: "Times New Roman" is printed
// with Liberation Serif, "Arial" with Liberation Sans, "Verdana" with DejaVu
// Sans; any other name is passed as it is.
QString InstalledFace(const QString &face);
// The font of f at its size in page units (0.01 mm).
QFont PageFont(const Font &f);

// Draws page into target, a rectangle of the painter's coordinates that
// stands for the whole sheet.
void ReplayPage(const CanvasPage &page, QPainter &painter, const QRectF &target);

// The page as a picture width pixels wide (preview, thumbnails).
QImage RenderPage(const CanvasPage &page, int width);

// Writes the pages as a PDF file with vector text and embedded fonts: to a
// temporary file beside path, renamed over it once written. False, with no
// file left behind, when it cannot be written.
bool WritePdf(const TCanvasDocument &doc, const QString &path, const QString &title);

// Prints pages from..to (1-based, inclusive) on printer, already set up.
// False when the printer cannot start.
bool PrintPages(const TCanvasDocument &doc, QPrinter &printer, int from, int to);

} // namespace canvas
