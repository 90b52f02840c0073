/*
 * Reads and writes one company setting at a time, named by the caller through a registry name and
 * a TbDoss column that have to designate the same setting.
 */
#include "documents/company_settings.h"

#include <exception>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"

using namespace Qt::Literals::StringLiterals;

QString ParamDossier(TPrincipal &P, const QString &Registre, const QString &Colonne, const QString &Defaut)
{
    // A std::exception from the registry read or from the query gives Defaut.
    try {
        if (!Registre.isEmpty() && ExisteRegistreDoss(Registre))
            return LectRegistreDoss(Registre);
        return P.InterroX(u"SELECT "_s + Colonne + u" FROM TbDoss WHERE TbDoss_IdDoss = "_s + QuotedStr(u"1"_s));
    } catch (const std::exception &) {
        return Defaut;
    }
}

void EcrireParamDossier(TPrincipal &P, const QString &Registre, const QString &Colonne, const QString &Valeur)
{
    // If this throws, the registry keeps its old value.
    P.MajValeurX(u"Bdd"_s, u"TbDoss"_s, Colonne, Valeur, u"TbDoss_IdDoss"_s, u"1"_s);
    EcritRegistreDoss(Registre, Valeur);
}
