#include "db/storage/btree/btree_walk.h"

#include "db/storage/common/exception.h"

namespace {

[[noreturn]] void Fail(int Code, const char *Message) { throw EKLDException(Code, Message); }

} // namespace

bool KLDBTreeMoveNext(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef,
                      std::int32_t SessionID, TKLDKeyPath &Path, TKLDBTreeWalkErrors Errors)
{
    if (Path.Count == 0)
        Fail(Errors.EmptyPath, "Index error: invalid position");
    std::int32_t level = Path.Count - 1;
    while (level >= 0 && Path.Item(level).EntryNo >= Path.Item(level).EntryCount - 1)
        --level;
    if (level < 0)
        return false;
    ++Path.Item(level).EntryNo;
    for (std::int32_t k = level + 1; k < Path.Count; ++k) {
        TKLDKeyPathItem &item = Path.Item(k);
        std::int32_t right;
        {
            TKLDBTreePageRef page = TKLDBTreePage::GetIndexPage(PageManager, KeyRef, SessionID,
                                                                item.PageNo);
            right = page->RightPageNo();
        }
        if (right == -1)
            Fail(Errors.NoNeighbour, "Index error: invalid page number");
        TKLDBTreePageRef next = TKLDBTreePage::GetIndexPage(PageManager, KeyRef, SessionID, right);
        item = {right, 0, next->EntryCount()};
    }
    return true;
}

bool KLDBTreeMovePrior(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef,
                       std::int32_t SessionID, TKLDKeyPath &Path, TKLDBTreeWalkErrors Errors)
{
    if (Path.Count == 0)
        Fail(Errors.EmptyPath, "Index error: invalid position");
    std::int32_t level = Path.Count - 1;
    while (level >= 0 && Path.Item(level).EntryNo < 1)
        --level;
    if (level < 0)
        return false;
    --Path.Item(level).EntryNo;
    for (std::int32_t k = level + 1; k < Path.Count; ++k) {
        TKLDKeyPathItem &item = Path.Item(k);
        std::int32_t left;
        {
            TKLDBTreePageRef page = TKLDBTreePage::GetIndexPage(PageManager, KeyRef, SessionID,
                                                                item.PageNo);
            left = page->LeftPageNo();
        }
        if (left == -1)
            Fail(Errors.NoNeighbour, "Index error: invalid page number");
        TKLDBTreePageRef prior = TKLDBTreePage::GetIndexPage(PageManager, KeyRef, SessionID, left);
        item = {left, prior->EntryCount() - 1, prior->EntryCount()};
    }
    return true;
}

TKLDBTreePageRef KLDBTreeOpenLeaf(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef,
                                  std::int32_t SessionID, const TKLDKeyPath &Path,
                                  int EmptyPathError)
{
    if (Path.Count == 0)
        Fail(EmptyPathError, "Index error: invalid position");
    return TKLDBTreePage::GetIndexPage(PageManager, KeyRef, SessionID, Path.Last().PageNo);
}
