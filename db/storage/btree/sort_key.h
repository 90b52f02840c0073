#pragma once
// Sort keys of table-index entries: one string of bytes per row whose
// bytewise order is the order the index's own comparison gives the entries
// (TKLDRecordKeyRef::CompareShortKeys, deciding a cut text prefix by the
// rows' full values, then the record id). A whole index is then built by
// sorting them once and appending the rows in that order.
//
// Layout, part after part in the index's column order:
//   byte 0      0 for NULL (nothing follows), 1 for a value
//   then        a text: its collation key (platform/locale/collation.h);
//               a number: its bytes, most significant first, so that they
//               compare as unsigned bytes in the number's order
// A descending part has every byte of its section inverted. After the part
// of a text that may be cut (it fills its indexed prefix), the full values
// of that part and of every later one follow, as the comparison reads them
// then. Last come the 6 bytes of the record id, page number first.

#include "db/storage/pages/page_item_id.h"

#include <cstdint>
#include <string>

class TKLDRecordKeyRef;

// Appends the key of the row to Key; false, Key unchanged, when a value of
// the row has no such key: that row is then compared by the index itself.
bool AppendEntrySortKey(const TKLDRecordKeyRef &KeyRef, const std::uint8_t *RecordBuffer,
                        const TKLDPageItemID &RecordID, std::string &Key);
