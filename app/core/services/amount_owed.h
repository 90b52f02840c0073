#pragma once
// What a sales or purchase document still owes, as its header row keeps it:
// the amount paid (TbDoc_Mtant_paye) and the rest due (TbDoc_Reste_du).
// Every write of the two columns takes them from here: a new document (the
// editor, the quick entry, a conversion), a payment in part or in full, its
// cancellation, and the reset of a document or of a whole statement when a
// payment no longer matches the total. So the two always add up to the
// total the document carries.

#include <QString>
#include <array>
#include <optional>
#include <utility>

#include "app/core/values/money.h"

struct TResteDu {
    std::optional<TMontant> Paye;  // none: no payment recorded (NULL)
    std::optional<TMontant> Reste; // none only for a document without a total
    bool operator==(const TResteDu &) const = default;
};

// Nothing paid, the whole total due: a document just written or converted,
// a payment cancelled, a payment reset because it no longer matches.
TResteDu SansPaiement(const std::optional<TMontant> &Total);
// A payment that leaves Reste to pay (0 when it settles the document): the
// rest of the total counts as paid.
TResteDu ApresPaiement(const TMontant &Total, const TMontant &Reste);

// The two columns with the text each takes between the quotes of a
// statement, empty (stored as NULL) for none.
std::array<std::pair<QString, QString>, 2> ColonnesResteDu(const TResteDu &R);
// The assignments of an UPDATE: "TbDoc_Mtant_paye = '', TbDoc_Reste_du = '12.50'".
QString AffectationsResteDu(const TResteDu &R);
// The unpaid state for every row an UPDATE reaches at once, each row's rest
// due its own total.
QString AffectationsSansPaiementParLigne();
