#pragma once
// The "yyyymmdd" date texts every date group and document row carries.

#include <QDate>
#include <QString>
#include <optional>

// The date of a "yyyymmdd" text (blanks around it allowed); nothing when it
// is not one that exists.
std::optional<QDate> DateAAAAMMJJ(const QString &Texte);
