#pragma once
// Index definitions and the index list, with the matching of a requested
// ordering against the existing indexes.
//
// Stream form of a column: 1 L, L name (8-bit), 1 descending, 1
// case-insensitive, 4 maximum indexed size. Of a definition (after the
// definition header): 1 index type, 1 unique, 1 primary, 4 column count,
// 4 root page number, then the columns. The list: a 4-byte count of the
// non-temporary definitions, then those; temporary indexes are never stored.

#include "db/storage/schema/meta_object_def.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKLDFieldDefs;

using TKLDStringList = std::vector<std::string>;

enum TKLDIndexType : std::uint8_t { itBTree = 0, itAnotherOne = 1 };

struct TKLDIndexColumn {
    void LoadFromStream(TKLDStream &Stream);
    void SaveToStream(TKLDStream &Stream) const;

    std::string FFieldName;
    bool FDescending = false;
    bool FCaseInsensitive = false;
    // The most bytes of the column's value an index key keeps.
    std::int32_t FMaxIndexedSize = 0;

    bool operator==(const TKLDIndexColumn &) const = default;
};

class TKLDIndexDef : public TKLDMetaObjectDef {
public:
    // Unnamed, object id 0 until it is given one.
    TKLDIndexDef() { FObjectID = 0; }

    std::int32_t ColumnCount() const { return static_cast<std::int32_t>(FIndexColumns.size()); }
    // Growing appends new columns; shrinking drops them from the end.
    void SetColumnCount(std::int32_t Count) { FIndexColumns.resize(static_cast<std::size_t>(Count)); }
    TKLDIndexColumn &GetIndexColumn(std::int32_t Index) { return FIndexColumns.at(Index); }
    const TKLDIndexColumn &GetIndexColumn(std::int32_t Index) const { return FIndexColumns.at(Index); }

    // Column i: FieldNames[i], descending when AscDescList[i] is exactly "DESC",
    // case-insensitive when CaseSensitivityList[i] is exactly "NO_CASE", 20
    // bytes indexed. Lists of other lengths raise 10278 / 10279.
    void AssignByNames(const TKLDStringList &FieldNames, const TKLDStringList &AscDescList,
                       const TKLDStringList &CaseSensitivityList);

    // Source must be an index definition (std::bad_cast otherwise).
    void Assign(const TKLDMetaObjectDef &Source) override;
    void LoadFromStream(TKLDStream &Stream) override;
    void SaveToStream(TKLDStream &Stream) const override;

    TKLDIndexType FIndexType = itBTree;
    std::vector<TKLDIndexColumn> FIndexColumns;
    bool FUnique = false;
    bool FPrimary = false;
    std::int32_t FRootPageNo = -1;
    // A session-private index built on demand; never stored.
    bool FTemporary = false;
    std::int32_t FSessionID = -1;
    // The table's change counter when the index was last brought up to date.
    std::int32_t FTableState = 0;
    bool FNeedRebuild = false;
};

class TKLDIndexDefs : public TKLDMetaObjectDefs {
public:
    TKLDIndexDef *GetIndexDef(std::int32_t Index) const
    {
        return static_cast<TKLDIndexDef *>(GetDef(Index));
    }
    void SetIndexDef(std::int32_t Index, std::unique_ptr<TKLDIndexDef> Value)
    {
        SetDef(Index, std::move(Value));
    }
    TKLDIndexDef *AddCreated() { return static_cast<TKLDIndexDef *>(InternalAddCreated()); }
    TKLDIndexDef *GetIndexDefByName(std::string_view Name) const
    {
        return static_cast<TKLDIndexDef *>(GetDefByName(Name));
    }

    // The object id of the first index whose leading columns serve the
    // requested ones, or -1. Per column: names equal ignoring the case of
    // a-z; "ASC" / "DESC" ask for that direction (other texts accept both);
    // "CASE" asks for a case-sensitive column when the field is text;
    // "NO_CASE" for a case-insensitive one whatever the field. Temporary
    // indexes of other sessions are skipped. Lists of other lengths raise
    // 10276 / 10277.
    std::int32_t FindIndex(const TKLDStringList &FieldNames, const TKLDStringList &AscDescList,
                           const TKLDStringList &CaseSensitivityList, std::int32_t SessionID,
                           const TKLDFieldDefs &FieldDefs) const;
    bool IsIndexExists(const TKLDStringList &FieldNames, const TKLDStringList &AscDescList,
                       const TKLDStringList &CaseSensitivityList, std::int32_t SessionID,
                       const TKLDFieldDefs &FieldDefs) const
    {
        return FindIndex(FieldNames, AscDescList, CaseSensitivityList, SessionID, FieldDefs) != -1;
    }

    TKLDMetaObjectDef *InternalAddCreated() override;
    void LoadFromStream(TKLDStream &Stream) override;
    void SaveToStream(TKLDStream &Stream) const override;
    // Whether Assign(Source) would leave the list as it is.
    bool SameAs(const TKLDIndexDefs &Source) const;

protected:
    std::string_view ClassName() const override { return "TKLDIndexDefs"; }
};
