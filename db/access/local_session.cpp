#include "db/access/local_session.h"

#include "db/access/database_data_list.h"
#include "db/sql/sql_services.h"
#include "db/storage/table/database_data.h"
#include "db/storage/disk/disk_database_data.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/same_text.h"

#include <memory>
#include <mutex>

namespace {

constexpr std::string_view MemoryDatabaseName = "MEMORY";
constexpr std::string_view TemporaryDatabaseName = "TEMP";

} // namespace

TKLDLocalSession::TKLDLocalSession()
{
    static std::once_flag installed;
    std::call_once(installed, InstallSqlServices);
}

TKLDLocalSession::~TKLDLocalSession()
{
    // A destructor cannot report: the database component disconnects first,
    // this only makes sure no store keeps a pointer to a freed session.
    try {
        ReleaseKept();
        SetConnected(false);
    } catch (...) {
        FDatabaseData = nullptr;
    }
}

void TKLDLocalSession::SetConnected(bool Value)
{
    if (Value == GetConnected())
        return;
    if (Value)
        Connect();
    else
        Disconnect();
}

void TKLDLocalSession::Connect()
{
    TKLDDatabaseDataList &list = DatabaseDataList();
    const TKLDDatabaseDataListLock lock(list);
    FDatabaseData = GetDatabaseData();
    try {
        FDatabaseData->ConnectSession(*this);
    } catch (...) {
        // A store made for this connection and left without any is freed.
        TKLDDatabaseData *store = FDatabaseData;
        FDatabaseData = nullptr;
        if (store->IsDatabaseFile() && store->SessionList().empty())
            list.Remove(store);
        throw;
    }
    FReadOnly = FDatabaseData->FReadOnly;
    if (TKLDDiskDatabaseData *disk = DiskDatabaseData()) {
        FRepairNeeded = disk->RepairNeeded();
        // Refuses a second connection that names an open file with another
        // password; a wrong password on the first opening fails in the store.
        if (disk->Encrypted() && !disk->Password().Password.empty() &&
            FPassword.Password != disk->Password().Password)
            throw EKLDException(kErrDatabasePasswordInvalid);
        FPassword = disk->Password();
        FPageSize = disk->FPageSize;
        FPageCountInExtent = disk->FPageCountInExtent;
        FMaxSessionCount = disk->FMaxSessionCount;
    }
}

void TKLDLocalSession::Disconnect()
{
    ReleaseKept();
    TKLDDatabaseDataList &list = DatabaseDataList();
    const TKLDDatabaseDataListLock lock(list);
    TKLDDatabaseData *store = FDatabaseData;
    store->DisconnectSession(*this);
    FDatabaseData = nullptr;
    if (store->IsDatabaseFile() && store->SessionList().empty())
        list.Remove(store);
}

TKLDDiskDatabaseData *TKLDLocalSession::DiskDatabaseData() const
{
    // Password, page geometry, repair state and truncation belong to a
    // database file alone; the built-in stores have none of them.
    return FDatabaseData && FDatabaseData->IsDatabaseFile() ? static_cast<TKLDDiskDatabaseData *>(FDatabaseData)
                                                            : nullptr;
}

bool TKLDLocalSession::GetSuppressDBHeaderErrors() const
{
    const TKLDDiskDatabaseData *disk = DiskDatabaseData();
    return disk && disk->GetSuppressDBHeaderErrors();
}

void TKLDLocalSession::SetSuppressDBHeaderErrors(bool Value)
{
    if (TKLDDiskDatabaseData *disk = DiskDatabaseData())
        disk->SetSuppressDBHeaderErrors(Value);
}

void TKLDLocalSession::CreateDatabase()
{
    TKLDDatabaseDataList &list = DatabaseDataList();
    const TKLDDatabaseDataListLock lock(list);
    if (FindDatabaseData())
        throw EKLDException(kErrCannotCreateDatabase);
    TKLDDatabaseData *store = NewDiskDatabaseData();
    struct Freeing {
        TKLDDatabaseDataList &List;
        TKLDDatabaseData *Store;
        ~Freeing() { List.Remove(Store); }
    } freeing{list, store};
    store->CreateDatabase();
}

template <typename Fn> auto TKLDLocalSession::WithDatabaseData(Fn &&fn)
{
    if (FDatabaseData)
        return fn(*FDatabaseData);
    TKLDDatabaseDataList &list = DatabaseDataList();
    const TKLDDatabaseDataListLock lock(list);
    TKLDDatabaseData *store = GetDatabaseData();
    struct Freeing {
        TKLDDatabaseDataList &List;
        TKLDDatabaseData *Store;
        ~Freeing()
        {
            if (Store->IsDatabaseFile() && Store->SessionList().empty())
                List.Remove(Store);
        }
    } freeing{list, store};
    return fn(*store);
}

void TKLDLocalSession::GetTablesList(std::vector<std::string> &List)
{
    WithDatabaseData([&](TKLDDatabaseData &store) { store.GetTablesList(List); });
}

bool TKLDLocalSession::TableExists(std::string_view TableName)
{
    return WithDatabaseData([&](TKLDDatabaseData &store) { return store.TableExists(TableName); });
}

void TKLDLocalSession::RequireTransaction() const
{
    if (!FInTransaction)
        throw EKLDException(kErrDatabaseNotWithinTransaction);
}

void TKLDLocalSession::Commit(bool DoFlushBuffers)
{
    RequireTransaction();
    ReleaseKept();
    if (FDatabaseData)
        FDatabaseData->Commit(FSessionID, DoFlushBuffers);
    FInTransaction = false;
}

void TKLDLocalSession::Rollback()
{
    RequireTransaction();
    ReleaseKept();
    if (FDatabaseData)
        FDatabaseData->Rollback(FSessionID);
    FInTransaction = false;
}

void TKLDLocalSession::FlushBuffers()
{
    if (FDatabaseData)
        FDatabaseData->FlushBuffers();
}

void TKLDLocalSession::TruncateDatabase()
{
    if (TKLDDiskDatabaseData *disk = DiskDatabaseData())
        disk->TruncateDatabase();
}

std::int32_t TKLDLocalSession::GetDBFileConnectionsCount()
{
    TKLDDiskDatabaseData *disk = DiskDatabaseData();
    return disk ? disk->GetDBFileConnectionsCount() : 0;
}

bool TKLDLocalSession::MatchesDatabaseData(const TKLDDatabaseData &DatabaseData) const
{
    if (FDatabaseName == MemoryDatabaseName)
        return SameText(DatabaseData.DatabaseName(), MemoryDatabaseName);
    if (FDatabaseName == TemporaryDatabaseName)
        return SameText(DatabaseData.DatabaseName(), TemporaryDatabaseName);
    // File names compare exactly: on this system two spellings are two files.
    return DatabaseData.IsDatabaseFile() && DatabaseData.DatabaseName() == FDatabaseFileName &&
           SameText(DatabaseData.FSessionName, FSessionName);
}

TKLDDatabaseData *TKLDLocalSession::FindDatabaseData() const
{
    const TKLDDatabaseDataListLock lock(DatabaseDataList());
    for (TKLDDatabaseData *store : DatabaseDataList().Items())
        if (MatchesDatabaseData(*store))
            return store;
    return nullptr;
}

TKLDDatabaseData *TKLDLocalSession::NewDiskDatabaseData() const
{
    auto store = std::make_unique<TKLDDiskDatabaseData>();
    store->SetDatabaseName(FDatabaseFileName);
    store->FReadOnly = FReadOnly;
    store->FExclusive = FExclusive;
    store->FMaxSessionCount = FMaxSessionCount;
    store->FPassword = FPassword;
    store->FPageSize = FPageSize;
    store->FPageCountInExtent = FPageCountInExtent;
    store->FSessionName = FSessionName;
    return DatabaseDataList().Add(std::move(store));
}

TKLDDatabaseData *TKLDLocalSession::GetDatabaseData() const
{
    const TKLDDatabaseDataListLock lock(DatabaseDataList());
    if (TKLDDatabaseData *store = FindDatabaseData())
        return store;
    return NewDiskDatabaseData();
}
