#include <gtest/gtest.h>

#include <limits>

#include "printing/amount_words.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(AmountWords, NumbersAreSpelledWithHyphensAndTheirPlurals)
{
    const struct {
        int N;
        QString Words;
    } cas[] = {
        {0, u" zéro"_s},
        {17, u"dix-sept"_s},
        {21, u"vingt-et-un"_s},
        {71, u"soixante-et-onze"_s},
        {77, u"soixante-dix-sept"_s},
        {80, u"quatre-vingts"_s},
        {81, u"quatre-vingt-un"_s},
        {91, u"quatre-vingt-onze"_s},
        {97, u"quatre-vingt-dix-sept"_s},
        {100, u"cent"_s},
        {101, u"cent-un"_s},
        {180, u"cent-quatre-vingts"_s},
        {200, u"deux-cents"_s},
        {201, u"deux-cent-un"_s},
        {1000, u"mille"_s},
        {1080, u"mille-quatre-vingts"_s},
        {1200, u"mille-deux-cents"_s},
        {1999, u"mille-neuf-cent-quatre-vingt-dix-neuf"_s},
        {2000, u"deux-mille"_s},
        {21000, u"vingt-et-un-mille"_s},
        {80000, u"quatre-vingt-mille"_s},
        {200000, u"deux-cent-mille"_s},
        {1000000, u"un-million"_s},
        {1001000, u"un-million-mille"_s},
        {2000000, u"deux-millions"_s},
        {80000000, u"quatre-vingts-millions"_s},
        {200000000, u"deux-cents-millions"_s},
        {1000000000, u"un-milliard"_s},
        {-5, u"moins cinq"_s},
        {-1000, u"moins mille"_s},
        {std::numeric_limits<int>::max(),
         u"deux-milliards-cent-quarante-sept-millions-quatre-cent-quatre-vingt-trois-mille-six-cent-quarante-sept"_s},
        {std::numeric_limits<int>::min(),
         u"moins deux-milliards-cent-quarante-sept-millions-quatre-cent-quatre-vingt-trois-mille-six-cent-quarante-huit"_s},
    };
    for (const auto &c : cas)
        EXPECT_EQ(NombreEnToutesLettres(c.N), c.Words) << c.N;
}

TEST(AmountWords, AmountsTakeTheirCentsFromTheDecimalText)
{
    const struct {
        QString Montant, Words;
    } cas[] = {
        {u"1"_s, u"un euro"_s},
        {u"1,01"_s, u"un euro un centime"_s},
        {u"12,50"_s, u"douze euros cinquante centimes"_s},
        {u"12,5"_s, u"douze euros cinquante centimes"_s},
        {u"21,21"_s, u"vingt-et-un euros vingt-et-un centimes"_s},
        {u"0,29"_s, u" zéro euro vingt-neuf centimes"_s},
        {u"0"_s, u" zéro euro"_s},
        {u"150.00"_s, u"cent-cinquante euros"_s},
        {u" 1 234,10 "_s, u"mille-deux-cent-trente-quatre euros dix centimes"_s},
        {u"0,1"_s, u" zéro euro dix centimes"_s},
        {u",5"_s, u" zéro euro cinquante centimes"_s},
        // Beyond two decimals: half to the even cent, and 100 cents carry.
        {u"0,285"_s, u" zéro euro vingt-huit centimes"_s},
        {u"0,2851"_s, u" zéro euro vingt-neuf centimes"_s},
        {u"1,995"_s, u"deux euros"_s},
        {u"-5,50"_s, u"moins cinq euro"_s},
        {u"2147483647"_s, NombreEnToutesLettres(2147483647) + u" euros"_s},
        // Not spelled: not a number, or euros beyond 32 bits.
        {u"2147483648"_s, QString()},
        {u"99999999999999"_s, QString()},
        {QString(), QString()},
        {u"-"_s, QString()},
        {u","_s, QString()},
        {u"12,5,0"_s, QString()},
        {u"1e3"_s, QString()},
        {u"٣"_s, QString()},
    };
    for (const auto &c : cas)
        EXPECT_EQ(MontantEnToutesLettres(c.Montant), c.Words) << c.Montant.toStdString();
}

} // namespace
