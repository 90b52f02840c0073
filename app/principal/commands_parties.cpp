// Customer, supplier and product commands, with the lookup lists of products.

#include "app/principal/commands_groups.h"
#include "app/core/form_openers.h"

using namespace Qt::Literals::StringLiterals;

namespace commandes {

namespace {

const QString kTiers = u"TFrmChxLw"_s;
const QString kProduits = u"TFrmChxLwPrdt"_s;

// The customer or supplier form for management: the card of a new record,
// or the list, where records are changed and deleted.
TFormRequest Tiers(int TypeTiers, bool Fiche)
{
    return {{u"ActivePage"_s, Fiche ? u"sTabSheet2"_s : u"sTabSheet1"_s},
            {u"TypSai"_s, u"INSERT"_s},
            {u"IdTypeTiersTrait"_s, QString::number(TypeTiers)},
            {u"TypeOuvertureTiers"_s, u"N"_s}};
}

TFormRequest Produits(bool Fiche, const QString &TypeOuverture, const QString &TypSai)
{
    return {{u"ActivePage"_s, Fiche ? u"sTabSheet1"_s : u"sTabSheet2"_s},
            {u"IdCTableTiers"_s, u"TbPrdt"_s},
            {u"TypeOuverture"_s, TypeOuverture},
            {u"TypSai"_s, TypSai}};
}

} // namespace

void TiersEtProduits(std::vector<TCommande> &T)
{
    T.push_back(Ouvrir(u"PpalToolBtnNvCltClick"_s, formes::FicheTiers, Tiers(1, true)));
    for (const QString &nom : {u"LnkClientModifierClick"_s, u"LnkClientEditionsClick"_s,
                               u"LnkClientSupprimerClick"_s})
        T.push_back(Ouvrir(nom, kTiers, Tiers(1, false)));
    T.push_back(Ouvrir(u"PpalToolBtnNvFeurClick"_s, formes::FicheTiers, Tiers(2, true)));
    for (const QString &nom : {u"LnkFournModifierClick"_s, u"LnkFournEditionsClick"_s,
                               u"LnkFournSupprimerClick"_s})
        T.push_back(Ouvrir(nom, kTiers, Tiers(2, false)));
    // The supplier list for deleting, without an opening mode.
    T.push_back(Ouvrir(u"SupprimFrnClick"_s, kTiers,
                       {{u"ActivePage"_s, u"sTabSheet1"_s}, {u"TypSai"_s, u"DELETE"_s}, {u"IdTypeTiersTrait"_s, u"2"_s}}));

    T.push_back(Ouvrir(u"PalToolBtnNvPrdtClick"_s, formes::FicheProduit, Produits(true, u"N"_s, u"INSERT"_s)));
    T.push_back(Ouvrir(u"LnkPrdtsModifierClick"_s, kProduits, Produits(false, u"N"_s, u"UPDATE"_s)));
    T.push_back(Ouvrir(u"LnkPrdtsSupprimerClick"_s, kProduits, Produits(false, u"N"_s, u"DELETE"_s)));
    T.push_back(Ouvrir(u"LnkPrdtsMajStkClick"_s, kProduits, Produits(false, u"S"_s, u"UPDATE"_s)));
    T.push_back(Ouvrir(u"Arborescence1Click"_s, formes::ArborescenceProduits, {{u"RetourClic"_s, u"M"_s}}));

    T.push_back(Ouvrir(u"LnkPrdtsGestFamClick"_s, formes::ListesDiverses,
                       DemandeListesDiverses(u"TbFamPrdt"_s, listes::PageListe)));
    T.push_back(Ouvrir(u"LnkPrdtsGestionSousFamClick"_s, formes::ListesDiverses,
                       DemandeListesDiverses(u"TbSFamPrdt"_s, listes::PageListe)));
    T.push_back(Ouvrir(u"LnkPrdtsGestUnitesClick"_s, formes::ListesDiverses,
                       DemandeListesDiverses(u"TbUnite"_s, listes::PageListe)));
}

} // namespace commandes
