// The storage engine against SQLite on one workload: a 6-column table
// (integer key, two texts, a float, a date, a small BLOB) of 100,000 and of
// 1,000,000 rows, filled in one transaction, then 10,000 more rows one per
// commit (also into an empty table), 100,000 random key lookups through the primary index, and a full
// scan. Each workload runs on both engines; the ratios (engine time / SQLite
// time) are printed at the end, with the flushes each single-row commit took,
// the size of the files and the peak memory of a fill (also at 3,000,000
// rows), each side in a process of its own.

#include "db/storage/disk/disk_table_data.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/table/index.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/scan_condition.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Every flush of either side passes here: SQLite's library resolves these
// to the program's own definitions, and so does the engine's file layer.
namespace {
// Counts for the whole process and is never reset, so a reader takes the difference between two
// moments, as InsertOneAtATime does.
std::int64_t gFlushes = 0;
}

// Goes straight to the system call, since calling fdatasync by name would come back here without
// end. syscall returns -1 and sets errno on failure, so callers see errors as usual; a failed
// flush is counted too.
extern "C" int fdatasync(int Fd) noexcept
{
    ++gFlushes;
    return static_cast<int>(syscall(SYS_fdatasync, Fd));
}

// Adds to the same counter, so the reported figure mixes both kinds of flush.
extern "C" int fsync(int Fd) noexcept
{
    ++gFlushes;
    return static_cast<int>(syscall(SYS_fsync, Fd));
}

namespace {

constexpr std::int32_t kSizes[] = {100000, 1000000};
// The peak memory of a fill is also measured at three million rows, to show
// whether it grows with the rows.
constexpr std::int32_t kMemorySizes[] = {100000, 1000000, 3000000};
// Every single-row commit reaches the disk on both engines; fewer rows keep
// the run short.
constexpr std::int32_t kSingleRows = 4000;
// Fixed whatever the table's size, so the time per round shows how the cost of one lookup changes
// with the rows.
constexpr std::int32_t kLookups = 100000;

struct Row {
    std::int32_t id;
    std::string name, city;
    double amount;
    std::int32_t day; // days since 1899-12-30
    std::string blob;
};

// Depends on the id alone, so both engines store identical rows. Id 100 gives "Client 0000100",
// "Ville 3", 125.0, day 45100 and 48 times the letter w.
Row MakeRow(std::int32_t id)
{
    char name[32], city[32];
    std::snprintf(name, sizeof name, "Client %07d", id);
    std::snprintf(city, sizeof city, "Ville %d", id % 97);
    return {id, name, city, id * 1.25, 45000 + id % 3650, std::string(48, static_cast<char>('a' + id % 26))};
}

// The fixed seed gives both engines the same keys in the same order. Both bounds are included and
// Fill numbers its rows from 1, so each key exists; a missing one would make Lookup throw. Keys
// may repeat.
std::vector<std::int32_t> RandomKeys(std::int32_t Rows)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<std::int32_t> key(1, Rows);
    std::vector<std::int32_t> keys(kLookups);
    for (auto &k : keys)
        k = key(random);
    return keys;
}

// Owns its folder and deletes it with its contents on destruction. A table using it should be
// closed first, so the workloads declare the table after the folder or in an inner block.
class TempDir {
public:
    TempDir() : FPath(side_by_side::TempFolder("storage")) {}
    ~TempDir() { std::filesystem::remove_all(FPath); }
    std::string File(const char *name) const { return FPath + "/" + name; }
    // Every file in the folder: the database and whatever it keeps beside it.
    double MiB() const
    {
        std::uintmax_t bytes = 0;
        for (const auto &entry : std::filesystem::directory_iterator(FPath))
            bytes += entry.file_size();
        return static_cast<double>(bytes) / (1024.0 * 1024.0);
    }

private:
    std::string FPath;
};

// ---------------------------------------------------------------------------
// The engine

class EngineTable {
public:
    // Creates the file, creates the table in it, then opens that table afresh, so the workloads
    // run on a table opened from its stored definition. The cursor carries the session and the
    // table name through all the steps and must have both before FindOrCreateTableData is called.
    explicit EngineTable(const std::string &FileName)
    {
        {
            // The inner block ends this object before FDatabase is pointed at the same file.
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
        // The order of these calls fixes the field numbers used everywhere else: FOffsets[0] is
        // ID, FOffsets[3] is AMOUNT, and field 5 is the BLOB.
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
        // The table object used for the creation is given up here, once its only cursor is closed,
        // and a new one is asked for below.
        static_cast<TKLDDiskTableData *>(table)->FreeIfNoCursorsConnected();

        FTable = static_cast<TKLDDiskTableData *>(FDatabase.FindOrCreateTableData(FCursor));
        FTable->OpenTable(FCursor);
        // Sets the record size that the next lines need to allocate the buffer, so it cannot move
        // below them.
        FTable->InitCursorBufferLayout(FCursor);
        FCursor.FRecordBufferSize = FCursor.FRecordSize;
        FCursor.FCurrentRecordBuffer = MemoryManager().AllocMemAs<unsigned char>(FCursor.FRecordSize);
        const TKLDFieldDefs &defs = FTable->FieldManager()->FieldDefs();
        for (std::int32_t i = 0; i < defs.GetCount(); ++i)
            FOffsets.push_back(defs.GetDef(i)->FMemoryOffset);
        // The primary key is the only index defined, hence position 0. Its object ID is kept
        // because OpenIndex and the search condition ask for that, not for a position.
        FPrimaryIndexID = FTable->IndexManager()->IndexDefs().GetIndexDef(0)->FObjectID;
    }

    ~EngineTable()
    {
        // Undoes the constructor in reverse: the cursor leaves the table before the table object
        // is released, and the session is disconnected last.
        FTable->CloseTable(FCursor);
        FTable->FreeIfNoCursorsConnected();
        MemoryManager().FreeAndNil(FCursor.FCurrentRecordBuffer);
        FDatabase.DisconnectSession(FSession);
    }

    // Writes the values directly into the cursor's record buffer at the offsets read in the
    // constructor. Called between Begin and Commit, the row waits for the commit; outside them, it
    // is committed on its own.
    void Insert(const Row &r)
    {
        unsigned char *b = FCursor.FCurrentRecordBuffer;
        // Wipes the previous row, so a shorter text leaves no old bytes behind its terminator and
        // the bits at the start of the buffer begin at zero.
        std::memset(b, 0, static_cast<std::size_t>(FCursor.FRecordSize));
        std::memcpy(b + FOffsets[0], &r.id, 4);
        // One byte more than the length, to copy the terminating zero. The text must fit its
        // 30-character field, as nothing here checks it; MakeRow's names take 14.
        std::memcpy(b + FOffsets[1], r.name.c_str(), r.name.size() + 1);
        std::memcpy(b + FOffsets[2], r.city.c_str(), r.city.size() + 1);
        std::memcpy(b + FOffsets[3], &r.amount, 8);
        std::memcpy(b + FOffsets[4], &r.day, 4);
        SetBitInBuffer(true, 5, b);
        FTable->WriteBlobValue(FCursor, 5, r.blob.data(), static_cast<std::int64_t>(r.blob.size()));
        if (!FTable->InsertRecord(FCursor))
            throw std::runtime_error("insert failed");
        // Has to come before the next Insert, whose memset would wipe what the buffer holds for
        // this row's BLOB.
        FTable->ClearBlobsCacheInRecordBuffer(b);
    }

    // Only raises a flag on the session. Commit lowers it after the database has committed, so the
    // flag stays up if the commit throws.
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
        // A key is passed as a whole record image with just ID filled in, at the offset it has in
        // a real row. The condition keeps a pointer to it, so the vector must live until the
        // search is over.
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
        // Copied byte by byte, because the field's offset need not be aligned for a double.
        std::memcpy(&amount, FCursor.FCurrentRecordBuffer + FOffsets[3], 8);
        return amount;
    }

    std::int64_t Scan()
    {
        // Names no index and goes back to the start, so the scan can be repeated and does not
        // depend on where an earlier one stopped.
        FCursor.FIndexID = -1;
        FCursor.FirstPosition = true;
        FCursor.LastPosition = false;
        std::int64_t rows = 0;
        // Any result other than grrOK ends the loop, an error included; ScanTable notices by
        // comparing the count with the expected rows.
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
        // An INTEGER PRIMARY KEY is SQLite's own row number, so a lookup by id goes straight to
        // the table with no separate index. The table must exist before the statements below are
        // prepared, and preparing them once keeps parsing out of the timings.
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
        // Statements go before the connection: sqlite3_close refuses to close while one is left.
        // Finalizing a null statement does nothing.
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
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the row must stay
        // alive until the step below is done. A temporary from MakeRow does, as it lasts until the
        // whole call ends.
        sqlite3_bind_text(FInsert, 2, r.name.c_str(), static_cast<int>(r.name.size()), SQLITE_STATIC);
        sqlite3_bind_text(FInsert, 3, r.city.c_str(), static_cast<int>(r.city.size()), SQLITE_STATIC);
        sqlite3_bind_double(FInsert, 4, r.amount);
        sqlite3_bind_int(FInsert, 5, r.day);
        sqlite3_bind_blob(FInsert, 6, r.blob.data(), static_cast<int>(r.blob.size()), SQLITE_STATIC);
        if (sqlite3_step(FInsert) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(FDb));
        // A statement must be reset before it can be bound again. The old bindings survive the
        // reset, but each Insert replaces all six before stepping.
        sqlite3_reset(FInsert);
    }

    double Lookup(std::int32_t Key)
    {
        sqlite3_bind_int(FLookup, 1, Key);
        if (sqlite3_step(FLookup) != SQLITE_ROW)
            throw std::runtime_error("key not found");
        // Read before the reset, after which the column is gone. Result columns count from 0,
        // whereas bound parameters count from 1.
        const double amount = sqlite3_column_double(FLookup, 3);
        benchmark::DoNotOptimize(sqlite3_column_blob(FLookup, 5));
        sqlite3_reset(FLookup);
        return amount;
    }

    std::int64_t Scan()
    {
        std::int64_t rows = 0;
        while (sqlite3_step(FScan) == SQLITE_ROW) {
            // Asks for the BLOB, so that the scan pays for fetching it and not just for counting
            // rows.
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

template <typename Table> void Fill(Table &T, std::int32_t From, std::int32_t To)
{
    T.Begin();
    for (std::int32_t id = From; id <= To; ++id)
        T.Insert(MakeRow(id));
    T.Commit();
}

template <typename Table> void InsertInOneTransaction(benchmark::State &state)
{
    const auto rows = static_cast<std::int32_t>(state.range(0));
    double size = 0;
    for (auto _ : state) {
        // Creating the folder and the table is not timed; the clock runs for Fill alone, its
        // commit included.
        state.PauseTiming();
        TempDir dir;
        {
            Table table(dir.File("db"));
            state.ResumeTiming();
            Fill(table, 1, rows);
            state.PauseTiming();
        }
        // Measured after the inner block has closed the table, so it includes whatever closing
        // writes. With several iterations, the last one's size is reported.
        size = dir.MiB();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["file_MiB"] = size;
}

// Single-row commits into a table already holding the rows.
template <typename Table> void InsertOneAtATime(benchmark::State &state)
{
    const auto rows = static_cast<std::int32_t>(state.range(0));
    std::int64_t flushes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TempDir dir;
        {
            Table table(dir.File("db"));
            Fill(table, 1, rows);
            // Taken after the fill, and compared before the table closes, so neither the fill's
            // flushes nor those of closing are counted.
            const std::int64_t before = gFlushes;
            state.ResumeTiming();
            for (std::int32_t id = rows + 1; id <= rows + kSingleRows; ++id)
                table.Insert(MakeRow(id));
            state.PauseTiming();
            flushes += gFlushes - before;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSingleRows);
    // With one iteration, 8,000 flushes over 4,000 rows would show as 2.
    state.counters["flushes_per_commit"] =
        static_cast<double>(flushes) / static_cast<double>(state.iterations() * kSingleRows);
}

// A filled table, made once per engine and size and kept for the read
// workloads; one size at a time.
template <typename Table> Table &Filled(std::int32_t Rows)
{
    // Each engine has its own set of these, since statics in a template belong to one
    // instantiation. The returned reference is valid until a call with another size.
    static std::unique_ptr<Table> table;
    static std::unique_ptr<TempDir> dir;
    static std::int32_t rows = 0;
    if (rows != Rows) {
        // The old table is closed before its folder goes: assigning the new TempDir deletes the
        // old one with its files.
        table.reset();
        dir = std::make_unique<TempDir>();
        table = std::make_unique<Table>(dir->File("db"));
        Fill(*table, 1, Rows);
        // Set last, so that a fill that throws is not taken for a finished table on the next call.
        rows = Rows;
    }
    return *table;
}

template <typename Table> void LookupRandomKeys(benchmark::State &state)
{
    Table &table = Filled<Table>(static_cast<std::int32_t>(state.range(0)));
    const std::vector<std::int32_t> keys = RandomKeys(static_cast<std::int32_t>(state.range(0)));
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
    const auto rows = static_cast<std::int32_t>(state.range(0));
    Table &table = Filled<Table>(rows);
    for (auto _ : state) {
        if (table.Scan() != rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// The peak resident memory, in MiB, of a process that fills a table of Rows
// rows in one transaction and does nothing else.
template <typename Table> double PeakMiBOfFill(std::int32_t Rows)
{
    // Empties the output buffer, so the child does not inherit text still waiting to be written.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork");
    if (child == 0) {
        int status = 0;
        // No exception may leave this block, or the child would carry on through the parent's code
        // as a second copy of the benchmark. It becomes exit status 1, which the parent turns into
        // its own exception.
        try {
            TempDir dir;
            Table table(dir.File("db"));
            Fill(table, 1, Rows);
        } catch (...) {
            status = 1;
        }
        // Ends the child without running the exit handlers and static destructors it inherited.
        // The table and folder are already gone, as their scope is the try block.
        _exit(status);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, so an earlier, larger fill cannot hide a smaller
    // peak.
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("fill failed");
    // Linux reports ru_maxrss in KiB: 204800 becomes 200.0 MiB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void PrintPeakMemory()
{
    std::printf("Peak memory of a fill in one transaction (MiB):\n");
    std::printf("  %-10s %10s %10s %10s\n", "rows", "Engine", "SQLite", "Engine-SQLite");
    for (std::int32_t rows : kMemorySizes) {
        const double engine = PeakMiBOfFill<EngineTable>(rows);
        const double sqlite = PeakMiBOfFill<SqliteTable>(rows);
        // Both children start as copies of the same parent, so the difference largely cancels the
        // memory they inherited.
        std::printf("  %-10d %10.1f %10.1f %10.1f\n", rows, engine, sqlite, engine - sqlite);
    }
    std::printf("\n");
}

void Register()
{
    // Single-row commits into an empty table as well as into the full ones.
    benchmark::RegisterBenchmark("Engine/InsertOneAtATime", InsertOneAtATime<EngineTable>)
        ->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("SQLite/InsertOneAtATime", InsertOneAtATime<SqliteTable>)
        ->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
    // Going size by size matters: Filled keeps a single size, so lookup and scan share one table
    // here, while alternating between sizes would fill it again each time.
    for (std::int32_t rows : kSizes) {
        const int fills = rows > 100000 ? 1 : 3;
        benchmark::RegisterBenchmark("Engine/InsertOneTransaction", InsertInOneTransaction<EngineTable>)
            ->Arg(rows)->Unit(benchmark::kMillisecond)->Iterations(fills);
        benchmark::RegisterBenchmark("SQLite/InsertOneTransaction", InsertInOneTransaction<SqliteTable>)
            ->Arg(rows)->Unit(benchmark::kMillisecond)->Iterations(fills);
        benchmark::RegisterBenchmark("Engine/InsertOneAtATime", InsertOneAtATime<EngineTable>)
            ->Arg(rows)->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark("SQLite/InsertOneAtATime", InsertOneAtATime<SqliteTable>)
            ->Arg(rows)->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark("Engine/LookupRandomKeys", LookupRandomKeys<EngineTable>)
            ->Arg(rows)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SQLite/LookupRandomKeys", LookupRandomKeys<SqliteTable>)
            ->Arg(rows)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Engine/ScanTable", ScanTable<EngineTable>)
            ->Arg(rows)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SQLite/ScanTable", ScanTable<SqliteTable>)
            ->Arg(rows)->Unit(benchmark::kMillisecond);
    }
}

} // namespace

// Fills are slow enough to be timed once or three times; reads run as often
// as the library chooses. The peak memory is measured first, while this
// process is still small, since each child starts as a copy of it.
int main(int argc, char **argv)
{
    // Setting the variable to any value, even an empty one, skips this measurement.
    if (!std::getenv("BENCH_NO_MEMORY"))
        PrintPeakMemory();
    Register();
    return RunBenchmarksWithRatios(argc, argv);
}
