#include "db/storage/table/access_path.h"

#include "db/storage/btree/record_index.h"
#include "db/storage/common/exception.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/table/scan_condition.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/table_data.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// What intersecting two conditions on one index gives, for C1 against C2.
enum TOutcome : std::uint8_t {
    oEmpty,          // they contradict each other
    oFirst,          // C1 stands for both
    oSecond,         // C2 stands for both
    oShorter,        // the one over fewer columns (C1 on a tie)
    oLonger,         // the one over more columns (C1 on a tie)
    oEqual,          // the longer one, as an equality
    oBoth,           // both stay
    oFirstIfC1Most,  // oFirst when C1 has at least C2's columns, else oBoth
    oEmptyIfC1Fewest,
    oSecondIfC2Most,
    oEmptyIfC2Fewest,
    oEqualIfSameCount,
};

// [C1 kind][C2 kind][C1 key below, equal to, above C2 key], kinds from scEqual.
constexpr std::array<std::array<std::array<TOutcome, 3>, 5>, 5> KCombine{{
    {{{oEmpty, oLonger, oEmpty},
      {oFirst, oEmpty, oEmpty},
      {oEmpty, oEmpty, oFirst},
      {oFirst, oFirstIfC1Most, oEmpty},
      {oEmpty, oFirstIfC1Most, oFirst}}},
    {{{oEmpty, oEmpty, oSecond},
      {oFirst, oShorter, oSecond},
      {oEmpty, oEmpty, oBoth},
      {oFirst, oFirst, oSecond},
      {oEmpty, oEmptyIfC1Fewest, oBoth}}},
    {{{oSecond, oEmpty, oEmpty},
      {oBoth, oEmpty, oEmpty},
      {oSecond, oShorter, oFirst},
      {oBoth, oEmptyIfC1Fewest, oEmpty},
      {oSecond, oFirst, oFirst}}},
    {{{oEmpty, oSecondIfC2Most, oSecond},
      {oFirst, oBoth, oSecond},
      {oEmpty, oEmptyIfC2Fewest, oBoth},
      {oFirst, oLonger, oSecond},
      {oEmpty, oEqualIfSameCount, oBoth}}},
    {{{oSecond, oSecondIfC2Most, oEmpty},
      {oBoth, oEmptyIfC2Fewest, oEmpty},
      {oSecond, oSecond, oFirst},
      {oBoth, oEqualIfSameCount, oEmpty},
      {oSecond, oLonger, oFirst}}},
}};

bool IsIndexCondition(const TKLDScanSearchCondition &C) { return !C.Expression && C.IndexID != -1; }

// C1 takes C2's key, column count and kind.
void TakeCondition(TKLDScanSearchCondition &C1, const TKLDScanSearchCondition &C2)
{
    if (&C1 == &C2)
        return;
    unsigned char *key = nullptr;
    if (C2.KeyRecordBuffer && C2.KeyRecordBufferSize > 0) {
        key = MemoryManager().GetMemAs<unsigned char>(C2.KeyRecordBufferSize);
        std::memcpy(key, C2.KeyRecordBuffer, static_cast<std::size_t>(C2.KeyRecordBufferSize));
    }
    C1.ClearKeyRecordBuffer();
    C1.KeyRecordBuffer = key;
    C1.FExternalKeyRecordBuffer = false;
    C1.KeyRecordBufferSize = C2.KeyRecordBufferSize;
    C1.KeyFieldCount = C2.KeyFieldCount;
    C1.Condition = C2.Condition;
    C1.PartialCompare = C2.PartialCompare;
}

double EntrySize(TKLDIndex &Index)
{
    if (auto *btree = dynamic_cast<TKLDBTreeRecordIndex *>(&Index))
        return btree->FKeyRef.FShortKeySize + btree->FKeyRef.FReferenceSize;
    return 0;
}

} // namespace

TKLDIndex &OpenTableIndex(TKLDTableData &Table, std::int32_t IndexID, const TKLDNativeError &NilError)
{
    auto *manager = Table.IndexManager() ? Table.IndexManager()->AsIndexManager() : nullptr;
    TKLDIndex *index = manager ? manager->OpenDefinedIndex(IndexID) : nullptr;
    if (!index)
        throw EKLDException(NilError);
    return *index;
}

TKLDAccessPath::TKLDAccessPath(TKLDTableData &Table, TKLDStorageCursor &Cursor)
    : FTable(Table), FCursor(Cursor), FSessionID(Cursor.SessionID())
{
}

void TKLDAccessPath::BuildScanConditions(TKLDScanSearchConditionArray &Array, bool GoForward,
                                         TKLDScanExpression *Expression,
                                         TKLDSearchCondition Condition)
{
    TKLDScanSearchCondition c(true);
    c.IndexID = FCursor.FIndexID;
    if (Condition != scNone) {
        if (FCursor.FIndexID == -1)
            throw EKLDException(kErrNoActiveIndexSet);
        c.Condition = Condition;
        c.KeyRecordBuffer = FCursor.FKeyBuffer;
        c.KeyRecordBufferSize = FCursor.FKeyBufferSize;
        c.KeyFieldCount = FCursor.FKeyFieldCount;
        Array.AddCondition(c);
    }
    for (TKLDScanExpression *e : {Expression, FCursor.FFilterExpression, FCursor.FSQLFilterExpression})
        if (e)
            Array.AddExpression(e);
    if (FCursor.FIndexID == -1)
        return;
    if (FCursor.FRangeStartBuffer) {
        c.Condition = FCursor.FRangeStartExclusive ? scGreater : scGreaterEqual;
        c.KeyRecordBuffer = FCursor.FRangeStartBuffer;
        c.KeyRecordBufferSize = FCursor.FKeyBufferSize;
        c.KeyFieldCount = FCursor.FRangeStartKeyFieldCount;
        Array.AddCondition(c);
    }
    if (FCursor.FRangeEndBuffer) {
        c.Condition = FCursor.FRangeEndExclusive ? scLower : scLowerEqual;
        c.KeyRecordBuffer = FCursor.FRangeEndBuffer;
        c.KeyRecordBufferSize = FCursor.FKeyBufferSize;
        c.KeyFieldCount = FCursor.FRangeEndKeyFieldCount;
        Array.AddCondition(c);
    }
    // The next distinct record is the first whose leading columns differ
    // from the current record's.
    if (FCursor.IsDistinctApplied() && FCursor.FDistinctRecordBuffer && !FCursor.FirstPosition &&
        !FCursor.LastPosition) {
        c.Condition = GoForward ? scGreater : scLower;
        c.KeyRecordBuffer = FCursor.FDistinctRecordBuffer;
        c.KeyRecordBufferSize = FCursor.FRecordBufferSize;
        c.KeyFieldCount = FCursor.FDistinctFieldCount;
        Array.AddCondition(c);
    }
}

bool TKLDAccessPath::CanCombineConditions(const TKLDScanSearchCondition &C1,
                                          const TKLDScanSearchCondition &C2)
{
    auto strict = [](TKLDSearchCondition k) { return k == scLower || k == scGreater; };
    if (C1.Condition == scEqual && strict(C2.Condition) && C1.KeyFieldCount < C2.KeyFieldCount)
        return false;
    if (C2.Condition == scEqual && strict(C1.Condition) && C2.KeyFieldCount < C1.KeyFieldCount)
        return false;
    return true;
}

void TKLDAccessPath::CombineConditions(TKLDScanSearchCondition &C1, const TKLDScanSearchCondition &C2,
                                       bool &Changed, bool &Empty, int *Order)
{
    Changed = false;
    if (C1.Condition == scNone || C2.Condition == scNone)
        return;
    TKLDIndex &index = OpenTableIndex(FTable, C1.IndexID, kErrPointerNilInReadChainTable);
    const std::int32_t columns = std::min(C1.KeyFieldCount, C2.KeyFieldCount);
    const int cmp = index.CompareRecordBuffersByIndex(C1.KeyRecordBuffer, C2.KeyRecordBuffer, columns);
    const std::size_t order = cmp < 0 ? 0 : cmp == 0 ? 1 : 2;
    if (Order)
        *Order = static_cast<int>(order) - 1;
    TOutcome outcome = KCombine[C1.Condition - scEqual][C2.Condition - scEqual][order];
    const bool c1Most = C1.KeyFieldCount >= C2.KeyFieldCount;
    const bool c1Fewest = C1.KeyFieldCount <= C2.KeyFieldCount;
    switch (outcome) {
    case oFirstIfC1Most: outcome = c1Most ? oFirst : oBoth; break;
    case oEmptyIfC1Fewest: outcome = c1Fewest ? oEmpty : oBoth; break;
    case oSecondIfC2Most: outcome = c1Fewest ? oSecond : oBoth; break;
    case oEmptyIfC2Fewest: outcome = c1Most ? oEmpty : oBoth; break;
    case oEqualIfSameCount: outcome = C1.KeyFieldCount == C2.KeyFieldCount ? oEqual : oBoth; break;
    default: break;
    }
    switch (outcome) {
    case oEmpty: Empty = true; return;
    case oBoth: return;
    case oFirst: break;
    case oSecond: TakeCondition(C1, C2); break;
    case oShorter:
        if (C2.KeyFieldCount < C1.KeyFieldCount)
            TakeCondition(C1, C2);
        break;
    case oLonger:
    case oEqual:
        if (C2.KeyFieldCount > C1.KeyFieldCount)
            TakeCondition(C1, C2);
        if (outcome == oEqual)
            C1.Condition = scEqual;
        break;
    default: break;
    }
    Changed = true;
}

bool TKLDAccessPath::ConditionsEqual(const TKLDScanSearchCondition &C1,
                                     const TKLDScanSearchCondition &C2)
{
    if (C1.IndexID != C2.IndexID || C1.Condition != C2.Condition || C1.Condition == scNone ||
        C1.KeyFieldCount != C2.KeyFieldCount)
        return false;
    TKLDIndex &index = OpenTableIndex(FTable, C1.IndexID, kErrPointerNilInReadChainTable);
    return index.CompareRecordBuffersByIndex(C1.KeyRecordBuffer, C2.KeyRecordBuffer,
                                             C1.KeyFieldCount) == 0;
}

void TKLDAccessPath::RemoveDuplicateConditions(TKLDScanSearchConditionArray &Array, TKLDMergeTrace *Trace,
                                               const std::vector<std::size_t> *From)
{
    for (std::int32_t i = 0; i < Array.Count();) {
        TKLDScanSearchCondition &c = *Array.Items[static_cast<std::size_t>(i)];
        bool duplicated = false;
        for (std::int32_t j = i + 1; j < Array.Count() && !duplicated; ++j) {
            TKLDScanSearchCondition &other = *Array.Items[static_cast<std::size_t>(j)];
            if (!IsIndexCondition(other))
                continue;
            // Only conditions alike but for their keys compare the keys.
            if (Trace && From && Trace->KeysKept && c.IndexID == other.IndexID && c.Condition == other.Condition &&
                c.Condition != scNone && c.KeyFieldCount == other.KeyFieldCount)
                Trace->Steps.push_back({static_cast<std::int32_t>((*From)[static_cast<std::size_t>(i)]),
                                        static_cast<std::int32_t>((*From)[static_cast<std::size_t>(j)]),
                                        c.KeyFieldCount, TKLDMergeTrace::KUnequal});
            if (ConditionsEqual(c, other)) {
                // The survivor may be dropped as merely derived from an
                // expression only when both were.
                other.CreatedFromExpression = other.CreatedFromExpression && c.CreatedFromExpression;
                duplicated = true;
            }
        }
        if (duplicated) {
            Array.Delete(i);
            if (Trace)
                Trace->KeysKept = false;
        } else {
            ++i;
        }
    }
}

void TKLDAccessPath::MergeConditions(TKLDScanSearchConditionArray &Array, bool &Empty, TKLDMergeTrace *Trace)
{
    Empty = false;
    std::vector<std::int32_t> indexIDs;
    for (const auto &c : Array.Items)
        if (IsIndexCondition(*c) &&
            std::find(indexIDs.begin(), indexIDs.end(), c->IndexID) == indexIDs.end())
            indexIDs.push_back(c->IndexID);
    // The kept conditions move over as they are; one whose key belongs to
    // the cursor is copied, so that the plan never points into the cursor.
    TKLDScanSearchConditionArray merged;
    std::vector<std::size_t> from; // where each kept condition came from
    for (std::int32_t id : indexIDs) {
        const std::int32_t firstKept = merged.Count();
        for (std::size_t i = 0; i < Array.Items.size(); ++i) {
            auto &c = Array.Items[i];
            if (!c || !IsIndexCondition(*c) || c->IndexID != id)
                continue;
            bool anyChanged = false;
            for (std::int32_t k = firstKept; k < merged.Count(); ++k) {
                TKLDScanSearchCondition &kept = *merged.Items[static_cast<std::size_t>(k)];
                if (!CanCombineConditions(kept, *c))
                    continue;
                bool changed = false;
                int order = 0;
                const unsigned char *key = kept.KeyRecordBuffer;
                const TKLDSearchCondition kind = kept.Condition;
                const std::int32_t columns = kept.KeyFieldCount;
                CombineConditions(kept, *c, changed, Empty, &order);
                if (Trace && kind != scNone && c->Condition != scNone) {
                    Trace->Steps.push_back({static_cast<std::int32_t>(from[static_cast<std::size_t>(k)]),
                                            static_cast<std::int32_t>(i), std::min(columns, c->KeyFieldCount),
                                            order});
                    if (kept.KeyRecordBuffer != key || kept.Condition != kind || kept.KeyFieldCount != columns)
                        Trace->KeysKept = false;
                }
                if (Empty) {
                    // The array stays as it was, but for the keys taken.
                    for (std::size_t m = 0; m < from.size(); ++m)
                        if (!Array.Items[from[m]])
                            Array.Items[from[m]] = std::move(merged.Items[m]);
                    return;
                }
                if (changed) {
                    // The kept condition now stands for the dropped one too.
                    kept.CreatedFromExpression = kept.CreatedFromExpression && c->CreatedFromExpression;
                    anyChanged = true;
                }
            }
            if (anyChanged)
                continue;
            if (c->FExternalKeyRecordBuffer) {
                merged.AddCondition(std::as_const(*c));
            } else {
                merged.Items.push_back(std::move(c));
            }
            from.push_back(i);
        }
    }
    RemoveDuplicateConditions(merged, Trace, &from);
    if (Trace)
        Trace->From = from;
    for (auto &c : Array.Items)
        if (c && c->Expression)
            merged.Items.push_back(std::move(c));
    Array.Items = std::move(merged.Items);
}

bool TKLDAccessPath::IsIndexSelective(std::int32_t IndexID) const
{
    const auto *def = static_cast<const TKLDIndexDef *>(
        FTable.IndexManager()->IndexDefs().GetDefByObjectId(IndexID));
    if (!def)
        return false;
    if (def->FUnique || def->FPrimary)
        return true;
    if (def->ColumnCount() == 0)
        return false;
    const TKLDFieldDef *field =
        FTable.FieldManager()->FieldDefs().GetFieldDefByName(def->GetIndexColumn(0).FFieldName);
    return field && field->IsAutoinc();
}

bool TKLDAccessPath::FindDirectIndexCondition(const TKLDScanSearchConditionArray &Array,
                                              std::int32_t &Start)
{
    const TKLDIndexDefs &defs = FTable.IndexManager()->IndexDefs();
    std::int32_t indexConditions = 0, only = -1;
    for (std::int32_t i = 0; i < Array.Count(); ++i) {
        const TKLDScanSearchCondition &c = *Array.Items[static_cast<std::size_t>(i)];
        if (!IsIndexCondition(c))
            continue;
        ++indexConditions;
        only = i;
        const auto *def = static_cast<const TKLDIndexDef *>(defs.GetDefByObjectId(c.IndexID));
        if (c.Condition == scEqual && def && def->ColumnCount() == 1 && IsIndexSelective(c.IndexID)) {
            Start = i;
            return true;
        }
    }
    if (indexConditions == 1 &&
        Array.Items[static_cast<std::size_t>(only)]->IndexID == FCursor.FIndexID) {
        Start = only;
        return true;
    }
    return false;
}

bool TKLDAccessPath::ChoiceIgnoresKeys(const TKLDScanSearchConditionArray &Array)
{
    std::int32_t start = -1;
    return std::none_of(Array.Items.begin(), Array.Items.end(), [](const auto &c) { return IsIndexCondition(*c); }) ||
           FindDirectIndexCondition(Array, start);
}

double TKLDAccessPath::PageDataSize() const
{
    return FTable.PageManager() ? FTable.PageManager()->PageDataSize() : 0;
}

bool TKLDAccessPath::NeedRecordCheck(const TKLDScanSearchConditionArray &Array, std::int32_t Start,
                                     std::int32_t End) const
{
    if (FCursor.FilterRecord)
        return true;
    for (std::int32_t i = 0; i < Array.Count(); ++i) {
        if (i == Start || i == End)
            continue;
        const TKLDScanSearchCondition &c = *Array.Items[static_cast<std::size_t>(i)];
        if (c.Expression ? !c.Expression->IsEmpty() : !c.CreatedFromExpression)
            return true;
    }
    return false;
}

bool TKLDAccessPath::RangeReadsRecords(TKLDScanSearchConditionArray &Array, std::int32_t Start, std::int32_t End)
{
    const bool check = NeedRecordCheck(Array, Start, End);
    if (!FCountOnly || !check)
        return check;
    // What the bounds leave of their expressions; NeedRecordCheck raises nothing.
    Array.ExtractChosenConditionsFromExpressions(Start, End);
    const bool left = NeedRecordCheck(Array, Start, End);
    Array.ReturnExtractedConditionsToExpressions(Start, End);
    return left;
}

double TKLDAccessPath::IndexScanCost(TKLDScanSearchConditionArray &Array, std::int32_t Start, std::int32_t End)
{
    const TKLDScanSearchCondition &start = *Array.Items[static_cast<std::size_t>(Start)];
    const TKLDScanSearchCondition &end = End >= 0 ? *Array.Items[static_cast<std::size_t>(End)] : start;
    TKLDIndex &index = OpenTableIndex(FTable, start.IndexID, kErrPointerNilInReadChainTable);
    const double n = static_cast<double>(index.GetApproxRangeRecordCount(
        FSessionID, FTable.RecordManager()->RecordCount(), start, end));
    const double pageSize = std::max(PageDataSize(), 1.0);
    const double entryPages = n * EntrySize(index) / pageSize;
    const bool otherOrder = FCursor.FIndexID != -1 && FCursor.FIndexID != start.IndexID;
    double cost = entryPages;
    if (otherOrder || RangeReadsRecords(Array, Start, End))
        cost += FTable.FieldManager()->FieldDefs().GetDiskRecordBufferSize() / pageSize * n;
    if (otherOrder)
        cost += entryPages;
    return cost;
}

double TKLDAccessPath::FullScanCost()
{
    std::int64_t remaining = FTable.RecordManager()->RecordCount();
    if (!FCountOnly && !FCursor.FirstPosition && !FCursor.LastPosition)
        remaining -= FTable.RecordManager()->GetApproximateRecNo(FSessionID, FCursor.CurrentRecordID);
    const double r = static_cast<double>(std::max<std::int64_t>(remaining, 0));
    if (FCursor.FIndexID != -1)
        return r;
    return r * FTable.FieldManager()->FieldDefs().GetDiskRecordBufferSize() / PageDataSize();
}

void TKLDAccessPath::ChooseCheapestIndexScan(TKLDScanSearchConditionArray &Array, std::int32_t &Start,
                                             std::int32_t &End)
{
    double best = static_cast<double>(FTable.RecordManager()->RecordCount());
    for (std::int32_t i = 0; i < Array.Count(); ++i) {
        const TKLDScanSearchCondition &c = *Array.Items[static_cast<std::size_t>(i)];
        if (!IsIndexCondition(c))
            continue;
        std::int32_t pair = -1;
        if (i + 1 < Array.Count()) {
            const TKLDScanSearchCondition &next = *Array.Items[static_cast<std::size_t>(i + 1)];
            if (IsIndexCondition(next) && next.IndexID == c.IndexID)
                pair = i + 1;
        }
        // A bound costed with the one before it as a range covers at least
        // that range's entries alone: it cannot be cheaper.
        if (pair == -1 && i > 0) {
            const TKLDScanSearchCondition &before = *Array.Items[static_cast<std::size_t>(i - 1)];
            if (IsIndexCondition(before) && before.IndexID == c.IndexID)
                continue;
        }
        const double cost = IndexScanCost(Array, i, pair);
        if (cost < best) {
            best = cost;
            Start = i;
            End = pair;
        }
    }
    if (Start != -1 && PageDataSize() != 0 && best > FullScanCost()) {
        Start = -1;
        End = -1;
    }
}

void TKLDAccessPath::ChooseScanConditions(TKLDScanSearchConditionArray &Array, bool GoForward,
                                          std::int32_t &ScanConditionNo,
                                          std::int32_t &ScanEndConditionNo)
{
    ScanConditionNo = -1;
    ScanEndConditionNo = -1;
    if (FindDirectIndexCondition(Array, ScanConditionNo))
        return;
    ChooseCheapestIndexScan(Array, ScanConditionNo, ScanEndConditionNo);
    if (ScanEndConditionNo == -1)
        return;
    const TKLDScanSearchCondition &start = *Array.Items[static_cast<std::size_t>(ScanConditionNo)];
    const TKLDScanSearchCondition &end = *Array.Items[static_cast<std::size_t>(ScanEndConditionNo)];
    const int cmp =
        OpenTableIndex(FTable, start.IndexID, kErrPointerNilInChooseScanConditions).CompareConditions(start, end);
    if (GoForward ? cmp > 0 : cmp < 0)
        std::swap(ScanConditionNo, ScanEndConditionNo);
}
