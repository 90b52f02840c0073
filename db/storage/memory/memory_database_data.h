#pragma once
// The built-in "MEMORY" database: tables that live in process memory only and
// never touch a file, shared by every session of the process, all with
// session number 0 (so every session sees the same rows at once).

#include "db/storage/table/database_data.h"

#include <cstdint>

class TKLDMemoryDatabaseData : public TKLDDatabaseData {
public:
    TKLDMemoryDatabaseData();

    // A new memory table named after the cursor's table.
    TKLDTableData *CreateTableData(TKLDStorageCursor &Cursor) override;
    std::int32_t GetNewObjectId() override;

private:
    std::int32_t FLastObjectID = 0;
};

// The process's one "MEMORY" database, made on first use (the access layer
// lists it among the open databases at start-up) and kept until the process ends.
TKLDMemoryDatabaseData &BuiltInMemoryDatabase();
