#include "products/product_form/product_link.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace produits {

TCibleLien CibleLien(const QString &Saisie)
{
    const QString s = Saisie.trimmed();
    if (s.isEmpty())
        return {};
    if (s.startsWith(u'/'))
        return {TCibleLien::Fichier, s};
    QString adresse;
    if (s.startsWith(u"www"_s))
        adresse = u"http://"_s + s;
    else if (s.startsWith(u"htt"_s))
        adresse = s;
    else
        // A drive path such as "D:\..." lands here too and fails to parse.
        adresse = u"http://www."_s + s;
    const QUrl url(adresse, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s) || url.host().isEmpty())
        return {};
    return {TCibleLien::Web, adresse};
}

} // namespace produits
