// What the statement sets on an operator before it runs: filter, INTO
// table, TOP, DISTINCT, ORDER BY and the result columns.

#include "db/query/operators/ao.h"

#include "db/query/operators/ao_surface_name.h"

#include "db/access/table.h"
#include "db/sql/expression.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/unique_name.h"
#include "db/storage/common/same_text.h"

#include <algorithm>
#include <utility>

// -- Configuration

void TKLDAO::SetFilter(std::unique_ptr<TKLDExpression> FilterExpr)
{
    // A null or empty filter leaves the one already set in place, so this call can add conditions
    // but not remove them.
    if (!FilterExpr || FilterExpr->IsEmpty())
        return;
    if (!FFilterExpr) {
        FFilterExpr = std::move(FilterExpr);
        return;
    }
    // FilterExpr is destroyed when this call ends, so only what FFilterExpr has taken over from it
    // lives on.
    FFilterExpr->AddAndMoveNodesFromExpression(*FilterExpr);
}

void TKLDAO::SetResultTable(bool InMemory, bool Immediate, std::string TableName, std::string DatabaseName)
{
    FResultInMemory = InMemory;
    FResultImmediate = Immediate;
    FResultTableName = std::move(TableName);
    FResultDatabaseName = std::move(DatabaseName);
}

// The limit is dropped without an error once DISTINCT or an order is set here. FillResultTable
// counts rows as it copies them, before the result's own index orders them, so a limit beside an
// own order would cut the rows too early.
void TKLDAO::SetTopRowCount(std::int64_t FirstRowNo, std::int64_t TopRowCount)
{
    if (FDistinctApplied || HasOrderBy())
        return;
    // Row numbers start at 1: first row 11 with a count of 10 skips ten rows and keeps the next
    // ten. A negative count means no limit, while zero keeps no rows.
    FFirstRowNo = FirstRowNo;
    FTopRowCount = TopRowCount;
}

// Turns the field names into link positions, which FillResultTable uses to compare each row with
// the one read before it.
void TKLDAO::ApplyDistinct(std::string_view DistinctFields)
{
    std::vector<std::string> names;
    SplitFieldNames(DistinctFields, names);
    // Empty parts do not count as names, so a list without a real name switches DISTINCT off.
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    FDistinctApplied = !names.empty();
    // SetIndex passes FDistinctFields itself, so the view may point into the string replaced here.
    // The temporary copy is complete before the assignment; after it DistinctFields must not be
    // read, and the loop below uses names instead.
    FDistinctFields = std::string(DistinctFields);
    FDistinctFieldsMap.clear();
    for (const std::string &name : names)
        for (std::int32_t i = 0; i < FieldCount(); ++i)
            if (SameText(name, FFieldLinks[static_cast<std::size_t>(i)].FieldName)) {
                // The first link of that name wins, giving at most one position per name, in the
                // order of the names. A name without a link adds nothing.
                FDistinctFieldsMap.push_back(i);
                break;
            }
}

// Replaces the order with three lists that run in parallel, one entry per field in each. Fields
// "B;A" with A descending give B, A and ASC, DESC and CASE, CASE.
void TKLDAO::SetIndex(std::string_view IndexFieldNames, std::string_view DescFields,
                      std::string_view CaseInsensitiveFields)
{
    std::vector<std::string> desc, caseIns;
    SplitFieldNames(DescFields, desc);
    SplitFieldNames(CaseInsensitiveFields, caseIns);
    ClearOrderBy();
    // Each part between the ';', without its spaces around, when not empty.
    std::size_t start = 0;
    // The bound includes the size so that the last part, which has no ';' after it, is handled
    // too. For "A; B", of size 4, the parts start at 0 and 2, then start becomes 5 and the loop
    // ends.
    while (start <= IndexFieldNames.size()) {
        const std::size_t end = std::min(IndexFieldNames.find(';', start), IndexFieldNames.size());
        std::string_view name = IndexFieldNames.substr(start, end - start);
        start = end + 1;
        const std::size_t first = name.find_first_not_of(' ');
        if (first == std::string_view::npos)
            continue;
        name = name.substr(first, name.find_last_not_of(' ') + 1 - first);
        const auto named = [&](const std::vector<std::string> &List) {
            return std::any_of(List.begin(), List.end(), [&](const std::string &n) { return SameText(n, name); });
        };
        FResultIndexFieldsList.emplace_back(name);
        FResultIndexAscDescFieldsList.emplace_back(named(desc) ? "DESC" : "ASC");
        FResultIndexCaseInsFieldsList.emplace_back(named(caseIns) ? "NO_CASE" : "CASE");
    }
    // The saved field list is resolved again, so the positions match the links as they stand now.
    if (FDistinctApplied)
        ApplyDistinct(FDistinctFields);
}

void TKLDAO::ClearOrderBy()
{
    FResultIndexFieldsList.clear();
    FResultIndexAscDescFieldsList.clear();
    FResultIndexCaseInsFieldsList.clear();
}

// Moves the order of a plain table below to this operator's result, so that the copied rows are
// sorted instead of the table. Until every order column is resolved nothing is changed, so each
// early return leaves both operators as they were.
void TKLDAO::TakeOrderFromTable()
{
    TKLDAO *child = FLeftAO.get();
    // A limit here, even zero, rules the move out: the rows to keep depend on the order, which
    // must then exist before the copying starts.
    if (!child || FRightAO || !child->FIsAOTable || !child->HasOrderBy() || HasOrderBy() || FDistinctApplied ||
        child->FDistinctApplied || FTopRowCount >= 0)
        return;
    TKLDTable &table = *child->FResultDataset;
    if (!table.IndexName().empty() || !table.IndexFieldNames().empty())
        return;
    TKLDStringList childNames = child->FResultIndexFieldsList;
    // The table already has an index for this order, so the order stays with the child and nothing
    // needs sorting.
    if (table.IndexExists(childNames, child->FResultIndexAscDescFieldsList, child->FResultIndexCaseInsFieldsList))
        return;
    TKLDStringList names;
    std::vector<std::int32_t> added;
    for (const std::string &name : child->FResultIndexFieldsList) {
        std::int32_t childNo = -1;
        if (!child->FindFieldInFieldLinks(name, childNo))
            return;
        // Looks for the child's column among the links shown here, by child and number, because it
        // may carry another name in this operator.
        const auto own = std::find_if(FFieldLinks.begin(), FFieldLinks.end(), [&](const TKLDFieldLink &l) {
            return l.AO == child && l.FieldNo == childNo && !l.IsHidden && !l.IsExpression;
        });
        std::int32_t ownNo = -1;
        if (own == FFieldLinks.end()) {
            // A column outside the select list is copied beside it, for the
            // order only, under its own name when no other column has it.
            const TKLDFieldLink &source = child->Link(childNo);
            if (source.IsHidden || source.IsExpression || FindFieldInFieldLinks(source.FieldName.View(), ownNo))
                return;
            // A column named twice in the order gets one link, though its name is listed both
            // times.
            if (std::find(added.begin(), added.end(), childNo) == added.end())
                added.push_back(childNo);
            names.push_back(source.FieldName.Text());
            continue;
        }
        // The copy's column must be found again by this name alone.
        if (!FindFieldInFieldLinks(own->FieldName, ownNo) || &Link(ownNo) != &*own)
            return;
        names.push_back(own->FieldName);
    }
    for (std::int32_t childNo : added)
        AddChildLink(*child, childNo, child->Link(childNo).FieldName.Text()).IsHidden = false;
    // The names are this operator's own, while directions and case rules carry over unchanged
    // because names was filled in the same sequence. Clearing the child's order afterwards keeps
    // it from sorting as well.
    FResultIndexFieldsList = std::move(names);
    FResultIndexAscDescFieldsList = child->FResultIndexAscDescFieldsList;
    FResultIndexCaseInsFieldsList = child->FResultIndexCaseInsFieldsList;
    child->ClearOrderBy();
}

// Beyond so many rows kept, sorting them all through an index costs less.
constexpr std::int64_t kMostTopRowsKept = 5000;

// Lets a TOP over an ordered child keep only its best rows while reading, so that the child need
// not be sorted. Success is signalled by a filled FTopOrder, which sends FillResultTable to
// FillTopRows.
void TKLDAO::TakeChildOrderForTop()
{
    TKLDAO *child = FLeftAO.get();
    // Skipped rows must be kept as well, since they are known only after sorting: first row 11
    // with a count of 10 keeps 20 rows.
    const std::int64_t kept = FTopRowCount + std::max<std::int64_t>(FFirstRowNo - 1, 0);
    // FillTopRows tests neither a filter nor DISTINCT, so an operator with either must take the
    // usual row loop.
    if (!child || FRightAO || !child->HasOrderBy() || FTopRowCount <= 0 || kept > kMostTopRowsKept ||
        FDistinctApplied || child->FDistinctApplied || (FFilterExpr && !FFilterExpr->IsEmpty()))
        return;
    const TKLDStringList &names = child->FResultIndexFieldsList;
    const TKLDStringList &ways = child->FResultIndexAscDescFieldsList;
    const TKLDStringList &cases = child->FResultIndexCaseInsFieldsList;
    // A table read through an index of the order (forward, or backward for
    // an order all descending) gives its first rows at once.
    if (child->FIsAOTable) {
        TKLDTable &table = *child->ResultDataset();
        if (!table.IndexName().empty() || !table.IndexFieldNames().empty())
            return;
        TKLDStringList asked = names;
        if (table.IndexExists(asked, ways, cases))
            return;
        // The second look starts from the child's names again, whatever the first call left in the
        // list.
        asked = names;
        // A DESC, B DESC can be read backward from an index on A ASC, B ASC; a mix such as A DESC,
        // B ASC cannot, so it does not get this second look.
        if (std::all_of(ways.begin(), ways.end(), [](const std::string &Way) { return Way == "DESC"; }) &&
            table.IndexExists(asked, TKLDStringList(names.size(), "ASC"), cases))
            return;
    }
    std::vector<TTopOrderColumn> order;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::int32_t no = -1;
        // Texts are left to the index, whose keys hold their first
        // characters only and order the rest apart.
        if (!child->FindFieldInFieldLinks(names[i], no))
            return;
        const TKLDAdvancedFieldType type = child->GetFieldType(no);
        if (!IsComparableAdvancedFieldType(type) || IsBLOBAdvancedFieldType(type) || IsStringAdvancedFieldType(type))
            return;
        // The number is a position in the child's links, not in this operator's, so the order may
        // use a column that the select list leaves out.
        order.push_back({no, ways[i] == "DESC", cases[i] == "NO_CASE"});
    }
    FTopOrder = std::move(order);
    // names, ways and cases refer to the child's own lists, so they must not be used after this
    // call.
    child->ClearOrderBy();
}

// Puts the result table on an index for the stored order, unless it already reads through one.
// FreeLists drops the order afterwards in both cases.
void TKLDAO::ApplyResultIndex(TKLDTable &Table, bool FreeLists)
{
    if (Table.IndexName().empty() && Table.IndexFieldNames().empty()) {
        // The names of the links, held as the engine holds them.
        TKLDStringList names = FResultIndexFieldsList;
        bool created = false;
        const std::string index = Table.FindOrCreateIndex(names, FResultIndexAscDescFieldsList,
                                                          FResultIndexCaseInsFieldsList, created);
        // A work table with an index of its own no longer has the shape it was made with.
        if (created && &Table == FResultDataset.get())
            FResultShape.clear();
        Table.UpdateIndexDefs();
        // The engine's name is in code page 1252 and the table expects UTF-8; the two differ once
        // a name has characters beyond ASCII.
        Table.SetIndexName(SurfaceName(index));
    }
    if (FreeLists)
        ClearOrderBy();
}

// -- Result columns

void TKLDAO::SetResultFields(std::vector<TKLDSelectListItem> &FieldRefs, bool bDistinct)
{
    // Display names and computed links come from here on.
    FNamesIndexed = false;
    FResultFieldsOrder.clear();
    // Columns are named once all are found: an alias that is another
    // listed column's name does not catch that column's look-up.
    std::vector<std::pair<std::int32_t, const TKLDSelectListItem *>> shownAs;
    for (TKLDFieldLink &l : FFieldLinks)
        l.IsAliased = false;
    if (FieldRefs.empty()) {
        FieldExists("*", "", true, &FResultFieldsOrder, false, false);
    } else {
        for (TKLDSelectListItem &item : FieldRefs) {
            if (item.IsExpression && item.ValueExpr) {
                const bool aggregated = item.ValueExpr->IsAggregated();
                // The item is left untouched, its expression included, so a grouping operator
                // given the same list can still take it.
                if (aggregated && !FIsAOGroupBy)
                    continue;
                TKLDExpression *expr = item.ValueExpr;
                // The expression is bound to this operator before its type, size and precision are
                // asked for below.
                expr->AssignAO(this, FParentQueryAO, FParentCursor);
                // Adding a link can move the whole vector, which is why columns are remembered by
                // number and not by reference.
                TKLDFieldLink &l = FFieldLinks.emplace_back();
                l.FieldName = item.Pseudonym.empty() ? GenerateUniqueName("Expr") : item.Pseudonym;
                l.DisplayName = l.FieldName;
                l.FieldType = expr->GetDataType();
                l.FieldSize = expr->GetDataSize();
                l.FieldPrecision = expr->GetPrecision();
                l.AO = this;
                l.IsHidden = false;
                l.IsExpression = true;
                l.IsAggregate = aggregated;
                l.Expr = expr;
                l.SourceTable = FTableName;
                FExpressionsExists = true;
                FResultFieldsOrder.push_back(FieldCount() - 1);
                // The item becomes a plain field under the link's name, so a later look-up of the
                // same list finds the computed column instead of computing it again.
                if (!FIsAOGroupBy && !aggregated) {
                    item.IsExpression = false;
                    item.IsDuplicatedField = false;
                    item.FieldName = l.FieldName;
                    item.TableName.clear();
                }
                // The link now holds the expression. An item still marked as an expression is
                // passed over by the test below if the list is processed again.
                item.ValueExpr = nullptr;
                continue;
            }
            if (item.IsExpression)
                continue;
            const std::string name = item.AllFields ? std::string("*") : item.FieldName;
            std::vector<std::int32_t> found;
            FieldExists(name, item.TableName, true, &found, false, false);
            if (found.empty())
                throw EKLDException(kErrCannotFindFieldInSetResultFields,
                                    {item.TableName.empty() ? name : item.TableName + "." + name});
            if (item.AllFields) {
                FResultFieldsOrder.reserve(FResultFieldsOrder.size() + found.size());
                for (std::int32_t no : found)
                    FResultFieldsOrder.push_back(no);
                continue;
            }
            shownAs.emplace_back(found.front(), &item);
            FResultFieldsOrder.push_back(found.front());
        }
    }
    for (const auto &[no, item] : shownAs) {
        TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(no)];
        l.DisplayName = item->Pseudonym.empty() ? item->FieldName : item->Pseudonym;
        l.IsAliased = !item->Pseudonym.empty() && !SameText(item->Pseudonym, l.FieldName);
    }
    std::string names;
    for (std::int32_t no : FResultFieldsOrder) {
        TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(no)];
        // Columns that came from "*" have no entry in shownAs and fall back to their field name
        // here.
        if (l.DisplayName.empty())
            l.DisplayName = l.FieldName;
        if (bDistinct)
            names.append(names.empty() ? "" : ";").append(l.FieldName.View());
    }
    // The list holds field names, not display names, because ApplyDistinct compares with the
    // links' FieldName.
    if (bDistinct)
        ApplyDistinct(names);
    FHasSetResultFields = true;
}
