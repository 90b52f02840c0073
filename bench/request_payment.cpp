// A partial cheque payment recorded on one invoice among 10,000, with 10,000
// cheques already awaiting deposit, then the payment request's list searched
// again for the invoice's customer, through the query component against
// SQLite on the same data. The payment is what the payment dialog runs in
// one transaction: the invoice row read back, its payment columns written in
// one UPDATE, the customer id read, the cheque row inserted, committed. The
// ratios (engine time / SQLite time) are printed at the end.

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kInvoices = 10000;
constexpr int kCheques = 10000;
constexpr int kCustomers = 200;

// The invoice header's columns that the payment and the list use.
const char *const kInvoiceColumns =
    "TbDoc_NmIdCltFeur INTEGER, TbDoc_RefExt VARCHAR(15), TbDoc_Date DATE, TbDoc_DateIsoFmt DATE, "
    "TbDoc_Date_Ech DATE, TbDoc_NomIdentifiant VARCHAR(50), TbDoc_Total_ttc FLOAT, TbDoc_Mtant_paye FLOAT, "
    "TbDoc_Reste_du FLOAT, TbDoc_Niv_relance VARCHAR(3), TbDoc_DateRlcIso DATE, TbDoc_Inf_reglt VARCHAR(3), "
    "TbDoc_Date_modif VARCHAR(12), TbDoc_CodeEtat INTEGER, TbDoc_Ref_Comt INTEGER, TbDoc_PmtPartiel_YN VARCHAR(1), "
    "TbDoc_PmtTotal_YN VARCHAR(1), TbDoc_PmtAttente_YN VARCHAR(1)";
const char *const kChequeColumns =
    "CaeNomTiers VARCHAR(50), CaeMontant FLOAT, CaeDate DATE, CaeDateStr VARCHAR(8), CaeDateRem DATE, "
    "CaeDateRemStr VARCHAR(8), CaeAnnee INTEGER, CaeIdClient INTEGER, CaeBanque VARCHAR(50), CaePreSel VARCHAR(1), "
    "CaeDevise VARCHAR(3), CaeIdDocPaye INTEGER, CaeValTjrsVide VARCHAR(1)";
const char *const kChequeNames =
    "CaeNomTiers, CaeMontant, CaeDate, CaeDateStr, CaeDateRem, CaeDateRemStr, CaeAnnee, CaeIdClient, CaeBanque, "
    "CaePreSel, CaeDevise, CaeIdDocPaye, CaeValTjrsVide";

// A large total, so that a cent paid at every iteration never pays it off.
std::string Invoice(int i)
{
    const std::string n = std::to_string(i), c = std::to_string(i % kCustomers + 1);
    return "INSERT INTO TbFre VALUES (" + n + ", " + c + ", 'FA" + n + "', '2026-03-02', '2026-03-02', '2026-04-01', " +
           "'Client " + c + "', 1000000, NULL, 1000000, '0', NULL, NULL, NULL, 0, 0, 'N', 'N', 'N')";
}

std::string Cheque(int i)
{
    return std::string("INSERT INTO TbCae (") + kChequeNames + ") VALUES ('Client', '12.50', '2026-03-02', " +
           "'20260302', '2026-03-02', '', 2026, 1, '', '', '', " + std::to_string(i % kInvoices + 1) + ", '')";
}

// The invoices, then the cheques, in one transaction.
template <typename Db> void Fill(Db &db)
{
    db.Begin();
    for (int i = 1; i <= kInvoices; ++i)
        db.Exec(Invoice(i));
    for (int i = 1; i <= kCheques; ++i)
        db.Exec(Cheque(i));
    db.Commit();
}

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("request_payment")
    {
        Exec(std::string("CREATE TABLE TbFre (TbDoc_NmIdDoc Autoinc, ") + kInvoiceColumns +
             ", INDEX byTbDoc_NmIdDoc (TbDoc_NmIdDoc))");
        Exec(std::string("CREATE TABLE TbCae (CaeIdChq Autoinc, ") + kChequeColumns + ")");
        Fill(*this);
    }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("request_payment")
    {
        Exec(std::string("CREATE TABLE TbFre (TbDoc_NmIdDoc INTEGER PRIMARY KEY, ") + kInvoiceColumns + ")");
        Exec(std::string("CREATE TABLE TbCae (CaeIdChq INTEGER PRIMARY KEY AUTOINCREMENT, ") + kChequeColumns + ")");
        Fill(*this);
    }
};

using side_by_side::Shared;

// One cent paid by cheque on invoice Id whose rest due was Rest cents.
template <typename Db> void Pay(Db &db, int Id, long long Rest)
{
    const std::string id = std::to_string(Id);
    auto amount = [](long long cents) { return std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) +
                                               std::to_string(cents % 10); };
    db.Begin();
    benchmark::DoNotOptimize(db.Rows("SELECT TbDoc_NmIdCltFeur, TbDoc_Total_ttc, TbDoc_Mtant_paye, TbDoc_Reste_du, "
                                     "TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, TbDoc_PmtAttente_YN FROM TbFre "
                                     "WHERE TbDoc_NmIdDoc = " + id));
    db.Exec("UPDATE TbFre SET TbDoc_PmtAttente_YN = 'N', TbDoc_PmtTotal_YN = 'N', TbDoc_Mtant_paye = '" +
            amount(100000000 - Rest + 1) + "', TbDoc_Reste_du = '" + amount(Rest - 1) +
            "', TbDoc_PmtPartiel_YN = 'Y', TbDoc_Inf_reglt = '1', TbDoc_Date_modif = '02/03/2026' "
            "WHERE TbDoc_NmIdDoc = " + id);
    const double client = db.Number("SELECT TbDoc_NmIdCltFeur FROM TbFre WHERE TbDoc_NmIdDoc = " + id);
    db.Exec(std::string("INSERT INTO TbCae (") + kChequeNames + ") VALUES ('Client','0.01','2026-03-02','20260302'," +
            "'2026-03-02','',2026," + std::to_string(static_cast<int>(client)) + ",'','',''," + id + ",'')");
    db.Commit();
    // The list of request 0 for the customer, searched again.
    benchmark::DoNotOptimize(db.Rows(
        "SELECT TbDoc_NmIdCltFeur, TbDoc_NmIdDoc, TbDoc_RefExt, TbDoc_Date, TbDoc_NomIdentifiant, TbDoc_Total_ttc, "
        "TbDoc_Reste_du, TbDoc_Date_Ech, TbDoc_Niv_relance, TbDoc_DateRlcIso, TbDoc_CodeEtat, TbDoc_Ref_Comt "
        "FROM TbFre WHERE TbDoc_NmIdCltFeur = '" + std::to_string(static_cast<int>(client)) +
        "' AND (TbDoc_PmtTotal_YN = 'N' OR TbDoc_PmtPartiel_YN = 'Y') "
        "ORDER BY TbDoc_NomIdentifiant, TbDoc_DateIsoFmt DESC"));
}

template <typename Db> void Payment(benchmark::State &state)
{
    Db &db = Shared<Db>();
    static long long paid[kInvoices + 1] = {};
    int i = 0;
    for (auto _ : state) {
        const int id = i++ % kInvoices + 1;
        Pay(db, id, 100000000 - paid[id]++);
    }
}

SIDE_BY_SIDE(Payment, "PartialChequePaymentAndList");

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
