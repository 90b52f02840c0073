#pragma once
// The index manager of one table: the table's index definitions, stored and
// session-private temporary ones, the index objects opened on demand and kept
// open, building, dropping and emptying indexes, the upkeep of every index on
// record changes, finding or building an index for a requested ordering, and
// the lazy rebuild of temporary indexes that have fallen behind the table.
// Every index is a B-tree; temporary ones keep their pages in the temporary
// page manager given at creation.

#include "db/storage/table/base_index_manager.h"
#include "db/storage/table/index.h"
#include "db/storage/table/navigation.h"

#include <cstdint>
#include <memory>
#include <vector>

class TKLDIndexPositionCache;
class TKLDPageManager;
class TKLDTableData;

class TKLDIndexManager : public TKLDBaseIndexManager {
public:
    TKLDIndexManager(TKLDTableData &aTableData, TKLDPageManager *TempPageManager);
    ~TKLDIndexManager() override;

    TKLDIndexDefs &IndexDefs() override { return FIndexDefs; }
    TKLDIndexManager *AsIndexManager() override { return this; }
    void LoadMetadata(TKLDStream &Stream) override;
    void SaveMetadata(TKLDStream &Stream) override;
    void CreateIndexDefs(const TKLDIndexDefs &aIndexDefs) override;

    TKLDPageManager &GetPageManager(const TKLDIndex &Index) const;
    TKLDTableData &TableData() const { return *FTableData; }

    std::int32_t FindIndex(const TKLDStringList &FieldNames, const TKLDStringList &AscDescList,
                           const TKLDStringList &CaseSensitivityList, std::int32_t SessionID,
                           const TKLDFieldDefs &FieldDefs) const;
    std::int32_t FindOrCreateIndex(TKLDStorageCursor *Cursor, const TKLDStringList &FieldNamesList,
                                   const TKLDStringList &AscDescList,
                                   const TKLDStringList &CaseSensitivityList,
                                   bool &IsCreated) override;
    std::int32_t CreateTemporaryIndex(TKLDStorageCursor &Cursor,
                                      const TKLDStringList &FieldNamesList,
                                      const TKLDStringList &AscDescList,
                                      const TKLDStringList &CaseSensitivityList);
    std::int32_t CreateIndex(TKLDStorageCursor *Cursor, TKLDIndexDef &IndexDef) override;
    void CreateIndexesByIndexDefs(TKLDStorageCursor *Cursor);

    TKLDIndex *FindOpenIndex(std::int32_t IndexID) const;
    // The open index, opened now when needed; 20018 without a definition.
    TKLDIndex &OpenIndex(std::int32_t IndexID);
    // As OpenIndex, but nullptr without a definition rather than 20018.
    TKLDIndex *OpenDefinedIndex(std::int32_t IndexID)
    {
        const auto &last = FLastDefined;
        if (last.Index && last.ID == IndexID && last.DefsStamp == FIndexDefs.Stamp() && last.Def->FObjectID == IndexID)
            return last.Index;
        return OpenDefinedIndexAgain(IndexID);
    }
    void CloseIndex(std::int32_t IndexID);
    int CompareRecordBuffersByIndex(std::int32_t IndexID, const std::uint8_t *Buffer1, const std::uint8_t *Buffer2,
                                    std::int32_t IndexFieldCount) override
    {
        return OpenIndex(IndexID).CompareRecordBuffersByIndex(Buffer1, Buffer2, IndexFieldCount);
    }

    void DropIndex(std::int32_t SessionID, std::int32_t IndexID) override;
    void DropAllIndexes(std::int32_t SessionID);
    void DropTemporaryIndexes(std::int32_t SessionID);
    void EmptyIndex(std::int32_t SessionID, std::int32_t IndexID) override;
    void EmptyAllIndexes(std::int32_t SessionID) override;

    // Index navigation; a current record that is gone continues from where it stood.
    void GetRecordBuffer(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo,
                         TKLDIndexPositionCache *IndexPositionCache, std::int32_t TableState);

    void InsertRecord(TKLDStorageCursor &Cursor);
    void UpdateRecord(TKLDStorageCursor &Cursor, bool BeforeNewRecordIsStored);
    void DeleteRecord(TKLDStorageCursor &Cursor);

    void SynchronizeTemporaryIndexes(TKLDStorageCursor *Cursor, bool &IsChanged) override;
    void RenameField(std::string_view FieldName, std::string_view NewFieldName) override;

private:
    std::unique_ptr<TKLDIndex> NewIndex();
    TKLDIndex *OpenDefinedIndexAgain(std::int32_t IndexID);
    void BuildIndex(TKLDStorageCursor *Cursor, std::int32_t DefNo);

    TKLDTableData *FTableData;
    TKLDIndexDefs FIndexDefs;
    std::vector<std::unique_ptr<TKLDIndex>> FOpenIndexList;
    // OpenDefinedIndex's last answer: a look-up per row asks for one index
    // again and again. It holds while the definitions keep their stamp (so
    // Def is still theirs), Def keeps its id and the open list keeps Index
    // (open indexes keep their own definitions, ids included).
    struct {
        std::int32_t ID = -1;
        std::uint64_t DefsStamp = 0;
        const TKLDMetaObjectDef *Def = nullptr;
        TKLDIndex *Index = nullptr;
    } FLastDefined;
    TKLDPageManager *FTemporaryPageManager;
    bool FSynchronizingTemporaryIndexes = false;
};
