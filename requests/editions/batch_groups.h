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

// Entry i of both lists is job entry i: first one per document of an
// unregistered party (party 0, its document id, its rest due, level, total),
// then one per registered party in id order (its id, its number of
// documents, the sums of the rests due and of the totals, the highest level).
struct TGroupesEdition {
    std::vector<int> DepIdTiers;
    std::vector<TLigneLot> Lignes;
    int Count() const { return static_cast<int>(DepIdTiers.size()); }
};

// The groups of the rows of TbCalcul.
TGroupesEdition ChargtTslGroupes(TPrincipal &Principal);
