// TKLDDataSet: attachment to a database, opening and closing, buffers, index map.

#include "db/access/blob_stream.h"
#include "db/access/cursor.h"
#include "db/access/database.h"
#include "db/access/dataset.h"
#include "db/access/dataset_errors.h"
#include "db/access/session.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/schema/field_defs.h"
#include "db/storage/schema/index_defs.h"
#include "db/storage/common/same_text.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace {

bool IsMemoryName(std::string_view Name) { return SameText(Name, "MEMORY"); }

// One counter serves all datasets, so two sets of fields do not share a number. It starts at 1,
// which leaves 0 for a closed dataset.
std::uint64_t NextFieldsMade()
{
    static std::atomic<std::uint64_t> made{0};
    return ++made;
}

} // namespace

// Converts UTF-8 strings to UTF-16 and descends into arrays, so each part of a compound key is
// converted as well. Values of other types are returned as they are.
Variant EngineKeyValues(const Variant &Values)
{
    if (Values.IsArray()) {
        std::vector<Variant> elements;
        for (const Variant &element : Values.Elements())
            elements.push_back(EngineKeyValues(element));
        return Variant::Array(std::move(elements));
    }
    if (Values.VarType() == varString)
        return Variant::UString(platform::Utf8ToUtf16(Values.AsString()));
    return Values;
}

TKLDDataSet::TKLDDataSet(std::string Name) : FName(std::move(Name)) {}

TKLDDataSet::~TKLDDataSet()
{
    // Links are told before anything is released, over a copy of the list in case they leave it
    // meanwhile.
    for (TKLDMasterLink *link : std::vector<TKLDMasterLink *>(FMasterLinks))
        link->MasterDestroyed();
    // Closing only releases what the dataset holds; a destructor cannot report.
    try {
        Close();
    } catch (...) {
        FOwnedHandle.reset();
    }
    // Comes after Close, which may itself put buffers aside for a next open.
    FreeKeptBuffers();
}

// These buffers were released from their cursor, which may be gone, so they are returned to the
// memory manager directly.
void TKLDDataSet::FreeKeptBuffers()
{
    for (unsigned char *&buffer : FKeptBuffers)
        if (buffer)
            MemoryManager().FreeAndNil(buffer);
}

// This class makes no cursor of its own. OpenCursor then needs an external handle and throws if
// there is none.
std::unique_ptr<TKLDCursor> TKLDDataSet::CreateCursorHandle() { return nullptr; }

void TKLDDataSet::RaiseNoHandle(const TKLDNativeError &NoHandle) { throw EKLDException(NoHandle); }

void TKLDDataSet::CheckInactive() const
{
    if (Active())
        DatabaseError("Cannot perform this operation on an open dataset", FName);
}

void TKLDDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError("Cannot perform this operation on a closed dataset", FName);
}

// -- Properties

void TKLDDataSet::SetDatabaseName(std::string_view Value)
{
    // Setting the same name again is accepted even while the dataset is open.
    if (Value == FDatabaseName)
        return;
    CheckInactive();
    // A database can still be attached through another flag of FDBFlags while the dataset is
    // closed.
    if (FDatabase)
        DatabaseError("Cannot perform this operation on an open database", FName);
    FDatabaseName = std::string(Value);
    FInMemory = IsMemoryName(FDatabaseName);
}

void TKLDDataSet::SetSessionName(std::string_view Value)
{
    CheckInactive();
    FSessionName = std::string(Value);
}

void TKLDDataSet::SetInMemory(bool Value)
{
    CheckInactive();
    // Set here as well, because SetDatabaseName returns early when the name is already the same.
    // Passing false keeps the database name.
    FInMemory = Value;
    if (Value)
        SetDatabaseName("MEMORY");
}

void TKLDDataSet::SetReadOnly(bool Value)
{
    CheckInactive();
    FReadOnly = Value;
}

TKLDSession &TKLDDataSet::DBSession() const
{
    // An attached database decides the session; the name counts only before that, with the default
    // session as the last resort.
    if (FDatabase)
        return FDatabase->Session();
    TKLDSession *session = Sessions().FindSession(FSessionName);
    return session ? *session : DefaultSession();
}

// -- Database attachment

void TKLDDataSet::ResolveDatabaseSession()
{
    if (FSessionName.empty() || FDatabaseName.empty())
        return;
    TKLDSession *session = Sessions().FindSession(FSessionName);
    if (!session || session->FindDatabase(FDatabaseName))
        return;
    // A database declared in the default session under another session's name moves there.
    if (TKLDDatabase *declared = DefaultSession().FindDatabase(FDatabaseName))
        if (declared->SessionName() != DefaultSession().SessionName())
            declared->Open();
}

// FDBFlags counts the reasons to stay attached, one bit each. The first bit set acquires the
// database and the last one cleared lets it go. With flags 0 and 3 set the value is 9; clearing
// flag 0 leaves 8, so the database stays attached.
void TKLDDataSet::SetDatabaseFlag(int Flag, bool Value)
{
    const auto bit = static_cast<std::uint16_t>(1u << Flag);
    if (Value) {
        if (FDBFlags & bit)
            return;
        if (FDBFlags == 0) {
            ResolveDatabaseSession();
            TKLDDatabase &database = Sessions().GetSessionByName(FSessionName).AcquireDatabase(FDatabaseName);
            FDatabase = &database;
            database.AddDataSet(*this);
        }
        // Set only after the attachment worked, so a failure leaves the flags at 0 and the next
        // call tries again.
        FDBFlags |= bit;
        return;
    }
    if (!(FDBFlags & bit))
        return;
    FDBFlags &= static_cast<std::uint16_t>(~bit);
    if (FDBFlags != 0 || !FDatabase)
        return;
    TKLDDatabase *database = FDatabase;
    FDatabase = nullptr;
    TKLDSession &session = database->Session();
    // The lock spans both steps, leaving the list of datasets and closing the database.
    const TKLDSessionLock lock(session);
    database->RemoveDataSet(*this);
    session.CloseDatabase(*database);
}

// -- Opening and closing

void TKLDDataSet::SetActive(bool Value)
{
    if (Value == Active())
        return;
    if (Value) {
        OpenCursor();
        return;
    }
    // Closing discards a pending edit; it does not post it.
    if (FState == dsEdit || FState == dsInsert)
        InternalCancel();
    CloseCursor();
}

void TKLDDataSet::OpenCursor()
{
    if (FDatabaseName.empty())
        DatabaseError("DatabaseName property is blank", FName);
    SetDatabaseFlag(0, true);
    try {
        if (!FHandle) {
            // An external handle takes precedence. It is looked at again below, since
            // CreateCursorHandle may return null and supply one that way.
            if (FExternalHandle) {
                FHandle = FExternalHandle;
            } else {
                FOwnedHandle = CreateCursorHandle();
                FHandle = FOwnedHandle ? FOwnedHandle.get() : FExternalHandle;
            }
        }
        if (!FHandle)
            throw EKLDException(kErrCannotCreateTableHandle);
        InternalOpen();
        // Set before the first read, because RecordChanged informs the detail links only in
        // dsBrowse.
        FState = dsBrowse;
        if (FOpenUnpositioned)
            ClearRecord();
        else
            First();
    } catch (...) {
        // Undoes a partly finished open, so CloseCursor and InternalClose must cope with a missing
        // handle and missing buffers.
        CloseCursor();
        throw;
    }
}

// The order matters: links are told while the cursor still exists, InternalClose needs the cursor
// to free the buffers, and the database is let go last.
void TKLDDataSet::CloseCursor()
{
    for (TKLDMasterLink *link : std::vector<TKLDMasterLink *>(FMasterLinks))
        link->MasterClosed();
    FCursorDefsCurrent = nullptr;
    InternalClose();
    FState = dsInactive;
    if (FHandle)
        FreeCursorHandle();
    SetDatabaseFlag(0, false);
}

void TKLDDataSet::InternalOpen()
{
    TKLDCursor &cursor = *FHandle;
    // Field definitions already read for this very cursor are not read again. The mark is used up
    // at once, so it serves a single open.
    if (std::exchange(FCursorDefsCurrent, nullptr) != &cursor)
        cursor.InternalInitFieldDefs();
    const TKLDConstraintDefs empty;
    const TKLDConstraintDefs &constraints = cursor.FConstraintDefs ? *cursor.FConstraintDefs : empty;
    BuildFieldDefs(cursor.FVisibleFieldDefs, constraints, FFieldDefs);
    if (TKLDIndexDefs *indexes = cursor.GetIndexDefs())
        BuildIndexDefs(*indexes, FIndexDefs);
    // The full definitions may wait until they are asked for, but the constraints are checked
    // during the open in both cases.
    FFullDefsPending = true;
    if (FFullDefsOnDemand)
        CheckEngineConstraintDefs(cursor.FFieldDefs, constraints);
    else
        BuildFullDefs();
    BuildIndexFieldMap();
    FFields.clear();
    // A new number for each open marks this set of fields as different from the previous one.
    FFieldsMade = NextFieldsMade();
    FFields.reserve(static_cast<std::size_t>(FFieldDefs.Count()) + FDeclaredFields.size());
    // A field of the last open that is the same in every way is taken again.
    const auto add = [this](const std::string &Name, TFieldType DataType, std::int32_t Size, bool Required,
                            TFieldKind Kind) {
        // Fields are compared by position, so a field taken again keeps its number, which is its
        // position plus one. Each position comes up once, so a field already moved out is not
        // looked at again.
        const std::size_t at = FFields.size();
        const auto number = static_cast<std::int32_t>(at) + 1;
        if (at < FKeptFields.size()) {
            const TField &kept = *FKeptFields[at];
            if (kept.FieldName() == Name && kept.DataType() == DataType && kept.Size() == Size &&
                kept.Required() == Required && kept.FieldKind() == Kind) {
                FFields.push_back(std::move(FKeptFields[at]));
                return;
            }
        }
        FFields.push_back(std::make_unique<TField>(*this, Name, number, DataType, Size, Required));
        FFields.back()->SetFieldKind(Kind);
    };
    for (std::int32_t i = 0; i < FFieldDefs.Count(); ++i) {
        const TFieldDef &def = FFieldDefs[i];
        add(def.Name, def.DataType, def.Size, def.Required, fkData);
    }
    // Declared fields must follow the engine's fields, in the order of FDeclaredFields;
    // CalculatedValue finds its position from that.
    for (const TFieldDeclaration &declared : FDeclaredFields)
        add(declared.FieldName, declared.DataType, declared.Size, false, declared.Kind);
    FKeptFields.clear();
    FCalculatedValues.assign(FDeclaredFields.size(), TKLDVariant());
    // Buffers kept from the last open fit only if the record buffer size is unchanged; otherwise
    // they are freed and new ones allocated.
    const bool reuses = FKeptBuffers[0] && FKeptBufferSize == cursor.FRecordBufferSize;
    const auto buffer = [&](std::size_t No) {
        if (!reuses)
            return cursor.AllocateRecordBuffer();
        // Taking the pointer out of FKeptBuffers hands over ownership, so FreeKeptBuffers cannot
        // free a buffer in use. Zeroing removes the old record.
        unsigned char *kept = std::exchange(FKeptBuffers[No], nullptr);
        std::memset(kept, 0, static_cast<std::size_t>(FKeptBufferSize));
        return kept;
    };
    if (!reuses)
        FreeKeptBuffers();
    FActiveBuffer = buffer(0);
    FScratchBuffer = buffer(1);
    FSavedBuffer = buffer(2);
    if (FFiltered)
        ActivateFilters();
    else
        DeactivateFilters();
    // Filters and range are settled before OpenCursor reads the first record.
    ResetCursorRange();
    SetupCursorHandle();
}

void TKLDDataSet::BuildFullDefs()
{
    // Cleared even without a cursor, so a closed dataset keeps no request open.
    FFullDefsPending = false;
    if (!FHandle)
        return;
    TKLDCursor &cursor = *FHandle;
    const TKLDConstraintDefs empty;
    const TKLDConstraintDefs &constraints = cursor.FConstraintDefs ? *cursor.FConstraintDefs : empty;
    EngineDefsToAdvFieldDefs(cursor.FVisibleFieldDefs, cursor.FFieldDefs, constraints, FAdvFieldDefs);
    FRestructureFieldsPending = true;
    if (TKLDIndexDefs *indexes = cursor.GetIndexDefs()) {
        EngineIndexDefsToAdvIndexDefs(*indexes, FAdvIndexDefs);
        FRestructureIndexesPending = true;
    }
}

void TKLDDataSet::InternalClose()
{
    FFullDefsPending = false;
    // Streams are detached before the record buffers go away.
    for (TKLDBLOBStream *stream : FBlobStreams)
        stream->Detach();
    FBlobStreams.clear();
    if (FHandle) {
        FreeBuffer(FEditRecordBuffer);
        FHandle->FEditRecordBuffer = nullptr;
        FreeKeyBuffers();
        // Buffers are kept only as a complete set of three. The size is noted with them for the
        // comparison at the next open.
        if (FKeepsBuffersClosed && FActiveBuffer && FScratchBuffer && FSavedBuffer) {
            FreeKeptBuffers();
            FKeptBufferSize = FHandle->FRecordBufferSize;
            FKeptBuffers = {FActiveBuffer, FScratchBuffer, FSavedBuffer};
            // Released from the cursor so that they outlive it; from here on FKeptBuffers owns
            // them.
            for (unsigned char *buffer : FKeptBuffers)
                FHandle->ReleaseRecordBuffer(buffer);
            // With the pointers cleared, the three FreeBuffer calls below do nothing.
            FActiveBuffer = FScratchBuffer = FSavedBuffer = nullptr;
        }
        FreeBuffer(FActiveBuffer);
        FreeBuffer(FScratchBuffer);
        FreeBuffer(FSavedBuffer);
        FHandle->FCurrentRecordBuffer = nullptr;
    }
    // Kept for the next open, which takes those it shows again.
    FKeptFields.swap(FFields);
    FFields.clear();
    FFieldsMade = 0;
    FCalculatedValues.clear();
    FIndexFieldMap.clear();
    FKeySize = 0;
    FHasRecord = false;
    FBOF = FEOF = true;
    FModified = false;
}

void TKLDDataSet::FreeCursorHandle()
{
    if (FOwnedHandle) {
        FOwnedHandle->FSettingProjection = false;
        FOwnedHandle.reset();
    }
    // An external handle is only forgotten, not destroyed. It has to be supplied again for another
    // open.
    FHandle = nullptr;
    FExternalHandle = nullptr;
}

// Needs the cursor to free anything, so buffers must go before FreeCursorHandle. The caller's
// pointer becomes null in any case, which makes a second call harmless.
void TKLDDataSet::FreeBuffer(unsigned char *&Buffer) const
{
    if (Buffer && FHandle)
        FHandle->FreeRecordBuffer(Buffer);
    Buffer = nullptr;
}

// -- Key buffers and the index

void TKLDDataSet::AllocKeyBuffers() const
{
    // A closed dataset has none.
    if (FKeyBuffers[0] || !FHandle)
        return;
    TKLDCursor &cursor = *FHandle;
    try {
        for (unsigned char *&buffer : FKeyBuffers) {
            // Stored in the array before it is initialised, so the handler below also frees a
            // buffer whose initialisation failed.
            buffer = cursor.AllocateKeyRecordBuffer();
            cursor.InternalInitKeyBuffer(buffer);
        }
    } catch (...) {
        FreeKeyBuffers();
        throw;
    }
}

void TKLDDataSet::FreeKeyBuffers() const
{
    for (unsigned char *&buffer : FKeyBuffers)
        FreeBuffer(buffer);
}

// Buffers 3 and 4 hold the two keys of the range. The result tells whether either was set; the
// cursor's range is reset in both cases.
bool TKLDDataSet::ResetCursorRange()
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInResetCursorRange);
    const std::int32_t trailer = cursor.FKeyOffset;
    const bool applied = (FKeyBuffers[3] && FKeyBuffers[3][trailer] != 0) ||
                         (FKeyBuffers[4] && FKeyBuffers[4][trailer] != 0);
    if (applied) {
        // Key buffers are allocated together, so if one of the two exists the other does too.
        cursor.InternalInitKeyBuffer(FKeyBuffers[3]);
        cursor.InternalInitKeyBuffer(FKeyBuffers[4]);
    }
    cursor.ResetRange();
    return applied;
}

void TKLDDataSet::BuildIndexFieldMap()
{
    FIndexFieldMap.clear();
    FKeySize = 0;
    if (!FHandle || FHandle->IndexName().empty())
        return;
    const TKLDIndexDefs *indexes = FHandle->GetIndexDefs();
    const TKLDIndexDef *index = indexes ? indexes->GetIndexDefByName(FHandle->IndexName()) : nullptr;
    if (!index)
        throw EKLDException(kErrCannotFindIndex, {FHandle->IndexName()});
    // The map holds field numbers counted from 1, in index order: columns at definitions 2 and 0
    // give 3 and 1. FKeySize adds up their sizes, so 4 and 20 bytes give 24. A negative definition
    // number adds no size.
    for (const TKLDIndexColumn &column : index->FIndexColumns) {
        const std::int32_t physical = FHandle->FFieldDefs.GetDefNumberByName(column.FFieldName);
        FIndexFieldMap.push_back(physical + 1);
        if (physical >= 0)
            FKeySize += FHandle->FFieldDefs.GetDef(physical)->FMemoryDataSize;
    }
}

void TKLDDataSet::SwitchToIndex(std::string_view IndexName)
{
    // The range goes first, since its keys were laid out for the old index, and the map is rebuilt
    // once the new one is set. No record is read here, so the caller has to position the dataset
    // afterwards.
    ResetCursorRange();
    RequireHandle(kErrNilPointerInSwitchToIndex).SetIndexName(IndexName);
    BuildIndexFieldMap();
}

