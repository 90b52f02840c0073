#include "app/core/money.h"

#include <QRegularExpression>
#include <cmath>
#include <iterator>
#include <limits>

namespace {
// Beyond this the cents of a double are no longer exact.
constexpr double Limite = 9.0e13;
} // namespace

std::optional<TMontant> TMontant::Lire(const QString &Texte)
{
    static const QRegularExpression forme(
        QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d{0,2}))?$"));
    QString t = Texte.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    const auto m = forme.match(t);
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
    const double cents = std::round(Valeur * 100.0 * 1e4) / 1e4;
    return TMontant(static_cast<std::int64_t>(std::llround(cents)));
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

TMontant TMontant::Pourcentage(const TMontant &Pourcent) const
{
    // cents x (percent in cents) / 10000, rounded half away from zero.
    const __int128 p = static_cast<__int128>(c_) * Pourcent.c_;
    const __int128 q = p / 10000;
    const __int128 r = p % 10000;
    __int128 n = q;
    if (r >= 5000)
        ++n;
    else if (r <= -5000)
        --n;
    return TMontant(static_cast<std::int64_t>(n));
}
