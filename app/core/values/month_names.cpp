/*
 * Keeps one shared list, built on the first call and returned by reference; month m stands at
 * index m - 1.
 */
#include "app/core/values/month_names.h"

using namespace Qt::Literals::StringLiterals;

const QStringList &NomsMois()
{
    static const QStringList mois{u"Janvier"_s, u"Février"_s,  u"Mars"_s,     u"Avril"_s,
                                  u"Mai"_s,     u"Juin"_s,     u"Juillet"_s,  u"Aout"_s,
                                  u"Septembre"_s, u"Octobre"_s, u"Novembre"_s, u"Décembre"_s};
    return mois;
}
