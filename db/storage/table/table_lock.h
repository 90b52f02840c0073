#pragma once
// Holds a table's database lock for a scope.

#include "db/storage/table/table_data.h"

class TKLDTableLock {
public:
    explicit TKLDTableLock(TKLDTableData &Table) : FTable(Table) { FTable.Lock(); }
    TKLDTableLock(const TKLDTableLock &) = delete;
    TKLDTableLock &operator=(const TKLDTableLock &) = delete;
    ~TKLDTableLock() { FTable.Unlock(); }

private:
    TKLDTableData &FTable;
};
