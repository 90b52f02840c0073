#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/canvas/page_canvas.h"
#include "platform/canvas/page_painter.h"
#include "platform/folders/folders.h"
#include "platform/images/image_files.h"
#include "platform/images/picture.h"
#include "platform/richtext/letter_document.h"
#include "platform/richtext/letter_print.h"
#include "platform/sheet/sheet.h"
#include "support/failed_save.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// A page and a workbook, and their writers, for the tests of saved files.
struct SavedDocuments {
    SavedDocuments()
    {
        Page.BeginDoc(false);
        Page.Canvas().TextRect({1000, 1000, 20000, 2000}, u"Bilan"_s, {});
        Page.EndDoc();
        Book.AddSheet(u"Bilan"_s).AddRow().AddText(u"Crème"_s);
    }
    std::function<bool(const QString &)> Workbook(sheet::Format Format) const
    {
        return [this, Format](const QString &Path) {
            sheet::WriteWorkbook(Book, Path, Format);
            return true;
        };
    }
    std::function<bool(const QString &)> Pdf() const
    {
        return [this](const QString &Path) { return canvas::WritePdf(Page, Path, u"Bilan"_s); };
    }

    canvas::TCanvasDocument Page;
    sheet::Workbook Book;
};

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString At(const QString &name) const { return dir.path() + u"/"_s + name; }
    QTemporaryDir dir;
};

TEST_F(FoldersTest, TheLocalApplicationDataFolderIsTheXdgDataFolder)
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_FALSE(xdg.isEmpty());
    QDir(xdg).removeRecursively(); // a new account may have none yet
    EXPECT_EQ(platform::LocalAppDataFolder(), QDir::cleanPath(xdg));
    EXPECT_TRUE(platform::FolderExists(xdg));
}

TEST_F(FoldersTest, CreateFolderMakesOneLevelOnly)
{
    EXPECT_FALSE(platform::CreateFolder(At(u"a/b"_s)));
    EXPECT_FALSE(platform::FolderExists(At(u"a"_s)));
    EXPECT_TRUE(platform::CreateFolder(At(u"a"_s)));
    EXPECT_EQ(std::filesystem::status(At(u"a"_s).toStdString()).permissions(),
              std::filesystem::perms::owner_all);
    EXPECT_TRUE(platform::CreateFolder(At(u"a"_s))); // already there
    EXPECT_TRUE(platform::CreateFolder(At(u"a/b"_s)));
    Write(At(u"fichier"_s), "x");
    EXPECT_FALSE(platform::CreateFolder(At(u"fichier"_s)));
    EXPECT_FALSE(platform::FolderExists(At(u"fichier"_s)));
    EXPECT_TRUE(platform::FileExists(At(u"fichier"_s)));
}

TEST_F(FoldersTest, CopyReplacesATargetOnlyWhenAsked)
{
    Write(At(u"source"_s), "nouveau");
    Write(At(u"cible"_s), "ancien");
    EXPECT_FALSE(platform::CopyFile(At(u"source"_s), At(u"cible"_s), false));
    EXPECT_EQ(Read(At(u"cible"_s)), "ancien");
    EXPECT_TRUE(platform::CopyFile(At(u"source"_s), At(u"cible"_s), true));
    EXPECT_EQ(Read(At(u"cible"_s)), "nouveau");
    EXPECT_TRUE(platform::CopyFile(At(u"source"_s), At(u"copie"_s), false));
    EXPECT_EQ(Read(At(u"copie"_s)), "nouveau");
    EXPECT_FALSE(platform::CopyFile(At(u"absent"_s), At(u"autre"_s), true));
}

TEST_F(FoldersTest, MoveNeverReplacesAndDeleteTakesFilesOnly)
{
    Write(At(u"w Courrier standard.rvf"_s), "modèle");
    Write(At(u"ws Courrier standard.rvf"_s), "variante");
    EXPECT_FALSE(platform::MoveFile(At(u"w Courrier standard.rvf"_s), At(u"ws Courrier standard.rvf"_s)));
    EXPECT_EQ(Read(At(u"ws Courrier standard.rvf"_s)), "variante");
    EXPECT_TRUE(platform::DeleteFile(At(u"ws Courrier standard.rvf"_s)));
    EXPECT_TRUE(platform::MoveFile(At(u"w Courrier standard.rvf"_s), At(u"ws Courrier standard.rvf"_s)));
    EXPECT_FALSE(platform::FileExists(At(u"w Courrier standard.rvf"_s)));
    EXPECT_EQ(Read(At(u"ws Courrier standard.rvf"_s)), "modèle");
    EXPECT_FALSE(platform::MoveFile(At(u"absent"_s), At(u"autre"_s)));

    ASSERT_TRUE(platform::CreateFolder(At(u"dossier"_s)));
    Write(At(u"dossier/f"_s), "1");
    EXPECT_FALSE(platform::DeleteFile(At(u"dossier"_s)));
    EXPECT_FALSE(platform::DeleteFile(At(u"absent"_s)));
    EXPECT_TRUE(platform::MoveFile(At(u"dossier"_s), At(u"déplacé"_s)));
    EXPECT_EQ(Read(At(u"déplacé/f"_s)), "1");
}

TEST_F(FoldersTest, TrashedItemsKeepTheirNameAndWhereTheyCameFrom)
{
    const QString trash = platform::LocalAppDataFolder() + u"/Trash"_s;
    QDir(trash).removeRecursively();
    const QString name = u"Modèle à jeter.rvf"_s;

    Write(At(name), "premier");
    ASSERT_TRUE(platform::MoveToTrash(At(name)));
    EXPECT_FALSE(platform::FileExists(At(name)));
    EXPECT_EQ(Read(trash + u"/files/"_s + name), "premier");
    const QString info = QString::fromUtf8(Read(trash + u"/info/"_s + name + u".trashinfo"_s));
    EXPECT_TRUE(info.startsWith(u"[Trash Info]\nPath="_s));
    EXPECT_TRUE(info.contains(u"Path="_s + QString::fromLatin1(QUrl::toPercentEncoding(At(name), "/"))));
    EXPECT_TRUE(info.contains(u"%C3%A8"_s)); // "è", encoded
    EXPECT_TRUE(info.contains(u"\nDeletionDate="_s));

    Write(At(name), "second");
    ASSERT_TRUE(platform::MoveToTrash(At(name)));
    EXPECT_EQ(Read(trash + u"/files/"_s + name + u" 2"_s), "second");
    EXPECT_EQ(Read(trash + u"/files/"_s + name), "premier");

    ASSERT_TRUE(platform::CreateFolder(At(u"archive"_s)));
    Write(At(u"archive/a"_s), "a");
    ASSERT_TRUE(platform::MoveToTrash(At(u"archive"_s)));
    EXPECT_EQ(Read(trash + u"/files/archive/a"_s), "a");
    EXPECT_FALSE(platform::MoveToTrash(At(u"absent"_s)));
}

} // namespace

// A file saved for the user to keep or hand on gets what the umask leaves
// of read and write for all when it is new, and keeps the mode of the file
// it replaces, whichever writer saved it.
TEST_F(FoldersTest, SavedFilesTakeTheUmasksModeOrKeepTheModeOfTheFileReplaced)
{
    const SavedDocuments saved;
    const std::pair<const char *, std::function<bool(const QString &)>> writers[] = {
        {"xlsx", saved.Workbook(sheet::Format::Xlsx)},
        {"xls", saved.Workbook(sheet::Format::Xls)},
        {"ods", saved.Workbook(sheet::Format::Ods)},
        {"pdf", saved.Pdf()},
    };
    const struct {
        const char *Name;
        mode_t Umask;
        mode_t Existing; // 0: no file yet
        mode_t Mode;
    } cases[] = {
        {"new, umask 022", 022, 0, 0644},
        {"new, umask 002", 002, 0, 0664},
        {"new, umask 077", 077, 0, 0600},
        {"replacing a 0644 file", 077, 0644, 0644},
        {"replacing a 0600 file", 022, 0600, 0600},
    };
    const mode_t umaskBefore = ::umask(022);
    int n = 0;
    for (const auto &[writer, write] : writers)
        for (const auto &c : cases) {
            const QString path = At(u"sortie%1"_s.arg(++n));
            if (c.Existing) {
                Write(path, "ancien");
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.Existing), 0);
            }
            ::umask(c.Umask);
            ASSERT_TRUE(write(path)) << writer << ", " << c.Name;
            ::umask(022);
            struct stat st{};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, c.Mode) << writer << ", " << c.Name;
            EXPECT_NE(Read(path), "ancien") << writer << ", " << c.Name;
        }
    ::umask(umaskBefore);
}

// Saving to a name that is a symbolic link writes the file the link leads
// to, whichever writer saves: the link stays a link, the linked file takes
// the new content (a file to hand on keeps its mode; a picture of the data
// folder stays its user's alone), and a dangling link makes the file it
// names. No temporary file is left beside it.
TEST_F(FoldersTest, SavedFilesAreWrittenThroughASymbolicLink)
{
    const SavedDocuments saved;
    richtext::TLetterDocument letter;
    letter.setPlainText(u"Madame,"_s);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(At(u"source.png"_s)));
    images::Picture picture;
    picture.LoadFromFile(At(u"source.png"_s));
    const struct {
        const char *Name, *Suffix;
        mode_t Mode; // of a file replaced that was 0640
        std::function<bool(const QString &)> Write;
    } writers[] = {
        {"xlsx", ".xlsx", 0640, saved.Workbook(sheet::Format::Xlsx)},
        {"xls", ".xls", 0640, saved.Workbook(sheet::Format::Xls)},
        {"ods", ".ods", 0640, saved.Workbook(sheet::Format::Ods)},
        {"pdf", ".pdf", 0640, saved.Pdf()},
        {"letter", ".rvf", 0640, [&](const QString &Path) { return richtext::WriteLetterFile(letter, Path); }},
        {"image", ".png", 0600,
         [&](const QString &Path) {
             images::WriteImage(image, Path);
             return true;
         }},
        {"picture", ".png", 0600,
         [&](const QString &Path) {
             picture.SaveToFile(Path);
             return true;
         }},
    };
    const struct {
        const char *Name;
        bool Existing;
        bool Relative;
    } cases[] = {
        {"a link to a file", true, false},
        {"a relative link to a file", true, true},
        {"a dangling link", false, true},
    };
    int n = 0;
    for (const auto &w : writers)
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(w.Name) + ", " + c.Name);
            const QString folder = u"cible%1"_s.arg(++n);
            ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
            const QString name = u"fichier"_s + QString::fromLatin1(w.Suffix);
            const QString target = At(folder + u'/' + name);
            const QString link = At(u"lien%1"_s.arg(n) + QString::fromLatin1(w.Suffix));
            if (c.Existing) {
                Write(target, "ancien");
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
            }
            ASSERT_EQ(::symlink(QFile::encodeName(c.Relative ? folder + u'/' + name : target).constData(),
                                QFile::encodeName(link).constData()),
                      0);
            ASSERT_TRUE(w.Write(link));
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            EXPECT_NE(Read(target), "ancien");
            struct stat st{};
            EXPECT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0) << "no file";
            if (c.Existing) {
                EXPECT_EQ(st.st_mode & 0777, w.Mode);
            }
            EXPECT_EQ(QDir(At(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{name});
        }
}

// A save that fails at the disk is refused by every writer of whole files,
// whatever the format: the writer says so (false, or the error it throws),
// the file it would have replaced stays whole and nothing is left beside it.
TEST_F(FoldersTest, EveryWriterRefusesASaveThatFailsAtTheDisk)
{
    canvas::TCanvasDocument pages;
    pages.BeginDoc(false);
    pages.Canvas().TextRect({1000, 1000, 20000, 2000}, u"Bilan"_s, {});
    pages.EndDoc();
    sheet::Workbook book;
    sheet::Worksheet &feuille = book.AddSheet(u"Bilan"_s);
    for (int i = 0; i < 400; ++i) {
        sheet::Row &row = feuille.AddRow();
        row.AddText(u"Crème %1"_s.arg(i));
        row.AddNumber(i * 1.5);
    }
    richtext::TLetterDocument letter;
    letter.setPlainText(u"Madame, Monsieur, veuillez trouver ci-joint notre offre.\n"_s.repeated(60));
    // Noise does not compress: every format writes it larger than the
    // largest limit, and, but for the JPEG photo, smaller than the buffer a
    // writer fills before its first write.
    const auto noise = [](int Side) {
        QImage image(Side, Side, QImage::Format_RGB32);
        quint32 value = 1;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                value = value * 1664525u + 1013904223u;
                image.setPixel(x, y, value >> 8);
            }
        return image;
    };
    const QImage image = noise(64), photo = noise(112);
    ASSERT_TRUE(image.save(At(u"source.png"_s)));
    ASSERT_TRUE(photo.save(At(u"photo.png"_s)));
    images::Picture picture, photoPicture;
    picture.LoadFromFile(At(u"source.png"_s));
    photoPicture.LoadFromFile(At(u"photo.png"_s));
    const auto thrown = [](const std::function<void()> &Write) {
        try {
            Write();
            return true;
        } catch (const std::exception &) {
            return false;
        }
    };
    const struct {
        const char *Name;
        std::function<bool(const QString &)> Save;
    } writers[] = {
        {"page.pdf", [&](const QString &Path) { return canvas::WritePdf(pages, Path, u"Bilan"_s); }},
        {"courrier.pdf", [&](const QString &Path) { return richtext::WriteLettersPdf(letter, Path, u"Test"_s); }},
        {"courrier.rvf", [&](const QString &Path) { return richtext::WriteLetterFile(letter, Path); }},
        {"classeur.xlsx", [&](const QString &Path) { return thrown([&] { sheet::WriteWorkbook(book, Path); }); }},
        {"classeur.xls", [&](const QString &Path) { return thrown([&] { sheet::WriteWorkbook(book, Path); }); }},
        {"classeur.ods", [&](const QString &Path) { return thrown([&] { sheet::WriteWorkbook(book, Path); }); }},
        {"image.png", [&](const QString &Path) { return thrown([&] { images::WriteImage(image, Path); }); }},
        {"image.jpg", [&](const QString &Path) { return thrown([&] { images::WriteImage(photo, Path); }); }},
        {"image.bmp", [&](const QString &Path) { return thrown([&] { images::WriteImage(image, Path); }); }},
        {"image.tif", [&](const QString &Path) { return thrown([&] { images::WriteImage(image, Path); }); }},
        {"image.png", [&](const QString &Path) { return thrown([&] { picture.SaveToFile(Path); }); }},
        {"image.jpg", [&](const QString &Path) { return thrown([&] { photoPicture.SaveToFile(Path); }); }},
    };
    for (const auto &w : writers)
        testsupport::ExpectFailedSavesRefused(w.Name, std::string("abc"), [&](const std::string &Path) {
            return w.Save(QFile::decodeName(Path.c_str()));
        });
}
