#pragma once
// The engine's byte streams: a common base with block copies, a progress
// event and a modified flag, and the memory, file and temporary streams.

#include "db/storage/common/native_errors.h"

#include "platform/files/files.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class TKLDStream;

using TKLDNoCancelProgressEvent = std::function<void(TKLDStream *Sender, double PercentDone)>;

enum TKLDSeekOrigin : int { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TKLDStream {
public:
    TKLDStream();
    TKLDStream(const TKLDStream &) = delete;
    TKLDStream &operator=(const TKLDStream &) = delete;
    virtual ~TKLDStream();

    virtual std::int64_t GetSize();
    virtual void SetSize(std::int64_t NewSize) = 0;
    // Read and Write move up to Count bytes at the position and return how many moved.
    virtual std::int64_t Read(void *Buffer, std::int64_t Count) = 0;
    virtual std::int64_t Write(const void *Buffer, std::int64_t Count) = 0;
    virtual std::int64_t Seek(std::int64_t Offset, int Origin) = 0;
    virtual void Lock();
    virtual void Unlock();

    std::int64_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t Pos) { Seek(Pos, soBeginning); }
    std::int64_t Size() { return GetSize(); }
    std::int64_t Position() { return GetPosition(); }

    // Exact-count transfers; a short transfer raises std::runtime_error
    // ("Stream read error", "Stream write error").
    void ReadBuffer(void *Buffer, std::int64_t Count);
    void WriteBuffer(const void *Buffer, std::int64_t Count);

    void SaveToStream(TKLDStream &Stream);
    void LoadFromStream(TKLDStream &Stream);
    void LoadFromStreamWithPosition(TKLDStream &Stream, std::int64_t FromPosition,
                                    std::int64_t StreamSize);
    void LoadFromFile(const std::string &FileName);
    void SaveToFile(const std::string &FileName);
    void DoProgress(double PercentDone);

    std::int32_t BlockSize = 102400;
    TKLDNoCancelProgressEvent OnProgress;
    bool Modified = false;

private:
    std::recursive_mutex FLock;
};

// Bytes in one buffer of the engine allocator, owned by the stream.
class TKLDMemoryStream : public TKLDStream {
public:
    // With Buffer (a block of the engine allocator), adopts it whole; else
    // reserves DefaultAllocatedSize bytes when it is above 0.
    explicit TKLDMemoryStream(void *Buffer = nullptr, std::int32_t DefaultAllocatedSize = 0);
    ~TKLDMemoryStream() override;

    void SetSize(std::int64_t NewSize) override;
    std::int64_t Read(void *Buffer, std::int64_t Count) override;
    std::int64_t Write(const void *Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, int Origin) override;
    std::int64_t GetSize() override { return FSize; }

    unsigned char *Memory() { return FBuffer; }
    std::int32_t Capacity() const { return FCapacity; }

private:
    unsigned char *FBuffer = nullptr;
    std::int32_t FSize = 0;
    std::int32_t FCapacity = 0;
    std::int64_t FPosition = 0;
};

// Bytes in a file. Mode 0xFF00 creates (truncates) the file; otherwise the low
// four bits choose the access (0 read, 1 write, 2 both) and the next four the
// sharing (0x10 exclusive, 0x20 deny write, 0x30 deny read, 0x40 deny none).
// Sharing is not enforced here: between processes the engine relies on its
// byte-range locks. A temporary file loses its name as soon as it is open: it
// lives while the stream does, and nothing of it outlives a killed process.
class TKLDFileStream : public TKLDStream {
public:
    static constexpr std::uint16_t fmCreate = 0xFF00;

    // Raises 10104 when the file cannot be created, 10105 when it cannot be
    // opened.
    TKLDFileStream(const std::string &FileName, std::uint16_t Mode, bool IsTemporary = false);
    // Takes over an open read-write file, such as one from platform::CreateTempFile.
    TKLDFileStream(platform::FileHandle Handle, const std::string &FileName, bool IsTemporary);
    ~TKLDFileStream() override;

    void SetSize(std::int64_t NewSize) override;
    std::int64_t Read(void *Buffer, std::int64_t Count) override;
    std::int64_t Write(const void *Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, int Origin) override;
    std::int64_t GetSize() override;

    const std::string &FileName() const { return FFileName; }
    bool IsTemporary() const { return FIsTemporary; }

private:
    platform::FileHandle FHandle;
    std::string FFileName;
    std::uint16_t FMode = 0;
    bool FIsTemporary = false;
    std::int64_t FPosition = 0;
};

// Starts in memory and moves its whole content to a temporary file, once and
// for good, when a write would take it past MemoryLimit bytes. When the move
// fails (no room for the file), the content stays in memory untouched and the
// error is raised.
class TKLDTemporaryStream : public TKLDStream {
public:
    explicit TKLDTemporaryStream(bool DisableTempFiles = false);
    ~TKLDTemporaryStream() override;

    void SetSize(std::int64_t NewSize) override;
    std::int64_t Read(void *Buffer, std::int64_t Count) override;
    std::int64_t Write(const void *Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, int Origin) override;
    std::int64_t GetSize() override;

    bool InMemory() const { return FInMemory; }

    std::int32_t MemoryLimit = 1048576;

private:
    TKLDStream &Current();
    void MoveToFile();

    std::unique_ptr<TKLDMemoryStream> FMemoryStream;
    std::unique_ptr<TKLDFileStream> FFileStream;
    bool FInMemory = true;
    bool FDisableTempFiles = false;
};

// A stream on a new, empty, nameless file of the temporary folder (mode 0600),
// gone when the stream closes. Raises 10104 when none can be made.
std::unique_ptr<TKLDFileStream> CreateTemporaryFileStream();

// Exact-count helpers: a short transfer or a failed seek raises NativeErrorCode.
void WriteBufferToStream(const void *Buffer, std::int64_t Count, TKLDStream &Stream, const TKLDNativeError &Error);
void ReadBufferFromStream(void *Buffer, std::int64_t Count, TKLDStream &Stream, const TKLDNativeError &Error);
void SetStreamPosition(TKLDStream &Stream, const TKLDNativeError &Error, std::int64_t NewPosition);
