// Running a statement again: which operator trees may keep their tables,
// parking them between runs and taking them up again.

#include "db/query/operators/ao.h"

#include "db/query/operators/ao_set.h"
#include "db/query/operators/result_table_pool.h"

#include "db/access/table.h"
#include "db/sql/expr_node.h"
#include "db/sql/expression.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

// Walks the left subtree before the right, so tables come out in the order they stand in the tree.
// A null subtree adds nothing, and the walk does not go below a table. The pointers are borrowed:
// the tree still owns its nodes.
void TKLDAO::CollectTables(TKLDAO *AO, std::vector<TKLDAO *> &Tables)
{
    if (!AO)
        return;
    if (AO->FIsAOTable) {
        Tables.push_back(AO);
        return;
    }
    CollectTables(AO->FLeftAO.get(), Tables);
    CollectTables(AO->FRightAO.get(), Tables);
}

// Accepts two shapes: a join whose leaves are all read as stored, or one plain, grouping or TOP
// operator directly over a single table. The answer comes from exact types and flags alone;
// nothing is opened or changed here.
bool TKLDAO::CanRunAgain()
{
    // Under TOP or groups the table may be read in an order, set again at
    // each run.
    const auto readAsStored = [](const TKLDAO &Table, bool MayBeOrdered = false) {
        // A negative FTopRowCount or FFirstRowNo counts as not set. MayBeOrdered lifts just the
        // ORDER BY condition; DISTINCT, expressions, row limits and a filter holding a subquery
        // still refuse the table.
        return Table.FIsAOTable && Table.FStoredPool && (MayBeOrdered || !Table.HasOrderBy()) &&
               !Table.FDistinctApplied &&
               !Table.FExpressionsExists && Table.FTopRowCount < 0 && Table.FFirstRowNo < 0 &&
               !(Table.FFilterExpr && !Table.FFilterExpr->IsEmpty() && Table.FFilterExpr->Root()->HoldsSubquery());
    };
    // TOP's own order and counts are kept with its tree.
    const bool top = typeid(*this) == typeid(TKLDAOSQLTopRowCount);
    // What this operator itself must satisfy before its children are looked at. A named result
    // table refuses, since its rows are not kept in the pool's tables.
    const bool own = FResultPool && !FDistinctApplied &&
                     (top || (FTopOrder.empty() && FTopRowCount < 0 && FFirstRowNo < 0)) && !FFilterExpr &&
                     FResultTableName.empty();
    if (!own)
        return false;
    // typeid matches the exact class, so a class derived from TKLDAOJoin does not pass here and
    // falls to the single-child test below.
    if (typeid(*this) == typeid(TKLDAOJoin)) {
        std::vector<TKLDAO *> tables;
        CollectTables(this, tables);
        return !FExpressionsExists && static_cast<TKLDAOJoin *>(this)->RunsAgainOnItsTables() &&
               std::all_of(tables.begin(), tables.end(), [&](const TKLDAO *t) { return readAsStored(*t); });
    }
    const TKLDAO *child = FLeftAO.get();
    // Aggregates keep their expressions in the links.
    const bool plain = typeid(*this) == typeid(TKLDAOTableExpr) && !FExpressionsExists;
    const bool grouped = typeid(*this) == typeid(TKLDAOGroupBy);
    // One group over all rows has no key order to set, so its table gets no allowance for an ORDER
    // BY.
    const bool ordered = top || (grouped && !static_cast<const TKLDAOGroupBy *>(this)->FAllFields);
    if (top && FExpressionsExists)
        return false;
    // The subqueries of the select list let their tables go between runs
    // (ParkForNextRun).
    return (plain || grouped || top) && child && !FRightAO && readAsStored(*child, ordered);
}

// Gives an empty list when nothing is parked. The tables stay owned by the trees in FKept.
std::vector<const TKLDAO *> TKLDAO::KeptTables() const
{
    std::vector<TKLDAO *> tables;
    if (FKept) {
        CollectTables(FKept->Left.get(), tables);
        CollectTables(FKept->Right.get(), tables);
    }
    return {tables.begin(), tables.end()};
}

namespace {

// Visits the subquery nodes under Node.
template <typename Visit> bool EachSubquery(TKLDExprNode &Node, Visit &&Visitor)
{
    // Visits the node before its children; a false answer from Visitor ends the walk at once and
    // is passed up.
    if (TKLDExprSubqueryQuestions *subquery = Node.SubqueryQuestions(); subquery && !Visitor(*subquery))
        return false;
    return std::all_of(Node.Children.begin(), Node.Children.end(),
                       [&](const auto &c) { return EachSubquery(*c, Visitor); });
}

// Visits the subquery nodes of the expressions Links compute, while Visitor
// answers true.
template <typename Visit> bool EachLinkSubquery(const std::vector<TKLDFieldLink> &Links, Visit &&Visitor)
{
    return std::all_of(Links.begin(), Links.end(), [&](const TKLDFieldLink &l) {
        return !l.IsExpression || !l.Expr || !l.Expr->Root() || EachSubquery(*l.Expr->Root(), Visitor);
    });
}

} // namespace

// Needs the tree that FinishMaterialization moved into FKept. Without it the answer is false and
// the result table is left in place.
bool TKLDAO::ParkForNextRun()
{
    if (!FKept || !FKept->Left)
        return false;
    DropResultTable();
    // A subquery holds no table and no value of this run until the next.
    EachLinkSubquery(FKept->Links, [](TKLDExprSubqueryQuestions &Subquery) {
        Subquery.ParkForNextRun();
        return true;
    });
    return true;
}

// Reopens the parked tables, then the subqueries, and moves the tree and its links back once both
// have succeeded. FKept is emptied first, so a failure frees the parked tree on return and a
// second call finds nothing to resume.
bool TKLDAO::ResumeRun(const std::string &SessionName, const std::string &DatabaseName)
{
    std::unique_ptr<TKeptChild> kept = std::move(FKept);
    if (!kept || !kept->Left || FResultDataset)
        return false;
    const auto reopen = [&](TKLDAO &Child) {
        return static_cast<TKLDAOTable &>(Child).ReopenForNextRun(SessionName, DatabaseName);
    };
    std::vector<TKLDAO *> tables;
    CollectTables(kept->Left.get(), tables);
    CollectTables(kept->Right.get(), tables);
    // The new result table takes its session from the first table, so at least one is needed.
    if (tables.empty())
        return false;
    for (std::size_t opened = 0; opened < tables.size(); ++opened)
        if (!reopen(*tables[opened])) {
            // Closes just those opened before the failure: when the third of three fails, opened
            // is 2 and tables 0 and 1 are closed.
            for (std::size_t i = 0; i < opened; ++i)
                tables[i]->FResultDataset->Close();
            return false;
        }
    if (!EachLinkSubquery(kept->Links, [](TKLDExprSubqueryQuestions &Subquery) { return Subquery.ResumeRun(); })) {
        for (TKLDAO *table : tables)
            table->FResultDataset->Close();
        return false;
    }
    // Stays valid through the moves below: they hand over ownership of the nodes without moving
    // the nodes or their datasets.
    const TKLDTable &table = *tables.front()->FResultDataset;
    FLeftAO = std::move(kept->Left);
    FRightAO = std::move(kept->Right);
    FFieldLinks = std::move(kept->Links);
    FLinkNameHashes = std::move(kept->LinkNameHashes);
    FNameSlots = std::move(kept->NameSlots);
    FNameRuns = std::move(kept->NameRuns);
    FNamesIndexed = kept->NamesIndexed;
    FResultIndexFieldsList = std::move(kept->IndexFields);
    FResultIndexAscDescFieldsList = std::move(kept->IndexWays);
    FResultIndexCaseInsFieldsList = std::move(kept->IndexCases);
    FTopRowCount = kept->TopRowCount;
    FFirstRowNo = kept->FirstRowNo;
    // These describe the previous run's result table and must not be matched against the new one.
    FStoredLinks.clear();
    FResultShape.clear();
    FPlaceNamed = false;
    FIsMaterialized = false;
    ResetForNextRun();
    FResultDataset = std::make_unique<TKLDTable>();
    FResultDataset->SetSessionName(table.SessionName());
    FResultDataset->SetFullDefsOnDemand(true);
    return true;
}
