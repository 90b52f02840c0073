#include "db/storage/schema/constraint_defs.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/stream.h"

namespace {

// A name written as a count one above its length, then its own length byte and
// characters: the count is one byte for NOT NULL and CHECK, four for UNIQUE
// and PRIMARY KEY.
template <typename Count>
void WriteCountedName(std::string_view Name, TKLDStream &Stream, int CountCode, int TextCode)
{
    constexpr std::size_t limit = sizeof(Count) == 1 ? TKLDColumnConstraintDef::MaxNameLength
                                                     : KLDMaxShortStringLength;
    if (Name.size() > limit)
        throw EKLDException(CountCode, "Name too long to be stored: '%s'", {Name});
    const auto count = static_cast<Count>(Name.size() + 1);
    unsigned char bytes[256];
    bytes[0] = static_cast<unsigned char>(Name.size());
    Name.copy(reinterpret_cast<char *>(bytes + 1), Name.size());
    WriteBufferToStream(&count, sizeof(Count), Stream, CountCode);
    WriteBufferToStream(bytes, static_cast<std::int64_t>(count), Stream, TextCode);
}

template <typename Count>
std::string ReadCountedName(TKLDStream &Stream, int CountCode, int TextCode)
{
    Count count = 0;
    ReadBufferFromStream(&count, sizeof(Count), Stream, CountCode);
    if (static_cast<std::int64_t>(count) < 1 || static_cast<std::int64_t>(count) > 256)
        throw EKLDException(CountCode, "Invalid stored name length %d", {count});
    unsigned char bytes[256];
    ReadBufferFromStream(bytes, static_cast<std::int64_t>(count), Stream, TextCode);
    if (bytes[0] != count - 1)
        throw EKLDException(TextCode, "Invalid stored name length %d", {bytes[0]});
    return std::string(reinterpret_cast<const char *>(bytes + 1), bytes[0]);
}

template <typename T> void WriteValue(const T &Value, TKLDStream &Stream, int NativeErrorCode)
{
    WriteBufferToStream(&Value, sizeof(T), Stream, NativeErrorCode);
}

template <typename T> void ReadValue(T &Value, TKLDStream &Stream, int NativeErrorCode)
{
    ReadBufferFromStream(&Value, sizeof(T), Stream, NativeErrorCode);
}

} // namespace

void TKLDConstraintDef::Assign(const TKLDMetaObjectDef &Source)
{
    TKLDMetaObjectDef::Assign(Source);
    FConstraintType = dynamic_cast<const TKLDConstraintDef &>(Source).FConstraintType;
}

// ---------------------------------------------------------------------------

void TKLDColumnConstraintDef::SetNames(std::string_view ColumnName, std::string_view TableName,
                                       std::string_view SchemaName)
{
    FColumnName = std::string(ColumnName.substr(0, MaxNameLength));
    FTableName = std::string(TableName.substr(0, MaxNameLength));
    FSchemaName = std::string(SchemaName.substr(0, MaxNameLength));
}

void TKLDColumnConstraintDef::Assign(const TKLDMetaObjectDef &Source)
{
    const auto &src = dynamic_cast<const TKLDColumnConstraintDef &>(Source);
    TKLDConstraintDef::Assign(src);
    FTableSchemaName = src.FTableSchemaName;
    FTableSchemaObjectID = src.FTableSchemaObjectID;
    FTableName = src.FTableName;
    FTableObjectID = src.FTableObjectID;
    FColumnName = src.FColumnName;
    FColumnObjectID = src.FColumnObjectID;
}

void TKLDColumnConstraintDef::LoadColumnPart(TKLDStream &Stream, const Codes &Codes)
{
    TKLDMetaObjectDef::LoadFromStream(Stream);
    ReadValue(FTableSchemaObjectID, Stream, Codes.IDs[0]);
    ReadValue(FTableObjectID, Stream, Codes.IDs[1]);
    ReadValue(FColumnObjectID, Stream, Codes.IDs[2]);
    FTableSchemaName = ReadCountedName<std::uint8_t>(Stream, Codes.Names[0][0], Codes.Names[0][1]);
    FTableName = ReadCountedName<std::uint8_t>(Stream, Codes.Names[1][0], Codes.Names[1][1]);
    FColumnName = ReadCountedName<std::uint8_t>(Stream, Codes.Names[2][0], Codes.Names[2][1]);
}

void TKLDColumnConstraintDef::SaveColumnPart(TKLDStream &Stream, const Codes &Codes) const
{
    TKLDMetaObjectDef::SaveToStream(Stream);
    WriteValue(FTableSchemaObjectID, Stream, Codes.IDs[0]);
    WriteValue(FTableObjectID, Stream, Codes.IDs[1]);
    WriteValue(FColumnObjectID, Stream, Codes.IDs[2]);
    WriteCountedName<std::uint8_t>(FTableSchemaName, Stream, Codes.Names[0][0], Codes.Names[0][1]);
    WriteCountedName<std::uint8_t>(FTableName, Stream, Codes.Names[1][0], Codes.Names[1][1]);
    WriteCountedName<std::uint8_t>(FColumnName, Stream, Codes.Names[2][0], Codes.Names[2][1]);
}

// ---------------------------------------------------------------------------

void TKLDConstraintDefNotNull::LoadFromStream(TKLDStream &Stream)
{
    LoadColumnPart(Stream, {{10249, 10250, 10251}, {{10252, 10253}, {10254, 10255}, {10256, 10257}}});
}

void TKLDConstraintDefNotNull::SaveToStream(TKLDStream &Stream) const
{
    SaveColumnPart(Stream, {{10240, 10241, 10242}, {{10243, 10244}, {10245, 10246}, {10247, 10248}}});
}

void TKLDConstraintDefCheck::Assign(const TKLDMetaObjectDef &Source)
{
    const auto &src = dynamic_cast<const TKLDConstraintDefCheck &>(Source);
    TKLDColumnConstraintDef::Assign(src);
    FMinValue = src.FMinValue;
    FMaxValue = src.FMaxValue;
}

void TKLDConstraintDefCheck::LoadFromStream(TKLDStream &Stream)
{
    LoadColumnPart(Stream, {{10230, 10231, 10232}, {{10233, 10234}, {10235, 10236}, {10237, 10238}}});
    FMinValue.LoadFromStream(Stream);
    FMaxValue.LoadFromStream(Stream);
}

void TKLDConstraintDefCheck::SaveToStream(TKLDStream &Stream) const
{
    SaveColumnPart(Stream, {{10227, 10228, 10229}, {{10221, 10222}, {10223, 10224}, {10225, 10226}}});
    FMinValue.SaveToStream(Stream);
    FMaxValue.SaveToStream(Stream);
}

// ---------------------------------------------------------------------------

void TKLDConstraintDefUnique::Assign(const TKLDMetaObjectDef &Source)
{
    const auto &src = dynamic_cast<const TKLDConstraintDefUnique &>(Source);
    TKLDConstraintDef::Assign(src);
    Columns = src.Columns;
    FTableSchemaName = src.FTableSchemaName;
    FTableSchemaObjectID = src.FTableSchemaObjectID;
    FTableName = src.FTableName;
    FTableObjectID = src.FTableObjectID;
    FIndexName = src.FIndexName;
    FIndexObjectID = src.FIndexObjectID;
}

void TKLDConstraintDefUnique::LoadFromStream(TKLDStream &Stream)
{
    TKLDMetaObjectDef::LoadFromStream(Stream);
    ReadValue(FTableSchemaObjectID, Stream, 30303);
    ReadValue(FTableObjectID, Stream, 30304);
    ReadValue(FIndexObjectID, Stream, 30317);
    FTableSchemaName = ReadCountedName<std::int32_t>(Stream, 30305, 30306);
    FTableName = ReadCountedName<std::int32_t>(Stream, 30307, 30308);
    FIndexName = ReadCountedName<std::int32_t>(Stream, 30321, 30322);
    std::int32_t count = 0;
    ReadValue(count, Stream, 30309);
    if (count < 0)
        throw EKLDException(kErrInvalidConstraintColumnCount, {count});
    Columns.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        TKLDConstraintColumn column;
        ReadValue(column.ColumnObjectID, Stream, 30310);
        column.ColumnName = ReadCountedName<std::int32_t>(Stream, 30311, 30312);
        Columns.push_back(std::move(column));
    }
}

void TKLDConstraintDefUnique::SaveToStream(TKLDStream &Stream) const
{
    TKLDMetaObjectDef::SaveToStream(Stream);
    WriteValue(FTableSchemaObjectID, Stream, 30313);
    WriteValue(FTableObjectID, Stream, 30314);
    WriteValue(FIndexObjectID, Stream, 30318);
    WriteCountedName<std::int32_t>(FTableSchemaName, Stream, 30315, 30316);
    WriteCountedName<std::int32_t>(FTableName, Stream, 30317, 30318);
    WriteCountedName<std::int32_t>(FIndexName, Stream, 30323, 30324);
    WriteValue(static_cast<std::int32_t>(Columns.size()), Stream, 30319);
    for (const TKLDConstraintColumn &column : Columns) {
        WriteValue(column.ColumnObjectID, Stream, 30320);
        WriteCountedName<std::int32_t>(column.ColumnName, Stream, 30321, 30322);
    }
}

// ---------------------------------------------------------------------------

TKLDConstraintDefNotNull *TKLDConstraintDefs::AddNotNull()
{
    return static_cast<TKLDConstraintDefNotNull *>(AddOfType(ctNotNull, 30035));
}

TKLDConstraintDefCheck *TKLDConstraintDefs::AddCheck()
{
    return static_cast<TKLDConstraintDefCheck *>(AddOfType(ctCheck, 30035));
}

TKLDConstraintDefPrimary *TKLDConstraintDefs::AddPK()
{
    return static_cast<TKLDConstraintDefPrimary *>(AddOfType(ctPK, 30035));
}

TKLDConstraintDefUnique *TKLDConstraintDefs::AddUnique()
{
    return static_cast<TKLDConstraintDefUnique *>(AddOfType(ctUnique, 30035));
}

TKLDConstraintDef *TKLDConstraintDefs::AddOfType(TKLDConstraintType ConstraintType,
                                                 int NativeErrorCode)
{
    std::unique_ptr<TKLDConstraintDef> def;
    switch (ConstraintType) {
    case ctPK:
        def = std::make_unique<TKLDConstraintDefPrimary>();
        break;
    case ctUnique:
        def = std::make_unique<TKLDConstraintDefUnique>();
        break;
    case ctNotNull:
        def = std::make_unique<TKLDConstraintDefNotNull>();
        break;
    case ctCheck:
        def = std::make_unique<TKLDConstraintDefCheck>();
        break;
    default:
        throw EKLDException(NativeErrorCode, "Not implemented yet");
    }
    return static_cast<TKLDConstraintDef *>(FDefsList[InternalAdd(std::move(def))].get());
}

void TKLDConstraintDefs::Assign(const TKLDMetaObjectDefs &Source)
{
    Clear();
    for (std::int32_t i = 0; i < Source.GetCount(); ++i) {
        const auto &src = dynamic_cast<const TKLDConstraintDef &>(*Source.GetDef(i));
        AddOfType(src.FConstraintType, 30035)->Assign(src);
    }
}

void TKLDConstraintDefs::LoadFromStream(TKLDStream &Stream)
{
    Clear();
    ReadBufferFromStream(&FLoadedItemCount, 4, Stream, 10159);
    for (std::int32_t i = 0; i < FLoadedItemCount; ++i) {
        std::uint8_t type = 0;
        ReadBufferFromStream(&type, 1, Stream, 10220);
        if (type != ctPK && type != ctUnique && type != ctNotNull && type != ctCheck)
            throw EKLDException(kErrUnknownConstraintType, {type});
        AddOfType(static_cast<TKLDConstraintType>(type), 30316)->LoadFromStream(Stream);
    }
}

void TKLDConstraintDefs::SaveToStream(TKLDStream &Stream) const
{
    const std::int32_t count = GetCount();
    WriteBufferToStream(&count, 4, Stream, 10158);
    for (std::int32_t i = 0; i < count; ++i) {
        const auto type = static_cast<std::uint8_t>(GetDef(i)->FConstraintType);
        WriteBufferToStream(&type, 1, Stream, 10219);
        GetDef(i)->SaveToStream(Stream);
    }
}
