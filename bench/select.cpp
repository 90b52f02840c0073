// SELECT as SQL text through the query component against SQLite on the same
// data: 10,000 document headers and 100,000 lines. Workloads: a point lookup
// by key with a parameter, a LIKE scan with SUM, a GROUP BY with ORDER BY
// over the lines, the join of headers and lines, and SELECT MAX(id)+1. The
// ratios (engine time / SQLite time) are printed at the end.

#include "db/access/database.h"
#include "db/access/table.h"
#include "db/query/query.h"

#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kHeaders = 10000;
constexpr std::int32_t kLines = 100000;
constexpr std::int32_t kLookups = 200;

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

std::string TempFolder()
{
    char pattern[] = "/tmp/quivane-bench-select-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp");
    return pattern;
}

class Engine {
public:
    Engine() : FFolder(TempFolder())
    {
        FDatabase = std::make_unique<TKLDDatabase>(nullptr, "db");
        FDatabase->SetDatabaseName("db");
        FDatabase->SetDatabaseFileName(FFolder + "/bench.kld");
        FDatabase->CreateDatabase();
        FQuery = std::make_unique<TKLDQuery>("q");
        FQuery->SetDatabaseName("db");
        for (const char *sql : kSchema) {
            FQuery->SetSQLText(sql);
            FQuery->ExecSQL();
        }
        FDatabase->StartTransaction();
        TKLDTable docs;
        docs.SetDatabaseName("db");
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
        lines.SetDatabaseName("db");
        lines.SetTableName("TbLg");
        lines.Open();
        for (std::int32_t i = 1; i <= kLines; ++i) {
            lines.Append();
            lines.Fields(0).SetAsInteger(i);
            lines.Fields(1).SetAsInteger(1 + i % kHeaders);
            lines.Fields(2).SetAsString(Label(i));
            lines.Fields(3).SetAsFloat(i % 1000 * 0.25);
            lines.Post();
        }
        lines.Close();
        FDatabase->Commit();
    }
    ~Engine()
    {
        FQuery.reset();
        FDatabase.reset();
        std::filesystem::remove_all(FFolder);
    }

    // Runs a SELECT and reads every field of every row; the row count.
    std::int64_t Rows(const std::string &SQL, std::int32_t Param = -1)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        if (Param >= 0)
            FQuery->ParamByName("Id").SetAsInteger(Param);
        FQuery->Open();
        std::int64_t rows = 0;
        for (FQuery->First(); !FQuery->Eof(); FQuery->Next()) {
            for (std::int32_t i = 0; i < FQuery->FieldCount(); ++i)
                benchmark::DoNotOptimize(FQuery->Fields(i).AsString());
            ++rows;
        }
        return rows;
    }

private:
    std::string FFolder;
    std::unique_ptr<TKLDDatabase> FDatabase;
    std::unique_ptr<TKLDQuery> FQuery;
};

class Sqlite {
public:
    Sqlite() : FFolder(TempFolder())
    {
        if (sqlite3_open((FFolder + "/bench.db").c_str(), &FDb) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open");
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
        for (std::int32_t i = 1; i <= kLines; ++i) {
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
    ~Sqlite()
    {
        sqlite3_close(FDb);
        std::filesystem::remove_all(FFolder);
    }

    std::int64_t Rows(const std::string &SQL, std::int32_t Param = -1)
    {
        sqlite3_stmt *statement = Prepare(SQL.c_str());
        if (Param >= 0)
            sqlite3_bind_int(statement, 1, Param);
        std::int64_t rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
            ++rows;
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    void Exec(const char *SQL)
    {
        if (sqlite3_exec(FDb, SQL, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
    }
    sqlite3_stmt *Prepare(const char *SQL)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(FDb, SQL, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
        return statement;
    }

    std::string FFolder;
    sqlite3 *FDb = nullptr;
};

template <typename Db> Db &Shared()
{
    static Db db;
    return db;
}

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

template <typename Db> void Query(benchmark::State &state, const char *SQL)
{
    Db &db = Shared<Db>();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Rows(SQL));
}

template <typename Db> void LikeSum(benchmark::State &state) { Query<Db>(state, kLikeSum); }
template <typename Db> void GroupOrder(benchmark::State &state) { Query<Db>(state, kGroupOrder); }
template <typename Db> void Join(benchmark::State &state) { Query<Db>(state, kJoin); }
template <typename Db> void NextId(benchmark::State &state) { Query<Db>(state, kNextId); }

BENCHMARK(PointLookup<Engine>)->Name("Engine/PointLookup")->Unit(benchmark::kMillisecond);
BENCHMARK(PointLookup<Sqlite>)->Name("SQLite/PointLookup")->Unit(benchmark::kMillisecond);
BENCHMARK(LikeSum<Engine>)->Name("Engine/LikeSum")->Unit(benchmark::kMillisecond);
BENCHMARK(LikeSum<Sqlite>)->Name("SQLite/LikeSum")->Unit(benchmark::kMillisecond);
BENCHMARK(GroupOrder<Engine>)->Name("Engine/GroupOrder")->Unit(benchmark::kMillisecond);
BENCHMARK(GroupOrder<Sqlite>)->Name("SQLite/GroupOrder")->Unit(benchmark::kMillisecond);
BENCHMARK(Join<Engine>)->Name("Engine/Join")->Unit(benchmark::kMillisecond);
BENCHMARK(Join<Sqlite>)->Name("SQLite/Join")->Unit(benchmark::kMillisecond);
BENCHMARK(NextId<Engine>)->Name("Engine/NextId")->Unit(benchmark::kMillisecond);
BENCHMARK(NextId<Sqlite>)->Name("SQLite/NextId")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
