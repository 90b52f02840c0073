#include "db/storage/btree/btree_walk.h"

#include "db/storage/common/exception.h"

namespace {

[[noreturn]] void Fail(const TKLDNativeError &Error) { throw EKLDException(Error); }

} // namespace

bool KLDBTreeMoveNext(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef,
                      std::int32_t SessionID, TKLDKeyPath &Path, TKLDBTreeWalkErrors Errors)
{
    if (Path.Count == 0)
        Fail(Errors.EmptyPath);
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
            Fail(Errors.NoNeighbour);
        TKLDBTreePageRef next = TKLDBTreePage::GetIndexPage(PageManager, KeyRef, SessionID, right);
        item = {right, 0, next->EntryCount()};
    }
    return true;
}

bool KLDBTreeMovePrior(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef,
                       std::int32_t SessionID, TKLDKeyPath &Path, TKLDBTreeWalkErrors Errors)
{
    if (Path.Count == 0)
        Fail(Errors.EmptyPath);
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
            Fail(Errors.NoNeighbour);
        TKLDBTreePageRef prior = TKLDBTreePage::GetIndexPage(PageManager, KeyRef, SessionID, left);
        item = {left, prior->EntryCount() - 1, prior->EntryCount()};
    }
    return true;
}

TKLDBTreePageRef KLDBTreeOpenLeaf(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef, std::int32_t SessionID,
                                  const TKLDKeyPath &Path, const TKLDNativeError &EmptyPathError)
{
    if (Path.Count == 0)
        Fail(EmptyPathError);
    return TKLDBTreePage::GetIndexPage(PageManager, KeyRef, SessionID, Path.Last().PageNo);
}
