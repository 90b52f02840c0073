#pragma once
// The request codes of the document request form (its TypeDde) and the two
// sides a party is on (IdTypeTiers, IntgIdTbTiers), by the numbers the
// requests, the forms and the tables keep for them. Unscoped enums inside
// their namespaces, as the document kinds are, so that a code read back as
// a number compares with a name: TypeDde == demandes::Reedition.

namespace demandes {

enum TTypeDemande : int {
    Paiement = 0, Relances = 1, Reedition = 2, Modification = 3, Validation = 4, CopieSur = 5,
    // The conversions.
    BlVersFacture = 6, FactureVersBl = 7, DevisVersFacture = 8,
    EnvoiMail = 9, Suppression = 10, AnnulationPaiement = 11, AnnulationValidation = 12,
    // The suppliers' payments and bills, the customers' bills, the books.
    TitrePaiementFrn = 13, ValidationPaiementsFrn = 14, TraitesFrn = 15, TraitesClts = 16,
    ReleveImpayes = 17, LivreDepenses = 18, LivreRecettes = 19, Inactive = 20, AnnulationPaiementFrn = 21,
    ReleveFrn = 22, ReleveFactures = 23, AnnulationTraitesClts = 24, AnnulationTraitesFrn = 25,
    // Modify or delete a restocking, a purchase invoice.
    ModifSupprReappro = 26, ModifSupprAchat = 27,
    Derniere = ModifSupprAchat,
};

} // namespace demandes

using demandes::TTypeDemande;

namespace sortes_tiers {

enum TTypeTiers : int { Clients = 1, Fournisseurs = 2 };

} // namespace sortes_tiers

using sortes_tiers::TTypeTiers;
