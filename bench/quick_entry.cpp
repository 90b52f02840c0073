// A quick invoice of 479 used rows, through the query component against
// SQLite on the same data: the copy of the grid into the work table TbLW
// (emptied, then one INSERT of 44 quoted values per row, committed
// together), the VAT per rate
// computed over it in SQL with the series' rates in a correlated subquery,
// and TbStTva refilled and summed; then the invoice written in one
// transaction: its address, its 479 line rows, its header row of 104 values,
// a stock movement and the recomputed stock for each of its 100 stocked
// products, and its three VAT statistics rows. The ratios (engine time /
// SQLite time) are printed at the end.

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"
#include "bench/wait_counters.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Must stay below 1000: Write numbers the lines of a document Doc * 1000 + r, and a larger count
// would run into the numbers of the next document.
constexpr int kRows = 479;
constexpr int kStocked = 100;

// The 44 columns shared by the work table and the invoice lines. The INSERTs name no columns, so
// the order here has to match the cells array in LineValues one for one.
const char *const kLineColumns =
    "TbLg_NmIdLgDoc INTEGER, TbLg_NmIdDoc INTEGER, TbLg_NmIdCltFeur INTEGER, TbLg_Libre INTEGER, "
    "TbLg_Position_LigneP varchar(4), TbLg_NmIdPrdt INTEGER, TbLg_IdPrdtInt varchar(12), TbLg_IdPrdtExt varchar(12), "
    "TbLg_Position_Seq INTEGER, TbLg_Position_Serie INTEGER, TbLg_Position_TypLgn varchar(5), "
    "TbLg_Position_Odd varchar(1), TbLg_Designation varchar(110), TbLg_IdUnite INTEGER, TbLg_Qte FLOAT, "
    "TbLg_TxtUnite varchar(12), TbLg_Pc_remise varchar(8), TbLg_RemiseCalcul FLOAT, TbLg_PU_HT FLOAT, "
    "TbLg_PU_TTC FLOAT, TbLg_Total_HT FLOAT, TbLg_Total_TTC FLOAT, TbLg_Total_tva FLOAT, TbLg_Code_Tva INTEGER, "
    "TbLg_Code_Imp INTEGER, TbLg_StockablePrev1Y_2N INTEGER, TbLg_Stockable1Y_2N INTEGER, TbLg_IdStyle INTEGER, "
    "TbLg_IdCpta INTEGER, TbLg_Visible varchar(1), TbLg_Annee INTEGER, TbLg_Reliquat FLOAT, TbLg_CodeEch varchar(3), "
    "TbLg_CodePmt varchar(3), TbLg_TypeTxtDoc varchar(3), TbLg_TypeIdDoc INTEGER, TbLg_ValStk FLOAT, "
    "TbLg_Destock INTEGER, TbLg_IdModele INTEGER, TbLg_Tva_NmTb varchar(9), TbLg_Imp_NmTb varchar(8), "
    "TbLg_DateIsoFmt DATE, TbLg_IdSemaine INTEGER, TbLg_IdMois INTEGER";

// Columns named Prefix001 ... of a wide row, as text (short enough for the
// engine's page).
std::string Wide(const std::string &Prefix, int Count)
{
    std::string s;
    // Adding 1000 and dropping the first digit pads the number to three places: 7 gives 1007, then
    // "007". This holds up to 999 columns.
    for (int i = 1; i <= Count; ++i)
        s += (i > 1 ? ", " : "") + Prefix + std::to_string(1000 + i).substr(1) + " varchar(20)";
    return s;
}

// The counterpart of Wide: one quoted text repeated for each column of a wide row. Count must
// equal the number given to Wide for that table (104, 23 or 28), as the INSERTs fill the whole
// row.
std::string Values(int Count, const std::string &Value)
{
    std::string s;
    for (int i = 0; i < Count; ++i)
        s += (i > 0 ? ", '" : "'") + Value + "'";
    return s;
}

// Grid row r as the work-table copy writes it: every value quoted, the
// empty ones empty.
std::string LineValues(int r, const std::string &Key, const std::string &Doc)
{
    // The rates take turns: over 479 rows, codes 1 and 2 get 160 rows each and code 3 gets 159.
    // The code must be one of the three ids in TbTva002, or the rate subquery finds nothing.
    const int rate = r % 3 + 1;
    const std::string n = std::to_string(r);
    // Product numbers cycle through 1 to 100, the ids that Schema puts in TbPrdt. Quantity 2 at
    // 1.25 agrees with the line total of 2.5.
    const std::string cells[44] = {Key, Doc, "0", "2", "", std::to_string(r % kStocked + 1), "", "R" + n, "2",
                                   n, "P", "5", "Produit de la ligne " + n, "1", "2", "U", "", "", "1.25", "",
                                   "2.5", "", "", std::to_string(rate), std::to_string(rate), "",
                                   r % 5 == 0 ? "1" : "2", "", "", "", "2026", "", "7", "1", "", "", "", "", "0",
                                   "TbTva002", "1a2b3c4d", "", "", ""};
    std::string s;
    for (int i = 0; i < 44; ++i)
        s += (i > 0 ? ", '" : "'") + cells[i] + "'";
    return s;
}

// Gives one row per VAT code. The copied rows carry document 0 and type 'P', so the filter keeps
// all 479. Code 2 sums 160 x 2.5 = 400 and, at 5.5 %, gives a VAT of 22. The rate is looked up
// twice per group, once to be shown and once for the amount.
const char *const kVat =
    "select e1.\"TbLg_Code_Tva\",  (SELECT e3.\"TbTva_Taux\" FROM 'TbTva002' e3 WHERE e3.\"TbTva_Id\" = "
    "e1.\"TbLg_Code_Tva\") as \"TauxTva\", sum(e1.\"TbLg_Total_HT\") as \"TotalHT\", ROUND(sum(e1.\"TbLg_Total_HT\") "
    "* (SELECT e3.\"TbTva_Taux\" as \"Taux\" FROM 'TbTva002' e3 WHERE e3.\"TbTva_Id\" = e1.\"TbLg_Code_Tva\")/100,2) "
    "as \"TotalTva\" from \"TbLW\" e1 where e1.\"TbLg_NmIdDoc\" = '0' AND e1.\"TbLg_Position_TypLgn\" = 'P' group "
    "by e1.\"TbLg_Code_Tva\"";

// Runs the same statements on both databases; only the wording of the self-numbering key differs
// and comes in as AutoKey. The INSERTs into TbStTva and TbTES name their other columns and leave
// that key to the database.
template <typename Db> void Schema(Db &db, const std::string &AutoKey)
{
    db.Exec("CREATE TABLE TbLW (" + std::string(kLineColumns) + ")");
    db.Exec("CREATE TABLE TbLgFr (" + std::string(kLineColumns) + ")");
    db.Exec("CREATE INDEX byTbLgFr ON TbLgFr (TbLg_NmIdDoc)");
    db.Exec("CREATE TABLE TbTva002 (TbTva_Id INTEGER, TbTva_NomCrt varchar(20), TbTva_Taux FLOAT)");
    db.Exec("INSERT INTO TbTva002 VALUES (1, 'Taux 20 %', 20)");
    db.Exec("INSERT INTO TbTva002 VALUES (2, 'Taux 5,5', 5.5)");
    db.Exec("INSERT INTO TbTva002 VALUES (3, 'Taux 10 %', 10)");
    db.Exec("CREATE TABLE TbStTva (TbStTva_IdCol " + AutoKey +
            ", TbStTva_TotHT FLOAT, TbStTva_TotTVA FLOAT, TbStTva_TotTTC FLOAT)");
    db.Exec("CREATE TABLE TbFre (" + Wide("TbDoc_C", 104) + ")");
    db.Exec("CREATE TABLE TbAdr (" + Wide("TbAdr_C", 23) + ")");
    db.Exec("CREATE TABLE TbTvaVteRepart (" + Wide("TbDoc_C", 28) + ")");
    db.Exec("CREATE TABLE TbTES (TbTES_MmIdES " + AutoKey +
            ", TbTES_NmIdPrdt INTEGER, TbTES_IdTypeDoc INTEGER, TbTES_IdRefDoc INTEGER, TbTES_DateStr varchar(8), "
            "TbTES_Qte_Mvt FLOAT)");
    // Serves the sum of movements per product in Write, on a table that gains 100 rows with each
    // save.
    db.Exec("CREATE INDEX byTbTES ON TbTES (TbTES_NmIdPrdt)");
    db.Exec("CREATE TABLE TbPrdt (TbPrdt_NmIdPrdt INTEGER, TbPrdt_Qte_StkInvent FLOAT, TbPrdt_Qte_StkActuel FLOAT, "
            "PRIMARY KEY (TbPrdt_NmIdPrdt))");
    // Each product starts with a counted stock of 50. Write leaves that figure alone and
    // recomputes only the current stock from it.
    for (int p = 1; p <= kStocked; ++p)
        db.Exec("INSERT INTO TbPrdt VALUES (" + std::to_string(p) + ", 50, 50)");
}

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("quick_entry") { Schema(*this, "Autoinc"); }
    void Empty(const std::string &Table) { Exec("TRUNCATE TABLE " + Table); }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("quick_entry") { Schema(*this, "INTEGER PRIMARY KEY AUTOINCREMENT"); }
    // SQLite has no TRUNCATE; a DELETE without WHERE is its way to empty a table. CopyAndVat calls
    // Empty by name on either class.
    void Empty(const std::string &Table) { Exec("DELETE FROM " + Table); }
};

using side_by_side::Shared;

template <typename Db> void CopyAndVat(Db &db)
{
    // Emptied before each copy, since rows left from the previous run would add to the sums per
    // rate.
    db.Empty("TbLW");
    db.Begin();
    for (int r = 0; r < kRows; ++r)
        db.Exec("INSERT INTO TbLW VALUES (" + LineValues(r, "", "0") + ")");
    db.Commit();
    // The rows are read and dropped: the statistics inserted below are fixed figures, so they do
    // not depend on this result.
    db.Rows(kVat);
    db.Empty("TbStTva");
    // These three inserts run after the Commit, outside the transaction that groups the grid's
    // rows.
    for (int rate = 1; rate <= 3; ++rate)
        db.Exec("INSERT INTO TbStTva ( TbStTva_TotHT , TbStTva_TotTVA , TbStTva_TotTTC  ) VALUES ( '399.2', "
                "'79.84', '479.04')");
    db.Rows("select sum(e1.\"TbStTva_TotHT\") AS \"TOTAL HT\", sum(e1.\"TbStTva_TotTVA\") AS \"TOTAL TVA\","
            "sum(e1.\"TbStTva_TotHT\") + sum(e1.\"TbStTva_TotTVA\") AS \"Total TTC\" from \"TbStTva\" e1");
}

// Needs only the tables made by Schema, not a previous CopyAndVat. The whole invoice goes into one
// transaction, so its hundreds of statements share a single commit.
template <typename Db> void Write(Db &db, int Doc)
{
    const std::string doc = std::to_string(Doc);
    db.Begin();
    db.Exec("INSERT INTO TbAdr VALUES (" + Values(23, "Boulangerie Martin") + ")");
    for (int r = 0; r < kRows; ++r)
        db.Exec("INSERT INTO TbLgFr VALUES (" + LineValues(r, std::to_string(Doc * 1000 + r), doc) + ")");
    db.Exec("INSERT INTO TbFre VALUES (" + Values(104, doc) + ")");
    for (int p = 1; p <= kStocked; ++p) {
        const std::string id = "'" + std::to_string(p) + "'";
        db.Exec("INSERT INTO TbTES (TbTES_NmIdPrdt, TbTES_IdTypeDoc, TbTES_IdRefDoc, TbTES_DateStr, TbTES_Qte_Mvt) "
                "VALUES (" + std::to_string(p) + ", 1, " + doc + ", '20260302', -2)");
        const double base = db.Number("SELECT TbPrdt_Qte_StkInvent FROM TbPrdt WHERE TbPrdt_NmIdPrdt = " + id);
        // Read inside the same transaction, so the sum includes the movement just inserted. The
        // first save gives 50 - 2 = 48, the second 50 - 4 = 46. Movements are never removed, so
        // each save adds one more row per product to this sum.
        const double sum = db.Number("SELECT SUM(TbTES_Qte_Mvt) FROM TbTES WHERE TbTES_NmIdPrdt = " + id);
        db.Exec("UPDATE TbPrdt SET TbPrdt_Qte_StkActuel = '" + std::to_string(base + sum) +
                "' WHERE TbPrdt_NmIdPrdt = " + id);
    }
    for (int rate = 1; rate <= 3; ++rate)
        db.Exec("INSERT INTO TbTvaVteRepart VALUES (" + Values(28, std::to_string(rate)) + ")");
    db.Commit();
}

template <typename Db> void Copy(benchmark::State &state)
{
    Db &db = Shared<Db>();
    for (auto _ : state)
        CopyAndVat(db);
}

template <typename Db> void Save(benchmark::State &state)
{
    Db &db = Shared<Db>();
    // Numbering restarts at 1 with each call of this function, while the database is shared.
    // TbLgFr and TbFre have no unique key, so a number used before is accepted again.
    int doc = 0;
    // Created after the database is obtained and just before the loop, to keep the making of the
    // tables apart from the saves.
    const WaitCounters waits;
    for (auto _ : state)
        Write(db, ++doc);
    waits.Report(state);
}

SIDE_BY_SIDE(Copy, "QuickEntryCopyAndVat");
SIDE_BY_SIDE(Save, "QuickEntryWrite");

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
