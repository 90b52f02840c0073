/*
 * Folds the rows of a group into one value per aggregate. Accumulate has the operand child
 * evaluated and passes its value to AccumulateValue, which updates the running state: count for
 * the counts, AvgSum with count for AVG, Value for SUM, MIN and MAX. GetDataValue turns that state
 * into the result. Null operands count only for COUNT(*), so a group holding nothing else leaves
 * the other aggregates null and COUNT at 0.
 */
#include "db/query/operators/expr_aggregate.h"

#include "db/sql/expression_services.h"
#include "db/storage/common/exception.h"

#include <algorithm>

namespace {

bool IsFloatingSum(TKLDAdvancedFieldType Type)
{
    // AccumulateValue and GetDataType both ask this, so the type a sum runs in and the type it
    // reports stay in step.
    return Type == aftSingle || Type == aftDouble || Type == aftExtended || Type == aftCurrency;
}

bool Lower(const TKLDVariant &A, const TKLDVariant &B) { return A.Compare(B, false, false, false) == cmprLower; }

} // namespace

TKLDExprNodeAggregated::TKLDExprNodeAggregated(TKLDDataOperator Op) : TKLDExprNode(Op) {}

TKLDExprNodeAggregated::TKLDExprNodeAggregated(TKLDDataOperator Op, bool Distinct,
                                               std::unique_ptr<TKLDExprNode> Node)
    : TKLDExprNode(Op), distinct(Distinct)
{
    AddChild(std::move(Node));
}

std::unique_ptr<TKLDExprNode> TKLDExprNodeAggregated::Clone() const
{
    auto copy = std::make_unique<TKLDExprNodeAggregated>(Operator);
    copy->distinct = distinct;
    return CopyInto(std::move(copy));
}

bool TKLDExprNodeAggregated::CanBeAssigned(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                                           TKLDStorageCursor *ParentCursor, bool)
{
    if (!AO || !AO->IsAOGroupBy())
        return false;
    return TKLDExprNode::CanBeAssigned(AO, ParentQueryAO, ParentCursor, false);
}

void TKLDExprNodeAggregated::Init()
{
    // A null Value or AvgSum marks the first operand of a group, and FSeen may hold this group's
    // values only, so all must be emptied together.
    count = 0;
    Value.Clear();
    AvgSum.Clear();
    FSeen.clear();
    TKLDExprNode::Init();
}

bool TKLDExprNodeAggregated::FirstSeen(const TKLDVariant &Operand)
{
    // FSeen stays sorted, and the equality test uses the same compare flags as Lower. With 2, 5, 9
    // seen, 5 is found and refused; 7 stops at 9 and goes in before it.
    const auto at = std::lower_bound(FSeen.begin(), FSeen.end(), Operand, Lower);
    if (at != FSeen.end() && at->Compare(Operand, false, false, false) == cmprEqual)
        return false;
    FSeen.insert(at, TKLDVariant(Operand));
    return true;
}

void TKLDExprNodeAggregated::Accumulate()
{
    // COUNT(*) has no operand child, so it must return before Children is read.
    if (Operator == doCOUNTALL) {
        ++count;
        return;
    }
    TKLDExprNode::Accumulate();
    AccumulateValue(Children.at(0)->GetDataValue());
}

void TKLDExprNodeAggregated::AccumulateValue(const TKLDVariant &operand)
{
    if (Operator == doCOUNTALL) {
        ++count;
        return;
    }
    // Tested before DISTINCT, so a null never enters FSeen.
    if (operand.IsNull())
        return;
    if (distinct && !FirstSeen(operand))
        return;
    switch (Operator) {
    case doSUM:
        if (!operand.IsNumericDataType())
            throw EKLDException(kErrNonNumericAggregate, {"SUM"});
        // The first operand is assigned, not added to a zero, which keeps a sum of no values null.
        if (Value.IsNull()) {
            Value.Assign(operand, true);
            // Integer sums run in 64 bits, the type the sum reports.
            if (!IsFloatingSum(Children[0]->GetDataType()))
                Value.Cast(bftSignedInt64);
        } else {
            Value.Add(operand);
        }
        break;
    case doAVG:
        if (!operand.IsNumericDataType())
            throw EKLDException(kErrNonNumericAggregate2, {"AVG"});
        if (AvgSum.IsNull()) {
            AvgSum.Assign(operand, true);
            AvgSum.Cast(bftDouble);
        } else {
            AvgSum.Add(operand);
        }
        ++count;
        break;
    case doMIN:
        if (Value.IsNull() || operand.Compare(Value, true, true, false) == cmprLower)
            Value.Assign(operand, true);
        break;
    case doMAX:
        if (Value.IsNull() || operand.Compare(Value, true, true, false) == cmprGreater)
            Value.Assign(operand, true);
        break;
    case doCOUNT:
        ++count;
        break;
    default: RaiseUnknownOperator(kErrUnknownOperatorInAccumulateValue, Operator);
    }
}

TKLDVariant &TKLDExprNodeAggregated::GetDataValue()
{
    switch (Operator) {
    case doCOUNT:
    case doCOUNTALL:
        Value.Clear(bftSignedInt32);
        Value.SetAsInteger(static_cast<std::int32_t>(count));
        break;
    case doAVG:
        // Read from the running sum, which stays: the value can be read again.
        Value.Clear(bftDouble);
        // AvgSum and count advance together, so a sum that is not null has a divisor of at least
        // 1. Operands 1, null, 2 give 3 / 2 = 1.5.
        if (!AvgSum.IsNull()) {
            TKLDVariant divisor(bftDouble);
            divisor.SetAsDouble(static_cast<double>(count));
            Value.Assign(AvgSum, true);
            Value.Division(divisor);
        }
        break;
    // SUM, MIN and MAX hand out the running Value itself, so changing it through the reference
    // changes the aggregate.
    default:
        break;
    }
    return Value;
}

TKLDAdvancedFieldType TKLDExprNodeAggregated::GetDataType()
{
    switch (Operator) {
    case doCOUNT:
    case doCOUNTALL:
        return aftInteger;
    case doAVG:
        return aftDouble;
    case doSUM: {
        const TKLDAdvancedFieldType t = Children.at(0)->GetDataType();
        return IsFloatingSum(t) ? t : aftLargeint;
    }
    default:
        return Children.at(0)->GetDataType();
    }
}

std::int32_t TKLDExprNodeAggregated::GetDataSize()
{
    if (Operator == doMIN || Operator == doMAX)
        return Children.at(0)->GetDataSize();
    return 0;
}
