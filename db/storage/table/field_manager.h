#pragma once
// The field manager of an open table: its field definitions and record
// layout, the conversions between the memory buffer cursors work on and the
// disk image record managers keep, defaults of new records and the
// autoincrement counters.
//
// Most-updated data (the small per-table header rewritten on every insert),
// the field manager's part:
//   4      n = number of counters, 32-bit signed
//   8 * n  the counters in field-number order, 64-bit signed

#include "db/storage/schema/field_defs.h"

#include <cstdint>
#include <vector>

class TKLDStorageSession;
class TKLDStream;
class TKLDTableData;

class TKLDBaseFieldManager {
public:
    explicit TKLDBaseFieldManager(TKLDTableData *TableData) : FTableData(TableData) { CountersChanging(); }
    TKLDBaseFieldManager(const TKLDBaseFieldManager &) = delete;
    TKLDBaseFieldManager &operator=(const TKLDBaseFieldManager &) = delete;
    virtual ~TKLDBaseFieldManager() = default;

    // Loading recomputes the offsets and restarts the counters.
    void LoadMetadata(TKLDStream &Stream);
    void SaveMetadata(TKLDStream &Stream) const { FFieldDefs.SaveToStream(Stream); }
    // Lays the record out and notes what the per-record work below needs:
    // the memory record size and whether any field is a BLOB, an
    // autoincrement or has a default. Called whenever the definitions change.
    void RecalcFieldOffsets();
    std::int32_t MemoryRecordBufferSize() const { return FMemoryRecordBufferSize; }
    bool HasBlobFields() const { return FHasBlobs; }
    // Each autoincrement field's counter at its initial value, 0 for the others.
    void InitLastAutoIncValues();

    // Offset moves past the part read or written. A part that does not fit in
    // the BufSize bytes of Buf raises 20164.
    void LoadMostUpdated(const unsigned char *Buf, std::int32_t BufSize, std::int32_t &Offset);
    void SaveMostUpdated(unsigned char *Buf, std::int32_t BufSize, std::int32_t &Offset) const;
    // True, past them, when the Length bytes from Offset on begin with what
    // SaveMostUpdated would write there.
    bool SameMostUpdated(const unsigned char *Buf, std::int32_t Length, std::int32_t &Offset) const;
    // The bytes SaveMostUpdated writes.
    std::int64_t MostUpdatedLength() const { return 4 + 8 * static_cast<std::int64_t>(FLastAutoIncValues.size()); }
    // Moves on before each change of the counters, to a value no field
    // manager had before: bytes saved under one value still hold the
    // counters while it stays.
    std::uint64_t MostUpdatedStamp() const { return FMostUpdatedStamp; }

    void DiskRecordBufferToMemRecordBuffer(const unsigned char *DiskRecordBuffer,
                                           unsigned char *MemRecordBuffer) const;
    void MemRecordBufferToDiskRecordBuffer(const unsigned char *MemRecordBuffer,
                                           unsigned char *DiskRecordBuffer) const;
    // Same null flags and same stored bytes; a BLOB's 4 private bytes are ignored.
    bool CompareRecordBuffers(const unsigned char *RecordBuffer1,
                              const unsigned char *RecordBuffer2) const;
    // Whether the table has a BLOB field; the first one with block size 0 raises 10421.
    bool BlobFieldsPresent() const;

    virtual std::int64_t IncLastAutoinc(std::int32_t FieldNo);
    virtual void ApplyDefaultValuesToRecordBuffer(TKLDStorageSession *Session,
                                                  unsigned char *RecordBuffer);
    // Gives every NULL autoincrement field its next value; a given value
    // moves the counter forward.
    virtual void ApplyAutoincsToRecordBuffer(TKLDStorageSession *Session,
                                             unsigned char *RecordBuffer);
    virtual std::int64_t GetNextAutoinc(TKLDStorageSession *Session, std::int32_t FieldNo);
    virtual std::int64_t GetLastAutoinc(TKLDStorageSession *Session, std::int32_t FieldNo);
    void UpdateLastAutoinc(TKLDStorageSession *Session, std::int32_t FieldNo,
                           std::int64_t InsertedValue);

    TKLDFieldDefs &FieldDefs() { return FFieldDefs; }
    const TKLDFieldDefs &FieldDefs() const { return FFieldDefs; }
    TKLDTableData *TableData() const { return FTableData; }

    TKLDFieldDefs FFieldDefs;
    TKLDTableData *FTableData;
    // Changed only by the members above, each moving the stamp first.
    std::vector<std::int64_t> FLastAutoIncValues;

private:
    void CountersChanging();

    std::uint64_t FMostUpdatedStamp = 0;
    std::int32_t FMemoryRecordBufferSize = 0;
    bool FHasBlobs = false;
    bool FHasAutoincs = false;
    bool FHasDefaults = false;
};
