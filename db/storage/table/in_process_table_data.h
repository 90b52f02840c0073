#pragma once
// What the tables of the "MEMORY" and "TEMP" databases do alike: their
// managers live in this process only, their page store is their own, and
// every change outside a transaction is committed when the operation ends.

#include "db/storage/table/table_data.h"

#include <cstdint>

struct TKLDPartialTemporaryBLOBDescriptor;

class TKLDInProcessTableData : public TKLDTableData {
public:
    using TKLDTableData::TKLDTableData;

    void CreateFieldManager(TKLDFieldDefs &FieldDefs) override;
    // Temporary indexes live in the same page store.
    void CreateIndexManager(TKLDIndexDefs &IndexDefs) override;
    void CreateConstraintManager(TKLDConstraintDefs &ConstraintDefs) override;

    // Frees this object afterwards, unless in design mode with cursors open.
    void DeleteTable(TKLDStorageCursor *Cursor, bool DesignMode) override;
    void EmptyTable(TKLDStorageCursor *Cursor) override;
    void OpenTable(TKLDStorageCursor &Cursor) override;
    void AddIndex(TKLDIndexDef &IndexDef, TKLDStorageCursor &Cursor) override;
    void DeleteIndex(std::int32_t IndexID, TKLDStorageCursor *Cursor) override;

    std::int64_t GetRecordBitmapSize(std::int32_t SessionID) override;

    // A BLOB between tables without decompressing it; Data is an engine
    // buffer, nil for a NULL field, freed by FreeDirectBlobData.
    virtual void GetDirectBlobData(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                   const unsigned char *RecordBuffer,
                                   TKLDPartialTemporaryBLOBDescriptor &Descriptor, void *&Data) = 0;
    virtual void SetDirectBlobData(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                   const TKLDPartialTemporaryBLOBDescriptor &Descriptor, const void *Data) = 0;
    // Frees what GetDirectBlobData handed out.
    void FreeDirectBlobData(void *&Data);
    // The same through the current record buffer; the engine buffer is freed
    // with the handle.
    bool GetDirectBlob(TKLDStorageCursor &Cursor, std::int32_t FieldNo, TKLDDirectBlob &Blob) override;
    bool SetDirectBlob(TKLDStorageCursor &Cursor, std::int32_t FieldNo, const TKLDDirectBlob &Blob) override;

protected:
    // For the destructors of the engines, while their page store is still
    // there: empties the table, drops its indexes, commits every session's
    // pages and frees the managers that use the store.
    void ReleaseManagers();
};
