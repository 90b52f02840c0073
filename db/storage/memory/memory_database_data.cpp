/*
 * Builds memory tables and passes their ownership to the base class through AddTableData, and
 * numbers new objects from one counter for the whole process.
 */
#include "db/storage/memory/memory_database_data.h"

#include "db/storage/memory/memory_table_data.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/storage_cursor.h"

#include <mutex>

TKLDMemoryDatabaseData::TKLDMemoryDatabaseData() { SetDatabaseName("MEMORY"); }

TKLDTableData *TKLDMemoryDatabaseData::CreateTableData(TKLDStorageCursor &Cursor)
{
    auto table = std::make_unique<TKLDMemoryTableData>(this, 1000);
    table->SetTableName(Cursor.FTableName);
    return AddTableData(std::move(table));
}

// The increment comes before the return, so the first id is 1, and the lock keeps two sessions
// from drawing the same one.
std::int32_t TKLDMemoryDatabaseData::GetNewObjectId()
{
    const std::lock_guard lock(FCSect);
    return ++FLastObjectID;
}

TKLDMemoryDatabaseData &BuiltInMemoryDatabase()
{
    // The allocator is made first so that it outlives the tables at exit.
    MemoryManager();
    static TKLDMemoryDatabaseData database;
    return database;
}
