/*
 * Completes a typed address, checks that it is http or https with a host, and decides what a link
 * opens. AdresseWebValide and UrlWeb both go through AdresseWebComplete and Web, and CibleLien
 * falls back on UrlWeb once the local paths are ruled out.
 */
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
    // Strict parsing refuses an address containing a space, whereas UrlWeb parses tolerantly and
    // encodes it.
    if (adresse.isEmpty() || !Web(QUrl(adresse, QUrl::StrictMode)))
        return {};
    return adresse;
}

QUrl UrlWeb(const QString &Saisie)
{
    const QUrl url(AdresseWebComplete(Saisie), QUrl::TolerantMode);
    return Web(url) ? url : QUrl();
}

TCibleLien CibleLien(const QString &Lien, QChar DerniereLettre)
{
    TCibleLien cible;
    const QString t = Lien.trimmed();
    if (t.isEmpty())
        return cible;
    // The size test comes first because the next ones read characters 0 to 2.
    const bool lecteur = t.size() >= 3 && t[0] >= u'A' && t[0] <= DerniereLettre && t[1] == u':' && t[2] == u'\\';
    if (lecteur || t.startsWith(u'/') || t.startsWith(u"~/"_s)) {
        cible.Quoi = TCibleLien::Genre::Fichier;
        cible.Chemin = t;
        return cible;
    }
    cible.Adresse = UrlWeb(t);
    // UrlWeb returns an empty URL for whatever Web rejects, so emptiness alone decides the
    // refusal.
    if (cible.Adresse.isEmpty()) {
        cible.Quoi = TCibleLien::Genre::Refus;
        cible.Message = u"Ce lien n'est ni une adresse internet valide ni un fichier de ce poste.\r"_s + t;
    } else {
        cible.Quoi = TCibleLien::Genre::Web;
    }
    return cible;
}
