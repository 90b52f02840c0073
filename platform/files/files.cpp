/*
 * Does the engine's file work with POSIX calls, carrying on by itself after a short transfer or an
 * interrupting signal. Writes, flushes, size changes, removals and renames first ask crashedStep
 * whether the simulated process still lives, and under a simulation they report what they do to
 * crashlog; fault hooks can cut or fail writes and flushes. ReplacingFile is built on the same
 * functions: its writes go through WriteAt, and Commit flushes the temporary file, renames it over
 * the target and flushes the folder.
 */
#include "platform/files/files.h"

#include "platform/files/crash_log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

std::mutex hooksLock;
FaultHooks hooks;
// Lets the file layer skip the hooks' lock while no test set any.
std::atomic<bool> hooked{false};

// What a ReplacingFile gathers before it writes: few system calls for the
// many small pieces a PDF or a text is made of.
constexpr std::size_t kGatheredBytes = std::size_t{1} << 16;

// Gives a copy, so that a hook runs without hooksLock held and may itself call into the file layer
// or change the hooks.
FaultHooks currentHooks()
{
    if (!hooked.load(std::memory_order_relaxed))
        return {};
    std::lock_guard g(hooksLock);
    return hooks;
}

// A change of a process whose crash is being simulated: it no longer happens.
bool crashedStep()
{
    if (crashlog::Active() && !crashlog::Step()) {
        errno = EIO;
        return true;
    }
    return false;
}

// Callers pass O_EXCL, so success means a new name. That matters under a simulation, where a crash
// may undo the creation by unlinking the path.
int openCreated(const std::string &path, int flags)
{
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd >= 0 && crashlog::Active())
        crashlog::AfterCreate(path);
    return fd;
}

// The buffers of one vectored read or write, kept in place for the short
// runs of pages most calls move, and the step past what a call moved: a
// part moved in part goes on from the byte it stopped at.
class IoParts {
public:
    explicit IoParts(std::int32_t Count)
    {
        // Up to 32 parts fit in place; a Count of 33 needs the vector. Count is the most parts
        // that Add may be given.
        if (Count > static_cast<std::int32_t>(std::size(FLocal)))
            FMany.resize(static_cast<std::size_t>(Count));
    }
    void Add(void *Data, std::size_t Size) { Parts()[FUsed++] = {Data, Size}; }
    bool Done() const { return FFirst >= FUsed; }
    const iovec *Next() { return Parts() + FFirst; }
    int NextCount() const { return static_cast<int>(std::min<std::size_t>(FUsed - FFirst, IOV_MAX)); }
    // With parts of 100 and 200 bytes and 150 moved, the first is passed and the second goes on at
    // its byte 50 with 150 left. Passing on equality also steps over empty parts.
    void Advance(std::size_t Moved)
    {
        iovec *parts = Parts();
        while (FFirst < FUsed && Moved >= parts[FFirst].iov_len)
            Moved -= parts[FFirst++].iov_len;
        if (FFirst < FUsed) {
            parts[FFirst].iov_base = static_cast<char *>(parts[FFirst].iov_base) + Moved;
            parts[FFirst].iov_len -= Moved;
        }
    }

private:
    iovec *Parts() { return FMany.empty() ? FLocal : FMany.data(); }
    iovec FLocal[32];
    std::vector<iovec> FMany;
    std::size_t FUsed = 0;
    std::size_t FFirst = 0;
};

} // namespace

FileHandle &FileHandle::operator=(FileHandle &&o) noexcept
{
    if (this != &o) {
        Close();
        FFd = o.FFd;
        o.FFd = -1;
    }
    return *this;
}

void FileHandle::Close()
{
    if (FFd >= 0) {
        ::close(FFd);
        // Marks it closed: the system may give the same number to another file, which a second
        // close would hit.
        FFd = -1;
    }
}

std::string ReplacedFile(const std::string &path)
{
    // As many links as the system follows in one name.
    constexpr int kMostLinks = 40;
    std::string file = path;
    for (int i = 0; i < kMostLinks; ++i) {
        struct stat st{};
        // A name that does not exist ends the walk too, so a link to a file not made yet gives
        // that file's name.
        if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return file;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(file.c_str(), target.data(), target.size());
        if (n <= 0 || n == ssize_t(target.size()))
            return file;
        target.resize(std::size_t(n));
        const std::size_t slash = file.rfind('/');
        // In /a/link, a target b/f becomes /a/b/f, while /b/f stands as it is; a link named
        // without a folder leaves its target relative to the current one.
        file = target.front() == '/' || slash == std::string::npos ? target : file.substr(0, slash + 1) + target;
    }
    return path;
}

ReplacingFile::ReplacingFile(const std::string &path) : FTarget(ReplacedFile(path))
{
    const std::size_t slash = FTarget.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    // Beside the target because rename cannot cross file systems: for /x/f.pdf the pattern is
    // /x/.f.pdf.XXXXXX, whose last six letters mkostemp replaces in place.
    std::string pattern = FTarget.substr(0, name) + "." + FTarget.substr(name) + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    FFile = FileHandle(fd);
    FTemporary = std::move(pattern);
}

ReplacingFile::~ReplacingFile()
{
    if (Valid())
        ::unlink(FTemporary.c_str());
}

bool ReplacingFile::Write(const void *data, std::int64_t count)
{
    // The first error sticks: later calls report it again and gather nothing more.
    if (!Valid() || FError != 0) {
        errno = FError != 0 ? FError : EBADF;
        return false;
    }
    FGathered.append(static_cast<const char *>(data), static_cast<std::size_t>(count));
    // The data is copied, so the caller may reuse its buffer at once. From 65536 gathered bytes on
    // they go out in one WriteAt, so an error may show only in a later Write or in Commit.
    return FGathered.size() < kGatheredBytes || WriteGathered();
}

bool ReplacingFile::WriteGathered()
{
    const auto count = static_cast<std::int64_t>(FGathered.size());
    const std::int64_t written = count == 0 ? 0 : WriteAt(FFile, FGathered.data(), count, FWritten);
    FGathered.clear();
    if (written == count) {
        FWritten += count;
        return true;
    }
    // The system's reason, or EIO for a write that a test hook cut short.
    FError = written < 0 && errno != 0 ? errno : EIO;
    errno = FError;
    return false;
}

bool ReplacingFile::Commit()
{
    if (!Valid())
        return false;
    if (FError != 0 || !WriteGathered()) {
        errno = FError;
        return false;
    }
    // The new content is on the disk before it takes the old one's place, so
    // that a power cut leaves one file or the other, never an empty one. A
    // writer that wrote by the name may have put another file there: the one
    // flushed is the one the name holds.
    FFile.Close();
    {
        const FileHandle written = OpenFile(FTemporary, FileAccess::ReadWrite);
        if (!written.Valid() || !FlushFile(written))
            return false;
    }
    if (!RenameFile(FTemporary, FTarget))
        return false;
    // Ends the claim on the temporary name: the destructor unlinks nothing, and a second Commit
    // returns false.
    FTemporary.clear();
    const std::size_t slash = FTarget.rfind('/');
    // By now the new file has the name, so the result of this flush does not change the answer.
    FlushFolder(slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : FTarget.substr(0, slash));
    return true;
}

FileHandle OpenFile(const std::string &path, FileAccess access)
{
    int flags = access == FileAccess::Read ? O_RDONLY : access == FileAccess::Write ? O_WRONLY : O_RDWR;
    return FileHandle(::open(path.c_str(), flags | O_CLOEXEC));
}

FileHandle CreateFile(const std::string &path)
{
    if (crashedStep())
        return FileHandle();
    if (!crashlog::Active())
        return FileHandle(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    // Recorded as what it is: a new name, or the emptying of a file.
    FileHandle f(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    // Reached for a missing name, and also for a file that may not be opened; O_EXCL then fails
    // and leaves that file alone.
    if (!f.Valid())
        return FileHandle(openCreated(path, O_RDWR | O_CREAT | O_EXCL));
    // Has to come before the truncation, because it reads the old content for the undo.
    crashlog::BeforeResize(f.Fd(), 0);
    if (::ftruncate(f.Fd(), 0) != 0)
        return FileHandle();
    return f;
}

FileHandle CreateNewFile(const std::string &path)
{
    if (crashedStep())
        return FileHandle();
    return FileHandle(openCreated(path, O_RDWR | O_CREAT | O_EXCL));
}

std::int64_t ReadAt(const FileHandle &f, void *buffer, std::int64_t count, std::int64_t offset)
{
    auto *p = static_cast<char *>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(f.Fd(), p + done, static_cast<size_t>(count - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t ReadAtScattered(const FileHandle &f, const ReadBufferRef *buffers, std::int32_t count,
                             std::int64_t offset)
{
    IoParts parts(count);
    for (std::int32_t i = 0; i < count; ++i)
        if (buffers[i].Count > 0)
            parts.Add(buffers[i].Data, static_cast<std::size_t>(buffers[i].Count));
    std::int64_t done = 0;
    while (!parts.Done()) {
        const ssize_t got = ::preadv(f.Fd(), parts.Next(), parts.NextCount(), offset + done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += got;
        // After 6000 bytes into two buffers of 4096, the next call reads at offset + 6000 into the
        // second buffer from its byte 1904.
        parts.Advance(static_cast<std::size_t>(got));
    }
    return done;
}

std::int64_t WriteAt(const FileHandle &f, const void *buffer, std::int64_t count, std::int64_t offset)
{
    const WriteBufferRef one{buffer, count};
    return WriteAtGathered(f, &one, 1, offset);
}

// Works in two passes: the first decides, buffer by buffer, how many bytes may be written, and the
// second writes them together.
std::int64_t WriteAtGathered(const FileHandle &f, const WriteBufferRef *buffers, std::int32_t count,
                             std::int64_t offset)
{
    IoParts parts(count);
    std::int64_t wanted = 0;
    // A buffer refused whole (the simulated crash, or a hook's -1) or cut
    // short ends the writes.
    bool refused = false, cut = false;
    const FaultHooks h = currentHooks();
    for (std::int32_t i = 0; i < count && !cut; ++i) {
        if (crashlog::Active() || h.BeforeWrite) {
            if (crashedStep()) {
                refused = cut = true;
                break;
            }
            std::int64_t allowed = buffers[i].Count;
            if (h.BeforeWrite) {
                // Since a cut ends the loop, wanted is the full length of the buffers before this
                // one, and offset + wanted is where this one goes.
                allowed = h.BeforeWrite(f.Fd(), offset + wanted, buffers[i].Count);
                if (allowed < 0) {
                    refused = cut = true;
                    break;
                }
            }
            if (crashlog::Active())
                crashlog::BeforeWrite(f.Fd(), offset + wanted, allowed);
            // A hook that allows 512 of 4096 bytes gets those 512 written and the later buffers
            // left out; the call then returns what came through, with errno EIO.
            cut = allowed < buffers[i].Count;
            parts.Add(const_cast<void *>(buffers[i].Data), static_cast<std::size_t>(allowed));
            wanted += allowed;
            continue;
        }
        parts.Add(const_cast<void *>(buffers[i].Data), static_cast<std::size_t>(buffers[i].Count));
        wanted += buffers[i].Count;
    }
    std::int64_t done = 0;
    while (done < wanted) {
        const ssize_t written = ::pwritev(f.Fd(), parts.Next(), parts.NextCount(), offset + done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += written;
        parts.Advance(static_cast<std::size_t>(written));
    }
    if (cut)
        errno = EIO;
    // A hook's -1 for the first buffer gives -1; for a later one, the bytes of the buffers before
    // it are returned as a short write.
    return refused && done == 0 ? -1 : done;
}

bool StartWriteBack(const FileHandle &f, std::int64_t offset, std::int64_t count)
{
    // Under a crash simulation nothing reaches the disk before a flush.
    if (crashlog::Active())
        return false;
    return ::sync_file_range(f.Fd(), offset, count, SYNC_FILE_RANGE_WRITE) == 0;
}

std::int64_t FileSize(const FileHandle &f)
{
    struct stat st;
    if (::fstat(f.Fd(), &st) != 0)
        return -1;
    return st.st_size;
}

bool SetFileSize(const FileHandle &f, std::int64_t size)
{
    if (crashedStep())
        return false;
    if (crashlog::Active())
        crashlog::BeforeResize(f.Fd(), size);
    return ::ftruncate(f.Fd(), size) == 0;
}

bool FlushFile(const FileHandle &f)
{
    if (crashedStep())
        return false;
    // A flush failed by the hook returns before AfterFlush, so the simulation can still lose the
    // changes.
    if (auto h = currentHooks(); h.BeforeFlush && !h.BeforeFlush(f.Fd())) {
        errno = EIO;
        return false;
    }
    // Under a crash simulation, what lasts is the simulation's to say: the
    // system's flush would only cost time.
    if (crashlog::Active()) {
        crashlog::AfterFlush(f.Fd());
        return true;
    }
    // Writes out the data and the metadata needed to read it back, such as a new size, but not the
    // time stamps.
    return ::fdatasync(f.Fd()) == 0;
}

bool FlushFolder(const std::string &path)
{
    FileHandle folder = OpenFile(path, FileAccess::Read);
    if (!folder.Valid())
        return false;
    const bool flushed = FlushFile(folder);
    // Closing the folder may overwrite errno, so the flush's reason is set aside and put back.
    const int error = errno;
    folder.Close();
    errno = error;
    return flushed;
}

bool FileExists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool CopyToNewFile(const std::string &from, const std::string &to)
{
    const FileHandle source = OpenFile(from, FileAccess::Read);
    if (!source.Valid())
        return false;
    const std::int64_t size = FileSize(source);
    FileHandle target = CreateNewFile(to);
    if (size < 0 || !target.Valid())
        return false;
    std::vector<char> buffer(std::size_t{1} << 20);
    bool ok = true;
    for (std::int64_t at = 0; ok && at < size;) {
        const std::int64_t count = std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), size - at);
        // The size was taken once at the start: a source that shrinks meanwhile gives a short read
        // and fails the copy, and bytes added to it are not copied.
        ok = ReadAt(source, buffer.data(), count, at) == count && WriteAt(target, buffer.data(), count, at) == count;
        at += count;
    }
    ok = ok && FlushFile(target);
    target.Close();
    if (!ok)
        RemoveFile(to);
    return ok;
}

bool RemoveFile(const std::string &path)
{
    if (crashedStep())
        return false;
    if (crashlog::Active())
        return crashlog::Remove(path);
    return ::unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string &from, const std::string &to)
{
    if (crashedStep())
        return false;
    if (crashlog::Active())
        return crashlog::Rename(from, to);
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::int64_t FreeDiskSpace(const std::string &path)
{
    struct statvfs st;
    if (::statvfs(path.c_str(), &st) != 0)
        return -1;
    // f_bavail leaves out blocks reserved for the superuser: 1000 available blocks of 4096 bytes
    // give 4096000.
    return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

std::string TempFolder()
{
    const char *dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    // /tmp// becomes /tmp, while / alone stays, or the folder would turn into an empty string.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

FileHandle CreateTempFile(const std::string &prefix)
{
    const std::string folder = TempFolder();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These errors say that O_TMPFILE is not supported; EISDIR comes from kernels that do not know
    // the flag. Any other, such as a missing folder, goes back to the caller.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return FileHandle(fd);
    // A file system without unnamed files: the name goes at once.
    std::string pattern = folder + "/" + prefix + "XXXXXX.tmp";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // 4 is the length of the suffix .tmp, which follows the letters to replace.
    FileHandle f(::mkostemps(buf.data(), 4, O_CLOEXEC));
    if (f.Valid() && ::unlink(buf.data()) != 0)
        f.Close();
    return f;
}

void SetFaultHooks(FaultHooks h)
{
    std::lock_guard g(hooksLock);
    // Changed under hooksLock together with hooks: a call that sees the flag set waits for the
    // lock and gets the new hooks.
    hooked = h.BeforeWrite || h.BeforeFlush;
    hooks = std::move(h);
}

void ClearFaultHooks() { SetFaultHooks({}); }

} // namespace platform
