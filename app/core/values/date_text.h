#pragma once
// The "yyyymmdd" text that every date group of the forms assembles, and the
// date it stands for.

#include <QDate>
#include <QString>
#include <optional>

// The date of a "yyyymmdd" text (blanks around it allowed); nothing when it
// is not eight digits making a day that exists.
std::optional<QDate> DateAAAAMMJJ(const QString &Texte);
