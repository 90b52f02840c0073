#pragma once
// The "yyyymmdd" texts that the date groups of the forms assemble.

#include <QDate>
#include <QString>
#include <optional>

// The date of a "yyyymmdd" text (blanks around it aside); nothing when it is
// not one that exists.
std::optional<QDate> DateAAAAMMJJ(const QString &Texte);
