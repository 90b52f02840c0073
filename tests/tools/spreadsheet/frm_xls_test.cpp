/*
 * Runs the spreadsheet form from end to end: exports, blank templates, and imports that go through
 * a preview into the database. Both forms are worked by scripts queued on the host, with the
 * answers to file dialogs and questions queued just ahead of the click that asks for them. Python
 * with openpyxl and odfpy plays the other program, reading what was exported and filling or
 * building what is imported. The usual import route is Template for a blank, Filled for its rows,
 * then Import and Finish. Results are checked in the files, the recorded dialogs and the database.
 */
#include "tools/spreadsheet/frm_xls.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTest>

#include "app/core/openers/form_openers.h"
#include "app/principal/company_opening_fixture.h"
#include "app/principal/registry_store.h"
#include "support/python_sheets.h"
#include "support/temp_folder.h"
#include "tools/openers.h"
#include "tools/spreadsheet/frm_import_liste.h"
#include "tools/spreadsheet/import_insertion.h"

using namespace Qt::Literals::StringLiterals;

// GoogleTest finds PrintTo through the argument's own namespace. These two therefore stand in the
// global namespace, with the Qt types; inside the unnamed namespace below they would not be found.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
void PrintTo(const QJsonArray &a, std::ostream *os) { *os << QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString(); }

namespace {

// Text that is not a JSON object gives an empty object and no error, so a script that printed
// nothing usable shows up as failing field checks.
QJsonObject Json(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// Fills a template file as a user would in another program: openpyxl opens
// the template we wrote and types the rows from the first data row on; a
// None leaves the cell out of the file.
const QString kRemplir = uR"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
for r, row in enumerate(json.loads(sys.argv[3])):
    for c, v in enumerate(row):
        if v is not None:
            ws.cell(row=8 + int(sys.argv[4]) + r, column=c + 1, value=v)
wb.save(sys.argv[2])
)"_s;

// Gives each test a seeded company, the tools forms and a temporary folder for its files. The
// helpers build on one another: Export, Template and Import go through Open, and Filled starts
// from Template.
class XlsTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        RegisterToolsForms();
        dir = QString::fromStdString(folder.Path());
    }
    void TearDown() override
    {
        // The openers sit in a singleton that outlasts the test, so they are taken out by name.
        TFormOpeners::Instance().Unregister(formes::Tableur);
        TFormOpeners::Instance().Unregister(formes::GestionTva);
        TFormOpeners::Instance().Unregister(formes::ListesDiverses);
        SeededCompanyTest::TearDown();
    }

    // Opens the form as the main window's commands do and runs Script in it,
    // then closes it when the script has not.
    void Open(int Page, int E, int I, const std::function<void(TFrmXLS &)> &Script,
              const std::function<void(TFrmImportListe &)> &Preview = {})
    {
        // This only queues the script; the opener call at the end runs it. The preview form
        // appears while that script is clicking BtnImporter, so its own script has to be queued
        // before the opening as well.
        host.OnForm<TFrmXLS>([&](TFrmXLS &f) {
            Script(f);
            if (f.isVisible())
                f.Close();
        });
        // Tests that expect a refusal pass no Preview, as no preview form should open.
        if (Preview)
            host.OnForm<TFrmImportListe>([&](TFrmImportListe &f) {
                Preview(f);
                if (f.isVisible())
                    f.Close();
            });
        TFormOpeners::Instance().Open(principal, formes::Tableur, DemandeTableur(Page, E, I));
    }
    // The ending of Path decides the format: the same call writes XLSX or ODS.
    void Export(int Item, const QString &Path)
    {
        Open(0, Item, 0, [&](TFrmXLS &f) {
            host.AnswerFile(Path);
            QTest::mouseClick(f.BtnExporter, Qt::LeftButton);
        });
    }
    // Kind is 0 for customers, 1 for suppliers and 2 for products.
    void Template(int Kind, const QString &Path)
    {
        Open(1, 0, Kind, [&](TFrmXLS &f) {
            host.AnswerFile(Path);
            // The Yes is queued only when the file already exists, which is when the form asks
            // about replacing it.
            if (QFileInfo::exists(Path))
                host.Answer(ui::mrYes); // replaced
            QTest::mouseClick(f.BtnCreerModele, Qt::LeftButton);
        });
    }
    // A template of Kind holding Rows (JSON array of arrays), Skip rows below
    // the column names.
    QString Filled(int Kind, const QString &Rows, int Skip = 0)
    {
        // The blank's name depends on Kind alone, so a second call for the same kind replaces it,
        // while the counter gives each filled file a name of its own.
        const QString blank = dir + u"/modele%1.xlsx"_s.arg(Kind);
        Template(Kind, blank);
        const QString filled = dir + u"/rempli%1.xlsx"_s.arg(++files);
        // A template has its column names on sheet row 7, so the first element of Rows lands on
        // row 8 + Skip: row 8 by default, row 10 with a Skip of 2.
        testsupport::RunPython(kRemplir, {blank, filled, Rows, QString::number(Skip)});
        return filled;
    }
    // Imports File as Kind; Preview works the preview (it must close it or
    // leave it to the test to close).
    void Import(int Kind, const QString &File, const std::function<void(TFrmImportListe &)> &Preview)
    {
        Open(
            1, 0, Kind,
            [&](TFrmXLS &f) {
                host.AnswerFile(File);
                QTest::mouseClick(f.BtnImporter, Qt::LeftButton);
            },
            Preview);
    }
    // Answers the confirmation that BtnTerminer raises. With No the preview stays open, so Finish
    // can be called again on the same form.
    void Finish(TFrmImportListe &f, int Answer = ui::mrYes)
    {
        host.Answer(Answer);
        QTest::mouseClick(f.BtnTerminer, Qt::LeftButton);
    }
    QString LastText() const { return host.Dialogs().empty() ? QString() : host.Dialogs().back().Text; }
    void ExpectNoProblem() const { EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString(); }

    testsupport::TempFolder folder;
    QString dir;
    // Raised before it is used, so the first filled file is rempli1.xlsx.
    int files = 0;
};

TEST_F(XlsTest, TheOpenerSetsThePageAndBothPreselections)
{
    // The two preselections do not depend on the page: the import combo is already on item 1 while
    // the export page is showing.
    Open(0, 0, 1, [&](TFrmXLS &f) {
        EXPECT_EQ(f.Caption(), u"Import et Export de données - Format Excel / Calc"_s);
        EXPECT_EQ(f.PageControl1->ActivePageIndex(), 0);
        EXPECT_EQ(f.CbxExport->Text(), u"Liste Clients"_s);
        EXPECT_EQ(f.CbxExport->Count(), 9);
        EXPECT_EQ(f.CbxImport->Text(), u"Liste de fournisseurs"_s);
        EXPECT_EQ(f.ArrondisPuGlob, 2);
    });
    Open(1, 2, 2, [&](TFrmXLS &f) {
        EXPECT_EQ(f.PageControl1->ActivePageIndex(), 1);
        EXPECT_EQ(f.CbxExport->Text(), u"Liste Produits"_s);
        EXPECT_EQ(f.CbxImport->Text(), u"Liste de produits"_s);
    });
    ExpectNoProblem();
}

TEST_F(XlsTest, AnEmptyCustomerTableExportsItsHeadingAndFieldNamesOnly)
{
    Exec(u"DELETE FROM TbCLT"_s);
    const QString path = dir + u"/vide.xlsx"_s;
    Export(0, path);
    ExpectNoProblem();
    // The script returns the facts of the sheet as one JSON object. openpyxl counts rows from 1,
    // so ws[8] is the row of field names.
    const QJsonObject x = Json(testsupport::RunPython(uR"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print(json.dumps({"sheets": wb.sheetnames, "a2": ws["A2"].value, "size": ws["A2"].font.sz,
  "a3": ws["A3"].value, "b3": ws["B3"].value, "a5": ws["A5"].value, "b5date": ws["B5"].is_date,
  "names": [c.value for c in ws[8]], "bold": all(c.font.b for c in ws[8]), "max": ws.max_row,
  "freeze": ws.freeze_panes, "area": ws.print_area, "titles": ws.print_title_rows}))
)"_s, {path}));
    EXPECT_EQ(x["sheets"].toArray(), QJsonArray{u"ExportDonnees"_s});
    EXPECT_EQ(x["a2"].toString(), u"EXPORT DE DONNÉES"_s);
    EXPECT_EQ(x["size"].toDouble(), 20.0);
    EXPECT_EQ(x["a3"].toString(), u"Element Exporté: "_s);
    EXPECT_EQ(x["b3"].toString(), u"Liste Clients"_s);
    EXPECT_EQ(x["a5"].toString(), u"Date"_s);
    EXPECT_TRUE(x["b5date"].toBool());
    EXPECT_EQ(x["names"].toArray().size(), 112);
    // The headings are the database's own column names, not labels written for users.
    EXPECT_EQ(x["names"].toArray().at(0).toString(), u"TbDCF_NmIdCltFr"_s);
    EXPECT_TRUE(x["bold"].toBool());
    // The names are on row 8 and no data follows, so the last row is 8 too.
    EXPECT_EQ(x["max"].toInt(), 8);
    // Freezing at A9 keeps rows 1 to 8 in view while scrolling. In print, the area starts at row 8
    // and that row is repeated on each page, so the heading above it is left out.
    EXPECT_EQ(x["freeze"].toString(), u"A9"_s);
    EXPECT_TRUE(x["area"].toArray().at(0).toString().startsWith(u"$A$8:"_s));
    EXPECT_EQ(x["titles"].toString(), u"$8:$8"_s);
}

// openpyxl on our XLSX and odfpy on our ODS see the same cells of a
// customer: the key a number, an amount a text with a decimal comma, the
// creation date a date.
TEST_F(XlsTest, ACustomerExportGivesEachFieldTheCellOfItsTypeInBothFormats)
{
    // One row with a number, a text, an amount and a date gives one cell of each type checked
    // below.
    Company("TbCLT", {{"TbDCF_NmIdCltFr", "1"}, {"TbDCF_Nom", "EXEMPLE DE CLIENT"}, {"TbDCF_Remise", "12.5"}});
    Exec(u"UPDATE TbCLT SET TbDCF_DateCrea = '2021-08-20'"_s);
    const QString xlsx = dir + u"/clients.xlsx"_s, ods = dir + u"/clients.ods"_s;
    Export(0, xlsx);
    // The count in the message is one, so the seeded company must bring no customer of its own.
    EXPECT_EQ(LastText(), u"Exportation terminée.\r1 ligne exportée dans "_s + xlsx);
    Export(0, ods);
    ExpectNoProblem();
    // Zipping row 8 with row 9 lets the cells be looked up by field name, so the checks do not
    // depend on column positions.
    const QJsonObject x = Json(testsupport::RunPython(uR"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
names = [c.value for c in ws[8]]
row = {n: c for n, c in zip(names, ws[9])}
def cell(n):
    c = row[n]
    return [type(c.value).__name__, str(c.value)]
print(json.dumps({"max": ws.max_row, "key": cell("TbDCF_NmIdCltFr"), "name": cell("TbDCF_Nom"),
  "discount": cell("TbDCF_Remise") + [row["TbDCF_Remise"].number_format], "created": cell("TbDCF_DateCrea")}))
)"_s, {xlsx}));
    EXPECT_EQ(x["max"].toInt(), 9);
    EXPECT_EQ(x["key"].toArray(), (QJsonArray{u"int"_s, u"1"_s}));
    EXPECT_EQ(x["name"].toArray(), (QJsonArray{u"str"_s, u"EXEMPLE DE CLIENT"_s}));
    // The amount stays a number: its two decimals come from the cell format 0.00, not from the
    // value.
    EXPECT_EQ(x["discount"].toArray(), (QJsonArray{u"float"_s, u"12.5"_s, u"0.00"_s}));
    EXPECT_EQ(x["created"].toArray(), (QJsonArray{u"datetime"_s, u"2021-08-20 00:00:00"_s}));

    // odfpy counts from 0, so rows[7] holds the names and rows[8] the customer. For each cell the
    // script takes the value attribute, then the date, then the text; a string cell has neither of
    // the first two.
    const QJsonObject o = Json(testsupport::RunPython(uR"(
import json, sys
from odf.opendocument import load
from odf.table import Table, TableRow, TableCell
from odf.namespaces import OFFICENS
t = load(sys.argv[1]).spreadsheet.getElementsByType(Table)[0]
rows = t.getElementsByType(TableRow)
names = [str(c) for c in rows[7].getElementsByType(TableCell)]
row = dict(zip(names, rows[8].getElementsByType(TableCell)))
def cell(n):
    c = row[n]
    return [c.getAttrNS(OFFICENS, "value-type"), c.getAttrNS(OFFICENS, "value") or c.getAttrNS(OFFICENS, "date-value") or str(c)]
def shown(n):
    return str(row[n])
print(json.dumps({"rows": len(rows), "key": cell("TbDCF_NmIdCltFr"), "name": cell("TbDCF_Nom"),
  "discount": cell("TbDCF_Remise") + [shown("TbDCF_Remise")], "created": cell("TbDCF_DateCrea")}))
)"_s, {ods}));
    // This counts row elements. ODF may store equal rows once with a repeat count, and nine
    // elements show that none were folded, which the fixed indexes 7 and 8 depend on.
    EXPECT_EQ(o["rows"].toInt(), 9);
    EXPECT_EQ(o["key"].toArray(), (QJsonArray{u"float"_s, u"1"_s}));
    EXPECT_EQ(o["name"].toArray(), (QJsonArray{u"string"_s, u"EXEMPLE DE CLIENT"_s}));
    // An ODS cell carries both the value and the text shown, so 12.5 and 12,50 stand side by side.
    EXPECT_EQ(o["discount"].toArray(), (QJsonArray{u"float"_s, u"12.5"_s, u"12,50"_s}));
    EXPECT_EQ(o["created"].toArray(), (QJsonArray{u"date"_s, u"2021-08-20"_s}));
}

TEST_F(XlsTest, AFailedExportSaysSoAndLeavesNoFile)
{
    const QString target = dir + u"/occupe.xlsx"_s;
    // A folder with something in it takes the target's name. It can be neither opened as a file
    // nor replaced by one, so the export has to fail.
    ASSERT_TRUE(QDir().mkpath(target + u"/x"_s));
    Export(2, target);
    EXPECT_EQ(LastText(), u"Anomalie lors de la création - Vérifier si le fichier est déjà ouvert ..."_s);
    // Hidden entries are listed too, so a temporary file left behind under a dotted name would be
    // noticed.
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u"occupe.xlsx"_s});
}

TEST_F(XlsTest, TheTemplatesHoldTheirColumnsAndDifferOnlyByTheElementName)
{
    std::vector<sheet::ReadSheet> sheets;
    for (int kind = 0; kind < 3; ++kind) {
        const QString path = dir + u"/modele%1.ods"_s.arg(kind);
        Template(kind, path);
        sheets.push_back(sheet::ReadWorkbook(path).Sheets.at(0));
    }
    ExpectNoProblem();
    EXPECT_EQ(host.Dialogs().at(0).Title, u"Remarque..."_s);
    const sheet::ReadSheet &products = sheets[2];
    EXPECT_EQ(products.Name, u"ImportationDonnees"_s);
    // The reader counts from 0: Text(1, 1) is cell B2, and row 6 is sheet row 7 with the column
    // names.
    EXPECT_EQ(products.Text(1, 1), u"Liste de Produits"_s);
    EXPECT_EQ(products.CellCount(6), 14);
    EXPECT_EQ(products.Text(6, 0), u"Ref_Interne"_s);
    EXPECT_EQ(products.Text(6, 13), u"Commentaire 4"_s);
    // Seven rows means that nothing follows the column names.
    EXPECT_EQ(products.RowCount(), 7);
    EXPECT_EQ(sheets[0].Text(1, 1), u"Liste de Clients"_s);
    EXPECT_EQ(sheets[1].Text(1, 1), u"Liste de Fournisseurs"_s);
    // Works on copies with B2 taken out. What remains must be equal cell for cell, so the element
    // name is the only thing that tells a customers template from a suppliers one.
    auto customers = sheets[0].Cells, suppliers = sheets[1].Cells;
    customers[1].erase(1);
    suppliers[1].erase(1);
    EXPECT_EQ(customers, suppliers);
    EXPECT_EQ(sheets[0].CellCount(6), 13);
}

TEST_F(XlsTest, AFileOfAnotherKindOrWithTooManyRowsIsRefusedBeforeAnythingIsRead)
{
    const QString before = Values(u"SELECT COUNT(*) FROM TbFR"_s).at(0);
    // The row is a plain customer, so when the file is offered as suppliers only the element name
    // in B2 is wrong.
    const QString customers = Filled(0, uR"([["", "", "Dupont"]])"_s);
    Open(1, 0, 1, [&](TFrmXLS &f) {
        host.AnswerFile(customers);
        QTest::mouseClick(f.BtnImporter, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Document non valide. Vérifiez le type de données sur la feuille et en sélection."_s);
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbFR"_s).at(0), before);

    QJsonArray rows;
    // One row more than the 100 an import takes, which tests the limit right at its edge.
    for (int i = 0; i < 101; ++i)
        rows.append(QJsonArray{QString(), QString(), u"Client %1"_s.arg(i)});
    const QString many = Filled(0, QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
    Open(1, 0, 0, [&](TFrmXLS &f) {
        host.AnswerFile(many);
        QTest::mouseClick(f.BtnImporter, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Le fichier contient 101 lignes de données : 100 au plus par importation."_s);
    });
    // The name ends in .xlsx but the content is plain text, so the refusal has to come from
    // reading the file.
    const QString notASheet = dir + u"/texte.xlsx"_s;
    QFile text(notASheet);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("pas un classeur");
    text.close();
    Open(1, 0, 0, [&](TFrmXLS &f) {
        host.AnswerFile(notASheet);
        QTest::mouseClick(f.BtnImporter, Qt::LeftButton);
        EXPECT_EQ(LastText(), u"Document non valide. Vérifiez vos sélections (Feuilles et paramètres)."_s);
    });
    ExpectNoProblem();
}

TEST_F(XlsTest, CustomersWithoutReferenceTakeTheirOwnKeysAsReferences)
{
    // The highest key in the table becomes 5, so the four imported customers must take 6 to 9.
    Company("TbCLT", {{"TbDCF_NmIdCltFr", "5"}, {"TbDCF_Nom", "Existant"}});
    // Both words begin with the same letter, which tells a match on the whole word from one on its
    // beginning, and the small "m" shows that case is ignored.
    Company("TbCivil", {{"Designation", "Madame"}, {"Visible", "Y"}});
    Company("TbCivil", {{"Designation", "m"}, {"Visible", "Y"}});
    const QString civilities = Values(u"SELECT COUNT(*) FROM TbCivil"_s).at(0);
    // A blank row between them keeps its table row; cells left out (the
    // second row's civility and fax) read as empty in their own columns.
    const QString file = Filled(0, uR"([
      ["", "Maître", "Dupont l'Aîné", "1 rue A", null, null, "33000", "Bordeaux", "France", "0501", "0502", "0603", "a@b.fr"],
      [],
      [null, null, "Durand", null, null, null, null, null, null, "0701", null, "0703"],
      [" ", "Maître", "Martin"],
      [null, "M", "Petit"]
    ])"_s);
    Import(0, file, [&](TFrmImportListe &f) {
        EXPECT_TRUE(f.GbxTva->isHidden());
        EXPECT_TRUE(f.GbxStock->isHidden());
        EXPECT_EQ(f.GrdDonnees->columnCount(), 13);
        // The grid has one row for each of the 100 an import may hold, however few the file has.
        EXPECT_EQ(f.GrdDonnees->RowCount(), 100);
        EXPECT_EQ(f.GrdDonnees->Cell(2, 0), u"Dupont l'Aîné"_s);
        EXPECT_EQ(f.GrdDonnees->Cell(2, 1), QString());
        // Grid rows follow the sheet, but keys go to filled rows only. Durand is on grid row 2
        // after a blank one, yet is the second customer and so shows 0007, not 0008.
        EXPECT_EQ(f.GrdDonnees->Cell(0, 2), u"0007"_s);
        // Column 10 is the fax and 11 the mobile. The cell missing from the file must not pull
        // 0703 one column to the left.
        EXPECT_EQ(f.GrdDonnees->Cell(10, 2), QString());
        EXPECT_EQ(f.GrdDonnees->Cell(11, 2), u"0703"_s);
        // The No must import nothing: the totals checked later hold only if the second Finish
        // alone did the work.
        Finish(f, ui::mrNo);
        EXPECT_TRUE(f.isVisible());
        Finish(f);
        EXPECT_FALSE(f.isVisible());
    });
    ExpectNoProblem();
    // The file spans five rows, but the blank one is not counted.
    EXPECT_EQ(LastText(), u"Importation terminée.\r4 clients importés."_s) << LastText().toStdString();
    EXPECT_EQ(Values(u"SELECT TbDCF_NmIdCltFr FROM TbCLT WHERE TbDCF_NmIdCltFr > 5 ORDER BY TbDCF_NmIdCltFr"_s),
              (QStringList{u"6"_s, u"7"_s, u"8"_s, u"9"_s}));
    EXPECT_EQ(Values(u"SELECT TbDCF_RefExt FROM TbCLT WHERE TbDCF_NmIdCltFr > 5 ORDER BY TbDCF_NmIdCltFr"_s),
              (QStringList{u"0006"_s, u"0007"_s, u"0008"_s, u"0009"_s}));
    EXPECT_EQ(Values(u"SELECT TbDCF_Nom FROM TbCLT WHERE TbDCF_NmIdCltFr = 6"_s), QStringList{u"Dupont l'Aîné"_s});
    EXPECT_EQ(Values(u"SELECT TbDCF_Ech_Onglet1D2C FROM TbCLT WHERE TbDCF_NmIdCltFr = 6"_s), QStringList{u"1"_s});
    EXPECT_EQ(Values(u"SELECT TbDCF_Visible FROM TbCLT WHERE TbDCF_NmIdCltFr = 7"_s), QStringList{u"Y"_s});
    // Values shows a database null as <NULL>, so a cell with no content is stored as null and not
    // as an empty string.
    EXPECT_EQ(Values(u"SELECT TbDCF_Fax FROM TbCLT WHERE TbDCF_NmIdCltFr = 7"_s), QStringList{u"<NULL>"_s});
    EXPECT_EQ(Values(u"SELECT TbDCF_Portable FROM TbCLT WHERE TbDCF_NmIdCltFr = 7"_s), QStringList{u"0703"_s});
    EXPECT_EQ(Values(u"SELECT TbDCF_Civilite FROM TbCLT WHERE TbDCF_NmIdCltFr = 7"_s), QStringList{u"<NULL>"_s});
    // "Maître" is added once; "M" takes "m", not "Madame".
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCivil"_s).at(0).toInt(), civilities.toInt() + 1);
    const QString maitre = Values(u"SELECT IdRef FROM TbCivil WHERE Designation = 'Maître'"_s).at(0);
    EXPECT_EQ(Values(u"SELECT TbDCF_Civilite FROM TbCLT WHERE TbDCF_NmIdCltFr = 6 OR TbDCF_NmIdCltFr = 8"_s),
              (QStringList{maitre, maitre}));
    EXPECT_EQ(Values(u"SELECT TbDCF_Civilite FROM TbCLT WHERE TbDCF_NmIdCltFr = 9"_s),
              Values(u"SELECT IdRef FROM TbCivil WHERE Designation = 'm'"_s));
}

// Fifty customers, some of them with a value their column cannot hold: each
// of those rows is refused and named with its reason, the others are
// imported whole, and the rows without reference get their own keys.
TEST_F(XlsTest, RowsThatDoNotFitAreRefusedAndTheOthersImportedWhole)
{
    const QString before = Values(u"SELECT MAX(TbDCF_NmIdCltFr) FROM TbCLT"_s).at(0);
    // MAX over an empty table gives null, in which case the first new key is 1.
    const int premier = before == u"<NULL>"_s ? 1 : before.toInt() + 1;
    const QString longName = u"L'Épicerie d'Hélène à Noël-sur-Mer, société à responsabilité limitée du Val"_s;
    // 70 letters and the 11 characters of the domain part make the 81 named in the refusal.
    const QString longMail = QString(70, u'a') + u"@exemple.fr"_s;
    // Keyed by the index in rows. QMap is walked in ascending key order, which is the order in
    // which the form lists the refusals.
    const QMap<int, QString> refus{
        {3, u"« Nom » : %1 caractères, 50 au plus"_s.arg(longName.size())},
        {10, u"« Ville » : 60 caractères, 45 au plus"_s},
        {17, u"« Adresse Mail » : 81 caractères, 60 au plus"_s},
        {24, u"« Code Postal » : « 75O12 » n'est pas un code postal"_s},
        {31, u"« Telephone » : « 01 4X 22 » n'est pas un numéro de téléphone"_s},
        {38, u"« Nom » : le caractère « Ł » ne peut pas être enregistré"_s},
    };
    QJsonArray rows;
    // Even rows carry a reference, R0, R2 and so on; odd rows have none and must be given one from
    // their key.
    for (int i = 0; i < 50; ++i) {
        QJsonArray r{i % 2 ? QString() : u"R%1"_s.arg(i), QString(), u"Client %1 Noël"_s.arg(i), u"1 rue A"_s,
                     QString(), QString(), u"75012"_s, u"Paris"_s, QString(), u"01 45 22 33 44"_s, QString(),
                     QString(), u"c%1@exemple.fr"_s.arg(i)};
        // Each change below spoils one field of one row: column 2 is the name, 6 the postcode, 7
        // the town, 9 the telephone and 12 the mail address.
        if (i == 3)
            r[2] = longName;
        if (i == 10)
            r[7] = QString(60, u'v');
        if (i == 17)
            r[12] = longMail;
        if (i == 24)
            r[6] = u"75O12"_s;
        if (i == 31)
            r[9] = u"01 4X 22"_s;
        if (i == 38)
            r[2] = u"Łódź Sp."_s;
        rows.append(r);
    }
    // A postcode with letters abroad is a postcode.
    rows.append(QJsonArray{u"MT1"_s, QString(), u"Valletta Ltd"_s, QString(), QString(), QString(), u"VLT 12"_s,
                           u"La Valette"_s, u"Malte"_s});
    const QString file = Filled(0, QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
    QStringList attendus;
    // Index 0 is on sheet row 8, so the row with index 3 is reported as "ligne 11".
    for (auto it = refus.begin(); it != refus.end(); ++it)
        attendus << u"ligne %1 - "_s.arg(it.key() + 8) + it.value();
    Import(0, file, [&](TFrmImportListe &f) {
        // The preview separates the refusals with \n, while the final dialog uses \r for the same
        // list.
        EXPECT_EQ(f.LblAnomalie->Caption().toStdString(),
                  (u"Lignes refusées, elles ne seront pas importées :\n"_s + attendus.join(u'\n')).toStdString());
        EXPECT_EQ(f.GrdDonnees->Cell(2, 3), QString()) << "a refused row shows empty";
        Finish(f);
    });
    ExpectNoProblem();
    // Fifty rows and the one from abroad make 51; six refusals leave 45.
    EXPECT_EQ(LastText(), u"Importation terminée.\r45 clients importés.\r6 lignes refusées :\r"_s +
                              attendus.join(u'\r'));
    const QStringList refs = Values(u"SELECT TbDCF_RefExt FROM TbCLT WHERE TbDCF_NmIdCltFr >= %1"_s.arg(premier));
    EXPECT_EQ(refs.size(), 45);
    // The set is as large as the list only if no reference occurs twice, be it typed or taken from
    // a key.
    EXPECT_EQ(QSet<QString>(refs.begin(), refs.end()).size(), 45) << refs.join(u' ').toStdString();
    // Row 1 has no reference: it takes the key of the second row imported.
    EXPECT_EQ(Values(u"SELECT TbDCF_RefExt FROM TbCLT WHERE TbDCF_Nom = 'Client 1 Noël'"_s),
              QStringList{ReferenceParDefaut(premier + 1)});
    EXPECT_EQ(Values(u"SELECT TbDCF_NmIdCltFr FROM TbCLT WHERE TbDCF_Nom = 'Client 1 Noël'"_s),
              QStringList{QString::number(premier + 1)});
    // The last of the fifty rows still has its own postcode and mail address, so the refusals
    // before it shifted nothing.
    EXPECT_EQ(Values(u"SELECT TbDCF_CP || '|' || TbDCF_Mail FROM TbCLT WHERE TbDCF_Nom = 'Client 49 Noël'"_s),
              QStringList{u"75012|c49@exemple.fr"_s});
    EXPECT_EQ(Values(u"SELECT TbDCF_CP FROM TbCLT WHERE TbDCF_Nom = 'Valletta Ltd'"_s), QStringList{u"VLT 12"_s});
    // The space after the 3 keeps Client 30 to Client 39 out of the pattern. The doubled quote is
    // SQL's way of writing the apostrophe of the long name.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCLT WHERE TbDCF_Nom LIKE 'Client 3 %' OR TbDCF_Nom LIKE 'L''%'"_s),
              QStringList{u"0"_s});
}

TEST_F(XlsTest, ARowFailingWhileInsertedRollsBackTheRowsBeforeIt)
{
    TTableImport table;
    table(1, coltiers::Nom) = u"Premier"_s;
    table(2, coltiers::Nom) = u"Second"_s;
    table(2, coltiers::Civilite) = u"Maître"_s;
    // Only the second row has a civility, so the missing table is first needed when the first
    // customer has already been inserted.
    Exec(u"DROP TABLE TbCivil"_s);
    const QString before = Values(u"SELECT COUNT(*) FROM TbCLT"_s).at(0);
    try {
        InsererTiers(principal, 0, table);
        ADD_FAILURE() << "no failure";
    } catch (const EImportAnnule &e) {
        EXPECT_EQ(e.LigneFeuille, 9);
        EXPECT_TRUE(e.Message().startsWith(u"Importation annulée : ligne 9 - "_s)) << e.Message().toStdString();
    }
    // The count is back to what it was, so the first customer went with the failed one: an
    // insertion is kept whole or not at all.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCLT"_s).at(0), before);
}

TEST_F(XlsTest, ProductsReadTheirPricesMatchTheirVatTextsAndSwitchStockOn)
{
    EcritRegistreDoss(u"Doss_GererChgtTxTvaYN"_s, u"N"_s);
    EcritRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s, u"TbTva001"_s);
    Company("TbPrdt", {{"TbPrdt_NmIdPrdt", "1"}, {"TbPrdt_Designation", "Existant"}});
    // The rows go from complete to nearly empty: one with all its prices, one with a price that is
    // no number and another between spaces, and one with just a name.
    const QString file = Filled(2, uR"([
      [null, "EXT1", "Vis", "Boîte", "1.5", "12.5", "3", "2", "20"],
      [null, null, "Écrou", null, "x", " 2.675 ", null, null, "5,5"],
      [null, null, "Rondelle"]
    ])"_s);
    QString code20;
    Import(2, file, [&](TFrmImportListe &f) {
        EXPECT_FALSE(f.GbxTva->isHidden());
        EXPECT_EQ(f.GrdDonnees->columnCount(), 14);
        EXPECT_EQ(f.GrdDonnees->Cell(5, 0), u"12,50"_s);
        // Column 4 keeps 1,5 as it stands, whereas column 5 is shown with two decimals.
        EXPECT_EQ(f.GrdDonnees->Cell(4, 0), u"1,5"_s);
        // A price that is not a number reads as 0 and does not get the row refused.
        EXPECT_EQ(f.GrdDonnees->Cell(4, 1), u"0"_s);
        // The spaces around the number are dropped. As a binary double 2.675 lies just below the
        // half cent, so plain rounding would give 2,67.
        EXPECT_EQ(f.GrdDonnees->Cell(5, 1), u"2,68"_s); // its half cent up, as a typed price
        // The existing product has key 1, so the first row gets 0002; its EXT1 is in another
        // column and does not count as this reference.
        EXPECT_EQ(f.GrdDonnees->Cell(0, 0), u"0002"_s);
        // The file's VAT texts are listed once each, with the blank one first; it comes from the
        // row that has only a name.
        EXPECT_EQ(f.EdtTxImp[0]->Text(), u"< vide >"_s);
        EXPECT_EQ(f.EdtTxImp[1]->Text(), u"20"_s);
        EXPECT_EQ(f.EdtTxImp[2]->Text(), u"5,5"_s);
        // An assertion and not an expectation, because item 1 is selected below and has to exist.
        ASSERT_GT(f.CbxTxRappr[1]->Count(), 1);
        EXPECT_EQ(f.CbxTxRappr[1]->Item(0), u"< non déterminé >"_s);
        f.CbxTxRappr[1]->SetItemIndex(1);
        // OnChange is called by hand after the selection; CodeTx[1] is then read for the code of
        // the chosen rate.
        f.CbxTxRappr[1]->OnChange();
        // Copied out of the script because the form has closed by the time the database is
        // checked.
        code20 = f.CodeTx[1];
        EXPECT_FALSE(code20.isEmpty());
        f.RbtnStkOui->SetChecked(true);
        Finish(f);
    });
    ExpectNoProblem();
    EXPECT_EQ(LastText(), u"Importation des produits terminée.\r3 produits importés."_s);
    const QString rows = u" FROM TbPrdt WHERE TbPrdt_NmIdPrdt > 1 ORDER BY TbPrdt_NmIdPrdt"_s;
    EXPECT_EQ(Values(u"SELECT TbPrdt_Designation"_s + rows), (QStringList{u"Vis"_s, u"Écrou"_s, u"Rondelle"_s}));
    // Only "20" was matched with a rate. The text "5,5", left undetermined, and the blank one are
    // both stored as null.
    EXPECT_EQ(Values(u"SELECT TbPrdt_Tva"_s + rows), (QStringList{code20, u"<NULL>"_s, u"<NULL>"_s}));
    EXPECT_EQ(QString(Values(u"SELECT TbPrdt_Prix_VteHT"_s + rows).at(0)).replace(u',', u'.').toDouble(), 12.5);
    EXPECT_EQ(Values(u"SELECT TbPrdt_Stockable"_s + rows), (QStringList{u"Y"_s, u"Y"_s, u"Y"_s}));
    EXPECT_EQ(Values(u"SELECT TbPrdt_Code_Int"_s + rows).at(0), u"0002"_s);
    // Answering yes to stock does more than mark the products: the company's own setting is
    // switched on too, both in TbDoss and in its registry.
    EXPECT_EQ(Values(u"SELECT TbDoss_IntegrerStkYN FROM TbDoss"_s), QStringList{u"Y"_s});
    EXPECT_EQ(LectRegistreDoss(u"Doss_IntegrerStkYN"_s), u"Y"_s);
    // The product holds the id of its unit, so the word is looked up in TbUnite.
    const QString unit = Values(u"SELECT TbPrdt_Unite"_s + rows).at(0);
    EXPECT_EQ(Values(u"SELECT Designation FROM TbUnite WHERE IdRef = "_s + unit), QStringList{u"Boîte"_s});
}

TEST_F(XlsTest, StockManagementIsSwitchedOnEvenWhenNoProductIsInserted)
{
    // Set to N first, so that the Y found afterwards can come only from the call below.
    Exec(u"UPDATE TbDoss SET TbDoss_IntegrerStkYN = 'N'"_s);
    // The table is empty and the last argument asks for stock management, so the setting must be
    // saved outside the work done for each product.
    InsererProduits(principal, TTableImport{}, TEquivalencesTva{}, true);
    EXPECT_EQ(Values(u"SELECT TbDoss_IntegrerStkYN FROM TbDoss"_s), QStringList{u"Y"_s});
}

TEST_F(XlsTest, AnOdsFileOfAnotherProgramImportsLikeAnXlsxFile)
{
    const QString ods = dir + u"/odf.ods"_s;
    // Runs of equal cells and rows are written once with a repeat count. The rows before the data
    // add up to 1 + 1 + 5 = 7, which puts the first customer on sheet row 8. Its cells add up to 2
    // + 1 + 8 + 2 = 13 columns, and the whole row stands for two customers.
    testsupport::RunPython(uR"(
import sys
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableRow, TableCell
from odf.text import P
doc = OpenDocumentSpreadsheet()
t = Table(name="ImportationDonnees")
def row(cells, repeat=1):
    r = TableRow(numberrowsrepeated=repeat)
    for text, n in cells:
        c = TableCell(numbercolumnsrepeated=n)
        if text:
            c.setAttribute("valuetype", "string"); c.addElement(P(text=text))
        r.addElement(c)
    t.addElement(r)
row([("", 1)])
row([("", 1), ("Liste de Clients", 1)])
row([("", 1)], 5)
row([("", 2), ("Bernard", 1), ("", 8), ("0600", 2)], 2)
doc.spreadsheet.addElement(t)
doc.save(sys.argv[1])
)"_s, {ods});
    Import(0, ods, [&](TFrmImportListe &f) {
        // A reader that ignored the counts would find the name in column 1 and no second row. The
        // script only looks at the grid; Open closes the preview afterwards, so nothing is
        // imported.
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(f.GrdDonnees->Cell(2, r), u"Bernard"_s);
            EXPECT_EQ(f.GrdDonnees->Cell(10, r), QString());
            EXPECT_EQ(f.GrdDonnees->Cell(11, r), u"0600"_s);
            EXPECT_EQ(f.GrdDonnees->Cell(12, r), u"0600"_s);
        }
    });
    ExpectNoProblem();
}

// Screenshots for a person to look at, written when QUIVANE_SCREENSHOTS
// names a folder.
TEST_F(XlsTest, Screenshots)
{
    const QByteArray shots = qgetenv("QUIVANE_SCREENSHOTS");
    if (shots.isEmpty())
        GTEST_SKIP();
    // The variable holds bytes in the system's encoding, so a folder name with accents needs this
    // conversion.
    const QString out = QString::fromLocal8Bit(shots);
    EcritRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s, u"TbTva001"_s);
    Open(0, 0, 0, [&](TFrmXLS &f) {
        // Lets the event loop run for a moment, so that the form is laid out and painted before it
        // is grabbed.
        QTest::qWait(50);
        // save returns false when the image cannot be written. The folder is not created here, so
        // one that does not exist fails the test.
        EXPECT_TRUE(f.grab().save(out + u"/xls_exporter.png"_s));
        f.PageControl1->SetActivePageIndex(1);
        QTest::qWait(50);
        EXPECT_TRUE(f.grab().save(out + u"/xls_importer.png"_s));
    });
    QJsonArray rows;
    // A hundred rows fill the preview to its limit, and the two alternating rates give the VAT
    // part something to show.
    for (int i = 0; i < 100; ++i)
        rows.append(QJsonArray{QString(), QString(), u"Produit numéro %1"_s.arg(i), u"Pièce"_s, u"1.5"_s, u"12.5"_s,
                               u"3"_s, u"2"_s, i % 2 ? u"20"_s : u"5,5"_s, u"Titre"_s});
    const QString file = Filled(2, QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
    Import(2, file, [&](TFrmImportListe &f) {
        QTest::qWait(50);
        EXPECT_TRUE(f.grab().save(out + u"/xls_apercu.png"_s));
    });
}

} // namespace
