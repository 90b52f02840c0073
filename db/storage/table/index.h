#pragma once
// The abstract table index: every index a table's index manager opens is one
// of these, and the B-tree index is its one implementation. Positions are key
// paths of the B-tree; a search info carries one range scan from call to call.

#include "db/storage/btree/key_path.h"
#include "db/storage/schema/index_defs.h"
#include "db/storage/table/navigation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TKLDIndexManager;
class TKLDIndexPositionCache;
class TKLDScanSearchCondition;
class TKLDStorageCursor;

// The state of one range scan.
struct TKLDIndexSearchInfo {
    bool Forward = true;  // set by the first successful step
    bool Started = false; // until the first successful step
    std::optional<TKLDKeyPath> EndPosition; // known once the scan's end is found
    // A walk forward from a lower bound is not stopped at an upper one, nor
    // one from an equality at its last entry: the caller tests each record's
    // key against the bound, or reads only the first entry of a unique key.
    bool OpenEnd = false;
    TKLDKeyPath CurrentPosition;
    // The records of a range found within one leaf (FindRangeNearby), their
    // room kept from one search to the next.
    std::vector<TKLDPageItemID> NearbyIDs;
    // The start was just searched for in the leaf the last search ended in
    // (FindUniqueKeyNearby) and not found there: the scan's first step does
    // not search that leaf again.
    bool NearbyTried = false;

    // As made anew, for another scan (the position emptied: the scan's
    // first step sets it).
    void Reset()
    {
        Forward = true;
        Started = false;
        EndPosition.reset();
        OpenEnd = false;
        NearbyTried = false;
        CurrentPosition.Clear();
    }
};

// What DISTINCT needs of a cursor's set of visible records, addressed by
// their position in one index.
class TKLDIndexRecordVisibility {
public:
    virtual ~TKLDIndexRecordVisibility() = default;
    virtual bool IsRecordVisible(std::int32_t IndexID, const TKLDKeyPath &IndexPos) = 0;
    virtual void HideRecord(std::int32_t IndexID, const TKLDKeyPath &IndexPos) = 0;
};

class TKLDIndex {
public:
    explicit TKLDIndex(TKLDIndexManager &aIndexManager) : FIndexManager(&aIndexManager) {}
    TKLDIndex(const TKLDIndex &) = delete;
    TKLDIndex &operator=(const TKLDIndex &) = delete;
    virtual ~TKLDIndex() = default;

    // Both take a private copy of the definition (CreateIndex keeps its own).
    virtual void CreateIndex(TKLDStorageCursor *Cursor, TKLDIndexDef &aIndexDef);
    virtual void DropIndex(std::int32_t SessionID) = 0;
    virtual void EmptyIndex(std::int32_t SessionID) = 0;
    virtual void OpenIndex(const TKLDIndexDef &aIndexDef);
    virtual void RebuildTemporaryIndex(TKLDStorageCursor &Cursor) = 0;
    virtual void GetRecordBuffer(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo,
                                 TKLDIndexPositionCache *IndexPositionCache,
                                 std::int32_t TableState) = 0;
    virtual void GetClosestRecordBuffer(std::int32_t SessionID,
                                        TKLDNavigationInfo &NavigationInfo,
                                        TKLDIndexPositionCache *IndexPositionCache,
                                        std::int32_t TableState) = 0;
    virtual std::unique_ptr<TKLDKeyPath> CreateIndexPosition() const
    {
        return std::make_unique<TKLDKeyPath>();
    }
    virtual bool GetIndexPosition(std::int32_t SessionID, const TKLDPageItemID &RecordID,
                                  const std::uint8_t *RecordBuffer, TKLDKeyPath *IndexPosition) = 0;
    virtual int CompareRecordPositionsInIndex(const TKLDKeyPath *RecordPosition1,
                                              const TKLDKeyPath *RecordPosition2) = 0;
    virtual std::int64_t GetRecNoByRecordID(std::int32_t SessionID, const TKLDPageItemID &RecordID,
                                            const std::uint8_t *RecordBuffer) = 0;
    virtual TKLDPageItemID GetRecordIDByRecNo(std::int32_t SessionID, std::int64_t RecNo) = 0;
    virtual void ApplyDistinctToRecordBitmap(std::int32_t SessionID,
                                             TKLDIndexRecordVisibility *Bitmap,
                                             std::int32_t DistinctFieldCount) = 0;
    virtual std::unique_ptr<TKLDIndexSearchInfo> CreateSearchInfo() const
    {
        return std::make_unique<TKLDIndexSearchInfo>();
    }
    virtual bool FindRecord(std::int32_t SessionID, bool Restart, bool GoForward,
                            const TKLDScanSearchCondition *StartScanCondition,
                            const TKLDScanSearchCondition *EndScanCondition,
                            const std::uint8_t *RecordBuffer, TKLDPageItemID &RecordID,
                            TKLDIndexSearchInfo *SearchInfo) = 0;
    // The number of entries FindRecord steps through forwards from Start to
    // End (nullptr: Start's own range), counted without stepping.
    virtual std::int64_t CountRange(std::int32_t SessionID, const TKLDScanSearchCondition &Start,
                                    const TKLDScanSearchCondition *End) = 0;
    virtual int CompareRecordBuffersByIndex(const std::uint8_t *Buffer1,
                                            const std::uint8_t *Buffer2,
                                            std::int32_t IndexFieldCount) = 0;
    virtual int CompareConditions(const TKLDScanSearchCondition &Condition1,
                                  const TKLDScanSearchCondition &Condition2) = 0;
    // Whether at most one entry can match Condition: an equality over every
    // column of a unique index, without NULL in its key.
    virtual bool IsUniqueKeyEquality(const TKLDScanSearchCondition &) const { return false; }
    // The record of the one entry of a unique key equality (IsUniqueKeyEquality)
    // when the index finds it without a scan's steps; nullopt to scan.
    virtual std::optional<TKLDPageItemID> FindUniqueKeyNearby(std::int32_t, const TKLDScanSearchCondition &)
    {
        return std::nullopt;
    }
    // The records of the entries a forward read from Start (scGreater or
    // scGreaterEqual) visits before the first entry whose key reaches End
    // (scLower or scLowerEqual, the same one-column key), in key order, when
    // the index finds them all without a scan's steps and they are at most
    // Ids' capacity; False to scan.
    virtual bool FindRangeNearby(std::int32_t, const TKLDScanSearchCondition &, const TKLDScanSearchCondition &,
                                 std::vector<TKLDPageItemID> &)
    {
        return false;
    }
    virtual std::int64_t GetApproxRangeRecordCount(std::int32_t SessionID,
                                                   std::int64_t TableRecordCount,
                                                   const TKLDScanSearchCondition &RangeCondition1,
                                                   const TKLDScanSearchCondition &RangeCondition2) = 0;
    virtual bool CanInsertRecord(std::int32_t SessionID, const std::uint8_t *RecordBuffer) = 0;
    virtual bool CanUpdateRecord(std::int32_t SessionID, const std::uint8_t *OldRecordBuffer,
                                 const std::uint8_t *NewRecordBuffer) = 0;
    virtual void InsertRecord(TKLDStorageCursor &Cursor) = 0;
    virtual void DeleteRecord(TKLDStorageCursor &Cursor) = 0;
    virtual void UpdateRecord(TKLDStorageCursor &Cursor, bool BeforeNewRecordIsStored) = 0;
    virtual std::int32_t GetMaxEntriesPerPage() = 0;
    virtual void GetRecordIDByIndexPosition(std::int32_t SessionID, const TKLDKeyPath &IndexPos,
                                            TKLDPageItemID &RecordID) = 0;

    const TKLDIndexDef &IndexDef() const { return *FIndexDef; }

protected:
    std::unique_ptr<TKLDIndexDef> FIndexDef = std::make_unique<TKLDIndexDef>();
    TKLDIndexManager *FIndexManager;
};
