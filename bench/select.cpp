// SELECT as SQL text through the query component against SQLite on the same
// data: 10,000 document headers and 100,000 lines. Workloads: a point lookup
// by key with a parameter, a LIKE scan with SUM, a GROUP BY with ORDER BY
// over the lines, the join of headers and lines, SELECT MAX(id)+1 and the
// first 20 rows of a sort on an unindexed amount, the last two also over a
// table of 1,000,000 lines. The ratios (engine time / SQLite time) are
// printed at the end; the engine's MAX(id)+1 also reports the pages it asks
// its cache for per statement ("pages"), the same at both sizes.

#include "db/access/base_session.h"
#include "db/access/table.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/table/database_data.h"

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <type_traits>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kHeaders = 10000;
constexpr std::int32_t kLines = 100000;
constexpr std::int32_t kLookups = 200;
constexpr std::int32_t kBigLines = 1000000;

const char *const kSchema[] = {
    "CREATE TABLE TbDoc (Id INTEGER, Client VARCHAR(40), PRIMARY KEY (Id))",
    "CREATE TABLE TbLg (Id INTEGER, Doc INTEGER, Label VARCHAR(40), Amount FLOAT, PRIMARY KEY (Id))",
};

std::string Label(std::int32_t Line)
{
    char text[40];
    std::snprintf(text, sizeof text, "Article %06d", Line * 7 % 100000);
    return text;
}

class Engine : public side_by_side::EngineFile {
public:
    explicit Engine(std::int32_t Lines = kLines) : EngineFile("select", Lines == kLines ? "db" : "big")
    {
        for (const char *sql : kSchema)
            Exec(sql);
        Database().StartTransaction();
        TKLDTable docs;
        docs.SetDatabaseName(Database().Name());
        docs.SetTableName("TbDoc");
        docs.Open();
        for (std::int32_t i = 1; i <= kHeaders; ++i) {
            docs.Append();
            docs.Fields(0).SetAsInteger(i);
            docs.Fields(1).SetAsString("Client " + std::to_string(i % 500));
            docs.Post();
        }
        docs.Close();
        TKLDTable lines;
        lines.SetDatabaseName(Database().Name());
        lines.SetTableName("TbLg");
        lines.Open();
        for (std::int32_t i = 1; i <= Lines; ++i) {
            lines.Append();
            lines.Fields(0).SetAsInteger(i);
            lines.Fields(1).SetAsInteger(1 + i % kHeaders);
            lines.Fields(2).SetAsString(Label(i));
            lines.Fields(3).SetAsFloat(i % 1000 * 0.25);
            lines.Post();
        }
        lines.Close();
        Database().Commit();
    }

    // Pages asked for so far by the file's page manager.
    std::uint64_t PageRequests() { return Database().Handle()->DatabaseData()->PageManager()->PageRequests(); }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    explicit Sqlite(std::int32_t Lines = kLines) : SqliteFile("select")
    {
        for (const char *sql : kSchema)
            Exec(sql);
        Exec("BEGIN");
        sqlite3_stmt *doc = Prepare("INSERT INTO TbDoc VALUES (?, ?)");
        for (std::int32_t i = 1; i <= kHeaders; ++i) {
            const std::string client = "Client " + std::to_string(i % 500);
            sqlite3_bind_int(doc, 1, i);
            sqlite3_bind_text(doc, 2, client.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(doc);
            sqlite3_reset(doc);
        }
        sqlite3_finalize(doc);
        sqlite3_stmt *line = Prepare("INSERT INTO TbLg VALUES (?, ?, ?, ?)");
        for (std::int32_t i = 1; i <= Lines; ++i) {
            const std::string label = Label(i);
            sqlite3_bind_int(line, 1, i);
            sqlite3_bind_int(line, 2, 1 + i % kHeaders);
            sqlite3_bind_text(line, 3, label.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(line, 4, i % 1000 * 0.25);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
        sqlite3_finalize(line);
        Exec("COMMIT");
    }
};

using side_by_side::ReadAll;
using side_by_side::Shared;

const char *const kLikeSum = "SELECT SUM(Amount) FROM TbLg WHERE Label LIKE '%77%'";
const char *const kGroupOrder = "SELECT Doc, SUM(Amount) AS S FROM TbLg GROUP BY Doc ORDER BY 2 DESC";
const char *const kJoin = "SELECT h.Client, l.Amount FROM TbDoc h JOIN TbLg l ON h.Id = l.Doc";
const char *const kNextId = "SELECT MAX(Id) + 1 FROM TbLg";

template <typename Db> void PointLookup(benchmark::State &state)
{
    Db &db = Shared<Db>();
    const std::string sql = std::is_same_v<Db, Engine> ? "SELECT * FROM TbLg WHERE Id = :Id"
                                                       : "SELECT * FROM TbLg WHERE Id = ?";
    for (auto _ : state)
        for (std::int32_t i = 0; i < kLookups; ++i)
            benchmark::DoNotOptimize(db.Rows(sql, 1 + i * 499 % kLines));
    state.SetItemsProcessed(state.iterations() * kLookups);
}

// The databases of 1,000,000 lines, made on first use.
template <typename Db> Db &Big()
{
    static Db db(kBigLines);
    return db;
}

template <typename Db> void NextIdOn(benchmark::State &state, Db &db)
{
    std::uint64_t pages = 0;
    for (auto _ : state) {
        if constexpr (std::is_same_v<Db, Engine>) {
            const std::uint64_t before = db.PageRequests();
            benchmark::DoNotOptimize(db.Rows(kNextId));
            pages += db.PageRequests() - before;
        } else {
            benchmark::DoNotOptimize(db.Rows(kNextId));
        }
    }
    if constexpr (std::is_same_v<Db, Engine>)
        state.counters["pages"] = static_cast<double>(pages) / static_cast<double>(state.iterations());
}

// The first 20 rows of a sort on the unindexed amount; "rss_kb" is how far
// the process's peak memory rose over the runs: the kept rows do not grow
// with the table.
template <typename Db> void TopOn(benchmark::State &state, Db &db)
{
    const std::string sql = std::is_same_v<Db, Engine> ? "SELECT TOP 20 * FROM TbLg ORDER BY Amount DESC, Id"
                                                       : "SELECT * FROM TbLg ORDER BY Amount DESC, Id LIMIT 20";
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Rows(sql));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    state.counters["rss_kb"] = static_cast<double>(after.ru_maxrss - before.ru_maxrss);
}

template <typename Db> void NextId(benchmark::State &state) { NextIdOn(state, Shared<Db>()); }
template <typename Db> void Top20(benchmark::State &state) { TopOn(state, Shared<Db>()); }
template <typename Db> void Top20Big(benchmark::State &state) { TopOn(state, Big<Db>()); }
template <typename Db> void NextIdBig(benchmark::State &state) { NextIdOn(state, Big<Db>()); }

SIDE_BY_SIDE(PointLookup, "PointLookup");
SIDE_BY_SIDE_WITH(ReadAll, "LikeSum", kLikeSum);
SIDE_BY_SIDE_WITH(ReadAll, "GroupOrder", kGroupOrder);
SIDE_BY_SIDE_WITH(ReadAll, "Join", kJoin);
SIDE_BY_SIDE(NextId, "NextId");
SIDE_BY_SIDE(NextIdBig, "NextId1M");
SIDE_BY_SIDE(Top20, "Top20");
SIDE_BY_SIDE(Top20Big, "Top20of1M");

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
