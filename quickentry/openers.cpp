#include "quickentry/openers.h"

#include "app/core/form_openers.h"
#include "quickentry/entry_form/frm_sai_ks.h"

void RegisterQuickentryForms()
{
    // The quick invoice entry, from the main window's quick-entry commands,
    // always for a new invoice of a customer.
    TFormOpeners::Instance().Register(saisierapide::Forme, [](TPrincipal &, const TFormRequest &Requete) {
        auto form = ui::Form::Create<TFrmSaiKs>();
        form->AppliquerRequete(Requete);
        return form->ShowModal();
    });
}
