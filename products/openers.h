#pragma once
// Puts the forms of the products and stock in the table of openers, under
// their class names, with their request fields, and lists their start-up
// entries. The only file that names them for the rest of the program.

#include <vector>

#include "app/core/openers/form_openers.h"

namespace produits {
// The product form, and its quick-entry copy.
inline const QString FormePrincipale = QStringLiteral("TFrmChxLwPrdt");
inline const QString FormeSaisieRapide = QStringLiteral("TZFrmChxLwPrdt");
// The product form opened on a new product's card: registered with the card.
inline const QString FormeCreation = formes::FicheProduit;
// The products by family and sub-family.
inline const QString FormeArborescence = formes::ArborescenceProduits;

// Request fields of the main window's commands and of the tree, "sTabSheet1"
// the card, "sTabSheet2" the list; the forms of other folders open the
// product form with a TOuvertureListeProduits (app/core/openers/hand_overs.h).
inline const QString ActivePage = QStringLiteral("ActivePage");
inline const QString IdCTableTiers = QStringLiteral("IdCTableTiers");
inline const QString TypeOuverture = QStringLiteral("TypeOuverture");
inline const QString TypSai = QStringLiteral("TypSai");
inline const QString MdfExterne = QStringLiteral("MdfExterne");
// The tree's caller: "L" the line dialog, "M" the main window.
inline const QString RetourClic = QStringLiteral("RetourClic");
} // namespace produits

std::vector<TStartupForm> RegisterProductsForms();
