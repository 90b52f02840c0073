#pragma once
// The checks the request form makes before a run on its ticked rows: at least
// one row ticked, and an edition date entered.

#include <QDate>

struct TDemandeEnCours;

// True when at least one row is ticked. Otherwise shows the selection
// message, then ends the handler when Abandon, else returns false.
bool CtrleEtMsgSiCaseCocheRvY(TDemandeEnCours &Dde, bool Abandon);

// The edition date of the selection panel; an empty day shows "Vérifiez la
// date d'édition." and ends the handler, a date that does not exist is
// refused by the form itself.
QDate CtrleValiditeDateAutresDocs(TDemandeEnCours &Dde);
