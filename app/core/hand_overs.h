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
//   supplier list and the product list opened by a form of another folder
//   (the header step, the line dialog, quick entry, the donation receipt, the
//   product card): the list reads them instead of the main window's request
//   fields, so that no caller knows the list's controls.

#include <QString>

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

// A stored document and the kinds it goes from and to ("DV" quote, "BL"
// delivery note, "FR" invoice).
struct TDocumentAConvertir {
    int IdDoc = 0;
    QString StrOrg;
    QString StrDest;
    bool operator==(const TDocumentAConvertir &) const = default;
};

// A stored document to open in the header step.
struct TDocumentAOuvrir {
    int Sorte = 0;      // the document kind (1 invoice, 3 quote, ...)
    int IdDoc = 0;      // its number (TbDoc_NmIdDoc)
    QString Action;     // "M" modify; "C" enter a new one
    int IdTiers = 0;    // its party (TbDoc_NmIdCltFeur)
    bool Copie = false; // a copy of it as a new document
};

// The customer or supplier form as another folder opens it: on its list,
// to pick a party for the caller (the pick comes back through the request's
// Cible), or on the card of a new party.
struct TOuvertureListeTiers {
    int IdTypeTiers = 1;   // 1 customers, 2 suppliers
    QString Mode;          // what a pick is for: "D" a document, "DON" a donor
    bool Fiche = false;    // the card rather than the list
    bool Creation = false; // the form creates a party ("INSERT")
    QString Recherche;     // the list's search text
    QString Nom;           // the new party's name on the card
    QString RetourTable;   // the caller's table of such parties ("TbFR")
    QString FrmDde;        // the caller ("LwChxPrdt")
};

// The product form as another folder opens it: on its list, to pick a
// product for the caller (back through Cible), or on a product's card.
struct TOuvertureListeProduits {
    QString Mode;          // what it serves: "D" a document line, "T" a product to change
    bool Fiche = false;    // the card rather than the list
    bool Creation = false; // a new product ("INSERT")
    QString Recherche;     // the list's search text
    QString Designation;   // the new product's designation
    int IdProduit = 0;     // the product shown on the card; 0 none
};
