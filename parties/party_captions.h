#pragma once
// The captions of the customer and supplier forms by party kind and, for
// customers, by the customer wording (0 to 4).

#include <QString>

#include "app/core/values/request_kind.h"

namespace tiers {

struct LibellesTiers {
    QString Forme;           // the form's caption
    QString EnteteModif;     // card header when modifying
    QString EnteteCreation;  // card header when creating
    QString EnteteListe;     // list header
    QString LibelleNom;      // label of the name edit
    QString STR_NM_TIERS;    // noun with a leading blank
    QString LibelleRecherche;
    QString NmSingulier, NmPluriel;
    QString LblEchInf;       // the due-date note
};

// A wording outside 0 to 4 gives the captions of wording 0. The creation
// header of wording 1 depends on the variant: CreationAccentuee gives
// "CRÉATION", the picker copy "CREATION".
LibellesTiers Libelles(TTypeTiers IdTypeTiers, int IdNommageTiers, bool CreationAccentuee);

} // namespace tiers
