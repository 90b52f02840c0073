// The statistics form's statements and the year split of the archive form on
// a company of 10,000 invoices of 5 lines each (two years, 500 customers, 200
// products, purchases and VAT breakdown rows), against SQLite on the same
// data. Each statistic is the text the form builds for March of the second
// year; the split copies the company file twice and deletes the kept year
// from one copy and the archived year from the other, each in one
// transaction. The ratios (engine time / SQLite time) are printed at the end.

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"
#include "tools/statistics/stat_queries.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Invoice numbers run from 1 to this count, and Fill puts the first half in kFirstYear and the
// second half in the year after, so each side of the split keeps 5,000 invoices.
constexpr std::int32_t kInvoices = 10000;
constexpr std::int32_t kLines = 5;
constexpr std::int32_t kCustomers = 500;
constexpr std::int32_t kProducts = 200;
constexpr std::int32_t kFirstYear = 2025;

// Shared by the four header tables. The INSERTs in Fill name no columns, so a change of order or
// number here has to be matched in every value list there.
const char *const kHeader = "TbDoc_NmIdDoc INTEGER, TbDoc_NmIdCltFeur INTEGER, TbDoc_DateIsoFmt DATE, "
                            "TbDoc_DateAnnee INTEGER, TbDoc_DateMois INTEGER, TbDoc_IdSemaine INTEGER, "
                            "TbDoc_Total_Ht FLOAT, TbDoc_Total_Tva FLOAT, TbDoc_CodeTable_CodeLigne INTEGER";
// Same rule for the line tables: ten columns filled by position. The product sits third, before
// the date, which is why the line inserts cannot reuse the head text that Fill builds for the
// header tables.
const char *const kLine = "TbLg_NmIdDoc INTEGER, TbLg_NmIdCltFeur INTEGER, TbLg_NmIdPrdt INTEGER, "
                          "TbLg_DateIsoFmt DATE, TbLg_Annee INTEGER, TbLg_IdMois INTEGER, TbLg_IdSemaine INTEGER, "
                          "TbLg_Total_HT FLOAT, TbLg_Qte FLOAT, TbLg_Position_Serie INTEGER";

// Both constructors run these statements before Fill. TbDev and TbLgDev receive no rows but must
// exist, because Deletions names them too.
std::vector<std::string> Schema()
{
    std::vector<std::string> s;
    for (const char *t : {"TbFre", "TbAchat", "TbTvaVteRepart", "TbDev"})
        s.push_back(std::string("CREATE TABLE ") + t + " (" + kHeader + ")");
    for (const char *t : {"TbLgFr", "TbLgAchat", "TbLgDev"})
        s.push_back(std::string("CREATE TABLE ") + t + " (" + kLine + ")");
    for (const char *t : {"TbCLT", "TbFR"})
        s.push_back(std::string("CREATE TABLE ") + t +
                    " (TbDCF_NmIdCltFr INTEGER, TbDCF_Nom VARCHAR(60), PRIMARY KEY (TbDCF_NmIdCltFr))");
    s.push_back("CREATE TABLE TbPrdt (TbPrdt_NmIdPrdt INTEGER, TbPrdt_Designation VARCHAR(60), "
                "PRIMARY KEY (TbPrdt_NmIdPrdt))");
    s.push_back("CREATE TABLE TbCorrespTvaCdTableCdLng (TbCorresp_CodeTableCodeLigne INTEGER, "
                "TbCorresp_IntituleLigne VARCHAR(60), PRIMARY KEY (TbCorresp_CodeTableCodeLigne))");
    return s;
}

std::string N(std::int64_t v) { return std::to_string(v); }

// Takes the statement runner as a parameter, so both engines receive the same texts in the same
// order. It opens no transaction itself: each constructor wraps the call in one, which turns
// 76,204 inserts into a single commit.
template <typename Run> void Fill(Run &&Exec)
{
    for (std::int32_t c = 1; c <= kCustomers; ++c) {
        Exec("INSERT INTO TbCLT VALUES (" + N(c) + ", 'Client " + N(c) + "')");
        Exec("INSERT INTO TbFR VALUES (" + N(c) + ", 'Fournisseur " + N(c) + "')");
    }
    for (std::int32_t p = 1; p <= kProducts; ++p)
        Exec("INSERT INTO TbPrdt VALUES (" + N(p) + ", 'Produit " + N(p) + "')");
    for (std::int32_t code = 1; code <= 4; ++code)
        Exec("INSERT INTO TbCorrespTvaCdTableCdLng VALUES (" + N(code) + ", 'Taux " + N(code) + "')");
    for (std::int32_t d = 1; d <= kInvoices; ++d) {
        // Integer division cuts the invoices in two: number 5000 gives 9998 / 10000 = 0, so 2025,
        // and number 5001 gives 10000 / 10000 = 1, so 2026.
        const std::int32_t year = kFirstYear + (d - 1) * 2 / kInvoices;
        const std::int32_t month = 1 + d % 12;
        // Stays within 1 to 28, so the date exists in every month, February included.
        const std::int32_t day = 1 + d % 28;
        const std::string iso = "'" + N(year) + "-" + (month < 10 ? "0" : "") + N(month) + "-" +
                                (day < 10 ? "0" : "") + N(day) + "'";
        // A made-up week number, not the calendar's: it runs from 1 to 49, and neighbouring months
        // can share one. Day 28 of March gives 1 + 8 + 4 = 13, and so does day 1 of April with 1 +
        // 12 + 0.
        const std::string week = N(1 + (month - 1) * 4 + day / 7);
        const std::string customer = N(1 + d % kCustomers);
        // The first six columns of kHeader, in its order; each header insert adds the two totals
        // and the code.
        const std::string head = N(d) + ", " + customer + ", " + iso + ", " + N(year) + ", " + N(month) + ", " + week;
        Exec("INSERT INTO TbFre VALUES (" + head + ", " + N(100 + d % 900) + ", 20, 1)");
        if (d % 4 == 0) {
            Exec("INSERT INTO TbAchat VALUES (" + head + ", " + N(50 + d % 400) + ", 10, 1)");
            Exec("INSERT INTO TbLgAchat VALUES (" + N(d) + ", " + customer + ", 0, " + iso + ", " + N(year) + ", " +
                 N(month) + ", " + week + ", " + N(d % 500) + ", 1, " + N(1 + d % 24) + ")");
        }
        // The code cycles through 1 to 4, the same four inserted into TbCorrespTvaCdTableCdLng
        // above, so each breakdown row has its label.
        Exec("INSERT INTO TbTvaVteRepart VALUES (" + head + ", " + N(100 + d % 900) + ", 20, " + N(1 + d % 4) + ")");
        // Five neighbouring products per invoice, wrapping at the end of the range: invoice 199
        // takes product 200, then 1, 2, 3 and 4.
        for (std::int32_t l = 0; l < kLines; ++l)
            Exec("INSERT INTO TbLgFr VALUES (" + N(d) + ", " + customer + ", " + N(1 + (d + l) % kProducts) + ", " +
                 iso + ", " + N(year) + ", " + N(month) + ", " + week + ", " + N(10 + l) + ", " + N(1 + l) + ", 1)");
    }
}

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("statistics")
    {
        for (const std::string &sql : Schema())
            Exec(sql);
        Database().StartTransaction();
        Fill([this](const std::string &sql) { Exec(sql); });
        Database().Commit();
    }
    std::string File() { return Database().DatabaseFileName(); }
    // The split's deletions on a copy of the company file.
    void DeleteYear(const std::string &Copy, std::int32_t Year)
    {
        // A second database component under its own name; the query below finds it by that name,
        // not through a pointer. All the deletions share one transaction, so the copy is committed
        // once.
        TKLDDatabase copy(nullptr, "copy");
        copy.SetDatabaseName("copy");
        copy.SetDatabaseFileName(Copy);
        copy.Open();
        TKLDQuery q("qcopy");
        q.SetDatabaseName("copy");
        copy.StartTransaction();
        for (const std::string &sql : Deletions(Year)) {
            q.Close();
            q.SetSQLText(sql);
            q.ExecSQL();
        }
        copy.Commit();
        q.Close();
        copy.Close();
    }
    // The engine takes the form's text unchanged. The function exists so that Statistic can call
    // Db::Text for either side.
    static std::string Text(const QString &Sql) { return Sql.toStdString(); }
    // Static, because Sqlite::DeleteYear uses the same list without an Engine object.
    static std::vector<std::string> Deletions(std::int32_t Year);
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("statistics")
    {
        for (const std::string &sql : Schema())
            Exec(sql);
        Exec("BEGIN");
        Fill([this](const std::string &sql) { Exec(sql); });
        Exec("COMMIT");
    }
    // SQLite owns the returned characters, so they are copied into the string at once.
    std::string File() { return sqlite3_db_filename(Handle(), "main"); }
    void DeleteYear(const std::string &Copy, std::int32_t Year)
    {
        sqlite3 *copy = nullptr;
        sqlite3_open(Copy.c_str(), &copy);
        sqlite3_exec(copy, "BEGIN", nullptr, nullptr, nullptr);
        for (const std::string &sql : Engine::Deletions(Year))
            sqlite3_exec(copy, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(copy, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(copy);
    }
    // SQLite has no POSITION; INSTR gives the same 0.
    static std::string Text(const QString &Sql)
    {
        // The replacement matches this exact text, spacing included; if the form wrote the call
        // differently, it would reach SQLite unchanged. INSTR takes the searched text first, hence
        // the swapped arguments.
        QString t = Sql;
        t.replace(QStringLiteral("POSITION('ABC','ABXCDEFG')"), QStringLiteral("INSTR('ABXCDEFG','ABC')"));
        return t.toStdString();
    }
};

std::vector<std::string> Engine::Deletions(std::int32_t Year)
{
    // The year is stored in the lines as well as in the headers, so no deletion needs a join.
    // Customers, suppliers, products and VAT labels belong to no year and stay in both copies.
    const std::string y = N(Year);
    std::vector<std::string> s;
    for (const char *t : {"TbFre", "TbDev", "TbAchat", "TbTvaVteRepart"})
        s.push_back(std::string("DELETE FROM ") + t + " WHERE TbDoc_DateAnnee = '" + y + "'");
    for (const char *t : {"TbLgFr", "TbLgDev", "TbLgAchat"})
        s.push_back(std::string("DELETE FROM ") + t + " WHERE TbLg_Annee = '" + y + "'");
    return s;
}

using side_by_side::Shared;

// The statement is built once, before the loop, so the timing covers running it and fetching its
// rows but not composing it. The same choice must go to RequeteStat and to StatSurLignes, so that
// the period condition suits the statement it is put into.
template <typename Db> void Statistic(benchmark::State &state, TStatType Type, TStatPortee Tiers, TStatPortee Produits)
{
    Db &db = Shared<Db>();
    const TStatChoix choix{Type, Tiers, Produits, 7, 9};
    const TStatPeriodeChoix mars{TStatPeriode::Mensuel, QString::number(kFirstYear + 1), 3, 0, {}, {}, {}};
    const std::string sql = Db::Text(RequeteStat(choix, ConditionPeriodeStat(mars, StatSurLignes(choix))));
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Rows(sql));
}

template <typename Db> void YearSplit(benchmark::State &state)
{
    Db &db = Shared<Db>();
    const std::filesystem::path live = db.File();
    const std::filesystem::path archive = live.parent_path() / "archive.copy";
    const std::filesystem::path kept = live.parent_path() / "live.copy";
    // The removals and the copying are timed along with the deletions. The live file is only read,
    // so each round starts from the same data.
    for (auto _ : state) {
        // copy_file fails when its target exists, so the previous round's copies go first;
        // removing a missing file is no error, which covers the first round.
        std::filesystem::remove(archive);
        std::filesystem::remove(kept);
        std::filesystem::copy_file(live, archive);
        std::filesystem::copy_file(live, kept);
        // The archive loses 2026 and keeps 2025, while the live copy loses 2025 and keeps 2026.
        db.DeleteYear(archive.string(), kFirstYear + 1);
        db.DeleteYear(kept.string(), kFirstYear);
    }
    std::filesystem::remove(archive);
    std::filesystem::remove(kept);
}

using T = TStatType;
using P = TStatPortee;
// The two scopes are in Statistic's order, party then product: SalesByParty is Detail, Global and
// SalesByProduct is Global, Detail.
SIDE_BY_SIDE_WITH(Statistic, "VatGlobal", T::TvaVentes, P::Global, P::Global);
SIDE_BY_SIDE_WITH(Statistic, "SalesGlobal", T::Ventes, P::Global, P::Global);
SIDE_BY_SIDE_WITH(Statistic, "PurchasesGlobal", T::Achats, P::Global, P::Global);
SIDE_BY_SIDE_WITH(Statistic, "SalesPartyProduct", T::Ventes, P::Choix, P::Choix);
SIDE_BY_SIDE_WITH(Statistic, "SalesByParty", T::Ventes, P::Detail, P::Global);
SIDE_BY_SIDE_WITH(Statistic, "SalesByProduct", T::Ventes, P::Global, P::Detail);
SIDE_BY_SIDE_WITH(Statistic, "PurchasesByChargeRow", T::Achats, P::Global, P::Detail);
SIDE_BY_SIDE_WITH(Statistic, "SalesOneProduct", T::Ventes, P::Global, P::Choix);
SIDE_BY_SIDE_WITH(Statistic, "SalesOneParty", T::Ventes, P::Choix, P::Global);
SIDE_BY_SIDE_WITH(Statistic, "SalesOnePartyByProduct", T::Ventes, P::Choix, P::Detail);
SIDE_BY_SIDE_WITH(Statistic, "PurchasesOnePartyByRow", T::Achats, P::Choix, P::Detail);
SIDE_BY_SIDE_WITH(Statistic, "SalesOneProductByParty", T::Ventes, P::Detail, P::Choix);
// A split rewrites two copies of the file: a few rounds are enough.
BENCHMARK(YearSplit<Engine>)->Name("Engine/YearSplit")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(YearSplit<Sqlite>)->Name("SQLite/YearSplit")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
