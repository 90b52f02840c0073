// XLSX through libxlsxwriter, in its constant-memory mode: rows are written
// in order, each streamed out as soon as it is complete.

#include <QFile>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <xlsxwriter.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sheet/sheet_formats.h"

namespace sheet::detail {

namespace {

// The largest text a cell of the format holds.
constexpr qsizetype kMaxText = 32767;

void Check(lxw_error error, const char *what)
{
    if (error != LXW_NO_ERROR)
        throw SheetError(std::string("XLSX : ") + what + " : " + lxw_strerror(error));
}

// One format per combination of number format, size and weight, made once.
class Formats {
public:
    explicit Formats(lxw_workbook *Book) : FBook(Book) {}

    lxw_format *For(const Cell &cell)
    {
        const char *number = nullptr;
        std::string decimals;
        switch (cell.Kind) {
        case CellKind::Date: number = "dd/mm/yyyy"; break;
        case CellKind::Time: number = "hh:mm:ss"; break;
        case CellKind::DateTime: number = "dd/mm/yyyy hh:mm:ss"; break;
        case CellKind::Number:
            if (cell.Decimals >= 0) {
                decimals = cell.Decimals > 0 ? "0." + std::string(static_cast<std::size_t>(cell.Decimals), '0') : "0";
                number = decimals.c_str();
            }
            break;
        default: break;
        }
        if (!number && cell.FontSize <= 0 && !cell.Bold)
            return nullptr;
        const auto key = std::make_tuple(number ? std::string(number) : std::string(), cell.FontSize, cell.Bold);
        auto found = FCache.find(key);
        if (found != FCache.end())
            return found->second;
        lxw_format *format = workbook_add_format(FBook);
        if (!format)
            throw SheetError("XLSX : format");
        if (number)
            format_set_num_format(format, number);
        if (cell.FontSize > 0)
            format_set_font_size(format, cell.FontSize);
        if (cell.Bold)
            format_set_bold(format);
        FCache.emplace(key, format);
        return format;
    }

private:
    lxw_workbook *FBook;
    std::map<std::tuple<std::string, double, bool>, lxw_format *> FCache;
};

// The cell's text, cut to what a cell holds, as UTF-8 in Buffer, which the
// library copies. ASCII, most of a sheet, is narrowed in place: a million
// cells each converted into a new array of their own cost more than the
// conversion itself.
const char *Utf8(const QString &Text, std::string &Buffer)
{
    const QStringView text = QStringView(Text).left(kMaxText);
    Buffer.resize(static_cast<std::size_t>(text.size()));
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight characters a step while all eight are ASCII.
    const char16_t *const chars = text.utf16();
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; text.size() - i >= 8; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(Buffer.data() + i), _mm_packus_epi16(v, v));
    }
#endif
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x80) {
            const QByteArray wide = text.toUtf8();
            Buffer.assign(wide.constData(), static_cast<std::size_t>(wide.size()));
            break;
        }
        Buffer[static_cast<std::size_t>(i)] = static_cast<char>(u);
    }
    return Buffer.c_str();
}

void WriteSheet(lxw_workbook *book, Formats &formats, const Worksheet &sheet)
{
    lxw_worksheet *ws = workbook_add_worksheet(book, sheet.Name.toUtf8().constData());
    if (!ws)
        throw SheetError("XLSX : feuille refusée " + sheet.Name.toStdString());
    if (sheet.Rows.size() > static_cast<std::size_t>(kMaxRows))
        throw SheetError("XLSX : trop de lignes");
    const int columns = ColumnCount(sheet);
    if (columns > kMaxColumns)
        throw SheetError("XLSX : trop de colonnes");
    // Widths first: constant-memory mode writes the columns before the rows.
    const std::map<int, int> widths = ColumnWidths(sheet);
    for (const auto &[column, width] : widths)
        Check(worksheet_set_column_pixels(ws, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                                          static_cast<uint32_t>(width), nullptr),
              "largeur");
    if (sheet.FreezeRow > 0)
        worksheet_freeze_panes(ws, static_cast<lxw_row_t>(sheet.FreezeRow), 0);
    const lxw_row_t lastRow = sheet.Rows.empty() ? 0 : static_cast<lxw_row_t>(sheet.Rows.size() - 1);
    const lxw_col_t lastColumn = columns == 0 ? 0 : static_cast<lxw_col_t>(columns - 1);
    if (sheet.PrintAreaRow >= 0 && sheet.PrintAreaColumn >= 0)
        Check(worksheet_print_area(ws, static_cast<lxw_row_t>(sheet.PrintAreaRow),
                                   static_cast<lxw_col_t>(sheet.PrintAreaColumn),
                                   std::max(lastRow, static_cast<lxw_row_t>(sheet.PrintAreaRow)),
                                   std::max(lastColumn, static_cast<lxw_col_t>(sheet.PrintAreaColumn))),
              "zone d'impression");
    if (sheet.RepeatRow >= 0)
        Check(worksheet_repeat_rows(ws, static_cast<lxw_row_t>(sheet.RepeatRow),
                                    static_cast<lxw_row_t>(sheet.RepeatRow)),
              "lignes répétées");
    if (sheet.RepeatColumn >= 0)
        Check(worksheet_repeat_columns(ws, static_cast<lxw_col_t>(sheet.RepeatColumn),
                                       static_cast<lxw_col_t>(sheet.RepeatColumn)),
              "colonnes répétées");

    std::string text;
    for (std::size_t r = 0; r < sheet.Rows.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(r);
        const std::vector<Cell> &cells = sheet.Rows[r].Cells;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const Cell &cell = cells[c];
            const auto column = static_cast<lxw_col_t>(c);
            lxw_format *format = formats.For(cell);
            switch (cell.Kind) {
            case CellKind::Text:
                if (cell.Text.isEmpty()) {
                    if (format)
                        Check(worksheet_write_blank(ws, row, column, format), "cellule");
                } else {
                    Check(worksheet_write_string(ws, row, column, Utf8(cell.Text, text), format), "texte");
                }
                break;
            case CellKind::Boolean:
                Check(worksheet_write_boolean(ws, row, column, cell.Boolean, format), "booléen");
                break;
            case CellKind::Number:
            case CellKind::Date:
            case CellKind::Time:
            case CellKind::DateTime:
                Check(worksheet_write_number(ws, row, column, cell.Number, format), "nombre");
                break;
            }
        }
    }
}

} // namespace

void WriteXlsx(const Workbook &Book, const QString &Path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    std::unique_ptr<lxw_workbook, void (*)(lxw_workbook *)> book(
        workbook_new_opt(QFile::encodeName(Path).constData(), &options), lxw_workbook_free);
    if (!book)
        throw SheetError("XLSX : classeur impossible à créer");
    Formats formats(book.get());
    for (const Worksheet &sheet : Book.Sheets)
        WriteSheet(book.get(), formats, sheet);
    // workbook_close frees the workbook whatever it answers.
    const lxw_error error = workbook_close(book.release());
    Check(error, "écriture");
}

} // namespace sheet::detail
