#pragma once
// TKLDLocalCursor: the cursor of this process's engine. It binds a cursor to
// the table data of one table of the store its local session is attached to,
// and carries out each cursor operation by taking the locks it needs and
// calling the table data.
//
// Two critical sections of the storage engine, never taken in the opposite
// order: the database store's for creating, dropping, renaming, emptying,
// opening and closing a table; the table data's around single record reads,
// record changes and BLOB stream handling.
//
// Its operations are defined by role: local_cursor.cpp (tables, indexes,
// navigation, search) and local_cursor_changes.cpp (record changes, locks,
// BLOB streams, batch updates).

#include "db/access/cursor.h"
#include "db/sql/data_operator.h"
#include "db/storage/common/lock_type.h"
#include "db/storage/common/native_errors.h"
#include "db/storage/table/navigation.h"

class TKLDDatabaseData;
class TKLDTableData;

class TKLDLocalCursor : public TKLDCursor {
public:
    TKLDLocalCursor() = default;
    ~TKLDLocalCursor() override;

    // Replaces an existing table of the name.
    void CreateTable(TKLDFieldDefs &FieldDefs, TKLDIndexDefs &IndexDefs,
                     TKLDConstraintDefs &ConstraintDefs) override;
    void DeleteTable() override;
    void EmptyTable() override;
    bool EmptyOpenWorkTable() override;
    void RenameTable(std::string_view NewTableName) override;
    void InternalInitFieldDefs() override;
    void OpenTableByFieldDefs(TKLDFieldDefs &FieldDefs, TKLDIndexDefs &IndexDefs,
                              TKLDConstraintDefs &ConstraintDefs) override;
    // Opens the table data as the storage engine hands it over (an index
    // being built scans the table through it).
    void OpenTable(TKLDTableData &aTableData);
    void CloseTable() override;

    void LockTableData() override;
    void UnlockTableData() override;
    bool LockTable(TKLDLockType LockType, std::int32_t TryCount, std::int32_t Delay,
                   bool AllowXIRWAfterSIRW) override;
    bool UnlockTable(TKLDLockType LockType, bool IgnoreIfNoLock) override;

    // The table data checks the names itself.
    void RenameField(std::string_view FieldName, std::string_view NewFieldName) override;
    TKLDIndexDefs *GetIndexDefs() override;
    void AddIndex(TKLDIndexDef &IndexDef) override;
    void DeleteIndex(std::string_view Name) override;
    void DeleteAllIndexes() override;
    std::string FindOrCreateIndex(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                                  const TKLDStringList &CaseSensitivityList, bool &IsCreated) override;
    bool IndexExists(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                     const TKLDStringList &CaseSensitivityList) override;

    void CopyFieldValue(std::int32_t SrcFieldNo, bool DirectAccess, std::int32_t DestFieldNo,
                        TKLDCursor &DestCursor) override;
    void InternalInitRecord(unsigned char *RecordBuffer, bool InsertMode) override;
    void FreeRecordBuffer(unsigned char *&Buffer) const override;
    void ReleaseRecordBuffer(unsigned char *Buffer) const override;

    std::int64_t GetRecordCount() override;
    TKLDGetRecordResult GetRecordBuffer(TKLDGetRecordMode GetRecordMode) override;
    bool ViewRecords(std::vector<TKLDPageItemID> &IDs) override;
    bool VisitViewRecords(const std::vector<std::int32_t> &Fields,
                          const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit) override;
    bool VisitRecords(const std::vector<std::int32_t> &Fields, bool AnyOrder,
                      const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit) override;
    void SetRecNo(std::int64_t Value) override;
    std::int64_t GetRecNo() override;
    int CompareRecordsOrder(const TKLDPageItemID &RecordID1, const TKLDPageItemID &RecordID2) override;
    void InternalFirst() override;
    void InternalLast() override;

    void InternalInsert() override {}
    void InternalEdit() override;
    void InternalCancel(bool ToInsert) override;
    void InternalPost(bool ToInsert) override;
    void InternalPostWorkRecord() override;
    void InternalDelete() override;
    // Not for a table shared with other sessions, whose rows are each locked
    // and read again as they go.
    bool DeleteRecords(const std::vector<TKLDPageItemID> &IDs, std::size_t &Deleted) override;
    bool IsRecordLocked() override;

    void ApplyDistinct(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                       const TKLDStringList &CaseSensitivityList) override;
    // A parse error propagates.
    void ActivateFilters(std::string_view FilterText, bool CaseInsensitive, bool PartialKey) override;
    void DeactivateFilters() override;
    bool Locate(std::string_view KeyFields, const Variant &KeyValues, bool CaseInsensitive,
                bool PartialKey) override;
    bool FindKey(TKLDSearchCondition SearchCondition) override;
    bool IsAnyRecordMatchCondition(const std::string &FieldName, TKLDDataOperator Operator,
                                   const TKLDVariant &Value) override;

    // Any number of read-only streams on a field, at most one writable.
    TKLDLocalBLOBStream *InternalCreateBlobStream(bool ToInsert, bool ToEdit, std::int32_t FieldNo,
                                                  TKLDBLOBOpenMode OpenMode, bool CanDoGetRecordBuffer) override;
    // Writable streams store their data into the record buffer as they close.
    void InternalCloseBLOB(std::int32_t FieldNo) override;
    void ClearBLOBStreams(bool WriteOnly) override;

    std::int64_t LastAutoincValue(std::int32_t FieldNo) override;
    void BeginBatchUpdate() override;
    void EndBatchUpdate() override;
    void CancelBatchUpdate() override;
    // False on a violation instead of raising.
    bool CheckConstraints(bool ToInsert) override;

    TKLDTableData *TableData() const { return FTableData; }
    TKLDDatabaseData *DatabaseData() const { return FDatabaseData; }
    // The lock steps run only for a multi-user session on a disk table:
    // anywhere else taking and letting go of a table lock does nothing.
    bool NeedsLocks() const;

private:
    // The store of the session's database, taken afresh by every table operation.
    TKLDDatabaseData &SessionDatabaseData();
    // The table data, or the error code's "Pointer is nil".
    TKLDTableData &RequireTableData(const TKLDNativeError &NoTableData) const;
    bool IsTemporaryTable() const;
    bool IsBuiltInTable() const;
    // Takes LockType on the disk table, one try at a time with the table data
    // released between tries so that other sessions can finish.
    bool LockTableForChange(TKLDTableData &Table, TKLDLockType LockType, std::int32_t Tries,
                            std::int32_t DelayMS);
    bool SessionInTransaction() const;
    // The other cursors of the table that show one of these deleted records
    // refuse to change what now has its id.
    void TellOthersDeleted(const TKLDPageItemID *IDs, std::size_t Count);
    // What the session keeps open in its transaction is let go before an
    // operation that needs a table to itself.
    void ReleaseSessionKept() const;
    void StoreRecordID(unsigned char *RecordBuffer) const;
    TKLDPageItemID RecordIDOf(const unsigned char *RecordBuffer) const;
    void RefreshIndexAndConstraintDefs();
    // The table's index definitions, from the copy a closed cursor left when it still matches.
    void TakeIndexDefs();
    // Leaves the cursor's copies of the definitions for the next cursor on the table.
    void KeepDefsCopies(TKLDTableData &Table);
    static bool CopyDirectBlob(TKLDLocalCursor &Source, std::int32_t SourceFieldNo, TKLDLocalCursor &Dest,
                               std::int32_t DestFieldNo);
    // Aliases of a projection become the names of the fields they show.
    void ReplaceAliasesByFieldNames(TKLDStringList &FieldNamesList) const;
    // CheckConstraints raising on a violation, for the post.
    bool CheckConstraintsOrRaise(bool ToInsert);
    // The insert's record was not added: "Error adding record", with the
    // failure the table's records met as the message.
    void KeepAddFailure();
    TKLDLocalBLOBStream *CreateBLOBStream(bool ToInsert, std::int32_t FieldNo, TKLDBLOBOpenMode OpenMode);
    // Stores a writable stream's data into the record buffer, then frees it.
    void CloseBLOBStream(std::size_t Index);

    TKLDTableData *FTableData = nullptr;
    TKLDDatabaseData *FDatabaseData = nullptr;
};
