#pragma once
// Opening a company file copies its settings row into the per-company
// registry values that the forms read, where those values are still absent or
// empty; a value already there is the user's and stays. The VAT series values
// are written anew every time, after the check that may switch the series in
// force, and the company's identity texts go to the main window.

class TPrincipal;

// A company database without its settings row gets the defaults, then the
// opening fails (std::runtime_error) at the identity texts.
void LanctParamRegistreTva(TPrincipal &P);
// The VAT series values of the open company, as each opening writes them and
// as the VAT series form writes them again after a change.
void EcrireReglagesTva(TPrincipal &P);
