#pragma once
// The rows of a table in a database file, on record pages (record_page.h)
// found through the table's record page index. Rows are updated in place and
// keep their id for life; a deleted row's slot may later hold a new row, and
// a page that loses its last row goes back to the file.
//
// Metadata (in the table's metadata file):     4  root page of the record page index
// Most-updated data (rewritten on every change): 4  table state, 4  row count

#include "db/storage/btree/page_index.h"
#include "db/storage/common/native_errors.h"
#include "db/storage/table/navigation.h"
#include "db/storage/table/record_manager.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TKLDBaseFieldManager;
class TKLDPage;
class TKLDPageManager;
class TKLDStream;

// What the manager asks of the database file beyond its page cache.
struct TKLDRecordPageFileChecks {
    // Accept every page as a record page of the table (the free-space
    // manager's suppression of header errors, or a file older than 2.99).
    std::function<bool()> AcceptAnyPage;
    // Whether the free-space map says the page is in use.
    std::function<bool(std::int32_t PageNo)> IsPageInUse;
};

class TKLDDiskRecordManager : public TKLDBaseRecordManager {
public:
    TKLDDiskRecordManager(TKLDPageManager &PageManager, TKLDBaseFieldManager &FieldManager,
                          std::int32_t TableID, TKLDRecordPageFileChecks FileChecks = {});
    ~TKLDDiskRecordManager() override;

    // 20174 when a stored row does not fit on a page.
    void Init(std::int32_t RecordBufferSize, std::int32_t DiskRecordBufferSize);

    void Empty(std::int32_t SessionID) override;
    // Never raises: any failure answers False and leaves the counts as they were.
    bool AddRecord(std::int32_t SessionID, const unsigned char *RecordBuffer, TKLDPageItemID &RecordID) override;
    // False for an empty slot, or a page that no longer holds rows of the table.
    bool UpdateRecord(std::int32_t SessionID, const unsigned char *RecordBuffer,
                      const TKLDPageItemID &RecordID) override;
    bool DeleteRecord(std::int32_t SessionID, TKLDPageItemID &RecordID) override;
    // DeleteRecord for each of IDs in turn, each page taken and its count
    // written once for a run of rows on it; stops at the first row that
    // DeleteRecord would refuse. The number of rows deleted.
    std::size_t DeleteRecords(std::int32_t SessionID, const std::vector<TKLDPageItemID> &IDs);
    void GetRecordBuffer(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo) override;
    // Reads the row's slot as GetRecordBuffer would, but copies none of its
    // bytes: an index walk asks this of the row it stands on at every step.
    bool IsCurrentRecordGone(std::int32_t SessionID, const TKLDNavigationInfo &NavigationInfo) override;
    // The rows of the kept page, as GetRecordBuffer's first step reads them.
    void VisitFollowingRecords(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo,
                               const std::function<void(const unsigned char *, const TKLDPageItemID &)> &Visit) override;
    std::int32_t CompareRecordID(const TKLDPageItemID &RecordID1, const TKLDPageItemID &RecordID2) override;
    // Half the row count, whatever the row.
    std::int64_t GetApproximateRecNo(std::int32_t SessionID, const TKLDPageItemID &RecordID) override;

    // Record numbers count from 1 in physical order.
    void SetRecNo(std::int32_t SessionID, std::int64_t RecNo, TKLDPageItemID &RecordID);
    void GetRecNo(std::int32_t SessionID, const TKLDPageItemID &RecordID, std::int64_t &RecNo);

    void CreateRecordPageIndex();
    // Empties and drops the index.
    void Delete(std::int32_t SessionID);
    // Repair: a new index over every page of the file that holds rows of the table.
    void RebuildRecordPageIndex(std::int32_t SessionID);
    void ValidateRecordPageIndex(std::int32_t SessionID);

    void SaveMetadata(TKLDStream &Stream) const;
    void LoadMetadata(TKLDStream &Stream);
    // The bytes SaveMostUpdated writes.
    static constexpr std::int32_t MostUpdatedLength = 8;
    // Moves on before each change of the record count or the table state,
    // to a value no record manager had before: bytes saved under one value
    // still hold them while it stays.
    std::uint64_t MostUpdatedStamp() const { return FMostUpdatedStamp; }
    // Offset moves past the 8 bytes; a part that does not fit in BufSize raises 20164.
    void SaveMostUpdated(unsigned char *Buf, std::int32_t BufSize, std::int32_t &Offset) const;
    // True, past them, when the Length bytes from Offset on begin with what
    // SaveMostUpdated would write there.
    bool SameMostUpdated(const unsigned char *Buf, std::int32_t Length, std::int32_t &Offset) const;
    void LoadMostUpdated(const unsigned char *Buf, std::int32_t BufSize, std::int32_t &Offset);

    // Record bitmaps number row (page, slot) as page x M + slot: (last record
    // page + 1) x M bits, or 1 without record page.
    std::int64_t GetRecordBitmapSize(std::int32_t SessionID);
    std::int32_t MaxRecordsOnPage() const { return FMaxRecordsOnPage; }
    std::int32_t DiskRecordBufferSize() const { return FDiskRecordBufferSize; }
    std::int32_t TableID() const { return FTableID; }
    TKLDBTreeRecordPageIndex &RecordPageIndex() { return *FRecordPageIndex; }

private:
    class PageRef;
    // Called before the record count or the table state changes.
    void HeaderChanging();
    // Whether the page may be read as a record page of this table.
    bool PassesPageCheck(const TKLDPage &Page) const;
    bool HasBlobFields() const;
    void ReadRow(const TKLDPage &Page, const TKLDPageItemID &RecordID, TKLDNavigationInfo &Info,
                 const TKLDNativeError &Error);
    // Copies the row for Info unless the move's tests pass it over.
    void TakeRow(const unsigned char *DiskRow, TKLDNavigationInfo &Info);
    bool ReadFirstOrLast(std::int32_t SessionID, bool First, TKLDNavigationInfo &Info);
    // The first (Next) or last row of the record page after or before PageNo,
    // if there is one.
    void ReadNeighbour(std::int32_t SessionID, std::int32_t PageNo, bool Next, TKLDNavigationInfo &Info);

    std::unique_ptr<TKLDBTreeRecordPageIndex> FRecordPageIndex;
    TKLDPageManager *LPageManager;
    TKLDBaseFieldManager *LFieldManager;
    TKLDRecordPageFileChecks FFileChecks;
    std::int32_t FTableID;
    std::int32_t FMaxRecordsOnPage = 0;
    std::int32_t FDiskRecordBufferSize = 0;
    unsigned char *FTempDiskRecordBuffer = nullptr;

    // Reading rows in physical order. A move to the next or prior row of the
    // page the last move read is served from that page's data in the cache,
    // without borrowing the page again (see ReadOnKeptPage); a stored row
    // reaches the caller's buffer by a few block copies worked out once from
    // the field layout, not field by field.
    struct TKeptPage {
        std::int32_t SessionID = -1;
        std::int32_t PageNo = -1; // -1: none
        std::uint64_t ChangeStamp = 0;
        std::uint64_t ReleaseStamp = 0;     // the page manager's, while the page was borrowed
        const std::uint8_t *Data = nullptr; // the page data, after the page header
    };
    struct TRowCopyRun {
        std::int32_t DiskOffset, MemoryOffset, Size;
    };
    struct TRowClearRun {
        std::int32_t Offset, Size;
    };
    void BuildRowCopyRuns();
    void CopyRowToMemory(const unsigned char *DiskRow, unsigned char *MemRow) const;
    // The whole row, or only the fields Info asks for (navigation.h).
    void CopyRowForRead(const unsigned char *DiskRow, const TKLDNavigationInfo &Info) const;
    // The other way, as the field manager's MemRecordBufferToDiskRecordBuffer.
    void CopyRowToDisk(const unsigned char *MemRow, unsigned char *DiskRow) const;
    // Remembers where the data of a record page of the table lies that the
    // session just read a row of; Commit makes it usable once the page is back.
    // RowsInTurn: a move in physical order, which reads the page's other rows next.
    void KeepPage(std::int32_t SessionID, const TKLDPage &Page, bool RowsInTurn = true);
    void CommitKeptPage();
    // Whether the kept page is PageNo and still what the page manager would give the session.
    bool KeptPageServes(std::int32_t SessionID, std::int32_t PageNo) const;
    // The row Info names, when it lies on the kept page: an index walk reads
    // the row it stands on again, and its next row is often on the same page.
    bool ReadCurrentOnKeptPage(std::int32_t SessionID, TKLDNavigationInfo &Info);
    // Passes over the rows that fail Tests (stored layout), when given.
    // Exhausted: the kept page could serve the move but holds no further row.
    bool ReadOnKeptPage(std::int32_t SessionID, TKLDNavigationInfo &Info, const TKLDRowTests *Tests,
                        bool &Exhausted);
    // The slot of the next or prior row of the page from Info's that passes
    // Tests, or -1 with Info's row moved to the last one passed over.
    std::int32_t PassingSlot(const TKLDRowTests &Tests, const std::uint8_t *Bits, TKLDNavigationInfo &Info) const;
    // Info's row tests made for the stored row's layout; nullptr when there
    // are none or one tests a value elsewhere than the row's copy puts it.
    const TKLDRowTests *DiskRowTests(TKLDNavigationInfo &Info);

    TKeptPage FKeptPage;
    std::uint64_t FMostUpdatedStamp = 0;
    std::int32_t FKeepPending = -1;
    std::vector<TRowCopyRun> FRowCopyRuns;
    std::vector<TRowClearRun> FRowClearRuns;
    TKLDRowTests FDiskRowTests;
    // The tests FDiskRowTests were made from: a pass asks again for every
    // row it finds.
    TKLDRowTests FDiskRowTestsSource;
    bool FDiskRowTestsValid = false;
    // The request FDiskRowTests were last checked for, by its tests and the
    // mark left in it (TKLDNavigationInfo::RowTestsMark).
    const TKLDRowTests *FDiskRowTestsFor = nullptr;
    std::uint64_t FDiskRowTestsMark = 0;
    // The tests of the move under way, and whether its last row failed them.
    const TKLDRowTests *FMoveTests = nullptr;
    bool FRowPassedOver = false;
};
