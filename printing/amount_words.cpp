#include "printing/amount_words.h"

#include <array>
#include <cstdint>
#include <limits>

#include "app/core/values/money.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::array<std::u16string_view, 17> kUnites{
    u"",      u"un",     u"deux",     u"trois",  u"quatre", u"cinq",  u"six",  u"sept", u"huit",
    u"neuf",  u"dix",    u"onze",     u"douze",  u"treize", u"quatorze", u"quinze", u"seize"};
// By tens digit; 7 and 9 are read as 6 and 8 with ten more units.
constexpr std::array<std::u16string_view, 10> kDizaines{
    u"", u"", u"vingt", u"trente", u"quarante", u"cinquante", u"soixante", u"", u"quatre-vingt", u""};
constexpr std::array<std::u16string_view, 4> kEchelles{u"cent", u"mille", u"million", u"milliard"};

// The words, written from the end towards the start: the longest number
// takes some 120 characters.
class Mots {
public:
    void Devant(std::u16string_view s)
    {
        FDebut -= s.size();
        std::copy(s.begin(), s.end(), FTexte.begin() + FDebut);
    }
    void Devant(char16_t c) { FTexte[--FDebut] = c; }
    bool Vide() const { return FDebut == FTexte.size(); }
    std::u16string_view Vue() const { return {FTexte.data() + FDebut, FTexte.size() - FDebut}; }
    bool CommencePar(std::u16string_view s) const { return Vue().starts_with(s); }
    // "vingt" and "cent" take their plural at the end and before "million"
    // or "milliard".
    bool AvantMillions() const { return Vide() || CommencePar(u"-milli"); }
    void TiretDevant()
    {
        if (!Vide() && !CommencePar(u"-"))
            Devant(u'-');
    }

private:
    std::array<char16_t, 256> FTexte{};
    std::size_t FDebut = FTexte.size();
};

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
    Mots r;
    while (v != 0) {
        int u = static_cast<int>(v % 10);
        v /= 10;
        int t = static_cast<int>(v % 10);
        v /= 10;
        if (t == 1 || t == 7 || t == 9) {
            t -= 1;
            u += 10;
        }
        // The two digits' words, tens first: "soixante-et-onze", "quatre-vingt-dix-sept".
        const bool dizaine = t >= 2;
        const bool et = dizaine && t < 8 && (u == 1 || u == 11);
        const bool dix = u > 16;
        if (dix)
            u -= 10;
        if (t == 8 && u == 0 && r.AvantMillions())
            r.Devant(u's');
        if (u > 0) {
            r.Devant(kUnites[u]);
            if (dizaine || dix)
                r.Devant(u'-');
        }
        if (dix) {
            r.Devant(u"dix");
            if (dizaine)
                r.Devant(u'-');
        }
        if (et)
            r.Devant(u"-et");
        if (dizaine)
            r.Devant(kDizaines[t]);

        const int h = static_cast<int>(v % 10);
        v /= 10;
        if (h > 0) {
            r.TiretDevant();
            if (h >= 2 && r.AvantMillions())
                r.Devant(u's');
            r.Devant(kEchelles[0]);
            if (h >= 2) {
                r.Devant(u'-');
                r.Devant(kUnites[h]);
            }
        }

        if (v != 0) {
            ++rang;
            const int g = static_cast<int>(v % 1000);
            r.TiretDevant();
            if (g > 1 && rang > 1)
                r.Devant(u's');
            if (g > 0) {
                r.Devant(kEchelles[rang]);
                r.Devant(u'-');
            }
            // "mille", never "un-mille".
            if (g == 1 && rang == 1)
                v -= 1;
        }
    }
    std::u16string_view mots = r.Vue();
    if (mots.starts_with(u'-'))
        mots.remove_prefix(1);
    QString resultat;
    resultat.reserve(static_cast<qsizetype>(mots.size()) + 6);
    if (negatif)
        resultat += u"moins "_s;
    resultat += QStringView(mots.data(), static_cast<qsizetype>(mots.size()));
    return resultat;
}

QString MontantEnToutesLettres(const QString &Montant)
{
    // Digits of the euros and of the decimals, blanks (thousands separators)
    // skipped, a sign only in front.
    std::int64_t euros = 0;
    int chiffres = 0;
    int decimales[3] = {0, 0, 0};
    int nbDecimales = 0;
    bool auDela = false; // a digit other than 0 after the third decimal
    bool negatif = false, signe = false, virgule = false;
    for (QChar c : QStringView(Montant)) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == 0x00A0 || u == 0x202F || u == u'\t')
            continue;
        if ((u == u'-' || u == u'+') && !signe && chiffres == 0 && !virgule) {
            signe = true;
            negatif = u == u'-';
        } else if ((u == u',' || u == u'.') && !virgule) {
            virgule = true;
        } else if (u >= u'0' && u <= u'9') {
            signe = true;
            if (!virgule) {
                euros = euros * 10 + (u - u'0');
                if (euros > std::numeric_limits<std::int32_t>::max())
                    return {};
                ++chiffres;
            } else {
                if (nbDecimales < 3)
                    decimales[nbDecimales] = u - u'0';
                else
                    auDela = auDela || u != u'0';
                ++nbDecimales;
            }
        } else {
            return {};
        }
    }
    if (chiffres == 0 && nbDecimales == 0)
        return {};
    // Cents from the first two decimals; the rest rounds them, a half
    // exactly to the even cent: in half-thousandths, a digit beyond the third
    // decimal takes the third past its half.
    int centimes = static_cast<int>(TMontant::ArrondiBancaire(
        ((decimales[0] * 100 + decimales[1] * 10 + decimales[2]) * 2) + (auDela ? 1 : 0), 20));
    if (centimes == 100) {
        centimes = 0;
        if (++euros > std::numeric_limits<std::int32_t>::max())
            return {};
    }
    const int e = static_cast<int>(negatif ? -euros : euros);
    QString r = NombreEnToutesLettres(e);
    r += e > 1 ? u" euros"_s : u" euro"_s;
    if (!negatif && centimes > 0) {
        r += u' ';
        r += NombreEnToutesLettres(centimes);
        r += centimes > 1 ? u" centimes"_s : u" centime"_s;
    }
    return r;
}
