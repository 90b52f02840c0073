#pragma once
// The advanced field and index definitions of a table component: the
// engine's whole vocabulary of column types, defaults, value ranges,
// auto-increment and BLOB options, and index column options, as the SQL
// definition statements describe a table. Names are UTF-8.

#include "db/sql/variant.h"
#include "db/storage/common/field_types.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDConstraintDefs;
class TKLDFieldDefs;
class TKLDIndexDefs;

struct TKLDAdvFieldDef {
    std::string Name;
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
    // 0 none, 1 zlib, 2 bzip2, 3 PPM.
    std::uint8_t BLOBCompressionAlgorithm = 0;
    std::uint8_t BLOBCompressionMode = 0;
    std::int32_t BLOBBlockSize = 102400;
};

class TKLDAdvFieldDefs {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    TKLDAdvFieldDef &Items(std::int32_t Index) const { return *FItems.at(static_cast<std::size_t>(Index)); }
    TKLDAdvFieldDef &AddFieldDef();
    // Case ignored; nullptr when none.
    TKLDAdvFieldDef *Find(std::string_view Name) const;
    // EKLDException 30349 "Field '%s' not found" when none.
    void DeleteFieldDef(std::string_view FieldName);
    void Clear() { FItems.clear(); }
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
};

class TKLDAdvIndexDefs {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    const TKLDAdvIndexDef &Items(std::int32_t Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
    TKLDAdvIndexDef &AddIndexDef() { return FItems.emplace_back(); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TKLDAdvIndexDef> FItems;
};

// Engine definitions of a new table: fields with every option, the NOT NULL
// and CHECK constraints of required fields and value ranges, the indexes and
// the PRIMARY KEY and UNIQUE constraints they imply. A literal default takes
// the field's type; a text default stays text (it may be an expression).
void AdvDefsToEngineDefs(const TKLDAdvFieldDefs &Fields, const TKLDAdvIndexDefs &Indexes,
                         std::string_view TableName, TKLDFieldDefs &EngineFields,
                         TKLDIndexDefs &EngineIndexes, TKLDConstraintDefs &Constraints);
