#pragma once
// One page of a B+-tree, seen through a short-lived view.
//
// Every index of the engine is a B+-tree on pages of type 12 of its page
// manager: table indexes (column keys, the row's record id as reference) and
// page indexes (a page number as key, a 16-bit count as reference). The layout
// starts at the page data, right after the page manager's page header (none in
// the memory and temporary engines); the page header itself is left as the
// page layer made it. Integers are little-endian; offsets from the page data:
//
//   offset  size  field           meaning
//   0       1     IsRoot          1 on the root page
//   1       1     IsLeaf          1 on a leaf, 0 on an inner (node) page
//   2       4     LeftPageNo      left neighbour on the same level, -1 for none
//   6       4     RightPageNo     right neighbour on the same level, -1 for none
//   10      1     HasKeys         1 once initialised as a root; never read
//   11      1     HasSuffixes     always 0
//   12      2     KeyPrefixSize   bytes of key in each entry (the short key size)
//   14      2     EntryCount      number of entries
//   16      2     PagePrefixSize  always 0
//   18            entries         EntryCount entries in key order
//
// An entry is the key (KeyPrefixSize bytes) followed by its reference: on a
// leaf the key reference's FReferenceSize bytes (a record id, or a count), on
// a node the child's page number (4 bytes). Entry i of a node leads to the
// keys from key i up to key i+1; the key of entry 0 is never compared. All
// leaves are on one level, each level chained by its neighbour links in key
// order, and the root never moves: its page number is the index's identity.
//
// While an entry is inserted a page may hold one entry more than fits; its
// buffer is then enlarged in memory until the page is split.

#include "db/storage/btree/key_path.h"
#include "db/storage/btree/key_ref.h"
#include "db/storage/pages/page.h"
#include "db/storage/table/navigation.h"

#include <cstdint>
#include <memory>

class TKLDPageManager;
class TKLDBTreePageController;
class TKLDBTreeLeafController;
class TKLDBTreeNodeController;

#pragma pack(push, 1)
struct TKLDBTreePageHeader {
    std::uint8_t IsRoot;
    std::uint8_t IsLeaf;
    std::int32_t LeftPageNo;
    std::int32_t RightPageNo;
    std::uint8_t HasKeys;
    std::uint8_t HasSuffixes;
    std::uint16_t KeyPrefixSize;
    std::uint16_t EntryCount;
    std::uint16_t PagePrefixSize;
};
#pragma pack(pop)
static_assert(sizeof(TKLDBTreePageHeader) == 18);

constexpr std::int32_t KLDNodeReferenceSize = 4;

class TKLDBTreePage;
// Releases the page to its manager and frees the view.
struct TKLDBTreePagePutter {
    void operator()(TKLDBTreePage *Page) const;
};
using TKLDBTreePageRef = std::unique_ptr<TKLDBTreePage, TKLDBTreePagePutter>;

class TKLDBTreePage : public TKLDPageController {
public:
    TKLDBTreePage(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef);
    TKLDBTreePage(const TKLDBTreePage &) = delete;
    TKLDBTreePage &operator=(const TKLDBTreePage &) = delete;
    ~TKLDBTreePage();

    // A view on a new page of type 12, initialised by Init.
    static TKLDBTreePageRef AddIndexPage(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef,
                                         std::int32_t SessionID);
    static TKLDBTreePageRef GetIndexPage(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef,
                                         std::int32_t SessionID, std::int32_t PageNo);
    TKLDBTreePageRef AddIndexPage(std::int32_t SessionID) const
    {
        return AddIndexPage(*LPageManager, *LKeyRef, SessionID);
    }
    TKLDBTreePageRef GetIndexPage(std::int32_t SessionID, std::int32_t PageNo) const
    {
        return GetIndexPage(*LPageManager, *LKeyRef, SessionID, PageNo);
    }
    void RemoveIndexPage(std::int32_t SessionID, std::int32_t PageNo) const;

    void Init();
    void InitAsRoot();

    TKLDBTreePageHeader &Header() const
    {
        return *reinterpret_cast<TKLDBTreePageHeader *>(GetPageData());
    }
    bool IsRoot() const { return Header().IsRoot != 0; }
    bool IsLeaf() const { return Header().IsLeaf != 0; }
    std::int32_t EntryCount() const { return Header().EntryCount; }
    std::int32_t LeftPageNo() const { return Header().LeftPageNo; }
    std::int32_t RightPageNo() const { return Header().RightPageNo; }
    std::int32_t KeyPrefixSize() const { return Header().KeyPrefixSize; }
    std::int32_t ReferenceSize() const
    {
        return IsLeaf() ? LKeyRef->FReferenceSize : KLDNodeReferenceSize;
    }
    std::int32_t EntrySize() const { return KeyPrefixSize() + ReferenceSize(); }

    // Every key access comes here: inline, the page data and header looked
    // up once.
    std::uint8_t *GetPKey(std::int32_t Position) const
    {
        std::uint8_t *data = GetPageData();
        const auto &h = *reinterpret_cast<const TKLDBTreePageHeader *>(data);
        const std::int32_t entrySize =
            h.KeyPrefixSize + (h.IsLeaf != 0 ? LKeyRef->FReferenceSize : KLDNodeReferenceSize);
        return data + sizeof(TKLDBTreePageHeader) + h.PagePrefixSize + Position * entrySize;
    }
    std::uint8_t *GetPReference(std::int32_t Position) const
    {
        return GetPKey(Position) + KeyPrefixSize();
    }
    void UpdateKey(std::int32_t Position, const std::uint8_t *Key);
    void UpdateReference(std::int32_t Position, const std::uint8_t *Reference);
    // The child page an entry of a node leads to.
    std::int32_t ChildPageNo(std::int32_t Position) const;

    // Header and page prefix of Source, then Count of its entries from StartNo.
    void CopyFrom(const TKLDBTreePage &Source, std::int32_t StartNo, std::int32_t Count);
    void AppendFrom(const TKLDBTreePage &Source, std::int32_t StartNo, std::int32_t Count);
    // Count entries of Source in front of this page's entries.
    void InsertFrom(const TKLDBTreePage &Source, std::int32_t StartNo, std::int32_t Count);
    // Room is made in memory when the page is full; a nil Key leaves zeros.
    void InsertEntryAt(std::int32_t Position, const std::uint8_t *Key,
                       const std::uint8_t *Reference);
    void DeleteEntryAt(std::int32_t Position);

    // Fill rules over the page data size and the 18-byte B-tree header.
    bool HasRoomForEntry() const;
    bool IsOverfull() const;
    bool IsUnderfull() const;
    bool CanMergeWith(const TKLDBTreePage &Neighbour) const;

    // Tree operations, carried out by the leaf or the node controller.
    void InsertLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                         const std::uint8_t *Reference, TKLDKeyPath &KeyPath);
    bool DeleteLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                         const std::uint8_t *Reference, TKLDKeyPath &KeyPath);
    // On a leaf: adds the entry after the last one when it sorts after every
    // entry and fits, where InsertLeafEntry would put it, without a search.
    // False, with the page unchanged, otherwise.
    bool AppendLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                         const std::uint8_t *Reference);
    // On the full last leaf of a tree deeper than one page, for an entry that
    // sorts after every entry of the tree: the entry starts a new last leaf,
    // this one staying full, where InsertLeafEntry would split this one in
    // two half-full pages. KeyPath leads to this leaf (its item last,
    // ItemNo on it), as for a split. False, with nothing changed, on any
    // other page.
    bool StartNextLeaf(std::int32_t SessionID, const std::uint8_t *Key, const std::uint8_t *Reference,
                       TKLDKeyPath &KeyPath);
    // On a leaf with entries: True when Key sorts after the last entry's key
    // by the comparison a search makes, the record ids aside.
    bool KeyAfterLastEntry(std::int32_t SessionID, const std::uint8_t *Key);
    void InsertNodeEntry(std::int32_t SessionID, const std::uint8_t *Key,
                         const std::uint8_t *Reference, TKLDKeyPath &KeyPath);
    void DeleteNodeEntry(std::int32_t SessionID, TKLDKeyPath &KeyPath, bool MergeWithLeft);
    bool FindEntry(std::int32_t SessionID, const std::uint8_t *Key, const std::uint8_t *Reference,
                   TKLDKeyPath &Position);
    bool GetFirstPosition(std::int32_t SessionID, TKLDKeyPath &Position);
    bool GetLastPosition(std::int32_t SessionID, TKLDKeyPath &Position);
    bool FindByCondition(std::int32_t SessionID, bool First, const std::uint8_t *Key,
                         TKLDSearchCondition Operator, TKLDKeyPath &Position);
    void FreeAllPages(std::int32_t SessionID, bool KeepRootPage);
    void CheckIntegrity(std::int32_t SessionID, TKLDKeyPath &KeyPath);
    void GetFirstKey(std::int32_t SessionID, std::uint8_t *Key);
    void GetLastKey(std::int32_t SessionID, std::uint8_t *Key);
    void GetFirstEntry(std::int32_t SessionID, std::uint8_t *Key, std::uint8_t *Reference);
    void GetLastEntry(std::int32_t SessionID, std::uint8_t *Key, std::uint8_t *Reference);

    TKLDBTreeKeyRef *LKeyRef;
    TKLDPageManager *LPageManager;

private:
    TKLDBTreePageController &Controller() const;

    TKLDBTreeNodeController &NodeController() const;

    // Made on first use: most views only read entries and never need one.
    mutable std::unique_ptr<TKLDBTreeLeafController> FLeafController;
    mutable std::unique_ptr<TKLDBTreeNodeController> FNodeController;
};
