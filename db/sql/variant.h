#pragma once
// TKLDVariant: the engine's one typed value, a datum of a storage type or NULL.
// Expression results, parameters, field reads and writes, defaults, check
// limits and keys all travel in this form.
//
// The data at pData is in the storage form of DataType (little-endian):
//   CHAR, STRING            8-bit text (Windows-1252) and one zero byte
//   WIDECHAR, WIDESTRING    UTF-16 text and one zero code unit
//   SHORTINT..CARDINAL      the integer in its width
//   SINGLE, FLOAT           IEEE 754 single, double
//   EXTENDED                x87 80-bit extended (10 bytes)
//   DATE                    signed 32-bit day number, 0001-01-01 is day 1;
//                           INT32_MIN is "no date"
//   TIME                    signed 32-bit milliseconds since midnight
//   DATETIME                DATE then TIME (8 bytes)
//   BLOB                    the bytes, and one zero byte when made from text
//   MEMO, WIDEMEMO          8-bit, UTF-16 text without terminator
//   LOGICAL                 16 bits: 0 False, True written as 0xFFFF
//   CURRENCY                IEEE 754 double holding the amount itself
//   BYTES, VARBYTES         bytes
// The empty text is NULL. Owned data of up to kInline bytes (every number,
// date and logical, short texts) lives in the value itself; larger owned data
// comes from the engine allocator. Linked data belongs to a record buffer or
// another value and is never freed here.
//
// Stream form (SaveToStream / LoadFromStream):
//   offset  size  field
//   0       1     data type ordinal
//   1       1     null flag: 0 with data, 255 (any nonzero) for NULL
//   2       4     data size, signed 32-bit; only when the flag is 0
//   6       size  the data; only when the flag is 0

#include "db/sql/platform_variant.h"
#include "db/storage/common/date_time.h"
#include "db/storage/common/field_types.h"
#include "db/storage/common/value_compare.h"

#include <cstdint>
#include <string>

class TKLDStream;

class TKLDVariant {
public:
    explicit TKLDVariant(TKLDBaseFieldType DataType = bftUnknown) : FDataType(DataType) {}
    // Copies own their data, whatever the source held.
    TKLDVariant(const TKLDVariant &Source);
    TKLDVariant &operator=(const TKLDVariant &Source);
    // A move takes allocated data over and copies inline data.
    TKLDVariant(TKLDVariant &&Source) noexcept;
    TKLDVariant &operator=(TKLDVariant &&Source) noexcept;
    ~TKLDVariant();

    // Frees owned data; the value becomes a NULL of DataType, not linked.
    void Clear(TKLDBaseFieldType DataType = bftUnknown);
    // Sets the null flag only: type, size and data stay.
    void SetNull();
    // Retypes a NULL value; converts a value with data in place, leaving a NULL
    // of the new type when the conversion fails.
    void SetDataType(TKLDBaseFieldType DataType);
    // Takes Source's type, size and null flag; its data is copied, or linked
    // when CopyDataFlag is False.
    void Assign(const TKLDVariant &Source, bool CopyDataFlag);
    // Makes the value a non-null DataType of Size bytes, copied from Buffer or
    // linked to it.
    void SetData(const void *Buffer, std::int32_t Size, TKLDBaseFieldType DataType,
                 bool CopyDataFlag);
    // Copies the data to Buffer; False (nothing copied) for NULL and for the
    // empty text. MaxSize -1 is unchecked; a larger value raises 20056.
    bool CopyDataToAddress(void *Buffer, std::int32_t MaxSize) const;

    void SaveToStream(TKLDStream &Stream) const;
    void LoadFromStream(TKLDStream &Stream);

    TKLDBaseFieldType DataType() const { return FDataType; }
    std::int32_t DataSize() const { return FDataSize; }
    bool IsNull() const { return FIsNull || FPData == nullptr; }
    void *pData() const { return FPData; }
    bool IsDataLinked() const { return FIsDataLinked; }

    bool IsNumericDataType() const { return IsNumericFieldType(FDataType); }
    bool IsStringDataType() const { return IsStringFieldType(FDataType); }
    bool IsWideStringDataType() const { return IsWideStringFieldType(FDataType); }
    bool IsBlobDataType() const { return IsBLOBFieldType(FDataType); }
    bool IsDateTimeDataType() const { return IsDateTimeFieldType(FDataType); }
    // Characters of a text value; -1 for NULL and for other types.
    std::int32_t StrLen() const;

    // Typed accessors. Getters convert by the cast rules when the type differs
    // and raise "Value is Null" (30016) on NULL, except the text getters,
    // which give "". Setters keep the value's type, converting into it (a
    // bftUnknown value takes the accessor's type); an empty text makes NULL.
    std::int8_t AsShortint() const;
    std::int16_t AsSmallint() const;
    std::int32_t AsInteger() const;
    std::int64_t AsInt64() const;
    std::uint8_t AsByte() const;
    std::uint16_t AsWord() const;
    std::uint32_t AsCardinal() const;
    std::uint32_t AsLongWord() const { return AsCardinal(); }
    float AsSingle() const;
    double AsDouble() const;
    long double AsExtended() const;
    std::string AsAnsiString() const;
    std::u16string AsWideString() const;
    std::int32_t AsKLDDate() const;
    std::int32_t AsKLDTime() const;
    TKLDDateTime AsKLDDateTime() const;
    double AsTDate() const;
    double AsTTime() const;
    double AsTDateTime() const;
    bool AsBoolean() const;
    bool AsLogical() const { return AsBoolean(); }
    double AsCurrency() const;
    Variant AsVariant() const;

    void SetAsShortint(std::int8_t Value);
    void SetAsSmallint(std::int16_t Value);
    void SetAsInteger(std::int32_t Value);
    void SetAsInt64(std::int64_t Value);
    void SetAsByte(std::uint8_t Value);
    void SetAsWord(std::uint16_t Value);
    void SetAsCardinal(std::uint32_t Value);
    void SetAsLongWord(std::uint32_t Value) { SetAsCardinal(Value); }
    void SetAsSingle(float Value);
    void SetAsDouble(double Value);
    void SetAsExtended(long double Value);
    void SetAsAnsiString(const std::string &Value);
    void SetAsWideString(const std::u16string &Value);
    void SetAsKLDDate(std::int32_t Value);
    void SetAsKLDTime(std::int32_t Value);
    void SetAsKLDDateTime(TKLDDateTime Value);
    void SetAsTDate(double Value);
    void SetAsTTime(double Value);
    void SetAsTDateTime(double Value);
    void SetAsBoolean(bool Value);
    void SetAsLogical(bool Value) { SetAsBoolean(Value); }
    void SetAsCurrency(double Value);
    void SetAsVariant(const Variant &Value);

    // Conversion, arithmetic and comparison; the value is the left operand
    // and receives the result.
    void Cast(TKLDBaseFieldType NewDataType);
    void InvertValue();
    void Add(const TKLDVariant &Value);
    void Sub(const TKLDVariant &Value);
    void Mul(const TKLDVariant &Value);
    void Division(const TKLDVariant &Value);
    // With TrueFalseNullLogic False the null results fold into the ordering:
    // NULL first, NULL equal to NULL. PartialKey compares texts over the
    // length of Value only.
    TKLDCompareResult Compare(const TKLDVariant &Value, bool TrueFalseNullLogic,
                              bool CaseInsensitive, bool PartialKey) const;
    // A UTF-16 text that Windows-1252 holds exactly becomes 8-bit text.
    void TryToReduceWideStringToAnsiString();

private:
    // CopyDataToAddress of a value larger than MaxSize.
    bool CopyTextToSmallerAddress(void *Buffer, std::int32_t MaxSize) const;
    static constexpr std::int32_t kInline = 16;

    void FreeData();
    void Adopt(void *Buffer, std::int32_t Size);
    // Frees the old data and keeps an owned copy of Size bytes at Buffer,
    // which may be the old data itself.
    void KeepCopy(const void *Buffer, std::int32_t Size);
    bool OwnsAllocated() const { return FPData && !FIsDataLinked && FPData != FInline; }
    void MoveFrom(TKLDVariant &Source) noexcept;
    void SetTyped(TKLDBaseFieldType T, const void *Buffer, std::int32_t Size);
    // The data as type T: the stored bytes, or a converted copy that Use reads.
    template <typename R, typename Use> R ReadAs(TKLDBaseFieldType T, Use &&Read) const;
    template <typename N> N GetFixed(TKLDBaseFieldType T) const;

    TKLDBaseFieldType FDataType = bftUnknown;
    std::int32_t FDataSize = 0;
    void *FPData = nullptr;
    bool FIsDataLinked = false;
    bool FIsNull = true;
    alignas(8) unsigned char FInline[kInline];
};
