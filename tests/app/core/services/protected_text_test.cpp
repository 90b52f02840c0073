#include "app/core/services/protected_text.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ProtectedTextTest : public ::testing::Test {
protected:
    testsupport::TempFolder folder{"quivane-secret"};
    QString key = QString::fromStdString(folder / "protection.key");
};

TEST_F(ProtectedTextTest, ASecretComesBackOnlyWithItsOwnKey)
{
    const QString secret = u"mot de passe d'été ❤"_s;
    const QString stored = ProtegerTexte(secret, key);
    EXPECT_TRUE(stored.startsWith(u"v1:"_s));
    EXPECT_FALSE(stored.contains(u"passe"_s));
    EXPECT_LE(stored.size(), 200);
    EXPECT_EQ(DeprotegerTexte(stored, key), secret);
    // A fresh nonce each time: the same secret never gives the same text.
    EXPECT_NE(ProtegerTexte(secret, key), stored);

    struct stat st {};
    ASSERT_EQ(::stat(key.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    testsupport::TempFolder other{"quivane-secret"};
    const QString otherKey = QString::fromStdString(other / "protection.key");
    ProtegerTexte(u"x"_s, otherKey);
    EXPECT_FALSE(DeprotegerTexte(stored, otherKey));
    QString damaged = stored;
    damaged[10] = damaged[10] == u'A' ? u'B' : u'A';
    EXPECT_FALSE(DeprotegerTexte(damaged, key));
}

TEST_F(ProtectedTextTest, TextsNotProtectedHereCountAsAbsent)
{
    EXPECT_EQ(ProtegerTexte(QString(), key), QString());
    EXPECT_EQ(DeprotegerTexte(QString(), key), QString());
    for (const QString &stored : {u"secret-en-clair"_s, u"v1:pas du base64 !"_s, u"v1:QUJD"_s})
        EXPECT_FALSE(DeprotegerTexte(stored, key)) << stored.toStdString();
    // Without a key file nothing decrypts, and reading makes none.
    EXPECT_FALSE(QFile::exists(key));
}

TEST_F(ProtectedTextTest, AKeyOthersCanReadIsRefused)
{
    const QString stored = ProtegerTexte(u"secret"_s, key);
    ASSERT_EQ(::chmod(key.toLocal8Bit().constData(), 0644), 0);
    EXPECT_FALSE(DeprotegerTexte(stored, key));
    EXPECT_THROW(ProtegerTexte(u"secret"_s, key), std::runtime_error);
}

// The key is the user's configuration's, out of the data folder that backups
// carry; the key an earlier version left in the data folder moves there, its
// secrets still readable.
TEST_F(ProtectedTextTest, TheKeyLeavesTheDataFolderForTheUsersConfiguration)
{
    const QString data = QString::fromStdString(folder.Path());
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(config.isEmpty());
    EXPECT_EQ(FichierCleProtection(data), config + u"/Quivane/protection.key"_s);

    const QString stored = ProtegerTexte(u"ancien"_s, key);
    const QString moved = FichierCleProtection(data);
    EXPECT_FALSE(QFile::exists(key));
    EXPECT_EQ(DeprotegerTexte(stored, moved), u"ancien"_s);
    struct stat st {};
    ASSERT_EQ(::stat(moved.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A key found in the data folder once one is in use there is not the
    // one in use: it goes, and the key in use stays.
    ProtegerTexte(u"autre"_s, key);
    EXPECT_EQ(FichierCleProtection(data), moved);
    EXPECT_FALSE(QFile::exists(key));
    EXPECT_EQ(DeprotegerTexte(stored, moved), u"ancien"_s);
}

} // namespace
