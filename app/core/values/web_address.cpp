#include "app/core/values/web_address.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

QString AdresseWebComplete(const QString &Saisie)
{
    const QString a = Saisie.trimmed();
    if (a.isEmpty() || a.startsWith(u"htt"_s))
        return a;
    if (a.startsWith(u"www"_s))
        return u"http://"_s + a;
    return u"http://www."_s + a;
}

QString AdresseWebValide(const QString &Saisie)
{
    const QString adresse = AdresseWebComplete(Saisie);
    if (adresse.isEmpty())
        return {};
    const QUrl url(adresse, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s) || url.host().isEmpty())
        return {};
    return adresse;
}
