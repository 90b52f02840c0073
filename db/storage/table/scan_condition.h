#pragma once
// The entries of a scan plan: filter expressions still to be evaluated and
// bounds on indexes, some derived from those expressions. The storage engine
// sees the SQL layer's expressions only through TKLDScanExpression, which the
// SQL layer's expression class implements.

#include "db/storage/table/index.h"
#include "db/storage/table/navigation.h"
#include "db/storage/table/row_filter.h"

#include <cstdint>
#include <memory>
#include <vector>

class TKLDExprNode;  // a node of an SQL expression tree
class TKLDIndexDefs; // the index definitions of a table
class TKLDScanSearchCondition;
class TKLDScanSearchConditionArray;

class TKLDScanExpression {
public:
    virtual ~TKLDScanExpression() = default;

    // Binds the fields of the scanned table to a record buffer of it.
    virtual void AssignCursorBuffer(unsigned char *Buffer, bool ApplyToParentQueryFields) = 0;
    // Whether the condition holds for the bound record (NULL is false).
    virtual bool GetResult() = 0;
    // Nothing left to test: no condition, or every part taken out for a scan.
    virtual bool IsEmpty() const = 0;
    // Appends the numbers of the fields the condition reads from the bound
    // record; False when it may read more of the record than those.
    virtual bool CollectBufferFields(std::vector<std::int32_t> &) const { return false; }
    // No record of the table can make the test raise an error, so that the
    // records may be tested in any order with the same outcome.
    virtual bool CannotFail() const { return false; }
    // Appends tests that together hold exactly when the condition does for
    // the record in Buffer, to which it is bound; False when the condition
    // is more than an AND of comparisons of that kind (row_filter.h).
    virtual bool RowTests(const unsigned char * /*Buffer*/, TKLDRowTests &) const { return false; }

    // Appends to ScanConditions one bound (first index column, created from
    // this expression, with its node registered) for each usable pair of a
    // condition of the expression and an index.
    virtual void CreateIndexScanConditions(TKLDIndexDefs &IndexDefs,
                                           TKLDScanSearchConditionArray &ScanConditions,
                                           std::int32_t SessionID) = 0;
    // Widens the bound on the index IndexDefs holds under ScanCondition.IndexID
    // by one more column; false when the bound covers every column already or
    // no condition of the expression fits.
    virtual bool ExtendMultiFieldIndexCondition(TKLDScanSearchCondition &ScanCondition,
                                                TKLDIndexDefs &IndexDefs) = 0;
    // Takes out of the expression the nodes the two chosen bounds stand for.
    virtual void RemoveExtractedNodes(TKLDScanSearchConditionArray &ScanConditions,
                                      std::int32_t ScanConditionNo,
                                      std::int32_t ScanEndConditionNo) = 0;
    // Puts a node taken out by RemoveExtractedNodes back.
    virtual void AddNode(TKLDExprNode *Node) = 0;

    // Whether the bounds made since the last CreateIndexScanConditions would
    // be made alike for other values of the conditions' constant sides (an
    // outer query's columns): no condition was refused an index for its
    // constant's value alone.
    virtual bool BoundsFollowValues() const { return false; }
    // Writes again key column Part of Bound, which this expression made over
    // the same indexes, from its constant's current value; false when that
    // value gives no key (the bounds are then made anew).
    virtual bool RefillIndexScanCondition(TKLDScanSearchCondition &, std::int32_t) { return false; }
};

class TKLDScanSearchCondition {
public:
    // With ExternalKeyRecordBuffer the key buffer belongs to the caller and is never freed here.
    explicit TKLDScanSearchCondition(bool ExternalKeyRecordBuffer = false);
    TKLDScanSearchCondition(const TKLDScanSearchCondition &) = delete;
    TKLDScanSearchCondition &operator=(const TKLDScanSearchCondition &) = delete;
    ~TKLDScanSearchCondition();

    void ClearKeyRecordBuffer();
    // Copies everything; the key buffer becomes a private copy (never external).
    void Assign(const TKLDScanSearchCondition &Source);

    TKLDScanExpression *Expression = nullptr; // an expression entry
    TKLDSearchCondition Condition = scNone;   // a bound
    unsigned char *KeyRecordBuffer = nullptr; // laid out as a record of the table
    std::int32_t KeyRecordBufferSize = 0;
    std::int32_t KeyFieldCount = 0;
    std::int32_t IndexID = -1;
    bool CreatedFromExpression = false;
    // Parallel lists: the expressions the bound was taken from and their nodes.
    std::vector<TKLDScanExpression *> ParentExpressions;
    std::vector<TKLDExprNode *> ParentExpressionNodes;
    bool FExternalKeyRecordBuffer;
    // The last string key of the bound compares as a prefix.
    bool PartialCompare = false;
};

class TKLDScanSearchConditionArray {
public:
    TKLDScanSearchConditionArray() = default;
    TKLDScanSearchConditionArray(const TKLDScanSearchConditionArray &) = delete;
    TKLDScanSearchConditionArray &operator=(const TKLDScanSearchConditionArray &) = delete;

    std::int32_t Count() const { return static_cast<std::int32_t>(Items.size()); }

    void AddExpression(TKLDScanExpression *Expression);
    // Appends a copy; raises 10388 for a condition with neither expression nor index.
    void AddCondition(const TKLDScanSearchCondition &ScanSearchCondition);
    // The same, taking the condition's own key buffer instead of copying it.
    void AddCondition(TKLDScanSearchCondition &&ScanSearchCondition);
    // Raises 10413 for a number out of range, 10414 for an empty entry.
    void Delete(std::int32_t ItemNo);

    // The steps of a scan plan, in this order; -1 stands for no chosen condition.
    void CreateIndexScanConditionsFromExpressions(TKLDIndexDefs &IndexDefs, std::int32_t SessionID);
    void RemoveUnusedConditionsCreatedFromExpressions(std::int32_t &ScanConditionNo,
                                                      std::int32_t &ScanEndConditionNo);
    void ExtractChosenConditionsFromExpressions(std::int32_t ScanConditionNo,
                                                std::int32_t ScanEndConditionNo);
    void ReturnExtractedConditionsToExpressions(std::int32_t ScanConditionNo,
                                                std::int32_t ScanEndConditionNo);

    std::vector<std::unique_ptr<TKLDScanSearchCondition>> Items;
};

// What a navigation plan of a cursor was built from, besides the expressions'
// own contents: the same key means the same conditions.
struct TKLDScanPlanKey {
    const void *Table = nullptr;
    TKLDScanExpression *Filter = nullptr;
    TKLDScanExpression *SQLFilter = nullptr;
    const unsigned char *RangeStart = nullptr;
    const unsigned char *RangeEnd = nullptr;
    std::int32_t IndexID = -1;
    std::int32_t IndexCount = 0;
    std::int32_t RangeStartKeyFieldCount = 0;
    std::int32_t RangeEndKeyFieldCount = 0;
    bool RangeStartExclusive = false;
    bool RangeEndExclusive = false;
    bool GoForward = true;

    bool operator==(const TKLDScanPlanKey &) const = default;
};

// The conditions of a pass through a cursor's view, built, merged and chosen
// when the pass starts and reused by each of its steps.
struct TKLDScanPlan {
    TKLDScanPlanKey Key;
    // The range ends' contents when the plan was built.
    std::vector<unsigned char> RangeStartKey, RangeEndKey;
    TKLDScanSearchConditionArray Conditions;
    std::int32_t Start = -1, End = -1;
    // The conditions contradict each other.
    bool Empty = false;
    // The table's memory record size, measured by the pass's first step.
    std::int32_t RecordSize = 0;
    // The number of the cursor's recipe that takes the plan back when the
    // pass ends, 0 for none.
    std::uint32_t RecipeNo = 0;
    // Where the last step of a pass in record order through an index on one
    // value stopped, and on which record, in which state of the table: the
    // next step from that record goes on from there while nothing changed.
    std::unique_ptr<TKLDIndexSearchInfo> Step;
    const TKLDIndex *StepIndex = nullptr;
    TKLDPageItemID StepRecord{};
    std::int32_t StepTableState = 0;
    // The row tests that stand for the conditions' expressions, when
    // HasRowTests: made by the first step of the pass that needs them.
    bool RowTestsMade = false;
    bool HasRowTests = false;
    TKLDRowTests RowTests;
    // The mark the record manager left when it last checked RowTests
    // against its stored layout (TKLDNavigationInfo::RowTestsMark): the
    // steps of a pass are not checked again. 0 once the tests are made anew.
    std::uint64_t RowTestsMark = 0;
    // The fields a step in storage order reads of each record, when
    // HasFieldsTested: found by the first step that asks.
    bool FieldsTestedMade = false;
    bool HasFieldsTested = false;
    std::vector<std::int32_t> FieldsTested;
    // Whether no test left to the records, the chosen conditions taken out,
    // can raise: found by the first step that takes them out.
    bool ResidualKnown = false;
    bool ResidualCannotFail = false;
};

// The key comparisons of a merge, between conditions named by their place
// before it: while the merge kept every condition's own key and kind and
// dropped no duplicate, another merge of the same conditions whose
// comparisons all come out alike ends alike but for the keys.
struct TKLDMergeTrace {
    struct TStep {
        std::int32_t First, Second, Columns;
        int Order; // -1, 0, 1, or KUnequal
    };
    static constexpr int KUnequal = 2;
    std::vector<TStep> Steps;
    // The place before the merge of each index condition after it.
    std::vector<std::size_t> From;
    bool KeysKept = true;
};

// The bounds an SQL filter made for a cursor, before they were merged and
// chosen: the filter's next run (the subquery's next outer row) writes its
// new values into their keys instead of making them again. When the merge
// kept every bound's own key and the choice took every bound left, the
// last plan itself is kept: the next run writes its keys, checks that the
// merge's comparisons and the choice come out alike, and reads by it.
// What an index covers, and how.
struct TKLDIndexShape {
    TKLDIndexType Type = itBTree;
    bool Unique = false;
    bool Primary = false;
    std::vector<TKLDIndexColumn> Columns;
};

struct TKLDScanRecipe {
    TKLDScanPlanKey Key;
    // The table's indexes when the bounds were made, and what each covers:
    // the covers are compared again by the first scan of a cursor that took
    // the recipe from another (ShapeChecked false).
    std::vector<std::int32_t> IndexIDs;
    std::vector<TKLDIndexShape> IndexShapes;
    bool ShapeChecked = true;
    TKLDScanSearchConditionArray Conditions;
    std::uint32_t No = 0;
    bool PlanKept = false;
    TKLDMergeTrace Merge;
    // The choice costed the keys: it is made again.
    bool ChoiceCompared = false;
    std::unique_ptr<TKLDScanPlan> Plan;
};
