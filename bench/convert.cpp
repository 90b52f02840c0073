// The statements of one document conversion, through the query component
// against SQLite on the same data: a quote of 500 lines, 100 of them with
// planned stock, converted into an invoice on a company of 10,000 invoices
// (30,000 invoice lines) and 1,000 products. One conversion, in one
// transaction, reads the next number and line id, the quote's header and
// lines, writes the invoice's header and lines, one stock movement per
// planned line with the new stock of its product, and the two link flags.
// The ratios (engine time / SQLite time) are printed at the end.

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kInvoices = 10000;
constexpr int kInvoiceLines = 3;
constexpr int kProducts = 1000;
constexpr int kQuoteLines = 500;
constexpr int kPlanned = 100;

const char *const kHeader =
    "(TbDoc_NmIdDoc INTEGER, TbDoc_NmIdCltFeur INTEGER, TbDoc_RefExt VARCHAR(15), TbDoc_Date_Doc_Str VARCHAR(8), "
    "TbDoc_Date_Ech_Str VARCHAR(8), TbDoc_Code_ech INTEGER, TbDoc_Total_Ht FLOAT, TbDoc_Total_Tva FLOAT, "
    "TbDoc_Total_ttc FLOAT, TbDoc_Reste_du FLOAT, TbDoc_Validee VARCHAR(1), TbDoc_Edite VARCHAR(1), "
    "TbDoc_NomTbTva VARCHAR(9), TbDoc_TransfDvToFr_YN VARCHAR(1), TbDoc_IdNomDoc VARCHAR(50))";
const char *const kLines =
    "(TbLg_NmIdLgDoc INTEGER, TbLg_NmIdDoc INTEGER, TbLg_NmIdPrdt INTEGER, TbLg_Position_TypLgn VARCHAR(5), "
    "TbLg_Designation VARCHAR(110), TbLg_Qte FLOAT, TbLg_PU_HT FLOAT, TbLg_Total_HT FLOAT, TbLg_Code_Tva INTEGER, "
    "TbLg_StockablePrev1Y_2N INTEGER, TbLg_Tva_NmTb VARCHAR(9), TbLg_Annee INTEGER)";
const char *const kProduct =
    "CREATE TABLE TbPrdt (TbPrdt_NmIdPrdt INTEGER, TbPrdt_Designation VARCHAR(85), TbPrdt_Qte_StkInvent FLOAT, "
    "TbPrdt_Qte_StkActuel FLOAT, PRIMARY KEY (TbPrdt_NmIdPrdt))";
const char *const kMovements = "(TbTES_NmIdPrdt INTEGER, TbTES_IdTypeDoc INTEGER, TbTES_IdRefDoc INTEGER, "
                               "TbTES_DateStr VARCHAR(8), TbTES_Qte_Mvt FLOAT)";

std::string Header(const std::string &Table, int Id)
{
    const std::string n = std::to_string(Id);
    return "INSERT INTO " + Table + " VALUES (" + n + ", 7, 'FA-" + n +
           "', '20260220', '20260302', 7, 100.42, 20.08, 120.5, 120.5, 'N', 'Y', 'TbTva002', 'N', 'Facture')";
}

std::string Line(const std::string &Table, int Id, int Doc, bool Planned)
{
    return "INSERT INTO " + Table + " VALUES (" + std::to_string(Id) + ", " + std::to_string(Doc) + ", " +
           std::to_string(Id % kProducts + 1) + ", 'P', 'Vis inox tête fraisée', 4, 2.5, 10, 2, " +
           (Planned ? "1" : "2") + ", 'TbTva002', 2026)";
}

template <typename Db> void Fill(Db &db)
{
    for (int i = 1; i <= kProducts; ++i)
        db.Exec("INSERT INTO TbPrdt VALUES (" + std::to_string(i) + ", 'Vis', 10, 10)");
    for (int i = 1; i <= kInvoices; ++i) {
        db.Exec(Header("TbFre", i));
        for (int l = 0; l < kInvoiceLines; ++l)
            db.Exec(Line("TbLgFr", i * kInvoiceLines + l, i, false));
    }
    db.Exec(Header("TbDev", 42));
    for (int l = 0; l < kQuoteLines; ++l)
        db.Exec(Line("TbLgDev", l + 1, 42, l < kPlanned));
}

// The tables and their indexes, then the products and documents in one
// transaction.
template <typename Db> void Build(Db &db)
{
    for (const char *t : {"TbFre", "TbDev"})
        db.Exec(std::string("CREATE TABLE ") + t + " " + kHeader);
    db.Exec(std::string("CREATE TABLE TbLgFr ") + kLines);
    db.Exec(std::string("CREATE TABLE TbLgDev ") + kLines);
    db.Exec(std::string("CREATE TABLE TbTES ") + kMovements);
    db.Exec("CREATE INDEX ParDoc ON TbLgDev (TbLg_NmIdDoc)");
    db.Exec("CREATE INDEX ParProduit ON TbTES (TbTES_NmIdPrdt)");
    db.Exec(kProduct);
    db.Begin();
    Fill(db);
    db.Commit();
}

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("convert") { Build(*this); }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("convert") { Build(*this); }
};

using side_by_side::Shared;

// One conversion of quote 42 into the next invoice.
template <typename Db> void Convert(Db &db)
{
    db.Begin();
    db.Rows("SELECT TbDoc_TransfDvToFr_YN FROM TbDev WHERE TbDoc_NmIdDoc = 42");
    const int number = static_cast<int>(std::max(db.Number("SELECT MAX(TbDoc_NmIdDoc) FROM TbFre"),
                                                 db.Number("SELECT MAX(TbLg_NmIdDoc) FROM TbLgFr"))) + 1;
    const int lineBase = static_cast<int>(db.Number("SELECT MAX(TbLg_NmIdLgDoc) FROM TbLgFr"));
    db.Rows("SELECT * FROM TbDev WHERE TbDoc_NmIdDoc = 42");
    db.Exec(Header("TbFre", number));
    db.Rows("SELECT * FROM TbLgDev WHERE TbLg_NmIdDoc = 42");
    const std::string n = std::to_string(number);
    for (int l = 0; l < kPlanned; ++l)
        db.Exec("INSERT INTO TbTES VALUES (" + std::to_string((l + 1) % kProducts + 1) + ", 1, " + n +
                ", '20260302', -4)");
    for (int l = 0; l < kPlanned; ++l) {
        const std::string id = "'" + std::to_string((l + 1) % kProducts + 1) + "'";
        const double base = db.Number("SELECT TbPrdt_Qte_StkInvent FROM TbPrdt WHERE TbPrdt_NmIdPrdt = " + id);
        const double sum = db.Number("SELECT SUM(TbTES_Qte_Mvt) FROM TbTES WHERE TbTES_NmIdPrdt = " + id);
        db.Exec("UPDATE TbPrdt SET TbPrdt_Qte_StkActuel = '" + std::to_string(base + sum) +
                "' WHERE TbPrdt_NmIdPrdt = " + id);
    }
    for (int l = 0; l < kQuoteLines; ++l)
        db.Exec(Line("TbLgFr", lineBase + l + 1, number, l < kPlanned));
    db.Exec("UPDATE TbDev SET TbDoc_TransfDvToFr_YN = 'Y', TbDoc_Validee = 'Y' WHERE TbDoc_NmIdDoc = 42");
    db.Exec("UPDATE TbFre SET TbDoc_Validee = 'Y' WHERE TbDoc_NmIdDoc = " + n);
    db.Commit();
}

template <typename Db> void Conversion(benchmark::State &state)
{
    Db &db = Shared<Db>();
    for (auto _ : state)
        Convert(db);
}

SIDE_BY_SIDE(Conversion, "QuoteToInvoice500Lines");

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
