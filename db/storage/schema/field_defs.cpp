/*
 * Describes the fields of a record: their types, sizes, default values, BLOB and autoincrement
 * settings, and where each one lies in the memory and disk forms of the record. Setting a type or
 * loading a field derives its two sizes from the type and declared length, and RecalcFieldOffsets
 * then turns the sizes of the whole list into offsets, so it has to run again after fields are
 * added, reordered or resized. Loading and assigning rebuild a default's expression through one
 * compiler shared by all fields, which has to be installed before textual expressions on non-text
 * fields can be accepted. Loading and saving must keep the same order of parts, since the stream
 * carries no tags.
 */
#include "db/storage/schema/field_defs.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/stream.h"

#include <cstring>
#include <iterator>
#include <stdexcept>
#include <typeinfo>

namespace {

// Null until SetDefaultValueCompiler is called. Nothing here deletes it, so whoever installs it
// keeps it alive for as long as fields may be loaded or assigned.
TKLDDefaultValueCompiler *GDefaultValueCompiler = nullptr;

// Both hold the same memory form: the same type, or two 8-bit (two wide) text types.
bool SameStoredForm(TKLDBaseFieldType A, TKLDBaseFieldType B)
{
    if (A == B)
        return true;
    if (IsStringFieldType(A) && IsStringFieldType(B))
        return IsWideStringFieldType(A) == IsWideStringFieldType(B);
    return false;
}

// Fields each of a valid size can still add up past 32 bits (a damaged
// schema, or very long declared texts).
void AddRecordBytes(std::int32_t &Size, std::int32_t FieldBytes)
{
    // The builtin returns true when the sum does not fit, for example 2000000000 + 200000000
    // against a limit of 2147483647. Throwing here keeps a wrapped, negative size from being used
    // as an offset or a buffer length.
    if (__builtin_add_overflow(Size, FieldBytes, &Size))
        throw std::overflow_error("Integer overflow");
}

} // namespace

// Replaces the compiler for later calls only. Fields that already have an expression keep it until
// their UpdateDefaultValueExpr runs again.
void SetDefaultValueCompiler(TKLDDefaultValueCompiler *Compiler) { GDefaultValueCompiler = Compiler; }
TKLDDefaultValueCompiler *DefaultValueCompiler() { return GDefaultValueCompiler; }

std::int32_t GetFieldDataSize(TKLDBaseFieldType BaseFieldType, std::int32_t FieldSize)
{
    switch (BaseFieldType) {
    case bftChar:
    case bftVarchar:
    case bftBytes:
    case bftVarBytes:
    case bftWideChar:
    case bftWideVarchar: {
        std::int32_t size = 0;
        const int units = IsWideStringFieldType(BaseFieldType) ? 2 : 1;
        // One extra unit is added before scaling, so a declared size of 10 takes 11 bytes in the
        // one-byte types and 22 in the wide ones. Both steps are checked: a wide size of
        // 1073741823 passes the addition but overflows when doubled.
        if (__builtin_add_overflow(FieldSize, 1, &size) || __builtin_mul_overflow(size, units, &size))
            throw std::overflow_error("Integer overflow");
        return size;
    }
    // These two have no size here and leave the switch to reach the throw below; the other types
    // get theirs from GetBaseFieldTypeDataSize.
    case bftBFile:
    case bftUnknown:
        break;
    default:
        return GetBaseFieldTypeDataSize(BaseFieldType, FieldSize);
    }
    throw EKLDException(kErrUnknownDataTypeInGetBaseFieldTypeDataSize, {BaseFieldTypeToSqlName(BaseFieldType)});
}

// ---------------------------------------------------------------------------

TKLDFieldDef::~TKLDFieldDef() = default;

void TKLDFieldDef::SetFieldDefDataType(TKLDAdvancedFieldType AdvancedFieldType,
                                       std::int32_t FieldSize)
{
    const TKLDBaseFieldType base = AdvancedToBaseFieldType(AdvancedFieldType);
    // Tested before any member is written, so an unsupported type leaves the field as it was.
    if (base == bftUnknown)
        throw EKLDException(kErrUnsupportedDataTypeInFieldDefSetFieldDefDataType,
                            {AdvancedFieldTypeToSqlName(AdvancedFieldType)});
    FAdvancedFieldType = AdvancedFieldType;
    FBaseFieldType = base;
    FFieldSize = FieldSize;
    CalcDataSizes();
}

void TKLDFieldDef::SetFieldDefDataType(TKLDBaseFieldType BaseFieldType, std::int32_t FieldSize)
{
    // Works from the base type towards the advanced one; the check again comes before the first
    // assignment.
    const TKLDAdvancedFieldType advanced = BaseToAdvancedFieldType(BaseFieldType);
    if (advanced == aftUnknown)
        throw EKLDException(kErrUnsupportedDataTypeInFieldDefSetFieldDefDataType2,
                            {BaseFieldTypeToSqlName(BaseFieldType)});
    FBaseFieldType = BaseFieldType;
    FAdvancedFieldType = advanced;
    FFieldSize = FieldSize;
    CalcDataSizes();
}

void TKLDFieldDef::CalcDataSizes()
{
    FMemoryDataSize = GetFieldDataSize(FBaseFieldType, FFieldSize);
    // A BLOB takes 6 bytes in the disk record whatever its memory size, while other types use the
    // same size in both forms. This is why memory and disk offsets can differ after the first
    // BLOB.
    FDiskDataSize = IsBLOB() ? 6 : FMemoryDataSize;
}

// Rebuilds the expression from FDefaultValue and checks that a literal default fits the field. It
// reads the field's base type, so that must be set first. A null default ends with no expression
// and no check.
void TKLDFieldDef::UpdateDefaultValueExpr()
{
    FDefaultValueExpr.reset();
    if (FDefaultValue.IsNull())
        return;
    const bool text = IsStringFieldType(FDefaultValue.DataType());
    if (text && !FDefaultValue.IsEmptyText()) {
        if (GDefaultValueCompiler) {
            // A compiled expression ends the work, so the text's own type is not held against the
            // field's. A null result means there is no expression, and the value goes on to the
            // literal check below.
            FDefaultValueExpr = GDefaultValueCompiler->Compile(FDefaultValue);
            if (FDefaultValueExpr)
                return;
        } else if (!IsStringFieldType(FBaseFieldType) && !IsBLOB()) {
            // The access layer casts literal defaults to the field's type, so a
            // text left on another type is an expression.
            throw EKLDException(kErrDefaultIsExpression, {FDefaultValue.Text(), FName});
        }
    }
    // A literal must have the field's stored form: an 8-bit text passes on another 8-bit text
    // type, but a wide text on an 8-bit field throws. BLOB fields and empty texts are exempt.
    if (!IsBLOB() && !SameStoredForm(FDefaultValue.DataType(), FBaseFieldType) &&
        !(text && FDefaultValue.IsEmptyText()))
        throw EKLDException(kErrDefaultWrongKind,
                            {FName, BaseFieldTypeToSqlName(FDefaultValue.DataType()),
                             BaseFieldTypeToSqlName(FBaseFieldType)});
}

void TKLDFieldDef::Assign(const TKLDMetaObjectDef &Source)
{
    // The cast to a reference throws std::bad_cast for a source of another kind, before anything
    // is copied.
    const auto &src = dynamic_cast<const TKLDFieldDef &>(Source);
    TKLDMetaObjectDef::Assign(src);
    FBaseFieldType = src.FBaseFieldType;
    FAdvancedFieldType = src.FAdvancedFieldType;
    FFieldSize = src.FFieldSize;
    FDiskDataSize = src.FDiskDataSize;
    FMemoryDataSize = src.FMemoryDataSize;
    FDiskOffset = src.FDiskOffset;
    FMemoryOffset = src.FMemoryOffset;
    FDefaultValue = src.FDefaultValue;
    // The expression is compiled anew for this field instead of being taken from the source. The
    // call follows the copies of the type and the default value because it reads both.
    UpdateDefaultValueExpr();
    FBLOBCompressionAlgorithm = src.FBLOBCompressionAlgorithm;
    FBLOBCompressionMode = src.FBLOBCompressionMode;
    FBLOBBlockSize = src.FBLOBBlockSize;
    FAutoincIncrement = src.FAutoincIncrement;
    FAutoincInitialValue = src.FAutoincInitialValue;
    FAutoincMinValue = src.FAutoincMinValue;
    FAutoincMaxValue = src.FAutoincMaxValue;
    FAutoincCycled = src.FAutoincCycled;
}

namespace {

// The errors a short read or write of each autoincrement setting raises, in
// the order the stream holds the settings.
constexpr const TKLDNativeError *kAutoincReadErrors[] = {
    &kErrCannotReadFromStreamInFieldDefLoadFromStream7, &kErrCannotReadFromStreamInFieldDefLoadFromStream8,
    &kErrCannotReadFromStreamInFieldDefLoadFromStream9, &kErrCannotReadFromStreamInFieldDefLoadFromStream10};
constexpr const TKLDNativeError *kAutoincWriteErrors[] = {
    &kErrCannotWriteStreamInFieldDefSaveToStream7, &kErrCannotWriteStreamInFieldDefSaveToStream8,
    &kErrCannotWriteStreamInFieldDefSaveToStream9, &kErrCannotWriteStreamInFieldDefSaveToStream10};

} // namespace

// Reads the parts in the order SaveToStream writes them. Between the base part and the default
// value lie 39 bytes, or 45 for a BLOB field. Sizes and offsets are not among them: the sizes are
// recalculated at the end, the offsets are left to RecalcFieldOffsets.
void TKLDFieldDef::LoadFromStream(TKLDStream &Stream)
{
    TKLDMetaObjectDef::LoadFromStream(Stream);
    std::uint8_t base = 0;
    std::uint8_t advanced = 0;
    ReadBufferFromStream(&base, 1, Stream, kErrCannotReadFromStreamInFieldDefLoadFromStream);
    ReadBufferFromStream(&advanced, 1, Stream, kErrCannotReadFromStreamInFieldDefLoadFromStream2);
    ReadBufferFromStream(&FFieldSize, 4, Stream, kErrCannotReadFromStreamInFieldDefLoadFromStream3);
    // The types must be in place before IsBLOB is asked, as its answer decides whether six more
    // bytes are read. A wrong answer would shift everything after them.
    FBaseFieldType = static_cast<TKLDBaseFieldType>(base);
    FAdvancedFieldType = static_cast<TKLDAdvancedFieldType>(advanced);
    FDefaultValue.Clear();
    FDefaultValueExpr.reset();
    if (IsBLOB()) {
        ReadBufferFromStream(&FBLOBCompressionAlgorithm, 1, Stream, kErrCannotReadFromStreamInFieldDefLoadFromStream4);
        ReadBufferFromStream(&FBLOBCompressionMode, 1, Stream, kErrCannotReadFromStreamInFieldDefLoadFromStream5);
        ReadBufferFromStream(&FBLOBBlockSize, 4, Stream, kErrCannotReadFromStreamInFieldDefLoadFromStream6);
    }
    std::int64_t *const autoinc[] = {&FAutoincIncrement, &FAutoincInitialValue, &FAutoincMinValue, &FAutoincMaxValue};
    for (std::size_t i = 0; i < std::size(autoinc); ++i)
        ReadBufferFromStream(autoinc[i], 8, Stream, *kAutoincReadErrors[i]);
    std::uint8_t cycled = 0;
    ReadBufferFromStream(&cycled, 1, Stream, kErrCannotReadFromStreamInFieldDefLoadFromStream11);
    // Any nonzero byte counts as true, though SaveToStream writes only 0 or 1.
    FAutoincCycled = cycled != 0;
    FDefaultValue.LoadFromStream(Stream);
    // Comes after the type and the default value have been read, since it checks one against the
    // other.
    UpdateDefaultValueExpr();
    CalcDataSizes();
}

void TKLDFieldDef::SaveToStream(TKLDStream &Stream) const
{
    TKLDMetaObjectDef::SaveToStream(Stream);
    const auto base = static_cast<std::uint8_t>(FBaseFieldType);
    const auto advanced = static_cast<std::uint8_t>(FAdvancedFieldType);
    WriteBufferToStream(&base, 1, Stream, kErrCannotWriteStreamInFieldDefSaveToStream);
    WriteBufferToStream(&advanced, 1, Stream, kErrCannotWriteStreamInFieldDefSaveToStream2);
    WriteBufferToStream(&FFieldSize, 4, Stream, kErrCannotWriteStreamInFieldDefSaveToStream3);
    if (IsBLOB()) {
        WriteBufferToStream(&FBLOBCompressionAlgorithm, 1, Stream, kErrCannotWriteStreamInFieldDefSaveToStream4);
        WriteBufferToStream(&FBLOBCompressionMode, 1, Stream, kErrCannotWriteStreamInFieldDefSaveToStream5);
        WriteBufferToStream(&FBLOBBlockSize, 4, Stream, kErrCannotWriteStreamInFieldDefSaveToStream6);
    }
    const std::int64_t *const autoinc[] = {&FAutoincIncrement, &FAutoincInitialValue, &FAutoincMinValue,
                                           &FAutoincMaxValue};
    for (std::size_t i = 0; i < std::size(autoinc); ++i)
        WriteBufferToStream(autoinc[i], 8, Stream, *kAutoincWriteErrors[i]);
    const std::uint8_t cycled = FAutoincCycled ? 1 : 0;
    WriteBufferToStream(&cycled, 1, Stream, kErrCannotWriteStreamInFieldDefSaveToStream11);
    FDefaultValue.SaveToStream(Stream);
}

// ---------------------------------------------------------------------------

TKLDMetaObjectDef *TKLDFieldDefs::InternalAddCreated()
{
    // The list owns the new field; the returned pointer only refers to it.
    return FDefsList[InternalAdd(std::make_unique<TKLDFieldDef>())].get();
}

void TKLDFieldDefs::LoadFromStream(TKLDStream &Stream)
{
    Clear();
    ReadBufferFromStream(&FLoadedItemCount, 4, Stream, kErrCannotReadFromStreamInFieldDefsLoadFromStream);
    for (std::int32_t i = 0; i < FLoadedItemCount; ++i) {
        auto def = std::make_unique<TKLDFieldDef>();
        // Each field is read completely before it joins the list, so a failed read adds no
        // half-filled field, though the ones read earlier stay.
        def->LoadFromStream(Stream);
        InternalAdd(std::move(def));
    }
}

void TKLDFieldDefs::SaveToStream(TKLDStream &Stream) const
{
    // Fields are written in list order, which must be preserved because the record offsets follow
    // from it.
    const std::int32_t count = GetCount();
    WriteBufferToStream(&count, 4, Stream, kErrCannotWriteStreamInFieldDefsSaveToStream);
    for (std::int32_t i = 0; i < count; ++i)
        GetDef(i)->SaveToStream(Stream);
}

namespace {

bool SameStoredValue(const TKLDStoredValue &A, const TKLDStoredValue &B)
{
    // Type, null state and size are compared first, so memcmp runs only on two non-null values of
    // equal length.
    return A.DataType() == B.DataType() && A.IsNull() == B.IsNull() && A.DataSize() == B.DataSize() &&
           (A.IsNull() || std::memcmp(A.Data(), B.Data(), static_cast<std::size_t>(A.DataSize())) == 0);
}

} // namespace

// Compares position by position, so the same fields in another order are different. The compiled
// expression is left out, as it is derived from the default value, which is compared.
bool TKLDFieldDefs::SameAs(const TKLDFieldDefs &Source) const
{
    if (GetCount() != Source.GetCount())
        return false;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        const TKLDFieldDef &a = *GetDef(i);
        const TKLDFieldDef &b = *Source.GetDef(i);
        if (a.FName != b.FName || a.FObjectID != b.FObjectID || a.FSchemaName != b.FSchemaName ||
            a.FSchemaID != b.FSchemaID || a.FBaseFieldType != b.FBaseFieldType ||
            a.FAdvancedFieldType != b.FAdvancedFieldType || a.FFieldSize != b.FFieldSize ||
            a.FDiskDataSize != b.FDiskDataSize || a.FMemoryDataSize != b.FMemoryDataSize ||
            a.FDiskOffset != b.FDiskOffset || a.FMemoryOffset != b.FMemoryOffset ||
            !SameStoredValue(a.FDefaultValue, b.FDefaultValue) ||
            a.FBLOBCompressionAlgorithm != b.FBLOBCompressionAlgorithm ||
            a.FBLOBCompressionMode != b.FBLOBCompressionMode || a.FBLOBBlockSize != b.FBLOBBlockSize ||
            a.FAutoincIncrement != b.FAutoincIncrement || a.FAutoincInitialValue != b.FAutoincInitialValue ||
            a.FAutoincMinValue != b.FAutoincMinValue || a.FAutoincMaxValue != b.FAutoincMaxValue ||
            a.FAutoincCycled != b.FAutoincCycled)
            return false;
    }
    return true;
}

void TKLDFieldDefs::RecalcFieldOffsets()
{
    // Both layouts begin with the null flags and then pack the fields without gaps. If the flags
    // took 1 byte, 8-bit texts of declared sizes 10 and 5 would lie at offsets 1 and 12, and the
    // record would end at 18.
    std::int32_t memory = NullFlagsSize();
    std::int32_t disk = memory;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        TKLDFieldDef *def = GetDef(i);
        def->FMemoryOffset = memory;
        def->FDiskOffset = disk;
        AddRecordBytes(memory, def->FMemoryDataSize);
        AddRecordBytes(disk, def->FDiskDataSize);
    }
}

std::int32_t TKLDFieldDefs::GetMemoryRecordBufferSize() const
{
    // Adds up the sizes themselves and not the stored offsets, so it is right even before
    // RecalcFieldOffsets. It must start and step as that method does, or the last field would not
    // fit the buffer.
    std::int32_t size = NullFlagsSize();
    for (std::int32_t i = 0; i < GetCount(); ++i)
        AddRecordBytes(size, GetDef(i)->FMemoryDataSize);
    return size;
}

std::int32_t TKLDFieldDefs::GetDiskRecordBufferSize() const
{
    // The same sum over the disk sizes, where each BLOB counts as 6 bytes.
    std::int32_t size = NullFlagsSize();
    for (std::int32_t i = 0; i < GetCount(); ++i)
        AddRecordBytes(size, GetDef(i)->FDiskDataSize);
    return size;
}
