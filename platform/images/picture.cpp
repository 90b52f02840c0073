/*
 * Loads, scales and saves a picture held as a list of images. The extension decides the way in:
 * metafiles are refused, TIFF goes to ReadTiff, the rest to QImageReader. Loading replaces the
 * list only on success; saving encodes its first image into a ReplacingDevice and commits it. The
 * zoom is a percentage kept apart from the pixels: ZoomedSize applies it to the size alone, while
 * Resample changes the images themselves.
 */
#include "platform/images/picture.h"

#include "platform/folders/replacing_device.h"
#include "platform/images/image_files.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>

namespace images {

namespace {

QByteArray Format(const QString &Extension)
{
    // ".JPEG" and "jpg" both come out as "jpg", so that callers compare one spelling.
    QString e = Extension.toLower();
    if (e.startsWith(u'.'))
        e.remove(0, 1);
    if (e == u"jpeg")
        e = QStringLiteral("jpg");
    return e.toLatin1();
}

// Metafiles are vector pictures of another platform: never read.
bool Metafile(const QByteArray &format) { return format == "wmf" || format == "emf"; }

bool Readable(const QString &FileName)
{
    return !Metafile(Format(QFileInfo(FileName).suffix()));
}

} // namespace

int Picture::ImageCountFromFile(const QString &FileName)
{
    if (!Readable(FileName))
        return 0;
    const QByteArray format = Format(QFileInfo(FileName).suffix());
    // Counted as 1 without opening the file, since ReadTiff loads the first image alone.
    if (format == "tif" || format == "tiff")
        return 1;
    QImageReader reader(FileName);
    if (!reader.canRead())
        return 0;
    const int n = reader.imageCount();
    // A format that cannot tell its count may give 0, yet canRead has found a picture.
    return n > 0 ? n : 1;
}

bool Picture::KnownExtension(const QString &Extension)
{
    const QByteArray f = Format(Extension);
    return !f.isEmpty() && !Metafile(f) && QImageReader::supportedImageFormats().contains(f) &&
           QImageWriter::supportedImageFormats().contains(f);
}

void Picture::LoadFromFile(const QString &FileName, int ImageIndex)
{
    if (!Readable(FileName))
        throw ImageError("Format d'image non reconnu : " + FileName.toStdString());
    const QByteArray format = Format(QFileInfo(FileName).suffix());
    if (format == "tif" || format == "tiff") {
        FImages = {ReadTiff(FileName)};
        return;
    }
    QImageReader reader(FileName);
    std::vector<QImage> images;
    // With ImageIndex 0 the loop goes on while the reader can step forward; any other value stops
    // it after one image. A later image that fails ends the loop, and those already read are kept.
    do {
        QImage image = reader.read();
        if (image.isNull())
            break;
        images.push_back(std::move(image));
    } while (ImageIndex == 0 && reader.jumpToNextImage());
    if (images.empty())
        throw ImageError("Image illisible : " + FileName.toStdString() + " (" +
                         reader.errorString().toStdString() + ")");
    FImages = std::move(images);
}

void Picture::SaveToFile(const QString &FileName) const
{
    if (Empty())
        throw ImageError("Aucune image à enregistrer");
    const QByteArray format = Format(QFileInfo(FileName).suffix());
    if (!KnownExtension(QString::fromLatin1(format)))
        throw ImageError("Aucun format d'image pour " + FileName.toStdString());
    platform::ReplacingDevice file(FileName, platform::SavedFor::UserOnly);
    if (!file.isOpen())
        throw ImageError("Écriture impossible : " + FileName.toStdString());
    QImageWriter writer(&file, format);
    if (format == "png")
        writer.setProgressiveScanWrite(true);
    if (!writer.write(FImages.front()))
        throw ImageError("Écriture impossible : " + FileName.toStdString() + " (" +
                         writer.errorString().toStdString() + ")");
    if (!file.Commit())
        throw ImageError("Écriture impossible : " + FileName.toStdString());
}

bool Picture::SetZoomPercent(double Zoom)
{
    if (Zoom <= 0.1)
        return false;
    const double z = std::min(Zoom, FMaxZoom);
    // Compared after the cap: with the maximum at 500 and the zoom already there, 600 changes
    // nothing and gives false.
    if (z == FZoom)
        return false;
    FZoom = z;
    return true;
}

void Picture::SetMaxZoomPercent(double Max)
{
    FMaxZoom = Max;
    // Lowering the maximum pulls the zoom down; raising it again does not bring the old zoom back.
    if (FZoom > FMaxZoom)
        FZoom = FMaxZoom;
}

QSize Picture::ZoomedSize() const
{
    const QSize s = Size();
    // Fractions are cut off: 333 pixels at 50 percent give 166.
    return {static_cast<int>(s.width() * FZoom / 100), static_cast<int>(s.height() * FZoom / 100)};
}

void Picture::Resample(const QSize &Size)
{
    // Scaling to a size without area would leave null images in the list.
    if (Size.isEmpty())
        return;
    for (QImage &image : FImages)
        if (image.size() != Size)
            image = image.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace images
