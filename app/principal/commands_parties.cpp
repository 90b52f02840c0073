// Customer, supplier and product commands, with the lookup lists of products.

#include "app/principal/commands_groups.h"
#include "app/core/openers/form_openers.h"
#include "app/core/openers/hand_overs.h"

using namespace Qt::Literals::StringLiterals;

namespace commandes {

namespace {

const QString kTiers = formes::ListeTiers;
const QString kProduits = formes::ListeProduits;

// The customer or supplier form for management: the card of a new record,
// or the list, where records are changed and deleted.
TFormRequest Tiers(TTypeTiers TypeTiers, bool Fiche, TModeTiers Mode = TModeTiers::Gestion,
                   TSaisieListe Saisie = TSaisieListe::Creation)
{
    // Hands over a whole structure instead of text fields. It is filled by position, so the order
    // here must follow the members of TOuvertureListeTiers; the last two are left empty.
    return TFormRequest::Remise(TOuvertureListeTiers{TypeTiers, Mode, Fiche, Saisie, {}, {}});
}

// Fiche comes first in this parameter list but second in the structure, after the mode.
TFormRequest Produits(bool Fiche, TModeProduits Mode, TSaisieListe Saisie)
{
    return TFormRequest::Remise(TOuvertureListeProduits{Mode, Fiche, Saisie, {}, {}, 0});
}

} // namespace

void TiersEtProduits(std::vector<TCommande> &T)
{
    // The form and the flag go together: the card form is asked for with Fiche true, the list form
    // with false.
    T.push_back(Ouvrir(u"PpalToolBtnNvCltClick"_s, formes::FicheTiers, Tiers(sortes_tiers::Clients, true)));
    // Change, print and delete open the same list with the same request, so the user picks the
    // action there.
    for (const QString &nom : {u"LnkClientModifierClick"_s, u"LnkClientEditionsClick"_s,
                               u"LnkClientSupprimerClick"_s})
        T.push_back(Ouvrir(nom, kTiers, Tiers(sortes_tiers::Clients, false)));
    T.push_back(Ouvrir(u"PpalToolBtnNvFeurClick"_s, formes::FicheTiers, Tiers(sortes_tiers::Fournisseurs, true)));
    for (const QString &nom : {u"LnkFournModifierClick"_s, u"LnkFournEditionsClick"_s,
                               u"LnkFournSupprimerClick"_s})
        T.push_back(Ouvrir(nom, kTiers, Tiers(sortes_tiers::Fournisseurs, false)));
    // The supplier list for deleting, without an opening mode.
    T.push_back(Ouvrir(u"SupprimFrnClick"_s, kTiers,
                       Tiers(sortes_tiers::Fournisseurs, false, TModeTiers::Aucun, TSaisieListe::Suppression)));

    using enum TSaisieListe;
    // The short names Creation, Modification and Suppression come from the using enum above.
    T.push_back(Ouvrir(u"PalToolBtnNvPrdtClick"_s, formes::FicheProduit, Produits(true, TModeProduits::Gestion, Creation)));
    T.push_back(Ouvrir(u"LnkPrdtsModifierClick"_s, kProduits, Produits(false, TModeProduits::Gestion, Modification)));
    T.push_back(Ouvrir(u"LnkPrdtsSupprimerClick"_s, kProduits, Produits(false, TModeProduits::Gestion, Suppression)));
    // Same list and entry mode as LnkPrdtsModifierClick; only the stock mode differs.
    T.push_back(Ouvrir(u"LnkPrdtsMajStkClick"_s, kProduits, Produits(false, TModeProduits::Stock, Modification)));
    T.push_back(Ouvrir(u"Arborescence1Click"_s, formes::ArborescenceProduits, {{arborescence::RetourClic, u"M"_s}}));

    // The three lookup lists share one form and page; the table name alone selects which list is
    // shown, TbFamPrdt, TbSFamPrdt or TbUnite.
    T.push_back(Ouvrir(u"LnkPrdtsGestFamClick"_s, formes::ListesDiverses,
                       DemandeListesDiverses(u"TbFamPrdt"_s, listes::PageListe)));
    T.push_back(Ouvrir(u"LnkPrdtsGestionSousFamClick"_s, formes::ListesDiverses,
                       DemandeListesDiverses(u"TbSFamPrdt"_s, listes::PageListe)));
    T.push_back(Ouvrir(u"LnkPrdtsGestUnitesClick"_s, formes::ListesDiverses,
                       DemandeListesDiverses(u"TbUnite"_s, listes::PageListe)));
}

} // namespace commandes
