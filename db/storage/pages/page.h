#pragma once
// One page in memory, the thin view that structured page kinds derive from,
// and the header every page of a database file starts with.

#include "db/storage/pages/page_item_id.h"

#include <cstdint>
#include <string>
#include <vector>

class TKLDPageManager;
class TKLDSortedPageList;

// The sizes every page of one manager shares, read by each page through a
// pointer so that the many size look-ups of the page kinds stay inline.
struct TKLDPageSizes {
    std::int32_t PageSize = 4096;
    std::int32_t HeaderSize = 0;
};

#pragma pack(push, 1)
// Page header, 40 bytes, little-endian. The in-memory and temporary engines
// have pages without header (header size 0).
//
//   offset  size  field       meaning                                    after InitHeader
//   0       4     Signature   "KLDP", written on every page, never read  "KLDP"
//   4       4     State       change stamp: +1 at every write, back to 0 0
//                             after 0x7FFFFFFC; 0x7FFFFFFF marks a freed
//                             (or unreadable) page
//   8       2     PageType    kind of page (TKLDPageType)                0
//   10      4     NextPageNo  next page of the chain, -1 for none        -1
//   14      4     CRC32       CRC32 of the plain page data; kept only in 0
//                             encrypted files
//   18      1     CRCType     always 0                                   0
//   19      1     HashType    always 0                                   0
//   20      1     Cipherype   algorithm the page data is enciphered with 0
//   21      1     MACType     always 0                                   0
//   22      4     ObjectID    table that owns the page, -1 for none      -1
//   26      6     RecordID    PageNo (4), PageItemNo (2)                 -1, 0
//   32      8     Reserved                                               zero
struct TKLDDiskPageHeader {
    char Signature[4];
    std::int32_t State;
    std::uint16_t PageType;
    std::int32_t NextPageNo;
    std::uint32_t CRC32;
    std::uint8_t CRCType;
    std::uint8_t HashType;
    std::uint8_t Cipherype;
    std::uint8_t MACType;
    std::int32_t ObjectID;
    TKLDPageItemID RecordID;
    std::uint8_t Reserved[8];
};
#pragma pack(pop)
static_assert(sizeof(TKLDDiskPageHeader) == 40);

// Kinds of page, stored in every page header: never renumber them.
enum TKLDPageType : std::uint16_t {
    ptUnknown = 0,
    ptEmpty = 1,
    ptEAM = 2,
    ptPFS = 3,
    ptFileSystemDirectory = 4,
    ptActiveSessionList = 5,
    ptTableList = 6,
    ptTableLocks = 7,
    ptTableMetaData = 8,
    ptTableMostUpdated = 9,
    ptTableRecord = 10,
    ptTableBlob = 11,
    ptTableIndex = 12,
};

// "EAM Page", "PFS Page" ...; a number above 12 fails with 30382.
std::string PageTypeName(std::uint16_t PageType);

// The State that marks a freed page, or one whose state could not be read.
constexpr std::int32_t KLDFreedPageState = 0x7FFFFFFF;

// The State a page gets when it is written. Past 0x7FFFFFFC the counter
// starts again at 0; so does the freed mark.
constexpr std::int32_t KLDNextPageState(std::int32_t State)
{
    return State < 0 || State >= 0x7FFFFFFC ? 0 : State + 1;
}

struct TKLDPageTableStateInfo {
    std::int32_t TableState = 0;
    bool IsTableStateValueAssigned = false;
};

class TKLDPage {
public:
    explicit TKLDPage(TKLDPageManager *PageManager);
    TKLDPage(const TKLDPage &) = delete;
    TKLDPage &operator=(const TKLDPage &) = delete;
    ~TKLDPage();

    // PageSize zero bytes from the engine allocator, then InitHeader.
    void AllocPageBuffer();
    void InitHeader();
    void ClearPageBuffer();
    void FreeAndNilPageBuffer();
    // A buffer of NewSize bytes keeping the first PageSize ones; a lent
    // buffer is copied into one of the page's own and left to its owner.
    void EnlargePageBuffer(std::int32_t NewSize);
    // Multi-user check of a cached page against the state stored in the file.
    void Synchronize();

    bool GetTableState(std::int32_t SessionID, std::int32_t &TableState) const;
    void SetTableState(std::int32_t SessionID, std::int32_t TableState);
    std::size_t TableStateSlotCount() const { return FTableStates.size(); }

    TKLDPageManager *PageManager() const { return LPageManager; }
    std::int32_t PageSize() const { return LSizes->PageSize; }
    std::int32_t PageHeaderSize() const { return LSizes->HeaderSize; }
    std::int32_t PageDataSize() const { return PageSize() - PageHeaderSize(); }
    TKLDDiskPageHeader *PageHeader() const
    {
        return reinterpret_cast<TKLDDiskPageHeader *>(PageBuffer);
    }
    std::uint8_t *PageData() const { return PageBuffer + PageHeaderSize(); }

    std::int32_t PageNo = -1;
    std::uint8_t *PageBuffer = nullptr;
    bool OwnBuffer = true;
    bool IsDirty = false;
    std::int32_t UseCount = 0;
    TKLDSortedPageList *ParentList = nullptr;
    std::int32_t SessionID = 0;
    bool Reloaded = false;
    bool EncryptionEnabled = true;

private:
    TKLDPageManager *LPageManager;
    const TKLDPageSizes *LSizes;
    std::vector<TKLDPageTableStateInfo> FTableStates; // index: session id + 2
};

// A view onto a page; structured page kinds read and write their layouts
// through PageData and mark the page dirty through SetIsDirty.
class TKLDPageController {
public:
    explicit TKLDPageController(TKLDPage *Page = nullptr) : LPage(Page) {}

    TKLDPage *Page() const { return LPage; }
    void SetPage(TKLDPage *Page) { LPage = Page; }
    std::int32_t GetPageNo() const { return LPage->PageNo; }
    void SetPageNo(std::int32_t PageNo) { LPage->PageNo = PageNo; }
    std::int32_t GetPageSize() const { return LPage->PageSize(); }
    std::uint8_t *GetPageBuffer() const { return LPage->PageBuffer; }
    std::uint8_t *GetPageData() const { return LPage->PageData(); }
    std::int32_t GetPageDataSize() const { return LPage->PageDataSize(); }
    bool GetIsDirty() const { return LPage->IsDirty; }
    void SetIsDirty(bool Value) { LPage->IsDirty = Value; }
    TKLDPageManager *GetPageManager() const { return LPage->PageManager(); }
    void EnlargePageBuffer(std::int32_t NewSize) { LPage->EnlargePageBuffer(NewSize); }

protected:
    TKLDPage *LPage;
};
