/*
 * Turns values into pieces of SQL text and checks the ones that go in unquoted. The helpers are
 * independent and keep no state; bad input is reported by a false result from EstIdentifiantSql
 * and by an exception from EntierStrict.
 */
#include "app/core/values/sql_text.h"

#include <stdexcept>
#include <string_view>

#include "db/query/sql_processor.h"

bool EstAccentRecherche(QChar c)
{
    return std::u16string_view(u"àâäçéèêëîïôöùûüÿœæ").find(c.unicode()) != std::u16string_view::npos;
}

QString AccentsEnJokers(QString Texte)
{
    // One letter gives one wildcard, so "désiré" becomes "d%sir%"; capitals are not in the list
    // and stay.
    for (QChar &c : Texte)
        if (EstAccentRecherche(c))
            c = u'%';
    return Texte;
}

QString QuotedStr(const QString &Value)
{
    QString text = Value;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString TrimSql(const QString &Text)
{
    qsizetype first = 0;
    qsizetype last = Text.size();
    // Unlike QString::trimmed, this leaves a no-break space in place, since its code is above the
    // plain space.
    while (first < last && Text[first].unicode() <= u' ')
        ++first;
    while (last > first && Text[last - 1].unicode() <= u' ')
        --last;
    return Text.mid(first, last - first);
}

bool EstIdentifiantSql(const QString &Name)
{
    if (Name.isEmpty())
        return false;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const char16_t c = Name[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        // A digit is accepted from the second character on.
        if (!letter && (i == 0 || c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

int EntierStrict(const QString &Text)
{
    bool ok = false;
    const int value = Text.toInt(&ok);
    // A number too large for an int fails here too.
    if (!ok)
        throw std::invalid_argument("'" + Text.toStdString() + "' n'est pas un entier");
    return value;
}

QString SqlAffichable(const QString &Sql)
{
    return QString::fromStdString(RedactSQLPasswords(Sql.toStdString()));
}
