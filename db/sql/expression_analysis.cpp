// The analysis of a condition before it is evaluated row by row: adding and
// combining parts, pulling out join equalities, renaming aliases, checking
// GROUP BY use, and lending comparisons to index scans as bounds.

#include "db/sql/expr_operands.h"
#include "db/sql/expr_operators.h"
#include "db/sql/expression.h"
#include "db/storage/schema/index_defs.h"
#include "db/storage/table/scan_condition.h"

#include <algorithm>

namespace {

// Null counts as no AND, so callers can pass the result of get() without testing it first.
bool IsAnd(const TKLDExprNode *Node)
{
    return Node && Node->Operator == doAND && Node->Kind() == TKLDExprNodeKind::Boolean;
}

// The AND under Parent (or Parent) that holds Node as a part.
TKLDExprNode *AndHolding(TKLDExprNode &Parent, const TKLDExprNode *Node)
{
    // The search goes down through nested ANDs alone. In a AND (b OR c) it finds a and the OR
    // node, but for b it gives nullptr, because a part under OR cannot be taken out without
    // changing what the condition means.
    for (const auto &child : Parent.Children) {
        if (child.get() == Node)
            return &Parent;
        if (IsAnd(child.get()))
            if (TKLDExprNode *holder = AndHolding(*child, Node))
                return holder;
    }
    return nullptr;
}

} // namespace

// Takes ownership of Node, so the caller must not delete it or pass one that a unique_ptr still
// holds. The node goes back to its old place, becomes the root of an empty expression, or is added
// last under the root AND.
void TKLDExpression::AddNode(TKLDExprNode *Node)
{
    std::unique_ptr<TKLDExprNode> node(Node);
    // A part a scan took out goes back where it stood, so that the parts
    // are tested in their written order, which decides what raises.
    const auto taken =
        std::find_if(FTakenOut.begin(), FTakenOut.end(), [&](const TTakenOut &t) { return t.Node == Node; });
    if (taken != FTakenOut.end()) {
        // The entry is copied because erase invalidates the iterator, and its AND and place are
        // still needed below.
        const TTakenOut t = *taken;
        FTakenOut.erase(taken);
        auto &parts = t.And->Children;
        // Place counts the parts as written, so the parts still out before it are subtracted. With
        // a b c d written and a and c out, c has place 2 and one part is out before it: it goes in
        // at index 1, between b and d.
        parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(t.Place - OutBefore(t.And, t.Place)),
                     std::move(node));
        return;
    }
    // A root that RemoveExtractedNodes released whole has no entry in FTakenOut. It comes back
    // through this branch and is the root again.
    if (!FRootExprNode) {
        FRootExprNode = std::move(node);
        return;
    }
    // A single part becomes one of two under a new AND.
    if (!IsAnd(FRootExprNode.get())) {
        auto root = std::make_unique<TKLDExprNodeBoolean>(doAND);
        root->AddChild(std::move(FRootExprNode));
        FRootExprNode = std::move(root);
    }
    FRootExprNode->AddChild(std::move(node));
}

// Leaves Expr without a root. If both sides have a condition, an AND from Expr first lands as one
// nested part of this root AND, and MoveAndNodesToRoot runs on that state.
void TKLDExpression::AddAndMoveNodesFromExpression(TKLDExpression &Expr)
{
    std::unique_ptr<TKLDExprNode> other = Expr.ReleaseRoot();
    if (!other)
        return;
    AddNode(other.release());
    MoveAndNodesToRoot();
}

// Moves column equalities between the two sources out of the condition and returns how many. Entry
// i of FieldList1 and entry i of FieldList2 come from the same equality. Only the root or the
// direct parts of a root AND are looked at.
std::int32_t TKLDExpression::ExtractJoinConditions(TKLDExprRowSource *AO1, TKLDExprRowSource *AO2,
                                                   std::vector<TKLDSelectListItem> &FieldList1,
                                                   std::vector<TKLDSelectListItem> &FieldList2,
                                                   const std::function<bool(std::string_view)> &MayHaveTable,
                                                   TKLDJoinSteps *Steps)
{
    // Such a part names a column in neither source: it is no join
    // condition, and asking the sources would find nothing to unhide.
    const auto passedOver = [&](const TKLDExprNode &Part) {
        if (!MayHaveTable)
            return false;
        // A column without a table name is not passed over, since either source may hold it. It is
        // left to IsJoinCondition to decide.
        return std::any_of(Part.Children.begin(), Part.Children.end(), [&](const auto &Child) {
            const TKLDExprNodeField *field = AsField(Child.get());
            return field && !field->FTableName.empty() && !MayHaveTable(field->FTableName);
        });
    };
    TKLDExprNode::TJoinColumns found;
    const auto before = [&](const TKLDExprNode &Part) { return Steps ? (*Steps)[&Part].data() : nullptr; };
    // Reads what the last successful IsJoinCondition left in found, so it must run before the next
    // part is tested. The casts rely on that success too: both children have to be fields.
    auto takePair = [&](TKLDExprNode &equality) {
        TKLDSelectListItem first, second;
        static_cast<TKLDExprNodeField &>(*equality.Children[0]).FillItem(first);
        static_cast<TKLDExprNodeField &>(*equality.Children[1]).FillItem(second);
        first.FoundIn = found.In[0];
        first.FoundNo = found.No[0];
        second.FoundIn = found.In[1];
        second.FoundNo = found.No[1];
        FieldList1.push_back(std::move(first));
        FieldList2.push_back(std::move(second));
    };
    TKLDExprNode *root = FRootExprNode.get();
    if (!root)
        return 0;
    if (!IsAnd(root)) {
        if (passedOver(*root) || !root->IsJoinCondition(AO1, AO2, found, before(*root)))
            return 0;
        takePair(*root);
        FRootExprNode.reset();
        return 1;
    }
    std::int32_t count = 0;
    for (auto it = root->Children.begin(); it != root->Children.end();) {
        if (!passedOver(**it) && (*it)->IsJoinCondition(AO1, AO2, found, before(**it))) {
            takePair(**it);
            // Erasing destroys the equality, so takePair has to copy its columns out first. The
            // iterator then stands on the next part.
            it = root->Children.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    // An AND that lost all its parts is dropped, so that the expression counts as having no
    // condition.
    if (root->Children.empty())
        FRootExprNode.reset();
    return count;
}

void TKLDExpression::ReplacePseudonyms(std::span<const TKLDSelectListItem> SelectList)
{
    if (FRootExprNode)
        FRootExprNode->ReplacePseudonyms(SelectList);
}

bool TKLDExpression::CanBeUsedInGroupBy(std::string_view GroupByFields)
{
    return !FRootExprNode || FRootExprNode->CanBeUsedInGroupBy(GroupByFields);
}

// The refusal flag is cleared here and nowhere else in these methods.
// ExtendMultiFieldIndexCondition only adds to it, so it covers the first bounds and their later
// extensions together.
void TKLDExpression::CreateIndexScanConditions(TKLDIndexDefs &IndexDefs,
                                               TKLDScanSearchConditionArray &ScanConditions,
                                               std::int32_t SessionID)
{
    FBoundRefusedForValue = false;
    if (FRootExprNode)
        TryCreateIndexScanConditionsFromNode(FRootExprNode.get(), IndexDefs, ScanConditions, SessionID);
}

void TKLDExpression::TryCreateIndexScanConditionsFromNode(TKLDExprNode *Node, TKLDIndexDefs &IndexDefs,
                                                          TKLDScanSearchConditionArray &ScanConditions,
                                                          std::int32_t SessionID)
{
    // Parts under OR, NOT and the like never bound a scan.
    if (IsAnd(Node)) {
        for (auto &child : Node->Children)
            TryCreateIndexScanConditionsFromNode(child.get(), IndexDefs, ScanConditions, SessionID);
        return;
    }
    // The loop does not stop at the first match: one comparison may give a bound to several
    // indexes, and the choice among them is left to the caller.
    for (std::int32_t i = 0; i < IndexDefs.GetCount(); ++i) {
        const TKLDIndexDef &def = *IndexDefs.GetIndexDef(i);
        if (Node->CanUseIndex(0, scNone, def, SessionID))
            Node->AddAsIndexScanCondition(ScanConditions, def, this);
        else if (Node->IndexKeyRefused())
            FBoundRefusedForValue = true;
    }
}

// Adds at most one more key column to an existing bound. KeyFieldCount serves as the number of the
// next column, counted from 0: a bound on one column asks for column 1, the second. A bound that
// covers the whole index is left alone.
bool TKLDExpression::ExtendMultiFieldIndexCondition(TKLDScanSearchCondition &ScanCondition,
                                                    TKLDIndexDefs &IndexDefs)
{
    const auto *def = static_cast<const TKLDIndexDef *>(IndexDefs.GetDefByObjectId(ScanCondition.IndexID));
    if (!def || !FRootExprNode || ScanCondition.KeyFieldCount >= def->ColumnCount())
        return false;
    return ExtendMultiFieldIndexConditionFromNode(FRootExprNode.get(), ScanCondition, *def);
}

bool TKLDExpression::ExtendMultiFieldIndexConditionFromNode(TKLDExprNode *Node,
                                                            TKLDScanSearchCondition &ScanCondition,
                                                            const TKLDIndexDef &IndexDef)
{
    // any_of stops at the first part that extends the bound, so later parts are not asked in this
    // call.
    if (IsAnd(Node))
        return std::any_of(Node->Children.begin(), Node->Children.end(), [&](auto &child) {
            return ExtendMultiFieldIndexConditionFromNode(child.get(), ScanCondition, IndexDef);
        });
    if (!Node->CanUseIndex(ScanCondition.KeyFieldCount, ScanCondition.Condition, IndexDef, -1)) {
        FBoundRefusedForValue = FBoundRefusedForValue || Node->IndexKeyRefused();
        return false;
    }
    Node->ExtendIndexScanCondition(ScanCondition, IndexDef, this);
    return true;
}

// The bound keeps plain pointers to its nodes, so the node for Part must still be alive, even when
// it was taken out of the tree.
bool TKLDExpression::RefillIndexScanCondition(TKLDScanSearchCondition &Bound, std::int32_t Part)
{
    if (Part < 0 || static_cast<std::size_t>(Part) >= Bound.ParentExpressionNodes.size())
        return false;
    return Bound.ParentExpressionNodes[static_cast<std::size_t>(Part)]->RefillIndexKey(Bound);
}

std::size_t TKLDExpression::OutBefore(const TKLDExprNode *And, std::size_t Place) const
{
    return static_cast<std::size_t>(std::count_if(FTakenOut.begin(), FTakenOut.end(), [&](const TTakenOut &t) {
        return t.And == And && t.Place < Place;
    }));
}

void TKLDExpression::TakeOut(TKLDExprNode &And, TKLDExprNode *Node)
{
    const auto it = std::find_if(And.Children.begin(), And.Children.end(),
                                 [&](const auto &part) { return part.get() == Node; });
    // Its place among the parts as written: past those out before it.
    const auto now = static_cast<std::size_t>(it - And.Children.begin());
    // Each round adds the parts out at or before the current guess until the number settles. With
    // a and b out of a b c d, c now stands at 0: the guess goes from 0 to 1 to 2, its place as
    // written.
    std::size_t place = now;
    while (now + OutBefore(&And, place + 1) != place)
        place = now + OutBefore(&And, place + 1);
    (void)it->release();
    And.Children.erase(it);
    // The node now has no owner here. Whoever took it must hand it to AddNode or delete it, and
    // the AND must stay alive as long as this entry names it.
    FTakenOut.push_back({Node, &And, place});
}

// Releases the parts that the two chosen bounds were built from, so that they are not tested again
// for each row. A number outside the array, such as -1, stands for no bound.
void TKLDExpression::RemoveExtractedNodes(TKLDScanSearchConditionArray &ScanConditions,
                                          std::int32_t ScanConditionNo,
                                          std::int32_t ScanEndConditionNo)
{
    for (std::int32_t no : {ScanConditionNo, ScanEndConditionNo}) {
        if (no < 0 || no >= ScanConditions.Count())
            continue;
        const TKLDScanSearchCondition &bound = *ScanConditions.Items[static_cast<std::size_t>(no)];
        const std::size_t n = std::min(bound.ParentExpressions.size(), bound.ParentExpressionNodes.size());
        for (std::size_t k = 0; k < n; ++k) {
            // A bound may have been built from several expressions, and each one removes its own
            // nodes. The root may also have gone in an earlier round.
            if (bound.ParentExpressions[k] != this || !FRootExprNode)
                continue;
            TKLDExprNode *node = bound.ParentExpressionNodes[k];
            // Only addresses are compared, so a node that both bounds share is harmless: the
            // second time it is not found and nothing happens.
            if (FRootExprNode.get() == node)
                (void)FRootExprNode.release();
            else if (TKLDExprNode *holder = IsAnd(FRootExprNode.get()) ? AndHolding(*FRootExprNode, node) : nullptr)
                TakeOut(*holder, node);
        }
    }
}
