#pragma once
// The batch editions of the request form: reminders (request 1), supplier
// payment statements (13), bills of exchange (15 suppliers, 16 customers)
// and statements (17 invoices, 22 suppliers, 23 customers). One run per
// "Valider": the checks, the ticked rows into TbCalcul, the job entries by
// customer or supplier, one print run of kind 100, then, only once its pages
// really left, the follow-ups in one transaction.

#include <QString>

#include "app/core/openers/form_openers.h"
#include "requests/editions/batch_groups.h"
#include "requests/request_routines.h"

// The print run of a request ("Rlc", "RlvP", ...); empty for any other.
QString EditionSpecialeDe(TTypeDemande TypeDde);

// The checks of the request; a failure shows its message and ends the
// handler before anything is written. The dates of the run when they pass.
TDatesEdition ControleAvtEditionRlcTitres(TDemandeEnCours &Demande);

// Empties TbCalcul and writes one row per ticked row of the grid, in one
// transaction.
void ChargSelectionTbCalcul(TDemandeEnCours &Demande);

// The print engine's request of the run.
TFormRequest RequeteEditionSerie(const TDemandeEnCours &Demande, const TDatesEdition &Dates,
                                 const TGroupesEdition &Groupes);
// Prints the run; true when its pages left.
bool LanctOuvertureImpressRlvTrtTlv(TDemandeEnCours &Demande, const TDatesEdition &Dates,
                                    const TGroupesEdition &Groupes);

// What the print entails, by request, in one transaction, then the search
// again: reminder levels one step up with the edition date as reminder date
// (1); the ticked invoices awaiting settlement ("Titre" for 13 and 15,
// "Traite" for 16) and the statement register; nothing for the others.
void MajSuiteEditionRlcTitresPmtEtValid(TDemandeEnCours &Demande, const TDatesEdition &Dates,
                                        const TGroupesEdition &Groupes);

// The whole run.
void LanctEdtDocsRlcPmtTrtRlv(TDemandeEnCours &Demande);
