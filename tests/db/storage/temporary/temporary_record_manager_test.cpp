/*
 * Tests a manager that appends records of fixed size and reads them back by number. Records fill a
 * memory cache first; after that each new one waits in a pending buffer and is written to the file
 * when the next record arrives or when it is read. Reading goes through a navigation structure
 * that carries the position from one call to the next. Records cannot be changed or deleted one by
 * one, only dropped together with Empty, after which numbering starts at 0.
 */
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/stream.h"
#include "db/storage/temporary/temporary_record_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t R = 12;

std::vector<unsigned char> recordOf(std::int64_t n)
{
    std::vector<unsigned char> r(R);
    // Record 0 holds 0 to 11 and record 1 holds 7 to 18, so neighbours differ in every byte. The
    // pattern repeats after 256 records.
    for (int i = 0; i < R; ++i)
        r[i] = static_cast<unsigned char>(n * 7 + i);
    return r;
}

// A manager whose cache holds M records.
TKLDTemporaryRecordManager withCacheOf(std::int32_t M)
{
    // A tenth of the free memory goes to the cache: 10 * 12 * 3 = 360 bytes give 36, which is
    // three records.
    return TKLDTemporaryRecordManager(R, 10, 4, false, std::int64_t{10} * R * M);
}

void append(TKLDTemporaryRecordManager &rm, std::int64_t n)
{
    TKLDPageItemID id{};
    auto r = recordOf(n);
    ASSERT_TRUE(rm.AddRecord(0, r.data(), id));
    // The caller passes the number it expects, so each append also checks that numbering has no
    // gaps.
    EXPECT_EQ(TKLDTemporaryRecordManager::RecordNoOf(id), n);
}

std::vector<unsigned char> fileBytes(TKLDFileStream &f)
{
    std::vector<unsigned char> bytes(static_cast<std::size_t>(f.GetSize()));
    f.SetPosition(0);
    f.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

TKLDGetRecordResult read(TKLDTemporaryRecordManager &rm, TKLDNavigationInfo &nav,
                         TKLDGetRecordMode mode, std::vector<unsigned char> &buf)
{
    // Only the mode and the buffer are set here. The record id and the position flags stay as the
    // last call left them, which is what lets a loop step through the table.
    nav.GetRecordMode = mode;
    nav.RecordBuffer = buf.data();
    rm.GetRecordBuffer(0, nav);
    return nav.GetRecordResult;
}

} // namespace

TEST(TemporaryRecordManager, RecordPastTheCacheIsWrittenWhenTheNextOneComes)
{
    auto rm = withCacheOf(3);
    ASSERT_EQ(rm.MaxCachedRecordCount(), 3);
    for (int n = 0; n < 3; ++n)
        append(rm, n);
    EXPECT_EQ(rm.TempPageFile(), nullptr);

    append(rm, 3); // record M waits in the pending buffer
    ASSERT_NE(rm.TempPageFile(), nullptr);
    // The file exists as soon as the cache is full, but it is still empty because record 3 has not
    // been written.
    EXPECT_EQ(rm.TempPageFile()->GetSize(), 0);
    append(rm, 4);
    // Record 3 is the first in the file, at offset 0: the cached records 0 to 2 take no space
    // there.
    EXPECT_EQ(fileBytes(*rm.TempPageFile()), recordOf(3));
    EXPECT_EQ(rm.TempPageRecordCount(), 1);

    // Reading record M + 1 writes it at offset R.
    std::vector<unsigned char> buf(R);
    TKLDNavigationInfo nav;
    nav.RecordID = TKLDTemporaryRecordManager::RecordIDOf(4);
    ASSERT_EQ(read(rm, nav, grmCurrent, buf), grrOK);
    EXPECT_EQ(buf, recordOf(4));
    auto bytes = fileBytes(*rm.TempPageFile());
    ASSERT_EQ(bytes.size(), 2u * R);
    EXPECT_TRUE(std::equal(bytes.begin() + R, bytes.end(), recordOf(4).begin()));

    // Every record reads back in order, from cache and file alike.
    nav = {};
    nav.FirstPosition = true;
    for (int n = 0; n < 5; ++n) {
        ASSERT_EQ(read(rm, nav, grmNext, buf), grrOK);
        EXPECT_EQ(buf, recordOf(n));
    }
    EXPECT_EQ(read(rm, nav, grmNext, buf), grrEOF);
    EXPECT_EQ(rm.RecordCount(), 5);
    // Reading records from the file does not bring them into the cache.
    EXPECT_EQ(rm.CachedRecordCount(), 3);
}

TEST(TemporaryRecordManager, CacheLimitZeroSendsEveryRecordToTheFile)
{
    auto rm = withCacheOf(0);
    for (int n = 0; n < 4; ++n)
        append(rm, n);
    std::vector<unsigned char> buf(R);
    TKLDNavigationInfo nav;
    // The first step back from the last position gives the last record itself, number 3.
    nav.LastPosition = true;
    for (int n = 3; n >= 0; --n) {
        ASSERT_EQ(read(rm, nav, grmPrior, buf), grrOK);
        EXPECT_EQ(buf, recordOf(n));
    }
    EXPECT_EQ(read(rm, nav, grmPrior, buf), grrBOF);
    EXPECT_EQ(rm.CachedRecordCount(), 0);
    // All four records are in the file, as reading record 3 wrote the pending one.
    EXPECT_EQ(rm.TempPageFile()->GetSize(), 4 * R);
}

TEST(TemporaryRecordManager, DisabledTempFilesKeepEverythingInTheCache)
{
    TKLDTemporaryRecordManager rm(R, 10, 4, true, 0);
    for (int n = 0; n < 50; ++n)
        append(rm, n);
    EXPECT_EQ(rm.TempPageFile(), nullptr);
    EXPECT_EQ(rm.CachedRecordCount(), 50);
    std::vector<unsigned char> buf(R);
    TKLDNavigationInfo nav;
    nav.RecordID = TKLDTemporaryRecordManager::RecordIDOf(37);
    ASSERT_EQ(read(rm, nav, grmCurrent, buf), grrOK);
    EXPECT_EQ(buf, recordOf(37));
}

TEST(TemporaryRecordManager, NavigationAnswers)
{
    auto rm = withCacheOf(100);
    std::vector<unsigned char> buf(R);
    TKLDNavigationInfo nav;
    nav.FirstPosition = true;
    // On an empty table the first step forward is already the end.
    EXPECT_EQ(read(rm, nav, grmNext, buf), grrEOF); // empty table

    for (int n = 0; n < 3; ++n)
        append(rm, n);
    struct Case {
        bool first, last;
        // Where a flag is set this is 9, outside the three records, so a result that used the id
        // in place of the flag would be wrong. A target of -1 means that no record is expected.
        std::int64_t from;
        TKLDGetRecordMode mode;
        TKLDGetRecordResult result;
        std::int64_t to;
    };
    const Case cases[] = {
        {true, false, 9, grmNext, grrOK, 0},    {true, false, 9, grmPrior, grrBOF, -1},
        {false, true, 9, grmPrior, grrOK, 2},   {false, true, 9, grmNext, grrEOF, -1},
        {false, false, 1, grmNext, grrOK, 2},   {false, false, 2, grmNext, grrEOF, -1},
        {false, false, 1, grmPrior, grrOK, 0},  {false, false, 0, grmPrior, grrBOF, -1},
        {false, false, 2, grmCurrent, grrOK, 2}, {false, false, 3, grmCurrent, grrError, -1},
    };
    for (const Case &c : cases) {
        nav = {};
        nav.FirstPosition = c.first;
        nav.LastPosition = c.last;
        nav.RecordID = TKLDTemporaryRecordManager::RecordIDOf(c.from);
        EXPECT_EQ(read(rm, nav, c.mode, buf), c.result) << c.from << " mode " << int(c.mode);
        if (c.to >= 0) {
            EXPECT_EQ(TKLDTemporaryRecordManager::RecordNoOf(nav.RecordID), c.to);
            EXPECT_EQ(buf, recordOf(c.to));
            // Once a record is found its id is the position, so both flags must be cleared or the
            // next step would start from an end again.
            EXPECT_FALSE(nav.FirstPosition || nav.LastPosition);
        }
    }
    // Record ids count from 0 but the record number from 1, so id 2 is number 3. An id past the
    // last record gives -1.
    EXPECT_EQ(rm.GetApproximateRecNo(0, TKLDTemporaryRecordManager::RecordIDOf(2)), 3);
    EXPECT_EQ(rm.GetApproximateRecNo(0, TKLDTemporaryRecordManager::RecordIDOf(3)), -1);
}

TEST(TemporaryRecordManager, RecordNumbersUseFortyEightBits)
{
    // The low 32 bits go to the page number and the next 16 to the item number. The low part has
    // its top bit set, so a sign carried over into the upper bits would break the way back.
    const std::int64_t n = (std::int64_t{0x1234} << 32) | 0x89ABCDEF;
    const TKLDPageItemID id = TKLDTemporaryRecordManager::RecordIDOf(n);
    EXPECT_EQ(static_cast<std::uint32_t>(id.PageNo), 0x89ABCDEFu);
    EXPECT_EQ(id.PageItemNo, 0x1234);
    EXPECT_EQ(TKLDTemporaryRecordManager::RecordNoOf(id), n);
    auto rm = withCacheOf(1);
    // The item number holds the upper bits and must weigh more than the page number, or the order
    // would be wrong here.
    EXPECT_EQ(rm.CompareRecordID(id, TKLDTemporaryRecordManager::RecordIDOf(5)), 1);
    EXPECT_EQ(rm.CompareRecordID(TKLDTemporaryRecordManager::RecordIDOf(5), id), -1);
    EXPECT_EQ(rm.CompareRecordID(id, id), 0);
}

TEST(TemporaryRecordManager, UpdateDeleteRefusedAndEmptyDropsTheFile)
{
    auto rm = withCacheOf(1);
    for (int n = 0; n < 3; ++n)
        append(rm, n);
    TKLDPageItemID id = TKLDTemporaryRecordManager::RecordIDOf(1);
    auto r = recordOf(9);
    // Refused with false and no exception; the record count below stays at 3.
    EXPECT_FALSE(rm.UpdateRecord(0, r.data(), id));
    EXPECT_FALSE(rm.DeleteRecord(0, id));
    EXPECT_EQ(rm.RecordCount(), 3);

    EXPECT_NE(rm.TempPageFile(), nullptr);
    rm.Empty(0);
    EXPECT_EQ(rm.TempPageFile(), nullptr);
    EXPECT_EQ(rm.RecordCount(), 0);
    append(rm, 0); // numbering starts again
    append(rm, 1);

    try {
        // A record size of 0 is rejected by the constructor, so no object exists afterwards.
        TKLDTemporaryRecordManager bad(0, 10, 4, false);
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, kErrInvalidRecordSizeInTemporaryRecordManager.Code);
    }
}

TEST(TemporaryRecordManager, EmptyKeepsOnlyTheFirstBlockForTheNextRows)
{
    TKLDTemporaryRecordManager rm(R, 10, 4, true, 0);
    // Measured after construction, so the differences below come from the blocks taken for
    // records. The memory manager's total covers other users too, which is why only differences
    // are compared.
    const std::int64_t before = MemoryManager().TotalMemAllocated();
    append(rm, 0);
    const std::int64_t oneRow = MemoryManager().TotalMemAllocated() - before;
    EXPECT_LE(oneRow, 4096); // a one-row result takes no full block
    rm.Empty(0);
    EXPECT_EQ(MemoryManager().TotalMemAllocated() - before, oneRow); // kept
    append(rm, 0);
    EXPECT_EQ(MemoryManager().TotalMemAllocated() - before, oneRow); // and used again

    // Growing the first block and adding full ones keeps every record.
    rm.Empty(0);
    // These rows need 12000 * 12 = 144000 bytes, more than twice the 64 KB allowed after Empty, so
    // memory really has to be given back.
    constexpr int kMany = 12000;
    for (int n = 0; n < kMany; ++n)
        append(rm, n);
    std::vector<unsigned char> buf(R);
    TKLDNavigationInfo nav;
    nav.FirstPosition = true;
    for (int n = 0; n < kMany; ++n) {
        ASSERT_EQ(read(rm, nav, grmNext, buf), grrOK);
        ASSERT_EQ(buf, recordOf(n)) << n;
    }
    EXPECT_EQ(read(rm, nav, grmNext, buf), grrEOF);

    // Emptied, it keeps one block at most, and only the new rows read back.
    rm.Empty(0);
    EXPECT_LE(MemoryManager().TotalMemAllocated() - before, 64 * 1024);
    // The kept block may still hold bytes of old rows, so the reading below must stop after the
    // two new ones.
    for (int n = 0; n < 2; ++n)
        append(rm, n);
    nav = {};
    nav.FirstPosition = true;
    for (int n = 0; n < 2; ++n) {
        ASSERT_EQ(read(rm, nav, grmNext, buf), grrOK);
        EXPECT_EQ(buf, recordOf(n));
    }
    EXPECT_EQ(read(rm, nav, grmNext, buf), grrEOF);
}
