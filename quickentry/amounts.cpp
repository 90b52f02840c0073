/*
 * Converts amounts between cell text, numbers and SQL text, leaving the rounding to ArrondiTexte
 * and the parsing to TextToFloat.
 */
#include "quickentry/amounts.h"

#include <stdexcept>

#include "app/core/values/money.h"
#include "app/core/values/number_text.h"

using namespace Qt::Literals::StringLiterals;

namespace saisierapide {

QString FormatMontant(const QString &Texte, int Decimales)
{
    if (auto texte = ArrondiTexte(Texte, Decimales))
        return *std::move(texte);
    throw std::invalid_argument("number");
}

std::optional<double> NombreCellule(const QString &Texte)
{
    QString t = Texte;
    t.remove(u' ');
    // Removes the non-breaking space too: "1 234.5" reaches TextToFloat as "1234,5" whichever
    // space it held.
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
