/*
 * Holds one condition or value as a tree of nodes under FRootExprNode and passes work down to that
 * root. The parse methods here drop the old tree, build a new one for a cursor and then have its
 * operand types prepared. Binding to a row source, a cursor or a record buffer walks the same tree
 * and prepares the types again, so it belongs between parsing and evaluation. GetResult evaluates
 * through GetValue, which reads the root's value. With no tree, the calls that forward to the root
 * do nothing or give a neutral answer, but GetResult raises.
 */
#include "db/sql/expression.h"

#include "db/sql/block_pool.h"
#include "db/sql/expr_operands.h"
#include "db/sql/expr_operators.h"
#include "db/sql/expression_services.h"
#include "db/storage/common/exception.h"
#include "db/storage/table/storage_cursor.h"

namespace {
using TExpressionBlocks = TKLDBlockPool<sizeof(TKLDExpression), 1024>;
} // namespace

// A derived class inherits this operator and may ask for more than sizeof(TKLDExpression), so the
// requested size is handed to the pool instead of being assumed.
void *TKLDExpression::operator new(std::size_t Bytes) { return TExpressionBlocks::Take(Bytes); }

// Because the destructor is virtual, Bytes is the size of the object's real class even when it is
// deleted through a base pointer, so it matches what operator new was asked for.
void TKLDExpression::operator delete(void *Block, std::size_t Bytes) noexcept { TExpressionBlocks::Give(Block, Bytes); }

TKLDExpression::TKLDExpression() = default;

TKLDExpression::TKLDExpression(std::unique_ptr<TKLDExprNode> RootNode)
    : FRootExprNode(std::move(RootNode))
{
}

TKLDExpression::~TKLDExpression() = default;

void TKLDExpression::SetRoot(std::unique_ptr<TKLDExprNode> Root) { FRootExprNode = std::move(Root); }

void TKLDExpression::CopyDatasetNames(TKLDExprDataset *Dataset)
{
    // Without a dataset the names stored earlier stay as they are; they are not cleared.
    if (!Dataset)
        return;
    FDatabaseName = Dataset->DatabaseName();
    FSessionName = Dataset->SessionName();
}

void TKLDExpression::ParseForLocate(TKLDStorageCursor *Cursor, std::string_view FieldNames,
                                    const Variant &KeyValues, bool CaseInsensitive,
                                    bool PartialKey)
{
    // The old tree goes first, so a count mismatch below leaves the expression empty, not still
    // holding the previous search.
    FRootExprNode.reset();
    LCursor = Cursor;
    F3ValueLogic = false;
    std::vector<std::string> names;
    SplitFieldNames(FieldNames, names);
    // A plain value counts as one, so the names "A;B" with the single value 5 give 2 against 1 and
    // raise.
    const std::size_t count = KeyValues.IsArray() ? KeyValues.Elements().size() : 1;
    if (names.size() != count)
        throw EKLDException(kErrCountFieldNames, {names.size(), count});
    // Builds the comparison for one name, with the field on the left and the constant on the
    // right. It captures locals by reference, so it must not outlive this call.
    auto comparison = [&](std::size_t i) {
        auto field = std::make_unique<TKLDExprNodeField>(Cursor, names[i], std::string());
        Variant key = KeyValues.IsArray() ? KeyValues.Elements()[i] : KeyValues;
        const bool numeric = key.VarType() == varSmallint || key.VarType() == varInteger ||
                             key.VarType() == varShortInt || key.VarType() == varByte ||
                             key.VarType() == varWord || key.VarType() == varLongWord ||
                             key.VarType() == varInt64 || key.VarType() == varSingle ||
                             key.VarType() == varDouble;
        // A plain number sought in a date or time field is rewrapped as a date holding the same
        // double: the integer 3 becomes the date value 3.0. Keys of other types, such as strings,
        // go in unchanged.
        if (numeric && IsDateTimeFieldType(field->FBaseFieldType))
            key = Variant::Date(key.AsDouble());
        auto constant = std::make_unique<TKLDExprNodeConst>();
        constant->Value.SetAsVariant(key);
        return std::make_unique<TKLDExprNodeComparison>(doEQ, std::move(field), std::move(constant),
                                                        false, CaseInsensitive, PartialKey);
    };
    // An array gives an AND root even when it has one element, so its comparisons are separate
    // parts for the condition analysis. A single value becomes the root comparison itself.
    if (KeyValues.IsArray()) {
        auto root = std::make_unique<TKLDExprNodeBoolean>(doAND);
        for (std::size_t i = 0; i < count; ++i)
            root->AddChild(comparison(i));
        FRootExprNode = std::move(root);
    } else {
        FRootExprNode = comparison(0);
    }
    FRootExprNode->PrepareOperandTypes();
}

void TKLDExpression::ParseForFilter(TKLDStorageCursor *Cursor, std::string_view Filter,
                                    bool CaseInsensitive, bool PartialKey)
{
    FRootExprNode.reset();
    LCursor = Cursor;
    FCaseInsensitive = CaseInsensitive;
    FPartialKey = PartialKey;
    FOwnLexer = std::make_unique<TKLDLexer>(Filter, nullptr, false);
    // A text in which the lexer finds no command is refused here, after the old tree has been
    // dropped.
    if (FOwnLexer->NumCommands() == 0)
        throw EKLDException(kErrBlankSqlCommandInParseForFilter);
    FOwnLexer->GetNextCommand();
    ParseForBooleanExpression(nullptr, *FOwnLexer);
    // A filter is the whole text: "SOLDE >" must not quietly become "SOLDE".
    if (Token.TokenType != tktNone) {
        // By now the parsed front part of the text is already the root. Dropping it before the
        // throw keeps a caller that catches the error from filtering by half a condition.
        FRootExprNode.reset();
        throw EKLDException(kErrEndFilterExpected, {KLDUtf8{Token.Text}, Token.LineNum, Token.ColumnNum});
    }
}

void TKLDExpression::ParseForIsAnyRecordMatchCondition(TKLDStorageCursor *Cursor,
                                                       const std::string &FieldName,
                                                       TKLDDataOperator Operator,
                                                       const TKLDVariant &Value)
{
    FRootExprNode.reset();
    LCursor = Cursor;
    F3ValueLogic = false;
    FRootExprNode = std::make_unique<TKLDExprNodeComparison>(
        Operator, std::make_unique<TKLDExprNodeField>(Cursor, FieldName, std::string()),
        std::make_unique<TKLDExprNodeConst>(Value), false, false, false);
    FRootExprNode->PrepareOperandTypes();
}

TKLDVariant *TKLDExpression::GetValue(bool TrueFalseNullLogic)
{
    if (!FRootExprNode)
        return nullptr;
    TKLDVariant &v = FRootExprNode->GetDataValue();
    // The change is made in the node's own variant, not in a copy, and the pointer returned leads
    // to that same variant. Clear sets the logical type before the False is stored.
    if (v.IsNull() && !TrueFalseNullLogic) {
        v.Clear(bftLogical);
        v.SetAsBoolean(false);
    }
    return &v;
}

bool TKLDExpression::GetResult()
{
    // GetValue returns nullptr when there is no tree, so this test must come before the
    // dereference. A condition that works out to NULL counts as False.
    if (!FRootExprNode)
        throw EKLDException(kErrValueNullInGetResult);
    return GetValue(false)->AsBoolean();
}

void TKLDExpression::ResetSubqueryFieldValues()
{
    if (FRootExprNode)
        FRootExprNode->ResetSubqueryFieldValues();
}

TKLDVariant *TKLDExpression::GetSubqueryFieldValue(std::int32_t FieldNo)
{
    return FRootExprNode ? FRootExprNode->GetSubqueryFieldValue(FieldNo) : nullptr;
}

bool TKLDExpression::IsAggregated() { return FRootExprNode && FRootExprNode->IsAggregated(); }

bool TKLDExpression::IsAggregatedCountAll()
{
    return FRootExprNode && FRootExprNode->IsAggregatedCountAll();
}

void TKLDExpression::Init()
{
    if (FRootExprNode)
        FRootExprNode->Init();
}

void TKLDExpression::Accumulate()
{
    if (FRootExprNode)
        FRootExprNode->Accumulate();
}

void TKLDExpression::SetCountAll(std::int64_t RecordCount)
{
    if (FRootExprNode)
        FRootExprNode->SetCountAll(RecordCount);
}

TKLDAdvancedFieldType TKLDExpression::GetDataType()
{
    // Unknown type, and likewise size 0 and precision 0 below, stand for an expression without a
    // tree.
    return FRootExprNode ? FRootExprNode->GetDataType() : aftUnknown;
}

std::int32_t TKLDExpression::GetDataSize()
{
    return FRootExprNode ? FRootExprNode->GetDataSize() : 0;
}

std::int32_t TKLDExpression::GetPrecision()
{
    return FRootExprNode ? FRootExprNode->GetPrecision() : 0;
}

void TKLDExpression::AssignAO(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                              TKLDStorageCursor *ParentCursor)
{
    if (!FRootExprNode)
        return;
    FRootExprNode->AssignAO(AO, ParentQueryAO, ParentCursor);
    // Must follow the binding: run before it, the preparation would still see the fields' previous
    // bindings. The two methods below keep the same order.
    FRootExprNode->PrepareOperandTypes();
}

void TKLDExpression::AssignCursor(TKLDStorageCursor *Cursor, TKLDExprRowSource *ParentQueryAO,
                                  TKLDStorageCursor *ParentCursor)
{
    if (!FRootExprNode)
        return;
    FRootExprNode->AssignCursor(Cursor, ParentQueryAO, ParentCursor);
    FRootExprNode->PrepareOperandTypes();
}

void TKLDExpression::AssignCursorBuffer(unsigned char *Buffer, bool ApplyToParentQueryFields)
{
    if (!FRootExprNode)
        return;
    FRootExprNode->AssignCursorBuffer(Buffer, ApplyToParentQueryFields);
    FRootExprNode->PrepareOperandTypes();
}

bool TKLDExpression::IsEmpty() const
{
    // A Boolean root stays in place after its last child is taken out, so a null test alone would
    // miss that case.
    return !FRootExprNode ||
           (FRootExprNode->Kind() == TKLDExprNodeKind::Boolean && FRootExprNode->Children.empty());
}

std::unique_ptr<TKLDExpression> TKLDExpression::Clone() const
{
    // While parts are out for a scan the tree lacks some of its conditions, and FTakenOut points
    // at nodes of this tree, so a copy would be incomplete. An expression that keeps its own lexer
    // is refused too; callers must expect nullptr.
    if (!FTakenOut.empty() || FOwnLexer)
        return nullptr;
    auto copy = std::make_unique<TKLDExpression>();
    // One node that cannot be copied makes the whole copy fail, so a partial tree is never handed
    // out.
    if (FRootExprNode && !(copy->FRootExprNode = FRootExprNode->Clone()))
        return nullptr;
    // The lexer, cursor and dataset are plain pointers, so the copy shares them with this
    // expression and owns none of them.
    copy->LLex = LLex;
    copy->Token = Token;
    copy->LCursor = LCursor;
    copy->LDataset = LDataset;
    copy->FCaseInsensitive = FCaseInsensitive;
    copy->FPartialKey = FPartialKey;
    copy->F3ValueLogic = F3ValueLogic;
    copy->FInMemory = FInMemory;
    copy->FDatabaseName = FDatabaseName;
    copy->FSessionName = FSessionName;
    copy->FBoundRefusedForValue = FBoundRefusedForValue;
    return copy;
}

bool TKLDExpression::CollectBufferFields(std::vector<std::int32_t> &FieldNos) const
{
    return !FRootExprNode || FRootExprNode->CollectBufferFields(FieldNos);
}

bool TKLDExpression::CannotFail() const { return IsEmpty() || FRootExprNode->CannotFail(); }

bool TKLDExpression::RowTests(const unsigned char *Buffer, TKLDRowTests &Tests) const
{
    // An empty condition appends no tests and still reports success.
    return IsEmpty() || FRootExprNode->AppendRowTests(Buffer, Tests);
}

bool TKLDExpression::IsField() const
{
    return AsField(FRootExprNode.get()) != nullptr;
}

void TKLDExpression::GetFieldInfo(std::string &TableName, std::string &FieldName) const
{
    const auto *f = AsField(FRootExprNode.get());
    // Checked before either output is written, so the caller's strings keep their contents when
    // this raises.
    if (!f)
        throw EKLDException(kErrNodeNotField);
    TableName = f->FTableName;
    FieldName = f->FFieldName;
}

bool TKLDExpression::IsFieldsExpression() const
{
    if (!FRootExprNode)
        return false;
    if (IsField())
        return true;
    // Looks only at the root's direct children: A + 1 qualifies through A, but in (A + 1) * 2 the
    // field lies one level too deep and the answer is False.
    for (const auto &c : FRootExprNode->Children)
        if (AsField(c.get()))
            return true;
    return false;
}

void TKLDExpression::MoveAndNodesToRoot()
{
    TKLDExprNode *root = FRootExprNode.get();
    if (!root || root->Operator != doAND || !dynamic_cast<TKLDExprNodeBoolean *>(root))
        return;
    std::size_t i = 0;
    // Children [a AND b, c] become [c, a, b]: the parts survive but their order changes. The size
    // is read again on each pass, so an AND among the appended grandchildren is reached later and
    // flattened too, without recursion.
    while (i < root->Children.size()) {
        TKLDExprNode *child = root->Children[i].get();
        if (child->Operator == doAND && dynamic_cast<TKLDExprNodeBoolean *>(child)) {
            // Ownership moves to a local first, since erasing the slot would otherwise destroy the
            // node and its children before they are moved. The emptied AND is freed at the end of
            // this pass.
            std::unique_ptr<TKLDExprNode> and_ = std::move(root->Children[i]);
            root->Children.erase(root->Children.begin() + static_cast<std::ptrdiff_t>(i));
            for (auto &grandChild : and_->Children)
                root->Children.push_back(std::move(grandChild));
        } else {
            // Advances only past a child that stays; after an erase the next child has already
            // slid into place i.
            ++i;
        }
    }
}
