// Query shapes the forms and reports build, against SQLite on the same data:
// an uncorrelated IN (SELECT ...) nested three deep over 1,000-row tables,
// correlated subqueries that reach the inner table by its key (an equality,
// a range), and a comma join of small tables linked by equalities, listed in
// order and shuffled. The ratios (engine time / SQLite time) are printed at
// the end.

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"

#include <benchmark/benchmark.h>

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

// One inner row per outer row, found by the inner table's primary key.
const char *const kCorrelatedEqual =
    "SELECT COUNT(*) FROM TbNa a WHERE a.Val < (SELECT b.Val FROM TbNb b WHERE b.Id = a.Ref)";
// A few inner rows per outer row, in a range of the inner table's primary key.
const char *const kCorrelatedRange =
    "SELECT COUNT(*) FROM TbNa a WHERE EXISTS (SELECT b.Id FROM TbNb b WHERE b.Id > a.Ref AND b.Id < a.Ref + 4 "
    "AND b.Val > a.Val)";

// t1.Nxt = t2.Id AND t2.Nxt = t3.Id ...: one row of the result per row of t1.
// Shuffled, the tables are listed as t1, t8, t15, t2, ...: tables next to
// each other in the list meet through no equality.
std::string ChainJoinText(bool Shuffled = false)
{
    const std::int32_t n = kJoinTables;
    std::string from, where;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t t = Shuffled ? 1 + i * 7 % n : 1 + i;
        from += (i > 0 ? ", TbJ" : "TbJ") + std::to_string(t) + " t" + std::to_string(t);
    }
    for (std::int32_t t = 2; t <= n; ++t)
        where += std::string(t > 2 ? " AND " : "") + "t" + std::to_string(t - 1) + ".Nxt = t" + std::to_string(t) + ".Id";
    return "SELECT t1.Label, t" + std::to_string(n) + ".Label FROM " + from + " WHERE " + where;
}

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("shapes")
    {
        // The tables first: a transaction holds rows only.
        const std::vector<std::string> statements = Statements();
        for (bool rows : {false, true}) {
            if (rows)
                Database().StartTransaction();
            for (const std::string &sql : statements)
                if ((sql.rfind("INSERT", 0) == 0) == rows)
                    Exec(sql);
        }
        Database().Commit();
    }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("shapes")
    {
        Exec("BEGIN");
        for (const std::string &sql : Statements())
            Exec(sql);
        Exec("COMMIT");
    }
};

using side_by_side::ReadAll;
using side_by_side::Shared;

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

SIDE_BY_SIDE(NestedIn, "NestedIn");
SIDE_BY_SIDE_WITH(ReadAll, "CorrelatedEqual", kCorrelatedEqual);
SIDE_BY_SIDE_WITH(ReadAll, "CorrelatedRange", kCorrelatedRange);
template <typename Db> void ChainJoinShuffled(benchmark::State &state)
{
    Db &db = Shared<Db>();
    const std::string sql = ChainJoinText(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Rows(sql));
}

SIDE_BY_SIDE(ChainJoin, "ChainJoin");
SIDE_BY_SIDE(ChainJoinShuffled, "ChainJoinShuffled");

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
