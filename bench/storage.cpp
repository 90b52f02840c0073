// The storage engine against SQLite on one workload: a 6-column table
// (integer key, two texts, a float, a date, a small BLOB) filled in one
// transaction and one row per commit, 100,000 random key lookups through the
// primary index, and a full scan. Each workload runs on both engines; the
// ratios (engine time / SQLite time) are printed at the end.

#include "db/storage/disk/disk_table_data.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/table/index.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/scan_condition.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"

#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kRows = 100000;
// Every single-row commit reaches the disk on both engines; fewer rows keep
// the run short.
constexpr std::int32_t kSingleRows = 10000;
constexpr std::int32_t kLookups = 100000;

struct Row {
    std::int32_t id;
    std::string name, city;
    double amount;
    std::int32_t day; // days since 1899-12-30
    std::string blob;
};

Row MakeRow(std::int32_t id)
{
    char name[32], city[32];
    std::snprintf(name, sizeof name, "Client %07d", id);
    std::snprintf(city, sizeof city, "Ville %d", id % 97);
    return {id, name, city, id * 1.25, 45000 + id % 3650, std::string(48, static_cast<char>('a' + id % 26))};
}

std::vector<std::int32_t> RandomKeys()
{
    std::mt19937 random(42);
    std::uniform_int_distribution<std::int32_t> key(1, kRows);
    std::vector<std::int32_t> keys(kLookups);
    for (auto &k : keys)
        k = key(random);
    return keys;
}

class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/benchstorageXXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("mkdtemp");
        FPath = pattern;
    }
    ~TempDir() { std::filesystem::remove_all(FPath); }
    std::string File(const char *name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

// ---------------------------------------------------------------------------
// The engine

class EngineTable {
public:
    explicit EngineTable(const std::string &FileName)
    {
        {
            TKLDDiskDatabaseData created;
            created.SetDatabaseName(FileName);
            created.CreateDatabase();
        }
        FDatabase.SetDatabaseName(FileName);
        FDatabase.ConnectSession(FSession);
        FCursor.FSession = &FSession;
        FCursor.FTableName = "CLIENTS";

        TKLDFieldDefs fields;
        auto add = [&](const char *name, TKLDAdvancedFieldType type, std::int32_t size) {
            TKLDFieldDef *def = fields.AddCreated();
            def->SetName(name);
            def->SetFieldDefDataType(type, size);
        };
        add("ID", aftInteger, 0);
        add("NAME", aftString, 30);
        add("CITY", aftString, 30);
        add("AMOUNT", aftDouble, 0);
        add("DAY", aftDate, 0);
        add("DATA", aftBlob, 0);
        TKLDIndexDefs indexes;
        TKLDIndexDef *pk = indexes.AddCreated();
        pk->SetName("PK_CLIENTS");
        pk->AssignByNames({"ID"}, {"ASC"}, {"CASE"});
        pk->FPrimary = pk->FUnique = true;
        TKLDConstraintDefs constraints;
        TKLDTableData *table = FDatabase.FindOrCreateTableData(FCursor);
        table->CreateTable(&FCursor, fields, indexes, constraints);
        table->CloseTable(FCursor);
        static_cast<TKLDDiskTableData *>(table)->FreeIfNoCursorsConnected();

        FTable = static_cast<TKLDDiskTableData *>(FDatabase.FindOrCreateTableData(FCursor));
        FTable->OpenTable(FCursor);
        FTable->InitCursorBufferLayout(FCursor);
        FCursor.FRecordBufferSize = FCursor.FRecordSize;
        FCursor.FCurrentRecordBuffer = MemoryManager().AllocMemAs<unsigned char>(FCursor.FRecordSize);
        const TKLDFieldDefs &defs = FTable->FieldManager()->FieldDefs();
        for (std::int32_t i = 0; i < defs.GetCount(); ++i)
            FOffsets.push_back(defs.GetDef(i)->FMemoryOffset);
        FPrimaryIndexID = FTable->IndexManager()->IndexDefs().GetIndexDef(0)->FObjectID;
    }

    ~EngineTable()
    {
        FTable->CloseTable(FCursor);
        FTable->FreeIfNoCursorsConnected();
        MemoryManager().FreeAndNil(FCursor.FCurrentRecordBuffer);
        FDatabase.DisconnectSession(FSession);
    }

    void Insert(const Row &r)
    {
        unsigned char *b = FCursor.FCurrentRecordBuffer;
        std::memset(b, 0, static_cast<std::size_t>(FCursor.FRecordSize));
        std::memcpy(b + FOffsets[0], &r.id, 4);
        std::memcpy(b + FOffsets[1], r.name.c_str(), r.name.size() + 1);
        std::memcpy(b + FOffsets[2], r.city.c_str(), r.city.size() + 1);
        std::memcpy(b + FOffsets[3], &r.amount, 8);
        std::memcpy(b + FOffsets[4], &r.day, 4);
        SetBitInBuffer(true, 5, b);
        auto blob = FTable->InternalCreateBlobStream(FCursor, true, 5, bomWrite);
        blob->WriteBuffer(r.blob.data(), static_cast<std::int64_t>(r.blob.size()));
        static_cast<TKLDLocalBLOBStream &>(*blob).Close();
        if (!FTable->InsertRecord(FCursor))
            throw std::runtime_error("insert failed");
        FTable->ClearBlobsCacheInRecordBuffer(b);
    }

    void Begin() { FSession.FInTransaction = true; }
    void Commit()
    {
        FDatabase.Commit(FSession.FSessionID, false);
        FSession.FInTransaction = false;
    }

    // The row with that key, found through the primary index; its ID and amount.
    double Lookup(std::int32_t Key)
    {
        auto &indexes = static_cast<TKLDIndexManager &>(*FTable->IndexManager());
        TKLDIndex &index = indexes.OpenIndex(FPrimaryIndexID);
        std::vector<unsigned char> key(static_cast<std::size_t>(FCursor.FRecordSize), 0);
        std::memcpy(key.data() + FOffsets[0], &Key, 4);
        TKLDScanSearchCondition condition(true);
        condition.Condition = scEqual;
        condition.KeyRecordBuffer = key.data();
        condition.KeyRecordBufferSize = FCursor.FRecordSize;
        condition.KeyFieldCount = 1;
        condition.IndexID = FPrimaryIndexID;
        auto search = index.CreateSearchInfo();
        TKLDPageItemID id{};
        if (!index.FindRecord(FSession.FSessionID, true, true, &condition, &condition, key.data(), id,
                              search.get()))
            throw std::runtime_error("key not found");
        TKLDNavigationInfo nav;
        nav.RecordID = id;
        nav.RecordBuffer = FCursor.FCurrentRecordBuffer;
        FTable->RecordManager()->GetRecordBuffer(FSession.FSessionID, nav);
        double amount;
        std::memcpy(&amount, FCursor.FCurrentRecordBuffer + FOffsets[3], 8);
        return amount;
    }

    std::int64_t Scan()
    {
        FCursor.FIndexID = -1;
        FCursor.FirstPosition = true;
        FCursor.LastPosition = false;
        std::int64_t rows = 0;
        while (FTable->GetRecordBuffer(FCursor, grmNext) == grrOK)
            ++rows;
        return rows;
    }

private:
    TKLDDiskDatabaseData FDatabase;
    TKLDStorageSession FSession;
    TKLDStorageCursor FCursor;
    TKLDDiskTableData *FTable = nullptr;
    std::vector<std::int32_t> FOffsets;
    std::int32_t FPrimaryIndexID = -1;
};

// ---------------------------------------------------------------------------
// SQLite

class SqliteTable {
public:
    explicit SqliteTable(const std::string &FileName)
    {
        if (sqlite3_open(FileName.c_str(), &FDb) != SQLITE_OK)
            throw std::runtime_error("sqlite open");
        Exec("CREATE TABLE clients (id INTEGER PRIMARY KEY, name TEXT, city TEXT, amount REAL, day "
             "INTEGER, data BLOB)");
        sqlite3_prepare_v2(FDb, "INSERT INTO clients VALUES (?, ?, ?, ?, ?, ?)", -1, &FInsert, nullptr);
        sqlite3_prepare_v2(FDb, "SELECT id, name, city, amount, day, data FROM clients WHERE id = ?", -1,
                           &FLookup, nullptr);
        sqlite3_prepare_v2(FDb, "SELECT id, name, city, amount, day, data FROM clients", -1, &FScan,
                           nullptr);
    }
    ~SqliteTable()
    {
        sqlite3_finalize(FInsert);
        sqlite3_finalize(FLookup);
        sqlite3_finalize(FScan);
        sqlite3_close(FDb);
    }

    void Begin() { Exec("BEGIN"); }
    void Commit() { Exec("COMMIT"); }

    void Exec(const char *Sql)
    {
        if (sqlite3_exec(FDb, Sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(FDb));
    }

    void Insert(const Row &r)
    {
        sqlite3_bind_int(FInsert, 1, r.id);
        sqlite3_bind_text(FInsert, 2, r.name.c_str(), static_cast<int>(r.name.size()), SQLITE_STATIC);
        sqlite3_bind_text(FInsert, 3, r.city.c_str(), static_cast<int>(r.city.size()), SQLITE_STATIC);
        sqlite3_bind_double(FInsert, 4, r.amount);
        sqlite3_bind_int(FInsert, 5, r.day);
        sqlite3_bind_blob(FInsert, 6, r.blob.data(), static_cast<int>(r.blob.size()), SQLITE_STATIC);
        if (sqlite3_step(FInsert) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(FDb));
        sqlite3_reset(FInsert);
    }

    double Lookup(std::int32_t Key)
    {
        sqlite3_bind_int(FLookup, 1, Key);
        if (sqlite3_step(FLookup) != SQLITE_ROW)
            throw std::runtime_error("key not found");
        const double amount = sqlite3_column_double(FLookup, 3);
        benchmark::DoNotOptimize(sqlite3_column_blob(FLookup, 5));
        sqlite3_reset(FLookup);
        return amount;
    }

    std::int64_t Scan()
    {
        std::int64_t rows = 0;
        while (sqlite3_step(FScan) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_blob(FScan, 5));
            ++rows;
        }
        sqlite3_reset(FScan);
        return rows;
    }

private:
    sqlite3 *FDb = nullptr;
    sqlite3_stmt *FInsert = nullptr;
    sqlite3_stmt *FLookup = nullptr;
    sqlite3_stmt *FScan = nullptr;
};

// ---------------------------------------------------------------------------
// Workloads, the same for both

template <typename Table> void InsertInOneTransaction(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TempDir dir;
        {
            Table table(dir.File("db"));
            state.ResumeTiming();
            table.Begin();
            for (std::int32_t id = 1; id <= kRows; ++id)
                table.Insert(MakeRow(id));
            table.Commit();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

template <typename Table> void InsertOneAtATime(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TempDir dir;
        {
            Table table(dir.File("db"));
            state.ResumeTiming();
            for (std::int32_t id = 1; id <= kSingleRows; ++id)
                table.Insert(MakeRow(id));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSingleRows);
}

// A filled table, made once per engine and kept for the read workloads.
template <typename Table> Table &Filled()
{
    static TempDir dir;
    static Table table(dir.File("db"));
    static bool filled = [] {
        table.Begin();
        for (std::int32_t id = 1; id <= kRows; ++id)
            table.Insert(MakeRow(id));
        table.Commit();
        return true;
    }();
    (void)filled;
    return table;
}

template <typename Table> void LookupRandomKeys(benchmark::State &state)
{
    Table &table = Filled<Table>();
    const std::vector<std::int32_t> keys = RandomKeys();
    for (auto _ : state) {
        double sum = 0;
        for (std::int32_t key : keys)
            sum += table.Lookup(key);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

template <typename Table> void ScanTable(benchmark::State &state)
{
    Table &table = Filled<Table>();
    for (auto _ : state) {
        if (table.Scan() != kRows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

// Fills are slow enough to be timed once or three times; reads run as often
// as the library chooses.
BENCHMARK(InsertInOneTransaction<EngineTable>)
    ->Name("Engine/InsertOneTransaction")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(InsertInOneTransaction<SqliteTable>)
    ->Name("SQLite/InsertOneTransaction")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(InsertOneAtATime<EngineTable>)
    ->Name("Engine/InsertOneAtATime")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(InsertOneAtATime<SqliteTable>)
    ->Name("SQLite/InsertOneAtATime")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(LookupRandomKeys<EngineTable>)->Name("Engine/LookupRandomKeys")->Unit(benchmark::kMillisecond);
BENCHMARK(LookupRandomKeys<SqliteTable>)->Name("SQLite/LookupRandomKeys")->Unit(benchmark::kMillisecond);
BENCHMARK(ScanTable<EngineTable>)->Name("Engine/ScanTable")->Unit(benchmark::kMillisecond);
BENCHMARK(ScanTable<SqliteTable>)->Name("SQLite/ScanTable")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
