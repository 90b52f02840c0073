#pragma once
// TKLDExpression: one tree of expression nodes, built from a dataset filter,
// a Locate, a field/operator/value triple, a condition or value inside an SQL
// statement, or a DEFAULT text; then evaluated, bound to cursors, operators
// or record buffers, and driven through its aggregates.
//
// The parser is recursive descent with backtracking over the lexer's token
// list. Outside text reaches it, so it is bounded: nesting deeper than
// KLDMaxExpressionNesting, trees higher than KLDMaxExpressionHeight and
// parses that would take more than KLDMaxExpressionParseSteps rule attempts
// are refused with an engine error instead of exhausting the stack or time.

#include "db/sql/data_operator.h"
#include "db/sql/expr_node.h"
#include "db/sql/expression_services.h"
#include "db/sql/lexer.h"
#include "db/sql/platform_variant.h"
#include "db/storage/table/scan_condition.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

class TKLDExprDataset;
class TKLDExprRowSource;
class TKLDStorageCursor;

inline constexpr std::int32_t KLDMaxExpressionNesting = 200;
inline constexpr std::int32_t KLDMaxExpressionHeight = 1000;
inline constexpr std::int64_t KLDMaxExpressionParseSteps = 2'000'000;

class TKLDExpression : public TKLDScanExpression {
public:
    TKLDExpression();
    // Takes ownership of an existing tree.
    explicit TKLDExpression(std::unique_ptr<TKLDExprNode> RootNode);
    TKLDExpression(const TKLDExpression &) = delete;
    TKLDExpression &operator=(const TKLDExpression &) = delete;
    ~TKLDExpression() override;
    // A statement's values, one expression each: kept blocks (block_pool.h).
    static void *operator new(std::size_t Bytes);
    static void operator delete(void *Block, std::size_t Bytes) noexcept;

    // KeyValues holds one value, or an array of one value per ";"-separated name.
    void ParseForLocate(TKLDStorageCursor *Cursor, std::string_view FieldNames,
                        const Variant &KeyValues, bool CaseInsensitive, bool PartialKey);
    void ParseForFilter(TKLDStorageCursor *Cursor, std::string_view Filter, bool CaseInsensitive,
                        bool PartialKey);
    void ParseForIsAnyRecordMatchCondition(TKLDStorageCursor *Cursor, const std::string &FieldName,
                                           TKLDDataOperator Operator, const TKLDVariant &Value);
    // Parse at the lexer's current token and leave it on the first token after.
    void ParseForBooleanExpression(TKLDExprDataset *Dataset, TKLDLexer &Lexer);
    // Leaves the expression empty when no value expression stands there.
    void ParseForValueExpression(TKLDExprDataset *Dataset, TKLDLexer &Lexer);
    // The same for a value of a VALUES list, most often a lone literal, which
    // needs neither the grammar's descent nor the dataset's names.
    void ParseForListedValue(TKLDExprDataset *Dataset, TKLDLexer &Lexer);
    void ParseForRowSubqueryExpression(TKLDExprDataset *Dataset, TKLDLexer &Lexer);
    // True when the whole text (UTF-8) is one value expression; never raises.
    bool ParseForDefaultValueExpression(std::string_view DefaultValue);

    // The root's value (owned by the node); a NULL becomes False unless
    // TrueFalseNullLogic. nullptr without a tree.
    TKLDVariant *GetValue(bool TrueFalseNullLogic);
    // Raises 30110 without a tree.
    bool GetResult() override;

    void ResetSubqueryFieldValues();
    TKLDVariant *GetSubqueryFieldValue(std::int32_t FieldNo);
    bool IsAggregated();
    bool IsAggregatedCountAll();
    void Init();
    void Accumulate();
    void SetCountAll(std::int64_t RecordCount);
    TKLDAdvancedFieldType GetDataType();
    std::int32_t GetDataSize();
    std::int32_t GetPrecision();

    void AssignAO(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                  TKLDStorageCursor *ParentCursor);
    void AssignCursor(TKLDStorageCursor *Cursor, TKLDExprRowSource *ParentQueryAO,
                      TKLDStorageCursor *ParentCursor);
    void AssignCursorBuffer(unsigned char *Buffer, bool ApplyToParentQueryFields) override;

    // No tree, or an AND whose parts were all taken away.
    bool IsEmpty() const override;
    bool CollectBufferFields(std::vector<std::int32_t> &FieldNos) const override;
    bool CannotFail() const override;
    bool RowTests(const unsigned char *Buffer, TKLDRowTests &Tests) const override;
    bool IsField() const;
    // Raises 30198 when the root is not a field.
    void GetFieldInfo(std::string &TableName, std::string &FieldName) const;
    bool IsFieldsExpression() const;
    // Flattens AND nodes under an AND root into the root.
    void MoveAndNodesToRoot();

    // Condition analysis. A condition whose root is an AND is a list of
    // independent parts (its children); any other root is one part.
    //
    // Makes Node a further part: the root when there is none.
    void AddNode(TKLDExprNode *Node) override;
    // Moves Expr's tree in as a further part; Expr is left empty.
    void AddAndMoveNodesFromExpression(TKLDExpression &Expr);
    // What the parts' column look-ups found at the last step of joining a
    // FROM list's tables one by one (see IsJoinCondition), by part.
    using TKLDJoinSteps = std::unordered_map<const TKLDExprNode *, std::array<TKLDFoundBefore, 2>>;
    // Takes out the equalities joining a column of AO1 with one of AO2 (in
    // either order) and lists each pair in written order; their number.
    // A part whose first operand is a column of a table for which
    // MayHaveTable, when given, is false is passed over without asking AO1
    // and AO2: the caller knows that neither has a table of that name.
    // Steps, given at each step of such a list, keeps the look-ups' answers
    // for the next.
    std::int32_t ExtractJoinConditions(TKLDExprRowSource *AO1, TKLDExprRowSource *AO2,
                                       std::vector<TKLDSelectListItem> &FieldList1,
                                       std::vector<TKLDSelectListItem> &FieldList2,
                                       const std::function<bool(std::string_view)> &MayHaveTable = {},
                                       TKLDJoinSteps *Steps = nullptr);
    // A reference to a select-list alias of a column becomes that column.
    void ReplacePseudonyms(std::span<const TKLDSelectListItem> SelectList);
    // Every field outside an aggregate is one of the ";"-separated fields.
    bool CanBeUsedInGroupBy(std::string_view GroupByFields);

    // Index scan bounds: parts under AND that compare a column with a
    // constant (or test it for NULL) give one bound per index they serve.
    void CreateIndexScanConditions(TKLDIndexDefs &IndexDefs,
                                   TKLDScanSearchConditionArray &ScanConditions,
                                   std::int32_t SessionID) override;
    void TryCreateIndexScanConditionsFromNode(TKLDExprNode *Node, TKLDIndexDefs &IndexDefs,
                                              TKLDScanSearchConditionArray &ScanConditions,
                                              std::int32_t SessionID);
    bool ExtendMultiFieldIndexCondition(TKLDScanSearchCondition &ScanCondition,
                                        TKLDIndexDefs &IndexDefs) override;
    bool ExtendMultiFieldIndexConditionFromNode(TKLDExprNode *Node,
                                                TKLDScanSearchCondition &ScanCondition,
                                                const TKLDIndexDef &IndexDef);
    bool BoundsFollowValues() const override { return !FBoundRefusedForValue; }
    bool RefillIndexScanCondition(TKLDScanSearchCondition &Bound, std::int32_t Part) override;
    // The removed nodes are not freed: the scan gives them back with AddNode.
    void RemoveExtractedNodes(TKLDScanSearchConditionArray &ScanConditions,
                              std::int32_t ScanConditionNo, std::int32_t ScanEndConditionNo) override;

    // A copy of a parsed expression (see TKLDExprNode::Clone); nullptr when
    // a node cannot be copied or a scan holds parts of it.
    std::unique_ptr<TKLDExpression> Clone() const;

    TKLDExprNode *Root() const { return FRootExprNode.get(); }
    std::unique_ptr<TKLDExprNode> ReleaseRoot() { return std::move(FRootExprNode); }

    TKLDLexer *LLex = nullptr;
    TToken Token;
    TKLDStorageCursor *LCursor = nullptr;
    TKLDExprDataset *LDataset = nullptr;
    bool FCaseInsensitive = false;
    // A trailing "*" on a compared string constant means "begins with".
    bool FPartialKey = false;
    bool F3ValueLogic = true;
    bool FInMemory = false;
    std::string FDatabaseName;
    std::string FSessionName;

private:
    class TParser;

    void SetRoot(std::unique_ptr<TKLDExprNode> Root);
    void CopyDatasetNames(TKLDExprDataset *Dataset);
    // Takes Node, a part of And, out for a scan, keeping its place.
    void TakeOut(TKLDExprNode &And, TKLDExprNode *Node);
    // How many parts of And written before Place are out.
    std::size_t OutBefore(const TKLDExprNode *And, std::size_t Place) const;

    std::unique_ptr<TKLDExprNode> FRootExprNode;
    // A part out for a scan: the AND it came from and its place there as
    // written.
    struct TTakenOut {
        TKLDExprNode *Node;
        TKLDExprNode *And;
        std::size_t Place;
    };
    std::vector<TTakenOut> FTakenOut;
    // A part refused an index for its constant's value in the bounds made
    // since the last CreateIndexScanConditions.
    bool FBoundRefusedForValue = false;
    // The lexer of a filter or DEFAULT text, kept for the tree's life.
    std::unique_ptr<TKLDLexer> FOwnLexer;
};

// The value of a literal token (a number or a quoted text) as the parse
// gives it to a constant; False for a text the parse raises at.
bool ReadLiteralValue(TTokenType Type, const std::string &Text, TKLDVariant &Value);
