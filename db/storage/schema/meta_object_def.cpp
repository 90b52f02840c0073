/*
 * Implements what the definition lists share: short strings, the stored header, lookup by name or
 * id, and changes to the list's order and contents. Derived definitions call the base Assign,
 * LoadFromStream and SaveToStream first and then handle their own members. Lookups scan the list
 * from the front, and each change to the list ends by taking a new stamp, which tells holders of a
 * looked-up position that it may be stale.
 */
#include "db/storage/schema/meta_object_def.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/stream.h"
#include "db/storage/common/same_text.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

std::string ToShortString(std::string_view Text)
{
    return std::string(Text.substr(0, KLDMaxShortStringLength));
}

std::string KLDUpperCase(std::string_view Text) { return platform::UpperCaseCp1252(Text); }

void WriteShortString(std::string_view Text, TKLDStream &Stream, const TKLDNativeError &LengthError,
                      const TKLDNativeError &TextError)
{
    // Cutting to 255 first keeps the cast below from wrapping: a length of 256 would otherwise be
    // written as 0.
    const std::string s = ToShortString(Text);
    const auto length = static_cast<std::uint8_t>(s.size());
    WriteBufferToStream(&length, 1, Stream, LengthError);
    WriteBufferToStream(s.data(), length, Stream, TextError);
}

std::string ReadShortString(TKLDStream &Stream, const TKLDNativeError &LengthError, const TKLDNativeError &TextError)
{
    std::uint8_t length = 0;
    ReadBufferFromStream(&length, 1, Stream, LengthError);
    // The length byte cannot exceed 255, so the string is sized straight from it and filled in
    // place.
    std::string s(length, '\0');
    ReadBufferFromStream(s.data(), length, Stream, TextError);
    return s;
}

// ---------------------------------------------------------------------------

void TKLDMetaObjectDef::Assign(const TKLDMetaObjectDef &Source)
{
    // The object id is copied along with the name, so the copy answers to the same id as its
    // source.
    FName = Source.FName;
    FObjectID = Source.FObjectID;
    FSchemaName = Source.FSchemaName;
    FSchemaID = Source.FSchemaID;
}

void TKLDMetaObjectDef::LoadFromStream(TKLDStream &Stream)
{
    FName = ReadShortString(Stream, kErrCannotReadFromStreamInMetaObjectDefLoadFromStream,
                            kErrCannotReadFromStreamInMetaObjectDefLoadFromStream3);
    ReadBufferFromStream(&FObjectID, 4, Stream, kErrCannotReadFromStreamInMetaObjectDefLoadFromStream2);
}

void TKLDMetaObjectDef::SaveToStream(TKLDStream &Stream) const
{
    WriteShortString(FName, Stream, kErrCannotWriteStreamInMetaObjectDefSaveToStream,
                     kErrCannotWriteStreamInMetaObjectDefSaveToStream3);
    WriteBufferToStream(&FObjectID, 4, Stream, kErrCannotWriteStreamInMetaObjectDefSaveToStream2);
}

// ---------------------------------------------------------------------------

namespace {

// Limit is exclusive. Insert passes the count plus one, so that the position just past the end is
// allowed.
void CheckIndex(std::int32_t Index, std::int32_t Limit)
{
    if (Index < 0 || Index >= Limit)
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

} // namespace

void TKLDMetaObjectDefs::SetDef(std::int32_t Index, std::unique_ptr<TKLDMetaObjectDef> Value)
{
    // at() raises for a bad index, negative ones included, before the old definition is freed or
    // the stamp moves.
    FDefsList.at(Index) = std::move(Value);
    NamesChanged();
}

std::int32_t TKLDMetaObjectDefs::GetDefNumberByName(std::string_view Name) const
{
    // Empty slots are skipped, and the first of several equal names is returned.
    for (std::size_t i = 0; i < FDefsList.size(); ++i)
        if (FDefsList[i] && SameText(FDefsList[i]->FName, Name))
            return static_cast<std::int32_t>(i);
    return -1;
}

TKLDMetaObjectDef *TKLDMetaObjectDefs::GetDefByName(std::string_view Name) const
{
    const std::int32_t i = GetDefNumberByName(Name);
    return i < 0 ? nullptr : FDefsList[i].get();
}

std::int32_t TKLDMetaObjectDefs::GetDefNumberByObjectId(std::int32_t ID) const
{
    for (std::size_t i = 0; i < FDefsList.size(); ++i)
        if (FDefsList[i] && FDefsList[i]->FObjectID == ID)
            return static_cast<std::int32_t>(i);
    return -1;
}

TKLDMetaObjectDef *TKLDMetaObjectDefs::GetDefByObjectId(std::int32_t ID) const
{
    const std::int32_t i = GetDefNumberByObjectId(ID);
    return i < 0 ? nullptr : FDefsList[i].get();
}

void TKLDMetaObjectDefs::NamesChanged() noexcept
{
    // One counter serves all lists, which is what keeps their stamps distinct. fetch_add returns
    // the old value, so the first stamp is 1. Relaxed ordering is enough because only the
    // uniqueness of the number matters.
    static std::atomic<std::uint64_t> last{0};
    FStamp = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::int32_t TKLDMetaObjectDefs::InternalAdd(std::unique_ptr<TKLDMetaObjectDef> Def)
{
    FDefsList.push_back(std::move(Def));
    NamesChanged();
    return GetCount() - 1;
}

TKLDMetaObjectDef *TKLDMetaObjectDefs::InternalAddCreated()
{
    throw EKLDException(kErrMethodNotOverridedClass, {"InternalAddCreated", ClassName()});
}

// Source must be another list, since this one is emptied first. Copies are made through
// InternalAddCreated, so the derived list has to override it.
void TKLDMetaObjectDefs::Assign(const TKLDMetaObjectDefs &Source)
{
    Clear();
    FDefsList.reserve(Source.FDefsList.size());
    for (const auto &def : Source.FDefsList) {
        // Checks against the names copied so far. With A, B, A the third raises, and the list is
        // left holding copies of the first two.
        if (GetDefNumberByName(def->FName) >= 0)
            throw EKLDException(kErrDuplicateFieldName, {def->FName});
        InternalAddCreated()->Assign(*def);
    }
}

void TKLDMetaObjectDefs::Delete(std::int32_t Index)
{
    CheckIndex(Index, GetCount());
    FDefsList.erase(FDefsList.begin() + Index);
    NamesChanged();
}

void TKLDMetaObjectDefs::Insert(std::int32_t Index, std::unique_ptr<TKLDMetaObjectDef> Def)
{
    CheckIndex(Index, GetCount() + 1);
    FDefsList.insert(FDefsList.begin() + Index, std::move(Def));
    NamesChanged();
}

void TKLDMetaObjectDefs::Move(std::int32_t CurIndex, std::int32_t NewIndex)
{
    CheckIndex(CurIndex, GetCount());
    CheckIndex(NewIndex, GetCount());
    // NewIndex is the position after the removal: moving 0 to 2 in A B C D first leaves B C D,
    // then gives B C A D. Taking the pointer out first means the erase frees nothing.
    auto def = std::move(FDefsList[CurIndex]);
    FDefsList.erase(FDefsList.begin() + CurIndex);
    FDefsList.insert(FDefsList.begin() + NewIndex, std::move(def));
    NamesChanged();
}
