/*
 * Feeds one keystroke at a time to the numeric-edit filter and checks the three things it can
 * change: the text, the caret with its selection, and the key itself. A key that comes back null
 * has been swallowed, so the edit has nothing left to insert. The last test covers the helper that
 * accepts plain digit strings.
 */
#include <gtest/gtest.h>

#include "app/core/values/number_keys.h"
#include "app/core/values/number_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One case per rule of the filter, on the text and caret; "%" passes only
// where asked.
TEST(NumberKeys, TheFilterOfTheNumericEdits)
{
    struct Cas {
        const char *texte;
        int debut;
        char16_t touche;
        const char *apres;
        bool avale;
    } cas[] = {
        {"10", 2, u'-', "-10", true},  {"-10", 3, u'-', "10", true}, {"", 0, u',', "0,", true},
        {"-", 1, u',', "-0,", true},   {"5", 1, u'.', "5", false},   {"5,2", 3, u',', "5,2", true},
        {"5", 1, u'a', "5", true},     {"5", 1, u'%', "5", false},   {"-", 1, u'-', "", true},
        {"7", 1, u'\r', "7", true},
    };
    // A dot is not swallowed but comes back as a comma for the edit to insert, which is why "5" is
    // unchanged after it.
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.texte) + " + " + char(c.touche));
        TSaisieNombre e{QString::fromUtf8(c.texte), c.debut, 0};
        QChar key(c.touche);
        FiltreTouchesNombre(e, key, true, true, true);
        EXPECT_EQ(e.Texte, QString::fromUtf8(c.apres));
        EXPECT_EQ(key.isNull(), c.avale);
        if (c.touche == u'.') {
            EXPECT_EQ(key, QChar(u','));
        }
    }
    // With the first flag off, the minus is swallowed and the text keeps its sign.
    TSaisieNombre e{u"3"_s, 1, 0};
    QChar moins(u'-');
    FiltreTouchesNombre(e, moins, false, true, true);
    EXPECT_TRUE(moins.isNull());
    EXPECT_EQ(e.Texte, u"3"_s);
}

TEST(NumberKeys, TheCaretFollowsTheSignAndThePercentSignPassesOnlyWhereAsked)
{
    TSaisieNombre e{u"12"_s, 1, 1};
    QChar moins(u'-');
    FiltreTouchesNombre(e, moins, true, true, false);
    // The "2" was selected at 1; the new sign shifts it, so the selection starts at 2 with the
    // same length.
    EXPECT_EQ(e.Texte, u"-12"_s);
    EXPECT_EQ(e.Debut, 2);
    EXPECT_EQ(e.Longueur, 1);
    // The filter nulled the key, so it is loaded again.
    moins = u'-';
    FiltreTouchesNombre(e, moins, true, true, false);
    EXPECT_EQ(e.Texte, u"12"_s);
    EXPECT_EQ(e.Debut, 1);
    QChar pourcent(u'%');
    FiltreTouchesNombre(e, pourcent, true, true, false);
    EXPECT_TRUE(pourcent.isNull());
}

TEST(NumberText, OnlyDigitsIsANonEmptyTextOfZeroToNine)
{
    // U+0663 is a digit in Unicode terms but lies outside "0" to "9".
    for (const auto &[texte, oui] : {std::pair{u"0123"_s, true}, {u""_s, false}, {u"12a"_s, false},
                                     {u" 12"_s, false}, {u"-1"_s, false}, {u"\u0663"_s, false}})
        EXPECT_EQ(QueDesChiffres(texte), oui) << texte.toStdString();
}

} // namespace
