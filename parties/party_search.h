#pragma once
// The statements of the customer and supplier list: the search on the
// visible rows, and the evaluation and icon set from the list.

#include <QString>

namespace tiers {

enum class ModeRecherche {
    APartirDe, // the text begins the name (or the number, for digits)
    Contient,  // the text stands anywhere in the name
};

// The list statement for the search text on Table. The accented é, è, à
// and ê match any run of characters; a "%" or "_" the user typed matches
// itself.
QString RequeteListeTiers(const QString &Table, const QString &Texte, ModeRecherche Mode);

// What the list's menus set on a party.
enum class NoteTiers { Evaluation, Icone };

// The UPDATE of one party's evaluation or icon; IdLigne must be an integer
// (std::invalid_argument otherwise), since it comes from the grid.
QString RequeteNoteTiers(const QString &Table, NoteTiers Note, int Valeur, const QString &IdLigne);

} // namespace tiers
