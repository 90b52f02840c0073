/*
 * Keeps a table index as a tree of pages whose leaf entries pair a short key with a record ID. A
 * search builds a short key from a record buffer, tries the leaf of the previous search, else
 * descends from the root, and yields a path of page and entry numbers. RecordIDAt turns the path
 * into a record ID, with which the row is then read. FKeyRef does the key comparisons, so
 * CreateIndex or OpenIndex must fill it first. The remembered positions, last leaf and last entry
 * are shortcuts checked against stamps, scopes or marks before use, and dropped when the tree
 * changes.
 */
#include "db/storage/btree/record_index.h"

#include "db/storage/btree/btree_walk.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/common/exception.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/table/index_position_cache.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/table/scan_condition.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/table_data.h"
#include "db/storage/btree/sort_key.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::uint8_t *Bytes(const void *p) { return static_cast<const std::uint8_t *>(p); }

[[noreturn]] void InvalidPageNumber(const TKLDNativeError &Error) { throw EKLDException(Error); }

// Restricts comparisons to the leading columns (and texts to a prefix) for
// the time of one search.
class TCompareScope {
public:
    // FieldCount is cut to the parts the key has: 5 on a key of three parts compares three, a
    // negative count compares none. The prefix setting is touched just when a buffer is given. The
    // key ref is held by reference and must outlive the scope.
    TCompareScope(TKLDRecordKeyRef &KeyRef, std::int32_t FieldCount,
                  const std::uint8_t *PartialBuffer = nullptr, bool Partial = false)
        : FKeyRef(KeyRef), FPartialBuffer(PartialBuffer)
    {
        FKeyRef.FCompareFieldCount = std::clamp(FieldCount, 0, FKeyRef.GetPartCount());
        if (FPartialBuffer)
            FKeyRef.SetPartialCompare(FPartialBuffer, Partial);
    }
    // A copy would lift the restriction in its own destructor while the first scope is still
    // searching.
    TCompareScope(const TCompareScope &) = delete;
    TCompareScope &operator=(const TCompareScope &) = delete;
    ~TCompareScope()
    {
        // Puts back the full comparison, not whatever was set before. Two scopes on the same key
        // ref must therefore not overlap: the end of the inner one would widen the search of the
        // outer one.
        FKeyRef.FCompareFieldCount = FKeyRef.GetPartCount();
        std::fill(FKeyRef.FCompareLengths.begin(), FKeyRef.FCompareLengths.end(), -1);
    }

private:
    TKLDRecordKeyRef &FKeyRef;
    const std::uint8_t *FPartialBuffer;
};

struct TRowBuffer {
    // At least one byte is asked for, so a record size of zero still gives a buffer of its own.
    explicit TRowBuffer(std::int32_t Size)
        : Data(MemoryManager().AllocMemAs<std::uint8_t>(std::max(Size, 1)))
    {
    }
    TKLDKeyBuffer Data;
};

// The short key of a record, for one operation.
class ShortKeyOf : public TKLDScopedKeyBuffer {
public:
    // The base class allocates FShortKeySize bytes before the body runs, so get() already points
    // to room for the whole short key. FKeyRef must have been built by then, as the size comes
    // from it.
    ShortKeyOf(TKLDRecordKeyRef &KeyRef, const std::uint8_t *RecordBuffer)
        : TKLDScopedKeyBuffer(KeyRef.FShortKeySize)
    {
        KeyRef.MakeShortKeyFromRecordBuffer(RecordBuffer, get());
    }
};

// The rows of a batch that all have sort keys, as a stable sort by key would
// order them. A byte at a place every key reaches and that is the same in
// every key decides no comparison: each key is first compared by its first
// eight other bytes read as one number, which mostly decides it, and only
// on a tie by all its bytes.
std::vector<std::size_t> OrderByKeys(std::string_view Keys, const std::vector<std::size_t> &Starts,
                                     const std::vector<std::size_t> &Ends)
{
    // The view points into Keys and copies nothing. Starts and Ends must both hold real offsets
    // for the row, which is why InsertSorted comes here only when no row has npos as its start.
    const auto key = [&](std::size_t row) { return Keys.substr(Starts[row], Ends[row] - Starts[row]); };
    std::size_t shortest = Starts.empty() ? 0 : key(0).size();
    for (std::size_t row = 1; row < Starts.size(); ++row)
        shortest = std::min(shortest, key(row).size());
    // Whether the byte at each place below the shortest length differs
    // between some two keys.
    std::vector<char> varies(shortest, 0);
    // Comparing with the first key is enough: if two keys differ at a place, at least one of them
    // differs from the first key there. This takes one pass over the keys instead of one over all
    // pairs.
    if (!Starts.empty()) {
        const char *first = Keys.data() + Starts[0];
        for (std::size_t row = 1; row < Starts.size(); ++row) {
            const char *k = Keys.data() + Starts[row];
            for (std::size_t i = 0; i < shortest; ++i)
                varies[i] = static_cast<char>(varies[i] | (k[i] != first[i]));
        }
    }
    // The places of the head: the first eight that vary, then those past the
    // shortest length (where a key may end: it reads as 0 there).
    std::size_t places[8];
    std::size_t placeCount = 0;
    for (std::size_t i = 0; i < shortest && placeCount < 8; ++i)
        if (varies[i])
            places[placeCount++] = i;
    // Fills what is left of the eight. With keys AB1x, AB2x and AB3 the shortest length is 3 and
    // only place 2 varies, so the places are 2, then 3 to 9. If eight places already vary, this
    // loop does nothing.
    for (std::size_t i = shortest; placeCount < 8; ++i)
        places[placeCount++] = i;
    struct Entry {
        std::uint64_t Head;
        std::size_t Row;
    };
    std::vector<Entry> entries(Starts.size());
    for (std::size_t row = 0; row < entries.size(); ++row) {
        const std::string_view k = key(row);
        // The first place ends up in the highest byte, so comparing two heads as numbers gives the
        // order of their bytes from left to right. The cast to unsigned char matters: a negative
        // char would spread its sign over the bytes already packed.
        std::uint64_t head = 0;
        for (const std::size_t at : places)
            head = head << 8 | (at < k.size() ? static_cast<unsigned char>(k[at]) : 0u);
        entries[row] = {head, row};
    }
    // The row number settles equal keys, which gives std::sort the result of a stable sort. The
    // heads may tie although the keys differ, for instance when the difference lies beyond the
    // eighth varying place or one key ends where the other has a zero byte.
    std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        if (a.Head != b.Head)
            return a.Head < b.Head;
        const int c = key(a.Row).compare(key(b.Row));
        return c != 0 ? c < 0 : a.Row < b.Row;
    });
    std::vector<std::size_t> order;
    order.reserve(entries.size());
    for (const Entry &entry : entries)
        order.push_back(entry.Row);
    return order;
}

} // namespace

TKLDBTreeRecordIndex::TKLDBTreeRecordIndex(TKLDIndexManager &aIndexManager)
    : TKLDIndex(aIndexManager)
{
    // FKeyRef keeps the address of this object as its source of records, so the index must stay
    // where it was constructed while FKeyRef is in use.
    FKeyRef.LRecordSource = this;
}

TKLDTableData &TKLDBTreeRecordIndex::TableData() const { return FIndexManager->TableData(); }

TKLDPageManager &TKLDBTreeRecordIndex::PageManager() const
{
    return FIndexManager->GetPageManager(*this);
}

std::int32_t TKLDBTreeRecordIndex::RecordBufferSize() const
{
    return TableData().FieldManager()->MemoryRecordBufferSize();
}

// Reads exactly the record named, into a buffer that must have room for RecordBufferSize() bytes.
// Every result other than grrOK comes back as false, and then the buffer must not be used as a
// row.
bool TKLDBTreeRecordIndex::ReadRecord(std::int32_t SessionID, const TKLDPageItemID &RecordID,
                                      std::uint8_t *Buffer)
{
    TKLDNavigationInfo nav;
    nav.GetRecordMode = grmCurrent;
    nav.RecordID = RecordID;
    nav.RecordBuffer = Buffer;
    TableData().RecordManager()->GetRecordBuffer(SessionID, nav);
    return nav.GetRecordResult == grrOK;
}

void TKLDBTreeRecordIndex::BuildKeyRef()
{
    FKeyRef.Assign(*FIndexDef, TableData());
    // The reference of a leaf entry is a record ID. The memcpy calls that read references, and the
    // entry size in NoteLastEntry, count on this size.
    FKeyRef.FReferenceSize = sizeof(TKLDPageItemID);
}

// Throws the caller's error when there is no root, which is the state DropIndex leaves. The
// const_cast is needed because pages take a changeable key ref while this method is const. The
// page stays in use as long as the returned reference lives.
TKLDBTreePageRef TKLDBTreeRecordIndex::Root(std::int32_t SessionID, const TKLDNativeError &NoRootError) const
{
    if (FIndexDef->FRootPageNo == -1)
        InvalidPageNumber(NoRootError);
    return TKLDBTreePage::GetIndexPage(PageManager(), const_cast<TKLDRecordKeyRef &>(FKeyRef),
                                       SessionID, FIndexDef->FRootPageNo);
}

// ---------------------------------------------------------------------------
// Life of the tree

void TKLDBTreeRecordIndex::CreateIndex(TKLDStorageCursor *Cursor, TKLDIndexDef &aIndexDef)
{
    // What is remembered belongs to the tree being replaced. It goes first, so that nothing done
    // below can still answer from an old page.
    ForgetFoundPositions();
    FLastLeaf = {};
    TKLDIndex::CreateIndex(Cursor, aIndexDef);
    // Reads FIndexDef, so it follows the base class call, and it comes before the root page, which
    // is created with FKeyRef.
    BuildKeyRef();
    const std::int32_t session = Cursor ? Cursor->SessionID() : -2;
    {
        // The inner block gives the root page back before InsertSorted opens pages of its own.
        TKLDBTreePageRef root = TKLDBTreePage::AddIndexPage(PageManager(), FKeyRef, session);
        root->InitAsRoot();
        root->SetIsDirty(true);
        // Root() takes the number from FIndexDef. The caller's definition gets the same number, so
        // both agree on where the tree starts.
        aIndexDef.FRootPageNo = root->GetPageNo();
        FIndexDef->FRootPageNo = aIndexDef.FRootPageNo;
    }
    // Without a cursor no rows are loaded, and the index stays as its single new root page.
    if (!Cursor)
        return;
    InsertSorted(session);
}

void TKLDBTreeRecordIndex::OpenIndex(const TKLDIndexDef &aIndexDef)
{
    ForgetFoundPositions();
    FLastLeaf = {};
    TKLDIndex::OpenIndex(aIndexDef);
    BuildKeyRef();
}

void TKLDBTreeRecordIndex::DropIndex(std::int32_t SessionID)
{
    ForgetFoundPositions();
    FLastLeaf = {};
    // The flag is false here and true in EmptyIndex: there the root page is set up again and keeps
    // its number, here the number is given up right after.
    Root(SessionID, kErrInvalidPageNumberInBTreeRecordIndexDropIndex)->FreeAllPages(SessionID, false);
    // From now on Root() throws, while OpenLastLeaf and FindUniqueKeyNearby answer that they have
    // nothing.
    FIndexDef->FRootPageNo = -1;
}

void TKLDBTreeRecordIndex::EmptyIndex(std::int32_t SessionID)
{
    ForgetFoundPositions();
    FLastLeaf = {};
    // The root reference is held across the freeing and reused, so FRootPageNo stays valid and the
    // definition need not change.
    TKLDBTreePageRef root = Root(SessionID, kErrInvalidPageNumberInBTreeRecordIndexEmptyIndex);
    root->FreeAllPages(SessionID, true);
    root->InitAsRoot();
    root->SetIsDirty(true);
}

void TKLDBTreeRecordIndex::RebuildTemporaryIndex(TKLDStorageCursor &Cursor)
{
    // The old root number is needed to free the pages, so the drop comes first. The cursor passed
    // on makes CreateIndex refill the new tree from the rows of the table.
    DropIndex(Cursor.SessionID());
    CreateIndex(&Cursor, *FIndexDef);
}

void TKLDBTreeRecordIndex::CheckIntegrity(std::int32_t SessionID)
{
    TKLDKeyPath path;
    Root(SessionID, kErrInvalidPageNumberInBTreeRecordIndexCheckIntegrity)->CheckIntegrity(SessionID, path);
}

// ---------------------------------------------------------------------------
// Moving along the index

bool TKLDBTreeRecordIndex::FirstPosition(std::int32_t SessionID, TKLDKeyPath &Path, const TKLDNativeError &NoRootError)
{
    // The page methods append one item for each level they go down. Items left from an earlier
    // search would put the new ones at the wrong depth, so the path is emptied first.
    Path.Clear();
    return Root(SessionID, NoRootError)->GetFirstPosition(SessionID, Path);
}

bool TKLDBTreeRecordIndex::LastPosition(std::int32_t SessionID, TKLDKeyPath &Path, const TKLDNativeError &NoRootError)
{
    Path.Clear();
    return Root(SessionID, NoRootError)->GetLastPosition(SessionID, Path);
}

bool TKLDBTreeRecordIndex::MoveNext(std::int32_t SessionID, TKLDKeyPath &Path)
{
    return KLDBTreeMoveNext(PageManager(), FKeyRef, SessionID, Path,
                            {kErrInvalidPositionInRecordIndexMove, kErrInvalidPageNumberInRecordIndexMoveNext});
}

bool TKLDBTreeRecordIndex::MovePrior(std::int32_t SessionID, TKLDKeyPath &Path)
{
    return KLDBTreeMovePrior(PageManager(), FKeyRef, SessionID, Path,
                             {kErrInvalidPositionInRecordIndexMove, kErrInvalidPageNumberInRecordIndexMovePrior});
}

// Gets the ID straight from the leaf kept from the last call while it still holds, else opens the
// leaf and makes it the kept one. The walks and range scans come through here for each row, so
// steps within a leaf mostly open no page.
TKLDPageItemID TKLDBTreeRecordIndex::RecordIDAt(std::int32_t SessionID, const TKLDKeyPath &Path)
{
    TKLDPageManager &pm = PageManager();
    KeptLeaf &k = FKeptLeaf;
    TKLDPageItemID id;
    if (Path.Count > 0) {
        const TKLDKeyPathItem &at = Path.Last();
        if (at.EntryNo >= 0 && at.EntryNo < k.EntryCount && KeptLeafOf(pm, SessionID, at.PageNo)) {
            // References lie one entry size apart. With References at 40 and an entry size of 11,
            // entry 3 is read at 40 + 3 * 11 = 73 bytes into the page. memcpy is used because such
            // a place need not be aligned.
            std::memcpy(&id, k.Page->PageData() + k.References + std::int64_t(at.EntryNo) * k.EntrySize, sizeof id);
            return id;
        }
    }
    // Marks the kept leaf as none before the open, so an exception from it leaves no half-filled
    // record behind.
    k.PageNo = -1;
    {
        TKLDBTreePageRef leaf =
            KLDBTreeOpenLeaf(pm, FKeyRef, SessionID, Path, kErrIndexErrorInGetRecordIDByIndexPosition);
        std::memcpy(&id, leaf->GetPReference(Path.Last().EntryNo), sizeof id);
        const TKLDPage *page = leaf->Page();
        // The page pointer outlives the reference that protects it, which is why both stamps are
        // stored: KeptLeafOf compares them before it looks at the page. Keys and references are
        // kept as offsets from the page data. The zero holds the place of the change stamp, filled
        // in below.
        k = {SessionID,
             Path.Last().PageNo,
             page,
             leaf->EntryCount(),
             leaf->EntrySize(),
             leaf->GetPReference(0) - page->PageData(),
             leaf->GetPKey(0) - page->PageData(),
             0,
             pm.ReleaseStamp()};
    }
    // Once the leaf is back: putting back a page the session changed moves the stamp.
    k.ChangeStamp = pm.ChangeStamp();
    return id;
}

bool TKLDBTreeRecordIndex::FindByCondition(std::int32_t SessionID, bool First, const TKLDScanSearchCondition &Condition,
                                           bool PartialCompare, TKLDKeyPath &Path, const TKLDNativeError &NoRootError,
                                           FoundPositionUse Use, std::optional<TKLDPageItemID> *FoundRecordID,
                                           bool TryNearby)
{
    if (FIndexDef->FRootPageNo == -1)
        InvalidPageNumber(NoRootError);
    // fpRemember does not take this shortcut, as it returns before the end of the method, where
    // the position is stored. A failed try changes nothing, and the full search follows.
    if (TryNearby && Use != fpRemember && !PartialCompare && FindNearbyOneInt32(SessionID, First, Condition, &Path, FoundRecordID))
        return true;
    // Declared before the key and alive until every return or exception, so all comparisons of
    // this search see the same column count, and the full count is back afterwards.
    const TCompareScope scope(FKeyRef, Condition.KeyFieldCount, Condition.KeyRecordBuffer,
                              PartialCompare);
    const ShortKeyOf key(FKeyRef, Condition.KeyRecordBuffer);
    Path.Clear();
    // Within a read-only scope the same search ends where it ended before.
    // Only a short key that holds the whole key (no cut text) and no prefix
    // compare: then equal key bytes make the same search.
    const std::uint64_t readOnly = Use == fpNone ? 0 : FIndexManager->ReadOnlySearchScope();
    const bool keep = readOnly != 0 && !PartialCompare && FKeyRef.FShortKeySize == FKeyRef.FFullKeySize;
    // Read after the scope has clamped it. A condition that gives more columns than the key has is
    // then remembered, and found again, under the same count as one that gives exactly that many.
    const std::int32_t fieldCount = FKeyRef.FCompareFieldCount;
    const auto size = static_cast<std::size_t>(FKeyRef.FShortKeySize);
    if (keep && Use == fpReuse) {
        for (const FoundPosition &p : FFoundPositions)
            if (p.Scope == readOnly && p.SessionID == SessionID && p.First == First && p.Condition == Condition.Condition &&
                p.FieldCount == fieldCount && p.Key.size() == size &&
                std::memcmp(p.Key.data(), key.get(), size) == 0) {
                // A remembered miss is an answer too: Found may be false, and the caller learns it
                // without a search. FoundRecordID stays empty on this way out, so the caller has
                // to get the ID with RecordIDAt.
                Path.Assign(p.Path);
                return p.Found;
            }
    }
    // With the whole key in the short key and no prefix compare, the nodes
    // order keys exactly as the leaves do.
    const bool exact = !PartialCompare && FKeyRef.FShortKeySize == FKeyRef.FFullKeySize;
    const bool inLastLeaf =
        exact && FindInLastLeaf(SessionID, First, key.get(), Condition.Condition, Path, FoundRecordID);
    bool found = inLastLeaf;
    if (!found) {
        // The attempt in the last leaf may have left its own items in Path, and the search from
        // the root must start with none.
        Path.Clear();
        found = Root(SessionID, NoRootError)->FindByCondition(SessionID, First, key.get(), Condition.Condition, Path);
    }
    // Taken once the pages are back: putting back a changed one moves the stamp.
    if (found && exact && Path.Count > 1) {
        // Set before the session and path below are overwritten, as it compares them with the new
        // result. Of three searches in a row that end in leaf 7, the first leaves Near false if
        // leaf 7 is new, the second still descends from the root but sets it, and the third is
        // tried in the leaf itself.
        FLastSearch.Near = inLastLeaf || (FLastSearch.SessionID == SessionID && FLastSearch.Path.Count == Path.Count &&
                                          FLastSearch.Path.Last().PageNo == Path.Last().PageNo);
        FLastSearch.SessionID = SessionID;
        FLastSearch.Stamp = PageManager().ChangeStamp();
        FLastSearch.RootPageNo = FIndexDef->FRootPageNo;
        FLastSearch.Path.Assign(Path);
    }
    if (keep && Use == fpRemember) {
        // The slots are filled in turn, and the oldest is overwritten. keep requires a scope other
        // than 0, so a slot that ForgetFoundPositions has set to 0 cannot match a later search.
        FoundPosition &p = FFoundPositions[FNextFoundPosition];
        FNextFoundPosition = (FNextFoundPosition + 1) % FFoundPositions.size();
        p.Scope = readOnly;
        p.SessionID = SessionID;
        p.First = First;
        p.Condition = Condition.Condition;
        p.FieldCount = fieldCount;
        p.Key.assign(key.get(), key.get() + size);
        p.Found = found;
        p.Path.Assign(Path);
    }
    return found;
}

std::optional<TKLDPageItemID> TKLDBTreeRecordIndex::FindUniqueKeyNearby(std::int32_t SessionID,
                                                                        const TKLDScanSearchCondition &Equality)
{
    std::optional<TKLDPageItemID> id;
    // No value means that the kept leaf could not tell, not that the key is absent: the caller
    // still has to search. The root is tested first, so a dropped index gives no value instead of
    // an exception.
    if (FIndexDef->FRootPageNo == -1 || Equality.PartialCompare ||
        !FindNearbyOneInt32(SessionID, true, Equality, nullptr, &id))
        return std::nullopt;
    return id;
}

bool TKLDBTreeRecordIndex::IsUniqueKeyEquality(const TKLDScanSearchCondition &Condition) const
{
    // Every key column must be given. With a unique key over two columns, an equality on the first
    // alone may match many entries, and FindRecord would then end its range too early.
    if (Condition.Condition != scEqual || Condition.PartialCompare ||
        !(FIndexDef->FUnique || FIndexDef->FPrimary) || !Condition.KeyRecordBuffer ||
        Condition.KeyFieldCount < FKeyRef.GetPartCount())
        return false;
    // A unique index may hold several entries whose key has a NULL.
    for (const TKLDKeyPart &p : FKeyRef.Parts)
        if (IsBitSet(p.FieldNo, Condition.KeyRecordBuffer))
            return false;
    return true;
}

void TKLDBTreeRecordIndex::ForgetFoundPositions()
{
    // FLastLeaf is left alone on purpose: InsertEntry calls this for each row and right after
    // wants the last leaf again. The methods that replace or empty the whole tree clear it
    // themselves. The kept leaf is guarded by its stamps.
    for (FoundPosition &p : FFoundPositions)
        p.Scope = 0;
    FLastSearch.SessionID = -1;
    FKnownLast.Valid = false;
}

bool TKLDBTreeRecordIndex::FindInLastLeaf(std::int32_t SessionID, bool First, const std::uint8_t *Key,
                                          TKLDSearchCondition Operator, TKLDKeyPath &Path,
                                          std::optional<TKLDPageItemID> *FoundRecordID)
{
    const LastSearch &last = FLastSearch;
    TKLDPageManager &pm = PageManager();
    // The leaf stands for the tree only if no page has changed since the last search, the session
    // and root are the same, and no other user can be at work. Otherwise the caller searches from
    // the root.
    if (!last.Near || last.SessionID != SessionID || last.Stamp != pm.ChangeStamp() || pm.MultiUser() ||
        last.RootPageNo != FIndexDef->FRootPageNo)
        return false;
    // The matches must run on from the entry found: the first of a key or
    // of those above a key, the last of a key or of those below one.
    const bool onward = Operator == scEqual ||
                        (First ? Operator == scGreater || Operator == scGreaterEqual
                               : Operator == scLower || Operator == scLowerEqual);
    // Other pairs, such as the first entry lower than a key, have their answer towards an end of
    // the whole tree, which one leaf cannot settle.
    if (!onward)
        return false;
    // The items above the leaf are still right, so they are taken over, and the leaf's own item is
    // dropped because the search in the leaf appends a new one.
    Path.Assign(last.Path);
    Path.DeleteLastItem();
    TKLDBTreePageRef leaf = TKLDBTreePage::GetIndexPage(pm, FKeyRef, SessionID, last.Path.Last().PageNo);
    if (!leaf->IsLeaf() || !leaf->FindByCondition(SessionID, First, Key, Operator, Path))
        return false;
    // The neighbour passed over in the leaf does not match, nor then any
    // entry beyond it.
    const TKLDKeyPathItem &at = Path.Last();
    // In a leaf with 10, 20 and 30, the first entry equal to 20 is entry 1, and the 10 before it
    // proves that no earlier entry matches. The first equal to 10 is entry 0: the leaf to the left
    // may end in 10 as well, so the search has to start from the root.
    if (!(First ? at.EntryNo > 0 : at.EntryNo + 1 < at.EntryCount))
        return false;
    // The leaf is open here, so the ID is copied now and the caller need not open the page again
    // for it.
    if (FoundRecordID) {
        TKLDPageItemID id;
        std::memcpy(&id, leaf->GetPReference(at.EntryNo), sizeof id);
        *FoundRecordID = id;
    }
    return true;
}

const TKLDBTreeRecordIndex::KeptLeaf *TKLDBTreeRecordIndex::NearbyLeafOf(std::int32_t SessionID, bool First,
                                                                         const TKLDScanSearchCondition &Condition,
                                                                         std::int32_t &Key)
{
    // The key: one ascending whole number, compared alone, held whole in
    // the short key, not NULL.
    const std::vector<TKLDKeyPart> &parts = FKeyRef.Parts;
    // The shortcut looks only at the neighbour before the entry found, so it serves searches for
    // the first match, not the last. A condition over several columns is refused because one
    // number would not decide it.
    if (!First || parts.empty() || !Condition.KeyRecordBuffer ||
        std::clamp<std::int32_t>(Condition.KeyFieldCount, 0, FKeyRef.GetPartCount()) != 1 ||
        FKeyRef.FShortKeySize != FKeyRef.FFullKeySize)
        return nullptr;
    const TKLDKeyPart &part = parts.front();
    // The short size of 5 is one byte that tells NULL and four bytes of the number, the layout
    // FindOneInt32 reads. A descending column would turn round its comparisons, and a NULL key has
    // no number to compare.
    if (part.DataType != bftSignedInt32 || part.Descending || part.OffsetInShortKeyBuffer != 0 ||
        part.AddedSize != 0 || part.ShortSize != 1 + static_cast<std::int32_t>(sizeof(std::int32_t)) ||
        IsBitSet(part.FieldNo, Condition.KeyRecordBuffer))
        return nullptr;
    // As FindInLastLeaf: the leaf the last search ended in, while nothing
    // changed since. The leaf is kept in memory, so a miss costs a few
    // probes: it is tried from the first search that lands in a new leaf,
    // not only from the second.
    const LastSearch &last = FLastSearch;
    const TKLDPageManager &pm = PageManager();
    if (last.SessionID != SessionID || last.Stamp != pm.ChangeStamp() ||
        last.RootPageNo != FIndexDef->FRootPageNo || last.Path.Count < 2)
        return nullptr;
    // The leaf of the last search is used only if RecordIDAt has since kept that same page. Key is
    // set just when a leaf is returned, so callers must test the pointer before they use it.
    const KeptLeaf *kept = KeptLeafOf(pm, SessionID, last.Path.Last().PageNo);
    if (kept)
        std::memcpy(&Key, Condition.KeyRecordBuffer + part.OffsetInRecordBuffer, sizeof Key);
    return kept;
}

bool TKLDBTreeRecordIndex::FindNearbyOneInt32(std::int32_t SessionID, bool First,
                                              const TKLDScanSearchCondition &Condition, TKLDKeyPath *Path,
                                              std::optional<TKLDPageItemID> *FoundRecordID)
{
    std::int32_t key = 0;
    const KeptLeaf *kept = NearbyLeafOf(SessionID, First, Condition, key);
    if (!kept)
        return false;
    // The entry found needs its neighbour passed over in the leaf.
    const std::optional<std::int32_t> found = FindOneInt32(*kept, key, Condition.Condition);
    // Nothing found, an undecided search and entry 0 are treated alike. None of them proves what
    // the neighbouring leaf holds, so the caller goes on to a full search.
    if (!found || *found <= 0)
        return false;
    LastSearch &last = FLastSearch;
    // The leaf is the same and unchanged, so the remembered path stays right with just its entry
    // number replaced. This comes before the copy to Path, which would otherwise carry the old
    // entry.
    last.Path.Last().EntryNo = *found;
    if (Path)
        Path->Assign(last.Path);
    if (FoundRecordID) {
        TKLDPageItemID id;
        std::memcpy(&id, kept->Page->PageData() + kept->References + std::int64_t(*found) * kept->EntrySize,
                    sizeof id);
        *FoundRecordID = id;
    }
    return true;
}

bool TKLDBTreeRecordIndex::FindRangeNearby(std::int32_t SessionID, const TKLDScanSearchCondition &Start,
                                           const TKLDScanSearchCondition &End, std::vector<TKLDPageItemID> &Ids)
{
    // clear() keeps the capacity, and the capacity is the caller's limit: space must be reserved
    // beforehand, and the vector is not grown here. When the result is false, Ids may hold part of
    // the range and must be ignored.
    Ids.clear();
    const bool below = End.Condition == scLower;
    std::int32_t from = 0, to = 0;
    // Takes one lower and one upper bound over the same single column, in that order. All else is
    // left to the ordinary scan, which can also swap the bounds.
    if (FIndexDef->FRootPageNo == -1 || Start.PartialCompare || End.PartialCompare ||
        (Start.Condition != scGreater && Start.Condition != scGreaterEqual) ||
        (!below && End.Condition != scLowerEqual) || End.IndexID != Start.IndexID || !End.KeyRecordBuffer ||
        std::clamp<std::int32_t>(End.KeyFieldCount, 0, FKeyRef.GetPartCount()) != 1)
        return false;
    const KeptLeaf *kept = NearbyLeafOf(SessionID, true, Start, from);
    // The end's key: the same column, in a record buffer of the same layout.
    const TKLDKeyPart &part = FKeyRef.Parts.front();
    // The lower bound's key was tested for NULL in NearbyLeafOf; the upper bound's has to be
    // tested here.
    if (!kept || IsBitSet(part.FieldNo, End.KeyRecordBuffer))
        return false;
    std::memcpy(&to, End.KeyRecordBuffer + part.OffsetInRecordBuffer, sizeof to);
    // As FindNearbyOneInt32: the first entry of the range has its neighbour
    // passed over in the leaf, and the range ends within the leaf too.
    const std::optional<std::int32_t> found = FindOneInt32(*kept, from, Start.Condition);
    if (!found || *found <= 0)
        return false;
    const std::uint8_t *data = kept->Page->PageData();
    // In a leaf with 5, 8, 12 and 15, the range above 5 and up to 12 starts at entry 1, takes 8
    // and 12, and ends with true at 15. If the first value is already past the end, the result is
    // true with no IDs: the range is known to be empty.
    for (std::int32_t e = *found; e < kept->EntryCount; ++e) {
        const std::uint8_t *entry = data + kept->Keys + std::int64_t(e) * kept->EntrySize;
        if (entry[0] == 1)
            return false;
        std::int32_t value;
        std::memcpy(&value, entry + 1, sizeof value);
        if (below ? value >= to : value > to)
            return true;
        if (Ids.size() == Ids.capacity())
            return false;
        TKLDPageItemID id;
        std::memcpy(&id, data + kept->References + std::int64_t(e) * kept->EntrySize, sizeof id);
        Ids.push_back(id);
    }
    // The leaf ended before a value past the range was seen, so the range may go on in the next
    // leaf.
    return false;
}

const TKLDBTreeRecordIndex::KeptLeaf *TKLDBTreeRecordIndex::KeptLeafOf(const TKLDPageManager &PM,
                                                                       std::int32_t SessionID,
                                                                       std::int32_t PageNo) const
{
    const KeptLeaf &k = FKeptLeaf;
    // The page pointer is followed last, after the page number, session and stamps have matched,
    // since the page may be gone once the release stamp has moved. A page in use is refused too,
    // as its holder may be changing it.
    if (PageNo != k.PageNo || k.SessionID != SessionID || k.ChangeStamp != PM.ChangeStamp() ||
        k.ReleaseStamp != PM.ReleaseStamp() || PM.MultiUser() || k.Page->UseCount != 0)
        return nullptr;
    return &k;
}

std::optional<std::int32_t> TKLDBTreeRecordIndex::FindOneInt32(const KeptLeaf &Leaf, std::int32_t Key,
                                                               TKLDSearchCondition Operator)
{
    // The result has three kinds: an entry number, -1 when no entry of this leaf matches, and no
    // value when the leaf cannot decide, because of the operator or a NULL that was met.
    if (Operator != scEqual && Operator != scGreaterEqual && Operator != scGreater)
        return std::nullopt;
    const std::uint8_t *keys = Leaf.Page->PageData() + Leaf.Keys;
    // The first entry above the key (scGreater) or not below it, within
    // [lo, hi); each probe narrows the range, False on a NULL entry.
    const bool above = Operator == scGreater;
    std::int32_t lo = 0, hi = Leaf.EntryCount;
    // Keeps the rule that entries before lo do not qualify and entries from hi on do, so the
    // answer is where the two meet. With keys 3, 5, 5, 9 and key 5, scGreater moves lo past both
    // fives and ends at 3, while the other two operators end at 1.
    const auto probe = [&](std::int32_t At) {
        const std::uint8_t *entry = keys + std::int64_t(At) * Leaf.EntrySize;
        if (entry[0] == 1)
            return false;
        std::int32_t value;
        std::memcpy(&value, entry + 1, sizeof value);
        if (above ? value <= Key : value < Key)
            lo = At + 1;
        else
            hi = At;
        return true;
    };
    // Keys that climb by one from entry to entry (numbered rows) put the
    // entry sought where the first entry's key says: the two entries
    // around that place are probed first, which then close the range.
    if (hi > 0) {
        if (keys[0] == 1)
            return std::nullopt;
        std::int32_t first;
        std::memcpy(&first, keys + 1, sizeof first);
        // With first key 100 and key 140 the guess is 40: entry 39 holds 139 and sets lo to 40,
        // entry 40 holds 140 and sets hi to 40, and the search is over in two probes. For
        // scGreater the guess is 41. The 64-bit difference cannot overflow for keys at opposite
        // ends of the range.
        const std::int64_t guess = std::int64_t(Key) - first + (above ? 1 : 0);
        if (guess >= 1 && guess - 1 < hi && !probe(static_cast<std::int32_t>(guess - 1)))
            return std::nullopt;
        // The first probe may have moved hi to guess - 1. The guess then lies outside the range,
        // and probing it would widen the range again.
        if (guess >= lo && guess < hi && !probe(static_cast<std::int32_t>(guess)))
            return std::nullopt;
    }
    while (lo < hi)
        if (!probe(static_cast<std::int32_t>(static_cast<std::uint32_t>(lo + hi) >> 1)))
            return std::nullopt;
    if (lo >= Leaf.EntryCount)
        return -1;
    // lo is the first entry not below the key, which need not be equal to it: key 6 among 3, 5, 9
    // ends at the 9, and the result is -1.
    if (Operator == scEqual) {
        const std::uint8_t *entry = keys + std::int64_t(lo) * Leaf.EntrySize;
        if (entry[0] == 1)
            return std::nullopt;
        std::int32_t value;
        std::memcpy(&value, entry + 1, sizeof value);
        if (value != Key)
            return -1;
    }
    return lo;
}

// ---------------------------------------------------------------------------
// Navigation

void TKLDBTreeRecordIndex::ReadRow(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo)
{
    // The mode is switched so that the record manager reads exactly the record in RecordID, not
    // its neighbour in storage order. The caller's mode is put back, since it gives the direction
    // of the walk.
    const TKLDGetRecordMode mode = NavigationInfo.GetRecordMode;
    NavigationInfo.GetRecordMode = grmCurrent;
    TableData().RecordManager()->GetRecordBuffer(SessionID, NavigationInfo);
    NavigationInfo.GetRecordMode = mode;
}

void TKLDBTreeRecordIndex::Found(std::int32_t SessionID, TKLDNavigationInfo &NavigationInfo,
                                 const TKLDKeyPath &Path,
                                 TKLDIndexPositionCache *IndexPositionCache,
                                 std::int32_t TableState)
{
    NavigationInfo.GetRecordResult = grrOK;
    NavigationInfo.FirstPosition = NavigationInfo.LastPosition = false;
    // Comes before the look at FKeptLeaf below, because it is this call that fills or confirms the
    // kept leaf.
    NavigationInfo.RecordID = RecordIDAt(SessionID, Path);
    // The record a walk reads next, from the leaf just read: its bytes are
    // fetched into the cache while this one is copied out.
    const KeptLeaf &k = FKeptLeaf;
    // With nine entries in the leaf, a walk forward at entry 8 would give 9, which the check below
    // rejects: at the edge of a leaf nothing is fetched ahead.
    const std::int32_t following = Path.Last().EntryNo + (NavigationInfo.GetRecordMode == grmPrior ? -1 : 1);
    if (k.PageNo == Path.Last().PageNo && following >= 0 && following < k.EntryCount) {
        TKLDPageItemID id;
        std::memcpy(&id, k.Page->PageData() + k.References + std::int64_t(following) * k.EntrySize, sizeof id);
        TableData().RecordManager()->PrefetchRecord(id);
    }
    ReadRow(SessionID, NavigationInfo);
    // The cache is marked valid only after the row has been read. If the read throws, a cache
    // whose path was being walked keeps the index ID of -1 that GetRecordBuffer gave it.
    if (IndexPositionCache) {
        IndexPositionCache->IndexID = FIndexDef->FObjectID;
        IndexPositionCache->TableState = TableState;
        IndexPositionCache->RecordID = NavigationInfo.RecordID;
        // After a step from the cache, Path is the cached path itself, and there is nothing to
        // copy.
        if (IndexPositionCache->Position() != &Path)
            IndexPositionCache->Position()->Assign(Path);
    }
}

void TKLDBTreeRecordIndex::GetRecordBuffer(std::int32_t SessionID,
                                           TKLDNavigationInfo &NavigationInfo,
                                           TKLDIndexPositionCache *IndexPositionCache,
                                           std::int32_t TableState)
{
    const TKLDGetRecordMode mode = NavigationInfo.GetRecordMode;
    // The index knows how to step, not how to read the current row again. Below, every mode other
    // than grmNext counts as a step back.
    if (mode == grmCurrent)
        throw EKLDException(kErrInvalidModeIndex);
    // A step from the cached position walks the cached path itself, which
    // Found then keeps for the record found; the cache is not valid while
    // the path moves. Any other start is a path of its own.
    std::optional<TKLDKeyPath> own;
    TKLDKeyPath *path = nullptr;
    bool moved;
    if (NavigationInfo.FirstPosition) {
        // The first row is the next one after the beginning.
        path = &own.emplace();
        moved =
            mode == grmNext && FirstPosition(SessionID, *path, kErrInvalidPageNumberInBTreeRecordIndexGetRecordBuffer);
    } else if (NavigationInfo.LastPosition) {
        path = &own.emplace();
        // Asking for the next row after the end finds nothing and falls through to grrEOF; asking
        // for the prior row before the beginning gives grrBOF in the same way.
        moved =
            mode == grmPrior && LastPosition(SessionID, *path, kErrInvalidPageNumberInBTreeRecordIndexGetRecordBuffer2);
    } else {
        const bool cached = IndexPositionCache &&
                            IndexPositionCache->IsValidFor(FIndexDef->FObjectID, NavigationInfo.RecordID, TableState);
        if (cached) {
            path = IndexPositionCache->Position();
            IndexPositionCache->IndexID = -1;
        } else {
            path = &own.emplace();
            // The position is searched by the key made from RecordBuffer together with the record
            // ID, so the buffer must still hold the row that RecordID names. A row that is not in
            // the tree is an error here, not an end of the walk.
            if (!GetIndexPosition(SessionID, NavigationInfo.RecordID, NavigationInfo.RecordBuffer, path)) {
                NavigationInfo.GetRecordResult = grrError;
                return;
            }
        }
        moved = mode == grmNext ? MoveNext(SessionID, *path) : MovePrior(SessionID, *path);
        // A walk that finds no step leaves the path as it was.
        if (cached && !moved)
            IndexPositionCache->IndexID = FIndexDef->FObjectID;
    }
    if (!moved) {
        // The flags tell at which end the walk stands. After grrEOF, a step back with the same
        // NavigationInfo starts from LastPosition and returns the last row, so the row can be
        // reached again.
        NavigationInfo.GetRecordResult = mode == grmNext ? grrEOF : grrBOF;
        NavigationInfo.LastPosition = mode == grmNext;
        NavigationInfo.FirstPosition = mode != grmNext;
        return;
    }
    Found(SessionID, NavigationInfo, *path, IndexPositionCache, TableState);
}

void TKLDBTreeRecordIndex::GetClosestRecordBuffer(std::int32_t SessionID,
                                                  TKLDNavigationInfo &NavigationInfo,
                                                  TKLDIndexPositionCache *IndexPositionCache,
                                                  std::int32_t TableState)
{
    // Finds the nearest entry by key alone, strictly above or below the key in RecordBuffer. The
    // row itself need not be in the tree any more, and entries with an equal key are passed over.
    TKLDBTreePageRef root = Root(SessionID, kErrInvalidPageNumberInGetClosestRecordBuffer);
    const bool next = NavigationInfo.GetRecordMode == grmNext;
    const ShortKeyOf key(FKeyRef, NavigationInfo.RecordBuffer);
    TKLDKeyPath path;
    if (!root->FindByCondition(SessionID, next, key.get(), next ? scGreater : scLower, path)) {
        NavigationInfo.GetRecordResult = next ? grrEOF : grrBOF;
        NavigationInfo.LastPosition = next;
        NavigationInfo.FirstPosition = !next;
        return;
    }
    // The root may itself be the leaf, and KeptLeafOf refuses a page that is in use. Giving it
    // back lets Found work on the leaf without that hold.
    root.reset();
    Found(SessionID, NavigationInfo, path, IndexPositionCache, TableState);
}

bool TKLDBTreeRecordIndex::GetIndexPosition(std::int32_t SessionID, const TKLDPageItemID &RecordID,
                                            const std::uint8_t *RecordBuffer,
                                            TKLDKeyPath *IndexPosition)
{
    TKLDBTreePageRef root = Root(SessionID, kErrInvalidPageNumberInGetIndexPosition);
    IndexPosition->Clear();
    const ShortKeyOf key(FKeyRef, RecordBuffer);
    // The record ID is part of what is looked for, so among entries with equal keys the path leads
    // to this very record.
    return root->FindEntry(SessionID, key.get(), Bytes(&RecordID), *IndexPosition);
}

int TKLDBTreeRecordIndex::CompareRecordPositionsInIndex(const TKLDKeyPath *RecordPosition1,
                                                        const TKLDKeyPath *RecordPosition2)
{
    if (!RecordPosition1)
        throw EKLDException(kErrNilPointerInBTreeRecordIndexCompareRecordPositionsInIndex);
    if (!RecordPosition2)
        throw EKLDException(kErrNilPointerInBTreeRecordIndexCompareRecordPositionsInIndex2);
    return RecordPosition1->Compare(*RecordPosition2);
}

// ---------------------------------------------------------------------------
// Record numbers and positions

std::int64_t TKLDBTreeRecordIndex::GetRecNoByRecordID(std::int32_t SessionID,
                                                      const TKLDPageItemID &RecordID,
                                                      const std::uint8_t *RecordBuffer)
{
    // Numbers start at 1: the entry's place in its leaf, plus the entries of each leaf to its
    // left. Entry 4 with leaves of 90 and 100 entries before it gives 5 + 90 + 100 = 195. The cost
    // grows with the number of leaves on the left. A record not in the index gives -1.
    TKLDKeyPath path;
    if (!GetIndexPosition(SessionID, RecordID, RecordBuffer, &path))
        return -1;
    std::int64_t recNo = path.Last().EntryNo + 1;
    std::int32_t left;
    {
        TKLDBTreePageRef leaf =
            TKLDBTreePage::GetIndexPage(PageManager(), FKeyRef, SessionID, path.Last().PageNo);
        left = leaf->LeftPageNo();
    }
    while (left != -1) {
        TKLDBTreePageRef leaf = TKLDBTreePage::GetIndexPage(PageManager(), FKeyRef, SessionID, left);
        recNo += leaf->EntryCount();
        left = leaf->LeftPageNo();
    }
    return recNo;
}

TKLDPageItemID TKLDBTreeRecordIndex::GetRecordIDByRecNo(std::int32_t SessionID, std::int64_t RecNo)
{
    TKLDKeyPath path;
    if (!FirstPosition(SessionID, path, kErrInvalidPageNumberInBTreeRecordIndexGetRecordBuffer))
        throw EKLDException(kErrCannotRetrieveRecordFromIndex);
    std::int64_t before = 0;
    for (std::int32_t no = path.Last().PageNo; no != -1;) {
        TKLDBTreePageRef leaf = TKLDBTreePage::GetIndexPage(PageManager(), FKeyRef, SessionID, no);
        // With leaves of 100 and 90 entries, record 150 is not in the first, and in the second it
        // is entry 150 - 100 - 1 = 49. RecNo must be at least 1, or the entry number would be
        // negative.
        if (before + leaf->EntryCount() >= RecNo) {
            TKLDPageItemID id;
            std::memcpy(&id, leaf->GetPReference(static_cast<std::int32_t>(RecNo - before - 1)),
                        sizeof id);
            return id;
        }
        before += leaf->EntryCount();
        no = leaf->RightPageNo();
    }
    throw EKLDException(kErrRecNoPastCountInGetRecordIDByRecNo);
}

void TKLDBTreeRecordIndex::GetRecordIDByIndexPosition(std::int32_t SessionID,
                                                      const TKLDKeyPath &IndexPos,
                                                      TKLDPageItemID &RecordID)
{
    // Goes down from the root by the entry numbers of the path and does not use its page numbers,
    // unlike RecordIDAt. A path that ends before a leaf is reached leads to the exception below.
    TKLDBTreePageRef page = Root(SessionID, kErrInvalidPageNumberInBTreeRecordIndexCheckIntegrity);
    for (std::int32_t k = 0; k < IndexPos.Count; ++k) {
        const std::int32_t e = IndexPos.Item(k).EntryNo;
        if (page->IsLeaf()) {
            std::memcpy(&RecordID, page->GetPReference(e), sizeof RecordID);
            return;
        }
        // The child is opened while its parent is still held; the assignment then gives the parent
        // back.
        page = page->GetIndexPage(SessionID, page->ChildPageNo(e));
    }
    throw EKLDException(kErrIndexErrorInGetRecordIDByIndexPosition);
}

std::int32_t TKLDBTreeRecordIndex::GetMaxEntriesPerPage()
{
    // Counts with the node reference size, so the number is for inner nodes. If 4000 bytes of page
    // data hold short keys of 12 bytes and references of 8, it is 4000 / 20 = 200. The remainder
    // of the division is dropped.
    return PageManager().PageDataSize() / (FKeyRef.FShortKeySize + KLDNodeReferenceSize);
}

// ---------------------------------------------------------------------------
// DISTINCT

void TKLDBTreeRecordIndex::ApplyDistinctToRecordBitmap(std::int32_t SessionID,
                                                       TKLDIndexRecordVisibility *Bitmap,
                                                       std::int32_t DistinctFieldCount)
{
    if (!Bitmap)
        throw EKLDException(kErrPointerNilInApplyDistinctToRecordBitmap);
    // With only the leading columns compared, entries equal in them stand next to each other in
    // the index. It is therefore enough to compare each visible entry with the last one kept: of
    // A, A, B the second A is hidden.
    const TCompareScope scope(FKeyRef, DistinctFieldCount);
    TKLDKeyPath path;
    if (!FirstPosition(SessionID, path, kErrInvalidPageNumberInBTreeRecordIndexGetRecordBuffer))
        return;
    TKLDKeyBuffer kept = FKeyRef.AllocShortKeyBuffer();
    TKLDPageItemID keptID{};
    bool haveKept = false;
    do {
        // In a do loop, continue goes to the condition at the bottom, so the walk still moves on.
        // An entry already hidden is not taken as the one kept, or its visible equals would be
        // lost with it.
        if (!Bitmap->IsRecordVisible(FIndexDef->FObjectID, path))
            continue;
        TKLDBTreePageRef leaf =
            TKLDBTreePage::GetIndexPage(PageManager(), FKeyRef, SessionID, path.Last().PageNo);
        const std::uint8_t *key = leaf->GetPKey(path.Last().EntryNo);
        const std::uint8_t *ref = leaf->GetPReference(path.Last().EntryNo);
        if (haveKept && FKeyRef.CompareShortKeys(key, kept.get(), true, SessionID, ref,
                                                 Bytes(&keptID)) == 0) {
            Bitmap->HideRecord(FIndexDef->FObjectID, path);
            continue;
        }
        // The key is copied because its leaf is given back at the end of each step. The ID must
        // change together with it, as the two are passed to the comparison as one entry.
        std::memcpy(kept.get(), key, static_cast<std::size_t>(leaf->KeyPrefixSize()));
        std::memcpy(&keptID, ref, sizeof keptID);
        haveKept = true;
    } while (MoveNext(SessionID, path));
}

// ---------------------------------------------------------------------------
// Range scans

bool TKLDBTreeRecordIndex::FindRecord(std::int32_t SessionID, bool Restart, bool GoForward,
                                      const TKLDScanSearchCondition *StartScanCondition,
                                      const TKLDScanSearchCondition *EndScanCondition,
                                      const std::uint8_t *RecordBuffer, TKLDPageItemID &RecordID,
                                      TKLDIndexSearchInfo *SearchInfo)
{
    // The first call looks up the start and, unless the end is left open, the end of the range,
    // and stores both in SearchInfo. Later calls step from CurrentPosition and check against
    // EndPosition without a new search, so the same SearchInfo must be passed each time.
    if (!SearchInfo)
        throw EKLDException(kErrPointerNilInFindRecord);
    if (Restart && SearchInfo->Started)
        throw EKLDException(kErrIndexErrorInFindRecord);
    // A range read backwards starts at its upper bound, one read forwards at
    // its lower bound, whichever way the caller gave them.
    if (StartScanCondition && EndScanCondition) {
        // A lower bound gives -1 and an upper bound 1. Reading backwards with >= 5 as start and <=
        // 9 as end gives -1 and 1, so the two are swapped and the scan starts at the 9. Two bounds
        // of the same kind are left as given.
        const int startKind = CompareConditions(*StartScanCondition, *EndScanCondition);
        const int endKind = CompareConditions(*EndScanCondition, *StartScanCondition);
        if ((GoForward && startKind > 0 && endKind < 0) ||
            (!GoForward && startKind < 0 && endKind > 0))
            std::swap(StartScanCondition, EndScanCondition);
    }
    TKLDKeyPath &current = SearchInfo->CurrentPosition;
    // The record ID of the entry a restart finds, when its leaf was read to find it.
    std::optional<TKLDPageItemID> foundID;
    if (Restart || !SearchInfo->Started) {
        if (StartScanCondition) {
            if (!FindByCondition(SessionID, GoForward, *StartScanCondition, StartScanCondition->PartialCompare, current,
                                 kErrInvalidPageNumberInBTreeRecordIndexGetRecordBuffer, fpReuse,
                                 Restart ? &foundID : nullptr, !SearchInfo->NearbyTried))
                return false;
            // Goes on from the row the caller stands on. If the range starts at entry 10 and the
            // row is entry 4, current is put on 9, so that the step below lands on 10. If the row
            // is entry 12, current becomes 12 and the step gives 13.
            if (!Restart) {
                TKLDKeyPath row;
                if (!GetIndexPosition(SessionID, RecordID, RecordBuffer, &row))
                    return false;
                const int c = row.Compare(current);
                if (GoForward ? c < 0 : c > 0) {
                    if (!(GoForward ? MovePrior(SessionID, current) : MoveNext(SessionID, current)))
                        return false;
                } else {
                    current.Assign(row);
                }
            }
        } else if (Restart) {
            if (!(GoForward
                      ? FirstPosition(SessionID, current, kErrInvalidPageNumberInBTreeRecordIndexGetRecordBuffer)
                      : LastPosition(SessionID, current, kErrInvalidPageNumberInBTreeRecordIndexGetRecordBuffer2)))
                return false;
        } else if (!GetIndexPosition(SessionID, RecordID, RecordBuffer, &current)) {
            return false;
        }
    }
    // With an open end no end position is looked up, so entries past an upper bound are returned
    // as well, and the caller has to stop the scan.
    const bool openEnd = SearchInfo->OpenEnd && GoForward && StartScanCondition &&
                         (StartScanCondition->Condition == scGreater || StartScanCondition->Condition == scGreaterEqual ||
                          StartScanCondition->Condition == scEqual);
    if (!SearchInfo->Started && StartScanCondition && !openEnd) {
        // With a single condition, the end is its match at the other side. For = 5 read forward,
        // the start is the first 5 and the end the last 5; for >= 5 the end is the last entry that
        // matches.
        const TKLDScanSearchCondition &end = EndScanCondition ? *EndScanCondition : *StartScanCondition;
        TKLDKeyPath endPath;
        if (Restart && &end == StartScanCondition && IsUniqueKeyEquality(end)) {
            // The entry just found is the only one of its key.
            endPath.Assign(current);
        } else if (!FindByCondition(SessionID, !GoForward, end, StartScanCondition->PartialCompare, endPath,
                                    kErrInvalidPageNumberInBTreeRecordIndexGetRecordBuffer2, fpReuse)) {
            return false;
        }
        SearchInfo->EndPosition.emplace().Assign(endPath);
    }
    if (!Restart && !(GoForward ? MoveNext(SessionID, current) : MovePrior(SessionID, current)))
        return false;
    if (SearchInfo->EndPosition) {
        // This also catches an empty range. For > 5 and < 6 over the keys 5 and 6, the start is
        // found at 6 and the end at 5, so the start lies past the end and nothing is returned.
        const int c = current.Compare(*SearchInfo->EndPosition);
        if (GoForward ? c > 0 : c < 0)
            return false;
    }
    // foundID is requested only on a restart, where current has not moved since it was found. In
    // the other cases the step above has changed the entry, and the ID must be read anew.
    RecordID = foundID ? *foundID : RecordIDAt(SessionID, current);
    // Set only when an entry is returned, so after a first call without a result the same
    // SearchInfo still counts as not started.
    if (!SearchInfo->Started) {
        SearchInfo->Forward = GoForward;
        SearchInfo->Started = true;
    }
    return true;
}

std::int64_t TKLDBTreeRecordIndex::CountRange(std::int32_t SessionID, const TKLDScanSearchCondition &Start,
                                              const TKLDScanSearchCondition *End)
{
    // The first step finds both ends, as the walk would; the leaves between
    // them then give their entry counts.
    TKLDIndexSearchInfo info;
    TKLDPageItemID id;
    if (!FindRecord(SessionID, true, true, &Start, End, nullptr, id, &info))
        return 0;
    if (!info.EndPosition)
        throw EKLDException(kErrIndexErrorInGetRecordIDByIndexPosition);
    const TKLDKeyPathItem &first = info.CurrentPosition.Last();
    const TKLDKeyPathItem &last = info.EndPosition->Last();
    // If the range starts at entry 90 of a leaf with 100, crosses a leaf with 80 and ends at entry
    // 4 of the next, the count is 10 + 80 + 5 = 95. When both ends share a leaf, the loop does not
    // run and the last line gives it all.
    std::int64_t count = 0;
    std::int32_t entry = first.EntryNo;
    for (std::int32_t no = first.PageNo; no != last.PageNo;) {
        // The chain of leaves ended before the leaf of the range's end was met, so the two
        // positions do not belong together.
        if (no == -1)
            throw EKLDException(kErrIndexErrorInGetRecordIDByIndexPosition);
        TKLDBTreePageRef leaf = TKLDBTreePage::GetIndexPage(PageManager(), FKeyRef, SessionID, no);
        count += leaf->EntryCount() - entry;
        entry = 0;
        no = leaf->RightPageNo();
    }
    return count + std::max(last.EntryNo - entry + 1, 0);
}

int TKLDBTreeRecordIndex::CompareRecordBuffersByIndex(const std::uint8_t *Buffer1,
                                                      const std::uint8_t *Buffer2,
                                                      std::int32_t IndexFieldCount)
{
    // One whole number is compared in place, as its full keys would be
    // (NULL first).
    if (std::clamp(IndexFieldCount, 0, FKeyRef.GetPartCount()) == 1) {
        const TKLDKeyPart &p = FKeyRef.Parts.front();
        if (p.DataType == bftSignedInt32 && p.FullSize == 1 + static_cast<std::int32_t>(sizeof(std::int32_t))) {
            const bool null1 = IsBitSet(p.FieldNo, Buffer1), null2 = IsBitSet(p.FieldNo, Buffer2);
            int c = null1 ? (null2 ? 0 : -1) : null2 ? 1 : 0;
            if (!null1 && !null2) {
                std::int32_t x, y;
                std::memcpy(&x, Buffer1 + p.OffsetInRecordBuffer, sizeof x);
                std::memcpy(&y, Buffer2 + p.OffsetInRecordBuffer, sizeof y);
                // Compared instead of subtracted, since the difference of two 32-bit numbers may
                // overflow.
                c = x < y ? -1 : y < x ? 1 : 0;
            }
            // The sign is turned for NULL too, so in a descending column NULL comes last.
            return p.Descending ? -c : c;
        }
    }
    const TCompareScope scope(FKeyRef, IndexFieldCount);
    // Condition merging and range checks compare keys for every candidate:
    // the two keys live on the stack when they fit.
    const TKLDScopedKeyBuffer a(FKeyRef.FFullKeySize), b(FKeyRef.FFullKeySize);
    FKeyRef.MakeFullKeyFromRecordBuffer(Buffer1, a.get());
    FKeyRef.MakeFullKeyFromRecordBuffer(Buffer2, b.get());
    return FKeyRef.CompareFullKeys(a.get(), b.get());
}

int TKLDBTreeRecordIndex::CompareConditions(const TKLDScanSearchCondition &Condition1,
                                            const TKLDScanSearchCondition &)
{
    // Tells which side of a range the first condition bounds: -1 for the lower, 1 for the upper, 0
    // for the rest, such as an equality. The second condition plays no part, so callers who need
    // both sides call it twice.
    switch (Condition1.Condition) {
    case scGreater:
    case scGreaterEqual:
        return -1;
    case scLower:
    case scLowerEqual:
        return 1;
    default:
        return 0;
    }
}

std::int64_t TKLDBTreeRecordIndex::GetApproxRangeRecordCount(
    std::int32_t SessionID, std::int64_t TableRecordCount,
    const TKLDScanSearchCondition &RangeCondition1, const TKLDScanSearchCondition &RangeCondition2)
{
    // Unless the first condition is a lower bound, the second is taken as one. The caller may thus
    // give the two bounds in either order.
    const bool firstIsLower = CompareConditions(RangeCondition1, RangeCondition2) < 0;
    const TKLDScanSearchCondition &lower = firstIsLower ? RangeCondition1 : RangeCondition2;
    const TKLDScanSearchCondition &given = firstIsLower ? RangeCondition2 : RangeCondition1;
    // The upper end is read over the lower end's columns; a copy only when
    // it has a different count of them.
    TKLDScanSearchCondition widened;
    if (given.KeyFieldCount != lower.KeyFieldCount) {
        widened.Assign(given);
        widened.KeyFieldCount = lower.KeyFieldCount;
    }
    const TKLDScanSearchCondition &upper =
        given.KeyFieldCount != lower.KeyFieldCount ? widened : given;
    TKLDKeyPath from, to;
    // The scan that follows the estimate starts and stops at these ends.
    if (!FindByCondition(SessionID, true, lower, false, from, kErrInvalidPageNumberInGetApproxRangeRecordCount,
                         fpRemember))
        return 0;
    if (!FindByCondition(SessionID, false, upper, false, to, kErrInvalidPageNumberInGetApproxRangeRecordCount,
                         fpRemember))
        return 0;
    // The two positions are taken as shares of the whole index: from 0.25 to 0.40 in a table of
    // 1000 records gives 150. An empty range can put the end before the start, and the clamp turns
    // the negative span into 0.
    const double span = (to.GetApproxRecNoInPercents() - from.GetApproxRecNoInPercents()) *
                        static_cast<double>(TableRecordCount);
    return std::clamp<std::int64_t>(std::llround(span), 0, TableRecordCount);
}

// ---------------------------------------------------------------------------
// Uniqueness and upkeep

bool TKLDBTreeRecordIndex::CanInsertRecord(std::int32_t SessionID, const std::uint8_t *RecordBuffer)
{
    // Without a unique or primary key, duplicates are allowed and nothing needs to be looked up.
    if (!FIndexDef->FUnique && !FIndexDef->FPrimary)
        return true;
    const ShortKeyOf key(FKeyRef, RecordBuffer);
    // A key after the last entry of the tree equals none of them: ascending
    // keys (counters, dates, codes) are told unique without a search, and
    // mostly without opening the last leaf, whose last entry the last insert
    // wrote.
    if (KeyAfterKnownLast(SessionID, key.get()))
        return true;
    if (TKLDBTreePageRef last = OpenLastLeaf(SessionID)) {
        // Refreshes the known last entry from the open leaf, so the next check of an ascending key
        // can be answered by KeyAfterKnownLast.
        NoteLastEntry(SessionID, *last);
        if (last->KeyAfterLastEntry(SessionID, key.get()))
            return true;
    }
    // Reached when the key does not sort after the last entry or the last leaf could not be
    // opened. The search from the root then decides: the record may go in if no entry has an equal
    // key.
    TKLDKeyPath path;
    return !Root(SessionID, kErrInvalidPageNumberInCanInsertRecord)
                ->FindByCondition(SessionID, true, key.get(), scEqual, path);
}

bool TKLDBTreeRecordIndex::SameFullKeys(const std::uint8_t *Buffer1, const std::uint8_t *Buffer2)
{
    return CompareRecordBuffersByIndex(Buffer1, Buffer2, FKeyRef.GetPartCount()) == 0;
}

bool TKLDBTreeRecordIndex::CanUpdateRecord(std::int32_t SessionID,
                                           const std::uint8_t *OldRecordBuffer,
                                           const std::uint8_t *NewRecordBuffer)
{
    // The test for equal keys must come first. With an unchanged key, the search would find the
    // record's own entry and refuse the update.
    return SameFullKeys(OldRecordBuffer, NewRecordBuffer) ||
           CanInsertRecord(SessionID, NewRecordBuffer);
}

void TKLDBTreeRecordIndex::NoteLastEntry(std::int32_t SessionID, const TKLDBTreePage &Leaf)
{
    const std::int32_t n = Leaf.EntryCount();
    // Only a leaf with entries and no right neighbour can tell the last key of the tree. For any
    // other page the old knowledge is dropped too, so it cannot outlive the change that led here.
    if (!Leaf.IsLeaf() || n == 0 || Leaf.RightPageNo() != -1) {
        FKnownLast.Valid = false;
        return;
    }
    // An entry is its key followed by its reference.
    const std::int32_t keySize = Leaf.KeyPrefixSize();
    const auto size = static_cast<std::size_t>(keySize + FKeyRef.FReferenceSize);
    if (FKnownLast.Entry.size() != size)
        FKnownLast.Entry.resize(size);
    std::memcpy(FKnownLast.Entry.data(), Leaf.GetPKey(n - 1), size);
    FKnownLast.KeySize = keySize;
    FKnownLast.RootPageNo = FIndexDef->FRootPageNo;
    // Ties the copy to the session and to the present state of the pages; KeyAfterKnownLast asks
    // the mark again before it uses the copy.
    FKnownLast.Mark = TKLDPageEpochMark::Now(PageManager(), SessionID);
    FKnownLast.Valid = true;
}

// False means undecided, not that the key exists. The checks run before the comparison, so a stale
// entry is not looked at. The new key has no stored record, hence the nullptr for its reference,
// and an equal key does not count as after.
bool TKLDBTreeRecordIndex::KeyAfterKnownLast(std::int32_t SessionID, const std::uint8_t *Key)
{
    // As KeyAfterLastEntry compares on the last leaf.
    return FKnownLast.Valid && FKnownLast.RootPageNo == FIndexDef->FRootPageNo &&
           FKnownLast.Mark.Holds(PageManager(), SessionID) &&
           FKeyRef.CompareShortKeys(Key, FKnownLast.Entry.data(), true, SessionID, nullptr,
                                    FKnownLast.Entry.data() + FKnownLast.KeySize) > 0;
}

TKLDBTreePageRef TKLDBTreeRecordIndex::OpenLastLeaf(std::int32_t SessionID)
{
    TKLDPageManager &pm = PageManager();
    const std::int32_t root = FIndexDef->FRootPageNo;
    // Other users could move the end of the tree without this index knowing, so no last leaf is
    // kept then. Callers must accept nullptr, which an empty tree gives as well.
    if (pm.MultiUser() || root == -1)
        return nullptr;
    if (FLastLeaf.Mark.Holds(pm, SessionID) && FLastLeaf.RootPageNo == root) {
        TKLDBTreePageRef leaf = TKLDBTreePage::GetIndexPage(pm, FKeyRef, SessionID, FLastLeaf.PageNo);
        // The page is checked again after it is opened: a split may have given it a right
        // neighbour, and then it is no longer the last leaf.
        if (leaf->IsLeaf() && leaf->RightPageNo() == -1)
            return leaf;
    }
    // Cleared before the search, so an empty tree or an exception leaves no old leaf behind.
    FLastLeaf = {};
    TKLDKeyPath path;
    if (!LastPosition(SessionID, path, kErrInvalidPageNumberInBTreeRecordIndexOpenLastLeaf))
        return nullptr;
    TKLDBTreePageRef leaf =
        KLDBTreeOpenLeaf(pm, FKeyRef, SessionID, path, kErrInvalidPositionInBTreeRecordIndexOpenLastLeaf);
    FLastLeaf = {TKLDPageEpochMark::Now(pm, SessionID), root, leaf->GetPageNo()};
    return leaf;
}

void TKLDBTreeRecordIndex::InsertEntry(std::int32_t SessionID, const std::uint8_t *RecordBuffer,
                                       const TKLDPageItemID &RecordID)
{
    // An insert shifts entry numbers and may split pages, so remembered positions go before the
    // tree is touched. This also drops the known last entry, which is noted again below if the
    // entry is appended.
    ForgetFoundPositions();
    const ShortKeyOf key(FKeyRef, RecordBuffer);
    // Keys often come in ascending order (counters, dates, codes): such an
    // entry goes after the last one of the last leaf, found without a search
    // from the root while that leaf has room.
    if (TKLDBTreePageRef last = OpenLastLeaf(SessionID);
        last && last->AppendLeafEntry(SessionID, key.get(), Bytes(&RecordID))) {
        NoteLastEntry(SessionID, *last);
        return;
    }
    // The entry belongs inside the tree, or the last leaf was full or not to be had. The reference
    // to the last leaf is already released here, so the insert from the root can open and split
    // that page.
    TKLDBTreePageRef root = Root(SessionID, kErrInvalidPageNumberInBTreeRecordIndexOpenLastLeaf);
    TKLDKeyPath path;
    root->InsertLeafEntry(SessionID, key.get(), Bytes(&RecordID), path);
}

void TKLDBTreeRecordIndex::DeleteEntry(std::int32_t SessionID, const std::uint8_t *RecordBuffer,
                                       const TKLDPageItemID &RecordID, const TKLDNativeError &NotFoundError)
{
    ForgetFoundPositions();
    TKLDBTreePageRef root = Root(SessionID, kErrInvalidPageNumberInBTreeRecordIndexOpenLastLeaf);
    // The key is built from the buffer, so this must hold the values the entry was inserted with.
    // The record ID then picks the one entry among equal keys.
    const ShortKeyOf key(FKeyRef, RecordBuffer);
    TKLDKeyPath path;
    if (!root->DeleteLeafEntry(SessionID, key.get(), Bytes(&RecordID), path))
        throw EKLDException(NotFoundError);
}

void TKLDBTreeRecordIndex::InsertRecord(TKLDStorageCursor &Cursor)
{
    InsertEntry(Cursor.SessionID(), Cursor.FCurrentRecordBuffer, Cursor.CurrentRecordID);
}

void TKLDBTreeRecordIndex::DeleteRecord(TKLDStorageCursor &Cursor)
{
    DeleteEntry(Cursor.SessionID(), Cursor.FCurrentRecordBuffer, Cursor.CurrentRecordID,
                kErrEntryNotFoundInBTreeRecordIndexDeleteRecord);
}

void TKLDBTreeRecordIndex::UpdateRecord(TKLDStorageCursor &Cursor, bool BeforeNewRecordIsStored)
{
    // An update comes here twice, once to delete the old entry and once to insert the new. Both
    // calls have to see the same two buffers, because this test must give the same answer both
    // times, or an entry would be deleted and not put back.
    if (SameFullKeys(Cursor.FEditRecordBuffer, Cursor.FCurrentRecordBuffer))
        return;
    if (BeforeNewRecordIsStored)
        DeleteEntry(Cursor.SessionID(), Cursor.FEditRecordBuffer, Cursor.CurrentRecordID,
                    kErrEntryNotFoundInBTreeRecordIndexUpdateRecord);
    else
        InsertEntry(Cursor.SessionID(), Cursor.FCurrentRecordBuffer, Cursor.CurrentRecordID);
}

// Reads the rows in table order, sorts them in batches and inserts them in key order, so that most
// entries are appended to the last leaf. The tree must be empty at the start, since the first
// batch is appended without comparing.
void TKLDBTreeRecordIndex::InsertSorted(std::int32_t SessionID)
{
    // The keys of a batch are held in memory up to about this many bytes.
    constexpr std::size_t kBatchBytes = std::size_t{64} << 20;
    const auto shortSize = static_cast<std::size_t>(FKeyRef.FShortKeySize);
    TRowBuffer row(RecordBufferSize());
    // A second buffer, because row receives just the key fields and is overwritten by each row
    // read, while the insert needs the whole record.
    TRowBuffer reread(RecordBufferSize());
    TKLDNavigationInfo nav;
    nav.GetRecordMode = grmNext;
    nav.FirstPosition = true;
    nav.RecordBuffer = row.Data.get();
    // The keys are made from their fields alone: the rest of each row stays where it is.
    std::vector<std::int32_t> keyFields;
    for (const TKLDKeyPart &part : FKeyRef.Parts)
        keyFields.push_back(part.FieldNo);
    std::sort(keyFields.begin(), keyFields.end());
    keyFields.erase(std::unique(keyFields.begin(), keyFields.end()), keyFields.end());
    // A pointer to the local list, so the list must stay alive and unchanged while nav is used.
    nav.FieldsRead = &keyFields;
    bool more = true;
    const bool fillLeaves = TableData().IsQueryResult();
    // nav lives outside the loop and keeps the place in the table, so each batch goes on after the
    // last row of the one before.
    for (bool firstBatch = true; more; firstBatch = false) {
        std::string sortKeys;
        // Where each row's sort key starts; npos for a row without one.
        std::vector<std::size_t> starts;
        std::vector<std::size_t> ends;
        std::vector<std::uint8_t> shortKeys;
        std::vector<TKLDPageItemID> ids;
        // Room for every row the batch may hold, so that nothing is moved as it grows.
        const auto expected = static_cast<std::size_t>(
            std::clamp<std::int64_t>(TableData().RecordManager()->RecordCount(), 0,
                                     static_cast<std::int64_t>(kBatchBytes / (shortSize + 32))));
        // This is an estimate to save moves, not a limit. With short keys of 20 bytes, at most
        // 67108864 / 52 = 1290555 rows are provided for; a table of 1000 rows gets room for 1000.
        starts.reserve(expected);
        ends.reserve(expected);
        ids.reserve(expected);
        shortKeys.reserve(expected * shortSize);
        for (;;) {
            // Tested before the next row is read. A row that was read and then left out would be
            // lost, since nav would already stand on it.
            if (sortKeys.size() + shortKeys.size() >= kBatchBytes)
                break;
            TableData().RecordManager()->GetRecordBuffer(SessionID, nav);
            if (nav.GetRecordResult != grrOK) {
                more = false;
                break;
            }
            const std::size_t start = sortKeys.size();
            const bool keyed = AppendEntrySortKey(FKeyRef, row.Data.get(), nav.RecordID, sortKeys);
            // A row without a sort key still gets an entry in each list, which keeps the lists
            // parallel: number i means the same row in all of them.
            starts.push_back(keyed ? start : std::string::npos);
            ends.push_back(sortKeys.size());
            // The first key serves as a sample of the size. If it has 12 bytes and 1000 rows are
            // expected, (12 + 8) * 1000 = 20000 bytes are reserved, and in no case more than a
            // batch holds.
            if (starts.size() == 1)
                sortKeys.reserve(std::min(kBatchBytes, (sortKeys.size() + 8) * expected));
            ids.push_back(nav.RecordID);
            shortKeys.resize(shortKeys.size() + shortSize);
            // The address is taken after the resize, which may have moved the buffer. The keys lie
            // end to end, so that of row i starts at i * shortSize.
            FKeyRef.MakeShortKeyFromRecordBuffer(row.Data.get(), shortKeys.data() + shortKeys.size() - shortSize);
            // The first read started before the beginning of the table; from here on nav must step
            // from the record just read.
            nav.FirstPosition = nav.LastPosition = false;
            nav.GetRecordMode = grmNext;
        }
        // Two rows with sort keys compare by them, as the index would; any
        // other pair by the index's own comparison, then by record id. No two
        // rows are equal: each key ends with the row's distinct record id.
        const auto before = [&](std::size_t a, std::size_t b) {
            if (starts[a] != std::string::npos && starts[b] != std::string::npos)
                return std::string_view(sortKeys).substr(starts[a], ends[a] - starts[a]) <
                       std::string_view(sortKeys).substr(starts[b], ends[b] - starts[b]);
            const std::uint8_t *refA = Bytes(&ids[a]);
            const std::uint8_t *refB = Bytes(&ids[b]);
            const int c = FKeyRef.CompareShortKeys(shortKeys.data() + a * shortSize,
                                                   shortKeys.data() + b * shortSize, true, SessionID, refA, refB);
            return c != 0 ? c < 0 : TKLDBTreeKeyRef::CompareReferences(refA, refB, FKeyRef.FReferenceSize) < 0;
        };
        std::vector<std::size_t> order;
        // The faster order needs a sort key for every row. A single row without one sends the
        // whole batch to the comparison above.
        if (std::find(starts.begin(), starts.end(), std::string::npos) == starts.end()) {
            order = OrderByKeys(sortKeys, starts, ends);
        } else {
            order.resize(ids.size());
            std::iota(order.begin(), order.end(), std::size_t{0});
            std::stable_sort(order.begin(), order.end(), before);
        }
        // Held from one entry to the next while nothing else changes the tree.
        TKLDBTreePageRef last;
        for (const std::size_t i : order) {
            // In the first batch the entry sorts after every one in the tree:
            // while the last leaf has room it goes there with no comparison.
            // Else the row is read for the insert's comparisons and split.
            if (firstBatch && !last)
                last = OpenLastLeaf(SessionID);
            // In later batches last stays empty, because their rows may belong anywhere among
            // those already in the tree, and each one goes through InsertEntry.
            if (last && last->EntryCount() > 0 && last->HasRoomForEntry()) {
                last->InsertEntryAt(last->EntryCount(), shortKeys.data() + i * shortSize, Bytes(&ids[i]));
                last->SetIsDirty(true);
                // InsertEntryAt bypasses NoteLastEntry, so the entry noted before is no longer the
                // last and must not be used to tell a key unique.
                FKnownLast.Valid = false;
                continue;
            }
            // A query result's rows are never edited: its full last leaf
            // stays full and the entry starts the next one, which halves the
            // leaves a sorted load makes and splits.
            if (last && fillLeaves) {
                TKLDKeyPath path;
                // Starting a leaf needs the path down to the full one, as the new leaf must be
                // entered in the pages above. The page is compared to make sure that the path
                // leads to the leaf held in last.
                if (LastPosition(SessionID, path, kErrInvalidPageNumberInBTreeRecordIndexOpenLastLeaf) &&
                    path.Last().PageNo == last->GetPageNo()) {
                    path.ItemNo = path.Count - 1;
                    if (last->StartNextLeaf(SessionID, shortKeys.data() + i * shortSize, Bytes(&ids[i]), path)) {
                        ForgetFoundPositions();
                        // The leaf just filled is no longer the last, so the next row has to open
                        // the new one.
                        last = nullptr;
                        continue;
                    }
                }
            }
            // Released before InsertEntry, which opens the page itself and may split it. In the
            // first batch the next row then opens whatever leaf is last by that time.
            last = nullptr;
            if (!ReadRecord(SessionID, ids[i], reread.Data.get()))
                throw EKLDException(kErrCannotRetrieveRecordIndex);
            InsertEntry(SessionID, reread.Data.get(), ids[i]);
        }
    }
}
