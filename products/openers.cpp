#include "products/openers.h"

#include "products/frm_ex_tree.h"
#include "products/frm_maj_stock.h"
#include "products/product_form/frm_chx_lw_prdt.h"

using namespace Qt::Literals::StringLiterals;

std::vector<TStartupForm> RegisterProductsForms()
{
    // The product forms take their typed opening and the form to hand the
    // product to (TFormRequest::Cible); the tree hands a product to the line
    // dialog that asked ("L") or opens it on its card ("M").
    RegisterWithRequest<TFrmChxLwPrdt>(produits::FormePrincipale);
    RegisterWithRequest<TZFrmChxLwPrdt>(produits::FormeSaisieRapide);
    RegisterWithRequest<TFrmChxLwPrdt>(produits::FormeCreation);
    RegisterWithRequest<TFrmExTree>(produits::FormeArborescence);
    return {
        {produits::FormeArborescence, InstanceDemarrage<TFrmExTree>()},
        {formes::MiseAJourStock, InstanceDemarrage<TFrmMajStock>()},
    };
}
