/*
 * Tests how BLOB values are laid out on pages, cached and released, by storing them through the
 * manager and reading them back. StoreImage and StoredImage pass a value's stored bytes directly,
 * so page arithmetic can be exact; WriteValue and ReadValue go through streams, as a table does.
 * Writing leaves a page reference in the row, and reading ties the row to a cache entry that must
 * be cleared again. Reread drops that tie, so that a comparison tests the pages and not the cache.
 * Changes count only after ApplyChanges for session 0.
 */
#include "db/storage/disk/disk_blob_manager.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/disk/disk_record_manager.h"
#include "db/storage/common/exception.h"
#include "db/storage/pages/page.h"
#include "db/storage/table/field_manager.h"
#include "db/storage/common/stream.h"

#include "db/storage/table/index_test_support.h"
#include "db/storage/pages/page_store_fixture.h"
#include "support/engine_error.h"
#include "support/param_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

// Bytes that compress somewhat: runs of random letters.
std::vector<std::uint8_t> Sample(std::size_t n, unsigned seed = 7)
{
    // The generator is seeded by the caller, so the same size and seed give the same bytes, and a
    // test can build the expected value again instead of keeping it.
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    // The inner loop advances i by runs of 1 to 8 equal letters and also stops at n, so the last
    // run may be cut short.
    for (std::size_t i = 0; i < n;) {
        const auto c = static_cast<std::uint8_t>('a' + rng() % 26);
        for (std::size_t k = rng() % 8 + 1; k > 0 && i < n; --k)
            v[i++] = c;
    }
    return v;
}

// Rows of an integer and one BLOB field, on 4096-byte pages (4056 bytes of data).
class DiskBlobManagerTest : public ::testing::Test {
protected:
    // The BLOB is field 1, counted from 0, and the tests use that number throughout. The offsets
    // must be calculated before RM.Init takes the record sizes. The session gets number 0, the one
    // the helpers pass when they write and commit.
    DiskBlobManagerTest()
    {
        Fields.FFieldDefs.AddCreated()->SetFieldDefDataType(bftSignedInt32, 0);
        Fields.FFieldDefs.AddCreated()->SetFieldDefDataType(bftBlob, 0);
        Fields.RecalcFieldOffsets();
        RM.Init(Fields.FFieldDefs.GetMemoryRecordBufferSize(), Fields.FFieldDefs.GetDiskRecordBufferSize());
        RM.CreateRecordPageIndex();
        Blobs.CreateBlobPageIndex();
        Store.ApplyChanges(-2);
        Session.FSessionID = 0;
        Cursor.FSession = &Session;
    }
    // Drops whatever a test left uncommitted, while the store and the managers still exist.
    ~DiskBlobManagerTest() override { Store.CancelChanges(0); }

    // A row without a value: bit 1 is the null flag of the BLOB field, set here and cleared once a
    // value is stored.
    std::vector<unsigned char> NewRow() const
    {
        std::vector<unsigned char> row(static_cast<std::size_t>(Fields.FFieldDefs.GetMemoryRecordBufferSize()), 0);
        SetBitInBuffer(true, 1, row.data());
        return row;
    }
    // The row as a fresh read from the file would give it: reference, no cache entry.
    std::vector<unsigned char> Reread(const std::vector<unsigned char> &row) const
    {
        std::vector<unsigned char> copy = row;
        // The field starts with 4 bytes of page number and 2 of item number; the 4 bytes from
        // offset 6 tie the row to its cache entry. Zeroing just those keeps the reference.
        std::memset(copy.data() + BlobOffset() + 6, 0, 4);
        return copy;
    }
    std::int32_t BlobOffset() const { return Fields.FFieldDefs.GetDef(1)->FMemoryOffset; }
    // Copied byte by byte, since the field's offset in the row need not suit the alignment of the
    // integers.
    TKLDPageItemID Ref(const std::vector<unsigned char> &row) const
    {
        TKLDPageItemID id;
        std::memcpy(&id.PageNo, row.data() + BlobOffset(), 4);
        std::memcpy(&id.PageItemNo, row.data() + BlobOffset() + 4, 2);
        return id;
    }

    // Stores Image as the field's stored bytes and commits.
    void StoreImage(std::vector<unsigned char> &row, const std::vector<std::uint8_t> &image)
    {
        // Both sizes are the image's length, so the bytes are stored as they come and the space
        // they take can be calculated.
        TKLDPartialTemporaryBLOBDescriptor d{1, static_cast<std::int64_t>(image.size()),
                                             static_cast<std::int64_t>(image.size())};
        Blobs.SetDirectBlobInfoFromRecordBuffer(row.data(), 1, d, image.data());
        Blobs.WriteBlob(0, row.data(), 1);
        Store.ApplyChanges(0);
    }
    // The row is taken by value: the entry made for reading is tied to the copy, and the caller's
    // row stays as it was. The bytes must be copied out before the entry is cleared.
    std::vector<std::uint8_t> StoredImage(std::vector<unsigned char> row)
    {
        TKLDPartialTemporaryBLOBDescriptor d{};
        const std::uint8_t *data = nullptr;
        Blobs.GetDirectBlobInfoFromRecordBuffer(0, row.data(), 1, d, data);
        std::vector<std::uint8_t> out(data, data + d.CompressedSize);
        Blobs.ClearBlobInRecordBuffer(row.data(), 1, false);
        return out;
    }

    // CreateBlobStream takes no row and finds it through the cursor, so the cursor is set first.
    // What is written reaches the row only with CopyBlobFromStreamToRecordBuffer, and the pages
    // only with WriteBlob. An empty value skips the write but takes the same path.
    void WriteValue(std::vector<unsigned char> &row, const std::vector<std::uint8_t> &value)
    {
        Cursor.FCurrentRecordBuffer = row.data();
        auto s = Blobs.CreateBlobStream(Table, Cursor, 1, bomWrite);
        if (!value.empty())
            s->WriteBuffer(value.data(), static_cast<std::int64_t>(value.size()));
        Blobs.CopyBlobFromStreamToRecordBuffer(row.data(), 1, *s);
        Blobs.WriteBlob(0, row.data(), 1);
        Store.ApplyChanges(0);
    }
    // Works on a copy of the row like StoredImage. The clearing is not forced, so an entry changed
    // but not yet stored survives a read of it.
    std::vector<std::uint8_t> ReadValue(std::vector<unsigned char> row)
    {
        Cursor.FCurrentRecordBuffer = row.data();
        auto s = Blobs.CreateBlobStream(Table, Cursor, 1, bomRead);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(s->Size()));
        if (!out.empty())
            s->ReadBuffer(out.data(), static_cast<std::int64_t>(out.size()));
        Blobs.ClearBlobInRecordBuffer(row.data(), 1, false);
        return out;
    }

    // The order matters: the managers are built on Store and Fields, and Blobs on RM as well, so
    // these must be made first and destroyed last.
    TestPageStore Store;
    TKLDBaseFieldManager Fields{nullptr};
    TKLDDiskRecordManager RM{Store, Fields, 5};
    TKLDDiskBlobManager Blobs{Store, Fields, RM};
    // What the streams need around them: a table, and a cursor of session 0.
    index_test::MemDatabase Database;
    index_test::MemTable Table{&Database, Store, Store};
    TKLDStorageSession Session;
    TKLDStorageCursor Cursor;
};

// A page has 4056 bytes of data, and 4056 - 24 = 4032 is the first size that gets pages of its
// own. So 4031 bytes still go to a shared page, under an ordinary item number, and 4032 carry the
// item number of large values.
TEST_F(DiskBlobManagerTest, ValuesBelowAPageLessTwentyFourBytesShareAPage)
{
    auto small = NewRow();
    StoreImage(small, Sample(4031));
    EXPECT_NE(Ref(small).PageItemNo, KLDLargeBlobItemNo);
    EXPECT_FALSE(IsBitSet(1, small.data()));
    EXPECT_EQ(Blobs.BlobCacheCount(), 0u);

    auto large = NewRow();
    StoreImage(large, Sample(4032, 8));
    EXPECT_EQ(Ref(large).PageItemNo, KLDLargeBlobItemNo);
    EXPECT_NE(Ref(large).PageNo, Ref(small).PageNo);

    EXPECT_EQ(StoredImage(Reread(small)), Sample(4031));
    EXPECT_EQ(StoredImage(Reread(large)), Sample(4032, 8));
}

TEST_F(DiskBlobManagerTest, SmallValuesShareAPageThatGoesWithTheLastOne)
{
    auto a = NewRow(), b = NewRow();
    StoreImage(a, Sample(100, 1));
    StoreImage(b, Sample(200, 2));
    // The rest of the test has no meaning unless both values lie on one page.
    ASSERT_EQ(Ref(a).PageNo, Ref(b).PageNo);
    const std::int32_t page = Ref(a).PageNo;
    // Each value costs 22 bytes beyond its own: 122 + 222 = 344.
    EXPECT_EQ(Blobs.BlobPageIndex().GetBlobPageAllocatedSpace(0, page), 100 + 22 + 200 + 22);

    Blobs.DeleteBlob(0, a.data(), 1);
    Store.ApplyChanges(0);
    // The other value still needs the page. Only the second deletion frees it and takes it out of
    // the index, which then answers -1.
    EXPECT_FALSE(Store.IsFreed(page));
    EXPECT_EQ(StoredImage(Reread(b)), Sample(200, 2));
    Blobs.DeleteBlob(0, b.data(), 1);
    Store.ApplyChanges(0);
    EXPECT_TRUE(Store.IsFreed(page));
    EXPECT_EQ(Blobs.BlobPageIndex().GetBlobPageAllocatedSpace(0, page), -1);
}

// Small values added one after another in a transaction go where the last
// one ended without a walk of the page; a deletion or a rollback between
// them must still leave every value whole under an id of its own.
TEST_F(DiskBlobManagerTest, ValuesAddedInOneTransactionKeepDistinctIdsAroundDeletionsAndRollbacks)
{
    // Unlike StoreImage this doesn't commit, so several values fall into one transaction. Row i
    // uses seed i + 1 and so has 91 + i bytes, which gives each row its own length and content.
    const auto store = [&](std::vector<unsigned char> &row, unsigned seed) {
        const std::vector<std::uint8_t> image = Sample(90 + seed, seed);
        TKLDPartialTemporaryBLOBDescriptor d{1, static_cast<std::int64_t>(image.size()),
                                             static_cast<std::int64_t>(image.size())};
        Blobs.SetDirectBlobInfoFromRecordBuffer(row.data(), 1, d, image.data());
        Blobs.WriteBlob(0, row.data(), 1);
    };
    std::vector<std::vector<unsigned char>> rows(8, NewRow());
    for (unsigned i : {0u, 1u, 2u})
        store(rows[i], i + 1);
    Store.ApplyChanges(0);
    store(rows[3], 4);
    // Takes back row 3 only. Whatever the manager remembers about where the last value ended is
    // now out of date, and rows 4 and 5 must still be placed correctly.
    Store.CancelChanges(0);
    for (unsigned i : {4u, 5u})
        store(rows[i], i + 1);
    // Removes a value from the middle of the page, committed earlier, before two more are added in
    // the same transaction.
    Blobs.DeleteBlob(0, rows[1].data(), 1);
    for (unsigned i : {6u, 7u})
        store(rows[i], i + 1);
    Store.ApplyChanges(0);

    std::vector<std::uint16_t> ids;
    // Row 3 was rolled back and row 1 deleted; the others must be whole. Even all eight would take
    // only 932 bytes with their 22 extra each, so one page is enough.
    for (unsigned i : {0u, 2u, 4u, 5u, 6u, 7u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Ref(rows[i]).PageNo, Ref(rows[0]).PageNo);
        ids.push_back(Ref(rows[i]).PageItemNo);
        EXPECT_EQ(StoredImage(Reread(rows[i])), Sample(90 + i + 1, i + 1));
    }
    // Once sorted, equal ids would be neighbours, so finding no equal pair proves that they are
    // distinct.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(DiskBlobManagerTest, LargeValueEndingAtAPageEndListsItsPagesOnANewPage)
{
    // 4024 bytes on the first page and one whole page more.
    const auto image = Sample(4024 + 4056);
    auto row = NewRow();
    const std::int32_t before = Store.GetPageCount();
    StoreImage(row, image);
    // Two pages of data and one for the list, because the last data page is full to its end.
    EXPECT_EQ(Store.GetPageCount(), before + 3);
    TKLDPage *first = Store.GetPage(0, Ref(row).PageNo, ptTableBlob, false);
    std::int32_t listPage, count;
    std::uint16_t listOffset;
    // A large value's first page starts with 32 bytes: from byte 22 on the page where the list
    // begins, the offset there and the number of data pages. That leaves 4056 - 32 = 4024 bytes
    // for data.
    std::memcpy(&listPage, first->PageData() + 22, 4);
    std::memcpy(&listOffset, first->PageData() + 26, 2);
    std::memcpy(&count, first->PageData() + 28, 4);
    // A page taken with GetPage has to be given back, here before the value is read and deleted.
    Store.PutPage(first);
    EXPECT_EQ(count, 2);
    // The list begins at the very start of the third new page, since nothing of the value lies on
    // it.
    EXPECT_EQ(listOffset, 0);
    EXPECT_EQ(listPage, before + 2);
    EXPECT_EQ(StoredImage(Reread(row)), image);

    Blobs.DeleteBlob(0, row.data(), 1);
    Store.ApplyChanges(0);
    for (std::int32_t p = before; p < before + 3; ++p)
        EXPECT_TRUE(Store.IsFreed(p)) << p;
}

TEST_F(DiskBlobManagerTest, LongPageListsAreChainedAndFreedWithTheValue)
{
    // 1,100 data pages: the list fills one page and continues on another.
    const auto image = Sample(1100 * 4056 - 32 - 100);
    auto row = NewRow();
    const std::int32_t before = Store.GetPageCount();
    StoreImage(row, image);
    EXPECT_EQ(StoredImage(Reread(row)), image);
    const std::int32_t used = Store.GetPageCount() - before;
    // The size leaves 100 bytes free on the last data page, room for 25 entries of 4 bytes. The
    // next page takes 4056 / 4 = 1014, which makes 1039, and the remaining 61 need a second list
    // page.
    EXPECT_EQ(used, 1100 + 2); // 25 entries after the data, then 1014 a page
    Blobs.DeleteBlob(0, row.data(), 1);
    Store.ApplyChanges(0);
    EXPECT_EQ(Store.Freed.size(), static_cast<std::size_t>(used));
}

TEST_F(DiskBlobManagerTest, AnEmptyValueOverAStoredOneLeavesNoValue)
{
    auto row = NewRow();
    WriteValue(row, Sample(5000));
    // Kept now, because the next write replaces the reference in the row.
    const std::int32_t page = Ref(row).PageNo;
    WriteValue(row, {});
    // A row whose value was emptied holds page -1 with the item number of large values, and its
    // null flag is set again. The old pages are freed by the same write.
    EXPECT_EQ(Ref(row).PageNo, -1);
    EXPECT_EQ(Ref(row).PageItemNo, KLDLargeBlobItemNo);
    EXPECT_TRUE(IsBitSet(1, row.data()));
    EXPECT_TRUE(Store.IsFreed(page));
    EXPECT_TRUE(ReadValue(row).empty());
    EXPECT_EQ(Blobs.BlobCacheCount(), 0u);
}

TEST_F(DiskBlobManagerTest, EntriesUsedAgainHoldOnlyTheirOwnValue)
{
    // Each write and read releases its entry, which the next one takes again.
    auto longer = NewRow(), shorter = NewRow(), empty = NewRow();
    WriteValue(longer, Sample(300, 1));
    WriteValue(shorter, Sample(20, 2));
    WriteValue(empty, {});
    EXPECT_EQ(ReadValue(Reread(longer)), Sample(300, 1));
    EXPECT_EQ(ReadValue(Reread(shorter)), Sample(20, 2));
    EXPECT_TRUE(ReadValue(Reread(empty)).empty());
    // The entry may have held 300 bytes just before. If it kept its old length, the short value's
    // image would be as long as this one.
    const std::size_t longImage = StoredImage(Reread(longer)).size();
    EXPECT_LT(StoredImage(Reread(shorter)).size(), longImage);
    EXPECT_EQ(Blobs.BlobCacheCount(), 0u);
}

// One setting for the field definition. Algorithm 0 stores values uncompressed, which the tests
// below rely on.
struct Compression {
    std::uint8_t Algorithm;
    std::uint8_t Mode;
};

// Takes WithParamInterface and not TestWithParam, since the fixture already derives from Test and
// a second Test base would make it ambiguous.
class DiskBlobRoundTrip : public DiskBlobManagerTest, public ::testing::WithParamInterface<Compression> {};

TEST_P(DiskBlobRoundTrip, ValuesOfEverySizeReadBackWhole)
{
    TKLDFieldDef &def = *Fields.FFieldDefs.GetDef(1);
    def.FBLOBCompressionAlgorithm = GetParam().Algorithm;
    def.FBLOBCompressionMode = GetParam().Mode;
    // From a single byte on a shared page up to 10 MiB over many pages, with two sizes around that
    // of a page. The size also serves as the seed.
    for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{4056}, std::size_t{10} << 20}) {
        auto row = NewRow();
        const auto value = Sample(size, static_cast<unsigned>(size));
        WriteValue(row, value);
        EXPECT_FALSE(IsBitSet(1, row.data())) << size;
        EXPECT_EQ(ReadValue(Reread(row)), value) << size;
    }
    EXPECT_EQ(Blobs.BlobCacheCount(), 0u);
}

// SetBlobValue takes a whole value without a stream and must leave the same stored bytes. It may
// decline, by returning false, just when the field is compressed and the value exceeds one block:
// at a block size of 5000, 5001 bytes are declined with algorithm 1 but accepted with algorithm 0.
TEST_P(DiskBlobRoundTrip, AValueSetWholeIsStoredAsAStreamStoresIt)
{
    TKLDFieldDef &def = *Fields.FFieldDefs.GetDef(1);
    def.FBLOBCompressionAlgorithm = GetParam().Algorithm;
    def.FBLOBCompressionMode = GetParam().Mode;
    def.FBLOBBlockSize = 5000;
    const bool compressed = GetParam().Algorithm != 0;
    // Empty, shared pages, a page's end either side, one block either side, many pages.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4032}, std::size_t{4033},
                                   std::size_t{4999}, std::size_t{5000}, std::size_t{5001},
                                   std::size_t{200000}}) {
        SCOPED_TRACE(size);
        const auto value = Sample(size, static_cast<unsigned>(size));
        auto streamed = NewRow();
        WriteValue(streamed, value);
        // Over a value already set, as a row written again before it is stored.
        auto set = NewRow();
        const auto other = Sample(10, 3);
        ASSERT_TRUE(Blobs.SetBlobValue(set.data(), 1, other.data(), 10));
        if (!Blobs.SetBlobValue(set.data(), 1, value.data(), static_cast<std::int64_t>(size))) {
            EXPECT_TRUE(compressed && size > 5000);
            // A declined call must leave the earlier value in place.
            EXPECT_EQ(ReadValue(set), other);
            // That value was set but never stored, so its entry goes only by force; otherwise the
            // count at the end would not be 0.
            Blobs.ClearBlobInRecordBuffer(set.data(), 1, true);
            continue;
        }
        EXPECT_FALSE(compressed && size > 5000);
        Blobs.WriteBlob(0, set.data(), 1);
        Store.ApplyChanges(0);
        EXPECT_EQ(IsBitSet(1, set.data()), size == 0);
        EXPECT_EQ(IsBitSet(1, streamed.data()), size == 0);
        // An empty value has no pages, so there is no image to compare.
        if (size == 0)
            continue;
        // Both must also choose the same kind of place, a shared page or pages of their own.
        EXPECT_EQ(Ref(set).PageItemNo == KLDLargeBlobItemNo, Ref(streamed).PageItemNo == KLDLargeBlobItemNo);
        EXPECT_EQ(StoredImage(Reread(set)), StoredImage(Reread(streamed)));
        EXPECT_EQ(ReadValue(Reread(set)), value);
    }
    EXPECT_EQ(Blobs.BlobCacheCount(), 0u);
}

// Runs both tests above once per pair. The names made from the pairs must differ from each other,
// which gtest requires within a suite.
INSTANTIATE_TEST_SUITE_P(Algorithms, DiskBlobRoundTrip,
                         ::testing::Values(Compression{0, 0}, Compression{1, 6}, Compression{2, 9},
                                           Compression{3, 6}),
                         [](const auto &Info) { return CompressionName(Info.param.Algorithm, Info.param.Mode); });

TEST_F(DiskBlobManagerTest, CacheEntriesBelongToTheManagerThatMadeThem)
{
    auto row = NewRow();
    WriteValue(row, Sample(300));
    // Ties the row to an entry and deliberately doesn't clear it, so the check for released
    // entries has to complain.
    Blobs.ReadBlob(0, row.data(), 1);
    ASSERT_NE(Blobs.FindBlobCache(row.data(), 1), nullptr);
    EXPECT_EQ(NativeErrorOf([&] { Blobs.CheckBlobCacheReleased(); }), kErrBlobCacheNotReleased.Code);

    // Another table object over the same pages reads the value again.
    TKLDDiskBlobManager other(Store, Fields, RM);
    // The second manager opens the existing index by its root page instead of creating one, and so
    // sees the values already stored.
    other.BlobPageIndex().OpenIndex(Blobs.BlobPageIndex().FRootPageNo);
    auto copy = row;
    // The copied row still carries the tie to an entry of the first manager. The second must not
    // take it for its own, and reads the 300 bytes from the pages.
    EXPECT_EQ(other.FindBlobCache(copy.data(), 1), nullptr);
    Cursor.FCurrentRecordBuffer = copy.data();
    auto s = other.CreateBlobStream(Table, Cursor, 1, bomRead);
    EXPECT_EQ(s->Size(), 300);
    other.ClearBlobInRecordBuffer(copy.data(), 1, false);
    other.CheckBlobCacheReleased();

    // A modified entry stays unless forced.
    Blobs.ClearBlobInRecordBuffer(row.data(), 1, false);
    Cursor.FCurrentRecordBuffer = row.data();
    auto w = Blobs.CreateBlobStream(Table, Cursor, 1, bomWrite);
    w->WriteBuffer("xy", 2);
    // The entry now holds a value that no WriteBlob has stored. An ordinary clearing would lose
    // it, so it is kept; the forced one gives it up.
    Blobs.CopyBlobFromStreamToRecordBuffer(row.data(), 1, *w);
    Blobs.ClearBlobInRecordBuffer(row.data(), 1, false);
    EXPECT_EQ(Blobs.BlobCacheCount(), 1u);
    Blobs.ClearBlobInRecordBuffer(row.data(), 1, true);
    Blobs.CheckBlobCacheReleased();
}

// Stores three rows with their values, then empties the BLOB storage and counts the pages it gave
// back.
TEST_F(DiskBlobManagerTest, EmptyingDeletesTheValuesOfEveryRow)
{
    const std::int32_t before = Store.GetPageCount();
    for (const std::size_t size : {std::size_t{50}, std::size_t{9000}, std::size_t{70}}) {
        auto row = NewRow();
        WriteValue(row, Sample(size));
        TKLDPageItemID id{};
        // The local row ends with each turn of the loop, so the record is what keeps the reference
        // to the value.
        ASSERT_TRUE(RM.AddRecord(0, row.data(), id));
    }
    Store.ApplyChanges(0);
    // The values of 50 and 70 bytes share a page. The one of 9000 fills 4024 and 4056 bytes and
    // puts the last 920 on a third page, with room for its list.
    const std::int32_t blobPages = 1 + 3; // one shared page, three of the large value
    Blobs.Empty(0);
    Store.ApplyChanges(0);
    std::int32_t freed = 0;
    // Looks at every page added since the start, so the exact count also shows that no other new
    // page was freed.
    for (std::int32_t p = before; p < Store.GetPageCount(); ++p)
        freed += Store.IsFreed(p) ? 1 : 0;
    EXPECT_EQ(freed, blobPages);
    EXPECT_EQ(Blobs.BlobCacheCount(), 0u);
}

TEST_F(DiskBlobManagerTest, RefusesAFieldWithoutBlockSize)
{
    // Values are cut into blocks of this size, so 0 can't be worked with. Both ways of setting a
    // value must refuse it with the same error.
    Fields.FFieldDefs.GetDef(1)->FBLOBBlockSize = 0;
    auto row = NewRow();
    Cursor.FCurrentRecordBuffer = row.data();
    EXPECT_EQ(NativeErrorOf([&] { Blobs.CreateBlobStream(Table, Cursor, 1, bomWrite); }), kErrStreamBlockSizeInSetBlobValue.Code);
    EXPECT_EQ(NativeErrorOf([&] { Blobs.SetBlobValue(row.data(), 1, "x", 1); }), kErrStreamBlockSizeInSetBlobValue.Code);
}

} // namespace
