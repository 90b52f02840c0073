#include "db/storage/pages/page.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/pages/page_manager.h"

#include <cstddef>
#include <cstring>

TKLDPage::TKLDPage(TKLDPageManager *PageManager) : LPageManager(PageManager), LSizes(&PageManager->Sizes()) {}

TKLDPage::~TKLDPage()
{
    if (OwnBuffer && PageBuffer)
        MemoryManager().FreeAndNil(PageBuffer);
}

void TKLDPage::AllocPageBuffer()
{
    PageBuffer = MemoryManager().AllocMemAs<std::uint8_t>(PageSize());
    OwnBuffer = true;
    InitHeader();
}

void TKLDPage::InitHeader()
{
    TKLDDiskPageHeader h{};
    std::memcpy(h.Signature, "KLDP", 4);
    h.NextPageNo = -1;
    h.ObjectID = -1;
    h.RecordID = {-1, 0};
    // Reserved is left as it is in the buffer.
    std::memcpy(PageBuffer, &h, offsetof(TKLDDiskPageHeader, Reserved));
}

void TKLDPage::ClearPageBuffer() { std::memset(PageBuffer, 0, static_cast<std::size_t>(PageSize())); }

void TKLDPage::FreeAndNilPageBuffer()
{
    if (PageBuffer)
        MemoryManager().FreeAndNil(PageBuffer);
}

void TKLDPage::EnlargePageBuffer(std::int32_t NewSize)
{
    if (!PageBuffer)
        throw EKLDException(kErrInvalidPageBuffer);
    if (NewSize < PageSize())
        throw EKLDException(kErrInvalidPageModification);
    if (OwnBuffer) {
        MemoryManager().Realloc(PageBuffer, NewSize);
        return;
    }
    auto *fresh = MemoryManager().AllocMemAs<std::uint8_t>(NewSize);
    std::memcpy(fresh, PageBuffer, static_cast<std::size_t>(PageSize()));
    PageBuffer = fresh;
    OwnBuffer = true;
}

void TKLDPage::Synchronize()
{
    std::int32_t stored = 0;
    if (!LPageManager->ReadStoredPageState(PageNo, stored))
        return;
    if (stored == KLDFreedPageState || stored == PageHeader()->State)
        PageHeader()->State = stored;
    else
        LPageManager->InternalReadPage(*this);
}

bool TKLDPage::GetTableState(std::int32_t SessionID, std::int32_t &TableState) const
{
    std::size_t slot = static_cast<std::size_t>(SessionID + 2);
    if (SessionID < -2 || slot >= FTableStates.size())
        return false;
    TableState = FTableStates[slot].TableState;
    return FTableStates[slot].IsTableStateValueAssigned;
}

void TKLDPage::SetTableState(std::int32_t SessionID, std::int32_t TableState)
{
    if (SessionID < -2)
        throw EKLDException(kErrInvalidSessionId);
    std::size_t slot = static_cast<std::size_t>(SessionID + 2);
    if (slot >= FTableStates.size())
        FTableStates.resize(slot + 1);
    FTableStates[slot] = {TableState, true};
}

std::string PageTypeName(std::uint16_t PageType)
{
    static const char *const names[] = {"Unknown Page",
                                        "Empty Page",
                                        "EAM Page",
                                        "PFS Page",
                                        "FileSystemDirectory Page",
                                        "ActiveSessionList Page",
                                        "TableList Page",
                                        "TableLocks Page",
                                        "TableMetaData Page",
                                        "TableMostUpdated Page",
                                        "TableRecord Page",
                                        "TableBlob Page",
                                        "TableIndex Page"};
    if (PageType > ptTableIndex)
        throw EKLDException(kErrUnknownPageType, {PageType});
    return names[PageType];
}
