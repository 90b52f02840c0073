/*
 * Checks the writing and reading of XLSX and ODS workbooks from several sides. Sample builds one
 * workbook with the kinds of cells and the layout settings; it is read back by our own reader and
 * by Python libraries. Other tests open the zip and compare the raw XML, or feed the reader files
 * made by other programs or by hand. Files go to a temporary folder per test, and failures are
 * expected as SheetError.
 */
#include "platform/sheet/sheet.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "platform/zip/zip.h"
#include "support/python_sheets.h"
#include "support/temp_folder.h"

using namespace Qt::Literals::StringLiterals;
using sheet::ReadSheet;

namespace {

// A sheet with every kind of cell and every layout setting, as the export
// writes them.
sheet::Workbook Sample()
{
    // Row 0 stays empty, row 1 holds the title and row 2 has eight cells, A3 to H3 in sheet terms.
    // The expected texts, print area and freeze position in the tests below follow from this
    // arrangement.
    sheet::Workbook book;
    sheet::Worksheet &ws = book.AddSheet(u"Feuille"_s);
    ws.AddRow();
    ws.AddRow().AddText(u"TITRE É"_s).FontSize = 20;
    sheet::Row &kinds = ws.AddRow();
    kinds.AddText(u"l'été & <co>"_s).Width = 100;
    kinds.AddNumber(12.5);
    kinds.AddBoolean(true);
    // Dates are day counts from 1899-12-30 and the fraction is the time of day: 0.5 is noon and
    // 0.25 is six in the morning.
    kinds.AddDate(46083.0);         // 2026-03-02
    kinds.AddTime(0.5);             // 12:00:00
    kinds.AddDateTime(46083.25);    // 2026-03-02 06:00:00
    // An empty text still takes its column, so "fin" lands in H and not in G.
    kinds.AddText(QString());
    kinds.AddText(u"fin"_s).Bold = true;
    // Rows and columns are counted from zero: row 2 is the sheet's third, which other programs
    // show as $A$3 and $3:$3. The area runs to the last cell of the data, so no end is given.
    ws.PrintAreaColumn = 0;
    ws.PrintAreaRow = 2;
    ws.RepeatColumn = 0;
    ws.RepeatRow = 2;
    // A number of rows from the top: three stay in place, and A4 is the first cell that scrolls.
    ws.FreezeRow = 3;
    return book;
}

QString Path(const testsupport::TempFolder &dir, const char *name)
{
    return QString::fromStdString(dir.Path()) + u'/' + QLatin1String(name);
}

// A character and what the file holds for it.
struct CharXml {
    char16_t Char;
    // Empty when the writer drops the character.
    QByteArray Xml;
};

// One row for each character at each place of a 19-character text of 'a':
// in a first group of characters, a second, or the few left after them.
// The text as the file holds it, one for each row.
std::vector<QByteArray> CharsAtEveryPlace(sheet::Worksheet &ws, const std::vector<CharXml> &Chars)
{
    constexpr int kLength = 19;
    std::vector<QByteArray> texts;
    for (const CharXml &c : Chars)
        for (int at = 0; at < kLength; ++at) {
            QString text(kLength, u'a');
            text[at] = QChar(c.Char);
            ws.AddRow().AddText(text);
            // With "&" at place 2 this gives "aa&amp;" and then 19 - 1 - 2 = 16 times "a".
            texts.push_back(QByteArray(at, 'a') + c.Xml + QByteArray(kLength - 1 - at, 'a'));
        }
    return texts;
}

// Text that is not JSON gives an empty object, whose missing values then fail the comparisons
// instead of stopping the test.
QJsonObject Json(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

class SheetFormats : public ::testing::TestWithParam<const char *> {};

// Runs once for each format; the file's extension is what selects it.
TEST_P(SheetFormats, AWorkbookReadsBackCellByCell)
{
    testsupport::TempFolder dir;
    const QString path = Path(dir, GetParam());
    sheet::WriteWorkbook(Sample(), path);
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files | QDir::Hidden).size(), 1);

    const sheet::ReadBook book = sheet::ReadWorkbook(path);
    ASSERT_EQ(book.Sheets.size(), 1u);
    const ReadSheet &s = book.Sheets[0];
    EXPECT_EQ(s.Name, u"Feuille"_s);
    EXPECT_EQ(s.RowCount(), 3);
    // The empty first row is kept, so that the rows after it do not move up.
    EXPECT_EQ(s.CellCount(0), 0);
    EXPECT_EQ(s.Text(1, 0), u"TITRE É"_s);
    EXPECT_EQ(s.CellCount(2), 8);
    // Both formats read back alike, as plain numbers in text form: a boolean gives "1" and a date
    // its day count. For ODS this means turning 2026-03-02 back into 46083 and PT12H00M00S into
    // 0.5, since that file holds no day counts.
    const QStringList expected{u"l'été & <co>"_s, u"12.5"_s, u"1"_s, u"46083"_s, u"0.5"_s, u"46083.25"_s,
                               QString(), u"fin"_s};
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(s.Text(2, c), expected[c]) << c;
    // A place outside the sheet reads as empty and is not an error.
    EXPECT_EQ(s.Text(9, 9), QString());

    // Rows past the kept ones count but hold nothing.
    const sheet::ReadSheet head = sheet::ReadWorkbook(path, 2).Sheets.at(0);
    EXPECT_EQ(head.RowCount(), 3);
    EXPECT_EQ(head.Text(1, 0), u"TITRE É"_s);
    EXPECT_EQ(head.CellCount(2), 0);
}

// Names the two runs after their format, so a failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(Both, SheetFormats, ::testing::Values("classeur.xlsx", "classeur.ods"),
                         [](const auto &info) { return std::string(info.index == 0 ? "Xlsx" : "Ods"); });

// What openpyxl sees of our XLSX and odfpy of our ODS: the same values of
// the same kinds, and the layout settings.
TEST(SheetWriters, OtherProgramsReadTheCellsTheFormattingAndTheLayout)
{
    testsupport::TempFolder dir;
    const QString xlsx = Path(dir, "a.xlsx"), ods = Path(dir, "a.ods");
    sheet::WriteWorkbook(Sample(), xlsx);
    sheet::WriteWorkbook(Sample(), ods);

    // The script prints the facts as one JSON object, which keeps accents and missing values
    // intact on the way back to this test.
    const QJsonObject x = Json(testsupport::RunPython(uR"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
row = [None if c.value is None else str(c.value) for c in ws[3]]
print(json.dumps({"name": ws.title, "row": row, "size": ws["A2"].font.sz, "bold": ws["H3"].font.b,
  "date": ws["D3"].is_date, "freeze": ws.freeze_panes, "area": ws.print_area, "titles": ws.print_title_rows,
  "cols": ws.print_title_cols, "width": ws.column_dimensions["A"].width}))
)"_s, {xlsx}));
    EXPECT_EQ(x["name"].toString(), u"Feuille"_s);
    EXPECT_EQ(x["row"].toArray().at(0).toString(), u"l'été & <co>"_s);
    EXPECT_EQ(x["row"].toArray().at(1).toString(), u"12.5"_s);
    EXPECT_EQ(x["row"].toArray().at(2).toString(), u"True"_s);
    EXPECT_EQ(x["row"].toArray().at(3).toString(), u"2026-03-02 00:00:00"_s);
    EXPECT_EQ(x["row"].toArray().at(5).toString(), u"2026-03-02 06:00:00"_s);
    EXPECT_EQ(x["size"].toDouble(), 20.0);
    EXPECT_TRUE(x["bold"].toBool());
    EXPECT_TRUE(x["date"].toBool());
    // The cell under the last frozen row, from FreezeRow = 3.
    EXPECT_EQ(x["freeze"].toString(), u"A4"_s);
    // The column H comes from the eight cells of row 3; Sample sets just the start of the area.
    EXPECT_EQ(x["area"].toArray(), QJsonArray{u"$A$3:$H$3"_s});
    EXPECT_EQ(x["titles"].toString(), u"$3:$3"_s);
    EXPECT_EQ(x["cols"].toString(), u"$A:$A"_s);
    // The width of 100 becomes 100 / 7 = 14.29 of the character widths in which XLSX measures
    // columns.
    EXPECT_NEAR(x["width"].toDouble(), 14.29, 0.1);

    const QJsonObject o = Json(testsupport::RunPython(uR"(
import json, sys
from odf.opendocument import load
from odf.table import Table, TableRow, TableCell, TableHeaderRows, TableHeaderColumns
from odf.namespaces import OFFICENS, TABLENS
doc = load(sys.argv[1])
t = doc.spreadsheet.getElementsByType(Table)[0]
rows = t.getElementsByType(TableRow)
cells = []
for c in rows[2].getElementsByType(TableCell):
    cells.append([c.getAttrNS(OFFICENS, "value-type"), c.getAttrNS(OFFICENS, "value") or
                  c.getAttrNS(OFFICENS, "date-value") or c.getAttrNS(OFFICENS, "time-value") or
                  c.getAttrNS(OFFICENS, "boolean-value") or str(c)])
print(json.dumps({"name": t.getAttrNS(TABLENS, "name"), "cells": cells,
  "area": t.getAttrNS(TABLENS, "print-ranges"),
  "headerRows": len(t.getElementsByType(TableHeaderRows)), "headerCols": len(t.getElementsByType(TableHeaderColumns))}))
)"_s, {ods}));
    EXPECT_EQ(o["name"].toString(), u"Feuille"_s);
    const QJsonArray cells = o["cells"].toArray();
    ASSERT_EQ(cells.size(), 8);
    // The seventh cell is the empty text: it is written without a type, so its kind and its value
    // both come back empty.
    const QStringList kinds{u"string"_s, u"float"_s, u"boolean"_s, u"date"_s, u"time"_s, u"date"_s, QString(), u"string"_s};
    // ODS stores a time as a duration and a date in ISO form, without a time part when the cell is
    // a plain date.
    const QStringList values{u"l'été & <co>"_s, u"12.5"_s, u"true"_s, u"2026-03-02"_s, u"PT12H00M00S"_s,
                             u"2026-03-02T06:00:00"_s, QString(), u"fin"_s};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(cells[c].toArray().at(0).toString(), kinds[c]) << c;
        EXPECT_EQ(cells[c].toArray().at(1).toString(), values[c]) << c;
    }
    // ODS repeats the sheet's name, in quotes, at both ends of the range.
    EXPECT_EQ(o["area"].toString(), u"'Feuille'.A3:'Feuille'.H3"_s);
    EXPECT_EQ(o["headerRows"].toInt(), 1);
    EXPECT_EQ(o["headerCols"].toInt(), 1);
}

// The bytes of each kind of ODS cell, as the writer has always given them:
// escapes, dropped characters, text beyond ASCII, numbers and their shown
// form.
TEST(SheetWriters, OdsCellsKeepTheirBytes)
{
    // Five units: a high surrogate alone, "x", then a high and a low surrogate with U+FFFE between
    // them. The first one has no partner and becomes "?". Dropping U+FFFE brings the other two
    // together, so they are written as one character of four bytes.
    QString lone;
    for (const char16_t u : {char16_t(0xD83D), u'x', char16_t(0xD83D), char16_t(0xFFFE), char16_t(0xDE00)})
        lone += QChar(u);
    // Each case adds one cell and gives a piece of XML that must appear in the sheet. In numbers
    // the value has a point and the shown text a comma. The shorter form wins: 100000 becomes
    // 1e+05, while 120 and 123456789 stay in full. Minus zero is written as 0. The whole number
    // 1e15 + 1 keeps its 16 digits, and 0.1 + 0.2 its 17 decimals, so that reading gives the same
    // value. 45000.5 is noon on 2023-03-15.
    const struct {
        std::function<void(sheet::Row &)> Add;
        QByteArray Xml;
    } cases[] = {
        {[](sheet::Row &r) { r.AddText(u"A & B <c> \"d\" 'e'"_s); },
         "<table:table-cell office:value-type=\"string\"><text:p>A &amp; B &lt;c&gt; &quot;d&quot; 'e'</text:p>"},
        {[](sheet::Row &r) { r.AddText(QString::fromUtf16(u"t\tn\nr\r\x01\x1f\uFFFE\uFFFF.")).Bold = true; },
         "<table:table-cell table:style-name=\"ce1\" office:value-type=\"string\"><text:p>t&#9;n&#10;r&#13;.</text:p>"},
        {[](sheet::Row &r) { r.AddText(QString::fromUtf16(u"\U0001F600 émoji €")); },
         "<text:p>\xf0\x9f\x98\x80 \xc3\xa9moji \xe2\x82\xac</text:p>"},
        // A pair split by a dropped character joins again.
        {[&lone](sheet::Row &r) { r.AddText(lone); }, "<text:p>?x\xf0\x9f\x98\x80</text:p>"},
        // A dropped control character ends a run of other text; DEL is kept.
        {[](sheet::Row &r) { r.AddText(QString::fromUtf16(u"\xD83D\x01\xDE00\x7F\u00E9z")); },
         "<text:p>??\x7f\xc3\xa9z</text:p>"},
        {[](sheet::Row &r) { r.AddText(QString()); }, "<table:table-row><table:table-cell/></table:table-row>"},
        // Longer than the room the writer starts with, ending in escapes.
        {[](sheet::Row &r) { r.AddText(QString(40000, u'a') + u"<é"_s); },
         "<text:p>" + QByteArray(40000, 'a') + "&lt;\xc3\xa9</text:p></table:table-cell></table:table-row>"},
        // Escapes five times longer than the text: more than the room made
        // for the sheet at the start.
        {[](sheet::Row &r) { r.AddText(u"x"_s + QString(30000, u'&') + u"y"_s); },
         "<text:p>x" + QByteArray("&amp;").repeated(30000) + "y</text:p></table:table-cell></table:table-row>"},
        {[](sheet::Row &r) { r.AddNumber(-0.25); },
         "<table:table-cell office:value-type=\"float\" office:value=\"-0.25\"><text:p>-0,25</text:p>"},
        {[](sheet::Row &r) { r.AddNumber(100000); }, "office:value=\"1e+05\"><text:p>1e+05</text:p>"},
        {[](sheet::Row &r) { r.AddNumber(123456789); }, "office:value=\"123456789\"><text:p>123456789</text:p>"},
        {[](sheet::Row &r) { r.AddNumber(-7); }, "office:value=\"-7\"><text:p>-7</text:p>"},
        {[](sheet::Row &r) { r.AddNumber(-0.0); }, "office:value=\"0\"><text:p>0</text:p>"},
        {[](sheet::Row &r) { r.AddNumber(120); }, "office:value=\"120\"><text:p>120</text:p>"},
        {[](sheet::Row &r) { r.AddNumber(1e15 + 1); },
         "office:value=\"1000000000000001\"><text:p>1000000000000001</text:p>"},
        {[](sheet::Row &r) { r.AddNumber(-999999999999999); },
         "office:value=\"-999999999999999\"><text:p>-999999999999999</text:p>"},
        {[](sheet::Row &r) { r.AddNumber(0.1 + 0.2); },
         "office:value=\"0.30000000000000004\"><text:p>0,30000000000000004</text:p>"},
        {[](sheet::Row &r) { r.AddNumber(-1.7976931348623157e308); },
         "office:value=\"-1.7976931348623157e+308\"><text:p>-1,7976931348623157e+308</text:p>"},
        {[](sheet::Row &r) { r.AddBoolean(false); }, "office:boolean-value=\"false\"><text:p>FAUX</text:p>"},
        {[](sheet::Row &r) { r.AddDateTime(45000.5).FontSize = 9; },
         "<table:table-cell table:style-name=\"ce1\" office:value-type=\"date\" "
         "office:date-value=\"2023-03-15T12:00:00\"><text:p>15/03/2023 12:00:00</text:p>"},
    };
    testsupport::TempFolder dir;
    const QString path = Path(dir, "cellules.ods");
    for (const auto &c : cases) {
        // A new workbook for each case, written over the same file, so that the sheet holds that
        // one cell and a match cannot come from an earlier case.
        sheet::Workbook book;
        c.Add(book.AddSheet(u"F"_s).AddRow());
        sheet::WriteWorkbook(book, path);
        const QByteArray content = platform::ZipMemoryReader(path, 10).Read(u"content.xml"_s, 1 << 20);
        // On failure both the wanted piece and the whole sheet are shown.
        EXPECT_TRUE(content.contains(c.Xml)) << c.Xml.toStdString() << "\n" << content.toStdString();
    }
}

// Plain text is copied several characters at a time: a character that must
// be escaped, dropped or encoded is found wherever it falls in the text,
// in a first group of characters, a second, or the few left after them.
TEST(SheetWriters, OdsTextIsEscapedWhereverTheCharacterFalls)
{
    sheet::Workbook book;
    // Eleven characters at 19 places make 209 rows. The set sits on the edges between treatments:
    // 0x1F is dropped while the space right after it is kept, "~" and 0x7F are the last characters
    // of one byte, and 0x9000 and 0xFFFF have their top bit set, which makes them negative to a
    // signed 16-bit comparison.
    const std::vector<QByteArray> texts = CharsAtEveryPlace(
        book.AddSheet(u"F"_s),
        {{u'&', "&amp;"}, {u'"', "&quot;"}, {u'>', "&gt;"}, {char16_t(0x1F), ""}, {u'\n', "&#10;"},
         {char16_t(0x7F), "\x7f"}, {u'~', "~"}, {u' ', " "}, {char16_t(0xE9), "\xc3\xa9"},
         {char16_t(0x9000), "\xe9\x80\x80"}, {char16_t(0xFFFF), ""}});
    testsupport::TempFolder dir;
    const QString path = Path(dir, "echappes.ods");
    sheet::WriteWorkbook(book, path);
    const QByteArray content = platform::ZipMemoryReader(path, 10).Read(u"content.xml"_s, 1 << 20);
    for (const QByteArray &text : texts) {
        // The piece runs from the start of the row to the end of the text, so a character too many
        // or too few on either side of the tested one breaks the match.
        const QByteArray xml =
            "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + text + "</text:p>";
        EXPECT_TRUE(content.contains(xml)) << xml.toStdString();
    }
}

// Each text cell's bytes in the sheet, ASCII or not, cut at the longest
// text a cell holds.
TEST(SheetWriters, XlsxTextCellsKeepTheirBytes)
{
    // Two halves of a pair with a real character between them: neither finds its partner, so both
    // become "?".
    QString lone;
    for (const char16_t u : {char16_t(0xD83D), u'x', char16_t(0xDE00)})
        lone += QChar(u);
    // Longer than the 32767 characters a cell of an XLSX file may hold.
    const QString ascii(40000, u'a');
    // The accented letter makes this text more than ASCII. The cut counts characters and not
    // bytes: one "é" and 32766 "b" are kept, which is 32768 bytes.
    const QString wide = u"é"_s + QString(40000, u'b');
    // The rules differ from ODS in two ways: quotes inside the text are left as they are, and a
    // control character is kept in the form _x0001_ instead of being dropped.
    const struct {
        QString Text;
        QByteArray Xml;
    } cases[] = {
        {u"A & B <c> \"d\""_s, "<c r=\"A1\" t=\"inlineStr\"><is><t>A &amp; B &lt;c&gt; \"d\"</t></is></c>"},
        {QString::fromUtf16(u"\U0001F600 émoji €"), "<t>\xf0\x9f\x98\x80 \xc3\xa9moji \xe2\x82\xac</t>"},
        {lone, "<t>?x?</t>"},
        {u"x"_s + QChar(0x01) + u"y"_s, "<t>x_x0001_y</t>"},
        {ascii, "<t>" + QByteArray(32767, 'a') + "</t>"},
        {wide, "<t>\xc3\xa9" + QByteArray(32766, 'b') + "</t>"},
    };
    testsupport::TempFolder dir;
    const QString path = Path(dir, "cellules.xlsx");
    for (const auto &c : cases) {
        sheet::Workbook book;
        book.AddSheet(u"F"_s).AddRow().AddText(c.Text);
        sheet::WriteWorkbook(book, path);
        const QByteArray xml = platform::ZipMemoryReader(path, 20).Read(u"xl/worksheets/sheet1.xml"_s, 1 << 20);
        EXPECT_TRUE(xml.contains(c.Xml)) << c.Xml.left(200).toStdString() << "\n" << xml.left(2000).toStdString();
    }
}

// ASCII text is narrowed several characters at a time: a character past
// ASCII is encoded wherever it falls, in a first group, a second, or the
// few left after them.
TEST(SheetWriters, XlsxTextIsEncodedWhereverTheCharacterFalls)
{
    sheet::Workbook book;
    // Five characters at 19 places make 95 rows. 0x7F is the last character of one byte and 0x80
    // the first of two; the last two characters take three.
    const std::vector<QByteArray> texts = CharsAtEveryPlace(
        book.AddSheet(u"F"_s), {{char16_t(0x7F), "\x7f"}, {char16_t(0x80), "\xc2\x80"}, {char16_t(0xE9), "\xc3\xa9"},
                                {char16_t(0x20AC), "\xe2\x82\xac"}, {char16_t(0xFFFD), "\xef\xbf\xbd"}});
    testsupport::TempFolder dir;
    const QString path = Path(dir, "encodes.xlsx");
    sheet::WriteWorkbook(book, path);
    const QByteArray xml = platform::ZipMemoryReader(path, 20).Read(u"xl/worksheets/sheet1.xml"_s, 1 << 20);
    for (std::size_t row = 0; row < texts.size(); ++row) {
        // Unlike the ODS check, the cell's reference is part of the match, so each text must also
        // stand in its own row. References count rows from one, hence row + 1.
        const QByteArray cell = "<c r=\"A" + QByteArray::number(row + 1) + "\" t=\"inlineStr\"><is><t>" + texts[row] +
                                "</t></is></c>";
        EXPECT_TRUE(xml.contains(cell)) << cell.toStdString();
    }
}

TEST(SheetWriters, AFailedWriteLeavesNoFileBehind)
{
    testsupport::TempFolder dir;
    for (const char *name : {"occupe.xlsx", "occupe.ods", "occupe.xls"}) {
        // A folder where the file should go: the rename fails at the end.
        const QString target = Path(dir, name);
        // The folder has another one inside it, and a rename cannot replace a folder that is not
        // empty.
        ASSERT_TRUE(QDir().mkpath(target + u"/x"_s));
        EXPECT_THROW(sheet::WriteWorkbook(Sample(), target), sheet::SheetError) << name;
        // Hidden entries are listed too, so a temporary file left beside the target would show.
        // The one name expected is that of the folder itself.
        EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QString::fromLatin1(name)});
        // Makes room for the next name, whose listing must again hold a single entry.
        QDir(target).removeRecursively();
    }
    // Here the folder itself is missing, so the file cannot even be started.
    EXPECT_THROW(sheet::WriteWorkbook(Sample(), Path(dir, "absent/a.xlsx")), sheet::SheetError);
}

// Files as other programs write them: cells missing from a row, rich runs,
// shared and inline strings, repeated ODS cells and rows.
TEST(SheetReaders, CellsArePlacedByTheirReferenceInFilesOfOtherPrograms)
{
    testsupport::TempFolder dir;
    const QString xlsx = Path(dir, "b.xlsx"), ods = Path(dir, "b.ods");
    // The XLSX leaves gaps on purpose: B1, the whole of row 2, and cells around B3 and E3. The ODS
    // packs its content with repeat counts and ends with a million empty rows of 1024 cells, which
    // the reader must not unfold.
    testsupport::RunPython(uR"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Données"
ws["A1"] = "un"
ws["C1"] = 3
ws["B3"] = "trois"
ws["E3"] = "  espacé "
wb.save(sys.argv[1])
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableRow, TableCell
from odf.text import P, Span, S
doc = OpenDocumentSpreadsheet()
t = Table(name="Données")
r = TableRow()
r.addElement(TableCell(numbercolumnsrepeated=2))
c = TableCell(valuetype="string"); p = P(text="a"); p.addElement(S(c=2)); p.addElement(Span(text="b")); c.addElement(p); r.addElement(c)
c = TableCell(valuetype="float", value="2.5", numbercolumnsrepeated=2); c.addElement(P(text="2,5")); r.addElement(c)
t.addElement(r)
r = TableRow(numberrowsrepeated=3)
c = TableCell(valuetype="string"); c.addElement(P(text="x")); r.addElement(c)
t.addElement(r)
r = TableRow(numberrowsrepeated=1000000); r.addElement(TableCell(numbercolumnsrepeated=1024)); t.addElement(r)
doc.spreadsheet.addElement(t)
doc.save(sys.argv[2])
)"_s, {xlsx, ods});

    const ReadSheet x = sheet::ReadWorkbook(xlsx).Sheets.at(0);
    EXPECT_EQ(x.Name, u"Données"_s);
    EXPECT_EQ(x.Text(0, 0), u"un"_s);
    // B1 is not in the file; it reads as empty and "3" keeps its column C.
    EXPECT_EQ(x.Text(0, 1), QString());
    EXPECT_EQ(x.Text(0, 2), u"3"_s);
    EXPECT_EQ(x.Text(2, 1), u"trois"_s);
    EXPECT_EQ(x.Text(2, 4), u"  espacé "_s);
    // Row 3 holds B3 and E3, but the count goes up to the last column used: E is the fifth.
    EXPECT_EQ(x.CellCount(2), 5);
    // The second row is absent from the file and still counts, as the cells of the third are
    // placed by their reference.
    EXPECT_EQ(x.RowCount(), 3);

    const ReadSheet o = sheet::ReadWorkbook(ods).Sheets.at(0);
    EXPECT_EQ(o.Text(0, 0), QString());
    // Two spaces come from an element that holds a count, and the "b" from a nested run of text.
    EXPECT_EQ(o.Text(0, 2), u"a  b"_s);
    // The cell's value is read, with its point, and not the shown text "2,5". Its repeat count of
    // two fills columns 3 and 4.
    EXPECT_EQ(o.Text(0, 3), u"2.5"_s);
    EXPECT_EQ(o.Text(0, 4), u"2.5"_s);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(o.Text(r, 0), u"x"_s) << r;
    // One row and then three repeated ones; the million empty rows at the end are not counted.
    EXPECT_EQ(o.RowCount(), 4);
}

TEST(SheetReaders, SharedStringsRichRunsAndInlineStrings)
{
    testsupport::TempFolder dir;
    const QString path = Path(dir, "c.xlsx");
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    // Made by hand to vary what a reader might take for granted. The workbook's elements carry a
    // prefix while the sheet's do not, one target is a path from the root of the zip and the other
    // is relative to xl/, and D2 comes before B2 in its row.
    platform::ZipWriteEntries(
        path, {{u"xl/workbook.xml"_s,
                "<x:workbook xmlns:x=\"" + main + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships\"><x:sheets><x:sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets></x:workbook>"},
               {u"xl/_rels/workbook.xml.rels"_s,
                "<Relationships><Relationship Id=\"rId1\" Target=\"/xl/worksheets/s.xml\" Type=\"t/worksheet\"/>"
                "<Relationship Id=\"rId2\" Target=\"strings.xml\" Type=\"t/sharedStrings\"/></Relationships>"},
               {u"xl/strings.xml"_s, "<sst xmlns=\"" + main + "\"><si><t>simple</t></si><si><r><t>ri</t></r>"
                                     "<r><rPr/><t xml:space=\"preserve\">che </t></r><rPh><t>x</t></rPh></si></sst>"},
               {u"xl/worksheets/s.xml"_s,
                "<worksheet xmlns=\"" + main + "\"><sheetData><row r=\"2\"><c r=\"D2\" t=\"s\"><v>1</v></c>"
                "<c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>en ligne</t></is></c>"
                "<c r=\"E2\" t=\"b\"><v>1</v></c></row></sheetData></worksheet>"}});
    const ReadSheet s = sheet::ReadWorkbook(path).Sheets.at(0);
    EXPECT_EQ(s.Text(1, 1), u"simple"_s);
    EXPECT_EQ(s.Text(1, 2), u"en ligne"_s);
    // Shared string 1 is joined from its two runs, "ri" and "che ", with the space at the end
    // kept. The phonetic text "x" beside them is not part of it.
    EXPECT_EQ(s.Text(1, 3), u"riche "_s);
    EXPECT_EQ(s.Text(1, 4), u"1"_s);
}

// Files made to exhaust the reader are refused before they cost much.
TEST(SheetReaders, OversizedFilesAreRefused)
{
    testsupport::TempFolder dir;
    const QString many = Path(dir, "many.xlsx");
    std::vector<platform::ZipMemoryEntry> entries;
    // The loop includes its bound, so the file has one entry more than allowed.
    for (int i = 0; i <= sheet::kMaxEntries; ++i)
        entries.push_back({u"e%1"_s.arg(i), "x"});
    platform::ZipWriteEntries(many, entries);
    EXPECT_THROW(sheet::ReadWorkbook(many), sheet::SheetError);

    const QString big = Path(dir, "big.ods");
    // One byte over the limit once unpacked, though spaces pack into a very small file.
    platform::ZipWriteEntries(big, {{u"content.xml"_s, QByteArray(sheet::kMaxEntrySize + 1, ' ')}});
    EXPECT_THROW(sheet::ReadWorkbook(big), sheet::SheetError);

    // A single short cell that stands for 100 000 x 1000 = 100 million cells with text. Unlike the
    // empty rows of the earlier test, these cannot be skipped, so the file is refused.
    const QString repeated = Path(dir, "repeated.ods");
    platform::ZipWriteEntries(
        repeated, {{u"content.xml"_s,
                    "<office:document-content xmlns:office=\"o\" xmlns:table=\"t\" xmlns:text=\"x\"><office:body>"
                    "<office:spreadsheet><table:table table:name=\"S\"><table:table-row "
                    "table:number-rows-repeated=\"100000\"><table:table-cell table:number-columns-repeated=\"1000\" "
                    "office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row>"
                    "</table:table></office:spreadsheet></office:body></office:document-content>"}});
    EXPECT_THROW(sheet::ReadWorkbook(repeated), sheet::SheetError);

    const QString notZip = Path(dir, "text.xlsx");
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pas un classeur");
    // Closed first, so that the bytes are on the disk when the reader opens the file.
    f.close();
    // The extension says XLSX but the content is no zip; this too must arrive as a SheetError.
    EXPECT_THROW(sheet::ReadWorkbook(notZip), sheet::SheetError);
}

} // namespace
