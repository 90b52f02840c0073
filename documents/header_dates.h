#pragma once
// Date rules of the document header: the "YYYYMMDD" texts, the window a
// document date must fall in, the due date of a payment term and the VAT
// series a document dated on a day takes.

#include <QDate>
#include <QString>
#include <optional>

#include "app/core/date_text.h"

// From 480 days before to 60 days after the reference day.
struct TFenetreDate {
    QDate Bas, Haut;
    bool Contient(const QDate &Date) const { return Date >= Bas && Date <= Haut; }
};
TFenetreDate FenetreDate(const QDate &Reference);

// The ISO 8601 week of a date, two digits.
QString SemaineIso(const QDate &Date);

// The series table of a document: the current one unless a change is
// scheduled ("Y") and either its switch day is more than 500 days past or
// the document is dated after it. std::invalid_argument when the switch
// day does not make a date.
struct TChangementTva {
    QString Actuelle, Attente, GererYN, An, Mois, Jour;
};
QString ChoixSerieTva(const TChangementTva &Chgt, const QDate &Aujourdhui, const QDate &DateDoc);
