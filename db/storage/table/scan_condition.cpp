/*
 * Keeps the entries a table scan is planned from, each either a filter expression or a bound on an
 * index with its key. Expressions add bounds to the array and widen them; the derived bounds that
 * were not chosen are then dropped, and the nodes the chosen ones stand for leave the expressions
 * for the scan and go back afterwards. Chosen bounds are named by their place in Items, so a
 * removal has to correct those numbers. Entries own their key buffers unless marked external, but
 * only point to expressions and nodes.
 */
#include "db/storage/table/scan_condition.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

TKLDScanSearchCondition::TKLDScanSearchCondition(bool ExternalKeyRecordBuffer)
    : FExternalKeyRecordBuffer(ExternalKeyRecordBuffer)
{
}

TKLDScanSearchCondition::~TKLDScanSearchCondition() { ClearKeyRecordBuffer(); }

void TKLDScanSearchCondition::ClearKeyRecordBuffer()
{
    // A buffer that belongs to the caller is neither freed nor forgotten: KeyRecordBuffer goes on
    // pointing at it.
    if (KeyRecordBuffer && !FExternalKeyRecordBuffer)
        MemoryManager().FreeAndNil(KeyRecordBuffer);
}

void TKLDScanSearchCondition::Assign(const TKLDScanSearchCondition &Source)
{
    if (&Source == this)
        return;
    // Copied before the old key is released: a failed allocation then leaves this condition as it
    // was, and a Source that points into the old key is still readable.
    unsigned char *copy = nullptr;
    // Without a buffer or with size 0 the copy has no key, though KeyRecordBufferSize is still
    // taken over from Source.
    if (Source.KeyRecordBuffer && Source.KeyRecordBufferSize > 0) {
        copy = MemoryManager().GetMemAs<unsigned char>(Source.KeyRecordBufferSize);
        std::memcpy(copy, Source.KeyRecordBuffer, static_cast<std::size_t>(Source.KeyRecordBufferSize));
    }
    // Has to run while FExternalKeyRecordBuffer still describes the old key; with the flag reset
    // first, a caller's buffer would be freed here.
    ClearKeyRecordBuffer();
    KeyRecordBuffer = copy;
    FExternalKeyRecordBuffer = false;
    Condition = Source.Condition;
    KeyRecordBufferSize = Source.KeyRecordBufferSize;
    KeyFieldCount = Source.KeyFieldCount;
    IndexID = Source.IndexID;
    Expression = Source.Expression;
    CreatedFromExpression = Source.CreatedFromExpression;
    PartialCompare = Source.PartialCompare;
    ParentExpressions = Source.ParentExpressions;
    ParentExpressionNodes = Source.ParentExpressionNodes;
}

void TKLDScanSearchConditionArray::AddExpression(TKLDScanExpression *Expression)
{
    auto c = std::make_unique<TKLDScanSearchCondition>();
    c->Expression = Expression;
    Items.push_back(std::move(c));
}

void TKLDScanSearchConditionArray::AddCondition(const TKLDScanSearchCondition &ScanSearchCondition)
{
    if (!ScanSearchCondition.Expression && ScanSearchCondition.IndexID == -1)
        throw EKLDException(kErrInvalidScanCondition, {ScanSearchCondition.IndexID, Count()});
    auto c = std::make_unique<TKLDScanSearchCondition>();
    c->Assign(ScanSearchCondition);
    Items.push_back(std::move(c));
}

void TKLDScanSearchConditionArray::AddCondition(TKLDScanSearchCondition &&ScanSearchCondition)
{
    // The new entry frees its key, so a buffer that belongs to the caller cannot be taken over;
    // the copying overload handles it and makes the same check.
    if (ScanSearchCondition.FExternalKeyRecordBuffer) {
        AddCondition(std::as_const(ScanSearchCondition));
        return;
    }
    // Checked before anything is moved, so a refused condition keeps its key and lists.
    if (!ScanSearchCondition.Expression && ScanSearchCondition.IndexID == -1)
        throw EKLDException(kErrInvalidScanCondition, {ScanSearchCondition.IndexID, Count()});
    auto c = std::make_unique<TKLDScanSearchCondition>();
    // The source is left with a null key, or its destructor would free the buffer the entry now
    // owns.
    c->KeyRecordBuffer = std::exchange(ScanSearchCondition.KeyRecordBuffer, nullptr);
    c->Condition = ScanSearchCondition.Condition;
    c->KeyRecordBufferSize = ScanSearchCondition.KeyRecordBufferSize;
    c->KeyFieldCount = ScanSearchCondition.KeyFieldCount;
    c->IndexID = ScanSearchCondition.IndexID;
    c->Expression = ScanSearchCondition.Expression;
    c->CreatedFromExpression = ScanSearchCondition.CreatedFromExpression;
    c->PartialCompare = ScanSearchCondition.PartialCompare;
    c->ParentExpressions = std::move(ScanSearchCondition.ParentExpressions);
    c->ParentExpressionNodes = std::move(ScanSearchCondition.ParentExpressionNodes);
    Items.push_back(std::move(c));
}

// Later entries move down by one, so a caller holding entry numbers must lower those above ItemNo.
void TKLDScanSearchConditionArray::Delete(std::int32_t ItemNo)
{
    if (ItemNo < 0 || ItemNo >= Count())
        throw EKLDException(kErrInvalidItemNumber, {ItemNo, Count()});
    if (!Items[static_cast<std::size_t>(ItemNo)])
        throw EKLDException(kErrNilPointerInDelete);
    Items.erase(Items.begin() + ItemNo);
}

void TKLDScanSearchConditionArray::CreateIndexScanConditionsFromExpressions(TKLDIndexDefs &IndexDefs,
                                                                            std::int32_t SessionID)
{
    // Only the entries present now: the bounds they add are not asked again.
    const std::int32_t initial = Count();
    // Gathered before the calls below, which append to Items; the widening loop goes through the
    // same list.
    std::vector<TKLDScanExpression *> expressions;
    for (std::int32_t i = 0; i < initial; ++i)
        if (TKLDScanExpression *e = Items[static_cast<std::size_t>(i)]->Expression)
            expressions.push_back(e);
    for (TKLDScanExpression *e : expressions)
        e->CreateIndexScanConditions(IndexDefs, *this, SessionID);
    if (expressions.empty())
        return;
    // Widen every bound by further columns of its index while some expression can.
    for (std::int32_t i = 0; i < Count(); ++i) {
        // Bounds that were in the array before this call are widened too, not only the derived
        // ones.
        TKLDScanSearchCondition &bound = *Items[static_cast<std::size_t>(i)];
        if (bound.Expression || bound.IndexID == -1)
            continue;
        bool widened;
        // After each success the search restarts at the first expression, since a new column may
        // let one fit that was refused before. With an index on (a, b, c), a bound on a and
        // expressions on c, then b: the first round adds b, the second c, and the third finds
        // nothing and ends.
        do {
            widened = false;
            for (TKLDScanExpression *e : expressions) {
                if (e->ExtendMultiFieldIndexCondition(bound, IndexDefs)) {
                    widened = true;
                    break;
                }
            }
        } while (widened);
    }
}

void TKLDScanSearchConditionArray::RemoveUnusedConditionsCreatedFromExpressions(
    std::int32_t &ScanConditionNo, std::int32_t &ScanEndConditionNo)
{
    // i advances only past a kept entry, because after a Delete the next one stands at the same
    // place. With an expression at 0, derived bounds at 1 to 4 and 3 and 4 chosen, two deletions
    // at 1 leave three entries and the numbers 1 and 2.
    for (std::int32_t i = 0; i < Count();) {
        if (i == ScanConditionNo || i == ScanEndConditionNo ||
            !Items[static_cast<std::size_t>(i)]->CreatedFromExpression) {
            ++i;
            continue;
        }
        Delete(i);
        // A number of -1 is never above i, so it stays "none chosen".
        if (ScanConditionNo > i)
            --ScanConditionNo;
        if (ScanEndConditionNo > i)
            --ScanEndConditionNo;
    }
}

void TKLDScanSearchConditionArray::ExtractChosenConditionsFromExpressions(
    std::int32_t ScanConditionNo, std::int32_t ScanEndConditionNo)
{
    // Taking nodes out changes the expressions, never this array.
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (TKLDScanExpression *e = Items[i]->Expression)
            e->RemoveExtractedNodes(*this, ScanConditionNo, ScanEndConditionNo);
}

void TKLDScanSearchConditionArray::ReturnExtractedConditionsToExpressions(
    std::int32_t ScanConditionNo, std::int32_t ScanEndConditionNo)
{
    // A node shared by both chosen bounds (or one bound chosen as both) goes
    // back once, or the expression would test it twice. Runs after every
    // step of a scan: the pairs given before are looked up in place.
    std::array<const TKLDScanSearchCondition *, 2> chosen{};
    const std::array<std::int32_t, 2> nos{ScanConditionNo, ScanEndConditionNo};
    for (std::size_t j = 0; j < chosen.size(); ++j)
        if (nos[j] >= 0 && nos[j] < Count())
            chosen[j] = Items[static_cast<std::size_t>(nos[j])].get();
    // The shorter list sets the limit, so an index below it is valid in both.
    const auto pairs = [](const TKLDScanSearchCondition &c) {
        return std::min(c.ParentExpressions.size(), c.ParentExpressionNodes.size());
    };
    // Looks through the pairs of the bounds before J and those of bound J before K. If both
    // numbers name the same bound, its pairs go back at j = 0 and are all found again at j = 1.
    const auto givenBefore = [&](std::size_t J, std::size_t K) {
        const TKLDScanSearchCondition &c = *chosen[J];
        for (std::size_t j = 0; j <= J; ++j) {
            if (!chosen[j])
                continue;
            const TKLDScanSearchCondition &d = *chosen[j];
            const std::size_t end = j < J ? pairs(d) : K;
            for (std::size_t k = 0; k < end; ++k)
                if (d.ParentExpressions[k] == c.ParentExpressions[K] &&
                    d.ParentExpressionNodes[k] == c.ParentExpressionNodes[K])
                    return true;
        }
        return false;
    };
    for (std::size_t j = 0; j < chosen.size(); ++j) {
        if (!chosen[j])
            continue;
        // The bound's lists stay filled, so another call with the same numbers hands the same
        // nodes to AddNode again; each call needs an extraction before it.
        const TKLDScanSearchCondition &c = *chosen[j];
        for (std::size_t k = 0; k < pairs(c); ++k)
            if (!givenBefore(j, k))
                c.ParentExpressions[k]->AddNode(c.ParentExpressionNodes[k]);
    }
}
