/*
 * Implements the two leaf nodes of an expression tree: a constant that holds its own value, and a
 * field that is bound to a source and then read row after row. CanBeAssigned first decides whether
 * a field belongs to this query or the outer one. AssignAO or AssignCursor then uses that decision
 * to bind it to an operator's row or a cursor's record. After that GetDataValue only follows the
 * stored buffer, offset and type, so the binding has to come first. The collectors at the end walk
 * a tree for constants whose values can be replaced in a later run.
 */
#include "db/sql/expr_operands.h"
#include "db/storage/common/bits_array.h"

#include "db/sql/block_pool.h"
#include "db/sql/expression_services.h"
#include "db/sql/locale_services.h"
#include "db/storage/common/exception.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/common/same_text.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// Constants

TKLDAdvancedFieldType TKLDExprNodeConst::GetDataType()
{
    return BaseToAdvancedFieldType(Value.DataType());
}

std::int32_t TKLDExprNodeConst::GetDataSize()
{
    if (Value.IsNull() || !Value.IsStringDataType())
        return 0;
    // StrLen counts characters, so three characters of UTF-16 text give 6.
    return Value.IsWideStringDataType() ? Value.StrLen() * 2 : Value.StrLen();
}

bool TKLDExprNodeConst::IsLikePatternEqualToPartialComparePattern() const
{
    if (Value.IsNull() || !Value.IsStringDataType())
        return false;
    // A "_" before the "%" is a wildcard too, which a prefix comparison would
    // read literally.
    const std::u16string text = Value.AsWideString();
    // The first "%" must also be the last character. "ab%" has it at 2 with size 3 and passes;
    // "a%b%" has it at 1 with size 4 and fails; "%" alone is too short.
    return text.size() >= 2 && text.find(u'%') == text.size() - 1 &&
           text.find(u'_') == std::u16string::npos;
}

// True when lowering the text changes nothing, so an empty text or one of digits alone passes here
// and in IsUpperCase too. NULL and values that are not text give false.
bool TKLDExprNodeConst::IsLowerCase() const
{
    if (Value.IsNull() || !Value.IsStringDataType())
        return false;
    if (Value.IsWideStringDataType()) {
        const std::u16string t = Value.AsWideString();
        return t == KLDWideLowerCase(t);
    }
    const std::string t = Value.AsAnsiString();
    return t == platform::LowerCaseCp1252(t);
}

bool TKLDExprNodeConst::IsUpperCase() const
{
    if (Value.IsNull() || !Value.IsStringDataType())
        return false;
    if (Value.IsWideStringDataType()) {
        const std::u16string t = Value.AsWideString();
        return t == KLDWideUpperCase(t);
    }
    const std::string t = Value.AsAnsiString();
    return t == platform::UpperCaseCp1252(t);
}

// Removes the last character whatever it is, so call it once, and only after
// IsLikePatternEqualToPartialComparePattern has returned true: "ab%" becomes "ab", and a second
// call would leave "a".
void TKLDExprNodeConst::TruncateForPartialCompare()
{
    const TKLDBaseFieldType type = Value.DataType();
    if (Value.IsWideStringDataType()) {
        std::u16string t = Value.AsWideString();
        if (!t.empty())
            t.pop_back();
        // The text was copied out beforehand because Clear discards it; the type saved at the top
        // is passed back in.
        Value.Clear(type);
        Value.SetAsWideString(t);
    } else {
        std::string t = Value.AsAnsiString();
        if (!t.empty())
            t.pop_back();
        Value.Clear(type);
        Value.SetAsAnsiString(t);
    }
}

// ---------------------------------------------------------------------------
// Field references

namespace {
using TConstBlocks = TKLDBlockPool<sizeof(TKLDExprNodeConst), 2048>;
using TFieldBlocks = TKLDBlockPool<sizeof(TKLDExprNodeField), 512>;
} // namespace

void *TKLDExprNodeConst::operator new(std::size_t Bytes) { return TConstBlocks::Take(Bytes); }

// A block must go back to the pool operator new took it from. Each of the two classes has its own
// pool, with blocks of its own object size.
void TKLDExprNodeConst::operator delete(void *Block, std::size_t Bytes) noexcept { TConstBlocks::Give(Block, Bytes); }

void *TKLDExprNodeField::operator new(std::size_t Bytes) { return TFieldBlocks::Take(Bytes); }

void TKLDExprNodeField::operator delete(void *Block, std::size_t Bytes) noexcept { TFieldBlocks::Give(Block, Bytes); }

std::unique_ptr<TKLDExprNode> TKLDExprNodeConst::Clone() const
{
    auto copy = std::make_unique<TKLDExprNodeConst>();
    // Only the pointer is copied, so the clone follows the same lexer value as the original and
    // does not own it.
    copy->ParamSource = ParamSource;
    copy->LiteralNo = LiteralNo;
    return CopyInto(std::move(copy));
}

// The clone keeps the original's binding and reads the same record until it is assigned again. A
// member added to the binding must be copied here too. The remembered lookup (FFoundStamp,
// FFoundNo, FFoundName) is left out, which costs the clone one search by name.
std::unique_ptr<TKLDExprNode> TKLDExprNodeField::Clone() const
{
    // A null cursor keeps the constructor from binding; the binding is copied member by member
    // below.
    auto copy = std::make_unique<TKLDExprNodeField>(nullptr, FFieldName, FTableName);
    copy->LCursor = LCursor;
    copy->LAO = LAO;
    copy->LRecordBuffer = LRecordBuffer;
    copy->FFieldNameInAO = FFieldNameInAO;
    copy->FFieldNo = FFieldNo;
    copy->FFieldOffsetInBuffer = FFieldOffsetInBuffer;
    copy->FFieldType = FFieldType;
    copy->FBaseFieldType = FBaseFieldType;
    copy->FFieldSize = FFieldSize;
    copy->FFieldPrecision = FFieldPrecision;
    copy->FGetFromParent = FGetFromParent;
    copy->FScanOnlyVisibleFieldsInAO = FScanOnlyVisibleFieldsInAO;
    return CopyInto(std::move(copy));
}

TKLDExprNodeField::TKLDExprNodeField(TKLDStorageCursor *Cursor, std::string FieldName,
                                     std::string TableName)
    : TKLDExprNode(doUNDEFINED, true, false), FTableName(std::move(TableName)),
      FFieldName(std::move(FieldName))
{
    if (Cursor)
        AssignCursor(Cursor, nullptr, nullptr);
}

std::string TKLDExprNodeField::QualifiedName() const
{
    return FTableName.empty() ? FFieldName : FTableName + "." + FFieldName;
}

// Looks for the field under its own name and then under the name an operator gave it, each time in
// the stored fields before the visible ones. FieldNo is a position in FFieldDefs, and is left
// untouched when the result is false.
bool TKLDExprNodeField::FindFieldInCursor(const TKLDStorageCursor *Cursor,
                                          std::int32_t &FieldNo) const
{
    if (!Cursor)
        return false;
    const TKLDFieldDefs &defs = Cursor->FFieldDefs;
    // The stamp alone is not enough: ReplacePseudonyms can change FFieldName while the field list
    // stays the same.
    if (FFoundStamp == defs.Stamp() && FFoundName == FFieldName) {
        FieldNo = FFoundNo;
        return true;
    }
    for (const std::string *name : {&FFieldName, &FFieldNameInAO}) {
        if (name->empty())
            continue;
        const std::int32_t n = defs.GetDefNumberByName(*name);
        if (n >= 0) {
            // Only a hit under FFieldName is remembered, since that is the name the shortcut above
            // checks.
            if (name == &FFieldName) {
                FFoundStamp = defs.Stamp();
                FFoundNo = n;
                FFoundName = FFieldName;
            }
            FieldNo = n;
            return true;
        }
        if (const TKLDFieldDef *v = Cursor->FVisibleFieldDefs.GetFieldDefByName(*name)) {
            // A visible field refers back to its stored field, whose number is what BindToCursor
            // needs.
            FieldNo = v->FFieldNoReference;
            return true;
        }
    }
    return false;
}

bool TKLDExprNodeField::NamesTableOf(const TKLDStorageCursor &Cursor) const
{
    // A column qualified by another table (one of this statement's own,
    // say) is not the cursor's even where the cursor has a column of that
    // name. A table read under an alias goes by that alias only.
    return FTableName.empty() || Cursor.FStatementTableName.empty() ||
           SameText(FTableName, Cursor.FStatementTableName);
}

// Copies the field's place and type out of the cursor so that reading a row needs no lookup.
// FieldNo must come from FindFieldInCursor, as the definition is used without a test. The record
// pointer is the cursor's current one; a move to another buffer has to be passed on through
// AssignCursorBuffer.
void TKLDExprNodeField::BindToCursor(TKLDStorageCursor *Cursor, std::int32_t FieldNo)
{
    const TKLDFieldDef *def = Cursor->FFieldDefs.GetDef(FieldNo);
    LCursor = Cursor;
    LAO = nullptr;
    FFieldNo = FieldNo;
    FFieldOffsetInBuffer = def->FMemoryOffset;
    FFieldType = def->FAdvancedFieldType;
    FBaseFieldType = def->FBaseFieldType;
    FFieldSize = def->FMemoryDataSize;
    LRecordBuffer = Cursor->FCurrentRecordBuffer;
}

// Binds to the first field the operator reports under this name. On false the earlier binding is
// unchanged.
bool TKLDExprNodeField::TryAssignAO(TKLDExprRowSource *AOToAssign)
{
    if (!AOToAssign)
        return false;
    const std::vector<std::int32_t> found =
        AOToAssign->FieldExists(FTableName, FFieldName, FScanOnlyVisibleFieldsInAO,
                                !FScanOnlyVisibleFieldsInAO, false);
    if (found.empty())
        return false;
    const TKLDExprRowField info = AOToAssign->FieldInfo(found.front());
    LAO = AOToAssign;
    FFieldNo = found.front();
    // Kept so that FindFieldInCursor can later find the field under the operator's name for it.
    FFieldNameInAO = info.FieldName;
    // An operator's value is fetched by field number, so no offset applies.
    FFieldOffsetInBuffer = 0;
    FFieldType = info.FieldType;
    FBaseFieldType = AdvancedToBaseFieldType(info.FieldType);
    FFieldSize = info.FieldSize;
    FFieldPrecision = info.FieldPrecision;
    return true;
}

void TKLDExprNodeField::AssignAO(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                                 TKLDStorageCursor *ParentCursor)
{
    LCursor = nullptr;
    LRecordBuffer = nullptr;
    LAO = nullptr;
    // An outer query's column is not looked for among the operator's, as
    // with a cursor: the operator may have one of that name too.
    if ((!FGetFromParent && TryAssignAO(AO)) || TryAssignAO(ParentQueryAO))
        return;
    // AssignCursor returns quietly when an outer field is not found, which is why the test below
    // is still needed.
    if (FGetFromParent && ParentCursor)
        AssignCursor(ParentCursor, nullptr, ParentCursor);
    if (!LAO && !LCursor)
        throw EKLDException(kErrFieldNotFoundInAssignAO, {FTableName + "." + FFieldName});
}

void TKLDExprNodeField::AssignCursor(TKLDStorageCursor *Cursor, TKLDExprRowSource *ParentQueryAO,
                                     TKLDStorageCursor *ParentCursor)
{
    if (!Cursor)
        throw EKLDException(kErrValueNullInAssignCursor);
    // An old binding is dropped only when a source that could replace it is passed in.
    if (ParentQueryAO)
        LAO = nullptr;
    if (ParentCursor)
        LCursor = nullptr;
    std::int32_t fieldNo = -1;
    if (FGetFromParent) {
        if (ParentCursor && NamesTableOf(*ParentCursor) && FindFieldInCursor(ParentCursor, fieldNo))
            BindToCursor(ParentCursor, fieldNo);
        else
            TryAssignAO(ParentQueryAO);
        // No error is raised here for an outer field that was not found; AssignAO makes that test
        // itself.
        return;
    }
    if (FindFieldInCursor(Cursor, fieldNo))
        BindToCursor(Cursor, fieldNo);
    else if (FindFieldInCursor(ParentCursor, fieldNo))
        BindToCursor(ParentCursor, fieldNo);
    // Raises only when neither the lookups nor an earlier binding gives a source.
    if (!LAO && !LCursor)
        throw EKLDException(kErrFieldNotFoundInAssignCursor, {FFieldName});
}

void TKLDExprNodeField::AssignCursorBuffer(unsigned char *Buffer, bool ApplyToParentQueryFields)
{
    // A call for the outer query's row moves only outer fields, and a call for this query's row
    // only its own. Just the pointer changes, so Buffer must have the record layout the field was
    // bound to.
    if (ApplyToParentQueryFields == FGetFromParent)
        LRecordBuffer = Buffer;
}

bool TKLDExprNodeField::CollectBufferFields(std::vector<std::int32_t> &FieldNos) const
{
    // An outer field takes nothing from this record, so it adds no number and still counts as
    // success. An unbound field gives false, because the list would be incomplete.
    if (FGetFromParent)
        return true;
    if (FFieldNo < 0)
        return false;
    FieldNos.push_back(FFieldNo);
    return true;
}

// Reads the current row's value: straight from the record when there is one, else from the
// operator. A set bit at FFieldNo in the record marks NULL.
TKLDVariant &TKLDExprNodeField::GetDataValue()
{
    // A field of the record is linked at once: the link sets the whole value.
    if (LRecordBuffer && !IsBitSet(FFieldNo, LRecordBuffer) && FBaseFieldType != bftClob &&
        FBaseFieldType != bftWideClob) {
        // The value points into the record, so it holds only as long as those bytes do; a caller
        // that needs it longer must copy it.
        Value.SetData(LRecordBuffer + FFieldOffsetInBuffer, FFieldSize, FBaseFieldType, false);
        return Value;
    }
    // Clearing with the field's type lets a NULL result still carry that type.
    Value.Clear(FBaseFieldType);
    if (!LRecordBuffer) {
        if (!LAO)
            throw EKLDException(kErrDatasetAoNotAssigned);
        LAO->GetFieldValue(Value, FFieldNo, true, true);
        return Value;
    }
    if (IsBitSet(FFieldNo, LRecordBuffer))
        return Value;
    // A CLOB, read through its cursor.
    auto *reader = dynamic_cast<TKLDExprBlobReader *>(LCursor);
    // Also reached when no cursor is bound, as the cast of a null pointer gives null.
    if (!reader)
        throw EKLDException(kErrFieldCannotReadHere, {FFieldName});
    const std::string bytes = reader->ReadBlobField(FFieldNo, LRecordBuffer);
    if (FBaseFieldType == bftClob) {
        // The value becomes VARCHAR, or wide VARCHAR below, although GetDataType still reports the
        // field's own type.
        Value.Clear(bftVarchar);
        Value.SetAsAnsiString(bytes);
    } else {
        // Two bytes make one UTF-16 unit, and an odd last byte is dropped: 7 bytes give 3 units,
        // of which 6 bytes are copied.
        std::u16string text(bytes.size() / 2, u'\0');
        std::memcpy(text.data(), bytes.data(), text.size() * 2);
        Value.Clear(bftWideVarchar);
        Value.SetAsWideString(text);
    }
    return Value;
}

TKLDAdvancedFieldType TKLDExprNodeField::GetDataType()
{
    if (FFieldType == aftUnknown)
        throw EKLDException(kErrFieldExpressionTypeUnknown);
    return FFieldType;
}

// Resolves the name from the inside out: this query's operator, the outer operator, then the outer
// cursor. An operator counts only with exactly one match, so a name it has twice is looked for
// further out. The flags set here steer AssignAO and AssignCursor, so this has to run before them.
bool TKLDExprNodeField::CanBeAssigned(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                                      TKLDStorageCursor *ParentCursor, bool ForHavingClause)
{
    FGetFromParent = false;
    bool found = false;
    if (AO && AO->CountFields(FTableName, FFieldName, false, false, ForHavingClause) == 1) {
        found = true;
    } else if (ParentQueryAO &&
               ParentQueryAO->CountFields(FTableName, FFieldName, false, false, ForHavingClause) == 1 &&
               !ParentQueryAO->HidesTableName(FTableName)) {
        found = true;
        FGetFromParent = true;
        ParentQueryAO->KeepForNestedQuery(FTableName, FFieldName);
    } else if (ParentCursor && NamesTableOf(*ParentCursor)) {
        std::int32_t fieldNo = -1;
        if (FindFieldInCursor(ParentCursor, fieldNo)) {
            found = true;
            FGetFromParent = true;
        }
    }
    if (found)
        FScanOnlyVisibleFieldsInAO = ForHavingClause;
    return found;
}

void TKLDExprNodeField::ReplacePseudonyms(std::span<const TKLDSelectListItem> SelectList)
{
    for (const TKLDSelectListItem &item : SelectList) {
        // An expression in the select list has no single field that could stand in for the
        // pseudonym.
        if (item.IsExpression || !SameText(item.Pseudonym, FFieldName))
            continue;
        if (FTableName.empty() || SameText(item.TableName, FTableName)) {
            FFieldName = item.FieldName;
            FTableName = item.TableName;
        }
    }
}

bool TKLDExprNodeField::CanBeUsedInGroupBy(std::string_view GroupByFields)
{
    std::vector<std::string> names;
    SplitFieldNames(GroupByFields, names);
    // Only this field's name is put in upper case, so the match relies on the split names being in
    // upper case; the table name plays no part.
    return std::find(names.begin(), names.end(), platform::UpperCaseCp1252(FFieldName)) !=
           names.end();
}

void TKLDExprNodeField::FillItem(TKLDSelectListItem &Item) const
{
    Item.TableName = FTableName;
    Item.FieldName = FFieldName;
}

namespace {

// Walks depth first, a node before its children and these from left to right, and adds the
// constants Takes accepts. A subquery stops the walk at once. Constants may then hold part of the
// list, so a caller must not use it after false.
template <typename Wanted>
bool CollectConstants(TKLDExprNode &Node, std::vector<TKLDExprNodeConst *> &Constants, const Wanted &Takes)
{
    if (Node.SubqueryQuestions())
        return false;
    if (auto *constant = AsConst(&Node); constant && Takes(*constant))
        Constants.push_back(constant);
    for (const auto &child : Node.Children)
        if (!CollectConstants(*child, Constants, Takes))
            return false;
    return true;
}

} // namespace

bool CollectParameterConstants(TKLDExprNode &Node, std::vector<TKLDExprNodeConst *> &Constants)
{
    return CollectConstants(Node, Constants, [](const TKLDExprNodeConst &c) { return c.ParamSource != nullptr; });
}

bool CollectLiteralConstants(TKLDExprNode &Node, std::vector<TKLDExprNodeConst *> &Constants)
{
    // Literal numbers count from 0, and the default of -1 marks a constant that came from no
    // literal.
    return CollectConstants(Node, Constants, [](const TKLDExprNodeConst &c) { return c.LiteralNo >= 0; });
}
