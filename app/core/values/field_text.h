#pragma once
// A field of a query result as the forms show it: its text, empty for a
// null. Text stored in a binary column (comments, links, descriptions) is
// the engine's 8-bit text, as SQL writes it there, and reads back as such.

#include <QString>

#include "db/access/field.h"

QString TexteChamp(const TField &Field);
// The same text from the field's stored cell, for a reader that has found
// the cell already (Cell is Field.StoredCell() of the current record).
QString TexteChamp(const TField &Field, const TField::TStoredCell &Cell);
