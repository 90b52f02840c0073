#pragma once
// A table of the "MEMORY" database: records in the slots of a memory record
// manager, B-tree indexes on the pages of its own memory page store, BLOB
// values in its BLOB table (memory_blob_table.h). Temporary streams behind
// its BLOB streams never move to a file.
//
// Every change is committed at once outside a transaction: the session's
// index pages are applied when the operation ends. Emptying the slots gives
// every record's BLOB values back.

#include "db/storage/compression/compressed_blob_stream.h"
#include "db/storage/memory/memory_blob_table.h"
#include "db/storage/table/in_process_table_data.h"
#include "db/storage/table/navigation.h"

#include <cstdint>
#include <memory>

class TKLDMemoryPageManager;
class TKLDMemoryRecordManager;

class TKLDMemoryTableData : public TKLDInProcessTableData {
public:
    TKLDMemoryTableData(TKLDDatabaseData *aDatabaseData, std::int32_t AllocRecordsBy);
    // Empties the table, drops its indexes and commits every session's pages.
    ~TKLDMemoryTableData() override;

    void CreateRecordManager() override;
    void CreateFieldManager(TKLDFieldDefs &FieldDefs) override;
    // Foreign keys raise 30040.
    void CreateConstraintManager(TKLDConstraintDefs &ConstraintDefs) override;

    // No field raises 10025.
    void CreateTable(TKLDStorageCursor *Cursor, TKLDFieldDefs &FieldDefs, TKLDIndexDefs &IndexDefs,
                     TKLDConstraintDefs &ConstraintDefs) override;

    // Bits number slots; the bitmap grows on demand past the record count.
    std::int64_t RecordIDToBitNo(const TKLDPageItemID &RecordID) override { return RecordID.PageNo; }
    TKLDPageItemID BitNoToRecordID(std::int64_t BitNo) override
    {
        return {static_cast<std::int32_t>(BitNo), 0};
    }

    // Takes the value of a stream from InternalCreateBlobStream, when it was
    // modified, into the cursor's current record buffer.
    void WriteBLOBFieldToRecordBuffer(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                      TKLDStream &BLOBStream) override;
    void ClearBLOBFieldInRecordBuffer(unsigned char *RecordBuffer, std::int32_t FieldNo) override;
    // A write open, a missing record buffer or a NULL field start an empty value.
    std::unique_ptr<TKLDLocalBLOBStream> InternalCreateBlobStream(TKLDStorageCursor &Cursor, bool ToInsert,
                                                                  std::int32_t FieldNo,
                                                                  TKLDBLOBOpenMode OpenMode) override;
    void GetDirectBlobData(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                           const unsigned char *RecordBuffer,
                           TKLDPartialTemporaryBLOBDescriptor &Descriptor, void *&Data) override;
    void SetDirectBlobData(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                           const TKLDPartialTemporaryBLOBDescriptor &Descriptor, const void *Data) override;

    // The cursor's current record buffer becomes a new record.
    bool InsertRecord(TKLDStorageCursor &Cursor) override;
    // Deletes the cursor's record and moves the cursor to the record that
    // followed it in its order, else the one before, else to its first position.
    bool DeleteRecord(TKLDStorageCursor &Cursor) override;
    // Replaces the cursor's record (as FEditRecordBuffer holds it) by its
    // current record buffer.
    bool UpdateRecord(TKLDStorageCursor &Cursor) override;
    // A RecNo outside 1 .. record count leaves the cursor where it is.
    void InternalSetRecNo(TKLDStorageCursor &Cursor, std::int64_t RecNo) override;
    std::int64_t InternalGetRecNo(TKLDStorageCursor &Cursor) override;
    std::int64_t InternalGetRecordCount(TKLDStorageCursor &Cursor) override;
    std::int64_t LastAutoincValue(std::int32_t FieldNo, TKLDStorageSession *Session) override;

    TKLDMemoryRecordManager *MemoryRecordManager() const;
    TKLDMemoryPageManager &MemoryPageManager() const { return *FMemoryPageManager; }
    const TKLDMemoryBlobTable &Blobs() const { return FBlobs; }

private:
    // The record after (or before) the cursor's in the cursor's order.
    bool FindNeighbour(TKLDStorageCursor &Cursor, TKLDGetRecordMode Mode, TKLDPageItemID &RecordID);

    std::int32_t FAllocRecordsBy;
    std::unique_ptr<TKLDMemoryPageManager> FMemoryPageManager;
    TKLDMemoryBlobTable FBlobs;
};
