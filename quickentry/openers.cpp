#include "quickentry/openers.h"

#include "quickentry/entry_form/frm_sai_ks.h"

std::vector<TStartupForm> RegisterQuickentryForms()
{
    // The quick invoice entry, from the main window's quick-entry commands,
    // always for a new invoice of a customer.
    RegisterWithRequest<TFrmSaiKs>(saisierapide::Forme);
    return {};
}
