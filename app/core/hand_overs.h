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
//   it, the header step reads it and opens the document.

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
