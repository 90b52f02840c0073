/*
 * Checks the functions that store settings as text, either for the whole program (Glob) or for the
 * open company (Doss). The company functions use the key made of DossRegistreLocRacine followed by
 * IdLgnGlobBddPpalRegistre as it stands at the call, so changing that id switches company. Raw()
 * and SettingsKey go beneath these functions to check or prepare what is really stored. Storage
 * errors reach the user as a message, not the caller as an exception.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/principal/registry_store.h"
#include "platform/settings/settings_file.h"
#include "app/principal/principal_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kReadError = u"Une erreur est survenue lors de la lecture dans la base de registre."_s;
const QString kWriteError = u"Une erreur est survenue lors de l'écriture dans la base de registre."_s;

class RegistryStoreTest : public PrincipalTest {
protected:
    // Values are kept in a file that outlives a test, so it is deleted for each one to start
    // empty.
    void SetUp() override { QFile::remove(platform::SettingsFilePath()); }

    QString Raw(const QString &key, const QString &name)
    {
        return platform::SettingsKey::Open(key, false).ReadString(name);
    }
};

TEST_F(RegistryStoreTest, CompanyValuesLiveInASiblingKeyOfTheProgramKey)
{
    const QString root = principal.DossRegistreLocRacine;
    EcritRegistreDoss(u"Doss_Avant"_s, u"programme"_s); // no company open yet
    // Ids 7 and 71 share a prefix, so keys matched by their beginning alone would mix the two
    // companies.
    principal.IdLgnGlobBddPpalRegistre = u"7"_s;
    EcritRegistreDoss(u"Doss_IdPmtDefaut"_s, u"2"_s);
    principal.IdLgnGlobBddPpalRegistre = u"71"_s;
    EcritRegistreDoss(u"Doss_IdPmtDefaut"_s, u"5"_s);
    EcritRegistreGlob(u"DOSS_SCDECR_IMPR"_s, u"N"_s);

    // The name was written with capitals: lookup ignores case.
    EXPECT_EQ(LectRegistreDoss(u"doss_idpmtdefaut"_s), u"5"_s);
    principal.IdLgnGlobBddPpalRegistre = u"7"_s;
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdPmtDefaut"_s), u"2"_s);
    EXPECT_EQ(Raw(root + u"7"_s, u"Doss_IdPmtDefaut"_s), u"2"_s);
    EXPECT_EQ(Raw(root + u"71"_s, u"Doss_IdPmtDefaut"_s), u"5"_s);
    EXPECT_EQ(Raw(root, u"Doss_Avant"_s), u"programme"_s);
    EXPECT_EQ(LectRegistreGlob(u"DOSS_SCDECR_IMPR"_s), u"N"_s);
    EXPECT_FALSE(ExisteRegistreGlob(u"Doss_IdPmtDefaut"_s));
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(RegistryStoreTest, AnEmptyOrMissingValueDoesNotExistAndReadsCreateTheKey)
{
    EXPECT_FALSE(ExisteRegistreGlob(u"Reg_LblIdClt"_s));
    // The failed lookup above has already created the program key, so it opens without asking for
    // creation.
    EXPECT_NO_THROW(platform::SettingsKey::Open(principal.DossRegistreLocRacine, false));
    // An empty text is stored here, yet it counts as absent.
    EcritRegistreGlob(u"Reg_LblIdClt"_s, QString());
    EXPECT_FALSE(ExisteRegistreGlob(u"Reg_LblIdClt"_s));
    EcritRegistreGlob(u"Reg_LblIdClt"_s, u"Client"_s);
    EXPECT_TRUE(ExisteRegistreGlob(u"Reg_LblIdClt"_s));
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(RegistryStoreTest, AnIntegerUnderTheNameGivesTheReadingErrorAndNoText)
{
    principal.IdLgnGlobBddPpalRegistre = u"12"_s;
    // Written beneath the store functions, because they are handed texts and this value must be an
    // integer.
    platform::SettingsKey::Open(principal.DossRegistreLocRacine + u"12"_s, true)
        .WriteInteger(u"Doss_NbCopies"_s, 3);

    EXPECT_EQ(LectRegistreDoss(u"Doss_NbCopies"_s), QString());
    EXPECT_FALSE(ExisteRegistreDoss(u"Doss_NbCopies"_s));
    ASSERT_EQ(host.Dialogs().size(), 2u); // once per call
    for (const auto &d : host.Dialogs()) {
        EXPECT_EQ(d.Kind, ui::ScriptedHost::DialogKind::Message);
        EXPECT_EQ(d.Text, kReadError);
        EXPECT_EQ(d.Buttons, std::vector<int>{ui::mrOk});
    }
}

TEST_F(RegistryStoreTest, AWriteThatFailsIsReportedAndTheCallerGoesOn)
{
    // A file where the settings folder should be: nothing can be saved.
    const QString folder = QFileInfo(platform::SettingsFilePath()).absolutePath();
    // The folder goes first, then its parent is ensured, so that a plain file can take the
    // folder's name.
    QDir(folder).removeRecursively();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EcritRegistreGlob(u"Doss_X"_s, u"1"_s);
    EXPECT_EQ(OnlyDialog().Text, kWriteError);
    // Left in place, the file would keep later tests from saving their settings.
    QFile::remove(folder);
}

} // namespace
