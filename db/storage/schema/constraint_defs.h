#pragma once
// Constraint definitions (NOT NULL, CHECK, UNIQUE, PRIMARY KEY) and their
// list. Foreign keys have no class and are refused wherever a type is
// dispatched.
//
// Stream forms, after the definition header:
//   NOT NULL, CHECK: 4 table schema id, 4 table id, 4 column id, then the
//     table schema name, the table name and the column name, each as a
//     1-byte count (length + 1) followed by the name's own length byte and
//     characters; CHECK adds its minimum and maximum as stored values.
//   UNIQUE, PRIMARY KEY: 4 table schema id, 4 table id, 4 index id, the
//     table schema, table and index names with 4-byte counts, a 4-byte
//     column count, then per column 4 column id and the name (4-byte count).
// The list: a 4-byte count, then per definition its type byte and its form.

#include "db/storage/common/native_errors.h"
#include "db/storage/schema/meta_object_def.h"
#include "db/storage/schema/stored_value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TKLDConstraintType : std::uint8_t { ctPK, ctFK, ctUnique, ctNotNull, ctCheck };

// The errors of a stored name, its count and then its characters: a failed
// read and a wrong count or length byte, or a failed write and a name too long.
struct TKLDNameReadErrors {
    const TKLDNativeError &Count, &BadCount, &Text, &BadText;
};
struct TKLDNameWriteErrors {
    const TKLDNativeError &Count, &TooLong, &Text;
};

class TKLDConstraintDef : public TKLDMetaObjectDef {
public:
    explicit TKLDConstraintDef(TKLDConstraintType ConstraintType) : FConstraintType(ConstraintType) {}
    void Assign(const TKLDMetaObjectDef &Source) override;

    TKLDConstraintType FConstraintType;
};

// What NOT NULL and CHECK share: the one field they constrain.
class TKLDColumnConstraintDef : public TKLDConstraintDef {
public:
    // Names of NOT NULL and CHECK constraints are stored with a count byte one
    // above their length, so they hold at most 254 characters.
    static constexpr std::size_t MaxNameLength = 254;

    // Each name is cut to MaxNameLength; the schema name goes to the header.
    void SetNames(std::string_view ColumnName, std::string_view TableName,
                  std::string_view SchemaName);
    void Assign(const TKLDMetaObjectDef &Source) override;

    std::string FTableSchemaName;
    std::int32_t FTableSchemaObjectID = 0;
    std::string FTableName;
    std::int32_t FTableObjectID = 0;
    std::string FColumnName;
    std::int32_t FColumnObjectID = 0;

protected:
    explicit TKLDColumnConstraintDef(TKLDConstraintType ConstraintType)
        : TKLDConstraintDef(ConstraintType)
    {
        FObjectID = 0;
    }
    // The native error codes of the six fields: three ids, then write and
    // read codes of the count and the text of each name.
    // The errors of each stored part: the three object ids, then the three names.
    struct LoadErrors {
        const TKLDNativeError &SchemaID, &TableID, &ColumnID;
        TKLDNameReadErrors SchemaName, TableName, ColumnName;
    };
    struct SaveErrors {
        const TKLDNativeError &SchemaID, &TableID, &ColumnID;
        TKLDNameWriteErrors SchemaName, TableName, ColumnName;
    };
    void LoadColumnPart(TKLDStream &Stream, const LoadErrors &Errors);
    void SaveColumnPart(TKLDStream &Stream, const SaveErrors &Errors) const;
};

class TKLDConstraintDefNotNull : public TKLDColumnConstraintDef {
public:
    TKLDConstraintDefNotNull() : TKLDColumnConstraintDef(ctNotNull) {}
    void LoadFromStream(TKLDStream &Stream) override;
    void SaveToStream(TKLDStream &Stream) const override;
};

class TKLDConstraintDefCheck : public TKLDColumnConstraintDef {
public:
    TKLDConstraintDefCheck() : TKLDColumnConstraintDef(ctCheck) {}
    void Assign(const TKLDMetaObjectDef &Source) override;
    void LoadFromStream(TKLDStream &Stream) override;
    void SaveToStream(TKLDStream &Stream) const override;

    // Inclusive bounds; a null bound is not tested.
    TKLDStoredValue FMinValue;
    TKLDStoredValue FMaxValue;
};

struct TKLDConstraintColumn {
    std::string ColumnName;
    std::int32_t ColumnObjectID = 0;
};

class TKLDConstraintDefUnique : public TKLDConstraintDef {
public:
    TKLDConstraintDefUnique() : TKLDConstraintDef(ctUnique) {}
    void Assign(const TKLDMetaObjectDef &Source) override;
    void LoadFromStream(TKLDStream &Stream) override;
    void SaveToStream(TKLDStream &Stream) const override;

    std::string FTableSchemaName;
    std::int32_t FTableSchemaObjectID = 0;
    std::string FTableName;
    std::int32_t FTableObjectID = 0;
    std::string FIndexName;
    std::int32_t FIndexObjectID = 0;
    std::vector<TKLDConstraintColumn> Columns;

protected:
    explicit TKLDConstraintDefUnique(TKLDConstraintType ConstraintType)
        : TKLDConstraintDef(ConstraintType)
    {
    }
};

class TKLDConstraintDefPrimary : public TKLDConstraintDefUnique {
public:
    TKLDConstraintDefPrimary() : TKLDConstraintDefUnique(ctPK) {}
};

class TKLDConstraintDefs : public TKLDMetaObjectDefs {
public:
    TKLDConstraintDef *GetDef(std::int32_t Index) const
    {
        return static_cast<TKLDConstraintDef *>(TKLDMetaObjectDefs::GetDef(Index));
    }
    void SetDef(std::int32_t Index, std::unique_ptr<TKLDConstraintDef> Value)
    {
        TKLDMetaObjectDefs::SetDef(Index, std::move(Value));
    }

    TKLDConstraintDefNotNull *AddNotNull();
    TKLDConstraintDefCheck *AddCheck();
    TKLDConstraintDefPrimary *AddPK();
    TKLDConstraintDefUnique *AddUnique();
    // Appends a new definition of that type; a foreign key or an unknown
    // type raises NativeErrorCode ("Not implemented yet").
    TKLDConstraintDef *AddOfType(TKLDConstraintType ConstraintType, const TKLDNativeError &Error);

    // Copies every definition into a new one of its kind; names are not
    // checked for duplicates. Other types raise 30035.
    void Assign(const TKLDMetaObjectDefs &Source) override;
    // An unknown type byte raises 30316.
    void LoadFromStream(TKLDStream &Stream) override;
    void SaveToStream(TKLDStream &Stream) const override;

protected:
    std::string_view ClassName() const override { return "TKLDConstraintDefs"; }
};
