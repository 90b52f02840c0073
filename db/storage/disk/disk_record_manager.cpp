#include "db/storage/disk/disk_record_manager.h"

#include "db/storage/common/exception.h"
#include "db/storage/table/field_manager.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/disk/record_page.h"
#include "db/storage/common/stream.h"

#include <cstring>
#include <vector>

namespace {

// The highest State of a page in use; a freed page carries 0x7FFFFFFF.
constexpr std::int32_t LastLiveState = 0x7FFFFFFD;

} // namespace

// A page borrowed from the page manager, put back on every path.
class TKLDDiskRecordManager::PageRef {
public:
    PageRef(TKLDPageManager &PageManager, TKLDPage *Page) : LPageManager(PageManager), LPage(Page) {}
    PageRef(const PageRef &) = delete;
    PageRef &operator=(const PageRef &) = delete;
    ~PageRef() { LPageManager.PutPage(LPage); }
    TKLDPage *operator->() const { return LPage; }
    TKLDPage &operator*() const { return *LPage; }

private:
    TKLDPageManager &LPageManager;
    TKLDPage *LPage;
};

TKLDDiskRecordManager::TKLDDiskRecordManager(TKLDPageManager &PageManager, TKLDBaseFieldManager &FieldManager,
                                             std::int32_t TableID, TKLDRecordPageFileChecks FileChecks)
    : FRecordPageIndex(std::make_unique<TKLDBTreeRecordPageIndex>(PageManager)), LPageManager(&PageManager),
      LFieldManager(&FieldManager), FFileChecks(std::move(FileChecks)), FTableID(TableID)
{
}

TKLDDiskRecordManager::~TKLDDiskRecordManager()
{
    if (FTempDiskRecordBuffer)
        MemoryManager().FreeAndNil(FTempDiskRecordBuffer);
}

void TKLDDiskRecordManager::Init(std::int32_t RecordBufferSize, std::int32_t DiskRecordBufferSize)
{
    const std::int32_t m = TKLDSmallRecordPage::CalcMaxRecordsOnPage(LPageManager->PageDataSize(), DiskRecordBufferSize);
    if (m == 0)
        throw EKLDException(20174, "Cannot create table. Record is too large to fit in current database page. "
                                   "Please increase page size of database file or decrease record size");
    FRecordBufferSize = RecordBufferSize;
    FDiskRecordBufferSize = DiskRecordBufferSize;
    if (FTempDiskRecordBuffer)
        MemoryManager().FreeAndNil(FTempDiskRecordBuffer);
    FTempDiskRecordBuffer = MemoryManager().AllocMemAs<unsigned char>(DiskRecordBufferSize);
    FMaxRecordsOnPage = m;
    FRecordPageIndex->FMaxRecordsOnPage = m;
    FRecordCount = 0;
    FTableState = 0;
}

bool TKLDDiskRecordManager::PassesPageCheck(const TKLDPage &Page) const
{
    if (FFileChecks.AcceptAnyPage && FFileChecks.AcceptAnyPage())
        return true;
    const TKLDDiskPageHeader *h = Page.PageHeader();
    return h->State <= LastLiveState && h->PageType == ptTableRecord && h->ObjectID == FTableID;
}

bool TKLDDiskRecordManager::AddRecord(std::int32_t SessionID, const unsigned char *RecordBuffer,
                                      TKLDPageItemID &RecordID)
{
    const std::int64_t count = FRecordCount;
    const std::int32_t state = FTableState;
    try {
        std::int32_t pageNo = -1;
        TKLDPage *page;
        if (FRecordPageIndex->FindPageForNewRecord(SessionID, pageNo))
            page = LPageManager->GetPage(SessionID, pageNo, ptTableRecord, true);
        else {
            page = LPageManager->AddPage(SessionID, ptTableRecord);
            page->PageHeader()->ObjectID = FTableID;
        }
        PageRef ref(*LPageManager, page);
        TKLDSmallRecordPage rp(page, FDiskRecordBufferSize, FMaxRecordsOnPage);
        LFieldManager->MemRecordBufferToDiskRecordBuffer(RecordBuffer, FTempDiskRecordBuffer);
        rp.AddRecord(FTempDiskRecordBuffer, RecordID);
        ++FRecordCount;
        ++FTableState;
        FRecordPageIndex->AddRecord(SessionID, page->PageNo, 1);
        return true;
    } catch (...) {
        // The caller cancels the session's page changes.
        FRecordCount = count;
        FTableState = state;
        return false;
    }
}

bool TKLDDiskRecordManager::UpdateRecord(std::int32_t SessionID, const unsigned char *RecordBuffer,
                                         const TKLDPageItemID &RecordID)
{
    PageRef page(*LPageManager, LPageManager->GetPage(SessionID, RecordID.PageNo, ptTableRecord, true));
    // A stale id must not write into a freed page, or one another table took since.
    if (!PassesPageCheck(*page))
        return false;
    TKLDSmallRecordPage rp(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage);
    LFieldManager->MemRecordBufferToDiskRecordBuffer(RecordBuffer, FTempDiskRecordBuffer);
    if (!rp.UpdateRecord(FTempDiskRecordBuffer, RecordID))
        return false;
    ++FTableState;
    return true;
}

bool TKLDDiskRecordManager::DeleteRecord(std::int32_t SessionID, TKLDPageItemID &RecordID)
{
    std::int32_t left;
    {
        PageRef page(*LPageManager, LPageManager->GetPage(SessionID, RecordID.PageNo, ptTableRecord, true));
        if (!PassesPageCheck(*page))
            return false;
        TKLDSmallRecordPage rp(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage);
        if (!rp.DeleteRecord(RecordID))
            return false;
        left = rp.GetRecordCount();
    }
    --FRecordCount;
    ++FTableState;
    if (left == 0)
        LPageManager->RemovePage(SessionID, RecordID.PageNo);
    FRecordPageIndex->DeleteRecord(SessionID, RecordID.PageNo, left);
    return true;
}

void TKLDDiskRecordManager::ReadRow(const TKLDPage &Page, const TKLDPageItemID &RecordID, TKLDNavigationInfo &Info,
                                    int ErrorCode)
{
    TKLDSmallRecordPage rp(const_cast<TKLDPage *>(&Page), FDiskRecordBufferSize, FMaxRecordsOnPage);
    if (!rp.GetRecordBuffer(RecordID, FTempDiskRecordBuffer))
        throw EKLDException(ErrorCode, "Record not found");
    Info.RecordID = RecordID;
    Info.GetRecordResult = grrOK;
}

bool TKLDDiskRecordManager::ReadFirstOrLast(std::int32_t SessionID, bool First, TKLDNavigationInfo &Info)
{
    std::int32_t pageNo = -1;
    if (!(First ? FRecordPageIndex->GetFirstRecordPage(SessionID, pageNo)
                : FRecordPageIndex->GetLastRecordPage(SessionID, pageNo)))
        return false;
    PageRef page(*LPageManager, LPageManager->GetPage(SessionID, pageNo, TKLDPageManager::AnyPageType, true));
    if (!PassesPageCheck(*page))
        return false;
    TKLDSmallRecordPage rp(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage);
    TKLDPageItemID id{};
    if (First)
        rp.GetFirstRecordID(id);
    else
        rp.GetLastRecordID(id);
    ReadRow(*page, id, Info, First ? 20145 : 20147);
    return true;
}

void TKLDDiskRecordManager::GetRecordBuffer(std::int32_t SessionID, TKLDNavigationInfo &Info)
{
    Info.GetRecordResult = grrError;
    if (FRecordCount == 0) {
        Info.GetRecordResult = grrEOF;
        return;
    }
    const TKLDGetRecordMode mode = Info.GetRecordMode;
    if (Info.FirstPosition) {
        if (mode == grmNext)
            ReadFirstOrLast(SessionID, true, Info);
        else if (mode == grmPrior)
            Info.GetRecordResult = grrBOF;
    } else if (Info.LastPosition) {
        if (mode == grmPrior)
            ReadFirstOrLast(SessionID, false, Info);
        else if (mode == grmNext)
            Info.GetRecordResult = grrEOF;
    } else {
        const std::int32_t pageNo = Info.RecordID.PageNo;
        bool passes = false;
        TKLDPageItemID id = Info.RecordID;
        std::int32_t neighbour = -1;
        if (pageNo > 0) {
            PageRef page(*LPageManager, LPageManager->GetPage(SessionID, pageNo, TKLDPageManager::AnyPageType, true));
            passes = PassesPageCheck(*page);
            if (passes) {
                TKLDSmallRecordPage rp(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage);
                if (mode == grmNext) {
                    Info.GetRecordResult = grrEOF;
                    if (rp.GetNextRecordID(id))
                        ReadRow(*page, id, Info, 20145);
                    else if (FRecordPageIndex->GetNextRecordPage(SessionID, pageNo, neighbour)) {
                        PageRef next(*LPageManager,
                                     LPageManager->GetPage(SessionID, neighbour, ptTableRecord, true));
                        TKLDSmallRecordPage np(&*next, FDiskRecordBufferSize, FMaxRecordsOnPage);
                        np.GetFirstRecordID(id);
                        ReadRow(*next, id, Info, 20146);
                    }
                } else if (mode == grmPrior) {
                    Info.GetRecordResult = grrBOF;
                    if (rp.GetPriorRecordID(id))
                        ReadRow(*page, id, Info, 20147);
                    else if (FRecordPageIndex->GetPriorRecordPage(SessionID, pageNo, neighbour)) {
                        PageRef prior(*LPageManager,
                                      LPageManager->GetPage(SessionID, neighbour, ptTableRecord, true));
                        TKLDSmallRecordPage pp(&*prior, FDiskRecordBufferSize, FMaxRecordsOnPage);
                        pp.GetLastRecordID(id);
                        ReadRow(*prior, id, Info, 20148);
                    }
                } else if (mode == grmCurrent && rp.GetRecordBuffer(id, FTempDiskRecordBuffer)) {
                    Info.GetRecordResult = grrOK;
                }
            }
        }
        if (!passes) {
            // The row's page went away: going forward ends, going back starts
            // again from the table's last row.
            if (mode == grmNext)
                Info.GetRecordResult = grrEOF;
            else if (mode == grmPrior)
                ReadFirstOrLast(SessionID, false, Info);
        }
    }
    if (Info.GetRecordResult != grrOK)
        return;
    if (Info.RecordBuffer)
        LFieldManager->DiskRecordBufferToMemRecordBuffer(FTempDiskRecordBuffer, Info.RecordBuffer);
    Info.FirstPosition = false;
    Info.LastPosition = false;
}

std::int32_t TKLDDiskRecordManager::CompareRecordID(const TKLDPageItemID &RecordID1, const TKLDPageItemID &RecordID2)
{
    if (RecordID1.PageNo != RecordID2.PageNo)
        return RecordID1.PageNo < RecordID2.PageNo ? -1 : 1;
    if (RecordID1.PageItemNo != RecordID2.PageItemNo)
        return RecordID1.PageItemNo < RecordID2.PageItemNo ? -1 : 1;
    return 0;
}

std::int64_t TKLDDiskRecordManager::GetApproximateRecNo(std::int32_t, const TKLDPageItemID &)
{
    return FRecordCount / 2;
}

void TKLDDiskRecordManager::SetRecNo(std::int32_t SessionID, std::int64_t RecNo, TKLDPageItemID &RecordID)
{
    std::int32_t pageNo = -1, onPage = 0;
    FRecordPageIndex->GetRecordByRecNo(SessionID, RecNo - 1, pageNo, onPage);
    PageRef page(*LPageManager, LPageManager->GetPage(SessionID, pageNo, ptTableRecord, true));
    TKLDSmallRecordPage(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage).GetRecordID(onPage, RecordID);
}

void TKLDDiskRecordManager::GetRecNo(std::int32_t SessionID, const TKLDPageItemID &RecordID, std::int64_t &RecNo)
{
    std::int32_t onPage;
    {
        PageRef page(*LPageManager, LPageManager->GetPage(SessionID, RecordID.PageNo, ptTableRecord, true));
        onPage = TKLDSmallRecordPage(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage).GetRecNoOnPage(RecordID);
    }
    FRecordPageIndex->GetRecNoByRecord(SessionID, RecordID.PageNo, onPage, RecNo);
    ++RecNo;
}

void TKLDDiskRecordManager::CreateRecordPageIndex() { FRecordPageIndex->CreateIndex(-2); }

void TKLDDiskRecordManager::Empty(std::int32_t SessionID)
{
    std::vector<std::int32_t> pages;
    std::int32_t pageNo = -1;
    if (FRecordPageIndex->GetFirstRecordPage(SessionID, pageNo))
        do
            pages.push_back(pageNo);
        while (FRecordPageIndex->GetNextRecordPage(SessionID, pages.back(), pageNo));
    for (std::int32_t p : pages)
        LPageManager->RemovePage(SessionID, p);
    FTableState = 0;
    FRecordPageIndex->EmptyIndex(SessionID);
    FRecordCount = 0;
}

void TKLDDiskRecordManager::Delete(std::int32_t SessionID)
{
    Empty(SessionID);
    FRecordPageIndex->DropIndex(SessionID);
}

void TKLDDiskRecordManager::RebuildRecordPageIndex(std::int32_t SessionID)
{
    auto index = std::make_unique<TKLDBTreeRecordPageIndex>(*LPageManager);
    index->FMaxRecordsOnPage = FMaxRecordsOnPage;
    index->CreateIndex(SessionID);
    FRecordPageIndex = std::move(index);
    FRecordCount = 0;
    for (std::int32_t p = 1; p < LPageManager->GetPageCount(); ++p) {
        try {
            if (FFileChecks.IsPageInUse && !FFileChecks.IsPageInUse(p))
                continue;
            std::int32_t rows = 0;
            {
                PageRef page(*LPageManager, LPageManager->GetPage(SessionID, p, ptTableRecord, true));
                if (page->PageHeader()->ObjectID != FTableID || !PassesPageCheck(*page))
                    continue;
                rows = TKLDSmallRecordPage(&*page, FDiskRecordBufferSize, FMaxRecordsOnPage).GetRecordCount();
            }
            if (rows > 0) {
                FRecordPageIndex->AddRecord(SessionID, p, rows);
                FRecordCount += rows;
            }
        } catch (const EKLDException &) {
            // An unreadable page, or one of another kind, holds none of the rows.
        }
    }
}

void TKLDDiskRecordManager::ValidateRecordPageIndex(std::int32_t SessionID)
{
    FRecordPageIndex->Validate(SessionID, FRecordCount);
}

std::int64_t TKLDDiskRecordManager::GetRecordBitmapSize(std::int32_t SessionID)
{
    std::int32_t last = -1;
    if (!FRecordPageIndex->GetLastRecordPage(SessionID, last))
        return 1;
    return (static_cast<std::int64_t>(last) + 1) * FMaxRecordsOnPage;
}

void TKLDDiskRecordManager::SaveMetadata(TKLDStream &Stream) const
{
    const std::int32_t root = FRecordPageIndex->FRootPageNo;
    Stream.WriteBuffer(&root, 4);
}

void TKLDDiskRecordManager::LoadMetadata(TKLDStream &Stream)
{
    std::int32_t root = -1;
    Stream.ReadBuffer(&root, 4);
    FRecordPageIndex->OpenIndex(root);
}

void TKLDDiskRecordManager::SaveMostUpdated(unsigned char *Buf, std::int32_t BufSize, std::int32_t &Offset) const
{
    if (Offset < 0 || BufSize - Offset < 8)
        throw EKLDException(20164, "Invalid table header data");
    const auto count = static_cast<std::uint32_t>(FRecordCount);
    std::memcpy(Buf + Offset, &FTableState, 4);
    std::memcpy(Buf + Offset + 4, &count, 4);
    Offset += 8;
}

void TKLDDiskRecordManager::LoadMostUpdated(const unsigned char *Buf, std::int32_t BufSize, std::int32_t &Offset)
{
    if (Offset < 0 || BufSize - Offset < 8)
        throw EKLDException(20164, "Invalid table header data");
    std::uint32_t count;
    std::memcpy(&FTableState, Buf + Offset, 4);
    std::memcpy(&count, Buf + Offset + 4, 4);
    FRecordCount = count;
    Offset += 8;
}
