/*
 * Lets B-tree tests run without a database file: pages live in a map, and the base page manager
 * reaches them through four overrides for adding, removing, reading and writing. The tree harness
 * keeps only the number of its root page and fetches pages by number on each call, so it sees the
 * current state after splits and merges. Changes are made in session 0 and applied by Commit. The
 * page manager and key description belong to the caller and must outlive the tree.
 */
#pragma once
// A page manager over memory and a small harness around one B-tree, shared
// by the B-tree tests.

#include "db/storage/btree/btree_page.h"
#include "db/storage/btree/btree_walk.h"
#include "db/storage/common/exception.h"
#include "db/storage/pages/page_manager.h"
#include "support/engine_error.h"

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace btree_test {

class MemoryPageManager : public TKLDPageManager {
public:
    // The default sizes leave 256 - 40 = 216 bytes for data, so that few entries fill a page.
    MemoryPageManager(std::int32_t pageSize = 256, std::int32_t headerSize = 40)
    {
        SetPageSizes(pageSize, headerSize);
        SetCacheCapacity(4096);
    }
    ~MemoryPageManager() override = default;

    std::int32_t LivePages() const { return static_cast<std::int32_t>(Storage.size()); }

protected:
    // Takes the lowest freed number first and a new one otherwise: with pages 1 to 3 and 2
    // removed, the next pages are 2 and then 4. Tests must not take a higher number to mean a
    // newer page.
    void InternalAddPage(TKLDPage &p) override
    {
        if (!Free.empty()) {
            p.PageNo = *Free.begin();
            Free.erase(Free.begin());
        } else {
            p.PageNo = NextNo++;
        }
        p.AllocPageBuffer();
        // A zeroed image of full size is stored at once, so the page counts as live and can be
        // read before its first write.
        Storage[p.PageNo].assign(static_cast<std::size_t>(PageSize()), 0);
    }
    void InternalRemovePage(std::int32_t no) override
    {
        Storage.erase(no);
        Free.insert(no);
    }
    // Returns false for a number that is not stored. Stored images are one page long, so the copy
    // fills exactly the buffer allocated just before.
    bool InternalReadPage(TKLDPage &p) override
    {
        auto it = Storage.find(p.PageNo);
        if (it == Storage.end())
            return false;
        p.AllocPageBuffer();
        std::memcpy(p.PageBuffer, it->second.data(), it->second.size());
        return true;
    }
    void InternalWritePage(TKLDPage &p) override
    {
        Storage[p.PageNo].assign(p.PageBuffer, p.PageBuffer + PageSize());
    }

private:
    std::map<std::int32_t, std::vector<std::uint8_t>> Storage;
    std::set<std::int32_t> Free;
    // Numbers start at 1, so 0 and -1 never name a stored page.
    std::int32_t NextNo = 1;
};

inline TKLDPageItemID Rid(std::int32_t page, std::uint16_t slot = 0) { return {page, slot}; }

// Only views the object's bytes, so the object must live as long as the pointer is used.
inline const std::uint8_t *Bytes(const void *p) { return static_cast<const std::uint8_t *>(p); }

// One tree of session 0 with its root page.
class Tree {
public:
    Tree(TKLDPageManager &pm, TKLDBTreeKeyRef &keyRef) : PM(pm), KeyRef(keyRef)
    {
        TKLDBTreePageRef root = TKLDBTreePage::AddIndexPage(PM, KeyRef, 0);
        root->InitAsRoot();
        // The page is marked as changed after it has been set up as a root.
        root->SetIsDirty(true);
        RootNo = root->GetPageNo();
    }

    // Relies on the root keeping its number through splits and collapses, since RootNo is set
    // once.
    TKLDBTreePageRef Root() const { return TKLDBTreePage::GetIndexPage(PM, KeyRef, 0, RootNo); }
    TKLDBTreePageRef Page(std::int32_t no) const
    {
        return TKLDBTreePage::GetIndexPage(PM, KeyRef, 0, no);
    }

    void Insert(const std::uint8_t *key, const std::uint8_t *ref)
    {
        TKLDKeyPath path;
        Root()->InsertLeafEntry(0, key, ref, path);
    }
    bool Delete(const std::uint8_t *key, const std::uint8_t *ref)
    {
        TKLDKeyPath path;
        return Root()->DeleteLeafEntry(0, key, ref, path);
    }
    void Check() const
    {
        TKLDKeyPath path;
        Root()->CheckIntegrity(0, path);
    }
    void Commit() { PM.ApplyChanges(0); }

    // Every entry in index order, walking the leaves by their links: a page
    // on the walk that holds no entry is an error.
    std::vector<std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>>> Scan() const
    {
        std::vector<std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>>> out;
        TKLDKeyPath path;
        if (!Root()->GetFirstPosition(0, path))
            return out;
        // The first position is already a valid entry, so it is read before the first move.
        do {
            TKLDBTreePageRef leaf = Page(path.Last().PageNo);
            if (leaf->EntryCount() == 0 || path.Last().EntryNo >= leaf->EntryCount())
                throw std::logic_error("walk reached an empty leaf");
            const std::uint8_t *k = leaf->GetPKey(path.Last().EntryNo);
            const std::uint8_t *r = leaf->GetPReference(path.Last().EntryNo);
            // Key and reference bytes are copied out because the pointers lead into the page,
            // which is released at the end of each round.
            out.emplace_back(std::vector<std::uint8_t>(k, k + leaf->KeyPrefixSize()),
                             std::vector<std::uint8_t>(r, r + leaf->ReferenceSize()));
        } while (KLDBTreeMoveNext(PM, KeyRef, 0, path, {kErrInvalidPositionInRecordIndexMove, kErrInvalidPageNumberInRecordIndexMoveNext}));
        return out;
    }

    // The path to the first entry has one item per level, so a root that is a leaf gives 1.
    std::int32_t Depth() const
    {
        TKLDKeyPath path;
        Root()->GetFirstPosition(0, path);
        return path.Count;
    }

    TKLDPageManager &PM;
    TKLDBTreeKeyRef &KeyRef;
    std::int32_t RootNo = -1;
};

} // namespace btree_test
