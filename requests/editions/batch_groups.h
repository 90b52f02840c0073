#pragma once
// What one batch edition run of the request form carries from its checks to
// its print run and follow-ups: the edition (and due) dates, and the job
// entries grouped by customer or supplier from the selection table TbCalcul.

#include <QString>
#include <vector>

#include "app/core/openers/print_request.h"

class TPrincipal;

struct TDatesEdition {
    QString DateDocIso;  // "YYYY-MM-DD"
    QString DateDocStd;  // "DD/MM/YYYY"
    QString DateMoisDoc, DateAnneeDoc;
    QString DateEchIso, DateEchStd; // bills only
};

// One job entry of the run: its party (0 for one without a card, whose one
// document the entry then prints) and what the entry carries.
struct TGroupeEdition {
    int IdTiers = 0;
    TLigneLot Ligne;
    bool operator==(const TGroupeEdition &) const = default;
};
// First one entry per document of an unregistered party (its document id,
// level and total), then one per registered party in id order (its number of
// documents, the sum of their totals, the highest level).
using TGroupesEdition = std::vector<TGroupeEdition>;

// The groups of the rows of TbCalcul.
TGroupesEdition ChargtTslGroupes(TPrincipal &Principal);
