#include "products/openers.h"

#include "app/core/form_openers.h"
#include "products/frm_chx_lw_prdt/frm_chx_lw_prdt.h"

namespace {

// A fresh form with the opener's request fields and the form to hand the
// product to (TFormRequest::Cible).
template <typename T>
TFormOpener Produits()
{
    return [](TPrincipal &, const TFormRequest &requete) {
        auto form = ui::Form::Create<T>();
        form->AppliquerRequete(requete);
        return form->ShowModal();
    };
}

} // namespace

void RegisterProductsForms()
{
    TFormOpeners &openers = TFormOpeners::Instance();
    openers.Register(produits::FormePrincipale, Produits<TFrmChxLwPrdt>());
    openers.Register(produits::FormeSaisieRapide, Produits<TZFrmChxLwPrdt>());
    openers.Register(produits::FormeCreation, Produits<TFrmChxLwPrdt>());
}
