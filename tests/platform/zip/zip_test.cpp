#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

#include "platform/zip/zip.h"
#include "support/failed_save.h"
#include "support/python_sheets.h"

using namespace Qt::Literals::StringLiterals;

using platform::ZipFolder;

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

QStringList FilesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// An archive written entry by entry, as another program might have made it.
struct RawEntry {
    std::string Name;
    std::string Data;
    bool SymbolicLink = false;
};

void WriteRawArchive(const QString &path, const std::vector<RawEntry> &entries)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const RawEntry &e : entries) {
        zip_source_t *src = zip_source_buffer(za, e.Data.data(), e.Data.size(), 0);
        const zip_int64_t index = zip_file_add(za, e.Name.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << e.Name;
        if (e.SymbolicLink)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString At(const QString &name) const { return dir.path() + u"/"_s + name; }
    QTemporaryDir dir;
};

TEST_F(ZipTest, FolderRoundTripKeepsRelativeNamesAndContents)
{
    const QString base = At(u"data"_s);
    Write(base + u"/RezuVoraGlob/RezuvoraGlob.kld"_s, QByteArray(200000, 'g'));
    Write(base + u"/RezuVoraMod/Modèle Réservé.rtf"_s, "{\\rtf1 été}");
    Write(base + u"/.cache"_s, "hidden");
    Write(base + u"/vide.txt"_s, "");
    std::vector<double> steps;
    ZipFolder(At(u"a.zip"_s), base, [&](double p) { steps.push_back(p); });

    EXPECT_EQ(platform::ZipEntries(At(u"a.zip"_s)),
              (QStringList{u".cache"_s, u"RezuVoraGlob/RezuvoraGlob.kld"_s,
                           u"RezuVoraMod/Modèle Réservé.rtf"_s, u"vide.txt"_s}));
    EXPECT_EQ(QFile(At(u"a.zip"_s)).permissions().toInt() & 0x0077, 0);
    ASSERT_FALSE(steps.empty());
    EXPECT_DOUBLE_EQ(steps.back(), 100.0);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_LE(steps[i - 1], steps[i]);

    const QString out = At(u"out"_s);
    ASSERT_TRUE(QDir().mkpath(out));
    platform::UnzipInto(At(u"a.zip"_s), out);
    EXPECT_EQ(FilesUnder(out), FilesUnder(base));
    EXPECT_EQ(Read(out + u"/RezuVoraGlob/RezuvoraGlob.kld"_s), QByteArray(200000, 'g'));
    EXPECT_EQ(Read(out + u"/RezuVoraMod/Modèle Réservé.rtf"_s), QByteArray("{\\rtf1 été}"));
    EXPECT_EQ(QFileInfo(out + u"/vide.txt"_s).size(), 0);
    EXPECT_EQ(QFileInfo(out + u"/RezuVoraMod"_s).permissions().toInt() & 0x0077, 0);
    EXPECT_EQ(QFile(out + u"/.cache"_s).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

TEST_F(ZipTest, AccentedNamesAreFlaggedAsUtf8)
{
    const QString base = At(u"data"_s);
    Write(base + u"/Modèle.rtf"_s, "x");
    ZipFolder(At(u"a.zip"_s), base);
    // The local header of the only entry starts the file; bit 11 of its
    // general purpose flags says the name is UTF-8.
    const QByteArray bytes = Read(At(u"a.zip"_s));
    ASSERT_GT(bytes.size(), 30);
    const auto flags = static_cast<unsigned char>(bytes[6]) | static_cast<unsigned char>(bytes[7]) << 8;
    EXPECT_TRUE(flags & 0x0800);
    EXPECT_EQ(bytes.mid(30, QByteArray("Modèle.rtf").size()), QByteArray("Modèle.rtf"));
}

TEST_F(ZipTest, ExistingArchiveIsReplacedAndSymbolicLinksAreLeftOut)
{
    const QString base = At(u"data"_s);
    Write(base + u"/a.txt"_s, "a");
    Write(At(u"outside.txt"_s), "secret");
    ASSERT_TRUE(QFile::link(At(u"outside.txt"_s), base + u"/lien.txt"_s));
    Write(At(u"a.zip"_s), "old bytes, not an archive");
    ZipFolder(At(u"a.zip"_s), base);
    EXPECT_EQ(platform::ZipEntries(At(u"a.zip"_s)), QStringList{u"a.txt"_s});
}

// A backup archive that cannot be written whole (a full disk) throws and
// leaves the archive that was there; saved through a link, it replaces the
// file the link leads to, as every whole file saved does.
TEST_F(ZipTest, AnArchiveThatCannotBeWrittenWholeKeepsTheOldOne)
{
    const QString base = At(u"data"_s);
    QByteArray random(20000, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    Write(base + u"/RezuVoraBdd/Rezuvora.kld"_s, random);
    testsupport::ExpectFailedSavesRefused("sauvegarde.zip", std::string("abc"), [&](const std::string &Path) {
        try {
            ZipFolder(QFile::decodeName(Path.c_str()), base);
            return true;
        } catch (const platform::ZipError &) {
            return false;
        }
    });
}

TEST_F(ZipTest, WriteFailuresThrowAndLeaveNoArchive)
{
    Write(At(u"data/a.txt"_s), "a");
    EXPECT_THROW(ZipFolder(At(u"absent/a.zip"_s), At(u"data"_s)), platform::ZipError);
    EXPECT_THROW(ZipFolder(At(u"a.zip"_s), At(u"no-such-folder"_s)), platform::ZipError);
    EXPECT_FALSE(QFile::exists(At(u"a.zip"_s)));
}

TEST_F(ZipTest, HostileArchivesAreRefusedWholeBeforeAnythingIsWritten)
{
    const struct {
        const char *Label;
        RawEntry Bad;
    } cases[] = {
        {"parent", {"../evil.txt", "x"}},
        {"nested parent", {"a/../../evil.txt", "x"}},
        {"backslash parent", {"a\\..\\..\\evil.txt", "x"}},
        {"absolute", {"/tmp/evil.txt", "x"}},
        {"drive", {"C:/evil.txt", "x"}},
        {"symbolic link", {"lien", "/etc/passwd", true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir work;
        const QString archive = work.path() + u"/h.zip"_s;
        WriteRawArchive(archive, {{"ok.txt", "fine"}, c.Bad});
        const QString target = work.path() + u"/target/inner"_s;
        ASSERT_TRUE(QDir().mkpath(target));
        EXPECT_THROW(platform::UnzipInto(archive, target), platform::ZipError);
        EXPECT_TRUE(FilesUnder(work.path() + u"/target"_s) == QStringList{u"inner"_s});
        EXPECT_FALSE(QFile::exists(work.path() + u"/evil.txt"_s));
    }
}

// Entries written from memory are deflated ahead and handed to the archive
// as they stand: each must read back byte for byte, here and through another
// program's inflater checking its CRC, with the stored entry first and
// stored.
TEST_F(ZipTest, EntriesWrittenFromMemoryReadBackWhole)
{
    QByteArray rows;
    for (int i = 0; i < 20000; ++i)
        rows += "<row n=\"" + QByteArray::number(i) + "\">CLIENT " + QByteArray::number(i * 7919 % 10000) + "</row>";
    QByteArray noise(300000, Qt::Uninitialized);
    QRandomGenerator generator(81);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    const std::vector<platform::ZipMemoryEntry> entries = {
        {u"mimetype"_s, "application/vnd.oasis.opendocument.spreadsheet", true},
        {u"vide.xml"_s, QByteArray(), false},
        {u"un.txt"_s, "x", false},
        {u"dossier/données.xml"_s, rows, false},
        {u"bruit.bin"_s, noise, false},
    };
    const QString archive = At(u"m.ods"_s);
    platform::ZipWriteEntries(archive, entries);

    QStringList names;
    qsizetype total = 0;
    for (const auto &e : entries) {
        names << e.Name;
        total += e.Data.size();
    }
    EXPECT_EQ(platform::ZipEntries(archive), names);
    const platform::ZipMemoryReader reader(archive, 10);
    for (const auto &e : entries)
        EXPECT_EQ(reader.Read(e.Name, e.Data.size()), e.Data) << e.Name.toStdString();

    const QString checked = testsupport::RunPython(uR"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
infos = z.infolist()
print(infos[0].filename, infos[0].compress_type, infos[0].header_offset,
      [i.compress_type for i in infos[1:]], sum(len(z.read(i)) for i in infos),
      infos[3].compress_size < infos[3].file_size // 5)
)"_s, {archive});
    EXPECT_EQ(checked.trimmed().toStdString(), u"mimetype 0 0 [8, 8, 8, 8] %1 True"_s.arg(total).toStdString());
}

TEST_F(ZipTest, ReadFailuresThrow)
{
    Write(At(u"junk.zip"_s), "this is not an archive");
    EXPECT_THROW(platform::ZipEntries(At(u"junk.zip"_s)), platform::ZipError);
    EXPECT_THROW(platform::UnzipInto(At(u"junk.zip"_s), dir.path()), platform::ZipError);
    EXPECT_THROW(platform::UnzipInto(At(u"absent.zip"_s), dir.path()), platform::ZipError);
}

TEST_F(ZipTest, FolderEntriesExtractAsFolders)
{
    WriteRawArchive(At(u"r.zip"_s), {{"vide/", ""}, {"a/b/c.txt", "deep"}});
    const QString out = At(u"out"_s);
    ASSERT_TRUE(QDir().mkpath(out));
    platform::UnzipInto(At(u"r.zip"_s), out);
    EXPECT_TRUE(QFileInfo(out + u"/vide"_s).isDir());
    EXPECT_EQ(Read(out + u"/a/b/c.txt"_s), QByteArray("deep"));
}

} // namespace
