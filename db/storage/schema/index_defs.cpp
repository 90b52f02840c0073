#include "db/storage/schema/index_defs.h"

#include "db/storage/common/exception.h"
#include "db/storage/schema/field_defs.h"
#include "db/storage/common/stream.h"

#include <algorithm>

namespace {

void CheckSameLength(const TKLDStringList &A, const TKLDStringList &B, int NativeErrorCode)
{
    if (A.size() != B.size())
        throw EKLDException(NativeErrorCode, "Error - different list lengths. L1 = %d, L2 = %d",
                            {A.size(), B.size()});
}

// Index column names match ignoring the case of a-z only.
bool SameAsciiName(std::string_view A, std::string_view B)
{
    const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [&](char a, char b) { return up(a) == up(b); });
}

void WriteFlag(bool Value, TKLDStream &Stream, int NativeErrorCode)
{
    const std::uint8_t b = Value ? 1 : 0;
    WriteBufferToStream(&b, 1, Stream, NativeErrorCode);
}

bool ReadFlag(TKLDStream &Stream, int NativeErrorCode)
{
    std::uint8_t b = 0;
    ReadBufferFromStream(&b, 1, Stream, NativeErrorCode);
    return b != 0;
}

} // namespace

void TKLDIndexColumn::LoadFromStream(TKLDStream &Stream)
{
    FFieldName = ReadShortString(Stream, 10358, 10359);
    FDescending = ReadFlag(Stream, 10360);
    FCaseInsensitive = ReadFlag(Stream, 10361);
    ReadBufferFromStream(&FMaxIndexedSize, 4, Stream, 20168);
}

void TKLDIndexColumn::SaveToStream(TKLDStream &Stream) const
{
    WriteShortString(FFieldName, Stream, 10354, 10355);
    WriteFlag(FDescending, Stream, 10356);
    WriteFlag(FCaseInsensitive, Stream, 10357);
    WriteBufferToStream(&FMaxIndexedSize, 4, Stream, 20169);
}

// ---------------------------------------------------------------------------

void TKLDIndexDef::AssignByNames(const TKLDStringList &FieldNames, const TKLDStringList &AscDescList,
                                 const TKLDStringList &CaseSensitivityList)
{
    CheckSameLength(FieldNames, AscDescList, 10278);
    CheckSameLength(FieldNames, CaseSensitivityList, 10279);
    FIndexColumns.assign(FieldNames.size(), TKLDIndexColumn{});
    for (std::size_t i = 0; i < FieldNames.size(); ++i) {
        FIndexColumns[i].FFieldName = FieldNames[i];
        FIndexColumns[i].FDescending = AscDescList[i] == "DESC";
        FIndexColumns[i].FCaseInsensitive = CaseSensitivityList[i] == "NO_CASE";
        FIndexColumns[i].FMaxIndexedSize = 20;
    }
}

void TKLDIndexDef::Assign(const TKLDMetaObjectDef &Source)
{
    const auto &src = dynamic_cast<const TKLDIndexDef &>(Source);
    TKLDMetaObjectDef::Assign(src);
    FIndexType = src.FIndexType;
    FUnique = src.FUnique;
    FPrimary = src.FPrimary;
    FRootPageNo = src.FRootPageNo;
    FTemporary = src.FTemporary;
    FSessionID = src.FSessionID;
    FTableState = src.FTableState;
    FNeedRebuild = src.FNeedRebuild;
    FIndexColumns = src.FIndexColumns;
}

void TKLDIndexDef::LoadFromStream(TKLDStream &Stream)
{
    TKLDMetaObjectDef::LoadFromStream(Stream);
    std::uint8_t type = 0;
    ReadBufferFromStream(&type, 1, Stream, 10349);
    FIndexType = static_cast<TKLDIndexType>(type);
    FUnique = ReadFlag(Stream, 10350);
    FPrimary = ReadFlag(Stream, 10351);
    FTemporary = false;
    std::int32_t count = 0;
    ReadBufferFromStream(&count, 4, Stream, 10352);
    if (count < 0)
        throw EKLDException(kErrInvalidIndexColumnCount, {count});
    ReadBufferFromStream(&FRootPageNo, 4, Stream, 10353);
    FIndexColumns.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        TKLDIndexColumn column;
        column.LoadFromStream(Stream);
        FIndexColumns.push_back(std::move(column));
    }
}

void TKLDIndexDef::SaveToStream(TKLDStream &Stream) const
{
    TKLDMetaObjectDef::SaveToStream(Stream);
    const auto type = static_cast<std::uint8_t>(FIndexType);
    WriteBufferToStream(&type, 1, Stream, 10344);
    WriteFlag(FUnique, Stream, 10345);
    WriteFlag(FPrimary, Stream, 10346);
    const std::int32_t count = ColumnCount();
    WriteBufferToStream(&count, 4, Stream, 10347);
    WriteBufferToStream(&FRootPageNo, 4, Stream, 10348);
    for (const TKLDIndexColumn &column : FIndexColumns)
        column.SaveToStream(Stream);
}

// ---------------------------------------------------------------------------

std::int32_t TKLDIndexDefs::FindIndex(const TKLDStringList &FieldNames,
                                      const TKLDStringList &AscDescList,
                                      const TKLDStringList &CaseSensitivityList,
                                      std::int32_t SessionID, const TKLDFieldDefs &FieldDefs) const
{
    CheckSameLength(FieldNames, AscDescList, 10276);
    CheckSameLength(FieldNames, CaseSensitivityList, 10277);
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        const TKLDIndexDef *def = GetIndexDef(i);
        if (def->FIndexColumns.size() < FieldNames.size())
            continue;
        if (def->FTemporary && def->FSessionID != SessionID)
            continue;
        bool matches = true;
        for (std::size_t c = 0; matches && c < FieldNames.size(); ++c) {
            const TKLDIndexColumn &column = def->FIndexColumns[c];
            const std::string &direction = AscDescList[c];
            const std::string &caseRule = CaseSensitivityList[c];
            const TKLDFieldDef *field = FieldDefs.GetFieldDefByName(FieldNames[c]);
            matches = SameAsciiName(column.FFieldName, FieldNames[c]) &&
                      !(direction == "ASC" && column.FDescending) &&
                      !(direction == "DESC" && !column.FDescending) &&
                      !(caseRule == "CASE" && field && IsStringFieldType(field->FBaseFieldType) &&
                        column.FCaseInsensitive) &&
                      !(caseRule == "NO_CASE" && !column.FCaseInsensitive);
        }
        if (matches)
            return def->FObjectID;
    }
    return -1;
}

TKLDMetaObjectDef *TKLDIndexDefs::InternalAddCreated()
{
    return FDefsList[InternalAdd(std::make_unique<TKLDIndexDef>())].get();
}

bool TKLDIndexDefs::SameAs(const TKLDIndexDefs &Source) const
{
    if (GetCount() != Source.GetCount())
        return false;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        const TKLDIndexDef &a = *GetIndexDef(i);
        const TKLDIndexDef &b = *Source.GetIndexDef(i);
        if (a.FName != b.FName || a.FObjectID != b.FObjectID || a.FSchemaName != b.FSchemaName ||
            a.FSchemaID != b.FSchemaID || a.FIndexType != b.FIndexType || a.FUnique != b.FUnique ||
            a.FPrimary != b.FPrimary || a.FRootPageNo != b.FRootPageNo || a.FTemporary != b.FTemporary ||
            a.FSessionID != b.FSessionID || a.FTableState != b.FTableState || a.FNeedRebuild != b.FNeedRebuild ||
            a.FIndexColumns != b.FIndexColumns)
            return false;
    }
    return true;
}

void TKLDIndexDefs::LoadFromStream(TKLDStream &Stream)
{
    Clear();
    ReadBufferFromStream(&FLoadedItemCount, 4, Stream, 10159);
    for (std::int32_t i = 0; i < FLoadedItemCount; ++i) {
        auto def = std::make_unique<TKLDIndexDef>();
        def->LoadFromStream(Stream);
        InternalAdd(std::move(def));
    }
}

void TKLDIndexDefs::SaveToStream(TKLDStream &Stream) const
{
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < GetCount(); ++i)
        count += GetIndexDef(i)->FTemporary ? 0 : 1;
    WriteBufferToStream(&count, 4, Stream, 10343);
    for (std::int32_t i = 0; i < GetCount(); ++i)
        if (!GetIndexDef(i)->FTemporary)
            GetIndexDef(i)->SaveToStream(Stream);
}
