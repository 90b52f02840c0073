#pragma once
// The join of two operators: cross, inner, left, right or full outer,
// optionally NATURAL. With column pairs both children are materialised
// sorted on their join columns and merged, a run of equal keys on the
// scanned side being replayed for every driving row of that key; without
// pairs every driving row scans the whole other side (a nested loop). The
// remaining ON condition is tested on every candidate pair. Outer joins give
// unmatched rows with the other side's columns reading NULL.
//
// An inner or left join on pairs of integer columns with nothing else to
// test hashes its right side instead: the right rows are read once in
// storage order and grouped by key, each group in record order (the order
// an index on the key gives to equal keys), and the left side, sorted on
// its key as for the merge, looks its group up (a left row without one is
// given with the right side NULL). The rows and their order are those of
// the merge. Such a join below another hashed join keeps its rows in
// memory rather than in a work table, sorted there on the key its parent
// asks for.
//
// A left-deep chain of inner and cross joins over stored tables on pairs of
// integer columns (a comma list of tables linked by equalities, or two
// tables whose rows no hashed parent reads from memory) runs at once from
// its top join: every table is read once under its own filter,
// the tables are joined in an order where each one meets the tables before
// it through an equality (a cross product only where nothing links them),
// and the matches are then sorted into the order the chain, joined left to
// right, gives: on the last join's key first, down to the first join's,
// then on the tables' rows from the left (a table's rows in the order it
// is read, or in record order for one read through its key). A large table
// whose index starts with its column of an equality, met from a table
// already read with few rows, is not read whole: only its rows of those
// rows' keys are fetched through the index and tested against its filter,
// which gives the same matches in the same order. The first table searched
// is gone through sorted on its part of the chain's order, so that the
// matches most often need no sort of their own.

#include "db/access/dataset.h"
#include "db/query/operators/ao.h"

#include <array>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>

enum TKLDJoinType : std::uint8_t { ajtCross, ajtInner, ajtLeftOuter, ajtRightOuter, ajtFullOuter };

// Values kept by a hashed join, row after row: their bytes in one buffer,
// so that keeping a value allocates nothing of its own.
class TKLDJoinCells {
public:
    void Clear();
    // Room for Cells values of Words words of bytes in all.
    void Reserve(std::size_t Cells, std::size_t Words)
    {
        FCells.reserve(Cells);
        FBytes.reserve(Words);
    }
    void Add(const TKLDVariant &Value);
    // A value of Size bytes at Bytes, nullptr for NULL.
    void Add(const unsigned char *Bytes, std::int32_t Size, TKLDBaseFieldType Type);
    // Value reads cell No; without Copy it points into the buffer, which
    // stays while no cell is added.
    void Read(std::size_t No, TKLDVariant &Value, bool Copy) const;
    bool IsNull(std::size_t No) const { return FCells[No].Null; }
    std::size_t Size() const { return FCells.size(); }
    // The bytes of cell No, nullptr for NULL; they stay while no cell is added.
    const unsigned char *Bytes(std::size_t No) const;

private:
    struct TCell {
        std::size_t Offset;
        std::int32_t Size;
        TKLDBaseFieldType Type;
        bool Null;
    };
    std::vector<TCell> FCells;
    std::vector<std::uint64_t> FBytes;
};

class TKLDAOTable;
class TKLDLocalCursor;

class TKLDAOJoin : public TKLDAO {
public:
    // Takes the children and the condition; the lists name the paired
    // columns (equal lengths), both empty for NATURAL and for a nested loop.
    TKLDAOJoin(std::unique_ptr<TKLDAO> LeftChild, std::unique_ptr<TKLDAO> RightChild,
               TKLDJoinType JoinType, bool IsNatural, const TKLDFieldItems &FieldList1,
               const TKLDFieldItems &FieldList2, std::unique_ptr<TKLDExpression> JoinCondition);

    void Execute(bool IsRootAO, TKLDExprRowSource *ParentQueryAO,
                 TKLDStorageCursor *ParentCursor) override;
    void First() override;
    void Next() override;
    bool GetEof() override;
    std::int64_t GetRecordCount() override;

    // Set by a grouping that reads this join's rows: a chain run at once
    // then keeps its matches for it rather than copying them into a work
    // table, and the grouping moves over them itself.
    bool FRowsForGrouping = false;
    // The grouping also puts each group's matches in the chain's order
    // itself (by ChainSortKey): they are then left in the order found.
    bool FGroupOrdersRows = false;
    // The links that grouping reads, by number (empty: every visible one):
    // only their cells are kept.
    std::vector<bool> FReadForGrouping;
    bool KeepsChainRows() const { return FChainMode && !FIsMaterialized; }
    bool ChainRowsInOrder() const { return FChainSortKeys.empty(); }
    // Match A's numbers that order the chain, ChainSortWidth() of them:
    // matches are in the chain's order when these are.
    const std::int64_t *ChainSortKey(std::uint32_t A) const { return FChainSortKeys.data() + A * FChainSortWidth; }
    std::size_t ChainSortWidth() const { return FChainSortWidth; }
    std::size_t ChainRowCount() const { return FChainCount; }
    void SeekChainRow(std::size_t Row)
    {
        FChainPos = Row;
        FEof = Row >= FChainCount;
    }
    // The chain's table link No reads, -1 for none; the row of that table
    // in match Row.
    std::int32_t ChainTableOf(std::int32_t No) const
    {
        return static_cast<std::size_t>(No) < FChainCellOf.size() ? FChainCellOf[static_cast<std::size_t>(No)].first : -1;
    }
    // Value reads link No in the current match from the kept cells; false
    // where the link has none there.
    bool ReadChainCell(std::ptrdiff_t No, TKLDVariant &Value, bool Copy) const;
    // The kept cell of link No in the current match, none where it has none.
    std::optional<std::size_t> ChainCellNo(std::size_t No) const;
    std::uint32_t ChainRowOf(std::size_t Row, std::int32_t Table) const
    {
        return FChainRows[Row * FChainTables.size() + static_cast<std::size_t>(Table)];
    }

    // Whether every run of this join reads only its stored tables, which
    // stay as built: a join of two tables with no condition left to test,
    // or one that runs at once as a chain over its tables, the joins below
    // never running on their own. The join a tree kept for the next run
    // may top (TKLDAO::CanRunAgain).
    bool RunsAgainOnItsTables();

    TKLDJoinType FJoinType;
    bool FDekart = false;
    bool FInnerJoin = false;
    bool FFieldsLink = false;

protected:
    // Every run state of the chain: this join's and those of the joins
    // below it, back to those of a join just built.
    void ResetForNextRun() override;
    void InternalFirst() override;
    void InternalNext() override;
    bool InternalGetEof() override { return FEof; }
    std::int64_t InternalGetRecordCount() override;
    void GetLinkValue(TKLDVariant &Value, const TKLDFieldLink &Link, bool Copy) override;
    // Hashed, the left table's record and the right rows' kept columns are
    // copied into the result byte for byte.
    TByteCopy ByteCopyOf(std::int32_t LinkNo, const TKLDCursor &Dest, std::int32_t DestFieldNo) const override;
    const unsigned char *KeptBytes(std::int32_t LinkNo) const override;

private:
    // -- A chain run at once
    // A table of the chain: its kept cells, Width a row, start at cell
    // Base of the chain's, which keeps every table's rows one table after
    // the other.
    struct TChainTable {
        TKLDAOTable *AO = nullptr;
        std::int32_t Width = 0;
        std::size_t Base = 0;
        bool ReadByKey = false;
        // The table's columns its cells are byte copies of, by cell; empty
        // when they were read otherwise.
        std::vector<TKLDRecordColumn> Columns;
    };
    // A value of an integer column of a chain table, 0 for NULL.
    struct TChainKey {
        std::int64_t Value = 0;
        bool Null = false;
    };
    // An integer column of a chain table: its value of row r is key
    // Base + r * Stride of the chain's, which keeps each table's key
    // columns row after row.
    struct TChainColumn {
        std::size_t Table = 0;
        std::int32_t FieldNo = 0;
        std::size_t Base = 0;
        std::size_t Stride = 0;
    };
    // The tables of the chain under this join, left to right, and the
    // joins' pairs (left column, right column) as TChainColumn numbers,
    // joins from the bottom: the join that adds table k has Pairs[StepStart[k]]
    // to Pairs[StepStart[k + 1] - 1]. False when this join does not top
    // such a chain.
    bool CollectChain(std::vector<TKLDAOTable *> &Tables, std::vector<std::pair<std::size_t, std::size_t>> &Pairs,
                      std::vector<std::size_t> &StepStart, std::vector<TChainColumn> &Columns);
    // What the steps of a chain's run share: the chain as CollectChain
    // gives it; each table's key values (Columns give where) and its rows'
    // places in the order the chain reads the table; the tables in the order the search
    // places them, and for each place its pairs to the tables placed before
    // (own column, other column), from TestStart[p] to TestStart[p + 1].
    struct TChainRun {
        std::vector<TKLDAOTable *> Tables;
        std::vector<std::pair<std::size_t, std::size_t>> Pairs;
        std::vector<std::size_t> StepStart;
        std::vector<TChainColumn> Columns;
        std::vector<TChainKey> Keys;
        std::vector<std::int64_t> Orders;
        // Tables are read in any order: table t's orders are RowCount[t]
        // of Orders from OrderStart[t].
        std::vector<std::size_t> OrderStart;
        std::vector<std::size_t> RowCount;
        // Each table's link numbers' cell column (-1 for one not kept), those
        // of table t from CellStart[t] to CellStart[t + 1].
        std::vector<std::size_t> CellStart;
        std::vector<std::int32_t> CellOf;
        // Room for the lists of the table being read.
        std::vector<TChainColumn *> TableKeys;
        std::vector<std::int32_t> TableKept, TableFields;
        std::vector<TKLDRecordColumn> TableKeptColumns, TableKeyColumns;
        std::vector<std::size_t> Order;
        std::vector<std::pair<std::size_t, std::size_t>> Tests;
        std::vector<std::size_t> TestStart;
    };
    // The rows of a chain table on one key column, ordered on it, a key's
    // rows in row order and NULLs left out. Where the keys are dense a
    // key's rows are found at its place in the range of keys, without a
    // sort; else by a search among the keys sorted.
    class TChainLookup {
    public:
        template <typename KeyOf> void Build(std::size_t RowCount, const KeyOf &Key);
        std::span<const std::uint32_t> Rows(std::int64_t Key) const;

    private:
        std::vector<std::uint32_t> FRows;
        // Sorted: the key of each of FRows.
        std::vector<std::int64_t> FKeys;
        // Dense: the rows of key FMin + k end at FRows[FEnd[k]], and start
        // where those of the key before end.
        std::vector<std::uint32_t> FEnd;
        std::int64_t FMin = 0;
    };
    // A table of the chain reached through an index rather than read whole:
    // its column Own, the first of index IndexID, is looked up with each
    // value column Other has in the rows read before it.
    struct TChainFetch {
        std::size_t Own = 0;
        std::size_t Other = 0;
        std::int32_t IndexID = -1;
    };
    bool RunChain(TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor);
    bool KeepsRowsForGrouping() const;
    // The steps: each table read once under its own filter, its kept
    // cells and keys taken; the order in which the tables meet; the
    // matches found and put in the chain's order.
    void ReadChainTables(TChainRun &Run, TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor);
    // Ways to reach table T, read by Cursor, through an index: none where
    // its rows must be read as its cursor reads them.
    void ChainFetchesOf(const TChainRun &Run, std::size_t T, const TKLDLocalCursor &Cursor,
                        std::vector<TChainFetch> &Fetches) const;
    // Table T's kept cells, keys and orders, taken after those read before
    // it: whole, or through Fetch (nullptr: whole).
    void ReadChainTable(TChainRun &Run, std::size_t T, const TChainFetch *Fetch);
    void PlaceChainTables(TChainRun &Run);
    void FillChainRows(TChainRun &Run);
    void ClearChain();

    // -- Hashed join
    bool CanHash() const;
    void BuildHashTable();
    void HashAdvance(bool NextRow);
    // The key of the current row of Side (the join itself when nullptr,
    // reading its own links Fields, else the child's columns under them);
    // false for a NULL part, or on the left for values no right row has.
    bool ReadKey(TKLDAO *Side, const std::vector<std::int32_t> &Fields, bool Building, std::int64_t &Key);
    // The position of the child's current row in its storage: equal keys
    // are kept in this order.
    std::uint64_t RowOrder(TKLDAO &Child) const;
    // Keeps the rows in memory, sorted on the order asked for, when the
    // parent can read them there; false leaves them to a work table.
    bool KeepRowsInMemory();
    // What the parent or the result reads, and what that asks of the children.
    void MarkLinksRead();

    // Compares the pair keys of the children's current rows, three-valued.
    TKLDCompareResult CompareKeys();
    bool ConditionPasses();
    // Moves to the next result row from the current state.
    void Advance();
    // Starts the current driving row: positions the scanned side on the
    // first row that can match it.
    void StartDrivingRow();
    // The scanned side's current row pairs with the driving row.
    bool ScannedRowMatches();
    bool KeyHasNull(bool LeftSide);
    void EmitUnmatchedRightRows();

    std::vector<std::int32_t> FFields1;
    std::vector<std::int32_t> FFields2;
    // The orders the children are read in for the pairs, left and right.
    std::array<std::string, 2> FChildIndexes;
    bool FChildIndexesPending = false;
    std::unique_ptr<TKLDExpression> FJoinCondition;
    bool FEof = true;
    // The driving and the scanned child for this run.
    TKLDAO *FDriving = nullptr;
    TKLDAO *FScanned = nullptr;
    bool FScannedIsRight = true;
    bool FInDrivingRow = false;
    std::int64_t FLinkCount = 0;
    // Where the scanned side starts for driving rows not below the current one.
    TBookmark FRunStart;
    bool FHasRunStart = false;
    bool FScanExhausted = false;
    // The row just given was an unmatched driving row: move the driving side next.
    bool FPendingDrivingMove = false;
    // Full outer join: the right rows matched so far, and the pass over the
    // unmatched ones that follows the left rows.
    std::set<TBookmark> FMatchedRight;
    bool FRightPass = false;

    bool FHashMode = false;
    // The parent is a hashed join that reads these rows from memory, and
    // the links it reads (empty: every visible one).
    bool FParentReadsMemory = false;
    std::vector<bool> FReadByParent;
    // The links read from this join while it runs hashed.
    std::vector<bool> FLinksRead;
    // The right side's stored columns: the right link numbers' column, -1
    // for a column the join does not read.
    std::vector<std::int32_t> FBuildColumnOf;
    // The right table's columns the kept ones are byte copies of, by kept
    // column; empty when they were read otherwise.
    std::vector<TKLDRecordColumn> FBuildColumns;
    // The left table's columns under this join's links, read from its
    // current record's bytes (Physical -1: through the table).
    std::vector<TKLDRecordColumn> FLeftColumnOf;
    TKLDTable *FLeftTable = nullptr;
    std::int32_t FBuildWidth = 0;
    TKLDJoinCells FBuildCells;
    std::unordered_map<std::int64_t, std::uint32_t> FGroupOf;
    // Group g holds the rows FGroupRows[FGroupStart[g]] to FGroupRows[FGroupStart[g + 1] - 1].
    std::vector<std::uint32_t> FGroupStart;
    std::vector<std::uint32_t> FGroupRows;
    std::uint32_t FMember = 0;
    std::uint32_t FMemberEnd = 0;
    TKLDVariant FKey;
    std::vector<std::int64_t> FTuple;
    std::map<std::vector<std::int64_t>, std::int64_t> FTupleIds;

    bool FChainMode = false;
    std::vector<TChainTable> FChainTables;
    TKLDJoinCells FChainCells;
    // The matched rows, one row number per table, in the chain's order.
    std::vector<std::uint32_t> FChainRows;
    // Left unsorted for a grouping: each match's sort key, FChainSortWidth
    // numbers, in the order of FChainRows.
    std::vector<std::int64_t> FChainSortKeys;
    std::size_t FChainSortWidth = 0;
    std::size_t FChainPos = 0;
    std::size_t FChainCount = 0;
    // This join's links: (table, cell column), table -1 for none.
    std::vector<std::pair<std::int32_t, std::int32_t>> FChainCellOf;

    // This join's own rows in memory: every visible link has a column.
    bool FInMemory = false;
    std::int32_t FMemWidth = 0;
    TKLDJoinCells FMemCells;
    std::vector<std::uint32_t> FMemOrder;
    std::size_t FMemPos = 0;
};
