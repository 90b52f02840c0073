// A product card's save and a stock recomputation among 10,000 products and
// 100,000 stock movements, through the query component against SQLite on the
// same data. The save is one UPDATE of the card's columns, every value a
// quoted text as the card writes them, committed; the recomputation reads the
// product's base quantity and the sum of its movements and writes its current
// stock, as every writer of movements does. The ratios (engine time / SQLite
// time) are printed at the end.

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"
#include "bench/wait_counters.h"

#include <benchmark/benchmark.h>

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

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("stock")
    {
        Exec(kProductSchema);
        Exec(std::string("CREATE TABLE TbTES (") + kMovementColumns + ", INDEX byTbTES_NmIdPrdt (TbTES_NmIdPrdt))");
        Database().StartTransaction();
        for (int i = 1; i <= kProducts; ++i)
            Exec(Product(i));
        for (int i = 1; i <= kMovements; ++i)
            Exec(Movement(i));
        Database().Commit();
    }

    void Save(int Id)
    {
        Database().StartTransaction();
        Exec(CardSave(Id));
        Database().Commit();
    }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("stock")
    {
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

    void Save(int Id)
    {
        Exec("BEGIN");
        Exec(CardSave(Id));
        Exec("COMMIT");
    }
};

using side_by_side::Shared;

// The product's base quantity plus the sum of its movements, written as its
// current stock.
template <typename Db> void RecomputeStock(Db &db, int Id)
{
    const std::string id = "'" + std::to_string(Id) + "'";
    const double base = db.Number("SELECT TbPrdt_Qte_StkInvent FROM TbPrdt WHERE TbPrdt_NmIdPrdt = " + id);
    const double sum = db.Number("SELECT SUM(TbTES_Qte_Mvt) FROM TbTES WHERE TbTES_NmIdPrdt = " + id);
    db.Exec("UPDATE TbPrdt SET TbPrdt_Qte_StkActuel = '" + std::to_string(base + sum) +
            "' WHERE TbPrdt_NmIdPrdt = " + id);
}

// Both workloads go on with the next products from one repetition to the
// next: one that started again at the first product would write the values
// already there, and commit nothing.
template <typename Db> void Save(benchmark::State &state)
{
    Db &db = Shared<Db>();
    static int id = 0;
    for (auto _ : state)
        db.Save(id++ % kProducts + 1);
}

template <typename Db> void Recompute(benchmark::State &state)
{
    Db &db = Shared<Db>();
    static int id = 0;
    const WaitCounters waits;
    for (auto _ : state)
        RecomputeStock(db, id++ % kProducts + 1);
    waits.Report(state);
}

SIDE_BY_SIDE(Save, "ProductCardSave");
SIDE_BY_SIDE(Recompute, "StockRecomputation");

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
