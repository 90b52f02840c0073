#include "printing/print_numbers.h"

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

QString FormatMontant(double value, int decimals) { return FormatGroupe(value, decimals); }

QString FormatSansGroupe(double value) { return FloatToFixed(value, 2); }

int EntierOu(const QString &Texte, int Default)
{
    bool ok = false;
    const int v = Texte.trimmed().toInt(&ok);
    return ok ? v : Default;
}
