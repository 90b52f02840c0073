/*
 * Translates table definitions between three forms: the dataset's field and index definitions, the
 * advanced ones, and the engine's schema objects. Names are UTF-8 in the first two forms and code
 * page 1252 in the engine, so they are converted wherever they cross that border. Before a table
 * is created, NormalizeAdvFieldDefs has to run ahead of ValidateAdvFieldDefs, because it supplies
 * the GUID size that the validation demands. Conversions of whole lists replace what their target
 * held, while AddConstraintFromIndexDef appends to it. NOT NULL and CHECK constraints travel as
 * members of a field definition, PRIMARY KEY and UNIQUE ones as options of an index.
 */
#include "db/access/adv_defs.h"

#include "db/sql/default_value_compiler.h"
#include "db/storage/common/exception.h"
#include "db/storage/schema/constraint_defs.h"
#include "db/storage/schema/field_defs.h"
#include "db/storage/schema/index_defs.h"
#include "db/storage/common/same_text.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <charconv>

namespace {

// Text bound for an engine object goes through Engine, text coming from one through Surface.
// Converting twice, or not at all, garbles names with characters beyond ASCII.
std::string Engine(std::string_view Utf8) { return platform::Utf8ToCp1252(Utf8); }
std::string Surface(std::string_view Cp1252) { return platform::Cp1252ToUtf8(Cp1252); }

// Both sides must be UTF-8, so compare before a name has gone through Engine.
bool Contains(const std::vector<std::string> &Names, std::string_view Name)
{
    return std::any_of(Names.begin(), Names.end(), [&](const std::string &n) { return SameUtf8Text(n, Name); });
}

// Puts the separator before each element but the first, so empty elements keep their place: "10",
// "" and "30" give "10;;30", which SplitPlaces takes apart again.
std::string Join(const std::vector<std::string> &Names)
{
    std::string joined;
    for (std::size_t i = 0; i < Names.size(); ++i)
        joined += (i == 0 ? "" : ";") + Names[i];
    return joined;
}

// A null keeps its data type on the way into storage, and FromStored hands it back the same way.
void ToStored(const TKLDVariant &Value, TKLDStoredValue &Stored)
{
    if (Value.IsNull())
        Stored.Clear(Value.DataType());
    else
        Stored.Assign(Value.DataType(), Value.pData(), Value.DataSize());
}

void FromStored(const TKLDStoredValue &Stored, TKLDVariant &Value)
{
    if (Stored.IsNull())
        Value.Clear(Stored.DataType());
    else
        Value.SetData(Stored.Data(), Stored.DataSize(), Stored.DataType(), true);
}

// Folds byte by byte in code page 1252, so UTF-8 text has to pass through Engine first; otherwise
// the bytes of a multi-byte character would be folded one at a time.
std::string Upper(std::string_view Text)
{
    std::string upper(Text);
    for (char &c : upper)
        c = platform::UpperCaseCp1252(c);
    return upper;
}

// Only text types can be empty here; a number is never taken for an empty value, whatever it
// holds.
bool IsEmptyText(const TKLDVariant &Value)
{
    return (Value.IsStringDataType() || Value.IsWideStringDataType()) && Value.StrLen() <= 0;
}

// Decides by the storage type. GUIDs are not left to this test: the callers that care about their
// size name aftGuid themselves.
bool HasSize(TKLDAdvancedFieldType Type)
{
    const TKLDBaseFieldType base = AdvancedToBaseFieldType(Type);
    return IsStringFieldType(base) || IsWideStringFieldType(base) || base == bftBytes || base == bftVarBytes;
}

// The places of a ";"-separated list, empty ones kept: "10;;30".
std::vector<std::string> SplitPlaces(std::string_view Text)
{
    std::vector<std::string> places;
    // The "<=" gives an empty text one empty place and keeps the place after a trailing separator:
    // "10;" yields "10" and "". For "10;;30" start moves 0, 3, 4 and then 7, which is past the
    // length of 6 and ends the loop.
    for (std::size_t start = 0; start <= Text.size();) {
        // Without a further separator the search returns npos, which min cuts down to the end of
        // the text.
        const std::size_t end = std::min(Text.find_first_of(";,", start), Text.size());
        places.emplace_back(Text.substr(start, end - start));
        start = end + 1;
    }
    return places;
}

// Returns false for a blank, non-numeric or overflowing text and then leaves Size as it was, which
// lets callers set a default beforehand. What follows the digits is ignored, so "12 x" reads as
// 12, and a negative number is accepted.
bool ParseSize(std::string_view Text, std::int32_t &Size)
{
    // Leading spaces are skipped by hand because from_chars does not skip them.
    const auto first = Text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return false;
    return std::from_chars(Text.data() + first, Text.data() + Text.size(), Size).ec == std::errc();
}

} // namespace

// -- Field definitions

TKLDAdvFieldDefs &TKLDAdvFieldDefs::operator=(const TKLDAdvFieldDefs &Source)
{
    // Assigning a list to itself would replace every definition with a copy and leave references
    // to the old ones dangling.
    if (this != &Source)
        Assign(Source);
    return *this;
}

// Each definition lives in its own allocation, so the returned reference survives growth of the
// list. It ends when the definition is deleted or the list is cleared, cut shorter or assigned.
TKLDAdvFieldDef &TKLDAdvFieldDefs::AddFieldDef() { return *FItems.emplace_back(std::make_unique<TKLDAdvFieldDef>()); }

void TKLDAdvFieldDefs::Resize(std::int32_t Count)
{
    const auto count = static_cast<std::size_t>(std::max(Count, 0));
    if (FItems.size() > count)
        FItems.resize(count);
    // Growing goes through AddFieldDef because resizing the vector upwards would add null
    // pointers, which operator[] would dereference.
    while (FItems.size() < count)
        AddFieldDef();
}

// Members without a parameter keep the defaults of the struct, such as ObjectID -1 and a BLOB
// block size of 102400. Duplicate names are not refused; a search by name then finds the first.
TKLDAdvFieldDef &TKLDAdvFieldDefs::Add(std::string_view Name, TKLDAdvancedFieldType DataType, std::int32_t Size,
                                       bool Required, TCompressionAlgorithm BLOBCompressionAlgorithm,
                                       std::uint8_t BLOBCompressionMode)
{
    TKLDAdvFieldDef &def = AddFieldDef();
    def.Name = std::string(Name);
    def.DataType = DataType;
    def.Size = Size;
    def.Required = Required;
    def.BLOBCompressionAlgorithm = BLOBCompressionAlgorithm;
    def.BLOBCompressionMode = BLOBCompressionMode;
    return def;
}

std::int32_t TKLDAdvFieldDefs::IndexOf(std::string_view Name) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (SameUtf8Text(FItems[i]->Name, Name))
            return static_cast<std::int32_t>(i);
    return -1;
}

// Definitions not read from a table all carry -1, so a search for -1 returns the first of those
// rather than reporting none.
std::int32_t TKLDAdvFieldDefs::IndexOfObjectID(std::int32_t ObjectID) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->ObjectID == ObjectID)
            return static_cast<std::int32_t>(i);
    return -1;
}

// The list keeps ownership. The pointer allows changes to the definition even though the method is
// const.
TKLDAdvFieldDef *TKLDAdvFieldDefs::Find(std::string_view Name) const
{
    const std::int32_t i = IndexOf(Name);
    return i < 0 ? nullptr : FItems[static_cast<std::size_t>(i)].get();
}

void TKLDAdvFieldDefs::DeleteFieldDef(std::string_view FieldName)
{
    const std::int32_t i = IndexOf(FieldName);
    if (i < 0)
        throw EKLDException(kErrFieldNotFoundInDeleteFieldDef, {KLDUtf8{FieldName}});
    // Destroys the definition and moves the later ones down by one, so indexes obtained earlier no
    // longer fit.
    FItems.erase(FItems.begin() + i);
}

void TKLDAdvFieldDefs::Assign(const TKLDAdvFieldDefs &Source)
{
    // The copies are complete before the old items are replaced, so a failed allocation leaves the
    // list unchanged. Copies keep the ObjectID of their source.
    std::vector<std::unique_ptr<TKLDAdvFieldDef>> copies;
    for (const auto &def : Source.FItems)
        copies.push_back(std::make_unique<TKLDAdvFieldDef>(*def));
    FItems = std::move(copies);
}

// -- Index definitions

TKLDAdvIndexDefs &TKLDAdvIndexDefs::operator=(const TKLDAdvIndexDefs &Source)
{
    if (this != &Source)
        Assign(Source);
    return *this;
}

TKLDAdvIndexDef &TKLDAdvIndexDefs::AddIndexDef() { return *FItems.emplace_back(std::make_unique<TKLDAdvIndexDef>()); }

TKLDAdvIndexDef &TKLDAdvIndexDefs::Add(std::string_view Name, std::string_view Fields, std::uint8_t Options,
                                       bool Temporary, std::string_view DescFields, std::string_view CaseInsFields,
                                       std::string_view MaxIndexedSizes)
{
    TKLDAdvIndexDef &def = AddIndexDef();
    // The values are matched to the members by position, in the order the struct declares them and
    // not in the order of the parameters. A member added or moved in TKLDAdvIndexDef needs the
    // same change here.
    def = TKLDAdvIndexDef{std::string(Name),          std::string(Fields), std::string(DescFields),
                          std::string(CaseInsFields), Options,             std::string(MaxIndexedSizes),
                          Temporary};
    return def;
}

TKLDAdvIndexDef *TKLDAdvIndexDefs::Find(std::string_view Name) const
{
    for (const auto &def : FItems)
        if (SameUtf8Text(def->Name, Name))
            return def.get();
    return nullptr;
}

void TKLDAdvIndexDefs::DeleteIndexDef(std::string_view IndexName)
{
    for (auto it = FItems.begin(); it != FItems.end(); ++it)
        if (SameUtf8Text((*it)->Name, IndexName)) {
            // Erasing invalidates the iterator, so the loop has to be left at once. Of several
            // definitions with the same name only the first goes.
            FItems.erase(it);
            return;
        }
    throw EKLDException(kErrIndexNotFoundInDeleteIndexDef, {KLDUtf8{IndexName}});
}

void TKLDAdvIndexDefs::Assign(const TKLDAdvIndexDefs &Source, bool SkipTemporaryIndexes)
{
    std::vector<std::unique_ptr<TKLDAdvIndexDef>> copies;
    for (const auto &def : Source.FItems) {
        // The name is folded before the search, so "MyTemporaryIdx" is left out as well, even with
        // its Temporary flag unset.
        if (SkipTemporaryIndexes &&
            (def->Temporary || Upper(Engine(def->Name)).find("TEMPORARY") != std::string::npos))
            continue;
        copies.push_back(std::make_unique<TKLDAdvIndexDef>(*def));
    }
    FItems = std::move(copies);
}

// -- Conversions

std::vector<std::string> SplitFieldList(std::string_view Fields)
{
    // Both separators are made one before the split. Size lists go through SplitPlaces instead,
    // where an empty place has a meaning of its own.
    std::string text(Fields);
    std::replace(text.begin(), text.end(), ',', ';');
    return SplitFieldNames(text);
}

bool FieldDefsHasField(const TFieldDefs &FieldDefs, std::string_view Name)
{
    // The wanted name is converted and folded once, outside the loop; each definition's name gets
    // the same treatment before the comparison.
    const std::string wanted = Upper(Engine(Name));
    for (std::int32_t i = 0; i < FieldDefs.Count(); ++i)
        if (Upper(Engine(FieldDefs[i].Name)) == wanted)
            return true;
    return false;
}

void NormalizeAdvFieldDefs(TKLDAdvFieldDefs &AdvFieldDefs)
{
    for (std::int32_t i = 0; i < AdvFieldDefs.Count(); ++i) {
        TKLDAdvFieldDef &def = AdvFieldDefs[i];
        const TKLDBaseFieldType base = AdvancedToBaseFieldType(def.DataType);
        // Clearing with the base type leaves a null that still knows the field's storage type.
        if (def.DefaultValue.IsNull() || IsEmptyText(def.DefaultValue))
            def.DefaultValue.Clear(base);
        else if (!IsDefaultValueExpression(def.DefaultValue))
            def.DefaultValue.Cast(base);
        // Bounds follow the same path as the default, except that expressions get no exemption: a
        // bound that is neither null nor empty text is always cast.
        for (TKLDVariant *bound : {&def.MinValue, &def.MaxValue}) {
            if (bound->IsNull() || IsEmptyText(*bound))
                bound->Clear(base);
            else
                bound->Cast(base);
        }
        if (!HasSize(def.DataType))
            def.Size = 0;
        // Must come after the reset above, so that the GUID size stands whatever HasSize says
        // about its storage type.
        if (def.DataType == aftGuid)
            def.Size = 38;
    }
}

// Stops at the first offending field, in list order, and changes nothing.
void ValidateAdvFieldDefs(const TKLDAdvFieldDefs &AdvFieldDefs, std::string_view TableName)
{
    const KLDUtf8 table{TableName};
    for (std::int32_t i = 0; i < AdvFieldDefs.Count(); ++i) {
        const TKLDAdvFieldDef &def = AdvFieldDefs[i];
        // With no name to report, the error carries the field's zero-based position.
        if (def.Name.empty())
            throw EKLDException(kErrMissingFieldName, {i, table});
        const TKLDBaseFieldType base = AdvancedToBaseFieldType(def.DataType);
        if ((HasSize(def.DataType) || def.DataType == aftGuid) && def.Size <= 0)
            throw EKLDException(kErrCannotCreateTableField,
                                {table, KLDUtf8{def.Name}, BaseFieldTypeToSqlName(base), def.Size});
        // The mode only matters once an algorithm is chosen, so the default pair of caNone and
        // mode 0 passes.
        if (IsBLOBFieldType(base) && def.BLOBCompressionAlgorithm != caNone &&
            (def.BLOBCompressionMode == 0 || def.BLOBCompressionMode > 9))
            throw EKLDException(kErrInvalidBlobCompressionMode, {KLDUtf8{def.Name}, table});
    }
}

void NormalizeMaxIndexedSizes(TKLDAdvIndexDefs &AdvIndexDefs, const TKLDAdvFieldDefs &AdvFieldDefs)
{
    for (std::int32_t i = 0; i < AdvIndexDefs.Count(); ++i) {
        TKLDAdvIndexDef &index = AdvIndexDefs[i];
        // An empty list can stay empty, since BuildEngineIndexDef gives 20 to every column without
        // a number.
        if (index.MaxIndexedSizes.empty())
            continue;
        const std::vector<std::string> fields = SplitFieldList(index.Fields);
        std::vector<std::string> sizes = SplitPlaces(index.MaxIndexedSizes);
        // Sizes and fields pair up by position. With fields "Name;Age" and sizes "50;8", where Age
        // is an integer, the result is "50;20". Sizes beyond the last field are kept untouched.
        for (std::size_t c = 0; c < sizes.size() && c < fields.size(); ++c) {
            std::int32_t size = 0;
            // An empty or unreadable place stays as written; BuildEngineIndexDef later reads it as
            // 20.
            if (!ParseSize(sizes[c], size))
                continue;
            const TKLDAdvFieldDef *field = AdvFieldDefs.Find(fields[c]);
            // For a name that AdvFieldDefs does not have, only the test for a positive size
            // applies.
            if (size <= 0 || (field && !HasSize(field->DataType)))
                sizes[c] = "20";
        }
        index.MaxIndexedSizes = Join(sizes);
    }
}

void FieldDefsToAdvFieldDefs(const TFieldDefs &FieldDefs, TKLDAdvFieldDefs &AdvFieldDefs)
{
    AdvFieldDefs.Clear();
    for (std::int32_t i = 0; i < FieldDefs.Count(); ++i) {
        const TFieldDef &def = FieldDefs[i];
        // Name, type, size and the required flag are all that is passed on; defaults, bounds,
        // auto-increment and BLOB options start at the defaults of the struct.
        AdvFieldDefs.Add(def.Name, FieldTypeToAdvancedFieldType(def.DataType), def.Size, def.Required);
    }
}

// The way back is lossy: defaults, bounds, auto-increment settings, BLOB options and object IDs
// are dropped.
void AdvFieldDefsToFieldDefs(const TKLDAdvFieldDefs &AdvFieldDefs, TFieldDefs &FieldDefs)
{
    FieldDefs.Clear();
    for (std::int32_t i = 0; i < AdvFieldDefs.Count(); ++i) {
        const TKLDAdvFieldDef &def = AdvFieldDefs[i];
        FieldDefs.Add(def.Name, AdvancedFieldTypeToFieldType(def.DataType), def.Size, def.Required);
    }
}

void AdvFieldDefsToEngineDefs(const TKLDAdvFieldDefs &AdvFieldDefs, const TKLDIndexDefs &IndexDefs,
                              bool SuppressConstraints, std::string_view TableName, TKLDFieldDefs &Fields,
                              TKLDConstraintDefs &Constraints)
{
    Fields.Clear();
    Constraints.Clear();
    const std::string table = Engine(TableName);
    for (std::int32_t i = 0; i < AdvFieldDefs.Count(); ++i) {
        const TKLDAdvFieldDef &def = AdvFieldDefs[i];
        TKLDFieldDef &field = *Fields.AddCreated();
        field.SetName(Engine(def.Name));
        field.SetFieldDefDataType(def.DataType, def.Size);
        field.FBLOBCompressionAlgorithm = def.BLOBCompressionAlgorithm;
        field.FBLOBCompressionMode = def.BLOBCompressionMode;
        // A block size of zero or less is replaced by the same 102400 that a new definition starts
        // with.
        field.FBLOBBlockSize = def.BLOBBlockSize <= 0 ? 102400 : def.BLOBBlockSize;
        field.FAutoincIncrement = def.AutoincIncrement;
        field.FAutoincInitialValue = def.AutoincInitialValue;
        field.FAutoincMinValue = def.AutoincMinValue;
        field.FAutoincMaxValue = def.AutoincMaxValue;
        field.FAutoincCycled = def.AutoincCycled;
        ToStored(def.DefaultValue, field.FDefaultValue);
        // Skips the NOT NULL and CHECK constraints of this field only; the field itself is already
        // built, and the loop over the indexes below runs in either case.
        if (SuppressConstraints)
            continue;
        if (def.Required)
            Constraints.AddNotNull()->SetNames(field.FName, table, {});
        // One CHECK carries both bounds. With a minimum of 1 and no maximum, FMinValue holds 1 and
        // FMaxValue a null.
        if (!def.MinValue.IsNull() || !def.MaxValue.IsNull()) {
            TKLDConstraintDefCheck &check = *Constraints.AddCheck();
            check.SetNames(field.FName, table, {});
            ToStored(def.MinValue, check.FMinValue);
            ToStored(def.MaxValue, check.FMaxValue);
        }
    }
    // Key constraints come after those of the fields. Indexes that are neither primary nor unique
    // add nothing.
    for (std::int32_t i = 0; i < IndexDefs.GetCount(); ++i)
        AddConstraintFromIndexDef(*IndexDefs.GetIndexDef(i), TableName, Constraints);
}

TKLDConstraintDef *AddConstraintFromIndexDef(const TKLDIndexDef &Index, std::string_view TableName,
                                             TKLDConstraintDefs &Constraints)
{
    // An index marked both primary and unique yields a single constraint, the primary key, because
    // FPrimary is asked first below.
    if (!Index.FPrimary && !Index.FUnique)
        return nullptr;
    TKLDConstraintDefUnique *def = Index.FPrimary ? Constraints.AddPK() : Constraints.AddUnique();
    std::string name = Index.FPrimary ? "C_PK" : "C_Unique";
    for (const TKLDIndexColumn &column : Index.FIndexColumns) {
        name += "$" + column.FFieldName;
        // The column entry takes at most 64 bytes of the field name, while the constraint's name
        // above takes all of it.
        def->Columns.push_back({column.FFieldName.substr(0, 64), 0});
    }
    def->SetName(name);
    def->FTableName = Engine(TableName);
    def->FIndexName = Index.FName;
    // Copies the ID the index has at this moment; one given to the index later does not reach the
    // constraint.
    def->FIndexObjectID = Index.FObjectID;
    return def;
}

namespace {

// The field of a NOT NULL or CHECK constraint; nullptr for a key constraint.
const TKLDFieldDef *ConstrainedField(const TKLDFieldDefs &All, const TKLDConstraintDef &Constraint)
{
    if (Constraint.FConstraintType == ctPK || Constraint.FConstraintType == ctUnique)
        return nullptr;
    // The kind has to be settled before the cast below, which is unchecked and would misread an
    // object of another class.
    if (Constraint.FConstraintType != ctNotNull && Constraint.FConstraintType != ctCheck)
        throw EKLDException(kErrNotImplementedYetInConstrainedField);
    const auto &column = static_cast<const TKLDColumnConstraintDef &>(Constraint);
    // The lookup uses all fields and not just the visible ones, so a constraint on a hidden field
    // is no error.
    const auto *field = static_cast<const TKLDFieldDef *>(All.GetDefByObjectId(column.FColumnObjectID));
    if (!field)
        throw EKLDException(Constraint.FConstraintType == ctNotNull ? kErrNotNullFieldNotFound : kErrCheckFieldNotFound,
                            {column.FColumnObjectID});
    return field;
}

} // namespace

void CheckEngineConstraintDefs(const TKLDFieldDefs &All, const TKLDConstraintDefs &Constraints)
{
    for (std::int32_t c = 0; c < Constraints.GetCount(); ++c)
        ConstrainedField(All, *Constraints.GetDef(c));
}

void EngineDefsToAdvFieldDefs(const TKLDFieldDefs &Visible, const TKLDFieldDefs &All,
                              const TKLDConstraintDefs &Constraints, TKLDAdvFieldDefs &AdvFieldDefs)
{
    // A dataset opened again mostly finds the same fields: their
    // definitions are filled again where they are, every member set.
    AdvFieldDefs.Resize(Visible.GetCount());
    // Definition i describes visible field i, and the loop over the constraints relies on this
    // when it uses a position in Visible as an index into AdvFieldDefs.
    for (std::int32_t i = 0; i < Visible.GetCount(); ++i) {
        const TKLDFieldDef &field = *Visible.GetDef(i);
        TKLDAdvFieldDef &def = AdvFieldDefs[i];
        def.Name.assign(field.FName);
        platform::Cp1252ToUtf8InPlace(def.Name);
        // A definition kept by Resize still holds its earlier values. The loop below only sets
        // these three members where a constraint exists, so they must be reset here or an old NOT
        // NULL or bound would linger.
        def.Required = false;
        def.MinValue = TKLDVariant();
        def.MaxValue = TKLDVariant();
        def.ObjectID = field.FObjectID;
        def.DataType = field.FAdvancedFieldType;
        // A GUID is shown with size 0; NormalizeAdvFieldDefs puts 38 back before a table is
        // created from these definitions.
        def.Size = field.FAdvancedFieldType == aftGuid ? 0 : field.FFieldSize;
        def.AutoincIncrement = field.FAutoincIncrement;
        def.AutoincInitialValue = field.FAutoincInitialValue;
        def.AutoincMinValue = field.FAutoincMinValue;
        def.AutoincMaxValue = field.FAutoincMaxValue;
        def.AutoincCycled = field.FAutoincCycled;
        // Stored values 1 to 3 match caZLIB, caBZIP and caPPM. Anything else becomes caNone, so
        // the cast cannot produce a value outside the enumeration.
        def.BLOBCompressionAlgorithm = field.FBLOBCompressionAlgorithm >= 1 && field.FBLOBCompressionAlgorithm <= 3
                                           ? static_cast<TCompressionAlgorithm>(field.FBLOBCompressionAlgorithm)
                                           : caNone;
        def.BLOBCompressionMode = field.FBLOBCompressionMode;
        def.BLOBBlockSize = field.FBLOBBlockSize;
        FromStored(field.FDefaultValue, def.DefaultValue);
    }
    for (std::int32_t c = 0; c < Constraints.GetCount(); ++c) {
        const TKLDConstraintDef &constraint = *Constraints.GetDef(c);
        const TKLDFieldDef *field = ConstrainedField(All, constraint);
        // Key constraints have no place in a field definition; EngineIndexDefsToAdvIndexDefs
        // conveys them as index options.
        if (!field)
            continue;
        const bool notNull = constraint.FConstraintType == ctNotNull;
        const std::int32_t visible = Visible.GetDefNumberByObjectId(field->FObjectID);
        // The constrained field exists but is not among the visible ones, so there is no
        // definition to mark.
        if (visible < 0)
            continue;
        TKLDAdvFieldDef &def = AdvFieldDefs[visible];
        if (notNull) {
            def.Required = true;
        } else {
            const auto &check = static_cast<const TKLDConstraintDefCheck &>(constraint);
            // Both bounds are overwritten, nulls included, so with several CHECK constraints on
            // one field the last one counts.
            FromStored(check.FMinValue, def.MinValue);
            FromStored(check.FMaxValue, def.MaxValue);
        }
    }
}

// The name and the field list are checked before Index is touched. An unknown field is found only
// while the columns are being built, so after that exception Index is partly filled and should be
// discarded.
void BuildEngineIndexDef(TKLDIndexDef &Index, const TKLDAdvIndexDef &Def, const TFieldDefs &FieldDefs)
{
    if (Def.Name.empty())
        throw EKLDException(kErrInvalidIndexNameInBuildEngineIndexDef, {KLDUtf8{Def.Name}});
    const std::vector<std::string> fields = SplitFieldList(Def.Fields);
    if (fields.empty())
        throw EKLDException(kErrCannotFindIndexFieldInBuildEngineIndexDef, {KLDUtf8{Def.Fields}});
    const std::vector<std::string> descending = SplitFieldList(Def.DescFields);
    const std::vector<std::string> caseInsensitive = SplitFieldList(Def.CaseInsFields);
    // Positions must survive here: for three fields "10;;30" gives maximum sizes of 10, 20 and 30.
    const std::vector<std::string> sizes = SplitPlaces(Def.MaxIndexedSizes);
    Index.SetName(Engine(Def.Name));
    Index.FIndexType = itBTree;
    Index.FUnique = (Def.Options & ixUnique) != 0;
    Index.FPrimary = (Def.Options & ixPrimary) != 0;
    Index.FTemporary = Def.Temporary;
    Index.FIndexColumns.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string &field = fields[i];
        if (FieldDefs.IndexOf(field) < 0)
            throw EKLDException(kErrCannotFindIndexFieldInBuildEngineIndexDef2, {KLDUtf8{field}});
        TKLDIndexColumn column;
        column.FFieldName = Engine(field);
        // A list of descending fields overrules the option: with fields "A;B" and DescFields "B",
        // only B descends, even if ixDescending is set. The option covers all columns when the
        // list is empty. Case insensitivity works the same way below.
        column.FDescending = descending.empty() ? (Def.Options & ixDescending) != 0 : Contains(descending, field);
        column.FCaseInsensitive =
            caseInsensitive.empty() ? (Def.Options & ixCaseInsensitive) != 0 : Contains(caseInsensitive, field);
        column.FMaxIndexedSize = 20;
        std::int32_t size = 0;
        // If the place is missing or cannot be read, the 20 set above remains.
        if (i < sizes.size() && ParseSize(sizes[i], size))
            column.FMaxIndexedSize = size;
        Index.FIndexColumns.push_back(std::move(column));
    }
}

void AdvIndexDefsToEngineIndexDefs(const TKLDAdvIndexDefs &AdvIndexDefs, const TFieldDefs &FieldDefs,
                                   TKLDIndexDefs &IndexDefs)
{
    IndexDefs.Clear();
    // Adds the engine index first and fills it afterwards, so an exception leaves the indexes
    // built so far, and the unfinished one, in IndexDefs.
    for (std::int32_t i = 0; i < AdvIndexDefs.Count(); ++i)
        BuildEngineIndexDef(*IndexDefs.AddCreated(), AdvIndexDefs[i], FieldDefs);
}

void EngineIndexDefsToAdvIndexDefs(const TKLDIndexDefs &IndexDefs, TKLDAdvIndexDefs &AdvIndexDefs)
{
    AdvIndexDefs.Clear();
    for (std::int32_t i = 0; i < IndexDefs.GetCount(); ++i) {
        const TKLDIndexDef &index = *IndexDefs.GetIndexDef(i);
        std::vector<std::string> fields, descending, caseInsensitive, sizes;
        for (const TKLDIndexColumn &column : index.FIndexColumns) {
            fields.push_back(Surface(column.FFieldName));
            if (column.FDescending)
                descending.push_back(fields.back());
            if (column.FCaseInsensitive)
                caseInsensitive.push_back(fields.back());
            sizes.push_back(std::to_string(column.FMaxIndexedSize));
        }
        // Direction and case are given per column in the lists, so their option bits stay clear.
        // BuildEngineIndexDef reads that back correctly, since an empty list without the bit means
        // no such column. Columns A ascending and B descending give "A;B" with DescFields "B".
        const auto options =
            static_cast<std::uint8_t>((index.FUnique ? ixUnique : 0) | (index.FPrimary ? ixPrimary : 0));
        AdvIndexDefs.Add(Surface(index.FName), Join(fields), options, index.FTemporary, Join(descending),
                         Join(caseInsensitive), Join(sizes));
    }
}

void AdvIndexDefsToIndexDefs(const TKLDAdvIndexDefs &AdvIndexDefs, TIndexDefs &IndexDefs)
{
    IndexDefs.Clear();
    const auto trimmedUpper = [](std::string_view Text) {
        const auto first = Text.find_first_not_of(' ');
        // Without this exit a blank text would pass npos to substr, which throws.
        if (first == std::string_view::npos)
            return std::string();
        return Upper(Engine(Text.substr(first, Text.find_last_not_of(' ') - first + 1)));
    };
    for (std::int32_t i = 0; i < AdvIndexDefs.Count(); ++i) {
        const TKLDAdvIndexDef &adv = AdvIndexDefs[i];
        std::uint8_t options = adv.Options;
        // The option is set when the list names the same fields in the same order, ignoring case
        // and outer spaces: "A;B" matches "a;b " but not "B;A". The lists are copied below as
        // well, so a partial one is still conveyed. MaxIndexedSizes and Temporary are not carried
        // over.
        if (trimmedUpper(adv.Fields) == trimmedUpper(adv.DescFields))
            options |= ixDescending;
        if (trimmedUpper(adv.Fields) == trimmedUpper(adv.CaseInsFields))
            options |= ixCaseInsensitive;
        TIndexDef &def = IndexDefs.Add(adv.Name, adv.Fields, options);
        def.DescFields = adv.DescFields;
        def.CaseInsFields = adv.CaseInsFields;
    }
}

void IndexDefsToAdvIndexDefs(const TIndexDefs &IndexDefs, TKLDAdvIndexDefs &AdvIndexDefs)
{
    AdvIndexDefs.Clear();
    for (std::int32_t i = 0; i < IndexDefs.Count(); ++i) {
        const TIndexDef &def = IndexDefs[i];
        // Indexes arrive as not temporary and without maximum sizes, which BuildEngineIndexDef
        // turns into 20 for each column.
        AdvIndexDefs.Add(def.Name, def.Fields, def.Options, false, def.DescFields, def.CaseInsFields);
    }
}
