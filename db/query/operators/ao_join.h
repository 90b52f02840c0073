#pragma once
// The join of two operators: cross, inner, left, right or full outer,
// optionally NATURAL. With column pairs both children are materialised
// sorted on their join columns and merged, a run of equal keys on the
// scanned side being replayed for every driving row of that key; without
// pairs every driving row scans the whole other side (a nested loop). The
// remaining ON condition is tested on every candidate pair. Outer joins give
// unmatched rows with the other side's columns reading NULL.

#include "db/access/dataset.h"
#include "db/query/operators/ao.h"

#include <set>

enum TKLDJoinType : std::uint8_t { ajtCross, ajtInner, ajtLeftOuter, ajtRightOuter, ajtFullOuter };

class TKLDAOJoin : public TKLDAO {
public:
    // Takes the children and the condition; the lists name the paired
    // columns (equal lengths), both empty for NATURAL and for a nested loop.
    TKLDAOJoin(std::unique_ptr<TKLDAO> LeftChild, std::unique_ptr<TKLDAO> RightChild,
               TKLDJoinType JoinType, bool IsNatural, const TKLDFieldItems &FieldList1,
               const TKLDFieldItems &FieldList2, std::unique_ptr<TKLDExpression> JoinCondition);

    void Execute(bool IsRootAO, TKLDExprRowSource *ParentQueryAO,
                 TKLDStorageCursor *ParentCursor) override;

    TKLDJoinType FJoinType;
    bool FDekart = false;
    bool FInnerJoin = false;
    bool FFieldsLink = false;

protected:
    void InternalFirst() override;
    void InternalNext() override;
    bool InternalGetEof() override { return FEof; }
    std::int64_t InternalGetRecordCount() override;

private:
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
};
