/*
 * Supplies the request form's French wording for a document kind, as nineteen strings copied from
 * fixed tables. NomsDocument picks a row of kFactures by invoice wording or a row of kFixes by
 * document kind, and Remplir turns that row into a TNomsDoc. Texts and fields are matched by
 * position alone, so the table rows and the list in Remplir must keep the same order. Nothing is
 * kept between calls.
 */
#include "requests/request_form/document_nouns.h"

#include "app/core/values/document_kind.h"

#include <array>

namespace {

// The nineteen forms in the order of TNomsDoc's fields. An empty text is a
// form the source does not have.
using Formes = std::array<const char *, 19>;

// Invoices, by invoice wording 0 to 15. The irregular texts ("les quittance",
// the plural "Appel", wording 13 sharing wording 8's capitals) are the
// company's wordings as they have always read.
const std::array<Formes, 16> kFactures = {{
    {"Nouvelle facture", "facture", "factures", "Facture", "Factures", " - Recherche de factures non payées",
     "la facture", "une facture", "les factures", "La facture", "Les factures", "cette facture",
     "ces factures", "Cette facture", "Ces factures", "de la facture", "d'une facture", "de factures",
     "des factures"},
    {"Nouvelle facture pro-forma", "facture", "factures", "Facture", "Factures",
     " - Recherche de factures non payées", "la facture", "une facture", "les factures", "La facture",
     "Les factures", "cette facture", "ces factures", "Cette facture", "Ces factures", "de la facture",
     "d'une facture", "de factures", "des factures"},
    {"Nouvelle quittance", "quittance", "quittances", "Quittance", "Quittances",
     " - Recherche de quittances non payées", "la quittance", "une quittance", "les quittances",
     "La quittance", "Les quittances", "cette quittance", "ces quittances", "Cette quittance",
     "Ces quittances", "de la quittance", "d'une quittance", "de quittances", "des quittances"},
    {"Nouvelle quittance", "quittance", "quittances", "Quittance", "Quittances",
     " - Recherche de quittances non payées", "la quittance", "une quittance", "les quittances",
     "La quittance", "Les quittances", "cette quittance", "ces quittances", "Cette quittance",
     "Ces quittances", "de la quittance", "d'une quittance", "de quittances", "des quittances"},
    {"Nouvelle quittance", "quittance", "quittances", "Quittance", "Quittances",
     " - Recherche de quittances non payées", "la quittance", "une quittance", "les quittance",
     "La quittance", "Les quittances", "cette quittance", "ces quittances", "Cette quittance",
     "Ces quittances", "de la quittance", "d'une quittance", "de quittances", "des quittances"},
    {"Nouvel Appel de cotisation", "appel", "appels", "Appel", "Appel", " - Recherche d'appels non payés",
     "l'appel", "un appel", "les appels", "L'appel", "Les appels", "cet appel", "ces appels", "Cet appel",
     "Ces appels", "de l'appel", "d'un appel", "d'appels", "des appels"},
    {"Nouveau relevé", "relevé", "relevés", "Relevé", "Relevés", " - Recherche de relevés non payés",
     "le relevé", "un relevé", "les relevés", "Le relevé", "Les relevés", "ce relevé", "ces relevés",
     "Ce relevé", "Ces relevés", "du relevé", "d'un relevé", "de relevés", "des relevés"},
    {"Nouvel avis", "avis", "avis", "Avis", "Avis", " - Recherche d'avis non payés", "l'avis", "un avis",
     "les avis", "L'avis", "Les avis", "cet avis", "ces avis", "Cet avis", "Ces avis", "de l'avis",
     "d'un avis", "d'avis", "des avis"},
    {"Nouvelle note", "note", "notes", "Note de débit", "Notes de débit", " - Recherche de notes non payées",
     "la note", "une note", "les notes", "La note", "Les notes", "cette note", "ces notes", "Cette note",
     "Ces notes", "de la note", "d'une note", "de notes", "des notes"},
    {"Nouvelle note", "note", "notes", "Note d'honoraires", "Notes d'honoraires",
     " - Recherche de notes non payées", "la note", "une note", "les notes", "La note", "Les notes",
     "cette note", "ces notes", "Cette note", "Ces notes", "de la note", "d'une note", "de notes",
     "des notes"},
    {"Nouvel Appel de fonds", "appel", "appels", "Appel", "Appel", " - Recherche d'appels non payés",
     "l'appel", "un appel", "les appels", "L'appel", "Les appels", "cet appel", "ces appels", "Cet appel",
     "Ces appels", "de l'appel", "d'un appel", "d'appels", "des appels"},
    {"Nouveau loyer", "loyer", "loyers", "Loyer", "Loyers", " - Recherche de loyers non payés", "le loyer",
     "un loyer", "les loyers", "Le loyer", "Les loyers", "ce loyer", "ces loyers", "Ce loyer",
     "Ces loyers", "du loyer", "d'un loyer", "de loyers", "des loyers"},
    {"Nouvelle collecte", "collecte", "collectes", "Collecte", "Collectes",
     " - Recherche de collectes non payées", "la collecte", "une collecte", "les collectes",
     "La collecte", "Les collectes", "cette collecte", "ces collectes", "Cette collecte",
     "Ces collectes", "de la collecte", "d'une collecte", "de collectes", "des collectes"},
    {"Nouvelle note", "note", "notes", "Note de débit", "Notes de débit", " - Recherche de notes non payées",
     "la note", "une note", "les notes", "La note", "Les notes", "cette note", "ces notes", "Cette note",
     "Ces notes", "de la note", "d'une note", "de notes", "des notes"},
    {"Nouvelle quittance", "quittance", "quittances", "Quittance", "Quittances",
     " - Recherche de quittances non payées", "la quittance", "une quittance", "les quittances",
     "La quittance", "Les quittances", "cette quittance", "ces quittances", "Cette quittance",
     "Ces quittances", "de la quittance", "d'une quittance", "de quittances", "des quittances"},
    {"Nouvel honoraire", "honoraire", "honoraires", "Honoraire", "Honoraires",
     " - Recherche d'honoraires non payés", "l'honoraire", "un honoraire", "les honoraires",
     "L'honoraire", "Les honoraires", "cet honoraire", "ces honoraires", "Cet honoraire",
     "Ces honoraires", "de l'honoraire", "d'un honoraire", "d'honoraires", "des honoraires"},
}};

// Credit notes (named as invoices), quotes, delivery notes, purchase orders.
const std::array<Formes, 4> kFixes = {{
    {"Nouvelle facture", "facture", "factures", "Facture", "Factures", "", "la facture", "une facture",
     "les factures", "La facture", "Les factures", "cette facture", "ces facture", "Cette facture",
     "Ces factures", "de la facture", "d'une facture", "de factures", "des factures"},
    {"Nouveau devis", "devis", "devis", "Devis", "Devis", "", "le devis", "un devis", "les devis",
     "Le devis", "Les devis", "ce devis", "ces devis", "Ce devis", "Ces devis", "du devis", "d'un devis",
     "des devis", ""},
    {"Nouveau bon de livraison", "bon de livraison", "bons de livraison", "Bon de livraison",
     "Bons de livraison", "", "le bon de livraison", "un bon de livraison", "les bons de livraison",
     "Le bon de livraison", "Les bons de livraison", "ce bon de livraison", "ces bons de livraison",
     "Ce bon de livraison", "Ces bons de livraison", "du bon de livraison", "d'un bon de livraison",
     "de bons de livraison", "des bons de livraison"},
    {"Nouveau bon de commande", "bon de commande", "bons de commande", "Bon de commande",
     "Bons de commande", "", "le bon de commande", "un bon de commande", "les bons de commande",
     "Le bon de commande", "Les bons de commande", "ce bon de commande", "ces bons de commande",
     "Ce bon de commande", "Ces bons de commande", "du bon de commande", "d'un bon de commande",
     "de bons de commande", "des bons de commande"},
}};

// Copies one table row into a fresh TNomsDoc, text i going to the field whose address stands at
// place i of champs. A row with fewer than nineteen texts still compiles, since the array's tail
// is filled with null pointers, so a text dropped from the middle of a row silently moves every
// later form one field up.
TNomsDoc Remplir(const Formes &f)
{
    TNomsDoc n;
    // The order here is the contract with the tables: place 0 is NvStrNmDocSeulSng, place 18 is
    // D2StrDocNmArtPlr. In the first invoice row, place 11 thus puts "cette facture" into
    // CStrNmDocSeulSng. The addresses point into the local n and are good for this call only.
    QString *champs[] = {&n.NvStrNmDocSeulSng, &n.StrNmDocSeulSng,   &n.StrNmDocSeulPlr,
                         &n.UStrNmDocSeulSng,  &n.UStrNmDocSeulPlr,  &n.StrRechercheDocsNonPayes,
                         &n.StrDocNmArtSng,    &n.Str2DocNmArtSng,   &n.StrDocNmArtPlr,
                         &n.UStrDocNmArtSng,   &n.UStrDocNmArtPlr,   &n.CStrNmDocSeulSng,
                         &n.CStrNmDocSeulPlr,  &n.UCUStrDocNmArtSng, &n.UCUStrDocNmArtPlr,
                         &n.DStrDocNmArtSng,   &n.D2StrDocNmArtSng,  &n.DStrDocNmArtPlr,
                         &n.D2StrDocNmArtPlr};
    // The bound is the row's size, while champs takes its length from its own list, so a new form
    // must be added to both or the loop runs past champs or leaves a field empty. fromUtf8 keeps
    // accented texts such as "relevé" intact and turns a null pointer into an empty string.
    for (std::size_t i = 0; i < f.size(); ++i)
        *champs[i] = QString::fromUtf8(f[i]);
    return n;
}

} // namespace

// Chooses the table by kind first and looks at Nommage for invoices only. Kind 1 with wording 5
// gives the row that starts "Nouvel Appel de cotisation"; kind 4 gives the delivery note row
// whatever the wording. The result is a copy, so changing it does not touch the tables.
TNomsDoc NomsDocument(TSorteDoc TypeDoc, int Nommage)
{
    // The range test has to come before the subscript, because operator[] on std::array does not
    // check its index. Wordings 0 to 15 pass; -1 or 16 gives a TNomsDoc of empty strings, not the
    // plain "facture" row.
    if (TypeDoc == sortes::Facture)
        return Nommage >= 0 && Nommage < int(kFactures.size()) ? Remplir(kFactures[Nommage]) : TNomsDoc{};
    // The kinds from Avoir to BonCommande must stay four consecutive values starting at 2, as the
    // subtraction turns them into rows 0 to 3. A quote, kind 3, reads row 1, "Nouveau devis". A
    // kind inserted in this range needs a row at the same place.
    if (TypeDoc >= sortes::Avoir && TypeDoc <= sortes::BonCommande)
        return Remplir(kFixes[TypeDoc - 2]);
    // The remaining kinds end here with empty strings, so a caller that builds a sentence from
    // them must expect gaps.
    return {};
}
