/*
 * Runs file operations under a simulated crash and checks what is on disk afterwards. While a
 * CrashSimulation exists, the platform file functions go through it: it counts changing calls as
 * steps, can crash at once or at a given step, and applies the chosen loss. Files a test takes as
 * already durable are therefore made before the simulation starts. Contents are mostly read after
 * its block has ended. The last test covers temporary files and uses no simulation.
 */
#include "platform/files/crash_simulation.h"
#include "platform/files/files.h"

#include "support/file_content.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using platform::CrashLoss;

using testsupport::contentOf;

// Requires the whole of the bytes to be written; a short write counts as a failure.
void write(const platform::FileHandle &f, const std::string &bytes, std::int64_t offset)
{
    ASSERT_EQ(platform::WriteAt(f, bytes.data(), static_cast<std::int64_t>(bytes.size()), offset),
              static_cast<std::int64_t>(bytes.size()));
}

// Flushes the content but not the folder, so within a simulation the new name can still be lost in
// a crash.
void make(const std::string &path, const std::string &bytes)
{
    platform::FileHandle f = platform::CreateFile(path);
    ASSERT_TRUE(f.Valid());
    write(f, bytes, 0);
    ASSERT_TRUE(platform::FlushFile(f));
}

// A set, because directory iteration has no defined order.
std::set<std::string> namesIn(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

class CrashSimulationTest : public ::testing::Test {
protected:
    testsupport::TempFolder FFolder{"crash"};
};

// A flushed file changed by writes that overwrite, extend and are cut back.
TEST_F(CrashSimulationTest, ACrashLosesWhatWasNotFlushed)
{
    // The writes run as follows: XY at 10 gives flushed-01XY456789, the next write extends it to
    // 41 bytes, the cut leaves flushed-01XY4567, and xy at 10 gives flushed-01xy4567. Losing the
    // unflushed part must undo all four steps, including the two that touched the same bytes, back
    // to the 18 flushed ones.
    const struct {
        CrashLoss Loss;
        const char *Expected;
    } cases[] = {
        {CrashLoss::Unflushed, "flushed-0123456789"},
        {CrashLoss::Nothing, "flushed-01xy4567"},
    };
    for (const auto &c : cases) {
        const std::string name = FFolder / "f";
        make(name, "durable");
        {
            platform::CrashSimulation sim;
            platform::FileHandle f = platform::OpenFile(name, platform::FileAccess::ReadWrite);
            write(f, "flushed-0123456789", 0);
            ASSERT_TRUE(platform::FlushFile(f));
            write(f, "XY", 10);
            write(f, "more bytes past the end", 18);
            ASSERT_TRUE(platform::SetFileSize(f, 16));
            write(f, "xy", 10);
            sim.CrashNow(c.Loss);
            EXPECT_TRUE(sim.Crashed());
        }
        EXPECT_EQ(contentOf(name), c.Expected);
    }
}

// Created, removed and renamed names last only once their folder is flushed.
TEST_F(CrashSimulationTest, FolderEntriesLastOnceTheFolderIsFlushed)
{
    const std::string kept = FFolder / "kept", created = FFolder / "created", removed = FFolder / "removed",
                      from = FFolder / "from", to = FFolder / "to";
    for (CrashLoss loss : {CrashLoss::Unflushed, CrashLoss::Nothing}) {
        // The two rounds leave different names behind, so each starts from an empty folder.
        fs::remove_all(FFolder.Path());
        fs::create_directory(FFolder.Path());
        make(removed, "old");
        make(from, "moved");
        make(to, "replaced");
        {
            platform::CrashSimulation sim;
            // Made inside the simulation but before FlushFolder, so its name lasts. The file
            // created after that flush is lost under Unflushed, although its content was flushed.
            make(kept, "k");
            ASSERT_TRUE(platform::FlushFolder(FFolder.Path()));
            EXPECT_FALSE(platform::FlushFolder(FFolder / "absent"));
            make(created, "c");
            {
                platform::FileHandle r = platform::OpenFile(removed, platform::FileAccess::ReadWrite);
                // An unflushed change to a file that is then removed: bringing back the name alone
                // would not be enough, the old content has to return too.
                write(r, "new", 0);
            }
            ASSERT_TRUE(platform::RemoveFile(removed));
            // The target exists, so undoing the rename has to restore two files: the source under
            // its old name and the one replaced.
            ASSERT_TRUE(platform::RenameFile(from, to));
            sim.CrashNow(loss);
        }
        if (loss == CrashLoss::Unflushed) {
            EXPECT_EQ(namesIn(FFolder.Path()), (std::set<std::string>{"kept", "removed", "from", "to"}));
            EXPECT_EQ(contentOf(removed), "old") << "back as it was flushed";
            EXPECT_EQ(contentOf(from), "moved");
            EXPECT_EQ(contentOf(to), "replaced");
        } else {
            EXPECT_EQ(namesIn(FFolder.Path()), (std::set<std::string>{"kept", "created", "to"}));
            EXPECT_EQ(contentOf(to), "moved");
        }
    }
}

TEST_F(CrashSimulationTest, ACrashedProcessChangesNothingMore)
{
    const std::string name = FFolder / "f";
    make(name, "before");
    platform::CrashSimulation sim;
    platform::FileHandle f = platform::OpenFile(name, platform::FileAccess::ReadWrite);
    // Steps are counted from 1, so two writes succeed and the third is the crash.
    sim.CrashAtStep(3, CrashLoss::Nothing);
    write(f, "B", 0);
    write(f, "E", 1);
    EXPECT_FALSE(sim.Crashed());
    // Cleared first, so that EIO can only come from the write below.
    errno = 0;
    EXPECT_EQ(platform::WriteAt(f, "x", 1, 2), -1) << "step 3 is the crash";
    EXPECT_EQ(errno, EIO);
    EXPECT_TRUE(sim.Crashed());
    EXPECT_FALSE(platform::SetFileSize(f, 0));
    EXPECT_FALSE(platform::FlushFile(f));
    EXPECT_FALSE(platform::CreateFile(FFolder / "g").Valid());
    EXPECT_FALSE(platform::CreateNewFile(FFolder / "g").Valid());
    EXPECT_FALSE(platform::RemoveFile(name));
    EXPECT_FALSE(platform::RenameFile(name, FFolder / "g"));
    // Three writes and the six refused calls after them: calls made after the crash still count,
    // while opening the file did not.
    EXPECT_EQ(sim.Steps(), 9);
    char c = 0;
    EXPECT_EQ(platform::ReadAt(f, &c, 1, 0), 1) << "reads still work";
    // The two writes before the crash stay, since this crash loses nothing.
    EXPECT_EQ(contentOf(name), "BEfore");
    EXPECT_EQ(namesIn(FFolder.Path()), std::set<std::string>{"f"});
}

// A power cut during write-back keeps each sector of a write whole, old or new.
TEST_F(CrashSimulationTest, SomeLossKeepsOrLosesWholeSectors)
{
    const std::string name = FFolder / "f";
    // Eight sectors of 512 bytes. Old and new differ in each byte, so a sector mixed from both
    // matches neither.
    const std::string before(4096, 'o'), after(4096, 'n');
    std::set<std::string> seen;
    // One seed might keep or lose all sectors; over eight seeds both outcomes have to turn up.
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        make(name, before);
        {
            platform::CrashSimulation sim(seed);
            platform::FileHandle f = platform::OpenFile(name, platform::FileAccess::ReadWrite);
            write(f, after, 0);
            sim.CrashNow(CrashLoss::Some);
        }
        const std::string got = contentOf(name);
        ASSERT_EQ(got.size(), 4096u);
        for (std::size_t s = 0; s < 8; ++s) {
            const std::string sector = got.substr(s * 512, 512);
            EXPECT_TRUE(sector == before.substr(0, 512) || sector == after.substr(0, 512)) << seed << " " << s;
            seen.insert(sector);
        }
    }
    EXPECT_EQ(seen.size(), 2u) << "some sectors kept, some lost";
}

// Without a crash, what was done stays, and nothing of the simulation is left.
TEST_F(CrashSimulationTest, EndingWithoutACrashKeepsEverything)
{
    make(FFolder / "a", "a");
    {
        platform::CrashSimulation sim;
        make(FFolder / "b", "b");
        ASSERT_TRUE(platform::RemoveFile(FFolder / "a"));
        // One simulation may exist at a time; starting a second throws and leaves the first
        // working.
        EXPECT_THROW(platform::CrashSimulation second, std::logic_error);
    }
    EXPECT_EQ(namesIn(FFolder.Path()), std::set<std::string>{"b"});
    // Can start because the first ended with its block, and its step count begins at zero again.
    platform::CrashSimulation again;
    EXPECT_EQ(again.Steps(), 0);
}

TEST(TempFile, HasNoNameAndStaysPrivate)
{
    testsupport::TempFolder folder{"tmpfile"};
    const char *saved = std::getenv("TMPDIR");
    // Copied, because setenv may invalidate the pointer getenv returned.
    const std::string previous = saved ? saved : "";
    ::setenv("TMPDIR", folder.Path().c_str(), 1);
    platform::FileHandle f = platform::CreateTempFile("KLD");
    // Restored before the first assertion, so a failure cannot leave TMPDIR pointing at the test's
    // folder. A variable that was unset is unset again, not left empty.
    saved ? ::setenv("TMPDIR", previous.c_str(), 1) : ::unsetenv("TMPDIR");
    ASSERT_TRUE(f.Valid());
    write(f, "temporary", 0);
    char back[9];
    EXPECT_EQ(platform::ReadAt(f, back, 9, 0), 9);
    // The buffer has no terminating zero, so the length is given.
    EXPECT_EQ(std::string(back, 9), "temporary");
    // The file is open and holds data, yet the folder lists nothing; the link count of 0 below
    // confirms it has no name.
    EXPECT_TRUE(namesIn(folder.Path()).empty());
    struct stat st;
    ASSERT_EQ(::fstat(f.Fd(), &st), 0);
    // The mask drops the file type bits; what remains is read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_nlink, 0u);
}

} // namespace
