#include "products/openers.h"

#include "app/core/form_openers.h"
#include "app/core/pick_targets.h"
#include "products/product_form/frm_chx_lw_prdt.h"
#include "products/frm_ex_tree.h"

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

// The product tree, handing a product to the line dialog that asked ("L")
// or opening it on its card ("M").
TFormOpener Arborescence()
{
    return [](TPrincipal &, const TFormRequest &requete) {
        auto form = ui::Form::Create<TFrmExTree>();
        form->RetourClic = requete.value(produits::RetourClic);
        form->Cible = dynamic_cast<TProductPickTarget *>(requete.Cible);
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
    openers.Register(produits::FormeArborescence, Arborescence());
}
