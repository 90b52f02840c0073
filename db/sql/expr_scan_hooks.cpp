// What the nodes of a condition answer to index scans and to the join
// planner: whether a comparison or IS [NOT] NULL can serve a column of an
// index, the scan bound it makes or widens, and whether an equality joins
// two operators.

#include "db/sql/expr_functions.h"
#include "db/sql/expr_operands.h"
#include "db/sql/expr_operators.h"
#include "db/sql/expression.h"
#include "db/sql/expression_services.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/common/exception.h"
#include "db/storage/schema/index_defs.h"
#include "db/storage/table/scan_condition.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/common/same_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// IndexColumnFits turns away every operator outside this set, so a comparison that passed it does
// not get scNone from BoundFor. Mirrored maps the set onto itself.
bool IsRangeOperator(TKLDDataOperator Op)
{
    return Op == doEQ || Op == doGT || Op == doLT || Op == doGE || Op == doLE;
}

// Whole numbers of at most 32 bits, as stored in a record.
std::int32_t WholeNumberSize(TKLDBaseFieldType Type)
{
    switch (Type) {
    case bftSignedInt8: case bftUnsignedInt8: return 1;
    case bftSignedInt16: case bftUnsignedInt16: return 2;
    case bftSignedInt32: case bftUnsignedInt32: return 4;
    // Zero stands for a type that is no whole number of 32 bits or less; RefillFromRecord tests
    // for it before it trusts an addend.
    default: return 0;
    }
}

// The check to make before PutWholeNumber, which narrows without looking: 200 fits bftUnsignedInt8
// but not bftSignedInt8. A type outside the list fits nothing, so its caller falls back to the
// general way.
bool FitsWholeNumber(TKLDBaseFieldType Type, std::int64_t Number)
{
    switch (Type) {
    case bftSignedInt8: return Number >= INT8_MIN && Number <= INT8_MAX;
    case bftUnsignedInt8: return Number >= 0 && Number <= UINT8_MAX;
    case bftSignedInt16: return Number >= INT16_MIN && Number <= INT16_MAX;
    case bftUnsignedInt16: return Number >= 0 && Number <= UINT16_MAX;
    case bftSignedInt32: return Number >= INT32_MIN && Number <= INT32_MAX;
    case bftUnsignedInt32: return Number >= 0 && Number <= UINT32_MAX;
    default: return false;
    }
}

// Copies through a local because a column's offset in a record buffer need not be aligned for T.
// The cast drops high bits silently, so Number must already be known to fit.
template <typename T> void WriteAs(unsigned char *Address, std::int64_t Number)
{
    const auto n = static_cast<T>(Number);
    std::memcpy(Address, &n, sizeof n);
}

void PutWholeNumber(TKLDBaseFieldType Type, unsigned char *Address, std::int64_t Number)
{
    switch (Type) {
    case bftSignedInt8: WriteAs<std::int8_t>(Address, Number); break;
    case bftUnsignedInt8: WriteAs<std::uint8_t>(Address, Number); break;
    case bftSignedInt16: WriteAs<std::int16_t>(Address, Number); break;
    case bftUnsignedInt16: WriteAs<std::uint16_t>(Address, Number); break;
    case bftSignedInt32: WriteAs<std::int32_t>(Address, Number); break;
    // Takes bftUnsignedInt32 and, unchecked, whatever else arrives; RefillFromRecord has passed
    // the type through FitsWholeNumber first, which refuses any other.
    default: WriteAs<std::uint32_t>(Address, Number); break;
    }
}

// The constant in the field's own type, when it converts without loss; a
// bound of a rounded or failed conversion would select other records than
// the comparison does.
bool KeyValueOf(const TKLDVariant &Constant, const TKLDExprNodeField &Field, TKLDVariant &Key)
{
    Key.Assign(Constant, true);
    // NULL gives no key, neither here nor when the conversion below ends in NULL.
    if (Key.IsNull())
        return false;
    if (Key.DataType() == Field.FBaseFieldType)
        return true;
    // A conversion that throws is an answer, not an error: the constant has no key in this column
    // and the index is not used for it.
    try {
        Key.SetDataType(Field.FBaseFieldType);
    } catch (const EKLDException &) {
        return false;
    }
    if (Key.IsNull())
        return false;
    // The way back shows whether anything was lost. If 2.5 became 3 for a whole-number column, it
    // reads back as 3, differs from 2.5 and is refused; a bound "greater than 3" would have missed
    // the record holding 3.
    TKLDVariant back(Key);
    try {
        back.SetDataType(Constant.DataType());
    } catch (const EKLDException &) {
        return false;
    }
    if (back.IsNull())
        return false;
    // A text read back to the same bytes is equal under any collation: the
    // collated comparison is only needed for another spelling.
    if (back.IsStringDataType() && back.DataType() == Constant.DataType() && back.DataSize() == Constant.DataSize() &&
        (back.DataSize() == 0 ||
         std::memcmp(back.pData(), Constant.pData(), static_cast<std::size_t>(back.DataSize())) == 0))
        return true;
    return back.Compare(Constant, true, false, false) == cmprEqual;
}

} // namespace

// Only the four ordered operators change. doEQ and any other operator come back as they are, so
// the result does not tell whether the operator can bound a scan.
TKLDDataOperator Mirrored(TKLDDataOperator Op)
{
    switch (Op) {
    case doGT: return doLT;
    case doLT: return doGT;
    case doGE: return doLE;
    case doLE: return doGE;
    default: return Op;
    }
}

// The answer is in index order, not value order. A descending column runs from high to low, so the
// records with A > 5 lie before the key 5 and the bound is scLower.
TKLDSearchCondition BoundFor(TKLDDataOperator Op, bool Descending)
{
    switch (Op) {
    case doEQ: return scEqual;
    case doGT: return Descending ? scLower : scGreater;
    case doLT: return Descending ? scGreater : scLower;
    case doGE: return Descending ? scLowerEqual : scGreaterEqual;
    case doLE: return Descending ? scGreaterEqual : scLowerEqual;
    default: return scNone;
    }
}

// ---------------------------------------------------------------------------
// Shared steps

bool TKLDExprNode::IsIndexColumnOf(const TKLDExprNodeField &Field, std::int32_t IndexColumnNo,
                                   const TKLDIndexDef &IndexDef, std::int32_t SessionID)
{
    if (IndexColumnNo < 0 || IndexColumnNo >= IndexDef.ColumnCount())
        return false;
    if (!SameText(Field.FFieldName, IndexDef.GetIndexColumn(IndexColumnNo).FFieldName))
        return false;
    // The session that owns a temporary index is checked for the first column only. A yes for a
    // later column says nothing about the session, so column 0 has to be asked about as well.
    return IndexColumnNo > 0 || !IndexDef.FTemporary || IndexDef.FSessionID == SessionID;
}

// Opens a bound without a key. The buffer has the layout of a whole record of the field's cursor,
// so each key column sits at its own offset there; AddKeyValue must follow before the bound means
// anything.
void TKLDExprNode::StartBound(TKLDScanSearchCondition &Bound, const TKLDExprNodeField &Field,
                              const TKLDIndexDef &IndexDef, TKLDSearchCondition Condition,
                              bool PartialCompare)
{
    Bound.Condition = Condition;
    Bound.KeyRecordBuffer = Field.LCursor->AllocateRecordBuffer();
    Bound.KeyRecordBufferSize = Field.LCursor->FRecordBufferSize;
    Bound.KeyFieldCount = 0;
    Bound.IndexID = IndexDef.FObjectID;
    Bound.CreatedFromExpression = true;
    Bound.PartialCompare = PartialCompare;
}

// Writes one key column and its NULL bit together. A null Key, or a value that CopyDataToAddress
// does not copy, leaves the column zeroed and marked NULL; the bits are found by field number from
// the start of the buffer.
void TKLDExprNode::WriteKeyValue(unsigned char *Buffer, const TKLDExprNodeField &Field, const TKLDVariant *Key)
{
    const TKLDFieldDef *def = Field.LCursor->FFieldDefs.GetDef(Field.FFieldNo);
    // Refills write over an earlier key: without clearing the full width, the tail of a longer
    // previous text could remain behind a shorter one.
    std::memset(Buffer + def->FMemoryOffset, 0, static_cast<std::size_t>(def->FMemoryDataSize));
    const bool hasValue = Key && Key->CopyDataToAddress(Buffer + def->FMemoryOffset, def->FMemoryDataSize);
    SetBitInBuffer(!hasValue, Field.FFieldNo, Buffer);
}

// Adds the next key column and notes which node it stands for. The count and the two parent lists
// grow together, one entry for each column, so columns must be added in index order.
void TKLDExprNode::AddKeyValue(TKLDScanSearchCondition &Bound, const TKLDExprNodeField &Field,
                               const TKLDVariant *Key, TKLDExpression *Expression)
{
    WriteKeyValue(Bound.KeyRecordBuffer, Field, Key);
    ++Bound.KeyFieldCount;
    Bound.ParentExpressions.push_back(Expression);
    Bound.ParentExpressionNodes.push_back(this);
}

// ---------------------------------------------------------------------------
// Comparison

TKLDExprNodeField *TKLDExprNodeComparison::GetFieldNode(TKLDExprNode *Node)
{
    if (auto *field = AsField(Node))
        return field;
    // Only one level is unwrapped: UPPER(A) gives the field A, while UPPER(LOWER(A)) gives nullptr
    // because the child is not itself a field.
    if (Node && (Node->Operator == doUPPER || Node->Operator == doLOWER) && Node->Children.size() == 1)
        return AsField(Node->Children[0].get());
    return nullptr;
}

void TKLDExprNodeComparison::GetFieldAndConstNodes(TKLDExprNode *&FieldNode, TKLDExprNode *&ConstNode)
{
    FieldNode = ConstNode = nullptr;
    if (Children.size() != 2)
        return;
    // The node found here need not be a literal: it may be a field or a sum, which is why
    // RecordKeySource later looks for both in it.
    for (auto &c : Children)
        if (CanUseNodeAsConst(c.get()))
            ConstNode = c.get();
    for (auto &c : Children)
        if (CanUseNodeAsField(c.get()))
            FieldNode = c.get();
    if (!FieldNode || !ConstNode)
        return;
    const TKLDDataOperator caseOp = FieldNode->Operator;
    if (caseOp != doUPPER && caseOp != doLOWER)
        return;
    // UPPER(A) = 'ABC' asks the same as A = 'ABC' without regard to case, but UPPER(A) = 'Abc' can
    // match nothing and must not be turned into such a search. A field or a sum is refused too,
    // since only a constant node can be asked for its case.
    const auto *constant = AsConst(ConstNode);
    if (!constant || !(caseOp == doUPPER ? constant->IsUpperCase() : constant->IsLowerCase())) {
        FieldNode = ConstNode = nullptr;
        return;
    }
    // This stays set on the node after the call. IndexColumnFits reads it right afterwards, so
    // that an UPPER or LOWER column goes to a case-insensitive index column.
    FCaseInsensitive = true;
}

bool TKLDExprNodeComparison::IndexColumnFits(std::int32_t IndexColumnNo,
                                             TKLDSearchCondition ConditionSearchOperator,
                                             const TKLDIndexDef &IndexDef, std::int32_t SessionID)
{
    TKLDExprNode *fieldNode, *constNode;
    GetFieldAndConstNodes(fieldNode, constNode);
    TKLDExprNodeField *field = GetFieldNode(fieldNode);
    // A quantified comparison is turned away because it has no single value that could serve as
    // the key.
    if (!field || !constNode || !field->LCursor || FQuantifier != qUNDEFINED)
        return false;
    if (!IsIndexColumnOf(*field, IndexColumnNo, IndexDef, SessionID))
        return false;
    if (IsBLOBFieldType(field->FBaseFieldType) || FPartialKey || !IsRangeOperator(Operator))
        return false;
    // The index must order texts as the comparison does. A case-sensitive index keeps 'abc' and
    // 'ABC' apart, so a search without case would find only some of the matches in one range.
    // Other types have no case and skip the test.
    const bool text = IsStringFieldType(field->FBaseFieldType);
    if (text && IndexDef.GetIndexColumn(IndexColumnNo).FCaseInsensitive != FCaseInsensitive)
        return false;
    // A later column can only lengthen an equality. With an index on (A, B), A = 1 AND B = 2 is
    // one key of two columns, but under A > 1 the records with B = 2 are scattered over the range.
    if (IndexColumnNo > 0 && (ConditionSearchOperator != scEqual || Operator != doEQ))
        return false;
    // A computed bound serves numbers and dates only.
    if (text && constNode->Kind() == TKLDExprNodeKind::Arithmetic)
        return false;
    // Kept for ComputeIndexKey, and compared by address when a bound is refilled. A refusal above
    // leaves the operands of an earlier success in place.
    FKeyFieldNode = fieldNode;
    FKeyConstNode = constNode;
    return true;
}

bool TKLDExprNodeComparison::ComputeIndexKey()
{
    TKLDExprNodeField *field = GetFieldNode(FKeyFieldNode);
    TKLDExprNode *constNode = FKeyConstNode;
    if (!field || !constNode)
        return false;
    // The text must be strictly shorter than the field size: with an FFieldSize of 11, a constant
    // of size 11 is already refused. A key cut to fit would select other records than the
    // comparison does.
    if (IsStringFieldType(field->FBaseFieldType) && constNode->GetDataSize() >= field->FFieldSize)
        return false;
    // Evaluated outside the try, so an error raised by a plain constant or field reaches the
    // caller; only a computed operand is forgiven.
    if (constNode->Kind() != TKLDExprNodeKind::Arithmetic)
        return KeyValueOf(constNode->GetDataValue(), *field, FIndexKey);
    // One that cannot be computed leaves the comparison to each row, which
    // then raises what it raised before.
    try {
        return KeyValueOf(constNode->GetDataValue(), *field, FIndexKey);
    } catch (const std::exception &) {
        return false;
    }
}

bool TKLDExprNodeComparison::CanUseIndex(std::int32_t IndexColumnNo,
                                         TKLDSearchCondition ConditionSearchOperator,
                                         const TKLDIndexDef &IndexDef, std::int32_t SessionID)
{
    // Cleared first, so that the flag ends up true in one case only: the operands and the index
    // fit, but the constant's present value gives no key. IndexKeyRefused lets a caller tell that
    // from a comparison that does not fit at all.
    FIndexKeyRefused = false;
    if (!IndexColumnFits(IndexColumnNo, ConditionSearchOperator, IndexDef, SessionID))
        return false;
    // Must come after IndexColumnFits, which sets the operands read here. The key stays in
    // FIndexKey until the next computation overwrites it, so the bound has to be added or extended
    // before another index is asked about.
    FIndexKeyRefused = !ComputeIndexKey();
    return !FIndexKeyRefused;
}

// The remembered pointers are compared with the present children and not followed, so an operand
// that was replaced since gives false before its old address is read.
bool TKLDExprNodeComparison::KeyOperandsStand() const
{
    auto isChild = [this](const TKLDExprNode *Node) {
        return Node && Children.size() == 2 && (Children[0].get() == Node || Children[1].get() == Node);
    };
    return isChild(FKeyFieldNode) && isChild(FKeyConstNode);
}

bool TKLDExprNodeComparison::RecordKeySource(TRecordKeySource &Source) const
{
    if (!KeyOperandsStand())
        return false;
    // Only a bare column qualifies; for one under UPPER or LOWER, key is nullptr and the general
    // way is taken.
    const TKLDExprNodeField *key = AsField(FKeyFieldNode);
    const TKLDFieldDef *def = key && key->LCursor ? key->LCursor->FFieldDefs.GetDef(key->FFieldNo) : nullptr;
    if (!def)
        return false;
    // Filled before the operand is examined, with From and Addend still empty, so Source is of use
    // only when the answer is true.
    Source = {FKeyFieldNode, FKeyConstNode, key, nullptr, nullptr, def->FMemoryOffset};
    // A whole number of the column's own type is its key as it stands.
    const TKLDExprNodeField *from = AsField(FKeyConstNode);
    // Equal type and equal size mean the bytes can be copied without conversion. The range test
    // relies on the order of the type enumeration between its two ends.
    if (from && from->FBaseFieldType == key->FBaseFieldType && from->FBaseFieldType >= bftSignedInt8 &&
        from->FBaseFieldType <= bftUnsignedInt32 && def->FMemoryDataSize == from->FFieldSize) {
        Source.From = from;
        return true;
    }
    // A record's whole number plus a whole constant.
    const TKLDExprNode *sum = FKeyConstNode;
    // The column must be exactly as wide as its type, because PutWholeNumber writes that many
    // bytes: 2 for bftSignedInt16, for instance.
    if (sum->Kind() != TKLDExprNodeKind::Arithmetic || sum->Operator != doADD || sum->Children.size() != 2 ||
        def->FMemoryDataSize != WholeNumberSize(key->FBaseFieldType))
        return false;
    const TKLDExprNode *first = sum->Children[0].get(), *second = sum->Children[1].get();
    // Either order will do, B + 1 or 1 + B. Two fields leave Addend empty and two constants leave
    // From empty, and both then answer false.
    Source.From = AsField(first) ? AsField(first) : AsField(second);
    Source.Addend = AsConst(first) ? AsConst(first) : AsConst(second);
    return Source.From && Source.Addend;
}

std::optional<bool> TKLDExprNodeComparison::RefillFromRecord(const TRecordKeySource &Source,
                                                             TKLDScanSearchCondition &Bound) const
{
    const TKLDExprNodeField &from = *Source.From;
    // Source may have been found for operands that have since changed, so it must still match the
    // node, and there must be a record to read.
    if (Source.KeyNode != FKeyFieldNode || Source.ConstNode != FKeyConstNode || !KeyOperandsStand() ||
        !from.LRecordBuffer)
        return std::nullopt;
    const TKLDBaseFieldType type = Source.Key->FBaseFieldType;
    unsigned char *target = Bound.KeyRecordBuffer + Source.KeyOffset;
    // NULL answers false here, as the final word that there is no key, whereas the sums below
    // answer nullopt for NULL and let the general way decide.
    if (!Source.Addend) {
        // Its bytes are copied, and NULL gives no key, as through its value.
        if (IsBitSet(from.FFieldNo, from.LRecordBuffer))
            return false;
        const unsigned char *bytes = from.LRecordBuffer + from.FFieldOffsetInBuffer;
        if (from.FFieldSize == 4)
            std::memcpy(target, bytes, 4);
        else
            std::memcpy(target, bytes, static_cast<std::size_t>(from.FFieldSize));
    } else if (const TKLDVariant &value = Source.Addend->Value;
               from.FBaseFieldType == bftSignedInt32 && from.FFieldSize >= 4 && type == bftSignedInt32 &&
               value.DataType() == bftSignedInt32 && !value.IsNull()) {
        // Three 32-bit whole numbers, the usual case, read and checked at
        // once: the sum must stand in 32 bits.
        if (IsBitSet(from.FFieldNo, from.LRecordBuffer))
            return std::nullopt;
        std::int32_t number, addend;
        std::memcpy(&number, from.LRecordBuffer + from.FFieldOffsetInBuffer, sizeof number);
        std::memcpy(&addend, value.pData(), sizeof addend);
        // Widened before adding, since a 32-bit overflow would be undefined. 2147483647 + 1 gives
        // 2147483648 here, fails the check below and goes to the general way.
        const std::int64_t sum = std::int64_t(number) + addend;
        if (sum < INT32_MIN || sum > INT32_MAX)
            return std::nullopt;
        const auto key = static_cast<std::int32_t>(sum);
        std::memcpy(target, &key, sizeof key);
    } else {
        // The sum, when it stands in the type of each and the column's, is
        // the key however the addition is typed.
        std::int64_t number = 0;
        // ReadWholeNumber sets number, so it has to run before the sum; a field it cannot read, a
        // NULL on either side or an addend of another type ends the short way.
        if (IsBitSet(from.FFieldNo, from.LRecordBuffer) ||
            !ReadWholeNumber(from.FBaseFieldType, from.LRecordBuffer + from.FFieldOffsetInBuffer, from.FFieldSize,
                             number) ||
            value.IsNull() || WholeNumberSize(value.DataType()) == 0)
            return std::nullopt;
        const std::int64_t sum = number + value.AsInt64();
        // An 8-bit signed field holding 100 plus a 32-bit constant 100 makes 200, which fits the
        // constant's type but not the field's. What the addition gives then depends on how it is
        // typed, so the general way computes it.
        if (!FitsWholeNumber(from.FBaseFieldType, sum) || !FitsWholeNumber(value.DataType(), sum) ||
            !FitsWholeNumber(type, sum))
            return std::nullopt;
        PutWholeNumber(type, target, sum);
    }
    // Each branch wrote the column's full width, so no clearing is needed as in WriteKeyValue, but
    // the NULL bit must go or the new bytes would count as NULL.
    SetBitInBuffer(false, Source.Key->FFieldNo, Bound.KeyRecordBuffer);
    return true;
}

bool TKLDExprNodeComparison::RefillIndexKey(TKLDScanSearchCondition &Bound)
{
    if (!KeyOperandsStand())
        return false;
    TRecordKeySource source;
    // An answer of true or false from the record is final; only nullopt goes on to evaluate the
    // operand in full.
    if (RecordKeySource(source))
        if (const std::optional<bool> filled = RefillFromRecord(source, Bound))
            return *filled;
    // On false the buffer still holds the previous key, so the bound must not be scanned with as
    // it stands.
    if (!ComputeIndexKey())
        return false;
    WriteKeyValue(Bound.KeyRecordBuffer, *GetFieldNode(FKeyFieldNode), &FIndexKey);
    return true;
}

void TKLDExprNodeComparison::AddAsIndexScanCondition(TKLDScanSearchConditionArray &ScanConditions,
                                                     const TKLDIndexDef &IndexDef,
                                                     TKLDExpression *Expression)
{
    TKLDExprNode *fieldNode, *constNode;
    GetFieldAndConstNodes(fieldNode, constNode);
    TKLDExprNodeField *field = GetFieldNode(fieldNode);
    if (!field || !constNode)
        throw EKLDException(kErrPointerNilInComparisonScan2);
    if (!field->LCursor)
        throw EKLDException(kErrPointerNilInComparisonScan);
    if (IndexDef.ColumnCount() == 0)
        throw EKLDException(kErrInvalidSearchIndexInComparison);
    // The bound is made as if the column stood on the left. For 5 < A the field is the second
    // child, doLT becomes doGT, and the bound is scGreater 5 on an ascending column or scLower 5
    // on a descending one.
    const TKLDDataOperator op = fieldNode == Children[0].get() ? Operator : Mirrored(Operator);
    const bool descending = IndexDef.GetIndexColumn(0).FDescending;
    const TKLDSearchCondition condition = BoundFor(op, descending);
    TKLDScanSearchCondition bound;
    StartBound(bound, *field, IndexDef, condition, FPartialKey);
    AddKeyValue(bound, *field, &FIndexKey, Expression);
    ScanConditions.AddCondition(std::move(bound));
    // NULL keys sort at the open end of a one-sided range towards them. A
    // comparison with NULL is never true under three-valued logic: the range
    // then stops before them. Under two-valued logic (a column against a
    // text or date constant) NULL is below every value and the range keeps
    // them, as the comparison does row by row. This bound stands for no
    // node, so that it alone never takes the comparison out of its
    // expression.
    const bool towardsNull = descending ? condition == scGreater || condition == scGreaterEqual
                                        : condition == scLower || condition == scLowerEqual;
    // With ascending keys NULL, 1, 4, 5, the bound for A < 5 alone takes NULL, 1 and 4; the second
    // bound, scGreater NULL, leaves 1 and 4. A > 5 runs away from the NULL keys and needs no
    // second bound.
    if (!towardsNull || !F3ValueLogic)
        return;
    TKLDScanSearchCondition notNull;
    StartBound(notNull, *field, IndexDef, descending ? scLower : scGreater, false);
    AddKeyValue(notNull, *field, nullptr, Expression);
    // AddKeyValue has just entered this node as the parent, which has to be undone for the extra
    // bound.
    notNull.ParentExpressions.clear();
    notNull.ParentExpressionNodes.clear();
    ScanConditions.AddCondition(std::move(notNull));
}

// Adds a column to the key of an equality begun by an earlier index column: after A = 1, B = 2
// raises KeyFieldCount from 1 to 2 while the condition stays scEqual. Operands that yield no field
// add nothing and raise no error.
void TKLDExprNodeComparison::ExtendIndexScanCondition(TKLDScanSearchCondition &ScanCondition,
                                                      const TKLDIndexDef &, TKLDExpression *Expression)
{
    TKLDExprNode *fieldNode, *constNode;
    GetFieldAndConstNodes(fieldNode, constNode);
    if (TKLDExprNodeField *field = GetFieldNode(fieldNode); field && constNode && field->LCursor)
        AddKeyValue(ScanCondition, *field, &FIndexKey, Expression);
}

// Looks each operand up in both operators and answers true when one belongs to AO1 and the other
// to AO2. Before, when given, must point to two entries, one for each operand. Found can be half
// filled on a false answer, so it counts only on true.
bool TKLDExprNodeComparison::IsJoinCondition(TKLDExprRowSource *AO1, TKLDExprRowSource *AO2, TJoinColumns &Found,
                                             TKLDFoundBefore *Before)
{
    Found = {};
    if (Operator != doEQ || Children.size() != 2 || !AO1 || !AO2)
        return false;
    int side[2] = {0, 0};
    for (std::size_t i = 0; i < 2; ++i) {
        const TKLDExprNodeField *field = AsField(Children[i].get());
        // A column of the outer query is a fixed value for this one, so an equality with it joins
        // nothing here.
        if (!field || field->FGetFromParent)
            return false;
        const bool visible = field->FScanOnlyVisibleFieldsInAO;
        std::int32_t no1 = -1, no2 = -1;
        // What an earlier call learned helps the search of AO1 only; AO2 is searched without it.
        const TKLDFoundBefore *before = Before && Before[i].Sources[0] ? &Before[i] : nullptr;
        const std::size_t in1 =
            AO1->CountFields(field->FTableName, field->FFieldName, visible, !visible, false, no1, before);
        const std::size_t in2 =
            AO2->CountFields(field->FTableName, field->FFieldName, visible, !visible, false, no2, nullptr);
        if (Before) {
            // Emptied first, so an ambiguous name or a search of visible fields leaves nothing
            // behind. A name found in neither operator is recorded too, with a null source.
            Before[i] = {};
            if (!visible && in1 + in2 <= 1)
                Before[i] = {{AO1, AO2}, in1 == 1 ? AO1 : in2 == 1 ? AO2 : nullptr, in1 == 1 ? no1 : no2};
        }
        // More than one match, whether both in one operator or one in each, leaves the column
        // undecided.
        if (in1 + in2 > 1)
            throw EKLDException(i == 0 ? kErrAmbiguousLeftField : kErrAmbiguousRightField, {field->FFieldName});
        if (in1 + in2 == 0)
            return false;
        side[i] = in1 == 1 ? 1 : 2;
        // For a search of visible fields the columns stay unset in Found even when the answer is
        // true, so a caller must be ready for an empty In.
        if (!visible) {
            Found.In[i] = in1 == 1 ? AO1 : AO2;
            Found.No[i] = in1 == 1 ? no1 : no2;
        }
    }
    // Both columns on one side, as in T.A = T.B, make a filter on that operator and not a join.
    return side[0] != side[1];
}

// ---------------------------------------------------------------------------
// IS NULL, IS NOT NULL and BETWEEN

bool TKLDExprNodeBoolean::BetweenOperandsStand() const
{
    return Children.size() == 3 && Children[0].get() == FKeyOperands[0] && Children[1].get() == FKeyOperands[1] &&
           Children[2].get() == FKeyOperands[2];
}

// Bound is also the child's number. The tested operand is used unchecked as a plain field, so
// callers must have made sure of it: CanUseIndex by its own tests, RefillIndexKey through
// BetweenOperandsStand.
bool TKLDExprNodeBoolean::BetweenKey(std::size_t Bound, TKLDVariant &Key)
{
    const TKLDExprNodeField &field = *AsField(Children[0].get());
    TKLDExprNode &constNode = *Children[Bound];
    if (IsStringFieldType(field.FBaseFieldType) && constNode.GetDataSize() >= field.FFieldSize)
        return false;
    // One that cannot be computed leaves the test to each row, which then
    // raises what it raised before.
    try {
        return KeyValueOf(constNode.GetDataValue(), field, Key);
    } catch (const std::exception &) {
        // As with a comparison, only a computed bound is forgiven; an error from any other operand
        // goes on to the caller.
        if (constNode.Kind() != TKLDExprNodeKind::Arithmetic)
            throw;
        return false;
    }
}

bool TKLDExprNodeBoolean::CanUseIndex(std::int32_t IndexColumnNo,
                                      TKLDSearchCondition ConditionSearchOperator,
                                      const TKLDIndexDef &IndexDef, std::int32_t SessionID)
{
    if (Operator == doBETWEEN) {
        FIndexKeyRefused = false;
        // A range bounds the first column only, as a comparison's does.
        const auto *field = Children.size() == 3 ? AsField(Children[0].get()) : nullptr;
        // AsField accepts the bare column only, so UPPER(A) BETWEEN is left to the rows. Both
        // bounds must be usable as constants, since a range closed at one end would not stand for
        // the whole node.
        if (IndexColumnNo != 0 || !field || field->FGetFromParent || !field->LCursor ||
            !CanUseNodeAsConst(Children[1].get()) || !CanUseNodeAsConst(Children[2].get()) ||
            !IsIndexColumnOf(*field, 0, IndexDef, SessionID) || IsBLOBFieldType(field->FBaseFieldType))
            return false;
        // BETWEEN compares texts whatever their case; a computed bound
        // serves numbers and dates only.
        if (IsStringFieldType(field->FBaseFieldType) &&
            (!IndexDef.GetIndexColumn(0).FCaseInsensitive || Children[1]->Kind() == TKLDExprNodeKind::Arithmetic ||
             Children[2]->Kind() == TKLDExprNodeKind::Arithmetic))
            return false;
        for (std::size_t i = 0; i < 3; ++i)
            FKeyOperands[i] = Children[i].get();
        // One refused key refuses the whole node, and the high key is not computed when the low
        // one has failed.
        FIndexKeyRefused = !BetweenKey(1, FBetweenKeys[0]) || !BetweenKey(2, FBetweenKeys[1]);
        return !FIndexKeyRefused;
    }
    if ((Operator != doISNULL && Operator != doISNOTNULL) || Children.size() != 1 ||
        !CanUseNodeAsField(Children[0].get()))
        return false;
    const TKLDExprNodeField *field = TKLDExprNodeComparison::GetFieldNode(Children[0].get());
    if (!field || !IsIndexColumnOf(*field, IndexColumnNo, IndexDef, SessionID))
        return false;
    // IS NULL is an equality with the NULL key, so it may lengthen an equality on the columns
    // before it. IS NOT NULL is a range and serves the first column only.
    return IndexColumnNo == 0 || (Operator == doISNULL && ConditionSearchOperator == scEqual);
}

void TKLDExprNodeBoolean::AddAsIndexScanCondition(TKLDScanSearchConditionArray &ScanConditions,
                                                  const TKLDIndexDef &IndexDef,
                                                  TKLDExpression *Expression)
{
    if (IndexDef.ColumnCount() == 0)
        throw EKLDException(kErrInvalidSearchIndexInBoolean);
    const bool descending = IndexDef.GetIndexColumn(0).FDescending;
    if (Operator == doBETWEEN) {
        const TKLDExprNodeField *field = BetweenOperandsStand() ? AsField(Children[0].get()) : nullptr;
        if (!field)
            throw EKLDException(kErrPointerNilInBooleanScan);
        // Both bounds hold a value, and NULL keys sort at an end: the range
        // leaves them out.
        for (std::size_t i = 0; i < 2; ++i) {
            TKLDScanSearchCondition bound;
            // On a descending column A BETWEEN 2 AND 8 becomes scLowerEqual 2 and scGreaterEqual
            // 8, because 8 comes first in the index.
            StartBound(bound, *field, IndexDef, BoundFor(i == 0 ? doGE : doLE, descending), false);
            AddKeyValue(bound, *field, &FBetweenKeys[i], Expression);
            ScanConditions.AddCondition(std::move(bound));
        }
        // One entry for each index, brought up to date when the same index is bounded again. The
        // direction has to be kept because a bound does not show its side: scLowerEqual is the
        // high end on an ascending column and the low end on a descending one.
        const auto known = std::find_if(FBoundIndexes.begin(), FBoundIndexes.end(),
                                        [&](const auto &b) { return b.first == IndexDef.FObjectID; });
        if (known == FBoundIndexes.end())
            FBoundIndexes.emplace_back(IndexDef.FObjectID, descending);
        else
            known->second = descending;
        return;
    }
    const TKLDExprNodeField *field =
        Children.size() == 1 ? TKLDExprNodeComparison::GetFieldNode(Children[0].get()) : nullptr;
    if (!field || !field->LCursor)
        throw EKLDException(kErrPointerNilInBooleanScan);
    // NULL sorts before every value.
    const TKLDSearchCondition condition = Operator == doISNULL ? scEqual : descending ? scLower : scGreater;
    TKLDScanSearchCondition bound;
    StartBound(bound, *field, IndexDef, condition, false);
    AddKeyValue(bound, *field, nullptr, Expression);
    ScanConditions.AddCondition(std::move(bound));
}

void TKLDExprNodeBoolean::ExtendIndexScanCondition(TKLDScanSearchCondition &ScanCondition,
                                                   const TKLDIndexDef &, TKLDExpression *Expression)
{
    // A BETWEEN adds nothing here, in keeping with CanUseIndex, which refuses it for any column
    // but the first.
    if (Operator != doISNULL && Operator != doISNOTNULL)
        return;
    const TKLDExprNodeField *field =
        Children.size() == 1 ? TKLDExprNodeComparison::GetFieldNode(Children[0].get()) : nullptr;
    if (field && field->LCursor)
        AddKeyValue(ScanCondition, *field, nullptr, Expression);
}

bool TKLDExprNodeBoolean::RefillIndexKey(TKLDScanSearchCondition &Bound)
{
    if (Operator != doBETWEEN)
        return true;
    const auto index = std::find_if(FBoundIndexes.begin(), FBoundIndexes.end(),
                                    [&](const auto &b) { return b.first == Bound.IndexID; });
    // The index must be one this node has bounded, with the same operands. A bound of more than
    // one key column is refused, because only the tested column would be written again.
    if (index == FBoundIndexes.end() || !BetweenOperandsStand() || Bound.KeyFieldCount != 1)
        return false;
    const bool descending = index->second;
    std::size_t side;
    // The side is recovered by making both conditions again for the index's direction. On a
    // descending index scLowerEqual matches doGE, so side is 0 and the low constant, child 1, is
    // read.
    if (Bound.Condition == BoundFor(doGE, descending))
        side = 0;
    else if (Bound.Condition == BoundFor(doLE, descending))
        side = 1;
    else
        return false;
    TKLDVariant &key = FBetweenKeys[side];
    // On a refusal the buffer keeps its previous key, so a false answer means the bound is out of
    // date.
    if (!BetweenKey(side + 1, key))
        return false;
    WriteKeyValue(Bound.KeyRecordBuffer, *AsField(Children[0].get()), &key);
    return true;
}
