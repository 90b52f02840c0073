/*
 * Checks the stream classes: memory, file, and the temporary stream that starts in memory and
 * moves to a file once it outgrows a limit. They share one interface, so block copies, exact-count
 * helpers and saving to disk work the same over them. Plain Read and Write return how much they
 * moved, while the helpers and copies raise an engine error when data falls short. The last groups
 * check that temporary files leave no name in their folder, even while open or after the process
 * is killed.
 */
#include "db/storage/common/stream.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "support/engine_error.h"
#include "support/failed_save.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include <numeric>
#include <optional>
#include <vector>

namespace {

// Builds repeatable test data. i * 31 alone would repeat after 256 bytes; mixing in i >> 8 makes
// neighbouring groups of 256 differ, so a block copied to the wrong place is noticed.
std::vector<unsigned char> pattern(std::size_t n, unsigned seed = 7)
{
    std::vector<unsigned char> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<unsigned char>((i * 31 + seed) ^ (i >> 8));
    return v;
}

// Reads the whole stream from its start and leaves the position at the end, so a test that cares
// about the position must check it on a stream not passed here.
std::vector<unsigned char> readAll(TKLDStream &s)
{
    std::vector<unsigned char> v(static_cast<std::size_t>(s.Size()));
    s.SetPosition(0);
    if (!v.empty())
        s.ReadBuffer(v.data(), static_cast<std::int64_t>(v.size()));
    return v;
}

} // namespace

TEST(MemoryStream, GrowsReadsAndFreesItsBuffer)
{
    // The second argument reserves capacity without giving the stream a size.
    TKLDMemoryStream s(nullptr, 4096);
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Capacity(), 4096);

    const unsigned char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Moving past the end is allowed and does not grow the stream by itself. The write does: 100 +
    // 10 = 110.
    s.SetPosition(100);
    EXPECT_EQ(s.Write(ten, 10), 10);
    EXPECT_EQ(s.Size(), 110);
    EXPECT_EQ(s.Position(), 110);
    // The gap before a write past the end reads as zeros.
    unsigned char gap[100];
    s.SetPosition(0);
    ASSERT_EQ(s.Read(gap, 100), 100);
    EXPECT_EQ(std::accumulate(gap, gap + 100, 0), 0);

    // At or past the end, a read moves nothing and raises nothing.
    unsigned char b;
    s.SetPosition(110);
    EXPECT_EQ(s.Read(&b, 1), 0);
    // A negative position is accepted when set, and then both reading and writing move nothing.
    s.SetPosition(-5);
    EXPECT_EQ(s.Read(&b, 1), 0);
    EXPECT_EQ(s.Write(&b, 1), 0);

    // Size zero gives up the buffer altogether, so Memory() is null and later reads must cope with
    // that.
    s.SetSize(0);
    EXPECT_EQ(s.Memory(), nullptr);
    s.SetPosition(0);
    EXPECT_EQ(s.Read(&b, 1), 0);
}

TEST(MemoryStream, AdoptsAnAllocatorBlockAndFreesIt)
{
    const std::int64_t before = MemoryManager().TotalMemAllocated();
    {
        void *block = MemoryManager().AllocMem(64);
        static_cast<unsigned char *>(block)[63] = 0x5A;
        // The stream takes its size from the manager's record of the block and becomes its owner.
        // The test therefore never frees the block; the end of this scope does.
        TKLDMemoryStream s(block);
        EXPECT_EQ(s.Size(), 64);
        s.SetPosition(63);
        unsigned char b = 0;
        EXPECT_EQ(s.Read(&b, 1), 1);
        EXPECT_EQ(b, 0x5A);
    }
    EXPECT_EQ(MemoryManager().TotalMemAllocated(), before);
}

TEST(Stream, BlockCopiesKeepPositionsAndReportProgress)
{
    // 250000 bytes are copied in pieces of 102400, 102400 and 45200, which gives the three middle
    // progress reports.
    const auto data = pattern(250000);
    TKLDMemoryStream src;
    src.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    // A start other than zero shows that saving copies the whole stream, not just what follows the
    // position, and then puts the position back.
    src.SetPosition(17);

    TKLDMemoryStream dst;
    std::vector<double> progress;
    src.OnProgress = [&](TKLDStream *, double p) { progress.push_back(p); };
    src.SaveToStream(dst);
    EXPECT_EQ(readAll(dst), data);
    EXPECT_EQ(src.Position(), 17);
    ASSERT_EQ(progress.size(), 5u); // 0, three pieces of 102400 or less, 100
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);

    TKLDMemoryStream part;
    // The arguments are the start in the source and the count: from 1000, 5000 bytes, so up to but
    // not including 6000.
    part.LoadFromStreamWithPosition(src, 1000, 5000);
    EXPECT_EQ(readAll(part), std::vector<unsigned char>(data.begin() + 1000, data.begin() + 6000));
    // A count of zero empties the target; it does not mean "the rest of the stream".
    part.LoadFromStreamWithPosition(src, 1000, 0);
    EXPECT_EQ(part.Size(), 0);

    // An empty stream copies nothing and still reports both ends.
    TKLDMemoryStream empty;
    progress.clear();
    empty.OnProgress = [&](TKLDStream *, double p) { progress.push_back(p); };
    empty.SaveToStream(dst);
    EXPECT_EQ(progress, (std::vector<double>{0, 100}));

    // Without this check a copy in steps of zero bytes would make no progress. Saving and loading
    // raise different codes, so the failing direction can be told.
    src.BlockSize = 0;
    EXPECT_EQ(NativeErrorOf([&] { src.SaveToStream(dst); }), kErrStreamBlockSizeInSaveToStream.Code);
    EXPECT_EQ(NativeErrorOf([&] { src.LoadFromStream(dst); }), kErrStreamBlockSizeInLoadFromStreamWithPosition.Code);
}

TEST(Stream, ShortSourceRaisesInsteadOfLooping)
{
    TKLDMemoryStream src;
    src.WriteBuffer("abc", 3);
    TKLDMemoryStream dst;
    // Only 3 of the 10 bytes exist. Once a read brings nothing more, the copy has to stop with an
    // error.
    EXPECT_EQ(NativeErrorOf([&] { dst.LoadFromStreamWithPosition(src, 0, 10); }), kErrCannotReadFromStreamInLoadFromStreamWithPosition.Code);
}

TEST(Stream, ExactCountHelpersRaiseTheCallersCode)
{
    constexpr TKLDNativeError kSeekFails{10370, "Cannot set stream position to %d. Position = %d, Size = %d"};
    TKLDMemoryStream s;
    s.WriteBuffer("abcd", 4);
    s.SetPosition(2);
    char buf[4];
    try {
        // Two bytes are left after position 2, so four cannot be read. The message gives the
        // position from before the read, along with the count really read.
        ReadBufferFromStream(buf, 4, s, kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream);
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, 10369);
        EXPECT_STREQ(e.what(), "Cannot read from stream. Position = 2, Stream size = 4, Block size = 4, "
                               "Bytes Read = 2 - Native error: 10369");
    }
    s.SetPosition(0);
    ReadBufferFromStream(buf, 4, s, kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream);
    EXPECT_EQ(std::string(buf, 4), "abcd");

    auto file = CreateTemporaryFileStream();
    // The helper turns a position that could not be set into the error chosen by the caller.
    // Position 12 in an empty file is fine, since a file position may lie past the end.
    EXPECT_EQ(NativeErrorOf([&] { SetStreamPosition(*file, kSeekFails, -1); }), 10370);
    SetStreamPosition(*file, kSeekFails, 12);
    EXPECT_EQ(file->Position(), 12);
}

// A stream saved to a file that cannot be written whole (a full disk) raises,
// and the file that was there stays as it was.
TEST(FileStream, SavingToAFileThatCannotBeWrittenKeepsTheOldFile)
{
    TKLDMemoryStream m;
    const auto data = pattern(100000, 5);
    m.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    // The callback tells the helper whether the save went through: true when it returned normally,
    // false when it raised.
    testsupport::ExpectFailedSavesRefused("flux.bin", std::string("abc"), [&](const std::string &Path) {
        try {
            m.SaveToFile(Path);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    });
}

TEST(FileStream, CreatesOpensAndRefuses)
{
    testsupport::TempFolder folder;
    const std::string name = folder / "stream.bin";
    const auto data = pattern(300000, 3);
    {
        TKLDMemoryStream m;
        m.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
        m.SaveToFile(name);
    }
    TKLDMemoryStream back;
    back.LoadFromFile(name);
    EXPECT_EQ(readAll(back), data);
    {
        TKLDFileStream f(name, 0x22);
        f.SetPosition(200);
        // Cutting the file to 100 bytes pulls the position back from 200 to the new end.
        f.SetSize(100);
        EXPECT_EQ(f.Size(), 100);
        EXPECT_EQ(f.Position(), 100);
    }

    try {
        TKLDFileStream bad("/nonexistent-folder/x.kld", TKLDFileStream::fmCreate);
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(e.NativeError, kErrCannotCreateFileInFileStream.Code);
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/x.kld"), std::string::npos);
    }
    // The same missing folder gives a different code here, because the mode asks to open a file
    // and not to create one.
    EXPECT_EQ(NativeErrorOf([] { TKLDFileStream bad("/nonexistent-folder/x.kld", 0x40); }), kErrCannotOpenFileInFileStream.Code);
}

// Temporary files made while TMPDIR names a folder of the test's own.
class TemporaryFiles : public ::testing::Test {
protected:
    // The old value is copied into a string before setenv, since the pointer from getenv may not
    // stay valid once the variable changes.
    void SetUp() override
    {
        if (const char *tmp = std::getenv("TMPDIR"))
            FSaved = tmp;
        ::setenv("TMPDIR", FFolder.Path().c_str(), 1);
    }
    void TearDown() override
    {
        // An unset variable and an empty one are different, so the optional records whether there
        // was a value to put back.
        if (FSaved)
            ::setenv("TMPDIR", FSaved->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    bool FolderEmpty() const { return std::filesystem::is_empty(FFolder.Path()); }

    // Fixture members are destroyed after TearDown, so this folder object still exists while
    // TMPDIR is being restored.
    testsupport::TempFolder FFolder{"tempfiles"};
    std::optional<std::string> FSaved;
};

TEST_F(TemporaryFiles, HaveNoNameWhileInUse)
{
    auto file = CreateTemporaryFileStream();
    file->WriteBuffer("abc", 3);
    const std::string named = FFolder / "named.tmp";
    // The last argument marks the file as temporary: although it is created under a given name,
    // that name is gone from the folder while the stream is in use.
    TKLDFileStream temporary(named, TKLDFileStream::fmCreate, true);
    temporary.WriteBuffer("de", 2);
    TKLDTemporaryStream moved;
    // 1048577 is one byte more than the temporary stream keeps in memory, so this write forces it
    // into a file.
    const auto data = pattern(1048577);
    moved.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    ASSERT_FALSE(moved.InMemory());
    EXPECT_TRUE(FolderEmpty());
    // The contents stay readable through the open streams even though the folder lists no files.
    EXPECT_EQ(readAll(*file), (std::vector<unsigned char>{'a', 'b', 'c'}));
    EXPECT_EQ(readAll(moved), data);
}

// A process killed while it holds temporary streams leaves nothing behind.
TEST_F(TemporaryFiles, NothingRemainsOfAKilledProcess)
{
    // The pipe lets the child say that its files exist. Without it the kill could come before they
    // were made, and the empty folder would prove nothing.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child's streams stay open while it waits in pause(), so they are still held when the
        // signal arrives.
        TKLDTemporaryStream stream;
        const auto data = pattern(1048577);
        stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
        auto file = CreateTemporaryFileStream();
        file->WriteBuffer("x", 1);
        (void)!::write(ready[1], "r", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has written its byte, which it does after filling both streams.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by signal means that no destructor ran in the child, so the folder is empty without
    // any cleanup by the streams.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(FolderEmpty());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(TemporaryStream, MovesToAFileOnlyPastTheLimit)
{
    const auto data = pattern(1048577, 11);
    TKLDTemporaryStream s;
    // Exactly 1048576 bytes still fit in memory: the limit itself is allowed.
    s.WriteBuffer(data.data(), 1048576);
    EXPECT_TRUE(s.InMemory());
    s.SetPosition(1000);

    s.WriteBuffer(data.data() + 1000, 1);       // overwrite within: size + 1 is past the limit
    EXPECT_FALSE(s.InMemory());
    EXPECT_EQ(s.Position(), 1001);               // the file took the memory position
    s.SetPosition(1048576);
    // The file still holds 1048576 bytes, as the one-byte overwrite added none. This write at its
    // end adds the last byte, and the comparison shows that the move to the file lost nothing.
    s.WriteBuffer(data.data() + 1048576, 1);
    EXPECT_EQ(readAll(s), data);

    s.SetSize(10);                               // shrinking never goes back to memory
    EXPECT_FALSE(s.InMemory());
    EXPECT_EQ(s.Size(), 10);
}

TEST(TemporaryStream, StaysInMemoryWhenFilesAreDisabled)
{
    TKLDTemporaryStream m(true);
    // Twice the usual limit would have moved the stream to a file had the constructor argument not
    // ruled that out.
    const auto big = pattern(1048576 * 2);
    m.WriteBuffer(big.data(), static_cast<std::int64_t>(big.size()));
    EXPECT_TRUE(m.InMemory());
    EXPECT_EQ(readAll(m), big);
}
