#pragma once
// TKLDLocalSession: the engine session of this process. Connecting finds the
// store that serves its database in the process-wide list of open stores (a
// database file is opened once per process, whatever the number of
// connections) or creates a disk store for the file, and attaches to it.

#include "db/access/base_session.h"
#include "db/storage/crypto/password.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TKLDDatabaseData;
class TKLDDiskDatabaseData;

class TKLDLocalSession : public TKLDBaseSession {
public:
    // The first session of the process installs what the storage engine asks
    // of the SQL layer, before any table is opened.
    TKLDLocalSession();
    // Disconnects a session still connected.
    ~TKLDLocalSession() override;

    bool GetConnected() const override { return FDatabaseData != nullptr; }
    void SetConnected(bool Value) override;
    // The disk store's setting; False for the built-in stores or disconnected.
    bool GetSuppressDBHeaderErrors() const override;
    void SetSuppressDBHeaderErrors(bool Value) override;

    // Creates the file named DatabaseFileName; 20092 when it is open in this
    // process or the session names a built-in database.
    void CreateDatabase() override;
    // The database component deletes and renames the file itself.
    void DeleteDatabase() override {}
    void RenameDatabase(std::string_view) override {}
    void GetTablesList(std::vector<std::string> &List) override;
    bool TableExists(std::string_view TableName) override;

    void StartTransaction() override { FInTransaction = true; }
    // Outside a transaction both raise 20229.
    void Commit(bool DoFlushBuffers) override;
    void Rollback() override;
    void FlushBuffers() override;

    // Disk stores only; nothing / 0 on the built-in stores.
    void TruncateDatabase();
    std::int32_t GetDBFileConnectionsCount();

    bool MatchesDatabaseData(const TKLDDatabaseData &DatabaseData) const;
    // Each takes the list's lock.
    TKLDDatabaseData *FindDatabaseData() const;
    TKLDDatabaseData *NewDiskDatabaseData() const;
    TKLDDatabaseData *GetDatabaseData() const;

    TKLDDatabaseData *DatabaseData() const override { return FDatabaseData; }
    const TKLDPassword &Password() const { return FPassword; }

    // Set before connecting; after connecting to a file, the file's.
    TKLDPassword FPassword;
    std::int32_t FPageSize = 4096;
    std::int32_t FPageCountInExtent = 8;

private:
    void Connect();
    void Disconnect();
    TKLDDiskDatabaseData *DiskDatabaseData() const;
    void RequireTransaction() const;
    // Runs Fn on the connected store, or on the store the session names,
    // freeing a disk store made only for the call.
    template <typename Fn> auto WithDatabaseData(Fn &&fn);

    TKLDDatabaseData *FDatabaseData = nullptr;
};
