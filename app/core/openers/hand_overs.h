#pragma once
// What a form of one folder hands to a form of another when it opens it:
// a small typed struct carried in the opener request's typed slot
// (TFormRequest::Remettre), read by the opened form with a checked cast
// (TFormRequest::Remis) while it applies the request, and gone with the
// request. Inside one folder a form opens the other directly with its own
// struct; string request fields are only those the main window's commands
// set (form_openers.h).
//
// The hand-overs:
// - TDocumentAConvertir, a document to convert into another kind: the main
//   window's grid and the request form fill it, the conversion form reads it;
// - TPickedParty (pick_targets.h), a party to start a document with: the
//   party list's "Nouveau document" fills it, the header step reads it and
//   fills its party as a pick would;
// - TDocumentAOuvrir, a document to open: the print-or-modify choice fills
//   it, the header step reads it and opens the document;
// - TOuvertureListeTiers and TOuvertureListeProduits, the customer or
//   supplier list and the product list opened by the main window's commands
//   or a form of another folder (the header step, the line dialog, quick
//   entry, the donation receipt, the product card), so that no caller knows
//   the list's controls;
// - TOuverturePresentation, the document presentation form opened on a
//   kind and a zone by the main window;
// - TOuvertureCommentaire, the state and comment form opened on a document
//   of a grid by the main window and the request form.

#include <QString>

#include "app/core/values/document_kind.h"
#include "app/core/values/request_kind.h"

// The base of every hand-over, so that one slot carries any of them.
class THandOver {
public:
    virtual ~THandOver() = default;
};

// A hand-over of type T as the slot holds it.
template <typename T>
class THandOverOf final : public THandOver {
public:
    explicit THandOverOf(T V) : Valeur(std::move(V)) {}
    const T Valeur;
};

// The kinds a conversion goes from and to.
enum class TSorteConversion { Devis, BonLivraison, Facture };

// The kind's code as the converted document's address rows keep it
// (TbAdr_TypeDoc): "DV" quote, "BL" delivery note, "FR" invoice.
inline QString CodeSorte(TSorteConversion Sorte)
{
    static const char *const codes[] = {"DV", "BL", "FR"};
    return QString::fromLatin1(codes[static_cast<int>(Sorte)]);
}

// A stored document and the kinds it goes from and to.
struct TDocumentAConvertir {
    int IdDoc = 0;
    TSorteConversion Origine = TSorteConversion::Devis;
    TSorteConversion Destination = TSorteConversion::Facture;
    bool operator==(const TDocumentAConvertir &) const = default;
};

// A stored document to open in the header step.
struct TDocumentAOuvrir {
    TSorteDoc Sorte = sortes::Aucune;
    int IdDoc = 0;      // its number (TbDoc_NmIdDoc)
    QString Action;     // "M" modify; "C" enter a new one
    int IdTiers = 0;    // its party (TbDoc_NmIdCltFeur)
    bool Copie = false; // a copy of it as a new document
};

// How a list form enters the record it opens on, as its TypSai says it:
// left as the form has it, "INSERT", "UPDATE", "DELETE".
enum class TSaisieListe { Inchangee, Creation, Modification, Suppression };

inline QString CodeSaisie(TSaisieListe Saisie)
{
    static const char *const codes[] = {"", "INSERT", "UPDATE", "DELETE"};
    return QString::fromLatin1(codes[static_cast<int>(Saisie)]);
}

// What a pick of the customer or supplier list is for, by its opening code:
// none "", management "N", a document "D", a donor "DON".
enum class TModeTiers { Aucun, Gestion, Document, Donateur };

inline QString CodeMode(TModeTiers Mode)
{
    static const char *const codes[] = {"", "N", "D", "DON"};
    return QString::fromLatin1(codes[static_cast<int>(Mode)]);
}

// What the product form serves, by its opening code: management "N", the
// stock "S", a document line "D", a product to change "T".
enum class TModeProduits { Gestion, Stock, Document, Modification };

inline QString CodeMode(TModeProduits Mode)
{
    static const char *const codes[] = {"N", "S", "D", "T"};
    return QString::fromLatin1(codes[static_cast<int>(Mode)]);
}

// The customer or supplier form as the main window or another folder opens
// it: on its list, to pick a party for the caller (the pick comes back
// through the request's Cible), or on the card of a new party.
struct TOuvertureListeTiers {
    TTypeTiers IdTypeTiers = sortes_tiers::Clients;
    TModeTiers Mode = TModeTiers::Aucun;
    bool Fiche = false; // the card rather than the list
    TSaisieListe Saisie = TSaisieListe::Inchangee;
    QString Recherche; // the list's search text
    QString Nom;       // the new party's name on the card
    bool operator==(const TOuvertureListeTiers &) const = default;
};

// The product form as the main window or another folder opens it: on its
// list, to pick a product for the caller (back through Cible), or on a
// product's card.
struct TOuvertureListeProduits {
    TModeProduits Mode = TModeProduits::Gestion;
    bool Fiche = false; // the card rather than the list
    TSaisieListe Saisie = TSaisieListe::Inchangee;
    QString Recherche;   // the list's search text
    QString Designation; // the new product's designation
    int IdProduit = 0;   // the product shown on the card; 0 none
    bool operator==(const TOuvertureListeProduits &) const = default;
};

// The document presentation form opened on one zone of a kind's settings.
enum class TZonePresentation { Logo, Style, Emetteur, Pied };
struct TOuverturePresentation {
    TSorteDoc TypeDoc = sortes::Facture; // an invoice, a quote, a delivery note or an order
    TZonePresentation Zone = TZonePresentation::Logo;
    bool operator==(const TOuverturePresentation &) const = default;
};

// The state and comment form opened on a stored document of a grid, which
// it writes itself: a new comment, or the comment IdComt modified, with the
// state IdEtat chosen first. Without it the form hands its values back to
// the header step that asked (the request's Cible).
struct TOuvertureCommentaire {
    TSorteDoc IdTypeDoc = sortes::Facture;
    int IdRefDoc = 0;   // TbDoc_NmIdDoc
    int IdRefTiers = 0; // TbDoc_NmIdCltFeur
    bool Modification = false;
    int IdComt = 0;
    int IdEtat = 0;
    bool operator==(const TOuvertureCommentaire &) const = default;
};
