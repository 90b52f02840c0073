#pragma once
// Pages of the temporary engine: the index pages of temporary tables and the
// temporary indexes of disk tables. 4096-byte pages without header.
//
// Page numbers below FMaxMemoryPageCount (every number, with temporary files
// disabled) live in memory, one engine buffer each, numbered from the lowest
// free one. Once that many numbers are in use, every new page goes to the
// pages file at byte page number x 4096 (the first FMaxMemoryPageCount x 4096
// bytes of the file are never used); the file grows by half again of the size
// it needs, and the space of a removed file page is not reused.

#include "db/storage/pages/page_manager.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class TKLDFileStream;

class TKLDTemporaryPageManager : public TKLDPageManager {
public:
    static constexpr std::int32_t TempPageSize = 4096;

    // FreeMemorySize is the figure the memory limit is a tenth of; below 0
    // the allocator's figure of free memory is taken.
    explicit TKLDTemporaryPageManager(bool DisableTempFiles, std::int64_t FreeMemorySize = -1);
    ~TKLDTemporaryPageManager() override;

    std::int32_t MaxMemoryPageCount() const { return FMaxMemoryPageCount; }
    std::int32_t AllocatedPageCount() const { return FAllocatedPageCount; }
    // The pages file, or nil before the first page bound for it.
    TKLDFileStream *TempPageFile() const { return FTempPageFile.get(); }

protected:
    void InternalAddPage(TKLDPage &aPage) override;
    void InternalRemovePage(std::int32_t PageNo) override;
    bool InternalReadPage(TKLDPage &aPage) override;
    void InternalWritePage(TKLDPage &aPage) override;

private:
    bool IsMemoryPage(std::int32_t PageNo) const;
    bool IsAllocated(std::int32_t PageNo) const;
    void CreateTempPageFile();

    std::vector<bool> FAllocatedPageMap;
    std::int32_t FAllocatedPageCount = 0;
    std::int32_t FMaxMemoryPageCount;
    // The memory store: one buffer per page number ever used there, and the
    // numbers freed since, handed out again lowest first.
    std::vector<std::uint8_t *> FMemoryPages;
    std::set<std::int32_t> FFreeMemoryPageNos;
    std::unique_ptr<TKLDFileStream> FTempPageFile;
    bool FDisableTempFiles;
};
