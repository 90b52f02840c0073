#pragma once
// The shared object of one open table of a database, whatever the number of
// cursors and sessions using it: it owns the table's field, index,
// constraint and record managers, knows its database's page manager and the
// cursors that have the table open, and offers cursors the operations on the
// table. Each storage engine (memory, temporary, database file) derives from
// it, creates the managers and implements the abstract operations.
//
// Operations that need a session use the cursor's; without a cursor, the
// engine's own (-2). Lock and Unlock are the database's one re-entrant lock.

#include "db/storage/common/lock_type.h"
#include "db/storage/common/native_errors.h"
#include "db/storage/table/base_constraint_manager.h"
#include "db/storage/table/base_index_manager.h"
#include "db/storage/table/field_manager.h"
#include "db/storage/table/navigation.h"
#include "db/storage/table/record_manager.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TKLDDatabaseData;
class TKLDKeyPath;
class TKLDLocalBLOBStream;
struct TKLDDirectBlob;
class TKLDPageManager;
class TKLDRecordBitmap;
class TKLDScanExpression;
class TKLDStorageCursor;
class TKLDStream;

// What a closed cursor had copied of its table's definitions, given back for
// the next cursor to take instead of copying them again. Each part is taken
// only while it still matches the table's: the fields and indexes by their
// contents, the constraints by their manager's stamp.
struct TKLDCursorDefsCopy {
    // With their offsets laid out.
    TKLDFieldDefs Fields;
    // The same fields, each referring to itself.
    TKLDFieldDefs Visible;
    std::unique_ptr<TKLDConstraintDefs> Constraints;
    std::uint64_t ConstraintsStamp = 0;
    std::unique_ptr<TKLDIndexDefs> Indexes;
};

class TKLDTableData {
public:
    explicit TKLDTableData(TKLDDatabaseData *aDatabaseData);
    TKLDTableData(const TKLDTableData &) = delete;
    TKLDTableData &operator=(const TKLDTableData &) = delete;
    // Frees the field, index, constraint and record managers, in that order.
    virtual ~TKLDTableData();

    virtual void CreateRecordManager() = 0;
    // The engines create the manager, then call these: each definition gets a
    // new object id and the manager takes copies.
    virtual void CreateFieldManager(TKLDFieldDefs &FieldDefs);
    virtual void CreateIndexManager(TKLDIndexDefs &IndexDefs);
    // Foreign keys and unknown types raise 30058; every constraint takes the
    // table's name, then they are linked and named.
    virtual void CreateConstraintManager(TKLDConstraintDefs &ConstraintDefs);
    // The cursor's FieldValuesOffset and RecordSize.
    virtual void InitCursorBufferLayout(TKLDStorageCursor &Cursor);
    // Outside a transaction, commit or discard the session's pages.
    virtual void ApplyChanges(std::int32_t SessionID, bool InTransaction);
    virtual void CancelChanges(std::int32_t SessionID, bool InTransaction);

    virtual void CreateTable(TKLDStorageCursor *Cursor, TKLDFieldDefs &FieldDefs,
                             TKLDIndexDefs &IndexDefs, TKLDConstraintDefs &ConstraintDefs) = 0;
    // Outside design mode, a table open by any cursor raises 20017.
    virtual void DeleteTable(TKLDStorageCursor *Cursor, bool DesignMode);
    // Restarts the autoincrement counters and empties every index.
    virtual void EmptyTable(TKLDStorageCursor *Cursor);
    // A table open by any cursor raises 10150.
    virtual void RenameTable(std::string_view NewTableName, TKLDStorageCursor *Cursor);
    virtual void OpenTable(TKLDStorageCursor &Cursor);
    // A temporary index serves the cursors reading through it: when the last
    // of them closes, the index goes, so that no later statement's plan
    // depends on what an earlier one left behind.
    virtual void CloseTable(TKLDStorageCursor &Cursor);
    // 30343 when no field has that name, 30344 when another field has the new one.
    virtual void RenameField(std::string_view FieldName, std::string_view NewFieldName);
    // Builds the index over the cursor and adds the constraint it implies.
    virtual void AddIndex(TKLDIndexDef &IndexDef, TKLDStorageCursor &Cursor);
    virtual void DeleteIndex(std::int32_t IndexID, TKLDStorageCursor *Cursor);

    // Record bitmaps: their size and the mapping between records and bits.
    virtual std::int64_t GetRecordBitmapSize(std::int32_t SessionID) = 0;
    virtual std::int64_t RecordIDToBitNo(const TKLDPageItemID &RecordID) = 0;
    virtual TKLDPageItemID BitNoToRecordID(std::int64_t BitNo) = 0;

    // Whether every bit of GetRecordBitmapSize stands for a live record, so
    // that an unconditioned view in physical order may set them all at once.
    virtual bool EveryBitmapBitIsRecord() const { return false; }
    // Bit numbers of index positions in an index-based record bitmap.
    std::int64_t IndexPositionToBitNo(std::int32_t IndexID, const TKLDKeyPath &IndexPos);
    void BitNoToIndexPosition(std::int32_t IndexID, TKLDKeyPath &IndexPos, std::int64_t BitNo);

    // Navigation and search through the cursor's view: its order (physical
    // or an index), key range, filters, record filter and DISTINCT. Each
    // search merges what restricts the view into scan conditions, chooses one
    // index range or a full pass, and caches a complete pass in the cursor's
    // record bitmap. They run under the database lock.
    //
    // Reads the current, next or prior visible record into the cursor's
    // current buffer and moves the cursor there.
    virtual TKLDGetRecordResult GetRecordBuffer(TKLDStorageCursor &Cursor,
                                                TKLDGetRecordMode GetRecordMode);
    // Every record of a cursor whose view is the whole table in physical
    // order (no range, filter, record filter, DISTINCT or index), or all an
    // SQL filter of the row alone keeps when row tests stand for it, in the
    // order its moves would meet them, without moving it: Visit sees each in
    // a buffer of the cursor's layout holding the NULL flags and the fields
    // Fields names, with its record's ID. False, having read nothing, for any
    // other cursor or a BLOB field. AnyOrder: see TakeTurnBackward.
    virtual bool VisitRecords(TKLDStorageCursor &Cursor, const std::vector<std::int32_t> &Fields, bool AnyOrder,
                              const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit);
    // The records a restricted view in storage order sees, in that order,
    // found in one pass into its bitmap with the view's tests, which raise
    // as a pass of steps would. False, IDs untouched, for a view in an
    // index's order, with DISTINCT, or not restricted.
    virtual bool ViewRecords(TKLDStorageCursor &Cursor, std::vector<TKLDPageItemID> &IDs);
    // The records ViewRecords finds, in its order, found in the same pass
    // without the bitmap, each read into a buffer as VisitRecords gives it.
    // False, having read nothing, for the views ViewRecords refuses or a
    // BLOB field.
    virtual bool VisitViewRecords(TKLDStorageCursor &Cursor, const std::vector<std::int32_t> &Fields,
                                  const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit);
    // Whether a whole pass over the table whose order does not matter goes
    // from the last record back. Such passes take turns, backward and
    // forward, so that on a table larger than the page cache each starts
    // among the pages the previous one left cached instead of those it
    // evicted.
    bool TakeTurnBackward() { return std::exchange(FNextVisitBackward, !FNextVisitBackward); }
    // The first visible record for which the expression holds: the cursor
    // moves there and reads it. Without a match the cursor stays. A nullptr
    // expression raises 10272.
    virtual bool Locate(TKLDStorageCursor &Cursor, TKLDScanExpression *SearchExpression);
    // The first visible record whose key in the cursor's index meets the
    // condition against the cursor's key buffer; the cursor moves there
    // without reading it. A cursor without index raises 20258.
    virtual bool FindKey(TKLDStorageCursor &Cursor, TKLDSearchCondition SearchCondition);
    // 1-based in the cursor's view; beyond the last record goes to the last.
    virtual void SetRecNo(TKLDStorageCursor &Cursor, std::int64_t RecNo);
    // -1 off a record and for an empty view.
    virtual std::int64_t GetRecNo(TKLDStorageCursor &Cursor);
    std::int64_t GetRecordCount(TKLDStorageCursor &Cursor);
    // The cursor's current buffer passes its range, filters and record filter.
    bool IsRecordAccepted(TKLDStorageCursor &Cursor);
    // The new record (or the change from OldRecordBuffer) would duplicate a
    // key of the unique index IndexID.
    bool IsUniqueConstraintFailed(std::int32_t SessionID, std::int32_t IndexID,
                                  const unsigned char *NewRecordBuffer,
                                  const unsigned char *OldRecordBuffer, bool ToInsert,
                                  const TKLDPageItemID &CurrentRecordID);

    virtual void ClearBlobsCacheInRecordBuffer(unsigned char *) {}
    virtual void WriteBLOBFieldToRecordBuffer(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                              TKLDStream &BLOBStream) = 0;
    virtual void ClearBLOBFieldInRecordBuffer(unsigned char *, std::int32_t) {}
    // ClearBLOBFieldInRecordBuffer for every BLOB, CLOB and wide CLOB field.
    void ClearBLOBFieldsInRecordBuffer(unsigned char *RecordBuffer);
    virtual std::unique_ptr<TKLDLocalBLOBStream> InternalCreateBlobStream(TKLDStorageCursor &Cursor,
                                                                          bool ToInsert, std::int32_t FieldNo,
                                                                          TKLDBLOBOpenMode OpenMode) = 0;
    // Sets a BLOB field of the cursor's current record buffer to Size bytes
    // of Data (NULL when 0), as a stream opened for writing, written once and
    // closed would. Tables that can store the value without a stream do so.
    virtual void WriteBlobValue(TKLDStorageCursor &Cursor, std::int32_t FieldNo, const void *Data,
                                std::int64_t Size);
    // A BLOB field of the cursor's current record in its stored form, and the
    // same stored form written into another table's record; false when the
    // table cannot hand it out or take it that way.
    virtual bool GetDirectBlob(TKLDStorageCursor &, std::int32_t, TKLDDirectBlob &) { return false; }
    virtual bool SetDirectBlob(TKLDStorageCursor &, std::int32_t, const TKLDDirectBlob &) { return false; }
    // A cancelled edit or insert drops the BLOB values it changed in the
    // record buffer; a BLOB stream closed unchanged leaves nothing cached in it.
    virtual void CancelBLOBChanges(unsigned char *, bool) {}
    virtual void ReleaseUnchangedBLOB(unsigned char *, std::int32_t) {}

    virtual bool InsertRecord(TKLDStorageCursor &Cursor) = 0;
    // The same insert for a caller that holds the lock (Lock) already.
    virtual bool InsertRecordHeld(TKLDStorageCursor &Cursor) { return InsertRecord(Cursor); }
    virtual bool DeleteRecord(TKLDStorageCursor &Cursor) = 0;
    // Deletes the rows IDs name, in that order, each as DeleteRecord deletes
    // the cursor's current row (its BLOBs, its index keys, the row), without
    // finding where the cursor would go after each: it is left before the
    // first row. Deleted counts the rows gone; a row DeleteRecord would
    // refuse ends it there. False, with nothing changed, for a table that
    // deletes only one row at a time.
    virtual bool DeleteRecords(TKLDStorageCursor &, const std::vector<TKLDPageItemID> &, std::size_t &Deleted)
    {
        Deleted = 0;
        return false;
    }
    virtual bool UpdateRecord(TKLDStorageCursor &Cursor) = 0;
    virtual void InternalSetRecNo(TKLDStorageCursor &Cursor, std::int64_t RecNo) = 0;
    virtual std::int64_t InternalGetRecNo(TKLDStorageCursor &Cursor) = 0;
    virtual std::int64_t InternalGetRecordCount(TKLDStorageCursor &Cursor) = 0;
    virtual std::int64_t LastAutoincValue(std::int32_t, TKLDStorageSession *) { return 0; }
    // Brings the session's temporary indexes back in line with the table.
    virtual void Rollback(std::int32_t SessionID) { RebuildTemporaryIndexes(SessionID); }
    // Writes what the table holds back of the session's changes until its
    // commit (a disk table's header); the in-process tables hold nothing back.
    virtual void WriteHeldBack(std::int32_t) {}
    // The session's transaction ended: the deletes it told the table's other
    // cursors stay, or, undone by its rollback, are forgotten.
    void EndTransactionDeletes(std::int32_t SessionID, bool Undone);

    // Sharing with other sessions and processes. The defaults are those of
    // the tables that live in this process only: nobody shares them, so they
    // take no locks and have nothing to re-read; a table of a database file
    // overrides them.
    virtual bool UsesLocks() const { return false; }
    virtual bool LockTable(std::int32_t, TKLDLockType, std::int32_t, std::int32_t, bool) { return true; }
    virtual bool UnlockTable(std::int32_t, TKLDLockType, bool) { return true; }
    virtual bool LockRecord(std::int32_t, const TKLDPageItemID &, std::int32_t, std::int32_t) { return true; }
    virtual bool UnlockRecord(std::int32_t, const TKLDPageItemID &) { return true; }
    virtual bool IsRecordLocked(std::int32_t, const TKLDPageItemID &) { return false; }
    // Re-reads what other processes changed (the autoincrement counters).
    virtual void LoadMostUpdated(std::int32_t) {}
    // The end of a batch update outside a transaction applies or drops the
    // changes it held back; the in-process tables held none back.
    virtual void EndBatchUpdate(std::int32_t, bool) {}
    // The rows of a query result, which are neither edited, deleted nor
    // checked against constraints.
    virtual bool IsQueryResult() const { return false; }
    // No cursor has the table open, yet its managers are kept for the next
    // open: the table data stays with its database.
    virtual bool KeptAfterClose() const { return false; }

    void Lock();
    void Unlock();
    void EmptyIndex(std::int32_t IndexID, std::int32_t SessionID);
    void DeleteAllIndexes(TKLDStorageCursor *Cursor);
    void EmptyAllIndexes(std::int32_t SessionID);
    // The name of an index serving the ordering, built as a temporary index
    // when none does; its pages are committed outside a transaction.
    std::string FindOrCreateIndex(TKLDStorageCursor &Cursor, const TKLDStringList &FieldNamesList,
                                  const TKLDStringList &AscDescList,
                                  const TKLDStringList &CaseSensitivityList, bool &IsCreated);
    bool IndexExists(TKLDStorageCursor &Cursor, const TKLDStringList &FieldNamesList,
                     const TKLDStringList &AscDescList, const TKLDStringList &CaseSensitivityList);
    void RebuildTemporaryIndexes(std::int32_t SessionID);

    TKLDDatabaseData *DatabaseData() const { return FDatabaseData; }
    TKLDPageManager *PageManager() const { return FPageManager; }
    void SetPageManager(TKLDPageManager *Value) { FPageManager = Value; }
    const std::string &TableName() const { return FTableName; }
    void SetTableName(std::string_view Value) { FTableName = std::string(Value); }
    TKLDBaseFieldManager *FieldManager() const { return FFieldManager.get(); }
    TKLDBaseIndexManager *IndexManager() const { return FIndexManager.get(); }
    TKLDBaseConstraintManager *ConstraintManager() const { return FConstraintManager.get(); }
    TKLDBaseRecordManager *RecordManager() const { return FRecordManager.get(); }
    const std::vector<TKLDStorageCursor *> &CursorList() const { return FCursorList; }
    // What closed cursors left of their copies; the caller holds Lock. To
    // take, a copy that holds fields; to keep, one that holds none; else the
    // first.
    TKLDCursorDefsCopy &CursorDefsCopy(bool ToKeep = false)
    {
        for (const auto &copy : FCursorDefsCopies)
            if (copy && (copy->Fields.GetCount() == 0) == ToKeep)
                return *copy;
        for (auto &copy : FCursorDefsCopies)
            if (!copy)
                return *(copy = std::make_unique<TKLDCursorDefsCopy>());
        return *FCursorDefsCopies.front();
    }

    bool FIsRepairing = false;
    bool FDisableTempFiles = false;

protected:
    // Foreign keys and unknown constraint types raise NativeError.
    static void CheckConstraintTypes(const TKLDConstraintDefs &ConstraintDefs, const TKLDNativeError &Error);
    // ApplyChanges and CancelChanges for the cursor's session and transaction.
    void Commit(TKLDStorageCursor &Cursor);
    void Discard(TKLDStorageCursor &Cursor);
    // Takes the cursor off the list; false when it was not on it.
    bool RemoveCursor(TKLDStorageCursor &Cursor);
    // Each definition receives a new object id of the database, in list order.
    void AssignObjectIds(TKLDMetaObjectDefs &Defs);
    // The memory record size; a table without fields raises 10131 outside design mode.
    std::int32_t GetRecordBufferSize() const;
    // GetRecordBuffer under the database lock its caller already holds.
    TKLDGetRecordResult GetRecordBufferLocked(TKLDStorageCursor &Cursor, TKLDGetRecordMode GetRecordMode);

    TKLDPageManager *FPageManager = nullptr;
    TKLDDatabaseData *FDatabaseData;
    std::string FTableName;
    std::unique_ptr<TKLDBaseFieldManager> FFieldManager;
    std::unique_ptr<TKLDBaseConstraintManager> FConstraintManager;
    std::unique_ptr<TKLDBaseIndexManager> FIndexManager;
    std::unique_ptr<TKLDBaseRecordManager> FRecordManager;
    std::vector<TKLDStorageCursor *> FCursorList;
    // Two: a statement often holds two cursors on one table at once, as an
    // UPDATE its scan and its target.
    std::array<std::unique_ptr<TKLDCursorDefsCopy>, 2> FCursorDefsCopies;
    // The next pass of VisitRecords in any order goes backward.
    bool FNextVisitBackward = false;
};
