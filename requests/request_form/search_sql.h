#pragma once
// The statement of a search of the request form, from the active tab and its
// criteria, as plain values: every value typed by the user or taken from the
// party label enters as a quoted literal with its apostrophes doubled.

#include <QString>
#include <optional>
#include <utility>

#include "app/core/values/money.h"
#include "requests/request_form/presentation.h"

// The tabs, in their order (the form's IdChoixTabulDde).
enum TOngletRecherche : int {
    ongDerniers = 0,
    ongNom = 1,
    ongDates = 2,
    ongMontants = 3,
    ongPiece = 4,
    ongNomDates = 5,
};

struct TCriteresRecherche {
    int Onglet = ongDerniers;
    QString RbtSelTop = QStringLiteral("21,1");
    // The chosen party: an id, "[non enregistré]", "*" or "%".
    QString LblIdClt;
    QString NomRech, NomRechBis, Piece; // as typed
    QString DateDuIso, DateAuIso;       // "Dates"
    QString DateDuIsoBis, DateAuIsoBis; // "Nom + dates"
    bool DateEcheanceBis = false;       // "Date d'échéance..." selected
    QString StrEcartMoins, StrEcartPlus; // "1234.50"
};

inline const QString kNonEnregistre = QStringLiteral("[non enregistré]");

// The statement; for the books (requests 18 and 19) on "Dates" the list of
// the period without order. The "*" party of "Nom + dates" reads as "%".
QString RecuperationSqlStr(TTypeDemande TypeDde, const TPresentationDemande &P, const TCriteresRecherche &C);
// The books' summary: count, sums before tax, of VAT and with tax.
QString SyntheseLivres(const TPresentationDemande &P, const TCriteresRecherche &C);

// The bounds of an amount search with a margin of Pourcent (0, 1, 5, 10 or
// 20), exact to the cent, half away from zero, the lower first even for a
// negative amount.
std::pair<TMontant, TMontant> BornesMontant(TMontant Montant, int Pourcent);
