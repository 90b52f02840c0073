/*
 * Builds workbooks in memory, sends them to the writer of the chosen format and finds cells in
 * workbooks read back. The Add methods fill plain vectors, which WriteWorkbook passes on
 * unchanged. It opens a replacing device, lets the format's writer fill the temporary file and
 * commits at the end, so an exception on the way skips the commit. The detail functions at the end
 * are the common ground of the formats: column counts, widths and letters, number texts, and the
 * refusals, which come out as SheetError.
 */
#include "platform/sheet/sheet.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/folders/replacing_device.h"
#include "platform/sheet/sheet_formats.h"

namespace sheet {

namespace {

// The reference points into the row's vector and holds until the next cell is added to that row,
// so set the cell's properties at once. References from AddRow and AddSheet are bound in the same
// way to their own vectors.
Cell &Add(Row &row, CellKind kind, double number)
{
    Cell &cell = row.Cells.emplace_back();
    cell.Kind = kind;
    cell.Number = number;
    return cell;
}

} // namespace

Cell &Row::AddText(const QString &Text)
{
    Cell &cell = Add(*this, CellKind::Text, 0);
    cell.Text = Text;
    return cell;
}

Cell &Row::AddText(QString &&Text)
{
    Cell &cell = Add(*this, CellKind::Text, 0);
    cell.Text = std::move(Text);
    return cell;
}

Cell &Row::AddNumber(double Value) { return Add(*this, CellKind::Number, Value); }

Cell &Row::AddBoolean(bool Value)
{
    Cell &cell = Add(*this, CellKind::Boolean, 0);
    cell.Boolean = Value;
    return cell;
}

Cell &Row::AddDate(double Serial) { return Add(*this, CellKind::Date, Serial); }
Cell &Row::AddTime(double Serial) { return Add(*this, CellKind::Time, Serial); }
Cell &Row::AddDateTime(double Serial) { return Add(*this, CellKind::DateTime, Serial); }

Row &Worksheet::AddRow() { return Rows.emplace_back(); }

Worksheet &Workbook::AddSheet(const QString &Name)
{
    Worksheet &sheet = Sheets.emplace_back();
    sheet.Name = Name;
    return sheet;
}

Format FormatOfPath(const QString &Path)
{
    if (Path.endsWith(QStringLiteral(".ods"), Qt::CaseInsensitive))
        return Format::Ods;
    // A name ending in .xlsx does not end in .xls, so it falls through to Xlsx along with unknown
    // endings.
    return Path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive) ? Format::Xls : Format::Xlsx;
}

void WriteWorkbook(const Workbook &Book, const QString &Path) { WriteWorkbook(Book, Path, FormatOfPath(Path)); }

void WriteWorkbook(const Workbook &Book, const QString &Path, Format Kind)
{
    if (Kind == Format::Xls)
        detail::CheckXls(Book);
    // Written to be kept or handed on: not the private mode of a temporary.
    platform::ReplacingDevice file(Path, platform::SavedFor::Others);
    if (!file.isOpen())
        throw SheetError("Création impossible de " + Path.toStdString() + " : " + std::strerror(errno));
    // The zip formats write to the temporary file by its path, the .xls writer through the open
    // device.
    switch (Kind) {
    case Format::Ods: detail::WriteOds(Book, file.TemporaryPath()); break;
    case Format::Xls: detail::WriteXls(Book, file); break;
    case Format::Xlsx: detail::WriteXlsx(Book, file.TemporaryPath()); break;
    }
    if (!file.Commit())
        throw SheetError("Écriture impossible de " + Path.toStdString() + " : " + std::strerror(errno));
}

int ReadSheet::RowCount() const { return LastRow + 1; }

int ReadSheet::CellCount(int Row) const
{
    const auto row = Cells.find(Row);
    // The map is ordered, so its last key is the rightmost cell; gaps count, and cells in columns
    // 0 and 5 give 6.
    return row == Cells.end() || row->second.empty() ? 0 : row->second.rbegin()->first + 1;
}

QString ReadSheet::Text(int Row, int Column) const
{
    // Looked up with find, as operator[] would add the missing row and is not available on a const
    // map.
    const auto row = Cells.find(Row);
    if (row == Cells.end())
        return {};
    const auto cell = row->second.find(Column);
    return cell == row->second.end() ? QString() : cell->second;
}

ReadBook ReadWorkbook(const QString &Path, int KeepRows)
{
    switch (FormatOfPath(Path)) {
    case Format::Ods: return detail::ReadOds(Path, KeepRows);
    // Refuse throws, so control does not run on into the next case.
    case Format::Xls: detail::Refuse(QStringLiteral("le format MS Excel 97-2003 (.xls) n'est pas lu"));
    case Format::Xlsx: break;
    }
    return detail::ReadXlsx(Path, KeepRows);
}

namespace detail {

int ColumnCount(const Worksheet &Sheet)
{
    std::size_t columns = 0;
    for (const Row &row : Sheet.Rows)
        columns = std::max(columns, row.Cells.size());
    return static_cast<int>(columns);
}

std::map<int, int> ColumnWidths(const Worksheet &Sheet)
{
    std::map<int, int> widths;
    for (const Row &row : Sheet.Rows)
        for (std::size_t c = 0; c < row.Cells.size(); ++c)
            if (row.Cells[c].Width > 0)
                widths[static_cast<int>(c)] = row.Cells[c].Width;
    return widths;
}

QString ColumnLetters(int Column)
{
    QString letters;
    // Letters count from 1 with no zero digit, hence the c - 1 at each step. Column 27 starts as c
    // = 28, gives B, then c = 1 gives A: AB. Column 25 is Z and 26 is AA.
    for (int c = Column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

namespace {

// A whole number not ending in 0 is shortest as its digits: the common
// cell, written without the general conversion.
bool PlainWhole(double Value, qint64 &Whole)
{
    // The bound comes before the cast, so Whole can hold the value; it also turns away infinities,
    // while NaN fails the second test as it differs from itself. Negative zero passes and is
    // written as 0.
    if (std::abs(Value) >= 1e15 || Value != std::trunc(Value))
        return false;
    Whole = static_cast<qint64>(Value);
    return Whole % 10 != 0 || Whole == 0;
}

} // namespace

QString NumberText(double Value)
{
    if (qint64 whole = 0; PlainWhole(Value, whole))
        return QString::number(whole);
    return QString::number(Value, 'g', QLocale::FloatingPointShortest);
}

// The same text as NumberText, without a closing null: the caller goes by the length returned and
// must provide kNumberRoom characters.
int NumberChars(double Value, char *To)
{
    if (qint64 whole = 0; PlainWhole(Value, whole))
        return static_cast<int>(std::to_chars(To, To + kNumberRoom, whole).ptr - To);
    const QString text = QString::number(Value, 'g', QLocale::FloatingPointShortest);
    const auto length = static_cast<int>(std::min<qsizetype>(text.size(), kNumberRoom));
    for (int i = 0; i < length; ++i)
        To[i] = static_cast<char>(text[i].unicode());
    return length;
}

void CellBudget::Take(qint64 Count)
{
    // A running total over all calls: exactly kMaxCells passes, one more is refused.
    FUsed += Count;
    if (FUsed > kMaxCells)
        Refuse(QStringLiteral("trop de cellules"));
}

void Refuse(const QString &Why) { throw SheetError("Classeur refusé : " + Why.toStdString()); }

} // namespace detail

} // namespace sheet
