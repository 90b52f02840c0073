#include "app/core/values/web_address.h"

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

namespace {

bool Web(const QUrl &Url)
{
    return Url.isValid() && (Url.scheme() == u"http"_s || Url.scheme() == u"https"_s) && !Url.host().isEmpty();
}

} // namespace

QString AdresseWebValide(const QString &Saisie)
{
    const QString adresse = AdresseWebComplete(Saisie);
    if (adresse.isEmpty() || !Web(QUrl(adresse, QUrl::StrictMode)))
        return {};
    return adresse;
}

QUrl UrlWeb(const QString &Saisie)
{
    const QUrl url(AdresseWebComplete(Saisie), QUrl::TolerantMode);
    return Web(url) ? url : QUrl();
}
