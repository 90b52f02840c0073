#pragma once
// The spreadsheets the export and import write: the list of tables exported,
// the three import kinds with their template columns, and the two layouts
// ("ExportDonnees", "ImportationDonnees") built without widgets.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/sheet/sheet.h"

class TKLDQuery;

struct TElementExport {
    QString Item;  // the list's entry
    QString Table; // exported whole
    QString Nom;   // the element name written in the sheet
};
// In list order; an entry's number is its index.
const std::vector<TElementExport> &ElementsExport();

struct TElementImport {
    QString Item;
    QString Nom; // NomElementImport, checked in the file
    int MaxColonne;
};
// 0 customers, 1 suppliers, 2 products.
const std::vector<TElementImport> &ElementsImport();
QStringList ColonnesModele(int IdxDoc);

inline const QString kFeuilleExport = QStringLiteral("ExportDonnees");
inline const QString kFeuilleImport = QStringLiteral("ImportationDonnees");
// The sheet row of the template's column names; data rows follow it.
inline constexpr int kLigneColonnesModele = 6;
// The row of the export sheet that holds the field names; the records follow.
inline constexpr int kLigneChampsExport = 7;

// A date as the sheet's date cells hold it.
double SerieDate(const QDate &Date);

// The export sheet of the records of Query (open, on its first record):
// the heading rows, the field names, one row per record, each field's cell
// of its type's kind.
sheet::Workbook ClasseurExport(TKLDQuery &Query, const QString &NomElement, const QDate &Aujourdhui);
// The export sheet before its records: the heading rows and the column
// names; the rows of the records follow.
sheet::Workbook ClasseurExportVide(const QStringList &Colonnes, const QString &NomElement, const QDate &Aujourdhui);
// The empty import template of a kind.
sheet::Workbook ClasseurModele(int IdxDoc, const QDate &Aujourdhui);
