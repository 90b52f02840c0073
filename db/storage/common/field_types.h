#pragma once
// The storage ("base") and declared ("advanced") types of a column, shared by
// every layer of the engine, and the SQL type table that ties them to SQL
// names and to the field kinds of the dataset model; type predicates, value
// sizes and copies.
//
// The ordinals of both type enumerations are stored in table metadata and in
// stored values: never reorder or renumber them.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

enum TKLDBaseFieldType : std::uint8_t {
    bftUnknown = 0,
    bftChar = 1,
    bftWideChar = 2,
    bftVarchar = 3,
    bftWideVarchar = 4,
    bftSignedInt8 = 5,
    bftSignedInt16 = 6,
    bftSignedInt32 = 7,
    bftSignedInt64 = 8,
    bftUnsignedInt8 = 9,
    bftUnsignedInt16 = 10,
    bftUnsignedInt32 = 11,
    bftSingle = 12,
    bftDouble = 13,
    bftExtended = 14,
    bftDate = 15,
    bftTime = 16,
    bftDateTime = 17,
    bftBlob = 18,
    bftClob = 19,
    bftWideClob = 20,
    bftLogical = 21,
    bftCurrency = 22,
    bftBytes = 23,
    bftVarBytes = 24,
    bftBFile = 25,
};

enum TKLDAdvancedFieldType : std::uint8_t {
    aftUnknown = 0,
    aftChar = 1,
    aftString = 2,
    aftWideChar = 3,
    aftWideString = 4,
    aftShortint = 5,
    aftSmallint = 6,
    aftInteger = 7,
    aftLargeint = 8,
    aftByte = 9,
    aftWord = 10,
    aftCardinal = 11,
    aftAutoInc = 12,
    aftAutoIncShortint = 13,
    aftAutoIncSmallint = 14,
    aftAutoIncInteger = 15,
    aftAutoIncLargeint = 16,
    aftAutoIncByte = 17,
    aftAutoIncWord = 18,
    aftAutoIncCardinal = 19,
    aftSingle = 20,
    aftDouble = 21,
    aftExtended = 22,
    aftBoolean = 23,
    aftCurrency = 24,
    aftDate = 25,
    aftTime = 26,
    aftDateTime = 27,
    aftTimeStamp = 28,
    aftBytes = 29,
    aftVarBytes = 30,
    aftBlob = 31,
    aftGraphic = 32,
    aftMemo = 33,
    aftFormattedMemo = 34,
    aftWideMemo = 35,
    aftGuid = 36,
};

// Field kinds of the dataset model that the access layer builds on the engine.
// Only the kinds the SQL type table names exist; nothing stores these ordinals.
enum TFieldType : std::uint8_t {
    ftUnknown,
    ftString,
    ftFixedChar,
    ftWideString,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftWord,
    ftAutoInc,
    ftFloat,
    ftBCD,
    ftBoolean,
    ftCurrency,
    ftDate,
    ftTime,
    ftDateTime,
    ftTimeStamp,
    ftBytes,
    ftVarBytes,
    ftBlob,
    ftParadoxOle,
    ftTypedBinary,
    ftDBaseOle,
    ftOraBlob,
    ftOraClob,
    ftGraphic,
    ftMemo,
    ftFmtMemo,
    ftWideMemo,
    ftGuid,
};

struct TSQLFieldType {
    std::string_view SqlName;
    TKLDAdvancedFieldType AdvancedFieldType;
    TKLDBaseFieldType BaseFieldType;
    TFieldType FieldType;
};

// The 62 rows of the SQL type table, searched from the first; the first match wins.
std::span<const TSQLFieldType> SQLFieldTypes();

// The row whose SqlName equals the already upper-cased Name, or nullptr.
const TSQLFieldType *FindSQLFieldType(std::string_view Name);

TKLDBaseFieldType AdvancedToBaseFieldType(TKLDAdvancedFieldType AdvancedFieldType);
TKLDAdvancedFieldType BaseToAdvancedFieldType(TKLDBaseFieldType BaseFieldType);
// Raises 30289 for a field kind without a row.
TKLDAdvancedFieldType FieldTypeToAdvancedFieldType(TFieldType FieldType);
TFieldType AdvancedFieldTypeToFieldType(TKLDAdvancedFieldType AdvancedFieldType);
// "Unknown" when the type has no row.
std::string AdvancedFieldTypeToSqlName(TKLDAdvancedFieldType AdvancedFieldType);
std::string BaseFieldTypeToSqlName(TKLDBaseFieldType BaseFieldType);

inline bool IsBLOBFieldType(TKLDBaseFieldType t)
{
    return t == bftBlob || t == bftClob || t == bftWideClob;
}
inline bool IsBLOBAdvancedFieldType(TKLDAdvancedFieldType t)
{
    return t == aftBlob || t == aftGraphic || t == aftMemo || t == aftFormattedMemo ||
           t == aftWideMemo;
}
inline bool IsStringFieldType(TKLDBaseFieldType t)
{
    return t == bftChar || t == bftWideChar || t == bftVarchar || t == bftWideVarchar;
}
inline bool IsStringAdvancedFieldType(TKLDAdvancedFieldType t)
{
    return t == aftChar || t == aftString || t == aftWideChar || t == aftWideString ||
           t == aftGuid;
}
inline bool IsWideStringFieldType(TKLDBaseFieldType t) { return t == bftWideChar || t == bftWideVarchar; }
inline bool IsWideStringAdvancedFieldType(TKLDAdvancedFieldType t)
{
    return t == aftWideChar || t == aftWideString;
}
inline bool IsBytesAdvancedFieldType(TKLDAdvancedFieldType t) { return t == aftBytes || t == aftVarBytes; }
inline bool IsAutoincAdvancedFieldType(TKLDAdvancedFieldType t)
{
    return t >= aftAutoInc && t <= aftAutoIncCardinal;
}
inline bool IsNumericFieldType(TKLDBaseFieldType t)
{
    return (t >= bftSignedInt8 && t <= bftExtended) || t == bftCurrency;
}
bool IsNumericAdvancedFieldType(TKLDAdvancedFieldType t);
inline bool IsDateTimeFieldType(TKLDBaseFieldType t)
{
    return t == bftDate || t == bftTime || t == bftDateTime;
}
bool IsDateTimeAdvancedFieldType(TKLDAdvancedFieldType t);
// The types whose declared size matters.
inline bool IsSizedAdvancedFieldType(TKLDAdvancedFieldType t)
{
    return t == aftChar || t == aftString || t == aftWideChar || t == aftWideString ||
           t == aftBytes || t == aftVarBytes;
}
inline bool IsComparableAdvancedFieldType(TKLDAdvancedFieldType t)
{
    return (t >= aftChar && t <= aftTimeStamp) || t == aftMemo || t == aftFormattedMemo ||
           t == aftWideMemo;
}

// Byte size of a value of a storage type; Length counts characters or bytes
// where it matters. Raises 30050 for a type without a value size.
std::int32_t GetBaseFieldTypeDataSize(TKLDBaseFieldType BaseFieldType, std::int32_t Length);

// A stored whole number of 32 bits or fewer, widened to 64: false for any
// other type, or when Size is too small for the type.
inline bool ReadWholeNumber(TKLDBaseFieldType Type, const void *Data, std::int32_t Size, std::int64_t &Value)
{
    const auto widen = [&](auto Number) {
        if (Size < static_cast<std::int32_t>(sizeof Number))
            return false;
        std::memcpy(&Number, Data, sizeof Number);
        Value = static_cast<std::int64_t>(Number);
        return true;
    };
    switch (Type) {
    case bftSignedInt8: return widen(std::int8_t{});
    case bftSignedInt16: return widen(std::int16_t{});
    case bftSignedInt32: return widen(std::int32_t{});
    case bftUnsignedInt8: return widen(std::uint8_t{});
    case bftUnsignedInt16: return widen(std::uint16_t{});
    case bftUnsignedInt32: return widen(std::uint32_t{});
    default: return false;
    }
}

// Copies one value into a new block of the engine allocator owned by the
// caller. Text types copy their zero-terminated text with its terminator; the
// others copy the type's size. Buffer stays nullptr when the size is unknown
// or the allocation is refused; a failure after the allocation raises 30054.
void AllocAndCopyData(TKLDBaseFieldType BaseFieldType, const void *Source, void *&Buffer,
                      std::int32_t &Size);

// Upper- and lower-case copies of UTF-16 text, one code unit for one.
std::u16string KLDWideUpperCase(std::u16string_view Text);
std::u16string KLDWideLowerCase(std::u16string_view Text);
