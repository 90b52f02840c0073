#pragma once
// Small helpers over value data buffers shared by the value routines.

#include "db/storage/common/memory_manager.h"

#include <cstdint>
#include <cstring>
#include <string>

// A converted copy, freed when it goes out of scope. A result of up to
// kInline bytes stays in the object itself: numbers, dates and short texts
// convert without touching the allocator.
struct TKLDValueBuffer {
    static constexpr std::int32_t kInline = 16;
    void *Data = nullptr;
    std::int32_t Size = 0;
    alignas(8) unsigned char Inline[kInline];
    TKLDValueBuffer() = default;
    TKLDValueBuffer(const TKLDValueBuffer &) = delete;
    TKLDValueBuffer &operator=(const TKLDValueBuffer &) = delete;
    ~TKLDValueBuffer()
    {
        if (Data && Data != Inline)
            MemoryManager().FreeAndNillMem(Data);
    }
    // Room for Size bytes, inline when they fit; Data and Size are set.
    void *Reserve(std::int32_t Bytes)
    {
        Data = Bytes <= kInline ? static_cast<void *>(Inline) : MemoryManager().GetMem(Bytes);
        Size = Bytes;
        return Data;
    }
};

// 8-bit text of a buffer up to its terminator, never past Size bytes.
inline std::string AnsiTextOfBuffer(const void *P, std::int32_t Size)
{
    const char *s = static_cast<const char *>(P);
    return std::string(s, strnlen(s, static_cast<std::size_t>(Size)));
}

// UTF-16 text of a buffer up to its terminator, never past Size bytes (-1: unbounded).
inline std::u16string WideTextOfBuffer(const void *P, std::int32_t Size)
{
    std::u16string out;
    const char *bytes = static_cast<const char *>(P);
    for (std::int32_t i = 0; Size < 0 || i + 1 < Size; i += 2) {
        char16_t c;
        std::memcpy(&c, bytes + i, 2);
        if (c == 0)
            break;
        out.push_back(c);
    }
    return out;
}
