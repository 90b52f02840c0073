#pragma once
// Saves that fail at the disk, for the tests of every writer of whole files.
// The process's file size limit stands in for a full disk or a quota: past
// it a write fails (EFBIG), and, with SIGXFSZ ignored, the process goes on.
// ExpectFailedSavesRefused runs a writer's save under limits of 0, 200 and
// 4,096 bytes, onto a plain file and through a symbolic link, and checks
// what a refused save leaves: its caller told, the file it would have
// replaced whole (or still absent), and nothing beside it.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/resource.h>

#include "support/file_content.h"
#include "support/temp_folder.h"

namespace testsupport {

// While it lives, no file of the process may grow past Bytes. Nothing should
// be printed in its scope: a test log that is a file obeys it too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t Bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &FSaved);
        FSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = FSaved;
        limited.rlim_cur = Bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FSignal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit FSaved{};
    void (*FSignal)(int) = SIG_DFL;
};

// A writer's save of the file at Path: true when it says the file was saved.
using SaveTo = std::function<bool(const std::string &Path)>;
// The same, for a save that sets the file size limit itself, around the
// write alone (a form that reads and writes its database before and after).
// Limit is RLIM_INFINITY for the save that succeeds.
using SaveUnder = std::function<bool(const std::string &Path, rlim_t Limit)>;

inline std::set<std::string> NamesIn(const std::string &Folder)
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(Folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Name is the file saved (with a folder before it when the writer wants
// one); Original what it holds before, nullopt for a writer that only makes
// missing files. The save must write more than the largest limit: it is
// made once without a limit first, and must then succeed.
inline void ExpectFailedSavesRefused(const std::string &Name, const std::optional<std::string> &Original,
                                     const SaveUnder &Save)
{
    namespace fs = std::filesystem;
    const struct {
        rlim_t Limit; // none: the save that succeeds
        bool ThroughLink;
    } cases[] = {
        {RLIM_INFINITY, false}, {RLIM_INFINITY, true}, {0, false}, {200, false},
        {4096, false},          {0, true},             {200, true}, {4096, true},
    };
    for (const auto &c : cases) {
        const bool refused = c.Limit != RLIM_INFINITY;
        SCOPED_TRACE(Name + (c.ThroughLink ? ", through a link" : ", a plain file") + ", limit " +
                     (refused ? std::to_string(c.Limit) : std::string("none")));
        const TempFolder folder("quivane-save");
        const fs::path path = fs::path(folder.Path()) / Name;
        fs::create_directories(path.parent_path());
        // The file the save replaces: the file named, or the one the link
        // leads to, in a folder of its own.
        const fs::path target = c.ThroughLink ? fs::path(folder.Path()) / "cible" / path.filename() : path;
        fs::create_directories(target.parent_path());
        if (Original)
            std::ofstream(target, std::ios::binary) << *Original;
        if (c.ThroughLink)
            fs::create_symlink(target, path);
        const std::set<std::string> before = NamesIn(target.parent_path());

        const bool saved = Save(path.string(), c.Limit);

        EXPECT_EQ(fs::is_symlink(path), c.ThroughLink);
        if (!refused) {
            ASSERT_TRUE(saved);
            EXPECT_GT(fs::file_size(target), 4096u) << "the save writes less than the largest limit";
        } else {
            EXPECT_FALSE(saved) << "a cut file was reported saved";
            if (Original)
                EXPECT_EQ(contentOf(target), *Original);
            else
                EXPECT_FALSE(fs::exists(target));
            EXPECT_EQ(NamesIn(target.parent_path()), before) << "something was left beside the file";
        }
    }
}

inline void ExpectFailedSavesRefused(const std::string &Name, const std::optional<std::string> &Original,
                                     const SaveTo &Save)
{
    ExpectFailedSavesRefused(Name, Original, [&](const std::string &Path, rlim_t Limit) {
        if (Limit == RLIM_INFINITY)
            return Save(Path);
        const FileSizeLimit limit(Limit);
        return Save(Path);
    });
}

} // namespace testsupport
