#include "db/storage/disk/journal.h"

#include "platform/files/files.h"
#include "support/file_content.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

using testsupport::contentOf;

// A journal started on a file of 16 bytes, then the file lengthened: what
// lies past those 16 bytes needs no image (rolling back cuts it off), so
// protecting it writes and flushes nothing; what lies before is saved once.
TEST(CommitJournal, NoImagePastTheLengthItBeganWith)
{
    testsupport::TempFolder folder{"journal"};
    const std::string name = folder / "db";
    {
        std::ofstream out(name, std::ios::binary);
        out << "0123456789abcdef";
    }
    const struct {
        std::int64_t Offset, Count;
        bool Flushed;
        const char *AfterRollback;
    } cases[] = {
        {16, 8, false, "0123456789abcdef"},
        {20, 4, false, "0123456789abcdef"},
        {12, 8, true, "0123456789abcdef"},
        {0, 4, true, "0123456789abcdef"},
    };
    for (const auto &c : cases) {
        TKLDDatabaseFile db;
        db.OpenFile(name, amReadWrite, smShareDenyNone);
        int flushes = 0;
        {
            TKLDCommitJournal journal(db, TKLDCommitJournal::JournalFileName(name), 0, 7);
            journal.Flush();
            db.SetSize(24);
            platform::SetFaultHooks({{}, [&](int) {
                                         ++flushes;
                                         return true;
                                     }});
            journal.Protect(c.Offset, c.Count);
            platform::ClearFaultHooks();
            db.WriteBuffer("XXXXXXXX", c.Count, c.Offset, kErrCannotWriteFileInWriteKeptImages);
            // The journal's writer stops here, its commit cut off.
        }
        EXPECT_EQ(flushes > 0, c.Flushed) << c.Offset;
        db.CloseFile();
        TKLDDatabaseFile reopened;
        reopened.OpenFile(name, amReadWrite, smShareDenyNone);
        EXPECT_TRUE(TKLDCommitJournal::Recover(reopened, TKLDCommitJournal::JournalFileName(name), true));
        reopened.CloseFile();
        EXPECT_EQ(contentOf(name), c.AfterRollback) << c.Offset;
        EXPECT_FALSE(fs::exists(TKLDCommitJournal::JournalFileName(name)));
    }
}

// A range whose bytes could not be read leaves no entry behind: the ranges
// saved after it still roll back.
TEST(CommitJournal, AnImageThatCannotBeReadLeavesTheOthersWhole)
{
    testsupport::TempFolder folder{"journal"};
    const std::string name = folder / "db";
    {
        std::ofstream out(name, std::ios::binary);
        out << "0123456789abcdef";
    }
    TKLDDatabaseFile db;
    db.OpenFile(name, amReadWrite, smShareDenyNone);
    {
        TKLDCommitJournal journal(db, TKLDCommitJournal::JournalFileName(name), 0, 7);
        journal.Flush();
        // No file has bytes before its start.
        EXPECT_ANY_THROW(journal.Save(-4, 8));
        journal.Protect(4, 8);
        db.WriteBuffer("XXXXXXXX", 8, 4, kErrCannotWriteFileInWriteKeptImages);
    }
    db.CloseFile();
    TKLDDatabaseFile reopened;
    reopened.OpenFile(name, amReadWrite, smShareDenyNone);
    EXPECT_TRUE(TKLDCommitJournal::Recover(reopened, TKLDCommitJournal::JournalFileName(name), true));
    reopened.CloseFile();
    EXPECT_EQ(contentOf(name), "0123456789abcdef");
}

// Each byte is saved once, before it first changes: a range that overlaps
// bytes saved (or skipped) before saves only the rest, so that a rollback
// puts back the bytes as the commit found them, never a change it made.
TEST(CommitJournal, ARangeSavedAgainKeepsTheFirstImageOfEachByte)
{
    testsupport::TempFolder folder{"journal"};
    const std::string name = folder / "db";
    const struct {
        const char *Name;
        std::function<void(TKLDCommitJournal &, TKLDDatabaseFile &)> Steps;
        const char *AfterRollback;
    } cases[] = {
        {"a range over one changed inside it",
         [](TKLDCommitJournal &j, TKLDDatabaseFile &db) {
             j.Protect(4, 4);
             db.WriteBuffer("XXXX", 4, 4, kErrCannotWriteFileInWriteKeptImages);
             j.Protect(0, 16);
         },
         "0123456789abcdef"},
        {"ranges over changed ones at both ends",
         [](TKLDCommitJournal &j, TKLDDatabaseFile &db) {
             j.Protect(0, 2);
             j.Protect(14, 2);
             db.WriteBuffer("XX", 2, 0, kErrCannotWriteFileInWriteKeptImages);
             db.WriteBuffer("XX", 2, 14, kErrCannotWriteFileInWriteKeptImages);
             j.Protect(1, 14);
             j.Protect(0, 16);
         },
         "0123456789abcdef"},
        {"a skipped range inside one saved",
         [](TKLDCommitJournal &j, TKLDDatabaseFile &) {
             j.Skip(8, 4);
             j.Protect(0, 16);
         },
         "01234567YYYYcdef"},
        {"several ranges at once, out of order and overlapping",
         [](TKLDCommitJournal &j, TKLDDatabaseFile &) {
             j.Save({{12, 2}, {0, 2}, {6, 2}, {7, 2}, {0, 2}});
             j.Flush();
         },
         "01YYYY678YYYcdYY"},
    };
    for (const auto &c : cases) {
        {
            std::ofstream out(name, std::ios::binary);
            out << "0123456789abcdef";
        }
        TKLDDatabaseFile db;
        db.OpenFile(name, amReadWrite, smShareDenyNone);
        {
            TKLDCommitJournal journal(db, TKLDCommitJournal::JournalFileName(name), 0, 7);
            c.Steps(journal, db);
            db.WriteBuffer("YYYYYYYYYYYYYYYY", 16, 0, kErrCannotWriteFileInWriteKeptImages);
        }
        db.CloseFile();
        TKLDDatabaseFile reopened;
        reopened.OpenFile(name, amReadWrite, smShareDenyNone);
        EXPECT_TRUE(TKLDCommitJournal::Recover(reopened, TKLDCommitJournal::JournalFileName(name), true)) << c.Name;
        reopened.CloseFile();
        EXPECT_EQ(contentOf(name), c.AfterRollback) << c.Name;
    }
}

} // namespace
