/*
 * Turns typed number text into text for SQL, without spaces and with a point where needed.
 */
#include "products/string_re.h"

#include "app/principal/principal.h"

QString StringRe(const QString &Text)
{
    QString t = Text.trimmed();
    t.remove(QLatin1Char(' '));
    // With "N", "1 234,50" comes out as "1234.50"; while Principal is null the comma stays.
    if (Principal && Principal->OK_DECIMAL_THOUSND_YN == QLatin1String("N"))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}
