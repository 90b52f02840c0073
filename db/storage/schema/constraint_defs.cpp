/*
 * Creates, copies, saves and loads table constraints: NOT NULL and CHECK tied to one column,
 * UNIQUE tied to an index and a list of columns, and PRIMARY KEY. The list writes a four-byte
 * count and then, for each constraint, a type byte followed by that constraint's body; on loading,
 * the type byte picks the class to create and the new object reads its own body. Bodies carry no
 * field tags, so a save and its load must handle the same fields in the same order and widths.
 * Names go through one pair of templates that check lengths in both directions and throw the error
 * codes their caller supplies.
 */
#include "db/storage/schema/constraint_defs.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/stream.h"

namespace {

// A name written as a count one above its length, then its own length byte and
// characters: the count is one byte for NOT NULL and CHECK, four for UNIQUE
// and PRIMARY KEY.
template <typename Count>
void WriteCountedName(std::string_view Name, TKLDStream &Stream, const TKLDNameWriteErrors &Errors)
{
    // The limit follows from the width of the count. A one-byte count must hold the length plus
    // one, so MaxNameLength may not exceed 254; with a four-byte count the length byte and the
    // buffer below set the bound, 255 characters.
    constexpr std::size_t limit = sizeof(Count) == 1 ? TKLDColumnConstraintDef::MaxNameLength
                                                     : KLDMaxShortStringLength;
    if (Name.size() > limit)
        throw EKLDException(Errors.TooLong, {Name});
    // The count covers the length byte as well as the characters. "Orders" gives count 7, then
    // length byte 6, then six characters: 8 bytes in the stream with a one-byte count, 11 with a
    // four-byte one. An empty name still writes count 1 and a length byte of 0.
    const auto count = static_cast<Count>(Name.size() + 1);
    // One length byte plus the 255 characters it can describe at most. Only the first count bytes
    // are filled and written, and no terminator is stored.
    unsigned char bytes[256];
    bytes[0] = static_cast<unsigned char>(Name.size());
    Name.copy(reinterpret_cast<char *>(bytes + 1), Name.size());
    WriteBufferToStream(&count, sizeof(Count), Stream, Errors.Count);
    WriteBufferToStream(bytes, static_cast<std::int64_t>(count), Stream, Errors.Text);
}

// Reverses WriteCountedName. Count must be the type the name was written with, because the stream
// does not record its width: reading a one-byte count as four bytes would swallow the length byte
// and the first characters.
template <typename Count> std::string ReadCountedName(TKLDStream &Stream, const TKLDNameReadErrors &Errors)
{
    Count count = 0;
    ReadBufferFromStream(&count, sizeof(Count), Stream, Errors.Count);
    // Checked before the text is read, since the count decides how many bytes go into the 256-byte
    // buffer. Zero is refused because even an empty name has its length byte; the upper bound
    // matters only for the four-byte count.
    if (static_cast<std::int64_t>(count) < 1 || static_cast<std::int64_t>(count) > 256)
        throw EKLDException(Errors.BadCount, {count});
    unsigned char bytes[256];
    ReadBufferFromStream(bytes, static_cast<std::int64_t>(count), Stream, Errors.Text);
    // The two stored lengths must agree: count 7 demands a length byte of 6. Without this check a
    // length byte of 200 after a count of 7 would build the string from buffer bytes that were
    // never read.
    if (bytes[0] != count - 1)
        throw EKLDException(Errors.BadText, {bytes[0]});
    return std::string(reinterpret_cast<const char *>(bytes + 1), bytes[0]);
}

// Stores the value's bytes as they lie in memory, so the stream takes on the platform's byte order
// and the size of T. Changing the declared type of a stored field therefore changes the format. T
// has to be a plain value type without pointers.
template <typename T> void WriteValue(const T &Value, TKLDStream &Stream, const TKLDNativeError &Error)
{
    WriteBufferToStream(&Value, sizeof(T), Stream, Error);
}

// The width comes from the variable passed in, which must have the same type as the value given to
// WriteValue.
template <typename T> void ReadValue(T &Value, TKLDStream &Stream, const TKLDNativeError &Error)
{
    ReadBufferFromStream(&Value, sizeof(T), Stream, Error);
}

} // namespace

// Source must be a constraint as well: the reference cast throws std::bad_cast for another kind of
// definition.
void TKLDConstraintDef::Assign(const TKLDMetaObjectDef &Source)
{
    TKLDMetaObjectDef::Assign(Source);
    FConstraintType = dynamic_cast<const TKLDConstraintDef &>(Source).FConstraintType;
}

// ---------------------------------------------------------------------------

void TKLDColumnConstraintDef::SetNames(std::string_view ColumnName, std::string_view TableName,
                                       std::string_view SchemaName)
{
    // Cutting here to the limit that WriteCountedName applies to one-byte counts means a column or
    // table name set this way cannot fail as too long when saved. Shorter names are kept whole.
    // The object IDs are not touched and have to be set separately.
    FColumnName = std::string(ColumnName.substr(0, MaxNameLength));
    FTableName = std::string(TableName.substr(0, MaxNameLength));
    FSchemaName = std::string(SchemaName.substr(0, MaxNameLength));
}

// The cast comes before any copying, so a source of the wrong class throws and leaves this object
// as it was.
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

// Reads what NOT NULL and CHECK have in common: the general part, three IDs, then three names with
// one-byte counts. It calls TKLDMetaObjectDef directly because the constraint type is not in the
// body; the list has already consumed that byte to choose the class. Fields are assigned as they
// are read, so an error part way leaves the earlier ones with their new values.
void TKLDColumnConstraintDef::LoadColumnPart(TKLDStream &Stream, const LoadErrors &Errors)
{
    TKLDMetaObjectDef::LoadFromStream(Stream);
    ReadValue(FTableSchemaObjectID, Stream, Errors.SchemaID);
    ReadValue(FTableObjectID, Stream, Errors.TableID);
    ReadValue(FColumnObjectID, Stream, Errors.ColumnID);
    FTableSchemaName = ReadCountedName<std::uint8_t>(Stream, Errors.SchemaName);
    FTableName = ReadCountedName<std::uint8_t>(Stream, Errors.TableName);
    FColumnName = ReadCountedName<std::uint8_t>(Stream, Errors.ColumnName);
}

// Must mirror LoadColumnPart field for field. Name lengths are checked only when each name's turn
// comes, so a name that is too long throws after the IDs and any earlier names are already in the
// stream.
void TKLDColumnConstraintDef::SaveColumnPart(TKLDStream &Stream, const SaveErrors &Errors) const
{
    TKLDMetaObjectDef::SaveToStream(Stream);
    WriteValue(FTableSchemaObjectID, Stream, Errors.SchemaID);
    WriteValue(FTableObjectID, Stream, Errors.TableID);
    WriteValue(FColumnObjectID, Stream, Errors.ColumnID);
    WriteCountedName<std::uint8_t>(FTableSchemaName, Stream, Errors.SchemaName);
    WriteCountedName<std::uint8_t>(FTableName, Stream, Errors.TableName);
    WriteCountedName<std::uint8_t>(FColumnName, Stream, Errors.ColumnName);
}

// ---------------------------------------------------------------------------

void TKLDConstraintDefNotNull::LoadFromStream(TKLDStream &Stream)
{
    // The codes are matched by position: three for the IDs, then a group of four for each name in
    // the order schema, table, column. Swapping two of them still compiles but reports the wrong
    // field.
    LoadColumnPart(Stream, {kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream,
                            kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream2,
                            kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream3,
                            {kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream4,
                             kErrInvalidStoredNameLengthInConstraintDefNotNullLoadFromStream,
                             kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream5,
                             kErrInvalidStoredNameLengthInConstraintDefNotNullLoadFromStream2},
                            {kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream6,
                             kErrInvalidStoredNameLengthInConstraintDefNotNullLoadFromStream3,
                             kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream7,
                             kErrInvalidStoredNameLengthInConstraintDefNotNullLoadFromStream4},
                            {kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream8,
                             kErrInvalidStoredNameLengthInConstraintDefNotNullLoadFromStream5,
                             kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream9,
                             kErrInvalidStoredNameLengthInConstraintDefNotNullLoadFromStream6}});
}

void TKLDConstraintDefNotNull::SaveToStream(TKLDStream &Stream) const
{
    // Also matched by position, but with three codes for each name instead of four: writing has a
    // single length check where reading has two.
    SaveColumnPart(Stream, {kErrCannotWriteStreamInConstraintDefNotNullSaveToStream,
                            kErrCannotWriteStreamInConstraintDefNotNullSaveToStream2,
                            kErrCannotWriteStreamInConstraintDefNotNullSaveToStream3,
                            {kErrCannotWriteStreamInConstraintDefNotNullSaveToStream4,
                             kErrNameTooLongStoredInConstraintDefNotNullSaveToStream,
                             kErrCannotWriteStreamInConstraintDefNotNullSaveToStream5},
                            {kErrCannotWriteStreamInConstraintDefNotNullSaveToStream6,
                             kErrNameTooLongStoredInConstraintDefNotNullSaveToStream2,
                             kErrCannotWriteStreamInConstraintDefNotNullSaveToStream7},
                            {kErrCannotWriteStreamInConstraintDefNotNullSaveToStream8,
                             kErrNameTooLongStoredInConstraintDefNotNullSaveToStream3,
                             kErrCannotWriteStreamInConstraintDefNotNullSaveToStream9}});
}

void TKLDConstraintDefCheck::Assign(const TKLDMetaObjectDef &Source)
{
    // Cast first, as in the column base, so that a NOT NULL source is refused before any field
    // changes.
    const auto &src = dynamic_cast<const TKLDConstraintDefCheck &>(Source);
    TKLDColumnConstraintDef::Assign(src);
    FMinValue = src.FMinValue;
    FMaxValue = src.FMaxValue;
}

void TKLDConstraintDefCheck::LoadFromStream(TKLDStream &Stream)
{
    LoadColumnPart(Stream, {kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream,
                            kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream2,
                            kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream3,
                            {kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream4,
                             kErrInvalidStoredNameLengthInConstraintDefCheckLoadFromStream,
                             kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream5,
                             kErrInvalidStoredNameLengthInConstraintDefCheckLoadFromStream2},
                            {kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream6,
                             kErrInvalidStoredNameLengthInConstraintDefCheckLoadFromStream3,
                             kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream7,
                             kErrInvalidStoredNameLengthInConstraintDefCheckLoadFromStream4},
                            {kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream8,
                             kErrInvalidStoredNameLengthInConstraintDefCheckLoadFromStream5,
                             kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream9,
                             kErrInvalidStoredNameLengthInConstraintDefCheckLoadFromStream6}});
    // The bounds follow the shared column part, and each value reads its own stored form. The
    // maximum starts wherever the minimum ended, so the two calls cannot be exchanged.
    FMinValue.LoadFromStream(Stream);
    FMaxValue.LoadFromStream(Stream);
}

void TKLDConstraintDefCheck::SaveToStream(TKLDStream &Stream) const
{
    SaveColumnPart(Stream, {kErrCannotWriteStreamInConstraintDefCheckSaveToStream,
                            kErrCannotWriteStreamInConstraintDefCheckSaveToStream2,
                            kErrCannotWriteStreamInConstraintDefCheckSaveToStream3,
                            {kErrCannotWriteStreamInConstraintDefCheckSaveToStream4,
                             kErrNameTooLongStoredInConstraintDefCheckSaveToStream,
                             kErrCannotWriteStreamInConstraintDefCheckSaveToStream5},
                            {kErrCannotWriteStreamInConstraintDefCheckSaveToStream6,
                             kErrNameTooLongStoredInConstraintDefCheckSaveToStream2,
                             kErrCannotWriteStreamInConstraintDefCheckSaveToStream7},
                            {kErrCannotWriteStreamInConstraintDefCheckSaveToStream8,
                             kErrNameTooLongStoredInConstraintDefCheckSaveToStream3,
                             kErrCannotWriteStreamInConstraintDefCheckSaveToStream9}});
    // Minimum before maximum, as LoadFromStream expects them.
    FMinValue.SaveToStream(Stream);
    FMaxValue.SaveToStream(Stream);
}

// ---------------------------------------------------------------------------

void TKLDConstraintDefUnique::Assign(const TKLDMetaObjectDef &Source)
{
    const auto &src = dynamic_cast<const TKLDConstraintDefUnique &>(Source);
    TKLDConstraintDef::Assign(src);
    // Replaces the whole column list, order included; columns held before are dropped rather than
    // added to.
    Columns = src.Columns;
    FTableSchemaName = src.FTableSchemaName;
    FTableSchemaObjectID = src.FTableSchemaObjectID;
    FTableName = src.FTableName;
    FTableObjectID = src.FTableObjectID;
    FIndexName = src.FIndexName;
    FIndexObjectID = src.FIndexObjectID;
}

// The layout differs from the single-column constraints: the third ID and the third name belong to
// the index, names have four-byte counts, and a counted list of columns ends the body.
void TKLDConstraintDefUnique::LoadFromStream(TKLDStream &Stream)
{
    TKLDMetaObjectDef::LoadFromStream(Stream);
    ReadValue(FTableSchemaObjectID, Stream, kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream);
    ReadValue(FTableObjectID, Stream, kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream2);
    ReadValue(FIndexObjectID, Stream, kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream3);
    FTableSchemaName =
        ReadCountedName<std::int32_t>(Stream, {kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream6,
                                               kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream,
                                               kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream7,
                                               kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream2});
    FTableName =
        ReadCountedName<std::int32_t>(Stream, {kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream8,
                                               kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream3,
                                               kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream9,
                                               kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream4});
    FIndexName =
        ReadCountedName<std::int32_t>(Stream, {kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream10,
                                               kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream5,
                                               kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream11,
                                               kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream6});
    std::int32_t count = 0;
    ReadValue(count, Stream, kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream4);
    // Zero is accepted and leaves the constraint without columns; only a negative count is
    // refused.
    if (count < 0)
        throw EKLDException(kErrInvalidConstraintColumnCount, {count});
    // Loading into an object that already has columns must not append to them.
    Columns.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        // Each column is filled in a local and added only once both its ID and its name have been
        // read. A failure therefore leaves no half-read column in the list, though the columns
        // completed before it stay.
        TKLDConstraintColumn column;
        ReadValue(column.ColumnObjectID, Stream, kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream5);
        column.ColumnName =
            ReadCountedName<std::int32_t>(Stream, {kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream12,
                                                   kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream7,
                                                   kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream13,
                                                   kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream8});
        Columns.push_back(std::move(column));
    }
}

// The order here is the format LoadFromStream reads: general part, three IDs, three names, the
// column count, then an ID and a name for each column.
void TKLDConstraintDefUnique::SaveToStream(TKLDStream &Stream) const
{
    TKLDMetaObjectDef::SaveToStream(Stream);
    WriteValue(FTableSchemaObjectID, Stream, kErrCannotWriteStreamInConstraintDefUniqueSaveToStream);
    WriteValue(FTableObjectID, Stream, kErrCannotWriteStreamInConstraintDefUniqueSaveToStream2);
    WriteValue(FIndexObjectID, Stream, kErrCannotWriteStreamInConstraintDefUniqueSaveToStream3);
    WriteCountedName<std::int32_t>(FTableSchemaName, Stream,
                                   {kErrCannotWriteStreamInConstraintDefUniqueSaveToStream6,
                                    kErrNameTooLongStoredInConstraintDefUniqueSaveToStream,
                                    kErrCannotWriteStreamInConstraintDefUniqueSaveToStream7});
    WriteCountedName<std::int32_t>(FTableName, Stream,
                                   {kErrCannotWriteStreamInConstraintDefUniqueSaveToStream8,
                                    kErrNameTooLongStoredInConstraintDefUniqueSaveToStream2,
                                    kErrCannotWriteStreamInConstraintDefUniqueSaveToStream3});
    WriteCountedName<std::int32_t>(FIndexName, Stream,
                                   {kErrCannotWriteStreamInConstraintDefUniqueSaveToStream9,
                                    kErrNameTooLongStoredInConstraintDefUniqueSaveToStream3,
                                    kErrCannotWriteStreamInConstraintDefUniqueSaveToStream10});
    // The cast fixes the stored width at four bytes. WriteValue takes its size from the argument's
    // type, so passing size() directly would write eight bytes on a 64-bit build, while the loader
    // reads four.
    WriteValue(static_cast<std::int32_t>(Columns.size()), Stream,
               kErrCannotWriteStreamInConstraintDefUniqueSaveToStream4);
    for (const TKLDConstraintColumn &column : Columns) {
        WriteValue(column.ColumnObjectID, Stream, kErrCannotWriteStreamInConstraintDefUniqueSaveToStream5);
        WriteCountedName<std::int32_t>(column.ColumnName, Stream,
                                       {kErrCannotWriteStreamInConstraintDefUniqueSaveToStream11,
                                        kErrNameTooLongStoredInConstraintDefUniqueSaveToStream4,
                                        kErrCannotWriteStreamInConstraintDefUniqueSaveToStream12});
    }
}

// ---------------------------------------------------------------------------

TKLDConstraintDefNotNull *TKLDConstraintDefs::AddNotNull()
{
    // The static_cast is unchecked and relies on AddOfType creating exactly this class for
    // ctNotNull. The same pairing of constant and class holds for the three methods below, so a
    // change to the switch must be matched here.
    return static_cast<TKLDConstraintDefNotNull *>(AddOfType(ctNotNull, kErrNotImplementedYetInAddNotNull));
}

TKLDConstraintDefCheck *TKLDConstraintDefs::AddCheck()
{
    return static_cast<TKLDConstraintDefCheck *>(AddOfType(ctCheck, kErrNotImplementedYetInAddNotNull));
}

TKLDConstraintDefPrimary *TKLDConstraintDefs::AddPK()
{
    return static_cast<TKLDConstraintDefPrimary *>(AddOfType(ctPK, kErrNotImplementedYetInAddNotNull));
}

TKLDConstraintDefUnique *TKLDConstraintDefs::AddUnique()
{
    return static_cast<TKLDConstraintDefUnique *>(AddOfType(ctUnique, kErrNotImplementedYetInAddNotNull));
}

// Creates an empty definition of the class that belongs to the type and appends it to the list.
// The error passed in is thrown only for a type outside the four cases, and then before anything
// is added. FConstraintType is not set here, so a new class has to set it itself for SaveToStream
// to write the right type byte.
TKLDConstraintDef *TKLDConstraintDefs::AddOfType(TKLDConstraintType ConstraintType, const TKLDNativeError &Error)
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
    default: throw EKLDException(Error);
    }
    // Ownership moves into the list, and the caller gets a plain pointer for filling in the
    // definition, which it must not delete.
    return static_cast<TKLDConstraintDef *>(FDefsList[InternalAdd(std::move(def))].get());
}

// Makes a deep copy: every source entry gets a new object of its own type, which then copies the
// fields, so the two lists share no definitions. Choosing the class from the source's type is what
// lets the casts inside the individual Assign methods succeed.
void TKLDConstraintDefs::Assign(const TKLDMetaObjectDefs &Source)
{
    Clear();
    for (std::int32_t i = 0; i < Source.GetCount(); ++i) {
        const auto &src = dynamic_cast<const TKLDConstraintDef &>(*Source.GetDef(i));
        AddOfType(src.FConstraintType, kErrNotImplementedYetInAddNotNull)->Assign(src);
    }
}

void TKLDConstraintDefs::LoadFromStream(TKLDStream &Stream)
{
    Clear();
    // The stored count stays in FLoadedItemCount, even if a later entry fails to load. Zero or a
    // negative count reads no entries and leaves the list empty.
    ReadBufferFromStream(&FLoadedItemCount, 4, Stream, kErrCannotReadFromStreamInFieldDefsLoadFromStream);
    for (std::int32_t i = 0; i < FLoadedItemCount; ++i) {
        std::uint8_t type = 0;
        ReadBufferFromStream(&type, 1, Stream, kErrCannotReadFromStreamInConstraintDefsLoadFromStream);
        // The raw byte is checked before it is cast to the enumeration. An unknown type has to
        // stop the load, since the length of its body is not stored and the next entry could not
        // be found.
        if (type != ctPK && type != ctUnique && type != ctNotNull && type != ctCheck)
            throw EKLDException(kErrUnknownConstraintType, {type});
        // The definition joins the list before its body is read, so when that read throws, the
        // list keeps the entries loaded so far and the partly filled one.
        AddOfType(static_cast<TKLDConstraintType>(type), kErrNotImplementedYetInConstraintDefsLoadFromStream)
            ->LoadFromStream(Stream);
    }
}

void TKLDConstraintDefs::SaveToStream(TKLDStream &Stream) const
{
    // Taken from the entries now in the list, not from FLoadedItemCount, which only reflects the
    // last load.
    const std::int32_t count = GetCount();
    WriteBufferToStream(&count, 4, Stream, kErrCannotWriteStreamInFieldDefsSaveToStream);
    for (std::int32_t i = 0; i < count; ++i) {
        // Narrowed to the single byte that LoadFromStream reads. It has to precede the body,
        // because the loader needs it to create the object that will read the rest.
        const auto type = static_cast<std::uint8_t>(GetDef(i)->FConstraintType);
        WriteBufferToStream(&type, 1, Stream, kErrCannotWriteStreamInConstraintDefsSaveToStream);
        GetDef(i)->SaveToStream(Stream);
    }
}
