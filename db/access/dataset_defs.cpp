#include "db/access/dataset_defs.h"

#include "db/access/dataset_errors.h"
#include "db/storage/schema/constraint_defs.h"
#include "db/storage/common/exception.h"
#include "db/storage/schema/field_defs.h"
#include "db/storage/schema/index_defs.h"
#include "db/storage/common/same_text.h"
#include "platform/locale/cp1252.h"

#include <algorithm>

std::vector<std::string> SplitFieldNames(std::string_view Fields)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= Fields.size()) {
        const std::size_t end = std::min(Fields.find(';', start), Fields.size());
        std::string_view name = Fields.substr(start, end - start);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (!name.empty())
            names.emplace_back(name);
        start = end + 1;
    }
    return names;
}

TFieldDef &TFieldDefs::Add(std::string_view Name, TFieldType DataType, std::int32_t Size, bool Required)
{
    return FItems.emplace_back(TFieldDef{std::string(Name), DataType, Size, Required});
}

std::int32_t TFieldDefs::IndexOf(std::string_view Name) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (SameUtf8Text(FItems[i].Name, Name))
            return static_cast<std::int32_t>(i);
    return -1;
}

const TFieldDef *TFieldDefs::Find(std::string_view Name) const
{
    const std::int32_t i = IndexOf(Name);
    return i < 0 ? nullptr : &FItems[static_cast<std::size_t>(i)];
}

TIndexDef &TIndexDefs::Add(std::string_view Name, std::string_view Fields, std::uint8_t Options)
{
    return FItems.emplace_back(TIndexDef{std::string(Name), std::string(Fields), Options, {}, {}});
}

const TIndexDef *TIndexDefs::Find(std::string_view Name) const
{
    for (const TIndexDef &def : FItems)
        if (SameUtf8Text(def.Name, Name))
            return &def;
    return nullptr;
}

const TIndexDef &TIndexDefs::FindIndexForFields(std::string_view Fields) const
{
    const std::vector<std::string> wanted = SplitFieldNames(Fields);
    for (const TIndexDef &def : FItems) {
        const std::vector<std::string> have = SplitFieldNames(def.Fields);
        if (!wanted.empty() && have.size() >= wanted.size() &&
            std::equal(wanted.begin(), wanted.end(), have.begin(), [](const std::string &a, const std::string &b) {
                return SameUtf8Text(a, b);
            }))
            return def;
    }
    DatabaseError("No index for fields '" + std::string(Fields) + "'");
}

void BuildFieldDefs(const TKLDFieldDefs &Engine, const TKLDConstraintDefs &Constraints, TFieldDefs &FieldDefs)
{
    // Built again over the same columns, the definitions keep their names' storage.
    FieldDefs.Resize(static_cast<std::size_t>(Engine.GetCount()));
    for (std::int32_t i = 0; i < Engine.GetCount(); ++i) {
        const TKLDFieldDef &field = *Engine.GetDef(i);
        bool required = false;
        for (std::int32_t c = 0; c < Constraints.GetCount() && !required; ++c) {
            const TKLDConstraintDef &constraint = *Constraints.GetDef(c);
            required = constraint.FConstraintType == ctNotNull &&
                       SameText(static_cast<const TKLDColumnConstraintDef &>(constraint).FColumnName, field.FName);
        }
        TFieldDef &def = FieldDefs[i];
        def.Name.assign(field.FName);
        platform::Cp1252ToUtf8InPlace(def.Name);
        def.DataType = AdvancedFieldTypeToFieldType(field.FAdvancedFieldType);
        def.Size = IsSizedAdvancedFieldType(field.FAdvancedFieldType) ? field.FFieldSize : 0;
        def.Required = required;
    }
}

void BuildIndexDefs(const TKLDIndexDefs &Engine, TIndexDefs &IndexDefs)
{
    // Built again over the same indexes, the definitions keep their texts' storage.
    std::int32_t count = 0;
    std::string name;
    for (std::int32_t i = 0; i < Engine.GetCount(); ++i) {
        const TKLDIndexDef &index = *Engine.GetIndexDef(i);
        if (index.FTemporary)
            continue;
        if (count == IndexDefs.Count())
            IndexDefs.Resize(static_cast<std::size_t>(count) + 1);
        TIndexDef &def = IndexDefs[count++];
        def.Name.assign(index.FName);
        platform::Cp1252ToUtf8InPlace(def.Name);
        // The names joined by ";" as they come, without a list of them.
        def.Fields.clear();
        def.DescFields.clear();
        def.CaseInsFields.clear();
        std::size_t descendingCount = 0, caseInsensitiveCount = 0;
        const auto append = [](std::string &Joined, std::string_view Name) {
            if (!Joined.empty())
                Joined += ';';
            Joined += Name;
        };
        for (const TKLDIndexColumn &column : index.FIndexColumns) {
            name.assign(column.FFieldName);
            platform::Cp1252ToUtf8InPlace(name);
            append(def.Fields, name);
            if (column.FDescending) {
                append(def.DescFields, name);
                ++descendingCount;
            }
            if (column.FCaseInsensitive) {
                append(def.CaseInsFields, name);
                ++caseInsensitiveCount;
            }
        }
        // An index descending (or ignoring case) over all its fields says so in its options.
        const std::size_t columns = index.FIndexColumns.size();
        def.Options = static_cast<std::uint8_t>((index.FPrimary ? ixPrimary : 0) | (index.FUnique ? ixUnique : 0) |
                                                (descendingCount == columns ? ixDescending : 0) |
                                                (caseInsensitiveCount == columns ? ixCaseInsensitive : 0));
    }
    IndexDefs.Resize(static_cast<std::size_t>(count));
    IndexDefs.Updated = true;
}
