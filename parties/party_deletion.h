#pragma once
// Deleting a party: its row and its contacts go in one transaction, so that
// no contact is left under a number the next party may take; its picture
// file goes once that has committed.

#include <QString>

#include "app/core/values/request_kind.h"

class TPrincipal;

namespace tiers {

// Deletes party Id of the kind with its contacts; an engine error rolls
// both back and leaves the picture. A picture is removed only under a name
// of the picture rule.
void SupprimerTiers(TPrincipal &Ppal, TTypeTiers IdTypeTiers, int Id);

} // namespace tiers
