#pragma once
// The table-data section of a cursor, held for a scope: a whole statement of
// the query processor, or a table's maintenance, and released on every way
// out.

#include "db/access/cursor.h"

class TTableDataLock {
public:
    explicit TTableDataLock(TKLDCursor &Cursor) : FCursor(Cursor) { FCursor.LockTableData(); }
    TTableDataLock(const TTableDataLock &) = delete;
    TTableDataLock &operator=(const TTableDataLock &) = delete;
    ~TTableDataLock() { FCursor.UnlockTableData(); }

private:
    TKLDCursor &FCursor;
};
