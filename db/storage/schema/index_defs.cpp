/*
 * Turns index definitions into their stream form and back, fills them from parallel lists of names
 * and options, and searches a list for an index that can serve a requested ordering. The list
 * writes a count and hands each definition its turn; a definition writes its header and flags,
 * then each column in order. Loading repeats these steps in the same sequence, so a change to one
 * side needs the same change to the other. Assign and SameAs cover the same fields and must also
 * change together.
 */
#include "db/storage/schema/index_defs.h"

#include "db/storage/common/exception.h"
#include "db/storage/schema/field_defs.h"
#include "db/storage/common/stream.h"

#include <algorithm>

namespace {

// Raises the caller's error with both lengths as its arguments. Callers run it first, so the loops
// that follow can index all the lists by one counter.
void CheckSameLength(const TKLDStringList &A, const TKLDStringList &B, const TKLDNativeError &Error)
{
    if (A.size() != B.size())
        throw EKLDException(Error, {A.size(), B.size()});
}

// Index column names match ignoring the case of a-z only.
bool SameAsciiName(std::string_view A, std::string_view B)
{
    // In ASCII a lower-case letter lies 32 above its capital, so 'a' (97) becomes 'A' (65). Bytes
    // outside a-z pass unchanged, which keeps the result independent of the locale.
    const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    // The lengths are compared first because this form of std::equal reads as many characters from
    // B as A has.
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [&](char a, char b) { return up(a) == up(b); });
}

void WriteFlag(bool Value, TKLDStream &Stream, const TKLDNativeError &Error)
{
    const std::uint8_t b = Value ? 1 : 0;
    WriteBufferToStream(&b, 1, Stream, Error);
}

bool ReadFlag(TKLDStream &Stream, const TKLDNativeError &Error)
{
    std::uint8_t b = 0;
    ReadBufferFromStream(&b, 1, Stream, Error);
    // Any nonzero byte reads as true; saving it again writes 1.
    return b != 0;
}

} // namespace

void TKLDIndexColumn::LoadFromStream(TKLDStream &Stream)
{
    FFieldName = ReadShortString(Stream, kErrCannotReadFromStreamInIndexColumnLoadFromStream,
                                 kErrCannotReadFromStreamInIndexColumnLoadFromStream5);
    FDescending = ReadFlag(Stream, kErrCannotReadFromStreamInIndexColumnLoadFromStream2);
    FCaseInsensitive = ReadFlag(Stream, kErrCannotReadFromStreamInIndexColumnLoadFromStream3);
    ReadBufferFromStream(&FMaxIndexedSize, 4, Stream, kErrCannotReadFromStreamInIndexColumnLoadFromStream4);
}

void TKLDIndexColumn::SaveToStream(TKLDStream &Stream) const
{
    WriteShortString(FFieldName, Stream, kErrCannotWriteStreamInIndexColumnSaveToStream,
                     kErrCannotWriteStreamInIndexColumnSaveToStream5);
    WriteFlag(FDescending, Stream, kErrCannotWriteStreamInIndexColumnSaveToStream2);
    WriteFlag(FCaseInsensitive, Stream, kErrCannotWriteStreamInIndexColumnSaveToStream3);
    WriteBufferToStream(&FMaxIndexedSize, 4, Stream, kErrCannotWriteStreamInIndexColumnSaveToStream4);
}

// ---------------------------------------------------------------------------

void TKLDIndexDef::AssignByNames(const TKLDStringList &FieldNames, const TKLDStringList &AscDescList,
                                 const TKLDStringList &CaseSensitivityList)
{
    CheckSameLength(FieldNames, AscDescList, kErrErrorInAssignByNames);
    CheckSameLength(FieldNames, CaseSensitivityList, kErrErrorInAssignByNames2);
    // Replaces all earlier columns. The length checks above have passed by now, so a mismatch
    // leaves the old columns in place.
    FIndexColumns.assign(FieldNames.size(), TKLDIndexColumn{});
    for (std::size_t i = 0; i < FieldNames.size(); ++i) {
        FIndexColumns[i].FFieldName = FieldNames[i];
        // The comparison is exact: "desc" in lower case gives an ascending column.
        FIndexColumns[i].FDescending = AscDescList[i] == "DESC";
        FIndexColumns[i].FCaseInsensitive = CaseSensitivityList[i] == "NO_CASE";
        FIndexColumns[i].FMaxIndexedSize = 20;
    }
}

void TKLDIndexDef::Assign(const TKLDMetaObjectDef &Source)
{
    // The cast to a reference throws before any member has changed, so a wrong kind of Source
    // leaves this definition as it was.
    const auto &src = dynamic_cast<const TKLDIndexDef &>(Source);
    TKLDMetaObjectDef::Assign(src);
    FIndexType = src.FIndexType;
    FUnique = src.FUnique;
    FPrimary = src.FPrimary;
    // The page number is copied as it is, so the copy names the same root page as the source; no
    // pages are duplicated here.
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
    ReadBufferFromStream(&type, 1, Stream, kErrCannotReadFromStreamInIndexDefLoadFromStream);
    FIndexType = static_cast<TKLDIndexType>(type);
    FUnique = ReadFlag(Stream, kErrCannotReadFromStreamInIndexDefLoadFromStream2);
    FPrimary = ReadFlag(Stream, kErrCannotReadFromStreamInIndexDefLoadFromStream3);
    // Stored indexes are never temporary, so the flag is reset in case this object held a
    // temporary one before. FSessionID, FTableState and FNeedRebuild are not in the stream and
    // keep their present values.
    FTemporary = false;
    std::int32_t count = 0;
    ReadBufferFromStream(&count, 4, Stream, kErrCannotReadFromStreamInIndexDefLoadFromStream4);
    // Zero is accepted and gives an index without columns. When a negative count raises, the
    // header, type and flags have already been overwritten, but the old columns are still there.
    if (count < 0)
        throw EKLDException(kErrInvalidIndexColumnCount, {count});
    ReadBufferFromStream(&FRootPageNo, 4, Stream, kErrCannotReadFromStreamInIndexDefLoadFromStream5);
    FIndexColumns.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        // A column joins the vector only once it is read in full; if a read raises, the columns
        // before it remain.
        TKLDIndexColumn column;
        column.LoadFromStream(Stream);
        FIndexColumns.push_back(std::move(column));
    }
}

// Does not look at FTemporary: leaving temporary indexes out is the job of the list's
// SaveToStream.
void TKLDIndexDef::SaveToStream(TKLDStream &Stream) const
{
    TKLDMetaObjectDef::SaveToStream(Stream);
    const auto type = static_cast<std::uint8_t>(FIndexType);
    WriteBufferToStream(&type, 1, Stream, kErrCannotWriteStreamInIndexDefSaveToStream);
    WriteFlag(FUnique, Stream, kErrCannotWriteStreamInIndexDefSaveToStream2);
    WriteFlag(FPrimary, Stream, kErrCannotWriteStreamInIndexDefSaveToStream3);
    const std::int32_t count = ColumnCount();
    WriteBufferToStream(&count, 4, Stream, kErrCannotWriteStreamInIndexDefSaveToStream4);
    WriteBufferToStream(&FRootPageNo, 4, Stream, kErrCannotWriteStreamInIndexDefSaveToStream5);
    for (const TKLDIndexColumn &column : FIndexColumns)
        column.SaveToStream(Stream);
}

// ---------------------------------------------------------------------------

std::int32_t TKLDIndexDefs::FindIndex(const TKLDStringList &FieldNames,
                                      const TKLDStringList &AscDescList,
                                      const TKLDStringList &CaseSensitivityList,
                                      std::int32_t SessionID, const TKLDFieldDefs &FieldDefs) const
{
    CheckSameLength(FieldNames, AscDescList, kErrErrorInIndexDefsFindIndex);
    CheckSameLength(FieldNames, CaseSensitivityList, kErrErrorInIndexDefsFindIndex2);
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        const TKLDIndexDef *def = GetIndexDef(i);
        // An index may have more columns than requested, but not fewer: a request for (A) can be
        // served by an index on (A, B), while a request for (A, B) cannot be served by one on (A).
        if (def->FIndexColumns.size() < FieldNames.size())
            continue;
        if (def->FTemporary && def->FSessionID != SessionID)
            continue;
        bool matches = true;
        for (std::size_t c = 0; matches && c < FieldNames.size(); ++c) {
            const TKLDIndexColumn &column = def->FIndexColumns[c];
            const std::string &direction = AscDescList[c];
            const std::string &caseRule = CaseSensitivityList[c];
            // May be null when FieldDefs has no such name; the "CASE" condition below is then
            // passed over.
            const TKLDFieldDef *field = FieldDefs.GetFieldDefByName(FieldNames[c]);
            // Each negated clause rules out one conflict, so an unknown option text rules out
            // nothing. With "ASC" and "CASE", an ascending case-insensitive column is accepted for
            // a field that is not a string, but refused for a string field.
            matches = SameAsciiName(column.FFieldName, FieldNames[c]) &&
                      !(direction == "ASC" && column.FDescending) &&
                      !(direction == "DESC" && !column.FDescending) &&
                      !(caseRule == "CASE" && field && IsStringFieldType(field->FBaseFieldType) &&
                        column.FCaseInsensitive) &&
                      !(caseRule == "NO_CASE" && !column.FCaseInsensitive);
        }
        // The first match in list order wins, even if a later index fits more closely. The result
        // is an object id, not a position in the list.
        if (matches)
            return def->FObjectID;
    }
    return -1;
}

// Lets the base class's Assign create index definitions. The list keeps ownership; the returned
// pointer survives later additions, since growing the vector moves only the owning pointers.
TKLDMetaObjectDef *TKLDIndexDefs::InternalAddCreated()
{
    return FDefsList[InternalAdd(std::make_unique<TKLDIndexDef>())].get();
}

// Compares position by position, so the same definitions in another order count as different.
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
    // The old definitions go before anything is read, so a failed load does not bring them back.
    Clear();
    ReadBufferFromStream(&FLoadedItemCount, 4, Stream, kErrCannotReadFromStreamInFieldDefsLoadFromStream);
    for (std::int32_t i = 0; i < FLoadedItemCount; ++i) {
        auto def = std::make_unique<TKLDIndexDef>();
        // Loaded before it is added, so a definition whose read raises never enters the list;
        // those before it stay.
        def->LoadFromStream(Stream);
        InternalAdd(std::move(def));
    }
}

void TKLDIndexDefs::SaveToStream(TKLDStream &Stream) const
{
    // The loader reads exactly as many definitions as this count says, so it must leave out the
    // same ones as the loop below. Three indexes with one temporary give a count of 2, and those
    // after the temporary one move down a position on reload.
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < GetCount(); ++i)
        count += GetIndexDef(i)->FTemporary ? 0 : 1;
    WriteBufferToStream(&count, 4, Stream, kErrCannotWriteStreamInIndexDefsSaveToStream);
    for (std::int32_t i = 0; i < GetCount(); ++i)
        if (!GetIndexDef(i)->FTemporary)
            GetIndexDef(i)->SaveToStream(Stream);
}
