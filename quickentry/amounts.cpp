#include "quickentry/amounts.h"

#include <charconv>
#include <cmath>
#include <string>

#include "app/core/number_text.h"

using namespace Qt::Literals::StringLiterals;

namespace saisierapide {

double ArrondiDecimal(double Valeur, int Decimales)
{
    if (!std::isfinite(Valeur))
        return Valeur;
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, Valeur, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    const bool negatif = !s.empty() && s[0] == '-';
    if (negatif)
        s.erase(0, 1);
    const size_t point = s.find('.');
    std::string entier = point == std::string::npos ? s : s.substr(0, point);
    std::string frac = point == std::string::npos ? std::string() : s.substr(point + 1);
    if (static_cast<int>(frac.size()) > Decimales) {
        const bool haut = frac[static_cast<size_t>(Decimales)] >= '5';
        frac.resize(static_cast<size_t>(Decimales));
        std::string chiffres = entier + frac;
        if (haut) {
            int i = static_cast<int>(chiffres.size()) - 1;
            while (i >= 0 && chiffres[static_cast<size_t>(i)] == '9')
                chiffres[static_cast<size_t>(i--)] = '0';
            if (i < 0)
                chiffres.insert(chiffres.begin(), '1');
            else
                ++chiffres[static_cast<size_t>(i)];
        }
        entier = chiffres.substr(0, chiffres.size() - frac.size());
        frac = chiffres.substr(chiffres.size() - frac.size());
    }
    const std::string texte = (negatif ? "-" : "") + (entier.empty() ? "0" : entier) + "." + frac + "0";
    double v = 0;
    std::from_chars(texte.data(), texte.data() + texte.size(), v);
    return v;
}

QString FormatMontant(double Valeur, int Decimales)
{
    const double v = ArrondiDecimal(Valeur, Decimales);
    // The rounded value's shortest text has at most Decimales decimals, so
    // fixed notation with them shows it exactly.
    QString fixe = FloatToFixed(std::abs(v), Decimales);
    const int virgule = fixe.indexOf(u',');
    QString entier = virgule < 0 ? fixe : fixe.left(virgule);
    const QString reste = virgule < 0 ? QString() : fixe.mid(virgule);
    for (int i = static_cast<int>(entier.size()) - 3; i > 0; i -= 3)
        entier.insert(i, u' ');
    return (v < 0 ? u"-"_s : QString()) + entier + reste;
}

std::optional<double> NombreCellule(const QString &Texte)
{
    QString t = Texte;
    t.remove(u' ');
    t.remove(QChar(0x00A0));
    t.replace(u'.', u',');
    return TextToFloat(t);
}

QString TexteNombreSql(const QString &Texte, const QString &OkDecimalThousandYN)
{
    QString t = Texte;
    t.remove(u'\'');
    return StringRe(t, OkDecimalThousandYN);
}

} // namespace saisierapide
