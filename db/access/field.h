#pragma once
// TField: one column of a dataset's current record, read and written in the
// forms the program uses. Texts are UTF-8; a character Windows-1252 cannot
// hold is refused (EKLDException 30051 naming it) and the field keeps its
// value. Dates are date-time values: days since 1899-12-30, the time of day
// as the fraction. BLOB fields (memos, pictures) are read and written whole
// here or as streams through the dataset's CreateBlobStream.

#include "db/sql/platform_variant.h"
#include "db/storage/common/field_types.h"

#include <cstdint>
#include <string>
#include <string_view>

class TKLDDataSet;
class TKLDVariant;

enum TFieldKind : std::uint8_t { fkData, fkCalculated, fkLookup };

class TField {
public:
    // FieldNo: 1-based position among the fields the dataset's cursor shows.
    TField(TKLDDataSet &DataSet, std::string FieldName, std::int32_t FieldNo, TFieldType DataType,
           std::int32_t Size, bool Required);
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    TKLDDataSet &DataSet() const { return FDataSet; }
    const std::string &FieldName() const { return FFieldName; }
    std::int32_t FieldNo() const { return FFieldNo; }
    TFieldType DataType() const { return FDataType; }
    std::int32_t Size() const { return FSize; }
    bool Required() const { return FRequired; }
    // Kept from the type, which does not change: every read asks.
    bool IsBlob() const { return FIsBlob; }
    // Calculated and lookup fields live beside the record, not in it.
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind Value) { FFieldKind = Value; }

    bool IsNull() const;
    // NULL reads as "", 0, 0.0 and false.
    std::string AsString() const;
    // The record's cell for a reader of many cells that writes their text
    // itself, found once: NULL, a stored 8-bit text's bytes (CP1252), an
    // integer or a double; Other for any other type, BLOBs and fields beside
    // the record, which the getters read.
    enum class TStoredKind : std::uint8_t { Other, Null, Text, Integer, Double };
    struct TStoredCell {
        TStoredKind Kind = TStoredKind::Other;
        std::string_view Text;
        std::int64_t Integer = 0;
        double Real = 0;
    };
    TStoredCell StoredCell() const;
    std::int32_t AsInteger() const;
    std::int64_t AsLargeInt() const;
    double AsFloat() const;
    double AsDateTime() const;
    bool AsBoolean() const;
    // NULL, or the value of the field's kind; texts as UTF-8 (varString).
    Variant Value() const;

    // An empty text makes the field NULL. Picture and other binary BLOBs
    // take the bytes as they are, memos take UTF-8 text.
    void SetAsString(std::string_view Value);
    void SetAsInteger(std::int32_t Value);
    void SetAsLargeInt(std::int64_t Value);
    void SetAsFloat(double Value);
    void SetAsDateTime(double Value);
    void SetAsBoolean(bool Value);
    void Clear();
    // Takes Source's value (NULL included).
    void Assign(const TField &Source);

private:
    void Read(TKLDVariant &Value) const;
    // The value for the getters, which are done with it at once: it may
    // point into the record buffer instead of being copied.
    void Peek(TKLDVariant &Value) const;
    void Write(TKLDVariant &Value);
    std::string ReadBlob() const;
    void WriteBlob(std::string_view Bytes);
    static bool IsBlobType(TFieldType DataType);
    bool IsTextBlob() const { return FDataType == ftMemo || FDataType == ftFmtMemo || FDataType == ftWideMemo; }

    TKLDDataSet &FDataSet;
    std::string FFieldName;
    std::int32_t FFieldNo;
    TFieldType FDataType;
    std::int32_t FSize;
    bool FRequired;
    bool FIsBlob;
    TFieldKind FFieldKind = fkData;
};
