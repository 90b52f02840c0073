#pragma once
// The nineteen forms of a document kind's noun that the request form puts in
// its captions and messages ("facture", "les factures", "cette facture",
// "d'une facture" ...). For invoices they follow the company's invoice
// wording; for the other kinds they are fixed; purchase kinds have none.

#include <QString>

#include "app/core/values/document_kind.h"

struct TNomsDoc {
    QString NvStrNmDocSeulSng;       // "Nouvelle facture"
    QString StrNmDocSeulSng;         // "facture"
    QString StrNmDocSeulPlr;         // "factures"
    QString UStrNmDocSeulSng;        // "Facture"
    QString UStrNmDocSeulPlr;        // "Factures"
    QString StrRechercheDocsNonPayes; // " - Recherche de factures non payées"
    QString StrDocNmArtSng;          // "la facture"
    QString Str2DocNmArtSng;         // "une facture"
    QString StrDocNmArtPlr;          // "les factures"
    QString UStrDocNmArtSng;         // "La facture"
    QString UStrDocNmArtPlr;         // "Les factures"
    QString CStrNmDocSeulSng;        // "cette facture"
    QString CStrNmDocSeulPlr;        // "ces factures"
    QString UCUStrDocNmArtSng;       // "Cette facture"
    QString UCUStrDocNmArtPlr;       // "Ces factures"
    QString DStrDocNmArtSng;         // "de la facture"
    QString D2StrDocNmArtSng;        // "d'une facture"
    QString DStrDocNmArtPlr;         // "de factures"
    QString D2StrDocNmArtPlr;        // "des factures"
};

// The forms of kind TypeDoc: invoices (1) under the invoice wording Nommage
// (0 to 15), credit notes (2, named as invoices), quotes, delivery notes and
// purchase orders; every form empty for any other kind or wording.
TNomsDoc NomsDocument(TSorteDoc TypeDoc, int Nommage);
