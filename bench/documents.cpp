// The shapes of the document searches, the grids and the statistics, against
// SQLite on the same rows with the same indexes: 1,000 customers, 10,000
// invoice headers and 100,000 lines, built once. Workloads: BETWEEN on an
// indexed date and on an indexed whole number (a count and the rows), the
// first 20 rows of a sort on an unindexed amount over the lines and over the
// headers, the three-table join grouped by customer, the one-row count of an
// indexed equality, and joins whose outer side is a few rows against the
// indexed lines: one invoice's lines with its customer, a month of invoices
// with their lines. The engine's BETWEEN workloads also report the pages
// they ask the cache for per statement ("pages") beside those of the same
// range written with >= and <= ("pages_cmp"). The ratios (engine time /
// SQLite time) are printed at the end.

#include "db/access/base_session.h"
#include "db/access/table.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/table/database_data.h"

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace {

constexpr std::int32_t kCustomers = 1000;
constexpr std::int32_t kHeaders = 10000;
constexpr std::int32_t kLinesPerHeader = 10;
constexpr std::int32_t kLines = kHeaders * kLinesPerHeader;

const char *const kSchema[] = {
    "CREATE TABLE Cust (Id INTEGER, Name VARCHAR(40), PRIMARY KEY (Id))",
    "CREATE TABLE Inv (Id INTEGER, CustId INTEGER, InvDate DATE, Total FLOAT, PRIMARY KEY (Id))",
    "CREATE INDEX IxInvDate ON Inv (InvDate)",
    "CREATE INDEX IxInvCust ON Inv (CustId)",
    "CREATE TABLE Line (Id INTEGER, InvId INTEGER, Label VARCHAR(40), Amount FLOAT, PRIMARY KEY (Id))",
    "CREATE INDEX IxLineInv ON Line (InvId)",
};

std::string CustomerName(std::int32_t Id)
{
    char text[24];
    std::snprintf(text, sizeof text, "Client %04d", Id);
    return text;
}
// The headers' dates spread over the days of 2024: the engine reads the
// company's format, SQLite compares the ISO text.
std::string InvoiceDate(std::int32_t Id, bool Iso)
{
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int day = Id * 37 % 366, month = 0;
    while (day >= kDays[month])
        day -= kDays[month++];
    char text[24];
    if (Iso)
        std::snprintf(text, sizeof text, "2024-%02d-%02d", month + 1, day + 1);
    else
        std::snprintf(text, sizeof text, "%02d/%02d/2024", day + 1, month + 1);
    return text;
}
std::int32_t CustomerOf(std::int32_t Invoice) { return 1 + Invoice * 7 % kCustomers; }
double TotalOf(std::int32_t Invoice) { return Invoice * 4721 % 10000 * 0.1; }
// The lines of an invoice come together, as an invoice's save writes them.
std::int32_t InvoiceOf(std::int32_t Line) { return 1 + (Line - 1) / kLinesPerHeader; }
std::string LabelOf(std::int32_t Line) { return "Article " + std::to_string(Line * 13 % 5000); }
double AmountOf(std::int32_t Line) { return Line * 7919 % 100000 * 0.01; }

class Engine : public side_by_side::EngineFile {
public:
    static constexpr bool kIso = false;

    Engine() : EngineFile("documents")
    {
        for (const char *sql : kSchema)
            Exec(sql);
        Database().StartTransaction();
        Append("Cust", kCustomers, [](TKLDTable &t, std::int32_t i) {
            t.Fields(0).SetAsInteger(i);
            t.Fields(1).SetAsString(CustomerName(i));
        });
        for (std::int32_t i = 1; i <= kHeaders; ++i)
            Exec("INSERT INTO Inv VALUES (" + std::to_string(i) + ", " + std::to_string(CustomerOf(i)) + ", '" +
                 InvoiceDate(i, kIso) + "', " + std::to_string(TotalOf(i)) + ")");
        Append("Line", kLines, [](TKLDTable &t, std::int32_t i) {
            t.Fields(0).SetAsInteger(i);
            t.Fields(1).SetAsInteger(InvoiceOf(i));
            t.Fields(2).SetAsString(LabelOf(i));
            t.Fields(3).SetAsFloat(AmountOf(i));
        });
        Database().Commit();
    }

    // Pages asked for so far by the file's page manager.
    std::uint64_t PageRequests() { return Database().Handle()->DatabaseData()->PageManager()->PageRequests(); }
    // The pages one run of a SELECT asks for, read once before.
    double PagesOf(const std::string &SQL)
    {
        Rows(SQL);
        const std::uint64_t before = PageRequests();
        Rows(SQL);
        return static_cast<double>(PageRequests() - before);
    }

private:
    template <typename Fill> void Append(const char *Table, std::int32_t Count, Fill Values)
    {
        TKLDTable t;
        t.SetDatabaseName(Database().Name());
        t.SetTableName(Table);
        t.Open();
        for (std::int32_t i = 1; i <= Count; ++i) {
            t.Append();
            Values(t, i);
            t.Post();
        }
        t.Close();
    }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    static constexpr bool kIso = true;

    Sqlite() : SqliteFile("documents")
    {
        for (const char *sql : kSchema)
            Exec(sql);
        InsertRows("Cust", kCustomers, 2, [](std::int32_t i, int c) {
            return c == 0 ? std::to_string(i) : CustomerName(i);
        });
        InsertRows("Inv", kHeaders, 4, [](std::int32_t i, int c) {
            return c == 0 ? std::to_string(i)
                   : c == 1 ? std::to_string(CustomerOf(i))
                   : c == 2 ? InvoiceDate(i, kIso)
                            : std::to_string(TotalOf(i));
        });
        InsertRows("Line", kLines, 4, [](std::int32_t i, int c) {
            return c == 0 ? std::to_string(i)
                   : c == 1 ? std::to_string(InvoiceOf(i))
                   : c == 2 ? LabelOf(i)
                            : std::to_string(AmountOf(i));
        });
        Exec("ANALYZE");
    }
};

using side_by_side::Shared;

template <typename Db> std::string DateRange(const char *Form)
{
    const bool iso = Db::kIso;
    const std::string from = iso ? "'2024-03-01'" : "'01/03/2024'", to = iso ? "'2024-06-30'" : "'30/06/2024'";
    return std::string(Form) == "BETWEEN" ? "InvDate BETWEEN " + from + " AND " + to
                                          : "InvDate >= " + from + " AND InvDate <= " + to;
}
std::string IdRange(const char *Form)
{
    return std::string(Form) == "BETWEEN" ? "InvId BETWEEN 1000 AND 2000" : "InvId >= 1000 AND InvId <= 2000";
}

// One SELECT read whole per iteration; the engine's BETWEEN ones report
// their pages and those of the >=/<= form of the same range.
template <typename Db>
void Select(benchmark::State &state, const std::string &Shape, const std::string &SQL, const std::string &Compared)
{
    Db &db = Shared<Db>();
    // Both databases must agree on what they are timed on.
    static std::map<std::string, std::int64_t> counted;
    const std::int64_t own = db.Rows(SQL);
    if (const auto [at, first] = counted.emplace(Shape, own); !first && at->second != own)
        throw std::runtime_error("the engine and SQLite disagree on " + SQL);
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Rows(SQL));
    state.counters["rows"] = static_cast<double>(own);
    if constexpr (std::is_same_v<Db, Engine>)
        if (!Compared.empty()) {
            state.counters["pages"] = db.PagesOf(SQL);
            state.counters["pages_cmp"] = db.PagesOf(Compared);
        }
}

template <typename Db> void Run(benchmark::State &state, const char *Shape)
{
    const std::string shape = Shape;
    const auto dates = [&](const char *Select, const char *Form) {
        return std::string(Select) + " FROM Inv WHERE " + DateRange<Db>(Form);
    };
    const auto ids = [&](const char *Select, const char *Form) {
        return std::string(Select) + " FROM Line WHERE " + IdRange(Form);
    };
    if (shape == "BetweenDateCount")
        Select<Db>(state, shape, dates("SELECT COUNT(*)", "BETWEEN"), dates("SELECT COUNT(*)", ">="));
    else if (shape == "BetweenDateRows")
        Select<Db>(state, shape, dates("SELECT Id, CustId, InvDate, Total", "BETWEEN"),
                   dates("SELECT Id, CustId, InvDate, Total", ">="));
    else if (shape == "BetweenIdCount")
        Select<Db>(state, shape, ids("SELECT COUNT(*)", "BETWEEN"), ids("SELECT COUNT(*)", ">="));
    else if (shape == "BetweenIdRows")
        Select<Db>(state, shape, ids("SELECT Id, InvId, Label, Amount", "BETWEEN"),
                   ids("SELECT Id, InvId, Label, Amount", ">="));
    else if (shape == "Top20Lines")
        Select<Db>(state, shape, Db::kIso ? "SELECT * FROM Line ORDER BY Amount DESC, Id LIMIT 20"
                                   : "SELECT TOP 20 * FROM Line ORDER BY Amount DESC, Id", "");
    else if (shape == "Top20Headers")
        Select<Db>(state, shape, Db::kIso ? "SELECT * FROM Inv ORDER BY Total DESC, Id LIMIT 20"
                                   : "SELECT TOP 20 * FROM Inv ORDER BY Total DESC, Id", "");
    else if (shape == "JoinGroup")
        Select<Db>(state, shape,
                   "SELECT c.Id, c.Name, SUM(l.Amount) FROM Inv h JOIN Line l ON l.InvId = h.Id "
                   "JOIN Cust c ON c.Id = h.CustId GROUP BY c.Id, c.Name",
                   "");
    else if (shape == "JoinOneInvoice")
        Select<Db>(state, shape,
                   "SELECT h.Id, c.Name, l.Label, l.Amount FROM Inv h JOIN Line l ON l.InvId = h.Id "
                   "JOIN Cust c ON c.Id = h.CustId WHERE h.Id = 1234",
                   "");
    else if (shape == "JoinMonth")
        Select<Db>(state, shape,
                   "SELECT h.Id, c.Name, l.Label, l.Amount FROM Inv h JOIN Line l ON l.InvId = h.Id "
                   "JOIN Cust c ON c.Id = h.CustId WHERE " +
                       std::string(Db::kIso ? "h.InvDate BETWEEN '2024-03-01' AND '2024-03-31'"
                                            : "h.InvDate BETWEEN '01/03/2024' AND '31/03/2024'"),
                   "");
    else if (shape == "EqualCount")
        Select<Db>(state, shape,
                   std::string("SELECT COUNT(*) FROM Inv WHERE InvDate = ") +
                       (Db::kIso ? "'2024-03-15'" : "'15/03/2024'"),
                   "");
}

#define DOCUMENTS_SHAPE(Label) SIDE_BY_SIDE_WITH(Run, Label, Label)
DOCUMENTS_SHAPE("BetweenDateCount");
DOCUMENTS_SHAPE("BetweenDateRows");
DOCUMENTS_SHAPE("BetweenIdCount");
DOCUMENTS_SHAPE("BetweenIdRows");
DOCUMENTS_SHAPE("Top20Lines");
DOCUMENTS_SHAPE("Top20Headers");
DOCUMENTS_SHAPE("JoinGroup");
DOCUMENTS_SHAPE("EqualCount");
DOCUMENTS_SHAPE("JoinOneInvoice");
DOCUMENTS_SHAPE("JoinMonth");

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
