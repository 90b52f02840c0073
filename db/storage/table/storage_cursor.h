#pragma once
// What the storage engine reads and writes of a cursor while it serves it:
// the table it opens, its session and mode, its record buffers and position,
// its field lists and buffer geometry. The access layer's cursor derives from
// it and adds the operations of a cursor.

#include "db/storage/pages/page_item_id.h"
#include "db/storage/schema/field_defs.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TKLDIndex;
class TKLDIndexPositionCache;
struct TKLDIndexSearchInfo;
class TKLDRecordBitmap;
class TKLDScanExpression;
struct TKLDScanPlan;
struct TKLDScanRecipe;

// The SQL filter's recipe, its plan back in it, out of a cursor that closes,
// for the next cursor that opens the same table for the same filter.
struct TKLDKeptScanRecipe {
    TKLDKeptScanRecipe();
    TKLDKeptScanRecipe(TKLDKeptScanRecipe &&) noexcept;
    TKLDKeptScanRecipe &operator=(TKLDKeptScanRecipe &&) noexcept;
    ~TKLDKeptScanRecipe();
    std::unique_ptr<TKLDScanRecipe> Recipe;
    const TKLDScanExpression *Seen = nullptr;
};
class TKLDStorageSession;

class TKLDStorageCursor {
public:
    TKLDStorageCursor();
    TKLDStorageCursor(const TKLDStorageCursor &) = delete;
    TKLDStorageCursor &operator=(const TKLDStorageCursor &) = delete;
    virtual ~TKLDStorageCursor();

    // The cursor's session number, or the engine's own (-2) without a session.
    std::int32_t SessionID() const;

    // An 8-byte block of the engine allocator: FirstPosition, LastPosition,
    // CurrentRecordID.PageNo, CurrentRecordID.PageItemNo.
    void *SavePosition() const;
    void RestorePosition(const void *Pos);
    void FreePosition(void *&Pos) const;

    // A zero-filled buffer of FRecordBufferSize bytes from the engine allocator.
    unsigned char *AllocateRecordBuffer() const;
    virtual void FreeRecordBuffer(unsigned char *&Buffer) const;
    // Lets go of what the table keeps for Buffer (its BLOB caches) without
    // freeing it, before the cursor closes and a dataset keeps the buffer.
    virtual void ReleaseRecordBuffer(unsigned char *Buffer) const { static_cast<void>(Buffer); }

    bool IsIndexApplied() const { return FIndexID != -1; }
    bool IsRangeApplied() const { return FRangeStartBuffer || FRangeEndBuffer; }
    bool IsDistinctApplied() const { return FDistinctFieldCount > 0; }
    // A filter, a range or DISTINCT hides records of the table.
    bool IsViewRestricted() const;
    // Drops the plan kept for the steps of a pass: whatever restricts the
    // view has changed.
    void ForgetScanPlan();
    // The SQL filter's recipe and plan, out of the cursor before it closes.
    TKLDKeptScanRecipe TakeScanRecipe();
    // Takes Kept on a cursor that has no recipe of its own, once its SQL
    // filter is set: a recipe of another filter, table or set of indexes
    // then fails to fit the first scan, which makes the bounds anew.
    void AdoptScanRecipe(TKLDKeptScanRecipe Kept);

    std::string FTableName;
    // The name a SELECT gives the table (its alias, else its name) when the
    // SELECT filters it; empty otherwise. A subquery of that filter takes a
    // column from this cursor only under this name, or under none.
    std::string FStatementTableName;
    TKLDStorageSession *FSession = nullptr;
    std::int32_t FIndexID = -1;
    bool FReadOnly = false;
    bool FExclusive = false;
    bool FInMemory = false;
    // An engine work table.
    bool FTemporary = false;
    bool FDisableTempFiles = false;
    bool FIsRepairing = false;
    bool FTableLockedByCursor = false;
    bool FBatchUpdate = false;
    // Set by a writer that has checked the table has no autoincrement field:
    // an insert then skips giving them values.
    bool FNoAutoincs = false;

    // The buffer the next operation reads into or writes from, and the record
    // as it was when editing began.
    unsigned char *FCurrentRecordBuffer = nullptr;
    unsigned char *FEditRecordBuffer = nullptr;

    // The table's fields, and those the cursor shows.
    TKLDFieldDefs FFieldDefs;
    TKLDFieldDefs FVisibleFieldDefs;

    std::int32_t FRecordBufferSize = 0;
    std::int32_t FRecordSize = 0;
    std::int32_t FFieldValuesOffset = 0;

    TKLDPageItemID CurrentRecordID{};
    bool FirstPosition = false;
    bool LastPosition = false;

    // The record the dataset shows, and whether another cursor deleted it
    // since it was read: an insert may be given its id again, with the same
    // bytes, and is not that record. Another session's cursor, on another
    // thread, tells it under the table's section. A delete made in a
    // transaction is told with the deleting session, so that the rollback
    // that puts the record back takes the mark away too.
    void ShowRecord(const TKLDPageItemID &ID)
    {
        FShownRecord.store(ShownKey(ID), std::memory_order_relaxed);
        FShownRecordDeletedBy.store(NotDeleted, std::memory_order_relaxed);
    }
    bool ShownRecordDeleted(const TKLDPageItemID &ID) const
    {
        return FShownRecordDeletedBy.load(std::memory_order_relaxed) != NotDeleted &&
               FShownRecord.load(std::memory_order_relaxed) == ShownKey(ID);
    }
    // The table was emptied by another cursor.
    void AllRecordsDeleted() { FShownRecordDeletedBy.store(DeletedForGood, std::memory_order_relaxed); }
    // Whether this cursor shows one of IDs, which another cursor deleted:
    // for good, or in a transaction of the session InTransactionOf.
    void ShownRecordsDeleted(const TKLDPageItemID *IDs, std::size_t Count,
                             std::optional<std::int32_t> InTransactionOf)
    {
        const std::uint64_t shown = FShownRecord.load(std::memory_order_relaxed);
        for (std::size_t i = 0; i < Count; ++i)
            if (ShownKey(IDs[i]) == shown) {
                FShownRecordDeletedBy.store(InTransactionOf ? *InTransactionOf : DeletedForGood,
                                            std::memory_order_relaxed);
                return;
            }
    }
    // The transaction of the session ended: its deletes are undone by a
    // rollback, or stay.
    void DeletesRolledBack(std::int32_t SessionID)
    {
        if (FShownRecordDeletedBy.load(std::memory_order_relaxed) == SessionID)
            FShownRecordDeletedBy.store(NotDeleted, std::memory_order_relaxed);
    }
    void DeletesCommitted(std::int32_t SessionID)
    {
        if (FShownRecordDeletedBy.load(std::memory_order_relaxed) == SessionID)
            FShownRecordDeletedBy.store(DeletedForGood, std::memory_order_relaxed);
    }

    // The key of FindKey: a record buffer with the key values at their
    // fields' places, over the first FKeyFieldCount columns of the index.
    unsigned char *FKeyBuffer = nullptr;
    std::int32_t FKeyBufferSize = 0;
    std::int32_t FKeyFieldCount = 0;

    // A key range on the cursor's index; a nullptr buffer leaves that end open.
    unsigned char *FRangeStartBuffer = nullptr;
    unsigned char *FRangeEndBuffer = nullptr;
    bool FRangeStartExclusive = false;
    bool FRangeEndExclusive = false;
    std::int32_t FRangeStartKeyFieldCount = 0;
    std::int32_t FRangeEndKeyFieldCount = 0;

    // DISTINCT over the first columns of the cursor's index; the buffer holds
    // the current record while moving to the next distinct one.
    std::int32_t FDistinctFieldCount = 0;
    unsigned char *FDistinctRecordBuffer = nullptr;

    // Owned by the layers above.
    TKLDScanExpression *FFilterExpression = nullptr;
    TKLDScanExpression *FSQLFilterExpression = nullptr;
    // The dataset's own record filter: given a copy of the record with its id
    // written at FBookmarkOffset, it tells whether the record is seen.
    std::function<bool(unsigned char *RecordBuffer)> FilterRecord;
    std::int32_t FBookmarkOffset = 0;

    // The records a restricted view sees, and where the current record stands
    // in the cursor's index; both made by the table on first use.
    std::unique_ptr<TKLDRecordBitmap> FRecordBitmap;
    std::unique_ptr<TKLDIndexPositionCache> FIndexPositionCache;
    // The conditions of the current pass through a restricted view, built
    // when the pass starts and reused by its steps.
    std::unique_ptr<TKLDScanPlan> FScanPlan;
    std::uint32_t FScanPlanGeneration = 0;
    // The bounds of the SQL filter, kept across its passes while it stays.
    std::unique_ptr<TKLDScanRecipe> FScanRecipe;
    std::uint32_t FScanRecipeCount = 0;
    // The SQL filter of the last plan built without a recipe.
    const TKLDScanExpression *FScanRecipeSeen = nullptr;
    // The SQL filter reads an outer query's row: it is read again for the
    // next one.
    bool FSQLFilterReadsOuterRow = false;
    // The record buffer and the position cache of the last search, kept
    // for the next one.
    std::vector<unsigned char> FScanBuffer;
    std::unique_ptr<TKLDIndexPositionCache> FScanPositionCache;
    // The state of a range scan that ended, made by that index, for the
    // next scan of the same index to start again from blank.
    std::unique_ptr<TKLDIndexSearchInfo> FSpareSearchInfo;
    const TKLDIndex *FSpareSearchInfoIndex = nullptr;
    // Set while a first read asks only whether the view holds a record: a
    // pass in record order through an index range may give any it finds.
    bool FAnyRecordWillDo = false;

private:
    static std::uint64_t ShownKey(const TKLDPageItemID &ID)
    {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(ID.PageNo)) << 16 | ID.PageItemNo;
    }
    // No record yet: no id's key reaches 2^48.
    std::atomic<std::uint64_t> FShownRecord{~std::uint64_t{0}};
    // Who deleted the record shown: nobody, a delete for good, or the
    // session (any number of an int32) whose transaction may still undo it.
    static constexpr std::int64_t NotDeleted = std::numeric_limits<std::int64_t>::min();
    static constexpr std::int64_t DeletedForGood = NotDeleted + 1;
    std::atomic<std::int64_t> FShownRecordDeletedBy{NotDeleted};
};
