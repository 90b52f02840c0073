#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/images/picture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class PictureTest : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }
    QString Write(const QString &name, QSize size = {40, 30})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(Path(name)));
        return Path(name);
    }
    QTemporaryDir dir;
};

TEST_F(PictureTest, ReadsAndWritesByExtensionUserOnly)
{
    images::Picture p;
    p.LoadFromFile(Write(u"logo.png"_s));
    EXPECT_EQ(images::Picture::ImageCountFromFile(Path(u"logo.png"_s)), 1);
    EXPECT_EQ(p.Size(), QSize(40, 30));
    for (const QString &name : {u"copie.jpg"_s, u"copie.JPEG"_s, u"copie.bmp"_s, u"copie.png"_s}) {
        p.SaveToFile(Path(name));
        images::Picture back;
        back.LoadFromFile(Path(name));
        EXPECT_EQ(back.Size(), QSize(40, 30)) << name.toStdString();
        struct stat st{};
        ASSERT_EQ(stat(QFile::encodeName(Path(name)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name.toStdString();
    }
    EXPECT_TRUE(images::Picture::KnownExtension(u".jpg"_s));
    EXPECT_FALSE(images::Picture::KnownExtension(u".wmf"_s));
    EXPECT_FALSE(images::Picture::KnownExtension(u""_s));
}

TEST_F(PictureTest, RefusalsKeepThePictureAndLeaveNoFile)
{
    images::Picture p;
    p.LoadFromFile(Write(u"logo.png"_s));
    QFile garbage(Path(u"faux.png"_s));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture");
    garbage.close();
    QFile::copy(Path(u"logo.png"_s), Path(u"vecteur.wmf"_s));
    QFile::copy(Path(u"logo.png"_s), Path(u"vecteur.emf"_s));
    for (const QString &name : {u"faux.png"_s, u"vecteur.wmf"_s, u"vecteur.emf"_s, u"absent.png"_s}) {
        EXPECT_THROW(p.LoadFromFile(Path(name)), images::ImageError) << name.toStdString();
        EXPECT_EQ(images::Picture::ImageCountFromFile(Path(name)), 0) << name.toStdString();
    }
    EXPECT_EQ(p.Size(), QSize(40, 30));

    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_THROW(p.SaveToFile(Path(u"sans_format.xyz"_s)), images::ImageError);
    EXPECT_THROW(p.SaveToFile(Path(u"sans_extension"_s)), images::ImageError);
    EXPECT_THROW(p.SaveToFile(Path(u"absent/logo.png"_s)), images::ImageError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    EXPECT_THROW(images::Picture().SaveToFile(Path(u"vide.png"_s)), images::ImageError);
}

TEST_F(PictureTest, ZoomIsCappedAndTinyValuesIgnored)
{
    images::Picture p;
    p.LoadFromFile(Write(u"logo.png"_s, {200, 100}));
    EXPECT_TRUE(p.SetZoomPercent(30));
    EXPECT_EQ(p.ZoomedSize(), QSize(60, 30));
    EXPECT_FALSE(p.SetZoomPercent(0.1));
    EXPECT_FALSE(p.SetZoomPercent(-5));
    EXPECT_EQ(p.ZoomPercent(), 30);
    EXPECT_TRUE(p.SetZoomPercent(505));
    EXPECT_EQ(p.ZoomPercent(), 500);
    EXPECT_FALSE(p.SetZoomPercent(900));
    p.SetMaxZoomPercent(200);
    EXPECT_EQ(p.ZoomPercent(), 200);
    EXPECT_EQ(p.ZoomedSize(), QSize(400, 200));
}

} // namespace
