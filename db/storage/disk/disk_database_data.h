#pragma once
// The database data of one database file, one object per file per process:
// it owns the page manager, the system directory, the active-sessions file,
// the table list and the table lock manager of the open file, connects and
// disconnects sessions, creates new files with their system structures, and
// ends sessions' transactions. The first connection opens the file, the last
// disconnection closes it.
//
// Single-user: every session of the process has id 0 and the process locks
// every session slot; a process that finds the slots taken works read-only
// and never writes. Multi-user: each session takes its own slot, which is its
// id, and commits take the table locks of the tables it changed. One process
// uses one mode per file.
//
// Its tables are disk tables (disk_table_data.h), created in CreateTableData.

#include "db/storage/common/native_errors.h"
#include "db/storage/table/database_data.h"
#include "db/storage/disk/disk_page_manager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDActiveSessionsFile;
class TKLDDatabaseTableLockManager;
class TKLDStorageSession;
class TKLDSystemDirectory;
class TKLDTableListFile;

class TKLDDiskDatabaseData : public TKLDDatabaseData {
public:
    // Tables lock: 200 attempts 20 ms apart.
    static constexpr std::int32_t TablesLockTries = 200;
    static constexpr std::int32_t TablesLockDelayMS = 20;

    TKLDTableData *CreateTableData(TKLDStorageCursor &Cursor) override;
    bool IsDatabaseFile() const override { return true; }

    TKLDDiskDatabaseData();
    ~TKLDDiskDatabaseData() override;

    // The session's FMultiUser asks for the mode; it is overwritten with the
    // mode of the open file.
    void ConnectSession(TKLDStorageSession &Session) override;
    // The last session leaving inside a transaction rolls it back first.
    void DisconnectSession(TKLDStorageSession &Session) override;
    void GetTablesList(std::vector<std::string> &List) override;
    bool TableExists(std::string_view TableName) override;
    // A new file of FPageSize, FPageCountInExtent and FMaxSessionCount, with
    // FPassword; closed again afterwards.
    void CreateDatabase() override;
    std::int32_t GetNewObjectId() override;
    void Commit(std::int32_t SessionID, bool DoFlushBuffers) override;
    void Rollback(std::int32_t SessionID) override;
    void FlushBuffers() override;

    void TruncateDatabase();
    std::int32_t GetDBFileConnectionsCount();
    // Serialise changes to the table list between processes.
    void LockTables();
    void UnlockTables();

    void AddTableToList(std::int32_t TableID, std::string_view TableName, std::int32_t MetadataFilePageNo,
                        std::int32_t MostUpdatedFilePageNo, std::int32_t LocksFilePageNo);
    void OpenTableFromList(std::string_view TableName, std::int32_t &TableID, std::int32_t &MetadataFilePageNo,
                           std::int32_t &MostUpdatedFilePageNo, std::int32_t &LocksFilePageNo);
    void RemoveTableFromList(std::string_view TableName);
    void RenameTableInList(std::string_view TableName, std::string_view NewTableName);

    bool GetSuppressDBHeaderErrors() const;
    void SetSuppressDBHeaderErrors(bool Value);

    const TKLDPassword &Password() const { return FPassword; }
    bool Encrypted() const { return FDiskPageManager && FDiskPageManager->Encrypted(); }
    bool IsOpened() const { return FDiskPageManager != nullptr; }
    // The repair verdict of the file's opening (the access layer acts on it).
    bool RepairNeeded() const { return FRepairNeeded; }
    bool SingleUserConnected() const { return FSingleUserConnected; }
    // This process holds the file single-user and may write it: no other
    // process changes its tables.
    bool SoleWriter() const { return !FMultiUser && FSingleUserConnected && !FReadOnly; }

    TKLDDiskPageManager *DiskPageManager() const { return FDiskPageManager.get(); }
    TKLDDatabaseTableLockManager *TableLockManager() const { return FTableLockManager.get(); }
    TKLDTableListFile *TableListFile() const { return FTableListFile.get(); }

    // Set by the session before CreateDatabase or the first connection.
    TKLDPassword FPassword;
    std::int32_t FMaxSessionCount = 500;
    std::int32_t FPageSize = 4096;
    std::int32_t FPageCountInExtent = 8;
    // The file is opened exclusively.
    bool FExclusive = false;

private:
    void OpenDatabaseFile(bool MultiUser);
    void CloseDatabaseFile();
    void RequireTableList(const TKLDNativeError &Error) const;

    std::unique_ptr<TKLDDiskPageManager> FDiskPageManager;
    std::unique_ptr<TKLDSystemDirectory> FSystemDir;
    std::unique_ptr<TKLDActiveSessionsFile> FActiveSessionsFile;
    std::unique_ptr<TKLDTableListFile> FTableListFile;
    std::unique_ptr<TKLDDatabaseTableLockManager> FTableLockManager;
    bool FSingleUserConnected = false;
    bool FRepairNeeded = false;
};
