#pragma once
// The print job a request hands to the print engine, as the engine's
// stand-ins in tests record it: an empty job when the request carries none.

#include "app/core/openers/print_request.h"
#include "support/hand_over.h"

inline TTravailImpression TravailDe(const TFormRequest &Requete) { return RemiseDe<TTravailImpression>(Requete); }
