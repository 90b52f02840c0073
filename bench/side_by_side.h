#pragma once
// What every side-by-side benchmark program holds twice, once per database: a
// fresh temporary folder, the database file in it, the helpers that run a
// statement and read a result, and the clean-up. A program's Engine and
// Sqlite classes derive from EngineFile and SqliteFile and add their data set
// and workloads.

#include "db/access/database.h"
#include "db/query/query.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace side_by_side {

// A new empty folder /tmp/quivane-bench-<Program>-XXXXXX; the caller removes it.
inline std::string TempFolder(const std::string &Program)
{
    std::string pattern = "/tmp/quivane-bench-" + Program + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    return pattern;
}

// The one object of each benchmark's database, made on first use and kept for
// the whole run.
template <typename Db> Db &Shared()
{
    static Db db;
    return db;
}

// The workload that runs one SELECT, given as a C string or a std::string,
// and reads all it returns.
template <typename Db, typename Text> void ReadAll(benchmark::State &state, const Text &SQL)
{
    Db &db = Shared<Db>();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Rows(SQL));
}

// An engine database created in its own temporary folder, with one query on
// it; a program with two databases names the second.
class EngineFile {
public:
    explicit EngineFile(const std::string &Program, const std::string &Name = "db") : FFolder(TempFolder(Program))
    {
        FDatabase = std::make_unique<TKLDDatabase>(nullptr, Name);
        FDatabase->SetDatabaseName(Name);
        FDatabase->SetDatabaseFileName(FFolder + "/bench.kld");
        FDatabase->CreateDatabase();
        FQuery = std::make_unique<TKLDQuery>("q");
        FQuery->SetDatabaseName(Name);
    }
    ~EngineFile()
    {
        FQuery.reset();
        FDatabase.reset();
        std::filesystem::remove_all(FFolder);
    }
    EngineFile(const EngineFile &) = delete;
    EngineFile &operator=(const EngineFile &) = delete;

    // Runs a statement that returns no rows.
    void Exec(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->ExecSQL();
    }
    // Opens a SELECT, its parameter Id set when Param is not negative, and
    // reads every field of every row as text; the row count. The query stays
    // open.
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
    // The first field of a SELECT's first row as a number; 0 for no row or NULL.
    double Number(const std::string &SQL)
    {
        FQuery->Close();
        FQuery->SetSQLText(SQL);
        FQuery->Open();
        const double v = FQuery->Eof() || FQuery->Fields(0).IsNull() ? 0 : FQuery->Fields(0).AsFloat();
        FQuery->Close();
        return v;
    }

    // A transaction, opened and closed alike on either database.
    void Begin() { FDatabase->StartTransaction(); }
    void Commit() { FDatabase->Commit(); }

    TKLDDatabase &Database() { return *FDatabase; }
    TKLDQuery &Query() { return *FQuery; }

private:
    std::string FFolder;
    std::unique_ptr<TKLDDatabase> FDatabase;
    std::unique_ptr<TKLDQuery> FQuery;
};

// A SQLite database file in its own temporary folder.
class SqliteFile {
public:
    explicit SqliteFile(const std::string &Program) : FFolder(TempFolder(Program))
    {
        if (sqlite3_open((FFolder + "/bench.db").c_str(), &FDb) != SQLITE_OK) {
            sqlite3_close(FDb);
            std::filesystem::remove_all(FFolder);
            throw std::runtime_error("sqlite3_open");
        }
    }
    ~SqliteFile()
    {
        sqlite3_close(FDb);
        std::filesystem::remove_all(FFolder);
    }
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    void Begin() { Exec("BEGIN"); }
    void Commit() { Exec("COMMIT"); }
    void Exec(const std::string &SQL)
    {
        if (sqlite3_exec(FDb, SQL.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
    }
    // A prepared statement the caller finalizes.
    sqlite3_stmt *Prepare(const std::string &SQL)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(FDb, SQL.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
        return statement;
    }
    // Runs a SELECT, its first parameter bound when Param is not negative, and
    // reads every column of every row as text; the row count.
    std::int64_t Rows(const std::string &SQL, std::int32_t Param = -1)
    {
        sqlite3_stmt *statement = Prepare(SQL);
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
    // The first column of a SELECT's first row as a number; 0 for no row.
    double Number(const std::string &SQL)
    {
        sqlite3_stmt *statement = Prepare(SQL);
        const double v = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_double(statement, 0) : 0;
        sqlite3_finalize(statement);
        return v;
    }

    // Count rows into Table in one transaction, column c of row i (from 1)
    // being Value(i, c) as text, or NULL when it is empty.
    template <typename ValueOf> void InsertRows(const std::string &Table, std::int32_t Count, int Columns, ValueOf Value)
    {
        std::string marks = "?";
        for (int c = 1; c < Columns; ++c)
            marks += ", ?";
        Exec("BEGIN");
        sqlite3_stmt *insert = Prepare("INSERT INTO " + Table + " VALUES (" + marks + ")");
        for (std::int32_t i = 1; i <= Count; ++i) {
            for (int c = 0; c < Columns; ++c) {
                const std::string v = Value(i, c);
                if (v.empty())
                    sqlite3_bind_null(insert, c + 1);
                else
                    sqlite3_bind_text(insert, c + 1, v.c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
    }

    sqlite3 *Handle() const { return FDb; }

private:
    std::string FFolder;
    sqlite3 *FDb = nullptr;
};

} // namespace side_by_side

// Registers Workload<Engine> and Workload<Sqlite> as "Engine/<Label>" and
// "SQLite/<Label>", timed in milliseconds: the pair whose ratio
// RatioReporter prints.
#define SIDE_BY_SIDE(Workload, Label)                                                                 \
    BENCHMARK(Workload<Engine>)->Name("Engine/" Label)->Unit(benchmark::kMillisecond);              \
    BENCHMARK(Workload<Sqlite>)->Name("SQLite/" Label)->Unit(benchmark::kMillisecond)

// The same for a workload that takes arguments after its state, such as
// ReadAll and its SELECT.
#define SIDE_BY_SIDE_WITH(Workload, Label, ...)                                                       \
    SIDE_BY_SIDE_REGISTER(Engine, Workload, Label, __VA_ARGS__);                                      \
    SIDE_BY_SIDE_REGISTER(Sqlite, Workload, Label, __VA_ARGS__)

#define SIDE_BY_SIDE_CONCAT_(A, B) A##B
#define SIDE_BY_SIDE_CONCAT(A, B) SIDE_BY_SIDE_CONCAT_(A, B)
#define SIDE_BY_SIDE_PREFIX_Engine "Engine/"
#define SIDE_BY_SIDE_PREFIX_Sqlite "SQLite/"
#define SIDE_BY_SIDE_REGISTER(Db, Workload, Label, ...)                                               \
    [[maybe_unused]] auto *const SIDE_BY_SIDE_CONCAT(side_by_side_, __COUNTER__) =                    \
        benchmark::RegisterBenchmark(SIDE_BY_SIDE_PREFIX_##Db Label,                                  \
                                     [](benchmark::State &state) { Workload<Db>(state, __VA_ARGS__); }) \
            ->Unit(benchmark::kMillisecond)
