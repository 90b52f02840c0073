#pragma once
// Reading a filled import template into the import table: the checks of the
// sheet, the rows from the template's first data row on, each value trimmed.
// A row whose value does not fit its column, holds a character the database
// cannot store, or a postcode or telephone that is not one, is refused whole
// and listed with its reason: nothing is cut or changed on the way.

#include <QString>
#include <QStringList>
#include <array>

#include "platform/sheet/sheet.h"

// 16 columns of 101 texts: row 0 the template's column names, rows 1 to 100
// the sheet's rows from the first data row on, in file order.
struct TTableImport {
    static constexpr int kLignes = 101;
    static constexpr int kColonnes = 16;
    std::array<std::array<QString, kColonnes>, kLignes> Cellules;

    // The sheet rows refused by the reading, "ligne N - reason", in file order;
    // their table rows stay empty.
    QStringList Refus;

    QString &operator()(int Ligne, int Colonne) { return Cellules.at(Ligne).at(Colonne); }
    const QString &operator()(int Ligne, int Colonne) const { return Cellules.at(Ligne).at(Colonne); }
    void Vider()
    {
        Cellules = {};
        Refus.clear();
    }
    // The sheet line (1-based, as spreadsheet programs number them) of a
    // table row.
    static int LigneFeuille(int Ligne);
};

// Product columns read by the insertion.
namespace colprdt {
inline constexpr int RefInterne = 0, RefExterne = 1, Designation = 2, Unite = 3, PrixAchat = 4, PrixVente = 5,
                     StockInventaire = 6, StockActuel = 7, TauxTva = 8, Titre = 9, Commentaire1 = 10;
}
// Customer and supplier columns.
namespace coltiers {
inline constexpr int RefExterne = 0, Civilite = 1, Nom = 2, Mail = 12;
}

// The sheet rows an import reads; a reading keeps the cells of no others.
int LignesFeuilleImport();

// The refusal message of a workbook that is not a template of the kind
// NomElementImport, or of one with more data rows than the table holds;
// empty when the sheet may be read.
QString ControleFeuilleImport(const sheet::ReadBook &Book, const QString &NomElementImport);

// The number text of a cell: "." as ",", no spaces, and "0" for anything
// that is not a number.
QString TexteNombre(const QString &Cell);
// The next free number as an empty reference takes it: four digits at least.
QString ReferenceParDefaut(int Prochain);

// Fills Table (emptied first) from the first sheet of Book for the kind
// IdxDoc (0, 1 customers and suppliers, 2 products). An empty reference takes
// the key its row will get: Prochain, the table's next free number, for the
// first row taken, and one more for each row after it, so that references
// stay unique. ArrondisPuGlob gives the decimals of the sale price.
void LireTableImport(const sheet::ReadBook &Book, int IdxDoc, int Prochain, int ArrondisPuGlob,
                     TTableImport &Table);

// Whether a table row is to be inserted: its name or designation is set.
bool LigneRenseignee(const TTableImport &Table, int Ligne);
