/*
 * Reads field values straight out of a dataset's record buffer. The constructor pairs each field
 * with its physical number and definition, ReadRow fetches the buffer of the current record, and
 * Cell tests the NULL bit before handing the bytes at the field's offset to StoredCellAt. Fields
 * without a definition answer through their own StoredCell. Until ReadRow has run, fields with a
 * definition read as Null.
 */
#include "db/access/stored_cells.h"

#include "db/access/cursor.h"
#include "db/access/dataset.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/schema/field_defs.h"

#include <cstring>
#include <string.h>

TField::TStoredCell StoredCellAt(const unsigned char *Cell, const TKLDFieldDef &Def)
{
    TField::TStoredCell stored;
    // The argument only supplies the type: its value is overwritten by the copy, which also works
    // when the cell is not aligned.
    const auto load = [&](auto Value) {
        std::memcpy(&Value, Cell, sizeof Value);
        stored.Kind = TField::TStoredKind::Integer;
        stored.Integer = static_cast<std::int64_t>(Value);
    };
    switch (Def.FBaseFieldType) {
    case bftVarchar: {
        const auto *text = reinterpret_cast<const char *>(Cell);
        stored.Kind = TField::TStoredKind::Text;
        // The text ends at the first zero byte or after FMemoryDataSize bytes, whichever comes
        // first. The view points into the record, so it is good only while that buffer keeps this
        // row.
        stored.Text = std::string_view(text, ::strnlen(text, static_cast<std::size_t>(Def.FMemoryDataSize)));
        break;
    }
    case bftSignedInt8: load(std::int8_t{}); break;
    case bftSignedInt16: load(std::int16_t{}); break;
    case bftSignedInt32: load(std::int32_t{}); break;
    case bftSignedInt64: load(std::int64_t{}); break;
    case bftUnsignedInt8: load(std::uint8_t{}); break;
    case bftUnsignedInt16: load(std::uint16_t{}); break;
    case bftUnsignedInt32: load(std::uint32_t{}); break;
    case bftDouble:
        stored.Kind = TField::TStoredKind::Double;
        std::memcpy(&stored.Real, Cell, sizeof stored.Real);
        break;
    default: break;
    }
    return stored;
}

TKLDStoredCells::TKLDStoredCells(const TKLDDataSet &DataSet) : FDataSet(DataSet)
{
    const TKLDCursor *cursor = FDataSet.Handle();
    FPlaces.assign(static_cast<std::size_t>(FDataSet.FieldCount()), TPlace{});
    for (std::int32_t i = 0; i < FDataSet.FieldCount(); ++i) {
        TPlace &place = FPlaces[static_cast<std::size_t>(i)];
        const TField &field = FDataSet.Fields(i);
        place.Field = &field;
        // Fields beside the record, BLOBs and a field the cursor does not
        // show are left to the field.
        const std::int32_t visible = field.FieldNo() - 1;
        if (!cursor || field.FieldKind() != fkData || field.IsBlob() || visible < 0 ||
            visible >= cursor->FVisibleFieldDefs.GetCount())
            continue;
        // FieldNo is 1-based and the visible list 0-based: field number 3 looks at entry 2, whose
        // reference gives the physical number that both the definition and the NULL bit go by.
        place.Physical = cursor->FVisibleFieldDefs.DefAt(visible)->FFieldNoReference;
        place.Def = cursor->FFieldDefs.GetDef(place.Physical);
    }
}

void TKLDStoredCells::ReadRow() { FRecord = FDataSet.FieldValuesBuffer(); }

TField::TStoredCell TKLDStoredCells::Cell(std::int32_t Index) const
{
    const TPlace &place = FPlaces.at(static_cast<std::size_t>(Index));
    if (!place.Def)
        return place.Field->StoredCell();
    if (!FRecord || IsBitSet(place.Physical, FRecord)) {
        TField::TStoredCell stored;
        stored.Kind = TField::TStoredKind::Null;
        return stored;
    }
    return StoredCellAt(FRecord + place.Def->FMemoryOffset, *place.Def);
}
