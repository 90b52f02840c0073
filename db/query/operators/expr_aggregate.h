#pragma once
// The aggregate node: SUM, AVG, MIN, MAX, COUNT and COUNT(*) over the rows of
// a group. The grouping operator calls Init at the start of each group,
// Accumulate once per row, then reads the value, as often as it likes.

#include "db/sql/expr_node.h"

#include <cstdint>
#include <memory>
#include <vector>

class TKLDExprNodeAggregated : public TKLDExprNode {
public:
    // COUNT(*).
    explicit TKLDExprNodeAggregated(TKLDDataOperator Op);
    TKLDExprNodeAggregated(TKLDDataOperator Op, bool Distinct, std::unique_ptr<TKLDExprNode> Node);

    TKLDVariant &GetDataValue() override;
    std::unique_ptr<TKLDExprNode> Clone() const override;
    TKLDAdvancedFieldType GetDataType() override;
    std::int32_t GetDataSize() override;
    bool IsAggregated() override { return true; }
    bool IsAggregatedCountAll() override { return Operator == doCOUNTALL; }
    // Only a grouping operator evaluates aggregates.
    bool CanBeAssigned(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                       TKLDStorageCursor *ParentCursor, bool ForHavingClause) override;
    void Init() override;
    void Accumulate() override;
    // What Accumulate does with the operand's value of the row, for a caller
    // that reads the operand itself; COUNT(*) only counts.
    void AccumulateValue(const TKLDVariant &Operand);
    void SetCountAll(std::int64_t RecordCount) override { count = RecordCount; }
    bool CanBeUsedInGroupBy(std::string_view) override { return true; }

    std::int64_t count = 0;
    bool distinct = false;
    // The running sum of AVG, in double.
    TKLDVariant AvgSum;

private:
    // With DISTINCT: false for an operand value already seen in the group.
    bool FirstSeen(const TKLDVariant &Operand);

    std::vector<TKLDVariant> FSeen;
};
