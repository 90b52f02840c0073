/*
 * Checks that settings kept in one JSON file behave as a tree of keys with typed values. The tests
 * write through short-lived SettingsKey objects and read back through newly opened ones, or read
 * the file's bytes directly, so that what was saved is what counts. The second argument of Open
 * decides whether a missing key is created or raises SettingsError. The fixture deletes the file
 * before a test, so the tests built on it share no values.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "platform/settings/settings_file.h"
#include "support/failed_save.h"

using namespace Qt::Literals::StringLiterals;
using platform::SettingsError;
using platform::SettingsKey;
using platform::SettingType;

namespace {

const QString kRoot = u"\\Software\\vx3\\vezarorurevezadezude"_s;

class SettingsFileTest : public ::testing::Test {
protected:
    // On the first run there is no file to remove; the false result of remove is of no interest.
    void SetUp() override { QFile::remove(platform::SettingsFilePath()); }
};

TEST_F(SettingsFileTest, ValuesLastAcrossOpeningsAndNamesIgnoreCase)
{
    SettingsKey::Open(kRoot, true).WriteString(u"Doss_Logo"_s, u"Crémerie.jpg"_s);
    // The lowest 32-bit integer, -2147483648. It is written as a subtraction because 2147483648
    // alone does not fit an int.
    SettingsKey::Open(kRoot, true).WriteInteger(u"Hauteur"_s, -2147483647 - 1);

    // The same key despite another case, no backslash in front and one at the end.
    const SettingsKey key = SettingsKey::Open(u"software\\VX3\\vezarorurevezadezude\\"_s, false);
    EXPECT_EQ(key.ReadString(u"DOSS_LOGO"_s), u"Crémerie.jpg"_s);
    EXPECT_EQ(key.ReadInteger(u"hauteur"_s), -2147483647 - 1);
    EXPECT_EQ(key.Type(u"Hauteur"_s), SettingType::Int32);
    // A missing string reads as empty, whereas a missing integer throws, as a later test shows.
    EXPECT_EQ(key.ReadString(u"Absente"_s), QString());
    EXPECT_FALSE(key.ValueExists(u"Absente"_s));

    // A write under another case replaces the value and keeps the first name.
    SettingsKey::Open(kRoot, true).WriteString(u"doss_logo"_s, u"b.png"_s);
    QFile f(platform::SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString file = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(file.contains(u"\"Doss_Logo\""_s));
    EXPECT_FALSE(file.contains(u"doss_logo"_s));
    EXPECT_EQ(SettingsKey::Open(kRoot, false).ReadString(u"Doss_Logo"_s), u"b.png"_s);
    // The file is its user's alone, whatever the umask.
    const QFileDevice::Permissions autres = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(platform::SettingsFilePath()) & autres, QFileDevice::Permissions());
}

// A settings file that cannot be written whole is not replaced: the write
// says so and the settings saved before stay as they were.
TEST_F(SettingsFileTest, AWriteThatFailsAtTheDiskKeepsTheSettingsFile)
{
    // Kept to be put back at the end, as the callback points the variable at other folders and the
    // environment is shared by the whole process.
    const QByteArray home = qgetenv("XDG_CONFIG_HOME");
    // The key is there already: opening it writes nothing.
    const std::string before = R"({"keys": {"\\Software\\vx3\\vezarorurevezadezude": {"Doss_Logo": "a.png"}}})";
    // The callback tries one save at the path it is given and returns whether that save claimed to
    // succeed.
    testsupport::ExpectFailedSavesRefused("Quivane/registry.json", before, [&](const std::string &Path) {
        // Drops the last two parts of the path, the file and its folder:
        // "/tmp/x/Quivane/registry.json" gives "/tmp/x", under which the settings file is then
        // looked for.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString(Path).section(u'/', 0, -3)));
        try {
            SettingsKey::Open(kRoot, true).WriteString(u"Doss_Logo"_s, u"b"_s.repeated(5000));
            return true;
        } catch (const SettingsError &) {
            return false;
        }
    });
    qputenv("XDG_CONFIG_HOME", home);
}

TEST_F(SettingsFileTest, EveryKeyPathIsAKeyOfItsOwn)
{
    // The three paths are prefixes of one another, so a match on the beginning of a path would mix
    // up their values.
    SettingsKey::Open(kRoot + u"7"_s, true).WriteString(u"Doss_X"_s, u"sept"_s);
    SettingsKey::Open(kRoot + u"71"_s, true).WriteString(u"Doss_X"_s, u"soixante et onze"_s);

    EXPECT_EQ(SettingsKey::Open(kRoot + u"7"_s, false).ReadString(u"Doss_X"_s), u"sept"_s);
    EXPECT_EQ(SettingsKey::Open(kRoot + u"71"_s, false).ReadString(u"Doss_X"_s), u"soixante et onze"_s);
    // Opening without creation throws here although two longer paths begin with this one.
    EXPECT_THROW(SettingsKey::Open(kRoot, false), SettingsError);
    EXPECT_FALSE(SettingsKey::Open(kRoot, true).ValueExists(u"Doss_X"_s));
    EXPECT_NO_THROW(SettingsKey::Open(kRoot, false)); // created by the open above
}

TEST_F(SettingsFileTest, AValueOfAnotherTypeIsAnError)
{
    SettingsKey key = SettingsKey::Open(kRoot, true);
    key.WriteInteger(u"Compteur"_s, 42);
    // The text looks like a number, yet reading it as an integer throws: values are not converted
    // between types.
    key.WriteString(u"Nom"_s, u"42"_s);
    EXPECT_THROW(key.ReadString(u"Compteur"_s), SettingsError);
    EXPECT_THROW(key.ReadInteger(u"Nom"_s), SettingsError);
    EXPECT_THROW(key.ReadInteger(u"Absente"_s), SettingsError);
}

TEST_F(SettingsFileTest, ADamagedFileIsReportedAndLeftAsItIs)
{
    // JSON cut off in the middle.
    const QByteArray damaged = "{ \"keys\": { \"\\\\Software\" ";
    {
        QFile f(platform::SettingsFilePath());
        ASSERT_TRUE(SettingsKey::Open(kRoot, true).Path().size() > 0); // makes the folder
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
    }
    // Permission to create a key does not extend to replacing a file that cannot be parsed.
    EXPECT_THROW(SettingsKey::Open(kRoot, true), SettingsError);
    QFile f(platform::SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
}

TEST_F(SettingsFileTest, KeysOpenedTogetherKeepEachOthersWrites)
{
    // Both keys are opened before either writes. If the second write saved the settings as they
    // were when its key was opened, the first value would be lost.
    SettingsKey a = SettingsKey::Open(kRoot, true);
    SettingsKey b = SettingsKey::Open(kRoot + u"3"_s, true);
    a.WriteString(u"A"_s, u"1"_s);
    b.WriteString(u"B"_s, u"2"_s);
    EXPECT_EQ(SettingsKey::Open(kRoot, false).ReadString(u"A"_s), u"1"_s);
    EXPECT_EQ(SettingsKey::Open(kRoot + u"3"_s, false).ReadString(u"B"_s), u"2"_s);
}

TEST(SettingsFilePath, LivesUnderTheConfigFolder)
{
    EXPECT_TRUE(platform::SettingsFilePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + u"/"_s));
}

} // namespace
