#include "db/query/operators/result_table_pool.h"

#include "db/access/table.h"

#include <cstring>
#include <string_view>
#include <iterator>
#include <exception>

namespace {

// A query alternates between few statements; beyond them a table is not
// worth its memory.
constexpr std::size_t MaxKeptTables = 4;
// Rows a closed query may keep in a table until its next run.
constexpr std::int64_t MaxKeptRows = 256;
// Stored tables: enough for the joins of a few statements.
constexpr std::size_t MaxKeptStoredTables = 32;

// How a shape ends when the table was made with no index chosen.
constexpr std::string_view NoIndexChosen = "-\x1f";

void Append(std::string &Shape, const std::string &Part)
{
    Shape += Part;
    Shape += '\x1f';
}

// A shape is only compared within the process: a number goes in as its
// bytes, of a fixed width.
void AppendNumber(std::string &Shape, std::int32_t Value)
{
    char bytes[sizeof Value];
    std::memcpy(bytes, &Value, sizeof Value);
    Shape.append(bytes, sizeof bytes);
}

} // namespace

TKLDResultTablePool::TKLDResultTablePool() = default;

TKLDResultTablePool::~TKLDResultTablePool() { Clear(); }

std::string TKLDResultTablePool::ShapeOf(TKLDTable &Table)
{
    std::string shape;
    shape.reserve(256);
    Append(shape, Table.SessionName());
    Append(shape, Table.DisableTempFiles() ? "1" : "0");
    const TFieldDefs &fields = Table.FieldDefs();
    for (std::int32_t i = 0; i < fields.Count(); ++i) {
        const TFieldDef &f = fields[i];
        Append(shape, f.Name);
        AppendNumber(shape, static_cast<int>(f.DataType));
        shape += ':';
        AppendNumber(shape, f.Size);
        if (f.Required)
            shape += 'R';
        shape += '\x1f';
    }
    shape += '\x1e';
    const TIndexDefs &indexes = Table.IndexDefs();
    for (std::int32_t i = 0; i < indexes.Count(); ++i) {
        const TIndexDef &d = indexes[i];
        Append(shape, d.Fields);
        Append(shape, d.DescFields);
        Append(shape, d.CaseInsFields);
        AppendNumber(shape, d.Options);
        shape += '\x1f';
    }
    if (Table.IndexName().empty())
        shape += NoIndexChosen;
    else
        Append(shape, "I");
    return shape;
}

std::unique_ptr<TKLDTable> TKLDResultTablePool::Take(const std::string &Shape, bool &HoldsRows)
{
    for (auto it = FTables.begin(); it != FTables.end(); ++it)
        if (it->Shape == Shape) {
            std::unique_ptr<TKLDTable> table = std::move(it->Table);
            HoldsRows = it->HoldsRows;
            FTables.erase(it);
            return table;
        }
    HoldsRows = false;
    return nullptr;
}

void TKLDResultTablePool::Give(const std::string &Shape, std::unique_ptr<TKLDTable> Table, std::int64_t Rows)
{
    // An ORDER BY may have chosen one of the table's own indexes (a DISTINCT
    // one) since it was made without any chosen: the next run chooses its own.
    if (Shape.ends_with(NoIndexChosen) && !Table->IndexName().empty())
        Table->SetIndexName({});
    bool holdsRows = Rows != 0;
    if (Rows < 0 || Rows > MaxKeptRows) {
        try {
            Table->EmptyTable();
            holdsRows = false;
        } catch (const std::exception &) {
            Delete(*Table);
            return;
        }
    }
    if (FTables.size() >= MaxKeptTables) {
        Delete(*FTables.front().Table);
        FTables.erase(FTables.begin());
    }
    FTables.push_back({Shape, std::move(Table), holdsRows});
}

void TKLDResultTablePool::Clear()
{
    std::vector<TKept> tables = std::move(FTables);
    FTables.clear();
    for (TKept &kept : tables)
        Delete(*kept.Table);
}

TKLDStoredTablePool::TKLDStoredTablePool() = default;

TKLDStoredTablePool::~TKLDStoredTablePool() = default;

std::unique_ptr<TKLDTable> TKLDStoredTablePool::Take(const std::string &TableName)
{
    for (auto it = FTables.rbegin(); it != FTables.rend(); ++it)
        if ((*it)->TableName() == TableName) {
            std::unique_ptr<TKLDTable> table = std::move(*it);
            FTables.erase(std::next(it).base());
            return table;
        }
    return nullptr;
}

void TKLDStoredTablePool::Give(std::unique_ptr<TKLDTable> Table)
{
    if (FTables.size() >= MaxKeptStoredTables)
        FTables.erase(FTables.begin());
    FTables.push_back(std::move(Table));
}

void TKLDStoredTablePool::Clear() { FTables.clear(); }

void TKLDResultTablePool::Discard(std::unique_ptr<TKLDTable> Table) { Delete(*Table); }

void TKLDResultTablePool::Delete(TKLDTable &Table)
{
    try {
        Table.DeleteTable();
    } catch (const std::exception &) {
        // A work table that cannot be removed is left to the end of the process.
    }
}
