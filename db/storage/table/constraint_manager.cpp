/*
 * Turns the names inside constraint definitions into object ids once, then tests records against
 * those ids. Definitions arrive from a stream or from a unique or primary index; LinkObjectId
 * fills in their ids from the table's field and index definitions, and CheckConstraints afterwards
 * works by id alone, so linking has to come before the first check. NULL tests and bounds are
 * decided from the record buffer, while duplicates are left to the B-tree index behind the
 * constraint. Each method here that may alter the definitions first takes a new stamp, so a copy
 * kept under the old stamp counts as outdated even when the change fails halfway.
 */
#include "db/storage/table/constraint_manager.h"
#include "db/storage/common/bits_array.h"

#include "db/storage/table/database_data.h"
#include "db/storage/common/exception.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/table/table_data.h"
#include "db/storage/common/value_compare.h"
#include "platform/locale/cp1252.h"

#include <cstring>
#include <random>
#include <string>

namespace {

// Raises Error with the id when no field has it, so callers use the result without a test. The
// reference points into Fields and lasts no longer than that definition.
const TKLDFieldDef &FieldByID(const TKLDFieldDefs &Fields, std::int32_t ID, const TKLDNativeError &Error)
{
    const auto *field = static_cast<const TKLDFieldDef *>(Fields.GetDefByObjectId(ID));
    if (!field)
        throw EKLDException(Error, {ID});
    return *field;
}

// A bound as it appears in messages.
std::string BoundText(const TKLDStoredValue &Value)
{
    const unsigned char *p = Value.Data();
    // The argument of load only names the type to read. The bytes are copied out because nothing
    // here promises that Value's data is aligned for that type.
    const auto load = [p](auto v) {
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    switch (Value.DataType()) {
    case bftChar:
    case bftVarchar:
        return platform::Cp1252ToUtf8(Value.Text());
    // std::to_string receives the small integer widened to int, so it prints a number and not a
    // character: the byte FF gives -1 here and 255 in the unsigned case.
    case bftSignedInt8:
        return std::to_string(load(std::int8_t{}));
    case bftSignedInt16:
        return std::to_string(load(std::int16_t{}));
    case bftSignedInt32:
        return std::to_string(load(std::int32_t{}));
    case bftSignedInt64:
        return std::to_string(load(std::int64_t{}));
    case bftUnsignedInt8:
        return std::to_string(load(std::uint8_t{}));
    case bftUnsignedInt16:
        return std::to_string(load(std::uint16_t{}));
    case bftUnsignedInt32:
        return std::to_string(load(std::uint32_t{}));
    case bftSingle:
        return KLDFormat("%g", {static_cast<double>(load(float{}))});
    // Both types are read as a double; a bound of a type without a case of its own shows its SQL
    // type name in place of its value.
    case bftDouble:
    case bftCurrency:
        return KLDFormat("%g", {load(double{})});
    default:
        return BaseFieldTypeToSqlName(Value.DataType());
    }
}

// Gives a violation its two outcomes, an exception or false. Callers write "return
// Violation(...)", so either way the check ends at that constraint.
bool Violation(bool RaiseException, const TKLDNativeError &Error, std::initializer_list<EKLDFormatArg> Args)
{
    if (RaiseException)
        throw EKLDException(Error, Args);
    return false;
}

} // namespace

void TKLDConstraintManager::LoadMetadata(TKLDStream &Stream)
{
    DefsMayChange();
    FConstraintDefs.LoadFromStream(Stream);
}
void TKLDConstraintManager::SaveMetadata(TKLDStream &Stream) { FConstraintDefs.SaveToStream(Stream); }

// The casts below trust FConstraintType to match the object's real class. An unknown name raises,
// and ids set before that point stay set.
void TKLDConstraintManager::LinkObjectId(TKLDConstraintDef &ConstraintDef)
{
    DefsMayChange();
    const TKLDFieldDefs &fields = FTableData->FieldManager()->FieldDefs();
    switch (ConstraintDef.FConstraintType) {
    case ctPK:
    case ctUnique: {
        auto &def = static_cast<TKLDConstraintDefUnique &>(ConstraintDef);
        const bool primary = def.FConstraintType == ctPK;
        // The index is looked up by name, so its definition must already be in the index manager's
        // list, under the name the constraint carries, when linking starts.
        const TKLDMetaObjectDef *index =
            FTableData->IndexManager()->IndexDefs().GetDefByName(def.FIndexName);
        if (!index)
            throw EKLDException(primary ? kErrPrimaryKeyIndexNotFound : kErrUniqueIndexNotFound, {def.FIndexName});
        def.FIndexObjectID = index->FObjectID;
        for (TKLDConstraintColumn &column : def.Columns) {
            const TKLDFieldDef *field = fields.GetFieldDefByName(column.ColumnName);
            if (!field)
                throw EKLDException(primary ? kErrPrimaryKeyFieldNotFound : kErrUniqueFieldNotFound,
                                    {column.ColumnName});
            column.ColumnObjectID = field->FObjectID;
        }
        return;
    }
    // Both kinds name a single column through the same base class, so one branch links them.
    case ctNotNull:
    case ctCheck: {
        auto &def = static_cast<TKLDColumnConstraintDef &>(ConstraintDef);
        const TKLDFieldDef *field = fields.GetFieldDefByName(def.FColumnName);
        if (!field)
            throw EKLDException(kErrFieldNotFoundInLinkObjectId, {def.FColumnName});
        def.FColumnObjectID = field->FObjectID;
        return;
    }
    default:
        throw EKLDException(kErrNotImplementedYetInLinkObjectId);
    }
}

// Links in list order; the first name that can't be resolved raises and leaves the later
// constraints as they were.
void TKLDConstraintManager::LinkObjectIds()
{
    for (std::int32_t i = 0; i < FConstraintDefs.GetCount(); ++i)
        LinkObjectId(*FConstraintDefs.GetDef(i));
}

void TKLDConstraintManager::FillConstraintAutoNames()
{
    DefsMayChange();
    // Seeded once, at the first call, and shared by the managers of all tables.
    static std::mt19937 random{std::random_device{}()};
    for (std::int32_t i = 0; i < FConstraintDefs.GetCount(); ++i) {
        TKLDConstraintDef &def = *FConstraintDefs.GetDef(i);
        if (!def.Name().empty())
            continue;
        // Only single-column constraints get a generated name here. AddConstraintFromIndex names
        // the PRIMARY KEY and UNIQUE constraints it adds, and an unnamed one from elsewhere
        // raises.
        if (def.FConstraintType != ctNotNull && def.FConstraintType != ctCheck)
            throw EKLDException(kErrNotImplementedYetInFillConstraintAutoNames);
        const auto &column = static_cast<const TKLDColumnConstraintDef &>(def);
        // A NOT NULL on column Age of table T becomes $C_NotNull$T$Age.
        const std::string base = std::string("$") +
                                 (def.FConstraintType == ctNotNull ? "C_NotNull" : "C_Check") +
                                 "$" + column.FTableName + "$" + column.FColumnName;
        std::string candidate = base;
        // The number is appended to base, not to the last candidate, so failed tries don't pile up
        // digits. Two unnamed CHECKs on one column share a base: the first takes it as it is, and
        // the second, seeing that name in use, gets a suffix from 0 to 65534.
        while (FConstraintDefs.GetDefByName(candidate))
            candidate = base + std::to_string(random() % 65535);
        def.SetName(candidate);
    }
}

// An index that is neither primary nor unique adds nothing. FPrimary is asked first, so an index
// with both flags gives a PRIMARY KEY.
void TKLDConstraintManager::AddConstraintFromIndex(const TKLDIndexDef &IndexDef)
{
    DefsMayChange();
    TKLDConstraintDefUnique *def;
    if (IndexDef.FPrimary)
        def = FConstraintDefs.AddPK();
    else if (IndexDef.FUnique)
        def = FConstraintDefs.AddUnique();
    else
        return;
    // A unique index over A and B gives the name C_Unique$A$B.
    std::string name = IndexDef.FPrimary ? "C_PK" : "C_Unique";
    for (const TKLDIndexColumn &column : IndexDef.FIndexColumns) {
        name += "$" + column.FFieldName;
        // The 0 only holds the place of the column's object id until LinkObjectId, called last,
        // resolves the name.
        def->Columns.push_back({column.FFieldName, 0});
    }
    def->SetName(name);
    def->FTableName = FTableData->TableName();
    def->FIndexName = IndexDef.Name();
    def->FIndexObjectID = IndexDef.FObjectID;
    def->SetObjectID(FTableData->DatabaseData()->GetNewObjectId());
    LinkObjectId(*def);
}

// Removes the first PRIMARY KEY or UNIQUE constraint linked to that index and stops, so the shift
// of positions after Delete does no harm to the loop. Without a match the list stays as it is.
void TKLDConstraintManager::DeleteConstraintForIndexID(std::int32_t IndexObjectID)
{
    DefsMayChange();
    for (std::int32_t i = 0; i < FConstraintDefs.GetCount(); ++i) {
        const TKLDConstraintDef &def = *FConstraintDefs.GetDef(i);
        if ((def.FConstraintType == ctPK || def.FConstraintType == ctUnique) &&
            static_cast<const TKLDConstraintDefUnique &>(def).FIndexObjectID == IndexObjectID) {
            FConstraintDefs.Delete(i);
            return;
        }
    }
}

// The index answers whether the key may be stored, and the result is turned round: true means a
// clash. An update that comes without its old record is tested like an insert, as CanUpdateRecord
// compares against both buffers.
bool TKLDConstraintManager::IsUniqueConstraintFailed(std::int32_t SessionID,
                                                     std::int32_t IndexObjectID, bool ToInsert,
                                                     const unsigned char *OldRecordBuffer,
                                                     const unsigned char *NewRecordBuffer)
{
    TKLDBaseIndexManager *manager = FTableData->IndexManager();
    TKLDIndexManager *indexes = manager ? manager->AsIndexManager() : nullptr;
    if (!indexes)
        throw EKLDException(kErrNotImplementedYetInIsUniqueConstraintFailed);
    TKLDIndex &index = indexes->OpenIndex(IndexObjectID);
    if (ToInsert || !OldRecordBuffer)
        return !index.CanInsertRecord(SessionID, NewRecordBuffer);
    return !index.CanUpdateRecord(SessionID, OldRecordBuffer, NewRecordBuffer);
}

bool TKLDConstraintManager::CheckConstraints(std::int32_t SessionID,
                                             const unsigned char *NewRecordBuffer,
                                             const unsigned char *OldRecordBuffer, bool ToInsert,
                                             const TKLDPageItemID &, bool RaiseException,
                                             bool CheckUniqueIndexes)
{
    const TKLDFieldDefs &fields = FTableData->FieldManager()->FieldDefs();
    // A field's position among the definitions is the number of its null flag, and a set bit means
    // NULL. Call it only with a field that FieldByID has found.
    const auto isNull = [&](const TKLDFieldDef &field) {
        return IsBitSet(fields.GetDefNumberByObjectId(field.FObjectID), NewRecordBuffer);
    };
    for (std::int32_t i = 0; i < FConstraintDefs.GetCount(); ++i) {
        const TKLDConstraintDef &constraint = *FConstraintDefs.GetDef(i);
        switch (constraint.FConstraintType) {
        case ctPK:
        case ctUnique: {
            // Leaves the switch, not the loop: the next constraint is still checked. For a primary
            // key this skips the NULL test as well as the index.
            if (!CheckUniqueIndexes)
                break;
            const auto &def = static_cast<const TKLDConstraintDefUnique &>(constraint);
            const bool primary = def.FConstraintType == ctPK;
            if (primary) {
                // The column's place is its null flag's number: one look-up finds both.
                bool allNull = true;
                for (const TKLDConstraintColumn &column : def.Columns) {
                    const std::int32_t no = fields.GetDefNumberByObjectId(column.ColumnObjectID);
                    if (no < 0)
                        throw EKLDException(kErrFieldNotFoundInCheckConstraints, {column.ColumnObjectID});
                    // The loop runs on after a column with a value, so an unlinked column further
                    // along still raises. A key (NULL, 5) passes this test and goes on to the
                    // index; (NULL, NULL) is a violation.
                    allNull = allNull && IsBitSet(no, NewRecordBuffer);
                }
                // The names are spelt out only for the message.
                if (allNull) {
                    std::string names;
                    for (const TKLDConstraintColumn &column : def.Columns)
                        names += (names.empty() ? "" : ",") +
                                 FieldByID(fields, column.ColumnObjectID, kErrFieldNotFoundInCheckConstraints).FName;
                    return Violation(RaiseException, kErrConstraintViolatedInConstraintManagerCheckConstraints,
                                     {def.Name(), names});
                }
            }
            if (IsUniqueConstraintFailed(SessionID, def.FIndexObjectID, ToInsert, OldRecordBuffer,
                                         NewRecordBuffer))
                return primary
                           ? Violation(RaiseException,
                                       kErrPrimaryKeyConstraintViolatedInConstraintManagerCheckConstraints,
                                       {def.Name()})
                           : Violation(RaiseException, kErrConstraintUniqueViolatedInConstraintManagerCheckConstraints,
                                       {def.Name()});
            break;
        }
        case ctNotNull: {
            const auto &def = static_cast<const TKLDColumnConstraintDef &>(constraint);
            const TKLDFieldDef &field = FieldByID(fields, def.FColumnObjectID, kErrFieldNotFoundInConstraintManagerCheckConstraints);
            if (isNull(field))
                return Violation(RaiseException, kErrConstraintViolatedInConstraintManagerCheckConstraints2, {def.Name(), field.FName});
            break;
        }
        case ctCheck: {
            const auto &def = static_cast<const TKLDConstraintDefCheck &>(constraint);
            const TKLDFieldDef &field = FieldByID(fields, def.FColumnObjectID, kErrFieldNotFoundInConstraintManagerCheckConstraints2);
            // A NULL value satisfies a CHECK; refusing NULL is left to a NOT NULL constraint.
            if (isNull(field))
                break;
            const unsigned char *value = NewRecordBuffer + field.FMemoryOffset;
            // A NULL bound leaves that side open. The bound is the left operand, so the limits are
            // inclusive: with a minimum of 10, a value of 9 compares as greater and fails, while
            // 10 passes.
            if (!def.FMinValue.IsNull() &&
                CompareValuesOfTypes(def.FMinValue.Data(), value, def.FMinValue.DataType(),
                                     field.FBaseFieldType, false, false, -1,
                                     false) == cmprGreater)
                return Violation(RaiseException, kErrConstraintViolatedInConstraintManagerCheckConstraints3,
                                 {def.Name(), field.FName, BoundText(def.FMinValue)});
            // The mirror case: with a maximum of 20, a value of 21 makes the bound the lower one
            // and fails.
            if (!def.FMaxValue.IsNull() &&
                CompareValuesOfTypes(def.FMaxValue.Data(), value, def.FMaxValue.DataType(),
                                     field.FBaseFieldType, false, false, -1,
                                     false) == cmprLower)
                return Violation(RaiseException, kErrConstraintViolatedInConstraintManagerCheckConstraints4,
                                 {def.Name(), field.FName, BoundText(def.FMaxValue)});
            break;
        }
        // An unknown constraint type raises even when RaiseException is false.
        default:
            throw EKLDException(kErrNotImplementedYetInIsUniqueConstraintFailed);
        }
    }
    return true;
}
