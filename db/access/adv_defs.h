#pragma once
// The advanced field and index definitions: the engine's whole vocabulary of
// a table (declared types, defaults, value ranges, auto-increment, BLOB
// options, index column options), between the dataset definitions
// (dataset_defs.h) and the engine's schema objects. Names are UTF-8; values
// (defaults, bounds) are engine values in the engine's own text forms.

#include "db/access/dataset_defs.h"
#include "db/sql/variant.h"
#include "db/storage/common/field_types.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDConstraintDef;
class TKLDConstraintDefs;
class TKLDFieldDefs;
class TKLDIndexDef;
class TKLDIndexDefs;

enum TCompressionAlgorithm : std::uint8_t { caNone, caZLIB, caBZIP, caPPM };

struct TKLDAdvFieldDef {
    std::string Name;
    // -1 until read from a table; a restructure matches fields by it.
    std::int32_t ObjectID = -1;
    TKLDAdvancedFieldType DataType = aftUnknown;
    bool Required = false;
    std::int32_t Size = 0;
    TKLDVariant DefaultValue;
    TKLDVariant MinValue;
    TKLDVariant MaxValue;
    std::int64_t AutoincIncrement = 1;
    std::int64_t AutoincInitialValue = 0;
    std::int64_t AutoincMinValue = 0;
    std::int64_t AutoincMaxValue = std::numeric_limits<std::int64_t>::max();
    bool AutoincCycled = false;
    TCompressionAlgorithm BLOBCompressionAlgorithm = caNone;
    std::uint8_t BLOBCompressionMode = 0;
    std::int32_t BLOBBlockSize = 102400;
};

class TKLDAdvFieldDefs {
public:
    TKLDAdvFieldDefs() = default;
    TKLDAdvFieldDefs(const TKLDAdvFieldDefs &Source) { Assign(Source); }
    TKLDAdvFieldDefs &operator=(const TKLDAdvFieldDefs &Source);

    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    TKLDAdvFieldDef &operator[](std::int32_t Index) const { return *FItems.at(static_cast<std::size_t>(Index)); }
    TKLDAdvFieldDef &AddFieldDef();
    TKLDAdvFieldDef &Add(std::string_view Name, TKLDAdvancedFieldType DataType, std::int32_t Size = 0,
                         bool Required = false, TCompressionAlgorithm BLOBCompressionAlgorithm = caNone,
                         std::uint8_t BLOBCompressionMode = 0);
    // Case ignored; nullptr / -1 when none.
    TKLDAdvFieldDef *Find(std::string_view Name) const;
    std::int32_t IndexOf(std::string_view Name) const;
    std::int32_t IndexOfObjectID(std::int32_t ObjectID) const;
    // EKLDException 30349 when no definition has the name.
    void DeleteFieldDef(std::string_view FieldName);
    void Clear() { FItems.clear(); }
    // Keeps the first Count definitions as they are (to be filled again in
    // place) and adds blank ones up to Count.
    void Resize(std::int32_t Count);
    void Assign(const TKLDAdvFieldDefs &Source);

private:
    std::vector<std::unique_ptr<TKLDAdvFieldDef>> FItems;
};

struct TKLDAdvIndexDef {
    std::string Name;
    // Field names separated by ";" (or ",").
    std::string Fields;
    std::string DescFields;
    std::string CaseInsFields;
    std::uint8_t Options = 0;
    // One number per field, ";"-separated; an empty or missing one means 20.
    std::string MaxIndexedSizes;
    bool Temporary = false;
};

class TKLDAdvIndexDefs {
public:
    TKLDAdvIndexDefs() = default;
    TKLDAdvIndexDefs(const TKLDAdvIndexDefs &Source) { Assign(Source); }
    TKLDAdvIndexDefs &operator=(const TKLDAdvIndexDefs &Source);

    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    TKLDAdvIndexDef &operator[](std::int32_t Index) const { return *FItems.at(static_cast<std::size_t>(Index)); }
    TKLDAdvIndexDef &AddIndexDef();
    TKLDAdvIndexDef &Add(std::string_view Name, std::string_view Fields, std::uint8_t Options = 0,
                         bool Temporary = false, std::string_view DescFields = {},
                         std::string_view CaseInsFields = {}, std::string_view MaxIndexedSizes = {});
    TKLDAdvIndexDef *Find(std::string_view Name) const;
    // EKLDException 20190 when no definition has the name.
    void DeleteIndexDef(std::string_view IndexName);
    void Clear() { FItems.clear(); }
    // SkipTemporaryIndexes leaves out the temporary ones and those whose
    // name holds "TEMPORARY".
    void Assign(const TKLDAdvIndexDefs &Source, bool SkipTemporaryIndexes = false);

private:
    std::vector<std::unique_ptr<TKLDAdvIndexDef>> FItems;
};

// Field lists: "," separates as ";" does.
std::vector<std::string> SplitFieldList(std::string_view Fields);
// Names compared upper-cased.
bool FieldDefsHasField(const TFieldDefs &FieldDefs, std::string_view Name);

// Before a table is created: defaults and bounds take the field's storage
// type (an empty text becomes null, a DEFAULT expression stays text; a value
// that does not convert raises), sizes only stay on text and bytes, GUIDs get 38.
void NormalizeAdvFieldDefs(TKLDAdvFieldDefs &AdvFieldDefs);
// EKLDException 30499 for a field without name, 30453 for a text or bytes
// field without size, 20257 for a compressed BLOB whose mode is not 1 to 9.
void ValidateAdvFieldDefs(const TKLDAdvFieldDefs &AdvFieldDefs, std::string_view TableName);
// A maximum indexed size of 0 or less, or on a field without size, becomes 20.
void NormalizeMaxIndexedSizes(TKLDAdvIndexDefs &AdvIndexDefs, const TKLDAdvFieldDefs &AdvFieldDefs);

void FieldDefsToAdvFieldDefs(const TFieldDefs &FieldDefs, TKLDAdvFieldDefs &AdvFieldDefs);
void AdvFieldDefsToFieldDefs(const TKLDAdvFieldDefs &AdvFieldDefs, TFieldDefs &FieldDefs);
// The engine fields and the constraints they and the indexes imply (only
// those of the indexes with SuppressConstraints, for work tables).
void AdvFieldDefsToEngineDefs(const TKLDAdvFieldDefs &AdvFieldDefs, const TKLDIndexDefs &IndexDefs,
                              bool SuppressConstraints, std::string_view TableName, TKLDFieldDefs &Fields,
                              TKLDConstraintDefs &Constraints);
// The PRIMARY KEY or UNIQUE constraint of an index, named C_PK$A$B or
// C_Unique$A$B; nullptr for an index that implies none.
TKLDConstraintDef *AddConstraintFromIndexDef(const TKLDIndexDef &Index, std::string_view TableName,
                                             TKLDConstraintDefs &Constraints);
// From the fields a cursor shows, all its fields and its constraints.
// EKLDException 30032 / 30031 for a NOT NULL / CHECK on an unknown field,
// 30039 for a constraint kind that has no field form.
void EngineDefsToAdvFieldDefs(const TKLDFieldDefs &Visible, const TKLDFieldDefs &All,
                              const TKLDConstraintDefs &Constraints, TKLDAdvFieldDefs &AdvFieldDefs);
// The errors EngineDefsToAdvFieldDefs would raise, without building anything.
void CheckEngineConstraintDefs(const TKLDFieldDefs &All, const TKLDConstraintDefs &Constraints);

// One engine index. EKLDException 20048 for an empty name, 20049 without
// fields, 20050 for a field FieldDefs does not have.
void BuildEngineIndexDef(TKLDIndexDef &Index, const TKLDAdvIndexDef &Def, const TFieldDefs &FieldDefs);
void AdvIndexDefsToEngineIndexDefs(const TKLDAdvIndexDefs &AdvIndexDefs, const TFieldDefs &FieldDefs,
                                   TKLDIndexDefs &IndexDefs);
void EngineIndexDefsToAdvIndexDefs(const TKLDIndexDefs &IndexDefs, TKLDAdvIndexDefs &AdvIndexDefs);
void AdvIndexDefsToIndexDefs(const TKLDAdvIndexDefs &AdvIndexDefs, TIndexDefs &IndexDefs);
void IndexDefsToAdvIndexDefs(const TIndexDefs &IndexDefs, TKLDAdvIndexDefs &AdvIndexDefs);
