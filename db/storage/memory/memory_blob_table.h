#pragma once
// The BLOB values of one memory table.
//
// A memory record's BLOB field keeps, in the first 4 bytes of its place, a
// 32-bit handle into this table (0 = no value; the field's null flag is then
// set). A handle names one block of the engine allocator:
//
//   offset  size  content
//   0       4     NumBlocks
//   4       8     UncompressedSize
//   12      ...   the stored image (compressed_blob_stream.h), StartPosition 0;
//                 its length is the block's size less 12
//
// The low 24 bits of a handle number a slot of the table (from 1), the high
// 8 bits the slot's generation, raised each time the slot is freed: a handle
// left in a copy of a record after its value went never reaches the value
// that took the slot next.
//
// Record copies share handles. A block counts the records of the table's
// slot array that hold it; a block written into a row buffer and not yet
// stored in any record is pending. Clearing a field in a row buffer frees a
// pending block and leaves a stored one to its records; a block goes when
// its last record is overwritten, deleted or emptied. Pending blocks of row
// buffers that were never stored nor cleared go with the table.

#include "db/storage/compression/compressed_blob_stream.h"
#include "db/storage/schema/field_defs.h"

#include <cstdint>
#include <vector>

class TKLDStream;

class TKLDMemoryBlobTable {
public:
    using THandle = std::uint32_t;
    static constexpr std::int32_t BlockHeaderSize = 12;

    TKLDMemoryBlobTable() = default;
    TKLDMemoryBlobTable(const TKLDMemoryBlobTable &) = delete;
    TKLDMemoryBlobTable &operator=(const TKLDMemoryBlobTable &) = delete;
    ~TKLDMemoryBlobTable();

    // The BLOB fields whose handles records carry.
    void SetBlobFields(const TKLDFieldDefs &FieldDefs);
    bool HasBlobFields() const { return !FFields.empty(); }

    // Adopts a block of the engine allocator as a pending value.
    THandle Add(std::uint8_t *Block);
    // The block, or nil for 0 or a handle whose value is gone.
    std::uint8_t *Block(THandle Handle) const;
    std::int32_t LiveCount() const { return FLiveCount; }

    // A record of the slot array took, or let go of, the values of a row
    // image. Retaining fails, retaining nothing, when a value is gone.
    bool RetainRecord(const std::uint8_t *RecordBuffer);
    void ReleaseRecord(const std::uint8_t *RecordBuffer);

    // Field operations on a row buffer.
    THandle GetFieldHandle(const std::uint8_t *RecordBuffer, const TKLDFieldDef &Def) const;
    // Stores the image of Image (from position 0) with Blob's counts; an empty
    // Blob clears the field. A short read raises 10117.
    void WriteField(std::uint8_t *RecordBuffer, std::int32_t FieldNo, const TKLDFieldDef &Def,
                    TKLDCompressedBLOBStream &Blob, TKLDStream &Image);
    // Clearing a NULL field does nothing; a non-NULL field without value raises 10118.
    void ClearField(std::uint8_t *RecordBuffer, std::int32_t FieldNo, const TKLDFieldDef &Def);
    // Writes the field's image into Image and its counts into Descriptor; a
    // non-NULL field without value raises 10112.
    void ReadField(const std::uint8_t *RecordBuffer, std::int32_t FieldNo, const TKLDFieldDef &Def,
                   TKLDStream &Image, TKLDBLOBDescriptor &Descriptor) const;
    // Direct hand-over: Data becomes an allocator copy of the image (nil for a
    // NULL field, with a zeroed descriptor); 10511 for a value that is gone.
    void GetDirect(const std::uint8_t *RecordBuffer, std::int32_t FieldNo, const TKLDFieldDef &Def,
                   TKLDPartialTemporaryBLOBDescriptor &Descriptor, std::uint8_t *&Data) const;
    // A CompressedSize of 0 clears the field.
    void SetDirect(std::uint8_t *RecordBuffer, std::int32_t FieldNo, const TKLDFieldDef &Def,
                   const TKLDPartialTemporaryBLOBDescriptor &Descriptor, const std::uint8_t *Data);

private:
    struct Entry {
        std::uint8_t *Block = nullptr;
        std::uint32_t Records = 0;
        std::uint8_t Generation = 1;
        bool Pending = false;
    };
    struct BlobField {
        std::int32_t FieldNo;
        std::int32_t MemoryOffset;
    };

    Entry *Find(THandle Handle);
    const Entry *Find(THandle Handle) const;
    void Free(THandle Handle);
    // Drops the row buffer's hold on the field's value and leaves it NULL.
    void DetachField(std::uint8_t *RecordBuffer, std::int32_t FieldNo, const TKLDFieldDef &Def);
    void StoreField(std::uint8_t *RecordBuffer, std::int32_t FieldNo, const TKLDFieldDef &Def,
                    THandle Handle);

    std::vector<Entry> FEntries{Entry{}}; // slot 0 is never used
    std::vector<std::uint32_t> FFreeSlots;
    std::vector<BlobField> FFields;
    std::int32_t FLiveCount = 0;
};
