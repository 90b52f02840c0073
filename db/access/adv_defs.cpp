#include "db/access/adv_defs.h"

#include "db/access/dataset_defs.h"
#include "db/storage/common/exception.h"
#include "db/storage/schema/constraint_defs.h"
#include "db/storage/schema/field_defs.h"
#include "db/storage/schema/index_defs.h"
#include "platform/locale/cp1252.h"

#include <algorithm>

namespace {

bool SameName(std::string_view A, std::string_view B)
{
    return platform::UpperCaseCp1252(platform::Utf8ToCp1252(A)) ==
           platform::UpperCaseCp1252(platform::Utf8ToCp1252(B));
}

std::string Semicolons(std::string Fields)
{
    std::replace(Fields.begin(), Fields.end(), ',', ';');
    return Fields;
}

void ToStored(const TKLDVariant &Value, TKLDBaseFieldType FieldType, TKLDStoredValue &Stored)
{
    if (Value.IsNull()) {
        Stored.Clear(FieldType);
        return;
    }
    TKLDVariant copy;
    copy.Assign(Value, true);
    if (copy.IsWideStringDataType())
        copy.TryToReduceWideStringToAnsiString();
    if (!copy.IsStringDataType())
        copy.Cast(FieldType);
    Stored.Assign(copy.DataType(), copy.pData(), copy.DataSize());
}

} // namespace

TKLDAdvFieldDef &TKLDAdvFieldDefs::AddFieldDef()
{
    FItems.push_back(std::make_unique<TKLDAdvFieldDef>());
    return *FItems.back();
}

TKLDAdvFieldDef *TKLDAdvFieldDefs::Find(std::string_view Name) const
{
    for (const auto &def : FItems)
        if (SameName(def->Name, Name))
            return def.get();
    return nullptr;
}

void TKLDAdvFieldDefs::DeleteFieldDef(std::string_view FieldName)
{
    const auto it = std::find_if(FItems.begin(), FItems.end(),
                                 [&](const auto &def) { return SameName(def->Name, FieldName); });
    if (it == FItems.end())
        throw EKLDException(30349, "Field '%s' not found", {platform::Utf8ToCp1252(FieldName)});
    FItems.erase(it);
}

void TKLDAdvFieldDefs::Assign(const TKLDAdvFieldDefs &Source)
{
    FItems.clear();
    for (const auto &def : Source.FItems)
        FItems.push_back(std::make_unique<TKLDAdvFieldDef>(*def));
}

void AdvDefsToEngineDefs(const TKLDAdvFieldDefs &Fields, const TKLDAdvIndexDefs &Indexes,
                         std::string_view TableName, TKLDFieldDefs &EngineFields,
                         TKLDIndexDefs &EngineIndexes, TKLDConstraintDefs &Constraints)
{
    const std::string table = platform::Utf8ToCp1252(TableName);
    for (std::int32_t i = 0; i < Fields.Count(); ++i) {
        const TKLDAdvFieldDef &def = Fields.Items(i);
        if (def.Name.empty())
            throw EKLDException(30499, "Missing field name. FieldNo=%d, table '%s'", {i, table});
        const std::string name = platform::Utf8ToCp1252(def.Name).substr(0, 255);
        TKLDFieldDef &field = *EngineFields.AddCreated();
        field.SetName(name);
        field.SetFieldDefDataType(def.DataType, def.DataType == aftGuid ? 38 : def.Size);
        field.FBLOBCompressionAlgorithm = def.BLOBCompressionAlgorithm;
        field.FBLOBCompressionMode = def.BLOBCompressionMode;
        field.FBLOBBlockSize = def.BLOBBlockSize > 0 ? def.BLOBBlockSize : 102400;
        field.FAutoincIncrement = def.AutoincIncrement;
        field.FAutoincInitialValue = def.AutoincInitialValue;
        field.FAutoincMinValue = def.AutoincMinValue;
        field.FAutoincMaxValue = def.AutoincMaxValue;
        field.FAutoincCycled = def.AutoincCycled;
        ToStored(def.DefaultValue, field.FBaseFieldType, field.FDefaultValue);
        field.UpdateDefaultValueExpr();
        if (def.Required)
            Constraints.AddNotNull()->SetNames(name, table, {});
        if (!def.MinValue.IsNull() || !def.MaxValue.IsNull()) {
            TKLDConstraintDefCheck &check = *Constraints.AddCheck();
            check.SetNames(name, table, {});
            ToStored(def.MinValue, field.FBaseFieldType, check.FMinValue);
            ToStored(def.MaxValue, field.FBaseFieldType, check.FMaxValue);
        }
    }
    TIndexDefs indexes;
    for (std::int32_t i = 0; i < Indexes.Count(); ++i) {
        const TKLDAdvIndexDef &def = Indexes.Items(i);
        TIndexDef &index = indexes.Add(def.Name, Semicolons(def.Fields), def.Options);
        index.DescFields = Semicolons(def.DescFields);
        index.CaseInsFields = Semicolons(def.CaseInsFields);
    }
    BuildEngineIndexDefs(indexes, EngineIndexes);
    AddIndexConstraints(EngineIndexes, TableName, Constraints);
}
