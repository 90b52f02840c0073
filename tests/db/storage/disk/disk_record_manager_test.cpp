#include "db/storage/disk/disk_record_manager.h"
#include "db/storage/common/exception.h"
#include "db/storage/pages/page.h"
#include "db/storage/table/field_manager.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/disk/record_page.h"
#include "db/storage/common/stream.h"

#include "db/storage/pages/page_store_fixture.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Rows of an integer and BytesSize bytes, on 4096-byte pages.
class DiskRecordManagerTest : public ::testing::Test {
protected:
    explicit DiskRecordManagerTest(std::int32_t BytesSize = 1000)
    {
        Fields.FFieldDefs.AddCreated()->SetFieldDefDataType(bftSignedInt32, 0);
        Fields.FFieldDefs.AddCreated()->SetFieldDefDataType(bftBytes, BytesSize);
        Fields.RecalcFieldOffsets();
        RM.Init(Fields.FFieldDefs.GetMemoryRecordBufferSize(), Fields.FFieldDefs.GetDiskRecordBufferSize());
        RM.CreateRecordPageIndex();
        Store.ApplyChanges(-2);
        Row.assign(static_cast<std::size_t>(Fields.FFieldDefs.GetMemoryRecordBufferSize()), 0);
    }
    void TearDown() override { Store.ApplyChanges(0); }

    TKLDPageItemID Add(std::int32_t value)
    {
        std::memcpy(Row.data() + Fields.FFieldDefs.GetDef(0)->FMemoryOffset, &value, 4);
        TKLDPageItemID id{};
        EXPECT_TRUE(RM.AddRecord(0, Row.data(), id));
        return id;
    }
    // The value read, or -1 when the navigation gave no row.
    std::int32_t Nav(TKLDGetRecordMode mode, TKLDPageItemID &id, bool first = false, bool last = false,
                     TKLDGetRecordResult *result = nullptr)
    {
        TKLDNavigationInfo info;
        info.GetRecordMode = mode;
        info.RecordID = id;
        info.RecordBuffer = Row.data();
        info.FirstPosition = first;
        info.LastPosition = last;
        RM.GetRecordBuffer(0, info);
        if (result)
            *result = info.GetRecordResult;
        if (info.GetRecordResult != grrOK)
            return -1;
        EXPECT_FALSE(info.FirstPosition || info.LastPosition);
        id = info.RecordID;
        std::int32_t v;
        std::memcpy(&v, Row.data() + Fields.FFieldDefs.GetDef(0)->FMemoryOffset, 4);
        return v;
    }
    // IsCurrentRecordGone for the row, checking that it leaves the buffer
    // it is given as it was.
    bool Gone(const TKLDPageItemID &id)
    {
        std::vector<std::uint8_t> buffer(Row.size(), 0xA5);
        TKLDNavigationInfo info;
        info.RecordID = id;
        info.RecordBuffer = buffer.data();
        const bool gone = RM.IsCurrentRecordGone(0, info);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xA5; }));
        return gone;
    }
    std::vector<std::int32_t> Forward()
    {
        std::vector<std::int32_t> seen;
        TKLDPageItemID id{};
        for (std::int32_t v = Nav(grmNext, id, true); v >= 0; v = Nav(grmNext, id))
            seen.push_back(v);
        return seen;
    }
    // Empties the table and applies three rows, 0, 1 and 2, kept in Ids.
    void StartWithThreeRows()
    {
        RM.Empty(0);
        Store.ApplyChanges(0);
        Ids.clear();
        for (std::int32_t i = 0; i < 3; ++i)
            Ids.push_back(Add(i));
        Store.ApplyChanges(0);
    }

    TestPageStore Store;
    TKLDBaseFieldManager Fields{nullptr};
    TKLDDiskRecordManager RM{Store, Fields, 77};
    std::vector<std::uint8_t> Row;
    std::vector<TKLDPageItemID> Ids;
};

TEST(DiskRecordManager, RefusesRowsLargerThanAPage)
{
    TestPageStore store;
    TKLDBaseFieldManager fields{nullptr};
    TKLDDiskRecordManager rm(store, fields, 1);
    EXPECT_EQ(NativeErrorOf([&] { rm.Init(5000, 4055); }), kErrCannotCreateTableInInit.Code);
    rm.Init(200, 4054);
    EXPECT_EQ(rm.MaxRecordsOnPage(), 1);
    rm.Init(10, 1);
    EXPECT_EQ(rm.MaxRecordsOnPage(), 3604);
}

// A BLOB keeps only its reference in the stored row: the rest of its place
// in a row read comes cleared, whatever the buffer held, as the field
// manager's own conversion gives it, on the first row of a page as on those
// read after it.
TEST(DiskRecordManager, RowsReadAsTheFieldManagerConvertsThem)
{
    TestPageStore store;
    TKLDBaseFieldManager fields{nullptr};
    for (TKLDBaseFieldType t : {bftSignedInt32, bftBlob, bftSignedInt32, bftBlob})
        fields.FFieldDefs.AddCreated()->SetFieldDefDataType(t, 0);
    fields.RecalcFieldOffsets();
    const TKLDFieldDefs &defs = fields.FFieldDefs;
    ASSERT_GT(defs.GetMemoryRecordBufferSize(), defs.GetDiskRecordBufferSize());
    TKLDDiskRecordManager rm{store, fields, 77};
    rm.Init(defs.GetMemoryRecordBufferSize(), defs.GetDiskRecordBufferSize());
    rm.CreateRecordPageIndex();
    store.ApplyChanges(-2);
    const auto size = static_cast<std::size_t>(defs.GetMemoryRecordBufferSize());
    std::vector<std::vector<std::uint8_t>> expected;
    for (std::uint8_t i = 0; i < 3; ++i) {
        std::vector<std::uint8_t> row(size);
        for (std::size_t b = 0; b < size; ++b)
            row[b] = static_cast<std::uint8_t>(0x51 + i + b);
        TKLDPageItemID id{};
        ASSERT_TRUE(rm.AddRecord(0, row.data(), id));
        std::vector<std::uint8_t> disk(static_cast<std::size_t>(defs.GetDiskRecordBufferSize()));
        fields.MemRecordBufferToDiskRecordBuffer(row.data(), disk.data());
        fields.DiskRecordBufferToMemRecordBuffer(disk.data(), row.data());
        expected.push_back(row);
    }
    TKLDNavigationInfo info;
    info.GetRecordMode = grmNext;
    info.FirstPosition = true;
    for (const auto &want : expected) {
        std::vector<std::uint8_t> got(size, 0xFF);
        info.RecordBuffer = got.data();
        rm.GetRecordBuffer(0, info);
        ASSERT_EQ(info.GetRecordResult, grrOK);
        EXPECT_EQ(got, want) << "row " << &want - expected.data();
    }
    store.ApplyChanges(0);
}

TEST_F(DiskRecordManagerTest, RowsFillPagesAndAnEmptiedPageIsFreed)
{
    const std::int32_t m = RM.MaxRecordsOnPage();
    ASSERT_GE(m, 2);
    std::vector<TKLDPageItemID> ids;
    for (std::int32_t i = 0; i < 2 * m + 1; ++i)
        ids.push_back(Add(i));
    Store.ApplyChanges(0);
    EXPECT_EQ(RM.RecordCount(), 2 * m + 1);
    EXPECT_EQ(+ids[0].PageNo, +ids[m - 1].PageNo);
    EXPECT_NE(+ids[0].PageNo, +ids[m].PageNo);
    for (std::int32_t i = 0; i < m; ++i)
        EXPECT_EQ(+ids[static_cast<std::size_t>(i)].PageItemNo, i);
    TKLDPage *p = Store.GetPage(0, ids[0].PageNo, ptTableRecord, false);
    EXPECT_EQ(+p->PageHeader()->ObjectID, 77);
    Store.PutPage(p);

    // The lone row of the last page goes, and its page with it.
    const std::int32_t state = RM.TableState();
    TKLDPageItemID last = ids.back();
    ASSERT_TRUE(RM.DeleteRecord(0, last));
    EXPECT_FALSE(RM.DeleteRecord(0, last));
    Store.ApplyChanges(0);
    EXPECT_TRUE(Store.IsFreed(ids.back().PageNo));
    EXPECT_EQ(RM.TableState(), state + 1);

    // A freed slot of a full page comes back first.
    TKLDPageItemID middle = ids[1];
    ASSERT_TRUE(RM.DeleteRecord(0, middle));
    EXPECT_EQ(RM.GetRecordBitmapSize(0), (ids[m].PageNo + 1) * static_cast<std::int64_t>(m));
    const TKLDPageItemID again = Add(100);
    EXPECT_TRUE(again.PageNo == ids[1].PageNo || again.PageNo == ids[m].PageNo);
    // The id of a row whose page was freed changes nothing.
    EXPECT_FALSE(RM.UpdateRecord(0, Row.data(), ids.back()));
    last = ids.back();
    EXPECT_FALSE(RM.DeleteRecord(0, last));
}

TEST_F(DiskRecordManagerTest, UpdatesInPlaceAndRefusesEmptySlots)
{
    const TKLDPageItemID a = Add(1);
    Add(2);
    std::int32_t v = 42;
    std::memcpy(Row.data() + Fields.FFieldDefs.GetDef(0)->FMemoryOffset, &v, 4);
    ASSERT_TRUE(RM.UpdateRecord(0, Row.data(), a));
    TKLDPageItemID id = a;
    EXPECT_EQ(Nav(grmCurrent, id), 42);
    EXPECT_FALSE(RM.UpdateRecord(0, Row.data(), {a.PageNo, 3}));
    EXPECT_EQ(RM.RecordCount(), 2);
}

TEST_F(DiskRecordManagerTest, NavigatesAcrossPagesBothWays)
{
    const std::int32_t n = 3 * RM.MaxRecordsOnPage() + 2;
    for (std::int32_t i = 0; i < n; ++i)
        Add(i);
    std::vector<std::int32_t> expected;
    for (std::int32_t i = 0; i < n; ++i)
        expected.push_back(i);
    EXPECT_EQ(Forward(), expected);

    std::vector<std::int32_t> back;
    TKLDPageItemID id{};
    for (std::int32_t v = Nav(grmPrior, id, false, true); v >= 0; v = Nav(grmPrior, id))
        back.push_back(v);
    EXPECT_EQ(back.size(), expected.size());
    EXPECT_EQ(back.front(), n - 1);
    EXPECT_EQ(back.back(), 0);

    TKLDGetRecordResult r;
    id = {};
    Nav(grmPrior, id, true, false, &r);
    EXPECT_EQ(r, grrBOF);
    Nav(grmNext, id, false, true, &r);
    EXPECT_EQ(r, grrEOF);
    Nav(grmCurrent, id, true, false, &r);
    EXPECT_EQ(r, grrError);
}

// Moves within a page may be served from a copy of the page the last move
// read; whatever happened to the page in between, the next move must see the
// page as the reading session would read it now.
TEST_F(DiskRecordManagerTest, MovesWithinAPageSeeChangesMadeBetweenThem)
{
    ASSERT_GE(RM.MaxRecordsOnPage(), 4);
    auto setValue = [&](std::int32_t session, const TKLDPageItemID &id, std::int32_t value) {
        std::memcpy(Row.data() + Fields.FFieldDefs.GetDef(0)->FMemoryOffset, &value, 4);
        EXPECT_TRUE(RM.UpdateRecord(session, Row.data(), id));
    };
    // Reads by session 0: the first row, then Between, then the next row.
    auto nextAfterFirst = [&](const std::function<void(const std::vector<TKLDPageItemID> &)> &Between) {
        TKLDPageItemID id{};
        EXPECT_EQ(Nav(grmNext, id, true), 0);
        Between(Ids);
        return Nav(grmNext, id);
    };
    struct Case {
        const char *name;
        std::function<void(const std::vector<TKLDPageItemID> &)> between;
        std::int32_t expected;
    };
    const std::vector<Case> cases = {
        {"nothing", [](auto &) {}, 1},
        {"own update", [&](auto &ids) { setValue(0, ids[1], 41); }, 41},
        {"own delete", [&](auto &ids) { TKLDPageItemID gone = ids[1]; RM.DeleteRecord(0, gone); }, 2},
        {"other session's change, not committed", [&](auto &ids) { setValue(1, ids[1], 42); }, 1},
        {"other session's change committed",
         [&](auto &ids) {
             setValue(1, ids[1], 43);
             // Session 0 reads the page as stored, then session 1 commits.
             TKLDPageItemID id{};
             EXPECT_EQ(Nav(grmNext, id, true), 0);
             Store.ApplyChanges(1);
         },
         43},
        {"page left the cache",
         [&](auto &ids) {
             // Put back with no room left, the page is freed.
             Store.SetCacheCapacity(0);
             Store.PutPage(Store.GetPage(0, ids[0].PageNo, TKLDPageManager::AnyPageType, false));
             Store.SetCacheCapacity(64);
         },
         1},
        {"own change rolled back",
         [&](auto &ids) {
             setValue(0, ids[1], 44);
             TKLDPageItemID id{};
             EXPECT_EQ(Nav(grmNext, id, true), 0);
             Store.CancelChanges(0);
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartWithThreeRows();
        EXPECT_EQ(nextAfterFirst(c.between), c.expected);
        Store.ApplyChanges(0);
        Store.ApplyChanges(1);
    }
}

// A row read again by its id (as an index walk checks the row it stands on)
// may be served from the page the last read kept; whatever happened to the
// page in between, it must come as the reading session would read it now.
TEST_F(DiskRecordManagerTest, RowsReadAgainSeeChangesMadeBetweenThem)
{
    ASSERT_GE(RM.MaxRecordsOnPage(), 4);
    auto setValue = [&](std::int32_t session, const TKLDPageItemID &id, std::int32_t value) {
        std::memcpy(Row.data() + Fields.FFieldDefs.GetDef(0)->FMemoryOffset, &value, 4);
        EXPECT_TRUE(RM.UpdateRecord(session, Row.data(), id));
    };
    auto current = [&](TKLDPageItemID id) { return Nav(grmCurrent, id); };
    struct Case {
        const char *name;
        // Run between the two reads; the row to read the second time.
        std::function<TKLDPageItemID(const std::vector<TKLDPageItemID> &)> between;
        std::int32_t expected; // -1: no such row
        std::int32_t afterFirst = 1; // the row after the first one then
    };
    const std::vector<Case> cases = {
        {"nothing", [](auto &ids) { return ids[1]; }, 1},
        {"a neighbour on the page", [](auto &ids) { return ids[2]; }, 2},
        {"an empty slot of the page", [](auto &ids) { return TKLDPageItemID{ids[1].PageNo, 3}; }, -1},
        {"own update", [&](auto &ids) { setValue(0, ids[1], 41); return ids[1]; }, 41, 41},
        {"own delete",
         [&](auto &ids) {
             TKLDPageItemID gone = ids[1];
             RM.DeleteRecord(0, gone);
             return ids[1];
         },
         -1, 2},
        {"own insert rolled back",
         [&](auto &) {
             const TKLDPageItemID added = Add(7);
             EXPECT_EQ(current(added), 7);
             Store.CancelChanges(0);
             return added;
         },
         -1},
        {"own delete rolled back",
         [&](auto &ids) {
             TKLDPageItemID gone = ids[1];
             RM.DeleteRecord(0, gone);
             EXPECT_EQ(current(ids[1]), -1);
             Store.CancelChanges(0);
             return ids[1];
         },
         1},
        {"other session's change, not committed", [&](auto &ids) { setValue(1, ids[1], 42); return ids[1]; }, 1},
        {"other session's change committed",
         [&](auto &ids) {
             setValue(1, ids[1], 43);
             EXPECT_EQ(current(ids[1]), 1);
             Store.ApplyChanges(1);
             return ids[1];
         },
         43, 43},
        {"page left the cache",
         [&](auto &ids) {
             Store.SetCacheCapacity(0);
             Store.PutPage(Store.GetPage(0, ids[0].PageNo, TKLDPageManager::AnyPageType, false));
             Store.SetCacheCapacity(64);
             return ids[1];
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartWithThreeRows();
        EXPECT_EQ(current(Ids[1]), 1);
        const TKLDPageItemID second = c.between(Ids);
        EXPECT_EQ(current(second), c.expected);
        // Asked whether the row is gone, the manager agrees with the read and
        // writes nothing into the asker's buffer.
        EXPECT_EQ(Gone(second), c.expected < 0);
        // A move from a row read again goes on as from any row.
        TKLDPageItemID id = Ids[0];
        EXPECT_EQ(current(id), 0);
        EXPECT_EQ(Nav(grmNext, id), c.afterFirst);
        Store.ApplyChanges(0);
        Store.ApplyChanges(1);
    }
}

// A step to the neighbour page may go on from where the last step ended in
// the record page index, but only while the index is as it was: pages that
// left it meanwhile, before or after the current one, change what is next.
TEST_F(DiskRecordManagerTest, StepsBetweenPagesFollowTheIndexAsItIsNow)
{
    const std::int32_t m = RM.MaxRecordsOnPage();
    std::vector<TKLDPageItemID> ids;
    for (std::int32_t i = 0; i < 5 * m; ++i)
        ids.push_back(Add(i));
    Store.ApplyChanges(0);
    auto emptyPage = [&](std::int32_t page) {
        for (std::int32_t i = page * m; i < (page + 1) * m; ++i)
            ASSERT_TRUE(RM.DeleteRecord(0, ids[static_cast<std::size_t>(i)]));
    };
    // On the last row of the second page, reached by a step from the first.
    TKLDPageItemID id{};
    for (std::int32_t v = Nav(grmNext, id, true); v < 2 * m - 1; v = Nav(grmNext, id))
        ASSERT_GE(v, 0);
    emptyPage(0);
    EXPECT_EQ(Nav(grmNext, id), 2 * m);
    for (std::int32_t v = 2 * m; v < 3 * m - 1; v = Nav(grmNext, id))
        ASSERT_GE(v, 0);
    emptyPage(3);
    EXPECT_EQ(Nav(grmNext, id), 4 * m);
    EXPECT_EQ(Nav(grmPrior, id), 3 * m - 1);
    Store.ApplyChanges(0);
}

TEST_F(DiskRecordManagerTest, FromARowWhosePageWasFreed)
{
    const std::int32_t m = RM.MaxRecordsOnPage();
    for (std::int32_t i = 0; i < m; ++i)
        Add(i);
    TKLDPageItemID lone = Add(m);
    const TKLDPageItemID gone = lone;
    ASSERT_TRUE(RM.DeleteRecord(0, lone));
    Store.ApplyChanges(0);

    TKLDPageItemID id = gone;
    EXPECT_EQ(Nav(grmPrior, id), m - 1); // the table's last row
    id = gone;
    TKLDGetRecordResult r;
    Nav(grmNext, id, false, false, &r);
    EXPECT_EQ(r, grrEOF);
    id = gone;
    Nav(grmCurrent, id, false, false, &r);
    EXPECT_EQ(r, grrError);
    EXPECT_TRUE(Gone(gone));
}

TEST_F(DiskRecordManagerTest, RecordNumbersRoundTripOverPages)
{
    const std::int32_t n = 2 * RM.MaxRecordsOnPage() + 3;
    std::vector<TKLDPageItemID> ids;
    for (std::int32_t i = 0; i < n; ++i)
        ids.push_back(Add(i));
    TKLDPageItemID gone = ids[1];
    ASSERT_TRUE(RM.DeleteRecord(0, gone));
    ids.erase(ids.begin() + 1);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        TKLDPageItemID id{};
        RM.SetRecNo(0, static_cast<std::int64_t>(i) + 1, id);
        EXPECT_EQ(id, ids[i]);
        std::int64_t recNo = 0;
        RM.GetRecNo(0, ids[i], recNo);
        EXPECT_EQ(recNo, static_cast<std::int64_t>(i) + 1);
    }
    TKLDPageItemID id{};
    EXPECT_EQ(NativeErrorOf([&] { RM.SetRecNo(0, n + 1, id); }), kErrRecNoPastCountInGetRecordByRecNo.Code);
    EXPECT_EQ(RM.GetApproximateRecNo(0, ids[0]), RM.RecordCount() / 2);
}

TEST_F(DiskRecordManagerTest, StateAndIndexSurviveReopeningAndRepair)
{
    for (std::int32_t i = 0; i < 7; ++i)
        Add(i);
    EXPECT_EQ(RM.GetApproximateRecNo(0, {1, 0}), 3);
    Store.ApplyChanges(0);
    unsigned char buf[12] = {};
    std::int32_t offset = 4;
    RM.SaveMostUpdated(buf, sizeof buf, offset);
    EXPECT_EQ(offset, 12);
    TKLDMemoryStream meta;
    RM.SaveMetadata(meta);
    EXPECT_EQ(NativeErrorOf([&] { RM.SaveMostUpdated(buf, sizeof buf, offset); }), kErrInvalidTableHeaderData.Code);

    TKLDDiskRecordManager reopened(Store, Fields, 77);
    reopened.Init(RM.FRecordBufferSize, RM.DiskRecordBufferSize());
    meta.Seek(0, soBeginning);
    reopened.LoadMetadata(meta);
    offset = 4;
    reopened.LoadMostUpdated(buf, sizeof buf, offset);
    EXPECT_EQ(reopened.RecordCount(), 7);
    EXPECT_EQ(reopened.TableState(), RM.TableState());
    reopened.ValidateRecordPageIndex(0);

    reopened.RebuildRecordPageIndex(0);
    EXPECT_EQ(reopened.RecordCount(), 7);
    reopened.ValidateRecordPageIndex(0);
    Store.ApplyChanges(0);
}

// Rows added one after another take the page a search of the index from its
// root would give them, through pages filled and the index's leaves split,
// slots freed and used again, and changes cancelled half-way; the counts
// read back by a new open are the rows there are.
TEST_F(DiskRecordManagerTest, EachRowGoesWhereAFreshSearchWouldPutIt)
{
    const std::int32_t m = RM.MaxRecordsOnPage();
    std::vector<std::pair<TKLDPageItemID, std::int32_t>> rows, committed; // id, value
    std::int32_t next = 0;
    const auto fresh = [&] {
        TKLDBTreeRecordPageIndex index(Store);
        index.FMaxRecordsOnPage = m;
        index.OpenIndex(RM.RecordPageIndex().FRootPageNo);
        std::int32_t page = -1;
        return index.FindPageForNewRecord(0, page) ? page : -1;
    };
    struct Step {
        char Action; // a: add Count rows, d: delete every Count-th row, c: apply, r: cancel
        std::int32_t Count;
    };
    // 1000-byte rows: a few to a page, and hundreds of pages split the
    // index's leaves.
    const Step steps[] = {{'a', 5}, {'c', 0}, {'a', m + 1}, {'r', 0}, {'a', 3 * m}, {'d', 2}, {'a', 4}, {'c', 0},
                          {'a', 2 * m + 1}, {'r', 0}, {'a', 2000}, {'d', 7}, {'a', 300}, {'c', 0},
                          {'d', 3}, {'a', 10}, {'r', 0}, {'a', m + 1}, {'c', 0}};
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << step.Action << step.Count);
        if (step.Action == 'a') {
            for (std::int32_t i = 0; i < step.Count; ++i) {
                const std::int32_t expected = fresh();
                const TKLDPageItemID id = Add(next);
                if (expected != -1) {
                    ASSERT_EQ(+id.PageNo, expected) << next;
                } else {
                    // No room anywhere: a page of its own.
                    ASSERT_TRUE(std::none_of(rows.begin(), rows.end(),
                                             [&](const auto &row) { return row.first.PageNo == id.PageNo; }))
                        << next;
                }
                rows.push_back({id, next++});
            }
        } else if (step.Action == 'd') {
            std::vector<std::pair<TKLDPageItemID, std::int32_t>> kept;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i % static_cast<std::size_t>(step.Count) == 0) {
                    TKLDPageItemID id = rows[i].first;
                    ASSERT_TRUE(RM.DeleteRecord(0, id));
                } else {
                    kept.push_back(rows[i]);
                }
            }
            rows = kept;
        } else if (step.Action == 'c') {
            Store.ApplyChanges(0);
            committed = rows;
        } else {
            // The table data reloads its row count with the cancelled pages.
            Store.CancelChanges(0);
            rows = committed;
            RM.FRecordCount = static_cast<std::int64_t>(rows.size());
        }
    }
    unsigned char header[8] = {};
    std::int32_t offset = 0;
    RM.SaveMostUpdated(header, sizeof header, offset);
    TKLDMemoryStream meta;
    RM.SaveMetadata(meta);
    TKLDDiskRecordManager reopened(Store, Fields, 77);
    reopened.Init(RM.FRecordBufferSize, RM.DiskRecordBufferSize());
    meta.Seek(0, soBeginning);
    reopened.LoadMetadata(meta);
    offset = 0;
    reopened.LoadMostUpdated(header, sizeof header, offset);
    EXPECT_EQ(reopened.RecordCount(), static_cast<std::int64_t>(rows.size()));
    ASSERT_NO_THROW(reopened.ValidateRecordPageIndex(0));
    std::sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
        return RM.CompareRecordID(a.first, b.first) < 0;
    });
    std::vector<std::int32_t> expected;
    for (const auto &row : rows)
        expected.push_back(row.second);
    EXPECT_EQ(Forward(), expected);
}

TEST_F(DiskRecordManagerTest, EmptyGivesEveryPageBack)
{
    std::vector<TKLDPageItemID> ids;
    for (std::int32_t i = 0; i < 3 * RM.MaxRecordsOnPage(); ++i)
        ids.push_back(Add(i));
    Store.ApplyChanges(0);
    RM.Empty(0);
    Store.ApplyChanges(0);
    EXPECT_EQ(RM.RecordCount(), 0);
    EXPECT_EQ(RM.TableState(), 0);
    for (const TKLDPageItemID &id : ids)
        EXPECT_TRUE(Store.IsFreed(id.PageNo));
    EXPECT_TRUE(Forward().empty());
    EXPECT_EQ(+Add(5).PageItemNo, 0);
}

} // namespace
