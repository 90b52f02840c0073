/*
 * Checks files that live in chains of database pages, by calling their handles and then reading
 * the raw database file. Transacted files are written through a page manager and reach the disk
 * with ApplyChanges, so that call precedes each look at the raw bytes; direct-access files show up
 * there at once and also offer byte locks. Content starts at byte 50 of a file's first page, after
 * a 40-byte page header and a 10-byte file header, and at byte 40 of later pages. The last test
 * covers the directory that records where such files start.
 */
#include "db/storage/disk/internal_file.h"
#include "db/storage/disk/system_directory.h"
#include "db/storage/pages/page.h"

#include "db/storage/disk/disk_test_support.h"

#include <numeric>

namespace {

using namespace disktest;

constexpr std::int32_t S = -2;

std::vector<std::uint8_t> Pattern(std::size_t n)
{
    std::vector<std::uint8_t> v(n);
    // The i * 7 part alone repeats every 256 bytes; i / 251 shifts it, so misplaced blocks show.
    // Byte 0 is 0, byte 256 is 1 and byte 4096 is 16.
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return v;
}

// The page numbers of a chain, read from the file.
std::vector<std::int32_t> Chain(const std::string &file, std::int32_t first)
{
    auto b = FileBytes(file);
    std::vector<std::int32_t> pages;
    // Bytes 10 to 13 of a page hold the number of the next one, and -1 ends the chain. Only
    // applied changes are seen, as the pages come from the file.
    for (std::int32_t no = first; no != -1; no = At<std::int32_t>(b, PageByte(no, 10)))
        pages.push_back(no);
    return pages;
}

class InternalFileTest : public TempFolder {};

TEST_F(InternalFileTest, TransactedContentSpansPagesAndSurvivesReopening)
{
    auto data = Pattern(5000);
    std::int32_t start;
    {
        TKLDDiskPageManager m;
        Create(m);
        TKLDInternalDBTransactedAccessFile f(&m, ptTableList);
        f.CreateFile(S);
        start = f.StartPageNo();
        EXPECT_EQ(f.GetSize(S), 0) << "created, never written";
        m.ApplyChanges(S);
        EXPECT_EQ(Chain(FName, start).size(), 1u);

        f.WriteFile(S, data.data(), 5000, 0, 0);
        m.ApplyChanges(S);
    }
    auto b = FileBytes(FName);
    auto chain = Chain(FName, start);
    // The first page takes 4096 - 50 = 4046 bytes and the remaining 954 go to a second, whose last
    // used byte is 40 + 953 = 993.
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(At<std::int32_t>(b, PageByte(start, 41)), 5000) << "stored Size";
    EXPECT_EQ(b[PageByte(start, 50)], data[0]);
    EXPECT_EQ(b[PageByte(start, 4095)], data[4045]) << "4046 bytes on the first page";
    EXPECT_EQ(b[PageByte(chain[1], 40)], data[4046]);
    EXPECT_EQ(b[PageByte(chain[1], 40 + 953)], data[4999]) << "954 on the second";

    // The first manager is gone by now, so the content has to come from the file and not from its
    // memory.
    TKLDDiskPageManager m;
    Open(m);
    TKLDInternalDBTransactedAccessFile f(&m, ptTableList);
    f.OpenFile(start);
    std::vector<std::uint8_t> back(5000);
    f.ReadFile(S, back.data(), 5000, true);
    EXPECT_EQ(back, data);
    // Asking for one byte more than is stored raises an error instead of giving a short read.
    EXPECT_EQ(NativeErrorOf([&] { f.ReadFile(S, back.data(), 5001, true); }), kErrTransactedFileReadShort.Code);
}

TEST_F(InternalFileTest, ShrinkReleasesTheTailAndGrowthReusesIt)
{
    TKLDDiskPageManager m;
    Create(m);
    TKLDInternalDBTransactedAccessFile f(&m, ptTableMostUpdated);
    f.CreateFile(S);
    auto big = Pattern(12000);
    f.WriteFile(S, big.data(), 12000, 0, 0);
    m.ApplyChanges(S);
    auto longChain = Chain(FName, f.StartPageNo());
    // 4046 + 4056 + 3898 = 12000, hence three pages.
    ASSERT_EQ(longChain.size(), 3u);
    const std::int32_t lastUsed = m.DBHeader().LastUsedPageNo;

    // A write replaces the whole content, so 100 bytes need just the first page and the other two
    // are released.
    f.WriteFile(S, big.data(), 100, 0, 0);
    m.ApplyChanges(S);
    EXPECT_EQ(Chain(FName, f.StartPageNo()).size(), 1u);
    auto b = FileBytes(FName);
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_EQ(At<std::int32_t>(b, PageByte(longChain[i], 4)), 0x7FFFFFFF) << "released page " << longChain[i];

    // Growing again takes the released pages, not new ones.
    f.WriteFile(S, big.data(), 12000, 0, 0);
    m.ApplyChanges(S);
    // Comparing whole chains also fixes the order in which released pages are taken again.
    EXPECT_EQ(Chain(FName, f.StartPageNo()), longChain);
    // The unary plus passes a copy of the value, because EXPECT_EQ would otherwise bind a
    // reference to the header field.
    EXPECT_EQ(+m.DBHeader().LastUsedPageNo, lastUsed);
    std::vector<std::uint8_t> back(12000);
    f.ReadFile(S, back.data(), 12000, true);
    EXPECT_EQ(back, big);

    f.DeleteFile(S, -1);
    m.ApplyChanges(S);
    b = FileBytes(FName);
    for (std::int32_t no : longChain)
        EXPECT_EQ(At<std::int32_t>(b, PageByte(no, 4)), 0x7FFFFFFF) << "deleted page " << no;
    // Deleting also closes the handle, so later calls on it are refused.
    EXPECT_EQ(NativeErrorOf([&] { f.GetSize(S); }), kErrTransactedFileClosed.Code);
}

TEST_F(InternalFileTest, CompressedContentIsStoredSmallerAndReadBack)
{
    TKLDDiskPageManager m;
    Create(m);
    TKLDInternalDBTransactedAccessFile f(&m, ptTableMetaData);
    f.CreateFile(S);
    std::vector<std::uint8_t> data(20000);
    // The values wrap at 256, giving a short repeating pattern that compresses well. Uncompressed,
    // 20000 bytes would need five pages; under 4000 they fit on one.
    std::iota(data.begin(), data.end(), 0);
    f.WriteFile(S, data.data(), 20000, 1, 1);
    std::int32_t size, decompressed;
    std::uint8_t algorithm;
    bool changed;
    f.GetFileSize(S, size, decompressed, algorithm, changed, true);
    EXPECT_LT(size, 4000);
    EXPECT_EQ(decompressed, 20000);
    EXPECT_EQ(algorithm, 1);
    m.ApplyChanges(S);
    EXPECT_EQ(Chain(FName, f.StartPageNo()).size(), 1u);

    std::vector<std::uint8_t> back(20000);
    f.ReadFile(S, back.data(), 20000, true);
    EXPECT_EQ(back, data);

    // A content that no longer inflates is reported, not returned.
    TKLDPage *p = m.GetPage(S, f.StartPageNo(), ptTableMetaData, false);
    // The file header fills the first 10 bytes of the page data, so this overwrites content bytes
    // 2 to 41 and leaves sizes and algorithm intact. The error can then come only from
    // decompression.
    std::memset(p->PageData() + 12, 0xEE, 40);
    p->IsDirty = true;
    m.PutPage(p);
    EXPECT_EQ(NativeErrorOf([&] { f.ReadFile(S, back.data(), 20000, true); }), kErrTableFileDecompressionError.Code);
    // Drops the damaged page, which was changed in the manager but never applied.
    m.CancelChanges(S);
}

// Readers size their buffers by the header: one that claims more than the
// database file holds, or an uncompressed length other than its size, is
// refused before anything is allocated.
TEST_F(InternalFileTest, DamagedHeaderSizesAreRefused)
{
    TKLDDiskPageManager m;
    Create(m);
    TKLDInternalDBTransactedAccessFile f(&m, ptTableList);
    f.CreateFile(S);
    auto data = Pattern(100);
    f.WriteFile(S, data.data(), 100, 0, 0);
    m.ApplyChanges(S);
    struct Header {
        std::int32_t size, decompressed;
        std::uint8_t algorithm;
    };
    // In turn: sizes beyond the file, an uncompressed length that differs from the size, negative
    // sizes, a negative length with compression, and an unknown algorithm with otherwise matching
    // sizes.
    for (const Header &h : {Header{0x40000000, 0x40000000, 0}, Header{100, 0x40000000, 0},
                            Header{-1, -1, 0}, Header{100, -5, 1}, Header{100, 100, 9}}) {
        SCOPED_TRACE(h.size);
        TKLDPage *p = m.GetPage(S, f.StartPageNo(), ptTableList, false);
        // The header holds the size at 1, the decompressed size at 5 and the algorithm at 9.
        std::memcpy(p->PageData() + 1, &h.size, 4);
        std::memcpy(p->PageData() + 5, &h.decompressed, 4);
        p->PageData()[9] = h.algorithm;
        p->IsDirty = true;
        m.PutPage(p);
        EXPECT_EQ(NativeErrorOf([&] { f.GetSize(S); }), kErrDamagedInternalFileHeader.Code);
        // Brings back the stored header, so each case starts from a good one and the final read
        // still finds the original 100 bytes.
        m.CancelChanges(S);
    }
    std::vector<std::uint8_t> back(100);
    f.ReadFile(S, back.data(), 100, true);
    EXPECT_EQ(back, data);
}

TEST_F(InternalFileTest, InitFileHeaderEmptiesADamagedFile)
{
    TKLDDiskPageManager m;
    Create(m);
    TKLDInternalDBTransactedAccessFile f(&m, ptTableMostUpdated);
    // Before CreateFile the handle has no first page whose header could be reset.
    EXPECT_EQ(NativeErrorOf([&] { f.InitFileHeader(S); }), kErrInvalidPageNumberInInitFileHeader.Code);
    f.CreateFile(S);
    auto data = Pattern(9000);
    f.WriteFile(S, data.data(), 9000, 0, 0);
    m.ApplyChanges(S);

    // The 9000 bytes took three pages. After the reset, the 10-byte write must leave a chain of
    // one, with no trace of the old length.
    f.InitFileHeader(S);
    f.WriteFile(S, data.data(), 10, 0, 0);
    m.ApplyChanges(S);
    EXPECT_EQ(f.GetSize(S), 10);
    EXPECT_EQ(Chain(FName, f.StartPageNo()).size(), 1u);
}

TEST_F(InternalFileTest, DirectAccessBytesLieWhereTheLayoutSays)
{
    std::int32_t start;
    {
        TKLDDiskPageManager created;
        Create(created);
        TKLDInternalDBDirectAccessFile f(&created, ptActiveSessionList);
        // A direct file gets its full size when created; 6000 bytes are 4046 on the first page and
        // 1954 on the second.
        f.CreateFile(6000);
        start = f.StartPageNo();
        created.ApplyChanges(S);
    }
    TKLDDiskPageManager m;
    Open(m);
    TKLDInternalDBDirectAccessFile f(&m, ptActiveSessionList);
    f.OpenFile(start);
    EXPECT_EQ(f.GetSize(), 6000);
    auto chain = Chain(FName, start);
    ASSERT_EQ(chain.size(), 2u);

    const std::uint8_t two[2] = {0xA1, 0xB2};
    // The two bytes straddle the page boundary: 4045 is the last content byte of the first page,
    // 4046 the first of the second.
    f.WriteBuffer(two, 2, 4045);
    auto b = FileBytes(FName);
    EXPECT_EQ(b[PageByte(chain[0], 4095)], 0xA1) << "byte 4045";
    EXPECT_EQ(b[PageByte(chain[1], 40)], 0xB2) << "byte 4046";
    std::uint8_t back[2] = {};
    f.ReadBuffer(back, 2, 4045);
    EXPECT_EQ(back[1], 0xB2);

    // Writing never extends the file: 5999 + 2 = 6001 passes the end at 6000.
    EXPECT_EQ(NativeErrorOf([&] { f.WriteBuffer(two, 2, 5999); }), kErrCannotWriteAfterEnd.Code);
    EXPECT_EQ(NativeErrorOf([&] { f.ReadBuffer(back, 1, 6001); }), kErrSeekPastEnd.Code);

    // Another handle on the file holds content byte 4100; a region test from
    // the first page finds it on the second, and only there.
    TKLDDiskPageManager other;
    Open(other);
    TKLDInternalDBDirectAccessFile o(&other, ptActiveSessionList);
    o.OpenFile(start);
    ASSERT_TRUE(o.LockByte(4100));
    // 101 bytes from 4000 reach 4100, while 100 bytes stop at 4099. An empty region is never
    // locked.
    EXPECT_TRUE(f.IsRegionLocked(4000, 101));
    EXPECT_FALSE(f.IsRegionLocked(4000, 100));
    EXPECT_FALSE(f.IsRegionLocked(4100, 0));
    EXPECT_TRUE(f.IsByteLocked(4100));
    EXPECT_FALSE(f.LockByte(4100));
    // A region over both pages, refused on the second, keeps nothing of the
    // first; once free it is taken whole and given back whole.
    EXPECT_FALSE(f.LockRegion(4000, 200));
    ASSERT_TRUE(o.LockRegion(4000, 100)) << "nothing left taken";
    EXPECT_TRUE(o.UnlockRegion(4000, 100));
    EXPECT_TRUE(o.UnlockByte(4100));
    ASSERT_TRUE(f.LockRegion(4000, 200));
    EXPECT_TRUE(o.IsByteLocked(4000));
    EXPECT_TRUE(o.IsByteLocked(4199));
    EXPECT_FALSE(o.IsByteLocked(4200));
    EXPECT_TRUE(f.UnlockRegion(4000, 200));
    // The range 3990 to 4289 extends past both ends of the released region, so a lock left on
    // either page would show.
    EXPECT_FALSE(o.IsRegionLocked(3990, 300));
    EXPECT_TRUE(f.LockByte(4100));

    f.CloseFile();
    EXPECT_EQ(NativeErrorOf([&] { f.LockByte(0); }), kErrDirectFileClosed.Code);
    // The same start page is refused for another page type, so a handle cannot open a different
    // kind of file.
    TKLDInternalDBDirectAccessFile wrong(&m, ptTableLocks);
    EXPECT_EQ(NativeErrorOf([&] { wrong.OpenFile(start); }), kErrInvalidPageTypeFound.Code);
}

TEST_F(InternalFileTest, SystemDirectoryMustStartOnPageTwo)
{
    TKLDDiskPageManager m;
    Create(m);
    {
        TKLDSystemDirectory dir(&m);
        dir.CreateDirectory();
        // The directory merely records a type and a first page; nothing here creates files on
        // pages 3 and 4.
        dir.CreateFile(dbftActiveSessionsList, 3);
        dir.CreateFile(dbftTablesList, 4);
        dir.SaveDirectory();
        m.ApplyChanges(S);
    }
    TKLDSystemDirectory loaded(&m);
    loaded.LoadDirectory();
    EXPECT_EQ(loaded.GetFileFirstPageNo(dbftTablesList), 4);
    EXPECT_EQ(loaded.GetFileFirstPageNo(dbftActiveSessionsList), 3);
    // A type with no entry gives -1, not an error.
    EXPECT_EQ(loaded.GetFileFirstPageNo(dbftUnknown), -1);
    TKLDSystemDirectory second(&m);
    // The first directory already occupies the required start page, so a second one cannot be
    // created. The cancel then discards what the refused attempt changed.
    EXPECT_EQ(NativeErrorOf([&] { second.CreateDirectory(); }), kErrErrorCreatingSystemDirectory.Code);
    m.CancelChanges(S);
}

} // namespace
