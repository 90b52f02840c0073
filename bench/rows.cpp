// INSERT, UPDATE and DELETE as SQL text through the query component against
// SQLite with the same durability (rollback journal, synchronous FULL): an
// autocommitted INSERT of a customer row written as quoted literals, the same
// INSERT prepared with parameters, an UPDATE and a DELETE of one row by key,
// 1,000 INSERTs in one transaction, and the prepared INSERT run 1,000 times
// in one transaction (a document's lines as a save writes them). The ratios (engine time / SQLite
// time) are printed at the end.

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"
#include "bench/wait_counters.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kPrefilled = 2000;
constexpr std::int32_t kSingleRuns = 200;
constexpr std::int32_t kBatch = 1000;

const char *const kSchema =
    "CREATE TABLE TbCLT (Id INTEGER, Nom VARCHAR(40), DateCrea DATE, Remise FLOAT, PRIMARY KEY (Id))";

// The row as the program writes it: every value a quoted text literal.
std::string LiteralInsert(std::int32_t Id, bool Iso)
{
    const std::string id = std::to_string(Id);
    return "INSERT INTO TbCLT (Id, Nom, DateCrea, Remise) VALUES ('" + id + "', 'L''Atelier " + id + "', '" +
           (Iso ? "2024-03-05" : "05/03/2024") + "', '" + (Iso ? "12.50" : "12,50") + "')";
}

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("rows")
    {
        Exec(kSchema);
        Database().StartTransaction();
        for (std::int32_t i = 1; i <= kPrefilled; ++i)
            Exec(LiteralInsert(i, false));
        Database().Commit();
    }

    void PreparedInsert(std::int32_t Id)
    {
        TKLDQuery &q = Query();
        if (!FPrepared) {
            q.SetSQLText("INSERT INTO TbCLT (Id, Nom, DateCrea, Remise) VALUES (:Id, :Nom, :DateCrea, :Remise)");
            q.Prepare();
            FPrepared = true;
        }
        q.ParamByName("Id").SetAsInteger(Id);
        q.ParamByName("Nom").SetAsString("L'Atelier " + std::to_string(Id));
        q.ParamByName("DateCrea").SetAsString("05/03/2024");
        q.ParamByName("Remise").SetAsString("12,50");
        q.ExecSQL();
    }
    void Unprepare()
    {
        Query().UnPrepare();
        FPrepared = false;
    }
    static constexpr bool IsoDates = false;

private:
    bool FPrepared = false;
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("rows")
    {
        Exec("PRAGMA journal_mode=DELETE");
        Exec("PRAGMA synchronous=FULL");
        Exec(kSchema);
        Exec("BEGIN");
        for (std::int32_t i = 1; i <= kPrefilled; ++i)
            Exec(LiteralInsert(i, true));
        Exec("COMMIT");
        FInsert = Prepare("INSERT INTO TbCLT (Id, Nom, DateCrea, Remise) VALUES (?, ?, ?, ?)");
    }
    ~Sqlite() { sqlite3_finalize(FInsert); }

    void PreparedInsert(std::int32_t Id)
    {
        const std::string name = "L'Atelier " + std::to_string(Id);
        sqlite3_bind_int(FInsert, 1, Id);
        sqlite3_bind_text(FInsert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(FInsert, 3, "2024-03-05", -1, SQLITE_STATIC);
        sqlite3_bind_text(FInsert, 4, "12.50", -1, SQLITE_STATIC);
        if (sqlite3_step(FInsert) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(Handle()));
        sqlite3_reset(FInsert);
    }
    void Unprepare() {}
    static constexpr bool IsoDates = true;

private:
    sqlite3_stmt *FInsert = nullptr;
};

using side_by_side::Shared;

// Keys above the prefilled rows, never used twice in a run.
std::int32_t NextKey()
{
    static std::int32_t key = 1000000;
    return ++key;
}

template <typename Db> void Insert(benchmark::State &state)
{
    Db &db = Shared<Db>();
    for (auto _ : state)
        db.Exec(LiteralInsert(NextKey(), Db::IsoDates));
}

template <typename Db> void PreparedInsert(benchmark::State &state)
{
    Db &db = Shared<Db>();
    for (auto _ : state)
        db.PreparedInsert(NextKey());
    db.Unprepare();
}

// The row counters of the two workloads below go on from one repetition to
// the next: a repetition that started again at the first row would write
// values already there, or delete rows already gone, and time nothing.
template <typename Db> void UpdateByKey(benchmark::State &state)
{
    Db &db = Shared<Db>();
    static std::int32_t i = 0;
    for (auto _ : state) {
        db.Exec("UPDATE TbCLT SET Remise = '" + std::to_string(i % 50) + "' WHERE Id = '" +
                std::to_string(1 + i % kPrefilled) + "'");
        ++i;
    }
}

template <typename Db> void DeleteByKey(benchmark::State &state)
{
    Db &db = Shared<Db>();
    static std::int32_t i = 0;
    for (auto _ : state)
        db.Exec("DELETE FROM TbCLT WHERE Id = '" + std::to_string(1 + i++) + "'");
}

template <typename Db> void PreparedTransaction(benchmark::State &state)
{
    Db &db = Shared<Db>();
    for (auto _ : state) {
        db.Begin();
        for (std::int32_t i = 0; i < kBatch; ++i)
            db.PreparedInsert(NextKey());
        db.Commit();
    }
    db.Unprepare();
    state.SetItemsProcessed(state.iterations() * kBatch);
}

template <typename Db> void Transaction(benchmark::State &state)
{
    Db &db = Shared<Db>();
    const WaitCounters waits;
    for (auto _ : state) {
        db.Begin();
        for (std::int32_t i = 0; i < kBatch; ++i)
            db.Exec(LiteralInsert(NextKey(), Db::IsoDates));
        db.Commit();
    }
    waits.Report(state);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

#define ROWS_BENCH(fn, runs)                                                                          \
    BENCHMARK(fn<Engine>)->Name("Engine/" #fn)->Iterations(runs)->Unit(benchmark::kMillisecond);    \
    BENCHMARK(fn<Sqlite>)->Name("SQLite/" #fn)->Iterations(runs)->Unit(benchmark::kMillisecond)

ROWS_BENCH(Insert, kSingleRuns);
ROWS_BENCH(PreparedInsert, kSingleRuns);
ROWS_BENCH(UpdateByKey, kSingleRuns);
ROWS_BENCH(DeleteByKey, kSingleRuns);
ROWS_BENCH(Transaction, 5);
ROWS_BENCH(PreparedTransaction, 5);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
