#include "db/query/operators/filter_parts.h"

#include "db/sql/expr_operators.h"
#include "db/sql/expression.h"
#include "db/query/operators/ao.h"

#include <memory>

void ApplyFilterParts(TKLDExpression &Expr, TKLDAO *AO, TKLDExprRowSource *ParentQueryAO,
                      TKLDStorageCursor *ParentCursor, bool AllowRecurse, bool ForHavingClause)
{
    if (!AO || Expr.IsEmpty())
        return;
    if (AllowRecurse && !AO->FIsOuterJoin) {
        if (AO->LeftAO())
            ApplyFilterParts(Expr, AO->LeftAO(), ParentQueryAO, ParentCursor, true, ForHavingClause);
        if (AO->RightAO())
            ApplyFilterParts(Expr, AO->RightAO(), ParentQueryAO, ParentCursor, true, ForHavingClause);
    }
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
            if (root->Children[i]->CanBeAssigned(AO, ParentQueryAO, ParentCursor, ForHavingClause)) {
                std::unique_ptr<TKLDExprNode> part = std::move(root->Children[i]);
                root->Children.erase(root->Children.begin() + static_cast<std::ptrdiff_t>(i));
                collect(std::move(part));
            } else {
                ++i;
            }
        }
        if (root->Children.empty())
            Expr.ReleaseRoot();
    } else if (root->CanBeAssigned(AO, ParentQueryAO, ParentCursor, ForHavingClause)) {
        collected = Expr.ReleaseRoot();
    }
    if (collected)
        AO->SetFilter(std::make_unique<TKLDExpression>(std::move(collected)));
}
