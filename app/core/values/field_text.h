#pragma once
// A field of a query result as the forms show it: its text, empty for a
// null. Text stored in a binary column (comments, links, descriptions) is
// the engine's 8-bit text, as SQL writes it there, and reads back as such.

#include <QString>
#include <optional>

#include "app/core/values/money.h"
#include "db/access/field.h"

QString TexteChamp(const TField &Field);
// The same text from the field's stored cell, for a reader that has found
// the cell already (Cell is Field.StoredCell() of the current record).
QString TexteChamp(const TField &Field, const TField::TStoredCell &Cell);

// The amount a stored number holds (a FLOAT column read back): the cents
// that were written, or a value of more decimals to the cent, half away
// from zero; nothing for a null field or a value that is no amount (not
// finite, out of range).
std::optional<TMontant> MontantChamp(const TField &Field);
