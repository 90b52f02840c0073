/*
 * Searches, changes and checks one B-tree page at a time, with separate rules for leaves, which
 * hold record ids, and nodes, which hold child page numbers. An insert or delete descends from
 * node to child, pushing the page and the chosen entry onto the key path, until a leaf does the
 * work. A leaf that became overfull or underfull then climbs back along that path: a split adds a
 * separator to the parent, a merge or removal deletes one, and the parent may split or merge in
 * turn. The path must therefore come from the same descent. Key 0 of a node bounds nothing, so
 * node searches start at entry 1.
 */
#include "db/storage/btree/page_controllers.h"

#include "db/storage/common/exception.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// References are at most a record id; node references are page numbers.
using TReferenceBuffer = std::array<std::uint8_t, 8>;

[[noreturn]] void IntegrityError(const TKLDNativeError &Error, std::int32_t PageNo, std::int32_t EntryNo)
{
    throw EKLDException(Error, {PageNo, EntryNo});
}

} // namespace

// ---------------------------------------------------------------------------
// Shared steps

std::int32_t TKLDBTreePageController::SearchPage(bool MayUseFullKeys, std::int32_t SessionID,
                                                 const std::uint8_t *Key,
                                                 const std::uint8_t *Reference,
                                                 std::int32_t LowBound, TKLDKeyPathPosition &Kind,
                                                 int Mode)
{
    // The result is a position from LowBound to n: the matching entry with kppOnKey, or the place
    // where the key would go with kppBeforeKey. A key beyond the last entry gives n with
    // kppBeforeKey; kppEOF is kept for an empty page. Mode 2 takes whichever equal entry the
    // search meets first.
    const std::int32_t n = FPage->EntryCount();
    if (n == 0) {
        Kind = kppEOF;
        return 0;
    }
    // The entries' place and size are read once for the whole search: the
    // page stays in use and its buffer in place while the search runs
    // (comparisons may open rows or child pages, never change this page).
    TKLDBTreeKeyRef &keyRef = *FPage->LKeyRef;
    const std::uint8_t *first = FPage->GetPKey(0);
    const std::int32_t entrySize = FPage->EntrySize();
    const std::int32_t keySize = FPage->KeyPrefixSize();
    const bool leaf = FPage->IsLeaf();
    // On a leaf the entry's record id lets truncated parts be decided by the
    // row's full value; a node's references are page numbers.
    // A key of one whole number that is not NULL is compared in place.
    bool descending = false;
    // A first byte of 1 marks NULL, which has no number to compare. A NULL search key turns the
    // shortcut off for the whole search, while a NULL entry falls back to CompareShortKeys for
    // that entry alone.
    const bool oneInt = keyRef.ComparesOneInt32(descending) && Key[0] != 1;
    std::int32_t key = 0;
    if (oneInt)
        std::memcpy(&key, Key + 1, sizeof key);
    const auto compareAt = [&](std::int32_t Position) {
        const std::uint8_t *entry = first + Position * entrySize;
        if (oneInt && entry[0] != 1) {
            std::int32_t value;
            std::memcpy(&value, entry + 1, sizeof value);
            // Two comparisons instead of a subtraction, which could overflow: key -2147483648
            // against value 1 gives 0 - 1 = -1.
            const int c = (key > value) - (key < value);
            return descending ? -c : c;
        }
        // The search key is passed without a record id, so its own value is all the comparison has
        // for that side.
        return keyRef.CompareShortKeys(Key, entry, MayUseFullKeys, SessionID, nullptr,
                                       leaf ? entry + keySize : nullptr);
    };
    // The first (Mode 0) or last (Mode 1) of the entries equal to the one
    // at Position, or that one.
    const auto onKey = [&](std::int32_t Position) {
        Kind = kppOnKey;
        // The walk uses the key alone, even when the search was also ordered by a reference. With
        // keys 3, 5, 5, 5, 9 and key 5 the search meets position 2; Mode 0 walks back to 1, Mode 1
        // on to 3, and Mode 2 stays at 2. The cost grows with the number of equal keys on the
        // page.
        std::int32_t i = Position;
        if (Mode == 0)
            while (i - 1 >= LowBound && compareAt(i - 1) == 0)
                --i;
        else if (Mode == 1)
            while (i + 1 < n && compareAt(i + 1) == 0)
                ++i;
        return i;
    };
    // The binary search over the entries with Compare(Position) ordering
    // the key against the entry there.
    const auto search = [&](auto &&Compare) {
        // With keys 10, 20, 30 and key 25, mid 1 moves lo to 2, mid 2 moves hi to 1, and the
        // search ends with lo = 2, the place before 30. If LowBound exceeds the last position, as
        // on a node with one entry, the loop is skipped and LowBound itself is returned.
        std::int32_t lo = LowBound;
        std::int32_t hi = n - 1;
        while (lo <= hi) {
            const std::int32_t mid = static_cast<std::int32_t>(static_cast<std::uint32_t>(lo + hi) >> 1);
            const int c = Compare(mid);
            if (c < 0)
                hi = mid - 1;
            else if (c > 0)
                lo = mid + 1;
            else
                return onKey(mid);
        }
        Kind = kppBeforeKey;
        return lo;
    };
    // A reference, when given, orders the entries whose keys are equal.
    if (!Reference)
        return search(compareAt);
    // The tie-break differs by page kind: a leaf compares the record id in the entry, whereas a
    // node has to open the child to find one.
    return search([&](std::int32_t Position) {
        const int c = compareAt(Position);
        return c == 0 ? CompareReferenceAt(SessionID, Position, Reference, Key) : c;
    });
}

// The root is split by pushing its entries down a level, so its page number stays the same;
// another page gives its upper half to a new right neighbour and reports that to its parent.
void TKLDBTreePageController::Split(std::int32_t SessionID, TKLDKeyPath &KeyPath)
{
    if (FPage->IsRoot())
        SplitRoot(SessionID, KeyPath);
    else
        SplitPage(SessionID, KeyPath);
}

// Moves the root's entries into two new children and turns the root into a node over them, which
// is how the tree gains a level. With 5 entries h is 2: the first child takes entries 0 and 1, the
// second entries 2 to 4.
void TKLDBTreePageController::SplitRoot(std::int32_t SessionID, TKLDKeyPath &KeyPath)
{
    TKLDBTreePage &root = *FPage;
    const std::int32_t n = root.EntryCount();
    const std::int32_t h = n / 2;
    TKLDBTreePageRef a = root.AddIndexPage(SessionID);
    TKLDBTreePageRef b = root.AddIndexPage(SessionID);
    a->CopyFrom(root, 0, h);
    b->CopyFrom(root, h, n - h);
    // The copies took over the root's header along with the entries, so the root flag has to be
    // cleared on both.
    a->Header().IsRoot = 0;
    b->Header().IsRoot = 0;
    a->Header().RightPageNo = b->GetPageNo();
    b->Header().LeftPageNo = a->GetPageNo();
    a->SetIsDirty(true);
    b->SetIsDirty(true);

    TKLDKeyBuffer firstOfB = root.LKeyRef->AllocShortKeyBuffer();
    std::memcpy(firstOfB.get(), b->GetPKey(0), static_cast<std::size_t>(b->KeyPrefixSize()));
    // Resetting the root has to wait until both copies are made, since they read its entries and
    // header.
    root.Header().IsLeaf = 0;
    root.Header().EntryCount = 0;
    const std::int32_t aNo = a->GetPageNo();
    const std::int32_t bNo = b->GetPageNo();
    // The root now has 0 and then 1 entries, so InsertNodeEntry appends without asking the path,
    // which has no item for this new level. The first child gets no key because searches on a node
    // skip entry 0.
    root.InsertNodeEntry(SessionID, nullptr, reinterpret_cast<const std::uint8_t *>(&aNo), KeyPath);
    root.InsertNodeEntry(SessionID, firstOfB.get(), reinterpret_cast<const std::uint8_t *>(&bNo),
                         KeyPath);
    root.SetIsDirty(true);
}

// Keeps the lower half here and moves the rest to a new right neighbour: with 7 entries h is 3, so
// entries 0 to 2 stay and 3 to 6 move. Nodes are split the same way as leaves, and the siblings
// are linked on both levels.
void TKLDBTreePageController::SplitPage(std::int32_t SessionID, TKLDKeyPath &KeyPath)
{
    TKLDBTreePage &page = *FPage;
    const std::int32_t n = page.EntryCount();
    const std::int32_t h = n / 2;
    TKLDBTreePageRef right = page.AddIndexPage(SessionID);
    right->CopyFrom(page, h, n - h);
    // The new page must take over the old right link before this page's link is pointed at it, or
    // the rest of the chain would be lost.
    right->Header().RightPageNo = page.RightPageNo();
    right->Header().LeftPageNo = page.GetPageNo();
    if (page.RightPageNo() != -1) {
        TKLDBTreePageRef outer = page.GetIndexPage(SessionID, page.RightPageNo());
        outer->Header().LeftPageNo = right->GetPageNo();
        outer->SetIsDirty(true);
    }
    page.Header().RightPageNo = right->GetPageNo();
    page.Header().EntryCount = static_cast<std::uint16_t>(h);
    page.SetIsDirty(true);
    right->SetIsDirty(true);
    AddToParent(SessionID, *right, KeyPath);
}

// Gives the parent a separator for the new right page, namely that page's first key. DecLevel
// makes the parent's item the current one, which both the page lookup and InsertNodeEntry rely on,
// and IncLevel restores the level for the caller. The parent may itself split inside
// InsertNodeEntry.
void TKLDBTreePageController::AddToParent(std::int32_t SessionID, TKLDBTreePage &Right, TKLDKeyPath &KeyPath)
{
    KeyPath.DecLevel();
    TKLDBTreePageRef parent = FPage->GetIndexPage(SessionID, KeyPath.CurrentPageNo());
    TKLDKeyBuffer separator = FPage->LKeyRef->AllocShortKeyBuffer();
    std::memcpy(separator.get(), Right.GetPKey(0), static_cast<std::size_t>(Right.KeyPrefixSize()));
    const std::int32_t rightNo = Right.GetPageNo();
    parent->InsertNodeEntry(SessionID, separator.get(), reinterpret_cast<const std::uint8_t *>(&rightNo),
                            KeyPath);
    parent->SetIsDirty(true);
    KeyPath.IncLevel();
}

// Tries the left neighbour first and then the right. The neighbours come from the sibling links,
// so they may belong to another parent; DeleteNodeEntry allows for that by correcting separators
// higher up. After true this page has been removed and must not be used again.
bool TKLDBTreePageController::TryMerge(std::int32_t SessionID, TKLDKeyPath &KeyPath)
{
    TKLDBTreePage &page = *FPage;
    if (page.IsRoot())
        return false;
    if (page.LeftPageNo() != -1) {
        TKLDBTreePageRef left = page.GetIndexPage(SessionID, page.LeftPageNo());
        if (page.CanMergeWith(*left)) {
            MergeIntoLeft(SessionID, KeyPath, *left);
            return true;
        }
    }
    if (page.RightPageNo() != -1) {
        TKLDBTreePageRef right = page.GetIndexPage(SessionID, page.RightPageNo());
        if (page.CanMergeWith(*right)) {
            MergeIntoRight(SessionID, KeyPath, *right);
            return true;
        }
    }
    return false;
}

// Handles an underfull page. One that fits into neither neighbour stays as it is while it has
// entries, and is unlinked once it is empty. True means that the page is no longer part of the
// tree, so callers stop working on it.
bool TKLDBTreePageController::TryMergeOrRemove(std::int32_t SessionID, TKLDKeyPath &KeyPath)
{
    if (TryMerge(SessionID, KeyPath))
        return true;
    if (FPage->IsRoot() || FPage->EntryCount() != 0)
        return false;
    RemoveEmptyPage(SessionID, KeyPath);
    return true;
}

// Appends this page's entries to the left neighbour and takes the page out of the sibling chain
// and the parent. The path is left at the parent's level or above on return, as no IncLevel
// follows the DecLevel.
void TKLDBTreePageController::MergeIntoLeft(std::int32_t SessionID, TKLDKeyPath &KeyPath,
                                            TKLDBTreePage &Left)
{
    TKLDBTreePage &page = *FPage;
    if (page.RightPageNo() != -1) {
        TKLDBTreePageRef outer = page.GetIndexPage(SessionID, page.RightPageNo());
        outer->Header().LeftPageNo = Left.GetPageNo();
        outer->SetIsDirty(true);
    }
    KeyPath.DecLevel();
    TKLDBTreePageRef parent = page.GetIndexPage(SessionID, KeyPath.CurrentPageNo());
    // Entry 0 is about to become an inner entry of the left page: its key must
    // now bound the subtree it leads to.
    if (!page.IsLeaf() && page.EntryCount() > 0)
        page.GetFirstKey(SessionID, page.GetPKey(0));
    Left.AppendFrom(page, 0, page.EntryCount());
    Left.Header().RightPageNo = page.RightPageNo();
    Left.SetIsDirty(true);
    // True says that the entries went left, so the right neighbour keeps its separator. The page
    // itself is released last, after its entries and links have been read.
    parent->DeleteNodeEntry(SessionID, KeyPath, true);
    page.RemoveIndexPage(SessionID, page.GetPageNo());
}

// Mirror of MergeIntoLeft: the entries go in front of those of the right neighbour, and the left
// neighbour is linked to it.
void TKLDBTreePageController::MergeIntoRight(std::int32_t SessionID, TKLDKeyPath &KeyPath,
                                             TKLDBTreePage &Right)
{
    TKLDBTreePage &page = *FPage;
    if (page.LeftPageNo() != -1) {
        TKLDBTreePageRef outer = page.GetIndexPage(SessionID, page.LeftPageNo());
        outer->Header().RightPageNo = Right.GetPageNo();
        outer->SetIsDirty(true);
    }
    KeyPath.DecLevel();
    TKLDBTreePageRef parent = page.GetIndexPage(SessionID, KeyPath.CurrentPageNo());
    // Here it is the right page's own entry 0 that becomes an inner entry, so its key is first
    // replaced by the smallest key found below it. This must happen before InsertFrom shifts it
    // from position 0.
    if (!Right.IsLeaf())
        Right.GetFirstKey(SessionID, Right.GetPKey(0));
    Right.InsertFrom(page, 0, page.EntryCount());
    Right.Header().LeftPageNo = page.LeftPageNo();
    Right.SetIsDirty(true);
    // False says that the entries went right, so the right neighbour's separator has to come down
    // to cover them.
    parent->DeleteNodeEntry(SessionID, KeyPath, false);
    page.RemoveIndexPage(SessionID, page.GetPageNo());
}

// Joins the two neighbours around the page: with 4, 7, 9 in a chain, removing 7 links 4 to 9 and 9
// to 4. A missing neighbour is passed on as -1, so if 7 was the last page, 4 becomes the last.
void TKLDBTreePageController::RemoveEmptyPage(std::int32_t SessionID, TKLDKeyPath &KeyPath)
{
    TKLDBTreePage &page = *FPage;
    if (page.LeftPageNo() != -1) {
        TKLDBTreePageRef left = page.GetIndexPage(SessionID, page.LeftPageNo());
        left->Header().RightPageNo = page.RightPageNo();
        left->SetIsDirty(true);
    }
    if (page.RightPageNo() != -1) {
        TKLDBTreePageRef right = page.GetIndexPage(SessionID, page.RightPageNo());
        right->Header().LeftPageNo = page.LeftPageNo();
        right->SetIsDirty(true);
    }
    KeyPath.DecLevel();
    TKLDBTreePageRef parent = page.GetIndexPage(SessionID, KeyPath.CurrentPageNo());
    // As if the page had gone into its left neighbour: the remaining children
    // keep their separators, and a parent losing its first child raises the
    // ancestor separator to its new first key.
    parent->DeleteNodeEntry(SessionID, KeyPath, true);
    page.RemoveIndexPage(SessionID, page.GetPageNo());
}

// ---------------------------------------------------------------------------
// Leaf controller

int TKLDBTreeLeafController::CompareReferenceAt(std::int32_t, std::int32_t Position,
                                                const std::uint8_t *Reference,
                                                const std::uint8_t *)
{
    // The record id is stored in the leaf entry itself, so neither the session nor the key is
    // needed. The result is positive when the given reference sorts after the entry's.
    return TKLDBTreeKeyRef::CompareReferences(Reference, GetPReference(Position),
                                              FPage->LKeyRef->FReferenceSize);
}

// Places the entry by key and then record id, and splits only after it is in the page, so the
// halves already include it. Without a split the path gains the new entry's position; after a
// split it gets no leaf item and so does not tell where the entry went.
void TKLDBTreeLeafController::InsertLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                              const std::uint8_t *Reference, TKLDKeyPath &KeyPath)
{
    TKLDKeyPathPosition kind;
    const std::int32_t i = SearchPage(true, SessionID, Key, Reference, 0, kind, 2);
    FPage->InsertEntryAt(i, Key, Reference);
    if (FPage->IsOverfull()) {
        Split(SessionID, KeyPath);
        return;
    }
    FPage->SetIsDirty(true);
    KeyPath.AddItem(FPage->GetPageNo(), i, FPage->EntryCount());
}

// A shortcut for ascending inserts that skips the binary search and never splits. False means that
// nothing was changed and the entry has to go in another way: the page is empty or full, or the
// entry does not sort strictly after the last one.
bool TKLDBTreeLeafController::AppendLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                              const std::uint8_t *Reference)
{
    // The search would end past the last entry exactly when the entry sorts
    // after it, by the comparison the search makes.
    const std::int32_t n = FPage->EntryCount();
    if (n == 0 || !FPage->HasRoomForEntry())
        return false;
    // As the search compares on a leaf: full keys allowed, the entry's record
    // id deciding truncated parts.
    int c = FPage->LKeyRef->CompareShortKeys(Key, GetPKey(n - 1), true, SessionID, nullptr,
                                             GetPReference(n - 1));
    // Equal keys can still be appended when the record id is greater than that of the last entry.
    if (c == 0 && Reference)
        c = CompareReferenceAt(SessionID, n - 1, Reference, Key);
    if (c <= 0)
        return false;
    // Room was checked above: the entry is written past the last, as
    // InsertEntryAt would, without moving anything.
    std::uint8_t *at = GetPKey(n);
    const std::int32_t keySize = FPage->KeyPrefixSize();
    std::memcpy(at, Key, static_cast<std::size_t>(keySize));
    std::memcpy(at + keySize, Reference, static_cast<std::size_t>(FPage->LKeyRef->FReferenceSize));
    FPage->Header().EntryCount = static_cast<std::uint16_t>(n + 1);
    FPage->SetIsDirty(true);
    return true;
}

// Opens a new leaf for an entry that sorts after this page's last key, leaving this page as full
// as it is. For ascending inserts that packs leaves tightly: a page of 100 entries keeps 100 and
// the new one starts with 1, where an insert followed by SplitPage would leave 50 and 51. False
// means that nothing was changed.
bool TKLDBTreeLeafController::StartNextLeaf(std::int32_t SessionID, const std::uint8_t *Key,
                                            const std::uint8_t *Reference, TKLDKeyPath &KeyPath)
{
    // As the search compares on a leaf, the entry's own row deciding a cut
    // text; an entry equal to the last one is left to InsertLeafEntry.
    const std::int32_t n = FPage->EntryCount();
    if (n == 0 || FPage->LKeyRef->CompareShortKeys(Key, GetPKey(n - 1), true, SessionID, Reference,
                                                   GetPReference(n - 1)) <= 0)
        return false;
    // As SplitPage with nothing moved: the new page takes this one's header
    // and the entry alone, and its first key is the separator the parent
    // gets after this page's entry.
    TKLDBTreePage &page = *FPage;
    TKLDBTreePageRef right = page.AddIndexPage(SessionID);
    right->CopyFrom(page, 0, 0);
    right->InsertEntryAt(0, Key, Reference);
    // The new page ends the chain and no outer neighbour is relinked, so this must be called on
    // the last leaf. The leaf must also have a parent in KeyPath, because AddToParent goes there
    // for the separator.
    right->Header().RightPageNo = -1;
    right->Header().LeftPageNo = page.GetPageNo();
    page.Header().RightPageNo = right->GetPageNo();
    page.SetIsDirty(true);
    right->SetIsDirty(true);
    AddToParent(SessionID, *right, KeyPath);
    return true;
}

// Strictly after: an equal key gives false, and so does an empty page.
bool TKLDBTreeLeafController::KeyAfterLastEntry(std::int32_t SessionID, const std::uint8_t *Key)
{
    // As SearchPage compares on a leaf, without a reference to decide ties.
    const std::int32_t n = FPage->EntryCount();
    return n > 0 && FPage->LKeyRef->CompareShortKeys(Key, GetPKey(n - 1), true, SessionID, nullptr,
                                                     GetPReference(n - 1)) > 0;
}

// Returns the position of the entry with exactly this record id, or -1. Without a key it looks
// through the whole page by record id; with one it starts at the first entry that has the key.
std::int32_t TKLDBTreeLeafController::FindExactEntry(std::int32_t SessionID,
                                                     const std::uint8_t *Key,
                                                     const std::uint8_t *Reference)
{
    const std::int32_t n = FPage->EntryCount();
    const std::int32_t size = FPage->LKeyRef->FReferenceSize;
    std::int32_t i = 0;
    if (Key) {
        TKLDKeyPathPosition kind;
        // Mode 0 steps back over the equal keys even though the reference led to one entry, so the
        // loop below walks forward again. For three entries with key 5, looking for the third, the
        // search returns the first and the loop reaches the third.
        i = SearchPage(true, SessionID, Key, Reference, 0, kind, 0);
        if (kind != kppOnKey)
            return -1;
    }
    for (; i < n; ++i) {
        if (TKLDBTreeKeyRef::CompareReferences(GetPReference(i), Reference, size) == 0)
            return i;
        // Ends the walk at the first entry whose stored key differs. Full keys are not read here,
        // so entries that agree in their short keys are still checked by record id.
        if (Key && FPage->LKeyRef->CompareShortKeys(Key, GetPKey(i), false, SessionID, nullptr,
                                                    nullptr) != 0)
            return -1;
    }
    return -1;
}

// False means that the entry is not on this page and nothing changed. After a deletion that leaves
// the page underfull, it may be merged away or removed, so FPage is not touched after
// TryMergeOrRemove.
bool TKLDBTreeLeafController::DeleteLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                              const std::uint8_t *Reference, TKLDKeyPath &KeyPath)
{
    const std::int32_t i = FindExactEntry(SessionID, Key, Reference);
    if (i < 0)
        return false;
    FPage->DeleteEntryAt(i);
    FPage->SetIsDirty(true);
    if (FPage->IsUnderfull())
        TryMergeOrRemove(SessionID, KeyPath);
    return true;
}

void TKLDBTreeLeafController::FreeAllPages(std::int32_t SessionID, bool KeepRootPage)
{
    if (!(KeepRootPage && FPage->IsRoot()))
        FPage->RemoveIndexPage(SessionID, FPage->GetPageNo());
}

void TKLDBTreeLeafController::CheckIntegrity(std::int32_t SessionID, TKLDKeyPath &)
{
    TKLDBTreeKeyRef &keyRef = *FPage->LKeyRef;
    // Record ids must ascend among equal keys only where short keys hold the whole values. With
    // keys cut to three characters, abcX with a higher record id rightly stands before abcY with a
    // lower one, although their short keys are equal.
    const bool untruncated = keyRef.FShortKeySize == keyRef.FFullKeySize;
    for (std::int32_t i = 0; i + 1 < FPage->EntryCount(); ++i) {
        const int c = keyRef.CompareShortKeys(GetPKey(i), GetPKey(i + 1), false, SessionID,
                                              nullptr, nullptr);
        if (c > 0 || (c == 0 && untruncated &&
                      TKLDBTreeKeyRef::CompareReferences(GetPReference(i), GetPReference(i + 1),
                                                         keyRef.FReferenceSize) >= 0))
            IntegrityError(kErrIndexIntegrityErrorInCompareReferences, FPage->GetPageNo(), i);
    }
}

// The path gains an item only on success; the node version relies on this when it removes just its
// own item after a failed child.
bool TKLDBTreeLeafController::FindEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                        const std::uint8_t *Reference, TKLDKeyPath &Position)
{
    const std::int32_t i = FindExactEntry(SessionID, Key, Reference);
    if (i < 0)
        return false;
    Position.AddItem(FPage->GetPageNo(), i, FPage->EntryCount());
    return true;
}

bool TKLDBTreeLeafController::GetFirstPosition(std::int32_t, TKLDKeyPath &Position)
{
    if (FPage->EntryCount() == 0)
        return false;
    Position.AddItem(FPage->GetPageNo(), 0, FPage->EntryCount());
    return true;
}

bool TKLDBTreeLeafController::GetLastPosition(std::int32_t, TKLDKeyPath &Position)
{
    const std::int32_t n = FPage->EntryCount();
    if (n == 0)
        return false;
    Position.AddItem(FPage->GetPageNo(), n - 1, n);
    return true;
}

// Returns the first position on this page that meets the condition, or -1. With keys 10, 20, 20,
// 30 and key 20: scEqual gives 1, scLower 0, scGreater 3, scLowerEqual 0 and scGreaterEqual 1. For
// the two lower conditions the answer can only be entry 0, so the search just tells whether that
// entry qualifies.
std::int32_t TKLDBTreeLeafController::FindFirstByCondition(std::int32_t SessionID,
                                                           const std::uint8_t *Key,
                                                           TKLDSearchCondition Operator)
{
    const std::int32_t n = FPage->EntryCount();
    TKLDKeyPathPosition kind;
    switch (Operator) {
    case scNone:
        return 0;
    case scEqual: {
        const std::int32_t p = SearchPage(true, SessionID, Key, nullptr, 0, kind, 0);
        return kind == kppOnKey ? p : -1;
    }
    case scLower: {
        const std::int32_t p = SearchPage(true, SessionID, Key, nullptr, 0, kind, 0);
        return p > 0 ? 0 : -1;
    }
    case scGreater: {
        // Mode 1 lands on the last equal entry, so one step further is the first greater one. When
        // the key is absent, the search already stops there.
        std::int32_t p = SearchPage(true, SessionID, Key, nullptr, 0, kind, 1);
        if (kind == kppOnKey)
            ++p;
        return p < n ? p : -1;
    }
    case scLowerEqual: {
        std::int32_t p = SearchPage(true, SessionID, Key, nullptr, 0, kind, 0);
        if (kind != kppOnKey)
            --p;
        return p >= 0 ? 0 : -1;
    }
    case scGreaterEqual: {
        const std::int32_t p = SearchPage(true, SessionID, Key, nullptr, 0, kind, 0);
        return p < n ? p : -1;
    }
    }
    return -1;
}

// The counterpart for the last matching position. With keys 10, 20, 20, 30 and key 20: scEqual
// gives 2, scLower 0, scGreater 3, scLowerEqual 2 and scGreaterEqual 3. For the two greater
// conditions the answer is the last entry or none.
std::int32_t TKLDBTreeLeafController::FindLastByCondition(std::int32_t SessionID,
                                                          const std::uint8_t *Key,
                                                          TKLDSearchCondition Operator)
{
    const std::int32_t n = FPage->EntryCount();
    TKLDKeyPathPosition kind;
    switch (Operator) {
    case scNone:
        return n - 1;
    case scEqual: {
        const std::int32_t p = SearchPage(true, SessionID, Key, nullptr, 0, kind, 1);
        return kind == kppOnKey ? p : -1;
    }
    case scLower: {
        const std::int32_t p = SearchPage(true, SessionID, Key, nullptr, 0, kind, 0) - 1;
        return p >= 0 ? p : -1;
    }
    case scGreater: {
        std::int32_t p = SearchPage(true, SessionID, Key, nullptr, 0, kind, 1);
        if (kind == kppOnKey)
            ++p;
        return p < n ? n - 1 : -1;
    }
    case scLowerEqual: {
        // Key 25 in 10, 20, 20, 30 is absent and gives position 3, so the step back leads to the
        // last 20; for key 5 it leads from 0 to -1, meaning no match.
        std::int32_t p = SearchPage(true, SessionID, Key, nullptr, 0, kind, 1);
        if (kind != kppOnKey)
            --p;
        return p >= 0 ? p : -1;
    }
    case scGreaterEqual: {
        // Which of several equal entries is met makes no difference here, only whether one is at
        // or after the key, so Mode 2 saves the walk.
        const std::int32_t p = SearchPage(true, SessionID, Key, nullptr, 0, kind, 2);
        return p < n ? n - 1 : -1;
    }
    }
    return -1;
}

bool TKLDBTreeLeafController::FindByCondition(std::int32_t SessionID, bool First,
                                              const std::uint8_t *Key,
                                              TKLDSearchCondition Operator, TKLDKeyPath &Position)
{
    const std::int32_t i = First ? FindFirstByCondition(SessionID, Key, Operator)
                                 : FindLastByCondition(SessionID, Key, Operator);
    if (i < 0)
        return false;
    Position.AddItem(FPage->GetPageNo(), i, FPage->EntryCount());
    return true;
}

// The page must have an entry. The merges pass a key slot inside a node page as the target, so
// just the key prefix may be written.
void TKLDBTreeLeafController::GetFirstKey(std::int32_t, std::uint8_t *Key)
{
    std::memmove(Key, GetPKey(0), static_cast<std::size_t>(FPage->KeyPrefixSize()));
}

void TKLDBTreeLeafController::GetLastKey(std::int32_t, std::uint8_t *Key)
{
    std::memmove(Key, GetPKey(FPage->EntryCount() - 1),
                 static_cast<std::size_t>(FPage->KeyPrefixSize()));
}

void TKLDBTreeLeafController::GetFirstEntry(std::int32_t SessionID, std::uint8_t *Key,
                                            std::uint8_t *Reference)
{
    GetFirstKey(SessionID, Key);
    std::memcpy(Reference, GetPReference(0), static_cast<std::size_t>(FPage->ReferenceSize()));
}

void TKLDBTreeLeafController::GetLastEntry(std::int32_t SessionID, std::uint8_t *Key,
                                           std::uint8_t *Reference)
{
    GetLastKey(SessionID, Key);
    std::memcpy(Reference, GetPReference(FPage->EntryCount() - 1),
                static_cast<std::size_t>(FPage->ReferenceSize()));
}

// ---------------------------------------------------------------------------
// Node controller

TKLDBTreePageRef TKLDBTreeNodeController::OpenChild(std::int32_t SessionID,
                                                    std::int32_t Position) const
{
    return FPage->GetIndexPage(SessionID, FPage->ChildPageNo(Position));
}

// A separator's reference is a page number and cannot break a tie, so the first entry below that
// child is fetched from its leaf. The keys are compared again because the node search did so
// without full values, while now both record ids are known and cut parts can be decided. Zero
// means that it is the same entry.
int TKLDBTreeNodeController::CompareReferenceAt(std::int32_t SessionID, std::int32_t Position,
                                                const std::uint8_t *Reference,
                                                const std::uint8_t *Key)
{
    TKLDBTreeKeyRef &keyRef = *FPage->LKeyRef;
    TKLDKeyBuffer firstKey = keyRef.AllocShortKeyBuffer();
    TReferenceBuffer firstRef{};
    OpenChild(SessionID, Position)->GetFirstEntry(SessionID, firstKey.get(), firstRef.data());
    const int c = keyRef.CompareShortKeys(Key, firstKey.get(), true, SessionID, Reference,
                                          firstRef.data());
    if (c != 0)
        return c;
    return TKLDBTreeKeyRef::CompareReferences(Reference, firstRef.data(), keyRef.FReferenceSize);
}

// Picks the child whose range covers the entry. With separators 20 at entry 1 and 40 at entry 2,
// key 30 stops before entry 2 and goes to child 1, and key 10 stops before entry 1 and goes to
// child 0.
void TKLDBTreeNodeController::InsertLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                              const std::uint8_t *Reference, TKLDKeyPath &KeyPath)
{
    TKLDKeyPathPosition kind;
    std::int32_t i = SearchPage(false, SessionID, Key, Reference, 1, kind, 2);
    if (kind == kppBeforeKey)
        --i;
    // Pushed before descending, because a split below finds this node and the child's entry number
    // through the path.
    KeyPath.AddItem(FPage->GetPageNo(), i, FPage->EntryCount());
    OpenChild(SessionID, i)->InsertLeafEntry(SessionID, Key, Reference, KeyPath);
}

// Follows the same choice as InsertLeafEntry, so an entry is looked for in the one child where it
// would be inserted; no other child is tried.
bool TKLDBTreeNodeController::DeleteLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                              const std::uint8_t *Reference, TKLDKeyPath &KeyPath)
{
    TKLDKeyPathPosition kind;
    std::int32_t i = SearchPage(false, SessionID, Key, Reference, 1, kind, 2);
    if (kind == kppBeforeKey)
        --i;
    KeyPath.AddItem(FPage->GetPageNo(), i, FPage->EntryCount());
    return OpenChild(SessionID, i)->DeleteLeafEntry(SessionID, Key, Reference, KeyPath);
}

void TKLDBTreeNodeController::InsertNodeEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                              const std::uint8_t *Reference, TKLDKeyPath &KeyPath)
{
    const std::int32_t n = FPage->EntryCount();
    // The new child belongs directly after the one that was split, whose entry number the path
    // holds: if child 2 split, the new entry goes to 3. With 0 or 1 entries the end is the right
    // place as well, and SplitRoot depends on the path not being read then.
    const std::int32_t at = n > 1 ? KeyPath.Item(KeyPath.ItemNo).EntryNo + 1 : n;
    FPage->InsertEntryAt(at, Key, Reference);
    if (FPage->IsOverfull())
        Split(SessionID, KeyPath);
    else
        FPage->SetIsDirty(true);
}

// Removes the entry of the child the path points at, after its contents moved to a neighbour.
// Separators are corrected first, since they are copied from keys of this node that the deletion
// shifts or drops.
void TKLDBTreeNodeController::DeleteNodeEntry(std::int32_t SessionID, TKLDKeyPath &KeyPath,
                                              bool MergeWithLeft)
{
    TKLDBTreePage &node = *FPage;
    const std::int32_t level = KeyPath.ItemNo;
    const std::int32_t e = KeyPath.Item(level).EntryNo;
    if (MergeWithLeft) {
        // The node loses its first child: the ancestor separator that bounds
        // this subtree rises to the new first key.
        if (e == 0 && node.EntryCount() > 1) {
            // Climbs to the nearest level where the path does not run through entry 0, as that
            // entry's key is the lower bound of this subtree. With entry numbers 2, 0, 0 from the
            // root down, it is key 2 of the root that changes. If all are 0, the subtree is the
            // leftmost and has no bound to raise.
            for (std::int32_t k = level - 1; k >= 0; --k) {
                const TKLDKeyPathItem &item = KeyPath.Item(k);
                if (item.EntryNo > 0) {
                    TKLDBTreePageRef ancestor = node.GetIndexPage(SessionID, item.PageNo);
                    ancestor->UpdateKey(item.EntryNo, node.GetPKey(1));
                    ancestor->SetIsDirty(true);
                    break;
                }
            }
        }
    } else {
        // The child's entries went to the front of its right neighbour, whose
        // separator falls to the child's.
        for (std::int32_t k = level; k >= 0; --k) {
            // The right neighbour hangs off the nearest level where the path is not at the last
            // entry, one entry further on. With keys 20 and 40 at entries 1 and 2, moving child 1
            // into child 2 sets key 2 to 20 before entry 1 goes.
            const TKLDKeyPathItem &item = KeyPath.Item(k);
            if (item.EntryNo < item.EntryCount - 1) {
                if (k == level) {
                    node.UpdateKey(item.EntryNo + 1, node.GetPKey(e));
                } else {
                    TKLDBTreePageRef ancestor = node.GetIndexPage(SessionID, item.PageNo);
                    ancestor->UpdateKey(item.EntryNo + 1, node.GetPKey(e));
                    ancestor->SetIsDirty(true);
                }
                break;
            }
        }
    }
    node.DeleteEntryAt(e);
    node.SetIsDirty(true);
    if (!node.IsUnderfull())
        return;
    if (TryMergeOrRemove(SessionID, KeyPath))
        return;
    // The root cannot merge, so it shrinks in its own way: with one child left it takes over that
    // child's contents, and with none it becomes an empty leaf.
    if (node.IsRoot() && node.EntryCount() == 1) {
        CollapseRoot(SessionID);
    } else if (node.IsRoot() && node.EntryCount() == 0) {
        node.Header().IsLeaf = 1;
        node.SetIsDirty(true);
    }
}

// Copies the only child into the root page, so the tree loses a level while the root keeps its
// page number. The copy brings the child's header, which makes the root a leaf if the child was
// one, but also clears the root flag; hence it is set again. The child is released after the copy.
void TKLDBTreeNodeController::CollapseRoot(std::int32_t SessionID)
{
    TKLDBTreePage &root = *FPage;
    TKLDBTreePageRef child = OpenChild(SessionID, 0);
    root.CopyFrom(*child, 0, child->EntryCount());
    root.Header().IsRoot = 1;
    root.SetIsDirty(true);
    child->RemoveIndexPage(SessionID, child->GetPageNo());
}

// Narrows the search to the children from Low to High that may hold a match; a child within the
// range can still have none. Without a key all children qualify.
void TKLDBTreeNodeController::GetChildRange(std::int32_t SessionID, const std::uint8_t *Key,
                                            TKLDSearchCondition Operator, std::int32_t &Low,
                                            std::int32_t &High)
{
    const std::int32_t n = FPage->EntryCount();
    Low = 0;
    High = n - 1;
    if (!Key)
        return;
    TKLDKeyPathPosition kind;
    const auto first = [&] { return SearchPage(false, SessionID, Key, nullptr, 1, kind, 0); };
    const auto last = [&] { return SearchPage(false, SessionID, Key, nullptr, 1, kind, 1); };
    switch (Operator) {
    case scNone:
        break;
    case scEqual: {
        const std::int32_t p = first();
        // The child before the first equal separator may end with the same key, so the range
        // starts there. With separators 20, 20, 40 at entries 1 to 3, key 20 gives children 0 to
        // 2, and key 30, which equals none, gives child 2 alone. The result of first() in kind is
        // tested before last() overwrites it.
        Low = p - 1;
        if (kind == kppOnKey)
            High = last();
        else
            High = Low;
        break;
    }
    case scLower:
        High = first() - 1;
        break;
    case scGreater: {
        const std::int32_t p = last();
        Low = kind == kppOnKey ? p : p - 1;
        break;
    }
    case scLowerEqual: {
        const std::int32_t p = last();
        High = kind == kppOnKey ? p : p - 1;
        break;
    }
    case scGreaterEqual:
        Low = first() - 1;
        break;
    }
    // On a node without entries the search returns 0 and Low would become -1; raised to 0 it lies
    // above High, which is -1, so the callers' loops do not open a child.
    Low = std::max(Low, 0);
}

// Equal keys may spread over several children, so these are tried from left to right. The item
// pushed for a child is taken off again when the child fails, leaving the path as it was.
bool TKLDBTreeNodeController::FindEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                        const std::uint8_t *Reference, TKLDKeyPath &Position)
{
    std::int32_t low, high;
    GetChildRange(SessionID, Key, scEqual, low, high);
    for (std::int32_t c = low; c <= high; ++c) {
        Position.AddItem(FPage->GetPageNo(), c, FPage->EntryCount());
        if (OpenChild(SessionID, c)->FindEntry(SessionID, Key, Reference, Position))
            return true;
        Position.DeleteLastItem();
    }
    return false;
}

bool TKLDBTreeNodeController::GetFirstPosition(std::int32_t SessionID, TKLDKeyPath &Position)
{
    Position.AddItem(FPage->GetPageNo(), 0, FPage->EntryCount());
    return OpenChild(SessionID, 0)->GetFirstPosition(SessionID, Position);
}

bool TKLDBTreeNodeController::GetLastPosition(std::int32_t SessionID, TKLDKeyPath &Position)
{
    const std::int32_t n = FPage->EntryCount();
    Position.AddItem(FPage->GetPageNo(), n - 1, n);
    return OpenChild(SessionID, n - 1)->GetLastPosition(SessionID, Position);
}

bool TKLDBTreeNodeController::FindByCondition(std::int32_t SessionID, bool First,
                                              const std::uint8_t *Key,
                                              TKLDSearchCondition Operator, TKLDKeyPath &Position)
{
    std::int32_t low, high;
    GetChildRange(SessionID, Key, Operator, low, high);
    const std::int32_t step = First ? 1 : -1;
    // Runs towards the right for the first match and towards the left for the last. A child may
    // turn out to have no match: for scGreater 30, a child that ends with 30 is tried first and
    // fails, and the next child supplies the entry.
    for (std::int32_t c = First ? low : high; First ? c <= high : c >= low; c += step) {
        Position.AddItem(FPage->GetPageNo(), c, FPage->EntryCount());
        if (OpenChild(SessionID, c)->FindByCondition(SessionID, First, Key, Operator, Position))
            return true;
        Position.DeleteLastItem();
    }
    return false;
}

void TKLDBTreeNodeController::FreeAllPages(std::int32_t SessionID, bool KeepRootPage)
{
    if (FPage->GetPageNo() == -1)
        return;
    // The children go first, because their page numbers are read from this page.
    for (std::int32_t i = 0; i < FPage->EntryCount(); ++i)
        OpenChild(SessionID, i)->FreeAllPages(SessionID, KeepRootPage);
    if (!(KeepRootPage && FPage->IsRoot()))
        FPage->RemoveIndexPage(SessionID, FPage->GetPageNo());
}

// Checks the sibling links of the children, descends into each, and then compares separators with
// the entries around them. The path holds the pages above the current one, so meeting this page's
// number there means that a child link leads back up.
void TKLDBTreeNodeController::CheckIntegrity(std::int32_t SessionID, TKLDKeyPath &KeyPath)
{
    TKLDBTreePage &node = *FPage;
    const std::int32_t n = node.EntryCount();
    const std::int32_t pageNo = node.GetPageNo();
    for (std::int32_t i = 0; i < n; ++i) {
        if (KeyPath.PageExists(pageNo))
            throw EKLDException(kErrIndexCircularLinks, {pageNo, i});
        TKLDBTreePageRef child = OpenChild(SessionID, i);
        // Links are checked between children of this node; the outer links of the first and last
        // child, which may lead to pages under another parent, are not compared here.
        if (i > 0 && child->LeftPageNo() != node.ChildPageNo(i - 1))
            throw EKLDException(kErrIndexInvalidLeftLeafLink, {pageNo, i});
        if (i + 1 < n && child->RightPageNo() != node.ChildPageNo(i + 1))
            throw EKLDException(kErrIndexInvalidRightLeafLink, {pageNo, i});
        KeyPath.AddItem(pageNo, i, n);
        child->CheckIntegrity(SessionID, KeyPath);
        KeyPath.DeleteLastItem();
    }
    TKLDBTreeKeyRef &keyRef = *node.LKeyRef;
    const bool untruncated = keyRef.FShortKeySize == keyRef.FFullKeySize;
    TKLDKeyBuffer lastKey = keyRef.AllocShortKeyBuffer();
    TKLDKeyBuffer firstKey = keyRef.AllocShortKeyBuffer();
    TReferenceBuffer lastRef{}, firstRef{};
    const auto compare = [&](const std::uint8_t *a, const std::uint8_t *b) {
        return keyRef.CompareShortKeys(a, b, false, SessionID, nullptr, nullptr);
    };
    // Starts at 1 because key 0 is not a bound. Each round looks at the children on both sides of
    // child i: with 4 entries, first children 0 and 2, then 1 and 3.
    for (std::int32_t i = 1; i + 1 < n; ++i) {
        if (compare(node.GetPKey(i), node.GetPKey(i + 1)) > 0)
            IntegrityError(kErrIndexIntegrityErrorInBTreeNodeControllerCheckIntegrity, pageNo, i);
        OpenChild(SessionID, i - 1)->GetLastEntry(SessionID, lastKey.get(), lastRef.data());
        if (compare(lastKey.get(), node.GetPKey(i)) > 0)
            IntegrityError(kErrIndexIntegrityErrorInBTreeNodeControllerCheckIntegrity2, pageNo, i);
        OpenChild(SessionID, i + 1)->GetFirstEntry(SessionID, firstKey.get(), firstRef.data());
        // The first key may be greater than its separator, since deleting a leaf's first entry
        // leaves the separator alone; just a smaller one is an error.
        if (compare(firstKey.get(), node.GetPKey(i + 1)) < 0)
            IntegrityError(kErrIndexIntegrityErrorInBTreeNodeControllerCheckIntegrity3, pageNo, i);
        if (untruncated && compare(lastKey.get(), firstKey.get()) == 0 &&
            TKLDBTreeKeyRef::CompareReferences(lastRef.data(), firstRef.data(),
                                               keyRef.FReferenceSize) >= 0)
            IntegrityError(kErrIndexIntegrityErrorInCompareReferences2, pageNo, i);
    }
}

// Goes down to the leftmost leaf for a real key, as this node's key 0 may never have been set. The
// merges use it to fill that key in.
void TKLDBTreeNodeController::GetFirstKey(std::int32_t SessionID, std::uint8_t *Key)
{
    OpenChild(SessionID, 0)->GetFirstKey(SessionID, Key);
}

void TKLDBTreeNodeController::GetLastKey(std::int32_t SessionID, std::uint8_t *Key)
{
    OpenChild(SessionID, FPage->EntryCount() - 1)->GetLastKey(SessionID, Key);
}

void TKLDBTreeNodeController::GetFirstEntry(std::int32_t SessionID, std::uint8_t *Key,
                                            std::uint8_t *Reference)
{
    OpenChild(SessionID, 0)->GetFirstEntry(SessionID, Key, Reference);
}

void TKLDBTreeNodeController::GetLastEntry(std::int32_t SessionID, std::uint8_t *Key,
                                           std::uint8_t *Reference)
{
    OpenChild(SessionID, FPage->EntryCount() - 1)->GetLastEntry(SessionID, Key, Reference);
}
