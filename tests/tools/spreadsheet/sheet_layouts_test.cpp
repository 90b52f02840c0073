/*
 * Exports a small table through ClasseurExport and compares the resulting sheet, cell by cell,
 * with a table of expectations written by hand. The helpers each turn one value into an Expected,
 * so that an expected row reads like the INSERT it mirrors. Records and expectations are paired by
 * position, so the expected rows must stay in the order that ORDER BY Id gives.
 */
#include "tools/spreadsheet/sheet_layouts.h"

#include <QDate>

#include <iterator>

#include "app/principal/company_opening_fixture.h"
#include "db/query/query.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SheetLayoutsTest : public SeededCompanyTest {};

struct Expected {
    sheet::CellKind Kind;
    QString Text;
    double Number = 0;
    bool Boolean = false;
    // A cell with no set number of decimals carries -1; Amount is the one helper that asks for
    // another value, 2.
    int Decimals = -1;
};

Expected Text(const QString &Value) { return {sheet::CellKind::Text, Value}; }
Expected Number(double Value) { return {sheet::CellKind::Number, QString(), Value}; }
Expected Boolean(bool Value) { return {sheet::CellKind::Boolean, QString(), 0, Value}; }
// Serial counts days from 1899-12-30 as day 0, so 1899-12-31 is 1 and 2021-08-20 is 44428.
Expected Date(double Serial) { return {sheet::CellKind::Date, QString(), Serial}; }
Expected Amount(double Value) { return {sheet::CellKind::Number, QString(), Value, false, 2}; }

// Each column of an exported row gives the cell of its type: integers of
// every width as numbers, a real as a number shown with two decimals, texts as written
// (code-page characters anywhere in them), booleans and dates as such; a
// NULL of any type is an empty text.
TEST_F(SheetLayoutsTest, AnExportedRowGivesEachColumnTheCellOfItsType)
{
    Exec(u"CREATE TABLE TbEssaiExport (Id INTEGER, S SMALLINT, L LARGEINT, W WORD, F FLOAT, "
         u"V VARCHAR(24), B BOOLEAN, D DATE)"_s);
    // -32768 and 65535 are the ends of the signed and unsigned 16-bit ranges, and 9000000000 does
    // not fit in 32 bits. A double holds them all exactly, as it does 12.5 and -0.25, so the loop
    // can compare with plain equality.
    Exec(u"INSERT INTO TbEssaiExport VALUES (1, -32768, 9000000000, 65535, 12.5, "
         u"'CLIENT 00042 ATELIER', TRUE, '2021-08-20')"_s);
    Exec(u"INSERT INTO TbEssaiExport VALUES (2, 7, -9000000000, 0, -0.25, 'huit car et après', FALSE, "
         u"'1899-12-31')"_s);
    Exec(u"INSERT INTO TbEssaiExport VALUES (3, 0, 0, 1, 1000000, '€ œ Ÿ … ‰ ™', TRUE, '2026-12-19')"_s);
    Exec(u"INSERT INTO TbEssaiExport (Id) VALUES (4)"_s);
    const std::vector<std::vector<Expected>> rows{
        {Number(1), Number(-32768), Number(9000000000.0), Number(65535), Amount(12.5),
         Text(u"CLIENT 00042 ATELIER"_s), Boolean(true), Date(44428)},
        {Number(2), Number(7), Number(-9000000000.0), Number(0), Amount(-0.25), Text(u"huit car et après"_s),
         Boolean(false), Date(1)},
        {Number(3), Number(0), Number(0), Number(1), Amount(1000000), Text(u"€ œ Ÿ … ‰ ™"_s), Boolean(true),
         Date(46375)},
        {Number(4), Text(QString()), Text(QString()), Text(QString()), Text(QString()), Text(QString()),
         Text(QString()), Text(QString())},
    };

    TKLDQuery &q = *principal.qQuery4;
    // The query belongs to principal, so it is closed before its statement is replaced. It is
    // closed again before the checks, which read the workbook alone.
    q.Close();
    q.SetSQLText("SELECT * FROM TbEssaiExport ORDER BY Id");
    q.Open();
    const sheet::Workbook book = ClasseurExport(q, u"Essai"_s, QDate(2026, 12, 19));
    q.Close();

    ASSERT_EQ(book.Sheets.size(), 1u);
    const sheet::Worksheet &ws = book.Sheets[0];
    // The heading's eight rows, then one row a record.
    ASSERT_EQ(ws.Rows.size(), 8 + rows.size());
    // The heading's last row, index 7, holds the column names; V is the sixth column, hence cell
    // 5. The sizes are asserted, not expected, because the lines after them index into these
    // lists.
    ASSERT_EQ(ws.Rows[7].Cells.size(), 8u);
    EXPECT_EQ(ws.Rows[7].Cells[5].Text, u"V"_s);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const sheet::Row &row = ws.Rows[8 + r];
        ASSERT_EQ(row.Cells.size(), rows[r].size());
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c);
            const sheet::Cell &cell = row.Cells[c];
            const Expected &e = rows[r][c];
            EXPECT_EQ(cell.Kind, e.Kind);
            EXPECT_EQ(cell.Text, e.Text);
            EXPECT_EQ(cell.Number, e.Number);
            EXPECT_EQ(cell.Boolean, e.Boolean);
            EXPECT_EQ(cell.Decimals, e.Decimals);
        }
    }
}

} // namespace
