/*
 * Keeps a table's B-tree indexes in step with its rows, working from the definition list
 * FIndexDefs. A caller names an index by object id; OpenIndex looks for it in FOpenIndexList and,
 * on a miss, opens a new object from the definition. That object holds its own copy of the
 * definition, so inserts and rebuilds copy the root page back, and a field rename closes the open
 * objects. Record changes walk the whole definition list, while the FTableState of a temporary
 * definition is compared with the record manager's state to decide on a rebuild.
 */
#include "db/storage/table/index_manager.h"
#include "db/storage/common/unique_name.h"

#include "db/storage/btree/record_index.h"
#include "db/storage/table/database_data.h"
#include "db/storage/table/index_position_cache.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/table_data.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// Counts one record change on the definition. The limit is tested before the increment because
// signed overflow is undefined: 2147483646 still becomes 2147483647, and the next call throws with
// the state unchanged.
void RaiseTableState(TKLDIndexDef &Def)
{
    if (Def.FTableState == std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error("Integer overflow");
    ++Def.FTableState;
}

} // namespace

TKLDIndexManager::TKLDIndexManager(TKLDTableData &aTableData, TKLDPageManager *TempPageManager)
    : FTableData(&aTableData), FTemporaryPageManager(TempPageManager)
{
}

TKLDIndexManager::~TKLDIndexManager() = default;

void TKLDIndexManager::LoadMetadata(TKLDStream &Stream) { FIndexDefs.LoadFromStream(Stream); }
void TKLDIndexManager::SaveMetadata(TKLDStream &Stream) { FIndexDefs.SaveToStream(Stream); }
// Takes over definitions alone and builds no tree; CreateIndexesByIndexDefs does that afterwards,
// once a cursor is available.
void TKLDIndexManager::CreateIndexDefs(const TKLDIndexDefs &aIndexDefs) { FIndexDefs.Assign(aIndexDefs); }

TKLDPageManager &TKLDIndexManager::GetPageManager(const TKLDIndex &Index) const
{
    // A temporary index falls back to the table's own page manager when no temporary one was given
    // at construction.
    if (Index.IndexDef().FTemporary && FTemporaryPageManager)
        return *FTemporaryPageManager;
    return *FTableData->PageManager();
}

std::int32_t TKLDIndexManager::FindIndex(const TKLDStringList &FieldNames,
                                         const TKLDStringList &AscDescList,
                                         const TKLDStringList &CaseSensitivityList,
                                         std::int32_t SessionID,
                                         const TKLDFieldDefs &FieldDefs) const
{
    return FIndexDefs.FindIndex(FieldNames, AscDescList, CaseSensitivityList, SessionID, FieldDefs);
}

std::int32_t TKLDIndexManager::FindOrCreateIndex(TKLDStorageCursor *Cursor,
                                                 const TKLDStringList &FieldNamesList,
                                                 const TKLDStringList &AscDescList,
                                                 const TKLDStringList &CaseSensitivityList,
                                                 bool &IsCreated)
{
    const std::int32_t id = FindIndex(FieldNamesList, AscDescList, CaseSensitivityList,
                                      Cursor->SessionID(), Cursor->FFieldDefs);
    // -1 from the search means that no index gives this ordering. IsCreated is set before the
    // build, so it is already true if CreateTemporaryIndex throws.
    IsCreated = id == -1;
    if (!IsCreated)
        return id;
    return CreateTemporaryIndex(*Cursor, FieldNamesList, AscDescList, CaseSensitivityList);
}

std::int32_t TKLDIndexManager::CreateTemporaryIndex(TKLDStorageCursor &Cursor,
                                                    const TKLDStringList &FieldNamesList,
                                                    const TKLDStringList &AscDescList,
                                                    const TKLDStringList &CaseSensitivityList)
{
    TKLDIndexDef def;
    // Draws names until one is not yet in the definition list, so a look-up by name stays
    // unambiguous.
    do
        def.SetName(GenerateUniqueName("TEMPORARY_INDEX_"));
    while (FIndexDefs.GetDefByName(def.Name()));
    def.FTemporary = true;
    def.FIndexType = itBTree;
    def.AssignByNames(FieldNamesList, AscDescList, CaseSensitivityList);
    def.FSessionID = Cursor.SessionID();
    // The index is built from the rows as they are now, so it starts with the table's current
    // state. Otherwise the next SynchronizeTemporaryIndexes could take it for outdated and build
    // it a second time.
    def.FTableState = FTableData->RecordManager()->TableState();
    return CreateIndex(&Cursor, def);
}

std::unique_ptr<TKLDIndex> TKLDIndexManager::NewIndex()
{
    return std::make_unique<TKLDBTreeRecordIndex>(*this);
}

// Builds the tree for the definition at position DefNo, which is a place in the list and not an
// object id. The index object lives just for the build and does not join FOpenIndexList; a later
// OpenIndex makes a fresh one from the finished definition.
void TKLDIndexManager::BuildIndex(TKLDStorageCursor *Cursor, std::int32_t DefNo)
{
    TKLDIndexDef &def = *FIndexDefs.GetIndexDef(DefNo);
    try {
        std::unique_ptr<TKLDIndex> index = NewIndex();
        index->CreateIndex(Cursor, def);
    } catch (...) {
        // A definition whose tree could not be built must not stay in the list, since record
        // changes would then try to open and maintain it. The caller still gets the original
        // exception.
        FIndexDefs.Delete(DefNo);
        throw;
    }
}

// Gives the definition a new object id, adds a copy of it to the list and builds the tree from
// that copy. IndexDef receives its id before the build, so it keeps that id even when the build
// throws.
std::int32_t TKLDIndexManager::CreateIndex(TKLDStorageCursor *Cursor, TKLDIndexDef &IndexDef)
{
    IndexDef.FObjectID = FTableData->DatabaseData()->GetNewObjectId();
    auto copy = std::make_unique<TKLDIndexDef>();
    copy->Assign(IndexDef);
    const std::int32_t no = FIndexDefs.InternalAdd(std::move(copy));
    BuildIndex(Cursor, no);
    // The build worked on the list's copy, so what it filled in there is brought back to the
    // caller's definition.
    IndexDef.Assign(*FIndexDefs.GetIndexDef(no));
    return IndexDef.FObjectID;
}

void TKLDIndexManager::CreateIndexesByIndexDefs(TKLDStorageCursor *Cursor)
{
    // The position advances only while the list keeps its length; if the entry at i were removed,
    // the next one would have slid into its place. A failed build throws out of the loop, leaving
    // the definitions after it unbuilt.
    for (std::int32_t i = 0; i < FIndexDefs.GetCount();) {
        const std::int32_t count = FIndexDefs.GetCount();
        BuildIndex(Cursor, i);
        if (FIndexDefs.GetCount() == count)
            ++i;
    }
}

TKLDIndex *TKLDIndexManager::FindOpenIndex(std::int32_t IndexID) const
{
    for (const auto &index : FOpenIndexList)
        if (index->IndexDef().FObjectID == IndexID)
            return index.get();
    return nullptr;
}

// The reference stays valid while the list grows, because the list holds pointers and the index
// objects themselves do not move. It ends with CloseIndex for this id or with RenameField.
TKLDIndex &TKLDIndexManager::OpenIndex(std::int32_t IndexID)
{
    if (TKLDIndex *open = FindOpenIndex(IndexID))
        return *open;
    const auto *def = static_cast<const TKLDIndexDef *>(FIndexDefs.GetDefByObjectId(IndexID));
    if (!def)
        throw EKLDException(kErrIndexNotFoundInOpenIndex);
    std::unique_ptr<TKLDIndex> index = NewIndex();
    index->OpenIndex(*def);
    // Added after a successful open, so a failure leaves no half-opened index for FindOpenIndex to
    // return.
    FOpenIndexList.push_back(std::move(index));
    return *FOpenIndexList.back();
}

// The slow path of OpenDefinedIndex: it checks for the definition first, so that OpenIndex does
// not throw for an unknown id, then remembers the answer together with the definitions' stamp for
// the next look-up.
TKLDIndex *TKLDIndexManager::OpenDefinedIndexAgain(std::int32_t IndexID)
{
    const TKLDMetaObjectDef *def = FIndexDefs.GetDefByObjectId(IndexID);
    if (!def)
        return nullptr;
    TKLDIndex &index = OpenIndex(IndexID);
    FLastDefined = {IndexID, FIndexDefs.Stamp(), def, &index};
    return &index;
}

void TKLDIndexManager::CloseIndex(std::int32_t IndexID)
{
    // Forgotten whichever index is being closed, as the remembered pointer may be to the object
    // destroyed next. The cost is one slower look-up.
    FLastDefined.Index = nullptr;
    std::erase_if(FOpenIndexList, [IndexID](const std::unique_ptr<TKLDIndex> &index) {
        return index->IndexDef().FObjectID == IndexID;
    });
}

// The definition goes last because OpenIndex needs it to reach the tree. If dropping the tree
// throws, the definition is still listed.
void TKLDIndexManager::DropIndex(std::int32_t SessionID, std::int32_t IndexID)
{
    OpenIndex(IndexID).DropIndex(SessionID);
    CloseIndex(IndexID);
    FIndexDefs.Delete(FIndexDefs.GetDefNumberByObjectId(IndexID));
}

void TKLDIndexManager::DropAllIndexes(std::int32_t SessionID)
{
    // Each drop removes the first definition, so the next one moves to position 0 until the list
    // is empty.
    while (FIndexDefs.GetCount() > 0)
        DropIndex(SessionID, FIndexDefs.GetDef(0)->FObjectID);
}

void TKLDIndexManager::DropTemporaryIndexes(std::int32_t SessionID)
{
    // Runs backwards because DropIndex deletes entry i and shifts those after it. With temporary
    // entries at 0 and 2 of three, it drops 2, passes 1 and drops 0 without skipping any.
    for (std::int32_t i = FIndexDefs.GetCount() - 1; i >= 0; --i)
        if (FIndexDefs.GetIndexDef(i)->FTemporary)
            DropIndex(SessionID, FIndexDefs.GetDef(i)->FObjectID);
}

void TKLDIndexManager::EmptyIndex(std::int32_t SessionID, std::int32_t IndexID)
{
    OpenIndex(IndexID).EmptyIndex(SessionID);
    CloseIndex(IndexID);
}

void TKLDIndexManager::EmptyAllIndexes(std::int32_t SessionID)
{
    for (std::int32_t i = 0; i < FIndexDefs.GetCount(); ++i)
        EmptyIndex(SessionID, FIndexDefs.GetDef(i)->FObjectID);
}

void TKLDIndexManager::GetRecordBuffer(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo,
                                       TKLDIndexPositionCache *IndexPositionCache,
                                       std::int32_t TableState)
{
    TKLDIndex &index = OpenIndex(NavigationInfo.IndexID);
    bool gone = false;
    // A move to the first or last position does not start from a current record, so there is
    // nothing to check for having gone.
    if (!NavigationInfo.FirstPosition && !NavigationInfo.LastPosition) {
        // Without a position kept for the record, the index finds it by the
        // key in its stored bytes.
        TKLDBaseRecordManager &records = *FTableData->RecordManager();
        gone = IndexPositionCache && IndexPositionCache->IsValidFor(index.IndexDef().FObjectID,
                                                                    NavigationInfo.RecordID, TableState)
                   ? records.IsCurrentRecordGone(SessionID, NavigationInfo)
                   : records.ReadCurrentRecordIsGone(SessionID, NavigationInfo);
    }
    if (gone)
        index.GetClosestRecordBuffer(SessionID, NavigationInfo, IndexPositionCache, TableState);
    else
        index.GetRecordBuffer(SessionID, NavigationInfo, IndexPositionCache, TableState);
}

// Adds the cursor's record to every index in list order. An exception part way leaves the indexes
// before it already updated, with their states raised.
void TKLDIndexManager::InsertRecord(TKLDStorageCursor &Cursor)
{
    for (std::int32_t i = 0; i < FIndexDefs.GetCount(); ++i) {
        TKLDIndexDef &def = *FIndexDefs.GetIndexDef(i);
        TKLDIndex &index = OpenIndex(def.FObjectID);
        index.InsertRecord(Cursor);
        RaiseTableState(def);
        // An insert can give the tree a new root, which the open index records in its own copy.
        // Without this line SaveMetadata would store the old root page.
        def.FRootPageNo = index.IndexDef().FRootPageNo;
    }
}

void TKLDIndexManager::UpdateRecord(TKLDStorageCursor &Cursor, bool BeforeNewRecordIsStored)
{
    for (std::int32_t i = 0; i < FIndexDefs.GetCount(); ++i) {
        TKLDIndexDef &def = *FIndexDefs.GetIndexDef(i);
        OpenIndex(def.FObjectID).UpdateRecord(Cursor, BeforeNewRecordIsStored);
        // An update may come in two calls, before and after the new record is stored, and counts
        // once. From state 7 the first call leaves 7 and the second makes it 8.
        if (!BeforeNewRecordIsStored)
            RaiseTableState(def);
    }
}

void TKLDIndexManager::DeleteRecord(TKLDStorageCursor &Cursor)
{
    // The stored row is read only for the keys it leaves.
    if (FIndexDefs.GetCount() == 0)
        return;
    TKLDNavigationInfo current;
    current.GetRecordMode = grmCurrent;
    current.RecordID = Cursor.CurrentRecordID;
    const std::int32_t size = FTableData->FieldManager()->MemoryRecordBufferSize();
    // Asks for at least one byte, so a record size of 0 does not become an empty allocation.
    TKLDKeyBuffer row(MemoryManager().AllocMemAs<std::uint8_t>(std::max(size, 1)));
    current.RecordBuffer = row.get();
    FTableData->RecordManager()->GetRecordBuffer(Cursor.SessionID(), current);
    if (current.GetRecordResult == grrError)
        return;
    for (std::int32_t i = 0; i < FIndexDefs.GetCount(); ++i) {
        TKLDIndexDef &def = *FIndexDefs.GetIndexDef(i);
        OpenIndex(def.FObjectID).DeleteRecord(Cursor);
        RaiseTableState(def);
    }
}

void TKLDIndexManager::SynchronizeTemporaryIndexes(TKLDStorageCursor *Cursor, bool &IsChanged)
{
    IsChanged = false;
    // The flag turns away a nested call made while a rebuild is running, which would otherwise
    // start the same rebuild again. Such a call reports no change.
    if (FSynchronizingTemporaryIndexes || !Cursor)
        return;
    const std::int32_t state = FTableData->RecordManager()->TableState();
    for (std::int32_t i = 0; i < FIndexDefs.GetCount(); ++i) {
        TKLDIndexDef &def = *FIndexDefs.GetIndexDef(i);
        if (!def.FTemporary || def.FTableState == state)
            continue;
        FSynchronizingTemporaryIndexes = true;
        try {
            TKLDIndex &index = OpenIndex(def.FObjectID);
            index.RebuildTemporaryIndex(*Cursor);
            def.FRootPageNo = index.IndexDef().FRootPageNo;
        } catch (...) {
            // Cleared on failure too, or every later call would return at once. The definition
            // keeps its old state, so the next call tries this index again.
            FSynchronizingTemporaryIndexes = false;
            throw;
        }
        FSynchronizingTemporaryIndexes = false;
        def.FTableState = state;
        IsChanged = true;
    }
}

void TKLDIndexManager::RenameField(std::string_view FieldName, std::string_view NewFieldName)
{
    // Names are compared without regard to case under code page 1252, while the new name is stored
    // exactly as given.
    const std::string from = platform::LowerCaseCp1252(FieldName);
    for (std::int32_t i = 0; i < FIndexDefs.GetCount(); ++i)
        for (TKLDIndexColumn &column : FIndexDefs.GetIndexDef(i)->FIndexColumns)
            if (platform::LowerCaseCp1252(column.FFieldName) == from)
                column.FFieldName = std::string(NewFieldName);
    // Open indexes keep their own copies of the definitions.
    FOpenIndexList.clear();
    FLastDefined.Index = nullptr;
}
