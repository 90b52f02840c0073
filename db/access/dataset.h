#pragma once
// TKLDDataSet: the dataset model of the access components and its bridge to
// an engine cursor (Handle), the base of the table and query components.
//
// The model is the small part of a desktop dataset that the program and the
// engine use: states, open and close, a current record with Bof and Eof,
// record count and number, record changes (Edit, Insert, Append, Post,
// Cancel, Delete), fields by position and by name, bookmarks, filters,
// Locate, Lookup and BLOB streams. It keeps one current record: the record
// buffer of the cursor (cursor.h), whose bookmark area holds the record id
// and the bookmark flag (0 current, 1 before first, 2 after last, 3
// inserted). Every move first puts the cursor back on the current record, so
// that a search or a key lookup in between never shifts it.
//
// A dataset finds its database through its session (session.h): the
// declared TKLDDatabase of its DatabaseName, or a temporary one the session
// makes for that name. Texts of the surface (names, filters, values) are UTF-8.
// The definitions: dataset_open.cpp (attachment, opening, buffers),
// dataset_navigation.cpp (moves, bookmarks, record changes),
// dataset_fields.cpp (field values, BLOB streams), dataset_search.cpp
// (filters, projection, Locate, Lookup).

#include "db/access/adv_defs.h"
#include "db/access/dataset_defs.h"
#include "db/access/field.h"
#include "db/sql/platform_variant.h"
#include "db/storage/common/native_errors.h"
#include "db/storage/schema/index_defs.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDBLOBStream;
class TKLDCursor;
struct TKLDFieldSlot;
class TKLDDatabase;
class TKLDExpression;
class TKLDExprRowSource;
class TKLDFieldDef;
class TKLDLocalBLOBStream;
class TKLDSession;
class TKLDStorageCursor;
class TKLDStream;
class TKLDVariant;

enum TDataSetState : std::uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsOldValue };
enum TBookmarkFlag : std::uint8_t { bfCurrent = 0, bfBOF = 1, bfEOF = 2, bfInserted = 3 };
enum TBlobStreamMode : std::uint8_t { bmRead, bmWrite, bmReadWrite };
enum TFilterOption : std::uint8_t { foCaseInsensitive = 1, foNoPartialCompare = 2 };
enum TLocateOption : std::uint8_t { loCaseInsensitive = 1, loPartialKey = 2 };

// The record id and flag of a record; empty for none.
using TBookmark = std::vector<unsigned char>;
using TFilterRecordEvent = std::function<void(TKLDDataSet &DataSet, bool &Accept)>;
using TKLDCalcFieldsEvent = std::function<void(TKLDDataSet &DataSet)>;
using TKLDDataSetNotifyEvent = std::function<void(TKLDDataSet &DataSet)>;

// What an error handler of Edit, Post or Delete decides: let the error go on
// (daFail, the default), end the operation silently (daAbort: SilentAbort)
// or run it again (daRetry).
enum TDataAction : std::uint8_t { daFail, daAbort, daRetry };
// E is the EDatabaseError or EKLDException the operation raised.
using TDataSetErrorEvent = std::function<void(TKLDDataSet &DataSet, const std::exception &E, TDataAction &Action)>;

// A change that a data provider asks the dataset to apply itself.
enum TUpdateKind : std::uint8_t { ukModify, ukInsert, ukDelete };
enum TUpdateAction : std::uint8_t { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
using TUpdateRecordEvent =
    std::function<void(TKLDDataSet &DataSet, TUpdateKind UpdateKind, TUpdateAction &UpdateAction)>;

// A dataset that follows another one's current record (a detail table).
class TKLDMasterLink {
public:
    virtual ~TKLDMasterLink() = default;
    // The master stands on another record, or its record changed.
    virtual void MasterChanged() = 0;
    virtual void MasterClosed() = 0;
    virtual void MasterDestroyed() = 0;
};

// Texts of a surface value (varString, UTF-8) as the engine takes them
// (UTF-16), element by element in an array.
Variant EngineKeyValues(const Variant &Values);

class TKLDDataSet {
public:
    static constexpr std::int32_t BookmarkSize = 7;

    // Name names the component in its errors ("Name: message").
    explicit TKLDDataSet(std::string Name = {});
    TKLDDataSet(const TKLDDataSet &) = delete;
    TKLDDataSet &operator=(const TKLDDataSet &) = delete;
    virtual ~TKLDDataSet();

    const std::string &Name() const { return FName; }
    static std::string CurrentVersion() { return "7.92 "; }

    // -- Attachment
    const std::string &DatabaseName() const { return FDatabaseName; }
    // On an inactive dataset only; "MEMORY" in any case sets InMemory.
    void SetDatabaseName(std::string_view Value);
    const std::string &SessionName() const { return FSessionName; }
    void SetSessionName(std::string_view Value);
    bool InMemory() const { return FInMemory; }
    // True also names the database "MEMORY".
    void SetInMemory(bool Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Opens on no record, as on an empty table, without reading the first
    // one: for a component that only inserts.
    void SetOpenUnpositioned(bool Value) { FOpenUnpositioned = Value; }
    // Closed, the dataset keeps its record buffers for its next open, which
    // takes them again when its records are of the same size.
    void SetKeepsBuffersClosed(bool Value) { FKeepsBuffersClosed = Value; }
    // Each post leaves the dataset on no record, without reading the posted
    // one back: for a component that only inserts.
    void SetPostUnpositioned(bool Value) { FPostUnpositioned = Value; }
    // The held database's session, else the one named SessionName, else the default.
    TKLDSession &DBSession() const;
    TKLDDatabase *Database() const { return FDatabase; }
    TKLDCursor *Handle() const { return FHandle; }
    // The database component calls it while it closes.
    virtual void CloseForDatabase() { Close(); }

    // -- Opening
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return FState; }
    TFieldDefs &FieldDefs() { return FFieldDefs; }
    TIndexDefs &IndexDefs() { return FIndexDefs; }
    const TIndexDefs &IndexDefs() const { return FIndexDefs; }
    void SetIndexDefs(const TIndexDefs &Value) { FIndexDefs = Value; }
    std::int32_t KeySize() const { return FKeySize; }
    // The full definitions (opening fills them from the cursor) and the
    // structure a restructure or a copy creates (a copy of them, to edit).
    // Most opens never restructure: the copy is made when either list is
    // first reached after the open.
    TKLDAdvFieldDefs &AdvFieldDefs()
    {
        TakeRestructureFieldDefs();
        return FAdvFieldDefs;
    }
    TKLDAdvIndexDefs &AdvIndexDefs()
    {
        TakeRestructureIndexDefs();
        return FAdvIndexDefs;
    }
    TKLDAdvFieldDefs &RestructureFieldDefs()
    {
        TakeRestructureFieldDefs();
        return FRestructureFieldDefs;
    }
    TKLDAdvIndexDefs &RestructureIndexDefs()
    {
        TakeRestructureIndexDefs();
        return FRestructureIndexDefs;
    }
    // For a component private to a statement, which seldom reads them: the
    // full definitions and the structure to restructure are built when
    // first reached while open, not by every open (the open still raises
    // what building them would); once closed they are those last built.
    void SetFullDefsOnDemand(bool Value) { FFullDefsOnDemand = Value; }

    // -- Fields of the open dataset
    std::int32_t FieldCount() const { return static_cast<std::int32_t>(FFields.size()); }
    TField &Fields(std::int32_t Index) const { return *FFields.at(static_cast<std::size_t>(Index)); }
    // Which making of the field list the fields are, a number no list of any
    // dataset had before; 0 while closed. The fields and their names stay
    // as they are while it holds.
    std::uint64_t FieldsMade() const { return FFieldsMade; }
    // nullptr / EDatabaseError "Field 'x' not found" when no field has the name (case ignored).
    TField *FindField(std::string_view FieldName) const;
    TField &FieldByName(std::string_view FieldName) const;
    // A field was set since the record change began.
    bool Modified() const { return FModified; }

    // Fields beyond the table's own, declared on a closed dataset and placed
    // after the others: a calculated field takes the value OnCalcFields
    // gives it, a lookup field the LookupResultField of the LookupDataSet
    // record whose LookupKeyFields equal this record's KeyFields.
    void AddCalculatedField(std::string_view FieldName, TFieldType DataType, std::int32_t Size = 0);
    void AddLookupField(std::string_view FieldName, TFieldType DataType, std::int32_t Size, TKLDDataSet &LookupDataSet,
                        std::string_view KeyFields, std::string_view LookupKeyFields,
                        std::string_view LookupResultField);
    // Called for every record read, in the dsCalcFields state.
    TKLDCalcFieldsEvent OnCalcFields;
    bool AutoCalcFields = true;

    // Detail datasets hear of every change of the current record.
    void AddMasterLink(TKLDMasterLink &Link) { FMasterLinks.push_back(&Link); }
    void RemoveMasterLink(TKLDMasterLink &Link) { std::erase(FMasterLinks, &Link); }
    bool HasMasterLink(const TKLDMasterLink &Link) const;
    // The dataset this one follows, if any.
    virtual const TKLDDataSet *MasterDataSet() const { return nullptr; }

    // -- Navigation
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return FEOF; }
    bool Bof() const { return FBOF; }
    bool IsEmpty() const { return !FHasRecord && FState != dsInsert; }
    std::int64_t RecordCount();
    // 1-based in the current order and filters; -1 while inserting or on no record.
    std::int64_t RecNo();
    void SetRecNo(std::int64_t Value);
    // Reads the current record again; a filter event is asked again for every record.
    void Refresh();

    // -- Bookmarks
    TBookmark GetBookmark() const;
    // EDatabaseError "Record not found" when the record is gone.
    void GotoBookmark(const TBookmark &Bookmark);
    bool BookmarkValid(const TBookmark &Bookmark);
    // An empty bookmark sorts after any other.
    int CompareBookmarks(const TBookmark &Bookmark1, const TBookmark &Bookmark2);

    // -- Record changes
    void Edit();
    void Insert();
    void Append() { Insert(); }
    // A refused post keeps the record being edited, to be corrected and posted again.
    void Post();
    void Cancel();
    void Delete();
    // The record being inserted or edited passes the table's constraints,
    // unique indexes included (work tables do not check them at Post).
    bool CheckConstraints();

    // Called once a new record has its defaults (and, in a detail table, its
    // master fields); what it sets does not count as a change. An exception
    // it raises abandons the insert.
    TKLDDataSetNotifyEvent OnNewRecord;
    // Asked when Edit, Post or Delete fails with a database error.
    TDataSetErrorEvent OnEditError;
    TDataSetErrorEvent OnPostError;
    TDataSetErrorEvent OnDeleteError;

    // -- Data provider: a change the provider hands over (Delta holds the
    // record) is applied by OnUpdateRecord; true only when it says
    // uaApplied, false without a handler.
    TUpdateRecordEvent OnUpdateRecord;
    bool PSUpdateRecord(TUpdateKind UpdateKind, TKLDDataSet &Delta);

    // -- Field data (the SQL engine's access by position; FieldNo from 0)
    // CopyData false leaves a stored value in the record buffer, valid until
    // the dataset moves or changes; a BLOB's value is always a copy.
    void GetFieldValue(TKLDVariant &Value, std::int32_t FieldNo, bool DirectAccess, bool CopyData = true);
    // The buffer GetFieldValue reads (the cursor's record layout), nullptr
    // when there is none; valid until the dataset moves or changes.
    const unsigned char *FieldValuesBuffer() const { return GetActiveRecordBuffer(); }
    void SetFieldValue(TKLDVariant &Value, std::int32_t FieldNo, bool DirectAccess);
    void CopyFieldValue(std::int32_t SrcFieldNo, bool UseDirectFieldAccess, std::int32_t DestFieldNo,
                        TKLDDataSet *DestDataset);
    // Values of the fields of the current record, as TField reads and writes
    // them. LinkData leaves a stored value in the record buffer, for a reader
    // done with it before the dataset moves or changes.
    void ReadField(const TField &Field, TKLDVariant &Value, bool LinkData = false);
    // Whether ReadField would give NULL, without making the value.
    bool FieldIsNull(const TField &Field);
    // A data field's bytes in the current record, read in place by the
    // getters: nullptr when it is NULL or there is no record. Raises as
    // ReadField does. Inline (dataset_cell.h): a list's fill asks it twice
    // for every value it reads.
    inline const unsigned char *DataFieldCell(const TField &Field, const TKLDFieldDef *&Def) const;
    // Whether DataFieldCell would give nullptr; inline there too.
    inline bool DataFieldIsNull(const TField &Field) const;
    void WriteField(const TField &Field, TKLDVariant &Value);
    // Value into a data field of the record being inserted or edited when it
    // is already of the field's type and size (a prepared row's values);
    // false, with nothing written, for WriteField to cast or refuse it.
    bool WriteFieldAsItStands(const TField &Field, const TKLDVariant &Value);
    // The slot of a data field in this open's record buffers; false when it
    // has none. It holds while FieldsMade() stays the same.
    bool FindFieldSlot(const TField &Field, TKLDFieldSlot &Slot) const;
    // WriteFieldAsItStands into the field a slot of this open was found for.
    bool WriteSlotAsItStands(const TKLDFieldSlot &Slot, const TKLDVariant &Value);

    // -- BLOBs
    std::unique_ptr<TKLDBLOBStream> CreateBlobStream(TField &Field, TBlobStreamMode Mode);
    // The cursor's stream for the dataset-level stream; nullptr when none.
    TKLDLocalBLOBStream *CreateCursorBlobStream(const TField &Field, TBlobStreamMode Mode);
    void CloseBlob(const TField &Field);
    void DetachBlobStream(TKLDBLOBStream *Stream);
    void FieldChanged() { FModified = true; }

    // -- Filters
    const std::string &Filter() const { return FFilter; }
    void SetFilter(std::string_view Value) { SetFilterData(Value, FFilterOptions); }
    std::uint8_t FilterOptions() const { return FFilterOptions; }
    void SetFilterOptions(std::uint8_t Value) { SetFilterData(FFilter, Value); }
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool Value);
    void SetOnFilterRecord(TFilterRecordEvent Value);
    bool IsFilterEventActive() const { return FFiltered && static_cast<bool>(FOnFilterRecord); }
    void SetSQLFilter(TKLDExpression *FilterExpr, TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor,
                      std::string_view StatementTableName = {});

    // -- Projection (the SQL engine's SELECT list)
    void ApplyProjection(const TKLDStringList &FieldNamesList, const TKLDStringList &AliasList);
    bool IsDistinctApplied() const;

    // -- Searching: key values as EngineKeyValues takes them, one per key field.
    bool Locate(std::string_view KeyFields, const Variant &KeyValues, std::uint8_t Options = 0);
    // Null when no record matches; the current record does not move.
    Variant Lookup(std::string_view KeyFields, const Variant &KeyValues, std::string_view ResultFields);
    // The next (or prior) record that Filter and the filter event accept,
    // from the first (or last) with Restart; the dataset's own Filtered stays.
    bool FindRecord(bool Restart, bool GoForward);
    bool FindFirst() { return FindRecord(true, true); }
    bool FindNext() { return FindRecord(false, true); }

protected:
    // The table and query components make their cursor; nullptr: 20001,
    // unless it set FExternalHandle instead.
    virtual std::unique_ptr<TKLDCursor> CreateCursorHandle();
    // Run at the end of the opening.
    virtual void SetupCursorHandle() {}
    // Flags 0 (the open cursor) and up: while any is set the dataset holds its database.
    virtual void SetDatabaseFlag(int Flag, bool Value);
    std::uint16_t DatabaseFlags() const { return FDBFlags; }
    void CheckInactive() const;
    void CheckActive() const;
    // Posts a pending change; the dataset must be open.
    void CheckBrowseMode();

    // The key-editing state over key buffer Index (kept in buffer 5 to be
    // restored by Cancel); Post keeps the new key.
    void EnterKeyState(int Index, bool Clear);
    // The key buffer being edited; nullptr outside the key-editing state.
    unsigned char *CurrentKeyBuffer() const { return FState == dsSetKey ? FKeyBuffer : nullptr; }
    // What a new record takes before the program sets its fields.
    virtual void InitNewRecord() {}

    // Index of the cursor: the map of its fields (physical numbers + 1).
    void BuildIndexFieldMap();
    // IndexName as the engine holds it (Windows-1252).
    void SwitchToIndex(std::string_view IndexName);
    const std::vector<std::int32_t> &IndexFieldMap() const { return FIndexFieldMap; }
    bool ResetCursorRange();
    // Key buffers: 0 lookup key, 1 range start, 2 range end, 3 and 4 the
    // applied range, 5 spare; each a record with a trailer at the key offset.
    // Most opens never search by key: the buffers are made on first use.
    unsigned char *KeyBuffer(int Index) const
    {
        AllocKeyBuffers();
        return FKeyBuffers.at(static_cast<std::size_t>(Index));
    }
    // The record buffer a search may read into without touching the current record.
    unsigned char *ScratchBuffer() const { return FScratchBuffer; }
    // Reads the record the cursor stands on; falls back on the next, then
    // the prior record, then on no record.
    void Resync();
    // A cursor passed in from outside is not freed with the dataset.
    TKLDCursor *FExternalHandle = nullptr;
    // A cursor whose field lists the next open takes as they are: one just
    // opened or projected, which reading its table again would only copy.
    TKLDCursor *FCursorDefsCurrent = nullptr;
    std::string FName;

private:
    void OpenCursor();
    void CloseCursor();
    void InternalOpen();
    void InternalClose();
    void FreeCursorHandle();
    void AllocKeyBuffers() const;
    void FreeKeyBuffers() const;
    void FreeBuffer(unsigned char *&Buffer) const;
    void ResolveDatabaseSession();

    unsigned char *GetActiveRecordBuffer() const;
    // Reads into the scratch buffer; on success it becomes the current record.
    // A record that cannot be read raises 10026 with DoCheck, else gives false.
    bool ReadRecord(std::uint8_t Mode, bool DoCheck = true);
    void SetCursorToRecord(const unsigned char *Buffer) const;
    void ClearRecord();
    void InternalCancel();
    void ActivateFilters();
    void DeactivateFilters();
    bool InternalFilterRecord(unsigned char *Buffer);
    void SetFilterData(std::string_view Text, std::uint8_t Options);
    bool LocateRecord(std::string_view KeyFields, const Variant &KeyValues, std::uint8_t Options);
    // Runs Operation, asking ErrorEvent what to do when it fails with a
    // database error.
    void CheckOperation(const std::function<void()> &Operation, const TDataSetErrorEvent &ErrorEvent);
    // What the handler decides on E: True to run the operation again; raises
    // SilentAbort for daAbort.
    bool RetryAfterError(const std::exception &E, const TDataSetErrorEvent &ErrorEvent);
    // Inline: every field read asks for it; the raise stays out of line.
    TKLDCursor &RequireHandle(const TKLDNativeError &NoHandle) const
    {
        if (!FHandle) [[unlikely]]
            RaiseNoHandle(NoHandle);
        return *FHandle;
    }
    [[noreturn]] static void RaiseNoHandle(const TKLDNativeError &NoHandle);
    // The current record changed: calculated and lookup fields, then the details.
    void RecordChanged();
    void CalculateFields();
    void EndKeyState(bool Keep);
    bool IsCalculatedField(const TField &Field) const { return Field.FieldKind() != fkData; }
    TKLDVariant &CalculatedValue(const TField &Field);

    struct TFieldDeclaration {
        std::string FieldName;
        TFieldType DataType;
        std::int32_t Size;
        TFieldKind Kind;
        TKLDDataSet *LookupDataSet;
        std::string KeyFields, LookupKeyFields, LookupResultField;
    };
    std::vector<TFieldDeclaration> FDeclaredFields;
    std::vector<TKLDVariant> FCalculatedValues;
    std::vector<TKLDMasterLink *> FMasterLinks;
    unsigned char *FKeyBuffer = nullptr;
    int FKeyIndex = 0;

    std::string FDatabaseName;
    std::string FSessionName;
    bool FInMemory = false;
    bool FReadOnly = false;
    bool FOpenUnpositioned = false;
    bool FKeepsBuffersClosed = false;
    bool FPostUnpositioned = false;
    TDataSetState FState = dsInactive;
    TKLDDatabase *FDatabase = nullptr;
    std::uint16_t FDBFlags = 0;
    TKLDCursor *FHandle = nullptr;
    std::unique_ptr<TKLDCursor> FOwnedHandle;

    TFieldDefs FFieldDefs;
    TIndexDefs FIndexDefs;
    TKLDAdvFieldDefs FAdvFieldDefs;
    TKLDAdvIndexDefs FAdvIndexDefs;
    TKLDAdvFieldDefs FRestructureFieldDefs;
    TKLDAdvIndexDefs FRestructureIndexDefs;
    // The restructure lists still to be copied from the full definitions.
    bool FRestructureFieldsPending = false;
    bool FRestructureIndexesPending = false;
    bool FFullDefsOnDemand = false;
    // The full definitions still to be built from the open cursor.
    bool FFullDefsPending = false;
    void BuildFullDefs();
    void TakeFullDefs()
    {
        if (FFullDefsPending)
            BuildFullDefs();
    }
    void TakeRestructureFieldDefs()
    {
        TakeFullDefs();
        if (FRestructureFieldsPending) {
            FRestructureFieldsPending = false;
            FRestructureFieldDefs = FAdvFieldDefs;
        }
    }
    void TakeRestructureIndexDefs()
    {
        TakeFullDefs();
        if (FRestructureIndexesPending) {
            FRestructureIndexesPending = false;
            FRestructureIndexDefs = FAdvIndexDefs;
        }
    }
    std::vector<std::unique_ptr<TField>> FFields;
    std::uint64_t FFieldsMade = 0;
    // The fields of the last open, once closed; empty while open.
    std::vector<std::unique_ptr<TField>> FKeptFields;
    std::vector<std::int32_t> FIndexFieldMap;
    std::int32_t FKeySize = 0;

    unsigned char *FActiveBuffer = nullptr;
    unsigned char *FScratchBuffer = nullptr;
    // The record before an insert began, to return to when it is cancelled.
    unsigned char *FSavedBuffer = nullptr;
    unsigned char *FEditRecordBuffer = nullptr;
    // The active, scratch and saved buffers of the last open, once closed,
    // FKeptBufferSize bytes each (see SetKeepsBuffersClosed).
    std::array<unsigned char *, 3> FKeptBuffers{};
    std::int32_t FKeptBufferSize = 0;
    void FreeKeptBuffers();
    unsigned char *FFilterBuffer = nullptr;
    mutable std::array<unsigned char *, 6> FKeyBuffers{};
    bool FHasRecord = false;
    bool FSavedHasRecord = false;
    bool FBOF = true;
    bool FEOF = true;
    bool FModified = false;
    std::vector<TKLDBLOBStream *> FBlobStreams;

    std::string FFilter;
    std::uint8_t FFilterOptions = 0;
    bool FFiltered = false;
    TFilterRecordEvent FOnFilterRecord;
};

// Inline: the field getters ask for it at every value read.
inline unsigned char *TKLDDataSet::GetActiveRecordBuffer() const
{
    // Browsing, the state of nearly every read, without the jump table.
    if (FState == dsBrowse)
        return FHasRecord ? FActiveBuffer : nullptr;
    switch (FState) {
    case dsEdit:
    case dsInsert: return FActiveBuffer;
    case dsSetKey: return FKeyBuffer;
    case dsCalcFields: return FActiveBuffer;
    case dsFilter: return FFilterBuffer;
    case dsOldValue: return FEditRecordBuffer;
    default: return nullptr;
    }
}
