#pragma once
// Records of a temporary table: appended once, read back by number, never
// changed or removed one by one.
//
// Record n (0-based, in the order of appending) is identified by n as a
// 48-bit number: PageNo holds its low 32 bits, PageItemNo the next 16.
// Records 0 to FMaxCachedRecordCount - 1 live in blocks of the engine
// allocator of FChunkRecordCount records each (all of them when temporary
// files are disabled): a table that grows copies at most its first block,
// and the blocks stay small enough for the heap to reuse them. The first
// block starts at a few kilobytes and doubles up to the full size, and it
// stays when the table is emptied: a statement's result of a few rows, made
// at every run, takes no block from the heap and hands none back; every later
// record lives in a temporary records file at byte
// (n - FMaxCachedRecordCount) x RecordBufferSize. A record bound for the file
// waits in the pending buffer until the next one is appended or it is read.

#include "db/storage/table/navigation.h"
#include "db/storage/table/record_manager.h"

#include <cstdint>
#include <memory>
#include <vector>

class TKLDFileStream;

class TKLDTemporaryRecordManager : public TKLDBaseRecordManager {
public:
    // FreeMemorySize is the figure the cache limit is a tenth of; below 0 the
    // allocator's figure of free memory is taken. A RecordBufferSize of 0
    // raises 10124.
    TKLDTemporaryRecordManager(std::int32_t RecordBufferSize, std::int32_t RecordsPerPage,
                               std::int32_t AllocRecordsBy, bool DisableTempFiles,
                               std::int64_t FreeMemorySize = -1);
    ~TKLDTemporaryRecordManager() override;

    void Empty(std::int32_t SessionID) override;
    // False when the record could not be stored; nothing is raised.
    bool AddRecord(std::int32_t SessionID, const unsigned char *RecordBuffer,
                   TKLDPageItemID &RecordID) override;
    bool UpdateRecord(std::int32_t, const unsigned char *, const TKLDPageItemID &) override
    {
        return false;
    }
    bool DeleteRecord(std::int32_t, TKLDPageItemID &) override { return false; }
    void GetRecordBuffer(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo) override;
    // Records are only ever appended or all removed: a record is gone when its
    // number is past the count.
    bool IsCurrentRecordGone(std::int32_t, const TKLDNavigationInfo &NavigationInfo) override
    {
        return FRecordCount != 0 && RecordNoOf(NavigationInfo.RecordID) >= FRecordCount;
    }
    void PrefetchRecord(const TKLDPageItemID &RecordID) override
    {
        const std::int64_t n = RecordNoOf(RecordID);
        if (n < 0 || n >= FCachedRecordCount)
            return;
        const unsigned char *bytes = CachedRecord(n);
        for (std::int32_t at = 0; at < FRecordBufferSize; at += 64)
            __builtin_prefetch(bytes + at);
    }
    std::int32_t CompareRecordID(const TKLDPageItemID &RecordID1,
                                 const TKLDPageItemID &RecordID2) override;
    std::int64_t GetApproximateRecNo(std::int32_t SessionID,
                                     const TKLDPageItemID &RecordID) override;

    static std::int64_t RecordNoOf(const TKLDPageItemID &RecordID);
    static TKLDPageItemID RecordIDOf(std::int64_t RecordNo);

    std::int32_t MaxCachedRecordCount() const { return FMaxCachedRecordCount; }
    std::int32_t CachedRecordCount() const { return FCachedRecordCount; }
    std::int32_t TempPageRecordCount() const { return FTempPageRecordCount; }
    // The records file, or nil before the first record bound for it.
    TKLDFileStream *TempPageFile() const { return FTempPageFile.get(); }

private:
    void FlushTempPage();
    void FreeChunks();
    // Makes room in the cache for record FCachedRecordCount.
    void AddCacheRoom();
    unsigned char *CachedRecord(std::int64_t RecordNo) const
    {
        return FChunks[static_cast<std::size_t>(RecordNo / FChunkRecordCount)] +
               (RecordNo % FChunkRecordCount) * FRecordBufferSize;
    }
    void ReadRecord(std::int64_t RecordNo, unsigned char *RecordBuffer);

    std::int32_t FRecordsPerPage;
    std::int32_t FPageSize;
    std::int32_t FMaxCachedRecordCount;
    std::int32_t FChunkRecordCount;
    // Records the first block has room for, at most FChunkRecordCount.
    std::int32_t FFirstChunkRecordCount = 0;
    std::vector<unsigned char *> FChunks;
    std::int32_t FCachedRecordCount = 0;
    unsigned char *FTempPage = nullptr;
    std::int32_t FTempPageRecordCount = 0;
    std::unique_ptr<TKLDFileStream> FTempPageFile;
    bool FDisableTempFiles;
};
