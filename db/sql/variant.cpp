/*
 * Holds one typed SQL value as raw bytes in the storage form of its base type, and reads, writes,
 * copies and streams it. The bytes sit in the object's inline room, in an allocated block it
 * frees, or in a buffer it is merely linked to, and nearly every method must respect which of the
 * three applies. Typed getters read the bytes directly when the type matches and convert into a
 * temporary buffer otherwise. Typed setters go through SetTyped, which converts the input to the
 * type already held. NULL is a separate flag, so a value can be NULL and still keep its type and
 * bytes.
 */
#include "db/sql/variant.h"

#include "db/sql/locale_services.h"
#include "db/sql/value_buffer.h"
#include "db/sql/value_conversion.h"
#include "db/storage/common/date_time.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/schema/stored_value.h"
#include "db/storage/common/stream.h"

#include <algorithm>
#include <cstring>

namespace {

[[noreturn]] void RaiseValueIsNull() { throw EKLDException(kErrValueNull); }

} // namespace

TKLDVariant::TKLDVariant(const TKLDVariant &Source) { Assign(Source, true); }

TKLDVariant &TKLDVariant::operator=(const TKLDVariant &Source)
{
    if (this != &Source)
        Assign(Source, true);
    return *this;
}

TKLDVariant::TKLDVariant(TKLDVariant &&Source) noexcept { MoveFrom(Source); }

TKLDVariant &TKLDVariant::operator=(TKLDVariant &&Source) noexcept
{
    // Self-assignment must be skipped here: FreeData would release the very data that MoveFrom
    // then reads.
    if (this != &Source) {
        FreeData();
        MoveFrom(Source);
    }
    return *this;
}

// Overwrites the fields without releasing what they held, so a caller whose object may own data
// calls FreeData first, as the move assignment does. The source ends as a NULL that keeps its
// type.
void TKLDVariant::MoveFrom(TKLDVariant &Source) noexcept
{
    FDataType = Source.FDataType;
    FDataSize = Source.FDataSize;
    FIsDataLinked = Source.FIsDataLinked;
    FIsNull = Source.FIsNull;
    // Inline bytes live inside the source object, so they are copied and the pointer is set to
    // this object's own room; taking the pointer would leave it aimed into the source. Allocated
    // and linked buffers change hands by pointer alone.
    if (Source.FPData == Source.FInline) {
        std::memcpy(FInline, Source.FInline, static_cast<std::size_t>(FDataSize));
        FPData = FInline;
    } else {
        FPData = Source.FPData;
    }
    // The source must forget the buffer, or its destructor would free a block that now belongs
    // here.
    Source.FPData = nullptr;
    Source.FDataSize = 0;
    Source.FIsDataLinked = false;
    Source.FIsNull = true;
}

TKLDVariant::~TKLDVariant() { FreeData(); }

// Leaves a NULL without data but does not touch FDataType, which SetTyped relies on when it
// converts new input to the old type. Inline and linked data are simply forgotten; an owned block
// goes back to the memory manager.
void TKLDVariant::FreeData()
{
    if (OwnsAllocated())
        MemoryManager().FreeAndNillMem(FPData);
    FPData = nullptr;
    FDataSize = 0;
    FIsDataLinked = false;
    FIsNull = true;
}

// Takes over Buffer without copying, so it must come from the engine's memory manager and must not
// be the block already held, which is freed first. The type is left for the caller to set.
void TKLDVariant::Adopt(void *Buffer, std::int32_t Size)
{
    FreeData();
    FPData = Buffer;
    FDataSize = Size;
    FIsNull = false;
}

// Stores a private copy of Size bytes and marks the value not NULL, leaving FDataType to the
// caller. Buffer may point into this object's current data, which decides the order of the steps
// below.
void TKLDVariant::KeepCopy(const void *Buffer, std::int32_t Size)
{
    if (Size <= kInline) {
        // The bytes pass through a local array because Buffer may lie in the block that FreeData
        // releases, or overlap FInline itself.
        unsigned char bytes[kInline];
        if (Size > 0)
            std::memcpy(bytes, Buffer, static_cast<std::size_t>(Size));
        FreeData();
        if (Size > 0)
            std::memcpy(FInline, bytes, static_cast<std::size_t>(Size));
        FPData = FInline;
    } else if (OwnsAllocated() && FDataSize == Size) {
        // A value bound again and again keeps its length: its block serves.
        if (FPData != Buffer)
            std::memmove(FPData, Buffer, static_cast<std::size_t>(Size));
    } else {
        // Allocating and copying come before FreeData, so a Buffer inside the old block is still
        // readable, and a failed allocation leaves the old value whole.
        void *copy = MemoryManager().GetMem(Size);
        std::memcpy(copy, Buffer, static_cast<std::size_t>(Size));
        FreeData();
        FPData = copy;
    }
    FDataSize = Size;
    FIsNull = false;
}

void TKLDVariant::Clear(TKLDBaseFieldType DataType)
{
    FreeData();
    FDataType = DataType;
}

// Sets the flag alone: type, buffer and size stay, so a later SetTyped of the same fixed-size type
// can write into the same bytes.
void TKLDVariant::SetNull() { FIsNull = true; }

void TKLDVariant::SetDataType(TKLDBaseFieldType DataType)
{
    // A NULL has nothing to convert, so it just changes type; Clear also drops bytes that SetNull
    // had left behind.
    if (IsNull()) {
        Clear(DataType);
        return;
    }
    try {
        Cast(DataType);
    } catch (const std::exception &) {
        // A value that cannot take the new type becomes a NULL of it.
        Clear(DataType);
    }
}

// Makes this value equal to Source in type, NULL flag and bytes. With CopyDataFlag False it only
// points at Source's buffer, which must then outlive this link and stay in place.
void TKLDVariant::Assign(const TKLDVariant &Source, bool CopyDataFlag)
{
    if (this == &Source)
        return;
    const std::int32_t size = Source.FDataSize;
    if (Source.FPData && CopyDataFlag && (size == 4 || size == 8) && !OwnsAllocated()) {
        // A number of 4 or 8 bytes, with nothing to free: read whole, then
        // written into the inline room.
        if (size == 4) {
            // Source may be linked to this object's own inline room, so the number goes through a
            // local rather than a direct copy between possibly overlapping bytes.
            std::uint32_t bytes;
            std::memcpy(&bytes, Source.FPData, sizeof bytes);
            std::memcpy(FInline, &bytes, sizeof bytes);
        } else {
            std::uint64_t bytes;
            std::memcpy(&bytes, Source.FPData, sizeof bytes);
            std::memcpy(FInline, &bytes, sizeof bytes);
        }
        FPData = FInline;
        FIsDataLinked = false;
        FDataSize = size;
    } else if (Source.FPData && CopyDataFlag) {
        KeepCopy(Source.FPData, Source.FDataSize);
    } else {
        // What Clear would leave, then the link: values are linked over and
        // over as statements run.
        if (OwnsAllocated())
            MemoryManager().FreeAndNillMem(FPData);
        FPData = Source.FPData;
        FIsDataLinked = Source.FPData != nullptr;
        FDataSize = Source.FDataSize;
    }
    FDataType = Source.FDataType;
    // This must follow the copy: KeepCopy clears the NULL flag, while a source that is NULL but
    // still has bytes has to arrive here as NULL.
    FIsNull = Source.FIsNull;
}

// Sets bytes and type together, without conversion. When linking, Buffer stays the caller's and
// must outlive the link; the value counts as not NULL either way.
void TKLDVariant::SetData(const void *Buffer, std::int32_t Size, TKLDBaseFieldType DataType,
                          bool CopyDataFlag)
{
    if (!CopyDataFlag) {
        // What Clear(DataType) would leave, then the link.
        if (OwnsAllocated())
            MemoryManager().FreeAndNillMem(FPData);
        FPData = const_cast<void *>(Buffer);
        FDataSize = Size;
        FIsDataLinked = true;
        FIsNull = false;
        FDataType = DataType;
        return;
    }
    // Data of the same length is overwritten in place, inline or allocated. Linked data is
    // excluded because writing there would change a buffer that belongs to someone else.
    if (FPData && !FIsDataLinked && FDataSize == Size) {
        if (Size > 0 && FPData != Buffer)
            std::memmove(FPData, Buffer, static_cast<std::size_t>(Size));
    } else {
        KeepCopy(Buffer, Size);
    }
    FDataType = DataType;
    FIsNull = false;
}

// Returns False when there is no value to hand over, and then a NULL leaves Buffer untouched. A
// MaxSize of -1 means no limit; a value larger than MaxSize passes only if it is text whose
// characters fit.
bool TKLDVariant::CopyDataToAddress(void *Buffer, std::int32_t MaxSize) const
{
    if (IsNull())
        return false;
    if (MaxSize != -1 && FDataSize > MaxSize)
        return CopyTextToSmallerAddress(Buffer, MaxSize);
    if (IsStringDataType() && FDataSize <= 1)
        return false;
    std::memcpy(Buffer, FPData, static_cast<std::size_t>(FDataSize));
    return true;
}

// Expects FDataSize to exceed MaxSize, as its caller has checked. For example, 20 stored bytes
// starting with "abc" and a zero, with MaxSize 5: used stops at 3, becomes 4 with the terminator,
// 4 bytes are copied and 1 is cleared.
bool TKLDVariant::CopyTextToSmallerAddress(void *Buffer, std::int32_t MaxSize) const
{
    // A text read from a column wider than the target carries that
    // column's padding after its terminator: only its characters and the
    // terminator have to fit, and the rest of the target is cleared.
    if (!IsStringDataType())
        throw EKLDException(kErrBufferSizeExceeded);
    const auto *text = static_cast<const unsigned char *>(FPData);
    const std::int32_t unit = IsWideStringDataType() ? 2 : 1;
    std::int32_t used = 0;
    // A wide character ends the text only when both its bytes are zero, since one zero byte is
    // common in ordinary wide characters.
    while (used + unit <= FDataSize && (text[used] != 0 || (unit == 2 && text[used + 1] != 0)))
        used += unit;
    // Counts the terminator in. Text without one is capped at FDataSize, which is above MaxSize,
    // so it raises below instead of being cut short.
    used = std::min(used + unit, FDataSize);
    if (used > MaxSize)
        throw EKLDException(kErrBufferSizeExceeded);
    std::memmove(Buffer, text, static_cast<std::size_t>(used));
    std::memset(static_cast<unsigned char *>(Buffer) + used, 0, static_cast<std::size_t>(MaxSize - used));
    // With only the terminator copied the text is empty: the target has been cleared, but the
    // answer is False.
    return used > unit;
}

// Derives the length from the stored size, not by looking for the terminator: "abc" gives 4 - 1 =
// 3 in 8-bit form and 8 / 2 - 1 = 3 in wide form. Padding after the terminator is therefore
// counted too.
std::int32_t TKLDVariant::StrLen() const
{
    if (!IsStringDataType() || IsNull())
        return -1;
    return IsWideStringDataType() ? FDataSize / 2 - 1 : FDataSize - 1;
}

// ---------------------------------------------------------------- stream form

void TKLDVariant::SaveToStream(TKLDStream &Stream) const
{
    WriteValueToStream(Stream, FDataType, FIsNull, FPData, FPData ? FDataSize : 0);
}

void TKLDVariant::LoadFromStream(TKLDStream &Stream)
{
    // Clearing first and reading into locals means that a read which raises leaves a NULL of
    // unknown type, not a half-filled value.
    Clear(bftUnknown);
    TKLDBaseFieldType type = bftUnknown;
    bool null = true;
    unsigned char *data = nullptr;
    std::int32_t size = 0;
    ReadValueFromStream(Stream, type, null, data, size);
    FDataType = type;
    if (null)
        return;
    // The buffer the reader returned is taken over without a copy.
    FPData = data;
    FDataSize = size;
    FIsNull = false;
}

// ---------------------------------------------------------------- typed access

template <typename R, typename Use> R TKLDVariant::ReadAs(TKLDBaseFieldType T, Use &&Read) const
{
    if (FDataType == T)
        return Read(FPData, FDataSize);
    TKLDValueBuffer converted;
    ConvertValueBuffer(FPData, FDataSize, FDataType, T, converted);
    return Read(converted.Data, converted.Size);
}

// Raises on NULL, unlike the string getters, which return an empty string. The bytes are copied
// out because the buffer need not be aligned for N.
template <typename N> N TKLDVariant::GetFixed(TKLDBaseFieldType T) const
{
    if (IsNull())
        RaiseValueIsNull();
    return ReadAs<N>(T, [](const void *P, std::int32_t) {
        N v;
        std::memcpy(&v, P, sizeof v);
        return v;
    });
}

// The held type wins over T: setting the text "42" on a bftSignedInt32 value stores the 4-byte
// number 42. Only a value of type bftUnknown takes T as its own type.
void TKLDVariant::SetTyped(TKLDBaseFieldType T, const void *Buffer, std::int32_t Size)
{
    // Fixed-size types have one length per type, so the bytes are replaced in place, even when the
    // value is currently NULL. Text varies in length and linked data is not ours to write, so both
    // go on.
    if (FDataType == T && FPData && !IsStringDataType() && !FIsDataLinked) {
        std::memcpy(FPData, Buffer, static_cast<std::size_t>(Size));
        FIsNull = false;
        return;
    }
    // Text of nothing but its terminator, 1 byte or 2 for wide, counts as empty and is stored as
    // NULL, whatever type is held.
    const bool empty = IsStringFieldType(T) && Size <= (IsWideStringFieldType(T) ? 2 : 1);
    // Without a conversion the old data may take the new bytes in place.
    if (FDataType == T && !empty) {
        KeepCopy(Buffer, Size);
        return;
    }
    // The old data goes first: a conversion that fails leaves a NULL.
    FreeData();
    if (FDataType == bftUnknown)
        FDataType = T;
    if (empty)
        return;
    // Reached with equal types only when the type was unknown until just now; no conversion is
    // needed then.
    if (FDataType == T) {
        KeepCopy(Buffer, Size);
        return;
    }
    TKLDValueBuffer converted;
    ConvertValueBuffer(Buffer, Size, T, FDataType, converted);
    KeepCopy(converted.Data, converted.Size);
}

std::int8_t TKLDVariant::AsShortint() const { return GetFixed<std::int8_t>(bftSignedInt8); }
std::int16_t TKLDVariant::AsSmallint() const { return GetFixed<std::int16_t>(bftSignedInt16); }
std::int32_t TKLDVariant::AsInteger() const { return GetFixed<std::int32_t>(bftSignedInt32); }
std::int64_t TKLDVariant::AsInt64() const
{
    // Joins, groups and IN lists read whole numbers of every width here: a
    // narrower one widens from its bytes, as the general conversion would.
    std::int64_t value;
    // NULL skips the shortcut so that GetFixed raises for it; types that ReadWholeNumber does not
    // accept take the general conversion as well.
    if (!IsNull() && ReadWholeNumber(FDataType, FPData, FDataSize, value))
        return value;
    return GetFixed<std::int64_t>(bftSignedInt64);
}
std::uint8_t TKLDVariant::AsByte() const { return GetFixed<std::uint8_t>(bftUnsignedInt8); }
std::uint16_t TKLDVariant::AsWord() const { return GetFixed<std::uint16_t>(bftUnsignedInt16); }
std::uint32_t TKLDVariant::AsCardinal() const { return GetFixed<std::uint32_t>(bftUnsignedInt32); }
float TKLDVariant::AsSingle() const { return GetFixed<float>(bftSingle); }
double TKLDVariant::AsDouble() const { return GetFixed<double>(bftDouble); }
std::int32_t TKLDVariant::AsKLDDate() const
{
    // A day typed the program's way ("05/03/2024") has no digit third, so the
    // cast reads it only as the program's date: read here without the layers
    // of the general cast, which still reads every other text and raises.
    if (!IsNull() && FPData && (FDataType == bftChar || FDataType == bftVarchar)) {
        const char *s = static_cast<const char *>(FPData);
        const std::string_view text =
            FDataSize < 0 ? std::string_view(s) : std::string_view(s, strnlen(s, static_cast<std::size_t>(FDataSize)));
        double day;
        // In "05/03/2024" the third character is "/", so the text is tried here; in "2024-03-05"
        // it is the digit "2", so it goes straight to the general cast.
        if (text.size() >= 3 && !(text[2] >= '0' && text[2] <= '9') && KLDTryTextToDate(text, day))
            return DateTimeToKLDDate(day);
    }
    return GetFixed<std::int32_t>(bftDate);
}
std::int32_t TKLDVariant::AsKLDTime() const { return GetFixed<std::int32_t>(bftTime); }
TKLDDateTime TKLDVariant::AsKLDDateTime() const { return GetFixed<TKLDDateTime>(bftDateTime); }
// A time of day alone has the no-date as its date: the platform puts it on its day 0.
double TKLDVariant::AsTDate() const
{
    const std::int32_t date = AsKLDDate();
    return date == KLDNoDate ? 0.0 : KLDDateToDateTime(date);
}

double TKLDVariant::AsTTime() const { return KLDTimeToDateTime(AsKLDTime()); }

double TKLDVariant::AsTDateTime() const
{
    const TKLDDateTime v = AsKLDDateTime();
    // KLDNoDate is a sentinel and not a day number, so a value without a date is converted from
    // its time part alone.
    return v.Date == KLDNoDate ? KLDTimeToDateTime(v.Time) : KLDDateTimeToDateTime(v);
}
// A logical is stored in 16 bits, and every nonzero pattern reads as True, not just the 0xFFFF
// that SetAsBoolean writes.
bool TKLDVariant::AsBoolean() const { return GetFixed<std::uint16_t>(bftLogical) != 0; }
double TKLDVariant::AsCurrency() const { return GetFixed<double>(bftCurrency); }

long double TKLDVariant::AsExtended() const
{
    if (IsNull())
        RaiseValueIsNull();
    return ReadAs<long double>(bftExtended, [](const void *P, std::int32_t) {
        long double v = 0;
        // The stored form is 10 bytes while long double is usually padded to more, so GetFixed,
        // which copies sizeof bytes, would read past the end. Starting from zero covers what the
        // copy does not fill.
        std::memcpy(&v, P, 10);
        return v;
    });
}

// NULL reads as an empty string without raising. As setters store empty text as NULL, an empty
// string still comes back empty.
std::string TKLDVariant::AsAnsiString() const
{
    if (IsNull())
        return {};
    // A BLOB reads as its bytes, less the zero byte that text gave it.
    if (FDataType == bftBlob) {
        std::string bytes(static_cast<const char *>(FPData), static_cast<std::size_t>(FDataSize));
        if (!bytes.empty() && bytes.back() == '\0')
            bytes.pop_back();
        return bytes;
    }
    if (FDataType == bftVarchar)
        return AnsiTextOfBuffer(FPData, FDataSize);
    return ConvertValueToAnsiText(FPData, FDataSize, FDataType);
}

std::u16string TKLDVariant::AsWideString() const
{
    if (IsNull())
        return {};
    return ReadAs<std::u16string>(bftWideVarchar, WideTextOfBuffer);
}

void TKLDVariant::SetAsShortint(std::int8_t Value) { SetTyped(bftSignedInt8, &Value, 1); }
void TKLDVariant::SetAsSmallint(std::int16_t Value) { SetTyped(bftSignedInt16, &Value, 2); }
void TKLDVariant::SetAsInteger(std::int32_t Value) { SetTyped(bftSignedInt32, &Value, 4); }
void TKLDVariant::SetAsInt64(std::int64_t Value) { SetTyped(bftSignedInt64, &Value, 8); }
void TKLDVariant::SetAsByte(std::uint8_t Value) { SetTyped(bftUnsignedInt8, &Value, 1); }
void TKLDVariant::SetAsWord(std::uint16_t Value) { SetTyped(bftUnsignedInt16, &Value, 2); }
void TKLDVariant::SetAsCardinal(std::uint32_t Value) { SetTyped(bftUnsignedInt32, &Value, 4); }
void TKLDVariant::SetAsSingle(float Value) { SetTyped(bftSingle, &Value, 4); }
void TKLDVariant::SetAsDouble(double Value) { SetTyped(bftDouble, &Value, 8); }
// Passes the 10 significant bytes without the padding of long double, matching what AsExtended
// reads.
void TKLDVariant::SetAsExtended(long double Value) { SetTyped(bftExtended, &Value, 10); }
void TKLDVariant::SetAsKLDDate(std::int32_t Value) { SetTyped(bftDate, &Value, 4); }
void TKLDVariant::SetAsKLDTime(std::int32_t Value) { SetTyped(bftTime, &Value, 4); }
void TKLDVariant::SetAsKLDDateTime(TKLDDateTime Value) { SetTyped(bftDateTime, &Value, 8); }
void TKLDVariant::SetAsTDate(double Value) { SetAsKLDDate(DateTimeToKLDDate(Value)); }
void TKLDVariant::SetAsTTime(double Value) { SetAsKLDTime(DateTimeToKLDTime(Value)); }
void TKLDVariant::SetAsTDateTime(double Value) { SetAsKLDDateTime(DateTimeToKLDDateTime(Value)); }
void TKLDVariant::SetAsCurrency(double Value) { SetTyped(bftCurrency, &Value, 8); }

void TKLDVariant::SetAsBoolean(bool Value)
{
    const std::uint16_t stored = Value ? 0xFFFF : 0;
    SetTyped(bftLogical, &stored, 2);
}

void TKLDVariant::SetAsAnsiString(const std::string &Value)
{
    // The size includes the terminator that c_str supplies, so "abc" passes 4 bytes and an empty
    // string passes 1, which SetTyped turns into NULL.
    SetTyped(bftVarchar, Value.c_str(), static_cast<std::int32_t>(Value.size() + 1));
}

void TKLDVariant::SetAsWideString(const std::u16string &Value)
{
    // Sizes are in bytes: "abc" with its terminator is (3 + 1) * 2 = 8.
    SetTyped(bftWideVarchar, Value.c_str(), static_cast<std::int32_t>((Value.size() + 1) * 2));
}

// ---------------------------------------------------------------- platform variant

Variant TKLDVariant::AsVariant() const
{
    if (IsNull())
        return Variant::Null();
    switch (FDataType) {
    case bftChar:
    case bftVarchar:
    case bftBlob: return Variant(AsAnsiString());
    case bftWideChar:
    case bftWideVarchar: return Variant(AsWideString());
    case bftSignedInt8: return Variant(AsShortint());
    case bftSignedInt16: return Variant(AsSmallint());
    case bftSignedInt32: return Variant(AsInteger());
    case bftSignedInt64: return Variant(AsInt64());
    case bftUnsignedInt8: return Variant(AsByte());
    case bftUnsignedInt16: return Variant(AsWord());
    case bftUnsignedInt32: return Variant(AsCardinal());
    case bftSingle:
    case bftDouble:
    case bftExtended: return Variant(AsDouble());
    case bftDate: return Variant::Date(AsTDate());
    case bftTime: return Variant::Date(AsTTime());
    case bftDateTime: return Variant::Date(AsTDateTime());
    case bftLogical: return Variant(AsBoolean());
    case bftCurrency: return Variant(AsCurrency());
    default:
        throw EKLDException(kErrUnsupportedVariantTypeInAsVariant, {BaseFieldTypeToSqlName(FDataType)});
    }
}

// Goes through the typed setters, so the value is converted to the type already held and may raise
// if it does not fit. Empty and Null only set the NULL flag and keep that type.
void TKLDVariant::SetAsVariant(const Variant &Value)
{
    const std::uint16_t type = Value.VarType();
    switch (type) {
    case varEmpty:
    case varNull: SetNull(); return;
    case varSmallint: SetAsSmallint(static_cast<std::int16_t>(Value.AsInt64())); return;
    case varInteger: SetAsInteger(static_cast<std::int32_t>(Value.AsInt64())); return;
    case varSingle: SetAsSingle(static_cast<float>(Value.AsDouble())); return;
    case varDouble: SetAsDouble(Value.AsDouble()); return;
    case varCurrency: SetAsCurrency(Value.AsDouble()); return;
    // A platform date carries day and time in one double, so it enters as a date-time; a value
    // already typed as date or time gets it through the conversion in SetTyped.
    case varDate: SetAsTDateTime(Value.AsDouble()); return;
    case varOleStr:
    case varUString: SetAsWideString(Value.AsWideString()); return;
    case varBoolean: SetAsBoolean(Value.AsBoolean()); return;
    case varShortInt: SetAsShortint(static_cast<std::int8_t>(Value.AsInt64())); return;
    case varByte: SetAsByte(static_cast<std::uint8_t>(Value.AsInt64())); return;
    case varWord: SetAsWord(static_cast<std::uint16_t>(Value.AsInt64())); return;
    case varLongWord: SetAsCardinal(static_cast<std::uint32_t>(Value.AsInt64())); return;
    case varInt64: SetAsInt64(Value.AsInt64()); return;
    default:
        // The 8-bit string and the string-like kinds next to it.
        if (type >= varString && type <= varString + 31) {
            SetAsAnsiString(Value.AsString());
            return;
        }
        throw EKLDException(kErrUnsupportedVariantTypeInSetAsVariant, {std::to_string(type)});
    }
}
