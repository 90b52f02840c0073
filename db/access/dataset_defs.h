#pragma once
// The field and index definitions a dataset shows and a table is created
// from, and their conversion to and from the engine's definitions. Names are
// UTF-8 here and Windows-1252 in the engine.

#include "db/storage/common/field_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TKLDConstraintDefs;
class TKLDFieldDefs;
class TKLDIndexDefs;

struct TFieldDef {
    std::string Name;
    TFieldType DataType = ftUnknown;
    // Characters of a text, bytes of a bytes field; 0 for the other kinds.
    std::int32_t Size = 0;
    bool Required = false;
};

class TFieldDefs {
public:
    TFieldDef &Add(std::string_view Name, TFieldType DataType, std::int32_t Size = 0, bool Required = false);
    void Reserve(std::size_t Count) { FItems.reserve(Count); }
    // Keeps the first Count definitions, adding blank ones.
    void Resize(std::size_t Count) { FItems.resize(Count); }
    void Clear() { FItems.clear(); }
    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    const TFieldDef &operator[](std::int32_t Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
    TFieldDef &operator[](std::int32_t Index) { return FItems.at(static_cast<std::size_t>(Index)); }
    // Names compare ignoring case; -1 / nullptr when none.
    std::int32_t IndexOf(std::string_view Name) const;
    const TFieldDef *Find(std::string_view Name) const;

private:
    std::vector<TFieldDef> FItems;
};

enum TIndexOption : std::uint8_t {
    ixPrimary = 1,
    ixUnique = 2,
    ixDescending = 4,
    ixCaseInsensitive = 8,
};

struct TIndexDef {
    std::string Name;
    // Field names separated by ";".
    std::string Fields;
    std::uint8_t Options = 0;
    // Fields of Fields ordered descending, or compared ignoring case; with
    // ixDescending / ixCaseInsensitive every field is.
    std::string DescFields;
    std::string CaseInsFields;
};

class TIndexDefs {
public:
    TIndexDef &Add(std::string_view Name, std::string_view Fields, std::uint8_t Options = 0);
    void Reserve(std::size_t Count) { FItems.reserve(Count); }
    void Clear() { FItems.clear(); }
    // Count definitions, the first ones kept as they are, new ones empty.
    void Resize(std::size_t Count) { FItems.resize(Count); }
    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    const TIndexDef &operator[](std::int32_t Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
    TIndexDef &operator[](std::int32_t Index) { return FItems.at(static_cast<std::size_t>(Index)); }
    const TIndexDef *Find(std::string_view Name) const;
    // The first index whose leading fields are Fields (";"-separated, case
    // ignored); EDatabaseError "No index for fields '%s'" when none.
    const TIndexDef &FindIndexForFields(std::string_view Fields) const;

    // Out of date until the table reads them again.
    bool Updated = false;

private:
    std::vector<TIndexDef> FItems;
};

// "A;B ; C" -> {"A", "B", "C"}.
std::vector<std::string> SplitFieldNames(std::string_view Fields);

// From the fields a cursor shows and the table's constraints.
void BuildFieldDefs(const TKLDFieldDefs &Engine, const TKLDConstraintDefs &Constraints, TFieldDefs &FieldDefs);
void BuildIndexDefs(const TKLDIndexDefs &Engine, TIndexDefs &IndexDefs);
