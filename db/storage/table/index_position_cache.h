#pragma once
// A cursor's memory of where its current record sits in one index, valid
// while the index and the table state are unchanged, so that the index can
// reuse the position instead of searching again.

#include "db/storage/pages/page_item_id.h"

#include <cstdint>
#include <memory>

class TKLDKeyPath; // a position in a B-tree index

class TKLDIndexPositionCache {
public:
    using KeyPathPtr = std::unique_ptr<TKLDKeyPath, void (*)(TKLDKeyPath *)>;

    // Takes over Position, a new key path of the B-tree layer, with its disposer.
    explicit TKLDIndexPositionCache(KeyPathPtr Position) : FPosition(std::move(Position)) {}

    TKLDKeyPath *Position() const { return FPosition.get(); }
    bool IsValidFor(std::int32_t AIndexID, const TKLDPageItemID &ARecordID,
                    std::int32_t ATableState) const
    {
        return IndexID == AIndexID && RecordID == ARecordID && TableState == ATableState;
    }

    std::int32_t IndexID = -1;
    TKLDPageItemID RecordID{};
    std::int32_t TableState = -1;

private:
    KeyPathPtr FPosition;
};
