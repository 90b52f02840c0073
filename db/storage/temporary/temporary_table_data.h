#pragma once
// A table of the "TEMP" database: an intermediate result or a temporary
// table component. Filled once, read, indexed and dropped: records are only
// appended (update and delete answer False). Records, index pages and BLOB
// values start in memory and continue in temporary files once a tenth of the
// free memory is used, unless temporary files are disabled.
//
// BLOB file: entries appended at its end and never reclaimed, each
//   offset  size  field
//   0       4     NumBlocks (signed)
//   4       8     UncompressedSize (signed)
//   12      8     CompressedSize (signed): length of the image that follows
//   20      ...   the stored image (compressed_blob_stream.h), from position 0
// A BLOB field of a record holds the 64-bit position of its entry; a NULL or
// empty BLOB has its null flag set and no entry.

#include "db/storage/common/native_errors.h"
#include "db/storage/compression/compressed_blob_stream.h"
#include "db/storage/table/in_process_table_data.h"
#include "db/storage/table/navigation.h"

#include <cstdint>
#include <memory>

class TKLDTemporaryPageManager;

class TKLDTemporaryTableData : public TKLDInProcessTableData {
public:
    TKLDTemporaryTableData(TKLDDatabaseData *aDatabaseData, std::int32_t RecordsPerPage,
                           std::int32_t AllocRecordsBy);
    // Empties the table, drops its indexes and commits every session's pages.
    ~TKLDTemporaryTableData() override;

    void CreateRecordManager() override;
    bool IsQueryResult() const override { return true; }

    // No field raises 10132.
    void CreateTable(TKLDStorageCursor *Cursor, TKLDFieldDefs &FieldDefs, TKLDIndexDefs &IndexDefs,
                     TKLDConstraintDefs &ConstraintDefs) override;
    // Starts a new BLOB file as well.
    void EmptyTable(TKLDStorageCursor *Cursor) override;

    std::int64_t RecordIDToBitNo(const TKLDPageItemID &RecordID) override;
    TKLDPageItemID BitNoToRecordID(std::int64_t BitNo) override;

    void WriteBLOBFieldToRecordBuffer(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                      TKLDStream &BLOBStream) override;
    std::unique_ptr<TKLDLocalBLOBStream> InternalCreateBlobStream(TKLDStorageCursor &Cursor, bool ToInsert,
                                                                  std::int32_t FieldNo,
                                                                  TKLDBLOBOpenMode OpenMode) override;
    void GetDirectBlobData(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                           const unsigned char *RecordBuffer,
                           TKLDPartialTemporaryBLOBDescriptor &Descriptor, void *&Data) override;
    void SetDirectBlobData(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                           const TKLDPartialTemporaryBLOBDescriptor &Descriptor, const void *Data) override;

    bool InsertRecord(TKLDStorageCursor &Cursor) override;
    bool DeleteRecord(TKLDStorageCursor &) override { return false; }
    bool UpdateRecord(TKLDStorageCursor &) override { return false; }
    void InternalSetRecNo(TKLDStorageCursor &Cursor, std::int64_t RecNo) override;
    std::int64_t InternalGetRecNo(TKLDStorageCursor &Cursor) override;
    std::int64_t InternalGetRecordCount(TKLDStorageCursor &Cursor) override;

    TKLDStream *BLOBFile() const { return FBLOBFile.get(); }

private:
    void CreateBLOBFile();
    std::int64_t AppendBLOBEntry(const TKLDPartialTemporaryBLOBDescriptor &Descriptor,
                                 const TKLDNativeError &PositionError, const TKLDNativeError &WriteError);
    void StoreBLOBPosition(TKLDStorageCursor &Cursor, std::int32_t FieldNo, std::int64_t Position);
    std::int64_t BLOBPosition(const unsigned char *RecordBuffer, std::int32_t FieldNo) const;
    void ReadBLOBDescriptor(std::int64_t Position, TKLDPartialTemporaryBLOBDescriptor &Descriptor,
                            const TKLDNativeError &PositionError, const TKLDNativeError &ReadError);

    std::int32_t FRecordsPerPage;
    std::int32_t FAllocRecordsBy;
    std::unique_ptr<TKLDStream> FBLOBFile;
    std::unique_ptr<TKLDTemporaryPageManager> FTemporaryPageManager;
};
