/*
 * Keeps the one table of routines by request code and answers whether a code can be used, checking
 * its forms against TFormOpeners at each call.
 */
#include "requests/request_routines.h"

#include <QHash>
#include <algorithm>

#include "app/core/openers/form_openers.h"

namespace {
// Created on first use, so registration does not depend on the order of static initialisation.
QHash<int, TRoutinesDemande> &Table()
{
    static QHash<int, TRoutinesDemande> table;
    return table;
}

// True for an empty list.
bool Enregistrees(const QStringList &Formes)
{
    const auto &o = TFormOpeners::Instance();
    return std::all_of(Formes.begin(), Formes.end(), [&o](const QString &f) { return o.Has(f); });
}
} // namespace

void InscrireDemande(TTypeDemande TypeDde, TRoutinesDemande Routines)
{
    Table().insert(TypeDde, std::move(Routines));
}

void RetirerDemande(TTypeDemande TypeDde)
{
    Table().remove(TypeDde);
}

// The pointer leads into the table: do not keep it across InscrireDemande or RetirerDemande.
const TRoutinesDemande *RoutinesDemande(TTypeDemande TypeDde)
{
    const auto it = Table().constFind(TypeDde);
    return it == Table().constEnd() ? nullptr : &*it;
}

bool DemandeDisponible(TTypeDemande TypeDde)
{
    const TRoutinesDemande *r = RoutinesDemande(TypeDde);
    return r && r->Valider && Enregistrees(r->Formes);
}

bool PremierChoixDisponible(TTypeDemande TypeDde)
{
    const TRoutinesDemande *r = RoutinesDemande(TypeDde);
    return r && r->PremierChoix && Enregistrees(r->Formes) && Enregistrees(r->FormesPremierChoix);
}
