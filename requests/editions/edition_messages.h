#pragma once
// The information dialog ("Remarque...") of the batch editions, and their
// common refusal of a run without a ticked row.

#include <QString>

#include "requests/request_routines.h"

// Shows Texte (lines separated by "\r") and ends the handler.
[[noreturn]] void RefusEdition(TDemandeEnCours &Demande, const QString &Texte);

// True when a row is ticked; otherwise the selection message, then the
// handler ends (SiYAlorsAbortSinonMsgSeul "Y") or false is returned.
bool CtrleEtMsgSiCaseCocheRvY(TDemandeEnCours &Demande, const QString &SiYAlorsAbortSinonMsgSeul);
