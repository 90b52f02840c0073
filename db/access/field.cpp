/*
 * Converts one column of a dataset's record between the engine's stored form and the types the
 * program uses. Getters of ordinary fields go through Peek or straight to the record's cell, while
 * BLOB fields take a stream from the dataset and move their bytes whole. Setters of ordinary
 * fields wrap the new value in a TKLDVariant and pass it to the dataset through Write. The field
 * object holds only the column's description, never its value, so each read reflects the record
 * the dataset supplies at that moment.
 */
#include "db/access/field.h"

#include "db/access/blob_stream.h"
#include "db/access/dataset.h"
#include "db/access/dataset_cell.h"
#include "db/access/stored_cells.h"
#include "db/sql/value_conversion.h"
#include "db/sql/variant.h"
#include "db/storage/schema/field_defs.h"
#include "db/storage/common/exception.h"
#include "platform/locale/cp1252.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Memo text as the engine keeps it, refused as the text fields refuse it.
std::string MemoText(std::string_view Utf8)
{
    try {
        return platform::Utf8ToCp1252(Utf8);
    } catch (const platform::UnrepresentableCharacter &error) {
        // Room for "U+", up to eight hexadecimal digits and the terminator, eleven bytes at most;
        // the format pads to four digits, as in U+0416.
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(error.CodePoint()));
        throw EKLDException(kErrCastUnrepresentableCharacter, {"WideString", "Clob", code});
    }
}

// Stored 8-bit text, up to its end.
std::string VarcharText(const void *Cell, std::int32_t Size)
{
    // A text that fills its cell has no terminator, so the length is bounded by Size: "abc" in a
    // cell of 5 gives 3, "abcde" gives 5.
    const auto *text = static_cast<const char *>(Cell);
    return platform::Cp1252ToUtf8(std::string_view(text, ::strnlen(text, static_cast<std::size_t>(Size))));
}

// A value's text in UTF-8; empty for NULL.
std::string TextOf(const TKLDVariant &Value)
{
    if (Value.IsNull())
        return {};
    if (Value.DataType() == bftVarchar)
        return VarcharText(Value.pData(), Value.DataSize());
    if (Value.IsWideStringDataType())
        return platform::Utf16ToUtf8(Value.AsWideString());
    std::string text = Value.AsAnsiString();
    platform::Cp1252ToUtf8InPlace(text);
    return text;
}

} // namespace

TField::TField(TKLDDataSet &DataSet, std::string FieldName, std::int32_t FieldNo, TFieldType DataType,
               std::int32_t Size, bool Required)
    : FDataSet(DataSet), FFieldName(std::move(FieldName)), FFieldNo(FieldNo), FDataType(DataType), FSize(Size),
      FRequired(Required), FIsBlob(IsBlobType(DataType))
{
}

bool TField::IsBlobType(TFieldType DataType)
{
    switch (DataType) {
    case ftBlob:
    case ftGraphic:
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
    case ftTypedBinary:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftOraBlob:
    case ftOraClob: return true;
    default: return false;
    }
}

void TField::Read(TKLDVariant &Value) const { FDataSet.ReadField(*this, Value); }

// The value ReadField links, taken from the record buffer at the field's
// place with one look-up of its definition: the getters read every cell.
void TField::Peek(TKLDVariant &Value) const
{
    if (FFieldKind != fkData) {
        FDataSet.ReadField(*this, Value, true);
        return;
    }
    const TKLDFieldDef *def = nullptr;
    // The false links the cell instead of copying it, so the value must be used up before the
    // record buffer changes.
    if (const unsigned char *cell = FDataSet.DataFieldCell(*this, def))
        Value.SetData(cell, def->FMemoryDataSize, def->FBaseFieldType, false);
    else
        Value.Clear(bftUnknown);
}

void TField::Write(TKLDVariant &Value) { FDataSet.WriteField(*this, Value); }

std::string TField::ReadBlob() const
{
    auto stream = FDataSet.CreateBlobStream(const_cast<TField &>(*this), bmRead);
    std::string bytes(static_cast<std::size_t>(stream->GetSize()), '\0');
    stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

void TField::WriteBlob(std::string_view Bytes)
{
    auto stream = FDataSet.CreateBlobStream(*this, bmWrite);
    // An assignment replaces the value, also with nothing.
    stream->SetSize(0);
    stream->WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
}

bool TField::IsNull() const
{
    if (IsBlob()) {
        // A BLOB counts as NULL when its length is zero, so an empty memo and a NULL one cannot be
        // told apart.
        auto stream = FDataSet.CreateBlobStream(const_cast<TField &>(*this), bmRead);
        return stream->GetSize() == 0;
    }
    if (FFieldKind != fkData)
        return FDataSet.FieldIsNull(*this);
    return FDataSet.DataFieldIsNull(*this);
}

std::string TField::AsString() const
{
    if (IsBlob()) {
        std::string bytes = ReadBlob();
        // The stream's length is in bytes and the view's in 16-bit units, so 8 bytes make 4 units.
        if (FDataType == ftWideMemo)
            return platform::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t *>(bytes.data()),
                                                             bytes.size() / 2));
        return FDataType == ftMemo || FDataType == ftFmtMemo ? platform::Cp1252ToUtf8(bytes) : bytes;
    }
    if (FFieldKind == fkData) {
        // Stored 8-bit text and integers convert from the record's bytes.
        const TKLDFieldDef *def = nullptr;
        // One look-up serves all the branches below. The integer branch tests a range, so the base
        // types from bftSignedInt8 to bftUnsignedInt32 must stay together in their enum.
        const unsigned char *cell = FDataSet.DataFieldCell(*this, def);
        if (!cell)
            return {};
        if (def->FBaseFieldType == bftVarchar)
            return VarcharText(cell, def->FMemoryDataSize);
        // An integer's text is ASCII, the same in both encodings.
        if (def->FBaseFieldType >= bftSignedInt8 && def->FBaseFieldType <= bftUnsignedInt32)
            return ConvertValueToAnsiText(cell, def->FMemoryDataSize, def->FBaseFieldType);
        // Numbers and dates: their 8-bit text made from the cell, without a
        // value around it.
        if (!IsWideStringFieldType(def->FBaseFieldType) && def->FBaseFieldType != bftBlob) {
            std::string text = ConvertValueToAnsiText(cell, def->FMemoryDataSize, def->FBaseFieldType);
            platform::Cp1252ToUtf8InPlace(text);
            return text;
        }
        TKLDVariant value;
        value.SetData(cell, def->FMemoryDataSize, def->FBaseFieldType, false);
        return TextOf(value);
    }
    TKLDVariant value;
    Peek(value);
    return TextOf(value);
}

TField::TStoredCell TField::StoredCell() const
{
    TStoredCell stored;
    // The default kind, Other, sends the caller to the getters.
    if (FFieldKind != fkData || IsBlob())
        return stored;
    const TKLDFieldDef *def = nullptr;
    const unsigned char *cell = FDataSet.DataFieldCell(*this, def);
    if (!cell) {
        stored.Kind = TStoredKind::Null;
        return stored;
    }
    return StoredCellAt(cell, *def);
}

std::int32_t TField::AsInteger() const
{
    TKLDVariant value;
    Peek(value);
    return value.IsNull() ? 0 : value.AsInteger();
}

std::int64_t TField::AsLargeInt() const
{
    TKLDVariant value;
    Peek(value);
    return value.IsNull() ? 0 : value.AsInt64();
}

double TField::AsFloat() const
{
    // A stored double, the usual number column, straight from its cell.
    if (FFieldKind == fkData && !IsBlob()) {
        const TKLDFieldDef *def = nullptr;
        const unsigned char *cell = FDataSet.DataFieldCell(*this, def);
        if (!cell)
            return 0.0;
        if (def->FBaseFieldType == bftDouble) {
            double v;
            // Copying the bytes reads the double whatever the cell's alignment in the record
            // buffer.
            std::memcpy(&v, cell, sizeof v);
            return v;
        }
    }
    TKLDVariant value;
    Peek(value);
    return value.IsNull() ? 0.0 : value.AsDouble();
}

double TField::AsDateTime() const
{
    TKLDVariant value;
    Peek(value);
    return value.IsNull() ? 0.0 : value.AsTDateTime();
}

bool TField::AsBoolean() const
{
    TKLDVariant value;
    Peek(value);
    return !value.IsNull() && value.AsBoolean();
}

Variant TField::Value() const
{
    // NULL is tested first because AsString returns an empty text for it, which would hide the
    // difference.
    if (IsBlob())
        return IsNull() ? Variant::Null() : Variant(AsString());
    TKLDVariant value;
    Peek(value);
    if (value.IsNull())
        return Variant::Null();
    // Texts take the AsString path so that they come out in UTF-8 and not in their stored
    // encoding.
    if (value.IsStringDataType() || value.IsWideStringDataType())
        return Variant(AsString());
    return value.AsVariant();
}

void TField::SetAsString(std::string_view Value)
{
    if (IsBlob()) {
        if (FDataType == ftWideMemo) {
            const std::u16string text = platform::Utf8ToUtf16(Value);
            // WriteBlob counts bytes, so the unit count is doubled: "ab" is written as 4 bytes.
            WriteBlob(std::string_view(reinterpret_cast<const char *>(text.data()), text.size() * 2));
        } else {
            // The conversion finishes before WriteBlob opens its stream and empties the BLOB, so a
            // refused character leaves the old memo whole.
            WriteBlob(FDataType == ftMemo || FDataType == ftFmtMemo ? MemoText(Value)
                                                                    : std::string(Value));
        }
        return;
    }
    TKLDVariant value;
    // The text goes on as a wide string whatever the column's type; fitting it to that type is
    // left to the dataset's WriteField.
    value.SetAsWideString(platform::Utf8ToUtf16(Value));
    Write(value);
}

void TField::SetAsInteger(std::int32_t Value)
{
    TKLDVariant value;
    value.SetAsInteger(Value);
    Write(value);
}

void TField::SetAsLargeInt(std::int64_t Value)
{
    TKLDVariant value;
    value.SetAsInt64(Value);
    Write(value);
}

void TField::SetAsFloat(double Value)
{
    TKLDVariant value;
    value.SetAsDouble(Value);
    Write(value);
}

void TField::SetAsDateTime(double Value)
{
    TKLDVariant value;
    value.SetAsTDateTime(Value);
    Write(value);
}

void TField::SetAsBoolean(bool Value)
{
    TKLDVariant value;
    value.SetAsBoolean(Value);
    Write(value);
}

void TField::Assign(const TField &Source)
{
    // With a BLOB on either side the value travels as a string, so memos of different encodings
    // convert through UTF-8, and binary BLOBs pass their bytes on unchanged.
    if (IsBlob() || Source.IsBlob()) {
        if (Source.IsNull())
            Clear();
        else
            SetAsString(Source.AsString());
        return;
    }
    TKLDVariant value;
    // Read and not Peek: a linked value may point into the record buffer, which Write can change
    // when both fields belong to the same dataset.
    Source.Read(value);
    Write(value);
}

void TField::Clear()
{
    if (IsBlob()) {
        // Writing no bytes leaves length zero, which IsNull reports as NULL.
        WriteBlob({});
        return;
    }
    TKLDVariant value;
    value.Clear(bftUnknown);
    Write(value);
}
