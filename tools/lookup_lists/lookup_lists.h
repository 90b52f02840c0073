#pragma once
// The nine lookup tables of the shared list layout (IdRef, Designation,
// ValeurC, Visible, Bloque, ValeurB, Supress, ValInt) that the lookup list
// editor maintains: their titles, their labels and what a deletion checks.

#include <QString>
#include <vector>

class TPrincipal;

struct TListeDiverse {
    QString Table;
    QString Titre;
    QString LibelleDesignation;
    QString Refus;
    QString Confirmation;
};

// The entry of a table code; nullptr for a code outside the nine, which
// never reaches a statement.
const TListeDiverse *TrouverListeDiverse(const QString &Table);

// The text refusing the deletion of row Code of the table when something
// still uses it, after the checks in their order; the empty text when
// nothing does. A failed check counts as a use. Sub-families check their
// family combo first (the form's part) and then their products here.
QString RefusSuppressionListe(TPrincipal &P, const TListeDiverse &Liste, const QString &Code);
// The rows of sales representatives are not deleted here.
bool ListeSansSuppression(const TListeDiverse &Liste);
