#pragma once
// TKLDTable: the dataset over one named table of a database. It opens the
// table through a local cursor, shows its fields and indexes, keeps an
// active index, finds records by key and restricts them to a key range, and
// creates, deletes, empties and renames tables and their indexes. Names are
// UTF-8.

#include "db/access/adv_defs.h"
#include "db/access/dataset.h"
#include "db/access/dataset_copy.h"
#include "db/storage/common/native_errors.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDLocalCursor;

// The parts of the SQL text ExportToSQL writes.
struct TKLDExportToSqlOptions {
    // DROP TABLE (with AddDropTable) and CREATE TABLE.
    bool Structure = true;
    bool AddDropTable = true;
    // The block size, compression algorithm and mode of BLOB fields.
    bool BlobSettings = false;
    // One INSERT per record, naming the fields with FieldNamesInInserts.
    bool Data = false;
    bool FieldNamesInInserts = false;
};

class TKLDTable : public TKLDDataSet {
public:
    explicit TKLDTable(std::string Name = {}) : TKLDDataSet(std::move(Name)) {}
    TKLDTable(const TKLDTable &) = delete;
    TKLDTable &operator=(const TKLDTable &) = delete;
    // A statement makes and drops a table for each one it names: the memory
    // of a dropped table is kept for the next one the thread makes.
    static void *operator new(std::size_t Size);
    static void operator delete(void *Block, std::size_t Size) noexcept;

    const std::string &TableName() const { return FTableName; }
    // Another name needs a closed table.
    void SetTableName(std::string_view Value);
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool Value);
    // An engine work table; True names the database "TEMP".
    bool Temporary() const { return FTemporary; }
    void SetTemporary(bool Value);
    bool DisableTempFiles() const { return FDisableTempFiles; }
    void SetDisableTempFiles(bool Value) { FDisableTempFiles = Value; }
    // False without DatabaseName, or when the database cannot say.
    bool Exists();

    // The active index, by name or by its fields (";"-separated); the other reads empty.
    std::string IndexName() const { return FFieldsIndex ? std::string() : FIndexName; }
    void SetIndexName(std::string_view Value) { SetIndex(Value, false); }
    std::string IndexFieldNames() const { return FFieldsIndex ? FIndexName : std::string(); }
    void SetIndexFieldNames(std::string_view Value) { SetIndex(Value, true); }
    // SetIndexName then Last (or First), without looking for the current
    // record under the new index before the move.
    void MoveToIndexEnd(std::string_view IndexName, bool AtLast);
    // SetIndexName for a reader that positions the table next: a table on no
    // record stays there rather than reading a record of the new index.
    void SetIndexNameUnread(std::string_view Value) { SetIndex(Value, false, false); }
    // Reads the index definitions again, from the open cursor or from the table.
    void UpdateIndexDefs();

    // Table maintenance, on a closed table unless said otherwise. CreateTable
    // makes the table from AdvFieldDefs and AdvIndexDefs, or, when they are
    // empty, from FieldDefs and IndexDefs (and fills the other pair).
    void CreateTable();
    void DeleteTable();
    void EmptyTable();
    void RenameTable(std::string_view NewTableName);
    void RenameField(std::string_view FieldName, std::string_view NewFieldName);
    // Open or closed.
    void AddIndex(std::string_view Name, std::string_view Fields, std::uint8_t Options = 0,
                  std::string_view DescFields = {}, std::string_view CaseInsFields = {});
    void DeleteIndex(std::string_view Name);
    void DeleteAllIndexes();

    // For the SQL engine's work tables, on an open table.
    std::string FindOrCreateIndex(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                                  const TKLDStringList &CaseSensitivityList, bool &IsCreated);
    bool IndexExists(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                     const TKLDStringList &CaseSensitivityList);
    void ApplyDistinct(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                       const TKLDStringList &CaseSensitivityList);
    bool IsRecordLocked();
    std::int64_t LastAutoincValue(std::int32_t FieldIndex);
    std::int64_t LastAutoincValue(std::string_view FieldName);

    // Keys of the active index, values as EngineKeyValues takes them, in
    // index column order (fewer than the columns search on the first ones).
    // EDatabaseError "No index currently active" without an index.
    bool FindKey(const std::vector<Variant> &KeyValues);
    // The first record at or after the key (after it with KeyExclusive); the
    // last record when none.
    void FindNearest(const std::vector<Variant> &KeyValues);
    bool KeyExclusive = false;
    // The fields of the active index, in index column order; none without one.
    std::int32_t IndexFieldCount() const { return static_cast<std::int32_t>(IndexFieldMap().size()); }
    // EDatabaseError "Field index out of range" outside 0 to IndexFieldCount() - 1.
    TField &IndexFields(std::int32_t Index);
    // The index field at Index takes the value of Value.
    void SetIndexFields(std::int32_t Index, const TField &Value) { IndexFields(Index).Assign(Value); }
    // Only records whose keys lie between the two (both included) are seen.
    void SetRange(const std::vector<Variant> &StartValues, const std::vector<Variant> &EndValues);
    void CancelRange();
    // Keys typed through the fields: SetKey (cleared) or EditKey, the field
    // values, then Post and GotoKey or GotoNearest; the range ends likewise,
    // then ApplyRange.
    void SetKey();
    void EditKey();
    void SetRangeStart();
    void SetRangeEnd();
    void EditRangeStart();
    void EditRangeEnd();
    bool GotoKey();
    void GotoNearest();
    void ApplyRange();
    // The leading index fields the key being edited searches on (0: all);
    // EDatabaseError "Dataset not in edit or insert mode" outside the state.
    std::int32_t KeyFieldCount() const;
    void SetKeyFieldCount(std::int32_t Value);

    // Master-detail: the table shows only the records whose active index
    // fields equal the MasterFields (";"-separated) of the master's current
    // record, and follows it. EDatabaseError "Circular datalinks are not
    // allowed" for a master that follows this table.
    void SetMasterSource(TKLDDataSet *Value);
    TKLDDataSet *MasterSource() const { return FMasterSource; }
    const std::string &MasterFields() const { return FMasterFields; }
    void SetMasterFields(std::string_view Value);
    const TKLDDataSet *MasterDataSet() const override { return FMasterSource; }
    ~TKLDTable() override;

    // -- Bulk operations (table_maintenance.cpp). Logs gather the failures;
    // each operation appends to the text it is given.
    // A new table with the structure and records of Source.
    bool ImportTable(TKLDDataSet &Source, std::string &Log);
    bool ImportTable(TKLDDataSet &Source);
    // The records of this table into Destination, which CreateDestination
    // makes from the definitions this table gives it.
    bool ExportTable(TKLDDataSet &Destination, const std::function<void()> &CreateDestination, std::string &Log);
    bool ExportTable(TKLDDataSet &Destination, const std::function<void()> &CreateDestination);
    // Into this database (an empty file name), "MEMORY", or another file.
    // EKLDException 30447 onto itself, 30448 (10515 in "MEMORY") when the
    // target exists and may not be overwritten, 30450 when it cannot be
    // created; with IgnoreErrors those go to the log and give False.
    // Continue is cleared when the progress handler stopped the copy.
    bool CopyTable(std::string_view NewTableName, std::string &Log, bool &Continue,
                   std::string_view DestDatabaseFileName, std::string_view DestDatabasePassword, bool IgnoreErrors,
                   bool OverwriteExistingTable, bool CopyIndexes, std::int32_t MinProgress,
                   std::int32_t MaxProgress);
    bool CopyTable(std::string_view NewTableName, std::string_view DestDatabaseFileName = {},
                   std::string_view DestDatabasePassword = {});
    // Moves Source's records into this table, records matched by the keys of
    // DstIndexName (or the active index, the primary index, or an index over
    // the fields both have).
    void BatchMove(TKLDDataSet &Source, TKLDBatchMoveType MoveType, std::string_view DstIndexName = {});
    // Rebuilds the table as RestructureFieldDefs and RestructureIndexDefs say,
    // keeping its records (fields matched by object id). A failure leaves the
    // table as it was.
    bool RestructureTable(std::string &Log);
    bool RestructureTable();
    // Opens the table once in repair mode.
    void RepairTable();

    // The closed table as SQL text (table_export_sql.cpp), UTF-8, lines
    // ending with CRLF: the parts ExportToSqlOptions asks for.
    std::string ExportToSQL();
    void ExportToSQL(std::ostream &Stream);
    // Creates or replaces the file.
    void ExportToSQL(std::string_view FileName);
    TKLDExportToSqlOptions ExportToSqlOptions;

    TKLDDataSetNotifyEvent BeforeCopy;
    TKLDProgressEvent OnCopyProgress;
    TKLDDataSetNotifyEvent AfterCopy;
    TKLDDataSetNotifyEvent BeforeImport;
    TKLDProgressEvent OnImportProgress;
    TKLDDataSetNotifyEvent AfterImport;
    TKLDDataSetNotifyEvent BeforeExport;
    TKLDProgressEvent OnExportProgress;
    TKLDDataSetNotifyEvent AfterExport;
    TKLDDataSetNotifyEvent BeforeRestructure;
    TKLDProgressEvent OnRestructureProgress;
    TKLDDataSetNotifyEvent AfterRestructure;
    TKLDDataSetNotifyEvent BeforeBatchMove;
    TKLDProgressEvent OnBatchMoveProgress;
    TKLDDataSetNotifyEvent AfterBatchMove;

protected:
    std::unique_ptr<TKLDCursor> CreateCursorHandle() override;
    void SetupCursorHandle() override;
    void InitNewRecord() override;

private:
    void CheckTableName() const;
    std::string EngineTableName() const;
    // A cursor for one table operation, exclusive and writable.
    std::unique_ptr<TKLDLocalCursor> OperationCursor() const;
    std::unique_ptr<TKLDLocalCursor> CreateTableCursor();
    void SetIndex(std::string_view Value, bool FieldsIndex, bool Reread = true);
    // Whether an open table changed to that index, its record still to find.
    bool SwitchIndex(std::string_view Value, bool FieldsIndex);
    void ReadIndexDefs(TKLDCursor &Cursor);
    // The engine name of the index that IndexName or IndexFieldNames give.
    std::string ResolvedIndexName() const;
    void FillKeyBuffer(unsigned char *Buffer, const std::vector<Variant> &Values);
    void RequireNoTransaction(const TKLDNativeError &InTransaction, std::string_view Operation) const;
    // Runs Change on the table's cursor (or a cursor opened for it) in browse
    // mode, outside a transaction, with the database's index-change flag set.
    void ChangeIndexes(const TKLDNativeError &InTransaction, std::string_view Operation,
                       const std::function<void(TKLDCursor &)> &Change);

    std::string FTableName;
    bool FExclusive = false;
    bool FTemporary = false;
    bool FDisableTempFiles = false;
    class TMasterLink : public TKLDMasterLink {
    public:
        explicit TMasterLink(TKLDTable &Table) : FTable(Table) {}
        void MasterChanged() override { FTable.ApplyMasterRange(); }
        void MasterClosed() override;
        void MasterDestroyed() override { FTable.FMasterSource = nullptr; }

    private:
        TKLDTable &FTable;
    };
    bool MasterActive() const;
    void ApplyMasterRange();
    // Applies the range of key buffers 1 and 2 unless it is already applied.
    bool SetCursorRange();
    std::int32_t KeyFieldCountOf(const unsigned char *Buffer) const;

    // The wait window is not shown for a work table or a silent database.
    bool SilentProgress();

    std::string FIndexName;
    bool FFieldsIndex = false;
    bool FIsRepairing = false;
    TMasterLink FMasterLink{*this};
    TKLDDataSet *FMasterSource = nullptr;
    std::string FMasterFields;
};
