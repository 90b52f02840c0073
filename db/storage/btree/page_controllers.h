#pragma once
// The tree algorithms of the B-tree pages: search inside a page, descent,
// insertion with splits and growth of the root, deletion with merges and
// shrinking of the root, separator upkeep, first, last and conditional
// positions, release of a whole tree and an integrity check. A page view owns
// one leaf and one node controller and hands each operation to the one that
// fits the page; node operations open the chosen child, recurse and release it.
//
// Fill rules (EntrySize and PageDataSize as on the page, 18 the B-tree header):
//   room for one more:  (EntryCount + 1) * EntrySize + 18 <= PageDataSize
//   overfull:           EntryCount * EntrySize + 18 > PageDataSize
//   underfull:          EntryCount * EntrySize < (PageDataSize - 18) / 2
//   can merge:          (EntryCount + neighbour's) * EntrySize + 18 < PageDataSize
//
// Separator keys in nodes are lower bounds of their subtrees; deleting a leaf
// entry leaves them as they are, and a node's tie-break on equal keys looks at
// the child's real first entry. A non-root page that is left empty (its
// neighbours being too full to take it over) is taken out of the tree at once,
// so that every page a walk reaches holds entries.

#include "db/storage/btree/btree_page.h"
#include "db/storage/table/navigation.h"

#include <cstdint>

class TKLDBTreePageController {
public:
    explicit TKLDBTreePageController(TKLDBTreePage &Page) : FPage(&Page) {}
    virtual ~TKLDBTreePageController() = default;

    // Tie-break of equal keys at entry Position.
    virtual int CompareReferenceAt(std::int32_t SessionID, std::int32_t Position,
                                   const std::uint8_t *Reference, const std::uint8_t *Key) = 0;
    virtual void InsertLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                 const std::uint8_t *Reference, TKLDKeyPath &KeyPath) = 0;
    virtual bool DeleteLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                 const std::uint8_t *Reference, TKLDKeyPath &KeyPath) = 0;
    virtual void FreeAllPages(std::int32_t SessionID, bool KeepRootPage) = 0;
    virtual void CheckIntegrity(std::int32_t SessionID, TKLDKeyPath &KeyPath) = 0;
    virtual bool FindEntry(std::int32_t SessionID, const std::uint8_t *Key,
                           const std::uint8_t *Reference, TKLDKeyPath &Position) = 0;
    virtual bool GetFirstPosition(std::int32_t SessionID, TKLDKeyPath &Position) = 0;
    virtual bool GetLastPosition(std::int32_t SessionID, TKLDKeyPath &Position) = 0;
    virtual bool FindByCondition(std::int32_t SessionID, bool First, const std::uint8_t *Key,
                                 TKLDSearchCondition Operator, TKLDKeyPath &Position) = 0;
    virtual void GetFirstKey(std::int32_t SessionID, std::uint8_t *Key) = 0;
    virtual void GetLastKey(std::int32_t SessionID, std::uint8_t *Key) = 0;
    virtual void GetFirstEntry(std::int32_t SessionID, std::uint8_t *Key,
                               std::uint8_t *Reference) = 0;
    virtual void GetLastEntry(std::int32_t SessionID, std::uint8_t *Key,
                              std::uint8_t *Reference) = 0;

    std::uint8_t *GetPKey(std::int32_t Position) const { return FPage->GetPKey(Position); }
    std::uint8_t *GetPReference(std::int32_t Position) const
    {
        return FPage->GetPReference(Position);
    }
    void Split(std::int32_t SessionID, TKLDKeyPath &KeyPath);

protected:
    // Binary search for Key (and Reference, when given) from LowBound. Mode 0
    // gives the first and Mode 1 the last of a run of equal keys, Mode 2 the
    // entry found. Not found: kppBeforeKey and the insertion index; an empty
    // page: kppEOF and 0.
    std::int32_t SearchPage(bool MayUseFullKeys, std::int32_t SessionID, const std::uint8_t *Key,
                            const std::uint8_t *Reference, std::int32_t LowBound,
                            TKLDKeyPathPosition &Kind, int Mode);
    // Merges this underfull page into a neighbour; false when none can take it
    // (and always for the root). An empty non-root page that cannot merge is
    // taken out of its level and its parent.
    bool TryMergeOrRemove(std::int32_t SessionID, TKLDKeyPath &KeyPath);
    // Gives the parent (the level above KeyPath's) an entry for Right, the
    // page just made to the right of this one, keyed by Right's first key.
    void AddToParent(std::int32_t SessionID, TKLDBTreePage &Right, TKLDKeyPath &KeyPath);

    TKLDBTreePage *FPage;

private:
    void SplitRoot(std::int32_t SessionID, TKLDKeyPath &KeyPath);
    void SplitPage(std::int32_t SessionID, TKLDKeyPath &KeyPath);
    bool TryMerge(std::int32_t SessionID, TKLDKeyPath &KeyPath);
    void MergeIntoLeft(std::int32_t SessionID, TKLDKeyPath &KeyPath, TKLDBTreePage &Left);
    void MergeIntoRight(std::int32_t SessionID, TKLDKeyPath &KeyPath, TKLDBTreePage &Right);
    void RemoveEmptyPage(std::int32_t SessionID, TKLDKeyPath &KeyPath);
};

class TKLDBTreeLeafController : public TKLDBTreePageController {
public:
    using TKLDBTreePageController::TKLDBTreePageController;

    int CompareReferenceAt(std::int32_t SessionID, std::int32_t Position,
                           const std::uint8_t *Reference, const std::uint8_t *Key) override;
    void InsertLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                         const std::uint8_t *Reference, TKLDKeyPath &KeyPath) override;
    bool DeleteLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                         const std::uint8_t *Reference, TKLDKeyPath &KeyPath) override;
    void FreeAllPages(std::int32_t SessionID, bool KeepRootPage) override;
    void CheckIntegrity(std::int32_t SessionID, TKLDKeyPath &KeyPath) override;
    bool FindEntry(std::int32_t SessionID, const std::uint8_t *Key, const std::uint8_t *Reference,
                   TKLDKeyPath &Position) override;
    bool GetFirstPosition(std::int32_t SessionID, TKLDKeyPath &Position) override;
    bool GetLastPosition(std::int32_t SessionID, TKLDKeyPath &Position) override;
    bool FindByCondition(std::int32_t SessionID, bool First, const std::uint8_t *Key,
                         TKLDSearchCondition Operator, TKLDKeyPath &Position) override;
    void GetFirstKey(std::int32_t SessionID, std::uint8_t *Key) override;
    void GetLastKey(std::int32_t SessionID, std::uint8_t *Key) override;
    void GetFirstEntry(std::int32_t SessionID, std::uint8_t *Key,
                       std::uint8_t *Reference) override;
    void GetLastEntry(std::int32_t SessionID, std::uint8_t *Key, std::uint8_t *Reference) override;
    // See TKLDBTreePage::AppendLeafEntry.
    bool AppendLeafEntry(std::int32_t SessionID, const std::uint8_t *Key, const std::uint8_t *Reference);
    // See TKLDBTreePage::KeyAfterLastEntry.
    bool KeyAfterLastEntry(std::int32_t SessionID, const std::uint8_t *Key);
    // See TKLDBTreePage::StartNextLeaf.
    bool StartNextLeaf(std::int32_t SessionID, const std::uint8_t *Key, const std::uint8_t *Reference,
                       TKLDKeyPath &KeyPath);

private:
    // The entry holding exactly Key and Reference, or -1.
    std::int32_t FindExactEntry(std::int32_t SessionID, const std::uint8_t *Key,
                                const std::uint8_t *Reference);
    std::int32_t FindFirstByCondition(std::int32_t SessionID, const std::uint8_t *Key,
                                      TKLDSearchCondition Operator);
    std::int32_t FindLastByCondition(std::int32_t SessionID, const std::uint8_t *Key,
                                     TKLDSearchCondition Operator);
};

class TKLDBTreeNodeController : public TKLDBTreePageController {
public:
    using TKLDBTreePageController::TKLDBTreePageController;

    int CompareReferenceAt(std::int32_t SessionID, std::int32_t Position,
                           const std::uint8_t *Reference, const std::uint8_t *Key) override;
    void InsertLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                         const std::uint8_t *Reference, TKLDKeyPath &KeyPath) override;
    bool DeleteLeafEntry(std::int32_t SessionID, const std::uint8_t *Key,
                         const std::uint8_t *Reference, TKLDKeyPath &KeyPath) override;
    void FreeAllPages(std::int32_t SessionID, bool KeepRootPage) override;
    void CheckIntegrity(std::int32_t SessionID, TKLDKeyPath &KeyPath) override;
    bool FindEntry(std::int32_t SessionID, const std::uint8_t *Key, const std::uint8_t *Reference,
                   TKLDKeyPath &Position) override;
    bool GetFirstPosition(std::int32_t SessionID, TKLDKeyPath &Position) override;
    bool GetLastPosition(std::int32_t SessionID, TKLDKeyPath &Position) override;
    bool FindByCondition(std::int32_t SessionID, bool First, const std::uint8_t *Key,
                         TKLDSearchCondition Operator, TKLDKeyPath &Position) override;
    void GetFirstKey(std::int32_t SessionID, std::uint8_t *Key) override;
    void GetLastKey(std::int32_t SessionID, std::uint8_t *Key) override;
    void GetFirstEntry(std::int32_t SessionID, std::uint8_t *Key,
                       std::uint8_t *Reference) override;
    void GetLastEntry(std::int32_t SessionID, std::uint8_t *Key, std::uint8_t *Reference) override;

    // The separator of a child that has just split, right after that child.
    void InsertNodeEntry(std::int32_t SessionID, const std::uint8_t *Key,
                         const std::uint8_t *Reference, TKLDKeyPath &KeyPath);
    // Drops the entry of the child at the path's current level, which has
    // gone into its left (MergeWithLeft) or right neighbour.
    void DeleteNodeEntry(std::int32_t SessionID, TKLDKeyPath &KeyPath, bool MergeWithLeft);

private:
    // The children that may hold keys in relation Operator to Key.
    void GetChildRange(std::int32_t SessionID, const std::uint8_t *Key,
                       TKLDSearchCondition Operator, std::int32_t &Low, std::int32_t &High);
    TKLDBTreePageRef OpenChild(std::int32_t SessionID, std::int32_t Position) const;
    void CollapseRoot(std::int32_t SessionID);
};
