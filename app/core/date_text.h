#pragma once
// Dates typed as "yyyymmdd" text, as the date groups of the forms assemble
// them.

#include <QDate>
#include <QString>
#include <optional>

// The date of a "yyyymmdd" text (blanks around it ignored); nothing when it
// is not one that exists.
std::optional<QDate> DateAAAAMMJJ(const QString &Texte);
