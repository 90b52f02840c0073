#pragma once
// The document kinds of the header step and the editor: where a kind is
// stored, whom it is made for, the settings that number and title it, and
// the captions its forms show (customer and invoice wordings included).

#include <QString>
#include <QStringList>
#include <optional>

#include "app/core/values/document_kind.h"
#include "app/core/values/request_kind.h"

struct TDocumentKind {
    TSorteDoc Kind;
    QString Code;          // "FR", "DV", ...
    QString HeaderTable;   // TbFre ...; empty for credit notes
    QString LinesTable;
    QString PartyTable;    // TbCLT or TbFR
    TTypeTiers PartyKind;
    QString StartColumn;   // start-number column of TbDoss, "-1" when none
    // Registry value / TbDoss column of the prefix and the suffix of the
    // visible number, of the title choice and of the title index; empty for
    // the kinds without a visible number.
    QString PrefixRegistry, PrefixColumn, SuffixRegistry, SuffixColumn;
    QString TitleChoiceRegistry, TitleIndexRegistry;
    QString PlainNoun;     // the title when the index is not a number
    QStringList Titles;    // the built-in titles, index 0 first
};

// The row of a kind, nullptr for a kind that no document has.
const TDocumentKind *DocumentKind(TSorteDoc Kind);

// The title of a kind at a title index (a text): the built-in title, the
// plain noun when the index is not a number, empty past the end.
QString TitreIntegre(TSorteDoc Kind, const QString &Index);

// The party captions of the header step.
struct TLibellesTiers {
    QString Nom;          // "client", "fournisseur", ...
    QString Choisir, Creer, Rechercher, Numero;
    QString DunNouveau, CeNouveau, LAppostLe, CeSeulmt;
};
// By kind and customer wording; nullopt for a customer wording outside 0-4
// (the designed captions stay).
std::optional<TLibellesTiers> LibellesTiers(TSorteDoc Kind, int IdNommageTiers);

// The document captions of the header step.
struct TLibellesDocument {
    QString Fenetre, Numero, Modele, Date, BandeCreation, BandeModification;
    QString Modification; // opens the refusal of a validated document
};
// By kind and, for invoices, invoice wording; nullopt for an invoice
// wording outside 0-15 or a kind without a header step.
std::optional<TLibellesDocument> LibellesDocument(TSorteDoc Kind, int IdNommageAffNomDoc);
