/*
 * Converts between doubles and the decimal-comma text that users type and read, and prepares digit
 * strings and SQL amounts. FormatGroupe starts from FloatToFixed, so both round alike. TextToFloat
 * accepts no inner spaces and therefore refuses a text that FormatGroupe has grouped.
 */
#include "app/core/values/number_text.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

std::optional<double> TextToFloat(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?$"));
    QString t = text.trimmed();
    // The match comes before the comma is replaced, so "1.5" is refused, while "5," and ",5" pass.
    if (!number.match(t).hasMatch())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    // An exponent can fit the pattern and still exceed a double, as "1E999" does; the result is
    // then empty, not infinite.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString FloatToFixed(double value, int decimals)
{
    QString s = QString::number(value, 'f', decimals);
    // A value that rounds to zero is shown without a sign.
    if (s.startsWith(QLatin1Char('-')) && s.mid(1).count(QLatin1Char('0')) == s.size() - 2)
        s.remove(0, 1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString FormatGroupe(double value, int decimals)
{
    QString fixed = FloatToFixed(value, decimals);
    const qsizetype start = fixed.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype end = fixed.indexOf(QLatin1Char(','));
    if (end < 0)
        end = fixed.size();
    // Inserting from the right keeps the remaining positions valid: "-1234567,50" has start 1 and
    // end 8, so spaces go in at 5, then 2.
    for (qsizetype at = end - 3; at > start; at -= 3)
        fixed.insert(at, QLatin1Char(' '));
    return fixed;
}

QString StringRe(const QString &Element, const QString &OkDecimalThousandYN)
{
    QString t = Element.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    if (OkDecimalThousandYN == QLatin1String("N"))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

bool QueDesChiffres(const QString &Texte)
{
    // all_of is true for an empty range, hence the separate test.
    return !Texte.isEmpty() &&
           std::all_of(Texte.begin(), Texte.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString ZerosEnTete(const QString &Texte, int Longueur)
{
    return Texte.size() >= Longueur ? Texte : Texte.rightJustified(Longueur, u'0');
}

int DecimalesPrixUnitaire(int Arrondis) { return Arrondis == 3 || Arrondis == 4 ? Arrondis : 2; }

// toInt gives 0 for an unreadable setting, which leads to 2 decimals.
int DecimalesPrixUnitaire(const QString &Reglage) { return DecimalesPrixUnitaire(Reglage.trimmed().toInt()); }
