#pragma once
// The engine allocator. Every buffer the engine keeps for itself comes from
// the process-wide `MemoryManager` and goes back through FreeAndNillMem.
//
// Block layout for a request of N bytes (N + 20 bytes taken from the heap;
// the caller gets the address of offset 16, so that engine buffers keep the
// heap's alignment and typed reads of them are sound):
//
//   offset  size  content
//   0       7     padding
//   7       4     N, the requested size (32-bit signed, little-endian)
//   11      1     allocation method, always 0 (the process heap)
//   12      4     header guard 0xACCACCAC
//   16      N     the caller's bytes
//   16 + N  4     tail guard 0xACCEACCE
//
// A pointer whose header guard does not match was not handed out here (or was
// damaged) and is refused without being freed; a tail guard that no longer
// matches is reported when the block is freed, after freeing it.

#include <atomic>
#include <cstdint>

class TKLDMemoryManager {
public:
    TKLDMemoryManager() = default;
    explicit TKLDMemoryManager(std::int64_t MaxMemorySize) : FMaxMemorySize(MaxMemorySize) {}
    TKLDMemoryManager(const TKLDMemoryManager &) = delete;
    TKLDMemoryManager &operator=(const TKLDMemoryManager &) = delete;

    void *GetMem(std::int64_t BufferSize);
    void *AllocMem(std::int64_t BufferSize);
    void ReallocMem(void *&Buffer, std::int64_t BufferSize, bool ClearTail = false);
    void ReallocMemAndClearTail(void *&Buffer, std::int64_t BufferSize)
    {
        ReallocMem(Buffer, BufferSize, true);
    }
    void FreeAndNillMem(void *&Buffer);
    void FreeMem(void *Buffer) { FreeAndNillMem(Buffer); }
    std::int64_t GetMemoryBufferSize(const void *Buffer) const;
    std::int64_t GetFreeMemorySize();

    // Typed conveniences over the same blocks.
    template <typename T> T *GetMemAs(std::int64_t BufferSize)
    {
        return static_cast<T *>(GetMem(BufferSize));
    }
    template <typename T> T *AllocMemAs(std::int64_t BufferSize)
    {
        return static_cast<T *>(AllocMem(BufferSize));
    }
    template <typename T> void FreeAndNil(T *&Buffer)
    {
        void *p = const_cast<void *>(static_cast<const void *>(Buffer));
        FreeAndNillMem(p);
        Buffer = static_cast<T *>(p);
    }
    template <typename T> void Realloc(T *&Buffer, std::int64_t BufferSize, bool ClearTail = false)
    {
        void *p = Buffer;
        ReallocMem(p, BufferSize, ClearTail);
        Buffer = static_cast<T *>(p);
    }

    std::int64_t TotalMemAllocated() const { return FTotalMemAllocated.load(std::memory_order_relaxed); }
    std::int64_t MaxMemorySize() const { return FMaxMemorySize; }

private:
    std::int64_t FMaxMemorySize = 0;
    // A tally only, orders nothing: relaxed atomic updates are enough, and
    // cost a fraction of a lock taken on every block.
    std::atomic<std::int64_t> FTotalMemAllocated{0};
    std::atomic<std::int64_t> FFreeSystemMemorySize{0};
    std::atomic<std::int64_t> FFreeSystemMemoryReadAt{0};
};

// The process-wide instance, created without a limit on first use.
TKLDMemoryManager &MemoryManager();

// A zero-filled buffer of the process-wide allocator, freed with its scope.
class TKLDScopedBuffer {
public:
    explicit TKLDScopedBuffer(std::int64_t Size) : FData(MemoryManager().AllocMemAs<unsigned char>(Size)) {}
    TKLDScopedBuffer(const TKLDScopedBuffer &) = delete;
    TKLDScopedBuffer &operator=(const TKLDScopedBuffer &) = delete;
    ~TKLDScopedBuffer() { MemoryManager().FreeAndNil(FData); }
    unsigned char *get() const { return FData; }

private:
    unsigned char *FData;
};

// A buffer of the process-wide allocator, not cleared, or one a call fills in
// through Data() (a compression's output), freed with its holder.
class TKLDHeldBuffer {
public:
    TKLDHeldBuffer() = default;
    explicit TKLDHeldBuffer(std::int32_t Size) : FData(Size > 0 ? MemoryManager().GetMem(Size) : nullptr) {}
    TKLDHeldBuffer(const TKLDHeldBuffer &) = delete;
    TKLDHeldBuffer &operator=(const TKLDHeldBuffer &) = delete;
    ~TKLDHeldBuffer()
    {
        if (FData)
            MemoryManager().FreeAndNillMem(FData);
    }
    void *&Data() { return FData; }
    std::uint8_t *Bytes() const { return static_cast<std::uint8_t *>(FData); }

private:
    void *FData = nullptr;
};

// Copies Count bytes; source and destination may overlap either way.
void KLDMove(const void *Source, void *Dest, std::int64_t Count);
