/*
 * Copies single field values between a record's memory buffer and a caller's buffer, keeping the
 * null flags in step. Four types are narrower or wider in the record than in the caller's buffer
 * and are converted both ways; the rest are copied byte for byte. Both directions rely on
 * FMemoryOffset, so the field offsets must have been laid out first.
 */
#include "db/storage/schema/record_field_access.h"
#include "db/storage/common/bits_array.h"

#include "db/storage/common/exception.h"
#include "db/storage/schema/field_defs.h"

#include <cfloat>
#include <cstring>

static_assert(LDBL_MANT_DIG == 64, "Extended fields need the 80-bit long double");

namespace {

const TKLDFieldDef &CheckedField(std::int32_t FieldNo, const TKLDFieldDefs &FieldDefs, const TKLDNativeError &Error)
{
    if (FieldNo < 0 || FieldNo >= FieldDefs.GetCount())
        throw EKLDException(Error, {FieldNo, FieldDefs.GetCount()});
    return *FieldDefs.GetDef(FieldNo);
}

// Char, string and GUID values that begin with a zero character count as empty, and the setter
// stores them as NULL.
bool IsEmptyCharValue(TKLDAdvancedFieldType Type, const void *Buffer)
{
    switch (Type) {
    case aftChar:
    case aftString:
    case aftGuid:
        return *static_cast<const char *>(Buffer) == 0;
    case aftWideChar:
    case aftWideString: {
        char16_t first;
        std::memcpy(&first, Buffer, sizeof first);
        return first == 0;
    }
    default:
        return false;
    }
}

} // namespace

// Returns false for a NULL field and leaves Buffer untouched.
bool GetFieldDataFromRecordBuffer(std::int32_t FieldNo, const TKLDFieldDefs &FieldDefs,
                                  void *Buffer, const unsigned char *RecordBuffer)
{
    if (!RecordBuffer)
        throw EKLDException(kErrNilPointerInGetFieldDataFromRecordBuffer);
    const TKLDFieldDef &f = CheckedField(FieldNo, FieldDefs, kErrInvalidFieldNumberInGetFieldDataFromRecordBuffer);
    if (IsBitSet(FieldNo, RecordBuffer))
        return false;
    // A null Buffer makes the call a plain test for NULL. For a BLOB field only that answer is
    // given, and nothing is copied.
    if (!Buffer || IsBLOBAdvancedFieldType(f.FAdvancedFieldType))
        return true;
    const unsigned char *data = RecordBuffer + f.FMemoryOffset;
    switch (f.FAdvancedFieldType) {
    case aftShortint: {
        // Going through int8_t keeps the sign: the byte 0xFF becomes -1, not 255.
        const auto value = static_cast<std::int16_t>(static_cast<std::int8_t>(data[0]));
        std::memcpy(Buffer, &value, sizeof value);
        break;
    }
    case aftCardinal: {
        std::uint32_t u;
        std::memcpy(&u, data, sizeof u);
        // Widened to 64 bits because the upper half of the unsigned range does not fit a signed
        // 32-bit integer.
        const std::int64_t value = u;
        std::memcpy(Buffer, &value, sizeof value);
        break;
    }
    case aftSingle: {
        float s;
        std::memcpy(&s, data, sizeof s);
        const double value = s;
        std::memcpy(Buffer, &value, sizeof value);
        break;
    }
    case aftExtended: {
        long double e = 0;
        // Only 10 bytes belong to the field; sizeof(long double) can be larger through padding,
        // and copying that much would reach into the next field.
        std::memcpy(&e, data, 10);
        const auto value = static_cast<double>(e);
        std::memcpy(Buffer, &value, sizeof value);
        break;
    }
    default:
        std::memcpy(Buffer, data, static_cast<std::size_t>(f.FMemoryDataSize));
    }
    return true;
}

void SetFieldDataToRecordBuffer(std::int32_t FieldNo, const TKLDFieldDefs &FieldDefs,
                                const void *Buffer, unsigned char *RecordBuffer)
{
    const TKLDFieldDef &f = CheckedField(FieldNo, FieldDefs, kErrInvalidFieldNumberInSetFieldDataToRecordBuffer);
    if (!Buffer || IsEmptyCharValue(f.FAdvancedFieldType, Buffer)) {
        // Only the flag changes; the field's data bytes keep their old contents.
        SetBitInBuffer(true, FieldNo, RecordBuffer);
        return;
    }
    // The field may have been NULL until now, and a flag left set would hide the new value from
    // the getter.
    SetBitInBuffer(false, FieldNo, RecordBuffer);
    unsigned char *data = RecordBuffer + f.FMemoryOffset;
    switch (f.FAdvancedFieldType) {
    case aftShortint: {
        std::int16_t value;
        std::memcpy(&value, Buffer, sizeof value);
        // Keeps the low byte, so -128 to 127 read back unchanged, while 300 (0x12C) would be
        // stored as 0x2C, or 44.
        data[0] = static_cast<unsigned char>(value & 0xFF);
        break;
    }
    case aftCardinal: {
        std::int64_t value;
        std::memcpy(&value, Buffer, sizeof value);
        // Keeps the low 32 bits: 4294967295 survives, 4294967296 becomes 0.
        const auto low = static_cast<std::uint32_t>(value);
        std::memcpy(data, &low, sizeof low);
        break;
    }
    case aftSingle: {
        double value;
        std::memcpy(&value, Buffer, sizeof value);
        const auto s = static_cast<float>(value);
        std::memcpy(data, &s, sizeof s);
        break;
    }
    case aftExtended: {
        double value;
        std::memcpy(&value, Buffer, sizeof value);
        const long double e = value;
        std::memcpy(data, &e, 10);
        break;
    }
    default:
        // Buffer must supply FMemoryDataSize bytes. BLOB fields come here too, so unlike the
        // getter this copies their in-memory bytes.
        std::memcpy(data, Buffer, static_cast<std::size_t>(f.FMemoryDataSize));
    }
}

bool BuffersEqual(const void *Buffer1, const void *Buffer2, std::int32_t Size)
{
    if (!Buffer1)
        throw EKLDException(kErrNilPointerInBuffersEqual);
    if (!Buffer2)
        throw EKLDException(kErrNilPointerInBuffersEqual2);
    // A comparison of raw bytes: floating-point 0.0 and -0.0 differ, and a Size of 0 gives true.
    return std::memcmp(Buffer1, Buffer2, static_cast<std::size_t>(Size)) == 0;
}
