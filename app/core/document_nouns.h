#pragma once
// The nineteen forms of a document kind's noun that the request form puts in
// its captions and messages ("facture", "les factures", "cette facture",
// "d'une facture" ...). For invoices they follow the company's invoice
// wording; for the other kinds they are fixed; purchase kinds have none.

#include <QString>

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
