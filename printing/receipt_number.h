#pragma once
// The serial number of donation receipts: the current year, " - " and a
// counter of at least four digits ("2026 - 0042"). The counter runs on
// across years; only the year follows the calendar.

#include <QString>
#include <optional>

QString NumeroRecuDon(const QString &Annee, int Compteur);

// The counter of a number as shown or typed: the whole number after its last
// " - " (the whole text without one), so that 10000 is followed by 10001.
// nullopt when that is not a number of digits fitting a 32-bit integer.
std::optional<int> CompteurRecuDon(const QString &Numero);
