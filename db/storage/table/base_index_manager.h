#pragma once
// What a table data needs of its index manager: the table's index
// definitions, stored and session-private, and the index operations it
// forwards. The B-tree index manager implements it.

#include "db/storage/schema/index_defs.h"

#include <cstdint>
#include <string_view>

class TKLDFieldDefs;
class TKLDIndexManager;
class TKLDStorageCursor;
class TKLDStream;

class TKLDBaseIndexManager {
public:
    TKLDBaseIndexManager() = default;
    TKLDBaseIndexManager(const TKLDBaseIndexManager &) = delete;
    TKLDBaseIndexManager &operator=(const TKLDBaseIndexManager &) = delete;
    virtual ~TKLDBaseIndexManager() = default;

    virtual TKLDIndexDefs &IndexDefs() = 0;
    // The B-tree index manager this is, or nullptr: asked at every index
    // search, cheaper than a cast.
    virtual TKLDIndexManager *AsIndexManager() { return nullptr; }
    virtual void LoadMetadata(TKLDStream &Stream) = 0;
    virtual void SaveMetadata(TKLDStream &Stream) = 0;
    // Takes copies of the definitions of a table being created.
    virtual void CreateIndexDefs(const TKLDIndexDefs &aIndexDefs) = 0;

    // The object id of an index serving the ordering, creating a temporary
    // one when none does (IsCreated tells which).
    virtual std::int32_t FindOrCreateIndex(TKLDStorageCursor *Cursor, const TKLDStringList &FieldNamesList,
                                           const TKLDStringList &AscDescList,
                                           const TKLDStringList &CaseSensitivityList,
                                           bool &IsCreated) = 0;
    // Gives IndexDef a new object id, records it and builds the index.
    virtual std::int32_t CreateIndex(TKLDStorageCursor *Cursor, TKLDIndexDef &IndexDef) = 0;
    virtual void DropIndex(std::int32_t SessionID, std::int32_t IndexID) = 0;
    virtual void EmptyIndex(std::int32_t SessionID, std::int32_t IndexID) = 0;
    virtual void EmptyAllIndexes(std::int32_t SessionID) = 0;
    virtual void SynchronizeTemporaryIndexes(TKLDStorageCursor *Cursor, bool &IsChanged) = 0;
    // Every index column of that field takes the new name.
    virtual void RenameField(std::string_view FieldName, std::string_view NewFieldName) = 0;
    // The order of two record buffers by the first IndexFieldCount columns of
    // index IndexID; 0 from a manager that cannot order them.
    virtual int CompareRecordBuffersByIndex(std::int32_t, const std::uint8_t *, const std::uint8_t *,
                                            std::int32_t)
    {
        return 0;
    }

    // A scope in which the table's indexes are only read (one search of a
    // cursor: its plan's estimates, then its scan): the indexes may keep
    // where their searches by key ended and answer the same search again
    // from it. Scopes nest; each outermost one starts with nothing kept.
    void BeginReadOnlySearches()
    {
        if (FReadOnlySearchDepth++ == 0)
            ++FReadOnlySearchScope;
    }
    void EndReadOnlySearches() { --FReadOnlySearchDepth; }
    // The current outermost scope, 0 outside any.
    std::uint64_t ReadOnlySearchScope() const
    {
        return FReadOnlySearchDepth > 0 ? FReadOnlySearchScope : 0;
    }

private:
    std::int32_t FReadOnlySearchDepth = 0;
    std::uint64_t FReadOnlySearchScope = 0;
};
