#include "db/storage/btree/page_index.h"

#include "db/storage/btree/btree_page.h"
#include "db/storage/btree/btree_walk.h"
#include "db/storage/common/exception.h"
#include "db/storage/pages/page_manager.h"

#include <cstring>

namespace {

[[noreturn]] void InvalidPageNumber(int Code)
{
    throw EKLDException(Code, "Index error: invalid page number");
}

const std::uint8_t *Bytes(const void *p) { return static_cast<const std::uint8_t *>(p); }

} // namespace

// ---------------------------------------------------------------------------
// TKLDBTreePageIndex

void TKLDBTreePageIndex::CreateIndex(std::int32_t SessionID)
{
    TKLDBTreePageRef root = TKLDBTreePage::AddIndexPage(*LPageManager, FKeyRef, SessionID);
    root->InitAsRoot();
    root->SetIsDirty(true);
    FRootPageNo = root->GetPageNo();
}

void TKLDBTreePageIndex::DropIndex(std::int32_t SessionID)
{
    TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo)
        ->FreeAllPages(SessionID, false);
    FRootPageNo = -1;
}

void TKLDBTreePageIndex::EmptyIndex(std::int32_t SessionID)
{
    TKLDBTreePageRef root =
        TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo);
    root->FreeAllPages(SessionID, true);
    root->InitAsRoot();
    root->SetIsDirty(true);
}

bool TKLDBTreePageIndex::GetFirstPosition(std::int32_t SessionID, TKLDKeyPath &Path)
{
    if (FRootPageNo == -1)
        InvalidPageNumber(20115);
    Path.Clear();
    return TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo)
        ->GetFirstPosition(SessionID, Path);
}

bool TKLDBTreePageIndex::GetLastPosition(std::int32_t SessionID, TKLDKeyPath &Path)
{
    if (FRootPageNo == -1)
        InvalidPageNumber(20116);
    Path.Clear();
    return TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo)
        ->GetLastPosition(SessionID, Path);
}

bool TKLDBTreePageIndex::MoveNext(std::int32_t SessionID, TKLDKeyPath &Path)
{
    return KLDBTreeMoveNext(*LPageManager, FKeyRef, SessionID, Path, {20099, 20100});
}

bool TKLDBTreePageIndex::MovePrior(std::int32_t SessionID, TKLDKeyPath &Path)
{
    return KLDBTreeMovePrior(*LPageManager, FKeyRef, SessionID, Path, {20101, 20102});
}

bool TKLDBTreePageIndex::FindPage(std::int32_t SessionID, std::int32_t PageNo, TKLDKeyPath &Path)
{
    if (FRootPageNo == -1)
        InvalidPageNumber(20117);
    Path.Clear();
    return TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo)
        ->FindByCondition(SessionID, true, Bytes(&PageNo), scEqual, Path);
}

std::int32_t TKLDBTreePageIndex::GetCount(std::int32_t SessionID, const TKLDKeyPath &Path)
{
    TKLDBTreePageRef leaf = KLDBTreeOpenLeaf(*LPageManager, FKeyRef, SessionID, Path, 20107);
    std::uint16_t count;
    std::memcpy(&count, leaf->GetPReference(Path.Last().EntryNo), sizeof count);
    return count;
}

void TKLDBTreePageIndex::SetCount(std::int32_t SessionID, const TKLDKeyPath &Path,
                                  std::int32_t Count)
{
    TKLDBTreePageRef leaf = KLDBTreeOpenLeaf(*LPageManager, FKeyRef, SessionID, Path, 20108);
    const auto count = static_cast<std::uint16_t>(Count);
    leaf->UpdateReference(Path.Last().EntryNo, Bytes(&count));
    leaf->SetIsDirty(true);
}

std::int32_t TKLDBTreePageIndex::GetPageNo(std::int32_t SessionID, const TKLDKeyPath &Path)
{
    TKLDBTreePageRef leaf = KLDBTreeOpenLeaf(*LPageManager, FKeyRef, SessionID, Path, 20103);
    std::int32_t pageNo;
    std::memcpy(&pageNo, leaf->GetPKey(Path.Last().EntryNo), sizeof pageNo);
    return pageNo;
}

bool TKLDBTreePageIndex::FindPageWithRoom(std::int32_t SessionID, std::int32_t Amount,
                                          std::int32_t &PageNo)
{
    TKLDKeyPath path;
    if (!GetLastPosition(SessionID, path))
        return false;
    const auto countAt = [](const TKLDBTreePage &leaf, std::int32_t i) {
        std::uint16_t count;
        std::memcpy(&count, leaf.GetPReference(i), sizeof count);
        return static_cast<std::int32_t>(count);
    };
    const auto pageAt = [](const TKLDBTreePage &leaf, std::int32_t i) {
        std::int32_t no;
        std::memcpy(&no, leaf.GetPKey(i), sizeof no);
        return no;
    };
    {
        TKLDBTreePageRef leaf = KLDBTreeOpenLeaf(*LPageManager, FKeyRef, SessionID, path, 20107);
        const std::int32_t n = leaf->EntryCount();
        for (std::int32_t i = n - 1; i >= (n == 1 ? 0 : 1); --i)
            if (HasRoomOnPage(countAt(*leaf, i), Amount)) {
                PageNo = pageAt(*leaf, i);
                return true;
            }
    }
    GetFirstPosition(SessionID, path);
    TKLDBTreePageRef leaf = KLDBTreeOpenLeaf(*LPageManager, FKeyRef, SessionID, path, 20107);
    const std::int32_t n = leaf->EntryCount();
    for (std::int32_t i = 0; i <= (n == 1 ? 0 : n - 2); ++i)
        if (HasRoomOnPage(countAt(*leaf, i), Amount)) {
            PageNo = pageAt(*leaf, i);
            return true;
        }
    return false;
}

void TKLDBTreePageIndex::AddAmount(std::int32_t SessionID, std::int32_t PageNo,
                                   std::int32_t Amount)
{
    if (FRootPageNo == -1)
        InvalidPageNumber(20118);
    TKLDKeyPath path;
    if (!FindPage(SessionID, PageNo, path)) {
        const auto count = static_cast<std::uint16_t>(Amount);
        TKLDKeyPath insertPath;
        TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo)
            ->InsertLeafEntry(SessionID, Bytes(&PageNo), Bytes(&count), insertPath);
        return;
    }
    // The count is read and rewritten on the one leaf the search ended on.
    TKLDBTreePageRef leaf = KLDBTreeOpenLeaf(*LPageManager, FKeyRef, SessionID, path, 20107);
    std::uint8_t *reference = leaf->GetPReference(path.Last().EntryNo);
    std::uint16_t count;
    std::memcpy(&count, reference, sizeof count);
    if (!HasRoomOnPage(count, Amount))
        throw EKLDException(20106, "Cannot add data item to page. Page is full");
    const auto newCount = static_cast<std::uint16_t>(count + Amount);
    std::memcpy(reference, &newCount, sizeof newCount);
    leaf->SetIsDirty(true);
}

void TKLDBTreePageIndex::RemoveAmount(std::int32_t SessionID, std::int32_t PageNo,
                                      std::int32_t Amount, std::int32_t NewItemCount)
{
    if (FRootPageNo == -1)
        throw EKLDException(20110, "Invalid page number");
    TKLDKeyPath path;
    if (!FindPage(SessionID, PageNo, path))
        throw EKLDException(20111, "Invalid page number");
    const std::int32_t count = GetCount(SessionID, path);
    std::int32_t newCount = NewItemCount;
    if (newCount < 0) {
        if (count == 0)
            throw EKLDException(20112, "Index error: page is empty");
        newCount = count - Amount;
    }
    if (newCount != 0) {
        SetCount(SessionID, path, newCount);
        return;
    }
    const auto current = static_cast<std::uint16_t>(count);
    TKLDKeyPath deletePath;
    TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo)
        ->DeleteLeafEntry(SessionID, Bytes(&PageNo), Bytes(&current), deletePath);
}

// ---------------------------------------------------------------------------
// TKLDBTreeRecordPageIndex

bool TKLDBTreeRecordPageIndex::HasRoomOnPage(std::int32_t Count, std::int32_t) const
{
    return Count < FMaxRecordsOnPage;
}

bool TKLDBTreeRecordPageIndex::GetFirstRecordPage(std::int32_t SessionID, std::int32_t &PageNo)
{
    TKLDKeyPath path;
    if (!GetFirstPosition(SessionID, path))
        return false;
    PageNo = GetPageNo(SessionID, path);
    return true;
}

bool TKLDBTreeRecordPageIndex::GetLastRecordPage(std::int32_t SessionID, std::int32_t &PageNo)
{
    TKLDKeyPath path;
    if (!GetLastPosition(SessionID, path))
        return false;
    PageNo = GetPageNo(SessionID, path);
    return true;
}

bool TKLDBTreeRecordPageIndex::GetNextRecordPage(std::int32_t SessionID,
                                                 std::int32_t CurrentPageNo,
                                                 std::int32_t &NextPageNo)
{
    TKLDKeyPath path;
    if (!FindPage(SessionID, CurrentPageNo, path))
        throw EKLDException(20104, "Invalid page number");
    if (!MoveNext(SessionID, path))
        return false;
    NextPageNo = GetPageNo(SessionID, path);
    return true;
}

bool TKLDBTreeRecordPageIndex::GetPriorRecordPage(std::int32_t SessionID,
                                                  std::int32_t CurrentPageNo,
                                                  std::int32_t &PriorPageNo)
{
    TKLDKeyPath path;
    if (!FindPage(SessionID, CurrentPageNo, path))
        throw EKLDException(20105, "Invalid page number");
    if (!MovePrior(SessionID, path))
        return false;
    PriorPageNo = GetPageNo(SessionID, path);
    return true;
}

void TKLDBTreeRecordPageIndex::GetRecordByRecNo(std::int32_t SessionID, std::int64_t RecNo,
                                                std::int32_t &PageNo, std::int32_t &RecNoOnPage)
{
    TKLDKeyPath path;
    std::int64_t before = 0;
    for (bool more = GetFirstPosition(SessionID, path); more; more = MoveNext(SessionID, path)) {
        const std::int32_t count = GetCount(SessionID, path);
        if (before + count > RecNo) {
            PageNo = GetPageNo(SessionID, path);
            RecNoOnPage = static_cast<std::int32_t>(RecNo - before);
            return;
        }
        before += count;
    }
    throw EKLDException(20113, "Cannot set RecNo greater than RecordCount");
}

void TKLDBTreeRecordPageIndex::GetRecNoByRecord(std::int32_t SessionID, std::int32_t PageNo,
                                                std::int32_t RecNoOnPage, std::int64_t &RecNo)
{
    TKLDKeyPath target;
    if (!FindPage(SessionID, PageNo, target))
        throw EKLDException(20114, "Invalid page number");
    TKLDKeyPath path;
    std::int64_t before = 0;
    for (bool more = GetFirstPosition(SessionID, path); more && GetPageNo(SessionID, path) != PageNo;
         more = MoveNext(SessionID, path))
        before += GetCount(SessionID, path);
    RecNo = before + RecNoOnPage;
}

void TKLDBTreeRecordPageIndex::Validate(std::int32_t SessionID, std::int64_t StoredRecordCount)
{
    TKLDKeyPath path;
    std::int64_t sum = 0;
    for (bool more = GetFirstPosition(SessionID, path); more; more = MoveNext(SessionID, path))
        sum += GetCount(SessionID, path);
    if (sum != StoredRecordCount)
        throw EKLDException(20292,
                            "Invalid table RecordPageIndex or MostUpdated. "
                            "RecordPageIndex.RecordCount=%d, MostUpdated.RecordCount=%d",
                            {sum, StoredRecordCount});
}

// ---------------------------------------------------------------------------
// TKLDBTreeBlobPageIndex

bool TKLDBTreeBlobPageIndex::HasRoomOnPage(std::int32_t Count, std::int32_t Amount) const
{
    return Count + Amount < LPageManager->PageDataSize() - 2;
}

std::int32_t TKLDBTreeBlobPageIndex::GetBlobPageAllocatedSpace(std::int32_t SessionID,
                                                               std::int32_t PageNo)
{
    TKLDKeyPath path;
    if (!FindPage(SessionID, PageNo, path))
        return -1;
    return GetCount(SessionID, path);
}
