#pragma once
// The built-in "TEMP" database: the temporary tables of every session of the
// process, all with session number 0.

#include "db/storage/table/database_data.h"

#include <cstdint>

class TKLDTemporaryDatabaseData : public TKLDDatabaseData {
public:
    TKLDTemporaryDatabaseData();

    // A new temporary table named after the cursor's table.
    TKLDTableData *CreateTableData(TKLDStorageCursor &Cursor) override;
    std::int32_t GetNewObjectId() override;

private:
    std::int32_t FLastObjectID = 0;
};
