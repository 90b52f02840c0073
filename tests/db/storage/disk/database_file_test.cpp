/*
 * Tests the engine's file object on a real file in a temporary folder: which openings may stand
 * side by side, what creating over a file does, how transfers, size changes and byte locks behave,
 * and where a signature is found. The fixture leaves an empty file and Fill replaces its bytes.
 * Several file objects in one process act as several users of the file, so one must be closed or
 * destroyed before an exclusive opening can succeed. NativeErrorOf turns a refusal into a code to
 * compare.
 */
#include "db/storage/disk/database_file.h"
#include "db/storage/disk/database_format.h"
#include "db/storage/common/exception.h"
#include "support/engine_error.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

class DatabaseFileTest : public ::testing::Test {
protected:
    // The handle is a temporary that ends with this statement; if it stayed open, the exclusive
    // openings in the tests would be refused. A failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(platform::CreateFile(FName).Valid()); }

    // The file must hold just these bytes afterwards: the signature test goes from 20000 bytes to
    // 300, where an old tail would still show a signature at 9990. A failed ASSERT_EQ leaves only
    // this helper, and the calling test runs on.
    void Fill(const std::vector<std::uint8_t> &bytes)
    {
        auto f = platform::CreateFile(FName);
        ASSERT_EQ(platform::WriteAt(f, bytes.data(), static_cast<std::int64_t>(bytes.size()), 0),
                  static_cast<std::int64_t>(bytes.size()));
    }

    // Declared before FName, whose initializer needs the folder.
    testsupport::TempFolder FFolder{"dbfile"};
    std::string FName = FFolder / "db.kld";
};

TEST_F(DatabaseFileTest, SharingIsKeptWhileTheFileIsOpen)
{
    TKLDDatabaseFile a, b;
    a.OpenFile(FName, amReadWrite, smExclusive);
    // An exclusive opening shuts out even a reader that denies nothing to others.
    EXPECT_EQ(NativeErrorOf([&] { b.OpenFile(FName, amReadOnly, smShareDenyNone); }), kErrCannotOpenFileInOpenFile.Code);
    a.CloseFile();
    b.OpenFile(FName, amReadOnly, smShareDenyNone);
    TKLDDatabaseFile c;
    c.OpenFile(FName, amReadWrite, smShareDenyNone);
    // The rule holds the other way round too: b and c have the file open, so nobody can get it
    // exclusively.
    EXPECT_EQ(NativeErrorOf([&] { a.OpenFile(FName, amReadWrite, smExclusive); }), kErrCannotOpenFileInOpenFile.Code);
    // This refusal is about the object, not about sharing: b is already open, hence the different
    // code.
    EXPECT_EQ(NativeErrorOf([&] { b.OpenFile(FName, amReadOnly, smShareDenyNone); }), kErrDatabaseFileOpened.Code);
}

TEST_F(DatabaseFileTest, CreatingOverAFileInUseLeavesItAlone)
{
    Fill(std::vector<std::uint8_t>(100, 7));
    {
        // The block ends the life of other, and with it its hold on the file; the creation below
        // succeeds only because of that.
        TKLDDatabaseFile other, mine;
        other.OpenFile(FName, amReadOnly, smShareDenyNone);
        EXPECT_EQ(NativeErrorOf([&] { mine.CreateAndOpenFile(FName); }), kErrCannotCreateFileInCreateAndOpenFile.Code);
        // The refused creation must not have emptied the file first, so the 100 bytes are still
        // there.
        EXPECT_EQ(other.GetSize(), 100);
    }
    TKLDDatabaseFile mine;
    mine.CreateAndOpenFile(FName);
    EXPECT_EQ(mine.GetSize(), 0) << "a file nobody has open is replaced";
    EXPECT_EQ(mine.ShareMode(), smExclusive);
    TKLDDatabaseFile late;
    EXPECT_EQ(NativeErrorOf([&] { late.OpenFile(FName, amReadOnly, smShareDenyNone); }), kErrCannotOpenFileInOpenFile.Code);
    EXPECT_EQ(NativeErrorOf([&] { late.CreateAndOpenFile("  "); }), kErrBlankFileName.Code);
}

TEST_F(DatabaseFileTest, TransfersLengthAndLocks)
{
    Fill(std::vector<std::uint8_t>(40, 1));
    TKLDDatabaseFile f;
    EXPECT_EQ(NativeErrorOf([&] { f.GetSize(); }), kErrDatabaseFileClosed.Code);
    f.OpenFile(FName, amReadWrite, smShareDenyNone);
    std::vector<std::uint8_t> buf(76, 9);
    // Reading past the end is no failure: of the 76 bytes asked for 40 exist, the call still
    // returns true, and the position shows how many came.
    ASSERT_TRUE(f.ReadBuffer(buf.data(), 76, 0));
    EXPECT_EQ(buf[39], 1);
    EXPECT_EQ(buf[40], 9) << "the bytes past the end are left as they were";
    EXPECT_EQ(f.GetPosition(), 40);

    f.SetSize(10);
    EXPECT_EQ(f.GetSize(), 10);
    f.SetSize(5000);
    EXPECT_EQ(f.GetSize(), 5000);
    // A size change also moves the position to the new end.
    EXPECT_EQ(f.GetPosition(), 5000);
    // The write starts 2 bytes before the end and takes 3, so the file grows by one: 4998 + 3 =
    // 5001.
    f.WriteBuffer("abc", 3, 4998, kErrCannotWriteFileInWriteKeptImages);
    EXPECT_EQ(f.GetSize(), 5001);

    EXPECT_FALSE(f.IsByteLocked(360));
    ASSERT_TRUE(f.LockByte(360));
    EXPECT_TRUE(f.IsByteLocked(360)) << "a handle sees its own lock";
    // Locks don't nest: a second lock of the same byte fails even for its holder, and one unlock
    // is enough to release it.
    EXPECT_FALSE(f.LockByte(360));
    TKLDDatabaseFile g;
    g.OpenFile(FName, amReadWrite, smShareDenyNone);
    EXPECT_FALSE(g.LockByte(360));
    // The 10 bytes from 355 on include byte 360, so one locked byte marks the whole region as
    // locked.
    EXPECT_TRUE(g.IsRegionLocked(355, 10));
    EXPECT_TRUE(f.UnlockByte(360));
    EXPECT_FALSE(f.UnlockByte(360));
    EXPECT_TRUE(g.LockByte(360));
}

// A file only this handle writes reads ahead when reads follow each other.
// Every read, in a run or not, shows what the file holds at that moment:
// the handle's writes and size changes in between included.
TEST_F(DatabaseFileTest, ReadsAheadShowTheFileAsItIsNow)
{
    constexpr std::int64_t page = 4096;
    std::vector<std::uint8_t> model(static_cast<std::size_t>(40 * page + 100));
    // Page n is filled with n + 1, so the 41 pages hold 1 to 41. Written pages get 0x81 and up,
    // growth gives 0 and untouched buffer bytes stay 0xFF, so a wrong byte tells where it came
    // from.
    for (std::size_t i = 0; i < model.size(); ++i)
        model[i] = static_cast<std::uint8_t>(i / page + 1);
    Fill(model);
    struct Step {
        char Op; // 'r' read, 'w' write, 's' size change
        std::int64_t Page;
    };
    // Changes fall inside runs of reads. Page 5 is written after 0, 1 and 2 were read, and must
    // show the new bytes. Page 30 is written, cut off by the change to 25 pages and brought back
    // by the one to 42, so it must read as zeros.
    const Step steps[] = {
        {'r', 0}, {'r', 1}, {'r', 2}, {'w', 5}, {'r', 3}, {'r', 4}, {'r', 5}, {'r', 6},
        {'r', 0}, {'r', 7}, {'r', 8}, {'w', 30}, {'r', 9}, {'r', 10}, {'r', 11}, {'r', 12},
        {'r', 13}, {'r', 14}, {'r', 15}, {'r', 16}, {'r', 17}, {'r', 18}, {'r', 19}, {'r', 20},
        {'s', 25}, {'r', 21}, {'r', 22}, {'r', 23}, {'r', 24}, {'r', 25}, {'s', 42}, {'r', 26},
        {'r', 27}, {'r', 28}, {'r', 29}, {'r', 30}, {'r', 31}, {'r', 40}, {'r', 41}, {'r', 37},
        {'r', 38}, {'r', 39}, {'r', 40}, {'r', 41}, {'r', 42}};
    for (const bool keepSize : {true, false}) {
        // The pass before left a file of 42 changed pages, so each pass starts again from the
        // model.
        Fill(model);
        std::vector<std::uint8_t> now = model;
        TKLDDatabaseFile f;
        f.OpenFile(FName, amReadWrite, smExclusive);
        f.SetKeepSize(keepSize);
        std::uint8_t written = 0x80;
        for (const Step &s : steps) {
            const std::int64_t at = s.Page * page;
            if (s.Op == 'w') {
                const std::vector<std::uint8_t> bytes(page, ++written);
                f.WriteBuffer(bytes.data(), page, at, kErrCannotWriteFileInWriteKeptImages);
                if (now.size() < static_cast<std::size_t>(at + page))
                    now.resize(static_cast<std::size_t>(at + page));
                std::copy(bytes.begin(), bytes.end(), now.begin() + at);
                continue;
            }
            if (s.Op == 's') {
                f.SetSize(at);
                // Growth is modelled with zeros, which the file must show as well.
                now.resize(static_cast<std::size_t>(at), 0);
                continue;
            }
            std::vector<std::uint8_t> buffer(page, 0xFF);
            ASSERT_TRUE(f.ReadBuffer(buffer.data(), page, at)) << s.Page;
            // How much of the page exists. With 25 pages, page 25 gives 0: the buffer stays 0xFF
            // and the position stays at 102400.
            const std::int64_t held = std::clamp<std::int64_t>(std::int64_t(now.size()) - at, 0, page);
            EXPECT_EQ(f.GetPosition(), at + held) << s.Page << (keepSize ? " ahead" : "");
            std::vector<std::uint8_t> expected(page, 0xFF);
            // Both ends are capped at the model's size, so a read that starts past the end would
            // copy nothing instead of forming an iterator out of range.
            std::copy(now.begin() + std::min<std::int64_t>(at, std::int64_t(now.size())),
                      now.begin() + std::min<std::int64_t>(at + held, std::int64_t(now.size())),
                      expected.begin());
            EXPECT_EQ(buffer, expected) << "page " << s.Page << (keepSize ? " ahead" : "");
        }
    }
}

TEST_F(DatabaseFileTest, SignatureSearch)
{
    // A match takes 18 bytes: the 16 of the signature, then 76 and 0 as the header size. The total
    // must therefore be at least at + 18.
    auto withHeaderAt = [](std::size_t at, std::size_t total) {
        std::vector<std::uint8_t> bytes(total, 0x5A);
        std::memcpy(bytes.data() + at, KLDDatabaseSignature, 16);
        bytes[at + 16] = 76;
        bytes[at + 17] = 0;
        return bytes;
    };
    struct Case {
        std::size_t at, total;
        bool found;
    };
    // At 0; behind a 1 MiB prefix; straddling the first window's end; a
    // signature without its header size; a file too short to hold one.
    for (const Case &c : {Case{0, 400, true}, Case{1048576, 1048576 + 400, true},
                          Case{9990, 20000, true}, Case{100, 300, false}}) {
        auto bytes = withHeaderAt(c.at, c.total);
        if (!c.found)
            bytes[c.at + 16] = 75;
        Fill(bytes);
        TKLDDatabaseFile f;
        f.OpenFile(FName, amReadOnly, smShareDenyNone);
        // An arbitrary position, neither the start nor a match, to show that the search puts it
        // back whether or not it finds anything.
        f.SetPosition(17);
        std::int64_t offset = -1;
        EXPECT_EQ(f.FindSignature(offset), c.found) << c.at;
        if (c.found) {
            EXPECT_EQ(offset, static_cast<std::int64_t>(c.at));
        }
        EXPECT_EQ(f.GetPosition(), 17);
    }
    // The signature alone, with the file ending where the header size would begin.
    Fill(std::vector<std::uint8_t>(KLDDatabaseSignature, KLDDatabaseSignature + 16));
    TKLDDatabaseFile f;
    f.OpenFile(FName, amReadOnly, smShareDenyNone);
    std::int64_t offset = 0;
    EXPECT_FALSE(f.FindSignature(offset));
}

} // namespace
