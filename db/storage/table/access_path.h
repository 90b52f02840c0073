#pragma once
// How one search of a table reads: what restricts it (a key search, a
// Locate expression, the cursor's filters, its key range, the DISTINCT step)
// becomes a list of scan conditions; the conditions on one index are
// intersected, so that a contradiction is known before anything is read;
// then one range of one index (a start and maybe an end condition) or a full
// pass is chosen by the estimated number of pages to read.

#include "db/storage/common/native_errors.h"
#include "db/storage/table/navigation.h"

#include <cstdint>
#include <functional>
#include <vector>

class TKLDIndex;
class TKLDScanExpression;
class TKLDScanSearchCondition;
class TKLDScanSearchConditionArray;
class TKLDStorageCursor;
class TKLDTableData;

// The open index IndexID of the table; NilError when the table has no such index.
TKLDIndex &OpenTableIndex(TKLDTableData &Table, std::int32_t IndexID, const TKLDNativeError &NilError);

class TKLDIndexSearchInfo;

enum class TKLDKeyLookup : std::uint8_t { Found, Missing, NotUnique };

// Under the table's lock: the first record, in the order of Start's index,
// from bound Start to bound End (nil: Start's own range) that Accept (nil:
// any) takes, read into Buffer. NotUnique when Start is an equality but not
// over the whole of a unique index without a NULL, and nothing was looked
// for. Buffer is sized for the table's records and Cursor's layout; Info is
// the caller's, reset here.
TKLDKeyLookup FindInIndexRange(TKLDTableData &Table, TKLDStorageCursor &Cursor, const TKLDScanSearchCondition &Start,
                               const TKLDScanSearchCondition *End, TKLDIndexSearchInfo &Info,
                               std::vector<unsigned char> &Buffer, const std::function<bool(unsigned char *)> &Accept);

// Under the table's lock: each record whose key in Key's index equals Key
// (an scEqual bound over the index's first KeyFieldCount columns), in the
// index's order, read into Buffer and shown to Visit with its id. Buffer
// and Info as for FindInIndexRange.
void VisitIndexKey(TKLDTableData &Table, TKLDStorageCursor &Cursor, const TKLDScanSearchCondition &Key,
                   TKLDIndexSearchInfo &Info, std::vector<unsigned char> &Buffer,
                   const std::function<void(unsigned char *, const TKLDPageItemID &)> &Visit);

struct TKLDMergeTrace;

class TKLDAccessPath {
public:
    TKLDAccessPath(TKLDTableData &Table, TKLDStorageCursor &Cursor);

    // A FindKey condition (Condition other than scNone; 20258 without an
    // index on the cursor), the Locate expression and the cursor's two
    // filters as expression entries, the range ends and the DISTINCT step.
    void BuildScanConditions(TKLDScanSearchConditionArray &Array, bool GoForward,
                             TKLDScanExpression *Expression, TKLDSearchCondition Condition);
    // Intersects the index conditions of each index and drops duplicates;
    // Empty (and the array left as it was) when they contradict each other.
    void MergeConditions(TKLDScanSearchConditionArray &Array, bool &Empty, TKLDMergeTrace *Trace = nullptr);
    // An equality may not absorb a strict bound over more columns.
    static bool CanCombineConditions(const TKLDScanSearchCondition &C1,
                                     const TKLDScanSearchCondition &C2);
    // C1 becomes the intersection of both (Changed), or Empty, or both stay.
    // Order, when given, receives how C1's key compared with C2's (-1, 0, 1).
    void CombineConditions(TKLDScanSearchCondition &C1, const TKLDScanSearchCondition &C2,
                           bool &Changed, bool &Empty, int *Order = nullptr);
    bool ConditionsEqual(const TKLDScanSearchCondition &C1, const TKLDScanSearchCondition &C2);
    // With Trace, From gives each condition's place before the merge.
    void RemoveDuplicateConditions(TKLDScanSearchConditionArray &Array, TKLDMergeTrace *Trace = nullptr,
                                   const std::vector<std::size_t> *From = nullptr);

    // The search only counts the records of the cursor's view, wherever the
    // cursor stands: a full pass reads the whole table, and a range that its
    // own bounds decide is counted from its index entries, no record read.
    void SetCountOnly(bool CountOnly) { FCountOnly = CountOnly; }

    // The numbers of the start and end conditions, -1 for none (a full pass).
    // Costing a count takes each candidate's bounds out of their expressions
    // for a moment, and puts them back.
    void ChooseScanConditions(TKLDScanSearchConditionArray &Array, bool GoForward,
                              std::int32_t &ScanConditionNo, std::int32_t &ScanEndConditionNo);
    // Whether ChooseScanConditions decides without comparing or costing the
    // keys: no index condition, or one read directly.
    bool ChoiceIgnoresKeys(const TKLDScanSearchConditionArray &Array);
    // Pages read to scan the range of the start (and end) condition.
    double IndexScanCost(TKLDScanSearchConditionArray &Array, std::int32_t Start, std::int32_t End);
    // Pages read by a pass from the cursor's record (a count's: the first) to the end.
    double FullScanCost();
    // Whether the records of the range must be read and checked: a record
    // filter, or a condition besides the chosen two that is neither derived
    // from an expression nor an expression emptied by the choice.
    bool NeedRecordCheck(const TKLDScanSearchConditionArray &Array, std::int32_t Start,
                         std::int32_t End) const;
    // Unique or primary, or its first column is an autoincrement.
    bool IsIndexSelective(std::int32_t IndexID) const;

private:
    bool FindDirectIndexCondition(const TKLDScanSearchConditionArray &Array, std::int32_t &Start);
    void ChooseCheapestIndexScan(TKLDScanSearchConditionArray &Array, std::int32_t &Start, std::int32_t &End);
    // Whether the records of the range Start..End must be read: by a count,
    // only for what its bounds, out of their expressions, leave to test.
    bool RangeReadsRecords(TKLDScanSearchConditionArray &Array, std::int32_t Start, std::int32_t End);
    double PageDataSize() const;

    TKLDTableData &FTable;
    TKLDStorageCursor &FCursor;
    std::int32_t FSessionID;
    bool FCountOnly = false;
};
