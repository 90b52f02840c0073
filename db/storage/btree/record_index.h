#pragma once
// The B-tree table index: one entry per row, the row's short key with its
// record id as reference, so equal keys stand in record-id order. It serves
// every index of every table of the three engines: building and dropping,
// upkeep on row changes, uniqueness, ordered navigation, record numbers in
// index order, DISTINCT, range scans and range estimates.

#include "db/storage/btree/btree_page.h"
#include "db/storage/common/native_errors.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/btree/key_ref.h"
#include "db/storage/table/index.h"
#include "db/storage/table/navigation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TKLDPageManager;
class TKLDTableData;

class TKLDBTreeRecordIndex : public TKLDIndex, private TKLDKeyRecordSource {
public:
    explicit TKLDBTreeRecordIndex(TKLDIndexManager &aIndexManager);

    void CreateIndex(TKLDStorageCursor *Cursor, TKLDIndexDef &aIndexDef) override;
    void DropIndex(std::int32_t SessionID) override;
    void EmptyIndex(std::int32_t SessionID) override;
    void OpenIndex(const TKLDIndexDef &aIndexDef) override;
    void RebuildTemporaryIndex(TKLDStorageCursor &Cursor) override;
    void GetRecordBuffer(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo,
                         TKLDIndexPositionCache *IndexPositionCache,
                         std::int32_t TableState) override;
    void GetClosestRecordBuffer(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo,
                                TKLDIndexPositionCache *IndexPositionCache,
                                std::int32_t TableState) override;
    bool GetIndexPosition(std::int32_t SessionID, const TKLDPageItemID &RecordID,
                          const std::uint8_t *RecordBuffer, TKLDKeyPath *IndexPosition) override;
    int CompareRecordPositionsInIndex(const TKLDKeyPath *RecordPosition1,
                                      const TKLDKeyPath *RecordPosition2) override;
    // 1-based; -1 when the row is not in the index.
    std::int64_t GetRecNoByRecordID(std::int32_t SessionID, const TKLDPageItemID &RecordID,
                                    const std::uint8_t *RecordBuffer) override;
    TKLDPageItemID GetRecordIDByRecNo(std::int32_t SessionID, std::int64_t RecNo) override;
    void ApplyDistinctToRecordBitmap(std::int32_t SessionID, TKLDIndexRecordVisibility *Bitmap,
                                     std::int32_t DistinctFieldCount) override;
    bool FindRecord(std::int32_t SessionID, bool Restart, bool GoForward,
                    const TKLDScanSearchCondition *StartScanCondition,
                    const TKLDScanSearchCondition *EndScanCondition,
                    const std::uint8_t *RecordBuffer, TKLDPageItemID &RecordID,
                    TKLDIndexSearchInfo *SearchInfo) override;
    std::int64_t CountRange(std::int32_t SessionID, const TKLDScanSearchCondition &Start,
                            const TKLDScanSearchCondition *End) override;
    int CompareRecordBuffersByIndex(const std::uint8_t *Buffer1, const std::uint8_t *Buffer2,
                                    std::int32_t IndexFieldCount) override;
    int CompareConditions(const TKLDScanSearchCondition &Condition1,
                          const TKLDScanSearchCondition &Condition2) override;
    bool IsUniqueKeyEquality(const TKLDScanSearchCondition &Condition) const override;
    // In the leaf the last search ended in, as FindByCondition searches it.
    std::optional<TKLDPageItemID> FindUniqueKeyNearby(std::int32_t SessionID,
                                                      const TKLDScanSearchCondition &Equality) override;
    // In the same leaf, read entry after entry.
    bool FindRangeNearby(std::int32_t SessionID, const TKLDScanSearchCondition &Start,
                         const TKLDScanSearchCondition &End, std::vector<TKLDPageItemID> &Ids) override;
    std::int64_t GetApproxRangeRecordCount(std::int32_t SessionID, std::int64_t TableRecordCount,
                                           const TKLDScanSearchCondition &RangeCondition1,
                                           const TKLDScanSearchCondition &RangeCondition2) override;
    bool CanInsertRecord(std::int32_t SessionID, const std::uint8_t *RecordBuffer) override;
    bool CanUpdateRecord(std::int32_t SessionID, const std::uint8_t *OldRecordBuffer,
                         const std::uint8_t *NewRecordBuffer) override;
    void InsertRecord(TKLDStorageCursor &Cursor) override;
    void DeleteRecord(TKLDStorageCursor &Cursor) override;
    void UpdateRecord(TKLDStorageCursor &Cursor, bool BeforeNewRecordIsStored) override;
    std::int32_t GetMaxEntriesPerPage() override;
    void GetRecordIDByIndexPosition(std::int32_t SessionID, const TKLDKeyPath &IndexPos,
                                    TKLDPageItemID &RecordID) override;

    // A consistency check of the whole tree that the engine never runs itself.
    void CheckIntegrity(std::int32_t SessionID);

    TKLDRecordKeyRef FKeyRef;

private:
    std::int32_t RecordBufferSize() const override;
    bool ReadRecord(std::int32_t SessionID, const TKLDPageItemID &RecordID,
                    std::uint8_t *Buffer) override;

    TKLDTableData &TableData() const;
    TKLDPageManager &PageManager() const;
    void BuildKeyRef();
    // Fills the empty tree with every row of the table, sorted first (by
    // their sort keys where the rows have them), so that each entry is
    // appended to the last leaf rather than searched for from the root.
    void InsertSorted(std::int32_t SessionID);
    TKLDBTreePageRef Root(std::int32_t SessionID, const TKLDNativeError &NoRootError) const;
    bool FirstPosition(std::int32_t SessionID, TKLDKeyPath &Path, const TKLDNativeError &NoRootError);
    bool LastPosition(std::int32_t SessionID, TKLDKeyPath &Path, const TKLDNativeError &NoRootError);
    bool MoveNext(std::int32_t SessionID, TKLDKeyPath &Path);
    bool MovePrior(std::int32_t SessionID, TKLDKeyPath &Path);
    TKLDPageItemID RecordIDAt(std::int32_t SessionID, const TKLDKeyPath &Path);
    // First (or last) entry matching the condition, compared over its
    // leading columns and, for texts, as a prefix when PartialCompare is set.
    // A range estimate remembers what it found; a range scan reuses it.
    // FoundRecordID takes the found entry's record ID when its leaf was read
    // on the way, and is left empty otherwise. TryNearby false: the leaf the
    // last search ended in was just searched for Condition in vain.
    enum FoundPositionUse : std::uint8_t { fpNone, fpRemember, fpReuse };
    bool FindByCondition(std::int32_t SessionID, bool First, const TKLDScanSearchCondition &Condition,
                         bool PartialCompare, TKLDKeyPath &Path, const TKLDNativeError &NoRootError,
                         FoundPositionUse Use = fpNone, std::optional<TKLDPageItemID> *FoundRecordID = nullptr,
                         bool TryNearby = true);
    void InsertEntry(std::int32_t SessionID, const std::uint8_t *RecordBuffer,
                     const TKLDPageItemID &RecordID);
    // The last leaf, where the last insert found it or from the root; nil
    // for an empty tree or with other writers of the file.
    TKLDBTreePageRef OpenLastLeaf(std::int32_t SessionID);
    void DeleteEntry(std::int32_t SessionID, const std::uint8_t *RecordBuffer, const TKLDPageItemID &RecordID,
                     const TKLDNativeError &NotFoundError);
    bool SameFullKeys(const std::uint8_t *Buffer1, const std::uint8_t *Buffer2);
    void ReadRow(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo);
    void Found(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo, const TKLDKeyPath &Path,
               TKLDIndexPositionCache *IndexPositionCache, std::int32_t TableState);

    // The last leaf as last seen: trusted only for that session and root
    // while the page manager's change epoch has not moved (no commit,
    // rollback or page release since), and only if it is still a leaf
    // without a right neighbour.
    struct RememberedLeaf {
        TKLDPageEpochMark Mark;
        std::int32_t RootPageNo = -1;
        std::int32_t PageNo = -1;
    };
    RememberedLeaf FLastLeaf;

    // The last entry of the tree (its key then its reference) as last read
    // or written here, for the uniqueness of ascending keys without opening
    // the last leaf. Trusted for that session and root while the change
    // epoch has not moved; every change of the tree made here drops it or
    // takes its new last entry, and only this object changes the tree.
    struct KnownLastEntry {
        bool Valid = false;
        TKLDPageEpochMark Mark;
        std::int32_t RootPageNo = -1;
        std::int32_t KeySize = 0;
        std::vector<std::uint8_t> Entry;
    };
    KnownLastEntry FKnownLast;
    // Takes the last entry of Leaf, the last leaf of the tree, as known.
    void NoteLastEntry(std::int32_t SessionID, const TKLDBTreePage &Leaf);
    // Key sorts after the known last entry, as the last leaf would tell.
    bool KeyAfterKnownLast(std::int32_t SessionID, const std::uint8_t *Key);

    // Where the references of the leaf that RecordIDAt read last lie in its
    // page: a walk reads entry after entry of one leaf. Trusted for that
    // session while the page manager's change stamp and release stamp have
    // not moved (no page changed or freed since), no other process writes the
    // file and nobody borrows the page (a change under way).
    struct KeptLeaf {
        std::int32_t SessionID = -1;
        std::int32_t PageNo = -1;
        const TKLDPage *Page = nullptr;
        std::int32_t EntryCount = 0;
        std::int32_t EntrySize = 0;
        std::int64_t References = 0; // the first entry's, from the page data
        std::int64_t Keys = 0;       // the first entry's key, from the page data
        std::uint64_t ChangeStamp = 0;
        std::uint64_t ReleaseStamp = 0; // while the page was borrowed
    };
    KeptLeaf FKeptLeaf;
    // FindByCondition's search from the first entry of a key of one whole
    // number, done in the bytes of the kept leaf when the last search ended
    // there and the entry found has a neighbour in it before; False when it
    // takes the general search. Path (nil: not wanted) is set to the entry.
    bool FindNearbyOneInt32(std::int32_t SessionID, bool First, const TKLDScanSearchCondition &Condition,
                            TKLDKeyPath *Path, std::optional<TKLDPageItemID> *FoundRecordID);
    // The kept leaf FindNearbyOneInt32 searches for Condition, and its key;
    // nullptr when it takes the general search.
    const KeptLeaf *NearbyLeafOf(std::int32_t SessionID, bool First, const TKLDScanSearchCondition &Condition,
                                 std::int32_t &Key);
    // FKeptLeaf when it holds leaf PageNo for the session and is trusted;
    // PM is the index's page manager.
    const KeptLeaf *KeptLeafOf(const TKLDPageManager &PM, std::int32_t SessionID, std::int32_t PageNo) const;
    // The entry a search by Operator from the first of Leaf finds for a key
    // of one whole number (KeyRef::ComparesOneInt32, ascending), read from
    // its bytes in place: -1 when none, nullopt when an entry holding NULL
    // is met (the general search decides then).
    static std::optional<std::int32_t> FindOneInt32(const KeptLeaf &Leaf, std::int32_t Key,
                                                    TKLDSearchCondition Operator);

    // The last searches by key of the index manager's read-only scope: a
    // range is found once for its estimate and again for its scan.
    struct FoundPosition {
        std::uint64_t Scope = 0;
        std::int32_t SessionID = -1;
        bool First = false;
        TKLDSearchCondition Condition = scNone;
        std::int32_t FieldCount = 0;
        std::vector<std::uint8_t> Key;
        bool Found = false;
        TKLDKeyPath Path;
    };
    std::array<FoundPosition, 4> FFoundPositions;
    std::size_t FNextFoundPosition = 0;
    void ForgetFoundPositions();

    // Where the last search by key ended, root to leaf: lookups of nearby
    // keys (a correlated subquery's, row after row) end in the same leaf.
    // Trusted only for that session and root while the page manager's
    // change stamp has not moved, so while every page reads as it did.
    struct LastSearch {
        std::int32_t SessionID = -1;
        std::uint64_t Stamp = 0;
        std::int32_t RootPageNo = -1;
        TKLDKeyPath Path;
        // The leaf is tried only while searches keep to one leaf: scattered
        // keys go from the root without a try that would fail.
        bool Near = false;
    };
    LastSearch FLastSearch;
    // The search answered in the last search's leaf alone, when the entry it
    // finds there has a neighbour in that leaf on the side away from the
    // matches: no entry of another leaf can then come first.
    bool FindInLastLeaf(std::int32_t SessionID, bool First, const std::uint8_t *Key,
                        TKLDSearchCondition Operator, TKLDKeyPath &Path,
                        std::optional<TKLDPageItemID> *FoundRecordID);

};
