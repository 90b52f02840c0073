#include "db/storage/common/memory_manager.h"

#include "db/storage/common/exception.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace {

constexpr std::uint32_t kHeadGuard = 0xACCACCACu;
constexpr std::uint32_t kTailGuard = 0xACCEACCEu;
constexpr std::int64_t kHeader = 9;  // size, method and guard, just before the data
constexpr std::int64_t kLead = 16;   // heap address to data: the data stays 16-byte aligned
constexpr std::int64_t kOverhead = kLead + 4;

template <typename T> T load(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T> void store(unsigned char *p, T v) { std::memcpy(p, &v, sizeof v); }

unsigned char *blockOf(const void *data)
{
    return static_cast<unsigned char *>(const_cast<void *>(data)) - kHeader;
}

bool headerMatches(const void *data)
{
    return data && load<std::uint32_t>(blockOf(data) + 5) == kHeadGuard;
}

std::int32_t sizeOf(const void *data) { return load<std::int32_t>(blockOf(data)); }

// The errors of a block of size bytes asked for while total are allocated
// under limit (0: none), in the order callers have always met them.
void RefuseBlockSize(std::int64_t size, std::int64_t limit, std::int64_t total)
{
    if (size == 0)
        throw EKLDException(kErrCannotAllocate0Bytes);
    if (limit != 0 && total + size > limit)
        throw EKLDException(kErrMemoryLimitExceeded, {limit});
    if (size < 0 || size > std::numeric_limits<std::int32_t>::max())
        throw EKLDException(kErrGetMemError, {"Invalid block size"});
}

} // namespace

void *TKLDMemoryManager::GetMem(std::int64_t size)
{
    RefuseBlockSize(size, FMaxMemorySize, FTotalMemAllocated.load(std::memory_order_relaxed));
    auto *raw = static_cast<unsigned char *>(std::malloc(static_cast<std::size_t>(size + kOverhead)));
    if (!raw)
        throw EKLDException(kErrGetMemError, {"Out of memory"});
    unsigned char *block = raw + (kLead - kHeader);
    store<std::int32_t>(block, static_cast<std::int32_t>(size));
    block[4] = 0;
    store(block + 5, kHeadGuard);
    store(block + kHeader + size, kTailGuard);
    FTotalMemAllocated.fetch_add(size, std::memory_order_relaxed);
    return block + kHeader;
}

void *TKLDMemoryManager::AllocMem(std::int64_t size)
{
    void *p = GetMem(size);
    std::memset(p, 0, static_cast<std::size_t>(size));
    return p;
}

void TKLDMemoryManager::FreeAndNillMem(void *&buffer)
{
    if (!headerMatches(buffer))
        throw EKLDException(kErrInvalidPointerInFreeAndNillMem);
    unsigned char *block = blockOf(buffer);
    std::int32_t size = sizeOf(buffer);
    bool tailIntact = load<std::uint32_t>(block + kHeader + size) == kTailGuard;
    FTotalMemAllocated.fetch_sub(size, std::memory_order_relaxed);
    // Spoil the guard so that a second free of the same block is refused.
    store<std::uint32_t>(block + 5, 0);
    std::free(block - (kLead - kHeader));
    buffer = nullptr;
    if (!tailIntact)
        throw EKLDException(kErrMemoryOverrunDetected);
}

void TKLDMemoryManager::ReallocMem(void *&buffer, std::int64_t size, bool clearTail)
{
    try {
        if (!headerMatches(buffer))
            throw EKLDException(kErrInvalidPointerInReallocMem);
        RefuseBlockSize(size, FMaxMemorySize, FTotalMemAllocated.load(std::memory_order_relaxed));
        const std::int64_t old = sizeOf(buffer);
        unsigned char *block = blockOf(buffer);
        // An overrun block is freed all the same and the caller's variable
        // left nil: the free raises the overrun, so nothing below runs.
        if (load<std::uint32_t>(block + kHeader + old) != kTailGuard)
            FreeAndNillMem(buffer);
        // The heap grows the block where it stands when it can: a block that
        // doubles as rows come is not copied at each step.
        auto *raw = static_cast<unsigned char *>(
            std::realloc(block - (kLead - kHeader), static_cast<std::size_t>(size + kOverhead)));
        if (!raw)
            throw EKLDException(kErrGetMemError, {"Out of memory"});
        block = raw + (kLead - kHeader);
        store<std::int32_t>(block, static_cast<std::int32_t>(size));
        store(block + kHeader + size, kTailGuard);
        FTotalMemAllocated.fetch_add(size - old, std::memory_order_relaxed);
        buffer = block + kHeader;
        if (clearTail && size > old)
            std::memset(block + kHeader + old, 0, static_cast<std::size_t>(size - old));
    } catch (const std::exception &e) {
        throw EKLDException(kErrReallocMemError, {KLDUtf8{e.what()}});
    }
}

std::int64_t TKLDMemoryManager::GetMemoryBufferSize(const void *buffer) const
{
    if (!buffer)
        return 0;
    if (!headerMatches(buffer))
        throw EKLDException(kErrInvalidPointerInGetMemoryBufferSize);
    return sizeOf(buffer);
}

std::int64_t TKLDMemoryManager::GetFreeMemorySize()
{
    // Every table open and temporary result asks; the system's figure is a
    // system call, so it is read again only once it is a quarter second old.
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    std::int64_t free = FFreeSystemMemorySize.load(std::memory_order_relaxed);
    if (free == 0 || now - FFreeSystemMemoryReadAt.load(std::memory_order_relaxed) >= 250) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        free = static_cast<std::int64_t>(pages) * pageSize;
        FFreeSystemMemorySize.store(free, std::memory_order_relaxed);
        FFreeSystemMemoryReadAt.store(now, std::memory_order_relaxed);
    }
    if (FMaxMemorySize != 0 && FMaxMemorySize < free)
        return FMaxMemorySize;
    return free;
}

TKLDMemoryManager &MemoryManager()
{
    static TKLDMemoryManager instance;
    return instance;
}

void KLDMove(const void *source, void *dest, std::int64_t count)
{
    if (count > 0)
        std::memmove(dest, source, static_cast<std::size_t>(count));
}
