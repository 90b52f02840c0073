/*
 * Checks what the main window needs before any company is open: the test of the system's number
 * separators, the data paths and folders, and the return of a running window when the program is
 * started again. The folder tests work on real folders under XDG_DATA_HOME, which are removed
 * before each test.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "platform/folders/folders.h"
#include "app/principal/principal_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(Separateurs, OnlyACommaWithAPlainSpaceIsSafeForTypedAmounts)
{
    // A decimal point gives N with either thousand mark, and a comma gives Y with a plain space
    // alone. Other pairs give an empty answer, neither yes nor no; QString treats null and empty
    // as equal, so the comparison does not tell these two apart.
    const struct {
        QString decimal, thousand, flag;
    } cases[] = {
        {u","_s, u" "_s, u"Y"_s},
        {u","_s, u"\u00a0"_s, QString()}, // no-break space
        {u","_s, u"\u202f"_s, QString()}, // narrow no-break space
        {u"."_s, u","_s, u"N"_s},
        {u"."_s, u" "_s, u"N"_s},
        {u"'"_s, u" "_s, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.decimal.toStdString() + "|" + c.thousand.toStdString());
        EXPECT_EQ(TPrincipal::OkDecimalThousand(c.decimal, c.thousand), c.flag);
    }
}

class StartupTest : public PrincipalTest {
protected:
    void SetUp() override
    {
        // The names come first because the folder removed on the next line is built from them.
        principal.DefinirNomsDossiers();
        QDir(principal.DossChemAppliLoc + principal.DossParent).removeRecursively();
    }
};

TEST_F(StartupTest, DataPathsLieUnderTheXdgDataFolder)
{
    // Cleaned so that a trailing slash in the variable does not make the comparisons fail.
    const QString data = QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME"));
    EXPECT_EQ(TPrincipal::GetSpecialFolderPath(28), data);
    EXPECT_EQ(TPrincipal::GetSpecialFolderPath(5), QString());
    EXPECT_EQ(principal.DossChemAppliLoc, data);
    // A full path is the data folder, a middle part with its own slashes and a file name simply
    // joined, so a slash lost in one part would break it.
    EXPECT_EQ(principal.DossChemAppliLoc + principal.StrMilieuDossBaseDt + principal.NomBaseDt,
              data + u"/DaZedEze3/RezuVoraBdd/Rezuvora.kld"_s);
    EXPECT_EQ(principal.DossChemAppliLoc + principal.StrMilieuDossBaseImp + principal.NomBaseImp,
              data + u"/DaZedEze3/RezuVoraImp/RezuvoraImp.kld"_s);
    EXPECT_EQ(principal.DossChemAppliLoc + principal.StrMilieuDossBaseGlob + principal.NomBaseGlob,
              data + u"/DaZedEze3/RezuVoraGlob/RezuvoraGlob.kld"_s);
    EXPECT_EQ(principal.StrFinDossBaseArcImpPdf, u"/DaZedEze3/RezuVoraArcImpPdf"_s);
    EXPECT_EQ(principal.SsDossSlSvg, u"/RezuVoraSvg/"_s);
    EXPECT_EQ(principal.SsDossNoSltrv, u"/RezuVoraTrv"_s);
    EXPECT_EQ(principal.StrMilieuDossBaseMod, u"/DaZedEze3/RezuVoraMod/"_s);
    EXPECT_EQ(principal.NomDossImgs, u"/DaZedEze3/ImgBase/"_s);
    EXPECT_TRUE(principal.NomBaseArc.isEmpty());
}

TEST_F(StartupTest, FoldersAreMadeOneLevelAtATimeOrFailWithTheirMessage)
{
    // The parent folder was removed in SetUp. Creation does not make missing parents, so
    // CreationDossierAppli has to come before the other two.
    EXPECT_THROW(principal.CreationDossImg(), std::runtime_error); // parent missing
    principal.CreationDossierAppli();
    principal.CreationDossImg();
    principal.CreationDossModeleRE();
    principal.CreationDossModeleRE(); // already there
    const QString root = principal.DossChemAppliLoc + principal.DossParent;
    EXPECT_TRUE(platform::FolderExists(root + u"/ImgBase"_s));
    EXPECT_TRUE(platform::FolderExists(root + u"/RezuVoraMod"_s));

    // A file in the folder's place: the preparation stops with its message.
    QDir(root).removeRecursively();
    // A plain file can take the folder's name once the folder is gone, which makes the creation
    // fail whatever the user's rights.
    QFile blocker(root);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        principal.CreationDossierAppli();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), u"Impossible de créer le repertoire de l'application"_s);
    }
    // SetUp removes a folder and would leave this file in place, blocking the tests that follow.
    QFile::remove(root);
}

TEST_F(StartupTest, ASecondStartBringsBackTheWindowAsItWasBeforeMinimizing)
{
    principal.showMaximized();
    // The minimized flag is added to the state, so the window still knows it was maximized and can
    // return to that.
    principal.setWindowState(principal.windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(principal.isMinimized());
    principal.RestaurationInstance();
    EXPECT_FALSE(principal.isMinimized());
    EXPECT_TRUE(principal.isMaximized());

    // Going through normal clears the maximized flag, so this time the window must come back at
    // normal size.
    principal.showNormal();
    principal.showMinimized();
    ui::Form other;
    other.show();
    other.showMaximized();
    principal.RestaurationInstance();
    EXPECT_FALSE(principal.isMinimized());
    EXPECT_FALSE(principal.isMaximized());
    EXPECT_FALSE(other.isMaximized()); // every other form back to normal
    EXPECT_TRUE(host.Dialogs().empty());
}

} // namespace
