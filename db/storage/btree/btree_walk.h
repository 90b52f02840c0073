#pragma once
// Steps of a position along the leaves of a B-tree. Moves follow the
// neighbour links of each level instead of descending again from the root;
// the entry counts recorded in the path tell where a page ends.

#include "db/storage/btree/btree_page.h"
#include "db/storage/common/native_errors.h"

#include <cstdint>

// The errors of the place that moves: an empty path ("Index error: invalid
// position"), a missing neighbour ("Index error: invalid page number").
struct TKLDBTreeWalkErrors {
    const TKLDNativeError &EmptyPath;
    const TKLDNativeError &NoNeighbour;
};

// False at the end of the tree, the path unchanged.
bool KLDBTreeMoveNext(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef,
                      std::int32_t SessionID, TKLDKeyPath &Path, TKLDBTreeWalkErrors Errors);
bool KLDBTreeMovePrior(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef,
                       std::int32_t SessionID, TKLDKeyPath &Path, TKLDBTreeWalkErrors Errors);

// The leaf page of the path's last item; EmptyPathError for an empty path.
TKLDBTreePageRef KLDBTreeOpenLeaf(TKLDPageManager &PageManager, TKLDBTreeKeyRef &KeyRef, std::int32_t SessionID,
                                  const TKLDKeyPath &Path, const TKLDNativeError &EmptyPathError);
