/*
 * Slices eight digits into year, month and day; QDate then rejects a day that does not exist, as
 * in "20230230".
 */
#include "app/core/values/date_text.h"

#include "app/core/values/number_text.h"

std::optional<QDate> DateAAAAMMJJ(const QString &Texte)
{
    const QString t = Texte.trimmed();
    if (t.size() != 8 || !QueDesChiffres(t))
        return std::nullopt;
    const QDate date(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}
