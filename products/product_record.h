#pragma once
// The product row of TbPrdt as the product forms and the line readers see
// it: 104 columns in a fixed order. A card edit's Tag is the position of the
// column it edits, and the line dialog reads the row by position, so a
// column may be neither moved nor inserted.

#include <QString>
#include <vector>

// Every column of TbPrdt, in the order of its definition.
const std::vector<QString> &ColonnesTbPrdt();
// The position of a column, -1 for a name that is not one.
int PositionColonnePrdt(const QString &Colonne);
