#pragma once
// TKLDResultTablePool: the work tables a query's statement results were kept
// in, emptied and closed, for its next runs. A statement run again makes a
// result table of the same columns and indexes every time; filling one of
// these instead of creating and deleting a table saves both. A table is
// found by its shape (see ShapeOf), so a run whose columns changed (a table
// altered in between, another text) never takes one of another shape.
//
// The query owns the pool; the root operator of its statement takes a table
// in CreateResultTable and gives it back when it is freed. A table that was
// changed after its creation (an index added for ORDER BY) is deleted
// instead of given back; one made with no index chosen goes back to none.
// A table given back keeps its few rows until it is taken, so that one
// never taken costs no more than before; a large result is emptied at once,
// not kept in memory while the query is closed. The few rows kept go when
// the table is taken, through the cursor it opens.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKLDTable;

class TKLDResultTablePool {
public:
    TKLDResultTablePool();
    TKLDResultTablePool(const TKLDResultTablePool &) = delete;
    TKLDResultTablePool &operator=(const TKLDResultTablePool &) = delete;
    // Deletes the tables it keeps.
    ~TKLDResultTablePool();

    // The shape of a work table about to be created from Table's field and
    // index definitions: names, types and sizes of the fields, fields and
    // options of the indexes (whose names are generated), its session and
    // where it may spill.
    static std::string ShapeOf(TKLDTable &Table);

    // A kept table of that shape, closed, or nullptr. HoldsRows tells that
    // it still holds rows of its last run: the caller empties it once open.
    std::unique_ptr<TKLDTable> Take(const std::string &Shape, bool &HoldsRows);
    // Keeps a closed work table of that shape holding Rows rows (-1: not
    // known); the oldest one beyond the few kept is deleted.
    void Give(const std::string &Shape, std::unique_ptr<TKLDTable> Table, std::int64_t Rows);
    // Deletes every table kept.
    void Clear();
    // Deletes a table taken that cannot be used, if it still can be.
    static void Discard(std::unique_ptr<TKLDTable> Table);
    std::size_t Count() const { return FTables.size(); }

private:
    struct TKept {
        std::string Shape;
        std::unique_ptr<TKLDTable> Table;
        bool HoldsRows = false;
    };
    static void Delete(TKLDTable &Table);

    std::vector<TKept> FTables;
};

// TKLDStoredTablePool: the table components a query's statements read their
// stored tables through, closed, for its next runs. A statement built again
// (on a kept parse or parsed anew) opens the one kept under the table's
// name instead of making a new one: its fields, definitions and buffers are
// then taken again where they still hold. A closed table holds no lock and
// no definition that its next open does not check, so keeping it changes
// nothing of what other components and processes may do with the table.
class TKLDStoredTablePool {
public:
    TKLDStoredTablePool();
    TKLDStoredTablePool(const TKLDStoredTablePool &) = delete;
    TKLDStoredTablePool &operator=(const TKLDStoredTablePool &) = delete;
    ~TKLDStoredTablePool();

    // The table kept last under TableName, closed, or nullptr.
    std::unique_ptr<TKLDTable> Take(const std::string &TableName);
    // Keeps a closed table under its name; the oldest one beyond those
    // kept is freed.
    void Give(std::unique_ptr<TKLDTable> Table);
    void Clear();
    std::size_t Count() const { return FTables.size(); }

private:
    std::vector<std::unique_ptr<TKLDTable>> FTables;
};
