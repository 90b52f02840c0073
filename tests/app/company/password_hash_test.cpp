/*
 * Checks how passwords are stored and verified: EmpreinteMotDePasse turns a password into a text
 * of four fields separated by dollar signs, and MotDePasseConvient tests a typed password against
 * such a text. Since two hashes of one password differ, a match can't be shown by hashing twice
 * and comparing, so the tests hash once and ask MotDePasseConvient.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "app/company/password_hash.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(PasswordHash, TheStoredTextNamesItsAlgorithmAndFitsTheColumn)
{
    const QString stored = EmpreinteMotDePasse(u"Secret"_s);
    EXPECT_LE(stored.size(), 128);
    EXPECT_TRUE(QRegularExpression(u"^pbkdf2-sha256\\$\\d+\\$[A-Za-z0-9+/=]+\\$[A-Za-z0-9+/=]+$"_s)
                    .match(stored)
                    .hasMatch())
        << stored.toStdString();
    // The search ignores case because matching does too: a text holding SECRET would give the
    // password away as surely as Secret.
    EXPECT_FALSE(stored.contains(u"Secret"_s, Qt::CaseInsensitive));
    // A fresh salt each time: the same password never gives the same text.
    EXPECT_NE(stored, EmpreinteMotDePasse(u"Secret"_s));
}

TEST(PasswordHash, CaseAndSurroundingBlanksDoNotMatter)
{
    struct Case {
        const char16_t *stored, *typed;
        bool match;
    };
    const Case cases[] = {
        {u"  mot de Passe ", u"MOT DE PASSE", true},
        {u"MOT DE PASSE", u"\tmot de passe  ", true},
        {u"été", u"ÉTÉ", true},
        // Blanks inside the password count.
        {u"mot de passe", u"motdepasse", false},
        {u"secret", u"secret1", false},
        {u"secret", u"", false},
    };
    for (const Case &c : cases) {
        const QString stored = EmpreinteMotDePasse(QString::fromUtf16(c.stored));
        EXPECT_EQ(MotDePasseConvient(QString::fromUtf16(c.typed), stored), c.match)
            << QString::fromUtf16(c.stored).toStdString() << " / " << QString::fromUtf16(c.typed).toStdString();
    }
}

TEST(PasswordHash, AStoredTextOfAnotherFormNeverMatches)
{
    const QString good = EmpreinteMotDePasse(u"secret"_s);
    // Base64 has no dollar sign, so the split yields algorithm, iteration count, salt and hash, in
    // that order. The assertion stops the test before the indexes below could run past the list.
    const QStringList parts = good.split(u'$');
    ASSERT_EQ(parts.size(), 4);
    const QString bad[] = {
        QString(),
        u"SECRET"_s, // a password kept in the clear
        u"sha1$"_s + parts[1] + u'$' + parts[2] + u'$' + parts[3],
        parts[0] + u"$10$"_s + parts[2] + u'$' + parts[3],          // too few iterations to trust
        parts[0] + u"$999999999$"_s + parts[2] + u'$' + parts[3],   // too many to compute
        parts[0] + u'$' + parts[1] + u"$***$"_s + parts[3],         // salt not base64
        parts[0] + u'$' + parts[1] + u'$' + parts[2] + u"$AAAA"_s,  // hash of the wrong size
        good + u"$"_s,
    };
    for (const QString &stored : bad)
        EXPECT_FALSE(MotDePasseConvient(u"secret"_s, stored)) << stored.toStdString();
    // The same password with the unaltered text, which shows that the refusals above come from the
    // changes to the text.
    EXPECT_TRUE(MotDePasseConvient(u"secret"_s, good));
}

} // namespace
