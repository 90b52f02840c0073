#pragma once
// TKLDBaseSession: one connection to one database (a file, the in-memory
// "MEMORY" or the temporary "TEMP"). The storage engine's view of it
// (session number, mode, transaction flag and the named objects in which the
// connection keeps its last autoincrement values) is TKLDStorageSession; this
// adds what the access components set before connecting and the operations
// on the database as a whole. TKLDLocalSession is its one implementation.

#include "db/storage/table/storage_session.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TKLDDatabaseData;
class TKLDSessionComponentManager;

class TKLDBaseSession : public TKLDStorageSession {
public:
    TKLDBaseSession() = default;

    virtual bool GetConnected() const = 0;
    virtual void SetConnected(bool Value) = 0;
    virtual bool GetSuppressDBHeaderErrors() const = 0;
    virtual void SetSuppressDBHeaderErrors(bool Value) = 0;

    virtual void CreateDatabase() = 0;
    virtual void DeleteDatabase() = 0;
    virtual void RenameDatabase(std::string_view NewDatabaseFileName) = 0;
    virtual void GetTablesList(std::vector<std::string> &List) = 0;
    virtual bool TableExists(std::string_view TableName) = 0;

    virtual void StartTransaction() = 0;
    virtual void Commit(bool DoFlushBuffers) = 0;
    virtual void Rollback() = 0;
    virtual void FlushBuffers() = 0;
    // The store the session is connected to; nullptr while disconnected.
    virtual TKLDDatabaseData *DatabaseData() const = 0;

    // "MEMORY" and "TEMP" name the built-in databases.
    std::string FDatabaseName;
    std::string FDatabaseFileName;
    bool FReadOnly = false;
    bool FExclusive = false;
    bool FInMemory = false;
    std::string FLogin;
    // The token of the owning session component.
    TKLDSessionComponentManager *FSessionHandle = nullptr;
    std::int32_t FMaxSessionCount = 500;
    // The file was not closed cleanly.
    bool FRepairNeeded = false;
    std::string FSessionName;
};
