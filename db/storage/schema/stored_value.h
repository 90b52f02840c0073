#pragma once
// A value as the schema keeps it: a storage type, a null flag and the value's
// bytes in the memory form of its type (8-bit text with its terminating zero,
// UTF-16 text with a zero unit, fixed types at their width). Field defaults
// and CHECK bounds are held this way, so that the storage layer needs nothing
// of the SQL value type; the value type converts to and from it through Data()
// and Assign.
//
// Stream form:
//   size  content
//   1     data type (TKLDBaseFieldType)
//   1     null flag: 0 not null, 0xFF null (any other non-zero value reads as null)
//   4     D = data size, 32-bit signed (only when not null)
//   D     the bytes (only when not null)

#include "db/storage/common/field_types.h"

#include <cstdint>
#include <string_view>

class TKLDStream;

// The stream form of one value, shared by the schema and the SQL value type.
void WriteValueToStream(TKLDStream &Stream, TKLDBaseFieldType DataType, bool IsNull,
                        const void *Data, std::int32_t Size);
// Reads one value. When it is not null, Data is a block of the engine
// allocator (at least one byte, owned by the caller) holding Size bytes.
void ReadValueFromStream(TKLDStream &Stream, TKLDBaseFieldType &DataType, bool &IsNull,
                         unsigned char *&Data, std::int32_t &Size);

class TKLDStoredValue {
public:
    explicit TKLDStoredValue(TKLDBaseFieldType DataType = bftUnknown) : FDataType(DataType) {}
    TKLDStoredValue(const TKLDStoredValue &Source);
    TKLDStoredValue &operator=(const TKLDStoredValue &Source);
    ~TKLDStoredValue();

    // A null of DataType.
    void Clear(TKLDBaseFieldType DataType = bftUnknown);
    // A non-null DataType holding a copy of Size bytes.
    void Assign(TKLDBaseFieldType DataType, const void *Data, std::int32_t Size);
    // A non-null 8-bit text (Windows-1252) with its terminator.
    void AssignText(std::string_view Text, TKLDBaseFieldType DataType = bftVarchar);

    TKLDBaseFieldType DataType() const { return FDataType; }
    bool IsNull() const { return FData == nullptr; }
    std::int32_t DataSize() const { return FDataSize; }
    const unsigned char *Data() const { return FData; }
    // A text value whose first character is its terminator.
    bool IsEmptyText() const;
    // The characters of an 8-bit text value.
    std::string_view Text() const;

    void SaveToStream(TKLDStream &Stream) const;
    void LoadFromStream(TKLDStream &Stream);

private:
    TKLDBaseFieldType FDataType;
    unsigned char *FData = nullptr;
    std::int32_t FDataSize = 0;
};
