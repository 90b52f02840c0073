#pragma once
// Puts the forms of the products and stock in the table of openers, under
// their class names, and lists their start-up entries; the product form is
// opened with a TOuvertureListeProduits (app/core/openers/hand_overs.h), the
// tree with arborescence::RetourClic. The only file that names them for the
// rest of the program.

#include <vector>

#include "app/core/openers/form_openers.h"

namespace produits {
// The product form, and its quick-entry copy.
inline const QString FormePrincipale = formes::ListeProduits;
inline const QString FormeSaisieRapide = formes::SelecteurProduitsRapide;
// The product form opened on a new product's card: registered with the card.
inline const QString FormeCreation = formes::FicheProduit;
// The products by family and sub-family.
inline const QString FormeArborescence = formes::ArborescenceProduits;
} // namespace produits

std::vector<TStartupForm> RegisterProductsForms();
