#include "platform/files/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

std::mutex hooksLock;
FaultHooks hooks;

FaultHooks currentHooks()
{
    std::lock_guard g(hooksLock);
    return hooks;
}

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
        FFd = -1;
    }
}

FileHandle OpenFile(const std::string &path, FileAccess access)
{
    int flags = access == FileAccess::Read ? O_RDONLY : access == FileAccess::Write ? O_WRONLY : O_RDWR;
    return FileHandle(::open(path.c_str(), flags | O_CLOEXEC));
}

FileHandle CreateFile(const std::string &path)
{
    return FileHandle(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

FileHandle CreateNewFile(const std::string &path)
{
    return FileHandle(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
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

std::int64_t WriteAt(const FileHandle &f, const void *buffer, std::int64_t count, std::int64_t offset)
{
    std::int64_t allowed = count;
    if (auto h = currentHooks(); h.BeforeWrite) {
        allowed = h.BeforeWrite(f.Fd(), offset, count);
        if (allowed < 0) {
            errno = EIO;
            return -1;
        }
    }
    auto *p = static_cast<const char *>(buffer);
    std::int64_t done = 0;
    while (done < allowed) {
        ssize_t n = ::pwrite(f.Fd(), p + done, static_cast<size_t>(allowed - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += n;
    }
    if (allowed < count)
        errno = EIO;
    return done;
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
    return ::ftruncate(f.Fd(), size) == 0;
}

bool FlushFile(const FileHandle &f)
{
    if (auto h = currentHooks(); h.BeforeFlush && !h.BeforeFlush(f.Fd())) {
        errno = EIO;
        return false;
    }
    return ::fdatasync(f.Fd()) == 0;
}

bool FileExists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool RemoveFile(const std::string &path) { return ::unlink(path.c_str()) == 0; }

bool RenameFile(const std::string &from, const std::string &to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::int64_t FreeDiskSpace(const std::string &path)
{
    struct statvfs st;
    if (::statvfs(path.c_str(), &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

std::string TempFolder()
{
    const char *dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

FileHandle CreateTempFile(const std::string &prefix, std::string &name)
{
    std::string pattern = TempFolder() + "/" + prefix + "XXXXXX.tmp";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = ::mkstemps(buf.data(), 4);
    if (fd < 0) {
        name.clear();
        return FileHandle();
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    name.assign(buf.data());
    return FileHandle(fd);
}

void SetFaultHooks(FaultHooks h)
{
    std::lock_guard g(hooksLock);
    hooks = std::move(h);
}

void ClearFaultHooks() { SetFaultHooks({}); }

} // namespace platform
