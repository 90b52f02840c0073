#pragma once
// The statement of the product list: the visible products whose searched
// column begins with, or contains, the search text.

#include <QString>

struct TRechercheProduits {
    QString Texte;      // the search text, trimmed by the caller
    int Champ = 0;      // 0 designation, 1 internal reference, 2 external; -1 none chosen
    bool CommencePar = true;
    // The quick-entry copy always searches the designation.
    bool Designation = false;
};

// The fields of the list, query fields 0 to 18, with the spaces around them.
const QString &ChampsListeProduits();

QString RequeteListeProduits(const TRechercheProduits &Recherche);
