#pragma once
// The node model of expressions. A node computes one engine value from the
// values of its children, which it owns; leaves are constants and field
// references. Every node keeps its result in Value and reuses it on every
// evaluation: a value returned by GetDataValue stays valid until that node is
// evaluated again (a field's value may point into a record buffer).

#include "db/sql/data_operator.h"
#include "db/sql/select_list_item.h"
#include "db/sql/variant.h"
#include "db/storage/common/field_types.h"
#include "db/storage/common/native_errors.h"
#include "db/storage/table/navigation.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TKLDExprNodeField;
class TKLDExprRowSource;
struct TKLDFoundBefore;
class TKLDExpression;
class TKLDIndexDef;
class TKLDRowValueTest;
class TKLDScanSearchCondition;
class TKLDScanSearchConditionArray;
class TKLDStorageCursor;

enum TKLDQuantifier : std::uint8_t { qUNDEFINED, qALL, qANY };

// The classes of node that scans and evaluation ask about at every row,
// where a dynamic_cast would cost more than the question.
enum class TKLDExprNodeKind : std::uint8_t { Other, Const, Field, Arithmetic, StringFunction, Boolean };

// What a subquery node answers about its result; the comparison and logical
// nodes ask it for ANY and ALL, EXISTS and IN. The statement layer makes
// these nodes (expression_services.h).
class TKLDExprSubqueryQuestions {
public:
    virtual ~TKLDExprSubqueryQuestions() = default;
    virtual bool Exists() = 0;
    virtual bool IsValueIn(const TKLDVariant &Value) = 0;
    // IsValueIn as a test of a 32-bit whole number's stored bytes, when the
    // result does not depend on the outer row and holds whole numbers and
    // NULLs only; the result is read for it. Null otherwise, or when the read
    // fails: the expression then meets the error at its first row, as before.
    virtual std::shared_ptr<const TKLDRowValueTest> WholeNumberInTest() { return nullptr; }
    // Value Operator ANY / ALL of the result's first column.
    virtual bool QuantifiedCompare(TKLDDataOperator Operator, TKLDQuantifier Quantifier,
                                   const TKLDVariant &Value) = 0;
    // Between two runs of the statement that holds the node: the result's
    // tables close and every value read from them goes.
    virtual void ParkForNextRun() {}
    // At the statement's next run, after ParkForNextRun: whether the SELECT
    // still gives what the statement was built on (the first column's type
    // and size, the need of the outer query). False: the statement is to be
    // built anew.
    virtual bool ResumeRun() { return false; }
};

class TKLDExprNode {
public:
    explicit TKLDExprNode(TKLDDataOperator Op = doUNDEFINED, bool CaseInsensitive = false,
                          bool PartialKey = false);
    TKLDExprNode(const TKLDExprNode &) = delete;
    TKLDExprNode &operator=(const TKLDExprNode &) = delete;
    virtual ~TKLDExprNode();

    // Appends a child and returns it.
    TKLDExprNode *AddChild(std::unique_ptr<TKLDExprNode> Child);
    // Levels of the tree below and including this node, as built through AddChild.
    std::int32_t Height() const { return FHeight; }

    virtual void PrepareOperandTypes();
    virtual TKLDVariant &GetDataValue() = 0;
    // A copy of the node and of the tree below it as the parse left them,
    // for a statement that builds another operator tree from one parse;
    // nullptr when this node, or one below it, cannot be copied.
    virtual std::unique_ptr<TKLDExprNode> Clone() const { return nullptr; }
    // The node's class, when it is one of TKLDExprNodeKind.
    virtual TKLDExprNodeKind Kind() const { return TKLDExprNodeKind::Other; }
    // A subquery node's questions; nullptr for any other node.
    virtual TKLDExprSubqueryQuestions *SubqueryQuestions() { return nullptr; }
    // True when this node or one below it is a subquery.
    bool HoldsSubquery();
    virtual void ResetSubqueryFieldValues() {}
    virtual TKLDVariant *GetSubqueryFieldValue(std::int32_t) { return nullptr; }
    virtual bool IsAggregated();
    virtual bool IsAggregatedCountAll() { return false; }
    virtual void Init();
    virtual void Accumulate();
    virtual void SetCountAll(std::int64_t) {}
    virtual void AssignAO(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                          TKLDStorageCursor *ParentCursor);
    virtual void AssignCursor(TKLDStorageCursor *Cursor, TKLDExprRowSource *ParentQueryAO,
                              TKLDStorageCursor *ParentCursor);
    virtual void AssignCursorBuffer(unsigned char *Buffer, bool ApplyToParentQueryFields);
    // Appends the numbers of the fields this node and its children read from
    // the buffer AssignCursorBuffer binds them to (not the outer query's);
    // False when one of them reads more of that record than its fields.
    virtual bool CollectBufferFields(std::vector<std::int32_t> &FieldNos) const;
    // No record can make the node's evaluation raise an error.
    virtual bool CannotFail() const { return false; }
    // Appends the row tests that hold exactly when the node is true for the
    // record in Buffer (TKLDScanExpression::RowTests); False when there are none.
    virtual bool AppendRowTests(const unsigned char * /*Buffer*/, TKLDRowTests &) const { return false; }
    // Raises 30283 when there are no children or they have no common type.
    virtual TKLDAdvancedFieldType GetDataType();
    virtual std::int32_t GetDataSize();
    virtual std::int32_t GetPrecision() { return 0; }
    virtual bool CanBeAssigned(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                               TKLDStorageCursor *ParentCursor, bool ForHavingClause);
    // Index scans and join detection; only comparisons and IS [NOT] NULL answer.
    virtual bool CanUseIndex(std::int32_t, TKLDSearchCondition, const TKLDIndexDef &,
                             std::int32_t)
    {
        return false;
    }
    virtual void AddAsIndexScanCondition(TKLDScanSearchConditionArray &, const TKLDIndexDef &,
                                         TKLDExpression *)
    {
    }
    virtual void ExtendIndexScanCondition(TKLDScanSearchCondition &, const TKLDIndexDef &,
                                          TKLDExpression *)
    {
    }
    // After a CanUseIndex that answered false: whether the constant's value
    // alone refused the index (NULL, outside the column's type, failing to
    // compute), so that another value may be accepted.
    virtual bool IndexKeyRefused() const { return false; }
    // Writes again the key value this node gave Bound, from the constant's
    // current value, the operands and the index being those it was made
    // with; false when that value gives no key.
    virtual bool RefillIndexKey(TKLDScanSearchCondition &) { return false; }
    // An equality between a column of each side; only a comparison is one.
    // Found gets, for each column, the side that has it and its number
    // there (nullptr and -1 unless found by a look-up that unhides).
    struct TJoinColumns {
        const TKLDExprRowSource *In[2] = {nullptr, nullptr};
        std::int32_t No[2] = {-1, -1};
    };
    // Before, when given, holds for each column what its look-ups found at
    // the step before (where they unhid) and is set to what they find now.
    virtual bool IsJoinCondition(TKLDExprRowSource *, TKLDExprRowSource *, TJoinColumns &, TKLDFoundBefore *)
    {
        return false;
    }
    virtual void ReplacePseudonyms(std::span<const TKLDSelectListItem> SelectList);
    virtual bool CanBeUsedInGroupBy(std::string_view GroupByFields);

    // A field of the current query, alone or directly under UPPER or LOWER.
    static bool CanUseNodeAsField(const TKLDExprNode *Node);
    // A constant, a field of the outer query (constant while the inner one
    // runs), or +, -, * and / over those (a + 4 of the outer query).
    static bool CanUseNodeAsConst(const TKLDExprNode *Node);

    std::vector<std::unique_ptr<TKLDExprNode>> Children;
    TKLDDataOperator Operator;
    TKLDVariant Value;
    bool FCaseInsensitive;
    bool FPartialKey;

protected:
    // Gives Copy, a new node of this node's class, the operator, value,
    // flags and copies of the children: Copy, or nullptr when a child
    // cannot be copied.
    std::unique_ptr<TKLDExprNode> CopyInto(std::unique_ptr<TKLDExprNode> Copy) const;

    // Writes Key (already in the field's type; nullptr for NULL) as the next
    // key value of Bound, at the place of Field in its cursor's record
    // layout, and registers this node.
    void AddKeyValue(TKLDScanSearchCondition &Bound, const TKLDExprNodeField &Field,
                     const TKLDVariant *Key, TKLDExpression *Expression);
    // Writes Key (nullptr for NULL) at the place of Field in a key buffer.
    static void WriteKeyValue(unsigned char *Buffer, const TKLDExprNodeField &Field, const TKLDVariant *Key);
    // Starts a bound for an index: a key buffer of the field's cursor.
    static void StartBound(TKLDScanSearchCondition &Bound, const TKLDExprNodeField &Field,
                           const TKLDIndexDef &IndexDef, TKLDSearchCondition Condition,
                           bool PartialCompare);
    // The column of an index is Field's, names compared without regard to
    // case, and for the first column the index is not another session's.
    static bool IsIndexColumnOf(const TKLDExprNodeField &Field, std::int32_t IndexColumnNo,
                                const TKLDIndexDef &IndexDef, std::int32_t SessionID);

    // Wraps child Index in a CAST to Type, in place; returns the CAST node.
    TKLDExprNode *WrapChildInCast(std::size_t Index, TKLDAdvancedFieldType Type);
    // Index of Child among Children; raises when it is not one.
    std::size_t ChildIndex(const TKLDExprNode *Child) const;
    void SetLogicalResult(bool Result);
    void SetNullLogicalResult() { Value.Clear(bftLogical); }

private:
    std::int32_t FHeight = 1;
};

// The parts of a ";"-separated list, trimmed and upper-cased, in order.
void SplitFieldNames(std::string_view Text, std::vector<std::string> &List);

// The operator's text in messages: "=", "NOT LIKE", "COUNT(*)"..., or "unknown".
std::string OperatorDisplayName(TKLDDataOperator Op);

// "Unknown operator: '%s'" with the operator's display name.
[[noreturn]] void RaiseUnknownOperator(const TKLDNativeError &Error, TKLDDataOperator Op);
