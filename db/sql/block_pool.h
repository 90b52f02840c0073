#pragma once
// Freed blocks of one size kept for the next allocation of the same thread.
// A statement's parse makes a node for each value it reads and the statement
// frees them all when it goes; one statement after another, the general heap
// spends more on sorting those blocks than the parse spends on the values.
// The blocks go back to the heap past Kept, and at the thread's end. Under
// the address sanitizer a kept block is poisoned, so that a use after its
// free is still caught.

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KLD_POOL_POISON(Block, Size) ASAN_POISON_MEMORY_REGION(Block, Size)
#define KLD_POOL_UNPOISON(Block, Size) ASAN_UNPOISON_MEMORY_REGION(Block, Size)
#else
#define KLD_POOL_POISON(Block, Size) ((void)(Block), (void)(Size))
#define KLD_POOL_UNPOISON(Block, Size) ((void)(Block), (void)(Size))
#endif

template <std::size_t Size, std::size_t Kept> class TKLDBlockPool {
    static_assert(Size >= sizeof(void *));

public:
    // A block of Bytes; only blocks of Size come from the pool.
    static void *Take(std::size_t Bytes)
    {
        if (Bytes != Size || !FHead)
            return ::operator new(Bytes);
        TFree *block = FHead;
        KLD_POOL_UNPOISON(block, Size);
        FHead = block->Next;
        --FCount;
        return block;
    }

    static void Give(void *Block, std::size_t Bytes) noexcept
    {
        if (!Block)
            return;
        if (Bytes != Size || FCount >= Kept || FClosed) {
            ::operator delete(Block, Bytes);
            return;
        }
        // Made on the thread's first kept block, it frees the kept blocks
        // when the thread ends; blocks freed after it go to the heap.
        static thread_local TDrain drain;
        (void)drain;
        auto *block = static_cast<TFree *>(Block);
        block->Next = FHead;
        FHead = block;
        ++FCount;
        KLD_POOL_POISON(block, Size);
    }

private:
    struct TFree {
        TFree *Next;
    };
    struct TDrain {
        TDrain() = default;
        TDrain(const TDrain &) = delete;
        TDrain &operator=(const TDrain &) = delete;
        ~TDrain()
        {
            FClosed = true;
            while (FHead) {
                TFree *block = FHead;
                KLD_POOL_UNPOISON(block, Size);
                FHead = block->Next;
                ::operator delete(block, Size);
            }
            FCount = 0;
        }
    };

    // Plain values, so that they stay readable while the thread's objects
    // are destroyed, in whatever order.
    static inline thread_local TFree *FHead = nullptr;
    static inline thread_local std::size_t FCount = 0;
    static inline thread_local bool FClosed = false;
};

#undef KLD_POOL_POISON
#undef KLD_POOL_UNPOISON
