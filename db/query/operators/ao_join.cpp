#include "db/query/operators/ao_join.h"

#include "db/access/table.h"
#include "db/sql/expression.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/same_text.h"

#include <algorithm>

namespace {

std::string JoinNames(const std::vector<std::string> &Names)
{
    std::string joined;
    for (const std::string &name : Names)
        joined += (joined.empty() ? "" : ";") + name;
    return joined;
}

// The child's result table: its rows are read to position and bookmark it.
TKLDTable &RowsOf(TKLDAO &Child) { return *Child.ResultDataset(); }

} // namespace

TKLDAOJoin::TKLDAOJoin(std::unique_ptr<TKLDAO> LeftChild, std::unique_ptr<TKLDAO> RightChild,
                       TKLDJoinType JoinType, bool IsNatural, const TKLDFieldItems &FieldList1,
                       const TKLDFieldItems &FieldList2, std::unique_ptr<TKLDExpression> JoinCondition)
    : TKLDAO(std::move(LeftChild), std::move(RightChild)), FJoinType(JoinType),
      FJoinCondition(std::move(JoinCondition))
{
    if (FJoinType == ajtInner && !FJoinCondition && !IsNatural && FieldList1.empty() && FieldList2.empty())
        FJoinType = ajtCross;
    FInnerJoin = FJoinType == ajtInner;
    FDekart = FJoinType == ajtCross;
    FIsOuterJoin = FJoinType == ajtLeftOuter || FJoinType == ajtRightOuter || FJoinType == ajtFullOuter;
    if (!FDekart && !IsNatural && FieldList1.size() != FieldList2.size())
        throw EKLDException(10330, "Error - different list lengths. L1 = %d, L2 = %d",
                            {static_cast<std::int32_t>(FieldList1.size()), static_cast<std::int32_t>(FieldList2.size())});
    for (TKLDAO *child : {FLeftAO.get(), FRightAO.get()})
        for (std::int32_t i = 0; i < child->FieldCount(); ++i)
            AddChildLink(*child, i, child->Link(i).FieldName);
    const std::int32_t leftCount = FLeftAO->FieldCount();
    if (IsNatural) {
        for (std::int32_t i = 0; i < leftCount; ++i)
            for (std::int32_t j = 0; j < FRightAO->FieldCount(); ++j) {
                const std::string &name = FLeftAO->Link(i).FieldName;
                if (!SameText(name, FRightAO->Link(j).FieldName))
                    continue;
                FFields1.push_back(i);
                FFields2.push_back(leftCount + j);
                FFieldLinks[static_cast<std::size_t>(i)].IsHidden = false;
                FFieldLinks[static_cast<std::size_t>(leftCount + j)].IsHidden = false;
                FLeftAO->FieldExists(name, "", true, nullptr, false, false);
                FRightAO->FieldExists(name, "", true, nullptr, false, false);
            }
    } else if (!FDekart) {
        std::vector<std::int32_t> a, b;
        for (std::size_t i = 0; i < FieldList1.size(); ++i) {
            const TKLDSelectListItem &f1 = FieldList1[i];
            std::vector<std::int32_t> found;
            const std::int32_t n = FieldExists(f1.FieldName, f1.TableName, true, &found, false, false);
            if (n != 1)
                throw EKLDException(10331,
                                    "Invalid field for join operation. Table name = '%s', FieldName = '%s', i = %d, FieldExists = %d",
                                    {f1.TableName, f1.FieldName, static_cast<std::int32_t>(i), n});
            a.push_back(found.front());
            const TKLDSelectListItem &f2 = FieldList2[i];
            found.clear();
            const std::int32_t m = FieldExists(f2.FieldName, f2.TableName, true, &found, false, false);
            if (m != 1)
                throw EKLDException(10332,
                                    "Invalid field for join operation. Table name = '%s', FieldName = '%s', i = %d, FieldExists = %d",
                                    {f2.TableName, f2.FieldName, static_cast<std::int32_t>(i), m});
            b.push_back(found.front());
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            const bool aLeft = a[i] < leftCount;
            const bool bLeft = b[i] < leftCount;
            if (aLeft == bLeft)
                throw EKLDException(10334,
                                    "Both join fields are from the same table. Field1 = '%s', Field2 = '%s', No1 = %d, No2 = %d.",
                                    {FieldList1[i].FieldName, FieldList2[i].FieldName, a[i], b[i]});
            FFields1.push_back(aLeft ? a[i] : b[i]);
            FFields2.push_back(aLeft ? b[i] : a[i]);
        }
    }
    FFieldsLink = !FFields1.empty();
    if (FFieldsLink) {
        std::vector<std::string> left, right;
        for (std::size_t i = 0; i < FFields1.size(); ++i) {
            left.push_back(FLeftAO->Link(Link(FFields1[i]).FieldNo).FieldName);
            right.push_back(FRightAO->Link(Link(FFields2[i]).FieldNo).FieldName);
        }
        FLeftAO->SetIndex(JoinNames(left), "", "");
        FRightAO->SetIndex(JoinNames(right), "", "");
    }
    MakeUniqueFieldNames();
    FIsMaterialized = false;
}

void TKLDAOJoin::Execute(bool IsRootAO, TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor)
{
    if (FJoinCondition)
        FJoinCondition->AssignAO(this, ParentQueryAO, ParentCursor);
    TKLDAO::Execute(IsRootAO, ParentQueryAO, ParentCursor);
}

std::int64_t TKLDAOJoin::InternalGetRecordCount()
{
    if (FDekart && FLeftAO && FRightAO)
        return FLeftAO->GetRecordCount() * FRightAO->GetRecordCount();
    return 0;
}

TKLDCompareResult TKLDAOJoin::CompareKeys()
{
    const bool leftNull = FLeftAONull, rightNull = FRightAONull;
    FLeftAONull = FRightAONull = false;
    TKLDCompareResult result = cmprEqual;
    for (std::size_t i = 0; i < FFields1.size() && result == cmprEqual; ++i) {
        TKLDVariant l, r;
        if (!FLeftAO->GetEof())
            GetFieldValue(l, FFields1[i], true, true);
        if (!FRightAO->GetEof())
            GetFieldValue(r, FFields2[i], true, true);
        try {
            result = l.Compare(r, true, false, false);
        } catch (const EKLDException &e) {
            throw EKLDException(10328, "Cannot compare values for fields: %s, %s. Error: %s",
                                {Link(FFields1[i]).FieldName, Link(FFields2[i]).FieldName, std::string(e.what())});
        }
    }
    FLeftAONull = leftNull;
    FRightAONull = rightNull;
    return result;
}

bool TKLDAOJoin::KeyHasNull(bool LeftSide)
{
    for (std::size_t i = 0; i < FFields1.size(); ++i) {
        TKLDVariant v;
        GetFieldValue(v, LeftSide ? FFields1[i] : FFields2[i], true, true);
        if (v.IsNull())
            return true;
    }
    return false;
}

bool TKLDAOJoin::ConditionPasses()
{
    if (!FJoinCondition || FJoinCondition->IsEmpty())
        return true;
    const bool leftNull = FLeftAONull, rightNull = FRightAONull;
    FLeftAONull = FRightAONull = false;
    const bool result = FJoinCondition->GetResult();
    FLeftAONull = leftNull;
    FRightAONull = rightNull;
    return result;
}

void TKLDAOJoin::InternalFirst()
{
    FLeftAONull = FRightAONull = false;
    FScannedIsRight = FJoinType != ajtRightOuter;
    FDriving = FScannedIsRight ? FLeftAO.get() : FRightAO.get();
    FScanned = FScannedIsRight ? FRightAO.get() : FLeftAO.get();
    FHasRunStart = false;
    FScanExhausted = false;
    FPendingDrivingMove = false;
    FInDrivingRow = false;
    FRightPass = false;
    FMatchedRight.clear();
    FLeftAO->First();
    FRightAO->First();
    FEof = false;
    Advance();
}

void TKLDAOJoin::InternalNext()
{
    FLeftAONull = FRightAONull = false;
    if (FRightPass) {
        FRightAO->Next();
        EmitUnmatchedRightRows();
        return;
    }
    if (FPendingDrivingMove) {
        FPendingDrivingMove = false;
        FDriving->Next();
    } else {
        FScanned->Next();
    }
    Advance();
}

void TKLDAOJoin::StartDrivingRow()
{
    FInDrivingRow = true;
    FLinkCount = 0;
    TKLDTable &scanned = RowsOf(*FScanned);
    if (!FFieldsLink) {
        FScanned->First();
        return;
    }
    if (FScanExhausted)
        return;
    if (FHasRunStart)
        scanned.GotoBookmark(FRunStart);
    else
        FScanned->First();
    if (KeyHasNull(FScannedIsRight)) {
        // A NULL key matches nothing: let the scan end at once.
        while (!FScanned->GetEof())
            FScanned->Next();
        return;
    }
    // Rows below the driving key can match no later driving row either.
    while (!FScanned->GetEof()) {
        const TKLDCompareResult c = CompareKeys();
        const bool scannedBelow = FScannedIsRight ? (c == cmprGreater || c == cmprRightNull)
                                                  : (c == cmprLower || c == cmprLeftNull);
        if (!scannedBelow)
            break;
        FScanned->Next();
    }
    if (FScanned->GetEof()) {
        // Later driving keys are not lower: nothing is left to match them.
        FScanExhausted = true;
        return;
    }
    FRunStart = scanned.GetBookmark();
    FHasRunStart = true;
}

bool TKLDAOJoin::ScannedRowMatches()
{
    if (FFieldsLink && CompareKeys() != cmprEqual)
        return false;
    return ConditionPasses();
}

void TKLDAOJoin::Advance()
{
    while (true) {
        if (!FInDrivingRow) {
            if (FDriving->GetEof()) {
                if (FJoinType == ajtFullOuter) {
                    FRightPass = true;
                    FRightAO->First();
                    EmitUnmatchedRightRows();
                    return;
                }
                FEof = true;
                return;
            }
            StartDrivingRow();
        }
        while (!FScanned->GetEof()) {
            if (FFieldsLink && CompareKeys() != cmprEqual)
                break;
            if (ScannedRowMatches()) {
                ++FLinkCount;
                if (FJoinType == ajtFullOuter)
                    FMatchedRight.insert(RowsOf(*FRightAO).GetBookmark());
                return;
            }
            FScanned->Next();
        }
        // The driving row is done.
        FInDrivingRow = false;
        const bool outer = FIsOuterJoin;
        if (FLinkCount == 0 && outer) {
            if (FScannedIsRight)
                FRightAONull = true;
            else
                FLeftAONull = true;
            FPendingDrivingMove = true;
            return;
        }
        FDriving->Next();
    }
}

void TKLDAOJoin::EmitUnmatchedRightRows()
{
    FLeftAONull = true;
    while (!FRightAO->GetEof()) {
        if (!FMatchedRight.count(RowsOf(*FRightAO).GetBookmark()))
            return;
        FRightAO->Next();
    }
    FEof = true;
}
