// TKLDTable: import, export, copy, batch move and restructure.

#include "db/access/cursor.h"
#include "db/access/database.h"
#include "db/access/dataset_errors.h"
#include "db/access/engine_dialogs.h"
#include "db/access/field.h"
#include "db/access/local_cursor.h"
#include "db/access/table.h"
#include "db/access/table_data_lock.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/scope_exit.h"
#include "db/storage/common/field_types.h"
#include "db/storage/common/unique_name.h"
#include "db/storage/common/same_text.h"
#include "platform/locale/cp1252.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

namespace {

// File names compare exactly, as the system compares them.
bool SameFile(std::string_view A, std::string_view B)
{
    // weakly_canonical resolves links, relative parts and dots, and accepts a path whose last
    // parts do not exist yet, so data/../a.db and a.db count as one file. It throws when the file
    // system reports an error.
    return std::filesystem::weakly_canonical(std::string(A)) == std::filesystem::weakly_canonical(std::string(B));
}

// The result refers to the event and the dataset without copying them, so both must outlive it.
// The callers pass member events to a progress object that is local to the method. An unset event
// gives an empty function.
TKLDNotifyEvent Bound(const TKLDDataSetNotifyEvent &Event, TKLDDataSet &DataSet)
{
    if (!Event)
        return {};
    return [&Event, &DataSet] { Event(DataSet); };
}

// Where a dataset stood, to return to it.
std::optional<TBookmark> SavePosition(TKLDDataSet &DataSet)
{
    // No value means the dataset was closed, which differs from an empty bookmark: that one comes
    // from an open dataset with no place to return to.
    if (!DataSet.Active())
        return std::nullopt;
    return DataSet.GetBookmark();
}

void RestorePosition(TKLDDataSet &DataSet, const std::optional<TBookmark> &Position)
{
    // A dataset that was closed is closed again, whatever was done with it in between.
    if (!Position) {
        DataSet.Close();
        return;
    }
    if (!DataSet.Active())
        DataSet.Open();
    // The record may have been deleted since the bookmark was taken; the dataset then stays where
    // it is.
    if (!Position->empty() && DataSet.BookmarkValid(*Position))
        DataSet.GotoBookmark(*Position);
}

} // namespace

bool TKLDTable::SilentProgress()
{
    if (FTemporary)
        return true;
    // Without a database the table counts as not silent.
    return Database() && Database()->SilentMode();
}

void TKLDTable::RepairTable()
{
    // Both marks must be up before the cursor is made, and the scope exit takes them down again
    // even when opening throws, so later opens are ordinary ones.
    SetDatabaseFlag(11, true);
    FIsRepairing = true;
    const TScopeExit clearing([this] {
        FIsRepairing = false;
        SetDatabaseFlag(11, false);
    });
    // Opening is the whole job: the returned cursor is not kept and goes away at the end of this
    // statement, before the marks are cleared.
    CreateTableCursor();
}

// -- Import and export

bool TKLDTable::ImportTable(TKLDDataSet &Source) 
{
    std::string log;
    return ImportTable(Source, log);
}

bool TKLDTable::ImportTable(TKLDDataSet &Source, std::string &Log)
{
    SetFiltered(false);
    // The result compares the log with this copy, so text left by earlier operations does not turn
    // a good import into False.
    const std::string before = Log;
    CheckInactive();
    // The definitions of an earlier use are dropped. CreateTable then works from the AdvFieldDefs
    // and AdvIndexDefs taken from Source and fills the plain pair from them.
    IndexDefs().Clear();
    AdvIndexDefs().Clear();
    FieldDefs().Clear();
    // Source is opened when needed and is left open afterwards.
    if (!Source.Active())
        Source.Open();
    AdvFieldDefs() = Source.AdvFieldDefs();
    AdvIndexDefs().Assign(Source.AdvIndexDefs(), true);
    try {
        // A failed creation is logged and gives False instead of an exception. Errors from opening
        // Source or this table are not caught here.
        CreateTable();
    } catch (const std::exception &error) {
        Log += std::string("Error importing table. Cannot create table due to error: ") + error.what() + "\r\n";
        return false;
    }
    Open();
    // Declared before the lock and the progress so that it runs last: the lock refers to the
    // table's cursor and has to be released while that cursor still exists.
    const TScopeExit closing([this] { Close(); });
    const TTableDataLock lock(*Handle());
    TKLDOperationProgress progress("Import Table...", SilentProgress(), Bound(BeforeImport, *this),
                                   OnImportProgress, Bound(AfterImport, *this));
    std::string copyLog;
    bool proceed = true;
    CopyDataSetRecords(TableName(), Source, *this, copyLog, proceed, true, false, progress.Event(), 0, 100);
    if (!copyLog.empty())
        Log += "Error importing table. Cannot copy data due to error: " + copyLog + "\r\n";
    return Log == before;
}

bool TKLDTable::ExportTable(TKLDDataSet &Destination, const std::function<void()> &CreateDestination)
{
    std::string log;
    return ExportTable(Destination, CreateDestination, log);
}

bool TKLDTable::ExportTable(TKLDDataSet &Destination, const std::function<void()> &CreateDestination,
                            std::string &Log)
{
    const std::string before = Log;
    // The destination has to be closed before it is given new definitions and its table is
    // created.
    Destination.Close();
    const std::optional<TBookmark> position = SavePosition(*this);
    // Reopening makes the table open for the copy whatever state it was in. The bookmark was taken
    // before this, and the scope exit uses it to return to the record or to close the table again.
    Close();
    Open();
    const TScopeExit restoring([this, &position] { RestorePosition(*this, position); });
    // The definitions are set before the callback runs, because CreateDestination makes the table
    // from them.
    Destination.AdvFieldDefs() = AdvFieldDefs();
    try {
        CreateDestination();
    } catch (const std::exception &error) {
        Log += std::string("Error exporting table. Cannot create table due to error: ") + error.what() + "\r\n";
        return false;
    }
    try {
        Destination.Open();
    } catch (const std::exception &error) {
        Log += std::string("Error exporting table. Cannot open destination table due to error: ") + error.what() +
               "\r\n";
        return false;
    }
    {
        // The lock and the progress end with this block, ahead of the scope exit that may close
        // the cursor the lock refers to.
        const TTableDataLock lock(*Handle());
        TKLDOperationProgress progress("Export Table...", SilentProgress(), Bound(BeforeExport, *this),
                                       OnExportProgress, Bound(AfterExport, *this));
        std::string copyLog;
        bool proceed = true;
        CopyDataSetRecords(TableName(), *this, Destination, copyLog, proceed, true, false, progress.Event(), 0, 100);
        if (!copyLog.empty())
            Log += "Error exporting table. Cannot copy data due to error: " + copyLog + "\r\n";
    }
    return Log == before;
}

// -- Copy

bool TKLDTable::CopyTable(std::string_view NewTableName, std::string_view DestDatabaseFileName,
                          std::string_view DestDatabasePassword)
{
    std::string log;
    bool proceed = true;
    // The short form raises refusals, does not overwrite an existing table, takes the indexes
    // along and reports progress over 0 to 100.
    return CopyTable(NewTableName, log, proceed, DestDatabaseFileName, DestDatabasePassword, false, false, true, 0,
                     100);
}

bool TKLDTable::CopyTable(std::string_view NewTableName, std::string &Log, bool &Continue,
                          std::string_view DestDatabaseFileName, std::string_view DestDatabasePassword,
                          bool IgnoreErrors, bool OverwriteExistingTable, bool CopyIndexes, std::int32_t MinProgress,
                          std::int32_t MaxProgress)
{
    const std::optional<TBookmark> position = SavePosition(*this);
    Close();
    Open();
    const TScopeExit restoring([this, &position] { RestorePosition(*this, position); });
    // An empty file name means the table's own database, so a table in memory is also copied
    // within memory without "MEMORY" being named.
    const bool toMemory = SameUtf8Text(DestDatabaseFileName, "MEMORY") || (DestDatabaseFileName.empty() && InMemory());
    std::unique_ptr<TKLDDatabase> other;
    std::string destName = DatabaseName();
    std::string destFile = Database()->DatabaseFileName();
    if (toMemory) {
        destName = "MEMORY";
        destFile = "MEMORY";
    } else if (!DestDatabaseFileName.empty()) {
        // Another file gets its own database object under a generated name, which dest finds
        // through destName. It is declared before dest and so outlives it; destFile is used just
        // for the messages.
        other = std::make_unique<TKLDDatabase>();
        other->SetDatabaseName(platform::Cp1252ToUtf8(GenerateUniqueName("TempDb")));
        other->SetDatabaseFileName(DestDatabaseFileName);
        other->SetPassword(DestDatabasePassword);
        other->Open();
        destName = other->DatabaseName();
        destFile = std::string(DestDatabaseFileName);
    }
    // Refusals are raised, or logged with IgnoreErrors.
    const auto refuse = [&](const TKLDNativeError &Error, std::initializer_list<EKLDFormatArg> Args) {
        const std::string message = KLDFormat(Error.Text, Args);
        if (!IgnoreErrors)
            throw EKLDException(TKLDNativeError{Error.Code, message});
        Log += message;
        return false;
    };
    // For a copy into memory the databases match only if this table is in memory too; otherwise an
    // empty file name or the same file on disk counts as a match. A disk table may thus be copied
    // to "MEMORY" under its own name.
    const bool sameDatabase = toMemory ? InMemory()
                                       : DestDatabaseFileName.empty() ||
                                             SameFile(DestDatabaseFileName, Database()->DatabaseFileName());
    // Must come before the overwrite step below: with OverwriteExistingTable a copy onto itself
    // would delete the source.
    if (sameDatabase && SameUtf8Text(NewTableName, TableName()))
        return refuse(kErrCannotCopyTableInCopyTable, {KLDUtf8{destFile}, KLDUtf8{TableName()}});

    TKLDOperationProgress progress("Copy Table...", SilentProgress(), Bound(BeforeCopy, *this), OnCopyProgress,
                                   Bound(AfterCopy, *this));
    TKLDTable dest;
    dest.SetTableName(NewTableName);
    // The in-memory and temporary settings are carried over just within the table's own database;
    // a named target is described by destName alone.
    if (DestDatabaseFileName.empty()) {
        dest.SetInMemory(InMemory());
        dest.SetTemporary(FTemporary);
    }
    dest.SetDatabaseName(destName);
    dest.AdvFieldDefs() = RestructureFieldDefs();
    // Without CopyIndexes the index definitions stay empty and the new table gets none from this
    // one.
    if (CopyIndexes)
        dest.AdvIndexDefs().Assign(RestructureIndexDefs(), true);
    if (dest.Exists()) {
        if (!OverwriteExistingTable)
            return refuse(toMemory ? kErrTableAlreadyExistsInCopyTable : kErrTableAlreadyExistsInCopyTable2,
                          {KLDUtf8{destFile}, KLDUtf8{NewTableName}});
        dest.DeleteTable();
    }
    try {
        dest.CreateTable();
    } catch (const std::exception &error) {
        return refuse(kErrCreateTableErrorInCopyTable,
                      {KLDUtf8{destFile}, KLDUtf8{NewTableName}, KLDUtf8{error.what()}});
    }
    dest.Open();
    // Runs before dest and the other database are destroyed, also when the copy throws.
    const TScopeExit closing([&dest] { dest.Close(); });
    return CopyDataSetRecords(TableName(), *this, dest, Log, Continue, IgnoreErrors, false, progress.Event(),
                              MinProgress, MaxProgress);
}

// -- Batch move

void TKLDTable::BatchMove(TKLDDataSet &Source, TKLDBatchMoveType MoveType, std::string_view DstIndexName)
{
    const std::optional<TBookmark> sourcePosition = SavePosition(Source);
    const std::optional<TBookmark> position = SavePosition(*this);
    // At most one of these two has text, as a table keeps its active index either by name or by
    // fields; the scope exit sets back the one that was in use.
    const std::string savedIndexName = IndexName();
    const std::string savedIndexFields = IndexFieldNames();
    std::vector<std::string> created;
    // Indexes are dealt with first, while the table is open: those made for the move go and the
    // former one becomes active. The positions follow, so that each bookmark is sought under the
    // index it was taken with. This runs on errors and early returns too.
    const TScopeExit restoring([&] {
        if (Active()) {
            for (const std::string &index : created)
                DeleteIndex(index);
            if (!savedIndexFields.empty())
                SetIndexFieldNames(savedIndexFields);
            else
                SetIndexName(savedIndexName);
        }
        RestorePosition(Source, sourcePosition);
        RestorePosition(*this, position);
    });
    if (!Source.Active())
        Source.Open();
    // bmtCopy replaces the table, and a missing table is created for the other types as well. The
    // table is closed first because deleting and creating need that, and Exists is asked again
    // since the missing case has nothing to delete.
    if (MoveType == bmtCopy || !Exists()) {
        Close();
        if (Exists())
            DeleteTable();
        // CreateTable prefers the Adv definitions, so they are emptied to make it use the ones
        // copied from Source.
        AdvFieldDefs().Clear();
        AdvIndexDefs().Clear();
        FieldDefs() = Source.FieldDefs();
        SetIndexDefs(Source.IndexDefs());
        // The old index name may mean nothing in the new table, so it is dropped before the table
        // is opened.
        FIndexName.clear();
        CreateTable();
    }
    if (!Active())
        Open();
    Source.First();

    // The destination's key.
    std::string index(DstIndexName);
    // Each step below runs only while no index has been found: the name given, then the index over
    // the active index fields, the active index, the primary one, and last an index over the
    // shared fields.
    if (index.empty() && !savedIndexFields.empty())
        index = IndexDefs().FindIndexForFields(savedIndexFields).Name;
    if (index.empty())
        index = savedIndexName;
    for (std::int32_t i = 0; index.empty() && i < IndexDefs().Count(); ++i)
        if (IndexDefs()[i].Options & ixPrimary)
            index = IndexDefs()[i].Name;
    std::vector<std::string> keyFields;
    if (index.empty()) {
        // Three parallel lists, one entry for each shared field. If Source has ID, Name and Age
        // and this table has ID and Name, the key is ID and Name, ascending and case sensitive.
        // The engine takes code page 1252 names, while keyFields stays UTF-8.
        TKLDStringList fields, ascending, caseSensitive;
        for (std::int32_t i = 0; i < Source.FieldCount(); ++i)
            if (FindField(Source.Fields(i).FieldName())) {
                keyFields.push_back(Source.Fields(i).FieldName());
                fields.push_back(platform::Utf8ToCp1252(keyFields.back()));
                ascending.emplace_back("ASC");
                caseSensitive.emplace_back("CASE");
            }
        bool isCreated = false;
        index = platform::Cp1252ToUtf8(FindOrCreateIndex(fields, ascending, caseSensitive, isCreated));
        // An index that was already there is only borrowed; just one made here is noted for
        // deletion at the end.
        if (isCreated)
            created.push_back(index);
    } else {
        // Text that is not the name of a defined index is itself read as a field list, so "A;B"
        // gives A and B.
        keyFields = SplitFieldList(IndexDefs().Find(index) ? IndexDefs().Find(index)->Fields : index);
    }
    // FindKey searches the active index, so this must precede the loop, with the key values in the
    // order of keyFields.
    SetIndexName(index);

    // Fields are paired by name, and a Source field without a counterpart here is skipped.
    const auto copyFields = [this, &Source] {
        for (std::int32_t i = 0; i < Source.FieldCount(); ++i)
            if (TField *dest = FindField(Source.Fields(i).FieldName()))
                CopyDataSetFieldValue(Source.Fields(i), *dest);
    };
    // bmtSynchronize passes over this table as well, so its records count towards the work.
    std::int64_t total = Source.RecordCount() + (MoveType == bmtSynchronize ? RecordCount() : 0);
    std::int64_t counter = 1;
    bool proceed = true;
    TKLDOperationProgress progress("Batch Moving...", SilentProgress(), Bound(BeforeBatchMove, Source),
                                   OnBatchMoveProgress, Bound(AfterBatchMove, Source));
    const auto step = [&] {
        // With counter 50 of 200 the progress is 25. A total of 0 gives 100 and avoids the
        // division.
        const double share = total > 0 ? static_cast<double>(counter) / static_cast<double>(total) * 100.0 : 100.0;
        progress.Step(static_cast<std::int32_t>(std::nearbyint(share)), proceed);
        return proceed;
    };
    for (; !Source.Eof(); Source.Next(), ++counter) {
        if (!step())
            break;
        bool found = false;
        // bmtCopy starts from a newly created table, so it appends each record without a search.
        if (MoveType != bmtCopy) {
            std::vector<Variant> key;
            for (const std::string &field : keyFields)
                key.push_back(Source.FieldByName(field).Value());
            found = FindKey(key);
        }
        // With a match, bmtAppendUpdate, bmtUpdate and bmtSynchronize overwrite, bmtDelete deletes
        // and bmtAppend leaves the record alone. Without one, bmtUpdate and bmtDelete do nothing.
        // An error while updating or deleting is not caught here and ends the move.
        if (found) {
            if (MoveType == bmtAppendUpdate || MoveType == bmtUpdate || MoveType == bmtSynchronize) {
                Edit();
                copyFields();
                Post();
            } else if (MoveType == bmtDelete) {
                Delete();
            }
        } else if (MoveType == bmtAppend || MoveType == bmtAppendUpdate || MoveType == bmtCopy ||
                   MoveType == bmtSynchronize) {
            // A record the table refuses is left out.
            try {
                Append();
                copyFields();
                Post();
            } catch (const std::exception &) {
                // Leaves insert mode, so the refused record is dropped and the next one can be
                // handled.
                Cancel();
            }
        }
    }
    // Deleting what Source lacks is for bmtSynchronize alone, and a move stopped in the first pass
    // must not go on to delete.
    if (MoveType != bmtSynchronize || !proceed)
        return;
    // Counted again because the first pass may have added records; counter runs on. With 10 Source
    // records and a table grown from 4 to 12, the total goes from 14 to 22 and this pass starts at
    // 11, or 50 percent.
    total = Source.RecordCount() + RecordCount();
    std::string locateFields;
    for (const std::string &field : keyFields)
        locateFields += (locateFields.empty() ? "" : ";") + field;
    First();
    while (!Eof()) {
        if (!step())
            return;
        ++counter;
        std::vector<Variant> key;
        for (const std::string &field : keyFields)
            key.push_back(FieldByName(field).Value());
        // Locate moves Source about, which the scope exit undoes. Next is called only for a record
        // that stays: Delete already makes the following record current, and a further step would
        // skip it.
        if (Source.Locate(locateFields, key.size() == 1 ? key.front() : Variant::Array(key)))
            Next();
        else
            Delete();
    }
}

// -- Restructure

bool TKLDTable::RestructureTable()
{
    std::string log;
    return RestructureTable(log);
}

bool TKLDTable::RestructureTable(std::string &Log)
{
    CheckInactive();
    const std::string startName = TableName();
    // Undoes the renaming. It does nothing when the table already has its first name; otherwise it
    // deletes a half-made new table, which would block that name, and renames the old one back.
    const auto restoreStart = [&] {
        if (TableName() == startName)
            return;
        TKLDTable leftover;
        leftover.SetSessionName(SessionName());
        leftover.SetDatabaseName(DatabaseName());
        leftover.SetTableName(startName);
        if (leftover.Exists())
            leftover.DeleteTable();
        RenameTable(startName);
    };
    // The original steps aside under a unique name so that the new table can be created under the
    // final one. This stands before the try block, as a failure here has nothing to undo.
    RenameTable("OLD_" + startName + "_" + platform::Cp1252ToUtf8(GenerateUniqueName("")));
    try {
        TKLDTable fresh;
        fresh.SetSessionName(SessionName());
        fresh.SetDatabaseName(DatabaseName());
        fresh.SetInMemory(InMemory());
        fresh.SetTemporary(FTemporary);
        fresh.SetDatabaseName(DatabaseName());
        fresh.SetTableName(startName);
        fresh.AdvFieldDefs() = RestructureFieldDefs();
        fresh.AdvIndexDefs() = RestructureIndexDefs();
        try {
            fresh.CreateTable();
        } catch (const EKLDException &error) {
            // Creating a table inside a transaction fails with an error about CreateTable; it is
            // replaced by one that names RestructureTable. The outer handler restores the name
            // before passing it on.
            if (error.NativeError == kErrCannotPerformOperationDatabaseInTableCreateTable.Code)
                throw EKLDException(kErrOperationInTransaction, {"RestructureTable"});
            Log += std::string("Error restructuring table. Cannot create table due to error: ") + error.what() +
                   "\r\n";
            restoreStart();
            return false;
        }
        bool result = false;
        {
            fresh.Open();
            // The requested definitions are set aside across Open and put back, so whatever
            // opening does to them, the copy sees the new structure and not the present one.
            const TKLDAdvFieldDefs target = RestructureFieldDefs();
            Open();
            RestructureFieldDefs() = target;
            // Both tables must be closed when the block ends, because the deletion and renaming
            // after it need closed tables.
            const TScopeExit closing([&] {
                fresh.Close();
                Close();
            });
            TKLDOperationProgress progress("Restructure Table...", SilentProgress(), Bound(BeforeRestructure, *this),
                                           OnRestructureProgress, Bound(AfterRestructure, *this));
            const bool filtered = Filtered();
            // A filter would hide records from the copy, and those would be lost with the old
            // table. It is set back before the table closes, since scope exits run in reverse
            // order.
            SetFiltered(false);
            const TScopeExit refiltering([&] {
                if (Active())
                    SetFiltered(filtered);
            });
            bool proceed = true;
            result = CopyDataSetRecords(startName, *this, fresh, Log, proceed, false, true, progress.Event(), 0, 99);
        }
        if (result) {
            try {
                DeleteTable();
            } catch (const std::exception &error) {
                Log += std::string("Error restructuring table. Cannot delete table due to error: ") + error.what() +
                       "\r\n";
                result = false;
            }
            // The new table already bears this name, so the object is merely pointed at it;
            // nothing is renamed.
            SetTableName(startName);
        } else {
            // The new table goes first, to free the name the original takes back.
            fresh.DeleteTable();
            RenameTable(startName);
        }
        return result;
    } catch (...) {
        // By now unwinding has run the scope exits that close both tables, so the new one can be
        // deleted and the old one renamed. If the name is already back, this does nothing.
        restoreStart();
        throw;
    }
}
