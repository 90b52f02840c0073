#include "printing/print_numbers.h"

#include <cmath>
#include <stdexcept>

#include "app/core/number_text.h"

double LireNombre(const QString &Texte)
{
    QString t = Texte.trimmed();
    t.remove(u' ');
    t.remove(QChar(0x00A0));
    t.replace(u'.', u',');
    if (const auto value = TextToFloat(t))
        return *value;
    throw std::runtime_error(("'" + Texte + "' n'est pas une valeur numérique correcte").toStdString());
}

QString FormatMontant(double value, int decimals)
{
    QString fixed = FloatToFixed(value, decimals);
    const bool negative = fixed.startsWith(u'-');
    if (negative)
        fixed.remove(0, 1);
    const qsizetype comma = fixed.indexOf(u',');
    QString whole = comma < 0 ? fixed : fixed.left(comma);
    const QString rest = comma < 0 ? QString() : fixed.mid(comma);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u' ');
    // No "-0,00".
    const bool zero = std::abs(value) < 0.5 * std::pow(10.0, -decimals);
    return (negative && !zero ? QStringLiteral("-") : QString()) + whole + rest;
}

QString FormatSansGroupe(double value) { return FloatToFixed(value, 2); }

int EntierOu(const QString &Texte, int Default)
{
    bool ok = false;
    const int v = Texte.trimmed().toInt(&ok);
    return ok ? v : Default;
}
