#pragma once
// The operators that complete a SELECT above its sources: set operations
// (UNION, INTERSECT, EXCEPT), a table expression (a parenthesised query, or
// a query that needs its own materialisation step for computed columns),
// grouping with aggregates and HAVING, and TOP.

#include "db/query/operators/ao.h"
#include "db/query/operators/ao_join.h"

enum TKLDUnionType : std::uint8_t { autUnion, autIntersect, autExcept };

class TKLDAOUnion : public TKLDAO {
public:
    // Executes both children at once. FieldList is the CORRESPONDING BY list,
    // or nullptr.
    TKLDAOUnion(std::unique_ptr<TKLDAO> LeftChild, std::unique_ptr<TKLDAO> RightChild,
                TKLDUnionType UnionType, TKLDExprRowSource *ParentQueryAO,
                TKLDStorageCursor *ParentCursor, bool IsCorresponding, bool bDistinct,
                const TKLDFieldItems *FieldList);

    TKLDUnionType FUnionType;

protected:
    void InternalFirst() override;
    void InternalNext() override;
    bool InternalGetEof() override;
    void GetLinkValue(TKLDVariant &Value, const TKLDFieldLink &Link, bool Copy) override;

private:
    // The first pair that differs decides; two NULLs are equal, a NULL is lower.
    TKLDCompareResult CompareRows();
    // INTERSECT and EXCEPT: moves on to the next row to give, from the current ones.
    void Seek();

    struct TRightSource {
        TKLDTable *Dataset = nullptr;
        std::int32_t FieldNo = 0;
    };
    std::vector<TRightSource> FRightSources;
    bool FShowLeft = true;
    bool FEof = false;
};

class TKLDAOTableExpr : public TKLDAO {
public:
    explicit TKLDAOTableExpr(std::unique_ptr<TKLDAO> Child);

    // Over a child that has set its result fields: shows the child's
    // columns as they stand, in its order and under its names, as a copy of
    // its result does (its select list, applied below, is not looked up
    // again: an alias there may be another column's name).
    void ShowChildResult(bool bDistinct);

    void First() override;
    void Next() override;
    bool GetEof() override;
    std::int64_t GetRecordCount() override;

protected:
    // TOP moves with the rows: a table expression only passes them on.
    bool PassesRows() const { return !FIsMaterialized && FLeftAO; }
    bool PassesChildRows() const override { return PassesRows(); }
};

class TKLDAOSQLTopRowCount : public TKLDAOTableExpr {
public:
    explicit TKLDAOSQLTopRowCount(std::unique_ptr<TKLDAO> Child) : TKLDAOTableExpr(std::move(Child)) {}

    void Execute(bool IsRootAO, TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor) override;

private:
    bool FOrderChecked = false;
};

class TKLDAOGroupBy : public TKLDAO {
public:
    // FieldList: the GROUP BY columns, empty when the whole input is one group.
    TKLDAOGroupBy(std::unique_ptr<TKLDAO> Child, const TKLDFieldItems &FieldList,
                  std::vector<TKLDSelectListItem> &FieldRefs);

    void SetResultFields(std::vector<TKLDSelectListItem> &FieldRefs, bool bDistinct) override;
    void Execute(bool IsRootAO, TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor) override;

    bool FAllFields = false;
    std::string GroupByFields;

protected:
    void InternalFirst() override;
    void InternalNext() override;
    bool InternalGetEof() override { return FEOF; }
    std::int64_t InternalGetRecordCount() override { return FLeftAO ? FLeftAO->GetRecordCount() : 0; }
    void GetLinkValue(TKLDVariant &Value, const TKLDFieldLink &Link, bool Copy) override;

private:
    // Groups on integer columns of a stored table: its rows are read once
    // in storage order, the columns the groups read kept in memory, and
    // sorted there as the table's index on the grouping columns gives them
    // (NULL first, equal keys in record order), instead of building that
    // index over the table and reading its rows through it.
    bool CanSortInMemory() const;
    void ReadRowsIntoMemory();
    bool SameKey(const std::vector<TKLDVariant> &Key, const std::vector<TKLDVariant> &Next);
    void StartGroup();
    void AddRow();
    // The grouping columns of the current row, into Key.
    void GroupKey(std::vector<TKLDVariant> &Key);
    bool OnlyCountAll() const;
    // Some column of the group row is copied from the child's row, not
    // computed from its aggregates.
    bool HasPlainColumns() const;
    // MIN and MAX of columns leading an index of an unfiltered stored table,
    // read from the index's first or last key; False when any aggregate
    // needs the rows.
    bool BoundsFromIndexes();
    // Aggregates whose operands are all columns of the stored table below
    // (or COUNT(*)), with no HAVING: one pass over its rows, each operand
    // read from the record's bytes rather than through the expression and
    // the links. False, having read nothing, for any other aggregate.
    bool AccumulateFromRecords();

    // Groups over a join that keeps its matches (TKLDAOJoin::FRowsForGrouping):
    // the grouping columns of each match are read once, the matches of one
    // key gathered in the join's order, and the keys ordered as an index on
    // the grouping columns orders them. The join is then never copied into
    // a work table nor indexed. For whole numbers, dates, times and 8-bit
    // text, whose order the index and the grouping's comparison share.
    bool CanGroupJoinRows() const;
    void OrderJoinRows();
    // Set once the join's matches are ordered: group g is FOrder[FGroupStart[g]]
    // to FOrder[FGroupStart[g + 1] - 1], matches of the join.
    TKLDAOJoin *FJoinRows = nullptr;
    std::vector<std::uint32_t> FGroupStart;
    std::size_t FGroupNo = 0;

    std::vector<std::int32_t> FFields;
    // The group's key and the next row's, kept from row to row.
    std::vector<TKLDVariant> FKey, FNextKey;
    bool FFirstTimeCalled = false;
    bool FEOF = false;

    bool FSortInMemory = false;
    bool FRowsInMemory = false;
    // The child's link numbers' cell column, -1 for one not kept.
    std::vector<std::int32_t> FCellOf;
    std::int32_t FWidth = 0;
    TKLDJoinCells FCells;
    // The rows in the order of the grouping columns; links read row FRow of it.
    std::vector<std::uint32_t> FOrder;
    // Per row read, FKeyWidth numbers: NULL or not and the value of each
    // grouping column, then where the record stands.
    std::vector<std::int64_t> FRowKeys;
    std::size_t FKeyWidth = 0;
    std::size_t FRow = 0;
    // The first row of the next group.
    std::size_t FNextRow = 0;
};
