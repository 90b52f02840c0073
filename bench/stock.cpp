// A product card's save and a stock recomputation among 10,000 products and
// 100,000 stock movements, through the query component against SQLite on the
// same data. The save is one UPDATE of the card's columns, every value a
// quoted text as the card writes them, committed; the recomputation reads the
// product's base quantity and the sum of its movements and writes its current
// stock, as every writer of movements does. The ratios (engine time / SQLite
// time) are printed at the end.

#include "db/access/database.h"
#include "db/query/query.h"

#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kProducts = 10000;
constexpr int kMovements = 100000;

const char *const kProductSchema =
    "CREATE TABLE TbPrdt (TbPrdt_NmIdPrdt INTEGER, TbPrdt_Code_Int VARCHAR(12), TbPrdt_Code_Ext VARCHAR(12), "
    "TbPrdt_Designation VARCHAR(85), TbPrdt_Stockable VARCHAR(1), TbPrdt_Unite INTEGER, TbPrdt_Prix_Achat FLOAT, "
    "TbPrdt_Prix_VteHT FLOAT, TbPrdt_Prix_VteTTC FLOAT, TbPrdt_Tva INTEGER, TbPrdt_Qte_StkInvent FLOAT, "
    "TbPrdt_Qte_StkActuel FLOAT, TbPrdt_Gerer_Stk1Y0N INTEGER, TbPrdt_Commentaire_Titre VARCHAR(90), "
    "TbPrdt_Stock_alerte FLOAT, TbPrdt_Stock_Cde FLOAT, TbPrdt_Visible VARCHAR(1), TbPrdt_Txt_Msg VARCHAR(100), "
    "TbPrdt_Msg_Actif VARCHAR(1), TbPrdt_Remise FLOAT, TbPrdt_DesignationAchat VARCHAR(70), "
    "PRIMARY KEY (TbPrdt_NmIdPrdt))";
const char *const kMovementColumns =
    "TbTES_MmIdES INTEGER, TbTES_NmIdPrdt INTEGER, TbTES_IdTypeDoc INTEGER, TbTES_IdRefDoc INTEGER, "
    "TbTES_DateStr VARCHAR(8), TbTES_Qte_Mvt FLOAT";

std::string Product(int i)
{
    const std::string n = std::to_string(i);
    return "INSERT INTO TbPrdt VALUES (" + n + ", '" + n + "', 'EXT-" + n + "', 'Vis inox " + n +
           "', 'Y', 1, 1.5, 2.5, 3, 1, 10, 10, 1, 'Titre', 2, 2, 'Y', '', 'N', 0, 'Vis inox " + n + "')";
}

std::string Movement(int i)
{
    return "INSERT INTO TbTES VALUES (" + std::to_string(i) + ", " + std::to_string(i % kProducts + 1) + ", " +
           std::to_string(i % 8 + 1) + ", " + std::to_string(i / 8) + ", '20260301', " + (i % 3 ? "-1" : "2") + ")";
}

// The card's UPDATE of product Id.
std::string CardSave(int Id)
{
    const std::string n = std::to_string(Id);
    return "UPDATE TbPrdt SET TbPrdt_Code_Int ='" + n + "', TbPrdt_Code_Ext ='EXT-" + n +
           "', TbPrdt_Designation ='Vis inox " + n +
           "', TbPrdt_Stockable ='Y', TbPrdt_Unite ='1', TbPrdt_Prix_Achat ='1.75', TbPrdt_Prix_VteHT ='2.5', "
           "TbPrdt_Prix_VteTTC ='3', TbPrdt_Tva ='1', TbPrdt_Qte_StkInvent ='10', TbPrdt_Qte_StkActuel ='10', "
           "TbPrdt_Gerer_Stk1Y0N ='1', TbPrdt_Commentaire_Titre ='Titre', TbPrdt_Stock_alerte ='2', "
           "TbPrdt_Stock_Cde ='2', TbPrdt_Visible ='Y', TbPrdt_Txt_Msg ='', TbPrdt_Msg_Actif ='N', "
           "TbPrdt_Remise ='0', TbPrdt_DesignationAchat ='Vis inox " + n + "' WHERE TbPrdt_NmIdPrdt = " + n;
}

std::string TempFolder()
{
    char pattern[] = "/tmp/quivane-bench-stock-XXXXXX";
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
        Exec(kProductSchema);
        Exec(std::string("CREATE TABLE TbTES (") + kMovementColumns + ", INDEX byTbTES_NmIdPrdt (TbTES_NmIdPrdt))");
        FDatabase->StartTransaction();
        for (int i = 1; i <= kProducts; ++i)
            Exec(Product(i));
        for (int i = 1; i <= kMovements; ++i)
            Exec(Movement(i));
        FDatabase->Commit();
    }
    ~Engine()
    {
        FQuery.reset();
        FDatabase.reset();
        std::filesystem::remove_all(FFolder);
    }

    void Save(int Id)
    {
        FDatabase->StartTransaction();
        Exec(CardSave(Id));
        FDatabase->Commit();
    }
    void Recompute(int Id)
    {
        const std::string id = "'" + std::to_string(Id) + "'";
        const double base = Value("SELECT TbPrdt_Qte_StkInvent FROM TbPrdt WHERE TbPrdt_NmIdPrdt = " + id);
        const double sum = Value("SELECT SUM(TbTES_Qte_Mvt) FROM TbTES WHERE TbTES_NmIdPrdt = " + id);
        Exec("UPDATE TbPrdt SET TbPrdt_Qte_StkActuel = '" + std::to_string(base + sum) +
             "' WHERE TbPrdt_NmIdPrdt = " + id);
    }

private:
    void Exec(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->ExecSQL();
        FQuery->Close();
    }
    double Value(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->Open();
        const double v = FQuery->Eof() || FQuery->Fields(0).IsNull() ? 0 : FQuery->Fields(0).AsFloat();
        FQuery->Close();
        return v;
    }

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
        Exec(kProductSchema);
        Exec(std::string("CREATE TABLE TbTES (") + kMovementColumns + ")");
        Exec("CREATE INDEX byTbTES_NmIdPrdt ON TbTES (TbTES_NmIdPrdt)");
        Exec("BEGIN");
        for (int i = 1; i <= kProducts; ++i)
            Exec(Product(i));
        for (int i = 1; i <= kMovements; ++i)
            Exec(Movement(i));
        Exec("COMMIT");
    }
    ~Sqlite()
    {
        sqlite3_close(FDb);
        std::filesystem::remove_all(FFolder);
    }

    void Save(int Id)
    {
        Exec("BEGIN");
        Exec(CardSave(Id));
        Exec("COMMIT");
    }
    void Recompute(int Id)
    {
        const std::string id = "'" + std::to_string(Id) + "'";
        const double base = Value("SELECT TbPrdt_Qte_StkInvent FROM TbPrdt WHERE TbPrdt_NmIdPrdt = " + id);
        const double sum = Value("SELECT SUM(TbTES_Qte_Mvt) FROM TbTES WHERE TbTES_NmIdPrdt = " + id);
        Exec("UPDATE TbPrdt SET TbPrdt_Qte_StkActuel = '" + std::to_string(base + sum) +
             "' WHERE TbPrdt_NmIdPrdt = " + id);
    }

private:
    void Exec(const std::string &SQL)
    {
        if (sqlite3_exec(FDb, SQL.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
    }
    double Value(const std::string &SQL)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(FDb, SQL.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
        const double v = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_double(statement, 0) : 0;
        sqlite3_finalize(statement);
        return v;
    }

    std::string FFolder;
    sqlite3 *FDb = nullptr;
};

template <typename Db> Db &Shared()
{
    static Db db;
    return db;
}

template <typename Db> void Save(benchmark::State &state)
{
    Db &db = Shared<Db>();
    int id = 0;
    for (auto _ : state)
        db.Save(id++ % kProducts + 1);
}

template <typename Db> void Recompute(benchmark::State &state)
{
    Db &db = Shared<Db>();
    int id = 0;
    for (auto _ : state)
        db.Recompute(id++ % kProducts + 1);
}

BENCHMARK(Save<Engine>)->Name("Engine/ProductCardSave")->Unit(benchmark::kMillisecond);
BENCHMARK(Save<Sqlite>)->Name("SQLite/ProductCardSave")->Unit(benchmark::kMillisecond);
BENCHMARK(Recompute<Engine>)->Name("Engine/StockRecomputation")->Unit(benchmark::kMillisecond);
BENCHMARK(Recompute<Sqlite>)->Name("SQLite/StockRecomputation")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
