#pragma once
// Pushing the parts of a condition down the operator tree: every AND part
// that an operator can test moves onto that operator's filter, the lowest
// one first. What is left in the condition could be tested nowhere. In a
// subquery, a column of the subquery's own tables is never taken for the
// outer query's, even by an operator below that does not have it.

class TKLDAO;
class TKLDExpression;
class TKLDExprRowSource;
class TKLDStorageCursor;

// AllowRecurse first offers the parts to the children (never below an outer
// join); ForHavingClause lets aggregates be tested on a grouping operator.
// InSubquery: the query is a subquery built without its outer query, whose
// columns a part may then name.
void ApplyFilterParts(TKLDExpression &Expr, TKLDAO *AO, TKLDExprRowSource *ParentQueryAO,
                      TKLDStorageCursor *ParentCursor, bool AllowRecurse, bool ForHavingClause,
                      bool InSubquery = false);
