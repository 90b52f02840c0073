#include "db/storage/disk/journal.h"

#include "db/storage/compression/crc32.h"
#include "db/storage/disk/database_format.h"
#include "db/storage/common/exception.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

constexpr char kMagic[8] = {'K', 'L', 'D', 'J', 'R', 'N', 'L', '2'};
// Written by earlier versions: a 32-byte header without the entry count, its
// CRC at 28, and entries checked from kJournalSeed.
constexpr char kMagicV1[8] = {'K', 'L', 'D', 'J', 'R', 'N', 'L', '1'};
constexpr std::int64_t kHeaderSizeV1 = 32;
constexpr char kEntryMagic[4] = {'K', 'L', 'D', 'E'};
constexpr std::int64_t kHeaderSize = 36;
constexpr std::int64_t kEntryHeaderSize = 20;
constexpr std::int64_t kMaxEntryBytes = std::int64_t{1} << 30;
// Parts to be saved that lie at most kReadHole bytes apart are read together,
// kReadSpan bytes at most: a read costs about what a copy of kReadHole does.
constexpr std::int64_t kReadHole = std::int64_t{1} << 14;
constexpr std::int64_t kReadSpan = std::int64_t{1} << 22;

template <typename T, typename Bytes> void put(Bytes &out, T v)
{
    const auto *p = reinterpret_cast<const std::uint8_t *>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

template <typename T> T get(const std::uint8_t *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::string folderOf(const std::string &path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

[[noreturn]] void fail(const std::string &name, int error)
{
    throw EKLDException(kErrCannotWriteCommitJournal, {name, error, std::string(std::strerror(error))});
}

} // namespace

TKLDCommitJournal::TKLDCommitJournal(TKLDDatabaseFile &Database, const std::string &FileName,
                                     std::int64_t HeaderOffset, std::int32_t HeaderState)
    : FDatabase(Database), FFileName(FileName), FHeaderOffset(HeaderOffset)
{
    FHandle = platform::CreateFile(FFileName);
    if (!FHandle.Valid() || !FOwnerLock.Lock(FHandle, 0, 1))
        fail(FFileName, errno);
    QueueHeader(HeaderState);
}

void TKLDCommitJournal::Restart(std::int32_t HeaderState)
{
    FWritten = 0;
    FEntries = 0;
    FCovered.clear();
    FPending.clear();
    QueueHeader(HeaderState);
}

std::uint32_t TKLDCommitJournal::EntrySeed(std::int32_t HeaderState)
{
    return CalculateCRC32(kJournalSeed, &HeaderState, 4);
}

// The header goes first in the pending bytes, rewritten by every flush.
void TKLDCommitJournal::QueueHeader(std::int32_t HeaderState)
{
    FHeaderState = HeaderState;
    FLength = FDatabase.GetSize();
    // Filled in by Write.
    FPending.insert(FPending.end(), kHeaderSize, 0);
    FDurable = false;
}

// Bytes past the end of the file, or past its length when the journal began,
// need no image: restoring that length removes them. (A range the file loses
// while the journal runs is saved before it goes.)
std::int64_t TKLDCommitJournal::ImageEnd()
{
    return std::min(FLength, FDatabase.GetSize());
}

bool TKLDCommitJournal::Covers(std::int64_t Offset, std::int64_t Count) const
{
    auto it = FCovered.upper_bound(Offset);
    if (it == FCovered.begin())
        return false;
    --it;
    return it->second >= Offset + Count;
}

// The covered ranges stay apart and ordered: a range that touches or overlaps
// others is merged with them, so that Covers needs to look at one only.
void TKLDCommitJournal::Cover(std::int64_t Start, std::int64_t End)
{
    auto it = FCovered.upper_bound(Start);
    if (it != FCovered.begin() && std::prev(it)->second >= Start) {
        --it;
        Start = it->first;
    }
    while (it != FCovered.end() && it->first <= End) {
        End = std::max(End, it->second);
        it = FCovered.erase(it);
    }
    FCovered.emplace(Start, End);
}

// Only the parts of a range not covered yet get an entry: an image taken of
// bytes the commit already changed would put the change back over the
// original at a rollback.
void TKLDCommitJournal::Save(std::int64_t Offset, std::int64_t Count)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> gaps;
    AddGaps(Offset, Count, gaps);
    SaveGaps(gaps);
}

void TKLDCommitJournal::Save(std::vector<std::pair<std::int64_t, std::int64_t>> Ranges)
{
    std::sort(Ranges.begin(), Ranges.end());
    Ranges.erase(std::unique(Ranges.begin(), Ranges.end()), Ranges.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> gaps;
    for (const auto &[offset, count] : Ranges)
        AddGaps(offset, count, gaps);
    SaveGaps(gaps);
}

void TKLDCommitJournal::AddGaps(std::int64_t Offset, std::int64_t Count,
                                std::vector<std::pair<std::int64_t, std::int64_t>> &Gaps)
{
    Count = std::min(Count, ImageEnd() - Offset);
    if (Count <= 0 || Covers(Offset, Count))
        return;
    const std::int64_t end = Offset + Count;
    auto it = FCovered.upper_bound(Offset);
    std::int64_t at = Offset;
    if (it != FCovered.begin() && std::prev(it)->second > at)
        at = std::prev(it)->second;
    if (!Gaps.empty())
        at = std::max(at, Gaps.back().second);
    for (; at < end; ++it) {
        const std::int64_t next = it == FCovered.end() ? end : std::min(it->first, end);
        // An entry counts its bytes in 32 bits.
        for (std::int64_t from = at; from < next; from += kMaxEntryBytes)
            Gaps.emplace_back(from, std::min(next, from + kMaxEntryBytes));
        if (it == FCovered.end())
            break;
        at = std::max(at, it->second);
    }
}

void TKLDCommitJournal::SaveGaps(const std::vector<std::pair<std::int64_t, std::int64_t>> &Gaps)
{
    if (Gaps.empty())
        return;
    const std::size_t before = FPending.size();
    try {
        for (std::size_t i = 0; i < Gaps.size();) {
            // Parts close together are read in one go.
            std::size_t k = i + 1;
            while (k < Gaps.size() && Gaps[k].first - Gaps[k - 1].second <= kReadHole &&
                   Gaps[k].second - Gaps[i].first <= kReadSpan)
                ++k;
            if (k == i + 1) {
                // Read straight into its entry.
                const std::int64_t n = Gaps[i].second - Gaps[i].first;
                std::uint8_t *entry = QueueEntry(Gaps[i].first, n);
                FDatabase.ReadBuffer(entry, n, Gaps[i].first, kErrCannotReadFromFileInSaveGaps);
                SealEntry(entry, n);
            } else {
                const std::int64_t first = Gaps[i].first;
                FScratch.resize(static_cast<std::size_t>(Gaps[k - 1].second - first));
                FDatabase.ReadBuffer(FScratch.data(), static_cast<std::int64_t>(FScratch.size()), first,
                                     kErrCannotReadFromFileInSaveGaps);
                for (std::size_t j = i; j < k; ++j) {
                    const std::int64_t n = Gaps[j].second - Gaps[j].first;
                    std::uint8_t *entry = QueueEntry(Gaps[j].first, n);
                    std::memcpy(entry, FScratch.data() + (Gaps[j].first - first), static_cast<std::size_t>(n));
                    SealEntry(entry, n);
                }
            }
            i = k;
        }
    } catch (...) {
        // No entry, rather than one with unread bytes.
        FPending.resize(before);
        throw;
    }
    for (const auto &[from, to] : Gaps)
        Cover(from, to);
    FEntries += static_cast<std::uint32_t>(Gaps.size());
    FDurable = false;
}

std::uint8_t *TKLDCommitJournal::QueueEntry(std::int64_t Offset, std::int64_t Count)
{
    std::size_t at = FPending.size();
    FPending.insert(FPending.end(), kEntryMagic, kEntryMagic + 4);
    put<std::int64_t>(FPending, Offset);
    put<std::uint32_t>(FPending, static_cast<std::uint32_t>(Count));
    put<std::uint32_t>(FPending, 0);
    FPending.resize(at + kEntryHeaderSize + static_cast<std::size_t>(Count));
    return FPending.data() + at + kEntryHeaderSize;
}

void TKLDCommitJournal::SealEntry(std::uint8_t *Bytes, std::int64_t Count)
{
    std::uint8_t *header = Bytes - kEntryHeaderSize;
    std::uint32_t crc = CalculateCRC32(EntrySeed(FHeaderState), header + 4, 12);
    crc = CalculateCRC32(crc, Bytes, Count);
    std::memcpy(header + 16, &crc, 4);
}

void TKLDCommitJournal::Skip(std::int64_t Offset, std::int64_t Count)
{
    if (Count > 0 && !Covers(Offset, Count))
        Cover(Offset, Offset + Count);
}

void TKLDCommitJournal::Write()
{
    // Bytes 0..kHeaderSize of the commit: in the pending bytes at the first
    // write, else written apart once the entries they count are.
    std::uint8_t header[kHeaderSize];
    std::uint8_t *at = FWritten == 0 ? FPending.data() : header;
    std::memcpy(at, kMagic, 8);
    std::memcpy(at + 8, &FHeaderOffset, 8);
    std::memcpy(at + 16, &FLength, 8);
    std::memcpy(at + 24, &FHeaderState, 4);
    std::memcpy(at + 28, &FEntries, 4);
    const std::uint32_t crc = CalculateCRC32(kJournalSeed, at, 32);
    std::memcpy(at + 32, &crc, 4);
    auto size = static_cast<std::int64_t>(FPending.size());
    if (size > 0 && platform::WriteAt(FHandle, FPending.data(), size, FWritten) != size)
        fail(FFileName, errno);
    if (at == header && platform::WriteAt(FHandle, header, kHeaderSize, 0) != kHeaderSize)
        fail(FFileName, errno);
    FWritten += size;
    FPending.clear();
    FDurable = false;
}

void TKLDCommitJournal::Flush()
{
    Write();
    if (!platform::FlushFile(FHandle))
        fail(FFileName, errno);
    if (!FFolderFlushed) {
        if (!platform::FlushFolder(folderOf(FFileName)))
            fail(folderOf(FFileName), errno);
        FFolderFlushed = true;
    }
    FDurable = true;
}

void TKLDCommitJournal::Protect(std::int64_t Offset, std::int64_t Count)
{
    // A range saved but not yet flushed, by a flush that failed, is not safe.
    if ((Covers(Offset, Count) && FDurable) || Offset >= ImageEnd())
        return;
    Save(Offset, Count);
    Flush();
}

void TKLDCommitJournal::Finish()
{
    FHandle.Close();
    // A journal left behind is harmless: its commit counter is stale now.
    platform::RemoveFile(FFileName);
}

void TKLDCommitJournal::Discard()
{
    if (platform::SetFileSize(FHandle, 0))
        platform::FlushFile(FHandle);
    Finish();
}

bool TKLDCommitJournal::Recover(TKLDDatabaseFile &Database, const std::string &JournalFileName, bool Force)
{
    platform::FileHandle journal = platform::OpenFile(JournalFileName, platform::FileAccess::ReadWrite);
    platform::ByteLocks owner;
    if (!journal.Valid() || !owner.Lock(journal, 0, 1))
        return false;
    std::int64_t size = platform::FileSize(journal);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
    const bool read = size >= kHeaderSizeV1 && platform::ReadAt(journal, bytes.data(), size, 0) == size;
    const bool v1 = read && std::memcmp(bytes.data(), kMagicV1, 8) == 0 &&
                    get<std::uint32_t>(bytes.data() + 28) == CalculateCRC32(kJournalSeed, bytes.data(), 28);
    const bool v2 = read && size >= kHeaderSize && std::memcmp(bytes.data(), kMagic, 8) == 0 &&
                    get<std::uint32_t>(bytes.data() + 32) == CalculateCRC32(kJournalSeed, bytes.data(), 32);
    if (!v1 && !v2) {
        // Cut off before it was complete: the database was not touched yet.
        journal.Close();
        platform::RemoveFile(JournalFileName);
        return false;
    }
    auto headerOffset = get<std::int64_t>(bytes.data() + 8);
    auto length = get<std::int64_t>(bytes.data() + 16);
    auto state = get<std::int32_t>(bytes.data() + 24);
    const std::uint32_t entries = v1 ? ~0u : get<std::uint32_t>(bytes.data() + 28);
    const std::uint32_t seed = v1 ? kJournalSeed : EntrySeed(state);
    std::int32_t current = 0;
    bool stale = !Force && (!Database.ReadBuffer(&current, 4, headerOffset + offsetof(TKLDDBHeader, State)) ||
                            current != state);
    if (!stale) {
        if (Database.GetSize() < length)
            Database.SetSize(length);
        std::int64_t at = v1 ? kHeaderSizeV1 : kHeaderSize;
        for (std::uint32_t n = 0; n < entries && at + kEntryHeaderSize <= size; ++n) {
            const std::uint8_t *e = bytes.data() + at;
            auto count = static_cast<std::int64_t>(get<std::uint32_t>(e + 12));
            if (std::memcmp(e, kEntryMagic, 4) != 0 || count == 0 || at + kEntryHeaderSize + count > size)
                break;
            std::uint32_t crc = CalculateCRC32(seed, e + 4, 12);
            if (CalculateCRC32(crc, e + kEntryHeaderSize, count) != get<std::uint32_t>(e + 16))
                break;
            Database.WriteBuffer(e + kEntryHeaderSize, count, get<std::int64_t>(e + 4), kErrCannotWriteFileInRecover);
            at += kEntryHeaderSize + count;
        }
        Database.SetSize(length);
        Database.FlushFileBuffers();
        // Emptied durably first, so that a journal whose removal is lost
        // cannot be applied again over later changes.
        platform::SetFileSize(journal, 0);
        platform::FlushFile(journal);
    }
    journal.Close();
    platform::RemoveFile(JournalFileName);
    return !stale;
}
