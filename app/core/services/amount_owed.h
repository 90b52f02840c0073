#pragma once
// What a sales or purchase document still owes, as its header row keeps it:
// the amount paid (TbDoc_Mtant_paye), the rest due (TbDoc_Reste_du) and the
// payment flags that go with them, paid in full (TbDoc_PmtTotal_YN), in part
// (TbDoc_PmtPartiel_YN) and awaiting settlement (TbDoc_PmtAttente_YN). Every
// write of these columns takes them from here: a new document (the editor,
// the quick entry, a conversion), a payment in part or in full, its
// cancellation, the reset of a document or of a whole statement when a
// payment no longer matches the total, and the marks of the request form
// that move documents to awaiting or validated. So the amounts always add up
// to the total the document carries, and the flags always say the same.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "app/core/values/money.h"

// The payment flags of a header row, "Y" when set, "N" otherwise.
struct TDrapeauxPaiement {
    bool Total = false;
    bool Partiel = false;
    bool Attente = false;
    bool operator==(const TDrapeauxPaiement &) const = default;
};

struct TResteDu {
    std::optional<TMontant> Paye;  // none: no payment recorded (NULL)
    std::optional<TMontant> Reste; // none only for a document without a total
    TDrapeauxPaiement Drapeaux;
    bool operator==(const TResteDu &) const = default;
};

// Nothing paid, the whole total due, no flag set: a document just written or
// converted, a payment cancelled, a payment reset because it no longer
// matches.
TResteDu SansPaiement(const std::optional<TMontant> &Total);
// A payment that leaves Reste to pay (0 when it settles the document): the
// rest of the total counts as paid, the document is paid in full or in part
// and no longer awaits its settlement.
TResteDu ApresPaiement(const TMontant &Total, const TMontant &Reste);

// The columns with the text each takes between the quotes of a statement,
// empty (stored as NULL) for none.
using TColonnesPaiement = std::vector<std::pair<QString, QString>>;
TColonnesPaiement ColonnesResteDu(const TResteDu &R);
// The assignments of an UPDATE: "TbDoc_Mtant_paye = '', TbDoc_Reste_du =
// '12.50', TbDoc_PmtTotal_YN = 'N', ...".
QString AffectationsResteDu(const TResteDu &R);
// The unpaid state for every row an UPDATE reaches at once, each row's rest
// due its own total.
QString AffectationsSansPaiementParLigne();

// The marks of the request form, which leave the amounts as they are: a
// document awaiting its settlement once its bill or statement is printed, a
// supplier payment validated (paid in full and awaiting), the awaiting
// state lifted when its statement is cancelled.
enum class TMarquePaiement { EnAttente, PaiementValide, FinAttente };
TColonnesPaiement ColonnesMarque(TMarquePaiement Marque);
QString AffectationsMarque(TMarquePaiement Marque);
