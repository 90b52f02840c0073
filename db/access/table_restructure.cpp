// Restructuring a table: its definitions read into the advanced form, and
// the table rebuilt under its own name from edited definitions with its rows.

#include "db/access/table.h"
#include "db/storage/common/unique_name.h"

#include "db/access/database.h"
#include "db/access/local_cursor.h"
#include "db/storage/common/exception.h"
#include "db/storage/schema/constraint_defs.h"
#include "db/storage/schema/field_defs.h"
#include "db/storage/schema/index_defs.h"
#include "platform/locale/cp1252.h"

namespace {

// A stored null becomes a null variant; any other value goes over with its size and data type.
void FromStored(const TKLDStoredValue &Stored, TKLDVariant &Value)
{
    if (Stored.IsNull())
        Value.SetNull();
    else
        Value.SetData(Stored.Data(), Stored.DataSize(), Stored.DataType(), true);
}

// Names in the cursor's definitions are in code page 1252, while the advanced definitions hold
// UTF-8. A name used for a lookup has to pass through here too, or one with accented letters would
// not match.
std::string Utf8(std::string_view Engine) { return platform::Cp1252ToUtf8(Engine); }

} // namespace

// Needs the table closed, since it reads the definitions through a cursor of its own. Fields come
// first, because the constraints are then merged into them by column name; indexes follow. Both
// lists are cleared before filling, so a second call replaces earlier edits.
void TKLDTable::LoadRestructureDefs()
{
    CheckInactive();
    CheckTableName();
    SetDatabaseFlag(4, true);
    // Declared before the cursor and so destroyed after it: the flag stays set until the cursor is
    // gone, also when an exception leaves the method.
    struct Clearing {
        TKLDTable &Table;
        ~Clearing() { Table.SetDatabaseFlag(4, false); }
    } clearing{*this};
    std::unique_ptr<TKLDLocalCursor> cursor = CreateTableCursor();
    cursor->InternalInitFieldDefs();
    FRestructureFieldDefs.Clear();
    for (std::int32_t i = 0; i < cursor->FFieldDefs.GetCount(); ++i) {
        const TKLDFieldDef &field = *cursor->FFieldDefs.GetDef(i);
        TKLDAdvFieldDef &def = FRestructureFieldDefs.AddFieldDef();
        def.Name = Utf8(field.FName);
        def.DataType = field.FAdvancedFieldType;
        // A GUID field gets size 0 here, whatever size its stored definition carries.
        def.Size = field.FAdvancedFieldType == aftGuid ? 0 : field.FFieldSize;
        FromStored(field.FDefaultValue, def.DefaultValue);
        def.AutoincIncrement = field.FAutoincIncrement;
        def.AutoincInitialValue = field.FAutoincInitialValue;
        def.AutoincMinValue = field.FAutoincMinValue;
        def.AutoincMaxValue = field.FAutoincMaxValue;
        def.AutoincCycled = field.FAutoincCycled;
        def.BLOBCompressionAlgorithm = field.FBLOBCompressionAlgorithm;
        def.BLOBCompressionMode = field.FBLOBCompressionMode;
        def.BLOBBlockSize = field.FBLOBBlockSize;
    }
    if (const TKLDConstraintDefs *constraints = cursor->FConstraintDefs.get()) {
        for (std::int32_t i = 0; i < constraints->GetCount(); ++i) {
            const TKLDConstraintDef &constraint = *constraints->GetDef(i);
            // The cast below relies on this test: the two kinds let through are column
            // constraints, and they alone have a place in a field definition.
            if (constraint.FConstraintType != ctNotNull && constraint.FConstraintType != ctCheck)
                continue;
            const auto &column = static_cast<const TKLDColumnConstraintDef &>(constraint);
            TKLDAdvFieldDef *def = FRestructureFieldDefs.Find(Utf8(column.FColumnName));
            if (!def)
                continue;
            if (constraint.FConstraintType == ctNotNull) {
                def->Required = true;
            } else {
                const auto &check = static_cast<const TKLDConstraintDefCheck &>(constraint);
                FromStored(check.FMinValue, def->MinValue);
                FromStored(check.FMaxValue, def->MaxValue);
            }
        }
    }
    FRestructureIndexDefs.Clear();
    if (const TKLDIndexDefs *indexes = cursor->GetIndexDefs()) {
        for (std::int32_t i = 0; i < indexes->GetCount(); ++i) {
            const TKLDIndexDef &index = *indexes->GetIndexDef(i);
            if (index.FTemporary)
                continue;
            TKLDAdvIndexDef &def = FRestructureIndexDefs.AddIndexDef();
            def.Name = Utf8(index.FName);
            // Primary wins over unique: an index flagged as both gets ixPrimary alone.
            def.Options = index.FPrimary ? ixPrimary : index.FUnique ? ixUnique : 0;
            for (const TKLDIndexColumn &column : index.FIndexColumns) {
                const std::string name = Utf8(column.FFieldName);
                // Columns A and B, with B descending, give Fields "A;B" and DescFields "B".
                def.Fields += (def.Fields.empty() ? "" : ";") + name;
                if (column.FDescending)
                    def.DescFields += (def.DescFields.empty() ? "" : ";") + name;
                if (column.FCaseInsensitive)
                    def.CaseInsFields += (def.CaseInsFields.empty() ? "" : ";") + name;
            }
        }
    }
    cursor->CloseTable();
}

// Moves the table aside under a unique name, creates the new one under the old name and copies the
// rows across. Errors in creating, copying or deleting the old table are added to Log and give
// false; one from the checks or the first rename goes to the caller.
bool TKLDTable::RestructureTable(std::string &Log)
{
    CheckInactive();
    CheckTableName();
    const std::string startName = FTableName;
    const std::string oldName = "OLD_" + startName + "_" + GenerateUniqueName("");
    RenameTable(oldName);

    TKLDTable created;
    created.SetSessionName(SessionName());
    if (InMemory())
        created.SetInMemory(true);
    else
        created.SetDatabaseName(DatabaseName());
    created.SetTableName(startName);
    created.AdvFieldDefs().Assign(FRestructureFieldDefs);
    created.AdvIndexDefs() = FRestructureIndexDefs;
    try {
        created.CreateTable();
    } catch (const std::exception &e) {
        Log += "Error restructuring table. Cannot create table due to error: " + std::string(e.what()) + "\r\n";
        // No new table took the name, so renaming back restores the starting state.
        RenameTable(startName);
        return false;
    }

    bool copied = true;
    try {
        created.Open();
        Open();
        std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
        // Fields are paired by name. FieldNo counts from 1 and the target index from 0, so an old
        // third field that is now first gives the pair (2, 0). A new field with no old namesake
        // gets no pair and keeps what Append gave it.
        for (std::int32_t i = 0; i < created.FieldCount(); ++i)
            if (TField *source = FindField(created.Fields(i).FieldName()))
                pairs.emplace_back(source->FieldNo() - 1, i);
        for (First(); !Eof(); Next()) {
            created.Append();
            for (const auto &[from, to] : pairs)
                CopyFieldValue(from, false, to, &created);
            created.Post();
        }
    } catch (const std::exception &e) {
        // One failing row ends the whole copy.
        Log += std::string(e.what()) + "\r\n";
        copied = false;
    }
    // Both tables are closed on success and failure alike, before either is deleted or renamed.
    created.Close();
    Close();

    if (copied) {
        try {
            DeleteTable();
        } catch (const std::exception &e) {
            Log += "Error restructuring table. Cannot delete table due to error: " + std::string(e.what()) + "\r\n";
            copied = false;
        }
        // Set even when the delete failed: the new table with its rows then keeps the name, and
        // the old one remains under its OLD_ name.
        FTableName = startName;
        return copied;
    }
    // The partly filled table has to go first, as it occupies the name the old one takes back.
    created.DeleteTable();
    RenameTable(startName);
    return false;
}
