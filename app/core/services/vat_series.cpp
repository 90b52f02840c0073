/*
 * Picks the VAT series table by comparing a scheduled switch day with today and the document date.
 */
#include "app/core/services/vat_series.h"

#include <stdexcept>

#include "app/core/values/date_text.h"
#include "app/core/values/number_text.h"

using namespace Qt::Literals::StringLiterals;

QString ChoixSerieTva(const TChangementTva &Chgt, const QDate &Aujourdhui, const QDate &DateDoc)
{
    if (Chgt.GererYN != u"Y"_s)
        return Chgt.Actuelle;
    const auto bascule = DateAAAAMMJJ(Chgt.An.trimmed() + ZerosEnTete(Chgt.Mois.trimmed(), 2) +
                                      ZerosEnTete(Chgt.Jour.trimmed(), 2));
    if (!bascule)
        throw std::invalid_argument("switch day");
    // For a switch on 2024-01-01, any document takes the pending series from 2025-05-16 on; until
    // then, one dated on the switch day itself keeps the current series.
    if (bascule->addDays(500) < Aujourdhui || *bascule < DateDoc)
        return Chgt.Attente;
    return Chgt.Actuelle;
}
