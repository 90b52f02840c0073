#pragma once
// The record page index of a table in a database file, which remembers where
// its last step from page to page ended: a scan in page order then moves on
// from there instead of searching the index again for every page.

#include "db/storage/btree/page_index.h"

#include <cstdint>

class TKLDDiskRecordPageIndex : public TKLDBTreeRecordPageIndex {
public:
    using TKLDBTreeRecordPageIndex::TKLDBTreeRecordPageIndex;

    // As GetNextRecordPage and GetPriorRecordPage: the record page after, or
    // before, CurrentPageNo in page order; False when there is none, 20104 or
    // 20105 when CurrentPageNo is not in the index.
    bool StepToRecordPage(std::int32_t SessionID, std::int32_t CurrentPageNo, bool Forward,
                          std::int32_t &PageNo);

private:
    // The position the last step ended on, the page found there, the root
    // it was found from, and the page manager's change stamp once the step
    // had put every page back. While the stamp is unchanged and no other
    // process shares the file, no page of the index has changed, so the
    // position still holds.
    TKLDKeyPath FPath;
    std::int32_t FPathPageNo = -1; // -1: none
    std::int32_t FPathRootPageNo = -1;
    std::int32_t FPathSessionID = -1;
    std::uint64_t FPathChangeStamp = 0;
};
