#include "db/storage/temporary/temporary_database_data.h"

#include "db/storage/table/storage_cursor.h"
#include "db/storage/temporary/temporary_table_data.h"

#include <mutex>

TKLDTemporaryDatabaseData::TKLDTemporaryDatabaseData() { SetDatabaseName("TEMP"); }

TKLDTableData *TKLDTemporaryDatabaseData::CreateTableData(TKLDStorageCursor &Cursor)
{
    auto table = std::make_unique<TKLDTemporaryTableData>(this, 10, 1000);
    table->SetTableName(Cursor.FTableName);
    return AddTableData(std::move(table));
}

std::int32_t TKLDTemporaryDatabaseData::GetNewObjectId()
{
    const std::lock_guard lock(FCSect);
    return ++FLastObjectID;
}
