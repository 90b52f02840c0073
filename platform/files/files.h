#pragma once
// The one door through which the engine reaches files: positioned reads and
// writes, sizes, flushes and temporary files over POSIX. Tests replace what a
// write or a flush does (drop it, cut it short, fail it) through FaultHooks,
// and lose what was not flushed through a CrashSimulation.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// An open file descriptor, closed with the object.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : FFd(fd) {}
    FileHandle(FileHandle &&o) noexcept : FFd(o.FFd) { o.FFd = -1; }
    FileHandle &operator=(FileHandle &&o) noexcept;
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle() { Close(); }

    bool Valid() const { return FFd >= 0; }
    int Fd() const { return FFd; }
    void Close();

private:
    int FFd = -1;
};

enum class FileAccess { Read, Write, ReadWrite };

// Opens an existing file; an invalid handle (errno set) when it cannot.
FileHandle OpenFile(const std::string &path, FileAccess access);
// Files are made 0600: a database file is its user's alone.
// Creates the file or truncates an existing one, read and write.
FileHandle CreateFile(const std::string &path);
// Creates a new file and fails when one exists already.
FileHandle CreateNewFile(const std::string &path);

// Positioned transfers; they return the bytes moved, or -1 on failure. A
// transfer is retried until complete or until the system reports an error or
// the end of the file.
std::int64_t ReadAt(const FileHandle &f, void *buffer, std::int64_t count, std::int64_t offset);
std::int64_t WriteAt(const FileHandle &f, const void *buffer, std::int64_t count, std::int64_t offset);
// The bytes from offset on read into the buffers one after the other, in as
// few system calls as the system allows; the bytes read in all.
struct ReadBufferRef {
    void *Data;
    std::int64_t Count;
};
std::int64_t ReadAtScattered(const FileHandle &f, const ReadBufferRef *buffers, std::int32_t count,
                             std::int64_t offset);
// The buffers written one after the other from offset on, in as few system
// calls as the system allows. To the test hooks and a crash simulation it is
// the same writes made one by one: each buffer is a step and may be cut short
// or failed, and what follows a buffer cut short is not written.
struct WriteBufferRef {
    const void *Data;
    std::int64_t Count;
};
std::int64_t WriteAtGathered(const FileHandle &f, const WriteBufferRef *buffers, std::int32_t count,
                             std::int64_t offset);
// Starts writing the range's changed bytes to the disk without waiting for
// them, so that a later flush has less left to wait for; it makes nothing
// durable. False when the system cannot (the flush then does it all).
bool StartWriteBack(const FileHandle &f, std::int64_t offset, std::int64_t count);
std::int64_t FileSize(const FileHandle &f); // -1 on failure
bool SetFileSize(const FileHandle &f, std::int64_t size);
bool FlushFile(const FileHandle &f);
// Makes the names created, removed and renamed in a folder last through a
// power cut; false (errno set) when the folder cannot be opened or flushed.
bool FlushFolder(const std::string &path);

bool FileExists(const std::string &path);
// Copies a file into a new one, which must not exist yet, and flushes it;
// a copy that fails on the way is removed.
bool CopyToNewFile(const std::string &from, const std::string &to);
bool RemoveFile(const std::string &path);
// Renames a file, replacing a file of the new name.
bool RenameFile(const std::string &from, const std::string &to);
std::int64_t FreeDiskSpace(const std::string &path); // -1 when unknown

// The file that a save to path replaces: path itself, or, when path is a
// symbolic link, the file the link leads to (through links to links, a
// relative link read from its own folder), whether that file exists yet or
// not. Every file written whole, through a temporary file renamed over the
// old one, is written there: the link stays a link and the file it names
// takes the new content. Links that loop lead to no file: path itself.
std::string ReplacedFile(const std::string &path);

// A file written whole or not at all under path's name: the writer fills a
// new temporary file (mode 0600) beside ReplacedFile(path), through Write or,
// for a library that writes a file by its name, at TemporaryPath; Commit
// flushes it and renames it over that file in one step. A write that failed
// (a full disk, a quota, the process's file size limit) makes Commit refuse.
// Without a Commit that succeeds, the temporary file goes with the object and
// the old file stays as it was.
class ReplacingFile {
public:
    // Valid() tells whether the temporary file could be made (errno set when
    // not).
    explicit ReplacingFile(const std::string &path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    bool Valid() const { return !FTemporary.empty(); }
    const std::string &TemporaryPath() const { return FTemporary; }
    // The file replaced, ReplacedFile(path).
    const std::string &Target() const { return FTarget; }
    // Appends count bytes to the temporary file, gathered in memory and
    // written in large steps; false (errno set) once a write has failed.
    bool Write(const void *data, std::int64_t count);
    // False (errno set) when a write failed, or the flush or the rename
    // fails.
    bool Commit();

private:
    bool WriteGathered();

    std::string FTarget;
    std::string FTemporary;
    FileHandle FFile;
    std::string FGathered;
    std::int64_t FWritten = 0;
    int FError = 0; // of the first write that failed
};

// The temporary folder ($TMPDIR or /tmp), without a trailing "/".
std::string TempFolder();
// Creates a new empty file in the temporary folder, read and write, mode
// 0600, that has no name: it goes when its handle closes, and nothing of it
// outlives a process that is killed. Where the file system has no unnamed
// files, "<prefix>XXXXXX.tmp" is made and unlinked at once.
FileHandle CreateTempFile(const std::string &prefix);

// Test hooks. A write hook sees every WriteAt before it happens and returns
// how many of the bytes may really be written (count for all; fewer to cut
// the write short; -1 to fail it). A flush hook returns false to fail a flush.
struct FaultHooks {
    std::function<std::int64_t(int fd, std::int64_t offset, std::int64_t count)> BeforeWrite;
    std::function<bool(int fd)> BeforeFlush;
};
void SetFaultHooks(FaultHooks hooks);
void ClearFaultHooks();

} // namespace platform
