// TKLDDataSet: filters, projection, Locate, Lookup and FindRecord.

#include "db/access/cursor.h"
#include "db/access/dataset.h"
#include "db/access/dataset_errors.h"
#include "db/storage/common/exception.h"
#include "platform/locale/cp1252.h"

#include <cstring>
#include <utility>

namespace {

// Enters a state for a scope and returns to the one before.
class TStateScope {
public:
    // FSaved copies the old state in the initialiser list, before the body overwrites it, so
    // nested scopes unwind to whatever state each of them found.
    TStateScope(TDataSetState &State, TDataSetState Value) : FState(State), FSaved(State) { FState = Value; }
    TStateScope(const TStateScope &) = delete;
    TStateScope &operator=(const TStateScope &) = delete;
    ~TStateScope() { FState = FSaved; }

private:
    TDataSetState &FState;
    TDataSetState FSaved;
};

} // namespace

// -- Filters

void TKLDDataSet::ActivateFilters()
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataSetActivateFilters);
    // The filter text and the filter event are installed independently: an empty text drops the
    // parsed filter, yet the event is still set below. foNoPartialCompare is a negative option, so
    // its bit is inverted: with options 0 the cursor gets false for case-insensitive and true for
    // partial comparison.
    if (FFilter.empty())
        cursor.DeactivateFilters();
    else
        cursor.ActivateFilters(FFilter, (FFilterOptions & foCaseInsensitive) != 0,
                               (FFilterOptions & foNoPartialCompare) == 0);
    // Reached only once the text has parsed, so a text that is refused leaves the cursor's former
    // callback in place.
    if (FOnFilterRecord)
        cursor.FilterRecord = [this](unsigned char *Buffer) { return InternalFilterRecord(Buffer); };
    else
        cursor.FilterRecord = nullptr;
}

void TKLDDataSet::DeactivateFilters() { RequireHandle(kErrNilPointerInDataSetActivateFilters2).DeactivateFilters(); }

bool TKLDDataSet::InternalFilterRecord(unsigned char *Buffer)
{
    // Without an active event nothing is rejected here, and the buffer and state are left alone.
    if (!IsFilterEventActive())
        return true;
    const TStateScope state(FState, dsFilter);
    FFilterBuffer = Buffer;
    // Starts as true, so a handler that does not touch it keeps the record.
    bool accept = true;
    FOnFilterRecord(*this, accept);
    FFilterBuffer = nullptr;
    return accept;
}

void TKLDDataSet::SetFiltered(bool Value)
{
    if (!Active()) {
        FFiltered = Value;
        return;
    }
    // These two checks come before the comparison with the old value, so on an open dataset they
    // run even when nothing changes.
    CheckBrowseMode();
    RequireHandle(kErrNilPointerInSetFiltered);
    if (Value == FFiltered)
        return;
    FFiltered = Value;
    // Turning the filter on can hide the current record, so the view restarts at the first record;
    // turning it off hides none, so a refresh is enough.
    if (Value) {
        ActivateFilters();
        First();
    } else {
        DeactivateFilters();
        Refresh();
    }
}

void TKLDDataSet::SetFilterData(std::string_view Text, std::uint8_t Options)
{
    if (Active()) {
        CheckBrowseMode();
        RequireHandle(kErrNilPointerInSetFilterData);
    }
    // ActivateFilters reads text and options from the members, so both must be stored before it
    // runs; the exchange keeps the old pair for the way back.
    const std::string previousText = std::exchange(FFilter, std::string(Text));
    const std::uint8_t previousOptions = std::exchange(FFilterOptions, Options);
    // A closed or unfiltered dataset stores the text without parsing it, so a mistake in it shows
    // only when ActivateFilters next runs.
    if (!Active() || !FFiltered)
        return;
    // A filter that does not parse leaves the one before in force.
    try {
        ActivateFilters();
    } catch (...) {
        FFilter = previousText;
        FFilterOptions = previousOptions;
        // Restoring the members is not enough: the local cursor drops its old expression before it
        // parses a new one, so the old text has to be parsed again.
        ActivateFilters();
        throw;
    }
    First();
}

void TKLDDataSet::SetOnFilterRecord(TFilterRecordEvent Value)
{
    if (!Active()) {
        FOnFilterRecord = std::move(Value);
        return;
    }
    RequireHandle(kErrNilPointerInSetOnFilterRecord);
    CheckBrowseMode();
    FOnFilterRecord = std::move(Value);
    // The cursor's callback is assigned in ActivateFilters, so a changed event has to pass through
    // it; an empty event then clears the callback.
    if (FFiltered)
        ActivateFilters();
    else
        DeactivateFilters();
    if (FFiltered)
        First();
}

void TKLDDataSet::SetSQLFilter(TKLDExpression *FilterExpr, TKLDExprRowSource *ParentQueryAO,
                               TKLDStorageCursor *ParentCursor, std::string_view StatementTableName)
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataSetSetSQLFilter);
    cursor.FStatementTableName = StatementTableName;
    cursor.SetSQLFilter(FilterExpr, ParentQueryAO, ParentCursor);
}

// -- Projection

void TKLDDataSet::ApplyProjection(const TKLDStringList &FieldNamesList, const TKLDStringList &AliasList)
{
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataSetApplyProjection);
    cursor.ApplyProjection(FieldNamesList, AliasList);
    // While this flag is set, a local cursor keeps its visible fields through CloseTable and
    // InternalInitFieldDefs, which would otherwise rebuild them from the table and lose the
    // projection.
    cursor.FSettingProjection = true;
    // The same cursor is reopened under the dataset, which takes it back afterwards.
    std::unique_ptr<TKLDCursor> owned = std::move(FOwnedHandle);
    // Runs on success and on failure. Locals end in reverse order: the database flag is cleared
    // first, then this hands the cursor back, then owned ends, destroying the cursor if the
    // dataset no longer holds it. For a cursor the dataset did not own, owned is empty and nothing
    // is handed back.
    struct Ending {
        TKLDDataSet &DataSet;
        TKLDCursor &Cursor;
        std::unique_ptr<TKLDCursor> &Owned;
        ~Ending()
        {
            Cursor.FSettingProjection = false;
            DataSet.FExternalHandle = nullptr;
            if (Owned && DataSet.FHandle == Owned.get())
                DataSet.FOwnedHandle = std::move(Owned);
        }
    } ending{*this, cursor, owned};
    // Flag 1 keeps the database, and so the cursor's engine session, between the two.
    SetDatabaseFlag(1, true);
    struct Releasing {
        TKLDDataSet &DataSet;
        ~Releasing() { DataSet.SetDatabaseFlag(1, false); }
    } releasing{*this};
    CloseCursor();
    FExternalHandle = &cursor;
    FCursorDefsCurrent = &cursor;
    try {
        OpenCursor();
    } catch (...) {
        // Clearing the flag before the second opening lets the cursor show all its fields again;
        // the dataset is open without the projection when the error goes on to the caller.
        cursor.FSettingProjection = false;
        FExternalHandle = &cursor;
        FCursorDefsCurrent = nullptr;
        OpenCursor();
        throw;
    }
}

bool TKLDDataSet::IsDistinctApplied() const { return RequireHandle(kErrNilPointerInIsDistinctApplied).IsDistinctApplied(); }

// -- Searching

bool TKLDDataSet::LocateRecord(std::string_view KeyFields, const Variant &KeyValues, std::uint8_t Options)
{
    if (!FHandle)
        throw EKLDException(kErrLocateOnClosedDataset);
    CheckBrowseMode();
    TKLDCursor &cursor = *FHandle;
    const TStateScope state(FState, dsFilter);
    // The search fills the scratch buffer, so a miss leaves the active record's buffer as it was.
    FFilterBuffer = FScratchBuffer;
    cursor.FCurrentRecordBuffer = FScratchBuffer;
    const bool found = cursor.Locate(platform::Utf8ToCp1252(KeyFields), EngineKeyValues(KeyValues),
                                     (Options & loCaseInsensitive) != 0, (Options & loPartialKey) != 0);
    FFilterBuffer = nullptr;
    if (found) {
        // The bookmark is seven bytes: with FBookmarkOffset 40 the page number fills 40 to 43, the
        // item number 44 and 45, and the flag byte 46.
        std::memcpy(FScratchBuffer + cursor.FBookmarkOffset, &cursor.CurrentRecordID.PageNo, 4);
        std::memcpy(FScratchBuffer + cursor.FBookmarkOffset + 4, &cursor.CurrentRecordID.PageItemNo, 2);
        FScratchBuffer[cursor.FBookmarkOffset + 6] = bfCurrent;
    }
    return found;
}

bool TKLDDataSet::Locate(std::string_view KeyFields, const Variant &KeyValues, std::uint8_t Options)
{
    if (!LocateRecord(KeyFields, KeyValues, Options))
        return false;
    // Exchanging the buffers makes the found record the active one without a copy, and the former
    // active buffer serves the next search. LocateRecord has already put the dataset's state back,
    // so RecordChanged runs in the caller's state.
    std::swap(FActiveBuffer, FScratchBuffer);
    FHandle->ShowRecord(FHandle->CurrentRecordID);
    FHasRecord = true;
    FBOF = FEOF = false;
    RecordChanged();
    return true;
}

Variant TKLDDataSet::Lookup(std::string_view KeyFields, const Variant &KeyValues, std::string_view ResultFields)
{
    // Options 0 asks for neither case-insensitive nor partial matching. The buffers are not
    // exchanged here, so the active record stays as it is.
    if (!LocateRecord(KeyFields, KeyValues, 0))
        return Variant::Null();
    const TStateScope state(FState, dsFilter);
    FFilterBuffer = FScratchBuffer;
    // Declared after the state scope, so the buffer is cleared before the state goes back, also
    // when a field name is not found and the look-up throws.
    struct Clearing {
        unsigned char *&Buffer;
        ~Clearing() { Buffer = nullptr; }
    } clearing{FFilterBuffer};
    const std::vector<std::string> names = SplitFieldNames(ResultFields);
    // One name gives the bare value; two names give an array of two, in the order they were
    // listed.
    if (names.size() == 1)
        return FieldByName(names.front()).Value();
    std::vector<Variant> values;
    for (const std::string &name : names)
        values.push_back(FieldByName(name).Value());
    return Variant::Array(std::move(values));
}

bool TKLDDataSet::FindRecord(bool Restart, bool GoForward)
{
    CheckBrowseMode();
    TKLDCursor &cursor = RequireHandle(kErrNilPointerInDataSetFindRecord);
    // A Lookup leaves the cursor on the record it found, so the cursor returns to the active
    // record before it steps from there.
    if (FHasRecord)
        SetCursorToRecord(FActiveBuffer);
    // The filter applies to this one step even when the dataset is not filtered; the guard below
    // takes it off again on every way out.
    if (!FFiltered)
        ActivateFilters();
    struct Deactivating {
        TKLDDataSet &DataSet;
        ~Deactivating()
        {
            if (!DataSet.FFiltered)
                DataSet.FHandle->DeactivateFilters();
        }
    } deactivating{*this};
    // This only marks the end to start from; the read below then fetches the first record going
    // forward or the last going back.
    if (Restart)
        GoForward ? cursor.InternalFirst() : cursor.InternalLast();
    if (!ReadRecord(GoForward ? grmNext : grmPrior))
        return false;
    FBOF = FEOF = false;
    return true;
}
