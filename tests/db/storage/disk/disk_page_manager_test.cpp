#include "db/storage/disk/disk_page_manager.h"
#include "db/storage/disk/header_lock.h"
#include "db/storage/common/exception.h"
#include "db/storage/compression/crc32.h"
#include "db/storage/disk/journal.h"
#include "support/engine_error.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

template <typename T> T at(const std::vector<std::uint8_t> &b, std::size_t offset)
{
    T v;
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

bool isDatabaseFd(int fd, const std::string &path)
{
    char link[4096];
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    return n > 0 && std::string(link, static_cast<std::size_t>(n)) == fs::absolute(path).string();
}

class DiskPageManagerTest : public ::testing::Test {
protected:
    void TearDown() override { platform::ClearFaultHooks(); }

    void Create(TKLDDiskPageManager &m, const std::string &password = "")
    {
        m.CreateAndOpenDatabase(FName, {password, craRijndael_128}, 4096, 8);
    }
    void Open(TKLDDiskPageManager &m, const std::string &password = "", bool multiUser = false)
    {
        TKLDPassword p{password, craBlowfish};
        bool readOnly = false, repair = false;
        m.OpenDatabase(FName, p, readOnly, repair, false, multiUser);
        FRepairNeeded = repair;
    }
    // Adds a page of type 10 whose data starts with Fill bytes, committed.
    std::int32_t AddCommitted(TKLDDiskPageManager &m, std::uint8_t fill, std::int32_t session = 1)
    {
        TKLDPage *p = m.AddPage(session, 10);
        std::memset(p->PageData(), fill, 64);
        std::int32_t no = p->PageNo;
        m.PutPage(p);
        m.ApplyChanges(session);
        return no;
    }
    // A new file with one committed page, as AddCommitted makes it.
    std::int32_t CreateWithPage(std::uint8_t fill)
    {
        TKLDDiskPageManager m;
        Create(m);
        return AddCommitted(m, fill);
    }
    void Change(TKLDDiskPageManager &m, std::int32_t no, std::uint8_t fill)
    {
        TKLDPage *p = m.GetPage(1, no, 10, false);
        std::memset(p->PageData(), fill, 64);
        p->IsDirty = true;
        m.PutPage(p);
    }
    // A commit of session 1 that takes a new page, or one that changes the
    // page kept and takes none.
    void CommitTakingOrChanging(TKLDDiskPageManager &m, bool takes, std::int32_t kept)
    {
        if (takes)
            AddCommitted(m, 0x33);
        else {
            Change(m, kept, 0x44);
            m.ApplyChanges(1);
        }
    }
    std::uint8_t FirstDataByte(TKLDDiskPageManager &m, std::int32_t no)
    {
        TKLDPage *p = m.GetPage(1, no, 10, false);
        std::uint8_t b = p->PageData()[0];
        m.PutPage(p);
        return b;
    }

    testsupport::TempFolder FFolder{"pages"};
    std::string FName = FFolder / "db.kld";
    bool FRepairNeeded = false;
};

TEST_F(DiskPageManagerTest, NewFileLayoutAndFirstAllocation)
{
    TKLDDiskPageManager m;
    Create(m);
    auto b = fileBytes(FName);
    ASSERT_EQ(b.size(), 380u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 16), "VURIVAZEVARAVAVO");
    EXPECT_EQ(at<std::int16_t>(b, 16), 76);
    EXPECT_EQ(at<double>(b, 18), 7.92);
    EXPECT_EQ(at<std::uint16_t>(b, 26), 4096);
    EXPECT_EQ(at<std::uint16_t>(b, 28), 8);
    EXPECT_EQ(at<std::int32_t>(b, 34), -1);
    EXPECT_EQ(b[42], 2);
    EXPECT_EQ(b[43], 0);
    EXPECT_EQ(at<std::int16_t>(b, 76), 280);
    for (std::size_t i = 78; i < 356; ++i)
        ASSERT_EQ(b[i], 0) << "crypto header byte " << i;
    EXPECT_EQ(at<std::int16_t>(b, 356), 20);
    EXPECT_EQ(at<std::int32_t>(b, 376), 0);

    std::int32_t no = AddCommitted(m, 0x3C);
    EXPECT_EQ(no, 2);
    b = fileBytes(FName);
    ASSERT_EQ(b.size(), 380u + 6 * 4096);
    EXPECT_EQ(at<std::int32_t>(b, 30), 6);
    EXPECT_EQ(at<std::int32_t>(b, 34), 2);
    EXPECT_EQ(at<std::int32_t>(b, 38), 1) << "one commit";
    const std::size_t pfs = 380, eam = 380 + 4096, page2 = 380 + 2 * 4096;
    EXPECT_EQ(std::string(b.begin() + page2, b.begin() + page2 + 4), "KLDP");
    EXPECT_EQ(at<std::uint16_t>(b, pfs + 8), 3);
    EXPECT_EQ(b[pfs + 40], 0x07);
    EXPECT_EQ(at<std::uint16_t>(b, eam + 8), 2);
    EXPECT_EQ(b[eam + 40] & 3, 1);
    EXPECT_EQ(b[page2 + 40], 0x3C);
    EXPECT_EQ(m.GetNextObjectID(0, 0), 1);
    EXPECT_EQ(m.GetNextObjectID(0, 0), 2);

    for (std::int32_t system : {0, 1}) {
        EXPECT_EQ(NativeErrorOf([&] { m.GetPage(1, system, 3, false); }), kErrCannotDeleteMapPage.Code);
        EXPECT_EQ(NativeErrorOf([&] { m.RemovePage(1, system); }), kErrCannotDeleteMapPage.Code);
    }
    m.CloseDatabase();
    TKLDDiskPageManager again;
    Open(again);
    EXPECT_FALSE(FRepairNeeded);
    EXPECT_EQ(FirstDataByte(again, 2), 0x3C);
    EXPECT_EQ(again.GetPageCount(), 6);
}

TEST_F(DiskPageManagerTest, GrowthFreeingAndShrinking)
{
    TKLDDiskPageManager m;
    Create(m);
    std::int32_t total = 0, last = 0;
    while (total < 150) {
        last = AddCommitted(m, 1);
        std::int32_t now = m.DBHeader().TotalPageCount;
        if (now != total && total > 0) {
            EXPECT_EQ(now - total, std::max(total / 10, 8)) << "growing from " << total;
        }
        total = now;
    }
    TKLDDatabaseFreeSpaceManager &fsm = *m.FreeSpaceManager();
    EXPECT_EQ(NativeErrorOf([&] { fsm.FreePage(total); }), kErrPageNotAddressableInSetPageBit.Code);
    fsm.FreePage(last);
    EXPECT_EQ(+m.DBHeader().LastUsedPageNo, last - 1);
    EXPECT_EQ(NativeErrorOf([&] { fsm.FreePage(last); }), kErrPageAlreadyFree.Code);

    // Release pages from the top through a session until a whole step of
    // unused pages lies at the end: the file is cut by that step.
    std::int32_t step = std::max(total / 10, 8);
    for (std::int32_t no = last - 1; m.DBHeader().TotalPageCount == total; --no) {
        m.RemovePage(1, no);
        m.ApplyChanges(1);
    }
    EXPECT_EQ(+m.DBHeader().TotalPageCount, total - step);
    EXPECT_EQ(fs::file_size(FName), 380u + static_cast<std::uint64_t>(total - step) * 4096);
}

// The header's last used page is the highest page taken, whichever way the
// pages are taken and given back: the free-space map keeps it rather than
// recounting it at each release.
TEST_F(DiskPageManagerTest, TheLastUsedPageFollowsThePagesTaken)
{
    TKLDDiskPageManager m;
    Create(m);
    TKLDDatabaseFreeSpaceManager &fsm = *m.FreeSpaceManager();
    std::set<std::int32_t> taken;
    auto highest = [&] { return taken.empty() ? -1 : *taken.rbegin(); };
    for (int i = 0; i < 60; ++i)
        taken.insert(fsm.GetPage());
    ASSERT_EQ(+m.DBHeader().LastUsedPageNo, highest());
    auto release = [&](std::int32_t no) {
        fsm.FreePage(no);
        taken.erase(no);
    };
    const std::int32_t first = *taken.begin(), top = highest();
    struct Step {
        const char *What;
        std::int32_t Page;
    };
    for (const Step &s : {Step{"below, in the middle", first + 20}, Step{"below, the first page", first},
                          Step{"just below the last", top - 1}, Step{"the last, a hole below it", top},
                          Step{"the last again", top - 2}}) {
        release(s.Page);
        EXPECT_EQ(+m.DBHeader().LastUsedPageNo, highest()) << s.What;
    }
    EXPECT_EQ(NativeErrorOf([&] { fsm.FreePage(top); }), kErrPageAlreadyFree.Code) << "above the last: already free";
    EXPECT_EQ(+m.DBHeader().LastUsedPageNo, highest());
    const std::int32_t refilled = fsm.GetPage();
    EXPECT_LT(refilled, highest()) << "a hole is taken first";
    taken.insert(refilled);
    EXPECT_EQ(+m.DBHeader().LastUsedPageNo, highest());

    // Through a session: pages added then rolled back, a release rolled
    // back, a release committed.
    for (int i = 0; i < 5; ++i)
        m.PutPage(m.AddPage(1, 10));
    m.CancelChanges(1);
    EXPECT_EQ(+m.DBHeader().LastUsedPageNo, highest()) << "added pages rolled back";
    m.RemovePage(1, highest());
    m.CancelChanges(1);
    EXPECT_EQ(+m.DBHeader().LastUsedPageNo, highest()) << "a release rolled back";
    const std::int32_t added = AddCommitted(m, 1);
    taken.insert(added);
    m.RemovePage(1, first + 10);
    m.ApplyChanges(1);
    taken.erase(first + 10);
    EXPECT_EQ(+m.DBHeader().LastUsedPageNo, highest());
    m.RemovePage(1, added);
    m.ApplyChanges(1);
    taken.erase(added);
    EXPECT_EQ(+m.DBHeader().LastUsedPageNo, highest()) << "the last committed away";
    m.CloseDatabase();

    TKLDDiskPageManager again;
    Open(again);
    EXPECT_EQ(+again.DBHeader().LastUsedPageNo, highest()) << "reopened";
    for (std::int32_t no = 0; no < again.DBHeader().TotalPageCount; ++no)
        if (!again.FreeSpaceManager()->IsSystemPage(no)) {
            EXPECT_EQ(again.FreeSpaceManager()->GetPageUsageFromPFS(no), taken.count(no) == 1) << no;
        }
    again.FreeSpaceManager()->FreePage(highest());
    taken.erase(highest());
    EXPECT_EQ(+again.DBHeader().LastUsedPageNo, highest());
}

TEST_F(DiskPageManagerTest, EmptyCommitsTouchNothingAndRollbacksGiveNumbersBack)
{
    std::int32_t no;
    {
        TKLDDiskPageManager created;
        Create(created);
        no = AddCommitted(created, 1);
    }
    TKLDDiskPageManager m;
    Open(m);
    TKLDDatabaseFile other;
    other.OpenFile(FName, amReadWrite, smShareDenyNone);
    ASSERT_TRUE(other.LockByte(360)) << "the header lock held elsewhere";
    std::atomic<int> writes{0};
    platform::SetFaultHooks({[&](int, std::int64_t, std::int64_t count) {
                                 ++writes;
                                 return count;
                             },
                             {}});
    m.ApplyChanges(1);
    m.PutPage(m.GetPage(1, no, 10, false));
    m.ApplyChanges(1);
    EXPECT_EQ(writes, 0);
    platform::ClearFaultHooks();
    other.UnlockByte(360);

    TKLDPage *held = m.GetPage(1, no, 10, false);
    EXPECT_EQ(NativeErrorOf([&] { m.GetPage(2, no, 10, false); }), kErrPageUsedOtherSession.Code);
    m.PutPage(held);

    TKLDPage *added = m.AddPage(1, 10);
    std::int32_t addedNo = added->PageNo;
    m.PutPage(added);
    m.CancelChanges(1);
    EXPECT_EQ(m.SharedPages().Find(addedNo), nullptr);
    EXPECT_EQ(m.SessionInfo(1)->DirtyPages.Count(), 0);
    EXPECT_FALSE(m.FreeSpaceManager()->GetPageUsageFromPFS(addedNo)) << "the number went back";
}

TEST_F(DiskPageManagerTest, PasswordsAndEncipheredPages)
{
    {
        TKLDDiskPageManager m;
        Create(m, "s3cret");
        AddCommitted(m, 0x3C);
    }
    auto b = fileBytes(FName);
    EXPECT_EQ(b[43], 0xFF);
    EXPECT_NE(at<std::uint32_t>(b, 76 + 260), 0u);
    const std::size_t page2 = 380 + 2 * 4096;
    EXPECT_NE(b[page2 + 40], 0x3C) << "page data is stored enciphered";
    EXPECT_EQ(b[380 + 40], 0x07) << "PFS pages are stored plain";

    for (const char *wrong : {"wrong", ""}) {
        TKLDDiskPageManager m;
        EXPECT_EQ(NativeErrorOf([&] { Open(m, wrong); }), kErrCannotOpenDatabase.Code) << wrong;
        EXPECT_FALSE(m.IsOpened());
    }
    TKLDDiskPageManager m;
    TKLDPassword p{"s3cret", craBlowfish};
    bool readOnly = false, repair = false, multi = false;
    m.OpenDatabase(FName, p, readOnly, repair, false, multi);
    EXPECT_EQ(p.CryptoAlgorithm, craRijndael_128) << "the stored algorithm wins";
    TKLDPage *page = m.GetPage(1, 2, 10, false);
    EXPECT_EQ(page->PageData()[0], 0x3C);
    m.PutPage(page);
}

TEST_F(DiskPageManagerTest, DamagedAndPrefixedFiles)
{
    auto write = [&](const std::vector<std::uint8_t> &bytes) {
        std::ofstream(FName, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    for (std::size_t size : {0u, 91u, 5000u}) {
        write(std::vector<std::uint8_t>(size, 0x41));
        TKLDDiskPageManager m;
        EXPECT_EQ(NativeErrorOf([&] { Open(m); }), kErrInvalidFileFormat.Code) << size;
    }

    // Page and extent sizes whose extent map would address page numbers
    // beyond 32 bits, asked for or read from a damaged header.
    {
        TKLDDiskPageManager m;
        EXPECT_EQ(NativeErrorOf([&] { m.CreateAndOpenDatabase(FName, {"", craRijndael_128}, 65535, 65535); }),
                  kErrInvalidDatabaseFormat.Code);
        Create(m);
    }
    auto header = fileBytes(FName);
    const std::uint16_t big[2] = {65462, 65535}; // PageSize, PageCountInExtent at 26
    std::memcpy(header.data() + 26, big, 4);
    write(header);
    {
        TKLDDiskPageManager m;
        EXPECT_EQ(NativeErrorOf([&] { Open(m); }), kErrInvalidDatabaseFormat.Code);
    }

    {
        TKLDDiskPageManager m;
        Create(m);
        AddCommitted(m, 0x5E);
    }
    auto db = fileBytes(FName);
    std::vector<std::uint8_t> prefixed(1048576, 0x90);
    prefixed.insert(prefixed.end(), db.begin(), db.end());
    write(prefixed);
    TKLDDiskPageManager m;
    Open(m);
    EXPECT_EQ(m.DatabaseStart(), 1048576);
    EXPECT_EQ(FirstDataByte(m, 2), 0x5E);
    AddCommitted(m, 0x11);
    EXPECT_EQ(fileBytes(FName)[1048576 + 380 + 3 * 4096 + 40], 0x11);
    m.CloseDatabase();

    // A commit left half-done by the old format's rules, and an old version.
    for (std::size_t offset : {42u, 18u}) {
        auto bytes = fileBytes(FName);
        if (offset == 42)
            bytes[1048576 + 42] = 1;
        else {
            double old = 2.5;
            std::memcpy(bytes.data() + 1048576 + 18, &old, 8);
        }
        write(bytes);
        TKLDDiskPageManager r;
        Open(r);
        EXPECT_TRUE(FRepairNeeded) << offset;
    }
}

TEST_F(DiskPageManagerTest, SharedFilesSeeEachOthersCommits)
{
    std::int32_t no;
    {
        TKLDDiskPageManager m;
        Create(m);
        no = AddCommitted(m, 1);
    }
    TKLDDiskPageManager a, b;
    Open(a, "", true);
    Open(b, "", true);
    EXPECT_EQ(FirstDataByte(a, no), 1);
    Change(b, no, 2);
    b.ApplyChanges(1);
    TKLDPage *cached = a.GetPage(1, no, 10, false);
    EXPECT_EQ(cached->PageData()[0], 1) << "without synchronising the cached image is used";
    a.PutPage(cached);
    TKLDPage *fresh = a.GetPage(1, no, 10, true);
    EXPECT_EQ(fresh->PageData()[0], 2) << "the stored state moved: the page is read again";
    a.PutPage(fresh);

    TKLDDiskPageManager single;
    TKLDPassword p;
    bool readOnly = false, repair = false, multi = false;
    single.OpenDatabase(FName, p, readOnly, repair, false, multi);
    EXPECT_TRUE(readOnly) << "a single-user open of a file open elsewhere reads only";
    std::int32_t id1 = single.GetNextObjectID(0, 0), id2 = single.GetNextObjectID(0, 0);
    EXPECT_GE(id1, 1);
    EXPECT_GE(id2, 1);
    EXPECT_EQ(a.GetNextObjectID(0, 0), 1) << "a read-only file keeps its stored id";
    EXPECT_NE(NativeErrorOf([&] {
                  TKLDDiskPageManager exclusive;
                  Create(exclusive);
              }),
              0)
        << "a file open elsewhere is never replaced";
    EXPECT_EQ(FirstDataByte(a, no), 2);
}

// The header and object-id locks are held for the guard's scope, and only
// once taken; the header lock nests, so an inner guard leaves it held.
TEST_F(DiskPageManagerTest, AHeaderLockGuardHoldsItsByteForItsScope)
{
    {
        TKLDDiskPageManager m;
        Create(m);
    }
    TKLDDiskPageManager a, b;
    Open(a, "", true);
    Open(b, "", true);
    const struct {
        TKLDHeaderLock::TByte Byte;
        bool (TKLDDiskPageManager::*Lock)();
        bool (TKLDDiskPageManager::*Unlock)();
    } cases[] = {
        {TKLDHeaderLock::DBHeader, &TKLDDiskPageManager::LockDBHeader, &TKLDDiskPageManager::UnlockDBHeader},
        {TKLDHeaderLock::LastObjectID, &TKLDDiskPageManager::LockLastObjectID,
         &TKLDDiskPageManager::UnlockLastObjectID},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Byte);
        {
            TKLDHeaderLock outer(a, c.Byte);
            ASSERT_TRUE(outer.Take());
            if (c.Byte == TKLDHeaderLock::DBHeader) {
                TKLDHeaderLock inner(a, c.Byte);
                EXPECT_TRUE(inner.TryTake());
            }
            EXPECT_FALSE((b.*c.Lock)()) << "held while the guard lives";
        }
        ASSERT_TRUE((b.*c.Lock)()) << "released when its scope ends";
        {
            TKLDHeaderLock refused(a, c.Byte);
            EXPECT_FALSE(refused.TryTake());
        }
        EXPECT_TRUE((b.*c.Unlock)());
    }
}

// A journal left by an earlier version after a crash, in its own layout
// (32-byte header, no entry count), is still rolled back.
TEST_F(DiskPageManagerTest, AJournalOfTheEarlierLayoutIsRolledBack)
{
    std::int32_t no = 0;
    {
        TKLDDiskPageManager m;
        Create(m);
        no = AddCommitted(m, 0x11);
    }
    const auto before = fileBytes(FName);
    {
        TKLDDiskPageManager m;
        Open(m);
        Change(m, no, 0x22);
        m.ApplyChanges(1);
    }
    const auto after = fileBytes(FName);
    ASSERT_EQ(after.size(), before.size());
    auto put = [](std::vector<std::uint8_t> &out, const void *p, std::size_t n) {
        out.insert(out.end(), static_cast<const std::uint8_t *>(p), static_cast<const std::uint8_t *>(p) + n);
    };
    std::vector<std::uint8_t> journal;
    const std::int64_t headerOffset = 0, length = static_cast<std::int64_t>(after.size());
    const std::int32_t state = at<std::int32_t>(after, 38);
    put(journal, "KLDJRNL1", 8);
    put(journal, &headerOffset, 8);
    put(journal, &length, 8);
    put(journal, &state, 4);
    const std::uint32_t headerCrc = CalculateCRC32(TKLDCommitJournal::kJournalSeed, journal.data(), 28);
    put(journal, &headerCrc, 4);
    const std::int64_t offset = 380 + static_cast<std::int64_t>(no) * 4096;
    const std::uint32_t count = 4096;
    const std::size_t entry = journal.size();
    put(journal, "KLDE", 4);
    put(journal, &offset, 8);
    put(journal, &count, 4);
    put(journal, &count, 4); // the CRC, set below
    put(journal, before.data() + offset, count);
    std::uint32_t crc = CalculateCRC32(TKLDCommitJournal::kJournalSeed, journal.data() + entry + 4, 12);
    crc = CalculateCRC32(crc, journal.data() + entry + 20, count);
    std::memcpy(journal.data() + entry + 16, &crc, 4);
    {
        std::ofstream out(TKLDCommitJournal::JournalFileName(FName), std::ios::binary);
        out.write(reinterpret_cast<const char *>(journal.data()), static_cast<std::streamsize>(journal.size()));
    }
    TKLDDiskPageManager m;
    Open(m);
    EXPECT_EQ(FirstDataByte(m, no), 0x11);
    EXPECT_FALSE(fs::exists(m.JournalFileName()));
}

// Past the limit of changed pages, the pages a transaction adds are written
// early and dropped; a commit keeps them, a rollback gives them back.
TEST_F(DiskPageManagerTest, AddedPagesPastTheLimitLeaveMemory)
{
    const std::int32_t kept = CreateWithPage(0x11);
    for (bool commit : {false, true}) {
        std::vector<std::int32_t> pages;
        {
            TKLDDiskPageManager m;
            Open(m);
            m.SetDirtyPageLimit(8);
            std::size_t most = 0;
            for (int i = 0; i < 100; ++i) {
                TKLDPage *p = m.AddPage(1, 10);
                std::memset(p->PageData(), 0x20 + i, 64);
                p->IsDirty = true;
                pages.push_back(p->PageNo);
                m.PutPage(p);
                most = std::max<std::size_t>(most, static_cast<std::size_t>(m.SessionInfo(1)->DirtyPages.Count()));
            }
            EXPECT_LE(most, 9u);
            Change(m, pages[3], 0x99); // read back, changed again
            EXPECT_EQ(FirstDataByte(m, pages[50]), 0x20 + 50);
            if (commit)
                m.ApplyChanges(1);
            else
                m.CancelChanges(1);
        }
        TKLDDiskPageManager m;
        Open(m);
        EXPECT_EQ(FirstDataByte(m, kept), 0x11);
        if (commit) {
            for (int i = 0; i < 100; ++i)
                EXPECT_EQ(FirstDataByte(m, pages[static_cast<std::size_t>(i)]), i == 3 ? 0x99 : 0x20 + i);
        } else {
            for (std::int32_t no : pages)
                EXPECT_FALSE(m.FreeSpaceManager()->GetPageUsageFromPFS(no));
        }
    }
}

// A cache much smaller than the file: every pass reads the pages back, read
// ahead into buffers that pages leaving the cache gave up. Whatever buffer a
// page comes in, it holds the file's bytes, through commits between passes
// and reads out of order.
TEST_F(DiskPageManagerTest, PagesReadThroughASmallCacheHoldTheFileBytes)
{
    std::vector<std::int32_t> pages;
    {
        TKLDDiskPageManager m;
        Create(m);
        for (int i = 0; i < 60; ++i) {
            TKLDPage *p = m.AddPage(1, 10);
            for (std::int32_t b = 0; b < m.PageDataSize(); ++b)
                p->PageData()[b] = static_cast<std::uint8_t>(i * 7 + b);
            pages.push_back(p->PageNo);
            m.PutPage(p);
        }
        m.ApplyChanges(1);
    }
    TKLDDiskPageManager m;
    Open(m);
    m.SetCacheCapacity(8);
    std::vector<std::uint8_t> file;
    auto check = [&](std::int32_t no, const char *pass) {
        const std::size_t offset = 380 + static_cast<std::size_t>(no) * 4096;
        ASSERT_LE(offset + 4096, file.size());
        TKLDPage *p = m.GetPage(1, no, 10, false);
        const bool same = std::equal(p->PageBuffer, p->PageBuffer + 4096, file.begin() + offset);
        m.PutPage(p);
        EXPECT_TRUE(same) << pass << ", page " << no;
    };
    for (int pass = 0; pass < 4; ++pass) {
        file = fileBytes(FName);
        for (std::int32_t no : pages)
            check(no, "forward");
        for (std::size_t i = 0; i < pages.size(); i += 7)
            check(pages[pages.size() - 1 - i], "backward");
        Change(m, pages[static_cast<std::size_t>(pass * 13)], static_cast<std::uint8_t>(0xA0 + pass));
        m.ApplyChanges(1);
    }
    EXPECT_EQ(FirstDataByte(m, pages[39]), 0xA3);
}

// The cache is sized in bytes: a customer table of 1,200 pages of 4 KiB, past
// what a cache of 1000 pages keeps, is read from the file once, and the
// second pass finds every page cached even though the file changed behind
// the manager's back. A larger page size gives as many bytes in fewer pages.
TEST_F(DiskPageManagerTest, TheCacheKeepsACompanysTableBetweenPasses)
{
    constexpr int kPages = 1200;
    std::vector<std::int32_t> pages;
    {
        TKLDDiskPageManager m;
        Create(m);
        for (int i = 0; i < kPages; ++i) {
            TKLDPage *p = m.AddPage(1, 10);
            std::memset(p->PageData(), 0x20 + i % 64, 64);
            pages.push_back(p->PageNo);
            m.PutPage(p);
        }
        m.ApplyChanges(1);
    }
    TKLDDiskPageManager m;
    Open(m);
    for (std::int32_t no : pages)
        FirstDataByte(m, no);
    {
        std::fstream f(FName, std::ios::in | std::ios::out | std::ios::binary);
        for (std::int32_t no : pages) {
            f.seekp(380 + static_cast<std::streamoff>(no) * 4096 + KLDDiskPageHeaderSize);
            f.put(static_cast<char>(0xEE));
        }
    }
    for (int i = 0; i < kPages; ++i)
        ASSERT_EQ(FirstDataByte(m, pages[static_cast<std::size_t>(i)]), 0x20 + i % 64) << "page " << i;

    // Both sized from one reading of the free memory, which moves on a busy
    // machine; below the cache's own cap, the bytes agree to a large page.
    TKLDDiskPageManager small, large;
    large.CreateAndOpenDatabase(FFolder / "large.kld", {"", craRijndael_128}, 16384, 8);
    EXPECT_NEAR(large.CacheCapacity() * 16384.0, small.CacheCapacity() * 4096.0, 16384.0);
}

// Alone in the file, once a transaction has taken its first page, taking and
// giving back pages (the file growing and pages written early included) needs
// no header lock: a reader holding it does not hold the writer up, and finds
// the header and the committed pages as they were.
TEST_F(DiskPageManagerTest, AloneTakingPagesNeedsNoHeaderLock)
{
    const std::int32_t kept = CreateWithPage(0x11);
    for (bool commit : {false, true}) {
        std::vector<std::int32_t> pages;
        {
            TKLDDiskPageManager m;
            Open(m);
            m.SetDirtyPageLimit(8);
            TKLDPage *first = m.AddPage(1, 10);
            pages.push_back(first->PageNo);
            m.PutPage(first);
            const std::vector<std::uint8_t> before = fileBytes(FName);
            const std::size_t committedEnd = 380 + static_cast<std::size_t>(kept + 1) * 4096;
            const std::int32_t total = m.DBHeader().TotalPageCount;
            TKLDDatabaseFile reader;
            reader.OpenFile(FName, amReadOnly, smShareDenyNone);
            ASSERT_TRUE(reader.LockByte(360));
            for (int i = 0; i < 300; ++i) {
                TKLDPage *p = m.AddPage(1, 10);
                std::memset(p->PageData(), 0x20 + i % 200, 64);
                p->IsDirty = true;
                pages.push_back(p->PageNo);
                m.PutPage(p);
            }
            EXPECT_GT(+m.DBHeader().TotalPageCount, total) << "the file grew";
            if (!commit)
                m.CancelChanges(1);
            const std::vector<std::uint8_t> during = fileBytes(FName);
            ASSERT_GE(during.size(), committedEnd);
            EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(committedEnd),
                                   during.begin()))
                << "the header and the committed pages are untouched";
            reader.UnlockByte(360);
            if (commit)
                m.ApplyChanges(1);
        }
        TKLDDiskPageManager m;
        Open(m);
        EXPECT_EQ(FirstDataByte(m, kept), 0x11);
        for (std::size_t i = 1; i < pages.size(); ++i) {
            if (commit)
                EXPECT_EQ(FirstDataByte(m, pages[i]), static_cast<int>(0x20 + (i - 1) % 200));
            else
                EXPECT_FALSE(m.FreeSpaceManager()->GetPageUsageFromPFS(pages[i]));
        }
    }
}

// A commit cut off after writing half of its pages.
TEST_F(DiskPageManagerTest, ACommitCutOffLeavesTheFileAsBefore)
{
    for (bool transient : {false, true}) {
        std::vector<std::int32_t> pages;
        {
            TKLDDiskPageManager m;
            Create(m, transient ? "pw" : "");
            for (int i = 0; i < 8; ++i)
                pages.push_back(AddCommitted(m, static_cast<std::uint8_t>(i)));
        }
        auto before = fileBytes(FName);
        {
            TKLDDiskPageManager m;
            Open(m, transient ? "pw" : "");
            for (std::int32_t no : pages)
                Change(m, no, 0xEE);
            m.RemovePage(1, pages.back());
            // Let the header and half of the pages through, then fail the
            // database's writes: for good, or only the write and its retry.
            std::atomic<int> pageWrites{0};
            std::string name = FName;
            platform::SetFaultHooks({[&, name](int fd, std::int64_t, std::int64_t count) -> std::int64_t {
                                         if (!isDatabaseFd(fd, name) || count != 4096)
                                             return count;
                                         int n = ++pageWrites;
                                         return n <= 4 || (transient && n > 6) ? count : -1;
                                     },
                                     {}});
            EXPECT_NE(NativeErrorOf([&] { m.ApplyChanges(1); }), 0);
            platform::ClearFaultHooks();
            EXPECT_EQ(fileBytes(FName) != before, !transient) << "torn until rolled back";
            EXPECT_EQ(fs::exists(m.JournalFileName()), !transient)
                << "the journal stays only when the rollback could not write";
            m.CancelChanges(1);
        }
        TKLDDiskPageManager m;
        Open(m, transient ? "pw" : "");
        EXPECT_FALSE(FRepairNeeded);
        EXPECT_FALSE(fs::exists(m.JournalFileName()));
        m.CloseDatabase();
        EXPECT_EQ(fileBytes(FName), before) << (transient ? "rolled back at once" : "rolled back on reopening");
    }
}

// A commit that needs a new page, killed at each of its writes and flushes in
// turn: on reopening the file holds the whole commit or none of it, and the
// next commit works. With one writing process the file is then exactly as
// before; with several, the page the commit took may stay taken.
// The page the commit takes lies past the end of a full file, or among free
// pages inside it, which the commit writes without an image: undone, the
// file is as before but for that page's bytes, and the page is free.
TEST_F(DiskPageManagerTest, AKillAtAnyStepOfACommitLeavesItUndoneOrDone)
{
    for (int committed : {4, 5}) {
        {
            TKLDDiskPageManager m;
            Create(m);
            for (int i = 0; i < committed; ++i)
                AddCommitted(m, static_cast<std::uint8_t>(i)); // pages 2 on
        }
        const auto before = fileBytes(FName);
        const std::int32_t taken = committed + 2;
        const std::size_t takenAt = 380 + static_cast<std::size_t>(taken) * 4096;
        ASSERT_EQ(before.size() > takenAt, committed == 5) << "the page taken is inside the file";
        // The file's bytes but those of the page taken.
        auto outsideTaken = [takenAt](std::vector<std::uint8_t> b) {
            if (b.size() > takenAt)
                std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(takenAt), 4096, 0);
            return b;
        };
        for (bool multiUser : {false, true}) {
            bool finished = false;
            for (int kill = 1; !finished && !HasFailure(); ++kill) {
                SCOPED_TRACE(testing::Message() << committed << " pages, multi-user " << multiUser
                                                << ", killed at step " << kill);
                pid_t pid = fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    TKLDDiskPageManager m;
                    Open(m, "", multiUser);
                    int step = 0;
                    auto die = [&step, kill] {
                        if (++step == kill)
                            _exit(3);
                    };
                    platform::SetFaultHooks({[die](int, std::int64_t, std::int64_t count) {
                                                 die();
                                                 return count;
                                             },
                                             [die](int) {
                                                 die();
                                                 return true;
                                             }});
                    TKLDPage *p = m.AddPage(1, 10);
                    if (p->PageNo != taken)
                        _exit(4);
                    std::memset(p->PageData(), 0xAB, 64);
                    m.PutPage(p);
                    Change(m, 2, 0xCD);
                    m.ApplyChanges(1);
                    _exit(0);
                }
                int status = -1;
                waitpid(pid, &status, 0);
                ASSERT_TRUE(WIFEXITED(status));
                ASSERT_NE(WEXITSTATUS(status), 4) << "the commit takes page " << taken;
                finished = WEXITSTATUS(status) == 0;
                bool done = false;
                {
                    TKLDDiskPageManager m;
                    Open(m, "", multiUser);
                    EXPECT_FALSE(FRepairNeeded);
                    done = FirstDataByte(m, 2) == 0xCD;
                    EXPECT_TRUE(done || !finished);
                    if (done) {
                        EXPECT_EQ(FirstDataByte(m, taken), 0xAB) << "a commit found done is done whole";
                    } else {
                        EXPECT_EQ(FirstDataByte(m, 2), 0);
                        EXPECT_TRUE(multiUser || !m.FreeSpaceManager()->GetPageUsageFromPFS(taken));
                    }
                    m.CloseDatabase();
                    EXPECT_TRUE(done || multiUser || outsideTaken(fileBytes(FName)) == outsideTaken(before))
                        << "as if it had never started";
                    EXPECT_TRUE(done || multiUser || committed == 5 || fileBytes(FName) == before);
                }
                {
                    TKLDDiskPageManager m;
                    Open(m, "", multiUser);
                    std::int32_t no = -1;
                    EXPECT_EQ(NativeErrorOf([&] { no = AddCommitted(m, 0x5A); }), 0);
                    EXPECT_TRUE(done || multiUser || no == taken) << "the page is taken again";
                }
                std::ofstream(FName, std::ios::binary | std::ios::trunc)
                    .write(reinterpret_cast<const char *>(before.data()),
                           static_cast<std::streamsize>(before.size()));
            }
        }
    }
}

// Alone in the file a commit flushes its journal, its pages and its header,
// whether or not it takes new pages: the journal of the commit also guards
// the pages taken since the last one.
TEST_F(DiskPageManagerTest, ACommitFlushesThreeTimesWhetherOrNotItTakesPages)
{
    const std::int32_t kept = CreateWithPage(0x11);
    TKLDDiskPageManager m;
    Open(m);
    AddCommitted(m, 0x22); // the journals exist and their folder is flushed
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes ? "taking a page" : "changing a page");
        int flushes = 0;
        platform::SetFaultHooks({{}, [&](int) {
                                     ++flushes;
                                     return true;
                                 }});
        CommitTakingOrChanging(m, takes, kept);
        platform::ClearFaultHooks();
        EXPECT_EQ(flushes, 3);
    }
}

// Alone in the file a commit writes each byte of the database at most once
// before it flushes its pages, the header included, then the header alone:
// a second write of the same bytes with no flush between adds nothing to
// what a crash can leave.
TEST_F(DiskPageManagerTest, ACommitWritesNoByteTwiceBeforeItsFlush)
{
    const std::int32_t kept = CreateWithPage(0x11);
    TKLDDiskPageManager m;
    Open(m);
    AddCommitted(m, 0x22); // the journals exist
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes ? "taking a page" : "changing a page");
        struct Range {
            std::int64_t Offset, Count;
        };
        std::vector<Range> before, after;
        int flushes = 0;
        const std::string name = FName;
        platform::SetFaultHooks({[&, name](int fd, std::int64_t offset, std::int64_t count) {
                                     if (isDatabaseFd(fd, name))
                                         (flushes == 0 ? before : after).push_back({offset, count});
                                     return count;
                                 },
                                 [&, name](int fd) {
                                     flushes += isDatabaseFd(fd, name) ? 1 : 0;
                                     return true;
                                 }});
        CommitTakingOrChanging(m, takes, kept);
        platform::ClearFaultHooks();
        ASSERT_FALSE(before.empty());
        std::sort(before.begin(), before.end(), [](const Range &a, const Range &b) { return a.Offset < b.Offset; });
        EXPECT_EQ(before.front().Offset, 0) << "the header is written before the flush";
        for (std::size_t i = 1; i < before.size(); ++i)
            EXPECT_LE(before[i - 1].Offset + before[i - 1].Count, before[i].Offset)
                << "bytes from " << before[i].Offset << " written twice";
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].Offset, 0);
        EXPECT_EQ(after[0].Count, static_cast<std::int64_t>(sizeof(TKLDDBHeader)));
    }
}

// The free-space journal of the page a commit takes is written but never
// flushed: the commit's journal holds its images and ends the file where it
// began. Killed at each write or flush after that journal's flush, with the
// free-space journal lost as unflushed bytes may be, the file comes back
// exactly as before the commit, or holds the whole commit.
TEST_F(DiskPageManagerTest, TheCommitsJournalAloneUndoesThePagesItTook)
{
    {
        TKLDDiskPageManager m;
        Create(m);
        for (int i = 0; i < 4; ++i)
            AddCommitted(m, static_cast<std::uint8_t>(i)); // pages 2 on, the file full
    }
    const auto before = fileBytes(FName);
    const std::string journal = TKLDCommitJournal::JournalFileName(FName);
    bool finished = false;
    for (int kill = 1; !finished && !HasFailure(); ++kill) {
        SCOPED_TRACE(testing::Message() << "killed at step " << kill << " after the journal's flush");
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TKLDDiskPageManager m;
            Open(m);
            bool armed = false;
            int step = 0;
            auto die = [&] {
                if (armed && ++step == kill)
                    _exit(3);
            };
            platform::SetFaultHooks({[die](int, std::int64_t, std::int64_t count) {
                                         die();
                                         return count;
                                     },
                                     [&, die](int fd) {
                                         die();
                                         armed = armed || isDatabaseFd(fd, journal);
                                         return true;
                                     }});
            TKLDPage *p = m.AddPage(1, 10);
            std::memset(p->PageData(), 0xAB, 64);
            const std::int32_t no = p->PageNo;
            m.PutPage(p);
            Change(m, 2, 0xCD);
            m.ApplyChanges(1);
            _exit(no == 6 ? 0 : 4);
        }
        int status = -1;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 4) << "the commit takes page 6, past the file's end";
        finished = WEXITSTATUS(status) == 0;
        fs::remove(TKLDCommitJournal::SpaceJournalFileName(FName));
        TKLDDiskPageManager m;
        Open(m);
        EXPECT_FALSE(FRepairNeeded);
        const bool done = FirstDataByte(m, 2) == 0xCD;
        EXPECT_TRUE(done || !finished);
        if (done) {
            EXPECT_EQ(FirstDataByte(m, 6), 0xAB) << "a commit found done is done whole";
        }
        m.CloseDatabase();
        EXPECT_TRUE(done || fileBytes(FName) == before) << "as if it had never started";
        std::ofstream(FName, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(before.data()), static_cast<std::streamsize>(before.size()));
    }
    EXPECT_TRUE(finished);
}

// The same commit with the file refusing every write or flush from one of
// them on: once the session has rolled back, the next commit works and takes
// the page the failed one had taken.
TEST_F(DiskPageManagerTest, AFailureAtAnyStepOfACommitIsUndone)
{
    {
        TKLDDiskPageManager m;
        Create(m);
        for (int i = 0; i < 4; ++i)
            AddCommitted(m, static_cast<std::uint8_t>(i));
    }
    const auto before = fileBytes(FName);
    for (bool multiUser : {false, true}) {
        bool failed = true;
        for (int from = 1; failed && !HasFailure(); ++from) {
            SCOPED_TRACE(testing::Message() << "multi-user " << multiUser << ", failing from step " << from);
            TKLDDiskPageManager m;
            Open(m, "", multiUser);
            int step = 0;
            platform::SetFaultHooks({[&](int, std::int64_t, std::int64_t count) -> std::int64_t {
                                         return ++step >= from ? -1 : count;
                                     },
                                     [&](int) { return ++step < from; }});
            failed = NativeErrorOf([&] {
                         TKLDPage *p = m.AddPage(1, 10);
                         std::memset(p->PageData(), 0xAB, 64);
                         m.PutPage(p);
                         Change(m, 2, 0xCD);
                         m.ApplyChanges(1);
                     }) != 0;
            platform::ClearFaultHooks();
            if (failed) {
                m.CancelChanges(1);
                std::int32_t no = -1;
                EXPECT_EQ(NativeErrorOf([&] { no = AddCommitted(m, 0x5A); }), 0);
                EXPECT_EQ(no, 6) << "the page the failed commit took is free again";
                EXPECT_EQ(FirstDataByte(m, 2), 0) << "the failed change is not there";
            }
            m.CloseDatabase();
            std::ofstream(FName, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char *>(before.data()), static_cast<std::streamsize>(before.size()));
        }
    }
}

// Alone in the file the maps and counters of allocations and releases are
// kept in memory until a commit writes them; with other writers each change
// writes them at once. Either way the file ends with the same PFS and EAM
// pages (their State counting every change) and header counters.
TEST_F(DiskPageManagerTest, MapsKeptUntilTheCommitEndAsThoseWrittenAtOnce)
{
    {
        TKLDDiskPageManager m;
        Create(m);
        AddCommitted(m, 1);
    }
    const auto start = fileBytes(FName);
    std::vector<std::uint8_t> files[2];
    for (bool multiUser : {false, true}) {
        std::ofstream(FName, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(start.data()), static_cast<std::streamsize>(start.size()));
        {
            TKLDDiskPageManager m;
            Open(m, "", multiUser);
            std::vector<std::int32_t> pages;
            for (int i = 0; i < 40; ++i) {
                TKLDPage *p = m.AddPage(1, 10);
                pages.push_back(p->PageNo);
                m.PutPage(p);
            }
            m.ApplyChanges(1);
            // Released by a commit, the file cut by a step.
            for (int i = 39; i >= 20; --i)
                m.RemovePage(1, pages[static_cast<std::size_t>(i)]);
            m.RemovePage(1, pages[3]);
            m.ApplyChanges(1);
            // Taken and given back by a rollback, outside any commit.
            for (int i = 0; i < 12; ++i)
                m.PutPage(m.AddPage(1, 10));
            m.CancelChanges(1);
            AddCommitted(m, 2);
        }
        files[multiUser] = fileBytes(FName);
    }
    ASSERT_EQ(files[0].size(), files[1].size());
    EXPECT_LT(files[0].size(), 380u + 40 * 4096) << "the file was cut";
    EXPECT_TRUE(std::equal(files[0].begin() + 30, files[0].begin() + 42, files[1].begin() + 30))
        << "page counters and commit counter";
    for (std::size_t page : {0u, 1u}) {
        const auto from = files[0].begin() + static_cast<std::ptrdiff_t>(380 + page * 4096);
        EXPECT_TRUE(std::equal(from, from + 4096, files[1].begin() + (from - files[0].begin()))) << "page " << page;
    }
}

// A release alone in the file that fails after changing the kept maps (the
// free-space journal refuses the image of the pages the file would lose)
// leaves them as they were; done again, it succeeds, and a commit stores it.
TEST_F(DiskPageManagerTest, AFailedReleaseAloneLeavesTheKeptMapsAsBefore)
{
    TKLDDiskPageManager m;
    Create(m);
    std::vector<std::int32_t> pages;
    while (m.DBHeader().TotalPageCount < 30)
        pages.push_back(AddCommitted(m, 1));
    TKLDDatabaseFreeSpaceManager &fsm = *m.FreeSpaceManager();
    fsm.FreePage(pages.back());
    pages.pop_back();
    const std::string journal = m.SpaceJournalFileName();
    platform::SetFaultHooks({[&](int fd, std::int64_t, std::int64_t count) -> std::int64_t {
                                 return isDatabaseFd(fd, journal) ? -1 : count;
                             },
                             {}});
    std::int32_t failed = -1;
    while (failed < 0 && !pages.empty()) {
        const std::int32_t no = pages.back();
        const TKLDDBHeader before = m.DBHeader();
        if (NativeErrorOf([&] { fsm.FreePage(no); }) != 0) {
            failed = no;
            EXPECT_TRUE(fsm.GetPageUsageFromPFS(no)) << "the page is still taken";
            EXPECT_EQ(+m.DBHeader().LastUsedPageNo, +before.LastUsedPageNo);
            EXPECT_EQ(+m.DBHeader().TotalPageCount, +before.TotalPageCount);
        } else {
            pages.pop_back();
        }
    }
    platform::ClearFaultHooks();
    ASSERT_GE(failed, 0) << "no release cut the file";
    const std::int32_t total = m.DBHeader().TotalPageCount;
    fsm.FreePage(failed);
    pages.pop_back();
    EXPECT_LT(+m.DBHeader().TotalPageCount, total);
    const std::int32_t added = AddCommitted(m, 3);
    m.CloseDatabase();

    TKLDDiskPageManager again;
    Open(again);
    EXPECT_EQ(FirstDataByte(again, added), 3);
    EXPECT_EQ(+again.DBHeader().LastUsedPageNo, std::max(added, pages.back()));
    EXPECT_EQ(fs::file_size(FName), 380u + static_cast<std::uint64_t>(again.DBHeader().TotalPageCount) * 4096);
    for (std::int32_t no : pages)
        EXPECT_TRUE(again.FreeSpaceManager()->GetPageUsageFromPFS(no)) << no;
    EXPECT_EQ(NativeErrorOf([&] { again.FreeSpaceManager()->FreePage(pages.back()); }), 0);
}

// The same with the file cut before a map page whose changes are kept only:
// the failed release gets the page back as it was, the page it frees still
// taken there.
TEST_F(DiskPageManagerTest, AFailedReleaseGetsBackAKeptMapPageTheFileWouldLose)
{
    TKLDDiskPageManager m;
    m.CreateAndOpenDatabase(FName, {"", craRijndael_128}, 1024, 8);
    TKLDDatabaseFreeSpaceManager &fsm = *m.FreeSpaceManager();
    const std::int32_t secondPFS = fsm.PFSPageNo(1), page = secondPFS + 5;
    std::int32_t last = -1;
    while (last < page + 20)
        last = fsm.GetPage();
    auto release = [&](std::int32_t from, std::int32_t to) {
        for (std::int32_t no = from; no >= to; --no)
            if (!fsm.IsSystemPage(no))
                fsm.FreePage(no);
    };
    release(last, page + 1);
    release(page - 1, secondPFS - fsm.AddPagesStep());
    const TKLDDBHeader before = m.DBHeader();
    const std::string journal = m.SpaceJournalFileName();
    platform::SetFaultHooks({[&](int fd, std::int64_t, std::int64_t count) -> std::int64_t {
                                 return isDatabaseFd(fd, journal) ? -1 : count;
                             },
                             {}});
    EXPECT_NE(NativeErrorOf([&] { fsm.FreePage(page); }), 0) << "the file would be cut";
    platform::ClearFaultHooks();
    EXPECT_TRUE(fsm.GetPageUsageFromPFS(page));
    EXPECT_EQ(+m.DBHeader().LastUsedPageNo, page);
    EXPECT_EQ(+m.DBHeader().TotalPageCount, +before.TotalPageCount);

    fsm.FreePage(page);
    EXPECT_LE(+m.DBHeader().TotalPageCount, secondPFS);
    TKLDPage *p = m.AddPage(1, 10);
    const std::int32_t added = p->PageNo;
    m.PutPage(p);
    m.ApplyChanges(1);
    m.CloseDatabase();
    TKLDDiskPageManager again;
    Open(again);
    EXPECT_EQ(+again.DBHeader().LastUsedPageNo, added);
    EXPECT_EQ(fs::file_size(FName), 380u + static_cast<std::uint64_t>(again.DBHeader().TotalPageCount) * 1024);
}

// Opening waits for a live commit of another process and never undoes it.
TEST_F(DiskPageManagerTest, ALiveCommitOfAnotherProcessIsNotRolledBack)
{
    std::int32_t no;
    {
        TKLDDiskPageManager m;
        Create(m);
        no = AddCommitted(m, 1);
        AddCommitted(m, 2);
    }
    int paused[2], resume[2];
    ASSERT_EQ(pipe(paused), 0);
    ASSERT_EQ(pipe(resume), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int status = 1;
        try {
            TKLDDiskPageManager m;
            Open(m, "", true);
            Change(m, no, 0x77);
            Change(m, no + 1, 0x78);
            std::string name = FName;
            bool once = false;
            platform::SetFaultHooks({[&, name](int fd, std::int64_t, std::int64_t count) {
                                         if (!once && isDatabaseFd(fd, name) && count == 4096) {
                                             once = true;
                                             char c = 'p';
                                             (void)!write(paused[1], &c, 1);
                                             (void)!read(resume[0], &c, 1);
                                         }
                                         return count;
                                     },
                                     {}});
            m.ApplyChanges(1);
            status = 0;
        } catch (...) {
        }
        _exit(status);
    }
    char c = 0;
    ASSERT_EQ(read(paused[0], &c, 1), 1);
    EXPECT_TRUE(fs::exists(TKLDCommitJournal::JournalFileName(FName)));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        (void)!write(resume[1], "r", 1);
    });
    TKLDDiskPageManager m;
    Open(m, "", true);
    release.join();
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(FirstDataByte(m, no), 0x77);
    EXPECT_EQ(FirstDataByte(m, no + 1), 0x78);
    EXPECT_EQ(+m.DBHeader().State, 3);
    for (int fd : {paused[0], paused[1], resume[0], resume[1]})
        close(fd);
}

} // namespace
