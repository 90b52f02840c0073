// TKLDDataSet: calculated and lookup fields, the key-editing state and the
// links of detail datasets.

#include "db/access/cursor.h"
#include "db/access/dataset.h"
#include "db/access/dataset_errors.h"
#include "db/sql/variant.h"
#include "db/storage/common/exception.h"

#include <algorithm>
#include <cstring>

// -- Calculated and lookup fields

void TKLDDataSet::AddCalculatedField(std::string_view FieldName, TFieldType DataType, std::int32_t Size)
{
    CheckInactive();
    FDeclaredFields.push_back({std::string(FieldName), DataType, Size, fkCalculated, nullptr, {}, {}, {}});
}

void TKLDDataSet::AddLookupField(std::string_view FieldName, TFieldType DataType, std::int32_t Size,
                                 TKLDDataSet &LookupDataSet, std::string_view KeyFields,
                                 std::string_view LookupKeyFields, std::string_view LookupResultField)
{
    CheckInactive();
    FDeclaredFields.push_back({std::string(FieldName), DataType, Size, fkLookup, &LookupDataSet,
                               std::string(KeyFields), std::string(LookupKeyFields),
                               std::string(LookupResultField)});
}

TKLDVariant &TKLDDataSet::CalculatedValue(const TField &Field)
{
    // Declared fields are numbered after the engine's fields: with 5 of those, FieldNo 6 gives
    // position 0 and 7 gives 1. A data field's number gives a negative position, which becomes a
    // huge unsigned value that at() rejects by throwing.
    const auto position = static_cast<std::size_t>(Field.FieldNo() - 1 - FFieldDefs.Count());
    return FCalculatedValues.at(position);
}

// FCalculatedValues runs parallel to FDeclaredFields. Lookups are filled first, so OnCalcFields
// can already read them.
void TKLDDataSet::CalculateFields()
{
    if (FCalculatedValues.empty())
        return;
    // Cleared before the record test, so nothing of the previous record remains when there is no
    // record or a lookup finds nothing.
    for (TKLDVariant &value : FCalculatedValues)
        value.Clear(bftUnknown);
    if (!FHasRecord)
        return;
    for (std::size_t i = 0; i < FDeclaredFields.size(); ++i) {
        const TFieldDeclaration &declared = FDeclaredFields[i];
        if (declared.Kind != fkLookup || !declared.LookupDataSet->Active())
            continue;
        std::vector<Variant> keys;
        for (const std::string &name : SplitFieldNames(declared.KeyFields))
            keys.push_back(FieldByName(name).Value());
        // A single key goes in as a plain value, several as an array.
        const Variant found = declared.LookupDataSet->Lookup(
            declared.LookupKeyFields, keys.size() == 1 ? keys.front() : Variant::Array(keys),
            declared.LookupResultField);
        if (!found.IsNull())
            FCalculatedValues[i].SetAsVariant(EngineKeyValues(found));
    }
    if (!AutoCalcFields || !OnCalcFields)
        return;
    const TDataSetState state = FState;
    FState = dsCalcFields;
    // The destructor puts the state back even when the handler throws.
    struct Restoring {
        TDataSetState &State;
        TDataSetState Saved;
        ~Restoring() { State = Saved; }
    } restoring{FState, state};
    OnCalcFields(*this);
}

// Links hear of a change only in dsBrowse, so they are not told while the record is being edited
// or inserted.
void TKLDDataSet::RecordChanged()
{
    CalculateFields();
    if (FState != dsBrowse || FMasterLinks.empty())
        return;
    // The loop runs over a copy, so it stays valid if a link leaves or joins FMasterLinks during
    // the call.
    for (TKLDMasterLink *link : std::vector<TKLDMasterLink *>(FMasterLinks))
        link->MasterChanged();
}

bool TKLDDataSet::HasMasterLink(const TKLDMasterLink &Link) const
{
    return std::find(FMasterLinks.begin(), FMasterLinks.end(), &Link) != FMasterLinks.end();
}

// -- Key-editing state

void TKLDDataSet::EnterKeyState(int Index, bool Clear)
{
    CheckBrowseMode();
    TKLDCursor &cursor = *FHandle;
    unsigned char *buffer = KeyBuffer(Index);
    // Buffer 5 keeps the key as it was, for EndKeyState(false) to copy back. It must be filled
    // before the key is cleared.
    std::memcpy(KeyBuffer(5), buffer, static_cast<std::size_t>(cursor.FKeyBufferSize));
    if (Clear)
        cursor.InternalInitKeyBuffer(buffer);
    FKeyIndex = Index;
    FKeyBuffer = buffer;
    // The byte at FKeyOffset records whether the key was modified. EndKeyState writes it back, and
    // ResetCursorRange tests it in buffers 3 and 4.
    FModified = buffer[cursor.FKeyOffset] != 0;
    FState = dsSetKey;
}

void TKLDDataSet::EndKeyState(bool Keep)
{
    TKLDCursor &cursor = *FHandle;
    if (Keep)
        FKeyBuffer[cursor.FKeyOffset] = FModified ? 1 : 0;
    else
        std::memcpy(FKeyBuffer, KeyBuffer(5), static_cast<std::size_t>(cursor.FKeyBufferSize));
    FKeyBuffer = nullptr;
    FModified = false;
    FState = dsBrowse;
}
