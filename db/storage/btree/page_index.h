#pragma once
// Page indexes of a table in a database file: B-trees whose key is a page
// number and whose reference is one 16-bit count per page, the rows on a
// record page or the bytes in use on a BLOB page. Each page number occurs
// once; a page whose count falls to 0 leaves the index. The owner stores the
// root page number in the table's metadata.
//
// The search for a page with room looks only at the last and the first leaf,
// so that adding a row or a BLOB never scans the whole index.
//
// The index remembers where its last lookup ended (a leaf, one entry of it,
// and the last leaf), so that the usual sequences (finding a page with room,
// then adding to its count; stepping from page to page) open one leaf
// instead of searching from the root. What it remembers is trusted only for
// the session that found it, while the page manager's change epoch has not
// moved (no commit, rollback or page release since), no entry was inserted
// or deleted, and the file has no other writer; each use checks again that
// the leaf holds the page looked for.

#include "db/storage/btree/btree_page.h"
#include "db/storage/btree/key_path.h"
#include "db/storage/btree/key_ref.h"
#include "db/storage/pages/page_manager.h"

#include <climits>
#include <cstdint>
#include <vector>


class TKLDBTreePageIndex {
public:
    explicit TKLDBTreePageIndex(TKLDPageManager &PageManager) : LPageManager(&PageManager) {}
    TKLDBTreePageIndex(const TKLDBTreePageIndex &) = delete;
    TKLDBTreePageIndex &operator=(const TKLDBTreePageIndex &) = delete;
    virtual ~TKLDBTreePageIndex() = default;

    // The counts below which a page can take Amount more.
    virtual std::int32_t RoomLimit(std::int32_t Amount) const = 0;
    // Whether a page counted Count can take Amount more.
    bool HasRoomOnPage(std::int32_t Count, std::int32_t Amount) const
    {
        return Count < RoomLimit(Amount);
    }

    void CreateIndex(std::int32_t SessionID);
    void DropIndex(std::int32_t SessionID);
    void EmptyIndex(std::int32_t SessionID);
    void OpenIndex(std::int32_t RootPageNo)
    {
        FRootPageNo = RootPageNo;
        ForgetPosition();
        ForgetKnownFull();
    }

    std::int32_t FRootPageNo = -1;
    TKLDPageKeyRef FKeyRef;
    TKLDPageManager *LPageManager;

    // The leaf entry a search for room ended on, held for the count that
    // follows it at once: the leaf is not read again. Released with it.
    struct THeldEntry {
        TKLDBTreePageRef Leaf;
        std::int32_t EntryNo = -1;
    };

protected:
    bool GetFirstPosition(std::int32_t SessionID, TKLDKeyPath &Path);
    bool GetLastPosition(std::int32_t SessionID, TKLDKeyPath &Path);
    bool MoveNext(std::int32_t SessionID, TKLDKeyPath &Path);
    bool MovePrior(std::int32_t SessionID, TKLDKeyPath &Path);
    // The entry of PageNo; false when the page is not in the index.
    bool FindPage(std::int32_t SessionID, std::int32_t PageNo, TKLDKeyPath &Path);
    std::int32_t GetCount(std::int32_t SessionID, const TKLDKeyPath &Path);
    void SetCount(std::int32_t SessionID, const TKLDKeyPath &Path, std::int32_t Count);
    std::int32_t GetPageNo(std::int32_t SessionID, const TKLDKeyPath &Path);

    // A page with room for Amount more, from the last leaf backwards, then the
    // first leaf forwards; the last page found on the last leaf is held in
    // Held when given.
    bool FindPageWithRoom(std::int32_t SessionID, std::int32_t Amount, std::int32_t &PageNo,
                          THeldEntry *Held = nullptr);
    // Adds Amount to the page's count, entering the page when it is new; at
    // the entry in Held when it still holds the page.
    void AddAmount(std::int32_t SessionID, std::int32_t PageNo, std::int32_t Amount,
                   THeldEntry *Held = nullptr);
    // Sets the count to NewItemCount, or lowers it by Amount when
    // NewItemCount is negative; a count of 0 removes the page.
    void RemoveAmount(std::int32_t SessionID, std::int32_t PageNo, std::int32_t Amount,
                      std::int32_t NewItemCount);

    // The leaf holding PageNo where the last lookup left it, with the entry's
    // number; nil when nothing trustworthy is remembered for it.
    TKLDBTreePageRef OpenRememberedLeaf(std::int32_t SessionID, std::int32_t PageNo,
                                        std::int32_t &EntryNo);
    // The entry EntryNo of leaf LeafNo, holding PageNo, as the last lookup's
    // end; the last leaf too when IsLastLeaf.
    void RememberPosition(std::int32_t SessionID, std::int32_t LeafNo, std::int32_t EntryNo,
                          std::int32_t PageNo, bool IsLastLeaf);
    // Any entry inserted or deleted may have moved every other.
    void ForgetPosition()
    {
        FRemembered = {};
        FFilling = {};
    }
    // A count lowered or an entry removed may have made room anywhere.
    void ForgetKnownFull()
    {
        FKnownFull = {};
        FFilling = {};
    }

private:
    struct RememberedPosition {
        TKLDPageEpochMark Mark;
        std::int32_t RootPageNo = -1;
        std::int32_t LeafNo = -1;
        std::int32_t EntryNo = -1;
        std::int32_t PageNo = -1;
        std::int32_t LastLeafNo = -1;
        // FLeafPages holds the page numbers of leaf LeafNo's entries.
        bool LeafCopied = false;
    };
    bool RememberedHolds(std::int32_t SessionID) const;
    // The first entry from First towards Last (either way) whose count is
    // below Limit, or -1.
    static std::int32_t FindCountBelow(const TKLDBTreePage &Leaf, std::int32_t First,
                                       std::int32_t Last, std::int32_t Limit);
    // The first entry from From (up to To) whose page number is not below
    // Bound: page numbers ascend along a leaf.
    static std::int32_t FirstPageNotBelow(const TKLDBTreePage &Leaf, std::int32_t From,
                                          std::int32_t To, std::int32_t Bound);
    // The last leaf, from what is remembered or from the root.
    TKLDBTreePageRef OpenLastLeaf(std::int32_t SessionID);

    RememberedPosition FRemembered;

protected:
    // The remembered entry's neighbour that way on the copied leaf; False
    // when the leaf was not copied, or the entry is at its end.
    bool StepOnCopiedLeaf(std::int32_t SessionID, std::int32_t PageNo, bool Forward, std::int32_t &Neighbour);
    // Copies the page numbers of the remembered leaf, Leaf.
    void CopyRememberedLeaf(const TKLDBTreePage &Leaf);

private:
    std::vector<std::int32_t> FLeafPages;

    // What the searches for room have learnt, for one limit: on the last
    // leaf every entry below LastBelow, and on the first leaf every entry
    // below FirstBelow, has no room. It holds for the session, root and
    // change epoch it was learnt under while counts only grow; a page entered
    // below a bound takes that bound back.
    struct KnownFull {
        TKLDPageEpochMark Mark;
        std::int32_t RootPageNo = -1;
        std::int32_t Limit = -1;
        std::int32_t LastBelow = INT32_MIN;
        std::int32_t FirstBelow = INT32_MIN;
    };
    // The knowledge for a search under Limit, started afresh when stale.
    KnownFull &KnownFullFor(std::int32_t SessionID, std::int32_t Limit);

    KnownFull FKnownFull;

    // The last entry of the last leaf and its count, as the last count added
    // to it left them: the page being filled. A search for room asks it
    // before any leaf, and the count that follows opens that one leaf
    // straight away. It holds under the same conditions as FRemembered, and
    // only this index writes the counts.
    struct TFillingEntry {
        TKLDPageEpochMark Mark;
        std::int32_t RootPageNo = -1;
        std::int32_t LeafNo = -1;
        std::int32_t EntryNo = -1;
        std::int32_t PageNo = -1;
        std::int32_t Count = 0;
    };
    bool FillingHolds(std::int32_t SessionID) const
    {
        return FFilling.PageNo != -1 && FFilling.Mark.Holds(*LPageManager, SessionID) &&
               FFilling.RootPageNo == FRootPageNo && FRootPageNo != -1;
    }
    // The leaf of the filling entry, when it is still PageNo's entry with the
    // count remembered; nil (and the entry forgotten) otherwise.
    TKLDBTreePageRef OpenFillingLeaf(std::int32_t SessionID, std::int32_t PageNo);

    TFillingEntry FFilling;
};

class TKLDBTreeRecordPageIndex : public TKLDBTreePageIndex {
public:
    using TKLDBTreePageIndex::TKLDBTreePageIndex;

    std::int32_t RoomLimit(std::int32_t Amount) const override;

    bool FindPageForNewRecord(std::int32_t SessionID, std::int32_t &PageNo, THeldEntry *Held = nullptr)
    {
        return FindPageWithRoom(SessionID, 1, PageNo, Held);
    }
    void AddRecord(std::int32_t SessionID, std::int32_t PageNo, std::int32_t AddCount, THeldEntry *Held = nullptr)
    {
        AddAmount(SessionID, PageNo, AddCount, Held);
    }
    void DeleteRecord(std::int32_t SessionID, std::int32_t PageNo, std::int32_t NewItemCount)
    {
        RemoveAmount(SessionID, PageNo, 1, NewItemCount);
    }
    bool GetFirstRecordPage(std::int32_t SessionID, std::int32_t &PageNo);
    bool GetLastRecordPage(std::int32_t SessionID, std::int32_t &PageNo);
    bool GetNextRecordPage(std::int32_t SessionID, std::int32_t CurrentPageNo,
                           std::int32_t &NextPageNo)
    {
        return StepToRecordPage(SessionID, CurrentPageNo, true, NextPageNo);
    }
    bool GetPriorRecordPage(std::int32_t SessionID, std::int32_t CurrentPageNo,
                            std::int32_t &PriorPageNo)
    {
        return StepToRecordPage(SessionID, CurrentPageNo, false, PriorPageNo);
    }
    // Rows count from 0 over the record pages in page-number order.
    void GetRecordByRecNo(std::int32_t SessionID, std::int64_t RecNo, std::int32_t &PageNo,
                          std::int32_t &RecNoOnPage);
    void GetRecNoByRecord(std::int32_t SessionID, std::int32_t PageNo, std::int32_t RecNoOnPage,
                          std::int64_t &RecNo);
    // The counts must add up to the table's stored row count (20292).
    void Validate(std::int32_t SessionID, std::int64_t StoredRecordCount);

    std::int32_t FMaxRecordsOnPage = 0;

private:
    // The record page after (or before) CurrentPageNo in page order; False
    // at the end, 20104 (20105) when CurrentPageNo is not in the index.
    bool StepToRecordPage(std::int32_t SessionID, std::int32_t CurrentPageNo, bool Forward,
                          std::int32_t &PageNo);
};

class TKLDBTreeBlobPageIndex : public TKLDBTreePageIndex {
public:
    using TKLDBTreePageIndex::TKLDBTreePageIndex;

    std::int32_t RoomLimit(std::int32_t Amount) const override;

    bool FindPageForNewBlob(std::int32_t SessionID, std::int32_t BlobSize, std::int32_t &PageNo)
    {
        return FindPageWithRoom(SessionID, BlobSize, PageNo);
    }
    void AddBlob(std::int32_t SessionID, std::int32_t BlobSize, std::int32_t PageNo)
    {
        AddAmount(SessionID, PageNo, BlobSize);
    }
    void DeleteBlob(std::int32_t SessionID, std::int32_t BlobSize, std::int32_t PageNo)
    {
        RemoveAmount(SessionID, PageNo, BlobSize, -1);
    }
    // -1 when the page is not in the index.
    std::int32_t GetBlobPageAllocatedSpace(std::int32_t SessionID, std::int32_t PageNo);
};
