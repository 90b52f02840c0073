#pragma once
// The page store of a memory table's indexes: 4096-byte pages without page
// header, one zero-filled buffer of the engine allocator per page number,
// allocated 50 at a time and kept for reuse until the store goes. Pages lend
// the store's buffers; a page that grew a buffer of its own is copied back
// when written.
//
// Stream form (SaveToStream / LoadFromStream):
//   4  allocated page count (page numbers the map covers)
//   4  last allocated page number
//   4  allocation step
//   2  page size
//   2  page header size
//   4  page count
//   .. the allocation map in the bit-array form (bits_array.h)
//   .. allocated page count buffers of page size bytes

#include "db/storage/common/bits_array.h"
#include "db/storage/common/native_errors.h"
#include "db/storage/pages/page_manager.h"

#include <cstdint>
#include <vector>

class TKLDMemoryPageManager : public TKLDPageManager {
public:
    TKLDMemoryPageManager();
    ~TKLDMemoryPageManager() override;

    void LoadFromStream(TKLDStream &Stream) override;
    void SaveToStream(TKLDStream &Stream) override;

    std::int32_t AllocatedPageCount() const { return FAllocatedPageCount; }
    std::int32_t LastAllocatedPageNo() const { return FLastAllocatedPageNo; }
    bool IsPageAllocated(std::int32_t PageNo) const;

protected:
    void InternalAddPage(TKLDPage &aPage) override;
    void InternalRemovePage(std::int32_t PageNo) override;
    bool InternalReadPage(TKLDPage &aPage) override;
    void InternalWritePage(TKLDPage &aPage) override;

private:
    void FreeBuffers();
    void CheckAllocated(std::int32_t PageNo, const TKLDNativeError &Error) const;

    std::int32_t FAllocateBy = 50;
    TKLDBitsArray FAllocatedPageMap;
    std::int32_t FAllocatedPageCount = 0;
    std::int32_t FLastAllocatedPageNo = -1;
    std::vector<std::uint8_t *> FDataPtrs;
};
