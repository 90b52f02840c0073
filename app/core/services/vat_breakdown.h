#pragma once
// The VAT breakdown of a document and its totals, from its product lines and
// the rates of its VAT series: one computation, exact to the cent, for the
// editor's screen, the quick entry, the stored rows and the printed page.
//
// Basis "HT": per VAT code the sum of the totals before tax and its VAT at
// the rate. Basis "TTC": per code the sum of the totals including tax, the
// VAT it holds at the rate, and the rest before tax. The VAT of a rate is
// rounded once, to the cent, an exact half to the even cent, as the SQL
// ROUND of two arguments rounds it; never line by line.

#include <QString>
#include <map>
#include <vector>

#include "app/core/values/money.h"

class TBaseDossier;

// What the breakdown takes of a product line.
struct TLigneTaxable {
    int Code = 0;
    TMontant Ht, Ttc;
};

// A shown or stored amount, an empty text being 0; std::invalid_argument for
// a text that is no amount.
TMontant MontantAffiche(const QString &Texte);
// A line from the texts of its VAT code and totals, as stored or shown; an
// empty total is 0. std::invalid_argument for a text that is no amount.
TLigneTaxable LigneTaxable(const QString &Code, const QString &Ht, const QString &Ttc);
// The product lines of a document in a lines table (TbLW, TbLgFr...), IdDoc
// a quoted literal.
std::vector<TLigneTaxable> LignesTaxables(TBaseDossier &P, const QString &TableLignes, const QString &IdDoc);

// One row per VAT code, ordered by code.
struct TTauxVentile {
    int Code = 0;
    TMontant Taux; // percent, in hundredths
    TMontant Ht, Tva;
};

struct TVentilationTva {
    std::vector<TTauxVentile> Taux;
    TMontant Ht, Tva, Ttc;
};

// A code the rates do not hold counts at 0 %.
TVentilationTva VentilerTva(const std::vector<TLigneTaxable> &Lignes, const std::map<int, TMontant> &Taux, bool Ttc);

// The rates of a VAT series table, by code; std::invalid_argument when the
// register does not list the series.
std::map<int, TMontant> TauxDeSerie(TBaseDossier &P, const QString &Serie);

// The statements that empty the scratch table TbStTva and fill it with the
// breakdown's rows, amounts in the form the separator setting asks for.
QStringList RemplissageTbStTva(const TVentilationTva &V, const QString &OkDecimalThousandYN);
