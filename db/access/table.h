#pragma once
// TKLDTable: the dataset over one named table of a database. It opens the
// table through a local cursor, shows its fields and indexes, keeps an
// active index, finds records by key and restricts them to a key range, and
// creates, deletes, empties and renames tables and their indexes. Names are
// UTF-8.

#include "db/access/adv_defs.h"
#include "db/access/dataset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDLocalCursor;

class TKLDTable : public TKLDDataSet {
public:
    explicit TKLDTable(std::string Name = {}) : TKLDDataSet(std::move(Name)) {}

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
    // Reads the index definitions again, from the open cursor or from the table.
    void UpdateIndexDefs();

    // The full definitions the SQL definition statements give; when
    // AdvFieldDefs is not empty, CreateTable uses these two instead of
    // FieldDefs and IndexDefs.
    TKLDAdvFieldDefs &AdvFieldDefs() { return FAdvFieldDefs; }
    TKLDAdvIndexDefs &AdvIndexDefs() { return FAdvIndexDefs; }
    // The structure RestructureTable gives the table: LoadRestructureDefs
    // reads the table's own, to be edited by the caller.
    TKLDAdvFieldDefs &RestructureFieldDefs() { return FRestructureFieldDefs; }
    TKLDAdvIndexDefs &RestructureIndexDefs() { return FRestructureIndexDefs; }
    void LoadRestructureDefs();
    // Changes the stored table to the restructure definitions, keeping the
    // rows (fields matched by name). False with the reason in Log; the
    // table is then as it was.
    bool RestructureTable(std::string &Log);

    // Table maintenance, on a closed table unless said otherwise. CreateTable
    // makes the table from FieldDefs and IndexDefs.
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
    // Only records whose keys lie between the two (both included) are seen.
    void SetRange(const std::vector<Variant> &StartValues, const std::vector<Variant> &EndValues);
    void CancelRange();

protected:
    std::unique_ptr<TKLDCursor> CreateCursorHandle() override;

private:
    void CheckTableName() const;
    std::string EngineTableName() const;
    // A cursor for one table operation, exclusive and writable.
    std::unique_ptr<TKLDLocalCursor> OperationCursor() const;
    std::unique_ptr<TKLDLocalCursor> CreateTableCursor();
    void SetIndex(std::string_view Value, bool FieldsIndex);
    // The engine name of the index that IndexName or IndexFieldNames give.
    std::string ResolvedIndexName() const;
    void FillKeyBuffer(unsigned char *Buffer, const std::vector<Variant> &Values);
    void RequireNoTransaction(int Code, std::string_view Operation) const;
    // Runs Change on the table's cursor (or a cursor opened for it) in browse
    // mode, outside a transaction, with the database's index-change flag set.
    void ChangeIndexes(int Code, std::string_view Operation,
                       const std::function<void(TKLDCursor &)> &Change);

    std::string FTableName;
    TKLDAdvFieldDefs FAdvFieldDefs;
    TKLDAdvIndexDefs FAdvIndexDefs;
    TKLDAdvFieldDefs FRestructureFieldDefs;
    TKLDAdvIndexDefs FRestructureIndexDefs;
    bool FExclusive = false;
    bool FTemporary = false;
    bool FDisableTempFiles = false;
    std::string FIndexName;
    bool FFieldsIndex = false;
};
