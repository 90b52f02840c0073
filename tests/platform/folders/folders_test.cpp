#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/folders/folders.h"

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
