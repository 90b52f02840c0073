// The record access of TKLDTableData shared by every storage engine: moving
// a cursor through its view, Locate, FindKey, record counts and numbers, and
// the unique-key check. Every search goes through TTableScan: conditions are
// built and merged, an access path is chosen (access_path.h) and carried out
// by one of four scans; a complete scan fills the cursor's record bitmap.

#include "db/storage/table/table_data.h"

#include "db/storage/table/access_path.h"
#include "db/storage/common/exception.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/table/index_position_cache.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/record_bitmap.h"
#include "db/storage/table/saved_position.h"
#include "db/storage/table/scan_condition.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/table_lock.h"

#include <algorithm>
#include <functional>
#include <cstring>
#include <optional>
#include <utility>

namespace {

TKLDIndexManager &IndexesOf(const TKLDTableData &Table)
{
    auto *manager = Table.IndexManager() ? Table.IndexManager()->AsIndexManager() : nullptr;
    if (!manager)
        throw EKLDException(kErrNilPointerInIndexesOf);
    return *manager;
}

std::int32_t TableRecordSize(const TKLDTableData &Table)
{
    // Kept by the field manager whenever the definitions change.
    return Table.FieldManager()->MemoryRecordBufferSize();
}

// Large enough for a record of the table and for the cursor's own layout.
std::int32_t ScanBufferSize(const TKLDTableData &Table, const TKLDStorageCursor &Cursor)
{
    return std::max(TableRecordSize(Table), Cursor.FRecordBufferSize);
}

TKLDRecordBitmap &BitmapOf(TKLDTableData &Table, TKLDStorageCursor &Cursor)
{
    if (!Cursor.FRecordBitmap)
        Cursor.FRecordBitmap = std::make_unique<TKLDRecordBitmap>(&Table);
    return *Cursor.FRecordBitmap;
}

std::unique_ptr<TKLDIndexPositionCache> NewPositionCache()
{
    return std::make_unique<TKLDIndexPositionCache>(
        TKLDIndexPositionCache::KeyPathPtr(new TKLDKeyPath, [](TKLDKeyPath *p) { delete p; }));
}

TKLDIndexPositionCache *PositionCacheOf(TKLDStorageCursor &Cursor)
{
    if (!Cursor.FIndexPositionCache)
        Cursor.FIndexPositionCache = NewPositionCache();
    return Cursor.FIndexPositionCache.get();
}

// Next or prior through an index reads in index order; everything else by
// record id in physical order.
void ReadRecord(TKLDTableData &Table, std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo,
                std::int32_t TableState, TKLDIndexPositionCache *IndexPositionCache)
{
    if (!Table.RecordManager())
        throw EKLDException(kErrNilPointerInReadRecord);
    if (!Table.IndexManager())
        throw EKLDException(kErrNilPointerInIndexesOf);
    if (!NavigationInfo.RecordBuffer)
        throw EKLDException(kErrNilPointerInReadRecord2);
    if (NavigationInfo.IndexID != -1 && NavigationInfo.GetRecordMode != grmCurrent)
        IndexesOf(Table).GetRecordBuffer(SessionID, NavigationInfo, IndexPositionCache, TableState);
    else
        Table.RecordManager()->GetRecordBuffer(SessionID, NavigationInfo);
}

bool ReadByID(TKLDTableData &Table, std::int32_t SessionID, const TKLDPageItemID &RecordID,
              unsigned char *Buffer)
{
    TKLDNavigationInfo nav;
    nav.GetRecordMode = grmCurrent;
    nav.RecordID = RecordID;
    nav.RecordBuffer = Buffer;
    ReadRecord(Table, SessionID, nav, Table.RecordManager()->TableState(), nullptr);
    return nav.GetRecordResult == grrOK;
}

[[noreturn]] void RaiseNoPosition(const TKLDNativeError &Error, std::int32_t IndexID, const TKLDPageItemID &RecordID)
{
    throw EKLDException(Error, {IndexID, RecordID.PageNo, RecordID.PageItemNo});
}

// The dataset's record filter, shown a copy of the record with its id at the
// bookmark offset.
bool PassesRecordFilter(TKLDTableData &Table, TKLDStorageCursor &Cursor,
                        const TKLDPageItemID &RecordID, const unsigned char *RecordBuffer)
{
    if (!Cursor.FilterRecord)
        return true;
    unsigned char *copy = Cursor.AllocateRecordBuffer();
    struct TFree {
        TKLDStorageCursor &C;
        unsigned char *&B;
        ~TFree() { C.FreeRecordBuffer(B); }
    } release{Cursor, copy};
    std::memcpy(copy, RecordBuffer,
                static_cast<std::size_t>(std::min(Cursor.FRecordBufferSize, TableRecordSize(Table))));
    constexpr std::int32_t idSize = 6;
    if (Cursor.FBookmarkOffset >= 0 && Cursor.FBookmarkOffset + idSize <= Cursor.FRecordBufferSize) {
        std::memcpy(copy + Cursor.FBookmarkOffset, &RecordID.PageNo, 4);
        std::memcpy(copy + Cursor.FBookmarkOffset + 4, &RecordID.PageItemNo, 2);
    }
    const bool accepted = Cursor.FilterRecord(copy);
    Table.ClearBlobsCacheInRecordBuffer(copy);
    return accepted;
}

bool IsConditionMet(TKLDTableData &Table, const TKLDScanSearchCondition &Condition,
                    const unsigned char *RecordBuffer)
{
    if (Condition.Condition == scNone)
        return false;
    const int cmp = OpenTableIndex(Table, Condition.IndexID, kErrPointerNilInReadChainTable)
                        .CompareRecordBuffersByIndex(RecordBuffer, Condition.KeyRecordBuffer, Condition.KeyFieldCount);
    switch (Condition.Condition) {
    case scEqual: return cmp == 0;
    case scLower: return cmp < 0;
    case scGreater: return cmp > 0;
    case scLowerEqual: return cmp <= 0;
    case scGreaterEqual: return cmp >= 0;
    default: return false;
    }
}

// The nodes of the chosen conditions are out of their expressions for the
// scan, so that they are not tested twice, and go back whatever happens.
class TExtractedConditions {
public:
    TExtractedConditions(TKLDScanSearchConditionArray &Array, std::int32_t Start, std::int32_t End)
        : FArray(Array), FStart(Start), FEnd(End)
    {
        FArray.ExtractChosenConditionsFromExpressions(FStart, FEnd);
    }
    TExtractedConditions(const TExtractedConditions &) = delete;
    TExtractedConditions &operator=(const TExtractedConditions &) = delete;
    ~TExtractedConditions() { FArray.ReturnExtractedConditionsToExpressions(FStart, FEnd); }

private:
    TKLDScanSearchConditionArray &FArray;
    std::int32_t FStart, FEnd;
};

// The plan's estimates and the scan only read the indexes: a range costed
// by its two ends is not searched again to be read.
struct TReadOnlySearches {
    TKLDBaseIndexManager *Indexes;
    explicit TReadOnlySearches(TKLDBaseIndexManager *I) : Indexes(I)
    {
        if (Indexes)
            Indexes->BeginReadOnlySearches();
    }
    TReadOnlySearches(const TReadOnlySearches &) = delete;
    TReadOnlySearches &operator=(const TReadOnlySearches &) = delete;
    ~TReadOnlySearches()
    {
        if (Indexes)
            Indexes->EndReadOnlySearches();
    }
};

class TTableScan {
public:
    TTableScan(TKLDTableData &Table, TKLDStorageCursor &Cursor)
        : FTable(Table), FCursor(Cursor), FSessionID(Cursor.SessionID())
    {
    }

    TKLDGetRecordResult Navigate(TKLDGetRecordMode Mode, bool FillBitmap);
    // The one search behind navigation, Locate, FindKey and bitmap building.
    // With FoundWhole, a caller that reads the found record whole next is
    // told whether the cursor's scan buffer already holds it so.
    bool Search(TKLDScanExpression *Expression, TKLDSearchCondition Condition, bool FillBitmap,
                TKLDRecordBitmap *Bitmap, bool GoForward, bool Restart,
                TKLDPageItemID &FoundRecordID, bool *FoundWhole = nullptr);
    void ResetBitmap(TKLDRecordBitmap &Bitmap, std::int32_t IndexID) const;
    // The records of a view in storage order that one index range holds
    // whole, nothing else tested, counted from the index alone; nullopt for
    // any other view.
    std::optional<std::int64_t> CountIndexRange();
    // The position of a record in the cursor's index, read by its id.
    bool IndexPositionOf(const TKLDPageItemID &RecordID, TKLDKeyPath &Position);
    // The records a view in storage order sees, found in one pass with its
    // tests as the pass that builds its bitmap, in storage order; the
    // bitmap is neither read nor built.
    void CollectView(std::vector<TKLDPageItemID> &IDs);

private:
    // Where a pass that fills a bitmap also lists the records it shows.
    std::vector<TKLDPageItemID> *FCollected = nullptr;
    struct TScanRequest {
        TKLDScanSearchConditionArray &Conditions;
        std::int32_t Start, End;
        unsigned char *Buffer;
        bool FillBitmap;
        TKLDRecordBitmap *Bitmap;
        bool GoForward, Restart;
        // Taken out when the scan first needs the expressions without them.
        std::optional<TExtractedConditions> *Extracted;
        bool Prepared = false;
        // The table's memory record size.
        std::int32_t RecordSize = 0;
        // The plan kept for the pass's next step, nullptr for one used once.
        TKLDScanPlan *Plan = nullptr;
        // The row tests that say all the expressions test, or nullptr;
        // the plan's, or those of a request without one.
        const TKLDRowTests *RowTests = nullptr;
        TKLDRowTests OwnRowTests{};
        // The caller reads the found record whole next; FoundWhole: the
        // buffer holds it so.
        bool WantWhole = false;
        bool FoundWhole = false;
        const TKLDScanSearchCondition *StartCondition() const
        {
            return Start >= 0 ? Conditions.Items[static_cast<std::size_t>(Start)].get() : nullptr;
        }
        const TKLDScanSearchCondition *EndCondition() const
        {
            return End >= 0 ? Conditions.Items[static_cast<std::size_t>(End)].get() : nullptr;
        }
    };

    TKLDScanPlanKey PlanKey(bool GoForward) const;
    bool SameRangeKeys(const TKLDScanPlan &Plan) const;
    // Conditions built, merged and chosen; nothing chosen when Empty. A
    // plan for CountOnly is chosen for a count of the view (SetCountOnly).
    std::unique_ptr<TKLDScanPlan> BuildPlan(const TKLDScanPlanKey &Key, bool GoForward,
                                            TKLDScanExpression *Expression, TKLDSearchCondition Condition,
                                            bool CountOnly = false);
    // The SQL filter's bounds from the cursor's recipe, refilled with the
    // current values; false (the recipe dropped) when they must be made anew.
    bool ConditionsFromRecipe(const TKLDScanPlanKey &Key, TKLDScanSearchConditionArray &Conditions);
    // Keeps the unmerged conditions of Key as the cursor's recipe when the
    // SQL filter alone made them and would make them alike for other values.
    void KeepRecipe(const TKLDScanPlanKey &Key, const TKLDScanSearchConditionArray &Conditions);
    // The plan the cursor's recipe kept, its keys refilled; nullptr when
    // there is none or a value gives no key (the recipe then dropped).
    std::unique_ptr<TKLDScanPlan> PlanFromRecipe(const TKLDScanPlanKey &Key, bool CountOnly);
    // The recipe was made on the table's indexes as they stand.
    bool RecipeFits(TKLDScanRecipe &Recipe, const TKLDScanPlanKey &Key) const;
    std::vector<TKLDIndexShape> IndexShapes() const;
    // Whether the next outer row of an SQL filter reads by the index range
    // Plan chose for an earlier one, though the costs of its new keys might
    // choose another range or none. In storage order, every choice finds the
    // same records in the same order, and no test that could be left to the
    // records raises: only the first choice's cost is ever compared.
    bool KeepsChoice(const TKLDScanPlan &Plan) const
    {
        return FCursor.FSQLFilterReadsOuterRow && FCursor.FIndexID == -1 && !FCursor.FilterRecord &&
               !FCursor.IsDistinctApplied() && Plan.Start >= 0 && Plan.ResidualKnown && Plan.ResidualCannotFail;
    }
    // Writes the keys of the bounds made from the SQL filter from its current values.
    static bool RefillConditions(TKLDScanSearchConditionArray &Conditions);
    std::vector<std::int32_t> IndexIDs() const;
    bool FindInBitmap(bool Restart, TKLDRecordBitmap &Bitmap, bool GoForward,
                      TKLDPageItemID &FoundRecordID);
    // The plan's last step found the current record by a whole unique key,
    // in a table unchanged since: a step forward finds nothing.
    bool IsPastUniqueStep(const TKLDScanPlan &Plan);
    bool IsLargerThanCache() const;
    // Every condition is an expression that cannot fail, and the cursor has
    // neither a record filter, DISTINCT nor an index order.
    bool AllConditionsCannotFail(const TKLDScanSearchConditionArray &Conditions) const;
    bool ScanWithChosenConditions(TScanRequest &Request, TKLDPageItemID &FoundRecordID);
    // Takes the chosen conditions out of their expressions and binds these
    // to the scan buffer, once per request.
    static void PrepareExpressions(TScanRequest &Request);
    bool ScanTable(TScanRequest &Request, TKLDPageItemID &FoundRecordID);
    bool ScanIndexInIndexOrder(TScanRequest &Request, TKLDPageItemID &FoundRecordID);
    bool ScanIndexInPhysicalOrder(TScanRequest &Request, TKLDPageItemID &FoundRecordID);
    bool ScanIndexInOtherOrder(TScanRequest &Request, TKLDPageItemID &FoundRecordID);
    bool IsRecordMatching(const TScanRequest &Request, const TKLDPageItemID &RecordID,
                          const unsigned char *RecordBuffer);
    // No condition the records are tested on, past the index range, can raise.
    bool TestsCannotFail(const TScanRequest &Request) const;
    // The fields IsRecordMatching reads of a record, when it reads nothing
    // else of it (neither a record filter nor a key comparison) and none is a
    // BLOB; False otherwise.
    bool FieldsTested(const TScanRequest &Request, std::vector<std::int32_t> &FieldNos) const;
    // Those fields: the plan's, found once for its pass, or found in Own for
    // a request without a plan; nullptr when FieldsTested has none.
    const std::vector<std::int32_t> *TestedFields(const TScanRequest &Request, std::vector<std::int32_t> &Own) const;
    // A blank search info of the index: the cursor's spare when that index
    // made it, else a new one.
    std::unique_ptr<TKLDIndexSearchInfo> SearchInfoOf(const TKLDIndex &Index);
    void KeepSpareSearchInfo(const TKLDIndex &Index, std::unique_ptr<TKLDIndexSearchInfo> Info);
    bool NeedRecordCheck(const TScanRequest &Request) const
    {
        return TKLDAccessPath(FTable, FCursor).NeedRecordCheck(Request.Conditions, Request.Start,
                                                               Request.End);
    }

    TKLDTableData &FTable;
    TKLDStorageCursor &FCursor;
    std::int32_t FSessionID;
};

void TTableScan::ResetBitmap(TKLDRecordBitmap &Bitmap, std::int32_t IndexID) const
{
    Bitmap.Clear();
    Bitmap.SetTableState(FTable.RecordManager()->TableState());
    Bitmap.SetIndexBased(IndexID != -1);
}

bool TTableScan::IndexPositionOf(const TKLDPageItemID &RecordID, TKLDKeyPath &Position)
{
    const TKLDScopedBuffer buffer(ScanBufferSize(FTable, FCursor));
    return ReadByID(FTable, FSessionID, RecordID, buffer.get()) &&
           OpenTableIndex(FTable, FCursor.FIndexID, kErrPointerNilInIndexPositionOf)
               .GetIndexPosition(FSessionID, RecordID, buffer.get(), &Position);
}

TKLDGetRecordResult TTableScan::Navigate(TKLDGetRecordMode Mode, bool FillBitmap)
{
    const bool restricted = FCursor.IsViewRestricted();
    if (Mode != grmCurrent && restricted) {
        const bool next = Mode == grmNext;
        // Past the end in the direction asked there is nothing to find.
        if (next ? FCursor.LastPosition : FCursor.FirstPosition)
            return next ? grrEOF : grrBOF;
        TKLDPageItemID found;
        bool whole = false;
        if (!Search(nullptr, scNone, FillBitmap, &BitmapOf(FTable, FCursor), next,
                    FCursor.FirstPosition || FCursor.LastPosition, found, &whole))
            return next ? grrEOF : grrBOF;
        // The scan read the record whole into its buffer, the same bytes a
        // read by its id would give: no second read.
        const auto size = static_cast<std::size_t>(TableRecordSize(FTable));
        if (whole && FCursor.FScanBuffer.size() >= size) {
            std::memcpy(FCursor.FCurrentRecordBuffer, FCursor.FScanBuffer.data(), size);
            FCursor.CurrentRecordID = found;
            FCursor.FirstPosition = FCursor.LastPosition = false;
            return grrOK;
        }
        TKLDNavigationInfo nav;
        nav.RecordID = found;
        nav.RecordBuffer = FCursor.FCurrentRecordBuffer;
        ReadRecord(FTable, FSessionID, nav, FTable.RecordManager()->TableState(), nullptr);
        if (nav.GetRecordResult == grrOK) {
            FCursor.CurrentRecordID = found;
            FCursor.FirstPosition = FCursor.LastPosition = false;
        }
        return nav.GetRecordResult;
    }
    TKLDNavigationInfo nav;
    nav.GetRecordMode = Mode;
    nav.IndexID = FCursor.FIndexID;
    nav.RecordID = FCursor.CurrentRecordID;
    nav.RecordBuffer = FCursor.FCurrentRecordBuffer;
    nav.FirstPosition = FCursor.FirstPosition;
    nav.LastPosition = FCursor.LastPosition;
    ReadRecord(FTable, FSessionID, nav, FTable.RecordManager()->TableState(), PositionCacheOf(FCursor));
    if (nav.GetRecordResult == grrOK && restricted && !FTable.IsRecordAccepted(FCursor))
        return grrError;
    FCursor.CurrentRecordID = nav.RecordID;
    FCursor.FirstPosition = nav.FirstPosition;
    FCursor.LastPosition = nav.LastPosition;
    return nav.GetRecordResult;
}

TKLDScanPlanKey TTableScan::PlanKey(bool GoForward) const
{
    TKLDScanPlanKey key;
    key.Table = &FTable;
    key.Filter = FCursor.FFilterExpression;
    key.SQLFilter = FCursor.FSQLFilterExpression;
    key.RangeStart = FCursor.FRangeStartBuffer;
    key.RangeEnd = FCursor.FRangeEndBuffer;
    key.IndexID = FCursor.FIndexID;
    key.IndexCount = FTable.IndexManager()->IndexDefs().GetCount();
    key.RangeStartKeyFieldCount = FCursor.FRangeStartKeyFieldCount;
    key.RangeEndKeyFieldCount = FCursor.FRangeEndKeyFieldCount;
    key.RangeStartExclusive = FCursor.FRangeStartExclusive;
    key.RangeEndExclusive = FCursor.FRangeEndExclusive;
    key.GoForward = GoForward;
    return key;
}

std::vector<unsigned char> CopyOfKey(const unsigned char *Buffer, std::int32_t Size)
{
    if (!Buffer || Size <= 0)
        return {};
    return {Buffer, Buffer + Size};
}

bool SameKey(const std::vector<unsigned char> &Copy, const unsigned char *Buffer, std::int32_t Size)
{
    if (!Buffer || Size <= 0)
        return Copy.empty();
    return Copy.size() == static_cast<std::size_t>(Size) &&
           std::memcmp(Copy.data(), Buffer, Copy.size()) == 0;
}

bool TTableScan::SameRangeKeys(const TKLDScanPlan &Plan) const
{
    return SameKey(Plan.RangeStartKey, FCursor.FRangeStartBuffer, FCursor.FKeyBufferSize) &&
           SameKey(Plan.RangeEndKey, FCursor.FRangeEndBuffer, FCursor.FKeyBufferSize);
}

std::unique_ptr<TKLDScanPlan> TTableScan::BuildPlan(const TKLDScanPlanKey &Key, bool GoForward,
                                                    TKLDScanExpression *Expression, TKLDSearchCondition Condition,
                                                    bool CountOnly)
{
    if (std::unique_ptr<TKLDScanPlan> kept = PlanFromRecipe(Key, CountOnly))
        return kept;
    auto plan = std::make_unique<TKLDScanPlan>();
    plan->Key = Key;
    plan->RangeStartKey = CopyOfKey(FCursor.FRangeStartBuffer, FCursor.FKeyBufferSize);
    plan->RangeEndKey = CopyOfKey(FCursor.FRangeEndBuffer, FCursor.FKeyBufferSize);
    TKLDScanSearchConditionArray &conditions = plan->Conditions;
    TKLDAccessPath path(FTable, FCursor);
    path.SetCountOnly(CountOnly);
    if (!ConditionsFromRecipe(Key, conditions)) {
        path.BuildScanConditions(conditions, GoForward, Expression, Condition);
        conditions.CreateIndexScanConditionsFromExpressions(FTable.IndexManager()->IndexDefs(), FSessionID);
        KeepRecipe(Key, conditions);
    }
    TKLDScanRecipe *recipe = FCursor.FScanRecipe.get();
    TKLDMergeTrace trace;
    path.MergeConditions(conditions, plan->Empty, recipe ? &trace : nullptr);
    if (plan->Empty)
        return plan;
    path.ChooseScanConditions(conditions, GoForward, plan->Start, plan->End);
    const std::int32_t count = conditions.Count();
    conditions.RemoveUnusedConditionsCreatedFromExpressions(plan->Start, plan->End);
    if (recipe) {
        recipe->PlanKept = trace.KeysKept && conditions.Count() == count;
        if (recipe->PlanKept) {
            recipe->ChoiceCompared = !path.ChoiceIgnoresKeys(conditions);
            recipe->Merge = std::move(trace);
            plan->RecipeNo = recipe->No;
        }
    }
    return plan;
}

std::vector<std::int32_t> TTableScan::IndexIDs() const
{
    const TKLDIndexDefs &defs = FTable.IndexManager()->IndexDefs();
    std::vector<std::int32_t> ids;
    ids.reserve(static_cast<std::size_t>(defs.GetCount()));
    for (std::int32_t i = 0; i < defs.GetCount(); ++i)
        ids.push_back(defs.GetIndexDef(i)->FObjectID);
    return ids;
}

std::vector<TKLDIndexShape> TTableScan::IndexShapes() const
{
    const TKLDIndexDefs &defs = FTable.IndexManager()->IndexDefs();
    std::vector<TKLDIndexShape> shapes;
    shapes.reserve(static_cast<std::size_t>(defs.GetCount()));
    for (std::int32_t i = 0; i < defs.GetCount(); ++i) {
        const TKLDIndexDef &def = *defs.GetIndexDef(i);
        shapes.push_back({def.FIndexType, def.FUnique, def.FPrimary, def.FIndexColumns});
    }
    return shapes;
}

bool TTableScan::RecipeFits(TKLDScanRecipe &Recipe, const TKLDScanPlanKey &Key) const
{
    if (!(Recipe.Key == Key))
        return false;
    const TKLDIndexDefs &defs = FTable.IndexManager()->IndexDefs();
    if (static_cast<std::size_t>(defs.GetCount()) != Recipe.IndexIDs.size())
        return false;
    for (std::int32_t i = 0; i < defs.GetCount(); ++i)
        if (defs.GetIndexDef(i)->FObjectID != Recipe.IndexIDs[static_cast<std::size_t>(i)])
            return false;
    if (!Recipe.ShapeChecked) {
        for (std::int32_t i = 0; i < defs.GetCount(); ++i) {
            const TKLDIndexDef &def = *defs.GetIndexDef(i);
            const TKLDIndexShape &shape = Recipe.IndexShapes[static_cast<std::size_t>(i)];
            if (def.FIndexType != shape.Type || def.FUnique != shape.Unique || def.FPrimary != shape.Primary ||
                def.FIndexColumns != shape.Columns)
                return false;
        }
        Recipe.ShapeChecked = true;
    }
    return true;
}

bool TTableScan::RefillConditions(TKLDScanSearchConditionArray &Conditions)
{
    for (const auto &c : Conditions.Items)
        for (std::size_t k = 0; k < c->ParentExpressions.size(); ++k)
            if (!c->ParentExpressions[k]->RefillIndexScanCondition(*c, static_cast<std::int32_t>(k)))
                return false;
    return true;
}

std::unique_ptr<TKLDScanPlan> TTableScan::PlanFromRecipe(const TKLDScanPlanKey &Key, bool CountOnly)
{
    TKLDScanRecipe *recipe = FCursor.FScanRecipe.get();
    if (!recipe || !recipe->Plan || !RecipeFits(*recipe, Key))
        return nullptr;
    if (!recipe->Merge.Steps.empty()) {
        if (!RefillConditions(recipe->Conditions)) {
            FCursor.FScanRecipe.reset();
            return nullptr;
        }
        const auto &items = recipe->Conditions.Items;
        for (const TKLDMergeTrace::TStep &step : recipe->Merge.Steps) {
            const TKLDScanSearchCondition &first = *items.at(static_cast<std::size_t>(step.First));
            const TKLDScanSearchCondition &second = *items.at(static_cast<std::size_t>(step.Second));
            const int cmp =
                OpenTableIndex(FTable, first.IndexID, kErrPointerNilInReadChainTable)
                    .CompareRecordBuffersByIndex(first.KeyRecordBuffer, second.KeyRecordBuffer, step.Columns);
            const bool alike = step.Order == TKLDMergeTrace::KUnequal ? cmp != 0 : (cmp > 0) - (cmp < 0) == step.Order;
            if (!alike) {
                recipe->Plan.reset();
                return nullptr;
            }
        }
    }
    std::unique_ptr<TKLDScanPlan> plan = std::move(recipe->Plan);
    if (recipe->Merge.Steps.empty()) {
        if (!RefillConditions(plan->Conditions)) {
            FCursor.FScanRecipe.reset();
            return nullptr;
        }
    } else {
        // The keys were written for the comparisons: each kept bound takes
        // its own.
        for (std::size_t i = 0; i < recipe->Merge.From.size(); ++i) {
            TKLDScanSearchCondition &to = *plan->Conditions.Items.at(i);
            const TKLDScanSearchCondition &from = *recipe->Conditions.Items.at(recipe->Merge.From[i]);
            if (to.KeyRecordBufferSize != from.KeyRecordBufferSize || !to.KeyRecordBuffer || !from.KeyRecordBuffer)
                return nullptr;
            std::memcpy(to.KeyRecordBuffer, from.KeyRecordBuffer, static_cast<std::size_t>(to.KeyRecordBufferSize));
        }
    }
    if (recipe->ChoiceCompared && !KeepsChoice(*plan)) {
        std::int32_t start = -1, end = -1;
        TKLDAccessPath path(FTable, FCursor);
        path.SetCountOnly(CountOnly);
        path.ChooseScanConditions(plan->Conditions, Key.GoForward, start, end);
        if (start != plan->Start || end != plan->End)
            return nullptr;
    }
    return plan;
}

bool TTableScan::ConditionsFromRecipe(const TKLDScanPlanKey &Key, TKLDScanSearchConditionArray &Conditions)
{
    TKLDScanRecipe *recipe = FCursor.FScanRecipe.get();
    if (!recipe)
        return false;
    if (!RecipeFits(*recipe, Key)) {
        FCursor.FScanRecipe.reset();
        return false;
    }
    if (!RefillConditions(recipe->Conditions)) {
        FCursor.FScanRecipe.reset();
        return false;
    }
    for (const auto &c : recipe->Conditions.Items) {
        if (c->Expression)
            Conditions.AddExpression(c->Expression);
        else
            Conditions.AddCondition(*c);
    }
    return true;
}

void TTableScan::KeepRecipe(const TKLDScanPlanKey &Key, const TKLDScanSearchConditionArray &Conditions)
{
    FCursor.FScanRecipe.reset();
    // Only the SQL filter's own bounds: a filter text, a range, a key search
    // or a DISTINCT step brings conditions of its own.
    if (!Key.SQLFilter || Key.Filter || Key.RangeStart || Key.RangeEnd || FCursor.IsDistinctApplied())
        return;
    if (!Key.SQLFilter->BoundsFollowValues())
        return;
    // A filter read in one pass (a statement's own table) never takes its
    // bounds again: they are kept from the second pass, or from the first
    // for a filter that reads an outer row.
    if (std::exchange(FCursor.FScanRecipeSeen, Key.SQLFilter) != Key.SQLFilter && !FCursor.FSQLFilterReadsOuterRow)
        return;
    auto recipe = std::make_unique<TKLDScanRecipe>();
    for (const auto &c : Conditions.Items) {
        if (c->Expression) {
            if (c->Expression != Key.SQLFilter)
                return;
            recipe->Conditions.AddExpression(c->Expression);
            continue;
        }
        if (!c->CreatedFromExpression || c->ParentExpressions.size() != c->ParentExpressionNodes.size())
            return;
        for (TKLDScanExpression *e : c->ParentExpressions)
            if (e != Key.SQLFilter)
                return;
        recipe->Conditions.AddCondition(*c);
    }
    recipe->Key = Key;
    recipe->IndexIDs = IndexIDs();
    recipe->IndexShapes = IndexShapes();
    recipe->No = ++FCursor.FScanRecipeCount;
    FCursor.FScanRecipe = std::move(recipe);
}

bool TTableScan::Search(TKLDScanExpression *Expression, TKLDSearchCondition Condition,
                        bool FillBitmap, TKLDRecordBitmap *Bitmap, bool GoForward, bool Restart,
                        TKLDPageItemID &FoundRecordID, bool *FoundWhole)
{
    if (FoundWhole)
        *FoundWhole = false;
    // Every caller holds the database lock.
    if (FTable.RecordManager()->RecordCount() == 0)
        return false;
    const TReadOnlySearches readOnly(FTable.IndexManager());
    if (Bitmap && (FillBitmap || Bitmap->Outdated()))
        ResetBitmap(*Bitmap, FCursor.FIndexID);
    if (Bitmap && Bitmap->Active())
        return FindInBitmap(Restart, *Bitmap, GoForward, FoundRecordID);

    // A step of a pass through the cursor's view takes the plan its start
    // built while nothing it was built from has changed. The DISTINCT bound
    // moves at each step and is never kept.
    const bool keepPlan = !Expression && Condition == scNone && !FCursor.IsDistinctApplied();
    const TKLDScanPlanKey key = keepPlan ? PlanKey(GoForward) : TKLDScanPlanKey{};
    // Out of the cursor while in use, so that whatever the step sets off on
    // the cursor cannot free it; back only if nothing dropped it meanwhile.
    std::unique_ptr<TKLDScanPlan> plan;
    if (keepPlan)
        plan = std::move(FCursor.FScanPlan);
    if (!plan || Restart || !(plan->Key == key) || !SameRangeKeys(*plan)) {
        plan = BuildPlan(key, GoForward, Expression, Condition);
        // A plan kept by the recipe may have been tested with other values.
        plan->RowTestsMade = false;
        plan->FieldsTestedMade = false;
    }
    const std::uint32_t generation = FCursor.FScanPlanGeneration;
    const bool empty = plan->Empty;
    if (keepPlan && !Restart && GoForward && !FillBitmap && !empty && FCursor.FIndexID == -1 &&
        plan->Start >= 0 && plan->Start < plan->Conditions.Count() && IsPastUniqueStep(*plan)) {
        if (generation == FCursor.FScanPlanGeneration)
            FCursor.FScanPlan = std::move(plan);
        return false;
    }
    // The first step of a pass in storage order through a table larger than
    // the page cache whose test cannot fail finds every record the view
    // holds at once, in a pass of either direction, and the steps then read
    // the complete bitmap in storage order: the same records in the same
    // order, with the pages the previous pass left cached read first.
    const bool wholePass = keepPlan && Restart && GoForward && !FillBitmap && Bitmap && !empty &&
                           plan->Start == -1 && plan->End == -1 && IsLargerThanCache() &&
                           AllConditionsCannotFail(plan->Conditions);
    if (wholePass) {
        FillBitmap = true;
        GoForward = !FTable.TakeTurnBackward();
        ResetBitmap(*Bitmap, FCursor.FIndexID);
    }
    bool found = false;
    if (!empty) {
        std::optional<TExtractedConditions> extracted;
        // A cleared buffer, taken from the cursor while in use, as the plan.
        std::vector<unsigned char> buffer = std::move(FCursor.FScanBuffer);
        if (plan->RecordSize == 0)
            plan->RecordSize = TableRecordSize(FTable);
        buffer.assign(
            static_cast<std::size_t>(std::max({plan->RecordSize, FCursor.FRecordBufferSize, 1})), 0);
        TScanRequest request{plan->Conditions, plan->Start, plan->End, buffer.data(), FillBitmap,
                             Bitmap,           GoForward,   Restart,   &extracted};
        request.RecordSize = plan->RecordSize;
        request.WantWhole = FoundWhole != nullptr;
        if (keepPlan)
            request.Plan = plan.get();
        found = ScanWithChosenConditions(request, FoundRecordID);
        if (FoundWhole)
            *FoundWhole = found && request.FoundWhole;
        if (keepPlan && request.Prepared && !std::exchange(plan->ResidualKnown, true))
            plan->ResidualCannotFail = TestsCannotFail(request);
        extracted.reset();
        FCursor.FScanBuffer = std::move(buffer);
    }
    if (keepPlan && generation == FCursor.FScanPlanGeneration)
        FCursor.FScanPlan = std::move(plan);
    if (empty) {
        // Nothing can match: the empty bitmap is complete.
        if (FillBitmap && Bitmap)
            Bitmap->SetActive(true);
        return false;
    }
    if (FillBitmap && Bitmap)
        Bitmap->SetActive(true);
    if (Restart && Bitmap && Bitmap->Active() && Bitmap->IndexBased() && FCursor.IsDistinctApplied())
        OpenTableIndex(FTable, FCursor.FIndexID, kErrPointerNilInIndexPositionOf)
            .ApplyDistinctToRecordBitmap(FSessionID, Bitmap, FCursor.FDistinctFieldCount);
    if (wholePass)
        return FindInBitmap(true, *Bitmap, true, FoundRecordID);
    return found;
}

std::optional<std::int64_t> TTableScan::CountIndexRange()
{
    if (FCursor.FIndexID != -1 || FCursor.FilterRecord || FCursor.IsDistinctApplied())
        return std::nullopt;
    if (FTable.RecordManager()->RecordCount() == 0)
        return 0;
    const TReadOnlySearches readOnly(FTable.IndexManager());
    const TKLDScanPlanKey key = PlanKey(true);
    // The count of an index range whose own bounds decide, no record read;
    // nullopt when something else would test the records.
    const auto countOf = [&](TKLDScanPlan &Plan) -> std::optional<std::int64_t> {
        if (Plan.Empty)
            return 0;
        if (Plan.Start < 0 || Plan.Start >= Plan.Conditions.Count())
            return std::nullopt;
        // Once the range's own conditions are out of their expressions,
        // whatever is left would test the records.
        const TExtractedConditions extracted(Plan.Conditions, Plan.Start, Plan.End);
        if (TKLDAccessPath(FTable, FCursor).NeedRecordCheck(Plan.Conditions, Plan.Start, Plan.End))
            return std::nullopt;
        const TKLDScanSearchCondition &start = *Plan.Conditions.Items[static_cast<std::size_t>(Plan.Start)];
        const TKLDScanSearchCondition *end =
            Plan.End >= 0 ? Plan.Conditions.Items[static_cast<std::size_t>(Plan.End)].get() : nullptr;
        return OpenTableIndex(FTable, start.IndexID, kErrPointerNilInReadChainTable).CountRange(FSessionID, start, end);
    };
    // The plan of the pass the cursor stands in gives the count when its
    // range decides alone, as any such range of the same conditions does.
    if (FCursor.FScanPlan && FCursor.FScanPlan->Key == key && SameRangeKeys(*FCursor.FScanPlan)) {
        std::unique_ptr<TKLDScanPlan> pass = std::move(FCursor.FScanPlan);
        const std::uint32_t generation = FCursor.FScanPlanGeneration;
        const std::optional<std::int64_t> count = countOf(*pass);
        if (generation == FCursor.FScanPlanGeneration)
            FCursor.FScanPlan = std::move(pass);
        if (count)
            return count;
    }
    // Else one chosen for a count, which reads no record when the range
    // alone decides; kept for the pass, whose steps find the same records
    // by any plan of the same conditions.
    std::unique_ptr<TKLDScanPlan> plan = BuildPlan(key, true, nullptr, scNone, true);
    plan->RowTestsMade = false;
    plan->FieldsTestedMade = false;
    const std::uint32_t generation = FCursor.FScanPlanGeneration;
    const std::optional<std::int64_t> count = countOf(*plan);
    if (generation == FCursor.FScanPlanGeneration)
        FCursor.FScanPlan = std::move(plan);
    return count;
}

bool TTableScan::IsPastUniqueStep(const TKLDScanPlan &Plan)
{
    // A step forward from the record the last step found by a unique key,
    // the table unchanged since: that record has the key, no other has.
    const TKLDScanSearchCondition &start = *Plan.Conditions.Items[static_cast<std::size_t>(Plan.Start)];
    TKLDIndex &index = OpenTableIndex(FTable, start.IndexID, kErrPointerNilInReadChainTable);
    return start.Condition == scEqual && index.IndexDef().ColumnCount() == 1 && !start.PartialCompare &&
           Plan.Step && Plan.StepRecord == FCursor.CurrentRecordID &&
           Plan.StepTableState == FTable.RecordManager()->TableState() && index.IsUniqueKeyEquality(start);
}

bool TTableScan::IsLargerThanCache() const
{
    // About half of the smallest page cache (a temporary store's 1000 pages
    // of 4 KiB, or a database file's when memory is short): beyond it a
    // pass's turn starts to matter.
    constexpr std::int64_t kLargeTable = 2 * 1024 * 1024;
    return FTable.RecordManager()->RecordCount() * TableRecordSize(FTable) > kLargeTable;
}

bool TTableScan::AllConditionsCannotFail(const TKLDScanSearchConditionArray &Conditions) const
{
    if (FCursor.FilterRecord || FCursor.IsDistinctApplied() || FCursor.FIndexID != -1)
        return false;
    for (const auto &c : Conditions.Items)
        if (!c->Expression || !c->Expression->CannotFail())
            return false;
    return true;
}

bool TTableScan::FindInBitmap(bool Restart, TKLDRecordBitmap &Bitmap, bool GoForward,
                              TKLDPageItemID &FoundRecordID)
{
    if (!Bitmap.IndexBased())
        return Bitmap.FindRecord(Restart, GoForward, FCursor.CurrentRecordID, FoundRecordID);
    TKLDKeyPath current, found;
    if (!Restart && !IndexPositionOf(FCursor.CurrentRecordID, current))
        return false;
    if (!Bitmap.FindRecord(Restart, GoForward, current, found, FCursor.FIndexID))
        return false;
    OpenTableIndex(FTable, FCursor.FIndexID, kErrPointerNilInIndexPositionOf)
        .GetRecordIDByIndexPosition(FSessionID, found, FoundRecordID);
    return true;
}

bool TTableScan::IsRecordMatching(const TScanRequest &Request, const TKLDPageItemID &RecordID,
                                  const unsigned char *RecordBuffer)
{
    if (Request.RowTests && RecordBuffer == Request.Buffer)
        return PassesRowTests(*Request.RowTests, RecordBuffer) &&
               PassesRecordFilter(FTable, FCursor, RecordID, RecordBuffer);
    for (std::int32_t i = 0; i < Request.Conditions.Count(); ++i) {
        if (i == Request.Start || i == Request.End)
            continue;
        const TKLDScanSearchCondition &c = *Request.Conditions.Items[static_cast<std::size_t>(i)];
        if (c.Expression) {
            if (!c.Expression->IsEmpty() && !c.Expression->GetResult())
                return false;
        } else if (!IsConditionMet(FTable, c, RecordBuffer)) {
            return false;
        }
    }
    return PassesRecordFilter(FTable, FCursor, RecordID, RecordBuffer);
}

bool TTableScan::TestsCannotFail(const TScanRequest &Request) const
{
    if (FCursor.FilterRecord)
        return false;
    for (std::int32_t i = 0; i < Request.Conditions.Count(); ++i) {
        const TKLDScanSearchCondition &c = *Request.Conditions.Items[static_cast<std::size_t>(i)];
        if (i != Request.Start && i != Request.End && (!c.Expression || !c.Expression->CannotFail()))
            return false;
    }
    return true;
}

bool TTableScan::FieldsTested(const TScanRequest &Request, std::vector<std::int32_t> &FieldNos) const
{
    if (FCursor.FilterRecord)
        return false;
    for (std::int32_t i = 0; i < Request.Conditions.Count(); ++i) {
        if (i == Request.Start || i == Request.End)
            continue;
        const TKLDScanSearchCondition &c = *Request.Conditions.Items[static_cast<std::size_t>(i)];
        if (!c.Expression || !c.Expression->CollectBufferFields(FieldNos))
            return false;
    }
    const TKLDFieldDefs &defs = FTable.FieldManager()->FieldDefs();
    for (std::int32_t no : FieldNos)
        if (no < 0 || no >= defs.GetCount() || defs.GetDef(no)->IsBLOB())
            return false;
    std::sort(FieldNos.begin(), FieldNos.end());
    FieldNos.erase(std::unique(FieldNos.begin(), FieldNos.end()), FieldNos.end());
    return true;
}

const std::vector<std::int32_t> *TTableScan::TestedFields(const TScanRequest &Request,
                                                         std::vector<std::int32_t> &Own) const
{
    // A record filter reads the whole record, and may come and go between steps.
    if (FCursor.FilterRecord)
        return nullptr;
    TKLDScanPlan *plan = Request.Plan;
    if (!plan)
        return FieldsTested(Request, Own) ? &Own : nullptr;
    if (!plan->FieldsTestedMade) {
        plan->FieldsTested.clear();
        plan->HasFieldsTested = FieldsTested(Request, plan->FieldsTested);
        plan->FieldsTestedMade = true;
    }
    return plan->HasFieldsTested ? &plan->FieldsTested : nullptr;
}

void TTableScan::PrepareExpressions(TScanRequest &Request)
{
    if (Request.Prepared)
        return;
    Request.Prepared = true;
    // A full pass chose no condition: there is nothing to take out.
    if (Request.Start != -1 || Request.End != -1)
        Request.Extracted->emplace(Request.Conditions, Request.Start, Request.End);
    TKLDScanPlan *plan = Request.Plan;
    // A step of a pass whose row tests stand for every expression tests the
    // records by those alone (IsRecordMatching): the expressions are not
    // read, and need no binding to the buffer.
    if (plan && plan->RowTestsMade && plan->HasRowTests) {
        Request.RowTests = &plan->RowTests;
        return;
    }
    for (const auto &c : Request.Conditions.Items)
        if (c->Expression)
            c->Expression->AssignCursorBuffer(Request.Buffer, false);
    if (!plan || !plan->RowTestsMade) {
        TKLDRowTests &tests = plan ? plan->RowTests : Request.OwnRowTests;
        tests.clear();
        if (plan)
            plan->RowTestsMark = 0;
        bool all = true;
        for (std::int32_t i = 0; i < Request.Conditions.Count() && all; ++i) {
            if (i == Request.Start || i == Request.End)
                continue;
            const TKLDScanExpression *e = Request.Conditions.Items[static_cast<std::size_t>(i)]->Expression;
            all = e && e->RowTests(Request.Buffer, tests);
        }
        if (!plan) {
            Request.RowTests = all ? &tests : nullptr;
            return;
        }
        // Tests of an outer row's values are made again at the next step.
        plan->RowTestsMade =
            std::none_of(tests.begin(), tests.end(), [](const TKLDRowTest &t) { return t.OuterRow; });
        plan->HasRowTests = all;
    }
    Request.RowTests = plan->HasRowTests ? &plan->RowTests : nullptr;
}

bool TTableScan::ScanWithChosenConditions(TScanRequest &Request, TKLDPageItemID &FoundRecordID)
{
    // The next record of a unique key is known to be none before any
    // expression is needed.
    if (Request.Start == -1 || Request.Start >= Request.Conditions.Count() || FCursor.FIndexID != -1)
        PrepareExpressions(Request);
    if (Request.Start == -1)
        return ScanTable(Request, FoundRecordID);
    if (Request.Start >= Request.Conditions.Count())
        throw EKLDException(kErrInvalidConditionNumber, {Request.Start, Request.Conditions.Count()});
    if (FCursor.FIndexID == -1)
        return ScanIndexInPhysicalOrder(Request, FoundRecordID);
    if (Request.StartCondition()->IndexID == FCursor.FIndexID)
        return ScanIndexInIndexOrder(Request, FoundRecordID);
    return ScanIndexInOtherOrder(Request, FoundRecordID);
}

bool TTableScan::ScanTable(TScanRequest &Request, TKLDPageItemID &FoundRecordID)
{
    if (FTable.EveryBitmapBitIsRecord() && Request.Bitmap && Request.FillBitmap &&
        Request.Conditions.Count() == 0 && !FCursor.FilterRecord && FCursor.FIndexID == -1) {
        Request.Bitmap->SetSize(FTable.GetRecordBitmapSize(FSessionID));
        Request.Bitmap->SetAllBits();
        return false;
    }
    TKLDNavigationInfo nav;
    nav.GetRecordMode = Request.GoForward ? grmNext : grmPrior;
    nav.IndexID = FCursor.FIndexID;
    nav.RecordBuffer = Request.Buffer;
    if (Request.Restart) {
        nav.FirstPosition = Request.GoForward;
        nav.LastPosition = !Request.GoForward;
    } else {
        nav.RecordID = FCursor.CurrentRecordID;
        nav.FirstPosition = FCursor.FirstPosition;
        nav.LastPosition = FCursor.LastPosition;
        // Index order finds its place by the current record's key.
        if (FCursor.FCurrentRecordBuffer)
            std::memcpy(Request.Buffer, FCursor.FCurrentRecordBuffer,
                        static_cast<std::size_t>(Request.RecordSize));
    }
    // A row failing them would fail the test below: the record manager may
    // pass over it unread.
    if (nav.IndexID == -1 && Request.RowTests && !Request.RowTests->empty() && !FCursor.FilterRecord)
        nav.RowTests = Request.RowTests;
    // The record found is read whole when the caller reads it whole next:
    // past row tests, the rows that fail them are passed over unread.
    const bool whole = Request.WantWhole && !Request.FillBitmap && nav.RowTests && FCursor.FCurrentRecordBuffer;
    // Else, in physical order a record is read only to be tested: it needs
    // only the fields the conditions look at.
    std::vector<std::int32_t> tested;
    if (nav.IndexID == -1 && !whole)
        nav.FieldsRead = TestedFields(Request, tested);
    // The plan's tests, checked by an earlier step, need no check again.
    TKLDScanPlan *const marked = Request.Plan && nav.RowTests == &Request.Plan->RowTests ? Request.Plan : nullptr;
    if (marked)
        nav.RowTestsMark = marked->RowTestsMark;
    // The cursor's kept cache, out of it while in use; what it holds is
    // valid only for its index, record and table state.
    struct TKeptCache {
        TKLDStorageCursor &Cursor;
        std::unique_ptr<TKLDIndexPositionCache> Cache;
        explicit TKeptCache(TKLDStorageCursor &C) : Cursor(C), Cache(std::move(C.FScanPositionCache))
        {
            if (!Cache)
                Cache = NewPositionCache();
        }
        TKeptCache(const TKeptCache &) = delete;
        TKeptCache &operator=(const TKeptCache &) = delete;
        ~TKeptCache() { Cursor.FScanPositionCache = std::move(Cache); }
    } kept(FCursor);
    TKLDIndexPositionCache *const cache = kept.Cache.get();
    const std::int32_t tableState = FTable.RecordManager()->TableState();
    while (true) {
        nav.RowTestsPassed = false;
        ReadRecord(FTable, FSessionID, nav, tableState, cache);
        if (marked)
            marked->RowTestsMark = nav.RowTestsMark;
        if (nav.GetRecordResult != grrOK)
            return false;
        // A row the record manager found past the request's own row tests
        // needs only the record filter.
        if (nav.RowTestsPassed && nav.RowTests == Request.RowTests
                ? !PassesRecordFilter(FTable, FCursor, nav.RecordID, Request.Buffer)
                : !IsRecordMatching(Request, nav.RecordID, Request.Buffer))
            continue;
        if (FCollected)
            FCollected->push_back(nav.RecordID);
        if (TKLDRecordBitmap *bitmap = Request.Bitmap) {
            if (!bitmap->IndexBased())
                bitmap->ShowRecord(nav.RecordID);
            else if (cache->IsValidFor(FCursor.FIndexID, nav.RecordID, tableState))
                bitmap->ShowRecord(FCursor.FIndexID, *cache->Position());
        }
        if (!Request.FillBitmap) {
            FoundRecordID = nav.RecordID;
            Request.FoundWhole = whole;
            return true;
        }
    }
}

bool TTableScan::ScanIndexInIndexOrder(TScanRequest &Request, TKLDPageItemID &FoundRecordID)
{
    TKLDIndex &index = OpenTableIndex(FTable, Request.StartCondition()->IndexID, kErrPointerNilInReadChainTable);
    const auto info = index.CreateSearchInfo();
    TKLDPageItemID id = FCursor.CurrentRecordID;
    if (!Request.Restart && !ReadByID(FTable, FSessionID, id, Request.Buffer))
        return false;
    const bool check = NeedRecordCheck(Request);
    while (index.FindRecord(FSessionID, Request.Restart && !info->Started, Request.GoForward,
                            Request.StartCondition(), Request.EndCondition(), Request.Buffer, id,
                            info.get())) {
        if (check && !(ReadByID(FTable, FSessionID, id, Request.Buffer) &&
                       IsRecordMatching(Request, id, Request.Buffer)))
            continue;
        if (Request.Bitmap)
            Request.Bitmap->ShowRecord(FCursor.FIndexID, info->CurrentPosition);
        if (!Request.FillBitmap) {
            FoundRecordID = id;
            return true;
        }
    }
    return false;
}

bool TTableScan::ScanIndexInPhysicalOrder(TScanRequest &Request, TKLDPageItemID &FoundRecordID)
{
    const TKLDScanSearchCondition &start = *Request.StartCondition();
    TKLDIndex &index = OpenTableIndex(FTable, start.IndexID, kErrPointerNilInReadChainTable);
    const bool oneColumnEqual = start.Condition == scEqual && index.IndexDef().ColumnCount() == 1;
    const bool uniqueEqual = oneColumnEqual && !start.PartialCompare;
    const TKLDPageItemID current = FCursor.CurrentRecordID;
    TKLDBaseRecordManager &records = *FTable.RecordManager();
    TKLDPageItemID id = current;
    // Equal keys stand in record-id order, so the next record of a one-column
    // equality follows the current record's own entry.
    const bool fromCurrent =
        !Request.Restart && oneColumnEqual && ReadByID(FTable, FSessionID, id, Request.Buffer);
    // A unique index holds one record of a key other than NULL: when the
    // current record has it, no other record does.
    if (fromCurrent && uniqueEqual && index.IsUniqueKeyEquality(start) &&
        IsConditionMet(FTable, start, Request.Buffer))
        return false;
    PrepareExpressions(Request);
    if (Request.Bitmap && Request.Restart)
        ResetBitmap(*Request.Bitmap, -1);
    const bool check = NeedRecordCheck(Request);
    // A step forward from the record the last step found goes on from that
    // step's place while the table is unchanged, rather than finding the
    // key and the record again.
    TKLDScanPlan *const plan = uniqueEqual && Request.GoForward && !Request.FillBitmap ? Request.Plan : nullptr;
    // A first read that asks only whether a record matches takes the first
    // found, when no test of a record can fail: which record comes first
    // changes no answer, and no later record's test goes unraised.
    const bool anyWillDo = FCursor.FAnyRecordWillDo && Request.Restart && Request.GoForward &&
                           !Request.FillBitmap && TestsCannotFail(Request);
    std::unique_ptr<TKLDIndexSearchInfo> info;
    if (plan && plan->Step && fromCurrent && plan->StepRecord == current &&
        plan->StepTableState == records.TableState())
        info = std::move(plan->Step);
    else
        info = SearchInfoOf(index);
    if (plan)
        plan->Step.reset();
    bool have = false;
    TKLDPageItemID best{};
    while (index.FindRecord(FSessionID, !fromCurrent && !info->Started, Request.GoForward,
                            &start, Request.EndCondition(), Request.Buffer, id, info.get())) {
        if (check && !(ReadByID(FTable, FSessionID, id, Request.Buffer) &&
                       IsRecordMatching(Request, id, Request.Buffer)))
            continue;
        // A bitmap that is not filled is used only once complete, which the
        // stop at the first record of a key never makes it.
        if (Request.Bitmap && !(uniqueEqual && !Request.FillBitmap))
            Request.Bitmap->ShowRecord(id);
        if (FCollected)
            FCollected->push_back(id);
        if (Request.FillBitmap)
            continue;
        if (!Request.Restart) {
            const std::int32_t c = records.CompareRecordID(id, current);
            if (Request.GoForward ? c <= 0 : c >= 0)
                continue;
        }
        if (!have || (Request.GoForward ? records.CompareRecordID(id, best) < 0
                                        : records.CompareRecordID(id, best) > 0)) {
            best = id;
            have = true;
        }
        if (anyWillDo || (uniqueEqual && (Request.Restart || Request.GoForward)))
            break;
    }
    if (plan && have) {
        plan->Step = std::move(info);
        plan->StepIndex = &index;
        plan->StepRecord = best;
        plan->StepTableState = records.TableState();
    } else {
        KeepSpareSearchInfo(index, std::move(info));
    }
    if (Request.Bitmap && Request.Restart && !Request.FillBitmap && !uniqueEqual && !anyWillDo)
        Request.Bitmap->SetActive(true);
    if (have)
        FoundRecordID = best;
    return have;
}

std::unique_ptr<TKLDIndexSearchInfo> TTableScan::SearchInfoOf(const TKLDIndex &Index)
{
    if (!FCursor.FSpareSearchInfo || FCursor.FSpareSearchInfoIndex != &Index)
        return Index.CreateSearchInfo();
    std::unique_ptr<TKLDIndexSearchInfo> info = std::move(FCursor.FSpareSearchInfo);
    info->Reset();
    return info;
}

void TTableScan::KeepSpareSearchInfo(const TKLDIndex &Index, std::unique_ptr<TKLDIndexSearchInfo> Info)
{
    FCursor.FSpareSearchInfo = std::move(Info);
    FCursor.FSpareSearchInfoIndex = &Index;
}

bool TTableScan::ScanIndexInOtherOrder(TScanRequest &Request, TKLDPageItemID &FoundRecordID)
{
    TKLDIndex &index = OpenTableIndex(FTable, Request.StartCondition()->IndexID, kErrPointerNilInReadChainTable);
    const std::int32_t orderID = FCursor.FIndexID;
    TKLDIndex &order = OpenTableIndex(FTable, orderID, kErrPointerNilInIndexPositionOf);
    TKLDKeyPath currentPos;
    if (!Request.Restart) {
        const TKLDPageItemID current = FCursor.CurrentRecordID;
        if (!ReadByID(FTable, FSessionID, current, Request.Buffer))
            RaiseNoPosition(kErrCannotFindRecordPositionInScanIndexInOtherOrder, orderID, current);
        if (!order.GetIndexPosition(FSessionID, current, Request.Buffer, &currentPos))
            RaiseNoPosition(kErrCannotFindRecordPositionInScanIndexInOtherOrder2, orderID, current);
    }
    if (Request.Bitmap && Request.Restart)
        ResetBitmap(*Request.Bitmap, orderID);
    const auto info = index.CreateSearchInfo();
    TKLDPageItemID id = FCursor.CurrentRecordID, best{};
    TKLDKeyPath bestPos;
    bool have = false;
    while (index.FindRecord(FSessionID, !info->Started, Request.GoForward, Request.StartCondition(),
                            Request.EndCondition(), Request.Buffer, id, info.get())) {
        if (!ReadByID(FTable, FSessionID, id, Request.Buffer) ||
            !IsRecordMatching(Request, id, Request.Buffer))
            continue;
        TKLDKeyPath pos;
        if (!order.GetIndexPosition(FSessionID, id, Request.Buffer, &pos))
            RaiseNoPosition(kErrCannotFindRecordPositionInScanIndexInOtherOrder3, orderID, id);
        if (Request.Bitmap)
            Request.Bitmap->ShowRecord(orderID, pos);
        if (Request.FillBitmap)
            continue;
        if (!Request.Restart) {
            const int c = order.CompareRecordPositionsInIndex(&pos, &currentPos);
            if (Request.GoForward ? c <= 0 : c >= 0)
                continue;
        }
        const int toBest = have ? order.CompareRecordPositionsInIndex(&pos, &bestPos) : 0;
        if (!have || (Request.GoForward ? toBest < 0 : toBest > 0)) {
            bestPos.Assign(pos);
            best = id;
            have = true;
        }
    }
    if (Request.Bitmap && Request.Restart && !Request.FillBitmap)
        Request.Bitmap->SetActive(true);
    if (have)
        FoundRecordID = best;
    return have;
}

void TTableScan::CollectView(std::vector<TKLDPageItemID> &IDs)
{
    const TKLDSavedPosition restore(FCursor, true);
    FCursor.FirstPosition = true;
    FCursor.LastPosition = false;
    FCollected = &IDs;
    TKLDPageItemID found;
    Search(nullptr, scNone, true, nullptr, true, true, found);
    FCollected = nullptr;
    // An index range holds its equal keys in storage order, not its keys.
    TKLDBaseRecordManager &records = *FTable.RecordManager();
    const auto before = [&](const TKLDPageItemID &A, const TKLDPageItemID &B) {
        return records.CompareRecordID(A, B) < 0;
    };
    if (!std::is_sorted(IDs.begin(), IDs.end(), before))
        std::sort(IDs.begin(), IDs.end(), before);
}

// Brings a restricted view's bitmap up to date: an outdated active one, or
// an inactive one, is rebuilt by a complete pass.
void CheckRecordBitmap(TKLDTableData &Table, TKLDStorageCursor &Cursor)
{
    TKLDRecordBitmap &bitmap = BitmapOf(Table, Cursor);
    if (bitmap.Active() ? !bitmap.Outdated() : !Cursor.IsViewRestricted())
        return;
    const TKLDTableLock lock(Table);
    bitmap.Clear();
    bitmap.SetSize(Table.GetRecordBitmapSize(Cursor.SessionID()));
    if (Table.RecordManager()->RecordCount() == 0) {
        TTableScan(Table, Cursor).ResetBitmap(bitmap, Cursor.FIndexID);
        bitmap.SetActive(true);
        return;
    }
    const TKLDSavedPosition restore(Cursor, true);
    Cursor.FirstPosition = true;
    Cursor.LastPosition = false;
    TKLDPageItemID found;
    TTableScan(Table, Cursor).Search(nullptr, scNone, true, &bitmap, true, true, found);
}

} // namespace

bool TKLDTableData::VisitRecords(TKLDStorageCursor &Cursor, const std::vector<std::int32_t> &Fields, bool AnyOrder,
                                 const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit)
{
    const TKLDTableLock lock(*this);
    if (!FRecordManager)
        throw EKLDException(kErrNilPointerInReadRecord);
    // A view restricted by its SQL filter alone, when tests of the records'
    // own bytes stand for the whole filter (as a step of the view then tests
    // them), is visited too: the records that pass, in storage order.
    TKLDScanExpression *const filter = Cursor.FSQLFilterExpression;
    const bool filtered = filter && !Cursor.FFilterExpression && !Cursor.IsRangeApplied() &&
                          !Cursor.FSQLFilterReadsOuterRow;
    if ((Cursor.IsViewRestricted() && !filtered) || Cursor.FIndexID != -1 || Cursor.FilterRecord ||
        Cursor.IsDistinctApplied())
        return false;
    const TKLDFieldDefs &defs = FieldManager()->FieldDefs();
    for (std::int32_t no : Fields)
        if (no < 0 || no >= defs.GetCount() || defs.GetDef(no)->IsBLOB())
            return false;
    if (FRecordManager->RecordCount() == 0)
        return true;
    // The filter's tests are made on the cursor's scan buffer, which its
    // steps bind the filter to as well, so that the filter never stays
    // bound to a buffer freed here.
    std::vector<unsigned char> own;
    std::vector<unsigned char> &buffer = filtered ? Cursor.FScanBuffer : own;
    buffer.assign(static_cast<std::size_t>(std::max(ScanBufferSize(*this, Cursor), 1)), 0);
    TKLDRowTests tests;
    std::vector<std::int32_t> read;
    if (filtered) {
        filter->AssignCursorBuffer(buffer.data(), false);
        if (!filter->RowTests(buffer.data(), tests) ||
            std::any_of(tests.begin(), tests.end(), [](const TKLDRowTest &t) { return t.OuterRow; }))
            return false;
        // A record the record manager did not test is tested here: the
        // fields the tests read are read with those asked for.
        if (!tests.empty() && !filter->CollectBufferFields(read))
            return false;
        // A filter on a column that leads an index is left to the steps,
        // whose plan may read that index's range instead of every record.
        const TKLDIndexDefs &indexes = IndexManager()->IndexDefs();
        for (std::int32_t i = 0; i < indexes.GetCount(); ++i) {
            const TKLDIndexDef &index = *indexes.GetIndexDef(i);
            if (index.ColumnCount() > 0 &&
                std::find(read.begin(), read.end(), defs.GetDefNumberByName(index.GetIndexColumn(0).FFieldName)) !=
                    read.end())
                return false;
        }
        read.insert(read.end(), Fields.begin(), Fields.end());
        for (std::int32_t no : read)
            if (no < 0 || no >= defs.GetCount() || defs.GetDef(no)->IsBLOB())
                return false;
        std::sort(read.begin(), read.end());
        read.erase(std::unique(read.begin(), read.end()), read.end());
    }
    const bool backward = AnyOrder && TakeTurnBackward();
    TKLDNavigationInfo nav;
    nav.GetRecordMode = backward ? grmPrior : grmNext;
    nav.RecordBuffer = buffer.data();
    nav.FirstPosition = !backward;
    nav.LastPosition = backward;
    // Every field read is the whole row, copied in the fewest pieces.
    const bool wholeRow = filtered && static_cast<std::int32_t>(read.size()) == defs.GetCount();
    nav.FieldsRead = wholeRow ? nullptr : filtered ? &read : &Fields;
    if (!tests.empty()) {
        nav.RowTests = &tests;
        const auto passes = [&](const TKLDRowTest &t) { return t.Passes(buffer.data(), t.Offset); };
        while (true) {
            nav.RowTestsPassed = false;
            FRecordManager->GetRecordBuffer(Cursor.SessionID(), nav);
            if (nav.GetRecordResult == grrError)
                throw EKLDException(kErrCannotRetrieveRecord);
            if (nav.GetRecordResult != grrOK)
                return true;
            if (nav.RowTestsPassed || std::all_of(tests.begin(), tests.end(), passes))
                Visit(buffer.data(), nav.RecordID);
        }
    }
    while (true) {
        FRecordManager->GetRecordBuffer(Cursor.SessionID(), nav);
        if (nav.GetRecordResult == grrError)
            throw EKLDException(kErrCannotRetrieveRecord);
        if (nav.GetRecordResult != grrOK)
            return true;
        Visit(buffer.data(), nav.RecordID);
        FRecordManager->VisitFollowingRecords(Cursor.SessionID(), nav, Visit);
    }
}

bool TKLDTableData::ViewRecords(TKLDStorageCursor &Cursor, std::vector<TKLDPageItemID> &IDs)
{
    const TKLDTableLock lock(*this);
    if (!FRecordManager)
        throw EKLDException(kErrNilPointerInReadRecord);
    if (!Cursor.IsViewRestricted() || Cursor.FIndexID != -1 || Cursor.IsDistinctApplied())
        return false;
    CheckRecordBitmap(*this, Cursor);
    const TKLDRecordBitmap &bitmap = BitmapOf(*this, Cursor);
    if (!bitmap.Active() || bitmap.IndexBased())
        return false;
    TKLDPageItemID at{}, next{};
    for (bool restart = true; bitmap.FindRecord(restart, true, at, next); restart = false) {
        IDs.push_back(next);
        at = next;
    }
    return true;
}

bool TKLDTableData::VisitViewRecords(TKLDStorageCursor &Cursor, const std::vector<std::int32_t> &Fields,
                                     const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit)
{
    const TKLDTableLock lock(*this);
    const TKLDFieldDefs &defs = FieldManager()->FieldDefs();
    for (std::int32_t no : Fields)
        if (no < 0 || no >= defs.GetCount() || defs.GetDef(no)->IsBLOB())
            return false;
    if (!Cursor.IsViewRestricted() || Cursor.FIndexID != -1 || Cursor.IsDistinctApplied())
        return false;
    std::vector<TKLDPageItemID> ids;
    TTableScan(*this, Cursor).CollectView(ids);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::max(ScanBufferSize(*this, Cursor), 1)), 0);
    for (const TKLDPageItemID &id : ids) {
        TKLDNavigationInfo nav;
        nav.RecordID = id;
        nav.RecordBuffer = buffer.data();
        nav.FieldsRead = &Fields;
        FRecordManager->GetRecordBuffer(Cursor.SessionID(), nav);
        if (nav.GetRecordResult != grrOK)
            throw EKLDException(kErrCannotRetrieveRecord);
        Visit(buffer.data(), id);
    }
    return true;
}

TKLDGetRecordResult TKLDTableData::GetRecordBuffer(TKLDStorageCursor &Cursor,
                                                   TKLDGetRecordMode GetRecordMode)
{
    const TKLDTableLock lock(*this);
    return GetRecordBufferLocked(Cursor, GetRecordMode);
}

TKLDGetRecordResult TKLDTableData::GetRecordBufferLocked(TKLDStorageCursor &Cursor,
                                                         TKLDGetRecordMode GetRecordMode)
{
    if (!FRecordManager)
        throw EKLDException(kErrNilPointerInReadRecord);
    if (FRecordManager->RecordCount() == 0)
        return grrEOF;
    struct TDistinctBuffer {
        TKLDStorageCursor &C;
        ~TDistinctBuffer()
        {
            if (C.FDistinctRecordBuffer)
                MemoryManager().FreeAndNil(C.FDistinctRecordBuffer);
        }
    } distinct{Cursor};
    if (Cursor.IsDistinctApplied() && GetRecordMode != grmCurrent && !Cursor.FirstPosition &&
        !Cursor.LastPosition) {
        Cursor.FDistinctRecordBuffer =
            MemoryManager().AllocMemAs<unsigned char>(ScanBufferSize(*this, Cursor));
        if (!ReadByID(*this, Cursor.SessionID(), Cursor.CurrentRecordID, Cursor.FDistinctRecordBuffer))
            return grrError;
    }
    return TTableScan(*this, Cursor).Navigate(GetRecordMode, false);
}

bool TKLDTableData::IsRecordAccepted(TKLDStorageCursor &Cursor)
{
    const unsigned char *record = Cursor.FCurrentRecordBuffer;
    if (Cursor.IsRangeApplied() && Cursor.FIndexID != -1) {
        TKLDIndex &index = OpenTableIndex(*this, Cursor.FIndexID, kErrPointerNilInIndexPositionOf);
        if (Cursor.FRangeStartBuffer) {
            const int c = index.CompareRecordBuffersByIndex(record, Cursor.FRangeStartBuffer,
                                                            Cursor.FRangeStartKeyFieldCount);
            if (Cursor.FRangeStartExclusive ? c <= 0 : c < 0)
                return false;
        }
        if (Cursor.FRangeEndBuffer) {
            const int c = index.CompareRecordBuffersByIndex(record, Cursor.FRangeEndBuffer,
                                                            Cursor.FRangeEndKeyFieldCount);
            if (Cursor.FRangeEndExclusive ? c >= 0 : c > 0)
                return false;
        }
    }
    for (TKLDScanExpression *e : {Cursor.FFilterExpression, Cursor.FSQLFilterExpression}) {
        if (!e || e->IsEmpty())
            continue;
        e->AssignCursorBuffer(Cursor.FCurrentRecordBuffer, false);
        if (!e->GetResult())
            return false;
    }
    return PassesRecordFilter(*this, Cursor, Cursor.CurrentRecordID, record);
}

bool TKLDTableData::Locate(TKLDStorageCursor &Cursor, TKLDScanExpression *SearchExpression)
{
    if (!SearchExpression)
        throw EKLDException(kErrNilPointerInLocate);
    const TKLDTableLock lock(*this);
    TKLDSavedPosition position(Cursor);
    TKLDPageItemID found;
    if (!TTableScan(*this, Cursor).Search(SearchExpression, scNone, false, nullptr, true, true, found))
        return false;
    Cursor.CurrentRecordID = found;
    Cursor.FirstPosition = Cursor.LastPosition = false;
    GetRecordBuffer(Cursor, grmCurrent);
    position.Keep();
    return true;
}

TKLDKeyLookup FindInIndexRange(TKLDTableData &Table, TKLDStorageCursor &Cursor, const TKLDScanSearchCondition &Start,
                               const TKLDScanSearchCondition *End, TKLDIndexSearchInfo &Info,
                               std::vector<unsigned char> &Buffer, const std::function<bool(unsigned char *)> &Accept)
{
    const std::int32_t sessionID = Cursor.SessionID();
    const TKLDTableLock lock(Table);
    TKLDIndex &index = OpenTableIndex(Table, Start.IndexID, kErrPointerNilInReadChainTable);
    if (Start.Condition == scEqual && !index.IsUniqueKeyEquality(Start))
        return TKLDKeyLookup::NotUnique;
    if (Table.RecordManager()->RecordCount() == 0)
        return TKLDKeyLookup::Missing;
    Info.Reset();
    // From a lower bound, each record's key is tested against the upper one
    // rather than the index searched for where the range ends.
    const bool fromLower = Start.Condition == scGreater || Start.Condition == scGreaterEqual;
    const bool testEnd = fromLower && End && !End->PartialCompare &&
                         (End->Condition == scLower || End->Condition == scLowerEqual);
    // A unique key's one entry is read alone.
    const bool unique = Start.Condition == scEqual;
    Info.OpenEnd = unique || (fromLower && (!End || testEnd));
    Buffer.resize(static_cast<std::size_t>(std::max(ScanBufferSize(Table, Cursor), 1)));
    if (unique) {
        if (const std::optional<TKLDPageItemID> near = index.FindUniqueKeyNearby(sessionID, Start)) {
            // The key's one entry, found as the scan's first step would find it.
            if (!ReadByID(Table, sessionID, *near, Buffer.data()))
                return TKLDKeyLookup::Missing;
            return !Accept || Accept(Buffer.data()) ? TKLDKeyLookup::Found : TKLDKeyLookup::Missing;
        }
        Info.NearbyTried = true;
    }
    // A short range within the leaf the last search ended in: its entries
    // are read from the leaf, the records past its end not at all.
    if (testEnd) {
        std::vector<TKLDPageItemID> &ids = Info.NearbyIDs;
        ids.reserve(16);
        if (index.FindRangeNearby(sessionID, Start, *End, ids)) {
            for (const TKLDPageItemID &near : ids)
                if (ReadByID(Table, sessionID, near, Buffer.data()) && (!Accept || Accept(Buffer.data())))
                    return TKLDKeyLookup::Found;
            return TKLDKeyLookup::Missing;
        }
    }
    TKLDPageItemID id;
    while (index.FindRecord(sessionID, !Info.Started, true, &Start, End, Buffer.data(), id, &Info)) {
        if (!ReadByID(Table, sessionID, id, Buffer.data())) {
            if (unique)
                break;
            continue;
        }
        if (testEnd) {
            const int c = index.CompareRecordBuffersByIndex(Buffer.data(), End->KeyRecordBuffer, End->KeyFieldCount);
            if (End->Condition == scLower ? c >= 0 : c > 0)
                return TKLDKeyLookup::Missing;
        }
        if (!Accept || Accept(Buffer.data()))
            return TKLDKeyLookup::Found;
        if (unique)
            break;
    }
    return TKLDKeyLookup::Missing;
}

void VisitIndexKey(TKLDTableData &Table, TKLDStorageCursor &Cursor, const TKLDScanSearchCondition &Key,
                   TKLDIndexSearchInfo &Info, std::vector<unsigned char> &Buffer,
                   const std::function<void(unsigned char *, const TKLDPageItemID &)> &Visit)
{
    const std::int32_t sessionID = Cursor.SessionID();
    const TKLDTableLock lock(Table);
    TKLDIndex &index = OpenTableIndex(Table, Key.IndexID, kErrPointerNilInReadChainTable);
    if (Table.RecordManager()->RecordCount() == 0)
        return;
    Info.Reset();
    Buffer.resize(static_cast<std::size_t>(std::max(ScanBufferSize(Table, Cursor), 1)));
    TKLDPageItemID id;
    while (index.FindRecord(sessionID, !Info.Started, true, &Key, nullptr, Buffer.data(), id, &Info))
        if (ReadByID(Table, sessionID, id, Buffer.data()))
            Visit(Buffer.data(), id);
}

bool TKLDTableData::FindKey(TKLDStorageCursor &Cursor, TKLDSearchCondition SearchCondition)
{
    const TKLDTableLock lock(*this);
    TKLDSavedPosition position(Cursor);
    TKLDPageItemID found;
    if (!TTableScan(*this, Cursor).Search(nullptr, SearchCondition, false, nullptr, true, true, found))
        return false;
    Cursor.CurrentRecordID = found;
    Cursor.FirstPosition = Cursor.LastPosition = false;
    position.Keep();
    return true;
}

std::int64_t TKLDTableData::GetRecordCount(TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    if (!Cursor.IsViewRestricted())
        return InternalGetRecordCount(Cursor);
    TKLDRecordBitmap &bitmap = BitmapOf(*this, Cursor);
    if (!bitmap.Active() || bitmap.Outdated()) {
        if (const std::int64_t kept = bitmap.KeptCount(); kept >= 0)
            return kept;
        if (const std::optional<std::int64_t> count = TTableScan(*this, Cursor).CountIndexRange()) {
            bitmap.KeepCount(*count);
            return *count;
        }
    }
    CheckRecordBitmap(*this, Cursor);
    return bitmap.GetRecordCount();
}

void TKLDTableData::SetRecNo(TKLDStorageCursor &Cursor, std::int64_t RecNo)
{
    const TKLDTableLock lock(*this);
    const bool restricted = Cursor.IsViewRestricted();
    // A restricted view finds its record numbers in the bitmap.
    if (restricted)
        CheckRecordBitmap(*this, Cursor);
    const std::int64_t count = GetRecordCount(Cursor);
    if (count == 0)
        return;
    RecNo = std::clamp<std::int64_t>(RecNo, 1, count);
    Cursor.FirstPosition = Cursor.LastPosition = false;
    if (Cursor.FIndexID != -1) {
        TKLDIndex &index = OpenTableIndex(*this, Cursor.FIndexID, kErrPointerNilInIndexPositionOf);
        if (restricted) {
            TKLDKeyPath position;
            Cursor.FRecordBitmap->GetIndexPosByRecNo(Cursor.FIndexID, RecNo, position);
            index.GetRecordIDByIndexPosition(Cursor.SessionID(), position, Cursor.CurrentRecordID);
        } else {
            Cursor.CurrentRecordID = index.GetRecordIDByRecNo(Cursor.SessionID(), RecNo);
        }
    } else if (restricted) {
        Cursor.CurrentRecordID = Cursor.FRecordBitmap->GetRecordIDByRecNo(RecNo);
    } else {
        InternalSetRecNo(Cursor, RecNo);
    }
}

std::int64_t TKLDTableData::GetRecNo(TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    if (Cursor.FirstPosition || Cursor.LastPosition || GetRecordCount(Cursor) == 0)
        return -1;
    const bool restricted = Cursor.IsViewRestricted();
    if (restricted)
        CheckRecordBitmap(*this, Cursor);
    if (Cursor.FIndexID != -1) {
        const TKLDScopedBuffer buffer(ScanBufferSize(*this, Cursor));
        if (!ReadByID(*this, Cursor.SessionID(), Cursor.CurrentRecordID, buffer.get()))
            return -1;
        TKLDIndex &index = OpenTableIndex(*this, Cursor.FIndexID, kErrPointerNilInIndexPositionOf);
        if (!restricted)
            return index.GetRecNoByRecordID(Cursor.SessionID(), Cursor.CurrentRecordID, buffer.get());
        TKLDKeyPath position;
        if (!index.GetIndexPosition(Cursor.SessionID(), Cursor.CurrentRecordID, buffer.get(), &position))
            return -1;
        return Cursor.FRecordBitmap->GetRecNoByIndexPos(Cursor.FIndexID, position);
    }
    if (restricted)
        return Cursor.FRecordBitmap->GetRecNoByRecordID(Cursor.CurrentRecordID);
    return InternalGetRecNo(Cursor);
}

bool TKLDTableData::IsUniqueConstraintFailed(std::int32_t SessionID, std::int32_t IndexID,
                                             const unsigned char *NewRecordBuffer,
                                             const unsigned char *OldRecordBuffer, bool ToInsert,
                                             const TKLDPageItemID &)
{
    if (FRecordManager->RecordCount() == 0)
        return false;
    TKLDIndex &index = OpenTableIndex(*this, IndexID, kErrPointerNilInIndexPositionOf);
    return ToInsert ? !index.CanInsertRecord(SessionID, NewRecordBuffer)
                    : !index.CanUpdateRecord(SessionID, OldRecordBuffer, NewRecordBuffer);
}

std::int64_t TKLDTableData::IndexPositionToBitNo(std::int32_t IndexID, const TKLDKeyPath &IndexPos)
{
    return IndexPos.GetBitmapRecNoByIndexPosition(
        OpenTableIndex(*this, IndexID, kErrPointerNilInIndexPositionOf).GetMaxEntriesPerPage());
}

void TKLDTableData::BitNoToIndexPosition(std::int32_t IndexID, TKLDKeyPath &IndexPos,
                                         std::int64_t BitNo)
{
    IndexPos.FillItemsByBitmapRecNo(
        static_cast<std::int32_t>(BitNo),
        OpenTableIndex(*this, IndexID, kErrPointerNilInIndexPositionOf).GetMaxEntriesPerPage());
}
