// The 97-2003 (.xls) writer, its files read back by python3-xlrd, a reader
// that is not ours.

#include "platform/sheet/sheet.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>

#include "support/python_sheets.h"
#include "support/temp_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Every accented letter of French, both cases, the ligatures and the euro
// sign: the letters past one byte (œ, Ÿ, €...) store the text in UTF-16.
const QString kAccents = u"àâäçéèêëîïôöùûüÿæœ ÀÂÄÇÉÈÊËÎÏÔÖÙÛÜŸÆŒ € « »"_s;

QString Path(const testsupport::TempFolder &dir, const char *name)
{
    return QString::fromStdString(dir.Path()) + u'/' + QLatin1String(name);
}

QStringList Entries(const testsupport::TempFolder &dir)
{
    return QDir(QString::fromStdString(dir.Path())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Every cell of every sheet as xlrd reads it: [kind, value, number format,
// weight (400 normal, 700 bold), height in twentieths of a point], xlrd's kinds being 0 empty, 1 text,
// 2 number, 3 date, 4 boolean, 6 blank; and each sheet's column widths.
QJsonArray ReadXls(const QString &path)
{
    const QString out = testsupport::RunPython(uR"(
import json, sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheets = []
for s in b.sheets():
    rows = []
    for r in range(s.nrows):
        row = []
        for c in range(s.row_len(r)):
            cell = s.cell(r, c)
            xf = b.xf_list[cell.xf_index]
            font = b.font_list[xf.font_index]
            row.append([cell.ctype, cell.value, b.format_map[xf.format_key].format_str, font.weight, font.height])
        rows.append(row)
    sheets.append({"name": s.name, "rows": rows,
                   "widths": {str(c): i.width for c, i in s.colinfo_map.items()}})
print(json.dumps(sheets))
)"_s, {path});
    return QJsonDocument::fromJson(out.toUtf8()).array();
}

// The cells xlrd read are the sheet's, of the same kinds and values.
void ExpectSameCells(const sheet::Worksheet &sheet, const QJsonObject &read)
{
    EXPECT_EQ(read["name"].toString(), sheet.Name);
    const QJsonArray rows = read["rows"].toArray();
    int last = -1;
    for (std::size_t r = 0; r < sheet.Rows.size(); ++r)
        if (!sheet.Rows[r].Cells.empty())
            last = static_cast<int>(r);
    ASSERT_EQ(rows.size(), last + 1);
    for (int r = 0; r <= last; ++r) {
        const std::vector<sheet::Cell> &cells = sheet.Rows[static_cast<std::size_t>(r)].Cells;
        const QJsonArray row = rows[r].toArray();
        // xlrd pads every row to the widest one with empty cells.
        for (qsizetype c = static_cast<qsizetype>(cells.size()); c < row.size(); ++c)
            EXPECT_EQ(row[c].toArray()[0].toInt(), 0) << r << "," << c;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const sheet::Cell &cell = cells[c];
            ASSERT_LT(c, static_cast<std::size_t>(row.size())) << r;
            const QJsonArray got = row[static_cast<qsizetype>(c)].toArray();
            const int kind = got[0].toInt();
            switch (cell.Kind) {
            case sheet::CellKind::Text:
                if (cell.Text.isEmpty())
                    EXPECT_TRUE(kind == 0 || kind == 6) << r << "," << c;
                else
                    EXPECT_EQ(got[1].toString(), cell.Text) << r << "," << c;
                break;
            case sheet::CellKind::Number:
                EXPECT_EQ(kind, 2) << r << "," << c;
                EXPECT_EQ(got[1].toDouble(), cell.Number) << r << "," << c;
                break;
            case sheet::CellKind::Boolean:
                EXPECT_EQ(kind, 4) << r << "," << c;
                EXPECT_EQ(got[1].toInt(), cell.Boolean ? 1 : 0) << r << "," << c;
                break;
            case sheet::CellKind::Date:
            case sheet::CellKind::Time:
            case sheet::CellKind::DateTime:
                EXPECT_EQ(kind, 3) << r << "," << c;
                EXPECT_EQ(got[1].toDouble(), cell.Number) << r << "," << c;
                break;
            }
        }
    }
}

// A small sheet (its stream lives in the file's mini stream) with every
// kind of cell, formats, widths and the French letters.
sheet::Workbook Small()
{
    sheet::Workbook book;
    sheet::Worksheet &ws = book.AddSheet(u"Données été"_s);
    ws.AddRow();
    ws.AddRow().AddText(u"TITRE É"_s).FontSize = 20;
    sheet::Row &kinds = ws.AddRow();
    kinds.AddText(u"l'été & <co>"_s).Width = 100;
    kinds.AddNumber(12.5).Width = 10;
    kinds.AddBoolean(true);
    kinds.AddDate(46083.0);      // 2026-03-02
    kinds.AddTime(0.5);          // 12:00:00
    kinds.AddDateTime(46083.25); // 2026-03-02 06:00:00
    kinds.AddText(QString()).Bold = true;
    kinds.AddText(u"fin"_s).Bold = true;
    kinds.AddNumber(1234.5).Decimals = 2;
    kinds.AddNumber(-0.1 + 0.3).Width = 250;
    kinds.AddBoolean(false);
    ws.AddRow().AddText(kAccents);
    for (const QChar c : kAccents)
        if (c != u' ')
            ws.AddRow().AddText(QString(c) + u" fin"_s);
    return book;
}

TEST(XlsWriter, ASmallSheetReadsBackWithItsKindsFormatsAndWidths)
{
    testsupport::TempFolder dir;
    const QString xls = Path(dir, "petit.xls"), xlsx = Path(dir, "petit.xlsx");
    const sheet::Workbook book = Small();
    sheet::WriteWorkbook(book, xls);
    sheet::WriteWorkbook(book, xlsx);
    EXPECT_EQ(Entries(dir), (QStringList{u"petit.xls"_s, u"petit.xlsx"_s}));

    // The stream is short enough to live in the mini stream: the header
    // counts one sector of the mini stream's allocation table.
    QFile file(xls);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(0x44).mid(0x40), QByteArray("\x01\0\0\0", 4));

    const QJsonArray sheets = ReadXls(xls);
    ASSERT_EQ(sheets.size(), 1);
    ExpectSameCells(book.Sheets[0], sheets[0].toObject());
    const QJsonArray rows = sheets[0].toObject()["rows"].toArray();
    ASSERT_GE(rows.size(), 4);
    const auto at = [&](int r, int c) { return rows[r].toArray()[c].toArray(); };
    // [kind, value, format, weight, height]
    EXPECT_EQ(at(1, 0)[4].toInt(), 400);
    EXPECT_EQ(at(1, 0)[3].toInt(), 400);
    EXPECT_EQ(at(2, 0)[4].toInt(), 220);
    EXPECT_EQ(at(2, 3)[2].toString(), u"dd/mm/yyyy"_s);
    EXPECT_EQ(at(2, 4)[2].toString(), u"hh:mm:ss"_s);
    EXPECT_EQ(at(2, 5)[2].toString(), u"dd/mm/yyyy hh:mm:ss"_s);
    EXPECT_EQ(at(2, 6)[0].toInt(), 6) << "a blank cell keeps its format";
    EXPECT_EQ(at(2, 6)[3].toInt(), 700);
    EXPECT_EQ(at(2, 7)[3].toInt(), 700);
    EXPECT_EQ(at(2, 8)[2].toString(), u"0.00"_s);
    EXPECT_EQ(at(2, 1)[2].toString(), u"General"_s);

    // The widths are those the XLSX writer gives the same pixels.
    const QJsonObject widths = sheets[0].toObject()["widths"].toObject();
    const QJsonObject x = QJsonDocument::fromJson(testsupport::RunPython(uR"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({k: ws.column_dimensions[k].width for k in ["A", "B", "J"]}))
)"_s, {xlsx}).toUtf8()).object();
    ASSERT_EQ(widths.size(), 3);
    for (const auto &[column, letter] : {std::pair{"0", "A"}, {"1", "B"}, {"9", "J"}})
        EXPECT_NEAR(widths[QLatin1String(column)].toInt() / 256.0, x[QLatin1String(letter)].toDouble(), 0.005) << letter;

    // Our reader reads no .xls and says so.
    EXPECT_THROW(sheet::ReadWorkbook(xls), sheet::SheetError);
}

// Thousands of distinct texts, some far longer than a record, one byte a
// character or two, with pairs of UTF-16: the string table runs on in
// CONTINUE records, splitting strings at every kind of place. Repeated
// texts are stored once and read back in every cell.
TEST(XlsWriter, AStringTableBeyondOneRecordContinues)
{
    sheet::Workbook book;
    sheet::Worksheet &ws = book.AddSheet(u"Textes"_s);
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    for (int i = 0; i < 6000; ++i) {
        sheet::Row &row = ws.AddRow();
        QString text = u"texte n° %1"_s.arg(i);
        if (i % 7 == 0)
            text += u" €"_s;
        if (i % 11 == 0)
            text += QString(i % 13, u'x') + emoji;
        if (i % 97 == 0)
            text += QString((i * 37) % 9000, i % 2 ? u'é' : u'œ');
        if (i % 389 == 0)
            text = QString(i % 5 + 1, u'a') + emoji.repeated(3000 + i % 7);
        row.AddText(text);
        row.AddText(u"répété %1"_s.arg(i % 10));
        row.AddText(kAccents);
    }
    ws.AddRow().AddText(QString(32767, u'Œ'));
    ws.AddRow().AddText(QString(32767, u'z'));
    testsupport::TempFolder dir;
    const QString path = Path(dir, "textes.xls");
    sheet::WriteWorkbook(book, path);
    const QJsonArray sheets = ReadXls(path);
    ASSERT_EQ(sheets.size(), 1);
    ExpectSameCells(ws, sheets[0].toObject());
}

// The format's last row is written; the file is too large for the header
// to list all its allocation sectors, and lists the rest in sectors of
// their own.
TEST(XlsWriter, TheFormatsLastRowIsWritten)
{
    constexpr int kRows = 65536;
    sheet::Workbook book;
    sheet::Worksheet &ws = book.AddSheet(u"Lignes"_s);
    for (int r = 0; r < kRows; ++r) {
        sheet::Row &row = ws.AddRow();
        row.AddText(u"ligne %1"_s.arg(r));
        row.AddNumber(r * 1.5);
        for (int c = 2; c < 10; ++c)
            row.AddNumber(r * 10 + c);
    }
    testsupport::TempFolder dir;
    const QString path = Path(dir, "lignes.xls");
    sheet::WriteWorkbook(book, path);
    EXPECT_GT(QFile(path).size(), 109 * 128 * 512);
    const QJsonObject read = QJsonDocument::fromJson(testsupport::RunPython(uR"(
import json, sys, xlrd
s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
bad = []
for r in range(s.nrows):
    want = ["ligne %d" % r, r * 1.5] + [float(r * 10 + c) for c in range(2, 10)]
    if s.row_values(r) != want and len(bad) < 5:
        bad.append([r, s.row_values(r)])
print(json.dumps({"rows": s.nrows, "columns": s.ncols, "bad": bad}))
)"_s, {path}).toUtf8()).object();
    EXPECT_EQ(read["rows"].toInt(), kRows);
    EXPECT_EQ(read["columns"].toInt(), 10);
    EXPECT_EQ(read["bad"].toArray(), QJsonArray{});
}

// What the format cannot hold is refused with the limit named before any
// file is made: nothing is left beside the target, an existing file stays
// as it was.
TEST(XlsWriter, WhatTheFormatCannotHoldIsRefusedBeforeAnyFileIsMade)
{
    const struct {
        const char *Case;
        std::function<void(sheet::Worksheet &)> Fill;
        QStringList Said;
    } cases[] = {
        {"65,537 rows",
         [](sheet::Worksheet &ws) {
             for (int r = 0; r <= 65536; ++r)
                 ws.AddRow();
             ws.Rows.back().AddText(u"x"_s);
         },
         {u"« Feuille »"_s, u"65 536 au plus"_s, u"lignes"_s, u".xlsx"_s}},
        {"257 columns",
         [](sheet::Worksheet &ws) {
             sheet::Row &row = ws.AddRow();
             for (int c = 0; c < 257; ++c)
                 row.AddNumber(c);
         },
         {u"colonnes"_s, u"256 au plus"_s, u".xlsx"_s}},
        {"32,768 characters",
         [](sheet::Worksheet &ws) {
             ws.AddRow();
             ws.AddRow().AddText(u"a"_s);
             ws.Rows.back().AddText(QString(32768, u'é'));
         },
         {u"B2"_s, u"32 767 au plus"_s}},
        {"a name too long", [](sheet::Worksheet &ws) { ws.Name = QString(32, u'n'); }, {u"feuille refusée"_s}},
        {"a name with a colon", [](sheet::Worksheet &ws) { ws.Name = u"a:b"_s; }, {u"feuille refusée"_s}},
    };
    testsupport::TempFolder dir;
    const QString path = Path(dir, "refus.xls");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        sheet::Workbook book;
        c.Fill(book.AddSheet(u"Feuille"_s));
        try {
            sheet::WriteWorkbook(book, path);
            ADD_FAILURE() << "written";
        } catch (const sheet::SheetError &e) {
            for (const QString &said : c.Said)
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(said)) << e.what() << " / " << said.toStdString();
        }
        EXPECT_TRUE(Entries(dir).isEmpty()) << Entries(dir).join(u' ').toStdString();
    }

    sheet::WriteWorkbook(Small(), path);
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    sheet::Workbook tooLong;
    tooLong.AddSheet(u"F"_s).AddRow().AddText(QString(40000, u'a'));
    EXPECT_THROW(sheet::WriteWorkbook(tooLong, path), sheet::SheetError);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before);
    EXPECT_EQ(Entries(dir), QStringList{u"refus.xls"_s});
}

// LibreOffice, where it is installed, reads the same cells.
TEST(XlsWriter, LibreOfficeConvertsItToTheSameCells)
{
    const QString office = QStandardPaths::findExecutable(u"soffice"_s);
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: its reading of .xls is not checked";
    sheet::Workbook book;
    sheet::Worksheet &ws = book.AddSheet(u"Feuille"_s);
    ws.AddRow().AddText(u"Désignation"_s);
    ws.Rows.back().AddText(u"Quantité"_s);
    ws.AddRow().AddText(u"Crème brûlée 5 €"_s);
    ws.Rows.back().AddNumber(3);
    ws.AddRow().AddText(kAccents);
    ws.Rows.back().AddNumber(-12);
    testsupport::TempFolder dir;
    const QString path = Path(dir, "office.xls");
    sheet::WriteWorkbook(book, path);
    QProcess convert;
    convert.start(office, {u"--headless"_s, u"-env:UserInstallation=file://"_s + QString::fromStdString(dir.Path()) + u"/profil"_s,
                           u"--convert-to"_s, u"csv:Text - txt - csv (StarCalc):44,34,76"_s, u"--outdir"_s,
                           QString::fromStdString(dir.Path()), path});
    ASSERT_TRUE(convert.waitForFinished(120'000));
    QFile csv(Path(dir, "office.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << convert.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(csv.readAll()).trimmed().split(u'\n'),
              (QStringList{u"Désignation,Quantité"_s, u"Crème brûlée 5 €,3"_s, kAccents + u",-12"_s}));
}

} // namespace
