#pragma once
// Operator nodes: comparisons, the logical operators with LIKE, IN, BETWEEN,
// IS NULL and EXISTS, and arithmetic with the mathematical functions.
// Conditions use three-valued logic: AND, OR and NOT carry NULL, while a
// comparison with a NULL operand is False (never NULL).

#include "db/sql/data_operator.h"
#include "db/sql/expr_node.h"
#include "db/storage/common/like_pattern.h"
#include "db/storage/table/navigation.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class TKLDExprNodeConst;
class TKLDExprNodeField;

// The comparison Op with its operands swapped: "5 < A" compares A > 5.
TKLDDataOperator Mirrored(TKLDDataOperator Op);
// The bound on an index column, ascending or descending, that a comparison
// of the column (on its left) by Op sets; scNone for an operator that sets none.
TKLDSearchCondition BoundFor(TKLDDataOperator Op, bool Descending);

class TKLDExprNodeComparison : public TKLDExprNode {
public:
    // TrueFalseNullLogic off folds NULL into the order: NULL first, equal to NULL.
    TKLDExprNodeComparison(TKLDDataOperator Op, std::unique_ptr<TKLDExprNode> Node1,
                           std::unique_ptr<TKLDExprNode> Node2, bool TrueFalseNullLogic,
                           bool CaseInsensitive, bool PartialKey,
                           TKLDQuantifier Quantifier = qUNDEFINED);
    // A condition's comparisons are made again for each build: kept blocks.
    static void *operator new(std::size_t Bytes);
    static void operator delete(void *Block, std::size_t Bytes) noexcept;

    // Narrows a UTF-16 constant compared with an 8-bit text field, once.
    void PrepareOperandTypes() override;
    TKLDVariant &GetDataValue() override;
    std::unique_ptr<TKLDExprNode> Clone() const override;

    // A column compared with a constant serves an index column of that name.
    bool CanUseIndex(std::int32_t IndexColumnNo, TKLDSearchCondition ConditionSearchOperator,
                     const TKLDIndexDef &IndexDef, std::int32_t SessionID) override;
    void AddAsIndexScanCondition(TKLDScanSearchConditionArray &ScanConditions,
                                 const TKLDIndexDef &IndexDef, TKLDExpression *Expression) override;
    // Both take the key the CanUseIndex just before computed.
    void ExtendIndexScanCondition(TKLDScanSearchCondition &ScanCondition,
                                  const TKLDIndexDef &IndexDef, TKLDExpression *Expression) override;
    bool IndexKeyRefused() const override { return FIndexKeyRefused; }
    bool RefillIndexKey(TKLDScanSearchCondition &Bound) override;
    // Where RefillIndexKey takes the key from a record (the outer row's) as
    // it stands: a whole number of the key column's type, or one plus a
    // whole constant. Found once for the operands that served the index and
    // read again for each record, as RefillIndexKey would.
    struct TRecordKeySource {
        const TKLDExprNode *KeyNode = nullptr, *ConstNode = nullptr;
        const TKLDExprNodeField *Key = nullptr, *From = nullptr;
        const TKLDExprNodeConst *Addend = nullptr; // nullptr: the number as it stands
        std::int32_t KeyOffset = 0;
    };
    // False when the key comes otherwise.
    bool RecordKeySource(TRecordKeySource &Source) const;
    // RefillIndexKey's answer through Source; nullopt when RefillIndexKey
    // would compute the key another way (the operands changed, no record,
    // a sum past the types).
    std::optional<bool> RefillFromRecord(const TRecordKeySource &Source, TKLDScanSearchCondition &Bound) const;
    // An equality of two plain columns, one of each operator.
    bool IsJoinCondition(TKLDExprRowSource *AO1, TKLDExprRowSource *AO2, TJoinColumns &Found,
                         TKLDFoundBefore *Before) override;
    // A column of the record and a constant, both 32-bit whole numbers.
    bool CannotFail() const override;
    // Those of CannotFail, or an 8-bit text column (or the UPPER or LOWER of
    // a VARCHAR or 32-bit whole-number column) against a text constant of
    // its type; the column bound to Buffer.
    bool AppendRowTests(const unsigned char *Buffer, TKLDRowTests &Tests) const override;

    // The compared column (possibly under UPPER or LOWER) and the constant,
    // the second child winning; both nullptr when an UPPER or LOWER column
    // meets a constant of another case, which no index serves.
    void GetFieldAndConstNodes(TKLDExprNode *&FieldNode, TKLDExprNode *&ConstNode);
    // The field node itself, or the field under UPPER or LOWER.
    static TKLDExprNodeField *GetFieldNode(TKLDExprNode *Node);

    bool F3ValueLogic;
    TKLDQuantifier FQuantifier;

private:
    // A column of a record buffer compared with a constant, as their two
    // values would compare; False (nothing set) for any other operands.
    bool CompareColumnWithConstant(TKLDCompareResult &Result);
    // The left operand's value when it is a whole number of the record, not NULL.
    bool RecordInt32(std::int32_t &Own) const;
    // Whether the operator holds for operands that compare so.
    bool Holds(TKLDCompareResult R) const;
    // What CanUseIndex asks of the operands' kinds and the index, apart from
    // the constant's value.
    bool IndexColumnFits(std::int32_t IndexColumnNo, TKLDSearchCondition ConditionSearchOperator,
                         const TKLDIndexDef &IndexDef, std::int32_t SessionID);
    // The constant's current value as a key of the column, in FIndexKey.
    bool ComputeIndexKey();
    // The operands that served the index are still this node's.
    bool KeyOperandsStand() const;

    // The operands of the last IndexColumnFits that answered true.
    TKLDExprNode *FKeyFieldNode = nullptr;
    TKLDExprNode *FKeyConstNode = nullptr;
    TKLDVariant FIndexKey;
    bool FIndexKeyRefused = false;
};

class TKLDExprNodeBoolean : public TKLDExprNode {
public:
    explicit TKLDExprNodeBoolean(TKLDDataOperator Op, bool CaseInsensitive = false,
                                 bool PartialKey = false, std::string aEscapeStr = {});

    TKLDVariant &GetDataValue() override;
    std::unique_ptr<TKLDExprNode> Clone() const override;
    TKLDExprNodeKind Kind() const override { return TKLDExprNodeKind::Boolean; }
    // AND and OR of parts that cannot fail.
    bool CannotFail() const override;
    // An AND of parts that have them, or a LIKE of an 8-bit text column
    // (alone or under UPPER or LOWER, as a whole-number column may be) and
    // a constant pattern, or a whole-number column IN a subquery that gives
    // whole numbers whatever the outer row.
    bool AppendRowTests(const unsigned char *Buffer, TKLDRowTests &Tests) const override;

    // IS NULL and IS NOT NULL on a column serve an index column of that name;
    // a column BETWEEN two constants serves the first column of an index as
    // the range of both bounds, each bound standing for the whole node.
    bool CanUseIndex(std::int32_t IndexColumnNo, TKLDSearchCondition ConditionSearchOperator,
                     const TKLDIndexDef &IndexDef, std::int32_t SessionID) override;
    void AddAsIndexScanCondition(TKLDScanSearchConditionArray &ScanConditions,
                                 const TKLDIndexDef &IndexDef, TKLDExpression *Expression) override;
    void ExtendIndexScanCondition(TKLDScanSearchCondition &ScanCondition,
                                  const TKLDIndexDef &IndexDef, TKLDExpression *Expression) override;
    bool IndexKeyRefused() const override { return FIndexKeyRefused; }
    // The key is NULL whatever the values; a BETWEEN writes its bound's
    // constant again.
    bool RefillIndexKey(TKLDScanSearchCondition &Bound) override;

    // The LIKE escape character, 8-bit text; empty without ESCAPE.
    std::string EscapeStr;

private:
    // The operand's truth; false with IsNull set for a NULL operand.
    static bool Truth(TKLDExprNode &Node, bool &IsNull);
    void EvaluateIn();
    void EvaluateBetween();
    void EvaluateLike();
    // LIKE of an 8-bit text column of a record buffer with an 8-bit constant,
    // the usual filter of a scan: the column's bytes are matched where they
    // lie. False (Match unset) for any other operands.
    bool LikeColumnInPlace(bool &Match);
    // Whether FLikePattern was compiled from the 8-bit text Pattern.
    bool LikePatternIsCompiled(const TKLDVariant &Pattern) const;
    // The 8-bit Pattern compiled, again only when it changed.
    const TKLDLikePatternA &CompiledLikePattern(const TKLDVariant &Pattern);
    bool AppendLikeRowTest(const unsigned char *Buffer, TKLDRowTests &Tests) const;
    bool AppendInRowTest(const unsigned char *Buffer, TKLDRowTests &Tests) const;
    void NegateUnlessNull();
    // BETWEEN's bound (1 low, 2 high) as a key of the tested column, in Key.
    bool BetweenKey(std::size_t Bound, TKLDVariant &Key);
    bool BetweenOperandsStand() const;

    // The last 8-bit LIKE pattern, compiled.
    TKLDLikePatternA FLikePattern;
    // BETWEEN over an index: the operands that served it, the keys of its
    // bounds, and the indexes it bounded with whether each is descending,
    // which tells a refilled bound's side.
    const TKLDExprNode *FKeyOperands[3] = {nullptr, nullptr, nullptr};
    TKLDVariant FBetweenKeys[2];
    std::vector<std::pair<std::int32_t, bool>> FBoundIndexes;
    bool FIndexKeyRefused = false;
};

// doADD (any number of operands), doSUB (unary minus), doMUL, doDIV and the
// mathematical functions doABS .. doSQRT.
class TKLDExprNodeArithmetic : public TKLDExprNode {
public:
    using TKLDExprNode::TKLDExprNode;

    TKLDVariant &GetDataValue() override;
    std::unique_ptr<TKLDExprNode> Clone() const override { return CopyInto(std::make_unique<TKLDExprNodeArithmetic>()); }
    TKLDExprNodeKind Kind() const override { return TKLDExprNodeKind::Arithmetic; }
    TKLDAdvancedFieldType GetDataType() override;

private:
    void EvaluateMath();
};
