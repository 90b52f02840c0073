#pragma once
// Keys of the B-trees and the strategy objects that build and compare them.
//
// A key is a row of parts, one per index column, laid end to end in column
// order. Each part of a table key is a marker byte followed by data:
//
//   byte  content
//   0     1 when the column is NULL, 0 when it has a value
//   1..   the column's data in its record-buffer form (left zero when NULL)
//
// A full key holds every part whole (FullSize = data size + 1). The pages
// store short keys: a column whose maximum indexed size is below its data size
// keeps only that many data bytes followed by two zero bytes (ShortSize =
// maximum indexed size + 3, AddedSize = 2); such a prefix cannot always decide
// an order, and the full values are then read from the rows. Key buffers come
// zero-filled, so the added bytes are always zero.
//
// Page-index keys are a bare 32-bit page number with a 16-bit count as
// reference; table-index keys carry the row's record id (6 bytes).

#include "db/storage/common/field_types.h"
#include "db/storage/pages/page_item_id.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct TKLDKeyPart {
    std::int32_t OffsetInShortKeyBuffer = 0;
    std::int32_t OffsetInFullKeyBuffer = 0;
    std::int32_t OffsetInRecordBuffer = 0;
    std::int32_t FieldNo = 0; // also the field's bit in the null flags
    std::int32_t ShortSize = 0;
    std::int32_t FullSize = 0;
    std::int32_t AddedSize = 0;
    TKLDBaseFieldType DataType = bftUnknown;
    bool Descending = false;
    bool CaseInsensitive = false;
};

struct TKLDKeyBufferDeleter {
    void operator()(std::uint8_t *Buffer) const;
};
using TKLDKeyBuffer = std::unique_ptr<std::uint8_t, TKLDKeyBufferDeleter>;

// A zero-filled key buffer of Size bytes held for one operation: on the stack
// for the keys most indexes have, else from the engine allocator. Unlike
// TKLDScopedBuffer its bytes may not be a block of the allocator, so it is
// only for buffers nobody asks the allocator about.
class TKLDScopedKeyBuffer {
public:
    explicit TKLDScopedKeyBuffer(std::int32_t Size);
    TKLDScopedKeyBuffer(const TKLDScopedKeyBuffer &) = delete;
    TKLDScopedKeyBuffer &operator=(const TKLDScopedKeyBuffer &) = delete;

    std::uint8_t *get() const { return FData; }

private:
    alignas(std::max_align_t) std::uint8_t FLocal[256];
    TKLDKeyBuffer FHeap;
    std::uint8_t *FData;
};

class TKLDBTreeKeyRef {
public:
    virtual ~TKLDBTreeKeyRef() = default;

    virtual void SetPartCount(std::int32_t Count);
    // -1, 0 or 1, negative when key 1 sorts first. References are those of
    // the entries the keys belong to (nil when unknown); they are only used to
    // read full values for truncated parts when MayUseFullKeys is set.
    virtual int CompareShortKeys(const std::uint8_t *KeyBuffer1, const std::uint8_t *KeyBuffer2,
                                 bool MayUseFullKeys, std::int32_t SessionID,
                                 const std::uint8_t *Reference1,
                                 const std::uint8_t *Reference2) = 0;
    virtual int CompareFullKeys(const std::uint8_t *KeyBuffer1, const std::uint8_t *KeyBuffer2) = 0;
    // True when comparisons look at one part alone, a signed 32-bit number
    // held whole after a null flag at the start of the short key, so that
    // two keys of which neither is NULL compare by that number (reversed
    // when Descending).
    virtual bool ComparesOneInt32(bool &Descending) const
    {
        Descending = false;
        return false;
    }

    std::int32_t GetPartCount() const { return static_cast<std::int32_t>(Parts.size()); }
    TKLDKeyBuffer AllocShortKeyBuffer() const;
    TKLDKeyBuffer AllocFullKeyBuffer() const;
    // The tie-break of equal keys: a record id by page number (signed), then
    // slot (unsigned); any other size bytewise.
    static int CompareReferences(const std::uint8_t *Reference1, const std::uint8_t *Reference2,
                                 std::int32_t Size);

    std::int32_t FShortKeySize = 0;
    std::int32_t FFullKeySize = 0;
    std::uint16_t FReferenceSize = 0;
    std::int32_t FCompareFieldCount = 0; // leading parts that comparisons look at
    std::vector<TKLDKeyPart> Parts;
};

class TKLDPageKeyRef : public TKLDBTreeKeyRef {
public:
    TKLDPageKeyRef();

    int CompareShortKeys(const std::uint8_t *KeyBuffer1, const std::uint8_t *KeyBuffer2,
                         bool MayUseFullKeys, std::int32_t SessionID,
                         const std::uint8_t *Reference1, const std::uint8_t *Reference2) override;
    int CompareFullKeys(const std::uint8_t *KeyBuffer1, const std::uint8_t *KeyBuffer2) override;
};

// Where a table key reference reads the rows it needs for full comparisons.
class TKLDKeyRecordSource {
public:
    virtual ~TKLDKeyRecordSource() = default;
    // Bytes of a memory record buffer of the table.
    virtual std::int32_t RecordBufferSize() const = 0;
    // Reads the row into Buffer (zero-filled, RecordBufferSize bytes); false
    // when it cannot be read.
    virtual bool ReadRecord(std::int32_t SessionID, const TKLDPageItemID &RecordID,
                            std::uint8_t *Buffer) = 0;
};

class TKLDIndexDef;
class TKLDTableData;

class TKLDRecordKeyRef : public TKLDBTreeKeyRef {
public:
    TKLDRecordKeyRef() = default;

    void SetPartCount(std::int32_t Count) override;
    bool ComparesOneInt32(bool &Descending) const override;
    // Builds the parts from the index columns and the table's fields (20043,
    // 20044, 20295).
    void Assign(const TKLDIndexDef &IndexDef, const TKLDTableData &TableData);
    // Appends one part for a field of the record layout.
    void AddPart(std::int32_t FieldNo, std::int32_t OffsetInRecordBuffer, TKLDBaseFieldType DataType,
                 std::int32_t DataSize, std::int32_t MaxIndexedSize, bool Descending,
                 bool CaseInsensitive);

    void MakeShortKeyFromRecordBuffer(const std::uint8_t *RecordBuffer, std::uint8_t *KeyBuffer);
    void MakeFullKeyFromRecordBuffer(const std::uint8_t *RecordBuffer,
                                     std::uint8_t *KeyBuffer) const;

    int CompareShortKeys(const std::uint8_t *KeyBuffer1, const std::uint8_t *KeyBuffer2,
                         bool MayUseFullKeys, std::int32_t SessionID,
                         const std::uint8_t *Reference1, const std::uint8_t *Reference2) override;
    int CompareFullKeys(const std::uint8_t *KeyBuffer1, const std::uint8_t *KeyBuffer2) override;

    // Prefix search: text parts compare only as many characters as the
    // search value in RecordBuffer has; PartialCompare False restores whole values.
    void SetPartialCompare(const std::uint8_t *RecordBuffer, bool PartialCompare);

    const std::uint8_t *LRecordBuffer = nullptr; // source of the last short key
    TKLDKeyRecordSource *LRecordSource = nullptr;
    std::vector<std::int32_t> FCompareLengths; // per part, -1 for whole values

private:
    // CompareShortKeys part by part.
    int CompareShortKeyParts(const std::uint8_t *KeyBuffer1, const std::uint8_t *KeyBuffer2, bool MayUseFullKeys,
                             std::int32_t SessionID, const std::uint8_t *Reference1,
                             const std::uint8_t *Reference2);
    bool MayBeTruncated(const TKLDKeyPart &Part, const std::uint8_t *PartInShortKey) const;
    void MakeFullKeyFromRecord(std::int32_t SessionID, const std::uint8_t *Reference,
                               std::uint8_t *KeyBuffer);
};
