/*
 * Registers three party form classes under four opener names, one class serving both the list and
 * the card, and returns a single start-up entry for the rename dialog.
 */
#include "parties/openers.h"

#include "parties/frm_val_libres_tiers.h"
#include "parties/party_form/frm_chx_lw.h"

using namespace Qt::Literals::StringLiterals;

std::vector<TStartupForm> RegisterPartiesForms()
{
    RegisterWithRequest<TFrmChxLw>(formes::ListeTiers);
    RegisterWithRequest<TFrmChxLw>(formes::FicheTiers);
    RegisterWithRequest<TFrmChxLwBis>(formes::SelecteurTiers);
    RegisterWithRequest<TZFrmChxLwBis>(formes::SelecteurTiersRapide);
    return {{formes::ValeursLibresTiers, InstanceDemarrage<TFrmValLibresTiers>()}};
}
