#include "db/storage/common/field_types.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "platform/locale/wide_case.h"

#include <cstring>

std::int32_t GetBaseFieldTypeDataSize(TKLDBaseFieldType BaseFieldType, std::int32_t Length)
{
    switch (BaseFieldType) {
    case bftChar:
    case bftVarchar:
    case bftBytes:
    case bftVarBytes:
        return Length + 1;
    case bftWideChar:
    case bftWideVarchar:
        return (Length + 1) * 2;
    case bftSignedInt8:
    case bftUnsignedInt8:
        return 1;
    case bftSignedInt16:
    case bftUnsignedInt16:
    case bftLogical:
        return 2;
    case bftSignedInt32:
    case bftUnsignedInt32:
    case bftSingle:
    case bftDate:
    case bftTime:
        return 4;
    case bftSignedInt64:
    case bftDouble:
    case bftDateTime:
    case bftCurrency:
        return 8;
    case bftExtended:
    case bftBlob:
    case bftClob:
    case bftWideClob:
        return 10;
    case bftUnknown:
    case bftBFile:
        break;
    }
    throw EKLDException(kErrUnknownDataTypeInGetBaseFieldTypeDataSize, {BaseFieldTypeToSqlName(BaseFieldType)});
}

void AllocAndCopyData(TKLDBaseFieldType BaseFieldType, const void *Source, void *&Buffer,
                      std::int32_t &Size)
{
    Buffer = nullptr;
    Size = 0;
    std::int32_t size;
    try {
        std::int32_t length = 0;
        if (BaseFieldType == bftChar || BaseFieldType == bftVarchar)
            length = static_cast<std::int32_t>(std::strlen(static_cast<const char *>(Source)));
        else if (BaseFieldType == bftWideChar || BaseFieldType == bftWideVarchar)
            length = static_cast<std::int32_t>(
                std::char_traits<char16_t>::length(static_cast<const char16_t *>(Source)));
        size = GetBaseFieldTypeDataSize(BaseFieldType, length);
        Buffer = MemoryManager().GetMem(size);
    } catch (const EKLDException &) {
        // An unknown type or a refused allocation gives no buffer and no error.
        Buffer = nullptr;
        return;
    }
    std::memcpy(Buffer, Source, static_cast<std::size_t>(size));
    Size = size;
}

std::u16string KLDWideUpperCase(std::u16string_view Text) { return platform::UpperCaseUtf16(Text); }
std::u16string KLDWideLowerCase(std::u16string_view Text) { return platform::LowerCaseUtf16(Text); }
