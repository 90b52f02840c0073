/*
 * Takes a database file from its first session to its last and passes table-list and transaction
 * calls to the objects that exist while it is open. A set FDiskPageManager is what counts as open.
 * The directory, session, list and lock objects work through a raw pointer to it, so they are
 * built after it and released before it. Locked methods call each other, as ConnectSession does
 * OpenDatabaseFile and TableExists does GetTablesList, so FCSect must stay recursive. In
 * multi-user mode, Commit and Rollback add table-lock handling around the base class's page work.
 */
#include "db/storage/disk/disk_database_data.h"

#include "db/storage/disk/active_sessions_file.h"
#include "db/storage/common/exception.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/disk/system_directory.h"
#include "db/storage/disk/table_list_file.h"
#include "db/storage/disk/table_lock_manager.h"
#include "db/storage/common/same_text.h"
#include "db/storage/table/table_data.h"

#include <algorithm>
#include <mutex>
#include <vector>

TKLDDiskDatabaseData::TKLDDiskDatabaseData() = default;

TKLDDiskDatabaseData::~TKLDDiskDatabaseData()
{
    // Table data go first: they use the page manager while they do.
    while (!FTableDataList.empty())
        FreeTableData(FTableDataList.back().get());
    CloseDatabaseFile();
}

void TKLDDiskDatabaseData::OpenDatabaseFile(bool MultiUser)
{
    const std::lock_guard lock(FCSect);
    try {
        FDiskPageManager = std::make_unique<TKLDDiskPageManager>();
        SetPageManager(FDiskPageManager.get());
        FMultiUser = MultiUser;
        // FReadOnly, FRepairNeeded and FMultiUser are passed by reference and may come back
        // changed: an exclusive writable opening, for one, turns FMultiUser off. Code below must
        // use the members, not the MultiUser argument.
        FDiskPageManager->OpenDatabase(FDatabaseName, FPassword, FReadOnly, FRepairNeeded, FExclusive, FMultiUser);
        FPageSize = FDiskPageManager->PageSize();
        FPageCountInExtent = FDiskPageManager->DBHeader().PageCountInExtent;

        // The directory is loaded first because it supplies the first page numbers of the two
        // internal files opened next.
        FSystemDir = std::make_unique<TKLDSystemDirectory>(FDiskPageManager.get());
        FSystemDir->LoadDirectory();
        FActiveSessionsFile = std::make_unique<TKLDActiveSessionsFile>(FDiskPageManager.get());
        FActiveSessionsFile->OpenFile(FSystemDir->GetFileFirstPageNo(dbftActiveSessionsList));
        // The file's own slot count replaces the configured one (500 by default) before the lock
        // manager is sized by it.
        FMaxSessionCount = FActiveSessionsFile->MaxSessionCount();
        FTableListFile = std::make_unique<TKLDTableListFile>(FDiskPageManager.get());
        FTableListFile->OpenFile(FSystemDir->GetFileFirstPageNo(dbftTablesList));
        FTableListFile->Load();
        FTableLockManager = std::make_unique<TKLDDatabaseTableLockManager>(FMaxSessionCount, FDiskPageManager.get());
    } catch (...) {
        // IsOpened() tests the page manager alone, so a half-finished opening would pass for an
        // open file if it were left. The cleanup copes with parts not yet built, as resetting an
        // empty pointer does nothing.
        CloseDatabaseFile();
        throw;
    }
}

void TKLDDiskDatabaseData::CloseDatabaseFile()
{
    const std::lock_guard lock(FCSect);
    // What closed tables kept reads the file through its page manager.
    std::vector<TKLDTableData *> kept;
    // Collected first, freed afterwards: FreeTableData takes entries out of FTableDataList, which
    // would upset a loop still walking it.
    for (const auto &table : FTableDataList)
        if (table->KeptAfterClose())
            kept.push_back(table.get());
    for (TKLDTableData *table : kept)
        FreeTableData(table);
    FSystemDir.reset();
    FTableListFile.reset();
    FActiveSessionsFile.reset();
    FTableLockManager.reset();
    FSingleUserConnected = false;
    if (FDiskPageManager) {
        FDiskPageManager->CloseDatabase();
        FDiskPageManager.reset();
    }
    SetPageManager(nullptr);
}

void TKLDDiskDatabaseData::CreateDatabase()
{
    const std::lock_guard lock(FCSect);
    auto manager = std::make_unique<TKLDDiskPageManager>();
    SetPageManager(manager.get());
    // Declared after the manager and before the three file objects, so on return or exception
    // those go first, then the file is closed and the base class's pointer cleared, and the
    // manager is freed last.
    struct Closing {
        TKLDDiskDatabaseData *Owner;
        TKLDDiskPageManager &Manager;
        ~Closing()
        {
            Manager.CloseDatabase();
            Owner->SetPageManager(nullptr);
        }
    } closing{this, *manager};

    // Both sizes are cut to 16 bits and must fit: a page size of 65536 would arrive as 0, which
    // the page manager refuses.
    manager->CreateAndOpenDatabase(FDatabaseName, FPassword, static_cast<std::uint16_t>(FPageSize),
                                   static_cast<std::uint16_t>(FPageCountInExtent));
    TKLDSystemDirectory directory(manager.get());
    TKLDActiveSessionsFile sessions(manager.get());
    TKLDTableListFile tables(manager.get());
    // In this order: the directory must land on page 2.
    directory.CreateDirectory();
    // Each CreateFile result is registered under the key by which OpenDatabaseFile later looks up
    // the file's first page.
    directory.CreateFile(dbftActiveSessionsList, sessions.CreateFile(FMaxSessionCount));
    directory.CreateFile(dbftTablesList, tables.CreateFile());
    directory.SaveDirectory();
    // The new structures are changes of the system session until this commit writes them. An
    // exception earlier closes the file without it.
    manager->ApplyChanges(KLDSystemSessionID);
}

void TKLDDiskDatabaseData::ConnectSession(TKLDStorageSession &Session)
{
    const std::lock_guard lock(FCSect);
    if (!IsOpened()) {
        OpenDatabaseFile(Session.FMultiUser);
        // Takes over the mode the opening settled on, so the first session passes the check below
        // even if it asked for another. If an exclusive opening turned multi-user off, a second
        // session still asking for it is refused.
        Session.FMultiUser = FMultiUser;
    }
    if (Session.FMultiUser != FMultiUser)
        throw EKLDException(kErrCannotOpenDatabaseMulti);
    if (FMultiUser) {
        Session.FSessionID = FActiveSessionsFile->MultiUserConnect();
    } else {
        Session.FSessionID = 0;
        // The slots are taken once for the whole process; later sessions find the flag set and
        // share them under id 0.
        if (!FSingleUserConnected) {
            FSingleUserConnected = FActiveSessionsFile->SingleUserConnect();
            // Another process holds the file: this one only reads it.
            if (!FSingleUserConnected) {
                FReadOnly = true;
                FDiskPageManager->SetReadOnly(true);
            }
        }
    }
    FSessionList.push_back(&Session);
}

void TKLDDiskDatabaseData::DisconnectSession(TKLDStorageSession &Session)
{
    const std::lock_guard lock(FCSect);
    if (!FSessionList.empty() && IsOpened()) {
        if (FMultiUser) {
            FActiveSessionsFile->MultiUserDisconnect(Session.FSessionID);
        } else if (FSessionList.size() == 1 && FSingleUserConnected) {
            FActiveSessionsFile->SingleUserDisconnect();
            FSingleUserConnected = false;
        }
    }
    TKLDDatabaseData::DisconnectSession(Session);
    if (FSessionList.empty() && IsOpened()) {
        // Must come before the close, which destroys the page manager that the rollback works on.
        if (Session.FInTransaction) {
            Rollback(Session.FSessionID);
            Session.FInTransaction = false;
        }
        CloseDatabaseFile();
    }
}

// Appends to List and keeps what it already holds; with no file open, List is left as it was.
void TKLDDiskDatabaseData::GetTablesList(std::vector<std::string> &List)
{
    const std::lock_guard lock(FCSect);
    if (!FTableListFile)
        return;
    std::vector<std::string> names;
    FTableListFile->GetTablesList(names);
    List.insert(List.end(), names.begin(), names.end());
}

bool TKLDDiskDatabaseData::TableExists(std::string_view TableName)
{
    const std::lock_guard lock(FCSect);
    std::vector<std::string> tables;
    GetTablesList(tables);
    return std::any_of(tables.begin(), tables.end(),
                       [&](const std::string &t) { return SameText(t, TableName); });
}

// Needs an open file. A stored counter of 41 gives 42 and is saved as 42; when the file is not
// writable nothing is saved and a random 0 to 9999 is added, giving 42 to 10041.
std::int32_t TKLDDiskDatabaseData::GetNewObjectId()
{
    const std::lock_guard lock(FCSect);
    return FDiskPageManager->GetNextObjectID(TKLDDiskPageManager::HeaderLockTries,
                                             TKLDDiskPageManager::HeaderLockDelayMS);
}

void TKLDDiskDatabaseData::Commit(std::int32_t SessionID, bool DoFlushBuffers)
{
    const std::lock_guard lock(FCSect);
    // A read-only connection never writes: its changes stay pending.
    if (FReadOnly && FDiskPageManager) {
        // Only pending changes are refused, so a read-only session that changed nothing can still
        // commit.
        const TKLDSessionPageInfo *info = FDiskPageManager->SessionInfo(SessionID);
        if (info && (info->DirtyPages.Count() > 0 || !info->AddedPageNumbers.empty() ||
                     !info->RemovedPageNumbers.empty()))
            throw EKLDException(kErrCannotWriteChanges);
    }
    // The engine's own session (-2) holds no table locks.
    const bool locking = FMultiUser && SessionID >= 0;
    if (locking && !FTableLockManager->AddRWLocksBeforeCommit(SessionID))
        throw EKLDException(kErrCannotCommitChanges);
    // The page manager's commit flushes the file before and at its commit
    // point, so DoFlushBuffers asks for nothing more; a flush after that
    // point could only report a durable change as lost.
    TKLDDatabaseData::Commit(SessionID, DoFlushBuffers);
    // Reached only when the commit succeeded. After an exception the session keeps its locks until
    // Rollback clears them.
    if (locking)
        FTableLockManager->ClearTransactionLocks(SessionID);
}

void TKLDDiskDatabaseData::Rollback(std::int32_t SessionID)
{
    const std::lock_guard lock(FCSect);
    // The lock manager is tested because it is null while no file is open.
    if (FMultiUser && FTableLockManager && SessionID >= 0)
        FTableLockManager->ClearTransactionLocks(SessionID);
    TKLDDatabaseData::Rollback(SessionID);
}

void TKLDDiskDatabaseData::FlushBuffers()
{
    if (FDiskPageManager)
        FDiskPageManager->DatabaseFile().FlushFileBuffers();
}

// Cuts off the pages behind the last used one. With 100 pages and last used page 89, 100 - 1 - 89
// = 10 pages go. Needs an open file.
void TKLDDiskDatabaseData::TruncateDatabase() { FDiskPageManager->TruncateDatabase(); }

std::int32_t TKLDDiskDatabaseData::GetDBFileConnectionsCount()
{
    return FActiveSessionsFile->GetDBFileConnectionsCount();
}

void TKLDDiskDatabaseData::LockTables()
{
    // Sleeps 20 ms after each failed attempt, so it gives up after about 4 seconds. Nothing
    // releases the lock automatically: the caller pairs it with UnlockTables.
    if (!RetryLockCall(TablesLockTries, TablesLockDelayMS, [this] { return FDiskPageManager->LockTables(); }))
        throw EKLDException(kErrDatabaseTablesLocked);
}

void TKLDDiskDatabaseData::UnlockTables()
{
    if (!FDiskPageManager->UnlockTables())
        throw EKLDException(kErrCannotUnlockDatabaseTables);
}

// The list exists only between opening and closing; the caller chooses the error that reports its
// absence.
void TKLDDiskDatabaseData::RequireTableList(const TKLDNativeError &Error) const
{
    if (!FTableListFile)
        throw EKLDException(Error);
}

// FCSect covers the threads of this process only. The lock between processes is LockTables, which
// the list edits do not take themselves, so it is up to the caller.
void TKLDDiskDatabaseData::AddTableToList(std::int32_t TableID, std::string_view TableName,
                                          std::int32_t MetadataFilePageNo, std::int32_t MostUpdatedFilePageNo,
                                          std::int32_t LocksFilePageNo)
{
    const std::lock_guard lock(FCSect);
    RequireTableList(kErrPointerNilInAddTableToList);
    FTableListFile->AddTable(TableID, TableName, MetadataFilePageNo, MostUpdatedFilePageNo, LocksFilePageNo);
    FTableListFile->Save();
}

void TKLDDiskDatabaseData::OpenTableFromList(std::string_view TableName, std::int32_t &TableID,
                                             std::int32_t &MetadataFilePageNo, std::int32_t &MostUpdatedFilePageNo,
                                             std::int32_t &LocksFilePageNo)
{
    const std::lock_guard lock(FCSect);
    RequireTableList(kErrPointerNilInAddTableToList);
    // Results come back through the four reference parameters; no Save follows, unlike in the
    // three edits.
    FTableListFile->OpenTable(TableName, TableID, MetadataFilePageNo, MostUpdatedFilePageNo, LocksFilePageNo);
}

void TKLDDiskDatabaseData::RemoveTableFromList(std::string_view TableName)
{
    const std::lock_guard lock(FCSect);
    RequireTableList(kErrPointerNilInRemoveTableFromList);
    FTableListFile->RemoveTable(TableName);
    FTableListFile->Save();
}

void TKLDDiskDatabaseData::RenameTableInList(std::string_view TableName, std::string_view NewTableName)
{
    const std::lock_guard lock(FCSect);
    RequireTableList(kErrPointerNilInRenameTableInList);
    FTableListFile->RenameTable(TableName, NewTableName);
    FTableListFile->Save();
}

bool TKLDDiskDatabaseData::GetSuppressDBHeaderErrors() const
{
    return FDiskPageManager && FDiskPageManager->FreeSpaceManager() &&
           FDiskPageManager->FreeSpaceManager()->FSuppressDBHeaderErrors;
}

// The flag lives below the page manager, which every opening creates anew: a value set while the
// file is closed is dropped, and one set while it is open is gone after the close.
void TKLDDiskDatabaseData::SetSuppressDBHeaderErrors(bool Value)
{
    if (FDiskPageManager && FDiskPageManager->FreeSpaceManager())
        FDiskPageManager->FreeSpaceManager()->FSuppressDBHeaderErrors = Value;
}
