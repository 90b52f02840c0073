#pragma once
// The insertion of an import table: every taken row becomes a new customer,
// supplier or product, with the civilities and units it names created in
// their lists when missing. Everything runs in one transaction of the
// company database: a row that fails rolls back the whole import, so a file
// is either imported whole or not at all.

#include <QString>
#include <QStringList>
#include <array>
#include <stdexcept>

#include "tools/spreadsheet/import_reading.h"

class TPrincipal;

// A row that could not be inserted: its sheet line (0 for the company's
// stock setting) and the reason.
class EImportAnnule : public std::runtime_error {
public:
    EImportAnnule(int LigneFeuille, const QString &Raison);
    int LigneFeuille;
    QString Raison;
    // "Importation annulée : ligne N - reason".
    QString Message() const;
};

// The highest key of a party table (TbCLT, TbFR) or of TbPrdt plus 1; 1 for
// an empty table.
int ProchainNumeroTiers(TPrincipal &P, const QString &Table);
int ProchainNumeroProduit(TPrincipal &P);

// IdxDoc 0 customers into TbCLT, 1 suppliers into TbFR. Both insertions
// answer the number of rows inserted.
int InsererTiers(TPrincipal &P, int IdxDoc, const TTableImport &Table);

// The VAT texts of the file as the preview shows them and the rate code
// chosen for each (empty for none).
struct TEquivalencesTva {
    std::array<QString, 3> Textes;
    std::array<QString, 3> Codes;
    // The code of a row's VAT text: the first equal text's, else empty.
    QString CodePour(const QString &Texte) const;
};
// The first three VAT texts of the table, sorted without regard to case and
// without duplicates, the empty one included.
std::array<QString, 3> TextesTvaImport(const TTableImport &Table);

// Stock: "OUI" switches stock management on for the company and the
// products; the company's setting changes even when no row is inserted.
int InsererProduits(TPrincipal &P, const TTableImport &Table, const TEquivalencesTva &Tva, bool GererStock);

// The closing message: the closing line, how many rows were imported and each
// row refused by the reading with its reason.
QString BilanImport(int IdxDoc, int Importes, const QStringList &Refus);
