#include "db/storage/disk/journal.h"

#include "db/storage/compression/crc32.h"
#include "db/storage/disk/database_format.h"
#include "db/storage/common/exception.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

constexpr char kMagic[8] = {'K', 'L', 'D', 'J', 'R', 'N', 'L', '1'};
constexpr char kEntryMagic[4] = {'K', 'L', 'D', 'E'};
constexpr std::int64_t kHeaderSize = 32;
constexpr std::int64_t kEntryHeaderSize = 20;

template <typename T> void put(std::vector<std::uint8_t> &out, T v)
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
    throw EKLDException(30450, "Cannot write commit journal '%s'. ErrorCode:%d. ErrorMessage: %s",
                        {name, error, std::string(std::strerror(error))});
}

} // namespace

TKLDCommitJournal::TKLDCommitJournal(TKLDDatabaseFile &Database, const std::string &FileName,
                                     std::int64_t HeaderOffset, std::int32_t HeaderState)
    : FDatabase(Database), FFileName(FileName)
{
    FHandle = platform::CreateFile(FFileName);
    if (!FHandle.Valid() || !FOwnerLock.Lock(FHandle, 0, 1))
        fail(FFileName, errno);
    FPending.insert(FPending.end(), kMagic, kMagic + 8);
    put<std::int64_t>(FPending, HeaderOffset);
    put<std::int64_t>(FPending, Database.GetSize());
    put<std::int32_t>(FPending, HeaderState);
    put<std::uint32_t>(FPending, CalculateCRC32(kJournalSeed, FPending.data(), 28));
}

bool TKLDCommitJournal::Covers(std::int64_t Offset, std::int64_t Count) const
{
    auto it = FCovered.upper_bound(Offset);
    if (it == FCovered.begin())
        return false;
    --it;
    return it->second >= Offset + Count;
}

void TKLDCommitJournal::Save(std::int64_t Offset, std::int64_t Count)
{
    // Bytes past the end need no image: restoring the length removes them.
    Count = std::min(Count, FDatabase.GetSize() - Offset);
    if (Count <= 0 || Covers(Offset, Count))
        return;
    std::size_t at = FPending.size();
    FPending.insert(FPending.end(), kEntryMagic, kEntryMagic + 4);
    put<std::int64_t>(FPending, Offset);
    put<std::uint32_t>(FPending, static_cast<std::uint32_t>(Count));
    put<std::uint32_t>(FPending, 0);
    FPending.resize(at + kEntryHeaderSize + static_cast<std::size_t>(Count));
    FDatabase.ReadBuffer(FPending.data() + at + kEntryHeaderSize, Count, Offset, 30451);
    std::uint32_t crc = CalculateCRC32(kJournalSeed, FPending.data() + at + 4, 12);
    crc = CalculateCRC32(crc, FPending.data() + at + kEntryHeaderSize, Count);
    std::memcpy(FPending.data() + at + 16, &crc, 4);
    FCovered[Offset] = Offset + Count;
    FDurable = false;
}

void TKLDCommitJournal::Flush()
{
    auto size = static_cast<std::int64_t>(FPending.size());
    if (size > 0 && platform::WriteAt(FHandle, FPending.data(), size, FWritten) != size)
        fail(FFileName, errno);
    FWritten += size;
    FPending.clear();
    if (!platform::FlushFile(FHandle))
        fail(FFileName, errno);
    if (!FFolderFlushed) {
        platform::FileHandle folder = platform::OpenFile(folderOf(FFileName), platform::FileAccess::Read);
        if (!folder.Valid() || !platform::FlushFile(folder))
            fail(folderOf(FFileName), errno);
        FFolderFlushed = true;
    }
    FDurable = true;
}

void TKLDCommitJournal::Protect(std::int64_t Offset, std::int64_t Count)
{
    // A range saved but not yet flushed, by a flush that failed, is not safe.
    if ((Covers(Offset, Count) && FDurable) || Offset >= FDatabase.GetSize())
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
    if (size < kHeaderSize || platform::ReadAt(journal, bytes.data(), size, 0) != size ||
        std::memcmp(bytes.data(), kMagic, 8) != 0 ||
        get<std::uint32_t>(bytes.data() + 28) != CalculateCRC32(kJournalSeed, bytes.data(), 28)) {
        // Cut off before it was complete: the database was not touched yet.
        journal.Close();
        platform::RemoveFile(JournalFileName);
        return false;
    }
    auto headerOffset = get<std::int64_t>(bytes.data() + 8);
    auto length = get<std::int64_t>(bytes.data() + 16);
    auto state = get<std::int32_t>(bytes.data() + 24);
    std::int32_t current = 0;
    bool stale = !Force && (!Database.ReadBuffer(&current, 4, headerOffset + offsetof(TKLDDBHeader, State)) ||
                            current != state);
    if (!stale) {
        if (Database.GetSize() < length)
            Database.SetSize(length);
        for (std::int64_t at = kHeaderSize; at + kEntryHeaderSize <= size;) {
            const std::uint8_t *e = bytes.data() + at;
            auto count = static_cast<std::int64_t>(get<std::uint32_t>(e + 12));
            if (std::memcmp(e, kEntryMagic, 4) != 0 || count == 0 || at + kEntryHeaderSize + count > size)
                break;
            std::uint32_t crc = CalculateCRC32(kJournalSeed, e + 4, 12);
            if (CalculateCRC32(crc, e + kEntryHeaderSize, count) != get<std::uint32_t>(e + 16))
                break;
            Database.WriteBuffer(e + kEntryHeaderSize, count, get<std::int64_t>(e + 4), 30452);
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
