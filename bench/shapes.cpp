// Query shapes the forms and reports build, against SQLite on the same data:
// an uncorrelated IN (SELECT ...) nested three deep over 1,000-row tables, and
// a comma join of small tables linked by equalities. The ratios (engine time
// / SQLite time) are printed at the end.

#include "db/access/database.h"
#include "db/query/query.h"

#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kNestedRows = 1000;
constexpr std::int32_t kJoinRows = 10;
constexpr std::int32_t kJoinTables = 20;

std::vector<std::string> Statements()
{
    std::vector<std::string> out;
    for (const char *name : {"TbNa", "TbNb", "TbNc", "TbNd"}) {
        out.push_back(std::string("CREATE TABLE ") + name + " (Id INTEGER, Ref INTEGER, Val INTEGER, PRIMARY KEY (Id))");
        for (std::int32_t i = 1; i <= kNestedRows; ++i)
            out.push_back(std::string("INSERT INTO ") + name + " VALUES (" + std::to_string(i) + ", " +
                          std::to_string(1 + i * 7 % kNestedRows) + ", " + std::to_string(i * 13 % 1000) + ")");
    }
    for (std::int32_t t = 1; t <= kJoinTables; ++t) {
        const std::string name = "TbJ" + std::to_string(t);
        out.push_back("CREATE TABLE " + name + " (Id INTEGER, Nxt INTEGER, Label VARCHAR(20), PRIMARY KEY (Id))");
        for (std::int32_t i = 1; i <= kJoinRows; ++i)
            out.push_back("INSERT INTO " + name + " VALUES (" + std::to_string(i) + ", " +
                          std::to_string(1 + (i + t) % kJoinRows) + ", 'T" + std::to_string(t) + " R" +
                          std::to_string(i) + "')");
    }
    return out;
}

const char *const kNestedIn =
    "SELECT COUNT(*) FROM TbNa WHERE Ref IN (SELECT Id FROM TbNb WHERE Ref IN (SELECT Id FROM TbNc WHERE Ref IN "
    "(SELECT Id FROM TbNd WHERE Val < 500)))";

// t1.Nxt = t2.Id AND t2.Nxt = t3.Id ...: one row of the result per row of t1.
std::string ChainJoinText()
{
    const std::int32_t n = kJoinTables;
    std::string from, where;
    for (std::int32_t t = 1; t <= n; ++t) {
        from += (t > 1 ? ", TbJ" : "TbJ") + std::to_string(t) + " t" + std::to_string(t);
        if (t > 1)
            where += std::string(t > 2 ? " AND " : "") + "t" + std::to_string(t - 1) + ".Nxt = t" + std::to_string(t) + ".Id";
    }
    return "SELECT t1.Label, t" + std::to_string(n) + ".Label FROM " + from + " WHERE " + where;
}

std::string TempFolder()
{
    char pattern[] = "/tmp/quivane-bench-shapes-XXXXXX";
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
        // The tables first: a transaction holds rows only.
        const std::vector<std::string> statements = Statements();
        for (bool rows : {false, true}) {
            if (rows)
                FDatabase->StartTransaction();
            for (const std::string &sql : statements)
                if ((sql.rfind("INSERT", 0) == 0) == rows) {
                    FQuery->SetSQLText(sql);
                    FQuery->ExecSQL();
                }
        }
        FDatabase->Commit();
    }
    ~Engine()
    {
        FQuery.reset();
        FDatabase.reset();
        std::filesystem::remove_all(FFolder);
    }

    std::int64_t Rows(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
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
        Exec("BEGIN");
        for (const std::string &sql : Statements())
            Exec(sql);
        Exec("COMMIT");
    }
    ~Sqlite()
    {
        sqlite3_close(FDb);
        std::filesystem::remove_all(FFolder);
    }

    std::int64_t Rows(const std::string &SQL)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(FDb, SQL.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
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
    void Exec(const std::string &SQL)
    {
        if (sqlite3_exec(FDb, SQL.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
    }

    std::string FFolder;
    sqlite3 *FDb = nullptr;
};

template <typename Db> Db &Shared()
{
    static Db db;
    return db;
}

template <typename Db> void NestedIn(benchmark::State &state)
{
    Db &db = Shared<Db>();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Rows(kNestedIn));
}

template <typename Db> void ChainJoin(benchmark::State &state)
{
    Db &db = Shared<Db>();
    const std::string sql = ChainJoinText();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Rows(sql));
}

BENCHMARK(NestedIn<Engine>)->Name("Engine/NestedIn")->Unit(benchmark::kMillisecond);
BENCHMARK(NestedIn<Sqlite>)->Name("SQLite/NestedIn")->Unit(benchmark::kMillisecond);
BENCHMARK(ChainJoin<Engine>)->Name("Engine/ChainJoin")->Unit(benchmark::kMillisecond);
BENCHMARK(ChainJoin<Sqlite>)->Name("SQLite/ChainJoin")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
