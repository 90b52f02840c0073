#pragma once
// The picture of a card: read from a file (its first image, or every image
// of a multi-image file), shown at a zoom, and written in the format of a
// file name's extension. Windows metafiles (WMF, EMF) cannot be read here
// and give a load error like any file that does not decode.

#include <QImage>
#include <QString>
#include <stdexcept>
#include <vector>

namespace images {

class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Picture {
public:
    // Number of images the file holds; 0 when it cannot be read as a picture.
    static int ImageCountFromFile(const QString &FileName);
    // Whether pictures of this extension (with or without its dot) can be
    // read and written.
    static bool KnownExtension(const QString &Extension);

    // ImageIndex 0 loads every image, 1 only the first. ImageError when the
    // file does not decode; the picture held before is kept then.
    void LoadFromFile(const QString &FileName, int ImageIndex = 1);
    // Writes the first image in the format of FileName's extension, through
    // a temporary file renamed over FileName, readable by the user only.
    // ImageError when the extension names no format or the write fails;
    // nothing is left behind then.
    void SaveToFile(const QString &FileName) const;

    bool Empty() const { return FImages.empty(); }
    void Clear() { FImages.clear(); }
    int Count() const { return static_cast<int>(FImages.size()); }
    const QImage &Image(int index = 0) const { return FImages.at(index); }
    QSize Size() const { return Empty() ? QSize() : FImages.front().size(); }

    double ZoomPercent() const { return FZoom; }
    // Values of 0.1 or less are ignored, values above MaxZoomPercent capped;
    // true when the zoom changed.
    bool SetZoomPercent(double Zoom);
    double MaxZoomPercent() const { return FMaxZoom; }
    void SetMaxZoomPercent(double Max);
    // The picture's size at the zoom, in whole pixels.
    QSize ZoomedSize() const;
    // Every image scaled to Size, smoothly; an image of that size is kept.
    void Resample(const QSize &Size);

private:
    std::vector<QImage> FImages;
    double FZoom = 100;
    double FMaxZoom = 500;
};

} // namespace images
