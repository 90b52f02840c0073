#pragma once
// A cursor's position held for a scope: when the scope ends the cursor goes
// back there, unless Keep was called, and the saved block is freed. With
// RecordBufferToo the record buffer the cursor pointed at goes back as well.

#include "db/storage/table/storage_cursor.h"

class TKLDSavedPosition {
public:
    explicit TKLDSavedPosition(TKLDStorageCursor &Cursor, bool RecordBufferToo = false)
        : FCursor(Cursor), FPosition(Cursor.SavePosition()),
          FBuffer(RecordBufferToo ? Cursor.FCurrentRecordBuffer : nullptr), FRecordBufferToo(RecordBufferToo)
    {
    }
    TKLDSavedPosition(const TKLDSavedPosition &) = delete;
    TKLDSavedPosition &operator=(const TKLDSavedPosition &) = delete;
    ~TKLDSavedPosition()
    {
        if (!FKeep)
            Restore();
        FCursor.FreePosition(FPosition);
    }

    // Back to the saved position now; the scope goes on.
    void Restore()
    {
        FCursor.RestorePosition(FPosition);
        if (FRecordBufferToo)
            FCursor.FCurrentRecordBuffer = FBuffer;
    }
    // The cursor stays where the scope leaves it.
    void Keep() { FKeep = true; }

private:
    TKLDStorageCursor &FCursor;
    void *FPosition;
    unsigned char *FBuffer;
    bool FRecordBufferToo;
    bool FKeep = false;
};
