#pragma once
// TKLDCursor: an open view on one table, or on one intermediate result of the
// SQL engine. The storage engine's part of it (table name, session, mode,
// record buffers and position, field lists, buffer geometry) is
// TKLDStorageCursor, which also holds the range, filters, DISTINCT, key
// buffer and record bitmap the storage engine serves; this adds the active
// index's name, the filter expression it owns, the BLOB streams, the outcome
// of the last record change, and the operations that create, open, read,
// change and search a table.
// TKLDLocalCursor is its one implementation.
//
// Names (table, fields, indexes) are the engine's own text, Windows-1252;
// filter texts are SQL text, UTF-8, as the expression front end reads it.
//
// Record buffer (RecordBufferSize bytes):
//   0                       null flags, bit n mod 8 of byte n div 8 for
//                           physical field n, least significant first; set = NULL
//   FMemoryOffset of field  each field's FMemoryDataSize bytes
//   BookmarkOffset          record id: PageNo (32-bit signed), PageItemNo (16-bit)
//   BookmarkOffset + 6      bookmark flag of the dataset (1 byte)
//   CalculatedFieldsOffset  the dataset's calculated and lookup fields
// BookmarkOffset is the end of the last field (0 without fields);
// RecordSize = CalculatedFieldsOffset = BookmarkOffset + 7.
//
// Key buffer (KeyBufferSize = KeyOffset + 6, KeyOffset = BookmarkOffset):
// null flags and fields as in a record, then Modified (1 byte), Exclusive
// (1 byte) and FieldCount (32-bit signed, unaligned) at KeyOffset.

#include "db/sql/data_operator.h"
#include "db/sql/platform_variant.h"
#include "db/sql/variant.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/common/lock_type.h"
#include "db/storage/common/native_errors.h"
#include "db/storage/compression/compression.h"
#include "db/storage/crypto/password.h"
#include "db/storage/schema/constraint_defs.h"
#include "db/storage/schema/field_defs.h"
#include "db/storage/schema/index_defs.h"
#include "db/storage/table/navigation.h"
#include "db/storage/table/storage_cursor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDBaseSession;
class TKLDExpression;
class TKLDExprRowSource;
class TKLDIndexPositionCache;
class TKLDLocalBLOBStream;
class TKLDRecordBitmap;
class TKLDStream;
class TKLDVariant;

// Outcomes of the record changes (ErrorCode); 0 is success.
enum TKLDCursorErrorCode : std::int32_t {
    kldecOK = 0,
    kldecAddRecord = -1,
    kldecUpdateRecord = -2,
    kldecDeleteRecord = -3,
    kldecUpdateModified = -4,
    kldecDeleteModified = -5,
    kldecUpdateDeleted = -6,
    kldecDeleteDeleted = -7,
    kldecPrepareFailed = -8,
    kldecUpdateTemporary = -9,
    kldecDeleteTemporary = -10,
    kldecCancelTemporary = -11,
    kldecRecordLocked = -12,
    kldecTableLocked = -13,
};

// The text of an outcome code; empty for 0 and -8 (whose text is the
// cursor's ErrorMessage).
std::string_view CursorErrorText(std::int32_t ErrorCode);

// Where a field's bytes lie in a cursor's record buffers, found once for a
// field written row after row (a prepared INSERT's column): it holds for
// that cursor's record layout only.
struct TKLDFieldSlot {
    std::int32_t Physical = -1;
    std::int32_t Offset = 0;
    std::int32_t Width = 0;
    TKLDBaseFieldType Type = bftUnknown;
};

class TKLDCursor : public TKLDStorageCursor {
public:
    TKLDCursor();
    ~TKLDCursor() override;

    // Table maintenance; each leaves the cursor closed.
    virtual void CreateTable(TKLDFieldDefs &FieldDefs, TKLDIndexDefs &IndexDefs,
                             TKLDConstraintDefs &ConstraintDefs) = 0;
    virtual void DeleteTable() = 0;
    virtual void EmptyTable() = 0;
    virtual void RenameTable(std::string_view NewTableName) = 0;
    // Empties the engine work table the cursor has open and leaves it open
    // before its first record; false, and nothing done, when another cursor
    // or a BLOB stream reads the table, or it is not a work table.
    virtual bool EmptyOpenWorkTable() = 0;

    virtual void InternalInitFieldDefs() = 0;
    // The definitions only create a missing design-time table of the built-in databases.
    virtual void OpenTableByFieldDefs(TKLDFieldDefs &FieldDefs, TKLDIndexDefs &IndexDefs,
                                      TKLDConstraintDefs &ConstraintDefs) = 0;
    virtual void CloseTable() = 0;

    virtual void LockTableData() = 0;
    virtual void UnlockTableData() = 0;
    virtual bool LockTable(TKLDLockType LockType, std::int32_t TryCount, std::int32_t Delay,
                           bool AllowXIRWAfterSIRW) = 0;
    virtual bool UnlockTable(TKLDLockType LockType, bool IgnoreIfNoLock) = 0;

    // 30345 when no physical field has the name, 30346 when one has the new one.
    virtual void RenameField(std::string_view FieldName, std::string_view NewFieldName);
    virtual TKLDIndexDefs *GetIndexDefs();
    virtual void AddIndex(TKLDIndexDef &IndexDef) = 0;
    virtual void DeleteIndex(std::string_view Name) = 0;
    virtual void DeleteAllIndexes() = 0;
    virtual std::string FindOrCreateIndex(TKLDStringList &FieldNamesList,
                                          const TKLDStringList &AscDescList,
                                          const TKLDStringList &CaseSensitivityList,
                                          bool &IsCreated) = 0;
    virtual bool IndexExists(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                             const TKLDStringList &CaseSensitivityList) = 0;

    // Field numbers are positions in VisibleFieldDefs (in FieldDefs with DirectAccess).
    virtual void CopyFieldValue(std::int32_t SrcFieldNo, bool DirectAccess,
                                std::int32_t DestFieldNo, TKLDCursor &DestCursor) = 0;
    virtual void InternalInitRecord(unsigned char *RecordBuffer, bool InsertMode) = 0;

    virtual std::int64_t GetRecordCount() = 0;
    virtual TKLDGetRecordResult GetRecordBuffer(TKLDGetRecordMode GetRecordMode) = 0;
    // The records of the whole table, or of its SQL filter's view, each as
    // the table's VisitRecords gives it; False when the cursor cannot (other
    // restrictions, an order, or an engine that reads no other way).
    virtual bool VisitRecords(const std::vector<std::int32_t> &, bool,
                              const std::function<void(const unsigned char *, const TKLDPageItemID &)> &)
    {
        return false;
    }
    // The records of a restricted view in storage order, as the table's
    // ViewRecords gives them; False when the cursor cannot.
    virtual bool ViewRecords(std::vector<TKLDPageItemID> &) { return false; }
    // Those records each as the table's VisitViewRecords gives it; False
    // when the cursor cannot.
    virtual bool VisitViewRecords(const std::vector<std::int32_t> &,
                                  const std::function<void(const unsigned char *, const TKLDPageItemID &)> &)
    {
        return false;
    }
    virtual void SetRecNo(std::int64_t Value) = 0;
    virtual std::int64_t GetRecNo() = 0;
    virtual int CompareRecordsOrder(const TKLDPageItemID &RecordID1,
                                    const TKLDPageItemID &RecordID2) = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;

    // Record changes report through ErrorCode and ErrorMessage.
    virtual void InternalInsert() = 0;
    virtual void InternalEdit() = 0;
    virtual void InternalCancel(bool ToInsert) = 0;
    virtual void InternalPost(bool ToInsert) = 0;
    // Posts the new record in CurrentRecordBuffer into a work table that
    // this cursor alone fills and nothing reads until it is full (an
    // operator's result), with the outcome InternalPost(true) would give.
    virtual void InternalPostWorkRecord() { InternalPost(true); }
    virtual void InternalDelete() = 0;
    // Deletes the rows IDs name, as InternalDelete would one after another
    // when nothing changed them since they were read under the same table
    // lock; Deleted counts the rows gone, a row the table refuses ends it
    // there. False, with nothing changed, when the rows must go one by one.
    virtual bool DeleteRecords(const std::vector<TKLDPageItemID> &, std::size_t &Deleted)
    {
        Deleted = 0;
        return false;
    }
    virtual bool IsRecordLocked() = 0;

    virtual void ApplyDistinct(TKLDStringList &FieldNamesList, const TKLDStringList &AscDescList,
                               const TKLDStringList &CaseSensitivityList) = 0;
    virtual void ActivateFilters(std::string_view FilterText, bool CaseInsensitive,
                                 bool PartialKey) = 0;
    virtual void DeactivateFilters() = 0;
    virtual bool Locate(std::string_view KeyFields, const Variant &KeyValues, bool CaseInsensitive,
                        bool PartialKey) = 0;
    virtual bool FindKey(TKLDSearchCondition SearchCondition) = 0;
    virtual bool IsAnyRecordMatchCondition(const std::string &FieldName, TKLDDataOperator Operator,
                                           const TKLDVariant &Value) = 0;

    // nullptr when the stream cannot be had (no error).
    virtual TKLDLocalBLOBStream *InternalCreateBlobStream(bool ToInsert, bool ToEdit, std::int32_t FieldNo,
                                                          TKLDBLOBOpenMode OpenMode,
                                                          bool CanDoGetRecordBuffer) = 0;
    virtual void InternalCloseBLOB(std::int32_t FieldNo) = 0;
    virtual void ClearBLOBStreams(bool WriteOnly) = 0;

    // FieldNo is a physical field number.
    virtual std::int64_t LastAutoincValue(std::int32_t FieldNo) = 0;
    virtual void BeginBatchUpdate() = 0;
    virtual void EndBatchUpdate() = 0;
    virtual void CancelBatchUpdate() = 0;
    virtual bool CheckConstraints(bool ToInsert) = 0;

    // -- Non-virtual operations

    const std::string &IndexName() const { return FIndexName; }
    // IndexID becomes the object id of that index, -1 when none (empty included).
    void SetIndexName(std::string_view Value);

    // False for NULL. Bad numbers raise 10005 / 10006.
    bool GetFieldData(std::int32_t FieldNo, void *Buffer, const unsigned char *RecordBuffer) const;
    void SetFieldData(std::int32_t FieldNo, const void *Buffer, unsigned char *RecordBuffer) const;
    // From CurrentRecordBuffer; a NULL field gives a NULL of bftUnknown.
    // CopyData false links Value to the current record buffer: it is valid
    // while that buffer holds the record.
    void GetFieldValue(TKLDVariant &Value, std::int32_t FieldNo, bool DirectAccess, bool CopyData = true) const;
    // Whether GetFieldValue would give NULL, without making the value.
    bool IsFieldNull(std::int32_t FieldNo, bool DirectAccess) const;
    // A visible field's bytes in Record, nullptr for NULL, with its
    // definition in Def; bad numbers raise as GetFieldValue does.
    // Inline: the field getters of a dataset ask for it at every value read.
    const unsigned char *FieldCell(std::int32_t FieldNo, const unsigned char *Record, const TKLDFieldDef *&Def) const
    {
        if (FieldNo < 0 || FieldNo >= FVisibleFieldDefs.GetCount()) [[unlikely]]
            RaiseBadCellFieldNo(FieldNo);
        // FieldNo was checked just above: its look-up does not check again.
        const std::int32_t physical = FVisibleFieldDefs.DefAt(FieldNo)->FFieldNoReference;
        Def = FFieldDefs.GetDef(physical);
        return IsBitSet(physical, Record) ? nullptr : Record + Def->FMemoryOffset;
    }
    // Whether FieldCell would give nullptr for a visible field: its null flag
    // alone, without its definition.
    bool IsCellNull(std::int32_t FieldNo, const unsigned char *Record) const
    {
        if (FieldNo < 0 || FieldNo >= FVisibleFieldDefs.GetCount()) [[unlikely]]
            RaiseBadCellFieldNo(FieldNo);
        return IsBitSet(FVisibleFieldDefs.DefAt(FieldNo)->FFieldNoReference, Record);
    }
    // Into RecordBuffer (nullptr: CurrentRecordBuffer); Value is cast in
    // place to the field's type.
    void SetFieldValue(TKLDVariant &Value, std::int32_t FieldNo, bool DirectAccess,
                       unsigned char *RecordBuffer = nullptr) const;
    // A value already of the visible field's type and within its size, into
    // RecordBuffer as SetFieldValue would put it; false, with nothing
    // written, for any other value, which SetFieldValue casts or refuses.
    bool SetFieldAsItStands(const TKLDVariant &Value, std::int32_t FieldNo, unsigned char *RecordBuffer) const;
    // The slot of visible field FieldNo; false for a BLOB or a field it
    // does not have.
    bool FindFieldSlot(std::int32_t FieldNo, TKLDFieldSlot &Slot) const;
    // SetFieldAsItStands into the field Slot was found for.
    static bool SetSlotAsItStands(const TKLDVariant &Value, const TKLDFieldSlot &Slot, unsigned char *RecordBuffer);
    // Zeroes what follows a text's terminator, and NULL texts whole, so that
    // byte comparisons of keys see no stale characters.
    void ClearStringFieldsGarbage(unsigned char *RecordBuffer) const;

    // Uninitialised, KeyBufferSize bytes from the engine allocator.
    unsigned char *AllocateKeyRecordBuffer() const;
    void InternalInitKeyBuffer(unsigned char *RecordBuffer);

    void ApplyProjection(const TKLDStringList &FieldNamesList, const TKLDStringList &AliasList);

    bool IsFilterApplied() const
    {
        return FFilterExpression || FSQLFilterExpression || static_cast<bool>(FilterRecord);
    }
    // The cached set of visible records no longer holds once the filters,
    // range or DISTINCT change.
    void DisableRecordBitmap();

    // The buffers belong to the caller.
    void ResetRange();
    void ApplyRange(unsigned char *StartBuffer, unsigned char *EndBuffer,
                    std::int32_t StartKeyFieldCount, std::int32_t EndKeyFieldCount,
                    bool StartExclusive, bool EndExclusive);
    // The SQL engine keeps ownership of FilterExpr.
    void SetSQLFilter(TKLDExpression *FilterExpr, TKLDExprRowSource *ParentQueryAO,
                      TKLDStorageCursor *ParentCursor);

    TKLDBaseSession *Session() const;
    bool IsOpen() const { return FIsOpen; }
    std::int32_t ErrorCode() const { return FErrorCode; }
    const std::string &ErrorMessage() const { return FErrorMessage; }
    TKLDIndexPositionCache *IndexPositionCache() const { return FIndexPositionCache.get(); }
    TKLDRecordBitmap *RecordBitmap() const { return FRecordBitmap.get(); }
    std::int64_t RecordCount() { return GetRecordCount(); }

    // A projection that reopening must keep.
    bool FSettingProjection = false;
    std::string FIndexName;
    bool FIsOpen = false;
    bool FPhysicalOrder = false;
    TKLDPassword FPassword;
    // A copy of the table's constraints while open.
    std::unique_ptr<TKLDConstraintDefs> FConstraintDefs;
    // The constraint manager's stamp when FConstraintDefs was copied.
    std::uint64_t FConstraintDefsStamp = 0;
    // Both field lists are still as the open copied them: no projection, no rename.
    bool FFieldDefsAsCopied = false;
    TKLDCompression FBLOBCompression;
    std::unique_ptr<TKLDIndexDefs> FIndexDefs;
    // The BLOB streams open on the current record, owned here; nullptr when closed.
    std::unique_ptr<std::vector<std::unique_ptr<TKLDLocalBLOBStream>>> FBLOBStreams;
    std::int32_t FErrorCode = 0;
    std::string FErrorMessage;
    bool FIsDesignMode = false;

    std::int32_t FKeyOffset = 0;
    std::int32_t FCalculatedFieldsOffset = 0;
    std::int32_t CurrentIndexID = -1;

protected:
    // The physical field a field number names, with the error of a bad number.
    const TKLDFieldDef &CheckedField(std::int32_t FieldNo, bool DirectAccess, const TKLDNativeError &DirectError,
                                     const TKLDNativeError &VisibleError) const;
    std::int32_t PhysicalFieldNo(std::int32_t FieldNo, bool DirectAccess) const;
    [[noreturn]] void RaiseBadCellFieldNo(std::int32_t FieldNo) const;

    // The parsed dataset filter that FFilterExpression points at.
    std::unique_ptr<TKLDExpression> FOwnedFilterExpression;
};

// Inline: a prepared INSERT writes each of its columns through it, row
// after row.
inline bool TKLDCursor::SetSlotAsItStands(const TKLDVariant &Value, const TKLDFieldSlot &Slot, unsigned char *RecordBuffer)
{
    const std::int32_t size = Value.DataSize();
    if (Value.IsNull() || Value.DataType() != Slot.Type || size < 0 || size > Slot.Width)
        return false;
    unsigned char *data = RecordBuffer + Slot.Offset;
    const auto *from = static_cast<const unsigned char *>(Value.pData());
    if (size > 0 && (!from || (from < data + Slot.Width && data < from + size)))
        return false;
    // The bytes the value does not write are cleared; an empty text is its
    // cleared bytes, as CopyDataToAddress leaves it. Numbers and dates are
    // copied as what they are, not through a call.
    const bool copied = size > 1 || (size == 1 && !Value.IsStringDataType());
    const auto written = static_cast<std::size_t>(copied ? size : 0);
    const auto width = static_cast<std::size_t>(Slot.Width);
    switch (written) {
    case 0: break;
    case 4: std::memcpy(data, from, 4); break;
    case 8: std::memcpy(data, from, 8); break;
    default: std::memcpy(data, from, written);
    }
    if (written < width)
        std::memset(data + written, 0, width - written);
    SetBitInBuffer(false, Slot.Physical, RecordBuffer);
    return true;
}
