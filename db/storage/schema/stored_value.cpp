#include "db/storage/schema/stored_value.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/stream.h"

#include <cstring>

TKLDStoredValue::TKLDStoredValue(const TKLDStoredValue &Source) : FDataType(Source.FDataType)
{
    if (!Source.IsNull())
        Assign(Source.FDataType, Source.FData, Source.FDataSize);
}

TKLDStoredValue &TKLDStoredValue::operator=(const TKLDStoredValue &Source)
{
    if (this == &Source)
        return *this;
    if (Source.IsNull())
        Clear(Source.FDataType);
    else
        Assign(Source.FDataType, Source.FData, Source.FDataSize);
    return *this;
}

TKLDStoredValue::~TKLDStoredValue() { Clear(); }

void TKLDStoredValue::Clear(TKLDBaseFieldType DataType)
{
    if (FData)
        MemoryManager().FreeAndNil(FData);
    FDataSize = 0;
    FDataType = DataType;
}

void TKLDStoredValue::Assign(TKLDBaseFieldType DataType, const void *Data, std::int32_t Size)
{
    // An empty block still marks the value as not null.
    auto *copy = MemoryManager().GetMemAs<unsigned char>(Size > 0 ? Size : 1);
    if (Size > 0)
        std::memcpy(copy, Data, static_cast<std::size_t>(Size));
    Clear(DataType);
    FData = copy;
    FDataSize = Size;
}

void TKLDStoredValue::AssignText(std::string_view Text, TKLDBaseFieldType DataType)
{
    const auto size = static_cast<std::int32_t>(Text.size() + 1);
    auto *copy = MemoryManager().GetMemAs<unsigned char>(size);
    std::memcpy(copy, Text.data(), Text.size());
    copy[Text.size()] = 0;
    Clear(DataType);
    FData = copy;
    FDataSize = size;
}

bool TKLDStoredValue::IsEmptyText() const
{
    if (IsNull() || !IsStringFieldType(FDataType))
        return false;
    if (IsWideStringFieldType(FDataType))
        return FDataSize < 2 || (FData[0] == 0 && FData[1] == 0);
    return FDataSize < 1 || FData[0] == 0;
}

std::string_view TKLDStoredValue::Text() const
{
    if (IsNull() || FDataSize == 0)
        return {};
    const char *p = reinterpret_cast<const char *>(FData);
    return {p, ::strnlen(p, static_cast<std::size_t>(FDataSize))};
}

void WriteValueToStream(TKLDStream &Stream, TKLDBaseFieldType DataType, bool IsNull,
                        const void *Data, std::int32_t Size)
{
    const auto type = static_cast<std::uint8_t>(DataType);
    const std::uint8_t null = IsNull ? 0xFF : 0;
    WriteBufferToStream(&type, 1, Stream, kErrCannotWriteStreamInWriteValueToStream);
    WriteBufferToStream(&null, 1, Stream, kErrCannotWriteStreamInWriteValueToStream2);
    if (IsNull)
        return;
    WriteBufferToStream(&Size, 4, Stream, kErrCannotWriteStreamInWriteValueToStream3);
    if (Size > 0)
        WriteBufferToStream(Data, Size, Stream, kErrCannotWriteStreamInWriteValueToStream4);
}

namespace {

// The width of every value of a fixed-size type; 0 where values vary in size.
std::int32_t FixedValueSize(TKLDBaseFieldType DataType)
{
    if (DataType == bftUnknown || DataType == bftBFile || DataType == bftBytes ||
        DataType == bftVarBytes || IsStringFieldType(DataType) || IsBLOBFieldType(DataType))
        return 0;
    return GetBaseFieldTypeDataSize(DataType, 0);
}

} // namespace

void ReadValueFromStream(TKLDStream &Stream, TKLDBaseFieldType &DataType, bool &IsNull,
                         unsigned char *&Data, std::int32_t &Size)
{
    std::uint8_t type = 0;
    std::uint8_t null = 0;
    ReadBufferFromStream(&type, 1, Stream, kErrCannotReadFromStreamInReadValueFromStream);
    ReadBufferFromStream(&null, 1, Stream, kErrCannotReadFromStreamInReadValueFromStream2);
    if (type > bftBFile)
        throw EKLDException(kErrInvalidStoredValueType, {type});
    DataType = static_cast<TKLDBaseFieldType>(type);
    IsNull = null != 0;
    Data = nullptr;
    Size = 0;
    if (IsNull)
        return;
    std::int32_t size = 0;
    ReadBufferFromStream(&size, 4, Stream, kErrCannotReadFromStreamInReadValueFromStream3);
    const std::int32_t fixed = FixedValueSize(DataType);
    if (size < 0 || (fixed > 0 && size != fixed))
        throw EKLDException(kErrInvalidStoredValueSize, {size});
    // A damaged size must not drive the allocation: the bytes must be there.
    if (size > Stream.Size() - Stream.Position())
        throw EKLDException(kErrStoredValuePastEnd, {size});
    auto *data = MemoryManager().GetMemAs<unsigned char>(size > 0 ? size : 1);
    try {
        ReadBufferFromStream(data, size, Stream, kErrCannotReadFromStreamInReadValueFromStream4);
    } catch (...) {
        MemoryManager().FreeAndNil(data);
        throw;
    }
    Data = data;
    Size = size;
}

void TKLDStoredValue::SaveToStream(TKLDStream &Stream) const
{
    WriteValueToStream(Stream, FDataType, IsNull(), FData, FDataSize);
}

void TKLDStoredValue::LoadFromStream(TKLDStream &Stream)
{
    TKLDBaseFieldType type = bftUnknown;
    bool null = true;
    unsigned char *data = nullptr;
    std::int32_t size = 0;
    ReadValueFromStream(Stream, type, null, data, size);
    Clear(type);
    FData = data;
    FDataSize = size;
}
