#pragma once
// The routines of requests 0 (record a customer payment) and 11 (cancel
// it): each opens the payment dialog on the chosen invoice of the request
// form's grid, then searches again so that the list shows the new state.

struct TDemandeEnCours;

void Proc0Pmt(TDemandeEnCours &Demande);
void Proc11AnnulPmt(TDemandeEnCours &Demande);
