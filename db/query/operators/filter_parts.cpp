#include "db/query/operators/filter_parts.h"

#include "db/sql/expr_operands.h"
#include "db/sql/expr_operators.h"
#include "db/sql/expression.h"
#include "db/query/operators/ao.h"
#include "db/storage/common/same_text.h"

#include <memory>
#include <vector>

namespace {

// Whether Field names a column of the query whose operators are Own, where
// a table is known by its alias when it has one.
bool IsOwnColumn(TKLDAO &Own, const TKLDExprNodeField &Field)
{
    if (Field.FTableName.empty())
        return Own.CountFields({}, Field.FFieldName, false, false, false) > 0;
    if (Own.FIsAOTable || Own.FIsDerivedTable) {
        const std::string &name = Own.FTableAlias.empty() ? Own.FTableName : Own.FTableAlias;
        return SameText(name, Field.FTableName) && Own.CountFields({}, Field.FFieldName, false, false, false) > 0;
    }
    return (Own.LeftAO() && IsOwnColumn(*Own.LeftAO(), Field)) ||
           (Own.RightAO() && IsOwnColumn(*Own.RightAO(), Field));
}

// Whether the part, just found testable below Own, took for the outer
// query's a column that Own's own tables have: the query's own come first.
bool TakesOwnColumnFromOuter(const TKLDExprNode &Part, TKLDAO &Own)
{
    if (const auto *field = dynamic_cast<const TKLDExprNodeField *>(&Part))
        return field->FGetFromParent && IsOwnColumn(Own, *field);
    for (const std::unique_ptr<TKLDExprNode> &child : Part.Children)
        if (TakesOwnColumnFromOuter(*child, Own))
            return true;
    return false;
}

// Whether Part names a column by the table name of one of Own's tables
// that goes by an alias, and the outer query, when given, has no such
// column. Inside one query a table answers for both names; against an
// outer query the alias hides the name: such a column is the outer query's
// when that has it (it is marked so here). Without the outer query at hand
// the part is left for it; with it, a column it does not have is one of a
// query further out, which this one cannot read.
bool NamesHiddenTable(TKLDExprNode &Part, TKLDAO &Own, TKLDExprRowSource *ParentQueryAO,
                      TKLDStorageCursor *ParentCursor, bool ForHavingClause)
{
    if (auto *field = dynamic_cast<TKLDExprNodeField *>(&Part)) {
        if (field->FGetFromParent || field->FTableName.empty() || IsOwnColumn(Own, *field))
            return false;
        if (!ParentQueryAO && !ParentCursor)
            return true;
        return !field->CanBeAssigned(nullptr, ParentQueryAO, ParentCursor, ForHavingClause) &&
               Own.HidesTableName(field->FTableName);
    }
    bool names = false;
    for (const std::unique_ptr<TKLDExprNode> &child : Part.Children)
        names = NamesHiddenTable(*child, Own, ParentQueryAO, ParentCursor, ForHavingClause) || names;
    return names;
}

// A derived table that is its stored table read under aliases tests its
// filter on the stored records, whose columns go by their own names: each
// column the part names by the name the select list shows is named there
// by the stored column's (an alias may be another stored column's name).
void NameStoredColumns(TKLDExprNode &Part, TKLDAO &Table, bool ForHavingClause)
{
    if (auto *field = dynamic_cast<TKLDExprNodeField *>(&Part)) {
        if (field->FGetFromParent)
            return;
        const std::vector<std::int32_t> found =
            Table.FieldExists(field->FTableName, field->FFieldName, ForHavingClause, false, false);
        if (found.size() == 1)
            field->FFieldName = Table.Link(found.front()).FieldName.Text();
        return;
    }
    for (const std::unique_ptr<TKLDExprNode> &child : Part.Children)
        NameStoredColumns(*child, Table, ForHavingClause);
}

void ApplyFilterParts(TKLDExpression &Expr, TKLDAO *AO, TKLDAO &Own, TKLDExprRowSource *ParentQueryAO,
                      TKLDStorageCursor *ParentCursor, bool AllowRecurse, bool ForHavingClause, bool InSubquery)
{
    if (!AO || Expr.IsEmpty())
        return;
    if (AllowRecurse && !AO->FIsOuterJoin) {
        if (AO->LeftAO())
            ApplyFilterParts(Expr, AO->LeftAO(), Own, ParentQueryAO, ParentCursor, true, ForHavingClause,
                             InSubquery);
        if (AO->RightAO())
            ApplyFilterParts(Expr, AO->RightAO(), Own, ParentQueryAO, ParentCursor, true, ForHavingClause,
                             InSubquery);
    }
    const bool noOuterQuery = !ParentQueryAO && !ParentCursor;
    // A derived table that is its stored table read under aliases: a
    // subquery of the part would read the stored record by the stored
    // names, and is left to the operator above, which reads the derived
    // table through its links.
    const bool storedUnderAliases = AO->FIsAOTable && AO->FIsDerivedTable && AO->ShowsAliases();
    const auto testable = [&](TKLDExprNode &Part) {
        if (storedUnderAliases && Part.HoldsSubquery())
            return false;
        if (!Part.CanBeAssigned(AO, ParentQueryAO, ParentCursor, ForHavingClause))
            return false;
        if (noOuterQuery)
            return !InSubquery || !NamesHiddenTable(Part, Own, nullptr, nullptr, ForHavingClause);
        if (NamesHiddenTable(Part, Own, ParentQueryAO, ParentCursor, ForHavingClause))
            return false;
        return AO == &Own || !TakesOwnColumnFromOuter(Part, Own);
    };
    TKLDExprNode *root = Expr.Root();
    if (!root)
        return;
    std::unique_ptr<TKLDExprNode> collected;
    const auto collect = [&](std::unique_ptr<TKLDExprNode> Part) {
        if (!collected) {
            collected = std::move(Part);
            return;
        }
        if (collected->Operator != doAND || !dynamic_cast<TKLDExprNodeBoolean *>(collected.get()) ||
            collected->Children.empty()) {
            auto both = std::make_unique<TKLDExprNodeBoolean>(doAND);
            both->AddChild(std::move(collected));
            collected = std::move(both);
        }
        collected->AddChild(std::move(Part));
    };
    if (root->Operator == doAND && dynamic_cast<TKLDExprNodeBoolean *>(root)) {
        for (std::size_t i = 0; i < root->Children.size();) {
            if (testable(*root->Children[i])) {
                std::unique_ptr<TKLDExprNode> part = std::move(root->Children[i]);
                root->Children.erase(root->Children.begin() + static_cast<std::ptrdiff_t>(i));
                collect(std::move(part));
            } else {
                ++i;
            }
        }
        if (root->Children.empty())
            Expr.ReleaseRoot();
    } else if (testable(*root)) {
        collected = Expr.ReleaseRoot();
    }
    if (!collected)
        return;
    if (storedUnderAliases)
        NameStoredColumns(*collected, *AO, ForHavingClause);
    AO->SetFilter(std::make_unique<TKLDExpression>(std::move(collected)));
}

} // namespace

void ApplyFilterParts(TKLDExpression &Expr, TKLDAO *AO, TKLDExprRowSource *ParentQueryAO,
                      TKLDStorageCursor *ParentCursor, bool AllowRecurse, bool ForHavingClause, bool InSubquery)
{
    if (AO)
        ApplyFilterParts(Expr, AO, *AO, ParentQueryAO, ParentCursor, AllowRecurse, ForHavingClause, InSubquery);
}
