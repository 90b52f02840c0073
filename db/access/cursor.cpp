/*
 * Moves values between variants or raw buffers and the fields of a record buffer, and keeps the
 * cursor's projection, range and SQL filter. A visible field number leads through
 * FVisibleFieldDefs to a physical number, which gives the null flag and, through FFieldDefs, the
 * offset of the bytes; with DirectAccess the number is physical already. Changing the range or the
 * filter ends by dropping the record bitmap and the scan plan, since both depend on them.
 */
#include "db/access/cursor.h"

#include "db/access/base_session.h"
#include "db/sql/expression.h"
#include "db/sql/variant.h"
#include "db/storage/common/exception.h"
#include "db/storage/table/record_bitmap.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/schema/meta_object_def.h"
#include "db/storage/schema/record_field_access.h"

#include <cstring>

namespace {

// Error is one of the "Invalid field number" errors.
[[noreturn]] void RaiseInvalidFieldNo(std::int32_t FieldNo, std::int32_t Count, const TKLDNativeError &Error)
{
    throw EKLDException(Error, {FieldNo, Count});
}

// Every field read checks here: the raise stays out of line so that the
// check itself inlines.
void CheckFieldNo(std::int32_t FieldNo, std::int32_t Count, const TKLDNativeError &Error)
{
    if (FieldNo < 0 || FieldNo >= Count) [[unlikely]]
        RaiseInvalidFieldNo(FieldNo, Count, Error);
}

// The end of the zero-terminated text of Size bytes (or of Size / 2 code units).
std::int32_t TextEnd(const unsigned char *Data, std::int32_t Size, bool Wide)
{
    // The search is bounded by Size: a text that fills its field without a terminator ends at
    // Size.
    if (!Wide)
        return static_cast<std::int32_t>(strnlen(reinterpret_cast<const char *>(Data), Size));
    std::int32_t i = 0;
    // Only a whole zero code unit ends the text, since one zero byte is normal in a wide
    // character. With Size 6 and bytes 41 00 42 00 00 00, i goes 0, 2, 4 and the result is 4.
    while (i + 1 < Size && (Data[i] != 0 || Data[i + 1] != 0))
        i += 2;
    return i;
}

} // namespace

std::string_view CursorErrorText(std::int32_t ErrorCode)
{
    switch (ErrorCode) {
    case kldecAddRecord: return "Error adding record";
    case kldecUpdateRecord: return "Error updating record";
    case kldecDeleteRecord: return "Error deleting record";
    case kldecUpdateModified: return "Error updating record - record was modified by another process";
    case kldecDeleteModified: return "Error deleting record - record was modified by another process";
    case kldecUpdateDeleted: return "Error updating record - record was deleted by another process";
    case kldecDeleteDeleted: return "Error deleting record - record was deleted by another process";
    case kldecUpdateTemporary: return "Cannot update record in temporary mode";
    case kldecDeleteTemporary: return "Cannot delete record in temporary mode";
    case kldecCancelTemporary: return "Cannot cancel operation in temporary mode";
    case kldecRecordLocked: return "Record is locked";
    case kldecTableLocked: return "Table is locked";
    default: return {};
    }
}

TKLDCursor::TKLDCursor() = default;

TKLDCursor::~TKLDCursor() = default;

// The cast is unchecked: a session set in FSession has to be a TKLDBaseSession.
TKLDBaseSession *TKLDCursor::Session() const { return static_cast<TKLDBaseSession *>(FSession); }

void TKLDCursor::RenameField(std::string_view FieldName, std::string_view NewFieldName)
{
    // Both look-ups come before any change, so a raise leaves the definitions as they were.
    // Renaming a field to the name it already has raises too, because the second look-up finds the
    // field itself.
    TKLDFieldDef *field = FFieldDefs.GetFieldDefByName(FieldName);
    if (!field)
        throw EKLDException(kErrFieldNotFoundInCursorRenameField, {FieldName});
    if (FFieldDefs.GetFieldDefByName(NewFieldName))
        throw EKLDException(kErrCannotRenameFieldInCursorRenameField, {FieldName, NewFieldName});
    FFieldDefsAsCopied = false;
    field->SetName(NewFieldName);
    // The list is told after the new name is in place, not before.
    FFieldDefs.NamesChanged();
}

TKLDIndexDefs *TKLDCursor::GetIndexDefs() { return FIndexDefs.get(); }

void TKLDCursor::SetIndexName(std::string_view Value)
{
    // The name is kept even when no index has it; only the id then shows that there is none.
    FIndexName = std::string(Value);
    const TKLDIndexDef *def = FIndexDefs && !Value.empty() ? FIndexDefs->GetIndexDefByName(Value) : nullptr;
    FIndexID = def ? def->FObjectID : -1;
}

std::int32_t TKLDCursor::PhysicalFieldNo(std::int32_t FieldNo, bool DirectAccess) const
{
    // Does not check the number; callers do that first. If the table has A, B, C and the
    // projection is C, A, visible field 0 is physical field 2 and visible field 1 is physical
    // field 0.
    return DirectAccess ? FieldNo : FVisibleFieldDefs.GetDef(FieldNo)->FFieldNoReference;
}

const TKLDFieldDef &TKLDCursor::CheckedField(std::int32_t FieldNo, bool DirectAccess,
                                             const TKLDNativeError &DirectError,
                                             const TKLDNativeError &VisibleError) const
{
    // The limit depends on the kind of number: a projection can have fewer or more fields than the
    // table. The check must precede the look-up in the return, which relies on a valid number.
    if (DirectAccess)
        CheckFieldNo(FieldNo, FFieldDefs.GetCount(), DirectError);
    else
        CheckFieldNo(FieldNo, FVisibleFieldDefs.GetCount(), VisibleError);
    return *FFieldDefs.GetDef(PhysicalFieldNo(FieldNo, DirectAccess));
}

bool TKLDCursor::GetFieldData(std::int32_t FieldNo, void *Buffer, const unsigned char *RecordBuffer) const
{
    CheckFieldNo(FieldNo, FVisibleFieldDefs.GetCount(), kErrInvalidFieldNumberInGetFieldData);
    // Works on the buffer passed in, whereas GetFieldValue reads FCurrentRecordBuffer.
    return GetFieldDataFromRecordBuffer(PhysicalFieldNo(FieldNo, false), FFieldDefs, Buffer, RecordBuffer);
}

void TKLDCursor::SetFieldData(std::int32_t FieldNo, const void *Buffer, unsigned char *RecordBuffer) const
{
    CheckFieldNo(FieldNo, FVisibleFieldDefs.GetCount(), kErrInvalidFieldNumberInSetFieldData);
    SetFieldDataToRecordBuffer(PhysicalFieldNo(FieldNo, false), FFieldDefs, Buffer, RecordBuffer);
}

void TKLDCursor::GetFieldValue(TKLDVariant &Value, std::int32_t FieldNo, bool DirectAccess, bool CopyData) const
{
    const TKLDFieldDef &field = CheckedField(FieldNo, DirectAccess, kErrInvalidFieldNumberInCursorGetFieldValue,
                                             kErrInvalidFieldNumberInRaiseBadCellFieldNo);
    const std::int32_t physical = PhysicalFieldNo(FieldNo, DirectAccess);
    // The null flag decides alone; the bytes of a NULL field may still be those of an earlier
    // value.
    if (IsBitSet(physical, FCurrentRecordBuffer)) {
        Value.Clear(bftUnknown);
        return;
    }
    Value.SetData(FCurrentRecordBuffer + field.FMemoryOffset, field.FMemoryDataSize, field.FBaseFieldType, CopyData);
}

bool TKLDCursor::IsFieldNull(std::int32_t FieldNo, bool DirectAccess) const
{
    // Called for its range check only; the definition it returns is not needed.
    CheckedField(FieldNo, DirectAccess, kErrInvalidFieldNumberInCursorGetFieldValue,
                 kErrInvalidFieldNumberInRaiseBadCellFieldNo);
    return IsBitSet(PhysicalFieldNo(FieldNo, DirectAccess), FCurrentRecordBuffer);
}

void TKLDCursor::RaiseBadCellFieldNo(std::int32_t FieldNo) const
{
    RaiseInvalidFieldNo(FieldNo, FVisibleFieldDefs.GetCount(), kErrInvalidFieldNumberInRaiseBadCellFieldNo);
}

void TKLDCursor::SetFieldValue(TKLDVariant &Value, std::int32_t FieldNo, bool DirectAccess,
                               unsigned char *RecordBuffer) const
{
    const TKLDFieldDef &field = CheckedField(FieldNo, DirectAccess, kErrInvalidFieldNumberInCursorSetFieldValue,
                                             kErrInvalidFieldNumberInCursorSetFieldValue2);
    const std::int32_t physical = PhysicalFieldNo(FieldNo, DirectAccess);
    unsigned char *record = RecordBuffer ? RecordBuffer : FCurrentRecordBuffer;
    if (Value.IsNull()) {
        // Only the flag changes and the old bytes stay, which is why ClearStringFieldsGarbage
        // wipes NULL texts whole.
        SetBitInBuffer(true, physical, record);
        return;
    }
    // The cast comes before the size and the data pointer are read, because it can change both.
    Value.Cast(field.FBaseFieldType);
    unsigned char *data = record + field.FMemoryOffset;
    // A shorter value leaves no bytes of the previous one behind it; a longer
    // one raises before anything is copied. A value that fills the field
    // (a number, a date) from bytes elsewhere needs no clearing first.
    const std::int32_t size = Value.DataSize();
    const auto *from = static_cast<const unsigned char *>(Value.pData());
    // A 4-byte number for a 4-byte field is copied straight over. A 3-byte value for a 10-byte
    // field has all ten bytes cleared first, so seven zeros follow it. Size 1 is left out because
    // an empty text may have that size, and copying it need not write the byte.
    const bool fills = size == field.FMemoryDataSize && size > 1 && from &&
                       (from + size <= data || from >= data + size);
    if (size <= field.FMemoryDataSize && !fills)
        std::memset(data, 0, static_cast<std::size_t>(field.FMemoryDataSize));
    Value.CopyDataToAddress(data, field.FMemoryDataSize);
    // The flag is cleared last, so if the copy raises, a field that was NULL is still NULL.
    SetBitInBuffer(false, physical, record);
}

bool TKLDCursor::SetFieldAsItStands(const TKLDVariant &Value, std::int32_t FieldNo, unsigned char *RecordBuffer) const
{
    TKLDFieldSlot slot;
    // The order matters: the slot is filled only when FindFieldSlot returns true, and
    // SetSlotAsItStands reads it.
    return !Value.IsNull() && FindFieldSlot(FieldNo, slot) && SetSlotAsItStands(Value, slot, RecordBuffer);
}

bool TKLDCursor::FindFieldSlot(std::int32_t FieldNo, TKLDFieldSlot &Slot) const
{
    // A bad number gives false here rather than an error, so that the caller can turn to
    // SetFieldValue, which raises.
    if (FieldNo < 0 || FieldNo >= FVisibleFieldDefs.GetCount())
        return false;
    const std::int32_t physical = FVisibleFieldDefs.GetDef(FieldNo)->FFieldNoReference;
    const TKLDFieldDef &field = *FFieldDefs.GetDef(physical);
    if (field.IsBLOB())
        return false;
    Slot = {physical, field.FMemoryOffset, field.FMemoryDataSize, field.FBaseFieldType};
    return true;
}

void TKLDCursor::ClearStringFieldsGarbage(unsigned char *RecordBuffer) const
{
    // Runs over the physical fields, so texts outside the projection are cleaned as well.
    for (std::int32_t i = 0; i < FFieldDefs.GetCount(); ++i) {
        const TKLDFieldDef &field = *FFieldDefs.GetDef(i);
        const TKLDBaseFieldType type = field.FBaseFieldType;
        const bool narrow = type == bftChar || type == bftVarchar;
        const bool wide = type == bftWideChar || type == bftWideVarchar;
        if (!narrow && !wide)
            continue;
        unsigned char *data = RecordBuffer + field.FMemoryOffset;
        const std::int32_t size = field.FMemoryDataSize;
        // A NULL text is cleared from its first byte. In a 10-byte narrow field holding AB, a zero
        // and old characters, the text ends at 2 and bytes 2 to 9 are zeroed; a text that fills
        // the field has nothing cleared.
        const std::int32_t from = IsBitSet(i, RecordBuffer) ? 0 : TextEnd(data, size, wide);
        std::memset(data + from, 0, static_cast<std::size_t>(size - from));
    }
}

unsigned char *TKLDCursor::AllocateKeyRecordBuffer() const
{
    return MemoryManager().GetMemAs<unsigned char>(FKeyBufferSize);
}

void TKLDCursor::InternalInitKeyBuffer(unsigned char *RecordBuffer)
{
    // Covers the whole key buffer, so Modified, Exclusive and FieldCount behind the fields start
    // at 0 too. It must come first, or it would wipe what InternalInitRecord writes.
    std::memset(RecordBuffer, 0, static_cast<std::size_t>(FKeyBufferSize));
    InternalInitRecord(RecordBuffer, false);
}

void TKLDCursor::ApplyProjection(const TKLDStringList &FieldNamesList, const TKLDStringList &AliasList)
{
    // Names and aliases are paired by position; an empty alias stands for no alias. Both list
    // checks run before the visible fields are cleared.
    if (FieldNamesList.size() != AliasList.size())
        throw EKLDException(kErrListLengthsDifferInApplyProjection, {FieldNamesList.size(), AliasList.size()});
    if (FieldNamesList.empty())
        throw EKLDException(kErrNoProjectionFields);
    FFieldDefsAsCopied = false;
    FVisibleFieldDefs.Clear();
    for (std::size_t i = 0; i < FieldNamesList.size(); ++i) {
        const std::int32_t physical = FFieldDefs.GetDefNumberByName(FieldNamesList[i]);
        if (physical < 0)
            throw EKLDException(kErrCannotFindFieldInApplyProjection, {FieldNamesList[i]});
        TKLDFieldDef *copy = FVisibleFieldDefs.AddCreated();
        copy->Assign(*FFieldDefs.GetDef(physical));
        // Set after Assign, so that the reference is this field's physical number whatever Assign
        // copied. Every later access through the visible field depends on it.
        copy->FFieldNoReference = physical;
        const std::string &alias = AliasList[i];
        if (alias.empty())
            continue;
        // The copy's own name does not count against its alias.
        copy->FName.clear();
        // A taken alias gets a number: three fields with the alias X become X, X_1 and X_2. At
        // most FieldNamesList.size() - 1 other fields are in the list by now, so a free name turns
        // up before the loop reaches its limit.
        std::string candidate = alias;
        for (std::size_t n = 1; n <= FieldNamesList.size() + 1 && FVisibleFieldDefs.GetFieldDefByName(candidate); ++n)
            candidate = alias + "_" + std::to_string(n);
        copy->SetName(candidate);
    }
}

void TKLDCursor::DisableRecordBitmap()
{
    // The bitmap is emptied but not freed, so pointers handed out by RecordBitmap() stay valid.
    // The scan plan is forgotten even when there is no bitmap.
    if (FRecordBitmap)
        FRecordBitmap->Clear();
    ForgetScanPlan();
}

void TKLDCursor::ResetRange()
{
    // Null bounds mean no range. The key field counts and exclusive flags keep their last values
    // until ApplyRange sets them again.
    FRangeStartBuffer = nullptr;
    FRangeEndBuffer = nullptr;
    DisableRecordBitmap();
}

void TKLDCursor::ApplyRange(unsigned char *StartBuffer, unsigned char *EndBuffer,
                            std::int32_t StartKeyFieldCount, std::int32_t EndKeyFieldCount,
                            bool StartExclusive, bool EndExclusive)
{
    // Only the pointers are kept, so the caller must keep both buffers alive until the range is
    // reset or replaced.
    FRangeStartBuffer = StartBuffer;
    FRangeEndBuffer = EndBuffer;
    FRangeStartKeyFieldCount = StartKeyFieldCount;
    FRangeEndKeyFieldCount = EndKeyFieldCount;
    FRangeStartExclusive = StartExclusive;
    FRangeEndExclusive = EndExclusive;
    DisableRecordBitmap();
}

void TKLDCursor::SetSQLFilter(TKLDExpression *FilterExpr, TKLDExprRowSource *ParentQueryAO,
                              TKLDStorageCursor *ParentCursor)
{
    // The bounds kept for a filter belong to that filter's tree.
    if (FilterExpr != FSQLFilterExpression)
        FScanRecipe.reset();
    // Whether its tests can raise depends on what the filter reads.
    else if (FScanRecipe && FScanRecipe->Plan)
        FScanRecipe->Plan->ResidualKnown = false;
    // Assigned only after the comparison above, which needs the previous filter. Setting the same
    // expression again therefore keeps its scan recipe, and only the knowledge about its tests is
    // dropped.
    FSQLFilterExpression = FilterExpr;
    // Either parent is enough to mark the filter as reading an outer row; without a filter the
    // flag is false.
    FSQLFilterReadsOuterRow = FilterExpr && (ParentQueryAO || ParentCursor);
    if (FilterExpr)
        FilterExpr->AssignCursor(this, ParentQueryAO, ParentCursor);
    // Done even when the same expression is set again, because a different parent can change which
    // records pass.
    DisableRecordBitmap();
}
