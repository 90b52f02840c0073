/*
 * Writes and reads picture files, with libtiff for TIFF, libpng for PNG and QImageWriter for the
 * other formats written. WriteImage checks the extension, opens a ReplacingDevice and hands its
 * temporary file to the encoder: libtiff and libpng open it by name, QImageWriter writes through
 * the device. Commit comes only after the encoder has finished; an encoder that fails throws
 * first, so the target is then left alone. ReadTiff goes the other way, from a file to an RGBA
 * image.
 */
#include "platform/images/image_files.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <cstdio>
#include <png.h>
#include <tiffio.h>
#include <vector>

#include "platform/folders/replacing_device.h"
#include "platform/images/picture.h"

namespace images {

namespace {

[[noreturn]] void Echec(const QString &FileName)
{
    throw ImageError("Écriture impossible : " + FileName.toStdString());
}

// libpng reports its errors by a long jump back here.
bool EcrireLignesPng(png_structp png, png_infop info, FILE *f, const QImage &rgba, png_bytep *lignes)
{
    // setjmp gives 0 at first and another value when libpng jumps back. The jump runs no
    // destructors, so the vector and the QImage live in the caller, EcrirePng.
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, f);
    // ADAM7 goes over the whole picture in several passes, which is why all the rows are handed
    // over at once.
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.width()), static_cast<png_uint_32>(rgba.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, lignes);
    png_write_end(png, nullptr);
    return true;
}

void EcrirePng(const QImage &Image, const char *Chemin, const QString &FileName)
{
    // This format stores its bytes as R, G, B, A on any machine, the order PNG wants.
    const QImage rgba = Image.convertToFormat(QImage::Format_RGBA8888);
    FILE *f = std::fopen(Chemin, "wb");
    if (!f)
        Echec(FileName);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> lignes(static_cast<size_t>(rgba.height()));
    for (int y = 0; y < rgba.height(); ++y)
        lignes[static_cast<size_t>(y)] = const_cast<png_bytep>(rgba.constScanLine(y));
    const bool ok = png && info && EcrireLignesPng(png, info, f, rgba, lignes.data());
    png_destroy_write_struct(&png, &info);
    // fclose comes first in the test so that it runs in either case; it also reports a last
    // buffered write that failed.
    if (std::fclose(f) != 0 || !ok)
        Echec(FileName);
}

bool NoirEtBlanc(const QImage &Image)
{
    if (Image.format() == QImage::Format_Mono || Image.format() == QImage::Format_MonoLSB)
        return true;
    if (!Image.isGrayscale())
        return false;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            // Being grey is not enough: one pixel of 128 sends the picture to the 8-bit branch of
            // EcrireTiff.
            const int g = qGray(Image.pixel(x, y));
            if (g != 0 && g != 255)
                return false;
        }
    return true;
}

void EcrireTiff(const QImage &Image, const char *Chemin, const QString &FileName)
{
    TIFF *tif = TIFFOpen(Chemin, "w");
    if (!tif)
        Echec(FileName);
    const auto w = static_cast<uint32_t>(Image.width()), h = static_cast<uint32_t>(Image.height());
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    bool ok = true;
    if (NoirEtBlanc(Image)) {
        // One bit per pixel, 0 white, in CCITT Group 4.
        const QImage mono = Image.convertToFormat(QImage::Format_Mono);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
        // An image already in Format_Mono keeps its colour table, so index 1 may be black or
        // white. MINISWHITE wants 1 for black: when 1 is white, a byte 0xF0 is turned into 0x0F.
        const bool noirUn = qGray(mono.color(1)) < 128;
        // Whole bytes per row: 10 pixels take (10 + 7) / 8 = 2, without the padding of QImage's
        // rows.
        std::vector<uint8_t> ligne((w + 7) / 8);
        for (uint32_t y = 0; ok && y < h; ++y) {
            const uchar *src = mono.constScanLine(static_cast<int>(y));
            for (size_t k = 0; k < ligne.size(); ++k)
                ligne[k] = noirUn ? src[k] : static_cast<uint8_t>(~src[k]);
            ok = TIFFWriteScanline(tif, ligne.data(), y, 0) >= 0;
        }
    } else {
        // JPEG is kept for opaque pictures of 24 bits or more; 8-bit and transparent ones go as
        // RGBA in PackBits, which loses nothing.
        const bool vraiesCouleurs = Image.depth() >= 24 && !Image.hasAlphaChannel();
        const QImage rgb = Image.convertToFormat(vraiesCouleurs ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
        const uint16_t canaux = vraiesCouleurs ? 3 : 4;
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, canaux);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (canaux == 4) {
            const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        TIFFSetField(tif, TIFFTAG_COMPRESSION, vraiesCouleurs ? COMPRESSION_JPEG : COMPRESSION_PACKBITS);
        // libtiff knows the quality tag only once JPEG compression is set, so the order matters.
        if (vraiesCouleurs)
            TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
        // JPEG strips need a multiple of 8 rows, which 16 is; the default size is worked out from
        // the width and samples set above.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, vraiesCouleurs ? 16u : TIFFDefaultStripSize(tif, 0));
        std::vector<uint8_t> ligne(static_cast<size_t>(w) * canaux);
        for (uint32_t y = 0; ok && y < h; ++y) {
            const uchar *src = rgb.constScanLine(static_cast<int>(y));
            std::copy(src, src + ligne.size(), ligne.begin());
            ok = TIFFWriteScanline(tif, ligne.data(), y, 0) >= 0;
        }
    }
    // The directory is written last: a failure there is a file cut short.
    ok = ok && TIFFFlush(tif) == 1;
    // TIFFClose returns nothing, so the flush has to come before it. The handle is closed before
    // Echec throws.
    TIFFClose(tif);
    if (!ok)
        Echec(FileName);
}

} // namespace

QImage ReadTiff(const QString &FileName)
{
    TIFFSetWarningHandler(nullptr);
    TIFF *tif = TIFFOpen(QFile::encodeName(FileName).constData(), "r");
    if (!tif)
        throw ImageError("Image illisible : " + FileName.toStdString());
    // A missing tag leaves 0, which the size test below refuses.
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    QImage image;
    // The bound also keeps (y + 1) * w within 32 bits: at most 30000 * 30000 = 900,000,000.
    if (w > 0 && h > 0 && w <= 30000 && h <= 30000) {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        // Row 0 is asked for at the top, where QImage has it; TIFFReadRGBAImage would put it at
        // the bottom.
        if (TIFFReadRGBAImageOriented(tif, w, h, pixels.data(), ORIENTATION_TOPLEFT, 0)) {
            image = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGBA8888);
            for (uint32_t y = 0; y < h; ++y) {
                auto *dst = reinterpret_cast<uint32_t *>(image.scanLine(static_cast<int>(y)));
                std::copy(pixels.begin() + static_cast<ptrdiff_t>(y * w),
                          pixels.begin() + static_cast<ptrdiff_t>((y + 1) * w), dst);
            }
        }
    }
    TIFFClose(tif);
    if (image.isNull())
        throw ImageError("Image illisible : " + FileName.toStdString());
    return image;
}

void WriteImage(const QImage &Image, const QString &FileName)
{
    if (Image.isNull())
        throw ImageError("Aucune image à enregistrer");
    const QString ext = QFileInfo(FileName).suffix().toLower();
    const bool tiff = ext == QStringLiteral("tif") || ext == QStringLiteral("tiff");
    const bool png = ext == QStringLiteral("png");
    const QByteArray format = (ext == QStringLiteral("jpeg") ? QStringLiteral("jpg") : ext).toLatin1();
    // TIFF and PNG have their own encoders here; other extensions must be known to Qt. This is
    // tested before a temporary file is made.
    if (!tiff && !png && !Picture::KnownExtension(ext))
        throw ImageError("Aucun format d'image pour " + FileName.toStdString());
    platform::ReplacingDevice temporaire(FileName, platform::SavedFor::UserOnly);
    if (!temporaire.isOpen())
        Echec(FileName);
    const QByteArray chemin = QFile::encodeName(temporaire.TemporaryPath());
    if (tiff) {
        EcrireTiff(Image, chemin.constData(), FileName);
    } else if (png) {
        EcrirePng(Image, chemin.constData(), FileName);
    } else {
        QImageWriter writer(&temporaire, format);
        if (!writer.write(Image))
            Echec(FileName);
    }
    if (!temporaire.Commit())
        Echec(FileName);
}

} // namespace images
