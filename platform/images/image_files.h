#pragma once
// Picture files that Qt's own readers and writers do not cover as the
// program needs them: TIFF read and written through libtiff, PNG written
// interlaced through libpng. Every write goes to a temporary file renamed
// over the target, readable by the user only; an error leaves nothing.

#include <QImage>
#include <QString>

namespace images {

// The first image of a TIFF file; ImageError when it does not decode.
QImage ReadTiff(const QString &FileName);

// Writes Image in the format of FileName's extension: TIFF with JPEG
// compression when true colour, CCITT Group 4 when black and white, PackBits
// otherwise; PNG interlaced (progressive); the other formats through Qt.
// ImageError when the extension names no format or the write fails.
void WriteImage(const QImage &Image, const QString &FileName);

} // namespace images
