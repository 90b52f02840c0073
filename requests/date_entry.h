#pragma once
// The date groups of the request forms: a day edit, a month combo of the
// twelve month names and a year combo, assembled as "yyyymmdd" and checked.
// Each form keeps its own messages and colours; what they share is here.

#include <QDate>
#include <QString>

#include "app/core/values/date_text.h"

#include "app/core/values/date_text.h"

namespace ui {
class ComboBox;
class Edit;
} // namespace ui

// The "yyyymmdd" text of a group: the day as typed (one digit gets its
// leading zero), the month of the combo's index, the year of its text.
QString TexteAAAAMMJJ(const ui::Edit &Jour, const ui::ComboBox &Mois, const ui::ComboBox &An);
// Fills a month combo with the month names and a year combo with Nombre
// years from Premiere, then selects the month and year of Date (the year
// only when listed).
void RemplirGroupeDate(ui::ComboBox &Mois, ui::ComboBox &An, int Premiere, int Nombre,
                       const QDate &Date);
// Shows Date in a group: two-digit day, month and year selected.
void AfficherDate(ui::Edit &Jour, ui::ComboBox &Mois, ui::ComboBox &An, const QDate &Date);
