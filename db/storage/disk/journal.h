#pragma once
// The undo journal that makes a commit all-or-nothing. Before a commit
// writes to the database file it saves, in "<database file>-journal", the
// original image of every byte range it will overwrite and the file's
// length, and flushes the journal (and the folder, so that the journal's
// name survives a crash). Ranges the commit did not foresee are saved, and
// flushed, before they are first written. The commit then writes and flushes
// the pages, writes and flushes the database header with its commit counter
// advanced, and removes the journal; a writer alone in the file keeps it
// instead, stale by the counter, and overwrites it for its next commit, so
// that neither the journal's name nor its length has to reach the disk again.
//
// A journal found beside a database is rolled back, under the database-header
// lock, by whoever takes that lock next, unless its writer is alive: the
// writer holds a lock on the journal's first byte for as long as the journal
// is its own. The images go back, the length is restored, the file is flushed
// and the journal removed. A journal whose recorded commit counter no longer
// matches the header's belongs to a commit that did finish, and is simply
// removed.
//
// The same journal, under another name, guards the free-space pages and the
// header counters that page allocation and release write outside a commit
// (disk_page_manager.h says for how long). A commit's journal may take over
// its images and its length, so that one flush guards both.
//
// File layout, little-endian:
//
//   header, 36 bytes
//   offset  size  field
//   0       8     magic "KLDJRNL2"
//   8       8     offset of the database header in the database file
//   16      8     length of the database file before the commit
//   24      4     the header's commit counter (State) before the commit
//   28      4     entries that follow (what a reused journal holds beyond
//                 them is left from an earlier commit)
//   32      4     CRC32 of bytes 0..31, start value kJournalSeed
//
//   then entries, each:
//   0       4     magic "KLDE"
//   4       8     offset in the database file
//   12      4     byte count n (above 0)
//   16      4     CRC32 of bytes 4..15 and of the n bytes, start value the
//                 CRC32 of the header's commit counter, start kJournalSeed (an
//                 entry left from an earlier commit does not check)
//   20      n     the original bytes
//
// Reading stops after the header's count of entries, or at the first entry
// that is short or does not check: it was being written when the writer
// stopped, before any byte it covers changed. The header is rewritten with
// every flush that adds entries, in the same flush.

#include "db/storage/disk/database_file.h"
#include "platform/files/byte_locks.h"
#include "platform/files/files.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TKLDCommitJournal {
public:
    static constexpr std::uint32_t kJournalSeed = 0x4B4C444Au;

    static std::string JournalFileName(const std::string &DatabaseFileName)
    {
        return DatabaseFileName + "-journal";
    }
    static std::string SpaceJournalFileName(const std::string &DatabaseFileName)
    {
        return DatabaseFileName + "-space-journal";
    }

    // Creates the journal FileName on Database (raises 30450 when it cannot).
    TKLDCommitJournal(TKLDDatabaseFile &Database, const std::string &FileName, std::int64_t HeaderOffset,
                      std::int32_t HeaderState);
    TKLDCommitJournal(const TKLDCommitJournal &) = delete;
    TKLDCommitJournal &operator=(const TKLDCommitJournal &) = delete;
    // Leaves the file in place: a journal not finished is needed to roll back.
    ~TKLDCommitJournal() = default;

    // Starts over for another commit in the same file, which the last one
    // left stale: its name and length are on the disk already.
    void Restart(std::int32_t HeaderState);

    // Queues the current bytes of the range, those of it not saved yet (or
    // skipped): each byte is saved once, before the commit first changes it.
    void Save(std::int64_t Offset, std::int64_t Count);
    // Save of each range (offset, count); ranges close together are read
    // from the file in one go.
    void Save(std::vector<std::pair<std::int64_t, std::int64_t>> Ranges);
    // The range needs no image: nothing the rollback puts back refers to its
    // bytes. Its writes then wait for no flush.
    void Skip(std::int64_t Offset, std::int64_t Count);
    // Of the database file when the journal began.
    std::int64_t Length() const { return FLength; }
    // Rolling back ends the file at Length, shorter than the file when the
    // journal began: the journal takes over from another begun at Length,
    // whose images it holds too. Bytes from Length on need no image.
    void SetLength(std::int64_t Length) { FLength = Length; }
    // Writes what is queued, not yet durable: a writer killed now leaves it
    // for recovery, and Protect flushes it before a range it covers changes.
    void Write();
    // Writes what is queued and makes it durable.
    void Flush();
    // Save and Flush: the range may be overwritten afterwards.
    void Protect(std::int64_t Offset, std::int64_t Count);
    // The commit is durable: the journal goes.
    void Finish();
    // Finish, the journal emptied durably first: for a journal whose
    // changes the commit counter does not tell apart.
    void Discard();

    // Rolls back the journal JournalFileName of Database when it belongs to a
    // commit that did not finish and its writer is gone; True when images
    // were put back. Force skips the commit counter check (the caller knows
    // its own commit failed).
    static bool Recover(TKLDDatabaseFile &Database, const std::string &JournalFileName, bool Force = false);

private:
    bool Covers(std::int64_t Offset, std::int64_t Count) const;
    void Cover(std::int64_t Start, std::int64_t End);
    // The parts of a range that need an entry, after those in Gaps.
    void AddGaps(std::int64_t Offset, std::int64_t Count,
                 std::vector<std::pair<std::int64_t, std::int64_t>> &Gaps);
    void SaveGaps(const std::vector<std::pair<std::int64_t, std::int64_t>> &Gaps);
    // An entry's header queued, and the place of its Count bytes; SealEntry
    // sets its check once they are in.
    std::uint8_t *QueueEntry(std::int64_t Offset, std::int64_t Count);
    void SealEntry(std::uint8_t *Bytes, std::int64_t Count);
    std::int64_t ImageEnd();
    void QueueHeader(std::int32_t HeaderState);
    static std::uint32_t EntrySeed(std::int32_t HeaderState);

    TKLDDatabaseFile &FDatabase;
    std::string FFileName;
    platform::FileHandle FHandle;
    platform::ByteLocks FOwnerLock;
    std::int64_t FHeaderOffset;
    std::int64_t FLength = 0; // of the database file before the commit
    std::int32_t FHeaderState = 0;
    std::uint32_t FEntries = 0;
    std::int64_t FWritten = 0; // bytes of this commit in the file
    bool FDurable = true; // everything saved so far is flushed
    bool FFolderFlushed = false;
    // Bytes a resize leaves unset: a saved image is read straight over them.
    struct UnsetBytes : std::allocator<std::uint8_t> {
        template <typename U> struct rebind {
            using other = UnsetBytes;
        };
        void construct(std::uint8_t *) noexcept {}
        template <typename V> void construct(std::uint8_t *At, V &&Value) noexcept
        {
            *At = static_cast<std::uint8_t>(Value);
        }
    };
    using PendingBytes = std::vector<std::uint8_t, UnsetBytes>;
    PendingBytes FPending;
    PendingBytes FScratch; // a read of several parts of a range
    std::map<std::int64_t, std::int64_t> FCovered; // start -> end, apart and ordered
};
