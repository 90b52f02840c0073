// The spreadsheet export and the import's refusal of an oversized file.
// Export: 10,000 customers read from the database into the workbook, from
// the engine and, for the same rows, from SQLite (the ratio shows what the
// engine's read costs); and the user's wait, the same rows read by the
// engine and written as XLSX, as ODS and as .xls. The writing is the program's own
// code whichever database read the rows, and most of an export.
// Refusal: a 10,000-row import file read and refused as too long.

#include "db/access/database.h"
#include "db/access/table.h"
#include "tools/spreadsheet/import_reading.h"
#include "tools/spreadsheet/sheet_layouts.h"
#include "platform/locale/formats.h"

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"

#include <QDate>
#include <QString>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr std::int32_t kCustomers = 10000;

const char *const kSchema =
    "CREATE TABLE TbCLT (TbDCF_NmIdCltFr INTEGER, TbDCF_Civilite INTEGER, TbDCF_Nom varchar(50), "
    "TbDCF_Adr1 varchar(50), TbDCF_Adr2 varchar(50), TbDCF_CP varchar(6), TbDCF_Ville varchar(45), "
    "TbDCF_Pays varchar(25), TbDCF_Tel varchar(20), TbDCF_Mail varchar(60), TbDCF_Visible varchar(1), "
    "TbDCF_Remise FLOAT, TbDCF_EvalFlags INTEGER)";
constexpr int kColumns = 13;

std::string Value(std::int32_t i, int c)
{
    char text[64];
    switch (c) {
    case 0: return std::to_string(i);
    case 1: return std::to_string(1 + i % 4);
    case 2: std::snprintf(text, sizeof text, "CLIENT %05d %s", i * 7919 % kCustomers, i % 3 ? "SARL" : "ATELIER"); return text;
    case 3: std::snprintf(text, sizeof text, "%d RUE DES LILAS", i % 200); return text;
    case 4: return i % 2 ? "BATIMENT B" : "";
    case 5: std::snprintf(text, sizeof text, "%05d", 10000 + i % 80000); return text;
    case 6: return "VILLE " + std::to_string(i % 900);
    case 7: return "FRANCE";
    case 8: return "01 02 03 04 05";
    case 9: return "client" + std::to_string(i) + "@exemple.fr";
    case 10: return i % 20 ? "Y" : "N";
    case 11: return std::to_string(i % 10) + ".5";
    case 12: return std::to_string(i % 6);
    default: return "";
    }
}

std::string Target(const char *Suffix) { return side_by_side::TempFolder("spreadsheets") + "/export" + Suffix; }

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("spreadsheets")
    {
        Exec(kSchema);
        Database().StartTransaction();
        TKLDTable t;
        t.SetDatabaseName("db");
        t.SetTableName("TbCLT");
        t.Open();
        for (std::int32_t i = 1; i <= kCustomers; ++i) {
            t.Append();
            for (int c = 0; c < kColumns; ++c)
                if (const std::string v = Value(i, c); !v.empty())
                    t.Fields(c).SetAsString(v);
            t.Post();
        }
        t.Close();
        Database().Commit();
    }
    sheet::Workbook Classeur()
    {
        Query().Close();
        Query().SetSQLText("SELECT * FROM TbCLT");
        Query().Open();
        sheet::Workbook book = ClasseurExport(Query(), QStringLiteral("Liste Clients"), QDate(2026, 12, 19));
        Query().Close();
        return book;
    }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("spreadsheets")
    {
        Exec(kSchema);
        InsertRows("TbCLT", kCustomers, kColumns, Value);
    }
    // The same sheet as the engine's: the same heading, integers as numbers,
    // reals in the engine's text, the rest as text.
    sheet::Workbook Classeur()
    {
        sqlite3_stmt *select = Prepare("SELECT * FROM TbCLT");
        QStringList colonnes;
        for (int c = 0; c < sqlite3_column_count(select); ++c)
            colonnes << QString::fromUtf8(sqlite3_column_name(select, c));
        sheet::Workbook book = ClasseurExportVide(colonnes, QStringLiteral("Liste Clients"), QDate(2026, 12, 19));
        sheet::Worksheet &ws = book.Sheets.front();
        while (sqlite3_step(select) == SQLITE_ROW) {
            sheet::Row &row = ws.AddRow();
            row.Cells.reserve(static_cast<std::size_t>(colonnes.size()));
            for (int c = 0; c < colonnes.size(); ++c) {
                switch (sqlite3_column_type(select, c)) {
                case SQLITE_INTEGER: row.AddNumber(static_cast<double>(sqlite3_column_int64(select, c))); break;
                case SQLITE_FLOAT:
                    row.AddText(QString::fromStdString(platform::FormatFloat(sqlite3_column_double(select, c))));
                    break;
                default: row.AddText(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, c))));
                }
            }
        }
        sqlite3_finalize(select);
        return book;
    }
};

// The rows read into the workbook.
template <typename Db> void Classeur(benchmark::State &state)
{
    Db &db = side_by_side::Shared<Db>();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Classeur());
    state.SetItemsProcessed(state.iterations() * kCustomers);
}
SIDE_BY_SIDE(Classeur, "ClasseurClients10000");

void Exporter(benchmark::State &state, const char *Suffix)
{
    Engine &db = side_by_side::Shared<Engine>();
    const std::string target = Target(Suffix);
    for (auto _ : state)
        sheet::WriteWorkbook(db.Classeur(), QString::fromStdString(target));
    std::filesystem::remove_all(std::filesystem::path(target).parent_path());
    state.SetItemsProcessed(state.iterations() * kCustomers);
}
// An export takes a tenth of a second or more: a warm-up first.
BENCHMARK_CAPTURE(Exporter, Xlsx, ".xlsx")->Name("BM_ExporterXlsx")->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1);
BENCHMARK_CAPTURE(Exporter, Ods, ".ods")->Name("BM_ExporterOds")->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1);
BENCHMARK_CAPTURE(Exporter, Xls, ".xls")->Name("BM_ExporterXls")->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1);

// An import file of 10,000 customers, refused on its row count.
void RefuserFichier(benchmark::State &state)
{
    sheet::Workbook book = ClasseurModele(0, QDate(2026, 12, 19));
    for (std::int32_t i = 1; i <= kCustomers; ++i) {
        sheet::Row &row = book.Sheets[0].AddRow();
        for (int c = 0; c < kColumns; ++c)
            row.AddText(QString::fromStdString(Value(i, c)));
    }
    const std::string target = Target(".xlsx");
    sheet::WriteWorkbook(book, QString::fromStdString(target));
    for (auto _ : state) {
        const QString refus = ControleFeuilleImport(sheet::ReadWorkbook(QString::fromStdString(target), LignesFeuilleImport()),
                                                    QStringLiteral("Liste de Clients"));
        if (refus.isEmpty())
            state.SkipWithError("le fichier n'est pas refusé");
    }
    std::filesystem::remove_all(std::filesystem::path(target).parent_path());
}
BENCHMARK(RefuserFichier)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
