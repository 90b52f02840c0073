/*
 * Escapes LIKE wildcards and uppercases ASCII letters: "a_b" becomes A\_B% before quoting.
 */
#include "requests/request_form/party_pattern.h"

#include "app/core/values/sql_text.h"

QString MotifDebutTiers(const QString &Texte, bool Accents)
{
    QString m;
    for (const QChar c : Texte) {
        if (c == u'\\' || c == u'%' || c == u'_')
            m += u'\\';
        // An accented letter becomes an unescaped %, which matches any run of characters.
        if (Accents && EstAccentRecherche(c))
            m += u'%';
        else if (c >= u'a' && c <= u'z')
            m += QChar(c.unicode() - 32);
        else
            m += c;
    }
    return QuotedStr(m + u'%') + QStringLiteral(" ESCAPE '\\'");
}
