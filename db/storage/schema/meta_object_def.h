#pragma once
// The common ground of a table's schema objects: every field, index and
// constraint definition has a name (a short string: at most 255 8-bit
// characters, compared without regard to case) and an object id handed out by
// its database; the three definition lists own their definitions in the order
// they were added.
//
// Every stored definition begins with its header:
//   size  content
//   1     L = name length
//   L     the name
//   4     object id, 32-bit signed
// The schema name and schema id are not stored.

#include "db/storage/common/native_errors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDStream;

// Names longer than a short string are cut to its 255 characters.
constexpr std::size_t KLDMaxShortStringLength = 255;
std::string ToShortString(std::string_view Text);

// Upper-cased with the engine's fixed Windows-1252 case table.
std::string KLDUpperCase(std::string_view Text);

// A length byte and the characters, with a native error code for each.
void WriteShortString(std::string_view Text, TKLDStream &Stream, const TKLDNativeError &LengthError,
                      const TKLDNativeError &TextError);
std::string ReadShortString(TKLDStream &Stream, const TKLDNativeError &LengthError, const TKLDNativeError &TextError);

class TKLDMetaObjectDef {
public:
    TKLDMetaObjectDef() = default;
    TKLDMetaObjectDef(const TKLDMetaObjectDef &) = delete;
    TKLDMetaObjectDef &operator=(const TKLDMetaObjectDef &) = delete;
    virtual ~TKLDMetaObjectDef() = default;

    virtual void Assign(const TKLDMetaObjectDef &Source);
    virtual void LoadFromStream(TKLDStream &Stream);
    virtual void SaveToStream(TKLDStream &Stream) const;

    const std::string &Name() const { return FName; }
    void SetName(std::string_view Name) { FName = ToShortString(Name); }
    std::int32_t ObjectID() const { return FObjectID; }
    void SetObjectID(std::int32_t ObjectID) { FObjectID = ObjectID; }

    std::string FName;
    std::int32_t FObjectID = -1;
    std::string FSchemaName;
    std::int32_t FSchemaID = -1;
};

class TKLDMetaObjectDefs {
public:
    TKLDMetaObjectDefs() { NamesChanged(); }
    TKLDMetaObjectDefs(const TKLDMetaObjectDefs &) = delete;
    TKLDMetaObjectDefs &operator=(const TKLDMetaObjectDefs &) = delete;
    virtual ~TKLDMetaObjectDefs() = default;

    std::int32_t GetCount() const { return static_cast<std::int32_t>(FDefsList.size()); }
    TKLDMetaObjectDef *GetDef(std::int32_t Index) const { return FDefsList.at(Index).get(); }
    // For an Index its caller has already checked against GetCount.
    TKLDMetaObjectDef *DefAt(std::int32_t Index) const { return FDefsList[static_cast<std::size_t>(Index)].get(); }
    // Frees the definition at Index and puts Value in its place.
    void SetDef(std::int32_t Index, std::unique_ptr<TKLDMetaObjectDef> Value);

    // -1 / nullptr when none; names compare upper-cased.
    std::int32_t GetDefNumberByName(std::string_view Name) const;
    TKLDMetaObjectDef *GetDefByName(std::string_view Name) const;
    std::int32_t GetDefNumberByObjectId(std::int32_t ID) const;
    TKLDMetaObjectDef *GetDefByObjectId(std::int32_t ID) const;

    // Appends and returns the new position.
    std::int32_t InternalAdd(std::unique_ptr<TKLDMetaObjectDef> Def);
    // Appends a new definition of the list's kind; lists that do not create
    // definitions raise 30339.
    virtual TKLDMetaObjectDef *InternalAddCreated();
    virtual void LoadFromStream(TKLDStream &Stream) = 0;
    virtual void SaveToStream(TKLDStream &Stream) const = 0;
    // Copies the source's definitions into new ones; a name met twice raises
    // 10424 ("Duplicate field name %s", for index lists too).
    virtual void Assign(const TKLDMetaObjectDefs &Source);

    void Delete(std::int32_t Index);
    void Insert(std::int32_t Index, std::unique_ptr<TKLDMetaObjectDef> Def);
    void Move(std::int32_t CurIndex, std::int32_t NewIndex);
    void Clear()
    {
        FDefsList.clear();
        NamesChanged();
    }
    // Trades definitions with Other (a list of the same kind), without copying.
    void SwapDefs(TKLDMetaObjectDefs &Other) noexcept
    {
        FDefsList.swap(Other.FDefsList);
        NamesChanged();
        Other.NamesChanged();
    }

    // Moves whenever the list gains, loses or reorders definitions, and when
    // a definition of it is renamed in place, which says so by NamesChanged
    // (one named as it is added needs not: nothing looked it up before). No
    // two lists ever share one, so that a name looked up at one stamp is at
    // the same place while the stamp stays.
    std::uint64_t Stamp() const { return FStamp; }
    void NamesChanged() noexcept;

    // The count read by the last LoadFromStream.
    std::int32_t FLoadedItemCount = 0;

protected:
    virtual std::string_view ClassName() const = 0;

    std::vector<std::unique_ptr<TKLDMetaObjectDef>> FDefsList;

private:
    std::uint64_t FStamp = 0;
};
