#pragma once
// The tests' own decimal arithmetic, apart from the program's: texts of a
// quantity, a price and a discount scaled to one fixed unit, products in
// 128-bit integers, and rounding to the cent by comparing remainders: halves
// away from zero for a line, to the even cent for the VAT of a rate.

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace oracle {

// A decimal text ("2,675", "-3", "12,5") in units of 10^-Scale; throws for
// more decimals than Scale.
inline __int128 Unites(const QString &Texte, int Scale)
{
    QString t = Texte.trimmed();
    t.remove(u' ');
    const bool negatif = t.startsWith(u'-');
    if (negatif)
        t.remove(0, 1);
    const qsizetype virgule = t.indexOf(u',');
    const QString entiers = virgule < 0 ? t : t.left(virgule);
    QString decimales = virgule < 0 ? QString() : t.mid(virgule + 1);
    if (decimales.size() > Scale)
        throw std::invalid_argument("too many decimals");
    decimales = decimales.leftJustified(Scale, u'0');
    __int128 v = 0;
    for (QChar c : entiers + decimales)
        v = v * 10 + (c.unicode() - u'0');
    return negatif ? -v : v;
}

// N / D rounded to an integer, halves away from zero (D > 0).
inline std::int64_t Arrondi(__int128 N, __int128 D)
{
    const __int128 a = N < 0 ? -N : N;
    __int128 q = a / D;
    if ((a % D) * 2 >= D)
        ++q;
    return static_cast<std::int64_t>(N < 0 ? -q : q);
}

// N / D rounded to an integer, halves to the even integer (D > 0).
inline std::int64_t ArrondiPair(__int128 N, __int128 D)
{
    const __int128 a = N < 0 ? -N : N;
    __int128 q = a / D;
    if ((a % D) * 2 > D || ((a % D) * 2 == D && q % 2 == 1))
        ++q;
    return static_cast<std::int64_t>(N < 0 ? -q : q);
}

// Cents of quantity x price x (100 - discount) / 100, the quantity with up to
// 3 decimals, the price up to 4, the discount up to 2.
inline std::int64_t CentimesLigne(const QString &Qte, const QString &Prix, const QString &Remise)
{
    const __int128 q = Unites(Qte, 3), p = Unites(Prix, 4);
    const __int128 r = Remise.trimmed().isEmpty() ? 0 : Unites(Remise, 2);
    // 10^-3 x 10^-4 x 10^-2 / 100 of a unit: 10^-11 units, 10^-9 cents.
    return Arrondi(q * p * (10000 - r), 1000000000);
}

// The VAT of a sum before tax at a rate given in hundredths of a percent, and
// the VAT held in a sum including tax.
inline std::int64_t TvaSurHt(std::int64_t Centimes, std::int64_t Taux) { return ArrondiPair(__int128(Centimes) * Taux, 10000); }
inline std::int64_t TvaDansTtc(std::int64_t Centimes, std::int64_t Taux)
{
    return ArrondiPair(__int128(Centimes) * Taux, 10000 + Taux);
}

// "1 234,56", "-0,05": cents as the program shows them.
inline QString Texte(std::int64_t Centimes)
{
    const std::int64_t a = Centimes < 0 ? -Centimes : Centimes;
    QString entiers = QString::number(a / 100);
    for (qsizetype i = entiers.size() - 3; i > 0; i -= 3)
        entiers.insert(i, u' ');
    return (Centimes < 0 ? QStringLiteral("-") : QString()) + entiers + u',' +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

} // namespace oracle
