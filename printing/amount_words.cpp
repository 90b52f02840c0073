#include "printing/amount_words.h"

#include <cstdint>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kUnites[] = {QString(), u"un"_s,     u"deux"_s,    u"trois"_s,    u"quatre"_s,   u"cinq"_s,
                           u"six"_s,  u"sept"_s,   u"huit"_s,    u"neuf"_s,     u"dix"_s,      u"onze"_s,
                           u"douze"_s, u"treize"_s, u"quatorze"_s, u"quinze"_s, u"seize"_s};
// By tens digit; 7 and 9 are read as 6 and 8 with ten more units.
const QString kDizaines[] = {QString(),      QString(),       u"vingt"_s, u"trente"_s,       u"quarante"_s,
                             u"cinquante"_s, u"soixante"_s,   QString(),  u"quatre-vingt"_s, QString()};
const QString kEchelles[] = {u"cent"_s, u"mille"_s, u"million"_s, u"milliard"_s};

// Whether the words so far begin with a scale word that lets "vingt" and
// "cent" take their plural before it.
bool AvantMillions(const QString &r) { return r.isEmpty() || r.startsWith(u"-milli"_s); }

void TiretDevant(QString &r)
{
    if (!r.isEmpty() && !r.startsWith(u'-'))
        r.prepend(u'-');
}

} // namespace

// Built from the lowest digits up, two digits, then the hundreds, then the
// scale word of the next group of three.
QString NombreEnToutesLettres(int n)
{
    if (n == 0)
        return u" zéro"_s;
    const bool negatif = n < 0;
    std::int64_t v = negatif ? -static_cast<std::int64_t>(n) : n;
    int rang = 0;
    QString r;
    while (v != 0) {
        int u = static_cast<int>(v % 10);
        v /= 10;
        int t = static_cast<int>(v % 10);
        v /= 10;
        if (t == 1 || t == 7 || t == 9) {
            t -= 1;
            u += 10;
        }
        QString w;
        if (t >= 2) {
            w = kDizaines[t];
            if (t < 8 && (u == 1 || u == 11))
                w += u"-et"_s;
        }
        if (u > 16) {
            if (!w.isEmpty())
                w += u'-';
            w += u"dix"_s;
            u -= 10;
        }
        if (u > 0) {
            if (!w.isEmpty())
                w += u'-';
            w += kUnites[u];
        }
        if (t == 8 && u == 0 && AvantMillions(r))
            r.prepend(u's');
        r.prepend(w);

        const int h = static_cast<int>(v % 10);
        v /= 10;
        if (h > 0) {
            w = (h >= 2 ? kUnites[h] + u'-' : QString()) + kEchelles[0];
            TiretDevant(r);
            if (h >= 2 && AvantMillions(r))
                r.prepend(u's');
            r.prepend(w);
        }

        if (v != 0) {
            ++rang;
            const int g = static_cast<int>(v % 1000);
            TiretDevant(r);
            if (g > 1 && rang > 1)
                r.prepend(u's');
            if (g > 0)
                r.prepend(u'-' + kEchelles[rang]);
            // "mille", never "un-mille".
            if (g == 1 && rang == 1)
                v -= 1;
        }
    }
    r = r.trimmed();
    if (r.startsWith(u'-'))
        r.remove(0, 1);
    return negatif ? u"moins "_s + r : r;
}

QString MontantEnToutesLettres(const QString &Montant)
{
    QString t = Montant.trimmed();
    t.remove(u' ');
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    t.replace(u'.', u',');
    const bool negatif = t.startsWith(u'-');
    if (negatif || t.startsWith(u'+'))
        t.remove(0, 1);
    const qsizetype virgule = t.indexOf(u',');
    const QString entiers = virgule < 0 ? t : t.left(virgule);
    const QString decimales = virgule < 0 ? QString() : t.mid(virgule + 1);
    if (entiers.isEmpty() && decimales.isEmpty())
        return {};
    for (const QString &chiffres : {entiers, decimales})
        for (QChar c : chiffres)
            if (!c.isDigit() || c.unicode() > u'9')
                return {};

    std::int64_t euros = 0;
    for (QChar c : entiers) {
        euros = euros * 10 + (c.unicode() - u'0');
        if (euros > std::numeric_limits<std::int32_t>::max())
            return {};
    }
    // Cents from the first two decimals; what follows rounds them, a half
    // exactly to the even cent.
    int centimes = 0;
    for (int i = 0; i < 2; ++i)
        centimes = centimes * 10 + (i < decimales.size() ? decimales.at(i).unicode() - u'0' : 0);
    if (decimales.size() > 2) {
        const QString reste = decimales.mid(2);
        const int premier = reste.at(0).unicode() - u'0';
        bool auDela = false;
        for (QChar c : reste.mid(1))
            auDela = auDela || c != u'0';
        if (premier > 5 || (premier == 5 && (auDela || centimes % 2 == 1)))
            ++centimes;
    }
    if (centimes == 100) {
        centimes = 0;
        if (++euros > std::numeric_limits<std::int32_t>::max())
            return {};
    }
    const int e = static_cast<int>(negatif ? -euros : euros);
    QString r = NombreEnToutesLettres(e) + u" euro"_s + (e > 1 ? u"s"_s : QString());
    if (!negatif && centimes > 0)
        r += u' ' + NombreEnToutesLettres(centimes) + u" centime"_s + (centimes > 1 ? u"s"_s : QString());
    return r;
}
