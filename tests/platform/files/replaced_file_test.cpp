#include "platform/files/files.h"

#include "support/file_content.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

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

} // namespace
