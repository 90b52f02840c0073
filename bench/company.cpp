// The program's own statements on a company of realistic size, against SQLite
// on the same data with the same indexes: 10,000 invoice headers, 100,000
// lines, 10,000 customers, 5,000 products. Workloads: the invoice tab's grid
// query, the highest-plus-one numbering of a document, a customer search by
// "Contient", a product search by designation, the per-rate VAT SELECT of one
// invoice, and the save of a 50-line invoice (header, lines, addresses, VAT
// statistics in one transaction). The ratios (engine time / SQLite time) are
// printed at the end.

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"
#include "bench/wait_counters.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The fill numbers its documents from 1 to kHeaders, and SaveInvoice goes on from there, so the
// first invoice it saves is 10001.
constexpr std::int32_t kHeaders = 10000;
constexpr std::int32_t kLinesPerDoc = 10;
constexpr std::int32_t kCustomers = 10000;
constexpr std::int32_t kProducts = 5000;
constexpr std::int32_t kRates = 4;
// Must not exceed 100: SaveStatements numbers lines from Doc * 100, so a longer invoice would run
// into the line ids of the next one.
constexpr std::int32_t kSavedLines = 50;

// Run in this order on both databases, an index after its table. The customer, product, rate,
// address and VAT statistics inserts name no columns, so a change of column order here must be
// carried over to them.
const char *const kSchema[] = {
    "CREATE TABLE TbFac (TbDoc_NmIdDoc INTEGER, TbDoc_RefExt VARCHAR(20), TbDoc_Date DATE, "
    "TbDoc_NomIdentifiant VARCHAR(60), TbDoc_Total_ttc FLOAT, TbDoc_TransfFrToBl_YN VARCHAR(1), "
    "TbDoc_NmIdCltFeur INTEGER, TbDoc_CodeEtat VARCHAR(10), TbDoc_Ref_Comt VARCHAR(40), PRIMARY KEY (TbDoc_NmIdDoc))",
    "CREATE TABLE TbLgFac (TbLg_NmIdLgDoc INTEGER, TbLg_NmIdDoc INTEGER, TbLg_NmIdPrdt INTEGER, "
    "TbLg_Designation VARCHAR(60), TbLg_Qte FLOAT, TbLg_PU_HT FLOAT, TbLg_Total_HT FLOAT, TbLg_Total_TTC FLOAT, "
    "TbLg_Code_Tva INTEGER, TbLg_Position_TypLgn VARCHAR(1), PRIMARY KEY (TbLg_NmIdLgDoc))",
    "CREATE INDEX IxLgFacDoc ON TbLgFac (TbLg_NmIdDoc)",
    "CREATE TABLE TbDCF (TbDCF_NmIdCltFr INTEGER, TbDCF_Nom VARCHAR(60), TbDCF_Civilite VARCHAR(10), "
    "TbDCF_Adr1 VARCHAR(60), TbDCF_Adr2 VARCHAR(60), TbDCF_Adr3 VARCHAR(60), TbDCF_CP VARCHAR(10), "
    "TbDCF_Ville VARCHAR(40), TbDCF_Pays VARCHAR(30), TbDCF_Tva_Int VARCHAR(20), TbDCF_EvalFlags INTEGER, "
    "TbDCF_EvalPicto INTEGER, TbDCF_Tel VARCHAR(20), TbDCF_Fax VARCHAR(20), TbDCF_Portable VARCHAR(20), "
    "TbDCF_Contact VARCHAR(40), TbDCF_Visible VARCHAR(1), PRIMARY KEY (TbDCF_NmIdCltFr))",
    "CREATE TABLE TbPrdt (TbPrdt_NmIdPrdt INTEGER, TbPrdt_Ref VARCHAR(20), TbPrdt_Designation VARCHAR(60), "
    "TbPrdt_PU_HT FLOAT, TbPrdt_Code_Tva INTEGER, TbPrdt_Stock FLOAT, TbPrdt_Visible VARCHAR(1), "
    "PRIMARY KEY (TbPrdt_NmIdPrdt))",
    "CREATE TABLE TbTva (TbTva_Id INTEGER, TbTva_Taux FLOAT, PRIMARY KEY (TbTva_Id))",
    "CREATE TABLE TbAdrDoc (TbAdr_NmIdDoc INTEGER, TbAdr_Type VARCHAR(1), TbAdr_Nom VARCHAR(60), "
    "TbAdr_Adr1 VARCHAR(60), TbAdr_CP VARCHAR(10), TbAdr_Ville VARCHAR(40), PRIMARY KEY (TbAdr_NmIdDoc, TbAdr_Type))",
    "CREATE TABLE TbStTva (TbStTva_NmIdDoc INTEGER, TbStTva_Code INTEGER, TbStTva_Taux FLOAT, "
    "TbStTva_TotHT FLOAT, TbStTva_TotTVA FLOAT, PRIMARY KEY (TbStTva_NmIdDoc, TbStTva_Code))",
};

const char *const kNames[] = {"Dupont", "Martin", "Lefèvre", "Moreau", "Garnier", "Rousseau", "Blanc", "Chevalier"};
const char *const kGoods[] = {"Vis inox", "Écrou", "Planche chêne", "Colle bois", "Peinture", "Charnière"};
// Entry i is stored under rate code i + 1, the same 1 to 4 that LineInsert gives the lines.
const double kRatesPercent[kRates] = {20, 10, 5.5, 2.1};

// Adds the quotes but escapes nothing, so the text passed in must hold no apostrophe.
std::string Q(const std::string &Text) { return "'" + Text + "'"; }
// Fixed two decimals, so both databases are given the same digits: 5.5 becomes 5.50.
std::string N(double Value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", Value);
    return text;
}
// The engine reads the company's date format; SQLite stores the ISO text.
std::string Date(std::int32_t Day, bool Iso)
{
    char text[16];
    // The day stops at 28, so each month and day pair is a real date. For Day 100 the month is 1 +
    // 4 and the day 1 + 16: 2024-05-17 in ISO form, 17/05/2024 otherwise.
    const int month = 1 + Day % 12, day = 1 + Day % 28;
    if (Iso)
        std::snprintf(text, sizeof text, "2024-%02d-%02d", month, day);
    else
        std::snprintf(text, sizeof text, "%02d/%02d/2024", day, month);
    return text;
}

// The id at the end keeps names distinct although only eight surnames rotate: customer 9 is
// "Martin 9".
std::string CustomerName(std::int32_t Id) { return std::string(kNames[Id % 8]) + " " + std::to_string(Id); }
// 13 and 9973 share no factor, so ids below 9973 all get different numbers, scattered rather than
// rising with the id. Product 98 becomes "Planche chêne 1274", one of those kProductSearch finds.
std::string ProductName(std::int32_t Id) { return std::string(kGoods[Id % 6]) + " " + std::to_string(Id * 13 % 9973); }

std::string HeaderInsert(std::int32_t Doc, bool Iso)
{
    // Wraps round to stay within 1 to kCustomers, so documents numbered above the fill still name
    // an existing customer: both 10000 and 20000 give customer 1.
    const std::int32_t customer = 1 + Doc % kCustomers;
    return "INSERT INTO TbFac (TbDoc_NmIdDoc, TbDoc_RefExt, TbDoc_Date, TbDoc_NomIdentifiant, TbDoc_Total_ttc, "
           "TbDoc_TransfFrToBl_YN, TbDoc_NmIdCltFeur, TbDoc_CodeEtat, TbDoc_Ref_Comt) VALUES (" +
           std::to_string(Doc) + ", " + Q("FA" + std::to_string(100000 + Doc)) + ", " + Q(Date(Doc, Iso)) + ", " +
           Q(CustomerName(customer)) + ", " + N(Doc % 997 * 12.5) + ", 'N', " + std::to_string(customer) +
           ", 'Validée', 'Commande " + std::to_string(Doc) + "')";
}
std::string LineInsert(std::int32_t Line, std::int32_t Doc)
{
    const std::int32_t product = 1 + Line % kProducts;
    // Serves as unit price and as total because the quantity is 1. The total with tax uses 1.2
    // whatever the line's rate code; kVatByRate reads only the total before tax.
    const double ht = Line % 500 * 1.25;
    // Lines whose id is a multiple of 10 get type 'T', the rest 'P'. In the fill that is the last
    // line of each invoice, which leaves nine for kVatByRate to sum.
    return "INSERT INTO TbLgFac (TbLg_NmIdLgDoc, TbLg_NmIdDoc, TbLg_NmIdPrdt, TbLg_Designation, TbLg_Qte, "
           "TbLg_PU_HT, TbLg_Total_HT, TbLg_Total_TTC, TbLg_Code_Tva, TbLg_Position_TypLgn) VALUES (" +
           std::to_string(Line) + ", " + std::to_string(Doc) + ", " + std::to_string(product) + ", " +
           Q(ProductName(product)) + ", 1, " + N(ht) + ", " + N(ht) + ", " + N(ht * 1.2) + ", " +
           std::to_string(1 + Line % kRates) + ", " + (Line % 10 == 0 ? "'T'" : "'P'") + ")";
}
std::string CustomerInsert(std::int32_t Id)
{
    const std::string id = std::to_string(Id);
    // The values follow the column order of TbDCF in kSchema. One customer in 20 is marked 'N' and
    // so is left out by the TbDCF_Visible test of the search.
    return "INSERT INTO TbDCF VALUES (" + id + ", " + Q(CustomerName(Id)) + ", 'M.', " + Q(id + " rue des Lilas") +
           ", '', '', " + Q(std::to_string(10000 + Id % 89000)) + ", 'Ville " + std::to_string(Id % 300) +
           "', 'France', 'FR" + id + "', " + std::to_string(Id % 6) + ", " + std::to_string(Id % 15) +
           ", '0102030405', '', '0601020304', 'Contact " + id + "', " + (Id % 20 == 0 ? "'N'" : "'Y'") + ")";
}
std::string ProductInsert(std::int32_t Id)
{
    return "INSERT INTO TbPrdt VALUES (" + std::to_string(Id) + ", " + Q("REF" + std::to_string(Id)) + ", " +
           Q(ProductName(Id)) + ", " + N(Id % 300 * 0.75) + ", " + std::to_string(1 + Id % kRates) + ", " +
           std::to_string(Id % 40) + ", " + (Id % 25 == 0 ? "'N'" : "'Y'") + ")";
}

// Every statement of the fill, in order; the same text on both sides but
// for the dates.
template <typename Run> void Fill(Run &&Exec, bool Iso)
{
    // Codes start at 1 to match the 1 + Line % kRates of LineInsert; the rate lookup in kVatByRate
    // depends on that match.
    for (std::int32_t i = 0; i < kRates; ++i)
        Exec("INSERT INTO TbTva VALUES (" + std::to_string(i + 1) + ", " + N(kRatesPercent[i]) + ")");
    for (std::int32_t i = 1; i <= kCustomers; ++i)
        Exec(CustomerInsert(i));
    for (std::int32_t i = 1; i <= kProducts; ++i)
        Exec(ProductInsert(i));
    std::int32_t line = 0;
    for (std::int32_t doc = 1; doc <= kHeaders; ++doc) {
        Exec(HeaderInsert(doc, Iso));
        for (std::int32_t i = 0; i < kLinesPerDoc; ++i)
            Exec(LineInsert(++line, doc));
    }
}

// The statements of one invoice's save, as the document editor writes them.
std::vector<std::string> SaveStatements(std::int32_t Doc, bool Iso)
{
    std::vector<std::string> out;
    out.push_back(HeaderInsert(Doc, Iso));
    // Document 10001 takes ids 1000100 to 1000149, above the 100,000 of the fill and below
    // 1000200, where the next document starts.
    for (std::int32_t i = 0; i < kSavedLines; ++i)
        out.push_back(LineInsert(Doc * 100 + i, Doc));
    for (const char *type : {"F", "L"})
        out.push_back("INSERT INTO TbAdrDoc VALUES (" + std::to_string(Doc) + ", '" + type + "', " +
                      Q(CustomerName(Doc % kCustomers)) + ", '3 rue des Lilas', '75011', 'Paris')");
    // Clears the document's statistics before they are written, as the key (document, code) allows
    // one row per rate. For a new number it finds nothing, but its cost is still part of the save.
    out.push_back("DELETE FROM TbStTva WHERE TbStTva_NmIdDoc = " + std::to_string(Doc));
    // The tax is the rate applied to the base: for i = 2 the base is 300.00 and the tax at 5.5 is
    // 16.50.
    for (std::int32_t i = 0; i < kRates; ++i)
        out.push_back("INSERT INTO TbStTva VALUES (" + std::to_string(Doc) + ", " + std::to_string(i + 1) + ", " +
                      N(kRatesPercent[i]) + ", " + N(100.0 * (i + 1)) + ", " + N(kRatesPercent[i] * (i + 1)) + ")");
    out.push_back("UPDATE TbFac SET TbDoc_Total_ttc = 1234.5 WHERE TbDoc_NmIdDoc = " + std::to_string(Doc));
    return out;
}

// The schema, then the fill in one transaction.
template <typename Db> void Build(Db &db)
{
    for (const char *sql : kSchema)
        db.Exec(sql);
    // Begun after the schema, so that the roughly 125,000 inserts share one commit instead of
    // paying for one each.
    db.Begin();
    Fill([&db](const std::string &SQL) { db.Exec(SQL); }, Db::kIso);
    db.Commit();
}

template <typename Db> void Transaction(Db &db, const std::vector<std::string> &Statements)
{
    db.Begin();
    for (const std::string &sql : Statements)
        db.Exec(sql);
    db.Commit();
}

class Engine : public side_by_side::EngineFile {
public:
    // Build reads this through its Db parameter to pick the date format, so each database class
    // must define it.
    static constexpr bool kIso = false;

    // The base class has opened the file by the time Build runs. Passing *this makes Db the
    // derived type, which is where kIso is found.
    Engine() : EngineFile("company") { Build(*this); }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    static constexpr bool kIso = true;

    Sqlite() : SqliteFile("company") { Build(*this); }
};

using side_by_side::ReadAll;
using side_by_side::Shared;

template <typename Db> constexpr bool kEngine = std::is_same_v<Db, Engine>;

// Starts after the word SELECT and ends with the sort, so that Grid can put the row limit at the
// front for the engine or at the end for SQLite.
const char *const kGridColumns =
    "TbDoc_NmIdDoc, TbDoc_RefExt, TbDoc_Date, TbDoc_NomIdentifiant, TbDoc_Total_ttc, TbDoc_TransfFrToBl_YN, "
    "TbDoc_NmIdCltFeur, TbDoc_CodeEtat, TbDoc_Ref_Comt FROM TbFac ORDER BY TbDoc_NmIdDoc DESC";
// Matches an R followed later by AU, so Moreau and Rousseau: two of the eight surnames, 2,500 of
// the 10,000 customers. None of them is hidden, since ids divisible by 20 never fall on those two
// names.
const char *const kCustomerSearch =
    "SELECT TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Civilite, TbDCF_Adr1, TbDCF_Adr2, TbDCF_Adr3, TbDCF_CP, TbDCF_Ville, "
    "TbDCF_Pays, TbDCF_Tva_Int, TbDCF_EvalFlags, TbDCF_EvalPicto, TbDCF_Tel, TbDCF_Fax, TbDCF_Portable, "
    "TbDCF_Contact FROM TbDCF WHERE TbDCF_Visible = 'Y' AND UPPER(TbDCF_Nom) LIKE '%R%AU%' ORDER BY TbDCF_Nom";
const char *const kProductSearch =
    "SELECT TbPrdt_NmIdPrdt, TbPrdt_Ref, TbPrdt_Designation, TbPrdt_PU_HT, TbPrdt_Code_Tva, TbPrdt_Stock FROM TbPrdt "
    "WHERE TbPrdt_Visible = 'Y' AND UPPER(TbPrdt_Designation) LIKE '%PLANCHE%12%' ORDER BY TbPrdt_Designation";
const char *const kVatByRate =
    "select e1.\"TbLg_Code_Tva\",  (SELECT e3.\"TbTva_Taux\" FROM TbTva e3 WHERE e3.\"TbTva_Id\" = "
    "e1.\"TbLg_Code_Tva\") as \"TauxTva\", sum(e1.\"TbLg_Total_HT\") as \"TotalHT\", "
    "ROUND(sum(e1.\"TbLg_Total_HT\") * (SELECT e3.\"TbTva_Taux\" as \"Taux\" FROM TbTva e3 WHERE e3.\"TbTva_Id\" = "
    "e1.\"TbLg_Code_Tva\")/100,2) as \"TotalTva\" from \"TbLgFac\" e1 where e1.\"TbLg_NmIdDoc\" = 4321 AND "
    "e1.\"TbLg_Position_TypLgn\" = 'P' group by e1.\"TbLg_Code_Tva\"";

template <typename Db> void Grid(benchmark::State &state)
{
    Db &db = Shared<Db>();
    // Built once before the loop, so the time covers the query and not the making of its text.
    const std::string sql = kEngine<Db> ? std::string("SELECT TOP 25,1 ") + kGridColumns
                                        : std::string("SELECT ") + kGridColumns + " LIMIT 25";
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Rows(sql));
}

template <typename Db> void Numbering(benchmark::State &state)
{
    Db &db = Shared<Db>();
    for (auto _ : state) {
        // Both statements belong to one numbering, so an iteration is the sum of the two.
        benchmark::DoNotOptimize(db.Rows("Select Count(*) From TbLgFac"));
        benchmark::DoNotOptimize(db.Rows("Select Max(TbLg_NmIdDoc) As \"NmFr\" From TbLgFac"));
    }
}

template <typename Db> void SaveInvoice(benchmark::State &state)
{
    Db &db = Shared<Db>();
    // Static because the library may call this function several times; restarting at kHeaders
    // would insert primary keys that already exist. Each database type has its own copy, so both
    // sides save the same numbers.
    static std::int32_t doc = kHeaders;
    const WaitCounters waits;
    for (auto _ : state)
        Transaction(db, SaveStatements(++doc, Db::kIso));
    waits.Report(state);
}

SIDE_BY_SIDE(Grid, "Grid");
SIDE_BY_SIDE(Numbering, "Numbering");
SIDE_BY_SIDE_WITH(ReadAll, "CustomerSearch", kCustomerSearch);
SIDE_BY_SIDE_WITH(ReadAll, "ProductSearch", kProductSearch);
SIDE_BY_SIDE_WITH(ReadAll, "VatByRate", kVatByRate);
// This workload adds rows to the tables Grid and Numbering read. Benchmarks run in order of
// registration by default, so keep it after them.
SIDE_BY_SIDE(SaveInvoice, "SaveInvoice");

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
