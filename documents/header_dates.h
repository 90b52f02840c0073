#pragma once
// Date rules of the document header: the "YYYYMMDD" texts, the window a
// document date must fall in, the ISO week, and (app/core/services/vat_series.h) the
// VAT series a document dated on a day takes.

#include <QDate>
#include <QString>

#include "app/core/values/date_text.h"
#include "app/core/services/vat_series.h"

// From 480 days before to 60 days after the reference day.
struct TFenetreDate {
    QDate Bas, Haut;
    bool Contient(const QDate &Date) const { return Date >= Bas && Date <= Haut; }
};
TFenetreDate FenetreDate(const QDate &Reference);

// The ISO 8601 week of a date, two digits.
QString SemaineIso(const QDate &Date);
