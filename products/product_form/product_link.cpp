#include "products/product_form/product_link.h"

#include "app/core/values/web_address.h"

using namespace Qt::Literals::StringLiterals;

namespace produits {

TCibleLien CibleLien(const QString &Saisie)
{
    const QString s = Saisie.trimmed();
    if (s.isEmpty())
        return {};
    if (s.startsWith(u'/'))
        return {TCibleLien::Fichier, s};
    // A drive path such as "D:\..." is completed as a web address too, and
    // is refused.
    const QString adresse = AdresseWebValide(s);
    if (adresse.isEmpty())
        return {};
    return {TCibleLien::Web, adresse};
}

} // namespace produits
