/*
 * Keeps a B-tree whose leaf entries pair a page number (the key) with a 16-bit count (the
 * reference), and uses it to find pages with room and to walk pages in key order. Changes start at
 * FRootPageNo, where -1 means no tree. Three records shorten the way to a leaf: the remembered
 * position, the bounds below which pages are known to be full, and the page now being filled. They
 * are checked against a page epoch mark and the root number, and whatever adds or deletes entries
 * has to drop the remembered position, since entries may move.
 */
#include "db/storage/btree/page_index.h"

#include "db/storage/btree/btree_page.h"
#include "db/storage/btree/btree_walk.h"
#include "db/storage/common/exception.h"
#include "db/storage/pages/page_manager.h"

#include <algorithm>
#include <cstring>

namespace {

[[noreturn]] void InvalidPageNumber(const TKLDNativeError &Error) { throw EKLDException(Error); }

// Keys and references go to the page code as raw bytes, so an integer is passed in its in-memory
// form and is read back with memcpy at the same width.
const std::uint8_t *Bytes(const void *p) { return static_cast<const std::uint8_t *>(p); }

} // namespace

// ---------------------------------------------------------------------------
// TKLDBTreePageIndex

void TKLDBTreePageIndex::CreateIndex(std::int32_t SessionID)
{
    // Both records describe the tree that was there before, so they go before a new root is set
    // up.
    ForgetKnownFull();
    ForgetPosition();
    TKLDBTreePageRef root = TKLDBTreePage::AddIndexPage(*LPageManager, FKeyRef, SessionID);
    root->InitAsRoot();
    root->SetIsDirty(true);
    FRootPageNo = root->GetPageNo();
}

// Releases the whole tree, the root page included, and then sets the root number to -1, which the
// lookups check before they open a page.
void TKLDBTreePageIndex::DropIndex(std::int32_t SessionID)
{
    ForgetKnownFull();
    ForgetPosition();
    TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo)
        ->FreeAllPages(SessionID, false);
    FRootPageNo = -1;
}

// Unlike DropIndex this keeps the root page, so FRootPageNo stays valid. The root is set up again
// after the other pages are freed, because FreeAllPages has to read its entries first.
void TKLDBTreePageIndex::EmptyIndex(std::int32_t SessionID)
{
    ForgetKnownFull();
    ForgetPosition();
    TKLDBTreePageRef root =
        TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo);
    root->FreeAllPages(SessionID, true);
    root->InitAsRoot();
    root->SetIsDirty(true);
}

// Path is cleared first because the descent from the root fills it level by level. False means the
// tree holds no entries.
bool TKLDBTreePageIndex::GetFirstPosition(std::int32_t SessionID, TKLDKeyPath &Path)
{
    if (FRootPageNo == -1)
        InvalidPageNumber(kErrInvalidPageNumberInBTreePageIndexGetFirstPosition);
    Path.Clear();
    return TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo)
        ->GetFirstPosition(SessionID, Path);
}

bool TKLDBTreePageIndex::GetLastPosition(std::int32_t SessionID, TKLDKeyPath &Path)
{
    if (FRootPageNo == -1)
        InvalidPageNumber(kErrInvalidPageNumberInBTreePageIndexGetLastPosition);
    Path.Clear();
    return TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo)
        ->GetLastPosition(SessionID, Path);
}

// Steps from the entry in Path with the shared tree walk; the pair of errors makes a failure
// report this operation's own codes.
bool TKLDBTreePageIndex::MoveNext(std::int32_t SessionID, TKLDKeyPath &Path)
{
    return KLDBTreeMoveNext(*LPageManager, FKeyRef, SessionID, Path,
                            {kErrInvalidPositionInPageIndexMoveNext, kErrInvalidPageNumberInPageIndexMoveNext});
}

bool TKLDBTreePageIndex::MovePrior(std::int32_t SessionID, TKLDKeyPath &Path)
{
    return KLDBTreeMovePrior(*LPageManager, FKeyRef, SessionID, Path,
                             {kErrInvalidPositionInPageIndexMovePrior, kErrInvalidPageNumberInPageIndexMovePrior});
}

// Looks for the entry whose key equals PageNo and leaves its position in Path. False means the
// page is not entered in this index, which callers take either as an error or as a reason to
// insert it.
bool TKLDBTreePageIndex::FindPage(std::int32_t SessionID, std::int32_t PageNo, TKLDKeyPath &Path)
{
    if (FRootPageNo == -1)
        InvalidPageNumber(kErrInvalidPageNumberInFindPage);
    Path.Clear();
    return TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo)
        ->FindByCondition(SessionID, true, Bytes(&PageNo), scEqual, Path);
}

// The count is copied out with memcpy because an entry's reference need not be aligned for a
// 16-bit read.
std::int32_t TKLDBTreePageIndex::GetCount(std::int32_t SessionID, const TKLDKeyPath &Path)
{
    TKLDBTreePageRef leaf = KLDBTreeOpenLeaf(*LPageManager, FKeyRef, SessionID, Path, kErrInvalidPositionInGetCount);
    std::uint16_t count;
    std::memcpy(&count, leaf->GetPReference(Path.Last().EntryNo), sizeof count);
    return count;
}

// Overwrites the count in place, so the entry keeps its position and Path stays usable. The stored
// value is 16 bits wide, so Count has to lie between 0 and 65535.
void TKLDBTreePageIndex::SetCount(std::int32_t SessionID, const TKLDKeyPath &Path,
                                  std::int32_t Count)
{
    TKLDBTreePageRef leaf = KLDBTreeOpenLeaf(*LPageManager, FKeyRef, SessionID, Path, kErrInvalidPositionInSetCount);
    const auto count = static_cast<std::uint16_t>(Count);
    leaf->UpdateReference(Path.Last().EntryNo, Bytes(&count));
    leaf->SetIsDirty(true);
}

std::int32_t TKLDBTreePageIndex::GetPageNo(std::int32_t SessionID, const TKLDKeyPath &Path)
{
    TKLDBTreePageRef leaf = KLDBTreeOpenLeaf(*LPageManager, FKeyRef, SessionID, Path, kErrInvalidPositionInGetPageNo);
    std::int32_t pageNo;
    std::memcpy(&pageNo, leaf->GetPKey(Path.Last().EntryNo), sizeof pageNo);
    return pageNo;
}

namespace {

// Entry is not checked here: callers make sure it lies between 0 and EntryCount() - 1.
std::int32_t CountAt(const TKLDBTreePage &Leaf, std::int32_t Entry)
{
    std::uint16_t count;
    std::memcpy(&count, Leaf.GetPReference(Entry), sizeof count);
    return count;
}

std::int32_t PageNoAt(const TKLDBTreePage &Leaf, std::int32_t Entry)
{
    std::int32_t no;
    std::memcpy(&no, Leaf.GetPKey(Entry), sizeof no);
    return no;
}

} // namespace

// A remembered position counts for this session's epoch mark and for the current root alone. Even
// then, code that opens the leaf compares the entry again before using it.
bool TKLDBTreePageIndex::RememberedHolds(std::int32_t SessionID) const
{
    return FRemembered.Mark.Holds(*LPageManager, SessionID) && FRemembered.RootPageNo == FRootPageNo &&
           FRootPageNo != -1;
}

// IsLastLeaf set to false means "not known to be the last leaf", so it leaves LastLeafNo alone;
// some callers pass false without looking.
void TKLDBTreePageIndex::RememberPosition(std::int32_t SessionID, std::int32_t LeafNo,
                                          std::int32_t EntryNo, std::int32_t PageNo,
                                          bool IsLastLeaf)
{
    // A stale record is wiped as a whole before the new mark is set; otherwise an old LastLeafNo
    // would appear valid under the new mark.
    if (!RememberedHolds(SessionID)) {
        FRemembered = {};
        FRemembered.Mark = TKLDPageEpochMark::Now(*LPageManager, SessionID);
        FRemembered.RootPageNo = FRootPageNo;
    }
    // FLeafPages belongs to one leaf, so moving to another leaf makes the copy unusable.
    if (FRemembered.LeafNo != LeafNo)
        FRemembered.LeafCopied = false;
    FRemembered.LeafNo = LeafNo;
    FRemembered.EntryNo = EntryNo;
    FRemembered.PageNo = PageNo;
    if (IsLastLeaf)
        FRemembered.LastLeafNo = LeafNo;
}

// Steps within the copied page numbers without opening a page. With FLeafPages {10, 12, 15} and
// the position on 12 (entry 1), a forward step gives 15 and moves to entry 2; the next one would
// be entry 3, so the result is false and the position stays on 15 for the slower ways to go on
// from.
bool TKLDBTreePageIndex::StepOnCopiedLeaf(std::int32_t SessionID, std::int32_t PageNo, bool Forward,
                                          std::int32_t &Neighbour)
{
    if (!FRemembered.LeafCopied || FRemembered.PageNo != PageNo || !RememberedHolds(SessionID))
        return false;
    const std::int32_t step = Forward ? FRemembered.EntryNo + 1 : FRemembered.EntryNo - 1;
    if (step < 0 || step >= static_cast<std::int32_t>(FLeafPages.size()))
        return false;
    Neighbour = FLeafPages[static_cast<std::size_t>(step)];
    FRemembered.EntryNo = step;
    FRemembered.PageNo = Neighbour;
    return true;
}

// Has to be called after RememberPosition for the same leaf: that call sets LeafNo, and without a
// match nothing is copied. Index i of the copy is entry i of the leaf, which StepOnCopiedLeaf
// relies on.
void TKLDBTreePageIndex::CopyRememberedLeaf(const TKLDBTreePage &Leaf)
{
    if (FRemembered.LeafNo != Leaf.GetPageNo())
        return;
    FLeafPages.resize(static_cast<std::size_t>(Leaf.EntryCount()));
    for (std::int32_t i = 0; i < Leaf.EntryCount(); ++i)
        FLeafPages[static_cast<std::size_t>(i)] = PageNoAt(Leaf, i);
    FRemembered.LeafCopied = true;
}

// Returns null when the position is for another page or no longer holds, and EntryNo is then left
// unset. Callers fall back to a search from the root.
TKLDBTreePageRef TKLDBTreePageIndex::OpenRememberedLeaf(std::int32_t SessionID,
                                                        std::int32_t PageNo,
                                                        std::int32_t &EntryNo)
{
    if (FRemembered.PageNo != PageNo || !RememberedHolds(SessionID))
        return nullptr;
    TKLDBTreePageRef leaf =
        TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRemembered.LeafNo);
    // The entry number is tested against the count before the entry is read, and the page number
    // is compared last. A mismatch drops the position so that it is not tried again.
    if (!leaf->IsLeaf() || FRemembered.EntryNo >= leaf->EntryCount() ||
        PageNoAt(*leaf, FRemembered.EntryNo) != PageNo) {
        ForgetPosition();
        return nullptr;
    }
    EntryNo = FRemembered.EntryNo;
    return leaf;
}

// Returns the rightmost leaf, or null for an empty tree. The remembered last leaf is accepted if
// it is still a leaf without a right neighbour; a split may have put a new leaf after it, and then
// the last position is looked up from the root.
TKLDBTreePageRef TKLDBTreePageIndex::OpenLastLeaf(std::int32_t SessionID)
{
    if (RememberedHolds(SessionID) && FRemembered.LastLeafNo != -1) {
        TKLDBTreePageRef leaf =
            TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRemembered.LastLeafNo);
        if (leaf->IsLeaf() && leaf->RightPageNo() == -1)
            return leaf;
        ForgetPosition();
    }
    TKLDKeyPath path;
    if (!GetLastPosition(SessionID, path))
        return nullptr;
    TKLDBTreePageRef leaf = KLDBTreeOpenLeaf(*LPageManager, FKeyRef, SessionID, path, kErrInvalidPositionInGetCount);
    if (const std::int32_t last = leaf->EntryCount() - 1; last >= 0)
        RememberPosition(SessionID, leaf->GetPageNo(), last, PageNoAt(*leaf, last), true);
    return leaf;
}

// Scans First to Last, both included, in whichever direction they lie: 4 and 2 check entries 4, 3
// and 2. There is no way to express an empty range, as First greater than Last means backwards, so
// callers must rule that out beforehand. Gives -1 when no count is below Limit.
std::int32_t TKLDBTreePageIndex::FindCountBelow(const TKLDBTreePage &Leaf, std::int32_t First,
                                                std::int32_t Last, std::int32_t Limit)
{
    // Leaf entries lie one after the other: the counts are read by stride.
    const std::uint8_t *counts = Leaf.GetPReference(0);
    const std::int32_t stride = Leaf.EntrySize();
    const std::int32_t step = First <= Last ? 1 : -1;
    for (std::int32_t i = First; i != Last + step; i += step) {
        std::uint16_t count;
        std::memcpy(&count, counts + std::ptrdiff_t(i) * stride, sizeof count);
        if (count < Limit)
            return i;
    }
    return -1;
}

// The bounds hold for one limit: a page too full for a large amount may still take a small one. A
// different limit, root or epoch therefore starts again with nothing known.
TKLDBTreePageIndex::KnownFull &TKLDBTreePageIndex::KnownFullFor(std::int32_t SessionID,
                                                                std::int32_t Limit)
{
    KnownFull &known = FKnownFull;
    if (!known.Mark.Holds(*LPageManager, SessionID) || known.RootPageNo != FRootPageNo || known.Limit != Limit) {
        known = {};
        known.Mark = TKLDPageEpochMark::Now(*LPageManager, SessionID);
        known.RootPageNo = FRootPageNo;
        known.Limit = Limit;
    }
    return known;
}

// Binary search in the half-open range From to To, relying on page numbers rising along the leaf.
// For pages 10, 12, 15, 20 with From 1, To 3 and Bound 16, it tries entry 2 (15, below) and
// returns 3. The result is To when all of them are below Bound.
std::int32_t TKLDBTreePageIndex::FirstPageNotBelow(const TKLDBTreePage &Leaf, std::int32_t From,
                                                   std::int32_t To, std::int32_t Bound)
{
    while (From < To) {
        const std::int32_t mid = From + (To - From) / 2;
        if (PageNoAt(Leaf, mid) < Bound)
            From = mid + 1;
        else
            To = mid;
    }
    return From;
}

// Tries the page being filled, then the last leaf backwards, then the first leaf forwards. Leaves
// between these two are not looked at, so false means that neither end offered a page, not that
// none has room. Held receives the leaf when the last entry qualifies, which lets AddAmount go on
// without opening it again.
bool TKLDBTreePageIndex::FindPageWithRoom(std::int32_t SessionID, std::int32_t Amount,
                                          std::int32_t &PageNo, THeldEntry *Held)
{
    const std::int32_t limit = RoomLimit(Amount);
    // The page being filled, without opening its leaf: the last entry is
    // the one asked first below.
    if (FillingHolds(SessionID) && FFilling.Count < limit) {
        PageNo = FFilling.PageNo;
        // No leaf was opened on this way, so one left over from an earlier call is let go.
        if (Held)
            Held->Leaf.reset();
        return true;
    }
    KnownFull &known = KnownFullFor(SessionID, limit);
    {
        // The last leaf lives in this scope so that it is released before the first leaf is opened
        // below.
        TKLDBTreePageRef leaf = OpenLastLeaf(SessionID);
        if (!leaf)
            return false;
        const std::int32_t n = leaf->EntryCount();
        if (n == 0)
            return false;
        // The last page first: the one being filled, usually.
        if (CountAt(*leaf, n - 1) < limit) {
            PageNo = PageNoAt(*leaf, n - 1);
            RememberPosition(SessionID, leaf->GetPageNo(), n - 1, PageNo, true);
            if (Held)
                *Held = {std::move(leaf), n - 1};
            return true;
        }
        // Then from the end down to the entries already known to be full.
        const std::int32_t end = FirstPageNotBelow(*leaf, n == 1 ? 0 : 1, n - 1, known.LastBelow);
        // When end equals n - 1, the entries before the last are already known to be full. The
        // test also keeps FindCountBelow from getting an empty range, which it would read as a
        // scan in the other direction.
        if (end < n - 1) {
            if (const std::int32_t i = FindCountBelow(*leaf, n - 2, end, limit); i >= 0) {
                PageNo = PageNoAt(*leaf, i);
                RememberPosition(SessionID, leaf->GetPageNo(), i, PageNo, true);
                return true;
            }
        }
        // The scan found no room, so the next one can stop at pages above the last one here. After
        // pages 10, 12, 15 the bound is 16; if page 20 is then added, entries 12 and 15 are
        // skipped.
        known.LastBelow = std::max(known.LastBelow, PageNoAt(*leaf, n - 1) + 1);
    }
    TKLDKeyPath path;
    GetFirstPosition(SessionID, path);
    TKLDBTreePageRef leaf = KLDBTreeOpenLeaf(*LPageManager, FKeyRef, SessionID, path, kErrInvalidPositionInGetCount);
    const std::int32_t n = leaf->EntryCount();
    if (n == 0)
        return false;
    // From the first entry not known to be full up to the last but one.
    const std::int32_t last = n == 1 ? 0 : n - 2;
    // The last entry is left out when there are several, so the bound for this leaf ends at the
    // last but one. If start comes out beyond last, all of these are known to be full and no scan
    // is needed.
    const std::int32_t start = FirstPageNotBelow(*leaf, 0, last + 1, known.FirstBelow);
    if (start > last)
        return false;
    if (const std::int32_t i = FindCountBelow(*leaf, start, last, limit); i >= 0) {
        PageNo = PageNoAt(*leaf, i);
        RememberPosition(SessionID, leaf->GetPageNo(), i, PageNo, leaf->RightPageNo() == -1);
        return true;
    }
    // For pages 3, 5, 8 the scan ended at entry 1, so the bound becomes 6 and the next search
    // starts at page 8 or later.
    known.FirstBelow = PageNoAt(*leaf, last) + 1;
    return false;
}

// Adds Amount to the count of PageNo, or enters the page with Amount as its count if it is new.
// The leaf comes from the first source that still matches: the filling record, the leaf in Held,
// the remembered position, or a search from the root. Held's leaf is given up or taken over in
// each case.
void TKLDBTreePageIndex::AddAmount(std::int32_t SessionID, std::int32_t PageNo,
                                   std::int32_t Amount, THeldEntry *Held)
{
    if (FRootPageNo == -1)
        InvalidPageNumber(kErrInvalidPageNumberInAddAmount);
    std::int32_t entry = -1;
    TKLDBTreePageRef leaf = OpenFillingLeaf(SessionID, PageNo);
    if (leaf) {
        entry = FFilling.EntryNo;
        if (Held)
            Held->Leaf.reset();
    } else if (Held && Held->Leaf && FRemembered.PageNo == PageNo && RememberedHolds(SessionID) &&
        Held->Leaf->GetPageNo() == FRemembered.LeafNo && Held->EntryNo == FRemembered.EntryNo &&
        Held->Leaf->IsLeaf() && Held->EntryNo < Held->Leaf->EntryCount() &&
        PageNoAt(*Held->Leaf, Held->EntryNo) == PageNo) {
        // The held leaf is used after it agrees with the remembered position and its entry still
        // carries PageNo, so an insertion or deletion in between cannot direct the amount to
        // another page's count.
        leaf = std::move(Held->Leaf);
        entry = Held->EntryNo;
    } else {
        if (Held)
            Held->Leaf.reset();
        leaf = OpenRememberedLeaf(SessionID, PageNo, entry);
    }
    if (!leaf) {
        TKLDKeyPath path;
        if (!FindPage(SessionID, PageNo, path)) {
            const auto count = static_cast<std::uint16_t>(Amount);
            TKLDKeyPath insertPath;
            // The insertion may shift entries or split the leaf, so entry numbers noted earlier no
            // longer apply.
            ForgetPosition();
            // A new page below a bound may have room the bound denies.
            if (PageNo < FKnownFull.LastBelow)
                FKnownFull.LastBelow = INT32_MIN;
            // INT32_MIN lies below the page numbers, so the next search treats nothing as known to
            // be full. With a bound of 6, a new page 4 would otherwise be passed over.
            if (PageNo < FKnownFull.FirstBelow)
                FKnownFull.FirstBelow = INT32_MIN;
            TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo)
                ->InsertLeafEntry(SessionID, Bytes(&PageNo), Bytes(&count), insertPath);
            return;
        }
        // The count is read and rewritten on the one leaf the search ended on.
        leaf = KLDBTreeOpenLeaf(*LPageManager, FKeyRef, SessionID, path, kErrInvalidPositionInGetCount);
        entry = path.Last().EntryNo;
        RememberPosition(SessionID, leaf->GetPageNo(), entry, PageNo, leaf->RightPageNo() == -1);
    }
    std::uint8_t *reference = leaf->GetPReference(entry);
    std::uint16_t count;
    std::memcpy(&count, reference, sizeof count);
    // The stored count is checked before it is changed, so a failure leaves the entry as it was.
    if (!HasRoomOnPage(count, Amount))
        throw EKLDException(kErrCannotAddDataItem);
    const auto newCount = static_cast<std::uint16_t>(count + Amount);
    // The write goes straight into the page's memory, so the page has to be marked dirty here.
    std::memcpy(reference, &newCount, sizeof newCount);
    leaf->SetIsDirty(true);
    // The filling record is kept for the last entry of the rightmost leaf, and not while
    // MultiUser() is true. In other cases it is cleared, because FindPageWithRoom answers from its
    // count without opening the page.
    if (leaf->RightPageNo() == -1 && entry == leaf->EntryCount() - 1 && !LPageManager->MultiUser())
        FFilling = {TKLDPageEpochMark::Now(*LPageManager, SessionID), FRootPageNo, leaf->GetPageNo(), entry,
                    PageNo, newCount};
    else
        FFilling = {};
}

TKLDBTreePageRef TKLDBTreePageIndex::OpenFillingLeaf(std::int32_t SessionID, std::int32_t PageNo)
{
    if (FFilling.PageNo != PageNo || !FillingHolds(SessionID))
        return nullptr;
    TKLDBTreePageRef leaf = TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FFilling.LeafNo);
    const std::int32_t entry = FFilling.EntryNo;
    // Besides the place and the page number, the count has to match as well: a difference shows
    // that the entry was changed without this record, which is then cleared.
    if (!leaf->IsLeaf() || leaf->RightPageNo() != -1 || entry != leaf->EntryCount() - 1 ||
        PageNoAt(*leaf, entry) != PageNo || CountAt(*leaf, entry) != FFilling.Count) {
        FFilling = {};
        return nullptr;
    }
    return leaf;
}

// A negative NewItemCount means "take Amount off"; zero or more is the new count itself. With a
// stored 7 and Amount 2, -1 leads to 5, while 0 deletes the entry. The page must be in the index,
// or an error is thrown.
void TKLDBTreePageIndex::RemoveAmount(std::int32_t SessionID, std::int32_t PageNo,
                                      std::int32_t Amount, std::int32_t NewItemCount)
{
    // Taking an amount away can give room to a page below the known bounds. Adding does not need
    // this, as it leaves pages fuller.
    ForgetKnownFull();
    if (FRootPageNo == -1)
        throw EKLDException(kErrInvalidPageNumberInBTreePageIndexRemoveAmount);
    // Rows leave a page one after another: the leaf the last lookup ended
    // on usually holds it, and the count is read and rewritten there.
    std::int32_t entry = -1;
    TKLDBTreePageRef leaf = OpenRememberedLeaf(SessionID, PageNo, entry);
    if (!leaf) {
        TKLDKeyPath path;
        if (!FindPage(SessionID, PageNo, path))
            throw EKLDException(kErrInvalidPageNumberInBTreePageIndexRemoveAmount2);
        leaf = KLDBTreeOpenLeaf(*LPageManager, FKeyRef, SessionID, path, kErrInvalidPositionInGetCount);
        entry = path.Last().EntryNo;
        RememberPosition(SessionID, leaf->GetPageNo(), entry, PageNo, leaf->RightPageNo() == -1);
    }
    std::uint8_t *reference = leaf->GetPReference(entry);
    std::uint16_t current;
    std::memcpy(&current, reference, sizeof current);
    std::int32_t newCount = NewItemCount;
    if (newCount < 0) {
        // An entry that is already at 0 has nothing to take off, and subtracting would go below
        // zero.
        if (current == 0)
            throw EKLDException(kErrIndexErrorInRemoveAmount);
        newCount = current - Amount;
    }
    if (newCount != 0) {
        const auto count = static_cast<std::uint16_t>(newCount);
        leaf->UpdateReference(entry, Bytes(&count));
        leaf->SetIsDirty(true);
        return;
    }
    // The leaf is released first because the deletion starts again at the root and may merge pages
    // or remove this one.
    leaf.reset();
    TKLDKeyPath deletePath;
    ForgetPosition();
    // The entry is identified by key and reference together, so the old count is passed, and it
    // must still be the one stored in the leaf.
    TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, FRootPageNo)
        ->DeleteLeafEntry(SessionID, Bytes(&PageNo), Bytes(&current), deletePath);
}

// ---------------------------------------------------------------------------
// TKLDBTreeRecordPageIndex

std::int32_t TKLDBTreeRecordPageIndex::RoomLimit(std::int32_t) const { return FMaxRecordsOnPage; }

// The position is remembered so that a following StepToRecordPage can go on from this leaf without
// a search.
bool TKLDBTreeRecordPageIndex::GetFirstRecordPage(std::int32_t SessionID, std::int32_t &PageNo)
{
    TKLDKeyPath path;
    if (!GetFirstPosition(SessionID, path))
        return false;
    PageNo = GetPageNo(SessionID, path);
    RememberPosition(SessionID, path.Last().PageNo, path.Last().EntryNo, PageNo, false);
    return true;
}

bool TKLDBTreeRecordPageIndex::GetLastRecordPage(std::int32_t SessionID, std::int32_t &PageNo)
{
    TKLDKeyPath path;
    if (!GetLastPosition(SessionID, path))
        return false;
    PageNo = GetPageNo(SessionID, path);
    RememberPosition(SessionID, path.Last().PageNo, path.Last().EntryNo, PageNo, false);
    return true;
}

// Gives the page before or after CurrentPageNo, trying the copied page numbers, then the
// remembered leaf and its neighbour, then a search from the root. False means the end was reached
// and PageNo is not set; a CurrentPageNo that is not in the index is an error.
bool TKLDBTreeRecordPageIndex::StepToRecordPage(std::int32_t SessionID, std::int32_t CurrentPageNo,
                                                bool Forward, std::int32_t &PageNo)
{
    // A pass steps along one leaf entry after entry: its page numbers are
    // read once, until an entry is entered or removed or the epoch moves.
    if (StepOnCopiedLeaf(SessionID, CurrentPageNo, Forward, PageNo))
        return true;
    std::int32_t entry = -1;
    if (TKLDBTreePageRef leaf = OpenRememberedLeaf(SessionID, CurrentPageNo, entry)) {
        // The neighbouring entry of the leaf, else the nearest entry of its
        // neighbour: leaves are chained in key order.
        const std::int32_t step = Forward ? entry + 1 : entry - 1;
        if (step >= 0 && step < leaf->EntryCount()) {
            PageNo = PageNoAt(*leaf, step);
            RememberPosition(SessionID, leaf->GetPageNo(), step, PageNo, leaf->RightPageNo() == -1);
            // The position must be remembered before this copy; later steps along the same leaf
            // are then answered from memory.
            CopyRememberedLeaf(*leaf);
            return true;
        }
        const std::int32_t neighbourNo = Forward ? leaf->RightPageNo() : leaf->LeftPageNo();
        leaf.reset();
        // No neighbour on that side means the end of the leaf chain. The position stays on the
        // current page, so a step the other way can still use it.
        if (neighbourNo == -1)
            return false;
        TKLDBTreePageRef neighbour =
            TKLDBTreePage::GetIndexPage(*LPageManager, FKeyRef, SessionID, neighbourNo);
        // An empty neighbour or one that is no longer a leaf cannot give an entry; the position is
        // dropped and the search below decides.
        if (neighbour->IsLeaf() && neighbour->EntryCount() > 0) {
            const std::int32_t at = Forward ? 0 : neighbour->EntryCount() - 1;
            PageNo = PageNoAt(*neighbour, at);
            RememberPosition(SessionID, neighbourNo, at, PageNo, neighbour->RightPageNo() == -1);
            CopyRememberedLeaf(*neighbour);
            return true;
        }
        ForgetPosition();
    }
    TKLDKeyPath path;
    if (!FindPage(SessionID, CurrentPageNo, path))
        throw EKLDException(Forward ? kErrInvalidPageNumberInMoveNext : kErrInvalidPageNumberInMovePrior);
    if (!(Forward ? MoveNext(SessionID, path) : MovePrior(SessionID, path)))
        return false;
    PageNo = GetPageNo(SessionID, path);
    RememberPosition(SessionID, path.Last().PageNo, path.Last().EntryNo, PageNo, false);
    return true;
}

// RecNo counts from 0 across the pages in key order. With counts 5, 3 and 4, RecNo 6 passes the
// first page (5 is not above 6) and stops at the second (5 + 3 = 8), giving RecNoOnPage 1. Pages
// with a count of 0 are passed over. The time grows with the number of pages before the record.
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
    throw EKLDException(kErrRecNoPastCountInGetRecordByRecNo);
}

// The reverse of GetRecordByRecNo: it adds up the counts of the pages before PageNo. With counts
// 5, 3 and 4, record 1 on the second page gives 5 + 1 = 6.
void TKLDBTreeRecordPageIndex::GetRecNoByRecord(std::int32_t SessionID, std::int32_t PageNo,
                                                std::int32_t RecNoOnPage, std::int64_t &RecNo)
{
    TKLDKeyPath target;
    // The page is looked up first because the loop below would run to the end for an unknown one
    // and return the total of all counts as if it were a position.
    if (!FindPage(SessionID, PageNo, target))
        throw EKLDException(kErrInvalidPageNumberInGetRecNoByRecord);
    TKLDKeyPath path;
    std::int64_t before = 0;
    for (bool more = GetFirstPosition(SessionID, path); more && GetPageNo(SessionID, path) != PageNo;
         more = MoveNext(SessionID, path))
        before += GetCount(SessionID, path);
    RecNo = before + RecNoOnPage;
}

// Adds up the counts of all pages and throws, with both figures, if the sum differs from the
// record count stored elsewhere.
void TKLDBTreeRecordPageIndex::Validate(std::int32_t SessionID, std::int64_t StoredRecordCount)
{
    TKLDKeyPath path;
    std::int64_t sum = 0;
    for (bool more = GetFirstPosition(SessionID, path); more; more = MoveNext(SessionID, path))
        sum += GetCount(SessionID, path);
    if (sum != StoredRecordCount)
        throw EKLDException(kErrRecordPageIndexMismatch, {sum, StoredRecordCount});
}

// ---------------------------------------------------------------------------
// TKLDBTreeBlobPageIndex

std::int32_t TKLDBTreeBlobPageIndex::RoomLimit(std::int32_t Amount) const
{
    // Here the count is space used, and a page qualifies while its count is below the limit. With
    // 4000 data bytes and Amount 100 the limit is 3898: a page at 3897 qualifies, one at 3898 does
    // not. A larger Amount lowers the limit, so the known bounds start again when it changes.
    return LPageManager->PageDataSize() - 2 - Amount;
}

// Returns -1 for a page that is not in the index, which keeps it apart from a page entered with a
// count of 0.
std::int32_t TKLDBTreeBlobPageIndex::GetBlobPageAllocatedSpace(std::int32_t SessionID,
                                                               std::int32_t PageNo)
{
    TKLDKeyPath path;
    if (!FindPage(SessionID, PageNo, path))
        return -1;
    return GetCount(SessionID, path);
}
