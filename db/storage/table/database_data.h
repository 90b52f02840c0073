#pragma once
// The storage engine's object for one database (the in-memory "MEMORY", the
// temporary "TEMP", or a database file), shared by every session connected
// to it: its page manager, the table data of the tables opened so far, the
// connected sessions, and the one re-entrant lock under which all table and
// page work of the database runs. Each storage engine derives from it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TKLDPageManager;
class TKLDStorageCursor;
class TKLDStorageSession;
class TKLDTableData;

class TKLDDatabaseData {
public:
    TKLDDatabaseData();
    TKLDDatabaseData(const TKLDDatabaseData &) = delete;
    TKLDDatabaseData &operator=(const TKLDDatabaseData &) = delete;
    // Frees every table data.
    virtual ~TKLDDatabaseData();

    void Lock() { FCSect.lock(); }
    void Unlock() { FCSect.unlock(); }

    // Adds the session and gives it the number 0.
    virtual void ConnectSession(TKLDStorageSession &Session);
    virtual void DisconnectSession(TKLDStorageSession &Session);
    // Appends the name of every table data held.
    virtual void GetTablesList(std::vector<std::string> &List);
    virtual void CreateDatabase() {}
    // Creates the engine's table data for the cursor's table and holds it
    // (AddTableData).
    virtual TKLDTableData *CreateTableData(TKLDStorageCursor &Cursor) = 0;
    // The held table data whose name equals the cursor's table name ignoring
    // case; nullptr when none.
    TKLDTableData *FindTableData(const TKLDStorageCursor &Cursor);
    TKLDTableData *FindOrCreateTableData(TKLDStorageCursor &Cursor);
    // A number unique in the database for fields, indexes, constraints and tables.
    virtual std::int32_t GetNewObjectId() = 0;
    virtual void Commit(std::int32_t SessionID, bool DoFlushBuffers);
    // Discards the session's pages, then every table realigns its temporary indexes.
    virtual void Rollback(std::int32_t SessionID);
    virtual void FlushBuffers() {}
    // A database file, opened once per process and freed when its last
    // session leaves; the built-in stores ("MEMORY", "TEMP") live as long as
    // the process.
    virtual bool IsDatabaseFile() const { return false; }

    // A table of that name ignoring case is in GetTablesList.
    virtual bool TableExists(std::string_view TableName);
    // Frees a held table data.
    void FreeTableData(TKLDTableData *TableData);

    const std::vector<TKLDStorageSession *> &SessionList() const { return FSessionList; }
    const std::string &DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(std::string_view Value) { FDatabaseName = std::string(Value); }
    TKLDPageManager *PageManager() const { return FPageManager; }
    void SetPageManager(TKLDPageManager *Value) { FPageManager = Value; }

    bool FReadOnly = false;
    std::int32_t FTryCount = 20;
    std::int32_t FDelayMS = 50;
    bool FMultiUser = false;
    std::string FSessionName;

protected:
    TKLDTableData *AddTableData(std::unique_ptr<TKLDTableData> TableData);

    std::recursive_mutex FCSect;
    std::vector<TKLDStorageSession *> FSessionList;
    std::vector<std::unique_ptr<TKLDTableData>> FTableDataList;
    // The table data FindTableData last found for a name, by the name's
    // SameTextHash: a table data renamed since no longer answers to it, one
    // freed is taken out.
    std::unordered_map<std::uint64_t, TKLDTableData *> FFoundTableData;
    std::string FDatabaseName;
    TKLDPageManager *FPageManager = nullptr;
};
