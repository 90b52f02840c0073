// The request form's search against SQLite on the same data: 10,000 invoices
// of 500 customers, all unpaid, over one year. Workload: request 0 (customer
// payments) on "Nom + dates" with "(*) TOUS" for the whole year: the
// statement built as the form builds it, run, and the 10,000 rows read into
// the grid's cells (number padded, amounts formatted, dates written) on both
// sides, through the same cell code: SQLite's rows give their text, numbers
// and ISO dates to it. The ratios (engine time / SQLite time) are printed at
// the end.

#include "db/access/table.h"
#include "requests/request_form/result_grid.h"
#include "requests/request_form/search_sql.h"

#include "platform/locale/formats.h"

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"

#include <benchmark/benchmark.h>

#include <QDate>

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kInvoices = 10000;
constexpr std::int32_t kCustomers = 500;

const char *const kSchema =
    "CREATE TABLE TbFre (TbDoc_NmIdDoc INTEGER, TbDoc_NmIdCltFeur INTEGER, TbDoc_RefExt varchar(15), "
    "TbDoc_Date DATE, TbDoc_DateIsoFmt DATE, TbDoc_NomIdentifiant varchar(50), TbDoc_Total_ttc FLOAT, "
    "TbDoc_Reste_du FLOAT, TbDoc_CodeEtat INTEGER, TbDoc_Ref_Comt INTEGER, TbDoc_PmtTotal_YN varchar(1), "
    "TbDoc_PmtPartiel_YN varchar(1))";

constexpr int kColumns = 12;

std::string Value(std::int32_t i, int c)
{
    char text[64];
    const std::int32_t client = 1 + i * 7919 % kCustomers;
    switch (c) {
    case 0: return std::to_string(i);
    case 1: return std::to_string(client);
    case 2: std::snprintf(text, sizeof text, "REF%06d", i); return text;
    case 3:
    case 4: std::snprintf(text, sizeof text, "2026-%02d-%02d", 1 + i % 12, 1 + i % 28); return text;
    case 5: std::snprintf(text, sizeof text, "CLIENT %04d", client); return text;
    case 6:
    case 7: std::snprintf(text, sizeof text, "%d.%02d", 10 + i % 5000, i % 100); return text;
    case 8: return std::to_string(i % 24);
    case 10: return "N";
    case 11: return i % 10 ? "N" : "Y";
    default: return "";
    }
}

// Days since 1899-12-30, as the engine stores a date.
double Days(const QDate &Date) { return double(Date.toJulianDay() - QDate(1899, 12, 30).toJulianDay()); }

std::string Statement()
{
    const TPresentationDemande p = PresentationDemande(demandes::Paiement, sortes::Facture, sortes_tiers::Clients,
                                                       QStringLiteral("CHQ"), 0, QStringLiteral("1"));
    TCriteresRecherche c;
    c.Onglet = ongNomDates;
    c.LblIdClt = QStringLiteral("%");
    c.DateDuIsoBis = QStringLiteral("2026-01-01");
    c.DateAuIsoBis = QStringLiteral("2026-12-31");
    return RecuperationSqlStr(demandes::Paiement, p, c).toStdString();
}

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("request_search")
    {
        Exec(kSchema);
        Database().StartTransaction();
        TKLDTable t;
        t.SetDatabaseName("db");
        t.SetTableName("TbFre");
        t.Open();
        for (std::int32_t i = 1; i <= kInvoices; ++i) {
            t.Append();
            for (int c = 0; c < kColumns; ++c) {
                const std::string v = Value(i, c);
                if (c == 3 || c == 4) // dates are days since 1899-12-30
                    t.Fields(c).SetAsDateTime(Days(QDate::fromString(QString::fromStdString(v), Qt::ISODate)));
                else if (!v.empty())
                    t.Fields(c).SetAsString(v);
            }
            t.Post();
        }
        t.Close();
        Database().Commit();
    }

    // The statement built, run and read into the grid's cells.
    std::int64_t Rows(const std::string &)
    {
        return static_cast<std::int64_t>(
            LireResultatDemande(Query(), QString::fromStdString(Statement()), demandes::Paiement).size());
    }
};

// A row of SQLite's statement, for the grid's cells: a DATE column holds
// its ISO text, written as the engine's dates are.
class SqliteRow final : public TLigneLue {
public:
    explicit SqliteRow(sqlite3_stmt *Statement) : FStatement(Statement)
    {
        for (int c = 0; c < sqlite3_column_count(Statement); ++c) {
            const char *type = sqlite3_column_decltype(Statement, c);
            FDate.push_back(type && std::string(type) == "DATE");
        }
    }
    bool EstNulle(int Colonne) const override { return sqlite3_column_type(FStatement, Colonne) == SQLITE_NULL; }
    QString Texte(int Colonne) const override
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(FStatement, Colonne));
        if (!text)
            return {};
        if (!FDate[static_cast<std::size_t>(Colonne)])
            return QString::fromUtf8(text);
        const QDate date = QDate::fromString(QLatin1StringView(text), Qt::ISODate);
        return QString::fromStdString(platform::FormatDate(Days(date)));
    }
    double Nombre(int Colonne) const override { return sqlite3_column_double(FStatement, Colonne); }

private:
    sqlite3_stmt *FStatement;
    std::vector<bool> FDate;
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("request_search")
    {
        Exec(kSchema);
        InsertRows("TbFre", kInvoices, kColumns, Value);
    }

    // The statement built, run and read into the grid's cells.
    std::int64_t Rows(const std::string &)
    {
        sqlite3_stmt *statement = Prepare(Statement());
        std::vector<TCellulesDemande> lignes;
        const SqliteRow row(statement);
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW)
            lignes.push_back(CellulesDemande(row, columns, demandes::Paiement));
        sqlite3_finalize(statement);
        return static_cast<std::int64_t>(lignes.size());
    }
};

using side_by_side::Shared;

template <typename Db> void Rechercher(benchmark::State &state)
{
    Db &db = Shared<Db>();
    const std::string sql = Statement();
    std::int64_t rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = db.Rows(sql));
    if (rows != kInvoices)
        state.SkipWithError("the search did not list every invoice");
    state.SetItemsProcessed(state.iterations() * rows);
}

SIDE_BY_SIDE(Rechercher, "NomDatesTousUneAnnee");

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
