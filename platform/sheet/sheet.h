#pragma once
// Spreadsheet files: a workbook built in memory, written as XLSX, ODS or the
// 97-2003 format (.xls), and the texts of a workbook read back from XLSX or
// ODS.
//
//   sheet::Workbook book;
//   sheet::Worksheet &ws = book.AddSheet(u"ExportDonnees"_s);
//   ws.AddRow().AddText(u"Titre"_s).FontSize = 20;
//   ws.AddRow().AddDate(45000.0);
//   ws.PrintAreaRow = 7; ws.RepeatRow = 7; ws.FreezeRow = 8;
//   sheet::WriteWorkbook(book, path);          // the format from the name
//
//   const sheet::ReadBook read = sheet::ReadWorkbook(path);
//   read.Sheets.at(0).Text(7, 2);               // row 8, column C
//
// Writing goes to a temporary file beside the target, renamed into place
// once complete: a failure leaves no partial file. A sheet beyond what the
// .xls format holds (65,536 rows, 256 columns, 32,767 characters a cell) is
// refused before any file is made. Reading works in memory
// and never writes to disk. A file read is outside input: its parts are
// bounded (entries, uncompressed size, cells) and anything else fails with
// SheetError.

#include <QString>
#include <map>
#include <stdexcept>
#include <vector>

namespace sheet {

class SheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Dates, times and date-times are numbers: days since 1899-12-30, the time
// of day as the fraction (the serial the formats and the engine share).
enum class CellKind { Text, Number, Boolean, Date, Time, DateTime };

struct Cell {
    CellKind Kind = CellKind::Text;
    QString Text;
    double Number = 0;
    bool Boolean = false;
    // 0: the default size.
    double FontSize = 0;
    bool Bold = false;
    // Width of the cell's column in pixels; 0 leaves the column as it is.
    int Width = 0;
    // A number shown with this many decimals (an amount: 2); -1 as it comes.
    int Decimals = -1;
};

struct Row {
    std::vector<Cell> Cells;

    Cell &AddText(const QString &Text);
    // A text made for the cell is moved into it.
    Cell &AddText(QString &&Text);
    Cell &AddNumber(double Value);
    Cell &AddBoolean(bool Value);
    Cell &AddDate(double Serial);
    Cell &AddTime(double Serial);
    Cell &AddDateTime(double Serial);
};

struct Worksheet {
    QString Name;
    std::vector<Row> Rows;
    // Zero-based; -1 for none. The print area runs from its start to the last
    // row and column written.
    int PrintAreaColumn = -1, PrintAreaRow = -1;
    int RepeatColumn = -1, RepeatRow = -1;
    // The first row below the frozen panes.
    int FreezeRow = -1;

    Row &AddRow();
};

struct Workbook {
    std::vector<Worksheet> Sheets;

    Worksheet &AddSheet(const QString &Name);
};

enum class Format { Xlsx, Ods, Xls };

// ".ods" (any case) is ODS, ".xls" the 97-2003 format; anything else XLSX.
Format FormatOfPath(const QString &Path);

void WriteWorkbook(const Workbook &Book, const QString &Path);
void WriteWorkbook(const Workbook &Book, const QString &Path, Format Kind);

// A worksheet as read: the text of each non-empty cell, placed by its
// reference. Numbers read as the file stores them ("12.5"), booleans as "1"
// or "0".
struct ReadSheet {
    QString Name;
    std::map<int, std::map<int, QString>> Cells;
    // The last row holding a cell, kept or not; -1 for none.
    int LastRow = -1;

    // One past the last row holding a cell.
    int RowCount() const;
    // One past the last column holding a cell in that row (0 for none).
    int CellCount(int Row) const;
    // Empty when the cell is absent.
    QString Text(int Row, int Column) const;
};

struct ReadBook {
    std::vector<ReadSheet> Sheets;
};

// The limits of what a file may make the reader hold.
inline constexpr qint64 kMaxEntrySize = 50LL * 1024 * 1024;
inline constexpr qint64 kMaxEntries = 1000;
inline constexpr qint64 kMaxCells = 2'000'000;
inline constexpr int kMaxRows = 1'048'576;
inline constexpr int kMaxColumns = 16'384;

// The format from the name, as for writing; an .xls file is refused, not
// read. Cells of rows from KeepRows on
// are not kept, only counted in RowCount: a reader that refuses long files
// learns their length without holding them.
ReadBook ReadWorkbook(const QString &Path, int KeepRows = kMaxRows);

} // namespace sheet
