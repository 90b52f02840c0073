#include "app/core/values/money.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {
// Beyond this the cents of a double are no longer exact.
constexpr double Limite = 9.0e13;

// The blanks a typed or shown number may hold between its thousands.
QString SansBlancs(const QString &Texte)
{
    QString t = Texte.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    return t;
}

// A number's text read exactly, however many digits it has: its
// significant digits, how many of them stand before the decimal mark (an
// exponent moves it: it may stand before the first digit or past the last)
// and its sign.
struct TChiffres {
    bool Negatif = false;
    QString Chiffres; // no zero first or last; empty for zero
    qsizetype Entiers = 0;
    bool Exposant = false; // written with one
};

// Nothing when the text is no number, or when it has more than the 309
// digits before its mark of a double's range.
std::optional<TChiffres> LireChiffres(const QString &Texte)
{
    static const QRegularExpression forme(
        QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?(?:[eE]([+-]?\\d+))?$"));
    const auto m = forme.match(SansBlancs(Texte));
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return std::nullopt;
    TChiffres n;
    n.Negatif = m.captured(1) == QLatin1String("-");
    n.Chiffres = m.captured(2) + m.captured(3);
    n.Entiers = m.capturedLength(2);
    n.Exposant = m.capturedLength(4) > 0;
    if (n.Exposant) {
        bool ok = false;
        const int exposant = m.captured(4).toInt(&ok);
        // An exponent beyond an int: far below a unit of any decimal kept,
        // or far beyond the range.
        if (!ok && !m.captured(4).startsWith(QLatin1Char('-')))
            return std::nullopt;
        n.Entiers += ok ? exposant : std::numeric_limits<int>::min();
    }
    qsizetype zeros = 0;
    while (zeros < n.Chiffres.size() && n.Chiffres[zeros] == u'0')
        ++zeros;
    n.Chiffres.remove(0, zeros);
    n.Entiers -= zeros;
    qsizetype fin = n.Chiffres.size();
    while (fin > 0 && n.Chiffres[fin - 1] == u'0')
        --fin;
    n.Chiffres.truncate(fin);
    if (n.Chiffres.isEmpty())
        n.Entiers = 0;
    if (n.Entiers > 309)
        return std::nullopt;
    return n;
}

std::optional<TMontant> EnMontant(__int128 Centimes)
{
    if (Centimes > std::numeric_limits<std::int64_t>::max() || Centimes < -std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return TMontant::Centimes(static_cast<std::int64_t>(Centimes));
}

// The number in units of its Decimales-th decimal, rounded away from zero
// when it had more.
__int128 AuxDecimales(const TDecimal &Nombre, int Decimales)
{
    __int128 chiffres = Nombre.Chiffres;
    for (int i = Nombre.Decimales; i < Decimales; ++i)
        chiffres *= 10;
    if (Nombre.Decimales > Decimales) {
        __int128 diviseur = 1;
        for (int i = Decimales; i < Nombre.Decimales; ++i)
            diviseur *= 10;
        chiffres = TMontant::ArrondiCommercial(chiffres, diviseur);
    }
    return chiffres;
}

// The VAT of Base at Taux, in hundredths of a percent: on it as a sum
// before tax, or held in it when DansTtc (sum x taux / (100 + taux)).
__int128 TvaUnites(__int128 Base, __int128 Taux, bool DansTtc)
{
    return TMontant::ArrondiBancaire(Base * Taux, DansTtc ? 10000 + Taux : 10000);
}

// Base including tax at Taux, in hundredths of a percent, before tax: Base /
// (1 + taux / 100), half away from zero, in Base's units.
__int128 HorsTaxeUnites(__int128 Base, __int128 Taux)
{
    return TMontant::ArrondiCommercial(Base * 10000, 10000 + Taux);
}
} // namespace

std::optional<TMontant> TMontant::Lire(const QString &Texte)
{
    static const QRegularExpression forme(
        QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d{0,2}))?$"));
    const auto m = forme.match(SansBlancs(Texte));
    if (!m.hasMatch())
        return std::nullopt;
    const QString entiers = m.captured(2);
    const QString decimales = m.captured(3);
    if (entiers.isEmpty() && decimales.isEmpty())
        return std::nullopt;
    if (entiers.size() > 13)
        return std::nullopt;
    std::int64_t c = entiers.isEmpty() ? 0 : entiers.toLongLong() * 100;
    if (!decimales.isEmpty())
        c += decimales.size() == 1 ? decimales.toInt() * 10 : decimales.toInt();
    return TMontant(m.captured(1) == QLatin1String("-") ? -c : c);
}

std::optional<TMontant> TMontant::DepuisDouble(double Valeur)
{
    if (!std::isfinite(Valeur) || std::fabs(Valeur) > Limite)
        return std::nullopt;
    // A stored 0.285 is 0.28499999...: rounding the scaled value to a few
    // more digits first gives back the cents that were written.
    // The scaled value of the largest amounts is past a 64-bit integer.
    const auto echelle = static_cast<__int128>(std::round(Valeur * 100.0 * 1e4));
    return TMontant(static_cast<std::int64_t>(ArrondiCommercial(echelle, 10000)));
}

QString TMontant::Sql() const
{
    const std::int64_t a = c_ < 0 ? -c_ : c_;
    return QStringLiteral("%1%2.%3")
        .arg(c_ < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString TMontant::Affiche() const
{
    // Written from the last digit back in one buffer: a grid shows
    // thousands of amounts at a time.
    const std::uint64_t a = c_ < 0 ? 0 - static_cast<std::uint64_t>(c_) : static_cast<std::uint64_t>(c_);
    char16_t text[32];
    char16_t *at = std::end(text);
    *--at = static_cast<char16_t>(u'0' + a % 10);
    *--at = static_cast<char16_t>(u'0' + a / 10 % 10);
    *--at = u',';
    std::uint64_t entiers = a / 100;
    for (int chiffres = 0;; ++chiffres) {
        if (chiffres > 0 && chiffres % 3 == 0)
            *--at = u' ';
        *--at = static_cast<char16_t>(u'0' + entiers % 10);
        entiers /= 10;
        if (entiers == 0)
            break;
    }
    if (c_ < 0)
        *--at = u'-';
    return QString(reinterpret_cast<const QChar *>(at), std::end(text) - at);
}

__int128 TMontant::ArrondiCommercial(__int128 Num, __int128 Den)
{
    const __int128 q = Num / Den;
    const __int128 r = Num % Den;
    if (2 * (r < 0 ? -r : r) >= Den)
        return Num < 0 ? q - 1 : q + 1;
    return q;
}

__int128 TMontant::ArrondiBancaire(__int128 Num, __int128 Den)
{
    const __int128 q = Num / Den;
    const __int128 r = Num % Den;
    const __int128 deuxRestes = 2 * (r < 0 ? -r : r);
    if (deuxRestes > Den || (deuxRestes == Den && q % 2 != 0))
        return Num < 0 ? q - 1 : q + 1;
    return q;
}

TMontant TMontant::Pourcentage(const TMontant &Pourcent) const
{
    // cents x (percent in cents) / 10000.
    return TMontant(static_cast<std::int64_t>(ArrondiCommercial(static_cast<__int128>(c_) * Pourcent.c_, 10000)));
}

TMontant TMontant::TvaSurHt(const TMontant &Taux) const
{
    return TMontant(static_cast<std::int64_t>(TvaUnites(c_, Taux.c_, false)));
}

TMontant TMontant::TvaDansTtc(const TMontant &Taux) const
{
    // sum - sum / (1 + taux / 100) is sum x taux / (100 + taux).
    return TMontant(static_cast<std::int64_t>(TvaUnites(c_, Taux.c_, true)));
}

TMontant TMontant::HorsTaxe(const TMontant &Taux) const
{
    return TMontant(static_cast<std::int64_t>(HorsTaxeUnites(c_, Taux.c_)));
}

std::optional<TMontant> TMontant::LireValeur(const QString &Texte)
{
    if (auto m = Lire(Texte))
        return m;
    static const QRegularExpression forme(QStringLiteral("^[+-]?\\d*[.,]\\d+$"));
    QString t = SansBlancs(Texte);
    if (!forme.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? DepuisDouble(v) : std::nullopt;
}

std::optional<TDecimal> TDecimal::Lire(const QString &Texte)
{
    const auto n = LireChiffres(Texte);
    if (!n || n->Exposant)
        return std::nullopt;
    // Zeros after the last significant digit of a fraction, or before the
    // first, change nothing: only the digits that count must fit.
    const qsizetype decimales = std::max<qsizetype>(0, n->Chiffres.size() - n->Entiers);
    if (decimales > 9 || std::max(n->Entiers, qsizetype(0)) + decimales > 18)
        return std::nullopt;
    TDecimal d;
    d.Chiffres = n->Chiffres.isEmpty() ? 0 : n->Chiffres.toLongLong();
    for (qsizetype i = n->Chiffres.size(); i < n->Entiers; ++i)
        d.Chiffres *= 10;
    d.Decimales = static_cast<int>(decimales);
    if (n->Negatif)
        d.Chiffres = -d.Chiffres;
    return d;
}

QString TDecimal::Sql() const
{
    const std::uint64_t a =
        Chiffres < 0 ? 0 - static_cast<std::uint64_t>(Chiffres) : static_cast<std::uint64_t>(Chiffres);
    QString t = QString::number(a).rightJustified(Decimales + 1, QLatin1Char('0'));
    if (Decimales > 0)
        t.insert(t.size() - Decimales, QLatin1Char('.'));
    return Chiffres < 0 ? QLatin1Char('-') + t : t;
}

std::optional<TMontant> MontantLigne(const TDecimal &Quantite, const TDecimal &Prix, const TDecimal &Remise)
{
    // (100 - discount) in units of the discount's last decimal.
    __int128 cent = 100;
    __int128 echelle = 1;
    for (int i = 0; i < Remise.Decimales; ++i)
        cent *= 10;
    for (int i = 0; i < Quantite.Decimales + Prix.Decimales + Remise.Decimales; ++i)
        echelle *= 10;
    __int128 produit = 0;
    if (__builtin_mul_overflow(static_cast<__int128>(Quantite.Chiffres), static_cast<__int128>(Prix.Chiffres),
                               &produit) ||
        __builtin_mul_overflow(produit, cent - Remise.Chiffres, &produit))
        return std::nullopt;
    // The product is in units of 10^-(decimals + 2) of a currency unit, that
    // is of 10^-decimals of a cent.
    return EnMontant(TMontant::ArrondiCommercial(produit, echelle));
}

std::optional<TMontant> MontantLigne(const QString &Quantite, const QString &Prix, const QString &Remise)
{
    const auto q = TDecimal::Lire(Quantite);
    const auto p = TDecimal::Lire(Prix);
    const QString r = SansBlancs(Remise);
    const auto d = r.isEmpty() ? std::optional<TDecimal>(TDecimal{}) : TDecimal::Lire(r);
    if (!q || !p || !d)
        return std::nullopt;
    return MontantLigne(*q, *p, *d);
}

std::optional<TDecimal> PrixAutreBase(const TDecimal &Prix, const TMontant &Taux, bool VersTtc, int Decimales)
{
    Decimales = std::clamp(Decimales, 0, 9);
    const __int128 taux = Taux.EnCentimes();
    if (10000 + taux <= 0)
        return std::nullopt;
    // The price in units of its last decimal kept; with tax, plus its VAT
    // as a sum's at the rate; before tax, over the rate as a line's amount.
    const __int128 prix = AuxDecimales(Prix, Decimales);
    const __int128 c = VersTtc ? prix + TvaUnites(prix, taux, false) : HorsTaxeUnites(prix, taux);
    if (c > std::numeric_limits<std::int64_t>::max() || c < -std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return TDecimal{static_cast<std::int64_t>(c), Decimales};
}

std::optional<QString> ArrondiTexte(const QString &Texte, int Decimales, bool Groupe)
{
    const auto n = LireChiffres(Texte);
    if (!n)
        return std::nullopt;
    Decimales = std::clamp(Decimales, 0, 9);
    // The digits down to the last decimal kept, then one more unit of it
    // when the next digit is 5 or more: half away from zero.
    const qsizetype gardes = n->Entiers + Decimales;
    QString chiffres = gardes > 0 ? n->Chiffres.left(gardes).leftJustified(gardes, QLatin1Char('0')) : QString();
    if (gardes >= 0 && gardes < n->Chiffres.size() && n->Chiffres[gardes] >= u'5') {
        qsizetype i = chiffres.size();
        while (i > 0 && chiffres[i - 1] == u'9')
            chiffres[--i] = u'0';
        if (i == 0)
            chiffres.prepend(QLatin1Char('1'));
        else
            chiffres[i - 1] = QChar(chiffres[i - 1].unicode() + 1);
    }
    // Taken after the rounding: a value that rounds to zero has no sign.
    const bool negatif =
        n->Negatif && std::any_of(chiffres.cbegin(), chiffres.cend(), [](QChar c) { return c != u'0'; });
    chiffres = chiffres.rightJustified(Decimales + 1, QLatin1Char('0'));
    QString texte = chiffres.left(chiffres.size() - Decimales);
    if (Groupe)
        for (qsizetype at = texte.size() - 3; at > 0; at -= 3)
            texte.insert(at, QLatin1Char(' '));
    if (Decimales > 0)
        texte += QLatin1Char(',') + chiffres.right(Decimales);
    return negatif ? QLatin1Char('-') + texte : texte;
}
