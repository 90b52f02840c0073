/*
 * Keeps what unflushed changes replaced and, at a crash, puts it back into the real files, so that
 * the disk looks as it would after the loss. A change passes Step first, which counts it and may
 * crash there; its old bytes, size or folder entry are then recorded. Flushing a file drops its
 * undo records, and flushing a folder drops the entries that wait for no other folder.
 * CrashSimulation and the crashlog functions share the one Simulation that running points to,
 * under its Lock.
 */
#include "platform/files/crash_simulation.h"

#include "platform/files/crash_log.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::crashlog {
std::atomic<bool> Recording{false};
}

namespace platform {

namespace {

constexpr std::int64_t kSector = 512;

using FileKey = std::pair<dev_t, ino_t>;

// What one write or size change replaced.
struct Undo {
    bool Resize = false;
    std::int64_t Offset = 0;         // first byte written, or the new size
    std::int64_t Count = 0;          // bytes written
    std::int64_t SizeBefore = 0;     // the file's size before the change
    std::vector<std::uint8_t> Bytes; // what was at Offset, up to SizeBefore
};

// The changes of one file since its last flush.
struct FileChanges {
    int Fd = -1; // our own descriptor: it outlives the caller's and any removal
    // The size just before the first change since the last flush; a crash can set the file back to
    // it.
    std::int64_t FlushedSize = 0;
    std::vector<Undo> Undos;
};

// A folder entry changed since the folder's last flush.
struct EntryChange {
    enum { Created, Removed, Renamed } What;
    std::string Path;             // the name made or removed
    std::string From;             // a rename: the old name
    std::string Kept;             // a link to the file removed or replaced; empty when none
    std::vector<FileKey> Folders; // the folders still to flush
};

struct Simulation {
    std::mutex Lock;
    std::int64_t Steps = 0;
    // 0 plans no crash: Steps is at least 1 when the two are compared.
    std::int64_t CrashAt = 0;
    CrashLoss Loss = CrashLoss::Unflushed;
    bool Crashed = false;
    std::mt19937 Random;
    std::map<FileKey, FileChanges> Files;
    std::vector<EntryChange> Entries;
    unsigned KeptCount = 0;
};

std::unique_ptr<Simulation> running;

Simulation &sim()
{
    if (!running)
        throw std::logic_error("no crash simulation");
    return *running;
}

std::string folderOf(const std::string &path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool folderKey(const std::string &path, FileKey &key)
{
    struct stat st;
    if (::stat(folderOf(path).c_str(), &st) != 0)
        return false;
    key = {st.st_dev, st.st_ino};
    return true;
}

std::int64_t sizeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_size : 0;
}

void writeAll(int fd, const std::uint8_t *p, std::int64_t count, std::int64_t offset)
{
    while (count > 0) {
        ssize_t n = ::pwrite(fd, p, static_cast<size_t>(count), offset);
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0) {
            p += n;
            count -= n;
            offset += n;
        }
    }
}

FileChanges *track(Simulation &s, int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    auto [it, added] = s.Files.try_emplace(FileKey{st.st_dev, st.st_ino});
    if (added) {
        // A descriptor of our own that can read and write back, whatever the
        // caller's access mode.
        std::string self = "/proc/self/fd/" + std::to_string(fd);
        // Opening through /proc makes a new open of the same file even when its name is gone. A
        // write-only descriptor of the caller could not be read for the old bytes.
        it->second.Fd = ::open(self.c_str(), O_RDWR | O_CLOEXEC);
        if (it->second.Fd < 0)
            it->second.Fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        it->second.FlushedSize = st.st_size;
    }
    return &it->second;
}

// Must run before the change, while the old bytes are still there. In a file of 1000 bytes, a
// write of 300 at 900 ends at min(1200, 1000), so 100 bytes are kept; a cut to 400 keeps the 600
// bytes from 400 on; a growth to 2000 keeps none.
void remember(FileChanges &f, Undo u)
{
    u.SizeBefore = sizeOf(f.Fd);
    std::int64_t end = std::min(u.Resize ? u.SizeBefore : u.Offset + u.Count, u.SizeBefore);
    if (end > u.Offset) {
        u.Bytes.resize(static_cast<std::size_t>(end - u.Offset));
        if (::pread(f.Fd, u.Bytes.data(), u.Bytes.size(), u.Offset) != static_cast<ssize_t>(u.Bytes.size()))
            u.Bytes.clear();
    }
    f.Undos.push_back(std::move(u));
}

// Puts back bytes [From, To) of a write as they were: the old bytes below the
// old size, zeros above it as far as the file now reaches.
void unwrite(const FileChanges &f, const Undo &u, std::int64_t from, std::int64_t to, std::int64_t size)
{
    std::int64_t old = std::min(to, u.Offset + static_cast<std::int64_t>(u.Bytes.size()));
    if (old > from)
        writeAll(f.Fd, u.Bytes.data() + (from - u.Offset), old - from, from);
    // A sector wholly above the old bytes has old below from, hence the max. Stopping at size
    // keeps the zeros from making the file longer.
    std::int64_t zeroFrom = std::max(from, old), zeroTo = std::min(to, size);
    if (zeroTo > zeroFrom) {
        std::vector<std::uint8_t> zeros(static_cast<std::size_t>(zeroTo - zeroFrom));
        writeAll(f.Fd, zeros.data(), zeroTo - zeroFrom, zeroFrom);
    }
}

void loseChanges(Simulation &s, FileChanges &f, CrashLoss loss)
{
    auto lost = [&] { return loss == CrashLoss::Unflushed || (s.Random() & 1) != 0; };
    std::int64_t size = sizeOf(f.Fd);
    // Newest first: where two writes overlap, the older one's bytes must be put back last.
    for (auto u = f.Undos.rbegin(); u != f.Undos.rend(); ++u) {
        if (u->Resize) {
            if (lost()) {
                if (::ftruncate(f.Fd, u->SizeBefore) == 0)
                    size = u->SizeBefore;
                writeAll(f.Fd, u->Bytes.data(), static_cast<std::int64_t>(u->Bytes.size()), u->Offset);
            }
            continue;
        }
        if (loss == CrashLoss::Unflushed) {
            unwrite(f, *u, u->Offset, u->Offset + u->Count, size);
            continue;
        }
        for (std::int64_t at = u->Offset; at < u->Offset + u->Count;) {
            // A write of 300 bytes at 900 is split at (900 / 512 + 1) * 512 = 1024, into 900 to
            // 1024 and 1024 to 1200, and each piece is tossed for alone.
            std::int64_t next = std::min((at / kSector + 1) * kSector, u->Offset + u->Count);
            if (lost())
                unwrite(f, *u, at, next, size);
            at = next;
        }
    }
    // unwrite only zeroes what a write added past the old end; the length itself goes back here,
    // for Some on one more toss.
    if (lost())
        (void)!::ftruncate(f.Fd, f.FlushedSize);
}

void undoEntry(const EntryChange &e)
{
    switch (e.What) {
    case EntryChange::Created:
        ::unlink(e.Path.c_str());
        break;
    case EntryChange::Removed:
        if (!e.Kept.empty())
            ::rename(e.Kept.c_str(), e.Path.c_str());
        break;
    case EntryChange::Renamed:
        ::rename(e.Path.c_str(), e.From.c_str());
        // Path is free only after the new file has moved back to From; in the other order the kept
        // file would replace the new one.
        if (!e.Kept.empty())
            ::rename(e.Kept.c_str(), e.Path.c_str());
        break;
    }
}

void keepEntry(const EntryChange &e)
{
    if (!e.Kept.empty())
        ::unlink(e.Kept.c_str());
}

// Everything done so far stays as it is.
void settle(Simulation &s)
{
    for (auto &[key, f] : s.Files)
        ::close(f.Fd);
    s.Files.clear();
    for (const EntryChange &e : s.Entries)
        keepEntry(e);
    s.Entries.clear();
}

// The caller holds Lock. Contents go back through the descriptors of the records, so they do not
// depend on the names undone afterwards.
void crash(Simulation &s, CrashLoss loss)
{
    if (loss != CrashLoss::Nothing)
        for (auto &[key, f] : s.Files)
            loseChanges(s, f, loss);
    // A folder's entries reach the disk in the order they were made: a
    // crash keeps some first ones and loses the rest.
    std::size_t kept = loss == CrashLoss::Nothing     ? s.Entries.size()
                       : loss == CrashLoss::Unflushed ? 0
                                                      : s.Random() % (s.Entries.size() + 1);
    // Last first, since a later entry may build on an earlier one: after creating a and renaming
    // it to b, the rename is undone to a, and then a is unlinked. With three entries, Some keeps
    // Random % 4, so 0 to 3 of them.
    for (std::size_t i = s.Entries.size(); i > kept; --i)
        undoEntry(s.Entries[i - 1]);
    s.Entries.resize(kept);
    settle(s);
    s.Crashed = true;
}

// A link that keeps the file of Path reachable after it leaves its name.
std::string keep(Simulation &s, const std::string &path)
{
    std::string name = path.substr(path.rfind('/') + 1);
    // The link is made in the same folder because a hard link cannot cross file systems: /x/a
    // gives /x/.crash-kept-1-a. The counter keeps the names apart when a is removed twice. Without
    // a file at path, link fails and nothing is kept.
    std::string kept = folderOf(path) + "/.crash-kept-" + std::to_string(++s.KeptCount) + "-" + name;
    return ::link(path.c_str(), kept.c_str()) == 0 ? kept : std::string();
}

} // namespace

namespace crashlog {

bool Step()
{
    Simulation &s = sim();
    std::lock_guard g(s.Lock);
    ++s.Steps;
    // The crash comes before the change of this step is made or recorded, so that change is never
    // among those kept. Steps goes on counting afterwards.
    if (!s.Crashed && s.Steps == s.CrashAt)
        crash(s, s.Loss);
    return !s.Crashed;
}

void BeforeWrite(int Fd, std::int64_t Offset, std::int64_t Count)
{
    Simulation &s = sim();
    std::lock_guard g(s.Lock);
    if (FileChanges *f = track(s, Fd); f && Count > 0)
        remember(*f, Undo{false, Offset, Count, 0, {}});
}

void BeforeResize(int Fd, std::int64_t Size)
{
    Simulation &s = sim();
    std::lock_guard g(s.Lock);
    if (FileChanges *f = track(s, Fd))
        remember(*f, Undo{true, Size, 0, 0, {}});
}

void AfterFlush(int Fd)
{
    Simulation &s = sim();
    std::lock_guard g(s.Lock);
    struct stat st;
    if (::fstat(Fd, &st) != 0)
        return;
    FileKey key{st.st_dev, st.st_ino};
    if (!S_ISDIR(st.st_mode)) {
        if (auto it = s.Files.find(key); it != s.Files.end()) {
            ::close(it->second.Fd);
            s.Files.erase(it);
        }
        return;
    }
    // A rename between two folders waits for both: it can still be lost until each has been
    // flushed.
    for (EntryChange &e : s.Entries)
        std::erase(e.Folders, key);
    std::erase_if(s.Entries, [](const EntryChange &e) {
        if (!e.Folders.empty())
            return false;
        keepEntry(e);
        return true;
    });
}

void AfterCreate(const std::string &Path)
{
    Simulation &s = sim();
    std::lock_guard g(s.Lock);
    EntryChange e{EntryChange::Created, Path, {}, {}, {}};
    if (FileKey folder; folderKey(Path, folder))
        e.Folders.push_back(folder);
    s.Entries.push_back(std::move(e));
}

bool Remove(const std::string &Path)
{
    Simulation &s = sim();
    std::lock_guard g(s.Lock);
    EntryChange e{EntryChange::Removed, Path, {}, keep(s, Path), {}};
    if (::unlink(Path.c_str()) != 0) {
        // keepEntry makes a system call of its own, which could overwrite the reason the caller is
        // to see.
        int error = errno;
        keepEntry(e);
        errno = error;
        return false;
    }
    if (FileKey folder; folderKey(Path, folder))
        e.Folders.push_back(folder);
    s.Entries.push_back(std::move(e));
    return true;
}

bool Rename(const std::string &From, const std::string &To)
{
    Simulation &s = sim();
    std::lock_guard g(s.Lock);
    EntryChange e{EntryChange::Renamed, To, From, keep(s, To), {}};
    if (::rename(From.c_str(), To.c_str()) != 0) {
        int error = errno;
        keepEntry(e);
        errno = error;
        return false;
    }
    for (const std::string *name : {&To, &From})
        if (FileKey folder; folderKey(*name, folder) && std::find(e.Folders.begin(), e.Folders.end(), folder) ==
                                                             e.Folders.end())
            e.Folders.push_back(folder);
    s.Entries.push_back(std::move(e));
    return true;
}

} // namespace crashlog

CrashSimulation::CrashSimulation(std::uint32_t Seed)
{
    if (running)
        throw std::logic_error("a crash simulation is running already");
    // The state exists before Recording lets the file layer call in, since sim throws without it;
    // the destructor goes the other way round.
    running = std::make_unique<Simulation>();
    running->Random.seed(Seed);
    crashlog::Recording = true;
}

CrashSimulation::~CrashSimulation()
{
    crashlog::Recording = false;
    {
        // The guard's block ends before reset, because the mutex is destroyed with the Simulation.
        std::lock_guard g(running->Lock);
        settle(*running);
    }
    running.reset();
}

void CrashSimulation::CrashAtStep(std::int64_t Step, CrashLoss Loss)
{
    std::lock_guard g(running->Lock);
    // Counted from the start of the simulation, not from now: after 5 steps, 6 crashes at the next
    // one, and 5 or less never does.
    running->CrashAt = Step;
    running->Loss = Loss;
}

void CrashSimulation::CrashNow(CrashLoss Loss)
{
    std::lock_guard g(running->Lock);
    if (!running->Crashed)
        crash(*running, Loss);
}

bool CrashSimulation::Crashed() const
{
    std::lock_guard g(running->Lock);
    return running->Crashed;
}

std::int64_t CrashSimulation::Steps() const
{
    std::lock_guard g(running->Lock);
    return running->Steps;
}

} // namespace platform
