#pragma once
// The reminder level of unpaid invoices (1 to 3): one step up after a
// reminder run, or up and down by hand from the grid's pop-up menu of the
// reminders request ("Augmenter niveau relances", "Diminuer niveau relances").

#include <QString>

#include "requests/request_routines.h"

// The next level of NumRlcDoc in the direction SensVar (1 up, -1 down):
// 1 -> 2 -> 3 -> 3 and 3 -> 2 -> 1 -> 1. A text that is not a level gives "1".
QString ChangtNumRlcMaj(const QString &NumRlcDoc, int SensVar);

// Writes the next level of every ticked document, in grid order, into the
// header table of the request's documents, and, when DateRlcIso is given, the
// reminder date. A row without a level ends the update there. Runs inside
// the caller's transaction; a failing statement ends the caller.
void MajNiveauxRelance(TDemandeEnCours &Demande, int Sens, const QString *DateRlcIso);

// The pop-up menu's level change: refused while an archive is consulted and
// without a ticked row; the levels move in one transaction, the reminder date
// stays as it was, and the grid is searched again.
void MajRlcLgnVersHautBas(TDemandeEnCours &Demande, int Sens);
