#include "db/access/database_data_list.h"

#include "db/storage/table/database_data.h"
#include "db/storage/memory/memory_database_data.h"
#include "db/storage/temporary/temporary_database_data.h"

#include <algorithm>

TKLDDatabaseDataList::TKLDDatabaseDataList()
{
    // The storage engine's own "MEMORY" is made here, before the list, so it
    // outlives it at exit.
    FItems.push_back(&BuiltInMemoryDatabase());
    Add(std::make_unique<TKLDTemporaryDatabaseData>());
}

TKLDDatabaseDataList::~TKLDDatabaseDataList()
{
    const std::lock_guard lock(FLock);
    // Last opened, first closed.
    while (!FOwned.empty())
        FOwned.pop_back();
}

TKLDDatabaseData *TKLDDatabaseDataList::Add(std::unique_ptr<TKLDDatabaseData> DatabaseData)
{
    const std::lock_guard lock(FLock);
    FItems.push_back(DatabaseData.get());
    FOwned.push_back(std::move(DatabaseData));
    return FItems.back();
}

void TKLDDatabaseDataList::Remove(const TKLDDatabaseData *DatabaseData)
{
    std::unique_ptr<TKLDDatabaseData> removed;
    const std::lock_guard lock(FLock);
    const auto owned = std::find_if(FOwned.begin(), FOwned.end(),
                                    [&](const auto &d) { return d.get() == DatabaseData; });
    // The built-in stores stay for the whole process.
    if (owned == FOwned.end() || !DatabaseData->IsDatabaseFile())
        return;
    removed = std::move(*owned);
    FOwned.erase(owned);
    FItems.erase(std::find(FItems.begin(), FItems.end(), DatabaseData));
}

bool TKLDDatabaseDataList::Contains(const TKLDDatabaseData *DatabaseData) const
{
    const std::lock_guard lock(FLock);
    return std::find(FItems.begin(), FItems.end(), DatabaseData) != FItems.end();
}

std::vector<TKLDDatabaseData *> TKLDDatabaseDataList::Items() const
{
    const std::lock_guard lock(FLock);
    return FItems;
}

TKLDDatabaseDataList &DatabaseDataList()
{
    static TKLDDatabaseDataList list;
    return list;
}
