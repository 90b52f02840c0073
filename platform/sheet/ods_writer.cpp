// ODS written by hand: the XML is streamed as text (a workbook of a whole
// table holds a million cells; a document tree of them would cost far more
// than the file) and zipped with the mimetype entry first and stored, as
// the format asks.

#include <QDateTime>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sheet/sheet_formats.h"
#include "platform/zip/zip.h"

namespace sheet::detail {

namespace {

// Written twice by WriteOds, as the content of the mimetype entry and as the media type of the
// manifest's root entry; the two have to agree, so both take it from here.
const char *const kMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// The XML as it is written: bytes appended through a pointer into room made
// ahead, doubled as it fills. A sheet holds a million cells of a few
// appends each, and QByteArray's own appends check, detach and grow the
// array at every call.
class Xml {
public:
    Xml() = default;
    // Goes on after the bytes already in Start. FBytes is declared before FUsed, so its size is
    // read after the move. The non-const data() also detaches a shared array, so that writes
    // through FData reach no other copy.
    explicit Xml(QByteArray Start) : FBytes(std::move(Start)), FUsed(FBytes.size()) { FData = FBytes.data(); }

    // Room for N more bytes, good until the next call; Advance says how
    // many were written.
    char *Room(qsizetype N)
    {
        // The size of FBytes is the room made, not the bytes written; those are counted by FUsed,
        // which stays at or below it.
        if (FUsed + N > FBytes.size())
            Grow(N);
        return FData + FUsed;
    }
    // Nothing is checked here: N must not exceed what the last Room call was asked for, and those
    // bytes must have been filled in.
    void Advance(qsizetype N) { FUsed += N; }
    // Room for about N bytes in all, made at once.
    void Reserve(qsizetype N)
    {
        // N counts from the start of the buffer, not from FUsed. A smaller N changes nothing, so
        // bytes already written are not cut off.
        if (N > FBytes.size())
            Reallocate(N);
    }

    // A literal, its length known when compiled.
    template <std::size_t N> void Put(const char (&Text)[N])
    {
        // N includes the literal's closing null, which must not reach the XML, hence N - 1.
        std::memcpy(Room(N - 1), Text, N - 1);
        FUsed += static_cast<qsizetype>(N - 1);
    }
    Xml &operator+=(QByteArrayView Bytes)
    {
        // An empty view may hold a null pointer, which memcpy does not accept even for zero bytes.
        // The view must not point into this buffer either, since Room may replace the block before
        // the copy.
        if (!Bytes.isEmpty()) {
            std::memcpy(Room(Bytes.size()), Bytes.data(), static_cast<std::size_t>(Bytes.size()));
            FUsed += Bytes.size();
        }
        return *this;
    }
    Xml &operator+=(char C)
    {
        *Room(1) = C;
        ++FUsed;
        return *this;
    }

    QByteArray Take() &&
    {
        // Cuts off the unwritten end of the room. FData and FUsed are left as they were, so the
        // object is finished after this call; the && makes the caller say so with std::move.
        FBytes.resize(FUsed);
        return std::move(FBytes);
    }

private:
    // At least what is asked, at least double, and at least 4096. With 4090 bytes used of 4096,
    // asking for 10 gives 8192, while asking for 20000 gives 24090.
    void Grow(qsizetype N) { Reallocate(std::max({FUsed + N, 2 * FBytes.size(), qsizetype(4096)})); }
    // Exactly Size bytes: QByteArray's resize would round a large size up
    // to the next power of two.
    void Reallocate(qsizetype Size)
    {
        // Left uninitialised, as the bytes past FUsed are written before they are counted. The
        // copy has to come before FBytes is replaced, because FData still points into the old
        // block.
        QByteArray bigger(Size, Qt::Uninitialized);
        if (FUsed > 0)
            std::memcpy(bigger.data(), FData, static_cast<std::size_t>(FUsed));
        FBytes = std::move(bigger);
        FData = FBytes.data();
    }

    QByteArray FBytes;
    // Kept equal to FBytes.data(), so that an append skips the detach check; whatever replaces
    // FBytes has to set it again.
    char *FData = nullptr;
    qsizetype FUsed = 0;
};

// Text as XML character data or attribute value. Characters XML 1.0 cannot
// carry (control characters other than tab and line ends) are dropped.
// ASCII that needs no escape goes into out a run at a time, the rest
// through UTF-8 in runs: a sheet holds a million cells, mostly ASCII.
void Escape(Xml &out, QStringView text)
{
    const char16_t *chars = text.utf16();
    const qsizetype size = text.size();
    // One look-up a character: the test below runs on every byte of a sheet.
    static constexpr auto kPlain = [] {
        // Tab and the line ends lie below 0x20 and so stay false, as do the four escaped
        // characters: all of them end a run and reach the switch at the bottom of the loop.
        std::array<bool, 0x80> plain{};
        for (char16_t u = 0x20; u < 0x80; ++u)
            plain[u] = u != u'&' && u != u'<' && u != u'>' && u != u'"';
        return plain;
    }();
    // The range test must come first, as it keeps the index inside the table.
    const auto plain = [](char16_t u) { return u < 0x80 && kPlain[u]; };
    for (qsizetype i = 0; i < size;) {
        if (plain(chars[i])) {
            // At most the rest of the text, all of it one byte a character.
            char *const start = out.Room(size - i);
            char *to = start;
#if defined(__SSE2__)
            // Eight characters a step while all eight are plain: none below
            // a space (nor, compared signed, from 0x8000 up), none past 0x7F,
            // none of the four escaped. The rest of a run goes one by one.
            const __m128i space = _mm_set1_epi16(0x20), last = _mm_set1_epi16(0x7F);
            const __m128i amp = _mm_set1_epi16('&'), lt = _mm_set1_epi16('<'), gt = _mm_set1_epi16('>'),
                          quote = _mm_set1_epi16('"');
            for (; size - i >= 8; i += 8, to += 8) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
                const __m128i outside = _mm_or_si128(_mm_cmplt_epi16(v, space), _mm_cmpgt_epi16(v, last));
                const __m128i escaped = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, amp), _mm_cmpeq_epi16(v, lt)),
                                                     _mm_or_si128(_mm_cmpeq_epi16(v, gt), _mm_cmpeq_epi16(v, quote)));
                // One character that is not plain gives up the whole group of eight without
                // storing it; the loop below then takes the plain ones before it.
                if (_mm_movemask_epi8(_mm_or_si128(outside, escaped)) != 0)
                    break;
                // Packing narrows eight 16-bit units to bytes with saturation, which changes
                // nothing here since all are at most 0x7F. The low eight bytes are stored, within
                // the room asked for above.
                _mm_storel_epi64(reinterpret_cast<__m128i *>(to), _mm_packus_epi16(v, v));
            }
#endif
            for (; i < size && plain(chars[i]); ++i)
                *to++ = static_cast<char>(chars[i]);
            out.Advance(to - start);
            continue;
        }
        if (chars[i] >= 0x80) {
            // The whole run is gathered before conversion so that both halves of a surrogate pair
            // reach toUtf8 together; converted one unit at a time, a character beyond U+FFFF would
            // be lost. U+FFFE and U+FFFF are left out because XML 1.0 excludes them.
            QString wide;
            for (; i < size && chars[i] >= 0x80; ++i)
                if (chars[i] != 0xFFFE && chars[i] != 0xFFFF)
                    wide += QChar(chars[i]);
            out += wide.toUtf8();
            continue;
        }
        // The index moves on in every case, including the default, so a dropped control character
        // cannot stall the loop. Tab and line ends are written as references because a parser
        // turns the bare characters into spaces in an attribute value.
        switch (chars[i++]) {
        case u'&': out.Put("&amp;"); break;
        case u'<': out.Put("&lt;"); break;
        case u'>': out.Put("&gt;"); break;
        case u'"': out.Put("&quot;"); break;
        case u'\n': out.Put("&#10;"); break;
        case u'\r': out.Put("&#13;"); break;
        case u'\t': out.Put("&#9;"); break;
        default: break;
        }
    }
}

void Escape(QByteArray &out, QStringView text)
{
    // Appends to what out already holds: the array is moved into the writer, which starts at its
    // end, and moved back afterwards.
    Xml xml(std::move(out));
    Escape(xml, text);
    out = std::move(xml).Take();
}

QDateTime FromSerial(double Serial)
{
    // The cast cuts towards zero, so half a millisecond is added with the sign of the serial to
    // round to the nearest one. Without it a time that has no exact binary fraction could show one
    // second too few.
    const qint64 ms = static_cast<qint64>(Serial * 86'400'000.0 + (Serial >= 0 ? 0.5 : -0.5));
    // Rounds the day down, for negative serials too, so that the rest is a time of day from 0 to
    // 86,399,999 ms. For -0.25, ms is -21,600,000, days is -1 and the rest is 64,800,000: 18:00 on
    // 1899-12-29. For 45000.5 it is noon on 2023-03-15.
    const qint64 days = ms >= 0 ? ms / 86'400'000 : -((-ms + 86'399'999) / 86'400'000);
    return QDateTime(QDate(1899, 12, 30).addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - days * 86'400'000)));
}

// Cell styles by number format, size and weight: "ce1", "ce2", ...
class CellStyles {
public:
    // Gives the name of the cell's style, making it at first use; cells of the same look share
    // one. Empty means the default look, and the caller then writes no style attribute.
    QByteArray For(const Cell &cell)
    {
        int number = 0;
        switch (cell.Kind) {
        case CellKind::Date: number = 1; break;
        case CellKind::Time: number = 2; break;
        case CellKind::DateTime: number = 3; break;
        case CellKind::Number:
            // Zero decimals gives 100 and two gives 102, clear of the date and time styles 1 to 3
            // and of 0, which stands for no data style.
            if (cell.Decimals >= 0)
                number = kDecimalStyles + cell.Decimals;
            break;
        default: break;
        }
        if (number == 0 && cell.FontSize <= 0 && !cell.Bold)
            return {};
        const auto key = std::make_tuple(number, cell.FontSize, cell.Bold);
        auto found = FStyles.find(key);
        if (found == FStyles.end())
            found = FStyles.emplace(key, "ce" + QByteArray::number(FStyles.size() + 1)).first;
        return found->second;
    }

    // Has to run after the last call of For, or a style named by a cell would lack its definition.
    // The three date and time styles are written whether used or not.
    void Write(QByteArray &out) const
    {
        out += "<number:date-style style:name=\"N1\"><number:day number:style=\"long\"/><number:text>/</number:text>"
               "<number:month number:style=\"long\"/><number:text>/</number:text><number:year number:style=\"long\"/>"
               "</number:date-style>"
               "<number:time-style style:name=\"N2\"><number:hours number:style=\"long\"/><number:text>:</number:text>"
               "<number:minutes number:style=\"long\"/><number:text>:</number:text>"
               "<number:seconds number:style=\"long\"/></number:time-style>"
               "<number:date-style style:name=\"N3\"><number:day number:style=\"long\"/><number:text>/</number:text>"
               "<number:month number:style=\"long\"/><number:text>/</number:text><number:year number:style=\"long\"/>"
               "<number:text> </number:text><number:hours number:style=\"long\"/><number:text>:</number:text>"
               "<number:minutes number:style=\"long\"/><number:text>:</number:text>"
               "<number:seconds number:style=\"long\"/></number:date-style>";
        // Several cell styles can share a count of decimals, such as a bold and a plain amount
        // with two; the set makes N102 come out once for both.
        std::set<int> numbers;
        for (const auto &entry : FStyles)
            if (const int number = std::get<0>(entry.first); number >= kDecimalStyles)
                numbers.insert(number);
        for (const int number : numbers)
            out += "<number:number-style style:name=\"N" + QByteArray::number(number) +
                   "\"><number:number number:decimal-places=\"" + QByteArray::number(number - kDecimalStyles) +
                   "\" number:min-decimal-places=\"" + QByteArray::number(number - kDecimalStyles) +
                   "\" number:min-integer-digits=\"1\"/></number:number-style>";
        for (const auto &[key, name] : FStyles) {
            const auto &[number, size, bold] = key;
            out += "<style:style style:name=\"" + name + "\" style:family=\"table-cell\"";
            if (number)
                out += " style:data-style-name=\"N" + QByteArray::number(number) + "\"";
            out += "><style:text-properties";
            if (size > 0)
                out += " fo:font-size=\"" + QByteArray::number(size) + "pt\"";
            if (bold)
                out += " fo:font-weight=\"bold\"";
            out += "/></style:style>";
        }
    }

private:
    // The data styles of numbers with a fixed count of decimals: N100 + decimals.
    static constexpr int kDecimalStyles = 100;
    // Number style, font size and bold, in the order Write unpacks them. Sizes are compared
    // exactly.
    std::map<std::tuple<int, double, bool>, QByteArray> FStyles;
};

// The sheet's name quoted for a cell reference, with inner apostrophes doubled, then escaped for
// the attribute it goes into: A&B's becomes 'A&amp;B''s'. Escape leaves apostrophes alone, so the
// two steps do not disturb each other.
QByteArray SheetReference(const QString &Name)
{
    QByteArray out = "'";
    QString quoted = Name;
    quoted.replace(u'\'', QStringLiteral("''"));
    Escape(out, quoted);
    return out + "'";
}

// Text and numbers write their whole element and return, being the bulk of a sheet. The other
// kinds add their attributes to the open tag and leave what is displayed in shown, for the common
// end of the function.
void WriteCell(Xml &out, CellStyles &styles, const Cell &cell)
{
    out.Put("<table:table-cell");
    if (const QByteArray style = styles.For(cell); !style.isEmpty()) {
        out.Put(" table:style-name=\"");
        out += style;
        out += '"';
    }
    QString shown;
    switch (cell.Kind) {
    case CellKind::Text:
        // Comes after the style attribute, so an empty cell keeps its size and weight.
        if (cell.Text.isEmpty()) {
            out.Put("/>");
            return;
        }
        out.Put(" office:value-type=\"string\"><text:p>");
        Escape(out, cell.Text);
        out.Put("</text:p></table:table-cell>");
        return;
    case CellKind::Number: {
        // The number's text is ASCII with nothing to escape, shown with a
        // decimal comma.
        char number[kNumberRoom];
        const int length = NumberChars(cell.Number, number);
        out.Put(" office:value-type=\"float\" office:value=\"");
        // The attribute holds the value with a decimal point and all its digits, whatever is
        // displayed: 12.5 with two decimals is stored as 12.5 and shown as 12,50.
        std::memcpy(out.Room(length), number, static_cast<std::size_t>(length));
        out.Advance(length);
        out.Put("\"><text:p>");
        if (cell.Decimals >= 0) {
            out += QByteArray::number(cell.Number, 'f', cell.Decimals).replace('.', ',');
        } else {
            char *to = out.Room(length);
            for (int i = 0; i < length; ++i)
                to[i] = number[i] == '.' ? ',' : number[i];
            out.Advance(length);
        }
        out.Put("</text:p></table:table-cell>");
        return;
    }
    case CellKind::Boolean:
        out += cell.Boolean ? " office:value-type=\"boolean\" office:boolean-value=\"true\""
                            : " office:value-type=\"boolean\" office:boolean-value=\"false\"";
        // The attribute takes the format's own true or false; the French word is just the
        // displayed text.
        shown = cell.Boolean ? QStringLiteral("VRAI") : QStringLiteral("FAUX");
        break;
    case CellKind::Date: {
        const QDateTime at = FromSerial(cell.Number);
        out += " office:value-type=\"date\" office:date-value=\"" + at.date().toString(Qt::ISODate).toUtf8() + "\"";
        shown = at.date().toString(QStringLiteral("dd/MM/yyyy"));
        break;
    }
    case CellKind::Time: {
        // The day part of the serial is dropped: 0.75 and 45000.75 both give PT18H00M00S, shown as
        // 18:00:00.
        const QTime t = FromSerial(cell.Number).time();
        out += " office:value-type=\"time\" office:time-value=\"" +
               t.toString(QStringLiteral("'PT'HH'H'mm'M'ss'S'")).toUtf8() + "\"";
        shown = t.toString(QStringLiteral("HH:mm:ss"));
        break;
    }
    case CellKind::DateTime: {
        const QDateTime at = FromSerial(cell.Number);
        out += " office:value-type=\"date\" office:date-value=\"" +
               at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8() + "\"";
        shown = at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        break;
    }
    }
    out.Put("><text:p>");
    Escape(out, shown);
    out.Put("</text:p></table:table-cell>");
}

void WriteRow(Xml &out, CellStyles &styles, const Row &row)
{
    out.Put("<table:table-row>");
    // The format wants at least one cell in a row, and the empty row must still be written to keep
    // the rows below it in place.
    if (row.Cells.empty())
        out.Put("<table:table-cell/>");
    for (const Cell &cell : row.Cells)
        WriteCell(out, styles, cell);
    out.Put("</table:table-row>");
}

// Appends one sheet to body and its column styles to columnStyles, while its cells register theirs
// in styles. The limits are checked before anything is appended, and they also keep the casts of
// row and column numbers to int in range.
void WriteTable(Xml &body, QByteArray &columnStyles, int &columnStyleCount, CellStyles &styles,
                const Worksheet &sheet)
{
    if (sheet.Rows.size() > static_cast<std::size_t>(kMaxRows))
        throw SheetError("ODS : trop de lignes");
    // A sheet without cells still gets one column, so that the table is not left without any.
    const int columns = std::max(1, ColumnCount(sheet));
    if (columns > kMaxColumns)
        throw SheetError("ODS : trop de colonnes");
    body += "<table:table table:name=\"";
    Escape(body, sheet.Name);
    body += "\"";
    if (sheet.PrintAreaRow >= 0 && sheet.PrintAreaColumn >= 0) {
        // The area ends at the last row and column written, or at its own start if the sheet stops
        // short of it. Starting at row 7, column 0, on a sheet Data of 20 rows and 3 columns, it
        // reads 'Data'.A8:'Data'.C20, rows being counted from 1 in the reference.
        const int lastRow = std::max(static_cast<int>(sheet.Rows.size()) - 1, sheet.PrintAreaRow);
        const int lastColumn = std::max(columns - 1, sheet.PrintAreaColumn);
        const QByteArray ref = SheetReference(sheet.Name);
        body += " table:print-ranges=\"" + ref + "." + ColumnLetters(sheet.PrintAreaColumn).toUtf8() +
                QByteArray::number(sheet.PrintAreaRow + 1) + ":" + ref + "." + ColumnLetters(lastColumn).toUtf8() +
                QByteArray::number(lastRow + 1) + "\"";
    }
    body += ">";

    const std::map<int, int> widths = ColumnWidths(sheet);
    for (int c = 0; c < columns; ++c) {
        // With -1 for none, or a column past the last, this matches nothing and no header element
        // is written. The same goes for RepeatRow below.
        const bool header = c == sheet.RepeatColumn;
        if (header)
            body += "<table:table-header-columns>";
        body += "<table:table-column";
        if (const auto width = widths.find(c); width != widths.end()) {
            // The count runs on from sheet to sheet, since the column styles of all sheets end up
            // in one list where a name may stand once.
            const QByteArray name = "co" + QByteArray::number(++columnStyleCount);
            columnStyles += "<style:style style:name=\"" + name +
                            "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" +
                            QByteArray::number(width->second * 2.54 / 96.0, 'f', 3) + "cm\"/></style:style>";
            body += " table:style-name=\"" + name + "\"";
        }
        body += "/>";
        if (header)
            body += "</table:table-header-columns>";
    }
    for (std::size_t r = 0; r < sheet.Rows.size(); ++r) {
        const bool header = static_cast<int>(r) == sheet.RepeatRow;
        if (header)
            body += "<table:table-header-rows>";
        WriteRow(body, styles, sheet.Rows[r]);
        if (header)
            body += "</table:table-header-rows>";
    }
    body += "</table:table>";
}

QByteArray Settings(const Workbook &Book)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                     "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" office:version=\"1.2\">"
                     "<office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
                     "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
                     "<config:config-item config:name=\"ViewId\" config:type=\"string\">view1</config:config-item>"
                     "<config:config-item-map-named config:name=\"Tables\">";
    for (const Worksheet &sheet : Book.Sheets) {
        // Zero would leave no row above the split, so it counts as no freeze, like -1.
        if (sheet.FreezeRow <= 0)
            continue;
        // Serves both as the number of rows held at the top and as the zero-based first row of the
        // lower pane: with 8, rows 1 to 8 stay and the lower pane starts at row 9.
        const QByteArray row = QByteArray::number(sheet.FreezeRow);
        out += "<config:config-item-map-entry config:name=\"";
        // The entry is tied to its sheet by name, so this has to come out the same as the
        // table:name written by WriteTable.
        Escape(out, sheet.Name);
        out += "\"><config:config-item config:name=\"VerticalSplitMode\" config:type=\"short\">2</config:config-item>"
               "<config:config-item config:name=\"VerticalSplitPosition\" config:type=\"int\">" + row +
               "</config:config-item>"
               "<config:config-item config:name=\"ActiveSplitRange\" config:type=\"short\">2</config:config-item>"
               "<config:config-item config:name=\"PositionTop\" config:type=\"int\">0</config:config-item>"
               "<config:config-item config:name=\"PositionBottom\" config:type=\"int\">" + row +
               "</config:config-item></config:config-item-map-entry>";
    }
    out += "</config:config-item-map-named></config:config-item-map-entry></config:config-item-map-indexed>"
           "</config:config-item-set></office:settings></office:document-settings>";
    return out;
}

// About the size of the sheets' XML: a cell's tags and attributes take a
// hundred bytes or so beside its text. Made at once, the room is not grown by
// doubling through copies, nor doubled past what the sheets need (the last
// doubling of a large sheet would take a block of its own from the system,
// given back and taken again at every export).
qsizetype BodySizeGuess(const Workbook &Book)
{
    // A thousand rows of ten cells without text count as 512 + 1000 * (64 + 1200) = 1,264,512
    // bytes. Text is counted in UTF-16 units, so escapes and accents can exceed the guess; Xml
    // then grows as usual.
    qsizetype bytes = 0;
    for (const Worksheet &sheet : Book.Sheets) {
        bytes += 512;
        for (const Row &row : sheet.Rows) {
            bytes += 64 + 120 * static_cast<qsizetype>(row.Cells.size());
            for (const Cell &cell : row.Cells)
                bytes += cell.Text.size();
        }
    }
    return bytes;
}

} // namespace

void WriteOds(const Workbook &Book, const QString &Path)
{
    CellStyles styles;
    Xml body;
    body.Reserve(BodySizeGuess(Book));
    QByteArray columnStyles;
    int columnStyleCount = 0;
    // The sheets are written first, into a buffer of their own: content.xml puts the styles ahead
    // of the body, and they are known once the last cell has been seen.
    for (const Worksheet &sheet : Book.Sheets)
        WriteTable(body, columnStyles, columnStyleCount, styles, sheet);

    QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                         "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
                         "office:version=\"1.2\"><office:automatic-styles>";
    content += columnStyles;
    styles.Write(content);
    content += "</office:automatic-styles><office:body><office:spreadsheet>";
    const QByteArray sheets = std::move(body).Take();
    const char tail[] = "</office:spreadsheet></office:body></office:document-content>";
    // Room for both appends at once, so that the large body is copied a single time.
    content.reserve(content.size() + sheets.size() + qsizetype(sizeof tail));
    content += sheets;
    content += tail;

    // Names each part beside the mimetype entry and the manifest itself; a part added to the
    // archive below needs its line here too.
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"" +
        QByteArray(kMimeType) +
        "\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    try {
        platform::ZipWriteEntries(Path, {{QStringLiteral("mimetype"), QByteArray(kMimeType), true},
                                         {QStringLiteral("META-INF/manifest.xml"), manifest, false},
                                         {QStringLiteral("content.xml"), content, false},
                                         {QStringLiteral("settings.xml"), Settings(Book), false}});
    } catch (const platform::ZipError &e) {
        // Turned into SheetError, the type the other failures of a write have, so that a caller
        // needs to catch one type.
        throw SheetError(std::string("ODS : ") + e.what());
    }
}

} // namespace sheet::detail
