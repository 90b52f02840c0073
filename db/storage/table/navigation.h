#pragma once
// How a cursor reaches rows: the search conditions of index ranges, the
// moves of a navigation request and their results, and the open modes of a
// BLOB field.

#include "db/storage/pages/page_item_id.h"
#include "db/storage/table/row_filter.h"

#include <cstdint>
#include <vector>

enum TKLDSearchCondition : std::uint8_t {
    scNone,
    scEqual,
    scLower,
    scGreater,
    scLowerEqual,
    scGreaterEqual,
};

enum TKLDGetRecordMode : std::uint8_t { grmCurrent, grmNext, grmPrior };

enum TKLDGetRecordResult : std::uint8_t { grrOK, grrBOF, grrEOF, grrError };

enum TKLDBLOBOpenMode : std::uint8_t { bomWrite, bomRead, bomReadWrite };

// One navigation request between a cursor, the table data, its indexes and
// its record manager.
struct TKLDNavigationInfo {
    TKLDGetRecordMode GetRecordMode = grmCurrent;
    std::int32_t IndexID = -1; // -1: physical order
    TKLDPageItemID RecordID{};
    unsigned char *RecordBuffer = nullptr;
    bool FirstPosition = false;
    bool LastPosition = false;
    TKLDGetRecordResult GetRecordResult = grrOK;
    // When set, only the null flags and these fields (none a BLOB) need to
    // reach RecordBuffer: a record manager may leave its other bytes as they
    // were. For a search that tests a few fields of each record.
    const std::vector<std::int32_t> *FieldsRead = nullptr;
    // When set, a move to the next or prior row may pass over the rows that
    // fail one of these tests (made for RecordBuffer's layout) without
    // reading them. For a search whose whole test they are.
    const TKLDRowTests *RowTests = nullptr;
    // Set by a record manager whose move gave a row that passed RowTests.
    bool RowTestsPassed = false;
    // Left by a record manager that checked RowTests against its stored
    // layout: the moves of one request keep the same tests, and while the
    // manager holds the same mark they are not checked again. 0: not checked.
    std::uint64_t RowTestsMark = 0;
};
