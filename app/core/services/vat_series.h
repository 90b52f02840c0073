#pragma once
// The VAT series table a document takes when the company schedules a change
// of rates: the current one unless a change is scheduled ("Y") and either its
// switch day is more than 500 days past or the document is dated after it.

#include <QDate>
#include <QString>

struct TChangementTva {
    QString Actuelle, Attente, GererYN, An, Mois, Jour;
};

// std::invalid_argument when the switch day does not make a date.
QString ChoixSerieTva(const TChangementTva &Chgt, const QDate &Aujourdhui, const QDate &DateDoc);
