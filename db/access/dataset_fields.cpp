// TKLDDataSet: fields, their values and BLOB streams.

#include "db/access/blob_stream.h"
#include "db/access/cursor.h"
#include "db/access/dataset.h"
#include "db/access/dataset_cell.h"
#include "db/access/dataset_errors.h"
#include "db/sql/variant.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/saved_position.h"
#include "db/storage/common/same_text.h"

#include <algorithm>

namespace {

// The cursor reads and writes fields in the buffer it points at; the record
// it is filling for the storage engine must get its pointer back.
class TBufferKeeper {
public:
    TBufferKeeper(TKLDCursor &Cursor, unsigned char *Buffer) : FCursor(Cursor), FSaved(Cursor.FCurrentRecordBuffer)
    {
        FCursor.FCurrentRecordBuffer = Buffer;
    }
    TBufferKeeper(const TBufferKeeper &) = delete;
    TBufferKeeper &operator=(const TBufferKeeper &) = delete;
    ~TBufferKeeper() { FCursor.FCurrentRecordBuffer = FSaved; }

private:
    TKLDCursor &FCursor;
    unsigned char *FSaved;
};

TKLDBLOBOpenMode EngineMode(TBlobStreamMode Mode)
{
    switch (Mode) {
    case bmRead: return bomRead;
    case bmWrite: return bomWrite;
    default: return bomReadWrite;
    }
}

} // namespace

TField *TKLDDataSet::FindField(std::string_view FieldName) const
{
    for (const auto &field : FFields)
        if (SameUtf8Text(field->FieldName(), FieldName))
            return field.get();
    return nullptr;
}

TField &TKLDDataSet::FieldByName(std::string_view FieldName) const
{
    TField *field = FindField(FieldName);
    if (!field)
        DatabaseError("Field '" + std::string(FieldName) + "' not found", FName);
    return *field;
}

// -- Values of the fields

void TKLDDataSet::ReadField(const TField &Field, TKLDVariant &Value, bool LinkData)
{
    if (IsCalculatedField(Field)) {
        Value = CalculatedValue(Field);
        return;
    }
    unsigned char *buffer = GetActiveRecordBuffer();
    if (!Active() || !buffer) {
        Value.Clear(bftUnknown);
        return;
    }
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataFieldCell);
    const TBufferKeeper keeper(cursor, buffer);
    cursor.GetFieldValue(Value, Field.FieldNo() - 1, false, !LinkData);
}

bool TKLDDataSet::FieldIsNull(const TField &Field)
{
    if (IsCalculatedField(Field))
        return CalculatedValue(Field).IsNull();
    return DataFieldIsNull(Field);
}

void TKLDDataSet::WriteField(const TField &Field, TKLDVariant &Value)
{
    if (IsCalculatedField(Field)) {
        if (FState != dsCalcFields && FState != dsEdit && FState != dsInsert)
            throw EKLDException(kErrDatasetNotEditInsertInWriteField);
        CalculatedValue(Field) = Value;
        return;
    }
    if (FState != dsEdit && FState != dsInsert && FState != dsSetKey && FState != dsFilter)
        throw EKLDException(kErrDatasetNotEditInsertInWriteField);
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataSetWriteField);
    if (FState == dsSetKey) {
        const std::int32_t physical = cursor.FVisibleFieldDefs.GetDef(Field.FieldNo() - 1)->FFieldNoReference;
        if (!FIndexFieldMap.empty() &&
            std::find(FIndexFieldMap.begin(), FIndexFieldMap.end(), physical + 1) == FIndexFieldMap.end())
            throw EKLDException(kErrFieldNotCurrentIndex, {KLDUtf8{Field.FieldName()}});
    }
    cursor.SetFieldValue(Value, Field.FieldNo() - 1, false, GetActiveRecordBuffer());
    if (FState != dsFilter)
        FModified = true;
}

bool TKLDDataSet::WriteFieldAsItStands(const TField &Field, const TKLDVariant &Value)
{
    if ((FState != dsEdit && FState != dsInsert) || IsCalculatedField(Field) || !Handle())
        return false;
    if (!Handle()->SetFieldAsItStands(Value, Field.FieldNo() - 1, FActiveBuffer))
        return false;
    FModified = true;
    return true;
}

bool TKLDDataSet::FindFieldSlot(const TField &Field, TKLDFieldSlot &Slot) const
{
    return FFieldsMade != 0 && !IsCalculatedField(Field) && Handle() &&
           Handle()->FindFieldSlot(Field.FieldNo() - 1, Slot);
}

bool TKLDDataSet::WriteSlotAsItStands(const TKLDFieldSlot &Slot, const TKLDVariant &Value)
{
    if ((FState != dsEdit && FState != dsInsert) || !TKLDCursor::SetSlotAsItStands(Value, Slot, FActiveBuffer))
        return false;
    FModified = true;
    return true;
}

void TKLDDataSet::GetFieldValue(TKLDVariant &Value, std::int32_t FieldNo, bool DirectAccess, bool CopyData)
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataSetGetFieldValue);
    const TKLDFieldDefs &defs = DirectAccess ? cursor.FFieldDefs : cursor.FVisibleFieldDefs;
    const TKLDFieldDef *def = FieldNo >= 0 && FieldNo < defs.GetCount() ? defs.GetDef(FieldNo) : nullptr;
    if (!def || !def->IsBLOB()) {
        const TBufferKeeper keeper(cursor, GetActiveRecordBuffer());
        cursor.GetFieldValue(Value, FieldNo, DirectAccess, CopyData);
        return;
    }
    Value.Clear(def->FBaseFieldType);
    std::int32_t visible = FieldNo;
    if (DirectAccess)
        for (std::int32_t i = 0; i < cursor.FVisibleFieldDefs.GetCount(); ++i)
            if (cursor.FVisibleFieldDefs.GetDef(i)->FFieldNoReference == FieldNo) {
                visible = i;
                break;
            }
    TKLDBLOBStream stream(Fields(visible), bmRead);
    const std::int64_t size = stream.GetSize();
    if (size <= 0)
        return;
    TKLDMemoryManager &memory = MemoryManager();
    void *data = memory.GetMem(static_cast<std::int32_t>(size));
    struct Freeing {
        TKLDMemoryManager &Memory;
        void *&Data;
        ~Freeing() { Memory.FreeAndNillMem(Data); }
    } freeing{memory, data};
    stream.ReadBuffer(data, size);
    Value.SetData(data, static_cast<std::int32_t>(size), def->FBaseFieldType, true);
}

void TKLDDataSet::SetFieldValue(TKLDVariant &Value, std::int32_t FieldNo, bool DirectAccess)
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataSetSetFieldValue);
    unsigned char *buffer = GetActiveRecordBuffer();
    if (FieldNo >= 0 && FieldNo < FieldCount() && Fields(FieldNo).IsBlob() && !Value.IsNull()) {
        TKLDBLOBStream stream(Fields(FieldNo), bmWrite);
        stream.WriteBuffer(Value.pData(), Value.DataSize());
        return;
    }
    const TBufferKeeper keeper(cursor, buffer);
    cursor.SetFieldValue(Value, FieldNo, DirectAccess);
}

bool TKLDDataSet::CheckConstraints()
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataSetCheckConstraints);
    const TBufferKeeper keeper(cursor, GetActiveRecordBuffer());
    return cursor.CheckConstraints(FState == dsInsert);
}

void TKLDDataSet::CopyFieldValue(std::int32_t SrcFieldNo, bool UseDirectFieldAccess, std::int32_t DestFieldNo,
                                 TKLDDataSet *DestDataset)
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataSetCopyFieldValue);
    if (!DestDataset)
        throw EKLDException(kErrNilPointerInCopyFieldValue);
    TKLDCursor &dest = DestDataset->RequireHandle(kErrNilPointerInDataSetCopyFieldValue2);
    const TBufferKeeper sourceKeeper(cursor, GetActiveRecordBuffer());
    const TBufferKeeper destKeeper(dest, DestDataset->GetActiveRecordBuffer());
    cursor.CopyFieldValue(SrcFieldNo, UseDirectFieldAccess, DestFieldNo, dest);
    DestDataset->FModified = true;
}

// -- BLOB streams

std::unique_ptr<TKLDBLOBStream> TKLDDataSet::CreateBlobStream(TField &Field, TBlobStreamMode Mode)
{
    if (Mode != bmRead && FReadOnly)
        throw EKLDException(kErrDatasetReadOnlyModeInCreateBlobStream);
    auto stream = std::make_unique<TKLDBLOBStream>(Field, Mode);
    if (stream->BLOBStream())
        FBlobStreams.push_back(stream.get());
    return stream;
}

TKLDLocalBLOBStream *TKLDDataSet::CreateCursorBlobStream(const TField &Field, TBlobStreamMode Mode)
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInCreateCursorBlobStream);
    if (Mode != bmRead && FState != dsEdit && FState != dsInsert)
        throw EKLDException(kErrDatasetNotEditInsertInCreateCursorBlobStream);
    unsigned char *buffer = GetActiveRecordBuffer();
    const TBufferKeeper keeper(cursor, buffer);
    if (!buffer)
        return cursor.InternalCreateBlobStream(true, false, Field.FieldNo() - 1, EngineMode(Mode), false);
    const TKLDSavedPosition position(cursor);
    SetCursorToRecord(buffer);
    return cursor.InternalCreateBlobStream(FState == dsInsert, FState == dsEdit, Field.FieldNo() - 1,
                                           EngineMode(Mode), FState == dsBrowse);
}

void TKLDDataSet::CloseBlob(const TField &Field)
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInCreateCursorBlobStream);
    const TBufferKeeper keeper(cursor, GetActiveRecordBuffer());
    cursor.InternalCloseBLOB(Field.FieldNo() - 1);
}

void TKLDDataSet::DetachBlobStream(TKLDBLOBStream *Stream) { std::erase(FBlobStreams, Stream); }
