/*
 * Supplies the default behaviour of expression tree nodes: owning children, passing each
 * preparation, binding and accumulation step down the tree, and deriving type and size from the
 * operands. A node class overrides a step where it has work of its own, and the walk goes below
 * that node only if the override continues it. Yes/no questions are answered by combining the
 * children's answers, so the result for a childless node follows from the empty case. Static
 * checks classify a subtree as a column or as a constant, and two protected helpers put CASTs into
 * the tree and store logical results. Free functions split field lists and name operators for
 * error messages.
 */
#include "db/sql/expr_node.h"

#include "db/sql/expr_functions.h"
#include "db/sql/expr_operands.h"
#include "db/sql/expr_operators.h"
#include "db/sql/value_conversion.h"
#include "db/storage/common/exception.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <cstring>

TKLDExprNode::TKLDExprNode(TKLDDataOperator Op, bool CaseInsensitive, bool PartialKey)
    : Operator(Op), FCaseInsensitive(CaseInsensitive), FPartialKey(PartialKey)
{
}

TKLDExprNode::~TKLDExprNode() = default;

TKLDExprNode *TKLDExprNode::AddChild(std::unique_ptr<TKLDExprNode> Child)
{
    // The child's height is read once, here, before ownership moves, so a subtree must be complete
    // before it is attached; later growth below is not passed up. A leaf has height 1, and a node
    // given one leaf and one child of height 3 ends at 4.
    FHeight = std::max(FHeight, Child->FHeight + 1);
    Children.push_back(std::move(Child));
    return Children.back().get();
}

// Copies only the members of the base class; fields that a subclass adds are left as Copy's
// constructor set them. Copy must arrive without children, because the clones are appended.
std::unique_ptr<TKLDExprNode> TKLDExprNode::CopyInto(std::unique_ptr<TKLDExprNode> Copy) const
{
    Copy->Operator = Operator;
    Copy->Value.Assign(Value, true);
    Copy->FCaseInsensitive = FCaseInsensitive;
    Copy->FPartialKey = FPartialKey;
    // Taken over directly because the clones are pushed without AddChild, which would otherwise
    // work it out.
    Copy->FHeight = FHeight;
    Copy->Children.reserve(Children.size());
    for (const auto &child : Children) {
        std::unique_ptr<TKLDExprNode> copy = child->Clone();
        // The base Clone returns nullptr, so one node class without its own Clone makes the whole
        // tree above it uncopyable. The partly filled Copy is freed on return.
        if (!copy)
            return nullptr;
        Copy->Children.push_back(std::move(copy));
    }
    return Copy;
}

void TKLDExprNode::PrepareOperandTypes()
{
    for (auto &c : Children)
        c->PrepareOperandTypes();
}

bool TKLDExprNode::IsAggregated()
{
    return std::any_of(Children.begin(), Children.end(),
                       [](const auto &c) { return c->IsAggregated(); });
}

void TKLDExprNode::Init()
{
    for (auto &c : Children)
        c->Init();
}

void TKLDExprNode::Accumulate()
{
    for (auto &c : Children)
        c->Accumulate();
}

void TKLDExprNode::AssignAO(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                            TKLDStorageCursor *ParentCursor)
{
    for (auto &c : Children)
        c->AssignAO(AO, ParentQueryAO, ParentCursor);
}

void TKLDExprNode::AssignCursor(TKLDStorageCursor *Cursor, TKLDExprRowSource *ParentQueryAO,
                                TKLDStorageCursor *ParentCursor)
{
    for (auto &c : Children)
        c->AssignCursor(Cursor, ParentQueryAO, ParentCursor);
}

void TKLDExprNode::AssignCursorBuffer(unsigned char *Buffer, bool ApplyToParentQueryFields)
{
    for (auto &c : Children)
        c->AssignCursorBuffer(Buffer, ApplyToParentQueryFields);
}

bool TKLDExprNode::CollectBufferFields(std::vector<std::int32_t> &FieldNos) const
{
    // Stops at the first refusal, leaving in FieldNos the numbers already appended; after false
    // the list is incomplete.
    for (const auto &c : Children)
        if (!c->CollectBufferFields(FieldNos))
            return false;
    return true;
}

TKLDAdvancedFieldType TKLDExprNode::GetDataType()
{
    TKLDAdvancedFieldType type = aftUnknown;
    for (std::size_t i = 0; i < Children.size(); ++i) {
        const TKLDAdvancedFieldType t = Children[i]->GetDataType();
        // The first child's type is taken as it stands, so aftUnknown, the starting value, is
        // never combined with a real type. The rest are folded in from left to right.
        type = i == 0 ? t : GetCommonAdvancedFieldType(type, t, false);
    }
    if (type == aftUnknown)
        throw EKLDException(kErrSubqueryTypeUnknown);
    return type;
}

std::int32_t TKLDExprNode::GetDataSize()
{
    // Asking for the type comes first, so a node whose type cannot be determined raises here too
    // instead of returning 0.
    if (!IsStringAdvancedFieldType(GetDataType()))
        return 0;
    if (Operator != doADD && Operator != doCONCAT && Operator != doCAST)
        return 0;
    // Joined text can be as long as its parts together: operands of sizes 10 and 5 give 15.
    std::int32_t size = 0;
    for (auto &c : Children)
        size += c->GetDataSize();
    return size;
}

bool TKLDExprNode::CanBeAssigned(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                                 TKLDStorageCursor *ParentCursor, bool ForHavingClause)
{
    // True for a node without children, so a leaf that depends on a row source has to override
    // this.
    return std::all_of(Children.begin(), Children.end(), [&](const auto &c) {
        return c->CanBeAssigned(AO, ParentQueryAO, ParentCursor, ForHavingClause);
    });
}

void TKLDExprNode::ReplacePseudonyms(std::span<const TKLDSelectListItem> SelectList)
{
    for (auto &c : Children)
        c->ReplacePseudonyms(SelectList);
}

bool TKLDExprNode::CanBeUsedInGroupBy(std::string_view GroupByFields)
{
    return std::all_of(Children.begin(), Children.end(),
                       [&](const auto &c) { return c->CanBeUsedInGroupBy(GroupByFields); });
}

bool TKLDExprNode::CanUseNodeAsField(const TKLDExprNode *Node)
{
    if (const auto *f = AsField(Node))
        return !f->FGetFromParent;
    // The function's operand must itself be a field: UPPER(name) passes, while UPPER(LOWER(name))
    // does not.
    if (Node && Node->Kind() == TKLDExprNodeKind::StringFunction &&
        (Node->Operator == doUPPER || Node->Operator == doLOWER) && Node->Children.size() == 1) {
        const auto *f = AsField(Node->Children[0].get());
        return f && !f->FGetFromParent;
    }
    return false;
}

bool TKLDExprNode::CanUseNodeAsConst(const TKLDExprNode *Node)
{
    if (!Node)
        return false;
    if (Node->Kind() == TKLDExprNodeKind::Const)
        return true;
    if (const auto *f = AsField(Node))
        return f->FGetFromParent;
    // Without the test for no children, all_of below would accept an empty arithmetic node as a
    // constant.
    if (Node->Kind() != TKLDExprNodeKind::Arithmetic || Node->Children.empty())
        return false;
    switch (Node->Operator) {
    case doADD: case doSUB: case doMUL: case doDIV: break;
    default: return false;
    }
    // Recursion lets nested arithmetic through, but a single field of the current query anywhere
    // in it makes the answer false.
    return std::all_of(Node->Children.begin(), Node->Children.end(),
                       [](const auto &c) { return c && CanUseNodeAsConst(c.get()); });
}

std::size_t TKLDExprNode::ChildIndex(const TKLDExprNode *Child) const
{
    for (std::size_t i = 0; i < Children.size(); ++i)
        if (Children[i].get() == Child)
            return i;
    throw EKLDException(kErrExpressionNodeNotChild);
}

// Index must be valid; it is not checked. The wrapped node keeps its address but is now owned by
// the CAST, so a caller that holds its own pointer to the operand must replace it with the
// returned one to evaluate the converted value.
TKLDExprNode *TKLDExprNode::WrapChildInCast(std::size_t Index, TKLDAdvancedFieldType Type)
{
    auto cast = std::make_unique<TKLDExprNodeCast>(std::move(Children[Index]), Type, nullptr);
    FHeight = std::max(FHeight, cast->Height() + 1);
    Children[Index] = std::move(cast);
    return Children[Index].get();
}

void TKLDExprNode::SetLogicalResult(bool Result)
{
    // A logical value of its own is overwritten in place, row after row.
    if (Value.DataType() == bftLogical && !Value.IsDataLinked() && !Value.IsNull()) {
        // True is stored as 16 set bits and false as 16 clear bits.
        const std::uint16_t stored = Result ? 0xFFFF : 0;
        std::memcpy(Value.pData(), &stored, sizeof stored);
        return;
    }
    // A value that is null, linked to other data or of another type cannot just have its bytes
    // overwritten, so it is first reset to an unlinked logical.
    Value.Clear(bftLogical);
    Value.SetAsBoolean(Result);
}

// Empty parts are kept: "a; b" gives "A" and "B", while "a;" gives "A" and an empty name. Only a
// wholly empty Text gives an empty list.
void SplitFieldNames(std::string_view Text, std::vector<std::string> &List)
{
    List.clear();
    if (Text.empty())
        return;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = Text.find(';', start);
        std::string_view part = Text.substr(start, end == std::string_view::npos ? end : end - start);
        // The cast to unsigned matters where char is signed: accented cp1252 letters would be
        // negative there, compare below the space and be trimmed away.
        while (!part.empty() && static_cast<unsigned char>(part.front()) <= ' ')
            part.remove_prefix(1);
        while (!part.empty() && static_cast<unsigned char>(part.back()) <= ' ')
            part.remove_suffix(1);
        List.push_back(platform::UpperCaseCp1252(part));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

std::string OperatorDisplayName(TKLDDataOperator Op)
{
    switch (Op) {
    case doEQ: return "=";
    case doNE: return "<>";
    case doGT: return ">";
    case doLT: return "<";
    case doGE: return ">=";
    case doLE: return "<=";
    case doNOT: return "NOT";
    case doAND: return "AND";
    case doOR: return "OR";
    case doLIKE: return "LIKE";
    case doNOTLIKE: return "NOT LIKE";
    case doISNULL: return "IS NULL";
    case doISNOTNULL: return "IS NOT NULL";
    case doADD: return "+";
    case doSUB: return "-";
    case doMUL: return "*";
    case doDIV: return "/";
    case doCONCAT: return "||";
    case doUPPER: return "UPPER";
    case doLOWER: return "LOWER";
    case doTRIM: return "TRIM";
    case doLTRIM: return "LTRIM";
    case doRTRIM: return "RTRIM";
    case doSUM: return "SUM";
    case doAVG: return "AVG";
    case doMIN: return "MIN";
    case doMAX: return "MAX";
    case doCOUNT: return "COUNT";
    case doCOUNTALL: return "COUNT(*)";
    // Operators without a case, such as doPOS or doSUBSTRING, end here, so a new operator needs
    // its own case to be named in messages.
    default: return "unknown";
    }
}

void RaiseUnknownOperator(const TKLDNativeError &Error, TKLDDataOperator Op)
{
    throw EKLDException(Error, {OperatorDisplayName(Op)});
}

bool TKLDExprNode::HoldsSubquery()
{
    // The node's own answer is tested before the children, and the search ends at the first
    // subquery found.
    return SubqueryQuestions() ||
           std::any_of(Children.begin(), Children.end(), [](const auto &c) { return c->HoldsSubquery(); });
}
