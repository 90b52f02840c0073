/*
 * Combines, passes on or groups the rows of child operators: set operations, table expressions
 * with TOP, and grouping with aggregates. The constructors link the children's columns and ask for
 * the indexes that a merge or a walk over groups relies on. INTERSECT and EXCEPT then merge two
 * ordered children, while a table expression can hand its moves straight to its child. Grouping
 * settles in Execute and InternalFirst how rows are reached: from sorted cells in memory, from
 * rows kept by a join, from the child in key order, or as one group over everything. InternalFirst
 * has to run before InternalNext, and the value readers depend on the position these two leave
 * behind.
 */
#include "db/query/operators/ao_set.h"

#include "db/access/cursor.h"
#include "db/access/table.h"
#include "db/query/operators/expr_aggregate.h"
#include "db/sql/expr_operands.h"
#include "db/sql/expression.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/same_text.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

// Builds the semicolon list that SetIndex and ApplyDistinct are given: {"a", "b"} becomes "a;b",
// and an empty list gives an empty text.
std::string JoinNames(const std::vector<std::string> &Names)
{
    std::string joined;
    for (const std::string &name : Names)
        joined += (joined.empty() ? "" : ";") + name;
    return joined;
}

// Columns of the two sides of a set operation are matched by this name, so an alias takes
// precedence over the stored field name.
std::string ShownName(const TKLDFieldLink &Link)
{
    return Link.DisplayName.empty() ? Link.FieldName.Text() : Link.DisplayName.Text();
}

} // namespace

// -- Set operations

TKLDAOUnion::TKLDAOUnion(std::unique_ptr<TKLDAO> LeftChild, std::unique_ptr<TKLDAO> RightChild,
                         TKLDUnionType UnionType, TKLDExprRowSource *ParentQueryAO,
                         TKLDStorageCursor *ParentCursor, bool IsCorresponding, bool bDistinct,
                         const TKLDFieldItems *FieldList)
    : TKLDAO(std::move(LeftChild), std::move(RightChild)), FUnionType(UnionType)
{
    // An unknown kind is refused before either child runs, as the moves below tell INTERSECT and
    // EXCEPT apart by simple tests.
    if (FUnionType != autUnion && FUnionType != autIntersect && FUnionType != autExcept)
        throw EKLDException(kErrInvalidUnionType, {static_cast<std::int32_t>(FUnionType)});
    FIsMaterialized = false;
    // Both children run before their output columns are read: the links made below copy the
    // Dataset and FieldNo the children's links have after execution.
    FLeftAO->Execute(false, ParentQueryAO, ParentCursor);
    FRightAO->Execute(false, ParentQueryAO, ParentCursor);
    const std::vector<std::int32_t> left = FLeftAO->OutputFields();
    const std::vector<std::int32_t> right = FRightAO->OutputFields();
    // Column numbers of the left and right child that feed one result column. They come from the
    // given field list, from equal shown names, or from position, in that order of precedence.
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    if (FieldList) {
        if (FieldList->empty())
            throw EKLDException(kErrEmptyFieldListInAOUnion, {0});
        for (const TKLDSelectListItem &item : *FieldList) {
            const auto find = [&](TKLDAO &Child, const std::vector<std::int32_t> &Columns) {
                for (std::int32_t no : Columns)
                    if (SameText(ShownName(Child.Link(no)), item.FieldName))
                        return no;
                return -1;
            };
            const std::int32_t a = find(*FLeftAO, left), b = find(*FRightAO, right);
            // A listed name found on one side alone is dropped without an error. If no column at
            // all is left, the check after the loop throws.
            if (a >= 0 && b >= 0)
                pairs.emplace_back(a, b);
        }
    } else if (IsCorresponding) {
        for (std::int32_t a : left)
            for (std::int32_t b : right)
                if (SameText(ShownName(FLeftAO->Link(a)), ShownName(FRightAO->Link(b)))) {
                    // Each left column takes the first right column of the same name. Two left
                    // columns showing one name are both paired with that same right column.
                    pairs.emplace_back(a, b);
                    break;
                }
    } else {
        // Surplus columns of the longer side are ignored: three columns against two give two
        // pairs.
        for (std::size_t i = 0; i < left.size() && i < right.size(); ++i)
            pairs.emplace_back(left[i], right[i]);
    }
    // A union that keeps duplicates compares no rows, so it can carry columns of types that do not
    // compare. In the other cases such pairs are left out of the result.
    const bool compared = FUnionType != autUnion || bDistinct;
    std::vector<std::string> leftNames, rightNames;
    for (const auto &[a, b] : pairs) {
        const TKLDFieldLink &l = FLeftAO->Link(a);
        const TKLDFieldLink &r = FRightAO->Link(b);
        if (compared && (!IsComparableAdvancedFieldType(l.FieldType) || !IsComparableAdvancedFieldType(r.FieldType)))
            continue;
        TKLDFieldLink &link = FFieldLinks.emplace_back();
        link.FieldName = ShownName(l);
        link.DisplayName = link.FieldName;
        link.FieldType = l.FieldType;
        // The result column has the left side's type and precision but the wider of the two sizes:
        // sizes 10 and 20 give 20.
        link.FieldSize = std::max(l.FieldSize, r.FieldSize);
        link.FieldPrecision = l.FieldPrecision;
        // The link itself points at the left child's column. The right child's source goes into
        // FRightSources at the same position, and GetLinkValue relies on the two lists staying
        // aligned.
        link.Dataset = l.Dataset;
        link.FieldNo = l.FieldNo;
        link.IsHidden = false;
        FRightSources.push_back({r.Dataset, r.FieldNo});
        // The children's own field names are kept here, not the shown ones, because the indexes
        // are set on the children.
        leftNames.push_back(l.FieldName);
        rightNames.push_back(r.FieldName);
    }
    if (FFieldLinks.empty())
        throw EKLDException(kErrEmptyFieldListInAOUnion2, {0});
    // Seek merges the two sides, which works only if both are ordered by the paired columns in the
    // same sequence.
    if (compared && FUnionType != autUnion) {
        FLeftAO->SetIndex(JoinNames(leftNames), "", "");
        FRightAO->SetIndex(JoinNames(rightNames), "", "");
    }
    // Has to come before the names are collected for DISTINCT, since that list refers to columns
    // by their final names.
    MakeUniqueFieldNames();
    if (bDistinct) {
        std::vector<std::string> names;
        for (const TKLDFieldLink &l : FFieldLinks)
            names.push_back(l.FieldName);
        ApplyDistinct(JoinNames(names));
    }
}

// Answers from the left child through the link itself, or from the right child through
// FRightSources when the right row is shown. Links without a dataset, or already reading the
// result table, go to the base whichever side is shown.
void TKLDAOUnion::GetLinkValue(TKLDVariant &Value, const TKLDFieldLink &Link, bool Copy)
{
    if (FShowLeft || !Link.Dataset || Link.Dataset == FResultDataset.get()) {
        TKLDAO::GetLinkValue(Value, Link, Copy);
        return;
    }
    // The position is worked out from the link's address, so Link must be an element of
    // FFieldLinks; a copy of a link would give a meaningless index.
    const auto index = static_cast<std::size_t>(&Link - FFieldLinks.data());
    TKLDFieldLink right;
    right.Dataset = FRightSources.at(index).Dataset;
    right.FieldNo = FRightSources.at(index).FieldNo;
    TKLDAO::GetLinkValue(Value, right, Copy);
}

// Compares the current rows of both children column by column; the first difference decides. NULL
// equals NULL and is below any value, so (1, NULL) against (1, 5) gives cmprLower. FShowLeft is
// switched to read each side and put back on every return and when Compare fails.
TKLDCompareResult TKLDAOUnion::CompareRows()
{
    const bool showLeft = FShowLeft;
    for (std::size_t i = 0; i < FFieldLinks.size(); ++i) {
        TKLDVariant l, r;
        FShowLeft = true;
        GetLinkValue(l, FFieldLinks[i], true);
        FShowLeft = false;
        GetLinkValue(r, FFieldLinks[i], true);
        if (l.IsNull() && r.IsNull())
            continue;
        if (l.IsNull() || r.IsNull()) {
            FShowLeft = showLeft;
            return l.IsNull() ? cmprLower : cmprGreater;
        }
        TKLDCompareResult c;
        try {
            c = l.Compare(r, false, false, false);
        } catch (const EKLDException &e) {
            FShowLeft = showLeft;
            // Thrown again with the column's name, which the comparison itself does not know.
            throw EKLDException(kErrCannotCompareValuesFieldsInCompareRows,
                                {FFieldLinks[i].FieldName.Text(), FFieldLinks[i].FieldName.Text(), std::string(e.what())});
        }
        if (c != cmprEqual) {
            FShowLeft = showLeft;
            return c;
        }
    }
    FShowLeft = showLeft;
    return cmprEqual;
}

void TKLDAOUnion::InternalFirst()
{
    FEof = false;
    FShowLeft = true;
    // Both children are positioned now, as a union moves on to the right child later without
    // calling First on it.
    FLeftAO->First();
    FRightAO->First();
    if (FUnionType == autUnion) {
        // An empty left child makes the union start on the right child's first row.
        FShowLeft = !FLeftAO->GetEof();
        return;
    }
    Seek();
}

// A union runs through the left child and then the right. For INTERSECT and EXCEPT the left child
// alone is advanced, and Seek finds the next row that qualifies.
void TKLDAOUnion::InternalNext()
{
    if (FUnionType == autUnion) {
        if (FShowLeft) {
            FLeftAO->Next();
            // When the left child ends, the right one is shown without a move: it has stood on its
            // first row since InternalFirst.
            FShowLeft = !FLeftAO->GetEof();
        } else {
            FRightAO->Next();
        }
        return;
    }
    // The right child keeps its place, so repeated left rows meet the same right row. Left 1, 1, 2
    // against right 1 gives 1, 1 for INTERSECT and 2 for EXCEPT; repeats go only when DISTINCT is
    // applied.
    FLeftAO->Next();
    Seek();
}

// Merges forward from the current positions to the next left row to show. With left 1, 3, 5 and
// right 3, 4, INTERSECT passes 1, stops on 3 and then ends. EXCEPT stops on 1, passes 3 and stops
// on 5 once the right side has run out.
void TKLDAOUnion::Seek()
{
    // INTERSECT and EXCEPT show left rows only; the right child serves for comparison.
    FShowLeft = true;
    while (!FLeftAO->GetEof()) {
        // With no right rows left, every remaining left row belongs to EXCEPT and none to
        // INTERSECT.
        if (FRightAO->GetEof()) {
            if (FUnionType == autExcept)
                return;
            // The left child may still have rows here, so its own end cannot tell that the result
            // is over.
            FEof = true;
            return;
        }
        const TKLDCompareResult c = CompareRows();
        if (c == cmprEqual) {
            if (FUnionType == autIntersect)
                return;
            FLeftAO->Next();
        } else if (c == cmprLower) {
            if (FUnionType == autExcept)
                return;
            FLeftAO->Next();
        } else {
            // The left row is above the right one: a later right row may still equal it, so the
            // left child waits.
            FRightAO->Next();
        }
    }
}

bool TKLDAOUnion::InternalGetEof()
{
    if (FEof)
        return true;
    // A union ends when both children have; FShowLeft alone does not tell whether the right one
    // still has rows.
    if (FUnionType == autUnion)
        return FLeftAO->GetEof() && FRightAO->GetEof();
    return FLeftAO->GetEof();
}

// -- Table expression and TOP

TKLDAOTableExpr::TKLDAOTableExpr(std::unique_ptr<TKLDAO> Child) : TKLDAO(std::move(Child), nullptr)
{
    FIsMaterialized = false;
    TKLDAO &child = *FLeftAO;
    // A child with a select list shows its output columns in that order and under their shown
    // names. Otherwise every link of the child is taken over under its field name, at the same
    // number as in the child.
    if (child.FHasSetResultFields) {
        FShowsChildResult = true;
        for (std::int32_t no : child.OutputFields()) {
            if (child.Link(no).IsHidden)
                continue;
            TKLDFieldLink &l = AddChildLink(child, no, ShownName(child.Link(no)));
            l.IsHidden = false;
        }
    } else {
        for (std::int32_t i = 0; i < child.FieldCount(); ++i)
            AddChildLink(child, i, child.Link(i).FieldName);
    }
}

// Turns every link into a result column, in link order and shown under its field name. With
// bDistinct the whole row is what must differ.
void TKLDAOTableExpr::ShowChildResult(bool bDistinct)
{
    // The display names change below, so a lookup built from the earlier names no longer holds.
    FNamesIndexed = false;
    FResultFieldsOrder.clear();
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < FieldCount(); ++i) {
        TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
        l.DisplayName = l.FieldName;
        FResultFieldsOrder.push_back(i);
        names.push_back(l.FieldName);
    }
    if (bDistinct)
        ApplyDistinct(JoinNames(names));
    FHasSetResultFields = true;
}

// First, Next, GetEof and GetRecordCount all branch on PassesRows. They must agree, or the
// position would belong to one operator and the end test to the other.
void TKLDAOTableExpr::First()
{
    if (PassesRows())
        FLeftAO->First();
    else
        TKLDAO::First();
}

void TKLDAOTableExpr::Next()
{
    if (PassesRows())
        FLeftAO->Next();
    else
        TKLDAO::Next();
}

bool TKLDAOTableExpr::GetEof() { return PassesRows() ? FLeftAO->GetEof() : TKLDAO::GetEof(); }

// While rows are passed through, the count is the child's own.
std::int64_t TKLDAOTableExpr::GetRecordCount()
{
    return PassesRows() ? FLeftAO->GetRecordCount() : TKLDAO::GetRecordCount();
}

void TKLDAOSQLTopRowCount::Execute(bool IsRootAO, TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor)
{
    // The flag is set by the first call, so the child's order is taken once, before the base runs
    // the operator; a later Execute leaves it as it is.
    if (!std::exchange(FOrderChecked, true))
        TakeChildOrderForTop();
    TKLDAOTableExpr::Execute(IsRootAO, ParentQueryAO, ParentCursor);
}

// -- Grouping

TKLDAOGroupBy::TKLDAOGroupBy(std::unique_ptr<TKLDAO> Child, const TKLDFieldItems &FieldList,
                             std::vector<TKLDSelectListItem> &FieldRefs)
    : TKLDAO(std::move(Child), nullptr)
{
    // Without grouping columns all rows form one group, and InternalNext gives exactly one row for
    // it.
    FAllFields = FieldList.empty();
    FIsAOGroupBy = true;
    FIsMaterialized = false;
    TKLDAO &child = *FLeftAO;
    // Link i stands for the child's column i, so the child's numbering carries over. The links
    // start hidden; a column shows only once something asks for it.
    for (std::int32_t i = 0; i < child.FieldCount(); ++i) {
        TKLDFieldLink &l = AddChildLink(child, i, child.Link(i).FieldName);
        l.IsHidden = true;
    }
    // The computed links come after the child's.
    FLeftLinkCount = child.FieldCount();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < FieldList.size(); ++i) {
        const TKLDSelectListItem &item = FieldList[i];
        std::vector<std::int32_t> found;
        // A grouping name is looked for among the child's columns first; only when that finds
        // nothing are the aliases of the select list tried.
        std::int32_t n = FieldExists(item.FieldName, item.TableName, true, &found, false, false);
        if (n == 0)
            for (const TKLDSelectListItem &ref : FieldRefs)
                if (SameText(ref.Pseudonym, item.FieldName)) {
                    // An alias counts only if it stands for a plain column: with City AS c,
                    // grouping by c finds City. An alias of an expression leaves n at 0 and ends
                    // in the error below.
                    if (!(ref.IsExpression && ref.ValueExpr && ref.ValueExpr->IsAggregated()) && !ref.IsExpression)
                        n = FieldExists(ref.FieldName, ref.TableName, true, &found, false, false);
                    // The first alias that matches decides, even if it could not be used.
                    break;
                }
        if (n == 0)
            throw EKLDException(kErrInvalidFieldTableName,
                                {item.TableName, item.FieldName, static_cast<std::int32_t>(i), n});
        // A column named twice is kept once, so FFields holds no repeats and each key value is
        // compared once.
        for (std::int32_t no : found)
            if (std::find(FFields.begin(), FFields.end(), no) == FFields.end())
                FFields.push_back(no);
        names.push_back(Link(found.back()).FieldName);
    }
    // Kept as text for SetResultFields, which tests the select list's expressions against it.
    GroupByFields = JoinNames(names);
    // Ordering the child by the grouping columns brings equal keys together, which the row-by-row
    // walk in InternalNext needs. Execute withdraws the index again when the rows are to be sorted
    // in memory.
    if (!FAllFields) {
        std::vector<std::string> childNames;
        for (std::int32_t no : FFields)
            childNames.push_back(child.Link(Link(no).FieldNo).FieldName);
        child.SetIndex(JoinNames(childNames), "", "");
    }
}

// Lets the base set up the columns, then checks that each one has a single value per group: an
// expression must be usable with the grouping columns, and a plain column must be one of them.
void TKLDAOGroupBy::SetResultFields(std::vector<TKLDSelectListItem> &FieldRefs, bool)
{
    // Copied before the base call, which receives the list by a reference it can write through.
    std::vector<TKLDSelectListItem> plain;
    for (const TKLDSelectListItem &item : FieldRefs)
        if (!item.IsExpression)
            plain.push_back(item);
    TKLDAO::SetResultFields(FieldRefs, false);
    if (FieldRefs.empty())
        return;
    for (const TKLDFieldLink &l : FFieldLinks)
        if (!l.IsHidden && l.IsExpression && !l.Expr->CanBeUsedInGroupBy(GroupByFields))
            throw EKLDException(kErrExpressionNotGrouped, {l.FieldName.Text(), l.DisplayName.Text()});
    for (const TKLDSelectListItem &item : plain) {
        // A select-all item names no single column, so it is not tested here.
        if (item.AllFields)
            continue;
        std::vector<std::int32_t> found;
        if (FieldExists(item.FieldName, item.TableName, false, &found, false, false) == 0)
            throw EKLDException(kErrCannotFindFieldTable, {item.FieldName, item.TableName});
        for (std::int32_t no : found)
            if (std::find(FFields.begin(), FFields.end(), no) == FFields.end())
                throw EKLDException(kErrFieldNotInGroupBy,
                                    {item.TableName, item.FieldName, no, Link(no).FieldName.Text()});
    }
}

// True when there is at least one aggregate, each is a plain count of rows, and no HAVING is
// present. The record count of the child then answers the group without a pass over it. Without
// any aggregate the answer is false.
bool TKLDAOGroupBy::OnlyCountAll() const
{
    bool any = false;
    for (const TKLDFieldLink &l : FFieldLinks)
        if (l.IsAggregate) {
            if (!l.Expr->IsAggregatedCountAll())
                return false;
            any = true;
        }
    return any && !FFilterExpr;
}

namespace {

// Types whose index order is the order MIN and MAX compare in.
bool OrderedLikeIndex(TKLDAdvancedFieldType Type)
{
    // Whole numbers, reals, dates and times qualify. Any other type, text included, answers false,
    // and the caller then reads the rows instead.
    switch (Type) {
    case aftShortint: case aftSmallint: case aftInteger: case aftLargeint: case aftByte: case aftWord:
    case aftCardinal: case aftAutoInc: case aftAutoIncShortint: case aftAutoIncSmallint: case aftAutoIncInteger:
    case aftAutoIncLargeint: case aftAutoIncByte: case aftAutoIncWord: case aftAutoIncCardinal: case aftSingle:
    case aftDouble: case aftExtended: case aftCurrency: case aftDate: case aftTime: case aftDateTime:
    case aftTimeStamp:
        return true;
    default:
        return false;
    }
}

// The aggregates of Node, False when a column is read outside one.
bool CollectAggregates(TKLDExprNode &Node, std::vector<TKLDExprNodeAggregated *> &Found)
{
    // Recursion stops at an aggregate; its operand is left for the caller to examine.
    if (auto *aggregate = dynamic_cast<TKLDExprNodeAggregated *>(&Node)) {
        Found.push_back(aggregate);
        return true;
    }
    // MAX(a) - MIN(a) yields two aggregates, while MAX(a) + b is refused because b needs a row of
    // its own.
    if (dynamic_cast<TKLDExprNodeField *>(&Node) || dynamic_cast<TKLDExprSubqueryQuestions *>(&Node))
        return false;
    for (const std::unique_ptr<TKLDExprNode> &child : Node.Children)
        if (!child || !CollectAggregates(*child, Found))
            return false;
    return true;
}

// The ascending index led by Field, or null.
const TIndexDef *AscendingIndexLedBy(const TIndexDefs &Defs, std::string_view Field)
{
    // Only the leading field matters: an index on a;b with b descending still serves a. Descending
    // order is recognised from the index option and from the list of descending fields.
    for (std::int32_t i = 0; i < Defs.Count(); ++i) {
        const TIndexDef &def = Defs[i];
        const std::vector<std::string> fields = SplitFieldNames(def.Fields);
        if (fields.empty() || !SameText(fields.front(), Field))
            continue;
        const std::vector<std::string> desc = SplitFieldNames(def.DescFields);
        const bool descending = (def.Options & ixDescending) ||
                                std::any_of(desc.begin(), desc.end(), [&](const std::string &d) { return SameText(d, Field); });
        if (!descending)
            return &def;
    }
    return nullptr;
}

} // namespace

// With no list of stored links the answer is true, so the callers put the child back on its first
// row rather than assume that nobody reads it.
bool TKLDAOGroupBy::HasPlainColumns() const
{
    // The links being copied into the result, while it is made.
    return FStoredLinks.empty() || std::any_of(FStoredLinks.begin(), FStoredLinks.end(),
                                               [&](std::int32_t No) { return !Link(No).IsExpression; });
}

// Finds MIN and MAX of a whole table by going to the ends of its indexes. Every condition is
// checked before a value is accumulated, so a false answer leaves the aggregates as StartGroup set
// them and another way can be tried.
bool TKLDAOGroupBy::BoundsFromIndexes()
{
    TKLDAO &child = *FLeftAO;
    TKLDTable *table = child.ResultDataset();
    // With a filter or an index already in force, the end of another index need not be a row that
    // this operator should see.
    if (FFilterExpr || !child.FIsAOTable || child.Filter() || !table || !table->Active() || table->Filtered() ||
        table->Handle()->IsFilterApplied() || !table->IndexName().empty() || !table->IndexFieldNames().empty())
        return false;
    struct TBound {
        TKLDExprNodeAggregated *Aggregate;
        std::string Index;
    };
    // One entry per aggregate, each with its own index: MIN(a) and MAX(b) move the table
    // separately.
    std::vector<TBound> bounds;
    for (const TKLDFieldLink &l : FFieldLinks) {
        if (l.IsHidden || !l.IsExpression)
            continue;
        std::vector<TKLDExprNodeAggregated *> found;
        if (!l.IsAggregate || !l.Expr->Root() || !CollectAggregates(*l.Expr->Root(), found))
            return false;
        for (TKLDExprNodeAggregated *aggregate : found) {
            if (aggregate->Operator != doMIN && aggregate->Operator != doMAX)
                return false;
            // The operand must be a bare column of this operator's row. An expression, or a column
            // of an enclosing query, cannot be found at the end of an index.
            auto *field = dynamic_cast<TKLDExprNodeField *>(aggregate->Children.at(0).get());
            if (!field || field->LAO != this || field->FGetFromParent || field->FFieldNo < 0 ||
                field->FFieldNo >= FieldCount())
                return false;
            // The column is traced in two steps, from this operator's link to the child's and from
            // there to the table; a computed link on the way ends the attempt.
            const TKLDFieldLink &own = Link(field->FFieldNo);
            if (own.AO != &child || own.IsExpression)
                return false;
            const TKLDFieldLink &stored = child.Link(own.FieldNo);
            if (stored.Dataset != table || stored.IsExpression || !OrderedLikeIndex(stored.FieldType))
                return false;
            const TIndexDef *index = AscendingIndexLedBy(table->IndexDefs(), stored.FieldName);
            if (!index)
                return false;
            bounds.push_back({aggregate, index->Name});
        }
    }
    if (bounds.empty())
        return false;
    const bool plainColumns = HasPlainColumns();
    for (const TBound &bound : bounds) {
        // NULL keys are passed over; an empty table leaves the value NULL.
        const bool max = bound.Aggregate->Operator == doMAX;
        // MAX starts at the last entry and moves back, MIN at the first and moves on. With entries
        // NULL, 3, 7, MIN reads NULL, stays NULL, moves to 3 and stops; MAX stops on 7 at once.
        table->MoveToIndexEnd(bound.Index, max);
        while (!(table->Bof() && table->Eof())) {
            bound.Aggregate->Accumulate();
            if (!bound.Aggregate->Value.IsNull())
                break;
            max ? table->Prior() : table->Next();
            if (max ? table->Bof() : table->Eof())
                break;
        }
    }
    // The group row's plain columns read the first row; without them the
    // child is not read again.
    if (plainColumns) {
        // Leaves the index used for the last bound, so that the first row is that of the table
        // without one.
        table->SetIndexName("");
        child.First();
    }
    return true;
}

// Feeds the aggregates straight from record bytes, or lets a tight loop find the bounds. As in
// BoundsFromIndexes, each false return comes before anything is accumulated, so the caller can
// still read row by row.
bool TKLDAOGroupBy::AccumulateFromRecords()
{
    TKLDAO &child = *FLeftAO;
    if (FFilterExpr || FLeftAONull || !child.FIsAOTable)
        return false;
    struct TOperand {
        TKLDExprNodeAggregated *Aggregate;
        TKLDRecordColumn Column;
    };
    std::vector<TOperand> operands;
    // All operands must come from one table, because each visit supplies the bytes of a single
    // record.
    TKLDTable *table = nullptr;
    // In the order AddRow accumulates them, so that a failing one fails first.
    for (const TKLDFieldLink &l : FFieldLinks) {
        if (!l.IsAggregate)
            continue;
        std::vector<TKLDExprNodeAggregated *> found;
        if (!l.Expr->Root() || !CollectAggregates(*l.Expr->Root(), found))
            return false;
        for (TKLDExprNodeAggregated *aggregate : found) {
            TOperand operand{aggregate, {}};
            // A count of all rows reads no column: it has no operand to check and no table to
            // agree with.
            if (aggregate->Operator != doCOUNTALL) {
                auto *field = aggregate->Children.size() == 1
                                  ? dynamic_cast<TKLDExprNodeField *>(aggregate->Children[0].get())
                                  : nullptr;
                if (!field || field->LAO != this || field->LRecordBuffer || field->FGetFromParent ||
                    field->FFieldNo < 0 || field->FFieldNo >= FieldCount())
                    return false;
                const TKLDFieldLink &own = Link(field->FFieldNo);
                if (own.AO != &child || own.IsExpression)
                    return false;
                TKLDTable *stored = child.RecordColumnOf(own.FieldNo, operand.Column);
                if (!stored || (table && stored != table))
                    return false;
                table = stored;
            }
            operands.push_back(operand);
        }
    }
    if (operands.empty())
        return false;
    const auto accumulate = [&](const unsigned char *Record, const TKLDPageItemID &) {
        for (const TOperand &operand : operands) {
            if (operand.Aggregate->Operator != doCOUNTALL)
                // A DISTINCT aggregate keeps the values it has seen.
                ReadRecordColumn(operand.Column, Record, FValue, operand.Aggregate->distinct);
            operand.Aggregate->AccumulateValue(FValue);
        }
    };
    // A table read whole in storage order, or a restricted view's records
    // in the order its moves meet them, are handed over without the
    // dataset's moves; its cursor stays where it was.
    // The counts, and MIN and MAX of whole numbers, come out the same in any
    // order and cannot fail on a value. A sum's rounding depends on its
    // order, and equal text or reals may differ (case, a signed zero): the
    // first met stays.
    std::vector<std::int32_t> fields;
    // Stays true only while no aggregate cares about order: COUNT(a) with MAX of a 32-bit integer
    // keeps it, and adding a SUM clears it.
    bool anyOrder = true;
    for (const TOperand &operand : operands) {
        const TKLDDataOperator op = operand.Aggregate->Operator;
        const TKLDBaseFieldType type = operand.Column.Type;
        // Tests a range of the enumeration, so it depends on the whole-number types standing
        // together between these two.
        const bool whole = type >= bftSignedInt8 && type <= bftUnsignedInt32;
        anyOrder = anyOrder && (op == doCOUNT || op == doCOUNTALL || ((op == doMIN || op == doMAX) && whole));
        if (op != doCOUNTALL)
            fields.push_back(operand.Column.Physical);
    }
    // A child limited to some of its rows gets no cursor here: records handed over by the table
    // would ignore the limit.
    TKLDCursor *cursor = table && child.FTopRowCount < 0 && child.FFirstRowNo < 0 ? table->Handle() : nullptr;
    // MIN and MAX of 32-bit whole numbers alone keep the winning value as
    // it is stored and hand each aggregate that one only: what it would keep
    // of every value, met in any order. Each bound holds what its test of a
    // record reads, side by side, as it runs once per record.
    struct TBound {
        std::int32_t Physical = 0;
        std::int32_t Offset = 0;
        bool Max = false;
        bool Have = false;
        std::int32_t Value = 0;
    };
    std::vector<TBound> bounds;
    // A single operand of another kind leaves bounds empty, and then every operand goes through
    // accumulate. When filled, bounds has one entry per operand in the same order, which the loop
    // at the end relies on.
    if (std::all_of(operands.begin(), operands.end(), [](const TOperand &o) {
            return (o.Aggregate->Operator == doMIN || o.Aggregate->Operator == doMAX) && !o.Aggregate->distinct &&
                   o.Column.Type == bftSignedInt32 && o.Column.Size == sizeof(std::int32_t);
        }))
        for (const TOperand &o : operands)
            bounds.push_back({o.Column.Physical, o.Column.Offset, o.Aggregate->Operator == doMAX});
    // Holds raw pointers into bounds, so the vector must not grow once this is made.
    const auto bound = [first = bounds.data(), last = bounds.data() + bounds.size()](const unsigned char *Record,
                                                                                     const TKLDPageItemID &) {
        for (TBound *b = first; b != last; ++b) {
            // A set bit at the column's physical number marks NULL, which MIN and MAX pass over.
            if (IsBitSet(b->Physical, Record))
                continue;
            std::int32_t v;
            // Copied out because a field's offset in the record need not be aligned for a 32-bit
            // read.
            std::memcpy(&v, Record + b->Offset, sizeof v);
            // The first value is taken as it is, so no starting value could be mistaken for data.
            // For MAX over 4, 9, 9 the bound becomes 4, then 9, and the last 9 changes nothing.
            if (!b->Have || (b->Max ? b->Value < v : v < b->Value)) {
                b->Value = v;
                b->Have = true;
            }
        }
    };
    using TVisit = std::function<void(const unsigned char *, const TKLDPageItemID &)>;
    const TVisit visit = bounds.empty() ? TVisit(accumulate) : TVisit(bound);
    // The plain visit is tried first, then the one for a restricted view. Either may answer false
    // only if it has visited nothing, or the following attempt would accumulate the same records
    // again.
    const bool handedOver =
        cursor && (cursor->VisitRecords(fields, anyOrder, visit) || cursor->VisitViewRecords(fields, visit));
    // The ordinary pass over the child, with the same visitor reading the table's current buffer.
    // The buffer may be null only when all operands count rows.
    if (!handedOver)
        for (child.First(); !child.GetEof(); child.Next())
            visit(table ? table->FieldValuesBuffer() : nullptr, {});
    // A bound that met no value, for an empty table or NULLs alone, is not handed on, and its
    // aggregate stays as StartGroup left it.
    for (std::size_t i = 0; i < bounds.size(); ++i)
        if (bounds[i].Have) {
            FValue.SetData(&bounds[i].Value, sizeof bounds[i].Value, bftSignedInt32, true);
            operands[i].Aggregate->AccumulateValue(FValue);
        }
    FValue.Clear();
    // The group row's plain columns read the first row; a child whose
    // records were handed over is not read again without them.
    if (!handedOver || HasPlainColumns())
        child.First();
    return true;
}

// Must run before the first AddRow of a group: the aggregates of HAVING and of the shown columns
// would otherwise carry over what the previous group left.
void TKLDAOGroupBy::StartGroup()
{
    if (FFilterExpr)
        FFilterExpr->Init();
    for (const TKLDFieldLink &l : FFieldLinks)
        if (l.IsAggregate)
            l.Expr->Init();
}

// Takes in the row that the links currently read, so the child, or FRow for rows in memory, has to
// be positioned first.
void TKLDAOGroupBy::AddRow()
{
    if (FFilterExpr)
        FFilterExpr->Accumulate();
    for (const TKLDFieldLink &l : FFieldLinks)
        if (l.IsAggregate)
            l.Expr->Accumulate();
}

// Fills Key in the order of FFields, so two keys can be compared position by position. Resizing to
// the same length reuses the values already allocated.
void TKLDAOGroupBy::GroupKey(std::vector<TKLDVariant> &Key)
{
    Key.resize(FFields.size());
    for (std::size_t i = 0; i < FFields.size(); ++i)
        GetFieldValue(Key[i], FFields[i], true, true);
}

// Keys are sorted as 64-bit integers, so each grouping column must be a whole-number column read
// directly from a table that has no TOP.
bool TKLDAOGroupBy::CanSortInMemory() const
{
    const TKLDAO *child = FLeftAO.get();
    if (FAllFields || !child || !child->FIsAOTable || child->FTopRowCount >= 0 || FFields.empty())
        return false;
    // Relies on the enumeration keeping all whole-number and auto-increment types between these
    // two.
    const auto integral = [](TKLDAdvancedFieldType Type) { return Type >= aftShortint && Type <= aftAutoIncCardinal; };
    for (std::int32_t no : FFields)
        if (Link(no).AO != child || Link(no).IsExpression || !integral(Link(no).FieldType))
            return false;
    // A shown column of unknown type, or of a type from aftBlob on, is not put into the cells and
    // rules this way out.
    for (const TKLDFieldLink &l : FFieldLinks)
        if (!l.IsExpression && l.AO == child && !l.IsHidden && (l.FieldType == aftUnknown || l.FieldType >= aftBlob))
            return false;
    return true;
}

void TKLDAOGroupBy::Execute(bool IsRootAO, TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor)
{
    // HAVING reads its columns once bound: they count among those kept.
    if (FFilterExpr)
        FFilterExpr->AssignAO(this, ParentQueryAO, ParentCursor);
    // Settled before the base call, as the index asked for in the constructor can still be
    // withdrawn at this point.
    FSortInMemory = CanSortInMemory();
    // The table is then read as stored: no index is built for the groups.
    if (FSortInMemory)
        FLeftAO->SetIndex("", "", "");
    // The join has to know before it runs whether its rows are kept for grouping and which columns
    // will be read; the base call below executes it.
    if (auto *join = dynamic_cast<TKLDAOJoin *>(FLeftAO.get())) {
        join->FRowsForGrouping = CanGroupJoinRows();
        // The whole join as one group reads its matches in order.
        join->FGroupOrdersRows = !FAllFields;
        // What the groups read: their keys and the columns shown or summed.
        join->FReadForGrouping.assign(static_cast<std::size_t>(join->FieldCount()), false);
        // Marks columns by the join's own numbering, which Link(no).FieldNo gives, not by this
        // operator's.
        for (std::int32_t no : FFields)
            if (Link(no).AO == join && !Link(no).IsExpression)
                join->FReadForGrouping[static_cast<std::size_t>(Link(no).FieldNo)] = true;
        for (const TKLDFieldLink &l : FFieldLinks)
            if (!l.IsExpression && l.AO == join && !l.IsHidden)
                join->FReadForGrouping[static_cast<std::size_t>(l.FieldNo)] = true;
    }
    TKLDAO::Execute(IsRootAO, ParentQueryAO, ParentCursor);
    // The row numbers, cells and key values belong to this run's child rows. Clearing them makes
    // InternalFirst gather them anew if the operator runs again, and returns their memory.
    FJoinRows = nullptr;
    FGroupStart.clear();
    FSortInMemory = FRowsInMemory = false;
    FCellOf.clear();
    FCells.Clear();
    FOrder.clear();
    FRowKeys.clear();
}

// Reads every child row once, storing its needed columns in FCells and its key in FRowKeys, both
// in reading order. FOrder then lists the row numbers sorted by key and, within a key, by record;
// the cells themselves are not moved.
void TKLDAOGroupBy::ReadRowsIntoMemory()
{
    TKLDAO &child = *FLeftAO;
    // Maps a child column to its cell in a row; -1 marks a column that nobody reads.
    FCellOf.assign(static_cast<std::size_t>(child.FieldCount()), -1);
    FWidth = 0;
    // At most one cell per column of the child.
    std::vector<std::int32_t> kept;
    kept.reserve(FCellOf.size());
    const auto keep = [&](const TKLDFieldLink &l) {
        std::int32_t &cell = FCellOf[static_cast<std::size_t>(l.FieldNo)];
        // A column that is both grouped by and shown gets one cell. Grouping by Dept and reading
        // Dept and Pay gives cells 0 and 1 and an FWidth of 2.
        if (cell < 0) {
            cell = FWidth++;
            kept.push_back(l.FieldNo);
        }
    };
    for (std::int32_t no : FFields)
        keep(Link(no));
    // The grouping columns were added first, so cells below this number are keys and the rest are
    // merely read.
    const std::size_t keyCells = kept.size();
    for (const TKLDFieldLink &l : FFieldLinks)
        if (!l.IsExpression && l.AO == &child && !l.IsHidden)
            keep(l);
    // Per row: NULL or not and the value of each grouping column, then the
    // record the row was read from.
    const std::size_t keyWidth = FKeyWidth = 2 * FFields.size() + 1;
    // Room for a few rows before the buffers grow as they are filled.
    constexpr std::size_t kFirstRows = 16;
    std::vector<std::int64_t> &keys = FRowKeys;
    keys.clear();
    keys.reserve(keyWidth * kFirstRows);
    FCells.Clear();
    FCells.Reserve(kept.size() * kFirstRows, kept.size() * kFirstRows);
    // The table's columns are read from its current record's bytes; a NULL
    // is read again through the dataset, which gives it its type.
    std::vector<TKLDRecordColumn> columns(kept.size());
    TKLDTable *table = child.ResultDataset();
    // One column that cannot be read from this table's record turns the shortcut off for all, so a
    // row is never read half from bytes and half through the dataset.
    for (std::size_t i = 0; i < kept.size() && table; ++i)
        if (child.RecordColumnOf(kept[i], columns[i]) != table)
            table = nullptr;
    // The grouping columns' values in the current row, by cell.
    std::vector<std::pair<bool, std::int64_t>> values(keyCells);
    std::size_t rows = 0;
    // Visited is a record handed over by the table without the dataset's
    // moves: its NULLs are read as the dataset reads those of a column that
    // is not a BLOB, with no type.
    const auto take = [&](const unsigned char *Record, const TKLDPageItemID &ID, bool Visited) {
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (const TKLDRecordColumn &column = columns[i]; Visited) {
                const unsigned char *bytes = IsBitSet(column.Physical, Record) ? nullptr : Record + column.Offset;
                FCells.Add(bytes, column.Size, column.Type);
                if (i < keyCells && bytes)
                    FValue.SetData(bytes, column.Size, column.Type, false);
                if (i < keyCells)
                    values[i] = {bytes != nullptr, bytes ? FValue.AsInt64() : 0};
                continue;
            }
            if (Record)
                ReadRecordColumn(columns[i], Record, FValue);
            if (!Record || (FValue.IsNull() && !Visited))
                child.GetFieldValue(FValue, kept[i], false, true);
            FCells.Add(FValue);
            if (i < keyCells)
                values[i] = {!FValue.IsNull(), FValue.IsNull() ? 0 : FValue.AsInt64()};
        }
        // Keys are written in the order of FFields and looked up through FCellOf, as cells are
        // numbered by first use.
        for (std::int32_t no : FFields) {
            const auto &[notNull, value] = values[static_cast<std::size_t>(FCellOf[static_cast<std::size_t>(Link(no).FieldNo)])];
            keys.push_back(notNull ? 1 : 0);
            keys.push_back(value);
        }
        // Page and item number form one value that sorts by page first: page 3, item 5 gives 3 *
        // 65536 + 5 = 196613. The order holds while the item number fits into 16 bits.
        keys.push_back((static_cast<std::int64_t>(ID.PageNo) << 16) | ID.PageItemNo);
        ++rows;
    };
    // A table read whole in storage order hands its records over without
    // the dataset's moves.
    std::vector<std::int32_t> fields;
    fields.reserve(columns.size());
    for (const TKLDRecordColumn &column : columns)
        fields.push_back(column.Physical);
    TKLDCursor *visited =
        table && child.FIsAOTable && child.FTopRowCount < 0 && child.FFirstRowNo < 0 ? table->Handle() : nullptr;
    // The false argument asks for storage order, since rows of equal keys are to come out by
    // record. The row-by-row pass runs only when the table declines the visit.
    if (!visited || !visited->VisitRecords(fields, false, [&](const unsigned char *Record, const TKLDPageItemID &ID) {
            take(Record, ID, true);
        }))
        for (child.First(); !child.GetEof(); child.Next()) {
            const TKLDCursor *cursor = child.ResultDataset()->Handle();
            take(table ? table->FieldValuesBuffer() : nullptr, cursor ? cursor->CurrentRecordID : TKLDPageItemID{},
                 false);
        }
    FValue.Clear();
    FOrder.resize(rows);
    bool inRecordOrder = true;
    // Compares the last number of neighbouring rows. It must rise strictly, so a record met twice
    // in a row leads to the full sort; no rows or one row count as ordered.
    for (std::size_t r = 1; r < rows && inRecordOrder; ++r)
        inRecordOrder = keys[(r - 1) * keyWidth + keyWidth - 1] < keys[r * keyWidth + keyWidth - 1];
    // Places rows by counting instead of comparing them. Keys 7, 3, 7 make groups 0 and 1 with
    // counts 2 and 1; key order puts group 1 at position 0 and group 0 at position 1, so FOrder
    // becomes 1, 0, 2.
    if (FFields.size() == 1 && inRecordOrder) {
        // Rows read in record order: each key's rows are already in the
        // order asked for, and only the distinct keys need sorting.
        std::unordered_map<std::int64_t, std::uint32_t> groupOf;
        std::vector<std::pair<std::int64_t, std::int64_t>> groupKeys;
        std::vector<std::uint32_t> groupOfRow(rows), counts;
        // NULL is a group of its own, below every value.
        std::uint32_t nullGroup = std::numeric_limits<std::uint32_t>::max();
        // A few groups are looked through; the map takes over past them.
        constexpr std::size_t kListedGroups = 16;
        groupKeys.reserve(std::min(rows, kListedGroups));
        counts.reserve(std::min(rows, kListedGroups));
        const auto groupOfKey = [&](std::int64_t Key, std::uint32_t Next) {
            if (groupOf.empty() && groupKeys.size() <= kListedGroups) {
                for (std::size_t g = 0; g < groupKeys.size(); ++g)
                    if (groupKeys[g].first != 0 && groupKeys[g].second == Key)
                        return static_cast<std::uint32_t>(g);
                if (groupKeys.size() < kListedGroups) {
                    groupKeys.emplace_back(1, Key);
                    return Next;
                }
                for (std::size_t g = 0; g < groupKeys.size(); ++g)
                    if (groupKeys[g].first != 0)
                        groupOf.emplace(groupKeys[g].second, static_cast<std::uint32_t>(g));
            }
            const auto [it, added] = groupOf.try_emplace(Key, Next);
            if (added)
                groupKeys.emplace_back(1, Key);
            return it->second;
        };
        for (std::size_t r = 0; r < rows; ++r) {
            const auto next = static_cast<std::uint32_t>(groupKeys.size());
            std::uint32_t g = nullGroup;
            if (keys[r * 3] == 0 && nullGroup == std::numeric_limits<std::uint32_t>::max()) {
                g = nullGroup = next;
                // The leading 0 sorts NULL before every group of a value, whose pair starts with
                // 1.
                groupKeys.emplace_back(0, 0);
            } else if (keys[r * 3] != 0) {
                g = groupOfKey(keys[r * 3 + 1], next);
            }
            // A group number equal to the size before the lookup is new, so counts grows in step
            // with groupKeys.
            if (g == next)
                counts.push_back(0);
            ++counts[g];
            groupOfRow[r] = g;
        }
        std::vector<std::uint32_t> byKey(groupKeys.size());
        for (std::size_t g = 0; g < byKey.size(); ++g)
            byKey[g] = static_cast<std::uint32_t>(g);
        std::sort(byKey.begin(), byKey.end(), [&](std::uint32_t a, std::uint32_t b) { return groupKeys[a] < groupKeys[b]; });
        std::vector<std::uint32_t> start(groupKeys.size());
        std::uint32_t at = 0;
        for (std::uint32_t g : byKey) {
            // Each group starts where the counts of the groups before it end.
            start[g] = at;
            at += counts[g];
        }
        // Rows are dealt out in reading order, each moving its group's start on by one. That keeps
        // record order within a key without comparing rows.
        for (std::size_t r = 0; r < rows; ++r)
            FOrder[start[groupOfRow[r]]++] = static_cast<std::uint32_t>(r);
    } else if (FFields.size() == 1) {
        // One column: the rows' keys side by side sort faster than through the rows' numbers.
        struct TRow {
            std::int64_t NotNull, Key, Record;
            std::uint32_t No;
        };
        std::vector<TRow> sorted(rows);
        for (std::size_t r = 0; r < rows; ++r)
            sorted[r] = {keys[r * 3], keys[r * 3 + 1], keys[r * 3 + 2], static_cast<std::uint32_t>(r)};
        // NotNull comes first, so NULLs lead; the record number settles equal keys and makes the
        // result independent of the reading order.
        std::sort(sorted.begin(), sorted.end(), [](const TRow &a, const TRow &b) {
            return std::tie(a.NotNull, a.Key, a.Record) < std::tie(b.NotNull, b.Key, b.Record);
        });
        for (std::size_t r = 0; r < rows; ++r)
            FOrder[r] = sorted[r].No;
    } else {
        for (std::size_t r = 0; r < rows; ++r)
            FOrder[r] = static_cast<std::uint32_t>(r);
        // Compares the whole slice of each row, null marks and values in column order and the
        // record number last, so several columns sort by the same rule as one.
        std::sort(FOrder.begin(), FOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::lexicographical_compare(keys.begin() + static_cast<std::ptrdiff_t>(a * keyWidth),
                                                keys.begin() + static_cast<std::ptrdiff_t>((a + 1) * keyWidth),
                                                keys.begin() + static_cast<std::ptrdiff_t>(b * keyWidth),
                                                keys.begin() + static_cast<std::ptrdiff_t>((b + 1) * keyWidth));
        });
    }
    // Set once everything is filled in: from here on GetLinkValue answers the child's columns from
    // the cells instead of the child.
    FRowsInMemory = true;
}

// Redirects reads of the child's columns to wherever the current row is kept: the cells in memory,
// the join's kept rows, or else the child itself.
void TKLDAOGroupBy::GetLinkValue(TKLDVariant &Value, const TKLDFieldLink &Link, bool Copy)
{
    if (FRowsInMemory && FLeftAO && Link.AO == FLeftAO.get()) {
        // Cells lie row after row in reading order, and FOrder turns the sorted position into that
        // row. Row 4 with an FWidth of 3 and cell 1 is read at 4 * 3 + 1 = 13.
        const std::int32_t cell = FCellOf[static_cast<std::size_t>(Link.FieldNo)];
        if (cell >= 0 && FRow < FOrder.size())
            FCells.Read(static_cast<std::size_t>(FOrder[FRow]) * static_cast<std::size_t>(FWidth) +
                            static_cast<std::size_t>(cell),
                        Value, Copy);
        return;
    }
    // A match kept by the join is read from its cells at once; the join's
    // own expressions and links without a cell go the usual way.
    if (FJoinRows && Link.AO == FJoinRows && !FLeftAONull && Link.FieldNo >= 0 && Link.FieldNo < FJoinRows->FieldCount() &&
        !FJoinRows->Link(Link.FieldNo).IsExpression) {
        Value.Clear();
        if (FJoinRows->ReadChainCell(Link.FieldNo, Value, Copy))
            return;
    }
    TKLDAO::GetLinkValue(Value, Link, Copy);
}

// Stops at the first column that differs. Both keys must come from GroupKey, as they are compared
// by position; a failing comparison is reported with the grouping column's name.
bool TKLDAOGroupBy::SameKey(const std::vector<TKLDVariant> &Key, const std::vector<TKLDVariant> &Next)
{
    bool same = true;
    for (std::size_t i = 0; i < Key.size() && same; ++i) {
        try {
            same = Key[i].Compare(Next[i], false, false, false) == cmprEqual;
        } catch (const EKLDException &e) {
            throw EKLDException(kErrCannotCompareValuesFieldsInSameKey,
                                {Link(FFields[i]).FieldName.Text(), Link(FFields[i]).FieldName.Text(), std::string(e.what())});
        }
    }
    return same;
}

// Picks the way rows are reached, positions its source, and lets InternalNext form the first
// group.
void TKLDAOGroupBy::InternalFirst()
{
    FEOF = false;
    if (FSortInMemory) {
        // A second First in the same run reuses the rows already read and merely starts again at
        // the top.
        if (!FRowsInMemory)
            ReadRowsIntoMemory();
        FRow = FNextRow = 0;
    } else if (auto *join = dynamic_cast<TKLDAOJoin *>(FLeftAO.get()); !FAllFields && join && join->KeepsChainRows()) {
        // The order of the join's kept rows is likewise worked out once and then reused.
        if (!FJoinRows)
            OrderJoinRows();
        FGroupNo = 0;
    } else if (auto *table = dynamic_cast<TKLDAOTable *>(FLeftAO.get()); table && FAllFields && OnlyCountAll()) {
        // A table is counted whichever of its records it stands on: one
        // found will do, and its count is then read without a pass.
        table->FirstOfAny();
    } else if (!FAllFields || OnlyCountAll()) {
        // A group of every row positions its child itself, except to count it.
        FLeftAO->First();
    }
    // Tells InternalNext that the child already stands on the first row and must not be moved on.
    FFirstTimeCalled = true;
    InternalNext();
}

// Each call accumulates one whole group and leaves the source on a row of that group, from which
// the plain columns are read. FEOF is set when no further group exists.
void TKLDAOGroupBy::InternalNext()
{
    TKLDAO &child = *FLeftAO;
    const bool first = std::exchange(FFirstTimeCalled, false);
    if (FAllFields) {
        // The single group is given even for a child without rows, so a count there shows 0; the
        // second call ends the result.
        if (!first) {
            FEOF = true;
            return;
        }
        StartGroup();
        if (OnlyCountAll()) {
            for (const TKLDFieldLink &l : FFieldLinks)
                if (l.IsAggregate)
                    l.Expr->SetCountAll(child.GetRecordCount());
            return;
        }
        // The cheapest way comes first. Both methods decline before touching an aggregate, so the
        // plain loop below still starts from a fresh group.
        if (BoundsFromIndexes() || AccumulateFromRecords())
            return;
        for (child.First(); !child.GetEof(); child.Next())
            AddRow();
        // The plain columns of the single group row show the first row, as in the shorter ways
        // above.
        child.First();
        return;
    }
    if (FSortInMemory) {
        // FNextRow is where the previous group stopped. FRow cannot be used for that, as it was
        // set back to the group's last row.
        FRow = FNextRow;
        if (FRow >= FOrder.size()) {
            FEOF = true;
            return;
        }
        StartGroup();
        AddRow();
        // Rows of equal whole-number keys (NULL equal to NULL) are those
        // whose numbers read agree, the record's place aside.
        const auto keyOf = [this](std::size_t Row) {
            return FRowKeys.begin() + static_cast<std::ptrdiff_t>(FOrder[Row] * FKeyWidth);
        };
        const auto key = keyOf(FRow);
        // Leaves out the last number, the record, which differs between rows of one group.
        const auto keyEnd = key + static_cast<std::ptrdiff_t>(FKeyWidth - 1);
        // The group row's plain columns read the group's last row.
        while (++FRow < FOrder.size()) {
            if (!std::equal(key, keyEnd, keyOf(FRow)))
                break;
            AddRow();
        }
        // For keys 3, 3, 7 the loop stops with FRow at 2: FNextRow becomes 2 and FRow goes back to
        // 1, the last row of the group.
        FNextRow = FRow--;
        return;
    }
    if (FJoinRows) {
        // FGroupStart has one entry more than there are groups. With 0, 2, 5 the first group takes
        // rows 0 and 1, the second rows 2 to 4, and group number 2 ends the result.
        if (FGroupNo + 1 >= FGroupStart.size()) {
            FEOF = true;
            return;
        }
        StartGroup();
        // The group row's plain columns read the group's last row: the
        // join is left there.
        for (std::uint32_t i = FGroupStart[FGroupNo]; i < FGroupStart[FGroupNo + 1]; ++i) {
            FJoinRows->SeekChainRow(FOrder[i]);
            AddRow();
        }
        ++FGroupNo;
        return;
    }
    // The previous call left the child on the last row of its group, so one step leads to the
    // first row of the next.
    if (!first)
        child.Next();
    if (child.GetEof()) {
        FEOF = true;
        return;
    }
    StartGroup();
    std::vector<TKLDVariant> &key = FKey;
    // The key is held in a member, separate from FNextKey, so both keep their storage from group
    // to group.
    GroupKey(key);
    AddRow();
    TKLDTable &rows = *child.ResultDataset();
    while (true) {
        child.Next();
        if (child.GetEof()) {
            // The group row's plain columns read the group's last row.
            rows.Last();
            return;
        }
        std::vector<TKLDVariant> &next = FNextKey;
        GroupKey(next);
        // The key is tested before the row is added, so a row of the next group does not enter
        // this one. With keys 3, 3, 7 the child steps back from 7 to the second 3, and the next
        // call moves on to 7.
        if (!SameKey(key, next)) {
            rows.Prior();
            return;
        }
        AddRow();
    }
}
