#pragma once
// A table of a database file, as one process sees it: one object per table
// that cursors of the process have open (or are creating, deleting, emptying
// or renaming). It owns the managers of the open table, the disk record and
// BLOB managers, a temporary page manager for the table's temporary indexes,
// and the objects of the table's three internal files.
//
// Metadata file (page type 8), one stream written with ZLIB, mode 1:
//   the field definitions, the index definitions, the constraint
//   definitions (their stream forms), then the record page index's root page
//   number and the BLOB page index's root page number (32-bit signed each;
//   -1 for the second when the table has no BLOB field).
//
// Most-updated file (page type 9), uncompressed, rewritten after every
// change of rows and re-read by every session before it reads or changes
// the table in multi-user mode:
//   offset      size   content
//   0           4      N, the number of autoincrement slots (one per field)
//   4           8 x N  the last autoincrement value of each field
//   4 + 8N      4      the table state (change counter)
//   8 + 8N      4      the row count
//
// When its last cursor closes, the table keeps its managers and file objects
// (unless it holds temporary indexes or BLOB cache entries, or its metadata
// was written since it was read), with the image of the metadata file they
// were read from. The next open takes them again when the table list still
// gives the same table and files and the metadata file's image is still the
// same, byte for byte, read as a fresh open reads it; everything else a fresh
// open does (the tables lock, the most-updated state, the table lock) it does
// as before. A rollback or a closing database file drops what is kept.
//
// Lifecycle operations (create, open, close, empty, rename, delete) live in
// disk_table_data.cpp; rows, navigation and locks in disk_table_rows.cpp.

#include "db/storage/common/native_errors.h"
#include "db/storage/compression/compressed_blob_stream.h"
#include "db/storage/disk/disk_database_data.h"
#include "db/storage/common/lock_type.h"
#include "db/storage/table/navigation.h"
#include "db/storage/table/table_data.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TKLDDiskBlobManager;
class TKLDDiskRecordManager;
class TKLDIndexManager;
class TKLDInternalDBTransactedAccessFile;
class TKLDTableLocksFile;
class TKLDTemporaryPageManager;

class TKLDDiskTableData : public TKLDTableData {
public:
    // Opening a table: 50 tries 100 ms apart for its table lock.
    static constexpr std::int32_t OpenLockTries = 50;
    static constexpr std::int32_t OpenLockDelayMS = 100;
    // Multi-user reads: 2250 tries 40 ms apart for the shared lock.
    static constexpr std::int32_t ReadLockTries = 2250;
    static constexpr std::int32_t ReadLockDelayMS = 40;

    explicit TKLDDiskTableData(TKLDDiskDatabaseData *aDatabaseData);
    ~TKLDDiskTableData() override;

    void CreateRecordManager() override;
    void CreateFieldManager(TKLDFieldDefs &FieldDefs) override;
    void CreateIndexManager(TKLDIndexDefs &IndexDefs) override;
    void CreateConstraintManager(TKLDConstraintDefs &ConstraintDefs) override;
    void ApplyChanges(std::int32_t SessionID, bool InTransaction) override;
    void CancelChanges(std::int32_t SessionID, bool InTransaction) override;

    void CreateTable(TKLDStorageCursor *Cursor, TKLDFieldDefs &FieldDefs, TKLDIndexDefs &IndexDefs,
                     TKLDConstraintDefs &ConstraintDefs) override;
    void DeleteTable(TKLDStorageCursor *Cursor, bool DesignMode) override;
    void EmptyTable(TKLDStorageCursor *Cursor) override;
    void RenameTable(std::string_view NewTableName, TKLDStorageCursor *Cursor) override;
    void OpenTable(TKLDStorageCursor &Cursor) override;
    void CloseTable(TKLDStorageCursor &Cursor) override;
    void RenameField(std::string_view FieldName, std::string_view NewFieldName) override;
    void AddIndex(TKLDIndexDef &IndexDef, TKLDStorageCursor &Cursor) override;
    void DeleteIndex(std::int32_t IndexID, TKLDStorageCursor *Cursor) override;

    std::int64_t GetRecordBitmapSize(std::int32_t SessionID) override;
    std::int64_t RecordIDToBitNo(const TKLDPageItemID &RecordID) override;
    TKLDPageItemID BitNoToRecordID(std::int64_t BitNo) override;

    void ClearBlobsCacheInRecordBuffer(unsigned char *Buffer) override;
    void WriteBLOBFieldToRecordBuffer(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                      TKLDStream &BLOBStream) override;
    void ClearBLOBFieldInRecordBuffer(unsigned char *RecordBuffer, std::int32_t FieldNo) override;
    // Drops the changed, not yet stored values of the row buffer's BLOB fields
    // (a cancelled edit or insert).
    void ClearModifiedBLOBFieldsInRecordBuffer(unsigned char *RecordBuffer);
    std::unique_ptr<TKLDLocalBLOBStream> InternalCreateBlobStream(TKLDStorageCursor &Cursor, bool ToInsert,
                                                                  std::int32_t FieldNo,
                                                                  TKLDBLOBOpenMode OpenMode) override;
    // Straight into the row buffer's cache entry where the value allows it.
    void WriteBlobValue(TKLDStorageCursor &Cursor, std::int32_t FieldNo, const void *Data,
                        std::int64_t Size) override;
    // ClearModifiedBLOBFieldsInRecordBuffer, and every BLOB of a new row.
    void CancelBLOBChanges(unsigned char *RecordBuffer, bool ToInsert) override;
    // The row's BLOB cache entry is released.
    void ReleaseUnchangedBLOB(unsigned char *RecordBuffer, std::int32_t FieldNo) override;

    // The next, prior or current row of the cursor's view; in multi-user
    // mode under the shared table lock, after the most-updated state is
    // re-read (grrError when the lock cannot be had).
    TKLDGetRecordResult GetRecordBuffer(TKLDStorageCursor &Cursor, TKLDGetRecordMode GetRecordMode) override;
    // Only while no other process shares the file: a shared file's reads
    // each take the table lock and the most-updated state.
    bool VisitRecords(TKLDStorageCursor &Cursor, const std::vector<std::int32_t> &Fields, bool AnyOrder,
                      const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit) override;
    // Only while no other process shares the file, as VisitRecords.
    bool ViewRecords(TKLDStorageCursor &Cursor, std::vector<TKLDPageItemID> &IDs) override;
    bool VisitViewRecords(TKLDStorageCursor &Cursor, const std::vector<std::int32_t> &Fields,
                          const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit) override;
    // The same frame around the searches and record numbers; a lock that
    // cannot be had raises "Table is locked" (20214 to 20217).
    bool Locate(TKLDStorageCursor &Cursor, TKLDScanExpression *SearchExpression) override;
    bool FindKey(TKLDStorageCursor &Cursor, TKLDSearchCondition SearchCondition) override;
    void SetRecNo(TKLDStorageCursor &Cursor, std::int64_t RecNo) override;
    std::int64_t GetRecNo(TKLDStorageCursor &Cursor) override;

    // A BLOB between tables without decompressing it. Data points into the
    // row's BLOB cache entry and stays valid until the entry is released.
    void GetDirectBlobData(TKLDStorageCursor &Cursor, std::int32_t FieldNo, unsigned char *RecordBuffer,
                           TKLDPartialTemporaryBLOBDescriptor &Descriptor, const std::uint8_t *&Data);
    void SetDirectBlobData(TKLDStorageCursor &Cursor, std::int32_t FieldNo, unsigned char *RecordBuffer,
                           const TKLDPartialTemporaryBLOBDescriptor &Descriptor, const std::uint8_t *Data);
    void FreeDirectBlobData(TKLDStorageCursor &Cursor, std::int32_t FieldNo, unsigned char *RecordBuffer);
    // The same through the current record buffer; the cache entry is
    // released with the handle.
    bool GetDirectBlob(TKLDStorageCursor &Cursor, std::int32_t FieldNo, TKLDDirectBlob &Blob) override;
    bool SetDirectBlob(TKLDStorageCursor &Cursor, std::int32_t FieldNo, const TKLDDirectBlob &Blob) override;

    bool InsertRecord(TKLDStorageCursor &Cursor) override;
    bool InsertRecordHeld(TKLDStorageCursor &Cursor) override;
    bool DeleteRecord(TKLDStorageCursor &Cursor) override;
    // Only while no other process shares the file: a shared file's rows are
    // each locked and read again as they go.
    bool DeleteRecords(TKLDStorageCursor &Cursor, const std::vector<TKLDPageItemID> &IDs,
                       std::size_t &Deleted) override;
    bool UpdateRecord(TKLDStorageCursor &Cursor) override;
    void InternalSetRecNo(TKLDStorageCursor &Cursor, std::int64_t RecNo) override;
    std::int64_t InternalGetRecNo(TKLDStorageCursor &Cursor) override;
    std::int64_t InternalGetRecordCount(TKLDStorageCursor &Cursor) override;
    std::int64_t LastAutoincValue(std::int32_t FieldNo, TKLDStorageSession *Session) override;
    void Rollback(std::int32_t SessionID) override;

    // Runs Read under the shared table lock in multi-user mode, after the
    // most-updated state is re-read; directly otherwise.
    void RunInReadFrame(TKLDStorageCursor &Cursor, const TKLDNativeError &Locked, const std::function<void()> &Read);

    // Destroys the object when no cursor has the table open.
    void FreeIfNoCursorsConnected();
    bool KeptAfterClose() const override { return FKept; }
    // Re-reads the most-updated file for the session.
    void LoadMostUpdated(std::int32_t SessionID) override;
    void WriteHeldBack(std::int32_t SessionID) override;
    void EndBatchUpdate(std::int32_t SessionID, bool Apply) override;

    // In single-user mode table and record locks always succeed and no
    // record is locked by anyone else.
    bool UsesLocks() const override { return true; }
    bool LockTable(std::int32_t SessionID, TKLDLockType LockType, std::int32_t TryCount,
                   std::int32_t Delay, bool AllowXIRWAfterSIRW) override;
    bool UnlockTable(std::int32_t SessionID, TKLDLockType LockType, bool IgnoreIfNoLock) override;
    bool LockRecord(std::int32_t SessionID, const TKLDPageItemID &RecordID, std::int32_t TryCount,
                    std::int32_t Delay) override;
    bool UnlockRecord(std::int32_t SessionID, const TKLDPageItemID &RecordID) override;
    bool IsRecordLocked(std::int32_t SessionID, const TKLDPageItemID &RecordID) override;

    std::int32_t TableID() const { return FTableID; }
    TKLDDiskRecordManager *DiskRecordManager() const;
    TKLDInternalDBTransactedAccessFile *TableMetadataFile() const { return FTableMetadataFile.get(); }

private:
    TKLDDiskDatabaseData &DiskDatabase() const;
    TKLDIndexManager &Indexes() const;
    void NewRecordManager();
    void InitRecordManager();
    TKLDDiskPageManager &DiskPageManager() const;
    bool MultiUser() const;
    // The next, prior or current row in the cursor's order, read into its
    // current record buffer.
    TKLDGetRecordResult NavigateCursor(TKLDStorageCursor &Cursor, TKLDGetRecordMode Mode);
    void CreateFileObjects();
    void FreeFileObjects();
    void FreeManagers();
    void LoadMetadata();
    void SaveMetadata(std::int32_t SessionID);
    void SaveMostUpdated(std::int32_t SessionID);
    // The header of a row inserted within a transaction is written once,
    // before the session's pages are applied or whenever another reader of
    // the header or of the managers comes first.
    void HoldBackMostUpdated(std::int32_t SessionID);
    // The managers' header encoded into FSavedMostUpdated, not written yet.
    void KeepMostUpdated();
    // Writes a header held back (FSavedMostUpdated), whichever session's it is.
    void WriteHeldBackHeader();
    // The most bytes the managers' most-updated data may take.
    std::int32_t MostUpdatedSize() const;
    // True when a load for the session would read back what the managers
    // hold: it wrote them last, as they are, and reads the same pages since.
    bool MostUpdatedCurrent(std::int32_t SessionID) const;
    // The managers encode to FSavedMostUpdated.
    bool ManagersHoldSaved() const;
    void RepairOnOpen(std::int32_t SessionID);
    // The managers and files of the last close, when the table list and the
    // metadata file show the same table; False, and they are gone, otherwise.
    bool ReuseKept(const TKLDStorageCursor &Cursor);
    bool KeptMetadataCurrent();
    bool CanKeep() const;
    void DropKept();

    std::int32_t FTableID = -1;
    std::unique_ptr<TKLDTableLocksFile> FTableLocksFile;
    std::unique_ptr<TKLDInternalDBTransactedAccessFile> FTableMetadataFile;
    std::unique_ptr<TKLDInternalDBTransactedAccessFile> FTableMostUpdatedFile;
    std::unique_ptr<TKLDDiskBlobManager> FBlobManager;
    std::unique_ptr<TKLDTemporaryPageManager> FTemporaryPageManager;
    bool FExclusive = false;
    bool FIsChangingTableList = false;
    bool FKept = false;
    // The metadata file as the managers were read from it; empty once they
    // wrote it.
    std::vector<std::uint8_t> FMetadataImage;
    // The file's metadata read again before a kept table is used, kept so
    // the next open reads into the same memory.
    std::vector<std::uint8_t> FReadImage;
    // No page of the file changed since the table was kept: its metadata
    // are still those of FMetadataImage.
    TKLDPageEpochMark FKeptMark;
    std::uint64_t FKeptChangeStamp = 0;
    // The most-updated data as last written, and by which session when: it
    // is what that session reads while the pages' epoch has not moved.
    std::vector<unsigned char> FSavedMostUpdated;
    TKLDPageEpochMark FSavedMostUpdatedMark;
    // The managers' stamps when they encoded FSavedMostUpdated; 0 when the
    // bytes came from the file.
    std::uint64_t FSavedFieldStamp = 0;
    std::uint64_t FSavedRecordStamp = 0;
    // The session whose header is held back, unwritten: FSavedMostUpdated
    // holds its bytes.
    std::optional<std::int32_t> FHeldBackSession;
};
