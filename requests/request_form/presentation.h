#pragma once
// How the request form dresses itself for a request code: party and
// document nouns, tables, the fixed filter every search adds, captions, the
// selection panel, the tabs and the variable grid columns. A plain value,
// computed once at opening; the search and the routines read it.

#include <QString>
#include <array>

#include "app/core/values/document_kind.h"
#include "app/core/values/request_kind.h"
#include "requests/request_form/document_nouns.h"

// Which search tabs the request offers.
enum class TOngletsDemande {
    Tous,     // the six, starting on "Derniers Documents"
    NomDates, // "Nom + dates" only
    Dates,    // "Dates" only (the books)
};

// The selection panel under the tabs.
enum class TPanneauSelection {
    Cache,
    Ligne1,   // height 42: selection buttons and edition date
    Lignes2,  // height 82: also the drawee reference and the due date
    Resultat, // only the books' result line
};

struct TColonneVariable {
    QString Entete; // empty: the designed header stays
    bool Visible = false;
};

struct TPresentationDemande {
    // Party nouns and table; empty for a party side other than 1 or 2.
    QString STRG_NM_TIERS, STRG_NM_TIERS_PL, UP_STRG_NM_TIERS, UP_STRG_NM_TIERS_PL, UPP_STRG_NM_TIERS,
        UPP_STRG_NM_TIERS_PL, IdTbTiers;
    // Captions the party side gives the name tabs; empty keeps the designed.
    QString LibelleRechTiers, GbxChxDerniersOnglet, GbxOngletNomSimple, TabNom, LblNomSimple;

    TNomsDoc Noms;
    QString IdTbDocs, IdTbLngDocs;
    // The fixed filter, a whole SQL condition that every search of the
    // request adds; empty for none.
    QString Condition;

    // Empty when the code is outside 0 to 27: the designed captions stay.
    QString Caption, Entete;
    QString PremierChoix; // empty: the first-choice button is hidden
    QString LibelleValider;
    TPanneauSelection Panneau = TPanneauSelection::Cache;
    bool ColonneSelection = false;
    bool MultiSelection = false;
    bool RecherchePar = true;
    TOngletsDemande Onglets = TOngletsDemande::Tous;
    // "Date d'échéance..." as the date basis of "Nom + dates".
    bool BaseEcheance = false;
    // Columns 6 to 9, then 11.
    std::array<TColonneVariable, 4> Disp;
    bool ColonneEtat = false;
};

// Nommage is the company's invoice wording, IdDossier the decimal id of the
// open company file.
TPresentationDemande PresentationDemande(TTypeDemande TypeDde, TSorteDoc TypeDoc, TTypeTiers IntgIdTbTiers,
                                         const QString &TypeSousDde, int Nommage, const QString &IdDossier);
