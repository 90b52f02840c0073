#pragma once
// The kinds of documents and of print jobs, by the numbers that the company's
// tables, the requests and the print database keep for them. The enum is
// unscoped, inside its namespace, so that a kind read back as a number
// compares with a name: IdTypeDocTrait == sortes::Devis.
//
// A print job's kind is a document kind (1 to 9) or a layout of one of the
// three families that follow, each of three layouts that the print database
// carries: the batch runs, the portrait lists, the landscape lists.

namespace sortes {

enum TSorteDoc : int {
    // No kind: the request form's searches over every kind.
    Aucune = 0,
    // The sales documents, then the orders placed with suppliers.
    // A credit note is stored as an invoice (app/core/values/credit_note.h):
    // Avoir names only its own code, numbering, titles and print settings.
    Facture = 1, Avoir = 2, Devis = 3, BonLivraison = 4, BonCommande = 5,
    // A supplier delivery note, which restocks; a purchase invoice, the
    // company's record of a supplier's invoice.
    Reappro = 8, FactureAchat = 9,
    // The batch runs of the request form and the cheque deposit slip.
    Lot = 100, LotB = 101, LotC = 102,
    // The product list.
    ListeProduits = 200, ListeProduitsB = 201, ListeProduitsC = 202,
    // The customer or supplier list, and the books.
    ListeTiers = 300, Livres = 301, ListeTiersC = 302,
};

// A commercial document (1 to 9), as opposed to a list or a run.
constexpr bool EstDocument(int Sorte) { return Sorte >= Facture && Sorte <= FactureAchat; }

// The kinds whose documents the invoice tables hold: no kind yet, an
// invoice, a credit note.
constexpr bool EnTablesFacture(int Sorte) { return Sorte >= Aucune && Sorte <= Avoir; }

} // namespace sortes

using sortes::TSorteDoc;
