#include "platform/files/crash_simulation.h"
#include "platform/files/files.h"

#include "support/failed_save.h"
#include "support/file_content.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

using testsupport::contentOf;

// A save to a name replaces the file that name leads to: a link, relative or
// absolute, alone or in a chain, or dangling, leads to the file it names; a
// file, a missing name or a loop of links is its own.
TEST(ReplacedFileTest, ALinkLeadsToTheFileItNamesThroughEveryLink)
{
    const testsupport::TempFolder folder("quivane-replaced");
    fs::create_directory(folder / "sous");
    std::ofstream(folder / "sous/fichier") << "ancien";
    fs::create_symlink(folder / "sous/fichier", folder / "absolu");
    fs::create_symlink("sous/fichier", folder / "relatif");
    fs::create_symlink("fichier", folder / "sous/voisin");
    fs::create_symlink("sous/voisin", folder / "chaine");
    fs::create_symlink("sous/absent", folder / "pendant");
    fs::create_symlink("boucle2", folder / "boucle1");
    fs::create_symlink("boucle1", folder / "boucle2");
    const struct {
        const char *Name, *Replaced;
    } cases[] = {
        {"sous/fichier", "sous/fichier"}, {"absent", "absent"},       {"absolu", "sous/fichier"},
        {"relatif", "sous/fichier"},      {"chaine", "sous/fichier"}, {"pendant", "sous/absent"},
        {"boucle1", "boucle1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fs::path(platform::ReplacedFile(folder / c.Name)).lexically_normal(),
                  fs::path(folder / c.Replaced).lexically_normal())
            << c.Name;
}

// The file is put in place whole on Commit, through the link; without
// Commit, nothing changes and no temporary file stays.
TEST(ReplacedFileTest, AReplacingFileWritesThroughTheLinkOnlyOnCommit)
{
    const testsupport::TempFolder folder("quivane-replacing");
    fs::create_directory(folder / "sous");
    std::ofstream(folder / "sous/fichier") << "ancien";
    fs::create_symlink("sous/fichier", folder / "lien");
    {
        platform::ReplacingFile file(folder / "lien");
        ASSERT_TRUE(file.Valid());
        EXPECT_EQ(fs::path(file.TemporaryPath()).parent_path(), fs::path(folder / "sous"));
        std::ofstream(file.TemporaryPath()) << "abandonné";
    }
    EXPECT_EQ(contentOf(folder / "sous/fichier"), "ancien");
    {
        platform::ReplacingFile file(folder / "lien");
        ASSERT_TRUE(file.Valid());
        std::ofstream(file.TemporaryPath()) << "nouveau";
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_TRUE(fs::is_symlink(folder / "lien"));
    EXPECT_EQ(contentOf(folder / "sous/fichier"), "nouveau");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "sous"), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2);
}

// Saves the bytes through Write, in pieces of a kilobyte, and Commit. It goes
// on after a write that failed, as Qt's writers do, which do not look at
// what their device answers.
bool SaveInPieces(const std::string &Path, const std::string &Bytes)
{
    platform::ReplacingFile file(Path);
    for (std::size_t at = 0; at < Bytes.size(); at += 1024)
        file.Write(Bytes.data() + at, static_cast<std::int64_t>(std::min<std::size_t>(1024, Bytes.size() - at)));
    return file.Commit();
}

// A write that fails at the disk makes the save refuse, whether it fails
// when Commit writes the last bytes (a small file) or while the bytes are
// written on the way (a large one, whose last few bytes would fit).
TEST(ReplacedFileTest, AWriteThatFailsIsRefusedAndTheOldFileStaysWhole)
{
    for (const std::size_t size : {std::size_t{6000}, std::size_t{2 * 65536 + 100}}) {
        const std::string bytes(size, 'n');
        testsupport::ExpectFailedSavesRefused("fichier", std::string("abc"),
                                              [&](const std::string &Path) { return SaveInPieces(Path, bytes); });
    }
}

// A power cut at any step of a save, or just after it, leaves the old file
// or the new one whole under the name, never an empty or a cut one: the new
// content is on the disk before it takes the old one's name.
TEST(ReplacedFileTest, APowerCutLeavesTheOldFileOrTheNewOneWhole)
{
    const testsupport::TempFolder folder("quivane-replacing-cut");
    const std::string path = folder / "fichier";
    const std::string before = "ancien", after(10000, 'n');
    bool completed = false;
    for (std::int64_t step = 1; !completed; ++step) {
        SCOPED_TRACE("power cut at step " + std::to_string(step));
        ASSERT_LT(step, 20);
        for (const auto &name : testsupport::NamesIn(folder.Path()))
            fs::remove(folder / name);
        std::ofstream(path) << before;
        {
            platform::CrashSimulation simulation;
            simulation.CrashAtStep(step, platform::CrashLoss::Unflushed);
            SaveInPieces(path, after);
            completed = !simulation.Crashed();
            if (completed)
                simulation.CrashNow(platform::CrashLoss::Unflushed);
        }
        const std::string content = contentOf(path);
        if (completed)
            EXPECT_TRUE(content == after) << "the saved file did not last: " << content.size() << " bytes";
        else
            EXPECT_TRUE(content == before || content == after) << content.size() << " bytes";
    }
}

} // namespace
