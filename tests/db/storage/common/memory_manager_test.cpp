/*
 * Checks the memory manager's bookkeeping: it keeps the size of each live block, the total of
 * bytes handed out and an optional limit on that total. Blocks are tracked by their start address,
 * which lets the manager refuse pointers it did not hand out. Damage past the end of a block is
 * noticed when the block is freed or reallocated. The tests use managers of their own, so their
 * totals start at zero.
 */
#include "db/storage/common/memory_manager.h"

#include "db/storage/common/exception.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

TEST(MemoryManager, ZeroBytesAreRefusedAndHoldNothing)
{
    TKLDMemoryManager mm;
    EXPECT_EQ(NativeErrorOf([&] { mm.GetMem(0); }), kErrCannotAllocate0Bytes.Code);
    EXPECT_EQ(NativeErrorOf([&] { mm.AllocMem(0); }), kErrCannotAllocate0Bytes.Code);
    EXPECT_EQ(mm.TotalMemAllocated(), 0);
}

TEST(MemoryManager, LimitIsReachableButNotPassable)
{
    // 60 + 40 reaches the limit of 100 exactly and is accepted; a single byte more is refused and
    // leaves the total unchanged.
    TKLDMemoryManager mm(100);
    void *a = mm.GetMem(60);
    void *b = mm.AllocMem(40);
    EXPECT_EQ(mm.TotalMemAllocated(), 100);
    std::string message;
    EXPECT_EQ(NativeErrorOf([&] { mm.GetMem(1); }, &message), kErrMemoryLimitExceeded.Code);
    EXPECT_NE(message.find("Limit = 100 bytes"), std::string::npos);
    EXPECT_EQ(mm.TotalMemAllocated(), 100);
    EXPECT_EQ(mm.GetFreeMemorySize(), 100);
    mm.FreeAndNillMem(a);
    mm.FreeAndNillMem(b);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(mm.TotalMemAllocated(), 0);
}

TEST(MemoryManager, OverrunIsReportedAfterTheBlockIsFreed)
{
    TKLDMemoryManager mm;
    void *p = mm.GetMem(16);
    // The byte after the requested 16 belongs to the manager's own guard, and changing it is what
    // marks the overrun.
    static_cast<unsigned char *>(p)[16] = 0; // one byte past the end
    EXPECT_EQ(NativeErrorOf([&] { mm.FreeAndNillMem(p); }), kErrMemoryOverrunDetected.Code);
    // The error does not mean the block is still held: it is gone and the variable is null, so the
    // caller must not free it again.
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(mm.TotalMemAllocated(), 0);
}

TEST(MemoryManager, ForeignPointersAreRefusedAndNotFreed)
{
    TKLDMemoryManager mm;
    void *p = mm.AllocMem(32);
    // One byte into a live block is still not a block start, so it is refused like a foreign
    // pointer.
    void *inside = static_cast<unsigned char *>(p) + 1;
    EXPECT_EQ(NativeErrorOf([&] { mm.FreeAndNillMem(inside); }), kErrInvalidPointerInFreeAndNillMem.Code);
    // A refused pointer is left as it was, whereas an overrun clears it.
    EXPECT_NE(inside, nullptr);
    EXPECT_EQ(NativeErrorOf([&] { mm.GetMemoryBufferSize(inside); }), kErrInvalidPointerInGetMemoryBufferSize.Code);
    EXPECT_EQ(NativeErrorOf([&] { mm.ReallocMem(inside, 64); }), kErrReallocMemError.Code);
    EXPECT_EQ(mm.TotalMemAllocated(), 32);
    EXPECT_EQ(mm.GetMemoryBufferSize(p), 32);
    EXPECT_EQ(mm.GetMemoryBufferSize(nullptr), 0);
    mm.FreeMem(p);
    EXPECT_EQ(mm.TotalMemAllocated(), 0);
}

TEST(MemoryManager, ReallocKeepsContentAndClearsTheTailOnRequest)
{
    TKLDMemoryManager mm;
    void *p = mm.GetMem(4);
    std::memcpy(p, "abcd", 4);
    mm.ReallocMemAndClearTail(p, 8);
    EXPECT_EQ(std::memcmp(p, "abcd\0\0\0\0", 8), 0);
    EXPECT_EQ(mm.GetMemoryBufferSize(p), 8);
    mm.ReallocMem(p, 2);
    EXPECT_EQ(std::memcmp(p, "ab", 2), 0);
    EXPECT_EQ(mm.TotalMemAllocated(), 2);
    // Grown past a block that stands after it, and past the heap's own
    // threshold for mapped blocks: the content goes with it.
    void *after = mm.GetMem(16);
    // The sizes are 64 bytes and then 4 MiB (4 << 20). The total is the new size plus the 16 bytes
    // of the other block, so the old size must have been given back.
    for (const std::int64_t size : {std::int64_t{64}, std::int64_t{4} << 20}) {
        mm.ReallocMem(p, size);
        EXPECT_EQ(std::memcmp(p, "ab", 2), 0);
        EXPECT_EQ(mm.GetMemoryBufferSize(p), size);
        EXPECT_EQ(mm.TotalMemAllocated(), size + 16);
    }
    mm.FreeAndNillMem(after);
    mm.ReallocMem(p, 2);

    // An overrun old block is freed, the variable cleared, the error wrapped.
    static_cast<unsigned char *>(p)[2] = 0;
    std::string message;
    EXPECT_EQ(NativeErrorOf([&] { mm.ReallocMem(p, 10); }, &message), kErrReallocMemError.Code);
    EXPECT_EQ(p, nullptr);
    // The realloc error carries the full message of the overrun error inside its own text, so the
    // first cause stays visible.
    EXPECT_NE(message.find("Memory overrun detected - Native error: 30137"), std::string::npos);
    EXPECT_EQ(mm.TotalMemAllocated(), 0);
}

TEST(KLDMove, OverlappingCopiesEitherWay)
{
    char up[] = "abcdef";
    // The source comes first and the destination second, the reverse of memmove. Copying forward
    // here would overwrite "cd" before it was read and give "ababab".
    KLDMove(up, up + 2, 4);
    EXPECT_STREQ(up, "ababcd");
    char down[] = "abcdef";
    KLDMove(down + 2, down, 4);
    EXPECT_STREQ(down, "cdefef");
}
