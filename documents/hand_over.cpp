/*
 * Copies the fields between the structure and a form request. Both directions expand the same
 * field list, so a field added there travels both ways under its own name.
 */
#include "documents/hand_over.h"

#include "app/core/form_openers.h"

void TRemiseEditeur::VersRequete(TFormRequest &Requete) const
{
#define QUIVANE_REMISE_CHAMP(N) Requete.insert(QStringLiteral(#N), N);
    QUIVANE_REMISE_CHAMPS(QUIVANE_REMISE_CHAMP)
#undef QUIVANE_REMISE_CHAMP
}

TRemiseEditeur TRemiseEditeur::DepuisRequete(const TFormRequest &Requete)
{
    TRemiseEditeur r;
#define QUIVANE_REMISE_CHAMP(N) r.N = Requete.value(QStringLiteral(#N));
    QUIVANE_REMISE_CHAMPS(QUIVANE_REMISE_CHAMP)
#undef QUIVANE_REMISE_CHAMP
    return r;
}
