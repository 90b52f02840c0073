// The customer list against SQLite on the same data: 10,000 customers with
// the columns the list reads. Workloads: "Tout Afficher" (every visible
// customer by name), a "Contient" search on the name, a number search, and
// the card's load of one customer by its number. The ratios (engine time /
// SQLite time) are printed at the end.

#include "db/access/table.h"

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"
#include "bench/wait_counters.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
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

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("parties")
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

    // Reads every non-NULL field of every row, as the list's fill does.
    std::int64_t Rows(const std::string &SQL)
    {
        TKLDQuery &q = Query();
        q.Close();
        q.SetSQLText(SQL);
        q.Open();
        std::int64_t rows = 0;
        for (; !q.Eof(); q.Next()) {
            for (std::int32_t i = 0; i < q.FieldCount(); ++i)
                if (!q.Fields(i).IsNull())
                    benchmark::DoNotOptimize(q.Fields(i).AsString());
            ++rows;
        }
        q.Close();
        return rows;
    }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("parties")
    {
        Exec(kSchema);
        InsertRows("TbCLT", kCustomers, kColumns, Value);
    }
};

using side_by_side::ReadAll;
using side_by_side::Shared;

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
    const WaitCounters waits;
    for (auto _ : state)
        for (std::int32_t i = 0; i < kLoads; ++i) {
            const std::string id = std::to_string(1 + i * 97 % kCustomers);
            benchmark::DoNotOptimize(db.Rows("Select Count(*) From TbCLT"));
            benchmark::DoNotOptimize(db.Rows("select Max(TbDCF_NmIdCltFr) As \"NmIdTiers\" From TbCLT"));
            db.Exec("UPDATE TbCLT SET TbDCF_Nom ='CLIENT " + id + "',TbDCF_Ville ='VILLEURBANNE' WHERE "
                   "TbDCF_NmIdCltFr = " + id);
        }
    state.SetItemsProcessed(state.iterations() * kLoads);
    waits.Report(state);
}

SIDE_BY_SIDE_WITH(ReadAll, "ToutAfficher", kToutAfficher);
SIDE_BY_SIDE_WITH(ReadAll, "Contient", kContient);
SIDE_BY_SIDE_WITH(ReadAll, "Numero", kNumero);
SIDE_BY_SIDE(ChargerFiche, "ChargerFiche");
SIDE_BY_SIDE(SauverFiche, "SauverFiche");

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
