// The data side of one reminder run of the request form among 10,000
// invoices: 1,000 ticked invoices of 200 customers written into the work
// table TbCalcul (emptied first, one INSERT each, every value a quoted text
// as the request form writes them), read back in their order for the
// grouping by customer, then the levels raised and the reminder date written
// in one transaction, two UPDATEs per invoice. Through the query component
// against SQLite on the same data; the ratios (engine time / SQLite time) are
// printed at the end. The letters themselves wait for the batch layout of
// the print engine.

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kInvoices = 10000;
constexpr int kTicked = 1000;
constexpr int kCustomers = 200;

const char *const kInvoiceSchema =
    "CREATE TABLE TbFre (TbDoc_NmIdDoc INTEGER, TbDoc_NmIdCltFeur INTEGER, TbDoc_RefExt VARCHAR(20), "
    "TbDoc_NomIdentifiant VARCHAR(50), TbDoc_Total_ttc FLOAT, TbDoc_Reste_du FLOAT, TbDoc_Niv_relance VARCHAR(3), "
    "TbDoc_DateRlcIso DATE";
const char *const kWorkColumns =
    "TbCalc_IdLgnB INTEGER, TbCalc_RefInt_IdTiers INTEGER, TbCalc_RefExt_Tiers VARCHAR(14), "
    "TbCalc_RefInt_IdDoc INTEGER, TbCalc_RefExt_Doc VARCHAR(140), TbCalc_TypeTiersId INTEGER, "
    "TbCalc_TypeDocsId INTEGER, TbCalc_Date_Ech DATE, TbCalc_Date_Ech_Str VARCHAR(10), TbCalc_Date_Doc DATE, "
    "TbCalc_Date_Doc_Str VARCHAR(10), TbCalc_Date_EdtDoc DATE, TbCalc_Date_EdtDoc_Str VARCHAR(10), "
    "TbCalc_NiveauRlc INTEGER, TbCalc_MontantTotal FLOAT, TbCalc_MtResteAPayer FLOAT, TbCalc_NomTiers VARCHAR(50), "
    "TbCalc_MontantHT FLOAT, TbCalc_MontantTTC FLOAT";

// Every tenth invoice is ticked; the ticked ones belong five by five to the
// 200 customers.
int Customer(int Invoice) { return (Invoice - 1) / 10 % kCustomers + 1; }
int Ticked(int k) { return 10 * k + 1; }

std::string Invoice(int i)
{
    const std::string n = std::to_string(i);
    return "INSERT INTO TbFre VALUES (" + n + ", " + std::to_string(Customer(i)) + ", 'FA-2023-" + n +
           "', 'Client " + std::to_string(Customer(i)) + "', 1481.4, 1481.4, '1', NULL)";
}

std::string WorkRow(int Invoice)
{
    const std::string c = "'" + std::to_string(Customer(Invoice)) + "'";
    return std::string("INSERT INTO TbCalcul ( TbCalc_IdLgnB , TbCalc_RefInt_IdTiers ,  TbCalc_RefExt_Tiers , "
                       "TbCalc_RefInt_IdDoc ,  TbCalc_RefExt_Doc , TbCalc_TypeTiersId ,  TbCalc_TypeDocsId , "
                       "TbCalc_Date_Ech ,  TbCalc_Date_Ech_Str , TbCalc_Date_Doc ,  TbCalc_Date_Doc_Str , "
                       "TbCalc_Date_EdtDoc ,  TbCalc_Date_EdtDoc_Str , TbCalc_NiveauRlc ,  TbCalc_MontantTotal  , "
                       "TbCalc_MtResteAPayer ,  TbCalc_NomTiers , TbCalc_MontantHT ,  TbCalc_MontantTTC  ) "
                       "VALUES ( NULL,") +
           c + "," + c + ",'" + std::to_string(Invoice) + "','FA-2023-" + std::to_string(Invoice) +
           "',NULL,NULL,'2023-09-30','30/09/2023','2023-09-01','01/09/2023',NULL,NULL,'1','1481.40','1481.40',"
           "'Client " + std::to_string(Customer(Invoice)) + "','0','1481.40')";
}

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("batch_reminders")
    {
        Exec(std::string(kInvoiceSchema) + ", INDEX byTbDoc_NmIdDoc (TbDoc_NmIdDoc))");
        Exec(std::string("CREATE TABLE TbCalcul (TbCalc_IdLgn Autoinc, ") + kWorkColumns + ")");
        Begin();
        for (int i = 1; i <= kInvoices; ++i)
            Exec(Invoice(i));
        Commit();
    }
    void Empty() { Exec("TRUNCATE TABLE TbCalcul"); }
    void Begin() { Database().StartTransaction(); }
    void Commit() { Database().Commit(); }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("batch_reminders")
    {
        Exec(std::string(kInvoiceSchema) + ")");
        Exec("CREATE INDEX byTbDoc_NmIdDoc ON TbFre (TbDoc_NmIdDoc)");
        Exec(std::string("CREATE TABLE TbCalcul (TbCalc_IdLgn INTEGER PRIMARY KEY AUTOINCREMENT, ") + kWorkColumns +
             ")");
        Begin();
        for (int i = 1; i <= kInvoices; ++i)
            Exec(Invoice(i));
        Commit();
    }
    void Empty() { Exec("DELETE FROM TbCalcul"); }
    void Begin() { Exec("BEGIN"); }
    void Commit() { Exec("COMMIT"); }
};

using side_by_side::Shared;

template <typename Db> void ReminderRun(benchmark::State &state)
{
    Db &db = Shared<Db>();
    int round = 0;
    for (auto _ : state) {
        db.Empty();
        for (int k = 0; k < kTicked; ++k)
            db.Exec(WorkRow(Ticked(k)));
        benchmark::DoNotOptimize(db.Rows("SELECT TbCalc_RefInt_IdTiers, TbCalc_RefInt_IdDoc, TbCalc_MtResteAPayer, "
                                         "TbCalc_NiveauRlc, TbCalc_MontantTotal FROM TbCalcul ORDER BY TbCalc_IdLgn"));
        const std::string level = "'" + std::to_string(round++ % 3 + 1) + "'";
        db.Begin();
        for (int k = 0; k < kTicked; ++k) {
            const std::string id = "'" + std::to_string(Ticked(k)) + "'";
            db.Exec("UPDATE TbFre SET TbDoc_Niv_relance = " + level + " WHERE TbDoc_NmIdDoc = " + id);
            db.Exec("UPDATE TbFre SET TbDoc_DateRlcIso = '2023-10-15' WHERE TbDoc_NmIdDoc = " + id);
        }
        db.Commit();
    }
}

SIDE_BY_SIDE(ReminderRun, "ReminderRunData");

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
