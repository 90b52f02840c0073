/*
 * Describes the export and import sheets and builds them in memory as sheet::Workbook values;
 * saving is left to the caller. ClasseurExport takes the field names from a query, lets
 * ClasseurExportVide lay out the heading, then appends one row per record through AddField.
 * ClasseurModele builds the empty template that the import later reads back. The heading rows are
 * added one by one, so their number must agree with kLigneChampsExport and kLigneColonnesModele.
 */
#include "tools/spreadsheet/sheet_layouts.h"

#include <QDate>

#include "app/core/values/field_text.h"
#include "db/access/field.h"
#include "db/access/stored_cells.h"
#include "db/query/query.h"

using namespace Qt::Literals::StringLiterals;

// Built at the first call and kept for the life of the program, so the returned reference stays
// valid. A new entry belongs at the end if the existing numbers are to keep their meaning.
const std::vector<TElementExport> &ElementsExport()
{
    static const std::vector<TElementExport> elements{
        {u"Liste Clients"_s, u"TbCLT"_s, u"Liste Clients"_s},
        {u"Liste Fournisseurs"_s, u"TbFR"_s, u"Liste Fournisseurs"_s},
        {u"Liste Produits"_s, u"TbPrdt"_s, u"Liste Produits"_s},
        {u"Liste Factures"_s, u"TbFre"_s, u"Liste Factures"_s},
        {u"Détail Lignes Factures"_s, u"TbLgFr"_s, u"Détail Factures"_s},
        {u"Liste Devis"_s, u"TbDev"_s, u"Liste Devis"_s},
        {u"Détail Lignes Devis"_s, u"TbLgDev"_s, u"Détail Devis"_s},
        {u"Liste Adresses Documents"_s, u"TbAdr"_s, u"Liste Adresses Documents"_s},
        {u"Liste Adresses Contacts"_s, u"TbAdrCtct"_s, u"Liste Adresses Contacts"_s},
    };
    return elements;
}

const std::vector<TElementImport> &ElementsImport()
{
    // Nom is written into the template and compared exactly on import, so changing it makes
    // templates already filled in unreadable. Item and Nom differ in their capitals and are not
    // interchangeable. The last figure equals the number of names ColonnesModele gives for the
    // kind.
    static const std::vector<TElementImport> elements{
        {u"Liste de clients"_s, u"Liste de Clients"_s, 13},
        {u"Liste de fournisseurs"_s, u"Liste de Fournisseurs"_s, 13},
        {u"Liste de produits"_s, u"Liste de Produits"_s, 14},
    };
    return elements;
}

// The position of a name is the column number used by the reading and the insertion, so reordering
// here means changing kColonnesTiers, kColonnesProduits, colprdt and coltiers too. An IdxDoc other
// than 2 gives the customer and supplier columns.
QStringList ColonnesModele(int IdxDoc)
{
    if (IdxDoc == 2)
        return {u"Ref_Interne"_s, u"Ref_Externe"_s, u"Designation"_s, u"Unite"_s, u"Prix Achat"_s,
                u"Prix Vente"_s, u"StockInventaire"_s, u"StockActuel"_s, u"Taux de Tva"_s, u"Titre"_s,
                u"Commentaire 1"_s, u"Commentaire 2"_s, u"Commentaire 3"_s, u"Commentaire 4"_s};
    return {u"Ref_Externe"_s, u"Civilite"_s, u"Nom"_s, u"Adresse 1"_s, u"Adresse 2"_s, u"Adresse 3"_s,
            u"Code Postal"_s, u"Ville"_s, u"Pays"_s, u"Telephone"_s, u"Fax"_s, u"Portable"_s, u"Adresse Mail"_s};
}

// Counts days from 30 December 1899, the usual zero of spreadsheet dates: 1 March 1900 gives 61.
// The result is whole, without a time of day.
double SerieDate(const QDate &Date) { return static_cast<double>(QDate(1899, 12, 30).daysTo(Date)); }

namespace {

// The record's cell (the field's StoredCell) gives its null flag, an
// integer's value and a text's bytes; the other kinds read through the
// getters.
void AddField(sheet::Row &row, const TField &field, const TField::TStoredCell &cell)
{
    // The field is asked for its null flag only when the stored cell cannot tell. A null still
    // adds an empty cell, without which the later values of the record would slide one column to
    // the left.
    if (cell.Kind == TField::TStoredKind::Null || (cell.Kind == TField::TStoredKind::Other && field.IsNull())) {
        row.AddText(QString());
        return;
    }
    switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
        // The cell holds a double, so integers beyond 2^53 lose their last digits:
        // 9007199254740993 becomes 9007199254740992.
        row.AddNumber(
            static_cast<double>(cell.Kind == TField::TStoredKind::Integer ? cell.Integer : field.AsLargeInt()));
        break;
    case ftBoolean:
        row.AddBoolean(field.AsBoolean());
        break;
    case ftDate:
        row.AddDate(field.AsDateTime());
        break;
    case ftTime:
        row.AddTime(field.AsDateTime());
        break;
    case ftDateTime:
    case ftTimeStamp:
        row.AddDateTime(field.AsDateTime());
        break;
    case ftFloat:
    case ftBCD:
    case ftCurrency:
        // Amounts stay numbers that the spreadsheet sums, shown with two decimals.
        row.AddNumber(field.AsFloat()).Decimals = 2;
        break;
    default:
        // Field types without a case of their own are written as text.
        row.AddText(TexteChamp(field, cell));
    }
}

} // namespace

sheet::Workbook ClasseurExportVide(const QStringList &Colonnes, const QString &NomElement, const QDate &Aujourdhui)
{
    sheet::Workbook book;
    sheet::Worksheet &ws = book.AddSheet(kFeuilleExport);
    // The two blank rows count: with them the column names fall on row 7, the value of
    // kLigneChampsExport. Adding or removing a heading row means changing that constant.
    ws.AddRow();
    ws.AddRow().AddText(u"EXPORT DE DONNÉES"_s).FontSize = 20;
    sheet::Row &element = ws.AddRow();
    element.AddText(u"Element Exporté: "_s).Width = 100;
    element.AddText(NomElement).Width = 100;
    ws.AddRow().AddText(u"Type"_s);
    sheet::Row &date = ws.AddRow();
    date.AddText(u"Date"_s);
    date.AddDate(SerieDate(Aujourdhui));
    ws.AddRow().AddText(u"Remarque"_s);
    ws.AddRow();
    sheet::Row &names = ws.AddRow();
    for (const QString &name : Colonnes)
        names.AddText(name).Bold = true;
    ws.PrintAreaColumn = 0;
    ws.PrintAreaRow = kLigneChampsExport;
    ws.RepeatColumn = 0;
    ws.RepeatRow = kLigneChampsExport;
    // One past the row of names: 8, where the first record goes.
    ws.FreezeRow = kLigneChampsExport + 1;
    return book;
}

// Moves Query to its first record and leaves it at the end. With no record the workbook still
// holds the heading and the field names.
sheet::Workbook ClasseurExport(TKLDQuery &Query, const QString &NomElement, const QDate &Aujourdhui)
{
    QStringList colonnes;
    for (int i = 0; i < Query.FieldCount(); ++i)
        colonnes << QString::fromStdString(Query.Fields(i).FieldName());
    sheet::Workbook book = ClasseurExportVide(colonnes, NomElement, Aujourdhui);
    sheet::Worksheet &ws = book.Sheets.front();
    // Each column's place in the record is found once for all the rows.
    TKLDStoredCells cells(Query);
    for (Query.First(); !Query.Eof(); Query.Next()) {
        // The stored cells belong to the current record, so they are read again after each Next
        // and before any call of Cell.
        cells.ReadRow();
        sheet::Row &row = ws.AddRow();
        row.Cells.reserve(static_cast<std::size_t>(Query.FieldCount()));
        for (int i = 0; i < Query.FieldCount(); ++i)
            AddField(row, Query.Fields(i), cells.Cell(i));
    }
    return book;
}

sheet::Workbook ClasseurModele(int IdxDoc, const QDate &Aujourdhui)
{
    sheet::Workbook book;
    sheet::Worksheet &ws = book.AddSheet(kFeuilleImport);
    ws.AddRow().AddText(u"IMPORTATION DE DONNÉES ~ Par séries de 100 élements max. ~ "_s).FontSize = 20;
    sheet::Row &element = ws.AddRow();
    element.AddText(u"Element importé: "_s).Width = 140;
    // ControleFeuilleImport looks for the kind in this very cell, row 1 and column 1 counted from
    // 0. An IdxDoc outside the list makes at() throw.
    element.AddText(ElementsImport().at(static_cast<std::size_t>(IdxDoc)).Nom).Width = 140;
    ws.AddRow().AddText(u"Type"_s);
    sheet::Row &date = ws.AddRow();
    date.AddText(u"Date préparation"_s);
    date.AddDate(SerieDate(Aujourdhui));
    ws.AddRow().AddText(u"Remarque >> Renseignez les données sous la ligne [100 lignes max] ..."_s);
    // This blank row brings the column names to row 6, which is kLigneColonnesModele; the import
    // reads its data from row 7.
    ws.AddRow();
    sheet::Row &names = ws.AddRow();
    for (const QString &name : ColonnesModele(IdxDoc))
        names.AddText(name).Bold = true;
    ws.PrintAreaColumn = 0;
    ws.PrintAreaRow = kLigneColonnesModele;
    ws.RepeatColumn = 0;
    ws.RepeatRow = kLigneColonnesModele;
    ws.FreezeRow = kLigneColonnesModele + 1;
    return book;
}
