// The product list as the product form loads it, through the query component
// against SQLite on the same data: 10,000 products, one in twenty hidden.
// Workloads: the opening's whole list ordered by designation, "Tout
// afficher" with "Contient" (LIKE '%%'), and a "Contient" search. Each reads
// every field of every row, as the list's fill does. The ratios (engine
// time / SQLite time) are printed at the end.

#include "db/access/table.h"

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Ids run from 1 to this number. It is also the modulus of the external code in Value: 7 shares no
// factor with 10000, so i * 7 % 10000 gives each product a code of its own.
constexpr std::int32_t kProducts = 10000;

// The column order matters: Value, the engine's Fields(f) and SQLite's INSERT without column names
// all go by position. A column added or moved here needs the same change in Value and kFields.
const char *const kSchema =
    "CREATE TABLE TbPrdt (TbPrdt_NmIdPrdt INTEGER, TbPrdt_Code_Int VARCHAR(12), TbPrdt_Code_Ext VARCHAR(12), "
    "TbPrdt_Designation VARCHAR(85), TbPrdt_Qte_StkActuel FLOAT, TbPrdt_Stock_Cde FLOAT, TbPrdt_EvalPicto INTEGER, "
    "TbPrdt_EvalFlags INTEGER, TbPrdt_Prix_VteHT FLOAT, TbPrdt_Prix_VteTTC FLOAT, TbPrdt_Stock_alerte FLOAT, "
    "TbPrdt_PictoNom VARCHAR(35), TbPrdt_Remise FLOAT, TbPrdt_PictoAffichageYN VARCHAR(1), TbPrdt_Prix_Achat FLOAT, "
    "TbPrdt_PictoExtension VARCHAR(5), TbPrdt_PictoZoomVal INTEGER, TbPrdt_PictoWidth INTEGER, "
    "TbPrdt_PictoHeight INTEGER, TbPrdt_Visible VARCHAR(1), PRIMARY KEY (TbPrdt_NmIdPrdt))";

constexpr int kFields = 20;

// Ends inside the WHERE clause, so that the queries below can append an AND condition or just the
// ORDER BY. The visible flag is tested but not selected, which leaves 19 of the 20 fields to read.
const char *const kFieldList =
    "SELECT TbPrdt_NmIdPrdt, TbPrdt_Code_Int, TbPrdt_Code_Ext, TbPrdt_Designation, TbPrdt_Qte_StkActuel, "
    "TbPrdt_Stock_Cde, TbPrdt_EvalPicto, TbPrdt_EvalFlags, TbPrdt_Prix_VteHT, TbPrdt_Prix_VteTTC, "
    "TbPrdt_Stock_alerte, TbPrdt_PictoNom, TbPrdt_Remise, TbPrdt_PictoAffichageYN, TbPrdt_Prix_Achat, "
    "TbPrdt_PictoExtension, TbPrdt_PictoZoomVal, TbPrdt_PictoWidth, TbPrdt_PictoHeight FROM TbPrdt "
    "WHERE TbPrdt_Visible = 'Y'";

const std::string kOpening = std::string(kFieldList) + " ORDER BY TbPrdt_Designation";
// The pattern '%%' excludes no designation, so this returns the same 9,500 rows as kOpening with
// UPPER and LIKE evaluated on top.
const std::string kShowAll = std::string(kFieldList) +
                             " AND UPPER(TbPrdt_Designation) LIKE '%%' ORDER BY TbPrdt_Designation";
// The stored word is lower case, hence UPPER against a pattern in capitals. Every third product is
// "inox", 3,333 of them, less the 166 hidden ones (multiples of 60): 3,167 rows.
const std::string kContains = std::string(kFieldList) +
                              " AND UPPER(TbPrdt_Designation) LIKE '%INOX%' ORDER BY TbPrdt_Designation";

// The text of field f of product i.
std::string Value(std::int32_t i, int f)
{
    static const char *const kinds[] = {"Vis", "Ecrou", "Rondelle", "Boulon", "Cheville"};
    char text[90];
    switch (f) {
    case 0: return std::to_string(i);
    case 1: std::snprintf(text, sizeof text, "%04d", i); return text;
    case 2: std::snprintf(text, sizeof text, "EXT-%05d", i * 7 % kProducts); return text;
    case 3:
        // Product 95 becomes "Vis acier 11 x 5". The remainders repeat together every 180
        // products, so 55 or 56 products share each text and the sort by designation meets many
        // ties.
        std::snprintf(text, sizeof text, "%s %s %d x %d", kinds[i % 5], i % 3 ? "acier" : "inox", i % 12, i % 90);
        return text;
    case 11: std::snprintf(text, sizeof text, "ImgPrdtTypDoss001PrdtId%04d", i); return text;
    case 13: return i % 4 ? "N" : "Y";
    case 15: return ".jpg";
    case 6: case 7: case 16: case 17: case 18: return std::to_string(i % 6);
    case 19: return i % 20 ? "Y" : "N";
    // The FLOAT columns: product 100 gets "3.5". A half is exact in binary, so both databases hold
    // the same number.
    default: return std::to_string(i % 97) + ".5";
    }
}

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("products")
    {
        Exec(kSchema);
        Database().StartTransaction();
        TKLDTable products;
        products.SetDatabaseName("db");
        products.SetTableName("TbPrdt");
        products.Open();
        for (std::int32_t i = 1; i <= kProducts; ++i) {
            products.Append();
            for (int f = 0; f < kFields; ++f)
                products.Fields(f).SetAsString(Value(i, f));
            products.Post();
        }
        products.Close();
        Database().Commit();
    }

    // Hides the base's Rows to close the query once the rows are counted, so no result set stays
    // open between two runs.
    std::int64_t Rows(const std::string &SQL)
    {
        const std::int64_t rows = EngineFile::Rows(SQL);
        Query().Close();
        return rows;
    }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("products")
    {
        Exec(kSchema);
        Exec("BEGIN");
        std::string insert = "INSERT INTO TbPrdt VALUES (?";
        for (int f = 1; f < kFields; ++f)
            insert += ", ?";
        sqlite3_stmt *statement = Prepare(insert + ")");
        for (std::int32_t i = 1; i <= kProducts; ++i) {
            for (int f = 0; f < kFields; ++f) {
                const std::string v = Value(i, f);
                // Parameters count from 1, fields from 0. SQLITE_TRANSIENT makes SQLite copy the
                // text, since v is gone before the step. The column's affinity turns the text into
                // a number where the column is numeric.
                sqlite3_bind_text(statement, f + 1, v.c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        Exec("COMMIT");
    }
};

using side_by_side::Shared;

template <typename Db> void Query(benchmark::State &state, const std::string &SQL)
{
    Db &db = Shared<Db>();
    std::int64_t rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = db.Rows(SQL));
    // The count of the last run. Both sides hold the same products, so differing counts would mean
    // that the ratio compares unequal work.
    state.counters["rows"] = static_cast<double>(rows);
}

SIDE_BY_SIDE_WITH(Query, "ProductListOpening", kOpening);
SIDE_BY_SIDE_WITH(Query, "ProductListShowAll", kShowAll);
SIDE_BY_SIDE_WITH(Query, "ProductListContains", kContains);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
