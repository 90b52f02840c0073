#pragma once
// Field definitions and the field list with the record layout they give.
//
// A record exists as a memory buffer and a disk image, both laid out the same
// way: a null-flag area of ceil(n / 8) bytes (field i at bit i mod 8 of byte
// i div 8, least significant first; set = NULL), then the fields in
// definition order with no padding. Each field takes its memory (disk) data
// size; the two differ only for BLOBs: 10 bytes in memory (the 6-byte stored
// reference and 4 bytes of the table's BLOB handling), 6 on disk.
//
// Stream form of a field (after the definition header):
//   1 base type, 1 advanced type, 4 declared size,
//   for BLOB types only: 1 compression algorithm, 1 compression mode,
//                        4 block size,
//   8 increment, 8 initial value, 8 minimum, 8 maximum (64-bit signed),
//   1 cycled, then the default value in the stored-value form.
// The list: a 4-byte count, then the fields in order. Offsets are not stored.

#include "db/storage/table/default_value_expression.h"
#include "db/storage/common/field_types.h"
#include "db/storage/schema/meta_object_def.h"
#include "db/storage/schema/stored_value.h"

#include <cstdint>
#include <limits>
#include <memory>

// The BLOB compression byte: 0 none, 1 zlib, 2 bzip2, 3 PPM.
using TKLDBLOBCompressionAlgorithm = std::uint8_t;

// Memory bytes of a field of that storage type and declared size; raises
// 30050 for a type without a stored form and std::overflow_error when the
// size does not fit.
std::int32_t GetFieldDataSize(TKLDBaseFieldType BaseFieldType, std::int32_t FieldSize);

class TKLDFieldDef : public TKLDMetaObjectDef {
public:
    TKLDFieldDef() = default;
    ~TKLDFieldDef() override;

    // Raise 30007 / 30008 for a type without a row in the SQL type table.
    void SetFieldDefDataType(TKLDAdvancedFieldType AdvancedFieldType, std::int32_t FieldSize);
    void SetFieldDefDataType(TKLDBaseFieldType BaseFieldType, std::int32_t FieldSize);
    void CalcDataSizes();
    // Compiles the default when it is an expression (see default_value_expression.h);
    // a default the field cannot hold as it stands raises 30063.
    void UpdateDefaultValueExpr();

    // Source must be a field definition (std::bad_cast otherwise).
    void Assign(const TKLDMetaObjectDef &Source) override;
    void LoadFromStream(TKLDStream &Stream) override;
    void SaveToStream(TKLDStream &Stream) const override;

    bool IsAutoinc() const { return IsAutoincAdvancedFieldType(FAdvancedFieldType); }
    bool IsBLOB() const { return IsBLOBFieldType(FBaseFieldType); }

    TKLDBaseFieldType FBaseFieldType = bftUnknown;
    TKLDAdvancedFieldType FAdvancedFieldType = aftUnknown;
    std::int32_t FFieldSize = 0;
    std::int32_t FDiskDataSize = 0;
    std::int32_t FMemoryDataSize = 0;
    std::int32_t FDiskOffset = 0;
    std::int32_t FMemoryOffset = 0;
    // Set by a cursor for its visible fields; neither copied nor stored.
    std::int32_t FFieldNoReference = 0;
    TKLDStoredValue FDefaultValue;
    std::unique_ptr<TKLDDefaultValueExpression> FDefaultValueExpr;
    TKLDBLOBCompressionAlgorithm FBLOBCompressionAlgorithm = 0;
    std::uint8_t FBLOBCompressionMode = 0;
    std::int32_t FBLOBBlockSize = 102400;
    std::int64_t FAutoincIncrement = 1;
    std::int64_t FAutoincInitialValue = 0;
    std::int64_t FAutoincMinValue = 0;
    std::int64_t FAutoincMaxValue = std::numeric_limits<std::int64_t>::max();
    bool FAutoincCycled = false;
};

class TKLDFieldDefs : public TKLDMetaObjectDefs {
public:
    TKLDFieldDef *GetDef(std::int32_t Index) const
    {
        return static_cast<TKLDFieldDef *>(TKLDMetaObjectDefs::GetDef(Index));
    }
    // For an Index its caller has already checked against GetCount.
    TKLDFieldDef *DefAt(std::int32_t Index) const
    {
        return static_cast<TKLDFieldDef *>(TKLDMetaObjectDefs::DefAt(Index));
    }
    void SetDef(std::int32_t Index, std::unique_ptr<TKLDFieldDef> Value)
    {
        TKLDMetaObjectDefs::SetDef(Index, std::move(Value));
    }
    TKLDFieldDef *AddCreated() { return static_cast<TKLDFieldDef *>(InternalAddCreated()); }
    TKLDFieldDef *GetFieldDefByName(std::string_view Name) const
    {
        return static_cast<TKLDFieldDef *>(GetDefByName(Name));
    }

    TKLDMetaObjectDef *InternalAddCreated() override;
    void LoadFromStream(TKLDStream &Stream) override;
    void SaveToStream(TKLDStream &Stream) const override;

    // Lays the fields out (see the top of this file). These three raise
    // std::overflow_error when the record does not fit 32 bits.
    void RecalcFieldOffsets();
    std::int32_t NullFlagsSize() const { return (GetCount() + 7) / 8; }
    std::int32_t GetMemoryRecordBufferSize() const;
    std::int32_t GetDiskRecordBufferSize() const;
    // Whether every definition holds what Assign would copy from Source.
    bool SameAs(const TKLDFieldDefs &Source) const;

protected:
    std::string_view ClassName() const override { return "TKLDFieldDefs"; }
};
