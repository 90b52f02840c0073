/*
 * Converts text to doubles, and doubles or text to display text; text the shared converters reject
 * ends in one exception that quotes it as it was given.
 */
#include "printing/print_numbers.h"

#include <stdexcept>

#include "app/core/values/money.h"
#include "app/core/values/number_text.h"

namespace {

[[noreturn]] void PasUnNombre(const QString &Texte)
{
    throw std::runtime_error(("'" + Texte + "' n'est pas une valeur numérique correcte").toStdString());
}

QString Arrondi(const QString &Texte, int decimals, bool groupe)
{
    if (auto t = ArrondiTexte(Texte, decimals, groupe))
        return *std::move(t);
    PasUnNombre(Texte);
}

} // namespace

double LireNombre(const QString &Texte)
{
    QString t = Texte.trimmed();
    t.remove(u' ');
    t.remove(QChar(0x00A0));
    // With ordinary and no-break spaces already gone, the comma is the only separator left to
    // settle: "1 234.50" reaches TextToFloat as "1234,50", while the untouched Texte is kept for
    // the error message.
    t.replace(u'.', u',');
    if (const auto value = TextToFloat(t))
        return *value;
    PasUnNombre(Texte);
}

QString FormatMontant(double value, int decimals) { return FormatGroupe(value, decimals); }

QString FormatSansGroupe(double value) { return FloatToFixed(value, 2); }

QString FormatMontant(const QString &Texte, int decimals) { return Arrondi(Texte, decimals, true); }

QString FormatSansGroupe(const QString &Texte) { return Arrondi(Texte, 2, false); }

int EntierOu(const QString &Texte, int Default)
{
    bool ok = false;
    const int v = Texte.trimmed().toInt(&ok);
    return ok ? v : Default;
}
