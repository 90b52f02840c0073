#pragma once
// Small helpers over value data buffers shared by the value routines.

#include "db/storage/common/memory_manager.h"

#include <cstdint>
#include <cstring>
#include <string>

// A converted copy from the engine allocator, freed when it goes out of scope.
struct TKLDValueBuffer {
    void *Data = nullptr;
    std::int32_t Size = 0;
    TKLDValueBuffer() = default;
    TKLDValueBuffer(const TKLDValueBuffer &) = delete;
    TKLDValueBuffer &operator=(const TKLDValueBuffer &) = delete;
    ~TKLDValueBuffer()
    {
        if (Data)
            MemoryManager().FreeAndNillMem(Data);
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
