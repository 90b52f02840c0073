// The customer list against SQLite on the same data: 10,000 customers with
// the columns the list reads. Workloads: "Tout Afficher" (every visible
// customer by name), a "Contient" search on the name, a number search, and
// the card's load of one customer by its number. The ratios (engine time /
// SQLite time) are printed at the end.

#include "db/access/database.h"
#include "db/access/table.h"
#include "db/query/query.h"

#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr std::int32_t kCustomers = 10000;
constexpr std::int32_t kLoads = 100;

const char *const kSchema =
    "CREATE TABLE TbCLT (TbDCF_NmIdCltFr INTEGER, TbDCF_Civilite INTEGER, TbDCF_Nom varchar(50), "
    "TbDCF_Adr1 varchar(50), TbDCF_Adr2 varchar(50), TbDCF_Adr3 varchar(50), TbDCF_CP varchar(6), "
    "TbDCF_Ville varchar(45), TbDCF_Pays varchar(25), TbDCF_Tel varchar(20), TbDCF_Fax varchar(20), "
    "TbDCF_Portable varchar(20), TbDCF_Contact varchar(30), TbDCF_Tva_Int varchar(30), "
    "TbDCF_Visible varchar(1), TbDCF_EvalPicto INTEGER, TbDCF_EvalFlags INTEGER)";

constexpr int kColumns = 17;

// The text of column c of customer i; empty for a NULL.
std::string Value(std::int32_t i, int c)
{
    char text[64];
    switch (c) {
    case 0: return std::to_string(i);
    case 1: return std::to_string(1 + i % 4);
    case 2: std::snprintf(text, sizeof text, "CLIENT %05d %s", i * 7919 % kCustomers, i % 3 ? "SARL" : "ATELIER"); return text;
    case 3: std::snprintf(text, sizeof text, "%d RUE DES LILAS", i % 200); return text;
    case 4: return i % 2 ? "BATIMENT B" : "";
    case 6: std::snprintf(text, sizeof text, "%05d", 10000 + i % 80000); return text;
    case 7: return "VILLE " + std::to_string(i % 900);
    case 8: return "FRANCE";
    case 9: return "01 02 03 04 05";
    case 14: return i % 20 ? "Y" : "N";
    case 15: return std::to_string(i % 15);
    case 16: return std::to_string(i % 6);
    default: return "";
    }
}

const char *const kListe =
    "SELECT TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Civilite, TbDCF_Adr1, TbDCF_Adr2, TbDCF_Adr3, TbDCF_CP, "
    "TbDCF_Ville, TbDCF_Pays, TbDCF_Tva_Int, TbDCF_EvalFlags, TbDCF_EvalPicto, TbDCF_Tel, TbDCF_Fax, "
    "TbDCF_Portable, TbDCF_Contact FROM TbCLT WHERE TbDCF_Visible = 'Y'";
const std::string kToutAfficher = std::string(kListe) + " ORDER BY TbDCF_Nom";
const std::string kContient = std::string(kListe) + " AND UPPER(TbDCF_Nom) LIKE '%ATEL%' ORDER BY TbDCF_Nom";
const std::string kNumero = std::string(kListe) + " AND UPPER(TbDCF_NmIdCltFr) LIKE '12%' ORDER BY TbDCF_Nom";

std::string TempFolder()
{
    char pattern[] = "/tmp/quivane-bench-parties-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp");
    return pattern;
}

class Engine {
public:
    Engine() : FFolder(TempFolder())
    {
        FDatabase = std::make_unique<TKLDDatabase>(nullptr, "db");
        FDatabase->SetDatabaseName("db");
        FDatabase->SetDatabaseFileName(FFolder + "/bench.kld");
        FDatabase->CreateDatabase();
        FQuery = std::make_unique<TKLDQuery>("q");
        FQuery->SetDatabaseName("db");
        FQuery->SetSQLText(kSchema);
        FQuery->ExecSQL();
        FDatabase->StartTransaction();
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
        FDatabase->Commit();
    }
    ~Engine()
    {
        FQuery.reset();
        FDatabase.reset();
        std::filesystem::remove_all(FFolder);
    }

    std::int64_t Rows(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->Open();
        std::int64_t rows = 0;
        for (; !FQuery->Eof(); FQuery->Next()) {
            for (std::int32_t i = 0; i < FQuery->FieldCount(); ++i)
                if (!FQuery->Fields(i).IsNull())
                    benchmark::DoNotOptimize(FQuery->Fields(i).AsString());
            ++rows;
        }
        FQuery->Close();
        return rows;
    }

    void Run(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->ExecSQL();
        FQuery->Close();
    }

private:
    std::string FFolder;
    std::unique_ptr<TKLDDatabase> FDatabase;
    std::unique_ptr<TKLDQuery> FQuery;
};

class Sqlite {
public:
    Sqlite() : FFolder(TempFolder())
    {
        if (sqlite3_open((FFolder + "/bench.db").c_str(), &FDb) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open");
        Exec(kSchema);
        Exec("BEGIN");
        sqlite3_stmt *insert =
            Prepare("INSERT INTO TbCLT VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (std::int32_t i = 1; i <= kCustomers; ++i) {
            for (int c = 0; c < kColumns; ++c) {
                const std::string v = Value(i, c);
                if (v.empty())
                    sqlite3_bind_null(insert, c + 1);
                else
                    sqlite3_bind_text(insert, c + 1, v.c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
    }
    ~Sqlite()
    {
        sqlite3_close(FDb);
        std::filesystem::remove_all(FFolder);
    }

    std::int64_t Rows(const std::string &SQL)
    {
        sqlite3_stmt *statement = Prepare(SQL.c_str());
        std::int64_t rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
            ++rows;
        }
        sqlite3_finalize(statement);
        return rows;
    }

    void Run(const std::string &SQL) { Exec(SQL.c_str()); }

private:
    void Exec(const char *SQL)
    {
        if (sqlite3_exec(FDb, SQL, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
    }
    sqlite3_stmt *Prepare(const char *SQL)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(FDb, SQL, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
        return statement;
    }

    std::string FFolder;
    sqlite3 *FDb = nullptr;
};

template <typename Db> Db &Shared()
{
    static Db db;
    return db;
}

template <typename Db> void Query(benchmark::State &state, const std::string &SQL)
{
    Db &db = Shared<Db>();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Rows(SQL));
}

template <typename Db> void ToutAfficher(benchmark::State &state) { Query<Db>(state, kToutAfficher); }
template <typename Db> void Contient(benchmark::State &state) { Query<Db>(state, kContient); }
template <typename Db> void Numero(benchmark::State &state) { Query<Db>(state, kNumero); }

// The card loads one customer by the number of the selected row.
template <typename Db> void ChargerFiche(benchmark::State &state)
{
    Db &db = Shared<Db>();
    for (auto _ : state)
        for (std::int32_t i = 0; i < kLoads; ++i)
            benchmark::DoNotOptimize(
                db.Rows("Select * From TbCLT WHERE TbDCF_NmIdCltFr = " + std::to_string(1 + i * 97 % kCustomers)));
    state.SetItemsProcessed(state.iterations() * kLoads);
}

// The card's save of a modified customer: the count and the highest number
// it asks first, then its UPDATE by key.
template <typename Db> void SauverFiche(benchmark::State &state)
{
    Db &db = Shared<Db>();
    for (auto _ : state)
        for (std::int32_t i = 0; i < kLoads; ++i) {
            const std::string id = std::to_string(1 + i * 97 % kCustomers);
            benchmark::DoNotOptimize(db.Rows("Select Count(*) From TbCLT"));
            benchmark::DoNotOptimize(db.Rows("select Max(TbDCF_NmIdCltFr) As \"NmIdTiers\" From TbCLT"));
            db.Run("UPDATE TbCLT SET TbDCF_Nom ='CLIENT " + id + "',TbDCF_Ville ='VILLEURBANNE' WHERE "
                   "TbDCF_NmIdCltFr = " + id);
        }
    state.SetItemsProcessed(state.iterations() * kLoads);
}

BENCHMARK(ToutAfficher<Engine>)->Name("Engine/ToutAfficher")->Unit(benchmark::kMillisecond);
BENCHMARK(ToutAfficher<Sqlite>)->Name("SQLite/ToutAfficher")->Unit(benchmark::kMillisecond);
BENCHMARK(Contient<Engine>)->Name("Engine/Contient")->Unit(benchmark::kMillisecond);
BENCHMARK(Contient<Sqlite>)->Name("SQLite/Contient")->Unit(benchmark::kMillisecond);
BENCHMARK(Numero<Engine>)->Name("Engine/Numero")->Unit(benchmark::kMillisecond);
BENCHMARK(Numero<Sqlite>)->Name("SQLite/Numero")->Unit(benchmark::kMillisecond);
BENCHMARK(ChargerFiche<Engine>)->Name("Engine/ChargerFiche")->Unit(benchmark::kMillisecond);
BENCHMARK(ChargerFiche<Sqlite>)->Name("SQLite/ChargerFiche")->Unit(benchmark::kMillisecond);
BENCHMARK(SauverFiche<Engine>)->Name("Engine/SauverFiche")->Unit(benchmark::kMillisecond);
BENCHMARK(SauverFiche<Sqlite>)->Name("SQLite/SauverFiche")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
