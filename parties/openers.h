#pragma once
// Puts the forms of the customers and suppliers in the table of openers,
// under their class names, with their request fields, and lists their
// start-up entries. The only file that names them for the rest of the
// program.

#include <QString>
#include <vector>

#include "app/core/openers/form_openers.h"

// The main window's request fields; the forms of other folders open the
// list with a TOuvertureListeTiers (app/core/openers/hand_overs.h).
namespace tiers::requete {
// The page shown first: "sTabSheet1" the list, "sTabSheet2" the card.
inline const QString ActivePage = QStringLiteral("ActivePage");
inline const QString TypSai = QStringLiteral("TypSai");
inline const QString IdTypeTiersTrait = QStringLiteral("IdTypeTiersTrait");
inline const QString TypeOuvertureTiers = QStringLiteral("TypeOuvertureTiers");
inline const QString FRM_RETOUR = QStringLiteral("FRM_RETOUR");
} // namespace tiers::requete

std::vector<TStartupForm> RegisterPartiesForms();
