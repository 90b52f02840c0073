#pragma once
// The parameters of an SQL text: named values that the lexer copies into the
// parameter tokens (":name" by name, "?" by position).

#include "db/sql/variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDSQLParam : public TKLDVariant {
public:
    using TKLDVariant::TKLDVariant;
    std::string Name;
    // The stamp of the program's parameter whose value this holds as it
    // was bound; 0 for none.
    std::uint64_t BoundStamp = 0;
    // The last program type bound here and the engine type it maps to,
    // found once for a parameter bound with the same type run after run.
    TFieldType BoundFieldType = ftUnknown;
    TKLDBaseFieldType BoundBaseType = bftUnknown;
};

class TKLDSQLParams {
public:
    TKLDSQLParams() = default;
    TKLDSQLParams(const TKLDSQLParams &) = delete;
    TKLDSQLParams &operator=(const TKLDSQLParams &) = delete;

    std::int32_t GetCount() const { return static_cast<std::int32_t>(FParamList.size()); }
    // Raises 30359 for an index out of range.
    TKLDSQLParam *GetValue(std::int32_t Index) const;
    void SetValue(std::int32_t Index, std::unique_ptr<TKLDSQLParam> Value);
    // A new NULL parameter of unknown type, appended; the caller names and sets it.
    TKLDSQLParam *AddCreated();
    void Clear()
    {
        FParamList.clear();
        FNamesStamp = 0;
    }
    // The first parameter of that name, letter case ignored; nullptr when none.
    TKLDSQLParam *GetParamByName(std::string_view Name) const;
    // The parameter at Index, which must lie in range.
    TKLDSQLParam &At(std::int32_t Index) const { return *FParamList[static_cast<std::size_t>(Index)]; }
    // The index of that parameter; -1 when none.
    std::int32_t IndexOfName(std::string_view Name) const;

    // Kept by a holder that calls RenamingAll before it changes any name: a
    // stamp that changes with every change of the names and is never the
    // same for two lists; 0 (for a list changed since, or names set without
    // it) stands for none.
    std::uint64_t NamesStamp() const { return FNamesStamp; }
    // Names are about to be set: the list takes a new stamp.
    void RenamingAll();

private:
    std::vector<std::unique_ptr<TKLDSQLParam>> FParamList;
    std::uint64_t FNamesStamp = 0;
};
